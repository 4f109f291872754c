// A frame through a real SDL window: the display comes up on it, a frame is
// drawn and presented, and the window shows it the right way up; a page's
// texture made on the texture maker's thread, in a context shared with the
// window's, draws there, on X11 and on SDL's offscreen driver (an EGL
// window context). The X11 tests run only with an X display (CI runs them
// under Xvfb), the offscreen one where SDL has that driver; each is skipped
// otherwise.
#include <gtest/gtest.h>

#include <SDL.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>

#include "runtime/datawriter/DataWriter_Texture.h"
#include "runtime/graphics/TexturePage.h"
#include "runtime/graphics/TexturePrefetch.h"
#include "runtime/graphics/Window.h"
#include "runtime/graphics/gl/GLContext.h"
#include "support/EnvironmentOverride.h"
#include "support/GfxTestKit.h"

namespace {

// The window's picture, bottom row first as GL reads it (Mesa keeps the
// presented picture in the back buffer after the swap).
std::vector<uint32_t> WindowPicture(int w, int h) {
    std::vector<uint32_t> pixels((size_t)w * h);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// A hidden GL window on the video started, for a world the test starts in
// a scope of its own; it goes with the video.
struct HiddenWindow {
    SDL_Window* sdl = nullptr;
    PlatformWindow* window = nullptr;
    bool Open(const char* title, int w, int h) {
        sdl = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (sdl) window = PlatformWindow_CreateSDL(sdl);
        return sdl != nullptr;
    }
    ~HiddenWindow() {
        delete window;
        if (sdl) {
            GfxTest_KeepDriversLoaded();
            SDL_DestroyWindow(sdl);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

TEST(SdlSmoke, AFramePresentedToAWindowShowsTheTopRowAtTheTop) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no X display";
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    const int w = 64, h = 48;
    HiddenWindow x;
    ASSERT_TRUE(x.Open("KELDRAVEN smoke", w, h)) << SDL_GetError();
    {
        GfxWorld world;
        uint32_t failures = Graphics_CheckFailureCount();
        ASSERT_TRUE(world.Start(w, h, GfxWorld::GL, x.window));
        EXPECT_FALSE(Display_Context()->IsHeadless());
        ClearScreen(Rgba(0, 0, 255));
        Quad16(0, 0, 16, 8, Rgba(255, 0, 0));
        g_FrameTiming.sleepTiming = 1;
        ASSERT_TRUE(Graphics_EndFrame(true));
        EXPECT_TRUE(g_FrameTiming.windowShown);
        EXPECT_EQ(Graphics_CheckFailureCount(), failures) << Graphics_LastCheckMessage();

        std::vector<uint32_t> pixels = WindowPicture(w, h);
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
        auto windowPixel = [&](int x, int y) { return pixels[(size_t)(h - 1 - y) * w + x]; };
        EXPECT_EQ(windowPixel(2, 2), Rgba(255, 0, 0));
        EXPECT_EQ(windowPixel(15, 7), Rgba(255, 0, 0));
        EXPECT_EQ(windowPixel(16, 7), Rgba(0, 0, 255));  // one to one: no texel off by one
        EXPECT_EQ(windowPixel(15, 8), Rgba(0, 0, 255));
        EXPECT_EQ(windowPixel(2, 40), Rgba(0, 0, 255));
        EXPECT_EQ(windowPixel(40, 2), Rgba(0, 0, 255));
        Graphics_StartFrame();
    }
}

// Video on the X display. An X server resets when its last client goes (a
// test before may just have closed its window) and refuses connections
// meanwhile, so the connection is tried again for a moment; SDL would fall
// back to another driver instead.
bool StartVideoOnX11() {
    EnvironmentOverride::Set("SDL_VIDEODRIVER", "x11");
    for (int i = 0; i < 100; ++i) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The game scales its window: the window takes the new size at once, the
// display resets some frames on and makes the swap chain's buffer of that
// size. The buffer and its present blit (a program a software renderer
// builds for each kind of source) are made in the waits of the frames
// between, so the reset's frame builds none, and the first present at the
// new size shows the frame the right way up over the whole window.
TEST(SdlSmoke, AWindowScaledHasItsNewBufferMadeInTheWaitsBeforeTheReset) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no X display";
    ASSERT_TRUE(StartVideoOnX11()) << SDL_GetError();
    EnvironmentOverride::RestoreAll();
    // Sides of a power of two and not (64 x 48) become two that are not.
    const int w = 64, h = 48, nw = 100, nh = 60;
    HiddenWindow x;
    ASSERT_TRUE(x.Open("KELDRAVEN resize", w, h)) << SDL_GetError();
    {
        GfxWorld world;
        uint32_t failures = Graphics_CheckFailureCount();
        ASSERT_TRUE(world.Start(w, h, GfxWorld::GL, x.window));
        g_FrameTiming.sleepTiming = 1;
        ClearScreen(Rgba(0, 0, 0));
        ASSERT_TRUE(Graphics_EndFrame(true));
        Graphics_StartFrame();
        // The first frame is shown with the first buffer's one-to-one blit
        // alone; its scaled ones come after the second present.
        EXPECT_EQ(GR_D3D_Device->PresentKindsReady(), 1);
        ClearScreen(Rgba(0, 0, 0));
        ASSERT_TRUE(Graphics_EndFrame(true));
        Graphics_StartFrame();
        const int32_t kindsAtStart = GR_D3D_Device->PresentKindsReady();
        // The first buffer's, one to one and scaled, and the scaled one of a
        // buffer whose sides are no powers of two, which a later scale shows.
        EXPECT_EQ(kindsAtStart, 3);

        Window_SetSize(nw, nh);
        ASSERT_GT(g_DisplayState.displayChangeCountdown, 1);
        int32_t kindsBeforeReset = -1;
        // The frames as the loop runs them: the wait, the display's tick
        // (which resizes the window in the first), the frame.
        for (int frame = 0; frame < 20 && g_DisplayState.displayChangeCountdown > 0; ++frame) {
            Display_IdleTime(1000000);
            if (g_DisplayState.displayChangeCountdown == 1) kindsBeforeReset = GR_D3D_Device->PresentKindsReady();
            Display_FrameTick();
            ClearScreen(Rgba(0, 0, 0));
            ASSERT_TRUE(Graphics_EndFrame(true));
            Graphics_StartFrame();
        }
        EXPECT_EQ(g_SwapChain->width, (uint32_t)nw);
        EXPECT_EQ(g_SwapChain->height, (uint32_t)nh);
        // The new kind's one-to-one blit was made before the reset (its
        // scaled one at the start), and the reset made none.
        EXPECT_EQ(kindsBeforeReset, kindsAtStart + 1);
        EXPECT_EQ(GR_D3D_Device->PresentKindsReady(), kindsBeforeReset);

        ClearScreen(Rgba(0, 0, 255));
        Quad16(0, 0, 16, 8, Rgba(255, 0, 0));
        ASSERT_TRUE(Graphics_EndFrame(true));
        EXPECT_EQ(GR_D3D_Device->PresentKindsReady(), kindsBeforeReset);
        EXPECT_EQ(Graphics_CheckFailureCount(), failures) << Graphics_LastCheckMessage();
        std::vector<uint32_t> pixels = WindowPicture(nw, nh);
        auto windowPixel = [&](int x, int y) { return pixels[(size_t)(nh - 1 - y) * nw + x]; };
        EXPECT_EQ(windowPixel(2, 2), Rgba(255, 0, 0));
        EXPECT_EQ(windowPixel(15, 7), Rgba(255, 0, 0));
        EXPECT_EQ(windowPixel(2, nh - 3), Rgba(0, 0, 255));
        EXPECT_EQ(windowPixel(nw - 3, 2), Rgba(0, 0, 255));
        EXPECT_EQ(windowPixel(nw - 3, nh - 3), Rgba(0, 0, 255));
        Graphics_StartFrame();
    }
}

// The window layers a page texture is made for off the main thread: X11
// (the window's context is a GLX one), and SDL's offscreen driver, whose
// window context is an EGL one on a surface no other thread may make its
// context current against, as on Wayland.
struct WindowLayer {
    const char* driver;
    bool egl;  // the window's context is an EGL one
};

void PrintTo(const WindowLayer& layer, std::ostream* out) { *out << layer.driver; }

class SdlMaker : public ::testing::TestWithParam<WindowLayer> {};

TEST_P(SdlMaker, APageTextureMadeOnTheMakersThreadDrawsInTheWindow) {
    const WindowLayer layer = GetParam();
    if (!layer.egl) {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no X display";
    }
    bool started = false;
    if (layer.egl) {
        EnvironmentOverride::Set("SDL_VIDEODRIVER", layer.driver);
        started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    } else {
        started = StartVideoOnX11();
    }
    EnvironmentOverride::RestoreAll();
    if (layer.egl && !started) GTEST_SKIP() << "no " << layer.driver << " video driver: " << SDL_GetError();
    ASSERT_TRUE(started) << SDL_GetError();
    const int w = 64, h = 48;
    SDL_Window* sdl = SDL_CreateWindow("KELDRAVEN maker", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                       SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (layer.egl && !sdl) {
        std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        GTEST_SKIP() << "no GL window on " << layer.driver << ": " << why;
    }
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    PlatformWindow* window = PlatformWindow_CreateSDL(sdl);
    {
        GfxWorld world;
        Gfx_SetTexturesMadeElsewhere(true);
        ASSERT_TRUE(world.Start(w, h, GfxWorld::GL, window));
        EXPECT_EQ(eglGetCurrentContext() != EGL_NO_CONTEXT, layer.egl);
        // The maker's thread is there with the device, before any page asks for it.
        EXPECT_NE(ClassOfThread("Texture Maker").policy, -1);
        Texture_FreeAll();
        TexturePrefetch_Reset();
        // A page of four colours, one to each quarter.
        const int pw = 32, ph = 16;
        const uint32_t quarters[] = {Rgba(255, 0, 0), Rgba(0, 255, 0), Rgba(0, 0, 255), Rgba(255, 255, 0)};
        std::vector<uint32_t> px((size_t)pw * ph);
        for (int y = 0; y < ph; ++y)
            for (int x = 0; x < pw; ++x) px[(size_t)y * pw + x] = quarters[(y >= ph / 2) * 2 + (x >= pw / 2)];
        std::vector<uint8_t> blob = DataWriter::EncodePng(px.data(), pw, ph);
        int32_t page = Texture_CreateForChunk(blob.data(), (uint32_t)blob.size(), false);
        Texture_Lookup(page)->fileIndex = page;
        GPUTexture* t = Texture_Lookup(page)->gpuTexture;
        TexturePrefetch_Submit(page);
        TexturePrefetch_WaitDecoded();
        EXPECT_TRUE(WithinAMinute([&] {
            TexturePrefetch_FrameBoundary();
            return (t->flags & GPUTEX_UPLOADED) != 0;
        }));
        // Its texture came from the maker (it keeps spares once it has made one).
        EXPECT_EQ(TexturePrefetch_Counts().uploadedAhead, 1);
        EXPECT_EQ(TexturePrefetch_Counts().decodedInPlace, 0);
        EXPECT_TRUE(WithinAMinute([&] { return GR_D3D_Device->SpareTextures() == 2; }));

        ClearScreen(Rgba(0, 0, 0));
        Quad24(t, 0, 0, pw, ph, 0xFFFFFFFFu);
        g_FrameTiming.sleepTiming = 1;
        ASSERT_TRUE(Graphics_EndFrame(true));
        std::vector<uint32_t> pixels = WindowPicture(w, h);
        auto windowPixel = [&](int x, int y) { return pixels[(size_t)(h - 1 - y) * w + x]; };
        EXPECT_EQ(windowPixel(2, 2), quarters[0]);
        EXPECT_EQ(windowPixel(pw - 3, 2), quarters[1]);
        EXPECT_EQ(windowPixel(2, ph - 3), quarters[2]);
        EXPECT_EQ(windowPixel(pw - 3, ph - 3), quarters[3]);
        EXPECT_EQ(windowPixel(pw + 4, ph + 4), Rgba(0, 0, 0));
        Graphics_StartFrame();
        Gfx_SetTexturesMadeElsewhere(false);
        Texture_FreeAll();
        TexturePrefetch_Reset();
    }
    delete window;
    GfxTest_KeepDriversLoaded();
    SDL_DestroyWindow(sdl);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

INSTANTIATE_TEST_SUITE_P(WindowLayers, SdlMaker,
                         ::testing::Values(WindowLayer{"x11", false}, WindowLayer{"offscreen", true}),
                         [](const ::testing::TestParamInfo<WindowLayer>& info) {
                             return std::string(info.param.driver);
                         });

}  // namespace
