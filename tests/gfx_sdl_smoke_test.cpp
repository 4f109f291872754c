// A frame through a real SDL window: the display comes up on it, a frame is
// drawn and presented, and the window shows it the right way up. Runs only
// with an X display (CI runs it under Xvfb); skipped otherwise.
#include <gtest/gtest.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>

#include "runtime/graphics/gl/GLContext.h"
#include "support/GfxTestKit.h"

namespace {

TEST(SdlSmoke, AFramePresentedToAWindowShowsTheTopRowAtTheTop) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no X display";
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    const int w = 64, h = 48;
    SDL_Window* sdl = SDL_CreateWindow("KELDRAVEN smoke", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                       SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    PlatformWindow* window = PlatformWindow_CreateSDL(sdl);
    {
        GfxWorld world;
        uint32_t failures = Graphics_CheckFailureCount();
        ASSERT_TRUE(world.Start(w, h, GfxWorld::GL, window));
        EXPECT_FALSE(Display_Context()->IsHeadless());
        ClearScreen(Rgba(0, 0, 255));
        Quad16(0, 0, 16, 8, Rgba(255, 0, 0));
        g_FrameTiming.sleepTiming = 1;
        ASSERT_TRUE(Graphics_EndFrame(true));
        EXPECT_TRUE(g_FrameTiming.windowShown);
        EXPECT_EQ(Graphics_CheckFailureCount(), failures) << Graphics_LastCheckMessage();

        // The window's picture, bottom row first as GL reads it (Mesa keeps
        // the presented picture in the back buffer after the swap).
        std::vector<uint32_t> pixels((size_t)w * h);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
        auto windowPixel = [&](int x, int y) { return pixels[(size_t)(h - 1 - y) * w + x]; };
        EXPECT_EQ(windowPixel(2, 2), Rgba(255, 0, 0));
        EXPECT_EQ(windowPixel(15, 7), Rgba(255, 0, 0));
        EXPECT_EQ(windowPixel(2, 40), Rgba(0, 0, 255));
        EXPECT_EQ(windowPixel(40, 2), Rgba(0, 0, 255));
        Graphics_StartFrame();
    }
    delete window;
    GfxTest_KeepDriversLoaded();
    SDL_DestroyWindow(sdl);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
