// The picture as shown, kept from frame to frame: after every look and map
// its colours and mapped picture (however its pixels are asked for) are
// those of a walk over the whole picture, while a frame that changed little
// is counted over little.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <vector>

#include "runtime/graphics/ShownPicture.h"

namespace {

// What a program shows a colour as under a look: 0 each as it is; any other
// each otherwise, the light half of the dithered picture by the look itself.
uint32_t Shown(uint32_t colour, uint32_t look) {
    if (look == 0) return colour;
    return colour == 0xFF606060u ? colour ^ look : (colour * 2654435761u) ^ 1;
}

struct Frame {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t look = 1;
    bool mapped = true;  // false: looked at, its map left out (the device failed it)
};

// Checks the kept picture against the whole-picture walk after each frame a
// case makes from the one before, its mapped pixels asked for a row at a
// time (rows start part way into a piece), in two runs split off the
// pieces and read whole; the pieces each look found changed are handed to
// `changedAt`.
void Play(const std::function<bool(int, Frame*)>& next, const std::function<void(int, size_t)>& changedAt = {}) {
    ShownPicture shown;
    Frame f;
    for (int i = 0; next(i, &f); ++i) {
        SCOPED_TRACE(testing::Message() << "frame " << i);
        ASSERT_EQ(f.pixels.size(), (size_t)f.width * f.height);
        const std::set<uint32_t> distinct(f.pixels.begin(), f.pixels.end());
        const bool few = distinct.size() <= 2048;
        ASSERT_EQ(shown.Look(f.pixels.data(), f.width, f.height, 2048), few);
        if (!few) continue;
        const std::vector<uint32_t>& colours = shown.Colours();
        EXPECT_EQ(colours.size(), distinct.size());
        EXPECT_EQ(std::set<uint32_t>(colours.begin(), colours.end()), distinct);
        if (!f.mapped) {
            EXPECT_EQ(shown.Mapped(), nullptr) << "a look not mapped has no mapped picture to read";
            continue;
        }
        std::vector<uint32_t> results;
        for (uint32_t c : colours) results.push_back(Shown(c, f.look));
        shown.Map(results.data());
        const size_t n = f.pixels.size(), split = std::min<size_t>(n, 37);
        std::vector<uint32_t> byRows(n), inTwo(n);
        for (int32_t y = 0; y < f.height; ++y)
            shown.MapPixels((size_t)y * f.width, (size_t)f.width, byRows.data() + (size_t)y * f.width);
        shown.MapPixels(0, split, inTwo.data());
        shown.MapPixels(split, n - split, inTwo.data() + split);
        // A picture too large to keep mapped is mapped where it is read.
        const bool kept = n <= ShownPicture::kKeptMost;
        const uint32_t* whole = shown.Mapped();
        ASSERT_EQ(whole != nullptr, kept);
        if (!kept) whole = byRows.data();
        int wrong = 0;
        for (size_t p = 0; p < n; ++p) {
            const uint32_t want = Shown(f.pixels[p], f.look);
            if ((byRows[p] != want || inTwo[p] != want || whole[p] != want) && ++wrong <= 3)
                ADD_FAILURE() << "pixel (" << p % f.width << ", " << p / f.width << ") shown as 0x" << std::hex
                              << byRows[p] << " by rows, 0x" << inTwo[p] << " in two and 0x" << whole[p]
                              << " whole, not 0x" << want;
        }
        if (changedAt) changedAt(i, shown.PiecesChanged());
    }
}

// A dithered picture of two colours, as the town's background is.
void Dithered(Frame* f, int32_t w, int32_t h) {
    f->width = w, f->height = h;
    f->pixels.resize((size_t)w * h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) f->pixels[(size_t)y * w + x] = (x + y) % 2 ? 0xFF202020u : 0xFF606060u;
}

void Fill(Frame* f, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour) {
    for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = x0; x < x1; ++x) f->pixels[(size_t)y * f->width + x] = colour;
}

TEST(ShownPicture, EachFrameIsThePictureWalkedWhole) {
    constexpr int32_t W = 668, H = 37;  // rows and the picture end part way into a piece
    struct Case {
        const char* what;
        std::function<void(int, Frame*)> change;  // frames 1 to 5 from the one before
    };
    const Case cases[] = {
        {"a block changed, then back", [](int i, Frame* f) { Fill(f, 300, 10, 303, 13, i % 2 ? 0xFF0000FFu : 0xFF202020u); }},
        {"the first and last pixels",
         [](int i, Frame* f) {
             f->pixels.front() = 0xFF00FF00u + (uint32_t)i;
             f->pixels.back() = 0xFF00FF00u + (uint32_t)i;
         }},
        {"a pixel each side of a stretch of pieces compared at once",
         [](int i, Frame* f) { f->pixels[i % 2 ? 1023 : 1024] = 0xFF112233u * (uint32_t)i; }},
        {"the palette changed, the picture not: one colour shown otherwise", [](int i, Frame* f) { f->look = (uint32_t)i * 77; }},
        {"a look that shows each colour as it is, and back", [](int i, Frame* f) { f->look = i % 2 ? 0 : 5; }},
        {"a colour gone and back", [](int i, Frame* f) { Fill(f, 0, 0, W, H, i % 2 ? 0xFF202020u : 0xFF606060u); }},
        {"resized", [](int i, Frame* f) { Dithered(f, W - 7 * i, H + i); }},
        {"too many colours, then few",
         [](int i, Frame* f) {
             for (size_t p = 0; p < f->pixels.size(); ++p) f->pixels[p] = i == 2 ? 0xFF000000u + (uint32_t)p : 0xFF606060u;
         }},
        {"colours come and go past what the table holds",
         [](int i, Frame* f) {
             for (int32_t k = 0; k < 1500; ++k) f->pixels[(size_t)k * 13] = 0xFF000000u + (uint32_t)(i * 1500 + k);
         }},
        {"more colours than asked for, fewer than the table holds, then most of them kept",
         [](int i, Frame* f) {
             // Frame 2 holds 2,502 colours; frame 3 takes 1,000 of them away,
             // the pieces of the others unchanged since.
             for (int32_t k = 0; k < (i == 2 ? 2500 : i == 3 ? 1000 : 0); ++k)
                 f->pixels[(size_t)k * 7] = i == 2 ? 0xFF100000u + (uint32_t)k : 0xFF202020u;
         }},
        {"no change at all", [](int, Frame*) {}},
        {"too large to keep mapped, changed, then small again",
         [](int i, Frame* f) {
             if (i == 2) Dithered(f, 725, 724);  // just over what is kept
             if (i == 3) Fill(f, 700, 700, 725, 724, 0xFF0000FFu);
             if (i == 4) Dithered(f, W, H);
             if (i == 5) Fill(f, 0, 0, 3, 3, 0xFF0000FFu);
         }},
        {"pieces of three colours and more, a dither of three among them",
         [](int i, Frame* f) {
             for (int32_t x = 0; x < 300; ++x) f->pixels[(size_t)(i * 3) * W + x] = 0xFF000000u + (uint32_t)(x % (2 + i));
             for (int32_t x = 40; x < 72; ++x) f->pixels[(size_t)(i * 3 + 1) * W + x] = x == 50 + i ? 0xFF0000FFu : 0xFF202020u;
         }},
        {"flat rows of the colour shown otherwise, shown otherwise each frame",
         [](int i, Frame* f) {
             Fill(f, 0, 4, W, 20, 0xFF606060u);
             f->look = (uint32_t)i * 1000;
         }},
        {"counted anew as rows repeated in pairs and a dither of three, then those colours gone a part at a time",
         [](int i, Frame* f) {
             // A new size counts the picture whole: its rows come in pairs
             // (the last one alone), a colour block across one pair; the
             // block goes in two steps, then every colour but one.
             if (i == 1) {
                 f->width = W + 3, f->height = H + 2;
                 f->pixels.resize((size_t)f->width * f->height);
                 const uint32_t three[3] = {0xFF202020u, 0xFF606060u, 0xFF0000FFu};
                 for (int32_t y = 0; y < f->height; ++y)
                     for (int32_t x = 0; x < f->width; ++x)
                         f->pixels[(size_t)y * f->width + x] = y / 2 == 5 && x >= 10 && x < 50 ? 0xFFAA5500u : three[(x + y / 2) % 3];
                 f->pixels.back() = 0xFF00AA00u;
             }
             if (i == 2) Fill(f, 10, 10, 30, 12, 0xFF202020u);
             if (i == 3) Fill(f, 30, 10, 50, 12, 0xFF202020u);
             if (i == 4) {
                 Fill(f, 0, 0, f->width, f->height, 0xFF0000FFu);
                 f->pixels.back() = 0xFF00AA00u;
             }
         }},
        {"a frame's map left out", [](int i, Frame* f) {
             Fill(f, 10 * i, 5, 10 * i + 4, 9, 0xFFAA0000u + (uint32_t)i);
             f->mapped = i != 2;
             f->look = 3;
         }},
        {"the palette moved while a frame's map was left out, its colours drawn anew",
         [](int i, Frame* f) {
             Fill(f, 20 * i, 0, 20 * i + 9, H, i % 2 ? 0xFF606060u : 0xFF202020u);
             f->mapped = i != 2 && i != 3;
             f->look = i < 3 ? 7 : 8;
         }},
        {"a colour gone, and back when shown otherwise",
         [](int i, Frame* f) {
             Fill(f, 100, 0, 140, 4, i == 1 || i == 3 ? 0xFF0000FFu : 0xFF202020u);
             f->look = i < 3 ? 1 : 2;
             f->pixels[(size_t)30 * W + 600] = i < 3 ? 0xFF0000FFu : 0xFF606060u;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Play([&](int i, Frame* f) {
            if (i == 0) {
                *f = Frame{};
                Dithered(f, W, H);
            } else {
                f->mapped = true;
                c.change(i, f);
            }
            return i <= 5;
        });
    }
}

TEST(ShownPicture, AFrameThatChangedLittleCountsOnlyWhatChanged) {
    constexpr int32_t W = 668, H = 356;
    const size_t pieces = ((size_t)W * H + ShownPicture::kPiece - 1) / ShownPicture::kPiece;
    std::set<size_t> changed;  // the pieces of three rows of ten pixels
    for (int32_t y = 200; y < 203; ++y)
        for (int32_t x = 100; x < 110; ++x) changed.insert(((size_t)y * W + x) / ShownPicture::kPiece);
    std::vector<size_t> counted;
    Play(
        [](int i, Frame* f) {
            if (i == 0) Dithered(f, W, H);
            if (i == 1) Fill(f, 100, 200, 110, 203, 0xFF0000FFu);
            if (i == 3) f->look = 9;  // half the pixels shown otherwise, the picture as it was
            return i <= 3;
        },
        [&](int, size_t n) { counted.push_back(n); });
    EXPECT_EQ(counted, (std::vector<size_t>{pieces, changed.size(), 0, 0}));
}

// Frames of random changes against the whole-picture walk: rectangles from
// single pixels to whole rows (at the picture's edges too) in a few colours,
// now and then a burst of new ones, a palette that moves, a map left out, a
// new size.
TEST(ShownPicture, RandomFramesAreThePictureWalkedWhole) {
    std::mt19937 random(150);
    auto below = [&](int32_t n) { return (int32_t)(random() % (uint32_t)n); };
    const uint32_t few[6] = {0xFF202020u, 0xFF606060u, 0xFF0000FFu, 0xFFFFFFFFu, 0xFF00AA00u, 0xFF555555u};
    Play([&](int i, Frame* f) {
        if (i == 0 || below(20) == 0) Dithered(f, 61 + below(60), 5 + below(30));
        f->mapped = below(8) != 0;
        if (below(5) == 0) f->look = (uint32_t)below(4);
        for (int32_t r = below(6); r >= 0; --r) {
            const int32_t x0 = below(3) == 0 ? 0 : below(f->width), y0 = below(f->height);
            const int32_t x1 = below(3) == 0 ? f->width : std::min(f->width, x0 + 1 + below(20));
            Fill(f, x0, y0, x1, std::min(f->height, y0 + 1 + below(3)), few[below(6)]);
        }
        if (below(10) == 0)
            for (int32_t k = below(400); k >= 0; --k)
                f->pixels[(size_t)below((int32_t)f->pixels.size())] = 0xFF100000u + (uint32_t)below(3000);
        return i < 300;
    });
}

}  // namespace
