// Window positions to room coordinates through views.
#include <gtest/gtest.h>

#include "runtime/input/IO_Main.h"
#include "runtime/graphics/ViewMapping.h"

namespace {

class IoViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        host_ = IOViewHost{};
        host_.backBufferW = host_.windowW = 640;
        host_.backBufferH = host_.windowH = 480;
        host_.appSurfaceW = 320;
        host_.appSurfaceH = 240;
        host_.scaleX = host_.scaleY = 1.0f;
        host_.roomCurrent = true;
        host_.viewsEnabled = true;
        host_.roomW = 1000;
        host_.roomH = 1000;
        for (bool& v : host_.viewOnScreen) v = true;
        IO_SetViewHost(&host_);
        ViewMouse_Reset();
    }
    void TearDown() override {
        ViewMouse_Reset();
        IO_SetViewHost(nullptr);
    }
    static void Convert(int wx, int wy, int32_t* x, int32_t* y) { IO_WindowToRoom(wx, wy, x, y); }
    IOViewHost host_{};
};

TEST_F(IoViewTest, ScaledViewMapsWindowToRoom) {
    // A 160x120 part of the room at (100, 50) shown in the whole 320x240
    // surface, which fills a 640x480 window: one room pixel is four window pixels.
    ViewMouse_Register(0, 0, 0, 320, 240, 100, 50, 160, 120, 0, -1, -1);
    int32_t x = 0, y = 0;
    Convert(0, 0, &x, &y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50);
    Convert(640 - 4, 480 - 4, &x, &y);
    EXPECT_EQ(x, 100 + 159);
    EXPECT_EQ(y, 50 + 119);
    Convert(200, 100, &x, &y);
    EXPECT_EQ(x, 150);
    EXPECT_EQ(y, 75);

    g_IOFrame.mouseX[0] = 200;
    g_IOFrame.mouseY[0] = 100;
    EXPECT_EQ(IO_GetMouseRoomX(0), 150);
    EXPECT_EQ(IO_GetMouseRoomY(0), 75);
    EXPECT_EQ(IO_GetMouseRoomX(10), 0);
}

TEST_F(IoViewTest, HigherViewWinsAndMissFallsBackToLowestCandidate) {
    ViewMouse_Register(0, 0, 0, 320, 240, 0, 0, 320, 240, 0, -1, -1);
    ViewMouse_Register(1, 0, 0, 160, 120, 500, 500, 160, 120, 0, -1, -1);
    int32_t x = 0, y = 0;
    Convert(20, 20, &x, &y);  // surface (10,10): inside both ports
    EXPECT_EQ(View_FindAtWindowPoint(20, 20), 1);
    EXPECT_EQ(x, 510);
    EXPECT_EQ(y, 510);
    host_.viewOnScreen[0] = false;
    IO_SetViewHost(&host_);
    Convert(600, 400, &x, &y);  // outside view 1's rectangle: its conversion stands
    EXPECT_EQ(View_FindAtWindowPoint(600, 400), -1);
    EXPECT_EQ(x, 500 + 300);
}

TEST_F(IoViewTest, RotatedViewTurnsTheAxes) {
    ViewMouse_Register(0, 0, 0, 320, 240, 0, 0, 320, 240, 90, -1, -1);
    int32_t x0, y0, x1, y1;
    View_WindowToRoom(0, 320, 240, &x0, &y0);  // the centre stays
    EXPECT_EQ(x0, 160);
    EXPECT_EQ(y0, 120);
    View_WindowToRoom(0, 340, 240, &x1, &y1);  // right on screen is along the rotated axis
    EXPECT_EQ(x1, x0);
    EXPECT_EQ(std::abs(y1 - y0), 10);
}

TEST_F(IoViewTest, NoViewsScalesToTheRoomAndLetterboxRect) {
    host_.viewsEnabled = false;
    host_.roomH = 960;
    IO_SetViewHost(&host_);
    int32_t x, y;
    Convert(320, 240, &x, &y);
    EXPECT_EQ(x, 500);
    EXPECT_EQ(y, 480);

    host_.backBufferW = 1280;
    host_.backBufferH = 1024;
    host_.appSurfaceW = 1280;
    host_.appSurfaceH = 720;
    host_.keepAspect = host_.appSurfaceInUse = true;
    IO_SetViewHost(&host_);
    int32_t l, t, r, b;
    AppSurface_GetWindowRect(&l, &t, &r, &b);
    EXPECT_EQ(t, 152);
    EXPECT_EQ(b, 872);
    EXPECT_EQ(l, 0);
    EXPECT_EQ(r, 1280);
}

TEST_F(IoViewTest, UnregisteredViewLeavesOutputsAndAnswersWindowPosition) {
    int32_t x = -7, y = -7;
    View_WindowToRoom(5, 10, 10, &x, &y);
    EXPECT_EQ(x, -7);
    View_WindowToRoom(40, 10, 10, &x, &y);
    EXPECT_EQ(y, -7);
    g_IOFrame.mouseX[0] = 12;
    g_IOFrame.mouseY[0] = 13;
    EXPECT_EQ(View_GetMouseRoomX(5), 12);
    EXPECT_EQ(View_GetMouseRoomY(5), 13);
}

}  // namespace
