// The particle engine without drawing: seeded bursts pinned particle by
// particle, random ranges, colour modes, the update stages, emitter shapes,
// systems on room layers across rooms, the builtins and the built-in effects.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "runtime/core/Random.h"
#include "runtime/particles/Effect.h"
#include "runtime/particles/Particle.h"
#include "runtime/rooms/Room.h"
#include "runtime/rooms/Room_Layers.h"
#include "support/ErrorCapture.h"
#include "support/ValueCall.h"

namespace {

std::vector<std::string> g_Console;
void Record(const char* text) { g_Console.emplace_back(text); }

class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override {
        Layer_SetSystemOn(false);
        Particle_Reset();
        Function_Reset();
        Particle_RegisterBuiltins();
        previous_ = Particle_SetConsoleSink(Record);
        g_Console.clear();
        Random_SetSeed(1234);
    }
    void TearDown() override {
        Particle_Reset();
        Particle_SetConsoleSink(previous_);
        Layer_SetSystemOn(false);
        Function_Reset();
    }
    static Particle& P(int32_t system, size_t i) { return ParticleSystem_Get(system)->particles[i]; }

    ParticleConsoleSink previous_ = nullptr;
};

// Makes the burst of the pinned test: 4 particles from a gaussian ellipse.
int32_t SeededBurst() {
    int32_t t = ParticleType_Create();
    ParticleType_SetSpeed(t, 1, 3, -0.25f, 0);
    ParticleType_SetDirection(t, 0, 360, 0, 0);
    ParticleType_SetLife(t, 10, 20);
    ParticleType_SetColourRGB(t, 0, 255, 100, 200, 50, 60);
    ParticleType_SetGravity(t, 0.5f, 270);
    int32_t s = ParticleSystem_Create(-1, true);
    int32_t e = ParticleEmitter_Create(s);
    ParticleEmitter_SetRegion(s, e, 0, 100, 0, 50, 1, 1);
    ParticleEmitter_Burst(s, e, t, 4);
    return s;
}

TEST_F(ParticleTest, SeededBurstIsPinnedForItsFirstUpdates) {
    struct Pinned {
        float x, y, speed, direction;
        int32_t colour, lifetime;
    };
    // Frame 0 (as made), then after one and two updates.
    const Pinned expected[3][2] = {
        {{45.0350266f, 18.2923241f, 1.69277263f, 317.021729f, 0x3ABE70, 11},
         {39.8553848f, 28.7368393f, 1.45399928f, 154.457306f, 0x357DDF, 17}},
        {{46.0905762f, 19.7758923f, 1.82075834f, 305.431641f, 0x3ABE70, 11},
         {38.7690582f, 28.7176952f, 1.08649421f, 178.990356f, 0x357DDF, 17}},
        {{47.001194f, 21.5557575f, 1.99928677f, 297.095276f, 0x3ABE70, 11},
         {37.9326935f, 29.2029552f, 0.966945231f, 210.122406f, 0x357DDF, 17}},
    };
    int32_t s = SeededBurst();
    ASSERT_EQ(ParticleSystem_CountParticles(s), 4);
    for (int frame = 0; frame < 3; ++frame) {
        if (frame > 0) ParticleSystem_Update(s);
        for (size_t i = 0; i < 2; ++i) {
            const Particle& p = P(s, i);
            const Pinned& e = expected[frame][i];
            EXPECT_FLOAT_EQ(p.x, e.x) << frame << ":" << i;
            EXPECT_FLOAT_EQ(p.y, e.y) << frame << ":" << i;
            EXPECT_FLOAT_EQ(p.speed, e.speed) << frame << ":" << i;
            EXPECT_FLOAT_EQ(p.direction, e.direction) << frame << ":" << i;
            EXPECT_EQ(p.colour, e.colour) << frame << ":" << i;
            EXPECT_EQ(p.lifetime, e.lifetime) << frame << ":" << i;
        }
    }
    // The same seed repeats the run particle for particle.
    std::vector<Particle> first = ParticleSystem_Get(s)->particles;
    Particle_Reset();
    Random_SetSeed(1234);
    int32_t again = SeededBurst();
    ParticleSystem_Update(again);
    ParticleSystem_Update(again);
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(P(again, i).x, first[i].x);
        EXPECT_EQ(P(again, i).wiggleSeed, first[i].wiggleSeed);
    }
}

TEST_F(ParticleTest, RangesDrawOnlyWhenTheyHaveWidth) {
    RandomState before, after;
    Random_SaveState(&before);
    EXPECT_EQ(Particle_RandomInRange(30, 20, 0), 30);
    EXPECT_EQ(Particle_RandomInRange(5, 5, 1), 5);
    Random_SaveState(&after);
    EXPECT_EQ(before.index, after.index) << "no number drawn";
    for (int32_t distribution : {0, 1, 2})
        for (int i = 0; i < 200; ++i) {
            float v = Particle_RandomInRange(10, 20, distribution);
            EXPECT_GE(v, 10);
            EXPECT_LE(v, 20);
        }
    // Inverse gaussian values crowd at both ends, gaussian ones in the middle.
    int middle[3] = {};
    for (int32_t distribution : {1, 2})
        for (int i = 0; i < 1000; ++i)
            middle[distribution] += std::fabs(Particle_RandomInRange(0, 1, distribution) - 0.5f) < 0.25f;
    EXPECT_GT(middle[1], 800);
    EXPECT_LT(middle[2], 200);
}

TEST_F(ParticleTest, ColourModesGiveBirthAndAgeColours) {
    struct Case {
        const char* name;
        void (*set)(int32_t t);
        int32_t birth;    // -1: random, checked by range
        int32_t atHalf;   // the colour at half its life
    } cases[] = {
        {"one", [](int32_t t) { ParticleType_SetColour1(t, 0x0000FF); }, 0x0000FF, 0x0000FF},
        {"two", [](int32_t t) { ParticleType_SetColour2(t, 0x000000, 0xFFFFFF); }, 0x000000, 0x808080},
        {"three", [](int32_t t) { ParticleType_SetColour3(t, 0x0000FF, 0x00FF00, 0xFF0000); }, 0x0000FF, 0x00FF00},
        {"rgb", [](int32_t t) { ParticleType_SetColourRGB(t, 10, 10, 20, 20, 30, 30); }, 0x1E140A, 0x1E140A},
        {"hsv", [](int32_t t) { ParticleType_SetColourHSV(t, 0, 0, 0, 0, 200, 200); }, 0xC8C8C8, 0xC8C8C8},
        {"mix", [](int32_t t) { ParticleType_SetColourMix(t, 0x000000, 0x0000FF); }, -1, -1},
    };
    for (const Case& c : cases) {
        Particle_Reset();
        int32_t t = ParticleType_Create();
        ParticleType_SetLife(t, 10, 10);
        c.set(t);
        int32_t s = ParticleSystem_Create(-1, true);
        ParticleSystem_CreateParticles(s, 0, 0, t, 1);
        const int32_t birth = P(s, 0).colour;
        if (c.birth >= 0) EXPECT_EQ(birth, c.birth) << c.name;
        else EXPECT_EQ(birth & 0xFFFF00, 0) << c.name;  // a mix of black and red
        for (int i = 0; i < 5; ++i) ParticleSystem_Update(s);
        EXPECT_EQ(P(s, 0).colour, c.atHalf >= 0 ? c.atHalf : birth) << c.name;
    }
    // A colour given at creation lasts only until a mode-1 type's first update.
    Particle_Reset();
    int32_t t = ParticleType_Create();
    ParticleType_SetColour2(t, 0x000000, 0x000000);
    int32_t s = ParticleSystem_Create(-1, true);
    ParticleSystem_CreateParticlesColour(s, 0, 0, t, 0x0000FF, 1);
    EXPECT_EQ(P(s, 0).colour, 0x0000FF);
    ParticleSystem_Update(s);
    EXPECT_EQ(P(s, 0).colour, 0);
}

TEST_F(ParticleTest, UpdateAgesMovesAndFadesInItsOrder) {
    int32_t t = ParticleType_Create();
    ParticleType_SetSpeed(t, 2, 2, -0.5f, 0);
    ParticleType_SetLife(t, 10, 10);
    ParticleType_SetAlpha3(t, 1, 0.5f, 0);
    int32_t s = ParticleSystem_Create(-1, true);
    ParticleSystem_CreateParticles(s, 0, 0, t, 1);
    std::vector<float> speeds, xs, alphas;
    for (int i = 0; i < 9; ++i) {
        ParticleSystem_Update(s);
        speeds.push_back(P(s, 0).speed);
        xs.push_back(P(s, 0).x);
        alphas.push_back(P(s, 0).alpha);
    }
    EXPECT_EQ(speeds, (std::vector<float>{1.5f, 1, 0.5f, 0, 0, 0, 0, 0, 0})) << "never negative";
    EXPECT_FLOAT_EQ(xs[3], 3);
    EXPECT_FLOAT_EQ(alphas[4], 0.5f);  // age 5
    EXPECT_NEAR(alphas[8], 0.1f, 1e-6);  // age 9
    ParticleSystem_Update(s);
    EXPECT_EQ(ParticleSystem_CountParticles(s), 0) << "dies in the update that reaches its lifetime";

    // Gravity turns a particle moving right towards 270 and speeds it up.
    int32_t g = ParticleType_Create();
    ParticleType_SetSpeed(g, 1, 1, 0, 0);
    ParticleType_SetGravity(g, 0.5f, 270);
    ParticleSystem_CreateParticles(s, 0, 0, g, 1);
    ParticleSystem_Update(s);
    EXPECT_NEAR(P(s, 0).direction, 360 - std::atan2(0.5, 1) * 180 / M_PI, 1e-3);
    EXPECT_NEAR(P(s, 0).speed, std::sqrt(1.25), 1e-6);
}

TEST_F(ParticleTest, StepAndDeathSpawningFollowTheirNumbers) {
    int32_t child = ParticleType_Create();
    ParticleType_SetLife(child, 1, 1);
    int32_t parent = ParticleType_Create();
    ParticleType_SetLife(parent, 3, 3);
    ParticleType_SetStep(parent, 2, child);
    ParticleType_SetDeath(parent, 5, child);
    int32_t s = ParticleSystem_Create(-1, true);
    ParticleSystem_CreateParticles(s, 0, 0, parent, 1);
    // Step particles made in an update age in that same update: with a life
    // of 1 they are gone at its end.
    ParticleSystem_Update(s);
    EXPECT_EQ(ParticleSystem_CountParticles(s), 1);
    ParticleSystem_Update(s);
    ParticleSystem_Update(s);  // the parent dies: its five death particles die with it
    EXPECT_EQ(ParticleSystem_CountParticles(s), 0);

    // A chance step of -3: at most one a frame, about a third of the frames.
    ParticleType_SetLife(child, 100, 100);
    ParticleType_SetLife(parent, 1000, 1000);
    ParticleType_SetStep(parent, -3, child);
    ParticleSystem_CreateParticles(s, 0, 0, parent, 1);
    for (int i = 0; i < 300; ++i) ParticleSystem_Update(s);
    const int32_t made = ParticleSystem_CountParticles(s) - 1;
    EXPECT_GT(made, 0);
    EXPECT_LE(made, 100);  // 100 updates' worth of children alive, at most one each
    EXPECT_NEAR(made, 33, 20);

    ErrorCapture errors;
    ParticleType_SetStep(parent, 1, parent);
    ParticleSystem_Update(s);
    EXPECT_EQ(errors.last(), "Error: a particle cannot spawn another of the same type");
}

TEST_F(ParticleTest, EmittersMakeExactlyTheNumberAskedInsideTheirShape) {
    int32_t t = ParticleType_Create();
    int32_t s = ParticleSystem_Create(-1, true);
    int32_t e = ParticleEmitter_Create(s);
    struct Case {
        int32_t shape, distribution;
        bool (*inside)(float u, float v);
    } cases[] = {
        {1, 0, [](float u, float v) { return (u - .5f) * (u - .5f) + (v - .5f) * (v - .5f) <= .2501f; }},
        {2, 2, [](float u, float v) { return std::fabs(u - .5f) + std::fabs(v - .5f) <= .5001f; }},
        {3, 1, [](float u, float v) { return std::fabs(u - v) < 1e-5f; }},
        {0, 0, [](float u, float v) { return u >= 0 && u <= 1 && v >= 0 && v <= 1; }},
    };
    for (const Case& c : cases) {
        ParticleSystem_ClearParticles(s);
        ParticleEmitter_SetRegion(s, e, 0, 100, 0, 50, c.shape, c.distribution);
        ParticleEmitter_Burst(s, e, t, 500);
        ASSERT_EQ(ParticleSystem_CountParticles(s), 500) << c.shape;
        for (const Particle& p : ParticleSystem_Get(s)->particles)
            ASSERT_TRUE(c.inside(p.x / 100, p.y / 50)) << c.shape << " at " << p.x << "," << p.y;
    }
    ParticleSystem_ClearParticles(s);
    for (int i = 0; i < 400; ++i) ParticleEmitter_Burst(s, e, t, -4);
    EXPECT_NEAR(ParticleSystem_CountParticles(s), 100, 35);

    // A destroyed emitter's slot is reused, cleared.
    ParticleEmitter_SetStream(s, e, t, 3);
    ParticleEmitter_Destroy(s, e);
    EXPECT_FALSE(ParticleEmitter_Exists(s, e));
    EXPECT_EQ(ParticleEmitter_Create(s), e);
    EXPECT_EQ(ParticleSystem_Get(s)->emitters[(size_t)e].streamNumber, 0);
    ParticleEmitter_SetStream(s, 7, t, 1);
    ParticleSystem_CreateParticles(s, 0, 0, t + 5, 1);
    EXPECT_EQ(g_Console, (std::vector<std::string>{"part_emitter_stream :: specified emitter does not exist\n",
                                                   "part_particles_create :: particle type does not exist!\n"}));
}

TEST_F(ParticleTest, TypesAndSystemsReuseTheLowestFreeSlot) {
    int32_t a = ParticleType_Create(), b = ParticleType_Create();
    ParticleType_SetColourHSV(b, 1, 2, 3, 4, 5, 6);
    ParticleType_SetBlend(b, true);
    ParticleType_Clear(b);
    EXPECT_EQ(ParticleType_Get(b)->colourValues[5], 6) << "kept by a clear";
    EXPECT_TRUE(ParticleType_Get(b)->additive);
    ParticleType_Destroy(a);
    EXPECT_EQ(ParticleType_Create(), a);
    EXPECT_EQ(ParticleType_Get(a)->colourValues[5], 0);
    EXPECT_FALSE(ParticleType_Get(a)->additive);

    int32_t s0 = ParticleSystem_Create(-1, true), s1 = ParticleSystem_Create(-1, true);
    ParticleSystem_CreateParticles(s1, 0, 0, b, 3);
    ParticleType_Destroy(b);  // its particles still age, neither move nor draw
    ParticleSystem_Destroy(s0);
    EXPECT_EQ(ParticleSystem_Create(-1, true), s0);
    int32_t maxIndex = 0, allocated = 0;
    EXPECT_EQ(ParticleSystem_CountInUse(&maxIndex, &allocated), 2);
    EXPECT_EQ(maxIndex, 1);
    for (int i = 0; i < 100; ++i) ParticleSystem_Update(s1);
    EXPECT_EQ(ParticleSystem_CountParticles(s1), 0);
}

// ---- Room layers ----------------------------------------------------------------

class ParticleLayerTest : public ParticleTest {
protected:
    void SetUp() override {
        ParticleTest::SetUp();
        Layer_SetSystemOn(true);
        Layer_ResetGlobals();
        room = NewRoom();
    }
    void TearDown() override {
        EndRoom(room);
        ParticleTest::TearDown();
        Layer_ResetGlobals();
    }
    static CRoom* NewRoom() {
        CRoom* r = new CRoom();
        g_RunRoom = r;
        Room_InitLayerMaps(r);
        return r;
    }
    static void EndRoom(CRoom*& r) {
        if (!r) return;
        Room_DestroyLayers(r);
        if (g_RunRoom == r) g_RunRoom = nullptr;
        delete r;
        r = nullptr;
    }
    static CLayer* LayerOf(int32_t system) { return Layer_FindById(g_RunRoom, ParticleSystem_GetLayer(system)); }

    CRoom* room = nullptr;
};

TEST_F(ParticleLayerTest, SystemsLiveOnLayersAndFollowDepthChangesAfterTheStage) {
    CLayer* fx = Layer_Create(room, 40, "Effects");
    int32_t s = ParticleSystem_Create(fx->id, false);
    EXPECT_EQ(ParticleSystem_GetLayer(s), fx->id);
    EXPECT_EQ(ParticleSystem_Get(s)->depth, 40);
    EXPECT_EQ(Call("part_system_create_layer", {"missing"}).real(), -1);

    // Two depth changes before the stage ends: one new element, at the last.
    ParticleSystem_SetDepth(s, 10.7f);
    ParticleSystem_SetDepth(s, 25.2f);
    EXPECT_EQ(ParticleSystem_GetLayer(s), fx->id);
    Particle_ProcessPendingDepthChanges();
    CLayer* moved = LayerOf(s);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->depth, 25);
    EXPECT_TRUE(moved->dynamic);
    EXPECT_EQ(moved->elements.count, 1);

    // A clear moves the element to a layer at depth 0.
    const int32_t movedId = moved->id;
    ParticleSystem_Clear(s, true);
    EXPECT_EQ(LayerOf(s)->depth, 0);
    EXPECT_EQ(Layer_FindById(room, movedId), nullptr) << "the emptied runner-made layer went";
    const int32_t element = ParticleSystem_Get(s)->elementId;
    ParticleSystem_Clear(s, true);
    EXPECT_EQ(ParticleSystem_Get(s)->elementId, element) << "already at depth 0: kept";

    // Moving to a layer the room lacks: a runner-made layer at its depth.
    ParticleSystem_SetDepth(s, 60);
    ParticleSystem_SetLayer(s, 12345);
    EXPECT_EQ(LayerOf(s)->depth, 60);
    EXPECT_EQ(Call("part_system_layer", {s, "Effects"}).real(), -1) << "-1 even when it moves";
    EXPECT_EQ(ParticleSystem_GetLayer(s), fx->id);
}

TEST_F(ParticleLayerTest, PersistentSystemsFollowTheirLayerNameIntoTheNextRoom) {
    CLayer* fx = Layer_Create(room, 40, "Effects");
    int32_t named = ParticleSystem_Create(fx->id, true);
    int32_t dynamic = ParticleSystem_Create(-1, true);
    ParticleSystem_SetDepth(dynamic, -7);
    Particle_ProcessPendingDepthChanges();
    int32_t local = ParticleSystem_Create(fx->id, false);
    int32_t t = ParticleType_Create();
    ParticleSystem_CreateParticles(named, 0, 0, t, 5);

    Particle_RoomEnd();
    EndRoom(room);
    EXPECT_FALSE(ParticleSystem_Exists(local)) << "ends with its room";
    room = NewRoom();
    CLayer* other = Layer_Create(room, 5, "Background");
    Particle_RoomStart();

    CLayer* again = LayerOf(named);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(std::string(again->name), "Effects") << "made at the system's depth";
    EXPECT_EQ(again->depth, 40);
    EXPECT_NE(again, other);
    EXPECT_EQ(ParticleSystem_CountParticles(named), 5) << "particles carry over";
    EXPECT_TRUE(LayerOf(dynamic)->dynamic);
    EXPECT_EQ(LayerOf(dynamic)->depth, -7);
    EXPECT_EQ(ParticleSystem_Create(-1, true), local) << "its slot is free again";
}

// ---- Builtins and effects ------------------------------------------------------------

TEST_F(ParticleTest, BuiltinsRegisterEveryNameWithColourAndColorSharingRoutines) {
    EXPECT_EQ(Function_Count(), 61);
    for (const char* suffix : {"1", "2", "3", "_mix", "_rgb", "_hsv"}) {
        BuiltinRoutine colour = nullptr, color = nullptr;
        Function_GetInfo(Function_Find((std::string("part_type_colour") + suffix).c_str()), nullptr, &colour, nullptr);
        Function_GetInfo(Function_Find((std::string("part_type_color") + suffix).c_str()), nullptr, &color, nullptr);
        EXPECT_EQ(colour, color) << suffix;
    }
    double t = Call("part_type_create", {}).real();
    double s = Call("part_system_create", {}).real();
    Call("part_particles_create_color", {s, 3, 4, t, 0xFF, 2});
    EXPECT_EQ(Call("part_particles_count", {s}).real(), 2);
    EXPECT_EQ(P((int32_t)s, 1).colour, 0xFF);
    double e = Call("part_emitter_create", {s}).real();
    Call("part_emitter_destroy", {s, e});
    EXPECT_EQ(Call("part_emitter_exists", {s, e}).real(), 0);
}

TEST_F(ParticleTest, EffectTimeScaleFollowsTheGameSpeedAndMeasuredRate) {
    struct Case {
        double speed;
        int32_t measured;
        float scale;
    } cases[] = {{30, 30, 1}, {60, 25, 1}, {60, 58, 0.5f}, {60, 45, 30.0f / 45}, {120, 118, 0.25f}};
    Layer_SetSystemOn(true);
    static double speed;
    static int32_t measured;
    g_ParticlesUpcalls.gameSpeed = [] { return speed; };
    g_ParticlesUpcalls.framesLastSecond = [] { return measured; };
    for (const Case& c : cases) {
        speed = c.speed, measured = c.measured;
        EXPECT_FLOAT_EQ(Effect_TimeScale(), c.scale) << c.speed << "/" << c.measured;
    }
    // At 60 with 58 measured a small explosion lives twice as long, at half speed.
    speed = 60, measured = 58;
    Effect_Create(false, EFFECT_EXPLOSION, 10, 20, 0, 0x00FF00);
    const ParticleSystem* above = ParticleSystem_Get(Effect_AboveSystem());
    ASSERT_EQ(above->particles.size(), 21u);
    for (size_t i = 0; i < 20; ++i) {
        EXPECT_GE(above->particles[i].lifetime, 20);
        EXPECT_LE(above->particles[i].lifetime, 30);
        EXPECT_FLOAT_EQ(above->particles[i].speed, 1);
        EXPECT_EQ(above->particles[i].colour, 0x00FF00);
    }
    EXPECT_EQ(above->particles[20].lifetime, 30) << "the puff lives the main type's longest";
    EXPECT_EQ(above->particles[20].colour, 0);
    g_ParticlesUpcalls = ParticlesUpcalls();
}

TEST_F(ParticleTest, EffectsMakeTheirSystemsOnceAndClearWithoutMakingAnything) {
    Effect_Clear();
    EXPECT_EQ(Effect_AboveSystem(), -1) << "a clear makes nothing";
    Effect_Create(true, 12, 0, 0, 1, 0);
    EXPECT_TRUE(ParticleSystem_Exists(Effect_BelowSystem()));
    EXPECT_TRUE(ParticleSystem_Exists(Effect_AboveSystem()));
    EXPECT_EQ(ParticleType_SlotCount(), 35);
    EXPECT_EQ(ParticleSystem_Get(Effect_BelowSystem())->depth, 100000);
    EXPECT_EQ(ParticleSystem_Get(Effect_AboveSystem())->depth, -100000);

    struct Case {
        int32_t kind, size;
        size_t count;
    } cases[] = {{EFFECT_RING, 0, 1},      {EFFECT_FIREWORK, 2, 250}, {EFFECT_SMOKE, 5, 11},
                 {EFFECT_STAR, 0, 1},      {EFFECT_CLOUD, 2, 1},      {EFFECT_RAIN, 1, 0},
                 {EFFECT_SNOW, 2, 0}};
    for (const Case& c : cases) {
        Effect_Clear();
        Effect_Create(true, c.kind, 50, 50, c.size, 0xFFFFFF);
        EXPECT_EQ(ParticleSystem_CountParticles(Effect_BelowSystem()), (int32_t)c.count) << c.kind;
    }
    // With a room, rain falls from above it across 1.2 times its width.
    CRoom room;
    room.width = 200, room.height = 100;
    g_RunRoom = &room;
    Effect_Clear();
    Effect_Create(true, EFFECT_RAIN, 0, 0, 2, 0xFFFFFF);
    g_RunRoom = nullptr;
    const ParticleSystem* below = ParticleSystem_Get(Effect_BelowSystem());
    ASSERT_EQ(below->particles.size(), 9u);
    for (const Particle& p : below->particles) {
        EXPECT_GE(p.y, -30);
        EXPECT_LT(p.y, -10);
        EXPECT_LT(p.x, 240);
        EXPECT_EQ(p.lifetime, 20);
    }
    // A star's small size starts at its minimum: the maximum lies below it.
    Effect_Create(false, EFFECT_STAR, 0, 0, 0, 0);
    EXPECT_FLOAT_EQ(ParticleSystem_Get(Effect_AboveSystem())->particles.back().size, 0.4f);
    Effect_Clear();
    EXPECT_EQ(ParticleSystem_CountParticles(Effect_AboveSystem()), 0);
    // Destroyed effect systems are made again by the next effect.
    ParticleSystem_Destroy(Effect_AboveSystem());
    Effect_Create(false, EFFECT_RING, 0, 0, 0, 0);
    EXPECT_EQ(ParticleSystem_CountParticles(Effect_AboveSystem()), 1);
}

}  // namespace
