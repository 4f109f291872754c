// The services the program's start-up installs for the lower modules, seen
// through the builtins that need them: motion planning writing a path, the
// window mouse, the GUI transform, the debug overlay switch, the high-score
// table drawn in the current font, and the frame's time-source and particle
// stages with the room change that clears the built-in effects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/builtins/BuiltinsUpcalls.h"
#include "runtime/builtins/Varn_Functions.h"
#include "runtime/graphics/Display.h"
#include "runtime/graphics/Frame.h"
#include "runtime/graphics/GraphicsUpcalls.h"
#include "runtime/graphics/Surface.h"
#include "runtime/graphics/TexturePage.h"
#include "runtime/graphics/Transform.h"
#include "runtime/input/IO_Main.h"
#include "runtime/loop/HighScore.h"
#include "runtime/loop/RegisterBuiltins.h"
#include "runtime/loop/RunnerModules.h"
#include "runtime/particles/Effect.h"
#include "runtime/particles/Particle.h"
#include "runtime/rooms/Room.h"
#include "runtime/loop/RunCommands.h"
#include "runtime/physics/PhysicsWorld.h"
#include "runtime/loop/Profiler.h"
#include "runtime/datawriter/DataWriter_Sprite.h"
#include "runtime/rooms/EventDispatch.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/ObjectTable.h"
#include "runtime/rooms/InstanceLists.h"
#include "runtime/rooms/RoomsUpcalls.h"
#include "runtime/sprites/Font_Class.h"
#include "runtime/sprites/Font_Text.h"
#include "runtime/values/Array.h"
#include "runtime/values/Conversion.h"
#include "support/GfxTestKit.h"
#include "support/LoopGameFixture.h"

// The file's own names, apart from its neighbours' in a unity batch.
namespace run_module_wiring_test {

namespace {

using namespace DataWriter;

constexpr int32_t kWalker = 100001;

// Puts back what Runner_InstallModules filled, so later tests in this
// process start from the records' defaults.
void ForgetInstalledModules() {
    g_RoomsUpcalls = RoomsUpcalls();
    GraphicsUpcalls_Reset();
    g_BuiltinsUpcalls = BuiltinsUpcalls();
    g_RunnerPlatform.drawText = nullptr;
    g_RunnerPlatform.textWidth = nullptr;
}

class ModuleWiring : public LoopGameTest {
protected:
    void SetUp() override {
        LoopGameTest::SetUp();
        g_DataFileUpcalls.registerBuiltins = [] {
            Runner_RegisterAllBuiltins();
            Run_RegisterBuiltins();
        };
    }
    void TearDown() override {
        LoopGameTest::TearDown();
        ForgetInstalledModules();
        g_DebugOverlayFlags = 0;
        g_GuiSize = GuiSettings();
        g_DisplayState = DisplayState();
        g_AppSurfaceState = AppSurfaceState();
    }

    // One 200 x 100 room with one instance of an object at (10, 20), started
    // as the program starts it: the modules installed first.
    bool StartRoom() {
        DataFile f;
        Object walker;
        walker.name = "o_walker";
        f.objects = {walker};
        Room room;
        room.name = "rm_wiring";
        room.width = 200;
        room.height = 100;
        Instance at;
        at.object = 0;
        at.id = kWalker;
        at.x = 10;
        at.y = 20;
        room.instances = {at};
        f.rooms = {room};
        f.header.roomOrder = {0};
        Runner_InstallModules();
        return Start(f);
    }

    double Real(const char* name, std::vector<RValue> args, CInstance* self = nullptr) {
        RValue r = Call(name, std::move(args), self);
        return RValue_ToReal(&r);
    }
};

TEST_F(ModuleWiring, LinearPathPlanningWritesAnOpenStraightPathToTheGoal) {
    ASSERT_TRUE(StartRoom());
    CInstance* walker = InstanceMap_Find(kWalker);
    ASSERT_NE(walker, nullptr);
    double path = Real("path_add", {});
    // A path with points of its own, closed and smooth: planning replaces all of it.
    Call("path_add_point", {RValue_Real(path), RValue_Real(-50), RValue_Real(-50), RValue_Real(7)});
    Call("path_set_kind", {RValue_Real(path), RValue_Real(1)});
    EXPECT_EQ(Real("mp_linear_path", {RValue_Real(path), RValue_Real(60), RValue_Real(20), RValue_Real(5),
                                      RValue_Real(0)},
                   walker),
              1.0);

    const double n = Real("path_get_number", {RValue_Real(path)});
    ASSERT_EQ(n, 11.0);  // the start and ten steps of 5
    auto point = [&](const char* what, double i) { return Real(what, {RValue_Real(path), RValue_Real(i)}); };
    EXPECT_EQ(point("path_get_point_x", 0), 10.0);
    EXPECT_EQ(point("path_get_point_y", 0), 20.0);
    EXPECT_EQ(point("path_get_point_x", n - 1), 60.0);
    EXPECT_EQ(point("path_get_point_y", n - 1), 20.0);
    EXPECT_EQ(point("path_get_point_speed", n - 1), 100.0);
    EXPECT_EQ(Real("path_get_kind", {RValue_Real(path)}), 0.0);
    EXPECT_EQ(Real("path_get_closed", {RValue_Real(path)}), 0.0);
    EXPECT_EQ(Real("path_get_length", {RValue_Real(path)}), 50.0);
    // Planning leaves the instance where it was.
    EXPECT_EQ(walker->x, 10.0f);
}

TEST_F(ModuleWiring, WindowMouseBuiltinsAnswerWhereTheWindowSawTheMouse) {
    ASSERT_TRUE(StartRoom());
    IO_OnMouseMove(37, 45);
    EXPECT_EQ(Real("window_mouse_get_x", {}), 37.0);
    EXPECT_EQ(Real("window_mouse_get_y", {}), 45.0);
    // Once a frame has taken the move in, a view that draws nothing answers
    // the plain window position, and so does the room mouse of a window
    // as large as the room.
    g_DisplayState.windowWidth = 200;
    g_DisplayState.windowHeight = 100;
    RunFrames(1);
    EXPECT_EQ(Real("window_view_mouse_get_x", {RValue_Real(3)}), 37.0);
    EXPECT_EQ(Real("window_view_mouse_get_y", {RValue_Real(3)}), 45.0);
    EXPECT_EQ(Real("window_views_mouse_get_x", {}), 37.0);
    EXPECT_EQ(Real("window_views_mouse_get_y", {}), 45.0);
}

TEST_F(ModuleWiring, TheGuiTransformFollowsTheGuiSizeAndTheApplicationSurfacePlacement) {
    ASSERT_TRUE(StartRoom());
    g_DisplayState.windowWidth = 640;
    g_DisplayState.windowHeight = 480;
    RunFrames(1);
    float world[16], inverse[16], sx = 0, sy = 0, ox = 0, oy = 0;

    Call("display_set_gui_size", {RValue_Real(320), RValue_Real(240)});
    Graphics_ComputeGUIProjection(world, inverse, &sx, &sy, &ox, &oy);
    EXPECT_EQ(sx, 2.0f);
    EXPECT_EQ(sy, 2.0f);

    Call("display_set_gui_maximise", {RValue_Real(3), RValue_Real(4), RValue_Real(10), RValue_Real(20)});
    Graphics_ComputeGUIProjection(world, inverse, &sx, &sy, &ox, &oy);
    EXPECT_EQ(sx, 3.0f);
    EXPECT_EQ(sy, 4.0f);
    EXPECT_EQ(ox, -320.0f + 10.0f);
    EXPECT_EQ(oy, -240.0f + 20.0f);

    // A 320 x 480 application surface kept at its aspect is shown 320 wide
    // in the middle of the window: the GUI spans that, not the window.
    Call("display_set_gui_size", {RValue_Real(640), RValue_Real(480)});
    g_DisplayState.keepAspect = 1;
    g_AppSurfaceState.width = 320;
    g_AppSurfaceState.height = 480;
    RunFrames(1);
    Graphics_ComputeGUIProjection(world, inverse, &sx, &sy, &ox, &oy);
    EXPECT_EQ(sx, 0.5f);
    EXPECT_EQ(sy, 1.0f);
    EXPECT_EQ(ox, -160.0f);
}

TEST_F(ModuleWiring, TheDebugOverlayBuiltinSwitchesTheFrameTimeBars) {
    ASSERT_TRUE(StartRoom());
    g_DebugOverlayFlags = 1;
    Call("show_debug_overlay", {RValue_Real(1)});
    EXPECT_EQ(g_DebugOverlayFlags, 3);
    Call("show_debug_overlay", {RValue_Real(0)});
    EXPECT_EQ(g_DebugOverlayFlags, 1);
}

// Each frame fires the due time sources before the particles are updated;
// a new room starts with the built-in effects empty.
TEST_F(ModuleWiring, FramesRunTimeSourcesThenParticlesAndRoomsClearTheEffects) {
    ASSERT_TRUE(StartRoom());
    const double type = Real("part_type_create", {});
    Call("part_type_life", {RValue_Real(type), RValue_Real(3), RValue_Real(3)});
    const double system = Real("part_system_create", {});
    Call("part_particles_create",
         {RValue_Real(system), RValue_Real(0), RValue_Real(0), RValue_Real(type), RValue_Real(5)});
    // Every frame a time source makes one more particle in the system.
    RValue args = RValue_Undefined();
    RValue_SetNewArray(&args, 5);
    const double made[5] = {system, 0, 0, type, 1};
    for (int i = 0; i < 5; ++i) args.arr->elements[i] = RValue_Real(made[i]);
    const double source = Real("time_source_create", {RValue_Real(1), RValue_Real(1), RValue_Real(1),
                                                      RValue_Real(Function_Find("part_particles_create")), args,
                                                      RValue_Real(-1)});
    RValue_Free(&args);
    Call("time_source_start", {RValue_Real(source)});
    Call("effect_create_above", {RValue_Real(EFFECT_RING), RValue_Real(10), RValue_Real(10), RValue_Real(0),
                                 RValue_Real(0xFFFFFF)});
    RunFrames(3);
    // The first five and the one of frame 1 reached age 3 in frame 3; the
    // ones of frames 2 and 3 were aged by the update of their own frame.
    EXPECT_EQ(Real("part_particles_count", {RValue_Real(system)}), 2);
    ASSERT_TRUE(ParticleSystem_Exists(Effect_AboveSystem()));
    EXPECT_EQ(ParticleSystem_CountParticles(Effect_AboveSystem()), 1);

    Run_SwitchRoom(g_RoomIndex);
    EXPECT_EQ(ParticleSystem_CountParticles(Effect_AboveSystem()), 0);
    EXPECT_TRUE(ParticleSystem_Exists((int32_t)system)) << "persistent systems outlive their room";
}

// The table drawn on a real device: its names and scores leave text pixels.
TEST_F(ModuleWiring, TheHighScoreTableIsDrawnInTheCurrentFont) {
    GfxWorld world;
    GFX_START_OR_SKIP(world, 64, 64);
    Runner_InstallModules();
    HighScore_RegisterBuiltins();
    HighScore_Clear();
    HighScore_Add("Ada", 50);
    const uint32_t background = Rgba(18, 52, 86);
    ClearScreen(background);
    Call("draw_highscore", {RValue_Real(0), RValue_Real(0), RValue_Real(64), RValue_Real(64)});
    std::vector<uint32_t> pixels = ReadScreen(0, 0, 64, 64);
    ASSERT_EQ(pixels.size(), 64u * 64u);
    size_t text = 0;
    for (uint32_t p : pixels) text += p != background;
    EXPECT_GT(text, 0u);
    HighScore_Clear();
    Text_Shutdown();
    Texture_FreeAll();
    world.Stop();
}

// The built-in font owns a page of the table that goes at game end: the font
// goes with it, and the next pass draws from a page of its own.
TEST_F(ModuleWiring, GameEndTakesTheBuiltInFontWithItsPage) {
    const CFontVZ* font = Text_GetDefaultFont();
    ASSERT_NE(font, nullptr);
    ASSERT_NE(Texture_Lookup(font->texture), nullptr);
    Runner_ShutdownModules();
    const CFontVZ* next = Text_GetDefaultFont();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(Texture_Lookup(next->texture), nullptr);
}

// A copy of a room that is being played takes its physics world along: the
// world's scale, update speed, iterations and gravity as the game left them.
TEST_F(ModuleWiring, ADuplicateOfTheLiveRoomStartsWithACopyOfItsPhysicsWorld) {
    DataFile f;
    Object body;
    body.name = "o_body";
    f.objects = {body};
    Room room;
    room.name = "rm_physics";
    room.physicsWorld = true;
    room.pixelsToMetres = 0.05f;
    f.rooms = {room};
    f.header.roomOrder = {0};
    Runner_InstallModules();
    ASSERT_TRUE(Start(f));
    ASSERT_NE(g_RunRoom->physics, nullptr);
    Call("physics_world_gravity", {RValue_Real(1), RValue_Real(-3)});
    Call("physics_world_update_iterations", {RValue_Real(25)});
    Call("physics_world_update_speed", {RValue_Real(90)});
    const double copy = Real("room_duplicate", {RValue_Real(g_RoomIndex)});
    ASSERT_GE(copy, 1.0);
    Call("physics_world_gravity", {RValue_Real(0), RValue_Real(7)});  // later changes stay with the original

    Room_RequestGoto((int32_t)copy);
    RunFrames(1);
    ASSERT_EQ(g_RoomIndex, (int32_t)copy);
    const PhysicsWorld* world = g_RunRoom->physics;
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->world->GetGravity().x, 1.0f);
    EXPECT_EQ(world->world->GetGravity().y, -3.0f);
    EXPECT_EQ(world->iterations, 25);
    EXPECT_EQ(world->updateSpeed, 90);
    EXPECT_FLOAT_EQ(world->scale, 0.05f);
    EXPECT_EQ(world->room, g_RunRoom);
}

// The stages a game's frames pass through when instances test for each
// other and when a physics world moves them show in the profile under their
// names.
TEST_F(ModuleWiring, CollisionTestsAndPhysicsShowInTheProfileUnderTheirStages) {
    DataFile f;
    SpriteRecord block;
    block.name = "spr_block";
    block.width = block.height = 8;
    block.bboxRight = block.bboxBottom = 7;
    block.bboxMode = 2;
    block.collisionKind = 1;  // precise masks: the pair is tested pixel by pixel
    block.frames.resize(1);
    block.masks = {std::vector<uint8_t>(8, 0xFF)};
    f.raw.push_back(SpriteChunk({block}));
    Object a, b;
    a.name = "o_a";
    a.sprite = 0;
    b.name = "o_b";
    b.sprite = 0;
    // o_a looks for o_b where it stands each step.
    a.events = {{EVENT_STEP, 0, On("kiv_Object_o_a_Step_0", [this](CInstance* self, CInstance*) {
                     RValue met = Call("place_meeting", {RValue_Real(self->x), RValue_Real(self->y), RValue_Real(1)}, self);
                     if (RValue_ToReal(&met) != 0) Log("met", self);
                 })}};
    f.objects = {a, b};
    Room touching;
    touching.name = "rm_touching";
    Instance ia, ib;
    ia.object = 0;
    ia.id = 100001;
    ia.x = ia.y = 10;
    ib.object = 1;
    ib.id = 100002;
    ib.x = ib.y = 14;
    touching.instances = {ia, ib};
    Room physics;
    physics.name = "rm_physics";
    physics.physicsWorld = true;
    f.rooms = {touching, physics};
    f.header.roomOrder = {0, 1};
    Runner_InstallModules();
    ASSERT_TRUE(Start(f));
    Profiler_Init("profile.txt", 0);
    RunFrames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"met o_a 100001"}));
    Room_RequestGoto(1);
    RunFrames(2);
    const std::string report = Profiler_Report();
    Profiler_Shutdown();
    for (const char* stage : {"[HandleCollision]", "[Collision_Instance]", "[Compute_BoundingBox]",
                              "[PreciseCollision]", "[PhysicsWorldUpdate]", "[HandleStep]", "[DoAStep]"})
        EXPECT_NE(report.find(std::string("\n") + stage + " "), std::string::npos) << stage << "\n" << report;
}

// ---- Camera scripts ----

struct CameraScriptRun {
    int runs = 0;
    QVObjectBase* self = nullptr;
    int32_t eventObject = -2;
};
CameraScriptRun g_CameraScriptRun;

// The update script: pans the camera it runs for (the running event's
// object) to (40, 30).
RValue* PanCamera(QVObjectBase* self, QVObjectBase*, RValue* result, int, RValue**) {
    CameraScriptRun& run = g_CameraScriptRun;
    ++run.runs;
    run.self = self;
    run.eventObject = g_CurrentEvent.object;
    RValue args[3] = {RValue_Real(g_CurrentEvent.object), RValue_Real(40), RValue_Real(30)};
    RValue* cells[3] = {&args[0], &args[1], &args[2]};
    RValue out = RValue_Undefined();
    Function_CallBuiltin(nullptr, nullptr, &out, 3, Function_Find("camera_set_view_pos"), cells);
    return result;
}

// A script given by index runs each frame as the camera's own instance,
// with the camera as the event's object, and moves the view it shows.
TEST_F(ModuleWiring, ACameraUpdateScriptRunsAsTheCamerasInstanceAndMovesItsView) {
    GfxWorld world;
    GFX_START_OR_SKIP(world, 64, 48);
    g_CameraScriptRun = CameraScriptRun();
    DataFile f;
    const int32_t pan = OnScript("kiv_Script_scr_pan", (void*)&PanCamera);
    f.scripts = {{"scr_pan", pan}};
    Object watcher;
    watcher.name = "o_watcher";
    f.objects = {watcher};
    Room room;
    room.name = "rm_camera";
    room.width = 200;
    room.height = 100;
    room.flags = 1;  // views on
    View view;
    view.enabled = true;
    view.viewW = view.portW = 64;
    view.viewH = view.portH = 48;
    room.views = {view};
    f.rooms = {room};
    f.header.roomOrder = {0};
    Runner_InstallModules();
    ASSERT_TRUE(Start(f));
    ASSERT_NE(g_RunRoom, nullptr);
    const int32_t camera = g_RunRoom->views[0].cameraId;
    ASSERT_GE(camera, 0);
    EXPECT_EQ(Real("camera_get_view_x", {RValue_Real(camera)}), 0.0);
    Call("camera_set_update_script", {RValue_Real(camera), RValue_Real(0)});

    RunFrames(2);
    EXPECT_EQ(g_CameraScriptRun.runs, 2);
    CInstance* self = Instance_Cast(g_CameraScriptRun.self);
    ASSERT_NE(self, nullptr) << "the script ran with no self";
    EXPECT_EQ(self->objectIndex, Object_InternalIndex());
    EXPECT_EQ(g_CameraScriptRun.eventObject, camera);
    EXPECT_EQ(g_CurrentEvent.object, -1) << "the event's object comes back after the script";
    EXPECT_EQ(Real("camera_get_view_x", {RValue_Real(camera)}), 40.0);
    EXPECT_EQ(Real("camera_get_view_y", {RValue_Real(camera)}), 30.0);
    Texture_FreeAll();
    Runner_ShutdownGame();
    world.Stop();
}

}  // namespace

}  // namespace run_module_wiring_test
