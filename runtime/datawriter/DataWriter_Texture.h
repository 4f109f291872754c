// DataWriter_Texture: the texture chunks of a data file (TGIN, EMBI, TPAG,
// TXTR), a page packer and the blob encoders.
//
// The chunks are written as raw chunks, in the order the reader needs them:
// TGIN before TXTR (the groups' lists are remapped at the end of TXTR) and
// TPAG before TXTR (its entries learn their texture index there). Use
// AddTextureChunks rather than DataFile::texturePages / DataFile::textures.
//
// Texture numbers in the records (an entry's page, a group's textures) are
// TXTR record numbers; the reader turns them into texture indices.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/datawriter/DataWriter.h"

namespace DataWriter {

struct TexturePageEntryRecord {
    int16_t sourceX = 0, sourceY = 0, sourceWidth = 0, sourceHeight = 0;
    int16_t targetX = 0, targetY = 0, targetWidth = 0, targetHeight = 0;
    int16_t boundingWidth = 0, boundingHeight = 0;
    int16_t page = 0;  // TXTR record number
};

struct TextureRecord {
    uint32_t flags = 0;         // bit 0: scalable
    uint32_t mips = 0;
    int32_t width = 1, height = 1;
    int32_t groupTextureIndex = 0;  // number within its group (names its external file)
    std::vector<uint8_t> blob;  // empty: the page lives in an external file
};

struct TextureGroupRecord {
    std::string name;
    std::optional<std::string> directory, extension;
    int32_t loadType = 0;  // 0 in the data file, 1 external
    std::vector<int32_t> textures, sprites, skeletonSprites, fonts, tilesets;
};

struct EmbeddedImageRecord {
    std::string name;
    TexturePageEntryRecord entry;
};

struct TextureChunks {
    std::vector<TextureGroupRecord> groups;   // none: no TGIN chunk
    int32_t groupVersion = 1;
    std::vector<EmbeddedImageRecord> embedded;  // none: no EMBI chunk
    int32_t embeddedVersion = 1;
    std::vector<TexturePageEntryRecord> entries;
    std::vector<TextureRecord> textures;
};

RawChunk TextureGroupsChunk(const std::vector<TextureGroupRecord>& groups, int32_t version = 1);
RawChunk EmbeddedImagesChunk(const std::vector<EmbeddedImageRecord>& images, int32_t version = 1);
RawChunk TexturePagesChunk(const std::vector<TexturePageEntryRecord>& entries);
RawChunk TexturesChunk(const std::vector<TextureRecord>& textures);
// Appends TGIN, EMBI, TPAG and TXTR (those with content) to file.raw.
void AddTextureChunks(DataFile& file, const TextureChunks& chunks);

// ---- Blobs ----
enum class BlobKind { Raw, Png, Fioq, Fioq2 };
// width x height pixels (bytes red, green, blue, alpha) as a blob; empty
// when the size is out of range or the encoder fails.
std::vector<uint8_t> EncodeTextureBlob(const uint32_t* pixels, int32_t width, int32_t height, BlobKind kind);
// An 8-bit RGBA PNG in memory.
std::vector<uint8_t> EncodePng(const uint32_t* pixels, int32_t width, int32_t height);

// ---- Page packer ----
struct PackImage {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;
};
struct PackedPages {
    int32_t pageSize = 0;
    std::vector<std::vector<uint32_t>> pages;      // widths[i] x heights[i] each
    std::vector<int32_t> widths, heights;          // each page's size
    std::vector<TexturePageEntryRecord> entries;   // one per image, in order
};
struct PackOptions {
    // Images go in the order given (a sprite's frames and the pictures drawn
    // together stay on the same pages), not tallest first.
    bool inOrder = false;
    // Each page is cut to what it holds, plus the one-pixel gap to its right
    // and below, so a sample at a picture's edge reads what it read on the
    // uncut page.
    bool fitToContent = false;
    // An image larger than a page gets a page of its own, of its size.
    bool largeOnOwnPage = false;
};
// Shelf packing with a one-pixel gap, tallest first unless in order; fully
// transparent borders are cropped away (kept as the entry's crop offsets).
// Entries name pages firstPage, firstPage + 1, ... An image larger than a
// page is not packed (its entry is all zero) unless it gets a page of its own.
PackedPages PackTexturePages(const std::vector<PackImage>& images, int32_t pageSize, int16_t firstPage = 0,
                             const PackOptions& options = {});

}  // namespace DataWriter
