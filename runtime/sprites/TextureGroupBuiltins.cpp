// The texture-group builtins: argument handling, results and console lines
// over the texture groups and the texture-load manager (TextureGroup.h).
//
// A group argument is a string naming a group; any other value is a texture
// page index. Only the four content listings raise script errors (a wrong
// argument count); every other problem is a console line and the result -1
// (0 for texture_is_ready).
#include "runtime/sprites/TextureGroupBuiltins.h"

#include <algorithm>
#include <vector>

#include "runtime/sprites/Background_Class.h"
#include "runtime/values/Array.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/Function.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/BuiltinArgs.h"
#include "runtime/graphics/GPUTexture.h"
#include "runtime/graphics/TextureGroup.h"
#include "runtime/graphics/TexturePage.h"
#include "runtime/datafile/AssetTables.h"
#include "runtime/graphics/Frame.h"
#include "runtime/graphics/ResourceConsole.h"

namespace {

bool IsString(const RValue& v) { return RValue_Kind(v) == VALUE_STRING; }

// The group a string argument names; null (index -1) when none.
TextureGroup* GroupArg(const RValue* args, int n, int32_t* index) {
    *index = -1;
    if (!IsString(args[n])) return nullptr;
    const char* name = RValue_Text(&args[n]);
    return name ? TextureGroup_FindByName(name, index) : nullptr;
}

const char* NameArg(const RValue* args, int n) {
    const char* name = IsString(args[n]) ? RValue_Text(&args[n]) : nullptr;
    return name ? name : "";
}

// A page on the device: it has its own GPU texture (not one on loan) and
// that texture is uploaded.
bool OnDevice(const TexturePage* p) {
    return p && p->gpuTexture && !p->borrowed && (p->gpuTexture->flags & GPUTEX_UPLOADED);
}

void FlushPage(int32_t index) {
    TexturePage* p = Texture_Lookup(index);
    if (p && p->gpuTexture && !p->borrowed) GPUTexture_Flush(p->gpuTexture);
}

void PrefetchPage(int32_t index) {
    TexturePage* p = Texture_Get(index, false, false, true, true);
    if (p && p->gpuTexture && !p->borrowed) GPUTexture_Prefetch(p->gpuTexture);
}

static BUILTIN(F_TextureDebugMessages) {
    *result = RValue_Real(-1);
    TextureDebugLevel = Arg_GetInt32(args, 0);
}

static BUILTIN(F_TextureFlush) {
    *result = RValue_Real(-1);
    if (IsString(args[0])) {
        int32_t group = -1;
        TextureGroup* g = GroupArg(args, 0, &group);
        if (!g) {
            ResourceConsole_Runner("texture_flush(): Texture group %s not found\n", NameArg(args, 0));
            return;
        }
        g_TextureLoadManager.CancelGroupLoads(group, true);
        for (int32_t t : g->textures) FlushPage(t);
        return;
    }
    const int32_t page = Arg_GetInt32(args, 0);
    g_TextureLoadManager.CancelTextureLoads(page, true);
    FlushPage(page);
}

static BUILTIN(F_TextureIsReady) {
    *result = RValue_Real(0);
    if (IsString(args[0])) {
        int32_t group = -1;
        TextureGroup* g = GroupArg(args, 0, &group);
        if (!g) {
            ResourceConsole_Runner("texture_is_ready(): Texture group %s not found\n", NameArg(args, 0));
            return;
        }
        const bool ready = std::all_of(g->textures.begin(), g->textures.end(),
                                       [](int32_t t) { return OnDevice(Texture_Lookup(t)); });
        *result = RValue_Real(ready ? 1 : 0);
        return;
    }
    *result = RValue_Real(OnDevice(Texture_Lookup(Arg_GetInt32(args, 0))) ? 1 : 0);
}

static BUILTIN(F_TexturePrefetch) {
    *result = RValue_Real(-1);
    if (IsString(args[0])) {
        int32_t group = -1;
        TextureGroup* g = GroupArg(args, 0, &group);
        if (!g) {
            ResourceConsole_Runner("texture_prefetch(): Texture group %s not found\n", NameArg(args, 0));
            return;
        }
        for (int32_t t : g->textures) PrefetchPage(t);
        TextureGroup_RefreshState(group);
        return;
    }
    const int32_t page = Arg_GetInt32(args, 0);
    PrefetchPage(page);
    Texture_RefreshGroupOf(page);
}

// A new array of the numbers; empty for none.
void SetList(RValue* result, const std::vector<int32_t>& values) {
    RValue_SetNewArray(result, (int32_t)values.size());
    for (int32_t i = (int32_t)values.size() - 1; i >= 0; --i)
        *Array_GetWritableElement(result, i) = RValue_Real(values[(size_t)i]);
}

enum class Listing { Textures, Sprites, Fonts, Tilesets };

void ListGroup(RValue* result, int argc, RValue* args, Listing what, const char* builtin) {
    if (argc != 1) {
        Error_Raise("%s() - needs the name of the texture group", builtin);
        return;
    }
    int32_t group = -1;
    const TextureGroup* g = GroupArg(args, 0, &group);
    std::vector<int32_t> values;
    if (g) {
        switch (what) {
        case Listing::Textures: values = g->textures; break;
        case Listing::Sprites:
            // Skeleton sprites are sprites of the group as well.
            values = g->sprites;
            for (int32_t s : g->skeletonSprites)
                if (std::find(values.begin(), values.end(), s) == values.end()) values.push_back(s);
            break;
        case Listing::Fonts: values = g->fonts; break;
        case Listing::Tilesets: values = g->tilesets; break;
        }
    }
    SetList(result, values);
}

BUILTIN(F_TextureGroupGetTextures) {
    ListGroup(result, argc, args, Listing::Textures, "texturegroup_get_textures");
}
BUILTIN(F_TextureGroupGetSprites) {
    ListGroup(result, argc, args, Listing::Sprites, "texturegroup_get_sprites");
}
BUILTIN(F_TextureGroupGetFonts) {
    ListGroup(result, argc, args, Listing::Fonts, "texturegroup_get_fonts");
}
BUILTIN(F_TextureGroupGetTilesets) {
    ListGroup(result, argc, args, Listing::Tilesets, "texturegroup_get_tilesets");
}

static BUILTIN(F_TextureGroupLoad) {
    *result = RValue_Real(-1);
    if (!IsString(args[0])) return;
    int32_t group = -1;
    if (!GroupArg(args, 0, &group)) {
        ResourceConsole_Runner("texturegroup_load(): Texture group %s not found\n", NameArg(args, 0));
        return;
    }
    const bool prefetch = argc >= 2 ? Arg_GetBool(args, 1) : true;
    if (g_TextureLoadManager.LoadGroup(group, prefetch, g_TextureLoadManager.asynchronous)) *result = RValue_Real(0);
}

static BUILTIN(F_TextureGroupUnload) {
    *result = RValue_Real(-1);
    if (!IsString(args[0])) return;
    int32_t group = -1;
    if (!GroupArg(args, 0, &group)) {
        ResourceConsole_Debug("texturegroup_unload(): Texture group %s not found\n", NameArg(args, 0));
        return;
    }
    if (g_TextureLoadManager.UnloadGroup(group)) *result = RValue_Real(0);
}

static BUILTIN(F_TextureGroupGetStatus) {
    *result = RValue_Real(-1);
    if (!IsString(args[0])) return;
    int32_t group = -1;
    if (!GroupArg(args, 0, &group)) {
        ResourceConsole_Debug("texturegroup_get_status(): Texture group %s not found\n", NameArg(args, 0));
        return;
    }
    const int32_t status = TextureGroup_GetStatus(group);
    if (status == -1) {
        ResourceConsole_Debug("texturegroup_get_status(): Texture group %s status can't be determined\n",
                              NameArg(args, 0));
        return;
    }
    *result = RValue_Real(status);
}

static BUILTIN(F_TextureGroupSetMode) {
    *result = RValue_Real(-1);
    if (argc >= 1) g_TextureLoadManager.implicitLoading = !Arg_GetBool(args, 0);
    if (argc >= 2) {
        const bool debug = Arg_GetBool(args, 1);
        g_TextureLoadManager.debugMessages = debug;
        g_DebugOverlayFlags = debug ? 128 : 0;
    }
    if (argc >= 3) {
        int32_t sprite = Arg_GetInt32(args, 2);
        if (!SpriteTable_Exists(sprite)) {
            ResourceConsole_Runner("texturegroup_mode: Specified sprite %d does not exist, switching back to default\n",
                                   sprite);
            sprite = -1;
        }
        g_TextureLoadManager.fallbackSprite = sprite;
    }
}

BUILTIN(TextureGroup_TilesetGetName) {
    RValue_InitStringCopy(result, Background_GetName(Arg_GetInt32(args, 0)));
}

}  // namespace

void TextureGroup_RegisterTilesetBuiltins() {
    static const BuiltinEntry kBuiltins[] = {
        {"tileset_get_name", TextureGroup_TilesetGetName, 1},
    };
    Function_AddTable(kBuiltins);
}

void TextureGroup_RegisterBuiltins() {
    static const BuiltinEntry kBuiltins[] = {
        {"texture_debug_messages", F_TextureDebugMessages, 1},
        {"texture_flush", F_TextureFlush, 1},
        {"texture_is_ready", F_TextureIsReady, 1},
        {"texture_prefetch", F_TexturePrefetch, 1},
        {"texturegroup_get_textures", F_TextureGroupGetTextures, 1},
        {"texturegroup_get_sprites", F_TextureGroupGetSprites, 1},
        {"texturegroup_get_fonts", F_TextureGroupGetFonts, 1},
        {"texturegroup_get_tilesets", F_TextureGroupGetTilesets, 1},
        {"texturegroup_load", F_TextureGroupLoad, -1, 2},
        {"texturegroup_unload", F_TextureGroupUnload, 1},
        {"texturegroup_get_status", F_TextureGroupGetStatus, 1},
        {"texturegroup_set_mode", F_TextureGroupSetMode, -1, 3},
    };
    Function_AddTable(kBuiltins);
}
