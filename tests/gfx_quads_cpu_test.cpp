// Quads drawn in our own memory (QuadsOnCpu.h) against the plain reading
// of what they draw: each pixel's texel found from the quad's fields by
// division, its number taken from its byte, and the blend worked channel
// by channel with no short cuts. The drawing routine reads packed texels a
// byte at a time and tells a quad's colours apart once (all opaque, each
// opaque or clear, any); these cases hold it to the plain reading wherever
// a row can start and end, and its blend to the plain one for every pair.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "runtime/graphics/NearestWhole.h"
#include "runtime/graphics/QuadsOnCpu.h"

namespace {

// The texel number at index i: a byte each, or packed `bits` a texel, the
// first of a byte in its lowest bits.
uint32_t PlainNumber(const uint8_t* texels, int bits, ptrdiff_t i) {
    if (bits == 8) return texels[i];
    const ptrdiff_t bit = i * bits;
    return (texels[bit / 8] >> (bit % 8)) & ((1u << bits) - 1);
}

uint32_t PlainOver(uint32_t s, uint32_t d) {
    const uint32_t a = s >> 24;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t v = CpuQuad_Multiply((s >> shift) & 255, a) + CpuQuad_Multiply((d >> shift) & 255, 255 - a);
        out |= (v > 255 ? 255 : v) << shift;
    }
    return out;
}

// The quad drawn pixel by pixel from its fields.
void PlainDraw(uint32_t* picture, int32_t width, const CpuQuad& q, CpuBlend blend) {
    for (int32_t y = q.top; y < q.bottom; ++y)
        for (int32_t x = q.left; x < q.right; ++x) {
            const ptrdiff_t across = q.perX == INT32_MAX ? 0 : (ptrdiff_t)q.stepX * ((x - q.left + q.skipX) / q.perX);
            const ptrdiff_t down = q.perY == INT32_MAX ? 0 : (ptrdiff_t)q.stepY * ((y - q.top + q.skipY) / q.perY);
            const ptrdiff_t i = (q.bits == 8 ? 0 : q.first) + down * q.texelsARow + across;
            const uint32_t s = q.colours[PlainNumber(q.texels, q.bits, i)];
            uint32_t& d = picture[(size_t)y * width + x];
            d = blend == CpuBlend::Replace ? s : PlainOver(s, d);
        }
}

// The quad drawn by the routine and by the plain reading into two like
// pictures of width x height pixels: the same pixels.
void ExpectDrawnPlainly(const CpuQuad& q, CpuBlend blend, int width, int height) {
    std::vector<uint32_t> ours((size_t)width * height), plain(ours.size());
    for (size_t p = 0; p < ours.size(); ++p) ours[p] = plain[p] = 0x9C000000u | (uint32_t)(p * 0x000A0B0Du);
    CpuQuad_Draw(ours.data(), width, q, blend);
    PlainDraw(plain.data(), width, q, blend);
    int wrong = 0;
    for (size_t p = 0; p < ours.size(); ++p)
        if (ours[p] != plain[p] && ++wrong <= 3)
            ADD_FAILURE() << "pixel (" << p % width << ", " << p / width << ") is 0x" << std::hex << ours[p]
                          << ", plainly 0x" << plain[p];
    EXPECT_EQ(wrong, 0);
}

}  // namespace

// Every pairing of a source channel, a picture's channel and an alpha: a
// 256 x 256 quad whose column x takes colour x (channels x, 255 - x and a
// mix, alpha a) over a picture whose row y is y in every channel, for
// every alpha a.
TEST(QuadsOnCpu, BlendedPixelsAreEveryChannelsPlainBlend) {
    std::vector<uint8_t> row(256);
    for (int i = 0; i < 256; ++i) row[(size_t)i] = (uint8_t)i;
    std::vector<uint32_t> colours(256), ours((size_t)256 * 256);
    CpuQuad q;
    q.right = 256, q.bottom = 256;
    q.texels = row.data();
    q.perY = INT32_MAX, q.stepY = 0;
    q.colours = colours.data();
    int wrongAlphas = 0;
    for (uint32_t a = 0; a < 256; ++a) {
        for (uint32_t i = 0; i < 256; ++i) colours[i] = a << 24 | i << 16 | (255 - i) << 8 | ((i * 7 + a) & 255);
        for (size_t p = 0; p < ours.size(); ++p) ours[p] = (uint32_t)(p / 256) * 0x01010101u;
        CpuQuad_Draw(ours.data(), 256, q, CpuBlend::Over);
        size_t wrong = 0;
        for (size_t p = 0; p < ours.size(); ++p) {
            const uint32_t s = colours[p % 256], d = (uint32_t)(p / 256) * 0x01010101u, plain = PlainOver(s, d);
            if (ours[p] != plain && ++wrong == 1)
                ADD_FAILURE() << "alpha " << a << ": 0x" << std::hex << s << " over 0x" << d << " is 0x" << ours[p]
                              << ", plainly 0x" << plain;
        }
        wrongAlphas += wrong != 0;
    }
    EXPECT_EQ(wrongAlphas, 0);
}

// Quads of every shape the drawing routine tells apart (a texel a pixel,
// two, three, mirrored, a texel stretched, rows doubled or mirrored), from
// every texel of a byte on, clipped part way into a texel, replacing and
// blended, with numbers of 1, 2, 4 and 8 bits.
TEST(QuadsOnCpu, QuadsDrawThePixelsTheirFieldsSay) {
    constexpr int kT = 29;  // texels a row of the page: rows start part way into a byte
    // The colours' alphas, number by number (repeated): some of every kind,
    // each opaque or clear, all opaque.
    const std::vector<uint32_t> alphaSets[] = {{0, 255, 128, 1, 254, 77, 255, 200}, {0, 255, 255, 0, 255}, {255}};
    struct Shape {
        int perX, skipX, stepX, perY, skipY, stepY, width, height;
    };
    const Shape shapes[] = {
        {1, 0, 1, 1, 0, 1, 19, 5},   {1, 0, 1, 2, 1, 1, 3, 6},    {1, 0, -1, 1, 0, -1, 17, 4},
        {2, 0, 1, 2, 0, 1, 31, 4},   {2, 1, 1, 1, 0, 1, 30, 3},   {2, 0, 1, 3, 2, -1, 1, 5},
        {3, 2, 1, 1, 0, 1, 40, 3},   {3, 0, -1, 2, 1, 1, 35, 4},  {5, 4, 1, 1, 0, 1, 9, 2},
        {INT32_MAX, 0, 0, 1, 0, 1, 23, 3}, {1, 0, 1, INT32_MAX, 0, 0, 26, 4},
    };
    for (int bits : {1, 2, 4, 8}) {
        std::vector<uint8_t> bytes((size_t)kT * kT), packed(((size_t)kT * kT * bits + 7) / 8, 0);
        for (size_t i = 0; i < bytes.size(); ++i) {
            // Every third row clear (texel 0 throughout: whole bytes of it), the others mixed.
            bytes[i] = i / kT % 3 == 0 ? 0 : (uint8_t)((i * 7 + i / kT * 3) % (1u << bits));
            if (bits < 8) packed[i * bits / 8] |= (uint8_t)(bytes[i] << (i * bits % 8));
        }
        for (const std::vector<uint32_t>& alphas : alphaSets)
            for (const Shape& s : shapes)
                for (int start = 0; start < 8; ++start)
                    for (CpuBlend blend : {CpuBlend::Replace, CpuBlend::Over}) {
                        SCOPED_TRACE(testing::Message()
                                     << bits << " bits, " << s.perX << " pixels a texel stepping " << s.stepX
                                     << ", from texel " << start << (blend == CpuBlend::Over ? ", blended" : "")
                                     << ", colour 1's alpha " << alphas[1 % alphas.size()]);
                        std::vector<uint32_t> colours(256);
                        for (uint32_t i = 0; i < 256; ++i)
                            colours[i] =
                                alphas[i % alphas.size()] << 24 | (i * 0x00130507u + 0x00402010u) % 0x01000000u;
                        CpuQuad q;
                        q.left = 3 + start, q.top = 2 + start % 3;
                        q.right = q.left + s.width, q.bottom = q.top + s.height;
                        q.perX = s.perX, q.skipX = s.skipX, q.stepX = s.stepX;
                        q.perY = s.perY, q.skipY = s.skipY, q.stepY = s.stepY;
                        q.texelsARow = s.perY == INT32_MAX ? 0 : kT;
                        q.bits = bits;
                        q.colours = colours.data();
                        // The first texel: `start` in from the row's first (or
                        // last, mirrored), in a row that leaves room for the rows below (or above).
                        const int firstX = s.stepX < 0 ? kT - 1 - start : start;
                        const int firstY = s.stepY < 0 ? kT - 1 - start : start + 1;
                        const ptrdiff_t first = (ptrdiff_t)firstY * kT + firstX;
                        if (bits == 8) q.texels = bytes.data() + first;
                        else q.texels = packed.data(), q.first = first;
                        ExpectDrawnPlainly(q, blend, 64, 16);
                    }
    }
}

// Rows of long even stretches (one number over many bytes: opaque, clear,
// or opaque and clear texels alternating within each byte) between short
// ones, drawn a texel a pixel from every texel of a byte on and ending part
// way into a stretch: the bytes alike are drawn as the plain reading draws
// them, with colours all opaque and each opaque or clear.
TEST(QuadsOnCpu, EvenStretchesOfTexelsDrawThePixelsTheirFieldsSay) {
    constexpr int kT = 160;  // texels a row of the page
    // A row's stretches: (number, texels), repeated along the row.
    const std::vector<std::pair<uint8_t, int>> rows[] = {
        {{1, kT}},                               // one opaque number throughout
        {{0, kT}},                               // clear throughout
        {{1, 37}, {3, 5}, {0, 50}, {2, 20}, {1, 48}},
        {{2, 1}, {0, 1}},                        // opaque and clear by turns
        {{0, 70}, {1, 3}, {0, 2}, {1, 85}},
    };
    const std::vector<uint32_t> alphaSets[] = {{0, 255, 255, 0, 255}, {255}};
    for (int bits : {1, 2, 4}) {
        std::vector<uint8_t> packed(((size_t)kT * std::size(rows) * bits + 7) / 8, 0);
        for (size_t r = 0; r < std::size(rows); ++r) {
            size_t x = 0;
            while (x < (size_t)kT)
                for (const auto& [number, texels] : rows[r])
                    for (int k = 0; k < texels && x < (size_t)kT; ++k, ++x) {
                        const size_t i = r * kT + x;
                        packed[i * bits / 8] |= (uint8_t)((number % (1u << bits)) << (i * bits % 8));
                    }
        }
        for (const std::vector<uint32_t>& alphas : alphaSets)
            for (size_t r = 0; r < std::size(rows); ++r)
                for (int start : {0, 1, 3, 5, 7, 8, 13})
                    for (int width : {9, 31, 64, 97, 140})
                        for (CpuBlend blend : {CpuBlend::Replace, CpuBlend::Over}) {
                            if (start + width > kT) continue;
                            SCOPED_TRACE(testing::Message() << bits << " bits, row " << r << ", from texel " << start
                                                            << ", " << width << " wide" << (blend == CpuBlend::Over ? ", blended" : "")
                                                            << (alphas.size() == 1 ? ", all opaque" : ", opaque or clear"));
                            std::vector<uint32_t> colours(256);
                            for (uint32_t i = 0; i < 256; ++i)
                                colours[i] = alphas[i % alphas.size()] << 24 | (i * 0x00130507u + 0x00402010u) % 0x01000000u;
                            CpuQuad q;
                            q.left = 5, q.top = 1, q.right = q.left + width, q.bottom = q.top + 2;
                            q.perY = INT32_MAX, q.stepY = 0;  // the row twice over
                            q.texelsARow = 0;
                            q.bits = bits;
                            q.colours = colours.data();
                            q.texels = packed.data(), q.first = (ptrdiff_t)(r * kT + start);
                            ExpectDrawnPlainly(q, blend, 160, 4);
                        }
    }
}

// The draw checks' inline rounding gives std::nearbyint's number, bit for
// bit (a signed zero its sign), wherever the checks may meet a value: ties
// of either sign, those on either side of a tie, the pixel edges and texel
// counts of far-off quads, the last magnitudes with a fraction, and the
// values past any fraction.
TEST(QuadsOnCpu, NearestWholeIsTheLibrarysRoundingBitForBit) {
    ASSERT_EQ(std::fegetround(), FE_TONEAREST);
    const double two52 = 4503599627370496.0;
    std::vector<double> values = {0.0, 0.25, 0.5, 0.75, 1.0, 1.5, 2.5, 3.5, 4.5, 99.5, 100.5, 667.5, 355.5, 1e6 + 0.5,
                                  1e6 + 1.5, 2147483646.5, 2147483647.5, 4294967296.5, 1e15 + 0.5, two52 / 2 + 0.5,
                                  two52 / 2 + 1.5, two52 - 0.5, two52 - 1.5, two52, two52 + 1, 2 * two52 + 2, 1e300,
                                  std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min(),
                                  std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN()};
    for (double v : {0.5, 1.5, 2.5, 334.5, 1e6 + 0.5, two52 / 2 + 0.5}) {
        values.push_back(std::nextafter(v, 0.0));
        values.push_back(std::nextafter(v, 1e308));
    }
    // A 64th of a pixel and a thousandth each side of every quarter of the view's edges.
    for (int k = -8; k <= 2800; ++k)
        for (double off : {0.0, 1.0 / 64, -1.0 / 64, 1e-3, -1e-3}) values.push_back(k * 0.25 + off);
    for (size_t i = 0, n = values.size(); i < n; ++i) values.push_back(-values[i]);
    for (double v : values) {
        const double ours = NearestWhole(v), library = std::nearbyint(v);
        uint64_t a, b;
        std::memcpy(&a, &ours, sizeof a), std::memcpy(&b, &library, sizeof b);
        if (std::isnan(v)) EXPECT_TRUE(std::isnan(ours)) << v;
        else EXPECT_EQ(a, b) << std::hexfloat << v << " rounds to " << ours << ", the library's " << library;
    }
}

// The checks' multiple of a whole number answers as std::fmod does: pixel
// distances of either sign, zero of either sign, texel widths from 1 up,
// numbers past 2^62 on either side (told by fmod itself) and NaN.
TEST(QuadsOnCpu, WholeMultipleOfAnswersAsTheLibrarysRemainder) {
    const double two62 = 4611686018427387904.0, two53 = 9007199254740992.0;
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    std::vector<double> distances = {0.0, -0.0, nan, inf, -inf, two53, two62, 2 * two62, 1e300, 3 * two62 / 2};
    for (int d = -40; d <= 40; ++d) distances.push_back(d);
    for (double d : {two53 - 2, two53 - 3, two62 - 1024, 1e15, 1e15 + 3}) distances.push_back(d), distances.push_back(-d);
    for (double d : distances)
        for (double n : {1.0, 2.0, 3.0, 4.0, 5.0, 7.0, 8.0, 16.0, 1e15, two53, two62 - 1024, two62, 1e300}) {
            const bool library = std::fmod(d, n) == 0;
            EXPECT_EQ(WholeMultipleOf(d, n), library) << std::hexfloat << d << " over " << n;
        }
}
