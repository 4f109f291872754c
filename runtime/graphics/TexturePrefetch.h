// Decoding data-file texture pages ahead of their first draw.
//
// A data-file page keeps its encoded blob and is decoded the first time it
// is bound; a 2048 x 2048 page takes about 60 ms to decode, which used to
// land inside the frame that first drew it. Pages queued here are decoded
// on a thread of their own, at the lowest priority (so on a shared core it
// runs mostly in the frames' idle time), pages guessed for the rooms that
// may follow on another of the idle class (which gives way at once to the
// frame's own work), and put on the device by the main thread at frame
// boundaries and in the frames' idle time, a page at a time in strips of
// rows within a few milliseconds a frame; a page is drawn from only once all
// of it is there, and a bind that meets a page part way up puts the rest up
// at once. The threads also build each page's cell
// mask (which 8 x 8 cells are clear or opaque), so neither the decode nor the
// mask of a page decoded ahead costs the main thread anything. A bind that
// meets a queued page waits for that page alone: a page the thread is
// decoding is waited for, a page it has not reached yet is taken back and
// decoded in place.
//
// Memory stays bounded: the thread holds at most two decoded pages that are
// not yet uploaded (and two more guessed for the rooms that may follow),
// pages queued on speculation (not named by a room) stop once their size
// reaches a budget, and so do the pages a room's objects' code may draw,
// past its instances' own.
//
// Where the device makes textures on a thread of its own (see
// GfxDevice::RequestTexture2D), a decoded page's device texture is asked of
// it as soon as the page waits for its upload, and its strips go up once it
// is made: the main thread then spends nothing on a texture's making, and
// no boundary needs to leave it to the idle time.
//
// A guess that a room names while the guess thread decodes it takes that
// thread out of the idle class until its next guess, since a busy core never
// runs that class and the room would wait on it; a named guess the thread
// has not reached goes to the named pages' thread.
//
// A room change asked for queues the pages the next room shows at once
// ahead of everything, decoded at the normal priority: on a loaded core a
// thread of the lowest priority hardly runs between the request and the
// room's first draw, and that draw would decode them itself. The program
// puts the first room's pages on the device while it starts, before its
// first frame.
//
// Pages guessed for the rooms after a room are held back while it starts:
// for the frame boundaries a hold names, none is decoded or put on the
// device, so a room's first frames share their core with nothing of ours but
// its own pages.
#pragma once

#include <cstdint>

struct GPUTexture;
struct TextureCellMask;

// Queues a data-file page ahead of the others (a room's pages at its start).
// Pages already on the device, without a blob or already queued are skipped.
void TexturePrefetch_Submit(int32_t page);
// Queues data-file pages ahead of everything queued, in the order given (a
// page queued behind others moves up to its place): a room's start, its
// instances' pages first, then the pages its objects' code may draw. Past
// the first `unbudgeted` pages, queuing stops once the pages queued reach
// `budgetBytes` of pixels. Answers how many pages it queued or moved, and
// writes the pixels' bytes of those past the first `unbudgeted` to
// `queuedBytes` when given.
int32_t TexturePrefetch_SubmitAhead(const int32_t* pages, int32_t count, int32_t unbudgeted, uint64_t budgetBytes,
                                    uint64_t* queuedBytes = nullptr);
// As SubmitAhead with no budget, for the pages a room change asks for (the
// frame before it happens) that the next room shows at once: they, and a
// page of theirs already decoding, decode at the normal priority, so on a
// loaded core they are decoded by the room's first draw, not in it. The
// thread's priority goes back to its own with its next page not asked for.
int32_t TexturePrefetch_SubmitAsked(const int32_t* pages, int32_t count);
// Queues data-file pages behind everything queued, in the order given, until
// they reach `budgetBytes` (pages likely needed later: those of the objects a
// room's code names). Pages queued already keep their place. The bytes
// queued go to `queuedBytes` when given.
int32_t TexturePrefetch_SubmitBehind(const int32_t* pages, int32_t count, uint64_t budgetBytes,
                                     uint64_t* queuedBytes = nullptr);
// Queues data-file pages guessed for the rooms that may follow, ahead of
// everything queued before (behind the pages a room names after them), until
// they reach `budgetBytes`. Pages queued already are left as they are; a
// guessed page named later by a room is no longer a guess.
int32_t TexturePrefetch_SubmitGuess(const int32_t* pages, int32_t count, uint64_t budgetBytes);
// Queues data-file pages behind everything queued, in the order given, to
// keep only their numbers for drawing on our side and their cell masks
// (their pixels freed once those are made): the pages a room's objects'
// code may draw past what is decoded for the device, which a screen of the
// room shows at once when it opens (a dozen in one frame). Decoded on the
// guesses' thread, in the frames' idle time; nothing of them goes on the
// device from here. Pages queued already, or on the device, are skipped;
// queuing stops once the numbers held and queued reach `budgetBytes`
// (counted at four bits a texel). A page named later by a room is decoded
// for the device as any other.
int32_t TexturePrefetch_SubmitNumbers(const int32_t* pages, int32_t count, uint64_t budgetBytes);
// Drops the pages kept or queued as numbers alone (a room's start: the
// screens of the room left are no longer to come); one being decoded goes
// when its decode ends, counted nowhere meanwhile, unless numbers are
// queued for it again or a first draw waits for it.
void TexturePrefetch_DropNumbers();
// A page's first draw on our side: true with the numbers and cell mask kept
// for it (waited for while it decodes), its record gone; false where none
// are kept (a page queued and not decoded yet is taken back).
bool TexturePrefetch_TakeNumbers(GPUTexture* texture, TextureCellMask* cells);
// The bytes the pages kept as numbers alone hold (tests and benchmarks).
uint64_t TexturePrefetch_NumbersBytes();
// A page drawn for the first time since it went on the device (or while
// not on it): the pages the animation it is a frame of is likely to turn to
// next (the next few the way it has been playing, or the next one) are
// queued ahead of everything queued, so a sprite that plays through frames
// on pages of their own finds each decoded and on the device by its first
// draw (and again when it comes round after its pages were let go).
// Answers how many pages it queued or moved.
int32_t TexturePrefetch_ReadAhead(int32_t page);
// Holds guessed pages back for the next `boundaries` frame boundaries: the
// thread decodes none and none goes up until the last of them (a room's
// start, for its first two frames). A bind still takes a guessed page.
void TexturePrefetch_HoldGuesses(int32_t boundaries);
// Queues every data-file page not yet on the device, in index order, behind
// what is queued, until their pixels reach `budgetBytes`.
void TexturePrefetch_Speculate(uint64_t budgetBytes);
// Main thread, at a frame boundary: puts the next strips of the first
// decoded page a room or an object named on the device, within the strip
// budget; a page is done with once it is all there, the next one starts at
// the next boundary. Guessed pages go up only in a frame's idle time; while
// frames have idle time, a boundary leaves the making of a named page's
// device texture (most of its upload's cost) to it for a few boundaries,
// unless as many named pages wait as may.
void TexturePrefetch_FrameBoundary();
// Main thread, in a frame's wait for the next one (`waitMicros` of it left):
// puts decoded pages on the device while the wait allows, named pages
// first, then guesses (once no longer held), making a page's device texture
// only when its measured cost fits, so that work falls in time the frame
// would have slept (one the device is still making elsewhere too: the
// thread making it shares that time with the decodes). Answers the wait
// left.
int64_t TexturePrefetch_IdleTime(int64_t waitMicros);
// Main thread, before the first frame (the program's start-up): puts the
// pages the first room's instances show at once (queued as the unbudgeted
// pages of SubmitAhead, or asked for) on the device whole, waiting for
// their decodes with the threads at the normal priority, until none is left
// or `maxMicros` have gone; answers how many it set up. What the objects'
// code may draw and the guesses stay queued: the first frame waits on no
// page it does not draw.
int32_t TexturePrefetch_SetUpNamed(int64_t maxMicros);
// The time a frame boundary spends on strips and the rows of a strip (tests
// and benchmarks); a negative time or rows of 0 give back the default.
// At least one strip goes up at each boundary. Reset gives back the defaults.
void TexturePrefetch_SetStrips(int64_t budgetMicros, int32_t rowsPerStrip);
// For the texture's first setup: true with pixels decoded ahead (the caller
// frees them with MemoryManager_Free) and, when `cells` is given, their cell
// mask, built on the thread too; false when the caller decodes itself.
bool TexturePrefetch_Take(GPUTexture* texture, uint32_t** pixels, int32_t* width, int32_t* height,
                          TextureCellMask* cells = nullptr);
// The texture is going away: its record is dropped (after its decode ends).
void TexturePrefetch_Forget(GPUTexture* texture);
// Whether the page is queued, decoding or decoded and not yet on the device
// (tests and benchmarks).
bool TexturePrefetch_Holds(int32_t page);
// Tests: while paused, a thread that takes a page to decode waits before
// decoding it (the page stays in decoding).
void TexturePrefetch_PauseDecodes(bool paused);
// Whether a thread has taken the page to decode and not finished (tests).
bool TexturePrefetch_Decoding(int32_t page);
// Waits until everything queued is decoded (tests and benchmarks).
void TexturePrefetch_WaitDecoded();
// Stops the thread and frees every record (game end and shut-down).
void TexturePrefetch_Reset();

struct TexturePrefetchCounts {
    int64_t decodedAhead = 0;   // pages decoded by the thread
    int64_t uploadedAhead = 0;  // ... and uploaded at a frame boundary
    int64_t waited = 0;         // binds that waited for the thread's decode
    int64_t takenBack = 0;      // binds that took a queued page back
    int64_t masksAhead = 0;     // cell masks built by the thread and handed to their texture
    int64_t decodedInPlace = 0; // page setups that decoded their blob on the main thread
    int64_t setupMicros = 0;    // the main thread's time on page setups (decode or wait, mask, upload)
    int64_t masksHere = 0;      // cell masks the main thread built at a page's setup
};
// A page's setup on the main thread took `micros`; `decodedHere`: it decoded its own blob.
void TexturePrefetch_NoteSetup(bool decodedHere, int64_t micros);
// A page's setup built its cell mask on the main thread.
void TexturePrefetch_NoteMaskHere();
TexturePrefetchCounts TexturePrefetch_Counts();
// The bytes of the decoded pages the threads hold for their upload.
uint64_t TexturePrefetch_HeldBytes();
