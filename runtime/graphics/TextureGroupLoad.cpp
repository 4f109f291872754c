// The texture-load manager: group and texture load requests, run to the
// end in the caller or one step per frame with reads and decodes on the job
// workers.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "runtime/graphics/DrawMark.h"
#include "runtime/graphics/GPUTexture.h"
#include "runtime/graphics/GraphicsServices.h"
#include "runtime/graphics/TextureCodec.h"
#include "runtime/graphics/TextureGroup.h"
#include "runtime/graphics/TexturePage.h"
#include "runtime/graphics/VertexBatch.h"
#include "runtime/files/LoadSave.h"
#include "runtime/core/JobManager.h"
#include "runtime/core/MemoryManager.h"

TextureLoadManager g_TextureLoadManager;

namespace {

enum GroupState { G_NEW = 0, G_WAITING = 1, G_LOADED = 2, G_CANCELLED = 3, G_FINISHED = 4, G_INVALID = 5, G_FAILED = 6 };
enum TexState {
    T_NEW = 0, T_LOCATE = 1, T_READING = 2, T_DECODE = 3, T_DECODING = 4, T_CREATE = 5, T_DECODED = 6, T_FETCH = 7,
    T_DONE = 8, T_CANCELLED = 9, T_FINISHED = 10, T_NO_RECORD = 11, T_LOAD_FAILED = 12, T_DECODE_FAILED = 13,
};

int32_t NextId(int32_t* counter) {
    int32_t id = *counter;
    *counter = id == INT32_MAX ? 0 : id + 1;
    return id;
}

bool OwnTexture(const TexturePage* p) { return p && p->gpuTexture && !p->borrowed; }

// A name from the data file stays inside the folder it is resolved in: no
// absolute path, no ".." component, no drive.
bool SafeRelativeName(const char* name) {
    if (!name || !*name || name[0] == '/' || name[0] == '\\' || std::strchr(name, ':')) return false;
    const char* part = name;
    for (const char* c = name;; ++c) {
        if (*c == '/' || *c == '\\' || *c == '\0') {
            if (c - part == 2 && part[0] == '.' && part[1] == '.') return false;
            if (*c == '\0') break;
            part = c + 1;
        }
    }
    return true;
}

// The external file of a page; false when it cannot be named safely.
bool PageFileName(const TexturePage* p, char* out, size_t capacity) {
    const TextureGroup* g = TextureGroup_Get(p->group);
    int n;
    if (g) {
        const char* ext = g->extension ? g->extension : "";
        if (g->directory && *g->directory)
            n = std::snprintf(out, capacity, "%s/%s_%d%s", g->directory, g->name, p->groupTextureIndex, ext);
        else
            n = std::snprintf(out, capacity, "%s_%d%s", g->name, p->groupTextureIndex, ext);
    } else {
        n = std::snprintf(out, capacity, "texture_%d.qvtex", p->fileIndex);
    }
    return n > 0 && (size_t)n < capacity && SafeRelativeName(out);
}

char* CopyText(const char* text) {
    size_t n = std::strlen(text) + 1;
    auto* copy = (char*)MemoryManager_Alloc(n);
    std::memcpy(copy, text, n);
    return copy;
}

// Gives the page its own GPU texture made from the file's bytes (which the
// texture now owns).
bool CreatePageTexture(TextureRequest* r) {
    TexturePage* p = r->page;
    Graphics_Console("Loaded texture - %s - %d(%08x)\n", r->fileName ? r->fileName : "", r->size, r->size);
    GPUTextureInfo info{};
    GPUTexture* t = GPUTexture_CreateFromData(r->data, (uint32_t)r->size, &info, 0, false);
    if (!t) return false;
    r->data = nullptr;
    r->size = 0;
    int32_t index = r->texture;
    t->pageIndex = index;
    p->gpuTexture = t;
    p->borrowed = false;
    DrawMark_Move();
    p->loadError = 0;  // a page that loaded is no longer in error
    p->width = p->gpuWidth = (int16_t)t->width;
    p->height = p->gpuHeight = (int16_t)t->height;
    p->texelWidth = t->width > 0 ? 1.0f / (float)t->width : 1.0f;
    p->texelHeight = t->height > 0 ? 1.0f / (float)t->height : 1.0f;
    return true;
}

void FreeData(TextureRequest* r) {
    MemoryManager_Free(r->data);
    r->data = nullptr;
    r->size = 0;
}

void FreePixels(TextureRequest* r) {
    MemoryManager_Free(r->pixels);
    r->pixels = nullptr;
    r->cells = TextureCellMask{};
}

void Refresh(TextureRequest* r) { Texture_RefreshGroupOf(r->texture); }

}  // namespace

TextureLoadUnlockScope::TextureLoadUnlockScope() { Mutex_Lock(&g_TextureLoadManager.mutex); }
TextureLoadUnlockScope::~TextureLoadUnlockScope() { Mutex_Unlock(&g_TextureLoadManager.mutex); }

void TextureLoadManager::Init() {
    if (initialised) return;
    Mutex_Create(&mutex, "TextureLoadMutex");
    initialised = true;
}

TextureGroupRequest* TextureLoadManager::NewGroupRequest(int32_t group, bool fetch) {
    Init();
    auto* r = new TextureGroupRequest{};
    r->group = group;
    r->fetch = fetch;
    r->state = G_NEW;
    TextureLoadUnlockScope hold;
    r->id = NextId(&nextGroupId_);
    return r;
}

TextureRequest* TextureLoadManager::NewTextureRequest(int32_t texture, bool fetch) {
    Init();
    auto* r = new TextureRequest{};
    r->texture = texture;
    r->fetch = fetch;
    r->decodeKind = TEXTURE_DECODE_NONE;
    r->state = T_NEW;
    TextureLoadUnlockScope hold;
    r->id = NextId(&nextTextureId_);
    return r;
}

void TextureLoadManager::FreeGroupRequest(TextureGroupRequest* r) { delete r; }

void TextureLoadManager::FreeTextureRequest(TextureRequest* r) {
    if (!r) return;
    MemoryManager_Free(r->fileName);
    MemoryManager_Free(r->data);
    MemoryManager_Free(r->pixels);
    delete r;
}

int32_t TextureLoadManager::FindGroupRequest(int32_t group, bool fetch) {
    if (!initialised) return -1;
    TextureLoadUnlockScope hold;
    for (TextureGroupRequest* r = groupFirst_; r; r = r->next)
        if (r->group == group && (!fetch || r->fetch) && r->state != G_FINISHED) return r->id;
    return -1;
}

int32_t TextureLoadManager::FindFetchingTextureRequest(int32_t texture) {
    if (!initialised) return -1;
    TextureLoadUnlockScope hold;
    for (TextureRequest* r = textureFirst_; r; r = r->next)
        if (r->texture == texture && r->fetch && r->id >= 0 && r->state != T_FINISHED) return r->id;
    return -1;
}

TextureRequest* TextureLoadManager::FindTextureRequest(int32_t id) {
    if (!initialised) return nullptr;
    TextureLoadUnlockScope hold;
    for (TextureRequest* r = textureFirst_; r; r = r->next)
        if (r->id == id) return r;
    return nullptr;
}

bool TextureLoadManager::HasPendingRequests() {
    if (!initialised) return false;
    TextureLoadUnlockScope hold;
    return textureFirst_ || groupFirst_;
}

bool TextureLoadManager::GroupHasPendingPages(int32_t group) {
    TextureLoadUnlockScope hold;
    const TextureGroup* g = TextureGroup_Get(group);
    if (!g) return false;
    for (TextureRequest* r = textureFirst_; r; r = r->next) {
        if (r->state == T_FINISHED) continue;
        const TexturePage* p = Texture_Lookup(r->texture);
        if (p && p->group == group) return true;
    }
    return false;
}

void TextureLoadManager::CancelGroupRequest(TextureGroupRequest* request, bool cascade) {
    TextureLoadUnlockScope hold;
    request->cancel = true;
    if (!cascade) return;
    for (TextureRequest* r = textureFirst_; r; r = r->next) {
        const TexturePage* p = Texture_Lookup(r->texture);
        if (p && p->group == request->group) r->cancel = true;
    }
}

void TextureLoadManager::CancelGroupLoads(int32_t group, bool cascade) {
    if (!initialised) return;
    TextureLoadUnlockScope hold;
    for (TextureGroupRequest* r = groupFirst_; r; r = r->next)
        if (r->group == group) CancelGroupRequest(r, cascade);
}

void TextureLoadManager::CancelTextureLoads(int32_t texture, bool cascade) {
    if (!initialised) return;
    TextureLoadUnlockScope hold;
    const TexturePage* page = Texture_Lookup(texture);
    for (TextureRequest* r = textureFirst_; r; r = r->next) {
        if (r->texture != texture) continue;
        r->cancel = true;
        if (cascade && page)
            for (TextureGroupRequest* g = groupFirst_; g; g = g->next)
                if (g->group == page->group) g->cancel = true;
    }
}

bool TextureLoadManager::LoadGroup(int32_t group, bool fetch, bool async) {
    Init();
    TextureGroup* g = TextureGroup_Get(group);
    if (!g) {
        Graphics_Console("TextureLoadManager::LoadGroup(): Texture group with index %d not found\n", group);
        return false;
    }
    if (g->loaded && (!fetch || g->fetched)) return false;
    if (FindGroupRequest(group, fetch) >= 0) return false;
    TextureGroupRequest* r = NewGroupRequest(group, fetch);
    ProcessGroupRequest(r, async);
    if (async) return false;
    FreeGroupRequest(r);
    return g->loaded && (!fetch || g->fetched);
}

bool TextureLoadManager::UnloadGroup(int32_t group) {
    Init();
    TextureGroup* g = TextureGroup_Get(group);
    if (!g) {
        Graphics_Console("TextureLoadManager::UnloadGroup(): Texture group with index %d not found\n", group);
        return false;
    }
    if (g->loadType == 0) {
        Graphics_Console("TextureLoadManager::UnloadGroup(): Texture group %s is in WAD and can't be unloaded\n",
                         g->name);
        return false;
    }
    {
        TextureLoadUnlockScope hold;
        for (TextureGroupRequest* r = groupFirst_; r; r = r->next)
            if (r->group == group) CancelGroupRequest(r, true);
    }
    VertexBatch_Flush();
    // Only pages of the data file are released: run-time atlas pages have no
    // file to come back from.
    for (int32_t t : g->textures) {
        const TexturePage* p = Texture_Lookup(t);
        if (p && p->fileIndex != -1) Texture_Free(t);
    }
    TextureGroup_RefreshState(group);
    return true;
}

void TextureLoadManager::Update() {
    if (!initialised) return;
    TextureLoadUnlockScope hold;
    for (TextureRequest* r = textureFirst_; r;) {
        TextureRequest* next = r->next;
        bool result;
        StepTextureRequest(r, true, &result);
        if (r->state == T_FINISHED) {
            if (r->previous) r->previous->next = r->next;
            else textureFirst_ = r->next;
            if (r->next) r->next->previous = r->previous;
            else textureLast_ = r->previous;
            --textureCount_;
            FreeTextureRequest(r);
        }
        r = next;
    }
    for (TextureGroupRequest* r = groupFirst_; r;) {
        TextureGroupRequest* next = r->next;
        bool result;
        StepGroupRequest(r, true, &result);
        if (r->state == G_FINISHED) {
            if (r->previous) r->previous->next = r->next;
            else groupFirst_ = r->next;
            if (r->next) r->next->previous = r->previous;
            else groupLast_ = r->previous;
            --groupCount_;
            FreeGroupRequest(r);
        }
        r = next;
    }
}

void TextureLoadManager::Reset() {
    if (!initialised) return;
    // Workers may still report back to requests in the lists.
    JobManager_WaitIdle();
    TextureLoadUnlockScope hold;
    while (TextureRequest* r = textureFirst_) {
        textureFirst_ = r->next;
        FreeTextureRequest(r);
    }
    while (TextureGroupRequest* r = groupFirst_) {
        groupFirst_ = r->next;
        FreeGroupRequest(r);
    }
    textureLast_ = nullptr;
    groupLast_ = nullptr;
    textureCount_ = groupCount_ = 0;
}

bool TextureLoadManager::ProcessGroupRequest(TextureGroupRequest* r, bool async) {
    bool result = false;
    if (async) {
        TextureLoadUnlockScope hold;
        StepGroupRequest(r, true, &result);
        return result || r->state != G_FINISHED;
    }
    while (StepGroupRequest(r, false, &result)) {
    }
    return result;
}

// One step; false once the request has finished.
bool TextureLoadManager::StepGroupRequest(TextureGroupRequest* r, bool async, bool* result) {
    TextureGroup* g = TextureGroup_Get(r->group);
    switch (r->state) {
        case G_NEW:
            if (!g) {
                r->state = G_INVALID;
                break;
            }
            for (int32_t t : std::vector<int32_t>(g->textures)) {
                if (t < 0 || t >= Texture_TableSize()) continue;
                TextureRequest* tr = NewTextureRequest(t, r->fetch);
                ProcessTextureRequest(tr, async);
                if (!async) FreeTextureRequest(tr);
            }
            TextureGroup_RefreshState(r->group);
            r->state = G_WAITING;
            if (async) {
                TextureLoadUnlockScope hold;
                r->previous = groupLast_;
                r->next = nullptr;
                if (groupLast_) groupLast_->next = r;
                else groupFirst_ = r;
                groupLast_ = r;
                ++groupCount_;
                *result = true;
                return true;
            }
            break;
        case G_WAITING:
            if (r->cancel) r->state = G_CANCELLED;
            else if (!g) r->state = G_INVALID;
            else if (g->failed) r->state = G_FAILED;
            else if (g->loaded && (!r->fetch || g->fetched)) r->state = G_LOADED;
            // Nothing can change any more once no page of the group is on its
            // way: the request ends as failed rather than waiting for ever.
            else if (!async || !GroupHasPendingPages(r->group)) r->state = G_FAILED;
            else return true;
            break;
        case G_LOADED:
        case G_CANCELLED:
            r->state = G_FINISHED;
            *result = true;
            return false;
        case G_INVALID:
        case G_FAILED:
            r->state = G_FINISHED;
            *result = false;
            return false;
        default:
            return false;
    }
    if (async) {
        // An asynchronous step ends here; the next Update continues.
        *result = r->state != G_INVALID && r->state != G_FAILED;
        return r->state != G_FINISHED;
    }
    return true;
}

bool TextureLoadManager::ProcessTextureRequest(TextureRequest* r, bool async) {
    bool result = false;
    if (async) {
        TextureLoadUnlockScope hold;
        StepTextureRequest(r, true, &result);
        return result;
    }
    while (StepTextureRequest(r, false, &result)) {
    }
    return result;
}

bool TextureLoadManager::StepTextureRequest(TextureRequest* r, bool async, bool* result) {
    TexturePage* p = r->page;
    auto toFinish = [&](int32_t next) { r->state = next; };
    switch (r->state) {
        case T_NEW:
            r->page = Texture_Lookup(r->texture);
            r->state = r->page ? T_LOCATE : T_NO_RECORD;
            if (async) {
                r->previous = textureLast_;
                r->next = nullptr;
                if (textureLast_) textureLast_->next = r;
                else textureFirst_ = r;
                textureLast_ = r;
                ++textureCount_;
                return true;
            }
            return true;
        case T_LOCATE: {
            if (r->cancel) { toFinish(T_CANCELLED); break; }
            if (!p) { toFinish(T_NO_RECORD); break; }
            if (OwnTexture(p)) { toFinish(r->fetch ? T_FETCH : T_DONE); break; }
            char name[261];
            if (!PageFileName(p, name, sizeof name)) {
                Graphics_Console("Texture page %d has no safe file name\n", r->texture);
                toFinish(T_LOAD_FAILED);
                break;
            }
            MemoryManager_Free(r->fileName);
            r->fileName = CopyText(name);
            int32_t size = 0;
            uint8_t* data = nullptr;
            if (File_ExistsInSaveArea(name)) {
                data = File_LoadFromSaveArea(name, &size);
            } else if (async) {
                r->state = T_READING;
                if (!File_LoadFromBundleAsync(name, &TextureLoadManager::OnFileLoaded, (void*)(intptr_t)r->id))
                    r->state = T_LOAD_FAILED;
                return true;
            } else {
                data = File_LoadFromBundle(name, &size);
            }
            if (data && size > 0) {
                r->data = data;
                r->size = size;
                r->state = (!async || !r->fetch) ? T_CREATE : T_DECODE;
            } else {
                MemoryManager_Free(data);
                toFinish(T_LOAD_FAILED);
            }
            break;
        }
        case T_READING:
        case T_DECODING:
            return true;  // the worker reports back
        case T_DECODE: {
            if (r->cancel) { FreeData(r); toFinish(T_CANCELLED); break; }
            if (!p) { toFinish(T_NO_RECORD); break; }
            if (OwnTexture(p)) { FreeData(r); toFinish(r->fetch ? T_FETCH : T_DONE); break; }
            if (!r->data) { toFinish(T_LOAD_FAILED); break; }
            uint32_t tag = TextureBlob_Tag(r->data, (size_t)r->size);
            bool submitted = false;
            r->state = T_DECODING;
            if (tag == TEXTURE_BLOB_PNG) {
                r->decodeKind = TEXTURE_DECODE_PNG;
                submitted = PngDecode_Submit(r->data, (size_t)r->size, &TextureLoadManager::OnDecodeDone, r->id, true);
            } else if (tag == TEXTURE_BLOB_FIOQ || tag == TEXTURE_BLOB_2ZOQ) {
                r->decodeKind = TEXTURE_DECODE_CODEC;
                submitted = FioqDecode_Submit(r->data, (size_t)r->size, &TextureLoadManager::OnDecodeDone, r->id);
            }
            if (submitted) return true;
            r->state = T_CREATE;
            break;
        }
        case T_CREATE:
            if (r->cancel) { FreeData(r); toFinish(T_CANCELLED); break; }
            if (!p) { toFinish(T_NO_RECORD); break; }
            if (OwnTexture(p)) { FreeData(r); toFinish(r->fetch ? T_FETCH : T_DONE); break; }
            if (!r->data || !CreatePageTexture(r)) {
                FreeData(r);
                toFinish(T_LOAD_FAILED);
                break;
            }
            toFinish(r->fetch ? T_FETCH : T_DONE);
            break;
        case T_DECODED:
            if (r->cancel) { FreeData(r); FreePixels(r); toFinish(T_CANCELLED); break; }
            if (!p) { toFinish(T_NO_RECORD); break; }
            if (OwnTexture(p)) { FreeData(r); FreePixels(r); toFinish(T_DONE); break; }
            if (!r->data || !CreatePageTexture(r)) {
                FreeData(r);
                FreePixels(r);
                toFinish(T_LOAD_FAILED);
                break;
            }
            if (r->pixels) {
                GPUTexture_UploadPixels(p->gpuTexture, r->pixels, r->width, r->height, &r->cells);
                FreePixels(r);
            }
            toFinish(T_DONE);
            break;
        case T_FETCH:
            if (r->cancel) { toFinish(T_CANCELLED); break; }
            if (OwnTexture(p)) GPUTexture_Prefetch(p->gpuTexture);
            toFinish(T_DONE);
            break;
        case T_DONE:
        case T_CANCELLED:
            Refresh(r);
            *result = p != nullptr && OwnTexture(p);
            r->state = T_FINISHED;
            return false;
        case T_LOAD_FAILED:
        case T_DECODE_FAILED:
            // A page whose file is missing or does not decode counts as failed,
            // so its group's requests end. Workers never touch page records:
            // the error is recorded here, on the main thread.
            if (p) p->loadError = -1;
            FreeData(r);
            FreePixels(r);
            Refresh(r);
            *result = false;
            r->state = T_FINISHED;
            return false;
        case T_NO_RECORD:
            Refresh(r);
            *result = false;
            r->state = T_FINISHED;
            return false;
        default:
            return false;
    }
    return true;
}

void TextureLoadManager::OnFileLoaded(uint8_t* data, int32_t size, void* requestId) {
    TextureLoadManager& m = g_TextureLoadManager;
    TextureLoadUnlockScope hold;
    TextureRequest* r = m.FindTextureRequest((int32_t)(intptr_t)requestId);
    if (!r || r->state != T_READING) {
        MemoryManager_Free(data);
        return;
    }
    if (data && size > 0) {
        r->data = data;
        r->size = size;
        r->state = r->fetch ? T_DECODE : T_CREATE;
    } else {
        MemoryManager_Free(data);
        r->state = T_LOAD_FAILED;
    }
}

void TextureLoadManager::OnDecodeDone(uint32_t* pixels, int32_t width, int32_t height, int32_t requestId) {
    // The page's cell mask is built here, on the worker, before the lock is
    // taken: the main thread's upload then takes it as it is.
    TextureCellMask cells;
    if (pixels && width > 0 && height > 0) TextureCellMask_Build(&cells, pixels, width, height);
    TextureLoadManager& m = g_TextureLoadManager;
    TextureLoadUnlockScope hold;
    TextureRequest* r = m.FindTextureRequest(requestId);
    if (!r || r->state != T_DECODING) {
        MemoryManager_Free(pixels);
        return;
    }
    if (pixels) {
        r->pixels = pixels;
        r->width = width;
        r->height = height;
        r->cells = std::move(cells);
        r->state = T_DECODED;
    } else {
        r->state = T_DECODE_FAILED;
    }
}

void TextureLoadManager_SetMode(bool explicitMode, bool debug, int32_t fallbackSprite) {
    g_TextureLoadManager.implicitLoading = !explicitMode;
    g_TextureLoadManager.debugMessages = debug;
    g_TextureLoadManager.fallbackSprite = fallbackSprite;
}
