// Times one tree pass of the main window against the bare enumeration that the pass must do,
// over a desktop of several thousand windows of our own, then over a desktop of top-level
// windows of another process (this program started again with --top-level N), step by step
// of the top-level visit, and prints the figures.
#include "BenchDesktop.h"
#include "Figures.h"
#include "Main.h"
#include "support/Stopwatch.h"
#include "winsys/WinSys.h"
#include <psapi.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using bench::kClass;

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

// The other process: count top-level windows of our class, one in ten shown, kept until the
// process is told to quit.
int OtherProcess(int count) {
    bench::RegisterBenchClass();
    std::vector<winsys::unique_hwnd> tops;
    tops.reserve(count);
    for (int i = 0; i < count; ++i)
        tops.emplace_back(::CreateWindowExA(WS_EX_TOOLWINDOW, kClass, ("other top " + std::to_string(i)).c_str(),
                                            WS_POPUP | (i % 10 ? 0 : WS_VISIBLE), 0, 0, 50, 20, nullptr, nullptr,
                                            ::GetModuleHandleA(nullptr), nullptr));
    MSG msg;
    while (::GetMessageA(&msg, nullptr, 0, 0) > 0) ::DispatchMessageA(&msg);
    return 0;
}

// The other process's top-level windows of our class, counted.
struct Census {
    DWORD process;
    int count;
};

BOOL CALLBACK CountWindowsOf(HWND wnd, LPARAM context) {
    auto& census = *reinterpret_cast<Census*>(context);
    DWORD process = 0;
    ::GetWindowThreadProcessId(wnd, &process);
    if (process == census.process && winsys::GetClassNameA(wnd) == kClass) ++census.count;
    return TRUE;
}

void ClearTree(TMainForm& form) {
    form.TreeView1.Clear();
    Application->ProcessMessages();
}

void PrintPerVisit(const char* what, double seconds, long visits) {
    std::printf("%-44s %8.1f ms %8.2f us/visit\n", what, seconds * 1e3, seconds * 1e6 / visits);
}

// The seconds that each step of the top-level visit took, summed over a pass.
struct StepTimes {
    double bar, parent, text, className, node, children;
    long visits;
};
StepTimes stepTimes{};

// The top-level visit of the pass, with a stopwatch between its steps; with parts.tree and
// parts.bar off, the bare program's same calls.
BOOL CALLBACK TimedTopLevelProc(HWND wnd, LPARAM) {
    ++stepTimes.visits;
    double t = stopwatch::Now();
    auto lap = [&t](double& sum) {
        const double now = stopwatch::Now();
        sum += now - t;
        t = now;
    };
    if (parts.bar) MainForm->StepBusyBar();
    lap(stepTimes.bar);
    const bool owned = winsys::GetParent(wnd) != nullptr;
    lap(stepTimes.parent);
    if (owned) return TRUE;
    const std::string text = winsys::GetWindowTextA(wnd);
    lap(stepTimes.text);
    const std::string className = winsys::GetClassNameA(wnd);
    lap(stepTimes.className);
    HTREEITEM node = parts.tree ? MainForm->TreeView1.AddChild(nullptr, NodeLabel(wnd, className, text)) : nullptr;
    lap(stepTimes.node);
    VisitContext children{wnd, node};
    winsys::EnumChildWindows(wnd, PartChildProc, reinterpret_cast<LPARAM>(&children));
    lap(stepTimes.children);
    return TRUE;
}

// Top-level windows of another process: the pass against the bare calls, step by step.
void OtherProcessDesktop(TMainForm& form, int count) {
    char self[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string command = "\"" + std::string(self) + "\" --top-level " + std::to_string(count);
    STARTUPINFOA startup{sizeof startup};
    PROCESS_INFORMATION info{};
    if (!::CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
        std::printf("the other process did not start\n");
        return;
    }
    const winsys::unique_handle process(info.hProcess), thread(info.hThread);
    for (Census census{info.dwProcessId, 0}; census.count < count;) {
        if (::WaitForSingleObject(process.get(), 50) != WAIT_TIMEOUT) {
            std::printf("the other process ended before it made its windows\n");
            return;
        }
        census.count = 0;
        ::EnumWindows(CountWindowsOf, reinterpret_cast<LPARAM>(&census));
    }
    ClearTree(form);

    auto timed = [](bool tree, bool bar) {
        parts = {tree, bar, 0};
        stepTimes = {};
        winsys::EnumWindows(TimedTopLevelProc, 0);
        return stepTimes;
    };
    const StepTimes bare = timed(false, false);
    const StepTimes treeOnly = timed(true, false);
    ClearTree(form);
    const StepTimes barOnly = timed(false, true);
    const StepTimes both = timed(true, true);
    ClearTree(form);
    const double pass = stopwatch::SecondsFor([&] { form.tmrDefaultTimer(nullptr); });
    const long visits = bare.visits;
    // A root node lengthens the tree, and the tree sets its scroll bar's range; SetScrollInfo
    // redraws a shown bar at once. Child nodes are added collapsed and leave the range alone.
    SCROLLINFO range{sizeof range, SIF_RANGE | SIF_PAGE | SIF_POS};
    ::GetScrollInfo(form.TreeView1.Handle(), SB_VERT, &range);
    const double scrollBar = stopwatch::SecondsFor([&] {
        for (long i = 0; i < visits; ++i) ::SetScrollInfo(form.TreeView1.Handle(), SB_VERT, &range, TRUE);
    });

    std::printf("%d top-level windows of another process (one in ten shown), %ld top-level visits\n", count, visits);
    std::printf("%-34s %10s %10s %10s %10s  us/visit\n", "step of the top-level visit", "bare", "+ tree", "+ bar",
                "+ both");
    using Step = double StepTimes::*;
    auto row = [&](const char* what, Step step) {
        std::printf("%-34s %10.1f %10.1f %10.1f %10.1f\n", what, bare.*step * 1e6 / visits,
                    treeOnly.*step * 1e6 / visits, barOnly.*step * 1e6 / visits, both.*step * 1e6 / visits);
    };
    row("StepBusyBar", &StepTimes::bar);
    row("GetParent", &StepTimes::parent);
    row("GetWindowTextA", &StepTimes::text);
    row("GetClassNameA", &StepTimes::className);
    row("root node added", &StepTimes::node);
    row("EnumChildWindows", &StepTimes::children);
    PrintPerVisit("tree pass (tmrDefaultTimer)", pass, visits);
    PrintPerVisit("  the tree's scroll bar set and redrawn", scrollBar, visits);

    ::PostThreadMessageA(info.dwThreadId, WM_QUIT, 0, 0);
    ::WaitForSingleObject(process.get(), 10000);
}

// The median of a few figures, and their spread.
struct Spread {
    double median, low, high;
};

Spread SpreadOf(const std::vector<double>& figures) {
    const auto [low, high] = std::minmax_element(figures.begin(), figures.end());
    return {bench::Median(figures), *low, *high};
}

void PrintSpread(const char* what, const Spread& s, long visits) {
    std::printf("%-44s %8.1f ms %8.2f us/visit  (%.1f - %.1f ms)\n", what, s.median * 1e3, s.median * 1e6 / visits,
                s.low * 1e3, s.high * 1e3);
}

}  // namespace

// bench_tree_pass [--rounds N] [--own-only]: N rounds (5 by default) of the bare enumeration and
// the pass over our own desktop, alternating, so that a busy stretch of a shared machine falls on
// both; --own-only leaves out the other process's desktop.
int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    if (argc == 3 && std::strcmp(argv[1], "--top-level") == 0) return OtherProcess(std::atoi(argv[2]));
    int rounds = 5;
    bool ownOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
        if (std::strcmp(argv[i], "--own-only") == 0) ownOnly = true;
    }
    Application->Initialize();
    Application->Title = L"Corvane";
    MainForm = new TMainForm();
    Application->MainForm = MainForm;
    MainForm->ShowWithCommand(SW_SHOWNORMAL);
    MainForm->tmrDefault.SetEnabled(false);
    Application->ProcessMessages();
    TMainForm& form = *MainForm;
    // Before our own windows, so that the top-level windows are the other process's.
    if (!ownOnly) OtherProcessDesktop(form, 200);
    ClearTree(form);
    const std::vector<winsys::unique_hwnd> desktop = bench::BuildNestedDesktop();

    auto enumerate = [](bool tree, bool bar) {
        parts = {tree, bar, 0};
        return stopwatch::SecondsFor([] { winsys::EnumWindows(PartTopLevelProc, 0); });
    };
    std::printf("\n");
    std::vector<double> bares, passes, ratios;
    long visits = 0;
    int nodes = 0;
    for (int round = 0; round < rounds; ++round) {
        bares.push_back(enumerate(false, false));
        visits = parts.visits;
        passes.push_back(stopwatch::SecondsFor([&] { form.tmrDefaultTimer(nullptr); }));
        ratios.push_back(passes.back() / bares.back());
        nodes = form.TreeView1.Count();
        ClearTree(form);
        std::printf("round %d: bare %.1f ms, pass %.1f ms\n", round + 1, bares.back() * 1e3, passes.back() * 1e3);
    }
    const Spread bare = SpreadOf(bares), pass = SpreadOf(passes), ratio = SpreadOf(ratios);
    const double treeOnly = enumerate(true, false);
    ClearTree(form);
    const double barOnly = enumerate(false, true);
    const double steps = stopwatch::SecondsFor([&] {
        for (long i = 0; i < visits; ++i) form.StepBusyBar();
    });
    const double updates = stopwatch::SecondsFor([&] {
        for (long i = 0; i < visits; ++i) ::UpdateWindow(form.Handle());
    });
    const double fills = stopwatch::SecondsFor([&] {
        for (long i = 0; i < visits; ++i) form.PaintBox1.FillRect({0, 0, 30, form.PaintBox1.Height()}, clGray);
    });

    auto row = [visits](const char* what, double seconds) { PrintPerVisit(what, seconds, visits); };
    std::printf("windows made %zu, visits per pass %ld, nodes %d; medians of %d rounds (lowest - highest)\n",
                desktop.size() * 11, visits, nodes, rounds);
    PrintSpread("bare enumeration", bare, visits);
    PrintSpread("tree pass (tmrDefaultTimer)", pass, visits);
    std::printf("ratio pass / bare %.1f (%.1f - %.1f)\n", ratio.median, ratio.low, ratio.high);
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
