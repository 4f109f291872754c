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
class CSequence;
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

    // ---- What the sequences module plugs in ----
    // Reads the sequence block at offset of the file (a word, then a
    // sequence record) into a new sequence kept alive by the collector's
    // container, and gives its origin truncated to integers; null, after a
    // message, when the block is corrupt.
    CSequence* (*readSequence)(const GameImage& image, uint32_t offset, int32_t* xOrigin, int32_t* yOrigin) = nullptr;
    // Lets go of a sprite's sequence (the collector frees it).
    void (*releaseSequence)(CSequence* sequence) = nullptr;
    // A sequence of its own for a copied sprite, released like one read.
    CSequence* (*copySequence)(CSequence* sequence) = nullptr;
    // Adds sprite_get_info's "messages" and "frame_info" of a sprite's sequence.
    void (*sequenceInfo)(const CSequence* sequence, QVObjectBase* info) = nullptr;
    // The playing speed of a sprite's sequence and its type, read or stored.
    void (*sequenceSpeed)(const CSequence* sequence, float* speed, int32_t* type) = nullptr;
    void (*setSequenceSpeed)(CSequence* sequence, float speed, int32_t type) = nullptr;

    // ---- What the sprite builtins need of instances ----
    // The instance's image index (a frame argument below 0 names the caller's).
    float (*imageIndex)(CInstance* inst) = nullptr;
    // The sprite's origin, bounding box or mask changed: the instances that
    // show it need their boxes again.
    void (*spriteChanged)(int32_t sprite) = nullptr;
};
extern SpritesUpcalls g_SpritesUpcalls;
