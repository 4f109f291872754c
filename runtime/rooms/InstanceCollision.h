// The collision geometry of an instance.
//
// Every instance has an axis-aligned bounding box (bboxLeft/Top/Right/Bottom
// in CInstance), computed from its collision sprite (the mask sprite when
// maskIndex >= 0, else its sprite), its position, scales and angle. The box is
// recomputed lazily: every change that can move it sets INSTANCE_BBOX_DIRTY
// and queues the instance for the collision tree's refresh.
//
// Shape tests (point, rectangle, ellipse, line, another instance) first reject
// by the box, then check a rotated box when the sprite's collision kind asks
// for one, and finally ask the sprite's precise mask when the caller wants
// precision and the sprite has one. Instances marked for removal or with a
// deferred destruction never collide.
//
// Rounding. With the game's collision-rounding option on, box edges are taken
// to the nearest integer and the box covers whole pixels: a sprite box 0..15
// with origin 8 at x = 100 spans 92..107 rounded and 92..108 unrounded. The
// far-edge margins of the tests follow the same choice (1 with rounding, a
// hair below 0 without), so a point on the unrounded right edge is outside.
//
// The sprite module answers for sprite geometry and masks through
// g_CollisionMaskHooks (sprites/Sprite_Collision.h), skeleton-animated
// instances through g_RoomsUpcalls; while a hook is missing the
// answer is the bounding-box one (no sprite: the box collapses to the
// position).
#pragma once

#include <cstdint>

#include "runtime/sprites/Sprite_Collision.h"

class CInstance;

// Shapes handed to the skeleton's tests.
enum class CollisionShape : int32_t { Point, Rect, Ellipse, Line };

// The collision sprite of an instance (mask, else sprite) and its geometry;
// false when it has none.
int32_t Instance_CollisionSprite(const CInstance* inst);
bool Instance_CollisionSpriteInfo(const CInstance* inst, CollisionSpriteInfo* out);
bool Collision_Rounding();

void Instance_ComputeBoundingBox(CInstance* inst, bool updateTree);
CollisionBox Instance_GetBox(const CInstance* inst);

bool Instance_CollidesWithInstance(CInstance* a, CInstance* b, bool updateBoxes);
bool Instance_CollidesWithPoint(CInstance* inst, float x, float y, bool precise);
bool Instance_CollidesWithRect(CInstance* inst, float x1, float y1, float x2, float y2, bool precise);
bool Instance_CollidesWithEllipse(CInstance* inst, float x1, float y1, float x2, float y2, bool precise);
bool Instance_CollidesWithLine(CInstance* inst, float x1, float y1, float x2, float y2, bool precise);
bool Instance_CollidesSkeleton(CInstance* a, CInstance* b, bool precise);

// Four corners (L,T) (R,T) (R,B) (L,B) of the unrotated sprite extents turned
// by the image angle about the position.
struct OrientedBox {
    float x[4], y[4];
};
OrientedBox Instance_GetOrientedBox(CInstance* inst);
// Separating-axis tests; projections that only touch count as separated.
bool OrientedBox_OverlapsQuad(const OrientedBox& box, const OrientedBox& quad);
bool OrientedBox_OverlapsEllipse(const OrientedBox& box, float cx, float cy, float rx, float ry);
bool OrientedBox_OverlapsSegment(const OrientedBox& box, float x1, float y1, float x2, float y2);
bool OrientedBox_ContainsPoint(const OrientedBox& box, float px, float py);
