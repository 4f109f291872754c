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
// Tensile neighbours pull towards the packing distance once farther apart,
// this strongly per unit of the gap, and keep this share of their parting
// speed away.
constexpr float kTensile = 0.75f;
constexpr float kCohesion = 0.5f;
// Shares of the relative motion taken away per step: viscous (all of it,
// scaled by closeness), powder (the sliding part).
constexpr float kViscous = 0.5f;
constexpr float kPowder = 1.0f;
// Shares of the colour difference each neighbour takes per step.
constexpr float kColourMix = 0.25f;
// Shares of a spring's or an elastic particle's error mended per step, at
// group strength 1.
constexpr float kSpring = 0.25f;
constexpr float kElastic = 0.25f;
// A solid group's overlap with others is undone over this many steps.
constexpr float kSolidSteps = 2.0f;
// Rigid groups meet fixtures through this many passes of impulses.
constexpr int32_t kRigidPasses = 4;

int64_t CellKey(int32_t x, int32_t y) { return ((int64_t)x << 32) ^ (uint32_t)y; }

// Particles binned into square cells one diameter wide.
class CellGrid {
public:
    explicit CellGrid(float cell) : cell_(cell) {}
    void Add(int32_t i, b2Vec2 p) { cells_[Key(p)].push_back(i); }
    // Calls f(j) for every particle in the 3 x 3 cells around p.
    template <typename F>
    void Near(b2Vec2 p, F&& f) const {
        const int32_t cx = (int32_t)std::floor(p.x / cell_), cy = (int32_t)std::floor(p.y / cell_);
        for (int32_t gy = cy - 1; gy <= cy + 1; ++gy)
            for (int32_t gx = cx - 1; gx <= cx + 1; ++gx) {
                auto it = cells_.find(CellKey(gx, gy));
                if (it == cells_.end()) continue;
                for (int32_t j : it->second) f(j);
            }
    }

private:
    int64_t Key(b2Vec2 p) const { return CellKey((int32_t)std::floor(p.x / cell_), (int32_t)std::floor(p.y / cell_)); }
    float cell_;
    std::unordered_map<int64_t, std::vector<int32_t>> cells_;
};

float InverseMass(uint32_t flags) { return (flags & PARTICLE_WALL) ? 0.0f : 1.0f; }

bool IsRigid(const PhysicsParticleGroup* g) { return g && (g->groupFlags & PARTICLE_GROUP_RIGID); }
bool IsSolid(const PhysicsParticleGroup* g) { return g && (g->groupFlags & PARTICLE_GROUP_SOLID); }

uint32_t MixColour(uint32_t c, uint32_t other) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int32_t a = (int32_t)((c >> shift) & 0xFF), b = (int32_t)((other >> shift) & 0xFF);
        const int32_t d = b - a;
        // Round away from zero so that close colours still meet.
        const int32_t step = d == 0 ? 0 : (int32_t)std::lround(std::copysign(std::ceil(std::fabs((float)d) * kColourMix), (float)d));
        out |= (uint32_t)std::clamp(a + step, 0, 255) << shift;
    }
    return out;
}

// The fit of a shape's rest places onto where its particles are now: the
// centres of both and the turn between them (least squares).
struct ShapeFit {
    b2Vec2 restCentre{0, 0}, centre{0, 0};
    b2Rot rotation;
    bool any = false;
};

template <typename Pick>
ShapeFit FitShape(const std::vector<b2Vec2>& rest, const std::vector<b2Vec2>& position, int32_t first,
                  int32_t last, Pick&& pick) {
    ShapeFit fit;
    int32_t n = 0;
    for (int32_t i = first; i < last; ++i) {
        if (!pick(i)) continue;
        fit.restCentre += rest[(size_t)i];
        fit.centre += position[(size_t)i];
        ++n;
    }
    if (n == 0) {
        fit.rotation.SetIdentity();
        return fit;
    }
    fit.any = true;
    fit.restCentre *= 1.0f / (float)n;
    fit.centre *= 1.0f / (float)n;
    float cross = 0, dot = 0;
    for (int32_t i = first; i < last; ++i) {
        if (!pick(i)) continue;
        const b2Vec2 r = rest[(size_t)i] - fit.restCentre, q = position[(size_t)i] - fit.centre;
        cross += b2Cross(r, q);
        dot += b2Dot(r, q);
    }
    fit.rotation.Set(cross == 0 && dot == 0 ? 0.0f : std::atan2(cross, dot));
    return fit;
}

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
    rest.clear();
    springs.clear();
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
    rest.push_back(b2Vec2(0, 0));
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
                const int32_t i = Create(def.flags, p, v, def.colour, def.category);
                if (i < 0) break;
                rest[(size_t)i] = local;
            }
        }
    }
    g->last = Count();
    if (g->last == g->first) {
        delete g;
        return -1;
    }
    // Rest places about the shape's centre.
    b2Vec2 centre(0, 0);
    for (int32_t i = g->first; i < g->last; ++i) centre += rest[(size_t)i];
    centre *= 1.0f / (float)(g->last - g->first);
    for (int32_t i = g->first; i < g->last; ++i) rest[(size_t)i] -= centre;
    g->restCentre = centre;
    if (def.flags & PARTICLE_SPRING) AddSprings(g->first, g->first, g->last, g->strength);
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

// Spring pairs between neighbours closer than a diameter where either is a
// spring particle: every such pair in [first, last) when split is first,
// else the pairs with one end in [first, split) and the other in [split, last).
void PhysicsParticleSystem::AddSprings(int32_t first, int32_t split, int32_t last, float strength) {
    const float d = Diameter();
    if (d <= 0) return;
    CellGrid grid(d);
    const int32_t from = split == first ? first : split;
    for (int32_t j = from; j < last; ++j) grid.Add(j, position[(size_t)j]);
    const int32_t to = split == first ? last : split;
    for (int32_t i = first; i < to; ++i) {
        const b2Vec2 p = position[(size_t)i];
        grid.Near(p, [&](int32_t j) {
            if (split == first && j <= i) return;
            if (!((flags[(size_t)i] | flags[(size_t)j]) & PARTICLE_SPRING)) return;
            const float dist = (position[(size_t)j] - p).Length();
            if (dist < d) springs.push_back(PhysicsParticlePair{i, j, dist, strength});
        });
    }
}

// Rest places from where the group's particles are now, in the frame its
// transform gives (so a rigid group keeps its angle).
void PhysicsParticleSystem::ResetRest(PhysicsParticleGroup* g) {
    if (g->last <= g->first) return;
    b2Vec2 centre(0, 0);
    for (int32_t i = g->first; i < g->last; ++i) centre += position[(size_t)i];
    centre *= 1.0f / (float)(g->last - g->first);
    for (int32_t i = g->first; i < g->last; ++i) rest[(size_t)i] = b2MulT(g->transform.q, position[(size_t)i] - centre);
    g->restCentre = b2MulT(g->transform.q, centre - g->transform.p);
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

void PhysicsParticleSystem::Reorder(const std::vector<int32_t>& order) {
    std::vector<int32_t> newIndex(flags.size(), -1);
    for (size_t k = 0; k < order.size(); ++k) newIndex[(size_t)order[k]] = (int32_t)k;
    auto apply = [&](auto& v) {
        std::remove_reference_t<decltype(v)> out;
        out.reserve(order.size());
        for (int32_t i : order) out.push_back(v[(size_t)i]);
        v.swap(out);
    };
    apply(flags);
    apply(position);
    apply(velocity);
    apply(colour);
    apply(category);
    apply(rest);
    size_t kept = 0;
    for (PhysicsParticlePair pair : springs) {
        pair.a = newIndex[(size_t)pair.a];
        pair.b = newIndex[(size_t)pair.b];
        if (pair.a >= 0 && pair.b >= 0) springs[kept++] = pair;
    }
    springs.resize(kept);
}

void PhysicsParticleSystem::JoinGroups(int32_t a, int32_t b) {
    PhysicsParticleGroup* ga = Group(a);
    PhysicsParticleGroup* gb = Group(b);
    if (!ga || !gb || ga == gb) return;
    // Move b's range to just after a's; everything between shifts along.
    const int32_t n = gb->last - gb->first;
    std::vector<int32_t> order((size_t)Count());
    std::iota(order.begin(), order.end(), 0);
    const bool after = gb->first >= ga->last;
    if (after) std::rotate(order.begin() + ga->last, order.begin() + gb->first, order.begin() + gb->last);
    else std::rotate(order.begin() + gb->first, order.begin() + gb->last, order.begin() + ga->last);
    Reorder(order);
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
    int32_t split;
    if (after) {
        split = ga->last;
        ga->last += n;
    } else {
        ga->first -= n;
        split = ga->last - n;
    }
    // The two parts touch where they meet: springs cross there, and the
    // joined group's shape is the one it has now.
    AddSprings(ga->first, split, ga->last, ga->strength);
    ResetRest(ga);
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
    std::vector<int32_t> newIndex((size_t)count + 1), order;
    order.reserve((size_t)count);
    for (int32_t i = 0; i < count; ++i) {
        newIndex[(size_t)i] = (int32_t)order.size();
        if (!(flags[(size_t)i] & PARTICLE_ZOMBIE)) order.push_back(i);
    }
    newIndex[(size_t)count] = (int32_t)order.size();
    if ((int32_t)order.size() == count) return;
    Reorder(order);
    for (PhysicsParticleGroup*& g : groupTable) {
        if (!g) continue;
        g->first = newIndex[(size_t)g->first];
        g->last = newIndex[(size_t)g->last];
    }
}

void PhysicsParticleSystem::FindContacts() {
    contacts_.clear();
    const float d = Diameter();
    if (d <= 0 || Count() < 2) return;
    CellGrid grid(d);
    for (int32_t i = 0; i < Count(); ++i) grid.Add(i, position[(size_t)i]);
    for (int32_t i = 0; i < Count(); ++i) {
        const b2Vec2 p = position[(size_t)i];
        grid.Near(p, [&](int32_t j) {
            if (j <= i) return;
            const b2Vec2 delta = position[(size_t)j] - p;
            const float dist = delta.Length();
            if (dist >= d) return;
            const b2Vec2 n = dist > 1e-6f ? (1.0f / dist) * delta : b2Vec2(1, 0);
            contacts_.push_back(Contact{i, j, n, 1 - dist / d});
        });
    }
}

void PhysicsParticleSystem::Solve(float dt) {
    // Neighbours closer than a diameter push apart in proportion to their
    // overlap; damping takes away part of their approaching speed. Each
    // change is shared by inverse mass (a wall particle takes none).
    const float d = Diameter();
    const float push = kPressure * d / std::max(dt, 1e-6f);
    const float packing = 1 - kStride;  // w at the packing distance
    for (const Contact& c : contacts_) {
        const size_t a = (size_t)c.a, b = (size_t)c.b;
        const uint32_t any = flags[a] | flags[b];
        const float ia = InverseMass(flags[a]), ib = InverseMass(flags[b]);
        const PhysicsParticleGroup *ga = groupOf_[a], *gb = groupOf_[b];
        if (ia + ib == 0) continue;
        if (ga == gb && IsRigid(ga)) continue;  // held by the group's shape
        const float sa = ia / (ia + ib), sb = ib / (ia + ib);
        const b2Vec2 n = c.n;
        const float w = c.w;
        const float approach = b2Dot(velocity[b] - velocity[a], n);
        float dv = push * w * dt;
        if (approach < 0) dv -= 0.5f * std::min(damping, 1.0f) * approach * w;
        if (any & PARTICLE_TENSILE) {
            if (w < packing) dv -= kTensile * d * (packing - w);
            if (approach > 0) dv -= kCohesion * approach;
        }
        if (ga != gb && (IsSolid(ga) || IsSolid(gb))) {
            // Leave the other group's particle at once: the relative speed
            // afterwards takes the overlap away over a couple of steps.
            const float away = w * d / (kSolidSteps * std::max(dt, 1e-6f));
            dv = std::max(dv, away - approach);
        }
        velocity[a] -= (sa * dv) * n;
        velocity[b] += (sb * dv) * n;
        if (any & (PARTICLE_VISCOUS | PARTICLE_POWDER)) {
            const b2Vec2 rel = velocity[b] - velocity[a];
            b2Vec2 take(0, 0);
            if (any & PARTICLE_VISCOUS) take += (kViscous * w) * rel;
            if (any & PARTICLE_POWDER) take += kPowder * (rel - b2Dot(rel, n) * n);
            velocity[a] += sa * take;
            velocity[b] -= sb * take;
        }
        if ((flags[a] & flags[b]) & PARTICLE_COLOUR_MIXING) {
            const uint32_t ca = colour[a];
            colour[a] = MixColour(ca, colour[b]);
            colour[b] = MixColour(colour[b], ca);
        }
    }
}

void PhysicsParticleSystem::SolveSprings(float dt) {
    const float inv = 1.0f / std::max(dt, 1e-6f);
    for (const PhysicsParticlePair& s : springs) {
        const size_t a = (size_t)s.a, b = (size_t)s.b;
        const float ia = InverseMass(flags[a]), ib = InverseMass(flags[b]);
        if (ia + ib == 0) continue;
        b2Vec2 delta = position[b] - position[a];
        const float dist = delta.Length();
        if (dist <= 1e-6f) continue;
        const b2Vec2 n = (1.0f / dist) * delta;
        const float k = std::min(kSpring * s.strength, 1.0f);
        // The pair's parting speed moves towards the one that mends the
        // stretch in a step.
        const float dv = k * (-(dist - s.length) * inv - b2Dot(velocity[b] - velocity[a], n));
        velocity[a] -= (ia / (ia + ib) * dv) * n;
        velocity[b] += (ib / (ia + ib) * dv) * n;
    }
}

void PhysicsParticleSystem::SolveElastic(float dt) {
    const float inv = 1.0f / std::max(dt, 1e-6f);
    for (const PhysicsParticleGroup* g : groupTable) {
        if (!g || IsRigid(g)) continue;
        auto elastic = [&](int32_t i) { return (flags[(size_t)i] & (PARTICLE_ELASTIC | PARTICLE_WALL)) == PARTICLE_ELASTIC; };
        const ShapeFit fit = FitShape(rest, position, g->first, g->last, elastic);
        if (!fit.any) continue;
        // The motion the elastic part has as a whole: its mean velocity and turn.
        b2Vec2 v(0, 0);
        float cross = 0, inertia = 0;
        int32_t n = 0;
        for (int32_t i = g->first; i < g->last; ++i)
            if (elastic(i)) v += velocity[(size_t)i], ++n;
        v *= 1.0f / (float)n;
        for (int32_t i = g->first; i < g->last; ++i) {
            if (!elastic(i)) continue;
            const b2Vec2 r = position[(size_t)i] - fit.centre;
            cross += b2Cross(r, velocity[(size_t)i] - v);
            inertia += r.LengthSquared();
        }
        const float omega = inertia > 0 ? cross / inertia : 0;
        const float k = std::min(kElastic * g->strength, 1.0f);
        for (int32_t i = g->first; i < g->last; ++i) {
            if (!elastic(i)) continue;
            const b2Vec2 target = fit.centre + b2Mul(fit.rotation, rest[(size_t)i] - fit.restCentre);
            const b2Vec2 r = position[(size_t)i] - fit.centre;
            const b2Vec2 wanted = v + b2Cross(omega, r) + inv * (target - position[(size_t)i]);
            velocity[(size_t)i] += k * (wanted - velocity[(size_t)i]);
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
    const bool bodies = world && world->GetBodyCount() > 0;
    for (int32_t i = 0; i < Count(); ++i) {
        if ((flags[(size_t)i] & PARTICLE_WALL) || IsRigid(groupOf_[(size_t)i])) continue;
        b2Vec2& p = position[(size_t)i];
        b2Vec2& v = velocity[(size_t)i];
        const b2Vec2 next = p + dt * v;
        if (bodies && (next - p).LengthSquared() > 0) {
            NearestHit ray;
            world->RayCast(&ray, p, next);
            if (ray.fixture) {
                // Rest on the surface; keep the sliding part of the motion
                // (powder keeps none of it).
                b2Body* body = ray.fixture->GetBody();
                Exchange(body, ray.point, ray.normal, v);
                if (flags[(size_t)i] & PARTICLE_POWDER) {
                    const b2Vec2 bv = body->GetLinearVelocityFromWorldPoint(ray.point);
                    const b2Vec2 rel = v - bv;
                    v = bv + b2Dot(rel, ray.normal) * ray.normal;
                }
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

// Each rigid group moves as one body: its particles' momentum (after their
// contacts with other particles) becomes the group's velocity and turn;
// fixtures in the way stop it at the points they meet; then every particle
// takes its place in the group's shape, moved and turned.
void PhysicsParticleSystem::SolveRigid(b2World* world, float dt) {
    const bool bodies = world && world->GetBodyCount() > 0;
    const float m = ParticleMass();
    for (PhysicsParticleGroup* g : groupTable) {
        if (g && !IsRigid(g)) g->heldRigid = false;
        if (!IsRigid(g) || g->last <= g->first) continue;
        // A group made rigid after it moved keeps the shape it has now.
        if (!g->heldRigid) ResetRest(g);
        g->heldRigid = true;
        const int32_t first = g->first, last = g->last, count = last - first;
        const ShapeFit fit = FitShape(rest, position, first, last, [](int32_t) { return true; });
        b2Vec2 v(0, 0);
        for (int32_t i = first; i < last; ++i) v += velocity[(size_t)i];
        v *= 1.0f / (float)count;
        float cross = 0, inertia = 0;  // per unit of particle mass
        for (int32_t i = first; i < last; ++i) {
            const b2Vec2 r = position[(size_t)i] - fit.centre;
            cross += b2Cross(r, velocity[(size_t)i] - v);
            inertia += r.LengthSquared();
        }
        float omega = inertia > 0 ? cross / inertia : 0;
        for (int32_t pass = 0; bodies && pass < kRigidPasses; ++pass) {
            bool hit = false;
            for (int32_t i = first; i < last; ++i) {
                const b2Vec2 p = position[(size_t)i], r = p - fit.centre;
                const b2Vec2 pv = v + b2Cross(omega, r);
                if (pv.LengthSquared() == 0) continue;
                // From a little behind, so that a particle resting on a
                // surface still meets it.
                const b2Vec2 back = p - (b2_linearSlop / pv.Length()) * pv;
                NearestHit ray;
                world->RayCast(&ray, back, p + dt * pv);
                if (!ray.fixture) continue;
                b2Body* body = ray.fixture->GetBody();
                const b2Vec2 n = ray.normal;
                const float gap = b2Dot(p - ray.point, n);
                const float allowed = std::min(0.0f, -(gap - 0.5f * b2_linearSlop) / dt);
                const float vn = b2Dot(pv - body->GetLinearVelocityFromWorldPoint(ray.point), n);
                if (vn >= allowed) continue;
                const float rn = b2Cross(r, n);
                float inverse = 1.0f / (float)count + (inertia > 0 ? rn * rn / inertia : 0);  // per particle mass
                if (body->GetType() == b2_dynamicBody && body->GetMass() > 0) {
                    inverse += m / body->GetMass();
                    const float bodyInertia =
                        body->GetInertia() - body->GetMass() * body->GetLocalCenter().LengthSquared();
                    const float brn = b2Cross(ray.point - body->GetWorldCenter(), n);
                    if (bodyInertia > 0) inverse += m * brn * brn / bodyInertia;
                }
                const float j = (allowed - vn) / inverse;  // in particle masses times speed
                v += (j / (float)count) * n;
                if (inertia > 0) omega += j * rn / inertia;
                if (body->GetType() == b2_dynamicBody) body->ApplyLinearImpulse(-(j * m) * n, ray.point, true);
                hit = true;
            }
            if (!hit) break;
        }
        const b2Vec2 centre = fit.centre + dt * v;
        const b2Rot turn(fit.rotation.GetAngle() + omega * dt);
        for (int32_t i = first; i < last; ++i) {
            const b2Vec2 r = b2Mul(turn, rest[(size_t)i] - fit.restCentre);
            position[(size_t)i] = centre + r;
            velocity[(size_t)i] = v + b2Cross(omega, r);
        }
        g->transform.q = turn;
        g->transform.p = centre - b2Mul(turn, fit.restCentre + g->restCentre);
    }
}

void PhysicsParticleSystem::Step(b2World* world, float dt) {
    RemoveZombies();
    if (Count() == 0 || dt <= 0) return;
    groupOf_.assign((size_t)Count(), nullptr);
    for (const PhysicsParticleGroup* g : groupTable)
        if (g)
            for (int32_t i = g->first; i < g->last; ++i) groupOf_[(size_t)i] = g;
    const b2Vec2 g = world ? world->GetGravity() : b2Vec2(0, 0);
    for (int32_t i = 0; i < Count(); ++i)
        if (!(flags[(size_t)i] & PARTICLE_WALL)) velocity[(size_t)i] += (dt * gravityScale) * g;
    FindContacts();
    Solve(dt);
    SolveSprings(dt);
    SolveElastic(dt);
    for (int32_t i = 0; i < Count(); ++i)
        if (flags[(size_t)i] & PARTICLE_WALL) velocity[(size_t)i].SetZero();
    Collide(world, dt);
    SolveRigid(world, dt);
}
