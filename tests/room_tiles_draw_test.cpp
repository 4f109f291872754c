// Tilemaps and tiles on headless pictures: mirror, flip and rotate of a tile
// with four coloured quadrants, the layer offset, draw_tile, cropped tileset
// images, empty maps that leave the batch alone, and tile elements culled
// where they stand in the room.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/graphics/Camera.h"
#include "runtime/graphics/DrawState.h"
#include "runtime/graphics/Graphics_Bitmap32.h"
#include "support/RoomElementsKit.h"

namespace {

constexpr int W = 32, H = 32;
const uint32_t RED = Rgba(255, 0, 0), GREEN = Rgba(0, 255, 0), BLUE = Rgba(0, 0, 255), YELLOW = Rgba(255, 255, 0),
               WHITE = Rgba(255, 255, 255), GREY = Rgba(128, 128, 128), BLACK = Rgba(0, 0, 0);

class RoomTilesDrawTest : public RoomElementsDrawFixture {
protected:
    // A 12 x 4 image of three 4 x 4 tiles: 0 grey, 1 quadrants red, green
    // (top), blue, yellow (bottom), 2 white. Made into background 1 the way
    // a background made from a bitmap gets its texture.
    static std::vector<uint32_t> TilesetPixels() {
        std::vector<uint32_t> p(12 * 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 12; ++x) {
                uint32_t c = GREY;
                if (x >= 8) c = WHITE;
                else if (x >= 4) c = y < 2 ? (x < 6 ? RED : GREEN) : (x < 6 ? BLUE : YELLOW);
                p[(size_t)y * 12 + x] = c;
            }
        return p;
    }
    int32_t QuadrantTileset() {
        std::vector<uint32_t> pixels = TilesetPixels();
        auto* b = new CBackground();
        b->bitmap = new CBitmap32(pixels.data(), 12, 4, false, false);
        b->tileWidth = 4, b->tileHeight = 4, b->columns = 3, b->framesPerTile = 1, b->tileCount = 3;
        b->tileIds = reinterpret_cast<const uint8_t*>(kIdentity);
        int32_t index = Background_Append(b, "ts_quadrants");
        Background_InitTextures();
        return index;
    }

    // The colours of the four quadrants of the 4 x 4 cell at (x, y).
    std::vector<uint32_t> Quadrants(int x, int y) {
        return {PixelAt(x, y), PixelAt(x + 3, y), PixelAt(x, y + 3), PixelAt(x + 3, y + 3)};
    }

    static constexpr uint32_t kIdentity[3] = {0, 1, 2};
};

TEST_F(RoomTilesDrawTest, MirrorFlipAndRotateTurnTheTileInItsCell) {
    const int32_t ts = QuadrantTileset();
    layer->x = 8;  // moves every tile 8 to the right, once
    auto* map = Element<TilemapElement>(TilemapElement_Create(room, layer, 0, 4, ts, 4, 1));
    ASSERT_NE(map, nullptr);
    const uint32_t words[4] = {1, 1 | TILE_FLIP, 1 | TILE_ROTATE, 1 | TILE_MIRROR};
    for (int c = 0; c < 4; ++c) map->cells[c] = words[c];
    TilemapElement_Draw(map, layer, ElementViewRect{0, 0, W, H});

    using Q = std::vector<uint32_t>;
    EXPECT_EQ(Quadrants(8, 4), (Q{RED, GREEN, BLUE, YELLOW}));
    EXPECT_EQ(Quadrants(12, 4), (Q{BLUE, YELLOW, RED, GREEN}));   // flipped
    EXPECT_EQ(Quadrants(16, 4), (Q{BLUE, RED, YELLOW, GREEN}));   // turned a quarter clockwise
    EXPECT_EQ(Quadrants(20, 4), (Q{GREEN, RED, YELLOW, BLUE}));   // mirrored
    EXPECT_EQ(PixelAt(7, 4), BLACK);
    EXPECT_EQ(PixelAt(24, 4), BLACK);
    EXPECT_EQ(PixelAt(8, 3), BLACK);
    EXPECT_EQ(PixelAt(8, 8), BLACK);
}

TEST_F(RoomTilesDrawTest, CroppedTilesetImagesDrawTileByTileTheSameWay) {
    const int32_t ts = QuadrantTileset();
    // The same image described as cropped: its last column was cut away
    // when it was packed.
    CBackground* b = Background_GetByIndex(ts);
    b->ownEntry.targetX = 0;
    b->ownEntry.targetWidth = 11;  // the last column cut away: a cropped entry
    b->ownEntry.sourceWidth = 11;
    auto* map = Element<TilemapElement>(TilemapElement_Create(room, layer, 0, 0, ts, 3, 1));
    ASSERT_NE(map, nullptr);
    map->cells[0] = 1;
    map->cells[1] = 1 | TILE_ROTATE;
    map->cells[2] = 1 | TILE_MIRROR | TILE_FLIP;
    TilemapElement_Draw(map, layer, ElementViewRect{0, 0, W, H});
    using Q = std::vector<uint32_t>;
    EXPECT_EQ(Quadrants(0, 0), (Q{RED, GREEN, BLUE, YELLOW}));
    EXPECT_EQ(Quadrants(4, 0), (Q{BLUE, RED, YELLOW, GREEN}));
    EXPECT_EQ(Quadrants(8, 0), (Q{YELLOW, BLUE, GREEN, RED}));
    EXPECT_EQ(PixelAt(12, 0), BLACK);
}

TEST_F(RoomTilesDrawTest, DrawTileUsesTheDrawColourAndTheCallersPlace) {
    const int32_t ts = QuadrantTileset();
    Graphics_SetColour(0x00FFFF);  // yellow: red and green pass, blue is cut
    Num("draw_tile", {ts, (double)(1 | TILE_ROTATE), 0, 2, 6});
    using Q = std::vector<uint32_t>;
    EXPECT_EQ(Quadrants(2, 6), (Q{BLACK, RED, YELLOW, GREEN}));
    EXPECT_EQ(PixelAt(1, 6), BLACK);
    EXPECT_EQ(PixelAt(6, 6), BLACK);
    // The global mask applies to the word: with the rotate bit masked the
    // tile is drawn upright.
    Graphics_SetColour(0xFFFFFF);
    g_TilemapGlobalMask = 0x3FFFFFFF;
    Num("draw_tile", {ts, (double)(1 | TILE_ROTATE), 0, 10, 6});
    EXPECT_EQ(Quadrants(10, 6), (Q{RED, GREEN, BLUE, YELLOW}));
}

TEST_F(RoomTilesDrawTest, EmptyCellsAndCellsOutsideTheViewTakeNoVertices) {
    const int32_t ts = QuadrantTileset();
    auto* map = Element<TilemapElement>(TilemapElement_Create(room, layer, 0, 0, ts, 100, 100));
    ASSERT_NE(map, nullptr);
    Quad16(0, 0, 1, 1, WHITE);  // an open batch of another texture
    const uint32_t before = g_VertexBatch.count;
    const GPUTexture* open = g_VertexBatch.texture;
    TilemapElement_Draw(map, layer, ElementViewRect{0, 0, W, H});
    EXPECT_EQ(g_VertexBatch.count, before);
    EXPECT_EQ(g_VertexBatch.texture, open);

    // One tile in view, one far outside it: one quad's four vertices.
    map->cells[0] = 2;
    map->cells[99 * 100 + 99] = 2;
    VertexBatch_Flush();
    TilemapElement_Draw(map, layer, ElementViewRect{0, 0, W, H});
    EXPECT_EQ(g_VertexBatch.count, 4u);
    EXPECT_EQ(PixelAt(0, 0), WHITE);
    EXPECT_EQ(PixelAt(4, 0), BLACK);
}

TEST_F(RoomTilesDrawTest, AMapOfMoreTilesThanOneBatchHoldsDrawsEveryTileOnceInItsCell) {
    using Q = std::vector<uint32_t>;
    const int32_t ts = QuadrantTileset();
    // 100 x 100 cells of 4 x 4 placed so that the last 8 x 8 fill the screen
    // and the view takes in all of them: three batches, the last cell empty.
    auto* map = Element<TilemapElement>(TilemapElement_Create(room, layer, -368, -368, ts, 100, 100));
    ASSERT_NE(map, nullptr);
    for (int32_t i = 0; i < 100 * 100; ++i) map->cells[i] = 1;
    map->cells[99 * 100 + 99] = 0;
    VertexBatch_Flush();
    const uint64_t drawsBefore = g_VertexBatch.stats.drawCalls, verticesBefore = g_VertexBatch.stats.verticesThisFrame;
    TilemapElement_Draw(map, layer, ElementViewRect{-400, -400, W, H});
    VertexBatch_Flush();
    EXPECT_EQ(g_VertexBatch.stats.verticesThisFrame - verticesBefore, (100u * 100u - 1u) * 6u);
    EXPECT_EQ(g_VertexBatch.stats.drawCalls - drawsBefore,
              (100u * 100u + VertexBatch_MaxQuads() - 1) / VertexBatch_MaxQuads());
    for (int y = 0; y < H; y += 4)
        for (int x = 0; x < W; x += 4) {
            const bool last = x == W - 4 && y == H - 4;
            EXPECT_EQ(Quadrants(x, y), last ? (Q{BLACK, BLACK, BLACK, BLACK}) : (Q{RED, GREEN, BLUE, YELLOW}))
                << "cell at " << x << ", " << y;
        }
}

TEST_F(RoomTilesDrawTest, TileElementsAreCulledWhereTheyStandAndDrawnAtTheLayerOffset) {
    std::vector<uint32_t> pixels(8 * 8, GREEN);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x) pixels[(size_t)y * 8 + x] = RED;
    auto* s = new CSprite();
    ASSERT_TRUE(s->LoadFromPixels(pixels.data(), 8, 8, 1, false, false, false, 0, 0, true));
    const int32_t sprite = Sprite_Append(s);
    s->spriteIndex = sprite;

    layer->x = 4;
    // Region (2, 0, 4, 2): two red columns then two green ones, drawn at 10 + 4.
    auto* tile = Element<TileElement>(TileElement_Create(room, layer, 10, 2, sprite, 2, 0, 4, 2));
    ASSERT_NE(tile, nullptr);
    // At 40 it lies outside the view; its offset would bring it to 12.
    layer->x = 4;
    auto* outside = Element<TileElement>(TileElement_Create(room, layer, 40, 20, sprite, 0, 0, 4, 4));
    ASSERT_NE(outside, nullptr);
    TileElement_Draw(tile, layer, ElementViewRect{0, 0, 32, 32});
    outside->x = 40;
    CLayer shifted = {};
    shifted.x = -28;
    TileElement_Draw(outside, &shifted, ElementViewRect{0, 0, 32, 32});
    VertexBatch_Flush();
    EXPECT_EQ(PixelAt(13, 2), BLACK);
    EXPECT_EQ(PixelAt(14, 2), RED);
    EXPECT_EQ(PixelAt(15, 3), RED);
    EXPECT_EQ(PixelAt(16, 2), GREEN);
    EXPECT_EQ(PixelAt(18, 2), BLACK);
    EXPECT_EQ(PixelAt(14, 4), BLACK);
    EXPECT_EQ(PixelAt(12, 21), BLACK);  // the culled tile

    // A hidden tile draws nothing.
    ClearScreen(BLACK);
    Num("layer_tile_visible", {(double)tile->id, 0});
    TileElement_Draw(tile, layer, ElementViewRect{0, 0, 32, 32});
    EXPECT_EQ(PixelAt(14, 2), BLACK);
}

}  // namespace
