#include "runtime/graphics/QuadsOnCpu.h"

#include <algorithm>
#include <cstddef>

namespace {

// s over d: each channel s * a + d * (255 - a), a the source's alpha.
inline uint32_t Over(uint32_t s, uint32_t d) {
    const uint32_t a = s >> 24;
    if (a == 255) return s;
    if (a == 0) return d;  // s * 0 + d * 255 is d
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t v = CpuQuad_Multiply((s >> shift) & 0xFF, a) + CpuQuad_Multiply((d >> shift) & 0xFF, 255 - a);
        out |= (v > 255 ? 255 : v) << shift;
    }
    return out;
}

template <CpuBlend kBlend>
inline void Put(uint32_t* out, uint32_t s) {
    if (kBlend == CpuBlend::Replace) *out = s;
    else if (s >> 24 == 255) *out = s;
    else if (s >> 24 != 0) *out = Over(s, *out);
}

template <CpuBlend kBlend>
void DrawRows(uint32_t* picture, int32_t width, const CpuQuad& q) {
    const uint8_t* row = q.texels;
    int32_t inRow = q.skipY;
    const uint32_t* colours = q.colours;
    for (int32_t y = q.top; y < q.bottom; ++y) {
        uint32_t* out = picture + (size_t)y * width;
        if (q.perX == INT32_MAX) {
            // One texel across the whole row (a rectangle, a texel stretched).
            const uint32_t s = colours[*row];
            if (kBlend == CpuBlend::Replace || s >> 24 == 255) std::fill(out + q.left, out + q.right, s);
            else if (s >> 24 != 0)
                for (int32_t x = q.left; x < q.right; ++x) out[x] = Over(s, out[x]);
        } else if (q.perX == 1 && q.stepX == 1) {
            const uint8_t* texel = row - q.left;
            for (int32_t x = q.left; x < q.right; ++x) Put<kBlend>(out + x, colours[texel[x]]);
        } else if (q.perX == 2 && q.stepX == 1 && q.skipX == 0) {
            const uint8_t* texel = row;
            int32_t x = q.left;
            for (; x + 1 < q.right; x += 2, ++texel) {
                const uint32_t s = colours[*texel];
                Put<kBlend>(out + x, s);
                Put<kBlend>(out + x + 1, s);
            }
            if (x < q.right) Put<kBlend>(out + x, colours[*texel]);
        } else {
            const uint8_t* texel = row;
            int32_t inTexel = q.skipX;
            for (int32_t x = q.left; x < q.right; ++x) {
                Put<kBlend>(out + x, colours[*texel]);
                if (++inTexel == q.perX) inTexel = 0, texel += q.stepX;
            }
        }
        if (++inRow == q.perY) inRow = 0, row += (ptrdiff_t)q.stepY * q.texelsARow;
    }
}

}  // namespace

void CpuQuad_Draw(uint32_t* picture, int32_t width, const CpuQuad& q, CpuBlend blend) {
    if (q.right <= q.left || q.bottom <= q.top || !q.texels || !q.colours) return;
    if (blend == CpuBlend::Replace) DrawRows<CpuBlend::Replace>(picture, width, q);
    else DrawRows<CpuBlend::Over>(picture, width, q);
}
