// Vector sprites: blocks built here value by value, loaded from ".qvs" files,
// drawn frame by frame, their stored masks used for collisions, gradients
// coloured, and damaged blocks refused whole.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "runtime/datafile/AssetTables.h"
#include "runtime/datafile/GameData.h"
#include "runtime/sprites/Sprite_Class.h"
#include "runtime/sprites/Sprite_Vector.h"
#include "runtime/values/Function.h"
#include "io_temp_tree.h"
#include "support/GfxTestKit.h"

// The file's own names, apart from its neighbours' in a unity batch.
namespace sprite_vector_test {

namespace {

constexpr int W = 32, H = 32;
const uint32_t BLACK = Rgba(0, 0, 0), RED = Rgba(255, 0, 0), GREEN = Rgba(0, 255, 0), BLUE = Rgba(0, 0, 255);

// Colours compared without the target's alpha.
::testing::AssertionResult NearRgb(uint32_t actual, uint32_t expected, int tolerance) {
    return NearColour(actual | 0xFF000000u, expected | 0xFF000000u, tolerance);
}

int32_t FloatBits(float f) {
    int32_t v;
    std::memcpy(&v, &f, 4);
    return v;
}

// A version-6 block: one square shape per colour (side pixels wide, at the
// shape origin), one frame per shape showing it, and optional stored masks.
struct VectorBlock {
    std::vector<int32_t> v;
    void Put(int32_t x) { v.push_back(x); }
    void PutF(float f) { v.push_back(FloatBits(f)); }

    // cell: the sprite's size when larger than the square (0: the square's).
    static VectorBlock Squares(const std::vector<uint32_t>& colours, float side,
                               const std::vector<std::vector<uint8_t>>& masks = {}, int32_t maskSize = 0,
                               float cell = 0) {
        VectorBlock b;
        const float box = (cell > 0 ? cell : side) * 20;
        b.Put((int32_t)0x80000000u);  // no leading block; the version follows
        b.Put(6);
        b.Put((int32_t)colours.size());
        const float t = side * 20;  // twentieths of a pixel
        for (size_t i = 0; i < colours.size(); ++i) {
            b.Put(1), b.Put((int32_t)i + 1);
            b.PutF(0), b.PutF(t), b.PutF(0), b.PutF(t);
            b.Put(1);                        // style groups
            b.Put(1), b.Put(0), b.Put(1);    // fills, lines, subshapes
            b.Put(1), b.Put((int32_t)colours[i]);
            b.Put(0), b.Put(-1), b.Put(0);   // fill 0, no line
            const int32_t counts[9] = {4, 0, 2, 0, 0, 0, 0, 0, 0};
            for (int32_t c : counts) b.Put(c);
            const float pts[8] = {0, 0, t, 0, t, t, 0, t};
            for (float p : pts) b.PutF(p);
            const int32_t tris[6] = {0, 1, 2, 0, 2, 3};
            for (int32_t k : tris) b.Put(k);
        }
        b.Put(0);                                // the info's first value
        b.Put((int32_t)colours.size());          // frames
        b.PutF(0), b.PutF(box), b.PutF(0), b.PutF(box);
        b.Put((int32_t)masks.size()), b.Put(maskSize), b.Put(maskSize);
        for (size_t i = 0; i < colours.size(); ++i) {
            b.Put(1);
            b.PutF(0), b.PutF(t), b.PutF(0), b.PutF(t);
            int32_t o[25] = {1, (int32_t)i, 1, 0, 256, 256, 256, 256, 0, 0, 0, 0};
            const float identity[6] = {1, 0, 0, 0, 1, 0};
            for (int k = 0; k < 6; ++k) o[16 + k] = FloatBits(identity[k]);
            for (int32_t x : o) b.Put(x);
        }
        for (const auto& m : masks) {
            b.Put((int32_t)m.size());
            std::vector<uint8_t> padded = m;
            padded.resize((m.size() + 3) & ~size_t(3), 0);
            for (size_t k = 0; k < padded.size(); k += 4) {
                int32_t word;
                std::memcpy(&word, padded.data() + k, 4);
                b.Put(word);
            }
        }
        return b;
    }
    const uint8_t* bytes() const { return (const uint8_t*)v.data(); }
    size_t size() const { return v.size() * 4; }
};

// A run of n bits of one value.
uint8_t MaskRun(bool bit, int n) { return (uint8_t)((bit ? 0x80 : 0) | (n - 1)); }

class SpriteVectorTest : public IoTempTree {
protected:
    void SetUp() override {
        IoTempTree::SetUp();
        GFX_START_OR_SKIP(world, W, H);
        Function_Reset();
        Sprite_Reset();
        SpriteModule_Install();
        Texture_FreeAll();
        ClearScreen(BLACK);
        std::filesystem::create_directories(save);
    }
    void TearDown() override {
        Sprite_Reset();
        Texture_FreeAll();
        Function_Reset();
        Sprite_SetRecordReader(nullptr, nullptr);
        Font_SetRecordReader(nullptr, nullptr);
        GameData_UnregisterChunkReader(ChunkTag("BGND"));
        world.Stop();
        IoTempTree::TearDown();
    }
    void WriteFile(const std::string& name, const uint8_t* bytes, size_t n) {
        std::ofstream(save + "/" + name, std::ios::binary).write((const char*)bytes, (std::streamsize)n);
    }

    GfxWorld world;
};

// Frames wrap (frame 5 of three is frame 2); the square lands at the
// position less the origin, scaled, and nothing is drawn outside it.
TEST_F(SpriteVectorTest, FramesDrawTheirShapesAtTheirPlace) {
    const VectorBlock b = VectorBlock::Squares({0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u}, 8);
    WriteFile("squares.qvs", b.bytes(), b.size());
    const int32_t index = Sprite_Add("squares.qvs", 1, false, false, false, true, 2, 2);
    ASSERT_GE(index, 0);
    CSprite* s = Sprite_GetByIndex(index);
    ASSERT_EQ(s->kind, SPRITE_VECTOR);
    EXPECT_EQ(s->frameCount, 3);
    EXPECT_EQ(s->width, 8);
    EXPECT_EQ(s->height, 8);

    struct Case {
        int32_t frame;
        float x, y, scale;
        uint32_t colour;
        int32_t left, top, side;  // the square on screen
    };
    const Case cases[] = {
        {0, 10, 10, 1, RED, 8, 8, 8},
        {4, 4, 6, 1, GREEN, 2, 4, 8},
        {5, 2, 2, 2, BLUE, -2, -2, 16},
        {-1, 20, 20, 0.5f, BLUE, 19, 19, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        ClearScreen(BLACK);
        EXPECT_EQ(Sprite_DrawVectorFrame(s, c.frame, c.x, c.y, c.scale, c.scale, 0, 0xFFFFFF, 1), 2);
        const std::vector<uint32_t> screen = ReadScreen(0, 0, W, H);
        for (int32_t y = 0; y < H; ++y)
            for (int32_t x = 0; x < W; ++x) {
                const bool inside = x >= c.left && x < c.left + c.side && y >= c.top && y < c.top + c.side;
                // An opaque white tint gives 255 * 255 >> 8 in each lit channel.
                ASSERT_TRUE(NearRgb(screen[(size_t)(y * W + x)], inside ? c.colour : BLACK, 3)) << x << "," << y;
            }
    }
}

// Tiling repeats the frame one sprite size (times the scale) apart, lined up
// with the position and covering the whole area; an axis not tiled keeps its
// one copy at the position; a zero scale draws nothing. The sprite is a
// 4-pixel square in an 8-pixel cell with its origin at (2, 2), so each copy
// covers [p - 2s, p + 2s) on an axis of scale s.
TEST_F(SpriteVectorTest, TiledFramesCoverTheAreaOnTheirLattice) {
    const VectorBlock b = VectorBlock::Squares({0xFF0000FFu}, 4, {}, 0, 8);
    WriteFile("cell.qvs", b.bytes(), b.size());
    const int32_t index = Sprite_Add("cell.qvs", 1, false, false, false, true, 2, 2);
    ASSERT_GE(index, 0);
    CSprite* s = Sprite_GetByIndex(index);
    ASSERT_EQ(s->width, 8);

    struct Case {
        float x, y, xs, ys;
        bool tileH, tileV;
        int32_t triangles;
    };
    const Case cases[] = {
        {3, 5, 1, 1, true, true, 2 * 5 * 5},
        {-13, 45, 1, 1, true, true, 2 * 5 * 5},  // positions far outside the area
        {3, 20, 1, 1, true, false, 2 * 5},
        {12, 3, -1, 2, false, true, 2 * 3},      // mirrored in x, twice as tall
        {3, 5, 0, 1, true, true, 0},
    };
    // On one axis: is pixel p inside some copy?
    auto inside = [](int32_t p, float at, float scale, bool tiled) {
        const float half = 2 * std::fabs(scale);
        if (!tiled) return p >= at - half && p < at + half;
        const float tile = 8 * std::fabs(scale);
        const float r = std::fmod((float)p - (at - half), tile);
        return (r < 0 ? r + tile : r) < 2 * half;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " scale " << c.xs << "," << c.ys);
        ClearScreen(BLACK);
        EXPECT_EQ(Sprite_DrawVectorTiled(s, 0, c.x, c.y, c.xs, c.ys, c.tileH, c.tileV, 0, 0, W, H, 0xFFFFFF, 1),
                  c.triangles);
        const std::vector<uint32_t> screen = ReadScreen(0, 0, W, H);
        for (int32_t y = 0; y < H; ++y)
            for (int32_t x = 0; x < W; ++x) {
                const bool lit = c.xs != 0 && inside(x, c.x, c.xs, c.tileH) && inside(y, c.y, c.ys, c.tileV);
                ASSERT_TRUE(NearRgb(screen[(size_t)(y * W + x)], lit ? RED : BLACK, 3)) << x << "," << y;
            }
    }
    // The sprite's own tiled draw goes the same way.
    ClearScreen(BLACK);
    s->DrawTiled(0, 3, 5, 1, 1, true, true, 0, 0, W, H, 0xFFFFFF, 1);
    const std::vector<uint32_t> screen = ReadScreen(0, 0, W, H);
    EXPECT_TRUE(NearRgb(screen[(size_t)(3 * W + 1)], RED, 3));
    EXPECT_TRUE(NearRgb(screen[(size_t)(30 * W + 28)], RED, 3));
    EXPECT_TRUE(NearRgb(screen[(size_t)(30 * W + 30)], BLACK, 3));
}

// A fill tint alpha of 128 over an opaque colour gives alpha 127.
TEST_F(SpriteVectorTest, FillTintScalesTheStyleColour) {
    VectorBlock b = VectorBlock::Squares({0xFF0000FFu}, 8);
    CSprite s;
    ASSERT_TRUE(Sprite_ReadVector(&s, b.bytes(), b.size(), 0, 0, false, nullptr));
    const auto* d = static_cast<const VectorData*>(s.vectorData);
    VectorDrawParams p{};
    const float identity[6] = {0.05f, 0, 4, 0, 0.05f, 4};
    std::copy(identity, identity + 6, p.transform);
    const int32_t tint[4] = {255, 255, 255, 128}, one[4] = {256, 256, 256, 256}, zero[4] = {0, 0, 0, 0};
    std::copy(tint, tint + 4, p.fillTint);
    std::copy(zero, zero + 4, p.fringeTint);
    std::copy(one, one + 4, p.multiply);
    std::copy(zero, zero + 4, p.add);
    std::copy(zero, zero + 4, p.fringeAdd);
    EXPECT_EQ(Sprite_DrawVectorShape(&s, d->shapes[0], p), 2);
    const uint32_t centre = ReadScreen(8, 8, 1, 1)[0];
    EXPECT_TRUE(NearRgb(centre, Rgba(127, 0, 0), 2)) << std::hex << centre;  // alpha 127 over black
}

TEST_F(SpriteVectorTest, StoredMasksGiveCollisionsAndBoxes) {
    // 10 x 2 mask: row 0 = 3 clear, 4 set, 3 clear; row 1 all set.
    const std::vector<uint8_t> runs = {MaskRun(false, 3), MaskRun(true, 4), MaskRun(false, 3), MaskRun(true, 10)};
    const VectorBlock b = VectorBlock::Squares({0xFF0000FFu}, 10, {runs}, 10);
    WriteFile("masked.qvs", b.bytes(), b.size());
    const int32_t index = Sprite_Add("masked.qvs", 1, false, false, false, true, 0, 0);
    ASSERT_GE(index, 0);
    int32_t mw = 0, mh = 0;
    const uint8_t* mask = Sprite_GetMask(index, 0, &mw, &mh);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mw, 10);
    EXPECT_EQ(mh, 10);
    std::string row0, row1;
    for (int32_t x = 0; x < 10; ++x) {
        row0 += CSprite::MaskBitAt(x, 0, mask, 10) ? '#' : '.';
        row1 += CSprite::MaskBitAt(x, 1, mask, 10) ? '#' : '.';
    }
    EXPECT_EQ(row0, "...####...");
    EXPECT_EQ(row1, "##########");
    EXPECT_FALSE(CSprite::MaskBitAt(0, 2, mask, 10));  // past the runs: clear
    const CSprite* s = Sprite_GetByIndex(index);
    EXPECT_TRUE(s->PrecisePointTest(0, 100, 100, 1, 1, 0, 104, 100));
    EXPECT_FALSE(s->PrecisePointTest(0, 100, 100, 1, 1, 0, 101, 100));
    float box[4];
    bool precise = false;
    ASSERT_TRUE(Sprite_GetCollisionBox(index, box, &precise));
    EXPECT_TRUE(precise);
    EXPECT_EQ(box[2], 10);

    // Without stored masks a run-time vector sprite collides by its box.
    const VectorBlock plain = VectorBlock::Squares({0xFF0000FFu}, 10);
    WriteFile("plain.qvs", plain.bytes(), plain.size());
    const int32_t other = Sprite_Add("plain.qvs", 1, false, false, false, true, 0, 0);
    ASSERT_GE(other, 0);
    EXPECT_EQ(Sprite_GetMask(other, 0, &mw, &mh), nullptr);
    EXPECT_FALSE(Sprite_GetByIndex(other)->preciseMask);
}

TEST_F(SpriteVectorTest, GradientColoursBetweenStops) {
    VectorFillStyle f;
    f.stops = {{0, 0xFF000000u}, {255, 0xFFFFFFFFu}};
    struct Case {
        int32_t ratio;
        uint32_t colour;
    };
    const Case two[] = {{-5, 0xFF000000u}, {0, 0xFF000000u}, {128, 0xFF7F7F7Fu}, {255, 0xFFFFFFFFu}, {999, 0xFFFFFFFFu}};
    for (const Case& c : two) EXPECT_EQ(Vector_GradientColour(f, c.ratio), c.colour) << c.ratio;
    f.stops = {{100, 0x80402010u}};
    for (int32_t ratio : {0, 100, 200}) EXPECT_EQ(Vector_GradientColour(f, ratio), 0x80402010u);
    f.stops = {{0, 0x10FF20FFu}, {200, 0x10FF20FFu}};  // equal stops stay exact in between
    EXPECT_EQ(Vector_GradientColour(f, 77), 0x10FF20FFu);
    f.stops.clear();
    EXPECT_EQ(Vector_GradientColour(f, 50), 0u);
}

// Every cut of a good block, and counts larger than the data, are refused;
// the sprite they were meant for stays as it was.
TEST_F(SpriteVectorTest, DamagedBlocksAreRefusedWhole) {
    const VectorBlock good = VectorBlock::Squares({0xFF0000FFu, 0xFF00FF00u}, 8, {{MaskRun(true, 64)}, {MaskRun(true, 64)}}, 8);
    for (size_t cut = 0; cut < good.size(); cut += 4) {
        CSprite s;
        s.width = 5;
        std::string why;
        EXPECT_FALSE(Sprite_ReadVector(&s, good.bytes(), cut, 0, 0, false, &why)) << cut;
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(s.kind, SPRITE_BITMAP);
        EXPECT_EQ(s.vectorData, nullptr);
        EXPECT_EQ(s.width, 5);
    }
    // Huge counts: the shapes, the first fill points, the style groups, the
    // frames (each square shape takes 38 values after the 3 of the header).
    const size_t at[] = {2, 18, 9, 3 + 38 * 2 + 1};
    ASSERT_EQ(good.v[3 + 38 * 2 + 1], 2);
    for (size_t position : at) {
        VectorBlock bad = good;
        bad.v[position] = 0x7FFFFFF0;
        CSprite s;
        EXPECT_FALSE(Sprite_ReadVector(&s, bad.bytes(), bad.size(), 0, 0, false, nullptr)) << position;
    }
    EXPECT_TRUE(Sprite_ReadVector(std::make_unique<CSprite>().get(), good.bytes(), good.size(), 0, 0, false, nullptr));

    // A damaged file leaves the sprite table as it was.
    WriteFile("cut.qvs", good.bytes(), good.size() / 2);
    const int32_t count = Sprite_Count();
    EXPECT_EQ(Sprite_Add("cut.qvs", 1, false, false, false, true, 0, 0), -1);
    EXPECT_EQ(Sprite_Count(), count);
}

}  // namespace

}  // namespace sprite_vector_test
