// bench_startup: starts Corvane.exe on a desktop of 1,000 and then 10,000 extra windows and
// prints the time until its tree is filled and its peak working set.
// bench_startup --refresh A.exe B.exe [pairs]: the Refresh pass of two builds of the exe over the
// tree pass's desktop of 3,300 extra windows, alternating, beside the floor: a minimal program
// (this one, with --floor) making the same calls over the same desktop.
#include "BenchDesktop.h"
#include "Figures.h"
#include "support/Stopwatch.h"
#include "winsys/Handles.h"
#include <commctrl.h>
#include <psapi.h>
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// Hidden top-level windows with 9 children each.
std::vector<winsys::unique_hwnd> MakeDesktop(int count) {
    std::vector<winsys::unique_hwnd> tops;
    for (int made = 0; made < count; ++made) {
        HWND parent = made % 10 ? tops.back().get() : nullptr;
        HWND wnd = ::CreateWindowExA(0, bench::kClass, "bench window", parent ? WS_CHILD : WS_POPUP, 0, 0, 50, 50,
                                     parent, nullptr, ::GetModuleHandleA(nullptr), nullptr);
        if (!parent) tops.emplace_back(wnd);
    }
    return tops;
}

struct Found {
    DWORD process;
    HWND tree;
};

BOOL CALLBACK FindTreeControl(HWND wnd, LPARAM context) {
    char name[64] = {};
    ::GetClassNameA(wnd, name, sizeof name);
    if (std::string(name) != WC_TREEVIEWA) return TRUE;
    reinterpret_cast<Found*>(context)->tree = wnd;
    return FALSE;
}

// The tree control of a top-level window of Corvane's process.
BOOL CALLBACK FindTree(HWND wnd, LPARAM context) {
    auto& found = *reinterpret_cast<Found*>(context);
    DWORD process = 0;
    ::GetWindowThreadProcessId(wnd, &process);
    if (process == found.process) ::EnumChildWindows(wnd, FindTreeControl, context);
    return found.tree ? FALSE : TRUE;
}

// Corvane started from exe, with its tree control once that exists; no tree when it did not start.
struct Started {
    winsys::unique_handle process, thread;
    HWND tree = nullptr;
};

Started StartCorvane(const std::string& exe) {
    Started started;
    STARTUPINFOA startup{sizeof startup};
    PROCESS_INFORMATION info{};
    std::string command = "\"" + exe + "\"";
    if (!::CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
        std::printf("%s did not start\n", exe.c_str());
        return started;
    }
    started.process.reset(info.hProcess);
    started.thread.reset(info.hThread);
    ::WaitForInputIdle(info.hProcess, 10000);
    Found found{info.dwProcessId, nullptr};
    while (!found.tree) {
        ::EnumWindows(FindTree, reinterpret_cast<LPARAM>(&found));
        ::Sleep(5);
    }
    started.tree = found.tree;
    return started;
}

void Close(const Started& started) {
    ::PostMessageA(::GetAncestor(started.tree, GA_ROOT), WM_CLOSE, 0, 0);
    if (::WaitForSingleObject(started.process.get(), 10000) != WAIT_OBJECT_0)
        ::TerminateProcess(started.process.get(), 1);
}

DWORD_PTR TreeCount(HWND tree) {
    DWORD_PTR nodes = 0;
    ::SendMessageTimeoutA(tree, TVM_GETCOUNT, 0, 0, SMTO_NORMAL, 60000, &nodes);
    return nodes;
}

// The tree's count once it has held more than `above` nodes and stopped growing for half a
// second, and when it last changed.
struct Settled {
    DWORD_PTR nodes;
    double changed;
};

Settled SettledCount(HWND tree, DWORD_PTR above = 0) {
    Settled settled{TreeCount(tree), stopwatch::Now()};
    for (;;) {
        ::Sleep(5);
        const DWORD_PTR nodes = TreeCount(tree);
        const double now = stopwatch::Now();
        if (nodes != settled.nodes)
            settled = {nodes, now};
        else if (nodes > above && now - settled.changed > 0.5)
            return settled;
    }
}

void Run(const std::string& corvane, int count) {
    const std::vector<winsys::unique_hwnd> tops = MakeDesktop(count);
    const double start = stopwatch::Now();
    const Started started = StartCorvane(corvane);
    if (!started.tree) return;
    // The count stops growing for half a second once the pass is over.
    const Settled filled = SettledCount(started.tree, static_cast<DWORD_PTR>(count));
    PROCESS_MEMORY_COUNTERS memory{sizeof memory};
    ::GetProcessMemoryInfo(started.process.get(), &memory, sizeof memory);
    std::printf("%6d extra windows: tree filled with %lu nodes %.2f s after CreateProcess; peak working set %.1f MiB\n",
                count, static_cast<unsigned long>(filled.nodes), filled.changed - start,
                memory.PeakWorkingSetSize / (1024.0 * 1024.0));
    std::fflush(stdout);

    Close(started);
}

// The floor: the enumeration of the pass with its reads, and nothing else. For the top-level
// windows the parent is null, which owned pop-ups do not report.
BOOL CALLBACK FloorVisit(HWND wnd, LPARAM parent) {
    if (::GetParent(wnd) != reinterpret_cast<HWND>(parent)) return TRUE;
    char text[256], name[256];
    ::GetWindowTextA(wnd, text, sizeof text);
    ::GetClassNameA(wnd, name, sizeof name);
    ::EnumChildWindows(wnd, FloorVisit, reinterpret_cast<LPARAM>(wnd));
    return TRUE;
}

// The floor's milliseconds, as the exit code of this program started with --floor.
double FloorSeconds(const std::string& self) {
    STARTUPINFOA startup{sizeof startup};
    PROCESS_INFORMATION info{};
    std::string command = "\"" + self + "\" --floor";
    if (!::CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        return 0;
    const winsys::unique_handle process(info.hProcess), thread(info.hThread);
    ::WaitForSingleObject(process.get(), 60000);
    DWORD ms = 0;
    ::GetExitCodeProcess(process.get(), &ms);
    return ms / 1e3;
}

// The menu's Refresh command: the fourth menu item made, with the ids counted from 100.
constexpr WPARAM kRefreshCommand = 103;

// One Refresh pass timed from outside: from the last answer of the emptied tree to the first of
// the full one. The pass does not answer another thread's messages, so that answer comes when
// the pass is over. Zero when the tree was not emptied.
double RefreshPass(HWND tree, DWORD_PTR full) {
    ::PostMessageA(::GetAncestor(tree, GA_ROOT), WM_COMMAND, kRefreshCommand, 0);
    const double posted = stopwatch::Now();
    std::optional<double> emptied;
    for (;;) {
        const DWORD_PTR nodes = TreeCount(tree);
        const double now = stopwatch::Now();
        if (nodes == 0) emptied = now;
        if (emptied && nodes >= full) return now - *emptied;
        if (!emptied && now - posted > 5) return 0;
        ::Sleep(1);
    }
}

struct Instance {
    std::vector<double> passes, floors;
};

// Starts the exe, waits for its first, cold pass, then times three Refresh passes, each beside
// the floor.
Instance RunInstance(const std::string& exe, const std::string& self) {
    Instance result;
    const Started started = StartCorvane(exe);
    if (!started.tree) return result;
    const DWORD_PTR full = SettledCount(started.tree).nodes;
    for (int pass = 0; pass < 3; ++pass) {
        const double seconds = RefreshPass(started.tree, full);
        if (seconds == 0) {
            std::printf("the Refresh command did not empty the tree\n");
            break;
        }
        result.passes.push_back(seconds);
        result.floors.push_back(FloorSeconds(self));
    }
    Close(started);
    return result;
}

void Refresh(const std::string (&exes)[2], int pairs, const std::string& self) {
    const std::vector<winsys::unique_hwnd> desktop = bench::BuildNestedDesktop();
    std::vector<double> passes[2], bests[2];
    for (int pair = 0; pair < pairs; ++pair)
        for (int e = 0; e < 2; ++e) {
            const Instance run = RunInstance(exes[e], self);
            if (run.passes.empty()) return;
            std::printf("%s:", e ? "B" : "A");
            for (size_t i = 0; i < run.passes.size(); ++i)
                std::printf(" %.0f (floor %.0f)", run.passes[i] * 1e3, run.floors[i] * 1e3);
            const double best = *std::min_element(run.passes.begin(), run.passes.end());
            const double floor = *std::min_element(run.floors.begin(), run.floors.end());
            std::printf(" ms; best %.0f ms, ratio %.2f\n", best * 1e3, best / floor);
            passes[e].insert(passes[e].end(), run.passes.begin(), run.passes.end());
            bests[e].push_back(best);
        }
    for (int e = 0; e < 2; ++e) {
        const auto [low, high] = std::minmax_element(passes[e].begin(), passes[e].end());
        std::printf("%s %s: median pass %.0f ms of %zu (%.0f - %.0f ms, interquartile %.0f ms), median best %.0f ms\n",
                    e ? "B" : "A", exes[e].c_str(), bench::Median(passes[e]) * 1e3, passes[e].size(), *low * 1e3,
                    *high * 1e3, bench::Interquartile(passes[e]) * 1e3, bench::Median(bests[e]) * 1e3);
    }
    std::printf("B / A, median pass: %.3f\n", bench::Median(passes[1]) / bench::Median(passes[0]));
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    if (argc == 2 && std::strcmp(argv[1], "--floor") == 0) {
        const double start = stopwatch::Now();
        ::EnumWindows(FloorVisit, 0);
        return static_cast<int>((stopwatch::Now() - start) * 1e3);
    }
    bench::RegisterBenchClass();
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    folder.resize(folder.find_last_of('\\') + 1);
    if (argc >= 4 && std::strcmp(argv[1], "--refresh") == 0) {
        const std::string exes[2] = {argv[2], argv[3]};
        Refresh(exes, argc > 4 ? std::max(1, std::atoi(argv[4])) : 5, path);
        return 0;
    }
    for (int count : {1000, 10000}) Run(folder + "..\\Corvane.exe", count);
    return 0;
}
