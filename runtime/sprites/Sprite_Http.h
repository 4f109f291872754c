// Sprites whose picture comes from an http:// or https:// address. Adding
// one makes the slot at once, holding an empty sprite, and starts the
// download on the asynchronous request list; when the request ends, the
// picture is decoded into the slot and the image-loaded event (60) carries
// "filename" (the address), "id" (the sprite), "http_status" and "status"
// (-1 when no data arrived, else 0).
#pragma once

#include <cstdint>

struct HTTP_REQ_CONTEXT;
struct AsyncPayload;

// A download that will fill a sprite slot. flags: bit 0 the first extra
// load flag, bit 1 remove background, bit 2 smooth, bit 3 the second extra
// load flag.
struct SpritePendingDownload {
    int32_t index;
    int32_t frames;
    int32_t xOrigin, yOrigin;
    uint32_t flags;
};

bool Sprite_IsRemote(const char* file);  // begins with "http://" or "https://"

// Sprite_Add for an address: the new index. With failurePicture, an answer
// other than 200 leaves the circle picture in the slot instead.
int32_t Sprite_AddFromUrl(const char* url, int32_t frames, uint32_t flags, int32_t xOrigin, int32_t yOrigin,
                          bool failurePicture);
// Appends an empty sprite (its index into *outIndex) and a record for it.
SpritePendingDownload* Sprite_AddPending(int32_t* outIndex, int32_t xOrigin, int32_t yOrigin, int32_t frames,
                                         uint32_t flags);
// Starts the GET; the request owns the record from here (freed when it ends).
void Sprite_StartDownload(const char* url, SpritePendingDownload* pending, bool failurePicture);
// The request's completion: fills the event's payload and, for a 200
// answer with data, decodes the picture into the slot ("Failed to decode
// data in Sprite_Add" on the console when nothing takes it). Returns the
// event kind (60).
int32_t Sprite_OnHttpLoaded(HTTP_REQ_CONTEXT* request, SpritePendingDownload* pending, AsyncPayload* payload);
// As Sprite_OnHttpLoaded for a 200 answer; any other gives the slot the
// circle picture and the event no payload.
int32_t Sprite_OnHttpFailed(HTTP_REQ_CONTEXT* request, SpritePendingDownload* pending, AsyncPayload* payload);
