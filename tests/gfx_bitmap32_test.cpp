// CBitmap32: construction, background removal, bounds, masks and resizing.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "runtime/graphics/Graphics_Bitmap32.h"

namespace {

constexpr uint32_t Argb(uint32_t a, uint32_t rgb) { return (a << 24) | rgb; }

TEST(GfxBitmap32, FilledAndSubImages) {
    CBitmap32 b(0, 3, 0x112233);
    ASSERT_TRUE(b.IsValid());
    EXPECT_EQ(b.GetWidth(), 1);
    EXPECT_EQ(b.Pixels()[0], 0xFF332211u);
    CBitmap32 big(4, 3, 0);
    std::unique_ptr<CBitmap32> sub(CBitmap32::CreateSubImage(big, 1, 1, 3, 2));
    EXPECT_TRUE(sub->IsValid());
    for (auto [x, y, w, h] : std::vector<std::array<int, 4>>{{2, 1, 3, 2}, {-1, 0, 1, 1}, {0, 2, 1, 2}, {0, 0, 0, 1}}) {
        std::unique_ptr<CBitmap32> bad(CBitmap32::CreateSubImage(big, x, y, w, h));
        EXPECT_FALSE(bad->IsValid()) << x << "," << y << "," << w << "," << h;
    }
    std::unique_ptr<CBitmap32> copy(CBitmap32::CreateCopy(big));
    EXPECT_EQ(copy->GetHeight(), 3);
    EXPECT_EQ(copy->Pixels()[11], big.Pixels()[11]);
}

TEST(GfxBitmap32, RemovesMagentaBackgroundAndTakesNeighbourColours) {
    const uint32_t M = 0xFF00FF, G = Argb(255, 0x00FF00);
    // The last row starts with magenta: every magenta pixel is the key.
    std::vector<uint32_t> px = {Argb(255, M), G, Argb(255, M),
                                Argb(255, M), Argb(255, M), Argb(255, M)};
    CBitmap32 b(px.data(), 3, 2, true, false);
    const uint32_t* p = b.Pixels();
    EXPECT_EQ(p[1], G);
    EXPECT_EQ(p[0], 0x00FF00u);  // right neighbour is green
    EXPECT_EQ(p[2], 0x00FF00u);  // left neighbour is green
    EXPECT_EQ(p[4], 0x00FF00u);  // above
    EXPECT_EQ(p[3], 0xFF00FFu);  // no opaque neighbour: keeps its colour, transparent
    CBitmap32 s(px.data(), 3, 2, true, true);
    EXPECT_EQ(s.Pixels()[1] >> 24, 255u - 5 * 0x20);  // five transparent pixels around it
}

TEST(GfxBitmap32, BoundsMaskAndResize) {
    CBitmap32 clear(10, 5, 0);
    clear.ApplyAlphaMask(CBitmap32(10, 5, 0));  // black mask: all transparent
    Bitmap32Bounds b = clear.GetOpaqueBounds();
    EXPECT_EQ(b.left, 9);
    EXPECT_EQ(b.top, 4);
    EXPECT_EQ(b.right, 0);
    EXPECT_EQ(b.bottom, 0);

    std::vector<uint32_t> px(16);
    for (int i = 0; i < 16; ++i) px[i] = Argb(255, (uint32_t)i);
    CBitmap32 r(px.data(), 4, 4, false, false);
    r.ApplyAlphaMask(CBitmap32(2, 2, 0x3C3C3C));  // (60 * 3) / 3 over the overlap only
    EXPECT_EQ(r.Pixels()[5] >> 24, 60u);
    EXPECT_EQ(r.Pixels()[2] >> 24, 255u);
    b = r.GetOpaqueBounds();
    EXPECT_EQ(b.left, 0);
    EXPECT_EQ(b.right, 3);
    r.Resize(2, 2);
    int32_t bytes = 0;
    const uint32_t* out = r.GetPixelBuffer(&bytes);
    EXPECT_EQ(bytes, 16);
    EXPECT_EQ(out[0] & 0xFFFFFF, 0u);
    EXPECT_EQ(out[1] & 0xFFFFFF, 2u);
    EXPECT_EQ(out[2] & 0xFFFFFF, 8u);
    EXPECT_EQ(out[3] & 0xFFFFFF, 10u);
}

}  // namespace
