// The trade-show demo editions: the title menu's two demo layouts with their
// buttons and starts, the demo character select, the demo summoning's end and
// the "tzo" edition's own menu; and the editions as a player starts them.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>

#include "GameProgram.h"
#include "RealGame.h"
#include "game/Edition.h"
#include "runtime/input/IO_Main.h"

void kiv_Object_omenu_front_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_cardgod_character_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_TZO_menu_Create_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_TZO_menu_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

// The real game booted into the title menu's room, in the full edition.
class Demo : public RealGame {
protected:
    void SetUp() override {
        RealGame::SetUp();
        ASSERT_TRUE(BootToTheTitleMenu());
        menu_ = FirstInstance(kv_object::omenu_front);
        ASSERT_NE(menu_, nullptr);
        errors().clear();
    }
    kiv::Var M(const VariableRef& ref) const { return kiv::Var(menu_, ref.id); }
    // The pointer pressed at a room position, then the demo layout drawn.
    std::string PressInLayout(int x, int y) {
        M(kv_self::thing_pressed) = kiv::Value("");
        Mouse(x, y, true);
        Run(kiv_Script_vekdemo_omenufront, {}, menu_);
        return Text(M(kv_self::thing_pressed));
    }
    QVObjectBase* menu_ = nullptr;
};

TEST(DemoEditionSwitch, ReadsTheFourEditionsAndRefusesOthers) {
    struct Case {
        const char* text;
        bool known;
        kv_edition::Edition edition;
    };
    const Case cases[] = {
        {nullptr, true, kv_edition::Edition::Full}, {"", true, kv_edition::Edition::Full},
        {"0", true, kv_edition::Edition::Full},     {"1", true, kv_edition::Edition::DemoLayout1},
        {"2", true, kv_edition::Edition::DemoLayout2}, {"tzo", true, kv_edition::Edition::Tzo},
        {"3", false, kv_edition::Edition::Full},    {"TZO", false, kv_edition::Edition::Full},
        {"1 ", false, kv_edition::Edition::Full},
    };
    for (const Case& c : cases) {
        kv_edition::Edition e = kv_edition::Edition::Tzo;
        EXPECT_EQ(kv_edition::Parse(c.text, e), c.known) << (c.text ? c.text : "(unset)");
        EXPECT_EQ(e, c.edition) << (c.text ? c.text : "(unset)");
    }
}

// Each layout registers only its own buttons; the full game none.
TEST_F(Demo, EachLayoutRegistersOnlyItsButtons) {
    int xx = (int)M(kv_self::xx).get().real();
    struct Case {
        int layout, x, y;
        const char* pressed;
    };
    const Case cases[] = {
        {2, xx + 80, 213, "vek2start"}, {2, xx + 192, 169, ""},  {2, xx + 192, 185, ""},
        {2, xx + 200, 215, ""},         {1, xx + 192, 240, "vek2start"}, {1, xx + 200, 215, "vek1start"},
        {0, xx + 80, 213, ""},          {3, xx + 80, 213, ""},
    };
    for (const Case& c : cases) {
        SetGlobal(kv_global::vekdemo, c.layout);
        EXPECT_EQ(PressInLayout(c.x, c.y), c.pressed) << c.layout << " at " << c.x << "," << c.y;
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// A language button sets the language and saves it with the quick save,
// then asks the menu to restart the game.
TEST_F(Demo, ALanguageButtonSetsTheLanguageAndSaves) {
    int xx = (int)M(kv_self::xx).get().real();
    SetGlobal(kv_global::vekdemo, 1);
    SetGlobal(kv_global::language, 0);
    EXPECT_EQ(PressInLayout(xx + 192, 185), "langjp");
    EXPECT_EQ(Global(kv_global::language).real(), 1);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
    std::ifstream save(Runner_GetSaveDirectory() + "save.ekr", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(save)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("language=\"1.000000\"\r\n"), std::string::npos) << text;
}

// A start button in the menu's own drawing: which scenario it was, no
// challenge, and on to the run set-up room.
TEST_F(Demo, AStartButtonChoosesTheScenarioAndLeaves) {
    int xx = (int)M(kv_self::xx).get().real();
    struct Case {
        int layout, y;
        double whatDemo;
    };
    for (const Case& c : {Case{1, 215, 0}, Case{1, 243, 1}, Case{2, 213, 1}}) {
        ASSERT_EQ(g_RoomIndex, kv_room::menu_room);
        menu_ = FirstInstance(kv_object::omenu_front);
        SetGlobal(kv_global::vekdemo, c.layout);
        SetGlobal(kv_global::what_demo, 5);
        SetGlobal(kv_global::challenge, 99);
        M(kv_self::logo) = 1;  // the menu called up
        M(kv_self::timer) = 1;
        M(kv_self::clicked) = 1;
        M(kv_self::tab) = 0;
        M(kv_self::thing_pressed) = kiv::Value("");
        Mouse(xx + 100, c.y, true);
        kiv_Object_omenu_front_Draw_0(menu_, menu_);
        EXPECT_EQ(Global(kv_global::what_demo).real(), c.whatDemo) << c.layout << " " << c.y;
        EXPECT_EQ(Global(kv_global::challenge).real(), 0);
        RunFrames(1);
        EXPECT_EQ(g_RoomIndex, kv_room::room_load) << c.layout << " " << c.y;
        B("room_goto", {kv_room::menu_room});
        RunFrames(2);
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// The demo character select: nothing chosen draws no character and raises
// nothing; "zodav" and "ruved" choose characters 5 and 1, and the choice
// holds in the frames after.
TEST_F(Demo, TheDemoCharacterSelectChoosesBetweenTwo) {
    B("instance_destroy", {kv_object::omenu_front});
    SetGlobal(kv_global::vekdemo, 2);
    SetGlobal(kv_global::challenge, 0);
    SetGlobal(kv_global::device, 99);
    RunFrames(1);
    QVObjectBase* screen = Make(kv_object::cardgod_character, 85, 24);
    ASSERT_NE(screen, nullptr);
    auto S = [&](const VariableRef& ref) { return kiv::Var(screen, ref.id); };
    kiv_Object_cardgod_character_Draw_0(screen, screen);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
    EXPECT_EQ(S(kv_self::progress_character).get().real(), 4);
    struct Case {
        int y;
        const char* name;
        double character;
    };
    for (const Case& c : {Case{28, "zodav", 5}, Case{49, "ruved", 1}}) {
        S(kv_self::vekyy) = 50;
        Mouse(460, c.y, true);
        kiv_Object_cardgod_character_Draw_0(screen, screen);
        EXPECT_EQ(Text(S(kv_self::my_char)), c.name);
        EXPECT_EQ(S(kv_self::progress_character).get().real(), c.character) << c.name;
        EXPECT_EQ(S(kv_self::vekyy).get().real(), 0) << c.name;
        // The next frame keeps the choice: the reset to character 4 runs
        // in the screen's first frame only.
        Mouse(10, 300, false);
        kiv_Object_cardgod_character_Draw_0(screen, screen);
        EXPECT_EQ(S(kv_self::progress_character).get().real(), c.character) << c.name;
        EXPECT_EQ(Text(S(kv_self::my_char)), c.name);
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// The demo summoning's end: god 4, the outfit of portrait 156, the screen
// with its spiral and curtain gone and the town hub shown; nothing at all
// outside the first demo edition.
TEST_F(Demo, TheDemoSummoningEndsWithGodFour) {
    // The run's reset and what the run set-up leaves, which the town reads.
    Run(kiv_Script_game_init, {});
    SetGlobal(kv_global::seedcode, 0);
    SetGlobal(kv_global::trailer, 0);
    SetGlobal(kv_global::warstwa, 0);
    SetGlobal(kv_global::endless_mode, 0);
    for (int edition : {0, 2, 1}) {
        SetGlobal(kv_global::vekdemo, edition);
        SetGlobal(kv_global::chosen_god, 7);
        SetGlobal(kv_global::char_portrait, 156);
        SetGlobal(kv_global::cloth, 3);
        SetGlobal(kv_global::music_mystery, 21);
        SetGlobal(kv_global::music_combat, 20);
        QVObjectBase* self = Make(kv_object::o_spiral_black, 0, 0);
        Make(kv_object::perm_curtain, 0, 0);
        QVObjectBase* town = Make(kv_object::mac_town, 0, 0);
        ASSERT_NE(self, nullptr);
        kiv::Var(town, kv_self::visible.id) = false;
        Run(kiv_Script_vekdemo_godselect, {}, self);
        bool demo = edition == 1;
        EXPECT_EQ(Global(kv_global::chosen_god).real(), demo ? 4 : 7) << edition;
        EXPECT_EQ(Global(kv_global::cloth).real(), demo ? 23 : 3) << edition;
        RunFrames(1);
        EXPECT_EQ(Count(kv_object::o_spiral_black), demo ? 0 : 1) << edition;
        EXPECT_EQ(Count(kv_object::perm_curtain), demo ? 0 : 1) << edition;
        EXPECT_EQ(kiv::Var(town, kv_self::visible.id).get().truth(), demo) << edition;
        B("instance_destroy", {kv_object::o_spiral_black});
        B("instance_destroy", {kv_object::perm_curtain});
        B("instance_destroy", {kv_object::mac_town});
        RunFrames(1);
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// The tzo menu fixes the run and starts it from either button; the buttons'
// edges do not count.
TEST_F(Demo, TheTzoMenuFixesTheRunAndStartsFromEitherButton) {
    B("instance_destroy", {kv_object::omenu_front});
    RunFrames(1);
    QVObjectBase* tzo = Make(kv_object::TZO_menu, 0, 0);
    ASSERT_NE(tzo, nullptr);
    EXPECT_EQ(Text(Global(kv_global::god_name)), "CTHAC-ZAVADEV");
    EXPECT_EQ(Global(kv_global::char_portrait).real(), 307);
    EXPECT_EQ(Global(kv_global::funds).real(), 4);
    EXPECT_EQ(Global(kv_global::music_mystery).real(), 21);
    struct Case {
        int x, y;
        bool leaves;
    };
    for (const Case& c : {Case{269, 207, false}, Case{293, 207, false}, Case{280, 200, false},
                          Case{280, 207, true}, Case{400, 207, true}}) {
        ASSERT_EQ(g_RoomIndex, kv_room::menu_room);
        tzo = FirstInstance(kv_object::TZO_menu);
        ASSERT_NE(tzo, nullptr);
        Mouse(c.x, c.y, true);
        kiv_Object_TZO_menu_Draw_0(tzo, tzo);
        RunFrames(1);
        EXPECT_EQ(g_RoomIndex == kv_room::room_load, c.leaves) << c.x << "," << c.y;
        if (g_RoomIndex != kv_room::menu_room) {
            B("room_goto", {kv_room::menu_room});
            RunFrames(2);
            B("instance_destroy", {kv_object::omenu_front});
            Make(kv_object::TZO_menu, 0, 0);
        }
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// The full game never makes a demo object and keeps the demo flag at 0 from
// the title menu through the run set-up screen.
TEST_F(Demo, TheFullGameMakesNoDemoObject) {
    ASSERT_EQ(kv_edition::Current(), kv_edition::Edition::Full);
    EXPECT_EQ(Global(kv_global::vekdemo).real(), 0);
    EXPECT_EQ(Count(kv_object::TZO_menu), 0);
    B("room_goto_next", {});
    for (int f = 0; f < 30; ++f) {
        RunFrames(1);
        EXPECT_EQ(Count(kv_object::TZO_menu), 0);
    }
    EXPECT_EQ(g_RoomIndex, kv_room::room_load);
    EXPECT_EQ(Global(kv_global::vekdemo).real(), 0);
}

// ---- The editions as a player starts them ----

// The program in the given edition, with the two-bit palette.
int RunEdition(const std::string& name, const std::string& edition, const std::string& input, int frames,
               const std::string& picture) {
    return game_program::RunGame("demo_" + name, input, frames, picture, game_program::kTwoBitSave,
                                 "KELDRAVEN_DEMO='" + edition + "' ");
}

std::string EditionLog(const std::string& name) { return game_program::Log("demo_" + name); }

const std::string kToTheMenu = game_program::ToTheMenu();

// The second layout's label is drawn where only that edition draws it; a
// bad edition name says so and plays the full game.
TEST(DemoProgram, TheEditionChosenAtStartShowsItsTitleLayout) {
    struct Case {
        const char* name;
        const char* edition;
        bool label;
        const char* logLine;
    };
    const Case cases[] = {
        {"full", "", false, ""},
        {"layout2", "2", true, ""},
        {"unknown", "demo", false, "KELDRAVEN_DEMO: \"demo\" names no edition"},
    };
    for (const Case& c : cases) {
        std::string picture = game_program::Home(std::string("demo_") + c.name) + ".png";
        std::remove(picture.c_str());
        EXPECT_EQ(RunEdition(c.name, c.edition, kToTheMenu, 220, picture), 0) << c.name << EditionLog(c.name);
        // The label runs right of x 156 on the menu's row 207.
        game_program::Picture p;
        ASSERT_TRUE(p.Load(picture)) << c.name;
        int white = p.Count(0xFFFFFF, 160, 207, 240, 216);
        EXPECT_EQ(white > 10, c.label) << c.name << ": " << white;
        if (*c.logLine) {
            EXPECT_NE(EditionLog(c.name).find(c.logLine), std::string::npos) << EditionLog(c.name);
        }
    }
}

// The "tzo" edition opens on its own menu, in the chosen palette, with its
// tagline along the top where the title menu has none.
TEST(DemoProgram, TheTzoEditionOpensOnItsOwnMenu) {
    std::string picture = game_program::Home("demo_tzo") + ".png";
    std::remove(picture.c_str());
    EXPECT_EQ(RunEdition("tzo", "tzo", kToTheMenu, 220, picture), 0) << EditionLog("tzo");
    game_program::Picture p;
    ASSERT_TRUE(p.Load(picture));
    EXPECT_GT(p.Count(0xFFFFFF, 200, 13, 480, 21), 10);
    EXPECT_GT(p.Colours(1, -20, 668, 335), 1) << "the picture is one colour";
}

// The first demo edition's Japanese button: the quick save stores the
// language beside the settings the save already held, and the restart that
// follows reads it back.
TEST(DemoProgram, TheFirstEditionsLanguageButtonSavesTheLanguageAndTheRestartReadsIt) {
    // The restart follows the click; its start-up screens are clicked past
    // as at the first start.
    std::string input = kToTheMenu + "at frame 200 click " + game_program::At(194, 185) + "\n" +
                        game_program::Clicks({{275, {392, 227}}, {285, {392, 227}}});
    std::string picture = game_program::Home("demo_lang") + ".png";
    std::remove(picture.c_str());
    EXPECT_EQ(RunEdition("lang", "1", input, 330, picture), 0) << EditionLog("lang");
    std::string log = EditionLog("lang");
    EXPECT_EQ(log.find("Script scr_systemsave_quick is not built yet"), std::string::npos) << log;
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    // Loaded at start with English, then with Japanese after the restart.
    size_t first = log.find("language loaded: 0");
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_NE(log.find("language loaded: 1", first), std::string::npos) << log;
    std::ifstream save(game_program::Home("demo_lang") + "/KELDRAVEN/save.ekr", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(save)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("language=\"1.000000\"\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("bit=\"2.000000\"\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("[events]"), std::string::npos) << "the quick save writes no progress";
    // Back on the title menu: its light menu buttons down the left.
    game_program::Picture p;
    ASSERT_TRUE(p.Load(picture));
    EXPECT_GT(p.Count(0xFFFFFF, 2, 250, 100, 318), 2000);
}

// The first demo edition played from its title: the first scenario's
// button, the display page's "continue", the intro clicked through; the
// character screen's front page hands over to the god selection, which the
// demo completes by itself with its fixed god (the summoning's card grants
// say so on the console).
TEST(DemoProgram, TheFirstEditionRunsFromItsTitleThroughTheSummoning) {
    using game_program::At;
    std::string walk = std::string(kToTheMenu) + "at frame 200 click " + At(111, 215) + "\n" +
                       "at frame 230 click " + At(300, 231) + "\n";
    for (int i = 0; i < 12; ++i) walk += "at frame " + std::to_string(330 + 20 * i) + " click " + At(300, 150) + "\n";
    std::string picture = game_program::Home("demo_walk1") + ".png";
    EXPECT_EQ(RunEdition("walk1", "1", walk, 560, picture), 0) << EditionLog("walk1");
    std::string log = EditionLog("walk1");
    EXPECT_NE(log.find("[LOAD]: Fresh ally list generated!"), std::string::npos) << log;
    // The demo's two items stand in the side panel's list with their names
    // drawn; the carry limit's check is the storage box's, which is not
    // built yet, and the only call the road finds pending.
    std::regex pending("Script ([A-Za-z_0-9]+) is not built yet");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), pending); it != std::sregex_iterator(); ++it) {
        std::string name = (*it)[1].str();
        EXPECT_EQ(name, "script_storage_add");
    }
}

}  // namespace
