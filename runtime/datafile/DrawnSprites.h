// The sprites an object's code may draw, from the DRWN chunk.
//
// A room's start decodes ahead the pages its instances show, but an object's
// draw event often draws sprites by index that no instance has as its own
// (a title picture, a panel, a cursor trail). The data-file tool reads them
// from the game's compiled code and writes, per object, the sprites its
// events and the scripts they call name (`direct`), then those of the
// objects its code names, such as the ones it creates. A file without the
// chunk has no lists: every object answers none.
//
// The chunk: {u32 version 1, u32 record count, records}; a record is
// {i32 object, i32 direct count, i32 sprite count, sprite count i32 sprite
// indices}, the first `direct` of them the object's own.
#pragma once

#include <cstdint>
#include <vector>

struct GameImage;

struct DrawnSpriteList {
    int32_t direct = 0;            // sprites[0 .. direct) its own code names
    std::vector<int32_t> sprites;  // most likely first
};

bool DrawnSprites_LoadChunk(GameImage& image, uint32_t payload, uint32_t size);
// The object's list, or null when the file gives none.
const DrawnSpriteList* DrawnSprites_Of(int32_t object);
void DrawnSprites_Reset();
void DrawnSprites_Install();
