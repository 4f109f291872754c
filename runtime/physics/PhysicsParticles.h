// Liquid particles of a physics world, simulated by us beside the library's
// rigid bodies.
//
// Storage is structure-of-arrays: particle i's flags, position, velocity,
// colour and category sit at index i of each array. A group's particles are
// one contiguous range [first, last); ranges never overlap and keep their
// order, so removing particles (compaction at the next step) and joining
// groups only shift ranges. Scripts name groups by slot numbers in the group
// table: a null slot is free; the table grows to (capacity + 1) × 3 / 2.
//
// Positions are metres, velocities metres per second, colours four bytes
// red, green, blue, alpha (red in the low byte).
#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

constexpr uint32_t PARTICLE_ZOMBIE = 2;  // removed at the next step

struct PhysicsParticleGroup {
    int32_t first = 0, last = 0;  // the particle range
    uint32_t groupFlags = 0;
    float strength = 1;
    b2Transform transform;  // as made
};

// The pending group definition scripts fill between begin and end.
struct PhysicsParticleGroupDef {
    uint32_t flags = 0, groupFlags = 0;
    b2Vec2 position{0, 0};
    float angle = 0;
    b2Vec2 linearVelocity{0, 0};
    float angularVelocity = 0;
    uint32_t colour = 0;
    float strength = 1;
    int32_t category = 0;
    // The shape: 0 none, 1 circle (radius), 2 box (half extents), 3 polygon (points).
    int32_t shape = 0;
    float radius = 0, halfWidth = 0, halfHeight = 0;
    std::vector<b2Vec2> points;
};

class PhysicsParticleSystem {
public:
    std::vector<uint32_t> flags;
    std::vector<b2Vec2> position;
    std::vector<b2Vec2> velocity;
    std::vector<uint32_t> colour;
    std::vector<int32_t> category;
    std::vector<PhysicsParticleGroup*> groupTable;  // slots; null free

    float radius = 1, density = 1, damping = 1, gravityScale = 1;
    int32_t maxCount = 0;  // 0: no limit

    ~PhysicsParticleSystem();
    int32_t Count() const { return (int32_t)flags.size(); }
    float Diameter() const { return 2 * radius; }
    float ParticleMass() const;

    // Index of the new particle, or -1 when the maximum count is reached.
    int32_t Create(uint32_t f, b2Vec2 p, b2Vec2 v, uint32_t rgba, int32_t cat);
    // A group from the definition; its slot, or -1 when it holds no particle.
    int32_t CreateGroup(const PhysicsParticleGroupDef& def);
    PhysicsParticleGroup* Group(int32_t slot) const;
    void DestroyGroup(int32_t slot);   // its particles marked; the slot freed
    void JoinGroups(int32_t a, int32_t b);
    // Marks every particle inside the shape placed by xf.
    int32_t DestroyInShape(const b2Shape& shape, const b2Transform& xf);
    void Clear();

    // Group statistics (the group's current particles).
    float GroupMass(const PhysicsParticleGroup* g) const;
    b2Vec2 GroupCentre(const PhysicsParticleGroup* g) const;
    b2Vec2 GroupVelocity(const PhysicsParticleGroup* g) const;
    float GroupInertia(const PhysicsParticleGroup* g) const;
    float GroupAngularVelocity(const PhysicsParticleGroup* g) const;

    // One time step: gravity, neighbour pressure and damping, motion with
    // push-out from the world's fixtures (whose dynamic bodies take the
    // particles' momentum), removal of zombies.
    void Step(b2World* world, float dt);

private:
    void RemoveZombies();
    void Solve(float dt);
    void Collide(b2World* world, float dt);
    void Exchange(b2Body* body, b2Vec2 point, b2Vec2 normal, b2Vec2& velocity) const;
};
