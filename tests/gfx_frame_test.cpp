// Frame timing and present: the frame wait, the sleep fallback, present
// results, device recovery, and the screenshot of the last frame.
#include <gtest/gtest.h>

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "runtime/core/Support_Various.h"
#include "runtime/graphics/GraphicsUpcalls.h"
#include "support/GfxTestKit.h"

namespace {

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(world.Start(64, 48, GfxWorld::Null)); }
    GfxWorld world;
};

TEST_F(FrameTest, WithoutVerticalBlanksPerFrameTheWaitDoesNotSleep) {
    g_FrameTiming.targetFrameRate = 1;  // a one-second frame
    g_FrameTiming.vblanksPerFrame = 0;
    Graphics_FrameTimeWait();
    int64_t start = Timing_Time();
    EXPECT_TRUE(Graphics_FrameTimeWait());
    EXPECT_LT(Timing_Time() - start, 500000);
}

TEST_F(FrameTest, VerticalBlanksPerGameFrameFollowTheRefreshRate) {
    struct Case { float refresh; int32_t speed; bool vsync; int32_t blanks; };
    const Case cases[] = {{60, 60, true, 1}, {60, 30, false, 2}, {120, 30, true, 4}, {144, 30, true, 1},
                          {60, 45, false, 0}, {60, 12, true, 1}, {60, 0, false, 0}};
    for (const Case& c : cases) {
        g_FrameTiming.refreshRate = c.refresh;
        g_FrameTiming.vsync = c.vsync;
        Graphics_SetFrameRate(c.speed);
        EXPECT_EQ(g_FrameTiming.vblanksPerFrame, c.blanks) << c.refresh << " Hz at " << c.speed;
        EXPECT_EQ(g_FrameTiming.targetFrameRate, c.speed);
    }
}

TEST_F(FrameTest, ALateFrameIsNotDelayedAndItsLatenessIsCarriedAtMostOneRefresh) {
    g_FrameTiming.targetFrameRate = 60;
    g_FrameTiming.frameStart = Timing_Time() - 100000;  // 100 ms into a 16 ms frame
    EXPECT_TRUE(Graphics_FrameTimeWait());
    EXPECT_GE(g_FrameTiming.timingCarry, -16666);
    EXPECT_LE(g_FrameTiming.timingCarry, 16666);
    EXPECT_LT(g_FrameTiming.timingCarry, 0);
}

TEST_F(FrameTest, NoVerticalBlankToWaitForFallsBackToSleepTimingOnce) {
    GfxConsoleCapture console;
    g_FrameTiming.targetFrameRate = 1000;
    EXPECT_FALSE(Graphics_FrameTimeWait());
    EXPECT_FALSE(Graphics_FrameTimeWait());
    EXPECT_EQ(console.Count("Vsync timing not supported in this output configuration - reverting to sleep-based "
                            "timing\n"),
              1);
    EXPECT_TRUE(g_FrameTiming.vsyncFallback);
    // A display change clears the fallback.
    Display_ApplyChanges();
    EXPECT_FALSE(g_FrameTiming.vsyncFallback);
}

TEST_F(FrameTest, PresentResults) {
    g_FrameTiming.sleepTiming = 1;
    std::string before = Graphics_LastCheckMessage();
    // Occluded is a status, not a failure.
    NullDevice_FailNext(GR_D3D_Device, "Present", GFX_STATUS_OCCLUDED);
    Graphics_EndFrame(true);
    EXPECT_EQ(Graphics_LastCheckMessage(), before);

    // An invalid call while unfocused is ignored: no resize, no pause.
    g_DisplayShared.focus = 0;
    Graphics_StartFrame();
    NullDevice_FailNext(GR_D3D_Device, "Present", GFX_ERROR_INVALID_CALL);
    int64_t start = Timing_Time();
    Graphics_EndFrame(true);
    EXPECT_LT(Timing_Time() - start, 500000);
    EXPECT_EQ(NullDevice_CallCount(GR_D3D_Device, "ResizeBuffers"), 0);

    // Any other failure is reported.
    Graphics_StartFrame();
    NullDevice_FailNext(GR_D3D_Device, "Present", GFX_E_FAIL);
    Graphics_EndFrame(true);
    EXPECT_EQ(Graphics_LastCheckMessage().rfind("Win32 function failed: HRESULT: 0x80004005\n\nCall:  at line ", 0), 0u);
    Graphics_StartFrame();
}

TEST_F(FrameTest, ARemovedDeviceIsRebuiltAndDrawingGoesOn) {
    g_FrameTiming.sleepTiming = 1;
    uint32_t generation = g_DeviceGeneration;
    NullDevice_FailNext(GR_D3D_Device, "Present", GFX_ERROR_DEVICE_REMOVED);
    Graphics_EndFrame(true);
    EXPECT_EQ(g_DeviceGeneration, generation + 1);
    ASSERT_NE(GR_D3D_Device, nullptr);
    ASSERT_NE(g_SwapChain, nullptr);
    EXPECT_TRUE(DeviceReady);
    Graphics_StartFrame();
    Quad16(0, 0, 4, 4, Rgba(255, 0, 0));
    VertexBatch_Flush();
    EXPECT_EQ(NullDevice_Draws(GR_D3D_Device).size(), 1u);
}

TEST_F(FrameTest, ARemovedDeviceIsReportedOnceAndLaterFailuresAreQuiet) {
    Graphics_CheckResult(GFX_ERROR_DEVICE_REMOVED, "GR_D3D_Device->CreateBuffer", "x/y/Here.cpp", 12);
    EXPECT_TRUE(DeviceLost);
    const std::string text = Graphics_LastCheckMessage();
    EXPECT_EQ(text,
              "Win32 function failed: HRESULT: 0x887a0005\n\nCall: GR_D3D_Device->CreateBuffer at line 12 in file "
              "/Here.cpp\nDevice lost - reason: 0x0\n");
    Graphics_CheckResult(GFX_E_FAIL, "another", "file.cpp", 1);
    EXPECT_EQ(Graphics_LastCheckMessage(), text);
    DeviceLost = false;
}

TEST(FrameDevice, ADeviceThatCannotBeMadeIsReportedAndNothingDraws) {
    GraphicsUpcalls_Reset();
    g_DisplayState = DisplayState();
    Display_SetDeviceFactory([](PlatformWindow*, GLContext** c, GfxDevice** d) {
        *c = nullptr;
        *d = nullptr;
        return (GfxResult)GFX_E_FAIL;
    });
    PlatformWindow* window = PlatformWindow_CreateHeadless(64, 48);
    EXPECT_TRUE(GR_D3D_Init(window, 64, 48, 0));
    EXPECT_EQ(GR_D3D_Device, nullptr);
    EXPECT_NE(Graphics_LastCheckMessage().find("HRESULT: 0x80004005"), std::string::npos);
    EXPECT_FALSE(Graphics_StartFrame());
    Quad16(0, 0, 4, 4, Rgba(255, 0, 0));
    VertexBatch_Flush();
    EXPECT_FALSE(Graphics_EndFrame(true));
    Graphics_Shutdown();
    Display_SetDeviceFactory(nullptr);
    delete window;
}

// Reads a PNG written by the screenshot into rows of 0xAABBGGRR.
std::vector<uint32_t> ReadPng(const std::string& path, int* w, int* h) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    std::vector<uint32_t> pixels;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return pixels;
    image.format = PNG_FORMAT_RGBA;
    pixels.resize((size_t)image.width * image.height);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) pixels.clear();
    *w = (int)image.width;
    *h = (int)image.height;
    return pixels;
}

TEST(Screenshot, TheLastFrameIsWrittenWhereTheSwitchSays) {
    GfxWorld world;
    GFX_START_OR_SKIP(world, 40, 30);
    ClearScreen(Rgba(0, 0, 255));
    Quad16(0, 0, 10, 5, Rgba(255, 0, 0));
    g_FrameTiming.sleepTiming = 1;
    Graphics_EndFrame(true);
    std::string path = ::testing::TempDir() + "kv_screenshot_" + std::to_string(getpid()) + ".png";
    setenv("KV_SCREENSHOT", path.c_str(), 1);
    EXPECT_TRUE(Graphics_WriteScreenshotFromEnvironment());
    unsetenv("KV_SCREENSHOT");
    int w = 0, h = 0;
    std::vector<uint32_t> pixels = ReadPng(path, &w, &h);
    std::remove(path.c_str());
    ASSERT_EQ(w, 40);
    ASSERT_EQ(h, 30);
    EXPECT_EQ(pixels[0], Rgba(255, 0, 0));
    EXPECT_EQ(pixels[4 * 40 + 9], Rgba(255, 0, 0));
    EXPECT_EQ(pixels[5 * 40 + 9], Rgba(0, 0, 255));
    EXPECT_EQ(pixels[29 * 40 + 39], Rgba(0, 0, 255));
    // A path that cannot be written is refused.
    EXPECT_FALSE(Graphics_SaveScreenshot("/nonexistent-folder/shot.png"));
    Graphics_StartFrame();
}

TEST(TextureChunk, TheBlockExtentReachesTheFurthestBlobAndNoFurtherThanTheData) {
    // Two blobs: 8 bytes at 20, 4 bytes at 28; the block is 40 bytes long.
    uint8_t block[40] = {};
    const uint32_t header[5] = {2, 8, 20, 4, 28};
    std::memcpy(block, header, sizeof header);
    TextureChunk_SetBlock(block, sizeof block);
    EXPECT_TRUE(TextureChunk_Contains(block + 31));
    EXPECT_FALSE(TextureChunk_Contains(block + 32));
    // A count and an offset beyond the data are cut to what is there.
    const uint32_t corrupt[5] = {1000000, 8, 0x7FFFFFF0, 4, 28};
    std::memcpy(block, corrupt, sizeof corrupt);
    TextureChunk_SetBlock(block, sizeof block);
    EXPECT_TRUE(TextureChunk_Contains(block + 39));
    EXPECT_FALSE(TextureChunk_Contains(block + 40));
    TextureChunk_SetBlock(nullptr, 0);
    EXPECT_FALSE(TextureChunk_Contains(block));

    const uint8_t blob[8] = {'f', 'i', 'o', 'q', 0x34, 0x12, 0x02, 0x01};
    int32_t w = 0, h = 0;
    EXPECT_TRUE(TextureBlob_GetSize(blob, &w, &h));
    EXPECT_EQ(w, 0x1234);
    EXPECT_EQ(h, 0x0102);
}

}  // namespace
