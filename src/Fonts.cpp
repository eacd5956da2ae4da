/*
 * Creates each font on the first call of its function and returns that same handle to every later
 * call, so callers must not delete it.
 */
#include "Fonts.h"

namespace {
HFONT MakeFont(const wchar_t* face, BYTE pitch) {
    return ::CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, pitch | FF_DONTCARE, face);
}
}  // namespace

HFONT FormFont() {
    static HFONT font = MakeFont(L"ＭＳ Ｐゴシック", DEFAULT_PITCH);
    return font;
}

HFONT TreeFont() {
    static HFONT font = MakeFont(L"ＭＳ ゴシック", FIXED_PITCH);
    return font;
}
