// What the collision code asks of sprites: the geometry of a sprite and the
// precise mask tests of its frames placed at a pose. The sprite module
// installs the answers (Sprite_InstallCollisionHooks, from
// SpriteModule_Install); while a hook is missing the instance collision code
// answers with bounding boxes.
#pragma once

#include <cstdint>

// Collision kinds of a sprite's mask.
constexpr int32_t COLLISION_KIND_BOX = 0;      // the bounding box is the shape
constexpr int32_t COLLISION_KIND_PRECISE = 1;  // per-pixel mask
constexpr int32_t COLLISION_KIND_ROTATED = 2;  // a box that turns with the image

// What the collision code needs to know of a sprite.
struct CollisionSpriteInfo {
    int32_t frameCount = 0;
    int32_t bboxLeft = 0, bboxTop = 0, bboxRight = 0, bboxBottom = 0;  // inclusive pixel box
    int32_t originX = 0, originY = 0;
    int32_t collisionKind = COLLISION_KIND_BOX;
    bool nineSlice = false;  // the box comes from nineSliceBox for scaled sizes
};

// Where and how a sprite is drawn for a mask test.
struct CollisionPose {
    int32_t frame;  // truncated image_index
    float x, y, xscale, yscale, angle;
};

// Box of an instance: left, top, right, bottom.
struct CollisionBox {
    float left, top, right, bottom;
};

struct CollisionMaskHooks {
    // False when the sprite does not exist.
    bool (*spriteInfo)(int32_t sprite, CollisionSpriteInfo* out) = nullptr;
    // The sprite's box for a scaled nine-slice size, relative to the position.
    bool (*nineSliceBox)(int32_t sprite, float xscale, float yscale, CollisionBox* out) = nullptr;
    // Mask tests of one sprite frame placed at a pose.
    bool (*maskPoint)(int32_t sprite, const CollisionPose& pose, float px, float py) = nullptr;
    bool (*maskRect)(int32_t sprite, const CollisionPose& pose, float x1, float y1, float x2, float y2) = nullptr;
    bool (*maskEllipse)(int32_t sprite, const CollisionPose& pose, float x1, float y1, float x2, float y2) = nullptr;
    bool (*maskLine)(int32_t sprite, const CollisionPose& pose, float x1, float y1, float x2, float y2) = nullptr;
    // Two sprite frames against each other within their boxes; rounded boxes
    // when the collision-rounding option is on.
    bool (*maskPair)(int32_t spriteA, const CollisionPose& a, const CollisionBox& boxA, int32_t spriteB,
                     const CollisionPose& b, const CollisionBox& boxB, bool rounded) = nullptr;
};
extern CollisionMaskHooks g_CollisionMaskHooks;

void Sprite_InstallCollisionHooks();
