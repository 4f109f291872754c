// Fonts read from TrueType files at run time: text drawn with a free font
// against a reviewed picture, the glyph cache rendering on first use and
// evicting under pressure, kerning pairs and the character range, and files
// that are missing, damaged or no font at all.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/core/MemoryManager.h"
#include "runtime/datafile/AssetTables.h"
#include "runtime/datafile/GameData.h"
#include "runtime/graphics/DrawState.h"
#include "runtime/graphics/ImageFiles.h"
#include "runtime/graphics/TextureCodec.h"
#include "runtime/sprites/Font_Class.h"
#include "runtime/sprites/Font_GlyphCache.h"
#include "runtime/sprites/Font_Text.h"
#include "runtime/sprites/Sprite_Class.h"
#include "runtime/values/Function.h"
#include "runtime/values/SharedString.h"
#include "io_temp_tree.h"
#include "support/BuiltinCall.h"
#include "support/GfxTestKit.h"
#include "support/TrueTypeWriter.h"

// The character-map walk of the font library, passed through, counting the
// codes past the basic plane it gave to callers outside the library (whose
// own walks, the hinter's, cover ranges of their own): a test sees how far
// the reader walked a map.
namespace {
unsigned long g_CodesWalkedPastThePlane = 0;
}
extern "C" unsigned long FT_Get_Next_Char(void* face, unsigned long code, unsigned int* index) {
    using Walk = unsigned long (*)(void*, unsigned long, unsigned int*);
    static const Walk next = (Walk)dlsym(RTLD_NEXT, "FT_Get_Next_Char");
    const unsigned long at = next(face, code, index);
    Dl_info caller{};
    const bool fromLibrary = dladdr(__builtin_return_address(0), &caller) && caller.dli_fname &&
                             std::strstr(caller.dli_fname, "freetype");
    if (!fromLibrary && *index != 0 && at > 0xFFFF) ++g_CodesWalkedPastThePlane;
    return at;
}

namespace {

constexpr int W = 96, H = 24;
const uint32_t BLACK = Rgba(0, 0, 0);
const char* const DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string GOLDEN = std::string(KV_SOURCE_DIR) + "/tests/data/freetype_text.png";

class FontFreeTypeTest : public IoTempTree {
protected:
    void SetUp() override {
        IoTempTree::SetUp();
        if (!std::filesystem::exists(DEJAVU)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
        GFX_START_OR_SKIP(world, W, H);
        Function_Reset();
        Font_RegisterBuiltins();
        SpriteModule_Install();
        Font_Reset();
        Texture_FreeAll();
        DrawState_Reset();
        Text_ResetState();
        Font_SetGlyphCacheTextureSize(1024);
        Graphics_SetInterpolation(false);
        ClearScreen(BLACK);
        std::filesystem::create_directories(save);
        std::filesystem::copy_file(DEJAVU, save + "/sans.ttf");
    }
    void TearDown() override {
        Font_Reset();
        Text_Shutdown();
        Texture_FreeAll();
        Function_Reset();
        Font_SetGlyphCacheTextureSize(1024);
        Sprite_SetRecordReader(nullptr, nullptr);
        Font_SetRecordReader(nullptr, nullptr);
        GameData_UnregisterChunkReader(ChunkTag("BGND"));
        world.Stop();
        IoTempTree::TearDown();
    }

    RValue Call(const char* name, std::vector<RValue> args) { return Test_CallBuiltinFreeing(name, std::move(args)); }
    double Number(const char* name, std::vector<RValue> args) {
        RValue r = Call(name, std::move(args));
        const double d = RValue_Kind(r) == VALUE_REAL ? r.real : -999;
        RValue_Free(&r);
        return d;
    }
    static RValue Str(const char* text) {
        RValue v;
        RValue_InitStringCopy(&v, text);
        return v;
    }
    static RValue Num(double d) { return RValue_Real(d); }

    int32_t AddFont(const char* file, double size, double first = 32, double last = 127) {
        return (int32_t)Number("font_add", {Str(file), Num(size), Num(0), Num(0), Num(first), Num(last)});
    }
    void DrawText(int32_t font, float x, float y, const char* text) {
        RValue r = Call("draw_set_font", {Num(font)});
        RValue_Free(&r);
        r = Call("draw_text", {Num(x), Num(y), Str(text)});
        RValue_Free(&r);
    }

    GfxWorld world;
};

// Grey-level text in white on black: the picture was taken once from this
// draw and checked by eye; rasterisation may move a channel by a little.
TEST_F(FontFreeTypeTest, AntiAliasedTextMatchesTheReviewedPicture) {
    RValue r = Call("font_add_enable_aa", {Num(1)});
    RValue_Free(&r);
    const int32_t font = AddFont("sans.ttf", 12);
    ASSERT_GE(font, 0);
    Graphics_SetColour(0xFFFFFF);
    DrawText(font, 2, 2, "Kern AVg?");
    const std::vector<uint32_t> screen = ReadScreen(0, 0, W, H);
    if (std::getenv("KV_WRITE_GOLDEN")) {
        ASSERT_EQ(write_png_file((save + "/golden.png").c_str(), screen.data(), W, H), 1);  // files go to the save area
        std::filesystem::copy_file(save + "/golden.png", GOLDEN, std::filesystem::copy_options::overwrite_existing);
    }

    std::ifstream in(GOLDEN, std::ios::binary);
    ASSERT_TRUE(in.good()) << GOLDEN;
    const std::vector<uint8_t> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int32_t gw = 0, gh = 0;
    PngReader_Release();
    const uint32_t* golden = ReadPNG_ToRGBA(png.data(), png.size(), &gw, &gh, false);
    ASSERT_NE(golden, nullptr);
    ASSERT_EQ(gw, W);
    ASSERT_EQ(gh, H);
    int lit = 0, off = 0;
    for (int32_t i = 0; i < W * H; ++i) {
        lit += Channel(screen[(size_t)i], 0) > 0;
        if (!NearColour(screen[(size_t)i] | 0xFF000000u, golden[i] | 0xFF000000u, 24)) ++off;
    }
    PngReader_Release();
    EXPECT_GT(lit, 60);  // the text is there at all
    EXPECT_LE(off, 3) << "pixels away from the reviewed picture";
}

// More distinct glyphs in one frame than the cache has slots: each slot is
// reused while quads of its old glyph are still queued, and the picture
// must still equal the one drawn through a cache that holds everything.
TEST_F(FontFreeTypeTest, GlyphCacheEvictsAndStillDrawsEveryGlyph) {
    const char* text = "ABCDEFGHIJKLMNOP";
    const int32_t roomy = AddFont("sans.ttf", 10);
    ASSERT_GE(roomy, 0);
    DrawText(roomy, 0, 2, text);
    const std::vector<uint32_t> expected = ReadScreen(0, 0, W, H);

    ClearScreen(BLACK);
    Font_SetGlyphCacheTextureSize(32);  // a handful of slots
    const int32_t tight = AddFont("sans.ttf", 10);
    ASSERT_GE(tight, 0);
    const CFontVZ* f = Font_GetByIndex(tight);
    ASSERT_NE(f->glyphCache, nullptr);
    const size_t slots = f->glyphCache->slots.size();
    ASSERT_LT(slots, 16u);
    DrawText(tight, 0, 2, text);
    EXPECT_EQ(ReadScreen(0, 0, W, H), expected);
    EXPECT_GE(f->glyphCache->renders, 16u);

    // An evicted glyph is uncached; the next use renders it again.
    const FontGlyph* a = f->GetGlyph('A');
    ASSERT_NE(a, nullptr);
    EXPECT_GE(a->x, 0);
    int uncached = 0;
    for (const char* p = text; *p; ++p) {
        const auto it = std::lower_bound(f->glyphs.begin(), f->glyphs.end(), (uint16_t)*p,
                                         [](const FontGlyph& g, uint16_t c) { return g.ch < c; });
        uncached += it->x == -1 && it->y == -1;
    }
    EXPECT_EQ(uncached, 16 - (int)slots);
}

TEST_F(FontFreeTypeTest, GlyphsRenderOnFirstUseAndKeepTheirPlace) {
    const int32_t font = AddFont("sans.ttf", 12);
    ASSERT_GE(font, 0);
    const CFontVZ* f = Font_GetByIndex(font);
    EXPECT_EQ(f->texture, f->glyphCache->textureId);
    EXPECT_GT(f->lineHeight, 10);
    auto find = [&](uint16_t ch) {
        return &*std::lower_bound(f->glyphs.begin(), f->glyphs.end(), ch,
                                  [](const FontGlyph& g, uint16_t c) { return g.ch < c; });
    };
    const FontGlyph* q = find('Q');
    EXPECT_EQ(q->x, -1);
    EXPECT_EQ(q->y, -1);
    EXPECT_EQ(f->GetGlyph('Q'), q);
    const int16_t x = q->x, y = q->y;
    EXPECT_GE(x, 2);
    EXPECT_GE(y, 2);
    const uint64_t renders = f->glyphCache->renders;
    f->GetGlyph('Q');
    EXPECT_EQ(f->glyphCache->renders, renders);
    EXPECT_EQ(q->x, x);
    // The space is entered once and never rendered; a character the face
    // lacks falls back to U+25AF, which the face has.
    EXPECT_EQ(std::count_if(f->glyphs.begin(), f->glyphs.end(), [](const FontGlyph& g) { return g.ch == 0x20; }), 1);
    EXPECT_GT(f->GetGlyphAdvance(' '), 0);
    EXPECT_EQ(f->GetGlyph(0xE000)->ch, FONT_FALLBACK_GLYPH);
}

// A pair on glyph G under P applies when G follows P; pairs are built only
// for characters inside the font's range, which is clamped to 0..255.
TEST_F(FontFreeTypeTest, KerningPairsFollowTheDrawingOrderAndTheRange) {
    const int32_t wide = AddFont("sans.ttf", 24, -5, 300);
    ASSERT_GE(wide, 0);
    EXPECT_EQ(Number("font_get_first", {Num(wide)}), 0);
    EXPECT_EQ(Number("font_get_last", {Num(wide)}), 255);
    const CFontVZ* f = Font_GetByIndex(wide);
    const FontKerning* av = CFontVZ::FindKerning(f->GetGlyph('V'), 'A');
    ASSERT_NE(av, nullptr);
    EXPECT_LT(av->amount, 0);  // "AV" closes up
    // "A" then "V" measured without kerning, drawn with it.
    EXPECT_EQ(f->StringWidth(std::vector<uint32_t>{'A', 'V', 0}.data(), 0),
              f->GetGlyphAdvance('A') + f->GetGlyphAdvance('V'));

    const int32_t narrow = AddFont("sans.ttf", 24, 'B', 'Z');
    ASSERT_GE(narrow, 0);
    const CFontVZ* n = Font_GetByIndex(narrow);
    EXPECT_EQ(CFontVZ::FindKerning(n->GetGlyph('V'), 'A'), nullptr);  // 'A' is outside the range
    EXPECT_NE(n->GetGlyph('A'), nullptr);                               // but its glyph exists
}

// Every file that is no usable font is refused with a line on the console
// and leaves no slot in the font table.
TEST_F(FontFreeTypeTest, MissingAndDamagedFilesAreRefused) {
    std::ifstream in(DEJAVU, std::ios::binary);
    const std::string font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    struct Case {
        const char* file;
        std::string bytes;  // written to the save area unless the file is to be missing
        bool write;
        const char* message;
    };
    const Case cases[] = {
        {"nowhere.ttf", "", false, "FreeType :: unable to find font file nowhere.ttf"},
        {"text.ttf", "this is not a font at all", true, "Unable to open font file text.ttf"},
        {"empty.ttf", "", true, "Unable to open font file empty.ttf"},
        {"cut.ttf", font.substr(0, 64), true, "Unable to open font file cut.ttf"},
        {"../outside.ttf", "", false, "unable to find font file ../outside.ttf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        if (c.write) std::ofstream(save + "/" + c.file, std::ios::binary) << c.bytes;
        const int32_t count = Font_Count();
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(AddFont(c.file, 12), -1);
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        EXPECT_EQ(Font_Count(), count);
    }
    // A real font is still accepted afterwards, and named as an added font.
    const int32_t ok = AddFont("sans.ttf", 12);
    ASSERT_GE(ok, 0);
    EXPECT_EQ(std::string(Font_GetName(ok)), "__newfont" + std::to_string(ok));
}

// A character map that covers far more than the basic plane (one group from
// "A" to the last code a map can name, every character on one glyph) gives
// the basic plane's characters from "A" on, and the reader walks the map no
// further than its first code past the plane (the whole walk is four
// billion steps: a damaged font would hold the game for a minute).
TEST_F(FontFreeTypeTest, AMapPastTheBasicPlaneStopsAtItsEnd) {
    using namespace truetype;
    Font f;
    f.glyphs = {Outline({{{0, 0}, {0, 500}, {400, 0}}}), Outline({{{0, 0}, {300, 700}, {600, 0}}})};
    f.map = {{0x41, 1}};
    f.manyToOne = true;
    f.lastRunsTo = 0xFFFFFFFFu;
    const Bytes bytes = Write(f);
    std::ofstream(save + "/every_code.ttf", std::ios::binary)
        .write((const char*)bytes.data(), (std::streamsize)bytes.size());
    g_CodesWalkedPastThePlane = 0;
    const int32_t font = AddFont("every_code.ttf", 12);
    EXPECT_LE(g_CodesWalkedPastThePlane, 1u);
    ASSERT_GE(font, 0);
    const CFontVZ* loaded = Font_GetByIndex(font);
    // The space, then every code from "A" to the plane's last.
    ASSERT_EQ(loaded->glyphs.size(), 1u + (0xFFFF - 'A' + 1));
    EXPECT_EQ(loaded->glyphs[1].ch, 'A');
    EXPECT_EQ(loaded->glyphs.back().ch, 0xFFFF);
}

}  // namespace
