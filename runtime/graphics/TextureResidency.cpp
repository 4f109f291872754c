#include "runtime/graphics/TextureResidency.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "runtime/graphics/GPUTexture.h"
#include "runtime/graphics/TexturePage.h"
#include "runtime/graphics/TexturePrefetch.h"

namespace {

// A second and a half at the game's 30 frames a second: a screen left and
// come back to within it finds its pages; past it they go (a page is small,
// and made again within a few milliseconds).
constexpr int32_t kDefaultHold = 45;
// Half a second into a room, what no draw has used since its start goes.
constexpr int32_t kRoomStartHold = 15;
// A page drawn in at least this many frames (a second's) is a screen's
// picture, not a passing frame: once no draw uses it, it stays this long
// (five seconds), so a screen left for another of the room's and come back
// to (the town after the lighthouse, the apartment after its bath) finds
// its pages on the device rather than making them all in its first frame.
constexpr uint16_t kScreenFrames = 30;
constexpr int32_t kScreenHold = 150;
// A page decoded ahead (a guess of the rooms after, a sprite's other frames,
// an animation read ahead) that no draw has used goes half a second after it
// went on the device: a title's start queues a score of such pages, and held
// for the whole hold they were a fifth of its highest point.
constexpr int32_t kUndrawnHold = 15;

struct Residency {
    uint32_t frame = 1;  // 0 in `lastUse` stands for "not on the device when last looked"
    uint32_t roomStart = 0;  // the frame the current room started in
    int32_t hold = kDefaultHold;
    uint64_t releases = 0;
    uint64_t drawnReleases = 0;  // of pages a draw used while they were on the device
    std::vector<uint32_t> lastUse;  // by texture index
    // Drawn since it went on the device (or while not on it), by texture
    // index: a page's first draw reads its animation's next pages ahead.
    std::vector<uint8_t> drawn;
    // The frames it was drawn in since it went on the device, up to
    // kScreenFrames, and the last frame counted there, by texture index (a
    // page left bound on a stage is in use from each frame's start, so its
    // first draw of a frame is told by this, not by `lastUse`).
    std::vector<uint16_t> drawnFrames;
    std::vector<uint32_t> countedFrame;
    // Kept until the next room starts, by texture index, and their bytes.
    std::vector<uint8_t> kept;
    uint64_t keptBytes = 0;
};

Residency& State_() {
    static Residency residency;
    return residency;
}

// A data-file page with its own texture that it can make again from its blob.
GPUTexture* RemakeableTexture(const TexturePage* p) {
    if (!p || p->fileIndex < 0 || p->borrowed || p->external || !p->gpuTexture) return nullptr;
    GPUTexture* t = p->gpuTexture;
    return t->blob && !t->pixels ? t : nullptr;
}

bool OnDevice(const GPUTexture* t) { return t->deviceObjects != nullptr || t->strips != nullptr; }

// A texture a sampler stage shows (a shader's second texture, set once and
// drawn with for as long as it stays set) is in use.
bool OnAStage(const GPUTexture* t) {
    for (int32_t stage = 0; stage < 8; ++stage)
        if (GPUTexture_GetStage(stage) == t) return true;
    return false;
}

// A page's size on the device at its texels' format (a page never made yet
// has four bytes a texel until its first making tells whether four bits a
// channel keep it).
uint64_t DeviceBytes(const GPUTexture* t) {
    uint64_t texel = t->format == 11 || t->format == 9 || t->format == GPU_FORMAT_RGBA4 ? 2 : 4;
    return (uint64_t)t->width * (uint64_t)t->height * texel;
}

}  // namespace

void TextureResidency_NoteUsed(int32_t page) {
    Residency& s = State_();
    if (page < 0) return;
    if ((size_t)page >= s.lastUse.size()) s.lastUse.resize((size_t)page + 1, 0);
    if ((size_t)page >= s.drawnFrames.size()) s.drawnFrames.resize(s.lastUse.size(), 0);
    if ((size_t)page >= s.countedFrame.size()) s.countedFrame.resize(s.lastUse.size(), 0);
    uint16_t& frames = s.drawnFrames[(size_t)page];
    uint32_t& counted = s.countedFrame[(size_t)page];
    if (counted != s.frame && frames < kScreenFrames) ++frames;
    counted = s.frame;
    s.lastUse[(size_t)page] = s.frame;
    if ((size_t)page >= s.drawn.size()) s.drawn.resize(s.lastUse.size(), 0);
    if (s.drawn[(size_t)page]) return;
    s.drawn[(size_t)page] = 1;
    const TexturePage* p = Texture_Lookup(page);
    if (p && p->fileIndex >= 0) TexturePrefetch_ReadAhead(page);
}

int32_t TextureResidency_FrameBoundary() {
    Residency& s = State_();
    ++s.frame;
    int32_t size = Texture_TableSize();
    if ((size_t)size > s.lastUse.size()) s.lastUse.resize((size_t)size, 0);
    if (s.drawn.size() < s.lastUse.size()) s.drawn.resize(s.lastUse.size(), 0);
    if (s.drawnFrames.size() < s.lastUse.size()) s.drawnFrames.resize(s.lastUse.size(), 0);
    int32_t released = 0;
    for (int32_t i = 0; i < size; ++i) {
        GPUTexture* t = RemakeableTexture(Texture_Lookup(i));
        uint32_t& last = s.lastUse[(size_t)i];
        if (!t || !OnDevice(t)) {
            last = 0;
            // A page held apart from the device is drawn all the same: its
            // first draw read its animation's next pages ahead, and a draw
            // now is not a first one.
            if (t && !(t->flags & GPUTEX_HELD_APART)) s.drawn[(size_t)i] = 0, s.drawnFrames[(size_t)i] = 0;
            continue;
        }
        // On the device since the last look: in use from now, drawn or not.
        if (last == 0 || OnAStage(t)) last = s.frame;
        bool lastRoomOnly = last < s.roomStart && s.frame - s.roomStart >= (uint32_t)std::min(kRoomStartHold, s.hold);
        uint32_t hold = (uint32_t)(!s.drawn[(size_t)i]                       ? std::min(kUndrawnHold, s.hold)
                                   : s.drawnFrames[(size_t)i] >= kScreenFrames ? std::max(kScreenHold, s.hold)
                                                                               : s.hold);
        if ((s.frame - last < hold && !lastRoomOnly) || TexturePrefetch_Holds(i)) continue;
        if ((size_t)i < s.kept.size() && s.kept[(size_t)i]) continue;
        if (s.drawn[(size_t)i]) ++s.drawnReleases;
        GPUTexture_Flush(t);
        last = 0;
        s.drawn[(size_t)i] = 0;
        s.drawnFrames[(size_t)i] = 0;
        ++released;
    }
    s.releases += (uint64_t)released;
    return released;
}

void TextureResidency_RoomStarted() {
    State_().roomStart = State_().frame;
    TextureResidency_ForgetKept();
}

void TextureResidency_ForgetKept() {
    Residency& s = State_();
    s.kept.clear();
    s.keptBytes = 0;
}

int32_t TextureResidency_KeepForRoom(const int32_t* pages, int32_t count, uint64_t budgetBytes, int32_t* kept) {
    Residency& s = State_();
    // Counted again: a page kept before its first making counted four bytes
    // a texel, and may have gone up at two since.
    s.keptBytes = 0;
    for (size_t i = 0; i < s.kept.size(); ++i)
        if (s.kept[i])
            if (GPUTexture* t = RemakeableTexture(Texture_Lookup((int32_t)i))) s.keptBytes += DeviceBytes(t);
    int32_t n = 0;
    for (int32_t i = 0; i < count; ++i) {
        int32_t page = pages[i];
        GPUTexture* t = RemakeableTexture(Texture_Lookup(page));
        if (!t) continue;  // never let go: nothing to keep
        if ((size_t)page >= s.kept.size()) s.kept.resize((size_t)page + 1, 0);
        if (!s.kept[(size_t)page]) {
            uint64_t bytes = DeviceBytes(t);
            if (s.keptBytes + bytes > budgetBytes) continue;
            s.kept[(size_t)page] = 1;
            s.keptBytes += bytes;
        }
        kept[n++] = page;
    }
    return n;
}

uint64_t TextureResidency_KeptBytes() { return State_().keptBytes; }

void TextureResidency_SetHold(int32_t frames) { State_().hold = frames > 0 ? frames : kDefaultHold; }

uint64_t TextureResidency_Releases() { return State_().releases; }

uint64_t TextureResidency_DrawnReleases() { return State_().drawnReleases; }

void TextureResidency_Reset() {
    Residency& s = State_();
    s.lastUse.clear();
    s.drawn.clear();
    s.drawnFrames.clear();
    s.countedFrame.clear();
    s.kept.clear();
    s.keptBytes = 0;
    s.frame = 1;
    s.roomStart = 0;
    s.hold = kDefaultHold;
    s.releases = 0;
    s.drawnReleases = 0;
}

TextureResidencyBytes TextureResidency_Measure() {
    TextureResidencyBytes out;
    std::unordered_set<const GPUTexture*> seen;
    for (int32_t i = 0; i < Texture_TableSize(); ++i) {
        const TexturePage* p = Texture_Lookup(i);
        if (!p || !p->gpuTexture || p->borrowed || !seen.insert(p->gpuTexture).second) continue;
        const GPUTexture* t = p->gpuTexture;
        if (!t->deviceObjects || !t->deviceObjects->texture) continue;
        if (p->fileIndex >= 0) {
            ++out.filePages;
            out.fileBytes += DeviceBytes(t);
        } else {
            ++out.otherPages;
            out.otherBytes += DeviceBytes(t);
        }
    }
    return out;
}
