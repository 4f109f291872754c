// Texture groups, embedded images and the texture-load manager.
//
// The game's pages are grouped into texture groups (TGIN chunk). A group of
// load type 0 comes with the data file; one of load type 1 is loaded on
// demand from external files, one file per page, named
// "<directory>/<group>_<n><extension>" (or "<group>_<n><extension>"), and a
// page with no group from "texture_<fileIndex>.qvtex". Names come from the
// data file, so a name that is absolute or climbs out with ".." is refused
// and the load fails; the file is read from the save area when it is there,
// else from the game's bundle folder.
//
// The manager runs load requests: a group request makes one texture request
// per page of the group and waits for them; a texture request finds, reads,
// decodes and uploads one page. Requests run synchronously (to the end, in
// the caller) or asynchronously: then Update, called once per frame at the
// start of the draw stage, moves each request one step, the file is read and
// the pixels decoded on the job workers, and the GPU texture is always made
// on the main thread. Workers store what they produce only under the lock
// "TextureLoadMutex" (recursive) and find their request by id, so a request
// freed meanwhile is simply not found. A request that is reading or
// decoding is never freed until its worker has reported back.
//
// Embedded images (EMBI chunk) are named texture page entries; the one named
// "fallbacktexture" is the last fallback of a page lookup.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/core/Support_Various.h"
#include "runtime/graphics/GPUTexture.h"

struct TexturePageEntry;
struct TexturePage;
struct GameImage;

struct TextureGroup {
    const char* name = "";            // inside the game image; "__QV__..." is internal
    const char* directory = nullptr;  // folder of the external files, or none
    const char* extension = nullptr;  // with its dot, or none
    int32_t loadType = 0;             // 0 in the data file, 1 external files on demand
    bool loaded = false;              // every page has its own GPU texture
    bool fetched = false;             // ... and every one is uploaded
    bool failed = false;              // some page failed to load
    int32_t fileTextureCount = 0;     // entries of `textures` read from the file
    std::vector<int32_t> textures;    // texture indices (after the remap), then skeleton atlas pages
    std::vector<int32_t> sprites, skeletonSprites, fonts, tilesets;
};

struct EmbeddedImage {
    const char* name;          // inside the game image
    TexturePageEntry* entry;   // inside the game image
};

// ---- Groups ----
int32_t TextureGroup_Count();
TextureGroup* TextureGroup_Get(int32_t index);
// TGIN: false when the chunk is refused (version above 1) or damaged.
bool TextureGroup_LoadChunk(const GameImage& image, uint32_t payload, uint32_t size);
TextureGroup* TextureGroup_FindByName(const char* name, int32_t* index = nullptr);
TextureGroup* TextureGroup_FindByTexture(int32_t textureIndex);
// -1 out of range or no manager; 3 fetched; 2 loaded; 1 a request pending; 0 none.
int32_t TextureGroup_GetStatus(int32_t index);
void TextureGroup_RefreshState(int32_t index);
// After the TXTR chunk: file texture numbers become texture indices, and
// every page learns its group.
void TextureGroup_RemapTextures(const int32_t* textureIds, uint32_t count);
void TextureGroup_AssignTextures();
void TextureGroup_DrawDebugInfo();
void TextureGroup_Clear();

// ---- Texture log ----
// 0 no texture lines, 1 lines for pages of texture groups, 2 also for pages
// of no group (texture_debug_messages).
extern int32_t TextureDebugLevel;
// The lines written when a page's GPU texture leaves the device or is put
// on it; the GPU texture layer calls them while TextureDebugLevel is not 0.
// A page index of -1 writes nothing.
void TextureLog_Flushed(int32_t page);
void TextureLog_Unpacked(int32_t page);

// ---- Embedded images ----
bool EmbeddedImage_LoadChunk(const GameImage& image, uint32_t payload, uint32_t size);
void EmbeddedImage_FindFallback();
EmbeddedImage* EmbeddedImage_Find(const char* name, bool substring);
EmbeddedImage* EmbeddedImage_Fallback();
int32_t EmbeddedImage_Count();
EmbeddedImage* EmbeddedImage_Get(int32_t index);
// Entries outside the TPAG chunk learn their texture index as TPAG's do.
void EmbeddedImage_RemapTextures(const int32_t* textureIds, uint32_t count);
void EmbeddedImage_Clear();

// ---- Requests ----
enum TextureDecodeKind : int32_t { TEXTURE_DECODE_NONE = -1, TEXTURE_DECODE_PNG = 1, TEXTURE_DECODE_CODEC = 2 };

struct TextureGroupRequest {
    int32_t id;
    int32_t group;
    bool fetch;     // also upload the pages
    int32_t state;  // 0 new, 1 waiting, 2 loaded, 3 cancelled, 4 finished, 5 invalid group, 6 group failed
    bool cancel;
    TextureGroupRequest* next;
    TextureGroupRequest* previous;
};

struct TextureRequest {
    int32_t id;
    int32_t texture;
    bool fetch;
    char* fileName;        // owned
    uint8_t* data;         // file bytes (memory-manager block)
    int32_t size;
    uint32_t* pixels;      // decoded pixels (memory-manager block)
    int32_t width, height;
    TextureCellMask cells; // of `pixels`, built by the worker that decoded them
    int32_t decodeKind;
    // 0 new, 1 locate, 2 reading, 3 decode on a worker, 4 decoding, 5 create
    // here, 6 pixels decoded, 7 fetch, 8 done, 9 cancelled, 10 finished,
    // 11 no record, 12 load failed, 13 decode failed
    int32_t state;
    bool cancel;
    TexturePage* page;
    TextureRequest* next;
    TextureRequest* previous;
};

class TextureLoadManager {
public:
    bool implicitLoading = true;  // pages missing at draw time load on demand
    bool debugMessages = false;
    bool asynchronous = true;     // on-demand requests run asynchronously
    int32_t fallbackSprite = -1;  // sprite whose first page is the first fallback
    bool initialised = false;
    Mutex mutex;                  // "TextureLoadMutex"

    void Init();
    bool LoadGroup(int32_t group, bool fetch, bool asynchronous);
    bool UnloadGroup(int32_t group);
    void Update();
    bool ProcessGroupRequest(TextureGroupRequest* request, bool asynchronous);
    bool ProcessTextureRequest(TextureRequest* request, bool asynchronous);
    int32_t FindGroupRequest(int32_t group, bool fetch);
    // A pending texture request for the page with the fetch flag set, or -1.
    int32_t FindFetchingTextureRequest(int32_t texture);
    TextureRequest* FindTextureRequest(int32_t id);
    void CancelGroupRequest(TextureGroupRequest* request, bool cascade);
    void CancelGroupLoads(int32_t group, bool cascade);
    void CancelTextureLoads(int32_t texture, bool cascade);
    bool HasPendingRequests();
    // Waits for the workers, then frees every pending request (shut-down and tests).
    void Reset();

    TextureGroupRequest* NewGroupRequest(int32_t group, bool fetch);
    TextureRequest* NewTextureRequest(int32_t texture, bool fetch);
    static void FreeGroupRequest(TextureGroupRequest* request);
    static void FreeTextureRequest(TextureRequest* request);

    // Worker completions.
    static void OnFileLoaded(uint8_t* data, int32_t size, void* requestId);
    static void OnDecodeDone(uint32_t* pixels, int32_t width, int32_t height, int32_t requestId);

private:
    bool StepGroupRequest(TextureGroupRequest* request, bool asynchronous, bool* result);
    bool StepTextureRequest(TextureRequest* request, bool asynchronous, bool* result);
    bool GroupHasPendingPages(int32_t group);

    TextureRequest* textureFirst_ = nullptr;
    TextureRequest* textureLast_ = nullptr;
    int32_t textureCount_ = 0;
    TextureGroupRequest* groupFirst_ = nullptr;
    TextureGroupRequest* groupLast_ = nullptr;
    int32_t groupCount_ = 0;
    int32_t nextGroupId_ = 0;
    int32_t nextTextureId_ = 0;
};
extern TextureLoadManager g_TextureLoadManager;

// Releases the lock when the scope ends, also by an exception.
struct TextureLoadUnlockScope {
    TextureLoadUnlockScope();
    ~TextureLoadUnlockScope();
    TextureLoadUnlockScope(const TextureLoadUnlockScope&) = delete;
    TextureLoadUnlockScope& operator=(const TextureLoadUnlockScope&) = delete;
};

// texturegroup_set_mode: explicit, debug messages, fallback sprite.
void TextureLoadManager_SetMode(bool explicitMode, bool debug, int32_t fallbackSprite);
// GPUTexture_Flush on every GPU texture, except those kept on flush unless forced.
void GPUTexture_FlushAll(bool force);
