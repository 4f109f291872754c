// The texture-group builtins: loading, unloading, prefetching and flushing
// texture groups and single texture pages, their readiness and contents,
// the loading mode, and the texture debug lines.
#pragma once

#include <cstdint>

struct RValue;
class CInstance;

// tileset_get_name (1 argument): the tileset's name, "<undefined>" for none.
// Registered after the layer builtins.
void TextureGroup_RegisterTilesetBuiltins();

// texture_debug_messages, texture_flush, texture_is_ready, texture_prefetch
// and the texturegroup_ builtins.
void TextureGroup_RegisterBuiltins();
