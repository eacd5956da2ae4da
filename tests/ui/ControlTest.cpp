// The controls on bare forms: aligned strips, the splitter between two bottom strips, a lone
// speed button, the mouse as the parent window hands it to its drawn controls, the DC that
// an owner-drawn button's parent is lent to draw it, the edit box's colours, and a bitmap
// that cannot be loaded.
#include "BareForm.h"
#include "support/Canvas.h"
#include "support/Input.h"
#include "support/Messages.h"
#include "support/Pump.h"
#include "support/TestWindow.h"
#include "support/WindowReads.h"
#include "ui/ComCtrls.h"
#include "ui/ExtCtrls.h"
#include "ui/StdCtrls.h"
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using fixture::BareForm;
using fixture::Centre;
using namespace ui;

class ControlTest : public fixture::BareFormFixture {};

struct Bounds {
    const char* name;
    const TControl* control;
    RECT bounds;  // in the parent's client area
};

// Each control's bounds, and for a windowed one its window where the bounds say.
void ExpectBounds(const std::vector<Bounds>& table) {
    for (const auto& e : table) {
        SCOPED_TRACE(e.name);
        const RECT r = e.control->BoundsRect();
        EXPECT_EQ(r.left, e.bounds.left);
        EXPECT_EQ(r.top, e.bounds.top);
        EXPECT_EQ(r.right, e.bounds.right);
        EXPECT_EQ(r.bottom, e.bounds.bottom);
        if (auto* w = dynamic_cast<const TWinControl*>(e.control)) {
            RECT window;
            ::GetWindowRect(w->Handle(), &window);
            ::MapWindowPoints(nullptr, w->Parent()->Handle(), reinterpret_cast<POINT*>(&window), 2);
            EXPECT_TRUE(::EqualRect(&window, &e.bounds)) << "its window is elsewhere";
            EXPECT_EQ(::IsWindowVisible(w->Handle()) != 0, w->Visible());
        }
    }
}

TPanel* Strip(TWinControl* parent, const wchar_t* name, TAlign align, int size,
              std::vector<std::unique_ptr<TPanel>>& owner) {
    owner.push_back(std::make_unique<TPanel>(parent, name));
    TPanel* p = owner.back().get();
    p->SetBounds(0, 0, size, size);
    p->SetAlign(align);
    return p;
}

// Top strips stack from the top edge down and bottom strips from the bottom edge up in the
// order they were made, whatever was hidden, moved or resized meanwhile; the left strip and
// the client control take what is left between them.
TEST_F(ControlTest, AlignedStripsKeepTheirOrderThroughHidingAndShowing) {
    auto form = BareForm(300, 200);
    std::vector<std::unique_ptr<TPanel>> strips;
    TPanel* top1 = Strip(form.get(), L"top1", TAlign::alTop, 20, strips);
    TPanel* bottom1 = Strip(form.get(), L"bottom1", TAlign::alBottom, 25, strips);
    TPanel* top2 = Strip(form.get(), L"top2", TAlign::alTop, 30, strips);
    TPanel* left = Strip(form.get(), L"left", TAlign::alLeft, 40, strips);
    TPanel* client = Strip(form.get(), L"client", TAlign::alClient, 10, strips);
    TPanel* bottom2 = Strip(form.get(), L"bottom2", TAlign::alBottom, 15, strips);
    fixture::PumpUntilIdle();

    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<Bounds> expected;
    };
    // clang-format off
    const Step steps[] = {
        {"as made", [] {},
         {{"top1", top1, {0, 0, 300, 20}}, {"top2", top2, {0, 20, 300, 50}},
          {"bottom2", bottom2, {0, 185, 300, 200}}, {"bottom1", bottom1, {0, 160, 300, 185}},
          {"left", left, {0, 50, 40, 160}}, {"client", client, {40, 50, 300, 160}}}},
        {"top1 hidden", [&] { top1->Hide(); },
         {{"top2", top2, {0, 0, 300, 30}}, {"left", left, {0, 30, 40, 160}}, {"client", client, {40, 30, 300, 160}}}},
        {"bottom2 hidden", [&] { bottom2->Hide(); },
         {{"bottom1", bottom1, {0, 175, 300, 200}}, {"client", client, {40, 30, 300, 175}}}},
        {"top1 shown above top2 again", [&] { top1->Show(); },
         {{"top1", top1, {0, 0, 300, 20}}, {"top2", top2, {0, 20, 300, 50}}, {"client", client, {40, 50, 300, 175}}}},
        {"form taller, bottom2 still hidden", [&] { form->SetClientSize(300, 260); },
         {{"bottom1", bottom1, {0, 235, 300, 260}}, {"client", client, {40, 50, 300, 235}}}},
        {"bottom2 shown below bottom1 again", [&] { bottom2->Show(); },
         {{"bottom2", bottom2, {0, 245, 300, 260}}, {"bottom1", bottom1, {0, 220, 300, 245}},
          {"left", left, {0, 50, 40, 220}}, {"client", client, {40, 50, 300, 220}}}},
        {"top2 taller", [&] { top2->SetHeight(45); },
         {{"top2", top2, {0, 20, 300, 65}}, {"left", left, {0, 65, 40, 220}}, {"client", client, {40, 65, 300, 220}}}},
    };
    // clang-format on
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        fixture::PumpUntilIdle();
        ExpectBounds(step.expected);
    }
}

// The splitter sizes the bottom strip directly below it, live while dragged, and keeps that
// strip and the space left over at least MinSize high, hidden strips counted.
TEST_F(ControlTest, SplitterSizesTheStripBelowItWithinItsLimits) {
    auto form = BareForm(300, 200);
    std::vector<std::unique_ptr<TPanel>> strips;
    TPanel* top = Strip(form.get(), L"top", TAlign::alTop, 20, strips);
    TPanel* above = Strip(form.get(), L"above", TAlign::alBottom, 40, strips);
    TSplitter splitter(form.get(), L"splitter");
    splitter.SetBounds(0, 0, 300, 3);
    splitter.SetAlign(TAlign::alBottom);
    TPanel* below = Strip(form.get(), L"below", TAlign::alBottom, 50, strips);
    TPanel* client = Strip(form.get(), L"client", TAlign::alClient, 10, strips);
    fixture::PumpUntilIdle();
    ExpectBounds({{"top", top, {0, 0, 300, 20}},
                  {"below", below, {0, 150, 300, 200}},
                  {"splitter", &splitter, {0, 147, 300, 150}},
                  {"above", above, {0, 107, 300, 147}},
                  {"client", client, {0, 20, 300, 107}}});

    // The most the strip below may take: 200 - MinSize - top, above and the splitter.
    constexpr int kMax = 200 - TSplitter::MinSize - 20 - 40 - 3;
    struct Drag {
        const char* what;
        int dy;  // from the splitter's middle; up is negative
        int height;  // of the strip below, once released
        bool hideAbove;
    } drags[] = {
        {"up by 30", -30, 80, false},
        {"down by 10", 10, 70, false},
        {"far down", 150, TSplitter::MinSize, false},
        {"far up", -190, kMax, false},
        {"far up, the strip above hidden", -190, kMax, true},
    };
    for (const auto& d : drags) {
        SCOPED_TRACE(d.what);
        above->SetVisible(!d.hideAbove);
        fixture::PumpUntilIdle();
        const POINT from = Centre(splitter);
        input::MoveTo(from);
        EXPECT_EQ(::GetCursor(), ::LoadCursorW(::GetModuleHandleW(nullptr), L"VSPLIT"));
        const int before = below->Height();
        // The pointer cannot leave the screen: a form near its edge has the drag end there,
        // which still takes the strip to its limit.
        const int bottomRow = ::GetSystemMetrics(SM_CYSCREEN) - 1;
        const auto aim = [&](int dy) { return POINT{from.x, std::clamp<LONG>(from.y + dy, 0, bottomRow)}; };
        const POINT halfway = aim(d.dy / 2), to = aim(d.dy);
        ASSERT_EQ(std::clamp<int>(before - (to.y - from.y), TSplitter::MinSize, kMax), d.height)
            << "the screen's edge stops the drag short of the height it aims for";
        input::Press(from);
        input::MoveTo(halfway);
        EXPECT_EQ(below->Height(), std::clamp<int>(before - (halfway.y - from.y), TSplitter::MinSize, kMax))
            << "while dragged";
        input::MoveTo(to);
        input::Release(to);
        EXPECT_EQ(below->Height(), d.height);
        ExpectBounds({{"below", below, {0, 200 - d.height, 300, 200}},
                      {"splitter", &splitter, {0, 197 - d.height, 300, 200 - d.height}}});
        // A move after the release sizes nothing.
        input::MoveTo(aim(d.dy + 5));
        EXPECT_EQ(below->Height(), d.height);
    }
}

// What a control drawn on its parent is told, in order.
struct Events {
    std::vector<std::string> seen;
    void Watch(TGraphicControl& c, const std::string& name) {
        c.OnMouseDown = [this, name](TObject*, TMouseButton b, TShiftState shift, int x, int y) {
            seen.push_back(name + (b == TMouseButton::mbLeft ? " left" : " right") +
                           (shift & ssDouble ? " double" : "") + " down at " + std::to_string(x) + "," +
                           std::to_string(y));
        };
        c.OnClick = [this, name](TObject*) { seen.push_back(name + " click"); };
    }
};

// The parent window hands its mouse messages to the topmost shown and enabled drawn control
// under the pointer, in that control's coordinates, and holds the capture until the release.
TEST_F(ControlTest, DrawnControlsGetTheMouseThroughTheirParent) {
    auto form = BareForm(300, 200);
    TPanel panel(form.get(), L"panel");
    panel.SetBounds(10, 10, 200, 100);
    TPaintBox under(&panel, L"under"), over(&panel, L"over");
    under.SetBounds(20, 20, 60, 40);
    over.SetBounds(50, 30, 60, 40);
    Events events;
    events.Watch(under, "under");
    events.Watch(over, "over");
    panel.OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y) {
        events.seen.push_back("panel down at " + std::to_string(x) + "," + std::to_string(y));
    };
    fixture::PumpUntilIdle();
    fixture::MessageRecorder messages(panel.Handle(), {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN,
                                                       WM_RBUTTONUP, WM_CAPTURECHANGED});

    // Two points where both controls are, far enough apart that clicks on one and then the
    // other are no double-click.
    const POINT overlap = fixture::ClientToScreen(panel.Handle(), 60, 40);
    const POINT overlap2 = fixture::ClientToScreen(panel.Handle(), 70, 50);
    const POINT underOnly = fixture::ClientToScreen(panel.Handle(), 25, 25);
    const POINT bare = fixture::ClientToScreen(panel.Handle(), 150, 80);
    const POINT outside = fixture::ClientToScreen(form->Handle(), 350, 250);
    // clang-format off
    struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> events;
        std::vector<fixture::Message> messages;  // reaching the panel
    } cases[] = {
        {"click where both are", [&] { input::Click(overlap); }, {"over left down at 10,10", "over click"},
         {{WM_LBUTTONDOWN}, {WM_LBUTTONUP}, {WM_CAPTURECHANGED}}},
        {"click on the lower one alone", [&] { input::Click(underOnly); }, {"under left down at 5,5", "under click"},
         {{WM_LBUTTONDOWN}, {WM_LBUTTONUP}, {WM_CAPTURECHANGED}}},
        {"upper one disabled", [&] { over.SetEnabled(false); input::Click(overlap); over.SetEnabled(true); },
         {"under left down at 40,20", "under click"}, {{WM_LBUTTONDOWN}, {WM_LBUTTONUP}, {WM_CAPTURECHANGED}}},
        {"upper one hidden", [&] { over.Hide(); input::Click(overlap2); over.Show(); },
         {"under left down at 50,30", "under click"}, {{WM_LBUTTONDOWN}, {WM_LBUTTONUP}, {WM_CAPTURECHANGED}}},
        {"double-click", [&] { input::Click(overlap, input::Settle::Pump, 2); },
         {"over left down at 10,10", "over click", "over left double down at 10,10", "over click"},
         {{WM_LBUTTONDOWN}, {WM_LBUTTONUP}, {WM_CAPTURECHANGED}, {WM_LBUTTONDBLCLK}, {WM_LBUTTONUP},
          {WM_CAPTURECHANGED}}},
        {"right click", [&] { input::RightClick(overlap); }, {"over right down at 10,10"},
         {{WM_RBUTTONDOWN}, {WM_RBUTTONUP}, {WM_CAPTURECHANGED}}},
        {"released off the form", [&] { input::Press(overlap); input::Release(outside); },
         {"over left down at 10,10"}, {{WM_LBUTTONDOWN}, {WM_LBUTTONUP}, {WM_CAPTURECHANGED}}},
        {"on the panel itself", [&] { input::Click(bare); }, {"panel down at 150,80"},
         {{WM_LBUTTONDOWN}, {WM_LBUTTONUP}}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        events.seen.clear();
        messages.Clear();
        c.act();
        EXPECT_EQ(events.seen, c.events);
        EXPECT_TRUE(messages.Matches(c.messages));
        EXPECT_EQ(::GetCapture(), nullptr);
    }
}

// A speed button with nothing beside it: down while pressed and the pointer on it, a click
// only for a release on it, and up again when the capture is taken away.
TEST_F(ControlTest, LoneSpeedButtonPressedReleasedOutsideAndLosingTheCapture) {
    auto form = BareForm(200, 120);
    TSpeedButton button(form.get(), L"button");
    button.SetBounds(20, 20, 25, 25);
    int clicks = 0;
    button.OnClick = [&](TObject*) { ++clicks; };
    // Shown without taking the activation from the form.
    fixture::TestWindow other(nullptr, "other", WS_POPUP, 500, 500, 60, 40);
    ::ShowWindow(other.get(), SW_SHOWNOACTIVATE);
    fixture::PumpUntilIdle();
    ASSERT_EQ(::GetForegroundWindow(), form->Handle());
    fixture::MessageRecorder messages(form->Handle(), {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_CAPTURECHANGED});

    const POINT on = Centre(button);
    // Each case presses a few pixels from the last, so that two presses make no double-click.
    POINT at = on;
    const POINT beside = fixture::ClientToScreen(form->Handle(), 150, 90);
    struct Case {
        const char* what;
        std::function<void()> act;
        int clicks;
        std::vector<fixture::Message> messages;  // reaching the form
    } cases[] = {
        {"pressed and released on it",
         [&] {
             input::Press(at);
             EXPECT_TRUE(button.Down());
             EXPECT_EQ(::GetCapture(), form->Handle());
             input::Release(at);
         },
         1,
         {{WM_LBUTTONDOWN}, {WM_LBUTTONUP}, {WM_CAPTURECHANGED}}},
        {"dragged off, back on, released outside",
         [&] {
             input::Press(at);
             input::MoveTo(beside);
             EXPECT_FALSE(button.Down());
             input::MoveTo(at);
             EXPECT_TRUE(button.Down());
             input::MoveTo(beside);
             input::Release(beside);
         },
         0,
         {{WM_LBUTTONDOWN}, {WM_LBUTTONUP}, {WM_CAPTURECHANGED}}},
        {"the capture taken while held",
         [&] {
             input::Press(at);
             EXPECT_TRUE(button.Down());
             ::SetCapture(other.get());
             fixture::PumpUntilIdle();
             EXPECT_FALSE(button.Down());
             input::Release(at);
             ::ReleaseCapture();
         },
         0,
         {{WM_LBUTTONDOWN}, {WM_CAPTURECHANGED}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        at.x = on.x - 6 + 6 * static_cast<int>(&c - cases);
        clicks = 0;
        messages.Clear();
        c.act();
        fixture::PumpUntilIdle();
        EXPECT_FALSE(button.Down());
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_TRUE(messages.Matches(c.messages));
    }
    // Nothing is left half pressed: the next click counts.
    input::Click(on);
    EXPECT_EQ(clicks, 1);
}

// ---------------------------------------------------------------- the lent DC

// What a drawing may leave changed in a device context.
struct DcState {
    int backgroundMode;
    COLORREF textColor, backgroundColor;
    HGDIOBJ font, brush, pen, bitmap;
    int mix;
    POINT viewport;
    bool operator==(const DcState& o) const {
        return backgroundMode == o.backgroundMode && textColor == o.textColor && backgroundColor == o.backgroundColor &&
               font == o.font && brush == o.brush && pen == o.pen && bitmap == o.bitmap && mix == o.mix &&
               viewport.x == o.viewport.x && viewport.y == o.viewport.y;
    }
};

DcState StateOf(HDC dc) {
    DcState s{::GetBkMode(dc),
              ::GetTextColor(dc),
              ::GetBkColor(dc),
              ::GetCurrentObject(dc, OBJ_FONT),
              ::GetCurrentObject(dc, OBJ_BRUSH),
              ::GetCurrentObject(dc, OBJ_PEN),
              ::GetCurrentObject(dc, OBJ_BITMAP),
              ::GetROP2(dc),
              {}};
    ::GetViewportOrgEx(dc, &s.viewport);
    return s;
}

void PrintTo(const DcState& s, std::ostream* os) {
    *os << "{mode " << s.backgroundMode << ", text " << std::hex << s.textColor << ", background " << s.backgroundColor
        << ", font " << s.font << ", brush " << s.brush << ", pen " << s.pen << ", bitmap " << s.bitmap << std::dec
        << ", mix " << s.mix << ", viewport " << s.viewport.x << "," << s.viewport.y << "}";
}

// WM_DRAWITEM lends the parent the button's DC, which must be in its own state again when the
// message returns. The test lends a DC of its own, in a state unlike any the button draws with,
// to the button's real parent, for each look of the button.
TEST_F(ControlTest, OwnerDrawnButtonGivesTheLentDcBackAsItCame) {
    auto form = BareForm(200, 100);
    TBitBtn button(form.get(), L"button", TBitBtnKind::bkOK);
    button.SetBounds(20, 20, 75, 25);
    fixture::PumpUntilIdle();
    const winsys::unique_hfont font(
        ::CreateFontW(-20, 0, 0, 0, FW_BOLD, TRUE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, L"Courier New"));
    const winsys::unique_hbrush brush(::CreateSolidBrush(RGB(0, 0, 255)));
    const winsys::unique_hpen pen(::CreatePen(PS_DASH, 1, RGB(255, 0, 255)));
    const struct {
        const char* look;
        UINT state;
        TWinControl* defaultButton;
    } cases[] = {
        {"up", 0, nullptr},
        {"pressed and focused", ODS_SELECTED | ODS_FOCUS, nullptr},
        {"disabled", ODS_DISABLED, nullptr},
        {"the form's default button", 0, &button},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.look);
        form->DefaultButton = c.defaultButton;
        fixture::Canvas canvas(75, 25, RGB(255, 255, 0));
        HDC dc = canvas.dc();
        const auto fontSelected = winsys::SelectObject(dc, font.get());
        const auto brushSelected = winsys::SelectObject(dc, brush.get());
        const auto penSelected = winsys::SelectObject(dc, pen.get());
        ::SetBkMode(dc, OPAQUE);
        ::SetTextColor(dc, RGB(0, 160, 0));
        ::SetBkColor(dc, RGB(160, 0, 0));
        ::SetROP2(dc, R2_XORPEN);
        ::SetViewportOrgEx(dc, 0, 0, nullptr);
        const DcState lent = StateOf(dc);

        DRAWITEMSTRUCT item{ODT_BUTTON, 0, 0, ODA_DRAWENTIRE, c.state, button.Handle(), dc, {0, 0, 75, 25}, 0};
        EXPECT_EQ(::SendMessageW(form->Handle(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item)), TRUE);
        EXPECT_GT(canvas.Ink(), 75 * 25 / 2) << "the button was not drawn";
        EXPECT_EQ(StateOf(dc), lent);
    }
    form->DefaultButton = nullptr;
}

// A drag of the splitter ends when another window takes the capture: the pointer moving on with
// the button still held sizes nothing, and neither does a drag with the right button on the
// splitter afterwards, which never sizes a strip.
TEST_F(ControlTest, SplitterDragEndsWhenAnotherWindowTakesTheCapture) {
    auto form = BareForm(300, 200);
    TSplitter splitter(form.get(), L"splitter");
    splitter.SetBounds(0, 0, 300, 3);
    splitter.SetAlign(TAlign::alBottom);
    std::vector<std::unique_ptr<TPanel>> strips;
    TPanel* below = Strip(form.get(), L"below", TAlign::alBottom, 50, strips);
    Strip(form.get(), L"client", TAlign::alClient, 10, strips);
    fixture::TestWindow other(nullptr, "other", WS_POPUP, 500, 500, 60, 40);
    ::ShowWindow(other.get(), SW_SHOWNOACTIVATE);
    fixture::PumpUntilIdle();

    const POINT from = Centre(splitter);
    input::Press(from);
    input::MoveTo({from.x, from.y - 20});
    ASSERT_EQ(below->Height(), 70) << "the drag did not size the strip";
    ::SetCapture(other.get());
    fixture::PumpUntilIdle();
    ::ReleaseCapture();
    fixture::PumpUntilIdle();
    // One pixel down, still on the splitter, which the form draws: once no window has the
    // capture, the move goes to the window under the pointer, the form.
    const POINT on = Centre(splitter);
    const POINT down{on.x, on.y + 1};
    fixture::MessageRecorder moves(form->Handle(), {WM_MOUSEMOVE});
    input::MoveTo(down);
    ASSERT_FALSE(moves.Messages().empty()) << "the move onto the splitter did not reach the form";
    EXPECT_EQ(below->Height(), 70) << "the strip followed the pointer once the capture was taken";
    input::Release(down);
    EXPECT_EQ(below->Height(), 70);

    input::RightPress(on);
    input::MoveTo({on.x, on.y - 10});
    EXPECT_EQ(below->Height(), 70) << "a right-button drag sized the strip";
    input::RightRelease({on.x, on.y - 10});
    EXPECT_EQ(::GetCapture(), nullptr);
}

// ---------------------------------------------------------------- the edit box's colours

// An enabled, writable edit box shows the button face colour behind its text and all around it,
// where the system's own edit box shows the window colour.
TEST_F(ControlTest, EditBoxIsDrawnInTheButtonFaceColour) {
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    ASSERT_NE(face, ::GetSysColor(COLOR_WINDOW)) << "the colours to tell apart are one";
    auto form = BareForm(200, 60);
    TEdit edit(form.get(), L"edit");
    edit.SetBounds(10, 10, 150, 24);
    // Blanks only: the text's cells are drawn in the background colour and nothing else.
    edit.SetText(L"            ");
    // No caret in the box.
    ::SetFocus(form->Handle());
    ::RedrawWindow(edit.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    fixture::PumpUntilIdle();
    fixture::Canvas canvas(150, 24, RGB(255, 0, 255));
    canvas.CopyFrom(edit.Handle(), {0, 0, 150, 24});
    const std::vector<DWORD> pixels = canvas.Pixels();
    const auto other = std::find_if(pixels.begin(), pixels.end(), [face](DWORD p) {
        return p != (static_cast<DWORD>(GetRValue(face)) << 16 | GetGValue(face) << 8 | GetBValue(face));
    });
    EXPECT_EQ(other, pixels.end()) << "pixel " << (other - pixels.begin()) % 150 << ", "
                                   << (other - pixels.begin()) / 150 << " is " << std::hex
                                   << (other == pixels.end() ? 0 : *other) << ", not the face colour " << face;
}

// ---------------------------------------------------------------- errors of creation

// A picture, glyph or image list whose bitmap resource cannot be loaded is an error that names
// the resource, and a picture shown before stays: a name the program has no resource of, and
// one of a resource that is no bitmap (the icon).
TEST_F(ControlTest, BitmapThatCannotBeLoadedIsAnErrorNamingIt) {
    auto form = BareForm(200, 100);
    TImage image(form.get(), L"image");
    image.LoadPicture(L"GLYPH_OK");
    ASSERT_NE(image.Picture(), nullptr);
    const HBITMAP shown = image.Picture();
    TSpeedButton button(form.get(), L"button");
    struct Case {
        const char* what;
        std::function<void(const wchar_t*)> load;
    } cases[] = {
        {"a picture", [&](const wchar_t* name) { image.LoadPicture(name); }},
        {"a glyph", [&](const wchar_t* name) { button.LoadGlyph(name); }},
        {"an image list", [](const wchar_t* name) { TImageList list(16, 16, name, RGB(255, 0, 255)); }},
    };
    for (const auto& c : cases) {
        for (const wchar_t* name : {L"NO_SUCH_PICTURE", L"MAINICON"}) {
            SCOPED_TRACE(testing::Message() << c.what << " from " << WideToUtf8(name));
            std::string error;
            try {
                c.load(name);
            } catch (const EComponentError& e) {
                error = e.what();
            }
            EXPECT_EQ(error, "ビットマップ " + WideToUtf8(name) + " を読み込めません");
        }
    }
    EXPECT_EQ(image.Picture(), shown) << "the picture shown before was dropped";
}

}  // namespace
