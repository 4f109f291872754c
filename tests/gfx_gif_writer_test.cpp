// The GIF writer: frames read back from surfaces, written through giflib and
// read back again with it: screen, frame count, delays, loop extension,
// colour tables (fixed 3-3-2 and learned), offsets and the error paths.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "runtime/buffers/Buffer_Manager.h"
#include "runtime/buffers/IBuffer.h"
#include "runtime/graphics/GifWriter.h"
#include "runtime/graphics/Surface.h"
#include "runtime/graphics/SurfaceDraw.h"
#include "runtime/graphics/TexturePage.h"
#include "support/ErrorCapture.h"
#include "support/GfxTestKit.h"
#include "support/ValueCall.h"
#include "tests/io_temp_tree.h"

namespace {

constexpr uint32_t kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00FF00;

struct MemoryReader {
    const uint8_t* data;
    size_t size, at;
};

int ReadMemory(GifFileType* gif, GifByteType* out, int length) {
    MemoryReader* r = (MemoryReader*)gif->UserData;
    size_t n = std::min((size_t)length, r->size - r->at);
    std::memcpy(out, r->data + r->at, n);
    r->at += n;
    return (int)n;
}

// A decoded GIF, closed again when it goes.
struct Decoded {
    GifFileType* gif = nullptr;
    std::string bytes;
    MemoryReader reader{};
    explicit Decoded(std::string file) : bytes(std::move(file)) {
        reader = {(const uint8_t*)bytes.data(), bytes.size(), 0};
        int error = 0;
        gif = DGifOpen(&reader, ReadMemory, &error);
        if (gif && DGifSlurp(gif) != GIF_OK) {
            DGifCloseFile(gif, &error);
            gif = nullptr;
        }
    }
    ~Decoded() {
        int error = 0;
        if (gif) DGifCloseFile(gif, &error);
    }
    int Delay(int frame) const {
        GraphicsControlBlock gcb;
        return DGifSavedExtensionToGCB(gif, frame, &gcb) == GIF_OK ? gcb.DelayTime : -1;
    }
    uint32_t Pixel(int frame, int x, int y) const {
        const SavedImage& s = gif->SavedImages[frame];
        const GifColorType& c = s.ImageDesc.ColorMap->Colors[s.RasterBits[y * s.ImageDesc.Width + x]];
        return c.Red | (c.Green << 8) | (c.Blue << 16);
    }
};

bool Near(uint32_t a, uint32_t b, int tolerance) {
    for (int shift : {0, 8, 16})
        if (std::abs((int)((a >> shift) & 0xFF) - (int)((b >> shift) & 0xFF)) > tolerance) return false;
    return true;
}

class GifWriterTest : public IoTempTree {
protected:
    void SetUp() override {
        IoTempTree::SetUp();
        Function_Reset();
        Surface_RegisterBuiltins();
        Surface_Reset();
    }
    void TearDown() override {
        Gif_CloseAll();
        Surface_Reset();
        Texture_FreeAll();  // the freed surfaces' page records too
        Buffer_DeleteAll();
        world_.Stop();
        IoTempTree::TearDown();
    }
    // A w x h surface, its left half red and its right half blue.
    int32_t TwoColourSurface(int w, int h) {
        int32_t s = (int32_t)Call("surface_create", {w, h}).real();
        EXPECT_TRUE(Surface_SetTarget(0, s));
        Graphics_ClearTargets(0, 1.0f, 3);
        Quad16(0, 0, (float)w / 2, (float)h, Rgba(255, 0, 0));
        Quad16((float)w / 2, 0, (float)w, (float)h, Rgba(0, 0, 255));
        EXPECT_TRUE(Surface_ResetTarget());
        return s;
    }
    static std::string BufferBytes(double index) {
        IBuffer* b = Buffer_GetByIndex((int32_t)index);
        return b ? std::string((const char*)b->data, (size_t)b->usedSize) : std::string();
    }
    GfxWorld world_;
};

TEST_F(GifWriterTest, FramesComeBackWithTheirDelaysAndColours) {
    GFX_START_OR_SKIP(world_, 64, 64);
    int32_t s = TwoColourSurface(32, 32);
    double gif = Call("gif_open", {32, 32}).real();
    ASSERT_GE(gif, 0);
    EXPECT_EQ(Call("gif_add_surface", {gif, s, 5, 0, 0, 0}).real(), 0);  // the fixed palette
    EXPECT_EQ(Call("gif_add_surface", {gif, s, 12}).real(), 0);          // the learned palette
    double buffer = Call("gif_save_buffer", {gif}).real();
    ASSERT_GE(buffer, 0);
    EXPECT_EQ(Call("gif_save_buffer", {gif}).real(), -1);  // the slot is empty now

    std::string bytes = BufferBytes(buffer);
    EXPECT_EQ(bytes.substr(0, 6), "GIF89a");
    Decoded d(bytes);
    ASSERT_NE(d.gif, nullptr);
    EXPECT_EQ(d.gif->SWidth, 32);
    EXPECT_EQ(d.gif->SHeight, 32);
    ASSERT_NE(d.gif->SColorMap, nullptr);
    EXPECT_EQ(d.gif->SColorMap->ColorCount, 256);
    ASSERT_EQ(d.gif->ImageCount, 2);
    EXPECT_EQ(d.Delay(0), 5);
    EXPECT_EQ(d.Delay(1), 12);
    for (int f = 0; f < 2; ++f) {
        const SavedImage& frame = d.gif->SavedImages[f];
        ASSERT_NE(frame.ImageDesc.ColorMap, nullptr);
        EXPECT_EQ(frame.ImageDesc.ColorMap->ColorCount, 256);
        EXPECT_EQ(frame.ExtensionBlocks[0].Function, APPLICATION_EXT_FUNC_CODE);
        EXPECT_EQ(std::string((const char*)frame.ExtensionBlocks[0].Bytes, 11), "NETSCAPE2.0");
        EXPECT_EQ(frame.ExtensionBlocks[1].Bytes[0], 1);  // loop for ever
        EXPECT_EQ(frame.ExtensionBlocks[1].Bytes[1] | frame.ExtensionBlocks[1].Bytes[2], 0);
    }
    // 3-3-2: full red is entry 224 = (239, 15, 31), full blue entry 3 = (15, 15, 223).
    EXPECT_EQ(d.Pixel(0, 2, 5), 239u | (15u << 8) | (31u << 16));
    EXPECT_EQ(d.Pixel(0, 30, 5), 15u | (15u << 8) | (223u << 16));
    // The learned table holds the two colours almost exactly.
    EXPECT_TRUE(Near(d.Pixel(1, 2, 5), kRed, 4)) << std::hex << d.Pixel(1, 2, 5);
    EXPECT_TRUE(Near(d.Pixel(1, 30, 20), kBlue, 4)) << std::hex << d.Pixel(1, 30, 20);
}

TEST_F(GifWriterTest, OffsetsAndTheBackgroundOutsideTheSurface) {
    GFX_START_OR_SKIP(world_, 64, 64);
    int32_t s = TwoColourSurface(32, 32);
    double gif = Call("gif_open", {8, 8, (double)kGreen}).real();
    EXPECT_EQ(Call("gif_add_surface", {gif, s, 1, 28, 0, 0}).real(), 0);
    Decoded d(BufferBytes(Call("gif_save_buffer", {gif}).real()));
    ASSERT_NE(d.gif, nullptr);
    EXPECT_EQ(d.gif->SBackGroundColor, 28);  // green's 3-3-2 entry
    const SavedImage& frame = d.gif->SavedImages[0];
    EXPECT_EQ(frame.RasterBits[0], 3);        // surface column 28: blue
    EXPECT_EQ(frame.RasterBits[3], 3);        // column 31, the last
    EXPECT_EQ(frame.RasterBits[4], 28);       // past the surface: the background
    EXPECT_EQ(frame.RasterBits[7 * 8 + 7], 28);
}

TEST_F(GifWriterTest, SaveWritesTheFileIntoTheSaveArea) {
    GFX_START_OR_SKIP(world_, 64, 64);
    int32_t s = TwoColourSurface(32, 32);
    double gif = Call("gif_open", {32, 32}).real();
    Call("gif_add_surface", {gif, s, 7});
    EXPECT_EQ(Call("gif_save", {gif, "shots/anim.gif"}).real(), 0);
    Decoded d(Get(ResolveSave("shots/anim.gif")));
    ASSERT_NE(d.gif, nullptr);
    EXPECT_EQ(d.gif->ImageCount, 1);
    EXPECT_EQ(d.Delay(0), 7);
    EXPECT_EQ(Call("gif_save", {gif, "again.gif"}).real(), -1);
    EXPECT_FALSE(Exists(ResolveSave("again.gif")));
}

TEST_F(GifWriterTest, BadArgumentsAreRefused) {
    GFX_START_OR_SKIP(world_, 64, 64);
    ErrorCapture errors;
    EXPECT_EQ(Call("gif_open", {32}).real(), -1);
    EXPECT_EQ(errors.last(), "gif_open: must specify dimensions for gif");
    int32_t s = TwoColourSurface(32, 32);
    for (double id : {-1.0, 0.0, 5.0}) {
        EXPECT_EQ(Call("gif_add_surface", {id, s, 1}).real(), -1);
        EXPECT_EQ(Call("gif_save", {id, "x.gif"}).real(), -1);
        EXPECT_EQ(Call("gif_save_buffer", {id}).real(), -1);
    }
    double gif = Call("gif_open", {10, 10}).real();
    EXPECT_EQ(Call("gif_add_surface", {gif, s + 100, 1}).real(), -1);  // no such surface
    EXPECT_EQ(Call("gif_add_surface", {gif, s, 1}).real(), -1);        // too few pixels to learn from
    EXPECT_EQ(errors.last(), "Gif too small");
    EXPECT_EQ(Call("gif_add_surface", {gif, s, 1, 0, 0, 0}).real(), 0);  // the fixed palette needs none
    Decoded d(BufferBytes(Call("gif_save_buffer", {gif}).real()));
    ASSERT_NE(d.gif, nullptr);
    EXPECT_EQ(d.gif->ImageCount, 1);
}

// Game end closes a GIF that was never saved: its frames go with it (the
// leak check of the sanitizer run sees any that stay).
TEST_F(GifWriterTest, AGifLeftOpenIsClosedWithItsFrames) {
    GFX_START_OR_SKIP(world_, 64, 64);
    int32_t s = TwoColourSurface(32, 32);
    double gif = Call("gif_open", {32, 32}).real();
    ASSERT_GE(gif, 0);
    EXPECT_EQ(Call("gif_add_surface", {gif, s, 1}).real(), 0);
    Gif_CloseAll();
    EXPECT_EQ(Call("gif_save_buffer", {gif}).real(), -1);
}

TEST(GifPalette, FixedPaletteAndIndex) {
    uint8_t rgb[256][3];
    Gif_Palette332(rgb);
    struct Case {
        uint32_t colour;
        int index;
    } cases[] = {{0x000000, 0}, {0xFFFFFF, 255}, {kRed, 224}, {kGreen, 28}, {kBlue, 3}, {0x40201F, 1 * 4 + 1}};
    for (const Case& c : cases) EXPECT_EQ(Gif_Index332(c.colour), c.index) << std::hex << c.colour;
    EXPECT_EQ(rgb[255][0], 239);
    EXPECT_EQ(rgb[255][2], 223);
    EXPECT_EQ(rgb[0][1], 15);
}

}  // namespace
