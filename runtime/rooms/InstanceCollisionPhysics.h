// An instance's physics fixture, made from its object's physics shape.
//
// The shape's vertices are in pixels relative to the sprite origin; the
// fixture is in metres (the room world's pixel-to-metre scale) and takes the
// instance's image scales. A circle is vertex 0 (its centre) and vertex 1
// (radius along x); it cannot be stretched unevenly. Boxes and polygons keep
// their vertex order, reversed when the image is mirrored on one axis so the
// winding stays the same.
//
// The physics world itself belongs to the physics module, which serves it
// through g_RoomsUpcalls; while they are unset no body is made.
#pragma once

#include <cstdint>
#include <vector>

class CInstance;

struct PhysicsFixtureDef {
    int32_t shape = -1;  // 0 circle, 1 box, 2 polygon; -1 none
    float radius = 0;    // circles, in metres
    std::vector<float> points;  // polygon x, y pairs, in metres
    float density = 0, restitution = 0, friction = 0, linearDamping = 0, angularDamping = 0;
    int32_t group = 0;
    bool sensor = false, awake = true, kinematic = false;
};

void Instance_CreatePhysicsFixture(CInstance* inst, void* room);
// Destroys the instance's body, its joints and its physics object, if any.
void Instance_ReleasePhysics(CInstance* inst, void* room);
void Instance_RecreatePhysics(CInstance* inst, void* room);
