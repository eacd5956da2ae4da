// The main window created in-process for the tests of its room: a fresh window per test,
// shown and pumped idle, and the tree read back node by node.
#pragma once
#include "Main.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fixture {

// Test fixture: a fresh main window, shown and pumped idle, with the module state reset.
class MainFormFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    TMainForm& form() { return *MainForm; }
    // A fresh main window in place of the current one, made under the metrics now in force;
    // through the fixture's own TearDown and SetUp where it has them.
    void RecreateForm() {
        TearDown();
        SetUp();
    }
    // Waits for the first tree pass that FormCreate scheduled.
    void WaitForTree();
    // Refresh, then the pass it schedules: the tree lists the windows that exist now.
    void RefreshTree();
};

// The node whose label starts with "{" + handle text + "}", or null.
HTREEITEM FindNode(const TTreeView& tree, HWND wnd);
// The labels of a node's direct children, in order.
std::vector<std::string> ChildLabels(const TTreeView& tree, HTREEITEM node);

}  // namespace fixture
