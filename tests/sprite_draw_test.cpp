// Sprite drawing on headless pictures: tiling, parts, scaling, frame
// wrapping, stretching and nine-slice drawing, through the builtins.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/values/Function.h"
#include "runtime/graphics/DrawState.h"
#include "runtime/datafile/AssetTables.h"
#include "runtime/datafile/GameData.h"
#include "runtime/sprites/Sprite_Class.h"
#include "runtime/sprites/Sprite_Draw.h"
#include "support/ErrorCapture.h"
#include "support/GfxTestKit.h"

namespace {

constexpr int W = 32, H = 32;
const uint32_t RED = Rgba(255, 0, 0), GREEN = Rgba(0, 255, 0), BLUE = Rgba(0, 0, 255), YELLOW = Rgba(255, 255, 0),
               BLACK = Rgba(0, 0, 0);

class SpriteDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        GFX_START_OR_SKIP(world, W, H);
        Function_Reset();
        Sprite_RegisterBuiltins();
        SpriteModule_Install();  // the table's destroyers
        Sprite_Reset();
        DrawState_Reset();
        Texture_FreeAll();
        Sprite_SetCullingDisabled(false);
        Graphics_SetInterpolation(false);
        ClearScreen(BLACK);
    }
    void TearDown() override {
        Sprite_Reset();
        Texture_FreeAll();
        Function_Reset();
        Sprite_SetRecordReader(nullptr, nullptr);
        Font_SetRecordReader(nullptr, nullptr);
        GameData_UnregisterChunkReader(ChunkTag("BGND"));
    }

    // A run-time sprite from a strip of `frames` frames; every column of
    // the strip has the colour columns[x].
    int32_t StripSprite(const std::vector<uint32_t>& columns, int32_t height, int32_t frames, int32_t xo = 0,
                        int32_t yo = 0) {
        std::vector<uint32_t> pixels;
        for (int32_t y = 0; y < height; ++y) pixels.insert(pixels.end(), columns.begin(), columns.end());
        auto* s = new CSprite();
        EXPECT_TRUE(s->LoadFromPixels(pixels.data(), (int32_t)columns.size(), height, frames, false, false, false, xo,
                                      yo, true));
        int32_t index = Sprite_Append(s);
        s->spriteIndex = index;
        return index;
    }

    void Call(const char* name, std::vector<double> args) {
        std::vector<RValue> values;
        for (double a : args) values.push_back(RValue_Real(a));
        int32_t index = Function_Find(name);
        ASSERT_GE(index, 0) << name;
        RValue result = RValue_Undefined();
        const char* n;
        BuiltinRoutine routine;
        int32_t count;
        int32_t reads = 0;
        Function_GetInfo(index, &n, &routine, &count, &reads);
        Function_CallRoutine(routine, reads, &result, nullptr, nullptr, (int)values.size(), values.data());
        RValue_Free(&result);
    }

    // The colours of row y from x0 to x1 - 1.
    std::vector<uint32_t> Row(int32_t y, int32_t x0, int32_t x1) { return ReadScreen(x0, y, x1 - x0, 1); }

    GfxWorld world;
};

TEST_F(SpriteDrawTest, TiledSpriteCoversTheScreenInStepsOfItsSize) {
    // 4 x 4: two red columns, two green ones; the copy through (1, 1) anchors the tiling.
    int32_t s = StripSprite({RED, RED, GREEN, GREEN}, 4, 1);
    Call("draw_sprite_tiled", {(double)s, 0, 1, 1});
    EXPECT_EQ(Row(1, 0, 9), (std::vector<uint32_t>{GREEN, RED, RED, GREEN, GREEN, RED, RED, GREEN, GREEN}));
    // Every row repeats, including the one above the anchor and the last one.
    EXPECT_EQ(PixelAt(0, 0), GREEN);
    EXPECT_EQ(PixelAt(29, 31), RED);
    EXPECT_EQ(PixelAt(31, 31), GREEN);
}

TEST_F(SpriteDrawTest, ExtScalesAboutTheOriginAndWrapsTheFrame) {
    // Four 2 x 2 frames: red, green, blue, yellow; origin at the frame's centre.
    int32_t s = StripSprite({RED, RED, GREEN, GREEN, BLUE, BLUE, YELLOW, YELLOW}, 2, 4, 1, 1);
    Call("draw_sprite_ext", {(double)s, -1, 10, 10, 3, 2, 0, 0xFFFFFF, 1});  // frame -1: the last frame
    EXPECT_EQ(Row(9, 6, 14), (std::vector<uint32_t>{BLACK, YELLOW, YELLOW, YELLOW, YELLOW, YELLOW, YELLOW, BLACK}));
    EXPECT_EQ(PixelAt(10, 7), BLACK);
    EXPECT_EQ(PixelAt(10, 8), YELLOW);
    EXPECT_EQ(PixelAt(10, 11), YELLOW);
    EXPECT_EQ(PixelAt(10, 12), BLACK);
    // Frame 5 of four is frame 1; the blend colour tints it.
    Call("draw_sprite_ext", {(double)s, 5, 20, 20, 1, 1, 0, 0x0000FF, 1});
    EXPECT_EQ(PixelAt(19, 19), BLACK);  // green times red is black
    Call("draw_sprite", {(double)s, 2, 20, 20});
    EXPECT_EQ(PixelAt(19, 19), BLUE);
    EXPECT_EQ(PixelAt(20, 20), BLUE);
    EXPECT_EQ(PixelAt(21, 21), BLACK);
}

TEST_F(SpriteDrawTest, PartStretchedAndPositionForms) {
    int32_t s = StripSprite({RED, GREEN, BLUE, YELLOW}, 4, 1);
    // Columns 1 and 2 of the frame, at (0, 0).
    Call("draw_sprite_part", {(double)s, 0, 1, 0, 2, 4, 0, 0});
    EXPECT_EQ(Row(0, 0, 3), (std::vector<uint32_t>{GREEN, BLUE, BLACK}));
    // Stretched to 8 x 2 without the origin: every column twice.
    Call("draw_sprite_stretched", {(double)s, 0, 0, 10, 8, 2});
    EXPECT_EQ(Row(10, 0, 9), (std::vector<uint32_t>{RED, RED, GREEN, GREEN, BLUE, BLUE, YELLOW, YELLOW, BLACK}));
    EXPECT_EQ(PixelAt(0, 12), BLACK);
    // A width of 0 draws nothing.
    Call("draw_sprite_stretched", {(double)s, 0, 0, 20, 0, 4});
    EXPECT_EQ(PixelAt(0, 20), BLACK);
    // Four corners: a 4 x 4 frame on an 8 x 4 quad.
    Call("draw_sprite_pos", {(double)s, 0, 20, 24, 28, 24, 28, 28, 20, 28, 1});
    EXPECT_EQ(Row(25, 20, 28), (std::vector<uint32_t>{RED, RED, GREEN, GREEN, BLUE, BLUE, YELLOW, YELLOW}));
}

TEST_F(SpriteDrawTest, SpritesOutsideTheViewAreNotDrawn) {
    int32_t s = StripSprite({RED, RED}, 2, 1);
    Call("draw_sprite", {(double)s, 0, -50, 5});
    Call("draw_sprite", {(double)s, 0, 1, 1});
    EXPECT_EQ(PixelAt(1, 1), RED);
    // The same place with culling off still draws (nothing is culled wrongly near the edge).
    Sprite_SetCullingDisabled(true);
    Call("draw_sprite", {(double)s, 0, -1, 20});
    EXPECT_EQ(PixelAt(0, 20), RED);
}

class NineSliceDrawTest : public SpriteDrawTest {
protected:
    // 6 x 4: left slice red, middle green then yellow, right slice blue.
    int32_t Sliced(int32_t centreMode) {
        int32_t s = StripSprite({RED, RED, GREEN, YELLOW, BLUE, BLUE}, 4, 1);
        auto* n = new CNineSliceData();
        n->SetSlices(2, 0, 2, 0);
        n->enabled = true;
        const int32_t modes[5] = {0, 0, 0, 0, centreMode};
        n->SetTileModes(modes);
        Sprite_GetByIndex(s)->SetNineSlice(n);
        return s;
    }
};

TEST_F(NineSliceDrawTest, NarrowTargetsKeepTheLeftColumnAndCutTheRight) {
    int32_t s = Sliced(0);
    struct Case {
        double width;
        std::vector<uint32_t> row;
    };
    const Case cases[] = {
        {3, {RED, RED, BLUE, BLACK}},        // left 2, right 3 - 2 = 1, no middle
        {1, {RED, BLACK}},                   // narrower than the left slice: the left column alone
        {4, {RED, RED, BLUE, BLUE, BLACK}},  // the slices exactly, no middle
        {8, {RED, RED, GREEN, GREEN, YELLOW, YELLOW, BLUE, BLUE, BLACK}},  // middle stretched twice
    };
    int32_t y = 0;
    for (const Case& c : cases) {
        Call("draw_sprite_stretched", {(double)s, 0, 0, (double)y, c.width, 4});
        EXPECT_EQ(Row(y + 1, 0, (int32_t)c.row.size()), c.row) << "width " << c.width;
        y += 6;
    }
}

TEST_F(NineSliceDrawTest, RepeatedCentreTilesAndTheCacheIsBuiltOnce) {
    int32_t s = Sliced(1);
    Call("draw_sprite_stretched", {(double)s, 0, 0, 0, 9, 4});
    // Middle of 5 pixels: green, yellow, green, yellow, green (the last copy cut).
    EXPECT_EQ(Row(1, 0, 10), (std::vector<uint32_t>{RED, RED, GREEN, YELLOW, GREEN, YELLOW, GREEN, BLUE, BLUE, BLACK}));
    Call("draw_sprite_stretched", {(double)s, 0, 0, 10, 9, 4});
    EXPECT_EQ(PixelAt(4, 11), GREEN);
    EXPECT_EQ(Sprite_GetByIndex(s)->nineSlice->rebuildCount, 1);
    // A new size rebuilds.
    Call("draw_sprite_stretched", {(double)s, 0, 0, 20, 7, 4});
    EXPECT_EQ(Sprite_GetByIndex(s)->nineSlice->rebuildCount, 2);
}

TEST_F(NineSliceDrawTest, ACentreOfMoreCopiesThanOneBatchHoldsEndsInTheRightSlice) {
    int32_t s = Sliced(1);
    // 9000 wide: 4498 two-pixel copies between the slices, more quads than
    // one batch holds; the screen shows the end of the middle and the right slice.
    Call("draw_sprite_stretched", {(double)s, 0, -8968, 0, 9000, 4});
    std::vector<uint32_t> expected;
    for (int x = 0; x < 30; ++x) expected.push_back(x % 2 ? YELLOW : GREEN);
    expected.push_back(BLUE);
    expected.push_back(BLUE);
    EXPECT_EQ(Row(1, 0, 32), expected);
    EXPECT_EQ(Row(5, 0, 4), (std::vector<uint32_t>{BLACK, BLACK, BLACK, BLACK}));
}

TEST_F(NineSliceDrawTest, FormsThatCannotSliceRaiseAnError) {
    ErrorCapture errors;
    int32_t s = Sliced(0);
    Call("draw_sprite_tiled", {(double)s, 0, 0, 0});
    Call("draw_sprite_part", {(double)s, 0, 0, 0, 2, 2, 0, 0});
    ASSERT_EQ(errors.messages().size(), 2u);
    EXPECT_EQ(errors.last(), "This function can't be used to draw sprites that have nine-slice drawing enabled");
    EXPECT_EQ(PixelAt(0, 0), BLACK);
}

TEST_F(NineSliceDrawTest, InvalidTileModesBecomeStretch) {
    CNineSliceData n;
    const int32_t modes[5] = {0, 1, 2, 3, 7};
    n.SetTileModes(modes);
    EXPECT_EQ(n.tileMode[3], 3);
    EXPECT_EQ(n.tileMode[4], 0);
    EXPECT_TRUE(n.dirty);
}

}  // namespace
