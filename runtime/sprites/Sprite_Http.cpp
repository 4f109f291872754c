// Sprites whose picture comes from an http(s) address: the slot is made at
// once (empty), the download runs on the request list, and when it ends the
// picture is decoded into the slot and the image-loaded event (60) tells
// the scripts, with the address, the sprite and the HTTP status.
#include "runtime/sprites/Sprite_Http.h"

#include <cstring>

#include "runtime/core/Console.h"
#include "runtime/datafile/AssetTables.h"
#include "runtime/files/HttpRequest.h"
#include "runtime/sprites/Sprite_Class.h"
#include "runtime/sprites/SpritesUpcalls.h"

namespace {

// Finishes a download whose completion is Sprite_OnHttpLoaded (failure
// picture off) or Sprite_OnHttpFailed (on).
int32_t LoadedProcess(HTTP_REQ_CONTEXT* c, void* user, AsyncPayload* payload) {
    return Sprite_OnHttpLoaded(c, static_cast<SpritePendingDownload*>(user), payload);
}
int32_t FailedProcess(HTTP_REQ_CONTEXT* c, void* user, AsyncPayload* payload) {
    return Sprite_OnHttpFailed(c, static_cast<SpritePendingDownload*>(user), payload);
}
void FreePending(HTTP_REQ_CONTEXT* c) {
    delete static_cast<SpritePendingDownload*>(c->user);
    c->user = nullptr;
}

}  // namespace

bool Sprite_IsRemote(const char* file) {
    return file && (std::strncmp(file, "http://", 7) == 0 || std::strncmp(file, "https://", 8) == 0);
}

SpritePendingDownload* Sprite_AddPending(int32_t* outIndex, int32_t xOrigin, int32_t yOrigin, int32_t frames,
                                         uint32_t flags) {
    auto* s = new CSprite();
    const int32_t index = Sprite_Append(s);
    s->spriteIndex = index;
    s->name = Sprite_GetName(index);
    if (outIndex) *outIndex = index;
    return new SpritePendingDownload{index, frames, xOrigin, yOrigin, flags};
}

int32_t Sprite_AddFromUrl(const char* url, int32_t frames, uint32_t flags, int32_t xOrigin, int32_t yOrigin,
                          bool failurePicture) {
    int32_t index = -1;
    Sprite_StartDownload(url, Sprite_AddPending(&index, xOrigin, yOrigin, frames, flags), failurePicture);
    return index;
}

void Sprite_StartDownload(const char* url, SpritePendingDownload* pending, bool failurePicture) {
    if (Http_Get(url, failurePicture ? FailedProcess : LoadedProcess, FreePending, pending) < 0) delete pending;
}

int32_t Sprite_OnHttpLoaded(HTTP_REQ_CONTEXT* request, SpritePendingDownload* pending, AsyncPayload* payload) {
    const auto* c = static_cast<const HTTP_REQ_CONTEXT_HTTP*>(request);
    const std::vector<uint8_t>& data = c->received;
    const char* url = c->url ? c->url : "";
    const int32_t status = c->httpStatus.load();
    payload->AddString("filename", url);
    payload->AddNumber("id", pending->index);
    payload->AddNumber("http_status", status);
    payload->AddNumber("status", data.empty() ? -1 : 0);
    CSprite* s = Sprite_GetByIndex(pending->index);
    if (status != 200 || data.empty() || !s) return ASYNC_EVENT_FIRST;
    const uint32_t f = pending->flags;
    if (!s->LoadImageData(data.data(), (int32_t)data.size(), pending->frames, (f & 1) != 0, (f & 2) != 0,
                          (f & 4) != 0, pending->xOrigin, pending->yOrigin))
        RunnerConsole.Output("Failed to decode data in Sprite_Add %s\n", url);
    s->spriteIndex = pending->index;
    s->name = Sprite_GetName(pending->index);
    if (g_SpritesUpcalls.spriteChanged) g_SpritesUpcalls.spriteChanged(pending->index);
    return ASYNC_EVENT_FIRST;
}

int32_t Sprite_OnHttpFailed(HTTP_REQ_CONTEXT* request, SpritePendingDownload* pending, AsyncPayload* payload) {
    if (static_cast<const HTTP_REQ_CONTEXT_HTTP*>(request)->httpStatus.load() == 200)
        return Sprite_OnHttpLoaded(request, pending, payload);
    Sprite_SetCircleImage(pending->index);
    return ASYNC_EVENT_FIRST;
}
