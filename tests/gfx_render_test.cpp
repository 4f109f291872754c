// Pictures drawn headless on Mesa and read back, compared with pixels worked
// out by hand: each vertex format, each blend preset, alpha test, fog, a
// directional and a point light, and clears under viewport and scissor.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <set>
#include <utility>
#include <vector>

#include "runtime/graphics/BuiltinShaders.h"
#include "runtime/graphics/GPUTexture.h"
#include "runtime/graphics/GfxDevice.h"
#include "runtime/graphics/GraphicsUpcalls.h"
#include "runtime/graphics/Surface.h"
#include "support/GfxTestKit.h"

namespace {

constexpr int W = 32, H = 32;

// A picture read back, and whether a drawing rule served while it was drawn.
using RuledPicture = std::pair<std::vector<uint32_t>, bool>;

// The same quads drawn the old way and under a rule: the rule never serves
// the old way, serves exactly where expected, and changes no pixel.
void ExpectTheRuleKeepsThePicture(const char* name, const RuledPicture& old, const RuledPicture& ruled,
                                  bool served) {
    EXPECT_FALSE(old.second) << name;
    EXPECT_EQ(ruled.second, served) << name;
    ASSERT_EQ(ruled.first.size(), (size_t)W * H) << name;
    EXPECT_EQ(ruled.first, old.first) << name;
}

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        GFX_START_OR_SKIP(world, W, H);
        ClearScreen(Rgba(0, 0, 0));
    }
    GfxWorld world;
};

TEST_F(RenderTest, UntexturedQuadCoversExactlyItsPixels) {
    Quad16(4, 8, 12, 20, Rgba(255, 0, 0));
    EXPECT_EQ(PixelAt(4, 8), Rgba(255, 0, 0));
    EXPECT_EQ(PixelAt(11, 19), Rgba(255, 0, 0));
    EXPECT_EQ(PixelAt(3, 8), Rgba(0, 0, 0));
    EXPECT_EQ(PixelAt(12, 8), Rgba(0, 0, 0));
    EXPECT_EQ(PixelAt(4, 7), Rgba(0, 0, 0));
    EXPECT_EQ(PixelAt(4, 20), Rgba(0, 0, 0));
}

TEST_F(RenderTest, TexturedQuadKeepsTheTexturesTopRowAtTheTop) {
    // 2 x 2 texture: red, green on the top row; blue, white below.
    const uint32_t pixels[4] = {Rgba(255, 0, 0), Rgba(0, 255, 0), Rgba(0, 0, 255), Rgba(255, 255, 255)};
    GPUTexture* t = GPUTexture_CreateFromRaw32(pixels, 2, 2);
    Graphics_SetInterpolation(false);
    Quad24(t, 0, 0, 16, 16, Rgba(255, 255, 255));
    EXPECT_EQ(PixelAt(3, 3), Rgba(255, 0, 0));
    EXPECT_EQ(PixelAt(12, 3), Rgba(0, 255, 0));
    EXPECT_EQ(PixelAt(3, 12), Rgba(0, 0, 255));
    EXPECT_EQ(PixelAt(12, 12), Rgba(255, 255, 255));
    // The vertex colour tints the texture.
    Quad24(t, 16, 0, 32, 16, Rgba(255, 128, 0));
    EXPECT_TRUE(NearColour(PixelAt(27, 12), Rgba(255, 128, 0)));
    GPUTexture_Free(t);
}

TEST_F(RenderTest, ThirtySixByteVerticesDrawUnlitWithTheirColour) {
    const float facing[3] = {0, 0, -1};
    Quad36(8, 8, 16, 16, Rgba(10, 200, 30), facing);
    EXPECT_EQ(PixelAt(12, 12), Rgba(10, 200, 30));
    EXPECT_EQ(PixelAt(16, 12), Rgba(0, 0, 0));
}

// The device counts its draw calls' time only while timing is on (the frame
// log turns it on and reports it): draws with it off leave the count as it
// was, draws with it on add to it.
TEST_F(RenderTest, DrawCallsAreTimedOnlyWhileTimingIsOn) {
    auto draw = [] {
        for (int i = 0; i < 40; ++i) {
            Quad16(0, 0, 8, 8, Rgba(255, 0, 0));
            VertexBatch_Flush();
        }
    };
    Gfx_TimeDraws(false);
    int64_t before = Gfx_DrawMicros();
    draw();
    EXPECT_EQ(Gfx_DrawMicros(), before);
    Gfx_TimeDraws(true);
    draw();
    Gfx_TimeDraws(false);
    EXPECT_GT(Gfx_DrawMicros(), before);
    EXPECT_EQ(PixelAt(4, 4), Rgba(255, 0, 0));
}

TEST_F(RenderTest, BlendPresets) {
    // Destination (40, 80, 200, 255); source (200, 100, 50) at alpha 128.
    const uint32_t dst = Rgba(40, 80, 200, 255), src = Rgba(200, 100, 50, 128);
    const double a = 128 / 255.0;
    struct Case {
        int mode;
        double r, g, b, alpha;
    };
    auto inv = [](int c) { return 1.0 - c / 255.0; };
    const Case cases[] = {
        {0, 200 * a + 40 * (1 - a), 100 * a + 80 * (1 - a), 50 * a + 200 * (1 - a), 128 * a + 255 * (1 - a)},
        {1, 200 * a + 40, 100 * a + 80, 50 * a + 200, 128 * a + 255},
        {2, 200 * a + 40 * inv(200), 100 * a + 80 * inv(100), 50 * a + 200 * inv(50), 128 * a + 255 * (1 - a)},
        {3, 40 * inv(200), 80 * inv(100), 200 * inv(50), 255 * (1 - a)},
    };
    for (const Case& c : cases) {
        g_RenderStateManager.SetBlendMode(0);
        ClearScreen(dst);
        g_RenderStateManager.SetBlendMode(c.mode);
        Quad16(0, 0, 8, 8, src);
        auto clamp = [](double v) { return (uint32_t)std::min(255.0, v + 0.5); };
        EXPECT_TRUE(NearColour(PixelAt(4, 4), Rgba(clamp(c.r), clamp(c.g), clamp(c.b), clamp(c.alpha))))
            << "mode " << c.mode;
        EXPECT_EQ(PixelAt(12, 12), dst) << "mode " << c.mode;
    }
}

TEST_F(RenderTest, AlphaTestDiscardsPixelsNotAboveTheReference) {
    g_RenderStateManager.SetRenderState(RS_ALPHABLENDENABLE, 0);
    g_RenderStateManager.SetRenderState(RS_ALPHATESTENABLE, 1);
    g_RenderStateManager.SetRenderState(RS_ALPHAREF, 128);
    g_RenderStateManager.SetRenderState(RS_ALPHAFUNC, 8);  // the comparison state is not read
    Quad16(0, 0, 8, 8, Rgba(255, 0, 0, 128));
    Quad16(8, 0, 16, 8, Rgba(0, 255, 0, 129));
    EXPECT_EQ(PixelAt(4, 4), Rgba(0, 0, 0));
    EXPECT_EQ(PixelAt(12, 4), Rgba(0, 255, 0, 129));
}

TEST_F(RenderTest, FogMixesTowardsTheFogColourByDistance) {
    // The default view puts room depth 0 at 16000 in view space.
    RenderStateManager& m = g_RenderStateManager;
    m.SetRenderState(RS_FOGENABLE, 1);
    m.SetRenderState(RS_FOGCOLOR, 0x00FF00);  // 0xBBGGRR: green
    m.SetRenderState(RS_FOGSTART, RenderState_FloatBits(16000.0f));
    m.SetRenderState(RS_FOGEND, RenderState_FloatBits(16100.0f));
    Quad16(0, 0, 8, 8, Rgba(200, 0, 100), -100.0f);  // before the start: no fog
    Quad16(8, 0, 16, 8, Rgba(200, 0, 100), 50.0f);   // half way
    Quad16(16, 0, 24, 8, Rgba(200, 0, 100), 300.0f);  // beyond the end: all fog
    EXPECT_TRUE(NearColour(PixelAt(4, 4), Rgba(200, 0, 100)));
    EXPECT_TRUE(NearColour(PixelAt(12, 4), Rgba(100, 128, 50)));
    EXPECT_TRUE(NearColour(PixelAt(20, 4), Rgba(0, 255, 0)));
}

// Alpha testing and fog are compiled into the program, one variant per
// state: every combination, switched between draws of one frame, draws as
// that state says, and the four variants are distinct programs.
TEST_F(RenderTest, EachAlphaTestAndFogStateDrawsWithItsOwnProgram) {
    RenderStateManager& m = g_RenderStateManager;
    m.SetRenderState(RS_ALPHABLENDENABLE, 0);
    m.SetRenderState(RS_ALPHAREF, 128);
    m.SetRenderState(RS_FOGCOLOR, 0x00FF00);
    m.SetRenderState(RS_FOGSTART, RenderState_FloatBits(16000.0f));
    m.SetRenderState(RS_FOGEND, RenderState_FloatBits(16100.0f));
    struct Case {
        int alphaTest, fog;
    };
    const Case cases[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        m.SetRenderState(RS_ALPHATESTENABLE, cases[i].alphaTest);
        m.SetRenderState(RS_FOGENABLE, cases[i].fog);
        float x = 8.0f * (float)i;
        Quad16(x, 0, x + 4, 8, Rgba(200, 0, 100, 128), 300.0f);      // at or below the reference, all fog
        Quad16(x + 4, 0, x + 8, 8, Rgba(200, 0, 100, 200), -100.0f);  // above it, before the fog
    }
    for (int i = 0; i < 4; ++i) {
        int x = 8 * i;
        uint32_t low = cases[i].alphaTest ? Rgba(0, 0, 0) : cases[i].fog ? Rgba(0, 255, 0, 128) : Rgba(200, 0, 100, 128);
        EXPECT_TRUE(NearColour(PixelAt(x + 2, 4), low)) << "case " << i;
        EXPECT_EQ(PixelAt(x + 6, 4), Rgba(200, 0, 100, 200)) << "case " << i;
    }
    const auto& variants = g_BuiltinPrograms.variants[PAIR_UNTEXTURED];
    EXPECT_EQ(std::set<GfxProgram*>(std::begin(variants), std::end(variants)).size(), 4u);
    EXPECT_EQ(std::count(std::begin(variants), std::end(variants), nullptr), 0);
}

// A batch whose every fragment is opaque is drawn with blending off when the
// factors would keep it as it is. Each state of the table draws the same
// quads with and without that rule, and the pictures must be the same to
// the bit; the rule applies exactly where the case says.
TEST_F(RenderTest, OpaqueBatchesDrawWithoutBlendingAsTheyWouldBlended) {
    RenderStateManager& m = g_RenderStateManager;
    Graphics_SetInterpolation(false);
    const uint32_t opaqueTexels[4] = {Rgba(255, 0, 0), Rgba(0, 255, 0), Rgba(10, 20, 250), Rgba(255, 255, 255)};
    uint32_t clearTexel[4] = {Rgba(255, 0, 0), Rgba(0, 255, 0, 100), Rgba(10, 20, 250), Rgba(255, 255, 255)};
    GPUTexture* opaque = GPUTexture_CreateFromRaw32(opaqueTexels, 2, 2);
    GPUTexture* partly = GPUTexture_CreateFromRaw32(clearTexel, 2, 2);
    enum Blend { NORMAL, ADD, MAX, SUBTRACT, ONE_ZERO, ONE_INVERSE_SOURCE, NONE };
    struct Case {
        const char* name;
        int format;  // 16 untextured, 24 textured
        GPUTexture* texture;
        uint32_t colour;
        Blend blend;
        int fog, alphaTest;
        bool skipped;
    };
    const Case cases[] = {
        {"opaque texels, white", 24, opaque, Rgba(255, 255, 255), NORMAL, 0, 0, true},
        {"opaque texels, tinted", 24, opaque, Rgba(200, 100, 50), NORMAL, 0, 0, true},
        {"opaque texels, one and zero", 24, opaque, Rgba(255, 255, 255), ONE_ZERO, 0, 0, true},
        {"opaque texels, one and inverse", 24, opaque, Rgba(255, 255, 255), ONE_INVERSE_SOURCE, 0, 0, true},
        {"opaque texels, fogged", 24, opaque, Rgba(255, 255, 255), NORMAL, 1, 0, true},
        {"opaque texels, alpha tested", 24, opaque, Rgba(255, 255, 255), NORMAL, 0, 1, true},
        {"opaque colour, untextured", 16, nullptr, Rgba(30, 200, 90), NORMAL, 0, 0, true},
        {"opaque texels, translucent colour", 24, opaque, Rgba(255, 255, 255, 128), NORMAL, 0, 0, false},
        {"a translucent texel", 24, partly, Rgba(255, 255, 255), NORMAL, 0, 0, false},
        {"no texture to sample", 24, nullptr, Rgba(255, 255, 255), NORMAL, 0, 0, false},
        {"translucent colour, untextured", 16, nullptr, Rgba(30, 200, 90, 254), NORMAL, 0, 0, false},
        {"additive", 24, opaque, Rgba(255, 255, 255), ADD, 0, 0, false},
        {"max", 24, opaque, Rgba(255, 255, 255), MAX, 0, 0, false},
        {"subtract", 24, opaque, Rgba(255, 255, 255), SUBTRACT, 0, 0, false},
        {"blending off", 24, opaque, Rgba(255, 255, 255), NONE, 0, 0, false},
    };
    m.SetRenderState(RS_FOGCOLOR, 0x00FF00);
    m.SetRenderState(RS_FOGSTART, RenderState_FloatBits(16000.0f));
    m.SetRenderState(RS_FOGEND, RenderState_FloatBits(16100.0f));
    m.SetRenderState(RS_ALPHAREF, 128);
    auto draw = [&](const Case& c, bool rule) {
        g_VertexBatch.opaqueWithoutBlending = rule;
        m.SetRenderState(RS_ALPHABLENDENABLE, 0);
        ClearScreen(Rgba(40, 80, 200, 160));
        m.SetRenderState(RS_ALPHABLENDENABLE, c.blend != NONE);
        m.SetBlendMode(c.blend == ADD ? 1 : c.blend == MAX ? 2 : c.blend == SUBTRACT ? 3 : 0);
        if (c.blend == ONE_ZERO || c.blend == ONE_INVERSE_SOURCE) {
            const uint32_t dest = c.blend == ONE_ZERO ? 1 : 6;
            m.SetRenderState(RS_SRCBLEND, 2);
            m.SetRenderState(RS_SRCBLENDALPHA, 2);
            m.SetRenderState(RS_DESTBLEND, dest);
            m.SetRenderState(RS_DESTBLENDALPHA, dest);
        }
        m.SetRenderState(RS_FOGENABLE, c.fog);
        m.SetRenderState(RS_ALPHATESTENABLE, c.alphaTest);
        for (int i = 0; i < 3; ++i) {
            float x = 3.0f + 9.0f * (float)i, y = 2.0f + 7.0f * (float)i;
            if (c.format == 16) Quad16(x, y, x + 8, y + 12, c.colour, 50.0f);
            else Quad24(c.texture, x, y, x + 8, y + 12, c.colour);
        }
        std::vector<uint32_t> picture = ReadScreen(0, 0, W, H);
        bool skipped = g_GpuStateCache.blendSkipped;
        g_VertexBatch.opaqueWithoutBlending = true;
        return RuledPicture(picture, skipped);
    };
    for (const Case& c : cases) ExpectTheRuleKeepsThePicture(c.name, draw(c, false), draw(c, true), c.skipped);
    // A texture's pixels written again are read again; texels written to the
    // device alone leave the texture never counted as opaque.
    const Case& white = cases[0];
    EXPECT_TRUE(draw(white, true).second);
    GPUTexture_SetPixels(opaque, 0, 2, 2, clearTexel);
    EXPECT_FALSE(draw(white, true).second);
    EXPECT_EQ(draw(white, true).first, draw(white, false).first);
    GPUTexture_SetPixels(opaque, 0, 2, 2, opaqueTexels);
    EXPECT_TRUE(draw(white, true).second);
    const uint32_t translucent = Rgba(9, 9, 9, 9);
    GPUTexture_WriteRect(&translucent, opaque, 1, 1, 1, 1);
    EXPECT_FALSE(draw(white, true).second);
    EXPECT_EQ(draw(white, true).first, draw(white, false).first);
    GPUTexture_Free(opaque);
    GPUTexture_Free(partly);
}

// A textured batch whose every vertex colour is opaque white is drawn by the
// white-colour program of its state, which takes the texel as it is. Each
// state of the table draws the same quads through it and through the
// program that multiplies by the colour: the pictures must be the same to
// the bit, and the white program serves exactly where the case says.
TEST_F(RenderTest, WhiteBatchesDrawThroughTheWhiteProgramAsTheyWouldMultiplied) {
    RenderStateManager& m = g_RenderStateManager;
    const uint32_t texels[4] = {Rgba(255, 0, 0, 90), Rgba(0, 255, 0), Rgba(10, 20, 250, 200), Rgba(7, 255, 255, 0)};
    GPUTexture* texture = GPUTexture_CreateFromRaw32(texels, 2, 2);
    const float facing[3] = {0, 0, -1};
    struct Case {
        const char* name;
        int format;  // 24, or 36 (unlit, or lit with lighting on)
        uint32_t colour;
        int blendMode, fog, alphaTest, lighting, smooth;
        bool white;
    };
    const Case cases[] = {
        {"white", 24, Rgba(255, 255, 255), 0, 0, 0, 0, 0, true},
        {"white, smooth", 24, Rgba(255, 255, 255), 0, 0, 0, 0, 1, true},
        {"white, additive", 24, Rgba(255, 255, 255), 1, 0, 0, 0, 0, true},
        {"white, fogged", 24, Rgba(255, 255, 255), 0, 1, 0, 0, 0, true},
        {"white, alpha tested", 24, Rgba(255, 255, 255), 0, 0, 1, 0, 1, true},
        {"white, fogged and alpha tested", 24, Rgba(255, 255, 255), 0, 1, 1, 0, 0, true},
        {"white, unlit", 36, Rgba(255, 255, 255), 0, 0, 0, 0, 0, true},
        {"white, lit", 36, Rgba(255, 255, 255), 0, 0, 0, 1, 0, false},
        {"almost white", 24, Rgba(255, 255, 254), 0, 0, 0, 0, 0, false},
        {"white, translucent", 24, Rgba(255, 255, 255, 254), 0, 0, 0, 0, 0, false},
        {"tinted, unlit", 36, Rgba(200, 100, 50), 0, 0, 0, 0, 0, false},
    };
    m.SetRenderState(RS_FOGCOLOR, 0x00FF00);
    m.SetRenderState(RS_FOGSTART, RenderState_FloatBits(15900.0f));
    m.SetRenderState(RS_FOGEND, RenderState_FloatBits(16100.0f));
    m.SetRenderState(RS_ALPHAREF, 128);
    Light_SetAmbient(0x204060);
    Light_SetDirectional(0, 0, 0, 1, 0x808080);
    Light_Enable(0, true);
    auto draw = [&](const Case& c, bool rule) {
        g_VertexBatch.whiteColourPrograms = rule;
        m.SetRenderState(RS_ALPHABLENDENABLE, 0);
        m.SetRenderState(RS_LIGHTING, 0);
        ClearScreen(Rgba(40, 80, 200, 160));
        m.SetRenderState(RS_ALPHABLENDENABLE, 1);
        m.SetBlendMode(c.blendMode);
        m.SetRenderState(RS_FOGENABLE, c.fog);
        m.SetRenderState(RS_ALPHATESTENABLE, c.alphaTest);
        m.SetRenderState(RS_LIGHTING, c.lighting);
        Graphics_SetInterpolation(c.smooth != 0);
        GPUTexture_Bind(0, texture);
        uint64_t before = g_VertexBatch.stats.whiteColourDraws;
        for (int i = 0; i < 3; ++i) {
            float x = 3.0f + 9.0f * (float)i, y = 2.0f + 7.0f * (float)i;
            if (c.format == 24) Quad24(texture, x, y, x + 8.5f, y + 12, c.colour);
            else Quad36(x, y, x + 8.5f, y + 12, c.colour, facing, 0);
        }
        std::vector<uint32_t> picture = ReadScreen(0, 0, W, H);
        bool white = g_VertexBatch.stats.whiteColourDraws != before;
        g_VertexBatch.whiteColourPrograms = true;
        return RuledPicture(picture, white);
    };
    for (const Case& c : cases) ExpectTheRuleKeepsThePicture(c.name, draw(c, false), draw(c, true), c.white);
    GPUTexture_Free(texture);
}

TEST_F(RenderTest, DirectionalLightAndAmbient) {
    g_RenderStateManager.SetRenderState(RS_ALPHABLENDENABLE, 0);
    Graphics_SetLighting(true);
    Light_SetAmbient(0x202020);
    Light_SetDirectional(0, 0, 0, 1, 0x808080);  // shining into the screen
    Light_Enable(0, true);
    const float facing[3] = {0, 0, -1}, sideways[3] = {1, 0, 0};
    Quad36(0, 0, 8, 8, Rgba(255, 255, 255), facing);
    Quad36(8, 0, 16, 8, Rgba(255, 255, 255), sideways);
    Quad36(16, 0, 24, 8, Rgba(255, 0, 255, 200), facing);
    EXPECT_TRUE(NearColour(PixelAt(4, 4), Rgba(160, 160, 160)));
    EXPECT_TRUE(NearColour(PixelAt(12, 4), Rgba(32, 32, 32)));
    // Light scales the vertex colour; alpha is the vertex's.
    EXPECT_TRUE(NearColour(PixelAt(20, 4), Rgba(160, 32, 160, 200)));
    // A disabled light adds nothing.
    Light_Enable(0, false);
    Quad36(0, 8, 8, 16, Rgba(255, 255, 255), facing);
    EXPECT_TRUE(NearColour(PixelAt(4, 12), Rgba(32, 32, 32)));
}

TEST_F(RenderTest, PointLightReachesOnlyWithinItsRange) {
    Graphics_SetLighting(true);
    Light_SetPoint(1, 4, 4, -100, 150, 0x808080);
    Light_Enable(1, true);
    const float facing[3] = {0, 0, -1};
    // Every corner of this quad is 100.04 from the light, almost straight ahead.
    Quad36(2, 2, 6, 6, Rgba(255, 255, 255), facing);
    EXPECT_TRUE(NearColour(PixelAt(4, 4), Rgba(128, 128, 128)));
    Light_SetPoint(1, 4, 4, -100, 90, 0x808080);
    Quad36(2, 2, 6, 6, Rgba(255, 255, 255), facing);
    EXPECT_EQ(PixelAt(4, 4), Rgba(0, 0, 0));
}

TEST_F(RenderTest, AStretchBetweenTexturesPutsAViewportOffWholePixelsBackAsItWas) {
    // A viewport 0.4 of a pixel right (a target drawn at a base size) puts
    // the quad's left edge from x 4.3 at 4.7: its first column is 5, and
    // stays 5 with a stretch between two textures made after the viewport
    // was set, before the quad is drawn.
    GfxDevice* d = GR_D3D_Device;
    const uint32_t texels[4] = {Rgba(1, 2, 3), Rgba(4, 5, 6), Rgba(7, 8, 9), Rgba(10, 11, 12)};
    GPUTexture* from = GPUTexture_CreateFromRaw32(texels, 2, 2);
    GPUTexture* to = GPUTexture_Create(4, 4, 0, GPUTEX_CREATE_TARGET, GPU_FORMAT_RGBA8);
    ASSERT_TRUE(from && to);
    GPUTexture_EnsureDeviceObjects(from, false, -1);
    GPUTexture_EnsureDeviceObjects(to, false, -1);
    ASSERT_TRUE(from->deviceObjects && to->deviceObjects);
    GfxViewport v;
    v.x = 0.4f, v.y = 0, v.width = (float)W, v.height = (float)H, v.minDepth = 0, v.maxDepth = 1;
    for (const bool stretched : {false, true}) {
        ClearScreen(Rgba(0, 0, 0));
        VertexBatch_Flush();
        d->RSSetViewport(v);
        if (stretched) {
            ASSERT_TRUE(d->StretchTexture(to->deviceObjects->texture, GfxRect{0, 0, 4, 4}, from->deviceObjects->texture,
                                          GfxRect{0, 0, 2, 2}));
        }
        Quad16(4.3f, 8, 12.3f, 20, Rgba(255, 0, 0));
        VertexBatch_Flush();
        EXPECT_EQ(PixelAt(4, 10), Rgba(0, 0, 0)) << "stretched " << stretched;
        EXPECT_EQ(PixelAt(5, 10), Rgba(255, 0, 0)) << "stretched " << stretched;
        EXPECT_EQ(PixelAt(12, 10), Rgba(255, 0, 0)) << "stretched " << stretched;
    }
    GPUTexture_Free(from);
    GPUTexture_Free(to);
}

TEST_F(RenderTest, AStretchPutsEachTexelOverItsWholeBlockAndNothingElse) {
    // Large whole-number magnifications (which the software renderer's device
    // magnifies on its side), some reaching a pixel past the target's edges
    // as a base picture's blocks do, and a small one (shaded as a draw): each
    // pixel of the rectangle takes the texel its centre lies in, texels kept
    // as they are (alpha too, nothing blended), and no pixel outside it changes.
    struct Case {
        const char* name;
        GfxRect to, from;
    };
    const Case cases[] = {
        {"twice, at an odd place", {3, 5, 3 + 2 * 160, 5 + 2 * 120}, {7, 2, 7 + 160, 2 + 120}},
        {"three times by twice", {0, 1, 3 * 150, 1 + 2 * 110}, {1, 0, 1 + 150, 0 + 110}},
        {"one to one", {10, 12, 10 + 200, 12 + 100}, {0, 9, 200, 109}},
        {"twice, a pixel past the top and right", {231, -1, 471, 199}, {10, 20, 130, 120}},
        {"twice, a pixel past the left and bottom", {-1, 161, 299, 261}, {50, 60, 200, 110}},
        {"twice, small", {4, 6, 4 + 2 * 20, 6 + 2 * 10}, {5, 3, 5 + 20, 3 + 10}},
    };
    constexpr int32_t SW = 220, SH = 130, DW = 470, DH = 260;
    std::vector<uint32_t> texels((size_t)SW * SH), ground((size_t)DW * DH, Rgba(9, 9, 9));
    for (int32_t y = 0; y < SH; ++y)
        for (int32_t x = 0; x < SW; ++x)
            texels[(size_t)y * SW + x] = Rgba((uint32_t)x & 255, (uint32_t)y & 255, (uint32_t)(x * 7 + y * 3) & 255,
                                              255 - ((uint32_t)(x + y) & 127));
    GfxDevice* d = GR_D3D_Device;
    GPUTexture* from = GPUTexture_CreateFromRaw32(texels.data(), SW, SH);
    GPUTexture* to = GPUTexture_Create(DW, DH, 0, GPUTEX_CREATE_TARGET, GPU_FORMAT_RGBA8);
    ASSERT_TRUE(from && to);
    GPUTexture_EnsureDeviceObjects(from, false, -1);
    GPUTexture_EnsureDeviceObjects(to, false, -1);
    ASSERT_TRUE(from->deviceObjects && to->deviceObjects);
    GfxTexture* source = from->deviceObjects->texture;
    GfxTexture* target = to->deviceObjects->texture;
    std::vector<uint32_t> got((size_t)DW * DH);
    for (const Case& c : cases) {
        d->UpdateTexture(target, 0, 0, 0, DW, DH, ground.data(), DW * 4);
        ASSERT_TRUE(d->StretchTexture(target, c.to, source, c.from)) << c.name;
        ASSERT_FALSE(Gfx_Failed(d->ReadTexture(target, 0, 0, DW, DH, got.data(), DW * 4))) << c.name;
        const double sx = (double)(c.from.right - c.from.left) / (c.to.right - c.to.left);
        const double sy = (double)(c.from.bottom - c.from.top) / (c.to.bottom - c.to.top);
        int wrong = 0;
        for (int32_t y = 0; y < DH; ++y)
            for (int32_t x = 0; x < DW; ++x) {
                uint32_t want = Rgba(9, 9, 9);
                if (x >= c.to.left && x < c.to.right && y >= c.to.top && y < c.to.bottom) {
                    const int32_t tx = c.from.left + (int32_t)((x - c.to.left + 0.5) * sx);
                    const int32_t ty = c.from.top + (int32_t)((y - c.to.top + 0.5) * sy);
                    want = texels[(size_t)ty * SW + tx];
                }
                if (got[(size_t)y * DW + x] != want && wrong++ == 0)
                    ADD_FAILURE() << c.name << ": pixel (" << x << ", " << y << ") " << std::hex
                                  << got[(size_t)y * DW + x] << ", not " << want;
            }
        EXPECT_EQ(wrong, 0) << c.name;
    }
    GPUTexture_Free(from);
    GPUTexture_Free(to);
}

TEST_F(RenderTest, StretchesOfManyRectanglesAtOnceTakeEachPixelsOwnTexelAndLeaveTheRestAlone) {
    // 10 x 7 texels, each stretched over its own 2 x 2 pixels but one: 69
    // rectangles, more than one draw of them takes.
    GfxDevice* d = GR_D3D_Device;
    constexpr int32_t tw = 10, th = 7;
    std::vector<uint32_t> texels(tw * th);
    for (int32_t i = 0; i < tw * th; ++i) texels[i] = Rgba(i, 255 - i, 3 * i);
    GPUTexture* from = GPUTexture_CreateFromRaw32(texels.data(), tw, th);
    GPUTexture* to = GPUTexture_Create(2 * tw, 2 * th, 0, GPUTEX_CREATE_TARGET, GPU_FORMAT_RGBA8);
    ASSERT_TRUE(from && to);
    GPUTexture_EnsureDeviceObjects(from, false, -1);
    GPUTexture_EnsureDeviceObjects(to, false, -1);
    ASSERT_TRUE(from->deviceObjects && to->deviceObjects);
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    d->ClearRenderTargetView(to->deviceObjects->texture, grey);
    std::vector<GfxRect> pixels, sources;
    for (int32_t y = 0; y < th; ++y)
        for (int32_t x = 0; x < tw; ++x)
            if (x != 3 || y != 4) {
                pixels.push_back(GfxRect{2 * x, 2 * y, 2 * x + 2, 2 * y + 2});
                sources.push_back(GfxRect{x, y, x + 1, y + 1});
            }
    ASSERT_TRUE(d->StretchTextures(to->deviceObjects->texture, from->deviceObjects->texture, pixels.data(),
                                   sources.data(), pixels.size()));
    uint32_t* got = GPUTexture_ReadRect(to, 0, 0, 2 * tw, 2 * th);
    ASSERT_NE(got, nullptr);
    const uint32_t left = got[(2 * 4) * 2 * tw + 2 * 3];
    EXPECT_NE(left, texels[4 * tw + 3]);
    for (int32_t y = 0; y < 2 * th; ++y)
        for (int32_t x = 0; x < 2 * tw; ++x) {
            const uint32_t want = x / 2 == 3 && y / 2 == 4 ? left : texels[(y / 2) * tw + x / 2];
            EXPECT_EQ(got[y * 2 * tw + x], want) << x << ", " << y;
        }
    MemoryManager_Free(got);
    GPUTexture_Free(from);
    GPUTexture_Free(to);
}

TEST_F(RenderTest, AClearInsideASmallViewportChangesOnlyItsPixelsWithTheSameColour) {
    Graphics_SetViewport(8, 4, 10, 6);
    Graphics_ClearTargets(Rgba(30, 60, 90, 255), 1.0f, 1);
    Graphics_SetViewport(0, 0, W, H);
    EXPECT_EQ(PixelAt(8, 4), Rgba(30, 60, 90));
    EXPECT_EQ(PixelAt(17, 9), Rgba(30, 60, 90));
    EXPECT_EQ(PixelAt(7, 4), Rgba(0, 0, 0));
    EXPECT_EQ(PixelAt(18, 9), Rgba(0, 0, 0));
    EXPECT_EQ(PixelAt(8, 10), Rgba(0, 0, 0));
    ClearScreen(Rgba(30, 60, 90, 255));
    EXPECT_EQ(PixelAt(0, 0), Rgba(30, 60, 90));
}

TEST_F(RenderTest, AFullClearIgnoresTheScissorAndTheWriteMask) {
    // A draw is cut by the scissor and the colour write mask...
    g_RenderStateManager.SetRenderState(RS_COLORWRITEENABLE, 1);  // red only
    Graphics_SetViewport(0, 0, W, H);
    GR_D3D_Device->RSSetScissorRect(GfxRect{0, 0, 8, 8});
    Quad16(0, 0, W, H, Rgba(255, 255, 255));
    EXPECT_EQ(PixelAt(2, 2), Rgba(255, 0, 0));
    EXPECT_EQ(PixelAt(20, 20), Rgba(0, 0, 0));
    // ...a clear of the whole target is not.
    Graphics_ClearTargets(Rgba(0, 0, 255, 255), 1.0f, 1);
    EXPECT_EQ(PixelAt(2, 2), Rgba(0, 0, 255));
    EXPECT_EQ(PixelAt(20, 20), Rgba(0, 0, 255));
    EXPECT_EQ(PixelAt(31, 31), Rgba(0, 0, 255));
}

TEST_F(RenderTest, DepthClearLetsNearerDrawingWin) {
    g_RenderStateManager.SetRenderState(RS_ZENABLE, 1);
    g_RenderStateManager.SetRenderState(RS_ZWRITEENABLE, 1);
    Graphics_ClearTargets(Rgba(0, 0, 0), 1.0f, 3);
    Quad16(0, 0, 8, 8, Rgba(255, 0, 0), -10);  // nearer
    Quad16(0, 0, 8, 8, Rgba(0, 255, 0), 10);   // behind: fails the test
    EXPECT_EQ(PixelAt(4, 4), Rgba(255, 0, 0));
    Graphics_ClearTargets(Rgba(0, 0, 0), 1.0f, 2);  // depth only
    Quad16(0, 0, 8, 8, Rgba(0, 255, 0), 10);
    EXPECT_EQ(PixelAt(4, 4), Rgba(0, 255, 0));
}

// The depth buffer is attached once a draw tests depth, and its clear
// waits until then: draws without the test between the clear and that draw
// (here after the targets changed and came back) leave it waiting, and the
// tested draw sees the cleared depth, never what the buffer held before.
TEST_F(RenderTest, ADepthClearHoldsForTheFirstDrawThatTestsDepth) {
    auto depthTest = [](bool on) {
        g_RenderStateManager.SetRenderState(RS_ZENABLE, on);
        g_RenderStateManager.SetRenderState(RS_ZWRITEENABLE, on);
        VertexBatch_Flush();
    };
    depthTest(true);
    Graphics_ClearTargets(Rgba(0, 0, 0), 1.0f, 3);
    Quad16(0, 0, 8, 8, Rgba(255, 0, 0), -10);  // near: its depth stays in the buffer
    EXPECT_EQ(PixelAt(4, 4), Rgba(255, 0, 0));
    depthTest(false);
    int32_t surface = Surface_Create(8, 8, -1);
    ASSERT_GE(surface, 0);
    ASSERT_TRUE(Surface_SetTarget(0, surface));
    Quad16(0, 0, 8, 8, Rgba(9, 9, 9));
    VertexBatch_Flush();
    ASSERT_TRUE(Surface_ResetTarget());
    Graphics_ClearTargets(Rgba(0, 0, 0), 1.0f, 2);  // depth only
    Quad16(0, 0, 8, 8, Rgba(0, 255, 0), 10);        // untested
    EXPECT_EQ(PixelAt(4, 4), Rgba(0, 255, 0));
    depthTest(true);
    Quad16(0, 0, 8, 8, Rgba(0, 0, 255), 10);  // passes only against the cleared depth
    EXPECT_EQ(PixelAt(4, 4), Rgba(0, 0, 255));
    Quad16(0, 0, 8, 8, Rgba(255, 255, 0), 20);  // behind the blue
    EXPECT_EQ(PixelAt(4, 4), Rgba(0, 0, 255));
    depthTest(false);
    Surface_Free(surface, true);
}

// A depth buffer cleared while the targets are others (the surface's, where
// its picture is drawn at the base size elsewhere) has no storage yet: its
// clear waits too, taking no memory, and a draw that later tests depth in
// it sees the cleared depth.
TEST_F(RenderTest, ADepthClearOfABufferNotInUseWaitsAndTakesNoMemory) {
    constexpr int32_t S = 2048;  // 16 MB of depth and stencil
    const int32_t surface = Surface_Create(S, S, -1);
    ASSERT_GE(surface, 0);
    ASSERT_TRUE(Surface_SetTarget(0, surface));
    VertexBatch_Flush();
    ASSERT_TRUE(Surface_ResetTarget());
    GPUTexture* t = Surface_GetGPUTexture(surface);
    ASSERT_TRUE(t && t->deviceObjects && t->deviceObjects->depth);
    auto resident = [] {
        long pages = 0, total = 0;
        FILE* f = std::fopen("/proc/self/statm", "r");
        if (f && std::fscanf(f, "%ld %ld", &total, &pages) != 2) pages = 0;
        if (f) std::fclose(f);
        return (int64_t)pages * ::sysconf(_SC_PAGESIZE);
    };
    const int64_t before = resident();
    GR_D3D_Device->ClearDepthStencilView(t->deviceObjects->depth, GFX_CLEAR_DEPTH | GFX_CLEAR_STENCIL, 1.0f, 0);
    EXPECT_LT(resident() - before, 4 << 20);

    ASSERT_TRUE(Surface_SetTarget(0, surface));
    g_RenderStateManager.SetRenderState(RS_ZENABLE, 1);
    g_RenderStateManager.SetRenderState(RS_ZWRITEENABLE, 1);
    Quad16(0, 0, 8, 8, Rgba(0, 0, 255), 10);    // passes only against the cleared depth
    Quad16(0, 0, 8, 8, Rgba(255, 255, 0), 20);  // behind the blue
    VertexBatch_Flush();
    g_RenderStateManager.SetRenderState(RS_ZENABLE, 0);
    g_RenderStateManager.SetRenderState(RS_ZWRITEENABLE, 0);
    ASSERT_TRUE(Surface_ResetTarget());
    uint32_t* got = GPUTexture_ReadRect(t, 4, 4, 1, 1);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got[0], Rgba(0, 0, 255));
    MemoryManager_Free(got);
    Surface_Free(surface, true);
}

// A four-bit page goes up a band of rows at a time, both when it is made
// with its texels and when a rectangle of it is put up later: every row
// lands where it belongs (the bands' joins and the last short band), and
// making a large page takes little more memory than the page itself (not a
// second copy of it converted whole).
TEST_F(RenderTest, AFourBitPageGoesUpInBandsWithEveryRowInPlace) {
    GfxDevice* d = GR_D3D_Device;
    // Channels that are multiples of 17, as four bits keep them exactly.
    auto texel = [](uint32_t x, uint32_t y, uint32_t salt) {
        uint32_t n = x * 7 + y * 13 + salt;
        return (n % 16) * 17u | (n / 3 % 16) * 17u << 8 | (n / 5 % 16) * 17u << 16 | (n / 7 % 16) * 17u << 24;
    };
    auto readBack = [&](GfxTexture* t, uint32_t w, uint32_t h) {
        std::vector<uint32_t> got((size_t)w * h, 0xDEADBEEF);
        EXPECT_EQ(d->ReadTexture(t, 0, 0, w, h, got.data(), w * 4), GFX_OK);
        return got;
    };
    const uint32_t w = 300, h = 700;  // bands of 218 rows: three whole and a short one
    std::vector<uint32_t> page((size_t)w * h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) page[(size_t)y * w + x] = texel(x, y, 0);
    GfxTextureDesc desc;
    desc.width = w;
    desc.height = h;
    desc.format = GFX_FORMAT_B4G4R4A4_UNORM;
    desc.bindFlags = GFX_BIND_SHADER_RESOURCE;
    GfxSubresourceData data{page.data(), w * 4};
    GfxTexture* t = nullptr;
    ASSERT_EQ(d->CreateTexture2D(desc, &data, &t), GFX_OK);
    EXPECT_EQ(readBack(t, w, h), page);

    // A rectangle from a wider picture (its rows further apart than its width).
    const uint32_t rx = 7, ry = 100, rw = 250, rh = 500, pitch = 320;
    std::vector<uint32_t> picture((size_t)pitch * rh);
    for (uint32_t y = 0; y < rh; ++y)
        for (uint32_t x = 0; x < pitch; ++x) picture[(size_t)y * pitch + x] = texel(x, y, 5);
    d->UpdateTexture(t, 0, (int32_t)rx, (int32_t)ry, rw, rh, picture.data(), pitch * 4);
    for (uint32_t y = 0; y < rh; ++y)
        for (uint32_t x = 0; x < rw; ++x) page[(size_t)(ry + y) * w + rx + x] = picture[(size_t)y * pitch + x];
    EXPECT_EQ(readBack(t, w, h), page);
    Gfx_SafeRelease(t);

    // The highest resident size while a 16 MB four-bit page is made from its
    // 32 MB of bytes (already in memory), from the moment before.
    const uint32_t lw = 4096, lh = 2048;
    std::vector<uint32_t> large((size_t)lw * lh, 0xFF112233u);
    int64_t before = 0;
    if (!GfxTest_ResetPeakResident(&before)) GTEST_SKIP() << "no way to reset the peak";
    desc.width = lw;
    desc.height = lh;
    data = {large.data(), lw * 4};
    ASSERT_EQ(d->CreateTexture2D(desc, &data, &t), GFX_OK);
    const int64_t pageBytes = (int64_t)lw * lh * 2;
    EXPECT_LT(GfxTest_PeakResidentSince(before), pageBytes + (4 << 20));
    Gfx_SafeRelease(t);
}

// A rectangle put up reaching past the texture's edge is refused, however
// large its width or height (an end past 2^32 must not wrap round to a small
// one), for each kind of page; one within the texture still goes up.
TEST_F(RenderTest, AnUpdateReachingPastTheTextureIsRefusedWhateverItsSize) {
    GfxDevice* d = GR_D3D_Device;
    const uint32_t n = 8;
    struct Case {
        int32_t x, y;
        uint32_t width, height;
        bool done;
    } cases[] = {
        {2, 1, 4, 3, true},            // within
        {2, 0, 0xFFFFFFFFu, 1, false},  // 2 + width wraps to 1
        {0, 3, 1, 0xFFFFFFFEu, false},  // 3 + height wraps to 1
        {7, 0, 0xFFFFFFF9u, 1, false},  // wraps to exactly 0
        {5, 0, 4, 1, false},            // one past the edge
    };
    for (GfxFormat format : {GFX_FORMAT_R8G8B8A8_UNORM, GFX_FORMAT_B4G4R4A4_UNORM}) {
        const std::vector<uint32_t> ground((size_t)n * n, 0xFF000000u);
        GfxTextureDesc desc;
        desc.width = desc.height = n;
        desc.format = format;
        desc.bindFlags = GFX_BIND_SHADER_RESOURCE;
        GfxSubresourceData data{ground.data(), n * 4};
        GfxTexture* t = nullptr;
        ASSERT_EQ(d->CreateTexture2D(desc, &data, &t), GFX_OK);
        // A small picture: only what the texture can hold is ever read.
        const std::vector<uint32_t> white((size_t)n * n, 0xFFFFFFFFu);
        for (const Case& c : cases) {
            d->UpdateTexture(t, 0, c.x, c.y, c.width, c.height, white.data(), n * 4);
            std::vector<uint32_t> got((size_t)n * n, 0xDEADBEEF), want = ground;
            ASSERT_EQ(d->ReadTexture(t, 0, 0, n, n, got.data(), n * 4), GFX_OK);
            if (c.done)
                for (uint32_t y = 0; y < c.height; ++y)
                    for (uint32_t x = 0; x < c.width; ++x) want[(size_t)(c.y + y) * n + c.x + x] = 0xFFFFFFFFu;
            EXPECT_EQ(got, want) << "format " << format << " at " << c.x << "," << c.y << " size " << c.width
                                 << " x " << c.height;
            // Put the ground back for the next case.
            d->UpdateTexture(t, 0, 0, 0, n, n, ground.data(), n * 4);
            std::vector<uint32_t> readBack((size_t)n * n, 0);
            EXPECT_EQ(d->ReadTexture(t, c.x, c.y, c.width, c.height, readBack.data(), n * 4) == GFX_OK, c.done)
                << "read at " << c.x << "," << c.y << " size " << c.width << " x " << c.height;
        }
        Gfx_SafeRelease(t);
    }
}

// The swap chain's buffer gets its storage at its first use, with the clear
// that waited for it: read before anything drew into it, it holds its last
// clear (the one made with the chain, then a later one made while it is the
// target); a present that draws the screen into it covers that clear.
TEST_F(RenderTest, TheChainBuffersClearWaitsForItsFirstUseAndADrawCoversIt) {
    GfxDevice* d = GR_D3D_Device;
    GfxTexture* buffer = Display_BackBuffer();
    ASSERT_NE(buffer, nullptr);
    const uint32_t w = buffer->desc.width, h = buffer->desc.height;
    auto read = [&] {
        VertexBatch_Flush();
        std::vector<uint32_t> pixels((size_t)w * h, 0xDEADBEEF);
        EXPECT_EQ(d->ReadTexture(buffer, 0, 0, w, h, pixels.data(), w * 4), GFX_OK);
        return pixels;
    };
    auto all = [&](uint32_t colour) { return std::vector<uint32_t>((size_t)w * h, colour); };
    EXPECT_EQ(read(), all(Rgba(0, 0, 0)));
    d->OMSetRenderTargets(1, &buffer, nullptr);
    // Read in the buffer's own channel order: a colour the same either way.
    const float magenta[4] = {1, 0, 1, 1};
    d->ClearRenderTargetView(buffer, magenta);
    EXPECT_EQ(read(), all(Rgba(255, 0, 255)));
    RenderTarget_Apply();
    // A screen smaller than the buffer is drawn into it, filling it.
    Graphics_SetScreenSize((int32_t)w / 2, (int32_t)h);
    ClearScreen(Rgba(0, 255, 0));
    g_FrameTiming.sleepTiming = 1;
    ASSERT_TRUE(Graphics_EndFrame(true));
    EXPECT_EQ(read(), all(Rgba(0, 255, 0)));
    Graphics_StartFrame();
}

TEST_F(RenderTest, ARotatedViewTurnsThePicture) {
    Graphics_SetupView(0, 0, W, H, 90);
    Quad16(0, 0, 16, 16, Rgba(255, 0, 0));  // the room's top-left quarter
    Graphics_SetupView(0, 0, W, H, 0);
    // Turned a quarter about the centre, it lands in another corner.
    EXPECT_EQ(PixelAt(4, 4), Rgba(0, 0, 0));
    int red = 0;
    for (uint32_t p : ReadScreen(0, 0, W, H)) red += p == Rgba(255, 0, 0);
    EXPECT_EQ(red, 16 * 16);
}

TEST_F(RenderTest, GetPixelReadsTheScreenTarget) {
    Quad16(5, 6, 6, 7, Rgba(1, 2, 3));
    VertexBatch_Flush();
    EXPECT_EQ(Graphics_GetPixel(5, 6), Rgba(1, 2, 3));
    EXPECT_EQ(Graphics_GetPixel(-5, 6), 0u);
}

TEST_F(RenderTest, AMultisampledSurfaceIsResolvedWhenRead) {
    g_DisplayState.aaLevel = 4;
    GPUTexture* surface = GPUTexture_Create(16, 16, 0, GPUTEX_CREATE_TARGET, GPU_FORMAT_RGBA8);
    ASSERT_TRUE(RenderTarget_Push());
    RenderTarget_Set(0, surface);
    ASSERT_NE(surface->deviceObjects, nullptr);
    EXPECT_NE(surface->deviceObjects->multisampled, nullptr);
    Graphics_SetViewport(0, 0, 16, 16);
    Graphics_SetupView(0, 0, 16, 16, 0);
    Graphics_ClearTargets(Rgba(0, 0, 0), 1.0f, 1);
    Quad16(0, 0, 8, 16, Rgba(0, 255, 0));
    RenderTarget_Pop();
    g_DisplayState.aaLevel = 0;
    uint32_t* pixels = GPUTexture_ReadRect(surface, 0, 0, 16, 16);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels[5 * 16 + 3], Rgba(0, 255, 0));
    EXPECT_EQ(pixels[5 * 16 + 12], Rgba(0, 0, 0));
    MemoryManager_Free(pixels);
    GPUTexture_Free(surface);
}

TEST_F(RenderTest, AScriptVertexBufferDrawsThroughACustomLayout) {
    // Position and colour, as a script vertex format describes them.
    static const GfxInputElement elements[] = {{"POSITION", 0, GFX_FORMAT_R32G32B32_FLOAT, 0, 0, 0},
                                               {"COLOR", 0, GFX_FORMAT_R8G8B8A8_UNORM, 0, 12, 0}};
    static const VertexFormatInfo format{0x1000001, 16, 6, elements, 2};
    g_GraphicsUpcalls.findVertexFormat = [](uint32_t handle) { return handle == format.handle ? &format : nullptr; };
    const Vertex16 strip[4] = {{2, 2, 0, Rgba(255, 255, 0)}, {10, 2, 0, Rgba(255, 255, 0)},
                               {2, 10, 0, Rgba(255, 255, 0)}, {10, 10, 0, Rgba(255, 255, 0)}};
    VertexBufferDevice buffer;
    ASSERT_TRUE(VertexBuffer_CreateDevice(&buffer, format.handle, 4, 0));
    VertexBuffer_Update(&buffer, strip, sizeof strip);
    VertexBuffer_Draw(PRIM_TRIANGLESTRIP, 4, 0, format.handle, nullptr, &buffer);
    EXPECT_EQ(PixelAt(5, 5), Rgba(255, 255, 0));
    EXPECT_EQ(PixelAt(11, 5), Rgba(0, 0, 0));
    VertexBuffer_ReleaseDevice(&buffer);
}

TEST_F(RenderTest, ABadTextureFormatIsReportedNotCrashed) {
    GPUTexture* t = GPUTexture_Create(4, 4, 0, 0, 99);
    GPUTexture_EnsureDeviceObjects(t, false, -1);
    const std::string& text = Graphics_LastCheckMessage();
    EXPECT_EQ(text.rfind("Win32 function failed: HRESULT: 0x80070057\n\nCall: GR_D3D_Device->CreateTexture2D at line ", 0),
              0u)
        << text;
    Quad24(t, 0, 0, 8, 8, Rgba(255, 255, 255));  // shows the white texture instead
    EXPECT_EQ(PixelAt(4, 4), Rgba(255, 255, 255));
    GPUTexture_Free(t);
}

TEST_F(RenderTest, AProgramThatDoesNotCompileIsRefusedWithItsLog) {
    GfxProgramDesc desc;
    desc.name = "broken";
    desc.vertexSource = "#version 330 core\nvoid main() { gl_Position = vec4(undeclared); }\n";
    desc.pixelSource = "#version 330 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";
    GfxProgram* p = nullptr;
    EXPECT_EQ(GR_D3D_Device->CreateProgram(desc, &p), GFX_E_FAIL);
    EXPECT_EQ(p, nullptr);
    EXPECT_NE(GR_D3D_Device->LastErrorText().find("Vertex program \"broken\" does not compile"), std::string::npos);
    // Line numbers are the source's own (the compiler names line 2).
    EXPECT_NE(GR_D3D_Device->LastErrorText().find("0:2("), std::string::npos) << GR_D3D_Device->LastErrorText();
}

TEST_F(RenderTest, BuiltInProgramsReflectTheBufferLayoutsTheCpuWrites) {
    const GfxProgramReflection& lit = g_BuiltinPrograms.programs[PAIR_LIT]->reflection;
    auto block = [&](const char* name) -> const GfxReflectedBlock* {
        for (const auto& b : lit.blocks)
            if (b.name == name) return &b;
        return nullptr;
    };
    const GfxReflectedBlock* transform = block("ModelViewProjectionConstantBuffer");
    const GfxReflectedBlock* lights = block("LightingConstantBuffer");
    const GfxReflectedBlock* vertexMaterial = block("MaterialConstantBuffer");
    const GfxReflectedBlock* pixelMaterial = block("PixelMaterialConstantBuffer");
    ASSERT_TRUE(transform && lights && vertexMaterial && pixelMaterial);
    EXPECT_EQ(transform->size, 192u);
    EXPECT_EQ(transform->slot, 0);
    EXPECT_EQ(vertexMaterial->size, 16u);
    EXPECT_EQ(vertexMaterial->slot, 1);
    EXPECT_EQ(lights->size, 528u);
    EXPECT_EQ(lights->slot, 2);
    EXPECT_TRUE(pixelMaterial->pixelStage);
    EXPECT_FALSE(pixelMaterial->vertexStage);
    EXPECT_EQ(pixelMaterial->slot, 0);
    // Members sit where the CPU writes them.
    auto offsetOf = [](const GfxReflectedBlock* b, const std::string& name) -> int64_t {
        for (const auto& m : b->members)
            if (m.name == name) return m.offset;
        return -1;
    };
    EXPECT_EQ(offsetOf(pixelMaterial, "PixelMaterialConstantBuffer.fogcol_r"), 4);
    EXPECT_EQ(offsetOf(pixelMaterial, "PixelMaterialConstantBuffer.alpharef"), 20);
    EXPECT_EQ(offsetOf(vertexMaterial, "rcpfogrange"), 12);
    EXPECT_EQ(offsetOf(lights, "m_pointlights[0].diffusecol"), 16 + 256 + 16);
    EXPECT_EQ(offsetOf(transform, "worldviewprojmat"), 128);
    ASSERT_EQ(lit.samplers.size(), 1u);
    EXPECT_EQ(lit.samplers[0].name, "simpleTexture");
    EXPECT_EQ(lit.samplers[0].slot, 0);
    EXPECT_EQ(lit.attributes.size(), 4u);

    // A layout that leaves out an input the program reads is refused.
    GfxInputElement positionOnly{"POSITION", 0, GFX_FORMAT_R32G32B32_FLOAT, 0, 0, 0};
    GfxInputLayout* layout = nullptr;
    EXPECT_EQ(GR_D3D_Device->CreateInputLayout(&positionOnly, 1, g_BuiltinPrograms.programs[PAIR_LIT], &layout),
              GFX_E_INVALIDARG);
    EXPECT_EQ(layout, nullptr);
}

}  // namespace
