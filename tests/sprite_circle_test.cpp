// The circle image a sprite can be rebuilt from: one 64 x 64 frame with a
// filled circle in the draw colour, transparent in the corners.
#include <gtest/gtest.h>

#include "runtime/datafile/AssetTables.h"
#include "runtime/datafile/GameData.h"
#include "runtime/graphics/DrawState.h"
#include "runtime/graphics/Graphics_Bitmap32.h"
#include "runtime/graphics/Surface.h"
#include "runtime/sprites/Sprite_Class.h"
#include "runtime/values/Function.h"
#include "support/GfxTestKit.h"

namespace {

TEST(SpriteCircleImage, RebuildsTheSpriteAsACircleInTheDrawColour) {
    GfxWorld world;
    GFX_START_OR_SKIP(world, 16, 16);
    Sprite_Reset();
    SpriteModule_Install();
    const int32_t index = Sprite_Append(new CSprite());
    DrawState_Reset();
    Graphics_SetColour(0x00FF00);
    EXPECT_EQ(Sprite_SetCircleImage(index), index);
    EXPECT_EQ(Surface_GetTarget(), -1);
    const CSprite* s = Sprite_GetByIndex(index);
    EXPECT_EQ(s->frameCount, 1);
    EXPECT_EQ(s->width, 64);
    EXPECT_EQ(s->height, 64);
    ASSERT_EQ(s->bitmaps.size(), 1u);
    const uint32_t* p = s->bitmaps[0]->Pixels();
    EXPECT_TRUE(NearColour(p[32 * 64 + 32], Rgba(0, 255, 0), 1));  // centre
    EXPECT_TRUE(NearColour(p[32 * 64 + 2], Rgba(0, 255, 0), 1));   // near the left edge
    EXPECT_EQ(p[0] >> 24, 0u);                                      // corners stay clear
    EXPECT_EQ(p[63 * 64 + 63] >> 24, 0u);
    EXPECT_EQ(Sprite_SetCircleImage(9999), 9999);  // no such sprite: nothing rebuilt
    Sprite_Reset();
    Texture_FreeAll();
    Sprite_SetRecordReader(nullptr, nullptr);
    Font_SetRecordReader(nullptr, nullptr);
    GameData_UnregisterChunkReader(ChunkTag("BGND"));
    world.Stop();
}

}  // namespace
