#include "support/Shell.h"
#include "winsys/WinSys.h"

namespace fixture {

namespace {
ShellRecorder* active = nullptr;
}  // namespace

Apartment ThisThreadsApartment() {
    APTTYPE type{};
    APTTYPEQUALIFIER qualifier{};
    const HRESULT result = ::CoGetApartmentType(&type, &qualifier);
    return {result, type};
}

bool SingleThreaded(const Apartment& a) {
    return a.result == S_OK && (a.type == APTTYPE_STA || a.type == APTTYPE_MAINSTA);
}

std::string Show(const Apartment& a) {
    if (a.result == CO_E_NOTINITIALIZED) return "COM not initialized";
    return "CoGetApartmentType " + std::to_string(a.result) + ", type " + std::to_string(a.type);
}

ShellRecorder::ShellRecorder(std::optional<int> answer)
    : answer_(answer), outer_(active), seam_(winsys::SystemShellExecuteW, Record) {
    active = this;
}

ShellRecorder::~ShellRecorder() { active = outer_; }

HINSTANCE WINAPI ShellRecorder::Record(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR folder,
                                       INT show) {
    ShellRecorder& self = *active;
    const Apartment apartment = ThisThreadsApartment();
    const HINSTANCE answer = self.answer_ ? reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(*self.answer_))
                                          : self.seam_.Original()(owner, verb, file, parameters, folder, show);
    self.calls_.push_back({owner, verb ? verb : L"", file ? file : L"", show, apartment,
                           static_cast<int>(reinterpret_cast<INT_PTR>(answer))});
    return answer;
}

}  // namespace fixture
