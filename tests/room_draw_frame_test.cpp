// The frame's draw stage on rooms without layers: the room colour, instances
// drawn greatest depth first (Draw events and default sprite drawing), the
// order of the draw events, what invisible instances get, depth changes in
// the middle of a frame, two views of one room, the application surface
// switched off, the unbalanced surface stack, and the merge of instances
// with particle systems.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/sprites/Background_Class.h"
#include "runtime/graphics/Graphics_Bitmap32.h"
#include "runtime/rooms/ObjectDefinition.h"
#include "runtime/graphics/GraphicsUpcalls.h"
#include "runtime/rooms/RoomsUpcalls.h"
#include "room_draw_world.h"
#include "support/ErrorCapture.h"

namespace {

using namespace DataWriter;
using Trace = std::vector<std::string>;

class RoomDrawFrame : public RoomDrawWorld {
protected:
    DataFile LegacyFile() {
        DataFile f;
        f.header.majorVersion = 1;  // no layer system: the older drawing
        f.header.roomOrder = {0};
        return f;
    }

    // A solid 8 x 8 background of one colour (0xBBGGRR); answers its index.
    static int32_t SolidBackground(uint32_t colour) {
        std::vector<uint32_t> pixels(64, RdPixel(colour));
        auto* b = new CBackground();
        b->bitmap = new CBitmap32(pixels.data(), 8, 8, false, false);
        return Background_Append(b, "bg_solid");
    }

    void TearDown() override {
        Background_Reset();
        RoomDrawWorld::TearDown();
    }
};

}  // namespace

TEST_F(RoomDrawFrame, InstancesAreDrawnGreatestDepthFirstOverTheRoomColour) {
    DataFile f = LegacyFile();
    Object back, front, plain, hidden;
    back.name = "o_back";
    back.depth = 10;
    back.events = {{EVENT_DRAW, 0, Fill("kiv_Object_o_back_Draw_0", "draw", RD_RED, 8, 8, 40, 40)}};
    front.name = "o_front";
    front.depth = -5;
    front.events = {{EVENT_DRAW, 0, Fill("kiv_Object_o_front_Draw_0", "draw", RD_GREEN, 24, 24, 56, 40)}};
    plain.name = "o_plain";  // no Draw event: its sprite is drawn
    plain.depth = 0;
    hidden.name = "o_hidden";
    hidden.visible = false;
    hidden.events = {{EVENT_DRAW, 0, Fill("kiv_Object_o_hidden_Draw_0", "draw", RD_YELLOW, 0, 0, W, H)}};
    f.objects = {back, front, plain, hidden};
    Room r = PlainRoom();
    r.instances = {At(1, 100001), At(0, 100002), At(2, 100003, 20, 30), At(3, 100004)};
    f.rooms = {r};
    ASSERT_TRUE(StartGame(f));
    Instance_SetSpriteIndex(FirstOf(2), SolidSprite(RD_WHITE, 8, 8));

    RunFrames(1);
    EXPECT_EQ(trace, (Trace{"draw o_back 100002", "draw o_front 100001"}));
    EXPECT_EQ(Screen(2, 2), RdPixel(RD_ROOM));
    EXPECT_EQ(Screen(12, 12), RdPixel(RD_RED));
    EXPECT_EQ(Screen(22, 32), RdPixel(RD_WHITE));  // the sprite over the deeper instance
    EXPECT_EQ(Screen(26, 32), RdPixel(RD_GREEN));  // under the nearer one
    EXPECT_EQ(Screen(50, 30), RdPixel(RD_GREEN));
    EXPECT_EQ(Screen(60, 44), RdPixel(RD_ROOM));   // the hidden instance drew nothing
}

TEST_F(RoomDrawFrame, BackgroundsTilesAndForegroundsFrameTheInstancesByDepth) {
    DataFile f = LegacyFile();
    Object deep, near;
    deep.name = "o_deep";
    deep.depth = 10;
    deep.events = {{EVENT_DRAW, 0, Fill("kiv_Object_o_deep_Draw_0", "draw", RD_BLUE, 16, 16, 32, 32)}};
    near.name = "o_near";
    near.depth = 0;
    near.events = {{EVENT_DRAW, 0, Fill("kiv_Object_o_near_Draw_0", "draw", RD_WHITE, 26, 26, 40, 40)}};
    f.objects = {deep, near};
    Room r = PlainRoom();
    Background back, front;
    back.visible = true;
    back.index = 0;
    front.visible = true;
    front.foreground = true;
    front.index = 1;
    front.x = 56;
    front.y = 40;
    front.tileH = front.tileV = false;
    r.backgrounds = {back, front};
    Tile between, outside;
    between.background = 2;
    between.x = between.y = 20;
    between.width = between.height = 8;
    between.depth = 5;
    outside = between;
    outside.x = 200;  // beyond the view: never drawn
    r.tiles = {between, outside};
    r.instances = {At(0, 100001), At(1, 100002)};
    f.rooms = {r};
    ASSERT_TRUE(StartGame(f));
    ASSERT_EQ(SolidBackground(RD_RED), 0);
    ASSERT_EQ(SolidBackground(RD_YELLOW), 1);
    ASSERT_EQ(SolidBackground(RD_GREEN), 2);
    Background_InitTextures();

    RunFrames(1);
    EXPECT_EQ(Screen(4, 4), RdPixel(RD_RED));       // the background, tiled over the room colour
    EXPECT_EQ(Screen(18, 18), RdPixel(RD_BLUE));    // the deep instance
    EXPECT_EQ(Screen(22, 22), RdPixel(RD_GREEN));   // the tile in front of it
    EXPECT_EQ(Screen(27, 27), RdPixel(RD_WHITE));   // the near instance in front of the tile
    EXPECT_EQ(Screen(60, 44), RdPixel(RD_YELLOW));  // the foreground over everything
    EXPECT_EQ(Screen(50, 44), RdPixel(RD_RED));
}

TEST_F(RoomDrawFrame, DrawEventsRunInFrameOrderAndSkipInvisibleInstances) {
    DataFile f = LegacyFile();
    Object seen, unseen;
    seen.name = "o_seen";
    unseen.name = "o_unseen";
    unseen.visible = false;
    const std::vector<std::pair<int32_t, std::string>> subtypes = {
        {76, "pre"}, {72, "begin"}, {0, "draw"}, {73, "end"}, {77, "post"}, {74, "guibegin"}, {64, "gui"}, {75, "guiend"}};
    for (const auto& [subtype, what] : subtypes) {
        seen.events.push_back({EVENT_DRAW, subtype, Logs("kiv_Object_o_seen_Draw_" + std::to_string(subtype), what)});
        unseen.events.push_back(
            {EVENT_DRAW, subtype, Logs("kiv_Object_o_unseen_Draw_" + std::to_string(subtype), what)});
    }
    f.objects = {seen, unseen};
    Room r = PlainRoom();
    r.instances = {At(1, 100002), At(0, 100001)};
    f.rooms = {r};
    ASSERT_TRUE(StartGame(f));

    RunFrames(1);
    EXPECT_EQ(trace, (Trace{"pre o_seen 100001", "begin o_seen 100001", "draw o_seen 100001", "end o_seen 100001",
                            "post o_seen 100001", "guibegin o_seen 100001", "gui o_seen 100001",
                            "guiend o_seen 100001"}));
}

TEST_F(RoomDrawFrame, ADepthChangedWhileDrawingTakesEffectInTheNextFrame) {
    DataFile f = LegacyFile();
    Object a, b;
    a.name = "o_a";
    a.depth = 10;
    int frame = 0;
    int32_t begin = On("kiv_Object_o_a_Draw_72", [&frame](CInstance* self, CInstance*) {
        // In the first frame o_a comes to the front: the list is re-sorted after the stage.
        if (++frame == 1) {
            self->depth = -10;
            PendingList_AddOnce(g_DepthChangedList, self);
        }
    });
    a.events = {{EVENT_DRAW, 72, begin}, {EVENT_DRAW, 0, Fill("kiv_Object_o_a_Draw_0", "a", RD_RED, 0, 0, W, H)}};
    b.name = "o_b";
    b.events = {{EVENT_DRAW, 0, Fill("kiv_Object_o_b_Draw_0", "b", RD_GREEN, 0, 0, W, H)}};
    f.objects = {a, b};
    Room r = PlainRoom();
    r.instances = {At(0, 100001), At(1, 100002)};
    f.rooms = {r};
    ASSERT_TRUE(StartGame(f));

    RunFrames(1);
    EXPECT_EQ(trace, (Trace{"a o_a 100001", "b o_b 100002"}));
    EXPECT_EQ(Screen(30, 20), RdPixel(RD_GREEN));
    trace.clear();
    RunFrames(1);
    EXPECT_EQ(trace, (Trace{"b o_b 100002", "a o_a 100001"}));
    EXPECT_EQ(Screen(30, 20), RdPixel(RD_RED));
}

TEST_F(RoomDrawFrame, TwoViewsOfOneRoomDrawItTwiceAtTheirPorts) {
    DataFile f = LegacyFile();
    Object a;
    a.name = "o_a";
    a.events = {{EVENT_DRAW, 72, Logs("kiv_Object_o_a_Draw_72", "begin")},
                {EVENT_DRAW, 0, Fill("kiv_Object_o_a_Draw_0", "draw", RD_RED, 4, 4, 12, 12)},
                {EVENT_DRAW, 64, Logs("kiv_Object_o_a_Draw_64", "gui")}};
    f.objects = {a};
    Room r = PlainRoom();
    r.flags = 1;  // views
    View left, right;
    left.enabled = right.enabled = true;
    left.viewX = right.viewX = 0;
    left.viewY = right.viewY = 0;
    left.viewW = right.viewW = W / 2;
    left.viewH = right.viewH = H;
    left.portX = 0;
    right.portX = W / 2;
    left.portY = right.portY = 0;
    left.portW = right.portW = W / 2;
    left.portH = right.portH = H;
    View off;  // not enabled: never drawn
    r.views = {left, off, right};
    r.instances = {At(0, 100001)};
    f.rooms = {r};
    ASSERT_TRUE(StartGame(f));

    RunFrames(1);
    EXPECT_EQ(trace, (Trace{"begin o_a 100001", "draw o_a 100001", "begin o_a 100001", "draw o_a 100001",
                            "gui o_a 100001"}));
    EXPECT_EQ(Screen(8, 8), RdPixel(RD_RED));
    EXPECT_EQ(Screen(W / 2 + 8, 8), RdPixel(RD_RED));
    EXPECT_EQ(Screen(20, 20), RdPixel(RD_ROOM));
    EXPECT_EQ(Screen(W / 2 + 20, 20), RdPixel(RD_ROOM));
    EXPECT_EQ(g_RoomDrawState.viewCurrent, 0);
}

TEST_F(RoomDrawFrame, WithoutTheApplicationSurfaceTheRoomIsDrawnOnTheWindow) {
    DataFile f = LegacyFile();
    Object a;
    a.name = "o_a";
    a.events = {{EVENT_DRAW, 0, Fill("kiv_Object_o_a_Draw_0", "draw", RD_RED, 4, 4, 12, 12)}};
    f.objects = {a};
    Room r = PlainRoom();
    r.instances = {At(0, 100001)};
    f.rooms = {r};
    ASSERT_TRUE(StartGame(f));
    RunFrames(1);
    const int32_t app = g_AppSurfaceState.id;
    ASSERT_TRUE(Surface_Exists(app));

    g_AppSurface.enabled = false;
    ClearScreen(Rgba(0, 0, 255));
    RunFrames(1);
    EXPECT_FALSE(Surface_Exists(app));
    EXPECT_EQ(g_AppSurfaceState.id, SURFACE_NONE);
    EXPECT_EQ(Screen(8, 8), RdPixel(RD_RED));
    EXPECT_EQ(Screen(30, 30), RdPixel(RD_ROOM));

    // Switched on again, it is made anew and the picture comes through it.
    g_AppSurface.enabled = true;
    ClearScreen(Rgba(0, 0, 255));
    RunFrames(1);
    EXPECT_TRUE(Surface_Exists(g_AppSurfaceState.id));
    EXPECT_EQ(Screen(8, 8), RdPixel(RD_RED));
}

TEST_F(RoomDrawFrame, ASurfaceLeftSetRaisesTheUnbalancedStackErrorAndSkipsTheGui) {
    DataFile f = LegacyFile();
    Object a;
    a.name = "o_a";
    int32_t draw = On("kiv_Object_o_a_Draw_0", [](CInstance*, CInstance*) {
        int32_t s = Surface_Create(8, 8, -1);
        Surface_SetTarget(0, s);  // never reset
    });
    a.events = {{EVENT_DRAW, 0, draw}, {EVENT_DRAW, 64, Logs("kiv_Object_o_a_Draw_64", "gui")}};
    f.objects = {a};
    Room r = PlainRoom();
    r.instances = {At(0, 100001)};
    f.rooms = {r};
    ASSERT_TRUE(StartGame(f));
    ErrorCapture errors;
    RunFrames(1);
    EXPECT_EQ(errors.last(), "Unbalanced surface stack. You MUST use surface_reset_target() for each set.");
    EXPECT_TRUE(trace.empty());
}

namespace {

// Particle systems as the draw stage sees them: fixed depths, each draw logged.
std::vector<float> g_ParticleDepths;
std::vector<std::string>* g_ParticleTrace = nullptr;

float ParticleMax() { return g_ParticleDepths.empty() ? -1e9f : g_ParticleDepths.front(); }
float ParticleNext(float depth) {
    for (float d : g_ParticleDepths)
        if (d < depth) return d;
    return -1e9f;
}
void ParticleDraw(float depth) { g_ParticleTrace->push_back("particles " + std::to_string((int)depth)); }

}  // namespace

TEST_F(RoomDrawFrame, ParticleSystemsAreMergedWithInstancesByDepthInstancesFirstOnTies) {
    DataFile f = LegacyFile();
    Object deep, shallow;
    deep.name = "o_deep";
    deep.depth = 10;
    deep.events = {{EVENT_DRAW, 0, Logs("kiv_Object_o_deep_Draw_0", "draw")}};
    shallow.name = "o_shallow";
    shallow.depth = 0;
    shallow.events = {{EVENT_DRAW, 0, Logs("kiv_Object_o_shallow_Draw_0", "draw")}};
    f.objects = {deep, shallow};
    Room r = PlainRoom();
    r.instances = {At(1, 100002), At(0, 100001)};
    f.rooms = {r};
    // With tiles the three-way merge runs; without, the instance and particle merge.
    Room tiled = r;
    tiled.name = "rm_tiled";
    Tile t;
    t.background = 7;  // no such background: ordered, never drawn
    t.depth = 5;
    tiled.tiles = {t};
    f.rooms.push_back(tiled);
    ASSERT_TRUE(StartGame(f));
    g_ParticleDepths = {10, 5, -5};
    g_ParticleTrace = &trace;
    g_RoomsUpcalls.particleMaxDrawDepth = ParticleMax;
    g_RoomsUpcalls.particleNextDrawDepth = ParticleNext;
    g_RoomsUpcalls.particleDrawAtDepth = ParticleDraw;

    const Trace expected{"draw o_deep 100001", "particles 10", "particles 5", "draw o_shallow 100002",
                         "particles -5"};
    RunFrames(1);
    EXPECT_EQ(trace, expected);

    trace.clear();
    Call("room_goto", {RValue_Real(1)});
    RunFrames(2);  // the change, then a frame in the tiled room
    ASSERT_EQ(g_RunRoom->tiles.size(), 1u);
    ASSERT_GE(trace.size(), expected.size());
    EXPECT_EQ(Trace(trace.end() - (long)expected.size(), trace.end()), expected);
    g_ParticleTrace = nullptr;
}

TEST_F(RoomDrawFrame, AViewWithASurfaceDrawsIntoItAtTheSurfacesSize) {
    DataFile f = LegacyFile();
    Object a;
    a.name = "o_a";
    a.events = {{EVENT_DRAW, 0, Fill("kiv_Object_o_a_Draw_0", "draw", RD_RED, 36, 4, 44, 12)}};
    f.objects = {a};
    Room r = PlainRoom();
    r.flags = 1;  // views
    View v;
    v.enabled = true;
    v.viewX = 32, v.viewY = 0, v.viewW = 16, v.viewH = 16;
    v.portX = 0, v.portY = 0, v.portW = W, v.portH = H;
    r.views = {v};
    r.instances = {At(0, 100001)};
    f.rooms = {r};
    ASSERT_TRUE(StartGame(f));
    const int32_t target = Surface_Create(16, 16, -1);
    ASSERT_GE(target, 0);
    g_RunRoom->views[0].surfaceId = target;

    ClearScreen(Rgba(0, 0, 255));
    RunFrames(1);
    EXPECT_EQ(trace, (Trace{"draw o_a 100001"}));
    uint32_t pixel = 0;
    ASSERT_TRUE(Surface_ReadPixel(target, 8, 8, &pixel));  // room (40, 8) in the view at (32, 0)
    EXPECT_EQ(pixel, RdPixel(RD_RED));
    ASSERT_TRUE(Surface_ReadPixel(target, 1, 14, &pixel));
    EXPECT_EQ(pixel, RdPixel(RD_ROOM));
    // Nothing of the room reached the port on the application surface.
    EXPECT_NE(Screen(8, 8), RdPixel(RD_RED));
    EXPECT_NE(Screen(8, 8), RdPixel(RD_ROOM));
    EXPECT_EQ(Surface_StackDepth(), 0);
}

namespace {
void RdMouseAt(int32_t* x, int32_t* y) {
    *x = 20;
    *y = 30;
}
int32_t g_RdCursorSprite = -1;
int32_t RdCursor() { return g_RdCursorSprite; }
}  // namespace

TEST_F(RoomDrawFrame, TheGuiAndTheCursorAreDrawnInWindowCoordinates) {
    DataFile f = LegacyFile();
    Object a;
    a.name = "o_a";
    a.events = {{EVENT_DRAW, 64, Fill("kiv_Object_o_a_Draw_64", "gui", RD_GREEN, 0, 0, 8, 8)}};
    f.objects = {a};
    Room r = PlainRoom();
    r.flags = 1;  // a view far into the room: the room moves, the GUI does not
    View v;
    v.enabled = true;
    v.viewX = 100, v.viewY = 100, v.viewW = W, v.viewH = H;
    v.portX = 0, v.portY = 0, v.portW = W, v.portH = H;
    r.views = {v};
    r.width = 400;
    r.height = 400;
    r.instances = {At(0, 100001)};
    f.rooms = {r};
    ASSERT_TRUE(StartGame(f));
    g_RdCursorSprite = SolidSprite(RD_WHITE, 4, 4);
    g_RoomsUpcalls.cursorSprite = RdCursor;
    g_GraphicsUpcalls.clientMouse = RdMouseAt;

    RunFrames(1);
    EXPECT_EQ(trace, (Trace{"gui o_a 100001"}));
    EXPECT_EQ(Screen(4, 4), RdPixel(RD_GREEN));
    EXPECT_EQ(Screen(12, 12), RdPixel(RD_ROOM));
    EXPECT_EQ(Screen(21, 31), RdPixel(RD_WHITE));
    EXPECT_EQ(Screen(25, 35), RdPixel(RD_ROOM));
    g_RdCursorSprite = -1;
}
