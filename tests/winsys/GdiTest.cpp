// The handle owners: what they select back, when they free, that a record goes whole to its
// release, and that COM is uninitialized only where it was initialized.
#include "support/FailedReleases.h"
#include "support/Platform.h"
#include "support/Shell.h"
#include "winsys/WinSys.h"
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<int> closed;
void RecordClose(int h) { closed.push_back(h); }
using Owner = winsys::unique_any<int, RecordClose>;

TEST(GdiOwnerTest, MovedOwnersFreeEachHandleExactlyOnce) {
    closed.clear();
    {
        Owner a(1);
        Owner b(std::move(a));
        EXPECT_FALSE(a);  // NOLINT(bugprone-use-after-move): the moved-from owner is checked empty
        EXPECT_EQ(b.get(), 1);
        Owner c(2);
        c = std::move(b);  // frees 2, takes 1
        EXPECT_FALSE(b);  // NOLINT(bugprone-use-after-move): the moved-from owner is checked empty
        EXPECT_EQ(c.get(), 1);
        auto& self = c;
        c = std::move(self);
        EXPECT_EQ(c.get(), 1);
        c.reset(3);  // frees 1
        Owner d(4);
        EXPECT_EQ(d.release(), 4);  // given up, never freed
    }  // frees 3
    EXPECT_EQ(closed, (std::vector<int>{2, 1, 3}));
}

// A handle with what its release needs besides, as the window of a GetDC or the process of a
// VirtualAllocEx: after moves, each handle is released once and with its own context.
struct Paired {
    int context;
    int handle;
    explicit operator int() const { return handle; }
};
std::vector<std::pair<int, int>> released;
void RecordRelease(const Paired& p) { released.emplace_back(p.context, p.handle); }
using PairOwner = winsys::unique_any<int, RecordRelease, Paired>;

TEST(HandleOwnerTest, ARecordIsReleasedWholeWithItsOwnContext) {
    released.clear();
    {
        PairOwner a({10, 1});
        PairOwner b(std::move(a));
        EXPECT_FALSE(a);  // NOLINT(bugprone-use-after-move): the moved-from owner is checked empty
        EXPECT_EQ(b.get(), 1);
        PairOwner c({20, 2});
        c = std::move(b);  // releases {20, 2}, takes {10, 1}
        EXPECT_FALSE(b);  // NOLINT(bugprone-use-after-move): the moved-from owner is checked empty
        EXPECT_EQ(c.get(), 1);
        PairOwner d({30, 3});
        const Paired given = d.release();  // given up, never released
        EXPECT_EQ(given.context, 30);
        EXPECT_EQ(given.handle, 3);
        PairOwner e({40, 4});
        *e.put() = {50, 5};  // put() releases {40, 4} before the new record is written
        EXPECT_EQ(e.get(), 5);
    }  // releases e's {50, 5}, then c's {10, 1}
    EXPECT_EQ(released, (std::vector<std::pair<int, int>>{{20, 2}, {40, 4}, {50, 5}, {10, 1}}));
}

TEST(HandleOwnerTest, WindowAndKernelOwnersReleaseOnResetNotOnMove) {
    winsys::unique_hwnd wnd(::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                              ::GetModuleHandleW(nullptr), nullptr));
    const HWND window = wnd.get();
    ASSERT_TRUE(::IsWindow(window));
    winsys::unique_hwnd movedWindow(std::move(wnd));
    EXPECT_TRUE(::IsWindow(window));
    movedWindow.reset();
    EXPECT_FALSE(::IsWindow(window));

    winsys::unique_handle event(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    const HANDLE handle = event.get();
    DWORD flags = 0;
    ASSERT_TRUE(::GetHandleInformation(handle, &flags));
    winsys::unique_handle movedEvent(std::move(event));
    EXPECT_TRUE(::GetHandleInformation(handle, &flags));
    movedEvent.reset();
    EXPECT_FALSE(::GetHandleInformation(handle, &flags));
}

// The block is freed in the process it was reserved in, through the process handle given with it.
TEST(HandleOwnerTest, RemoteBlockIsFreedInItsProcess) {
    winsys::unique_handle self(
        ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_QUERY_INFORMATION, FALSE, ::GetCurrentProcessId()));
    ASSERT_TRUE(self);
    auto state = [&self](void* address) {
        MEMORY_BASIC_INFORMATION info{};
        ::VirtualQueryEx(self.get(), address, &info, sizeof info);
        return info.State;
    };
    winsys::unique_virtualalloc_ex block = winsys::VirtualAllocEx(self.get(), 4096);
    void* const address = block.get();
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(state(address), static_cast<DWORD>(MEM_COMMIT));
    winsys::unique_virtualalloc_ex moved(std::move(block));
    EXPECT_EQ(state(address), static_cast<DWORD>(MEM_COMMIT));
    moved.reset();
    EXPECT_EQ(state(address), static_cast<DWORD>(MEM_FREE));
}

TEST(GdiOwnerTest, ResetDeletesThePen) {
    winsys::unique_hpen pen = winsys::CreatePen(PS_SOLID, 5, RGB(0, 0, 0));
    const HPEN handle = pen.get();
    ASSERT_EQ(::GetObjectType(handle), static_cast<DWORD>(OBJ_PEN));
    winsys::unique_hpen moved(std::move(pen));
    EXPECT_FALSE(pen);  // NOLINT(bugprone-use-after-move): the moved-from owner is checked empty
    EXPECT_EQ(::GetObjectType(handle), static_cast<DWORD>(OBJ_PEN));
    moved.reset();
    EXPECT_EQ(::GetObjectType(handle), 0u);
}

TEST(GdiOwnerTest, ScopedSelectPutsThePreviousObjectBack) {
    winsys::unique_hdc dc(::CreateCompatibleDC(nullptr));
    const HGDIOBJ original = ::GetCurrentObject(dc.get(), OBJ_PEN);
    auto pen = winsys::CreatePen(PS_SOLID, 5, RGB(0, 0, 0));
    auto other = winsys::CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    {
        auto outer = winsys::SelectObject(dc.get(), pen.get());
        EXPECT_EQ(::GetCurrentObject(dc.get(), OBJ_PEN), pen.get());
        {
            auto inner = winsys::SelectObject(dc.get(), other.get());
            auto moved = std::move(inner);  // the moved-from one must not select anything back
            EXPECT_EQ(::GetCurrentObject(dc.get(), OBJ_PEN), other.get());
        }
        EXPECT_EQ(::GetCurrentObject(dc.get(), OBJ_PEN), pen.get());
    }
    EXPECT_EQ(::GetCurrentObject(dc.get(), OBJ_PEN), original);
}

// Each owner calls its release function itself and reports it when its result says it failed.
// Every case makes a handle and hands it to its owner; with `fault` set it releases the handle
// once beforehand, or gives the owner what its release cannot take, before the owner releases it,
// and answers whether it made that fault.
struct ReleaseCase {
    const char* release;
    std::function<bool(bool fault)> run;
};

const HINSTANCE kInstance = ::GetModuleHandleW(nullptr);
HWND PopupWindow() {
    return ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, kInstance, nullptr);
}
LRESULT CALLBACK PassOn(int code, WPARAM wp, LPARAM lp) { return ::CallNextHookEx(nullptr, code, wp, lp); }

const ReleaseCase kReleaseCases[] = {
    {"CloseHandle",
     [](bool fault) {
         winsys::unique_handle h(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
         if (fault) ::CloseHandle(h.get());
         return fault;
     }},
    {"DestroyWindow",
     [](bool fault) {
         winsys::unique_hwnd h(PopupWindow());
         if (fault) ::DestroyWindow(h.get());
         return fault;
     }},
    {"DestroyMenu",
     [](bool fault) {
         winsys::unique_hmenu h(::CreateMenu());
         if (fault) ::DestroyMenu(h.get());
         return fault;
     }},
    {"UnhookWindowsHookEx",
     [](bool fault) {
         winsys::unique_hhook h(::SetWindowsHookExW(WH_CALLWNDPROC, PassOn, nullptr, ::GetCurrentThreadId()));
         if (fault) ::UnhookWindowsHookEx(h.get());
         return fault;
     }},
    {"DeleteObject",
     [](bool fault) {
         winsys::unique_hpen h = winsys::CreatePen(PS_SOLID, 1, 0);
         if (fault) ::DeleteObject(h.get());
         return fault;
     }},
    {"DeleteDC",
     [](bool fault) {
         winsys::unique_hdc h(::CreateCompatibleDC(nullptr));
         if (fault) ::DeleteDC(h.get());
         return fault;
     }},
    // ReleaseDC answers 0 for a DC that the window did not give out, here a memory DC.
    {"ReleaseDC",
     [](bool fault) {
         winsys::unique_hdc memory(::CreateCompatibleDC(nullptr));
         auto h = winsys::GetDC(nullptr);
         if (fault) h = winsys::unique_hdc_window({nullptr, memory.get()});
         return fault;
     }},
    // Selecting the old pen back into a DC that was deleted meanwhile.
    {"SelectObject",
     [](bool fault) {
         HDC dc = ::CreateCompatibleDC(nullptr);
         auto pen = winsys::CreatePen(PS_SOLID, 1, 0);
         {
             auto h = winsys::SelectObject(dc, pen.get());
             if (fault) ::DeleteDC(dc);
         }
         if (!fault) ::DeleteDC(dc);
         return fault;
     }},
    {"VirtualFreeEx",
     [](bool fault) {
         auto h = winsys::VirtualAllocEx(::GetCurrentProcess(), 4096);
         if (fault) ::VirtualFreeEx(::GetCurrentProcess(), h.get(), 0, MEM_RELEASE);
         return fault;
     }},
    // On Windows an image list is a pointer and a second ImageList_Destroy is a use after free,
    // so the fault is made only under Wine, which marks a destroyed list and answers FALSE.
    {"ImageList_Destroy",
     [](bool fault) {
         winsys::unique_himagelist h(::ImageList_Create(16, 16, ILC_COLOR24, 1, 1));
         if (!fault || !fixture::RunningOnWine()) return false;
         EXPECT_TRUE(::ImageList_Destroy(h.get()));
         return true;
     }},
};

TEST(HandleOwnerTest, AFailedReleaseIsReportedWithItsFunction) {
    for (const ReleaseCase& c : kReleaseCases) {
        for (bool fault : {false, true}) {
            fixture::FailedReleaseRecorder recorder;
            const bool seen = c.run(fault);
            EXPECT_EQ(recorder.Releases(), seen ? std::vector<std::string>{c.release} : std::vector<std::string>{})
                << c.release << (fault ? " after a fault" : " alone");
        }
    }
}

// The calling thread's apartment, as CoGetApartmentType gives it.
std::string ThisThreadsApartment() {
    const fixture::Apartment apartment = fixture::ThisThreadsApartment();
    if (apartment.result != S_OK) return "none";
    return apartment.type == APTTYPE_MTA ? "multithreaded" : "single-threaded";
}

// COM is uninitialized only where CoInitializeEx succeeded: S_OK and S_FALSE are each balanced
// by one CoUninitialize, RPC_E_CHANGED_MODE (the thread is in another apartment) by none. Each
// case runs on a thread of its own, which may have initialized COM before.
TEST(HandleOwnerTest, ComIsUninitializedOnlyWhereItsInitializationSucceeded) {
    constexpr DWORD kNone = ~DWORD{0};
    const struct {
        const char* earlier;
        DWORD flags;
        bool held;
    } cases[] = {
        {"none", kNone, true},
        {"single-threaded", COINIT_APARTMENTTHREADED, true},
        {"multithreaded", COINIT_MULTITHREADED, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("earlier: ") + c.earlier);
        bool held = false;
        std::string during, after;
        std::thread([&] {
            if (c.flags != kNone) ::CoInitializeEx(nullptr, c.flags);
            {
                const auto com = winsys::CoInitializeEx(COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
                held = static_cast<bool>(com);
                during = ThisThreadsApartment();
            }
            after = ThisThreadsApartment();
            if (c.flags != kNone) ::CoUninitialize();
        }).join();
        EXPECT_EQ(held, c.held);
        EXPECT_EQ(during, c.flags == COINIT_MULTITHREADED ? "multithreaded" : "single-threaded");
        EXPECT_EQ(after, c.earlier);
    }
}

}  // namespace
