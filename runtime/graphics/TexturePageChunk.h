// What the TXTR reader of the game data hands to the texture pages once the
// whole chunk is read: the texture index made for each record, in record
// order. The texture module installs it (Texture_Install); null skips it.
#pragma once

#include <cstdint>

using TextureChunkFinisher = void (*)(const int32_t* textureIds, uint32_t count);
extern TextureChunkFinisher g_TextureChunkFinished;
