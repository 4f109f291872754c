// The clear and opaque cells of a texture's pixels.
#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "runtime/graphics/GPUTexture.h"

namespace {

// The opaque texels of a whole cell's row (a bit each, the first lowest);
// `someAlpha` gains an alpha that is not 0 when one of them has it. A page
// not decoded ahead has its mask built at its first draw, within its frame.
inline uint64_t WholeCell(const uint32_t* texels, uint32_t* someAlpha) {
    static_assert(kTextureCellSize == 8);
#if defined(__SSE2__)
    const __m128i left = _mm_loadu_si128((const __m128i*)texels), right = _mm_loadu_si128((const __m128i*)(texels + 4));
    const __m128i ones = _mm_set1_epi32(-1);
    // A lane's top bit is its alpha byte's: all ones where the alpha is full.
    const int opaque = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi8(left, ones))) |
                       _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi8(right, ones))) << 4;
    const int clear = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi8(_mm_or_si128(left, right), _mm_setzero_si128())));
    if (clear != 0xF) *someAlpha |= 0xFF000000u;
    return (uint64_t)opaque;
#else
    uint32_t bits = 0;
    for (int32_t i = 0; i < kTextureCellSize; ++i) {
        *someAlpha |= texels[i];
        bits |= (uint32_t)(texels[i] >= 0xFF000000u) << i;
    }
    return bits;
#endif
}

}  // namespace

void TextureCellMask_Build(TextureCellMask* m, const uint32_t* pixels, int32_t width, int32_t height) {
    *m = TextureCellMask{};
    if (!pixels || width <= 0 || height <= 0) return;
    m->width = width;
    m->height = height;
    m->columns = (width + kTextureCellSize - 1) / kTextureCellSize;
    m->rows = (height + kTextureCellSize - 1) / kTextureCellSize;
    m->filled.assign((size_t)m->columns * m->rows, 0);
    m->opaque.assign((size_t)m->columns * m->rows, 0);
    // A texel that is not clear fills every cell within one texel of it: the
    // cells of columns (x - 1) / size .. (x + 1) / size, rows likewise. A
    // row is read a cell's texels at a time: the cell is filled when any of
    // them has alpha, and so is the cell before (after) when its first (last)
    // texel has; it stays opaque while all of them have full alpha.
    std::vector<uint8_t> rowCells((size_t)m->columns);
    for (int32_t y = 0; y < height; ++y) {
        const uint32_t* row = pixels + (size_t)y * width;
        bool any = false;
        std::fill(rowCells.begin(), rowCells.end(), 0);
        uint64_t* opaque = m->opaque.data() + (size_t)(y / kTextureCellSize) * m->columns;
        const int32_t shift = (y % kTextureCellSize) * kTextureCellSize;
        for (int32_t c = 0; c < m->columns; ++c) {
            const int32_t x0 = c * kTextureCellSize, x1 = std::min(x0 + kTextureCellSize, width);
            uint32_t someAlpha = 0;
            // Texels past the right edge count as opaque.
            uint64_t full = 0xFFu & ~((1u << (x1 - x0)) - 1u);
            if (x1 - x0 == kTextureCellSize) {
                // A whole cell (all but the last of a row): its texels at once.
                full = WholeCell(row + x0, &someAlpha);
            } else {
                for (int32_t x = x0; x < x1; ++x) {
                    someAlpha |= row[x];
                    full |= (uint64_t)((row[x] >> 24) == 0xFF) << (x - x0);
                }
            }
            opaque[c] |= full << shift;
            if ((someAlpha >> 24) == 0) continue;
            any = true;
            rowCells[(size_t)c] = 1;
            if (c > 0 && (row[x0] >> 24) != 0) rowCells[(size_t)c - 1] = 1;
            if (x1 == x0 + kTextureCellSize && c + 1 < m->columns && (row[x1 - 1] >> 24) != 0)
                rowCells[(size_t)c + 1] = 1;
        }
        if (!any) continue;
        int32_t firstRow = std::max(y - 1, 0) / kTextureCellSize;
        int32_t lastRow = std::min(y + 1, height - 1) / kTextureCellSize;
        for (int32_t r = firstRow; r <= lastRow; ++r) {
            uint8_t* cells = m->filled.data() + (size_t)r * m->columns;
            for (int32_t c = 0; c < m->columns; ++c) cells[c] |= rowCells[(size_t)c];
        }
    }
    // Rows past the bottom edge count as opaque.
    for (int32_t y = height; y < m->rows * kTextureCellSize; ++y)
        for (int32_t c = 0; c < m->columns; ++c)
            m->opaque[(size_t)(m->rows - 1) * m->columns + c] |= (uint64_t)0xFF << ((y % kTextureCellSize) * kTextureCellSize);
}

bool TextureCellMask::AllOpaque(int32_t x, int32_t y, int32_t w, int32_t h) const {
    if (!Made() || w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > width || y + h > height) return false;
    constexpr int32_t kCell = kTextureCellSize;
    // The texels of a cell the rectangle covers: the rows' bytes, each with
    // the covered columns' bits.
    auto bits = [](int32_t from, int32_t to) { return (uint64_t)((0xFFu << from) & (0xFFu >> (kCell - to))); };
    for (int32_t row = y / kCell; row <= (y + h - 1) / kCell; ++row) {
        const int32_t r0 = std::max(y - row * kCell, 0), r1 = std::min(y + h - row * kCell, kCell);
        uint64_t rows = 0;
        for (int32_t r = r0; r < r1; ++r) rows |= (uint64_t)0xFF << (r * kCell);
        const uint64_t* cells = opaque.data() + (size_t)row * this->columns;
        for (int32_t column = x / kCell; column <= (x + w - 1) / kCell; ++column) {
            const uint64_t columns = bits(std::max(x - column * kCell, 0), std::min(x + w - column * kCell, kCell));
            const uint64_t covered = columns * 0x0101010101010101ull & rows;
            if ((cells[column] & covered) != covered) return false;
        }
    }
    return true;
}

bool GPUTexture_AllOpaque(GPUTexture* t) {
    if (!t || (t->format != GPU_FORMAT_RGBA8 && t->format != GPU_FORMAT_RGBA4) || t->width <= 0 || t->height <= 0)
        return false;
    if (t->opaqueTexels == GPU_OPAQUE_NEVER) return false;
    if (t->pixels) {
        if (t->opaqueTexels == GPU_OPAQUE_UNKNOWN) {
            const size_t n = (size_t)t->width * (size_t)t->height;
            bool all = n <= ((size_t)1 << 22);
            for (size_t i = 0; all && i < n; ++i) all = (t->pixels[i] >> 24) == 0xFF;
            t->opaqueTexels = all ? GPU_OPAQUE_YES : GPU_OPAQUE_NO;
        }
        return t->opaqueTexels == GPU_OPAQUE_YES;
    }
    // A blob texture's mask, once made, holds for the texture's life.
    const TextureCellMask& m = t->cells;
    if (!t->blob || !m.Made() || m.width != t->width || m.height != t->height) return false;
    if (t->opaqueTexels == GPU_OPAQUE_UNKNOWN)
        t->opaqueTexels = m.AllOpaque(0, 0, m.width, m.height) ? GPU_OPAQUE_YES : GPU_OPAQUE_NO;
    return t->opaqueTexels == GPU_OPAQUE_YES;
}
