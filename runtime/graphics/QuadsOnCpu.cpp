#include "runtime/graphics/QuadsOnCpu.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>

#include "runtime/graphics/NearestWhole.h"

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

// Texel numbers read left to right from texel i (not negative) of a row:
// a packed byte is read once for all its texels, and only bytes of texels
// asked for are read.
template <int kBits>
struct TexelsRightward {
    static constexpr int kPerByte = 8 / kBits;
    const uint8_t* at;
    uint32_t bits = 0;
    int left = 0;  // texels of `bits` not yet taken
    TexelsRightward(const uint8_t* texels, ptrdiff_t i) {
        if constexpr (kBits == 8) {
            at = texels + i;
        } else {
            at = texels + i / kPerByte;
            const int phase = (int)(i % kPerByte);
            bits = (uint32_t)*at >> (phase * kBits);
            left = kPerByte - phase;
        }
    }
    uint32_t Next() {
        if constexpr (kBits == 8) {
            return *at++;
        } else {
            if (left == 0) bits = *++at, left = kPerByte;
            const uint32_t n = bits & ((1u << kBits) - 1);
            bits >>= kBits;
            --left;
            return n;
        }
    }
};

// What a quad's packed texels come out as, told once a quad from the few
// colours their numbers take: all opaque (or replacing), each opaque or
// clear, or any.
enum class PackedColours { Opaque, OpaqueOrClear, Any };

template <CpuBlend kBlend, int kBits>
PackedColours PackedKind(const uint32_t* colours) {
    if (kBlend == CpuBlend::Replace) return PackedColours::Opaque;
    bool opaque = true, either = true;
    for (uint32_t n = 0; n < (1u << kBits); ++n) {
        const uint32_t a = colours[n] >> 24;
        opaque &= a == 255;
        either &= a == 255 || a == 0;
    }
    return opaque ? PackedColours::Opaque : either ? PackedColours::OpaqueOrClear : PackedColours::Any;
}

// The pixels o up to end of a row of packed texels from texel i on, each
// put by put(pixel, number), a byte of texels at a time (a whole byte's in
// one unrolled run); with skipZero, a byte whose texels are all number 0
// (clear, blended over) leaves its pixels as they are.
template <int kBits, typename PutNumber>
inline void PackedRow(const uint8_t* texels, ptrdiff_t i, uint32_t* o, uint32_t* const end, bool skipZero,
                      PutNumber put) {
    constexpr int kPerByte = 8 / kBits;
    constexpr uint32_t kMask = (1u << kBits) - 1;
    const uint8_t* t = texels + i / kPerByte;
    int phase = (int)(i % kPerByte);
    while (o < end) {
        uint32_t bits = (uint32_t)*t++ >> (phase * kBits);
        if (phase == 0 && end - o >= kPerByte) {
            if (!(bits == 0 && skipZero))
                for (int k = 0; k < kPerByte; ++k) put(o + k, (bits >> (k * kBits)) & kMask);
            o += kPerByte;
            continue;
        }
        const ptrdiff_t n = std::min<ptrdiff_t>(kPerByte - phase, end - o);
        phase = 0;
        if (bits == 0 && skipZero) {
            o += n;
            continue;
        }
        for (ptrdiff_t k = 0; k < n; ++k, ++o, bits >>= kBits) put(o, bits & kMask);
    }
}

// What each byte of packed texels comes out as under one set of colours:
// its pixels' colours and which of them are opaque, each byte's worked out
// the first time it is met. Kept from quad to quad while their colours are
// the same (a picture's rows, a page's quads), so a byte's pixels are put
// from a table: a whole byte opaque at once, a clear one not at all.
template <int kBits>
struct ByteColours {
    static constexpr int kPerByte = 8 / kBits;
    static constexpr int kNumbers = 1 << kBits;
    uint32_t key[kNumbers] = {};
    bool keyed = false;
    uint8_t known[256] = {};
    uint8_t opaque[256] = {};  // bit k: pixel k's colour has the top bit of its alpha
    uint32_t colour[256][kPerByte] = {};

    // Made the table of these colours (2^kBits of them).
    void For(const uint32_t* colours) {
        if (keyed && std::equal(colours, colours + kNumbers, key)) return;
        std::copy_n(colours, kNumbers, key);
        keyed = true;
        std::fill(std::begin(known), std::end(known), 0);
    }
    // Byte b's entry, worked out when first asked for.
    uint32_t Opaque(uint32_t b) {
        if (!known[b]) {
            uint8_t o = 0;
            for (int k = 0; k < kPerByte; ++k) {
                const uint32_t c = key[(b >> (k * kBits)) & (kNumbers - 1)];
                colour[b][k] = c;
                o |= (uint8_t)((c >> 31) << k);
            }
            opaque[b] = o;
            known[b] = 1;
        }
        return opaque[b];
    }
};

template <int kBits>
ByteColours<kBits>& ByteColoursTable() {
    thread_local ByteColours<kBits> table;
    return table;
}

// The pixels o up to end of a row of packed texels from texel i on, whose
// colours are all put as they are (kEach false: each replaces its pixel) or
// are each opaque or clear (kEach: an opaque one replaces its pixel, a clear
// one leaves it): whole bytes through the table, the bytes a row starts or
// ends within a pixel at a time.
template <int kBits, bool kEach>
inline void PackedRowByBytes(const uint8_t* texels, ptrdiff_t i, uint32_t* o, uint32_t* const end,
                             ByteColours<kBits>& table) {
    constexpr int kPerByte = 8 / kBits;
    constexpr uint32_t kMask = (1u << kBits) - 1, kAll = (1u << kPerByte) - 1;
    const uint32_t* colours = table.key;
    const uint8_t* t = texels + i / kPerByte;
    int phase = (int)(i % kPerByte);
    auto put = [&](uint32_t* at, uint32_t n) {
        const uint32_t c = colours[n];
        if (!kEach || c >> 31) *at = c;
    };
    // The pixels of `times` bytes alike from at on: their entry's colours,
    // all of them or those opaque.
    auto putBytes = [&](uint32_t* at, uint32_t byte, int times) {
        const uint32_t opaque = table.Opaque(byte), take = kEach ? opaque : kAll;
        const uint32_t* c = table.colour[byte];
        if (take == kAll) {
            for (int n = 0; n < times; ++n) std::copy_n(c, kPerByte, at + n * kPerByte);
        } else if (take != 0) {
            for (int n = 0; n < times; ++n)
                for (int k = 0; k < kPerByte; ++k)
                    if ((take >> k) & 1) at[n * kPerByte + k] = c[k];
        }
    };
    while (o < end) {
        // Four whole bytes at a time: four alike (a picture's even areas, a
        // clear margin) take their entry once for the four, others each
        // their own, with no second look at them.
        if (phase == 0 && end - o >= 4 * kPerByte) {
            uint32_t four;
            std::memcpy(&four, t, sizeof four);
            const uint32_t byte = four & 0xFF;
            if (four == byte * 0x01010101u) {
                putBytes(o, byte, 4);
            } else {
                for (int k = 0; k < 4; ++k) putBytes(o + k * kPerByte, t[k], 1);
            }
            t += 4, o += 4 * kPerByte;
            continue;
        }
        const uint32_t byte = *t++;
        if (phase == 0 && end - o >= kPerByte) {
            putBytes(o, byte, 1);
            o += kPerByte;
            continue;
        }
        uint32_t bits = byte >> (phase * kBits);
        const ptrdiff_t n = std::min<ptrdiff_t>(kPerByte - phase, end - o);
        phase = 0;
        for (ptrdiff_t k = 0; k < n; ++k, ++o, bits >>= kBits) put(o, bits & kMask);
    }
}

template <CpuBlend kBlend, int kBits>
void DrawRows(uint32_t* picture, int32_t width, const CpuQuad& quad) {
    // The quad held apart from the picture, which the stores below could
    // otherwise be taken to change.
    const CpuQuad q = quad;
    const uint8_t* texels = q.texels;
    ptrdiff_t row = kBits == 8 ? 0 : q.first;
    int32_t inRow = q.skipY;
    const uint32_t* colours = q.colours;
    PackedColours packedKind = PackedColours::Any;
    bool clearZero = false;
    ByteColours<kBits < 8 ? kBits : 4>* bytes = nullptr;
    if constexpr (kBits < 8) {
        packedKind = PackedKind<kBlend, kBits>(colours);
        clearZero = kBlend == CpuBlend::Over && colours[0] >> 24 == 0;
        if (packedKind != PackedColours::Any && q.perX == 1 && q.stepX == 1) {
            bytes = &ByteColoursTable<kBits>();
            bytes->For(colours);
        }
    }
    for (int32_t y = q.top; y < q.bottom; ++y) {
        uint32_t* out = picture + (size_t)y * width;
        if (q.perX == INT32_MAX) {
            // One texel across the whole row (a rectangle, a texel stretched).
            const uint32_t s = colours[Number<kBits>(texels, row)];
            if (kBlend == CpuBlend::Replace || s >> 24 == 255) std::fill(out + q.left, out + q.right, s);
            else if (s >> 24 != 0)
                for (int32_t x = q.left; x < q.right; ++x) out[x] = Over(s, out[x]);
        } else if (q.perX == 1 && q.stepX == 1) {
            uint32_t* o = out + q.left;
            uint32_t* const end = out + q.right;
            if constexpr (kBits == 8) {
                const uint8_t* t = texels + row;
                for (; o < end; ++o, ++t) Put<kBlend>(o, colours[*t]);
            } else {
                switch (packedKind) {
                    case PackedColours::Opaque:
                        PackedRowByBytes<kBits, false>(texels, row, o, end, *bytes);
                        break;
                    case PackedColours::OpaqueOrClear:
                        // Alpha 255 or 0: the colour's top bit chooses it or the pixel.
                        PackedRowByBytes<kBits, true>(texels, row, o, end, *bytes);
                        break;
                    default:
                        PackedRow<kBits>(texels, row, o, end, clearZero,
                                         [&](uint32_t* at, uint32_t n) { Put<kBlend>(at, colours[n]); });
                        break;
                }
            }
        } else if (q.perX == 2 && q.stepX == 1 && q.skipX == 0) {
            TexelsRightward<kBits> texel(texels, row);
            int32_t x = q.left;
            for (; x + 1 < q.right; x += 2) {
                const uint32_t s = colours[texel.Next()];
                Put<kBlend>(out + x, s);
                Put<kBlend>(out + x + 1, s);
            }
            if (x < q.right) Put<kBlend>(out + x, colours[texel.Next()]);
        } else if (q.stepX == 1) {
            TexelsRightward<kBits> texel(texels, row);
            uint32_t s = colours[texel.Next()];
            int32_t inTexel = q.skipX;
            for (int32_t x = q.left; x < q.right; ++x) {
                Put<kBlend>(out + x, s);
                if (++inTexel == q.perX && x + 1 < q.right) inTexel = 0, s = colours[texel.Next()];
            }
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

namespace {

// The pixel a quad's edge at window x starts from: the first whose centre
// is on or right of the edge snapped to 1/256 pixel; false where the
// snapping is too near a tie that moves it.
bool EdgeStart(double x, int32_t* first) {
    // Distances from a tie the renderer's single precision may put on either
    // side (its vertices about 1e-4 pixel from ours), in 1/256 pixel.
    constexpr double kNearTie = 0.1;
    const double v = (x - 0.5) * 256;
    const double below = std::floor(v);
    const double fixed = v - below < 0.5 ? below : below + 1;
    // A tie moves the start only between the centre itself and just past it.
    if (std::fabs(v - below - 0.5) < kNearTie && std::fmod(below, 256) == 0) return false;
    *first = (int32_t)std::ceil(fixed / 256);
    return true;
}

// Whether texel coordinates ta and tb lie near enough the pages (within
// 2^30 texels, and numbers) that every texel between them is a 32-bit
// integer: others cannot be told here.
bool NearPages(double ta, double tb) {
    constexpr double kFar = 1073741824.0;
    return std::fabs(ta) < kFar && std::fabs(tb) < kFar;
}

}  // namespace

bool CpuQuad_Span(double a, double b, double ta, double tb, bool textured, CpuQuad* q, int32_t* texel) {
    // A texel coordinate this near a texel edge may fall either side (in texels).
    constexpr double kNearEdge = 1e-3;
    if (!(b > a) || std::fabs(a) > 1e6 || std::fabs(b) > 1e6) return false;
    if (!EdgeStart(a, &q->left) || !EdgeStart(b, &q->right)) return false;
    *texel = 0;
    q->perX = INT32_MAX, q->skipX = 0, q->stepX = 0;
    if (!textured || q->right <= q->left) return true;
    if (!NearPages(ta, tb)) return false;
    const double perPixel = (tb - ta) / (b - a);
    auto at = [&](int32_t c) { return ta + (c + 0.5 - a) * perPixel; };
    auto texelOf = [&](int32_t c, bool* near) {
        const double u = at(c);
        if (std::fabs(u - NearestWhole(u)) < kNearEdge) *near = true;
        return (int32_t)std::floor(u);
    };
    bool near = false;
    const int32_t t0 = texelOf(q->left, &near);
    *texel = t0;
    const double texels = std::fabs(tb - ta);
    if (texels < 1.5) {
        // One texel stretched (or less): every pixel the first one's.
        for (int32_t c = q->left; c < q->right && !near; ++c)
            if (texelOf(c, &near) != t0) return false;
        return !near;
    }
    const double per = (b - a) / texels;
    const int32_t whole = (int32_t)NearestWhole(per);
    if (whole < 1 || std::fabs(per - whole) * texels > 1e-3) return false;
    q->perX = whole, q->stepX = tb < ta ? -1 : 1;
    // Pixels of the first texel before the first pixel.
    bool unused = false;
    while (q->skipX + 1 < whole && texelOf(q->left - q->skipX - 1, &unused) == t0) ++q->skipX;
    // Every pixel's texel as the steps give it, each clear of a texel edge
    // (the texel counted along, not divided out at each pixel).
    int32_t expected = t0, inTexel = q->skipX;
    for (int32_t c = q->left; c < q->right; ++c) {
        if (texelOf(c, &near) != expected || near) return false;
        if (++inTexel == whole) inTexel = 0, expected += q->stepX;
    }
    return true;
}

bool CpuQuad_SpanRuns(double a, double b, double ta, double tb, int32_t from, int32_t to, std::vector<CpuSpanRun>* runs) {
    // A texel coordinate this near a texel edge may fall either side (in texels).
    constexpr double kNearEdge = 1e-3;
    runs->clear();
    int32_t left = 0, right = 0;
    if (!(b > a) || std::fabs(a) > 1e6 || std::fabs(b) > 1e6 || !NearPages(ta, tb) || !EdgeStart(a, &left) ||
        !EdgeStart(b, &right))
        return false;
    left = std::max(left, from), right = std::min(right, to);
    const double perPixel = (tb - ta) / (b - a);
    for (int32_t c = left; c < right; ++c) {
        const double u = ta + (c + 0.5 - a) * perPixel;
        const int32_t texel = (int32_t)std::floor(u);
        if (std::fabs(u - NearestWhole(u)) < kNearEdge) runs->push_back({c, c + 1, texel, true});
        else if (runs->empty() || runs->back().texel != texel || runs->back().unsure) runs->push_back({c, c + 1, texel});
        else runs->back().to = c + 1;
    }
    return true;
}
