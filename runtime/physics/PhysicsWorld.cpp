// The world: set-up and teardown, gravity, the frame step, collision
// categories, the contact stack and collision events.
#include "runtime/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "runtime/core/Console.h"
#include "runtime/physics/PhysicsDebugRender.h"
#include "runtime/rooms/EventDispatch.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/InstanceServices.h"
#include "runtime/rooms/ObjectDefinition.h"
#include "runtime/rooms/ObjectTable.h"
#include "runtime/rooms/Object_Lists.h"
#include "runtime/rooms/Physics_Assert.h"
#include "runtime/rooms/Room.h"
#include "runtime/values/Error.h"

namespace {
constexpr float kPi = 3.1415927f;
std::vector<PhysicsWorld*> g_Worlds;  // every live world
}

PhysicsWorld* Physics_WorldOf(const b2World* w) {
    for (PhysicsWorld* p : g_Worlds)
        if (p->world == w) return p;
    return nullptr;
}

namespace {
void PerformCollision(CInstance* self, CInstance* other) {
    Event_Perform(self, other, EVENT_COLLISION, other->objectIndex);
}
}  // namespace

void (*g_PhysicsPerformCollision)(CInstance* self, CInstance* other) = PerformCollision;

bool Physics_Check(bool cond, const char* expression) {
    if (cond) return true;
    // The context text is always empty here: the message is the expression
    // and a blank, as debug builds of the game have always shown it.
    if (Physics_AssertHandlerInstalled()) Error_Raise("%s %s", expression, "");
    return false;
}

// ---------------------------------------------------------------------------
// Filter words and the collision rule

uint32_t PhysicsFixture_Category(const b2Fixture* f) {
    return (uint32_t)(const_cast<b2Fixture*>(f)->GetUserData().pointer & 0xFFFFFFFFu);
}
uint32_t PhysicsFixture_Mask(const b2Fixture* f) {
    return (uint32_t)((uint64_t)const_cast<b2Fixture*>(f)->GetUserData().pointer >> 32);
}
void PhysicsFixture_SetFilterWords(b2Fixture* f, uint32_t category, uint32_t mask) {
    f->GetUserData().pointer = (uintptr_t)(((uint64_t)mask << 32) | category);
}

bool Physics_ShouldCollide(uint32_t catA, uint32_t maskA, int16_t groupA, uint32_t catB, uint32_t maskB,
                           int16_t groupB) {
    if (groupA == groupB && groupA != 0) return groupA > 0;
    return (maskA & catB) != 0 && (maskB & catA) != 0;
}

class CRunnerContactFilter : public b2ContactFilter {
public:
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        return Physics_ShouldCollide(PhysicsFixture_Category(a), PhysicsFixture_Mask(a), a->GetFilterData().groupIndex,
                                     PhysicsFixture_Category(b), PhysicsFixture_Mask(b),
                                     b->GetFilterData().groupIndex);
    }
};

class CRunnerContactListener : public b2ContactListener {
public:
    explicit CRunnerContactListener(PhysicsWorld* w) : world_(w) {}
    void BeginContact(b2Contact* c) override {
        if (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) world_->RecordContact(c);
    }
    void PostSolve(b2Contact* c, const b2ContactImpulse*) override { world_->RecordContact(c); }

private:
    PhysicsWorld* world_;
};

// ---------------------------------------------------------------------------
// Contact stack

void PhysicsContactStack::Push(b2Contact* contact) {
    b2Fixture* a = contact->GetFixtureA();
    b2Fixture* b = contact->GetFixtureB();
    b2WorldManifold wm;
    wm.Initialize(contact->GetManifold(), a->GetBody()->GetTransform(), a->GetShape()->m_radius,
                  b->GetBody()->GetTransform(), b->GetShape()->m_radius);
    for (int32_t i = 0; i < count; ++i) {
        PhysicsContact& r = records[(size_t)i];
        if ((r.fixtureA == a && r.fixtureB == b) || (r.fixtureA == b && r.fixtureB == a)) {
            if (r.manifoldCount >= PHYSICS_MAX_MANIFOLDS) {
                DebugConsole.Output("WARNING: Too many manifolds in collision\n");
                return;
            }
            r.manifolds[r.manifoldCount] = *contact->GetManifold();
            r.worldManifolds[r.manifoldCount] = wm;
            ++r.manifoldCount;
            return;
        }
    }
    if (count == Capacity()) records.resize(records.size() + 10);
    PhysicsContact& r = records[(size_t)count];
    r.manifoldCount = 1;
    r.fixtureA = a;
    r.fixtureB = b;
    r.manifolds[0] = *contact->GetManifold();
    r.worldManifolds[0] = wm;
    ++count;
}

PhysicsContact* PhysicsContactStack::Pop() {
    if (count <= 0) return nullptr;
    --count;
    return &records[(size_t)count];
}

void PhysicsContactStack::ForgetFixture(const b2Fixture* fixture) {
    for (int32_t i = 0; i < count; ++i) {
        PhysicsContact& r = records[(size_t)i];
        if (r.fixtureA == fixture) r.fixtureA = nullptr;
        if (r.fixtureB == fixture) r.fixtureB = nullptr;
    }
}

// ---------------------------------------------------------------------------
// Construction and teardown

PhysicsWorld::PhysicsWorld(float scaleIn, int32_t speed) : updateSpeed(speed), scale(scaleIn) {
    contacts.records.resize(10);
    world = new b2World(b2Vec2(0, 10));
    Setup();
}

PhysicsWorld::PhysicsWorld(const PhysicsWorld& source, int)
    : updateSpeed(source.updateSpeed), iterations(source.iterations), scale(source.scale) {
    contacts.records.resize(10);
    world = new b2World(source.world ? source.world->GetGravity() : b2Vec2(0, 10));
    Setup();
}

void PhysicsWorld::Setup() {
    paused = false;
    currentContact = nullptr;
    listener = new CRunnerContactListener(this);
    filter = new CRunnerContactFilter();
    world->SetContactListener(listener);
    world->SetContactFilter(filter);
    for (PhysicsCollisionCategory& c : categories) c.objectIndex = -1;
    debugRender = new CPhysicsDebugRender(this);
    world->SetDebugDraw(debugRender);
    g_Worlds.push_back(this);
}

PhysicsWorld::~PhysicsWorld() {
    if (world) {
        particles.Clear();
        world->SetContactListener(nullptr);
        delete listener;
        listener = nullptr;
        // Instances keep no pointer into a world that goes.
        if (room) {
            for (int list = 0; list < 2; ++list) {
                for (CInstance* inst = list ? room->deactivated.head : room->active.head; inst;) {
                    CInstance* next = inst->nextInRoom;
                    PhysicsObject* o = Physics_ObjectOf(inst);
                    if (o && o->body && o->body->GetWorld() == world) Physics_ReleaseInstance(inst);
                    inst = next;
                }
            }
        }
        for (b2Joint* j = world->GetJointList(); j;) {
            b2Joint* next = j->GetNext();
            if (PhysicsJoint* pj = PhysicsJoint_FindByLibraryJoint(j)) DeleteJoint(pj->id);
            j = next;
        }
        // Bodies whose instances went elsewhere (none is expected) still
        // drop their joints' records above; the library frees the rest.
        delete world;
        world = nullptr;
    }
    delete filter;
    delete debugRender;
    g_Worlds.erase(std::remove(g_Worlds.begin(), g_Worlds.end(), this), g_Worlds.end());
}

void PhysicsWorld::SetGravity(float gx, float gy) {
    world->SetGravity(b2Vec2(gx, gy));
    if (gx == 0 && gy == 0) return;
    for (b2Body* b = world->GetBodyList(); b; b = b->GetNext())
        if (b->GetType() == b2_dynamicBody && !b->IsAwake()) b->SetAwake(true);
}

// ---------------------------------------------------------------------------
// Collision categories

int32_t PhysicsWorld::AssignCollisionCategory(int32_t object) {
    auto partnersOf = [](int32_t obj, std::vector<int32_t>* out) {
        int32_t n = 0;
        for (int32_t o = 0; o < Object_Count(); ++o) {
            if (!CollisionPairs_Contains(obj, o)) continue;
            if (out) out->push_back(o);
            ++n;
        }
        return n;
    };
    std::vector<int32_t> partners;
    partnersOf(object, &partners);
    if (partners.empty()) return -1;
    // Children that add no collision events of their own share an ancestor's slot.
    int32_t c = object;
    for (int32_t guard = 0; guard < 10000; ++guard) {
        const ObjectDefinition* def = Object_Get(c);
        if (!def || def->parentIndex < 0 || !Object_Exists(def->parentIndex)) break;
        if (partnersOf(def->parentIndex, nullptr) != (int32_t)partners.size()) break;
        c = def->parentIndex;
    }
    int32_t slot = -1;
    for (int32_t s = 0; s < PHYSICS_CATEGORY_COUNT && slot < 0; ++s)
        if (categories[s].objectIndex == c) slot = s;
    for (int32_t s = 0; s < PHYSICS_CATEGORY_COUNT && slot < 0; ++s) {
        if (categories[s].objectIndex != -1) continue;
        slot = s;
        categories[s].objectIndex = c;
        categories[s].mask = 0;
        categories[s].bit = 1u << s;
    }
    if (slot < 0) {
        Error_Raise("Unable to assign a collision category for object %s.\nConsider using parenting to reduce collision "
                    "overheads where possible.",
                    Object_GetName(c));
        return -1;
    }
    for (int32_t p : partners) {
        for (PhysicsCollisionCategory& m : categories) {
            if (m.objectIndex != p) continue;
            categories[slot].mask |= m.bit;
            m.mask |= categories[slot].bit;
        }
    }
    return slot;
}

void PhysicsWorld::RefreshFilters() {
    for (b2Body* b = world->GetBodyList(); b; b = b->GetNext()) {
        CInstance* inst = (CInstance*)b->GetUserData().pointer;
        PhysicsObject* o = inst ? Physics_ObjectOf(inst) : nullptr;
        if (!o || o->category < 0) continue;
        const PhysicsCollisionCategory& c = categories[o->category];
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            PhysicsFixture_SetFilterWords(f, c.bit, c.mask);
            f->Refilter();
        }
    }
}

// ---------------------------------------------------------------------------
// The frame step

void PhysicsWorld::Step(int32_t frameRate, bool anyPath) {
    if (frameRate <= 0) return;
    if (anyPath && room) {
        for (CInstance* inst = room->active.head; inst;) {
            CInstance* next = inst->nextInRoom;
            if (inst->pathState && !(inst->instanceFlags & INSTANCE_SKIP_MASK)) {
                const bool ended = Instance_PathStep(inst);
                if (ended) Event_Perform(inst, inst, EVENT_OTHER, OTHER_END_OF_PATH);
                PhysicsObject* o = Physics_ObjectOf(inst);
                if (o && o->body && o->body->GetType() != b2_dynamicBody)
                    PhysicsObject_SetPosition(o, inst->x * scale, inst->y * scale);
            }
            inst = next;
        }
    }
    if (paused) return;
    for (b2Body* b = world->GetBodyList(); b;) {
        b2Body* next = b->GetNext();
        CInstance* inst = (CInstance*)b->GetUserData().pointer;
        PhysicsObject* o = inst ? Physics_ObjectOf(inst) : nullptr;
        if (inst && (inst->instanceFlags & INSTANCE_MARKED) && o) {
            Physics_ReleaseInstance(inst);
        } else if (o) {
            o->previousX = b->GetPosition().x;
            o->previousY = b->GetPosition().y;
        }
        b = next;
    }
    if (updateSpeed > 0) {
        float n = (float)updateSpeed / (float)frameRate;
        const float dt = 1.0f / (float)updateSpeed;
        while (n > 0) {
            const float h = n > 1 ? dt : n * dt;
            world->Step(h, iterations, iterations);
            particles.Step(world, h);
            n -= 1;
        }
    }
    world->ClearForces();
    MoveInstancesToBodies();
    DispatchCollisions();
}

void PhysicsWorld::MoveInstancesToBodies() {
    for (b2Body* b = world->GetBodyList(); b; b = b->GetNext()) {
        CInstance* inst = (CInstance*)b->GetUserData().pointer;
        PhysicsObject* o = inst ? Physics_ObjectOf(inst) : nullptr;
        if (!o) continue;
        const float a = b->GetAngle();
        float ox = o->offsetX, oy = o->offsetY;
        if (ox != 0 || oy != 0) {
            const float c = std::cos(a), s = std::sin(a);
            const float rx = ox * c - oy * s, ry = oy * c + ox * s;
            ox = rx;
            oy = ry;
        }
        inst->x = b->GetPosition().x / scale + ox;
        inst->y = b->GetPosition().y / scale + oy;
        Instance_SetImageAngle(inst, -a * 180.0f / kPi);
        inst->instanceFlags |= INSTANCE_BBOX_DIRTY;
        Instance_MarkCollisionDirty(inst);
    }
}

void PhysicsWorld::DispatchCollisions() {
    while (PhysicsContact* r = contacts.Pop()) {
        if (!r->fixtureA || !r->fixtureB || !r->fixtureA->GetBody() || !r->fixtureB->GetBody()) continue;
        CInstance* a = (CInstance*)r->fixtureA->GetBody()->GetUserData().pointer;
        CInstance* b = (CInstance*)r->fixtureB->GetBody()->GetUserData().pointer;
        currentContact = r;
        auto alive = [](CInstance* i) { return i && !(i->instanceFlags & INSTANCE_DEAD_MASK); };
        if (alive(a) && alive(b)) {
            g_PhysicsPerformCollision(a, b);
            // The first event may have ended either instance.
            if (alive(a) && alive(b)) g_PhysicsPerformCollision(b, a);
        }
        currentContact = nullptr;
    }
}

// ---------------------------------------------------------------------------
// Contact readers

namespace {

bool InContact(const PhysicsContact* r, const CInstance* inst) {
    if (!r || !r->fixtureA || !r->fixtureB) return false;
    return (const CInstance*)r->fixtureA->GetBody()->GetUserData().pointer == inst ||
           (const CInstance*)r->fixtureB->GetBody()->GetUserData().pointer == inst;
}

// The manifold and point index that hold point number n.
bool Locate(const PhysicsContact* r, int32_t n, int32_t* manifold, int32_t* index) {
    if (n < 0) return false;
    int32_t total = 0;
    for (int32_t m = 0; m < r->manifoldCount; ++m) {
        const int32_t points = r->manifolds[m].pointCount;
        if (total + points > n) {
            *manifold = m;
            *index = n - total;
            return true;
        }
        total += points;
    }
    return false;
}

}  // namespace

int32_t PhysicsWorld::GetContactPointCount(const CInstance* inst) const {
    if (!InContact(currentContact, inst)) return 0;
    int32_t total = 0;
    for (int32_t m = 0; m < currentContact->manifoldCount; ++m) total += currentContact->manifolds[m].pointCount;
    return total;
}

bool PhysicsWorld::GetContactNormal(const CInstance* inst, int32_t n, float* x, float* y) const {
    int32_t m, i;
    if (!InContact(currentContact, inst) || !Locate(currentContact, n, &m, &i)) return false;
    *x = currentContact->worldManifolds[m].normal.x;
    *y = currentContact->worldManifolds[m].normal.y;
    return true;
}

bool PhysicsWorld::GetContactPoint(const CInstance* inst, int32_t n, float* x, float* y) const {
    int32_t m, i;
    if (!InContact(currentContact, inst) || !Locate(currentContact, n, &m, &i)) return false;
    *x = currentContact->worldManifolds[m].points[i].x / scale;
    *y = currentContact->worldManifolds[m].points[i].y / scale;
    return true;
}
