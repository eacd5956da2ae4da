// The threads that this program's file starts while the object lives: its calls of CreateThread and
// of the C runtime's _beginthreadex, counted and passed on (header-only).
#pragma once
#include "support/ImportPatch.h"
#include <process.h>

namespace fixture {

class ThreadStarts {
public:
    ThreadStarts() { active() = this; }
    ~ThreadStarts() { active() = nullptr; }
    ThreadStarts(const ThreadStarts&) = delete;
    ThreadStarts& operator=(const ThreadStarts&) = delete;

    // False when the file imports either function from elsewhere, where starts would go unseen.
    bool Patched() const { return create_.Patched() && (begin_.Patched() || beginUcrt_.Patched()); }
    int Count() const { return count_; }

private:
    using Create = decltype(&::CreateThread);
    using Begin = decltype(&::_beginthreadex);
    static ThreadStarts*& active() {
        static ThreadStarts* starts = nullptr;
        return starts;
    }
    static HANDLE WINAPI CountCreate(LPSECURITY_ATTRIBUTES security, SIZE_T stack, LPTHREAD_START_ROUTINE start,
                                     LPVOID parameter, DWORD flags, LPDWORD id) {
        ++active()->count_;
        return active()->create_.Original<Create>()(security, stack, start, parameter, flags, id);
    }
    static uintptr_t __cdecl CountBegin(void* security, unsigned stack, _beginthreadex_proc_type start, void* parameter,
                                        unsigned flags, unsigned* id) {
        ++active()->count_;
        const ImportPatch& patch = active()->begin_.Patched() ? active()->begin_ : active()->beginUcrt_;
        return patch.Original<Begin>()(security, stack, start, parameter, flags, id);
    }

    int count_ = 0;
    ImportPatch create_{"kernel32.dll", "CreateThread", reinterpret_cast<const void*>(&CountCreate)};
    ImportPatch begin_{"msvcrt.dll", "_beginthreadex", reinterpret_cast<const void*>(&CountBegin)};
    ImportPatch beginUcrt_{"api-ms-win-crt-runtime-l1-1-0.dll", "_beginthreadex",
                           reinterpret_cast<const void*>(&CountBegin)};
};

}  // namespace fixture
