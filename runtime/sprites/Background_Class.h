// CBackground: a background asset of the BGND chunk, an image on a page
// entry and, for files of the newer format, the tileset description that
// tile layers draw from. Images made at run time go bitmap, then texture
// (CreateTexture), then an owned entry over the whole texture (CreateEntry).
//
// The background table holds one background per BGND record by index, with
// the record's name beside it; it lives from the load to Background_Reset.
#pragma once

#include <cstdint>

#include "runtime/sprites/Sprite_PageEntry.h"

class CBitmap32;
struct GameImage;

class CBackground {
public:
    CBackground() = default;
    ~CBackground() { Free(); }
    CBackground(const CBackground&) = delete;
    CBackground& operator=(const CBackground&) = delete;

    int32_t width = 0, height = 0;
    bool transparent = false, smooth = false, preload = false;
    int32_t texture = -1;
    CBitmap32* bitmap = nullptr;
    const void* entry = nullptr;   // in the file, or ownEntry
    SpritePageEntry ownEntry;
    bool ownsEntry = false;
    int32_t tileWidth = 0, tileHeight = 0, borderX = 0, borderY = 0, columns = 0;
    int32_t framesPerTile = 0, tileCount = 0;
    int64_t frameTime = 0;
    const uint8_t* tileIds = nullptr;  // tileCount x framesPerTile u32, in the file

    // False (reported through GameData_Fail) when the record, its entry or
    // its tile ids lie outside the file.
    bool LoadFromRecord(const GameImage& image, uint32_t record, bool newFormat);
    void Free();
    void ReleaseTexture();
    void CreateTexture();
    void CreateEntry();
    int32_t GetWidth() const { return width; }
    int32_t GetHeight() const { return height; }
    // The page tile shown for a tile at an animation frame; -1 outside.
    int32_t GetTileId(int32_t tile, int32_t frame) const;
    bool DrawGeneral(float left, float top, float w, float h, float x, float y, float xs, float ys, float angle,
                     uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha);
    bool DrawPart(float left, float top, float w, float h, float x, float y, float xs, float ys, uint32_t colour,
                  float alpha);
    bool DrawTiled(float x, float y, float xs, float ys, bool tileH, bool tileV, float areaLeft, float areaTop,
                   float areaWidth, float areaHeight, uint32_t colour, float alpha);
};

CBackground* Background_GetByIndex(int32_t index);
bool Background_Exists(int32_t index);
const char* Background_GetName(int32_t index);  // "<undefined>" for none
int32_t Background_Count();
void Background_Reset();
// Appends a background made at run time (from a bitmap); the table owns it
// from then on. Answers its index.
int32_t Background_Append(CBackground* background, const char* name);
// Once the graphics device exists: every background made from a bitmap
// gets its texture (made resident when preloaded) and an entry of its own
// over it; backgrounds of the file keep drawing from the file's entry.
void Background_InitTextures();
void Background_InstallReader();
