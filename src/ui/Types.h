// Basic kinds of the component layer: events, alignment, colours and the component error.
#pragma once
#include <windows.h>
#include <functional>
#include <stdexcept>
#include <string>

namespace ui {

// Components are never copied or moved: windows and timers keep their address.
class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// ssDouble: the press is the second of a double-click.
enum TShiftFlag : unsigned {
    ssShift = 1,
    ssAlt = 2,
    ssCtrl = 4,
    ssLeft = 8,
    ssRight = 16,
    ssMiddle = 32,
    ssDouble = 64
};
using TShiftState = unsigned;

using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;

// Colours: either an RGB value or a system colour index tagged with the high byte.
using TColor = DWORD;
constexpr TColor SystemColor(int index) { return 0xFF000000u | static_cast<DWORD>(index); }
constexpr TColor clBtnFace = SystemColor(COLOR_BTNFACE);
constexpr TColor clBtnHighlight = SystemColor(COLOR_BTNHIGHLIGHT);
constexpr TColor clBtnShadow = SystemColor(COLOR_BTNSHADOW);
constexpr TColor clWindowText = SystemColor(COLOR_WINDOWTEXT);
constexpr TColor clGray = RGB(128, 128, 128);
COLORREF ColorToRGB(TColor c);

// Raised by a component that the window system refused; the message is UTF-8.
class EComponentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::wstring Utf8ToWide(const std::string& utf8);
std::string WideToUtf8(const std::wstring& text);

}  // namespace ui
