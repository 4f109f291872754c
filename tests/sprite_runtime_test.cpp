// Sprites made and changed at run time: strips read from PNG files, damaged
// and missing files, merging, assignment and alpha from another sprite,
// bounding boxes and collision masks of every kind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/values/Function.h"
#include "runtime/values/SharedString.h"
#include "runtime/graphics/Graphics_Bitmap32.h"
#include "runtime/graphics/ImageFiles.h"
#include "runtime/rooms/InstanceCollision.h"
#include "runtime/datafile/AssetTables.h"
#include "runtime/datafile/GameData.h"
#include "runtime/sprites/Sprite_Class.h"
#include "io_temp_tree.h"
#include "support/BuiltinCall.h"
#include "support/ErrorCapture.h"
#include "support/GfxTestKit.h"

// The file's own names, apart from its neighbours' in a unity batch.
namespace sprite_runtime_test {

namespace {

constexpr uint32_t OPAQUE_RED = 0xFF0000FFu, OPAQUE_GREEN = 0xFF00FF00u, CLEAR = 0;

class SpriteRuntimeTest : public IoTempTree {
protected:
    void SetUp() override {
        IoTempTree::SetUp();
        ASSERT_TRUE(world.Start(16, 16, GfxWorld::Null));
        Function_Reset();
        Sprite_RegisterBuiltins();
        Sprite_Reset();
        SpriteModule_Install();
        Texture_FreeAll();
    }
    void TearDown() override {
        Sprite_Reset();
        Texture_FreeAll();
        Function_Reset();
        g_CollisionMaskHooks = CollisionMaskHooks();
        Sprite_SetRecordReader(nullptr, nullptr);
        Font_SetRecordReader(nullptr, nullptr);
        GameData_UnregisterChunkReader(ChunkTag("BGND"));
        world.Stop();
        IoTempTree::TearDown();
    }

    // A w x h PNG in the save area whose column x has colour columns(x).
    template <typename F>
    void WritePng(const char* name, int32_t w, int32_t h, F columns) {
        std::vector<uint32_t> pixels((size_t)w * (size_t)h);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) pixels[(size_t)y * (size_t)w + (size_t)x] = columns(x, y);
        ASSERT_EQ(write_png_file(name, pixels.data(), w, h), 1);
    }

    double Call(const char* name, std::vector<RValue> args) {
        RValue result = Test_CallBuiltinFreeing(name, std::move(args));
        double d = RValue_Kind(result) == VALUE_REAL ? result.real : -999;
        RValue_Free(&result);
        return d;
    }
    static RValue Str(const char* text) {
        RValue v;
        RValue_InitStringCopy(&v, text);
        return v;
    }
    static RValue Num(double d) { return RValue_Real(d); }

    // A run-time sprite of `frames` frames from pixels made by f(frame, x, y).
    template <typename F>
    int32_t Made(int32_t w, int32_t h, int32_t frames, F f, bool precise = true) {
        std::vector<uint32_t> pixels((size_t)w * (size_t)frames * (size_t)h);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w * frames; ++x)
                pixels[(size_t)y * (size_t)(w * frames) + (size_t)x] = f(x / w, x % w, y);
        auto* s = new CSprite();
        EXPECT_TRUE(s->LoadFromPixels(pixels.data(), w * frames, h, frames, precise, false, false, 0, 0, true));
        int32_t i = Sprite_Append(s);
        s->spriteIndex = i;
        return i;
    }

    GfxWorld world;
};

TEST_F(SpriteRuntimeTest, AStripBecomesFramesOfEqualWidth) {
    // 128 x 32: column x is red in frame 2 (x 64..95), green elsewhere.
    WritePng("strip.png", 128, 32, [](int32_t x, int32_t) { return x / 32 == 2 ? OPAQUE_RED : OPAQUE_GREEN; });
    const int32_t before = Sprite_Count();
    double index = Call("sprite_add", {Str("strip.png"), Num(4), Num(0), Num(0), Num(5), Num(6)});
    ASSERT_GE(index, 0);
    EXPECT_EQ(Sprite_Count(), before + 1);
    CSprite* s = Sprite_GetByIndex((int32_t)index);
    EXPECT_EQ(s->frameCount, 4);
    EXPECT_EQ(s->width, 32);
    EXPECT_EQ(s->height, 32);
    EXPECT_EQ(s->xOrigin, 5);
    EXPECT_EQ(s->yOrigin, 6);
    ASSERT_EQ(s->bitmaps.size(), 4u);
    EXPECT_EQ(s->bitmaps[2]->Pixels()[0], OPAQUE_RED);
    EXPECT_EQ(s->bitmaps[3]->Pixels()[0], OPAQUE_GREEN);
    // Every frame has its own texture and an entry over it.
    ASSERT_EQ(s->frameEntries.size(), 4u);
    EXPECT_TRUE(s->ownsEntries);
    SpritePageEntry e = PageEntry_Read(s->frameEntries[1]);
    EXPECT_EQ(e.targetWidth, 32);
    EXPECT_NE(Texture_Lookup(e.pageIndex), nullptr);
    EXPECT_EQ(Call("sprite_get_number", {Num(index)}), 4);
    EXPECT_EQ(Call("sprite_get_width", {Num(index)}), 32);
    EXPECT_EQ(Call("sprite_get_xoffset", {Num(index)}), 5);

    // Three frames of 42 columns; the last two columns are not used.
    double three = Call("sprite_add", {Str("strip.png"), Num(3), Num(0), Num(0), Num(0), Num(0)});
    EXPECT_EQ(Sprite_GetByIndex((int32_t)three)->width, 42);
    EXPECT_EQ(Sprite_GetByIndex((int32_t)three)->bitmaps[2]->Pixels()[11], OPAQUE_RED);    // strip column 95
    EXPECT_EQ(Sprite_GetByIndex((int32_t)three)->bitmaps[2]->Pixels()[12], OPAQUE_GREEN);  // strip column 96
}

TEST_F(SpriteRuntimeTest, DamagedAndMissingFilesFailAlone) {
    WritePng("good.png", 8, 8, [](int32_t, int32_t) { return OPAQUE_RED; });
    std::string png = Get(ResolveSave("good.png"));
    Put(save + "/cut.png", png.substr(0, png.size() / 2));
    Put(save + "/text.png", "this is not a picture at all");
    Put(save + "/tiny.png", "\x89PN");
    const int32_t before = Sprite_Count();
    for (const char* name : {"cut.png", "text.png", "tiny.png", "missing.png", ""})
        EXPECT_EQ(Call("sprite_add", {Str(name), Num(1), Num(0), Num(0), Num(0), Num(0)}), -1) << name;
    EXPECT_EQ(Sprite_Count(), before);
    // A good file after the damaged ones still loads, and a failed replace leaves the sprite alone.
    double good = Call("sprite_add", {Str("good.png"), Num(1), Num(0), Num(0), Num(0), Num(0)});
    ASSERT_GE(good, 0);
    EXPECT_EQ(Call("sprite_replace", {Num(good), Str("cut.png"), Num(1), Num(0), Num(0), Num(0), Num(0)}), 0);
    EXPECT_EQ(Sprite_GetByIndex((int32_t)good)->width, 8);
    EXPECT_EQ(Call("sprite_replace", {Num(99), Str("good.png"), Num(1), Num(0), Num(0), Num(0), Num(0)}), -1);
    // More frames than columns makes no frame.
    EXPECT_EQ(Call("sprite_add", {Str("good.png"), Num(9), Num(0), Num(0), Num(0), Num(0)}), -1);
}

TEST_F(SpriteRuntimeTest, MaskKindsOverABox) {
    // 16 x 16, opaque except the top-left pixel.
    int32_t s = Made(16, 16, 1, [](int32_t, int32_t x, int32_t y) { return x == 0 && y == 0 ? CLEAR : OPAQUE_RED; });
    struct Case {
        int32_t kind;
        bool centre, corner, topLeft;
    };
    const Case cases[] = {
        {0, true, true, false},   // precise: every opaque pixel
        {2, true, false, false},  // ellipse inscribed in the box
        {3, true, false, false},  // diamond
    };
    for (const Case& c : cases) {
        Call("sprite_collision_mask", {Num(s), Num(0), Num(1), Num(0), Num(0), Num(0), Num(0), Num(c.kind), Num(0)});
        int32_t w, h;
        const uint8_t* mask = Sprite_GetMask(s, 0, &w, &h);
        ASSERT_NE(mask, nullptr) << c.kind;
        EXPECT_EQ(CSprite::MaskBitAt(8, 8, mask, w), c.centre) << c.kind;
        EXPECT_EQ(CSprite::MaskBitAt(15, 15, mask, w), c.corner) << c.kind;
        EXPECT_EQ(CSprite::MaskBitAt(0, 0, mask, w), c.topLeft) << c.kind;
    }
    // Rectangle: no mask, collisions use the box.
    Call("sprite_collision_mask", {Num(s), Num(0), Num(1), Num(0), Num(0), Num(0), Num(0), Num(1), Num(0)});
    EXPECT_EQ(Sprite_GetMask(s, 0, nullptr, nullptr), nullptr);
    EXPECT_FALSE(Sprite_GetByIndex(s)->preciseMask);
    // The diamond's edge: (8, 1) lies inside, (1, 1) does not.
    Call("sprite_collision_mask", {Num(s), Num(0), Num(1), Num(0), Num(0), Num(0), Num(0), Num(3), Num(0)});
    const uint8_t* diamond = Sprite_GetMask(s, 0, nullptr, nullptr);
    EXPECT_TRUE(CSprite::MaskBitAt(8, 1, diamond, 16));
    EXPECT_FALSE(CSprite::MaskBitAt(1, 1, diamond, 16));
}

TEST_F(SpriteRuntimeTest, AutomaticBoxesAndSharedMasks) {
    // Frame 0: one opaque pixel at (1, 1); frame 1 clear; frame 2: one at (6, 5).
    int32_t s = Made(8, 8, 3, [](int32_t f, int32_t x, int32_t y) {
        return (f == 0 && x == 1 && y == 1) || (f == 2 && x == 6 && y == 5) ? OPAQUE_GREEN : CLEAR;
    });
    CSprite* sp = Sprite_GetByIndex(s);
    // Kept pixels (no background removal): the box is the full image until asked.
    EXPECT_EQ(Call("sprite_get_bbox_right", {Num(s)}), 7);
    // Without separate masks frame 2 holds its own pixels and frame 0's.
    Call("sprite_collision_mask", {Num(s), Num(0), Num(0), Num(0), Num(0), Num(0), Num(0), Num(0), Num(0)});
    EXPECT_EQ(Call("sprite_get_bbox_left", {Num(s)}), 1);
    EXPECT_EQ(Call("sprite_get_bbox_top", {Num(s)}), 1);
    EXPECT_EQ(Call("sprite_get_bbox_right", {Num(s)}), 6);
    EXPECT_EQ(Call("sprite_get_bbox_bottom", {Num(s)}), 5);
    const uint8_t* m2 = sp->GetMaskBits(2);
    EXPECT_TRUE(CSprite::MaskBitAt(6, 5, m2, 8));
    EXPECT_TRUE(CSprite::MaskBitAt(1, 1, m2, 8));
    Call("sprite_collision_mask", {Num(s), Num(1), Num(0), Num(0), Num(0), Num(0), Num(0), Num(0), Num(0)});
    EXPECT_FALSE(CSprite::MaskBitAt(1, 1, sp->GetMaskBits(2), 8));
    // An automatic box over clear frames is (0, 0, 0, 0).
    int32_t clear = Made(4, 4, 2, [](int32_t, int32_t, int32_t) { return CLEAR; });
    Call("sprite_collision_mask", {Num(clear), Num(1), Num(0), Num(0), Num(0), Num(0), Num(0), Num(0), Num(0)});
    EXPECT_EQ(Call("sprite_get_bbox_right", {Num(clear)}), 0);
    EXPECT_EQ(Call("sprite_get_bbox_bottom", {Num(clear)}), 0);
    // Manual boxes are clamped to the frame.
    Call("sprite_collision_mask", {Num(s), Num(1), Num(2), Num(-5), Num(2), Num(50), Num(3), Num(1), Num(0)});
    EXPECT_EQ(Call("sprite_get_bbox_left", {Num(s)}), 0);
    EXPECT_EQ(Call("sprite_get_bbox_right", {Num(s)}), 7);
    EXPECT_EQ(Call("sprite_get_bbox_mode", {Num(s)}), 2);
    // Legacy boxes: a full 8 x 8 box at scale 1 from -origin to 7 - origin, else to 8.
    sp->bboxLeft = 0, sp->bboxTop = 0, sp->bboxRight = 7, sp->bboxBottom = 7;
    float box[4];
    sp->ComputeBoundingBox(1, 1, false, box);
    EXPECT_EQ(box[2], 8);
    sp->ComputeBoundingBox(-2, 1, true, box);
    EXPECT_EQ(box[0], -16);
    EXPECT_EQ(box[2], -1);
}

TEST_F(SpriteRuntimeTest, CollisionAsksTheMasksAtAPose) {
    // 8 x 8, only the right half solid; origin (0, 0).
    int32_t s = Made(8, 8, 1, [](int32_t, int32_t x, int32_t) { return x >= 4 ? OPAQUE_RED : CLEAR; });
    Call("sprite_collision_mask", {Num(s), Num(1), Num(1), Num(0), Num(0), Num(0), Num(0), Num(0), Num(0)});
    CollisionSpriteInfo info;
    ASSERT_TRUE(g_CollisionMaskHooks.spriteInfo(s, &info));
    EXPECT_EQ(info.collisionKind, COLLISION_KIND_PRECISE);
    EXPECT_EQ(info.bboxRight, 7);
    const CollisionPose at10{0, 10, 10, 1, 1, 0};
    EXPECT_FALSE(g_CollisionMaskHooks.maskPoint(s, at10, 11, 12));
    EXPECT_TRUE(g_CollisionMaskHooks.maskPoint(s, at10, 15, 12));
    EXPECT_FALSE(g_CollisionMaskHooks.maskPoint(s, at10, 19, 12));  // outside the frame
    // Mirrored, the solid half is on the left of the position.
    const CollisionPose mirrored{0, 10, 10, -1, 1, 0};
    EXPECT_TRUE(g_CollisionMaskHooks.maskPoint(s, mirrored, 4, 12));
    EXPECT_FALSE(g_CollisionMaskHooks.maskPoint(s, mirrored, 8, 12));
    EXPECT_FALSE(g_CollisionMaskHooks.maskRect(s, at10, 10, 10, 13, 17));
    EXPECT_TRUE(g_CollisionMaskHooks.maskRect(s, at10, 10, 10, 14, 17));
    EXPECT_TRUE(g_CollisionMaskHooks.maskLine(s, at10, 0, 0, 30, 30));
    // Two copies side by side touch only where both halves are solid.
    const CollisionBox boxA{10, 10, 18, 18}, boxB{12, 10, 20, 18};
    const CollisionPose b12{0, 12, 10, 1, 1, 0}, b16{0, 16, 10, 1, 1, 0};
    EXPECT_TRUE(g_CollisionMaskHooks.maskPair(s, at10, boxA, s, b12, boxB, false));
    EXPECT_FALSE(g_CollisionMaskHooks.maskPair(s, at10, boxA, s, b16, CollisionBox{16, 10, 24, 18}, false));
    const CollisionPose farLeft{0, 2, 10, 1, 1, 0};
    EXPECT_FALSE(g_CollisionMaskHooks.maskPair(s, at10, boxA, s, farLeft, CollisionBox{2, 10, 10, 18}, false));
}

TEST_F(SpriteRuntimeTest, MergeAssignAndAlphaFromSprite) {
    ErrorCapture errors;
    int32_t a = Made(4, 4, 2, [](int32_t, int32_t, int32_t) { return OPAQUE_RED; });
    int32_t b = Made(2, 2, 3, [](int32_t f, int32_t, int32_t) { return f == 1 ? 0xFF808080u : 0xFFFFFFFFu; });
    Call("sprite_merge", {Num(a), Num(b)});
    CSprite* sa = Sprite_GetByIndex(a);
    EXPECT_EQ(sa->frameCount, 5);
    EXPECT_EQ(sa->bitmaps[4]->GetWidth(), 4);  // merged frames take the destination's size
    // Alpha from a 3-frame source onto 5 frames uses source frames 0, 1, 2, 0, 1.
    Call("sprite_set_alpha_from_sprite", {Num(a), Num(b)});
    EXPECT_EQ(sa->bitmaps[1]->Pixels()[0] >> 24, 0x80u);
    EXPECT_EQ(sa->bitmaps[3]->Pixels()[0] >> 24, 0xFFu);
    EXPECT_EQ(sa->bitmaps[4]->Pixels()[0] >> 24, 0x80u);
    // Assignment copies frames and box; the copy's deletion leaves the source whole.
    int32_t c = Made(1, 1, 1, [](int32_t, int32_t, int32_t) { return OPAQUE_GREEN; });
    Call("sprite_assign", {Num(c), Num(a)});
    EXPECT_EQ(Sprite_GetByIndex(c)->frameCount, 5);
    EXPECT_EQ(Sprite_GetByIndex(c)->width, 4);
    EXPECT_EQ(Call("sprite_delete", {Num(c)}), 1);
    EXPECT_EQ(Call("sprite_delete", {Num(c)}), -1);
    EXPECT_EQ(sa->frameCount, 5);
    double dup = Call("sprite_duplicate", {Num(a)});
    ASSERT_GE(dup, 0);
    EXPECT_EQ(Sprite_GetByIndex((int32_t)dup)->frameCount, 5);
    EXPECT_TRUE(errors.messages().empty());
    // Refusals, in their order.
    Call("sprite_assign", {Num(a), Num(77)});
    EXPECT_EQ(errors.last(), "Cannot assign to or from non-existing sprite");
    Call("sprite_merge", {Num(77), Num(a)});
    EXPECT_EQ(errors.last(), "Cannot merge to or from non-existing sprite");
    Sprite_GetByIndex(b)->kind = SPRITE_VECTOR;
    Call("sprite_merge", {Num(a), Num(b)});
    EXPECT_EQ(errors.last(), "sprite_merge: not supported for vector sprites - source sprite is a vector sprite");
    Sprite_GetByIndex(b)->kind = SPRITE_BITMAP;
}

}  // namespace

}  // namespace sprite_runtime_test
