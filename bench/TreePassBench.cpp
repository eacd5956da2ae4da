// Times one tree pass of the main window against the bare enumeration that the pass must do,
// over a desktop of several thousand windows of our own, and prints the figures.
#include "Main.h"
#include "support/Stopwatch.h"
#include "winsys/WinSys.h"
#include <psapi.h>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr const char* kClass = "CorvaneBench";

HWND Make(HWND parent, const char* text) {
    return ::CreateWindowExA(0, kClass, text, parent ? WS_CHILD | WS_VISIBLE : 0, 0, 0, 50, 20, parent, nullptr,
                             ::GetModuleHandleA(nullptr), nullptr);
}

// 300 top-level windows with 10 descendants each: 7 direct children and a chain of 3 below the
// first, which puts the deepest window 4 levels down.
std::vector<winsys::unique_hwnd> BuildDesktop() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = kClass;
    ::RegisterClassA(&wc);
    std::vector<winsys::unique_hwnd> tops;
    for (int t = 0; t < 300; ++t) {
        HWND top = Make(nullptr, "bench top");
        tops.emplace_back(top);
        HWND first = Make(top, "child 0");
        for (int c = 1; c < 7; ++c) Make(top, "child");
        HWND deeper = first;
        for (int level = 2; level <= 4; ++level) deeper = Make(deeper, "nested");
    }
    return tops;
}

// The enumeration that the pass does, with its tree and its bar each switched on or off: with both
// off it is the bare enumeration, the same visits, reads and parent tests.
struct Parts {
    bool tree, bar;
    long visits;
};
Parts parts{};

struct VisitContext {
    HWND parent;
    HTREEITEM node;
};

BOOL CALLBACK PartChildProc(HWND wnd, LPARAM context);

void Visit(HWND wnd, HTREEITEM parentNode) {
    const std::string label = NodeLabel(wnd, winsys::GetClassNameA(wnd), winsys::GetWindowTextA(wnd));
    HTREEITEM node = parts.tree ? MainForm->TreeView1.AddChild(parentNode, label) : nullptr;
    VisitContext children{wnd, node};
    winsys::EnumChildWindows(wnd, PartChildProc, reinterpret_cast<LPARAM>(&children));
}

BOOL CALLBACK PartChildProc(HWND wnd, LPARAM context) {
    const auto& c = *reinterpret_cast<const VisitContext*>(context);
    ++parts.visits;
    if (parts.bar) MainForm->StepBusyBar();
    if (winsys::GetParent(wnd) == c.parent) Visit(wnd, c.node);
    return TRUE;
}

BOOL CALLBACK PartTopLevelProc(HWND wnd, LPARAM) {
    ++parts.visits;
    if (parts.bar) MainForm->StepBusyBar();
    if (!winsys::GetParent(wnd)) Visit(wnd, nullptr);
    return TRUE;
}

}  // namespace

int main() {
    Application->Initialize();
    Application->Title = L"Corvane";
    const std::vector<winsys::unique_hwnd> desktop = BuildDesktop();
    MainForm = new TMainForm();
    Application->MainForm = MainForm;
    MainForm->ShowWithCommand(SW_SHOWNORMAL);
    MainForm->tmrDefault.SetEnabled(false);
    Application->ProcessMessages();
    TMainForm& form = *MainForm;

    auto clear = [&form] {
        form.TreeView1.Clear();
        Application->ProcessMessages();
    };
    auto enumerate = [](bool tree, bool bar) {
        parts = {tree, bar, 0};
        return stopwatch::SecondsFor([] { winsys::EnumWindows(PartTopLevelProc, 0); });
    };
    const double bare = enumerate(false, false);
    const long visits = parts.visits;
    const double pass = stopwatch::SecondsFor([&] { form.tmrDefaultTimer(nullptr); });
    const int nodes = form.TreeView1.Count();
    clear();
    const double treeOnly = enumerate(true, false);
    clear();
    const double barOnly = enumerate(false, true);
    const double steps = stopwatch::SecondsFor([&] { for (long i = 0; i < visits; ++i) form.StepBusyBar(); });
    const double updates =
        stopwatch::SecondsFor([&] { for (long i = 0; i < visits; ++i) ::UpdateWindow(form.Handle()); });
    const double fills = stopwatch::SecondsFor([&] {
        for (long i = 0; i < visits; ++i) form.PaintBox1.FillRect({0, 0, 30, form.PaintBox1.Height()}, clGray);
    });

    auto row = [visits](const char* what, double seconds) {
        std::printf("%-44s %8.1f ms %8.2f us/visit\n", what, seconds * 1e3, seconds * 1e6 / visits);
    };
    std::printf("windows made %zu, visits per pass %ld, nodes %d\n", desktop.size() * 11, visits, nodes);
    row("bare enumeration", bare);
    row("tree pass (tmrDefaultTimer)", pass);
    std::printf("ratio pass / bare %.1f\n", pass / bare);
    row("  enumeration + tree, no bar", treeOnly);
    row("  enumeration + bar, no tree", barOnly);
    row("  StepBusyBar alone, once per visit", steps);
    row("  UpdateWindow, nothing to repaint", updates);
    row("  PaintBox1.FillRect (GetDC/ReleaseDC)", fills);

    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &memory, sizeof memory);
    std::printf("peak working set %.1f MB\n", memory.PeakWorkingSetSize / 1048576.0);

    delete MainForm;
    return 0;
}
