// The program's two fonts, for both windows; each control makes them at its DPI.
#pragma once
#include "ui/Dpi.h"

// "ＭＳ Ｐゴシック", height -12 at 96 DPI, Shift-JIS: the font of the main window and of the About dialog.
ui::TFont FormFont();
// "ＭＳ ゴシック", fixed pitch, height -12 at 96 DPI, Shift-JIS: the font of the window tree.
ui::TFont TreeFont();
