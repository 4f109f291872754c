#include "runtime/files/AsyncRequest.h"

#include "runtime/files/HttpRequest.h"

#include <cstring>
#include <mutex>

#include "runtime/values/SharedString.h"
#include "runtime/core/Support_Various.h"
#include "runtime/core/MemoryManager.h"

namespace {
HTTP_REQ_CONTEXT* g_Head = nullptr;  // under "HttpMutex"
int32_t g_NextId = 0;                // under "HttpMutex"
AsyncDeliverFn g_Deliver = nullptr;
void* g_DeliverUser = nullptr;
void (*g_ReleaseBuffer)(int32_t) = nullptr;

Mutex* HttpMutex() {
    static Mutex mutex;
    static std::once_flag once;
    std::call_once(once, [] { Mutex_Create(&mutex, "HttpMutex"); });
    return &mutex;
}

// What a queued event carries until it is delivered.
struct QueuedEvent {
    AsyncPayload payload;
    int32_t kind;
    int32_t bufferIndex;
};

int32_t AsyncEvent_Process(HTTP_REQ_CONTEXT*, void* user, AsyncPayload* payload) {
    QueuedEvent* event = (QueuedEvent*)user;
    *payload = std::move(event->payload);
    return event->kind;
}

void AsyncEvent_Cleanup(HTTP_REQ_CONTEXT* context) {
    QueuedEvent* event = (QueuedEvent*)context->user;
    if (event->bufferIndex != -1 && g_ReleaseBuffer) g_ReleaseBuffer(event->bufferIndex);
    delete event;
    context->user = nullptr;
}

void Unlink(HTTP_REQ_CONTEXT* context) {
    for (HTTP_REQ_CONTEXT** link = &g_Head; *link; link = &(*link)->next) {
        if (*link == context) {
            *link = context->next;
            context->next = nullptr;
            return;
        }
    }
}
}  // namespace

void AsyncPayload::AddNumber(const char* key, double number) {
    AsyncPayloadEntry entry;
    entry.key = key ? key : "";
    entry.number = number;
    entries.push_back(std::move(entry));
}

void AsyncPayload::AddString(const char* key, const char* text) {
    AsyncPayloadEntry entry;
    entry.key = key ? key : "";
    entry.text = text ? text : "";
    entry.isText = true;
    entries.push_back(std::move(entry));
}

const AsyncPayloadEntry* AsyncPayload::Find(const char* key) const {
    for (const AsyncPayloadEntry& entry : entries)
        if (key && entry.key == key) return &entry;
    return nullptr;
}

HTTP_REQ_CONTEXT::HTTP_REQ_CONTEXT(const char* url_, int32_t bufferSize_, AsyncProcessFn process_,
                                   AsyncCleanupFn cleanup_, void* user_, bool append, int32_t initialState)
    : user(user_), process(process_), cleanup(cleanup_), state(initialState) {
    MutexScope guard(HttpMutex());
    if (bufferSize_ > 0) {
        buffer = (uint8_t*)MemoryManager_Alloc((size_t)bufferSize_);
        std::memset(buffer, 0xFF, (size_t)bufferSize_);
        bufferSize = bufferSize_;
    }
    url = url_ ? String_Duplicate(url_) : nullptr;
    id = g_NextId;
    g_NextId = (int32_t)(((uint32_t)g_NextId + 1) & 0x7FFFFFFFu);
    if (append && g_Head) {
        HTTP_REQ_CONTEXT* last = g_Head;
        while (last->next) last = last->next;
        last->next = this;
    } else {
        next = g_Head;
        g_Head = this;
    }
}

HTTP_REQ_CONTEXT::~HTTP_REQ_CONTEXT() {
    MutexScope guard(HttpMutex());
    MemoryManager_Free(buffer);
    MemoryManager_Free(url);
    buffer = nullptr;
    url = nullptr;
}

void AsyncRequest_SetDeliveryCallback(AsyncDeliverFn deliver, void* user) {
    g_Deliver = deliver;
    g_DeliverUser = user;
}

void AsyncRequest_SetBufferReleaser(void (*release)(int32_t bufferIndex)) { g_ReleaseBuffer = release; }

int32_t AsyncRequest_QueueTriple(const AsyncPayload& payload, int32_t bufferIndex, int32_t kind) {
    QueuedEvent* event = new QueuedEvent{payload, kind, bufferIndex};
    // Once finished, the main thread may deliver and delete the entry at any
    // moment, so everything read from it is read before.
    HTTP_REQ_CONTEXT* context = new HTTP_REQ_CONTEXT(nullptr, 0, AsyncEvent_Process, AsyncEvent_Cleanup, event,
                                                     true, ASYNC_STATE_CREATED);
    int32_t id = context->id;
    context->state.store(ASYNC_STATE_FINISHED);
    return id;
}

int32_t HttpRequest_CreateAsyncEvent(const AsyncPayload& payload, int32_t kind) {
    return AsyncRequest_QueueTriple(payload, -1, kind);
}

void AsyncRequest_ProcessPending() {
    Http_Poll();
    std::vector<AsyncPayload> progress;
    std::vector<HTTP_REQ_CONTEXT*> finished;
    {
        MutexScope guard(HttpMutex());
        for (HTTP_REQ_CONTEXT* context = g_Head; context; context = context->next) {
            if (!context->active) continue;
            if (context->perFrame) context->perFrame(context);
            if (context->state.load() == ASYNC_STATE_RECEIVING && context->process) {
                AsyncPayload p;
                p.AddNumber("id", context->id);
                p.AddNumber("status", 1);
                p.AddString("url", context->url ? context->url : "");
                p.AddNumber("contentLength", context->contentLength.load());
                p.AddNumber("sizeDownloaded", context->bytesReceived.load());
                progress.push_back(std::move(p));
            }
        }
        for (HTTP_REQ_CONTEXT** link = &g_Head; *link;) {
            HTTP_REQ_CONTEXT* context = *link;
            if (context->active && context->state.load() == ASYNC_STATE_FINISHED) {
                *link = context->next;
                context->next = nullptr;
                finished.push_back(context);
            } else {
                link = &context->next;
            }
        }
    }
    for (const AsyncPayload& p : progress)
        if (g_Deliver) g_Deliver(ASYNC_EVENT_HTTP, p, g_DeliverUser);
    for (HTTP_REQ_CONTEXT* context : finished) {
        AsyncPayload payload;
        int32_t kind = context->process ? context->process(context, context->user, &payload) : 0;
        if (kind >= ASYNC_EVENT_FIRST && g_Deliver) g_Deliver(kind, payload, g_DeliverUser);
        if (context->cleanup) context->cleanup(context);
        delete context;
    }
}

void Http_RemoveRequest(HTTP_REQ_CONTEXT* context) {
    if (!context) return;
    {
        MutexScope guard(HttpMutex());
        Unlink(context);
    }
    delete context;
}

int32_t* AsyncRequest_NextIdAddress() { return &g_NextId; }

int32_t AsyncRequest_Count() {
    MutexScope guard(HttpMutex());
    int32_t n = 0;
    for (HTTP_REQ_CONTEXT* context = g_Head; context; context = context->next) ++n;
    return n;
}

void AsyncRequest_Clear() {
    HTTP_REQ_CONTEXT* list;
    {
        MutexScope guard(HttpMutex());
        list = g_Head;
        g_Head = nullptr;
    }
    while (list) {
        HTTP_REQ_CONTEXT* context = list;
        list = list->next;
        context->next = nullptr;
        if (context->cleanup) context->cleanup(context);
        delete context;
    }
}
