// The folding toolbar: the hover poll of the two grips, driven by the real pointer, and
// folding and unfolding by real clicks.
#include "support/FixtureProgram.h"
#include "support/HelperProcess.h"
#include "support/Input.h"
#include "support/MainFormFixture.h"
#include "support/Pump.h"
#include "support/TestWindow.h"
#include "support/WindowReads.h"
#include "winsys/WinSys.h"

namespace {

using input::MoveCursor;

std::vector<DWORD> PictureBits(const TImage& image) {
    HBITMAP picture = image.Picture();
    const SIZE size = BitmapSize(picture);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), size.cx, -size.cy, 1, 32, BI_RGB};
    std::vector<DWORD> bits(size.cx * size.cy);
    ::GetDIBits(winsys::GetDC(nullptr).get(), picture, 0, size.cy, bits.data(), &info, DIB_RGB_COLORS);
    return bits;
}

// Which of its two pictures a grip shows, by the bits of the bitmaps.
std::string Look(const TImage& grip, const TImage& normal, const TImage& highlighted) {
    const auto bits = PictureBits(grip);
    if (bits == PictureBits(normal)) return "normal";
    if (bits == PictureBits(highlighted)) return "highlighted";
    return "other";
}

class ToolbarTest : public fixture::MainFormFixture {
protected:
    // Counts the polls of the grips' hover timer that saw the pointer where the test put it, over
    // the window the test meant: on a busy machine Wine may report a moved pointer late, and for
    // a moment even at its old place again, and a window shown or moved a moment ago may not be
    // the one found there yet, so both are read before and after each poll.
    void SetUp() override {
        MainFormFixture::SetUp();
        const TNotifyEvent poll = form().tmrBarCheck.OnTimer;
        form().tmrBarCheck.OnTimer = [this, poll](TObject* sender) {
            const bool before = PointerAtTarget();
            poll(sender);
            if (before && PointerAtTarget()) ++polls_;
        };
    }
    bool PointerAtTarget() const {
        POINT now{};
        return ::GetCursorPos(&now) && now.x == target_.x && now.y == target_.y &&
               ::WindowFromPoint(target_) == targetWindow_;
    }

    std::string Image1Look() { return Look(form().Image1, form().imgBar1, form().imgBar2); }
    std::string Image2Look() { return Look(form().Image2, form().imgBar3, form().imgBar4); }

    POINT OnForm(int x, int y) { return fixture::ClientToScreen(form().Handle(), x, y); }
    POINT OnGrip() { return fixture::ClientToScreen(form().pnlWaitBar.Handle(), 4, 4); }
    POINT OnButton() { return fixture::ClientToScreen(form().Panel4.Handle(), 86, 18); }
    POINT OnTree() { return fixture::ClientToScreen(form().TreeView1.Handle(), 200, 60); }
    POINT OnFoldedGrip() { return fixture::ClientToScreen(form().pnlBar2.Handle(), 20, 4); }

    // Rests the pointer at pt, over the window under, until a poll has seen it there.
    void RestAt(POINT pt, HWND under) {
        MoveCursor(pt);
        AwaitPoll(pt, under);
    }
    // Runs the message loop until a poll that began after the call has seen the pointer at pt with
    // the window under there. Each poll reads the pointer afresh, so that one settles both grips.
    void AwaitPoll(POINT pt, HWND under) {
        target_ = pt;
        targetWindow_ = under;
        const int wanted = polls_ + 1;
        EXPECT_TRUE(fixture::PumpUntil([&] { return polls_ >= wanted; }, 3000))
            << "no poll of tmrBarCheck saw the pointer at (" << pt.x << ", " << pt.y << ") over "
            << fixture::WindowDescription(under) << " within 3 s; " << fixture::PointerText() << "; the point "
            << fixture::WindowAtText(pt);
    }

    HWND Form() { return form().Handle(); }
    HWND Grip() { return form().pnlWaitBar.Handle(); }
    HWND Toolbar() { return form().Panel4.Handle(); }
    HWND Tree() { return form().TreeView1.Handle(); }
    HWND FoldedGrip() { return form().pnlBar2.Handle(); }

    POINT target_{-1, -1};
    HWND targetWindow_ = nullptr;
    int polls_ = 0;
};

TEST_F(ToolbarTest, GripLightsUpUnderPointerAndGoesOutOnAnotherPartOfTheProgram) {
    ASSERT_NE(PictureBits(form().imgBar1), PictureBits(form().imgBar2));
    ASSERT_NE(PictureBits(form().imgBar3), PictureBits(form().imgBar4));
    EXPECT_EQ(Image1Look(), "normal");
    EXPECT_EQ(Image2Look(), "normal");
    const struct {
        const char* name;
        POINT pt;
        HWND under;
    } leaves[] = {
        {"toolbar button", OnButton(), Toolbar()},
        {"menu bar", OnForm(200, -10), Form()},
        {"tree", OnTree(), Tree()},
    };
    for (const auto& leave : leaves) {
        SCOPED_TRACE(leave.name);
        RestAt(OnGrip(), Grip());
        EXPECT_EQ(Image1Look(), "highlighted");
        EXPECT_TRUE(BarHover);
        RestAt(leave.pt, leave.under);
        EXPECT_EQ(Image1Look(), "normal");
        EXPECT_FALSE(BarHover);
    }
}

// The highlighted pictures differ from the normal ones in the face and the shading only.
TEST_F(ToolbarTest, HighlightedGripsChangeFaceAndShadingOnly) {
    constexpr DWORD kSilver = 0xC0C0C0, kGrey = 0x808080, kWhite = 0xFFFFFF, kBlack = 0, kLavender = 0xC8C8FF,
                    kNavy = 0x303060;
    auto& f = form();
    const struct {
        const char* name;
        const TImage* normal;
        const TImage* highlighted;
        int x, y;
        DWORD normalColour, highlightedColour;
    } pixels[] = {
        {"upright face", &f.imgBar1, &f.imgBar2, 1, 12, kSilver, kLavender},
        {"upright top row", &f.imgBar1, &f.imgBar2, 4, 0, kWhite, kWhite},
        {"upright right column", &f.imgBar1, &f.imgBar2, 8, 12, kGrey, kNavy},
        {"upright bottom row", &f.imgBar1, &f.imgBar2, 4, 27, kGrey, kNavy},
        {"tab face", &f.imgBar3, &f.imgBar4, 30, 3, kSilver, kLavender},
        {"tab shadow row", &f.imgBar3, &f.imgBar4, 15, 8, kGrey, kNavy},
        {"tab shading along the diagonal", &f.imgBar3, &f.imgBar4, 32, 3, kGrey, kNavy},
        {"tab diagonal", &f.imgBar3, &f.imgBar4, 33, 3, kBlack, kBlack},
        {"tab beyond the diagonal, top", &f.imgBar3, &f.imgBar4, 35, 2, kSilver, kSilver},
        {"tab beyond the diagonal, bottom", &f.imgBar3, &f.imgBar4, 36, 8, kSilver, kSilver},
    };
    for (const auto& p : pixels) {
        SCOPED_TRACE(p.name);
        const int width = BitmapSize(p.normal->Picture()).cx;
        ASSERT_EQ(BitmapSize(p.highlighted->Picture()).cx, width);
        EXPECT_EQ(PictureBits(*p.normal)[p.y * width + p.x] & 0xFFFFFF, p.normalColour);
        EXPECT_EQ(PictureBits(*p.highlighted)[p.y * width + p.x] & 0xFFFFFF, p.highlightedColour);
    }
}

TEST_F(ToolbarTest, GripGoesOutOnTheTitleBar) {
    RECT window;
    ::GetWindowRect(form().Handle(), &window);
    const POINT caption{window.left + 200, window.top + 10};
    ASSERT_EQ(::SendMessageW(form().Handle(), WM_NCHITTEST, 0, MAKELPARAM(caption.x, caption.y)), HTCAPTION);
    // Without a window manager Wine keeps the caption in the metrics but not on the screen:
    // the point there belongs to the desktop.
    ASSERT_EQ(::WindowFromPoint(caption), form().Handle()) << "the caption is not on the screen";
    RestAt(OnGrip(), Grip());
    ASSERT_EQ(Image1Look(), "highlighted");
    RestAt(caption, Form());
    EXPECT_EQ(Image1Look(), "normal");
    EXPECT_FALSE(BarHover);
}

// A point of the screen where the window system finds the desktop itself, searched on a grid.
bool FindBareDesktop(POINT& found) {
    const int width = ::GetSystemMetrics(SM_CXSCREEN), height = ::GetSystemMetrics(SM_CYSCREEN);
    for (int y = 10; y < height; y += 30)
        for (int x = 10; x < width; x += 30)
            if (::WindowFromPoint({x, y}) == ::GetDesktopWindow()) {
                found = {x, y};
                return true;
            }
    return false;
}

TEST_F(ToolbarTest, GripStaysLitWhenThePointerLeavesTheProgramUntilItIsBackOnAnotherControl) {
    fixture::TestWindow other(nullptr, "other program", WS_POPUP | WS_VISIBLE, 20, 300, 200, 100);
    // The grips react also while another window is the active one.
    // With a window manager the activation takes effect a little later.
    ::SetForegroundWindow(other.get());
    ASSERT_TRUE(fixture::PumpUntil([&other] { return ::GetForegroundWindow() == other.get(); }, 2000));
    POINT desktop{};
    ASSERT_TRUE(fixture::PumpUntil([&desktop] { return FindBareDesktop(desktop); }, 3000))
        << "no point of the screen is bare desktop";
    const struct {
        const char* name;
        POINT pt;
        HWND under;
    } outside[] = {
        {"desktop", desktop, ::GetDesktopWindow()},
        {"window not of the program", {100, 350}, other.get()},
    };
    for (const auto& out : outside) {
        SCOPED_TRACE(out.name);
        // A window of an earlier test, or of another process, may take a moment to go.
        ASSERT_TRUE(fixture::PumpUntil([&out] { return ::WindowFromPoint(out.pt) == out.under; }, 3000))
            << fixture::WindowAtText(out.pt);
        RestAt(OnGrip(), Grip());
        RestAt(out.pt, out.under);
        EXPECT_EQ(Image1Look(), "highlighted");
        EXPECT_TRUE(BarHover);
        RestAt(OnButton(), Toolbar());
        EXPECT_EQ(Image1Look(), "normal");
        EXPECT_FALSE(BarHover);
    }
}

TEST_F(ToolbarTest, OneFlagCarriesTheHighlightThroughFoldingAndUnfolding) {
    auto& f = form();
    // Over the grip, a few pixels down: once folded, the same point lies on pnlBar2.
    const POINT grip = OnForm(4, 5);
    RestAt(grip, Grip());
    input::Click(grip);
    ASSERT_FALSE(f.Panel4.Visible());
    EXPECT_EQ(Image1Look(), "highlighted");
    AwaitPoll(grip, FoldedGrip());
    EXPECT_EQ(Image2Look(), "highlighted");
    EXPECT_TRUE(BarHover);
    EXPECT_EQ(Image1Look(), "highlighted");

    RestAt(OnTree(), Tree());
    EXPECT_EQ(Image2Look(), "normal");
    EXPECT_FALSE(BarHover);
    // The hidden grip's picture is left as it was.
    EXPECT_EQ(Image1Look(), "highlighted");

    const POINT folded = OnFoldedGrip();
    RestAt(folded, FoldedGrip());
    EXPECT_EQ(Image2Look(), "highlighted");
    // Unfolded, the point lies on a toolbar button. Until the next poll Image1 keeps the
    // picture it had when it was hidden.
    f.tmrBarCheck.SetEnabled(false);
    input::Click(folded);
    ASSERT_TRUE(f.Panel4.Visible());
    EXPECT_EQ(Image1Look(), "highlighted");
    f.tmrBarCheck.SetEnabled(true);
    AwaitPoll(folded, Toolbar());
    EXPECT_EQ(Image1Look(), "normal");
    EXPECT_FALSE(BarHover);
    // The toolbar test cleared the flag, so the folded grip's test leaves its picture alone.
    EXPECT_EQ(Image2Look(), "highlighted");
}

TEST_F(ToolbarTest, ClicksFoldAndUnfoldAndTheToolbarAlwaysReturnsToTheTop) {
    auto& f = form();
    const RECT unfolded = f.Panel2.BoundsRect();
    ASSERT_EQ(unfolded.top, 33);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        input::Click(OnGrip());
        ASSERT_TRUE(f.pnlSleepBar.Visible());
        EXPECT_FALSE(f.Panel4.Visible());
        EXPECT_EQ(f.pnlSleepBar.Top(), 0);
        EXPECT_EQ(f.pnlSleepBar.Height(), 12);
        EXPECT_EQ(f.Panel2.Top(), 12);
        EXPECT_EQ(f.Panel2.Height(), unfolded.bottom - unfolded.top + 21);

        // pnlBar2 is 3 pixels wider than Image2: a click there does nothing.
        input::Click(fixture::ClientToScreen(f.pnlBar2.Handle(), f.Image2.Width() + 1, 4));
        EXPECT_TRUE(f.pnlSleepBar.Visible());
        EXPECT_FALSE(f.Panel4.Visible());

        input::Click(OnFoldedGrip());
        ASSERT_TRUE(f.Panel4.Visible());
        EXPECT_FALSE(f.pnlSleepBar.Visible());
        EXPECT_EQ(f.Panel4.Top(), 0);
        RECT panel2 = f.Panel2.BoundsRect();
        EXPECT_TRUE(::EqualRect(&panel2, &unfolded));
    }
}

// Windows of another process never count as the program's controls, whatever they carry: a
// property, of the name that tied windows to their controls before or another, and user data,
// whose value is an address of this process (as a second copy of the program, laid out alike,
// gives) or a bogus one; or another main window of the program. No property of the grip's own
// window leads to it, so nothing another process reads there tells it what to forge.
TEST_F(ToolbarTest, GripsDoNotLightUpForWindowsOfAnotherProcess) {
    auto& f = form();
    const TWinControl* grip = &f.pnlWaitBar;
    ASSERT_EQ(ui::WideToUtf8(fixture::PropertyNameOf(grip->Handle(), grip)), "")
        << "a property of the grip's window leads to it";
    const struct {
        const char* name;
        std::string property;
        std::string value;
    } windows[] = {
        {"a generic name, a bogus value", "ui.TWinControl", "DEADBEE0"},
        {"a generic name, our grip's address", "ui.TWinControl", fixture::HexText(grip)},
        {"the old tie's name, a bogus value", "Corvane.TWinControl", "DEADBEE0"},
        {"the old tie's name, our grip's address", "Corvane.TWinControl", fixture::HexText(grip)},
    };
    std::string args;
    for (const auto& w : windows) args += " \"" + w.property + "\" " + w.value;
    fixture::HelperProcess helper("foreign_fixture.exe", args);
    const std::vector<HWND> handles = fixture::HandlesInLine(helper.ReadyLine());
    ASSERT_EQ(handles.size(), 2 + std::size(windows)) << helper.ReadyLine();

    struct Point {
        std::string name;
        POINT pt;
        HWND under;
    };
    std::vector<Point> points{{"another main window's grip", fixture::ClientToScreen(handles[1], 4, 4), handles[1]}};
    for (size_t i = 0; i < std::size(windows); ++i)
        points.push_back({windows[i].name, fixture::Centre(handles[2 + i]), handles[2 + i]});
    for (const auto& p : points) {
        SCOPED_TRACE(p.name);
        ASSERT_TRUE(fixture::WaitFor([&] { return ::WindowFromPoint(p.pt) == p.under; }, 3000))
            << fixture::WindowAtText(p.pt);
        RestAt(p.pt, p.under);
        EXPECT_EQ(Image1Look(), "normal");
        EXPECT_FALSE(BarHover);
        // The poll goes on and still finds the program's own grip.
        RestAt(OnGrip(), Grip());
        EXPECT_EQ(Image1Look(), "highlighted");
        RestAt(OnButton(), Toolbar());
        ASSERT_EQ(Image1Look(), "normal");
    }
}

}  // namespace
