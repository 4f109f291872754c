// Writing the last frame drawn as a PNG file.
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "runtime/graphics/Display.h"
#include "runtime/graphics/Frame.h"
#include "runtime/graphics/GPUTexture.h"
#include "runtime/graphics/GraphicsServices.h"
#include "runtime/core/MemoryManager.h"

namespace {

// Rows of 0xAABBGGRR pixels, top row first; alpha is written opaque, as the
// window shows the frame.
bool WritePng(const char* path, const uint32_t* pixels, int32_t width, int32_t height) {
    FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(file);
        return false;
    }
    std::vector<uint8_t> row((size_t)width * 4);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, (png_uint_32)width, (png_uint_32)height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            uint32_t p = pixels[(size_t)y * width + x];
            row[(size_t)x * 4 + 0] = (uint8_t)(p & 0xFF);
            row[(size_t)x * 4 + 1] = (uint8_t)((p >> 8) & 0xFF);
            row[(size_t)x * 4 + 2] = (uint8_t)((p >> 16) & 0xFF);
            row[(size_t)x * 4 + 3] = 0xFF;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

}  // namespace

bool Graphics_SaveScreenshot(const char* path) {
    if (!path || !*path || !g_ScreenTarget) return false;
    int32_t w = std::min(g_DisplayState.screenWidth, g_ScreenTarget->width);
    int32_t h = std::min(g_DisplayState.screenHeight, g_ScreenTarget->height);
    if (w <= 0 || h <= 0) return false;
    uint32_t* pixels = GPUTexture_ReadRect(g_ScreenTarget, 0, 0, w, h);
    if (!pixels) return false;
    bool ok = WritePng(path, pixels, w, h);
    MemoryManager_Free(pixels);
    if (!ok) Graphics_Console("Cannot write the screenshot to %s\n", path);
    return ok;
}

bool Graphics_WriteScreenshotFromEnvironment() {
    const char* path = std::getenv("KV_SCREENSHOT");
    if (!path || !*path) return false;
    return Graphics_SaveScreenshot(path);
}
