// Tile words and tilemaps through their builtins: the bit operations, cell
// reads and writes with their range and tile-count checks, point-to-cell
// conversion with the layer offset, masks, animation frames, and the
// messages for ids that name no tilemap.
#include <gtest/gtest.h>

#include <cmath>

#include "support/RoomElementsKit.h"

namespace {

class RoomTilesBuiltinsTest : public RoomElementsTest {
protected:
    // A 4 x 3 map at (10, 20) on "Tiles" with tileset 0.
    double NewMap() { return Num("layer_tilemap_create", {"tiles", 10, 20, 0, 4, 3}); }
};

TEST_F(RoomTilesBuiltinsTest, TileWordBitsThroughTheBuiltins) {
    struct Case {
        const char* name;
        double word;
        double arg;  // NAN: one-argument builtin
        double expected;
    };
    const Case cases[] = {
        {"tile_set_index", (double)0x30000005, 7, (double)0x30000007},
        {"tile_set_index", 0, (double)0x10000001, (double)0x10000001},  // an index past the mask spills into the flags
        {"tile_set_empty", (double)0x70000005, NAN, (double)0x70000000},
        {"tile_set_flip", 5, 1, (double)0x20000005},
        {"tile_set_flip", (double)0x20000005, 0.5, 5},  // only above 0.5 sets
        {"tile_set_mirror", 5, 1, (double)0x10000005},
        {"tile_set_mirror", (double)0x10000005, 0, 5},
        {"tile_set_rotate", 5, 0.6, (double)0x40000005},
        {"tile_set_rotate", -1, 0, (double)(int32_t)0xBFFFFFFF},  // results are the signed word
        {"tile_get_empty", (double)0x70000000, NAN, 1},
        {"tile_get_empty", (double)0x70000001, NAN, 0},
        {"tile_get_index", (double)0x7FFFFFFF, NAN, (double)0x7FFFF},
        {"tile_get_flip", (double)0x20000000, NAN, 1},
        {"tile_get_flip", (double)0x50000000, NAN, 0},
        {"tile_get_mirror", (double)0x10000000, NAN, 1},
        {"tile_get_rotate", (double)0x40000000, NAN, 1},
        {"tile_get_rotate", (double)0x30000000, NAN, 0},
    };
    for (const Case& c : cases) {
        double got = std::isnan(c.arg) ? Num(c.name, {c.word}) : Num(c.name, {c.word, c.arg});
        EXPECT_EQ(got, c.expected) << c.name << " " << c.word << " " << c.arg;
    }
    EXPECT_TRUE(errors.messages().empty());

    // The getters report under their older family name.
    EXPECT_EQ(Num("tile_get_index", {}), -1);
    EXPECT_EQ(errors.last(), "tilemap_tile_get_index() - wrong number of arguments");
    EXPECT_EQ(Num("tile_set_index", {1}), -1);
    EXPECT_EQ(errors.last(), "tile_set_index() - wrong number of arguments");
}

TEST_F(RoomTilesBuiltinsTest, CellsAreReadAndWrittenOnlyInsideTheMap) {
    const double id = NewMap();
    ASSERT_GE(id, 0);
    EXPECT_EQ(Num("tilemap_get_width", {id}), 4);
    EXPECT_EQ(Num("tilemap_get_height", {id}), 3);
    EXPECT_EQ(Num("tilemap_get_x", {id}), 10);
    EXPECT_EQ(Num("tilemap_get_tileset", {id}), 0);
    EXPECT_EQ(Num("tilemap_get_tile_width", {id}), 4);

    EXPECT_EQ(Call("tilemap_set", {id, 2, 1, 1}).kind(), (uint32_t)VALUE_BOOL);
    EXPECT_EQ(Num("tilemap_set", {id, 2, 1, 1}), 1);
    EXPECT_EQ(Num("tilemap_get", {id, 1, 1}), 2);
    // Flag bits are stored with the index; the word reads back unsigned.
    EXPECT_EQ(Num("tilemap_set", {id, (double)0xA0000001u, 0, 0}), 1);
    EXPECT_EQ(Num("tilemap_get", {id, 0, 0}), (double)0xA0000001u);

    for (auto [x, y] : {std::pair{4, 0}, {-1, 0}, {0, 3}, {0, -1}}) {
        EXPECT_EQ(Num("tilemap_set", {id, 1, x, y}), 0) << x << "," << y;
        EXPECT_EQ(Num("tilemap_get", {id, x, y}), -1) << x << "," << y;
    }
    EXPECT_TRUE(console.lines().empty());

    // Index 3 is past the three tiles: refused, unless the mask hides it.
    EXPECT_EQ(Num("tilemap_set", {id, 3, 2, 2}), 0);
    EXPECT_EQ(console.Count("tilemap_set() - tile index outside tile set size\n"), 1);
    EXPECT_EQ(Num("tilemap_get", {id, 2, 2}), 0);
    Num("tilemap_set_mask", {id, (double)0x7FFFFFFD});
    EXPECT_EQ(Num("tilemap_get_mask", {id}), (double)0x7FFFFFFD);
    EXPECT_EQ(Num("tilemap_set", {id, 3, 2, 2}), 1);
    EXPECT_EQ(Num("tilemap_get", {id, 2, 2}), 3);

    Num("tilemap_clear", {id, 1});
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(Num("tilemap_get", {id, x, y}), 1);

    // Resizing keeps the overlapping cells and clears the new ones.
    Num("tilemap_set", {id, 2, 1, 0});
    Num("tilemap_set_width", {id, 2});
    Num("tilemap_set_height", {id, 4});
    EXPECT_EQ(Num("tilemap_get_width", {id}), 2);
    EXPECT_EQ(Num("tilemap_get", {id, 1, 0}), 2);
    EXPECT_EQ(Num("tilemap_get", {id, 1, 3}), 0);
    EXPECT_EQ(Num("tilemap_get", {id, 2, 0}), -1);
}

TEST_F(RoomTilesBuiltinsTest, PixelsMapToCellsThroughTheLayerOffset) {
    const double id = NewMap();
    layer->x = 100;  // the map's top-left cell is at (110, 20)
    struct Case {
        double x, y, column, row;
    };
    const Case cases[] = {
        {110, 20, 0, 0},      {113.9, 23.9, 0, 0}, {114, 24, 1, 1},    {125.9, 31.9, 3, 2},
        {126, 20, -1, -1},    // exactly one map width past the origin
        {109.9, 20, -1, -1},  {110, 32, -1, -1},   {110, 19.9, -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Num("tilemap_get_cell_x_at_pixel", {id, c.x, c.y}), c.column) << c.x << "," << c.y;
        EXPECT_EQ(Num("tilemap_get_cell_y_at_pixel", {id, c.x, c.y}), c.row) << c.x << "," << c.y;
    }
    EXPECT_EQ(Num("tilemap_set_at_pixel", {id, 2, 125, 31}), 1);
    EXPECT_EQ(Num("tilemap_get", {id, 3, 2}), 2);
    EXPECT_EQ(Num("tilemap_get_at_pixel", {id, 125, 31}), 2);
    EXPECT_EQ(Num("tilemap_get_at_pixel", {id, 126, 31}), -1);
    EXPECT_EQ(Num("tilemap_set_at_pixel", {id, 2, 126, 31}), 0);  // outside: nothing, no message
    EXPECT_TRUE(console.lines().empty());
    EXPECT_EQ(Num("tilemap_set_at_pixel", {id, 5, 110, 20}), 0);
    EXPECT_EQ(console.Count("tilemap_set_at_pixel() - tile index outside tile set count\n"), 1);
    EXPECT_EQ(Num("tilemap_get", {id, 0, 0}), 0);
}

TEST_F(RoomTilesBuiltinsTest, MasksAndAnimationFrames) {
    const double id = NewMap();
    EXPECT_EQ(Num("tilemap_get_global_mask", {}), (double)0x7FFFFFFF);
    Num("tilemap_set_global_mask", {(double)0xFFFF});
    EXPECT_EQ(Num("tilemap_get_global_mask", {}), (double)0xFFFF);
    EXPECT_EQ(g_TilemapGlobalMask, 0xFFFFu);
    EXPECT_EQ(Num("tilemap_get_mask", {id}), (double)0x7FFFFFFF);

    // Four frames a second at two steps a second: two frames a step,
    // wrapping at the two frames of each tile.
    auto* map = Element<TilemapElement>(id);
    ASSERT_NE(map, nullptr);
    map->frame = 0.5f;
    TilemapElement_Step(map, 2.0);
    EXPECT_FLOAT_EQ(Num("tilemap_get_frame", {id}), 0.5f);
    TilemapElement_Step(map, 8.0);
    EXPECT_FLOAT_EQ(Num("tilemap_get_frame", {id}), 1.0f);
    // The room's step animates its maps only while the layer system is on.
    const bool wasOn = Layer_IsSystemOn();
    Layer_SetSystemOn(false);
    Room_StepElementAnimation(room, 8.0);
    EXPECT_FLOAT_EQ(map->frame, 1.0f);
    Layer_SetSystemOn(true);
    Room_StepElementAnimation(room, 8.0);
    EXPECT_FLOAT_EQ(map->frame, 1.5f);
    Layer_SetSystemOn(wasOn);

    // The frame table: tile 2 shows image tile 2 then 1; the empty tile and
    // tiles past the table show nothing.
    const CBackground* ts = Background_GetByIndex(0);
    EXPECT_EQ(Tileset_ImageTile(ts, 2, 0), 2u);
    EXPECT_EQ(Tileset_ImageTile(ts, 2, 1), 1u);
    EXPECT_EQ(Tileset_ImageTile(ts, 2, 3), 1u);
    EXPECT_EQ(Tileset_ImageTile(ts, 2, -1), 1u);
    EXPECT_EQ(Tileset_ImageTile(ts, 0, 0), 0u);
    EXPECT_EQ(Tileset_ImageTile(ts, 3, 0), 0u);
    EXPECT_EQ(Tileset_ImageTile(ts, 0x7FFFF, 0), 0u);
}

TEST_F(RoomTilesBuiltinsTest, LayerTilemapsAreFoundByLayerAndName) {
    const double id = NewMap();
    EXPECT_EQ(Num("layer_tilemap_exists", {"TILES", id}), 1);
    EXPECT_EQ(Num("layer_tilemap_exists", {(double)layer->id, id + 100}), 0);
    EXPECT_EQ(Num("layer_tilemap_exists", {"nowhere", id}), 0);
    EXPECT_EQ(console.Count("layer_tilemap_exists() - specified tilemap not found\n"), 1);
    // Only a tilemap named like its layer (as room data makes them) is the layer's.
    EXPECT_EQ(Num("layer_tilemap_get_id", {"Tiles"}), -1);
    Element<TilemapElement>(id)->name = layer->name;
    EXPECT_EQ(Num("layer_tilemap_get_id", {"Tiles"}), id);

    Num("layer_tilemap_destroy", {id});
    EXPECT_EQ(Num("tilemap_get_width", {id}), -1);
    EXPECT_EQ(Num("layer_tilemap_exists", {"Tiles", id}), 0);
}

TEST_F(RoomTilesBuiltinsTest, BadIdsAreReportedWithoutHarm) {
    const double id = NewMap();
    const double tile = Num("layer_tile_create", {"Tiles", 0, 0, 0, 0, 0, 4, 4});
    ASSERT_GE(tile, 0);
    struct Case {
        const char* name;
        std::vector<double> args;
        const char* line;
    };
    const Case cases[] = {
        {"tilemap_get", {999, 0, 0}, "tilemap_get() - couldn't find specified tilemap\n"},
        {"tilemap_get", {tile, 0, 0}, "tilemap_get() - couldn't find specified tilemap\n"},  // not a tilemap
        {"tilemap_set", {999, 1, 0, 0}, "tilemap_set() - couldn't find specified tilemap\n"},
        {"tilemap_get_at_pixel", {-5, 0, 0}, "tilemap_get_at_pixel() - couldn't find specified tilemap\n"},
        {"tilemap_set_mask", {999, 1}, "tilemap_set_mask() - couldn't find specified tilemap\n"},
        {"tilemap_get_frame", {999}, "tilemap_get_frame() - couldn't find specified tilemap\n"},
        {"draw_tilemap", {999, 0, 0}, "draw_tilemap() - couldn't find specified tilemap\n"},
        {"draw_tile", {7, 1, 0, 0, 0}, "draw_tile() - couldn't find specified tilemap\n"},
        {"draw_tile", {0, 3, 0, 0, 0}, "draw_tile() - tile index outside tile set count\n"},
    };
    for (const Case& c : cases) {
        console.clear();
        std::vector<Val> args(c.args.begin(), c.args.end());
        Val result;
        {
            std::vector<RValue*> ptrs;
            for (Val& a : args) ptrs.push_back(&a.v);
            Function_CallBuiltin(nullptr, nullptr, &result.v, (int)ptrs.size(), Function_Find(c.name), ptrs.data());
        }
        EXPECT_EQ(result.real(), c.name == std::string("tilemap_set") ? 0 : -1) << c.name;
        EXPECT_EQ(console.Count(c.line), 1) << c.name;
    }
    // Size, position and tileset queries stay quiet.
    console.clear();
    EXPECT_EQ(Num("tilemap_get_width", {999}), -1);
    EXPECT_EQ(Num("tilemap_get_x", {tile}), -1);
    EXPECT_EQ(Num("tilemap_get_mask", {999}), -1);
    EXPECT_TRUE(console.lines().empty());
    EXPECT_TRUE(errors.messages().empty());

    // A map whose tileset is gone cannot convert pixels.
    Num("tilemap_tileset", {id, 9});
    EXPECT_EQ(Num("tilemap_get_at_pixel", {id, 10, 20}), -1);
    EXPECT_EQ(errors.last(), "tilemap_get_at_pixel() - could not find tileset for this map");
    EXPECT_EQ(Num("tilemap_set_at_pixel", {id, 1, 10, 20}), 0);
    EXPECT_EQ(errors.last(), "tilemap_set_at_pixel() - could not find tileset for this map\n");
    EXPECT_EQ(Num("tilemap_get_tile_height", {id}), -1);
    EXPECT_EQ(errors.last(), "tilemap_get_tile_height() - could not find tileset for this map");

    EXPECT_EQ(Num("layer_tilemap_create", {"nowhere", 0, 0, 0, 2, 2}), -1);
    EXPECT_EQ(errors.last(), "layer_tilemap_create() - could not find specified layer in current room\n");
    EXPECT_EQ(Num("tilemap_set", {id, 1}), 0);
    EXPECT_EQ(errors.last(), "tilemap_set() - wrong number of arguments\n");
    EXPECT_EQ(Num("tilemap_get_cell_y_at_pixel", {id}), -1);
    EXPECT_EQ(errors.last(), "tilemap_get_cell_y_at_pixel() - wrong number of arguments");
    // A map too large to hold is refused rather than allocated.
    EXPECT_EQ(Num("layer_tilemap_create", {"Tiles", 0, 0, 0, 100000, 100000}), -1);
    Num("tilemap_set_width", {id, 2000000000});
    EXPECT_EQ(Num("tilemap_get_width", {id}), 4);
}

}  // namespace
