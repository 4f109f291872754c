// The asynchronous request list: every asynchronous event reaches the scripts
// through it.
//
// Each entry is an HTTP_REQ_CONTEXT. HTTP transfers run as entries that
// worker threads fill; other subsystems queue ready-made events (gamepad
// connections, audio group loads, dialog results) that are finished from the
// start. Once per frame the runner calls AsyncRequest_ProcessPending, which
// gives every entry its per-frame turn, reports the progress of transfers
// that are receiving, and delivers every finished entry: its process
// callback says the event kind and fills the payload, a kind of 60 or more
// goes to the delivery callback, then the cleanup callback runs and the entry
// is deleted.
//
// The payload is a list of string keys with a number or a text each; the
// runner's delivery callback turns it into the map the event carries.
//
// Threads: entries may be created, queued and changed by worker threads;
// the list itself is guarded by "HttpMutex". Delivery runs on the calling
// (main) thread without that lock held, so callbacks may queue new entries;
// those are delivered by the next call, never by the one running.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// One key of an event's payload: a number, or a text when isText is set.
struct AsyncPayloadEntry {
    std::string key;
    double number = 0.0;
    std::string text;
    bool isText = false;
};

struct AsyncPayload {
    std::vector<AsyncPayloadEntry> entries;

    void AddNumber(const char* key, double number);
    void AddString(const char* key, const char* text);
    const AsyncPayloadEntry* Find(const char* key) const;  // first entry of the key, or null
};

// Asynchronous event kinds.
enum AsyncEventKind : int32_t {
    ASYNC_EVENT_FIRST = 60,
    ASYNC_EVENT_HTTP = 62,
    ASYNC_EVENT_DIALOG = 63,
    ASYNC_EVENT_CLOUD = 67,
    ASYNC_EVENT_SOCIAL = 70,
    ASYNC_EVENT_SAVE_LOAD = 72,
    ASYNC_EVENT_AUDIO_RECORDING = 73,
    ASYNC_EVENT_AUDIO_PLAYBACK = 74,
    ASYNC_EVENT_SYSTEM = 75,
};

// Entry states.
enum AsyncRequestState : int32_t {
    ASYNC_STATE_CREATED = 1,
    ASYNC_STATE_RECEIVING = 3,
    ASYNC_STATE_OPEN = 5,
    ASYNC_STATE_OPEN_POST = 6,
    ASYNC_STATE_FINISHED = 7,
    ASYNC_STATE_WAIT_POST = 8,
    ASYNC_STATE_WAIT_GET = 9,
    ASYNC_STATE_WAIT_FULL = 10,
};

struct HTTP_REQ_CONTEXT;
// Says the event kind and fills the payload; called once, when the entry is finished.
using AsyncProcessFn = int32_t (*)(HTTP_REQ_CONTEXT* context, void* user, AsyncPayload* payload);
// Called after the event (also when no event was sent).
using AsyncCleanupFn = void (*)(HTTP_REQ_CONTEXT* context);
// Called every frame while the entry is in the list.
using AsyncPerFrameFn = void (*)(HTTP_REQ_CONTEXT* context);

struct HTTP_REQ_CONTEXT {
    // Takes the next id, allocates the buffer (filled with 0xFF) and links the
    // entry: at the end of the list when append is set, else at the front.
    HTTP_REQ_CONTEXT(const char* url, int32_t bufferSize, AsyncProcessFn process, AsyncCleanupFn cleanup,
                     void* user, bool append, int32_t initialState = ASYNC_STATE_CREATED);
    virtual ~HTTP_REQ_CONTEXT();  // frees the buffer and the URL; the entry must be unlinked
    HTTP_REQ_CONTEXT(const HTTP_REQ_CONTEXT&) = delete;
    HTTP_REQ_CONTEXT& operator=(const HTTP_REQ_CONTEXT&) = delete;

    HTTP_REQ_CONTEXT* next = nullptr;   // list link, under "HttpMutex"
    uint8_t* buffer = nullptr;          // owned; the received body (a POST's body before sending)
    void* user = nullptr;               // owned by the callbacks
    char* url = nullptr;                // owned copy, or null
    AsyncProcessFn process = nullptr;
    AsyncCleanupFn cleanup = nullptr;
    AsyncPerFrameFn perFrame = nullptr;
    bool active = true;                 // only active entries are processed
    std::atomic<int32_t> state;         // AsyncRequestState; workers write it
    int32_t id = 0;                     // from a counter of every entry ever made
    std::atomic<int32_t> httpStatus{200};
    int32_t bufferSize = 0;
    std::atomic<int32_t> bytesReceived{0};
    std::atomic<int32_t> contentLength{-1};  // -1 until announced
};

// Receives every event that is delivered.
using AsyncDeliverFn = void (*)(int32_t kind, const AsyncPayload& payload, void* user);
void AsyncRequest_SetDeliveryCallback(AsyncDeliverFn deliver, void* user);
// Releases the buffer a queued event carries (by buffer index) after its event.
void AsyncRequest_SetBufferReleaser(void (*release)(int32_t bufferIndex));

// Queues a ready-made event, delivered by the next ProcessPending.
int32_t HttpRequest_CreateAsyncEvent(const AsyncPayload& payload, int32_t kind);
// The same, with a buffer released after the event (-1: none). Returns the entry's id.
int32_t AsyncRequest_QueueTriple(const AsyncPayload& payload, int32_t bufferIndex, int32_t kind);

// The asynchronous stage of a frame (see above).
void AsyncRequest_ProcessPending();
// Unlinks the entry and deletes it.
void Http_RemoveRequest(HTTP_REQ_CONTEXT* context);
// Where the id of the next entry is kept (native extensions read it).
int32_t* AsyncRequest_NextIdAddress();
// Entries in the list.
int32_t AsyncRequest_Count();
// Deletes every entry without delivering it (game end, tests).
void AsyncRequest_Clear();
