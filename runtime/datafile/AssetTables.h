// The sprite, path and font tables.
//
// Each table is a pair of parallel arrays, elements and names, with a count;
// index n is valid when 0 <= n < count and slot n holds an element. Names are
// copies of the record's name (the text at offset 0 of its record) or
// generated names ("__newsprite%d", "__newpath%d", "__newfont%d" with the new
// index) for elements made at run time. Name queries answer "<undefined>"
// for an invalid index or an empty slot; name lookups compare exactly and
// skip empty slots. Sprites are also found through a name map keyed by the
// 31-bit MurmurHash3 of the name: it compares hashes, not names.
//
// The elements themselves (CSprite, CPath, CFontVZ) belong to the sprite,
// path and font modules. Each installs its record reader here; until one is
// installed, the file's chunk for that table is kept and passed over.
#pragma once

#include <cstdint>

class CSprite;
class CPath;
class CFontVZ;
struct GameImage;

// Record readers: (image, record offset, index) -> a new element, or null
// when the record is corrupt (the reader reports why through GameData_Fail).
using SpriteRecordReader = CSprite* (*)(const GameImage& image, uint32_t record, int32_t index);
using PathRecordReader = CPath* (*)(const GameImage& image, uint32_t record, int32_t index);
using FontRecordReader = CFontVZ* (*)(const GameImage& image, uint32_t record, int32_t index);
using SpriteDestroyer = void (*)(CSprite*);
using PathDestroyer = void (*)(CPath*);
using FontDestroyer = void (*)(CFontVZ*);

// Installing a reader registers the table's chunk (SPRT, PATH, FONT).
void Sprite_SetRecordReader(SpriteRecordReader reader, SpriteDestroyer destroyer);
void Path_SetRecordReader(PathRecordReader reader, PathDestroyer destroyer);
void Font_SetRecordReader(FontRecordReader reader, FontDestroyer destroyer);

// Sprites.
void Sprite_Reset();  // deletes every sprite and name, empties the name map
// The sprite table's slots where the table keeps them (an empty slot is
// null), written by the table whenever it moves or resizes them and read in
// place by the lookup below, which draws and queries make many times a frame.
struct SpriteSlots {
    CSprite* const* data;
    uint32_t count;
};
extern constinit SpriteSlots g_SpriteSlots;
// The sprite at index, or null for an index outside the table or an empty
// slot: one unsigned compare serves for both ends.
inline CSprite* Sprite_GetByIndex(int32_t index) {
    return (uint32_t)index < g_SpriteSlots.count ? g_SpriteSlots.data[(uint32_t)index] : nullptr;
}
// (The instance layer's Sprite_Exists answers the same question.)
bool SpriteTable_Exists(int32_t index);
const char* Sprite_GetName(int32_t index);
int32_t Sprite_FindByName(const char* name);  // through the name map; -1 for none
int32_t Sprite_Count();
int32_t Sprite_CountUsed();
// Appends a sprite made at run time, named "__newsprite<index>".
int32_t Sprite_Append(CSprite* sprite);
// Gives the last slot back after a failed add, so the next add reuses it.
void Sprite_GiveBackLast();
bool Sprite_Delete(int32_t index);

// Paths.
void Path_Reset();
CPath* Path_GetByIndex(int32_t index);
bool PathTable_Exists(int32_t index);
const char* Path_GetName(int32_t index);
int32_t Path_FindByName(const char* name);
int32_t Path_Count();
int32_t Path_CountUsed();
int32_t Path_Append(CPath* path);  // "__newpath<index>"
// Puts a path into an empty slot inside the table; false otherwise.
bool Path_FillEmpty(int32_t index, CPath* path);
bool Path_Delete(int32_t index);

// Fonts.
void Font_Reset();
CFontVZ* Font_GetByIndex(int32_t index);
bool Font_Exists(int32_t index);
const char* Font_GetName(int32_t index);
int32_t Font_FindByName(const char* name);
int32_t Font_Count();
int32_t Font_CountUsed();
int32_t Font_Append(CFontVZ* font);  // "__newfont<index>"
void Font_GiveBackLast();
bool Font_Delete(int32_t index);
