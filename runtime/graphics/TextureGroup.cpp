// Texture groups: the TGIN chunk, group state and the debug overlay lines.
#include "runtime/graphics/TextureGroup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "runtime/graphics/GPUTexture.h"
#include "runtime/graphics/GraphicsServices.h"
#include "runtime/graphics/ResourceConsole.h"
#include "runtime/graphics/TexturePage.h"
#include "runtime/datafile/GameImage.h"

namespace {

std::vector<TextureGroup> g_Groups;

bool IsInternalName(const char* name) { return name && std::strncmp(name, "__QV__", 6) == 0; }

// An optional text: offset 0 is none.
bool OptionalText(const GameImage& image, uint64_t field, const char** out) {
    uint32_t offset = 0;
    if (!image.U32(field, &offset)) return false;
    if (offset == 0) {
        *out = nullptr;
        return true;
    }
    return image.Text(offset, out);
}

bool ReadList(const GameImage& image, uint64_t field, std::vector<int32_t>* out, ReadBudget* budget) {
    uint32_t offset = 0, count = 0, first = 0;
    if (!image.U32(field, &offset) || !image.List(offset, &count, &first) || !budget->Take(count)) return false;
    out->resize(count);
    for (uint32_t i = 0; i < count; ++i) image.I32(first + (uint64_t)i * 4, &(*out)[i]);
    return true;
}

}  // namespace

int32_t TextureGroup_Count() { return (int32_t)g_Groups.size(); }

TextureGroup* TextureGroup_Get(int32_t index) {
    return (index >= 0 && (size_t)index < g_Groups.size()) ? &g_Groups[(size_t)index] : nullptr;
}

void TextureGroup_Clear() { g_Groups.clear(); }

bool TextureGroup_LoadChunk(const GameImage& image, uint32_t payload, uint32_t size) {
    g_Groups.clear();
    int32_t version = 0;
    uint32_t count = 0, first = 0;
    if (size < 8 || !image.I32(payload, &version)) return GameData_Fail("Error attempting to load wad file: TGIN\n");
    if (version > 1) {
        Graphics_Console("Texture group chunk version %d is not supported\n", version);
        return true;
    }
    if (!image.List(payload + 4, &count, &first) || (uint64_t)count * 4 + 8 > size)
        return GameData_Fail("Error attempting to load wad file: the texture group list runs past its chunk\n");
    g_Groups.resize(count);
    ReadBudget budget(image);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t record = 0;
        image.U32(first + (uint64_t)i * 4, &record);
        TextureGroup& g = g_Groups[i];
        const char* name = nullptr;
        if (!image.Contains(record, 36) || !image.TextField(record, &name) ||
            !OptionalText(image, record + 4, &g.directory) || !OptionalText(image, record + 8, &g.extension) ||
            !image.I32(record + 12, &g.loadType) || !ReadList(image, record + 16, &g.textures, &budget) ||
            !ReadList(image, record + 20, &g.sprites, &budget) || !ReadList(image, record + 24, &g.skeletonSprites, &budget) ||
            !ReadList(image, record + 28, &g.fonts, &budget) || !ReadList(image, record + 32, &g.tilesets, &budget)) {
            g_Groups.clear();
            return GameData_Fail("Error attempting to load wad file: texture group %u lies outside the file\n", i);
        }
        g.name = name ? name : "";
        g.loaded = g.loadType == 0;
        g.fileTextureCount = (int32_t)g.textures.size();
        // Atlas pages of the group's skeleton sprites follow the file's pages.
        for (int32_t sprite : g.skeletonSprites) {
            int32_t pages = g_TextureServices.skeletonPageCount(sprite);
            for (int32_t p = 0; p < pages; ++p) g.textures.push_back(g_TextureServices.skeletonPageId(sprite, p));
        }
    }
    return true;
}

TextureGroup* TextureGroup_FindByName(const char* name, int32_t* index) {
    if (!name) return nullptr;
    for (size_t i = 0; i < g_Groups.size(); ++i)
        if (g_Groups[i].name && std::strcmp(g_Groups[i].name, name) == 0) {
            if (index) *index = (int32_t)i;
            return &g_Groups[i];
        }
    return nullptr;
}

TextureGroup* TextureGroup_FindByTexture(int32_t textureIndex) {
    for (TextureGroup& g : g_Groups)
        if (std::find(g.textures.begin(), g.textures.end(), textureIndex) != g.textures.end()) return &g;
    return nullptr;
}

int32_t TextureGroup_GetStatus(int32_t index) {
    TextureGroup* g = TextureGroup_Get(index);
    if (!g || !g_TextureLoadManager.initialised) return -1;
    if (g->fetched) return 3;
    if (g->loaded) return 2;
    return g_TextureLoadManager.FindGroupRequest(index, false) >= 0 ? 1 : 0;
}

void TextureGroup_RefreshState(int32_t index) {
    TextureGroup* g = TextureGroup_Get(index);
    if (!g) return;
    g->loaded = g->fetched = true;
    g->failed = false;
    for (int32_t t : g->textures) {
        TexturePage* p = Texture_Lookup(t);
        if (!p) {
            g->loaded = g->fetched = false;
            return;
        }
        if (p->loadError != 0) g->failed = true;
        if (!p->gpuTexture || p->borrowed) {
            g->loaded = g->fetched = false;
            return;
        }
        if (!(p->gpuTexture->flags & GPUTEX_UPLOADED)) g->fetched = false;
    }
}

void TextureGroup_RemapTextures(const int32_t* ids, uint32_t count) {
    for (TextureGroup& g : g_Groups)
        for (int32_t i = 0; i < g.fileTextureCount && (size_t)i < g.textures.size(); ++i) {
            int32_t n = g.textures[(size_t)i];
            if (n >= 0 && (uint32_t)n < count) g.textures[(size_t)i] = ids[n];
        }
}

void TextureGroup_AssignTextures() {
    for (size_t i = 0; i < g_Groups.size(); ++i)
        for (int32_t t : g_Groups[i].textures)
            if (TexturePage* p = Texture_Lookup(t)) {
                p->group = (int32_t)i;
                p->internalGroup = IsInternalName(g_Groups[i].name);
            }
}

void TextureGroup_DrawDebugInfo() {
    TextureServices& s = g_TextureServices;
    const uint32_t outline = 0xff000000u, colour = 0xffffffffu;
    s.debugText(10, 100, "Texture Group Info", outline, colour);
    float widest = 0;
    for (const TextureGroup& g : g_Groups) widest = std::max(widest, s.debugTextWidth(g.name));
    float column = 10 + std::max(200.0f, widest + 20);
    float line = s.debugLineHeight();
    float y = 100 + 2 * line;
    s.debugText(10, y, "Name:", outline, colour);
    s.debugText(column, y, "Status:", outline, colour);
    for (size_t i = 0; i < g_Groups.size(); ++i) {
        const TextureGroup& g = g_Groups[i];
        if (IsInternalName(g.name)) continue;
        y += line;
        const char* state = "Unknown";
        if (g_TextureLoadManager.initialised) {
            if (g.fetched) state = "Fetched";
            else if (!g.loaded && g_TextureLoadManager.FindGroupRequest((int32_t)i, false) >= 0) state = "Loading";
            else if (g.loaded) state = "Loaded";
            else state = "Unloaded";
        }
        s.debugText(10, y, g.name, outline, colour);
        s.debugText(column, y, state, outline, colour);
    }
}

// ---- Texture log ----

int32_t TextureDebugLevel = 0;

namespace {

void TextureLog(int32_t page, const char* what) {
    if (page == -1 || TextureDebugLevel == 0) return;
    const TexturePage* p = Texture_Lookup(page);
    const int32_t w = p ? p->width : 0, h = p ? p->height : 0;
    if (const TextureGroup* g = TextureGroup_FindByTexture(page)) {
        ResourceConsole_Debug("Texture %s - Group: \"%s\", Texture ID: %d, Width: %d, Height %d\n", what, g->name, page,
                              w, h);
    } else if (TextureDebugLevel > 1) {
        ResourceConsole_Debug("Texture %s - Group: None, Texture ID: %d, Width: %d, Height %d\n", what, page, w, h);
    }
}

}  // namespace

void TextureLog_Flushed(int32_t page) { TextureLog(page, "flushed"); }
void TextureLog_Unpacked(int32_t page) { TextureLog(page, "unpacked"); }
