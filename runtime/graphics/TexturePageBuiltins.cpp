// The texture_ and tileset_ builtins: argument checks and results only.
#include "runtime/values/Array.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/Function.h"
#include "runtime/values/RValue.h"
#include "runtime/graphics/TextureCodec.h"
#include "runtime/graphics/TexturePage.h"

namespace {

void SetUVs(RValue* result, const double values[8]) {
    RValue_SetNewArray(result, 8);
    for (int32_t i = 0; i < 8; ++i) *Array_GetWritableElement(result, i) = RValue_Real(values[i]);
}

// The eight numbers of an entry; the neutral answer when it cannot be had.
void EntryUVs(RValue* result, TexturePageEntry* e) {
    static const double kNeutral[8] = {0, 0, 1, 1, 0, 0, 1, 1};
    TexturePage* p = e ? Texture_GetForDraw(e->pageIndex) : nullptr;
    if (!p || p->gpuWidth <= 0 || p->gpuHeight <= 0 || e->boundingWidth == 0 || e->boundingHeight == 0) {
        SetUVs(result, kNeutral);
        return;
    }
    const double gw = p->gpuWidth, gh = p->gpuHeight;
    const double v[8] = {e->sourceX / gw,
                         e->sourceY / gh,
                         (e->sourceX + e->targetWidth) / gw,
                         (e->sourceY + e->targetHeight) / gh,
                         (double)e->targetX,
                         (double)e->targetY,
                         (double)e->sourceWidth / e->boundingWidth,
                         (double)e->sourceHeight / e->boundingHeight};
    SetUVs(result, v);
}

// Only pointer values that name an entry the runner knows are taken as
// entries; numbers (texture indices) and any other pointer are refused.
TexturePageEntry* ArgEntry(const RValue* args, int n) {
    if (RValue_Kind(args[n]) != VALUE_PTR) return nullptr;
    intptr_t value = Arg_GetPtrOrNumber(args, n);
    if (value == -1 || value == 0 || value <= (intptr_t)Texture_TableSize()) return nullptr;
    return TexturePageEntry_IsKnown((const void*)value) ? (TexturePageEntry*)value : nullptr;
}

int32_t ArgIndex(const RValue* args, int n) { return (int32_t)Arg_GetPtrOrNumber(args, n); }

BUILTIN(F_TextureGetWidth) {
    *result = RValue_Real(Texture_GetWidthUV(ArgIndex(args, 0)));
}

BUILTIN(F_TextureGetHeight) {
    *result = RValue_Real(Texture_GetHeightUV(ArgIndex(args, 0)));
}

BUILTIN(F_TextureGetUVs) {
    EntryUVs(result, ArgEntry(args, 0));
}

BUILTIN(F_TexturePreload) {
    *result = RValue_Real(-1);
    Texture_Preload(ArgIndex(args, 0));
}

BUILTIN(F_TextureSetPriority) {
    *result = RValue_Real(-1);
    int32_t priority = Arg_GetInt32(args, 1);
    Texture_SetPriority(ArgIndex(args, 0), priority);
}

BUILTIN(F_TextureGlobalScale) {
    *result = RValue_Real(-1);
    if (!TextureCodec_SetGlobalScale(Arg_GetInt32(args, 0)))
        Error_Raise("texture global scale needs to be a positive power of 2 integer (i.e. 1, 2, 4, 8....)");
}

TexturePageEntry* TilesetEntry(const RValue* args) {
    int32_t index = Arg_GetInt32(args, 0);
    if (!g_TextureServices.backgroundExists(index)) {
        Error_Raise("Trying to get texture from non-existing background.");
        return nullptr;
    }
    return g_TextureServices.backgroundEntry(index);
}

BUILTIN(F_TilesetGetTexture) {
    *result = RValue_Real(-1);
    if (TexturePageEntry* e = TilesetEntry(args)) *result = RValue_Ptr(e);
}

BUILTIN(F_TilesetGetUVs) {
    *result = RValue_Real(-1);
    int32_t index = Arg_GetInt32(args, 0);
    if (!g_TextureServices.backgroundExists(index)) {
        Error_Raise("Trying to get texture from non-existing background.");
        return;
    }
    EntryUVs(result, g_TextureServices.backgroundEntry(index));
}

}  // namespace

void Texture_RegisterBuiltins() {
    static const BuiltinEntry kBuiltins[] = {
        {"texture_get_width", F_TextureGetWidth, 1},
        {"texture_get_height", F_TextureGetHeight, 1},
        {"texture_get_uvs", F_TextureGetUVs, 1},
        {"texture_preload", F_TexturePreload, 1},
        {"texture_set_priority", F_TextureSetPriority, 2},
        {"texture_global_scale", F_TextureGlobalScale, 1},
        {"tileset_get_texture", F_TilesetGetTexture, 1},
        {"tileset_get_uvs", F_TilesetGetUVs, 1},
    };
    Function_AddTable(kBuiltins);
}
