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
//
// Behaviours. Plain water (flags 0) feels gravity, pressure from
// overlapping neighbours and damping of their approach. The particle flags
// add to that, each between touching neighbours where either carries it
// (colour mixing: where both do): a wall particle never moves and pushes
// like an immovable body; spring particles of a group are joined in pairs
// held at the distance they were made at; elastic particles are pulled back
// towards their group's shape as made (turned and moved to fit where the
// group is now); viscous neighbours lose part of their relative motion;
// powder neighbours keep no sliding motion between them or along a
// fixture, so a heap stands; tensile neighbours attract each other a little
// beyond the packing distance, so a drop holds together; colour-mixing
// neighbours blend their colours. The group's strength scales its springs
// and its elastic pull. Group flags: a solid group's particles keep other
// groups' particles out (their overlap is undone at once); a rigid group
// moves as one body, its particles keeping their places in the shape as
// made, turning and moving with the momentum the group takes.
#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

// Particle flags.
constexpr uint32_t PARTICLE_ZOMBIE = 2;  // removed at the next step
constexpr uint32_t PARTICLE_WALL = 4;
constexpr uint32_t PARTICLE_SPRING = 8;
constexpr uint32_t PARTICLE_ELASTIC = 16;
constexpr uint32_t PARTICLE_VISCOUS = 32;
constexpr uint32_t PARTICLE_POWDER = 64;
constexpr uint32_t PARTICLE_TENSILE = 128;
constexpr uint32_t PARTICLE_COLOUR_MIXING = 256;
// Group flags.
constexpr uint32_t PARTICLE_GROUP_SOLID = 1;
constexpr uint32_t PARTICLE_GROUP_RIGID = 2;

struct PhysicsParticleGroup {
    int32_t first = 0, last = 0;  // the particle range
    uint32_t groupFlags = 0;
    float strength = 1;
    // Where the group is: as made, and followed while it is rigid. The
    // particles' rest places are in this frame less restCentre.
    b2Transform transform;
    b2Vec2 restCentre{0, 0};
    bool heldRigid = false;  // moved as one body at the last step
};

// Two spring particles held at a distance.
struct PhysicsParticlePair {
    int32_t a, b;
    float length, strength;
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
    std::vector<b2Vec2> rest;  // place in the group's shape as made (about its centre); unused outside groups
    std::vector<PhysicsParticleGroup*> groupTable;  // slots; null free
    std::vector<PhysicsParticlePair> springs;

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
    struct Contact {
        int32_t a, b;
        b2Vec2 n;  // unit, from a to b
        float w;   // 1 - distance / diameter
    };
    std::vector<Contact> contacts_;
    std::vector<const PhysicsParticleGroup*> groupOf_;  // per particle; null outside groups

    // Puts old particle order[k] at index k (dropping those not listed) and
    // renumbers the spring pairs; group ranges are the caller's.
    void Reorder(const std::vector<int32_t>& order);
    void RemoveZombies();
    void FindContacts();
    void Solve(float dt);
    void SolveSprings(float dt);
    void SolveElastic(float dt);
    void SolveRigid(b2World* world, float dt);
    void Collide(b2World* world, float dt);
    void Exchange(b2Body* body, b2Vec2 point, b2Vec2 normal, b2Vec2& velocity) const;
    void AddSprings(int32_t first, int32_t split, int32_t last, float strength);
    void ResetRest(PhysicsParticleGroup* g);
};
