// The main window's whole life as a user lives it, with every release that the handle owners
// make along the way checked: one that fails is a handle released twice or by the wrong owner.
#include "About.h"
#include "support/FailedReleases.h"
#include "support/MainFormFixture.h"
#include "support/Input.h"
#include "support/ModalScript.h"
#include "support/Pump.h"
#include "support/Subclass.h"
#include "support/TestWindow.h"
#include "support/WindowReads.h"

namespace {

using fixture::Centre;
using fixture::PumpUntil;
using fixture::PumpUntilIdle;

class LifeTest : public fixture::MainFormFixture {};

// Start, the pointer over two windows (a row and a flash each), Stop, a right-click on a node
// that shows its window, the About dialog closed with Enter, the toolbar folded and unfolded,
// Refresh, Exit, and the window destroyed.
TEST_F(LifeTest, EveryReleaseOfTheWholeLifeSucceeds) {
    fixture::TestWindow a(nullptr, "life A", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 40, 220, 160);
    fixture::TestWindow b(nullptr, "life B", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 300, 220, 160);
    fixture::FailedReleaseRecorder recorder;
    auto& f = form();
    WaitForTree();
    RefreshTree();

    input::Click(Centre(f.btnStart));
    for (auto [wnd, rows] : {std::pair{a.get(), 1}, {b.get(), 2}}) {
        input::MoveCursor(Centre(wnd));
        // The tick that makes a row flashes its window before it returns: once the row is
        // there, so is the end of that flash.
        ASSERT_TRUE(PumpUntil([&f, rows = rows] { return f.lsvClass.Count() == rows; }, 10000))
            << "no row " << rows << " within 10 s; capture " << (f.btnStart.Enabled() ? "is off" : "is on")
            << ", the window " << fixture::WindowAtText(Centre(wnd));
    }
    input::Click(Centre(f.btnEnd));
    ASSERT_TRUE(f.btnStart.Enabled());

    HTREEITEM node = fixture::FindNode(f.TreeView1, a.get());
    ASSERT_NE(node, nullptr);
    f.TreeView1.Select(node);
    RECT row;
    ASSERT_TRUE(TreeView_GetItemRect(f.TreeView1.Handle(), node, &row, TRUE));
    bool activated = false;
    fixture::Subclass activations(a.get(), [&activated](UINT msg, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_ACTIVATE && LOWORD(wp) != WA_INACTIVE) activated = true;
        return std::nullopt;
    });
    input::RightClick(Centre(f.TreeView1.Handle(), row));
    EXPECT_TRUE(PumpUntil([&activated] { return activated; }, 10000))
        << "the right-click did not activate the selected node's window within 10 s";
    ASSERT_TRUE(PumpUntil([&f] { return ::GetForegroundWindow() == f.Handle(); }, 10000));

    bool shown = false;
    fixture::ModalScript about({[&shown] { return shown = frmAbout && ::GetActiveWindow() == frmAbout->Handle(); },
                                fixture::ModalScript::Do([] { input::Keys({VK_RETURN}, input::Settle::Wait); })},
                               [] {
                                   return frmAbout && ::IsWindowVisible(frmAbout->Handle())
                                              ? std::vector<TForm*>{frmAbout}
                                              : std::vector<TForm*>{};
                               });
    input::Click(Centre(f.btnAbout));
    EXPECT_TRUE(shown);
    ASSERT_TRUE(PumpUntil([] { return frmAbout == nullptr; }, 2000));

    input::Click(Centre(f.Image1));
    ASSERT_FALSE(f.Panel4.Visible());
    input::Click(Centre(f.Image2));
    ASSERT_TRUE(f.Panel4.Visible());

    input::Click(Centre(f.btnRefresh));
    WaitForTree();
    EXPECT_NE(fixture::FindNode(f.TreeView1, b.get()), nullptr);

    f.Close1.Click();
    PumpUntilIdle();
    EXPECT_TRUE(Application->Terminated());
    delete MainForm;
    Application->MainForm = nullptr;
    EXPECT_EQ(recorder.Releases(), std::vector<std::string>{});
}

}  // namespace
