#include "Fonts.h"

ui::TFont FormFont() { return {L"ＭＳ Ｐゴシック", -12, DEFAULT_PITCH, SHIFTJIS_CHARSET}; }
ui::TFont TreeFont() { return {L"ＭＳ ゴシック", -12, FIXED_PITCH, SHIFTJIS_CHARSET}; }
