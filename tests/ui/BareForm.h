// The one way the component tests make a form: a top-level form with nothing on it, at a
// fixed place on the screen with the client area asked for, shown in front and pumped idle.
#pragma once
#include "ui/Forms.h"
#include <gtest/gtest.h>
#include <memory>

namespace fixture {

constexpr POINT kBareFormPlace{100, 100};

// WS_POPUP with a caption makes a dialog: hidden, it hands the activation back to its owner.
std::unique_ptr<ui::TForm> BareForm(int clientWidth = 300, int clientHeight = 200, DWORD style = WS_OVERLAPPEDWINDOW);

// A test of the component layer: the application object set up as the program does it, and
// reset after the test, the standard error box included.
class BareFormFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace fixture
