#include "runtime/graphics/QuadsOnCpu.h"

namespace {

// The texel times the colour, channel by channel.
inline uint32_t Tint(uint32_t texel, uint32_t colour) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= CpuQuad_Multiply((texel >> shift) & 0xFF, (colour >> shift) & 0xFF) << shift;
    return out;
}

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

template <bool kTint, CpuBlend kBlend>
void DrawRows(uint32_t* picture, int32_t width, const CpuQuad& q) {
    const uint32_t* row = q.texels;
    int32_t inRow = q.skipY;
    for (int32_t y = q.top; y < q.bottom; ++y) {
        uint32_t* out = picture + (size_t)y * width;
        const uint32_t* texel = row;
        int32_t inTexel = q.skipX;
        for (int32_t x = q.left; x < q.right; ++x) {
            uint32_t s = q.texels ? *texel : 0xFFFFFFFFu;
            if (kTint) s = Tint(s, q.colour);
            out[x] = kBlend == CpuBlend::Replace ? s : Over(s, out[x]);
            if (++inTexel == q.perX) inTexel = 0, texel += q.stepX;
        }
        if (++inRow == q.perY) inRow = 0, row += (ptrdiff_t)q.stepY * q.texelsARow;
    }
}

}  // namespace

void CpuQuad_Draw(uint32_t* picture, int32_t width, const CpuQuad& q, CpuBlend blend) {
    if (q.right <= q.left || q.bottom <= q.top) return;
    const bool tint = q.colour != 0xFFFFFFFFu || !q.texels;
    if (!q.texels) {
        CpuQuad plain = q;
        static const uint32_t kWhite = 0xFFFFFFFFu;
        plain.texels = &kWhite, plain.perX = plain.perY = 1 << 30, plain.stepX = plain.stepY = 0;
        if (blend == CpuBlend::Replace) DrawRows<true, CpuBlend::Replace>(picture, width, plain);
        else DrawRows<true, CpuBlend::Over>(picture, width, plain);
        return;
    }
    if (tint) {
        if (blend == CpuBlend::Replace) DrawRows<true, CpuBlend::Replace>(picture, width, q);
        else DrawRows<true, CpuBlend::Over>(picture, width, q);
    } else {
        if (blend == CpuBlend::Replace) DrawRows<false, CpuBlend::Replace>(picture, width, q);
        else DrawRows<false, CpuBlend::Over>(picture, width, q);
    }
}
