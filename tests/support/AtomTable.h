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

}  // namespace fixture
