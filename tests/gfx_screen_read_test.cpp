// Reading back what was drawn: pixel reads through the view being drawn,
// and the rectangle rules of screen saves.
#include <gtest/gtest.h>

#include "runtime/graphics/SurfaceDraw.h"
#include "runtime/graphics/ViewMapping.h"
#include "runtime/graphics/ViewSetup.h"
#include "support/GfxTestKit.h"
#include "support/ValueCall.h"

namespace {

TEST(ScreenReadClip, RectanglesAreCutToTheWindow) {
    struct Case {
        int32_t x, y, w, h, outX, outY, outW, outH;
    } cases[] = {
        {-10, -10, 50, 50, 0, 0, 40, 40},   // negative corner shortens the sides
        {600, 470, 100, 100, 600, 470, 40, 10},
        {700, 0, 10, 10, 700, 0, -60, 10},  // wholly right of the window: nothing to save
        {0, 0, 640, 480, 0, 0, 640, 480},
    };
    for (const Case& c : cases) {
        int32_t x = c.x, y = c.y, w = c.w, h = c.h;
        ScreenRead_ClipToWindow(&x, &y, &w, &h, 640, 480);
        EXPECT_EQ(x, c.outX);
        EXPECT_EQ(y, c.outY);
        EXPECT_EQ(w, c.outW);
        EXPECT_EQ(h, c.outH);
    }
    EXPECT_FALSE(ScreenRead_SaveRect("never.png", 0, 0, 0, 10));
}

class ScreenReadView : public ::testing::Test {
protected:
    void SetUp() override {
        ViewMouse_Reset();
        IOViewHost h{};
        h.backBufferW = h.windowW = h.appSurfaceW = 640;
        h.backBufferH = h.windowH = h.appSurfaceH = 480;
        h.scaleX = h.scaleY = 1;
        h.roomCurrent = h.viewsEnabled = true;
        h.viewOnScreen[0] = true;
        IO_SetViewHost(&h);
    }
    void TearDown() override {
        ViewMouse_Reset();
        IO_SetViewHost(nullptr);
    }
};

TEST_F(ScreenReadView, RoomPositionsLandOnThePortOfTheView) {
    ViewMouse_Register(0, 10, 20, 100, 50, 200, 100, 200, 100, 0, -1, -1);
    int32_t px, py;
    View_RoomToWindowPixel(0, 300, 150, &px, &py);
    EXPECT_EQ(px, 60);
    EXPECT_EQ(py, 45);
    View_RoomToWindowPixel(5, 3.6f, -2.4f, &px, &py);  // not a drawn view: only rounded
    EXPECT_EQ(px, 4);
    EXPECT_EQ(py, -2);
}

TEST_F(ScreenReadView, ATurnedViewMapsBackToTheSameRoomPosition) {
    ViewMouse_Register(0, 0, 0, 640, 480, 100, 50, 320, 240, 30, -1, -1);
    for (const auto& p : {std::pair{260, 170}, std::pair{150, 90}, std::pair{380, 250}}) {
        int32_t px, py, rx = 0, ry = 0;
        View_RoomToWindowPixel(0, (float)p.first, (float)p.second, &px, &py);
        View_WindowToRoom(0, px, py, &rx, &ry);
        EXPECT_NEAR(rx, p.first, 1);
        EXPECT_NEAR(ry, p.second, 1);
    }
}

TEST(ScreenReadPixel, GetPixelGivesTheColourAndExtAddsTheAlpha) {
    GfxWorld world;
    GFX_START_OR_SKIP(world, 32, 32);
    Function_Reset();
    ScreenRead_RegisterBuiltins();
    ViewMouse_Reset();
    Global_SetViewCurrent(0);
    ClearScreen(Rgba(0x11, 0x22, 0x33, 0x80));
    EXPECT_EQ((uint32_t)Call("draw_getpixel", {Val(5), Val(6)}).real(), 0x332211u);
    EXPECT_EQ((uint32_t)Call("draw_getpixel_ext", {Val(5), Val(6)}).real(), 0x80332211u);
    world.Stop();
}

}  // namespace
