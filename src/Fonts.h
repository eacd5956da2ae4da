// The program's two fonts, made on first use and kept for the whole run.
#pragma once
#include <windows.h>

// "ＭＳ Ｐゴシック", height -12, Shift-JIS: the font of the main window and of the About dialog.
HFONT FormFont();
// "ＭＳ ゴシック", fixed pitch, height -12, Shift-JIS: the font of the window tree.
HFONT TreeFont();
