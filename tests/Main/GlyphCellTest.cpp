// Class names and texts are shown whole: every printable ASCII character of a tree label and
// of a capture-list cell is drawn inside its cell, with nothing cut off at the cell's edge (an
// underscore that falls below the cell makes "Shell_TrayWnd" read "Shell TrayWnd").
#include "support/Canvas.h"
#include "support/MainFormFixture.h"
#include "support/Pump.h"
#include <commctrl.h>

namespace {

using GlyphCellTest = fixture::MainFormFixture;
using fixture::PumpUntilIdle;

// One cell of a control that shows text, and how to put text into it.
struct Control {
    const char* name;
    HWND (*handle)(TMainForm&);
    // Shows text in the cell and gives the cell's rectangle in the control's client area.
    RECT (*show)(TMainForm&, const std::string&);
};

const Control kControls[] = {
    {"tree", [](TMainForm& f) { return f.TreeView1.Handle(); },
     [](TMainForm& f, const std::string& text) {
         f.TreeView1.Clear();
         HTREEITEM node = f.TreeView1.AddChild(nullptr, text);
         RECT cell{};
         TreeView_GetItemRect(f.TreeView1.Handle(), node, &cell, TRUE);
         return cell;
     }},
    {"capture list", [](TMainForm& f) { return f.lsvClass.Handle(); },
     [](TMainForm& f, const std::string& text) {
         if (f.lsvClass.Count() == 0) f.lsvClass.InsertRow(0, "");
         f.lsvClass.SetColumnWidth(1, 300);
         f.lsvClass.SetSubItem(0, 1, text);
         RECT cell{LVIR_LABEL, 1};  // the subitem's index in top, the part in left
         ::SendMessageW(f.lsvClass.Handle(), LVM_GETSUBITEMRECT, 0, reinterpret_cast<LPARAM>(&cell));
         return cell;
     }},
};

TEST_F(GlyphCellTest, EveryAsciiCharacterIsDrawnInsideItsCell) {
    WaitForTree();
    for (const Control& control : kControls) {
        SCOPED_TRACE(control.name);
        HWND wnd = control.handle(form());
        auto font = reinterpret_cast<HFONT>(::SendMessageW(wnd, WM_GETFONT, 0, 0));
        const COLORREF window = ::GetSysColor(COLOR_WINDOW), ink = ::GetSysColor(COLOR_WINDOWTEXT);
        std::string cut;
        for (char c = '!'; c <= '~'; ++c) {
            const std::string text(4, c);
            const RECT cell = control.show(form(), text);
            PumpUntilIdle();
            fixture::Canvas free(400, 60, window);  // room all round
            free.Text(font, ink, std::wstring(text.begin(), text.end()), {8, 20});
            if (free.Ink() == 0 || fixture::InkIn(wnd, cell, window) != free.Ink()) cut += c;
        }
        EXPECT_EQ(cut, "") << "characters not drawn whole inside their cell";
    }
}

}  // namespace
