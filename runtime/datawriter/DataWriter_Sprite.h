// Chunk writers of the sprite, font and background tables (SPRT, FONT,
// BGND), for fixtures and the data-file tool: each returns a RawChunk to put
// in DataFile::raw. Page entries are written inside the chunk, after the
// records; their texture field names the TXTR record (the run-time texture
// id once the textures are made in file order).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/datawriter/DataWriter.h"
#include "runtime/datawriter/DataWriter_Sequence.h"

namespace DataWriter {

struct ImageEntry {
    int16_t sourceX = 0, sourceY = 0, sourceWidth = 0, sourceHeight = 0;
    int16_t targetX = 0, targetY = 0, targetWidth = 0, targetHeight = 0;
    int16_t boundingWidth = 0, boundingHeight = 0;
    int16_t texture = 0;
};
// An uncropped w x h image at (x, y) of a texture.
inline ImageEntry WholeImageEntry(int16_t texture, int16_t x, int16_t y, int16_t w, int16_t h) {
    return ImageEntry{x, y, w, h, 0, 0, w, h, w, h, texture};
}

struct NineSliceRecord {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool enabled = true;
    int32_t tileModes[5] = {0, 0, 0, 0, 0};
};

// The skeleton blob of a kind-2 sprite: the JSON and atlas texts (stored
// scrambled) and the atlas pages as encoded images. Versions 2 and 3 carry
// any number of textures; 0 and 1 exactly one.
struct SkeletonBlob {
    int32_t version = 3;
    std::string json, atlas;
    struct Texture {
        int32_t width = 0, height = 0;
        std::vector<uint8_t> bytes;  // an encoded image (PNG)
    };
    std::vector<Texture> textures;
};

struct SpriteRecord {
    bool present = true;
    std::string name;
    int32_t width = 1, height = 1;
    int32_t bboxLeft = 0, bboxRight = 0, bboxBottom = 0, bboxTop = 0;
    bool transparent = true, smooth = false, preload = true;
    int32_t bboxMode = 0;
    int32_t collisionKind = 1;  // 1 precise masks, 2 rotated rectangle
    int32_t xOrigin = 0, yOrigin = 0;
    bool extended = true;       // frame count -1 with version and kind
    int32_t recordVersion = 3;
    int32_t kind = 0;
    float playbackSpeed = 30;
    int32_t speedType = 0;
    std::vector<std::optional<ImageEntry>> frames;  // none: a frame without entry
    std::vector<std::vector<uint8_t>> masks;       // height x ((width + 7) / 8) bytes each
    std::optional<SequenceRecord> sequence;         // record version 2 and up: the sprite's own sequence
    std::optional<uint32_t> sequenceWord;            // raw sequence offset (tests of corrupt records)
    std::optional<NineSliceRecord> nineSlice;       // record version 3
    std::optional<SkeletonBlob> skeleton;           // kind 2 (version-2 files)
    // Raw words written as the frame count (tests of corrupt records); none: the real count.
    std::optional<int32_t> frameCountWord;
};

struct GlyphRecord {
    uint16_t ch = 0;
    int16_t x = 0, y = 0, w = 0, h = 0, shift = 0, offset = 0;
    std::vector<std::pair<uint16_t, int16_t>> kerning;  // (preceding character, amount)
};

struct FontRecord {
    bool present = true;
    std::string name;
    std::string displayName;
    float size = 12;
    bool bold = false, italic = false;
    uint32_t firstWord = 32;  // bits 0-15 first, 16-23 charset, 24-31 anti-aliasing + 1
    int32_t last = 128;
    std::optional<ImageEntry> entry;
    float scaleX = 1, scaleY = 1;
    int32_t ascenderOffset = 0, ascender = 0;
    std::vector<GlyphRecord> glyphs;
    std::optional<uint32_t> glyphCountWord;  // corrupt records
};

struct BackgroundRecord {
    bool present = true;
    std::string name;
    bool transparent = false, smooth = false, preload = false;
    std::optional<ImageEntry> entry;
    int32_t tilesetVersion = 0;
    int32_t tileWidth = 0, tileHeight = 0, borderX = 0, borderY = 0, columns = 0;
    int32_t framesPerTile = 0, tileCount = 0;
    int64_t frameTime = 0;
    std::vector<uint32_t> tileIds;
};

// versionTwo: the header's major version is 2 or more (the file's newer format).
RawChunk SpriteChunk(const std::vector<SpriteRecord>& sprites, bool versionTwo = true);
// formatVersion: the header's format version byte (17 and up: ascender fields).
RawChunk FontChunk(const std::vector<FontRecord>& fonts, uint32_t formatVersion = 17);
RawChunk BackgroundChunk(const std::vector<BackgroundRecord>& backgrounds, bool versionTwo = true);

}  // namespace DataWriter
