// The GDI owners: what they select back, when they free, and that a cycle of them leaks nothing.
#include "support/GdiObjects.h"
#include "winsys/WinSys.h"
#include <gtest/gtest.h>
#include <vector>

namespace {

std::vector<int> closed;
void RecordClose(int h) { closed.push_back(h); }
using Owner = winsys::unique_any<int, RecordClose>;

TEST(GdiOwnerTest, MovedOwnersFreeEachHandleExactlyOnce) {
    closed.clear();
    {
        Owner a(1);
        Owner b(std::move(a));
        EXPECT_FALSE(a);
        EXPECT_EQ(b.get(), 1);
        Owner c(2);
        c = std::move(b);  // frees 2, takes 1
        EXPECT_FALSE(b);
        EXPECT_EQ(c.get(), 1);
        auto& self = c;
        c = std::move(self);
        EXPECT_EQ(c.get(), 1);
        c.reset(3);  // frees 1
        Owner d(4);
        EXPECT_EQ(d.release(), 4);  // given up, never freed
    }  // frees 3
    EXPECT_EQ(closed, (std::vector<int>{2, 1, 3}));
}

TEST(GdiOwnerTest, ResetDeletesThePen) {
    winsys::unique_hpen pen = winsys::CreatePen(PS_SOLID, 5, RGB(0, 0, 0));
    const HPEN handle = pen.get();
    ASSERT_EQ(::GetObjectType(handle), static_cast<DWORD>(OBJ_PEN));
    winsys::unique_hpen moved(std::move(pen));
    EXPECT_FALSE(pen);
    EXPECT_EQ(::GetObjectType(handle), static_cast<DWORD>(OBJ_PEN));
    moved.reset();
    EXPECT_EQ(::GetObjectType(handle), 0u);
}

TEST(GdiOwnerTest, ScopedSelectPutsThePreviousObjectBack) {
    winsys::unique_hdc dc(::CreateCompatibleDC(nullptr));
    const HGDIOBJ original = ::GetCurrentObject(dc.get(), OBJ_PEN);
    auto pen = winsys::CreatePen(PS_SOLID, 5, RGB(0, 0, 0));
    auto other = winsys::CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    {
        auto outer = winsys::SelectObject(dc.get(), pen.get());
        EXPECT_EQ(::GetCurrentObject(dc.get(), OBJ_PEN), pen.get());
        {
            auto inner = winsys::SelectObject(dc.get(), other.get());
            auto moved = std::move(inner);  // the moved-from one must not select anything back
            EXPECT_EQ(::GetCurrentObject(dc.get(), OBJ_PEN), other.get());
        }
        EXPECT_EQ(::GetCurrentObject(dc.get(), OBJ_PEN), pen.get());
    }
    EXPECT_EQ(::GetCurrentObject(dc.get(), OBJ_PEN), original);
}

// The steps of a frame flash, with its Polyline left out: screen DC, pen, select, raster mode.
template <class Extra>
int GrowthOverFlashCycles(int cycles, Extra extra) {
    const int before = gdi::LiveObjects();
    for (int i = 0; i < cycles; ++i) {
        auto screen = winsys::GetWindowDC(nullptr);
        auto pen = winsys::CreatePen(PS_SOLID, 5, RGB(0, 0, 0));
        auto previous = winsys::SelectObject(screen.get(), pen.get());
        winsys::SetROP2(screen.get(), R2_NOTXORPEN);
        auto memory = winsys::unique_hdc(::CreateCompatibleDC(screen.get()));
        extra();
    }
    return gdi::LiveObjects() - before;
}

TEST(GdiOwnerTest, FlashCyclesLeaveNoObjectBehind) {
    constexpr int kCycles = 500;
    GrowthOverFlashCycles(1, [] {});  // the first screen DC stays in the system's cache
    EXPECT_EQ(GrowthOverFlashCycles(kCycles, [] {}), 0);

    // The same measure with one pen left behind per cycle, to show that it can fail.
    std::vector<HPEN> leaked;
    const int growth = GrowthOverFlashCycles(kCycles, [&] { leaked.push_back(::CreatePen(PS_SOLID, 1, 0)); });
    for (HPEN pen : leaked) ::DeleteObject(pen);
    EXPECT_EQ(growth, kCycles);
}

}  // namespace
