// GIF and JPEG readers and the PNG writer, on images made inside the tests.
#include <cstdio>
#include <cstring>

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>
#include <filesystem>
#include <vector>

#include "runtime/graphics/ImageFiles.h"
#include "runtime/core/MemoryManager.h"
#include "io_temp_tree.h"
#include "support/ErrorCapture.h"

namespace {

constexpr uint32_t Rgba8(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { return r | (g << 8) | (b << 16) | ((uint32_t)a << 24); }

int ImgGifWrite(GifFileType* gif, const GifByteType* data, int n) {
    auto* out = (std::vector<uint8_t>*)gif->UserData;
    out->insert(out->end(), data, data + n);
    return n;
}

// A GIF of w x h palette indices with a 4-colour table; transparent < 0 writes
// no graphics-control block.
std::vector<uint8_t> ImgGifBytes(int w, int h, const std::vector<uint8_t>& indices, int transparent, bool localTable) {
    std::vector<uint8_t> out;
    int err = 0;
    GifFileType* gif = EGifOpen(&out, ImgGifWrite, &err);
    EXPECT_NE(gif, nullptr);
    GifColorType colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {10, 20, 30}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, w, h, 2, 0, localTable ? nullptr : map);
    if (transparent >= 0) {
        GifByteType ext[4] = {1, 0, 0, (GifByteType)transparent};
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
    }
    EGifPutImageDesc(gif, 0, 0, w, h, false, localTable ? map : nullptr);
    std::vector<GifPixelType> row(w);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) row[x] = indices[(size_t)y * w + x];
        EGifPutLine(gif, row.data(), w);
    }
    EGifCloseFile(gif, &err);
    GifFreeMapObject(map);
    return out;
}

std::vector<uint8_t> ImgJpegBytes(int w, int h, int components, uint8_t value) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = w;
    c.image_height = h;
    c.input_components = components;
    c.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 100, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row((size_t)w * components, value);
    if (components == 3)
        for (int x = 0; x < w; ++x) row[x * 3] = 200, row[x * 3 + 1] = 50, row[x * 3 + 2] = value;
    while (c.next_scanline < c.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    std::vector<uint8_t> out(mem, mem + size);
    free(mem);
    jpeg_destroy_compress(&c);
    return out;
}

std::vector<uint32_t> TakePixels(uint32_t* px, int32_t w, int32_t h) {
    std::vector<uint32_t> v(px, px + (size_t)w * h);
    MemoryManager_Free(px);
    return v;
}

TEST(GfxImageGif, ReadsFirstFrameWithTransparency) {
    const std::vector<uint8_t> indices = {0, 1, 2, 3, 2, 1};
    for (bool local : {false, true}) {
        SCOPED_TRACE(local);
        std::vector<uint8_t> gif = ImgGifBytes(3, 2, indices, 2, local);
        int32_t w = 0, h = 0;
        uint32_t* px = ReadGIF(gif.data(), gif.size(), &w, &h);
        ASSERT_NE(px, nullptr);
        ASSERT_EQ(w, 3);
        ASSERT_EQ(h, 2);
        std::vector<uint32_t> expect = {Rgba8(255, 0, 0, 255), Rgba8(0, 255, 0, 255), Rgba8(0, 0, 255, 0),
                                        Rgba8(10, 20, 30, 255), Rgba8(0, 0, 255, 0), Rgba8(0, 255, 0, 255)};
        EXPECT_EQ(TakePixels(px, w, h), expect);
    }
    std::vector<uint8_t> opaque = ImgGifBytes(3, 2, indices, -1, false);
    int32_t w = 0, h = 0;
    std::vector<uint32_t> px = TakePixels(ReadGIF(opaque.data(), opaque.size(), &w, &h), 3, 2);
    EXPECT_EQ(px[2], Rgba8(0, 0, 255, 255));
}

TEST(GfxImageGif, RefusesDamagedData) {
    std::vector<uint8_t> gif = ImgGifBytes(4, 4, std::vector<uint8_t>(16, 1), -1, false);
    std::vector<std::vector<uint8_t>> bad = {
        {'G', 'I', 'F'},
        {'G', 'I', 'F', '8', '9', 'a'},
        std::vector<uint8_t>(gif.begin(), gif.begin() + 20),
        std::vector<uint8_t>(gif.begin(), gif.end() - 8),
        std::vector<uint8_t>(20, 0x41),
    };
    for (size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(i);
        int32_t w = 0, h = 0;
        EXPECT_EQ(ReadGIF(bad[i].data(), bad[i].size(), &w, &h), nullptr);
    }
    EXPECT_EQ(ReadGIF(nullptr, 10, nullptr, nullptr), nullptr);
}

TEST(GfxImageJpeg, DecodesGreyAndColour) {
    ErrorCapture errors;
    std::vector<uint8_t> grey = ImgJpegBytes(8, 8, 1, 128);
    int32_t w = 0, h = 0;
    std::vector<uint32_t> px = TakePixels(ReadJPEG(grey.data(), grey.size(), &w, &h), 8, 8);
    ASSERT_EQ(w, 8);
    ASSERT_EQ(h, 8);
    for (uint32_t p : px) {
        uint8_t r = p & 0xFF;
        EXPECT_NEAR(r, 128, 1);
        EXPECT_EQ((p >> 8) & 0xFF, r);
        EXPECT_EQ((p >> 16) & 0xFF, r);
        EXPECT_EQ(p >> 24, 255u);
    }
    std::vector<uint8_t> colour = ImgJpegBytes(16, 8, 3, 90);
    px = TakePixels(ReadJPEG(colour.data(), colour.size(), &w, &h), 16, 8);
    EXPECT_EQ(w, 16);
    EXPECT_NEAR((int)(px[5] & 0xFF), 200, 3);
    EXPECT_NEAR((int)((px[5] >> 8) & 0xFF), 50, 3);
    EXPECT_NEAR((int)((px[5] >> 16) & 0xFF), 90, 3);
    EXPECT_EQ(px[5] >> 24, 255u);
    EXPECT_TRUE(errors.messages().empty());
}

TEST(GfxImageJpeg, DamagedDataRaisesAnErrorAndGivesNothing) {
    std::vector<uint8_t> jpeg = ImgJpegBytes(8, 8, 3, 10);
    std::vector<std::vector<uint8_t>> bad = {
        {0xFF},
        {0x00, 0x01, 0x02, 0x03},
        std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 30),
    };
    for (size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(i);
        ErrorCapture errors;
        int32_t w = 0, h = 0;
        EXPECT_EQ(ReadJPEG(bad[i].data(), bad[i].size(), &w, &h), nullptr);
        EXPECT_EQ(errors.messages().size(), 1u);
    }
    // Cut in the middle of the scans: the library pads it with the end marker
    // and the image still has its size (no read past the data).
    ErrorCapture errors;
    std::vector<uint8_t> cut(jpeg.begin(), jpeg.end() - 40);
    int32_t w = 0, h = 0;
    uint32_t* px = ReadJPEG(cut.data(), cut.size(), &w, &h);
    if (px) {
        EXPECT_EQ(w, 8);
        MemoryManager_Free(px);
    } else {
        EXPECT_EQ(errors.messages().size(), 1u);
    }
}

class GfxImagePngWrite : public IoTempTree {};

TEST_F(GfxImagePngWrite, WritesIntoANewFolderAndReadsBack) {
    const std::vector<uint32_t> px = {Rgba8(1, 2, 3, 4), Rgba8(250, 0, 7, 255), Rgba8(0, 0, 0, 0),
                                      Rgba8(9, 9, 9, 128), Rgba8(100, 110, 120, 130), Rgba8(5, 6, 7, 8)};
    ASSERT_EQ(write_png_file("shots/day1/pic.png", px.data(), 3, 2), 1);
    std::string path = save + "/shots/day1/pic.png";
    ASSERT_TRUE(std::filesystem::exists(path));
    png_image image;
    memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    EXPECT_EQ(image.width, 3u);
    EXPECT_EQ(image.height, 2u);
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint32_t> back(6);
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, back.data(), 0, nullptr));
    EXPECT_EQ(back, px);
    EXPECT_EQ(write_png_file("bad.png", nullptr, 3, 2), 0);
    EXPECT_EQ(write_png_file("bad.png", px.data(), 0, 2), 0);
}

}  // namespace
