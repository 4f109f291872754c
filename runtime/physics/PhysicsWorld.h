// A room's physics world: rigid bodies on the Box2D library plus our own
// particle layer.
//
// Units. The library works in metres, kilograms, seconds and radians; the
// room in pixels and degrees. Lengths and positions: metres = pixels × scale
// (the world's metres per pixel). A body's angle is −image_angle in radians;
// the y axis is the room's (it grows downwards). Gravity is in metres per
// second squared and is never scaled.
//
// Ownership. A room owns its world (CRoom::physics); the world owns the
// library world, the contact stack, the particle system, the debug renderer,
// the contact listener and filter. An instance that takes part owns one
// PhysicsObject (CInstance::physicsObject) whose body's user data points back
// at the instance. Fixture definitions and joints live in global tables keyed
// by ids that are never reused.
//
// Library preconditions. The library aborts the process on a broken
// precondition (a locked world, a polygon of fewer than 3 or more than 8
// points, bad limits or forces). Every such call is checked here first; a
// failed check is refused and reported through Physics_Check, which raises
// the expression as a script error in debug mode and is silent otherwise.
#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <map>
#include <vector>

#include "runtime/physics/PhysicsParticles.h"

class CInstance;
class CRoom;
class PhysicsWorld;

// ---- Library preconditions ---------------------------------------------------
// False when cond fails (after reporting expression in debug mode).
bool Physics_Check(bool cond, const char* expression);

// ---- Collision categories and contacts ------------------------------------------
constexpr int32_t PHYSICS_CATEGORY_COUNT = 32;
constexpr int32_t PHYSICS_MAX_MANIFOLDS = 8;

struct PhysicsCollisionCategory {
    int32_t objectIndex = -1;  // owner; -1 free
    uint32_t bit = 0;          // 1 << slot
    uint32_t mask = 0;         // the bits of the categories this one collides with
};

// One touching fixture pair of the current frame: every manifold the
// library solved for it (up to 8), with its world manifold.
struct PhysicsContact {
    int32_t manifoldCount = 0;
    b2Fixture* fixtureA = nullptr;  // null once the fixture is destroyed
    b2Fixture* fixtureB = nullptr;
    b2Manifold manifolds[PHYSICS_MAX_MANIFOLDS];
    b2WorldManifold worldManifolds[PHYSICS_MAX_MANIFOLDS];
};

// Records kept between frames; count never exceeds capacity, which grows by
// 10 and never shrinks.
struct PhysicsContactStack {
    std::vector<PhysicsContact> records;  // size == capacity
    int32_t count = 0;

    void Push(b2Contact* contact);
    PhysicsContact* Pop();  // newest first; null when empty
    void ForgetFixture(const b2Fixture* fixture);
    int32_t Capacity() const { return (int32_t)records.size(); }
};

// A fixture's 32-bit filter words live in its user data: category in the low
// half, mask in the high half. The library's own 16-bit words are unused;
// its group index is used as is.
uint32_t PhysicsFixture_Category(const b2Fixture* f);
uint32_t PhysicsFixture_Mask(const b2Fixture* f);
void PhysicsFixture_SetFilterWords(b2Fixture* f, uint32_t category, uint32_t mask);
// The collision rule: equal non-zero group indices decide alone (positive
// collides, negative never); otherwise each mask must share a bit with the
// other's category.
bool Physics_ShouldCollide(uint32_t catA, uint32_t maskA, int16_t groupA, uint32_t catB, uint32_t maskB,
                           int16_t groupB);

// ---- Physics objects -------------------------------------------------------------
struct PhysicsObject {
    b2Body* body = nullptr;
    float offsetX = 0, offsetY = 0;      // instance position relative to the body origin, pixels, unturned
    float previousX = 0, previousY = 0;  // body position before the last step, metres
    int32_t category = -1;               // collision category slot, -1 none
    int32_t nextFixtureId = 0;
    std::map<int32_t, b2Fixture*> fixtures;  // bound fixture id -> library fixture
};

// ---- Fixture definitions -----------------------------------------------------------
enum class PhysicsShapeKind { None, Circle, Box, Edge, Polygon, Chain };

struct PhysicsFixture {
    float linearDamping = 0, angularDamping = 0;
    bool awake = true;
    std::vector<b2Vec2> points;  // polygon, chain and edge points, metres
    bool kinematic = false;
    bool chainLoop = false;
    int32_t id = 0;
    PhysicsShapeKind kind = PhysicsShapeKind::None;
    float radius = 0;             // circle
    float halfWidth = 0, halfHeight = 0;  // box
    float density = 0, friction = 0.2f, restitution = 0;
    bool sensor = false;
    int16_t group = 0;
};

PhysicsFixture* PhysicsFixture_Create();
PhysicsFixture* PhysicsFixture_Find(int32_t id);
bool PhysicsFixture_Delete(int32_t id);
void PhysicsFixture_DeleteAll();  // program exit and tests
void PhysicsFixture_SetCircleShape(PhysicsFixture* f, float radius);
void PhysicsFixture_SetBoxShape(PhysicsFixture* f, float halfWidth, float halfHeight);
void PhysicsFixture_SetEdgeShape(PhysicsFixture* f, float x1, float y1, float x2, float y2);
void PhysicsFixture_SetPolygonShape(PhysicsFixture* f);
void PhysicsFixture_SetChainShape(PhysicsFixture* f, bool loop);
bool PhysicsFixture_AddPoint(PhysicsFixture* f, float x, float y);

// The convex hull the library would make of the points (welded, without
// collinear points); fewer than 3 points, or no area, when it would refuse.
bool Physics_PolygonHull(const b2Vec2* points, int32_t count, b2PolygonShape* out);

// ---- Joints ---------------------------------------------------------------------------
// Kind numbers as scripts see them; the rope is a distance joint underneath.
constexpr int32_t JOINT_REVOLUTE = 1, JOINT_PRISMATIC = 2, JOINT_DISTANCE = 3, JOINT_PULLEY = 4, JOINT_GEAR = 6,
                  JOINT_WHEEL = 7, JOINT_WELD = 8, JOINT_FRICTION = 9, JOINT_ROPE = 10;

struct PhysicsJoint {
    PhysicsWorld* world = nullptr;
    b2Joint* joint = nullptr;
    int32_t id = 0;
    int32_t kind = 0;
    // Spring settings as scripts wrote them; the library holds the stiffness
    // and damping made from them.
    float frequency = 0, dampingRatio = 0;
};

PhysicsJoint* PhysicsJoint_Find(int32_t id);
PhysicsJoint* PhysicsJoint_FindByLibraryJoint(const b2Joint* joint);
void PhysicsJoint_EnableMotor(PhysicsJoint* j, bool on);
float PhysicsJoint_GetValue(PhysicsJoint* j, int32_t code);
void PhysicsJoint_SetValue(PhysicsJoint* j, int32_t code, float value);
void PhysicsJoint_ResetIds();  // tests: the next joint gets id 1

// ---- Drawing seam -----------------------------------------------------------------
// The primitives debug drawing uses; the graphics module's by default, tests
// capture them.
struct PhysicsDrawOps {
    void (*setColour)(uint32_t bgr);  // keeps the current alpha
    void (*line)(float x1, float y1, float x2, float y2);
    void (*ellipse)(float x1, float y1, float x2, float y2, bool outline);
    void (*triangle)(float x1, float y1, float x2, float y2, float x3, float y3, bool outline);
};
extern PhysicsDrawOps g_PhysicsDrawOps;
void PhysicsDrawOps_Reset();

// Performs one collision event of a dispatched contact (self's event with
// other); the room's event dispatch by default, a recorder in tests.
extern void (*g_PhysicsPerformCollision)(CInstance* self, CInstance* other);

// Game speed for a new world (room speed, or the frame clock's rate in
// time-based games); installed by the frame loop.
extern int32_t (*g_PhysicsGameSpeed)();

// ---- The world ------------------------------------------------------------------------
class PhysicsWorld {
public:
    PhysicsWorld(float scale, int32_t updateSpeed);
    PhysicsWorld(const PhysicsWorld& source, int copyTag);  // the source's settings, nothing else
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    PhysicsContactStack contacts;
    PhysicsContact* currentContact = nullptr;
    b2World* world = nullptr;
    PhysicsParticleSystem particles;
    PhysicsParticleGroupDef pendingGroup;  // filled by the group builtins
    class CPhysicsDebugRender* debugRender = nullptr;
    class CRunnerContactListener* listener = nullptr;
    class CRunnerContactFilter* filter = nullptr;
    int32_t updateSpeed = 30;
    int32_t iterations = 10;
    float scale = 0.1f;
    bool paused = false;
    PhysicsCollisionCategory categories[PHYSICS_CATEGORY_COUNT];
    CRoom* room = nullptr;  // the room whose instances it moves

    void SetGravity(float gx, float gy);
    // One frame: paths, sub-steps, instances moved to their bodies, events.
    void Step(int32_t frameRate, bool anyPath);
    int32_t AssignCollisionCategory(int32_t objectIndex);
    void RecordContact(b2Contact* contact) { contacts.Push(contact); }
    void DispatchCollisions();

    // Binding (offsets in pixels); the bound fixture id or -1.
    int32_t BindFixture(PhysicsFixture* def, CInstance* inst, float xOffset, float yOffset, bool offsetToBody);
    void DestroyBody(PhysicsObject* object);
    void RefreshFilters();

    // Contact readers for the instance in the collision being dispatched.
    int32_t GetContactPointCount(const CInstance* inst) const;
    bool GetContactNormal(const CInstance* inst, int32_t n, float* x, float* y) const;
    bool GetContactPoint(const CInstance* inst, int32_t n, float* x, float* y) const;

    // Joints (positions in pixels); the new id or -1.
    PhysicsJoint* CreateJoint(const b2JointDef& def, int32_t kind);
    bool DeleteJoint(int32_t id);
    int32_t CreateDistanceJoint(PhysicsObject* a, PhysicsObject* b, float ax, float ay, float bx, float by,
                                bool collide);
    int32_t CreateRopeJoint(PhysicsObject* a, PhysicsObject* b, float ax, float ay, float bx, float by,
                            float maxLength, bool collide);
    int32_t CreateRevoluteJoint(PhysicsObject* a, PhysicsObject* b, float x, float y, float lower, float upper,
                                bool limit, float maxTorque, float speed, bool motor, bool collide);
    int32_t CreatePrismaticJoint(PhysicsObject* a, PhysicsObject* b, float x, float y, float axisX, float axisY,
                                 float lower, float upper, bool limit, float maxForce, float speed, bool motor,
                                 bool collide);
    int32_t CreatePulleyJoint(PhysicsObject* a, PhysicsObject* b, float gax, float gay, float gbx, float gby,
                              float lax, float lay, float lbx, float lby, float ratio, bool collide);
    int32_t CreateWheelJoint(PhysicsObject* a, PhysicsObject* b, float x, float y, float axisX, float axisY,
                             bool motor, float maxTorque, float speed, float frequency, float ratio, bool collide);
    int32_t CreateGearJoint(PhysicsObject* a, PhysicsObject* b, PhysicsJoint* j1, PhysicsJoint* j2, float ratio);
    int32_t CreateWeldJoint(PhysicsObject* a, PhysicsObject* b, float x, float y, float angle, float frequency,
                            float ratio, bool collide);
    int32_t CreateFrictionJoint(PhysicsObject* a, PhysicsObject* b, float x, float y, float maxForce,
                                float maxTorque, bool collide);

    // Debug drawing of the whole world (script flags 1 shapes, 2 joints,
    // 4 centres of mass, 8 bounding boxes, 64 broad-phase pairs).
    void DrawDebug(uint32_t flags);

private:
    void Setup();
    void MoveInstancesToBodies();
};

// ---- Physics objects ------------------------------------------------------------------
// Destroys the object's joints and body; the caller deletes the record and
// clears the instance's pointer.
void PhysicsObject_Destroy(PhysicsObject* object);
// Physics_ReleaseInstance: all of the above for an instance.
void Physics_ReleaseInstance(CInstance* inst);
bool PhysicsObject_RemoveFixture(PhysicsObject* object, int32_t id);
float PhysicsObject_GetDensity(const PhysicsObject* o, int32_t id);
float PhysicsObject_GetFriction(const PhysicsObject* o, int32_t id);
float PhysicsObject_GetRestitution(const PhysicsObject* o, int32_t id);
void PhysicsObject_SetDensity(PhysicsObject* o, int32_t id, float v);
void PhysicsObject_SetFriction(PhysicsObject* o, int32_t id, float v);
void PhysicsObject_SetRestitution(PhysicsObject* o, int32_t id, float v);
void PhysicsObject_SetMassProperties(PhysicsObject* o, float mass, float cx, float cy, float inertia);
void PhysicsObject_ApplyForce(PhysicsObject* o, float px, float py, float fx, float fy);
void PhysicsObject_ApplyImpulse(PhysicsObject* o, float px, float py, float ix, float iy);
void PhysicsObject_ApplyLocalForce(PhysicsObject* o, float px, float py, float fx, float fy);
void PhysicsObject_ApplyLocalImpulse(PhysicsObject* o, float px, float py, float ix, float iy);
void PhysicsObject_ApplyTorque(PhysicsObject* o, float torque);
void PhysicsObject_ApplyAngularImpulse(PhysicsObject* o, float impulse);
void PhysicsObject_SetLinearVelocity(PhysicsObject* o, float vx, float vy);
void PhysicsObject_SetAngularVelocity(PhysicsObject* o, float degrees);
void PhysicsObject_SetPosition(PhysicsObject* o, float x, float y);
void PhysicsObject_SetRotation(PhysicsObject* o, float degrees);
bool PhysicsWorld_TestOverlap(CInstance* inst, CInstance* other, float x, float y, float angle);
void PhysicsObject_DrawDebug(PhysicsObject* o, float factor);

PhysicsObject* Physics_ObjectOf(const CInstance* inst);  // null without one

// ---- Rooms ---------------------------------------------------------------------------------
PhysicsWorld* Physics_RoomWorld(const CRoom* room);
PhysicsWorld* Physics_CurrentWorld();  // of the current room, or null
PhysicsWorld* Physics_WorldOf(const b2World* world);  // the live world over it, or null
// Installs the rooms module's physics upcalls, the phy_* variables' among them.
void Physics_InstallRoomHooks();
// Forgets the worlds room copies were given (at the end of a pass).
void Physics_ForgetCopiedWorlds();
void Physics_InstallVariableHooks();
