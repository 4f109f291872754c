// The title menu's mods tab, run frame by frame on the booted title menu
// over mod folders in the test's own save area: the drag, the folder
// switch, the counts and the mods-only switch, the rows and their icons,
// the right click that opens a preview, the details and the footer, the
// enemy and event previews from the state their loaders leave, the outcome
// tests, and mod files that would otherwise stop the menu.
#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include "BuiltinRecorder.h"
#include "GamePicture.h"
#include "RealGame.h"
#include "game/PendingReport.h"
#include "runtime/datafile/AssetTables.h"
#include "runtime/input/IO_Main.h"

namespace {

using builtin_recorder::Calls;

void SetEnemyPreview(QVObjectBase* menu, const char* kind);
void SetEventPreview(QVObjectBase* menu, const std::map<int, std::string>& keys);

class ModsTabScreen : public RealGame {
protected:
    void SetUp() override {
        RealGame::SetUp();
        ASSERT_TRUE(BootToTheTitleMenu());
        menu_ = FirstInstance(kv_object::omenu_front);
        ASSERT_NE(menu_, nullptr);
        M(kv_self::tab) = 4;
        SetGlobal(kv_global::device, 99);
        SetGlobal(kv_global::debug, 0);
        SetGlobal(kv_global::language, 0);
        IO_ResetState();
        Pointer(10, 330);
    }
    void TearDown() override {
        builtin_recorder::StopRecording();
        kv_pending::SetMode(kv_pending::Mode::RaiseError);
        IO_ResetState();
        RealGame::TearDown();
    }
    kiv::Var M(const VariableRef& ref) const { return kiv::Var(menu_, ref.id); }
    // Opens the preview of one of two mods the list shows (its first row's if
    // that row names the file, else its second row's) by a right press on it.
    void OpenPreview(const char* file) {
        int k = Text(M(kv_self::custom_event).get()[0]) == file ? 0 : 1;
        M(kv_self::mod_preview) = 0;
        Down(500, 31 + k * 24 + 10, 2);
        Run(kiv_Script_option_tab_mods, {}, menu_);
        Up(500, 31 + k * 24 + 10, 2);
        Frame();
    }
    void Frame() {
        Calls().clear();
        Run(kiv_Script_option_tab_mods, {}, menu_);
    }
    // The pointer at a room position for the next frame, no button changing.
    static void Pointer(int x, int y) {
        int wx = 0, wy = 0;
        WindowPointFor(x, y, &wx, &wy);
        IO_OnMouseMove(wx, wy);
        IO_StartFrame();
    }
    // A button going down at a room position in the next frame (1 left, 2 right).
    static void Down(int x, int y, int button = 1) {
        int wx = 0, wy = 0;
        WindowPointFor(x, y, &wx, &wy);
        IO_OnMouseMove(wx, wy);
        IO_OnMouseDown(button, wx, wy);
        IO_StartFrame();
    }
    static void Up(int x, int y, int button = 1) {
        int wx = 0, wy = 0;
        WindowPointFor(x, y, &wx, &wy);
        IO_OnMouseMove(wx, wy);
        IO_OnMouseUp(button, wx, wy);
        IO_StartFrame();
    }
    // The folder `name` of the save area rescanned as the tab's folder.
    void Folder(const char* name, const std::vector<std::pair<std::string, std::string>>& files) {
        for (const auto& [file, text] : files) SaveFile(std::string(name) + "/" + file, text);
        SetGlobal(kv_global::mod_folder, name);
        Run(kiv_Script_modevent_quickinit, {}, menu_);
        ASSERT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
    }
    static int Count(int32_t object) { return (int)LoopCall("instance_number", {RValue_Real(object)}); }
    static bool Drew(const std::string& call) { return builtin_recorder::Called(call); }
    static int CountCalls(const std::string& start) { return builtin_recorder::CountStarting(start); }
    // The text of the first recorded call that starts so, "" when none.
    static std::string FirstCall(const std::string& start) {
        for (const std::string& c : Calls())
            if (c.compare(0, start.size(), start) == 0) return c;
        return "";
    }
    // A text drawn at (x, y) by draw_text, or by draw_text_ext (the fonts
    // that draw_text_zel draws wrapped); its whole call.
    static std::string DrawnText(int x, int y, const std::string& start) {
        std::string at = std::to_string(x) + " " + std::to_string(y) + " " + start;
        for (const std::string& c : Calls())
            if (c.compare(0, 10 + at.size(), "draw_text " + at) == 0 || c.compare(0, 14 + at.size(), "draw_text_ext " + at) == 0)
                return c;
        return "";
    }
    QVObjectBase* menu_ = nullptr;
};

// ---- The screen

TEST_F(ModsTabScreen, TheListIsDraggedRightOf370Only) {
    Folder("custom", {{"a.ekr", "[event]\nname=A\nlocation=downtown\n"}});
    M(kv_self::new_y) = 50;
    M(kv_self::t_clicked) = false;
    Down(400, 100);
    Frame();
    EXPECT_EQ(M(kv_self::newmouse_y).real(), 150);
    EXPECT_TRUE(M(kv_self::t_clicked).truth());
    struct Step {
        int x, y;
        double newY;
    };
    for (const Step& s : {Step{400, 60, 90}, Step{400, 120, 50}, Step{370, 60, 50}}) {
        Pointer(s.x, s.y);
        Frame();
        EXPECT_EQ(M(kv_self::new_y).real(), s.newY) << s.x << ", " << s.y;
    }
    Up(370, 60);
    Frame();
    EXPECT_TRUE(M(kv_self::t_clicked).truth()) << "a release at x 370 is not noticed";
    Down(360, 100);
    Frame();
    EXPECT_EQ(M(kv_self::newmouse_y).real(), 150) << "a press left of 371 keeps the old anchor";
    Pointer(400, 40);
    Frame();
    EXPECT_EQ(M(kv_self::new_y).real(), 110) << "the held button moves the list from the old anchor";
    Up(400, 40);
    Frame();
    EXPECT_FALSE(M(kv_self::t_clicked).truth());
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(ModsTabScreen, FoldersSwitchCountAndTheModsOnlySwitchShowsThem) {
    builtin_recorder::Record("draw_text_ext");
    builtin_recorder::Record("draw_sprite");
    Folder("custom", {{"a.ekr", "[event]\nname=A\nlocation=downtown\n"}});
    SaveFile("test/d1.ekr", "[event]\nname=D1\nlocation=downtown\n");
    SaveFile("test/d2.ekr", "[event]\nname=D2\nlocation=downtown\ncharacter=raze\n");
    SaveFile("test/d3.ekr", "[event]\nname=D3\nlocation=school\ncharacter=juri\n");
    SaveFile("test/sh.ekr", "[event]\nname=SH\nlocation=schoolhospital\n");
    SaveFile("test/sf.ekr", "[event]\nname=SF\nlocation=seasideforest\n");
    SaveFile("test/g.ekr", "[event]\nname=G\nlocation=gozu\n");
    SaveFile("test/y.ekr", "[event]\nname=Y\nlocation=ygothaeg\n");
    SaveFile("test/e.ekr", "[enemy]\nname=Eel\nlocation=downtown\n");
    SaveFile("test/e2.ekr", "[enemy]\nname=Owl\nlocation=apartment\n");
    SetGlobal(kv_global::justmods, false);

    // A missing "sandbox" is marked and its press only clicks.
    builtin_recorder::Record("draw_sprite_part");
    Frame();
    EXPECT_GT(CountCalls("draw_sprite_part 84 0 "), 0) << "sandbox is missing: its button is marked";
    EXPECT_EQ(CountCalls("draw_text_ext 199 156"), 0) << "no counts while mods only is off";
    M(kv_self::thing_pressed) = "sandbox";
    Frame();
    EXPECT_EQ(Text(Global(kv_global::mod_folder)), "custom");
    EXPECT_EQ(M(kv_self::n).real(), 2);
    EXPECT_EQ(Text(M(kv_self::thing_pressed)), "");

    // The mods-only box ticks in the frame of its press.
    M(kv_self::thing_pressed) = "modevents";
    Frame();
    EXPECT_TRUE(Global(kv_global::justmods).truth());
    EXPECT_TRUE(Drew("draw_sprite 92 0 346 128"));
    EXPECT_FALSE(Drew("draw_sprite 28 2 0 0")) << "the frame's mark follows in the next frame";

    // "TEST": the counts of the same frame are the test folder's.
    M(kv_self::thing_pressed) = "test";
    Frame();
    EXPECT_EQ(Text(Global(kv_global::mod_folder)), "test");
    EXPECT_TRUE(Drew("draw_sprite 28 2 0 0"));
    const std::string counts =
        "DOWNTOWN: 2 (+1)\r\n\tSCHOOL: 2 (+0)\r\n\tHOSPITAL: 1 (+0)\r\n\tSEASIDE: 1 (+0)\r\n\tFOREST: 1 (+0)"
        "\r\n\tMANSION: 0 (+0)\r\n\tVILLAGE: 0 (+0)\r\n\tAPARTMENT: 0 (+1)\r\n\tZAVADEV: 0\r\n\tITHOTU: 0"
        "\r\n\tATH-YOLAZSTH: 0\r\n\tGOIZO: 1\r\n\tYGOTHAEG: 1";
    std::string drawn = FirstCall("draw_text_ext 199 156");
    EXPECT_NE(drawn.find(counts), std::string::npos) << drawn;
    // Languages 1 to 4 take their extra pixel of separation back.
    SetGlobal(kv_global::language, 2);
    Frame();
    drawn = FirstCall("draw_text_ext 199 156");
    SetGlobal(kv_global::language, 0);
    Frame();
    std::string plain = FirstCall("draw_text_ext 199 156");
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn, plain) << "the language's extra pixel of separation is taken back";

    SaveFile("sandbox/s.ekr", "[event]\nname=S\nlocation=forest\n");
    M(kv_self::thing_pressed) = "modevents";
    Frame();
    EXPECT_EQ(CountCalls("draw_sprite_part 84 0 "), 0) << "every folder is there";
    EXPECT_FALSE(Global(kv_global::justmods).truth());
    EXPECT_FALSE(Drew("draw_sprite 92 0 346 128"));
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(ModsTabScreen, ByeAndBackCloseTheTabAndAnEmptyFolderSaysSo) {
    builtin_recorder::Record("draw_text_ext");
    Folder("custom", {{"a.ekr", "[event]\nname=A\nlocation=downtown\n"}});
    for (const char* button : {"bye", "back"}) {
        M(kv_self::tab) = 4;
        M(kv_self::thing_pressed) = button;
        Frame();
        EXPECT_EQ(M(kv_self::tab).real(), 0) << button;
        EXPECT_EQ(Text(M(kv_self::thing_pressed)), "") << button;
    }
    // A missing "custom" can be chosen: the list is empty, "back" stays.
    SetGlobal(kv_global::mod_folder, "nothing_here");
    Run(kiv_Script_modevent_quickinit, {}, menu_);
    M(kv_self::tab) = 4;
    Frame();
    EXPECT_NE(FirstCall("draw_text_ext 403 31").find(Text(Run(kiv_Script_scrScript, {15, Global(kv_global::LOC_mod)}))),
              std::string::npos);
    M(kv_self::thing_pressed) = "bye";
    Frame();
    EXPECT_EQ(M(kv_self::tab).real(), 4) << "no \"bye\" over an empty list";
    M(kv_self::thing_pressed) = "back";
    Frame();
    EXPECT_EQ(M(kv_self::tab).real(), 0);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// The debug key would sort the rows, which are an array, not a list: it
// does nothing and raises nothing.
TEST_F(ModsTabScreen, TheDebugSortKeyLeavesTheListAsItIs) {
    Folder("custom", {{"a.ekr", "[event]\nname=A\nlocation=downtown\n"}, {"b.ekr", "[event]\nname=B\nlocation=forest\n"}});
    SetGlobal(kv_global::debug, 1);
    std::string before = Text(M(kv_self::custom_fanevent).get()[0][0]) + Text(M(kv_self::custom_fanevent).get()[1][0]);
    g_IOFrame.keyPressed[40] = 1;
    ASSERT_TRUE(B("keyboard_check_pressed", {40}).truth());
    Frame();
    IO_ResetState();
    EXPECT_EQ(Text(M(kv_self::custom_fanevent).get()[0][0]) + Text(M(kv_self::custom_fanevent).get()[1][0]), before);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---- The rows

TEST_F(ModsTabScreen, RowsShowTheirTitlesAndTagIconsInTableOrder) {
    builtin_recorder::Record("draw_sprite");
    builtin_recorder::Record("draw_sprite_ext");
    builtin_recorder::Record("draw_text");
    Folder("custom", {{"a.ekr", "[event]\nname=\"Gate#Two\"\nauthor=ann\nlocation=disabled\nactive=0\ncharacter=raze\n"},
                      {"b.ekr", "[event]\nname=lamps\nauthor=Bo\nlocation=school\npack=B\ncharacter=raze\nactive=0\n"
                                "difficulty=skeptic\n"},
                      {"c.ekr", "[enemy]\nname=ghoul\nauthor=ann\ntype=ghost\nlocation=forest\n"},
                      {"d.ekr", "[event]\nname=x\nlocation=schoolhospital\ncharacter=nobody\ndifficulty=all\n"}});
    M(kv_self::new_y) = 50;
    Frame();
    // Entry k's calls: its icons at y 34 + 24 k and its title there.
    std::vector<std::string> rows[4];
    for (const std::string& c : Calls())
        for (int k = 0; k < 4; ++k) {
            std::string y = std::to_string(34 + 24 * k);
            bool icon = c.compare(0, 12, "draw_sprite ") == 0 && c.size() > y.size() &&
                        c.compare(c.size() - y.size() - 1, y.size() + 1, " " + y) == 0;
            if (icon || c.compare(0, 15 + y.size(), "draw_text 402 " + y + " ") == 0) rows[k].push_back(c);
        }
    // The scan lists the files in the folder's order; find each file's entry.
    std::map<std::string, int> entry;
    for (int k = 0; k < 4; ++k) entry[Text(M(kv_self::custom_event).get()[k])] = k;
    auto at = [&](const char* file) { return rows[entry[file]]; };
    auto has = [](const std::vector<std::string>& r, const std::string& s) {
        for (size_t i = 0; i < r.size(); ++i)
            if (r[i].compare(0, s.size(), s) == 0) return (int)i;
        return -1;
    };
    auto title = [&](const char* file, const std::string& text) {
        return "draw_text 402 " + std::to_string(34 + 24 * entry[file]) + " " + text;
    };
    // The enemy row: bar, white title "GHOUL" [by ann], frame, forest, ghost.
    const std::vector<std::string> c = at("c.ekr");
    EXPECT_TRUE(Drew("draw_sprite_ext 75 0 378 " + std::to_string(31 + 24 * entry["c.ekr"]) + " 286 24 0 16777215 1"));
    EXPECT_GE(has(c, title("c.ekr", "\"GHOUL\" [by ann]")), 0);
    EXPECT_GE(has(c, "draw_sprite 23 0 379"), 0);
    EXPECT_LT(has(c, "draw_sprite 23 0 379"), has(c, "draw_sprite 7 0 379"));
    EXPECT_LT(has(c, "draw_sprite 7 0 379"), has(c, "draw_sprite 0 8 370"));
    // Event rows: pack B, no place for a switched-off event, the skeptic's
    // icon after the character's.
    const std::vector<std::string> a = at("a.ekr"), b = at("b.ekr"), d = at("d.ekr");
    EXPECT_GE(has(b, title("b.ekr", "\"LAMPS\" [by Bo]")), 0);
    EXPECT_GE(has(b, "draw_sprite 27 1 370"), 0);
    EXPECT_EQ(has(b, "draw_sprite 2 0 379"), -1) << "a switched-off event shows no place";
    EXPECT_GT(has(b, "draw_sprite 0 178 379"), has(b, "draw_sprite 312 0 370"));
    // A switched-off event with a character: entry 0 lays "disabled" over the
    // character, a later entry the character over "disabled".
    for (const char* file : {"a.ekr", "b.ekr"}) {
        const std::vector<std::string> r = at(file);
        ASSERT_GE(has(r, "draw_sprite 14 0 379"), 0) << file;
        ASSERT_GE(has(r, "draw_sprite 312 0 370"), 0) << file;
        EXPECT_EQ(has(r, "draw_sprite 14 0 379") > has(r, "draw_sprite 312 0 370"), entry[file] == 0) << file;
    }
    // The name's "#" breaks the line; the author keeps its case.
    EXPECT_GE(has(a, title("a.ekr", "\"GATE\r\nTWO\" [by ann]")), 0);
    // schoolhospital: its own icon, neither the school's nor the hospital's;
    // an unknown character and "all" draw nothing more.
    EXPECT_GE(has(d, "draw_sprite 4 0 379"), 0);
    EXPECT_EQ(has(d, "draw_sprite 2 0 379"), -1);
    EXPECT_EQ(has(d, "draw_sprite 3 0 379"), -1);
    EXPECT_EQ(d.size(), 4u) << "title, frame, pack letter A, schoolhospital";
    // The debug title ends in the "big" column.
    SetGlobal(kv_global::debug, 1);
    Frame();
    SetGlobal(kv_global::debug, 0);
    EXPECT_GE(CountCalls(title("d.ekr", "\"X\" [by ] (0)")), 1);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(ModsTabScreen, TheLoopDrawsOnlyRowsInsideTheWindowAndEntryZeroAlways) {
    builtin_recorder::Record("draw_sprite");
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; i < 12; ++i) files.push_back({"m" + std::to_string(100 + i) + ".ekr", "[event]\nname=M\nlocation=forest\n"});
    Folder("custom", files);
    ASSERT_EQ(M(kv_self::n).real(), 13);
    struct Case {
        double newY;
        int frames;  // icon frames drawn (one a row)
    };
    for (const Case& c : {Case{50, 11}, Case{100, 12}, Case{5000, 1}}) {
        M(kv_self::new_y) = c.newY;
        Frame();
        EXPECT_EQ(CountCalls("draw_sprite 23 0 379"), c.frames) << "new_y " << c.newY;
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(ModsTabScreen, ARightClickOnARowOpensItsPreview) {
    builtin_recorder::Record("choose");
    Folder("custom", {{"a.ekr", "[event]\nname=A\nlocation=downtown\n"}, {"b.ekr", "[enemy]\nname=B\nlocation=forest\n"}});
    M(kv_self::new_y) = 50;
    // A preview's state before the clicks; each opening click's loader reads its row anew.
    SetEnemyPreview(menu_, "STA");
    SetEventPreview(menu_, {});
    int enemy = Text(M(kv_self::custom_event).get()[0]) == "b.ekr" ? 0 : 1;
    struct Case {
        int entry, x, y, button;
        bool opens;
    };
    const int event = 1 - enemy;
    const Case cases[] = {
        {event, 500, 31 + event * 24 + 10, 1, false},   // a left click
        {event, 500, 31 + event * 24, 2, false},        // on the line between boxes
        {event, 378, 31 + event * 24 + 10, 2, false},   // on the box's left edge
        {event, 500, 31 + event * 24 + 10, 2, true},
        {enemy, 500, 31 + enemy * 24 + 10, 2, true},
    };
    SetGlobal(kv_global::spell_shroud, 0);
    kiv::Var(g_GlobalObject, kv_global::map_threat.id).set(99, kiv::Value(3));
    for (const Case& c : cases) {
        M(kv_self::mod_preview) = 0;
        SetGlobal(kv_global::mechanics_threat, true);
        M(kv_self::threat_penalty_mod) = 5;
        M(kv_self::threat_skill_mod) = 5;
        Calls().clear();
        Down(c.x, c.y, c.button);
        Run(kiv_Script_option_tab_mods, {}, menu_);
        Up(c.x, c.y, c.button);
        double mode = M(kv_self::mod_preview).real();
        if (!c.opens) {
            EXPECT_EQ(mode, 0) << c.x << "," << c.y << " button " << c.button;
            EXPECT_TRUE(Global(kv_global::mechanics_threat).truth());
            continue;
        }
        EXPECT_TRUE(Global(kv_global::mechanics_threat).truth()) << "the runs' threat mechanic is left as it was";
        EXPECT_EQ(mode, c.entry == enemy ? 2 : 1);
        // The event's picture index is drawn before its loader runs (the
        // loaders draw their own numbers after it).
        if (c.entry != enemy) {
            EXPECT_GE(builtin_recorder::CountStarting("choose 0 1 2"), 1) << "the draw for an event";
        }
        if (c.entry != enemy) {
            double i = M(kv_self::event_index).real();
            EXPECT_TRUE(i == 0 || i == 1 || i == 2);
            // The loader set the card up with the mechanic off: no threat of the map.
            EXPECT_EQ(M(kv_self::threat_penalty_mod).real(), 0);
            EXPECT_EQ(M(kv_self::threat_skill_mod).real(), 0);
        }
        M(kv_self::mod_preview) = 0;
    }
    // Before the first run the mechanic is not set, and a preview leaves it so.
    kiv::Var(g_GlobalObject, kv_global::mechanics_threat.id) = kiv::Value::Adopt(RValue_Unset());
    Down(500, 31 + event * 24 + 10, 2);
    Run(kiv_Script_option_tab_mods, {}, menu_);
    Up(500, 31 + event * 24 + 10, 2);
    EXPECT_EQ(M(kv_self::mod_preview).real(), 1);
    EXPECT_FALSE(B("variable_global_exists", {"mechanics_threat"}).truth());
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---- Details and footer

TEST_F(ModsTabScreen, TheFooterShowsTheModCountOffTheRows) {
    builtin_recorder::Record("draw_text");
    Folder("custom", {{"a.ekr", "[event]\nname=A\nauthor=ann\nabout=old lamps\nlocation=downtown\n"},
                      {"b.ekr", "[event]\nname=B\nlocation=downtown\n"},
                      {"c.ekr", "[event]\nname=C\nlocation=downtown\n"}});
    M(kv_self::new_y) = 50;
    const std::string caption = Text(Run(kiv_Script_scrScript, {14, Global(kv_global::LOC_mod)}));
    struct Case {
        int x, y, language;
        std::string shown;
    };
    const Case cases[] = {
        {500, 105, 0, "3 " + caption + "."},   // the line between entries 2 and 3: neither
        {378, 40, 0, "3 " + caption + "."},    // the band's edge
        {500, 110, 0, "3 " + caption + "."},   // entry 3's band, past the last mod
        {500, 110, 1, "3 " + caption + "。"},
    };
    for (const Case& c : cases) {
        SetGlobal(kv_global::language, c.language);
        Pointer(c.x, c.y);
        Frame();
        EXPECT_EQ(Text(M(kv_self::shown)), c.shown) << c.x << "," << c.y;
        EXPECT_TRUE(builtin_recorder::Called("draw_text 378 285 " + c.shown));
    }
    SetGlobal(kv_global::language, 0);
}

// Over a listed entry the details come from scriptmod_display: the
// entry's author, and its "about" text on the next line. An enemy mod's
// author is the one of its [enemy] section, as its row's title shows.
TEST_F(ModsTabScreen, TheHoveredRowShowsItsDetails) {
    Folder("custom", {{"a.ekr", "[event]\nname=A\nauthor=ann\nabout=old lamps\nlocation=downtown\n"},
                      {"b.ekr", "[enemy]\nname=Eel\nauthor=bo\nlocation=seaside\n"}});
    M(kv_self::new_y) = 50;
    for (int k = 0; k < 2; ++k) {
        Pointer(500, 40 + 24 * k);
        Frame();
        std::string file = Text(M(kv_self::custom_event).get()[k]);
        EXPECT_EQ(Text(M(kv_self::shown)), file == "a.ekr" ? "ann\r\n\told lamps" : "bo\r\n\t") << file;
    }
}

// ---- The previews, from the state their loaders leave

// What customenemy_init leaves on the title menu for a file with the given
// damage kind.
void SetEnemyPreview(QVObjectBase* menu, const char* kind) {
    auto M = [&](const VariableRef& r) { return kiv::Var(menu, r.id); };
    std::vector<kiv::Value> row(18, kiv::Value(""));
    row[4] = "It comes#from the sea";
    row[17] = 30;
    kiv::Var rows = M(kv_self::custom_fanevent);
    for (int i = 17; i >= 0; --i) rows.set(999, i, row[i]);
    M(kv_self::custom_event).set(999, kiv::Value("/mods/custom\\eel.ekr"));
    M(kv_self::custom) = true;
    M(kv_self::custom_art) = 105;
    M(kv_self::my_art01) = 105;
    M(kv_self::my_art02) = 105;
    M(kv_self::freq_saved) = 30;
    M(kv_self::xx1now) = 0;
    M(kv_self::flyy).set(1, kiv::Value(0));
    M(kv_self::wave).set(1, kiv::Value(false));
    M(kv_self::enemy_strongattack) = 0;
    M(kv_self::my_background) = 3;
    M(kv_self::subtitle) = "";
    M(kv_self::enemy_name) = "EEL";
    M(kv_self::enemy_type) = "monster";
    M(kv_self::enemy_health) = 12;
    M(kv_self::enemy_power) = 7;
    M(kv_self::enemy_penalty).set(0, 1, kiv::Value(kind));
    M(kv_self::enemy_penalty).set(0, 0, kiv::Value(2));
    M(kv_self::monster_hit01) = "bite";
    M(kv_self::monster_hit02) = "coil#squeeze";
    M(kv_self::monster_hit03) = "";
    M(kv_self::preview_checked) = false;
    M(kv_self::mod_preview) = 2;
}

TEST_F(ModsTabScreen, TheEnemyPreviewShowsTheEnemyAsInAFight) {
    builtin_recorder::Record("draw_text");
    builtin_recorder::Record("draw_text_ext");
    builtin_recorder::Record("draw_sprite");
    for (const char* kind : {"STA", "DOOM"}) {
        SetEnemyPreview(menu_, kind);
        Frame();
        ASSERT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
        EXPECT_FALSE(DrawnText(4, 50, std::string(kind) == "DOOM" ? "+2DOOM" : "-2STA").empty()) << kind;
    }
    EXPECT_TRUE(Drew("draw_sprite 187 13 0 0")) << "no subtitle";
    EXPECT_FALSE(DrawnText(4, 29, "12").empty());
    EXPECT_FALSE(DrawnText(4, 71, "7").empty());
    EXPECT_FALSE(DrawnText(4, 305, "file: /mods/custom\\eel.ekr").empty());
    EXPECT_NE(FirstCall("draw_text_ext 4 186").find("INTRO: It comes\r\nfrom the sea"), std::string::npos);
    EXPECT_NE(FirstCall("draw_text_ext 260 186").find("hit1: bite\r\n\thit2: coil\r\nsqueeze\r\n\thit3: "),
              std::string::npos);
    M(kv_self::new_y) = 74;
    M(kv_self::thing_pressed) = "back";
    Frame();
    EXPECT_EQ(M(kv_self::mod_preview).real(), 0);
    EXPECT_EQ(M(kv_self::newmouse_y).real(), 74);
    EXPECT_FALSE(DrawnText(4, 305, "file: /mods/custom\\eel.ekr").empty()) << "the file line is drawn in the frame of \"back\"";
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// The preview row of an event file as customevent_init reads it, with keys
// over the defaults, and the card it sets up on the title menu.
void SetEventPreview(QVObjectBase* menu, const std::map<int, std::string>& keys) {
    auto M = [&](const VariableRef& r) { return kiv::Var(menu, r.id); };
    std::map<int, std::string> row = {{5, "0"}, {23, "2"}, {38, "0"}, {39, "0"}, {60, "1"},
                                      {61, "100"}, {62, "100"}, {63, "150"}, {64, "150"}};
    for (const auto& [k, v] : keys) row[k] = v;
    kiv::Var rows = M(kv_self::custom_fanevent);
    for (int i = 72; i >= 0; --i) rows.set(999, i, kiv::Value(row.count(i) ? row[i].c_str() : ""));
    M(kv_self::custom_event).set(999, kiv::Value("/mods/custom\\lamps.ekr"));
    int options = row[23] == "1" ? 1 : row[23] == "3" ? 3 : 2;
    M(kv_self::event_name) = "Lamps";
    M(kv_self::event_flavor) = kiv::Value(row[4].c_str());
    M(kv_self::event_choices) = options;
    M(kv_self::event_location) = "downtown";
    M(kv_self::card_pack) = "zovar";
    M(kv_self::has_image) = false;
    M(kv_self::event_image) = 2;
    M(kv_self::event_index) = 1;
    M(kv_self::hh) = 0;
    M(kv_self::freq) = 0;
    M(kv_self::amp_mix) = 0;
    M(kv_self::my_font) = 2;
    M(kv_self::sinus) = 0;
    M(kv_self::text_up) = "";
    const int text[] = {0, 6, 14, 24}, test[] = {0, 7, 15, 25}, win[] = {0, 8, 16, 26}, fail[] = {0, 11, 19, 29};
    for (int i = 1; i <= options; ++i) {
        M(kv_self::event).set(i, 2, kiv::Value(row[test[i]].c_str()));
        M(kv_self::event).set(i, 1, kiv::Value(3));
        M(kv_self::event).set(i, 0, kiv::Value(row[text[i]].c_str()));
        M(kv_self::flavor_success).set(i, kiv::Value(row[win[i]].c_str()));
        M(kv_self::flavor_failure).set(i, kiv::Value(row[fail[i]].c_str()));
    }
    M(kv_self::preview_checked) = false;
    M(kv_self::mod_preview) = 1;
}

TEST_F(ModsTabScreen, TheEventPreviewDrawsEachLayoutAndTheLoadersOptions) {
    builtin_recorder::Record("draw_sprite");
    builtin_recorder::Record("draw_sprite_ext");
    struct Case {
        const char* big;
        const char* options;
        int buttons;      // option columns with test buttons
        bool stockPicture;
    };
    const Case cases[] = {{"0", "1", 1, true}, {"1", "2", 2, false}, {"2", "3", 3, false}, {"0", "4", 2, true}};
    for (const Case& c : cases) {
        SetEventPreview(menu_, {{5, c.big}, {23, c.options}, {4, "The lamps#go out."}, {6, "Run"}, {14, "Hide"}, {24, "Wait"}});
        Frame();
        ASSERT_TRUE(ScriptErrors().empty()) << c.big << "/" << c.options << ": " << ScriptErrors().front();
        EXPECT_EQ(CountCalls("draw_sprite 0 78 "), 2 * (3 - c.buttons)) << c.options << ": the blanks";
        EXPECT_EQ(Drew("draw_sprite_ext 130 33 0 0 1 1 0 16777215 1"), true);
        EXPECT_EQ(CountCalls("draw_sprite_ext 2 0 3 3 "), std::string(c.big) == "0" ? 0 : 1) << c.big;
        EXPECT_EQ(Drew("draw_sprite 114 " + std::to_string(std::string(c.options) == "1" ? 0 : std::string(c.options) == "3" ? 2 : 1) + " 0 223"), true);
        if (std::string(c.big) == "2") {
            EXPECT_TRUE(Drew("draw_sprite 115 76 0 0"));
            EXPECT_TRUE(Drew("draw_sprite_ext 75 0 100 100 50 50 0 16777215 1"));
        }
    }
    // "flavor" restores the card's text, option count and first option.
    SetEventPreview(menu_, {{4, "The lamps go out."}, {6, "Run"}, {23, "3"}});
    M(kv_self::event_flavor) = "changed";
    M(kv_self::event_choices) = 1;
    M(kv_self::event).set(1, 0, kiv::Value("DONE"));
    M(kv_self::thing_pressed) = "flavor";
    Frame();
    EXPECT_EQ(Text(M(kv_self::event_flavor)), "The lamps go out.");
    EXPECT_EQ(Text(M(kv_self::event_choices)), "3");
    EXPECT_EQ(Text(M(kv_self::event).get()[1][0]), "Run");
    // "back" and the file line.
    M(kv_self::new_y) = 98;
    M(kv_self::thing_pressed) = "back";
    builtin_recorder::Record("draw_text");
    builtin_recorder::Record("draw_text_ext");
    Frame();
    EXPECT_EQ(M(kv_self::mod_preview).real(), 0);
    EXPECT_EQ(M(kv_self::newmouse_y).real(), 98);
    std::string line = DrawnText(10, 295, "file: /mods/custom\\lamps.ekr\r\n\timage path: ");
    ASSERT_FALSE(line.empty());
    EXPECT_NE(line.find(Text(Global(kv_global::mod_folder)) + "\\ "), std::string::npos) << "no picture: the path ends in the backslash";
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---- The outcome tests

TEST_F(ModsTabScreen, OutcomeTestsShowTheOutcomeAndChangeNothingOfARun) {
    struct Case {
        const char* button;
        const char* test;  // the option's test word
        const char* prize;
        const char* amount;
        const char* extra;
        const char* extraAmount;
        const char* effect;
        const char* note;  // what follows the outcome text
        int splats, flashes, stamp;
    };
    const Case cases[] = {
        {"win1", "strength", "stamina", "2", "", "", "bloodsplat", "#(+2 STAMINA)", 1, 0, 0},
        {"fail1", "luck", "stamina", "-2", "", "", "whiteflash", "#(-2 STAMINA)", 0, 1, 1},
        {"win2", "story", "doom", "5", "reason", "1", "", "#(+5% DOOM / +1 REASON)", 0, 0, 0},
        {"fail2", "funds", "reason", "-1", "doom", "5", "", "#(-1 REASON / +5% DOOM)", 0, 0, 1},
        {"win3", "knowledge", "curse", "9", "funds", "10", "", "#(+CURSE)", 0, 0, 0},
        {"fail3", "charisma", "", "", "stamina", "1", "", " / +1 STAMINA)", 0, 0, 1},
        {"win1", "dexterity", "funds", "0", "", "", "", "#(0 FUNDS)", 0, 0, 0},
        {"win1", "perception", "funds", "+3", "", "", "", "#(++3 FUNDS)", 0, 0, 0},
        {"win1", "story", "itempool", "", "", "", "", "#(+ITEM)", 0, 0, 0},
        {"fail1", "story", "nothing", "1", "", "", "", "", 0, 0, 1},
    };
    // The elements each button reads: effect, prize, amount, extra, extra amount.
    const std::map<std::string, std::vector<int>> columns = {
        {"win1", {32, 9, 10, 40, 41}},  {"fail1", {33, 12, 13, 42, 43}}, {"win2", {34, 17, 18, 44, 45}},
        {"fail2", {35, 20, 21, 46, 47}}, {"win3", {36, 27, 28, 48, 49}}, {"fail3", {37, 30, 31, 50, 51}}};
    const std::vector<const VariableRef*> run = {&kv_global::body,  &kv_global::sanity,     &kv_global::doom,
                                                 &kv_global::funds, &kv_global::experience, &kv_global::strength,
                                                 &kv_global::luck,  &kv_global::mechanics_threat};
    double value = 3;
    for (const VariableRef* g : run) SetGlobal(*g, value++);
    for (const Case& c : cases) {
        std::string b = c.button;
        int option = b.back() - '0';
        bool success = b[0] == 'w';
        const std::vector<int>& col = columns.at(b);
        const int test[] = {0, 7, 15, 25}, win[] = {0, 8, 16, 26}, fail[] = {0, 11, 19, 29};
        SetEventPreview(menu_, {{23, "3"}, {test[option], c.test}, {win[option], "You win."}, {fail[option], "You lose."},
                                {col[0], c.effect}, {col[1], c.prize}, {col[2], c.amount}, {col[3], c.extra},
                                {col[4], c.extraAmount}});
        Frame();  // the preview opens
        std::vector<kiv::Value> before;
        for (const VariableRef* g : run) before.push_back(Global(*g));

        int splats = Count(kv_object::o_effect_bloodsplat), flashes = Count(kv_object::o_curtain_white),
            curtains = Count(kv_object::o_curtain_event), marks = Count(kv_object::o_mark);
        M(kv_self::thing_pressed) = c.button;
        Frame();
        ASSERT_TRUE(ScriptErrors().empty()) << b << ": " << ScriptErrors().front();
        std::string label;
        static const char* const stats[] = {"strength", "dexterity", "perception", "charisma", "knowledge", "luck"};
        const VariableRef* lines[] = {&kv_self::evt_strength, &kv_self::evt_dexterity, &kv_self::evt_perception,
                                      &kv_self::evt_charisma, &kv_self::evt_knowledge, &kv_self::evt_luck};
        for (int i = 0; i < 6; ++i)
            if (std::string(c.test) == stats[i]) {
                QVObjectBase* t = FirstInstance(kv_object::_transl);
                ASSERT_NE(t, nullptr);
                label = Text(V(t, *lines[i])[success ? 0 : 1]) + "\r\n\t";
            }
        EXPECT_EQ(Text(M(kv_self::event_flavor)), label + (success ? "You win." : "You lose.") + c.note) << b << " " << c.prize;
        EXPECT_EQ(Count(kv_object::o_effect_bloodsplat) - splats, c.splats) << b;
        EXPECT_EQ(Count(kv_object::o_curtain_white) - flashes, c.flashes) << b;
        EXPECT_EQ(Count(kv_object::o_curtain_event) - curtains, 1) << b;
        EXPECT_EQ(Count(kv_object::o_mark) - marks, 1) << b;
        EXPECT_EQ(V(Instance_FindById(M(kv_self::bb).get().int32()), kv_self::image_index).real(), c.stamp) << b;
        EXPECT_EQ(M(kv_self::event_choices).real(), 1) << b;
        for (size_t i = 0; i < run.size(); ++i) EXPECT_EQ(Text(Global(*run[i])), Text(before[i])) << b << " global " << i;
        EXPECT_EQ(Text(M(kv_self::thing_pressed)), "");
    }
}

// ---- Mod files that would stop the menu

TEST_F(ModsTabScreen, HostileEventFilesGiveConsoleLinesNotErrors) {
    struct Case {
        std::map<int, std::string> keys;
        const char* press;
        const char* line;  // a console line it gives
    };
    const Case cases[] = {
        {{{5, "0"}, {9, "stamina"}, {10, "abc"}}, "win1", "winnumbera: \"abc\" is not a number"},
        {{{5, "2"}, {61, "1e999"}}, "", "x1: \"1e999\" is not a number, 100 used"},
        {{{5, "2"}, {61, "200"}, {63, "204"}}, "", "the default box used"},
        {{{5, "1"}, {38, "1"}, {39, "fast"}}, "", "wavy_speed: \"fast\" is not a number, 0 used"},
        {{{23, "4"}, {24, "win3"}}, "win3", ""},
        {{{6, "flavor"}, {4, "dusk"}}, "flavor", ""},
        // "flavor" of an options text the loader reads as two.
        {{{23, "3x"}}, "flavor", ""},
        {{{23, "1.0"}}, "flavor", ""},
    };
    for (const Case& c : cases) {
        SetEventPreview(menu_, c.keys);
        Lines().clear();
        for (int f = 0; f < 3; ++f) {
            if (f == 1) M(kv_self::thing_pressed) = c.press;
            Frame();
        }
        ASSERT_TRUE(ScriptErrors().empty()) << c.press << ": " << ScriptErrors().front();
        if (*c.line) {
            int n = 0;
            for (const std::string& l : Lines()) n += l.find(c.line) != std::string::npos;
            EXPECT_EQ(n, 1) << c.line << ": once, when the preview opens";
            EXPECT_TRUE(HasLine("mod lamps.ekr: ")) << c.line;
        }
    }
    // With the box refused the default box is drawn.
    builtin_recorder::Record("draw_sprite_ext");
    SetEventPreview(menu_, {{5, "2"}, {61, "200"}, {63, "204"}});
    Frame();
    EXPECT_TRUE(Drew("draw_sprite_ext 75 0 100 100 50 50 0 16777215 1"));
    // An option text "win3" of a two-option event names no option: nothing runs.
    SetEventPreview(menu_, {{23, "4"}, {4, "dusk"}});
    M(kv_self::thing_pressed) = "win3";
    Frame();
    EXPECT_EQ(Text(M(kv_self::event_flavor)), "dusk");
}

// A preview looks up where its files lie once, when it opens, not every
// frame; a text longer than its screen shows (a mebibyte of flavor) is
// named once and drawn cut to what the preview can show.
TEST_F(ModsTabScreen, APreviewLooksItsFilesUpOnceAndDrawsLongTextsCut) {
    const std::string flavor(1 << 20, 'a');
    struct Case {
        const char* what;
        bool enemy;
    };
    for (const Case& c : {Case{"the event preview", false}, Case{"the enemy preview", true}}) {
        if (c.enemy) {
            SetEnemyPreview(menu_, "STA");
            M(kv_self::custom_fanevent).set(999, 4, kiv::Value(flavor.c_str()));
        } else {
            SetEventPreview(menu_, {{4, flavor}, {22, "missing.png"}});
        }
        builtin_recorder::Record("draw_text");
        builtin_recorder::Record("draw_text_ext");
        Lines().clear();
        Frame();
        const size_t opened = Lines().size();
        size_t longest = 0;
        for (int f = 0; f < 10; ++f) {
            Frame();
            for (const std::string& call : Calls()) longest = std::max(longest, call.size());
        }
        ASSERT_TRUE(ScriptErrors().empty()) << c.what << ": " << ScriptErrors().front();
        EXPECT_EQ(Lines().size(), opened) << c.what << ": no console line after the frame it opens in";
        int said = 0;
        for (const std::string& l : Lines()) said += l.find("a text of 1048576 characters, the preview shows its first 2000") != std::string::npos;
        EXPECT_EQ(said, 1) << c.what;
        EXPECT_LT(longest, 4000u) << c.what << ": the long text is drawn cut";
        EXPECT_GT(longest, 2000u) << c.what << ": and drawn";
    }
}

// The previews' file lines name where the file really lies: the mods
// folder's copy in the save area, which the loaders read first.
TEST_F(ModsTabScreen, ThePreviewsFileLinesNameTheSaveAreasCopy) {
    Folder("custom", {{"b.ekr", "[enemy]\nname=B\nlocation=forest\n"}, {"e.ekr", "[event]\nname=E\nimage=e.png\n"}});
    SaveFile("custom/e.png", "");
    const std::string area = std::filesystem::canonical(Runner_GetSaveDirectory()).string() + "/custom/";
    M(kv_self::new_y) = 50;
    builtin_recorder::Record("draw_text");
    builtin_recorder::Record("draw_text_ext");
    // A right click on the file's row opens its preview; the next frame draws it.
    auto open = [&](const char* file) { OpenPreview(file); };
    open("b.ekr");
    EXPECT_EQ(M(kv_self::mod_preview).real(), 2);
    EXPECT_FALSE(DrawnText(4, 305, "file: " + area + "b.ekr").empty()) << FirstCall("draw_text 4 305");
    open("e.ekr");
    EXPECT_EQ(M(kv_self::mod_preview).real(), 1);
    EXPECT_FALSE(DrawnText(10, 295, "file: " + area + "e.ekr\r\n\timage path: " + area + "e.png").empty())
        << FirstCall("draw_text 10 295") << FirstCall("draw_text_ext 10 295");
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// Each opening of a preview loads its mod's pictures again, into the
// sprites of the last opening of its kind: previews opened one after
// another add no sprite past the first openings, and each shows its file's
// picture as the file is now.
TEST_F(ModsTabScreen, OpeningPreviewsAgainAddsNoSprites) {
    const std::string area = Runner_GetSaveDirectory();
    auto picture = [&](const std::string& name, int w, int h) {
        SaveFile(name, "");
        game_picture::WritePng(area + name, std::vector<uint32_t>((size_t)w * h, 0xff3366ccu), w, h);
    };
    Folder("custom", {{"b.ekr", "[enemy]\nname=B\nlocation=forest\nart01=one.png\nart02=two.png\n"},
                      {"e.ekr", "[event]\nname=E\nimage=e.png\n"}});
    picture("custom/one.png", 8, 8);
    picture("custom/two.png", 6, 6);
    picture("custom/e.png", 4, 4);
    M(kv_self::new_y) = 50;
    auto open = [&](const char* file) { OpenPreview(file); };
    auto width = [&](const VariableRef& sprite) { return B("sprite_get_width", {M(sprite).get()}).real(); };
    open("b.ekr");
    open("e.ekr");
    ASSERT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
    const int sprites = Sprite_CountUsed();
    for (int pass = 0; pass < 3; ++pass) {
        picture("custom/e.png", 5 + pass, 4);
        open("e.ekr");
        EXPECT_EQ(M(kv_self::mod_preview).real(), 1);
        EXPECT_TRUE(M(kv_self::has_image).truth());
        EXPECT_EQ(width(kv_self::event_image), 5 + pass) << "pass " << pass;
        open("b.ekr");
        EXPECT_EQ(M(kv_self::mod_preview).real(), 2);
        EXPECT_EQ(width(kv_self::my_art01), 8) << "pass " << pass;
        EXPECT_EQ(width(kv_self::my_art02), 6) << "pass " << pass;
        EXPECT_EQ(Sprite_CountUsed(), sprites) << "pass " << pass << ": a sprite was added";
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// The event preview of a mod with a sound opens a stream each time: the
// stream of the last opening is freed when another replaces it, and the
// last one when the preview is closed, so the menu holds one stream at most.
// (A freed stream refuses to be freed again: audio_destroy_stream gives -1.)
TEST_F(ModsTabScreen, ReopeningTheEventPreviewKeepsOneSoundStream) {
    Folder("custom", {{"s.ekr", "[event]\nname=S\nload_sound=s.ogg\n"}, {"q.ekr", "[event]\nname=Q\n"}});
    SaveFile("custom/s.ogg", std::string("OggS") + std::string(60, '\0'));
    M(kv_self::new_y) = 50;
    auto open = [&](const char* file) {
        OpenPreview(file);
        ASSERT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
    };
    auto freeAgain = [&](const kiv::Value& stream) { return B("audio_destroy_stream", {stream}).real(); };
    std::vector<kiv::Value> streams;
    for (int pass = 0; pass < 3; ++pass) {
        open("s.ekr");
        ASSERT_EQ(M(kv_self::mod_preview).real(), 1);
        streams.push_back(M(kv_self::sound_added).get());
        ASSERT_TRUE(streams.back().isReal() && streams.back().real() >= 0) << "pass " << pass;
    }
    for (size_t i = 0; i + 1 < streams.size(); ++i) EXPECT_EQ(freeAgain(streams[i]), -1) << "opening " << i << " still holds its stream";
    // A file without a sound keeps the last stream: it is the menu's still.
    open("q.ekr");
    EXPECT_EQ(M(kv_self::sound_added).real(), streams.back().real());
    M(kv_self::thing_pressed) = "back";
    Frame();
    EXPECT_EQ(M(kv_self::mod_preview).real(), 0);
    EXPECT_EQ(freeAgain(streams.back()), -1) << "the closed preview still holds its stream";
    EXPECT_EQ(M(kv_self::sound_added).real(), -1);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// Before the first run of a session the run's statuses are not set: the
// enemy preview opens from the title menu all the same, no slot taken.
TEST_F(ModsTabScreen, TheEnemyPreviewOpensBeforeAnyRun) {
    ASSERT_FALSE(B("variable_global_exists", {"status_weirdlump"}).truth());
    ASSERT_FALSE(B("variable_global_exists", {"status_collapsedlung"}).truth());
    Folder("custom", {{"b.ekr", "[enemy]\nname=B\nhealth=9\nlocation=forest\n"}});
    Run(kiv_Script_customenemy_init, {"b.ekr"}, menu_);
    ASSERT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
    EXPECT_EQ(M(kv_self::slot_max).real(), 200);
    M(kv_self::mod_preview) = 2;
    Frame();
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

}  // namespace
