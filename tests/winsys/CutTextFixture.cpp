// cut_text_fixture: the windows of support/CutTexts.h, for tests that read them from another
// process. Prints their handles and runs until its stdin is closed.
#include "support/CutTexts.h"
#include "support/FixtureProgram.h"

namespace {

// The text is passed as ANSI code page bytes and ends at its first null byte.
HWND Create(const char* className, const std::string& text, DWORD style, int x, int y, int w, int h, HWND parent) {
    return ::CreateWindowExA(0, className, text.c_str(), style, x, y, w, h, parent, nullptr,
                             ::GetModuleHandleA(nullptr), nullptr);
}

}  // namespace

int main() {
    fixture::RegisterPlainClass(fixture::kCutTextClass);
    const auto texts = fixture::CutTexts();
    std::string ready;
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::string& text = texts[i].text;
        // Three to a row in cells of 110 by 80, so the 100 by 70 windows do not overlap: i = 4
        // gives x = 130, y = 100.
        const int x = 20 + static_cast<int>(i % 3) * 110, y = 20 + static_cast<int>(i / 3) * 80;
        HWND top = Create(fixture::kCutTextClass, text, WS_POPUP | WS_VISIBLE, x, y, 100, 70, nullptr);
        HWND child = Create(fixture::kCutTextClass, text, WS_CHILD | WS_VISIBLE, 0, 30, 100, 40, top);
        // Here the text itself is the class name, so it must be registered before the window is
        // made.
        fixture::RegisterPlainClass(text.c_str());
        HWND named = Create(text.c_str(), "", WS_POPUP, 0, 0, 10, 10, nullptr);
        // Three handles per text, in the order of the texts, so a reader can match them by
        // position.
        for (HWND wnd : {top, child, named}) ready += fixture::HexText(wnd) + " ";
    }
    fixture::SayReady(ready);
    return fixture::RunUntilStdinCloses();
}
