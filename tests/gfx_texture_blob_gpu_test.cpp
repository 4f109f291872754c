// Blob textures drawn headless: each blob kind decodes when the texture is
// set up and the picture shows its pixels the right way up.
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <vector>

#include "runtime/graphics/TextureCodec.h"
#include "support/GfxTestKit.h"

namespace {

constexpr int TW = 32, TH = 32;

class GfxTextureBlobGpu : public ::testing::Test {
protected:
    void SetUp() override {
        GFX_START_OR_SKIP(world, TW, TH);
        ClearScreen(Rgba(0, 0, 0));
        Graphics_SetInterpolation(false);
    }
    void TearDown() override { TextureCodec_SetGlobalScale(1); }
    GfxWorld world;
};

// 2 x 2: red, green on the top row; blue, white below.
const uint32_t kTexQuad[4] = {Rgba(255, 0, 0), Rgba(0, 255, 0), Rgba(0, 0, 255), Rgba(255, 255, 255)};

void ExpectQuadPicture() {
    EXPECT_EQ(PixelAt(3, 3), Rgba(255, 0, 0));
    EXPECT_EQ(PixelAt(12, 3), Rgba(0, 255, 0));
    EXPECT_EQ(PixelAt(3, 12), Rgba(0, 0, 255));
    EXPECT_EQ(PixelAt(12, 12), Rgba(255, 255, 255));
}

std::vector<uint8_t> TexGpuPng(const uint32_t* px, int w, int h) {
    png_image image;
    memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = (png_uint_32)w;
    image.height = (png_uint_32)h;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, px, 0, nullptr);
    std::vector<uint8_t> out(size);
    png_image_write_to_memory(&image, out.data(), &size, 0, px, 0, nullptr);
    out.resize(size);
    return out;
}

uint8_t* TexGpuCopy(const std::vector<uint8_t>& v) {
    uint8_t* b = (uint8_t*)MemoryManager_Alloc(v.size());
    memcpy(b, v.data(), v.size());
    return b;
}

TEST_F(GfxTextureBlobGpu, EachBlobKindDrawsItsPixels) {
    size_t size = 0;
    std::vector<uint8_t*> blobs;
    std::vector<uint32_t> sizes;
    uint8_t* b = TextureCodec_Encode(kTexQuad, 2, 2, &size);
    blobs.push_back(b), sizes.push_back((uint32_t)size);
    b = TextureCodec_EncodeCompressed(kTexQuad, 2, 2, &size);
    blobs.push_back(b), sizes.push_back((uint32_t)size);
    b = TextureBlob_MakeRaw32(kTexQuad, 2, 2, &size);
    blobs.push_back(b), sizes.push_back((uint32_t)size);
    std::vector<uint8_t> png = TexGpuPng(kTexQuad, 2, 2);
    blobs.push_back(TexGpuCopy(png)), sizes.push_back((uint32_t)png.size());
    for (size_t i = 0; i < blobs.size(); ++i) {
        SCOPED_TRACE(i);
        ClearScreen(Rgba(0, 0, 0));
        GPUTextureInfo info{};
        GPUTexture* t = GPUTexture_CreateFromData(blobs[i], sizes[i], &info, 0, false);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(info.width, 2);
        EXPECT_EQ(info.height, 2);
        EXPECT_EQ(info.format, 6);
        Quad24(t, 0, 0, 16, 16, Rgba(255, 255, 255));
        ExpectQuadPicture();
        GPUTexture_Free(t);
    }
}

TEST_F(GfxTextureBlobGpu, ScalablePngShrinksButStillSpansTheQuad) {
    std::vector<uint32_t> px(16, Rgba(0, 255, 0));
    for (int y = 2; y < 4; ++y)
        for (int x = 0; x < 4; ++x) px[y * 4 + x] = Rgba(255, 0, 0);
    std::vector<uint8_t> png = TexGpuPng(px.data(), 4, 4);
    ASSERT_TRUE(TextureCodec_SetGlobalScale(2));
    GPUTextureInfo info{};
    GPUTexture* t = GPUTexture_CreateFromData(TexGpuCopy(png), (uint32_t)png.size(), &info, 0, true);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(info.width, 4);  // the header's size
    Quad24(t, 0, 0, 16, 16, Rgba(255, 255, 255));
    EXPECT_EQ(PixelAt(8, 2), Rgba(0, 255, 0));
    EXPECT_EQ(PixelAt(8, 13), Rgba(255, 0, 0));
    GPUTexture_Free(t);
}

TEST_F(GfxTextureBlobGpu, BadBlobs) {
    uint8_t junk[16] = {'J', 'U', 'N', 'K'};
    EXPECT_EQ(GPUTexture_CreateFromData(junk, sizeof junk, nullptr, 0, false), nullptr);
    // A damaged codec blob still makes a texture of its recorded size and draws.
    const uint8_t damaged[] = {'f', 'i', 'o', 'q', 2, 0, 2, 0, 0, 0, 0, 0, 0x80};
    GPUTextureInfo info{};
    GPUTexture* t = GPUTexture_CreateFromData(TexGpuCopy(std::vector<uint8_t>(damaged, damaged + sizeof damaged)),
                                              sizeof damaged, &info, 0, false);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(info.width, 2);
    Quad24(t, 0, 0, 16, 16, Rgba(255, 255, 255));
    GPUTexture_Free(t);
}

}  // namespace
