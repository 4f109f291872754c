#include "runtime/physics/PhysicsParticles.h"

#include "runtime/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

namespace {

// Particles of a group sit this fraction of a diameter apart.
constexpr float kStride = 0.75f;
// How strongly overlapping neighbours push apart, per unit of overlap.
constexpr float kPressure = 0.25f;

int64_t CellKey(int32_t x, int32_t y) { return ((int64_t)x << 32) ^ (uint32_t)y; }

}  // namespace

PhysicsParticleSystem::~PhysicsParticleSystem() { Clear(); }

void PhysicsParticleSystem::Clear() {
    for (PhysicsParticleGroup*& g : groupTable) {
        delete g;
        g = nullptr;
    }
    groupTable.clear();
    flags.clear();
    position.clear();
    velocity.clear();
    colour.clear();
    category.clear();
}

float PhysicsParticleSystem::ParticleMass() const {
    const float stride = kStride * Diameter();
    return density * stride * stride;
}

int32_t PhysicsParticleSystem::Create(uint32_t f, b2Vec2 p, b2Vec2 v, uint32_t rgba, int32_t cat) {
    if (maxCount > 0 && Count() >= maxCount) return -1;
    flags.push_back(f);
    position.push_back(p);
    velocity.push_back(v);
    colour.push_back(rgba);
    category.push_back(cat);
    return Count() - 1;
}

int32_t PhysicsParticleSystem::CreateGroup(const PhysicsParticleGroupDef& def) {
    b2Shape* shape = nullptr;
    b2CircleShape circle;
    b2PolygonShape polygon;
    if (def.shape == 1) {
        circle.m_radius = def.radius;
        shape = &circle;
    } else if (def.shape == 2) {
        polygon.SetAsBox(def.halfWidth, def.halfHeight);
        shape = &polygon;
    } else if (def.shape == 3) {
        shape = &polygon;
        // A polygon the library would refuse becomes its 1-metre box.
        if (!Physics_PolygonHull(def.points.data(), (int32_t)def.points.size(), &polygon)) polygon.SetAsBox(1, 1);
    }
    PhysicsParticleGroup* g = new PhysicsParticleGroup;
    g->groupFlags = def.groupFlags;
    g->strength = def.strength;
    g->transform.Set(def.position, def.angle);
    g->first = g->last = Count();
    if (shape) {
        // Fill the shape's box on a lattice; keep the points inside the shape.
        b2AABB box;
        b2Transform identity;
        identity.SetIdentity();
        shape->ComputeAABB(&box, identity, 0);
        const float stride = kStride * Diameter();
        const float y0 = std::floor(box.lowerBound.y / stride) * stride;
        const float x0 = std::floor(box.lowerBound.x / stride) * stride;
        for (float y = y0; y < box.upperBound.y; y += stride) {
            for (float x = x0; x < box.upperBound.x; x += stride) {
                const b2Vec2 local(x, y);
                if (!shape->TestPoint(identity, local)) continue;
                const b2Vec2 p = b2Mul(g->transform, local);
                const b2Vec2 v = def.linearVelocity + b2Cross(def.angularVelocity, p - def.position);
                if (Create(def.flags, p, v, def.colour, def.category) < 0) break;
            }
        }
    }
    g->last = Count();
    if (g->last == g->first) {
        delete g;
        return -1;
    }
    for (size_t i = 0; i < groupTable.size(); ++i) {
        if (!groupTable[i]) {
            groupTable[i] = g;
            return (int32_t)i;
        }
    }
    const size_t slot = groupTable.size();
    groupTable.resize((groupTable.size() + 1) * 3 / 2, nullptr);
    groupTable[slot] = g;
    return (int32_t)slot;
}

PhysicsParticleGroup* PhysicsParticleSystem::Group(int32_t slot) const {
    return slot >= 0 && slot < (int32_t)groupTable.size() ? groupTable[(size_t)slot] : nullptr;
}

void PhysicsParticleSystem::DestroyGroup(int32_t slot) {
    PhysicsParticleGroup* g = Group(slot);
    if (!g) return;
    for (int32_t i = g->first; i < g->last; ++i) flags[(size_t)i] |= PARTICLE_ZOMBIE;
    // The emptied range stays until the zombies go; its record goes now.
    delete g;
    groupTable[(size_t)slot] = nullptr;
}

void PhysicsParticleSystem::JoinGroups(int32_t a, int32_t b) {
    PhysicsParticleGroup* ga = Group(a);
    PhysicsParticleGroup* gb = Group(b);
    if (!ga || !gb || ga == gb) return;
    // Move b's range to just after a's; everything between shifts along.
    const int32_t n = gb->last - gb->first;
    auto rotate = [&](auto& v) {
        if (gb->first >= ga->last) {
            std::rotate(v.begin() + ga->last, v.begin() + gb->first, v.begin() + gb->last);
        } else {
            std::rotate(v.begin() + gb->first, v.begin() + gb->last, v.begin() + ga->last);
        }
    };
    rotate(flags);
    rotate(position);
    rotate(velocity);
    rotate(colour);
    rotate(category);
    const bool after = gb->first >= ga->last;
    for (PhysicsParticleGroup* g : groupTable) {
        if (!g || g == ga || g == gb) continue;
        if (after && g->first >= ga->last && g->first < gb->first) {
            g->first += n;
            g->last += n;
        } else if (!after && g->first >= gb->last && g->first < ga->first) {
            g->first -= n;
            g->last -= n;
        }
    }
    if (after) ga->last += n;
    else ga->first -= n;
    delete gb;
    groupTable[(size_t)b] = nullptr;
}

int32_t PhysicsParticleSystem::DestroyInShape(const b2Shape& shape, const b2Transform& xf) {
    int32_t n = 0;
    for (int32_t i = 0; i < Count(); ++i) {
        if (shape.TestPoint(xf, position[(size_t)i])) {
            flags[(size_t)i] |= PARTICLE_ZOMBIE;
            ++n;
        }
    }
    return n;
}

float PhysicsParticleSystem::GroupMass(const PhysicsParticleGroup* g) const {
    return g ? ParticleMass() * (float)(g->last - g->first) : 0;
}

b2Vec2 PhysicsParticleSystem::GroupCentre(const PhysicsParticleGroup* g) const {
    b2Vec2 c(0, 0);
    if (!g || g->last <= g->first) return c;
    for (int32_t i = g->first; i < g->last; ++i) c += position[(size_t)i];
    c *= 1.0f / (float)(g->last - g->first);
    return c;
}

b2Vec2 PhysicsParticleSystem::GroupVelocity(const PhysicsParticleGroup* g) const {
    b2Vec2 v(0, 0);
    if (!g || g->last <= g->first) return v;
    for (int32_t i = g->first; i < g->last; ++i) v += velocity[(size_t)i];
    v *= 1.0f / (float)(g->last - g->first);
    return v;
}

float PhysicsParticleSystem::GroupInertia(const PhysicsParticleGroup* g) const {
    if (!g) return 0;
    const b2Vec2 c = GroupCentre(g);
    float sum = 0;
    for (int32_t i = g->first; i < g->last; ++i) sum += (position[(size_t)i] - c).LengthSquared();
    return sum * ParticleMass();
}

float PhysicsParticleSystem::GroupAngularVelocity(const PhysicsParticleGroup* g) const {
    const float inertia = GroupInertia(g);
    if (!g || inertia <= 0) return 0;
    const b2Vec2 c = GroupCentre(g), v = GroupVelocity(g);
    float sum = 0;
    for (int32_t i = g->first; i < g->last; ++i)
        sum += b2Cross(position[(size_t)i] - c, velocity[(size_t)i] - v);
    return sum * ParticleMass() / inertia;
}

void PhysicsParticleSystem::RemoveZombies() {
    const int32_t count = Count();
    std::vector<int32_t> newIndex((size_t)count + 1);
    int32_t kept = 0;
    for (int32_t i = 0; i < count; ++i) {
        newIndex[(size_t)i] = kept;
        if (flags[(size_t)i] & PARTICLE_ZOMBIE) continue;
        flags[(size_t)kept] = flags[(size_t)i];
        position[(size_t)kept] = position[(size_t)i];
        velocity[(size_t)kept] = velocity[(size_t)i];
        colour[(size_t)kept] = colour[(size_t)i];
        category[(size_t)kept] = category[(size_t)i];
        ++kept;
    }
    newIndex[(size_t)count] = kept;
    if (kept == count) return;
    flags.resize((size_t)kept);
    position.resize((size_t)kept);
    velocity.resize((size_t)kept);
    colour.resize((size_t)kept);
    category.resize((size_t)kept);
    for (PhysicsParticleGroup*& g : groupTable) {
        if (!g) continue;
        g->first = newIndex[(size_t)g->first];
        g->last = newIndex[(size_t)g->last];
    }
}

void PhysicsParticleSystem::Solve(float dt) {
    // Neighbours closer than a diameter push apart in proportion to their
    // overlap; damping takes away part of their approaching speed.
    const float d = Diameter();
    if (d <= 0 || Count() < 2) return;
    std::unordered_map<int64_t, std::vector<int32_t>> grid;
    grid.reserve((size_t)Count());
    for (int32_t i = 0; i < Count(); ++i) {
        const b2Vec2 p = position[(size_t)i];
        grid[CellKey((int32_t)std::floor(p.x / d), (int32_t)std::floor(p.y / d))].push_back(i);
    }
    const float push = kPressure * d / std::max(dt, 1e-6f);
    for (int32_t i = 0; i < Count(); ++i) {
        const b2Vec2 p = position[(size_t)i];
        const int32_t cx = (int32_t)std::floor(p.x / d), cy = (int32_t)std::floor(p.y / d);
        for (int32_t gy = cy - 1; gy <= cy + 1; ++gy) {
            for (int32_t gx = cx - 1; gx <= cx + 1; ++gx) {
                auto it = grid.find(CellKey(gx, gy));
                if (it == grid.end()) continue;
                for (int32_t j : it->second) {
                    if (j <= i) continue;
                    b2Vec2 delta = position[(size_t)j] - p;
                    const float dist = delta.Length();
                    if (dist >= d) continue;
                    b2Vec2 n = dist > 1e-6f ? (1.0f / dist) * delta : b2Vec2(1, 0);
                    const float w = 1 - dist / d;
                    float dv = push * w * dt;
                    const float approach = b2Dot(velocity[(size_t)j] - velocity[(size_t)i], n);
                    if (approach < 0) dv -= 0.5f * std::min(damping, 1.0f) * approach * w;
                    velocity[(size_t)i] -= 0.5f * dv * n;
                    velocity[(size_t)j] += 0.5f * dv * n;
                }
            }
        }
    }
}

namespace {

// The nearest solid fixture the segment p1 -> p2 enters.
class NearestHit : public b2RayCastCallback {
public:
    b2Fixture* fixture = nullptr;
    b2Vec2 point{0, 0}, normal{0, 0};
    float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fraction) override {
        if (f->IsSensor()) return -1;
        fixture = f;
        point = p;
        normal = n;
        return fraction;
    }
};

class InsideQuery : public b2QueryCallback {
public:
    b2Vec2 point{0, 0};
    b2Fixture* fixture = nullptr;
    bool ReportFixture(b2Fixture* f) override {
        if (f->IsSensor() || !f->TestPoint(point)) return true;
        fixture = f;
        return false;
    }
};

}  // namespace

// A particle meeting a body's surface at point with normal n (out of the
// body): the approach along n stops and its momentum goes into the body. The
// exchange uses the pair's effective mass, so a light body takes a share of
// the particle's speed and a static or kinematic body (infinite mass) none.
void PhysicsParticleSystem::Exchange(b2Body* body, b2Vec2 point, b2Vec2 n, b2Vec2& v) const {
    const float vn = b2Dot(v - body->GetLinearVelocityFromWorldPoint(point), n);
    if (vn >= 0) return;
    const float m = ParticleMass();
    float inverse = 1.0f / m;
    if (body->GetType() == b2_dynamicBody) {
        const float bodyMass = body->GetMass();
        if (bodyMass > 0) inverse += 1.0f / bodyMass;
        const float inertia = body->GetInertia() - bodyMass * body->GetLocalCenter().LengthSquared();
        const float rn = b2Cross(point - body->GetWorldCenter(), n);
        if (inertia > 0) inverse += rn * rn / inertia;
    }
    const float j = -vn / inverse;  // the impulse's size along n
    v += (j / m) * n;
    if (body->GetType() == b2_dynamicBody) body->ApplyLinearImpulse(-j * n, point, true);
}

void PhysicsParticleSystem::Collide(b2World* world, float dt) {
    for (int32_t i = 0; i < Count(); ++i) {
        b2Vec2& p = position[(size_t)i];
        b2Vec2& v = velocity[(size_t)i];
        const b2Vec2 next = p + dt * v;
        if (world && world->GetBodyCount() > 0 && (next - p).LengthSquared() > 0) {
            NearestHit ray;
            world->RayCast(&ray, p, next);
            if (ray.fixture) {
                // Rest on the surface; keep the sliding part of the motion.
                Exchange(ray.fixture->GetBody(), ray.point, ray.normal, v);
                p = ray.point + (0.5f * b2_linearSlop) * ray.normal;
                continue;
            }
            InsideQuery inside;
            inside.point = next;
            b2AABB box;
            box.lowerBound = box.upperBound = next;
            world->QueryAABB(&inside, box);
            if (inside.fixture) {
                // Caught inside (a body moved onto it): ride along with the body.
                v = inside.fixture->GetBody()->GetLinearVelocityFromWorldPoint(p);
                continue;
            }
        }
        p = next;
    }
}

void PhysicsParticleSystem::Step(b2World* world, float dt) {
    RemoveZombies();
    if (Count() == 0 || dt <= 0) return;
    const b2Vec2 g = world ? world->GetGravity() : b2Vec2(0, 0);
    for (b2Vec2& v : velocity) v += (dt * gravityScale) * g;
    Solve(dt);
    Collide(world, dt);
}
