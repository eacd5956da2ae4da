// The toolbar's speed buttons: their tooltips, their glyphs as drawn, and a click.
#include "support/Canvas.h"
#include "support/Enumerate.h"
#include "support/Input.h"
#include "support/MainFormFixture.h"
#include "support/Messages.h"
#include "support/Pump.h"
#include "support/WindowReads.h"
#include <windowsx.h>
#include <vector>

namespace {

using fixture::MainFormFixture;
using SpeedButtonTest = MainFormFixture;
using fixture::Centre;

// The text of the tooltip this thread shows now; empty when none is shown.
std::wstring ShownTip() {
    std::wstring tip;
    // The visitor returns true to go on and false to stop, so the first visible tooltip ends the
    // walk. Hidden tooltip windows are passed over, which leaves the text empty when none is on
    // show.
    fixture::VisitThreadWindows(::GetCurrentThreadId(), [&tip](HWND wnd) {
        if (::lstrcmpiW(fixture::ClassName(wnd).c_str(), TOOLTIPS_CLASSW) != 0 || !::IsWindowVisible(wnd)) return true;
        tip = fixture::WindowText(wnd);
        return false;
    });
    return tip;
}

// Rests the pointer away from the toolbar until any tooltip has gone.
void PointerAway(TMainForm& f) {
    input::MoveCursor(Centre(f.TreeView1));
    EXPECT_TRUE(fixture::PumpUntil([] { return ShownTip().empty(); }, 3000))
        << "the tooltip \"" << WideToUtf8(ShownTip()) << "\" stayed with the pointer away";
}

// In milliseconds, and only an upper bound: PumpUntil ends as soon as the expected tip shows.
constexpr DWORD kTipWait = 1500;

// Rests the pointer on a button until its parent has seen it there: that window relays its mouse
// messages to the tooltip (TTM_RELAYEVENT), which, with no tool under the pointer, shows nothing.
// It answers no as well when asked for a tool there (TTM_HITTEST), and no tip is shown.
void ExpectNoTipOn(const TSpeedButton& button) {
    const HWND parent = button.Parent()->Handle();
    const RECT bounds = button.BoundsRect();
    // Recording has to start before the pointer moves, or the move that the wait below looks for
    // could be missed.
    fixture::MessageRecorder moves(parent, {WM_MOUSEMOVE});
    input::MoveCursor(Centre(button));
    POINT client{};
    ASSERT_TRUE(fixture::PumpUntil(
        [&] {
            for (const auto& m : moves.Messages()) {
                // The position in WM_MOUSEMOVE is in the parent's client coordinates, as are the
                // button's bounds, so the two compare directly. The first point inside the button
                // stays in client and serves again for the hit test.
                client = {GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)};
                if (::PtInRect(&bounds, client)) return true;
            }
            return false;
        },
        3000))
        << "the button's parent saw no move onto the button within 3 s";
    // A pop-up given a child window as its parent is owned by that window's top-level window.
    HWND tooltip = nullptr;
    // Picks the tooltip by its owner, shown or hidden, since the hit test below needs the window
    // even while it displays nothing.
    fixture::VisitThreadWindows(::GetCurrentThreadId(), [&tooltip, parent](HWND wnd) {
        if (::lstrcmpiW(fixture::ClassName(wnd).c_str(), TOOLTIPS_CLASSW) != 0 ||
            ::GetWindow(wnd, GW_OWNER) != ::GetAncestor(parent, GA_ROOT))
            return true;
        tooltip = wnd;
        return false;
    });
    ASSERT_NE(tooltip, nullptr) << "the toolbar has no tooltip";
    TTHITTESTINFOW hit{};
    hit.hwnd = parent;
    hit.pt = client;
    // The size of the structure without its last member, lpReserved, which older common controls
    // do not know; they refuse a larger size.
    hit.ti.cbSize = TTTOOLINFOW_V2_SIZE;
    EXPECT_FALSE(::SendMessageW(tooltip, TTM_HITTESTW, 0, reinterpret_cast<LPARAM>(&hit)))
        << "the tooltip has a tool under the pointer";
    EXPECT_EQ(ShownTip(), L"");
}

TEST_F(SpeedButtonTest, HintShowsOnlyForButtonsThatSwitchItOnDisabledOnesToo) {
    auto& f = form();
    struct Case {
        const char* name;
        TSpeedButton* button;
        bool enabled;
        const wchar_t* tip;  // null: no tooltip
    } cases[] = {
        {"btnEnd", &f.btnEnd, false, L"情報取得停止"},      {"btnFindWin", &f.btnFindWin, false, nullptr},
        {"btnStart", &f.btnStart, true, L"情報取得開始"},   {"btnRefresh", &f.btnRefresh, true, L"リフレッシュ"},
        {"btnAbout", &f.btnAbout, true, L"バージョン情報"},
    };
    // Starts with no tip on show. Between the cases the pointer goes straight from button to
    // button, so only the exact text tells a button's own tip from the one before it.
    PointerAway(f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The enabled state is part of the case: btnEnd has to show its tip while disabled, and
        // btnFindWin none.
        ASSERT_EQ(c.button->Enabled(), c.enabled);
        input::MoveCursor(Centre(*c.button));
        if (c.tip) {
            EXPECT_TRUE(fixture::PumpUntil([&] { return ShownTip() == c.tip; }, kTipWait)) << WideToUtf8(ShownTip());
        } else {
            ExpectNoTipOn(*c.button);
        }
    }
}

TEST_F(SpeedButtonTest, HintFollowsTheButtonsBoundsAndVisibility) {
    auto& f = form();
    PointerAway(f);
    // Moves the button into the free stretch between Bevel1 and imgBar1, its size kept. Centre is
    // taken after the move, so the tip appears only if the tooltip's tool has followed the button.
    f.btnAbout.SetBounds(300, 6, 25, 25);
    input::MoveCursor(Centre(f.btnAbout));
    EXPECT_TRUE(fixture::PumpUntil([] { return ShownTip() == L"バージョン情報"; }, kTipWait));

    PointerAway(f);
    // A hidden button keeps its bounds, so the pointer still has a place to go to and the parent
    // receives the moves there itself.
    f.btnAbout.Hide();
    ExpectNoTipOn(f.btnAbout);
}

// ---------------------------------------------------------------- glyphs

constexpr DWORD kOlive = 0x808000, kBlack = 0x000000, kCyan = 0x00FFFF, kWhite = 0xFFFFFF, kGrey = 0x808080;

// A COLORREF holds red in its low byte, a 32-bit DIB pixel holds blue there. RGB(250, 240, 200) is
// 0xC8F0FA and becomes 0xFAF0C8, comparable with the pixels read below.
DWORD Rgb(COLORREF c) { return GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c); }

// 32-bit pixels 0xRRGGBB, top row first.
std::vector<DWORD> Pixels(HBITMAP bitmap, SIZE size) {
    BITMAPINFO info{};
    // The negative height asks for the top row first. At 32 bits a pixel the rows need no padding,
    // so pixel (x, y) is at y * width + x.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), size.cx, -size.cy, 1, 32, BI_RGB};
    std::vector<DWORD> pixels(size.cx * size.cy);
    winsys::unique_hdc dc(::CreateCompatibleDC(nullptr));
    ::GetDIBits(dc.get(), bitmap, 0, size.cy, pixels.data(), &info, DIB_RGB_COLORS);
    // The high byte of a BI_RGB pixel carries no colour; cleared, it cannot upset a comparison
    // with the constants above.
    for (DWORD& p : pixels) p &= 0xFFFFFF;
    return pixels;
}

// Button colours that differ from white and grey, so that the disabled picture's mapping shows.
class ButtonColours {
public:
    // System colours belong to the whole desktop, not to this process, so the old ones are saved
    // first and the destructor puts them back, also when an ASSERT leaves the test early.
    ButtonColours() {
        for (int i = 0; i < 2; ++i) saved_[i] = ::GetSysColor(kIndex[i]);
        const COLORREF test[2] = {RGB(250, 240, 200), RGB(90, 100, 130)};
        ::SetSysColors(2, kIndex, test);
    }
    ~ButtonColours() { ::SetSysColors(2, kIndex, saved_); }

private:
    static constexpr int kIndex[2] = {COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW};
    COLORREF saved_[2];
};

TEST_F(SpeedButtonTest, GlyphsAreDrawnCentredWithTheirColoursMapped) {
    // Has to stand before the GetSysColor reads below, so that the expected colours are the test's
    // own, and has to live until the end of the test.
    ButtonColours colours;
    auto& f = form();
    // Lets the window handle the colour change and repaint before it is asked to draw into the
    // canvas.
    f.Panel4.Invalidate();
    fixture::PumpUntilIdle();

    RECT client;
    ::GetClientRect(f.Panel4.Handle(), &client);
    const SIZE panel{client.right, client.bottom};
    fixture::Canvas canvas(panel.cx, panel.cy, RGB(0, 0, 0));
    ::SendMessageW(f.Panel4.Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.dc()), PRF_CLIENT);
    const std::vector<DWORD> drawn = canvas.Pixels();

    const DWORD face = Rgb(::GetSysColor(COLOR_BTNFACE));
    const DWORD highlight = Rgb(::GetSysColor(COLOR_BTNHIGHLIGHT));
    const DWORD shadow = Rgb(::GetSysColor(COLOR_BTNSHADOW));
    struct Mapping {
        DWORD glyph, drawn;
    };
    struct Case {
        const char* name;
        const TSpeedButton* button;
        const wchar_t* resource;
        int picture;  // 0 left, 1 right
        std::vector<Mapping> colours;  // each must occur in the picture; other colours are drawn as they are
    } cases[] = {
        {"btnRefresh", &f.btnRefresh, L"GLYPH_REFRESH", 0, {{kOlive, face}, {kBlack, kBlack}}},
        {"btnStart", &f.btnStart, L"GLYPH_START", 0, {{kOlive, face}, {kBlack, kBlack}, {kCyan, kCyan}}},
        {"btnEnd", &f.btnEnd, L"GLYPH_END", 1, {{kOlive, face}, {kWhite, highlight}, {kGrey, shadow}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An enabled button draws the left picture, a disabled one the right, so the state must
        // agree with the picture the case compares.
        ASSERT_EQ(c.button->Enabled(), c.picture == 0);
        winsys::unique_hbitmap glyph(static_cast<HBITMAP>(
            ::LoadImageW(::GetModuleHandleW(nullptr), c.resource, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
        ASSERT_TRUE(glyph);
        BITMAP bm{};
        ::GetObjectW(glyph.get(), sizeof bm, &bm);
        // The pictures are squares side by side, as high as the bitmap: picture 1 takes the
        // columns from side to 2 * side - 1.
        const int side = bm.bmHeight;
        ASSERT_GE(bm.bmWidth, (c.picture + 1) * side);
        const auto pixels = Pixels(glyph.get(), {bm.bmWidth, bm.bmHeight});
        // Integer division leaves an odd spare pixel on the right and below: a 16-pixel picture in
        // a 25-pixel button would start 4 pixels in and leave 5 after it.
        const int left = c.button->Left() + (c.button->Width() - side) / 2;
        const int top = c.button->Top() + (c.button->Height() - side) / 2;

        std::vector<int> seen(c.colours.size());
        int wrong = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const DWORD p = pixels[y * bm.bmWidth + c.picture * side + x];
                DWORD expected = p;
                for (size_t i = 0; i < c.colours.size(); ++i)
                    if (p == c.colours[i].glyph) {
                        expected = c.colours[i].drawn;
                        ++seen[i];
                    }
                const DWORD actual = drawn[(top + y) * panel.cx + left + x];
                // Every wrong pixel is counted, but only the first five are reported one by one.
                if (actual != expected && ++wrong <= 5)
                    ADD_FAILURE() << "glyph pixel (" << x << ", " << y << ") " << std::hex << p << " drawn as "
                                  << actual << ", expected " << expected;
            }
        EXPECT_EQ(wrong, 0);
        // Without this check a mapping whose colour never occurs in the picture would pass
        // untested.
        for (size_t i = 0; i < seen.size(); ++i)
            EXPECT_GT(seen[i], 0) << "the picture has no pixel of colour " << std::hex << c.colours[i].glyph;
    }
}

// ---------------------------------------------------------------- clicks

TEST_F(SpeedButtonTest, SpringsBackAfterAClickAndLeavesTheFocus) {
    auto& f = form();
    int clicks = 0;
    // Takes the place of the button's handler, so that a click is only counted here.
    f.btnRefresh.OnClick = [&](TObject*) { ++clicks; };
    f.TreeView1.SetFocus();
    fixture::PumpUntilIdle();
    ASSERT_TRUE(f.TreeView1.Focused());

    input::Press(Centre(f.btnRefresh));
    // The press alone puts the button down; the click comes with the release over it.
    EXPECT_TRUE(f.btnRefresh.Down());
    EXPECT_EQ(clicks, 0);
    input::Release(Centre(f.btnRefresh));
    EXPECT_FALSE(f.btnRefresh.Down());
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(f.TreeView1.Focused());

    // Dragged off while held it springs back, and the release outside is no click.
    input::Press(Centre(f.btnRefresh));
    // The checks after this mean something only if the pointer really left the button, so the
    // move's result is tested.
    EXPECT_TRUE(input::MoveTo(Centre(f.TreeView1))) << "the pointer did not reach the tree";
    EXPECT_FALSE(f.btnRefresh.Down());
    input::Release(Centre(f.TreeView1));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(f.TreeView1.Focused());

    // A quick double-click is two presses of the button, the second flagged as a double-click.
    std::vector<bool> doubles;
    // Records one entry for each press, in order, so the list shows both the number of presses and
    // which was flagged.
    f.btnRefresh.OnMouseDown = [&](TObject*, TMouseButton, TShiftState shift, int, int) {
        doubles.push_back(shift & ssDouble);
    };
    ::Sleep(::GetDoubleClickTime() + 50);
    input::Click(Centre(f.btnRefresh), input::Settle::Pump, 2);
    EXPECT_EQ(doubles, (std::vector<bool>{false, true}));
    // Both presses of the double-click end in a click of their own, which takes the count from 1
    // to 3.
    EXPECT_EQ(clicks, 3);
    EXPECT_FALSE(f.btnRefresh.Down());
}

}  // namespace
