// The window-system layer: text reads, exceptions out of enumerations, the program's own path
// and folder parts of paths, functions looked up at run time.
#include "support/CutTexts.h"
#include "support/HelperProcess.h"
#include "support/TestWindow.h"
#include "winsys/WinSys.h"
#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace {

using fixture::TestWindow;

TEST(WindowTextTest, TextsAreCutAt255Bytes) {
    std::string doubleByte;  // 128 times 表, 256 bytes
    for (int i = 0; i < 128; ++i) doubleByte += "\x95\x5C";
    const struct {
        const char* name;
        std::string text;
        std::string expected;
    } cases[] = {
        {"single-byte", std::string(300, 'x'), std::string(255, 'x')},
        {"exactly 255", std::string(255, 'y'), std::string(255, 'y')},
        // The system may cut inside the last character or before it; what is read ends before it.
        {"double-byte", doubleByte, doubleByte.substr(0, 254)},
    };
    for (const auto& c : cases) {
        TestWindow wnd(nullptr, c.text, 0);
        EXPECT_EQ(winsys::GetWindowTextA(wnd.get()), c.expected) << c.name;
    }
}

// A text or class name of another process's window that the read cuts inside its last
// character loses that character's lead byte; a lead-byte value that is the trail of a pair stays.
TEST(WindowTextTest, CutTextsEndWithAWholeCharacter) {
    fixture::HelperProcess helper("cut_text_fixture.exe", "");
    const auto texts = fixture::CutTexts();
    const auto windows = fixture::ParseCutTextWindows(helper.ReadyLine());
    ASSERT_EQ(windows.size(), texts.size()) << helper.ReadyLine();
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i].name);
        EXPECT_EQ(winsys::GetWindowTextA(windows[i].top), texts[i].read);
        EXPECT_EQ(winsys::GetClassNameA(windows[i].named), texts[i].read);
    }
}

// The system takes class names of at most 255 characters, so the full buffer is the limit case.
TEST(WindowTextTest, ClassNamesFillTheBuffer) {
    const std::string name(255, 'K');
    WNDCLASSA wc{};
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = name.c_str();
    ASSERT_NE(::RegisterClassA(&wc), 0);
    winsys::unique_hwnd wnd(
        ::CreateWindowExA(0, name.c_str(), "", 0, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr));
    ASSERT_TRUE(wnd);
    EXPECT_EQ(winsys::GetClassNameA(wnd.get()), name);
    wnd.reset();  // a class with a window left cannot be unregistered
    ::UnregisterClassA(name.c_str(), wc.hInstance);
}

TEST(WindowTextTest, NoWindowGivesEmptyTexts) {
    HWND gone;
    {
        TestWindow wnd(nullptr, "soon gone", 0);
        gone = wnd.get();
        ASSERT_EQ(winsys::GetClassNameA(gone), fixture::kTestWindowClass);
    }
    for (HWND wnd : {gone, HWND{}}) {
        EXPECT_EQ(winsys::GetWindowTextA(wnd), "");
        EXPECT_EQ(winsys::GetClassNameA(wnd), "");
    }
}

// ---------------------------------------------------------------- exceptions out of enumerations

struct Visits {
    std::vector<std::string> seen;
    std::string throwAt;  // the text of the window whose visit throws
    bool nested = true;  // whether a visit also enumerates the window's own descendants
};

BOOL CALLBACK RecordingProc(HWND wnd, LPARAM context) {
    return winsys::GuardCallback([wnd, context] {
        auto& visits = *reinterpret_cast<Visits*>(context);
        const std::string text = winsys::GetWindowTextA(wnd);
        visits.seen.push_back(text);
        if (text == visits.throwAt) throw std::runtime_error("thrown at " + text);
        if (visits.nested && ::GetWindow(wnd, GW_CHILD))
            winsys::EnumChildWindows(wnd, RecordingProc, reinterpret_cast<LPARAM>(&visits));
        return TRUE;
    });
}

TEST(EnumerationErrorTest, ExceptionLeavesNestedEnumerationsAndStopsThem) {
    TestWindow root(nullptr, "root", 0);
    TestWindow a(root.get(), "a"), b(root.get(), "b");
    TestWindow a1(a.get(), "a1"), a2(a.get(), "a2");
    TestWindow a11(a1.get(), "a11");

    // Without an exception a nested enumeration visits deeper windows once more.
    Visits all;
    winsys::EnumChildWindows(root.get(), RecordingProc, reinterpret_cast<LPARAM>(&all));
    EXPECT_EQ(all.seen, (std::vector<std::string>{"a", "a1", "a11", "a11", "a2", "a1", "a11", "a11", "a2", "b"}));

    const struct {
        const char* throwAt;
        std::vector<std::string> seen;
    } cases[] = {
        {"a11", {"a", "a1", "a11"}},  // two enumerations deep
        {"a2", {"a", "a1", "a11", "a11", "a2"}},
        {"b", {"a", "a1", "a11", "a11", "a2", "a1", "a11", "a11", "a2", "b"}},
    };
    for (const auto& c : cases) {
        Visits visits{{}, c.throwAt};
        try {
            winsys::EnumChildWindows(root.get(), RecordingProc, reinterpret_cast<LPARAM>(&visits));
            ADD_FAILURE() << "no exception for " << c.throwAt;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), std::string("thrown at ") + c.throwAt);
        }
        EXPECT_EQ(visits.seen, c.seen) << c.throwAt;
        EXPECT_FALSE(winsys::PendingCallbackError()) << c.throwAt;
    }

    // Nothing is left over for the next enumeration.
    Visits again;
    EXPECT_NO_THROW(winsys::EnumChildWindows(root.get(), RecordingProc, reinterpret_cast<LPARAM>(&again)));
    EXPECT_EQ(again.seen, all.seen);
}

TEST(EnumerationErrorTest, ExceptionStopsTheTopLevelEnumeration) {
    TestWindow first(nullptr, "enum first", 0), thrower(nullptr, "enum thrower", 0);
    Visits visits{{}, "enum thrower", false};
    EXPECT_THROW(winsys::EnumWindows(RecordingProc, reinterpret_cast<LPARAM>(&visits)), std::runtime_error);
    ASSERT_FALSE(visits.seen.empty());
    EXPECT_EQ(visits.seen.back(), "enum thrower");
    EXPECT_EQ(std::count(visits.seen.begin(), visits.seen.end(), "enum thrower"), 1);
    EXPECT_FALSE(winsys::PendingCallbackError());

    Visits full{{}, "(nobody)", false};
    winsys::EnumWindows(RecordingProc, reinterpret_cast<LPARAM>(&full));
    EXPECT_GT(full.seen.size(), visits.seen.size());
}

// ---------------------------------------------------------------- the program's path

TEST(ExtractFilePathTest, CutsAfterTheLastSeparator) {
    const struct {
        const wchar_t* path;
        const wchar_t* expected;
    } cases[] = {
        {L"C:\\Tools\\Corvane\\Corvane.exe", L"C:\\Tools\\Corvane\\"},
        {L"C:\\Corvane.exe", L"C:\\"},
        {L"C:\\\u8868\\Corvane.exe", L"C:\\\u8868\\"},  // 表, whose second byte in code page 932 is "\"
        {L"C:\\Tools\\\u8868", L"C:\\Tools\\"},
        {L"C:\\M\u00FCller\\Corvane.exe", L"C:\\M\u00FCller\\"},
        {L"\\\\?\\C:\\Tools\\Corvane.exe", L"\\\\?\\C:\\Tools\\"},
        {L"\\\\server\\share\\Corvane.exe", L"\\\\server\\share\\"},
        {L"Corvane.exe", L""},
        {L"C:Corvane.exe", L"C:"},
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(winsys::ExtractFilePath(c.path), c.expected) << testing::PrintToString(std::wstring(c.path));
}

// A first buffer too small for the path, down to one character (which holds only the
// terminator), still gives the whole path.
TEST(GetModuleFileNameTest, GrowsTheBufferUntilThePathFits) {
    wchar_t reference[MAX_PATH + 1] = {};
    const DWORD length = ::GetModuleFileNameW(nullptr, reference, MAX_PATH + 1);
    ASSERT_GT(length, 0u);
    ASSERT_LT(length, static_cast<DWORD>(MAX_PATH)) << "the test's own path must fit one MAX_PATH buffer";
    const DWORD firstSizes[] = {0, 1, 2, length - 1, length, length + 1, MAX_PATH};
    for (DWORD first : firstSizes)
        EXPECT_EQ(winsys::GetModuleFileNameW(first), reference) << "first buffer of " << first << " characters";
}

// ---------------------------------------------------------------- functions looked up at run time

// A function this executable exports: GetProcAddress with a null module looks in the program's
// own file, where it finds it.
extern "C" __declspec(dllexport) int CorvaneExportedProbe() { return 1; }

TEST(SystemFunctionTest, FindsOnlyFunctionsOfALoadedModule) {
    using Probe = int (*)();
    ASSERT_NE(::GetProcAddress(::GetModuleHandleW(nullptr), "CorvaneExportedProbe"), nullptr)
        << "the executable does not export the probe, so a lookup in it cannot be told apart";
    ASSERT_EQ(::GetModuleHandleW(L"corvane-not-loaded.dll"), nullptr);
    const struct {
        const char* name;
        const wchar_t* module;
        const char* function;
        bool found;
    } cases[] = {
        {"a function of a loaded module", L"kernel32.dll", "GetProcAddress", true},
        {"a function a loaded module lacks", L"kernel32.dll", "CorvaneExportedProbe", false},
        {"a module not loaded", L"corvane-not-loaded.dll", "CorvaneExportedProbe", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(winsys::SystemFunction<Probe>(c.module, c.function) != nullptr, c.found) << c.name;
}

}  // namespace
