// The property that ties Corvane's windows to their controls, read from outside: each run of
// the program, one killed before it could remove its properties included, uses the same name,
// and so the same global atom.
#include "e2e/CorvaneProcess.h"
#include "support/Pump.h"
#include "ui/Types.h"
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>

namespace {

using e2e::CorvaneProcess;

BOOL CALLBACK CollectName(HWND, LPWSTR name, HANDLE, ULONG_PTR names) {
    // A property set under an atom alone comes with that atom in place of a string.
    if (!IS_INTRESOURCE(name)) reinterpret_cast<std::set<std::wstring>*>(names)->insert(name);
    return TRUE;
}

// The names of the string properties of a window of any process.
std::set<std::wstring> PropertyNames(HWND wnd) {
    std::set<std::wstring> names;
    ::EnumPropsExW(wnd, CollectName, reinterpret_cast<LPARAM>(&names));
    return names;
}

std::string Show(const std::set<std::wstring>& names) {
    std::string text;
    for (const auto& name : names) text += " \"" + ui::WideToUtf8(name) + "\"";
    return text.empty() ? " (none)" : text;
}

// The property names on a run's main window once it is shown, when its controls are all made.
std::set<std::wstring> NamesOnMainWindow(const CorvaneProcess& run, const char* which) {
    std::set<std::wstring> names;
    EXPECT_TRUE(fixture::WaitFor(
        [&] {
            HWND wnd = run.FindMainWindow();
            names = wnd && ::IsWindowVisible(wnd) ? PropertyNames(wnd) : std::set<std::wstring>{};
            return !names.empty();
        },
        10000))
        << "the " << which << " run shows no main window that carries a property after 10 s";
    return names;
}

// A first run and a second beside it; the first killed, which leaves its properties unremoved,
// and a third started after that. All three carry the very same names, each of them a string
// of the global atom table while a run carries it.
TEST(PropertyNameTest, EveryRunTiesItsWindowsUnderTheSameName) {
    auto first = std::make_unique<CorvaneProcess>();
    const std::set<std::wstring> firstNames = NamesOnMainWindow(*first, "first");
    ASSERT_FALSE(firstNames.empty());
    const CorvaneProcess second;
    EXPECT_EQ(Show(NamesOnMainWindow(second, "second")), Show(firstNames)) << "beside the first";

    ASSERT_TRUE(::TerminateProcess(first->Process(), 1));
    ASSERT_EQ(::WaitForSingleObject(first->Process(), 10000), WAIT_OBJECT_0) << "the killed run did not end";
    first.reset();
    const CorvaneProcess third;
    const std::set<std::wstring> thirdNames = NamesOnMainWindow(third, "third");
    EXPECT_EQ(Show(thirdNames), Show(firstNames)) << "after the first was killed";
    for (const auto& name : thirdNames)
        EXPECT_NE(::GlobalFindAtomW(name.c_str()), 0) << ui::WideToUtf8(name) << " is no global atom";
}

}  // namespace
