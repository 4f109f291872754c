// The clear-cell mask of a texture's pixels.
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
    // A texel that is not clear fills every cell within one texel of it: the
    // cells of columns (x - 1) / size .. (x + 1) / size, rows likewise.
    std::vector<uint8_t> rowCells((size_t)m->columns);
    for (int32_t y = 0; y < height; ++y) {
        const uint32_t* row = pixels + (size_t)y * width;
        bool any = false;
        std::fill(rowCells.begin(), rowCells.end(), 0);
        for (int32_t x = 0; x < width; ++x) {
            if ((row[x] >> 24) == 0) continue;
            any = true;
            int32_t first = std::max(x - 1, 0) / kTextureCellSize;
            int32_t last = std::min(x + 1, width - 1) / kTextureCellSize;
            for (int32_t c = first; c <= last; ++c) rowCells[(size_t)c] = 1;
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
