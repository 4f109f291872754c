// What the sprites module asks of the modules above it, in one record.
//
// Sprites of the skeleton kind are read, drawn and freed by a module of its
// own, and the sprite builtins need the instances that show a sprite; both
// live above this module. The program fills this record
// once as it starts (Runner_InstallModules); tests fill the members they
// need. Every member starts null: a skeleton block is passed over and draws
// nothing, a frame argument below 0 is used as given and no
// instance box is touched.
#pragma once

#include <cstdint>

class CInstance;
class CSprite;
class QVObjectBase;
struct GameImage;

struct SpritesUpcalls {
    // ---- What the skeleton module plugs in ----
    // Reads the kind-specific block at offset; false when it is corrupt.
    bool (*readSkeleton)(CSprite* sprite, const GameImage& image, uint32_t offset) = nullptr;
    void (*freeSkeleton)(CSprite* sprite) = nullptr;
    bool (*skeletonValid)(CSprite* sprite) = nullptr;
    const char* (*skeletonLastError)() = nullptr;
    // Makes the sprite a skeleton sprite from a ".json" file and its atlas; false when it does not load.
    bool (*loadSkeletonFile)(CSprite* sprite, const char* path) = nullptr;
    // Adds sprite_get_info's members of a skeleton sprite to the struct.
    void (*skeletonInfo)(const CSprite* sprite, QVObjectBase* info) = nullptr;
    void (*drawSkeleton)(CSprite* sprite, float frame, float x, float y, float xScale, float yScale, float angle,
                         uint32_t colour, float alpha) = nullptr;

    // ---- What the sprite builtins need of instances ----
    // The instance's image index (a frame argument below 0 names the caller's).
    float (*imageIndex)(CInstance* inst) = nullptr;
    // The sprite's origin, bounding box or mask changed: the instances that
    // show it need their boxes again.
    void (*spriteChanged)(int32_t sprite) = nullptr;
};
extern SpritesUpcalls g_SpritesUpcalls;
