#include "runtime/graphics/BitmapScale.h"

#include <cstddef>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace {

uint32_t Average4(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t sum = ((a >> shift) & 0xFF) + ((b >> shift) & 0xFF) + ((c >> shift) & 0xFF) + ((d >> shift) & 0xFF);
        out |= ((sum + 2) / 4) << shift;
    }
    return out;
}

}  // namespace

void Bitmap_ScaleRows(uint32_t* pixels, int32_t sourceWidth, int32_t sourceHeight, int32_t width, int32_t height) {
    if (!pixels || width <= 0 || height <= 0 || width > sourceWidth || height > sourceHeight) return;
    // Destination pixel (x, y) only ever reads source pixels at or after its
    // own index, so the rows can be written packed into the same buffer.
    const uint32_t stepX = (uint32_t)(((uint64_t)sourceWidth << 16) / (uint32_t)width);
    const uint32_t stepY = (uint32_t)(((uint64_t)sourceHeight << 16) / (uint32_t)height);
    uint64_t fy = 0;
    for (int32_t y = 0; y < height; ++y, fy += stepY) {
        int32_t y0 = (int32_t)(fy >> 16);
        int32_t y1 = y0 + 1 < sourceHeight ? y0 + 1 : y0;
        uint64_t fx = 0;
        for (int32_t x = 0; x < width; ++x, fx += stepX) {
            int32_t x0 = (int32_t)(fx >> 16);
            int32_t x1 = x0 + 1 < sourceWidth ? x0 + 1 : x0;
            const uint32_t* r0 = pixels + (size_t)y0 * sourceWidth;
            const uint32_t* r1 = pixels + (size_t)y1 * sourceWidth;
            pixels[(size_t)y * width + x] = Average4(r0[x0], r0[x1], r1[x0], r1[x1]);
        }
    }
}

namespace {

// The magnifier's loops. Under the sanitizers they are not checked a pixel
// at a time: Bitmap_MagnifyRow has found both rows addressable as a whole
// first (a full-screen frame magnifies a million pixels, and the checks of
// each read and write made it a tenth of a sanitized play script's time).
#if defined(__SANITIZE_ADDRESS__)
__attribute__((no_sanitize("address", "undefined")))
#endif
void MagnifyRow(const uint32_t* texels, int32_t skip, int32_t scale, int32_t width, uint32_t* row) {
    // The first block (cut by the skip or the row's end), the whole ones, the last (cut by the row's end).
    int32_t x = scale - skip < width ? scale - skip : width;
    for (int32_t i = 0; i < x; ++i) row[i] = texels[0];
    const int32_t whole = (width - x) / scale;
    const uint32_t* texel = texels + 1;
    if (scale == 2) {
        for (int32_t i = 0; i < whole; ++i) row[x + 2 * i] = row[x + 2 * i + 1] = texel[i];
    } else {
        for (int32_t i = 0; i < whole; ++i)
            for (int32_t k = 0; k < scale; ++k) row[x + scale * i + k] = texel[i];
    }
    x += whole * scale;
    for (; x < width; ++x) row[x] = texel[whole];
}

}  // namespace

void Bitmap_Fill(uint32_t* pixels, size_t count, uint32_t value) {
    constexpr size_t kFirst = 64;
    size_t done = count < kFirst ? count : kFirst;
    for (size_t i = 0; i < done; ++i) pixels[i] = value;
    while (done < count) {
        const size_t n = done < count - done ? done : count - done;
        std::memcpy(pixels + done, pixels, n * sizeof *pixels);
        done += n;
    }
}

void Bitmap_MagnifyRow(const uint32_t* texels, int32_t skip, int32_t scale, int32_t width, uint32_t* row) {
    if (scale == 1) {
        std::memcpy(row, texels, (size_t)width * 4);
        return;
    }
#if defined(__SANITIZE_ADDRESS__)
    // What the loops read and write, each range checked once; a row that
    // is not addressable as a whole is walked a pixel at a time, checked,
    // so the first bad access is reported where it is made.
    const size_t texelCount = (size_t)(skip + width + scale - 1) / (size_t)scale;
    if (width > 0 && (__asan_region_is_poisoned(const_cast<uint32_t*>(texels), texelCount * 4) ||
                      __asan_region_is_poisoned(row, (size_t)width * 4))) {
        for (int32_t x = 0; x < width; ++x) row[x] = texels[(skip + x) / scale];
        return;
    }
#endif
    MagnifyRow(texels, skip, scale, width, row);
}
