/*
 * Resolves tagged colours and converts text between UTF-8 and UTF-16, measuring each result before
 * filling it.
 */
#include "ui/Types.h"

namespace ui {

// clBtnFace, 0xFF00000F, looks up system colour 15; clGray, 0x00808080, is returned unchanged.
COLORREF ColorToRGB(TColor c) { return (c & 0xFF000000u) ? ::GetSysColor(static_cast<int>(c & 0xFFu)) : c; }

std::wstring Utf8ToWide(const std::string& utf8) {
    // With an explicit length, n counts no terminator.
    int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(n, L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

std::string WideToUtf8(const std::wstring& text) {
    int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(n, '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

}  // namespace ui
