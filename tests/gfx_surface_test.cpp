// Surfaces: ids, the target stack and its limits, freeing and resizing what
// is in use, pixel reads, grabs over the edge, copies, and the application
// surface's keep-aspect picture. Drawn headless.
#include <gtest/gtest.h>

#include <algorithm>

#include "runtime/graphics/Camera.h"
#include "runtime/graphics/Graphics_Bitmap32.h"
#include "runtime/graphics/RenderState.h"
#include "runtime/graphics/Surface.h"
#include "runtime/graphics/SurfaceDraw.h"
#include "runtime/graphics/TexturePage.h"
#include "runtime/graphics/ViewSetup.h"
#include "support/ErrorCapture.h"
#include "support/GfxTestKit.h"
#include "support/ValueCall.h"

namespace {

class SurfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Function_Reset();
        Surface_RegisterBuiltins();
        Surface_Reset();
        Camera_Reset();
        ViewSetup_Reset();
    }
    void TearDown() override {
        Surface_Reset();
        Texture_FreeAll();  // the freed surfaces' page records too
        world_.Stop();
    }
    int32_t Create(int w, int h) { return (int32_t)Call("surface_create", {Val(w), Val(h)}).real(); }
    // Fills the surface with one colour by drawing a quad into it.
    void Fill(int32_t s, uint32_t colour) {
        ASSERT_TRUE(Surface_SetTarget(0, s));
        Graphics_ClearTargets(0, 1.0f, 3);  // a new surface's contents are undefined
        Quad16(0, 0, (float)Surface_GetWidth(s), (float)Surface_GetHeight(s), colour);
        ASSERT_TRUE(Surface_ResetTarget());
    }
    GfxWorld world_;
};

TEST_F(SurfaceTest, CreateRefusesEmptySizesAndCountsIdsUp) {
    GFX_START_OR_SKIP(world_, 64, 64);
    ErrorCapture errors;
    EXPECT_EQ(Create(0, 10), -1);
    EXPECT_EQ(errors.last(),
              "Can't create a surface with either a width or height with a value less than or equal to zero");
    int32_t a = Create(10, 10), b = Create(10, 10);
    EXPECT_GE(a, 0);
    EXPECT_GT(b, a);
    EXPECT_EQ(Call("surface_get_width", {Val(b)}).real(), 10);
    EXPECT_EQ(Call("surface_exists", {Val(b)}).real(), 1);
    Call("surface_free", {Val(a)});
    EXPECT_EQ(Call("surface_exists", {Val(a)}).real(), 0);
    EXPECT_GT(Create(4, 4), b);  // a freed id is not handed out again at once
}

TEST_F(SurfaceTest, StackLimitsAndUnbalancedReset) {
    GFX_START_OR_SKIP(world_, 64, 64);
    ErrorCapture errors;
    EXPECT_EQ(Call("surface_reset_target").real(), 0);
    EXPECT_EQ(errors.last(), "Unbalanced surface stack. you are trying to pop a surface that has not been set.");

    int32_t s = Create(8, 8);
    for (int i = 0; i < 17; ++i) ASSERT_EQ(Call("surface_set_target", {Val(s)}).real(), 1) << i;
    EXPECT_EQ(Call("surface_set_target", {Val(s)}).real(), 0);
    EXPECT_EQ(errors.last(),
              "Surface stack is full - ensure surface_reset_target() is called for each surface_set_target().");
    EXPECT_EQ(Surface_StackDepth(), 17);
    for (int i = 0; i < 17; ++i) ASSERT_EQ(Call("surface_reset_target").real(), 1) << i;
    EXPECT_EQ(Call("surface_get_target").real(), -1);

    // Nine device-level changes overflow the device's own stack: the surface
    // stack still holds the entry and the reset balances it.
    std::vector<int32_t> ids;
    for (int i = 0; i < 9; ++i) ids.push_back(Create(4, 4));
    errors.clear();
    for (int i = 0; i < 8; ++i) ASSERT_EQ(Call("surface_set_target", {Val(ids[(size_t)i])}).real(), 1) << i;
    EXPECT_EQ(Call("surface_set_target", {Val(ids[8])}).real(), 0);
    EXPECT_EQ(errors.last(),
              "surface stack is full - ensure surface_reset_target() is called for each surface_set_target().");
    EXPECT_EQ(Surface_StackDepth(), 9);
    for (int i = 0; i < 9; ++i) ASSERT_EQ(Call("surface_reset_target").real(), 1) << i;
    EXPECT_EQ(Surface_StackDepth(), 0);
}

TEST_F(SurfaceTest, ExtraSlotsDoNotPush) {
    GFX_START_OR_SKIP(world_, 64, 64);
    int32_t s = Create(8, 8);
    EXPECT_EQ(Call("surface_set_target_ext", {Val(2), Val(s)}).real(), 1);
    EXPECT_EQ(Call("surface_get_target_ext", {Val(2)}).real(), s);
    EXPECT_EQ(Call("surface_get_target_ext", {Val(4)}).real(), -1);
    EXPECT_EQ(Surface_StackDepth(), 0);
    EXPECT_TRUE(Surface_IsInUse(s));
}

TEST_F(SurfaceTest, SurfacesInUseAreNotFreedOrResized) {
    GFX_START_OR_SKIP(world_, 64, 64);
    ErrorCapture errors;
    int32_t s = Create(8, 8);
    Call("surface_set_target", {Val(s)});
    Call("surface_free", {Val(s)});
    EXPECT_EQ(errors.last(),
              "Surface in use via surface_set_target(). It can not be freed until it has been removed from the "
              "surface stack.");
    EXPECT_TRUE(Surface_Exists(s));
    Call("surface_resize", {Val(s), Val(16), Val(16)});
    EXPECT_EQ(errors.last(),
              "Surface in use via surface_set_target(). It can not be resized until it has been removed from the "
              "surface stack.");
    EXPECT_EQ(Surface_GetWidth(s), 8);
    Call("surface_reset_target");

    Call("surface_resize", {Val(s), Val(8193), Val(10)});
    EXPECT_EQ(errors.last(), "Invalid surface dimensions");
    EXPECT_EQ(Call("surface_resize", {Val(s), Val(16), Val(12)}).real(), 1);
    EXPECT_EQ(Surface_GetWidth(s), 16);
    EXPECT_EQ(Surface_GetHeight(s), 12);

    // The application surface survives a script's free; a resize is a request.
    int32_t app = Create(32, 32);
    Surface_SetApplicationSurface(app);
    Call("surface_free", {Val(app)});
    EXPECT_TRUE(Surface_Exists(app));
    EXPECT_EQ(Call("surface_resize", {Val(app), Val(20), Val(30)}).real(), 1);
    EXPECT_TRUE(g_AppSurfaceState.resizeRequested);
    EXPECT_EQ(g_AppSurfaceState.requestedHeight, 30);
    EXPECT_EQ(Surface_Get(app)->width, 32);
    // The draw stage carries the request out; the application size follows.
    ASSERT_TRUE(Surface_Resize(app, 20, 30));
    EXPECT_EQ(Surface_GetWidth(app), 20);
    EXPECT_EQ(g_AppSurfaceState.height, 30);
}

TEST_F(SurfaceTest, PixelsReadBackWithAndWithoutAlpha) {
    GFX_START_OR_SKIP(world_, 64, 64);
    int32_t s = Create(8, 8);
    Fill(s, Rgba(10, 20, 30, 255));
    EXPECT_EQ(Call("surface_getpixel", {Val(s), Val(3), Val(3)}).real(), 10 + 20 * 256 + 30 * 65536);
    EXPECT_EQ(Call("surface_getpixel_ext", {Val(s), Val(3), Val(3)}).real(),
              10 + 20 * 256 + 30 * 65536 + 255.0 * 16777216.0);
    ErrorCapture errors;
    Call("surface_getpixel", {Val(999), Val(0), Val(0)});
    EXPECT_EQ(errors.last(), "Trying to use non-existing surface.");
}

TEST_F(SurfaceTest, GrabOverTheEdgeLeavesZeros) {
    GFX_START_OR_SKIP(world_, 64, 64);
    GfxConsoleCapture console;
    int32_t s = Create(8, 8);
    Fill(s, Rgba(200, 100, 50, 255));
    CBitmap32* b = Surface_GrabBitmap(s, -2, 0, 4, 2);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->IsValid());
    const uint32_t* p = b->Pixels();
    EXPECT_EQ(p[0], 0u);
    EXPECT_EQ(p[1], 0u);
    EXPECT_TRUE(NearColour(p[2], Rgba(200, 100, 50, 255)));
    EXPECT_TRUE(NearColour(p[4 + 3], Rgba(200, 100, 50, 255)));
    EXPECT_EQ(console.Count("Trying to grab data from outside surface bounds: x = -2, y = 0, w = 4, h = 2\n"), 1);
    delete b;
}

TEST_F(SurfaceTest, CopyDrawsSourceIntoDestination) {
    GFX_START_OR_SKIP(world_, 64, 64);
    int32_t a = Create(8, 8), b = Create(4, 4);
    Fill(a, Rgba(0, 0, 0, 255));
    Fill(b, Rgba(0, 255, 0, 255));
    Call("surface_copy", {Val(a), Val(2), Val(2), Val(b)});
    EXPECT_EQ(Surface_StackDepth(), 0);
    EXPECT_EQ(Call("surface_getpixel", {Val(a), Val(1), Val(1)}).real(), 0);
    EXPECT_EQ(Call("surface_getpixel", {Val(a), Val(3), Val(3)}).real(), 255 * 256);
    EXPECT_EQ(Call("surface_getpixel", {Val(a), Val(6), Val(6)}).real(), 0);

    // A copy whose target cannot be set leaves the caller's stack as it was.
    for (int i = 0; i < 17; ++i) ASSERT_TRUE(Surface_SetTarget(0, b));
    ErrorCapture errors;
    Call("surface_copy", {Val(a), Val(0), Val(0), Val(b)});
    EXPECT_EQ(Surface_StackDepth(), 17);
    EXPECT_EQ(Surface_GetTarget(), b);
    for (int i = 0; i < 17; ++i) ASSERT_TRUE(Surface_ResetTarget());
}

TEST(SurfaceKeepAspect, PictureRectangles) {
    struct Case {
        float sw, sh, w, h, x, y, pw, ph;
    } cases[] = {
        {4, 2, 8, 8, 0, 2, 8, 4},     // wide picture: letterboxed
        {2, 4, 8, 8, 2, 0, 4, 8},     // tall picture: pillarboxed
        {4, 4, 8, 8, 0, 0, 8, 8},     // same shape: fills
        {640, 360, 1280, 720, 0, 0, 1280, 720},
    };
    for (const Case& c : cases) {
        float x, y, w, h;
        AppSurface_KeepAspectRect(c.sw, c.sh, c.w, c.h, &x, &y, &w, &h);
        EXPECT_FLOAT_EQ(x, c.x);
        EXPECT_FLOAT_EQ(y, c.y);
        EXPECT_FLOAT_EQ(w, c.pw);
        EXPECT_FLOAT_EQ(h, c.ph);
    }
}

TEST_F(SurfaceTest, ApplicationSurfaceKeepsItsAspectOnScreen) {
    GFX_START_OR_SKIP(world_, 8, 8);
    int32_t app = Surface_Create(4, 2, -1);
    Surface_SetApplicationSurface(app);
    Fill(app, Rgba(255, 0, 0, 255));
    ClearScreen(Rgba(0, 0, 255, 255));
    Graphics_SetupView(0, 0, 8, 8, 0);  // the draw stage's view of the window
    AppSurface_DrawKeepAspect(app, 0, 0, 8, 8, true, true);
    EXPECT_TRUE(NearColour(PixelAt(4, 0), Rgba(0, 0, 255, 255)));
    EXPECT_TRUE(NearColour(PixelAt(4, 4), Rgba(255, 0, 0, 255)));
    EXPECT_TRUE(NearColour(PixelAt(0, 2), Rgba(255, 0, 0, 255)));
    EXPECT_TRUE(NearColour(PixelAt(4, 7), Rgba(0, 0, 255, 255)));
}

// An application surface as large as the window is copied onto it, not
// drawn: no vertices, and every pixel as the surface holds it, alpha and all.
TEST_F(SurfaceTest, ApplicationSurfaceTheWindowsSizeIsCopiedPixelForPixel) {
    GFX_START_OR_SKIP(world_, 8, 8);
    int32_t app = Surface_Create(8, 8, -1);
    Surface_SetApplicationSurface(app);
    Fill(app, Rgba(255, 0, 0, 255));
    ASSERT_TRUE(Surface_SetTarget(0, app));
    Quad16(2, 1, 5, 7, Rgba(10, 200, 30, 120));
    ASSERT_TRUE(Surface_ResetTarget());
    VertexBatch_Flush();
    std::vector<uint32_t> held(64);
    uint32_t* p = GPUTexture_ReadRect(Surface_GetGPUTexture(app), 0, 0, 8, 8);
    ASSERT_NE(p, nullptr);
    held.assign(p, p + 64);
    MemoryManager_Free(p);
    ClearScreen(Rgba(0, 0, 255, 255));
    Graphics_SetupView(0, 0, 8, 8, 0);
    uint64_t before = g_VertexBatch.stats.verticesThisFrame;
    AppSurface_DrawKeepAspect(app, 0, 0, 8, 8, true, true);
    EXPECT_EQ(g_VertexBatch.stats.verticesThisFrame, before);
    EXPECT_EQ(ReadScreen(0, 0, 8, 8), held);
    EXPECT_NE(held[3 * 8 + 3], Rgba(255, 0, 0, 255));
    // Placed off the window's pixels it is drawn, as before.
    ClearScreen(Rgba(0, 0, 255, 255));
    AppSurface_DrawKeepAspect(app, 0.5f, 0, 8, 8, false, true);
    EXPECT_NE(g_VertexBatch.stats.verticesThisFrame, before);
}

// Where the surface's drawing is said to cover the window, no pixel of what
// was there before is left; where it is not, some is (or the draw could not
// be told to cover it).
TEST_F(SurfaceTest, TheSurfaceDrawnOverTheWholeWindowLeavesNothingOfWhatWasThere) {
    GFX_START_OR_SKIP(world_, 8, 8);
    const uint32_t before = Rgba(0, 0, 255, 255);
    const struct {
        const char* name;
        int w, h;
        bool keepAspect, partialMask, shifted, covers;
    } cases[] = {
        {"the window's size", 8, 8, true, false, false, true},
        {"the window's aspect, magnified", 4, 4, true, false, false, true},
        {"another aspect, kept: bars", 4, 2, true, false, false, false},
        {"another aspect, stretched", 4, 2, false, false, false, true},
        {"a colour channel masked", 8, 8, true, true, false, false},
        {"the view moved", 4, 4, true, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t app = Surface_Create(c.w, c.h, -1);
        Surface_SetApplicationSurface(app);
        Fill(app, Rgba(255, 0, 0, 255));
        ClearScreen(before);
        Graphics_SetupView(c.shifted ? 1.0f : 0.0f, 0, 8, 8, 0);
        if (c.partialMask) g_RenderStateManager.SetRenderState(RS_COLORWRITEENABLE, 7);
        EXPECT_EQ(AppSurface_DrawCoversTarget(app, 8, 8, c.keepAspect), c.covers);
        AppSurface_DrawKeepAspect(app, 0, 0, 8, 8, c.keepAspect, true);
        g_RenderStateManager.SetRenderState(RS_COLORWRITEENABLE, 15);
        g_RenderStateManager.ApplyDirty();
        const std::vector<uint32_t> screen = ReadScreen(0, 0, 8, 8);
        const bool left = std::count(screen.begin(), screen.end(), before) > 0;
        if (c.covers) {
            EXPECT_FALSE(left);
        } else if (!c.partialMask) {
            EXPECT_TRUE(left);
        }
        Surface_Free(app, true);
    }
}

}  // namespace

namespace {

class SurfaceDrawTest : public SurfaceTest {};

TEST_F(SurfaceDrawTest, SurfacesDrawWhereAndHowTheyAreAsked) {
    GFX_START_OR_SKIP(world_, 32, 32);
    SurfaceDraw_RegisterBuiltins();
    int32_t s = Create(4, 4);
    Fill(s, Rgba(255, 0, 0, 255));
    ClearScreen(Rgba(0, 0, 0, 255));
    Graphics_SetupView(0, 0, 32, 32, 0);
    Call("draw_surface", {Val(s), Val(2), Val(2)});
    Call("draw_surface_stretched", {Val(s), Val(10), Val(2), Val(8), Val(2)});
    Call("draw_surface_part_ext", {Val(s), Val(0), Val(0), Val(2), Val(2), Val(20), Val(20), Val(2), Val(2),
                                   Val(0xFFFFFF), Val(1)});
    EXPECT_TRUE(NearColour(PixelAt(2, 2), Rgba(255, 0, 0, 255)));
    EXPECT_TRUE(NearColour(PixelAt(5, 5), Rgba(255, 0, 0, 255)));
    EXPECT_TRUE(NearColour(PixelAt(6, 6), Rgba(0, 0, 0, 255)));
    EXPECT_TRUE(NearColour(PixelAt(17, 3), Rgba(255, 0, 0, 255)));  // 8 wide, 2 high
    EXPECT_TRUE(NearColour(PixelAt(17, 4), Rgba(0, 0, 0, 255)));
    EXPECT_TRUE(NearColour(PixelAt(23, 23), Rgba(255, 0, 0, 255)));  // a 2x2 part scaled by 2
    EXPECT_TRUE(NearColour(PixelAt(24, 24), Rgba(0, 0, 0, 255)));
    ErrorCapture errors;
    Call("draw_surface", {Val(999), Val(0), Val(0)});
    EXPECT_EQ(errors.last(), "Trying to use non-existing surface.");
    errors.clear();
    Call("draw_surface_part", {Val(999), Val(0), Val(0), Val(1), Val(1), Val(0), Val(0)});
    EXPECT_EQ(errors.last(), "Trying to use non-existing surface.");
}

}  // namespace
