// Texture blobs: "RAW ", PNG, the engine codec "fioq" and its bzip2 form.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "runtime/graphics/BitmapScale.h"
#include "runtime/graphics/TextureCodec.h"
#include "runtime/core/JobManager.h"
#include "runtime/core/MemoryManager.h"

namespace {

constexpr uint32_t Rgba8(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { return r | (g << 8) | (b << 16) | ((uint32_t)a << 24); }

std::vector<uint8_t> FioqBlob(uint16_t w, uint16_t h, std::vector<uint8_t> ops) {
    std::vector<uint8_t> blob = {'f', 'i', 'o', 'q', (uint8_t)w, (uint8_t)(w >> 8), (uint8_t)h, (uint8_t)(h >> 8), 0, 0, 0, 0};
    blob.insert(blob.end(), ops.begin(), ops.end());
    return blob;
}

// Decodes and copies out the pixels; empty on failure.
std::vector<uint32_t> Decode(const std::vector<uint8_t>& blob, int32_t* w = nullptr, int32_t* h = nullptr) {
    int32_t dw = 0, dh = 0;
    uint32_t* px = TextureCodec_Decode(blob.data(), blob.size(), &dw, &dh);
    if (!px) return {};
    std::vector<uint32_t> out(px, px + (size_t)dw * dh);
    MemoryManager_Free(px);
    if (w) *w = dw;
    if (h) *h = dh;
    return out;
}

std::vector<uint8_t> Take(uint8_t* block, const size_t& size) {  // size read after the encoder set it
    std::vector<uint8_t> v(block, block + size);
    MemoryManager_Free(block);
    return v;
}

// A PNG of the given pixels built with libpng in memory.
std::vector<uint8_t> TexPngBytes(const std::vector<uint32_t>& px, int w, int h) {
    std::vector<uint8_t> out;
    png_image image;
    memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = (png_uint_32)w;
    image.height = (png_uint_32)h;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, px.data(), 0, nullptr);
    out.resize(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, px.data(), 0, nullptr));
    out.resize(size);
    return out;
}

struct FioqCase {
    const char* name;
    uint16_t w, h;
    std::vector<uint8_t> ops;
    std::vector<uint32_t> expected;  // empty: just check the first and last pixel below
};

TEST(GfxTextureCodec, DecodesOperationTable) {
    const uint32_t red = Rgba8(255, 0, 0, 255), black = Rgba8(0, 0, 0, 255);
    const std::vector<FioqCase> cases = {
        {"replace red and alpha then run", 2, 1, {0xF9, 0xFF, 0xFF, 0x40}, {red, red}},
        {"F0 reads no byte", 2, 1, {0xF0, 0x40}, {black, black}},
        {"zero difference is opaque black", 1, 1, {0x80}, {black}},
        {"run of 32", 32, 1, {0x5F}, std::vector<uint32_t>(32, black)},
        {"index never written", 1, 1, {0x05}, {0}},
        {"small difference B4", 1, 1, {0xB4}, {Rgba8(255, 1, 0, 255)}},
        {"luma difference", 1, 1, {0xC1, 0xF8}, {Rgba8(1, 255, 248, 255)}},
        {"a difference wraps in its own channel", 2, 1, {0xF8, 0xFF, 0x9A}, {red, Rgba8(0, 254, 254, 255)}},
        {"24-bit difference", 1, 1, {0xE0 | 0x0, 0x80, 0x1F}, {Rgba8(1, 0, 0, 254)}},
        {"index after a write", 3, 1, {0xF8, 10, 0xF8, 20, (uint8_t)((10 ^ 0 ^ 0 ^ 255) & 63)},
         {Rgba8(10, 0, 0, 255), Rgba8(20, 0, 0, 255), Rgba8(10, 0, 0, 255)}},
        {"run past the end is cut", 2, 1, {0x80, 0x5F}, {black, black}},
    };
    for (const FioqCase& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t w = 0, h = 0;
        std::vector<uint32_t> px = Decode(FioqBlob(c.w, c.h, c.ops), &w, &h);
        ASSERT_EQ(px.size(), (size_t)c.w * c.h);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        EXPECT_EQ(px, c.expected);
    }
}

TEST(GfxTextureCodec, LongRunWrites8224Pixels) {
    std::vector<uint32_t> px = Decode(FioqBlob(8224, 1, {0x7F, 0xFF}));
    ASSERT_EQ(px.size(), 8224u);
    EXPECT_EQ(px.front(), Rgba8(0, 0, 0, 255));
    EXPECT_EQ(px.back(), Rgba8(0, 0, 0, 255));
    // One pixel more than the run gives is a short stream.
    EXPECT_TRUE(Decode(FioqBlob(8225, 1, {0x7F, 0xFF})).empty());
}

TEST(GfxTextureCodec, RefusesDamagedBlobs) {
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"shorter than the header", {'f', 'i', 'o', 'q', 1, 0, 1}},
        {"other tag", {'f', 'i', 'o', 'x', 1, 0, 1, 0, 0, 0, 0, 0, 0x80}},
        {"zero width", FioqBlob(0, 1, {0x80})},
        {"zero height", FioqBlob(1, 0, {0x80})},
        {"stream ends early", FioqBlob(4, 4, {0x80, 0x80})},
        {"luma cut", FioqBlob(1, 1, {0xC1})},
        {"24-bit cut", FioqBlob(1, 1, {0xE0, 0x80})},
        {"replace cut", FioqBlob(1, 1, {0xFF, 1, 2, 3})},
        {"long run cut", FioqBlob(40, 1, {0x60})},
        {"huge image, tiny stream", FioqBlob(65535, 65535, {0x7F, 0xFF})},
        {"2zoq header only", {'2', 'z', 'o', 'q', 1, 0, 1, 0, 20, 0, 0, 0}},
        {"2zoq corrupt stream", {'2', 'z', 'o', 'q', 1, 0, 1, 0, 20, 0, 0, 0, 'B', 'Z', 'h', '9', 1, 2, 3, 4, 5}},
    };
    for (const auto& [name, blob] : cases) {
        SCOPED_TRACE(name);
        int32_t w = 7, h = 7;
        uint32_t* px = TextureCodec_Decode(blob.data(), blob.size(), &w, &h);
        EXPECT_EQ(px, nullptr);
        MemoryManager_Free(px);
    }
    EXPECT_EQ(TextureCodec_Decode(nullptr, 100, nullptr, nullptr), nullptr);
}

TEST(GfxTextureCodec, RoundTripsBothForms) {
    // Flat areas, gradients, noise and alpha changes exercise every operation.
    const int w = 97, h = 61;
    std::vector<uint32_t> px((size_t)w * h);
    std::mt19937 rng(7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t& p = px[(size_t)y * w + x];
            if (y < 10) p = Rgba8(200, 10, 10, 255);
            else if (y < 20) p = Rgba8((uint8_t)x, (uint8_t)(x * 2), (uint8_t)y, 255);
            else if (y < 30) p = Rgba8((uint8_t)(x * 7), (uint8_t)(y * 3), (uint8_t)(x + y), (uint8_t)(255 - x));
            else if (y < 40) p = (x % 3 == 0) ? Rgba8(1, 2, 3, 4) : Rgba8(50, 60, 70, 80);
            else p = rng();
        }
    for (bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "2zoq" : "fioq");
        size_t size = 0;
        uint8_t* blob = compressed ? TextureCodec_EncodeCompressed(px.data(), w, h, &size)
                                   : TextureCodec_Encode(px.data(), w, h, &size);
        ASSERT_NE(blob, nullptr);
        std::vector<uint8_t> bytes = Take(blob, size);
        EXPECT_EQ(TextureBlob_Tag(bytes.data(), bytes.size()), compressed ? TEXTURE_BLOB_2ZOQ : TEXTURE_BLOB_FIOQ);
        int32_t dw = 0, dh = 0;
        EXPECT_EQ(Decode(bytes, &dw, &dh), px);
        EXPECT_EQ(dw, w);
        EXPECT_EQ(dh, h);
        // Every truncation is refused or decoded without reading past the blob.
        for (size_t cut = 0; cut < bytes.size(); cut += 1 + bytes.size() / 64) {
            std::vector<uint8_t> part(bytes.begin(), bytes.begin() + cut);
            std::vector<uint32_t> got = Decode(part);
            EXPECT_TRUE(got.empty()) << "cut at " << cut;
        }
    }
}

TEST(GfxTextureCodec, CompressedBlobMustAgreeWithItsInnerImage) {
    const std::vector<uint32_t> px(4, Rgba8(9, 8, 7, 255));
    size_t size = 0;
    std::vector<uint8_t> bytes = Take(TextureCodec_EncodeCompressed(px.data(), 2, 2, &size), size);
    bytes[4] = 3;  // outer width 3, inner 2: the buffer would be sized wrongly
    EXPECT_TRUE(Decode(bytes).empty());
    bytes[4] = 2;
    bytes[8] = 0xFF, bytes[9] = 0xFF, bytes[10] = 0xFF, bytes[11] = 0x7F;  // absurd inner size
    EXPECT_TRUE(Decode(bytes).empty());
}

TEST(GfxTextureCodec, RawBlobs) {
    const std::vector<uint32_t> px = {Rgba8(1, 2, 3, 4), Rgba8(5, 6, 7, 8)};
    size_t size = 0;
    std::vector<uint8_t> blob = Take(TextureBlob_MakeRaw32(px.data(), 2, 1, &size), size);
    RawBlobInfo info{};
    ASSERT_TRUE(TextureBlob_ParseRaw(blob.data(), blob.size(), &info));
    EXPECT_EQ(info.width, 2);
    EXPECT_EQ(info.gpuFormat, 6);
    EXPECT_EQ(memcmp(info.pixels, px.data(), 8), 0);
    blob[12] = 1;  // 5-6-5: half the bytes needed
    ASSERT_TRUE(TextureBlob_ParseRaw(blob.data(), blob.size(), &info));
    EXPECT_EQ(info.gpuFormat, 11);
    EXPECT_EQ(info.bytesPerPixel, 2);
    blob[12] = 0;
    EXPECT_FALSE(TextureBlob_ParseRaw(blob.data(), blob.size() - 1, &info));  // pixels cut
    blob[8] = 0;  // height 0
    EXPECT_FALSE(TextureBlob_ParseRaw(blob.data(), blob.size(), &info));
    blob[8] = 0xFF, blob[9] = 0xFF, blob[10] = 0xFF, blob[11] = 0x7F;  // would overflow the size check
    EXPECT_FALSE(TextureBlob_ParseRaw(blob.data(), blob.size(), &info));
}

TEST(GfxTextureCodec, RecognisesTags) {
    const uint8_t png[] = {0x89, 'P', 'N', 'G'}, raw[] = {'R', 'A', 'W', ' '}, other[] = {'G', 'I', 'F', '8'};
    EXPECT_TRUE(TextureBlob_IsTexture(png, 4));
    EXPECT_TRUE(TextureBlob_IsTexture(raw, 4));
    EXPECT_FALSE(TextureBlob_IsTexture(other, 4));
    EXPECT_FALSE(TextureBlob_IsTexture(raw, 3));
}

// What a header claims is checked against the image's dimensions and the
// bytes present before anything of that size is allocated: each of these
// would otherwise ask for up to 4 GiB, which stops the process.
TEST(GfxTextureCodec, HeaderClaimsAreRefusedBeforeAllocating) {
    const std::vector<uint32_t> px(4, Rgba8(9, 8, 7, 255));
    size_t size = 0;
    std::vector<uint8_t> small = Take(TextureCodec_EncodeCompressed(px.data(), 2, 2, &size), size);
    auto patched = [&](uint16_t w, uint16_t h, uint32_t inner) {
        std::vector<uint8_t> b = small;
        b[4] = (uint8_t)w, b[5] = (uint8_t)(w >> 8), b[6] = (uint8_t)h, b[7] = (uint8_t)(h >> 8);
        for (int i = 0; i < 4; ++i) b[8 + i] = (uint8_t)(inner >> (8 * i));
        return b;
    };
    // A PNG whose header claims 16384 x 16384 pixels over a few dozen bytes.
    std::vector<uint8_t> png = TexPngBytes(std::vector<uint32_t>(1, Rgba8(1, 2, 3, 4)), 1, 1);
    for (int at : {16, 20}) png[at] = 0, png[at + 1] = 0, png[at + 2] = 0x40, png[at + 3] = 0;
    uint32_t crc = (uint32_t)::crc32(0, png.data() + 12, 17);
    for (int i = 0; i < 4; ++i) png[29 + i] = (uint8_t)(crc >> (24 - 8 * i));

    struct Case {
        const char* name;
        std::vector<uint8_t> blob;
        const char* message;  // on the runner console, or null
    } cases[] = {
        {"2zoq of 65535 x 65535 whose inner size is 0xFFFFFFFF", patched(0xFFFF, 0xFFFF, 0xFFFFFFFFu),
         "Texture blob refused: an image of 65535 x 65535 pixels is larger than a texture page can be"},
        {"2zoq of 16384 x 16384 claiming more than such an image can hold", patched(16384, 16384, 0xFFFFFFFFu),
         "Texture blob refused: a \"2zoq\" image of 16384 x 16384 pixels cannot hold 4294967295 bytes"},
        {"2zoq claiming a gigabyte over a stream of a few bytes", patched(16384, 16384, 1u << 30), nullptr},
        {"fioq of 65535 x 65535", FioqBlob(65535, 65535, std::vector<uint8_t>(600000, 0x7F)),
         "Texture blob refused: an image of 65535 x 65535 pixels is larger than a texture page can be"},
        {"png of 16384 x 16384 in a few bytes", png, "ReadPNG :: a PNG error occured"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryManagerStats before = MemoryManager_Stats();
        testing::internal::CaptureStdout();
        int32_t w = 0, h = 0;
        uint32_t* pixels = TextureBlob_Tag(c.blob.data(), c.blob.size()) == TEXTURE_BLOB_PNG
                               ? PngDecode_ToNewBuffer(c.blob.data(), c.blob.size(), &w, &h, false)
                               : TextureCodec_Decode(c.blob.data(), c.blob.size(), &w, &h);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(pixels, nullptr);
        MemoryManager_Free(pixels);
        if (c.message) {
            EXPECT_NE(out.find(c.message), std::string::npos) << out;
        }
        // Nothing near the claimed size was asked for.
        EXPECT_LT(MemoryManager_Stats().peakBytes, std::max(before.peakBytes, before.bytesInUse + (64 << 20)));
    }
}

class GfxTexturePng : public ::testing::Test {
protected:
    void TearDown() override {
        PngReader_Release();
        TextureCodec_SetGlobalScale(1);
    }
};

TEST_F(GfxTexturePng, DecodesAndKeepsOneReader) {
    const std::vector<uint32_t> a = {Rgba8(1, 2, 3, 255), Rgba8(4, 5, 6, 0), Rgba8(7, 8, 9, 128)};
    const std::vector<uint32_t> b(4, Rgba8(100, 100, 100, 255));
    std::vector<uint8_t> pa = TexPngBytes(a, 3, 1), pb = TexPngBytes(b, 2, 2);
    int32_t w = 0, h = 0;
    ASSERT_TRUE(ReadPNG_Size(pa.data(), pa.size(), &w, &h));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 1);
    uint32_t* px = ReadPNG_ToRGBA(pa.data(), pa.size(), &w, &h, false);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(std::vector<uint32_t>(px, px + 3), a);
    // While held, the reader answers with its image again.
    EXPECT_EQ(ReadPNG_ToRGBA(pb.data(), pb.size(), &w, &h, false), px);
    EXPECT_EQ(w, 3);
    PngReader_Release();
    px = ReadPNG_ToRGBA(pb.data(), pb.size(), &w, &h, false);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(std::vector<uint32_t>(px, px + 4), b);
}

TEST_F(GfxTexturePng, RefusesDamagedPngs) {
    std::vector<uint8_t> good = TexPngBytes(std::vector<uint32_t>(64, Rgba8(1, 2, 3, 4)), 8, 8);
    std::vector<std::vector<uint8_t>> bad = {
        {},
        {0x89, 'P', 'N', 'G'},
        std::vector<uint8_t>(good.begin(), good.begin() + 20),
        std::vector<uint8_t>(good.begin(), good.end() - 30),
    };
    std::vector<uint8_t> flipped = good;
    flipped[flipped.size() - 18] ^= 0x55;  // inside the image data: checksum error
    bad.push_back(flipped);
    std::vector<uint8_t> notPng = good;
    notPng[1] = 'X';
    bad.push_back(notPng);
    for (size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(i);
        int32_t w = 0, h = 0;
        EXPECT_EQ(ReadPNG_ToRGBA(bad[i].data(), bad[i].size(), &w, &h, false), nullptr);
        EXPECT_EQ(w, -1);
        EXPECT_EQ(h, -1);
        PngReader_Release();
    }
    int32_t w = 0, h = 0;
    EXPECT_FALSE(ReadPNG_Size(notPng.data(), notPng.size(), &w, &h));
    EXPECT_EQ(w, -1);
}

TEST_F(GfxTexturePng, GlobalScaleHalvesWhileItCan) {
    struct Case { int size, scale, expect; };
    for (Case c : {Case{16, 8, 2}, Case{3, 4, 1}, Case{16, 1, 16}, Case{1, 8, 1}}) {
        SCOPED_TRACE(c.size * 100 + c.scale);
        ASSERT_TRUE(TextureCodec_SetGlobalScale(c.scale));
        std::vector<uint8_t> png = TexPngBytes(std::vector<uint32_t>((size_t)c.size * c.size, Rgba8(10, 20, 30, 255)), c.size, c.size);
        int32_t w = 0, h = 0;
        uint32_t* px = PngDecode_ToNewBuffer(png.data(), png.size(), &w, &h, true);
        ASSERT_NE(px, nullptr);
        EXPECT_EQ(w, c.expect);
        EXPECT_EQ(h, c.expect);
        EXPECT_EQ(px[0], Rgba8(10, 20, 30, 255));
        MemoryManager_Free(px);
        // Without the flag the page keeps its size.
        px = PngDecode_ToNewBuffer(png.data(), png.size(), &w, &h, false);
        EXPECT_EQ(w, c.size);
        MemoryManager_Free(px);
    }
    EXPECT_FALSE(TextureCodec_SetGlobalScale(3));
    EXPECT_FALSE(TextureCodec_SetGlobalScale(0));
}

TEST(GfxTextureCodec, ScaleRowsAveragesBlocks) {
    std::vector<uint32_t> px = {Rgba8(0, 0, 0, 255), Rgba8(100, 0, 0, 255), Rgba8(9, 9, 9, 9), Rgba8(9, 9, 9, 9),
                                Rgba8(0, 200, 0, 255), Rgba8(100, 200, 0, 255), Rgba8(9, 9, 9, 9), Rgba8(9, 9, 9, 9)};
    Bitmap_ScaleRows(px.data(), 4, 2, 2, 1);
    EXPECT_EQ(px[0], Rgba8(50, 100, 0, 255));
    EXPECT_EQ(px[1], Rgba8(9, 9, 9, 9));
}

// Each pixel x of a magnified row shows texel (skip + x) / scale, whatever
// the scale, the cut of the first block and the row's end; nothing past the
// row's end is written.
TEST(GfxTextureCodec, MagnifyRowPutsEachTexelOverItsBlock) {
    struct Case {
        int32_t scale, skip, width;
    };
    const Case cases[] = {{1, 0, 5}, {2, 0, 8}, {2, 1, 8}, {2, 1, 7}, {2, 0, 1}, {2, 1, 1}, {3, 2, 10},
                          {3, 0, 2}, {4, 3, 13}, {2, 0, 1920}, {2, 1, 1919}, {5, 4, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "scale " << c.scale << " skip " << c.skip << " width " << c.width);
        std::vector<uint32_t> texels((size_t)(c.skip + c.width + c.scale - 1) / (size_t)c.scale + 1);
        for (size_t i = 0; i < texels.size(); ++i) texels[i] = 0x1000u + (uint32_t)i;
        std::vector<uint32_t> row((size_t)c.width + 1, 0xDEADu);
        Bitmap_MagnifyRow(texels.data(), c.skip, c.scale, c.width, row.data());
        for (int32_t x = 0; x < c.width; ++x) ASSERT_EQ(row[(size_t)x], texels[(size_t)((c.skip + x) / c.scale)]) << x;
        EXPECT_EQ(row.back(), 0xDEADu);
    }
}

// A fill sets exactly its pixels, whatever its count against the first
// pixels it sets one by one and the doubling copies after them.
TEST(GfxTextureCodec, FillSetsItsPixelsAndNoMore) {
    for (size_t count : {0, 1, 63, 64, 65, 128, 129, 1000, 960 * 540}) {
        std::vector<uint32_t> pixels(count + 1, 0xDEADu);
        Bitmap_Fill(pixels.data(), count, 0xFF102030u);
        for (size_t i = 0; i < count; ++i) ASSERT_EQ(pixels[i], 0xFF102030u) << count << " " << i;
        EXPECT_EQ(pixels.back(), 0xDEADu) << count;
    }
}

#if defined(__SANITIZE_ADDRESS__)
// The magnifier checks what it reads and writes as whole ranges, not pixel
// by pixel: a row it would read or write past the end of is still reported.
TEST(GfxTextureCodec, MagnifyRowPastItsRowsIsReported) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::vector<uint32_t> texels(9, 1), row(16);
    // A row two pixels longer than its buffer, then one that reads a texel
    // past the end of its eight.
    EXPECT_DEATH(Bitmap_MagnifyRow(texels.data(), 0, 2, 18, row.data()), "heap-buffer-overflow");
    texels.resize(8);
    texels.shrink_to_fit();
    EXPECT_DEATH(Bitmap_MagnifyRow(texels.data(), 1, 2, 16, row.data()), "heap-buffer-overflow");
}
#endif

struct TexDecodeResult {
    std::atomic<int> calls{0};
    int32_t w = 0, h = 0, id = 0;
    uint32_t first = 0;
};
TexDecodeResult g_TexDecodeResult;

void TexDecodeDone(uint32_t* px, int32_t w, int32_t h, int32_t id) {
    g_TexDecodeResult.w = w;
    g_TexDecodeResult.h = h;
    g_TexDecodeResult.id = id;
    g_TexDecodeResult.first = px ? px[0] : 0;
    MemoryManager_Free(px);
    g_TexDecodeResult.calls++;
}

TEST(GfxTextureCodec, DecodesOnTheJobWorkers) {
    const std::vector<uint32_t> px(6, Rgba8(3, 4, 5, 255));
    size_t size = 0;
    std::vector<uint8_t> fioq = Take(TextureCodec_EncodeCompressed(px.data(), 3, 2, &size), size);
    std::vector<uint8_t> png = TexPngBytes(px, 3, 2);
    std::vector<uint8_t> junk = {'j', 'u', 'n', 'k', 0, 0, 0, 0, 0, 0, 0, 0, 0};

    ASSERT_TRUE(FioqDecode_Submit(fioq.data(), fioq.size(), TexDecodeDone, 11));
    JobManager_WaitIdle();
    EXPECT_EQ(g_TexDecodeResult.calls.load(), 1);
    EXPECT_EQ(g_TexDecodeResult.id, 11);
    EXPECT_EQ(g_TexDecodeResult.w, 3);
    EXPECT_EQ(g_TexDecodeResult.first, Rgba8(3, 4, 5, 255));

    ASSERT_TRUE(PngDecode_Submit(png.data(), png.size(), TexDecodeDone, 12, false));
    JobManager_WaitIdle();
    EXPECT_EQ(g_TexDecodeResult.id, 12);
    EXPECT_EQ(g_TexDecodeResult.h, 2);

    ASSERT_TRUE(FioqDecode_Submit(junk.data(), junk.size(), TexDecodeDone, 13));
    JobManager_WaitIdle();
    EXPECT_EQ(g_TexDecodeResult.w, -1);
    EXPECT_EQ(g_TexDecodeResult.h, -1);
    EXPECT_EQ(g_TexDecodeResult.calls.load(), 3);

    EXPECT_FALSE(FioqDecode_Submit(nullptr, 10, TexDecodeDone, 1));
    EXPECT_FALSE(PngDecode_Submit(png.data(), 0, TexDecodeDone, 1, false));
    EXPECT_FALSE(PngDecode_Submit(png.data(), png.size(), nullptr, 1, false));
}

}  // namespace
