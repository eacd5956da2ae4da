// The capture list's column widths after each captured row, against a twin list given the same
// rows and fitted by the list's own fit over all of them: LVSCW_AUTOSIZE for columns 0 to 3 and
// LVSCW_AUTOSIZE_USEHEADER for the last; from random texts, and from empty ones as a capture
// started from the Start button begins.
#include "Fonts.h"
#include "support/Input.h"
#include "support/MainFormFixture.h"
#include "support/Pump.h"
#include "support/Subclass.h"
#include "support/WindowReads.h"
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <set>
#include <tuple>

namespace {

using fixture::MainFormFixture;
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

// A window text of one of the kinds a capture reads: empty, ASCII, Shift-JIS, and when long
// ones are allowed, longer than the 255 bytes the read keeps (a Shift-JIS one may be cut after
// a lead byte). Short ones leave the first four columns narrower than the list, so that the
// last one has room to fill; after the first long one it has none.
std::string RandomText(Rng& rng, bool allowLong) {
    switch (Pick(rng, 0, allowLong ? 4 : 2)) {
    case 0: return "";
    case 1: return Ascii(rng, Pick(rng, 1, 20));
    case 2: return ShiftJis(rng, Pick(rng, 1, 10));
    case 3: return std::string(300, static_cast<char>(Pick(rng, 'A', 'Z')));
    default: return ShiftJis(rng, 150);
    }
}

// Window classes with random names, registered for the test's life.
class RandomClasses {
public:
    explicit RandomClasses(Rng& rng) {
        for (int i = 0; i < 6; ++i) {
            std::string name =
                std::to_string(i) + (i % 2 ? Ascii(rng, Pick(rng, 1, 20)) : ShiftJis(rng, Pick(rng, 1, 10)));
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

std::vector<int> Widths(HWND list) {
    std::vector<int> widths;
    const int columns = Header_GetItemCount(ListView_GetHeader(list));
    widths.reserve(columns);
    for (int c = 0; c < columns; ++c) widths.push_back(ListView_GetColumnWidth(list, c));
    return widths;
}

std::string Show(const std::vector<int>& v) {
    std::string s;
    for (int x : v) s += std::to_string(x) + " ";
    return s;
}

// A hidden twin of the capture list beside it: the same styles, columns, images and font, at
// the same size, fitted as the capture list was before, over every row each time.
class TwinList {
public:
    explicit TwinList(const TListView& list) {
        HWND original = list.Handle();
        RECT r{};
        ::GetWindowRect(original, &r);
        // LVS_SHAREIMAGELISTS: the capture list's images stay its own.
        twin_.reset(::CreateWindowExW(
            WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
            WS_CHILD | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER | LVS_SHAREIMAGELISTS, 0, 0,
            r.right - r.left, r.bottom - r.top, ::GetParent(original), nullptr, nullptr, nullptr));
        ListView_SetExtendedListViewStyle(twin_.get(), ListView_GetExtendedListViewStyle(original));
        for (int c = 0; c < list.ColumnCount(); ++c) {
            wchar_t caption[64] = {};
            LVCOLUMNW column{};
            column.mask = LVCF_TEXT | LVCF_WIDTH;
            column.pszText = caption;
            column.cchTextMax = 64;
            ListView_GetColumn(original, c, &column);
            column.cx = 50;
            ListView_InsertColumn(twin_.get(), c, &column);
        }
        ListView_SetImageList(twin_.get(), ListView_GetImageList(original, LVSIL_SMALL), LVSIL_SMALL);
        Follow(list);
        Fit();
    }
    HWND get() const { return twin_.get(); }

    // The capture list's size and font.
    void Follow(const TListView& list) {
        RECT r{};
        ::GetWindowRect(list.Handle(), &r);
        ::SetWindowPos(twin_.get(), nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        const WPARAM font = ::SendMessageW(list.Handle(), WM_GETFONT, 0, 0);
        if (static_cast<WPARAM>(::SendMessageW(twin_.get(), WM_GETFONT, 0, 0)) != font)
            ::SendMessageW(twin_.get(), WM_SETFONT, font, FALSE);
    }

    // The capture list's newest row, inserted at the top, and every column fitted.
    void AddRowOf(const TListView& list) {
        LVITEMA item{};
        item.mask = LVIF_TEXT | LVIF_IMAGE;
        const std::string caption = list.Text(0, 0);
        item.pszText = const_cast<char*>(caption.c_str());
        item.iImage = list.ImageIndex(0);
        const int row =
            static_cast<int>(::SendMessageA(twin_.get(), LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
        for (int c = 1; c < list.ColumnCount(); ++c) {
            const std::string text = list.Text(0, c);
            LVITEMA sub{};
            sub.iSubItem = c;
            sub.pszText = const_cast<char*>(text.c_str());
            ::SendMessageA(twin_.get(), LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&sub));
        }
        Fit();
    }

private:
    void Fit() {
        const int last = Header_GetItemCount(ListView_GetHeader(twin_.get())) - 1;
        for (int c = 0; c < last; ++c) ListView_SetColumnWidth(twin_.get(), c, LVSCW_AUTOSIZE);
        ListView_SetColumnWidth(twin_.get(), last, LVSCW_AUTOSIZE_USEHEADER);
    }
    winsys::unique_hwnd twin_;
};

bool HasVerticalScrollBar(const TListView& list) { return ::GetWindowLongW(list.Handle(), GWL_STYLE) & WS_VSCROLL; }

// The last column ends at the client area's right edge.
bool LastColumnFillsTheList(const TListView& list) {
    RECT client{}, last{};
    ::GetClientRect(list.Handle(), &client);
    Header_GetItemRect(ListView_GetHeader(list.Handle()), list.ColumnCount() - 1, &last);
    return last.right - ::GetScrollPos(list.Handle(), SB_HORZ) == client.right;
}

// What happens to the main window or the list between two captures.
struct Between {
    const char* name;
    // Changes made to one list are made to both.
    std::function<void(TMainForm&, Rng&, int row, std::initializer_list<HWND> lists)> act;
};

const Between kBetween[] = {
    {"Nothing", nullptr},
    {"MainWindowResized",
     [](TMainForm& f, Rng& rng, int row, std::initializer_list<HWND>) {
         if (row % 3) return;
         ::SetWindowPos(f.Handle(), nullptr, 0, 0, Pick(rng, 400, 900), Pick(rng, 380, 700),
                        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
         PumpUntilIdle();
     }},
    {"ListScrolledSideways",
     [](TMainForm&, Rng& rng, int, std::initializer_list<HWND> lists) {
         const int dx = Pick(rng, -300, 300);
         for (HWND list : lists) ListView_Scroll(list, dx, 0);
         PumpUntilIdle();
     }},
    {"ColumnGivenAnotherWidth",
     [](TMainForm&, Rng& rng, int row, std::initializer_list<HWND> lists) {
         if (row % 2) return;
         const int column = Pick(rng, 0, 4), width = Pick(rng, 5, 300);
         for (HWND list : lists) ListView_SetColumnWidth(list, column, width);
     }},
    {"ListFontChanged",
     [](TMainForm& f, Rng&, int row, std::initializer_list<HWND>) {
         if (row % 5 == 4) f.lsvClass.SetFont(row % 10 == 4 ? TreeFont() : FormFont());
     }},
};

void PrintTo(const Between& b, std::ostream* os) { *os << b.name; }

// The texts of the captured windows: random from the first row on; or, as a capture started
// from the Start button begins (the window under it has no text), none in the first rows, and
// none in the pop-ups throughout, so that column 0 starts empty and column 3 stays empty.
enum class Texts { Random, EmptyFirst };

constexpr int kEmptyRows = 8;

std::string WindowText(Texts texts, Rng& rng, int row, bool popUp, bool allowLong) {
    if (texts == Texts::EmptyFirst && (popUp || row < kEmptyRows)) return "";
    return RandomText(rng, allowLong);
}

// Wine's fit gives a column whose texts are all empty its padding alone (and column 0 the
// small image's width), just what a padding learned there would give. The cases that start
// from empty texts run on lists whose fit gives such a column a width of its own, as a comctl32
// that pads only labels with text, or keeps a least width, would: the capture list and its twin
// alike, so that the twin's fit is still the list's own.
constexpr int kEmptyColumnFit = 45;

bool ColumnTextsEmpty(HWND list, int column) {
    const int rows = ListView_GetItemCount(list);
    for (int row = 0; row < rows; ++row) {
        wchar_t text[8] = {};
        ListView_GetItemText(list, row, column, text, static_cast<int>(std::size(text)));
        if (text[0]) return false;
    }
    return true;
}

std::unique_ptr<fixture::Subclass> EmptyColumnsFitWide(HWND list) {
    return std::make_unique<fixture::Subclass>(list, [list](UINT msg, WPARAM wp, LPARAM lp) -> std::optional<LRESULT> {
        const int column = static_cast<int>(wp);
        if (msg != LVM_SETCOLUMNWIDTH || static_cast<short>(LOWORD(lp)) != LVSCW_AUTOSIZE ||
            !ColumnTextsEmpty(list, column))
            return std::nullopt;
        return ListView_SetColumnWidth(list, column, kEmptyColumnFit);
    });
}

class ColumnFitTest : public MainFormFixture, public ::testing::WithParamInterface<std::tuple<Between, Texts>> {};

// Fixed, so that every run captures the same rows; CORVANE_FIT_SEED=n replays another.
unsigned Seed() {
    if (const char* s = std::getenv("CORVANE_FIT_SEED")) return static_cast<unsigned>(std::strtoul(s, nullptr, 10));
    return 1;
}

// Each row is captured from a fresh pop-up, or from a child of it, with random classes and
// texts; the widths the capture left must be those that the twin's own fit gives, whether the
// column's texts are all empty so far or not.
TEST_P(ColumnFitTest, WidthsAfterEachRowAreThoseOfTheListsOwnFit) {
    const auto& [between, texts] = GetParam();
    TMainForm& f = form();
    TListView& list = f.lsvClass;
    const unsigned seed = Seed();
    SCOPED_TRACE("seed " + std::to_string(seed) + " (replay with CORVANE_FIT_SEED=" + std::to_string(seed) + ")");
    Rng rng(seed);
    const RandomClasses classes(rng);
    ASSERT_GT(classes.Count(), 1u);
    list.ShowColumnHeaders();
    PumpUntilIdle();
    std::vector<std::unique_ptr<fixture::Subclass>> emptyColumnFits;
    if (texts == Texts::EmptyFirst) emptyColumnFits.push_back(EmptyColumnsFitWide(list.Handle()));
    TwinList twin(list);
    if (texts == Texts::EmptyFirst) emptyColumnFits.push_back(EmptyColumnsFitWide(twin.get()));

    std::set<int> images, clientWidths;
    int scrollBarRow = -1, filledRows = 0;
    bool filledAtScrollBarRow = false;
    // Long texts from this row on.
    constexpr int kLongFrom = 30;
    for (int row = 0; row < 40; ++row) {
        const bool allowLong = row >= kLongFrom;
        if (between.act) between.act(f, rng, row, {list.Handle(), twin.get()});
        twin.Follow(list);
        const winsys::unique_hwnd top(::CreateWindowExA(
            WS_EX_TOOLWINDOW, classes.Any(rng).c_str(), WindowText(texts, rng, row, true, allowLong).c_str(),
            WS_POPUP | WS_VISIBLE, 20, 20, 300, 200, nullptr, nullptr, nullptr, nullptr));
        const winsys::unique_hwnd child(
            ::CreateWindowExA(0, classes.Any(rng).c_str(), WindowText(texts, rng, row, false, allowLong).c_str(),
                              WS_CHILD | WS_VISIBLE, 150, 20, 120, 80, top.get(), nullptr, nullptr, nullptr));
        ASSERT_TRUE(top && child);
        const HWND target = Pick(rng, 0, 1) ? child.get() : top.get();
        const POINT pt = fixture::ClientToScreen(target, 10, 10);
        input::MoveCursor(pt);
        // The pop-up made a moment ago is recorded once the window system has it at the point.
        ASSERT_TRUE(fixture::PumpUntil([&] { return ::WindowFromPoint(pt) == target; }, 3000))
            << "row " << row << ": " << fixture::WindowDescription(target) << " was not at its point within 3 s; "
            << fixture::WindowAtText(pt);
        PumpUntilIdle();
        ASSERT_EQ(f.RecordWindowUnderPointer(), target) << "row " << row << "; " << fixture::PointerText();
        // The same window may be captured again.
        LastCapturedWindow = nullptr;
        images.insert(list.ImageIndex(0));
        RECT client{};
        ::GetClientRect(list.Handle(), &client);
        clientWidths.insert(client.right);
        const bool scrollBarAppeared = scrollBarRow < 0 && HasVerticalScrollBar(list);
        if (scrollBarAppeared) scrollBarRow = row;

        twin.AddRowOf(list);
        ASSERT_EQ(Show(Widths(list.Handle())), Show(Widths(twin.get())))
            << "row " << row << ", vertical scroll bar from row " << scrollBarRow;
        if (LastColumnFillsTheList(list)) {
            ++filledRows;
            filledAtScrollBarRow = filledAtScrollBarRow || scrollBarAppeared;
        }
    }
    std::printf("vertical scroll bar from row %d; last column filling the list in %d rows; client widths seen %zu\n",
                scrollBarRow, filledRows, clientWidths.size());
    // The run went through the row at which the scroll bar appeared, with room for the last
    // column then, and had rows of both images.
    EXPECT_GT(scrollBarRow, 0);
    EXPECT_TRUE(filledAtScrollBarRow);
    EXPECT_GT(filledRows, 0);
    EXPECT_EQ(images, (std::set<int>{0, 1}));
    EXPECT_GT(clientWidths.size(), 1u);
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<Between, Texts>>& info) {
    const Texts texts = std::get<Texts>(info.param);
    return std::string(std::get<Between>(info.param).name) + (texts == Texts::Random ? "" : "_EmptyFirst");
}

INSTANTIATE_TEST_SUITE_P(Between, ColumnFitTest,
                         ::testing::Combine(::testing::ValuesIn(kBetween),
                                            ::testing::Values(Texts::Random, Texts::EmptyFirst)),
                         CaseName);

}  // namespace
