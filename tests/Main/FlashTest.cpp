// The frame flash as the screen shows it, read back at each of its draws, and as
// it is drawn: the points, the pen and the mode of each Polyline.
#include "support/Drawing.h"
#include "support/GdiObjects.h"
#include "support/ImportPatch.h"
#include "support/MainFormFixture.h"
#include "support/Pump.h"
#include "support/TestWindow.h"
#include "support/ThreadStarts.h"
#include "support/WindowReads.h"
#include "support/WineDifference.h"
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using fixture::MainFormFixture;
using FlashTest = MainFormFixture;
using Clock = std::chrono::steady_clock;

COLORREF Inverted(COLORREF c) { return ~c & 0xFFFFFF; }

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Each DeleteObject of this program's file while it lives, with the pen selected at that moment
// into the DC that the flash draws on, as the recorder saw it at its first draw.
class DeletionRecorder {
public:
    struct Deletion {
        HGDIOBJ object;
        HGDIOBJ penSelected;
    };
    explicit DeletionRecorder(const fixture::PolylineRecorder& drawing) : drawing_(drawing) { active = this; }
    ~DeletionRecorder() { active = nullptr; }
    DeletionRecorder(const DeletionRecorder&) = delete;
    DeletionRecorder& operator=(const DeletionRecorder&) = delete;

    bool Patched() const { return patch_.Patched(); }
    const std::vector<Deletion>& Deletions() const { return deletions_; }

private:
    static BOOL WINAPI Record(HGDIOBJ object) {
        DeletionRecorder& self = *active;
        const auto& calls = self.drawing_.Calls();
        self.deletions_.push_back({object, calls.empty() ? nullptr : ::GetCurrentObject(calls[0].dc, OBJ_PEN)});
        return self.patch_.Original<decltype(&::DeleteObject)>()(object);
    }
    static inline DeletionRecorder* active = nullptr;
    const fixture::PolylineRecorder& drawing_;
    std::vector<Deletion> deletions_;
    fixture::ImportPatch patch_{"gdi32.dll", "DeleteObject", reinterpret_cast<const void*>(&Record)};
};

TEST_F(FlashTest, OutlineIsInvertedFourTimesAndTheScreenRestored) {
    fixture::TestWindow target(nullptr, "flash target", WS_POPUP | WS_VISIBLE, 40, 40, 200, 150);
    ::SetWindowPos(target.get(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::UpdateWindow(target.get());
    fixture::PumpUntilIdle();
    // This process is per-monitor DPI-aware: the window stands where it was placed, in the screen
    // DC's physical pixels.
    const RECT r{40, 40, 240, 190};
    // The pen is 5 pixels wide: 2 pixels either side of the centre line are on it.
    struct Point {
        const char* name;
        POINT pt;
        bool onOutline;
    } points[] = {
        {"left edge", {r.left, r.top + 10}, true},
        {"left edge, 2 pixels out", {r.left - 2, r.top + 10}, true},
        {"left edge, 2 pixels in", {r.left + 2, r.top + 10}, true},
        {"bottom edge, 2 pixels in", {r.left + 100, r.bottom - 2}, true},
        {"top-right corner", {r.right, r.top}, true},
        {"inside", {r.left + 100, r.top + 75}, false},
    };
    std::vector<POINT> where;
    std::vector<COLORREF> before;
    for (const auto& p : points) {
        where.push_back(p.pt);
        before.push_back(fixture::ScreenPixel(p.pt));
    }

    // The screen is read at each draw, before it is made: the look before a cycle's second draw
    // sees the outline that its first one drew, the look before the next cycle's first draw the
    // screen that the second one restored. Each look is 100 ms after the draw before it.
    std::vector<std::vector<COLORREF>> looks;
    fixture::PolylineRecorder recorder;
    recorder.onDraw = [&](const fixture::DrawnPolyline&) {
        std::vector<COLORREF> row;
        row.reserve(where.size());
        for (POINT pt : where) row.push_back(fixture::ScreenPixel(pt));
        looks.push_back(std::move(row));
    };
    const auto start = Clock::now();
    form().FlashWindowFrame(target.get());
    std::printf("FlashWindowFrame took %.0f ms\n", MillisecondsSince(start));
    ASSERT_EQ(looks.size(), 8u) << "four cycles of two draws";

    for (size_t i = 0; i < where.size(); ++i) {
        SCOPED_TRACE(points[i].name);
        // Runs of inverted readings: one per cycle on the outline, none inside.
        int runs = 0, other = 0;
        bool inverted = false;
        for (size_t draw = 0; draw < looks.size(); ++draw) {
            const COLORREF seen = looks[draw][i];
            const bool now = seen == Inverted(before[i]);
            if (now && !inverted) ++runs;
            if (!now && seen != before[i]) ++other;
            // Before a second draw the outline is there, before a first one it is not.
            EXPECT_EQ(now, points[i].onOutline && draw % 2 == 1) << "before draw " << draw + 1;
            inverted = now;
        }
        EXPECT_EQ(runs, points[i].onOutline ? 4 : 0);
        EXPECT_EQ(other, 0) << "readings neither original nor inverted";
        EXPECT_EQ(fixture::ScreenPixel(where[i]), before[i]) << "after the flash";
    }
}

TEST_F(FlashTest, FlashesKeepNoPenOrDeviceContext) {
    fixture::TestWindow target(nullptr, "flash target", WS_POPUP | WS_VISIBLE, 40, 40, 120, 80);
    fixture::PumpUntilIdle();
    constexpr int kFlashes = 5;
    // The first flash may leave caches of the window system behind.
    form().FlashWindowFrame(target.get());
    const DWORD guiBefore = gdi::SystemCount();
    const int liveBefore = gdi::LiveObjects();
    for (int i = 0; i < kFlashes; ++i) form().FlashWindowFrame(target.get());
    const int liveAfter = gdi::LiveObjects();
    const DWORD guiAfter = gdi::SystemCount();
    std::printf("after %d flashes: live GDI objects %d -> %d, GetGuiResources %lu -> %lu\n", kFlashes, liveBefore,
                liveAfter, guiBefore, guiAfter);
    EXPECT_EQ(liveAfter, liveBefore);
    if (WINE_DIFFERENCE("GetGuiResources counts the GDI objects (Wine's stub answers 0)", guiBefore != 0,
                        guiBefore == 0) == fixture::Way::Windows) {
        EXPECT_EQ(guiAfter, guiBefore);
    }

    // A pen deleted while it is still selected: Windows refuses (DeleteObject answers 0, and the
    // pen's owner reports the failed release); Wine deletes it once it is deselected, so there
    // only the order of the flash's calls shows a pen deleted before the old one was put back.
    {
        auto screen = winsys::GetWindowDC(nullptr);
        const HPEN pen = ::CreatePen(PS_SOLID, 1, 0);
        const HGDIOBJ old = ::SelectObject(screen.get(), pen);
        const BOOL deleted = ::DeleteObject(pen);
        WINE_DIFFERENCE("DeleteObject of a pen selected into the screen DC: refused, or done", deleted == 0,
                        deleted != 0);
        ::SelectObject(screen.get(), old);
        if (!deleted) ::DeleteObject(pen);
        EXPECT_EQ(::GetObjectType(pen), 0u) << "the pen outlived its deselection";
    }
    // At the last draw the flash's own pen is selected; it is deleted once, when the DC has its
    // old pen back; after the call that pen no longer exists and the DC was given back.
    fixture::PolylineRecorder recorder;
    const DeletionRecorder deletions(recorder);
    ASSERT_TRUE(deletions.Patched()) << "this program's file imports no DeleteObject";
    form().FlashWindowFrame(target.get());
    ASSERT_FALSE(recorder.Calls().empty());
    const fixture::DrawnPolyline& last = recorder.Calls().back();
    int penDeletions = 0;
    for (const auto& d : deletions.Deletions()) {
        if (d.object != last.pen) continue;
        ++penDeletions;
        EXPECT_NE(d.penSelected, last.pen) << "the flash deleted its pen while the screen DC still had it selected";
    }
    EXPECT_EQ(penDeletions, 1) << "the flash's pen was not deleted once";
    EXPECT_NE(last.pen, ::GetStockObject(BLACK_PEN));
    EXPECT_EQ(last.look.lopnWidth.x, 5);
    EXPECT_EQ(::GetObjectType(last.pen), 0u) << "the flash's pen still exists";
    // ReleaseDC answers 0 for a DC that is not out: the flash gave it back.
    EXPECT_EQ(::ReleaseDC(nullptr, last.dc), 0) << "the screen DC was still held";
}

// The live GDI objects over several flashes grow by nothing; the same measure with one pen left
// behind by each flash, from inside its drawing, grows by one per flash.
TEST_F(FlashTest, FlashCyclesLeaveNoObjectBehind) {
    fixture::TestWindow target(nullptr, "flash target", WS_POPUP | WS_VISIBLE, 40, 40, 120, 80);
    fixture::PumpUntilIdle();
    constexpr int kCycles = 4;
    fixture::PolylineRecorder recorder;
    auto growth = [&](int cycles) {
        const int before = gdi::LiveObjects();
        for (int i = 0; i < cycles; ++i) form().FlashWindowFrame(target.get());
        return gdi::LiveObjects() - before;
    };
    growth(1);  // the first screen DC stays in the system's cache
    EXPECT_EQ(growth(kCycles), 0);

    std::vector<HPEN> leaked;
    recorder.onDraw = [&](const fixture::DrawnPolyline&) {
        if (recorder.Calls().size() % 8 == 1) leaked.push_back(::CreatePen(PS_SOLID, 1, 0));
    };
    recorder.Clear();
    const int leaking = growth(kCycles);
    for (HPEN pen : leaked) ::DeleteObject(pen);
    EXPECT_EQ(leaking, kCycles);
}

// The outline goes through the corners of the window's frame where the screen shows it: where
// this process, per-monitor DPI-aware as the program is, placed it in physical pixels; a child
// where its parent's client area puts it. The flash starts no thread for its read.
TEST_F(FlashTest, OutlineIsDrawnOnTheFrameThatTheScreenShows) {
    fixture::TestWindow popup(nullptr, "flash target", WS_POPUP | WS_VISIBLE, 40, 60, 200, 150);
    fixture::TestWindow child(popup.get(), "child", WS_CHILD | WS_VISIBLE | WS_BORDER, 30, 20, 100, 80);
    fixture::PumpUntilIdle();
    RECT logical{};
    ASSERT_TRUE(fixture::LogicalFrame(popup.get(), logical))
        << "no read of the window by a thread that is not DPI-aware";
    auto screen = winsys::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen.get(), LOGPIXELSX);
    std::printf("screen at %d DPI: the pop-up's frame (%ld, %ld)-(%ld, %ld) for a thread that is not DPI-aware\n", dpi,
                logical.left, logical.top, logical.right, logical.bottom);
    // The entry that sets the system's DPI names it, so that a setting that did not take shows.
    EXPECT_EQ(dpi, fixture::SystemDpiOfTheEntry());
    const struct {
        const char* name;
        HWND wnd;
        RECT placed;
    } cases[] = {{"a pop-up", popup.get(), {40, 60, 240, 210}},
                 {"a child with a border", child.get(), {70, 80, 170, 160}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fixture::PolylineRecorder recorder;
        const fixture::ThreadStarts starts;
        ASSERT_TRUE(starts.Patched()) << "this program's file imports no CreateThread or _beginthreadex";
        form().FlashWindowFrame(c.wnd);
        EXPECT_EQ(starts.Count(), 0) << "threads started by the flash";
        fixture::ExpectOneFlashOn(recorder.Calls(), c.placed);
    }
}

// A handle that names no window draws nothing.
TEST_F(FlashTest, DestroyedWindowReturnsAtOnce) {
    HWND gone;
    {
        fixture::TestWindow target(nullptr, "gone", WS_POPUP | WS_VISIBLE, 40, 40, 120, 80);
        gone = target.get();
    }
    ASSERT_FALSE(::IsWindow(gone));
    fixture::PolylineRecorder recorder;
    const auto start = Clock::now();
    form().FlashWindowFrame(gone);
    const double elapsed = MillisecondsSince(start);
    std::printf("FlashWindowFrame on a destroyed window took %.1f ms\n", elapsed);
    EXPECT_TRUE(recorder.Calls().empty()) << recorder.Calls().size() << " outlines drawn for a destroyed window";
}

}  // namespace
