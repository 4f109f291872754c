// The clear and opaque cells of a texture's pixels.
#include <algorithm>

#include "runtime/graphics/GPUTexture.h"

void TextureCellMask_Build(TextureCellMask* m, const uint32_t* pixels, int32_t width, int32_t height) {
    *m = TextureCellMask{};
    if (!pixels || width <= 0 || height <= 0) return;
    m->width = width;
    m->height = height;
    m->columns = (width + kTextureCellSize - 1) / kTextureCellSize;
    m->rows = (height + kTextureCellSize - 1) / kTextureCellSize;
    m->filled.assign((size_t)m->columns * m->rows, 0);
    m->opaque.assign((size_t)m->columns * m->rows, 1);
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
        uint8_t* opaque = m->opaque.data() + (size_t)(y / kTextureCellSize) * m->columns;
        for (int32_t c = 0; c < m->columns; ++c) {
            const int32_t x0 = c * kTextureCellSize, x1 = std::min(x0 + kTextureCellSize, width);
            uint32_t someAlpha = 0, allAlpha = 0xFF000000u;
            for (int32_t x = x0; x < x1; ++x) {
                someAlpha |= row[x];
                allAlpha &= row[x];
            }
            if ((allAlpha >> 24) != 0xFF) opaque[c] = 0;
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
}

bool TextureCellMask::AllOpaque(int32_t x, int32_t y, int32_t w, int32_t h) const {
    if (!Made() || w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > width || y + h > height) return false;
    for (int32_t row = y / kTextureCellSize; row <= (y + h - 1) / kTextureCellSize; ++row)
        for (int32_t column = x / kTextureCellSize; column <= (x + w - 1) / kTextureCellSize; ++column)
            if (!Opaque(column, row)) return false;
    return true;
}

bool GPUTexture_AllOpaque(GPUTexture* t) {
    if (!t || t->format != GPU_FORMAT_RGBA8 || t->width <= 0 || t->height <= 0) return false;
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
