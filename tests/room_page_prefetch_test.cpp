// A room's start decodes ahead the pages it may draw: its instances' own
// sprites, and the sprites its objects' code (and their parents') names, as
// the data file's drawn-sprite chunk lists them; an object's first instance
// made by code queues what its code names. A file without that chunk loads
// as before and queues its instances' sprites only; a damaged chunk is
// refused with what is wrong.
#include <gtest/gtest.h>

#include <sched.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/builtins/BuiltinsUpcalls.h"
#include "runtime/datafile/DrawnSprites.h"
#include "runtime/datawriter/DataWriter_Drawn.h"
#include "runtime/datawriter/DataWriter_Sprite.h"
#include "runtime/datawriter/DataWriter_Texture.h"
#include "runtime/graphics/BaseSizeDraw.h"
#include "runtime/graphics/GPUTexture.h"
#include "runtime/graphics/GraphicsUpcalls.h"
#include "runtime/graphics/Surface.h"
#include "runtime/graphics/TexturePage.h"
#include "runtime/graphics/TexturePrefetch.h"
#include "runtime/graphics/TextureResidency.h"
#include "runtime/loop/RunCommands.h"
#include "runtime/rooms/InstanceLifetime.h"
#include "runtime/rooms/Room.h"
#include "runtime/rooms/RoomPages.h"
#include "runtime/rooms/RoomsUpcalls.h"
#include "runtime/sprites/Sprite_Class.h"
#include "support/GfxTestKit.h"
#include "support/LoopGameFixture.h"

namespace room_page_prefetch_test {

namespace {

using namespace DataWriter;

class RoomPages : public LoopGameTest {
protected:
    void SetUp() override {
        LoopGameTest::SetUp();
        UseTheRunnersModules();
        TexturePrefetch_Reset();
    }
    void TearDown() override {
        TexturePrefetch_Reset();
        LoopGameTest::TearDown();
        g_RoomsUpcalls = RoomsUpcalls();
        g_BuiltinsUpcalls = BuiltinsUpcalls();
        g_SpritesUpcalls = SpritesUpcalls();
        GraphicsUpcalls_Reset();
    }

    // A room holding one instance of the object.
    static Room RoomOfOne(const char* name, int32_t object, int32_t id) {
        Room room;
        room.name = name;
        Instance at;
        at.object = object;
        at.id = id;
        room.instances.push_back(at);
        return room;
    }

    // Five 8 x 8 sprites, each on a page of its own (`side` texels square);
    // the card (sprite 0) is a child of the base and the room holds one
    // card; the third object has no sprite and no instance.
    static DataFile CardGame(int32_t side = 8) {
        DataFile f;
        TextureChunks c;
        std::vector<SpriteRecord> sprites;
        for (int16_t i = 0; i < 5; ++i) {
            std::vector<uint32_t> px((size_t)side * side, 0xFF000000u | (uint32_t)(0x112233 * (i + 1)));
            for (size_t k = 1; k < px.size(); k += 2) px[k] ^= 0x000080u;  // two colours: numbers take room
            TextureRecord t;
            t.width = t.height = side;
            t.blob = EncodeTextureBlob(px.data(), side, side, BlobKind::Png);
            c.textures.push_back(t);
            SpriteRecord s;
            s.name = "spr_" + std::to_string(i);
            s.width = s.height = 8;
            s.bboxRight = s.bboxBottom = 7;
            s.frames = {WholeImageEntry(i, 0, 0, 8, 8)};
            sprites.push_back(s);
        }
        AddTextureChunks(f, c);
        f.raw.push_back(SpriteChunk(sprites));
        Object base;
        base.name = "o_base";
        Object card;
        card.name = "o_card";
        card.sprite = 0;
        card.parent = 0;
        Object made;
        made.name = "o_made";
        f.objects = {base, card, made};
        f.rooms = {RoomOfOne("rm_cards", 1, 100001)};
        f.header.roomOrder = {0};
        return f;
    }
    // The card game with a room after its first, holding one instance of
    // the third object, which shows sprite 3.
    static DataFile CardGameOfTwoRooms() {
        DataFile f = CardGame();
        f.objects[2].sprite = 3;
        f.rooms.push_back(RoomOfOne("rm_after", 2, 100002));
        f.header.roomOrder = {0, 1};
        return f;
    }
    // An animation of kFrames frames, each on a page of its own, and a
    // sprite packed onto its last page; a room of one instance without a
    // sprite.
    static constexpr int16_t kFrames = 12;
    static DataFile AnimationGame() {
        DataFile f;
        TextureChunks c;
        for (int16_t i = 0; i < kFrames; ++i) {
            std::vector<uint32_t> px(64, 0xFF000000u | (uint32_t)(0x010203 * (i + 1)));
            TextureRecord t;
            t.width = t.height = 8;
            t.blob = EncodeTextureBlob(px.data(), 8, 8, BlobKind::Png);
            c.textures.push_back(t);
        }
        AddTextureChunks(f, c);
        SpriteRecord anim;
        anim.name = "spr_anim";
        anim.width = anim.height = 8;
        anim.bboxRight = anim.bboxBottom = 7;
        for (int16_t i = 0; i < kFrames; ++i) anim.frames.push_back(WholeImageEntry(i, 0, 0, 8, 8));
        SpriteRecord tail = anim;  // a sprite packed onto the animation's last page
        tail.name = "spr_tail";
        tail.frames = {WholeImageEntry(kFrames - 1, 0, 0, 8, 8)};
        f.raw.push_back(SpriteChunk({anim, tail}));
        Object none;
        none.name = "o_none";
        f.objects = {none};
        f.rooms = {RoomOfOne("rm_anim", 0, 100001)};
        f.header.roomOrder = {0};
        return f;
    }
    // Which of the five sprites' pages are queued.
    static std::vector<bool> Queued() {
        std::vector<bool> queued;
        for (int32_t s = 0; s < 5; ++s) queued.push_back(TexturePrefetch_Holds(g_TextureServices.spriteFirstTexture(s)));
        return queued;
    }
};

TEST_F(RoomPages, ARoomStartAndAnInstanceMadeByCodeQueueThePagesTheirCodeDraws) {
    struct Case {
        const char* what;
        bool chunk;
        std::vector<bool> atRoomStart, afterTheInstance;  // sprites 0 .. 4
    };
    const Case cases[] = {
        // The card draws sprite 1 in code, its parent sprite 2, and an object
        // the card's code names draws 4; the made object draws sprite 3.
        {"with the drawn-sprite chunk", true, {true, true, true, false, true}, {true, true, true, true, true}},
        {"a file of the old form", false, {true, false, false, false, false}, {true, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataFile f = CardGame();
        if (c.chunk) f.raw.push_back(DrawnChunk({{1, 1, {1, 4}}, {0, 1, {2}}, {2, 1, {3}}}));
        ASSERT_TRUE(Start(f));
        EXPECT_EQ(DrawnSprites_Of(1) != nullptr, c.chunk);
        // What the load and the first start queued is forgotten: the room starts again.
        TexturePrefetch_Reset();
        RoomPages_Reset();
        Run_SwitchRoom(0);
        EXPECT_EQ(Queued(), c.atRoomStart);
        ASSERT_NE(Instance_CreateDepth(2, 0, 0, 0, nullptr), nullptr);
        EXPECT_EQ(Queued(), c.afterTheInstance);
        Runner_ShutdownGame();
    }
}

// Pages let go once no draw used them over the hold are queued again by the
// next instance whose object names them, though its object was queued
// before: the screen that comes back finds them decoded ahead. Pages let go
// without ever being drawn are not: an object made again and again (an
// effect made every frame) would have them decoded and put on the device
// anew after every release, for nothing.
TEST_F(RoomPages, PagesLetGoAreQueuedAgainByTheNextInstanceThatNamesThemOnceTheyWereDrawn) {
    struct Case {
        const char* what;
        bool drawn;
        std::vector<bool> queuedAgain;  // sprites 0 .. 4
    };
    const Case cases[] = {
        {"drawn before they were let go", true, {true, true, true, false, true}},
        {"let go undrawn", false, {false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataFile f = CardGame();
        f.raw.push_back(DrawnChunk({{1, 1, {1, 4}}, {0, 1, {2}}}));
        ASSERT_TRUE(Start(f));
        GfxWorld world;  // the pages go on a device
        if (!world.Start(16, 16)) {
            Runner_ShutdownGame();
            GTEST_SKIP() << "no EGL device can be created here";
        }
        TexturePrefetch_Reset();
        RoomPages_Reset();
        TextureResidency_Reset();
        Run_SwitchRoom(0);
        ASSERT_EQ(Queued(), (std::vector<bool>{true, true, true, false, true}));
        // Put on the device at the frame boundaries, as the loop does.
        ASSERT_TRUE(WithinAMinute([] {
            TexturePrefetch_WaitDecoded();
            TexturePrefetch_FrameBoundary();
            return Queued() == std::vector<bool>(5, false);
        }));
        TextureResidency_SetHold(2);
        TextureResidency_FrameBoundary();  // on the device since the last look: in use from now
        if (c.drawn)
            for (int32_t s : {0, 1, 2, 4}) TextureResidency_NoteUsed(g_TextureServices.spriteFirstTexture(s));
        for (int i = 0; i < 4; ++i) TextureResidency_FrameBoundary();
        EXPECT_EQ(TextureResidency_Releases(), 4u);
        EXPECT_EQ(TextureResidency_DrawnReleases(), c.drawn ? 4u : 0u);
        ASSERT_NE(Instance_CreateDepth(1, 0, 0, 0, nullptr), nullptr);
        EXPECT_EQ(Queued(), c.queuedAgain);
        TextureResidency_Reset();
        TexturePrefetch_Reset();
        Runner_ShutdownGame();
        world.Stop();
    }
}

// The instances made by code in one frame share one budget for what they
// do not show at once: a run's start that makes a score of objects, each of
// whose code may draw a few pages, decodes a few pages' worth, not each
// object's. Pages of 1024 x 1024, each as large as the budget: the first
// object made queues the page its code draws, the second in the same frame
// only the page its instance shows, and one made after the frame boundary
// the page its code draws again.
TEST_F(RoomPages, InstancesMadeInOneFrameShareOneBudgetForWhatTheirCodeMayDraw) {
    DataFile f = CardGame(1024);
    Object other;  // shows sprite 1, draws sprite 4
    other.name = "o_other";
    other.sprite = 1;
    Object later;  // draws sprite 4 too
    later.name = "o_later";
    f.objects.push_back(other);
    f.objects.push_back(later);
    f.raw.push_back(DrawnChunk({{2, 1, {3}}, {3, 1, {4}}, {4, 1, {4}}}));
    ASSERT_TRUE(Start(f));
    TexturePrefetch_Reset();
    RoomPages_Reset();
    struct Step {
        const char* what;
        int32_t object;
        bool boundaryBefore;
        std::vector<bool> queued;  // sprites 0 .. 4, after it
    };
    const Step steps[] = {
        {"the first object made", 2, false, {false, false, false, true, false}},
        {"a second in the same frame", 3, false, {false, true, false, true, false}},
        {"a third in the next frame", 4, true, {false, true, false, true, true}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.boundaryBefore) RoomPages_FrameBoundary(g_RunRoom);
        ASSERT_NE(Instance_CreateDepth(step.object, 0, 0, 0, nullptr), nullptr);
        EXPECT_EQ(Queued(), step.queued);
    }
    TexturePrefetch_Reset();
    Runner_ShutdownGame();
}

// A frame that changes room draws nothing, so no frame boundary comes
// between the old room's last step and the new room's start: the instances
// the new room's code makes have a budget of their own all the same, not
// what the old room's last instances left of theirs. Pages as large as the
// budget: an object made in the old room takes all of it.
TEST_F(RoomPages, InstancesMadeByANewRoomsCodeHaveABudgetOfTheirOwn) {
    struct Case {
        const char* what;
        bool boundary, roomChange;  // between the two objects made
        bool queued;                // the second one's page, which its code draws
    };
    const Case cases[] = {
        {"in one frame of one room", false, false, false},
        {"after a frame boundary", true, false, true},
        {"after a room change in the frame", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataFile f = CardGame(1024);
        Object later;  // draws sprite 4
        later.name = "o_later";
        f.objects.push_back(later);
        f.raw.push_back(DrawnChunk({{2, 1, {3}}, {3, 1, {4}}}));
        ASSERT_TRUE(Start(f));
        TexturePrefetch_Reset();
        RoomPages_Reset();
        ASSERT_NE(Instance_CreateDepth(2, 0, 0, 0, nullptr), nullptr);
        ASSERT_TRUE(Queued()[3]);
        if (c.boundary) RoomPages_FrameBoundary(g_RunRoom);
        if (c.roomChange) Run_SwitchRoom(0);
        ASSERT_NE(Instance_CreateDepth(3, 0, 0, 0, nullptr), nullptr);
        EXPECT_EQ(Queued()[4], c.queued);
        TexturePrefetch_Reset();
        Runner_ShutdownGame();
    }
}
// A room's start, not only the game's, guesses the pages of the rooms after
// it in room order: a second room's instance has its sprite queued when the
// room before it starts, and not when that room comes last.
TEST_F(RoomPages, ARoomStartQueuesThePagesOfTheRoomsAfterItInRoomOrder) {
    struct Case {
        const char* what;
        std::vector<int32_t> order;
        bool queued;  // the second room's sprite, at the first room's start
    };
    const Case cases[] = {
        {"the second room follows", {0, 1}, true},
        {"the second room comes first", {1, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataFile f = CardGame();
        f.objects[2].sprite = 3;
        f.rooms.push_back(RoomOfOne("rm_after", 2, 100002));
        f.header.roomOrder = c.order;
        ASSERT_TRUE(Start(f));
        TexturePrefetch_Reset();
        RoomPages_Reset();
        Run_SwitchRoom(0);
        EXPECT_TRUE(Queued()[0]);  // the room's own card
        EXPECT_EQ(Queued()[3], c.queued);
        EXPECT_FALSE(Queued()[4]);
        Runner_ShutdownGame();
    }
}

// The guess of the rooms after a room waits through the room's first two
// frames (the one that changes room and the one that first draws it): only
// the room's own pages decode until the second frame boundary.
TEST_F(RoomPages, TheGuessOfTheRoomsAfterWaitsThroughTheRoomsFirstTwoFrames) {
    ASSERT_TRUE(Start(CardGameOfTwoRooms()));
    TexturePrefetch_Reset();
    RoomPages_Reset();
    Run_SwitchRoom(0);
    ASSERT_EQ(Queued(), (std::vector<bool>{true, false, false, true, false}));
    const int64_t decodedAfter[] = {1, 1, 2};  // frame boundaries 0, 1 and 2 after the start
    for (int32_t boundaries = 0; boundaries < 3; ++boundaries) {
        SCOPED_TRACE(::testing::Message() << boundaries << " frame boundaries");
        if (boundaries > 0) TexturePrefetch_FrameBoundary();
        TexturePrefetch_WaitDecoded();
        EXPECT_EQ(TexturePrefetch_Counts().decodedAhead, decodedAfter[boundaries]);
    }
    Runner_ShutdownGame();
}

// A room change asked for (it happens at the frame's end, and the room draws
// first in the frame after) starts the decode of the next room's pages at
// once, at the normal priority: a page not queued goes to the named pages'
// thread, and a page the guess thread has as a guess takes that thread out
// of the idle class. On a loaded core a thread of the lowest priority or of
// the idle class hardly runs, and the room's first draw would decode it.
TEST_F(RoomPages, ARoomChangeAskedForDecodesTheNextRoomsPagesAtTheNormalPriority) {
    const struct {
        const char* what;
        bool guessed;  // the guess thread has the page when the change is asked for
        const char* thread;
    } cases[] = {
        {"a page not queued", false, "Texture Decode"},
        {"a page being decoded as a guess", true, "Texture Guess"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Start(CardGameOfTwoRooms()));
        TexturePrefetch_Reset();
        RoomPages_Reset();
        int32_t page = g_TextureServices.spriteFirstTexture(3);
        TexturePrefetch_PauseDecodes(true);
        if (c.guessed) {
            EXPECT_EQ(TexturePrefetch_SubmitGuess(&page, 1, 1u << 20), 1);
            ASSERT_TRUE(WithinAMinute([&] { return TexturePrefetch_Decoding(page); }));
            EXPECT_EQ(ClassOfThread(c.thread).policy, SCHED_IDLE);
        }
        EXPECT_EQ(TexturePrefetch_Holds(page), c.guessed);
        Room_RequestGoto(1);
        EXPECT_EQ(g_RoomIndex, 0);  // the change is still to come
        EXPECT_TRUE(WithinAMinute([&] { return TexturePrefetch_Decoding(page); }));
        ThreadClass seen = ClassOfThread(c.thread);
        EXPECT_EQ(seen.policy, SCHED_OTHER);
        EXPECT_EQ(seen.nice, NormalNice());
        EXPECT_FALSE(Queued()[4]);  // nothing of a room not asked for
        TexturePrefetch_PauseDecodes(false);
        TexturePrefetch_WaitDecoded();
        Run_HandlePendingRoom();
        ASSERT_EQ(g_RoomIndex, 1);
        GPUTexture_Prefetch(Texture_Lookup(page)->gpuTexture);  // the room's first draw of it
        TexturePrefetchCounts n = TexturePrefetch_Counts();
        EXPECT_EQ(n.decodedAhead, 1);
        EXPECT_EQ(n.decodedInPlace, 0);
        EXPECT_EQ(n.takenBack, 0);
        Runner_ShutdownGame();
    }
}

// An animation whose frames lie on pages of their own: the first draw of
// one of its pages queues the pages it is likely to turn to next, so each is
// decoded ahead of its first draw: the next page at its first frame drawn or
// after a jump, then, once it is seen playing one way, the next three that
// way (backwards too), wrapping round past its ends. A page the animation
// shares with another sprite tells no animation apart and queues nothing;
// nor does a page drawn again.
TEST_F(RoomPages, AnAnimationsPageDrawnFirstQueuesThePagesItTurnsToNext) {
    ASSERT_TRUE(Start(AnimationGame()));
    int32_t pages[kFrames];
    ASSERT_EQ(g_TextureServices.spriteTextures(0, pages, kFrames), kFrames);
    auto queued = [&] {
        std::vector<int32_t> held;
        for (int32_t i = 0; i < kFrames; ++i)
            if (TexturePrefetch_Holds(pages[i])) held.push_back(i);
        return held;
    };
    struct Step {
        const char* what;
        int32_t drawn;  // the frame whose page is drawn
        std::vector<int32_t> queued;  // frames whose pages are queued by it
    };
    const Step steps[] = {
        {"a first frame drawn", 5, {6}},
        {"the one after it: playing forwards", 6, {7, 8, 9}},
        {"the page the other sprite shares", kFrames - 1, {}},
        {"a jump", 3, {4}},
        {"the one before it: playing backwards", 2, {0, 1, 11}},
        {"on backwards, past the first frame", 1, {0, 10, 11}},
        {"a page drawn again", 1, {}},
    };
    TextureResidency_Reset();
    for (const Step& k : steps) {
        SCOPED_TRACE(k.what);
        TexturePrefetch_Reset();
        TextureResidency_NoteUsed(pages[k.drawn]);
        EXPECT_EQ(queued(), k.queued);
    }
    TextureResidency_Reset();
    Runner_ShutdownGame();
}

// A page let go once unused over the hold counts as not drawn again: its
// next first draw reads its animation ahead again, so the animation coming
// round finds its pages decoded ahead once more.
TEST_F(RoomPages, AnAnimationsPageLetGoReadsAheadAgainAtItsNextDraw) {
    ASSERT_TRUE(Start(AnimationGame()));
    GfxWorld world;  // the pages go on a device
    if (!world.Start(16, 16)) {
        Runner_ShutdownGame();
        GTEST_SKIP() << "no EGL device can be created here";
    }
    int32_t pages[kFrames];
    ASSERT_EQ(g_TextureServices.spriteTextures(0, pages, kFrames), kFrames);
    TexturePrefetch_Reset();
    TextureResidency_Reset();
    TextureResidency_SetHold(2);
    GPUTexture* drawn = Texture_GetGPUTexture(pages[5]);  // drawn: set up in place
    ASSERT_NE(drawn, nullptr);
    GPUTexture_Prefetch(drawn);
    EXPECT_TRUE(TexturePrefetch_Holds(pages[6]));
    ASSERT_TRUE(WithinAMinute([&] {
        TexturePrefetch_WaitDecoded();
        TexturePrefetch_FrameBoundary();
        return !TexturePrefetch_Holds(pages[6]);
    }));
    for (int i = 0; i < 4; ++i) TextureResidency_FrameBoundary();
    EXPECT_EQ(TextureResidency_Releases(), 2u);
    TextureResidency_NoteUsed(pages[5]);
    EXPECT_TRUE(TexturePrefetch_Holds(pages[6]));
    TextureResidency_Reset();
    TexturePrefetch_Reset();
    Runner_ShutdownGame();
    world.Stop();
}

// The frames an object's code draws by number (a picture of a page a frame,
// drawn at frames a click chooses) have their pages queued at the room's
// start, right behind what it shows at once, and kept on the device while
// the object's instance is in the room, within the room's budget; once it is
// gone, or the next room starts, they go. A chunk of the first version,
// without frames, still loads.
TEST_F(RoomPages, TheFramesTheCodeDrawsByNumberAreQueuedAndKeptWhileItsInstanceIsThere) {
    DataFile f = AnimationGame();
    f.raw.push_back(DrawnChunk({{0, 0, {}, {{0, 7}, {0, 9}}}}));
    ASSERT_TRUE(Start(f));
    GfxWorld world;  // the pages go on a device
    if (!world.Start(16, 16)) {
        Runner_ShutdownGame();
        GTEST_SKIP() << "no EGL device can be created here";
    }
    int32_t pages[kFrames];
    ASSERT_EQ(g_TextureServices.spriteTextures(0, pages, kFrames), kFrames);
    TexturePrefetch_Reset();
    RoomPages_Reset();
    TextureResidency_Reset();
    Run_SwitchRoom(0);
    EXPECT_TRUE(TexturePrefetch_Holds(pages[7]));
    EXPECT_TRUE(TexturePrefetch_Holds(pages[9]));
    EXPECT_FALSE(TexturePrefetch_Holds(pages[8]));
    ASSERT_TRUE(WithinAMinute([&] {
        TexturePrefetch_WaitDecoded();
        TexturePrefetch_FrameBoundary();
        return !TexturePrefetch_Holds(pages[7]) && !TexturePrefetch_Holds(pages[9]);
    }));
    // Undrawn past the hold, they stay while the room lasts...
    TextureResidency_SetHold(2);
    for (int i = 0; i < 20; ++i) TextureResidency_FrameBoundary();
    EXPECT_EQ(TextureResidency_Releases(), 0u);
    EXPECT_EQ(TextureResidency_Measure().filePages, 2);
    // ...while the object's instance is there: the frame boundaries' look at
    // the room's objects keeps them...
    for (uint32_t i = 0; i < 2 * 15; ++i) RoomPages_FrameBoundary(g_RunRoom);
    for (int i = 0; i < 20; ++i) TextureResidency_FrameBoundary();
    EXPECT_EQ(TextureResidency_Releases(), 0u);
    // ...and once it is gone, they go.
    ASSERT_NE(g_RunRoom->active.head, nullptr);
    Instance_Destroy(g_RunRoom->active.head);
    for (uint32_t i = 0; i < 15; ++i) RoomPages_FrameBoundary(g_RunRoom);
    for (int i = 0; i < 20; ++i) TextureResidency_FrameBoundary();
    EXPECT_EQ(TextureResidency_Releases(), 2u);
    EXPECT_EQ(TextureResidency_Measure().filePages, 0);
    // A new room's start lets go of what the last one kept.
    Run_SwitchRoom(0);
    ASSERT_TRUE(WithinAMinute([&] {
        TexturePrefetch_WaitDecoded();
        TexturePrefetch_FrameBoundary();
        return !TexturePrefetch_Holds(pages[7]) && !TexturePrefetch_Holds(pages[9]);
    }));
    EXPECT_EQ(TextureResidency_Measure().filePages, 2);
    TextureResidency_RoomStarted();
    for (int i = 0; i < 20; ++i) TextureResidency_FrameBoundary();
    EXPECT_EQ(TextureResidency_Releases(), 4u);
    EXPECT_EQ(TextureResidency_Measure().filePages, 0);
    // A room keeps pages only within its budget: one that does not fit is
    // passed over, and one kept already costs nothing more.
    const int32_t three[] = {pages[1], pages[2], pages[3]};
    int32_t kept[3] = {-1, -1, -1};
    EXPECT_EQ(TextureResidency_KeepForRoom(three, 2, 2 * 8 * 8 * 4, kept), 2);
    EXPECT_EQ(TextureResidency_KeepForRoom(three, 3, 2 * 8 * 8 * 4, kept), 2);
    EXPECT_EQ(kept[0], pages[1]);
    EXPECT_EQ(kept[1], pages[2]);
    EXPECT_EQ(TextureResidency_KeepForRoom(three + 2, 1, 2 * 8 * 8 * 4, kept), 0);
    // The budget counts a page at its size on the device: two bytes a texel
    // for a page that went up at four bits a channel (as a page whose
    // colours four bits keep does at its first making, and keeps after),
    // four for a page never made.
    ASSERT_EQ(Texture_Lookup(pages[7])->gpuTexture->format, GPU_FORMAT_RGBA8);
    Texture_Lookup(pages[7])->gpuTexture->format = GPU_FORMAT_RGBA4;
    Texture_Lookup(pages[9])->gpuTexture->format = GPU_FORMAT_RGBA4;
    TextureResidency_ForgetKept();
    const int32_t madeFirst[] = {pages[7], pages[9], pages[4]};
    int32_t keptMade[3] = {-1, -1, -1};
    EXPECT_EQ(TextureResidency_KeepForRoom(madeFirst, 3, 2 * 8 * 8 * 2 + 8 * 8 * 4 - 1, keptMade), 2);
    EXPECT_EQ(keptMade[1], pages[9]);
    TextureResidency_ForgetKept();
    EXPECT_EQ(TextureResidency_KeepForRoom(madeFirst, 3, 2 * 8 * 8 * 2 + 8 * 8 * 4, keptMade), 3);
    TextureResidency_Reset();
    TexturePrefetch_Reset();
    Runner_ShutdownGame();
    world.Stop();

    // The first version's records end with their sprites.
    DataFile old = AnimationGame();
    RawChunk chunk;
    chunk.tag = "DRWN";
    const int32_t words[] = {1, 1, 0, 1, 1, 0};
    chunk.payload.resize(sizeof words);
    std::memcpy(chunk.payload.data(), words, sizeof words);
    old.raw.push_back(chunk);
    ASSERT_TRUE(Start(old));
    ASSERT_NE(DrawnSprites_Of(0), nullptr);
    EXPECT_EQ(DrawnSprites_Of(0)->sprites, std::vector<int32_t>{0});
    EXPECT_TRUE(DrawnSprites_Of(0)->frames.empty());
    Runner_ShutdownGame();
}

// The pages a room's code may draw past the budget of those decoded for the
// device are queued as numbers alone, for drawing on our side, within a
// budget of their own, and only where our side wants numbers: never put on
// the device from there, and let go at the next room's start, which queues
// its own again, though its objects' pages were queued before. Five
// sprites on pages of 1024 x 1024: the card's own, and four its code draws
// (the first of them within the device's budget, two more within the
// numbers', the last past both). Two cards, and a parent that draws one of
// them too: each page is queued once.
TEST_F(RoomPages, PagesTheCodeMayDrawPastTheBudgetAreQueuedAsNumbersAtEachStartWhereOurSideWantsThem) {
    DataFile f = CardGame(1024);
    f.rooms[0].instances.push_back(f.rooms[0].instances[0]);
    f.rooms[0].instances.back().id = 100002;
    f.raw.push_back(DrawnChunk({{1, 4, {1, 2, 3, 4}}, {0, 1, {2}}}));
    ASSERT_TRUE(Start(f));
    GfxWorld world;
    if (!world.Start(16, 16) || GR_D3D_Device->Caps().driverType != GFX_DRIVER_WARP) {
        world.Stop();
        Runner_ShutdownGame();
        GTEST_SKIP() << "no software device can be created here";
    }
    const int32_t surface = Surface_Create(16, 16, -1);
    ASSERT_GE(surface, 0);
    // A view tells the decoders whether our side wants numbers.
    auto numbersWanted = [&](bool on) {
        BaseSize_SetEnabled(on);
        BaseSize_BeginView(Surface_GetGPUTexture(surface));
        BaseSize_EndViews();
        BaseSize_SetEnabled(true);
        ASSERT_EQ(BaseSize_PageNumbersWanted(), on);
    };
    std::vector<int32_t> pages;
    for (int32_t s = 0; s < 5; ++s) pages.push_back(g_TextureServices.spriteFirstTexture(s));
    for (const bool wanted : {false, true}) {
        SCOPED_TRACE(wanted ? "our side wants numbers" : "our side wants none");
        numbersWanted(wanted);
        TexturePrefetch_Reset();
        RoomPages_Reset();
        Run_SwitchRoom(0);
        EXPECT_EQ(Queued(), (std::vector<bool>{true, true, wanted, wanted, false}));
        EXPECT_EQ(RoomPages_RoomNumbers(), pages);
        if (!wanted) continue;
        EXPECT_EQ(TexturePrefetch_NumbersBytes(), 0u) << "counted before they are decoded";
        // All four decoded (the numbers in the guesses' time, once the
        // room's first frames are through), the first two put on the device
        // at the frame boundaries.
        ASSERT_TRUE(WithinAMinute([&] {
            TexturePrefetch_FrameBoundary();
            TexturePrefetch_WaitDecoded();
            return TexturePrefetch_Counts().decodedAhead == 4 && !TexturePrefetch_Holds(pages[0]) &&
                   !TexturePrefetch_Holds(pages[1]);
        }));
        EXPECT_GT(TexturePrefetch_NumbersBytes(), 0u);
        for (int i = 0; i < 4; ++i) TexturePrefetch_FrameBoundary();
        EXPECT_EQ(Queued(), (std::vector<bool>{false, false, true, true, false}));
        for (const int32_t s : {2, 3})
            EXPECT_EQ(Texture_Lookup(pages[(size_t)s])->gpuTexture->deviceObjects, nullptr) << "sprite " << s << " on the device";
        // The room started again lets them go and queues them anew.
        Run_SwitchRoom(0);
        EXPECT_EQ(TexturePrefetch_NumbersBytes(), 0u) << "the last start's numbers kept";
        EXPECT_EQ(Queued(), (std::vector<bool>{false, false, true, true, false}));
    }
    numbersWanted(false);
    Surface_Free(surface, true);
    TextureResidency_Reset();
    TexturePrefetch_Reset();
    Runner_ShutdownGame();
    world.Stop();
}

TEST_F(RoomPages, ADamagedDrawnSpriteChunkIsRefusedWithWhatIsWrong) {
    struct Case {
        const char* what;
        std::vector<int32_t> words;  // the chunk's payload
        const char* error;
    };
    const Case cases[] = {
        {"short", {1}, "The drawn-sprite chunk is too short"},
        {"a later version", {3, 0}, "has version 3"},
        {"frames past the end", {2, 1, 1, 0, 0, 5, 0}, "has 5 frames"},
        {"no frame count", {2, 1, 1, 0, 0}, "Drawn-sprite record 0 leaves its chunk"},
        {"a record past the end", {1, 2, 1, 0, 1, 0}, "Drawn-sprite record 1 leaves its chunk"},
        {"more sprites than the chunk holds", {1, 1, 1, 0, 1000000}, "has 1000000 sprites"},
        {"more of its own than it has", {1, 1, 1, 2, 1, 0}, "has 1 sprites, 2 of its own"},
        {"a negative count", {1, 1, 1, 0, -1}, "has -1 sprites"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataFile f = CardGame();
        RawChunk chunk;
        chunk.tag = "DRWN";
        chunk.payload.resize(c.words.size() * 4);
        std::memcpy(chunk.payload.data(), c.words.data(), chunk.payload.size());
        f.raw.push_back(chunk);
        GameData_ClearLastError();
        EXPECT_FALSE(Start(f));
        ASSERT_NE(GameData_LastError(), nullptr);
        EXPECT_NE(std::string(GameData_LastError()).find(c.error), std::string::npos) << GameData_LastError();
        Runner_ShutdownGame();
    }
}

}  // namespace

}  // namespace room_page_prefetch_test
