// Text layout and drawing with a small fixture font: line splitting and
// wrapping, widths and heights, alignment, kerning and the fallback glyph,
// the frame layout of sequence texts, measured and drawn on headless
// pictures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/values/Function.h"
#include "runtime/values/SharedString.h"
#include "runtime/graphics/DrawState.h"
#include "runtime/sprites/Font_Class.h"
#include "runtime/sprites/Font_Text.h"
#include "runtime/datafile/AssetTables.h"
#include "runtime/datafile/GameData.h"
#include "runtime/sprites/Sprite_Class.h"
#include "runtime/sprites/Sprite_PageEntry.h"
#include "support/BuiltinCall.h"
#include "support/GfxTestKit.h"

// The file's own names, apart from its neighbours' in a unity batch.
namespace font_text_test {

namespace {

constexpr int W = 32, H = 32;
const uint32_t WHITE = Rgba(255, 255, 255), RED = Rgba(255, 0, 0), BLACK = Rgba(0, 0, 0);

// Glyph sheet 32 x 8: 'A' and 'B' are white 3 x 5 blocks at x 1 and 5, the
// fallback glyph a red block at x 9; every glyph advances 4 except the
// space (2). 'B' after 'A' moves back one pixel.
class FontTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        GFX_START_OR_SKIP(world, W, H);
        Function_Reset();
        Font_RegisterBuiltins();
        SpriteModule_Install();  // the table's destroyers
        Font_Reset();
        Texture_FreeAll();
        Text_ResetState();
        Graphics_SetInterpolation(false);
        ClearScreen(BLACK);
        std::vector<uint32_t> sheet(32 * 8, 0);
        auto block = [&](int32_t x0, uint32_t colour) {
            for (int32_t y = 1; y < 6; ++y)
                for (int32_t x = x0; x < x0 + 3; ++x) sheet[(size_t)y * 32 + (size_t)x] = colour;
        };
        block(1, 0xFFFFFFFF);
        block(5, 0xFFFFFFFF);
        block(9, 0xFF0000FF);
        int32_t texture = SpriteTexture_CreateFromPixels(sheet.data(), 32, 8);
        entry_ = SpritePageEntry{0, 0, 32, 8, 0, 0, 32, 8, 32, 8, (int16_t)texture};
        withFallback_ = MakeFont(true);
        withoutFallback_ = MakeFont(false);
        Call("draw_set_font", {RValue_Real(withFallback_)});
    }
    void TearDown() override {
        Font_Reset();
        Text_Shutdown();
        Texture_FreeAll();
        Function_Reset();
        Sprite_SetRecordReader(nullptr, nullptr);
        Font_SetRecordReader(nullptr, nullptr);
        GameData_UnregisterChunkReader(ChunkTag("BGND"));
    }

    int32_t MakeFont(bool fallback, float scale = 1) {
        auto* f = new CFontVZ();
        f->scaleX = f->scaleY = scale;
        f->name = "fixture";
        f->entry = &entry_;
        auto glyph = [](uint16_t ch, int16_t x, int16_t w, int16_t shift) {
            FontGlyph g;
            g.ch = ch, g.x = x, g.y = 1, g.w = w, g.h = 5, g.shift = shift;
            return g;
        };
        f->glyphs.push_back(glyph(' ', 13, 2, 2));
        f->glyphs.push_back(glyph('A', 1, 3, 4));
        FontGlyph b = glyph('B', 5, 3, 4);
        b.kerning.push_back({'A', -1});
        f->glyphs.push_back(b);
        if (fallback) f->glyphs.push_back(glyph((uint16_t)FONT_FALLBACK_GLYPH, 9, 3, 4));
        f->lineHeight = 5;
        return Font_Append(f);
    }

    RValue Call(const char* name, std::vector<RValue> args) { return Test_CallBuiltin(name, args); }
    static RValue Str(const char* text) {
        RValue v;
        RValue_InitStringCopy(&v, text);
        return v;
    }
    double Number(const char* name, std::vector<RValue> args) {
        RValue r = Call(name, args);
        for (RValue& a : args) RValue_Free(&a);
        double d = r.real;
        RValue_Free(&r);
        return d;
    }
    void Draw(const char* name, std::vector<RValue> args) {
        RValue r = Call(name, args);
        for (RValue& a : args) RValue_Free(&a);
        RValue_Free(&r);
    }

    // The lit columns of row y (x where the pixel is not black), from 0 to 31.
    std::vector<int> Lit(int32_t y) {
        std::vector<uint32_t> row = ReadScreen(0, y, W, 1);
        std::vector<int> out;
        for (int x = 0; x < (int)row.size(); ++x)
            if (row[(size_t)x] != BLACK) out.push_back(x);
        return out;
    }

    static std::vector<std::string> Split(const char* text, int32_t width) {
        TStringList list;
        Text_SplitLines(text, width, list);
        std::vector<std::string> out;
        for (int32_t i = 0; i < list.Count(); ++i) {
            std::string s;
            for (const uint32_t* p = list.Text((size_t)i); *p; ++p) s += (char)*p;
            out.push_back(s);
        }
        return out;
    }

    GfxWorld world;
    SpritePageEntry entry_;
    int32_t withFallback_ = -1, withoutFallback_ = -1;
};

using Lines = std::vector<std::string>;

TEST_F(FontTextTest, LinesSplitAtEveryLineEndForm) {
    Text_SelectActiveFont();
    struct Case {
        const char* text;
        Lines lines;
    };
    const Case cases[] = {
        {"A\r\nB", {"A", "B"}},    {"A\n\rB", {"A", "B"}}, {"A\nB", {"A", "B"}},
        {"A\n\nB", {"A", "", "B"}}, {"A\r\n", {"A"}},       {"\nB", {"", "B"}},
        {"A\r\rB", {"A", "", "B"}}, {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Split(c.text, -1), c.lines) << testing::PrintToString(c.text);
}

TEST_F(FontTextTest, WrappingBreaksAtSpacesAndKeepsLongWordsWhole) {
    Text_SelectActiveFont();
    struct Case {
        const char* text;
        int32_t width;
        Lines lines;
    };
    const Case cases[] = {
        {"AA AA", 12, {"AA", "AA"}},
        {"AA  AA", 10, {"AA", "AA"}},            // the trailing space goes, the next line skips its lead
        {"AAAAAA B", 12, {"AAAAAA", "B"}},       // a word that cannot fit stands alone and overruns
        {"A B\nB", 100, {"A B", "B"}},           // line ends still break
        {"AA AA AA", 20, {"AA AA", "AA"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Split(c.text, c.width), c.lines) << c.text << " / " << c.width;
}

TEST_F(FontTextTest, ACharacterWiderThanTheWidthStopsTheSplitWithAMessage) {
    GfxConsoleCapture console;
    Text_SelectActiveFont();
    EXPECT_EQ(Split("AB", 2), Lines{});
    EXPECT_EQ(Split("AA\nAB", 3), Lines{});
    ASSERT_EQ(console.lines().size(), 2u);
    EXPECT_EQ(console.lines()[0].rfind("string \"AB\" with width 2 - unable to fit\ncallstack - ", 0), 0u);
    // Width 0 measures nothing.
    EXPECT_EQ(Number("string_width_ext", {Str("AB"), RValue_Real(-1), RValue_Real(0)}), 0);
}

TEST_F(FontTextTest, WidthsAndHeights) {
    struct Case {
        const char* text;
        double width, height;
    };
    const Case cases[] = {
        {"", 0, 0},         {"A", 4, 5},    {"AB", 8, 5},  // kerning never changes a measured width
        {"A\nBAB", 12, 10}, {"AZ", 8, 5},   // a missing glyph measures as the fallback
        {"A B", 10, 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Number("string_width", {Str(c.text)}), c.width) << c.text;
        EXPECT_EQ(Number("string_height", {Str(c.text)}), c.height) << c.text;
    }
    EXPECT_EQ(Number("string_height_ext", {Str("A\nA\nA"), RValue_Real(7), RValue_Real(-1)}), 5 + 2 * 7);
    Draw("draw_set_font", {RValue_Real(withoutFallback_)});
    EXPECT_EQ(Number("string_width", {Str("AZ")}), 4);
    // A font index that names no font measures with the default font.
    Draw("draw_set_font", {RValue_Real(99)});
    EXPECT_EQ(Number("draw_get_font", {}), -1);
    EXPECT_GT(Number("string_width", {Str("A")}), 0);
}

// A text measured a character at a time gives each prefix the width that
// string_width gives it measured whole: spaces, kerned pairs, missing
// glyphs, every line-end form, in a font of its own scale (each step's width
// cut to whole pixels) and with no fallback glyph.
TEST_F(FontTextTest, EachPrefixMeasuredACharacterAtATimeIsItsWholeWidth) {
    const int32_t scaled = MakeFont(true, 1.5f);
    const char* const texts[] = {"AB BA  A", "AAAA\nB", "A\r\nBB\n\rAAA\r\rB", "AZ ZB\nZ", " \n A", "BBBBBB\nA B"};
    for (int32_t font : {withFallback_, withoutFallback_, scaled}) {
        Draw("draw_set_font", {RValue_Real(font)});
        for (const char* text : texts) {
            TextPrefixWidth measure;
            for (size_t n = 1; text[n - 1]; ++n) {
                const std::string prefix(text, n);
                EXPECT_EQ(measure.Push((unsigned char)text[n - 1]), Number("string_width", {Str(prefix.c_str())}))
                    << "font " << font << ", \"" << prefix << "\"";
            }
        }
    }
}

TEST_F(FontTextTest, WrappedTextDrawsLineBelowLine) {
    Draw("draw_text_ext", {RValue_Real(1), RValue_Real(2), Str("AA AA"), RValue_Real(8), RValue_Real(12)});
    EXPECT_EQ(Lit(2), (std::vector<int>{1, 2, 3, 5, 6, 7}));
    EXPECT_EQ(Lit(6), (std::vector<int>{1, 2, 3, 5, 6, 7}));
    EXPECT_EQ(Lit(7), std::vector<int>{});
    EXPECT_EQ(Lit(10), (std::vector<int>{1, 2, 3, 5, 6, 7}));
    EXPECT_EQ(Lit(15), std::vector<int>{});
}

TEST_F(FontTextTest, AlignmentPlacesEachLineAgainstX) {
    // Right: the right edge of "AB" (8 wide, B kerned one pixel back) at x 20.
    Draw("draw_set_halign", {RValue_Real(2)});
    Draw("draw_text", {RValue_Real(20), RValue_Real(0), Str("AB")});
    EXPECT_EQ(Lit(2), (std::vector<int>{12, 13, 14, 15, 16, 17}));
    // Centre: "A" (4 wide) starts at 10 - 2; two lines of different widths centre apart.
    Draw("draw_set_halign", {RValue_Real(1)});
    Draw("draw_text", {RValue_Real(10), RValue_Real(10), Str("A\nAA")});
    EXPECT_EQ(Lit(12), (std::vector<int>{8, 9, 10}));
    EXPECT_EQ(Lit(17), (std::vector<int>{6, 7, 8, 10, 11, 12}));
    // Bottom: the last line ends at y.
    Draw("draw_set_halign", {RValue_Real(0)});
    Draw("draw_set_valign", {RValue_Real(2)});
    Draw("draw_text", {RValue_Real(24), RValue_Real(31), Str("A")});
    EXPECT_EQ(PixelAt(24, 26), WHITE);
    EXPECT_EQ(PixelAt(24, 30), WHITE);
    EXPECT_EQ(PixelAt(24, 25), BLACK);
    EXPECT_EQ(Number("draw_get_valign", {}), 2);
}

TEST_F(FontTextTest, AMissingGlyphDrawsTheFallbackOrNothing) {
    Draw("draw_text", {RValue_Real(0), RValue_Real(0), Str("AZA")});
    EXPECT_EQ(PixelAt(1, 2), WHITE);
    EXPECT_EQ(PixelAt(4, 2), RED);
    EXPECT_EQ(PixelAt(9, 2), WHITE);
    Draw("draw_set_font", {RValue_Real(withoutFallback_)});
    Draw("draw_text", {RValue_Real(0), RValue_Real(10), Str("AZA")});
    // Nothing for Z, and the next A starts where Z would have.
    EXPECT_EQ(Lit(12), (std::vector<int>{0, 1, 2, 4, 5, 6}));
}

// Bytes that are no UTF-8 and decode to zero (a stray continuation pair,
// an overlong zero) are a character the font lacks, not the text's end:
// drawn and measured as the fallback glyph, and the rest of the text follows.
TEST_F(FontTextTest, BytesDecodingToZeroDrawAsAMissingGlyphAndTheTextGoesOn) {
    Draw("draw_text", {RValue_Real(0), RValue_Real(0), Str("AZA\nB")});
    const std::vector<uint32_t> want = ReadScreen(0, 0, W, H);
    for (const char* text : {"A\x80\x80" "A\nB", "A\xC0\x80" "A\nB", "A\xE0\x80\x80" "A\nB", "A\xF0\x80\x80\x80" "A\nB"}) {
        ClearScreen(BLACK);
        Draw("draw_text", {RValue_Real(0), RValue_Real(0), Str(text)});
        EXPECT_EQ(ReadScreen(0, 0, W, H), want) << testing::PrintToString(text);
        EXPECT_EQ(Number("string_width", {Str(text)}), 12) << testing::PrintToString(text);
    }
}

TEST_F(FontTextTest, ColouredTextSpreadsTheColoursOverTheLine) {
    // Left corners red, right corners blue: the first glyph is reddest.
    Draw("draw_text_colour", {RValue_Real(0), RValue_Real(0), Str("AA"), RValue_Real(0x0000FF), RValue_Real(0xFF0000),
                              RValue_Real(0xFF0000), RValue_Real(0x0000FF), RValue_Real(1)});
    const uint32_t first = PixelAt(1, 2), second = PixelAt(5, 2);
    EXPECT_GT(Channel(first, 0), Channel(second, 0));
    EXPECT_LT(Channel(first, 2), Channel(second, 2));
}

}  // namespace

TEST_F(FontTextTest, FrameLayoutWrapsAlignsAndSpacesLines) {
    Text_SelectActiveFont();
    // The fixture font: 'A' advances 4, the space 2, glyphs are 5 high.
    struct Line {
        std::string text;
        float x, y, width;
        int32_t words;
        float gapExtra;
        bool operator==(const Line&) const = default;
    };
    struct Case {
        const char* what;
        const char* text;
        int32_t frameWidth, frameHeight, alignment;
        bool wrap;
        float charSpacing, lineSpacing, paragraphSpacing;
        std::vector<Line> lines;
        float widest, height;
    };
    const Case cases[] = {
        {"a word that no longer fits starts a line", "AA AA", 12, 20, 0, true, 0, 0, 0,
         {{"AA", 0, 0, 8, 1, 0}, {"AA", 0, 5, 8, 1, 0}}, 8, 10},
        {"without wrap one line a paragraph, right against the widest", "A\nAA", -1, -1, 2, false, 0, 0, 0,
         {{"A", 4, 0, 4, 0, 0}, {"AA", 0, 5, 8, 0, 0}}, 8, 10},
        {"centred in the middle of the frame", "A", 12, 15, 0x0101, true, 0, 0, 0, {{"A", 4, 5, 4, 1, 0}}, 4, 5},
        {"bottom of the frame", "A", 12, 15, 0x0200, true, 0, 0, 0, {{"A", 0, 10, 4, 1, 0}}, 4, 5},
        {"justified but for the paragraph's last line", "A A A", 11, 20, 3, true, 0, 0, 0,
         {{"A A", 0, 0, 10, 2, 1}, {"A", 0, 5, 4, 1, 0}}, 10, 10},
        {"leading spaces skipped, runs of spaces made one", "  A   A", 100, 20, 0, true, 0, 0, 0,
         {{"A A", 0, 0, 10, 2, 0}}, 10, 5},
        {"character, line and paragraph spacing", "AA\nA", 100, 40, 0, true, 1, 2, 3,
         {{"AA", 0, 0, 9, 1, 0}, {"A", 0, 10, 4, 1, 0}}, 9, 15},
        {"a leading break is an empty paragraph", "\n\r\nA", 100, 40, 0, true, 0, 0, 0, {{"A", 0, 5, 4, 1, 0}}, 4, 10},
        {"a word wider than the frame stands alone", "AAAA A", 10, 20, 0, true, 0, 0, 0,
         {{"AAAA", 0, 0, 16, 1, 0}, {"A", 0, 5, 4, 1, 0}}, 16, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TStringList list;
        float widest = -1, height = -1;
        Text_LayoutFrame(c.text, list, c.frameWidth, c.frameHeight, c.alignment, c.wrap, c.charSpacing, c.lineSpacing,
                         c.paragraphSpacing, &widest, &height);
        std::vector<Line> lines;
        for (int32_t i = 0; i < list.Count(); ++i) {
            std::string s;
            for (const uint32_t* p = list.Text((size_t)i); *p; ++p) s += (char)*p;
            const TextLine& l = list.lines[(size_t)i];
            lines.push_back({s, l.x, l.y, l.width, l.gapCount, l.gapExtra});
        }
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(widest, c.widest);
        EXPECT_EQ(height, c.height);
    }
}

TEST_F(FontTextTest, AFrameLayoutDrawsFromTheAscenderLineWithItsSpacing) {
    // A justified line "A A" with a gap extra of 1 and a character spacing
    // of 1; the fixture font's ascender is 0, so the glyphs hang a line
    // height (5) below y.
    TStringList list;
    Text_SelectActiveFont();
    Text_LayoutFrame("A A A", list, 14, 20, 3, true, 1, 0, 0, nullptr, nullptr);
    ASSERT_EQ(list.Count(), 2);
    ASSERT_EQ(list.lines[0].gapExtra, 1);  // 14 less "A A" measured 5 + 3 + 5
    Graphics_SetColour(0xFFFFFF);
    Text_DrawLayout(0, 0, list, 1);
    EXPECT_EQ(Lit(4), std::vector<int>{});
    // A at 0; the space 2, the spacing after both and the gap extra move the
    // next A by 4 + 1 + 2 + 1 + 1.
    EXPECT_EQ(Lit(5), (std::vector<int>{0, 1, 2, 9, 10, 11}));
    EXPECT_EQ(Lit(9), (std::vector<int>{0, 1, 2, 9, 10, 11}));
    EXPECT_EQ(Lit(10), (std::vector<int>{0, 1, 2}));  // the second line, 5 lower
}

}  // namespace font_text_test
