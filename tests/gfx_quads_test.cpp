// Quads of the vertex batch (four vertices each, drawn through the static
// index buffer) and presenting a screen drawn one to one without a copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "runtime/graphics/BaseSizeDraw.h"
#include "runtime/graphics/BatchRows.h"
#include "runtime/graphics/DrawState.h"
#include "runtime/graphics/QuadsOnCpu.h"
#include "runtime/graphics/Surface.h"
#include "runtime/graphics/TextureCodec.h"
#include "runtime/graphics/TexturePage.h"
#include "runtime/graphics/TexturePrefetch.h"
#include "runtime/graphics/Transform.h"
#include "runtime/graphics/ViewSetup.h"
#include "runtime/datawriter/DataWriter_Texture.h"
#include "support/GfxTestKit.h"

namespace {

// Quad q's corner k has x = q * 4 + k, so every vertex names its place.
void EmitNumberedQuad(uint32_t q) {
    auto* v = (Vertex24*)VertexBatch_AllocQuads(g_WhiteTexture, 24, 1);
    ASSERT_NE(v, nullptr);
    for (uint32_t k = 0; k < 4; ++k) v[k] = Vertex24{0, 0, 0xFFFFFFFFu, (float)(q * 4 + k), 0, 0};
}

class QuadBatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.Start(64, 64, GfxWorld::Null));
        // A batch array already grown to its largest batch, so that what
        // merges is decided by the kind of batch and the index buffer alone.
        VertexBatch_Alloc(PRIM_TRIANGLELIST, nullptr, 24, VertexBatch_MaxVerts());
        VertexBatch_Unalloc(VertexBatch_MaxVerts());
        VertexBatch_Flush();
        NullDevice_ClearDraws(GR_D3D_Device);
    }
    // The pages a test made, and the table that holds them.
    void TearDown() override { Texture_FreeAll(); }
    const std::vector<NullDrawRecord>& Draws() { return NullDevice_Draws(GR_D3D_Device); }
    GfxWorld world;
};

TEST_F(QuadBatchTest, QuadsAreDrawnAsTheTwoTrianglesOfTheirCornersInBatchesTheIndicesCover) {
    const uint32_t max = VertexBatch_MaxQuads();
    struct Case {
        const char* what;
        uint32_t quads, givenBack;        // vertices given back after the last quad
        std::vector<uint32_t> drawQuads;  // whole quads in each draw
    };
    const Case cases[] = {
        {"a few quads share one draw", 3, 0, {3}},
        {"a quad partly given back is not drawn", 3, 2, {2}},
        {"as many quads as the indices cover", max, 0, {max}},
        {"one more starts a second draw", max + 1, 0, {max, 1}},
    };
    for (const Case& c : cases) {
        NullDevice_ClearDraws(GR_D3D_Device);
        for (uint32_t q = 0; q < c.quads; ++q) EmitNumberedQuad(q);
        VertexBatch_Unalloc(c.givenBack);
        VertexBatch_Flush();
        ASSERT_EQ(Draws().size(), c.drawQuads.size()) << c.what;
        uint32_t first = 0;
        for (size_t i = 0; i < Draws().size(); ++i) {
            const NullDrawRecord& d = Draws()[i];
            EXPECT_TRUE(d.indexed) << c.what;
            EXPECT_EQ(d.topology, GFX_TOPOLOGY_TRIANGLELIST) << c.what;
            ASSERT_EQ(d.vertexCount, c.drawQuads[i] * 6) << c.what;
            ASSERT_EQ(d.vertices.size(), (size_t)d.vertexCount * 24) << c.what << ": indices outside the vertices";
            const uint32_t corners[6] = {0, 1, 2, 2, 3, 0};
            for (uint32_t j = 0; j < d.vertexCount; ++j) {
                Vertex24 v;
                std::memcpy(&v, d.vertices.data() + (size_t)j * 24, 24);
                ASSERT_EQ(v.x, (float)((first + j / 6) * 4 + corners[j % 6])) << c.what << ", draw " << i << ", index " << j;
            }
            first += c.drawQuads[i];
        }
    }
}

TEST_F(QuadBatchTest, QuadsAndPlainTrianglesNeverShareADraw) {
    EmitNumberedQuad(0);
    Quad24(g_WhiteTexture, 0, 0, 4, 4, 0xFFFFFFFFu);
    EmitNumberedQuad(1);
    EmitNumberedQuad(2);
    VertexBatch_Flush();
    ASSERT_EQ(Draws().size(), 3u);
    EXPECT_TRUE(Draws()[0].indexed);
    EXPECT_FALSE(Draws()[1].indexed);
    EXPECT_EQ(Draws()[1].vertexCount, 6u);
    EXPECT_TRUE(Draws()[2].indexed);
    EXPECT_EQ(Draws()[2].vertexCount, 12u);
}

TEST_F(QuadBatchTest, NoQuadsOrMoreThanTheIndicesCoverAreRefused) {
    EmitNumberedQuad(0);
    const uint32_t open = g_VertexBatch.count;
    EXPECT_EQ(VertexBatch_AllocQuads(g_WhiteTexture, 24, 0), nullptr);
    EXPECT_EQ(VertexBatch_AllocQuads(g_WhiteTexture, 24, VertexBatch_MaxQuads() + 1), nullptr);
    EXPECT_EQ(g_VertexBatch.count, open);
    VertexBatch_Flush();
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Draws()[0].vertexCount, 6u);
}

TEST_F(QuadBatchTest, AQuadJoinsAnOpenListOfItsTextureAndFormatAndIsOtherwiseAQuadOfItsOwn) {
    struct Draw {
        bool indexed;
        uint32_t vertexCount;
    };
    struct Case {
        const char* what;
        int before;  // 0 nothing, 1 a textured list of the white texture, 2 the same list untextured, 3 a quad
        std::vector<Draw> draws;
    };
    const Case cases[] = {
        {"nothing open", 0, {{true, 6}}},
        {"a list of the same texture and format", 1, {{false, 12}}},
        {"a list of another texture", 2, {{false, 6}, {true, 6}}},
        {"a quad of the same texture", 3, {{true, 12}}},
    };
    for (const Case& c : cases) {
        NullDevice_ClearDraws(GR_D3D_Device);
        if (c.before == 1) Quad24(g_WhiteTexture, 0, 0, 4, 4, 0xFFFFFFFFu);
        if (c.before == 2) Quad24(nullptr, 0, 0, 4, 4, 0xFFFFFFFFu);
        if (c.before == 3) EmitNumberedQuad(0);
        Vertex24 corners[4];
        for (uint32_t k = 0; k < 4; ++k) corners[k] = Vertex24{0, 0, 0xFFFFFFFFu, (float)(100 + k), 0, 0};
        VertexBatch_AddQuad(g_WhiteTexture, 24, corners);
        VertexBatch_Flush();
        ASSERT_EQ(Draws().size(), c.draws.size()) << c.what;
        for (size_t i = 0; i < c.draws.size(); ++i) {
            EXPECT_EQ(Draws()[i].indexed, c.draws[i].indexed) << c.what << ", draw " << i;
            ASSERT_EQ(Draws()[i].vertexCount, c.draws[i].vertexCount) << c.what << ", draw " << i;
        }
        // Whatever the draw, the quad's triangles are c0 c1 c2 and c2 c3 c0, last.
        const NullDrawRecord& last = Draws().back();
        ASSERT_EQ(last.vertices.size(), (size_t)last.vertexCount * 24) << c.what;
        const uint32_t corner[6] = {0, 1, 2, 2, 3, 0};
        for (uint32_t j = 0; j < 6; ++j) {
            Vertex24 v;
            std::memcpy(&v, last.vertices.data() + (size_t)(last.vertexCount - 6 + j) * 24, 24);
            EXPECT_EQ(v.x, (float)(100 + corner[j])) << c.what << ", vertex " << j;
        }
    }
}

TEST_F(QuadBatchTest, FilledRectanglesAndTiledPagesAreQuadsSharingOneDraw) {
    std::vector<uint32_t> px(4, 0xFFFFFFFFu);
    const int32_t page = Texture_CreateFromData(2, 2, px.data(), 16);
    ASSERT_GE(page, 0);
    struct Case {
        const char* what;
        void (*draw)(int32_t page);
        uint32_t rectangles;
    };
    const Case cases[] = {
        {"a filled rectangle", [](int32_t) { Graphics_DrawRectangle(1, 1, 9, 5, false); }, 1},
        {"rectangles of another colour each", [](int32_t) {
             Graphics_DrawRectangleColour(0, 0, 3, 3, 0xFF, 0xFF00, 0xFF0000, 0xFFFFFF, false);
             Graphics_DrawRectangle(4, 4, 8, 8, false);
         }, 2},
        {"a page tiled across a row", [](int32_t p) {
             Texture_DrawTiled(p, 0, 0, 0, 0, 4, 4, true, false, 0, 0, 32, 32, 0xFFFFFF, 1);  // 8 wide
         }, 4},
    };
    for (const Case& c : cases) {
        VertexBatch_Flush();
        NullDevice_ClearDraws(GR_D3D_Device);
        c.draw(page);
        VertexBatch_Flush();
        ASSERT_EQ(Draws().size(), 1u) << c.what;
        const NullDrawRecord& d = Draws()[0];
        EXPECT_TRUE(d.indexed) << c.what << ": not drawn through the quad indices";
        EXPECT_EQ(d.vertexCount, c.rectangles * 6) << c.what;
    }
}

TEST(QuadsOnGL, QuadsBetweenOtherDrawsAndAcrossIndexBatchesLandWhereTheirCornersSay) {
    GfxWorld world;
    GFX_START_OR_SKIP(world, 64, 64);
    g_RenderStateManager.SetRenderState(RS_ALPHABLENDENABLE, 0);
    ClearScreen(Rgba(0, 0, 0));
    // Every pixel a one-pixel quad of its own colour over a red screen,
    // painted as often as it takes the quads to fill one draw; row 0 drawn
    // again makes a second one further into the pool buffer, and row 1 is
    // painted red by a plain triangle list and drawn again after it.
    auto colourOf = [](int x, int y) { return Rgba((uint32_t)x * 4, (uint32_t)y * 4, (uint32_t)(x ^ y) * 4); };
    auto row = [&](int y) {
        for (int x = 0; x < 64; ++x) {
            const uint32_t c = colourOf(x, y), words[4] = {c, c, c, c};
            const float l = (float)x, t = (float)y, r = l + 1, b = t + 1;
            Texture_EmitQuad(g_WhiteTexture, l, t, r, t, r, b, l, b, 0, 0, 1, 1, words);
        }
    };
    Quad16(0, 0, 64, 64, Rgba(255, 0, 0));
    for (uint32_t pass = 0; pass < VertexBatch_MaxQuads() / (64 * 64); ++pass)
        for (int y = 0; y < 64; ++y) row(y);
    row(0);
    Quad16(0, 1, 64, 2, Rgba(255, 0, 0));
    row(1);
    const std::vector<uint32_t> screen = ReadScreen(0, 0, 64, 64);
    ASSERT_EQ(screen.size(), 64u * 64u);
    int wrong = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (screen[(size_t)y * 64 + x] != colourOf(x, y) && ++wrong <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is 0x" << std::hex << screen[(size_t)y * 64 + x];
    EXPECT_EQ(wrong, 0);
}

// A picture of kWavyW x kWavyH texels, each of its own colour, point-sampled.
constexpr int kWavyW = 24, kWavyH = 30;
GPUTexture* WavyPicture() {
    std::vector<uint32_t> texels((size_t)kWavyW * kWavyH);
    for (int y = 0; y < kWavyH; ++y)
        for (int x = 0; x < kWavyW; ++x)
            texels[(size_t)y * kWavyW + x] = Rgba((uint32_t)x * 10, (uint32_t)y * 8, (uint32_t)(x * y) & 255);
    g_RenderStateManager.SetSamplerState(0, SS_MAGFILTER, 0);
    g_RenderStateManager.SetSamplerState(0, SS_MINFILTER, 0);
    return GPUTexture_CreateFromRaw32(texels.data(), kWavyW, kWavyH);
}

TEST(QuadsOnGL, TheRowsOfAWavyPictureInOneBatchAreJoinedAndArePixelForPixelEachRowDrawnAlone) {
    GfxWorld world;
    GFX_START_OR_SKIP(world, 96, 72);
    // A picture of 24 x 30 texels, each over 2 x 2 pixels, drawn a texel row
    // at a time with each row shifted by a fraction of a pixel (on either
    // side of the pixel edges, a few on a pixel's centre), point-sampled.
    constexpr int kW = kWavyW, kH = kWavyH;
    GPUTexture* picture = WavyPicture();
    ASSERT_NE(picture, nullptr);
    const double tw = picture->width, th = picture->height;
    auto shift = [](int row) { return row == 9 || row == 10 ? 0.5 : row == 20 ? -0.5 : 1.6 * std::sin(0.1 * row); };
    auto drawRow = [&](int row) {
        const uint32_t white[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
        const float l = (float)(20 + shift(row)), r = l + 2 * kW, t = (float)(4 + 2 * row), b = t + 2;
        Texture_EmitQuad(picture, l, t, r, t, r, b, l, b, 0, (float)(row / th), (float)(kW / tw),
                         (float)((row + 1) / th), white);
    };
    // Each row in a batch of its own, then all of them in one.
    ClearScreen(Rgba(0, 0, 0));
    for (int row = 0; row < kH; ++row) {
        drawRow(row);
        VertexBatch_Flush();
    }
    const std::vector<uint32_t> alone = ReadScreen(0, 0, 96, 72);
    ClearScreen(Rgba(0, 0, 0));
    const uint64_t before = g_VertexBatch.stats.verticesThisFrame;
    for (int row = 0; row < kH; ++row) drawRow(row);
    VertexBatch_Flush();
    const uint64_t drawn = g_VertexBatch.stats.verticesThisFrame - before;
    const std::vector<uint32_t> together = ReadScreen(0, 0, 96, 72);
    ASSERT_EQ(alone.size(), together.size());
    int wrong = 0;
    for (size_t i = 0; i < alone.size(); ++i)
        if (alone[i] != together[i] && ++wrong <= 5)
            ADD_FAILURE() << "pixel (" << i % 96 << ", " << i / 96 << ") is 0x" << std::hex << together[i]
                          << " drawn in one batch, 0x" << alone[i] << " row by row";
    EXPECT_EQ(wrong, 0);
    // Rows that round to the same pixel edges went as one quad (six indices).
    EXPECT_LT(drawn, (uint64_t)kH * 6 / 2);
    EXPECT_GT(drawn, (uint64_t)6 * 4);  // the shifts take several quads
    GPUTexture_Free(picture);
}

// Rows go on the rectangle above them only when both round steadily to
// their pixel edges: a row whose left edge lies within a thousandth of a
// pixel centre is not joined, whether it comes first or second, nor is a
// row past it.
TEST(QuadsOnGL, OnlySteadyRowsJoinTheRectangleAboveThem) {
    GfxWorld world;
    GFX_START_OR_SKIP(world, 96, 72);
    GPUTexture* picture = WavyPicture();
    ASSERT_NE(picture, nullptr);
    const double tw = picture->width, th = picture->height;
    struct Row {
        float left;
        uint32_t colour = 0xFFFFFFFFu;
    };
    struct Case {
        const char* what;
        std::vector<Row> rows;  // one under another, a texel row each, from the top
        uint32_t quads;         // left after the join
    };
    const Case cases[] = {
        {"two rows shifted alike", {{20.2f}, {20.3f}}, 1},
        {"a row on a pixel centre, then one under it", {{20.4996f}, {20.3f}}, 2},
        {"a row, then one on a pixel centre", {{20.3f}, {20.4996f}}, 2},
        {"two rows, then one on a pixel centre", {{20.3f}, {20.2f}, {20.4996f}}, 2},
        {"a row on a pixel centre between two", {{20.3f}, {20.4996f}, {20.2f}}, 3},
        {"a row of another colour between two", {{20.3f}, {20.3f, 0xFF808080u}, {20.2f}}, 3},
        {"four rows, the last two a pixel on", {{20.3f}, {20.1f}, {21.2f}, {21.3f}}, 2},
    };
    // A batch array with room for every case's rows, so that none starts a batch of its own.
    VertexBatch_Alloc(PRIM_TRIANGLELIST, nullptr, 24, 64);
    VertexBatch_Unalloc(64);
    for (const Case& c : cases) {
        VertexBatch_Flush();
        for (size_t i = 0; i < c.rows.size(); ++i) {
            const uint32_t words[4] = {c.rows[i].colour, c.rows[i].colour, c.rows[i].colour, c.rows[i].colour};
            const float l = c.rows[i].left, r = l + 2 * kWavyW, t = (float)(4 + 2 * i), b = t + 2;
            Texture_EmitQuad(picture, l, t, r, t, r, b, l, b, 0, (float)(i / th), (float)(kWavyW / tw),
                             (float)((i + 1) / th), words);
        }
        ASSERT_EQ(g_VertexBatch.count, (uint32_t)c.rows.size() * 4) << c.what;
        VertexBatch_JoinRows();
        EXPECT_EQ(g_VertexBatch.count, c.quads * 4) << c.what;
        // The last quad reaches the last row's bottom, in place and texels.
        const auto* v = (const Vertex24*)g_VertexBatch.vertices + (g_VertexBatch.count - 4);
        const float bottom = (float)(4 + 2 * c.rows.size()), vBottom = (float)(c.rows.size() / th);
        EXPECT_EQ(std::max({v[0].y, v[1].y, v[2].y, v[3].y}), bottom) << c.what;
        EXPECT_EQ(std::max({v[0].v, v[1].v, v[2].v, v[3].v}), vBottom) << c.what;
    }
    VertexBatch_Flush();
    GPUTexture_Free(picture);
}

TEST(QuadsOnGL, QuadsDrawnOnOurSideAreThePixelsTheRendererDraws) {
    GfxWorld world;
    GFX_START_OR_SKIP(world, 64, 64);
    // Texels of every kind of alpha the blend rounds: clear, nearly clear,
    // halves and thirds, nearly opaque, opaque.
    constexpr int kT = 8;
    const uint8_t alphas[] = {0, 1, 64, 128, 170, 200, 254, 255};
    std::vector<uint32_t> texels((size_t)kT * kT);
    for (int y = 0; y < kT; ++y)
        for (int x = 0; x < kT; ++x)
            texels[(size_t)y * kT + x] =
                ((uint32_t)alphas[(x + 3 * y) % 8] << 24) | Rgba((uint32_t)(x * 37) & 255, (uint32_t)(y * 61) & 255, (uint32_t)(x * y * 13) & 255);
    GPUTexture* picture = GPUTexture_CreateFromRaw32(texels.data(), kT, kT);
    ASSERT_NE(picture, nullptr);
    std::vector<uint32_t> distinct;
    std::vector<uint8_t> numbers;
    for (uint32_t t : texels) {
        auto at = std::find(distinct.begin(), distinct.end(), t);
        if (at == distinct.end()) at = distinct.insert(at, t);
        numbers.push_back((uint8_t)(at - distinct.begin()));
    }
    g_RenderStateManager.SetSamplerState(0, SS_MAGFILTER, 0);
    g_RenderStateManager.SetSamplerState(0, SS_MINFILTER, 0);
    g_RenderStateManager.SetRenderState(RS_SRCBLEND, 5);
    g_RenderStateManager.SetRenderState(RS_DESTBLEND, 6);
    struct Case {
        int left, top, per;   // pixels a texel, each way
        bool mirrored, blended;
        uint32_t colour;
        int texel = -1;       // the one texel of row 0 stretched over the whole quad, or -1
    };
    const Case cases[] = {
        {0, 0, 1, false, true, 0xFFFFFFFFu},   {10, 3, 2, false, true, 0xFF000000u},
        {30, 0, 3, true, true, 0x80FFFFFFu},   {2, 20, 2, true, true, 0xC040A030u},
        {40, 30, 1, false, false, 0x7F8090A0u}, {-5, 44, 2, false, true, 0xFFFFFFFFu},
        {50, 50, 2, true, false, 0xFFFFFFFFu},  {20, 12, 1, false, true, 0x01FFFFFFu},
        // One texel over a rectangle: half clear, opaque, clear, blended or not.
        {6, 8, 3, false, true, 0xFFFFFFFFu, 3}, {36, 4, 2, false, true, 0xC0FFFFFFu, 7},
        {14, 26, 4, false, true, 0xFFFFFFFFu, 0}, {44, 36, 2, false, false, 0xFFFFFFFFu, 2},
    };
    const uint32_t background = Rgba(90, 140, 200);
    ClearScreen(background);
    std::vector<uint32_t> ours((size_t)64 * 64, background);
    std::vector<uint32_t> colours(256);
    for (const Case& c : cases) {
        g_RenderStateManager.SetRenderState(RS_ALPHABLENDENABLE, c.blended ? 1 : 0);
        const float l = (float)c.left, t = (float)c.top, r = l + (float)(c.per * kT), b = t + (float)(c.per * kT);
        const uint32_t words[4] = {c.colour, c.colour, c.colour, c.colour};
        const float u0 = c.mirrored ? 1.0f : 0.0f, u1 = 1.0f - u0;
        if (c.texel < 0) {
            Texture_EmitQuad(picture, l, t, r, t, r, b, l, b, u0, u0, u1, u1, words);
        } else {
            const float ul = (float)c.texel / kT, ur = (float)(c.texel + 1) / kT, vb = 1.0f / kT;
            Texture_EmitQuad(picture, l, t, r, t, r, b, l, b, ul, 0, ur, vb, words);
        }
        VertexBatch_Flush();
        for (size_t i = 0; i < distinct.size(); ++i) colours[i] = CpuQuad_Tint(distinct[i], c.colour);
        CpuQuad q;
        q.left = std::max(c.left, 0), q.top = std::max(c.top, 0);
        q.right = std::min(c.left + c.per * kT, 64), q.bottom = std::min(c.top + c.per * kT, 64);
        const int skippedX = q.left - c.left, skippedY = q.top - c.top;
        const int firstX = c.mirrored ? kT - 1 - skippedX / c.per : skippedX / c.per;
        const int firstY = c.mirrored ? kT - 1 - skippedY / c.per : skippedY / c.per;
        q.texels = numbers.data() + (size_t)firstY * kT + firstX;
        q.texelsARow = kT;
        q.perX = q.perY = c.per;
        q.skipX = skippedX % c.per, q.skipY = skippedY % c.per;
        q.stepX = q.stepY = c.mirrored ? -1 : 1;
        q.colours = colours.data();
        if (c.texel >= 0) {
            q.texels = numbers.data() + c.texel;
            q.perX = q.perY = INT32_MAX, q.skipX = q.skipY = 0, q.stepX = q.stepY = 0;
        }
        CpuQuad_Draw(ours.data(), 64, q, c.blended ? CpuBlend::Over : CpuBlend::Replace);
    }
    const std::vector<uint32_t> drawn = ReadScreen(0, 0, 64, 64);
    ASSERT_EQ(drawn.size(), ours.size());
    int wrong = 0;
    for (size_t i = 0; i < drawn.size(); ++i)
        if (drawn[i] != ours[i] && ++wrong <= 5)
            ADD_FAILURE() << "pixel (" << i % 64 << ", " << i / 64 << ") is 0x" << std::hex << ours[i]
                          << " on our side, 0x" << drawn[i] << " drawn by the renderer";
    EXPECT_EQ(wrong, 0);
    GPUTexture_Free(picture);
}

// Quads off whole pixels in x (a wavy picture's rows at fractional x, drawn
// at the surface's columns): the pixels the renderer takes at each edge
// (its vertices snapped to 1/256 pixel, a pixel centre on the left edge
// taken, on the right one not) and the texel each pixel's centre samples,
// with edges and texel edges just either side of a pixel centre.
TEST(QuadsOnGL, QuadsAtFractionalColumnsTakeThePixelsAndTexelsTheRendererTakes) {
    GfxWorld world;
    GFX_START_OR_SKIP(world, 128, 128);
    // A row of distinct opaque texels; the quads read 8 to 24 of them, so
    // that an edge pixel sampling one past either end is seen.
    constexpr int kT = 32;
    std::vector<uint32_t> texels(kT);
    for (int x = 0; x < kT; ++x) texels[x] = Rgba((uint32_t)(x * 8) & 255, (uint32_t)(255 - x * 5) & 255, (uint32_t)(x * 29) & 255);
    GPUTexture* row = GPUTexture_CreateFromRaw32(texels.data(), kT, 1);
    ASSERT_NE(row, nullptr);
    std::vector<uint8_t> numbers(kT);
    for (int x = 0; x < kT; ++x) numbers[x] = (uint8_t)x;
    g_RenderStateManager.SetSamplerState(0, SS_MAGFILTER, 0);
    g_RenderStateManager.SetSamplerState(0, SS_MINFILTER, 0);
    g_RenderStateManager.SetRenderState(RS_ALPHABLENDENABLE, 0);
    // Left edges' places past a pixel edge: on a pixel centre (0.5), within
    // 1/256 pixel of it either way (either side of the 1/512 where the
    // snapping moves it), and elsewhere.
    const double fractions[] = {0.0,   0.001, 0.0015, 0.003, 0.1,   0.25,  0.4,   0.496, 0.4975, 0.4985, 0.499,
                                0.4995, 0.5,  0.5005, 0.501, 0.5015, 0.5025, 0.503, 0.504, 0.6,   0.75,  0.9,  0.997};
    struct Shape {
        int per;         // pixels a texel
        bool mirrored;
        double stretch;  // > 0: texel 8 alone stretched over this many pixels
    };
    const Shape shapes[] = {{2, false, 0}, {2, true, 0}, {1, false, 0}, {3, false, 0}, {0, false, 13.2493}};
    const uint32_t background = Rgba(1, 2, 3);
    ClearScreen(background);
    std::vector<uint32_t> ours((size_t)128 * 128, background);
    std::vector<uint32_t> colours(texels.begin(), texels.end());
    colours.resize(256);
    int y = 0, compared = 0, toldApart = 0;
    std::vector<int> left;  // rows our side cannot tell
    for (const Shape& shape : shapes)
        for (size_t i = 0; i < std::size(fractions) && y < 128; ++i, ++y) {
            const double a = 7 + (double)(y % 9) * 3 + fractions[i];
            const double b = a + (shape.stretch > 0 ? shape.stretch : shape.per * 16.0);
            double ta = 8, tb = shape.stretch > 0 ? 9 : 24;
            if (shape.mirrored) std::swap(ta, tb);
            const uint32_t white[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
            const float l = (float)a, r = (float)b, t = (float)y, bt = (float)(y + 1);
            const float ul = (float)(ta / kT), ur = (float)(tb / kT);
            Texture_EmitQuad(row, l, t, r, t, r, bt, l, bt, ul, 0, ur, 1, white);
            VertexBatch_Flush();
            CpuQuad q;
            int32_t texel = 0;
            if (!CpuQuad_Span((double)l, (double)r, ta, tb, true, &q, &texel)) {
                left.push_back(y);
                continue;
            }
            ++compared;
            q.top = y, q.bottom = y + 1;
            q.texels = numbers.data() + texel, q.texelsARow = kT;
            q.perY = INT32_MAX, q.stepY = 0;
            q.colours = colours.data();
            ASSERT_GE(texel, 0);
            ASSERT_LT(texel, kT);
            CpuQuad_Draw(ours.data(), 128, q, CpuBlend::Replace);
            toldApart += std::fabs(fractions[i] - 0.5) < 1.0 / 256;
        }
    const std::vector<uint32_t> drawn = ReadScreen(0, 0, 128, 128);
    ASSERT_EQ(drawn.size(), ours.size());
    int wrong = 0;
    for (size_t i = 0; i < drawn.size(); ++i) {
        if (std::find(left.begin(), left.end(), (int)(i / 128)) != left.end()) continue;
        if (drawn[i] != ours[i] && ++wrong <= 8)
            ADD_FAILURE() << "pixel (" << i % 128 << ", " << i / 128 << ") is 0x" << std::hex << ours[i]
                          << " on our side, 0x" << drawn[i] << " drawn by the renderer";
    }
    EXPECT_EQ(wrong, 0);
    // Only edges within a hair of a tie are left to the device; most of
    // those within 1/256 pixel of a centre are told here.
    EXPECT_GE(compared, 70);
    EXPECT_GE(toldApart, 10);
    EXPECT_LE(left.size(), 45u);
    GPUTexture_Free(row);
}

// Texel numbers packed 1, 2 or 4 bits each (a page of few distinct texels)
// draw the pixels the same numbers draw a byte each: plain, doubled,
// mirrored, clipped and stretched quads, starting on every texel of a byte.
TEST(QuadsOnCpu, PackedTexelNumbersDrawThePixelsTheirBytesDraw) {
    constexpr int kT = 13;  // texels a row: rows start part way into a byte
    std::vector<uint32_t> colours(256);
    for (size_t i = 0; i < colours.size(); ++i) colours[i] = 0xFF000000u | (uint32_t)(i * 0x010305u + 7);
    struct Case {
        int left, top, right, bottom, per, firstX, firstY, skipX, step;
    };
    const Case cases[] = {
        {0, 0, 13, 13, 1, 0, 0, 0, 1},   {3, 2, 29, 28, 2, 0, 0, 0, 1},  {1, 1, 36, 30, 3, 0, 1, 1, 1},
        {0, 5, 13, 18, 1, 12, 12, 0, -1}, {4, 0, 30, 20, 2, 12, 9, 0, -1}, {0, 0, 7, 9, 1, 5, 3, 0, 1},
        {10, 10, 34, 12, INT32_MAX, 6, 6, 0, 0},
    };
    for (int bits : {1, 2, 4}) {
        std::vector<uint8_t> bytes((size_t)kT * kT), packed(((size_t)kT * kT * bits + 7) / 8, 0);
        for (size_t i = 0; i < bytes.size(); ++i) {
            bytes[i] = (uint8_t)((i * 7 + i / kT) % (1u << bits));
            packed[i * bits / 8] |= (uint8_t)(bytes[i] << (i * bits % 8));
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << bits << " bits, quad at (" << c.left << ", " << c.top << ")");
            CpuQuad q;
            q.left = c.left, q.top = c.top, q.right = c.right, q.bottom = c.bottom;
            q.perX = q.perY = c.per, q.skipX = c.skipX, q.skipY = 0;
            q.stepX = q.stepY = c.step;
            q.texelsARow = c.per == INT32_MAX ? 0 : kT;
            q.colours = colours.data();
            std::vector<uint32_t> fromBytes((size_t)48 * 48, 0), fromPacked((size_t)48 * 48, 0);
            q.texels = bytes.data() + (size_t)c.firstY * kT + c.firstX;
            CpuQuad_Draw(fromBytes.data(), 48, q, CpuBlend::Replace);
            q.bits = bits;
            q.texels = packed.data();
            q.first = (ptrdiff_t)c.firstY * kT + c.firstX;
            CpuQuad_Draw(fromPacked.data(), 48, q, CpuBlend::Replace);
            int wrong = 0;
            for (size_t i = 0; i < fromBytes.size(); ++i) wrong += fromBytes[i] != fromPacked[i];
            EXPECT_EQ(wrong, 0);
        }
    }
}

// A span whose texel coordinates lie far off any page (a quad's texture
// coordinates in the millions, or not numbers at all) is told neither way
// on our side: no texel of it is worked out, so the device draws it, as it
// does for a span too near a tie. The same span over texels of a page is
// told, so the refusal is the coordinates' alone.
TEST(QuadsOnCpu, SpansOverTexelsFarOffAnyPageAreLeftToTheDevice) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case {
        double ta, tb;
        bool span, runs;  // told by CpuQuad_Span, by CpuQuad_SpanRuns
        const char* what;
    } cases[] = {
        {4, 4.5, true, true, "half a texel stretched over the span"},
        {4, 14, true, true, "texels of 2 pixels"},
        {4, 12, false, true, "texels of 2.5 pixels"},
        {3e9, 3e9 + 0.5, false, false, "half a texel past 2^31"},
        {-3e9, -3e9 - 10, false, false, "texels of 2 pixels past -2^31, mirrored"},
        {4e12, 4e12 + 8, false, false, "texels of 2.5 pixels past 2^41"},
        {nan, 4, false, false, "a first coordinate that is not a number"},
        {4, nan, false, false, "a last coordinate that is not a number"},
        {inf, inf, false, false, "infinite coordinates"},
    };
    // 20 pixels from 10.3: no pixel centre near a texel edge in the cases told.
    const double a = 10.3, b = 30.3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CpuQuad q;
        int32_t texel = -1;
        const bool span = CpuQuad_Span(a, b, c.ta, c.tb, true, &q, &texel);
        EXPECT_EQ(span, c.span);
        if (span && c.span) {
            EXPECT_EQ(texel, 4);
        }
        std::vector<CpuSpanRun> runs;
        const bool told = CpuQuad_SpanRuns(a, b, c.ta, c.tb, 0, 100, &runs);
        EXPECT_EQ(told, c.runs);
        if (told && c.runs) {
            ASSERT_FALSE(runs.empty());
            EXPECT_EQ(runs.front().texel, 4);
            for (const CpuSpanRun& r : runs) EXPECT_TRUE(r.texel >= 4 && r.texel < 14 && !r.unsure) << r.texel;
        }
    }
}

// A view of kBaseW x kBaseH room units drawn into a surface `scale` times
// its size, at its base size or not, and the surface shown one to one on
// the screen (of the surface's size): the screen's pixels, and whether the
// frame was shown from its base texture.
constexpr int32_t kBaseW = 256, kBaseH = 192;
// Into `surface` (of that size), which the frame leaves as it is.
std::pair<std::vector<uint32_t>, bool> ViewShownOn(int32_t surface, int32_t scale, bool atBase,
                                                   const std::function<void()>& draw, float viewX = 0, float viewY = 0) {
    const int32_t w = scale * kBaseW, h = scale * kBaseH;
    BaseSize_SetEnabled(atBase);
    const uint64_t shown = BaseSize_Stats().composites;
    Surface_SetTarget(0, surface);
    Graphics_SetViewport(0, 0, w, h);
    Graphics_SetupView(viewX, viewY, (float)kBaseW, (float)kBaseH, 0);
    BaseSize_BeginView(Surface_GetGPUTexture(surface));
    Graphics_Clear(Rgba(20, 40, 60));
    g_RenderStateManager.SetRenderState(RS_ALPHABLENDENABLE, 1);
    g_RenderStateManager.SetRenderState(RS_SRCBLEND, 5);
    g_RenderStateManager.SetRenderState(RS_DESTBLEND, 6);
    draw();
    VertexBatch_Flush();
    BaseSize_EndViews();
    Surface_ResetTarget();
    Graphics_SetViewport(0, 0, w, h);
    Graphics_SetupView(0, 0, (float)w, (float)h, 0);
    AppSurface_DrawKeepAspect(surface, 0, 0, (float)w, (float)h, false, true);
    std::vector<uint32_t> screen = ReadScreen(0, 0, w, h);
    const bool fromBase = BaseSize_Stats().composites > shown;
    BaseSize_SetEnabled(true);
    return {screen, fromBase};
}

std::pair<std::vector<uint32_t>, bool> ViewShownOneToOne(int32_t scale, bool atBase, const std::function<void()>& draw,
                                                         float viewX = 0, float viewY = 0) {
    const int32_t surface = Surface_Create(scale * kBaseW, scale * kBaseH, -1);
    if (surface < 0) return {};
    auto shown = ViewShownOn(surface, scale, atBase, draw, viewX, viewY);
    Surface_Free(surface, true);
    return shown;
}

// A quad over room units (x1, y1) to (x2, y2), its corners of the colours given.
void RoomQuad(float x1, float y1, float x2, float y2, const uint32_t colours[4]) {
    Texture_EmitQuad(g_WhiteTexture, x1, y1, x2, y1, x2, y2, x1, y2, 0, 0, 1, 1, colours);
}

// A page of w x h texels as the data file gives one (its texels never
// change; `encoded`: in the data file's own encoding, which a setup decodes
// into memory of its own), point-sampled: its number, -1 where it cannot be
// made.
int32_t PageOfTheDataFile(const std::vector<uint32_t>& texels, int32_t w, int32_t h, bool encoded = false) {
    size_t size = 0;
    uint8_t* blob = encoded ? TextureCodec_Encode(texels.data(), w, h, &size) : TextureBlob_MakeRaw32(texels.data(), w, h, &size);
    const int32_t page = Texture_CreateFromData(w, h, blob, (uint32_t)size);
    MemoryManager_Free(blob);
    g_RenderStateManager.SetSamplerState(0, SS_MAGFILTER, 0);
    g_RenderStateManager.SetSamplerState(0, SS_MINFILTER, 0);
    return page;
}

// A page of the data file as its chunk holds it (a PNG the decoding
// threads take, in `png`, which the page reads while it lives),
// point-sampled: its number, -1 where it cannot be made.
int32_t PageOfTheDataFileChunk(const std::vector<uint32_t>& texels, int32_t w, int32_t h, std::vector<uint8_t>* png) {
    *png = DataWriter::EncodePng(texels.data(), w, h);
    const int32_t page = Texture_CreateForChunk(png->data(), (uint32_t)png->size(), false);
    if (page < 0) return page;
    Texture_Lookup(page)->fileIndex = page;
    g_RenderStateManager.SetSamplerState(0, SS_MAGFILTER, 0);
    g_RenderStateManager.SetSamplerState(0, SS_MINFILTER, 0);
    return page;
}

// A page of k x k texels, each of its own colour: more than can be numbered
// on our side (past 16 x 16); its number, -1 where it cannot be made.
int32_t PageOfTooManyTexels(int32_t k) {
    std::vector<uint32_t> px((size_t)k * k);
    for (size_t i = 0; i < px.size(); ++i) px[i] = Rgba((uint32_t)i & 255, (uint32_t)i >> 8, 90);
    return PageOfTheDataFile(px, k, k);
}

// A page of kWavyW x kWavyH texels of 35 colours, numbered on our side; its
// number, -1 where it cannot be made.
int32_t PageOfFewColours() {
    std::vector<uint32_t> texels((size_t)kWavyW * kWavyH);
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = Rgba((uint32_t)(i % 7) * 30, (uint32_t)(i / kWavyW % 5) * 50, 90);
    return PageOfTheDataFile(texels, kWavyW, kWavyH);
}

// The screen's pixels drawn at the base size against those drawn at the
// surface's own size: the number that differ, the first few reported.
int DifferingPixels(const std::vector<uint32_t>& atBase, const std::vector<uint32_t>& own, int32_t width, const char* what) {
    int wrong = 0;
    for (size_t i = 0; i < own.size() && i < atBase.size(); ++i)
        if (atBase[i] != own[i] && ++wrong <= 3)
            ADD_FAILURE() << what << ": pixel (" << i % width << ", " << i / width << ") is 0x" << std::hex
                          << atBase[i] << " at the base size, 0x" << own[i] << " at the surface's own";
    return wrong;
}

// The two pictures of a scene at twice the base size (ViewShownOneToOne):
// the one drawn at the base size, shown from it, is the one drawn at the
// surface's own size, pixel for pixel.
void ExpectTheRenderersPicture(const std::pair<std::vector<uint32_t>, bool>& atBase,
                               const std::pair<std::vector<uint32_t>, bool>& own, const char* what) {
    ASSERT_EQ(own.first.size(), (size_t)4 * kBaseW * kBaseH);
    ASSERT_EQ(atBase.first.size(), own.first.size());
    EXPECT_TRUE(atBase.second) << "not shown from the base size";
    EXPECT_EQ(DifferingPixels(atBase.first, own.first, 2 * kBaseW, what), 0);
}

// A picture of w x h texels of `kinds` kinds, texel i of kind
// (step * i + its row) % kinds, in the colour `colour` gives the kind: each
// row the one above it moved on a texel.
std::vector<uint32_t> Patterned(int32_t w, int32_t h, size_t step, uint32_t kinds,
                                const std::function<uint32_t(uint32_t)>& colour) {
    std::vector<uint32_t> px((size_t)w * h);
    for (size_t i = 0; i < px.size(); ++i) px[i] = colour((uint32_t)((i * step + i / (size_t)w) % kinds));
    return px;
}

// The pages a check made, and the table that holds them, go with it.
class BaseSizeOnGL : public ::testing::Test {
protected:
    void TearDown() override { Texture_FreeAll(); }
};

// A blended batch drawn again over patches is drawn once on each of their
// pixels, however the rectangles it is drawn again in are joined: two
// patches joined into one rectangle reach into a third, tall one beside
// them that the join leaves apart.
TEST_F(BaseSizeOnGL, ABlendedBatchDrawnAgainOverPatchesBlendsEachOfTheirPixelsOnce) {
    GfxWorld world;
    GFX_START_OR_SKIP(world, 2 * kBaseW, 2 * kBaseH);
    auto draw = [] {
        // Quads of four colours each, off the blocks: a patch apiece, made in
        // turn (the first two, joined, take the third's top).
        const uint32_t shaded[4] = {Rgba(250, 0, 0), Rgba(0, 250, 0), Rgba(0, 0, 250), Rgba(250, 250, 0)};
        for (const float x : {1.0f, 25.0f}) {
            RoomQuad(x, 1, x + 18, 9, shaded);
            VertexBatch_Flush();
        }
        RoomQuad(21, 1, 23, (float)kBaseH - 1, shaded);
        VertexBatch_Flush();
        // Half clear over the whole view, drawn again over all three.
        const uint32_t veil[4] = {Rgba(255, 255, 255, 128), Rgba(255, 255, 255, 128), Rgba(255, 255, 255, 128),
                                  Rgba(255, 255, 255, 128)};
        RoomQuad(0, 0, (float)kBaseW, (float)kBaseH, veil);
    };
    const auto atBase = ViewShownOneToOne(2, true, draw);
    const auto own = ViewShownOneToOne(2, false, draw);
    ASSERT_EQ(own.first.size(), (size_t)4 * kBaseW * kBaseH);
    ASSERT_EQ(atBase.first.size(), own.first.size());
    EXPECT_TRUE(atBase.second) << "not shown from the base size";
    EXPECT_FALSE(own.second);
    EXPECT_EQ(DifferingPixels(atBase.first, own.first, 2 * kBaseW, "patches joined"), 0);
}

// Pages of few and of many distinct texels (numbered in one, two, four and
// eight bits on our side), drawn at the base size as
// the renderer draws them: plain, doubled, mirrored, cut by the view's
// edges, a part of the page from a texel inside it, one texel stretched;
// at scales of 2 and of 1 (the window drawn as its own base).
TEST_F(BaseSizeOnGL, PagesDrawnOnOurSideAtTheBaseSizeAreThePixelsTheRendererDraws) {
    constexpr int kT = 13, kTH = 7;  // rows start part way into a byte
    for (int32_t scale : {2, 1})
    for (int distinct : {2, 3, 5, 17, 91}) {
        SCOPED_TRACE(testing::Message() << distinct << " distinct texels at a scale of " << scale);
        GfxWorld world;
        GFX_START_OR_SKIP(world, scale * kBaseW, scale * kBaseH);
        std::vector<uint32_t> px((size_t)kT * kTH);
        for (size_t i = 0; i < px.size(); ++i) {
            const uint32_t n = (uint32_t)((i * 7 + i / kT) % (size_t)distinct);
            px[i] = Rgba(n * 37 & 255, n * 91 & 255, 255 - (n & 255), n % 3 == 0 ? 128 : 255);
        }
        const int32_t page = PageOfTheDataFile(px, kT, kTH);
        ASSERT_GE(page, 0);
        GPUTexture* t = Texture_Lookup(page)->gpuTexture;
        auto draw = [t] {
            const uint32_t* white = Texture_CornerColours(0xFFFFFF, 1);
            const uint32_t* tinted = Texture_CornerColours(0x80C0FF, 0.75);
            auto quad = [t](float x, float y, float w, float h, float u0, float v0, float u1, float v1, const uint32_t* c) {
                Texture_EmitQuad(t, x, y, x + w, y, x + w, y + h, x, y + h, u0, v0, u1, v1, c);
            };
            quad(3, 4, kT, kTH, 0, 0, 1, 1, white);
            quad(30, 4, 2 * kT, 3 * kTH, 0, 0, 1, 1, tinted);
            quad(70, 4, 2 * kT, 2 * kTH, 1, 1, 0, 0, white);                       // mirrored both ways
            quad(-5, 40, 2 * kT, 2 * kTH, 0, 0, 1, 1, white);                      // cut on the left
            quad((float)kBaseW - 9, (float)kBaseH - 5, 3 * kT, 3 * kTH, 1, 0, 0, 1, tinted);  // cut right and below
            quad(40, -3, kT - 4, 2 * (kTH - 2), 3.0f / kT, 1.0f / kTH, 12.0f / kT, 6.0f / kTH, white);
            quad(120, 60, 40, 20, 5.0f / kT, 2.0f / kTH, 6.0f / kT, 3.0f / kTH, tinted);  // one texel
            quad(180, 60, 1, 2 * kTH, 0, 0, 1.0f / kT, 1, white);                  // one texel wide
            // Its texels' edges 0.45 right of pixel edges, its corners 0.4
            // left of them: with texel 0.15 put at the pixel edge its corner
            // is nearest, the texel left of the renderer's would be taken.
            quad(199.6f, 60, 11, kTH, 0.15f / kT, 0, 11.15f / kT, 1, white);
            // Doubled from half into its first texel, which covers one pixel
            // alone: its texels do not start on a block of two pixels.
            quad(215, 100, 2 * kT - 1, 2 * kTH, 0.5f / kT, 0, 1, 1, white);
            // Texels 1.26 pixels wide from 0.2 into a pixel: their first edge
            // 0.43 off a pixel edge, the next a pixel edge further off still.
            quad(225.2f, 130, 2.33f, kTH, 4.02f / kT, 0, 5.88f / kT, 1, white);
        };
        const uint64_t before = BaseSize_BatchesOnOurSide();
        ViewShownOneToOne(scale, true, draw);  // the page goes on the device; its copy is made in the next frame
        VertexBatch_EndFrame();
        const auto atBase = ViewShownOneToOne(scale, true, draw);
        VertexBatch_EndFrame();
        const auto own = ViewShownOneToOne(scale, false, draw);
        ASSERT_EQ(own.first.size(), (size_t)scale * scale * kBaseW * kBaseH);
        ASSERT_EQ(atBase.first.size(), own.first.size());
        EXPECT_TRUE(atBase.second) << "not shown from the base size";
        EXPECT_GT(BaseSize_BatchesOnOurSide(), before) << "not drawn on our side";
        EXPECT_EQ(DifferingPixels(atBase.first, own.first, scale * kBaseW, "pages"), 0);
        Texture_Free(page);
    }
}

// Quads written top-left, top-right, bottom-right, bottom-left (as a part is
// written unturned) are told by one test of their corners, the rest corner
// by corner: each is drawn at the base size as the renderer draws it at the
// surface's own size, and taken on our side where the same quad written
// from its next corner is, as the case says. Corners only nearly in that
// order (a side's texel, place or colour apart) are told as any others. With
// a world matrix that swaps x and y (each quad written with x and y, u and v
// swapped, to land where it lands unswapped), x moves a corner's row and y
// its column: no corners share a column by their x; where depth moves x,
// neither do corners at two depths.
TEST_F(BaseSizeOnGL, QuadsWrittenInTheDrawOrderAreToldAsWrittenFromAnyOtherCorner) {
    constexpr int kT = 16;
    using Corners = std::array<Vertex24, 4>;
    const uint32_t white = Rgba(255, 255, 255), veiled = Rgba(200, 150, 100, 128);
    // Texels from (u0, v0) to (u1, v1) of the page's kT x kT.
    auto rect = [](float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, uint32_t colour) {
        return Corners{Vertex24{u0 / kT, v0 / kT, colour, x0, y0, 0}, Vertex24{u1 / kT, v0 / kT, colour, x1, y0, 0},
                       Vertex24{u1 / kT, v1 / kT, colour, x1, y1, 0}, Vertex24{u0 / kT, v1 / kT, colour, x0, y1, 0}};
    };
    auto changed = [](Corners c, const std::function<void(Corners&)>& change) {
        change(c);
        return c;
    };
    const Corners plain = rect(10, 10, 26, 18, 0, 0, 16, 8, white);
    struct Case {
        const char* what;
        Corners corners;
        bool ours;  // taken on our side
    };
    const Case cases[] = {
        {"plain", plain, true},
        {"doubled", rect(30, 10, 62, 26, 0, 0, 16, 8, white), true},
        {"mirrored by its texels", rect(70, 10, 86, 18, 16, 0, 0, 8, white), true},
        {"mirrored by its corners", rect(118, 10, 102, 26, 0, 0, 16, 8, white), true},
        {"half a block off, across blocks", rect(10.5f, 30, 26.5f, 38.25f, 0, 0, 16, 8, white), false},
        {"cut by the view's left", rect(-6, 40, 10, 48, 0, 0, 16, 8, white), true},
        {"cut by the view's bottom", rect(60, 186, 92, 202, 0, 0, 16, 16, white), true},
        {"half clear", rect(30, 40, 46, 48, 0, 0, 16, 8, veiled), true},
        {"one texel stretched", rect(120, 60, 160, 80, 5, 2, 6, 3, white), true},
        {"flat", rect(10, 60, 26, 60, 0, 0, 16, 8, white), false},
        {"its left side's texels apart", changed(plain, [](Corners& c) { c[3].u = 3.0f / kT; }), false},
        {"its top side's texels apart", changed(plain, [](Corners& c) { c[1].v = 2.0f / kT; }), false},
        {"a corner off its column", changed(plain, [](Corners& c) { c[3].x += 3; }), false},
        {"a corner off its row", changed(plain, [](Corners& c) { c[1].y += 2; }), false},
        {"a corner of another colour", changed(plain, [veiled](Corners& c) { c[2].colour = veiled; }), false},
        {"a corner at another depth", changed(plain, [](Corners& c) { c[3].z = 0.5f; }), false},
    };
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float deep[16] = {1, 0, 0, 0, 0, 1, 0, 0, 6, 0, 1, 0, 0, 0, 0, 1};  // depth moves x
    const float swapped[16] = {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (const bool swaps : {false, true}) {
        SCOPED_TRACE(swaps ? "x and y swapped by the world matrix" : "placed as given");
        GfxWorld world;
        GFX_START_OR_SKIP(world, 2 * kBaseW, 2 * kBaseH);
        const int32_t page = PageOfTheDataFile(Patterned(kT, kT, 3, 5, [](uint32_t k) { return Rgba(k * 50, 200 - k * 40, 90); }), kT, kT);
        ASSERT_GE(page, 0);
        GPUTexture* t = Texture_Lookup(page)->gpuTexture;
        for (const Case& k : cases) {
            uint64_t taken[2];
            for (int from : {0, 1}) {
                SCOPED_TRACE(testing::Message() << k.what << (from ? ", written from its next corner" : ""));
                Corners c;
                for (int i = 0; i < 4; ++i) {
                    c[i] = k.corners[(i + from) % 4];
                    if (swaps) std::swap(c[i].x, c[i].y), std::swap(c[i].u, c[i].v);
                }
                const float* matrix = identity;
                auto draw = [&] {
                    Graphics_SetMatrix(MATRIX_WORLD, matrix);
                    auto* v = (Vertex24*)VertexBatch_AllocQuads(t, 24, 1);
                    ASSERT_NE(v, nullptr);
                    std::copy(c.begin(), c.end(), v);
                    VertexBatch_Flush();
                    Graphics_SetMatrix(MATRIX_WORLD, identity);
                };
                // The page's copy is made in the next frame, and our side
                // learns the built-in program's colours through a plain matrix.
                ViewShownOneToOne(2, true, draw);
                VertexBatch_EndFrame();
                matrix = swaps ? swapped : deep;
                const uint64_t before = BaseSize_BatchesOnOurSide();
                const auto atBase = ViewShownOneToOne(2, true, draw);
                taken[from] = BaseSize_BatchesOnOurSide() - before;
                VertexBatch_EndFrame();
                const auto own = ViewShownOneToOne(2, false, draw);
                VertexBatch_EndFrame();
                ExpectTheRenderersPicture(atBase, own, k.what);
            }
            if (!swaps) {
                EXPECT_EQ(taken[0], k.ours ? 1u : 0u) << k.what << ": taken on our side or not, written in the draw order";
            }
            EXPECT_EQ(taken[1], taken[0]) << k.what << ": taken on our side written from one corner, not the other";
        }
        Texture_Free(page);
    }
}

// A picture cut part way into a pixel (its edge a fraction of a block off,
// at a height or width that is not whole, the texels keeping their pixels)
// is drawn on our side as the renderer draws it at the surface's own size,
// without a patch: plain, doubled, mirrored, starting part way into its
// first texel; at a scale of 2 a fifth of a block off, at 1 two fifths.
TEST_F(BaseSizeOnGL, PicturesCutPartWayIntoAPixelAreDrawnOnOurSideWithoutPatches) {
    constexpr int kT = 12, kTH = 9;
    for (int32_t scale : {2, 1}) {
        SCOPED_TRACE(testing::Message() << "a scale of " << scale);
        const float f = scale == 2 ? 0.2f : 0.4f;
        GfxWorld world;
        GFX_START_OR_SKIP(world, scale * kBaseW, scale * kBaseH);
        const std::vector<uint32_t> px = Patterned(kT, kTH, 5, 23, [](uint32_t n) {
            return Rgba(n * 41 & 255, n * 83 & 255, 255 - n * 9, n % 4 == 0 ? 96 : 255);
        });
        const int32_t page = PageOfTheDataFile(px, kT, kTH);
        ASSERT_GE(page, 0);
        GPUTexture* t = Texture_Lookup(page)->gpuTexture;
        auto draw = [t, f] {
            auto quad = [t](float x, float y, float w, float h, float u0, float v0, float u1, float v1) {
                Texture_EmitQuad(t, x, y, x + w, y, x + w, y + h, x, y + h, u0, v0, u1, v1,
                                 Texture_CornerColours(0x80C0FF, 0.75));
                VertexBatch_Flush();
            };
            const float cut = (kTH - f) / kTH;  // the rows left when the bottom is cut f of a pixel short
            quad(3, 4, kT, kTH - f, 0, 0, 1, cut);
            quad(30, 4, 2 * kT, 2 * kTH - f, 0, 0, 1, (kTH - f / 2) / kTH);  // doubled, cut in its last texel
            quad(70, 4 + f, kT, kTH - f, 1, 1 - cut, 0, 1);              // mirrored, cut at its top
            quad(100 - f, 40, kT + f, kTH, -f / kT, 0, 1, 1);            // from part way into its first texel
            quad(130, 40 + f, 2 * kT - f, kTH, 1, 0, f / 2 / kT, 1);    // mirrored, doubled, its texels' rows f off
        };
        ViewShownOneToOne(scale, true, draw);  // the page goes on the device; its copy is made in the next frame
        VertexBatch_EndFrame();
        const uint64_t resolves = BaseSize_Stats().resolves;
        const auto atBase = ViewShownOneToOne(scale, true, draw);
        EXPECT_EQ(BaseSize_Stats().resolves, resolves) << "patches made";
        VertexBatch_EndFrame();
        const auto own = ViewShownOneToOne(scale, false, draw);
        ASSERT_EQ(own.first.size(), (size_t)scale * scale * kBaseW * kBaseH);
        ASSERT_EQ(atBase.first.size(), own.first.size());
        EXPECT_TRUE(atBase.second) << "not shown from the base size";
        EXPECT_EQ(DifferingPixels(atBase.first, own.first, scale * kBaseW, "cut pictures"), 0);
        Texture_Free(page);
    }
}

// A page first met by a draw at the base size before the device has it (a
// screen's new page) is set up then and drawn on our side in that first
// frame, from the pixels its setup decoded: the picture stays at the base
// size and is the one drawn at the surface's own size. So is a page
// decoded ahead, its texels numbered where it was decoded. Drawn on our
// side alone, the page has no device texture until the device draws it.
TEST_F(BaseSizeOnGL, APageNewToTheDeviceIsDrawnOnOurSideInItsFirstFrame) {
    constexpr int kT = 37, kTH = 23;  // rows start part way into a byte
    for (const bool ahead : {false, true})
    for (const int distinct : {2, 5, 40}) {
        SCOPED_TRACE(testing::Message() << distinct << " distinct texels" << (ahead ? ", decoded ahead" : ""));
        GfxWorld world;
        GFX_START_OR_SKIP(world, 2 * kBaseW, 2 * kBaseH);
        // Runs of one texel 1 to 19 long, across rows too.
        std::vector<uint32_t> px((size_t)kT * kTH);
        for (size_t i = 0, run = 0, n = 0; i < px.size(); ++i, --run) {
            if (run == 0) run = 1 + (i * 7) % 19, n = (n + 3) % (size_t)distinct;
            px[i] = Rgba(n * 37 & 255, n * 91 & 255, 255 - (n & 255), n % 3 == 0 ? 128 : 255);
        }
        std::vector<uint8_t> png;
        const int32_t page = PageOfTheDataFileChunk(px, kT, kTH, &png);
        ASSERT_GE(page, 0);
        GPUTexture* t = Texture_Lookup(page)->gpuTexture;
        auto draw = [t] {
            auto quad = [t](float x, float y, float w, float h, float u0, float v0, float u1, float v1) {
                Texture_EmitQuad(t, x, y, x + w, y, x + w, y + h, x, y + h, u0, v0, u1, v1,
                                 Texture_CornerColours(0x80C0FF, 0.75));
            };
            quad(3, 4, kT, kTH, 0, 0, 1, 1);
            quad(30, 4, 2 * kT, 3 * kTH, 1, 0, 0, 1);  // mirrored, stretched
            quad(-5, 40, 2 * kT, 2 * kTH, 0, 0, 1, 1);  // cut on the left
        };
        if (ahead) {
            // A frame drawn first, so that the decoders know our side wants
            // the pages' numbers.
            ViewShownOneToOne(2, true, [] {});
            VertexBatch_EndFrame();
            TexturePrefetch_Submit(page);
            TexturePrefetch_WaitDecoded();
            ASSERT_TRUE(TexturePrefetch_Holds(page));
        }
        ASSERT_EQ(t->deviceObjects, nullptr);
        uint64_t made = 0, madeAhead = 0, madeNow = 0, madeAheadNow = 0;
        BaseSize_CopiesAtSetUp(&made, &madeAhead);
        const uint64_t before = BaseSize_BatchesOnOurSide(), resolves = BaseSize_Stats().resolves;
        const auto atBase = ViewShownOneToOne(2, true, draw);
        EXPECT_GT(BaseSize_BatchesOnOurSide(), before) << "not drawn on our side";
        EXPECT_EQ(BaseSize_Stats().resolves, resolves) << "the picture left the base size";
        BaseSize_CopiesAtSetUp(&madeNow, &madeAheadNow);
        EXPECT_EQ(madeNow, made + 1);
        EXPECT_EQ(madeAheadNow, madeAhead + (ahead ? 1 : 0));
        EXPECT_EQ(t->deviceObjects, nullptr) << "made on the device for draws taken on our side";
        EXPECT_FALSE(TexturePrefetch_Holds(page));
        VertexBatch_EndFrame();
        const auto own = ViewShownOneToOne(2, false, draw);
        EXPECT_NE(t->deviceObjects, nullptr) << "not made for the device's draw";
        ExpectTheRenderersPicture(atBase, own, "a new page");
        Texture_Free(page);
    }
}

// A page first met by a batch that our side starts to take (its setup
// decodes it for our side's copy, the device left without it) and then
// hands to the device whole in the same flush is decoded once: the device's
// setup takes the pixels decoded for the copy. The picture is the one the
// device draws alone.
TEST_F(BaseSizeOnGL, APageOurSideBeganToTakeAndTheDeviceDrewInTheSameFlushIsDecodedOnce) {
    constexpr int kT = 37, kTH = 23;
    struct Case {
        const char* what;
        std::function<void(GPUTexture*)> draw;
    };
    auto quad = [](GPUTexture* t, float x, float y, float w, float h) {
        Texture_EmitQuad(t, x, y, x + w, y, x + w, y + h, x, y + h, 0, 0, 1, 1, Texture_CornerColours(0x80C0FF, 0.75));
    };
    const Case cases[] = {
        {"on the blocks, then turned", [quad](GPUTexture* t) {
             quad(t, 3, 4, kT, kTH);
             Texture_EmitQuad(t, 80, 10, 80 + kT, 14, 76 + kT, 14 + kTH, 76, 10 + kTH, 0, 0, 1, 1,
                              Texture_CornerColours(0xFFFFFF, 1));
         }},
        {"half a block off in x, then off both ways", [quad](GPUTexture* t) {
             quad(t, 3.5f, 4, kT, kTH);
             quad(t, 60.3f, 40.3f, kT * 1.5f, kTH * 1.5f);
         }},
        {"off both ways, stretched", [quad](GPUTexture* t) { quad(t, 10.3f, 20.3f, 3.3f * kT, 3.3f * kTH); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GfxWorld world;
        GFX_START_OR_SKIP(world, 2 * kBaseW, 2 * kBaseH);
        const std::vector<uint32_t> px = Patterned(kT, kTH, 5, 7, [](uint32_t n) {
            return Rgba(n * 37, 255 - n * 30, n * 11, n % 3 == 0 ? 128 : 255);
        });
        const int32_t page = PageOfTheDataFile(px, kT, kTH, true);
        ASSERT_GE(page, 0);
        GPUTexture* t = Texture_Lookup(page)->gpuTexture;
        ASSERT_EQ(t->deviceObjects, nullptr);
        uint64_t made = 0, madeAhead = 0, madeNow = 0, madeAheadNow = 0;
        BaseSize_CopiesAtSetUp(&made, &madeAhead);
        const int64_t inPlace = TexturePrefetch_Counts().decodedInPlace;
        const auto atBase = ViewShownOneToOne(2, true, [&] { c.draw(t); });
        BaseSize_CopiesAtSetUp(&madeNow, &madeAheadNow);
        EXPECT_EQ(madeNow, made + 1) << "no copy made for our side";
        EXPECT_NE(t->deviceObjects, nullptr) << "not drawn by the device";
        EXPECT_EQ(TexturePrefetch_Counts().decodedInPlace, inPlace + 1) << "decoded again for the device";
        VertexBatch_EndFrame();
        TexturePrefetch_FrameBoundary();
        const auto own = ViewShownOneToOne(2, false, [&] { c.draw(t); });
        ASSERT_EQ(atBase.first.size(), own.first.size());
        EXPECT_EQ(DifferingPixels(atBase.first, own.first, 2 * kBaseW, "a page decoded once"), 0);
        Texture_Free(page);
    }
    // Taken by our side alone, the page's pixels go with the frame: the
    // device's first draw of it in a later frame decodes it. A page past
    // 512 x 512 texels keeps none even for the same flush (its pixels are
    // not held through the frame).
    GfxWorld world;
    GFX_START_OR_SKIP(world, 2 * kBaseW, 2 * kBaseH);
    const std::vector<uint32_t> px((size_t)kT * kTH, Rgba(200, 30, 90));
    const int32_t page = PageOfTheDataFile(px, kT, kTH, true);
    ASSERT_GE(page, 0);
    GPUTexture* t = Texture_Lookup(page)->gpuTexture;
    const int64_t inPlace = TexturePrefetch_Counts().decodedInPlace;
    ViewShownOneToOne(2, true, [&] { quad(t, 3, 4, kT, kTH); });
    EXPECT_EQ(t->deviceObjects, nullptr) << "not taken by our side alone";
    VertexBatch_EndFrame();
    TexturePrefetch_FrameBoundary();
    ViewShownOneToOne(2, false, [&] { quad(t, 3, 4, kT, kTH); });
    EXPECT_NE(t->deviceObjects, nullptr);
    EXPECT_EQ(TexturePrefetch_Counts().decodedInPlace, inPlace + 2) << "its pixels kept past the frame";
    Texture_Free(page);
    std::vector<uint32_t> large((size_t)513 * 512);
    for (size_t i = 0; i < large.size(); ++i) large[i] = (i / 7) % 2 ? Rgba(10, 200, 30) : Rgba(250, 250, 0, 128);
    const int32_t big = PageOfTheDataFile(large, 513, 512, true);
    ASSERT_GE(big, 0);
    GPUTexture* b = Texture_Lookup(big)->gpuTexture;
    const int64_t bigBefore = TexturePrefetch_Counts().decodedInPlace;
    ViewShownOneToOne(2, true, [&] {
        const float u = (float)kT / 513, v = (float)kTH / 512;  // a corner of it, a texel a pixel
        Texture_EmitQuad(b, 3, 4, 3 + kT, 4, 3 + kT, 4 + kTH, 3, 4 + kTH, 0, 0, u, v, Texture_CornerColours(0x80C0FF, 0.75));
        Texture_EmitQuad(b, 80, 10, 80 + kT, 14, 76 + kT, 14 + kTH, 76, 10 + kTH, 0, 0, u, v, Texture_CornerColours(0xFFFFFF, 1));
    });
    EXPECT_NE(b->deviceObjects, nullptr);
    EXPECT_EQ(TexturePrefetch_Counts().decodedInPlace, bigBefore + 2) << "a page past 512 x 512 held through the frame";
    Texture_Free(big);
}

// A page kept as numbers alone (a page a room's code may draw, decoded in
// the idle time) is drawn on our side at its first draw without a decode
// on the main thread or a device texture, and its picture is the one the
// device draws from the page's pixels; its numbers go with that draw. Shown
// at once by a room, such a page is decoded for the device instead: its
// first device draw decodes nothing on the main thread.
TEST_F(BaseSizeOnGL, APageKeptAsNumbersIsDrawnOnOurSideWithoutADecodeAndNamedGoesToTheDevice) {
    constexpr int kT = 37, kTH = 23;
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "then shown at once by a room" : "drawn from its numbers");
        GfxWorld world;
        GFX_START_OR_SKIP(world, 2 * kBaseW, 2 * kBaseH);
        const std::vector<uint32_t> px = Patterned(kT, kTH, 7, 5, [](uint32_t n) {
            return n == 0 ? 0 : Rgba(n * 50, 255 - n * 40, n * 20, 255);
        });
        std::vector<uint8_t> png;
        const int32_t page = PageOfTheDataFileChunk(px, kT, kTH, &png);
        ASSERT_GE(page, 0);
        GPUTexture* t = Texture_Lookup(page)->gpuTexture;
        auto draw = [t] {
            Texture_EmitQuad(t, 3, 4, 3 + 2 * kT, 4, 3 + 2 * kT, 4 + 2 * kTH, 3, 4 + 2 * kTH, 0, 0, 1, 1,
                             Texture_CornerColours(0xFFFFFF, 1));
            Texture_EmitQuad(t, 90, 10, 90 + kT, 10, 90 + kT, 10 + kTH, 90, 10 + kTH, 1, 0, 0, 1,
                             Texture_CornerColours(0x80C0FF, 0.75));
        };
        ViewShownOneToOne(2, true, [] {});  // our side wants numbers: the decoders learn it
        VertexBatch_EndFrame();
        ASSERT_EQ(TexturePrefetch_SubmitNumbers(&page, 1, 1u << 20), 1);
        TexturePrefetch_WaitDecoded();
        ASSERT_TRUE(TexturePrefetch_Holds(page));
        EXPECT_GT(TexturePrefetch_NumbersBytes(), 0u);
        EXPECT_EQ(TexturePrefetch_SubmitNumbers(&page, 1, 1u << 20), 0) << "queued twice";
        if (named) {
            ASSERT_EQ(TexturePrefetch_SubmitAhead(&page, 1, 1, ~0ull), 1);
            TexturePrefetch_WaitDecoded();
            ASSERT_TRUE(TexturePrefetch_Holds(page));
            EXPECT_EQ(TexturePrefetch_NumbersBytes(), 0u);
            const int64_t inPlace = TexturePrefetch_Counts().decodedInPlace;
            ViewShownOneToOne(2, false, draw);
            EXPECT_EQ(TexturePrefetch_Counts().decodedInPlace, inPlace) << "decoded on the main thread";
            EXPECT_NE(t->deviceObjects, nullptr);
            EXPECT_FALSE(TexturePrefetch_Holds(page));
            Texture_Free(page);
            continue;
        }
        const int64_t inPlace = TexturePrefetch_Counts().decodedInPlace;
        uint64_t made = 0, madeAhead = 0, madeNow = 0, madeAheadNow = 0;
        BaseSize_CopiesAtSetUp(&made, &madeAhead);
        const uint64_t before = BaseSize_BatchesOnOurSide();
        const auto atBase = ViewShownOneToOne(2, true, draw);
        EXPECT_GT(BaseSize_BatchesOnOurSide(), before) << "not drawn on our side";
        EXPECT_EQ(TexturePrefetch_Counts().decodedInPlace, inPlace) << "decoded on the main thread";
        BaseSize_CopiesAtSetUp(&madeNow, &madeAheadNow);
        EXPECT_EQ(madeNow, made + 1);
        EXPECT_EQ(madeAheadNow, madeAhead + 1);
        EXPECT_EQ(t->deviceObjects, nullptr);
        EXPECT_FALSE(TexturePrefetch_Holds(page));
        EXPECT_EQ(TexturePrefetch_NumbersBytes(), 0u);
        VertexBatch_EndFrame();
        const auto own = ViewShownOneToOne(2, false, draw);
        ExpectTheRenderersPicture(atBase, own, "a page kept as numbers");
        Texture_Free(page);
    }
}

// A page of more distinct texels than can be numbered is drawn by the
// device, and keeps its device objects: it is never counted as let go or
// made again.
TEST_F(BaseSizeOnGL, APageOfTooManyTexelsToNumberIsLeftToTheDeviceAndNotCountedAsMadeAgain) {
    GfxWorld world;
    GFX_START_OR_SKIP(world, 2 * kBaseW, 2 * kBaseH);
    constexpr int kT = 20;
    const int32_t page = PageOfTooManyTexels(kT);
    ASSERT_GE(page, 0);
    GPUTexture* t = Texture_Lookup(page)->gpuTexture;
    auto draw = [t] {
        const float x = 10, y = 10, r = x + kT, b = y + kT;
        Texture_EmitQuad(t, x, y, r, y, r, b, x, b, 0, 0, 1, 1, Texture_CornerColours(0xFFFFFF, 1));
    };
    uint64_t letGo = 0, madeAgain = 0, letGoNow = 0, madeAgainNow = 0;
    BaseSize_PagesHeldApart(&letGo, &madeAgain);
    const uint64_t before = BaseSize_BatchesOnOurSide();
    for (int frame = 0; frame < 4; ++frame) {
        const auto atBase = ViewShownOneToOne(2, true, draw);
        EXPECT_TRUE(atBase.second) << "frame " << frame;
        VertexBatch_EndFrame();
    }
    BaseSize_PagesHeldApart(&letGoNow, &madeAgainNow);
    EXPECT_EQ(BaseSize_BatchesOnOurSide(), before);
    EXPECT_EQ(letGoNow, letGo);
    EXPECT_EQ(madeAgainNow, madeAgain);
    EXPECT_NE(t->deviceObjects, nullptr);
    Texture_Free(page);
}

// A quad reaching billions of pixels past the view, one texel stretched
// over it (its texel's width whole), is drawn where it lands on the view,
// its far corner's pixels never taken in 32-bit sums.
TEST_F(BaseSizeOnGL, AQuadReachingFarPastTheViewIsDrawnWhereItLandsOnIt) {
    GfxWorld world;
    GFX_START_OR_SKIP(world, 2 * kBaseW, 2 * kBaseH);
    const int32_t page = PageOfTheDataFile({Rgba(200, 30, 90)}, 1, 1);
    ASSERT_GE(page, 0);
    GPUTexture* t = Texture_Lookup(page)->gpuTexture;
    auto draw = [t] {
        const float l = -3e9f, r = 30, top = 10, b = 40;
        Texture_EmitQuad(t, l, top, r, top, r, b, l, b, 0, 0, 1, 1, Texture_CornerColours(0xFFFFFF, 1));
    };
    ViewShownOneToOne(2, true, draw);  // the page goes on the device; its copy is made in the next frame
    VertexBatch_EndFrame();
    const auto atBase = ViewShownOneToOne(2, true, draw);
    const auto own = ViewShownOneToOne(2, false, draw);
    ASSERT_EQ(own.first.size(), (size_t)4 * kBaseW * kBaseH);
    ASSERT_EQ(atBase.first.size(), own.first.size());
    EXPECT_TRUE(atBase.second) << "not shown from the base size";
    EXPECT_EQ(own.first[(size_t)30 * 2 * kBaseW + 10], Rgba(200, 30, 90));
    EXPECT_EQ(DifferingPixels(atBase.first, own.first, 2 * kBaseW, "far quad"), 0);
    Texture_Free(page);
}

// A picture zoomed into as the run set-up does, its texels billions of
// pixels wide and its corners tens of billions off the view (past what the
// renderer clips exactly: it drew such a quad over part of the view alone),
// is drawn over the whole view, each pixel the texel under its centre:
// through its texels' meeting point on the blocks, mirrored, with an edge
// of its own on the view, and over a view whose texels are all of one
// colour; at the base size (on our side) and at the surface's own size
// alike, under a quad drawn over the meeting point after it in its batch.
TEST_F(BaseSizeOnGL, AQuadZoomedIntoFarPastTheViewIsEachPixelsOwnTexelOverTheWholeView) {
    GfxWorld world;
    GFX_START_OR_SKIP(world, 2 * kBaseW, 2 * kBaseH);
    constexpr int32_t kT = 4;
    constexpr uint32_t kClear = Rgba(20, 40, 60);
    std::vector<uint32_t> texels((size_t)kT * kT), plain((size_t)kT * kT, Rgba(250, 250, 250));
    for (int32_t i = 0; i < kT * kT; ++i) texels[(size_t)i] = Rgba(40 + 50 * (uint32_t)(i % kT), 30 + 60 * (uint32_t)(i / kT), 90);
    const int32_t mixed = PageOfTheDataFile(texels, kT, kT), oneColour = PageOfTheDataFile(plain, kT, kT);
    ASSERT_GE(mixed, 0);
    ASSERT_GE(oneColour, 0);
    constexpr float kFar = 8e9f;  // room units: 1.6e10 pixels, 6e7 views' halves
    struct Case {
        const char* what;
        int32_t page;
        const std::vector<uint32_t>* texels;
        float left, right, u0, u1;
        float viewX, viewY;  // the texels' meeting point, room (0, 0), at surface pixel (-2 viewX, -2 viewY)
        bool filled;         // drawn at the base size as one texel over the view, else cut into a piece a texel
    };
    const Case cases[] = {
        {"four texels meeting on a block corner", mixed, &texels, -kFar, kFar, 0, 1, -100, -80, false},
        {"mirrored", mixed, &texels, -kFar, kFar, 1, 0, -100, -80, false},
        {"the quad's own left edge on the view", mixed, &texels, -30.5f, kFar, 0, 1, -100, -80, false},
        {"texels of one colour meeting off the blocks", oneColour, &plain, -kFar, kFar, 0, 1, -100.5f, -80.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GPUTexture* t = Texture_Lookup(c.page)->gpuTexture;
        auto draw = [&] {
            const float top = -kFar, bottom = kFar;
            const uint32_t* white = Texture_CornerColours(0xFFFFFF, 1);
            Texture_EmitQuad(t, c.left, top, c.right, top, c.right, bottom, c.left, bottom, c.u0, 0, c.u1, 1, white);
            // Texel (0, 0) over room units (-6, -4) to (6, 4).
            Texture_EmitQuad(t, -6, -4, 6, -4, 6, 4, -6, 4, 0, 0, 1.0f / kT, 1.0f / kT, white);
        };
        ViewShownOneToOne(2, true, draw, c.viewX, c.viewY);  // the page goes on the device; its copy is made in the next frame
        VertexBatch_EndFrame();
        const BaseSizeStats before = BaseSize_Stats();
        const auto atBase = ViewShownOneToOne(2, true, draw, c.viewX, c.viewY);
        const BaseSizeStats after = BaseSize_Stats();
        VertexBatch_EndFrame();
        const auto own = ViewShownOneToOne(2, false, draw, c.viewX, c.viewY);
        ASSERT_EQ(own.first.size(), (size_t)4 * kBaseW * kBaseH);
        ASSERT_EQ(atBase.first.size(), own.first.size());
        EXPECT_TRUE(atBase.second) << "not shown from the base size";
        if (c.filled)
            EXPECT_GT(after.oneTexelFills, before.oneTexelFills);
        else
            EXPECT_GT(after.farQuadsCut, before.farQuadsCut);
        // Each pixel the texel under its centre, worked out in double precision.
        int wrong = 0;
        for (int32_t y = 0; y < 2 * kBaseH; ++y)
            for (int32_t x = 0; x < 2 * kBaseW; ++x) {
                const double rx = c.viewX + (x + 0.5) / 2, ry = c.viewY + (y + 0.5) / 2;
                uint32_t want = kClear;
                if (rx >= -6 && rx < 6 && ry >= -4 && ry < 4) {
                    want = (*c.texels)[0];
                } else if (rx >= c.left && rx < c.right) {
                    const double u = c.u0 + (rx - c.left) / ((double)c.right - c.left) * (c.u1 - c.u0);
                    const double v = (ry + kFar) / (2.0 * kFar);
                    want = (*c.texels)[(size_t)std::floor(v * kT) * kT + (size_t)std::floor(u * kT)];
                }
                const uint32_t got = own.first[(size_t)y * 2 * kBaseW + x];
                if (got != want && ++wrong <= 3)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") is 0x" << std::hex << got << ", not 0x" << want;
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(DifferingPixels(atBase.first, own.first, 2 * kBaseW, c.what), 0);
    }
    Texture_Free(oneColour);
    Texture_Free(mixed);
}

// The same zoom sampled between texels (the texture's filter on): each pixel
// the blend of the texels around the point of the picture under it, which
// so far into the picture is all but one blend over the whole view, as a
// quad zoomed in far less (its corners within what the renderer places)
// shows it; at the base size and at the surface's own size alike. Through
// the texels' meeting point, and deep inside one texel whose neighbours are
// its colour but for one a texel further on.
TEST_F(BaseSizeOnGL, AQuadZoomedIntoFarPastTheViewSampledBetweenTexelsIsTheBlendUnderEachPixel) {
    GfxWorld world;
    GFX_START_OR_SKIP(world, 2 * kBaseW, 2 * kBaseH);
    constexpr int32_t kT = 8;
    std::vector<uint32_t> mixed((size_t)kT * kT), column((size_t)kT * kT);
    for (int32_t i = 0; i < kT * kT; ++i) {
        mixed[(size_t)i] = Rgba(40 + 25 * (uint32_t)(i % kT), 30 + 30 * (uint32_t)(i / kT), 90);
        column[(size_t)i] = i % kT == 2 ? Rgba(250, 20, 20) : Rgba(120, 120, 120);
    }
    const int32_t mixedPage = PageOfTheDataFile(mixed, kT, kT), columnPage = PageOfTheDataFile(column, kT, kT);
    ASSERT_GE(mixedPage, 0);
    ASSERT_GE(columnPage, 0);
    struct Case {
        const char* what;
        int32_t page;
        float u0, u1;  // texel coordinate 4 (the meeting point) or 4.5 at room x 0 and y 0
    };
    const Case cases[] = {
        {"inside a texel, a texel of another colour two texels off", columnPage, 0.0625f, 1.0625f},
        {"four texels meeting in the view", mixedPage, 0, 1},
        {"mirrored", mixedPage, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GPUTexture* t = Texture_Lookup(c.page)->gpuTexture;
        auto zoom = [&](float far, int filter = 1) {
            return [&, far, filter] {
                g_RenderStateManager.SetSamplerState(0, SS_MAGFILTER, filter);
                g_RenderStateManager.SetSamplerState(0, SS_MINFILTER, filter);
                const uint32_t* white = Texture_CornerColours(0xFFFFFF, 1);
                Texture_EmitQuad(t, -far, -far, far, -far, far, far, -far, far, c.u0, c.u0, c.u1, c.u1, white);
            };
        };
        const auto farOff = zoom(8e9f), near = zoom(2e5f);  // 1.6e10 pixels off, and 4e5
        // The page goes on the device and is copied to our side, drawn
        // point-sampled first.
        for (int frame = 0; frame < 2; ++frame) {
            ViewShownOneToOne(2, true, zoom(8e9f, 0), -100, -80);
            VertexBatch_EndFrame();
        }
        const auto want = ViewShownOneToOne(2, false, near, -100, -80);
        VertexBatch_EndFrame();
        for (const bool atBase : {true, false}) {
            const auto got = ViewShownOneToOne(2, atBase, farOff, -100, -80);
            VertexBatch_EndFrame();
            ASSERT_EQ(got.first.size(), want.first.size());
            int wrong = 0;
            for (size_t i = 0; i < got.first.size(); ++i) {
                int off = 0;
                for (int shift = 0; shift < 32; shift += 8)
                    off = std::max(off, std::abs((int)((got.first[i] >> shift) & 255) - (int)((want.first[i] >> shift) & 255)));
                if (off > 2 && ++wrong <= 3)
                    ADD_FAILURE() << (atBase ? "at the base size" : "at the surface's size") << ": pixel " << i % (2 * kBaseW)
                                  << ", " << i / (2 * kBaseW) << " is 0x" << std::hex << got.first[i] << ", not 0x"
                                  << want.first[i];
            }
            EXPECT_EQ(wrong, 0) << (atBase ? "at the base size" : "at the surface's size");
        }
        // The base size rests for some views after a batch it could not
        // hold: they go by, so that what comes next starts at the base size.
        for (int view = 0; view < 40; ++view) {
            ViewShownOneToOne(2, true, [] {});
            VertexBatch_EndFrame();
        }
    }
    g_RenderStateManager.SetSamplerState(0, SS_MAGFILTER, 0);
    g_RenderStateManager.SetSamplerState(0, SS_MINFILTER, 0);
    Texture_Free(columnPage);
    Texture_Free(mixedPage);
}

// Scenes drawn while the picture is held at the surface's width (a wavy
// picture over most of the view, its rows at fractional x) over quads the
// device draws into it: the picture drawn at the surface's own size.
TEST_F(BaseSizeOnGL, ScenesOverAWideWavyPictureAreThePictureDrawnAtTheSurfacesOwnSize) {
    GfxWorld world;
    GFX_START_OR_SKIP(world, 2 * kBaseW, 2 * kBaseH);
    const int32_t page = PageOfFewColours();
    ASSERT_GE(page, 0);
    GPUTexture* picture = Texture_Lookup(page)->gpuTexture;
    // A page of more distinct texels than can be numbered, not taken on our side.
    constexpr int kMany = 20;
    const int32_t manyPage = PageOfTooManyTexels(kMany);
    ASSERT_GE(manyPage, 0);
    GPUTexture* manyTexels = Texture_Lookup(manyPage)->gpuTexture;
    auto bar = [](float x1, float y1, float x2, float y2, uint32_t colour) {
        const uint32_t c[4] = {colour, colour, colour, colour};
        RoomQuad(x1, y1, x2, y2, c);
        VertexBatch_Flush();
    };
    struct Scene {
        const char* what;
        std::function<void()> draw;
    };
    const Scene scenes[] = {
        {"a page of too many texels to number", [&] {
             const float x = 30, y = 20, r = x + kMany, b = y + kMany;
             Texture_EmitQuad(manyTexels, x, y, r, y, r, b, x, b, 0, 0, 1, 1, Texture_CornerColours(0xFFFFFF, 1));
         }},
        // Last: the frames after it are drawn as before for a while.
        {"bars reaching billions of units past the view, across it and down it", [&] {
             bar(-4e9f, 170, 4e9f, 180, Rgba(250, 200, 0));
             bar(100, -4e9f, 110, 4e9f, Rgba(0, 90, 250));
         }},
    };
    auto wavy = [picture] {
        const uint32_t* white = Texture_CornerColours(0xFFFFFF, 1);
        for (int row = 0; row < 150; ++row) {
            const float l = 8 + (row % 4 < 2 ? 0.3f : 0.0f), r = l + 240, t = 10 + (float)row, b = t + 1;
            const float v0 = (float)(row % kWavyH) / kWavyH, v1 = (float)(row % kWavyH + 1) / kWavyH;
            Texture_EmitQuad(picture, l, t, r, t, r, b, l, b, 0, v0, 1, v1, white);
        }
        VertexBatch_Flush();
    };
    ViewShownOneToOne(2, true, wavy);  // the page goes on the device; its copy is made in the next frame
    VertexBatch_EndFrame();
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.what);
        auto draw = [&] {
            wavy();
            scene.draw();
        };
        uint64_t wideBefore = 0, onDevice = 0, wideAfter = 0;
        BaseSize_FullWidthDrawn(&wideBefore, &onDevice);
        const auto atBase = ViewShownOneToOne(2, true, draw);
        BaseSize_FullWidthDrawn(&wideAfter, &onDevice);
        VertexBatch_EndFrame();
        const auto own = ViewShownOneToOne(2, false, draw);
        ASSERT_EQ(own.first.size(), (size_t)4 * kBaseW * kBaseH);
        ASSERT_EQ(atBase.first.size(), own.first.size());
        EXPECT_GT(wideAfter, wideBefore) << "the wavy picture not drawn at the surface's columns";
        EXPECT_EQ(DifferingPixels(atBase.first, own.first, 2 * kBaseW, scene.what), 0);
    }
    Texture_Free(manyPage);
    Texture_Free(page);
}

// The device drawing for the tests, every call passed on to the one it
// stands in for, but for the next `failStretches` stretches of one texture
// onto another that keep its columns (the wide texture's onto the surface):
// those fail.
class StretchFailingDevice final : public GfxDevice {
public:
    explicit StretchFailingDevice(GfxDevice* inner) : d(inner) { caps = inner->Caps(); }
    int failStretches = 0;
    GfxResult CheckMultisampleQualityLevels(GfxFormat f, uint32_t s, uint32_t* l) override {
        return d->CheckMultisampleQualityLevels(f, s, l);
    }
    GfxResult GetDeviceRemovedReason() override { return d->GetDeviceRemovedReason(); }
    GfxResult CreateSwapChain(const GfxSwapChainDesc& desc, GfxSwapChain** out) override {
        return d->CreateSwapChain(desc, out);
    }
    GfxResult CreateBuffer(const GfxBufferDesc& desc, const void* i, GfxBuffer** out) override {
        return d->CreateBuffer(desc, i, out);
    }
    GfxResult CreateTexture2D(const GfxTextureDesc& desc, const GfxSubresourceData* i, GfxTexture** out) override {
        return d->CreateTexture2D(desc, i, out);
    }
    GfxResult CreateBlendState(const GfxBlendDesc& desc, GfxBlendState** out) override {
        return d->CreateBlendState(desc, out);
    }
    GfxResult CreateDepthStencilState(const GfxDepthStencilDesc& desc, GfxDepthStencilState** out) override {
        return d->CreateDepthStencilState(desc, out);
    }
    GfxResult CreateRasterizerState(const GfxRasterizerDesc& desc, GfxRasterizerState** out) override {
        return d->CreateRasterizerState(desc, out);
    }
    GfxResult CreateSamplerState(const GfxSamplerDesc& desc, GfxSamplerState** out) override {
        return d->CreateSamplerState(desc, out);
    }
    GfxResult CreateProgram(const GfxProgramDesc& desc, GfxProgram** out) override {
        return d->CreateProgram(desc, out);
    }
    GfxResult CreateInputLayout(const GfxInputElement* e, uint32_t n, GfxProgram* p, GfxInputLayout** out) override {
        return d->CreateInputLayout(e, n, p, out);
    }
    GfxResult Map(GfxBuffer* b, GfxMap type, void** data) override { return d->Map(b, type, data); }
    void Unmap(GfxBuffer* b) override { d->Unmap(b); }
    void UpdateSubresource(GfxBuffer* b, uint32_t offset, uint32_t size, const void* data) override {
        d->UpdateSubresource(b, offset, size, data);
    }
    void UpdateTexture(GfxTexture* t, uint32_t level, int32_t x, int32_t y, uint32_t w, uint32_t h, const void* data,
                       uint32_t pitch) override {
        d->UpdateTexture(t, level, x, y, w, h, data, pitch);
    }
    GfxResult ReadTexture(GfxTexture* t, int32_t x, int32_t y, uint32_t w, uint32_t h, void* data,
                          uint32_t pitch) override {
        return d->ReadTexture(t, x, y, w, h, data, pitch);
    }
    void ResolveSubresource(GfxTexture* to, GfxTexture* from) override { d->ResolveSubresource(to, from); }
    bool CopyTextureRegion(GfxTexture* to, int32_t dx, int32_t dy, GfxTexture* from, int32_t sx, int32_t sy, uint32_t w,
                           uint32_t h) override {
        return d->CopyTextureRegion(to, dx, dy, from, sx, sy, w, h);
    }
    bool StretchTextures(GfxTexture* to, GfxTexture* from, const GfxRect* into, const GfxRect* out, size_t n) override {
        const bool columnsKept = n > 0 && into[0].right - into[0].left == out[0].right - out[0].left;
        if (columnsKept && failStretches-- > 0) return false;
        return d->StretchTextures(to, from, into, out, n);
    }
    uint64_t RequestTexture2D(const GfxTextureDesc& desc) override { return d->RequestTexture2D(desc); }
    GfxMade TakeTexture2D(uint64_t ticket, GfxTexture** out) override { return d->TakeTexture2D(ticket, out); }
    void CancelTexture2D(uint64_t ticket) override { d->CancelTexture2D(ticket); }
    bool TakeSpareTexture2D(const GfxTextureDesc& desc, GfxTexture** out) override {
        return d->TakeSpareTexture2D(desc, out);
    }
    void HoldTextureMaking(bool held) override { d->HoldTextureMaking(held); }
    int32_t SpareTextures() override { return d->SpareTextures(); }
    int32_t PresentKindsReady() override { return d->PresentKindsReady(); }
    void IASetVertexBuffer(GfxBuffer* b, uint32_t stride, uint32_t offset) override {
        d->IASetVertexBuffer(b, stride, offset);
    }
    void IASetIndexBuffer(GfxBuffer* b, GfxFormat f, uint32_t offset) override { d->IASetIndexBuffer(b, f, offset); }
    void IASetInputLayout(GfxInputLayout* l) override { d->IASetInputLayout(l); }
    void IASetPrimitiveTopology(GfxTopology t) override { d->IASetPrimitiveTopology(t); }
    void SetProgram(GfxProgram* p) override { d->SetProgram(p); }
    void VSSetConstantBuffer(uint32_t slot, GfxBuffer* b) override { d->VSSetConstantBuffer(slot, b); }
    void PSSetConstantBuffer(uint32_t slot, GfxBuffer* b) override { d->PSSetConstantBuffer(slot, b); }
    void PSSetShaderResource(uint32_t slot, GfxTexture* t) override { d->PSSetShaderResource(slot, t); }
    void PSSetSampler(uint32_t slot, GfxSamplerState* s) override { d->PSSetSampler(slot, s); }
    void OMSetBlendState(GfxBlendState* s, const float factor[4], uint32_t mask) override {
        d->OMSetBlendState(s, factor, mask);
    }
    void OMSetDepthStencilState(GfxDepthStencilState* s, uint32_t ref) override { d->OMSetDepthStencilState(s, ref); }
    void OMSetRenderTargets(uint32_t n, GfxTexture* const* colour, GfxTexture* depth) override {
        d->OMSetRenderTargets(n, colour, depth);
    }
    void RSSetState(GfxRasterizerState* s) override { d->RSSetState(s); }
    void RSSetViewport(const GfxViewport& v) override { d->RSSetViewport(v); }
    void RSSetScissorRect(const GfxRect& r) override { d->RSSetScissorRect(r); }
    void ClearRenderTargetView(GfxTexture* t, const float rgba[4]) override { d->ClearRenderTargetView(t, rgba); }
    void ClearDepthStencilView(GfxTexture* t, uint32_t flags, float depth, uint8_t stencil) override {
        d->ClearDepthStencilView(t, flags, depth, stencil);
    }
    void Draw(uint32_t n, uint32_t first) override { d->Draw(n, first); }
    void DrawIndexed(uint32_t n, uint32_t first, int32_t base) override { d->DrawIndexed(n, first, base); }
    void Flush() override { d->Flush(); }
    void DestroyObject(GfxObject* o) override { d->DestroyObject(o); }

private:
    GfxDevice* d;
};

// A batch taken on our side that takes the picture to the surface's width
// while the wide patches of the batches before it cannot go to the surface
// (the device failing its stretch) is drawn all the same: on the surface.
TEST_F(BaseSizeOnGL, AWavyBatchWhoseWidePatchesCannotGoToTheSurfaceIsStillDrawn) {
    GfxWorld world;
    GFX_START_OR_SKIP(world, 2 * kBaseW, 2 * kBaseH);
    const int32_t page = PageOfFewColours();
    ASSERT_GE(page, 0);
    GPUTexture* picture = Texture_Lookup(page)->gpuTexture;
    // Rows at fractional x from row `from`, `rows` of them.
    auto wavy = [picture](int from, int rows) {
        const uint32_t* white = Texture_CornerColours(0xFFFFFF, 1);
        for (int row = from; row < from + rows; ++row) {
            const float l = 8 + (row % 4 < 2 ? 0.3f : 0.0f), r = l + 240, t = (float)row, b = t + 1;
            const float v0 = (float)(row % kWavyH) / kWavyH, v1 = (float)(row % kWavyH + 1) / kWavyH;
            Texture_EmitQuad(picture, l, t, r, t, r, b, l, b, 0, v0, 1, v1, white);
        }
        VertexBatch_Flush();
    };
    GfxDevice* real = GR_D3D_Device;
    StretchFailingDevice failing(real);
    // Past the frames a batch a test before could not hold at the surface's
    // width leaves to patches alone.
    for (int i = 0; i < 400; ++i) VertexBatch_EndFrame();
    auto draw = [&] {
        wavy(2, 8);  // a few rows: held by wide patches
        failing.failStretches = GR_D3D_Device == &failing ? 1 : 0;
        wavy(20, 170);  // too many for patches: the picture goes to the surface's width
    };
    for (int warm = 0; warm < 2; ++warm) {  // the page goes on the device; its copy is made in the next frame
        ViewShownOneToOne(2, true, [&] { wavy(2, 8); });
        VertexBatch_EndFrame();
    }
    GR_D3D_Device = GR_D3D_Context = &failing;
    const auto atBase = ViewShownOneToOne(2, true, draw);
    GR_D3D_Device = GR_D3D_Context = real;
    EXPECT_EQ(failing.failStretches, 0) << "the wide patches not put on the surface";
    VertexBatch_EndFrame();
    const auto own = ViewShownOneToOne(2, false, draw);
    ASSERT_EQ(own.first.size(), (size_t)4 * kBaseW * kBaseH);
    ASSERT_EQ(atBase.first.size(), own.first.size());
    // The first rows' wide patches are lost with the stretch: the rest is held.
    const size_t from = (size_t)2 * 20 * 2 * kBaseW;
    const std::vector<uint32_t> base(atBase.first.begin() + (ptrdiff_t)from, atBase.first.end()),
        surface(own.first.begin() + (ptrdiff_t)from, own.first.end());
    EXPECT_EQ(DifferingPixels(base, surface, 2 * kBaseW, "the rows after the lost patches"), 0);
    Texture_Free(page);
}

// Scenes of quads off the blocks (patches on the surface, and the rows of
// a wavy picture half a block off in x, held by the wide texture), with
// blended quads over them, drawn at the base size with the view on the
// blocks and half a unit off them: the picture drawn at the surface's own
// size.
TEST_F(BaseSizeOnGL, ScenesOfPatchesAndWavyRowsAreThePictureDrawnAtTheSurfacesOwnSize) {
    GfxWorld world;
    GFX_START_OR_SKIP(world, 2 * kBaseW, 2 * kBaseH);
    constexpr int kW = kWavyW, kH = kWavyH;
    GPUTexture* picture = WavyPicture();
    ASSERT_NE(picture, nullptr);
    auto wavy = [picture](float left, float top, float (*shift)(int)) {
        const uint32_t* white = Texture_CornerColours(0xFFFFFF, 1);
        for (int row = 0; row < kH; ++row) {
            const float l = left + shift(row), r = l + kW, t = top + row, b = t + 1;
            Texture_EmitQuad(picture, l, t, r, t, r, b, l, b, 0, (float)row / kH, 1, (float)(row + 1) / kH, white);
        }
    };
    auto solid = [](float x1, float y1, float x2, float y2, uint32_t colour) {
        const uint32_t c[4] = {colour, colour, colour, colour};
        RoomQuad(x1, y1, x2, y2, c);
    };
    const uint32_t shaded[4] = {Rgba(250, 0, 0), Rgba(0, 250, 0), Rgba(0, 0, 250), Rgba(250, 250, 0)};
    struct Scene {
        const char* what;
        std::function<void()> draw;
    };
    const Scene scenes[] = {
        {"wavy rows half a unit off in x", [&] {
             wavy(20, 20, [](int row) { return row % 4 < 2 ? 0.5f : 0.0f; });
             VertexBatch_Flush();
             solid(0, 0, (float)kBaseW, (float)kBaseH, Rgba(255, 255, 255, 100));
         }},
        {"wavy rows, then a quad off in y over them", [&] {
             wavy(20, 20, [](int row) { return row % 3 == 0 ? 0.5f : 0.0f; });
             VertexBatch_Flush();
             RoomQuad(30, 30.5f, 60, 40.5f, shaded);
             VertexBatch_Flush();
             solid(10, 10, 80, 80, Rgba(0, 0, 0, 60));
         }},
        {"patches painted over whole", [&] {
             RoomQuad(40, 40, 50, 50, shaded);
             RoomQuad(100.25f, 100, 130, 120.75f, shaded);
             VertexBatch_Flush();
             solid(0, 0, (float)kBaseW, (float)kBaseH, Rgba(30, 60, 90));
             solid(45, 45, 110, 110, Rgba(255, 0, 255, 128));
         }},
        {"patches at the view's edges", [&] {
             RoomQuad(-3.5f, -2, 10, 8, shaded);
             VertexBatch_Flush();
             RoomQuad((float)kBaseW - 6, (float)kBaseH - 4.5f, (float)kBaseW + 3, (float)kBaseH + 2, shaded);
             VertexBatch_Flush();
             wavy((float)kBaseW - 14, (float)kBaseH - 20, [](int row) { return row % 2 ? 0.5f : 0.0f; });
             VertexBatch_Flush();
             solid(0, 0, (float)kBaseW, (float)kBaseH, Rgba(200, 100, 0, 90));
         }},
    };
    for (const Scene& scene : scenes)
        for (const float off : {0.0f, 0.5f}) {
            SCOPED_TRACE(testing::Message() << scene.what << ", the view " << off << " off the units");
            const auto atBase = ViewShownOneToOne(2, true, scene.draw, off, off);
            const auto own = ViewShownOneToOne(2, false, scene.draw, off, off);
            ASSERT_EQ(own.first.size(), (size_t)4 * kBaseW * kBaseH);
            ASSERT_EQ(atBase.first.size(), own.first.size());
            EXPECT_TRUE(atBase.second) << "not shown from the base size";
            // Half a unit off, the surface's last column and row are those of
            // blocks whose centres lie past its edge, where no draw at the
            // base size lands: they show clear, and are not compared here.
            std::vector<uint32_t> base = atBase.first, surface = own.first;
            if (off != 0)
                for (int32_t y = 0; y < 2 * kBaseH; ++y)
                    for (int32_t x = 0; x < 2 * kBaseW; ++x)
                        if (x == 2 * kBaseW - 1 || y == 2 * kBaseH - 1) base[(size_t)y * 2 * kBaseW + x] = surface[(size_t)y * 2 * kBaseW + x] = 0;
            EXPECT_EQ(DifferingPixels(base, surface, 2 * kBaseW, scene.what), 0);
        }
    GPUTexture_Free(picture);
}

// Scenes of quads off the blocks in both x and y, over more of the surface
// than patches are worth: a picture at a fractional x and y stretched to
// texels of 22 x 20 pixels, one mirrored both ways, a single texel
// stretched 26 x 13 pixels, pictures zoomed into by factors that are not
// whole (texels of 11.64 x 13.1 pixels, and mirrored; of 10.5, their
// edges on pixel centres drawn by the device), a panel's rows at heights of 18.22 k pixels,
// wavy rows off both ways (some too near a tie for our side to tell, drawn
// into the picture by the device), a quad cut by the view's corner, a page
// of too many texels to number (drawn into the picture by the device), a veil blended
// over them all; with the view on the blocks and half a unit off them. They
// are drawn on our side at the surface's full size, without patches, as
// the picture drawn at the surface's own size.
TEST_F(BaseSizeOnGL, QuadsOffTheBlocksBothWaysAreDrawnOnOurSideAtTheSurfacesFullSize) {
    GfxWorld world;
    GFX_START_OR_SKIP(world, 2 * kBaseW, 2 * kBaseH);
    constexpr int kT = 20, kTH = 14;
    const std::vector<uint32_t> px = Patterned(kT, kTH, 7, 29, [](uint32_t n) {
        return Rgba(n * 37 & 255, n * 91 & 255, 255 - n * 8, n % 5 == 0 ? 120 : 255);
    });
    const int32_t page = PageOfTheDataFile(px, kT, kTH);
    ASSERT_GE(page, 0);
    GPUTexture* t = Texture_Lookup(page)->gpuTexture;
    // A page of more distinct texels than can be numbered, not taken on our side.
    constexpr int kMany = 20;
    const int32_t manyPage = PageOfTooManyTexels(kMany);
    ASSERT_GE(manyPage, 0);
    GPUTexture* manyTexels = Texture_Lookup(manyPage)->gpuTexture;
    auto quad = [t](float x, float y, float w, float h, float u0, float v0, float u1, float v1, uint32_t tint) {
        Texture_EmitQuad(t, x, y, x + w, y, x + w, y + h, x, y + h, u0, v0, u1, v1, Texture_CornerColours(tint, 1));
    };
    auto scene = [&] {
        quad(10.3f, 20.36f, 11.0f * kT, 10.0f * kTH, 0, 0, 1, 1, 0xFFFFFF);  // 440 x 280 pixels
        VertexBatch_Flush();
        quad(150.65f, 90.18f, 2.0f * kT, 3.0f * kTH, 1, 1, 0, 0, 0xC0FFA0);  // mirrored both ways
        quad(40.2f, 160.7f, 13, 6.5f, 3.0f / kT, 5.0f / kTH, 4.0f / kT, 6.0f / kTH, 0xFFFFFF);  // one texel, 26 x 13
        VertexBatch_Flush();
        // Zoomed into: 8 x 6 texels of 11.64 x 13.1 pixels, and mirrored, cut by the view's right edge.
        quad(120.3f, 130.45f, 5.82f * 8, 6.55f * 6, 2.0f / kT, 3.0f / kTH, 10.0f / kT, 9.0f / kTH, 0xFFFFFF);
        quad((float)kBaseW - 20.2f, 60.15f, 6.71f * 5, 8.33f * 4, 15.0f / kT, 13.0f / kTH, 10.0f / kT, 9.0f / kTH, 0xA0C0FF);
        VertexBatch_Flush();
        // Zoomed into with texels of 10.5 pixels from a pixel centre: every
        // other texel edge on a pixel's centre, left to the device.
        quad(150.25f, 160.25f, 5.25f * 6, 5.25f * 4, 4.0f / kT, 2.0f / kTH, 10.0f / kT, 6.0f / kTH, 0xFFFFFF);
        VertexBatch_Flush();
        for (int k = 0; k < 9; ++k)  // a panel's rows, one texel row stretched over each
            quad(200.4f, 4.0f + 9.11f * k, 40, 9.11f, 0, (float)k / kTH, 1, (float)(k + 1) / kTH, 0xFFFFFF);
        VertexBatch_Flush();
        for (int row = 0; row < kTH; ++row) {  // wavy rows, half a unit off in x and 0.36 in y
            const float l = 60 + (row % 3 == 0 ? 0.5f : 0.0f), top = 100.36f + (float)row;
            quad(l, top, kT, 1, 0, (float)row / kTH, 1, (float)(row + 1) / kTH, 0xFFFFFF);
        }
        VertexBatch_Flush();
        for (int row = 0; row < kTH; ++row) {  // rows whose left edge lies too near a tie to tell on our side
            const float l = 160.25098f + (row % 2 ? 0.0f : 0.5f), top = 120.36f + (float)row;
            quad(l, top, kT, 1, 0, (float)row / kTH, 1, (float)(row + 1) / kTH, 0xFFFFFF);
        }
        VertexBatch_Flush();
        quad(-6.3f, -4.45f, 2.0f * kT, 2.0f * kTH, 0, 0, 1, 1, 0xFFFFFF);  // cut by the view's corner
        VertexBatch_Flush();
        // Drawn into the picture by the device, the veil then over it on our side.
        Texture_EmitQuad(manyTexels, 180.3f, 20.7f, 180.3f + kMany, 20.7f, 180.3f + kMany, 20.7f + kMany, 180.3f,
                         20.7f + kMany, 0, 0, 1, 1, Texture_CornerColours(0xFFFFFF, 0.8));
        VertexBatch_Flush();
        const uint32_t veil[4] = {Rgba(255, 255, 255, 90), Rgba(255, 255, 255, 90), Rgba(255, 255, 255, 90),
                                  Rgba(255, 255, 255, 90)};
        RoomQuad(5.25f, 30.6f, 230.75f, 150.3f, veil);
        VertexBatch_Flush();
    };
    for (const float off : {0.0f, 0.5f}) {
        SCOPED_TRACE(testing::Message() << "the view " << off << " off the units");
        ViewShownOneToOne(2, true, scene, off, off);  // the page goes on the device; its copy is made in the next frame
        VertexBatch_EndFrame();
        for (int frame = 0; frame < 2; ++frame) {  // taken there at the first such batch, then from the frame's clear
            SCOPED_TRACE(testing::Message() << "frame " << frame);
            const uint64_t resolves = BaseSize_Stats().resolves;
            uint64_t wide = 0, deviceBefore = 0, deviceAfter = 0;
            const uint64_t fullBefore = BaseSize_FullSizeDrawn();
            BaseSize_FullWidthDrawn(&wide, &deviceBefore);
            const auto atBase = ViewShownOneToOne(2, true, scene, off, off);
            BaseSize_FullWidthDrawn(&wide, &deviceAfter);
            EXPECT_EQ(BaseSize_Stats().resolves, resolves) << "patches made";
            EXPECT_GE(BaseSize_FullSizeDrawn() - fullBefore, 9u) << "not drawn on our side at the surface's size";
            EXPECT_GT(deviceAfter, deviceBefore) << "no row near a tie drawn by the device";
            VertexBatch_EndFrame();
            const auto own = ViewShownOneToOne(2, false, scene, off, off);
            VertexBatch_EndFrame();
            ExpectTheRenderersPicture(atBase, own, "off both ways");
        }
    }
    Texture_Free(manyPage);
    Texture_Free(page);
}

// Frames of one surface whose picture on our side is widened to the
// surface's columns or its full size where it lies, in the room made for
// it at the frame's clear, between frames of a different, smaller scene at
// the base size (and, past a restart of the display, on a surface made
// anew): none shows anything of the frames before, each is the renderer's
// picture pixel for pixel, with the view on the units and half a unit off
// them. The picture goes to the full size from the base size part way
// through a frame, from the clear, and from the surface's width part way.
TEST_F(BaseSizeOnGL, PicturesWidenedWhereTheyLieShowNothingOfTheFramesBefore) {
    GfxWorld world;
    GFX_START_OR_SKIP(world, 2 * kBaseW, 2 * kBaseH);
    constexpr int kT = 20, kTH = 14;
    const std::vector<uint32_t> px = Patterned(kT, kTH, 7, 29, [](uint32_t n) {
        return Rgba(n * 37 & 255, n * 91 & 255, 255 - n * 8, 255);
    });
    int32_t page = PageOfTheDataFile(px, kT, kTH);
    ASSERT_GE(page, 0);
    GPUTexture* t = Texture_Lookup(page)->gpuTexture;
    auto quad = [&t](float x, float y, float w, float h, uint32_t tint, float v0 = 0, float v1 = 1) {
        Texture_EmitQuad(t, x, y, x + w, y, x + w, y + h, x, y + h, 0, v0, 1, v1, Texture_CornerColours(tint, 1));
    };
    auto ground = [](uint8_t r) {
        const uint32_t c[4] = {Rgba(r, 30, 30), Rgba(r, 30, 30), Rgba(r, 30, 30), Rgba(r, 30, 30)};
        RoomQuad(0, 0, (float)kBaseW, (float)kBaseH, c);
        VertexBatch_Flush();
    };
    // Rows of a wavy picture half a unit off the blocks' columns alone, more
    // than patches hold (a row a texel of the page, 11 units each).
    auto wavy = [&](float top, uint32_t tint) {
        for (int row = 0; row < 100; ++row)
            quad(12 + (row % 3 == 0 ? 0.5f : 0.0f), top + (float)row, 11.0f * kT, 1, tint, (float)(row % kTH) / kTH,
                 (float)(row % kTH + 1) / kTH);
        VertexBatch_Flush();
    };
    // Off the blocks both ways over more than patches are worth (440 x 280 pixels).
    auto offBoth = [&](float x, float y) {
        quad(x, y, 11.0f * kT, 10.0f * kTH, 0xFFFFFF);
        VertexBatch_Flush();
        quad(x + 140.35f, y + 70.18f, 2.0f * kT, 3.0f * kTH, 0xC0FFA0);
        VertexBatch_Flush();
    };
    // Rows whose left edges lie too near a tie to tell on our side: drawn
    // into the picture by the device, over its pixels put up first.
    auto ties = [&](float left, float top) {
        for (int row = 0; row < kTH; ++row)
            quad(left + (row % 2 ? 0.0f : 0.5f), top + (float)row, kT, 1, 0xFFFFFF, (float)row / kTH,
                 (float)(row + 1) / kTH);
        VertexBatch_Flush();
    };
    const struct Scene {
        const char* what;
        bool ties;  // has rows near a tie
        std::function<void()> draw;
    } scenes[] = {
        {"full size", true, [&] { ground(90); offBoth(10.3f, 20.36f); ties(160.25098f, 120.36f); }},
        {"smaller", false, [&] {
             ground(40);
             quad(3, 2, kT, kTH, 0xFFFFFF);
             quad(200, 150, 2.0f * kT, kTH, 0xFFA0A0);
         }},
        {"at the surface's columns", false, [&] { ground(60); wavy(40, 0xA0A0FF); }},
        {"at the columns, then the full size", true, [&] {
             ground(120);
             wavy(70, 0xFFFFFF);
             // Texel rows of 1.03 units: off the blocks' rows nearly everywhere.
             for (int k = 0; k < 9; ++k) quad(20.7f, 12.2f + 14.42f * (float)k, 11.0f * kT, 14.42f, 0xFFD0D0);
             VertexBatch_Flush();
             ties(30.25098f, 160.36f);
         }},
    };
    // Each scene drawn at the surface's own size, for the pictures to match.
    std::vector<std::pair<std::vector<uint32_t>, bool>> own[2];
    for (int o = 0; o < 2; ++o)
        for (const Scene& scene : scenes) {
            own[o].push_back(ViewShownOneToOne(2, false, scene.draw, 0.5f * o, 0.5f * o));
            VertexBatch_EndFrame();
        }
    // The frames in turn: the scene, whether it follows the display's
    // restart, and whether it is drawn at the surface's full size and at
    // its columns (the frame after one at the full size begins there at its
    // clear; one at the columns is there till its picture goes on).
    enum { kFull, kSmaller, kColumns, kColumnsThenFull };
    const struct Frame {
        int scene;
        bool restart, fullSize, columns;
    } frames[] = {
        {kFull, false, true, true},    // from the base size, part way
        {kFull, false, true, true},    // from the clear
        {kSmaller, false, true, true},
        {kSmaller, false, false, false},
        {kColumns, false, false, true},          // from the base size, part way
        {kColumnsThenFull, false, true, true},   // at the columns from the clear, then the full size part way
        {kFull, false, true, true},
        {kSmaller, false, true, true},
        {kSmaller, false, false, false},
        {kFull, false, true, true},
        {kColumns, false, true, true},
        {kFull, true, true, true},
        {kColumnsThenFull, false, true, true},
    };
    for (int o = 0; o < 2; ++o) {
        const float off = 0.5f * o;
        SCOPED_TRACE(testing::Message() << "the view " << off << " off the units");
        ViewShownOneToOne(2, true, scenes[0].draw, off, off);  // the page goes on the device; its copy is made in the next frame
        VertexBatch_EndFrame();
        int32_t surface = Surface_Create(2 * kBaseW, 2 * kBaseH, -1);
        ASSERT_GE(surface, 0);
        for (size_t i = 0; i < std::size(frames); ++i) {
            const Scene& scene = scenes[(size_t)frames[i].scene];
            SCOPED_TRACE(testing::Message() << "frame " << i << ", " << scene.what);
            if (frames[i].restart) {
                Surface_Free(surface, true);
                Texture_Free(page);
                world.Stop();
                ASSERT_TRUE(world.Start(2 * kBaseW, 2 * kBaseH));
                page = PageOfTheDataFile(px, kT, kTH);
                ASSERT_GE(page, 0);
                t = Texture_Lookup(page)->gpuTexture;
                surface = Surface_Create(2 * kBaseW, 2 * kBaseH, -1);
                ASSERT_GE(surface, 0);
                ViewShownOn(surface, 2, true, scenes[1].draw, off, off);  // the page's copy, made in the next frame
                VertexBatch_EndFrame();
            }
            const uint64_t fullBefore = BaseSize_FullSizeDrawn();
            uint64_t wideBefore = 0, wideAfter = 0, deviceBefore = 0, deviceAfter = 0;
            BaseSize_FullWidthDrawn(&wideBefore, &deviceBefore);
            const auto atBase = ViewShownOn(surface, 2, true, scene.draw, off, off);
            VertexBatch_EndFrame();
            BaseSize_FullWidthDrawn(&wideAfter, &deviceAfter);
            if (scene.ties && frames[i].fullSize) {
                EXPECT_GT(deviceAfter, deviceBefore) << "no row near a tie drawn by the device";
            }
            EXPECT_EQ(BaseSize_FullSizeDrawn() > fullBefore, frames[i].fullSize) << "at the surface's full size or not";
            EXPECT_EQ(wideAfter > wideBefore, frames[i].columns) << "at the surface's columns or not";
            ExpectTheRenderersPicture(atBase, own[o][(size_t)frames[i].scene], scene.what);
        }
        Surface_Free(surface, true);
    }
    Texture_Free(page);
}

// A picture revealed band by band, each band drawn from its top down to
// its own fractional edge in one batch, the last band the whole picture:
// the bands it draws over with the same texels are left out where drawing
// a pixel again leaves it as it was (its texels opaque or clear), and the
// picture is the renderer's pixel for pixel whether they are left out or
// not; where drawing again would show (a texel half clear, a later band
// over other texels, an additive blend) the bands it draws over are drawn.
TEST_F(BaseSizeOnGL, BandsDrawnOverWithTheSameTexelsAreLeftOutAndThePictureIsTheSame) {
    constexpr int kT = 12, kTH = 9;
    struct Case {
        const char* what;
        bool halfClear;  // a texel of alpha 128 among opaque and clear ones
        float shiftU;    // the whole band's texels this far on from the others'
        bool additive;
        uint64_t leftOut;  // bands left out
    };
    const Case cases[] = {
        {"opaque and clear texels", false, 0, false, 3},
        {"a texel half clear", true, 0, false, 0},
        {"the last band a texel on", false, 1, false, 2},  // the first two under the third alone
        {"blended by adding", false, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GfxWorld world;
        GFX_START_OR_SKIP(world, 2 * kBaseW, 2 * kBaseH);
        const std::vector<uint32_t> px = Patterned(kT, kTH, 5, 11, [&](uint32_t n) {
            const uint32_t alpha = n == 3 ? 0 : (c.halfClear && n == 7) ? 128 : 255;
            return Rgba(n * 23 & 255, n * 71 & 255, 255 - n * 13, alpha);
        });
        const int32_t page = PageOfTheDataFile(px, kT, kTH);
        ASSERT_GE(page, 0);
        GPUTexture* t = Texture_Lookup(page)->gpuTexture;
        // Each band one more of four bands of 2.25 texels high, one room
        // unit a texel, at 30.5, 40 (the view's units; the blocks start
        // where it starts); the last the whole picture, a texel narrower so
        // that its texels may start a texel on.
        bool adding = false;  // the first frame blends as usual, so that the page is numbered on our side
        auto draw = [&] {
            if (adding) g_RenderStateManager.SetRenderState(RS_DESTBLEND, 2);
            const uint32_t* white = Texture_CornerColours(0xFFFFFF, 1);
            for (int n = 1; n <= 4; ++n) {
                const float h = n == 4 ? (float)kTH : 2.25f * (float)n, w = (float)kT - 1;
                const float u0 = n == 4 ? c.shiftU / kT : 0;
                Texture_EmitQuad(t, 30, 40, 30 + w, 40, 30 + w, 40 + h, 30, 40 + h, u0, 0, u0 + w / kT, h / kTH, white);
            }
        };
        ViewShownOneToOne(2, true, draw);  // the page goes on the device; its copy is made in the next frame
        VertexBatch_EndFrame();
        ViewShownOneToOne(2, true, draw);
        VertexBatch_EndFrame();
        adding = c.additive;
        const uint64_t before = BaseSize_Stats().hiddenQuadsDropped;
        const auto atBase = ViewShownOneToOne(2, true, draw);
        const uint64_t dropped = BaseSize_Stats().hiddenQuadsDropped - before;
        VertexBatch_EndFrame();
        const auto own = ViewShownOneToOne(2, false, draw);
        VertexBatch_EndFrame();
        ASSERT_EQ(own.first.size(), (size_t)4 * kBaseW * kBaseH);
        ASSERT_EQ(atBase.first.size(), own.first.size());
        EXPECT_EQ(dropped, c.leftOut);
        EXPECT_TRUE(atBase.second) << "not shown from the base size";
        EXPECT_EQ(DifferingPixels(atBase.first, own.first, 2 * kBaseW, c.what), 0);
        Texture_Free(page);
    }
}

// Pictures off the blocks both ways that later draws paint over opaque (a
// town's layers under a card) are never seen: they take patches that the
// draws over them end, piece by piece where a draw paints only part of
// one, and they do not count towards drawing the frame at the surface's
// full size, however many there are; the parts left in sight (through a
// card's clear corner) stay patches. Cards a quarter clear paint nothing
// over: the frame goes to the full size as before. The picture is the
// renderer's pixel for pixel either way, the view on the units and half a
// unit off them.
TEST_F(BaseSizeOnGL, PicturesOffTheBlocksPaintedOverLaterKeepTheFrameAtTheBaseSize) {
    constexpr int kT = 16, kTH = 12, kC = 16, kCH = 12;
    struct Case {
        const char* what;
        float cardAlpha;
        bool fullSize;  // the frames after the first drawn at the surface's full size
    };
    const Case cases[] = {{"opaque cards", 1.0f, false}, {"cards a quarter clear", 0.75f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GfxWorld world;
        GFX_START_OR_SKIP(world, 2 * kBaseW, 2 * kBaseH);
        std::vector<uint32_t> px((size_t)kT * kTH), card((size_t)kC * kCH);
        for (size_t i = 0; i < px.size(); ++i) {
            const uint32_t n = (uint32_t)((i * 5 + i / kT) % 13);
            px[i] = Rgba(n * 29 & 255, n * 83 & 255, 255 - n * 11, n == 4 ? 120 : 255);
        }
        // A card: opaque, its top left texel clear, and a clear window the
        // panel drawn after it fills.
        for (int y = 0; y < kCH; ++y)
            for (int x = 0; x < kC; ++x) {
                const bool clear = (x == 0 && y == 0) || (x >= 4 && x < 10 && y >= 3 && y < 8);
                card[(size_t)y * kC + x] = Rgba(200 - 7 * (uint32_t)x, 90 + 9 * (uint32_t)y, 60, clear ? 0 : 255);
            }
        const int32_t picturePage = PageOfTheDataFile(px, kT, kTH), cardPage = PageOfTheDataFile(card, kC, kCH);
        ASSERT_GE(picturePage, 0);
        ASSERT_GE(cardPage, 0);
        GPUTexture* picture = Texture_Lookup(picturePage)->gpuTexture;
        GPUTexture* cards = Texture_Lookup(cardPage)->gpuTexture;
        auto draw = [&] {
            const uint32_t ground[4] = {Rgba(40, 70, 30), Rgba(40, 70, 30), Rgba(40, 70, 30), Rgba(40, 70, 30)};
            RoomQuad(0, 0, (float)kBaseW, (float)kBaseH, ground);
            VertexBatch_Flush();
            const uint32_t* white = Texture_CornerColours(0xFFFFFF, 1);
            const uint32_t* tint = Texture_CornerColours(0xFFFFFF, c.cardAlpha);
            const uint32_t panel[4] = {tint[0], tint[1], tint[2], tint[3]};
            // Three pictures of 256 x 192 pixels off the blocks both ways
            // (together over the full size's threshold), each under a card
            // of 9 units a texel and its panel.
            const float at[3][4] = {{8.3f, 6.36f, 0, 0}, {120.65f, 40.4f, 112, 32}, {60.4f, 90.7f, 56, 84}};
            for (const auto& a : at) {
                const float x = a[0], y = a[1], cx = a[2], cy = a[3];
                Texture_EmitQuad(picture, x, y, x + 8 * kT, y, x + 8 * kT, y + 8 * kTH, x, y + 8 * kTH, 0, 0, 1, 1, white);
                VertexBatch_Flush();
                const float w = 9.0f * kC, h = 9.0f * kCH;
                Texture_EmitQuad(cards, cx, cy, cx + w, cy, cx + w, cy + h, cx, cy + h, 0, 0, 1, 1, tint);
                VertexBatch_Flush();
                RoomQuad(cx + 36, cy + 27, cx + 90, cy + 72, panel);
                VertexBatch_Flush();
            }
            // A small picture off the blocks left in sight.
            Texture_EmitQuad(picture, 200.5f, 150.25f, 216.5f, 150.25f, 216.5f, 162.25f, 200.5f, 162.25f, 0, 0, 1, 1, white);
        };
        for (const float off : {0.0f, 0.5f}) {
            SCOPED_TRACE(testing::Message() << "the view " << off << " off the units");
            // The pages go on the device; their copies are made in the next frame.
            ViewShownOneToOne(2, true, [&] {
                Texture_EmitQuad(picture, 0, 0, kT, 0, kT, kTH, 0, kTH, 0, 0, 1, 1, Texture_CornerColours(0xFFFFFF, 1));
                VertexBatch_Flush();
                Texture_EmitQuad(cards, 20, 0, 20 + kC, 0, 20 + kC, kCH, 20, kCH, 0, 0, 1, 1, Texture_CornerColours(0xFFFFFF, 1));
            }, off, off);
            VertexBatch_EndFrame();
            for (int frame = 0; frame < 3; ++frame) {
                SCOPED_TRACE(testing::Message() << "frame " << frame);
                const uint64_t fullBefore = BaseSize_FullSizeDrawn();
                const auto atBase = ViewShownOneToOne(2, true, draw, off, off);
                const uint64_t full = BaseSize_FullSizeDrawn() - fullBefore;
                VertexBatch_EndFrame();
                const auto own = ViewShownOneToOne(2, false, draw, off, off);
                VertexBatch_EndFrame();
                if (c.fullSize) EXPECT_GT(full, 0u) << "not drawn at the surface's full size";
                else EXPECT_EQ(full, 0u) << "drawn at the surface's full size";
                ExpectTheRenderersPicture(atBase, own, c.what);
            }
        }
        Texture_Free(cardPage);
        Texture_Free(picturePage);
    }
}

// Patches that a draw paints over in part are cut into the pieces it
// leaves in sight (a card's clear stripes over many small pictures off the
// blocks) only while there is room for the frame's later patches: the
// pictures off the blocks drawn after them still take theirs, and the
// frame stays at the base size, pixel for pixel the renderer's.
TEST_F(BaseSizeOnGL, PatchesPaintedOverInPiecesLeaveRoomForTheFramesLaterPatches) {
    GfxWorld world;
    GFX_START_OR_SKIP(world, 2 * kBaseW, 2 * kBaseH);
    constexpr int kT = 8, kTH = 6, kC = 128, kCH = 8;
    std::vector<uint32_t> px((size_t)kT * kTH), card((size_t)kC * kCH);
    for (size_t i = 0; i < px.size(); ++i) px[i] = Rgba((uint32_t)i * 31 & 255, (uint32_t)i * 17 & 255, 200);
    for (size_t i = 0; i < card.size(); ++i) card[i] = Rgba(90, 160, (uint32_t)(i % kC) * 2, i % 2 ? 0 : 255);
    const int32_t picturePage = PageOfTheDataFile(px, kT, kTH), cardPage = PageOfTheDataFile(card, kC, kCH);
    ASSERT_GE(picturePage, 0);
    ASSERT_GE(cardPage, 0);
    GPUTexture* picture = Texture_Lookup(picturePage)->gpuTexture;
    GPUTexture* cards = Texture_Lookup(cardPage)->gpuTexture;
    const uint32_t* white = Texture_CornerColours(0xFFFFFF, 1);
    auto emit = [white](GPUTexture* t, float x, float y, float w, float h) {
        Texture_EmitQuad(t, x, y, x + w, y, x + w, y + h, x, y + h, 0, 0, 1, 1, white);
        VertexBatch_Flush();
    };
    auto draw = [&] {
        const uint32_t ground[4] = {Rgba(40, 70, 30), Rgba(40, 70, 30), Rgba(40, 70, 30), Rgba(40, 70, 30)};
        RoomQuad(0, 0, (float)kBaseW, (float)kBaseH, ground);
        VertexBatch_Flush();
        for (int i = 0; i < 28; ++i) emit(picture, 4.3f + 9.0f * (float)i, 20.36f, kT, kTH);  // a patch each
        emit(cards, 0, 16, 2.0f * kC, 4.0f * kCH);  // over them all, a clear stripe every four units
        emit(picture, 100.3f, 120.36f, 2 * kT, 2 * kTH);  // patches after them
        emit(picture, 160.7f, 140.4f, 2 * kT, 2 * kTH);
    };
    ViewShownOneToOne(2, true, [&] {
        emit(picture, 0, 0, kT, kTH);
        emit(cards, 20, 0, kC, kCH);
    });
    VertexBatch_EndFrame();
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        const auto atBase = ViewShownOneToOne(2, true, draw);
        VertexBatch_EndFrame();
        const auto own = ViewShownOneToOne(2, false, draw);
        VertexBatch_EndFrame();
        ExpectTheRenderersPicture(atBase, own, "patches in pieces");
    }
    Texture_Free(cardPage);
    Texture_Free(picturePage);
}

TEST(OneToOnePresent, AScreenThatFillsTheBufferIsShownAsItStandsAndAnyOtherIsDrawnIntoIt) {
    struct Case {
        int32_t screenWidth, screenHeight;
        bool oneToOne;
    };
    for (const Case& c : {Case{64, 48, true}, Case{32, 48, false}, Case{64, 24, false}}) {
        GfxWorld world;
        ASSERT_TRUE(world.Start(64, 48, GfxWorld::Null));
        Graphics_SetScreenSize(c.screenWidth, c.screenHeight);
        g_FrameTiming.sleepTiming = 1;
        NullDevice_ClearDraws(GR_D3D_Device);
        ASSERT_TRUE(Graphics_EndFrame(true));
        const GfxTexture* screen = g_ScreenTarget->deviceObjects->texture;
        const GfxTexture* shown = NullDevice_LastPresented(GR_D3D_Device);
        const std::string what = std::to_string(c.screenWidth) + " x " + std::to_string(c.screenHeight);
        if (c.oneToOne) {
            EXPECT_EQ(shown, screen) << what;
            EXPECT_TRUE(NullDevice_Draws(GR_D3D_Device).empty()) << what;
        } else {
            EXPECT_EQ(shown, Display_BackBuffer()) << what;
            ASSERT_EQ(NullDevice_Draws(GR_D3D_Device).size(), 1u) << what;
            EXPECT_EQ(NullDevice_Draws(GR_D3D_Device)[0].texture0, screen) << what;
        }
        EXPECT_EQ(g_SwapChain->presentSource, nullptr) << what;
        Graphics_StartFrame();
    }
}

}  // namespace

// A patch takes the base picture only where it lies: the device is given
// the pixels drawn on our side under the patch alone, and the rest of them
// when it comes to draw into the base picture or show it. Each scene draws
// on our side, takes patches (quads off the blocks) over parts of that, and
// goes on: on our side again, with a blend our side does not take (the
// device draws into the base picture from then on), or not at all.
TEST_F(BaseSizeOnGL, APatchTakesTheBasePictureWhereItLiesAndTheRestFollowsWhereTheDeviceNeedsIt) {
    for (int32_t scale : {2, 1}) {
        SCOPED_TRACE(testing::Message() << "at a scale of " << scale);
        GfxWorld world;
        GFX_START_OR_SKIP(world, scale * kBaseW, scale * kBaseH);
        enum class Then { Nothing, OurSide, DeviceBlend };
        struct Case {
            const char* what;
            float groundW, groundH;                    // the picture drawn on our side first
            std::vector<std::array<float, 4>> misfits;  // x, y, w, h: each off the blocks, a patch
            bool oneBatch;                              // the misfits in one batch: its patches taken at once
            Then then;
        };
        const Case cases[] = {
            {"a small patch over a whole picture", (float)kBaseW, (float)kBaseH, {{40.3f, 30.3f, 8, 6}}, false, Then::Nothing},
            {"two patches apart, then more on our side", (float)kBaseW, (float)kBaseH,
             {{40.3f, 30.3f, 8, 6}, {180.6f, 150.2f, 12, 9}}, false, Then::OurSide},
            {"two patches apart in one batch, then a blend the device draws", (float)kBaseW, (float)kBaseH,
             {{40.3f, 30.3f, 8, 6}, {180.6f, 150.2f, 12, 9}, {10.2f, 170.4f, 6, 6}}, true, Then::DeviceBlend},
            {"a small patch, then a blend the device draws", (float)kBaseW, (float)kBaseH, {{90.3f, 70.3f, 10, 7}},
             false, Then::DeviceBlend},
            {"a patch over most of what was drawn", 24, 20, {{2.3f, 2.3f, 20, 16}}, false, Then::DeviceBlend},
            {"a patch past what was drawn", 24, 20, {{120.3f, 100.3f, 9, 9}}, false, Then::DeviceBlend},
        };
        const uint32_t ground[4] = {Rgba(200, 60, 30), Rgba(200, 60, 30), Rgba(200, 60, 30), Rgba(200, 60, 30)};
        const uint32_t flat[4] = {Rgba(90, 90, 240), Rgba(90, 90, 240), Rgba(90, 90, 240), Rgba(90, 90, 240)};
        const uint32_t shaded[4] = {Rgba(250, 0, 0), Rgba(0, 250, 0), Rgba(0, 0, 250), Rgba(250, 250, 0)};
        const uint32_t glow[4] = {Rgba(40, 20, 10, 255), Rgba(40, 20, 10, 255), Rgba(40, 20, 10, 255),
                                  Rgba(40, 20, 10, 255)};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            auto draw = [&] {
                // Whole units of one colour each: on our side.
                for (float y = 0; y < c.groundH; y += 4)
                    for (float x = 0; x < c.groundW; x += 8) {
                        RoomQuad(x, y, std::min(x + 8, c.groundW), std::min(y + 4, c.groundH),
                                 ((int)(x / 8) + (int)(y / 4)) % 2 ? flat : ground);
                    }
                VertexBatch_Flush();
                for (const auto& m : c.misfits) {
                    RoomQuad(m[0], m[1], m[0] + m[2], m[1] + m[3], shaded);
                    if (!c.oneBatch) VertexBatch_Flush();
                }
                VertexBatch_Flush();
                if (c.then == Then::OurSide) {
                    RoomQuad(100, 40, 140, 80, flat);
                    VertexBatch_Flush();
                } else if (c.then == Then::DeviceBlend) {
                    g_RenderStateManager.SetRenderState(RS_SRCBLEND, 2);
                    g_RenderStateManager.SetRenderState(RS_DESTBLEND, 2);
                    RoomQuad(0, 0, (float)kBaseW, (float)kBaseH, glow);
                    VertexBatch_Flush();
                    g_RenderStateManager.SetRenderState(RS_SRCBLEND, 5);
                    g_RenderStateManager.SetRenderState(RS_DESTBLEND, 6);
                }
            };
            const auto atBase = ViewShownOneToOne(scale, true, draw);
            VertexBatch_EndFrame();
            const auto own = ViewShownOneToOne(scale, false, draw);
            VertexBatch_EndFrame();
            ASSERT_EQ(own.first.size(), (size_t)scale * scale * kBaseW * kBaseH);
            ASSERT_EQ(atBase.first.size(), own.first.size());
            EXPECT_TRUE(atBase.second) << "not shown from the base size";
            EXPECT_EQ(DifferingPixels(atBase.first, own.first, scale * kBaseW, c.what), 0);
        }
    }
}
