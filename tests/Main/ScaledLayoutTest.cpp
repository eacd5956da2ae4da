// The main window laid out at the DPI of its monitor: the client area, every control, the fonts and
// the pictures where the 96-DPI design puts them, scaled by the DPI over 96; and laid out again at
// the DPI that a WM_DPICHANGED carries. Every read is this process's, which is per-monitor
// DPI-aware as the program is: the system gives it physical pixels.
#include "About.h"
#include "support/Drawing.h"
#include "support/Enumerate.h"
#include "support/MainFormFixture.h"
#include "support/Pump.h"
#include "support/WindowReads.h"
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using ScaledLayoutTest = fixture::MainFormFixture;

constexpr int kDesignDpi = 96;

// A figure of the design at dpi.
int At(int value, int dpi) { return ::MulDiv(value, dpi, kDesignDpi); }

// The frame of a window's styles at dpi, as the system gives it (AdjustWindowRectExForDpi, Windows
// 10 1607 on; elsewhere the system's own DPI's).
SIZE FrameAt(HWND wnd, int dpi) {
    using Adjust = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    static const auto adjust = winsys::SystemFunction<Adjust>(L"user32.dll", "AdjustWindowRectExForDpi");
    RECT r{};
    const DWORD style = ::GetWindowLongW(wnd, GWL_STYLE), exStyle = ::GetWindowLongW(wnd, GWL_EXSTYLE);
    const BOOL menu = ::GetMenu(wnd) != nullptr;
    if (!adjust || !adjust(&r, style, menu, exStyle, dpi)) ::AdjustWindowRectEx(&r, style, menu, exStyle);
    return {r.right - r.left, r.bottom - r.top};
}

RECT ClientRect(HWND wnd) {
    RECT r{};
    ::GetClientRect(wnd, &r);
    return r;
}

// A window's outer rectangle in its parent's client coordinates, as the system places it.
RECT PlaceInParent(HWND wnd) {
    RECT r{};
    ::GetWindowRect(wnd, &r);
    ::MapWindowPoints(nullptr, ::GetParent(wnd), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Where a control stands in its parent's client area: a windowed one read from its window.
RECT PlaceOf(const TControl& control) {
    const auto* windowed = dynamic_cast<const TWinControl*>(&control);
    return windowed ? PlaceInParent(windowed->Handle()) : control.BoundsRect();
}

// An edge of the design: offset pixels at 96 DPI from the parent's near edge (left, top) or, with
// fromFar, from its far one (right, bottom).
struct Edge {
    int offset;
    bool fromFar = false;
};
Edge Far(int offset) { return {offset, true}; }

struct Placed {
    const char* name;
    const TControl* control;
    Edge left, top, right, bottom;
};

// Each control's edges within a pixel of the design's, scaled to dpi from the edges of its
// parent's client area as the system gives it. A windowed control is read from its window.
void ExpectPlaces(const std::vector<Placed>& table, int dpi) {
    for (const Placed& p : table) {
        SCOPED_TRACE(p.name);
        const RECT r = PlaceOf(*p.control);
        const TWinControl* parentControl = p.control->Parent();
        ASSERT_NE(parentControl, nullptr);
        const RECT parent = ClientRect(parentControl->Handle());
        auto expected = [dpi](Edge e, int extent) { return (e.fromFar ? extent : 0) + At(e.offset, dpi); };
        EXPECT_NEAR(r.left, expected(p.left, parent.right), 1) << "left";
        EXPECT_NEAR(r.top, expected(p.top, parent.bottom), 1) << "top";
        EXPECT_NEAR(r.right, expected(p.right, parent.right), 1) << "right";
        EXPECT_NEAR(r.bottom, expected(p.bottom, parent.bottom), 1) << "bottom";
    }
}

// The visible controls of the main window, as the design places them at start.
std::vector<Placed> DesignPlaces(TMainForm& f) {
    return {
        {"Panel4", &f.Panel4, {0}, {0}, Far(0), {33}},
        {"Bevel3", &f.Bevel3, {0}, {0}, Far(0), {12}},
        {"pnlWaitBar", &f.pnlWaitBar, {0}, {1}, {9}, {34}},
        {"Image1", &f.Image1, {0}, {-1}, {9}, {31}},
        {"btnRefresh", &f.btnRefresh, {14}, {6}, {39}, {31}},
        {"btnFindWin", &f.btnFindWin, {44}, {6}, {69}, {31}},
        {"btnStart", &f.btnStart, {74}, {6}, {99}, {31}},
        {"btnEnd", &f.btnEnd, {99}, {6}, {124}, {31}},
        {"btnAbout", &f.btnAbout, {130}, {6}, {155}, {31}},
        {"Bevel1", &f.Bevel1, {165}, {0}, {196}, {35}},
        {"imgBar1", &f.imgBar1, {360}, {4}, {369}, {32}},
        {"imgBar2", &f.imgBar2, {372}, {4}, {381}, {32}},
        {"imgBar3", &f.imgBar3, {432}, {8}, {469}, {18}},
        {"imgBar4", &f.imgBar4, {432}, {20}, {469}, {30}},
        {"Panel2", &f.Panel2, {0}, {33}, Far(0), Far(-182)},
        {"Panel3", &f.Panel3, {0}, {0}, Far(0), {17}},
        {"TreeView1", &f.TreeView1, {0}, {17}, Far(0), Far(0)},
        {"Panel6", &f.Panel6, {0}, Far(-182), Far(0), Far(-168)},
        {"imgHide", &f.imgHide, {1}, {3}, {15}, {15}},
        {"Splitter1", &f.Splitter1, {0}, Far(-168), Far(0), Far(-165)},
        {"pnlBottom", &f.pnlBottom, {0}, Far(-165), Far(0), Far(-17)},
        {"lsvClass", &f.lsvClass, {0}, {0}, Far(0), Far(0)},
        {"Panel7", &f.Panel7, {0}, Far(-17), Far(0), Far(0)},
        {"Panel8", &f.Panel8, {0}, {0}, {32}, Far(0)},
        {"Panel1", &f.Panel1, {32}, {0}, {116}, Far(0)},
        {"pnlMsg", &f.pnlMsg, {116}, {0}, {469}, Far(0)},
        {"StatusBar1", &f.StatusBar1, Far(-89), {0}, Far(0), Far(0)},
    };
}

// The fonts of the design: the tree's "ＭＳ ゴシック", every other window's "ＭＳ Ｐゴシック",
// each at -12 at 96 DPI, read from the windows.
void ExpectFontsAt(TMainForm& f, int dpi) {
    std::vector<HWND> windows;
    fixture::VisitChildWindows(f.Handle(), [&](HWND wnd) {
        windows.push_back(wnd);
        return true;
    });
    ASSERT_FALSE(windows.empty());
    for (HWND wnd : windows) {
        SCOPED_TRACE(WideToUtf8(fixture::ClassName(wnd)));
        const auto font = reinterpret_cast<HFONT>(::SendMessageW(wnd, WM_GETFONT, 0, 0));
        ASSERT_NE(font, nullptr) << "no font set";
        LOGFONTW look{};
        ASSERT_TRUE(::GetObjectW(font, sizeof look, &look));
        EXPECT_EQ(look.lfHeight, At(-12, dpi));
        EXPECT_STREQ(look.lfFaceName, wnd == f.TreeView1.Handle() ? L"ＭＳ ゴシック" : L"ＭＳ Ｐゴシック");
    }
}

// The client area is the design's (what 569 x 447 leaves with the frame of 96 DPI) scaled, and the
// outer size that client area with the frame of the window's DPI; the controls stand where the
// design puts them, scaled.
TEST_F(ScaledLayoutTest, ClientAreaFrameAndControlsAreTheDesignsScaled) {
    TMainForm& f = form();
    const int dpi = fixture::SystemDpiOfTheEntry();
    const SIZE designFrame = FrameAt(f.Handle(), kDesignDpi), frame = FrameAt(f.Handle(), dpi);
    const SIZE designClient{569 - designFrame.cx, 447 - designFrame.cy};
    const RECT client = ClientRect(f.Handle());
    RECT outer{};
    ::GetWindowRect(f.Handle(), &outer);
    std::printf("at %d DPI: client %ld x %ld (designed %ld x %ld), outer %ld x %ld, frame %ld x %ld\n", dpi,
                client.right, client.bottom, designClient.cx, designClient.cy, outer.right - outer.left,
                outer.bottom - outer.top, frame.cx, frame.cy);
    EXPECT_NEAR(client.right, At(designClient.cx, dpi), 1);
    EXPECT_NEAR(client.bottom, At(designClient.cy, dpi), 1);
    EXPECT_EQ(outer.right - outer.left, client.right + frame.cx);
    EXPECT_EQ(outer.bottom - outer.top, client.bottom + frame.cy);
    ExpectPlaces(DesignPlaces(f), dpi);
    ExpectFontsAt(f, dpi);
}

// The About dialog, made as its command makes it: its designed 327 x 200 client area scaled, with
// the frame of its DPI, and its controls and font where the design puts them, scaled.
TEST_F(ScaledLayoutTest, AboutDialogIsTheDesignScaled) {
    const int dpi = fixture::SystemDpiOfTheEntry();
    const std::unique_ptr<TfrmAbout> about(new TfrmAbout());
    HWND dialog = about->Handle();
    const RECT client = ClientRect(dialog);
    RECT outer{};
    ::GetWindowRect(dialog, &outer);
    EXPECT_EQ(client.right, At(327, dpi));
    EXPECT_EQ(client.bottom, At(200, dpi));
    const SIZE frame = FrameAt(dialog, dpi);
    EXPECT_EQ(outer.right - outer.left, client.right + frame.cx);
    EXPECT_EQ(outer.bottom - outer.top, client.bottom + frame.cy);
    ExpectPlaces(
        {
            {"BitBtn1", &about->BitBtn1, {120}, {172}, {195}, {197}},
            {"Edit1", &about->Edit1, {56}, {124}, {281}, {144}},
            {"Edit2", &about->Edit2, {96}, {148}, {233}, {168}},
            {"Image1", &about->Image1, {24}, {24}, {294}, {112}},
        },
        dpi);
    const RECT label = about->Label1.BoundsRect();
    EXPECT_NEAR(label.left, At(244, dpi), 1);
    EXPECT_NEAR(label.top, At(104, dpi), 1);
    for (HWND wnd : {dialog, about->Edit1.Handle(), about->Edit2.Handle(), about->BitBtn1.Handle()}) {
        LOGFONTW look{};
        ASSERT_TRUE(::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(wnd, WM_GETFONT, 0, 0)), sizeof look, &look));
        EXPECT_EQ(look.lfHeight, At(-12, dpi)) << WideToUtf8(fixture::ClassName(wnd));
    }
}

// The pixels of a bitmap resource of this program, read apart from the program's own load.
struct Picture {
    int width = 0, height = 0;
    std::vector<COLORREF> pixels;
    COLORREF At(int x, int y) const { return pixels[y * width + x]; }
};

Picture ResourcePicture(const wchar_t* name) {
    Picture p;
    const auto bitmap =
        static_cast<HBITMAP>(::LoadImageW(::GetModuleHandleW(nullptr), name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!bitmap) return p;
    BITMAP bm{};
    ::GetObjectW(bitmap, sizeof bm, &bm);
    p.width = bm.bmWidth;
    p.height = bm.bmHeight;
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), p.width, -p.height, 1, 32, BI_RGB};
    std::vector<DWORD> bits(p.width * p.height);
    auto screen = winsys::GetDC(nullptr);
    ::GetDIBits(screen.get(), bitmap, 0, p.height, bits.data(), &info, DIB_RGB_COLORS);
    ::DeleteObject(bitmap);
    for (DWORD b : bits) p.pixels.push_back(RGB((b >> 16) & 0xFF, (b >> 8) & 0xFF, b & 0xFF));
    return p;
}

// The arrow of the detail pane's title strip, drawn at its top-left corner at (1, 3) of the strip:
// each picture pixel a whole block of screen pixels, dpi / 96 a side where that is whole;
// elsewhere each screen pixel is one of the picture pixels nearest to it, never a blend.
TEST_F(ScaledLayoutTest, PicturePixelsAreWholeBlocksOfScreenPixels) {
    TMainForm& f = form();
    const int dpi = fixture::SystemDpiOfTheEntry();
    const Picture arrow = ResourcePicture(L"ARROW_HIDE");
    ASSERT_EQ(arrow.width, 14);
    ASSERT_EQ(arrow.height, 7);
    ::SetForegroundWindow(f.Handle());
    f.Repaint();
    fixture::PumpUntilIdle();
    const POINT origin = fixture::ClientToScreen(f.Panel6.Handle(), At(1, dpi), At(3, dpi));
    int mismatches = 0;
    std::string first;
    for (int y = 0; y < At(arrow.height, dpi); ++y)
        for (int x = 0; x < At(arrow.width, dpi); ++x) {
            const COLORREF seen = fixture::ScreenPixel({origin.x + x, origin.y + y});
            // The picture pixel under the screen pixel's centre, and, where the ratio is not
            // whole, its neighbours before it.
            const int px = (2 * x + 1) * kDesignDpi / (2 * dpi), py = (2 * y + 1) * kDesignDpi / (2 * dpi);
            const int reach = dpi % kDesignDpi == 0 ? 0 : 1;
            bool found = false;
            for (int dy = 0; dy <= reach && !found; ++dy)
                for (int dx = 0; dx <= reach && !found; ++dx)
                    found = px - dx >= 0 && py - dy >= 0 && arrow.At(px - dx, py - dy) == seen;
            if (!found && mismatches++ == 0)
                first = "screen pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                        std::to_string(seen) + ", picture pixel (" + std::to_string(px) + ", " + std::to_string(py) +
                        ") " + std::to_string(arrow.At(px, py));
        }
    EXPECT_EQ(mismatches, 0) << "first: " << first;
}

// A WM_DPICHANGED sent as Windows sends it when the window moves to a monitor of another DPI: the
// window takes the suggested rectangle and lays itself out at the DPI the message carries, whatever
// DPI the system still gives it; sent back, it is laid out again exactly as it was.
TEST_F(ScaledLayoutTest, DpiChangedLaysTheWindowOutAtTheDpiItCarries) {
    TMainForm& f = form();
    const int dpi = fixture::SystemDpiOfTheEntry();
    const int other = dpi == kDesignDpi ? 144 : kDesignDpi;
    const std::vector<Placed> places = DesignPlaces(f);
    auto readAll = [&] {
        std::vector<RECT> rects;
        rects.reserve(places.size());
        for (const Placed& p : places) rects.push_back(PlaceOf(*p.control));
        return rects;
    };
    const std::vector<RECT> before = readAll();
    RECT outer{};
    ::GetWindowRect(f.Handle(), &outer);
    const RECT client = ClientRect(f.Handle());

    // The client area scaled, with the other DPI's frame, where the window stands.
    const SIZE frame = FrameAt(f.Handle(), other);
    const RECT suggested{outer.left, outer.top, outer.left + ::MulDiv(client.right, other, dpi) + frame.cx,
                         outer.top + ::MulDiv(client.bottom, other, dpi) + frame.cy};
    ::SendMessageW(f.Handle(), WM_DPICHANGED, MAKEWPARAM(other, other), reinterpret_cast<LPARAM>(&suggested));
    fixture::PumpUntilIdle();
    {
        SCOPED_TRACE("at " + std::to_string(other) + " DPI");
        RECT now{};
        ::GetWindowRect(f.Handle(), &now);
        EXPECT_TRUE(::EqualRect(&now, &suggested)) << "the suggested rectangle was not taken";
        ExpectPlaces(places, other);
        ExpectFontsAt(f, other);
    }

    ::SendMessageW(f.Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&outer));
    fixture::PumpUntilIdle();
    SCOPED_TRACE("back at " + std::to_string(dpi) + " DPI");
    const std::vector<RECT> after = readAll();
    for (size_t i = 0; i < places.size(); ++i) {
        SCOPED_TRACE(places[i].name);
        EXPECT_TRUE(::EqualRect(&after[i], &before[i]));
    }
    ExpectFontsAt(f, dpi);
}

}  // namespace
