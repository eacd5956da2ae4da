// The frame flash as the screen shows it, read back from a second thread while it runs.
#include "support/GdiObjects.h"
#include "support/MainFormFixture.h"
#include "support/Pump.h"
#include "support/Sampler.h"
#include "support/TestWindow.h"
#include "support/WindowReads.h"
#include "support/WineDifference.h"
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using fixture::MainFormFixture;
using FlashTest = MainFormFixture;
using Clock = std::chrono::steady_clock;

COLORREF Inverted(COLORREF c) { return ~c & 0xFFFFFF; }

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

TEST_F(FlashTest, OutlineIsInvertedFourTimesAndTheScreenRestored) {
    fixture::TestWindow target(nullptr, "flash target", WS_POPUP | WS_VISIBLE, 40, 40, 200, 150);
    ::SetWindowPos(target.get(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::UpdateWindow(target.get());
    fixture::PumpUntilIdle();
    RECT r;
    ::GetWindowRect(target.get(), &r);
    // The pen is 5 pixels wide: 2 pixels either side of the centre line are on it.
    struct Point {
        const char* name;
        POINT pt;
        bool onOutline;
    } points[] = {
        {"left edge", {r.left, r.top + 10}, true},
        {"left edge, 2 pixels out", {r.left - 2, r.top + 10}, true},
        {"left edge, 2 pixels in", {r.left + 2, r.top + 10}, true},
        {"bottom edge, 2 pixels in", {r.left + 100, r.bottom - 2}, true},
        {"top-right corner", {r.right, r.top}, true},
        {"inside", {r.left + 100, r.top + 75}, false},
    };
    std::vector<POINT> where;
    std::vector<COLORREF> before;
    for (const auto& p : points) {
        where.push_back(p.pt);
        before.push_back(fixture::ScreenPixel(p.pt));
    }

    // Read from a thread of its own: the flash blocks the thread that calls it.
    std::vector<std::vector<COLORREF>> samples;
    fixture::BackgroundSampler sampler(3, [&] {
        std::vector<COLORREF> row;
        row.reserve(where.size());
        for (POINT pt : where) row.push_back(fixture::ScreenPixel(pt));
        samples.push_back(std::move(row));
        return true;
    });
    // The first look sees the screen before the flash, the last one after it.
    ASSERT_TRUE(sampler.AwaitLook()) << "the sampler made no look before the flash";
    const auto start = Clock::now();
    form().FlashWindowFrame(target.get());
    const double elapsed = MillisecondsSince(start);
    EXPECT_TRUE(sampler.AwaitLook()) << "the sampler made no look after the flash";
    sampler.Stop();
    std::printf("FlashWindowFrame took %.0f ms; %zu screen samples\n", elapsed, samples.size());
    ASSERT_GT(samples.size(), 50u);

    for (size_t i = 0; i < where.size(); ++i) {
        SCOPED_TRACE(points[i].name);
        // Runs of inverted readings: one per cycle on the outline, none inside.
        int runs = 0, other = 0;
        bool inverted = false;
        for (const auto& row : samples) {
            const bool now = row[i] == Inverted(before[i]);
            if (now && !inverted) ++runs;
            if (!now && row[i] != before[i]) ++other;
            inverted = now;
        }
        EXPECT_EQ(runs, points[i].onOutline ? 4 : 0);
        EXPECT_EQ(other, 0) << "readings neither original nor inverted";
        EXPECT_EQ(samples.back()[i], before[i]);
        EXPECT_EQ(fixture::ScreenPixel(where[i]), before[i]);
    }
}

TEST_F(FlashTest, FlashesKeepNoPenOrDeviceContext) {
    fixture::TestWindow target(nullptr, "flash target", WS_POPUP | WS_VISIBLE, 40, 40, 120, 80);
    fixture::PumpUntilIdle();
    constexpr int kFlashes = 5;
    // The first flash may leave caches of the window system behind.
    form().FlashWindowFrame(target.get());
    const DWORD guiBefore = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
    const int liveBefore = gdi::LiveObjects();
    for (int i = 0; i < kFlashes; ++i) form().FlashWindowFrame(target.get());
    const int liveAfter = gdi::LiveObjects();
    const DWORD guiAfter = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
    std::printf("after %d flashes: live GDI objects %d -> %d, GetGuiResources %lu -> %lu\n", kFlashes, liveBefore,
                liveAfter, guiBefore, guiAfter);
    EXPECT_EQ(liveAfter, liveBefore);
    // Only Windows sees a pen deleted while still selected into the screen DC, since it
    // refuses to delete it. Wine deletes it once the released DC is reset to its stock
    // objects: neither the live count nor the pen of the next screen DC changes.
    if (WINE_DIFFERENCE("GetGuiResources counts the GDI objects (Wine's stub answers 0)", guiBefore != 0,
                        guiBefore == 0) == fixture::Way::Windows) {
        EXPECT_EQ(guiAfter, guiBefore);
    }
}

TEST_F(FlashTest, DestroyedWindowReturnsAtOnce) {
    HWND gone;
    {
        fixture::TestWindow target(nullptr, "gone", WS_POPUP | WS_VISIBLE, 40, 40, 120, 80);
        gone = target.get();
    }
    ASSERT_FALSE(::IsWindow(gone));
    const auto start = Clock::now();
    form().FlashWindowFrame(gone);
    const double elapsed = MillisecondsSince(start);
    std::printf("FlashWindowFrame on a destroyed window took %.1f ms\n", elapsed);
    // The four cycles take 800 ms, each inverting and restoring with 100 ms after each; none of
    // them may run, so the call ends before one cycle's 200 ms.
    EXPECT_LT(elapsed, 200.0);
}

}  // namespace
