// The particle engine: particle types, systems, emitters and particles.
//
// Everything is addressed by small integer indices into two tables, one of
// types and one of systems; an emitter is (system index, emitter index). A
// slot freed by a destroy is reused by the next create (the lowest free slot
// wins); when none is free the table grows by one slot. A table shrinks only
// when everything in it is destroyed at once.
//
// A type is the recipe its particles follow: start ranges, per-update
// increases, wiggles, gravity, colour and alpha over life, spawning on every
// update (step) and at death, and how it is drawn (one of 14 built-in shapes
// or a sprite). A system holds its live particles oldest first, its emitters,
// a draw order, depth, offset and the two automatic flags. Emitters are
// regions that make particles in bursts or every update (streams).
//
// Random numbers come from the runner's one generator, and every routine
// draws them in a fixed order (Particle_Initialise, Particle_RandomInRange,
// ParticleEmitter_Burst): a seeded run repeats particle for particle.
//
// Numbers are 32-bit floats unless stated; angles are degrees,
// counter-clockwise, 0 to the right and 90 up the screen; colours are 24-bit
// words 0xBBGGRR.
//
// In games with room layers every system is represented by a particle-system
// element (kind 6) on a layer of the current room, and the layer drawing draws
// it there; the element follows depth changes (queued and applied after each
// event stage), clears, moves between layers, and room changes: persistent
// systems come back on the layer of the same name in the next room, the
// others end with their room (Particle_Layers.cpp). Without room layers the
// room drawing walks the systems' depths (ParticleSystem_MaxDrawDepth and its
// kin).
//
// Everything here runs on the main thread.
#pragma once

#include <cstdint>
#include <vector>

struct GPUTexture;

constexpr int32_t PARTICLE_SHAPE_COUNT = 14;
constexpr int32_t PARTICLE_SHAPE_SIZE = 64;  // every built-in shape image is 64 x 64
constexpr float PARTICLE_DEPTH_NONE = -1e9f;

enum ParticleColourMode : int32_t {
    PARTICLE_COLOUR_ONE = 0,
    PARTICLE_COLOUR_TWO = 1,
    PARTICLE_COLOUR_THREE = 2,
    PARTICLE_COLOUR_RGB = 3,
    PARTICLE_COLOUR_HSV = 4,
    PARTICLE_COLOUR_MIX = 5,
};

struct ParticleType {
    int32_t sprite = -1;          // used instead of a shape when it names a sprite
    bool animated = true;         // sprite frames advance with age
    bool stretched = false;       // the whole animation spans the particle's life
    bool randomFrame = false;     // each particle starts at a random frame
    int32_t shape = 0;            // built-in shape 0..13
    float sizeMin = 1, sizeMax = 1, sizeIncrease = 0, sizeWiggle = 0;
    float xScale = 1, yScale = 1;
    int32_t lifeMin = 100, lifeMax = 100;  // updates
    int32_t deathType = 0, deathNumber = 0;  // a negative number: one particle, by chance
    int32_t stepType = 0, stepNumber = 0;
    float speedMin = 0, speedMax = 0, speedIncrease = 0, speedWiggle = 0;
    float directionMin = 0, directionMax = 0, directionIncrease = 0, directionWiggle = 0;
    float gravityAmount = 0, gravityDirection = 270;
    float angleMin = 0, angleMax = 0, angleIncrease = 0, angleWiggle = 0;
    bool angleRelative = false;   // the drawing angle is added to the direction of motion
    int32_t colourMode = PARTICLE_COLOUR_ONE;
    // Modes 0-2 and 5: colours 1..3 in values[0..2]. Modes 3 and 4: minimum
    // and maximum of the three channels (R, G, B or H, S, V) in pairs.
    // Clearing a type resets only the first three; values[3..5] and
    // additive keep what they had.
    int32_t colourValues[6] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0, 0, 0};
    float alpha1 = 1, alpha2 = 1, alpha3 = 1;  // at birth, mid-life and death
    bool additive = false;
};

struct ParticleEmitter {
    bool exists = false;          // false once destroyed; the record keeps its slot
    int32_t streamNumber = 0;     // per update; negative n: one with a chance of 1 in -n
    float xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    int32_t distribution = 0;     // 0 linear, 1 gaussian, 2 inverse gaussian
    int32_t shape = 0;            // 0 rectangle, 1 ellipse, 2 diamond, 3 line
    int32_t streamType = 0;
};

struct Particle {
    bool alive = false;
    int32_t type = 0;
    int32_t age = 0;              // updates lived
    int32_t lifetime = 0;         // updates it lives
    float x = 0, y = 0;
    float xPrevious = 0, yPrevious = 0;
    float speed = 0, direction = 0, angle = 0;
    int32_t colour = 0;
    float alpha = 0, size = 0;
    int32_t frameOffset = 0;      // first sprite frame
    int32_t wiggleSeed = 0;       // shifts the phase of every wiggle
};

struct ParticleSystem {
    std::vector<Particle> particles;  // the live particles, oldest first
    std::vector<ParticleEmitter> emitters;  // destroyed ones included
    bool oldestFirst = true;      // draw order
    float depth = 0;
    float x = 0, y = 0;           // added to every particle when drawn
    bool automaticUpdate = true;
    bool automaticDraw = true;
    int32_t elementId = -1;       // its layer element; -1 none
    bool destroyAtRoomEnd = false;  // not persistent: ends with the room
};

// ---- Module state ------------------------------------------------------------------
ParticleType* ParticleType_Get(int32_t index);      // null for a bad index or empty slot
ParticleSystem* ParticleSystem_Get(int32_t index);
int32_t ParticleSystem_SlotCount();
int32_t ParticleType_SlotCount();
int32_t ParticleEmitter_LiveCount();
// Number of used slots; *maxIndex the greatest used (-1 none), *allocated the slot count.
int32_t ParticleSystem_CountInUse(int32_t* maxIndex, int32_t* allocated);
int32_t ParticleType_CountInUse(int32_t* maxIndex, int32_t* allocated);
// Whether the games' rooms use layers (read from the layer system).
bool Particle_LayerMode();

// Console lines of the particle engine (RunnerConsole unless a test sink is set).
using ParticleConsoleSink = void (*)(const char* text);
ParticleConsoleSink Particle_SetConsoleSink(ParticleConsoleSink sink);
void Particle_Console(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ---- Types -------------------------------------------------------------------------
int32_t ParticleType_Create();
void ParticleType_Destroy(int32_t type);
void ParticleType_DestroyAll();
bool ParticleType_Exists(int32_t type);
void ParticleType_Clear(int32_t type);
void ParticleType_SetShape(int32_t type, int32_t shape);
void ParticleType_SetSprite(int32_t type, int32_t sprite, bool animated, bool stretched, bool randomFrame);
void ParticleType_SetSize(int32_t type, float min, float max, float increase, float wiggle);
void ParticleType_SetScale(int32_t type, float xScale, float yScale);
void ParticleType_SetLife(int32_t type, int32_t min, int32_t max);
void ParticleType_SetStep(int32_t type, int32_t number, int32_t stepType);
void ParticleType_SetDeath(int32_t type, int32_t number, int32_t deathType);
void ParticleType_SetSpeed(int32_t type, float min, float max, float increase, float wiggle);
void ParticleType_SetDirection(int32_t type, float min, float max, float increase, float wiggle);
void ParticleType_SetOrientation(int32_t type, float min, float max, float increase, float wiggle, bool relative);
void ParticleType_SetGravity(int32_t type, float amount, float direction);
void ParticleType_SetColour1(int32_t type, int32_t c1);
void ParticleType_SetColour2(int32_t type, int32_t c1, int32_t c2);
void ParticleType_SetColour3(int32_t type, int32_t c1, int32_t c2, int32_t c3);
void ParticleType_SetColourMix(int32_t type, int32_t c1, int32_t c2);
void ParticleType_SetColourRGB(int32_t type, int32_t rMin, int32_t rMax, int32_t gMin, int32_t gMax, int32_t bMin,
                               int32_t bMax);
void ParticleType_SetColourHSV(int32_t type, int32_t hMin, int32_t hMax, int32_t sMin, int32_t sMax, int32_t vMin,
                               int32_t vMax);
void ParticleType_SetAlpha1(int32_t type, float a);
void ParticleType_SetAlpha2(int32_t type, float a1, float a2);
void ParticleType_SetAlpha3(int32_t type, float a1, float a2, float a3);
void ParticleType_SetBlend(int32_t type, bool additive);

// ---- Systems -----------------------------------------------------------------------
// layer: a layer id of the target room, or -1 (a layer at depth 0). -1 when
// the layer work fails (layer mode only).
int32_t ParticleSystem_Create(int32_t layer, bool persistent);
void ParticleSystem_Destroy(int32_t system);
void ParticleSystem_DestroyAll();
bool ParticleSystem_Exists(int32_t system);
void ParticleSystem_Clear(int32_t system, bool replaceElement);
void ParticleSystem_SetDepth(int32_t system, float depth);
void ParticleSystem_SetPosition(int32_t system, float x, float y);
void ParticleSystem_SetDrawOrder(int32_t system, bool oldestFirst);
void ParticleSystem_SetAutomaticUpdate(int32_t system, bool on);
void ParticleSystem_SetAutomaticDraw(int32_t system, bool on);
void ParticleSystem_CreateParticles(int32_t system, float x, float y, int32_t type, int32_t number);
void ParticleSystem_CreateParticlesColour(int32_t system, float x, float y, int32_t type, int32_t colour,
                                          int32_t number);
void ParticleSystem_ClearParticles(int32_t system);
int32_t ParticleSystem_CountParticles(int32_t system);

// ---- Emitters ------------------------------------------------------------------------
int32_t ParticleEmitter_Create(int32_t system);
void ParticleEmitter_Destroy(int32_t system, int32_t emitter);
void ParticleEmitter_DestroyAll(int32_t system);
bool ParticleEmitter_Exists(int32_t system, int32_t emitter);
void ParticleEmitter_Clear(int32_t system, int32_t emitter);
void ParticleEmitter_SetRegion(int32_t system, int32_t emitter, float xMin, float xMax, float yMin, float yMax,
                               int32_t shape, int32_t distribution);
void ParticleEmitter_SetStream(int32_t system, int32_t emitter, int32_t type, int32_t number);
void ParticleEmitter_Burst(int32_t system, int32_t emitter, int32_t type, int32_t number);

// ---- Shared routines ---------------------------------------------------------------------
// A value in [min, max) by distribution (0 linear, 1 gaussian, 2 inverse
// gaussian); min without a draw when max <= min.
float Particle_RandomInRange(float min, float max, int32_t distribution);
void Particle_Initialise(float x, float y, int32_t type, Particle* p);
// The colour at the particle's age (the birth colour at age 0).
void Particle_ComputeColour(Particle* p);
// The wiggle wave: from -1 through 1 and back over period updates.
float Particle_Triangle(int32_t n, int32_t period);

// ---- Layers (layer mode) ---------------------------------------------------------------------
void ParticleSystem_SetLayer(int32_t system, int32_t layerId);
int32_t ParticleSystem_GetLayer(int32_t system);
void ParticleSystem_ApplyDepthChange(int32_t system);
// The queued depth changes, applied after every event stage, then emptied.
void Particle_ProcessPendingDepthChanges();
void Particle_ResetPendingDepthChanges();
void Particle_RoomEnd();
void Particle_RoomStart();
// The layer steps of the systems' record operations (Particle_Layers.cpp).
// Before a system is made in slot `system`: its element, on the layer given
// (-1: at depth 0); false when the layer or the element cannot be had.
bool ParticleLayer_BeforeCreate(int32_t system, int32_t layer, int32_t* elementId, bool* fromLayer,
                                float* layerDepth);
void ParticleLayer_AfterCreate(int32_t system, int32_t elementId);
void ParticleLayer_ReplaceAfterClear(int32_t system);
void ParticleLayer_QueueDepthChange(int32_t system);
void ParticleLayer_Destroy(int32_t system);
void ParticleLayer_Reset();  // saved names and the queue emptied

// ---- Update and drawing ---------------------------------------------------------------------
void Particle_UpdateAll();
void ParticleSystem_Update(int32_t system);
void ParticleSystem_DrawRange(ParticleSystem* system, int32_t from, int32_t to, int32_t step);
void ParticleSystem_Draw(int32_t system);
void ParticleSystem_DrawElement(int32_t system);
void ParticleSystem_DrawAtDepth(float depth);
float ParticleSystem_MaxDrawDepth();
float ParticleSystem_NextDrawDepth(float depth);

// ---- Shapes -----------------------------------------------------------------------------------
// The look of built-in shape i: 64 x 64 pixels 0xAABBGGRR, white, the shape
// in the alpha channel.
void ParticleShape_Render(int32_t shape, uint32_t* pixels);
void Particle_CreateShapeTextures();
void Particle_FreeShapeTextures();
GPUTexture* Particle_ShapeTexture(int32_t shape);
// Binds the embedded images named "pt_shape_*" (substring match) in place
// of the built-in looks.
void Particle_LoadShapeImages();
const char* ParticleShape_ImageName(int32_t shape);

// ---- Life cycle -------------------------------------------------------------------------------
void Particle_Reset();     // every type and system destroyed (start-up)
void Particle_Shutdown();  // the same, and the shape textures freed
// The builtin registrations: the 61 part_* and effect_* builtins.
void Particle_RegisterBuiltins();
