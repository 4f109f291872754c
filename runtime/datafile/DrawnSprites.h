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
// The tool also writes the frames the code draws by number (a title picture
// of a page a frame drawn at frames of its code's choosing), so that their
// pages, not only the sprite's first ones, are decoded before a click shows
// them.
//
// The chunk: {u32 version, u32 record count, records}; a record is {i32
// object, i32 direct count, i32 sprite count, sprite count i32 sprite
// indices}, the first `direct` of them the object's own, and from version 2
// on {i32 frame count, frame count pairs of i32 sprite, i32 frame}.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

struct GameImage;

struct DrawnSpriteList {
    int32_t direct = 0;            // sprites[0 .. direct) its own code names
    std::vector<int32_t> sprites;  // most likely first
    // {sprite, frame} its code and that of the objects it names draw by
    // number, most likely first (none from a version 1 chunk).
    std::vector<std::pair<int32_t, int32_t>> frames;
};

bool DrawnSprites_LoadChunk(GameImage& image, uint32_t payload, uint32_t size);
// The object's list, or null when the file gives none.
const DrawnSpriteList* DrawnSprites_Of(int32_t object);
void DrawnSprites_Reset();
void DrawnSprites_Install();
