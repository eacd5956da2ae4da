// A change of the system colours, made with SetSysColors as a switch of theme makes one: each form
// tells every control under it, and what the program draws itself shows the new colours on the
// screen.
#include "About.h"
#include "support/MainFormFixture.h"
#include "support/Messages.h"
#include "support/Pump.h"
#include "support/WindowReads.h"
#include "winsys/WinSys.h"
#include <memory>
#include <sstream>
#include <utility>

namespace {

using SysColorTest = fixture::MainFormFixture;
using fixture::PumpUntil;
using fixture::PumpUntilIdle;

// Colours that no part of either window shows by default.
constexpr COLORREF kFace = RGB(30, 140, 90), kWindow = RGB(250, 220, 40);

// System colours set for the object's lifetime and put back after, also when a check returns
// early. SetSysColors is system-wide: each lane of the test command has a wineserver of its own.
class ScopedSysColors {
public:
    ScopedSysColors(std::vector<int> indexes, std::vector<COLORREF> colours) : indexes_(std::move(indexes)) {
        for (int index : indexes_) saved_.push_back(::GetSysColor(index));
        set_ = ::SetSysColors(static_cast<int>(indexes_.size()), indexes_.data(), colours.data());
    }
    ~ScopedSysColors() {
        if (set_) ::SetSysColors(static_cast<int>(indexes_.size()), indexes_.data(), saved_.data());
    }
    ScopedSysColors(const ScopedSysColors&) = delete;
    ScopedSysColors& operator=(const ScopedSysColors&) = delete;
    bool Set() const { return set_; }

private:
    std::vector<int> indexes_;
    std::vector<COLORREF> saved_;
    bool set_ = false;
};

// A window under a form, which the form tells of the change.
struct Control {
    const char* name;
    HWND wnd;
};

// A point of a window's client area where the program paints the button face itself.
struct Face {
    const char* name;
    HWND wnd;
    POINT at;
};

constexpr DWORD kScreenWait = 3000;

// Pumps this thread's messages until the screen shows the colour at the face's point.
::testing::AssertionResult Shows(const Face& face, COLORREF colour) {
    const POINT pt = fixture::ClientToScreen(face.wnd, face.at.x, face.at.y);
    if (PumpUntil([&] { return fixture::ScreenPixel(pt) == colour; }, kScreenWait))
        return ::testing::AssertionSuccess();
    std::ostringstream what;
    what << face.name << " at (" << face.at.x << ", " << face.at.y << ") shows 0x" << std::hex
         << fixture::ScreenPixel(pt) << " on the screen, not 0x" << colour << ", after " << std::dec << kScreenWait
         << " ms; " << fixture::WindowAtText(pt);
    return ::testing::AssertionFailure() << what.str();
}

// Changes the window and face colours: the form is sent WM_SYSCOLORCHANGE by the system, each
// control receives it with the form's parameters, and each face is repainted in the new colour.
void ExpectTheChangeReachesEveryPart(const TForm& form, const std::vector<Control>& controls,
                                     const std::vector<Face>& faces) {
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    ASSERT_NE(face, kFace);
    for (const Face& f : faces) ASSERT_TRUE(Shows(f, face)) << "before the change";

    fixture::MessageRecorder toForm(form.Handle(), {WM_SYSCOLORCHANGE});
    std::vector<std::unique_ptr<fixture::MessageRecorder>> toControls;
    toControls.reserve(controls.size());
    for (const Control& c : controls)
        toControls.push_back(std::make_unique<fixture::MessageRecorder>(c.wnd, std::vector<UINT>{WM_SYSCOLORCHANGE}));

    ScopedSysColors colours({COLOR_WINDOW, COLOR_BTNFACE}, {kWindow, kFace});
    ASSERT_TRUE(colours.Set());
    ASSERT_TRUE(PumpUntil([&] { return !toForm.Messages().empty(); }, kScreenWait))
        << "the system sent the form no WM_SYSCOLORCHANGE";
    // The form has handled it by now: a sent message is handled as it is received.
    const auto& sent = toForm.Messages().front();
    for (size_t i = 0; i < controls.size(); ++i) {
        SCOPED_TRACE(controls[i].name);
        const auto& told = toControls[i]->Messages();
        if (told.empty()) {
            ADD_FAILURE() << controls[i].name << " received no WM_SYSCOLORCHANGE";
            continue;
        }
        EXPECT_EQ(told.front().wParam, sent.wParam);
        EXPECT_EQ(told.front().lParam, sent.lParam);
    }
    for (const Face& f : faces) EXPECT_TRUE(Shows(f, kFace)) << "after the change";
}

TEST_F(SysColorTest, MainFormTellsItsControlsAndRepaintsItsFaces) {
    auto& f = form();
    f.tmrDefault.SetEnabled(false);  // the tree pass would draw the busy bar meanwhile
    PumpUntilIdle();
    // The toolbar's hint tooltip is a top-level window, which the system tells itself.
    const std::vector<Control> controls = {
        {"TreeView1", f.TreeView1.Handle()},
        {"lsvClass", f.lsvClass.Handle()},
        {"lsvClass's header", ListView_GetHeader(f.lsvClass.Handle())},
        {"StatusBar1", f.StatusBar1.Handle()},
    };
    // Where nothing lies over the faces: the splitter is drawn in its parent's colour, the
    // toolbar grip's picture leaves its panel's bottom row, the busy bar's box is wiped in
    // Panel2's colour, and the strip's face shows between pnlMsg and the status bar.
    ExpectTheChangeReachesEveryPart(f, controls,
                                    {
                                        {"Splitter1", f.Handle(), {300, f.Splitter1.Top() + 1}},
                                        {"Panel4", f.Panel4.Handle(), {250, 20}},
                                        {"pnlWaitBar", f.pnlWaitBar.Handle(), {4, 31}},
                                        {"Panel3", f.Panel3.Handle(), {400, 8}},
                                        {"Panel6", f.Panel6.Handle(), {300, 7}},
                                        {"Panel1", f.Panel1.Handle(), {40, 8}},
                                        {"Panel7", f.Panel7.Handle(), {f.pnlMsg.Left() + f.pnlMsg.Width() + 1, 8}},
                                    });

    // The folded toolbar: its strip and the 3 pixels of its grip's panel right of the picture.
    f.Image1Click(nullptr);
    PumpUntilIdle();
    ExpectTheChangeReachesEveryPart(f, controls,
                                    {
                                        {"pnlSleepBar", f.pnlSleepBar.Handle(), {300, 10}},
                                        {"pnlBar2", f.pnlBar2.Handle(), {f.Image2.Width() + 1, 5}},
                                    });
}

// The point, in the label's parent, in the middle of the blank that ends the given start of
// the label's caption.
POINT InTheBlank(const TLabel& label, const std::wstring& start) {
    auto dc = winsys::GetDC(label.Parent()->Handle());
    auto font = winsys::SelectObject(dc.get(), label.Parent()->Font());
    SIZE blank{}, upTo{};
    ::GetTextExtentPoint32W(dc.get(), L" ", 1, &blank);
    ::GetTextExtentPoint32W(dc.get(), start.c_str(), static_cast<int>(start.size()), &upTo);
    return {label.Left() + upTo.cx - blank.cx / 2 - 1, label.Top() + label.Height() / 2};
}

TEST_F(SysColorTest, AboutDialogTellsItsControlsAndRepaintsItsFaces) {
    form().tmrDefault.SetEnabled(false);
    auto about = std::make_unique<TfrmAbout>();
    about->Show();
    PumpUntilIdle();
    // The dialog holds no common control (the program's manifest keeps them at version 5), but
    // the form tells every window under it, the system's button and edit boxes too. The edit
    // boxes' backgrounds come from the dialog's answer to WM_CTLCOLOREDIT; their points lie
    // right of their texts, the version label's in the blank of its text, over the logo.
    ExpectTheChangeReachesEveryPart(*about,
                                    {
                                        {"BitBtn1", about->BitBtn1.Handle()},
                                        {"Edit1", about->Edit1.Handle()},
                                        {"Edit2", about->Edit2.Handle()},
                                    },
                                    {
                                        {"frmAbout", about->Handle(), {10, 10}},
                                        {"Label1", about->Handle(), InTheBlank(about->Label1, L"Version ")},
                                        {"Edit1", about->Edit1.Handle(), {about->Edit1.Width() - 5, 10}},
                                        {"Edit2", about->Edit2.Handle(), {about->Edit2.Width() - 5, 10}},
                                    });
}

// The busy bar is wiped at the next idle moment in Panel2's colour as it is then.
TEST_F(SysColorTest, BusyBarIsWipedInTheFaceColourOfNow) {
    auto& f = form();
    f.tmrDefault.SetEnabled(false);
    ScopedSysColors colours({COLOR_BTNFACE}, {kFace});
    ASSERT_TRUE(colours.Set());
    // The repaint that the change brings is on the screen before the bar is drawn, or it would
    // wipe the bar itself.
    const Face bar{
        "the busy bar", f.Panel1.Handle(), {f.PaintBox1.Left() + BusyBarPos + BusyBarStep + 1, f.PaintBox1.Top() + 7}};
    ASSERT_TRUE(Shows(bar, kFace)) << "the panel before the bar";
    // The idle event is held back until the bar has reached the screen.
    auto idle = std::exchange(Application->OnIdle, nullptr);
    f.StepBusyBar();
    EXPECT_TRUE(Shows(bar, RGB(128, 128, 128))) << "the bar drawn";
    Application->OnIdle = idle;
    EXPECT_TRUE(Shows(bar, kFace)) << "the bar wiped";
}

}  // namespace
