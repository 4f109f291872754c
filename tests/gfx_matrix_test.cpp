// Matrix arithmetic, the default view, cull rectangles, frustum planes and the
// current-matrix products.
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/graphics/Matrix.h"
#include "runtime/graphics/GraphicsUpcalls.h"
#include "support/GfxTestKit.h"

namespace {

void Transform(const float* m, float x, float y, float z, float out[4]) {
    const float v[4] = {x, y, z, 1};
    for (int c = 0; c < 4; ++c) out[c] = v[0] * m[c] + v[1] * m[4 + c] + v[2] * m[8 + c] + v[3] * m[12 + c];
}

TEST(Matrix, DefaultViewMapsTheRoomRectangleOntoClipSpaceWithYDown) {
    GfxWorld world;
    ASSERT_TRUE(world.Start(64, 64, GfxWorld::Null));
    Graphics_SetupView(100, 50, 200, 100, 0);
    float wvp[16], p[4];
    Graphics_GetMatrix(MATRIX_WORLD_VIEW_PROJECTION, wvp);
    Transform(wvp, 100, 50, 0, p);  // top-left corner
    EXPECT_NEAR(p[0] / p[3], -1, 1e-5);
    EXPECT_NEAR(p[1] / p[3], 1, 1e-5);
    Transform(wvp, 300, 150, 0, p);  // bottom-right corner
    EXPECT_NEAR(p[0] / p[3], 1, 1e-5);
    EXPECT_NEAR(p[1] / p[3], -1, 1e-5);
    // Depths from -15999 to 16000 fall inside 0 .. 1.
    Transform(wvp, 200, 100, -15999, p);
    EXPECT_GE(p[2], -1e-6);
    Transform(wvp, 200, 100, 16000, p);
    EXPECT_LE(p[2], 1 + 1e-6);
}

TEST(Matrix, CullRectangle) {
    Graphics_ComputeCullRect(10, 20, 100, 50, 0);
    EXPECT_FLOAT_EQ(g_ViewState.cullRect[0], 10 - 0.999f);
    EXPECT_FLOAT_EQ(g_ViewState.cullRect[1], 20 - 0.999f);
    EXPECT_FLOAT_EQ(g_ViewState.cullRect[2], 110 + 0.999f);
    EXPECT_FLOAT_EQ(g_ViewState.cullRect[3], 70 + 0.999f);
    Graphics_ComputeCullRect(10, 20, 100, 50, 90);
    EXPECT_NEAR(g_ViewState.cullRect[0], 35, 1e-3);
    EXPECT_NEAR(g_ViewState.cullRect[1], -5, 1e-3);
    EXPECT_NEAR(g_ViewState.cullRect[2], 85, 1e-3);
    EXPECT_NEAR(g_ViewState.cullRect[3], 95, 1e-3);
}

TEST(Matrix, SettingTheProjectionAloneKeepsWorldView) {
    GfxWorld world;
    ASSERT_TRUE(world.Start(64, 64, GfxWorld::Null));
    float before[16], after[16], projection[16], wvp[16];
    Graphics_GetMatrix(MATRIX_WORLD_VIEW, before);
    Matrix_BuildOrtho(projection, 10, 10, 1, 100);
    Graphics_SetMatrix(MATRIX_PROJECTION, projection);
    Graphics_GetMatrix(MATRIX_WORLD_VIEW, after);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(before[i], after[i]);
    Graphics_GetMatrix(MATRIX_WORLD_VIEW_PROJECTION, wvp);
    float expected[16];
    Matrix_Multiply(expected, before, projection);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(wvp[i], expected[i]);
    // Without a device nothing is stored.
    world.Stop();
    float identity[16];
    Matrix_Identity(identity);
    Graphics_SetMatrix(MATRIX_PROJECTION, identity);
    Graphics_GetMatrix(MATRIX_PROJECTION, after);
    EXPECT_FLOAT_EQ(after[0], projection[0]);
}

TEST(Matrix, FrustumPlanesAreRecomputedOnlyAfterViewOrProjectionChange) {
    GfxWorld world;
    ASSERT_TRUE(world.Start(64, 64, GfxWorld::Null));
    Graphics_SetupView(0, 0, 64, 64, 0);
    const float* planes = Graphics_GetFrustumPlanes();
    EXPECT_FALSE(g_CurrentMatrices.frustumDirty);
    // The left plane passes through room x = 0 and faces +x.
    EXPECT_NEAR(planes[0] * 0 + planes[3], 0, 1e-3);
    EXPECT_GT(planes[0], 0);
    float world_[16];
    Matrix_Identity(world_);
    Graphics_SetMatrix(MATRIX_WORLD, world_);
    EXPECT_FALSE(g_CurrentMatrices.frustumDirty);
    Graphics_SetupView(10, 0, 64, 64, 0);
    EXPECT_TRUE(g_CurrentMatrices.frustumDirty);
    planes = Graphics_GetFrustumPlanes();
    EXPECT_NEAR(planes[0] * 10 + planes[3], 0, 1e-3);
}

TEST(Matrix, InvertAndDegenerateBuilders) {
    float m[16], inv[16], product[16];
    Matrix_BuildRotationZ(m, 30);
    m[12] = 5;
    m[13] = -3;
    std::copy(m, m + 16, inv);
    ASSERT_TRUE(Matrix_Invert(inv));
    Matrix_Multiply(product, m, inv);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(product[i], (i % 5 == 0) ? 1 : 0, 1e-5);

    float singular[16] = {};
    singular[0] = 1;
    float copy[16];
    std::copy(singular, singular + 16, copy);
    EXPECT_FALSE(Matrix_Invert(singular));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(singular[i], copy[i]);

    float out[16];
    Matrix_BuildOrtho(out, 0, 10, 1, 2);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[5], 1);
    Matrix_BuildPerspectiveFov(out, 1, 1, 5, 5);
    EXPECT_EQ(out[15], 1);
}

TEST(Matrix, GuiTransformScalesTheGuiSizeOntoTheWindow) {
    GfxWorld world;
    ASSERT_TRUE(world.Start(640, 480, GfxWorld::Null));
    g_GraphicsUpcalls.guiSettings = [] {
        static GuiSettings s;
        s.width = 320;
        s.height = 240;
        return (const GuiSettings*)&s;
    };
    float w[16], inv[16], sx, sy, ox, oy;
    Graphics_ComputeGUIProjection(w, inv, &sx, &sy, &ox, &oy);
    EXPECT_FLOAT_EQ(sx, 2);
    EXPECT_FLOAT_EQ(sy, 2);
    EXPECT_FLOAT_EQ(ox, -320);
    EXPECT_FLOAT_EQ(oy, -240);
    // The inverse takes a window pixel back to GUI coordinates.
    float p[4];
    Transform(inv, 640, 480, 0, p);
    EXPECT_FLOAT_EQ(p[0], 320);
    EXPECT_FLOAT_EQ(p[1], 240);
    Graphics_ApplyGUIProjection();
    EXPECT_FLOAT_EQ(g_ViewState.cullRect[0], 0);
    EXPECT_FLOAT_EQ(g_ViewState.cullRect[2], 320);
}

}  // namespace
