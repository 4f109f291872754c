// A surface is named as a texture page over its render target: the page
// lives and dies with the surface and never frees the surface's texture,
// also when every page goes at game end before the surfaces do.
#include <gtest/gtest.h>

#include "runtime/graphics/GPUTexture.h"
#include "runtime/graphics/GraphicsServices.h"
#include "runtime/graphics/Surface.h"
#include "runtime/graphics/TexturePage.h"
#include "support/GfxTestKit.h"

namespace {

class SurfacePageTest : public ::testing::Test {
protected:
    void SetUp() override {
        Surface_Reset();
    }
    void TearDown() override {
        Surface_Reset();
        Texture_FreeAll();
        world_.Stop();
    }
    GfxWorld world_;
};

TEST_F(SurfacePageTest, ThePageShowsTheRenderTargetAndGoesWithTheSurface) {
    GFX_START_OR_SKIP(world_, 32, 32);
    const int32_t s = Surface_Create(16, 8, -1);
    ASSERT_GE(s, 0);
    const int32_t page = Surface_GetTexture(s);
    ASSERT_GE(page, 0);
    const TexturePage* p = Texture_Lookup(page);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->gpuTexture, Surface_GetGPUTexture(s));
    EXPECT_EQ(p->width, 16);
    EXPECT_EQ(p->height, 8);

    ASSERT_TRUE(Surface_Resize(s, 20, 10));  // a new target, a new page
    const int32_t resized = Surface_GetTexture(s);
    ASSERT_GE(resized, 0);
    EXPECT_EQ(Texture_Lookup(resized)->gpuTexture, Surface_GetGPUTexture(s));

    Surface_Free(s, true);
    EXPECT_EQ(Texture_Lookup(resized), nullptr);
}

TEST_F(SurfacePageTest, GameEndFreesPagesThenSurfacesWithoutFreeingTwice) {
    GFX_START_OR_SKIP(world_, 32, 32);
    const int32_t a = Surface_Create(8, 8, -1), b = Surface_Create(4, 4, -1);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    Texture_FreeAll();  // pages first, then the surfaces with their targets (sanitizers catch a double free)
    EXPECT_FALSE(Surface_Exists(a));
    EXPECT_FALSE(Surface_Exists(b));
    EXPECT_EQ(Texture_TableSize(), 0);
}

}  // namespace
