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

// Texel i's number: a byte each, or packed kBits a texel (i not negative).
template <int kBits>
inline uint32_t Number(const uint8_t* texels, ptrdiff_t i) {
    if constexpr (kBits == 8) {
        return texels[i];
    } else {
        constexpr int kShift = kBits == 1 ? 3 : kBits == 2 ? 2 : 1;  // texels a byte, as a power of two
        return (texels[i >> kShift] >> ((i & ((1 << kShift) - 1)) * kBits)) & ((1u << kBits) - 1);
    }
}

template <CpuBlend kBlend, int kBits>
void DrawRows(uint32_t* picture, int32_t width, const CpuQuad& q) {
    const uint8_t* texels = q.texels;
    ptrdiff_t row = kBits == 8 ? 0 : q.first;
    int32_t inRow = q.skipY;
    const uint32_t* colours = q.colours;
    for (int32_t y = q.top; y < q.bottom; ++y) {
        uint32_t* out = picture + (size_t)y * width;
        if (q.perX == INT32_MAX) {
            // One texel across the whole row (a rectangle, a texel stretched).
            const uint32_t s = colours[Number<kBits>(texels, row)];
            if (kBlend == CpuBlend::Replace || s >> 24 == 255) std::fill(out + q.left, out + q.right, s);
            else if (s >> 24 != 0)
                for (int32_t x = q.left; x < q.right; ++x) out[x] = Over(s, out[x]);
        } else if (q.perX == 1 && q.stepX == 1) {
            const ptrdiff_t at = row - q.left;
            for (int32_t x = q.left; x < q.right; ++x) Put<kBlend>(out + x, colours[Number<kBits>(texels, at + x)]);
        } else if (q.perX == 2 && q.stepX == 1 && q.skipX == 0) {
            ptrdiff_t texel = row;
            int32_t x = q.left;
            for (; x + 1 < q.right; x += 2, ++texel) {
                const uint32_t s = colours[Number<kBits>(texels, texel)];
                Put<kBlend>(out + x, s);
                Put<kBlend>(out + x + 1, s);
            }
            if (x < q.right) Put<kBlend>(out + x, colours[Number<kBits>(texels, texel)]);
        } else {
            ptrdiff_t texel = row;
            int32_t inTexel = q.skipX;
            for (int32_t x = q.left; x < q.right; ++x) {
                Put<kBlend>(out + x, colours[Number<kBits>(texels, texel)]);
                if (++inTexel == q.perX) inTexel = 0, texel += q.stepX;
            }
        }
        if (++inRow == q.perY) inRow = 0, row += (ptrdiff_t)q.stepY * q.texelsARow;
    }
}

template <CpuBlend kBlend>
void DrawAt(uint32_t* picture, int32_t width, const CpuQuad& q) {
    switch (q.bits) {
        case 1: DrawRows<kBlend, 1>(picture, width, q); break;
        case 2: DrawRows<kBlend, 2>(picture, width, q); break;
        case 4: DrawRows<kBlend, 4>(picture, width, q); break;
        default: DrawRows<kBlend, 8>(picture, width, q); break;
    }
}

}  // namespace

void CpuQuad_Draw(uint32_t* picture, int32_t width, const CpuQuad& q, CpuBlend blend) {
    if (q.right <= q.left || q.bottom <= q.top || !q.texels || !q.colours) return;
    if (blend == CpuBlend::Replace) DrawAt<CpuBlend::Replace>(picture, width, q);
    else DrawAt<CpuBlend::Over>(picture, width, q);
}
