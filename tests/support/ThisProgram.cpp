#include "support/ThisProgram.h"
#include <windows.h>
#include <gtest/gtest.h>

namespace fixture {

std::wstring ThisProgramsFile() {
    // 32767 characters is the longest path that Windows takes.
    std::wstring path(32768, L'\0');
    DWORD size = static_cast<DWORD>(path.size());
    if (!::QueryFullProcessImageNameW(::GetCurrentProcess(), 0, path.data(), &size)) {
        ADD_FAILURE() << "QueryFullProcessImageNameW failed, error " << ::GetLastError();
        return {};
    }
    path.resize(size);
    return path;
}

std::wstring ThisProgramsFolder() {
    const std::wstring file = ThisProgramsFile();
    return file.substr(0, file.rfind(L'\\') + 1);
}

std::wstring GuideBesideThisProgram() { return ThisProgramsFolder() + L"tutor.htm"; }

}  // namespace fixture
