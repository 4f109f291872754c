// The texture page table, its builtins, and the data writer's texture
// encoders and page packer.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/resource.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "runtime/graphics/Display.h"
#include "runtime/graphics/GPUTexture.h"
#include "runtime/graphics/GfxDevice.h"
#include "runtime/graphics/Graphics_Bitmap32.h"
#include "runtime/graphics/TextureCodec.h"
#include "runtime/graphics/TextureGroup.h"
#include "runtime/graphics/TexturePage.h"
#include "runtime/graphics/TexturePrefetch.h"
#include "runtime/graphics/TextureResidency.h"
#include "runtime/graphics/gl/GLTextureMaker.h"
#include "runtime/core/MemoryManager.h"
#include "runtime/datawriter/DataWriter_Texture.h"
#include "support/ErrorCapture.h"
#include "support/GfxTestKit.h"
#include "support/ValueCall.h"

namespace {

void TexTableReset() {
    g_TextureLoadManager.Reset();
    Texture_FreeAll();
    TextureGroup_Clear();
    EmbeddedImage_Clear();
    TextureServices_Reset();
    TextureLoadManager_SetMode(false, false, -1);
    TextureCodec_SetGlobalScale(1);
}

class GfxTexPageTable : public ::testing::Test {
protected:
    void SetUp() override {
        TexTableReset();
        ASSERT_TRUE(world.Start(16, 16, GfxWorld::Null));
        Texture_FreeAll();  // the display made its white page
    }
    void TearDown() override {
        TexTableReset();
        world.Stop();
    }
    static int32_t Solid(int w, int h, uint32_t colour) {
        std::vector<uint32_t> px((size_t)w * h, colour);
        return Texture_CreateFromData(w, h, px.data(), (uint32_t)px.size() * 4);
    }
    GfxWorld world;
};

TEST_F(GfxTexPageTable, RunTimeSlotsAreReusedAndDataFilePagesKeepTheirs) {
    int32_t a = Solid(2, 2, 0xFFFFFFFFu), b = Solid(4, 2, 0xFFFFFFFFu);
    ASSERT_EQ(a, 0);
    ASSERT_EQ(b, 1);
    TexturePage* pb = Texture_Lookup(b);
    EXPECT_EQ(pb->fileIndex, -1);
    EXPECT_EQ(pb->group, -1);
    EXPECT_FLOAT_EQ(pb->texelWidth, 0.25f);
    EXPECT_EQ(pb->gpuTexture->pageIndex, b);
    Texture_Free(a);
    EXPECT_EQ(Texture_Lookup(a), nullptr);
    EXPECT_EQ(Solid(1, 1, 0), a);  // the free slot is taken first
    // A page of the data file keeps its slot when freed and comes back on demand.
    // (Its blob belongs to the data file, not to the page.)
    std::vector<uint32_t> px(4, 0xFF00FF00u);
    std::vector<uint8_t> blob = DataWriter::EncodeTextureBlob(px.data(), 2, 2, DataWriter::BlobKind::Raw);
    int32_t chunk = Texture_CreateForChunk(blob.data(), (uint32_t)blob.size(), false);
    Texture_Lookup(chunk)->fileIndex = 0;
    Texture_Free(chunk);
    ASSERT_NE(Texture_Lookup(chunk), nullptr);
    EXPECT_EQ(Texture_Lookup(chunk)->gpuTexture, nullptr);
    EXPECT_EQ(Texture_Lookup(99), nullptr);
    EXPECT_EQ(Texture_Lookup(-1), nullptr);
    Texture_Free(99);  // out of range: nothing
}

TEST_F(GfxTexPageTable, EncodedDataWithoutSizeTakesTheImagesGpuSize) {
    std::vector<uint32_t> px(6, 0xFF0000FFu);
    std::vector<uint8_t> png = DataWriter::EncodePng(px.data(), 3, 2);
    int32_t page = Texture_CreateFromData(0, 0, png.data(), (uint32_t)png.size());
    ASSERT_GE(page, 0);
    TexturePage* p = Texture_Lookup(page);
    EXPECT_EQ(p->width, 0);
    EXPECT_EQ(p->height, 0);
    EXPECT_EQ(p->gpuWidth, 3);
    EXPECT_EQ(p->gpuHeight, 2);
    EXPECT_FLOAT_EQ(p->texelHeight, 0.5f);
    // From the blob's header instead, and refused when it is not a blob.
    int32_t sized = Texture_CreateFromBlob(png.data(), (uint32_t)png.size());
    EXPECT_EQ(Texture_Lookup(sized)->width, 3);
    const uint8_t junk[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(Texture_CreateFromBlob(junk, 8), -1);
    EXPECT_EQ(Texture_CreateFromData(1, 1, junk, 7), -1);
}

TEST_F(GfxTexPageTable, BitmapsAlphaMasksAndRenderTargets) {
    CBitmap32 bitmap(3, 3, 0x0000FF);
    int32_t fromBitmap = Texture_CreateFromBitmap(&bitmap);
    ASSERT_GE(fromBitmap, 0);
    EXPECT_EQ(Texture_Lookup(fromBitmap)->gpuTexture->pixels[0], 0xFFFF0000u);
    EXPECT_EQ(Texture_CreateFromBitmap(nullptr), -1);

    const uint8_t alpha[4] = {0, 64, 128, 255};
    int32_t mask = Texture_CreateFromAlpha8(2, 2, alpha);
    ASSERT_GE(mask, 0);
    const uint32_t* px = Texture_Lookup(mask)->gpuTexture->pixels;
    EXPECT_EQ(px[0], 0x00FFFFFFu);
    EXPECT_EQ(px[3], 0xFFFFFFFFu);

    int32_t target = Texture_CreateRenderTarget(8, 4, true, false, 4);
    GPUTexture* t = Texture_Lookup(target)->gpuTexture;
    EXPECT_TRUE(t->flags & GPUTEX_DEPTH);
    EXPECT_EQ(t->pixels, nullptr);
    Texture_SetSurfaceDepth(false);
    EXPECT_FALSE(Texture_Lookup(Texture_CreateRenderTarget(8, 4, true, false, 4))->gpuTexture->flags & GPUTEX_DEPTH);
    Texture_SetSurfaceDepth(true);
    EXPECT_FLOAT_EQ(Texture_GetWidthUV(target), 1.0f);
    EXPECT_FLOAT_EQ(Texture_GetHeightUV(1234), 1.0f);
}

TEST_F(GfxTexPageTable, TextureGetUvsTakesOnlyKnownEntries) {
    Texture_RegisterBuiltins();
    int32_t page = Solid(16, 8, 0xFFFFFFFFu);
    TexturePageEntry e{4, 2, 8, 4, 1, 3, 8, 4, 16, 8, (int16_t)page};
    const std::vector<double> neutral = {0, 0, 1, 1, 0, 0, 1, 1};
    auto uvs = [](const Val& v) {
        std::vector<double> out;
        for (int32_t i = 0; i < v.length(); ++i) out.push_back(v.at(i).real);
        return out;
    };
    // A texture index, an unknown pointer and an unregistered entry are refused.
    EXPECT_EQ(uvs(Call("texture_get_uvs", {Val(page)})), neutral);
    EXPECT_EQ(uvs(Call("texture_get_uvs", {Val(RValue_Ptr(&e))})), neutral);
    TexturePageEntry_Register(&e);
    EXPECT_EQ(uvs(Call("texture_get_uvs", {Val(RValue_Ptr(&e))})),
              (std::vector<double>{4 / 16.0, 2 / 8.0, 12 / 16.0, 6 / 8.0, 1, 3, 0.5, 0.5}));
    TexturePageEntry_Unregister(&e);
    EXPECT_EQ(uvs(Call("texture_get_uvs", {Val(RValue_Ptr(&e))})), neutral);
    EXPECT_DOUBLE_EQ(Call("texture_get_width", {Val(page)}).real(), 1.0);
}

TEST_F(GfxTexPageTable, GlobalScaleTakesOnlyPowersOfTwo) {
    Texture_RegisterBuiltins();
    ErrorCapture errors;
    for (int bad : {3, 0, -2}) {
        errors.clear();
        Call("texture_global_scale", {Val(bad)});
        EXPECT_EQ(errors.last(), "texture global scale needs to be a positive power of 2 integer (i.e. 1, 2, 4, 8....)")
            << bad;
        EXPECT_EQ(TextureCodec_GetGlobalScale(), 1);
    }
    errors.clear();
    Call("texture_global_scale", {Val(4)});
    EXPECT_TRUE(errors.messages().empty());
    EXPECT_EQ(TextureCodec_GetGlobalScale(), 4);
}

TEST_F(GfxTexPageTable, TilesetBuiltinsCheckTheBackground) {
    Texture_RegisterBuiltins();
    static TexturePageEntry s_tileset;
    s_tileset = TexturePageEntry{0, 0, 4, 4, 0, 0, 4, 4, 4, 4, (int16_t)Solid(4, 4, 0xFFFFFFFFu)};
    TexturePageEntry_Register(&s_tileset);
    g_TextureServices.backgroundExists = [](int32_t index) { return index == 2; };
    g_TextureServices.backgroundEntry = [](int32_t) { return &s_tileset; };
    ErrorCapture errors;
    Call("tileset_get_texture", {Val(5)});
    EXPECT_EQ(errors.last(), "Trying to get texture from non-existing background.");
    Val texture = Call("tileset_get_texture", {Val(2)});
    ASSERT_EQ(texture.kind(), (uint32_t)VALUE_PTR);
    EXPECT_EQ(Call("texture_get_uvs", {texture}).length(), 8);
    EXPECT_DOUBLE_EQ(Call("tileset_get_uvs", {Val(2)}).at(2).real, 1.0);
    TexturePageEntry_Unregister(&s_tileset);
}

// ---- The data writer's side ----

TEST(GfxTexPageWriter, CodecBlobsRoundTrip) {
    // Gradients, runs past 8224, alpha changes and repeats of older colours.
    const int w = 97, h = 131;
    std::vector<uint32_t> px((size_t)w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t v = y < 90 ? 0xFF336699u : (uint32_t)(x * 3) | ((uint32_t)(y * 5) << 8) |
                                                   ((uint32_t)((x ^ y) & 0xFF) << 16) | ((uint32_t)(x * 7 + y) << 24);
            px[(size_t)y * w + x] = (x % 13 == 0 && y > 100) ? 0xFF336699u : v;
        }
    for (DataWriter::BlobKind kind : {DataWriter::BlobKind::Fioq, DataWriter::BlobKind::Fioq2,
                                      DataWriter::BlobKind::Raw, DataWriter::BlobKind::Png}) {
        std::vector<uint8_t> blob = DataWriter::EncodeTextureBlob(px.data(), w, h, kind);
        ASSERT_FALSE(blob.empty());
        int32_t dw = 0, dh = 0;
        ASSERT_TRUE(TextureBlob_GetSize(blob.data(), blob.size(), &dw, &dh));
        EXPECT_EQ(dw, w);
        EXPECT_EQ(dh, h);
        uint32_t* out = nullptr;
        if (kind == DataWriter::BlobKind::Png) out = PngDecode_ToNewBuffer(blob.data(), blob.size(), &dw, &dh, false);
        else if (kind == DataWriter::BlobKind::Raw) {
            RawBlobInfo raw;
            ASSERT_TRUE(TextureBlob_ParseRaw(blob.data(), blob.size(), &raw));
            EXPECT_EQ(std::memcmp(raw.pixels, px.data(), px.size() * 4), 0);
            continue;
        } else out = TextureCodec_Decode(blob.data(), blob.size(), &dw, &dh);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(std::vector<uint32_t>(out, out + px.size()), px) << (int)kind;
        MemoryManager_Free(out);
    }
    EXPECT_TRUE(DataWriter::EncodeTextureBlob(px.data(), 0, 3, DataWriter::BlobKind::Fioq).empty());
    EXPECT_TRUE(DataWriter::EncodePng(px.data(), 3, 0).empty());
}

TEST(GfxTexPageWriter, PackerCropsAndPlacesEveryImage) {
    DataWriter::PackImage a, b, big;
    a.width = 6;
    a.height = 5;
    a.pixels.assign(30, 0);
    for (int y = 1; y < 4; ++y)
        for (int x = 2; x < 5; ++x) a.pixels[(size_t)y * 6 + x] = 0xFF000000u | (uint32_t)(y * 16 + x);
    b.width = b.height = 8;
    b.pixels.assign(64, 0xFFFFFFFFu);
    big.width = big.height = 40;
    big.pixels.assign(1600, 0xFFFFFFFFu);
    DataWriter::PackedPages packed = DataWriter::PackTexturePages({a, b, big, b}, 16, 3);
    ASSERT_EQ(packed.entries.size(), 4u);
    const DataWriter::TexturePageEntryRecord& ea = packed.entries[0];
    EXPECT_EQ(ea.targetX, 2);
    EXPECT_EQ(ea.targetY, 1);
    EXPECT_EQ(ea.sourceWidth, 3);
    EXPECT_EQ(ea.boundingWidth, 6);
    EXPECT_EQ(ea.boundingHeight, 5);
    EXPECT_EQ(packed.entries[2].sourceWidth, 0);  // larger than a page: not packed
    // Every packed pixel is where its entry says.
    for (size_t i : {0u, 1u, 3u}) {
        const auto& e = packed.entries[i];
        const DataWriter::PackImage& im = i == 0 ? a : b;
        const std::vector<uint32_t>& page = packed.pages[(size_t)(e.page - 3)];
        for (int y = 0; y < e.sourceHeight; ++y)
            for (int x = 0; x < e.sourceWidth; ++x)
                ASSERT_EQ(page[(size_t)(e.sourceY + y) * 16 + e.sourceX + x],
                          im.pixels[(size_t)(e.targetY + y) * im.width + e.targetX + x]);
    }
    // The two 8 x 8 images and the cropped one do not share pixels on a page.
    EXPECT_FALSE(packed.entries[1].page == packed.entries[3].page &&
                 packed.entries[1].sourceX == packed.entries[3].sourceX &&
                 packed.entries[1].sourceY == packed.entries[3].sourceY);
}

// Each packing option as a table: the pages' sizes, where the first image
// goes, whether the picture larger than a page is packed; in every case each
// packed pixel is where its entry says on a page of the size given.
TEST(GfxTexPageWriter, PackerOptionsKeepEveryPixelOnPagesOfTheirSize) {
    DataWriter::PackImage small, tall, big;
    small.width = small.height = 4;
    small.pixels.assign(16, 0xFF0000FFu);
    tall.width = 3;
    tall.height = 9;
    tall.pixels.assign(27, 0);
    for (size_t i = 0; i < tall.pixels.size(); ++i) tall.pixels[i] = 0xFF000000u | (uint32_t)(i + 1);
    big.width = 20;
    big.height = 18;
    big.pixels.assign(360, 0);
    for (size_t i = 0; i < big.pixels.size(); ++i) big.pixels[i] = 0xFF000000u | (uint32_t)(i * 7 + 3);
    const std::vector<DataWriter::PackImage> images = {small, tall, big};
    const struct {
        const char* name;
        DataWriter::PackOptions options;
        std::vector<std::pair<int32_t, int32_t>> sizes;  // each page's
        int16_t smallX;                                  // where the first image lands
        bool bigPacked;
    } cases[] = {
        {"tallest first", {}, {{16, 16}}, 4, false},
        {"in order", {true, false, false}, {{16, 16}}, 0, false},
        {"in order, cut to content", {true, true, false}, {{9, 10}}, 0, false},
        {"large on a page of its own", {true, true, true}, {{9, 10}, {20, 18}}, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataWriter::PackedPages packed = DataWriter::PackTexturePages(images, 16, 2, c.options);
        ASSERT_EQ(packed.pages.size(), c.sizes.size());
        for (size_t p = 0; p < packed.pages.size(); ++p) {
            EXPECT_EQ(packed.widths[p], c.sizes[p].first);
            EXPECT_EQ(packed.heights[p], c.sizes[p].second);
            EXPECT_EQ(packed.pages[p].size(), (size_t)packed.widths[p] * packed.heights[p]);
        }
        EXPECT_EQ(packed.entries[0].sourceX, c.smallX);
        EXPECT_EQ(packed.entries[2].sourceWidth != 0, c.bigPacked);
        for (size_t i = 0; i < images.size(); ++i) {
            const DataWriter::TexturePageEntryRecord& e = packed.entries[i];
            if (e.sourceWidth == 0) continue;
            size_t page = (size_t)(e.page - 2);
            ASSERT_LT(page, packed.pages.size());
            for (int y = 0; y < e.sourceHeight; ++y)
                for (int x = 0; x < e.sourceWidth; ++x)
                    ASSERT_EQ(packed.pages[page][(size_t)(e.sourceY + y) * packed.widths[page] + e.sourceX + x],
                              images[i].pixels[(size_t)(e.targetY + y) * images[i].width + e.targetX + x]);
        }
    }
}

}  // namespace

// Pages decoded ahead: what a room names and what the budget allows are on
// the device before anything draws them, with the pixels a first-draw decode
// gives; a bind that meets a queued page gets it without the frame boundary.
class GfxTexPrefetch : public ::testing::Test {
protected:
    void SetUp() override {
        TexTableReset();
        TexturePrefetch_Reset();
        ASSERT_TRUE(world.Start(16, 16));
        Texture_FreeAll();
    }
    void TearDown() override {
        TexturePrefetch_PauseDecodes(false);
        if (GR_D3D_Device) GR_D3D_Device->HoldTextureMaking(false);
        Gfx_SetTexturesMadeElsewhere(false);
        TexTableReset();
        world.Stop();
    }
    // A data-file page of a PNG whose every pixel differs from its neighbours.
    int32_t Page(uint32_t seed) {
        std::vector<uint32_t> px(kW * kH);
        for (size_t i = 0; i < px.size(); ++i) px[i] = 0xFF000000u | (uint32_t)(i * 2654435761u + seed) >> 8;
        return PageOf(px);
    }
    int32_t PageOf(const std::vector<uint32_t>& px) {
        pixels.push_back(px);
        blobs.push_back(DataWriter::EncodePng(px.data(), kW, kH));
        int32_t page = Texture_CreateForChunk(blobs.back().data(), (uint32_t)blobs.back().size(), false);
        Texture_Lookup(page)->fileIndex = page;
        return page;
    }
    static bool Uploaded(int32_t page) { return (Texture_Lookup(page)->gpuTexture->flags & GPUTEX_UPLOADED) != 0; }
    // Runs frame boundaries until the page's strips are all up (within a minute).
    static bool UploadedAtBoundaries(int32_t page) {
        return WithinAMinute([&] {
            TexturePrefetch_FrameBoundary();
            return Uploaded(page);
        });
    }
    // Asks for the page ahead, as a room would, and puts it up at the frame
    // boundaries once it is decoded.
    static bool PutUpAhead(int32_t page) {
        TexturePrefetch_Submit(page);
        TexturePrefetch_WaitDecoded();
        return UploadedAtBoundaries(page);
    }
    void ExpectPixels(int32_t page, size_t source) {
        uint32_t* read = GPUTexture_ReadRect(Texture_Lookup(page)->gpuTexture, 0, 0, kW, kH);
        ASSERT_NE(read, nullptr);
        EXPECT_TRUE(std::equal(pixels[source].begin(), pixels[source].end(), read)) << "page " << page;
        MemoryManager_Free(read);
    }
    // The screen's top-left 16 x 16 pixels with the page drawn at the origin,
    // and the source's texels there.
    static std::vector<uint32_t> DrawnTopLeft(int32_t page) {
        ClearScreen(0);
        Quad24(Texture_Lookup(page)->gpuTexture, 0, 0, kW, kH, 0xFFFFFFFFu);
        return ReadScreen(0, 0, 16, 16);
    }
    std::vector<uint32_t> TopLeft(size_t source) const {
        std::vector<uint32_t> out;
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 16; ++x) out.push_back(pixels[source][(size_t)y * kW + x]);
        return out;
    }
    static constexpr int kW = 64, kH = 32;
    std::vector<std::vector<uint32_t>> pixels;
    std::vector<std::vector<uint8_t>> blobs;
    GfxWorld world;
};

// A page's device texture let go while a draw of it still waits in the
// batch: the draw is made first, with the page.
TEST_F(GfxTexPrefetch, ADrawWaitingInTheBatchIsMadeBeforeItsTextureGoes) {
    blobs.reserve(1);
    int32_t page = Page(1);
    ASSERT_EQ(DrawnTopLeft(page), TopLeft(0));  // on the device
    ClearScreen(0);
    Quad24(Texture_Lookup(page)->gpuTexture, 0, 0, kW, kH, 0xFFFFFFFFu);
    GPUTexture_Flush(Texture_Lookup(page)->gpuTexture);
    EXPECT_EQ(ReadScreen(0, 0, 16, 16), TopLeft(0));
}

TEST_F(GfxTexPrefetch, NamedAndBudgetedPagesAreUploadedBeforeTheirFirstDraw) {
    blobs.reserve(3);
    int32_t a = Page(1), b = Page(2), c = Page(3);
    TexturePrefetch_Submit(c);                       // a room's page goes first
    TexturePrefetch_Speculate((uint64_t)kW * kH * 4);  // room for one more: a
    TexturePrefetch_WaitDecoded();
    for (int i = 0; i < 3; ++i) TexturePrefetch_FrameBoundary();
    EXPECT_TRUE(Uploaded(c));
    EXPECT_TRUE(Uploaded(a));
    EXPECT_FALSE(Uploaded(b));
    TexturePrefetchCounts n = TexturePrefetch_Counts();
    EXPECT_EQ(n.decodedAhead, 2);
    EXPECT_EQ(n.uploadedAhead, 2);
    EXPECT_EQ(n.waited + n.takenBack, 0);
    ExpectPixels(c, 2);
    ExpectPixels(a, 0);
    ExpectPixels(b, 1);  // decoded at its first use, as before
    // Once on the device a page is not queued again.
    TexturePrefetch_Submit(a);
    TexturePrefetch_WaitDecoded();
    TexturePrefetch_FrameBoundary();
    EXPECT_EQ(TexturePrefetch_Counts().decodedAhead, 2);
}

// A page no draw has asked for over the hold is let go with its device
// texture, and made again, whole and with the same pixels, by the next draw
// that asks for it; a page drawn every frame is never let go.
TEST_F(GfxTexPrefetch, APageLetGoIsMadeAgainWholeAndAPageInUseStays) {
    blobs.reserve(2);
    TextureResidency_SetHold(3);
    int32_t used = Page(1), idle = Page(2);
    auto onDevice = [](int32_t page) { return Texture_Lookup(page)->gpuTexture->deviceObjects != nullptr; };
    ASSERT_NE(Texture_GetForDraw(used), nullptr);
    ASSERT_NE(Texture_GetForDraw(idle), nullptr);
    const std::vector<uint32_t> first = DrawnTopLeft(idle);
    ASSERT_EQ(first, TopLeft(1));
    ASSERT_EQ(DrawnTopLeft(used), TopLeft(0));
    for (int frame = 0; frame < 8; ++frame) {
        ASSERT_NE(Texture_GetForDraw(used), nullptr);
        TextureResidency_FrameBoundary();
        EXPECT_TRUE(onDevice(used)) << "frame " << frame;
    }
    EXPECT_FALSE(onDevice(idle));
    EXPECT_EQ(TextureResidency_Releases(), 1u);
    ASSERT_NE(Texture_GetForDraw(idle), nullptr);
    EXPECT_EQ(DrawnTopLeft(idle), first);
    EXPECT_TRUE(onDevice(idle));
    ExpectPixels(idle, 1);
    ExpectPixels(used, 0);
    // Made again, it is in use from then on and stays while drawn.
    for (int frame = 0; frame < 8; ++frame) {
        ASSERT_NE(Texture_GetForDraw(idle), nullptr);
        TextureResidency_FrameBoundary();
    }
    EXPECT_TRUE(onDevice(idle));
}

// A page whose every channel is a multiple of 17 (the low-colour art) goes
// on the device at four bits a channel, in half the memory, and reads back
// and draws with every pixel as it was; any other page keeps eight bits.
TEST_F(GfxTexPrefetch, APageOfLowColourArtTakesFourBitsAndKeepsEveryPixel) {
    const struct {
        const char* what;
        bool lowColour;
        int32_t format;
    } cases[] = {{"four levels of grey and clear", true, GPU_FORMAT_RGBA4}, {"any colour", false, GPU_FORMAT_RGBA8}};
    blobs.reserve(std::size(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint32_t> px(kW * kH);
        for (size_t i = 0; i < px.size(); ++i) {
            // Clear texels outside the top-left 16 x 16 that is drawn below.
            uint32_t grey = 85u * (uint32_t)(i * 7 % 4), alpha = i % kW >= 16 && i % 5 == 0 ? 0u : 255u;
            px[i] = c.lowColour ? (alpha << 24) | grey * 0x010101u : 0xFF000000u | (uint32_t)(i * 2654435761u) >> 8;
        }
        EXPECT_EQ(GPUTexture_PixelsFitFourBits(px.data(), px.size()), c.lowColour);
        int32_t page = PageOf(px);
        ASSERT_NE(Texture_GetForDraw(page), nullptr);
        GPUTexture_Prefetch(Texture_Lookup(page)->gpuTexture);
        EXPECT_EQ(Texture_Lookup(page)->gpuTexture->format, c.format);
        ExpectPixels(page, pixels.size() - 1);
        EXPECT_EQ(DrawnTopLeft(page), TopLeft(pixels.size() - 1));
    }
}

// A low-colour page of the game's own codec decoded at its first draw goes
// on the device at four bits with every pixel as it was, and its decoded
// pixels are never in memory whole beside the texture: their block takes
// the four-bit texels and gives back its second half before the texture is
// made.
TEST_F(GfxTexPrefetch, ALowColourPageDecodedAtItsFirstDrawIsNotHeldWholeBesideItsTexture) {
    constexpr int32_t w = 2048, h = 1024;  // 8 MB decoded, 4 MB on the device
    std::vector<uint32_t> px((size_t)w * h);
    for (size_t i = 0; i < px.size(); ++i) {
        uint32_t n = (uint32_t)(i * 2654435761u >> 7);
        px[i] = (n & 15) * 17u | (n >> 4 & 15) * 17u << 8 | (n >> 8 & 15) * 17u << 16 | (n >> 12 & 1 ? 255u : 0u) << 24;
    }
    blobs.push_back(DataWriter::EncodeTextureBlob(px.data(), w, h, DataWriter::BlobKind::Fioq));
    ASSERT_FALSE(blobs.back().empty());
    int32_t page = Texture_CreateForChunk(blobs.back().data(), (uint32_t)blobs.back().size(), false);
    Texture_Lookup(page)->fileIndex = page;
    // Made where a draw first binds it (the draw itself left out: the
    // renderer's first draw of a kind brings in code of its own).
    int64_t before = 0;
    if (!GfxTest_ResetPeakResident(&before)) GTEST_SKIP() << "no way to reset the peak";
    GPUTexture* t = Texture_Lookup(page)->gpuTexture;
    GPUTexture_Bind(0, t);
    ASSERT_TRUE(t->deviceObjects);
    const int64_t decodedBytes = (int64_t)w * h * 4;
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // The sanitizers' resize copies and holds the old block a while; the
    // thread sanitizer's shadow of the bytes touched is resident besides.
    constexpr bool kBlocksShrinkInPlace = false;
#else
    constexpr bool kBlocksShrinkInPlace = true;
#endif
    if (kBlocksShrinkInPlace) {
        EXPECT_LT(GfxTest_PeakResidentSince(before), decodedBytes + (2 << 20));
    }
    GPUTexture_Bind(0, nullptr);
    EXPECT_EQ(t->format, GPU_FORMAT_RGBA4);
    uint32_t* read = GPUTexture_ReadRect(t, 0, 0, w, h);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(std::equal(px.begin(), px.end(), read));
    MemoryManager_Free(read);
}

// A page a sampler stage shows (a shader's second texture, set once) is in
// use for as long as it stays set; a page flushed while a stage shows it is
// made again when bound there again, not taken as bound already.
TEST_F(GfxTexPrefetch, APageAStageShowsStaysAndOneFlushedIsBoundAnew) {
    blobs.reserve(1);
    TextureResidency_SetHold(2);
    int32_t page = Page(1);
    GPUTexture* t = Texture_Lookup(page)->gpuTexture;
    GPUTexture_Bind(1, t);
    ASSERT_NE(t->deviceObjects, nullptr);
    for (int frame = 0; frame < 6; ++frame) {
        TextureResidency_FrameBoundary();
        EXPECT_NE(t->deviceObjects, nullptr) << "frame " << frame;
    }
    GPUTexture_Flush(t);
    EXPECT_EQ(GPUTexture_GetStage(1), nullptr);
    GPUTexture_Bind(1, t);
    EXPECT_NE(t->deviceObjects, nullptr);
    ExpectPixels(page, 0);
    GPUTexture_Bind(1, nullptr);
}

// A room's start lets go, half a second in, the pages no draw has used
// since it started, well before the hold would; the pages the new room
// draws stay, and without a room's start nothing goes that soon.
TEST_F(GfxTexPrefetch, ARoomsStartLetsGoThePagesOnlyTheLastRoomDrew) {
    const struct {
        const char* what;
        bool roomStarted;
    } cases[] = {{"a room started", true}, {"the same room", false}};
    blobs.reserve(2 * std::size(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TextureResidency_Reset();
        int32_t before = Page(1), after = Page(2);
        for (int32_t page : {before, after}) {
            ASSERT_NE(Texture_GetForDraw(page), nullptr);
            DrawnTopLeft(page);
        }
        TextureResidency_FrameBoundary();
        if (c.roomStarted) TextureResidency_RoomStarted();
        for (int frame = 0; frame < 16; ++frame) {
            ASSERT_NE(Texture_GetForDraw(after), nullptr);
            TextureResidency_FrameBoundary();
        }
        EXPECT_EQ(Texture_Lookup(before)->gpuTexture->deviceObjects == nullptr, c.roomStarted);
        EXPECT_NE(Texture_Lookup(after)->gpuTexture->deviceObjects, nullptr);
    }
}

// A page decoded ahead that no draw has used goes half a second after it
// went on the device, well before the hold; one put up ahead the same way
// and drawn once stays for the whole hold.
TEST_F(GfxTexPrefetch, APageDecodedAheadAndNeverDrawnGoesSoonerThanTheHold) {
    blobs.reserve(2);
    TextureResidency_Reset();
    int32_t drawn = Page(1), undrawn = Page(2);
    for (int32_t page : {drawn, undrawn}) ASSERT_TRUE(PutUpAhead(page));
    ASSERT_NE(Texture_GetForDraw(drawn), nullptr);
    DrawnTopLeft(drawn);
    auto onDevice = [](int32_t page) { return Texture_Lookup(page)->gpuTexture->deviceObjects != nullptr; };
    for (int frame = 0; frame < 10; ++frame) TextureResidency_FrameBoundary();
    EXPECT_TRUE(onDevice(undrawn));  // still within its half second
    for (int frame = 0; frame < 10; ++frame) TextureResidency_FrameBoundary();
    EXPECT_FALSE(onDevice(undrawn));
    EXPECT_TRUE(onDevice(drawn));
    EXPECT_EQ(TextureResidency_Releases(), 1u);
    // Asked for again by a draw, it is made whole and held as any drawn page.
    ASSERT_NE(Texture_GetForDraw(undrawn), nullptr);
    EXPECT_EQ(DrawnTopLeft(undrawn), TopLeft(1));
    for (int frame = 0; frame < 20; ++frame) TextureResidency_FrameBoundary();
    EXPECT_TRUE(onDevice(undrawn));
}

// A page drawn over a second of frames (a screen's picture) stays on the
// device for five seconds once no draw uses it, so a screen left and come
// back to finds it there; a page drawn in fewer frames goes after the hold,
// and a room's start still lets go of what only the last room drew.
// A page left bound between its draws (the last drawn at each frame's end)
// counts its frames all the same.
TEST_F(GfxTexPrefetch, AScreensPagesStayLongerOnceLeftThanAPassingFramesPage) {
    const struct {
        const char* what;
        int drawnFrames;
        bool roomStarted;
        bool leftBound;  // not unbound between its draws
        bool stays;      // 100 frames after its last draw (the hold is 45)
    } cases[] = {
        {"drawn over a second", 30, false, false, true},
        {"drawn in fewer frames", 29, false, false, false},
        {"drawn over a second, then a room started", 30, true, false, false},
        {"drawn over a second, left bound between its draws", 30, false, true, true},
    };
    blobs.reserve(std::size(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TextureResidency_Reset();
        int32_t page = Page((uint32_t)pixels.size());
        auto onDevice = [&] { return Texture_Lookup(page)->gpuTexture->deviceObjects != nullptr; };
        // Drawn, and then no longer shown by the sampler stage it was drawn from.
        auto draw = [&](bool unbind) {
            ASSERT_NE(Texture_GetForDraw(page), nullptr);
            ASSERT_EQ(DrawnTopLeft(page), TopLeft(pixels.size() - 1));
            if (unbind) GPUTexture_Bind(0, nullptr);
        };
        for (int frame = 0; frame < c.drawnFrames; ++frame) {
            draw(!c.leftBound);
            TextureResidency_FrameBoundary();
        }
        GPUTexture_Bind(0, nullptr);
        if (c.roomStarted) TextureResidency_RoomStarted();
        for (int frame = 0; frame < 100; ++frame) TextureResidency_FrameBoundary();
        EXPECT_EQ(onDevice(), c.stays);
        for (int frame = 0; frame < 60; ++frame) TextureResidency_FrameBoundary();
        EXPECT_FALSE(onDevice());  // past five seconds it goes all the same
        // Made again, it counts its frames anew.
        draw(true);
        EXPECT_TRUE(onDevice());
        for (int frame = 0; frame < 60; ++frame) TextureResidency_FrameBoundary();
        EXPECT_FALSE(onDevice());
    }
}

// A room's pages go ahead in the order given; past the instances' own, the
// pages its code may draw stop at their budget, and a page on the device is
// not queued again.
TEST_F(GfxTexPrefetch, ARoomsCodePagesStopAtTheirBudget) {
    blobs.reserve(5);
    int32_t own = Page(1), drawn = Page(2), over = Page(3), later = Page(4), shown = Page(5);
    GPUTexture_Prefetch(Texture_Lookup(shown)->gpuTexture);
    ASSERT_TRUE(Uploaded(shown));
    const int32_t pages[] = {own, shown, drawn, over, later};
    EXPECT_EQ(TexturePrefetch_SubmitAhead(pages, 5, 2, (uint64_t)kW * kH * 4), 2);  // room for one drawn page
    EXPECT_TRUE(TexturePrefetch_Holds(own));
    EXPECT_TRUE(TexturePrefetch_Holds(drawn));
    EXPECT_FALSE(TexturePrefetch_Holds(over));
    EXPECT_FALSE(TexturePrefetch_Holds(later));
    EXPECT_FALSE(TexturePrefetch_Holds(shown));
    TexturePrefetch_WaitDecoded();
    for (int i = 0; i < 3; ++i) TexturePrefetch_FrameBoundary();
    for (int32_t p : {own, drawn}) ExpectPixels(p, (size_t)(p == own ? 0 : 1));
}

// A room's numbers let go at the next room's start while one of their pages
// decodes: that decode ends with nothing held and nothing counted against
// the next room's budget, which queues a page of its own in full; a page
// the next room queues again keeps the numbers its decode makes, and so
// does one a first draw waits for.
TEST_F(GfxTexPrefetch, NumbersLetGoWhileTheirPageDecodesAreNotKept) {
    const uint64_t onePage = (uint64_t)kW * kH * 5 / 8;  // a page's numbers and mask, as queuing counts them
    blobs.reserve(5);
    for (const bool queuedAgain : {false, true}) {
        SCOPED_TRACE(queuedAgain ? "queued again by the next room" : "the next room's own page");
        const int32_t left = Page(queuedAgain ? 3 : 1), next = Page(queuedAgain ? 4 : 2);
        TexturePrefetch_PauseDecodes(true);
        ASSERT_EQ(TexturePrefetch_SubmitNumbers(&left, 1, onePage), 1);
        ASSERT_TRUE(WithinAMinute([&] { return TexturePrefetch_Decoding(left); }));
        TexturePrefetch_DropNumbers();
        const int32_t nextRoom[] = {queuedAgain ? left : next};
        EXPECT_EQ(TexturePrefetch_SubmitNumbers(nextRoom, 1, onePage), queuedAgain ? 0 : 1);
        TexturePrefetch_PauseDecodes(false);
        TexturePrefetch_WaitDecoded();
        EXPECT_EQ(TexturePrefetch_Holds(left), queuedAgain);
        EXPECT_EQ(TexturePrefetch_Holds(next), !queuedAgain);
        EXPECT_GT(TexturePrefetch_NumbersBytes(), 0u);
        TexturePrefetch_DropNumbers();
    }
    // A first draw that waits for such a page's decode takes what it makes,
    // and the record goes with the take.
    const int32_t waited = Page(5);
    TexturePrefetch_PauseDecodes(true);
    ASSERT_EQ(TexturePrefetch_SubmitNumbers(&waited, 1, onePage), 1);
    ASSERT_TRUE(WithinAMinute([&] { return TexturePrefetch_Decoding(waited); }));
    TexturePrefetch_DropNumbers();
    std::thread watcher([] {
        WithinAMinute([] { return TexturePrefetch_Counts().waited == 1; });
        TexturePrefetch_PauseDecodes(false);
    });
    TextureCellMask cells;
    TexturePrefetch_TakeNumbers(Texture_Lookup(waited)->gpuTexture, &cells);
    watcher.join();
    EXPECT_EQ(TexturePrefetch_Counts().waited, 1);
    EXPECT_FALSE(TexturePrefetch_Holds(waited));
    EXPECT_EQ(TexturePrefetch_NumbersBytes(), 0u);
}

// The thread builds a page's cell mask with its decode: the page put on the
// device at a frame boundary and the one a bind takes decoded both arrive
// with the mask of their pixels, and the main thread builds none.
TEST_F(GfxTexPrefetch, PagesDecodedAheadComeWithTheirCellMask) {
    std::vector<uint32_t> px(kW * kH, 0xFF336699u);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < 24; ++x) px[(size_t)y * kW + x] = 0;  // three clear columns of cells
    px[(size_t)3 * kW + 24] = 0x10FFFFFFu;                        // a faint texel: that cell is not clear
    px[(size_t)20 * kW + 40] = 0x80FFFFFFu;                       // a translucent texel in the opaque block
    TextureCellMask expected;
    TextureCellMask_Build(&expected, px.data(), kW, kH);
    blobs.reserve(2);
    int32_t pages[2] = {PageOf(px), PageOf(px)};
    for (int32_t p : pages) TexturePrefetch_Submit(p);
    TexturePrefetch_WaitDecoded();
    TexturePrefetch_FrameBoundary();  // one goes up at the boundary ...
    EXPECT_NE(Uploaded(pages[0]), Uploaded(pages[1]));
    for (int32_t p : pages) GPUTexture_Prefetch(Texture_Lookup(p)->gpuTexture);  // ... a bind takes the other
    for (int32_t p : pages) {
        const TextureCellMask& cells = Texture_Lookup(p)->gpuTexture->cells;
        ASSERT_TRUE(Uploaded(p) && cells.Made()) << "page " << p;
        EXPECT_EQ(cells.width, kW);
        EXPECT_EQ(cells.height, kH);
        EXPECT_EQ(cells.filled, expected.filled) << "page " << p;
        EXPECT_EQ(cells.opaque, expected.opaque) << "page " << p;
        ExpectPixels(p, 0);
    }
    TexturePrefetchCounts n = TexturePrefetch_Counts();
    EXPECT_EQ(n.uploadedAhead, 1);
    EXPECT_EQ(n.masksAhead, 2);
    EXPECT_EQ(n.takenBack, 0);
}

TEST_F(GfxTexPrefetch, ABindTakesItsQueuedPageAndFreedPagesLeaveTheQueue) {
    blobs.reserve(6);
    std::vector<int32_t> pages;
    for (uint32_t i = 0; i < 6; ++i) pages.push_back(Page(i));
    for (int32_t p : pages) TexturePrefetch_Submit(p);
    // Bound before any frame boundary: each waits for its own decode or takes it back.
    for (size_t i = 0; i < 3; ++i) {
        GPUTexture_Prefetch(Texture_Lookup(pages[i])->gpuTexture);
        EXPECT_TRUE(Uploaded(pages[i]));
        ExpectPixels(pages[i], i);
    }
    TexturePrefetchCounts n = TexturePrefetch_Counts();
    EXPECT_EQ(n.uploadedAhead, 0);
    EXPECT_LE(n.waited + n.takenBack, 3);
    // The rest are freed while queued or decoding: nothing is left behind.
    Texture_FreeAll();
    TexturePrefetch_WaitDecoded();
    TexturePrefetch_FrameBoundary();
    EXPECT_EQ(TexturePrefetch_Counts().uploadedAhead, 0);
}

// Pages guessed for the rooms that may follow wait while guesses are held:
// none decodes until the last held frame boundary, and they go up only in a
// frame's idle time, when it is long enough; a guess named by a room decodes
// at once, and guesses decoded ahead keep no named page from its decode or
// its upload.
TEST_F(GfxTexPrefetch, GuessedPagesWaitWhileHeldAndNeverKeepANamedPageWaiting) {
    blobs.reserve(6);
    int32_t named = Page(1), first = Page(2), second = Page(3), renamed = Page(4), later = Page(5);
    TexturePrefetch_HoldGuesses(2);
    const int32_t guesses[] = {first, second, renamed, later};
    EXPECT_EQ(TexturePrefetch_SubmitGuess(guesses, 4, (uint64_t)kW * kH * 4 * 4), 4);
    const int32_t own[] = {named, renamed};
    EXPECT_EQ(TexturePrefetch_SubmitAhead(own, 2, 2, 0), 2);
    // Held: only the named pages decode, and only they go up.
    const struct {
        int64_t decoded, uploaded;
    } held[] = {{2, 0}, {2, 1}};  // before the first boundary, after it
    for (size_t i = 0; i < std::size(held); ++i) {
        SCOPED_TRACE(::testing::Message() << i << " boundaries");
        if (i > 0) TexturePrefetch_FrameBoundary();
        TexturePrefetch_WaitDecoded();
        EXPECT_EQ(TexturePrefetch_Counts().decodedAhead, held[i].decoded);
        EXPECT_EQ(TexturePrefetch_Counts().uploadedAhead, held[i].uploaded);
    }
    TexturePrefetch_FrameBoundary();  // the last held one: the other named page goes up
    EXPECT_TRUE(Uploaded(named) && Uploaded(renamed));
    TexturePrefetch_WaitDecoded();    // two guesses decode, as many as may wait
    EXPECT_EQ(TexturePrefetch_Counts().decodedAhead, 4);
    // A room starts again with both waiting: its page decodes and goes up first.
    TexturePrefetch_HoldGuesses(2);
    int32_t next = Page(6);
    EXPECT_EQ(TexturePrefetch_SubmitAhead(&next, 1, 1, 0), 1);
    TexturePrefetch_WaitDecoded();
    EXPECT_EQ(TexturePrefetch_Counts().decodedAhead, 5);
    TexturePrefetch_FrameBoundary();
    EXPECT_TRUE(Uploaded(next));
    EXPECT_FALSE(Uploaded(first) || Uploaded(second));
    for (int i = 0; i < 4; ++i) TexturePrefetch_FrameBoundary();
    EXPECT_FALSE(Uploaded(first) || Uploaded(second));  // frame boundaries put up no guess
    EXPECT_LE(TexturePrefetch_IdleTime(1000), 1000);      // too short a wait for anything
    EXPECT_FALSE(Uploaded(first) || Uploaded(second));
    const int64_t wait = 10'000'000;
    EXPECT_LT(TexturePrefetch_IdleTime(wait), wait);
    EXPECT_TRUE(Uploaded(first) && Uploaded(second));
    TexturePrefetch_WaitDecoded();
    TexturePrefetch_IdleTime(wait);
    EXPECT_TRUE(Uploaded(later));
    const int32_t made[] = {named, first, second, renamed, later, next};  // in the order of their pixels
    for (size_t i = 0; i < std::size(made); ++i) ExpectPixels(made[i], i);
    EXPECT_EQ(TexturePrefetch_Counts().takenBack + TexturePrefetch_Counts().waited, 0);
    // Guesses decode on a thread of the idle class, named pages at the lowest nice value.
    EXPECT_EQ(ClassOfThread("Texture Guess").policy, SCHED_IDLE);
    ThreadClass decoder = ClassOfThread("Texture Decode");
    EXPECT_EQ(decoder.policy, SCHED_OTHER);
    EXPECT_EQ(decoder.nice, 19);
}

// Before the first frame the program puts the pages named so far (the first
// room's) on the device whole, waiting for the threads' decodes: more of
// them than the threads hold decoded at once all go up, none is decoded on
// the main thread, and a guess stays queued. Decodes that do not come give
// the start-up up at its time.
TEST_F(GfxTexPrefetch, TheStartUpPutsTheNamedPagesOnTheDeviceAndLeavesTheGuesses) {
    blobs.reserve(6);
    TexturePrefetch_HoldGuesses(2);
    int32_t guess = Page(4);
    EXPECT_EQ(TexturePrefetch_SubmitGuess(&guess, 1, (uint64_t)kW * kH * 4), 1);
    // Three pages the room's instances show, then one its code may draw.
    int32_t named[] = {Page(1), Page(2), Page(3), Page(6)};
    EXPECT_EQ(TexturePrefetch_SubmitAhead(named, 4, 3, (uint64_t)kW * kH * 4), 4);
    EXPECT_EQ(TexturePrefetch_SetUpNamed(10'000'000), 3);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(Uploaded(named[i]));
        ExpectPixels(named[i], i + 1);
    }
    EXPECT_FALSE(Uploaded(named[3])) << "the start waits on no page the first screen does not show";
    EXPECT_TRUE(TexturePrefetch_Holds(named[3]));
    EXPECT_FALSE(Uploaded(guess));
    EXPECT_TRUE(TexturePrefetch_Holds(guess));
    TexturePrefetchCounts n = TexturePrefetch_Counts();
    EXPECT_EQ(n.decodedInPlace, 0);
    EXPECT_EQ(n.takenBack, 0);
    // A decode held up: the start-up waits no longer than it may.
    TexturePrefetch_PauseDecodes(true);
    int32_t late = Page(5);
    EXPECT_EQ(TexturePrefetch_SubmitAhead(&late, 1, 1, 0), 1);
    EXPECT_EQ(TexturePrefetch_SetUpNamed(50'000), 0);
    EXPECT_FALSE(Uploaded(late));
    TexturePrefetch_PauseDecodes(false);
}

// While frames have idle time, a frame boundary leaves the making of a named
// page's device texture to it for four boundaries (here the waits are too
// short for it), and then makes it itself, at once when two named pages wait
// (the decode of the next would wait for them); a wait long enough puts the
// page up in the idle time.
TEST_F(GfxTexPrefetch, ANamedPageWaitsForIdleTimeForAFewFrameBoundaries) {
    blobs.reserve(4);
    int32_t late = Page(1), idle = Page(2);
    TexturePrefetch_Submit(late);
    TexturePrefetch_WaitDecoded();
    for (int b = 1; b <= 5; ++b) {
        SCOPED_TRACE(::testing::Message() << b << " boundaries");
        EXPECT_LE(TexturePrefetch_IdleTime(1000), 1000) << "a wait too short for the page";
        TexturePrefetch_FrameBoundary();
        EXPECT_EQ(Uploaded(late), b == 5);
    }
    int32_t pair[] = {Page(3), Page(4)};
    for (int32_t p : pair) TexturePrefetch_Submit(p);
    TexturePrefetch_WaitDecoded();
    EXPECT_LE(TexturePrefetch_IdleTime(1000), 1000);
    TexturePrefetch_FrameBoundary();
    EXPECT_NE(Uploaded(pair[0]), Uploaded(pair[1]));  // one at once, the other waits again
    TexturePrefetch_Submit(idle);
    TexturePrefetch_WaitDecoded();
    EXPECT_LT(TexturePrefetch_IdleTime(10'000'000), 10'000'000);
    EXPECT_TRUE(Uploaded(idle) && Uploaded(pair[0]) && Uploaded(pair[1]));
    ExpectPixels(late, 0);
    ExpectPixels(idle, 1);
    EXPECT_EQ(TexturePrefetch_Counts().uploadedAhead, 4);
}

// A page decoded ahead goes up a strip of rows at each frame boundary (here
// a strip of 8 rows each, so 4 boundaries for the page) and is drawn from
// only once all of it is there: a draw that meets it part way puts the rest
// up first. Either way the picture is the one of a page set up whole.
TEST_F(GfxTexPrefetch, APageGoesUpInStripsAndADrawMeetingItPartWayDrawsItWhole) {
    TexturePrefetch_SetStrips(0, 8);
    blobs.reserve(7);
    int32_t whole = Page(99);
    GPUTexture_Prefetch(Texture_Lookup(whole)->gpuTexture);  // decoded and set up in one go
    // The screen shows the page's top 16 x 16 texels, then those of its bottom rows.
    auto drawn = [&](int32_t page, float top) {
        ClearScreen(0);
        Quad24(Texture_Lookup(page)->gpuTexture, 0, top, kW, top + kH, 0xFFFFFFFFu);
        return ReadScreen(0, 0, 16, 16);
    };
    auto expected = [&](size_t source, int32_t top) {
        std::vector<uint32_t> out;
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 16; ++x) out.push_back(pixels[source][(size_t)(y - top) * kW + x]);
        return out;
    };
    ASSERT_EQ(drawn(whole, 0), expected(0, 0));
    ASSERT_EQ(drawn(whole, -16), expected(0, -16));
    const struct {
        int boundaries;  // before the page is first drawn
        bool upAlready;
    } cases[] = {{0, false}, {1, false}, {3, false}, {4, true}, {5, true}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(::testing::Message() << cases[i].boundaries << " boundaries");
        int32_t page = Page((uint32_t)(7 * i + 1));
        TexturePrefetch_Submit(page);
        TexturePrefetch_WaitDecoded();
        for (int b = 0; b < cases[i].boundaries; ++b) TexturePrefetch_FrameBoundary();
        GPUTexture* t = Texture_Lookup(page)->gpuTexture;
        EXPECT_EQ(Uploaded(page), cases[i].upAlready);
        EXPECT_EQ(t->deviceObjects != nullptr, cases[i].upAlready);
        EXPECT_EQ(t->strips != nullptr, cases[i].boundaries > 0 && !cases[i].upAlready);
        EXPECT_EQ(drawn(page, 0), expected(i + 1, 0));
        EXPECT_EQ(drawn(page, -16), expected(i + 1, -16));
        EXPECT_TRUE(Uploaded(page));
        EXPECT_EQ(t->strips, nullptr);
        EXPECT_FALSE(TexturePrefetch_Holds(page));
        ExpectPixels(page, i + 1);
    }
    EXPECT_EQ(TexturePrefetch_Counts().uploadedAhead, 2);
    EXPECT_EQ(TexturePrefetch_Counts().decodedInPlace, 1);  // the page set up whole
    // A page freed part way up takes its strips with it.
    int32_t left = Page(5);
    TexturePrefetch_Submit(left);
    TexturePrefetch_WaitDecoded();
    TexturePrefetch_FrameBoundary();
    ASSERT_NE(Texture_Lookup(left)->gpuTexture->strips, nullptr);
}

// Where the device makes page textures on a thread of its own (the main
// thread then spends nothing on filling a texture's storage), a page's
// strips wait for its texture: none of the page is on the device or drawn
// from until the texture is made and fenced, and then the strips go up at
// the frame boundaries. A draw that meets the page before its texture is
// made sets the page up whole itself. Either way the page shows its pixels.
TEST_F(GfxTexPrefetch, APageTextureMadeOnItsOwnThreadIsUsedOnlyOnceMade) {
    Gfx_SetTexturesMadeElsewhere(true);
    auto drawn = [&](int32_t page) { return DrawnTopLeft(page); };
    auto expected = [&](size_t source) { return TopLeft(source); };
    blobs.reserve(2);
    const struct {
        bool drawnBeforeMade;
        int64_t uploadedAhead;
    } cases[] = {{false, 1}, {true, 0}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(::testing::Message() << (cases[i].drawnBeforeMade ? "drawn before made" : "made, then drawn"));
        // A device of its own for each case: none of the spares the last one left.
        TexTableReset();
        TexturePrefetch_Reset();
        world.Stop();
        ASSERT_TRUE(world.Start(16, 16));
        Texture_FreeAll();
        TexturePrefetch_SetStrips(-1, kH / 2);  // a page in two strips
        int32_t page = Page((uint32_t)(11 * i + 3));
        GPUTexture* t = Texture_Lookup(page)->gpuTexture;
        GR_D3D_Device->HoldTextureMaking(true);
        TexturePrefetch_Submit(page);
        TexturePrefetch_WaitDecoded();
        for (int b = 0; b < 3; ++b) TexturePrefetch_FrameBoundary();
        EXPECT_FALSE(Uploaded(page));
        EXPECT_EQ(t->deviceObjects, nullptr);
        EXPECT_NE(t->strips, nullptr);
        EXPECT_TRUE(TexturePrefetch_Holds(page));
        if (cases[i].drawnBeforeMade) {
            EXPECT_EQ(drawn(page), expected(i));
            EXPECT_TRUE(Uploaded(page));
            EXPECT_EQ(t->strips, nullptr);
        }
        GR_D3D_Device->HoldTextureMaking(false);
        EXPECT_TRUE(UploadedAtBoundaries(page));
        EXPECT_EQ(t->strips, nullptr);
        EXPECT_FALSE(TexturePrefetch_Holds(page));
        EXPECT_EQ(drawn(page), expected(i));
        ExpectPixels(page, i);
        EXPECT_EQ(TexturePrefetch_Counts().uploadedAhead, cases[i].uploadedAhead);
        EXPECT_EQ(TexturePrefetch_Counts().decodedInPlace, 0);
    }
    // The maker runs at the lowest nice value: on a shared core it takes the frames' idle time.
    ThreadClass maker = ClassOfThread("Texture Maker");
    EXPECT_EQ(maker.policy, SCHED_OTHER);
    EXPECT_EQ(maker.nice, 19);
}

// The device keeps two blank textures of the largest page size made ahead
// on its thread: a page a draw needs before anything made its texture takes
// one, so only its texels go up on the main thread, and another is made
// behind it.
TEST_F(GfxTexPrefetch, ADrawOfAPageTakesASpareTextureMadeAhead) {
    Gfx_SetTexturesMadeElsewhere(true);
    blobs.reserve(2);
    int32_t first = Page(1), second = Page(2);
    EXPECT_TRUE(PutUpAhead(first));
    ASSERT_TRUE(WithinAMinute([&] { return GR_D3D_Device->SpareTextures() == 2; }));
    GR_D3D_Device->HoldTextureMaking(true);
    EXPECT_EQ(DrawnTopLeft(second), TopLeft(1));  // decoded at its first draw
    EXPECT_EQ(GR_D3D_Device->SpareTextures(), 1);
    GR_D3D_Device->HoldTextureMaking(false);
    EXPECT_TRUE(WithinAMinute([&] { return GR_D3D_Device->SpareTextures() == 2; }));
    ExpectPixels(second, 1);
    ExpectPixels(first, 0);
}

// A page's texture of the spares' kind that goes (its page flushed) is kept
// as a spare in place of one the maker has not made yet: the next page that
// needs one, drawn at once or asked for ahead, takes it while the maker
// makes nothing, and shows its own pixels.
TEST_F(GfxTexPrefetch, AFlushedPagesTextureIsASpareTheNextPageTakes) {
    Gfx_SetTexturesMadeElsewhere(true);
    blobs.reserve(8);
    const struct {
        const char* name;
        bool drawn;  // else asked for ahead, its strips put up at the frame boundaries
    } cases[] = {{"drawn at once", true}, {"asked for ahead", false}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        TexTableReset();
        TexturePrefetch_Reset();
        world.Stop();
        ASSERT_TRUE(world.Start(16, 16));
        Texture_FreeAll();
        pixels.clear();
        blobs.clear();
        int32_t first = Page(1);
        ASSERT_TRUE(PutUpAhead(first));
        ASSERT_TRUE(WithinAMinute([&] { return GR_D3D_Device->SpareTextures() == 2; }));
        GR_D3D_Device->HoldTextureMaking(true);
        int32_t second = Page(2), third = Page(3), next = Page(4);
        EXPECT_EQ(DrawnTopLeft(second), TopLeft(1));
        EXPECT_EQ(DrawnTopLeft(third), TopLeft(2));
        EXPECT_EQ(GR_D3D_Device->SpareTextures(), 0);
        EXPECT_EQ(DrawnTopLeft(first), TopLeft(0));  // bound where draws sample
        GPUTexture_Flush(Texture_Lookup(first)->gpuTexture);
        EXPECT_EQ(GR_D3D_Device->SpareTextures(), 1);
        // A spare is sampled by no draw: it is bound nowhere a draw reads.
        GLint bound = -1;
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(bound, 0);
        glFinish();  // the draws before it are done
        if (cases[i].drawn) {
            EXPECT_EQ(DrawnTopLeft(next), TopLeft(3));
        } else {
            EXPECT_TRUE(PutUpAhead(next));
            EXPECT_EQ(DrawnTopLeft(next), TopLeft(3));
        }
        EXPECT_EQ(GR_D3D_Device->SpareTextures(), 0);
        ExpectPixels(next, 3);
        ExpectPixels(second, 1);
        GR_D3D_Device->HoldTextureMaking(false);
        EXPECT_TRUE(WithinAMinute([&] { return GR_D3D_Device->SpareTextures() == 2; }));
    }
}

// The maker takes back a texture of its spares' kind only in place of a
// spare it has not made yet, and hands it out, asked for or taken at once,
// only once the draws submitted before it was given back are done: a
// texture still read by a draw is never handed out to be written.
TEST(GfxTextureMaker, ATextureGivenBackIsHandedOutOnlyOnceTheDrawsReadingItAreDone) {
    GfxWorld world;
    GFX_START_OR_SKIP(world, 16, 16);
    std::string error;
    std::unique_ptr<GLTextureMaker> maker(GLTextureMaker::Start(Display_Context(), &error));
    ASSERT_NE(maker, nullptr) << error;
    constexpr uint32_t w = 64, h = 32;
    std::vector<GLuint> ours;
    auto blank = [&](uint32_t width) {
        GLuint t = 0;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, (GLsizei)width, (GLsizei)h);
        glBindTexture(GL_TEXTURE_2D, 0);
        ours.push_back(t);
        return t;
    };
    auto giveBack = [&](GLuint t, uint32_t width = 64) {
        return maker->GiveBack(t, width, h, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
    };
    auto takeSpare = [&](GLuint* t) { return maker->TakeSpare(w, h, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, t); };
    auto ready = [&](uint64_t ticket, GLuint* t) {
        return WithinAMinute([&] { return maker->Take(ticket, t) == GLTextureMaker::Got::Ready; });
    };

    GLuint early = blank(w);
    EXPECT_FALSE(giveBack(early)) << "no spares of any kind asked for yet";
    GLuint made = 0;
    ASSERT_TRUE(ready(maker->Request(w, h, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE), &made));
    ours.push_back(made);
    ASSERT_TRUE(WithinAMinute([&] { return maker->SparesMade() == 2; }));
    maker->Hold(true);
    EXPECT_FALSE(giveBack(early)) << "every spare made";
    for (int i = 0; i < 2; ++i) {
        GLuint spare = 0;
        ASSERT_TRUE(takeSpare(&spare));
        ours.push_back(spare);
    }
    EXPECT_FALSE(giveBack(blank(2 * w), 2 * w)) << "another size";
    EXPECT_EQ(maker->SparesMade(), 0);

    const struct {
        const char* name;
        bool asked;  // else taken at once
    } cases[] = {{"asked for", true}, {"taken at once", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GLuint given = blank(w);
        maker->HoldGivenBack(true);  // as if a draw submitted before still read it
        ASSERT_TRUE(giveBack(given));
        ours.pop_back();  // the maker's now
        EXPECT_EQ(maker->SparesMade(), 1);
        GLuint got = 0;
        uint64_t ticket = c.asked ? maker->Request(w, h, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE) : 0;
        if (c.asked)
            EXPECT_EQ(maker->Take(ticket, &got), GLTextureMaker::Got::Pending);
        else
            EXPECT_FALSE(takeSpare(&got));
        EXPECT_EQ(got, 0u);
        maker->HoldGivenBack(false);
        glFinish();
        if (c.asked)
            EXPECT_EQ(maker->Take(ticket, &got), GLTextureMaker::Got::Ready);
        else
            EXPECT_TRUE(takeSpare(&got));
        EXPECT_EQ(got, given);  // made by none: the maker is held
        if (got) ours.push_back(got);
        EXPECT_EQ(maker->SparesMade(), 0);
    }
    maker->Hold(false);
    maker.reset();
    glDeleteTextures((GLsizei)ours.size(), ours.data());
}

// A guessed page that a room names before it is decoded is decoded off the
// main thread all the same: when the guess thread has it, that thread leaves
// the idle class for it (a busy core never runs an idle-class thread, and
// the room would wait on it) and goes back with its next guess; when the
// guess thread has not reached it, the named pages' thread takes it.
TEST_F(GfxTexPrefetch, AGuessARoomNamesIsDecodedOffTheMainThread) {
    blobs.reserve(4);
    const uint64_t budget = (uint64_t)kW * kH * 4 * 4;
    const struct {
        bool guessThreadHasIt;
        int32_t movedByName;  // what naming it answers
    } cases[] = {{true, 0}, {false, 1}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(::testing::Message() << (cases[i].guessThreadHasIt ? "being decoded" : "not reached"));
        TexturePrefetch_Reset();
        int32_t page = Page((uint32_t)(5 * i + 1));
        size_t source = pixels.size() - 1;
        if (cases[i].guessThreadHasIt) {
            TexturePrefetch_PauseDecodes(true);
            EXPECT_EQ(TexturePrefetch_SubmitGuess(&page, 1, budget), 1);
            ASSERT_TRUE(WithinAMinute([&] { return TexturePrefetch_Decoding(page); }));
            EXPECT_EQ(ClassOfThread("Texture Guess").policy, SCHED_IDLE);
        } else {
            TexturePrefetch_HoldGuesses(1000);
            EXPECT_EQ(TexturePrefetch_SubmitGuess(&page, 1, budget), 1);
        }
        EXPECT_EQ(TexturePrefetch_SubmitAhead(&page, 1, 1, 0), cases[i].movedByName);
        if (cases[i].guessThreadHasIt) {
            ThreadClass raised = ClassOfThread("Texture Guess");
            EXPECT_EQ(raised.policy, SCHED_OTHER);
            EXPECT_EQ(raised.nice, 19);
        }
        TexturePrefetch_PauseDecodes(false);
        TexturePrefetch_WaitDecoded();
        EXPECT_EQ(TexturePrefetch_Counts().decodedAhead, 1);
        GPUTexture_Prefetch(Texture_Lookup(page)->gpuTexture);  // its first bind
        TexturePrefetchCounts n = TexturePrefetch_Counts();
        EXPECT_EQ(n.decodedInPlace, 0);
        EXPECT_EQ(n.takenBack, 0);
        ExpectPixels(page, source);
        if (cases[i].guessThreadHasIt) {
            int32_t next = Page(77);
            EXPECT_EQ(TexturePrefetch_SubmitGuess(&next, 1, budget), 1);
            TexturePrefetch_WaitDecoded();
            EXPECT_EQ(ClassOfThread("Texture Guess").policy, SCHED_IDLE);
        }
    }
}

// A bind that waits for a page a thread is decoding has that thread run at
// the normal priority meanwhile: on a loaded core a thread at the lowest nice
// value, or of the idle class, hardly runs, and the frame would wait on it.
// The thread goes back to its own priority with its next page.
TEST_F(GfxTexPrefetch, ABindWaitingForADecodeRaisesTheThreadDecodingIt) {
    blobs.reserve(4);
    const uint64_t budget = (uint64_t)kW * kH * 4 * 4;
    const struct {
        bool guess;
        const char* thread;
        int ownPolicy;
    } cases[] = {{false, "Texture Decode", SCHED_OTHER}, {true, "Texture Guess", SCHED_IDLE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.thread);
        TexturePrefetch_Reset();
        auto submit = [&](int32_t page) {
            if (c.guess)
                TexturePrefetch_SubmitGuess(&page, 1, budget);
            else
                TexturePrefetch_Submit(page);
        };
        int32_t page = Page(c.guess ? 31 : 37);
        size_t source = pixels.size() - 1;
        TexturePrefetch_PauseDecodes(true);
        submit(page);
        ASSERT_TRUE(WithinAMinute([&] { return TexturePrefetch_Decoding(page); }));
        // While the bind below waits, another thread looks at the decoding one and lets it go on.
        ThreadClass seen;
        std::thread watcher([&] {
            WithinAMinute([&] {
                seen = ClassOfThread(c.thread);
                return seen.policy == SCHED_OTHER && seen.nice == NormalNice();
            });
            TexturePrefetch_PauseDecodes(false);
        });
        GPUTexture_Prefetch(Texture_Lookup(page)->gpuTexture);
        watcher.join();
        EXPECT_EQ(seen.policy, SCHED_OTHER);
        EXPECT_EQ(seen.nice, NormalNice());
        EXPECT_EQ(TexturePrefetch_Counts().waited, 1);
        EXPECT_EQ(TexturePrefetch_Counts().decodedInPlace, 0);
        ExpectPixels(page, source);
        submit(Page(c.guess ? 41 : 43));
        TexturePrefetch_WaitDecoded();
        ThreadClass own = ClassOfThread(c.thread);
        EXPECT_EQ(own.policy, c.ownPolicy);
        EXPECT_EQ(own.nice, 19);
    }
}
