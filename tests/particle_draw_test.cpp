// Particles on screen, headless: every built-in shape as drawn through the
// vertex batch against its own image, a frame of built-in effects, 100,000
// particles in one system, and a system destroyed while its layer is drawn.
// With KV_PICTURE_DIR set the pictures are also written there as PNG files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/core/Random.h"
#include "runtime/graphics/Frame.h"
#include "runtime/particles/Effect.h"
#include "runtime/particles/Particle.h"
#include "runtime/rooms/Room.h"
#include "runtime/rooms/Room_Draw.h"
#include "runtime/rooms/Room_Layers.h"
#include "runtime/rooms/RoomsUpcalls.h"
#include "support/GfxTestKit.h"

namespace {

class ParticleDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        Layer_SetSystemOn(false);
        Particle_Reset();
        Random_SetSeed(99);
    }
    void TearDown() override {
        Particle_Shutdown();
        world.Stop();
    }
    void Start(int32_t w, int32_t h) {
        if (!world.Start(w, h)) GTEST_SKIP() << "no EGL device can be created here";
        Particle_CreateShapeTextures();
        ClearScreen(Rgba(0, 0, 0));
    }
    static void Save(const char* name) {
        const char* dir = std::getenv("KV_PICTURE_DIR");
        if (!dir) return;
        VertexBatch_Flush();
        Graphics_SaveScreenshot((std::string(dir) + "/" + name + ".png").c_str());
    }
    // A system with one particle of a new type at (x, y).
    static int32_t One(int32_t shape, float x, float y, float size, int32_t colour) {
        int32_t t = ParticleType_Create();
        ParticleType_SetShape(t, shape);
        ParticleType_SetSize(t, size, size, 0, 0);
        ParticleType_SetColour1(t, colour);
        int32_t s = ParticleSystem_Create(-1, true);
        ParticleSystem_CreateParticles(s, x, y, t, 1);
        return s;
    }

    GfxWorld world;
};

TEST_F(ParticleDrawTest, EveryShapeDrawsItsOwnImageWhiteWithItsAlpha) {
    Start(256, 256);
    if (HasFatalFailure() || IsSkipped()) return;
    for (int32_t shape = 0; shape < PARTICLE_SHAPE_COUNT; ++shape)
        ParticleSystem_Draw(One(shape, (float)(shape % 4 * 64 + 32), (float)(shape / 4 * 64 + 32), 1, 0xFFFFFF));
    std::vector<uint32_t> screen = ReadScreen(0, 0, 256, 256);
    Save("particle_shapes");
    ASSERT_EQ(screen.size(), 256u * 256u);
    std::vector<uint32_t> image(64 * 64);
    for (int32_t shape = 0; shape < PARTICLE_SHAPE_COUNT; ++shape) {
        ParticleShape_Render(shape, image.data());
        int opaque = 0, clear = 0, worst = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const uint32_t pixel = image[(size_t)(y * 64 + x)];
                EXPECT_EQ(pixel & 0xFFFFFF, 0xFFFFFFu) << "shapes are white";
                const int alpha = (int)(pixel >> 24);
                opaque += alpha == 255;
                clear += alpha == 0;
                const uint32_t drawn = screen[(size_t)((shape / 4 * 64 + y) * 256 + shape % 4 * 64 + x)];
                worst = std::max(worst, std::abs(Channel(drawn, 0) - alpha));
            }
        EXPECT_LE(worst, 1) << "shape " << shape << " drawn unlike its image";
        EXPECT_GT(clear, 0) << "shape " << shape << " has no transparent pixel";
        EXPECT_LT(opaque, 64 * 64) << "shape " << shape;
    }
    // A few looks: the pixel is tiny, the disk round, the ring hollow.
    auto alphaAt = [&](int32_t shape, int x, int y) {
        ParticleShape_Render(shape, image.data());
        return (int)(image[(size_t)(y * 64 + x)] >> 24);
    };
    EXPECT_EQ(alphaAt(0, 32, 32), 255);
    EXPECT_EQ(alphaAt(0, 36, 32), 0);
    EXPECT_EQ(alphaAt(1, 32, 2), 255);
    EXPECT_EQ(alphaAt(1, 2, 2), 0);
    EXPECT_EQ(alphaAt(6, 32, 32), 0);
    EXPECT_GT(alphaAt(6, 32, 3), 200);
    EXPECT_EQ(alphaAt(5, 32, 32), 0);
    EXPECT_GT(alphaAt(7, 32, 32), 240);
    EXPECT_EQ(alphaAt(7, 1, 1), 0);
}

TEST_F(ParticleDrawTest, EffectsDrawAFrameOfColouredParticles) {
    Start(160, 120);
    if (HasFatalFailure() || IsSkipped()) return;
    Effect_Create(false, EFFECT_EXPLOSION, 40, 60, 1, 0x0080FF);
    Effect_Create(false, EFFECT_RING, 115, 35, 2, 0xFFFF00);
    Effect_Create(false, EFFECT_FIREWORK, 115, 85, 0, 0x00FF00);
    for (int i = 0; i < 4; ++i) Particle_UpdateAll();
    ParticleSystem_DrawAtDepth(ParticleSystem_MaxDrawDepth());
    ParticleSystem_DrawAtDepth(ParticleSystem_NextDrawDepth(ParticleSystem_MaxDrawDepth()));
    std::vector<uint32_t> screen = ReadScreen(0, 0, 160, 120);
    Save("particle_effects");
    auto lit = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += (screen[(size_t)(y * 160 + x)] & 0xFFFFFF) != 0;
        return n;
    };
    EXPECT_GT(lit(20, 40, 60, 80), 100) << "the explosion";
    EXPECT_GT(lit(90, 10, 140, 60), 50) << "the ring";
    EXPECT_GT(lit(95, 65, 135, 105), 10) << "the firework";
    EXPECT_EQ(lit(0, 0, 10, 10), 0);
    // The explosion is orange: red above blue wherever it shows.
    const uint32_t centre = screen[(size_t)(60 * 160 + 40)];
    EXPECT_GT(Channel(centre, 0), Channel(centre, 2));
}

TEST_F(ParticleDrawTest, HundredThousandParticlesDrawInBatchesThatNeverOverflow) {
    Start(256, 256);
    if (HasFatalFailure() || IsSkipped()) return;
    int32_t t = ParticleType_Create();
    ParticleType_SetShape(t, 2);
    ParticleType_SetSize(t, 1.0f / 16, 1.0f / 16, 0, 0);  // 4 x 4 pixels
    int32_t s = ParticleSystem_Create(-1, true);
    for (int i = 0; i < 1000; ++i)
        ParticleSystem_CreateParticles(s, (float)(8 + i % 40 * 6), (float)(8 + i / 40 * 9), t, 100);
    ASSERT_EQ(ParticleSystem_CountParticles(s), 100000);
    VertexBatch_Flush();
    g_VertexBatch.stats = VertexBatchStats();
    ParticleSystem_Draw(s);
    VertexBatch_Flush();
    EXPECT_LE(g_VertexBatch.stats.largestBatch, VertexBatch_MaxVerts());
    EXPECT_GE(g_VertexBatch.stats.drawCalls, 100000u * 4 / VertexBatch_MaxVerts());
    EXPECT_EQ(PixelAt(8, 8), Rgba(255, 255, 255));
    EXPECT_EQ(PixelAt(8 + 39 * 6, 8 + 24 * 9), Rgba(255, 255, 255)) << "the last particles drawn too";
    EXPECT_EQ(PixelAt(11, 8), Rgba(0, 0, 0));
}

TEST_F(ParticleDrawTest, SystemDestroyedWhileItsLayerIsDrawnIsSkippedAndRemovedAfter) {
    Start(96, 32);
    if (HasFatalFailure() || IsSkipped()) return;
    Layer_SetSystemOn(true);
    Layer_ResetGlobals();
    CRoom* room = new CRoom();
    room->width = 96, room->height = 32;
    g_RunRoom = room;
    Room_InitLayerMaps(room);
    CLayer* layer = Layer_Create(room, 0, "Sparks");
    // Elements other than instances go to the front: make C, B, A to walk A, B, C.
    auto make = [&](float x, int32_t colour) {
        int32_t tp = ParticleType_Create();
        ParticleType_SetShape(tp, 2);
        ParticleType_SetSize(tp, 0.25f, 0.25f, 0, 0);
        ParticleType_SetColour1(tp, colour);
        int32_t sys = ParticleSystem_Create(layer->id, true);
        ParticleSystem_CreateParticles(sys, x, 16, tp, 1);
        return sys;
    };
    const int32_t c = make(80, 0xFF0000), b = make(48, 0x00FF00), a = make(16, 0x0000FF);
    ASSERT_EQ(layer->elements.count, 3);
    static int32_t s_first, s_victim;
    s_first = a, s_victim = b;
    // What a Draw event between the elements would do: A's drawing destroys B.
    g_RoomsUpcalls.particleSystemDraw = [](int32_t system) {
        ParticleSystem_DrawElement(system);
        if (system == s_first) ParticleSystem_Destroy(s_victim);
    };
    RoomViewRect rect;
    rect.x2 = 96, rect.y2 = 32;
    Room_DrawLayers(rect);
    Save("particle_destroyed_on_layer");
    EXPECT_EQ(PixelAt(16, 16), Rgba(255, 0, 0)) << "A";
    EXPECT_EQ(PixelAt(48, 16), Rgba(0, 0, 0)) << "B was destroyed before the walk reached it";
    EXPECT_EQ(PixelAt(80, 16), Rgba(0, 0, 255)) << "C: the walk went on past B's element";
    EXPECT_FALSE(ParticleSystem_Exists(b));
    EXPECT_TRUE(ParticleSystem_Exists(c));
    EXPECT_EQ(layer->elements.count, 3) << "kept while the layer is drawn";
    Particle_ProcessPendingDepthChanges();
    EXPECT_EQ(layer->elements.count, 2);
    // B's slot is reused; the new system draws only its own particles.
    EXPECT_EQ(make(48, 0xFFFFFF), b);
    g_RoomsUpcalls.particleSystemDraw = ParticleSystem_DrawElement;
    ClearScreen(Rgba(0, 0, 0));
    Room_DrawLayers(rect);
    EXPECT_EQ(PixelAt(48, 16), Rgba(255, 255, 255));
    g_RoomsUpcalls.particleSystemDraw = nullptr;

    Particle_Reset();
    Room_DestroyLayers(room);
    g_RunRoom = nullptr;
    delete room;
    Layer_ResetGlobals();
    Layer_SetSystemOn(false);
}

}  // namespace
