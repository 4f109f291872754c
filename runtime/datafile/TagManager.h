// Asset tags: interned tag strings and, per asset (type << 24 | index), the
// list of its tags, from the TAGS chunk and changed at run time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct GameImage;

bool Tags_LoadChunk(GameImage& image, uint32_t payload, uint32_t size);
void Tags_Reset();
bool Tags_AddToAsset(int32_t index, int32_t type, const std::vector<std::string>& tags);
bool Tags_RemoveFromAsset(int32_t index, int32_t type, const std::vector<std::string>& tags);
bool Tags_ClearAsset(int32_t index, int32_t type);
std::vector<const char*> Tags_GetAsset(int32_t index, int32_t type);
bool Tags_AssetHas(int32_t index, int32_t type, const std::vector<std::string>& tags, bool all);
std::vector<int32_t> Tags_FindAssetIds(const std::vector<std::string>& tags, int32_t type);
std::vector<std::string> Tags_FindAssetNames(const std::vector<std::string>& tags);

void Tags_Install();
void Tags_RegisterBuiltins();
