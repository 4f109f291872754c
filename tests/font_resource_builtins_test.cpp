// The font builtins of the resource family: sprite fonts from a mapping
// string, proportional and monospaced, measured through the text builtins;
// replacing and deleting fonts with their refusals; the queries; and the
// texture, UV and info queries of a bitmap font on a page of a data file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/values/Array.h"
#include "runtime/values/Function.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/Struct.h"
#include "runtime/values/Variable.h"
#include "runtime/sprites/Font_Class.h"
#include "runtime/sprites/Font_Text.h"
#include "runtime/graphics/TextureCodec.h"
#include "runtime/datafile/AssetTables.h"
#include "runtime/datawriter/DataWriter_Sprite.h"
#include "runtime/datafile/GameDataFormat.h"
#include "runtime/sprites/Sprite_Class.h"
#include "runtime/core/MemoryManager.h"
#include "runtime/datafile/DataFileUpcalls.h"
#include "support/BuiltinCall.h"
#include "support/ErrorCapture.h"
#include "support/GameDataFixture.h"
#include "support/GfxTestKit.h"

namespace {

using namespace DataWriter;

class FontResTest : public GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        ASSERT_TRUE(world.Start(16, 16, GfxWorld::Null));
        Texture_FreeAll();
        SpriteModule_Install();
        Sprite_RegisterBuiltins();
        Font_RegisterBuiltins();
        Text_ResetState();
        g_DataFileUpcalls.createTexture = GfxTest_RawBlobTexture;
    }
    void TearDown() override {
        Text_ResetState();
        GameDataTest::TearDown();
        Texture_FreeAll();
        Sprite_SetRecordReader(nullptr, nullptr);
        Font_SetRecordReader(nullptr, nullptr);
        GameData_UnregisterChunkReader(ChunkTag("BGND"));
        world.Stop();
        Variable_InitNameTables(0, 0);  // the names the load added
    }

    // Page 0 (64 x 32) holds sprite 0: four 8 x 8 frames whose opaque part
    // is cropped to columns f .. f + 1 + f (2, 3, 4 and 5 wide), and font 0:
    // a bitmap font on the entry at (16, 8) with glyphs 'A' (kerned after
    // 'V', 'W' and 'Y') and 'V'.
    DataFile File() {
        DataFile f;
        f.header.majorVersion = 2;
        std::vector<uint32_t> pixels(64 * 32, 0xFFFFFFFFu);
        size_t size = 0;
        uint8_t* blob = TextureBlob_MakeRaw32(pixels.data(), 64, 32, &size);
        Texture t;
        t.width = 64, t.height = 32;
        t.data.assign(blob, blob + size);
        MemoryManager_Free(blob);
        f.textures.push_back(t);
        SpriteRecord s;
        s.name = "spr_letters";
        s.width = 8, s.height = 8;
        for (int16_t i = 0; i < 4; ++i)
            s.frames.push_back(ImageEntry{(int16_t)(10 * i), 0, (int16_t)(2 + i), 8, i, 0, (int16_t)(2 + i), 8, 8, 8, 0});
        f.raw.push_back(SpriteChunk({s}));
        FontRecord font;
        font.name = "fnt_title";
        font.displayName = "Title Face";
        font.size = 14;
        font.bold = true;
        font.firstWord = 65;
        font.last = 86;
        font.entry = ImageEntry{16, 8, 40, 20, 0, 0, 40, 20, 40, 20, 0};
        GlyphRecord a{'A', 1, 2, 6, 9, 7, 0, {{'V', -2}, {'W', -1}, {'Y', -3}}};
        GlyphRecord v{'V', 9, 2, 6, 9, 7, 0, {}};
        font.glyphs = {a, v};
        f.raw.push_back(FontChunk({font}));
        return f;
    }

    static RValue Call(const char* name, std::vector<RValue> args) { return Test_CallBuiltinFreeing(name, std::move(args)); }
    static double Real(const char* name, std::vector<RValue> args) {
        RValue r = Call(name, std::move(args));
        const double d = RValue_Kind(r) == VALUE_REAL ? r.real : -999;
        RValue_Free(&r);
        return d;
    }
    static std::string Text(const char* name, std::vector<RValue> args) {
        RValue r = Call(name, std::move(args));
        std::string s = RValue_Kind(r) == VALUE_STRING ? RValue_Text(&r) : "<not a string>";
        RValue_Free(&r);
        return s;
    }
    static RValue Str(const char* text) {
        RValue v;
        RValue_InitStringCopy(&v, text);
        return v;
    }
    static RValue Num(double d) { return RValue_Real(d); }

    // string_width in font f.
    static double Width(double f, const char* text) {
        Real("draw_set_font", {Num(f)});
        return Real("string_width", {Str(text)});
    }

    static double Member(QVObjectBase* o, const char* name) {
        RValue* cell = ObjectBase_FindMember(o, name);
        if (!cell) return -999;
        switch (RValue_Kind(*cell)) {
        case VALUE_REAL:
        case VALUE_BOOL: return cell->real;
        case VALUE_INT32: return cell->v32;
        case VALUE_INT64: return (double)cell->v64;
        default: return -998;
        }
    }

    GfxWorld world;
};

TEST_F(FontResTest, SpriteFontsFromAMappingMeasureProportionalAndMonospaced) {
    ASSERT_TRUE(Load(File()));
    // Proportional with separation 1: a 3, b 4, c 5, d 6 wide; the added space is as wide as the widest.
    const double prop = Real("font_add_sprite_ext", {Num(0), Str("abcd"), Num(1), Num(1)});
    ASSERT_GE(prop, 0);
    EXPECT_EQ(Text("font_get_name", {Num(prop)}), "__newfont" + std::to_string((int)prop));
    EXPECT_EQ(Text("font_get_fontname", {Num(prop)}), "spr_letters");
    const CFontVZ* f = Font_GetByIndex((int32_t)prop);
    ASSERT_EQ(f->glyphs.size(), 5u);
    EXPECT_EQ(f->GetGlyph('c')->offset, -2);
    EXPECT_EQ(Width(prop, "ab"), 7);
    EXPECT_EQ(Width(prop, "a d"), 3 + 6 + 6);
    EXPECT_EQ(Width(prop, "dcba"), 18);

    // Monospaced with separation 2: every glyph is 10 wide; a multi-byte
    // character maps like any other, and a map with a space gets no other.
    const double mono = Real("font_add_sprite_ext", {Num(0), Str("x\xC3\xA4 y"), Num(0), Num(2)});
    ASSERT_GE(mono, 0);
    EXPECT_EQ(Font_GetByIndex((int32_t)mono)->glyphs.size(), 4u);
    EXPECT_EQ(Width(mono, "x\xC3\xA4y"), 30);
    EXPECT_EQ(Width(mono, "x y"), 30);

    // More characters than frames: the fifth entry becomes the space.
    const double longer = Real("font_add_sprite_ext", {Num(0), Str("pqrstu"), Num(0), Num(0)});
    const CFontVZ* l = Font_GetByIndex((int32_t)longer);
    ASSERT_EQ(l->glyphs.size(), 5u);
    EXPECT_EQ(l->GetGlyph('t'), nullptr);
    EXPECT_NE(l->GetGlyph(' '), nullptr);

    // From a first character: A to D and a space; the first glyph is the space.
    const double letters = Real("font_add_sprite", {Num(0), Num(65), Num(1), Num(0)});
    EXPECT_EQ(Width(letters, "AD"), 2 + 5);
    EXPECT_EQ(Real("font_get_first", {Num(letters)}), 32);
    EXPECT_EQ(Real("font_get_last", {Num(letters)}), 37);
}

TEST_F(FontResTest, ReplaceDeleteAndQueriesOfMissingFonts) {
    ASSERT_TRUE(Load(File()));
    ErrorCapture errors;
    const double a = Real("font_add_sprite_ext", {Num(0), Str("ab"), Num(0), Num(0)});
    EXPECT_EQ(Real("font_replace_sprite_ext", {Num(a), Num(0), Str("wxyz"), Num(0), Num(0)}), 1);
    EXPECT_EQ(Font_GetByIndex((int32_t)a)->glyphs.size(), 5u);  // kept its index
    EXPECT_NE(Font_GetByIndex((int32_t)a)->GetGlyph('z'), nullptr);
    EXPECT_TRUE(errors.messages().empty());

    struct Refusal {
        const char* builtin;
        std::vector<double> args;
        double result;
        const char* message;
    };
    const Refusal refusals[] = {
        {"font_add_sprite", {9, 65, 0, 0}, -1, "Trying to create font from non-existing sprite."},
        {"font_replace_sprite", {a, 9, 65, 0, 0}, 0, "Trying to replace font from non-existing sprite."},
        {"font_replace_sprite", {77, 0, 65, 0, 0}, 0, "Trying to replace non-existing font."},
        {"font_delete", {77}, 0, "Trying to delete non-existing font."},
    };
    for (const Refusal& r : refusals) {
        errors.clear();
        std::vector<RValue> args;
        for (double d : r.args) args.push_back(Num(d));
        EXPECT_EQ(Real(r.builtin, args), r.result) << r.builtin;
        EXPECT_EQ(errors.last(), r.message) << r.builtin;
    }
    EXPECT_NE(Font_GetByIndex((int32_t)a)->GetGlyph('z'), nullptr);  // the refused replace left it alone

    errors.clear();
    EXPECT_EQ(Real("font_exists", {Num(a)}), 1);
    EXPECT_EQ(Real("font_delete", {Num(a)}), 1);
    EXPECT_EQ(Real("font_delete", {Num(a)}), 0);
    EXPECT_EQ(errors.last(), "Trying to delete non-existing font.");
    EXPECT_EQ(Real("font_exists", {Num(a)}), 0);
    EXPECT_EQ(Real("font_get_first", {Num(a)}), -1);
    EXPECT_EQ(Real("font_get_last", {Num(a)}), -1);
    EXPECT_EQ(Real("font_get_size", {Num(a)}), 0);
    EXPECT_EQ(Text("font_get_name", {Num(a)}), "<undefined>");
    EXPECT_EQ(Text("font_get_fontname", {Num(a)}), "");
    EXPECT_EQ(Real("font_set_cache_size", {Num(a), Num(64)}), 0);
    Real("font_add_enable_aa", {Num(1)});
    EXPECT_EQ(Real("font_add_get_enable_aa", {}), 1);
    Real("font_add_enable_aa", {Num(0)});
}

TEST_F(FontResTest, TextureUVsAndInfoOfABitmapFont) {
    ASSERT_TRUE(Load(File()));
    EXPECT_EQ(Text("font_get_fontname", {Num(0)}), "Title Face");
    EXPECT_EQ(Real("font_get_size", {Num(0)}), 14);
    EXPECT_EQ(Real("font_get_bold", {Num(0)}), 1);
    EXPECT_EQ(Real("font_get_italic", {Num(0)}), 0);
    EXPECT_EQ(Real("font_get_first", {Num(0)}), 65);

    RValue uvs = Call("font_get_uvs", {Num(0)});
    ASSERT_EQ(RValue_Kind(uvs), VALUE_ARRAY);
    const float rw = 1.0f / 64, rh = 1.0f / 32;
    const double expected[4] = {(double)(16 * rw), (double)(8 * rh), (double)(56 * rw), (double)(28 * rh)};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(uvs.arr->elements[i].real, expected[i]) << i;
    RValue_Free(&uvs);
    RValue texture = Call("font_get_texture", {Num(0)});
    ASSERT_EQ(RValue_Kind(texture), VALUE_PTR);
    EXPECT_EQ(texture.ptr, Font_GetByIndex(0)->GetEntry());

    RValue info = Call("font_get_info", {Num(0)});
    ASSERT_EQ(RValue_Kind(info), VALUE_OBJECT);
    EXPECT_EQ(Member(info.obj, "size"), 14);
    EXPECT_EQ(Member(info.obj, "spriteIndex"), -1);
    EXPECT_EQ(Member(info.obj, "bold"), 1);
    RValue* name = ObjectBase_FindMember(info.obj, "name");
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(RValue_Text(name), "Title Face");
    RValue* glyphs = ObjectBase_FindMember(info.obj, "glyphs");
    ASSERT_NE(glyphs, nullptr);
    RValue* a = ObjectBase_FindMember(glyphs->obj, "A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Member(a->obj, "x"), 1 + 16);  // on the page: glyph x plus the entry's x
    EXPECT_EQ(Member(a->obj, "y"), 2 + 8);
    EXPECT_EQ(Member(a->obj, "shift"), 7);
    RValue* kerning = ObjectBase_FindMember(a->obj, "kerning");
    ASSERT_NE(kerning, nullptr);
    ASSERT_EQ(RValue_Kind(*kerning), VALUE_ARRAY);
    std::vector<double> pairs;
    for (int32_t i = 0; i < kerning->arr->length; ++i) pairs.push_back(kerning->arr->elements[i].real);
    EXPECT_EQ(pairs, (std::vector<double>{'V', -2, 'W', -1, 'Y', -3}));
    RValue* v = ObjectBase_FindMember(glyphs->obj, "V");
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(ObjectBase_HasMember(v->obj, "kerning"));

    // A sprite font reports each glyph's frame; its texture is not an entry.
    const double sf = Real("font_add_sprite_ext", {Num(0), Str("ab"), Num(0), Num(0)});
    RValue sinfo = Call("font_get_info", {Num(sf)});
    RValue* sglyphs = ObjectBase_FindMember(sinfo.obj, "glyphs");
    ASSERT_NE(sglyphs, nullptr);
    EXPECT_EQ(Member(ObjectBase_FindMember(sglyphs->obj, "b")->obj, "char"), 1);
    EXPECT_FALSE(ObjectBase_HasMember(ObjectBase_FindMember(sglyphs->obj, "b")->obj, "x"));
    RValue whole = Call("font_get_uvs", {Num(sf)});
    ASSERT_EQ(RValue_Kind(whole), VALUE_ARRAY);
    EXPECT_EQ(whole.arr->elements[2].real, 1);
    RValue_Free(&whole);

    // Missing fonts: undefined info without a message; the texture queries raise.
    ErrorCapture errors;
    RValue none = Call("font_get_info", {Num(-1)});
    EXPECT_EQ(RValue_Kind(none), VALUE_UNDEFINED);
    EXPECT_TRUE(errors.messages().empty());
    RValue bad = Call("font_get_uvs", {Num(42)});
    RValue_Free(&bad);
    EXPECT_EQ(errors.last(), "trying to get texture from non-existing font");

    // A glyph's place on the page; a character the font lacks has none here.
    RValue placed = Call("font_cache_glyph", {Num(0), Num('A')});
    ASSERT_EQ(RValue_Kind(placed), VALUE_OBJECT);
    EXPECT_EQ(Member(placed.obj, "x"), 1 + 16);
    EXPECT_EQ(Member(placed.obj, "y"), 2 + 8);
    RValue missing = Call("font_cache_glyph", {Num(0), Num('z')});
    EXPECT_EQ(RValue_Kind(missing), VALUE_UNDEFINED);
}

}  // namespace
