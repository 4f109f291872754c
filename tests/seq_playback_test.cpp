// Sequences playing on room layers, through the frame loop and drawn
// headless: head movement under each loop mode with pause, resume and play;
// a sprite moved along a curve by a position track; a nine-slice sprite
// under a scale track; a clip mask; text cut to its frame; an
// instance track driving a real instance and the objects of its keys
// overridden; moments and broadcast messages; and a layer destroyed while
// its sequence plays.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "runtime/datastructures/Support_Data_Structures.h"
#include "runtime/datafile/DataFileUpcalls.h"
#include "runtime/loop/GlobalVariables.h"
#include "runtime/loop/RunLoop.h"
#include "runtime/rooms/RoomsUpcalls.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/Room_Elements.h"
#include "runtime/rooms/Room_Layers.h"
#include "runtime/seqplayback/SeqPlayback.h"
#include "runtime/sequences/SequenceTable.h"
#include "runtime/sequences/SequenceLoad.h"
#include "runtime/datawriter/DataWriter_Sprite.h"
#include "runtime/rooms/Room_Layers.h"
#include "runtime/values/WeakRef.h"
#include "runtime/values/Array.h"
#include "runtime/values/Method.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/Struct.h"
#include "runtime/values/BuiltinVariable.h"
#include "runtime/values/Variable.h"
#include "support/ErrorCapture.h"
#include "support/SpriteSequenceRecord.h"
#include "room_draw_world.h"

// The file's own names, apart from its neighbours' in a unity batch.
namespace seq_playback_test {

namespace {

using namespace DataWriter;
using Trace = std::vector<std::string>;

Trace g_Calls;

RValue* MomentA(QVObjectBase* self, QVObjectBase*, RValue* result, int, RValue**) {
    g_Calls.push_back("moment a " + std::to_string(static_cast<CSequenceInstance*>(self)->id));
    return result;
}
RValue* MomentB(QVObjectBase* self, QVObjectBase*, RValue* result, int, RValue**) {
    g_Calls.push_back("moment b " + std::to_string(static_cast<CSequenceInstance*>(self)->id));
    return result;
}
RValue* SequenceHears(QVObjectBase*, QVObjectBase*, RValue* result, int, RValue**) {
    g_Calls.push_back("sequence hears " + std::to_string(Global_GetEventData() >= 0));
    return result;
}

// A key of a type on channel 0 of a new keyframe at frame, length long.
CTrackKeyBase* AddKey(CSequenceTrack* track, KeyType type, float frame, float length, int32_t channels = 1) {
    auto* map = new ChannelMap(4);
    CTrackKeyBase* first = nullptr;
    for (int32_t c = 0; c < channels; ++c) {
        auto* k = new CTrackKeyBase(type);
        k->channel = c;
        map->Insert(c, k);
        if (!first) first = k;
    }
    EXPECT_TRUE(track->keyframeStore->AddKeyframe(frame, length, false, false, map));
    return first;
}

// A real track of a parameter (subType) under a parent, linear between
// keys at the given frames, with values per key for rows 0 and 1.
void AddParameter(CSequenceTrack* parent, int32_t subType, std::vector<std::array<float, 3>> keys) {
    CSequenceTrack* t = Track_Create(TRACK_REAL);
    t->subType = subType;
    t->interpolation = 1;
    for (auto& k : keys) {
        auto* map = new ChannelMap(4);
        for (int32_t c = 0; c < 2; ++c) {
            auto* v = new CTrackKeyBase(KEY_REAL);
            v->channel = c;
            v->value = k[(size_t)c + 1];
            map->Insert(c, v);
        }
        EXPECT_TRUE(t->keyframeStore->AddKeyframe(k[0], 1, false, false, map));
    }
    parent->AddChildFront(t);
}

// Two sprites of four frames (without images) from the data file whose own
// sequence is the walk cycle: sprite 0 counts it in frames a second, as a
// graphic track plays it; sprite 1 one frame a game frame, as an instance
// animates it.
void AddWalkingSprites(DataFile& f) {
    SpriteRecord a;
    a.name = "spr_walk";
    a.width = a.height = 8;
    a.frames.resize(4);
    a.sequence = WalkCycleSequence();
    SpriteRecord b = a;
    b.name = "spr_walk_stepped";
    b.sequence->playbackSpeedType = 1;
    b.sequence->playbackSpeed = 1;
    f.raw.push_back(SpriteChunk({a, b}));
}

// Members as scripts reach them: builtin names by their builtin id.
int32_t MemberId(const char* name) {
    const int32_t id = Variable_FindBuiltin(name);
    return id >= 0 ? id : Variable_SlotIdForName(name);
}
RValue ReadMember(QVObjectBase* o, const char* name, int32_t index = ARRAY_INDEX_WHOLE) {
    RValue out = RValue_Undefined();
    Variable_GetFromObject(o, MemberId(name), index, &out, false, false);
    return out;
}
double ReadReal(QVObjectBase* o, const char* name, int32_t index = ARRAY_INDEX_WHOLE) {
    RValue v = ReadMember(o, name, index);
    const double d = RValue_Kind(v) == VALUE_REAL ? v.real : -12345;
    RValue_Free(&v);
    return d;
}
void WriteMember(QVObjectBase* o, const char* name, const RValue& value, int32_t index = ARRAY_INDEX_WHOLE) {
    Variable_SetOnObject(o, MemberId(name), index, &value);
}

class SeqPlayback : public RoomDrawWorld {
protected:
    void SetUp() override {
        RoomDrawWorld::SetUp();
        g_Calls.clear();
        g_DataFileUpcalls.registerBuiltins = [] {
            Run_RegisterBuiltins();
            RoomElements_RegisterBuiltins();
            SeqPlayback_RegisterBuiltins();
        };
        SeqPlayback_Install();
        g_SeqPlaybackUpcalls.setEventData = Global_SetEventData;
        g_SeqPlaybackUpcalls.eventData = Global_GetEventData;
        g_SeqPlaybackUpcalls.performOnObjects = Run_PerformOnObjects;
        // The fixture loads before the runner installs its modules.
        g_SpritesUpcalls.readSequence = Sequence_ReadEmbedded;
        g_SpritesUpcalls.releaseSequence = Sequence_ReleaseEmbedded;
    }
    void TearDown() override {
        RoomDrawWorld::TearDown();
        g_SeqPlaybackUpcalls = SeqPlaybackUpcalls();
        g_SpritesUpcalls.readSequence = nullptr;
        g_SpritesUpcalls.releaseSequence = nullptr;
        g_RoomsUpcalls.sequenceSetup = nullptr;
        g_RoomsUpcalls.sequenceTeardown = nullptr;
        g_RoomsUpcalls.sequenceElementDraw = nullptr;
        g_RoomsUpcalls.spriteElementSequenceStep = nullptr;
    }

    // A game of one plain room with a listener object (Other 76 logs the
    // message map) and an actor object for instance tracks.
    bool StartRoom(const std::function<void(DataFile&)>& adjust = nullptr) {
        DataFile f;
        f.header.majorVersion = 2;
        f.header.roomOrder = {0};
        Object listener;
        listener.name = "o_listener";
        listener.events = {{EVENT_OTHER, 76, On("kiv_Object_o_listener_Other_76", [this](CInstance* self, CInstance*) {
                                const int32_t map = Global_GetEventData();
                                CDS_Map* m = DsMap_Lookup(map);
                                std::string line = "message";
                                for (const char* key : {"event_type", "element_id", "message"}) {
                                    RValue k;
                                    RValue_InitStringCopy(&k, key);
                                    const DsHashNode* n = m ? m->Find(&k) : nullptr;
                                    RValue_Free(&k);
                                    line += " ";
                                    if (!n) line += "?";
                                    else if (RValue_Kind(n->value) == VALUE_STRING) line += RValue_Text(&n->value);
                                    else line += std::to_string((int)n->value.real);
                                }
                                Log(line, self);
                            })}};
        Object actor;
        actor.name = "o_actor";
        Object stand;
        stand.name = "o_stand";
        f.objects = {listener, actor, stand};
        Room r = PlainRoom();
        r.instances = {At(0, 100001)};
        f.rooms = {r};
        f.header.lastInstanceId = 100001;  // ids made at run time follow the room's
        if (adjust) adjust(f);
        if (!StartGame(f)) return false;
        layer = Layer_Create(g_RunRoom, 0, "Sequences");
        return layer != nullptr;
    }

    // A sequence of the given length, one head step per game frame.
    static CSequence* NewSequence(float length, int32_t loopmode, float step = 1) {
        CSequence* s = Sequence_Create();
        s->length = length;
        s->loopmode = loopmode;
        s->playbackSpeed = step;
        s->playbackSpeedType = 1;
        return s;
    }

    int32_t Place(CSequence* s, float x = 0, float y = 0) {
        RValue name;
        RValue_InitStringCopy(&name, "Sequences");
        RValue r = Call("layer_sequence_create", {name, RValue_Real(x), RValue_Real(y), RValue_Real(s->index)});
        RValue_Free(&name);
        return (int32_t)r.real;
    }

    // Four 8 x 8 frames, red, green, blue, yellow, and a frame sequence of
    // its own, one frame a second of the game (one a frame of a sequence
    // that plays it): images 2, 0, then 3 for two frames, then none.
    int32_t ColourFramesSprite() {
        const uint32_t colours[4] = {RD_RED, RD_GREEN, RD_BLUE, RD_YELLOW};
        std::vector<uint32_t> pixels(32 * 8);
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = RdPixel(colours[(i % 32) / 8]);
        auto* sprite = new CSprite();
        EXPECT_TRUE(sprite->LoadFromPixels(pixels.data(), 32, 8, 4, false, false, false, 0, 0, true));
        const int32_t index = Sprite_Append(sprite);
        sprite->spriteIndex = index;
        auto* frames = new CSequence();
        GCObjectContainer_Add(frames);
        frames->length = 5;
        frames->loopmode = 1;
        frames->playbackSpeed = 1;
        CSequenceTrack* track = Track_Create(TRACK_SPRITE_FRAMES);
        AddKey(track, KEY_SPRITE_FRAMES, 0, 1)->imageIndex = 2;
        AddKey(track, KEY_SPRITE_FRAMES, 1, 1)->imageIndex = 0;
        AddKey(track, KEY_SPRITE_FRAMES, 2, 2)->imageIndex = 3;
        frames->AddTrackFront(track);
        sprite->sequence = frames;
        return index;
    }

    // Over the next six frames, the pixel at (7, 5) of ColourFramesSprite
    // placed at (4, 2) and started at head 0: red, yellow, yellow, the room
    // (no image), blue, then red again.
    void ExpectTheColourFramesShown() {
        const struct {
            int head;
            uint32_t colour;
        } shown[] = {{1, RD_RED}, {2, RD_YELLOW}, {3, RD_YELLOW}, {4, RD_ROOM}, {5, RD_BLUE}, {6, RD_RED}};
        for (const auto& c : shown) {
            RunFrames(1);
            EXPECT_EQ(Screen(7, 5), RdPixel(c.colour)) << "head " << c.head;
        }
    }

    // A sprite element on the "Sequences" layer.
    int32_t PlaceSprite(int32_t sprite, float x = 0, float y = 0) {
        RValue name;
        RValue_InitStringCopy(&name, "Sequences");
        RValue r = Call("layer_sprite_create", {name, RValue_Real(x), RValue_Real(y), RValue_Real(sprite)});
        RValue_Free(&name);
        return (int32_t)r.real;
    }

    double Get(const char* fn, int32_t element) { return Call(fn, {RValue_Real(element)}).real; }
    void Do(const char* fn, int32_t element) { Call(fn, {RValue_Real(element)}); }
    void Do(const char* fn, int32_t element, double v) { Call(fn, {RValue_Real(element), RValue_Real(v)}); }

    // Live instances of an object in the room (those marked for removal not counted).
    static int Count(int32_t object) {
        int n = 0;
        for (CInstance* i = g_RunRoom->active.head; i; i = i->nextInRoom)
            n += i->objectIndex == object && !(i->instanceFlags & INSTANCE_MARKED);
        return n;
    }

    CLayer* layer = nullptr;
};

}  // namespace

TEST_F(SeqPlayback, TheLoopStepOfEachLoopMode) {
    ASSERT_TRUE(StartRoom());
    struct Case {
        int32_t loopmode;
        float length, head, direction;
        float wantHead, wantDirection;
        bool finished, wrapped;
    } cases[] = {
        {0, 60, 60, 1, 60, 1, true, true},        // play once runs off the end
        {0, 60, -0.7f, -1, 0, -1, true, true},    // and off the start backwards
        {0, 60, 0, 1, 0, 1, false, false},        // at 0 going forward: not finished
        {0, 60, 30, 0, 30, 0, false, false},
        {1, 60, 60.5f, 1, 0.5f, 1, false, true},  // loop
        {1, 60, -0.5f, -1, 59.5f, -1, false, true},
        {2, 60, 60.5f, 1, 59.5f, -1, false, true},  // ping-pong reflects
        {2, 60, -0.5f, -1, 0.5f, 1, false, true},
        {2, 60, 120.5f, 1, 0.5f, 1, false, true},   // two lengths on: forward again
        {2, 0, -3, -1, 3, 1, false, true},          // length 0: the absolute value, forward
    };
    for (const Case& c : cases) {
        CSequence* s = NewSequence(c.length, c.loopmode);
        float head = c.head, dir = c.direction;
        bool finished = false, wrapped = false;
        Sequence_WrapHeadPosition(s, &head, &dir, &finished, &wrapped);
        SCOPED_TRACE("mode " + std::to_string(c.loopmode) + " head " + std::to_string(c.head));
        EXPECT_FLOAT_EQ(head, c.wantHead);
        EXPECT_FLOAT_EQ(dir, c.wantDirection);
        EXPECT_EQ(finished, c.finished);
        EXPECT_EQ(wrapped, c.wrapped);
    }
}

TEST_F(SeqPlayback, PauseResumeLoopAndPingPongThroughTheBuiltins) {
    ASSERT_TRUE(StartRoom());
    CSequence* s = NewSequence(10, 0);
    const int32_t e = Place(s);
    ASSERT_GE(e, 0);
    EXPECT_TRUE(Call("sequence_instance_exists", {RValue_Real(s->index)}).real != 0);
    EXPECT_DOUBLE_EQ(Get("layer_sequence_get_length", e), 10);

    RunFrames(3);
    EXPECT_DOUBLE_EQ(Get("layer_sequence_get_headpos", e), 3);
    Do("layer_sequence_pause", e);
    RunFrames(2);
    EXPECT_DOUBLE_EQ(Get("layer_sequence_get_headpos", e), 3);
    EXPECT_DOUBLE_EQ(Get("layer_sequence_is_paused", e), 1);
    Do("layer_sequence_play", e);
    RunFrames(1);
    EXPECT_DOUBLE_EQ(Get("layer_sequence_get_headpos", e), 4);

    // Play once: runs off the end, stops there and is rewound by play.
    RunFrames(7);
    EXPECT_DOUBLE_EQ(Get("layer_sequence_get_headpos", e), 10);
    EXPECT_DOUBLE_EQ(Get("layer_sequence_is_finished", e), 1);
    RunFrames(1);
    EXPECT_DOUBLE_EQ(Get("layer_sequence_get_headpos", e), 10);
    Do("layer_sequence_play", e);
    EXPECT_DOUBLE_EQ(Get("layer_sequence_is_finished", e), 0);
    EXPECT_DOUBLE_EQ(Get("layer_sequence_get_headpos", e), 0);

    // Head clamped into the sequence; loop wraps; ping-pong turns round.
    Do("layer_sequence_headpos", e, 99);
    EXPECT_DOUBLE_EQ(Get("layer_sequence_get_headpos", e), 10);
    s->loopmode = 1;
    Do("layer_sequence_headpos", e, 9.5);
    RunFrames(1);
    EXPECT_DOUBLE_EQ(Get("layer_sequence_get_headpos", e), 0.5);
    s->loopmode = 2;
    Do("layer_sequence_headpos", e, 9.5);
    RunFrames(1);
    EXPECT_DOUBLE_EQ(Get("layer_sequence_get_headpos", e), 9.5);
    EXPECT_DOUBLE_EQ(Get("layer_sequence_get_headdir", e), -1);
    RunFrames(2);
    EXPECT_DOUBLE_EQ(Get("layer_sequence_get_headpos", e), 7.5);
    Do("layer_sequence_headdir", e, 0);  // 0 leaves the direction
    EXPECT_DOUBLE_EQ(Get("layer_sequence_get_headdir", e), -1);
    Do("layer_sequence_speedscale", e, 2);
    RunFrames(1);
    EXPECT_DOUBLE_EQ(Get("layer_sequence_get_headpos", e), 5.5);
}

TEST_F(SeqPlayback, ASpriteFollowsItsPositionCurveOnScreen) {
    ASSERT_TRUE(StartRoom());
    const int32_t sprite = SolidSprite(RD_RED, 8, 8);
    CSequence* s = NewSequence(40, 1, 15);
    CSequenceTrack* graphic = Track_Create(TRACK_GRAPHIC);
    AddKey(graphic, KEY_GRAPHIC, 0, 40)->spriteIndex = sprite;
    AddParameter(graphic, 14, {{0, 0, 0}, {30, 30, 30}});  // (0, 0) at 0 to (30, 30) at 30
    s->AddTrackFront(graphic);
    const int32_t e = Place(s, 4, 2);  // the element's position moves the whole sequence
    ASSERT_GE(e, 0);

    // Frame 0, drawn still; then 15 and 30 as the head moves 15 a frame.
    Do("layer_sequence_pause", e);
    RunFrames(1);
    Do("layer_sequence_play", e);
    for (int step = 0; step < 3; ++step) {
        if (step > 0) RunFrames(1);
        const int32_t at = step * 15;
        SCOPED_TRACE("head " + std::to_string(at));
        EXPECT_DOUBLE_EQ(Get("layer_sequence_get_headpos", e), at);
        EXPECT_EQ(Screen(4 + at, 2 + at), RdPixel(RD_RED));
        EXPECT_EQ(Screen(4 + at + 7, 2 + at + 7), RdPixel(RD_RED));
        EXPECT_EQ(Screen(4 + at + 8, 2 + at + 8), RdPixel(RD_ROOM));
        EXPECT_EQ(Screen(4 + at - 1, 2 + at), RdPixel(RD_ROOM));
    }
}

TEST_F(SeqPlayback, AClipMaskShowsItsSubjectOnlyUnderItsMask) {
    ASSERT_TRUE(StartRoom());
    auto graphic = [&](uint32_t colour, int32_t size, float x, float y) {
        CSequenceTrack* t = Track_Create(TRACK_GRAPHIC);
        AddKey(t, KEY_GRAPHIC, 0, 10)->spriteIndex = SolidSprite(colour, size, size);
        AddParameter(t, 14, {{0, x, y}});
        return t;
    };
    CSequence* s = NewSequence(10, 1);
    CSequenceTrack* clip = Track_Create(TRACK_CLIPMASK);
    CSequenceTrack* mask = Track_Create(TRACK_CLIPMASK_MASK);
    CSequenceTrack* subject = Track_Create(TRACK_CLIPMASK_SUBJECT);
    mask->AddChildFront(graphic(RD_GREEN, 4, 6, 6));
    subject->AddChildFront(graphic(RD_RED, 16, 0, 0));
    clip->AddChildFront(subject);
    clip->AddChildFront(mask);
    s->AddTrackFront(graphic(RD_BLUE, 4, 30, 30));  // drawn after the clip mask, unclipped
    s->AddTrackFront(clip);
    ASSERT_GE(Place(s), 0);
    RunFrames(1);

    struct Case {
        int32_t x, y;
        uint32_t colour;
    } cases[] = {
        {6, 6, RD_RED}, {9, 9, RD_RED},       // the subject under the mask, the mask itself unseen
        {5, 6, RD_ROOM}, {10, 9, RD_ROOM},    // the subject beside it cut away
        {0, 0, RD_ROOM}, {15, 15, RD_ROOM},
        {30, 30, RD_BLUE}, {33, 33, RD_BLUE}, // states put back afterwards
    };
    for (const Case& c : cases) EXPECT_EQ(Screen(c.x, c.y), RdPixel(c.colour)) << c.x << "," << c.y;
}

TEST_F(SeqPlayback, ANineSliceSpriteStretchesUnderItsTrackScale) {
    ASSERT_TRUE(StartRoom());
    // 12 x 12: a green border two pixels wide round a red middle.
    std::vector<uint32_t> pixels(144, RdPixel(RD_GREEN));
    for (int y = 2; y < 10; ++y)
        for (int x = 2; x < 10; ++x) pixels[(size_t)(y * 12 + x)] = RdPixel(RD_RED);
    auto* sprite = new CSprite();
    ASSERT_TRUE(sprite->LoadFromPixels(pixels.data(), 12, 12, 1, false, false, false, 0, 0, true));
    sprite->spriteIndex = Sprite_Append(sprite);
    CSequence* s = NewSequence(10, 1);
    CSequenceTrack* graphic = Track_Create(TRACK_GRAPHIC);
    AddKey(graphic, KEY_GRAPHIC, 0, 10)->spriteIndex = sprite->spriteIndex;
    AddParameter(graphic, 15, {{0, 2, 2}});  // twice the size
    s->AddTrackFront(graphic);
    ASSERT_GE(Place(s), 0);

    struct Case {
        const char* what;
        bool nineSlice;
        int32_t redFrom, redTo;  // the red middle along the diagonal
    } cases[] = {
        {"scaled", false, 4, 19},
        {"stretched: the border keeps its width", true, 2, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CNineSliceData* slices = NineSlice_Create();
        slices->SetSlices(2, 2, 2, 2);
        slices->enabled = c.nineSlice;
        sprite->SetNineSlice(slices);
        RunFrames(1);
        EXPECT_EQ(Screen(c.redFrom - 1, c.redFrom - 1), RdPixel(RD_GREEN));
        EXPECT_EQ(Screen(c.redFrom, c.redFrom), RdPixel(RD_RED));
        EXPECT_EQ(Screen(c.redTo, c.redTo), RdPixel(RD_RED));
        EXPECT_EQ(Screen(c.redTo + 1, c.redTo + 1), RdPixel(RD_GREEN));
        EXPECT_EQ(Screen(23, 23), RdPixel(RD_GREEN));
        EXPECT_EQ(Screen(24, 24), RdPixel(RD_ROOM));
    }
}

TEST_F(SeqPlayback, WrappedTextOverflowingItsFrameIsCutToTheFrame) {
    ASSERT_TRUE(StartRoom());
    // Lit pixels (not the room colour) right of the frame's column x 25 and
    // inside it.
    auto lit = [](bool right) {
        int n = 0;
        for (int32_t y = 0; y < H; ++y)
            for (int32_t x = right ? 26 : 0; x < (right ? W : 26); ++x) n += Screen(x, y) != RdPixel(RD_ROOM);
        return n;
    };
    struct Case {
        const char* what;
        bool wrap;
        bool pastTheFrame;
    } cases[] = {
        {"wrapped words wider than the frame are cut at its edge", true, false},
        {"unwrapped text is never cut", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSequence* s = NewSequence(10, 1);
        CSequenceTrack* text = Track_Create(TRACK_TEXT);
        CTrackKeyBase* key = AddKey(text, KEY_TEXT, 0, 10);
        key->text = Sequence_CopyText("MMMMMM MMMMMM MMMMMM");
        key->wrap = c.wrap;
        AddParameter(text, 20, {{0, 24, 40}});  // a frame 24 x 40
        s->AddTrackFront(text);
        const int32_t e = Place(s);
        ASSERT_GE(e, 0);
        RunFrames(1);
        EXPECT_GT(lit(false), 0);
        EXPECT_EQ(lit(true) > 0, c.pastTheFrame);
        Do("layer_sequence_destroy", e);
        RunFrames(1);
        EXPECT_EQ(lit(false) + lit(true), 0);  // the element gone, nothing is drawn
    }
}

TEST_F(SeqPlayback, AnInstanceTrackMovesARealInstanceAndSetsItsImage) {
    ASSERT_TRUE(StartRoom());
    CSequence* s = NewSequence(30, 1);
    CSequenceTrack* track = Track_Create(TRACK_INSTANCE);
    AddKey(track, KEY_INSTANCE, 0, 30)->objectIndex = 1;  // o_actor
    AddParameter(track, 14, {{0, 10, 20}, {20, 30, 40}});
    AddParameter(track, 18, {{0, 2, 0}, {20, 2, 0}});  // image index 2 throughout
    AddParameter(track, 17, {{0, 0.5f, 0}});           // image speed 0.5
    s->AddTrackFront(track);
    const int32_t e = Place(s);
    ASSERT_GE(e, 0);

    RunFrames(10);  // head 10
    CInstance* actor = FirstOf(1);
    ASSERT_NE(actor, nullptr);
    EXPECT_FLOAT_EQ(actor->x, 20);
    EXPECT_FLOAT_EQ(actor->y, 30);
    EXPECT_FLOAT_EQ(actor->image_index, 2);
    EXPECT_FLOAT_EQ(actor->image_speed, 0.5f);
    CSequenceInstance* inst = SequenceInstance_Get(0);
    ASSERT_NE(inst, nullptr);
    ASSERT_NE(inst->firstNode, nullptr);
    EXPECT_FLOAT_EQ(inst->firstNode->imageOffset, 5);  // 10 frames into the key at half speed
    EXPECT_EQ(inst->firstNode->instanceID, actor->id);
    EXPECT_TRUE(actor->instanceFlags & INSTANCE_SEQUENCE_CONTROLLED);
    EXPECT_EQ(actor->sequenceInstance, SequenceInstance_GetByIndex(0));

    // Paused: the actor leaves sequence control and keeps its place.
    Do("layer_sequence_pause", e);
    RunFrames(1);
    EXPECT_FALSE(actor->instanceFlags & INSTANCE_SEQUENCE_CONTROLLED);
    EXPECT_EQ(actor->sequenceInstance, nullptr);
    EXPECT_FLOAT_EQ(actor->x, 20);

    // Destroying the element destroys the instance the sequence made.
    Do("layer_sequence_destroy", e);
    RunFrames(1);
    EXPECT_EQ(FirstOf(1), nullptr);
    EXPECT_EQ(SequenceInstance_TableCount(), 0);
}

TEST_F(SeqPlayback, MomentsAndMessagesAreDeliveredOnceEachInOrder) {
    ASSERT_TRUE(StartRoom());
    CSequence* s = NewSequence(10, 1);
    auto* names = new ChannelMap(1);
    auto* texts = new CTrackKeyBase(KEY_MESSAGE);
    const char* const words[2] = {"a", "b"};
    texts->SetEvents(2, words);
    names->Insert(0, texts);
    ASSERT_TRUE(s->messageEventKeyframes->AddKeyframe(2, 0, false, false, names));
    for (auto [frame, routine] : {std::pair{3.0f, &MomentB}, std::pair{2.0f, &MomentA}}) {
        auto* map = new ChannelMap(1);
        auto* k = new CTrackKeyBase(KEY_MOMENT);
        RValue method;
        Method_Create(&method, routine, nullptr);
        ObjectBase_SetMemberValue(k, "event", &method);
        map->Insert(0, k);
        ASSERT_TRUE(s->momentKeyframes->AddKeyframe(frame, 0, false, false, map));
    }
    RValue hears;
    Method_Create(&hears, SequenceHears, nullptr);
    ObjectBase_SetMemberValue(s, "event_broadcast_message", &hears);
    const int32_t e = Place(s);
    ASSERT_GE(e, 0);

    RunFrames(2);  // head 0 to 2: a key is passed once the head leaves it
    EXPECT_TRUE(g_Calls.empty());
    RunFrames(1);  // 2 to 3: the message and moment a
    const std::string id = std::to_string(e);
    EXPECT_EQ(trace, (Trace{"message sequence event " + id + " a o_listener 100001",
                            "message sequence event " + id + " b o_listener 100001"}));
    EXPECT_EQ(g_Calls, (Trace{"sequence hears 1", "sequence hears 1", "moment a 0"}));
    EXPECT_EQ(Global_GetEventData(), -1);
    RunFrames(1);  // 3 to 4: moment b only
    EXPECT_EQ(g_Calls.back(), "moment b 0");
    EXPECT_EQ(g_Calls.size(), 4u);
    EXPECT_EQ(trace.size(), 2u);

    // A paused instance delivers nothing.
    Do("layer_sequence_pause", e);
    Do("layer_sequence_headpos", e, 1.5);
    RunFrames(3);
    EXPECT_EQ(g_Calls.size(), 4u);
}

TEST_F(SeqPlayback, DestroyingTheLayerMidPlayLeavesNothingBehind) {
    ASSERT_TRUE(StartRoom());
    CSequence* s = NewSequence(30, 1);
    CSequenceTrack* track = Track_Create(TRACK_INSTANCE);
    AddKey(track, KEY_INSTANCE, 0, 30)->objectIndex = 1;
    s->AddTrackFront(track);
    const int32_t a = Place(s), b = Place(s);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    RunFrames(3);
    EXPECT_EQ(SequenceInstance_TableCount(), 2);
    int actors = 0;
    for (CInstance* i = g_RunRoom->active.head; i; i = i->nextInRoom) actors += i->objectIndex == 1;
    EXPECT_EQ(actors, 2);  // one per element

    Layer_DestroyById(g_RunRoom, layer->id);
    RunFrames(1);
    EXPECT_EQ(SequenceInstance_TableCount(), 0);
    EXPECT_TRUE(g_RunRoom->sequenceElements.empty());
    EXPECT_EQ(FirstOf(1), nullptr);
    EXPECT_DOUBLE_EQ(Get("layer_sequence_get_headpos", a), -1);
}

TEST_F(SeqPlayback, ScriptMembersOfTheInstanceAndItsNodes) {
    ASSERT_TRUE(StartRoom());
    const int32_t sprite = SolidSprite(RD_RED, 8, 8);
    CSequence* s = NewSequence(40, 1);
    CSequenceTrack* graphic = Track_Create(TRACK_GRAPHIC);
    AddKey(graphic, KEY_GRAPHIC, 0, 40)->spriteIndex = sprite;
    AddParameter(graphic, 14, {{0, 0, 0}, {30, 30, 60}});
    s->AddTrackFront(graphic);
    const int32_t e = Place(s);
    ASSERT_GE(e, 0);
    RunFrames(3);
    CSequenceInstance* inst = SequenceInstance_Get(0);
    ASSERT_NE(inst, nullptr);

    EXPECT_DOUBLE_EQ(ReadReal(inst, "elementID"), e);
    EXPECT_DOUBLE_EQ(ReadReal(inst, "headPosition"), 3);
    WriteMember(inst, "headPosition", RValue_Real(99));  // clamped to the length
    EXPECT_DOUBLE_EQ(ReadReal(inst, "headPosition"), 40);
    WriteMember(inst, "volume", RValue_Real(-1));
    EXPECT_DOUBLE_EQ(ReadReal(inst, "volume"), 0);
    WriteMember(inst, "headDirection", RValue_Real(0));  // 0 leaves it
    EXPECT_DOUBLE_EQ(ReadReal(inst, "headDirection"), 1);
    EXPECT_DOUBLE_EQ(ReadReal(inst, "event_data"), -1);

    RValue tracks = ReadMember(inst, "activeTracks");
    ASSERT_EQ(RValue_Kind(tracks), (uint32_t)VALUE_ARRAY);
    ASSERT_EQ(tracks.arr->length, 1);
    QVObjectBase* node = tracks.arr->elements[0].obj;
    RValue_Free(&tracks);
    ASSERT_EQ(node, inst->firstNode);
    EXPECT_DOUBLE_EQ(ReadReal(node, "posx"), 3);
    EXPECT_DOUBLE_EQ(ReadReal(node, "posy"), 6);
    EXPECT_DOUBLE_EQ(ReadReal(node, "spriteIndex"), sprite);
    EXPECT_DOUBLE_EQ(ReadReal(node, "instanceID"), -4);
    EXPECT_DOUBLE_EQ(ReadReal(node, "parent"), -1);

    // A position write rebuilds the matrix at once.
    WriteMember(node, "posx", RValue_Real(5));
    EXPECT_DOUBLE_EQ(ReadReal(node, "matrix", 12), 5);
    EXPECT_DOUBLE_EQ(ReadReal(node, "matrix", 13), 6);
    // A packed colour: alpha in the top byte, red next.
    WriteMember(node, "colormultiply", RValue_Real((double)0x40FF0000u));
    EXPECT_NEAR(ReadReal(node, "colourmultiply", 0), 64 / 255.0, 1e-6);
    EXPECT_DOUBLE_EQ(ReadReal(node, "colormultiply", 1), 1);
    EXPECT_DOUBLE_EQ(ReadReal(node, "colormultiply", 3), 0);
    EXPECT_TRUE(static_cast<TrackEvalNode*>(node)->paramMask & PARAM_BLEND_MULTIPLY);

    ErrorCapture errors;
    WriteMember(node, "matrix", RValue_Real(1));
    EXPECT_EQ(errors.last(), "Invalid array passed to matrix property");
    WriteMember(node, "coloradd", RValue_Real(1), 4);
    EXPECT_EQ(errors.last(), "Trying to access index 4 from an array with 4 elements");
    RValue none = ReadMember(node, "activeTracks", 0);
    RValue_Free(&none);
    EXPECT_EQ(errors.last(), "trying to access index 0 from an array with 0 elements");
}

TEST_F(SeqPlayback, OverridingTheObjectOfInstanceKeys) {
    ASSERT_TRUE(StartRoom());
    CInstance* listener = FirstOf(0);
    ASSERT_NE(listener, nullptr);
    // Two keyframes whose keys use o_actor: two paths, one instance each.
    CSequence* s = NewSequence(30, 1);
    CSequenceTrack* track = Track_Create(TRACK_INSTANCE);
    AddKey(track, KEY_INSTANCE, 0, 15)->objectIndex = 1;
    AddKey(track, KEY_INSTANCE, 15, 15)->objectIndex = 1;
    s->AddTrackFront(track);

    // Overrides made before the first update.
    struct Case {
        const char* what;
        int32_t object, replacement;
        int actors, stands;
        bool adopts;
    } cases[] = {
        {"another object's keys are left", 0, 2, 2, 0, false},
        {"every key makes o_stand", -3, 2, 0, 2, false},
        {"the actor's keys make o_stand", 1, 2, 0, 2, false},
        {"every key adopts the listener", -3, listener->id, 0, 0, true},
        {"an object that does not exist makes nothing", -3, 99, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t e = Place(s);
        ASSERT_GE(e, 0);
        RValue inst = Call("layer_sequence_get_instance", {RValue_Real(e)});
        ASSERT_EQ(RValue_Kind(inst), (uint32_t)VALUE_OBJECT);
        {
            ErrorCapture errors;  // a missing object is reported by instance creation
            Call("sequence_instance_override_object",
                 {inst, RValue_Real(c.object), RValue_Real(c.replacement)});
            EXPECT_EQ(SequenceEvalStack_Depth(), 0);
            RunFrames(1);
        }
        EXPECT_EQ(Count(1), c.actors);
        EXPECT_EQ(Count(2), c.stands);
        const ManagedInstanceEntry* adopted = nullptr;
        static_cast<CSequenceInstance*>(inst.obj)->instanceMap.ForEach([&](const ObjectPath&, ManagedInstanceEntry& m) {
            if (m.instanceId == listener->id && !m.createdBySequence) adopted = &m;
        });
        EXPECT_EQ(adopted != nullptr, c.adopts);
        EXPECT_EQ((listener->instanceFlags & INSTANCE_SEQUENCE_CONTROLLED) != 0, c.adopts);
        EXPECT_EQ(listener->sequenceInstance, c.adopts ? inst.obj : nullptr);

        // The sequence destroys what it made; the adopted instance lives on, released.
        Do("layer_sequence_destroy", e);
        RunFrames(1);
        EXPECT_EQ(Count(1) + Count(2), 0);
        ASSERT_EQ(FirstOf(0), listener);
        EXPECT_FALSE(listener->instanceFlags & (INSTANCE_SEQUENCE_CONTROLLED | INSTANCE_SEQUENCE_CREATED));
        EXPECT_EQ(listener->sequenceInstance, nullptr);
    }

    // Mid-play: the actors the sequence made go at once, and the override
    // entries stay empty until the keys are synchronised again.
    const int32_t e = Place(s);
    RunFrames(1);
    ASSERT_EQ(Count(1), 2);
    RValue inst = Call("layer_sequence_get_instance", {RValue_Real(e)});
    Call("sequence_instance_override_object", {inst, RValue_Real(1), RValue_Real(2)});
    EXPECT_EQ(Count(1), 0);
    RunFrames(2);
    EXPECT_EQ(Count(1) + Count(2), 0);
}

TEST_F(SeqPlayback, AGraphicTrackDeliversItsSpritesMessagesOnceEachInOrder) {
    ASSERT_TRUE(StartRoom(AddWalkingSprites));
    ASSERT_NE(Sprite_GetByIndex(0)->sequence, nullptr);
    CSequence* s = NewSequence(40, 1);
    CSequenceTrack* graphic = Track_Create(TRACK_GRAPHIC);
    AddKey(graphic, KEY_GRAPHIC, 0, 40)->spriteIndex = 0;
    s->AddTrackFront(graphic);
    const int32_t e = Place(s);
    ASSERT_GE(e, 0);
    RunFrames(1);  // head 0 to 1: a key is passed once the head leaves it
    EXPECT_TRUE(trace.empty());
    CSequenceInstance* inst = SequenceInstance_Get(0);
    ASSERT_NE(inst, nullptr);
    const std::string said = "message sprite event " + std::to_string(inst->id) + " ";
    const std::string heard = " o_listener 100001";
    RunFrames(1);  // 1 to 2: both texts of the key at 1
    EXPECT_EQ(trace, (Trace{said + "step" + heard, said + "dust" + heard}));
    RunFrames(2);  // to 4, where the sprite's four-frame sequence starts again
    EXPECT_EQ(trace.size(), 3u);
    EXPECT_EQ(trace.back(), said + "land" + heard);
    RunFrames(2);  // round again: the key at 1 once more, nothing twice
    EXPECT_EQ(trace.size(), 5u);
    EXPECT_EQ(trace.back(), said + "dust" + heard);

    // A paused sequence plays its sprite no further.
    Do("layer_sequence_pause", e);
    RunFrames(4);
    EXPECT_EQ(trace.size(), 5u);
}

TEST_F(SeqPlayback, AnInstancePlaysItsSpritesSequence) {
    ASSERT_TRUE(StartRoom([this](DataFile& f) {
        AddWalkingSprites(f);
        f.objects[1].events = {{EVENT_OTHER, 7, Logs("kiv_Object_o_actor_Other_7", "animation end")}};
        f.rooms[0].instances.push_back(At(1, 100002));
        f.header.lastInstanceId = 100002;
    }));
    CInstance* actor = FirstOf(1);
    ASSERT_NE(actor, nullptr);
    actor->spriteIndex = 1;
    actor->image_speed = 1;
    const CLayerInstanceElement* element = Room_FindInstanceElement(g_RunRoom, actor->id);
    const std::string said = "message sprite event " + std::to_string(element ? element->id : -1) + " ";
    const std::string heard = " o_listener 100001";

    // The frames track gives the image at the head, between keys too.
    const struct {
        float head, image;
        Trace newLines;
    } frames[] = {
        {1, 1, {}},
        {2, 3, {said + "step" + heard, said + "dust" + heard}},
        {3, 3.5f, {}},
        {0, 0, {"animation end o_actor 100002", said + "land" + heard}},  // the sequence loops
    };
    for (const auto& f : frames) {
        SCOPED_TRACE(f.head);
        const size_t before = trace.size();
        RunFrames(1);
        EXPECT_FLOAT_EQ(actor->sequenceHead, f.head);
        EXPECT_FLOAT_EQ(actor->image_index, f.image);
        EXPECT_EQ(Trace(trace.begin() + (long)before, trace.end()), f.newLines);
    }

    // A script's image index moves the head to that frame's key first.
    actor->image_index = 2;
    RunFrames(1);
    EXPECT_FLOAT_EQ(actor->sequenceHead, 3);
    EXPECT_FLOAT_EQ(actor->image_index, 3.5f);
}

TEST_F(SeqPlayback, AGraphicTrackShowsTheFrameItsSpritesFrameSequenceHolds) {
    ASSERT_TRUE(StartRoom());
    const int32_t index = ColourFramesSprite();
    CSequence* s = NewSequence(40, 1);
    CSequenceTrack* graphic = Track_Create(TRACK_GRAPHIC);
    AddKey(graphic, KEY_GRAPHIC, 0, 40)->spriteIndex = index;
    s->AddTrackFront(graphic);
    ASSERT_GE(Place(s, 4, 2), 0);
    ExpectTheColourFramesShown();
}

TEST_F(SeqPlayback, ASpriteElementPlaysItsSpritesSequence) {
    ASSERT_TRUE(StartRoom(AddWalkingSprites));
    const int32_t e = PlaceSprite(1);  // the walk cycle, one frame a game frame
    ASSERT_GE(e, 0);
    auto* element = static_cast<CLayerSpriteElement*>(Layer_FindElement(g_RunRoom, e));
    ASSERT_NE(element, nullptr);
    const std::string said = "message sprite event " + std::to_string(e) + " ";
    const std::string heard = " o_listener 100001";

    // As an instance plays it: the frames track gives the image at the
    // head, and the messages passed go out once each, as the element's.
    const struct {
        float head, image;
        Trace newLines;
    } frames[] = {
        {1, 1, {}},
        {2, 3, {said + "step" + heard, said + "dust" + heard}},
        {3, 3.5f, {}},
        {0, 0, {said + "land" + heard}},  // the sequence loops
    };
    for (const auto& f : frames) {
        SCOPED_TRACE(f.head);
        const size_t before = trace.size();
        RunFrames(1);
        EXPECT_FLOAT_EQ(element->sequence_head, f.head);
        EXPECT_FLOAT_EQ(element->image_index, f.image);
        EXPECT_EQ(Trace(trace.begin() + (long)before, trace.end()), f.newLines);
    }

    // The element's speed scales the step; a ping-pong loop turns it.
    Sprite_GetByIndex(1)->sequence->loopmode = 2;
    Do("layer_sprite_speed", e, 2);
    const float heads[][2] = {{2, 1}, {4, -1}, {2, -1}, {0, -1}, {2, 1}};
    for (const auto& h : heads) {
        RunFrames(1);
        EXPECT_FLOAT_EQ(element->sequence_head, h[0]);
        EXPECT_FLOAT_EQ(element->sequence_direction, h[1]);
    }

    // layer_sprite_index names a key of the frames track (wrapped to the
    // three keys) and a point within it: the head moves there.
    Sprite_GetByIndex(1)->sequence->loopmode = 1;
    Do("layer_sprite_speed", e, 1);
    const struct {
        double frame;
        float head, stored, next;
    } moves[] = {{2, 2, 2, 3.5f}, {4.5, 1.5f, 1.5f, 3.25f}, {-1, 2, 2, 3.5f}};
    for (const auto& m : moves) {
        SCOPED_TRACE(m.frame);
        Do("layer_sprite_index", e, m.frame);
        EXPECT_FLOAT_EQ(element->sequence_head, m.head);
        EXPECT_DOUBLE_EQ(Get("layer_sprite_get_index", e), m.stored);
        RunFrames(1);
        EXPECT_FLOAT_EQ(element->image_index, m.next);
    }
}

TEST_F(SeqPlayback, ASpriteElementShowsTheFrameItsSpritesSequenceHolds) {
    ASSERT_TRUE(StartRoom());
    const int32_t index = ColourFramesSprite();
    Sprite_GetByIndex(index)->sequence->playbackSpeedType = 1;  // one frame a game frame
    ASSERT_GE(PlaceSprite(index, 4, 2), 0);
    ExpectTheColourFramesShown();
}

TEST_F(SeqPlayback, AnAdoptedInstanceIsDrivenFromTheFirstFrame) {
    ASSERT_TRUE(StartRoom());
    CInstance* listener = FirstOf(0);
    ASSERT_NE(listener, nullptr);
    CSequence* s = NewSequence(30, 1);
    CSequenceTrack* track = Track_Create(TRACK_INSTANCE);
    AddKey(track, KEY_INSTANCE, 0, 30)->objectIndex = 1;
    AddParameter(track, 14, {{0, 10, 20}, {20, 30, 40}});
    s->AddTrackFront(track);
    const int32_t e = Place(s);
    ASSERT_GE(e, 0);
    RValue inst = Call("layer_sequence_get_instance", {RValue_Real(e)});
    ASSERT_EQ(RValue_Kind(inst), (uint32_t)VALUE_OBJECT);
    Call("sequence_instance_override_object", {inst, RValue_Real(-3), RValue_Real(listener->id)});
    for (int frame = 1; frame <= 3; ++frame) {
        SCOPED_TRACE(frame);
        RunFrames(1);
        EXPECT_TRUE(listener->instanceFlags & INSTANCE_SEQUENCE_CONTROLLED);
        EXPECT_EQ(listener->sequenceInstance, inst.obj);
        EXPECT_FLOAT_EQ(listener->x, 10 + frame);
    }
    EXPECT_EQ(Count(1), 0);  // nothing made
}

TEST_F(SeqPlayback, TheFrameASpriteFramesTrackShowsBetweenItsKeys) {
    struct Key {
        float frame, length;
        bool stretch;
        int32_t image;
    };
    struct Case {
        const char* what;
        std::vector<Key> keys;
        float at, frame;
    } cases[] = {
        {"between two keys", {{0, 10, false, 0}, {10, 10, false, 5}}, 5, 2.5f},
        {"a lone key moves toward the next image", {{0, 4, false, 3}}, 2, 3.5f},
        {"past a lone key", {{0, 4, false, 3}}, 4, -1},
        {"before the first key", {{2, 4, false, 3}}, 1, -1},
        {"a stretched key runs to the next", {{0, 1, true, 0}, {10, 10, false, 5}}, 9.5f, 4.75f},
        {"the last key after a stretched one", {{0, 1, true, 0}, {10, 10, false, 5}}, 12, 5.2f},
        {"a lone stretched key covers everything after it", {{0, 1, true, 3}}, 1000, 1003},
    };
    for (const Case& c : cases) {
        CSequenceTrack* track = Track_Create(TRACK_SPRITE_FRAMES);
        for (const Key& k : c.keys) {
            auto* map = new ChannelMap(1);
            auto* v = new CTrackKeyBase(KEY_SPRITE_FRAMES);
            v->channel = 0;
            v->imageIndex = k.image;
            map->Insert(0, v);
            ASSERT_TRUE(track->keyframeStore->AddKeyframe(k.frame, k.length, k.stretch, false, map));
        }
        EXPECT_FLOAT_EQ(SpriteFramesTrack_GetFrame(track, c.at), c.frame) << c.what;
    }
    EXPECT_EQ(SpriteFramesTrack_GetFrame(nullptr, 0), -1);
}

}  // namespace seq_playback_test
