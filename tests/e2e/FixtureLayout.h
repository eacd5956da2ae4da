// The windows of e2e_fixture.exe, shared by the fixture and the test that reads them back.
#pragma once

namespace e2e {

constexpr const char* kFixtureClass = "CorvaneE2EFixture";

struct FixtureWindow {
    int parent;  // index of the parent in kFixtureWindows; -1 for the top-level window
    const char* text;  // ANSI bytes, code page 932
    int x, y, w, h;  // screen position for the top-level window, client position for the others
};

// Right of Corvane's centred main window (x 355 to 924 on a 1280 x 1024 screen).
constexpr FixtureWindow kFixtureWindows[] = {
    {-1, "Corvane e2e fixture", 940, 40, 320, 500},
    {0, "Child A", 10, 10, 140, 100},
    {0, "\x8E\x71\x91\x8B B {x}", 160, 10, 140, 100},  // "子窓 B {x}"
    {0, "Child C", 10, 130, 290, 200},
    {3, "", 20, 20, 120, 80},  // nested in Child C, with no text
};
constexpr int kFixtureCount = sizeof kFixtureWindows / sizeof kFixtureWindows[0];

}  // namespace e2e
