// The run-state object `overload` (its creation, step, keys and overlay), the
// start-up screen and loader, the console sign-in controller and save
// waiters (the save's own reads and writes: save_test.cpp).
#include <cstdlib>

#include "BuiltinRecorder.h"
#include "RealGame.h"
#include "game/Switches.h"
#include "runtime/rooms/Room.h"

void kiv_Object_overload_Create_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_overload_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_overload_Step_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_overload_Alarm_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_overload_Keyboard_37(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_overload_Keyboard_38(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_overload_Keyboard_40(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_overload_Mouse_53(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_overload_KeyPress_53(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_overload_KeyPress_113(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_overload_KeyPress_114(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_overload_KeyPress_115(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_overload_KeyPress_116(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_obj_Xbox_Controller_Alarm_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_obj_Xbox_Controller_Alarm_1(QVObjectBase* self, QVObjectBase* other);

namespace {

using Event = void (*)(QVObjectBase*, QVObjectBase*);

class RunState : public RealGame {
protected:
    // Boots to the title menu, where a fresh run-state object waits.
    QVObjectBase* ToTitle() {
        EXPECT_TRUE(BootPastTheStartUp());
        EXPECT_EQ(g_RoomIndex, kv_room::menu_room);
        return FirstInstance(kv_object::overload);
    }
    static kiv::Var V(QVObjectBase* o, const VariableRef& ref) { return kiv::Var(o, ref.id); }
    static void Fire(Event e, QVObjectBase* o) { e(o, o); }
    static std::string Slot(QVObjectBase* o, int slot) { return Text(V(o, kv_self::hud_up)[slot][1]); }
    // Creates the one instance of an object.
    static QVObjectBase* Make(int32_t object) {
        Run(kiv_Script_instance_create, {0, 0, object});
        return FirstInstance(object);
    }
    // The last console lines that hold `part`.
    static int CountLines(const std::string& part) {
        int n = 0;
        for (const std::string& l : Lines()) n += l.find(part) != std::string::npos;
        return n;
    }
};

// ---- The run-state object ----

TEST_F(RunState, EveryEntryToTheTitleMenuLeavesOneFreshInstance) {
    QVObjectBase* first = ToTitle();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
    // A run's state on the old instance, and a run-build request pending.
    V(first, kv_self::june) = true;
    V(first, kv_self::full) = 0;
    V(first, kv_self::fixx) = -12;
    V(first, kv_self::hud_sprite) = 1;
    V(first, kv_self::hud_up).set(0, 1, "rioter");
    V(first, kv_self::additional_quest_type) = "bell";
    SetGlobal(kv_global::bright_ini, 0);
    SetGlobal(kv_global::display_noise, true);
    SetGlobal(kv_global::status_meme, 3);
    for (int pass = 0; pass < 2; ++pass) {
        B("room_goto", {kv_room::menu_room});
        RunFrames(2);
    }
    ASSERT_EQ(Count(kv_object::overload), 1);
    QVObjectBase* o = FirstInstance(kv_object::overload);
    EXPECT_NE(o, first);
    EXPECT_EQ(Slot(o, 0), "");
    EXPECT_EQ(Slot(o, 1), "");
    EXPECT_FALSE(V(o, kv_self::june).truth());
    EXPECT_EQ(V(o, kv_self::full).real(), 1);
    EXPECT_EQ(V(o, kv_self::hud_sprite).real(), 0);
    EXPECT_EQ(V(o, kv_self::fixx).real(), 0);
    EXPECT_EQ(V(o, kv_self::fixy).real(), 0);
    EXPECT_EQ(Text(V(o, kv_self::additional_quest_type).get()), "nothing");
    EXPECT_EQ(Text(V(o, kv_self::quest_name).get()), "");
    EXPECT_EQ(Text(V(o, kv_self::event_teraz).get()), "");
    EXPECT_EQ(V(o, kv_self::special_location)[1].real(), 0);
    EXPECT_EQ(LoopCall("array_length_1d", {V(o, kv_self::mystery_array).get().v}), 12);
    EXPECT_EQ(LoopCall("array_length_1d", {V(o, kv_self::intro_visible).get().v}), 12);
    EXPECT_FALSE(V(o, kv_self::intro_visible)[11][0].truth());
    EXPECT_EQ(Text(V(o, kv_self::intro_visible)[11][1]), "");
    EXPECT_EQ(Global(kv_global::game_start).real(), 0);
    EXPECT_EQ(Global(kv_global::bright_ini).real(), 1);
    EXPECT_EQ(Global(kv_global::status_meme).real(), 0);
    EXPECT_FALSE(Global(kv_global::display_noise).truth());
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(RunState, ThePointerFollowsTheWindowScaleAndTheInputMode) {
    QVObjectBase* o = ToTitle();
    ASSERT_NE(o, nullptr);
    // View 0 with a camera, as the window settings give it.
    double camera = LoopCall("camera_create_view", {RValue_Real(1), RValue_Real(-20), RValue_Real(668), RValue_Real(356)});
    Run(kiv_Script___view_set, {15, 0, camera});
    const double view = Run(kiv_Script___view_get, {2, 0}).real();
    ASSERT_EQ(view, 668);
    struct Case {
        double device, portRatio, scale;  // scale 0: screen_scale left as it is
        int before, after;
    } cases[] = {
        {99, 1, 0, 138, 135},  {99, 2, 0, 138, 181},  {99, 3, 0, 138, 136},
        {99, 1.5, 0, 138, 138},  // no scale it knows: the pressed pointer stays
        {0, 1, 0, 135, 228},   {0, 1, 3, 135, 136},   {99, 1, 3, 135, 136},
        {99, 2, 2, 138, 181},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("device " + std::to_string(c.device) + ", port " + std::to_string(c.portRatio) +
                     " x view, scale " + std::to_string(c.scale));
        SetGlobal(kv_global::device, c.device);
        SetGlobal(kv_global::screen_scale, c.scale == 0 ? kiv::Value() : kiv::Value(c.scale));
        Run(kiv_Script___view_set, {13, 0, view * c.portRatio});
        kiv::Var(g_GlobalObject, kv_self::cursor_sprite.id) = c.before;
        Fire(kiv_Object_overload_Step_0, o);
        EXPECT_EQ(Global_GetCursorSprite(), c.after);
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(RunState, AStatusKeepsTheHudSlotItTookFirst) {
    QVObjectBase* o = ToTitle();
    ASSERT_NE(o, nullptr);
    SetGlobal(kv_global::device, 99);
    struct Step {
        double meme, rioter;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        const char* slot0;
        const char* slot1;
    } cases[] = {
        {"both at once", {{1, 2}}, "meme demon", "rioter"},
        {"rioter first", {{0, 1}, {4, 1}}, "rioter", "meme demon"},
        {"meme only, then gone", {{2, 0}, {0, 0}}, "meme demon", ""},
        {"meme twice", {{2, 0}, {3, 0}}, "meme demon", ""},
        {"nothing", {{0, 0}}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fire(kiv_Object_overload_Create_0, o);
        for (const Step& s : c.steps) {
            SetGlobal(kv_global::status_meme, s.meme);
            SetGlobal(kv_global::status_prescriptionrioter, s.rioter);
            Fire(kiv_Object_overload_Step_0, o);
        }
        EXPECT_EQ(Slot(o, 0), c.slot0);
        EXPECT_EQ(Slot(o, 1), c.slot1);
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(RunState, ARunBuildRequestBuildsTheRunOnceAndLowersTheRequest) {
    QVObjectBase* o = ToTitle();
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
    // What the character selection and the new run's reset leave: a built-in
    // character, threats on, a fresh save's empty achievement marks.
    SetGlobal(kv_global::start_bonus, 0);
    SetGlobal(kv_global::mechanics_threat, true);
    SetGlobal(kv_global::difficulty, 1);
    for (int r = 0; r <= 12; ++r)
        for (int c = 0; c <= 9; ++c) V(g_GlobalObject, kv_global::achiev).set(r, c, "");
    SetGlobal(kv_global::game_start, 1);
    Fire(kiv_Object_overload_Step_0, o);
    EXPECT_EQ(Global(kv_global::game_start).real(), 0);
    // The run build ran with this instance as self: the run's lists are its.
    for (const VariableRef* list : {&kv_self::start_threat, &kv_self::student_look, &kv_self::deck_cassettelook})
        EXPECT_TRUE(B("ds_exists", {V(o, *list).get(), 2}).truth()) << list->name;
    EXPECT_EQ(B("ds_list_size", {V(o, kv_self::global_deck)}).real(), 5);
    EXPECT_EQ(Global(kv_global::funds).real(), 4);
    // Only a builder not written yet may complain, and it says so.
    for (const std::string& e : ScriptErrors()) EXPECT_NE(e.find("is not built yet"), std::string::npos) << e;
    // The request is answered once: the next step builds nothing.
    kiv::Value threats = V(o, kv_self::start_threat);
    Fire(kiv_Object_overload_Step_0, o);
    EXPECT_EQ(V(o, kv_self::start_threat).real(), threats.real());
}

TEST_F(RunState, HeldArrowsMoveTheFullScreenViewAndAPressShowsThePressedPointer) {
    QVObjectBase* o = ToTitle();
    ASSERT_NE(o, nullptr);
    for (int i = 0; i < 3; ++i) Fire(kiv_Object_overload_Keyboard_37, o);
    Fire(kiv_Object_overload_Keyboard_38, o);
    Fire(kiv_Object_overload_Keyboard_40, o);
    Fire(kiv_Object_overload_Keyboard_40, o);
    EXPECT_EQ(V(o, kv_self::fixx).real(), -12);
    EXPECT_EQ(V(o, kv_self::fixy).real(), 4);

    // A left press: the pressed pointer for two steps and a click effect.
    int clicks = Count(kv_object::o_click);
    Fire(kiv_Object_overload_Mouse_53, o);
    EXPECT_EQ(Global_GetCursorSprite(), 138);
    EXPECT_EQ(Alarm(o, 0), 2);
    EXPECT_EQ(Count(kv_object::o_click), clicks + 1);
    SetGlobal(kv_global::fullscreen_stretch, 0);
    Fire(kiv_Object_overload_Alarm_0, o);
    EXPECT_EQ(Global_GetCursorSprite(), 135);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---- The developer keys ----

TEST_F(RunState, DeveloperKeysActOnlyUnderTheDebugSwitch) {
    QVObjectBase* o = ToTitle();
    ASSERT_NE(o, nullptr);
    struct Case {
        const char* name;
        Event key;
        const VariableRef* global;
        kiv::Value before, after;
        const char* line;  // "" when nothing is printed
    } cases[] = {
        {"F2 from French", kiv_Object_overload_KeyPress_113, &kv_global::language, 5, 1, "language: 1"},
        {"F2 from Japanese", kiv_Object_overload_KeyPress_113, &kv_global::language, 1, 0, "language: 0"},
        {"F3 from 2", kiv_Object_overload_KeyPress_114, &kv_global::short_ini, 2, 1, "[debug]: current cut = 1"},
        {"F3 from 1", kiv_Object_overload_KeyPress_114, &kv_global::short_ini, 1, 0, "[debug]: current cut = 0"},
        {"F5 from true", kiv_Object_overload_KeyPress_116, &kv_global::show_jp_combat, true, false, ""},
        {"F5 from unset", kiv_Object_overload_KeyPress_116, &kv_global::show_jp_combat, kiv::Value(), true, ""},
        {"5", kiv_Object_overload_KeyPress_53, &kv_global::can_load, 1, 1, "can load?: 1"},
    };
    for (const Case& c : cases) {
        for (int debug : {0, 1}) {
            SCOPED_TRACE(std::string(c.name) + (debug ? ", debug on" : ", debug off"));
            SetGlobal(kv_global::debug, debug);
            SetGlobal(*c.global, c.before);
            Lines().clear();
            Fire(c.key, o);
            kiv::Value now = Global(*c.global);
            const kiv::Value& want = debug ? c.after : c.before;
            EXPECT_EQ(Text(now), Text(want));
            EXPECT_EQ(*c.line && debug ? 1 : 0, *c.line ? CountLines(c.line) : 0);
            if (!debug) {
                EXPECT_TRUE(Lines().empty()) << Lines().front();
            }
        }
    }
    // F4 turns the scale round and applies the window again, also outside 1-3.
    SetGlobal(kv_global::debug, 1);
    SetGlobal(kv_global::screen_full, 0);
    SetGlobal(kv_global::fullscreen_stretch, 0);
    for (double from : {1.0, 2.0, 3.0, 7.0}) {
        SetGlobal(kv_global::screen_scale, from);
        size_t before = ScriptErrors().size();
        Fire(kiv_Object_overload_KeyPress_115, o);
        EXPECT_EQ(Global(kv_global::screen_scale).real(), from == 3 ? 1 : from == 7 ? 7 : from + 1);
        // The window settings are applied again every time: view 0 is set
        // to the windowed area (a scale outside 1-3 still gives a window).
        EXPECT_EQ(ScriptErrors().size(), before);
        EXPECT_EQ(Run(kiv_Script___view_get, {2, 0}).real(), 668);
    }
}

// ---- The doom bar ----

// A run that starts with doom below 0 (a challenge that starts in credit)
// reads its value as it is, but its bar's fill and marker stand where doom 0
// puts them, never left of the bar's frame; from 0 up they follow doom.
TEST_F(RunState, ADoomBelowZeroShowsAnEmptyBarInsideItsFrame) {
    QVObjectBase* o = ToTitle();
    ASSERT_NE(o, nullptr);
    Run(kiv_Script_game_init, {});
    V(o, kv_self::hud_sprite) = 1;
    builtin_recorder::Record("draw_sprite_ext");
    builtin_recorder::Record("draw_text");
    // The bar's fill (sprite 75) and marker (sprite 269, frame 7), and the
    // value's text, as one frame draws them at a doom.
    auto bar = [&](double doom) {
        SetGlobal(kv_global::doom, doom);
        builtin_recorder::Calls().clear();
        Fire(kiv_Object_overload_Draw_0, o);
        std::vector<std::string> drawn;
        for (const std::string& c : builtin_recorder::Calls())
            if (c.rfind("draw_sprite_ext 75 ", 0) == 0 || c.rfind("draw_sprite_ext 269 7 ", 0) == 0 || c.find("%") != std::string::npos)
                drawn.push_back(c);
        return drawn;
    };
    const std::vector<std::string> zero = bar(0), credit = bar(-10), ten = bar(10);
    builtin_recorder::StopRecording();
    ASSERT_EQ(zero.size(), 3u);
    ASSERT_EQ(credit.size(), 3u);
    EXPECT_EQ(credit[0], zero[0]) << "the fill at doom -10";
    EXPECT_EQ(credit[2], zero[2]) << "the marker at doom -10";
    EXPECT_NE(credit[1].find("-10%"), std::string::npos) << credit[1];
    EXPECT_EQ(ten[0], "draw_sprite_ext 75 0 292 -18 10 16 0 16777215 1");
    EXPECT_EQ(ten[2], "draw_sprite_ext 269 7 -98 -20 1 1 0 16777215 1");
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---- The start-up screen and the settings ----

TEST_F(RunState, TheStartUpScreenStepsItsLinesSetsTheSwitchesAndMovesOn) {
    ASSERT_TRUE(Boot());
    ASSERT_EQ(g_RoomIndex, kv_room::init_room1);
    QVObjectBase* screen = FirstInstance(kv_object::oGod_console);
    ASSERT_NE(screen, nullptr);
    struct Mark {
        int frames;
        double status;
    } marks[] = {{0, 0}, {1, 1}, {9, 1}, {10, 2}, {38, 2}};
    // Alarms count down in the order of their numbers, so an alarm that a
    // lower-numbered alarm sets counts its first step at once: the second
    // line comes 9 steps after the first, the room change 29 after that.
    int ran = 0;
    for (const Mark& m : marks) {
        RunFrames(m.frames - ran);
        ran = m.frames;
        EXPECT_EQ(g_RoomIndex, kv_room::init_room1) << "after " << m.frames;
        EXPECT_EQ(V(screen, kv_self::status).real(), m.status) << "after " << m.frames;
    }
    const double switches[9] = {0, kv_switch::kSwitch1, 1, kv_switch::kSwitch3, kv_switch::kSwitch4,
                                1, kv_switch::kSwitch6, kv_switch::kEdition, 0};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(Global(kv_global::vormelin)[i].real(), switches[i]) << i;
    EXPECT_TRUE(HasLine("language loaded: 0"));
    RunFrames(1);
    EXPECT_EQ(g_RoomIndex, kv_room::init_room);
}

TEST_F(RunState, OnTheConsolePathTheStartUpScreenWaitsForTheSignIn) {
    ASSERT_TRUE(Boot());
    SetGlobal(kv_global::target_platform, 1);
    RunFrames(80);
    EXPECT_EQ(g_RoomIndex, kv_room::init_room1);
    QVObjectBase* screen = FirstInstance(kv_object::oGod_console);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(V(screen, kv_self::status).real(), 0);
    EXPECT_EQ(LoopCall("is_array", {Global(kv_global::vormelin).v}), 0);
}

// ---- The console path ----

TEST_F(RunState, TheSignInScriptFollowsThePlatform) {
    QVObjectBase* o = ToTitle();
    ASSERT_NE(o, nullptr);
    for (int platform : {0, 1}) {
        SetGlobal(kv_global::target_platform, platform);
        Run(kiv_Script__uwp_login, {}, o);
        EXPECT_EQ(V(o, kv_self::logged_in).truth(), platform == 0) << platform;
    }
    EXPECT_EQ(Count(kv_object::obj_Xbox_Controller), 0);
}

TEST_F(RunState, TheConsoleStartUpLoadReadsTheBufferAndMovesOnSixtyStepsLater) {
    ASSERT_TRUE(Boot());
    SetGlobal(kv_global::target_platform, 1);
    // The console save: the INI text as one zero-terminated string.
    std::string text = "[options]\nvolume=0.4\nscale=1\n";
    SaveFile("save_folder/my_save_file.sav", text + std::string(1, '\0'));
    RunFrames(2);
    QVObjectBase* controller = Make(kv_object::obj_Xbox_Controller);
    ASSERT_NE(controller, nullptr);
    EXPECT_FALSE(V(controller, kv_self::xbox_login).truth());
    // A notice of another kind changes nothing; a sign-in moves the screen on.
    auto notice = [](const char* type) {
        kiv::Value map = B("ds_map_create", {});
        B("ds_map_add", {map, "event_type", type});
        B("event_perform_async", {75, map});
    };
    notice("gamepad discovered");
    RunFrames(1);
    EXPECT_FALSE(V(controller, kv_self::xbox_login).truth());
    notice("user signed in");
    RunFrames(1);
    EXPECT_TRUE(V(controller, kv_self::xbox_login).truth());
    QVObjectBase* screen = FirstInstance(kv_object::oGod_console);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(V(screen, kv_self::status).real(), 1);
    // The poll finds the sign-in: no user on this platform, so no save owner;
    // the load is asked for 90 steps later.
    Fire(kiv_Object_obj_Xbox_Controller_Alarm_0, controller);
    EXPECT_EQ(Alarm(controller, 1), 90);
    Fire(kiv_Object_obj_Xbox_Controller_Alarm_1, controller);
    EXPECT_EQ(Count(kv_object::obj_Xbox_load), 1);
    EXPECT_GE(Global(kv_global::loadid).real(), 0);
    for (int i = 0; i < 10 && !HasLine("read string from buffer"); ++i) RunFrames(1);
    EXPECT_EQ(Global(kv_global::volume_ini).real(), 0.4);
    EXPECT_EQ(Global(kv_global::screen_scale).real(), 1);
    EXPECT_EQ(V(screen, kv_self::status).real(), 2);
    EXPECT_TRUE(HasLine("read string from buffer " + text));
    RunFrames(58);
    EXPECT_EQ(g_RoomIndex, kv_room::init_room1);
    RunFrames(2);
    EXPECT_EQ(g_RoomIndex, kv_room::init_room);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(RunState, SaveWaitersReportTheCompletionAndFinishTheirWork) {
    QVObjectBase* title = ToTitle();
    ASSERT_NE(title, nullptr);
    SetGlobal(kv_global::target_platform, 1);
    // On the console platform the first room makes the sign-in controller,
    // which the title menu asks each step.
    ASSERT_NE(Make(kv_object::obj_Xbox_Controller), nullptr);
    // A console save in flight: its buffer, and the group's request id.
    kiv::Value buffer = B("buffer_create", {1, 1, 1});
    B("buffer_write", {buffer, 11, "[options]\nvolume=1\n"});
    SetGlobal(kv_global::savebuff, buffer);
    B("buffer_async_group_begin", {"save_folder"});
    B("buffer_save_async", {buffer, "my_save_file.sav", 0, B("buffer_get_size", {buffer})});
    SetGlobal(kv_global::saveid, B("buffer_async_group_end", {}));
    // On the console path the start-up load set its request id long before
    // any save: a completion of another request arriving meanwhile is
    // compared with it.
    SetGlobal(kv_global::loadid, -1);
    QVObjectBase* waiter = Make(kv_object::obj_Xbox_Clearcheevo);
    ASSERT_NE(waiter, nullptr);
    Lines().clear();
    for (int i = 0; i < 10 && !HasLine("saved data status"); ++i) RunFrames(1);
    EXPECT_TRUE(HasLine("saved data status 1 error 0"));
    EXPECT_EQ(B("buffer_exists", {buffer}).real(), 0);
    EXPECT_TRUE(std::filesystem::exists(Runner_GetSaveDirectory() + "save_folder/my_save_file.sav"));
    // Five steps later the title menu's room starts afresh, with a new
    // run-state object.
    EXPECT_EQ(Alarm(waiter, 9), 5);
    RunFrames(4);
    EXPECT_EQ(FirstInstance(kv_object::overload), title);
    RunFrames(2);
    EXPECT_EQ(g_RoomIndex, kv_room::menu_room);
    EXPECT_NE(FirstInstance(kv_object::overload), title);
    EXPECT_EQ(Count(kv_object::obj_Xbox_Clearcheevo), 0);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

}  // namespace

// ---- Pictures ----

#include "support/GfxTestKit.h"
#include "runtime/graphics/TextureCodec.h"

namespace {

// The game's data on a real graphics device: the palette-swap shader
// compiled from the game's own GLSL, its palettes and sprites on their
// texture pages.
class RunStatePicture : public RealGame {
protected:
    // The device first: starting it resets the graphics hooks, which the
    // program's modules then install.
    void SetUp() override {
        started_ = world_.Start(512, 288, GfxWorld::GL);
        RealGame::SetUp();
    }
    void TearDown() override {
        RealGame::TearDown();
        world_.Stop();
    }
    GfxWorld world_;
    bool started_ = false;
};

TEST_F(RunStatePicture, ASpriteDrawnThroughThePaletteSwapTakesThePalettesColours) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(Boot());
    ASSERT_EQ(LoopCall("shader_is_compiled", {RValue_Real(0)}), 1);
    Run(kiv_Script_pal_swap_init_system, {});
    // The palette image as it is, drawn with the default shader, gives each
    // palette's four colours; the test sprite (a card placeholder: index 1
    // ground, index 3 border, 64 x 64) drawn through the shader must take them.
    ClearScreen(Rgba(0, 0, 0));
    B("draw_sprite", {kv_sprite::spr_palette_2bit, 0, 300, 10});
    std::vector<uint32_t> palettes = ReadScreen(300, 10, 4, 73);
    ASSERT_EQ(palettes.size(), 4u * 73u);
    // Palettes differ, so a wrong row would show.
    EXPECT_FALSE(NearColour(palettes[4 * 4 + 3], palettes[39 * 4 + 3], 8));
    EXPECT_FALSE(NearColour(palettes[4 * 4 + 1], palettes[4 * 4 + 3], 8));
    struct Case {
        int bit, palette;
    } cases[] = {{2, 1}, {2, 5}, {2, 40}, {2, 73}, {1, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE("bit " + std::to_string(c.bit) + ", palette " + std::to_string(c.palette));
        if (c.bit == 1) {
            ClearScreen(Rgba(0, 0, 0));
            B("draw_sprite", {kv_sprite::spr_palette_1bit, 0, 300, 10});
            palettes = ReadScreen(300, 10, 4, 73);
        }
        SetGlobal(kv_global::bit_ini, c.bit);
        SetGlobal(kv_global::my_palette, c.palette);
        Run(kiv_Script_palette_basic, {});
        B("draw_sprite", {kv_sprite::spr_127, 0, 10, 10});
        uint32_t border = PixelAt(10, 10), ground = PixelAt(18, 18);
        Run(kiv_Script_pas_swap_reset, {});
        const uint32_t* row = &palettes[(size_t)(c.palette - 1) * 4];
        EXPECT_TRUE(NearColour(border, row[3]));  // the border
        EXPECT_TRUE(NearColour(ground, row[1]));  // the ground
        EXPECT_TRUE(NearColour(PixelAt(90, 90), Rgba(0, 0, 0)));  // nothing drawn there (the sprite is 64 wide)
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// The start-up screen as a player meets it: white text at the top left and
// nothing else; after 5 steps two progress lines, after 12 steps a third one
// below them.
TEST(RunStateProgram, TheStartUpScreenShowsItsProgressLines) {
    // The lowest row holding white in the picture after `frames` steps.
    auto lowestWhite = [](int frames) {
        std::string name = "test_startup_screen_" + std::to_string(frames);
        std::string picture = test_output::Path(name + ".png");
        std::remove(picture.c_str());
        const std::string log = test_output::Path(name + ".log");
        std::string command = std::string("cd " KV_BUILD_DIR " && XDG_DATA_HOME=") + test_output::Path("test_save/" + name) +
                              " KV_HEADLESS=1 KV_FRAMES=" + std::to_string(frames) +
                              " KV_SCREENSHOT=" + picture + " " KV_GAME_PROGRAM " > " + log + " 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << "see " << log;
        std::ifstream in(picture, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        int32_t w = 0, h = 0;
        uint32_t* pixels = ReadPNG_ToRGBA(bytes.data(), bytes.size(), &w, &h, false);
        EXPECT_NE(pixels, nullptr);
        if (!pixels) return -1;
        EXPECT_EQ(w, 512);
        EXPECT_EQ(h, 288);
        int lowest = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if ((pixels[y * w + x] & 0xFFFFFF) == 0xFFFFFF) {
                    lowest = y;
                    EXPECT_TRUE(x >= 2 && x < 200 && y >= 2 && y < 40) << "white at " << x << ", " << y;
                }
        PngReader_Release();
        return lowest;
    };
    int two = lowestWhite(5), three = lowestWhite(12);
    EXPECT_GT(two, 8);
    EXPECT_GE(three - two, 4);
}

}  // namespace
