// Fixture definitions, binding them to instances, and the operations on an
// instance's body.
#include <cmath>
#include <map>
#include <memory>

#include "runtime/physics/PhysicsWorld.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/ObjectTable.h"
#include "runtime/rooms/Room.h"
#include "runtime/values/Error.h"

namespace {

constexpr float kPi = 3.1415927f;

std::map<int32_t, std::unique_ptr<PhysicsFixture>>& Fixtures() {
    static std::map<int32_t, std::unique_ptr<PhysicsFixture>> m;
    return m;
}
int32_t g_FixtureCounter = 0;

const char* ObjectNameOf(const CInstance* inst) { return Object_GetName(inst->objectIndex); }

void Wake(b2Body* b) { b->SetAwake(true); }

b2Vec2 Turn(b2Vec2 v, float a) {
    if (v.x == 0 && v.y == 0) return v;
    const float c = std::cos(a), s = std::sin(a);
    return b2Vec2(v.x * c - v.y * s, v.y * c + v.x * s);
}

// The library shape of a definition moved by offset; false without a shape.
bool MakeShape(const PhysicsFixture* f, b2Vec2 offset, b2CircleShape* circle, b2PolygonShape* polygon,
               b2EdgeShape* edge, b2ChainShape* chain, b2Shape** out) {
    switch (f->kind) {
    case PhysicsShapeKind::Circle:
        circle->m_radius = f->radius;
        circle->m_p = offset;
        *out = circle;
        return true;
    case PhysicsShapeKind::Box:
        polygon->SetAsBox(f->halfWidth, f->halfHeight, offset, 0);
        *out = polygon;
        return true;
    case PhysicsShapeKind::Edge:
        edge->SetTwoSided(f->points[0] + offset, f->points[1] + offset);
        *out = edge;
        return true;
    case PhysicsShapeKind::Polygon: {
        std::vector<b2Vec2> p(f->points);
        for (b2Vec2& v : p) v += offset;
        if (!Physics_PolygonHull(p.data(), (int32_t)p.size(), polygon)) return false;
        *out = polygon;
        return true;
    }
    case PhysicsShapeKind::Chain: {
        std::vector<b2Vec2> p(f->points);
        for (b2Vec2& v : p) v += offset;
        const int32_t n = (int32_t)p.size();
        // The library needs 3 points for a loop, 2 for a chain, none of them
        // nearer than its slop to the next.
        if (!Physics_Check(n >= (f->chainLoop ? 3 : 2), "count >= 3")) return false;
        for (int32_t i = 1; i < n; ++i)
            if (!Physics_Check(b2DistanceSquared(p[(size_t)i - 1], p[(size_t)i]) > b2_linearSlop * b2_linearSlop,
                               "b2DistanceSquared(v1, v2) > b2_linearSlop * b2_linearSlop"))
                return false;
        if (f->chainLoop) chain->CreateLoop(p.data(), n);
        else chain->CreateChain(p.data(), n, p[0], p[(size_t)n - 1]);
        *out = chain;
        return true;
    }
    default:
        return false;
    }
}

b2FixtureDef FixtureDefOf(const PhysicsFixture* f, const b2Shape* shape) {
    b2FixtureDef d;
    d.shape = shape;
    d.friction = f->friction;
    d.restitution = f->restitution;
    d.density = f->density;
    d.isSensor = f->sensor;
    d.filter.groupIndex = f->group;
    return d;
}

}  // namespace

// ---------------------------------------------------------------------------
// Definitions

PhysicsFixture* PhysicsFixture_Create() {
    auto f = std::make_unique<PhysicsFixture>();
    f->id = ++g_FixtureCounter;
    PhysicsFixture* raw = f.get();
    Fixtures()[raw->id] = std::move(f);
    return raw;
}

PhysicsFixture* PhysicsFixture_Find(int32_t id) {
    auto it = Fixtures().find(id);
    return it == Fixtures().end() ? nullptr : it->second.get();
}

bool PhysicsFixture_Delete(int32_t id) { return Fixtures().erase(id) > 0; }
void PhysicsFixture_DeleteAll() { Fixtures().clear(); }

void PhysicsFixture_SetCircleShape(PhysicsFixture* f, float radius) {
    f->points.clear();
    f->kind = PhysicsShapeKind::Circle;
    f->radius = radius;
}

void PhysicsFixture_SetBoxShape(PhysicsFixture* f, float hw, float hh) {
    f->points.clear();
    f->kind = PhysicsShapeKind::Box;
    f->halfWidth = hw;
    f->halfHeight = hh;
}

void PhysicsFixture_SetEdgeShape(PhysicsFixture* f, float x1, float y1, float x2, float y2) {
    f->points.assign({b2Vec2(x1, y1), b2Vec2(x2, y2)});
    f->kind = PhysicsShapeKind::Edge;
}

void PhysicsFixture_SetPolygonShape(PhysicsFixture* f) {
    f->points.clear();
    f->points.reserve(8);
    f->kind = PhysicsShapeKind::Polygon;
}

void PhysicsFixture_SetChainShape(PhysicsFixture* f, bool loop) {
    f->points.clear();
    f->points.reserve(8);
    f->kind = PhysicsShapeKind::Chain;
    f->chainLoop = loop;
}

bool PhysicsFixture_AddPoint(PhysicsFixture* f, float x, float y) {
    switch (f->kind) {
    case PhysicsShapeKind::None:
        Error_Raise("physics_fixture_add_point called without shape having been set");
        return false;
    case PhysicsShapeKind::Polygon: {
        if (f->points.size() >= 8) return false;
        f->points.push_back(b2Vec2(x, y));
        const size_t n = f->points.size();
        if (n < 3) return true;
        for (size_t i = 0; i < n; ++i) {
            const b2Vec2 e = f->points[(i + 1) % n] - f->points[i];
            for (size_t j = 0; j < n; ++j) {
                if (j == i || j == (i + 1) % n) continue;
                const b2Vec2 d = f->points[j] - f->points[i];
                if (d.y * e.x - d.x * e.y <= -1e-5f) {
                    Error_Raise("ERROR: The polygon shape for fixture %d is concave or ordered anti-clockwise", f->id);
                    return false;
                }
            }
        }
        return true;
    }
    case PhysicsShapeKind::Chain:
        if (f->points.size() == f->points.capacity()) f->points.reserve(f->points.size() * 3 / 2);
        f->points.push_back(b2Vec2(x, y));
        return true;
    default:
        return false;
    }
}

bool Physics_PolygonHull(const b2Vec2* points, int32_t count, b2PolygonShape* out) {
    if (count < 3 || count > b2_maxPolygonVertices) return false;
    // The library's own steps: weld close points, wrap the hull, drop
    // collinear points; it refuses fewer than 3 or a hull without area.
    b2Vec2 ps[b2_maxPolygonVertices];
    int32_t n = 0;
    for (int32_t i = 0; i < count; ++i) {
        bool unique = true;
        for (int32_t j = 0; j < n; ++j)
            if (b2DistanceSquared(points[i], ps[j]) < (0.5f * b2_linearSlop) * (0.5f * b2_linearSlop)) unique = false;
        if (unique) ps[n++] = points[i];
    }
    if (n < 3) return false;
    int32_t i0 = 0;
    float x0 = ps[0].x;
    for (int32_t i = 1; i < n; ++i) {
        const float x = ps[i].x;
        if (x > x0 || (x == x0 && ps[i].y < ps[i0].y)) {
            i0 = i;
            x0 = x;
        }
    }
    int32_t hull[b2_maxPolygonVertices];
    int32_t m = 0, ih = i0;
    for (int32_t guard = 0; guard <= n; ++guard) {
        hull[m] = ih;
        int32_t ie = 0;
        for (int32_t j = 1; j < n; ++j) {
            if (ie == ih) {
                ie = j;
                continue;
            }
            const b2Vec2 r = ps[ie] - ps[hull[m]], v = ps[j] - ps[hull[m]];
            const float c = b2Cross(r, v);
            if (c < 0.0f || (c == 0.0f && v.LengthSquared() > r.LengthSquared())) ie = j;
        }
        ++m;
        ih = ie;
        if (ie == i0 || m >= b2_maxPolygonVertices) break;
    }
    if (m < 3) return false;
    b2Vec2 hp[b2_maxPolygonVertices];
    for (int32_t i = 0; i < m; ++i) hp[i] = ps[hull[i]];
    float area = 0;
    for (int32_t i = 0; i < m; ++i) area += b2Cross(hp[i] - hp[0], hp[(i + 1) % m] - hp[0]);
    if (!(0.5f * area > b2_epsilon)) return false;
    out->Set(hp, m);
    return true;
}

// ---------------------------------------------------------------------------
// Binding

PhysicsObject* Physics_ObjectOf(const CInstance* inst) { return inst ? (PhysicsObject*)inst->physicsObject : nullptr; }

int32_t PhysicsWorld::BindFixture(PhysicsFixture* def, CInstance* inst, float xOffset, float yOffset,
                                  bool offsetToBody) {
    if (def->kind == PhysicsShapeKind::Polygon && def->points.size() < 3) {
        Error_Raise("Too few vertices in polygon shape fixture for %s", ObjectNameOf(inst));
    }
    const bool hasShape = def->kind != PhysicsShapeKind::None &&
                          !(def->kind == PhysicsShapeKind::Polygon && def->points.size() < 3);
    if (!hasShape) {
        if (def->kind == PhysicsShapeKind::None) Error_Raise("No fixture shape data present for %s\n", ObjectNameOf(inst));
        return -1;
    }
    if (!Physics_Check(!world->IsLocked(), "IsLocked() == false")) return -1;
    const int32_t category = AssignCollisionCategory(inst->objectIndex);
    const uint32_t catBits = category >= 0 ? categories[category].bit : 0;
    const uint32_t maskBits = category >= 0 ? categories[category].mask : 0;
    const b2BodyType type = def->density > 0 ? b2_dynamicBody : def->kinematic ? b2_kinematicBody : b2_staticBody;
    const float a = -inst->image_angle * kPi / 180.0f;
    b2CircleShape circle;
    b2PolygonShape polygon;
    b2EdgeShape edge;
    b2ChainShape chain;
    b2Shape* shape = nullptr;

    if (PhysicsObject* o = Physics_ObjectOf(inst)) {
        if (!o->body->GetFixtureList()) o->body->SetType(type);
        const b2Vec2 offset = Turn(b2Vec2(scale * xOffset, scale * yOffset), a);
        if (!MakeShape(def, offset, &circle, &polygon, &edge, &chain, &shape)) return -1;
        const b2FixtureDef fd = FixtureDefOf(def, shape);
        b2Fixture* f = o->body->CreateFixture(&fd);
        PhysicsFixture_SetFilterWords(f, catBits, maskBits);
        f->Refilter();
        const int32_t id = o->nextFixtureId++;
        o->fixtures[id] = f;
        return id;
    }
    b2BodyDef bd;
    bd.type = type;
    bd.angle = a;
    bd.linearDamping = def->linearDamping;
    bd.angularDamping = def->angularDamping;
    bd.awake = def->awake;
    bd.userData.pointer = (uintptr_t)inst;
    const b2Vec2 bodyOffset = offsetToBody ? Turn(b2Vec2(xOffset, yOffset), a) : b2Vec2(0, 0);
    bd.position.Set((inst->x - bodyOffset.x) * scale, (inst->y - bodyOffset.y) * scale);
    const b2Vec2 shapeOffset = offsetToBody ? b2Vec2(0, 0) : Turn(b2Vec2(scale * xOffset, scale * yOffset), a);
    if (!MakeShape(def, shapeOffset, &circle, &polygon, &edge, &chain, &shape)) return -1;
    b2Body* body = world->CreateBody(&bd);
    const b2FixtureDef fd = FixtureDefOf(def, shape);
    b2Fixture* f = body->CreateFixture(&fd);
    PhysicsFixture_SetFilterWords(f, catBits, maskBits);
    PhysicsObject* o = new PhysicsObject;
    o->body = body;
    if (offsetToBody) {
        o->offsetX = xOffset;
        o->offsetY = yOffset;
    }
    o->previousX = body->GetPosition().x;
    o->previousY = body->GetPosition().y;
    o->category = category;
    inst->physicsObject = o;
    const int32_t id = o->nextFixtureId++;
    o->fixtures[id] = f;
    RefreshFilters();
    return id;
}

void PhysicsWorld::DestroyBody(PhysicsObject* object) {
    if (!object || !object->body) return;
    if (!Physics_Check(!world->IsLocked(), "IsLocked() == false")) return;
    for (b2Fixture* f = object->body->GetFixtureList(); f; f = f->GetNext()) contacts.ForgetFixture(f);
    world->DestroyBody(object->body);
    object->body = nullptr;
}

void PhysicsObject_Destroy(PhysicsObject* object) {
    if (!object) return;
    if (object->body) {
        for (b2JointEdge* e = object->body->GetJointList(); e;) {
            b2JointEdge* next = e->next;
            if (PhysicsJoint* j = PhysicsJoint_FindByLibraryJoint(e->joint)) j->world->DeleteJoint(j->id);
            e = next;
        }
        // The body's own world, which need not be the current room's.
        if (PhysicsWorld* w = Physics_WorldOf(object->body->GetWorld())) w->DestroyBody(object);
    }
    object->fixtures.clear();
}

void Physics_ReleaseInstance(CInstance* inst) {
    PhysicsObject* o = Physics_ObjectOf(inst);
    if (!o) return;
    PhysicsObject_Destroy(o);
    delete o;
    inst->physicsObject = nullptr;
}

bool PhysicsObject_RemoveFixture(PhysicsObject* o, int32_t id) {
    auto it = o->fixtures.find(id);
    if (it == o->fixtures.end() || !o->body) return false;
    if (!Physics_Check(!o->body->GetWorld()->IsLocked(), "IsLocked() == false")) return false;
    if (PhysicsWorld* w = Physics_CurrentWorld()) w->contacts.ForgetFixture(it->second);
    o->body->DestroyFixture(it->second);
    o->fixtures.erase(it);
    return true;
}

namespace {
b2Fixture* FixtureOf(const PhysicsObject* o, int32_t id) {
    auto it = o->fixtures.find(id);
    return it == o->fixtures.end() ? nullptr : it->second;
}
}  // namespace

float PhysicsObject_GetDensity(const PhysicsObject* o, int32_t id) {
    const b2Fixture* f = FixtureOf(o, id);
    return f ? f->GetDensity() : 0;
}
float PhysicsObject_GetFriction(const PhysicsObject* o, int32_t id) {
    const b2Fixture* f = FixtureOf(o, id);
    return f ? f->GetFriction() : 0;
}
float PhysicsObject_GetRestitution(const PhysicsObject* o, int32_t id) {
    const b2Fixture* f = FixtureOf(o, id);
    return f ? f->GetRestitution() : 0;
}
void PhysicsObject_SetDensity(PhysicsObject* o, int32_t id, float v) {
    b2Fixture* f = FixtureOf(o, id);
    if (!f || !Physics_Check(b2IsValid(v) && v >= 0.0f, "b2IsValid(density) && density >= 0.0f")) return;
    if (!Physics_Check(!o->body->GetWorld()->IsLocked(), "IsLocked() == false")) return;
    f->SetDensity(v);
    o->body->ResetMassData();
}
void PhysicsObject_SetFriction(PhysicsObject* o, int32_t id, float v) {
    if (b2Fixture* f = FixtureOf(o, id)) f->SetFriction(v);
}
void PhysicsObject_SetRestitution(PhysicsObject* o, int32_t id, float v) {
    if (b2Fixture* f = FixtureOf(o, id)) f->SetRestitution(v);
}

void PhysicsObject_SetMassProperties(PhysicsObject* o, float mass, float cx, float cy, float inertia) {
    b2Body* b = o->body;
    if (!b || !Physics_Check(!b->GetWorld()->IsLocked(), "IsLocked() == false")) return;
    if (b->GetType() != b2_dynamicBody) return;
    const float m = mass > 0 ? mass : 1.0f;
    // The library takes the inertia about the origin and asserts that what
    // is left about the centre stays positive.
    if (inertia > 0 && !b->IsFixedRotation() &&
        !Physics_Check(inertia - m * (cx * cx + cy * cy) > 0, "m_I > 0.0f"))
        return;
    b2MassData md;
    md.mass = mass;
    md.center.Set(cx, cy);
    md.I = inertia;
    b->SetMassData(&md);
}

namespace {
bool Dynamic(const PhysicsObject* o) { return o->body && o->body->GetType() == b2_dynamicBody; }
}  // namespace

void PhysicsObject_ApplyForce(PhysicsObject* o, float px, float py, float fx, float fy) {
    if (Dynamic(o)) o->body->ApplyForce(b2Vec2(fx, fy), b2Vec2(px, py), true);
}
void PhysicsObject_ApplyImpulse(PhysicsObject* o, float px, float py, float ix, float iy) {
    if (Dynamic(o)) o->body->ApplyLinearImpulse(b2Vec2(ix, iy), b2Vec2(px, py), true);
}
void PhysicsObject_ApplyLocalForce(PhysicsObject* o, float px, float py, float fx, float fy) {
    if (!Dynamic(o)) return;
    o->body->ApplyForce(o->body->GetWorldVector(b2Vec2(fx, fy)), o->body->GetWorldPoint(b2Vec2(px, py)), true);
}
void PhysicsObject_ApplyLocalImpulse(PhysicsObject* o, float px, float py, float ix, float iy) {
    if (!Dynamic(o)) return;
    o->body->ApplyLinearImpulse(o->body->GetWorldVector(b2Vec2(ix, iy)), o->body->GetWorldPoint(b2Vec2(px, py)),
                                true);
}
void PhysicsObject_ApplyTorque(PhysicsObject* o, float torque) {
    if (Dynamic(o)) o->body->ApplyTorque(torque, true);
}
void PhysicsObject_ApplyAngularImpulse(PhysicsObject* o, float impulse) {
    if (Dynamic(o)) o->body->ApplyAngularImpulse(impulse, true);
}

void PhysicsObject_SetLinearVelocity(PhysicsObject* o, float vx, float vy) {
    b2Body* b = o->body;
    if (!b) return;
    const float l2 = vx * vx + vy * vy;
    if (l2 > 0 && b->GetType() == b2_staticBody) {
        if (!Physics_Check(!b->GetWorld()->IsLocked(), "IsLocked() == false")) return;
        b->SetType(b2_kinematicBody);
    }
    if (b->GetType() != b2_staticBody) b->SetLinearVelocity(b2Vec2(vx, vy));
    Wake(b);
}

void PhysicsObject_SetAngularVelocity(PhysicsObject* o, float degrees) {
    b2Body* b = o->body;
    if (!b) return;
    if (b->GetType() != b2_staticBody) b->SetAngularVelocity(degrees * kPi / 180.0f);
    Wake(b);
}

void PhysicsObject_SetPosition(PhysicsObject* o, float x, float y) {
    b2Body* b = o->body;
    if (!b || !Physics_Check(!b->GetWorld()->IsLocked(), "IsLocked() == false")) return;
    b->SetTransform(b2Vec2(x, y), b->GetAngle());
    Wake(b);
}

void PhysicsObject_SetRotation(PhysicsObject* o, float degrees) {
    b2Body* b = o->body;
    if (!b || !Physics_Check(!b->GetWorld()->IsLocked(), "IsLocked() == false")) return;
    b->SetTransform(b->GetPosition(), degrees * kPi / 180.0f);
    Wake(b);
}

bool PhysicsWorld_TestOverlap(CInstance* inst, CInstance* other, float x, float y, float angle) {
    PhysicsObject* a = Physics_ObjectOf(inst);
    PhysicsObject* b = Physics_ObjectOf(other);
    if (!a || !b || !a->body || !b->body) return false;
    const b2Transform xf(b2Vec2(x, y), b2Rot(angle));
    for (b2Fixture* fa = a->body->GetFixtureList(); fa; fa = fa->GetNext())
        for (b2Fixture* fb = b->body->GetFixtureList(); fb; fb = fb->GetNext())
            if (b2TestOverlap(fa->GetShape(), 0, fb->GetShape(), 0, xf, b->body->GetTransform())) return true;
    return false;
}
