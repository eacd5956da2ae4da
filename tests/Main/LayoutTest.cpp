// The main window's strips at start and after the window is resized, and its focus order.
#include "support/Input.h"
#include "support/MainFormFixture.h"
#include "support/Pump.h"
#include "support/Metrics.h"
#include "support/WineDifference.h"
#include "support/WindowMoves.h"

namespace {

using fixture::MainFormFixture;
using LayoutTest = MainFormFixture;

struct Expected {
    const char* name;
    const TControl* control;
    RECT bounds;  // left, top, right, bottom within the parent's client area
};

void ExpectBounds(const std::vector<Expected>& table) {
    for (const auto& e : table) {
        RECT r = e.control->BoundsRect();
        EXPECT_EQ(r.left, e.bounds.left) << e.name;
        EXPECT_EQ(r.top, e.bounds.top) << e.name;
        EXPECT_EQ(r.right, e.bounds.right) << e.name;
        EXPECT_EQ(r.bottom, e.bounds.bottom) << e.name;
    }
}

// Windows (Vista on) gives the padded border only to an exe of subsystem 6.0 or later; Wine
// gives it to none, so there its frame is the classic one but for the caption.
void ExpectPaddedBorder(int set) {
    const auto* base = reinterpret_cast<const BYTE*>(::GetModuleHandleW(nullptr));
    const auto* nt =
        reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const int padded = ::GetSystemMetrics(SM_CXPADDEDBORDER);
    if (nt->OptionalHeader.MajorSubsystemVersion >= 6)
        WINE_DIFFERENCE("an exe of subsystem 6.0 has the padded border in its frame", padded == set, padded == 0);
    else
        EXPECT_EQ(padded, 0) << "an exe of subsystem " << nt->OptionalHeader.MajorSubsystemVersion
                             << " has no padded border";
}

// The outer size is the designed one under any metrics; the client area is what the frame
// leaves of it, and the strips keep their heights while the tree's pane takes the rest. Under
// the classic metrics that is the designed 561 x 401 with the strips where they were designed.
TEST_F(LayoutTest, ClientAreaAndStripsAtStart) {
    for (const auto& metrics : fixture::kFrameMetrics) {
        SCOPED_TRACE(metrics.name);
        fixture::ScopedFrameMetrics set(metrics);
        RecreateForm();
        auto& f = form();
        EXPECT_EQ(f.Width(), 569);
        EXPECT_EQ(f.Height(), 447);
        RECT client;
        ::GetClientRect(f.Handle(), &client);
        const SIZE framed = fixture::ClientSizeOfFramedWindow(569, 447);
        EXPECT_EQ(client.right, framed.cx);
        EXPECT_EQ(client.bottom, framed.cy);
        if (metrics.classic) {
            EXPECT_EQ(client.right, 561);
            EXPECT_EQ(client.bottom, 401);
        } else {
            EXPECT_LT(client.bottom, 401) << "the caption is no taller than the classic one";
            ExpectPaddedBorder(metrics.paddedBorder);
        }
        const int w = client.right, h = client.bottom;
        ExpectBounds({
            {"Panel4", &f.Panel4, {0, 0, w, 33}},
            {"Panel2", &f.Panel2, {0, 33, w, h - 182}},
            {"Panel3", &f.Panel3, {0, 0, w, 17}},
            {"TreeView1", &f.TreeView1, {0, 17, w, h - 215}},
            {"Panel6", &f.Panel6, {0, h - 182, w, h - 168}},
            {"Splitter1", &f.Splitter1, {0, h - 168, w, h - 165}},
            {"pnlBottom", &f.pnlBottom, {0, h - 165, w, h - 17}},
            {"lsvClass", &f.lsvClass, {0, 0, w, 148}},
            {"Panel7", &f.Panel7, {0, h - 17, w, h}},
            {"Panel8", &f.Panel8, {0, 0, 32, 17}},
            {"Panel1", &f.Panel1, {32, 0, 116, 17}},
            {"PaintBox1", &f.PaintBox1, {1, 1, 83, 16}},
            {"pnlMsg", &f.pnlMsg, {116, 0, 469, 17}},
            {"StatusBar1", &f.StatusBar1, {w - 89, 0, w, 17}},
        });
    }
}

// Only the tree pane changes height; every strip follows the width.
TEST_F(LayoutTest, ResizingMovesOnlyThePaneBetweenTheStrips) {
    auto& f = form();
    struct Size {
        int width, height;
    } sizes[] = {{569, 647}, {569, 300}, {869, 447}};
    for (auto size : sizes) {
        ::SetWindowPos(f.Handle(), nullptr, 0, 0, size.width, size.height, SWP_NOMOVE | SWP_NOZORDER);
        fixture::PumpUntilIdle();
        RECT client;
        ::GetClientRect(f.Handle(), &client);
        const int w = client.right, h = client.bottom;
        SCOPED_TRACE(testing::Message() << "client " << w << " x " << h);
        ExpectBounds({
            {"Panel4", &f.Panel4, {0, 0, w, 33}},
            {"Panel2", &f.Panel2, {0, 33, w, h - 182}},
            {"TreeView1", &f.TreeView1, {0, 17, w, h - 215}},
            {"Panel6", &f.Panel6, {0, h - 182, w, h - 168}},
            {"Splitter1", &f.Splitter1, {0, h - 168, w, h - 165}},
            {"pnlBottom", &f.pnlBottom, {0, h - 165, w, h - 17}},
            {"Panel7", &f.Panel7, {0, h - 17, w, h}},
            {"pnlMsg", &f.pnlMsg, {116, 0, 469, 17}},
            {"StatusBar1", &f.StatusBar1, {w - 89, 0, w, 17}},
        });
    }
}

// The focus starts in the tree; Tab and Shift+Tab move between the tree and the list only,
// past the panels, images and buttons.
TEST_F(LayoutTest, FocusStartsInTheTreeAndTabGoesBetweenTreeAndList) {
    auto& f = form();
    EXPECT_EQ(::GetFocus(), f.TreeView1.Handle());
    const struct {
        std::vector<WORD> keys;
        const TWinControl* focused;
    } steps[] = {
        {{VK_TAB}, &f.lsvClass},
        {{VK_TAB}, &f.TreeView1},
        {{VK_SHIFT, VK_TAB}, &f.lsvClass},
        {{VK_SHIFT, VK_TAB}, &f.TreeView1},
    };
    for (const auto& step : steps) {
        input::Keys(step.keys);
        EXPECT_EQ(::GetFocus(), step.focused->Handle()) << WideToUtf8(step.focused->Name());
    }
}

// The work area set for a test, and the one before put back.
class ScopedWorkArea {
public:
    explicit ScopedWorkArea(RECT area) {
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &before_, 0);
        set_ = ::SystemParametersInfoW(SPI_SETWORKAREA, 0, &area, 0);
    }
    ~ScopedWorkArea() {
        if (set_) ::SystemParametersInfoW(SPI_SETWORKAREA, 0, &before_, 0);
    }
    ScopedWorkArea(const ScopedWorkArea&) = delete;
    ScopedWorkArea& operator=(const ScopedWorkArea&) = delete;

private:
    RECT before_{};
    BOOL set_ = FALSE;
};

// At its first show the main window is centred on the screen, the whole of it
// (SM_CXSCREEN x SM_CYSCREEN), not the work area, here set to the screen's left half; shown
// again after a move, it stays where it was moved to.
TEST_F(LayoutTest, MainWindowIsCentredOnTheScreenAtItsFirstShowOnly) {
    const int cx = ::GetSystemMetrics(SM_CXSCREEN), cy = ::GetSystemMetrics(SM_CYSCREEN);
    const RECT area{0, 0, cx / 2, cy - 40};
    const ScopedWorkArea half(area);
    RECT work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    ASSERT_TRUE(::EqualRect(&work, &area)) << "the work area was not set";
    fixture::HiddenWindowMoves moves(L"TMainForm");
    RecreateForm();
    auto& f = form();
    RECT r{};
    ::GetWindowRect(f.Handle(), &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    ASSERT_FALSE(moves.asked.empty()) << "the main window was shown without a place";
    EXPECT_EQ(moves.asked.back().x, (cx - w) / 2);
    EXPECT_EQ(moves.asked.back().y, (cy - h) / 2);

    f.Hide();
    fixture::PumpUntilIdle();
    f.SetBounds(30, 40, w, h);
    moves.asked.clear();
    moves.askedShown.clear();
    f.Show();
    // What Show itself asked for, shown or not; the window manager's moves come later, through
    // the message loop.
    const std::vector<POINT> asked = moves.asked, askedShown = moves.askedShown;
    fixture::PumpUntilIdle();
    EXPECT_TRUE(asked.empty()) << "moved again as it was shown, to " << asked.back().x << ", " << asked.back().y;
    EXPECT_TRUE(askedShown.empty()) << "moved once shown, to " << askedShown.back().x << ", " << askedShown.back().y;
}

}  // namespace
