// The skeleton data of a skeleton sprite: the kit's skeleton data read
// from a JSON text, the atlas read from an atlas text, and the atlas's
// texture pages as runtime textures. Loaded from the game data file's
// sprite record (texts scrambled with a running key) or from a ".json"
// file and its ".atlas" beside it. Also the drawing of posed skeletons into
// the vertex batch, the bounding-box outline, the slot search at a point,
// and the name lists of the data.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/datafile/SkeletonText.h"
#include "runtime/skeleton/SkeletonKit.h"

class CInstance;
class CSkeletonInstance;
class CSprite;
class QVObjectBase;


class CSkeletonSprite {
public:
    bool json = false;  // the reader ran (its error, when any, is in error)
    std::unique_ptr<SkSkeletonData> skeleton_data;
    std::unique_ptr<SkAtlas> atlas;
    std::unique_ptr<SkSkeletonClipping> clipper;
    bool premultiplied = false;
    std::string error;  // why loading failed

    // Blob versions 2 and 3: T textures follow the two texts, each a width,
    // height, length and an encoded image. bytes point at the JSON text;
    // available counts the bytes from there to the end of the record's data.
    bool LoadFromData(const uint8_t* bytes, size_t available, uint32_t jsonLength, uint32_t atlasLength,
                      uint32_t textureCount, const std::string& name);
    // Versions 0 and 1: one texture whose length and size came before the texts.
    bool LoadFromDataV1(const uint8_t* bytes, size_t available, uint32_t jsonLength, uint32_t atlasLength,
                        uint32_t textureLength, int32_t width, int32_t height, const std::string& name);
    bool LoadFromFile(const char* path);
    bool LoadFiles(const std::string& baseName, const std::string& directory);
    // Loads from texts in memory; page images come from the texture hooks.
    bool LoadTexts(const char* jsonText, size_t jsonLength, const char* atlasText, size_t atlasLength,
                   const std::string& directory, const std::string& name);

    bool IsValid() const { return json && skeleton_data && atlas; }
    bool IsPremultiplied() const { return premultiplied; }
    int32_t GetTexturePageCount() const;
    int32_t GetTexturePageId(int32_t n) const;

    void ListAnimations(int32_t list) const;
    void ListBones(int32_t list) const;
    void ListSkins(int32_t list) const;
    void ListSlotNames(int32_t list) const;
    void ListSlotData(int32_t list) const;

    // ---- Drawing ----
    void Draw(const CSprite* sprite, float frame, float x, float y, float xscale, float yscale, float angle,
              uint32_t colour, float alpha);
    void DrawAnimation(const CSprite* sprite, const char* animation, const char* skin, float frame, float x,
                       float y, float xscale, float yscale, float angle, uint32_t colour, float alpha,
                       CInstance* inst);
    void DrawTime(const char* animation, const char* skin, float seconds, float x, float y, float xscale,
                  float yscale, float angle, uint32_t colour, float alpha);
    void DrawInstance(const CSkeletonInstance& source, const char* animation, const char* skin, float frame,
                      float x, float y, float xscale, float yscale, float angle, uint32_t colour, float alpha);
    void DrawCollision(const CSprite* sprite, const char* animation, float frame, float x, float y, float xscale,
                       float yscale, float angle);
    void DrawBounds(const SkSkeletonBounds& bounds);
    void DrawSkeleton(const SkSkeleton& skeleton, uint32_t colour, float alpha);
    void FindSlotsAtPoint(CInstance* inst, const CSprite* sprite, const char* animation, const char* skin,
                          float frame, float x, float y, float xscale, float yscale, float angle, float px,
                          float py, int32_t list);
};

// Frees a sprite's skeleton data with its atlas textures.
void SkeletonSprite_Destroy(CSkeletonSprite* sprite);

// sprite_get_info's skeleton members, added to info.
void SkeletonSprite_Info(const CSprite* sprite, QVObjectBase* info);

// The sprite's skeleton data, or null.
CSkeletonSprite* SkeletonSprite_Of(const CSprite* sprite);

// A line of the bounding-box outline in the current colour.
void Skeleton_DrawLine(float x1, float y1, float x2, float y2);

// How often the tint-black uniform was written (tests watch the cache).
extern int32_t g_SkeletonTintUploads;
