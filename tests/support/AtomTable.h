// The global atom table filled, as programs that leak atoms leave it.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

namespace fixture {

// The global atom table, where SetPropW adds a property's string name and a new window class its
// name, filled for the object's life: it holds at most 0x4000 string atoms (0xC000 to 0xFFFF).
// Every other program of the window station finds it full meanwhile, so it is filled only around
// the step that needs it.
class FullAtomTable {
public:
    FullAtomTable() {
        for (int i = 0; i < 0x4000; ++i) {
            const ATOM atom = ::GlobalAddAtomW((L"corvane.filler." + std::to_wstring(i)).c_str());
            if (!atom) break;
            atoms_.push_back(atom);
        }
    }
    ~FullAtomTable() {
        for (ATOM atom : atoms_) ::GlobalDeleteAtom(atom);
    }
    FullAtomTable(const FullAtomTable&) = delete;
    FullAtomTable& operator=(const FullAtomTable&) = delete;

private:
    std::vector<ATOM> atoms_;
};

// Whether a window class of a new name can be registered now: a class of the caller's own, made
// and unregistered again. Windows keeps class names in an atom table of their own, Wine in the
// global one.
inline bool NewClassRegisters() {
    static int round = 0;
    const std::wstring name =
        L"corvane.probe." + std::to_wstring(::GetCurrentProcessId()) + L"." + std::to_wstring(++round);
    WNDCLASSW wc{};
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = name.c_str();
    if (!::RegisterClassW(&wc)) return false;
    ::UnregisterClassW(name.c_str(), wc.hInstance);
    return true;
}

}  // namespace fixture
