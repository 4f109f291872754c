// Bitmap_ScaleRows: resamples 32-bit pixels in place to a smaller size.
// Bitmap_MagnifyRow: a row of texels, each over `scale` pixels.
// Bitmap_RunEnd: where a run of one pixel value ends.
// Bitmap_Fill: pixels set to one value.
//
// Each destination pixel is the average of the 2 x 2 source block found by
// stepping through the source at 16.16 fixed-point steps (source size over
// destination size), clamped to the source's last row and column. Used to
// halve texture pages by the global texture scale; the destination must not
// be larger than the source, and the destination rows are written packed at
// the start of the same buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void Bitmap_ScaleRows(uint32_t* pixels, int32_t sourceWidth, int32_t sourceHeight, int32_t width, int32_t height);

// Writes `width` pixels of a row magnified `scale` times (1 or more): each
// texel over `scale` pixels, the first texel's block cut by `skip` pixels
// (0 to scale - 1) at the row's start.
void Bitmap_MagnifyRow(const uint32_t* texels, int32_t skip, int32_t scale, int32_t width, uint32_t* row);

// Sets `count` pixels to `value`: a few set one by one, then copied over
// the rest in doubling blocks, so a whole picture's clear is a handful of
// copies (under the sanitizers each copy's range is checked once, not each
// pixel's store).
void Bitmap_Fill(uint32_t* pixels, size_t count, uint32_t value);

// The end of the run of `value` from pixel i: the first pixel from i on of
// another value (count when none). Inline: called once a run, in loops over
// whole pictures.
inline size_t Bitmap_RunEnd(const uint32_t* p, size_t i, size_t count, uint32_t value) {
#if defined(__SSE2__)
    const __m128i v = _mm_set1_epi32((int)value);
    for (; i + 4 <= count; i += 4) {
        const int same = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_loadu_si128((const __m128i*)(p + i)), v));
        if (same != 0xFFFF) return i + (size_t)(__builtin_ctz(~same & 0xFFFF) >> 2);
    }
#endif
    while (i < count && p[i] == value) ++i;
    return i;
}
