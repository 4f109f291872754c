// Background and sprite elements on headless pictures: tiling from the
// layer offset whatever the sprite's origin, stretching over the room, the
// plain fill when the sprite is missing, and sprite elements at the layer
// offset.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/graphics/Camera.h"
#include "runtime/graphics/DrawState.h"
#include "support/RoomElementsKit.h"

namespace {

constexpr int W = 32, H = 32;
const uint32_t RED = Rgba(255, 0, 0), GREEN = Rgba(0, 255, 0), BLUE = Rgba(0, 0, 255), BLACK = Rgba(0, 0, 0);

class RoomElementsDrawTest : public RoomElementsDrawFixture {
protected:
    // 4 x 4: two red columns, then two green ones; origin (2, 2).
    int32_t HalfSprite() {
        std::vector<uint32_t> pixels(16);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) pixels[(size_t)y * 4 + x] = x < 2 ? RED : GREEN;
        auto* s = new CSprite();
        EXPECT_TRUE(s->LoadFromPixels(pixels.data(), 4, 4, 1, false, false, false, 2, 2, true));
        const int32_t index = Sprite_Append(s);
        s->spriteIndex = index;
        return index;
    }

    CLayerBackgroundElement* Background(double id) { return Element<CLayerBackgroundEntry>(id)->background; }
    void Draw(double id) {
        BackgroundElement_Draw(Element<CLayerBackgroundEntry>(id), layer, room, ElementViewRect{0, 0, W, H});
        VertexBatch_Flush();
    }

};

TEST_F(RoomElementsDrawTest, TiledBackgroundsRepeatFromTheLayerOffset) {
    const double id = Num("layer_background_create", {"Tiles", HalfSprite()});
    Num("layer_background_htiled", {id, 1});
    Num("layer_background_vtiled", {id, 1});
    layer->x = 1;
    Draw(id);
    // Copies start at x = 1 + 4k, whatever the sprite's origin.
    struct Case {
        int x, y;
        uint32_t colour;
    };
    for (Case c : {Case{0, 0, GREEN}, {1, 0, RED}, {2, 5, RED}, {3, 9, GREEN}, {4, 31, GREEN}, {5, 17, RED},
                   {29, 30, RED}, {31, 31, GREEN}})
        EXPECT_EQ(PixelAt(c.x, c.y), c.colour) << c.x << "," << c.y;

    // Untiled, one copy only.
    ClearScreen(BLACK);
    Num("layer_background_htiled", {id, 0});
    Num("layer_background_vtiled", {id, 0});
    Draw(id);
    EXPECT_EQ(PixelAt(1, 0), RED);
    EXPECT_EQ(PixelAt(4, 3), GREEN);
    EXPECT_EQ(PixelAt(5, 0), BLACK);
    EXPECT_EQ(PixelAt(1, 4), BLACK);
}

TEST_F(RoomElementsDrawTest, StretchedBackgroundsCoverTheRoom) {
    const double id = Num("layer_background_create", {"Tiles", HalfSprite()});
    Num("layer_background_stretch", {id, 1});
    Num("layer_background_xscale", {id, 0.25});  // ignored while stretched
    Draw(id);
    for (auto [x, y, colour] : {std::tuple{0, 0, RED}, {15, 31, RED}, {16, 0, GREEN}, {31, 31, GREEN}})
        EXPECT_EQ(PixelAt(x, y), colour) << x << "," << y;

    // Hidden: nothing.
    ClearScreen(BLACK);
    Num("layer_background_visible", {id, 0});
    Draw(id);
    EXPECT_EQ(PixelAt(16, 16), BLACK);
}

TEST_F(RoomElementsDrawTest, BackgroundWithoutSpriteFillsTheTarget) {
    const double id = Num("layer_background_create", {"Tiles", -1});
    Num("layer_background_blend", {id, 0xFF0000});  // blue
    Draw(id);
    EXPECT_EQ(PixelAt(0, 0), BLUE);
    EXPECT_EQ(PixelAt(31, 31), BLUE);
    EXPECT_EQ(PixelAt(16, 9), BLUE);
}

TEST_F(RoomElementsDrawTest, SpriteElementsDrawAtTheLayerOffset) {
    const double id = Num("layer_sprite_create", {"Tiles", 10, 10, HalfSprite()});
    layer->x = 5, layer->y = 1;
    Num("layer_sprite_xscale", {id, 2});
    SpriteElement_Draw(Element<CLayerSpriteElement>(id), layer);
    VertexBatch_Flush();
    // Origin (2, 2) at (15, 11), twice as wide: x 11..19, y 9..13.
    EXPECT_EQ(PixelAt(10, 9), BLACK);
    EXPECT_EQ(PixelAt(11, 9), RED);
    EXPECT_EQ(PixelAt(14, 12), RED);
    EXPECT_EQ(PixelAt(15, 12), GREEN);
    EXPECT_EQ(PixelAt(18, 9), GREEN);
    EXPECT_EQ(PixelAt(19, 9), BLACK);
    EXPECT_EQ(PixelAt(12, 13), BLACK);
}

}  // namespace
