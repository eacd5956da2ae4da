// What the frame flash draws, seen from outside it: each Polyline that goes through
// winsys::SystemPolyline, with the state of its DC at that moment, and the frame of a window as
// the screen's physical pixels place it.
#pragma once
#include "support/Seam.h"
#include "support/PerMonitorAware.h"
#include "winsys/WinSys.h"
#include <gtest/gtest.h>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace fixture {

struct DrawnPolyline {
    HDC dc;
    std::vector<POINT> points;
    // The pen selected into the DC, and what GetObjectW reads of it.
    HGDIOBJ pen;
    LOGPEN look;
    int mode;
    std::chrono::steady_clock::time_point at;
};

// Records every Polyline of this thread's flashes while it lives; each one is drawn all the same,
// after the record and onDraw.
class PolylineRecorder {
public:
    PolylineRecorder() { active() = this; }
    ~PolylineRecorder() { active() = nullptr; }
    PolylineRecorder(const PolylineRecorder&) = delete;
    PolylineRecorder& operator=(const PolylineRecorder&) = delete;

    const std::vector<DrawnPolyline>& Calls() const { return calls_; }
    void Clear() { calls_.clear(); }
    // Called at each draw once it is recorded.
    std::function<void(const DrawnPolyline&)> onDraw;

private:
    static PolylineRecorder*& active() {
        static PolylineRecorder* recorder = nullptr;
        return recorder;
    }
    static BOOL WINAPI Record(HDC dc, const POINT* points, int count) {
        DrawnPolyline d{dc,
                        {points, points + count},
                        ::GetCurrentObject(dc, OBJ_PEN),
                        {},
                        ::GetROP2(dc),
                        std::chrono::steady_clock::now()};
        ::GetObjectW(d.pen, sizeof d.look, &d.look);
        PolylineRecorder& self = *active();
        self.calls_.push_back(d);
        if (self.onDraw) self.onDraw(d);
        return ::Polyline(dc, points, count);
    }

    std::vector<DrawnPolyline> calls_;
    ScopedSeam<decltype(&::Polyline)> seam_{winsys::SystemPolyline, Record};
};

// The outer rectangle of wnd as a thread that is not DPI-aware reads it: where the system scales,
// in 96-DPI coordinates. False where no such thread can be had or the handle names no window.
inline bool LogicalFrame(HWND wnd, RECT& frame) {
    bool read = false;
    OnThreadOfAwareness(DPI_AWARENESS_CONTEXT_UNAWARE, [&] { read = ::GetWindowRect(wnd, &frame) != FALSE; });
    return read;
}

// The closed outline through the corners of a rectangle, as the flash draws it.
inline std::vector<POINT> Outline(const RECT& r) {
    return {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}, {r.left, r.top}};
}

// "(x, y) (x, y) ...", so that a failure shows a whole outline.
inline std::string PointsText(const std::vector<POINT>& points) {
    std::string text;
    for (const POINT& p : points)
        text += (text.empty() ? "(" : " (") + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
    return text;
}

inline double MillisecondsBetween(std::chrono::steady_clock::time_point from,
                                  std::chrono::steady_clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The system DPI that the entry sets (CORVANE_DPI), 96 where it sets none.
inline int SystemDpiOfTheEntry() {
    const char* dpi = std::getenv("CORVANE_DPI");
    const int value = dpi ? std::atoi(dpi) : 96;
    if (value > 0) return value;
    ADD_FAILURE() << "CORVANE_DPI=" << dpi << " names no DPI";
    return 96;
}

// A rectangle of this program's (96-DPI) coordinates scaled by dpi over 96, as the system scales
// the windows of a program that is not DPI-aware.
inline RECT ScaledRect(const RECT& r, int dpi) {
    return {::MulDiv(r.left, dpi, 96), ::MulDiv(r.top, dpi, 96), ::MulDiv(r.right, dpi, 96),
            ::MulDiv(r.bottom, dpi, 96)};
}

// Whether each point lies within slack pixels of its counterpart, both axes.
inline bool PointsWithin(const std::vector<POINT>& seen, const std::vector<POINT>& expected, int slack) {
    if (seen.size() != expected.size()) return false;
    for (size_t i = 0; i < seen.size(); ++i)
        if (std::abs(seen[i].x - expected[i].x) > slack || std::abs(seen[i].y - expected[i].y) > slack) return false;
    return true;
}

// The flash's pen: 5 pixels of the 96-DPI design, at the entry's DPI.
inline int FlashPenWidth() { return ::MulDiv(5, SystemDpiOfTheEntry(), 96); }

// One flash through frame, each corner within slack pixels of it: four cycles of two draws
// through the same closed outline, with a solid black 5-pixel pen (at 96 DPI) in R2_NOTXORPEN
// mode, 100 ms apart.
inline void ExpectOneFlashOn(const std::vector<DrawnPolyline>& calls, const RECT& frame, int slack = 0) {
    const std::vector<POINT> outline = Outline(frame);
    ASSERT_EQ(calls.size(), 8u) << "four cycles, each drawing the outline and drawing it again";
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE("draw " + std::to_string(i + 1));
        const DrawnPolyline& d = calls[i];
        EXPECT_TRUE(PointsWithin(d.points, outline, slack))
            << PointsText(d.points) << " is not within " << slack << " pixels of " << PointsText(outline);
        EXPECT_EQ(PointsText(d.points), PointsText(calls[0].points)) << "the same outline at each draw";
        EXPECT_EQ(d.look.lopnStyle, static_cast<UINT>(PS_SOLID));
        EXPECT_EQ(d.look.lopnWidth.x, FlashPenWidth());
        EXPECT_EQ(d.look.lopnColor, RGB(0, 0, 0));
        EXPECT_EQ(d.mode, R2_NOTXORPEN);
        EXPECT_EQ(d.dc, calls[0].dc);
        EXPECT_EQ(d.pen, calls[0].pen);
        // Sleep may end up to one clock tick (15.6 ms by default) early.
        if (i > 0) {
            EXPECT_GE(MillisecondsBetween(calls[i - 1].at, d.at), 80.0) << "after the draw before it";
        }
    }
    // Seven 100 ms waits between the first draw and the last; a busy machine may stretch them.
    const double span = MillisecondsBetween(calls.front().at, calls.back().at);
    EXPECT_GE(span, 650.0);
    EXPECT_LT(span, 5000.0);
}

// One flash on a window, on its frame where the screen shows it: its frame as a thread that is
// not DPI-aware reads it, scaled by the entry's DPI over 96; within the pixel that the system's
// rounding to 96 DPI may take, where that ratio is not whole.
inline void ExpectOneFlashOn(const std::vector<DrawnPolyline>& calls, HWND wnd) {
    RECT logical{};
    ASSERT_TRUE(LogicalFrame(wnd, logical)) << "no window to flash, or no read of it by a thread that is not DPI-aware";
    const int dpi = SystemDpiOfTheEntry();
    ExpectOneFlashOn(calls, ScaledRect(logical, dpi), dpi % 96 == 0 ? 0 : 1);
}

}  // namespace fixture
