#include "runtime/rooms/RoomPages.h"

#include <algorithm>
#include <vector>

#include "runtime/core/FrameTrace.h"
#include "runtime/datafile/AssetTables.h"
#include "runtime/datafile/DrawnSprites.h"
#include "runtime/datafile/RoomData.h"
#include "runtime/graphics/BaseSizeDraw.h"
#include "runtime/graphics/TexturePage.h"
#include "runtime/graphics/TexturePrefetch.h"
#include "runtime/graphics/TextureResidency.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/InstanceLifetime.h"
#include "runtime/rooms/ObjectDefinition.h"
#include "runtime/rooms/ObjectTable.h"
#include "runtime/rooms/Room.h"
#include "runtime/sprites/Sprite_Class.h"
#include "runtime/sprites/Sprite_PageEntry.h"

namespace {

// What the pages queued past what is shown at once (an instance's own
// sprite's first frame) may hold once decoded, per room start or first
// instance: 4 MB of pixels (four full 512 x 512 pages). The guess of the
// rooms after a room has as much of its own. Pages decoded ahead go on the
// device and stay there for the hold of TextureResidency.h even when
// nothing draws them: what is queued on a guess is memory the process
// holds, while a page of that size not decoded ahead is made at its first
// draw in a few milliseconds.
constexpr uint64_t kCodePageBytes = 4ull * 512 * 512 * 4;
constexpr uint64_t kNextRoomsBytes = 4ull * 512 * 512 * 4;
// What the pages past that budget that the objects' own code may draw may
// hold as numbers for drawing on our side (counted at four bits a texel:
// about a dozen pages of 512 x 512): a screen of the room that opens at a
// click (the town after the god's card) draws a dozen of them in its first
// frame.
constexpr uint64_t kNumbersBytes = 3ull << 19;
constexpr int32_t kMaxSpritePages = 64;
// What the pages of the frames a room's objects' code draws by number may
// hold: they are queued right after what the room shows at once and kept
// through the room's stay (TextureResidency_KeepForRoom), since a click
// that shows them would otherwise make them all in its frame. The bytes of
// twelve title pictures of a page a frame at eight bits a channel (the
// pages' size on the device: twice as many four-bit ones).
constexpr uint64_t kFramePageBytes = 12ull * 683 * 336 * 4;
// Frame boundaries between two looks at which objects' frames the room keeps.
constexpr uint32_t kKeepRefreshFrames = 15;
// The frames of a room's start (the one that changes room and the one that
// first draws it) in which the guess of the rooms after it waits.
constexpr int32_t kRoomStartBoundaries = 2;

// What the instances made by code in one frame queue past what they show
// at once share one budget of each kind (ahead, behind): a run's start
// makes a score of objects behind the screen it shows (its town, its menus,
// their controllers) whose code may draw a few pages each, and each with a
// budget of its own had some 70 pages decoded and put on the device over
// the screen's first second, none of them drawn before they were let go.
struct FrameBudget {
    uint64_t ahead = kCodePageBytes, behind = kCodePageBytes;
};
FrameBudget g_FrameBudget;

// Objects whose lists are queued this game, since a page that a draw used
// was last let go (a page let go is queued again by the next object that
// names it). Pages let go without a draw leave the marks as they are: an
// object that is made again and again (an effect made every frame) would
// otherwise queue its undrawn pages again after every release, each to be
// decoded and put on the device for nothing.
std::vector<bool> g_Queued;
uint64_t g_QueuedReleases = 0;

// The pages the room's code may draw kept as numbers alone, in the order
// they are queued (a page let go from the device is queued again).
std::vector<int32_t> g_RoomNumbers;

void QueueRoomNumbers() {
    if (!g_RoomNumbers.empty() && BaseSize_PageNumbersWanted())
        TexturePrefetch_SubmitNumbers(g_RoomNumbers.data(), (int32_t)g_RoomNumbers.size(), kNumbersBytes);
}

void ForgetQueuedOnRelease() {
    uint64_t releases = TextureResidency_DrawnReleases();
    if (releases == g_QueuedReleases) return;
    g_QueuedReleases = releases;
    g_Queued.clear();
    QueueRoomNumbers();
}

bool TakeObject(int32_t object) {
    if (object < 0) return false;
    if ((size_t)object >= g_Queued.size()) g_Queued.resize((size_t)object + 1, false);
    if (g_Queued[(size_t)object]) return false;
    g_Queued[(size_t)object] = true;
    return true;
}

// Whether `n` is marked in `marks` (by number), marking it: false the first
// time. Looked up by number, not by a search of what was taken so far: the
// lists of every object in the room are gathered every few frames, and
// a room of many objects that draw many frames by number names hundreds
// of pages.
bool Marked(std::vector<uint8_t>& marks, int32_t n) {
    if ((size_t)n >= marks.size()) marks.resize((size_t)n + 1, 0);
    uint8_t& mark = marks.data()[n];
    if (mark) return true;
    mark = 1;
    return false;
}

// Pages in the order they are likely needed, each once.
struct Pages {
    std::vector<int32_t> list;
    std::vector<int32_t> objects;  // whose lists are to follow, parents after their children
    std::vector<uint8_t> listed;   // by page: in `list` already

    void Add(int32_t page) {
        if (page >= 0 && !Marked(listed, page)) list.push_back(page);
    }
    // The page of the sprite's first frame, which a new instance shows.
    void First(int32_t sprite) {
        if (sprite >= 0) Add(g_TextureServices.spriteFirstTexture(sprite));
    }
    void Sprite(int32_t sprite) {
        if (sprite < 0) return;
        int32_t found[kMaxSpritePages];
        int32_t n = g_TextureServices.spriteTextures(sprite, found, kMaxSpritePages);
        for (int32_t i = 0; i < n; ++i) Add(found[i]);
    }
    // The page of one frame of a sprite.
    void Frame(int32_t sprite, int32_t frame) {
        const CSprite* s = Sprite_GetByIndex(sprite);
        if (!s || s->kind != SPRITE_BITMAP || frame < 0 || (size_t)frame >= s->frameEntries.size()) return;
        if (const void* e = s->frameEntries[(size_t)frame]) Add(PageEntry_Read(e).pageIndex);
    }
    // The frames the object's code (and its parents') draws by number. A
    // persistent object's go unkept: it is in every room, and what it draws
    // by number only some states of the game show (a controller's screens).
    void Frames(int32_t object) {
        const ObjectDefinition* own = Object_Get(object);
        if (!own || (own->flags & OBJECT_PERSISTENT)) return;
        int32_t steps = 0;
        for (const ObjectDefinition* o = own; o && steps < 1024; o = o->parent, ++steps)
            if (const DrawnSpriteList* l = DrawnSprites_Of(o->index))
                for (const auto& [sprite, frame] : l->frames) Frame(sprite, frame);
    }
    // The object and its parents, each once a game; with `again`, each once
    // here, queued before or not.
    void Object(int32_t object, bool again = false) {
        int32_t steps = 0;
        for (ObjectDefinition* o = Object_Get(object); o && steps < 1024; o = o->parent, ++steps)
            if (again ? std::find(objects.begin(), objects.end(), o->index) == objects.end() : TakeObject(o->index))
                objects.push_back(o->index);
    }
    // A room as its data holds it: the pages its instances show at once
    // (their sprites' first frames), their sprites' other frames, then what
    // their objects' code draws itself. Answers how many pages are shown at
    // once.
    size_t Room(const RoomData* data) {
        size_t from = objects.size();
        for (const RoomInstanceData& inst : data->instances)
            if (const ObjectDefinition* o = Object_Get(inst.objectIndex)) First(o->spriteIndex);
        size_t shown = list.size();
        for (const RoomInstanceData& inst : data->instances) {
            if (const ObjectDefinition* o = Object_Get(inst.objectIndex)) Sprite(o->spriteIndex);
            Object(inst.objectIndex);
        }
        for (size_t i = from; i < objects.size(); ++i)
            if (const DrawnSpriteList* l = DrawnSprites_Of(objects[i]))
                for (int32_t k = 0; k < l->direct; ++k) Sprite(l->sprites[(size_t)k]);
        return shown;
    }
    // The sprites the objects' own code names (`more`: those of the objects it names).
    void Lists(bool more) {
        for (int32_t object : objects) {
            const DrawnSpriteList* l = DrawnSprites_Of(object);
            if (!l) continue;
            size_t from = more ? (size_t)l->direct : 0, to = more ? l->sprites.size() : (size_t)l->direct;
            for (size_t i = from; i < to; ++i) Sprite(l->sprites[i]);
        }
    }
};

// Queues what is shown and what the objects' own code draws ahead of
// everything queued, and what the objects they name draw behind it: those
// are made later, if at all, and a room after this one may need its pages
// sooner. Past what is shown, each within what is left of its budget in
// `budget`, which the bytes queued are taken from.
void Submit(Pages& p, int32_t unbudgeted, FrameBudget& budget) {
    uint64_t queued = 0;
    if (!p.list.empty())
        TexturePrefetch_SubmitAhead(p.list.data(), (int32_t)p.list.size(), unbudgeted, budget.ahead, &queued);
    budget.ahead -= std::min(budget.ahead, queued);
    Pages later;
    later.objects = p.objects;
    later.Lists(true);
    queued = 0;
    if (!later.list.empty())
        TexturePrefetch_SubmitBehind(later.list.data(), (int32_t)later.list.size(), budget.behind, &queued);
    budget.behind -= std::min(budget.behind, queued);
}

// Keeps the pages of the frames the code draws by number through the room's
// stay, within its budget, and queues them right behind what is shown at
// once (the first `shown` pages of `p`), ahead of the sprites' other frames.
void KeepFrames(const Pages& p, int32_t shown, const Pages& frames) {
    if (frames.list.empty()) return;
    std::vector<int32_t> ahead(p.list.begin(), p.list.begin() + shown);
    ahead.resize((size_t)shown + frames.list.size());
    int32_t kept = TextureResidency_KeepForRoom(frames.list.data(), (int32_t)frames.list.size(), kFramePageBytes,
                                                ahead.data() + shown);
    if (kept == 0) return;
    ahead.resize((size_t)(shown + kept));
    TexturePrefetch_SubmitAhead(ahead.data(), (int32_t)ahead.size(), shown, ~0ull);
}

// A room's start: the rooms after it in room order, their instances'
// sprites and what their objects' code draws, room by room. A room's
// successor is most often the next one, and the decode of its pages then
// falls in this room's idle time instead of the next room's first frames.
void QueueRoomsAfter(int32_t first) {
    Pages p;
    std::vector<bool> taken = g_Queued;  // the guess leaves the objects' own queuing to come
    int32_t rooms = 0;
    for (int32_t r = Room_Next(first); r >= 0 && rooms < Room_GetCount(); r = Room_Next(r), ++rooms) {
        if (const RoomData* data = RoomData_Get(r)) p.Room(data);
    }
    g_Queued = taken;
    if (!p.list.empty()) TexturePrefetch_SubmitGuess(p.list.data(), (int32_t)p.list.size(), kNextRoomsBytes);
}

}  // namespace

void RoomPages_RoomStarting() { g_FrameBudget = FrameBudget(); }

void RoomPages_QueueRoom(CRoom* room) {
    FrameTraceScope traced("room pages queued");
    TextureResidency_RoomStarted();
    ForgetQueuedOnRelease();
    // The guess decodes in the room's idle time, not in its first frames.
    TexturePrefetch_HoldGuesses(kRoomStartBoundaries);
    QueueRoomsAfter(room->index);
    Pages p;
    // What the instances show at once goes first and unbudgeted; their
    // sprites' other frames and what their code draws within the budget.
    for (CInstance* inst = room->active.head; inst; inst = inst->nextInRoom) p.First(inst->spriteIndex);
    int32_t own = (int32_t)p.list.size();
    for (CInstance* inst = room->active.head; inst; inst = inst->nextInRoom) {
        p.Sprite(inst->spriteIndex);
        p.Object(inst->objectIndex);
    }
    p.Lists(false);
    FrameBudget start;  // a room's start has budgets of its own
    Submit(p, own, start);
    Pages frames;
    for (CInstance* inst = room->active.head; inst; inst = inst->nextInRoom) frames.Frames(inst->objectIndex);
    KeepFrames(p, own, frames);
    // The rest of what the room's code may draw, as numbers alone, where
    // drawing on our side wants them; the last room's go. Its objects are
    // looked at whether their lists were queued before or not (a room come
    // back to): the numbers of the last stay are gone.
    Pages numbers;
    for (CInstance* inst = room->active.head; inst; inst = inst->nextInRoom) {
        numbers.Sprite(inst->spriteIndex);
        numbers.Object(inst->objectIndex, true);
    }
    numbers.Lists(false);
    TexturePrefetch_DropNumbers();
    g_RoomNumbers = numbers.list;
    QueueRoomNumbers();
}

void RoomPages_QueueAsked(int32_t index) {
    const RoomData* data = RoomData_Get(index);
    if (!data) return;
    Pages p;
    std::vector<bool> taken = g_Queued;  // the room's start queues its objects' lists
    int32_t shown = (int32_t)p.Room(data);
    g_Queued = taken;
    // What the room shows at once is asked for; what its objects' code may
    // draw waits behind the pages already queued, at their priority.
    if (shown > 0) TexturePrefetch_SubmitAsked(p.list.data(), shown);
    if ((int32_t)p.list.size() > shown)
        TexturePrefetch_SubmitBehind(p.list.data() + shown, (int32_t)p.list.size() - shown, kCodePageBytes);
}

void RoomPages_QueueObject(int32_t object) {
    ForgetQueuedOnRelease();
    if (object >= 0 && (size_t)object < g_Queued.size() && g_Queued[(size_t)object]) return;
    Pages p;
    const ObjectDefinition* o = Object_Get(object);
    if (o) p.First(o->spriteIndex);
    int32_t own = (int32_t)p.list.size();
    if (o) p.Sprite(o->spriteIndex);
    p.Object(object);
    p.Lists(false);
    Submit(p, own, g_FrameBudget);
    Pages frames;
    frames.Frames(object);
    KeepFrames(p, own, frames);
}

void RoomPages_FrameBoundary(CRoom* room) {
    g_FrameBudget = FrameBudget();
    static uint32_t frames = 0;
    if (!room || ++frames < kKeepRefreshFrames) return;
    frames = 0;
    std::vector<uint8_t> looked;  // by object
    Pages kept;
    for (CInstance* inst = room->active.head; inst; inst = inst->nextInRoom) {
        if (!Instance_IsAlive(inst) || inst->objectIndex < 0 || Marked(looked, inst->objectIndex)) continue;
        kept.Frames(inst->objectIndex);
    }
    TextureResidency_ForgetKept();
    KeepFrames(Pages(), 0, kept);
}

const std::vector<int32_t>& RoomPages_RoomNumbers() { return g_RoomNumbers; }

void RoomPages_Reset() {
    g_Queued.clear();
    g_FrameBudget = FrameBudget();
    g_QueuedReleases = TextureResidency_DrawnReleases();
}
