// The circle image a sprite can be rebuilt from: one 64 x 64 frame with a
// filled circle in the draw colour, transparent in the corners.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/datafile/AssetTables.h"
#include "runtime/datafile/GameData.h"
#include "runtime/graphics/DrawState.h"
#include "runtime/graphics/Graphics_Bitmap32.h"
#include "runtime/graphics/Surface.h"
#include "runtime/sprites/Sprite_Class.h"
#include "runtime/values/Function.h"
#include "support/GfxTestKit.h"
#include "support/SpriteTables.h"

namespace {

// The pixels of a sprite rebuilt as the circle: one 64 x 64 frame with its
// bitmap, or null when the sprite is anything else.
const uint32_t* CircleFramePixels(int32_t index) {
    const CSprite* s = Sprite_GetByIndex(index);
    if (!s || s->frameCount != 1 || s->width != 64 || s->height != 64 || s->bitmaps.size() != 1) return nullptr;
    return s->bitmaps[0]->Pixels();
}

TEST(SpriteCircleImage, RebuildsTheSpriteAsACircleInTheDrawColour) {
    GfxWorld world;
    GFX_START_OR_SKIP(world, 16, 16);
    SpriteTables tables;
    const int32_t index = Sprite_Append(new CSprite());
    DrawState_Reset();
    Graphics_SetColour(0x00FF00);
    EXPECT_EQ(Sprite_SetCircleImage(index), index);
    EXPECT_EQ(Surface_GetTarget(), -1);
    const uint32_t* p = CircleFramePixels(index);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(NearColour(p[32 * 64 + 32], Rgba(0, 255, 0), 1));  // centre
    EXPECT_TRUE(NearColour(p[32 * 64 + 2], Rgba(0, 255, 0), 1));   // near the left edge
    EXPECT_EQ(p[0] >> 24, 0u);                                      // corners stay clear
    EXPECT_EQ(p[63 * 64 + 63] >> 24, 0u);
    EXPECT_EQ(Sprite_SetCircleImage(9999), 9999);  // no such sprite: nothing rebuilt
}

TEST(SpriteCircleImage, CirclePixelsFillThePixelsWhoseCentresLieInside) {
    constexpr uint32_t C = 0x80123456u;
    // Diameter 4: the corners' centres lie outside, every other pixel inside.
    const std::vector<uint32_t> four = Sprite_CirclePixels(4, C);
    EXPECT_EQ(four, (std::vector<uint32_t>{0, C, C, 0,  //
                                           C, C, C, C,  //
                                           C, C, C, C,  //
                                           0, C, C, 0}));
    EXPECT_EQ(Sprite_CirclePixels(1, C), (std::vector<uint32_t>{C}));
    EXPECT_TRUE(Sprite_CirclePixels(0, C).empty());
    EXPECT_TRUE(Sprite_CirclePixels(-3, C).empty());
}

// Without a graphics device no surface can be drawn into: the avatar still
// gets its circle, painted from pixels.
TEST(SpriteAvatarPlaceholder, WithoutASurfaceTheCircleIsPaintedFromPixels) {
    SpriteTables tables;
    Sprite_Append(new CSprite());
    const int32_t index = Sprite_AddEmpty();
    ASSERT_EQ(index, 1);
    EXPECT_STREQ(Sprite_GetName(index), "__newsprite1");
    {
        const CSprite* empty = Sprite_GetByIndex(index);
        EXPECT_EQ(empty->frameCount, 0);
        EXPECT_EQ(empty->width, 1);
        EXPECT_EQ(empty->height, 1);
    }
    DrawState_Reset();
    Graphics_SetColour(0xFF0000);  // blue (0xBBGGRR)
    Graphics_SetAlpha(0.5);
    EXPECT_EQ(Sprite_FillAvatarPlaceholder(index), index);
    const uint32_t* p = CircleFramePixels(index);
    ASSERT_NE(p, nullptr);
    const uint32_t blue = Rgba(0, 0, 255, 127);
    struct Case {
        int x, y;
        uint32_t expected;
    } cases[] = {{32, 32, blue}, {0, 32, blue}, {63, 31, blue}, {32, 0, blue}, {31, 63, blue},
                 {0, 0, 0},      {63, 0, 0},    {0, 63, 0},     {63, 63, 0},   {4, 4, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(p[c.y * 64 + c.x], c.expected) << "(" << c.x << ", " << c.y << ")";
    EXPECT_EQ(Sprite_FillAvatarPlaceholder(9999), -1);
    EXPECT_EQ(Sprite_FillAvatarPlaceholder(-1), -1);
    DrawState_Reset();
}

}  // namespace
