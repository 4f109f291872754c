// The texture-group builtins: loading, unloading, prefetching and flushing
// texture groups and single texture pages, their readiness and contents,
// the loading mode, and the texture debug lines.
#pragma once

#include <cstdint>

struct RValue;
class CInstance;

// 0 no texture lines, 1 lines for pages of texture groups, 2 also for pages
// of no group (texture_debug_messages).
extern int32_t TextureDebugLevel;

// The lines written when a page's GPU texture leaves the device or is put
// on it; the GPU texture layer calls them while TextureDebugLevel is not 0.
// A page index of -1 writes nothing.
void TextureLog_Flushed(int32_t page);
void TextureLog_Unpacked(int32_t page);

// tileset_get_name (1 argument): the tileset's name, "<undefined>" for none.
// Registered with the layer builtins.
void TextureGroup_TilesetGetName(RValue* result, CInstance* self, CInstance* other, int argc, RValue* args);

// texture_debug_messages, texture_flush, texture_is_ready, texture_prefetch
// and the texturegroup_ builtins.
void TextureGroup_RegisterBuiltins();
