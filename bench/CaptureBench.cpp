// The cost of one capture step without the frame flash as the capture list grows, next to the
// cost of inserting a row into a bare report-view list of the same size.
#include "Main.h"
#include "support/Stopwatch.h"
#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

void Pump() {
    Application->ProcessMessages();
    Application->DoIdle();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void SetTexts(HWND list, int row, const char* const (&texts)[5]) {
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.pszText = const_cast<char*>(texts[0]);
    row = static_cast<int>(::SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    for (int column = 1; column < 5; ++column) {
        item.iSubItem = column;
        item.pszText = const_cast<char*>(texts[column]);
        ::SendMessageA(list, LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
    }
}

constexpr const char* kRow[5] = {"", "SysTreeView32", "00010086", "", "TPanel"};

// Fills a bare list with rows rows of the kind a capture gives.
void Fill(HWND list, int rows) {
    ::SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    ListView_DeleteAllItems(list);
    for (int i = 0; i < rows; ++i) SetTexts(list, i, kRow);
    ::SendMessageW(list, WM_SETREDRAW, TRUE, 0);
}

// Grows the capture list to rows rows of that kind, through the list's own calls.
void Grow(TListView& list, int rows) {
    ::SendMessageW(list.Handle(), WM_SETREDRAW, FALSE, 0);
    for (int row = list.Count(); row < rows; ++row) {
        list.InsertRow(row, kRow[0]);
        for (int column = 1; column < 5; ++column) list.SetSubItem(row, column, kRow[column]);
    }
    ::SendMessageW(list.Handle(), WM_SETREDRAW, TRUE, 0);
}

constexpr int kSteps = 10;

// Microseconds per capture step, starting from a list of rows - 1 rows (or the rows that the
// steps before left, when more).
double CaptureStep(TMainForm& form, int rows) {
    Grow(form.lsvClass, rows - 1);
    Pump();
    std::vector<double> times;
    for (int i = 0; i < kSteps; ++i) {
        HWND wnd = nullptr;
        times.push_back(stopwatch::SecondsFor([&] { wnd = form.RecordWindowUnderPointer(); }) * 1e6);
        if (!wnd) std::fprintf(stderr, "no window under the pointer\n");
        // A repeated pointer position: one row a step, never skipped.
        LastCapturedWindow = nullptr;
    }
    Pump();
    return Median(times);
}

// Microseconds for what the step costs once the list scrolls, however many rows it holds: the
// repaint of the main window, and the list's vertical scroll bar set to its own range again,
// which the list does for every new row (SetScrollInfo redraws a shown bar at once).
std::pair<double, double> Constants(TMainForm& form) {
    HWND list = form.lsvClass.Handle();
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS};
    ::GetScrollInfo(list, SB_VERT, &info);
    std::vector<double> repaints, bars;
    for (int i = 0; i < kSteps; ++i) {
        repaints.push_back(stopwatch::SecondsFor([&] { form.Repaint(); }) * 1e6);
        bars.push_back(stopwatch::SecondsFor([&] { ::SetScrollInfo(list, SB_VERT, &info, TRUE); }) * 1e6);
    }
    Pump();
    return {Median(repaints), Median(bars)};
}

// Microseconds per inserted row of five texts at the top of a bare list of rows - 1 rows.
double BareInsert(HWND list, int rows) {
    Fill(list, rows - 1);
    Pump();
    std::vector<double> times;
    times.reserve(kSteps);
    for (int i = 0; i < kSteps; ++i) {
        times.push_back(stopwatch::SecondsFor([&] { SetTexts(list, 0, kRow); }) * 1e6);
    }
    Pump();
    return Median(times);
}

}  // namespace

int main() {
    Application->Initialize();
    MainForm = new TMainForm();
    Application->MainForm = MainForm;
    MainForm->ShowWithCommand(SW_SHOWNORMAL);
    while (MainForm->tmrDefault.Enabled()) Application->HandleMessage();
    Pump();

    // The capture step records the tree under the pointer.
    POINT pt{100, 60};
    ::ClientToScreen(MainForm->TreeView1.Handle(), &pt);
    ::SetCursorPos(pt.x, pt.y);
    Pump();

    const RECT r = MainForm->lsvClass.BoundsRect();
    winsys::unique_hwnd list(::CreateWindowExW(
        WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"", WS_POPUP | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, 0,
        0, r.right - r.left, r.bottom - r.top, nullptr, nullptr, nullptr, nullptr));
    const HWND bare = list.get();
    ListView_SetExtendedListViewStyle(bare, LVS_EX_FULLROWSELECT);
    for (int column = 0; column < 5; ++column) {
        LVCOLUMNW c{};
        c.mask = LVCF_WIDTH;
        c.cx = 50;
        ListView_InsertColumn(bare, column, &c);
    }

    std::printf("capture step without the flash, median of %d steps, in microseconds\n", kSteps);
    std::printf("%8s %14s %14s %14s %14s\n", "rows", "capture step", "bare insert", "repaint", "scroll bar");
    for (int rows : {1, 1000, 10000, 100000}) {
        const double step = CaptureStep(*MainForm, rows);
        const double insert = BareInsert(bare, rows);
        const auto [repaint, bar] = Constants(*MainForm);
        std::printf("%8d %14.0f %14.0f %14.0f %14.0f\n", rows, step, insert, repaint, bar);
    }
    list.reset();
    delete MainForm;
    return 0;
}
