#include "runtime/graphics/TexturePrefetch.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "runtime/core/FrameTrace.h"
#include "runtime/core/MemoryManager.h"
#include "runtime/core/PlatformThread.h"
#include "runtime/datafile/GameData.h"
#include "runtime/graphics/BaseSizeDraw.h"
#include "runtime/graphics/GPUTexture.h"
#include "runtime/graphics/TextureCodec.h"
#include "runtime/graphics/TexturePage.h"

namespace {

// Decoded, not yet uploaded: of the pages named by a room or an object, and
// as many again of the pages guessed for the rooms after it, so a guess
// decoded ahead never keeps a room's own page from its decode.
constexpr int32_t kMaxHeldPages = 2;
// A frame boundary puts a decoded page on the device in strips of rows for
// up to this long; a 2048 x 2048 page whole takes 15-17 ms of the main
// thread on the software renderer, so it goes up over several frames.
constexpr int64_t kStripMicros = 3000;
constexpr int32_t kStripRows = 64;
// In a frame's idle time (its wait for the next frame) pages go up while
// this much of the wait is left over, so the frame starts on time; a strip
// is started with at least this much before it.
constexpr int64_t kIdleMarginMicros = 2000;
constexpr int64_t kIdleStripMicros = 1000;
// What making a device texture costs a byte, before one has been measured
// (a 2048 x 2048 page in about 17 ms, as on the software renderer).
constexpr double kCreateMicrosPerByte = 1.0 / 1000.0;
// While frames have idle time, a frame boundary leaves the making of a named
// page's device texture to it for this many boundaries, then makes it
// itself, so a page still goes up on screens that keep their frames full;
// it makes it at once when as many named pages wait as may, so the decode
// of the next ones never waits on the idle time.
constexpr int32_t kDeferredBoundaries = 4;

// An animation's pages read ahead of its draws: the next few the way it
// plays, within what four pages of 512 x 512 hold decoded, so a sprite of
// pages of its own that turns a page every frame or two keeps two or three
// ahead decoding or on their way up (the thread decodes one in a
// millisecond or two).
constexpr int32_t kReadAheadPages = 3;
constexpr uint64_t kReadAheadBytes = 4ull * 512 * 512 * 4;

enum class State { Queued, Decoding, Decoded };

struct Record {
    GPUTexture* texture;
    const uint8_t* blob;
    uint32_t size;
    uint32_t tag;
    bool scale;
    bool guess = false;  // queued for a room that may follow, not named by one
    bool onGuessThread = false;  // taken to decode by the guess thread
    bool asked = false;  // a room change asked for it: decoded at the normal priority
    bool shown = false;  // a room's instance shows it at once (the program's start waits for these alone)
    // Only its numbers for our side are kept (with its cell mask), its pixels
    // freed once they are made: never put on the device from here.
    bool numbersOnly = false;
    // Numbers let go while their page decoded (a room's start): the decode
    // ends with the record gone, unless a wait for it is under way.
    bool dropped = false;
    int32_t waiters = 0;  // main-thread waits for its decode under way (WaitDecoding)
    uint64_t heldBytes = 0;  // of numbers and mask, once decoded so
    int32_t deferred = 0;  // frame boundaries that left its device texture to the idle time
    State state = State::Queued;
    uint32_t* pixels = nullptr;
    int32_t width = -1, height = -1;
    TextureCellMask cells{};  // made from `pixels` on the thread
};

struct Prefetch {
    std::mutex lock;
    std::condition_variable wake;     // the threads: work or stop
    std::condition_variable decoded;  // the main thread: a decode ended
    std::deque<Record*> queue;        // waiting for the thread
    std::deque<Record*> ready;        // decoded, waiting for an upload, in order
    std::unordered_map<GPUTexture*, Record*> byTexture;
    // Named pages decode at the lowest priority, so on a shared core they
    // still progress while a busy room starts; guesses decode on a thread of
    // the idle class, which gives way at once to anything else on its core.
    std::thread thread, guessThread;
    bool stopping = false;
    TexturePrefetchCounts counts;
    int64_t stripMicros = kStripMicros;  // main thread only
    int32_t stripRows = kStripRows;
    // Frame boundaries left before guessed pages decode or go up again: a
    // room's start holds them, so that its first frames have the core to
    // themselves and its own pages first.
    int32_t guessesHeld = 0;
    double createMicrosPerByte = kCreateMicrosPerByte;  // main thread only
    bool idleSeen = false;  // the last frame had idle time (main thread only)
    // Each thread's id (named pages, guesses) and the priority it runs at
    // now. The guess thread leaves the idle class for a page it decodes that
    // a room names (a busy core never runs that class, and the room would
    // wait on it), and either thread runs at the normal priority while a
    // bind waits for its page (else the frame waits on a thread that gives
    // way to everything else on a loaded core); each goes back to its own
    // with the next page it takes.
    int64_t threadIds[2] = {0, 0};
    int32_t priorities[2] = {kNamedPriority, kGuessPriority};
    bool paused = false;  // tests: a thread that takes a page waits before decoding it
    uint64_t numbersBytes = 0;  // held by the decoded pages kept as numbers alone

    static uint64_t NumbersBytes(const Record* r) {
        return r->cells.numbers.numbers.size() + r->cells.filled.size() + r->cells.opaque.size() * 8;
    }

    static constexpr int32_t kNamedPriority = -1, kGuessPriority = -2, kWaitedPriority = 1;
    // A page the next room needs at its first draw, asked for when the room
    // change is: decoded at the normal priority, so the frames between the
    // request and that draw (on a loaded core, the only time it has) decode
    // it rather than the main thread in that draw.
    static constexpr int32_t kAskedPriority = kWaitedPriority;

    // Under the lock: the thread decoding the record runs at least at the priority.
    void Raise(const Record* r, int32_t priority) {
        int32_t which = r->onGuessThread ? 1 : 0;
        if (!threadIds[which] || priorities[which] >= priority) return;
        priorities[which] = priority;
        PlatformThread_SetPriority(threadIds[which], priority);
    }

    ~Prefetch() { Stop(); }

    // Under the lock: decoded pages waiting for their upload that are guesses (or not).
    int32_t ReadyOf(bool guess) const {
        return (int32_t)std::count_if(ready.begin(), ready.end(), [&](const Record* r) { return r->guess == guess; });
    }

    // Under the lock: where the next page for a thread to decode is in the
    // queue (its end when there is none): of named pages, the first while
    // fewer than kMaxHeldPages named ones wait for their upload; of guesses,
    // the first unless guesses are held or as many wait already.
    std::deque<Record*>::iterator NextToDecode(bool guesses) {
        bool room = guesses ? guessesHeld == 0 && ReadyOf(true) < kMaxHeldPages : ReadyOf(false) < kMaxHeldPages;
        if (!room) return queue.end();
        return std::find_if(queue.begin(), queue.end(), [&](const Record* r) { return r->guess == guesses; });
    }

    void Run(bool guesses) {
        int32_t which = guesses ? 1 : 0, own = guesses ? kGuessPriority : kNamedPriority;
        PlatformThread_Configure(guesses ? "Texture Guess" : "Texture Decode", own);
        std::unique_lock<std::mutex> guard(lock);
        threadIds[which] = PlatformThread_CurrentId();
        for (;;) {
            wake.wait(guard, [&] { return stopping || NextToDecode(guesses) != queue.end(); });
            if (stopping) break;
            auto next = NextToDecode(guesses);
            Record* r = *next;
            queue.erase(next);
            r->state = State::Decoding;
            r->onGuessThread = guesses;
            int32_t priority = r->asked ? kAskedPriority : own;
            if (priorities[which] != priority) {
                priorities[which] = priority;
                PlatformThread_SetPriority(threadIds[which], priority);
            }
            wake.wait(guard, [&] { return stopping || !paused; });
            guard.unlock();
            int32_t w = -1, h = -1;
            uint32_t* pixels = r->tag == TEXTURE_BLOB_PNG ? PngDecode_ToNewBuffer(r->blob, r->size, &w, &h, r->scale)
                                                          : TextureCodec_Decode(r->blob, r->size, &w, &h);
            GameData_ForgetImageBytes(r->blob, r->size);
            TextureCellMask cells;
            if (pixels && w > 0 && h > 0) TextureCellMask_Build(&cells, pixels, w, h);
            if (pixels && w > 0 && h > 0 && BaseSize_PageNumbersWanted()) BaseSize_NumberTexels(pixels, w, h, &cells.numbers);
            guard.lock();
            r->cells = std::move(cells);
            r->width = w;
            r->height = h;
            r->state = State::Decoded;
            ++counts.decodedAhead;
            if (r->numbersOnly) {
                // Named meanwhile, a page keeps its pixels for the device.
                MemoryManager_Free(pixels);
                if (r->dropped && r->waiters == 0) {
                    // Only the main thread holds a record across a wait (and
                    // a ready one, which this never was): nobody has it now.
                    Drop(r);
                    decoded.notify_all();
                    continue;
                }
                r->heldBytes = NumbersBytes(r);
                numbersBytes += r->heldBytes;
            } else {
                r->pixels = pixels;
                ready.push_back(r);
            }
            decoded.notify_all();
        }
    }

    void Stop() {
        {
            std::lock_guard<std::mutex> guard(lock);
            if (!thread.joinable() && !guessThread.joinable()) return;
            stopping = true;
        }
        wake.notify_all();
        for (std::thread* t : {&thread, &guessThread})
            if (t->joinable()) t->join();
        std::lock_guard<std::mutex> guard(lock);
        stopping = false;
    }

    // Under the lock, for a bind that needs the page now: a page not taken
    // to decode yet is taken back (false: the caller decodes it), one being
    // decoded waited for, its thread at the normal priority meanwhile.
    bool TakeBackOrWait(std::unique_lock<std::mutex>& guard, Record* r) {
        if (r->state == State::Queued) {
            ++counts.takenBack;
            Drop(r);
            return false;
        }
        if (r->state == State::Decoding) {
            ++counts.waited;
            Raise(r, kWaitedPriority);
            WaitDecoding(guard, r);
        }
        return true;
    }

    // Under the lock: the record leaves every list and is freed with its pixels.
    void Drop(Record* r) {
        numbersBytes -= std::min(numbersBytes, r->heldBytes);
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
        ++r->waiters;
        decoded.wait(guard, [&] { return r->state != State::Decoding; });
        --r->waiters;
    }

    // Under the lock: a record for a page that still decodes its blob at its
    // first bind and has none yet (null otherwise), with the thread running.
    Record* NewRecord(GPUTexture* t) {
        if (!t || !t->blob || (t->flags & (GPUTEX_UPLOADED | GPUTEX_HELD_APART)) || t->deviceObjects || byTexture.count(t))
            return nullptr;
        uint32_t tag = TextureBlob_Tag(t->blob, t->blobSize);
        if (tag != TEXTURE_BLOB_PNG && tag != TEXTURE_BLOB_FIOQ && tag != TEXTURE_BLOB_2ZOQ) return nullptr;
        try {
            if (!thread.joinable()) thread = std::thread([this] { Run(false); });
            if (!guessThread.joinable()) guessThread = std::thread([this] { Run(true); });
        } catch (const std::system_error&) {
            // Without both threads nothing is queued; a bind decodes its page itself.
            if (!thread.joinable() || !guessThread.joinable()) return nullptr;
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
        wake.notify_all();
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
// pages queued reach `budgetBytes`. Guessed pages are new ones only, marked
// as guesses; a page named again is no longer one. Pages `asked` for by a
// room change decode at the normal priority, and so does the named pages'
// thread's page in hand while they wait for it.
int32_t SubmitInOrder(const int32_t* pages, int32_t count, int32_t unbudgeted, uint64_t budgetBytes, bool ahead,
                      bool guess, bool asked = false, uint64_t* queuedBytes = nullptr) {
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
        // Kept as numbers alone so far: a page shown at once or asked for
        // goes on the device as any other (decoded again where its pixels
        // are gone); one that code may draw keeps its numbers for our side.
        if (it != s.byTexture.end() && it->second->numbersOnly) {
            if ((guess || i >= unbudgeted) && !asked) continue;
            if (it->second->state == State::Decoded) {
                s.Drop(it->second);
                it = s.byTexture.end();
            } else {
                it->second->numbersOnly = false;
            }
        }
        bool shown = !guess && i < unbudgeted;
        if (it != s.byTexture.end() && shown) it->second->shown = true;
        if (it == s.byTexture.end()) {
            r = s.NewRecord(t);
            if (r) r->guess = guess, r->asked = asked, r->shown = shown;
        } else if (guess) {
            continue;  // queued already, named or guessed
        } else if (asked && it->second->state != State::Queued) {
            // Decoding or decoded: named now, and a decode goes on at the
            // normal priority.
            if (it->second->state == State::Decoding) s.Raise(it->second, Prefetch::kAskedPriority);
            it->second->guess = false;
            it->second->asked = true;
            s.wake.notify_all();
            continue;
        } else if (it->second->guess && it->second->state != State::Queued) {
            // Decoding or decoded: it is named now and keeps its place, and
            // its decode no longer gives way to everything else on the core.
            if (it->second->state == State::Decoding) s.Raise(it->second, Prefetch::kNamedPriority);
            it->second->guess = false;
            s.wake.notify_all();
            continue;
        } else if (ahead && it->second->state == State::Queued) {
            it->second->guess = false;
            it->second->asked = it->second->asked || asked;
            auto at = std::find(s.queue.begin(), s.queue.end(), it->second);
            if (at == s.queue.end()) continue;
            r = it->second;
            s.queue.erase(at);
        } else {
            it->second->guess = false;  // queued already, decoding or decoded
            continue;
        }
        if (!r) continue;
        taken.push_back(r);
        if (i >= unbudgeted) used += bytes;
    }
    s.queue.insert(ahead ? s.queue.begin() : s.queue.end(), taken.begin(), taken.end());
    if (queuedBytes) *queuedBytes = used;
    // The named pages' thread finishes the page in hand at the normal
    // priority before it takes the asked ones.
    if (asked && !taken.empty())
        for (auto& [texture, r] : s.byTexture)
            if (r->state == State::Decoding && !r->onGuessThread) s.Raise(r, Prefetch::kAskedPriority);
    if (!taken.empty()) s.wake.notify_all();
    return (int32_t)taken.size();
}

}  // namespace

int32_t TexturePrefetch_SubmitNumbers(const int32_t* pages, int32_t count, uint64_t budgetBytes) {
    Prefetch& s = State_();
    std::lock_guard<std::mutex> guard(s.lock);
    // A page's numbers at four bits a texel and its mask, until they are made.
    auto estimate = [](const GPUTexture* t) { return (uint64_t)t->width * (uint64_t)t->height * 5 / 8; };
    // A page let go while it decodes is not this room's, unless it names it again.
    for (int32_t i = 0; i < count; ++i)
        if (GPUTexture* t = PendingTexture(pages[i]))
            if (auto it = s.byTexture.find(t); it != s.byTexture.end()) it->second->dropped = false;
    uint64_t used = s.numbersBytes;
    for (auto& [texture, r] : s.byTexture)
        if (r->numbersOnly && !r->dropped && r->state != State::Decoded) used += estimate(texture);
    int32_t queued = 0;
    for (int32_t i = 0; i < count; ++i) {
        GPUTexture* t = PendingTexture(pages[i]);
        // Held already, on the device or held apart from it: nothing to count.
        if (!t || !t->blob || s.byTexture.count(t) || t->deviceObjects || (t->flags & (GPUTEX_UPLOADED | GPUTEX_HELD_APART)))
            continue;
        const uint64_t bytes = estimate(t);
        if (used + bytes > budgetBytes) break;
        Record* r = s.NewRecord(t);
        if (!r) continue;
        r->guess = r->numbersOnly = true;
        s.queue.push_back(r);
        used += bytes;
        ++queued;
    }
    if (queued) s.wake.notify_all();
    return queued;
}

void TexturePrefetch_DropNumbers() {
    Prefetch& s = State_();
    std::lock_guard<std::mutex> guard(s.lock);
    std::vector<Record*> gone;
    for (auto& [texture, r] : s.byTexture) {
        // One being decoded is the thread's until its decode ends, which lets it go.
        if (r->numbersOnly && r->state == State::Decoding) r->dropped = true;
        else if (r->numbersOnly) gone.push_back(r);
    }
    for (Record* r : gone) s.Drop(r);
}

bool TexturePrefetch_TakeNumbers(GPUTexture* t, TextureCellMask* cells) {
    Prefetch& s = State_();
    std::unique_lock<std::mutex> guard(s.lock);
    auto it = s.byTexture.find(t);
    if (it == s.byTexture.end() || !it->second->numbersOnly) return false;
    Record* r = it->second;
    if (!s.TakeBackOrWait(guard, r)) return false;
    // Named while it decoded: its pixels are for the device's setup.
    if (!r->numbersOnly) return false;
    const bool ok = r->cells.numbers.made && !r->cells.numbers.refused && r->width == t->width && r->height == t->height;
    if (ok) {
        *cells = std::move(r->cells);
        ++s.counts.masksAhead;
    }
    s.Drop(r);
    return ok;
}

uint64_t TexturePrefetch_NumbersBytes() {
    Prefetch& s = State_();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.numbersBytes;
}

int32_t TexturePrefetch_SubmitAhead(const int32_t* pages, int32_t count, int32_t unbudgeted, uint64_t budgetBytes,
                                    uint64_t* queuedBytes) {
    return SubmitInOrder(pages, count, unbudgeted, budgetBytes, true, false, false, queuedBytes);
}

int32_t TexturePrefetch_SubmitBehind(const int32_t* pages, int32_t count, uint64_t budgetBytes, uint64_t* queuedBytes) {
    return SubmitInOrder(pages, count, 0, budgetBytes, false, false, false, queuedBytes);
}

int32_t TexturePrefetch_SubmitAsked(const int32_t* pages, int32_t count) {
    return SubmitInOrder(pages, count, count, 0, true, false, true);
}

int32_t TexturePrefetch_SubmitGuess(const int32_t* pages, int32_t count, uint64_t budgetBytes) {
    return SubmitInOrder(pages, count, 0, budgetBytes, true, true);
}

int32_t TexturePrefetch_ReadAhead(int32_t page) {
    int32_t next[kReadAheadPages];
    int32_t n = g_TextureServices.spritePagesNext(page, next, kReadAheadPages);
    if (n <= 0) return 0;
    return SubmitInOrder(next, n, 0, kReadAheadBytes, true, false);
}

void TexturePrefetch_HoldGuesses(int32_t boundaries) {
    Prefetch& s = State_();
    std::lock_guard<std::mutex> guard(s.lock);
    s.guessesHeld = std::max(s.guessesHeld, boundaries);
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

namespace {

// Asks the device to make the textures of the decoded pages waiting for
// their upload elsewhere, where it can: named pages always, guesses once no
// longer held; their strips go up once those are made. Only the main thread
// takes records off the ready list, so the records stay valid.
void StartMaking(Prefetch& s) {
    std::vector<Record*> waiting;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        for (Record* r : s.ready)
            if (!r->guess || s.guessesHeld == 0) waiting.push_back(r);
    }
    for (Record* r : waiting)
        if (!r->texture->strips && r->pixels && r->width > 0)
            GPUTexture_RequestStrips(r->texture, r->pixels, r->width, r->height);
}

// The next decoded page to put on the device: a named page first, and in a
// frame's idle time a guess once guesses are no longer held (a guess never
// lengthens a frame: making its device texture alone takes half a frame on
// the software renderer); null when there is none. Only the main thread
// takes records off the ready list, so the record stays valid.
Record* NextReady(Prefetch& s, bool idle) {
    std::lock_guard<std::mutex> guard(s.lock);
    auto next = std::find_if(s.ready.begin(), s.ready.end(), [](const Record* r) { return !r->guess; });
    if (next == s.ready.end() && idle && s.guessesHeld == 0 && !s.ready.empty()) next = s.ready.begin();
    return next == s.ready.end() ? nullptr : *next;  // stays listed while its strips go up: a bind may take it
}

// Puts the record's next strips on the device within the budget; true when
// the page is done with (all of it there, or set up meanwhile), and then the
// record is freed.
bool Advance(Prefetch& s, Record* r, int64_t budgetMicros) {
    GPUTexture* t = r->texture;
    // A texture set up meanwhile keeps what it has.
    if (r->pixels && r->width > 0 && !t->deviceObjects) {
        bool made = r->cells.Made();
        if (!GPUTexture_UploadStrips(t, r->pixels, r->width, r->height, &r->cells, budgetMicros, s.stripRows))
            return false;
        std::lock_guard<std::mutex> guard(s.lock);
        ++s.counts.uploadedAhead;
        if (made && !r->cells.Made()) ++s.counts.masksAhead;
    }
    {
        std::lock_guard<std::mutex> guard(s.lock);
        s.ready.erase(std::find(s.ready.begin(), s.ready.end(), r));
        s.byTexture.erase(r->texture);
        s.wake.notify_all();
    }
    MemoryManager_Free(r->pixels);
    delete r;
    return true;
}

}  // namespace

void TexturePrefetch_FrameBoundary() {
    FrameTraceScope traced("pages at the boundary");
    GPUTexture_DropKeptApart();  // a page set up apart in the frame gone is not bound in it
    Prefetch& s = State_();
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (s.guessesHeld > 0 && --s.guessesHeld == 0) s.wake.notify_all();
    }
    bool idle = s.idleSeen;
    s.idleSeen = false;
    StartMaking(s);
    Record* r = NextReady(s, false);
    if (!r) return;
    GPUTexture* t = r->texture;
    bool creates = !t->strips && !t->deviceObjects && r->pixels && r->width > 0;
    bool full;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        full = s.ReadyOf(false) >= kMaxHeldPages;
    }
    if (creates && idle && !full && r->deferred < kDeferredBoundaries) {
        ++r->deferred;
        return;
    }
    Advance(s, r, s.stripMicros);
}

int64_t TexturePrefetch_IdleTime(int64_t waitMicros) {
    FrameTraceScope traced("pages in the wait");
    Prefetch& s = State_();
    if (waitMicros > 0) s.idleSeen = true;
    int64_t start = PlatformClock_MonotonicMicros();
    if (waitMicros > 0) StartMaking(s);
    for (;;) {
        int64_t left = waitMicros - (PlatformClock_MonotonicMicros() - start);
        Record* r = NextReady(s, true);
        if (!r) break;
        GPUTexture* t = r->texture;
        // The first strip of a page makes its device texture, whose storage
        // the system fills page by page: most of a whole upload's time. One
        // the device is still making elsewhere is made here when the wait
        // has the time for it (that thread shares the idle time with the
        // decodes, and a page late on the device keeps the next decode waiting).
        bool waiting = GPUTexture_StripsWaiting(t);
        bool creates = waiting || (!t->strips && !t->deviceObjects && r->pixels && r->width > 0);
        uint64_t bytes = (uint64_t)std::max(r->width, 0) * (uint64_t)std::max(r->height, 0) * 4;
        int64_t need = creates ? (int64_t)((double)bytes * s.createMicrosPerByte) : kIdleStripMicros;
        if (left < need + kIdleMarginMicros) break;
        int64_t before = PlatformClock_MonotonicMicros();
        if (waiting) GPUTexture_MakeStripsHere(t);
        bool done = Advance(s, r, creates ? 0 : left - kIdleMarginMicros);
        if (creates && bytes > 0) {
            // A slow creation counts at once; a fast one brings the estimate halfway down.
            double took = (double)(PlatformClock_MonotonicMicros() - before) / (double)bytes;
            s.createMicrosPerByte = std::max(took, (s.createMicrosPerByte + took) / 2);
        } else if (!done) {
            break;  // the time is spent
        }
    }
    int64_t left = waitMicros - (PlatformClock_MonotonicMicros() - start);
    return left > 0 ? left : 0;
}

int32_t TexturePrefetch_SetUpNamed(int64_t maxMicros) {
    Prefetch& s = State_();
    int64_t start = PlatformClock_MonotonicMicros();
    int32_t setUp = 0;
    while (PlatformClock_MonotonicMicros() - start < maxMicros) {
        GPUTexture* next = nullptr;
        {
            std::unique_lock<std::mutex> guard(s.lock);
            auto named = [](const Record* r) { return r->shown; };
            // The threads decode what is waited for at the normal priority.
            for (auto& [texture, r] : s.byTexture)
                if (named(r) && r->state == State::Decoding) s.Raise(r, Prefetch::kWaitedPriority);
            if (std::any_of(s.queue.begin(), s.queue.end(), named) && s.threadIds[0] &&
                s.priorities[0] < Prefetch::kWaitedPriority) {
                s.priorities[0] = Prefetch::kWaitedPriority;
                PlatformThread_SetPriority(s.threadIds[0], Prefetch::kWaitedPriority);
            }
            s.decoded.wait_for(guard, std::chrono::milliseconds(10), [&] {
                if (std::any_of(s.ready.begin(), s.ready.end(), named)) return true;
                return std::none_of(s.byTexture.begin(), s.byTexture.end(),
                                    [&](const auto& entry) { return named(entry.second); });
            });
            auto ready = std::find_if(s.ready.begin(), s.ready.end(), named);
            if (ready != s.ready.end()) {
                next = (*ready)->texture;
            } else if (std::none_of(s.byTexture.begin(), s.byTexture.end(),
                                    [&](const auto& entry) { return named(entry.second); })) {
                break;
            }
        }
        // Set up whole, as a first bind would: its record goes with it.
        if (next) {
            GPUTexture_Prefetch(next);
            ++setUp;
        }
    }
    return setUp;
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
    if (!s.TakeBackOrWait(guard, r)) return false;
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
    s.wake.notify_all();
    return ok;
}

void TexturePrefetch_Forget(GPUTexture* t) {
    Prefetch& s = State_();
    std::unique_lock<std::mutex> guard(s.lock);
    auto it = s.byTexture.find(t);
    if (it == s.byTexture.end()) return;
    Record* r = it->second;  // the thread may drop other records meanwhile
    s.WaitDecoding(guard, r);
    s.Drop(r);
    s.wake.notify_all();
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
        if (s.NextToDecode(false) != s.queue.end() || s.NextToDecode(true) != s.queue.end()) return false;
        for (auto& [texture, r] : s.byTexture)
            if (r->state == State::Decoding) return false;
        return true;
    });
}

void TexturePrefetch_PauseDecodes(bool paused) {
    Prefetch& s = State_();
    {
        std::lock_guard<std::mutex> guard(s.lock);
        s.paused = paused;
    }
    s.wake.notify_all();
}

bool TexturePrefetch_Decoding(int32_t page) {
    GPUTexture* t = PendingTexture(page);
    Prefetch& s = State_();
    std::lock_guard<std::mutex> guard(s.lock);
    auto it = t ? s.byTexture.find(t) : s.byTexture.end();
    return it != s.byTexture.end() && it->second->state == State::Decoding;
}

void TexturePrefetch_Reset() {
    Prefetch& s = State_();
    s.Stop();
    std::lock_guard<std::mutex> guard(s.lock);
    s.paused = false;
    s.threadIds[0] = s.threadIds[1] = 0;
    s.priorities[0] = Prefetch::kNamedPriority;
    s.priorities[1] = Prefetch::kGuessPriority;
    while (!s.byTexture.empty()) s.Drop(s.byTexture.begin()->second);
    s.counts = TexturePrefetchCounts{};
    s.numbersBytes = 0;
    s.guessesHeld = 0;
    s.createMicrosPerByte = kCreateMicrosPerByte;
    s.idleSeen = false;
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

uint64_t TexturePrefetch_HeldBytes() {
    Prefetch& s = State_();
    std::lock_guard<std::mutex> guard(s.lock);
    uint64_t bytes = 0;
    for (auto& [texture, r] : s.byTexture)
        if (r->pixels && r->width > 0 && r->height > 0) bytes += (uint64_t)r->width * (uint64_t)r->height * 4;
    return bytes;
}
