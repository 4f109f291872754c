#include "runtime/datafile/DrawnSprites.h"

#include <unordered_map>

#include "runtime/datafile/GameData.h"
#include "runtime/datafile/GameImage.h"

namespace {

constexpr uint32_t kVersion = 2;  // 1 is read too: its records have no frames

std::unordered_map<int32_t, DrawnSpriteList> g_Lists;

}  // namespace

void DrawnSprites_Reset() { g_Lists.clear(); }

bool DrawnSprites_LoadChunk(GameImage& image, uint32_t payload, uint32_t size) {
    DrawnSprites_Reset();
    uint32_t version = 0, count = 0;
    if (size < 8 || !image.U32(payload, &version) || !image.U32(payload + 4, &count))
        return GameData_Fail("The drawn-sprite chunk is too short");
    if (version < 1 || version > kVersion)
        return GameData_Fail("The drawn-sprite chunk has version %u; this runner reads versions 1 to %u", version, kVersion);
    const uint64_t end = (uint64_t)payload + size;
    uint64_t at = (uint64_t)payload + 8;
    for (uint32_t r = 0; r < count; ++r) {
        int32_t object = 0, direct = 0, n = 0;
        if (at + 12 > end || !image.I32(at, &object) || !image.I32(at + 4, &direct) || !image.I32(at + 8, &n))
            return GameData_Fail("Drawn-sprite record %u leaves its chunk", r);
        at += 12;
        if (object < 0 || n < 0 || direct < 0 || direct > n || (uint64_t)n * 4 > end - at)
            return GameData_Fail("Drawn-sprite record %u (object %d) has %d sprites, %d of its own, which do not fit "
                                 "its chunk",
                                 r, object, n, direct);
        DrawnSpriteList& list = g_Lists[object];
        list.direct = direct;
        list.sprites.resize((size_t)n);
        for (int32_t i = 0; i < n; ++i, at += 4) image.I32(at, &list.sprites[(size_t)i]);
        list.frames.clear();
        if (version < 2) continue;
        int32_t frames = 0;
        if (at + 4 > end || !image.I32(at, &frames)) return GameData_Fail("Drawn-sprite record %u leaves its chunk", r);
        at += 4;
        if (frames < 0 || (uint64_t)frames * 8 > end - at)
            return GameData_Fail("Drawn-sprite record %u (object %d) has %d frames, which do not fit its chunk", r,
                                 object, frames);
        list.frames.resize((size_t)frames);
        for (int32_t i = 0; i < frames; ++i, at += 8) {
            image.I32(at, &list.frames[(size_t)i].first);
            image.I32(at + 4, &list.frames[(size_t)i].second);
        }
    }
    return true;
}

const DrawnSpriteList* DrawnSprites_Of(int32_t object) {
    auto it = g_Lists.find(object);
    return it == g_Lists.end() ? nullptr : &it->second;
}

void DrawnSprites_Install() { GameData_RegisterChunkReader(ChunkTag("DRWN"), DrawnSprites_LoadChunk); }
