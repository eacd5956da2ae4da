// The capture list's column widths after each captured row, against the list's own fit of the
// same rows: LVSCW_AUTOSIZE for columns 0 to 3 and LVSCW_AUTOSIZE_USEHEADER for the last, as
// the list was fitted when every row was measured again.
#include "Fonts.h"
#include "support/Fixture.h"
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <set>

namespace {

using fixture::MainFormTest;
using fixture::PumpUntilIdle;

using Rng = std::mt19937;

int Pick(Rng& rng, int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }

// n double-byte Shift-JIS characters: hiragana, katakana and kanji of the first level.
std::string ShiftJis(Rng& rng, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) {
        switch (Pick(rng, 0, 2)) {
        case 0: s += {'\x82', static_cast<char>(Pick(rng, 0x9F, 0xF1))}; break;
        case 1: s += {'\x83', static_cast<char>(Pick(rng, 0x40, 0x7E))}; break;
        default: s += {static_cast<char>(Pick(rng, 0x89, 0x9F)), static_cast<char>(Pick(rng, 0x80, 0xFC))}; break;
        }
    }
    return s;
}

std::string Ascii(Rng& rng, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(Pick(rng, 0x20, 0x7E));
    return s;
}

// A window text of one of the kinds a capture reads: empty, ASCII, Shift-JIS, or longer than
// the 255 bytes the read keeps (a Shift-JIS one may be cut after a lead byte).
std::string RandomText(Rng& rng) {
    switch (Pick(rng, 0, 4)) {
    case 0: return "";
    case 1: return Ascii(rng, Pick(rng, 1, 40));
    case 2: return ShiftJis(rng, Pick(rng, 1, 20));
    case 3: return std::string(300, static_cast<char>(Pick(rng, 'A', 'Z')));
    default: return ShiftJis(rng, 150);
    }
}

// Window classes with random names, registered for the test's life.
class RandomClasses {
public:
    explicit RandomClasses(Rng& rng) {
        for (int i = 0; i < 6; ++i) {
            std::string name = std::to_string(i) + (i % 2 ? Ascii(rng, Pick(rng, 1, 120)) : ShiftJis(rng, Pick(rng, 1, 60)));
            WNDCLASSA wc{};
            wc.lpfnWndProc = ::DefWindowProcA;
            wc.hInstance = ::GetModuleHandleA(nullptr);
            wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
            wc.lpszClassName = name.c_str();
            if (::RegisterClassA(&wc)) names_.push_back(name);
        }
    }
    ~RandomClasses() {
        for (const auto& name : names_) ::UnregisterClassA(name.c_str(), ::GetModuleHandleA(nullptr));
    }
    const std::string& Any(Rng& rng) const { return names_[Pick(rng, 0, static_cast<int>(names_.size()) - 1)]; }
    size_t Count() const { return names_.size(); }

private:
    std::vector<std::string> names_;
};

std::vector<int> Widths(const TListView& list) {
    std::vector<int> widths;
    for (int c = 0; c < list.ColumnCount(); ++c) widths.push_back(list.ColumnWidth(c));
    return widths;
}

// The list's own fit of all its rows.
std::vector<int> OwnFit(const TListView& list) {
    const int last = list.ColumnCount() - 1;
    for (int c = 0; c < last; ++c) ListView_SetColumnWidth(list.Handle(), c, LVSCW_AUTOSIZE);
    ListView_SetColumnWidth(list.Handle(), last, LVSCW_AUTOSIZE_USEHEADER);
    return Widths(list);
}

std::string Show(const std::vector<int>& v) {
    std::string s;
    for (int x : v) s += std::to_string(x) + " ";
    return s;
}

bool HasVerticalScrollBar(const TListView& list) {
    return ::GetWindowLongW(list.Handle(), GWL_STYLE) & WS_VSCROLL;
}

// What happens to the main window or the list between two captures.
struct Between {
    const char* name;
    std::function<void(TMainForm&, Rng&, int row)> act;
};

const Between kBetween[] = {
    {"Nothing", nullptr},
    {"MainWindowResized",
     [](TMainForm& f, Rng& rng, int row) {
         if (row % 3) return;
         ::SetWindowPos(f.Handle(), nullptr, 0, 0, Pick(rng, 400, 900), Pick(rng, 380, 700),
                        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
         PumpUntilIdle();
     }},
    {"ListScrolledSideways",
     [](TMainForm& f, Rng& rng, int) {
         ListView_Scroll(f.lsvClass.Handle(), Pick(rng, -300, 300), 0);
         PumpUntilIdle();
     }},
    {"ColumnGivenAnotherWidth",
     [](TMainForm& f, Rng& rng, int row) {
         if (row % 2) return;
         ListView_SetColumnWidth(f.lsvClass.Handle(), Pick(rng, 0, 4), Pick(rng, 5, 300));
     }},
    {"ListFontChanged",
     [](TMainForm& f, Rng&, int row) {
         if (row % 5 == 4) f.lsvClass.SetFont(row % 10 == 4 ? TreeFont() : FormFont());
     }},
};

class ColumnFitTest : public MainFormTest, public ::testing::WithParamInterface<Between> {};

unsigned Seed() {
    if (const char* s = std::getenv("CORVANE_FIT_SEED")) return static_cast<unsigned>(std::strtoul(s, nullptr, 10));
    return std::random_device{}();
}

// Each row is captured from a fresh pop-up, or from a child of it, with random classes and
// texts; the widths the capture left must be those that the list's own fit gives.
TEST_P(ColumnFitTest, WidthsAfterEachRowAreTheListsOwnFit) {
    TMainForm& f = form();
    TListView& list = f.lsvClass;
    const unsigned seed = Seed();
    std::printf("seed %u (CORVANE_FIT_SEED replays it)\n", seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    Rng rng(seed);
    const RandomClasses classes(rng);
    ASSERT_GT(classes.Count(), 1u);
    list.ShowColumnHeaders();
    PumpUntilIdle();

    std::set<int> images, clientWidths;
    int scrollBarRow = -1;
    for (int row = 0; row < 40; ++row) {
        if (GetParam().act) GetParam().act(f, rng, row);
        const winsys::unique_hwnd top(::CreateWindowExA(WS_EX_TOOLWINDOW, classes.Any(rng).c_str(),
                                                        RandomText(rng).c_str(), WS_POPUP | WS_VISIBLE, 20, 20,
                                                        300, 200, nullptr, nullptr, nullptr, nullptr));
        const winsys::unique_hwnd child(::CreateWindowExA(0, classes.Any(rng).c_str(), RandomText(rng).c_str(),
                                                          WS_CHILD | WS_VISIBLE, 150, 20, 120, 80, top.get(),
                                                          nullptr, nullptr, nullptr));
        ASSERT_TRUE(top && child);
        const HWND target = Pick(rng, 0, 1) ? child.get() : top.get();
        fixture::MoveCursor(fixture::ClientToScreen(target, 10, 10));
        PumpUntilIdle();
        ASSERT_EQ(f.RecordWindowUnderPointer(), target) << "row " << row;
        // The same window may be captured again.
        LastCapturedWindow = nullptr;
        images.insert(list.ImageIndex(0));
        RECT client{};
        ::GetClientRect(list.Handle(), &client);
        clientWidths.insert(client.right);
        if (scrollBarRow < 0 && HasVerticalScrollBar(list)) scrollBarRow = row;

        const std::vector<int> fitted = Widths(list);
        const std::vector<int> own = OwnFit(list);
        ASSERT_EQ(Show(fitted), Show(own)) << "row " << row << ", vertical scroll bar from row " << scrollBarRow;
    }
    std::printf("vertical scroll bar from row %d; client widths seen %zu\n", scrollBarRow, clientWidths.size());
    // The run went through the row at which the scroll bar appeared, and had rows of both images.
    EXPECT_GT(scrollBarRow, 0);
    EXPECT_EQ(images, (std::set<int>{0, 1}));
    EXPECT_GT(clientWidths.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Between, ColumnFitTest, ::testing::ValuesIn(kBetween),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
