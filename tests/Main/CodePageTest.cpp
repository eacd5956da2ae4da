// The program's own texts under a code page without Japanese (1252, as with LANG=C.UTF-8):
// they are wide strings throughout, so the menu, the captions and the About dialog still show
// exactly the Japanese strings. Runs in a ctest entry of its own; the rest stays at 932.
#include "About.h"
#include "Fonts.h"
#include "support/Canvas.h"
#include "support/MainFormFixture.h"
#include "support/Pump.h"
#include "support/WindowReads.h"
#include <commctrl.h>
#include <vector>

namespace {

using fixture::PumpUntilIdle;

class CodePageTest : public fixture::MainFormFixture {};

std::vector<std::wstring> MenuStrings(HMENU menu) {
    std::vector<std::wstring> strings;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        wchar_t text[128] = {};
        ::GetMenuStringW(menu, i, text, 128, MF_BYPOSITION);
        strings.push_back(text);
    }
    return strings;
}

// Whether a part of a window shows the text drawn in the font at the part's top-left, on the
// background, as far as the part reaches.
bool Shows(HWND wnd, const RECT& part, HFONT font, const std::wstring& text, COLORREF background) {
    fixture::Canvas free(part.right - part.left, part.bottom - part.top, background);
    free.Text(font, ::GetSysColor(COLOR_WINDOWTEXT), text, {0, 0});
    return free.Ink() > 0 && fixture::InkIn(wnd, part, background) == free.Ink();
}

TEST_F(CodePageTest, ProgramTextsAreTheJapaneseStrings) {
    ASSERT_EQ(::GetACP(), 1252u) << "run with LANG=C.UTF-8, as its ctest entry does";
    TMainForm& f = form();
    EXPECT_EQ(fixture::WindowText(f.Handle()), L"Corvane");

    HMENU bar = ::GetMenu(f.Handle());
    EXPECT_EQ(MenuStrings(bar), (std::vector<std::wstring>{L"ファイル(&F)", L"ヘルプ(&H)"}));
    EXPECT_EQ(MenuStrings(::GetSubMenu(bar, 0)),
              (std::vector<std::wstring>{L"取得開始(&S)", L"取得停止(&E)", L"全ウィンドウ情報更新", L"",
                                         L"Corvaneの終了(&X)"}));
    EXPECT_EQ(MenuStrings(::GetSubMenu(bar, 1)),
              (std::vector<std::wstring>{L"使い方(&T)...", L"", L"バージョン情報(&A)..."}));

    // The captions that the panels and the label draw themselves.
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    RECT strip{}, label{}, caption{};
    ::GetClientRect(f.Panel6.Handle(), &strip);
    const RECT labelBounds = f.Label1.BoundsRect();
    ::IntersectRect(&label, &labelBounds, &strip);  // the strip cuts a taller label
    EXPECT_TRUE(Shows(f.Panel6.Handle(), label, ui::FontAtDpi(FormFont(), f.Dpi()), L"隠す： FindMode", face));
    // Panel3 draws its caption left-aligned and vertically centred within its lowered frame.
    ::GetClientRect(f.Panel3.Handle(), &caption);
    ::InflateRect(&caption, -1, -1);
    TEXTMETRICW metrics{};
    {
        auto dc = winsys::GetDC(f.Panel3.Handle());
        auto font = winsys::SelectObject(dc.get(), ui::FontAtDpi(FormFont(), f.Dpi()));
        ::GetTextMetricsW(dc.get(), &metrics);
    }
    caption.top = (caption.top + caption.bottom - metrics.tmHeight) / 2;
    caption.bottom = caption.top + metrics.tmHeight;
    EXPECT_TRUE(Shows(f.Panel3.Handle(), caption, ui::FontAtDpi(FormFont(), f.Dpi()), L" All Windows", face));

    // The capture list's column headers.
    std::vector<std::wstring> headers;
    for (int i = 0; i < f.lsvClass.ColumnCount(); ++i) {
        wchar_t text[64] = {};
        LVCOLUMNW column{LVCF_TEXT};
        column.pszText = text;
        column.cchTextMax = 64;
        ::SendMessageW(f.lsvClass.Handle(), LVM_GETCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
        headers.push_back(text);
    }
    EXPECT_EQ(headers,
              (std::vector<std::wstring>{L"WindowText", L"ClassName", L"Handle", L"ParentText", L"ParentClass"}));

    TfrmAbout about;
    PumpUntilIdle();
    EXPECT_EQ(fixture::WindowText(about.Handle()), L"バージョン情報");
    EXPECT_EQ(fixture::WindowText(about.BitBtn1.Handle()), L"OK");
    EXPECT_EQ(fixture::WindowText(about.Edit1.Handle()), L"http://www.example.jp/corvane/");
    EXPECT_EQ(fixture::WindowText(about.Edit2.Handle()), L"corvane@example.jp");
}

}  // namespace
