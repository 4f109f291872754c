// The font builtins of the resource family: fonts added from font files,
// sprite fonts added, replaced and deleted at run time, the font queries,
// and the texture, UV and info queries for scripts that draw glyphs themselves. Each wrapper reads its
// arguments, calls the font table or the font and sets the result.
#include <string>

#include "runtime/core/Utf8.h"
#include "runtime/values/Array.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/Function.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/Struct.h"
#include "runtime/sprites/Font_Class.h"
#include "runtime/values/BuiltinArgs.h"
#include "runtime/datafile/AssetTables.h"
#include "runtime/sprites/Sprite_Class.h"

void Font_RegisterResourceBuiltins();

namespace {

// Fonts added from font files while this is on get grey-level glyphs.
bool g_FontAddAntiAlias = false;

// The string map of a sprite font whose frames show first, first + 1, ...
std::string MapFrom(int32_t first, int32_t frames) {
    std::string map;
    char buffer[4];
    for (int32_t i = 0; i < frames; ++i) {
        const int64_t cp = (int64_t)first + i;
        if (cp < 1 || cp > 0xFFFF) break;  // glyphs hold 16-bit code units
        char* cursor = buffer;
        Utf8_WriteChar(&cursor, (uint32_t)cp);
        map.append(buffer, (size_t)(cursor - buffer));
    }
    return map;
}

// A new sprite font in the table; -1 when it could not be built.
int32_t AddSpriteFont(int32_t sprite, const char* map, bool proportional, int32_t separation) {
    auto* f = new CFontVZ();
    if (!f->InitSpriteFont(sprite, map, proportional, separation) || !f->valid) {
        delete f;
        return -1;
    }
    return Font_Append(f);
}

// Rebuilds a font in place as a sprite font; the old font stays when the new one is invalid.
bool ReplaceWithSpriteFont(int32_t font, int32_t sprite, const char* map, bool proportional, int32_t separation) {
    CFontVZ* old = Font_GetByIndex(font);
    if (!old) return false;
    auto* f = new CFontVZ();
    const bool ok = f->InitSpriteFont(sprite, map, proportional, separation) && f->valid;
    if (ok) old->Swap(*f);
    delete f;
    return ok;
}

static BUILTIN(F_FontAdd) {
    const char* file = Arg_GetString(args, 0);
    *result = RValue_Real(Font_AddFile(file ? file : "", Arg_GetFloat(args, 1), Arg_GetBool(args, 2),
                                       Arg_GetBool(args, 3), Arg_GetInt32(args, 4), Arg_GetInt32(args, 5),
                                       g_FontAddAntiAlias));
}

static BUILTIN(F_FontAddEnableAA) { g_FontAddAntiAlias = Arg_GetBool(args, 0); }
static BUILTIN(F_FontAddGetEnableAA) { *result = RValue_Real(g_FontAddAntiAlias ? 1 : 0); }

static BUILTIN(F_FontAddSprite) {
    *result = RValue_Real(-1);
    const int32_t sprite = Arg_GetInt32(args, 0);
    CSprite* s = Sprite_GetByIndex(sprite);
    if (!s) {
        Error_Raise("Trying to create font from non-existing sprite.");
        return;
    }
    const std::string map = MapFrom(Arg_GetInt32(args, 1), s->frameCount);
    *result = RValue_Real(AddSpriteFont(sprite, map.c_str(), Arg_GetBool(args, 2), Arg_GetInt32(args, 3)));
}

static BUILTIN(F_FontAddSpriteExt) {
    *result = RValue_Real(-1);
    const int32_t sprite = Arg_GetInt32(args, 0);
    if (!Sprite_GetByIndex(sprite)) {
        Error_Raise("Trying to create font from non-existing sprite.");
        return;
    }
    const std::string map = Arg_GetString(args, 1) ? Arg_GetString(args, 1) : "";
    *result = RValue_Real(AddSpriteFont(sprite, map.c_str(), Arg_GetBool(args, 2), Arg_GetInt32(args, 3)));
}

// The checks both replace forms share: false after the report.
bool ReplaceTargets(RValue* result, RValue* args, CSprite** sprite) {
    *result = RValue_Real(0);
    if (!Font_Exists(Arg_GetInt32(args, 0))) {
        Error_Raise("Trying to replace non-existing font.");
        return false;
    }
    *sprite = Sprite_GetByIndex(Arg_GetInt32(args, 1));
    if (!*sprite) {
        Error_Raise("Trying to replace font from non-existing sprite.");
        return false;
    }
    return true;
}

static BUILTIN(F_FontReplaceSprite) {
    CSprite* s = nullptr;
    if (!ReplaceTargets(result, args, &s)) return;
    const std::string map = MapFrom(Arg_GetInt32(args, 2), s->frameCount);
    const bool ok = ReplaceWithSpriteFont(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), map.c_str(),
                                          Arg_GetBool(args, 3), Arg_GetInt32(args, 4));
    *result = RValue_Real(ok ? 1 : 0);
}

static BUILTIN(F_FontReplaceSpriteExt) {
    CSprite* s = nullptr;
    if (!ReplaceTargets(result, args, &s)) return;
    const std::string map = Arg_GetString(args, 2) ? Arg_GetString(args, 2) : "";
    const bool ok = ReplaceWithSpriteFont(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), map.c_str(),
                                          Arg_GetBool(args, 3), Arg_GetInt32(args, 4));
    *result = RValue_Real(ok ? 1 : 0);
}

static BUILTIN(F_FontDelete) {
    const int32_t font = Arg_GetInt32(args, 0);
    *result = RValue_Real(0);
    if (!Font_Exists(font)) {
        Error_Raise("Trying to delete non-existing font.");
        return;
    }
    *result = RValue_Real(Font_Delete(font) ? 1 : 0);
}

static BUILTIN(F_FontExists) { *result = RValue_Real(Font_Exists(Arg_GetInt32(args, 0)) ? 1 : 0); }
static BUILTIN(F_FontGetName) { RValue_InitStringCopy(result, Font_GetName(Arg_GetInt32(args, 0))); }

static BUILTIN(F_FontGetFontName) {
    const CFontVZ* f = Font_GetByIndex(Arg_GetInt32(args, 0));
    RValue_InitStringCopy(result, f ? f->name.c_str() : "");
}

// Queries: the font's value, or the given answer for a missing font.
template <typename F>
void FontQuery(RValue* result, RValue* args, double missing, F read) {
    const CFontVZ* f = Font_GetByIndex(Arg_GetInt32(args, 0));
    *result = RValue_Real(f ? (double)read(f) : missing);
}

static BUILTIN(F_FontGetSize) { FontQuery(result, args, 0, [](const CFontVZ* f) { return f->size; }); }
static BUILTIN(F_FontGetBold) { FontQuery(result, args, 0, [](const CFontVZ* f) { return f->bold ? 1 : 0; }); }
static BUILTIN(F_FontGetItalic) { FontQuery(result, args, 0, [](const CFontVZ* f) { return f->italic ? 1 : 0; }); }
static BUILTIN(F_FontGetFirst) { FontQuery(result, args, -1, [](const CFontVZ* f) { return f->first; }); }
static BUILTIN(F_FontGetLast) { FontQuery(result, args, -1, [](const CFontVZ* f) { return f->last; }); }

// Kept for scripts written for runners with a glyph cache of their own size.
BUILTIN(F_FontSetCacheSize) { *result = RValue_Real(0); }

// ---- Texture, UV and info queries ----

const CFontVZ* TextureFont(RValue* args) {
    const int32_t index = Arg_GetInt32(args, 0);
    const CFontVZ* f = Font_Exists(index) ? Font_GetByIndex(index) : nullptr;
    if (!f) Error_Raise("trying to get texture from non-existing font");
    return f;
}

static BUILTIN(F_FontGetTexture) {
    *result = RValue_Real(-1);
    const CFontVZ* f = TextureFont(args);
    if (!f) return;
    if (f->GetEntry()) *result = RValue_Ptr(const_cast<void*>(f->GetEntry()));
    else *result = RValue_Ptr((void*)(intptr_t)f->GetTexture());
}

static BUILTIN(F_FontGetUVs) {
    const CFontVZ* f = TextureFont(args);
    if (!f) return;
    double v[4] = {0, 0, 1, 1};
    if (f->GetEntry()) {
        const SpritePageEntry e = PageEntry_Read(f->GetEntry());
        const TexturePage* page = Texture_Get(e.pageIndex, false, false, false, true);
        if (page && page->width > 0 && page->height > 0) {
            const float rw = 1.0f / (float)page->width, rh = 1.0f / (float)page->height;
            v[0] = (double)((float)e.sourceX * rw);
            v[1] = (double)((float)e.sourceY * rh);
            v[2] = (double)((float)(e.sourceX + e.targetWidth) * rw);
            v[3] = (double)((float)(e.sourceY + e.targetHeight) * rh);
        }
    }
    RValue_SetNewArray(result, 4);
    for (int32_t i = 0; i < 4; ++i) *Array_GetWritableElement(result, i) = RValue_Real(v[i]);
}

QVObjectBase* GlyphStruct(const CFontVZ* f, const FontGlyph& g, int32_t entryX, int32_t entryY) {
    QVObjectBase* s = Struct_New();
    if (f->spriteIndex >= 0) {
        ObjectBase_SetMemberInt(s, "char", g.w);
        return s;
    }
    ObjectBase_SetMemberInt(s, "char", g.ch);
    ObjectBase_SetMemberReal(s, "x", (double)g.x + entryX);
    ObjectBase_SetMemberReal(s, "y", (double)g.y + entryY);
    ObjectBase_SetMemberInt(s, "w", g.w);
    ObjectBase_SetMemberInt(s, "h", g.h);
    ObjectBase_SetMemberInt(s, "shift", g.shift);
    ObjectBase_SetMemberInt(s, "offset", g.offset);
    if (!g.kerning.empty()) {
        const int32_t n = (int32_t)g.kerning.size();
        RValue pairs = RValue_Undefined();
        RValue_SetNewArray(&pairs, 2 * n);
        // Filled from the last element down, so the array is sized once.
        for (int32_t i = n - 1; i >= 0; --i) {
            *Array_GetWritableElement(&pairs, 2 * i + 1) = RValue_Real(g.kerning[(size_t)i].amount);
            *Array_GetWritableElement(&pairs, 2 * i) = RValue_Real(g.kerning[(size_t)i].previous);
        }
        ObjectBase_SetMemberValue(s, "kerning", &pairs);
        RValue_Free(&pairs);
    }
    return s;
}

static BUILTIN(F_FontGetInfo) {
    *result = RValue_Undefined();
    const CFontVZ* f = Font_GetByIndex(Arg_GetInt32(args, 0));
    if (!f) return;
    int32_t entryX = 0, entryY = 0, texture = f->GetTexture();
    if (f->GetEntry()) {
        const SpritePageEntry e = PageEntry_Read(f->GetEntry());
        entryX = e.sourceX, entryY = e.sourceY, texture = e.pageIndex;
    }
    Struct_Create(result);
    QVObjectBase* info = result->obj;
    OwnerScope owner(info);
    ObjectBase_SetMemberInt(info, "ascenderOffset", f->ascenderOffset);
    ObjectBase_SetMemberInt(info, "ascender", f->ascender);
    ObjectBase_SetMemberReal(info, "size", f->size);
    ObjectBase_SetMemberInt(info, "spriteIndex", f->spriteIndex);
    ObjectBase_SetMemberInt(info, "texture", texture);
    ObjectBase_SetMemberString(info, "name", f->name.c_str());
    ObjectBase_SetMemberBool(info, "bold", f->bold);
    ObjectBase_SetMemberBool(info, "italic", f->italic);
    QVObjectBase* glyphs = Struct_New();
    ObjectBase_SetMemberObject(info, "glyphs", glyphs);
    char name[8];
    for (const FontGlyph& g : f->glyphs) {
        char* cursor = name;
        Utf8_WriteChar(&cursor, g.ch);
        *cursor = 0;
        ObjectBase_SetMemberObject(glyphs, name, GlyphStruct(f, g, entryX, entryY));
    }
}

// font_cache_glyph: where a character's glyph lies on the font's page (the
// glyph of U+25AF for a character the font lacks); undefined when neither
// glyph exists. Bitmap fonts have every glyph placed already; a FreeType
// font renders the glyph into its cache here.
static BUILTIN(F_FontCacheGlyph) {
    *result = RValue_Undefined();
    const CFontVZ* f = TextureFont(args);
    if (!f) return;
    const FontGlyph* g = f->GetGlyph((uint32_t)Arg_GetInt32(args, 1));
    if (!g) g = f->GetGlyph(FONT_FALLBACK_GLYPH);
    if (!g) return;
    int32_t entryX = 0, entryY = 0;
    if (f->GetEntry()) {
        const SpritePageEntry e = PageEntry_Read(f->GetEntry());
        entryX = e.sourceX, entryY = e.sourceY;
    }
    Struct_Create(result);
    ObjectBase_SetMemberReal(result->obj, "x", (double)g->x + entryX);
    ObjectBase_SetMemberReal(result->obj, "y", (double)g->y + entryY);
}

}  // namespace

void Font_RegisterResourceBuiltins() {
    static const BuiltinEntry kBuiltins[] = {
        {"font_add", F_FontAdd, 6},
        {"font_add_enable_aa", F_FontAddEnableAA, 1},
        {"font_add_get_enable_aa", F_FontAddGetEnableAA, 0},
        {"font_add_sprite", F_FontAddSprite, 4},
        {"font_add_sprite_ext", F_FontAddSpriteExt, 4},
        {"font_replace_sprite", F_FontReplaceSprite, 5},
        {"font_replace_sprite_ext", F_FontReplaceSpriteExt, 5},
        {"font_delete", F_FontDelete, 1},
        {"font_exists", F_FontExists, 1},
        {"font_get_name", F_FontGetName, 1},
        {"font_get_fontname", F_FontGetFontName, 1},
        {"font_get_size", F_FontGetSize, 1},
        {"font_get_bold", F_FontGetBold, 1},
        {"font_get_italic", F_FontGetItalic, 1},
        {"font_get_first", F_FontGetFirst, 1},
        {"font_get_last", F_FontGetLast, 1},
        {"font_set_cache_size", F_FontSetCacheSize, 2},
        {"font_get_texture", F_FontGetTexture, 1},
        {"font_get_uvs", F_FontGetUVs, 2},
        {"font_get_info", F_FontGetInfo, 1},
        {"font_cache_glyph", F_FontCacheGlyph, 2},
    };
    Function_AddTable(kBuiltins);
}
