// Page and page-entry drawing: where the pixels land on a headless picture
// (cropped entries, clipped parts, tiling), and the vertices the draw family
// writes into the batch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "runtime/graphics/DrawMark.h"
#include "runtime/graphics/Matrix.h"
#include "runtime/graphics/Surface.h"
#include "runtime/graphics/TextureCodec.h"
#include "runtime/graphics/TextureGroup.h"
#include "runtime/graphics/TexturePage.h"
#include "runtime/graphics/Transform.h"
#include "support/GfxTestKit.h"

namespace {

constexpr int kTexDrawW = 64, kTexDrawH = 64;
const uint32_t kRed = Rgba(255, 0, 0), kGreen = Rgba(0, 255, 0), kBlue = Rgba(0, 0, 255),
               kWhite = Rgba(255, 255, 255), kClear = Rgba(0, 0, 0);

// 8 x 8 page: quadrants red (top-left), green (top-right), blue
// (bottom-left), white (bottom-right).
std::vector<uint32_t> TexDrawQuadrants() {
    std::vector<uint32_t> px(64);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) px[(size_t)y * 8 + x] = y < 4 ? (x < 4 ? kRed : kGreen) : (x < 4 ? kBlue : kWhite);
    return px;
}

void TexDrawResetModule() {
    g_TextureLoadManager.Reset();
    Texture_FreeAll();
    TextureGroup_Clear();
    EmbeddedImage_Clear();
    TextureServices_Reset();
    TextureLoadManager_SetMode(false, false, -1);
}

class GfxTexPageDraw : public ::testing::Test {
protected:
    void SetUp() override {
        TexDrawResetModule();
        GFX_START_OR_SKIP(world, kTexDrawW, kTexDrawH);
        Graphics_SetInterpolation(false);
        ClearScreen(kClear);
        std::vector<uint32_t> px = TexDrawQuadrants();
        page = Texture_CreateFromData(8, 8, px.data(), 256);
        ASSERT_GE(page, 0);
    }
    void TearDown() override { TexDrawResetModule(); }

    TexturePageEntry Entry(int16_t sx, int16_t sy, int16_t sw, int16_t sh, int16_t tx, int16_t ty) const {
        return TexturePageEntry{sx, sy, sw, sh, tx, ty, sw, sh, 8, 8, (int16_t)page};
    }

    GfxWorld world;
    int32_t page = -1;
};

TEST_F(GfxTexPageDraw, EntryIsDrawnAtItsCropOffset) {
    // The green quadrant, cropped out of an 8 x 8 image at (2, 3).
    TexturePageEntry e = Entry(4, 0, 4, 4, 2, 3);
    ASSERT_TRUE(TexturePageEntry_DrawSimple(&e, 10, 10));
    EXPECT_EQ(PixelAt(12, 13), kGreen);
    EXPECT_EQ(PixelAt(15, 16), kGreen);
    EXPECT_EQ(PixelAt(11, 13), kClear);
    EXPECT_EQ(PixelAt(16, 13), kClear);
    EXPECT_EQ(PixelAt(12, 17), kClear);
}

TEST_F(GfxTexPageDraw, EntryPartIsClippedToTheStoredRectangle) {
    // The whole page stored at (2, 2) of a 12 x 12 image.
    TexturePageEntry e = TexturePageEntry{0, 0, 8, 8, 2, 2, 8, 8, 12, 12, (int16_t)page};
    // A part from (0, 0) of the uncropped image starts 2 pixels left of and
    // above what is stored: the quad moves right and down by those pixels.
    ASSERT_TRUE(TexturePageEntry_DrawPart(&e, 0, 0, 4, 4, 20, 20, 1, 1, 0, 0xFFFFFF, 1));
    EXPECT_EQ(PixelAt(22, 22), kRed);
    EXPECT_EQ(PixelAt(23, 23), kRed);
    EXPECT_EQ(PixelAt(21, 22), kClear);
    EXPECT_EQ(PixelAt(24, 22), kClear);
    // A part inside the stored rectangle maps to the page: (6, 2) of the
    // image is page pixel (4, 0), green; scaled by 2.
    ASSERT_TRUE(TexturePageEntry_DrawPart(&e, 6, 2, 4, 4, 40, 40, 2, 2, 0, 0xFFFFFF, 1));
    EXPECT_EQ(PixelAt(40, 40), kGreen);
    EXPECT_EQ(PixelAt(47, 47), kGreen);
    EXPECT_EQ(PixelAt(48, 47), kClear);
    // Entirely outside: nothing drawn, still reported done.
    uint32_t before = g_VertexBatch.count;
    EXPECT_TRUE(TexturePageEntry_DrawPart(&e, 20, 20, 4, 4, 0, 0, 1, 1, 0, 0xFFFFFF, 1));
    EXPECT_EQ(g_VertexBatch.count, before);
}

TEST_F(GfxTexPageDraw, WholePageTilesAcrossTheViewInOneDirection) {
    ASSERT_TRUE(Texture_DrawTiled(page, 0, 0, 3, 10, 1, 1, true, false, 0, 0, 64, 64, 0xFFFFFF, 1));
    // Columns start at 3 - 8 = -5, 3, 11, ...: x = 2 shows the page's last column.
    EXPECT_EQ(PixelAt(3, 10), kRed);
    EXPECT_EQ(PixelAt(2, 10), kGreen);
    EXPECT_EQ(PixelAt(59, 10), kRed);
    EXPECT_EQ(PixelAt(63, 17), kWhite);
    // One row only.
    EXPECT_EQ(PixelAt(3, 9), kClear);
    EXPECT_EQ(PixelAt(3, 18), kClear);
}

TEST_F(GfxTexPageDraw, EntryTilesOneImageApartOverTheCullRectangle) {
    Graphics_SetupView(0, 0, 64, 64, 0);
    // The white quadrant at (2, 2) of an 8 x 8 image: white squares every 8
    // pixels, offset from the tile origin x = 1 by the crop.
    TexturePageEntry e = Entry(4, 4, 4, 4, 2, 2);
    ASSERT_TRUE(TexturePageEntry_DrawTiled(&e, 0, 0, 1, 1, 1, 1, true, true, 0, 0, 0, 0, 0xFFFFFF, 1));
    EXPECT_EQ(PixelAt(3, 3), kWhite);
    EXPECT_EQ(PixelAt(6, 6), kWhite);
    EXPECT_EQ(PixelAt(2, 3), kClear);
    EXPECT_EQ(PixelAt(7, 7), kClear);
    EXPECT_EQ(PixelAt(11, 59), kWhite);
    EXPECT_EQ(PixelAt(59, 35), kWhite);
}

TEST_F(GfxTexPageDraw, TransformedEntryIsScaledAroundItsOrigin) {
    TexturePageEntry e = Entry(0, 4, 4, 4, 0, 0);  // blue
    ASSERT_TRUE(TexturePageEntry_DrawTransformed(&e, 2, 2, 30, 30, 3, 3, 0, 0xFFFFFF, 1));
    // (-2, -2) x 3 .. (2, 2) x 3 around (30, 30).
    EXPECT_EQ(PixelAt(24, 24), kBlue);
    EXPECT_EQ(PixelAt(35, 35), kBlue);
    EXPECT_EQ(PixelAt(23, 24), kClear);
    EXPECT_EQ(PixelAt(36, 35), kClear);
}

// ---- Vertices, on the null device ----

class GfxTexPageVertices : public ::testing::Test {
protected:
    void SetUp() override {
        TexDrawResetModule();
        ASSERT_TRUE(world.Start(32, 32, GfxWorld::Null));
        VertexBatch_Flush();
    }
    void TearDown() override { TexDrawResetModule(); }
    const Vertex24* Last(int n) const {
        return (const Vertex24*)(g_VertexBatch.vertices) + (g_VertexBatch.count - (uint32_t)n);
    }
    GfxWorld world;
};

TEST_F(GfxTexPageVertices, PageWithoutSizeIsDrawnAsEightByEight) {
    GPUTexture* t = GPUTexture_Create(4, 4, 0, 0, GPU_FORMAT_RGBA8);
    int32_t page = Texture_CreateFromGPUTexture(t, 0, 0);
    ASSERT_TRUE(Texture_DrawTransformed(page, 0, 0, 10, 20, 1, 1, 0, 0xFFFFFF, 1));
    const Vertex24* v = Last(4);
    EXPECT_FLOAT_EQ(v[0].x, 10);
    EXPECT_FLOAT_EQ(v[0].y, 20);
    EXPECT_FLOAT_EQ(v[2].x, 18);
    EXPECT_FLOAT_EQ(v[2].y, 28);
    EXPECT_FLOAT_EQ(v[2].u, 1.0f);
}

TEST_F(GfxTexPageVertices, ColoursCarryAlphaAndCornerIds) {
    std::vector<uint32_t> px(16, 0xFFFFFFFFu);
    int32_t page = Texture_CreateFromData(4, 4, px.data(), 64);
    TexturePageEntry e{0, 0, 4, 4, 0, 0, 4, 4, 4, 4, (int16_t)page};
    // Whole-page quads truncate alpha x 255; entry quads take corner colours.
    ASSERT_TRUE(Texture_DrawTransformed(page, 0, 0, 0, 0, 1, 1, 0, 0x112233, 0.5f));
    EXPECT_EQ(Last(4)[0].colour, 0x7F112233u);
    g_TextureServices.cornerIdMode = [] { return true; };
    ASSERT_TRUE(TexturePageEntry_DrawTransformed(&e, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1));
    const Vertex24* v = Last(4);
    // A quad of the batch: top-left, top-right, bottom-right, bottom-left.
    EXPECT_EQ(v[0].colour, 0xFFFEFFFEu);
    EXPECT_EQ(v[1].colour, 0xFFFEFFFFu);
    EXPECT_EQ(v[2].colour, 0xFFFFFFFEu);
    EXPECT_EQ(v[3].colour, 0xFFFFFFFFu);
    // General entry draws round the alpha and mark the corners too.
    ASSERT_TRUE(TexturePageEntry_DrawGeneral(&e, 0, 0, 4, 4, 0, 0, 1, 1, 0, 0x000010, 0x000010, 0x000010, 0x000010,
                                             0.5f));
    EXPECT_EQ(Last(4)[0].colour, 0x80000010u);
    EXPECT_EQ(Last(4)[1].colour, 0x80000011u);
}

TEST_F(GfxTexPageVertices, RotationTurnsAboutThePivot) {
    std::vector<uint32_t> px(16, 0xFFFFFFFFu);
    int32_t page = Texture_CreateFromData(4, 4, px.data(), 64);
    const float quarter = (float)M_PI / 2;
    ASSERT_TRUE(Texture_DrawPart(page, 0, 0, 4, 2, 10, 10, 1, 1, quarter, 0xFFFFFF, 1));
    const Vertex24* v = Last(4);
    // (4, 0) from the pivot turns to (0, -4): up the screen.
    EXPECT_NEAR(v[1].x, 10, 1e-4);
    EXPECT_NEAR(v[1].y, 6, 1e-4);
    // Below the threshold nothing turns.
    ASSERT_TRUE(Texture_DrawPart(page, 0, 0, 4, 2, 10, 10, 1, 1, 0.0005f, 0xFFFFFF, 1));
    EXPECT_FLOAT_EQ(Last(4)[1].x, 14);
}

TEST_F(GfxTexPageVertices, TiledEntryReservesInWholeQuads) {
    std::vector<uint32_t> px(4, 0xFFFFFFFFu);
    int32_t page = Texture_CreateFromData(2, 2, px.data(), 16);
    TexturePageEntry e{0, 0, 1, 1, 0, 0, 1, 1, 1, 1, (int16_t)page};
    Graphics_SetupView(0, 0, 300, 300, 0);
    VertexBatch_Flush();
    uint64_t before = g_VertexBatch.stats.verticesThisFrame;
    // One-pixel cells over the cull rectangle and one more on each side:
    // far more than one batch reservation.
    const float* cull = g_ViewState.cullRect;
    uint64_t cols = (uint64_t)(std::floor(cull[2] - cull[0]) + 2), rows = (uint64_t)(std::floor(cull[3] - cull[1]) + 2);
    ASSERT_GT(cols * rows * 6, (uint64_t)VertexBatch_MaxVerts());
    ASSERT_TRUE(TexturePageEntry_DrawTiled(&e, 0, 0, 0, 0, 1, 1, true, true, 0, 0, 0, 0, 0xFFFFFF, 1));
    VertexBatch_Flush();
    EXPECT_EQ(g_VertexBatch.stats.verticesThisFrame - before, cols * rows * 6);
    // Tiny scales draw nothing.
    EXPECT_FALSE(TexturePageEntry_DrawTiled(&e, 0, 0, 0, 0, 0.00001f, 1, true, true, 0, 0, 0, 0, 0xFFFFFF, 1));
}


// A 32 x 32 page decoded from a blob, mostly clear: an opaque red block as
// wide as a cell column, edge to edge, across two cell rows; a half-clear
// green texel alone in a cell and one on a cell corner (a filtered sample
// reads these from over the clear cells beside them). Its clear texels are white with alpha 0, so that drawing
// them shows wherever clear texels count (no blending, subtract, max).
class GfxTexPageClearCells : public ::testing::Test {
protected:
    void SetUp() override {
        TexDrawResetModule();
        GFX_START_OR_SKIP(world, kTexDrawW, kTexDrawH);
        std::vector<uint32_t> px(32 * 32, Rgba(255, 255, 255, 0));
        for (int y = 3; y < 10; ++y)
            for (int x = 16; x < 24; ++x) px[(size_t)y * 32 + x] = kRed;
        px[27 * 32 + 3] = px[16 * 32 + 8] = Rgba(0, 255, 0, 128);
        size_t size = 0;
        uint8_t* blob = TextureBlob_MakeRaw32(px.data(), 32, 32, &size);
        page = Texture_CreateFromData(32, 32, blob, (uint32_t)size);
        MemoryManager_Free(blob);
        ASSERT_GE(page, 0);
        entry = TexturePageEntry{0, 0, 32, 32, 0, 0, 32, 32, 32, 32, (int16_t)page};
        // The first draw uploads the page, which makes its mask.
        Graphics_SetInterpolation(false);
        NormalBlending();
        ASSERT_TRUE(TexturePageEntry_DrawSimple(&entry, 0, 0));
        VertexBatch_Flush();
        ASSERT_TRUE(Texture_Lookup(page)->gpuTexture->cells.Made());
    }
    void TearDown() override { TexDrawResetModule(); }

    static void NormalBlending() {
        g_RenderStateManager.SetRenderState(RS_ALPHABLENDENABLE, 1);
        g_RenderStateManager.SetBlendMode(0);
    }

    // The picture of the entry drawn at (x, y) and scale, and the vertices
    // that took: by the draw family, or as the one whole quad.
    std::vector<uint32_t> Picture(float x, float y, float xscale, float yscale, bool wholeQuad, uint32_t* vertices) {
        ClearScreen(Rgba(40, 80, 120));
        VertexBatch_Flush();
        if (wholeQuad) {
            const uint32_t* c = Texture_CornerColours(0xFFFFFF, 1);
            float r = x + 32 * xscale, b = y + 32 * yscale;
            Texture_EmitQuad(Texture_Lookup(page)->gpuTexture, x, y, r, y, r, b, x, b, 0, 0, 1, 1, c);
        } else {
            EXPECT_TRUE(TexturePageEntry_DrawTransformed(&entry, 0, 0, x, y, xscale, yscale, 0, 0xFFFFFF, 1));
        }
        *vertices = g_VertexBatch.count;
        return ReadScreen(0, 0, kTexDrawW, kTexDrawH);
    }

    GfxWorld world;
    int32_t page = -1;
    TexturePageEntry entry{};
};

TEST_F(GfxTexPageClearCells, FilledCellsDrawTheWholeQuadsPixels) {
    struct Case {
        float x, y, xscale, yscale;
        bool interpolate, additive;
    };
    const Case cases[] = {
        {4, 4, 1, 1, false, false},    {0, 0, 2, 2, false, false},   {40, 3, -1, 1, false, false},
        {5, 40, 1, -1, false, true},   {3.5f, 2.25f, 1.5f, 1, true, false}, {1.25f, 0.5f, 0.75f, 1.75f, true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.x << "," << k.y << " scale " << k.xscale << "x" << k.yscale
                                          << (k.interpolate ? " filtered" : "") << (k.additive ? " additive" : ""));
        Graphics_SetInterpolation(k.interpolate);
        g_RenderStateManager.SetBlendMode(k.additive ? 1 : 0);
        uint32_t wholeVertices = 0, cellVertices = 0;
        std::vector<uint32_t> whole = Picture(k.x, k.y, k.xscale, k.yscale, true, &wholeVertices);
        std::vector<uint32_t> cells = Picture(k.x, k.y, k.xscale, k.yscale, false, &cellVertices);
        EXPECT_EQ(wholeVertices, 4u);
        // The red block, the lone texel's cell and the corner texel's four
        // cells, rows of runs merged: a few quads, not the page's 16 cells.
        EXPECT_GT(cellVertices, 4u);
        EXPECT_LE(cellVertices, 6u * 4u);
        ASSERT_EQ(whole.size(), cells.size());
        EXPECT_TRUE(whole == cells);
        EXPECT_NE(whole, std::vector<uint32_t>(whole.size(), Rgba(40, 80, 120)));
    }
}

TEST_F(GfxTexPageClearCells, StatesWhereClearTexelsCountKeepTheWholeQuad) {
    const std::vector<std::pair<const char*, void (*)()>> states = {
        {"no blending", [] { g_RenderStateManager.SetRenderState(RS_ALPHABLENDENABLE, 0); }},
        {"subtract", [] { g_RenderStateManager.SetBlendMode(3); }},
        {"max", [] { g_RenderStateManager.SetBlendMode(2); }},
        {"depth writes", [] {
             g_RenderStateManager.SetRenderState(RS_ZENABLE, 1);
             g_RenderStateManager.SetRenderState(RS_ZWRITEENABLE, 1);
         }},
    };
    for (const auto& [name, set] : states) {
        SCOPED_TRACE(name);
        NormalBlending();
        g_RenderStateManager.SetRenderState(RS_ZENABLE, 0);
        set();
        uint32_t wholeVertices = 0, drawnVertices = 0;
        std::vector<uint32_t> whole = Picture(4, 4, 1, 1, true, &wholeVertices);
        std::vector<uint32_t> drawn = Picture(4, 4, 1, 1, false, &drawnVertices);
        EXPECT_EQ(drawnVertices, 4u);
        EXPECT_TRUE(whole == drawn);
    }
    // A turned draw keeps its quad as well.
    NormalBlending();
    ClearScreen(Rgba(40, 80, 120));
    VertexBatch_Flush();
    ASSERT_TRUE(TexturePageEntry_DrawTransformed(&entry, 16, 16, 32, 32, 1, 1, 0.5f, 0xFFFFFF, 1));
    EXPECT_EQ(g_VertexBatch.count, 4u);
}


// A 192 x 192 page decoded from a blob, every texel opaque and of its own
// colour but one translucent texel in the bottom-right corner, on a 256 x
// 256 screen. Drawn texel for pixel where the texels reach the target
// unchanged, a large frame of it is copied onto the target (no vertices);
// every other draw keeps its quad. The picture is the whole quad's either
// way (and blank where the quad's is).
constexpr int kCopyScreen = 256, kCopyPage = 192;

class GfxTexPageOpaqueCopy : public GfxTexPageClearCells {
protected:
    void SetUp() override {
        TexDrawResetModule();
        GFX_START_OR_SKIP(world, kCopyScreen, kCopyScreen);
        page = MakePage();
        ASSERT_GE(page, 0);
        Graphics_SetInterpolation(false);
        NormalBlending();
        entry = TexturePageEntry{0, 0, kCopyPage, kCopyPage, 0, 0, kCopyPage, kCopyPage, kCopyPage, kCopyPage,
                                 (int16_t)page};
        ASSERT_TRUE(TexturePageEntry_DrawSimple(&entry, 0, 0));  // uploads the page, which makes its mask
        VertexBatch_Flush();
        ASSERT_TRUE(Texture_Lookup(page)->gpuTexture->cells.Made());
    }

    // The page of the fixture's pixels: opaque but for its last texel.
    static int32_t MakePage() {
        std::vector<uint32_t> px(kCopyPage * kCopyPage);
        for (int y = 0; y < kCopyPage; ++y)
            for (int x = 0; x < kCopyPage; ++x)
                px[(size_t)y * kCopyPage + x] = Rgba((x * 8) & 255, (y * 8) & 255, ((x ^ y) * 8) & 255);
        px.back() = Rgba(255, 255, 255, 100);
        size_t size = 0;
        uint8_t* blob = TextureBlob_MakeRaw32(px.data(), kCopyPage, kCopyPage, &size);
        const int32_t made = Texture_CreateFromData(kCopyPage, kCopyPage, blob, (uint32_t)size);
        MemoryManager_Free(blob);
        return made;
    }

    // Normal blending, no alpha test, every channel written.
    static void PlainStates() {
        NormalBlending();
        g_RenderStateManager.SetRenderState(RS_ALPHATESTENABLE, 0);
        g_RenderStateManager.SetRenderState(RS_COLORWRITEENABLE, 15);
    }

    // The entry's picture drawn by the draw family, and the quad's, at (x, y)
    // and scale in the colour and alpha given; whether the draw family wrote
    // vertices.
    void Compare(const TexturePageEntry& e, float x, float y, float xscale, float yscale, uint32_t colour, float alpha,
                 bool blank, bool* drewVertices, bool* unblended = nullptr) {
        ClearScreen(Rgba(40, 80, 120));
        VertexBatch_Flush();
        uint64_t before = g_VertexBatch.stats.verticesThisFrame, unblendedBefore = g_VertexBatch.stats.unblendedDraws;
        TexturePageEntry drawnEntry = e;
        ASSERT_TRUE(TexturePageEntry_DrawTransformed(&drawnEntry, 0, 0, x, y, xscale, yscale, 0, colour, alpha));
        VertexBatch_Flush();
        *drewVertices = g_VertexBatch.stats.verticesThisFrame != before;
        if (unblended) *unblended = g_VertexBatch.stats.unblendedDraws != unblendedBefore;
        std::vector<uint32_t> drawn = ReadScreen(0, 0, kCopyScreen, kCopyScreen);
        ClearScreen(Rgba(40, 80, 120));
        VertexBatch_Flush();
        const uint32_t* c = Texture_CornerColours(colour, alpha);
        const ::TexturePage* p = Texture_Lookup(page);
        float r = x + e.sourceWidth * xscale, b = y + e.sourceHeight * yscale;
        Texture_EmitQuad(p->gpuTexture, x, y, r, y, r, b, x, b, e.sourceX * p->texelWidth, e.sourceY * p->texelHeight,
                         (e.sourceX + e.sourceWidth) * p->texelWidth, (e.sourceY + e.sourceHeight) * p->texelHeight,
                         c);
        std::vector<uint32_t> quad = ReadScreen(0, 0, kCopyScreen, kCopyScreen);
        ASSERT_EQ(drawn.size(), quad.size());
        EXPECT_TRUE(drawn == quad);
        EXPECT_EQ(drawn == std::vector<uint32_t>(drawn.size(), Rgba(40, 80, 120)), blank);
    }
};

TEST_F(GfxTexPageOpaqueCopy, FramesLandingTexelForPixelAreCopiedWithTheQuadsPicture) {
    const TexturePageEntry opaque{4, 2, 150, 140, 0, 0, 150, 140, kCopyPage, kCopyPage, (int16_t)page};
    const TexturePageEntry small{4, 2, 100, 100, 0, 0, 100, 100, kCopyPage, kCopyPage, (int16_t)page};
    struct Case {
        const char* name;
        const TexturePageEntry* e;
        float x, y, xscale, yscale;
        uint32_t colour;
        float alpha;
        void (*state)();
        bool copied;
        bool blank = false;  // the draw leaves the target as it was
    };
    const Case cases[] = {
        {"normal blending", &opaque, 7, 9, 1, 1, 0xFFFFFF, 1, [] {}, true},
        {"no blending", &opaque, 0, 0, 1, 1, 0xFFFFFF, 1,
         [] { g_RenderStateManager.SetRenderState(RS_ALPHABLENDENABLE, 0); }, true},
        {"alpha test below full", &opaque, 7, 9, 1, 1, 0xFFFFFF, 1,
         [] {
             g_RenderStateManager.SetRenderState(RS_ALPHATESTENABLE, 1);
             g_RenderStateManager.SetRenderState(RS_ALPHAREF, 254);
         },
         true},
        {"a translucent texel", &entry, 7, 9, 1, 1, 0xFFFFFF, 1, [] {}, false},
        {"half a pixel off", &opaque, 7.5f, 9, 1, 1, 0xFFFFFF, 1, [] {}, false},
        {"scaled", &opaque, 7, 9, 1.5f, 1, 0xFFFFFF, 1, [] {}, false},
        {"mirrored", &opaque, 200, 9, -1, 1, 0xFFFFFF, 1, [] {}, false},
        {"past the view's edge", &opaque, 120, 9, 1, 1, 0xFFFFFF, 1, [] {}, false},
        {"too small to repay a copy", &small, 7, 9, 1, 1, 0xFFFFFF, 1, [] {}, false},
        {"tinted", &opaque, 7, 9, 1, 1, 0x00FFFF, 1, [] {}, false},
        {"faded", &opaque, 7, 9, 1, 1, 0xFFFFFF, 0.5f, [] {}, false},
        {"additive", &opaque, 7, 9, 1, 1, 0xFFFFFF, 1, [] { g_RenderStateManager.SetBlendMode(1); }, false},
        {"colour mask", &opaque, 7, 9, 1, 1, 0xFFFFFF, 1,
         [] { g_RenderStateManager.SetRenderState(RS_COLORWRITEENABLE, 7); }, false},
        {"full alpha test", &opaque, 7, 9, 1, 1, 0xFFFFFF, 1,
         [] {
             g_RenderStateManager.SetRenderState(RS_ALPHATESTENABLE, 1);
             g_RenderStateManager.SetRenderState(RS_ALPHAREF, 255);
         },
         false, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        PlainStates();
        k.state();
        bool drewVertices = false;
        Compare(*k.e, k.x, k.y, k.xscale, k.yscale, k.colour, k.alpha, k.blank, &drewVertices);
        EXPECT_EQ(drewVertices, !k.copied);
    }
    PlainStates();
}

// A large frame of opaque texels that lands texel for pixel, or point-sampled
// with each texel on a whole block of pixels, but is not copied (tinted,
// magnified, or partly past the view) is drawn with blending off where an
// opaque source replaces the target under the blend factors anyway; so are
// the wholly opaque cells of a large frame that has translucent texels. The
// picture is the blended quad's either way.
TEST_F(GfxTexPageOpaqueCopy, OpaqueFramesAreDrawnUnblendedWithTheBlendedQuadsPicture) {
    const TexturePageEntry opaque{4, 2, 150, 140, 0, 0, 150, 140, kCopyPage, kCopyPage, (int16_t)page};
    const TexturePageEntry small{4, 2, 100, 100, 0, 0, 100, 100, kCopyPage, kCopyPage, (int16_t)page};
    const uint32_t tint = 0x80C0FF;
    struct Case {
        const char* name;
        const TexturePageEntry* e;
        float x, y, xscale;
        uint32_t colour;
        float alpha;
        void (*state)();
        bool unblended;
        bool blank = false;
        float yscale = 1;
    };
    const auto filtered = [] { Graphics_SetInterpolation(true); };
    const Case cases[] = {
        {"tinted", &opaque, 7, 9, 1, tint, 1, [] {}, true},
        {"twice the size, point-sampled", &opaque, 7, 9, 2, tint, 1, [] {}, true, false, 2},
        {"twice as wide, three times as high", &opaque, 7, 9, 2, 0xFFFFFF, 1, [] {}, true, false, 3},
        {"twice the size, filtered", &opaque, 7, 9, 2, tint, 1, filtered, false, false, 2},
        {"twice the size, half a pixel off", &opaque, 7.5f, 9, 2, tint, 1, [] {}, false, false, 2},
        {"a translucent texel: its opaque cells", &entry, 7, 9, 1, tint, 1, [] {}, true},
        {"a translucent texel, twice the size", &entry, 7, 9, 2, tint, 1, [] {}, true, false, 2},
        {"a translucent texel, filtered", &entry, 7, 9, 1, tint, 1, filtered, true},
        {"a translucent texel, twice the size, filtered", &entry, 7, 9, 2, tint, 1, filtered, false, false, 2},
        {"a translucent texel, scaled", &entry, 7, 9, 1.5f, tint, 1, [] {}, false},
        {"a translucent texel, faded", &entry, 7, 9, 1, tint, 0.5f, [] {}, false},
        {"past the view's edge", &opaque, 120, 9, 1, 0xFFFFFF, 1, [] {}, true},
        {"source one, destination zero", &opaque, 7, 9, 1, tint, 1,
         [] {
             for (int32_t s : {RS_SRCBLEND, RS_SRCBLENDALPHA}) g_RenderStateManager.SetRenderState(s, 2);
             for (int32_t d : {RS_DESTBLEND, RS_DESTBLENDALPHA}) g_RenderStateManager.SetRenderState(d, 1);
         },
         true},
        {"colour mask", &opaque, 7, 9, 1, tint, 1,
         [] { g_RenderStateManager.SetRenderState(RS_COLORWRITEENABLE, 5); }, true},
        {"full alpha test", &opaque, 7, 9, 1, tint, 1,
         [] {
             g_RenderStateManager.SetRenderState(RS_ALPHATESTENABLE, 1);
             g_RenderStateManager.SetRenderState(RS_ALPHAREF, 255);
         },
         true, true},
        {"faded", &opaque, 7, 9, 1, tint, 0.5f, [] {}, false},
        {"half a pixel off", &opaque, 7.5f, 9, 1, tint, 1, [] {}, false},
        {"scaled", &opaque, 7, 9, 1.5f, tint, 1, [] {}, false},
        {"too small", &small, 7, 9, 1, tint, 1, [] {}, false},
        {"additive", &opaque, 7, 9, 1, tint, 1, [] { g_RenderStateManager.SetBlendMode(1); }, false},
        {"destination kept", &opaque, 7, 9, 1, tint, 1,
         [] {
             for (int32_t d : {RS_DESTBLEND, RS_DESTBLENDALPHA}) g_RenderStateManager.SetRenderState(d, 2);
         },
         false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        PlainStates();
        Graphics_SetInterpolation(false);
        k.state();
        bool drewVertices = false, unblended = false;
        Compare(*k.e, k.x, k.y, k.xscale, k.yscale, k.colour, k.alpha, k.blank, &drewVertices, &unblended);
        EXPECT_TRUE(drewVertices);
        EXPECT_EQ(unblended, k.unblended);
    }
    PlainStates();
    Graphics_SetInterpolation(false);
    // An opaque frame and a translucent sprite after it on the same page
    // keep batches of their own: the frame's is drawn unblended, the
    // sprite's blended over it.
    ClearScreen(Rgba(40, 80, 120));
    VertexBatch_Flush();
    uint64_t draws = g_VertexBatch.stats.drawCalls, unblendedBefore = g_VertexBatch.stats.unblendedDraws;
    TexturePageEntry frame = opaque, corner{180, 180, 12, 12, 0, 0, 12, 12, 12, 12, (int16_t)page};
    ASSERT_TRUE(TexturePageEntry_DrawTransformed(&frame, 0, 0, 7, 9, 1, 1, 0, tint, 1));
    ASSERT_TRUE(TexturePageEntry_DrawTransformed(&corner, 0, 0, 140, 130, 1, 1, 0, 0xFFFFFF, 1));
    VertexBatch_Flush();
    EXPECT_EQ(g_VertexBatch.stats.drawCalls - draws, 2u);
    EXPECT_EQ(g_VertexBatch.stats.unblendedDraws - unblendedBefore, 1u);
    std::vector<uint32_t> drawn = ReadScreen(0, 0, kCopyScreen, kCopyScreen);
    ClearScreen(Rgba(40, 80, 120));
    VertexBatch_Flush();
    const ::TexturePage* p = Texture_Lookup(page);
    auto quad = [&](const TexturePageEntry& e, float x, float y, uint32_t colour) {
        float r = x + e.sourceWidth, b = y + e.sourceHeight;
        Texture_EmitQuad(p->gpuTexture, x, y, r, y, r, b, x, b, e.sourceX * p->texelWidth, e.sourceY * p->texelHeight,
                         (e.sourceX + e.sourceWidth) * p->texelWidth, (e.sourceY + e.sourceHeight) * p->texelHeight,
                         Texture_CornerColours(colour, 1));
    };
    quad(frame, 7, 9, tint);
    quad(corner, 140, 130, 0xFFFFFF);
    std::vector<uint32_t> blended = ReadScreen(0, 0, kCopyScreen, kCopyScreen);
    EXPECT_TRUE(drawn == blended);
    // The translucent texel shows the frame through it.
    EXPECT_NE(drawn[(size_t)141 * kCopyScreen + 151], Rgba(255, 255, 255));
}

// A frame drawn a pixel row at a time, each row shifted (a wave): a row
// whose shift rounds its edges to the same pixel centres as the row above
// lengthens that row's quad, and the picture is the separate rows' quads'.
TEST_F(GfxTexPageOpaqueCopy, RowsShiftedAlikeJoinOneQuadWithTheRowsPicture) {
    const TexturePageEntry frame{4, 2, 150, 140, 0, 0, 150, 140, kCopyPage, kCopyPage, (int16_t)page};
    struct Case {
        const char* name;
        std::vector<float> shifts;  // of rows 0, 1, ...
        bool filtered;
        uint32_t quads;  // the rows take
    };
    const Case cases[] = {
        {"shifts rounding alike", {0.1f, 0.3f, 0.45f, 0.2f, -0.4f}, false, 1},
        {"a shift rounding apart", {0.1f, 0.3f, 0.7f, 0.9f, 0.2f}, false, 3},
        {"whole pixels", {1, 1, 1}, false, 1},
        {"a shift near a pixel centre", {0.2f, 0.499f, 0.2f}, false, 3},
        {"filtered", {0.1f, 0.2f}, true, 2},
    };
    // Where the view puts x = 0, so that the shifts are of pixels.
    double origin = 0, top = 0;
    ASSERT_TRUE(GPUTexture_PixelOf(0, 0, g_TextureServices.drawDepth(), &origin, &top));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        PlainStates();
        Graphics_SetInterpolation(k.filtered);
        const uint32_t rows = (uint32_t)k.shifts.size();
        ClearScreen(Rgba(40, 80, 120));
        VertexBatch_Flush();
        const uint64_t before = g_VertexBatch.stats.verticesThisFrame;
        for (uint32_t row = 0; row < rows; ++row) {
            TexturePageEntry e = frame;
            ASSERT_TRUE(TexturePageEntry_DrawGeneral(&e, 0, (float)row, 150, 1, (float)(7 + k.shifts[row] - origin),
                                                     9.0f + (float)row, 1, 1,
                                                     0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1));
        }
        VertexBatch_Flush();
        EXPECT_EQ(g_VertexBatch.stats.verticesThisFrame - before, k.quads * 6u);  // six indices a quad
        std::vector<uint32_t> joined = ReadScreen(0, 0, kCopyScreen, kCopyScreen);
        ClearScreen(Rgba(40, 80, 120));
        VertexBatch_Flush();
        const ::TexturePage* p = Texture_Lookup(page);
        for (uint32_t row = 0; row < rows; ++row) {
            float x = (float)(7 + k.shifts[row] - origin), y = 9.0f + (float)row, v0 = (2.0f + (float)row) * p->texelHeight;
            Texture_EmitQuad(p->gpuTexture, x, y, x + 150, y, x + 150, y + 1, x, y + 1, 4 * p->texelWidth, v0,
                             154 * p->texelWidth, v0 + p->texelHeight, Texture_CornerColours(0xFFFFFF, 1));
            VertexBatch_Flush();  // a quad of its own
        }
        std::vector<uint32_t> separate = ReadScreen(0, 0, kCopyScreen, kCopyScreen);
        EXPECT_TRUE(joined == separate);
        EXPECT_NE(joined[(size_t)10 * kCopyScreen + 60], Rgba(40, 80, 120));
    }
    Graphics_SetInterpolation(false);
}

// The pixels of a quad's four corners at once are each corner's own, under
// flat views (with depth moving x and y) and others (turned, in
// perspective), for corners on and off any number and depths past the range.
TEST_F(GfxTexPageDraw, AQuadsCornerPixelsAreEachCornersOwn) {
    float world[16], saved[16], projection[16];
    Graphics_GetMatrix(MATRIX_WORLD, saved);
    Graphics_GetMatrix(MATRIX_PROJECTION, projection);
    struct View {
        const char* name;
        float world[16];
    };
    std::vector<View> views(4);
    views[0].name = "flat", Matrix_Identity(views[0].world);
    views[1].name = "depth moving x and y", Matrix_Identity(views[1].world);
    views[1].world[8] = 0.37f, views[1].world[9] = -1.25f;
    views[2].name = "turned", Matrix_BuildRotationZ(views[2].world, 30);
    views[3].name = "in perspective", Matrix_Identity(views[3].world);
    views[3].world[3] = 0.01f, views[3].world[11] = 0.002f;
    const float inf = INFINITY, nan = NAN;
    struct Corners {
        const char* name;
        float xs[4], ys[4], z;
    };
    const Corners corners[] = {
        {"fractional", {3.3f, 40.7f, 40.7f, 3.3f}, {-2.25f, -2.25f, 9.5f, 9.5f}, 0.5f},
        {"a corner at infinity", {3.3f, inf, 40.7f, 3.3f}, {1, 1, 9.5f, 9.5f}, 0},
        {"a corner not a number", {3.3f, 40.7f, 40.7f, 3.3f}, {1, 1, nan, 9.5f}, 0},
        {"past the depth range", {3, 40, 40, 3}, {1, 1, 9, 9}, 1e9f},
    };
    for (const View& view : views) {
        std::copy_n(view.world, 16, world);
        Graphics_SetMatrix(MATRIX_WORLD, world);
        for (const Corners& k : corners) {
            SCOPED_TRACE(::testing::Message() << view.name << ", " << k.name);
            double columns[4], rows[4];
            const bool all = GPUTexture_PixelsOf(k.xs, k.ys, k.z, columns, rows);
            bool each = true;
            for (int i = 0; i < 4; ++i) {
                double c = 0, r = 0;
                each = GPUTexture_PixelOf(k.xs[i], k.ys[i], k.z, &c, &r) && each;
                if (all && each) {
                    EXPECT_TRUE(c == columns[i] && r == rows[i]) << "corner " << i;
                }
            }
            EXPECT_EQ(all, each);
        }
    }
    Graphics_SetMatrix(MATRIX_WORLD, saved);
    Graphics_SetMatrix(MATRIX_PROJECTION, projection);
}

// Rows of a frame drawn a part at a time across the viewport's sides: a
// part wholly past a side, a pixel clear of it, is left out of the batch,
// and the picture is every row's quad drawn alone; parts that reach into the
// viewport, or end within a pixel of it, are drawn. In the whole screen and
// in a smaller viewport that scales the view.
TEST_F(GfxTexPageOpaqueCopy, PartsPastTheViewportAreLeftOutAndThePictureIsEveryRowsQuad) {
    const TexturePageEntry frame{4, 2, 150, 140, 0, 0, 150, 140, kCopyPage, kCopyPage, (int16_t)page};
    struct Row {
        double x, y;  // the part's top-left corner in the viewport's pixels
    };
    struct Case {
        const char* name;
        const int32_t* viewport;  // x, y, width, height
        std::vector<Row> rows;
        uint32_t quads;  // the parts drawn
    };
    const int32_t screen[4] = {0, 0, kCopyScreen, kCopyScreen}, small[4] = {40, 30, 150, 120};
    const Case cases[] = {
        {"above the top", screen,
         {{20, -6.4}, {20, -5.4}, {20, -2.4}, {20, -2.1}, {20, -1.4}, {20, -0.4}, {20, 0.6}}, 3},
        {"below the bottom", screen, {{20, 254.4}, {20, 255.4}, {20, 256.9}, {20, 257.1}, {20, 259.4}}, 3},
        {"left of the left side", screen, {{-152, 10.5}, {-151.2, 11.5}, {-150.6, 12.5}, {-149.4, 13.5}}, 2},
        {"right of the right side", screen, {{255.6, 10.5}, {255.4, 11.5}, {257.2, 12.5}, {258.5, 13.5}}, 2},
        {"a smaller viewport", small, {{60, 27.5}, {60, 28.8}, {60, 29.6}, {60, 100.5}, {60, 150.5}, {60, 151.2}}, 4},
    };
    const ::TexturePage* p = Texture_Lookup(page);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        PlainStates();
        ClearScreen(Rgba(40, 80, 120));
        Graphics_SetViewport(k.viewport[0], k.viewport[1], k.viewport[2], k.viewport[3]);
        // The view's pixels of world points: x and y each scaled and moved.
        const float z = g_TextureServices.drawDepth();
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        ASSERT_TRUE(GPUTexture_PixelOf(0, 0, z, &x0, &y0));
        ASSERT_TRUE(GPUTexture_PixelOf(1, 1, z, &x1, &y1));
        auto worldX = [&](double px) { return (float)((px - x0) / (x1 - x0)); };
        auto worldY = [&](double py) { return (float)((py - y0) / (y1 - y0)); };
        const uint64_t before = g_VertexBatch.stats.verticesThisFrame;
        for (size_t row = 0; row < k.rows.size(); ++row) {
            TexturePageEntry e = frame;
            ASSERT_TRUE(TexturePageEntry_DrawGeneral(&e, 0, (float)row, 150, 1, worldX(k.rows[row].x),
                                                     worldY(k.rows[row].y), 1, 1, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
                                                     0xFFFFFF, 1));
        }
        VertexBatch_Flush();
        EXPECT_EQ(g_VertexBatch.stats.verticesThisFrame - before, k.quads * 6u);  // six indices a quad
        Graphics_SetViewport(0, 0, kCopyScreen, kCopyScreen);
        std::vector<uint32_t> parts = ReadScreen(0, 0, kCopyScreen, kCopyScreen);
        ClearScreen(Rgba(40, 80, 120));
        Graphics_SetViewport(k.viewport[0], k.viewport[1], k.viewport[2], k.viewport[3]);
        for (size_t row = 0; row < k.rows.size(); ++row) {
            const float x = worldX(k.rows[row].x), y = worldY(k.rows[row].y);
            const float v0 = (2.0f + (float)row) * p->texelHeight;
            Texture_EmitQuad(p->gpuTexture, x, y, x + 150, y, x + 150, y + 1, x, y + 1, 4 * p->texelWidth, v0,
                             154 * p->texelWidth, v0 + p->texelHeight, Texture_CornerColours(0xFFFFFF, 1));
            VertexBatch_Flush();  // a quad of its own
        }
        Graphics_SetViewport(0, 0, kCopyScreen, kCopyScreen);
        std::vector<uint32_t> quads = ReadScreen(0, 0, kCopyScreen, kCopyScreen);
        EXPECT_TRUE(parts == quads);
        EXPECT_NE(parts, std::vector<uint32_t>(parts.size(), Rgba(40, 80, 120)));
    }
}

// A picture drawn a part a row at a time, each row going on from the run of
// the one before, writes the batch the same vertices and shows the same
// picture as the same rows each drawn the full way: rows of a wave, rows
// clipped to the entry's stored rectangle, mirrored, coloured, at half
// alpha, rows in another colour or alpha by turns, at the page's corner,
// past the view's top or bottom (the first of them into an empty batch),
// and rows with something between two of them (a flush, the filter turned
// on, with the batch drawn or not, the view moved, the device viewport made
// smaller or set again as it was, a state set and set back, a depth past
// the range, another entry drawn, the same entry drawn elsewhere, a surface
// set as the target and reset, the page let go and made again in its slot).
TEST_F(GfxTexPageOpaqueCopy, RowsGoingOnFromTheirRunWriteTheVerticesOfRowsDrawnInFull) {
    const int16_t p16 = (int16_t)page;
    const TexturePageEntry frame{4, 2, 150, 140, 0, 0, 150, 140, kCopyPage, kCopyPage, p16};
    const TexturePageEntry trimmed{4, 2, 150, 100, 0, 20, 150, 100, 150, 140, p16};  // image rows 20 to 119 stored
    const TexturePageEntry corner{kCopyPage - 60, kCopyPage - 40, 60, 40, 0, 0, 60, 40, 60, 40, p16};
    float world[16], moved[16];
    Graphics_GetMatrix(MATRIX_WORLD, world);
    std::copy_n(world, 16, moved);
    moved[12] += 0.25f;
    float lowered[16];  // the view moved down by five rows
    std::copy_n(world, 16, lowered);
    lowered[13] += 5;
    float (*const depth)() = g_TextureServices.drawDepth;
    const int32_t surface = Surface_Create(32, 32, -1);
    ASSERT_GE(surface, 0);
    struct Case {
        const char* name;
        const TexturePageEntry* entry;
        float firstRow;
        int rows;
        float x, y, xscale;
        uint32_t colour;
        float alpha;
        int before;  // the row the step comes before; -1 for none
        std::function<void()> step;
    };
    const float shifts[] = {0.1f, 0.3f, 0.45f, 0.2f, -0.4f, 0.7f, 0.9f, 0.35f};
    const std::vector<Case> cases = {
        {"a wave", &frame, 0, 14, 20.0f, 10, 1, 0xFFFFFF, 1, -1, {}},
        {"clipped to the stored rectangle", &trimmed, 14, 12, 20.0f, 10, 1, 0xFFFFFF, 1, -1, {}},
        {"mirrored", &frame, 0, 10, 180.2f, 10, -1, 0xFFFFFF, 1, -1, {}},
        {"coloured", &frame, 3, 10, 20.0f, 10, 1, 0x4080C0, 1, -1, {}},
        {"half alpha", &frame, 3, 10, 20.0f, 10, 1, 0xFFFFFF, 0.5f, -1, {}},
        {"rows in turn another colour, then another alpha", &frame, 3, 10, 20.0f, 10, 1, 0x4080C0, 0.75f, -1, {}},
        {"at the page's corner", &corner, 30, 10, 20.0f, 10, 1, 0xFFFFFF, 1, -1, {}},
        {"past the view's top", &frame, 0, 14, 20.0f, -8, 1, 0xFFFFFF, 1, -1, {}},
        {"past the view's bottom", &frame, 0, 14, 20.0f, kCopyScreen - 6, 1, 0xFFFFFF, 1, -1, {}},
        {"clipped to the stored rectangle past the view's top", &trimmed, 14, 14, 20.0f, -10, 1, 0xFFFFFF, 1, -1, {}},
        {"past the view's top, a flush between rows", &frame, 0, 14, 20.0f, -8, 1, 0xFFFFFF, 1, 3,
         [] { VertexBatch_Flush(); }},
        {"past the view's top, the view moved between rows", &frame, 0, 14, 20.0f, -8, 1, 0xFFFFFF, 1, 3,
         [&] { Graphics_SetMatrix(MATRIX_WORLD, lowered); }},
        {"a flush between rows", &frame, 0, 12, 20.0f, 10, 1, 0xFFFFFF, 1, 5, [] { VertexBatch_Flush(); }},
        {"the filter on between rows", &frame, 0, 12, 20.0f, 10, 1, 0xFFFFFF, 1, 2,
         [] { Graphics_SetInterpolation(true); }},
        {"the filter on and the batch drawn between rows", &frame, 0, 12, 20.0f, 10, 1, 0xFFFFFF, 1, 2,
         [] {
             Graphics_SetInterpolation(true);
             VertexBatch_Flush();
         }},
        {"the view moved between rows", &frame, 0, 12, 20.0f, 10, 1, 0xFFFFFF, 1, 5,
         [&] { Graphics_SetMatrix(MATRIX_WORLD, moved); }},
        {"a smaller device viewport between rows", &frame, 0, 12, 20.0f, 10, 1, 0xFFFFFF, 1, 5,
         [] { Graphics_SetDeviceViewport(0, 0, kCopyScreen - 64, kCopyScreen - 64); }},
        {"the device viewport set again as it was between rows", &frame, 0, 12, 20.0f, 10, 1, 0xFFFFFF, 1, 5,
         [] {
             int32_t v[4];
             Graphics_GetDeviceViewport(&v[0], &v[1], &v[2], &v[3]);
             Graphics_SetDeviceViewport(v[0], v[1], v[2], v[3]);
         }},
        {"a state set and set back between rows", &frame, 0, 12, 20.0f, 10, 1, 0xFFFFFF, 1, 4,
         [] {
             g_RenderStateManager.SetSamplerState(0, SS_MAGFILTER, 1);
             g_RenderStateManager.SetSamplerState(0, SS_MAGFILTER, 0);
         }},
        {"a surface set as the target and reset between rows", &frame, 0, 12, 20.0f, 10, 1, 0xFFFFFF, 1, 5,
         [&] {
             ASSERT_TRUE(Surface_SetTarget(0, surface));
             ASSERT_TRUE(Surface_ResetTarget());
         }},
        {"the page let go and made again in its slot between rows", &frame, 0, 12, 20.0f, 10, 1, 0xFFFFFF, 1, 5,
         [&] {
             Texture_Free(page);
             ASSERT_EQ(MakePage(), page);
         }},
        {"a depth past the range between rows", &frame, 0, 12, 20.0f, 10, 1, 0xFFFFFF, 1, 2,
         [] { g_TextureServices.drawDepth = [] { return 1e9f; }; }},
        {"another entry drawn between rows", &frame, 0, 12, 20.0f, 10, 1, 0xFFFFFF, 1, 5,
         [&] {
             TexturePageEntry e = corner;
             TexturePageEntry_DrawGeneral(&e, 0, 0, 60, 1, 5, 200, 1, 1, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1);
         }},
        {"the same entry drawn elsewhere between rows", &frame, 0, 12, 20.0f, 10, 1, 0xFFFFFF, 1, 5,
         [&] {
             TexturePageEntry e = frame;
             TexturePageEntry_DrawGeneral(&e, 0, 60, 150, 1, 60.3f, 200, 1, 1, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
                                          0xFFFFFF, 1);
         }},
    };
    struct Drawn {
        std::vector<uint8_t> open;  // the batch's vertices left open at the end
        uint64_t vertices = 0;      // the vertices drawn
        std::vector<uint32_t> picture;
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto draw = [&](bool runs) {
            Drawn d;
            TexturePageEntry_KeepPartRuns(runs);
            PlainStates();
            Graphics_SetInterpolation(false);
            Graphics_SetMatrix(MATRIX_WORLD, world);
            Graphics_SetViewport(0, 0, kCopyScreen, kCopyScreen);
            g_TextureServices.drawDepth = depth;
            ClearScreen(Rgba(40, 80, 120));
            VertexBatch_Flush();
            const uint64_t before = g_VertexBatch.stats.verticesThisFrame;
            for (int row = 0; row < k.rows; ++row) {
                if (row == k.before) k.step();
                TexturePageEntry e = *k.entry;
                // The case taking turns: the colour every other pair of
                // rows, the alpha every other pair one row later.
                const bool turns = k.alpha == 0.75f;
                const uint32_t colour = turns && row / 2 % 2 ? 0xFFFFFF : k.colour;
                const float alpha = turns && (row + 1) / 2 % 2 ? 1 : k.alpha;
                EXPECT_TRUE(TexturePageEntry_DrawGeneral(&e, 0, k.firstRow + (float)row, (float)k.entry->targetWidth, 1,
                                                         k.x + shifts[row % 8], k.y + (float)row, k.xscale, 1, 0,
                                                         colour, colour, colour, colour, alpha));
            }
            const uint8_t* v = g_VertexBatch.vertices;
            d.open.assign(v, v + (size_t)g_VertexBatch.count * g_VertexBatch.stride);
            VertexBatch_Flush();
            d.vertices = g_VertexBatch.stats.verticesThisFrame - before;
            Graphics_SetViewport(0, 0, kCopyScreen, kCopyScreen);
            d.picture = ReadScreen(0, 0, kCopyScreen, kCopyScreen);
            return d;
        };
        draw(false);  // the batch's room grown to the rows' (it grows by flushes)
        const Drawn full = draw(false), run = draw(true);
        EXPECT_TRUE(run.open == full.open);
        EXPECT_EQ(run.vertices, full.vertices);
        EXPECT_TRUE(run.picture == full.picture);
        EXPECT_NE(full.picture, std::vector<uint32_t>(full.picture.size(), Rgba(40, 80, 120)));
    }
    TexturePageEntry_KeepPartRuns(true);
    Graphics_SetInterpolation(false);
    Graphics_SetMatrix(MATRIX_WORLD, world);
    g_TextureServices.drawDepth = depth;
    Surface_Free(surface, true);
}

// A run goes on while the draw mark stands as its last part left it: every
// change of what the run took as it was (the batch, a matrix, the device
// viewport, a state, the target, the page table) moves the mark on.
TEST_F(GfxTexPageOpaqueCopy, EveryChangeARunRestsOnMovesTheDrawMark) {
    float world[16];
    Graphics_GetMatrix(MATRIX_WORLD, world);
    const int32_t surface = Surface_Create(16, 16, -1);
    ASSERT_GE(surface, 0);
    int32_t other = -1;
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const std::vector<Case> cases = {
        {"room reserved in the batch", [&] { TexturePageEntry_DrawSimple(&entry, 0, 0); }},
        {"room given back", [] { VertexBatch_Unalloc(4); }},
        {"an empty batch flushed", [] { VertexBatch_Flush(); }},
        {"the frame's end", [] { VertexBatch_EndFrame(); }},
        {"a matrix set, the same one", [&] { Graphics_SetMatrix(MATRIX_WORLD, world); }},
        {"the matrices set", [&] { Graphics_SetMatrices(world, nullptr, nullptr); }},
        {"the device viewport set as it was", [] {
             int32_t v[4];
             Graphics_GetDeviceViewport(&v[0], &v[1], &v[2], &v[3]);
             Graphics_SetDeviceViewport(v[0], v[1], v[2], v[3]);
         }},
        {"a render state changed", [] { g_RenderStateManager.SetRenderState(RS_ALPHATESTENABLE, 1); }},
        {"the render state changed back", [] { g_RenderStateManager.SetRenderState(RS_ALPHATESTENABLE, 0); }},
        {"a sampler state changed", [] { Graphics_SetInterpolation(true); }},
        {"the states pushed, changed and popped", [] {
             g_RenderStateManager.PushStates();
             g_RenderStateManager.SetRenderState(RS_ZENABLE, 1);
             g_RenderStateManager.PopStates();
         }},
        {"waiting states applied", [] { g_RenderStateManager.ApplyDirty(); }},
        {"a surface set as the target", [&] { Surface_SetTarget(0, surface); }},
        {"the target reset", [] { Surface_ResetTarget(); }},
        {"a page made", [&] { other = MakePage(); }},
        {"a page let go", [&] { Texture_Free(other); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const uint64_t before = g_DrawMark;
        k.change();
        EXPECT_NE(g_DrawMark, before);
    }
    Graphics_SetInterpolation(false);
    VertexBatch_Flush();
    Surface_Free(surface, true);
}

// Rows turned a quarter round from above or below the view: unturned, each
// would lie past the view's top or bottom, turned it reaches down or up
// into the view. Going on from their run, they are drawn as in full, not
// left out as the unturned rows there are.
TEST_F(GfxTexPageOpaqueCopy, TurnedRowsFromPastTheViewGoingOnFromTheirRunAreDrawnAsInFull) {
    const int16_t p16 = (int16_t)page;
    const TexturePageEntry frame{4, 2, 150, 140, 0, 0, 150, 140, kCopyPage, kCopyPage, p16};
    struct Case {
        const char* name;
        float y, angle;
    };
    const Case cases[] = {{"from above the view, turned down", -8, 270}, {"from below the view, turned up", kCopyScreen + 6, 90}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto draw = [&](bool runs) {
            TexturePageEntry_KeepPartRuns(runs);
            PlainStates();
            Graphics_SetViewport(0, 0, kCopyScreen, kCopyScreen);
            ClearScreen(Rgba(40, 80, 120));
            VertexBatch_Flush();
            for (int row = 0; row < 12; ++row) {
                TexturePageEntry e = frame;
                EXPECT_TRUE(TexturePageEntry_DrawGeneral(&e, 0, (float)row, 150, 1, 20.0f + 3 * (float)row, k.y - (float)row, 1, 1,
                                                         k.angle, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1));
            }
            VertexBatch_Flush();
            return ReadScreen(0, 0, kCopyScreen, kCopyScreen);
        };
        const std::vector<uint32_t> full = draw(false), run = draw(true);
        EXPECT_NE(full, std::vector<uint32_t>(full.size(), Rgba(40, 80, 120))) << "the turned rows reach into the view";
        EXPECT_TRUE(run == full);
    }
    TexturePageEntry_KeepPartRuns(true);
}

// The cell mask against its definition, texel by texel: a cell is filled
// when a texel in it or in the one-texel ring around it has alpha, opaque
// when every texel in it has full alpha. Sizes whole and partial in cells,
// alpha clear, partial and full at random, opaque over whole cells and
// alone on cell edges.
TEST(TextureCellMaskBuild, FilledAndOpaqueCellsFollowTheirDefinition) {
    struct Case {
        int32_t width, height;
        uint32_t seed;
        int clearPercent;
    };
    const Case cases[] = {{8, 8, 1, 50}, {37, 21, 2, 90}, {48, 9, 3, 100}, {64, 40, 4, 10}, {48, 48, 5, 100}};
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.width << "x" << k.height << " seed " << k.seed);
        std::vector<uint32_t> px((size_t)k.width * k.height);
        uint32_t state = k.seed * 2654435761u;
        auto next = [&] { return state = state * 1664525u + 1013904223u, state >> 8; };
        for (uint32_t& p : px) {
            uint32_t r = next() % 100;
            uint32_t alpha = (int)r < k.clearPercent ? 0 : (r % 3 == 0 ? 1 + next() % 254 : 255);
            p = (alpha << 24) | (next() & 0xFFFFFF);
        }
        // A run of full alpha over whole cells, so that some cells are opaque.
        for (int32_t y = 0; y < std::min(k.height, 16); ++y)
            for (int32_t x = 0; x < std::min(k.width, 16); ++x) px[(size_t)y * k.width + x] |= 0xFF000000u;
        // ... but for one translucent texel in its fourth cell.
        if (k.width >= 16 && k.height >= 16) px[12 * k.width + 12] = Rgba(9, 9, 9, 200);
        // Lone texels on a cell's first and last column and row, whose rings
        // reach the cells beside them.
        const int32_t lone[][2] = {{40, 2}, {31, 12}, {20, 23}, {12, 40}};
        for (const auto& [x, y] : lone)
            if (x < k.width && y < k.height) px[(size_t)y * k.width + x] = Rgba(9, 9, 9, 3);
        TextureCellMask m;
        TextureCellMask_Build(&m, px.data(), k.width, k.height);
        ASSERT_TRUE(m.Made());
        const int32_t cell = kTextureCellSize;
        int wrong = 0, opaqueCells = 0, clearCells = 0;
        for (int32_t row = 0; row < m.rows; ++row) {
            for (int32_t col = 0; col < m.columns; ++col) {
                bool filled = false, opaque = true;
                for (int32_t y = row * cell - 1; y <= row * cell + cell; ++y)
                    for (int32_t x = col * cell - 1; x <= col * cell + cell; ++x) {
                        if (x < 0 || y < 0 || x >= k.width || y >= k.height) continue;
                        uint32_t alpha = px[(size_t)y * k.width + x] >> 24;
                        bool inside = x >= col * cell && x < col * cell + cell && y >= row * cell && y < row * cell + cell;
                        if (alpha) filled = true;
                        if (inside && alpha != 255) opaque = false;
                    }
                opaqueCells += opaque;
                clearCells += !filled;
                if ((m.Filled(col, row) != filled || m.Opaque(col, row) != opaque) && ++wrong <= 3)
                    ADD_FAILURE() << "cell " << col << "," << row << ": filled " << m.Filled(col, row) << " opaque "
                                  << m.Opaque(col, row) << ", by definition " << filled << " " << opaque;
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(opaqueCells, 0);
        EXPECT_TRUE(m.AllOpaque(0, 0, std::min(k.width, 8), std::min(k.height, 8)));
        if (k.width >= 16 && k.height >= 16) {
            EXPECT_TRUE(m.AllOpaque(8, 0, 8, 8));
            EXPECT_FALSE(m.AllOpaque(0, 0, 16, 16));
        }
        EXPECT_EQ(m.AllOpaque(0, 0, k.width, k.height), opaqueCells == m.rows * m.columns);
        if (k.clearPercent >= 97) {
            EXPECT_GT(clearCells, 0);
        }
    }
}

// A rectangle is opaque texel by texel, not cell by cell: an opaque block
// whose edges cut through cells (as a frame's edges do beside the clear
// texels around it on its page), one translucent texel inside it, and the
// texture's own edges not on whole cells.
TEST(TextureCellMaskBuild, RectanglesAreOpaqueExactlyWhenEveryTexelIs) {
    constexpr int32_t kW = 45, kH = 29;
    std::vector<uint32_t> px((size_t)kW * kH, Rgba(255, 255, 255, 0));
    for (int32_t y = 3; y < kH; ++y)
        for (int32_t x = 5; x < 42; ++x) px[(size_t)y * kW + x] = Rgba(10, 20, 30);
    px[(size_t)17 * kW + 21] = Rgba(10, 20, 30, 254);
    TextureCellMask m;
    TextureCellMask_Build(&m, px.data(), kW, kH);
    ASSERT_TRUE(m.Made());
    const int32_t xs[] = {0, 4, 5, 6, 8, 13, 21, 22, 30, 41}, ys[] = {0, 2, 3, 4, 8, 16, 17, 18, 25};
    const int32_t sizes[] = {1, 3, 8, 11, 16, 20, 40};
    int opaqueRects = 0, wrong = 0;
    for (int32_t x : xs)
        for (int32_t y : ys)
            for (int32_t w : sizes)
                for (int32_t h : sizes) {
                    if (x + w > kW || y + h > kH) {
                        EXPECT_FALSE(m.AllOpaque(x, y, w, h)) << x << "," << y << " " << w << "x" << h;
                        continue;
                    }
                    bool opaque = true;
                    for (int32_t ty = y; ty < y + h; ++ty)
                        for (int32_t tx = x; tx < x + w; ++tx) opaque &= (px[(size_t)ty * kW + tx] >> 24) == 255;
                    opaqueRects += opaque;
                    if (m.AllOpaque(x, y, w, h) != opaque && ++wrong <= 5)
                        ADD_FAILURE() << x << "," << y << " " << w << "x" << h << ": by definition " << opaque;
                }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(opaqueRects, 20);
    EXPECT_TRUE(m.AllOpaque(5, 3, 37, 14));   // to the row above the translucent texel
    EXPECT_TRUE(m.AllOpaque(5, 18, 37, 11));  // from the row below it to the bottom edge
    EXPECT_FALSE(m.AllOpaque(5, 3, 37, 26));
}

}  // namespace
