// The shell's ShellExecuteW watched through winsys::SystemShellExecuteW: each call recorded,
// with the apartment of the thread that made it.
#pragma once
#include "support/Seam.h"
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
#include <optional>
#include <string>
#include <vector>

namespace fixture {

// A thread's COM apartment as CoGetApartmentType reads it: CO_E_NOTINITIALIZED while the thread
// has not initialized COM.
struct Apartment {
    HRESULT result;
    APTTYPE type;
};
Apartment ThisThreadsApartment();
bool SingleThreaded(const Apartment& a);
std::string Show(const Apartment& a);

struct ShellCall {
    HWND owner;
    std::wstring verb, file;
    int show;
    Apartment apartment;
    // What the call answered, as ShellExecuteW's result: above 32 for a file opened.
    int answer;
};

// Records every ShellExecuteW of the program while it lives, from any thread. Each call is
// answered with the value given (33 as for a file opened, SE_ERR_FNF as for a missing one), or,
// with none, handed on to the shell, whose answer is recorded.
class ShellRecorder {
public:
    explicit ShellRecorder(std::optional<int> answer);
    ~ShellRecorder();
    ShellRecorder(const ShellRecorder&) = delete;
    ShellRecorder& operator=(const ShellRecorder&) = delete;

    // Read once the calls have returned.
    const std::vector<ShellCall>& Calls() const { return calls_; }
    void Clear() { calls_.clear(); }

private:
    static HINSTANCE WINAPI Record(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR folder,
                                   INT show);
    std::optional<int> answer_;
    std::vector<ShellCall> calls_;
    // The recorder this one was made inside of, if any, active again when this one goes.
    ShellRecorder* outer_;
    ScopedSeam<decltype(&::ShellExecuteW)> seam_;
};

}  // namespace fixture
