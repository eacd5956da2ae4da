// The busy bar: the left edges it takes, the pixels it leaves on the screen, and its wiping.
#include "support/MainFormFixture.h"
#include "support/Pump.h"
#include "support/Subclass.h"
#include "support/TestWindow.h"

namespace {

using fixture::MainFormFixture;
using fixture::PumpUntilIdle;

struct Segment {
    int from, to;
};

// The left edges of consecutive steps, segment by segment, both ends included.
std::vector<int> Edges(std::initializer_list<Segment> segments) {
    std::vector<int> edges;
    for (auto s : segments)
        for (int x = s.from;; x += s.from <= s.to ? 1 : -1) {
            edges.push_back(x);
            if (x == s.to) break;
        }
    return edges;
}

class BusyBarTest : public MainFormFixture {
protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        form().tmrDefault.SetEnabled(false);
        PumpUntilIdle();
        Start(0, 1);
    }
    static void Start(int pos, int step) {
        BusyBarPos = pos;
        BusyBarStep = step;
    }
    TPaintBox& box() { return form().PaintBox1; }

    // One pixel row or column of the paint box read from the screen, one pixel beyond each end.
    std::vector<COLORREF> Read(bool row, int at) {
        auto dc = winsys::GetDC(form().Panel1.Handle());
        std::vector<COLORREF> pixels;
        const int length = row ? box().Width() : box().Height();
        for (int i = -1; i <= length; ++i)
            pixels.push_back(row ? ::GetPixel(dc.get(), box().Left() + i, box().Top() + at)
                                 : ::GetPixel(dc.get(), box().Left() + at, box().Top() + i));
        return pixels;
    }

    // Grey over [from, to) of the box, the panel's face elsewhere inside, the frame untouched.
    static std::vector<COLORREF> Expected(const std::vector<COLORREF>& before, int from, int to) {
        std::vector<COLORREF> pixels(before);
        const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
        for (size_t i = 1; i + 1 < pixels.size(); ++i) {
            const int x = static_cast<int>(i) - 1;
            pixels[i] = x >= from && x < to ? RGB(128, 128, 128) : face;
        }
        return pixels;
    }
};

TEST_F(BusyBarTest, LeftEdgesRunToAndFro) {
    const std::vector<int> expected = Edges({{1, 73}, {72, -1}, {0, 73}, {72, -1}, {0, 5}});
    std::vector<int> edges;
    for (size_t i = 0; i < expected.size(); ++i) {
        form().StepBusyBar();
        edges.push_back(BusyBarPos);
    }
    EXPECT_EQ(edges, expected);
    EXPECT_EQ(std::vector<int>(edges.begin(), edges.begin() + 148),
              std::vector<int>(edges.begin() + 148, edges.begin() + 296))
        << "a cycle is 148 steps";
}

TEST_F(BusyBarTest, StepDrawsTheBarClippedToTheBox) {
    const int rows[] = {0, box().Height() / 2, box().Height() - 1};
    std::vector<std::vector<COLORREF>> before;
    for (int y : rows) before.push_back(Read(true, y));
    const struct {
        const char* name;
        int startPos, startStep, left;
    } cases[] = {
        {"first step after start", 0, 1, 1},
        {"middle, moving left", 41, -1, 40},
        {"right end", 72, 1, 73},
        {"left end", 0, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.startPos, c.startStep);
        form().StepBusyBar();
        ASSERT_EQ(BusyBarPos, c.left);
        for (size_t r = 0; r < std::size(rows); ++r)
            EXPECT_EQ(Read(true, rows[r]), Expected(before[r], c.left, c.left + 30)) << "row " << rows[r];
    }
}

TEST_F(BusyBarTest, IdleWipesTheBar) {
    const auto before = Read(true, 7);
    form().StepBusyBar();
    ASSERT_EQ(Read(true, 7), Expected(before, 1, 31));
    // Wiping also paints at once what waits to be repainted in the main window, before the
    // idle event returns and without the message loop.
    int paints = 0;
    fixture::Subclass counter(form().Handle(), [&paints](UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_PAINT) ++paints;
        return std::nullopt;
    });
    RECT part{0, 0, 20, 20};
    ::InvalidateRect(form().Handle(), &part, FALSE);
    Application->DoIdle();
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(Read(true, 7), Expected(before, 0, 0));

    // The same through the message loop.
    form().StepBusyBar();
    ::PostMessageW(form().Handle(), WM_NULL, 0, 0);
    PumpUntilIdle();
    EXPECT_EQ(Read(true, 7), Expected(before, 0, 0));
}

// Each state of the cycle, (left edge, step) after k steps from the start, gives k.
int Phase() {
    const std::vector<int> cycle = Edges({{1, 73}, {72, -1}, {0, 0}});
    for (size_t k = 0; k < cycle.size(); ++k) {
        const int next = cycle[(k + 1) % cycle.size()];
        if (cycle[k] == BusyBarPos && next - cycle[k] == BusyBarStep) return static_cast<int>((k + 1) % cycle.size());
    }
    ADD_FAILURE() << "no state of the cycle: " << BusyBarPos << ", " << BusyBarStep;
    return -1;
}

TEST_F(BusyBarTest, SecondPassGoesOnFromTheFirst) {
    std::vector<fixture::TestWindow> extra;
    int visits = 0;
    for (int attempt = 0; attempt < 3 && visits == 0; ++attempt) {
        if (attempt) extra.emplace_back(nullptr, "one more visit", 0);
        Start(0, 1);
        form().tmrDefaultTimer(nullptr);
        visits = Phase();  // visits of one pass, modulo the cycle
    }
    ASSERT_GT(visits, 0);
    form().TreeView1.Clear();
    Start(0, 1);
    form().tmrDefaultTimer(nullptr);
    ASSERT_EQ(Phase(), visits) << "the desktop changed between passes";

    // One visit more: an owned pop-up, which stays out of the tree.
    fixture::TestWindow popup = fixture::TestWindow::OwnedPopup(form().Handle(), "owned, visited");
    form().TreeView1.Clear();
    form().tmrDefaultTimer(nullptr);
    EXPECT_EQ(Phase(), (2 * visits + 1) % 148);
}

TEST_F(BusyBarTest, BoundsFollowTheBoxSize) {
    const struct {
        int panelWidth, stripHeight;
        int boxWidth, boxHeight;
        int turn;
    } cases[] = {
        {124, 17, 122, 15, 113},
        {44, 25, 42, 23, 33},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "box " << c.boxWidth << " x " << c.boxHeight);
        form().Panel7.SetHeight(c.stripHeight);
        form().Panel1.SetBounds(32, 0, c.panelWidth, c.stripHeight);
        PumpUntilIdle();
        ASSERT_EQ(box().Width(), c.boxWidth);
        ASSERT_EQ(box().Height(), c.boxHeight);
        const auto row = Read(true, c.boxHeight - 1), column = Read(false, c.turn);

        Start(0, 1);
        int steps = 0;
        while (BusyBarStep == 1 && steps++ < 1000) form().StepBusyBar();
        EXPECT_EQ(BusyBarPos, c.turn);
        EXPECT_EQ(Read(true, c.boxHeight - 1), Expected(row, c.turn, c.turn + 30));
        EXPECT_EQ(Read(false, c.turn), Expected(column, 0, c.boxHeight));
    }
}

}  // namespace
