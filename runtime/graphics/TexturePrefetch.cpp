#include "runtime/graphics/TexturePrefetch.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "runtime/core/MemoryManager.h"
#include "runtime/core/PlatformThread.h"
#include "runtime/graphics/GPUTexture.h"
#include "runtime/graphics/TextureCodec.h"
#include "runtime/graphics/TexturePage.h"

namespace {

constexpr int32_t kMaxHeldPages = 2;  // decoded, not yet uploaded
// A frame boundary puts a decoded page on the device in strips of rows for
// up to this long; a 2048 x 2048 page whole takes 15-17 ms of the main
// thread on the software renderer, so it goes up over several frames.
constexpr int64_t kStripMicros = 3000;
constexpr int32_t kStripRows = 64;

enum class State { Queued, Decoding, Decoded };

struct Record {
    GPUTexture* texture;
    const uint8_t* blob;
    uint32_t size;
    uint32_t tag;
    bool scale;
    State state = State::Queued;
    uint32_t* pixels = nullptr;
    int32_t width = -1, height = -1;
    TextureCellMask cells{};  // made from `pixels` on the thread
};

struct Prefetch {
    std::mutex lock;
    std::condition_variable wake;     // the thread: work or stop
    std::condition_variable decoded;  // the main thread: a decode ended
    std::deque<Record*> queue;        // waiting for the thread
    std::deque<Record*> ready;        // decoded, waiting for an upload, in order
    std::unordered_map<GPUTexture*, Record*> byTexture;
    std::thread thread;
    bool stopping = false;
    TexturePrefetchCounts counts;
    int64_t stripMicros = kStripMicros;  // main thread only
    int32_t stripRows = kStripRows;

    ~Prefetch() { Stop(); }

    void Run() {
        PlatformThread_Configure("Texture Decode", -1);
        std::unique_lock<std::mutex> guard(lock);
        for (;;) {
            wake.wait(guard, [&] { return stopping || (!queue.empty() && (int32_t)ready.size() < kMaxHeldPages); });
            if (stopping) break;
            Record* r = queue.front();
            queue.pop_front();
            r->state = State::Decoding;
            guard.unlock();
            int32_t w = -1, h = -1;
            uint32_t* pixels = r->tag == TEXTURE_BLOB_PNG ? PngDecode_ToNewBuffer(r->blob, r->size, &w, &h, r->scale)
                                                          : TextureCodec_Decode(r->blob, r->size, &w, &h);
            TextureCellMask cells;
            if (pixels && w > 0 && h > 0) TextureCellMask_Build(&cells, pixels, w, h);
            guard.lock();
            r->cells = std::move(cells);
            r->pixels = pixels;
            r->width = w;
            r->height = h;
            r->state = State::Decoded;
            ready.push_back(r);
            ++counts.decodedAhead;
            decoded.notify_all();
        }
    }

    void Stop() {
        {
            std::lock_guard<std::mutex> guard(lock);
            if (!thread.joinable()) return;
            stopping = true;
        }
        wake.notify_all();
        thread.join();
        std::lock_guard<std::mutex> guard(lock);
        stopping = false;
    }

    // Under the lock: the record leaves every list and is freed with its pixels.
    void Drop(Record* r) {
        byTexture.erase(r->texture);
        for (auto* list : {&queue, &ready})
            for (auto it = list->begin(); it != list->end(); ++it)
                if (*it == r) {
                    list->erase(it);
                    break;
                }
        MemoryManager_Free(r->pixels);
        delete r;
    }

    // Under the lock: waits while the record is being decoded.
    void WaitDecoding(std::unique_lock<std::mutex>& guard, Record* r) {
        decoded.wait(guard, [&] { return r->state != State::Decoding; });
    }

    // Under the lock: a record for a page that still decodes its blob at its
    // first bind and has none yet (null otherwise), with the thread running.
    Record* NewRecord(GPUTexture* t) {
        if (!t || !t->blob || (t->flags & GPUTEX_UPLOADED) || t->deviceObjects || byTexture.count(t)) return nullptr;
        uint32_t tag = TextureBlob_Tag(t->blob, t->blobSize);
        if (tag != TEXTURE_BLOB_PNG && tag != TEXTURE_BLOB_FIOQ && tag != TEXTURE_BLOB_2ZOQ) return nullptr;
        if (!thread.joinable()) {
            try {
                thread = std::thread([this] { Run(); });
            } catch (const std::system_error&) {
                return nullptr;
            }
        }
        auto* r = new Record{t, t->blob, t->blobSize, tag, (t->flags & GPUTEX_FIXED_SIZE) == 0};
        byTexture[t] = r;
        return r;
    }

    bool Queue(GPUTexture* t, bool front) {
        std::lock_guard<std::mutex> guard(lock);
        Record* r = NewRecord(t);
        if (!r) return false;
        if (front)
            queue.push_front(r);
        else
            queue.push_back(r);
        wake.notify_one();
        return true;
    }
};

Prefetch& State_() {
    static Prefetch prefetch;
    return prefetch;
}

// A data-file page's own texture that still decodes its blob at its first bind.
GPUTexture* PendingTexture(int32_t page) {
    TexturePage* p = Texture_Lookup(page);
    if (!p || p->fileIndex < 0 || p->borrowed || p->external) return nullptr;
    return p->gpuTexture;
}

}  // namespace

void TexturePrefetch_Submit(int32_t page) { State_().Queue(PendingTexture(page), true); }

namespace {

// Queues pages in the order given, ahead of everything queued (a page queued
// behind others moves up to its place) or behind it (a page queued already
// stays where it is); past the first `unbudgeted`, queuing stops once the
// pages queued reach `budgetBytes`.
int32_t SubmitInOrder(const int32_t* pages, int32_t count, int32_t unbudgeted, uint64_t budgetBytes, bool ahead) {
    Prefetch& s = State_();
    std::lock_guard<std::mutex> guard(s.lock);
    std::deque<Record*> taken;
    uint64_t used = 0;
    for (int32_t i = 0; i < count; ++i) {
        GPUTexture* t = PendingTexture(pages[i]);
        if (!t) continue;
        uint64_t bytes = (uint64_t)t->width * (uint64_t)t->height * 4;
        if (i >= unbudgeted && used + bytes > budgetBytes) break;
        Record* r = nullptr;
        auto it = s.byTexture.find(t);
        if (it == s.byTexture.end()) {
            r = s.NewRecord(t);
        } else if (ahead && it->second->state == State::Queued) {
            auto at = std::find(s.queue.begin(), s.queue.end(), it->second);
            if (at == s.queue.end()) continue;
            r = it->second;
            s.queue.erase(at);
        } else {
            continue;  // queued already, decoding or decoded
        }
        if (!r) continue;
        taken.push_back(r);
        if (i >= unbudgeted) used += bytes;
    }
    s.queue.insert(ahead ? s.queue.begin() : s.queue.end(), taken.begin(), taken.end());
    if (!taken.empty()) s.wake.notify_one();
    return (int32_t)taken.size();
}

}  // namespace

int32_t TexturePrefetch_SubmitAhead(const int32_t* pages, int32_t count, int32_t unbudgeted, uint64_t budgetBytes) {
    return SubmitInOrder(pages, count, unbudgeted, budgetBytes, true);
}

int32_t TexturePrefetch_SubmitBehind(const int32_t* pages, int32_t count, uint64_t budgetBytes) {
    return SubmitInOrder(pages, count, 0, budgetBytes, false);
}

void TexturePrefetch_Speculate(uint64_t budgetBytes) {
    uint64_t used = 0;
    for (int32_t i = 0; i < Texture_TableSize(); ++i) {
        GPUTexture* t = PendingTexture(i);
        if (!t) continue;
        uint64_t bytes = (uint64_t)t->width * (uint64_t)t->height * 4;
        if (used + bytes > budgetBytes) break;
        if (State_().Queue(t, false)) used += bytes;
    }
}

void TexturePrefetch_FrameBoundary() {
    Prefetch& s = State_();
    Record* r = nullptr;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (s.ready.empty()) return;
        r = s.ready.front();  // stays listed while its strips go up: a bind may take it
    }
    // Only the main thread takes records off the ready list, so r stays valid.
    GPUTexture* t = r->texture;
    // A texture set up meanwhile keeps what it has.
    if (r->pixels && r->width > 0 && !t->deviceObjects) {
        bool made = r->cells.Made();
        if (!GPUTexture_UploadStrips(t, r->pixels, r->width, r->height, &r->cells, s.stripMicros, s.stripRows))
            return;
        std::lock_guard<std::mutex> guard(s.lock);
        ++s.counts.uploadedAhead;
        if (made && !r->cells.Made()) ++s.counts.masksAhead;
    }
    {
        std::lock_guard<std::mutex> guard(s.lock);
        s.ready.pop_front();
        s.byTexture.erase(r->texture);
        s.wake.notify_one();
    }
    MemoryManager_Free(r->pixels);
    delete r;
}

void TexturePrefetch_SetStrips(int64_t budgetMicros, int32_t rowsPerStrip) {
    Prefetch& s = State_();
    s.stripMicros = budgetMicros >= 0 ? budgetMicros : kStripMicros;
    s.stripRows = rowsPerStrip > 0 ? rowsPerStrip : kStripRows;
}

bool TexturePrefetch_Take(GPUTexture* t, uint32_t** pixels, int32_t* width, int32_t* height, TextureCellMask* cells) {
    Prefetch& s = State_();
    std::unique_lock<std::mutex> guard(s.lock);
    auto it = s.byTexture.find(t);
    if (it == s.byTexture.end()) return false;
    Record* r = it->second;
    if (r->state == State::Queued) {
        ++s.counts.takenBack;
        s.Drop(r);
        return false;
    }
    if (r->state == State::Decoding) {
        ++s.counts.waited;
        s.WaitDecoding(guard, r);
    }
    bool ok = r->pixels && r->width > 0;
    *pixels = r->pixels;
    *width = r->width;
    *height = r->height;
    if (cells && r->cells.Made()) {
        *cells = std::move(r->cells);
        ++s.counts.masksAhead;
    }
    r->pixels = nullptr;
    s.Drop(r);
    s.wake.notify_one();
    return ok;
}

void TexturePrefetch_Forget(GPUTexture* t) {
    Prefetch& s = State_();
    std::unique_lock<std::mutex> guard(s.lock);
    auto it = s.byTexture.find(t);
    if (it == s.byTexture.end()) return;
    s.WaitDecoding(guard, it->second);
    s.Drop(it->second);
    s.wake.notify_one();
}

bool TexturePrefetch_Holds(int32_t page) {
    GPUTexture* t = PendingTexture(page);
    Prefetch& s = State_();
    std::lock_guard<std::mutex> guard(s.lock);
    return t && s.byTexture.count(t) != 0;
}

void TexturePrefetch_WaitDecoded() {
    Prefetch& s = State_();
    std::unique_lock<std::mutex> guard(s.lock);
    s.decoded.wait(guard, [&] {
        if (!s.queue.empty() && (int32_t)s.ready.size() < kMaxHeldPages) return false;
        for (auto& [texture, r] : s.byTexture)
            if (r->state == State::Decoding) return false;
        return true;
    });
}

void TexturePrefetch_Reset() {
    Prefetch& s = State_();
    s.Stop();
    std::lock_guard<std::mutex> guard(s.lock);
    while (!s.byTexture.empty()) s.Drop(s.byTexture.begin()->second);
    s.counts = TexturePrefetchCounts{};
    s.stripMicros = kStripMicros;
    s.stripRows = kStripRows;
}

void TexturePrefetch_NoteSetup(bool decodedHere, int64_t micros) {
    Prefetch& s = State_();
    std::lock_guard<std::mutex> guard(s.lock);
    s.counts.decodedInPlace += decodedHere;
    s.counts.setupMicros += micros;
}

void TexturePrefetch_NoteMaskHere() {
    Prefetch& s = State_();
    std::lock_guard<std::mutex> guard(s.lock);
    ++s.counts.masksHere;
}

TexturePrefetchCounts TexturePrefetch_Counts() {
    Prefetch& s = State_();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.counts;
}
