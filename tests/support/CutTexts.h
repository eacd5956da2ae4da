// Window texts in code page 932 that a 256-byte read cuts inside their last character, with what
// the program reads of each: whole characters only, at most 255 bytes. GetWindowTextA cuts a
// window of its own process between characters, so the windows live in cut_text_fixture.
#pragma once
#include "support/FixtureProgram.h"
#include <windows.h>
#include <string>
#include <vector>

namespace fixture {

struct CutText {
    const char* name;
    std::string text;
    std::string read;
};

inline std::vector<CutText> CutTexts() {
    const std::string a254(254, 'a');
    std::string table;  // 128 times 表, whose trail byte is "\"
    for (int i = 0; i < 128; ++i) table += "\x95\x5C";
    return {
        {"254 bytes and あ", a254 + "\x82\xA0", a254},
        {"254 bytes and ①, lead byte 87", a254 + "\x87\x40", a254},
        {"254 bytes and 亜, lead byte 88", a254 + "\x88\x9F", a254},
        {"254 bytes and 弌, lead byte 98", a254 + "\x98\x9F", a254},
        {"254 bytes and 纊, lead byte FC", a254 + "\xFC\x40", a254},
        {"254 bytes and ア, whose trail byte is a letter", a254 + "\x83\x41", a254},
        {"255 bytes ending in ∴, whose trail byte could lead", std::string(253, 'a') + "\x81\x88",
         std::string(253, 'a') + "\x81\x88"},
        {"∴ before the cut character", std::string(252, 'a') + "\x81\x88\x82\xA0", std::string(252, 'a') + "\x81\x88"},
        {"128 times 表", table, table.substr(0, 254)},
    };
}

// The class of cut_text_fixture's windows that carry the texts.
constexpr const char* kCutTextClass = "CorvaneCutTextFixture";

// What cut_text_fixture makes for each text, in the order of CutTexts: a visible pop-up on the
// screen's left, a child in its lower half, both with the text, and a hidden window of a class
// named by the text.
struct CutTextWindows {
    HWND top, child, named;
};

// The fixture's ready line: the handles in hex, three for each text.
inline std::vector<CutTextWindows> ParseCutTextWindows(const std::string& line) {
    const std::vector<HWND> handles = HandlesInLine(line);
    std::vector<CutTextWindows> windows;
    for (size_t i = 0; i + 2 < handles.size(); i += 3) windows.push_back({handles[i], handles[i + 1], handles[i + 2]});
    return windows;
}

}  // namespace fixture
