// The start-up splash: where the picture goes in the window, when it is
// read at all, and what a frame of it looks like.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/graphics/Display.h"
#include "runtime/graphics/RenderState.h"
#include "runtime/loop/Splash.h"
#include "support/GfxTestKit.h"

namespace {

// Writes a solid RGBA picture as a PNG file.
bool WriteSolidPng(const std::string& path, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, (png_uint_32)w, (png_uint_32)h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row((size_t)w * 4);
    for (int x = 0; x < w; ++x) {
        row[(size_t)x * 4] = r;
        row[(size_t)x * 4 + 1] = g;
        row[(size_t)x * 4 + 2] = b;
        row[(size_t)x * 4 + 3] = 255;
    }
    for (int y = 0; y < h; ++y) png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

class RunMainSplash : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("kv_splash_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        Splash_SetFolder(folder_.string());
        Splash_SetFrameDelay(0);
    }
    void TearDown() override {
        Splash_Draw(-1);
        Splash_SetFolder("");
        Splash_SetFrameDelay(500);
        std::filesystem::remove_all(folder_);
    }
    std::string File() const { return (folder_ / SPLASH_FILE_NAME).string(); }
    std::filesystem::path folder_;
};

TEST(RunMainSplashFit, LetterboxKeepsTheAspect) {
    struct Case {
        int32_t W, H, w, h;
        SplashRect want;
    } cases[] = {
        {640, 480, 320, 120, {0, 120, 640, 360}},  // wider picture: bars above and below
        {640, 480, 100, 200, {200, 0, 440, 480}},  // narrower picture: bars left and right
        {640, 480, 64, 48, {0, 0, 640, 480}},      // same aspect: the whole window
        {640, 480, 0, 48, {0, 0, 640, 480}},       // no picture size: the whole window, no division by zero
    };
    for (const Case& c : cases) {
        SplashRect r = Splash_FitRect(c.W, c.H, c.w, c.h);
        EXPECT_FLOAT_EQ(r.left, c.want.left) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(r.top, c.want.top) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(r.right, c.want.right) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(r.bottom, c.want.bottom) << c.w << "x" << c.h;
    }
}

TEST_F(RunMainSplash, NoFileMeansNoSplash) {
    EXPECT_FALSE(Splash_IsWanted());
    std::filesystem::create_directories(File());  // a folder of that name is not a picture
    EXPECT_FALSE(Splash_IsWanted());
}

TEST_F(RunMainSplash, AFrameShowsThePictureLetterboxed) {
    GfxWorld world;
    GFX_START_OR_SKIP(world, 64, 48);
    ASSERT_TRUE(WriteSolidPng(File(), 32, 12, 255, 0, 0));
    ASSERT_TRUE(Splash_IsWanted());
    ClearScreen(Rgba(0, 0, 0));
    Splash_Draw(0);
    // 64 x 48 window, 32 x 12 picture: full width, 12 rows of bar above and below.
    EXPECT_TRUE(NearColour(PixelAt(32, 24), Rgba(255, 0, 0), 2));
    EXPECT_TRUE(NearColour(PixelAt(2, 13), Rgba(255, 0, 0), 2));
    EXPECT_TRUE(NearColour(PixelAt(32, 5), Rgba(0, 0, 0), 2));
    EXPECT_TRUE(NearColour(PixelAt(32, 42), Rgba(0, 0, 0), 2));
}

int g_SplashPumps = 0;
void CountPump() { ++g_SplashPumps; }

TEST_F(RunMainSplash, TheStartUpStepShowsFiveFramesAndRestoresInterpolation) {
    GfxWorld world;
    GFX_START_OR_SKIP(world, 32, 32);
    ASSERT_TRUE(WriteSolidPng(File(), 8, 8, 0, 255, 0));
    Graphics_SetInterpolation(false);
    g_SplashPumps = 0;
    Splash_Show(false, CountPump);
    EXPECT_EQ(g_SplashPumps, 5);
    EXPECT_FALSE(Graphics_GetInterpolation());

    // Without the file the step costs nothing.
    std::filesystem::remove(File());
    g_SplashPumps = 0;
    Splash_Show(false, CountPump);
    EXPECT_EQ(g_SplashPumps, 0);
}

TEST_F(RunMainSplash, HeadlessOrBrokenFilesDrawNothing) {
    GfxWorld world;
    GFX_START_OR_SKIP(world, 32, 32);
    ASSERT_TRUE(WriteSolidPng(File(), 8, 8, 0, 255, 0));
    ClearScreen(Rgba(0, 0, 255));
    Splash_Show(true, nullptr);  // headless: the file is never read
    EXPECT_TRUE(NearColour(PixelAt(16, 16), Rgba(0, 0, 255)));

    // A file that is not a picture is refused without a crash.
    FILE* f = std::fopen(File().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("\x89PNG\r\n\x1a\n this is not really a picture", f);
    std::fclose(f);
    Splash_Draw(-1);
    ClearScreen(Rgba(0, 0, 255));
    Splash_Draw(0);
    EXPECT_TRUE(NearColour(PixelAt(16, 16), Rgba(0, 0, 255)));
}

}  // namespace
