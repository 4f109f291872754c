// What the sprites module asks of the modules above it, in one record.
//
// Sprites of the vector and skeleton kinds are read, drawn and freed by
// modules of their own, and the sprite builtins need the instances that
// show a sprite; both live above this module. The program fills this record
// once as it starts (Runner_InstallModules); tests fill the members they
// need. Every member starts null: a vector or skeleton block is passed over
// and draws nothing, a frame argument below 0 is used as given and no
// instance box is touched.
#pragma once

#include <cstdint>

class CInstance;
class CSprite;
struct GameImage;

struct SpritesUpcalls {
    // ---- What the vector and skeleton modules plug in ----
    // Reads the kind-specific block at offset; false when it is corrupt.
    bool (*readVector)(CSprite* sprite, const GameImage& image, uint32_t offset) = nullptr;
    bool (*readSkeleton)(CSprite* sprite, const GameImage& image, uint32_t offset) = nullptr;
    void (*freeVector)(CSprite* sprite) = nullptr;
    void (*freeSkeleton)(CSprite* sprite) = nullptr;
    bool (*skeletonValid)(CSprite* sprite) = nullptr;
    const char* (*skeletonLastError)() = nullptr;
    // Makes the sprite a skeleton sprite from a ".json" file and its atlas; false when it does not load.
    bool (*loadSkeletonFile)(CSprite* sprite, const char* path) = nullptr;
    void (*drawVector)(CSprite* sprite, int32_t frame, float x, float y, float xScale, float yScale, float angle,
                       uint32_t colour, float alpha) = nullptr;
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
