#include "support/MainFormFixture.h"
#include "support/Pump.h"
#include "winsys/WinSys.h"

namespace fixture {

void MainFormFixture::SetUp() {
    Application->Initialize();
    Application->Title = L"Corvane";
    ResetModuleState();
    MainForm = new TMainForm();
    Application->MainForm = MainForm;
    MainForm->ShowWithCommand(SW_SHOWNORMAL);
    PumpUntilIdle();
}

void MainFormFixture::TearDown() {
    delete MainForm;
    Application->MainForm = nullptr;
    Application->OnIdle = nullptr;
    Application->OnException = nullptr;
    // Drop what the window left behind, a quit message from Exit included.
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {}
}

void MainFormFixture::WaitForTree() {
    ASSERT_TRUE(PumpUntil([this] { return !form().tmrDefault.Enabled(); }, 5000))
        << "tmrDefault was still on after 5 s: the tree's pass did not come";
    PumpUntilIdle();
}

void MainFormFixture::RefreshTree() {
    form().btnRefreshClick(nullptr);
    WaitForTree();
}

HTREEITEM FindNode(const TTreeView& tree, HWND wnd) {
    const std::string prefix = "{" + HandleText(wnd) + "}";
    // Next walks the tree from the first root, and the first label with the prefix wins.
    for (HTREEITEM node = tree.FirstRoot(); node; node = tree.Next(node))
        if (tree.Text(node).rfind(prefix, 0) == 0) return node;
    return nullptr;
}

std::vector<std::string> ChildLabels(const TTreeView& tree, HTREEITEM node) {
    std::vector<std::string> labels;
    for (HTREEITEM child = tree.FirstChild(node); child; child = tree.NextSibling(child))
        labels.push_back(tree.Text(child));
    return labels;
}

}  // namespace fixture
