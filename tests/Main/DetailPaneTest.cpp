// The detail pane: hiding and showing it with the arrows, the splitter above the list, and
// the layout of the bottom strips through both and through resizing the window.
#include "support/Input.h"
#include "support/MainFormFixture.h"
#include "support/Messages.h"
#include "support/Pump.h"
#include "support/SettledScreen.h"
#include "support/WindowReads.h"
#include "support/Metrics.h"
#include <algorithm>

namespace {

// Designed heights of the strips that are not the list: Panel4, pnlSleepBar, Panel6,
// Splitter1, Panel7.
constexpr int kOtherStrips = 33 + 12 + 14 + 3 + 17;

class DetailPaneTest : public fixture::MainFormFixture {
protected:
    int ClientHeight() {
        RECT r;
        ::GetClientRect(form().Handle(), &r);
        return r.bottom;
    }
    void ClickHide() { input::Click(fixture::ClientToScreen(form().Panel6.Handle(), 6, 6)); }
    void ClickShow() { input::Click(fixture::ClientToScreen(form().Panel8.Handle(), 9, 7)); }
    void Resize(int width, int height) {
        // At the screen's corner, so that even a screen-sized window is all on the screen.
        ::SetWindowPos(form().Handle(), nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
        fixture::PumpUntilIdle();
    }
    // Drags Splitter1 by the middle of its height, dy pixels down, or to the screen's edge: the
    // pointer cannot leave the screen.
    void DragSplitter(int dy) {
        auto& s = form().Splitter1;
        const POINT from = fixture::ClientToScreen(form().Handle(), 200, s.Top() + s.Height() / 2);
        const LONG to = std::clamp<LONG>(from.y + dy, 0, ::GetSystemMetrics(SM_CYSCREEN) - 1);
        input::Drag(from, {from.x, to});
    }

    // From the bottom edge up: Panel7, pnlBottom, Splitter1, Panel6; Panel2 takes the rest.
    void ExpectStackedAsAtStart(int listHeight) {
        auto& f = form();
        const int h = ClientHeight();
        struct Strip {
            const char* name;
            TControl* control;
            int top, height;
        };
        const Strip strips[] = {
            {"Panel7", &f.Panel7, h - 17, 17},
            {"pnlBottom", &f.pnlBottom, h - 17 - listHeight, listHeight},
            {"Splitter1", &f.Splitter1, h - 20 - listHeight, 3},
            {"Panel6", &f.Panel6, h - 34 - listHeight, 14},
            {"Panel2", &f.Panel2, 33, h - 34 - listHeight - 33},
        };
        for (const auto& s : strips) {
            SCOPED_TRACE(s.name);
            EXPECT_TRUE(s.control->Visible());
            EXPECT_EQ(s.control->Top(), s.top);
            EXPECT_EQ(s.control->Height(), s.height);
        }
        EXPECT_TRUE(f.lsvClass.Visible());
        EXPECT_FALSE(f.imgShow.Visible());
    }

    // Whether text-coloured pixels show inside pnlBottom's area on the screen, its border
    // excluded.
    bool TextShowsOnBottomPanel() {
        // The panel paints, then the list over it where it is shown: the screen is read once
        // both have handled their WM_PAINT.
        fixture::MessageRecorder panelPaints(form().pnlBottom.Handle(), {WM_PAINT});
        fixture::MessageRecorder listPaints(form().lsvClass.Handle(), {WM_PAINT});
        const bool listShown = ::IsWindowVisible(form().lsvClass.Handle()) != 0;
        ::RedrawWindow(form().Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        EXPECT_TRUE(fixture::PumpUntil(
            [&] { return !panelPaints.Messages().empty() && (!listShown || !listPaints.Messages().empty()); }, 5000))
            << "within 5 s pnlBottom painted " << panelPaints.Messages().size() << " times, the list "
            << listPaints.Messages().size();
        fixture::PumpUntilIdle();
        RECT r;
        ::GetWindowRect(form().pnlBottom.Handle(), &r);
        ::InflateRect(&r, -3, -3);
        // The window is on the screen once the area's top row shows what is on top there: the
        // list's window colour, or without it the panel's face (the caption is centred). A busy
        // window manager may show a window late, and the screen beneath has pixels of any colour.
        const COLORREF top = ::GetSysColor(listShown ? COLOR_WINDOW : COLOR_BTNFACE);
        const auto topRowShows = [&r, top] {
            for (LONG x = r.left; x < r.left + 16; ++x)
                if (fixture::ScreenPixel({x, r.top}) != top) return false;
            return true;
        };
        EXPECT_TRUE(fixture::PumpUntil(topRowShows, 5000))
            << "pnlBottom's top row did not show 0x" << std::hex << top << " within 5 s; (" << std::dec << r.left
            << ", " << r.top << ") shows 0x" << std::hex << fixture::ScreenPixel({r.left, r.top}) << std::dec << ", "
            << fixture::WindowAtText({r.left, r.top});
        const std::vector<DWORD> shot = fixture::SettledScreen(r);
        const COLORREF text = ::GetSysColor(COLOR_WINDOWTEXT);
        const DWORD textBits = GetRValue(text) << 16 | GetGValue(text) << 8 | GetBValue(text);
        return std::find(shot.begin(), shot.end(), textBits) != shot.end();
    }
};

TEST_F(DetailPaneTest, ArrowsHideAndShowThePaneWhateverIsDoneToTheWindowMeanwhile) {
    auto& f = form();
    const struct {
        const char* name;
        int width, height;
    } sizes[] = {
        {"unchanged", 569, 447}, {"taller", 569, 647},
        {"shorter", 569, 400},   {"screen-sized", ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)},
        {"designed", 569, 447},
    };
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.name);
        ClickHide();
        for (TControl* c : std::initializer_list<TControl*>{&f.pnlBottom, &f.lsvClass, &f.Splitter1, &f.Panel6})
            EXPECT_FALSE(c->Visible()) << WideToUtf8(c->Name());
        EXPECT_TRUE(f.imgShow.Visible());
        EXPECT_EQ(f.Panel2.BoundsRect().bottom, f.Panel7.Top());
        Resize(size.width, size.height);
        EXPECT_EQ(f.Panel2.BoundsRect().bottom, f.Panel7.Top());
        EXPECT_EQ(f.Panel7.Top(), ClientHeight() - 17);
        ClickShow();
        ExpectStackedAsAtStart(148);
    }
}

TEST_F(DetailPaneTest, SplitterSetsTheListHeightAndHidingKeepsIt) {
    // Over the splitter the pointer is the split bar, the program's cursor resource.
    auto& s = form().Splitter1;
    input::MoveCursor(fixture::ClientToScreen(form().Handle(), 200, s.Top() + 1));
    CURSORINFO pointer{sizeof pointer};
    ASSERT_TRUE(::GetCursorInfo(&pointer));
    HCURSOR vsplit = ::LoadCursorW(::GetModuleHandleW(nullptr), L"VSPLIT");
    ASSERT_NE(vsplit, nullptr);
    ASSERT_EQ(pointer.hCursor, vsplit);
    DragSplitter(-40);
    ExpectStackedAsAtStart(188);
    ClickHide();
    Resize(569, 600);
    ClickShow();
    ExpectStackedAsAtStart(188);
}

// The most the list gets is the client height less 30 and less every other top- and
// bottom-aligned strip, the hidden folded toolbar, the splitter and, once folded, the
// hidden toolbar included: folding does not change it. The least is 30. Under the classic
// metrics a 447-pixel window has the designed 401-pixel client area, so the most is 292.
TEST_F(DetailPaneTest, SplitterStopsAtItsLimits) {
    enum Limit { kMost, kLeast };
    const struct {
        const char* name;
        bool folded;
        int windowHeight;
        int dy;
        Limit limit;
    } drags[] = {
        {"far up", false, 447, -400, kMost},
        {"far down", false, 447, 300, kLeast},
        {"far up, folded", true, 447, -400, kMost},
        {"far down, taller window", false, 647, 300, kLeast},
        {"far up, taller window", false, 647, -600, kMost},
    };
    for (const auto& metrics : fixture::kFrameMetrics) {
        SCOPED_TRACE(metrics.name);
        fixture::ScopedFrameMetrics set(metrics);
        RecreateForm();
        for (const auto& drag : drags) {
            SCOPED_TRACE(drag.name);
            if (drag.folded != form().pnlSleepBar.Visible()) {
                if (drag.folded)
                    form().Image1Click(nullptr);
                else
                    form().Image2Click(nullptr);
            }
            Resize(569, drag.windowHeight);
            const int h = ClientHeight();
            ASSERT_EQ(h, fixture::ClientSizeOfFramedWindow(569, drag.windowHeight).cy);
            if (metrics.classic) {
                ASSERT_EQ(h, drag.windowHeight - 447 + 401);
            }
            DragSplitter(drag.dy);
            EXPECT_EQ(form().pnlBottom.Height(), drag.limit == kMost ? h - 30 - kOtherStrips : 30);
            EXPECT_EQ(form().pnlBottom.BoundsRect().bottom, form().Panel7.Top());
            EXPECT_EQ(form().Splitter1.BoundsRect().bottom, form().pnlBottom.Top());
        }
    }
}

TEST_F(DetailPaneTest, CaptionOfTheBottomPanelIsNeverSeen) {
    auto& f = form();
    const auto listCoversPanel = [&f] {
        RECT client, list = f.lsvClass.BoundsRect();
        ::GetClientRect(f.pnlBottom.Handle(), &client);
        return ::EqualRect(&client, &list) != 0;
    };
    EXPECT_TRUE(listCoversPanel());
    EXPECT_FALSE(TextShowsOnBottomPanel());
    DragSplitter(-60);
    EXPECT_TRUE(listCoversPanel());
    EXPECT_FALSE(TextShowsOnBottomPanel());
    ClickHide();
    Resize(569, 700);
    ClickShow();
    EXPECT_TRUE(listCoversPanel());
    EXPECT_FALSE(TextShowsOnBottomPanel());

    // Without the list the panel's caption does show: the screen check sees it.
    f.lsvClass.Hide();
    EXPECT_TRUE(TextShowsOnBottomPanel());
}

}  // namespace
