#include "runtime/graphics/BaseSizeDraw.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/core/MemoryManager.h"
#include "runtime/graphics/BitmapScale.h"
#include "runtime/graphics/Display.h"
#include "runtime/graphics/GPUTexture.h"
#include "runtime/graphics/GfxDevice.h"
#include "runtime/graphics/GraphicsServices.h"
#include "runtime/graphics/GraphicsUpcalls.h"
#include "runtime/graphics/NearestWhole.h"
#include "runtime/graphics/QuadsOnCpu.h"
#include "runtime/graphics/RenderState.h"
#include "runtime/graphics/Shader.h"
#include "runtime/graphics/ShownPicture.h"
#include "runtime/graphics/Transform.h"
#include "runtime/graphics/VertexBatch.h"

namespace {

// At most this many patches, together at most this share of the surface
// (a cursor's trail, a few turned cards, the rows of a wavy picture that
// fall off the blocks, half of those of one over the whole view, cut into
// more pieces by the patches of another wavy picture there before): past
// either the base picture is put on the surface whole. Larger patches cost
// more than they save: each takes the base picture first, is shown from the
// surface one to one, and every draw at the base size that reaches one is
// drawn there again; the whole picture put on the surface costs a pass over
// all of it, every draw after it four times its pixels, the surface shown
// one to one (a shaded pass over the screen) and the next views at the
// surface's size.
constexpr size_t kMostPatches = 64;
constexpr int64_t kPatchShare = 3;
// Pixels a draw's own cost on the surface is worth (its vertices, set-up and
// binning): two rectangles are drawn again as one where that shades no more
// than this many pixels besides. Measured on the fight at 1920 x 1080: at 0
// its draws over the wide patches went from 29 to 88 a frame and their
// pixels from 0.48 to 0.32 million, at 2048 to 54 and 0.33 million; the
// frame took as long as before either way.
constexpr int64_t kDrawPixels = 16384;
// Views drawn at the surface's size after one whose draws left the base size.
constexpr int32_t kRestViews = 30;
// Views begun without wide patches after which the wide texture is let go.
constexpr int32_t kWideIdleViews = 120;

struct BaseSizeState {
    bool enabled = true;
    GPUTexture* surface = nullptr;  // the surface drawn at the base size (active or pending)
    GPUTexture* base = nullptr;     // its base texture, kept from frame to frame
    GPUTexture* shown = nullptr;    // a strip of the picture as a frame shows it (MagnifyOnOurSide)
    // The base texture at the surface's own width: each pixel a column of
    // one block, s pixels tall. A row of a picture half a block off in x
    // alone keeps to those columns, so where the patches hold only such
    // rows (a wavy picture's) they are drawn here, at half the surface's
    // pixels, instead of on the surface. Only as tall as the band of base
    // rows such patches have taken (all of those seen, from wideTop down), and
    // let go after kWideIdleViews views without them: the software renderer
    // keeps every texture's pixels in the process, 4.1 MB for the whole
    // height at 1920 x 1080.
    // A texture of its own: the base and the wide picture side by side in one
    // (no change of target between a draw at the base size and its draw
    // again over wide patches, about 60 a frame in the fight) made the
    // fight 0.8 to 1.5 ms a frame slower, each clear of the surface then
    // clearing the wide picture's million pixels too.
    GPUTexture* wide = nullptr;
    int32_t wideTop = 0;            // the base row of the wide texture's first row
    int32_t wideFrom = 0, wideTo = 0; // the base rows wide patches took since the wide texture was made
    int32_t wideIdle = 0;           // views begun since wide patches were last held
    std::vector<uint32_t> wideRows; // a strip's shown wide patches read back, the rectangle over them all
    std::vector<uint32_t> rows;     // a strip of base rows and of the target's rows on their way up
    int32_t scale = 1;              // surface pixels a base pixel, each way
    int32_t phaseX = 0, phaseY = 0; // surface pixels the blocks start left of and above the surface's corner
    bool active = false;            // the views are drawn: draws into the surface land on the base texture
    bool pending = false;           // the base texture holds the picture; the surface is behind it
    bool waitsForClear = false;     // the base texture is behind the surface until a clear of the whole of it
    bool onSurface = false;         // a draw of the views goes to the surface itself for the moment
    bool quiet = false;             // the surface is read for the base picture's own drawing
    // Rectangles of the surface (whole blocks, disjoint) where the surface
    // holds the picture instead of the base texture: where draws the base
    // size cannot hold went. Draws at the base size that reach one are drawn
    // on the surface too.
    std::vector<GfxRect> patches;
    int64_t patchArea = 0;
    // Patches the wide texture holds instead of the surface (disjoint from
    // those and each other): where only rows that keep to the blocks' rows
    // went.
    std::vector<GfxRect> widePatches;
    // What the open batch does: drawn on the surface only (into patches),
    // or at the base size and on the surface again, clipped to each of the
    // rectangles `again` over the patches it reaches in turn (from againNext).
    bool batchOnSurface = false, batchAgain = false;
    GfxRect batchBounds;
    std::vector<GfxRect> again;
    std::vector<bool> againWide;    // the rectangle again[i] is of a wide patch
    // The surface's blocks each quad of the open batch may touch (empty where
    // not told), and the runs of quads that reach the rectangle drawn again
    // now: drawing only those keeps the renderer from setting up the
    // triangles of the whole batch for each rectangle.
    std::vector<GfxRect> quadBounds;
    std::vector<std::pair<uint32_t, uint32_t>> runs;
    bool allQuads = true;
    size_t againNext = 0;
    bool drawingWide = false;       // the draws on the surface go to the wide texture
    // Views left to draw at the surface's own size: after a view whose
    // draws put the whole base picture on the surface, the next ones are
    // likely to as well, and would pay for that pass on top of their own.
    int32_t restFor = 0;
    float viewport[4] = {};         // the base texture's device viewport: x, y, width, height
    BaseSizeStats stats;
};
BaseSizeState g_Base;

// Drawing at the base size on our side: a software renderer shades every
// pixel of a quad through its general path; the quads the base size holds
// (whole pixels, one colour, nearest texels at whole pixels each) are far
// cheaper drawn in our memory, each texel a number into what the draw's
// program makes of it with the quad's colour (learnt from the program
// itself for a user shader: a row of the texture's few distinct texels
// drawn through it), blended as the renderer blends. From a clear of the
// whole base texture the picture is kept here, and put on the base texture
// (the rows drawn since) only when the device is to read it or draw into
// it: the picture shown, patches taking the base picture, or a draw we do
// not take (another program or blending, a texture of more than 256
// distinct texels), after which the device holds the picture until the
// next clear.
constexpr uint32_t kProgramRow = 256;  // the learnt texels' texture: a row a colour
constexpr uint32_t kProgramRows = 8;
// Texels of pages read back for their first draw here in one frame, at the
// most (but for one page): about 1.5 ms of reading and numbering.
constexpr int64_t kCopyTexelsAFrame = 1 << 20;
// Each texel's number, a row after another, in as few bits as the page's
// distinct texels need (1, 2, 4 or 8: most pages have 2 to 5), packed as
// CpuQuad reads them; made from the page's pixels at its setup, or read
// back from the device at its first draw here.
struct TexelCopy : TexelNumbers {
    uint64_t lastFrame = 0;        // the last frame it was drawn from
    uint64_t deviceFrame = 0;      // the last frame the device drew from the page (or made it again)
    bool onDevice = false;         // the page had its device objects at the last look
    uint64_t deviceIdle = 0;       // frames undrawn by the device it keeps them (kDeviceIdleFrames at first)
    bool drawnHere = true;         // drawn from here (a copy made at the page's setup: not yet)
};
// Frames a page's copy is kept undrawn from (memory: up to a byte a texel).
constexpr uint64_t kCopyIdleFrames = 30;
// Frames a copy made at its page's setup is kept before its first draw
// here: a room's pages go up in its first frames, and those it does not
// draw at once would hold their copies through its busiest frames.
constexpr uint64_t kSetUpCopyIdleFrames = 4;
// Frames a page with a copy here keeps its device objects undrawn there: a
// page drawn only here is held only here (a few bits a texel against the
// device's two bytes), and made again from the data file when the device needs it.
// Each time it is made again it keeps them twice as long (a page the device
// draws from every second or so, over a patch that comes and goes, stays
// there instead of being decoded again each time), up to kDeviceIdleMost.
constexpr uint64_t kDeviceIdleFrames = 8;
constexpr uint64_t kDeviceIdleMost = 256;
// On unless KV_BASE_ON_CPU=0 (the device drawing every batch at the base
// size, kept for comparison).
bool OurSideWanted() {
    const char* v = std::getenv("KV_BASE_ON_CPU");
    return !v || std::strcmp(v, "0") != 0;
}
struct OurSide {
    bool enabled = OurSideWanted();
    std::vector<uint32_t> picture;  // the base picture, base->width pixels a row
    bool valid = false;             // it holds the base picture
    bool ahead = false;             // the base texture is behind it, in `dirty`
    GfxRect dirty{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    std::unordered_map<const GPUTexture*, TexelCopy> copies;
    // The open batch, to be drawn here once the device has drawn what it
    // draws of it (BaseSize_BatchDone).
    bool batch = false;
    CpuBlend blend = CpuBlend::Replace;
    const TexelCopy* copy = nullptr;
    std::vector<CpuQuad> quads;
    std::vector<uint32_t> quadColours, distinct;  // each quad's colour; the distinct ones
    std::vector<uint32_t> colours;   // 256 a distinct colour: what each texel number comes out as
    GPUTexture* learnt = nullptr;    // the texels drawn through the program
    GPUTexture* through = nullptr;   // what it made of them
    std::vector<uint32_t> rows;
    double z = 0;                    // the batch's depth, for the learnt texels' quads
    uint64_t copiedFrame = 0;        // the frame copiedTexels counts
    int64_t copiedTexels = 0;        // texels of pages read back in it
    uint64_t drawn = 0, learnings = 0, handedBack = 0, pagesLetGo = 0, pagesMadeAgain = 0;
    uint64_t copiesAtSetUp = 0;      // copies made from the pixels a page's setup decoded
    uint64_t copiesAhead = 0;        // of those, numbered where the page was decoded ahead
    // A page is set up for its draw here (CopySetUp): its setup numbers its
    // texels itself where they come without numbers (a page the device sets
    // up for its own draw takes only those made where it was decoded ahead).
    bool numberHere = false;
    // The picture at the surface's own columns (each pixel a column of a
    // block, `picture` then the surface's width a row): where a batch's rows
    // keep to the blocks' rows but its columns do not (a wavy picture's rows
    // at fractional x), its quads are drawn here at the surface's columns as
    // the renderer would draw them on the surface, and the frame stays on
    // our side. Held from such a batch to the first clear after a frame
    // without one; the device's base texture is behind it all that time, so
    // anything the device is to draw or read there takes the picture onto
    // the surface first (LeaveBase).
    bool fullWidth = false;
    bool fullUsed = false;           // a batch off the blocks' columns was taken since the last clear
    // Quads of the open batch the device draws into the picture itself (their
    // spans too near a tie to tell on our side): each quad's vertices, and
    // for each of `quads` the number of its vertices here, or -1.
    std::vector<uint8_t> deviceVertices;
    std::vector<int32_t> viaDevice;
    uint32_t deviceFormat = 0, deviceStride = 0;
    GPUTexture* deviceTexture = nullptr;
    GPUTexture* deviceRows = nullptr;  // the rows such a quad is drawn over, at the surface's width
    uint64_t drawnOnDevice = 0, drawnFullWidth = 0;
    // The base rows of the picture at the surface's width the device is
    // drawing the open batch over, in the wide texture (from..to), and the
    // frame from which a batch may take the picture to that width again
    // (after one it could not hold).
    int32_t deviceFrom = 0, deviceTo = 0;
    uint64_t fullAgainAt = 0;
    // Up to this frame a batch off the blocks' columns alone takes the
    // picture to the surface's width at once (where the patches had too
    // much of such a batch in a frame before), not after patches.
    uint64_t fullFirstUntil = 0;
    // Surface pixels of the misfits off the blocks' columns alone in this
    // frame's batches so far, and in the frame before; whether the picture
    // went to the surface's width for their area (OffColumnsWide), and the
    // frame from which it may do so again after a batch it could not hold
    // there.
    int64_t offColumns = 0, offColumnsBefore = 0;
    bool fullForArea = false;
    uint64_t areaAgainAt = 0;
};
OurSide g_Ours;
// Base rows a quad the device draws into the picture at the surface's width may span.
constexpr int32_t kDeviceRows = 8;
// Frames drawn as before after a batch the picture at the surface's width
// could not hold (drawn at the surface's size, 30 frames, before).
constexpr uint64_t kFullWidthRest = 300;
// Frames after one whose patches could not hold a batch off the blocks'
// columns in which such a batch goes to the surface's width at once.
constexpr uint64_t kFullWidthFirst = 60;
// Surface pixels of a frame's misfits off the blocks' columns alone (a wavy
// picture's rows) from which its batches are drawn on our side at the
// surface's columns, not by the device over wide patches and again over
// them. Measured side by side at the default full screen: the town's
// waves, about 250,000 pixels a frame, take 8 ms a frame so against 13.5
// over wide patches, the bath's 110,000 7.8 against 8.9; the god card's
// 67,000 and another town's 75,000 take 11.4 against 7.5 and 9.8 against
// 9.5 (the rest of the frame drawn at twice the columns costs more).
constexpr int64_t kFullWidthArea = 100000;
// The picture at the surface's full size (each pixel the surface's own,
// `picture` the surface's width a row and its height of rows, held as at
// the surface's width): where batches come whose quads are off the blocks
// in both x and y (a picture at a fractional x and y, a panel at heights
// that are not whole, a quad stretched over a part of a pixel), their rows
// and columns are drawn here as the renderer draws them on the surface
// (CpuQuad_Span each way), instead of over patches that every later batch
// is drawn again over. Held from such a batch to the first clear after a
// frame with fewer than kFullSizeArea surface pixels of them.
struct FullSize {
    bool on = false;
    // Surface pixels of the misfits off the blocks both ways in this
    // frame's batches so far, and in the frame before, less those a later
    // draw of the frame painted over whole and opaque (a town's layers
    // under a card: what is never seen costs nothing at the base size);
    // and all of them, painted over or not.
    int64_t offBoth = 0, offBothBefore = 0;
    int64_t offBothAll = 0, offBothAllBefore = 0;
    // The parts of this frame's misfits off the blocks both ways (whole
    // blocks) not painted over yet, up to kMostMisfitsKept of them, each
    // with the number of its batch in the frame.
    struct Misfit {
        GfxRect r;
        uint32_t batch;
    };
    std::vector<Misfit> misfits;
    uint32_t batches = 0;  // batches of the frame looked at so far
    uint64_t againAt = 0;  // the frame from which the picture may go to that size again
    uint64_t drawn = 0;    // batches drawn on our side into the picture at that size
    // That picture's pixels a quad is drawn over by the device
    // (OursRectOnDevice, OursBatchIntoFullSize), of the surface's size. Kept
    // once made, while the surfaces drawn at the base size keep that size
    // and a scale of 2 or more (BaseSize_BeginView): the software renderer
    // fills a texture's storage as it makes it, and the first frame of a
    // screen at the full size that made it again took 2,000 page faults and
    // 5 to 15 ms for it (8 MB at 1920 x 1080, within the walks' memory).
    // Each use puts up the pixels it reads first, so nothing of an earlier
    // use shows.
    GPUTexture* device = nullptr;
    bool drawing = false;  // the open batch is drawn by the device into `device` over `rect` (OursBatchIntoFullSize)
    GfxRect rect{};
};
FullSize g_Full;
// Surface pixels of a frame's misfits off the blocks both ways from which
// its batches are drawn on our side at the surface's full size. Measured
// side by side at the default full screen: the event cards' 128,000 to
// 232,000 take 9.7 ms a frame so against 14.3 over patches, an event's
// outcome, 104,000, 9.2 against 13.1, the side menu's tabs, 129,000, 8.0
// to 8.4 against 8.5 to 8.9; the first frame of the run set-up's zoom that
// takes it (entered at a batch part way through) 14 against 7. The event
// cards' misfits are the town's pictures under the card (its fumes layer at
// a fractional height, 392 x 72 texels, and a wavy one, 90 x 40), which the
// card paints over: not counted, their patches ended by the card, the
// event card takes 12.3 ms against 14.8 at the full size, the sludge's
// 12.9 against 14.8 (side by side, load average 9 to 18).
constexpr int64_t kFullSizeArea = 100000;
// Misfits off the blocks both ways a frame keeps to see painted over (past
// them the rest count as seen).
constexpr size_t kMostMisfitsKept = 256;

// Pixels a row of the picture kept on our side.
int32_t OursWidth() { return g_Ours.fullWidth ? g_Base.surface->width : g_Base.base->width; }
const TexelCopy g_WhiteCopy{{{0}, 8, {0xFFFFFFFFu}, 1, false}};

// Bytes of `texels` numbers of `bits` each.
size_t PackedBytes(size_t texels, int32_t bits) { return (texels * (size_t)bits + 7) / 8; }

// Numbers a byte holds at `bits` each, as a power of two.
int32_t PerByteShift(int32_t bits) { return bits == 1 ? 3 : bits == 2 ? 2 : bits == 4 ? 1 : 0; }

// Number i of numbers packed `bits` each, and its setting (over a zero).
uint32_t PackedNumber(const std::vector<uint8_t>& numbers, size_t i, int32_t bits) {
    const int32_t shift = PerByteShift(bits);
    return (numbers[i >> shift] >> ((i & ((1u << shift) - 1)) * (size_t)bits)) & ((1u << bits) - 1);
}
void SetPacked(std::vector<uint8_t>* numbers, size_t i, int32_t bits, uint32_t n) {
    const int32_t shift = PerByteShift(bits);
    (*numbers)[i >> shift] |= (uint8_t)(n << ((i & ((1u << shift) - 1)) * (size_t)bits));
}

// Numbers from..from + count, unset so far, set to n.
void FillPacked(std::vector<uint8_t>* numbers, size_t from, size_t count, int32_t bits, uint32_t n) {
    const int32_t shift = PerByteShift(bits);
    const size_t perByte = (size_t)1 << shift, end = from + count;
    size_t i = from;
    for (; i < end && (i & (perByte - 1)) != 0; ++i) SetPacked(numbers, i, bits, n);
    if (end - i >= perByte) {
        uint8_t byte = 0;
        for (size_t k = 0; k < perByte; ++k) byte |= (uint8_t)(n << (k * (size_t)bits));
        const size_t bytes = (end - i) >> shift;
        std::memset(numbers->data() + (i >> shift), byte, bytes);
        i += bytes << shift;
    }
    for (; i < end; ++i) SetPacked(numbers, i, bits, n);
}

// The copy's numbers, the first `done` of them set, widened to hold n.
void WidenFor(TexelNumbers* c, size_t texels, size_t done, uint32_t n) {
    int32_t bits = c->bits;
    while (bits < 8 && n >= (1u << bits)) bits *= 2;
    if (bits == c->bits) return;
    std::vector<uint8_t> wider(PackedBytes(texels, bits), 0);
    for (size_t i = 0; i < done; ++i) SetPacked(&wider, i, bits, PackedNumber(c->numbers, i, c->bits));
    c->numbers.swap(wider);
    c->bits = bits;
}

// Texels of a page as four bytes each (a page of four bits a channel reads
// back as the bytes it was made from).
bool ReadTexels(GPUTexture* t, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t* out) {
    GfxTexture* from = GPUTexture_SingleSampled(t);
    if (!from || (t->format != GPU_FORMAT_RGBA8 && t->format != GPU_FORMAT_RGBA4)) return false;
    return !Gfx_Failed(GR_D3D_Device->ReadTexture(from, x, y, (uint32_t)w, (uint32_t)h, out, (uint32_t)w * 4));
}

// The base texture catches up with the picture kept on our side.
void OursOntoDevice() {
    OurSide& o = g_Ours;
    if (!o.ahead || o.fullWidth) return;  // the picture at the surface's width goes to the surface itself
    o.ahead = false;
    const GfxRect r = o.dirty;
    o.dirty = GfxRect{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    GfxTexture* base = g_Base.base ? GPUTexture_SingleSampled(g_Base.base) : nullptr;
    if (!base || r.right <= r.left || r.bottom <= r.top) return;
    const int32_t bw = g_Base.base->width;
    GR_D3D_Device->UpdateTexture(base, 0, r.left, r.top, (uint32_t)(r.right - r.left), (uint32_t)(r.bottom - r.top),
                                 o.picture.data() + (size_t)r.top * bw + r.left, (uint32_t)bw * 4);
}

// The base texture catches up with the picture kept on our side within the
// rectangles of base pixels given alone, where those are less than half
// what it is behind in: the rest stays behind (the picture is still ahead
// there), so a patch's few blocks taking the base picture put up only
// their own pixels, not the whole frame's drawing so far.
void OursOntoDeviceWithin(const std::vector<GfxRect>& rects) {
    OurSide& o = g_Ours;
    if (!o.ahead || o.fullWidth) return;
    const GfxRect& d = o.dirty;
    std::vector<GfxRect> up;
    int64_t area = 0;
    for (const GfxRect& r : rects) {
        const GfxRect in{std::max(r.left, d.left), std::max(r.top, d.top), std::min(r.right, d.right),
                         std::min(r.bottom, d.bottom)};
        if (in.right <= in.left || in.bottom <= in.top) continue;
        up.push_back(in);
        area += (int64_t)(in.right - in.left) * (in.bottom - in.top);
    }
    if (d.right <= d.left || d.bottom <= d.top ||
        area * 2 >= ((int64_t)d.right - d.left) * ((int64_t)d.bottom - d.top))
        return OursOntoDevice();
    GfxTexture* base = g_Base.base ? GPUTexture_SingleSampled(g_Base.base) : nullptr;
    if (!base) return;
    const int32_t bw = g_Base.base->width;
    for (const GfxRect& r : up)
        GR_D3D_Device->UpdateTexture(base, 0, r.left, r.top, (uint32_t)(r.right - r.left), (uint32_t)(r.bottom - r.top),
                                     o.picture.data() + (size_t)r.top * bw + r.left, (uint32_t)bw * 4);
}

// The device is to draw into the base texture: it holds the picture from
// now on, until the next clear.
void OursHandBack() {
    OursOntoDevice();
    if (g_Ours.valid) ++g_Ours.handedBack;
    g_Ours.valid = false;
}

// Distinct colours numbered in the order met, up to `most` of them.
struct ColourNumbers {
    static constexpr uint32_t kSlots = 4096;
    uint32_t keys[kSlots];
    uint16_t slots[kSlots];  // index + 1 into colours; 0 empty
    std::vector<uint32_t> colours, results;
    uint32_t Slot(uint32_t key) const { return (key * 0x9E3779B1u) >> 20; }
    void Clear() {
        std::memset(slots, 0, sizeof slots);
        colours.clear();
    }
    int32_t Find(uint32_t key, bool add, size_t most = (size_t)kProgramRow * kProgramRows) {
        for (uint32_t s = Slot(key);; s = (s + 1) & (kSlots - 1)) {
            if (slots[s] == 0) {
                if (!add || colours.size() >= most) return -1;
                colours.push_back(key);
                keys[s] = key;
                slots[s] = (uint16_t)colours.size();
                return (int32_t)colours.size() - 1;
            }
            if (keys[s] == key) return slots[s] - 1;
        }
    }
};

// Numbers a page's texels into `c`, a run of them after another (the bands
// read back from the device, or the decoded pixels whole).
struct TexelNumbering {
    ColourNumbers* colours;
    size_t size;  // the page's texels
    uint32_t last = 0;
    int32_t lastNumber = -1;
    TexelNumbering(ColourNumbers* colours, TexelNumbers* c, size_t size) : colours(colours), size(size) {
        colours->Clear();
        c->bits = 1;
        c->numbers.assign(PackedBytes(size, 1), 0);
    }
    // Texels from..from + count; false past 256 distinct ones. A run of
    // one texel is set at once (the numbers start at 0: a run of the first
    // texel met, most often the clear one, sets nothing).
    bool Add(TexelNumbers* c, size_t from, const uint32_t* texels, size_t count) {
        for (size_t i = 0; i < count;) {
            if (lastNumber < 0 || texels[i] != last) {
                last = texels[i], lastNumber = colours->Find(last, true, 256);
                if (lastNumber < 0) return false;
                if ((uint32_t)lastNumber >= (1u << c->bits)) WidenFor(c, size, from + i, (uint32_t)lastNumber);
            }
            size_t end = i + 1;
            while (end < count && texels[end] == last) ++end;
            if (lastNumber != 0) FillPacked(&c->numbers, from + i, end - i, c->bits, (uint32_t)lastNumber);
            i = end;
        }
        return true;
    }
};

bool PageNumbersWantedNow() {
    return g_Base.enabled && g_Ours.enabled && GR_D3D_Device && GR_D3D_Device->Caps().driverType == GFX_DRIVER_WARP;
}
std::atomic<bool> g_PageNumbersWanted{false};

// A page the device has not set up yet (or holds part way up in strips) is
// set up now: its setup makes its copy from the pixels it decodes
// (BaseSize_PageSetUp), and a new page then keeps the picture on our side.
// A page not on the device at all is held apart from it from the start:
// drawn here, it needs no device texture (on a screen's first frame, a
// dozen pages' making), which its first draw by the device makes. Null
// where that made no copy.
const TexelCopy* CopySetUp(GPUTexture* t) {
    if ((t->deviceObjects && t->deviceObjects->generation == g_DeviceGeneration && !t->strips) || t->width <= 0 ||
        t->height <= 0 || !PageNumbersWantedNow())
        return nullptr;
    g_Ours.numberHere = true;
    if (!GPUTexture_SetUpApart(t)) GPUTexture_Prefetch(t);
    g_Ours.numberHere = false;
    auto made = g_Ours.copies.find(t);
    if (made == g_Ours.copies.end()) return nullptr;
    made->second.lastFrame = g_VertexBatch.frameCounter;
    made->second.drawnHere = true;
    made->second.onDevice = t->deviceObjects != nullptr;
    return made->second.refused ? nullptr : &made->second;
}

// What a texture's texels are as numbers, made at its first draw here: only
// pages decoded from the data file (their texels never change); null for
// others, or where they have more than 256 distinct texels.
const TexelCopy* CopyOf(GPUTexture* t) {
    if (!t || t == g_WhiteTexture) return &g_WhiteCopy;
    if (!t->blob) return nullptr;
    // A page's texels never change: its copy serves whether or not the
    // device holds the page at the moment.
    auto known = g_Ours.copies.find(t);
    if (known != g_Ours.copies.end()) {
        known->second.lastFrame = g_VertexBatch.frameCounter;
        known->second.drawnHere = true;
        return known->second.refused ? nullptr : &known->second;
    }
    if (const TexelCopy* made = CopySetUp(t)) return made;
    if (t->strips || !t->deviceObjects || t->width <= 0 || t->height <= 0) return nullptr;
    // Pages met for the first time are read back a few a frame (a screen's
    // first frame may meet dozens): the rest are drawn by the device until
    // a later frame.
    if (g_Ours.copiedFrame != g_VertexBatch.frameCounter) g_Ours.copiedFrame = g_VertexBatch.frameCounter, g_Ours.copiedTexels = 0;
    const int64_t size = (int64_t)t->width * t->height;
    if (g_Ours.copiedTexels > 0 && g_Ours.copiedTexels + size > kCopyTexelsAFrame) return nullptr;
    g_Ours.copiedTexels += size;
    TexelCopy& c = g_Ours.copies[t];
    c.lastFrame = c.deviceFrame = g_VertexBatch.frameCounter;
    c.onDevice = true;
    // Read back a band of rows at a time (no buffer of the page's size).
    constexpr int32_t kBandRows = 32;
    static std::vector<uint32_t> band;
    band.resize((size_t)t->width * kBandRows);
    c.width = t->width;
    static ColourNumbers* numbers = new ColourNumbers();
    TexelNumbering numbering(numbers, &c, (size_t)size);
    for (int32_t y0 = 0; y0 < t->height; y0 += kBandRows) {
        const int32_t rows = std::min(kBandRows, t->height - y0);
        if (!ReadTexels(t, 0, y0, t->width, rows, band.data())) {
            g_Ours.copies.erase(t);  // tried again at its next draw
            return nullptr;
        }
        if (!numbering.Add(&c, (size_t)y0 * t->width, band.data(), (size_t)rows * t->width)) {
            c = TexelCopy();
            c.refused = true;
            c.lastFrame = g_VertexBatch.frameCounter;
            c.onDevice = true;  // as it is: not to be taken as made again at the next look
            return nullptr;
        }
    }
    c.texels = numbers->colours;
    return &c;
}


// The copies not drawn from for a while go. Pages with a copy that the
// device has not drawn from for a while give up their device objects (not
// those a sampler stage past the first shows: a shader's second texture).
void OursLetPagesGo() {
    const uint64_t now = g_VertexBatch.frameCounter;
    for (auto c = g_Ours.copies.begin(); c != g_Ours.copies.end();) {
        GPUTexture* t = const_cast<GPUTexture*>(c->first);
        TexelCopy& copy = c->second;
        if (now - copy.lastFrame > (copy.drawnHere ? kCopyIdleFrames : kSetUpCopyIdleFrames)) {
            t->flags &= ~GPUTEX_HELD_APART;
            c = g_Ours.copies.erase(c);
            continue;
        }
        ++c;
        const bool onDevice = t->deviceObjects != nullptr;
        if (copy.deviceIdle == 0) copy.deviceIdle = kDeviceIdleFrames;
        if (onDevice && !copy.onDevice) {  // made again for the device
            copy.deviceFrame = now, t->flags &= ~GPUTEX_HELD_APART;
            copy.deviceIdle = std::min(copy.deviceIdle * 2, kDeviceIdleMost);
            ++g_Ours.pagesMadeAgain;
        }
        copy.onDevice = onDevice;
        // While the picture is held at the surface's full size the device
        // draws next to nothing, and the frame that leaves it (a page not
        // read here yet, say) hands the device the screen's pages: those it
        // holds keep them meanwhile, not decoded again then.
        if (onDevice && g_Full.on) copy.deviceFrame = now;
        // A copy made at the page's setup and not drawn from here yet leaves the device's as it is.
        if (!onDevice || copy.refused || !copy.drawnHere || !g_Ours.enabled || now - copy.deviceFrame <= copy.deviceIdle) continue;
        bool staged = false;
        for (int32_t stage = 1; stage < 8 && !staged; ++stage) staged = GPUTexture_GetStage(stage) == t;
        if (staged) continue;
        GPUTexture_Flush(t);
        t->flags |= GPUTEX_HELD_APART;
        copy.onDevice = false;
        ++g_Ours.pagesLetGo;
    }
}

bool Near(double v, double tolerance) { return std::fabs(v - NearestWhole(v)) <= tolerance; }

// The picture as the surface's one-to-one draw last showed it (LearnShown).
ShownPicture g_Shown;

void ForgetPatches() {
    g_Base.patches.clear();
    g_Base.patchArea = 0;
    g_Base.widePatches.clear();
}

void DropBase() {
    for (GPUTexture* t : {g_Base.base, g_Base.shown, g_Base.wide})
        if (t) GPUTexture_Free(t);
    g_Base.base = g_Base.shown = g_Base.wide = nullptr;
    g_Base.wideFrom = g_Base.wideTo = g_Base.wideIdle = 0;
    std::vector<uint32_t>().swap(g_Base.rows);
    std::vector<uint32_t>().swap(g_Base.wideRows);
    g_Base.surface = nullptr;
    g_Base.active = g_Base.pending = g_Base.waitsForClear = g_Base.onSurface = false;
    ForgetPatches();
    g_Ours.valid = g_Ours.ahead = g_Ours.batch = g_Ours.fullWidth = false;
    g_Full.on = false;
    std::vector<uint32_t>().swap(g_Ours.picture);
    g_Shown.Forget();
}

// Draws go where the state says: the target and viewport as set, again.
void Rebind() {
    RenderTarget_Apply();
    int32_t x, y, w, h;
    Graphics_GetDeviceViewport(&x, &y, &w, &h);
    Graphics_SetDeviceViewport(x, y, w, h);
}

// The whole area the base texture's pixels cover on the surface, in its pixels.
GfxRect BaseArea() {
    const int32_t s = g_Base.scale;
    return GfxRect{-g_Base.phaseX, -g_Base.phaseY, s * g_Base.base->width - g_Base.phaseX,
                   s * g_Base.base->height - g_Base.phaseY};
}

// The base pixels of a rectangle of whole blocks.
GfxRect BaseTexels(const GfxRect& r) {
    const int32_t s = g_Base.scale;
    return GfxRect{(r.left + g_Base.phaseX) / s, (r.top + g_Base.phaseY) / s, (r.right + g_Base.phaseX) / s,
                   (r.bottom + g_Base.phaseY) / s};
}

// The wide texture's pixels of a rectangle of whole blocks: its columns are
// the surface's own, so that a draw lands on the same columns in both.
GfxRect WidePixels(const GfxRect& r) {
    const int32_t s = g_Base.scale;
    // The bottom rounds up: a rectangle cut at the surface's last row, which
    // need not end a block, keeps the base row that row lies in.
    return GfxRect{r.left, (r.top + g_Base.phaseY) / s - g_Base.wideTop, r.right,
                   (r.bottom + g_Base.phaseY + s - 1) / s - g_Base.wideTop};
}

// A texture of the base's format, w x h, kept in *t from frame to frame.
GfxTexture* Kept(GPUTexture** t, int32_t w, int32_t h) {
    if (*t && ((*t)->width != w || (*t)->height != h)) {
        GPUTexture_Free(*t);
        *t = nullptr;
    }
    if (!*t) *t = GPUTexture_Create(w, h, 0, GPUTEX_CREATE_TARGET, g_Base.base->format);
    return GPUTexture_SingleSampled(*t);
}

// The wide texture, its band holding the base rows of the wide patches and
// of `more` (whole blocks); null where the device cannot make it or wide
// patches it holds keep it from moving its band over them all (those
// rectangles then go to the surface; the band grows at the next frame).
GfxTexture* WideTexture(const std::vector<GfxRect>& more) {
    const int32_t s = g_Base.scale, bh = g_Base.base->height;
    int32_t top = bh, bottom = 0;
    const std::vector<GfxRect>& held = g_Base.widePatches;
    for (const std::vector<GfxRect>* list : {&held, &more})
        for (const GfxRect& r : *list) {
            top = std::min(top, (r.top + g_Base.phaseY) / s);
            bottom = std::max(bottom, (r.bottom + g_Base.phaseY + s - 1) / s);
        }
    top = std::max(top, 0), bottom = std::min(bottom, bh);
    if (bottom <= top) return g_Base.wide ? GPUTexture_SingleSampled(g_Base.wide) : nullptr;
    if (g_Base.wideTo <= g_Base.wideFrom) g_Base.wideFrom = top, g_Base.wideTo = bottom;
    g_Base.wideFrom = std::min(g_Base.wideFrom, top), g_Base.wideTo = std::max(g_Base.wideTo, bottom);
    if (g_Base.wide && g_Base.wide->width == g_Base.surface->width && top >= g_Base.wideTop &&
        bottom <= g_Base.wideTop + g_Base.wide->height)
        return GPUTexture_SingleSampled(g_Base.wide);
    if (!g_Base.widePatches.empty()) return nullptr;
    g_Base.wideTop = g_Base.wideFrom;
    return Kept(&g_Base.wide, g_Base.surface->width, g_Base.wideTo - g_Base.wideFrom);
}

bool Overlap(const GfxRect& a, const GfxRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// a less b, as up to four rectangles added to out.
void Subtract(const GfxRect& a, const GfxRect& b, std::vector<GfxRect>* out) {
    if (!Overlap(a, b)) {
        out->push_back(a);
        return;
    }
    if (a.top < b.top) out->push_back({a.left, a.top, a.right, b.top});
    if (b.bottom < a.bottom) out->push_back({a.left, b.bottom, a.right, a.bottom});
    const int32_t top = std::max(a.top, b.top), bottom = std::min(a.bottom, b.bottom);
    if (a.left < b.left) out->push_back({a.left, top, b.left, bottom});
    if (b.right < a.right) out->push_back({b.right, top, a.right, bottom});
}

// r less every patch.
std::vector<GfxRect> OutsidePatches(const GfxRect& r) {
    std::vector<GfxRect> pieces{r}, next;
    for (const std::vector<GfxRect>* list : {&g_Base.patches, &g_Base.widePatches})
        for (const GfxRect& p : *list) {
            next.clear();
            for (const GfxRect& piece : pieces) Subtract(piece, p, &next);
            pieces.swap(next);
        }
    return pieces;
}

// The base picture over the rectangles (of whole blocks): onto the surface,
// or, with `wide`, onto the wide texture.
bool OursFullWidthPut(const std::vector<GfxRect>& pieces);

bool PutBaseOnSurface(const std::vector<GfxRect>& pieces, bool wide = false) {
    // At a scale of 1 from the surface's corner the picture on our side is
    // at the surface's columns and rows as it stands: the pieces go up from
    // it straight, with no base texture caught up and copied from.
    const bool ownColumns = g_Ours.fullWidth || (g_Base.scale == 1 && g_Base.phaseX == 0 && g_Base.phaseY == 0 &&
                                                 g_Base.base && g_Base.base->width == g_Base.surface->width);
    if (!wide && g_Ours.valid && ownColumns) return OursFullWidthPut(pieces);
    std::vector<GfxRect> texels, onto;
    texels.reserve(pieces.size());
    for (const GfxRect& piece : pieces) {
        texels.push_back(BaseTexels(piece));
        if (wide) onto.push_back(WidePixels(piece));
    }
    // Only the texels the pieces take need be on the device.
    OursOntoDeviceWithin(texels);
    GfxDevice* d = GR_D3D_Device;
    GfxTexture* to = GPUTexture_SingleSampled(wide ? g_Base.wide : g_Base.surface);
    GfxTexture* from = GPUTexture_SingleSampled(g_Base.base);
    if (!d || !to || !from) return false;
    if (!d->StretchTextures(to, from, wide ? onto.data() : pieces.data(), texels.data(), pieces.size())) return false;
    ++g_Base.stats.resolves;
    return true;
}

// What the wide patches hold inside r (whole blocks; all of them without
// one) onto the surface, which holds it from then on as patches of its own;
// false when the device cannot.
bool PatchesOnSurface(const GfxRect* r = nullptr) {
    std::vector<GfxRect> moved, kept;
    for (const GfxRect& w : g_Base.widePatches) {
        if (r && !Overlap(w, *r)) {
            kept.push_back(w);
            continue;
        }
        const GfxRect in = r ? GfxRect{std::max(w.left, r->left), std::max(w.top, r->top), std::min(w.right, r->right),
                                       std::min(w.bottom, r->bottom)}
                             : w;
        moved.push_back(in);
        if (r) Subtract(w, in, &kept);
    }
    if (moved.empty()) return true;
    g_Base.widePatches.swap(kept);
    g_Base.patches.insert(g_Base.patches.end(), moved.begin(), moved.end());
    GfxDevice* d = GR_D3D_Device;
    GfxTexture* to = GPUTexture_SingleSampled(g_Base.surface);
    GfxTexture* from = GPUTexture_SingleSampled(g_Base.wide);
    if (!d || !to || !from) return false;
    std::vector<GfxRect> pixels;
    for (const GfxRect& p : moved) pixels.push_back(WidePixels(p));
    return d->StretchTextures(to, from, moved.data(), pixels.data(), pixels.size());
}

// The rest of the frame goes to the surface: from the base picture put on it
// (but where patches hold it already), or, while the base texture was still
// behind it, as it is.
bool OursFullWidthOntoSurface();

void LeaveBase() {
    const bool fromOurs = OursFullWidthOntoSurface();
    if (!fromOurs) OursHandBack();
    const bool wasActive = g_Base.active;
    if (wasActive && !g_Base.waitsForClear) g_Base.restFor = kRestViews;
    if (!fromOurs && !g_Base.waitsForClear && (g_Base.active || g_Base.pending) &&
        (!PatchesOnSurface() || !PutBaseOnSurface(OutsidePatches(BaseArea())))) {
        // The device cannot: nothing is drawn at the base size any more.
        g_Base.enabled = false;
    }
    g_Base.active = g_Base.pending = g_Base.waitsForClear = g_Base.onSurface = false;
    g_Base.batchOnSurface = g_Base.batchAgain = g_Base.drawingWide = false;
    ForgetPatches();
    if (wasActive) Rebind();
}

// Where points of the current space land on the target: in base pixels
// (the base texture's viewport) or in the surface's pixels; the matrices
// and viewports as they are when it is made.
struct Placer {
    const float* m = g_CurrentMatrices.m[MATRIX_WORLD_VIEW_PROJECTION];
    float base[4], surface[4];
    // x alone moves the column and y alone the row, and no position moves
    // the divisor: for finite positions a column follows from x and z and a
    // row from y and z (y's and x's shares and the divisor's are zeros).
    bool plain;
    Placer() {
        std::copy(g_Base.viewport, g_Base.viewport + 4, base);
        int32_t vx, vy, vw, vh;
        Graphics_GetDeviceViewport(&vx, &vy, &vw, &vh);
        surface[0] = (float)vx, surface[1] = (float)vy, surface[2] = (float)vw, surface[3] = (float)vh;
        plain = m[1] == 0 && m[4] == 0 && m[3] == 0 && m[7] == 0 && m[11] == 0;
    }
    // The point's place in the view, -1 to 1 across; false where it lies
    // behind the eye.
    bool InView(float x, float y, float z, double* cx, double* cy) const {
        *cx = x * m[0] + y * m[4] + z * m[8] + m[12];
        *cy = x * m[1] + y * m[5] + z * m[9] + m[13];
        const double cw = x * m[3] + y * m[7] + z * m[11] + m[15];
        // Clipping by depth takes the same parts of a draw at any size.
        if (!(cw > 0)) return false;
        if (cw != 1) *cx /= cw, *cy /= cw;  // a flat view's w is 1, which divides nothing
        return true;
    }
    double Column(double cx, bool inBase) const {
        const float* v = inBase ? base : surface;
        return v[0] + (cx + 1) * 0.5 * v[2];
    }
    double Row(double cy, bool inBase) const {
        const float* v = inBase ? base : surface;
        return v[1] + (1 - cy) * 0.5 * v[3];
    }
    bool At(float x, float y, float z, bool inBase, double* column, double* row) const {
        double cx, cy;
        if (!InView(x, y, z, &cx, &cy)) return false;
        *column = Column(cx, inBase), *row = Row(cy, inBase);
        return true;
    }
};

bool PixelOf(float x, float y, float z, bool base, double* column, double* row) {
    return Placer().At(x, y, z, base, column, row);
}

// The surface pixel of a vertex placed by the draw's matrices, worked out
// in double precision throughout: PixelOf takes the products in single
// precision, as the renderer does, which puts a corner billions of pixels
// off tens of pixels from where it lies.
bool SurfacePixelExactly(const uint8_t* vertex, uint32_t positionAt, double* column, double* row) {
    float pos[3];
    std::memcpy(pos, vertex + positionAt, sizeof pos);
    const float* m = g_CurrentMatrices.m[MATRIX_WORLD_VIEW_PROJECTION];
    const double x = pos[0], y = pos[1], z = pos[2];
    const double cw = x * m[3] + y * m[7] + z * m[11] + m[15];
    if (!(cw > 0)) return false;
    const double cx = (x * m[0] + y * m[4] + z * m[8] + m[12]) / cw, cy = (x * m[1] + y * m[5] + z * m[9] + m[13]) / cw;
    int32_t vx, vy, vw, vh;
    Graphics_GetDeviceViewport(&vx, &vy, &vw, &vh);
    *column = vx + (cx + 1) * 0.5 * vw;
    *row = vy + (1 - cy) * 0.5 * vh;
    return true;
}

// Whether the state draws each base pixel the colour its whole block would
// get: no depth or stencil test, no fog or lighting, the built-in programs or
// a user shader whose pixels follow from their texel, and, for a texture,
// the nearest texel.
bool StateKeepsBlocks(bool textured) {
    const RenderStateManager& r = g_RenderStateManager;
    if (r.GetRenderState(RS_ZENABLE) || r.GetRenderState(RS_STENCILENABLE) || r.GetRenderState(RS_FOGENABLE) ||
        r.GetRenderState(RS_LIGHTING))
        return false;
    if (g_GraphicsUpcalls.userShaderCurrent() && (!Shader_Current() || !Shader_Current()->texelOnly)) return false;
    if (!textured) return true;
    const int32_t stage = g_VertexBatch.textureStage;
    return r.GetSamplerState(stage, SS_MAGFILTER) == 0 && r.GetSamplerState(stage, SS_MINFILTER) == 0;
}

// A quad's span from pixel a to b (each within a quarter block of a pixel
// edge), its texel coordinates ta at a and tb at b, over one and a half
// texels or more: whether each texel covers a whole number of pixels, each
// texel edge within a quarter block of a pixel edge and one of them on the
// span's first pixel edge, so that every pixel of a block takes the texel
// its base pixel takes (a picture cut part way into a pixel, say, at a
// height that is not whole). Then *t0 and *t1 are the texel coordinates at
// the span's pixel edges, the texel edges put on their pixel edges.
bool TexelsOnPixelEdges(double a, double b, double ta, double tb, double edge, double* t0, double* t1) {
    if (b < a) std::swap(a, b), std::swap(ta, tb);
    if (!(std::fabs(tb - ta) >= 1.5) || !(b > a)) return false;
    const double slope = (tb - ta) / (b - a), per = 1 / std::fabs(slope), n = NearestWhole(per);
    if (n < 1) return false;
    // The texel edges inside the span: the first one's pixel, and how many.
    const double first = slope > 0 ? std::floor(ta) + 1 : std::ceil(ta) - 1;
    const double last = slope > 0 ? std::ceil(tb) - 1 : std::floor(tb) + 1;
    const double at = a + (first - ta) / slope, pixel = NearestWhole(at);
    // A 64th of a pixel to spare for the renderer's placing of the vertices.
    if (std::fabs(at - pixel) + (std::fabs(last - first) + 1) * std::fabs(per - n) > edge - 1.0 / 64) return false;
    const double p0 = NearestWhole(a), p1 = NearestWhole(b);
    if (!WholeMultipleOf(pixel - p0, n)) return false;
    const double step = slope > 0 ? 1 / n : -1 / n;
    *t0 = first + (p0 - pixel) * step, *t1 = first + (p1 - pixel) * step;
    return true;
}

// One quad's corners, in base pixels, texels and colour: whether it covers
// whole base pixels with one colour, each texel over a whole number of them
// from a texel edge on a pixel edge (or within a quarter block of one:
// TexelsOnPixelEdges). With `rowsOnly` px are the surface's
// columns and only its rows are asked to keep to the blocks: whether the
// wide texture, whose columns are the surface's, draws it as the surface
// would (its u following the column alone).
bool QuadKeepsBlocks(const double px[4], const double py[4], const float u[4], const float v[4],
                     const uint32_t colour[4], const GPUTexture* texture, bool rowsOnly = false) {
    for (int i = 1; i < 4; ++i)
        if (colour[i] != colour[0]) return false;
    // A quarter of a block either way covers the same pixel centres in both.
    const double edge = 0.5 / g_Base.scale - 1e-3;
    // Most quads are written top-left, top-right, bottom-right, bottom-left
    // (a part drawn unturned, mirrored or not): each corner on its column
    // and row, c0 and c2 opposite, u following the column and v the row, all
    // told by one test of its corners.
    const bool inOrder = px[3] == px[0] && px[2] == px[1] && py[1] == py[0] && py[3] == py[2] && u[3] == u[0] &&
                         u[2] == u[1] && v[1] == v[0] && v[3] == v[2];
    const double xa = px[0], ya = py[0];
    double xb = xa, yb = ya;
    if (inOrder) {
        if (std::fabs(px[1] - xa) > 1e-4) xb = px[1];
        if (std::fabs(py[2] - ya) > 1e-4) yb = py[2];
    } else {
        for (int i = 1; i < 4; ++i) {
            if (std::fabs(px[i] - xa) > 1e-4) xb = px[i];
            if (std::fabs(py[i] - ya) > 1e-4) yb = py[i];
        }
        // Axis-aligned: each corner on one of the two columns and one of the two rows.
        for (int i = 0; i < 4; ++i) {
            if (std::fabs(px[i] - xa) > 1e-4 && std::fabs(px[i] - xb) > 1e-4) return false;
            if (std::fabs(py[i] - ya) > 1e-4 && std::fabs(py[i] - yb) > 1e-4) return false;
        }
        // Drawn as the triangles c0 c1 c2 and c2 c3 c0: c0 and c2 opposite, and
        // c1 and c3, so that the two cover the rectangle between them.
        auto opposite = [&](int i, int j) { return std::fabs(px[i] - px[j]) > 1e-4 && std::fabs(py[i] - py[j]) > 1e-4; };
        const bool flat = std::fabs(xb - xa) <= 1e-4 || std::fabs(yb - ya) <= 1e-4;  // covers nothing
        if (!flat && (!opposite(0, 2) || !opposite(1, 3))) return false;
    }
    if ((!rowsOnly && (!Near(xa, edge) || !Near(xb, edge))) || !Near(ya, edge) || !Near(yb, edge)) return false;
    const double width = std::fabs(NearestWhole(xb) - NearestWhole(xa)),
                 height = std::fabs(NearestWhole(yb) - NearestWhole(ya));
    if (width == 0 || height == 0) return true;  // covers nothing in either
    if (!texture) return true;
    // u follows the column alone and v the row alone, whole texels a pixel.
    float ua = u[3], ub = u[2], va = v[1], vb = v[3];  // as the corners' walk below leaves them
    if (!inOrder) {
        bool haveA = false, haveB = false, haveTop = false, haveBottom = false;
        for (int i = 0; i < 4; ++i) {
            const bool left = std::fabs(px[i] - xa) <= 1e-4, top = std::fabs(py[i] - ya) <= 1e-4;
            float& uu = left ? ua : ub;
            bool& hu = left ? haveA : haveB;
            if (hu && uu != u[i]) return false;
            uu = u[i], hu = true;
            float& vv = top ? va : vb;
            bool& hv = top ? haveTop : haveBottom;
            if (hv && vv != v[i]) return false;
            vv = v[i], hv = true;
        }
    }
    const double tw = texture->width, th = texture->height;
    const double texelsX = std::fabs((double)ub - ua) * tw, texelsY = std::fabs((double)vb - va) * th;
    if (texelsX < 0.5 || texelsY < 0.5) return false;
    const double perX = width / texelsX, perY = height / texelsY;
    // The inner texel edges k * per pixels in, for k up to texels - 1, each
    // within a thousandth of a pixel edge (none for a texel stretched alone).
    auto edgesOnPixels = [](double texels, double per) {
        return (NearestWhole(texels) - 1) * std::fabs(per - NearestWhole(per)) <= 1e-3;
    };
    double t0, t1;
    const bool columns = rowsOnly ||
                         (Near(ua * tw, 1e-3) && Near(texelsX, 1e-3) && perX > 0.999 && edgesOnPixels(texelsX, perX)) ||
                         TexelsOnPixelEdges(xa, xb, ua * tw, ub * tw, edge, &t0, &t1);
    return columns && ((Near(va * th, 1e-3) && Near(texelsY, 1e-3) && perY > 0.999 && edgesOnPixels(texelsY, perY)) ||
                       TexelsOnPixelEdges(ya, yb, va * th, vb * th, edge, &t0, &t1));
}

// The texel coordinates at a span's pixel edges, from those at its corners
// a and b (ta and tb): where its texels keep the blocks, with their edges
// put on the pixel edges they are nearest, else as at the corners.
void TexelsAtPixelEdges(double a, double b, double ta, double tb, double* t0, double* t1) {
    if (!TexelsOnPixelEdges(a, b, ta, tb, 0.5 / g_Base.scale - 1e-3, t0, t1)) *t0 = b < a ? tb : ta, *t1 = b < a ? ta : tb;
}

// Where a built-in format keeps a vertex's position, colour and texture
// coordinates; false for other formats.
bool Layout(uint32_t format, uint32_t* positionAt, uint32_t* colourAt, uint32_t* uvAt) {
    switch (format) {
        case 16: *positionAt = 0, *colourAt = 12, *uvAt = UINT32_MAX; return true;
        case 24: *uvAt = 0, *colourAt = 8, *positionAt = 12; return true;
        case 36: *positionAt = 0, *colourAt = 24, *uvAt = 28; return true;
        default: return false;
    }
}

// Quad q of the open batch: its corners in base pixels (and, with
// `surface`, in the surface's), its texture coordinates, colours and depth;
// false where a corner cannot be told.
struct QuadCorners {
    double px[4], py[4], sx[4], sy[4];
    float u[4] = {}, v[4] = {}, z = 0;
    uint32_t colour[4];
};
bool ReadCorners(uint32_t q, uint32_t positionAt, uint32_t colourAt, uint32_t uvAt, bool surface, const Placer& placer,
                 QuadCorners* c) {
    const VertexBatch& b = g_VertexBatch;
    float pos[4][3];
    for (int i = 0; i < 4; ++i) {
        const uint8_t* vertex = b.vertices + (size_t)(q * 4 + i) * b.stride;
        std::memcpy(pos[i], vertex + positionAt, sizeof pos[i]);
        std::memcpy(&c->colour[i], vertex + colourAt, 4);
        if (uvAt != UINT32_MAX) {
            std::memcpy(&c->u[i], vertex + uvAt, 4);
            std::memcpy(&c->v[i], vertex + uvAt + 4, 4);
        }
    }
    c->z = pos[3][2];
    // A quad written top-left, top-right, bottom-right, bottom-left at one
    // depth, placed plainly: corner 1 takes corner 2's column and corner 0's
    // row, corner 3 corner 0's column and corner 2's row, the same numbers
    // as placing each (corners 0 and 2 placed, the positions are finite).
    const bool inOrder = placer.plain && pos[3][0] == pos[0][0] && pos[2][0] == pos[1][0] && pos[1][1] == pos[0][1] &&
                         pos[3][1] == pos[2][1] && pos[1][2] == pos[0][2] && pos[2][2] == pos[0][2] &&
                         pos[3][2] == pos[0][2];
    for (int i = 0; i < 4; i += inOrder ? 2 : 1) {
        double cx, cy;
        if (!placer.InView(pos[i][0], pos[i][1], pos[i][2], &cx, &cy)) return false;
        c->px[i] = placer.Column(cx, true), c->py[i] = placer.Row(cy, true);
        if (surface) c->sx[i] = placer.Column(cx, false), c->sy[i] = placer.Row(cy, false);
    }
    if (inOrder) {
        c->px[1] = c->px[2], c->py[1] = c->py[0], c->px[3] = c->px[0], c->py[3] = c->py[2];
        if (surface) c->sx[1] = c->sx[2], c->sy[1] = c->sy[0], c->sx[3] = c->sx[0], c->sy[3] = c->sy[2];
    }
    return true;
}

// The surface pixels of quad q's corners, in double precision (SurfacePixelExactly).
bool CornersExactly(uint32_t q, uint32_t positionAt, QuadCorners* c) {
    const VertexBatch& b = g_VertexBatch;
    for (int i = 0; i < 4; ++i)
        if (!SurfacePixelExactly(b.vertices + (size_t)(q * 4 + i) * b.stride, positionAt, &c->sx[i], &c->sy[i]))
            return false;
    return true;
}

// A quad that keeps the blocks, in base pixels: its rectangle from (x0, y0)
// to (x1, y1), unclipped, with the texel coordinates (in texels) at its
// left and right edges and its top and bottom; the same rectangle clipped
// to the base texture (`clipped`). False where that covers nothing.
struct BaseQuad {
    int32_t x0, y0, x1, y1;
    double ua, ub, va, vb;
    GfxRect clipped;
};
// The corner of a quad's four (x, y) opposite corner 0: the one apart from
// it in both, by more than `tol` (times the coordinate's size, where that is
// over 1, with `relative`); 0 where none is.
int OppositeCorner(const double x[4], const double y[4], double tol, bool relative = false) {
    const double tx = relative ? tol * std::max(1.0, std::fabs(x[0])) : tol;
    const double ty = relative ? tol * std::max(1.0, std::fabs(y[0])) : tol;
    int k = 0;
    for (int i = 1; i < 4; ++i)
        if (std::fabs(x[i] - x[0]) > tx && std::fabs(y[i] - y[0]) > ty) k = i;
    return k;
}
bool BaseQuadOf(const QuadCorners& c, const GPUTexture* texture, BaseQuad* out) {
    const int o = OppositeCorner(c.px, c.py, 1e-4);
    if (o == 0) return false;
    const double tw = texture ? texture->width : 1, th = texture ? texture->height : 1;
    BaseQuad& q = *out;
    q.x0 = (int32_t)NearestWhole(c.px[0]), q.x1 = (int32_t)NearestWhole(c.px[o]);
    q.y0 = (int32_t)NearestWhole(c.py[0]), q.y1 = (int32_t)NearestWhole(c.py[o]);
    if (q.x1 < q.x0) std::swap(q.x0, q.x1);
    if (q.y1 < q.y0) std::swap(q.y0, q.y1);
    TexelsAtPixelEdges(c.px[0], c.px[o], c.u[0] * tw, c.u[o] * tw, &q.ua, &q.ub);
    TexelsAtPixelEdges(c.py[0], c.py[o], c.v[0] * th, c.v[o] * th, &q.va, &q.vb);
    q.clipped = GfxRect{std::max(q.x0, 0), std::max(q.y0, 0), std::min(q.x1, g_Base.base->width),
                        std::min(q.y1, g_Base.base->height)};
    return q.clipped.right > q.clipped.left && q.clipped.bottom > q.clipped.top;
}
// Whether a corner lies so far off the base texture (a million pixels)
// that its pixels' sums and differences would not hold in 32 bits.
bool FarOff(const QuadCorners& c) {
    for (int i = 0; i < 4; ++i)
        if (!(std::fabs(c.px[i]) <= 1e6 && std::fabs(c.py[i]) <= 1e6)) return true;
    return false;
}
// The texel under the centre of pixel p of a quad's span p0 to p1, whose
// edges have texel coordinates a and b. A texel far off any page (beyond
// 2^30, or not a number) comes back as -2^30, which every page check refuses.
int32_t TexelAt(double a, double b, int32_t p0, int32_t p1, int32_t p) {
    const double t = std::floor(a + (p + 0.5 - p0) * (b - a) / (p1 - p0));
    constexpr double kFar = 1073741824.0;
    if (!(t > -kFar && t < kFar)) return -(int32_t)kFar;
    return (int32_t)t;
}

// Surface pixels reached by points added to it, as whole blocks.
struct SurfaceBounds {
    double left = 1e30, top = 1e30, right = -1e30, bottom = -1e30;
    void Add(double x, double y) {
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
    // Grown by a pixel (lines and points reach past their vertices) to whole
    // blocks and kept to the base area; false when they cannot be told.
    bool Blocks(GfxRect* out) const {
        if (left < -1e6 || right > 1e6 || top < -1e6 || bottom > 1e6) return false;
        const GfxRect area = BaseArea();
        const double s = g_Base.scale;
        auto down = [s](double v, int32_t phase) { return (int32_t)(std::floor((v - 1 + phase) / s) * s) - phase; };
        auto up = [s](double v, int32_t phase) { return (int32_t)(std::ceil((v + 1 + phase) / s) * s) - phase; };
        *out = GfxRect{std::max(down(left, g_Base.phaseX), area.left), std::max(down(top, g_Base.phaseY), area.top),
                       std::min(up(right, g_Base.phaseX), area.right), std::min(up(bottom, g_Base.phaseY), area.bottom)};
        return true;
    }
};

// What of the open batch the base size holds.
enum class Keeps {
    All,   // every quad covers whole blocks
    Some,  // quads of a built-in format whose misfits lie in the rectangles given
    None,  // anything else: a line, a point, a state that does not keep blocks
};

// r joined to the rectangles (whole blocks) of misfits: to one it overlaps
// or touches, grown over it, else as one more; past kMostPatches all of
// them as one.
void AddMisfit(GfxRect r, std::vector<GfxRect>* misfits) {
    auto touch = [](const GfxRect& a, const GfxRect& b) {
        return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
    };
    auto join = [](GfxRect* a, const GfxRect& b) {
        *a = GfxRect{std::min(a->left, b.left), std::min(a->top, b.top), std::max(a->right, b.right),
                     std::max(a->bottom, b.bottom)};
    };
    for (size_t i = 0; i < misfits->size();) {
        if (touch((*misfits)[i], r)) {
            join(&r, (*misfits)[i]);  // what it grew into may touch others
            misfits->erase(misfits->begin() + (ptrdiff_t)i);
            i = 0;
        } else {
            ++i;
        }
    }
    misfits->push_back(r);
    if (misfits->size() > kMostPatches) {
        for (size_t i = 1; i < misfits->size(); ++i) join(&(*misfits)[0], (*misfits)[i]);
        misfits->resize(1);
    }
}

// Whether the draw places its vertices by a plain scale and move of x and
// y, at one depth, through the draw's matrices (a user program putting them
// where those do): a quad can be put anew where a surface pixel lies.
bool PlacedPlainly() {
    if (g_GraphicsUpcalls.userShaderCurrent() && (!Shader_Current() || !Shader_Current()->placesAsGiven)) return false;
    const float* m = g_CurrentMatrices.m[MATRIX_WORLD_VIEW_PROJECTION];
    return m[1] == 0 && m[4] == 0 && m[3] == 0 && m[7] == 0 && m[11] == 0 && m[0] != 0 && m[5] != 0 && m[15] > 0;
}
// The room position (x, y) at depth z that a plainly placed draw puts on
// surface pixel edge X, Y.
float RoomXAt(double X, double z) {
    const float* m = g_CurrentMatrices.m[MATRIX_WORLD_VIEW_PROJECTION];
    int32_t vx, vy, vw, vh;
    Graphics_GetDeviceViewport(&vx, &vy, &vw, &vh);
    const double cx = (X - vx) / (0.5 * vw) - 1;
    return (float)((cx * m[15] - z * m[8] - m[12]) / m[0]);
}
float RoomYAt(double Y, double z) {
    const float* m = g_CurrentMatrices.m[MATRIX_WORLD_VIEW_PROJECTION];
    int32_t vx, vy, vw, vh;
    Graphics_GetDeviceViewport(&vx, &vy, &vw, &vh);
    const double cy = 1 - (Y - vy) / (0.5 * vh);
    return (float)((cy * m[15] - z * m[9] - m[13]) / m[5]);
}
// Quad q of the open batch read with its corners' surface pixels in double
// precision: of one colour, axis-aligned, drawn as c0 c1 c2 and c2 c3 c0
// (c0 and c2 opposite), u following x alone and v y alone.
bool PlainQuad(uint32_t q, uint32_t positionAt, uint32_t colourAt, uint32_t uvAt, QuadCorners* out) {
    QuadCorners& c = *out;
    if (!ReadCorners(q, positionAt, colourAt, uvAt, true, Placer(), &c) || !CornersExactly(q, positionAt, &c)) return false;
    for (int i = 1; i < 4; ++i)
        if (c.colour[i] != c.colour[0]) return false;
    if (OppositeCorner(c.sx, c.sy, 1e-3, true) != 2) return false;
    const double xa = c.sx[0], ya = c.sy[0], xb = c.sx[2], yb = c.sy[2];
    for (int i = 1; i < 4; i += 2) {
        const bool onA = c.sx[i] == xa, onTop = c.sy[i] == ya;
        if ((!onA && c.sx[i] != xb) || (!onTop && c.sy[i] != yb) || onA == onTop) return false;
        if (c.u[i] != (onA ? c.u[0] : c.u[2]) || c.v[i] != (onTop ? c.v[0] : c.v[2])) return false;
    }
    return true;
}

// A textured quad stretched past the whole view (a picture zoomed into, its
// texels tens to millions of pixels wide) whose pixels there all read one
// and the same texel value: the quad made one of that texel over the view
// and a block past it each way, on whole blocks, so that the base size holds
// it. Every pixel it covers gets the same colour on the surface and at the
// base size either way; the texels checked reach a texel past those under
// the view's edges, so the renderer's rounding at either size picks one of
// them. Its vertices are rewritten in the open batch; false where it is not
// such a quad (and nothing is changed).
bool FillsViewWithOneTexel(uint32_t q, uint32_t positionAt, uint32_t colourAt, uint32_t uvAt, GPUTexture* texture) {
    // The quad is placed anew through the draw's matrices.
    QuadCorners c;
    if (!PlacedPlainly() || !PlainQuad(q, positionAt, colourAt, uvAt, &c)) return false;
    const double xa = c.sx[0], ya = c.sy[0], xb = c.sx[2], yb = c.sy[2];
    // Worked out in double precision from the corners, however far off they
    // lie: the quad put in its place reaches only a block past the view.
    const int32_t s = g_Base.scale;
    const GfxRect area = BaseArea();
    const GfxRect to{area.left - s, area.top - s, area.right + s, area.bottom + s};
    if (std::min(xa, xb) > to.left - 1 || std::max(xa, xb) < to.right + 1 || std::min(ya, yb) > to.top - 1 ||
        std::max(ya, yb) < to.bottom + 1)
        return false;
    // The texels under the view, a texel more each way, all inside the page.
    const double tw = texture->width, th = texture->height;
    auto texels = [](double a, double b, double ta, double tb, double from, double till, int32_t* lo, int32_t* hi) {
        const double t0 = ta + (from - a) * (tb - ta) / (b - a), t1 = ta + (till - a) * (tb - ta) / (b - a);
        constexpr double kFar = 1073741824.0;  // off any page, and past a 32-bit texel
        if (!(std::fabs(t0) < kFar && std::fabs(t1) < kFar)) return false;
        *lo = (int32_t)std::floor(std::min(t0, t1)) - 1, *hi = (int32_t)std::floor(std::max(t0, t1)) + 1;
        return true;
    };
    int32_t x0, x1, y0, y1;
    if (!texels(xa, xb, c.u[0] * tw, c.u[2] * tw, to.left, to.right, &x0, &x1) ||
        !texels(ya, yb, c.v[0] * th, c.v[2] * th, to.top, to.bottom, &y0, &y1))
        return false;
    if (x0 < 0 || y0 < 0 || x1 >= texture->width || y1 >= texture->height) return false;  // the sampler's wrapping
    if ((int64_t)(x1 - x0 + 1) * (y1 - y0 + 1) > 4096) return false;
    const TexelCopy* copy = CopyOf(texture);
    if (!copy || copy->width != texture->width) return false;
    const uint32_t n = PackedNumber(copy->numbers, (size_t)y0 * copy->width + x0, copy->bits);
    for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x)
            if (PackedNumber(copy->numbers, (size_t)y * copy->width + x, copy->bits) != n) return false;
    // The corners over `to`, c0 keeping its side, through the inverse of the
    // placing; the texel x0, y0 across the whole quad.
    float pos[4][3], uv[4][2];
    for (int i = 0; i < 4; ++i) {
        const bool left = (c.sx[i] == xa) == (xa < xb), top = (c.sy[i] == ya) == (ya < yb);
        const double X = left ? to.left : to.right, Y = top ? to.top : to.bottom;
        pos[i][0] = RoomXAt(X, c.z), pos[i][1] = RoomYAt(Y, c.z), pos[i][2] = c.z;
        uv[i][0] = (float)((left ? x0 : x0 + 1) / tw), uv[i][1] = (float)((top ? y0 : y0 + 1) / th);
        double px, py;
        if (!PixelOf(pos[i][0], pos[i][1], pos[i][2], false, &px, &py) || std::fabs(px - X) > 1e-3 ||
            std::fabs(py - Y) > 1e-3)
            return false;
    }
    uint8_t* vertices = g_VertexBatch.vertices + (size_t)q * 4 * g_VertexBatch.stride;
    for (int i = 0; i < 4; ++i) {
        std::memcpy(vertices + (size_t)i * g_VertexBatch.stride + positionAt, pos[i], sizeof pos[i]);
        std::memcpy(vertices + (size_t)i * g_VertexBatch.stride + uvAt, uv[i], sizeof uv[i]);
    }
    return true;
}

// Corners farther off the view than this, in views' halves, are past what
// the renderer places exactly: it clips such a quad in single precision,
// and drew a quad reaching 3.1e10 pixels off a view of 1920 over the left
// half of the view alone (one of 2.1e10 was drawn whole). Such quads are
// cut to the view here first, for the device and our side alike.
constexpr double kFarthest = 1 << 22;

// One way of a quad cut to the view: its pixels from `lo` to `hi` (surface
// pixels; `own` where that is the quad's own edge, not the view's), each
// pixel taking the texel under its centre, from texel coordinate ta at the
// quad's edge a to tb at its edge b (a < b). In one piece of one texel, or
// two: the second from the whole pixel edge `cut` on. Sampled between
// texels (`blended`), in one piece whose texel coordinates at `lo` and `hi`
// are the quad's own there (`at`): each pixel blends the texels around the
// point under it, not those around the middle of a texel made a piece.
struct FarSpan {
    double lo = 0, hi = 0, cut = 0;
    bool ownLo = false, ownHi = false;
    int32_t pieces = 1;
    double texel[2] = {0, 0};
    double at[2] = {0, 0};
};
bool FarSpanOf(double a, double b, double ta, double tb, double from, double till, bool blended, FarSpan* out) {
    constexpr double kFar = 16777216.0;  // texels a float still tells apart
    auto texelAt = [&](double pixel) { return std::floor(ta + (pixel + 0.5 - a) * (tb - ta) / (b - a)); };
    out->ownLo = a >= from, out->ownHi = b <= till;
    out->lo = std::max(a, from), out->hi = std::min(b, till);
    out->pieces = 1;
    if (blended) {
        out->at[0] = ta + (out->lo - a) * (tb - ta) / (b - a), out->at[1] = ta + (out->hi - a) * (tb - ta) / (b - a);
        return std::fabs(out->at[0]) < kFar && std::fabs(out->at[1]) < kFar;
    }
    // The first and last pixels whose centres lie inside.
    const double first = std::ceil(out->lo - 0.5), last = std::ceil(out->hi - 0.5) - 1;
    const double t0 = texelAt(first), t1 = texelAt(last);
    out->texel[0] = t0;
    if (!(std::fabs(t0) < kFar && std::fabs(t1) < kFar)) return false;
    if (last <= first || t0 == t1) return true;
    if (std::fabs(t1 - t0) != 1) return false;
    // The first pixel of texel t1: the texels of the pixels go one way.
    double in0 = first, in1 = last;
    while (in1 - in0 > 1) {
        const double mid = std::floor((in0 + in1) / 2);
        (texelAt(mid) == t0 ? in0 : in1) = mid;
    }
    out->pieces = 2, out->cut = in1, out->texel[1] = t1;
    return true;
}

// Room in the open batch for `more` vertices past its end, its storage
// grown (by powers of two) as the batch grows it; false past what a batch
// of quads holds.
bool BatchRoomFor(uint32_t more) {
    VertexBatch& b = g_VertexBatch;
    const uint64_t bytes = ((uint64_t)b.count + more) * b.stride;
    if ((uint64_t)b.count + more > VertexBatch_MaxVerts()) return false;
    if (bytes > b.capacityBytes) {
        uint64_t grown = std::max<uint64_t>(b.capacityBytes, 64);
        while (grown < bytes) grown *= 2;
        b.vertices = (uint8_t*)MemoryManager_Realloc(b.vertices, b.capacityBytes, (size_t)grown);
        b.capacityBytes = (uint32_t)grown;
        b.capacityVerts = b.capacityBytes / b.stride;
    }
    return true;
}

// Quad q of the open batch, a corner of it more than kFarthest views' halves
// off, cut to the rectangle `to` of the surface (the view and a margin):
// one quad for each texel it shows there (at most two each way, as texels
// so stretched are), each a texel across on the pixels that take it, worked
// out in double precision; the pieces after the first put in the batch
// right after it. Sampled between texels (`blended`), one quad over the
// view, its texel coordinates the quad's own at its edges. False (nothing
// changed) where the quad is not such a one or the pieces do not fit in
// the batch.
bool CutFarQuad(uint32_t q, uint32_t positionAt, uint32_t colourAt, uint32_t uvAt, const GPUTexture* texture,
                bool blended, const GfxRect& to) {
    VertexBatch& b = g_VertexBatch;
    QuadCorners c;
    if (!PlainQuad(q, positionAt, colourAt, uvAt, &c)) return false;
    const double xa = c.sx[0], ya = c.sy[0], xb = c.sx[2], yb = c.sy[2];
    const double tw = texture ? texture->width : 1, th = texture ? texture->height : 1;
    const double ua = texture ? c.u[0] * tw : 0, ub = texture ? c.u[2] * tw : 0;
    const double va = texture ? c.v[0] * th : 0, vb = texture ? c.v[2] * th : 0;
    const bool flipX = xb < xa, flipY = yb < ya;
    FarSpan fx, fy;
    if (!FarSpanOf(flipX ? xb : xa, flipX ? xa : xb, flipX ? ub : ua, flipX ? ua : ub, to.left, to.right, blended, &fx) ||
        !FarSpanOf(flipY ? yb : ya, flipY ? ya : yb, flipY ? vb : va, flipY ? va : vb, to.top, to.bottom, blended, &fy))
        return false;
    const bool covers = fx.hi > fx.lo && fy.hi > fy.lo;
    const int32_t pieces = covers ? fx.pieces * fy.pieces : 1;
    const uint32_t stride = b.stride, added = (uint32_t)(pieces - 1) * 4;
    if (!BatchRoomFor(added)) return false;
    // Increasing texels left to right (top to bottom) on the quad cut.
    const bool upX = (flipX ? ua - ub : ub - ua) > 0, upY = (flipY ? va - vb : vb - va) > 0;
    uint8_t corners[4 * 64];
    uint8_t* at = b.vertices + (size_t)q * 4 * stride;
    std::memcpy(corners, at, (size_t)4 * stride);
    if (added > 0) {
        const size_t after = (size_t)(q + 1) * 4 * stride;
        std::memmove(b.vertices + after + (size_t)added * stride, b.vertices + after, (size_t)b.count * stride - after);
        const bool opaque = b.opaqueVertices == b.count;
        b.count += added;
        if (opaque) b.opaqueVertices = b.count;
    }
    for (int32_t k = 0; k < pieces; ++k) {
        const int32_t kx = covers ? k % fx.pieces : 0, ky = covers ? k / fx.pieces : 0;
        // The piece's pixel edges, and whether each is the quad's own.
        const double left = kx == 0 ? fx.lo : fx.cut, right = kx == fx.pieces - 1 ? fx.hi : fx.cut;
        const double top = ky == 0 ? fy.lo : fy.cut, bottom = ky == fy.pieces - 1 ? fy.hi : fy.cut;
        const bool ownLeft = kx == 0 && fx.ownLo, ownRight = kx == fx.pieces - 1 && fx.ownHi;
        const bool ownTop = ky == 0 && fy.ownLo, ownBottom = ky == fy.pieces - 1 && fy.ownHi;
        uint8_t* piece = at + (size_t)k * 4 * stride;
        for (int i = 0; i < 4; ++i) {
            uint8_t* vertex = piece + (size_t)i * stride;
            std::memcpy(vertex, corners + (size_t)i * stride, stride);
            // Corner i keeps its side of the quad.
            const bool onLeft = (c.sx[i] == xa) != flipX, onTop = (c.sy[i] == ya) != flipY;
            float pos[3];
            std::memcpy(pos, vertex + positionAt, sizeof pos);
            const double X = covers ? (onLeft ? left : right) : to.left, Y = covers ? (onTop ? top : bottom) : to.top;
            // The quad's own edges keep their vertices as given.
            if (!covers || !(onLeft ? ownLeft : ownRight)) pos[0] = RoomXAt(X, c.z);
            if (!covers || !(onTop ? ownTop : ownBottom)) pos[1] = RoomYAt(Y, c.z);
            std::memcpy(vertex + positionAt, pos, sizeof pos);
            if (!texture) continue;
            // A texel across the piece, the way the quad's texels run.
            float uv[2];
            if (ua == ub) {
                uv[0] = c.u[i];
            } else if (blended) {
                uv[0] = (float)(fx.at[onLeft ? 0 : 1] / tw);
            } else {
                const double t = fx.texel[kx] + (onLeft != upX ? 1 : 0);
                uv[0] = (float)(t / tw);
            }
            if (va == vb) {
                uv[1] = c.v[i];
            } else if (blended) {
                uv[1] = (float)(fy.at[onTop ? 0 : 1] / th);
            } else {
                const double t = fy.texel[ky] + (onTop != upY ? 1 : 0);
                uv[1] = (float)(t / th);
            }
            std::memcpy(vertex + uvAt, uv, sizeof uv);
        }
    }
    return true;
}

// Each quad of the open batch with a corner more than kFarthest views'
// halves off the view: drawn at the base size, made one texel over the view
// where its pixels there all read one (FillsViewWithOneTexel), else cut to
// the view (CutFarQuad), a block past it each way at the base size (the
// pieces' outer edges on whole blocks) and a pixel on the surface.
void CutFarQuads() {
    VertexBatch& b = g_VertexBatch;
    uint32_t positionAt, colourAt, uvAt;
    if (!b.quads || b.count < 4 || b.primType != PRIM_TRIANGLELIST || !Layout(b.format, &positionAt, &colourAt, &uvAt) ||
        b.stride > 64)
        return;
    // The pieces are placed through the draw's matrices.
    if (!PlacedPlainly()) return;
    const float* m = g_CurrentMatrices.m[MATRIX_WORLD_VIEW_PROJECTION];
    int32_t vx, vy, vw, vh;
    Graphics_GetDeviceViewport(&vx, &vy, &vw, &vh);
    if (vw <= 0 || vh <= 0) return;
    const GPUTexture* texture = uvAt != UINT32_MAX && b.texture && b.texture != g_WhiteTexture ? b.texture : nullptr;
    // Texels so stretched are magnified: the filter that magnifies tells
    // whether a pixel takes one texel or blends those around it.
    const bool blended = texture && g_RenderStateManager.GetSamplerState(b.textureStage, SS_MAGFILTER) != 0;
    const bool atBase = BaseSize_Drawing() && !g_Base.waitsForClear;
    GfxRect to{vx - 1, vy - 1, vx + vw + 1, vy + vh + 1};
    if (atBase) {
        const int32_t s = g_Base.scale;
        const GfxRect area = BaseArea();
        to = GfxRect{area.left - s, area.top - s, area.right + s, area.bottom + s};
    }
    // Whether vertex i lies more than kFarthest views' halves from the view's
    // centre (or cannot be told); most batches have none, in one pass.
    const double reach = kFarthest * m[15];
    auto farOff = [&](uint32_t i) {
        float pos[3];
        std::memcpy(pos, b.vertices + (size_t)i * b.stride + positionAt, sizeof pos);
        const double x = (double)pos[0] * m[0] + (double)pos[2] * m[8] + m[12];
        const double y = (double)pos[1] * m[5] + (double)pos[2] * m[9] + m[13];
        return !(std::fabs(x) <= reach && std::fabs(y) <= reach);
    };
    uint32_t first = 0;
    while (first < b.count && !farOff(first)) ++first;
    for (uint32_t q = first / 4; q < b.count / 4; ++q) {
        if (!farOff(q * 4) && !farOff(q * 4 + 1) && !farOff(q * 4 + 2) && !farOff(q * 4 + 3)) continue;
        if (atBase && texture && !blended && FillsViewWithOneTexel(q, positionAt, colourAt, uvAt, b.texture)) {
            ++g_Base.stats.oneTexelFills;
            continue;
        }
        const uint32_t before = b.count;
        if (CutFarQuad(q, positionAt, colourAt, uvAt, texture, blended, to)) {
            ++g_Base.stats.farQuadsCut;
            q += (b.count - before) / 4;
        }
    }
}

// The open batch's quads as BatchKeepsBlocks read them, each with whether
// it keeps the blocks, so that OursTake takes them without reading and
// telling them again (for the batch it was made for: the vertices and
// count it was read from, within one BaseSize_CheckBatch).
struct BatchQuads {
    enum : uint8_t { kMisfit, kKeeps, kMadeAnew };  // kMadeAnew: its vertices changed since, read again
    const uint8_t* vertices = nullptr;
    uint32_t count = 0;
    std::vector<QuadCorners> corners;
    std::vector<uint8_t> kinds;
    float matrix[16] = {};   // the matrices and viewport that placed them
    int32_t viewport[4] = {};
    bool valid = false;
};
BatchQuads g_BatchQuads;

// Whether the corners read last are those of the open batch as it lies now:
// the same vertices, placed by the same matrices into the same viewport, so
// that each quad's surface pixels are what PixelOf tells of them again.
bool BatchQuadsHold() {
    const BatchQuads& read = g_BatchQuads;
    const VertexBatch& b = g_VertexBatch;
    if (!read.valid || read.vertices != b.vertices || read.count != b.count || b.count % 4 != 0) return false;
    int32_t v[4];
    Graphics_GetDeviceViewport(&v[0], &v[1], &v[2], &v[3]);
    return std::memcmp(v, read.viewport, sizeof v) == 0 &&
           std::memcmp(g_CurrentMatrices.m[MATRIX_WORLD_VIEW_PROJECTION], read.matrix, sizeof read.matrix) == 0;
}

// The surface pixels of quad q's corners into bounds: those read (when they
// hold, BatchQuadsHold) or told again. False where one cannot be told.
bool AddSurfaceCorners(uint32_t q, bool held, uint32_t positionAt, SurfaceBounds* bounds) {
    const BatchQuads& read = g_BatchQuads;
    if (held && read.kinds[q] != BatchQuads::kMadeAnew) {
        const QuadCorners& c = read.corners[q];
        for (int i = 0; i < 4; ++i) bounds->Add(c.sx[i], c.sy[i]);
        return true;
    }
    const VertexBatch& b = g_VertexBatch;
    const Placer placer;
    for (uint32_t i = q * 4; i < q * 4 + 4; ++i) {
        float pos[3];
        std::memcpy(pos, b.vertices + (size_t)i * b.stride + positionAt, sizeof pos);
        double x, y;
        if (!placer.At(pos[0], pos[1], pos[2], false, &x, &y)) return false;
        bounds->Add(x, y);
    }
    return true;
}

// The open batch, quad by quad; for Some, the surface's pixels its misfits
// may touch, and whether each of them keeps the blocks' rows (the wide
// texture draws it).
Keeps BatchKeepsBlocks(std::vector<GfxRect>* misfits, bool* rowsOnly) {
    const VertexBatch& b = g_VertexBatch;
    uint32_t positionAt, colourAt, uvAt;
    if (!b.quads || b.count < 4 || b.primType != PRIM_TRIANGLELIST || !Layout(b.format, &positionAt, &colourAt, &uvAt))
        return Keeps::None;
    const bool hasUv = uvAt != UINT32_MAX;
    const GPUTexture* texture = hasUv && b.texture && b.texture != g_WhiteTexture ? b.texture : nullptr;
    if (!StateKeepsBlocks(texture != nullptr)) return Keeps::None;
    misfits->clear();
    *rowsOnly = true;
    const uint32_t quads = b.count / 4;
    BatchQuads& read = g_BatchQuads;
    read.valid = false;
    read.corners.resize(quads);
    read.kinds.assign(quads, BatchQuads::kKeeps);
    const Placer placer;  // the matrices and viewports hold for the whole batch
    for (uint32_t q = 0; q < quads; ++q) {
        QuadCorners& c = read.corners[q];
        if (!ReadCorners(q, positionAt, colourAt, uvAt, true, placer, &c)) return Keeps::None;
        if (!QuadKeepsBlocks(c.px, c.py, c.u, c.v, c.colour, texture)) {
            read.kinds[q] = BatchQuads::kMisfit;
            if (texture && FillsViewWithOneTexel(q, positionAt, colourAt, uvAt, b.texture)) {
                read.kinds[q] = BatchQuads::kMadeAnew;
                ++g_Base.stats.oneTexelFills;
                continue;
            }
            if (*rowsOnly && !QuadKeepsBlocks(c.sx, c.py, c.u, c.v, c.colour, texture, true)) *rowsOnly = false;
            SurfaceBounds off;
            GfxRect r;
            for (int i = 0; i < 4; ++i) off.Add(c.sx[i], c.sy[i]);
            if (!off.Blocks(&r)) return Keeps::None;
            if (r.right > r.left && r.bottom > r.top) AddMisfit(r, misfits);
        }
    }
    read.vertices = b.vertices, read.count = b.count, read.valid = true;
    std::memcpy(read.matrix, g_CurrentMatrices.m[MATRIX_WORLD_VIEW_PROJECTION], sizeof read.matrix);
    Graphics_GetDeviceViewport(&read.viewport[0], &read.viewport[1], &read.viewport[2], &read.viewport[3]);
    return misfits->empty() ? Keeps::All : Keeps::Some;
}

// A record of the draws made at the base size (KV_BASE_RECORD: a file
// name, "_N" added for frame N; KV_BASE_RECORD_AT: the frames, as a
// comma-separated list), for benchmarks/base_draw_bench.cpp to replay: each
// batch's texture size and blending, and of each quad that keeps the blocks
// its base pixels, its texels' mapping, its colour and the texels it reads.
// Little-endian, 32-bit words but for the doubles.
struct BaseRecord {
    FILE* file = nullptr;
    long long frame = -1;         // the frame being recorded
    std::vector<const GPUTexture*> textures;  // a texture's number in the record
};
BaseRecord g_Record;

bool RecordThisFrame() {
    static const char* path = std::getenv("KV_BASE_RECORD");
    static const char* at = std::getenv("KV_BASE_RECORD_AT");
    if (!path || !*path || !at) return false;
    const long long frame = (long long)g_VertexBatch.frameCounter;
    if (g_Record.frame == frame) return g_Record.file != nullptr;
    if (g_Record.file) std::fclose(g_Record.file), g_Record.file = nullptr;
    g_Record.frame = frame;
    g_Record.textures.clear();
    bool listed = false;
    for (const char* p = at; *p && !listed;) {
        char* end = nullptr;
        const long long n = std::strtoll(p, &end, 10);
        if (end == p) break;
        listed = n == frame;
        p = *end == ',' ? end + 1 : end;
    }
    if (!listed) return false;
    const std::string name = std::string(path) + "_" + std::to_string(frame);
    g_Record.file = std::fopen(name.c_str(), "wb");
    if (!g_Record.file) return false;
    const uint32_t head[4] = {0x5242564Bu, 1, (uint32_t)g_Base.base->width, (uint32_t)g_Base.base->height};
    std::fwrite(head, sizeof head, 1, g_Record.file);
    return true;
}

void RecordWords(const void* words, size_t bytes) { std::fwrite(words, bytes, 1, g_Record.file); }

// A clear of the whole base texture.
void RecordClear() {
    if (!RecordThisFrame()) return;
    const uint32_t tag = 0x52414C43u;
    RecordWords(&tag, 4);
}

// The open batch, drawn at the base size.
void RecordBatch() {
    if (!RecordThisFrame()) return;
    const VertexBatch& b = g_VertexBatch;
    uint32_t positionAt, colourAt, uvAt;
    if (!Layout(b.format, &positionAt, &colourAt, &uvAt)) return;
    const bool hasUv = uvAt != UINT32_MAX;
    GPUTexture* texture = hasUv && b.texture && b.texture != g_WhiteTexture ? b.texture : nullptr;
    int32_t number = -1;
    if (texture) {
        auto at = std::find(g_Record.textures.begin(), g_Record.textures.end(), texture);
        number = (int32_t)(at - g_Record.textures.begin());
        if (at == g_Record.textures.end()) g_Record.textures.push_back(texture);
    }
    const GpuState& g = g_GpuState;
    const Shader* shader = g_GraphicsUpcalls.userShaderCurrent() ? Shader_Current() : nullptr;
    std::vector<uint8_t> body;
    uint32_t kept = 0, misfits = 0;
    auto put = [&body](const void* p, size_t n) { body.insert(body.end(), (const uint8_t*)p, (const uint8_t*)p + n); };
    const Placer placer;
    for (uint32_t q = 0; q < b.count / 4; ++q) {
        QuadCorners c;
        if (!ReadCorners(q, positionAt, colourAt, uvAt, false, placer, &c)) return;
        if (!QuadKeepsBlocks(c.px, c.py, c.u, c.v, c.colour, texture) || FarOff(c)) {
            ++misfits;
            continue;
        }
        BaseQuad bq;
        if (!BaseQuadOf(c, texture, &bq)) continue;
        const GfxRect& in = bq.clipped;
        int32_t t[4] = {0, 0, 0, 0};
        if (texture) {
            const int32_t ta = TexelAt(bq.ua, bq.ub, bq.x0, bq.x1, in.left), tb = TexelAt(bq.ua, bq.ub, bq.x0, bq.x1, in.right - 1);
            const int32_t sa = TexelAt(bq.va, bq.vb, bq.y0, bq.y1, in.top), sb = TexelAt(bq.va, bq.vb, bq.y0, bq.y1, in.bottom - 1);
            t[0] = std::min(ta, tb), t[2] = std::max(ta, tb) + 1, t[1] = std::min(sa, sb), t[3] = std::max(sa, sb) + 1;
        }
        const uint32_t* colour = c.colour;
        const int32_t x0 = bq.x0, y0 = bq.y0, x1 = bq.x1, y1 = bq.y1;
        const double ua = bq.ua, ub = bq.ub, va = bq.va, vb = bq.vb;
        const int32_t rect[4] = {x0, y0, x1, y1};
        const double map[4] = {ua, ub, va, vb};
        put(rect, sizeof rect), put(map, sizeof map), put(&colour[0], 4), put(t, sizeof t);
        std::vector<uint32_t> texels((size_t)(t[2] - t[0]) * (t[3] - t[1]));
        if (!texels.empty() && (!texture || t[0] < 0 || t[1] < 0 || t[2] > texture->width || t[3] > texture->height ||
                                !ReadTexels(texture, t[0], t[1], t[2] - t[0], t[3] - t[1], texels.data())))
            std::fill(texels.begin(), texels.end(), 0u);
        put(texels.data(), texels.size() * 4);
        ++kept;
    }
    const uint32_t head[16] = {0x48435442u, (uint32_t)number, (uint32_t)(texture ? texture->width : 0),
                               (uint32_t)(texture ? texture->height : 0), g.blendEnable, g.srcBlend, g.destBlend,
                               g.srcBlendAlpha, g.destBlendAlpha, g.colourWriteMask, g.alphaTestEnable, g.alphaRef,
                               shader ? 1u + (shader->texelOnly ? 1u : 0u) : 0u, kept, misfits,
                               (uint32_t)g_RenderStateManager.GetRenderState(RS_SEPARATEALPHABLENDENABLE)};
    RecordWords(head, sizeof head);
    RecordWords(body.data(), body.size());
}

// The surface's pixels the open batch may touch, as whole blocks of the
// base area; false when they cannot be told.
bool BatchBounds(GfxRect* out) {
    const VertexBatch& b = g_VertexBatch;
    uint32_t positionAt, colourAt, uvAt;
    if (b.count == 0 || !Layout(b.format, &positionAt, &colourAt, &uvAt)) return false;
    SurfaceBounds bounds;
    if (BatchQuadsHold()) {
        for (uint32_t q = 0; q < b.count / 4; ++q)
            if (!AddSurfaceCorners(q, true, positionAt, &bounds)) return false;
        return bounds.Blocks(out);
    }
    const Placer placer;
    for (uint32_t i = 0; i < b.count; ++i) {
        float pos[3];
        std::memcpy(pos, b.vertices + (size_t)i * b.stride + positionAt, sizeof pos);
        double x, y;
        if (!placer.At(pos[0], pos[1], pos[2], false, &x, &y)) return false;
        bounds.Add(x, y);
    }
    return bounds.Blocks(out);
}

// Patches over the rectangles (whole blocks, disjoint), held by the wide
// texture with `wide`, else by the surface, which then takes what wide
// patches hold there: what of them no patch holds yet takes the base
// picture first. False when that would take too many patches or too much of
// the surface.
bool PatchOver(const std::vector<GfxRect>& rects, bool wide) {
    if (!wide)
        for (const GfxRect& r : rects)
            if (!PatchesOnSurface(&r)) return false;
    std::vector<GfxRect> pieces;
    for (const GfxRect& r : rects) {
        if (r.right <= r.left || r.bottom <= r.top) continue;
        const std::vector<GfxRect> more = OutsidePatches(r);
        pieces.insert(pieces.end(), more.begin(), more.end());
    }
    int64_t area = 0;
    for (const GfxRect& p : pieces) area += (int64_t)(p.right - p.left) * (p.bottom - p.top);
    const int64_t whole = (int64_t)g_Base.surface->width * g_Base.surface->height;
    if (g_Base.patches.size() + g_Base.widePatches.size() + pieces.size() > kMostPatches ||
        (g_Base.patchArea + area) * kPatchShare > whole)
        return false;
    if (!pieces.empty() && !PutBaseOnSurface(pieces, wide)) return false;
    std::vector<GfxRect>& into = wide ? g_Base.widePatches : g_Base.patches;
    if (wide) g_Base.wideIdle = 0;
    into.insert(into.end(), pieces.begin(), pieces.end());
    g_Base.patchArea += area;
    return true;
}

// The open batch, which the base size cannot hold, goes to the surface over
// patches of its bounds.
bool PatchFor() {
    GfxRect r;
    return BatchBounds(&r) && PatchOver({r}, false);
}

// Where the open batch is drawn again on the surface: the patches it
// reaches inside the viewport, each clipped to its bounds, and two of them
// drawn as one rectangle over both where that shades no more than a draw's
// worth of pixels besides (the surface outside patches is behind the base
// picture, so what lands there is never seen).
void AgainRects() {
    const VertexBatch& vb = g_VertexBatch;
    uint32_t positionAt, colourAt, uvAt;
    g_Base.quadBounds.clear();
    if (vb.quads && vb.count % 4 == 0 && Layout(vb.format, &positionAt, &colourAt, &uvAt)) {
        g_Base.quadBounds.resize(vb.count / 4);
        const bool held = BatchQuadsHold();
        for (uint32_t q = 0; q < vb.count / 4; ++q) {
            SurfaceBounds bounds;
            const bool told = AddSurfaceCorners(q, held, positionAt, &bounds);
            // One that cannot be told reaches everything.
            GfxRect& r = g_Base.quadBounds[q];
            if (!told || !bounds.Blocks(&r)) r = BaseArea();
        }
    }
    int32_t vx, vy, vw, vh;
    Graphics_GetDeviceViewport(&vx, &vy, &vw, &vh);
    const GfxRect view{vx, vy, vx + vw, vy + vh};
    const GfxRect& b = g_Base.batchBounds;
    std::vector<GfxRect>& out = g_Base.again;
    std::vector<bool>& wide = g_Base.againWide;
    out.clear();
    wide.clear();
    for (const std::vector<GfxRect>* list : {&g_Base.widePatches, &g_Base.patches})
        for (const GfxRect& p : *list) {
            const GfxRect r{std::max({p.left, view.left, b.left}), std::max({p.top, view.top, b.top}),
                            std::min({p.right, view.right, b.right}), std::min({p.bottom, view.bottom, b.bottom})};
            if (r.right > r.left && r.bottom > r.top) out.push_back(r), wide.push_back(list == &g_Base.widePatches);
        }
    auto area = [](const GfxRect& r) { return (int64_t)(r.right - r.left) * (r.bottom - r.top); };
    // Whether u, out[i] and out[j] joined, reaches part way into another
    // rectangle of their kind: the batch would be drawn twice over the
    // pixels the two share (a blended one blended twice there). One that u
    // holds whole is joined into it in turn.
    auto cutsAnother = [&](const GfxRect& u, size_t i, size_t j) {
        for (size_t k = 0; k < out.size(); ++k) {
            const GfxRect& o = out[k];
            if (k == i || k == j || wide[k] != wide[i] || !Overlap(u, o)) continue;
            if (o.left < u.left || o.top < u.top || o.right > u.right || o.bottom > u.bottom) return true;
        }
        return false;
    };
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < out.size() && !joined; ++i)
            for (size_t j = i + 1; j < out.size() && !joined && wide[j] == wide[i]; ++j) {
                const GfxRect u{std::min(out[i].left, out[j].left), std::min(out[i].top, out[j].top),
                                std::max(out[i].right, out[j].right), std::max(out[i].bottom, out[j].bottom)};
                // In the wide texture's pixels a wide patch's area is 1 / s of its surface's.
                const int64_t per = wide[i] ? g_Base.scale : 1;
                if (area(u) - area(out[i]) - area(out[j]) <= kDrawPixels * per && !cutsAnother(u, i, j)) {
                    out[i] = u;
                    out.erase(out.begin() + (ptrdiff_t)j);
                    wide.erase(wide.begin() + (ptrdiff_t)j);
                    joined = true;
                }
            }
    }
}

bool ReachesPatch() {
    if (g_Base.patches.empty() && g_Base.widePatches.empty()) return false;
    GfxRect& r = g_Base.batchBounds;
    if (!BatchBounds(&r)) r = BaseArea();
    for (const std::vector<GfxRect>* list : {&g_Base.patches, &g_Base.widePatches})
        for (const GfxRect& p : *list)
            if (Overlap(r, p)) return true;
    return false;
}

// Whether the open batch, drawn at the base size, is drawn on our side: the
// picture is kept here, the blending is the standard one or none, the
// program a built-in one or a user shader whose pixels follow from their
// texel alone, placed as given, writing every pixel; its texture one we hold
// as numbers. Its quads that keep the blocks are taken (those that do not
// lie under patches, where the base picture is not shown).
int32_t OursFullWidthQuad(const QuadCorners& c, const GPUTexture* texture, const TexelCopy* copy, uint32_t q,
                          CpuQuad* out);
int32_t OursFullSizeQuad(const QuadCorners& c, const GPUTexture* texture, const TexelCopy* copy, uint32_t q, CpuQuad* out);
bool OursAddQuad(const CpuQuad& out, uint32_t colour);

bool OursTake(bool fullWidth = false) {
    OurSide& o = g_Ours;
    o.batch = false;
    if (!o.enabled) return false;
    if (!o.valid) return false;
    const VertexBatch& b = g_VertexBatch;
    uint32_t positionAt, colourAt, uvAt;
    if (!b.quads || b.primType != PRIM_TRIANGLELIST || !Layout(b.format, &positionAt, &colourAt, &uvAt)) return false;
    const GpuState& g = g_GpuState;
    const RenderStateManager& r = g_RenderStateManager;
    const bool separate = r.GetRenderState(RS_SEPARATEALPHABLENDENABLE) != 0;
    const bool standard = g.srcBlend == 5 && g.destBlend == 6 && (!separate || (g.srcBlendAlpha == 5 && g.destBlendAlpha == 6));
    if ((g.blendEnable && !standard) || g.alphaTestEnable || (g.colourWriteMask & 15) != 15) return false;
    if (g_GraphicsUpcalls.userShaderCurrent()) {
        const Shader* shader = Shader_Current();
        if (!shader || !shader->texelOnly || !shader->placesAsGiven || !shader->writesEveryPixel ||
            !g_GraphicsUpcalls.userShaderProgram() || b.textureStage != 0)
            return false;
        // The learnt texels' quads are placed through the matrices: a plain
        // scale and move of x and y.
        const float* m = g_CurrentMatrices.m[MATRIX_WORLD_VIEW_PROJECTION];
        if (m[1] != 0 || m[4] != 0 || m[3] != 0 || m[7] != 0 || m[0] == 0 || m[5] == 0) return false;
    }
    const bool hasUv = uvAt != UINT32_MAX;
    if (g_GraphicsUpcalls.userShaderCurrent() && (!hasUv || !b.texture)) return false;
    GPUTexture* texture = hasUv && b.texture && b.texture != g_WhiteTexture ? b.texture : nullptr;
    const TexelCopy* copy = CopyOf(texture);
    if (!copy) return false;
    o.quads.clear();
    o.distinct.clear();
    o.quadColours.clear();
    o.viaDevice.clear();
    o.deviceVertices.clear();
    o.deviceFormat = b.format, o.deviceStride = b.stride, o.deviceTexture = b.texture;
    const BatchQuads& read = g_BatchQuads;
    const bool wasRead = read.valid && read.vertices == b.vertices && read.count == b.count;
    const Placer placer;
    for (uint32_t q = 0; q < b.count / 4; ++q) {
        QuadCorners readNow;
        const QuadCorners* corners = &readNow;  // those the check read, where they hold
        bool keeps = false;
        if (wasRead && read.kinds[q] != BatchQuads::kMadeAnew) {
            corners = &read.corners[q];
            keeps = read.kinds[q] == BatchQuads::kKeeps;
        } else {
            if (!ReadCorners(q, positionAt, colourAt, uvAt, fullWidth, placer, &readNow)) return false;
            keeps = fullWidth || QuadKeepsBlocks(readNow.px, readNow.py, readNow.u, readNow.v, readNow.colour, texture);
        }
        const QuadCorners& c = *corners;
        if (q == 0) o.z = c.z;
        if (fullWidth) {
            CpuQuad out;
            const int32_t taken =
                g_Full.on ? OursFullSizeQuad(c, texture, copy, q, &out) : OursFullWidthQuad(c, texture, copy, q, &out);
            if (taken < 0 || (taken > 0 && !OursAddQuad(out, c.colour[0]))) return false;
            continue;
        }
        if (!keeps) continue;  // under a patch
        if (FarOff(c)) return false;  // left to the device
        BaseQuad bq;
        if (!BaseQuadOf(c, texture, &bq)) continue;  // covers nothing here
        const uint32_t colour0 = c.colour[0];
        CpuQuad out;
        out.left = bq.clipped.left, out.top = bq.clipped.top, out.right = bq.clipped.right, out.bottom = bq.clipped.bottom;
        if (!texture) {
            out.texels = copy->numbers.data(), out.texelsARow = 0;
            out.perX = out.perY = INT32_MAX, out.stepX = out.stepY = 0;
        } else {
            // Each texel over per pixels (QuadKeepsBlocks: whole pixels, from a pixel edge).
            const int32_t tx = TexelAt(bq.ua, bq.ub, bq.x0, bq.x1, out.left), ty = TexelAt(bq.va, bq.vb, bq.y0, bq.y1, out.top);
            const int32_t txEnd = TexelAt(bq.ua, bq.ub, bq.x0, bq.x1, out.right - 1);
            const int32_t tyEnd = TexelAt(bq.va, bq.vb, bq.y0, bq.y1, out.bottom - 1);
            if (std::min(tx, txEnd) < 0 || std::max(tx, txEnd) >= texture->width || std::min(ty, tyEnd) < 0 ||
                std::max(ty, tyEnd) >= texture->height)
                return false;  // the sampler's wrapping or clamping: left to the device
            const double spanX = std::fabs(bq.ub - bq.ua), spanY = std::fabs(bq.vb - bq.va);
            out.stepX = bq.ub < bq.ua ? -1 : 1, out.stepY = bq.vb < bq.va ? -1 : 1;
            out.perX = std::max(1, (int32_t)NearestWhole((bq.x1 - bq.x0) / spanX));
            out.perY = std::max(1, (int32_t)NearestWhole((bq.y1 - bq.y0) / spanY));
            // Pixels of the first texel before the quad's first pixel here.
            const double offX = (out.left - bq.x0) / (double)out.perX, offY = (out.top - bq.y0) / (double)out.perY;
            out.skipX = (int32_t)NearestWhole((offX - std::floor(offX + 1e-9)) * out.perX);
            out.skipY = (int32_t)NearestWhole((offY - std::floor(offY + 1e-9)) * out.perY);
            if (spanX < 1.5) out.perX = INT32_MAX, out.skipX = 0;  // a texel stretched alone
            if (spanY < 1.5) out.perY = INT32_MAX, out.skipY = 0;
            const size_t first = (size_t)ty * copy->width + tx;
            out.bits = copy->bits;
            out.texels = copy->numbers.data() + (copy->bits == 8 ? first : 0);
            out.first = copy->bits == 8 ? 0 : (ptrdiff_t)first;
            out.texelsARow = copy->width;
        }
        if (!OursAddQuad(out, colour0)) return false;
    }
    o.copy = copy;
    o.blend = g.blendEnable ? CpuBlend::Over : CpuBlend::Replace;
    o.batch = true;
    return true;
}

// A quad of the open batch taken, drawn in `colour`; false where the batch
// has more distinct colours than can be learnt.
bool OursAddQuad(const CpuQuad& out, uint32_t colour) {
    OurSide& o = g_Ours;
    auto known = std::find(o.distinct.begin(), o.distinct.end(), colour);
    if (known == o.distinct.end()) {
        if (o.distinct.size() == kProgramRows) return false;
        o.distinct.push_back(colour);
        known = o.distinct.end() - 1;
    }
    o.quads.push_back(out);
    o.quadColours.push_back((uint32_t)(known - o.distinct.begin()));
    if (o.viaDevice.size() < o.quads.size()) o.viaDevice.push_back(-1);
    return true;
}

// Quad q of the open batch (corners c) at the surface's columns and the
// base's rows, for the picture at the surface's width: its columns and
// texels as the renderer draws them on the surface (CpuQuad_Span), or,
// where those cannot be told here, its vertices kept for the device to draw
// into the picture (OursQuadOnDevice). 1 taken, 0 covering nothing, -1
// where the batch cannot be taken (a quad off the blocks' rows, or reading
// texels outside the page).
int32_t OursFullWidthQuad(const QuadCorners& c, const GPUTexture* texture, const TexelCopy* copy, uint32_t q,
                          CpuQuad* out) {
    OurSide& o = g_Ours;
    if (!QuadKeepsBlocks(c.sx, c.py, c.u, c.v, c.colour, texture, true)) return -1;
    if (FarOff(c)) return -1;  // its pixels are not to be taken in 32 bits: left to the device
    const int k = OppositeCorner(c.sx, c.py, 1e-4);
    if (k == 0) return 0;
    const double tw = texture ? texture->width : 1, th = texture ? texture->height : 1;
    int32_t y0 = (int32_t)NearestWhole(c.py[0]), y1 = (int32_t)NearestWhole(c.py[k]);
    if (y1 < y0) std::swap(y0, y1);
    double va, vb;
    TexelsAtPixelEdges(c.py[0], c.py[k], c.v[0] * th, c.v[k] * th, &va, &vb);
    double a = c.sx[0], b = c.sx[k], ta = c.u[0] * tw, tb = c.u[k] * tw;
    if (b < a) std::swap(a, b), std::swap(ta, tb);
    const int32_t width = g_Base.surface->width;
    out->top = std::max(y0, 0), out->bottom = std::min(y1, g_Base.base->height);
    if (out->bottom <= out->top || y1 == y0) return 0;
    int32_t tx = 0;
    if (!CpuQuad_Span(a, b, ta, tb, texture != nullptr, out, &tx)) {
        // Drawn by the device over the rows it may reach.
        out->left = std::max((int32_t)std::floor(a) - 1, 0), out->right = std::min((int32_t)std::ceil(b) + 1, width);
        if (out->right <= out->left) return 0;
        if (out->bottom - out->top > kDeviceRows) return -1;
        const uint8_t* v = g_VertexBatch.vertices + (size_t)q * 4 * o.deviceStride;
        o.viaDevice.push_back((int32_t)o.deviceVertices.size());
        o.deviceVertices.insert(o.deviceVertices.end(), v, v + (size_t)4 * o.deviceStride);
        out->texels = copy->numbers.data();
        return 1;
    }
    if (out->left < 0 && out->perX != INT32_MAX) {
        // Clipped on the left: the texels of the pixels left out passed.
        const int32_t skip = out->skipX - out->left;
        tx += out->stepX * (skip / out->perX), out->skipX = skip % out->perX;
    }
    out->left = std::max(out->left, 0), out->right = std::min(out->right, width);
    if (out->right <= out->left) return 0;
    if (!texture) {
        out->texels = copy->numbers.data(), out->texelsARow = 0;
        out->perX = out->perY = INT32_MAX, out->stepX = out->stepY = 0;
        return 1;
    }
    const int32_t txEnd = out->perX == INT32_MAX
                              ? tx
                              : tx + out->stepX * ((out->right - 1 - out->left + out->skipX) / out->perX);
    const int32_t ty = TexelAt(va, vb, y0, y1, out->top), tyEnd = TexelAt(va, vb, y0, y1, out->bottom - 1);
    if (std::min(tx, txEnd) < 0 || std::max(tx, txEnd) >= texture->width || std::min(ty, tyEnd) < 0 ||
        std::max(ty, tyEnd) >= texture->height)
        return -1;  // the sampler's wrapping or clamping: left to the device
    const double spanY = std::fabs(vb - va);
    out->stepY = vb < va ? -1 : 1;
    out->perY = std::max(1, (int32_t)NearestWhole((y1 - y0) / spanY));
    const double offY = (out->top - y0) / (double)out->perY;
    out->skipY = (int32_t)NearestWhole((offY - std::floor(offY + 1e-9)) * out->perY);
    if (spanY < 1.5) out->perY = INT32_MAX, out->skipY = 0;
    const size_t first = (size_t)ty * copy->width + tx;
    out->bits = copy->bits;
    out->texels = copy->numbers.data() + (copy->bits == 8 ? first : 0);
    out->first = copy->bits == 8 ? 0 : (ptrdiff_t)first;
    out->texelsARow = copy->width;
    return 1;
}

// The picture kept on our side widened where it lies (in the room its
// clear made, OursRoomAtClear) to `pixels`, from its last row up: row y of
// `from` pixels (at y * from) is made by `widen` into its wider place
// (`place`, at or past y * from, and past every row still to be read), read
// from a copy where the two meet.
template <typename Place, typename Widen>
void WidenInPlace(int32_t rows, int32_t from, size_t pixels, const Place& place, const Widen& widen) {
    static std::vector<uint32_t> line;  // main thread only
    std::vector<uint32_t>& picture = g_Ours.picture;
    picture.resize(pixels);
    uint32_t* p = picture.data();
    for (int32_t y = rows - 1; y >= 0; --y) {
        const uint32_t* row = p + (size_t)y * from;
        uint32_t* into = p + place(y);
        if (into < row + from) {
            line.assign(row, row + from);
            row = line.data();
        }
        widen(y, row, into);
    }
}

// At a clear, the picture of n pixels: a wider picture before it is let
// go (its pages filled), and the room made is of the surface's full size,
// so that the frame's picture widened to the surface's columns or its full
// size stays where it lies and takes only the pages it fills anew, not a
// fresh copy of itself (the first such frame's page faults were a third
// of its time). Room not filled holds no memory.
void OursRoomAtClear(size_t n) {
    std::vector<uint32_t>& picture = g_Ours.picture;
    const size_t full = std::max(n, (size_t)g_Base.surface->width * (size_t)g_Base.surface->height);
    if (picture.size() > n || picture.capacity() < full) {
        std::vector<uint32_t>().swap(picture);
        picture.reserve(full);
    }
}

// The picture kept on our side widened to the surface's columns.
void OursGoFullWidth() {
    OurSide& o = g_Ours;
    const int32_t bw = g_Base.base->width, bh = g_Base.base->height, tw = g_Base.surface->width;
    WidenInPlace(
        bh, bw, (size_t)tw * bh, [tw](int32_t y) { return (size_t)y * tw; },
        [tw](int32_t, const uint32_t* row, uint32_t* into) { Bitmap_MagnifyRow(row, g_Base.phaseX, g_Base.scale, tw, into); });
    o.fullWidth = true;
    o.fullForArea = false;
}

// The open batch taken at the surface's columns: a batch off the blocks'
// columns alone, with nothing on the surface yet, or any batch that keeps
// the blocks' rows once the picture is at the surface's width.
bool OursFullWidth(Keeps keeps, bool rowsOnly) {
    OurSide& o = g_Ours;
    const bool already = o.valid && o.fullWidth;
    const bool offColumns = keeps == Keeps::Some && rowsOnly;
    if (!already && (!offColumns || !o.enabled || !o.valid || g_Base.scale < 2 || g_VertexBatch.frameCounter < o.fullAgainAt))
        return false;
    if (keeps == Keeps::None || (keeps == Keeps::Some && !rowsOnly)) return false;
    if (!OursTake(true)) return false;
    // The wide texture serves the picture at the surface's width: what wide
    // patches hold goes to the surface.
    if (!already && !PatchesOnSurface()) {
        o.batch = false;  // not taken: drawn as any batch left to the device
        return false;
    }
    if (!already) OursGoFullWidth();
    if (offColumns) o.fullUsed = true;
    return true;
}

// The quad taken as o.quads[i] drawn into the picture at the surface's width
// by the device: the rows it may reach put in a texture of that width, the
// quad drawn there through the batch's state with the surface's columns,
// read back.
bool OursRectOnDevice(const CpuQuad& q, int32_t at);

bool OursQuadOnDevice(const CpuQuad& q, int32_t at) {
    if (g_Full.on) return OursRectOnDevice(q, at);
    OurSide& o = g_Ours;
    GfxDevice* d = GR_D3D_Device;
    const int32_t tw = g_Base.surface->width;
    if (o.deviceRows && o.deviceRows->width != tw) {
        GPUTexture_Free(o.deviceRows);
        o.deviceRows = nullptr;
    }
    if (!o.deviceRows) o.deviceRows = GPUTexture_Create(tw, kDeviceRows, 0, GPUTEX_CREATE_TARGET, g_Base.base->format);
    GfxTexture* rows = o.deviceRows ? GPUTexture_SingleSampled(o.deviceRows) : nullptr;
    if (!d || !rows) return false;
    const uint32_t w = (uint32_t)(q.right - q.left), h = (uint32_t)(q.bottom - q.top);
    uint32_t* from = o.picture.data() + (size_t)q.top * tw + q.left;
    d->UpdateTexture(rows, 0, q.left, 0, w, h, from, (uint32_t)tw * 4);
    int32_t vx, vy, vw, vh;
    Graphics_GetDeviceViewport(&vx, &vy, &vw, &vh);
    if (!RenderTarget_Push()) return false;
    RenderTarget_Set(0, o.deviceRows);
    const float s = (float)g_Base.scale;
    GfxViewport port;
    port.x = (float)vx, port.width = (float)vw;
    port.y = ((float)vy + (float)g_Base.phaseY) / s - (float)q.top, port.height = (float)vh / s;
    d->RSSetViewport(port);
    d->RSSetScissorRect(GfxRect{q.left, 0, q.right, (int32_t)h});
    VertexBatch_AddQuad(o.deviceTexture, o.deviceFormat, o.deviceVertices.data() + at);
    VertexBatch_Flush();
    RenderTarget_Pop();
    Graphics_SetDeviceViewport(vx, vy, vw, vh);
    ++o.drawnOnDevice;
    return !Gfx_Failed(d->ReadTexture(rows, q.left, 0, w, h, from, (uint32_t)tw * 4));
}

// The quad taken as o.quads[i] drawn by the device into the picture at the
// surface's full size: its pixels put in a texture of the surface's size,
// the quad drawn there through the batch's state and viewport as on the
// surface (a viewport moved to a smaller texture moves the renderer's
// rounding at a tie), read back.
GfxTexture* FullSizeDeviceTexture() {
    const int32_t tw = g_Base.surface->width, th = g_Base.surface->height;
    GPUTexture*& t = g_Full.device;
    if (t && (t->width != tw || t->height != th)) {
        GPUTexture_Free(t);
        t = nullptr;
    }
    if (!t) t = GPUTexture_Create(tw, th, 0, GPUTEX_CREATE_TARGET, g_Base.base->format);
    return t ? GPUTexture_SingleSampled(t) : nullptr;
}

bool OursRectOnDevice(const CpuQuad& q, int32_t at) {
    OurSide& o = g_Ours;
    GfxDevice* d = GR_D3D_Device;
    const int32_t tw = g_Base.surface->width;
    GfxTexture* into = FullSizeDeviceTexture();
    GPUTexture* t = g_Full.device;
    if (!d || !into) return false;
    const uint32_t w = (uint32_t)(q.right - q.left), h = (uint32_t)(q.bottom - q.top);
    uint32_t* from = o.picture.data() + (size_t)q.top * tw + q.left;
    d->UpdateTexture(into, 0, q.left, q.top, w, h, from, (uint32_t)tw * 4);
    int32_t vx, vy, vw, vh;
    Graphics_GetDeviceViewport(&vx, &vy, &vw, &vh);
    if (!RenderTarget_Push()) return false;
    RenderTarget_Set(0, t);
    GfxViewport port;
    port.x = (float)vx, port.width = (float)vw, port.y = (float)vy, port.height = (float)vh;
    d->RSSetViewport(port);
    d->RSSetScissorRect(GfxRect{q.left, q.top, q.right, q.bottom});
    VertexBatch_AddQuad(o.deviceTexture, o.deviceFormat, o.deviceVertices.data() + at);
    VertexBatch_Flush();
    RenderTarget_Pop();
    Graphics_SetDeviceViewport(vx, vy, vw, vh);
    ++o.drawnOnDevice;
    return !Gfx_Failed(d->ReadTexture(into, q.left, q.top, w, h, from, (uint32_t)tw * 4));
}

// The open batch, once its pixels are in the device's copy of our picture,
// drawn there by the device: drawn again on the surface over the patches
// it reaches, after (BaseSize_DrawAgainOnSurface, which finds the quads
// for each), and read back once drawn (BaseSize_BatchDrawn).
void BatchIntoOurPicture() {
    g_Base.batchAgain = ReachesPatch();
    if (g_Base.batchAgain) AgainRects(), g_Base.againNext = 0;
    g_Base.allQuads = true;
    g_Base.batchOnSurface = g_Base.onSurface = g_Base.drawingWide = true;
    Rebind();
}

// The open batch, not taken on our side, drawn by the device into the
// picture at the surface's full size: the pixels it may reach put in a
// texture of the surface's size, the batch drawn there through its own
// state and the surface's viewport, and read back once drawn
// (BaseSize_BatchDrawn). False for a state that tests depth or stencil
// (the surface's own buffers).
bool OursBatchIntoFullSize() {
    const RenderStateManager& r = g_RenderStateManager;
    if (r.GetRenderState(RS_ZENABLE) || r.GetRenderState(RS_STENCILENABLE)) return false;
    GfxRect b;
    if (!BatchBounds(&b)) return false;
    const int32_t tw = g_Base.surface->width, th = g_Base.surface->height;
    const GfxRect rect{std::max(b.left, 0), std::max(b.top, 0), std::min(b.right, tw), std::min(b.bottom, th)};
    if (rect.right <= rect.left || rect.bottom <= rect.top) return false;
    GfxTexture* into = FullSizeDeviceTexture();
    if (!GR_D3D_Device || !into) return false;
    GR_D3D_Device->UpdateTexture(into, 0, rect.left, rect.top, (uint32_t)(rect.right - rect.left),
                                 (uint32_t)(rect.bottom - rect.top), g_Ours.picture.data() + (size_t)rect.top * tw + rect.left,
                                 (uint32_t)tw * 4);
    g_Full.drawing = true, g_Full.rect = rect;
    BatchIntoOurPicture();
    return true;
}

// The open batch, which keeps the blocks' rows but is not taken on our side,
// drawn by the device into the picture at the surface's width: the base
// rows it reaches put in the wide texture (free while the picture is at
// that width), the batch drawn there as over wide patches, and read back
// once drawn (BaseSize_BatchDrawn).
bool OursDeviceIntoFullWidth() {
    OurSide& o = g_Ours;
    GfxRect r;
    if (!BatchBounds(&r)) return false;
    const int32_t s = g_Base.scale, tw = g_Base.surface->width, bh = g_Base.base->height;
    const int32_t from = std::max((r.top + g_Base.phaseY) / s, 0), to = std::min((r.bottom + g_Base.phaseY + s - 1) / s, bh);
    if (to <= from) return false;
    if (!g_Base.wide || g_Base.wide->width != tw || g_Base.wide->height < to - from)
        Kept(&g_Base.wide, tw, std::max(to - from, g_Base.wide && g_Base.wide->width == tw ? g_Base.wide->height : 0));
    GfxTexture* wide = g_Base.wide ? GPUTexture_SingleSampled(g_Base.wide) : nullptr;
    if (!GR_D3D_Device || !wide) return false;
    g_Base.wideTop = from;
    g_Base.wideIdle = 0;
    GR_D3D_Device->UpdateTexture(wide, 0, 0, 0, (uint32_t)tw, (uint32_t)(to - from), o.picture.data() + (size_t)from * tw,
                                 (uint32_t)tw * 4);
    o.deviceFrom = from, o.deviceTo = to;
    BatchIntoOurPicture();
    return true;
}

// The picture at the surface's width onto the rectangles of the surface
// (whole blocks), each row of the picture over its block's rows.
bool OursFullWidthPut(const std::vector<GfxRect>& pieces) {
    const OurSide& o = g_Ours;
    GfxTexture* to = g_Base.surface ? GPUTexture_SingleSampled(g_Base.surface) : nullptr;
    if (!GR_D3D_Device || !to) return false;
    const int32_t s = g_Base.scale, tw = g_Base.surface->width, th = g_Base.surface->height;
    constexpr int32_t kRows = 64;
    std::vector<uint32_t>& out = g_Base.rows;
    out.resize((size_t)kRows * tw);
    for (const GfxRect& piece : pieces) {
        const GfxRect p{std::max(piece.left, 0), std::max(piece.top, 0), std::min(piece.right, tw), std::min(piece.bottom, th)};
        if (p.right <= p.left || p.bottom <= p.top) continue;
        const size_t w = (size_t)(p.right - p.left);
        for (int32_t y0 = p.top; y0 < p.bottom; y0 += kRows) {
            const int32_t y1 = std::min(y0 + kRows, p.bottom);
            for (int32_t y = y0; y < y1; ++y)
                std::memcpy(out.data() + (size_t)(y - y0) * w,
                            o.picture.data() + (size_t)(g_Full.on ? y : (y + g_Base.phaseY) / s) * tw + p.left, w * 4);
            GR_D3D_Device->UpdateTexture(to, 0, p.left, y0, (uint32_t)w, (uint32_t)(y1 - y0), out.data(),
                                         (uint32_t)w * 4);
        }
    }
    ++g_Base.stats.resolves;
    return true;
}

// The picture at the surface's width onto the whole surface (but where
// patches hold it already), which holds it from then on; false where the
// picture is not at that width.
bool OursFullWidthOntoSurface() {
    OurSide& o = g_Ours;
    if (!o.valid || !o.fullWidth) return false;
    OursFullWidthPut(OutsidePatches(BaseArea()));
    o.valid = o.ahead = false;
    ++o.handedBack;
    return true;
}

// The quad's first pixel reads texel (tx, ty) of the page's copy.
void FromTexel(CpuQuad* q, const TexelCopy* copy, int32_t tx, int32_t ty) {
    const size_t first = (size_t)ty * copy->width + tx;
    q->bits = copy->bits;
    q->texels = copy->numbers.data() + (copy->bits == 8 ? first : 0);
    q->first = copy->bits == 8 ? 0 : (ptrdiff_t)first;
    q->texelsARow = copy->width;
}

// A textured quad whose texels are not a whole number of pixels each way,
// for the picture at the surface's full size: a quad of one texel over
// each run of pixels that takes it in x and in y (CpuQuad_SpanRuns); the
// columns and rows whose texel cannot be told here drawn into the picture
// by the device (a column over the quad's rows, a row between those
// columns). All but the last added to the batch, the last in *out. 1
// taken, 0 covering nothing, -1 where the runs cannot be told, are too
// many or lie past the page.
constexpr size_t kMostTexelQuads = 16384;
constexpr size_t kMostUnsure = 32;
int32_t OursFullSizeTexels(double a, double b, double ta, double tb, double top, double bottom, double sa, double sb,
                           const GPUTexture* texture, const TexelCopy* copy, uint32_t q, uint32_t colour, CpuQuad* out) {
    static std::vector<CpuSpanRun> columns, rows;
    if (!CpuQuad_SpanRuns(a, b, ta, tb, 0, g_Base.surface->width, &columns) ||
        !CpuQuad_SpanRuns(top, bottom, sa, sb, 0, g_Base.surface->height, &rows))
        return -1;
    if (columns.empty() || rows.empty()) return 0;
    if (columns.size() * rows.size() > kMostTexelQuads) return -1;
    size_t unsure = 0;
    for (const std::vector<CpuSpanRun>* runs : {&columns, &rows}) {
        const int32_t most = runs == &columns ? texture->width : texture->height;
        for (const CpuSpanRun& r : *runs) {
            unsure += r.unsure;
            if (!r.unsure && (r.texel < 0 || r.texel >= most)) return -1;  // the sampler's wrapping or clamping
        }
    }
    if (unsure > kMostUnsure) return -1;
    OurSide& o = g_Ours;
    std::vector<std::pair<CpuQuad, bool>> pieces;  // a quad, and whether the device draws it
    auto onDevice = [&](int32_t left, int32_t t, int32_t right, int32_t b) {
        CpuQuad d;
        d.left = left, d.top = t, d.right = right, d.bottom = b;
        d.texels = copy->numbers.data();
        pieces.push_back({d, true});
    };
    for (const CpuSpanRun& c : columns)
        if (c.unsure) onDevice(c.from, rows.front().from, c.to, rows.back().to);
    for (const CpuSpanRun& r : rows) {
        if (!r.unsure) continue;
        int32_t from = INT32_MIN;  // the first column of the piece between unsure columns
        for (const CpuSpanRun& c : columns) {
            if (!c.unsure && from == INT32_MIN) from = c.from;
            if (c.unsure && from != INT32_MIN) onDevice(from, r.from, c.from, r.to), from = INT32_MIN;
        }
        if (from != INT32_MIN) onDevice(from, r.from, columns.back().to, r.to);
    }
    for (const CpuSpanRun& r : rows)
        for (const CpuSpanRun& c : columns) {
            if (r.unsure || c.unsure) continue;
            CpuQuad p;
            p.left = c.from, p.right = c.to, p.top = r.from, p.bottom = r.to;
            p.perX = p.perY = INT32_MAX, p.stepX = p.stepY = 0;
            FromTexel(&p, copy, c.texel, r.texel);
            pieces.push_back({p, false});
        }
    if (pieces.empty()) return 0;
    const uint8_t* v = g_VertexBatch.vertices + (size_t)q * 4 * o.deviceStride;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].second) {
            o.viaDevice.push_back((int32_t)o.deviceVertices.size());
            o.deviceVertices.insert(o.deviceVertices.end(), v, v + (size_t)4 * o.deviceStride);
        }
        if (i + 1 == pieces.size()) *out = pieces[i].first;
        else if (!OursAddQuad(pieces[i].first, colour)) return -1;
    }
    return 1;
}

// Quad c of the open batch for the picture at the surface's full size: its
// columns and rows, and the texels under them, as the renderer draws it on
// the surface (CpuQuad_Span each way: a row is taken as a column is), or,
// where those cannot be told here and it spans few rows, its vertices kept
// for the device to draw into the picture (OursQuadOnDevice). 1 taken, 0
// covering nothing, -1 where the batch cannot be taken (a quad not
// axis-aligned or of more than one colour, texels that are not a whole
// number of pixels each or lie outside the page).
int32_t OursFullSizeQuad(const QuadCorners& c, const GPUTexture* texture, const TexelCopy* copy, uint32_t q,
                         CpuQuad* out) {
    for (int i = 1; i < 4; ++i)
        if (c.colour[i] != c.colour[0]) return -1;
    if (FarOff(c)) return -1;
    const int k = OppositeCorner(c.sx, c.sy, 1e-4);
    if (k == 0) {
        // Flat (covering nothing) where its corners keep to one column or row.
        bool column = true, row = true;
        for (int i = 1; i < 4; ++i) {
            column = column && std::fabs(c.sx[i] - c.sx[0]) <= 1e-4;
            row = row && std::fabs(c.sy[i] - c.sy[0]) <= 1e-4;
        }
        return column || row ? 0 : -1;
    }
    // Axis-aligned, drawn as c0 c1 c2 and c2 c3 c0 (c0 and c2 opposite, c1
    // and c3), u following the column alone and v the row alone.
    if (k != 2) return -1;
    const double xa = c.sx[0], xb = c.sx[2], ya = c.sy[0], yb = c.sy[2];
    float ua = c.u[0], ub = c.u[2], va = c.v[0], vb = c.v[2];
    for (int i = 1; i < 4; i += 2) {
        const bool onA = std::fabs(c.sx[i] - xa) <= 1e-4, onTop = std::fabs(c.sy[i] - ya) <= 1e-4;
        if ((!onA && std::fabs(c.sx[i] - xb) > 1e-4) || (!onTop && std::fabs(c.sy[i] - yb) > 1e-4) || onA == onTop) return -1;
        if (texture && (c.u[i] != (onA ? ua : ub) || c.v[i] != (onTop ? va : vb))) return -1;
    }
    const double tw = texture ? texture->width : 1, th = texture ? texture->height : 1;
    double a = xa, b = xb, ta = ua * tw, tb = ub * tw;
    if (b < a) std::swap(a, b), std::swap(ta, tb);
    double top = ya, bottom = yb, sa = va * th, sb = vb * th;
    if (bottom < top) std::swap(top, bottom), std::swap(sa, sb);
    int32_t tx = 0, ty = 0;
    CpuQuad rows;
    if (!CpuQuad_Span(a, b, ta, tb, texture != nullptr, out, &tx) ||
        !CpuQuad_Span(top, bottom, sa, sb, texture != nullptr, &rows, &ty)) {
        // Texels that are not a whole number of pixels each (a picture
        // zoomed into): a quad of a texel each, after the runs each way.
        if (texture) {
            const int32_t taken = OursFullSizeTexels(a, b, ta, tb, top, bottom, sa, sb, texture, copy, q, c.colour[0], out);
            if (taken >= 0) return taken;
        }
        // Drawn by the device over the pixels it may reach.
        out->left = std::max((int32_t)std::floor(a) - 1, 0);
        out->right = std::min((int32_t)std::ceil(b) + 1, g_Base.surface->width);
        out->top = std::max((int32_t)std::floor(top) - 1, 0);
        out->bottom = std::min((int32_t)std::ceil(bottom) + 1, g_Base.surface->height);
        if (out->right <= out->left || out->bottom <= out->top) return 0;
        if (out->bottom - out->top > kDeviceRows) return -1;
        OurSide& o = g_Ours;
        const uint8_t* v = g_VertexBatch.vertices + (size_t)q * 4 * o.deviceStride;
        o.viaDevice.push_back((int32_t)o.deviceVertices.size());
        o.deviceVertices.insert(o.deviceVertices.end(), v, v + (size_t)4 * o.deviceStride);
        out->texels = copy->numbers.data();
        return 1;
    }
    out->top = rows.left, out->bottom = rows.right;
    out->perY = rows.perX, out->skipY = rows.skipX, out->stepY = rows.stepX;
    // Clipped on the left or above: the texels of the pixels left out passed.
    if (out->left < 0 && out->perX != INT32_MAX) {
        const int32_t skip = out->skipX - out->left;
        tx += out->stepX * (skip / out->perX), out->skipX = skip % out->perX;
    }
    if (out->top < 0 && out->perY != INT32_MAX) {
        const int32_t skip = out->skipY - out->top;
        ty += out->stepY * (skip / out->perY), out->skipY = skip % out->perY;
    }
    out->left = std::max(out->left, 0), out->right = std::min(out->right, g_Base.surface->width);
    out->top = std::max(out->top, 0), out->bottom = std::min(out->bottom, g_Base.surface->height);
    if (out->right <= out->left || out->bottom <= out->top) return 0;
    if (!texture) {
        out->texels = copy->numbers.data(), out->texelsARow = 0;
        out->perX = out->perY = INT32_MAX, out->stepX = out->stepY = 0;
        return 1;
    }
    auto last = [](int32_t t, int32_t from, int32_t to, int32_t skip, int32_t per, int32_t step) {
        return per == INT32_MAX ? t : t + step * ((to - 1 - from + skip) / per);
    };
    const int32_t txEnd = last(tx, out->left, out->right, out->skipX, out->perX, out->stepX);
    const int32_t tyEnd = last(ty, out->top, out->bottom, out->skipY, out->perY, out->stepY);
    if (std::min(tx, txEnd) < 0 || std::max(tx, txEnd) >= texture->width || std::min(ty, tyEnd) < 0 ||
        std::max(ty, tyEnd) >= texture->height)
        return -1;  // the sampler's wrapping or clamping: left to the device
    FromTexel(out, copy, tx, ty);
    return 1;
}

// The picture kept on our side (at the base size or the surface's width)
// made the surface's full size, each row its block's.
void OursGoFullSize() {
    OurSide& o = g_Ours;
    const int32_t s = g_Base.scale, p = g_Base.phaseY, tw = g_Base.surface->width, th = g_Base.surface->height;
    const int32_t ow = OursWidth(), bh = (int32_t)(o.picture.size() / (size_t)ow);
    const bool fullWidth = o.fullWidth;
    // Base row r is block row r: the surface rows from r * s - p (the first
    // cut by the phase) to the next block's, each a copy of its first, which
    // lies at or past row r (r * s - p >= r, and ow <= tw).
    WidenInPlace(
        bh, ow, (size_t)tw * th, [=](int32_t r) { return (size_t)std::max(r * s - p, 0) * tw; },
        [=](int32_t r, const uint32_t* from, uint32_t* row) {
            if (fullWidth) std::memcpy(row, from, (size_t)tw * 4);
            else Bitmap_MagnifyRow(from, g_Base.phaseX, s, tw, row);
            const int32_t rows = std::min(r * s - p + s, th) - std::max(r * s - p, 0);
            for (int32_t k = 1; k < rows; ++k) std::memcpy(row + (size_t)k * tw, row, (size_t)tw * 4);
        });
    o.fullWidth = true;
    o.fullForArea = false;
    g_Full.on = true;
}

// The number of the texel quad q puts on its pixel (x, y), read as
// CpuQuad_Draw reads it.
uint32_t NumberAt(const CpuQuad& q, int32_t x, int32_t y) {
    const ptrdiff_t down = q.perY == INT32_MAX ? 0 : (q.skipY + (y - q.top)) / q.perY;
    const ptrdiff_t across = q.perX == INT32_MAX ? 0 : (q.skipX + (x - q.left)) / q.perX;
    const ptrdiff_t i = (q.bits == 8 ? 0 : q.first) + down * q.stepY * q.texelsARow + across * q.stepX;
    if (q.bits == 8) return q.texels[i];
    const int32_t shift = PerByteShift(q.bits);
    return (q.texels[i >> shift] >> ((i & ((1 << shift) - 1)) * q.bits)) & ((1u << q.bits) - 1);
}

bool LearntFind(const std::vector<uint32_t>& texels, const uint32_t* colours, size_t count, uint32_t* results,
                size_t stride);

// Which texel numbers of the batch taken here come out opaque in each of
// its distinct colours (256 a colour; every one where it is drawn
// unblended), as the built-in programs tint them or as a user program was
// learnt to make them; false where that cannot be told yet.
bool OpaqueNumbers(std::vector<uint8_t>* opaque) {
    const OurSide& o = g_Ours;
    const size_t n = std::min<size_t>(o.copy->texels.size(), 256), count = o.distinct.size();
    opaque->assign((size_t)256 * count, 0);
    if (o.blend == CpuBlend::Replace) {
        for (size_t k = 0; k < count; ++k) std::fill(opaque->begin() + (ptrdiff_t)(k * 256), opaque->begin() + (ptrdiff_t)(k * 256 + n), 1);
        return true;
    }
    static std::vector<uint32_t> made;  // main thread only
    made.assign((size_t)256 * count, 0);
    if (g_GraphicsUpcalls.userShaderCurrent()) {
        if (!LearntFind(o.copy->texels, o.distinct.data(), count, made.data(), 256)) return false;
    } else {
        for (size_t k = 0; k < count; ++k)
            for (size_t i = 0; i < n; ++i) made[k * 256 + i] = CpuQuad_Tint(o.copy->texels[i], o.distinct[k]);
    }
    for (size_t k = 0; k < count; ++k)
        for (size_t i = 0; i < n; ++i) (*opaque)[k * 256 + i] = made[k * 256 + i] >> 24 == 255;
    return true;
}

// Pixels a frame looks at at the most to tell what its draws paint over
// (about a millisecond): a frame with many patches under large pictures
// with clear parts (a wavy picture's rows under a god's card) would
// otherwise look at each of their pixels for every batch drawn over them.
constexpr int64_t kPaintScanPixels = 1 << 18;
struct PaintScan {
    uint64_t frame = UINT64_MAX;
    int64_t left = 0;
};
PaintScan g_PaintScan;

// The bounds of the pixels of r (within quad q) that q does not put an
// opaque pixel on, its texel numbers' opacity in `solid` (256, as
// OpaqueNumbers tells); empty where it paints them all. Told at once where
// r's corners are all left so (a veil over the view).
GfxRect UnpaintedBounds(const CpuQuad& q, const uint8_t* solid, const GfxRect& r) {
    const int32_t right = r.right - 1, bottom = r.bottom - 1;
    if (!solid[NumberAt(q, r.left, r.top)] && !solid[NumberAt(q, right, r.top)] &&
        !solid[NumberAt(q, r.left, bottom)] && !solid[NumberAt(q, right, bottom)])
        return r;
    // Within the frame's budget of pixels looked at; past it, taken as left
    // clear (the patches and misfits stay, as they would have).
    PaintScan& scan = g_PaintScan;
    if (scan.frame != g_VertexBatch.frameCounter) scan.frame = g_VertexBatch.frameCounter, scan.left = kPaintScanPixels;
    const int64_t area = (int64_t)(r.right - r.left) * (r.bottom - r.top);
    if (area > scan.left) {
        scan.left = 0;
        return r;
    }
    scan.left -= area;
    GfxRect b{r.right, r.bottom, r.left, r.top};
    for (int32_t y = r.top; y < r.bottom; ++y)
        for (int32_t x = r.left; x < r.right; ++x)
            if (!solid[NumberAt(q, x, y)])
                b = GfxRect{std::min(b.left, x), std::min(b.top, y), std::max(b.right, x + 1), std::max(b.bottom, y + 1)};
    return b;
}

// The pixels of r (within quad q) that q may leave clear or part clear, as
// up to 2^depth rectangles into *out: the bounds of those pixels, halved
// along their longer side and each half's own bounds taken in turn (a
// clear corner and a window apart).
void UnpaintedPieces(const CpuQuad& q, const uint8_t* solid, const GfxRect& r, int depth, std::vector<GfxRect>* out) {
    const GfxRect b = UnpaintedBounds(q, solid, r);
    if (b.right <= b.left || b.bottom <= b.top) return;
    const bool whole = b.left == r.left && b.top == r.top && b.right == r.right && b.bottom == r.bottom;
    if (depth == 0 || (whole && (b.right - b.left < 2 && b.bottom - b.top < 2))) {
        out->push_back(b);
        return;
    }
    GfxRect first = b, second = b;
    if (b.right - b.left >= b.bottom - b.top) first.right = second.left = (b.left + b.right) / 2;
    else first.bottom = second.top = (b.top + b.bottom) / 2;
    UnpaintedPieces(q, solid, first, depth - 1, out);
    UnpaintedPieces(q, solid, second, depth - 1, out);
}

// Pieces a rectangle is cut into at the most while it is painted over, and
// the halvings of what a quad leaves clear over it.
constexpr size_t kMostUnpaintedPieces = 16;
constexpr int kUnpaintedDepth = 3;

// r (the picture's pixels) less what the batch taken here (drawn on our
// side, not by the device) paints over opaque, quad by quad: a quad's part
// of it but the bounds of the pixels it leaves clear or part clear (a
// card's rounded corners, a window in it) is painted over. The rest into
// *left (r itself where nothing was painted, or where it would take more
// than kMostUnpaintedPieces pieces); answers the pixels painted.
int64_t OursUnpainted(const GfxRect& r, const std::vector<uint8_t>& opaque, std::vector<GfxRect>* left) {
    const OurSide& o = g_Ours;
    left->assign(1, r);
    if (r.right <= r.left || r.bottom <= r.top) return 0;
    static std::vector<GfxRect> next, clear;  // main thread only
    int64_t painted = 0;
    for (size_t i = 0; i < o.quads.size() && !left->empty(); ++i) {
        const CpuQuad& q = o.quads[i];
        if (i < o.viaDevice.size() && o.viaDevice[i] >= 0) continue;
        const uint8_t* solid = opaque.data() + (size_t)o.quadColours[i] * 256;
        next.clear();
        int64_t now = 0;
        for (const GfxRect& piece : *left) {
            const GfxRect in{std::max(piece.left, q.left), std::max(piece.top, q.top), std::min(piece.right, q.right),
                             std::min(piece.bottom, q.bottom)};
            if (in.right <= in.left || in.bottom <= in.top) {
                next.push_back(piece);
                continue;
            }
            clear.clear();
            UnpaintedPieces(q, solid, in, kUnpaintedDepth, &clear);
            int64_t unpainted = 0;
            for (const GfxRect& c : clear) unpainted += (int64_t)(c.right - c.left) * (c.bottom - c.top);
            const int64_t area = (int64_t)(in.right - in.left) * (in.bottom - in.top);
            if (unpainted == area) {
                next.push_back(piece);
                continue;
            }
            Subtract(piece, in, &next);
            next.insert(next.end(), clear.begin(), clear.end());
            now += area - unpainted;
        }
        if (next.size() > kMostUnpaintedPieces) break;
        left->swap(next);
        painted += now;
    }
    return painted;
}

// A rectangle of whole blocks as the base picture's pixels, within it, and
// back.
GfxRect BasePixelsWithin(const GfxRect& p) {
    const GfxRect b = BaseTexels(p);
    return GfxRect{std::max(b.left, 0), std::max(b.top, 0), std::min(b.right, g_Base.base->width),
                   std::min(b.bottom, g_Base.base->height)};
}
GfxRect BlocksOf(const GfxRect& b) {
    const int32_t s = g_Base.scale;
    return GfxRect{b.left * s - g_Base.phaseX, b.top * s - g_Base.phaseY, b.right * s - g_Base.phaseX,
                   b.bottom * s - g_Base.phaseY};
}
// The surface's rectangle r within it, and as it is.
GfxRect SurfacePixelsWithin(const GfxRect& r) {
    return GfxRect{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, g_Base.surface->width),
                   std::min(r.bottom, g_Base.surface->height)};
}
GfxRect AsItIs(const GfxRect& r) { return r; }

GfxRect& RectOf(GfxRect& r) { return r; }
GfxRect& RectOf(FullSize::Misfit& m) { return m.r; }
uint32_t BatchOf(const GfxRect&) { return 0; }
uint32_t BatchOf(const FullSize::Misfit& m) { return m.batch; }

// Rectangles of the surface (whole blocks) less what the batch taken here
// paints over opaque (OursUnpainted, in the picture's pixels: `in` takes a
// rectangle there, `back` a piece back, each pixel there `per` of the
// surface's), those of batches before `before` alone; the surface pixels
// painted are taken from *area. The list grows (a rectangle cut into
// pieces) only while it and `others` beside it stay within `most`.
template <typename Entry>
void OursPaintOver(std::vector<Entry>* list, size_t others, size_t most, uint32_t before, const std::vector<uint8_t>& opaque,
                   GfxRect (*in)(const GfxRect&), GfxRect (*back)(const GfxRect&), int64_t per, int64_t* area) {
    static std::vector<GfxRect> left;  // main thread only
    for (size_t k = 0; k < list->size();) {
        Entry e = (*list)[k];
        const int64_t painted = BatchOf(e) < before ? OursUnpainted(in(RectOf(e)), opaque, &left) : 0;
        if (painted == 0 || (left.size() > 1 && list->size() - 1 + left.size() + others > most)) {
            ++k;
            continue;
        }
        *area = std::max<int64_t>(*area - painted * per, 0);
        list->erase(list->begin() + (ptrdiff_t)k);
        for (const GfxRect& piece : left) {
            RectOf(e) = back(piece);
            list->insert(list->begin() + (ptrdiff_t)k, e);
            ++k;
        }
    }
}

// Patches that a batch taken here, none of its quads off the blocks, paints
// over whole and opaque hold the base picture again: they go, and the batch
// is not drawn again over them. (A picture over the whole view, drawn first
// each frame, would otherwise be drawn over the last frame's patches again,
// and hold its page on the device for that alone; a card drawn over a town
// whose pictures off the blocks took patches ends them.) So do the frame's
// misfits.
void OursCoverPatches() {
    static std::vector<uint8_t> opaque;  // main thread only
    if (!g_Ours.batch || (g_Full.misfits.empty() && g_Base.patches.empty() && g_Base.widePatches.empty()) ||
        !OpaqueNumbers(&opaque))
        return;
    const int64_t per = (int64_t)g_Base.scale * g_Base.scale;
    OursPaintOver(&g_Full.misfits, 0, kMostMisfitsKept, g_Full.batches, opaque, BasePixelsWithin, BlocksOf, per,
                  &g_Full.offBoth);
    // Patches and wide patches cut into pieces within half of kMostPatches
    // together: the rest is kept for the patches of the batches to come.
    OursPaintOver(&g_Base.patches, g_Base.widePatches.size(), kMostPatches / 2, 1, opaque, BasePixelsWithin, BlocksOf,
                  per, &g_Base.patchArea);
    OursPaintOver(&g_Base.widePatches, g_Base.patches.size(), kMostPatches / 2, 1, opaque, BasePixelsWithin, BlocksOf,
                  per, &g_Base.patchArea);
}

// What the current user shader makes of the copy's texels with each of the
// distinct colours: drawn through it into a row a colour, unblended, the
// row placed on the base pixels (0, k) on, and read back.
bool LearnThroughProgram(OurSide& o) {
    GfxDevice* d = GR_D3D_Device;
    const uint32_t n = (uint32_t)o.copy->texels.size(), rows = (uint32_t)o.distinct.size();
    if (rows > kProgramRows || n == 0) return false;
    if (!o.learnt) o.learnt = GPUTexture_Create((int32_t)kProgramRow, (int32_t)kProgramRows, 0, GPUTEX_CREATE_TARGET, GPU_FORMAT_RGBA8);
    if (!o.through) o.through = GPUTexture_Create((int32_t)kProgramRow, (int32_t)kProgramRows, 0, GPUTEX_CREATE_TARGET, GPU_FORMAT_RGBA8);
    GfxTexture* learnt = o.learnt ? GPUTexture_SingleSampled(o.learnt) : nullptr;
    GfxTexture* through = o.through ? GPUTexture_SingleSampled(o.through) : nullptr;
    if (!learnt || !through) return false;
    o.rows.assign((size_t)kProgramRow * rows, 0);
    for (uint32_t k = 0; k < rows; ++k) std::copy(o.copy->texels.begin(), o.copy->texels.end(), o.rows.begin() + (size_t)k * kProgramRow);
    d->UpdateTexture(learnt, 0, 0, 0, kProgramRow, rows, o.rows.data(), kProgramRow * 4);
    // Base pixel (px, py) from the current space, as PixelOf maps it back.
    const float* m = g_CurrentMatrices.m[MATRIX_WORLD_VIEW_PROJECTION];
    const float* v = g_Base.viewport;
    const double z = o.z;
    auto spaceX = [&](double px) { return (((px - v[0]) / (0.5 * v[2]) - 1) - z * m[8] - m[12]) / m[0]; };
    auto spaceY = [&](double py) { return ((1 - (py - v[1]) / (0.5 * v[3])) - z * m[9] - m[13]) / m[5]; };
    const double cw = z * m[11] + m[15];
    if (std::fabs(cw - 1) > 1e-6) return false;
    int32_t vx, vy, vw, vh;
    Graphics_GetDeviceViewport(&vx, &vy, &vw, &vh);
    if (!RenderTarget_Push()) return false;
    RenderTarget_Set(0, o.through);
    GfxViewport port;
    port.x = v[0], port.y = v[1], port.width = v[2], port.height = v[3];
    d->RSSetViewport(port);
    d->RSSetScissorRect(GfxRect{0, 0, (int32_t)n, (int32_t)rows});
    const bool blended = g_GpuState.blendEnable != 0;
    GpuState_SetBlendEnable(false);
    const float left = (float)spaceX(0), right = (float)spaceX(n);
    const float uRight = (float)n / kProgramRow;
    for (uint32_t k = 0; k < rows; ++k) {
        const float top = (float)spaceY(k), bottom = (float)spaceY(k + 1);
        const float v0 = (float)k / kProgramRows, v1 = (float)(k + 1) / kProgramRows;
        const uint32_t c = o.distinct[k];
        const float zz = (float)z;
        const Vertex24 q[4] = {{uRight, v0, c, right, top, zz}, {uRight, v1, c, right, bottom, zz},
                               {0, v1, c, left, bottom, zz}, {0, v0, c, left, top, zz}};
        VertexBatch_AddQuad(o.learnt, 24, q);
    }
    VertexBatch_Flush();
    // The flush took on the states set while the batch was open: the
    // blending is as they say.
    (void)blended;
    GpuState_SetBlendEnable(g_RenderStateManager.GetRenderState(RS_ALPHABLENDENABLE) != 0);
    RenderTarget_Pop();
    Graphics_SetDeviceViewport(vx, vy, vw, vh);
    o.rows.resize((size_t)n * rows);
    if (Gfx_Failed(d->ReadTexture(through, 0, 0, n, rows, o.rows.data(), n * 4))) return false;
    for (uint32_t k = 0; k < rows; ++k)
        std::copy(o.rows.begin() + (size_t)k * n, o.rows.begin() + (size_t)(k + 1) * n, o.colours.begin() + (size_t)k * 256);
    ++o.learnings;
    return true;
}

// What user programs made of texels with a colour, kept from batch to batch:
// learning it is a round trip to the device (an upload, a draw and a read
// back that waits for the renderer), 40 to 57 a frame in the fight, where
// nearly every batch goes through the palette program with the same
// uniforms and pages of the same few texels. Kept by what decides it: the
// program, the bytes of all its uniforms (the draw's matrices among them),
// and each texture its other samplers read (the palette) with their
// sampler states. Those must be pages, whose texels never change: with a
// surface there nothing is kept; a page freed takes with it what was learnt
// through it. A program unused for kLearntIdleFrames frames is let go, the
// least used one when kLearntPrograms are held, and every one once they
// hold kLearntMost results.
constexpr size_t kLearntPrograms = 16;
constexpr size_t kLearntMost = 1 << 16;
constexpr uint64_t kLearntIdleFrames = 120;
struct LearntRow {
    std::vector<uint32_t> texels;   // the page's distinct texels
    uint32_t colour = 0;
    std::vector<uint32_t> results;  // what each texel came out as
};
struct LearntProgram {
    std::vector<uint8_t> key;
    std::vector<const GPUTexture*> pages;          // those its other samplers read
    std::unordered_map<uint64_t, LearntRow> rows;  // by LearntRowHash
    uint64_t lastFrame = 0;
};
struct Learnt {
    std::vector<LearntProgram> programs;
    size_t results = 0;
    bool keyed = false;                    // key and pages are the current program's
    std::vector<uint8_t> key;
    std::vector<const GPUTexture*> pages;
    uint64_t kept = 0;                     // batches drawn with what was kept
};
Learnt g_Learnt;

// The key of what decides the current user program's output (besides the
// texel and the colour) into g_Learnt; false where it is not to be kept.
bool LearntKey() {
    Learnt& l = g_Learnt;
    l.keyed = false;
    l.key.clear();
    l.pages.clear();
    const Shader* shader = Shader_Current();
    const NativeShader* n = shader && shader->native >= 0 ? NativeShader_Get(shader->native) : nullptr;
    if (!n) return false;
    auto put = [&l](const void* from, size_t bytes) {
        const uint8_t* b = (const uint8_t*)from;
        l.key.insert(l.key.end(), b, b + bytes);
    };
    // The table's slot, its program and its sources' places in the game data
    // (a slot filled again from another data file is another program).
    const void* program[4] = {shader, n->program, shader->vertexBlob, shader->pixelBlob};
    put(program, sizeof program);
    for (const ShaderConstantBuffer& b : n->buffers) {
        const size_t size = b.shadow.size();
        put(&size, sizeof size);
        put(b.shadow.data(), size);
    }
    for (const ShaderSampler& sampler : n->samplers) {
        const int32_t slot = (int32_t)sampler.slot;
        if (slot == g_VertexBatch.textureStage) continue;  // the batch's own page, the texels learnt
        if (slot < 0 || slot >= SAMPLER_STAGES) return false;
        const GPUTexture* t = GPUTexture_BoundAt(slot);
        if (t && t != g_WhiteTexture && !t->blob) return false;  // a surface: its texels may change
        put(&slot, sizeof slot);
        put(&t, sizeof t);
        put(g_RenderStateManager.pendingSampler[slot], sizeof g_RenderStateManager.pendingSampler[slot]);
        if (t) l.pages.push_back(t);
    }
    l.keyed = true;
    return true;
}

uint64_t LearntRowHash(const std::vector<uint32_t>& texels, uint32_t colour) {
    uint64_t h = 1469598103934665603ull ^ colour;
    for (uint32_t t : texels) h = (h ^ t) * 1099511628211ull;
    return h * 1099511628211ull;
}

LearntProgram* LearntProgramOf(const std::vector<uint8_t>& key) {
    for (LearntProgram& p : g_Learnt.programs)
        if (p.key == key) return &p;
    return nullptr;
}

// What the current program makes of `texels` with each of `count` colours,
// into `results` (`stride` apart a colour), from what was learnt before;
// false where some of it was not (then LearntKeep keeps what is learnt now).
bool LearntFind(const std::vector<uint32_t>& texels, const uint32_t* colours, size_t count, uint32_t* results,
                size_t stride) {
    Learnt& l = g_Learnt;
    if (!LearntKey() || count > kProgramRows) return false;
    LearntProgram* p = LearntProgramOf(l.key);
    if (!p) return false;
    const LearntRow* found[kProgramRows];
    for (size_t k = 0; k < count; ++k) {
        auto row = p->rows.find(LearntRowHash(texels, colours[k]));
        if (row == p->rows.end() || row->second.colour != colours[k] || row->second.texels != texels) return false;
        found[k] = &row->second;
    }
    p->lastFrame = g_VertexBatch.frameCounter;
    for (size_t k = 0; k < count; ++k) std::copy(found[k]->results.begin(), found[k]->results.end(), results + k * stride);
    return true;
}

// What was learnt through the device for the texels and colours, kept
// under the key LearntFind made.
void LearntKeep(const std::vector<uint32_t>& texels, const uint32_t* colours, size_t count, const uint32_t* results,
                size_t stride) {
    Learnt& l = g_Learnt;
    if (!l.keyed) return;
    const uint64_t frame = g_VertexBatch.frameCounter;
    const size_t n = texels.size();
    auto drop = [&l](std::vector<LearntProgram>::iterator p) {
        for (const auto& row : p->rows) l.results -= row.second.results.size();
        return l.programs.erase(p);
    };
    if (l.results + n * count > kLearntMost)
        while (!l.programs.empty()) drop(l.programs.begin());
    LearntProgram* p = LearntProgramOf(l.key);
    if (!p) {
        for (auto q = l.programs.begin(); q != l.programs.end();)
            q = q->lastFrame + kLearntIdleFrames < frame ? drop(q) : q + 1;
        if (l.programs.size() >= kLearntPrograms)
            drop(std::min_element(l.programs.begin(), l.programs.end(),
                                  [](const LearntProgram& a, const LearntProgram& b) { return a.lastFrame < b.lastFrame; }));
        l.programs.emplace_back();
        p = &l.programs.back();
        p->key = l.key;
        p->pages = l.pages;
    }
    p->lastFrame = frame;
    for (size_t k = 0; k < count; ++k) {
        LearntRow& row = p->rows[LearntRowHash(texels, colours[k])];
        l.results -= row.results.size();
        row.texels = texels;
        row.colour = colours[k];
        row.results.assign(results + k * stride, results + k * stride + n);
        l.results += n;
    }
}

// A texture going: what was learnt through it goes too.
void LearntForget(const GPUTexture* t) {
    Learnt& l = g_Learnt;
    for (auto p = l.programs.begin(); p != l.programs.end();) {
        if (std::find(p->pages.begin(), p->pages.end(), t) == p->pages.end()) {
            ++p;
            continue;
        }
        for (const auto& row : p->rows) l.results -= row.second.results.size();
        p = l.programs.erase(p);
    }
}

// The batch taken, drawn into the picture.
void OursDraw() {
    OurSide& o = g_Ours;
    if (o.quads.empty()) return;
    o.colours.resize((size_t)256 * o.distinct.size());
    if (g_GraphicsUpcalls.userShaderCurrent()) {
        const bool kept = LearntFind(o.copy->texels, o.distinct.data(), o.distinct.size(), o.colours.data(), 256);
        if (!kept && !LearnThroughProgram(o)) {
            // The device failed us: nothing more is drawn here.
            o.enabled = o.valid = o.ahead = false;
            return;
        }
        if (kept) ++g_Learnt.kept;
        else LearntKeep(o.copy->texels, o.distinct.data(), o.distinct.size(), o.colours.data(), 256);
    } else {
        for (size_t k = 0; k < o.distinct.size(); ++k)
            for (size_t i = 0; i < o.copy->texels.size(); ++i)
                o.colours[k * 256 + i] = CpuQuad_Tint(o.copy->texels[i], o.distinct[k]);
    }
    const int32_t bw = OursWidth();
    GfxRect& d = o.dirty;
    for (size_t i = 0; i < o.quads.size(); ++i) {
        CpuQuad& q = o.quads[i];
        q.colours = o.colours.data() + (size_t)o.quadColours[i] * 256;
        if (i < o.viaDevice.size() && o.viaDevice[i] >= 0) {
            if (!OursQuadOnDevice(q, o.viaDevice[i])) {
                o.enabled = o.valid = o.ahead = false;
                return;
            }
            continue;
        }
        CpuQuad_Draw(o.picture.data(), bw, q, o.blend);
        d = GfxRect{std::min(d.left, q.left), std::min(d.top, q.top), std::max(d.right, q.right),
                    std::max(d.bottom, q.bottom)};
    }
    if (!o.quads.empty()) o.ahead = true;
    ++o.drawn;
    if (o.fullWidth) ++o.drawnFullWidth;
    if (g_Full.on) ++g_Full.drawn;
}

// Base rows MagnifyOnOurSide shades at once (the scratch strip's height
// for the base picture and again for the wide patches), and base rows it
// puts up on the target at once.
constexpr int32_t kShadedRows = 32;
constexpr int32_t kStripRows = 8;

// The picture kept on our side through the state that shows the surface
// (each texel by itself, unblended), learnt once a frame: its distinct
// colours (at most kProgramRow x kProgramRows, told by g_Shown) drawn
// through the state into the strip `shown`, the current target, with
// target pixel (x, y) landing on the strip's (x / s, y / s), and read back;
// each colour's result is then in `results` at the colour's place in
// `colours`. False where the picture has more colours or the device fails.
ColourNumbers* g_ShownMap = nullptr;

bool LearnShown(GfxTexture* shown, int32_t tw, int32_t th) {
    OurSide& o = g_Ours;
    GfxDevice* d = GR_D3D_Device;
    if (!g_ShownMap) g_ShownMap = new ColourNumbers();
    ColourNumbers& m = *g_ShownMap;
    const int32_t ow = OursWidth();
    if (!g_Shown.Look(o.picture.data(), ow, (int32_t)(o.picture.size() / (size_t)ow), (size_t)kProgramRow * kProgramRows))
        return false;
    m.colours = g_Shown.Colours();
    const uint32_t n = (uint32_t)m.colours.size(), rows = (n + kProgramRow - 1) / kProgramRow;
    if (n == 0) return false;
    // Under a user program whose pixels follow from their texel alone,
    // what it shows the colours as may have been learnt in a frame before.
    const Shader* program = g_GraphicsUpcalls.userShaderCurrent() ? Shader_Current() : nullptr;
    const bool keep = program && program->texelOnly && program->placesAsGiven && program->writesEveryPixel;
    const uint32_t white = 0xFFFFFFFFu;
    g_Learnt.keyed = false;
    m.results.resize((size_t)kProgramRow * rows);
    if (keep && LearntFind(m.colours, &white, 1, m.results.data(), 0)) return true;
    if (!o.learnt) o.learnt = GPUTexture_Create((int32_t)kProgramRow, (int32_t)kProgramRows, 0, GPUTEX_CREATE_TARGET, GPU_FORMAT_RGBA8);
    GfxTexture* learnt = o.learnt ? GPUTexture_SingleSampled(o.learnt) : nullptr;
    if (!learnt) return false;
    o.rows.assign((size_t)kProgramRow * rows, 0);
    std::copy(m.colours.begin(), m.colours.end(), o.rows.begin());
    d->UpdateTexture(learnt, 0, 0, 0, kProgramRow, rows, o.rows.data(), kProgramRow * 4);
    const float s = (float)g_Base.scale;
    GfxViewport v;
    v.x = 0, v.y = 0, v.width = (float)tw / s, v.height = (float)th / s;
    d->RSSetViewport(v);
    d->RSSetScissorRect(GfxRect{0, 0, (int32_t)kProgramRow, (int32_t)rows});
    const uint32_t c = 0xFFFFFFFFu;
    const float right = s * kProgramRow, bottom = s * rows, u = 1, vb = (float)rows / kProgramRows;
    const Vertex24 q[4] = {{u, 0, c, right, 0, 0}, {u, vb, c, right, bottom, 0}, {0, vb, c, 0, bottom, 0},
                           {0, 0, c, 0, 0, 0}};
    VertexBatch_AddQuad(o.learnt, 24, q);
    VertexBatch_Flush();
    if (Gfx_Failed(d->ReadTexture(shown, 0, 0, kProgramRow, rows, m.results.data(), kProgramRow * 4))) return false;
    if (keep) LearntKeep(m.colours, &white, 1, m.results.data(), 0);
    return true;
}

// Whether LearnShown found each of the picture's colours shown as it is.
bool ShownAsItIs() {
    const ColourNumbers& m = *g_ShownMap;
    for (size_t i = 0; i < m.colours.size(); ++i)
        if (m.results[i] != m.colours[i]) return false;
    return true;
}

// Whether block i (of s target pixels, the first phase pixels off the
// target's start) has a pixel on a target `size` pixels long: the last block
// cut by the phase keeps its first pixels there, the block's colour, though
// its centre lies past the target's edge.
bool OnTarget(int32_t i, int32_t phase, int32_t size) { return (int64_t)i * g_Base.scale - phase < size; }

// Base rows from `from` up to `to` of the picture kept on our side, as the
// state shows them through MagnifyOnOurSide's viewport onto a target tw x th
// (the pixels whose centres that viewport leaves out, a row or column on its
// right or bottom edge when the blocks start off the target's corner, keep
// the strip's clear), bw a row: the rows of the mapped picture g_Shown
// keeps where the viewport leaves none of their pixels out, else mapped
// into `into`.
const uint32_t* MapShownRows(int32_t from, int32_t to, int32_t tw, int32_t th, uint32_t* into) {
    const int32_t bw = OursWidth();
    const double s = g_Base.scale;
    auto covered = [s](int32_t i, int32_t phase, int32_t size) {
        const double centre = i + 0.5;
        return centre >= phase / s && centre < (size + phase) / s;
    };
    auto rowLeftOut = [&](int32_t y) { return !covered(y, g_Base.phaseY, th) && !OnTarget(y, g_Base.phaseY, th); };
    const bool columnsLeftOut = !g_Ours.fullWidth && (!covered(0, g_Base.phaseX, tw) ||
                                                      (!covered(bw - 1, g_Base.phaseX, tw) && !OnTarget(bw - 1, g_Base.phaseX, tw)));
    bool leftOut = columnsLeftOut;
    for (int32_t y = from; y < to && !leftOut; ++y) leftOut = rowLeftOut(y);
    if (const uint32_t* mapped = g_Shown.Mapped(); mapped && !leftOut) return mapped + (size_t)from * bw;
    g_Shown.MapPixels((size_t)from * bw, (size_t)(to - from) * bw, into);
    for (int32_t y = from; y < to; ++y) {
        uint32_t* row = into + (size_t)(y - from) * bw;
        if (rowLeftOut(y)) {
            std::fill(row, row + bw, 0u);
            continue;
        }
        if (!columnsLeftOut) continue;  // every column the surface's own, or covered
        for (int32_t x = 0; x < bw && !covered(x, g_Base.phaseX, tw); ++x) row[x] = 0;
        for (int32_t x = bw - 1; x >= 0 && !covered(x, g_Base.phaseX, tw) && !OnTarget(x, g_Base.phaseX, tw); --x) row[x] = 0;
    }
    return into;
}

// The picture kept on our side (w x h, the size of `to`) as LearnShown
// found it shown, onto `to`: the mapped picture g_Shown keeps, put up
// whole; one it does not keep (the full size) is mapped a band of rows at a
// time, each band put up before the next.
void PutUpMapped(GfxTexture* to, int32_t w, int32_t h) {
    if (const uint32_t* mapped = g_Shown.Mapped()) {
        GR_D3D_Device->UpdateTexture(to, 0, 0, 0, (uint32_t)w, (uint32_t)h, mapped, (uint32_t)w * 4);
        return;
    }
    const size_t band = (size_t)kShadedRows * w;
    g_Base.rows.resize(std::max(g_Base.rows.size(), band));
    for (int32_t y = 0; y < h; y += kShadedRows) {
        const int32_t rows = std::min(kShadedRows, h - y);
        g_Shown.MapPixels((size_t)y * w, (size_t)rows * w, g_Base.rows.data());
        GR_D3D_Device->UpdateTexture(to, 0, 0, (uint32_t)y, (uint32_t)w, (uint32_t)rows, g_Base.rows.data(),
                                     (uint32_t)w * 4);
    }
}

// The base picture onto the whole of `target` (the one-to-one draw of the
// surface, the current state drawing each texel by itself, unblended),
// magnified on our side: on a software renderer a magnified draw shades
// every pixel of the target (8 ms at 1920 x 1080), where drawn through the
// state one to one at the base size, read back and put up on the target
// with each pixel its block's, the same picture costs a quarter of that
// shading and the copies (1.3 ms against 8.1 at 1920 x 1080, by
// BM_MagnifyOnOurSideHeadlessMesa). False, having drawn nothing, where the
// state blends, masks or tests the target's pixels, or the target is not
// of the base's format. Patches the wide texture holds go through the state
// at its size too and are put up over their blocks, each pixel its column's.
//
// Shaded a band of base rows at a time into a small strip (the software
// renderer keeps every texture's pixels in the process: a base-sized one
// would take 2 MB at 1920 x 1080, the wide patches read back whole about as
// much): the band's base rows at its top, the wide patches of those rows
// below them, both read back and put up before the next band.
bool MagnifyOnOurSide(GPUTexture* target) {
    GfxDevice* d = GR_D3D_Device;
    const RenderStateManager& r = g_RenderStateManager;
    if (!d || !target || target->format != g_Base.base->format || r.GetRenderState(RS_ALPHABLENDENABLE) ||
        r.GetRenderState(RS_ALPHATESTENABLE) || (r.GetRenderState(RS_COLORWRITEENABLE) & 15) != 15)
        return false;
    GfxTexture* to = GPUTexture_SingleSampled(target);
    GfxTexture* from = GPUTexture_SingleSampled(g_Base.base);
    if (!to || !from || to->desc.format != from->desc.format) return false;
    const int32_t bw = g_Base.base->width, bh = g_Base.base->height;
    if (g_Base.shown && (g_Base.shown->width != bw || g_Base.shown->height != 2 * kShadedRows)) {
        GPUTexture_Free(g_Base.shown);
        g_Base.shown = nullptr;
    }
    if (!g_Base.shown)
        g_Base.shown = GPUTexture_Create(bw, 2 * kShadedRows, 0, GPUTEX_CREATE_TARGET, g_Base.base->format);
    GfxTexture* shown = GPUTexture_SingleSampled(g_Base.shown);
    if (!shown) return false;
    const bool wide = !g_Base.widePatches.empty();
    if (wide && !GPUTexture_SingleSampled(g_Base.wide)) return false;
    const float s = (float)g_Base.scale;
    const int32_t sc = g_Base.scale, tw = target->width, th = target->height;
    // The wide patches on the target, their pixels in the wide texture, and
    // the rectangle over all of those.
    std::vector<GfxRect> shownPatches, rows;
    GfxRect band{tw, INT32_MAX, 0, INT32_MIN};
    if (wide)
        for (const GfxRect& p : g_Base.widePatches) {
            const GfxRect t{std::max(p.left, 0), std::max(p.top, 0), std::min(p.right, tw), std::min(p.bottom, th)};
            if (t.right <= t.left || t.bottom <= t.top) continue;
            const GfxRect w = WidePixels(t);
            shownPatches.push_back(t);
            rows.push_back(w);
            band = GfxRect{std::min(band.left, w.left), std::min(band.top, w.top), std::max(band.right, w.right),
                           std::max(band.bottom, w.bottom)};
        }
    const size_t bandWidth = (size_t)std::max(band.right - band.left, 0);  // wideRows's pixels a row
    int32_t vx, vy, vw, vh;
    Graphics_GetDeviceViewport(&vx, &vy, &vw, &vh);
    if (!RenderTarget_Push()) return false;
    RenderTarget_Set(0, g_Base.shown);
    const auto fail = [&] {
        RenderTarget_Pop();
        Graphics_SetDeviceViewport(vx, vy, vw, vh);
        return false;
    };
    const uint32_t c = 0xFFFFFFFFu;
    const float ww = wide ? (float)g_Base.wide->width : 1, wh = wide ? (float)g_Base.wide->height : 1;
    const GfxRect a = BaseArea();
    const float left = (float)a.left, top = (float)a.top, right = (float)a.right, bottom = (float)a.bottom;
    const Vertex24 corners[4] = {{1, 0, c, right, top, 0}, {1, 1, c, right, bottom, 0}, {0, 1, c, left, bottom, 0},
                                 {0, 0, c, left, top, 0}};
    // The picture kept on our side is mapped here (MapShownRows) instead of
    // drawn there and read back.
    const bool ours = g_Ours.valid && LearnShown(shown, tw, th);
    // The picture at the surface's width is not on the device at all.
    if (!ours && g_Ours.valid && g_Ours.fullWidth) return fail();
    if (!ours) OursOntoDevice();
    const int32_t ow = ours ? OursWidth() : bw;  // the picture's pixels a row
    // Where the state shows each of the picture's colours as it is (a
    // palette that maps every colour to itself) and no pixel of the target
    // is left uncovered, the picture's rows are the shown base rows; at a
    // scale of 1 without wide patches the picture goes up whole.
    const bool whole = g_Base.phaseX == 0 && g_Base.phaseY == 0 && bw * sc == tw && bh * sc == th;
    const bool asItIs = ours && ShownAsItIs() && whole;
    // Else the picture's colours as shown, mapped where they changed.
    if (ours && !asItIs) g_Shown.Map(g_ShownMap->results.data());
    if (ours && whole && sc == 1 && !wide) {
        RenderTarget_Pop();
        Graphics_SetDeviceViewport(vx, vy, vw, vh);
        if (asItIs) d->UpdateTexture(to, 0, 0, 0, (uint32_t)tw, (uint32_t)th, g_Ours.picture.data(), (uint32_t)bw * 4);
        else PutUpMapped(to, tw, th);
        return true;
    }
    g_Base.rows.resize((size_t)kShadedRows * ow + (size_t)kStripRows * sc * tw);
    g_Base.wideRows.resize(bandWidth * kShadedRows);
    uint32_t* in = g_Base.rows.data();
    uint32_t* out = in + (size_t)kShadedRows * ow;
    GfxViewport v;
    v.height = (float)th / s;
    int32_t y0 = 0;
    for (int32_t band0 = 0; band0 < bh && y0 < th; band0 += kShadedRows) {
        const int32_t band1 = std::min(band0 + kShadedRows, bh);
        // The picture's first and last base rows may be left uncovered (the
        // phase puts their centres on the viewport's border): a strip that
        // holds them starts clear, as a texture of the base's size would
        // (where the strip is read back: the picture kept on our side is
        // mapped instead, its uncovered rows cleared by MapShownRows).
        if ((band0 == 0 || band1 == bh) && (!ours || wide)) {
            const float none[4] = {0, 0, 0, 0};
            d->ClearRenderTargetView(shown, none);
        }
        // The base rows through the state, one to one: the target's pixel
        // space mapped onto the base texture's as the views' draws are, the
        // band's first row at the strip's top.
        v.x = (float)g_Base.phaseX / s, v.y = (float)g_Base.phaseY / s - (float)band0;
        v.width = (float)tw / s;
        d->RSSetViewport(v);
        d->RSSetScissorRect(GfxRect{0, 0, bw, band1 - band0});
        if (!ours) {
            VertexBatch_AddQuad(g_Base.base, 24, corners);
            VertexBatch_Flush();
        }
        // The wide patches over these rows, through the state one to one
        // with their columns the target's own, below them, a piece of the
        // strip's width at a time.
        const int32_t w0 = std::max(band0 - g_Base.wideTop, band.top), w1 = std::min(band1 - g_Base.wideTop, band.bottom);
        for (int32_t x0 = band.left; w0 < w1 && x0 < band.right; x0 += bw) {
            const GfxRect piece{x0, w0, std::min(x0 + bw, band.right), w1};
            v.x = (float)-x0, v.width = (float)tw;
            v.y = (float)g_Base.phaseY / s - (float)band0 + (float)kShadedRows;
            d->RSSetViewport(v);
            d->RSSetScissorRect(GfxRect{0, kShadedRows, piece.right - x0, kShadedRows + band1 - band0});
            bool any = false;
            for (size_t i = 0; i < shownPatches.size(); ++i) {
                if (!Overlap(rows[i], piece)) continue;
                const GfxRect& t = shownPatches[i];
                const GfxRect& w = rows[i];
                // The rows of the blocks the patch's first and last rows are in, whole.
                const float l = (float)t.left, rr = (float)t.right;
                const float tp = (float)((w.top + g_Base.wideTop) * sc - g_Base.phaseY);
                const float bt = (float)((w.bottom + g_Base.wideTop) * sc - g_Base.phaseY);
                const Vertex24 q[4] = {{rr / ww, (float)w.top / wh, c, rr, tp, 0},
                                       {rr / ww, (float)w.bottom / wh, c, rr, bt, 0},
                                       {l / ww, (float)w.bottom / wh, c, l, bt, 0},
                                       {l / ww, (float)w.top / wh, c, l, tp, 0}};
                VertexBatch_AddQuad(g_Base.wide, 24, q);
                any = true;
            }
            if (!any) continue;
            VertexBatch_Flush();
            const int32_t first = w0 + g_Base.wideTop - band0;  // the strip's row of the piece's first
            uint32_t* into = g_Base.wideRows.data() + (size_t)first * bandWidth + (size_t)(x0 - band.left);
            if (Gfx_Failed(d->ReadTexture(shown, 0, kShadedRows + first, (uint32_t)(piece.right - x0),
                                          (uint32_t)(w1 - w0), into, (uint32_t)bandWidth * 4)))
                return fail();
        }
        const uint32_t* shownRows = in;
        if (asItIs) shownRows = g_Ours.picture.data() + (size_t)band0 * ow;
        else if (ours) shownRows = MapShownRows(band0, band1, tw, th, in);
        else if (Gfx_Failed(d->ReadTexture(shown, 0, 0, (uint32_t)bw, (uint32_t)(band1 - band0), in, (uint32_t)bw * 4)))
            return fail();
        if (sc == 1 && ow == tw) {
            // Each target row its base row as shown: the band's rows put up
            // from where they lie, then the wide patches' pieces over them.
            const int32_t y1 = std::min(band1, th);
            if (y1 <= y0) continue;
            d->UpdateTexture(to, 0, 0, y0, (uint32_t)tw, (uint32_t)(y1 - y0), shownRows + (size_t)(y0 - band0) * ow,
                             (uint32_t)ow * 4);
            for (const GfxRect& t : shownPatches) {
                const int32_t from = std::max(t.top, y0), till = std::min(t.bottom, y1);
                if (from >= till) continue;
                d->UpdateTexture(to, 0, t.left, from, (uint32_t)(t.right - t.left), (uint32_t)(till - from),
                                 g_Base.wideRows.data() + (size_t)(from - band0) * bandWidth + (t.left - band.left),
                                 (uint32_t)bandWidth * 4);
            }
            y0 = y1;
            continue;
        }
        // Put up a strip at a time, each target pixel its block's.
        while (y0 < th && (y0 + g_Base.phaseY) / sc < band1) {
            // Target rows y0 up to y1 come from base rows b0 up to b1.
            const int32_t b0 = (y0 + g_Base.phaseY) / sc;
            const int32_t b1 = std::min(b0 + kStripRows, band1);
            const int32_t y1 = std::min(b1 * sc - g_Base.phaseY, th);
            for (int32_t y = y0; y < y1; ++y) {
                uint32_t* row = out + (size_t)(y - y0) * tw;
                if (y > y0 && (y + g_Base.phaseY) % sc != 0) {
                    std::memcpy(row, row - tw, (size_t)tw * 4);  // the block's row above, again
                    continue;
                }
                // The first block cut by the phase.
                const int32_t line = (y + g_Base.phaseY) / sc - band0;
                if (ow == tw && ours && g_Ours.fullWidth) std::memcpy(row, shownRows + (size_t)line * ow, (size_t)tw * 4);
                else Bitmap_MagnifyRow(shownRows + (size_t)line * bw, g_Base.phaseX, sc, tw, row);
                for (const GfxRect& t : shownPatches) {
                    if (y < t.top || y >= t.bottom) continue;
                    std::memcpy(row + t.left, g_Base.wideRows.data() + (size_t)line * bandWidth + (t.left - band.left),
                                (size_t)(t.right - t.left) * 4);
                }
            }
            d->UpdateTexture(to, 0, 0, y0, (uint32_t)tw, (uint32_t)(y1 - y0), out, (uint32_t)tw * 4);
            y0 = y1;
        }
    }
    RenderTarget_Pop();
    Graphics_SetDeviceViewport(vx, vy, vw, vh);
    return true;
}

// The picture at the surface's full size onto the whole of `target` (the
// one-to-one draw of the surface, the current state drawing each texel by
// itself, unblended): its colours learnt through the state (LearnShown),
// each row mapped to what the state shows (a row the same as the one above
// it, as most are, mapped once), and put up. False, having drawn nothing,
// where the state blends, masks or tests the target's pixels, the target
// is not of the picture's size and format, the picture has too many
// colours or the device fails.
bool OursFullSizeShow(GPUTexture* target) {
    GfxDevice* d = GR_D3D_Device;
    const RenderStateManager& r = g_RenderStateManager;
    if (!d || !target || target->format != g_Base.base->format || r.GetRenderState(RS_ALPHABLENDENABLE) ||
        r.GetRenderState(RS_ALPHATESTENABLE) || (r.GetRenderState(RS_COLORWRITEENABLE) & 15) != 15)
        return false;
    const int32_t tw = target->width, th = target->height;
    GfxTexture* to = GPUTexture_SingleSampled(target);
    if (!to || tw != g_Base.surface->width || th != g_Base.surface->height ||
        g_Ours.picture.size() != (size_t)tw * th)
        return false;
    const int32_t bw = g_Base.base->width;
    if (g_Base.shown && (g_Base.shown->width != bw || g_Base.shown->height != 2 * kShadedRows)) {
        GPUTexture_Free(g_Base.shown);
        g_Base.shown = nullptr;
    }
    if (!g_Base.shown)
        g_Base.shown = GPUTexture_Create(bw, 2 * kShadedRows, 0, GPUTEX_CREATE_TARGET, g_Base.base->format);
    GfxTexture* shown = g_Base.shown ? GPUTexture_SingleSampled(g_Base.shown) : nullptr;
    if (!shown) return false;
    int32_t vx, vy, vw, vh;
    Graphics_GetDeviceViewport(&vx, &vy, &vw, &vh);
    if (!RenderTarget_Push()) return false;
    RenderTarget_Set(0, g_Base.shown);
    const bool learnt = LearnShown(shown, tw, th);
    RenderTarget_Pop();
    Graphics_SetDeviceViewport(vx, vy, vw, vh);
    if (!learnt) return false;
    const uint32_t* picture = g_Ours.picture.data();
    if (ShownAsItIs()) {
        d->UpdateTexture(to, 0, 0, 0, (uint32_t)tw, (uint32_t)th, picture, (uint32_t)tw * 4);
        return true;
    }
    g_Shown.Map(g_ShownMap->results.data());
    PutUpMapped(to, tw, th);
    return true;
}

// At a clear of the views: whether the picture is held at the surface's
// full size for the frame it begins (the frame before had enough misfits
// off the blocks both ways), and the count of those begun again.
bool OursFullSizeAtClear() {
    FullSize& f = g_Full;
    // A frame whose rows off the blocks' columns alone took it to the
    // surface's width anyway counts every misfit, painted over or not: its
    // batches are cheaper at the full size than at that width.
    const int64_t counted = g_Ours.offColumns >= kFullWidthArea ? f.offBothAll : f.offBoth;
    f.on = g_Ours.enabled && g_Base.scale >= 2 && g_VertexBatch.frameCounter >= f.againAt && counted >= kFullSizeArea;
    f.offBothBefore = counted;
    f.offBothAllBefore = f.offBothAll;
    f.offBoth = f.offBothAll = 0;
    f.misfits.clear();
    f.batches = 0;
    return f.on;
}

// Whether patches could take the misfits as well as those held (their
// areas added, overlaps and all).
bool PatchesCouldHold(const std::vector<GfxRect>& misfits) {
    int64_t area = 0;
    for (const GfxRect& r : misfits) area += (int64_t)(r.right - r.left) * (r.bottom - r.top);
    return g_Base.patches.size() + g_Base.widePatches.size() + misfits.size() <= kMostPatches &&
           (g_Base.patchArea + area) * kPatchShare <= (int64_t)g_Base.surface->width * g_Base.surface->height;
}

// The open batch with the picture at the surface's full size, or taking
// it there (a batch off the blocks both ways, with such misfits over
// kFullSizeArea pixels in this frame or the one before): drawn on our side;
// else on the surface over a patch, or, where patches cannot hold it, with
// the rest of the frame (the picture put on the surface) and the frames
// after it drawn as before for a while. False where the batch is not for
// this path.
bool OursFullSizeBatch(Keeps keeps, bool rowsOnly, const std::vector<GfxRect>& misfits, bool patchesFailed = false) {
    OurSide& o = g_Ours;
    FullSize& f = g_Full;
    if (f.on && !(o.valid && o.fullWidth)) f.on = false;  // the picture went to the device
    if (!f.on) {
        const bool offBoth = keeps == Keeps::Some && !rowsOnly;
        if (!offBoth || !o.enabled || !o.valid || g_Base.scale < 2 || g_VertexBatch.frameCounter < f.againAt)
            return false;
        // After a frame whose misfits were painted over (a card over the
        // town), this frame's are likely to be too: they take patches,
        // which the same draw ends, unless patches cannot hold them (then
        // this is asked again, with `patchesFailed`).
        const bool paintedBefore = f.offBothAllBefore >= kFullSizeArea && f.offBothBefore < kFullSizeArea;
        if (std::max(f.offBoth, f.offBothBefore) < kFullSizeArea ||
            (!patchesFailed && f.offBothBefore < kFullSizeArea && paintedBefore && PatchesCouldHold(misfits)))
            return false;
        f.on = true;  // the quads are read for that size
        if (!OursTake(true) || !PatchesOnSurface()) {
            f.on = o.batch = false;
            return false;
        }
        f.on = false;
        OursGoFullSize();
    } else if (keeps == Keeps::None || !OursTake(true)) {
        if (OursBatchIntoFullSize()) return true;
        if (PatchFor()) {
            g_Base.batchOnSurface = g_Base.onSurface = true;
            Rebind();
            return true;
        }
        // A page not read here yet (over this frame's budget) is read in a
        // frame to come: only the rest of this frame is drawn as before.
        const GPUTexture* t = g_VertexBatch.texture;
        const bool unread = t && t != g_WhiteTexture && t->blob && !g_Ours.copies.count(t);
        f.againAt = g_VertexBatch.frameCounter + (unread ? 1 : kFullWidthRest);
        LeaveBase();
        g_Base.restFor = 0;
        return true;
    }
    static std::vector<uint8_t> opaque;  // main thread only
    if (!f.misfits.empty() && OpaqueNumbers(&opaque))
        OursPaintOver(&f.misfits, 0, kMostMisfitsKept, f.batches, opaque, SurfacePixelsWithin, AsItIs, 1, &f.offBoth);
    RecordBatch();
    g_Base.batchAgain = ReachesPatch();
    return true;
}

// The least whole scale drawn at the base size: 2, or 1 with the quads
// drawn on our side. At a scale of 1 the base texture is the surface's
// picture pixel for pixel, so the renderer saves nothing there by itself;
// on our side the quads cost a fraction of the renderer's shading, and the
// picture is shown mapped from our copy without being read back.
int32_t LeastScale() { return g_Ours.enabled ? 1 : 2; }

// Quads of the open batch drawn over whole by a later quad of the batch
// that puts the same texel on each of their pixels, where drawing a pixel
// twice over with its texel leaves what drawing it once does: unblended, or
// blended in the standard way with every texel the draw can make opaque or
// clear (the later quad replaces what an opaque one drew and a clear one
// drew nothing). A picture revealed band by band, each band drawn from the
// top down to its own edge, is the last band alone once it is whole: no
// band's fractional edge then takes the frame off the blocks. Batches of up
// to kHiddenQuadsMost quads are looked at, with the page's texels numbered
// here and, under a user program, what it makes of them learnt before.
// Measured at the default full screen (Release, one core each, side by
// side with the build before, two rounds with the cores swapped, load
// average 52 to 71 on 15 cores; CPU a frame, median, before in brackets):
// an event's outcome 12.5 and 13.6 ms (14.2 and 15.0), the event card 14.4
// and 15.3 (15.1 and 15.8: a picture of 390 x 70 texels drawn a third of
// a unit off the blocks still keeps its frames at the surface's full
// size), the mystery's place
// cards 7.8 to 8.2 (10.1 to 13.0). Under callgrind the frames from the card
// to the outcome's end take 168 million instructions a frame (176), the
// quads drawn on our side 36 million (57).
constexpr uint32_t kHiddenQuadsMost = 128;
// A pixel centre this near a texel edge (in texels) may take the texel on
// the other side under either quad's interpolation: such quads are kept.
constexpr double kTexelMargin = 1.0 / 64;

// Whether every pixel centre from..to (surface pixels) takes one texel, the
// same one, on the span a0..a1 with texel coordinates ta0..ta1 and on the
// span b0..b1 with tb0..tb1, each well inside it.
bool SameTexelsOver(double a0, double a1, double ta0, double ta1, double b0, double b1, double tb0, double tb1,
                    double from, double to) {
    // Centres a snapped vertex may take in or leave out are looked at too.
    constexpr double kEdge = 1.0 / 64;
    const double slopeA = (ta1 - ta0) / (a1 - a0), slopeB = (tb1 - tb0) / (b1 - b0);
    for (double c = std::floor(from - kEdge) + 0.5; c < to + kEdge; c += 1) {
        if (c < from - kEdge) continue;
        const double tA = ta0 + (c - a0) * slopeA, tB = tb0 + (c - b0) * slopeB, t = std::floor(tA);
        if (!(std::floor(tB) == t) || tA - t < kTexelMargin || t + 1 - tA < kTexelMargin || tB - t < kTexelMargin ||
            t + 1 - tB < kTexelMargin)
            return false;
    }
    return true;
}

// Whether each texel of the page (its copy's distinct texels) comes out of
// the draw in `colour` opaque or clear.
bool TexelsOpaqueOrClear(const TexelCopy& copy, uint32_t colour) {
    static std::vector<uint32_t> results;  // main thread only
    results.resize(copy.texels.size());
    if (g_GraphicsUpcalls.userShaderCurrent()) {
        if (!LearntFind(copy.texels, &colour, 1, results.data(), 0)) return false;
    } else {
        for (size_t i = 0; i < results.size(); ++i) results[i] = CpuQuad_Tint(copy.texels[i], colour);
    }
    for (uint32_t c : results)
        if ((c >> 24) != 0 && (c >> 24) != 255) return false;
    return true;
}

void DropHiddenQuads() {
    VertexBatch& b = g_VertexBatch;
    uint32_t positionAt, colourAt, uvAt;
    const uint32_t quads = b.count / 4;
    if (!b.quads || quads < 2 || quads > kHiddenQuadsMost || b.count % 4 || b.primType != PRIM_TRIANGLELIST ||
        !Layout(b.format, &positionAt, &colourAt, &uvAt) || uvAt == UINT32_MAX || !b.texture ||
        b.texture == g_WhiteTexture || (b.opaqueVertices != 0 && b.opaqueVertices != b.count))
        return;
    if (!StateKeepsBlocks(true) || !PlacedPlainly()) return;
    const GpuState& g = g_GpuState;
    const bool separate = g_RenderStateManager.GetRenderState(RS_SEPARATEALPHABLENDENABLE) != 0;
    const bool standard = g.srcBlend == 5 && g.destBlend == 6 && (!separate || (g.srcBlendAlpha == 5 && g.destBlendAlpha == 6));
    if ((g.blendEnable && !standard) || g.alphaTestEnable) return;
    const auto known = g_Ours.copies.find(b.texture);
    if (known == g_Ours.copies.end() || known->second.refused) return;
    const TexelCopy& copy = known->second;
    int32_t vx, vy, vw, vh;
    Graphics_GetDeviceViewport(&vx, &vy, &vw, &vh);
    // Each quad's corners 0 and 2 as given (placed plainly, at one depth,
    // one quad holds another on the surface where it does so here), and,
    // for the quads that might hide or be hidden, its rectangle on the
    // surface (left, top, right, bottom) with its texels at those edges.
    struct Given {
        float l, t, r, btm, z;
    };
    // Main thread only: kept from batch to batch.
    static std::vector<Given> given;
    given.resize(quads);
    for (uint32_t q = 0; q < quads; ++q) {
        float p0[3], p2[3];
        std::memcpy(p0, b.vertices + (size_t)(q * 4) * b.stride + positionAt, sizeof p0);
        std::memcpy(p2, b.vertices + (size_t)(q * 4 + 2) * b.stride + positionAt, sizeof p2);
        given[q] = Given{std::min(p0[0], p2[0]), std::min(p0[1], p2[1]), std::max(p0[0], p2[0]), std::max(p0[1], p2[1]),
                         p0[2]};
    }
    struct Rect {
        int8_t state = 0;  // 0 not read yet, 1 plain, -1 kept as drawn
        double l, t, r, btm, ul, ur, vt, vb;
        float z;
        uint32_t colour;
    };
    static std::vector<Rect> rects;
    rects.assign(quads, Rect{});
    const double tw = b.texture->width, th = b.texture->height;
    auto rect = [&](uint32_t q) -> const Rect* {
        Rect& r = rects[q];
        if (r.state == 0) {
            QuadCorners c;
            r.state = -1;
            if (!PlainQuad(q, positionAt, colourAt, uvAt, &c)) return nullptr;
            const bool flipX = c.sx[2] < c.sx[0], flipY = c.sy[2] < c.sy[0];
            r.l = flipX ? c.sx[2] : c.sx[0], r.r = flipX ? c.sx[0] : c.sx[2];
            r.t = flipY ? c.sy[2] : c.sy[0], r.btm = flipY ? c.sy[0] : c.sy[2];
            r.ul = (flipX ? c.u[2] : c.u[0]) * tw, r.ur = (flipX ? c.u[0] : c.u[2]) * tw;
            r.vt = (flipY ? c.v[2] : c.v[0]) * th, r.vb = (flipY ? c.v[0] : c.v[2]) * th;
            r.z = c.z, r.colour = c.colour[0];
            if (r.r > r.l && r.btm > r.t && std::fabs(r.l) < 1e6 && std::fabs(r.r) < 1e6 && std::fabs(r.t) < 1e6 &&
                std::fabs(r.btm) < 1e6)
                r.state = 1;
        }
        return r.state == 1 ? &r : nullptr;
    };
    static std::vector<bool> hidden;
    hidden.assign(quads, false);
    uint32_t dropped = 0;
    int32_t checked = -1;  // 1 once the texels are known opaque or clear in the colour checkedFor, 0 once not
    uint32_t checkedFor = 0;
    for (uint32_t a = 0; a + 1 < quads; ++a) {
        const Given& ga = given[a];
        for (uint32_t k = a + 1; k < quads; ++k) {
            const Given& gb = given[k];
            if (gb.z != ga.z || gb.l > ga.l || gb.r < ga.r || gb.t > ga.t || gb.btm < ga.btm) continue;
            const Rect* A = rect(a);
            if (!A) break;
            const Rect* B = rect(k);
            if (!B || B->z != A->z || B->colour != A->colour || B->l > A->l || B->r < A->r || B->t > A->t ||
                B->btm < A->btm)
                continue;
            // The pixels A's texels are drawn on: its rectangle within the viewport.
            const double from = std::max<double>(A->l, vx), to = std::min<double>(A->r, vx + vw);
            const double top = std::max<double>(A->t, vy), bottom = std::min<double>(A->btm, vy + vh);
            if (from < to && top < bottom &&
                (!SameTexelsOver(A->l, A->r, A->ul, A->ur, B->l, B->r, B->ul, B->ur, from, to) ||
                 !SameTexelsOver(A->t, A->btm, A->vt, A->vb, B->t, B->btm, B->vt, B->vb, top, bottom)))
                continue;
            if (g.blendEnable) {
                if (checked < 0 || checkedFor != A->colour) {
                    checkedFor = A->colour;
                    checked = TexelsOpaqueOrClear(copy, A->colour) ? 1 : 0;
                }
                if (checked == 0) continue;
            }
            hidden[a] = true;
            ++dropped;
            break;
        }
    }
    if (dropped == 0) return;
    const bool opaque = b.opaqueVertices == b.count;
    const size_t quadBytes = (size_t)4 * b.stride;
    uint32_t kept = 0;
    for (uint32_t q = 0; q < quads; ++q) {
        if (hidden[q]) continue;
        if (kept != q) std::memmove(b.vertices + kept * quadBytes, b.vertices + q * quadBytes, quadBytes);
        ++kept;
    }
    b.count = kept * 4;
    if (opaque) b.opaqueVertices = b.count;
    g_Base.stats.hiddenQuadsDropped += dropped;
}

}  // namespace

const BaseSizeStats& BaseSize_Stats() { return g_Base.stats; }

void BaseSize_SetEnabled(bool on) {
    if (!on && (g_Base.active || g_Base.pending)) LeaveBase();
    g_Base.enabled = on;
}

void BaseSize_BeginView(GPUTexture* surface) {
    GfxDevice* d = GR_D3D_Device;
    // The decoders learn at each view whether to number what they decode
    // (a page's setup tells them too, but a page drawn on our side alone
    // may be set up by the device only when our side is off).
    g_PageNumbersWanted.store(PageNumbersWantedNow(), std::memory_order_relaxed);
    if (g_Base.pending && g_Base.surface != surface) LeaveBase();
    if (!g_Base.enabled || !d || !surface || d->Caps().driverType != GFX_DRIVER_WARP || g_Base.restFor > 0) {
        if (g_Base.pending) LeaveBase();
        if (g_Base.restFor > 0) --g_Base.restFor;
        return;
    }
    // The view's mapping: room units to surface pixels at a whole scale, no turn.
    const float* m = g_CurrentMatrices.m[MATRIX_WORLD_VIEW_PROJECTION];
    int32_t vx, vy, vw, vh;
    Graphics_GetDeviceViewport(&vx, &vy, &vw, &vh);
    const double sx = m[0] * 0.5 * vw, sy = -m[5] * 0.5 * vh;
    const double x0 = vx + (m[12] + 1) * 0.5 * vw, y0 = vy + (1 - m[13]) * 0.5 * vh;
    const bool fits = vx == 0 && vy == 0 && vw == surface->width && vh == surface->height && m[1] == 0 &&
                      m[4] == 0 && m[3] == 0 && m[7] == 0 && m[15] == 1 && std::fabs(sx - sy) < 1e-6 && sx >= LeastScale() - 1e-6 &&
                      Near(sx, 1e-6) && Near(x0, 1e-4) && Near(y0, 1e-4) && sx <= 16;
    if (!fits) {
        if (g_Base.pending) LeaveBase();
        return;
    }
    const int32_t s = (int32_t)NearestWhole(sx);
    const int32_t phaseX = (int32_t)(((s - (int64_t)NearestWhole(x0) % s) % s + s) % s);
    const int32_t phaseY = (int32_t)(((s - (int64_t)NearestWhole(y0) % s) % s + s) % s);
    const int32_t bw = (surface->width + phaseX + s - 1) / s, bh = (surface->height + phaseY + s - 1) / s;
    if (g_Base.surface != surface || g_Base.scale != s || g_Base.phaseX != phaseX || g_Base.phaseY != phaseY ||
        !g_Base.base || g_Base.base->width != bw || g_Base.base->height != bh) {
        if (g_Base.pending) LeaveBase();
        if (g_Base.base && (g_Base.base->width != bw || g_Base.base->height != bh)) {
            GPUTexture_Free(g_Base.base);
            g_Base.base = nullptr;
        }
        g_Ours.valid = g_Ours.ahead = false;
        if (!g_Base.base) g_Base.base = GPUTexture_Create(bw, bh, 0, GPUTEX_CREATE_TARGET, GPU_FORMAT_RGBA8);
        if (!g_Base.base || !GPUTexture_SingleSampled(g_Base.base)) {
            DropBase();
            return;
        }
        g_Base.surface = surface;
        g_Shown.MakeRoomFor((size_t)surface->width * (size_t)surface->height);
        // The full size's texture is kept for a surface of its size drawn
        // at a scale that may go to the full size.
        if (g_Full.device && (g_Full.device->width != surface->width || g_Full.device->height != surface->height || s < 2)) {
            GPUTexture_Free(g_Full.device);
            g_Full.device = nullptr;
        }
        g_Base.scale = s;
        g_Base.phaseX = phaseX;
        g_Base.phaseY = phaseY;
        g_Base.pending = false;
        ForgetPatches();
    }
    VertexBatch_Flush();
    OursLetPagesGo();
    g_Base.waitsForClear = !g_Base.pending;
    if (g_Base.waitsForClear) g_Ours.valid = g_Ours.ahead = false;
    if (g_Base.waitsForClear) ForgetPatches();
    if (!g_Base.widePatches.empty()) {
        g_Base.wideIdle = 0;
    } else if (g_Base.wide && ++g_Base.wideIdle > kWideIdleViews) {
        GPUTexture_Free(g_Base.wide);
        g_Base.wide = nullptr;
        g_Base.wideFrom = g_Base.wideTo = g_Base.wideIdle = 0;
        std::vector<uint32_t>().swap(g_Base.wideRows);
    }
    g_Base.pending = false;
    g_Base.active = true;
    g_Base.onSurface = false;
    ++g_Base.stats.framesBegun;
    Rebind();
}

void BaseSize_EndViews() {
    if (!g_Base.active) return;
    VertexBatch_Flush();
    g_Base.active = false;
    // Nothing cleared it: the surface holds the picture as it was.
    g_Base.pending = !g_Base.waitsForClear;
    g_Base.waitsForClear = false;
    g_Base.onSurface = false;
    if (g_Base.pending) ++g_Base.stats.framesAtBase;
    else ForgetPatches();
    Rebind();
}

GfxTexture* BaseSize_DeviceTarget(GPUTexture* t) {
    if (!g_Base.active || !t || t != g_Base.surface) return nullptr;
    if (g_Base.onSurface && g_Base.drawingWide && g_Full.drawing) return GPUTexture_SingleSampled(g_Full.device);
    if (g_Base.onSurface) return g_Base.drawingWide ? GPUTexture_SingleSampled(g_Base.wide) : nullptr;
    return GPUTexture_SingleSampled(g_Base.base);
}

bool BaseSize_Drawing() { return g_Base.active && RenderTarget_Get(RenderTarget_Top(), 0) == g_Base.surface; }

namespace {
// The current target is the surface while its picture is in the base texture.
bool IntoPending() { return g_Base.pending && RenderTarget_Get(RenderTarget_Top(), 0) == g_Base.surface; }
}  // namespace

bool BaseSize_MapViewport(int32_t x, int32_t y, int32_t width, int32_t height, GfxViewport* viewport, GfxRect* scissor) {
    if (!BaseSize_Drawing() || (g_Base.onSurface && !g_Base.drawingWide)) return false;
    const float s = (float)g_Base.scale;
    if (g_Base.onSurface && g_Full.drawing) {
        // The texture of the surface's size: as on the surface.
        viewport->x = (float)x, viewport->y = (float)y, viewport->width = (float)width, viewport->height = (float)height;
        *scissor = GfxRect{x, y, x + width, y + height};
        return true;
    }
    if (g_Base.onSurface) {
        // The wide texture: the surface's columns, the base's rows.
        viewport->x = (float)x, viewport->width = (float)width;
        viewport->y = ((float)y + (float)g_Base.phaseY) / s - (float)g_Base.wideTop, viewport->height = (float)height / s;
        scissor->left = x, scissor->right = x + width;
        scissor->top = std::max((int32_t)std::floor(viewport->y), 0);
        scissor->bottom = std::min((int32_t)std::ceil(viewport->y + viewport->height), (int32_t)g_Base.wide->height);
        return true;
    }
    viewport->x = ((float)x + (float)g_Base.phaseX) / s;
    viewport->y = ((float)y + (float)g_Base.phaseY) / s;
    viewport->width = (float)width / s;
    viewport->height = (float)height / s;
    g_Base.viewport[0] = viewport->x, g_Base.viewport[1] = viewport->y;
    g_Base.viewport[2] = viewport->width, g_Base.viewport[3] = viewport->height;
    scissor->left = (int32_t)std::floor(viewport->x);
    scissor->top = (int32_t)std::floor(viewport->y);
    scissor->right = (int32_t)std::ceil(viewport->x + viewport->width);
    scissor->bottom = (int32_t)std::ceil(viewport->y + viewport->height);
    return true;
}

void BaseSize_NoteClear(uint32_t colour) {
    if (BaseSize_Drawing()) {
        RecordClear();
        OurSide& o = g_Ours;
        if (o.enabled) {
            // At the surface's width while its batches off the blocks' columns keep coming.
            // Taken there for their area: while that area lasts.
            const bool fullSize = OursFullSizeAtClear();
            o.fullWidth = fullSize || (o.valid && o.fullWidth && o.fullUsed && (!o.fullForArea || o.offColumns >= kFullWidthArea));
            o.fullUsed = false;
            o.offColumnsBefore = o.offColumns;
            o.offColumns = 0;
            const size_t n = (size_t)OursWidth() * (fullSize ? g_Base.surface->height : g_Base.base->height);
            OursRoomAtClear(n);
            // Filled here, not by the vector's own fill: the program keeps one
            // copy of that, and the unoptimised builds' copy may be the one.
            o.picture.resize(n);
            Bitmap_Fill(o.picture.data(), n, colour);
            o.valid = true;
            o.ahead = false;
            o.dirty = GfxRect{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        }
        // The base texture is whole again: what patches held is gone.
        g_Base.waitsForClear = false;
        ForgetPatches();
    } else if (IntoPending()) {
        g_Base.pending = false;  // the surface's own picture is whole again
        g_Ours.valid = g_Ours.ahead = false;
        ForgetPatches();
    }
}

// Whether the open batch, held nowhere, is one textured quad whose misfit
// takes more of the surface than patches may.
bool OneStretchedQuad(Keeps keeps, const std::vector<GfxRect>& misfits) {
    const VertexBatch& b = g_VertexBatch;
    if (keeps != Keeps::Some || misfits.size() != 1 || b.count != 4 || !b.texture || b.texture == g_WhiteTexture) return false;
    const GfxRect& r = misfits[0];
    return (int64_t)(r.right - r.left) * (r.bottom - r.top) * kPatchShare > (int64_t)g_Base.surface->width * g_Base.surface->height;
}

// Whether the open batch, off the blocks' columns alone, is to take the
// picture to the surface's width for the area such misfits take in this
// frame or took in the frame before (kFullWidthArea).
bool OffColumnsWide(Keeps keeps, bool rowsOnly) {
    const OurSide& o = g_Ours;
    return keeps == Keeps::Some && rowsOnly && g_VertexBatch.frameCounter >= o.areaAgainAt &&
           std::max(o.offColumns, o.offColumnsBefore) >= kFullWidthArea;
}

void BaseSize_CheckBatch() {
    g_Base.batchOnSurface = g_Base.batchAgain = false;
    g_BatchQuads.valid = false;
    if (g_VertexBatch.primType == -1) return;
    CutFarQuads();
    if (BaseSize_Drawing()) {
        if (g_Base.waitsForClear) {
            LeaveBase();
        } else {
            DropHiddenQuads();
            std::vector<GfxRect> misfits;
            bool rowsOnly = false;
            const Keeps keeps = BatchKeepsBlocks(&misfits, &rowsOnly);
            if (keeps == Keeps::Some && rowsOnly)
                for (const GfxRect& r : misfits) g_Ours.offColumns += (int64_t)(r.right - r.left) * (r.bottom - r.top);
            const uint32_t batch = ++g_Full.batches;
            if (keeps == Keeps::Some && !rowsOnly)
                for (const GfxRect& r : misfits) {
                    const int64_t area = (int64_t)(r.right - r.left) * (r.bottom - r.top);
                    g_Full.offBoth += area, g_Full.offBothAll += area;
                    if (g_Full.misfits.size() < kMostMisfitsKept) g_Full.misfits.push_back({r, batch});
                }
            if (OursFullSizeBatch(keeps, rowsOnly, misfits)) return;
            // With the picture at the surface's width: taken at the surface's
            // columns on our side, else drawn into it by the device, or on
            // the surface.
            if (((g_Ours.valid && g_Ours.fullWidth) || g_VertexBatch.frameCounter < g_Ours.fullFirstUntil) &&
                OursFullWidth(keeps, rowsOnly)) {
                RecordBatch();
                g_Base.batchAgain = ReachesPatch();
                return;
            }
            if (g_Ours.valid && g_Ours.fullWidth) {
                // Not taken: drawn by the device into the picture, where it
                // keeps the blocks' rows, or on the surface over a patch.
                const bool keepsRows = keeps == Keeps::All || (keeps == Keeps::Some && rowsOnly);
                if (keepsRows && OursDeviceIntoFullWidth()) return;
                if (PatchFor()) {
                    g_Base.batchOnSurface = g_Base.onSurface = true;
                    Rebind();
                    return;
                }
                // Else the picture goes on to the surface's full size, which
                // the device draws such a batch into, where it may.
                if (g_Base.scale >= 2 && g_VertexBatch.frameCounter >= g_Full.againAt && PatchesOnSurface()) {
                    OursGoFullSize();
                    OursFullSizeBatch(keeps, rowsOnly, misfits);
                    return;
                }
                // Drawn on the surface, and the frames after it drawn as
                // before for a while (the base size, patches and all; taken
                // there for its area alone, the picture still goes to the
                // surface's width where patches cannot hold a batch).
                (g_Ours.fullForArea ? g_Ours.areaAgainAt : g_Ours.fullAgainAt) = g_VertexBatch.frameCounter + kFullWidthRest;
                LeaveBase();
                g_Base.restFor = 0;
                return;
            }
            if (OffColumnsWide(keeps, rowsOnly) && OursFullWidth(keeps, rowsOnly)) {
                g_Ours.fullForArea = true;
                RecordBatch();
                g_Base.batchAgain = ReachesPatch();
                return;
            }
            // Misfits that keep the blocks' rows go to the wide texture (made
            // only when a batch has such misfits).
            const bool wide = keeps == Keeps::Some && rowsOnly && WideTexture(misfits);
            if (keeps == Keeps::All || (keeps == Keeps::Some && PatchOver(misfits, wide))) {
                RecordBatch();
                if (!OursTake()) OursHandBack();
                if (keeps == Keeps::All) OursCoverPatches();
                // Drawn at the base size, and again on the surface where it
                // reaches patches (its misfits' among them).
                g_Base.batchAgain = ReachesPatch();
            } else if (keeps == Keeps::None && PatchFor()) {
                g_Base.batchOnSurface = g_Base.onSurface = true;
                Rebind();
            } else if (OursFullWidth(keeps, rowsOnly)) {
                // Off the blocks' columns alone, too much for patches: the
                // picture goes to the surface's width on our side instead.
                RecordBatch();
                g_Base.batchAgain = ReachesPatch();
            } else if (keeps == Keeps::Some && rowsOnly && g_VertexBatch.frameCounter >= g_Ours.fullAgainAt) {
                // The picture on the device already: the next frames take it
                // to the surface's width at their first such batch instead.
                g_Ours.fullFirstUntil = g_VertexBatch.frameCounter + kFullWidthFirst;
                LeaveBase();
                g_Base.restFor = 0;
            } else if (!OursFullSizeBatch(keeps, rowsOnly, misfits, true)) {
                // Off the blocks both ways where patches could not hold it:
                // taken at the surface's full size above, else drawn as before.
                LeaveBase();
                // Meanwhile (a page not read yet, say) the next frame tries again;
                // so does one left for a single textured quad stretched over
                // much of the view (a picture zoomed into): the next frames'
                // are likely past the view's edges, one texel over it.
                if (g_VertexBatch.frameCounter < g_Ours.fullFirstUntil || OneStretchedQuad(keeps, misfits))
                    g_Base.restFor = 0;
            }
        }
    } else if (IntoPending()) {
        LeaveBase();
    }
}

bool BaseSize_DrawAgainOnSurface() {
    if (!g_Base.batchAgain || !g_Base.active) return false;
    if (!g_Base.onSurface) {
        g_Base.onSurface = g_Base.batchOnSurface = true;
        AgainRects();
        g_Base.againNext = 0;
        g_Base.drawingWide = !g_Base.again.empty() && g_Base.againWide[0];
        Rebind();
    }
    // The next rectangle, as the scissor.
    if (g_Base.againNext < g_Base.again.size()) {
        const bool wide = g_Base.againWide[g_Base.againNext];
        const GfxRect& r = g_Base.again[g_Base.againNext++];
        // The quads that reach it, in runs (a few quads between two runs
        // drawn with them, a draw costing more than their set-up).
        constexpr uint32_t kGap = 8;
        g_Base.runs.clear();
        g_Base.allQuads = g_Base.quadBounds.empty();
        for (uint32_t q = 0; q < g_Base.quadBounds.size() && !g_Base.allQuads; ++q) {
            if (!Overlap(g_Base.quadBounds[q], r)) continue;
            if (!g_Base.runs.empty() && q - (g_Base.runs.back().first + g_Base.runs.back().second) <= kGap)
                g_Base.runs.back().second = q + 1 - g_Base.runs.back().first;
            else
                g_Base.runs.push_back({q, 1});
        }
        if (wide != g_Base.drawingWide) {
            g_Base.drawingWide = wide;
            Rebind();
        }
        GR_D3D_Device->RSSetScissorRect(wide ? WidePixels(r) : r);
        return true;
    }
    g_Base.batchAgain = false;
    return false;
}

const std::vector<std::pair<uint32_t, uint32_t>>* BaseSize_QuadsAgain() {
    return g_Base.onSurface && g_Base.batchAgain && !g_Base.allQuads ? &g_Base.runs : nullptr;
}

void BaseSize_BatchDrawn() {
    if (!g_Base.batchOnSurface) return;
    OurSide& o = g_Ours;
    if (g_Full.drawing) {
        // What the device drew into the picture at the surface's full size, back.
        g_Full.drawing = false;
        const GfxRect& r = g_Full.rect;
        const int32_t tw = g_Base.surface->width;
        GfxTexture* from = g_Full.device ? GPUTexture_SingleSampled(g_Full.device) : nullptr;
        if (!from || Gfx_Failed(GR_D3D_Device->ReadTexture(from, r.left, r.top, (uint32_t)(r.right - r.left),
                                                           (uint32_t)(r.bottom - r.top),
                                                           o.picture.data() + (size_t)r.top * tw + r.left, (uint32_t)tw * 4)))
            o.enabled = o.valid = false;  // the device failed us: nothing more is drawn here
    }
    if (o.deviceTo > o.deviceFrom) {
        // What the device drew into the picture at the surface's width, back.
        const int32_t tw = g_Base.surface->width;
        GfxTexture* wide = g_Base.wide ? GPUTexture_SingleSampled(g_Base.wide) : nullptr;
        if (!wide || Gfx_Failed(GR_D3D_Device->ReadTexture(wide, 0, 0, (uint32_t)tw, (uint32_t)(o.deviceTo - o.deviceFrom),
                                                           o.picture.data() + (size_t)o.deviceFrom * tw, (uint32_t)tw * 4)))
            o.enabled = o.valid = false;  // the device failed us: nothing more is drawn here
        o.deviceFrom = o.deviceTo = 0;
    }
    g_Base.batchOnSurface = false;
    g_Base.drawingWide = false;
    if (!g_Base.active) return;
    g_Base.onSurface = false;
    Rebind();
}

void BaseSize_CheckOtherDraw() {
    if (BaseSize_Drawing() || IntoPending()) LeaveBase();
}

void BaseSize_Touch(GPUTexture* t) {
    if (t && t == g_Base.surface && !g_Base.quiet && (g_Base.active || g_Base.pending)) LeaveBase();
}

void BaseSize_Forget(GPUTexture* t) {
    if (t && t == g_Base.surface) {
        const bool wasActive = g_Base.active;
        DropBase();
        if (wasActive) Rebind();
    }
    for (GPUTexture** kept : {&g_Base.base, &g_Base.shown, &g_Base.wide, &g_Ours.learnt, &g_Ours.through, &g_Ours.deviceRows,
                              &g_Full.device})
        if (t && t == *kept) *kept = nullptr;
    g_Ours.copies.erase(t);
    if (t) LearntForget(t);
}

bool BaseSize_BatchOnOurSide() { return g_Ours.batch; }

bool BaseSize_PageNumbersWanted() { return g_PageNumbersWanted.load(std::memory_order_relaxed); }

void BaseSize_NumberTexels(const uint32_t* pixels, int32_t width, int32_t height, TexelNumbers* out) {
    *out = TexelNumbers();
    out->made = true;
    out->width = width, out->height = height;
    if (!pixels || width <= 0 || height <= 0) {
        out->refused = true;
        return;
    }
    auto colours = std::make_unique<ColourNumbers>();
    const size_t size = (size_t)width * height;
    TexelNumbering numbering(colours.get(), out, size);
    if (!numbering.Add(out, 0, pixels, size)) {
        std::vector<uint8_t>().swap(out->numbers);
        out->refused = true;
        return;
    }
    out->texels = colours->colours;
}

void BaseSize_PageSetUp(GPUTexture* t, const uint32_t* pixels, int32_t width, int32_t height, TexelNumbers* ahead) {
    const bool wanted = PageNumbersWantedNow();
    g_PageNumbersWanted.store(wanted, std::memory_order_relaxed);
    TexelNumbers given;
    if (ahead) std::swap(given, *ahead);  // the pixels' own numbers go with them
    const bool numbered = given.made && given.width == width && given.height == height;
    if (!wanted || !t || !t->blob || (!pixels && !numbered) || width != t->width || height != t->height ||
        g_Ours.copies.count(t))  // a page's texels never change: its copy holds
        return;
    if (!numbered) {
        if (!g_Ours.numberHere) return;
        BaseSize_NumberTexels(pixels, width, height, &given);
    }
    g_Ours.copiesAhead += numbered;
    TexelCopy& c = g_Ours.copies[t];
    static_cast<TexelNumbers&>(c) = std::move(given);
    c.lastFrame = c.deviceFrame = g_VertexBatch.frameCounter;
    c.onDevice = true;
    c.drawnHere = false;
    ++g_Ours.copiesAtSetUp;
}

bool BaseSize_BatchNeedsTexture() {
    if (g_Ours.batch && !g_Base.batchAgain) return false;
    auto c = g_Ours.copies.find(g_VertexBatch.texture);
    if (c != g_Ours.copies.end()) {
        c->second.deviceFrame = g_VertexBatch.frameCounter;
        const_cast<GPUTexture*>(c->first)->flags &= ~GPUTEX_HELD_APART;
    }
    return true;
}

void BaseSize_BatchDone() {
    if (!g_Ours.batch) return;
    g_Ours.batch = false;
    if (g_Base.base && g_Ours.valid) OursDraw();
}

void BaseSize_SetOurSide(bool on) {
    if (!on && g_Ours.valid && g_Ours.fullWidth) LeaveBase();
    if (!on) OursHandBack();
    g_Ours.enabled = on;
}

uint64_t BaseSize_BatchesOnOurSide() { return g_Ours.drawn; }

void BaseSize_Learnings(uint64_t* learnt, uint64_t* kept) {
    *learnt = g_Ours.learnings;
    *kept = g_Learnt.kept;
}

bool BaseSize_HasCopy(const GPUTexture* t) {
    auto c = g_Ours.copies.find(t);
    return c != g_Ours.copies.end() && !c->second.refused;
}

void BaseSize_CopiesAtSetUp(uint64_t* made, uint64_t* ahead) {
    *made = g_Ours.copiesAtSetUp;
    *ahead = g_Ours.copiesAhead;
}

void BaseSize_PagesHeldApart(uint64_t* letGo, uint64_t* madeAgain) {
    *letGo = g_Ours.pagesLetGo;
    *madeAgain = g_Ours.pagesMadeAgain;
}

uint64_t BaseSize_FullSizeDrawn() { return g_Full.drawn; }

void BaseSize_FullWidthDrawn(uint64_t* batches, uint64_t* quadsOnDevice) {
    *batches = g_Ours.drawnFullWidth;
    *quadsOnDevice = g_Ours.drawnOnDevice;
}

bool BaseSize_DrawSurface(GPUTexture* surface, float x1, float y1, float x2, float y2) {
    if (!g_Base.pending || surface != g_Base.surface || !g_Base.base) return false;
    GPUTexture* target = RenderTarget_Get(RenderTarget_Top(), 0);
    const int32_t tw = target ? target->width : g_DisplayState.windowWidth;
    const int32_t th = target ? target->height : g_DisplayState.windowHeight;
    int32_t vx, vy, vw, vh;
    Graphics_GetDeviceViewport(&vx, &vy, &vw, &vh);
    // One to one over the whole target, drawn by a program that shows each
    // texel by itself: each pixel then takes its block's base pixel.
    const bool oneToOne = x1 == 0 && y1 == 0 && x2 == (float)surface->width && y2 == (float)surface->height &&
                          tw == surface->width && th == surface->height && vx == 0 && vy == 0 && vw == tw && vh == th;
    if (!oneToOne || !StateKeepsBlocks(false) || target == g_Base.base) {
        LeaveBase();
        return false;
    }
    VertexBatch_Flush();
    RenderStateManager& r = g_RenderStateManager;
    const int32_t stage = g_VertexBatch.textureStage;
    const uint32_t mag = r.GetSamplerState(stage, SS_MAGFILTER), min = r.GetSamplerState(stage, SS_MINFILTER);
    r.SetSamplerState(stage, SS_MAGFILTER, 0);
    r.SetSamplerState(stage, SS_MINFILTER, 0);
    r.ApplyDirty();
    const uint32_t c = 0xFFFFFFFFu;
    const bool magnified = g_Full.on && g_Ours.valid ? OursFullSizeShow(target) : MagnifyOnOurSide(target);
    if (!magnified && g_Ours.valid && g_Ours.fullWidth) {
        r.SetSamplerState(stage, SS_MAGFILTER, mag);
        r.SetSamplerState(stage, SS_MINFILTER, min);
        r.ApplyDirty();
        LeaveBase();
        return false;
    }
    // Patches the wide texture holds and MagnifyOnOurSide did not put up
    // are drawn from the surface.
    if (!magnified) PatchesOnSurface();
    if (!magnified) {
        // Drawn from the base texture: the picture kept on our side goes there first.
        OursOntoDevice();
        const GfxRect a = BaseArea();
        const float left = (float)a.left, top = (float)a.top, right = (float)a.right, bottom = (float)a.bottom;
        const Vertex24 corners[4] = {{1, 0, c, right, top, 0}, {1, 1, c, right, bottom, 0},
                                     {0, 1, c, left, bottom, 0}, {0, 0, c, left, top, 0}};
        VertexBatch_AddQuad(g_Base.base, 24, corners);
        VertexBatch_Flush();
    }
    // The patches over it, one to one from the surface.
    g_Base.quiet = true;
    const float w = (float)surface->width, h = (float)surface->height;
    for (const GfxRect& p : g_Base.patches) {
        const float l = (float)std::max(p.left, 0), t = (float)std::max(p.top, 0);
        const float rr = (float)std::min(p.right, surface->width), b = (float)std::min(p.bottom, surface->height);
        if (rr <= l || b <= t) continue;
        const Vertex24 q[4] = {{rr / w, t / h, c, rr, t, 0}, {rr / w, b / h, c, rr, b, 0}, {l / w, b / h, c, l, b, 0},
                               {l / w, t / h, c, l, t, 0}};
        VertexBatch_AddQuad(surface, 24, q);
    }
    VertexBatch_Flush();
    g_Base.quiet = false;
    r.SetSamplerState(stage, SS_MAGFILTER, mag);
    r.SetSamplerState(stage, SS_MINFILTER, min);
    r.ApplyDirty();
    ++g_Base.stats.composites;
    return true;
}
