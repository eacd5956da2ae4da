/*
 * Builds a foreground form for a test to own, and resets the shared application object around each
 * test.
 */
#include "BareForm.h"
#include "support/Pump.h"

namespace fixture {

std::unique_ptr<ui::TForm> BareForm(int clientWidth, int clientHeight, DWORD style) {
    auto form = std::make_unique<ui::TForm>(L"CorvaneBareForm", L"BareForm", style | WS_CLIPCHILDREN);
    form->SetBounds(kBareFormPlace.x, kBareFormPlace.y, 0, 0);
    form->SetClientSize(clientWidth, clientHeight);
    form->ShowWithCommand(SW_SHOWNORMAL);
    ::SetForegroundWindow(form->Handle());
    // The window manager answers a little later.
    EXPECT_TRUE(PumpUntil([&form] { return ::GetForegroundWindow() == form->Handle(); }, 3000))
        << "the bare form did not come to the front";
    PumpUntilIdle();
    return form;
}

void BareFormFixture::SetUp() {
    ui::Application->Initialize();
    ui::Application->Title = L"Bare";
}

void BareFormFixture::TearDown() {
    // The test body's locals are destroyed by now, so a form or handler left here could dangle.
    ui::Application->MainForm = nullptr;
    ui::Application->OnIdle = nullptr;
    ui::Application->OnException = nullptr;
    // Messages still queued are dropped undispatched, so that a leftover WM_QUIT cannot end the
    // next test's loop.
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {}
}

}  // namespace fixture
