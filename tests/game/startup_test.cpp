// The game's start-up: the generated start-up scripts, the object depth
// table, the start-up rooms up to the title menu with the text grids loaded
// and the text object made, and the view accessors.
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "BuiltinRecorder.h"
#include "RealGame.h"
#include "runtime/rooms/Room.h"

void kiv_Object__transl_KeyPress_90(QVObjectBase* self, QVObjectBase* other);
void kiv_Room_init_room_Create(QVObjectBase* self, QVObjectBase* other);
void kiv_Object__transl_Create_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object__transl_Alarm_2(QVObjectBase* self, QVObjectBase* other);

RValue* KvGame_PendingScript(const char* name, RValue* result);

namespace {

class Startup : public RealGame {};

TEST_F(Startup, SixtyFramesReachTheTitleMenuWithTheGridsAndTheTextObject) {
    ASSERT_TRUE(BootPastTheStartUp());
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
    EXPECT_EQ(g_RoomIndex, kv_room::menu_room);

    // init_room1 on the desktop path.
    EXPECT_EQ(Global(kv_global::wavy_ini).real(), 1);
    EXPECT_EQ(Global(kv_global::saveid).real(), 999);
    EXPECT_EQ(Global(kv_global::target_platform).real(), 0);
    // The title menu names the gamepad glyphs; the desktop start-up does not.
    EXPECT_EQ(Text(Global(kv_global::console_type)), "ps4");
    EXPECT_EQ(Count(kv_object::obj_Xbox_Controller), 0);
    // init_room: the flags and 22 distinct grids.
    EXPECT_EQ(Global(kv_global::shmoopdebug).real(), 1);
    EXPECT_EQ(Global(kv_global::trailer).real(), 0);
    EXPECT_EQ(Global(kv_global::debug_extra).real(), 0);
    const VariableRef* grids[] = {&kv_global::LOC_dec,  &kv_global::LOC_enm,  &kv_global::LOC_add,   &kv_global::LOC_mys,
                                  &kv_global::LOC_home, &kv_global::LOC_ui,   &kv_global::LOC_pal,   &kv_global::LOC_evt,
                                  &kv_global::LOC_cha,  &kv_global::LOC_small, &kv_global::LOC_cbt,  &kv_global::LOC_perk,
                                  &kv_global::LOC_chl,  &kv_global::LOC_spl,  &kv_global::LOC_ichi,  &kv_global::LOC_ni,
                                  &kv_global::LOC_san,  &kv_global::LOC_yon,  &kv_global::LOC_go,    &kv_global::LOC_mod,
                                  &kv_global::LOC_ver,  &kv_global::LOC_hal};
    std::set<double> seen;
    for (const VariableRef* g : grids) {
        kiv::Value grid = Global(*g);
        ASSERT_TRUE(grid.isReal()) << g->name;
        EXPECT_TRUE(seen.insert(grid.real()).second) << g->name << " shares a grid";
        EXPECT_GT(LoopCall("ds_grid_height", {grid.v}), 1) << g->name;
    }
    // menu_room: one fresh overload, the pointer sprite, audio group 1 asked for.
    EXPECT_EQ(Count(kv_object::overload), 1);
    EXPECT_EQ(Global(kv_global::ammo).real(), 0);
    // The text object, placed in the title menu room.
    EXPECT_EQ(Count(kv_object::_transl), 1);
    QVObjectBase* transl = FirstInstance(kv_object::_transl);
    ASSERT_NE(transl, nullptr);
    // The stats' names the level-up screen shows and picks by, filled while
    // the event texts' table is not yet written.
    EXPECT_EQ(Text(V(transl, kv_self::ui_strength)), "STRENGTH");
    EXPECT_EQ(Text(V(transl, kv_self::ui_reason)), "REASON");
    // The pointer matches the port's magnification: the title menu's window
    // set-up gives the default (full screen at scale 2) a port twice the view.
    EXPECT_EQ(Global_GetCursorSprite(), kv_sprite::spr_pointer_x2);
    double roll = kiv::Var(g_GlobalObject, kv_global::premystery_value.id)[0].real();
    EXPECT_GE(roll, 413);
    EXPECT_LE(roll, 453);
    EXPECT_EQ(roll, std::floor(roll));
}

TEST_F(Startup, GlobalInitialisationLeavesTablesMethodsAndTheDrawState) {
    ASSERT_TRUE(Boot());
    for (const VariableRef* a : {&kv_global::__part_emit, &kv_global::__part_type}) {
        kiv::Value arr = Global(*a);
        ASSERT_EQ(LoopCall("array_length_1d", {arr.v}), 16) << a->name;
        for (int i = 0; i < 16; ++i) EXPECT_EQ(arr[i].real(), -1) << a->name << "[" << i << "]";
    }
    // Each start-up script is a global method; __init_view returns undefined.
    const VariableRef* methods[] = {&kv_global::__init_action, &kv_global::__init_global, &kv_global::__init_view,
                                    &kv_global::__global_object_depths, &kv_global::instance_create,
                                    &kv_global::object_get_depth, &kv_global::__view_get, &kv_global::__view_set,
                                    &kv_global::__view_set_internal};
    for (const VariableRef* m : methods)
        EXPECT_EQ(RValue_Kind(Global(*m).v), VALUE_OBJECT) << m->name;
    EXPECT_EQ(LoopCall("draw_get_colour", {}), 0);
}

TEST_F(Startup, ObjectDepthsComeFromTheTable) {
    ASSERT_TRUE(Boot());
    struct Case {
        kiv::Value object;
        double depth;
    };
    const Case cases[] = {{kv_object::overload, -999999}, {kv_object::o_cursor, -199999}, {kv_object::mac_town, 5},
                          {kv_object::underload, 99},     {kv_object::dtb, 0},           {kv_object::o_glitch, -101},
                          {-1, 0},                        {kiv::Value(), 0},             {100000, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(Run(kiv_Script_object_get_depth, {c.object}).real(), c.depth) << Text(c.object);
    EXPECT_EQ(LoopCall("array_length_1d", {Global(kv_global::__objectDepths).v}), 512);
    EXPECT_EQ(Text(Global(kv_global::__objectNames)[0]), "omenu_front");
    EXPECT_EQ(Text(Global(kv_global::__objectNames)[511]), "object497");
    EXPECT_EQ(Global(kv_global::__objectNames)[162].real(), 0);
    // instance_create puts the instance at the object's depth.
    kiv::Value made = Run(kiv_Script_instance_create, {3, 4, kv_object::o_glitch});
    EXPECT_EQ(Count(kv_object::o_glitch), 1);
    EXPECT_EQ(LoopCall("variable_instance_get", {made.v, kiv::Value("depth").v}), -101);
}

TEST_F(Startup, ViewAccessorsReadAndWriteThroughTheCamera) {
    ASSERT_TRUE(Boot());
    EXPECT_EQ(Run(kiv_Script___view_get, {17, 0}).real(), -1);
    EXPECT_EQ(Run(kiv_Script___view_get, {-1, 0}).real(), -1);
    EXPECT_EQ(Run(kiv_Script___view_get, {kiv::Value(), 0}).real(), -1);
    EXPECT_EQ(Run(kiv_Script___view_set, {17, 0, 5}).real(), -1);
    EXPECT_EQ(Run(kiv_Script___view_set_internal, {17, 0, 5}).real(), 0);
    // Code 15 gives view 0 a camera; the camera codes then act on it, and a
    // write of x keeps y.
    double camera = LoopCall("camera_create_view", {RValue_Real(10), RValue_Real(20), RValue_Real(320), RValue_Real(180)});
    ASSERT_GE(camera, 0);
    EXPECT_EQ(Run(kiv_Script___view_set, {15, 0, camera}).real(), camera);
    EXPECT_EQ(Run(kiv_Script___view_set, {0, 0, 37}).real(), 37);
    EXPECT_EQ(Run(kiv_Script___view_get, {1, 0}).real(), 20);
    EXPECT_EQ(Run(kiv_Script___view_set, {3, 0, 90}).real(), 90);
    EXPECT_EQ(Run(kiv_Script___view_get, {2, 0}).real(), 320);
}

// Every script is built today; the body the build gives a script the
// manifests name and no source defines is this call.
TEST_F(Startup, APendingScriptIsAnErrorNamingIt) {
    ASSERT_TRUE(Boot());
    RValue result;
    KvGame_PendingScript("a_script_not_written", &result);
    EXPECT_NE(errors().last().find("a_script_not_written is not built yet"), std::string::npos) << errors().last();
}

TEST_F(Startup, TheTextObjectAnimatesItsHighlight) {
    ASSERT_TRUE(Boot());
    RunFrames(50);
    QVObjectBase* transl = FirstInstance(kv_object::_transl);
    ASSERT_NE(transl, nullptr);
    // Z switches the highlight on for 30 steps; the animation moves every 5.
    kiv_Object__transl_KeyPress_90(transl, transl);
    EXPECT_EQ(kiv::Var(transl, kv_self::text_highlight.id).real(), 1);
    RunFrames(29);
    EXPECT_EQ(kiv::Var(transl, kv_self::text_highlight.id).real(), 1);
    RunFrames(1);
    EXPECT_EQ(kiv::Var(transl, kv_self::text_highlight.id).real(), 0);
    kiv::Var(transl, kv_self::highlight_step.id) = 7;
    RunFrames(5);
    EXPECT_EQ(kiv::Var(transl, kv_self::highlight_step.id).real(), 0);
}

// The game program itself, headless, as a player starts it.
TEST(GameProgram, BootsHeadlessToTheTitleMenuAndWritesItsPicture) {
    std::string picture = test_output::Path("test_boot.png");
    std::remove(picture.c_str());
    const std::string log = test_output::Path("test_boot.log");
    std::string command = std::string("cd " KV_BUILD_DIR " && XDG_DATA_HOME=") + test_output::Path("test_save/boot") +
                          " KV_HEADLESS=1 KV_FRAMES=60 KV_SCREENSHOT=" + picture + " " KV_GAME_PROGRAM " > " + log +
                          " 2>&1";
    int status = std::system(command.c_str());
    ASSERT_EQ(status, 0) << "see " << log;
    std::ifstream png(picture, std::ios::binary);
    std::string head(24, '\0');
    ASSERT_TRUE(png.read(&head[0], 24));
    EXPECT_EQ(head.substr(1, 3), "PNG");
    auto be32 = [&](int at) {
        return ((uint8_t)head[at] << 24) | ((uint8_t)head[at + 1] << 16) | ((uint8_t)head[at + 2] << 8) | (uint8_t)head[at + 3];
    };
    // A fresh save plays full screen: the whole of the headless display.
    EXPECT_EQ(be32(16), 1920u);
    EXPECT_EQ(be32(20), 1080u);
    std::ifstream logged(log);
    std::stringstream text;
    text << logged.rdbuf();
    // The title menu room's creation code asks for audio group 1.
    EXPECT_NE(text.str().find("Audio group 1 -> Load"), std::string::npos) << text.str();
}

// Script debug messages of a plain run go to standard output: the save is
// read while the start-up screen runs, and closing its file says so.
TEST(GameProgram, ScriptDebugMessagesOfAPlainRunReachStandardOutput) {
    const std::string saves = test_output::Path("test_stdout_saves");
    std::error_code ignored;
    std::filesystem::remove_all(saves, ignored);
    std::string command = "cd " KV_BUILD_DIR " && XDG_DATA_HOME=" + saves +
                          " KV_HEADLESS=1 KV_FRAMES=30 " KV_GAME_PROGRAM " > " + test_output::Path("test_stdout.log") + " 2> " +
                          test_output::Path("test_stderr.log");
    int status = std::system(command.c_str());
    std::filesystem::remove_all(saves, ignored);
    ASSERT_EQ(status, 0) << "see " << test_output::Path("test_stderr.log");
    std::ifstream out(test_output::Path("test_stdout.log"));
    std::stringstream text;
    text << out.rdbuf();
    EXPECT_NE(text.str().find("\nIni closing...\n"), std::string::npos) << text.str();
}

}  // namespace
TEST_F(Startup, EveryBuiltinTheGameCallsIsBound) {
    ASSERT_TRUE(Boot());
    for (BuiltinRef** b = g_KvBuiltins; *b; ++b) EXPECT_GE((*b)->index, 0) << (*b)->name;
}

namespace {
// The database object comes with the first run's room, its item and enemy
// tables filled a step later under the run's item variation, before any
// card's Create reads them; a later run keeps that one object (the
// apartment renews it for each run).
TEST_F(Startup, TheFirstRunsRoomBringsTheDatabaseAndALaterRunKeepsIt) {
    ASSERT_TRUE(BootPastTheStartUp());
    EXPECT_EQ(Count(kv_object::dtb), 0);
    SetGlobal(kv_global::stat_vary, 0);
    for (int run = 0; run < 2; ++run) {
        B("room_goto", {kv_room::main_room});
        RunFrames(3);
        EXPECT_EQ(Count(kv_object::dtb), 1) << "run " << run + 1;
        QVObjectBase* dtb = FirstInstance(kv_object::dtb);
        ASSERT_NE(dtb, nullptr);
        EXPECT_EQ(RValue_Kind(V(dtb, kv_self::idb)[2].v), VALUE_ARRAY) << "the camera's row";
        EXPECT_EQ(RValue_Kind(V(dtb, kv_self::db)[1].v), VALUE_ARRAY) << "the first enemy's row";
        B("room_goto", {kv_room::menu_room});
        RunFrames(2);
    }
}

TEST_F(Startup, ReturningToTheTitleMenuKeepsOneTextObjectAndOneRunState) {
    ASSERT_TRUE(BootPastTheStartUp());
    B("room_goto", {kv_room::main_room});
    RunFrames(2);
    B("room_goto", {kv_room::menu_room});
    RunFrames(2);
    EXPECT_EQ(g_RoomIndex, kv_room::menu_room);
    EXPECT_EQ(Count(kv_object::_transl), 1);
    EXPECT_EQ(Count(kv_object::overload), 1);
}
}  // namespace

namespace {
void kiv_Room_init_room_Create_(QVObjectBase* self) { kiv_Room_init_room_Create(self, self); }

TEST_F(Startup, TheLanguageRoomReadsTheFolderOfTheLanguage) {
    ASSERT_TRUE(Boot());
    SetGlobal(kv_global::language, 0);
    kiv_Room_init_room_Create_(g_GlobalObject);
    const std::string english = Text(Run(kiv_Script_scrScript, {4, Global(kv_global::LOC_hal)}));
    // The save area is looked in first: a Polish interface grid of our own,
    // as long as the English one (a shorter one would lack its texts).
    std::ifstream shipped(KV_BUILD_DIR "/language/engLanguage/zel_ui.jn", std::ios::binary);
    const std::string rows((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
    ASSERT_NE(rows.find("\r\n"), std::string::npos);
    SaveFile("language/polLanguage/zel_ui.jn", "\xEF\xBB\xBFpolski|x" + rows.substr(rows.find("\r\n")));
    SetGlobal(kv_global::language, 7);
    builtin_recorder::Calls().clear();
    builtin_recorder::Record("file_exists");
    Lines().clear();
    kiv_Room_init_room_Create_(g_GlobalObject);
    const std::vector<std::string> asked = builtin_recorder::Calls();
    builtin_recorder::StopRecording();
    EXPECT_EQ(Text(Run(kiv_Script_scrScript, {1, Global(kv_global::LOC_ui)})), "polski");
    // A grid the folder lacks is read in English, and the console says so.
    EXPECT_EQ(Text(Run(kiv_Script_scrScript, {4, Global(kv_global::LOC_hal)})), english);
    EXPECT_TRUE(HasLine("init_room: language/polLanguage/zel_halo.jn is missing; reading the English one"));
    EXPECT_FALSE(HasLine("init_room: language/polLanguage/zel_ui.jn is missing"));
    // Each file is looked for once: the 22 in the folder, the 21 it lacks
    // in English.
    EXPECT_EQ(asked.size(), 43u);
    EXPECT_EQ(std::set<std::string>(asked.begin(), asked.end()).size(), asked.size());
    double first = Global(kv_global::LOC_ui).real();
    // A language with no folder reads English and says so.
    SetGlobal(kv_global::language, 9);
    kiv_Room_init_room_Create_(g_GlobalObject);
    EXPECT_NE(Global(kv_global::LOC_ui).real(), first);
    EXPECT_EQ(Text(Run(kiv_Script_scrScript, {1, Global(kv_global::LOC_ui)})), "[LOC_ui 1]");
    EXPECT_TRUE(HasLine("init_room: language 9 has no folder; reading language/engLanguage"));
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
    std::remove((Runner_GetSaveDirectory() + "language/polLanguage/zel_ui.jn").c_str());
}
}  // namespace

namespace {
// The text object draws one irandom(40) on creation and one in its alarm 2,
// and each fill of its texts one pronoun after it, nothing else: the same
// seed gives the same two numbers.
TEST_F(Startup, TheTextObjectDrawsANumberAndThePronounOnCreationAndAgainAStepLater) {
    ASSERT_TRUE(BootPastTheStartUp());
    QVObjectBase* transl = FirstInstance(kv_object::_transl);
    ASSERT_NE(transl, nullptr);
    // Each fill of the texts draws the eels' pronoun (choose of seven) after
    // the number.
    B("random_set_seed", {1234});
    double first = 413 + B("irandom", {40}).real();
    B("choose", {0, 1, 2, 3, 4, 5, 6});
    double second = 413 + B("irandom", {40}).real();
    B("choose", {0, 1, 2, 3, 4, 5, 6});
    double third = B("irandom", {40}).real();
    B("random_set_seed", {1234});
    kiv_Object__transl_Create_0(transl, transl);
    EXPECT_EQ(kiv::Var(g_GlobalObject, kv_global::premystery_value.id)[0].real(), first);
    kiv_Object__transl_Alarm_2(transl, transl);
    EXPECT_EQ(kiv::Var(g_GlobalObject, kv_global::premystery_value.id)[0].real(), second);
    EXPECT_EQ(B("irandom", {40}).real(), third);
}
}  // namespace
