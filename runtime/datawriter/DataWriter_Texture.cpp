#include "runtime/datawriter/DataWriter_Texture.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <numeric>

#include "runtime/graphics/TextureCodec.h"
#include "runtime/core/MemoryManager.h"

namespace DataWriter {

namespace {

void WriteEntry(ChunkBuilder& b, const TexturePageEntryRecord& e) {
    const int16_t fields[11] = {e.sourceX,     e.sourceY,     e.sourceWidth,   e.sourceHeight,
                                e.targetX,     e.targetY,     e.targetWidth,   e.targetHeight,
                                e.boundingWidth, e.boundingHeight, e.page};
    b.Bytes(fields, sizeof fields);
}

void WriteList(ChunkBuilder& b, int label, const std::vector<int32_t>& list) {
    b.Place(label);
    b.U32((uint32_t)list.size());
    for (int32_t v : list) b.I32(v);
}

// ---- PNG into memory (plain C data only across libpng's longjmp) ----

struct PngSink {
    uint8_t* data;
    size_t size, capacity;
};

void PngSink_Write(png_structp png, png_bytep bytes, png_size_t length) {
    PngSink* sink = (PngSink*)png_get_io_ptr(png);
    if (sink->size + length > sink->capacity) {
        size_t grown = std::max(sink->capacity * 2, sink->size + length + 1024);
        sink->data = (uint8_t*)MemoryManager_Realloc(sink->data, sink->capacity, grown);
        sink->capacity = grown;
    }
    std::memcpy(sink->data + sink->size, bytes, length);
    sink->size += length;
}

void PngSink_Flush(png_structp) {}

// 1 on success; the encoded bytes are sink->data (memory-manager block).
int Png_EncodeToSink(const uint32_t* pixels, int32_t width, int32_t height, PngSink* sink) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return 0;
    png_infop info = png_create_info_struct(png);
    png_bytep* volatile rows = nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        MemoryManager_Free(rows);
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return 0;
    }
    png_set_write_fn(png, sink, PngSink_Write, PngSink_Flush);
    png_set_IHDR(png, info, (png_uint_32)width, (png_uint_32)height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    rows = (png_bytep*)MemoryManager_Alloc(sizeof(png_bytep) * (size_t)height);
    for (int32_t y = 0; y < height; ++y) rows[y] = (png_bytep)(pixels + (size_t)y * width);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    MemoryManager_Free(rows);
    rows = nullptr;
    png_destroy_write_struct(&png, &info);
    return 1;
}

}  // namespace

RawChunk TextureGroupsChunk(const std::vector<TextureGroupRecord>& groups, int32_t version) {
    ChunkBuilder b("TGIN");
    b.I32(version);
    b.U32((uint32_t)groups.size());
    std::vector<int> records;
    for (size_t i = 0; i < groups.size(); ++i) {
        records.push_back(b.NewLabel());
        b.Ref(records.back());
    }
    for (size_t i = 0; i < groups.size(); ++i) {
        const TextureGroupRecord& g = groups[i];
        b.Place(records[i]);
        b.Text(g.name);
        if (g.directory) b.Text(*g.directory);
        else b.U32(0);
        if (g.extension) b.Text(*g.extension);
        else b.U32(0);
        b.I32(g.loadType);
        int lists[5];
        for (int& l : lists) {
            l = b.NewLabel();
            b.Ref(l);
        }
        WriteList(b, lists[0], g.textures);
        WriteList(b, lists[1], g.sprites);
        WriteList(b, lists[2], g.skeletonSprites);
        WriteList(b, lists[3], g.fonts);
        WriteList(b, lists[4], g.tilesets);
    }
    return b.Finish();
}

RawChunk EmbeddedImagesChunk(const std::vector<EmbeddedImageRecord>& images, int32_t version) {
    ChunkBuilder b("EMBI");
    b.I32(version);
    b.U32((uint32_t)images.size());
    std::vector<int> entries;
    for (const EmbeddedImageRecord& e : images) {
        b.Text(e.name);
        entries.push_back(b.NewLabel());
        b.Ref(entries.back());
    }
    for (size_t i = 0; i < images.size(); ++i) {
        b.Align(4);
        b.Place(entries[i]);
        WriteEntry(b, images[i].entry);
    }
    b.Align(4);
    return b.Finish();
}

RawChunk TexturePagesChunk(const std::vector<TexturePageEntryRecord>& entries) {
    ChunkBuilder b("TPAG");
    b.U32((uint32_t)entries.size());
    std::vector<int> labels;
    for (size_t i = 0; i < entries.size(); ++i) {
        labels.push_back(b.NewLabel());
        b.Ref(labels.back());
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        b.Align(4);
        b.Place(labels[i]);
        WriteEntry(b, entries[i]);
    }
    b.Align(4);
    return b.Finish();
}

RawChunk TexturesChunk(const std::vector<TextureRecord>& textures) {
    ChunkBuilder b("TXTR");
    b.U32((uint32_t)textures.size());
    std::vector<int> records, blobs;
    for (size_t i = 0; i < textures.size(); ++i) {
        records.push_back(b.NewLabel());
        b.Ref(records.back());
    }
    for (size_t i = 0; i < textures.size(); ++i) {
        const TextureRecord& t = textures[i];
        b.Place(records[i]);
        b.U32(t.flags);
        b.U32(t.mips);
        b.U32((uint32_t)t.blob.size());
        b.I32(t.width);
        b.I32(t.height);
        b.I32(t.groupTextureIndex);
        blobs.push_back(b.NewLabel());
        if (t.blob.empty()) b.U32(0);
        else b.Ref(blobs.back());
    }
    for (size_t i = 0; i < textures.size(); ++i) {
        if (textures[i].blob.empty()) continue;
        b.Align(4);
        b.Place(blobs[i]);
        b.Bytes(textures[i].blob.data(), textures[i].blob.size());
    }
    b.Align(4);
    return b.Finish();
}

void AddTextureChunks(DataFile& file, const TextureChunks& c) {
    if (!c.groups.empty() || c.groupVersion != 1) file.raw.push_back(TextureGroupsChunk(c.groups, c.groupVersion));
    if (!c.embedded.empty() || c.embeddedVersion != 1)
        file.raw.push_back(EmbeddedImagesChunk(c.embedded, c.embeddedVersion));
    if (!c.entries.empty()) file.raw.push_back(TexturePagesChunk(c.entries));
    if (!c.textures.empty()) file.raw.push_back(TexturesChunk(c.textures));
}

std::vector<uint8_t> EncodePng(const uint32_t* pixels, int32_t width, int32_t height) {
    std::vector<uint8_t> out;
    if (!pixels || width <= 0 || height <= 0 || width > 16384 || height > 16384) return out;
    PngSink sink{nullptr, 0, 0};
    if (Png_EncodeToSink(pixels, width, height, &sink)) out.assign(sink.data, sink.data + sink.size);
    MemoryManager_Free(sink.data);
    return out;
}

std::vector<uint8_t> EncodeTextureBlob(const uint32_t* pixels, int32_t width, int32_t height, BlobKind kind) {
    std::vector<uint8_t> out;
    size_t size = 0;
    uint8_t* blob = nullptr;
    switch (kind) {
        case BlobKind::Raw: blob = TextureBlob_MakeRaw32(pixels, width, height, &size); break;
        case BlobKind::Png: return EncodePng(pixels, width, height);
        case BlobKind::Fioq: blob = TextureCodec_Encode(pixels, width, height, &size); break;
        case BlobKind::Fioq2: blob = TextureCodec_EncodeCompressed(pixels, width, height, &size); break;
    }
    if (blob) out.assign(blob, blob + size);
    MemoryManager_Free(blob);
    return out;
}

PackedPages PackTexturePages(const std::vector<PackImage>& images, int32_t pageSize, int16_t firstPage,
                             const PackOptions& options) {
    PackedPages out;
    out.pageSize = pageSize;
    out.entries.resize(images.size());
    if (pageSize <= 0) return out;
    // The opaque rectangle of each image (the whole image when nothing is visible).
    struct Crop {
        int32_t x0, y0, x1, y1;
    };
    std::vector<Crop> crops(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        const PackImage& im = images[i];
        Crop c{im.width, im.height, -1, -1};
        for (int32_t y = 0; y < im.height; ++y)
            for (int32_t x = 0; x < im.width; ++x)
                if ((im.pixels[(size_t)y * im.width + x] >> 24) != 0) {
                    c.x0 = std::min(c.x0, x);
                    c.y0 = std::min(c.y0, y);
                    c.x1 = std::max(c.x1, x);
                    c.y1 = std::max(c.y1, y);
                }
        if (c.x1 < 0) c = Crop{0, 0, std::max(im.width - 1, 0), std::max(im.height - 1, 0)};
        crops[i] = c;
    }
    std::vector<size_t> order(images.size());
    std::iota(order.begin(), order.end(), 0);
    if (!options.inOrder)
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return crops[a].y1 - crops[a].y0 > crops[b].y1 - crops[b].y0;
        });
    auto newPage = [&](int32_t w, int32_t h) {
        out.pages.emplace_back((size_t)w * h, 0u);
        out.widths.push_back(w);
        out.heights.push_back(h);
        return out.pages.size() - 1;
    };
    auto place = [&](size_t i, size_t page, int32_t x, int32_t y) {
        const PackImage& im = images[i];
        const Crop& c = crops[i];
        int32_t w = c.x1 - c.x0 + 1, h = c.y1 - c.y0 + 1, stride = out.widths[page];
        for (int32_t row = 0; row < h; ++row)
            std::memcpy(&out.pages[page][(size_t)(y + row) * stride + x],
                        &im.pixels[(size_t)(c.y0 + row) * im.width + c.x0], (size_t)w * 4);
        TexturePageEntryRecord& e = out.entries[i];
        e.sourceX = (int16_t)x;
        e.sourceY = (int16_t)y;
        e.sourceWidth = e.targetWidth = (int16_t)w;
        e.sourceHeight = e.targetHeight = (int16_t)h;
        e.targetX = (int16_t)c.x0;
        e.targetY = (int16_t)c.y0;
        e.boundingWidth = (int16_t)im.width;
        e.boundingHeight = (int16_t)im.height;
        e.page = (int16_t)(firstPage + (int16_t)page);
    };
    int32_t x = 0, y = 0, shelf = 0;
    size_t current = SIZE_MAX;  // the page the shelves fill
    for (size_t i : order) {
        const PackImage& im = images[i];
        const Crop& c = crops[i];
        int32_t w = c.x1 - c.x0 + 1, h = c.y1 - c.y0 + 1;
        if (im.width <= 0 || im.height <= 0) continue;
        if (w > pageSize || h > pageSize) {
            if (options.largeOnOwnPage) place(i, newPage(w, h), 0, 0);
            continue;
        }
        if (current == SIZE_MAX) current = newPage(pageSize, pageSize);
        if (x + w > pageSize) {
            x = 0;
            y += shelf + 1;
            shelf = 0;
        }
        if (y + h > pageSize) {
            current = newPage(pageSize, pageSize);
            x = y = shelf = 0;
        }
        place(i, current, x, y);
        x += w + 1;
        shelf = std::max(shelf, h);
    }
    if (options.fitToContent) {
        std::vector<int32_t> usedW(out.pages.size(), 1), usedH(out.pages.size(), 1);
        for (const TexturePageEntryRecord& e : out.entries) {
            if (e.sourceWidth == 0) continue;
            size_t page = (size_t)(e.page - firstPage);
            usedW[page] = std::max(usedW[page], e.sourceX + e.sourceWidth + 1);
            usedH[page] = std::max(usedH[page], e.sourceY + e.sourceHeight + 1);
        }
        for (size_t p = 0; p < out.pages.size(); ++p) {
            int32_t w = std::min(usedW[p], out.widths[p]), h = std::min(usedH[p], out.heights[p]);
            if (w == out.widths[p] && h == out.heights[p]) continue;
            std::vector<uint32_t> cut((size_t)w * h);
            for (int32_t row = 0; row < h; ++row)
                std::memcpy(&cut[(size_t)row * w], &out.pages[p][(size_t)row * out.widths[p]], (size_t)w * 4);
            out.pages[p] = std::move(cut);
            out.widths[p] = w;
            out.heights[p] = h;
        }
    }
    return out;
}

}  // namespace DataWriter
