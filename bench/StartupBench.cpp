// bench_startup: starts Corvane.exe on a desktop of 1,000 and then 10,000 extra windows and
// prints the time until its tree is filled and its peak working set.
#include "support/Stopwatch.h"
#include "winsys/Handles.h"
#include <commctrl.h>
#include <psapi.h>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Hidden top-level windows with 9 children each.
std::vector<winsys::unique_hwnd> MakeDesktop(int count) {
    std::vector<winsys::unique_hwnd> tops;
    for (int made = 0; made < count; ++made) {
        HWND parent = made % 10 ? tops.back().get() : nullptr;
        HWND wnd = ::CreateWindowExA(0, "CorvaneBench", "bench window", parent ? WS_CHILD : WS_POPUP, 0, 0, 50, 50,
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

void Run(const std::string& corvane, int count) {
    const std::vector<winsys::unique_hwnd> tops = MakeDesktop(count);
    STARTUPINFOA startup{sizeof startup};
    PROCESS_INFORMATION info{};
    std::string command = "\"" + corvane + "\"";
    const double start = stopwatch::Now();
    ::CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info);
    const winsys::unique_handle process(info.hProcess), thread(info.hThread);
    ::WaitForInputIdle(process.get(), 10000);

    Found found{info.dwProcessId, nullptr};
    while (!found.tree) {
        ::EnumWindows(FindTree, reinterpret_cast<LPARAM>(&found));
        ::Sleep(5);
    }
    // The count stops growing for half a second once the pass is over.
    DWORD_PTR nodes = 0, last = 0;
    double filled = stopwatch::Now();
    for (;;) {
        ::SendMessageTimeoutA(found.tree, TVM_GETCOUNT, 0, 0, SMTO_NORMAL, 60000, &nodes);
        double sample = stopwatch::Now();
        if (nodes != last) {
            last = nodes;
            filled = sample;
        } else if (static_cast<int>(nodes) > count && sample - filled > 0.5) {
            break;
        }
        ::Sleep(5);
    }
    PROCESS_MEMORY_COUNTERS memory{sizeof memory};
    ::GetProcessMemoryInfo(process.get(), &memory, sizeof memory);
    std::printf("%6d extra windows: tree filled with %lu nodes %.2f s after CreateProcess; peak working set %.1f MiB\n",
                count, static_cast<unsigned long>(nodes), filled - start,
                memory.PeakWorkingSetSize / (1024.0 * 1024.0));
    std::fflush(stdout);

    ::PostMessageA(::GetAncestor(found.tree, GA_ROOT), WM_CLOSE, 0, 0);
    if (::WaitForSingleObject(process.get(), 10000) != WAIT_OBJECT_0) ::TerminateProcess(process.get(), 1);
}

}  // namespace

int main() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "CorvaneBench";
    ::RegisterClassA(&wc);
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    folder.resize(folder.find_last_of('\\') + 1);
    for (int count : {1000, 10000}) Run(folder + "..\\Corvane.exe", count);
    return 0;
}
