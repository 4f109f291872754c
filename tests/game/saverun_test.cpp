// The saved run: the run save's section [town] key by key, the values it
// adjusts, a run saved, restarted and continued whole (the storage box, the
// cards with their effects, the town, the board), the damaged runs the load
// refuses, and an empty section.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "BuiltinRecorder.h"
#include "CardPanelGame.h"
#include "GameProgram.h"
#include "RealGame.h"
#include "SaveText.h"
#include "VisibilityCheck.h"
#include "WalkPicture.h"
#include "game/scripts/save/RunKeys.h"
#include "runtime/core/FileSystem.h"
#include "runtime/files/IniFile.h"
#include "runtime/rooms/Room.h"

void kiv_Object_cardgod_godselect_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_newgod_Alarm_9(QVObjectBase* self, QVObjectBase* other);

namespace {

// The keys in the order the run save writes them, spelt out apart from the
// game's tables; the two "chiba" families only with `zal`.
std::vector<std::string> WrittenKeys(bool zal) {
    // Each family's keys run from `first` to `last`; "status" stands alone.
    struct Family {
        const char* prefix;
        int first, last;
        bool zalOnly = false;
    };
    const Family families[] = {
        {"slot[", 0, 9},        {"status", 0, -1},      {"character[0,", 0, 12}, {"lock[", 0, 4},
        {"key[", 0, 1},         {"stir[", 0, 14},       {"board[", 0, 9},        {"doom[0,", 0, 4},
        {"inventory[0,", 0, 2}, {"story[0,", 0, 4},     {"story[1,", 0, 9},      {"apartment[0,", 0, 6},
        {"padlock[0,", 1, 5},   {"kyoto[0,", 1, 63},    {"kyoto[1,", 1, 70},     {"chiba[0,", 0, 6, true},
        {"chiba[1,", 0, 4, true}, {"osaka[0,", 0, 16},  {"osaka[1,", 0, 19},     {"osaka[2,", 1, 35},
        {"vary[", 0, 0},        {"kyoto[2,", 1, 63},    {"kyoto[3,", 1, 63},     {"seed[", 0, 0},
        {"run[", 0, 6},         {"threat[", 1, 10},
    };
    std::vector<std::string> keys;
    for (const Family& f : families) {
        if (f.zalOnly && !zal) continue;
        if (f.last < f.first) keys.push_back(f.prefix);
        for (int k = f.first; k <= f.last; ++k) keys.push_back(f.prefix + std::to_string(k) + "]");
    }
    return keys;
}

// One section of a text in the writers' form: its keys in file order and
// their values.
struct Section {
    std::vector<std::string> order;
    std::map<std::string, std::string> values;
};
Section Parse(const std::string& text, const std::string& name) {
    Section out;
    save_text::Walk(
        text, [](const std::string&) {},
        [&](const std::string& section, const std::string& key, const std::string& value) {
            if (section != name) return;
            out.order.push_back(key);
            out.values[key] = value;
        });
    return out;
}

class SaveRun : public CardPanelGame<RealGame> {
protected:
    void SetUp() override {
        RealGame::SetUp();
        ASSERT_TRUE(StartARunAtTheTitleRoom());
        std::filesystem::remove(Path());
        MakeTheDatabase();
        hub_ = SetUpPanel();
        ASSERT_NE(hub_, nullptr);
        SetGlobal(kv_global::loading, false);
        SetGlobal(kv_global::debug, 0);
        SetGlobal(kv_global::target_platform, 0);
        errors().clear();
        Lines().clear();
    }
    // The item table the run's first room builds.
    static void MakeTheDatabase() {
        if (!FirstInstance(kv_object::dtb)) Run(kiv_Script_database_items, {}, Make(kv_object::dtb, 0, 0));
    }
    static std::string Path() { return Runner_GetSaveDirectory() + "save.ekr"; }
    static std::string Bytes() {
        std::ifstream in(Path(), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    static kiv::Var Gv(const VariableRef& ref) { return kiv::Var(g_GlobalObject, ref.id); }
    static std::string Cell(int row, int column) { return Text(Global(kv_global::continue_data)[row][column]); }
    void ExpectNoScriptError() {
        std::vector<std::string> e = ScriptErrors();
        EXPECT_TRUE(e.empty()) << e.front();
    }
    // A run in the town with a value of its own in every family.
    void ScriptedRun() {
        std::vector<kiv::Value> storage;
        for (int i = 0; i < 11; ++i) storage.push_back(i == 2 ? "ROPE" : "");
        SetGlobal(kv_global::storage, ArrayOf(storage));
        SetGlobal(kv_global::char_portrait, 150);
        SetGlobal(kv_global::character_name, "ICHIKA");
        SetGlobal(kv_global::body, 7);
        SetGlobal(kv_global::sanity, 6);
        SetGlobal(kv_global::body_max, 9);
        SetGlobal(kv_global::sanity_max, 8);
        const VariableRef* stats[5] = {&kv_global::strength, &kv_global::dexterity, &kv_global::perception,
                                       &kv_global::knowledge, &kv_global::charisma};
        for (int i = 0; i < 5; ++i) SetGlobal(*stats[i], 3 + i);
        SetGlobal(kv_global::ruza_faith, -2);
        SetGlobal(kv_global::heiress, ArrayOf({4}));
        SetGlobal(kv_global::doom, -12);
        SetGlobal(kv_global::chosen_god, 4);
        SetGlobal(kv_global::level, 2);
        kiv::Var(hub_, kv_self::my_minute.id) = 3;
        kiv::Var(hub_, kv_self::my_second.id) = 9.5;
        SetGlobal(kv_global::funds, 11);
        // What the run's set-up and the apartment's first entry set.
        SetGlobal(kv_global::timeline, 1);
        SetGlobal(kv_global::mystery_neighbor, 0);
        for (int i = 1; i <= 5; ++i) Gv(kv_global::ritual).set(0, i, i % 2);
        SetGlobal(kv_global::difficulty, 2);
        SetGlobal(kv_global::item_lighthousekeyc, 1);
        Gv(kv_global::lighthouse_mystery).set(2, 5);
        Gv(kv_global::lighthouse_enemy).set(2, "CULTIST");
        kiv::Var(FirstInstance(kv_object::overload), kv_self::mysteries.id) = ListOf({3, 0, 17, 8, 12});
        SetGlobal(kv_global::status_bite, 1);
        SetGlobal(kv_global::upgrade_premonition, 1);
        SetGlobal(kv_global::ally_kana, 1);
        SetGlobal(kv_global::townstatus_curfew, 1);
        Gv(kv_global::townaction).set(1, 2, 2);
        // The set-up's seed word and death mode, the character's luck and
        // start kit, the apartment's looks and the map's threats.
        SetGlobal(kv_global::seedword, "MAPLE");
        SetGlobal(kv_global::seedcode, 5);
        SetGlobal(kv_global::temp_death, 1);
        SetGlobal(kv_global::luck, 7);
        SetGlobal(kv_global::start_bonus, 1);
        SetGlobal(kv_global::startbonus_combatspeed, 0.9);
        SetGlobal(kv_global::house_painting, 2);
        SetGlobal(kv_global::house_table, 1);
        std::vector<kiv::Value> threat(100, 0);
        for (int i = 1; i <= 7; ++i) threat[i] = i % 4;
        SetGlobal(kv_global::map_threat, ArrayOf(threat));
    }
    // What the way back to a continued run through the set-up screens and
    // the new run's start leaves in the values the later families keep.
    static void TheWayBack() {
        SetGlobal(kv_global::seedword, "207");
        SetGlobal(kv_global::seedcode, 207);
        SetGlobal(kv_global::temp_death, 0);
        SetGlobal(kv_global::luck, 10);
        SetGlobal(kv_global::start_bonus, 99);
        SetGlobal(kv_global::startbonus_combatspeed, 1);
        SetGlobal(kv_global::house_painting, 0);
        SetGlobal(kv_global::house_table, 0);
        SetGlobal(kv_global::map_threat, ArrayOf(std::vector<kiv::Value>(100, 1)));
    }
    static kiv::Value ListOf(std::vector<double> values) {
        kiv::Value list = B("ds_list_create", {});
        for (double v : values) B("ds_list_add", {list, v});
        return list;
    }
    static void Save() { Run(kiv_Script_playthrough_save, {}); }
    // A start with no save file, then the scripted run saved in the town.
    void RunSavedAfterAStartWithoutAFile() {
        std::filesystem::remove(Path());
        Load();
        ScriptedRun();
        SetGlobal(kv_global::can_load, false);
        SetGlobal(kv_global::continue_refused, 0);
        kiv::Var(hub_, kv_self::endscreen.id) = false;
        Save();
    }
    static void Load() { Run(kiv_Script_scr_systemload, {}); }
    static Section Town() { return Parse(Bytes(), "town"); }

    QVObjectBase* hub_ = nullptr;
};

// ---- The writer ----

// The section as the writer leaves it in a new file: every key once, in
// the order written (the INI document writes a new section newest first,
// and the full save that closes the run writes the file again, which
// reverses it), in each key's form.
TEST_F(SaveRun, TheSectionHoldsEveryKeyInItsOrderAndForm) {
    ScriptedRun();
    Save();
    ExpectNoScriptError();
    Section town = Town();
    std::vector<std::string> keys = WrittenKeys(false);
    EXPECT_EQ(town.order, keys);
    struct Case {
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"status", "1.000000"},          {"slot[2]", "ROPE"},           {"slot[3]", ""},
        {"character[0,0]", "150"},       {"character[0,3]", "ICHIKA"},  {"character[0,4]", "3.000000"},
        {"character[0,8]", "7.000000"},  {"character[0,11]", "-2.000000"}, {"character[0,12]", "4.000000"},
        {"doom[0,0]", "-12.000000"},     {"doom[0,1]", "4.000000"},     {"doom[0,3]", "3.000000"},
        {"doom[0,4]", "9.500000"},       {"inventory[0,2]", "11.000000"}, {"apartment[0,5]", "2.000000"},
        {"padlock[0,3]", "1.000000"},    {"board[1]", "5"},             {"board[0]", "999"},
        {"board[6]", "CULTIST"},         {"board[5]", ""},              {"story[0,0]", "3"},
        {"story[0,4]", "12"},            {"kyoto[0,12]", "1.000000"},   {"kyoto[0,60]", "0.000000"},
        {"kyoto[1,63]", "1.000000"},     {"kyoto[1,70]", "0.000000"},   {"stir[12]", "1.000000"},
        {"osaka[0,4]", "2.000000"},      {"osaka[1,14]", "1.000000"},   {"osaka[2,30]", "0.000000"},
        {"seed[0]", "MAPLE"},            {"run[0]", "5.000000"},        {"run[1]", "1.000000"},
        {"run[2]", "7.000000"},          {"run[3]", "1.000000"},        {"run[4]", "0.900000"},
        {"run[6]", "1.000000"},          {"threat[3]", "3.000000"},     {"threat[4]", "0.000000"},
        {"threat[10]", "0.000000"},
    };
    for (const Case& c : cases) EXPECT_EQ(town.values[c.key], c.value) << c.key;
    // The run ends on the end-of-run screen with its code.
    EXPECT_TRUE(V(hub_, kv_self::endscreen).truth());
    EXPECT_EQ(Global(kv_global::death_screen).real(), 7);
    EXPECT_EQ(Global(kv_global::can_load).real(), 1);
    EXPECT_EQ(Count(kv_object::obj_Xbox_Saveprogress), 1);
    // The old god's two lists, when the run has them, come after the perks.
    SetGlobal(kv_global::zal_list, ListOf({1, 2, 3, 4, 5, 6, 7}));
    SetGlobal(kv_global::zal_active, ArrayOf({0, 1, 99, 99, 99}));
    std::filesystem::remove(Path());
    Save();
    keys = WrittenKeys(true);
    town = Town();
    EXPECT_EQ(town.order, keys);
    EXPECT_EQ(town.values["chiba[0,6]"], "7.000000");
    EXPECT_EQ(town.values["chiba[1,2]"], "99.000000");
}

// What the writer takes off the stats and doom, and what it leaves live.
TEST_F(SaveRun, TheWriterSavesTheStatsAndDoomWithoutTheRunsPassingEffects) {
    struct Case {
        const char* what;
        double god, gaze;
        std::vector<int> milestones;  // elements set true
        double iwa, hiker;
        bool mask, timeskip;
        double storedStrength, storedOthers, liveStrength, storedDoom, liveDoom;
    };
    // Stats start at 5, doom at 20.
    const Case cases[] = {
        {"nothing", 4, 0, {}, 0, 0, false, false, 5, 5, 5, 20, 20},
        {"gaze", 1, 2, {}, 0, 0, false, false, 7, 7, 7, 20, 20},
        {"gaze on another god", 4, 2, {}, 0, 0, false, false, 5, 5, 5, 20, 20},
        {"milestones 1 and 3", 4, 0, {1, 3}, 0, 0, false, false, 3, 3, 3, 20, 20},
        {"iwa", 4, 0, {}, 1, 0, false, false, 3, 5, 5, 20, 20},
        {"hiker", 4, 0, {}, 0, 1, false, false, 5, 5, 5, 15, 20},
        {"mask with the time skip", 4, 0, {}, 0, 0, true, true, 5, 5, 5, 25, 25},
    };
    const VariableRef* stats[5] = {&kv_global::strength, &kv_global::dexterity, &kv_global::perception,
                                   &kv_global::knowledge, &kv_global::charisma};
    ScriptedRun();
    for (const Case& c : cases) {
        std::filesystem::remove(Path());
        for (const VariableRef* s : stats) SetGlobal(*s, 5);
        SetGlobal(kv_global::luck, 5);
        SetGlobal(kv_global::doom, 20);
        SetGlobal(kv_global::chosen_god, c.god);
        SetGlobal(kv_global::diruzodi_gaze, c.gaze);
        SetGlobal(kv_global::milestone_milestone, ArrayOf({false, false, false, false}));
        for (int m : c.milestones) Gv(kv_global::milestone_milestone).set(m, true);
        SetGlobal(kv_global::ally_iwa, c.iwa);
        SetGlobal(kv_global::ally_hiker, c.hiker);
        // The mask as equipping it leaves the slot: its doom taken, and
        // recorded.
        SetGlobal(kv_global::item_sml_name, c.mask ? "CRESTFALLEN MASK" : "Nothing");
        SetGlobal(kv_global::item_sml_doom, c.mask ? -10 : 0);
        SetGlobal(kv_global::townstatus_timeskip, c.timeskip ? 1 : 0);
        SetGlobal(kv_global::status_ontherun, 0);
        Save();
        Section town = Town();
        EXPECT_EQ(std::atof(town.values["character[0,4]"].c_str()), c.storedStrength) << c.what;
        for (int k = 5; k <= 8; ++k)
            EXPECT_EQ(std::atof(town.values["character[0," + std::to_string(k) + "]"].c_str()), c.storedOthers) << c.what;
        EXPECT_EQ(std::atof(town.values["doom[0,0]"].c_str()), c.storedDoom) << c.what;
        EXPECT_EQ(Global(kv_global::strength).real(), c.liveStrength) << c.what;
        EXPECT_EQ(Global(kv_global::doom).real(), c.liveDoom) << c.what;
        EXPECT_EQ(Global(kv_global::luck).real(), 5) << c.what;
        for (int m = 0; m < 4; ++m) EXPECT_FALSE(Global(kv_global::milestone_milestone)[m].truth()) << c.what;
    }
    ExpectNoScriptError();
}

// A run whose list of mysteries is short saves "" with a console line, and
// a spell whose name is not loaded matches no card: the save completes.
TEST_F(SaveRun, AShortMysteryListAndAnUnloadedSpellNameDoNotStopTheSave) {
    ScriptedRun();
    kiv::Var(FirstInstance(kv_object::overload), kv_self::mysteries.id) = ListOf({3, 0, 17});
    QVObjectBase* transl = FirstInstance(kv_object::_transl);
    kiv::Var(transl, kv_self::trnsl_protectivecarvings.id) = kiv::Value();
    QVObjectBase* spell = Make(kv_object::o_spell_small, 0, 0);
    kiv::Var(spell, kv_self::spell_name.id) = "";
    Save();
    ExpectNoScriptError();
    Section town = Town();
    EXPECT_EQ(town.values["story[0,2]"], "17");
    EXPECT_EQ(town.values["story[0,3]"], "");
    EXPECT_EQ(town.values["osaka[2,30]"], "0.000000");
    EXPECT_TRUE(HasLine("[SAVE]: the run's mystery list has no position 3"));
    // Such a run is not offered to continue.
    Load();
    EXPECT_EQ(Global(kv_global::can_load).real(), 0);
}

// The console form: the whole save text, the run's section added to what the
// console save held, goes to the save group; the run ends when the group's
// completion arrives, not before.
TEST_F(SaveRun, TheConsoleSaveAddsTheRunToTheSaveTextAndEndsTheRunOnCompletion) {
    ScriptedRun();
    SetGlobal(kv_global::console_savetext, "[events]\r\n009=\"abcde\"\r\n");
    double before = Global(kv_global::saveid).real();
    SetGlobal(kv_global::target_platform, 1);
    Save();
    EXPECT_NE(Global(kv_global::saveid).real(), before);
    EXPECT_FALSE(V(hub_, kv_self::endscreen).truth());
    EXPECT_EQ(Count(kv_object::obj_Xbox_Saveprogress), 1);
    RunFrames(3);
    SetGlobal(kv_global::target_platform, 0);
    ExpectNoScriptError();
    EXPECT_TRUE(V(hub_, kv_self::endscreen).truth());
    EXPECT_EQ(Global(kv_global::death_screen).real(), 7);
    std::ifstream in(Runner_GetSaveDirectory() + "save_folder/my_save_file.sav", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\0');
    text.pop_back();
    Section town = Parse(text, "town");
    EXPECT_EQ(town.order.size(), 441u);
    EXPECT_EQ(town.values["character[0,3]"], "ICHIKA");
    EXPECT_EQ(Parse(text, "events").values["009"], "abcde");
    EXPECT_FALSE(std::filesystem::exists(Path()));
}

// The run save's write failing after its check passed (the temporary file
// it writes is taken away before the rename): the run ends, but the file
// keeps what it held, its run status too, the end-of-run screen says the
// run was not saved, and the full saves that follow keep that notice until
// a run save is written.
namespace failing_write {
bool g_armed = false;
int g_more = 0;  // writes to fail after the next one
int g_through = 0;  // writes let through before the next one fails (each a piece: a save is far below one)
void TakeTheTemporaryAway(size_t, size_t) {
    if (!g_armed) return;
    if (g_through > 0) {
        --g_through;
        return;
    }
    g_armed = g_more-- > 0;
    for (const auto& e : std::filesystem::directory_iterator(Runner_GetSaveDirectory()))
        if (FS_IsAtomicTemporaryName(e.path().filename().c_str())) std::filesystem::remove(e.path());
}
}  // namespace failing_write

TEST_F(SaveRun, ARunWhoseWriteFailsKeepsTheFileAsItWasAndSaysSoUntilARunIsSaved) {
    FS_SetWriteProgressHook(failing_write::TakeTheTemporaryAway);
    const std::string notice = Text(Run(kiv_Script_scrScript, {226, Global(kv_global::LOC_ni)}));
    const kiv::Value endings = kiv::Var(FirstInstance(kv_object::_transl), kv_self::trnsl_ending.id).get();
    const std::string savedHeading = Text(endings[48]), savedLine = Text(endings[63]);
    for (bool runOnDisk : {false, true}) {
        SCOPED_TRACE(runOnDisk ? "a saved run on disk" : "no saved run on disk");
        std::filesystem::remove(Path());
        ScriptedRun();
        if (runOnDisk) {
            Save();
            kiv::Var(hub_, kv_self::endscreen.id) = false;
            SetGlobal(kv_global::character_name, "FUMIKO");
        }
        // The apartment's entry, as every run in the town has passed it.
        SetGlobal(kv_global::can_load, false);
        SetGlobal(kv_global::continue_refused, 0);
        const Section before = Town();
        failing_write::g_armed = true;
        Save();
        ExpectNoScriptError();
        EXPECT_FALSE(failing_write::g_armed) << "the run save wrote nothing";
        EXPECT_TRUE(HasLine("[SAVE]: game is saving!")) << "the full save at the run's end";
        // The run is over; the file holds the run it held, with its status.
        EXPECT_TRUE(V(hub_, kv_self::endscreen).truth());
        Section after = Town();
        EXPECT_EQ(after.values["status"], runOnDisk ? "1.000000" : "0.000000");
        EXPECT_EQ(after.values["character[0,3]"], runOnDisk ? "ICHIKA" : "");
        if (runOnDisk) {
            EXPECT_EQ(after.values, before.values);
        }
        EXPECT_EQ(Global(kv_global::can_load).real(), runOnDisk ? 1 : 0);
        EXPECT_EQ(Global(kv_global::continue_refused).real(), run_keys::kRefusedRunSaveFailed);
        // The end-of-run screen: not "saved".
        builtin_recorder::Calls().clear();
        builtin_recorder::Record("draw_text_ext");
        builtin_recorder::Record("draw_text");
        Run(kiv_Script_endscreen_draw, {}, hub_);
        builtin_recorder::StopRecording();
        EXPECT_NE(Text(V(hub_, kv_self::message_top)), savedHeading);
        std::string drawn;
        for (const std::string& c : builtin_recorder::Calls()) drawn += c + "\n";
        EXPECT_NE(drawn.find(notice), std::string::npos) << drawn;
        EXPECT_EQ(drawn.find(savedLine), std::string::npos) << drawn;
        // The end screen's own full save keeps the notice.
        Run(kiv_Script_scr_systemsave, {});
        EXPECT_EQ(Global(kv_global::continue_refused).real(), run_keys::kRefusedRunSaveFailed);
        // After a restart the title menu offers the run the file holds, or
        // none, and refuses nothing.
        Load();
        EXPECT_EQ(Global(kv_global::can_load).real(), runOnDisk ? 1 : 0);
        EXPECT_EQ(Global(kv_global::continue_refused).real(), 0);
        if (runOnDisk) {
            EXPECT_EQ(Cell(2, 3), "ICHIKA");
        }
        ExpectNoScriptError();
    }
    // A run save that is written clears the notice.
    kiv::Var(hub_, kv_self::endscreen.id) = false;
    SetGlobal(kv_global::continue_refused, run_keys::kRefusedRunSaveFailed);
    Save();
    EXPECT_EQ(Global(kv_global::continue_refused).real(), 0);
    EXPECT_EQ(Town().values["character[0,3]"], "FUMIKO");
    FS_SetWriteProgressHook(nullptr);
}

// The end screen's full save failing (after the run save's write failed,
// or after it was written): what the run discovered is in memory alone.
// Leaving the end screen does not start the game over (the restart would
// read the file back over it, and the title menu's notice with it): the
// title menu, with the notice and the run the file holds read back for the
// continue, and the next save writes it all. A full save that was written
// starts the game over, which reads the run back for the continue. Developer
// mode, which starts the game over after every run, does not either.
TEST_F(SaveRun, LeavingTheEndScreenOfARunNotSavedKeepsWhatTheRunDiscovered) {
    FS_SetWriteProgressHook(failing_write::TakeTheTemporaryAway);
    struct Case {
        const char* name;
        int through;  // writes let through first
        int failing;  // writes that fail after those: the run save's, then the full save's
        bool restart;
        const char* name_offered;  // the character of the run the continue offers without a restart
        int debug = 0;
    };
    for (const Case& c : {Case{"both fail", 0, 2, false, ""}, Case{"the run save fails", 0, 1, true, ""},
                          Case{"the full save fails", 1, 1, false, "ICHIKA"}, Case{"none fails", 0, 0, true, ""},
                          Case{"developer mode, both fail", 0, 2, false, "", 1},
                          Case{"developer mode, the full save fails", 1, 1, false, "ICHIKA", 1},
                          Case{"developer mode, none fails", 0, 0, true, "", 1}}) {
        SCOPED_TRACE(c.name);
        SetGlobal(kv_global::debug, c.debug);
        std::filesystem::remove(Path());
        Load();
        ScriptedRun();
        SetGlobal(kv_global::can_load, false);
        kiv::Var(hub_, kv_self::endscreen.id) = false;
        Gv(kv_global::achiev).set(2, 2, "yes");
        failing_write::g_armed = c.failing > 0;
        failing_write::g_through = c.through;
        failing_write::g_more = c.failing - 1;
        Save();
        EXPECT_FALSE(failing_write::g_armed);
        builtin_recorder::Record("game_restart", false);
        builtin_recorder::Record("room_goto", false);
        builtin_recorder::Calls().clear();
        kiv_Object_o_newgod_Alarm_9(hub_, hub_);
        builtin_recorder::StopRecording();
        EXPECT_EQ(builtin_recorder::Calls(),
                  std::vector<std::string>{c.restart ? "game_restart" : "room_goto 2"});
        if (!c.restart) {
            // The title menu offers the run the file holds, as a restart
            // would, and still says the last save was not written.
            const bool offered = *c.name_offered != 0;
            EXPECT_EQ(Global(kv_global::can_load).real(), offered ? 1 : 0);
            EXPECT_EQ(Cell(2, 3), c.name_offered);
            EXPECT_EQ(Text(Global(kv_global::save_name)), c.name_offered);
            EXPECT_GE(Global(kv_global::continue_refused).real(), run_keys::kRefusedSaveFailed);
            // The title menu's next save writes what the run discovered.
            EXPECT_EQ(Parse(Bytes(), "achievement").values.count("2,2"), 0u);
            Run(kiv_Script_scr_systemsave_quick, {});
            const std::string held = Text(Gv(kv_global::achiev).get()[2][2]);
            EXPECT_NE(held, "");
            EXPECT_EQ(Parse(Bytes(), "achievement").values["2,2"], held);
        }
        ExpectNoScriptError();
    }
    SetGlobal(kv_global::debug, 0);
    FS_SetWriteProgressHook(nullptr);
}

// A save file deleted, cut or written over while the game runs, after
// memory held its saved run whole (the start read it, or the run save wrote
// it): the full save made in its place (by the next settings save, or the
// end screen's own) writes the run's keys as the file held them, and the
// next start offers the run as it was saved; not a run status without its
// run, nor the keys that survived with the damaged mark. A file damaged
// before the start was never held whole: its run stays refused.
TEST_F(SaveRun, ASavedRunOutlivesItsFileGoneOrDamagedWhileTheGameRuns) {
    struct Case {
        const char* name;
        bool readAtStart;  // the start-up load read the file after the run save
        bool deleted;      // else cut inside the run's section
        bool quick;        // the settings save finds it, else the end screen's full save
        bool offered = true;
    };
    const Case cases[] = {
        {"read at the start, deleted", true, true, true},
        {"read at the start, cut", true, false, true},
        {"saved in this session, deleted", false, true, true},
        {"saved in this session, cut", false, false, true},
        {"deleted before the end screen's save", false, true, false},
        {"cut before the end screen's save", false, false, false},
        {"cut before the start", true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunSavedAfterAStartWithoutAFile();
        const std::string whole = Bytes();
        const Section saved = Town();
        ASSERT_EQ(saved.values.at("character[0,3]"), "ICHIKA");
        const std::string cut = whole.substr(0, whole.find("character[0,3]=\"IC") + 17);
        auto lose = [&] {
            if (c.deleted) std::filesystem::remove(Path());
            else SaveFile("save.ekr", cut);
        };
        if (!c.offered) lose();
        if (c.readAtStart) Load();
        if (c.offered) lose();
        Gv(kv_global::volume_ini) = 0.3;
        Run(c.quick ? kiv_Script_scr_systemsave_quick : kiv_Script_scr_systemsave, {});
        ExpectNoScriptError();
        if (c.offered) {
            EXPECT_EQ(Town().values, saved.values) << Bytes();
        }
        SetGlobal(kv_global::can_load, 0);
        Load();
        EXPECT_EQ(Global(kv_global::can_load).real(), c.offered ? 1 : 0);
        EXPECT_EQ(Global(kv_global::continue_refused).real(), c.offered ? 0 : run_keys::kRefusedDamagedFile);
        if (c.offered) {
            EXPECT_EQ(Text(Global(kv_global::save_name)), "ICHIKA");
            EXPECT_EQ(Cell(2, 3), "ICHIKA");
        }
        ExpectNoScriptError();
    }
}

// The extras screen's purge after the save file was deleted or cut while
// the game ran, memory holding it whole: what the purge keeps (the
// settings, the saved run waiting to be continued, the pantheon) is written
// back from memory, as a settings save would, and the start the purge
// restarts into has it; the purge's keys alone, or over what could still be
// read, left the next start without them.
TEST_F(SaveRun, ThePurgeOfASaveGoneOrCutWhileTheGameRunsKeepsWhatThePurgeKeeps) {
    for (const bool deleted : {true, false}) {
        SCOPED_TRACE(deleted ? "deleted" : "cut");
        RunSavedAfterAStartWithoutAFile();
        Gv(kv_global::check_pantheon).set(3, 0, "met");
        Gv(kv_global::volume_ini) = 0.3;
        Run(kiv_Script_scr_systemsave, {});
        Load();
        ASSERT_EQ(Global(kv_global::can_load).real(), 1);
        const std::string whole = Bytes();
        if (deleted) std::filesystem::remove(Path());
        else SaveFile("save.ekr", whole.substr(0, whole.find("character[0,3]=\"IC") + 17));
        Run(kiv_Script_scr_resetprogress, {});
        ExpectNoScriptError();
        Gv(kv_global::volume_ini) = 0.8;
        Gv(kv_global::check_pantheon).set(3, 0, "");
        Load();
        EXPECT_EQ(Global(kv_global::can_load).real(), 1) << Bytes();
        EXPECT_EQ(Text(Global(kv_global::save_name)), "ICHIKA");
        EXPECT_EQ(Global(kv_global::continue_refused).real(), 0);
        EXPECT_DOUBLE_EQ(Global(kv_global::volume_ini).real(), 0.3);
        EXPECT_EQ(Text(Global(kv_global::check_pantheon)[3][0]), "met");
        ExpectNoScriptError();
    }
}

// The purge whose write fails leaves the file as it was: the game is not
// started again (the restart would read back what the purge was to erase,
// as if it had, and lose what memory alone holds); the title menu says the
// save was not written, the console why, and a purge written after it
// restarts as ever.
TEST_F(SaveRun, APurgeThatCannotBeWrittenDoesNotStartTheGameOver) {
    FS_SetWriteProgressHook(failing_write::TakeTheTemporaryAway);
    RunSavedAfterAStartWithoutAFile();
    Gv(kv_global::achiev).set(2, 2, "yes");
    Run(kiv_Script_scr_systemsave, {});
    const std::string before = Bytes();
    ASSERT_EQ(Parse(before, "achievement").values.at("2,2"), "yes");
    PendingRoom = PENDING_NONE;
    Lines().clear();
    failing_write::g_armed = true;
    failing_write::g_through = 0;
    failing_write::g_more = 0;
    Run(kiv_Script_scr_resetprogress, {});
    ExpectNoScriptError();
    EXPECT_FALSE(failing_write::g_armed) << "the purge wrote nothing";
    EXPECT_EQ(Bytes(), before);
    EXPECT_NE(PendingRoom, PENDING_RESTART);
    EXPECT_EQ(Global(kv_global::continue_refused).real(), run_keys::kRefusedSaveFailed);
    EXPECT_TRUE(HasLine("[SAVE]: the progress is not reset: 'save.ekr' could not be written"));
    EXPECT_EQ(Text(Gv(kv_global::achiev).get()[2][2]), "yes");
    // Written, it restarts.
    Run(kiv_Script_scr_resetprogress, {});
    EXPECT_EQ(PendingRoom, PENDING_RESTART);
    EXPECT_EQ(Parse(Bytes(), "achievement").values.at("2,2"), "");
    PendingRoom = PENDING_NONE;
    FS_SetWriteProgressHook(nullptr);
    ExpectNoScriptError();
}

// ---- The reader ----

// A section with no key: nothing to continue, and every cell at its default.
TEST_F(SaveRun, AnEmptySectionGivesNoRunAndTheDefaultsInRowsOfTheirLengths) {
    SaveFile("save.ekr", "[town]\r\n");
    SetGlobal(kv_global::continue_data, kiv::Value());
    SetGlobal(kv_global::can_load, 1);
    Load();
    ExpectNoScriptError();
    EXPECT_EQ(Global(kv_global::can_load).real(), 0);
    EXPECT_EQ(Text(Global(kv_global::save_name)), "");
    for (const VariableRef* g : {&kv_global::save_doom, &kv_global::save_mys_01, &kv_global::save_mys_05,
                                 &kv_global::temp_minute, &kv_global::temp_second})
        EXPECT_EQ(Global(*g).real(), 0) << g->name;
    const int lengths[24] = {10, 1, 13, 7, 5, 3, 5, 10, 12, 64, 16, 71, 11, 18, 21, 36, 13, 1, 64, 1, 7, 11, 30, 64};
    kiv::Value data = Global(kv_global::continue_data);
    ASSERT_EQ(B("array_length", {data}).int32(), 24);
    for (int r = 0; r < 24; ++r) EXPECT_EQ(B("array_length", {data[r]}).int32(), lengths[r]) << r;
    for (int c = 0; c < 10; ++c) EXPECT_EQ(Cell(0, c), "");
    EXPECT_EQ(Cell(2, 0), "0");
    EXPECT_TRUE(data[2][0].isString());
    EXPECT_EQ(Cell(2, 3), "");
    for (int c = 0; c < 5; ++c) EXPECT_EQ(Cell(6, c), "0");
    for (int c = 1; c <= 10; ++c) EXPECT_EQ(Cell(12, c), "");
    for (int c = 1; c <= 17; ++c) EXPECT_TRUE(data[13][c].isString()) << c;
    for (int c = 8; c <= 12; ++c) EXPECT_EQ(data[16][c].real(), 99) << c;
    for (int c = 1; c <= 7; ++c) EXPECT_EQ(data[16][c].real(), 0) << c;
    EXPECT_EQ(data[9][63].real(), 0);
    EXPECT_TRUE(data[9][63].isReal());
    // A run saved before the item randomisation and the injury marks were
    // kept: no randomisation, every status an injury.
    EXPECT_EQ(data[17][0].real(), 0);
    for (int c = 1; c <= 63; ++c) EXPECT_EQ(data[18][c].real(), 1) << c;
    // Nor the seed word, the run's values and the threats: the continue
    // keeps what the way back chose.
    EXPECT_TRUE(data[19][0].isUndefined());
    for (int c = 0; c <= 6; ++c) EXPECT_TRUE(data[20][c].isUndefined()) << c;
    for (int c = 1; c <= 10; ++c) EXPECT_TRUE(data[21][c].isUndefined()) << c;
    // Nor the box's overflow: no name past the box's ten.
    for (int c = 10; c <= 29; ++c) EXPECT_TRUE(data[22][c].isUndefined()) << c;
    // Nor the count of each status's cards: one card of each status held.
    for (int c = 1; c <= 63; ++c) EXPECT_TRUE(data[23][c].isUndefined()) << c;
}

// A saved run that lacks keys is offered, each missing key at its default
// (one console line counts them), unless a key it lacks is one it cannot be
// played without (the character, its old god, doom and level, its
// mysteries). One whose values cannot be read as the run needs them is not
// offered either. A refused run gets one console line naming the key, no
// script error, the file stays as it was and a copy is kept beside it, and
// the title menu learns why. A file cut short is refused too, and kept aside
// by the reader.
TEST_F(SaveRun, ASavedRunTakesDefaultsForMissingKeysAndRefusesOneItCannotRead) {
    ScriptedRun();
    Save();
    const std::string good = Bytes();
    const std::string aside = Path() + ".damaged";
    constexpr int kUnreadable = 2, kLacking = 3;
    struct Case {
        const char* key;
        const char* value;  // null: the key is taken out
        int refused;        // 0: offered; else why not
        int row, column;    // the cell of a missing key, and its default
        double missing;
    };
    const Case cases[] = {
        {nullptr, nullptr, 0, -1, -1, 0},
        {"character[0,0]", "abc", kUnreadable, -1, -1, 0},
        {"character[0,0]", "150.50", kUnreadable, -1, -1, 0},
        {"story[0,2]", "30", kUnreadable, -1, -1, 0},
        {"story[0,2]", "21", 0, -1, -1, 0},
        {"doom[0,1]", "1e999", kUnreadable, -1, -1, 0},
        {"doom[0,1]", "99.000000", 0, -1, -1, 0},
        {"doom[0,1]", "11.000000", kUnreadable, -1, -1, 0},
        {"apartment[0,5]", "5.000000", kUnreadable, -1, -1, 0},
        {"character[0,1]", "abc", kUnreadable, -1, -1, 0},
        {"osaka[0,3]", "nan", kUnreadable, -1, -1, 0},
        {"run[2]", "abc", kUnreadable, -1, -1, 0},
        {"vary[0]", "1.000000", 0, -1, -1, 0},
        {"vary[0]", "2.000000", kUnreadable, -1, -1, 0},
        {"vary[0]", "-1.000000", kUnreadable, -1, -1, 0},
        {"board[3]", "THE FERRYMAN", 0, -1, -1, 0},
        // A status no writer of this game writes (a later version's, a
        // damaged one) is no sign that the run ended: the next run save
        // would write over the run unseen.
        {"status", "2.000000", kUnreadable, -1, -1, 0},
        {"status", "abc", kUnreadable, -1, -1, 0},
        // One key lost: the run comes back with that key's default.
        {"kyoto[1,5]", nullptr, 0, 11, 5, 0},
        {"inventory[0,2]", nullptr, 0, 5, 2, 0},
        {"doom[0,3]", nullptr, 0, 4, 3, 0},
        // A run saved before the seed word was kept: nothing lacking.
        {"seed[0]", nullptr, 0, -1, -1, 0},
        // ... unless the run cannot be played without it: stamina 0 would
        // be a run dead before it starts, the other values another run.
        {"character[0,1]", nullptr, kLacking, -1, -1, 0},
        {"character[0,10]", nullptr, kLacking, -1, -1, 0},
        {"character[0,3]", nullptr, kLacking, -1, -1, 0},
        {"doom[0,1]", nullptr, kLacking, -1, -1, 0},
        {"story[0,4]", nullptr, kLacking, -1, -1, 0},
        // Without its status the run was never offered, and was lost in silence.
        {"status", nullptr, kLacking, -1, -1, 0},
    };
    for (const Case& c : cases) {
        std::string text = good;
        if (c.key) {
            std::string key = std::string(c.key) + "=\"";
            size_t at = text.find(key);
            ASSERT_NE(at, std::string::npos) << c.key;
            size_t end = text.find("\r\n", at) + 2;
            text.erase(at, end - at);
            if (c.value) text.insert(at, key + c.value + "\"\r\n");
        }
        std::filesystem::remove(aside);
        SaveFile("save.ekr", text);
        Lines().clear();
        errors().clear();
        Load();
        std::string what = std::string(c.key ? c.key : "none") + " " + (c.value ? c.value : "missing");
        EXPECT_EQ(Global(kv_global::can_load).real(), c.refused ? 0 : 1) << what;
        EXPECT_EQ(Global(kv_global::continue_refused).real(), c.refused) << what;
        int refusals = 0;
        for (const std::string& l : Lines())
            if (l.find("[LOAD]: the saved run is not offered") != std::string::npos) {
                ++refusals;
                EXPECT_NE(l.find(c.key ? c.key : "?"), std::string::npos) << l;
                if (c.refused == kLacking) {
                    EXPECT_NE(l.find("cannot be played without"), std::string::npos) << l;
                }
            }
        EXPECT_EQ(refusals, c.refused ? 1 : 0) << what;
        ExpectNoScriptError();
        EXPECT_EQ(Bytes(), text) << what;
        if (!c.refused) {
            EXPECT_FALSE(std::filesystem::exists(aside)) << what;
        } else {
            std::ifstream kept(aside, std::ios::binary);
            EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>()), text)
                << what;
        }
        if (c.row < 0) {
            EXPECT_FALSE(HasLine("[LOAD]: the saved run lacks")) << what;
        } else {
            EXPECT_EQ(Global(kv_global::continue_data)[c.row][c.column].real(), c.missing) << what;
            EXPECT_TRUE(HasLine("[LOAD]: the saved run lacks 1 key (the first: town \"" + std::string(c.key) + "\")"))
                << what;
        }
    }

    // Refused twice, the same file keeps one copy.
    std::filesystem::remove(aside);
    std::string unreadable = good;
    size_t at = unreadable.find("character[0,1]=\"");
    unreadable.replace(at, unreadable.find("\r\n", at) - at, "character[0,1]=\"abc\"");
    SaveFile("save.ekr", unreadable);
    Load();
    Load();
    EXPECT_FALSE(std::filesystem::exists(aside + "-2"));

    // Cut inside a value: the reader keeps the file aside, what it read
    // holds a run, and the run is refused as one that may have lost keys.
    std::filesystem::remove(aside);
    size_t status = good.find("status=\"1.000000\"\r\n");
    ASSERT_NE(status, std::string::npos);
    std::string cut = good.substr(0, status + 19) + "character[0,3]=\"ICH";
    SaveFile("save.ekr", cut);
    Lines().clear();
    Load();
    EXPECT_EQ(Global(kv_global::can_load).real(), 0);
    EXPECT_EQ(Global(kv_global::continue_refused).real(), 1);
    EXPECT_TRUE(HasLine("[LOAD]: the saved run is not offered: the save file is damaged"));
    EXPECT_TRUE(std::filesystem::exists(aside));
    ExpectNoScriptError();

    // Damaged where its status stood (a rewrite puts it last but for the
    // storage box): the run is not offered either, and the title menu learns
    // that the file was damaged.
    std::filesystem::remove(aside);
    std::string lost = good;
    lost.erase(status, 19);
    lost.resize(lost.size() - 3);
    SaveFile("save.ekr", lost);
    Lines().clear();
    Load();
    EXPECT_EQ(Global(kv_global::can_load).real(), 0);
    EXPECT_EQ(Global(kv_global::continue_refused).real(), 1);
    EXPECT_TRUE(HasLine("[LOAD]: the saved run is not offered: the save file is damaged and lost the run's town \"status\"; "
                        "the file is kept aside"));
    EXPECT_TRUE(std::filesystem::exists(aside));
    ExpectNoScriptError();
}

// A character's name holding quote characters (a character mod's name is
// taken as it stands) comes back from the save as it was, after a restart
// and after 80 settings saves alike, and the run is offered with it.
TEST_F(SaveRun, ANameHoldingQuotesComesBackAsItWasSaved) {
    for (const char* name : {"Per\"cival", "O'Hare \"Doc\"", "\"Doc\"", "a'b"}) {
        SCOPED_TRACE(name);
        Load();
        ScriptedRun();
        SetGlobal(kv_global::character_name, name);
        Save();
        for (int start = 0; start < 2; ++start) {
            Load();
            ExpectNoScriptError();
            EXPECT_EQ(Text(Global(kv_global::save_name)), name) << "start " << start;
            EXPECT_EQ(Cell(2, 3), name);
            EXPECT_EQ(Global(kv_global::can_load).real(), 1);
            EXPECT_EQ(Global(kv_global::continue_refused).real(), run_keys::kRefusedNone);
            for (int i = 0; i < 80; ++i) {
                SetGlobal(kv_global::language, i % 2);
                Run(kiv_Script_scr_systemsave_quick, {});
            }
        }
        EXPECT_FALSE(std::filesystem::exists(Path() + ".damaged"));
    }
}

// ---- A damaged save ----

// One key of a text in the writers' form, where it stands.
struct Entry {
    std::string section, key, value;
    size_t line;  // 1 for the text's first line
};
std::vector<Entry> Entries(const std::string& text) {
    std::vector<Entry> out;
    // The writer's head line stands before the first section line.
    size_t line = text.rfind(kIniHeadLine, 0) == 0 ? 1 : 0;
    save_text::Walk(
        text, [&](const std::string&) { ++line; },
        [&](const std::string& section, const std::string& key, const std::string& value) {
            out.push_back({section, key, value, ++line});
        });
    return out;
}

// A save of every section as the game writes it: a run saved in the town,
// then the full save of the end-of-run screen over it, with marks in every
// progress section and settings off their defaults.
class DamagedSave : public SaveRun {
protected:
    std::string SaveOfEverySection() {
        Load();
        ScriptedRun();
        Save();
        for (int r = 1; r <= 10; ++r) Gv(kv_global::achiev).set(r, r % 9, "2222");
        for (int n = 1; n <= 21; n += 4) Gv(kv_global::ending).set(n, "0417");
        kiv::Var(g_GlobalObject, Variable_FindSlotIdForName("coma_b")) = "yes";
        kiv::Var(g_GlobalObject, Variable_FindSlotIdForName("vek03_a")) = "123456";
        for (int n = 1; n <= 9; n += 2) Gv(kv_global::check_pantheon).set(n, 0, "yes");
        for (int n = 1; n <= 100; n += 3) Gv(kv_global::check_enemy).set(n, 0, n % 2 ? "abcde" : "yes");
        for (int n = 1; n <= 180; n += 2) Gv(kv_global::check_event).set(n, 0, n % 4 ? "fghij" : "yes");
        Gv(kv_global::my_palette) = 5;
        Gv(kv_global::volume_ini) = 0.3;
        Gv(kv_global::cityaction).set(2, 3, 4);
        Run(kiv_Script_scr_systemsave, {});
        return Bytes();
    }
    // The keys the quick save writes, whose values the save may change.
    static bool QuickSaveKey(const Entry& e) {
        if (e.section == "options" || e.section == "translation") return true;
        if (e.section != "city") return false;
        return e.key == "0,1" || e.key == "0,2" || e.key.find(',') == std::string::npos;
    }
};

// A damaged save loses nothing that could be read. The file is kept aside
// whole with a console line, and what was read is used; the first settings
// change (the quick save) then writes every key that was read, as over a
// whole file, so the next start reads them all from "save.ekr" again. Keys
// before the first section line belong to no section: not read, and never
// taken into a section named after a '[' in their name ("slot[0]").
TEST_F(DamagedSave, WhatCouldBeReadIsInTheNextSaveAndTheDamagedBytesAreKeptAside) {
    const std::string full = SaveOfEverySection();
    const std::vector<Entry> all = Entries(full);
    std::set<std::string> sections;
    for (const Entry& e : all) sections.insert(e.section);
    ASSERT_EQ(sections, (std::set<std::string>{"options", "town", "city", "translation", "achievement", "mysteries",
                                               "pantheon", "enemies", "events"}));
    ASSERT_GT(all.size(), 800u);

    struct Case {
        std::string name, bytes;
        std::vector<Entry> read;  // what the reader can read of it
        size_t line;              // where the console says it is damaged
        bool runLost = false;     // the saved run's keys are not read: it is told as lost
    };
    std::vector<Case> cases;
    {
        // Every line that begins with '[' taken out: the line after the
        // writer's head line is a key's.
        std::string bytes;
        std::istringstream in(full);
        for (std::string line; std::getline(in, line);)
            if (line[0] != '[') bytes += line + "\n";
        cases.push_back({"no section line", bytes, {}, 2});
    }
    {
        // The first section line taken out: its keys lead the file, after
        // the writer's head line. It is the saved run's, which is lost.
        const std::string first = all.front().section;
        ASSERT_EQ(first, "town");
        std::vector<Entry> read;
        for (const Entry& e : all)
            if (e.section != first) read.push_back(e);
        const size_t at = full.find("\r\n[") + 2;
        cases.push_back({"no first section line", full.substr(0, at) + full.substr(full.find("\r\n", at) + 2), read, 2, true});
    }
    {
        // Cut inside a value in the middle of the file, two bytes into it.
        size_t at = all.size() / 2;
        while (all[at].value.size() < 4) ++at;
        size_t lineStart = 0;
        for (size_t l = 1; l < all[at].line; ++l) lineStart = full.find("\r\n", lineStart) + 2;
        size_t cutAt = lineStart + all[at].key.size() + 2 + 2;
        std::vector<Entry> read(all.begin(), all.begin() + (long)at);
        read.push_back({all[at].section, all[at].key, all[at].value.substr(0, 2), all[at].line});
        cases.push_back({"cut inside a value", full.substr(0, cutAt), read, all[at].line});
    }
    const std::string aside = Path() + ".damaged";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(aside);
        SaveFile("save.ekr", c.bytes);
        errors().clear();
        testing::internal::CaptureStderr();
        Load();
        std::string console = testing::internal::GetCapturedStderr();
        ExpectNoScriptError();
        EXPECT_NE(console.find("IniFile: 'save.ekr' is damaged at line " + std::to_string(c.line)), std::string::npos)
            << console;
        EXPECT_NE(console.find("it is kept as '" + aside + "' and what could be read is used"), std::string::npos)
            << console;
        std::ifstream kept(aside, std::ios::binary);
        EXPECT_TRUE(std::string((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>()) == c.bytes)
            << "the damaged bytes are kept aside whole";
        EXPECT_EQ(Global(kv_global::can_load).real(), 0) << "a run from a damaged file is not offered";

        // The first settings change.
        testing::internal::CaptureStderr();
        Run(kiv_Script_scr_systemsave_quick, {});
        testing::internal::GetCapturedStderr();
        ExpectNoScriptError();
        std::map<std::string, std::map<std::string, std::string>> next;
        size_t keys = 0;
        for (const Entry& e : Entries(Bytes())) {
            next[e.section][e.key] = e.value;
            ++keys;
        }
        size_t quick = 0;
        bool run = c.runLost;
        for (const Entry& e : c.read) {
            ASSERT_TRUE(next[e.section].count(e.key)) << e.section << " " << e.key << " is lost";
            if (QuickSaveKey(e)) ++quick;
            else EXPECT_EQ(next[e.section][e.key], e.value) << e.section << " " << e.key;
            run = run || (e.section == "town" && e.key == "status" && e.value == "1.000000");
        }
        // Nothing else: the read keys, the quick save's own 31 and, where
        // they hold a run, its damaged mark.
        EXPECT_EQ(keys, c.read.size() - quick + 31 + (run ? 1 : 0));
        for (auto& [section, k] : next) EXPECT_TRUE(sections.count(section)) << "a section [" << section << "]";

        // The next start reads them from "save.ekr", which is whole again.
        testing::internal::CaptureStderr();
        Load();
        console = testing::internal::GetCapturedStderr();
        EXPECT_EQ(console.find("damaged"), std::string::npos) << console;
        EXPECT_EQ(Global(kv_global::continue_refused).real(), run ? 1 : 0) << "the run read is still refused";
        for (const Entry& e : c.read) {
            if (e.section == "events") {
                EXPECT_EQ(Text(Global(kv_global::check_event)[std::stoi(e.key)][0]), e.value) << e.key;
            }
        }
    }
}

// The real save (a run saved in the town, the full save over it) damaged
// in one line outside the saved run: a key line that lost its '=', a
// section line without its ']', a lone CR inside a line. The run lost
// nothing it needs, so it is offered; the file is kept aside once, the
// console names it at the load and the first save (which reads it too), and
// after 80 settings saves it is whole, with every key but
// the damaged line's, and the run is offered at every start.
TEST_F(DamagedSave, ARunIsOfferedFromASaveDamagedInALineItDoesNotNeedAndTheFileIsWholeAfterTheNextSave) {
    const std::string full = SaveOfEverySection();
    const std::vector<Entry> all = Entries(full);
    struct Case {
        const char* name;
        std::string from, to;  // the first occurrence in the save, damaged
        std::string lost;      // the [mysteries] key lost with the line, if any
    };
    const Case cases[] = {
        {"a key line that lost its '='", "\nbulletin_b=\"\"", "\nbulletin_b\"\"", ""},
        {"a section line without its ']'", "\n[events]\r\n", "\n[events\r\n", ""},
        {"a lone CR inside a line", "\nbulletin_b=\"\"", "\nbullet\rin_b=\"\"", "bulletin_b"},
    };
    const std::string aside = Path() + ".damaged";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(aside);
        const size_t at = full.find(c.from);
        ASSERT_NE(at, std::string::npos);
        const std::string damaged = full.substr(0, at) + c.to + full.substr(at + c.from.size());
        SaveFile("save.ekr", damaged);
        errors().clear();
        testing::internal::CaptureStderr();
        Load();
        EXPECT_EQ(Global(kv_global::can_load).real(), 1) << "the run is offered";
        EXPECT_EQ(Global(kv_global::continue_refused).real(), run_keys::kRefusedNone);
        for (int i = 0; i < 80; ++i) {
            SetGlobal(kv_global::language, i % 2);
            Run(kiv_Script_scr_systemsave_quick, {});
        }
        Load();
        const std::string console = testing::internal::GetCapturedStderr();
        ExpectNoScriptError();
        EXPECT_EQ(Global(kv_global::can_load).real(), 1) << "the run is offered at the next start";
        EXPECT_EQ(Global(kv_global::continue_refused).real(), run_keys::kRefusedNone);
        size_t lines = 0;
        for (size_t p = console.find("is damaged at line"); p != std::string::npos; p = console.find("is damaged at line", p + 1))
            ++lines;
        EXPECT_EQ(lines, 2u) << "the start-up load and the first save, which writes it whole\n" << console;
        EXPECT_EQ(console.find("not offered"), std::string::npos) << console;
        std::ifstream kept(aside, std::ios::binary);
        EXPECT_TRUE(std::string((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>()) == damaged);
        EXPECT_FALSE(std::filesystem::exists(aside + "-2")) << "the damaged file is kept aside once";
        const std::string after = Bytes();
        IniFile back;
        back.ParseBytes(after.data(), after.size());
        EXPECT_EQ(back.DamagedAtLine(), 0) << "the file is whole";
        std::map<std::pair<std::string, std::string>, std::string> next;
        for (const Entry& e : Entries(after)) next[{e.section, e.key}] = e.value;
        for (const Entry& e : all) {
            auto found = next.find({e.section, e.key});
            if (e.section == "mysteries" && e.key == c.lost) {
                EXPECT_EQ(found, next.end());
                continue;
            }
            ASSERT_NE(found, next.end()) << e.section << " " << e.key << " is lost";
            if (!QuickSaveKey(e)) {
                EXPECT_EQ(found->second, e.value) << e.section << " " << e.key;
            }
        }
    }
}

// A run refused as read from a damaged file stays refused once a later save
// has written what could be read back over that file, which then reads
// whole: after a settings change, a progress reset and a second settings
// change alike, the title menu says why it is not offered, as at the first
// start, and the damaged bytes stay aside as they were. A later damage is
// kept beside them. A new run saved in the town is offered again.
TEST_F(DamagedSave, ARunRefusedAsReadFromADamagedFileStaysRefusedUntilANewRunIsSaved) {
    const std::string full = SaveOfEverySection();
    // A block of zero bytes over the run's lines, as a disk that lost power
    // leaves it; the file cut short inside a value of [events], after the
    // run; the same without the run's "status".
    auto zeroed = [](std::string text, const std::string& at) {
        return text.replace(text.find(at), 512, std::string(512, '\0'));
    };
    auto cutShort = [](const std::string& text) { return text.substr(0, text.find("\"fghij\"") + 3); };
    std::string lost = full;
    lost.erase(lost.find("status=\"1.000000\"\r\n"), 19);
    struct Case {
        const char* name;
        std::string bytes;
        const char* line;  // the console's refusal at the starts after the save
    };
    const Case cases[] = {
        {"zero bytes", zeroed(full, "kyoto[0,11]="), "it was read from a damaged save file, so it may have lost keys"},
        {"cut short", cutShort(full), "it was read from a damaged save file, so it may have lost keys"},
        {"cut short without its status", cutShort(lost),
         "it was read from a damaged save file, which lost the run's town \"status\""},
    };
    const std::string aside = Path() + ".damaged";
    auto kept = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(aside);
        std::filesystem::remove(aside + "-2");
        SaveFile("save.ekr", c.bytes);
        Load();
        ASSERT_EQ(Global(kv_global::continue_refused).real(), 1);
        for (auto save : {kiv_Script_scr_systemsave_quick, kiv_Script_scr_resetprogress, kiv_Script_scr_systemsave_quick}) {
            Run(save, {});
            Lines().clear();
            testing::internal::CaptureStderr();
            Load();
            const std::string console = testing::internal::GetCapturedStderr();
            EXPECT_EQ(console.find("is damaged"), std::string::npos) << "the file reads whole\n" << console;
            EXPECT_EQ(Global(kv_global::can_load).real(), 0);
            EXPECT_EQ(Global(kv_global::continue_refused).real(), 1);
            EXPECT_TRUE(HasLine(std::string("[LOAD]: the saved run is not offered: ") + c.line));
            EXPECT_FALSE(HasLine("[LOAD]: the saved run lacks"));
            EXPECT_TRUE(kept(aside) == c.bytes) << "the damaged bytes are kept aside whole";
            EXPECT_FALSE(std::filesystem::exists(aside + "-2"));
            ExpectNoScriptError();
        }
        // Damaged again: that file is kept too, beside the first.
        const std::string again = zeroed(Bytes(), "kyoto[1,5]=");
        SaveFile("save.ekr", again);
        Load();
        EXPECT_EQ(Global(kv_global::continue_refused).real(), 1);
        EXPECT_TRUE(kept(aside) == c.bytes);
        EXPECT_TRUE(kept(aside + "-2") == again);

        // A new run saved in the town takes the old one's place, mark and all.
        ScriptedRun();
        Save();
        EXPECT_EQ(Town().values.count("damaged"), 0u);
        Lines().clear();
        Load();
        EXPECT_EQ(Global(kv_global::can_load).real(), 1);
        EXPECT_EQ(Global(kv_global::continue_refused).real(), 0);
        EXPECT_FALSE(HasLine("[LOAD]: the saved run is not offered"));
        ExpectNoScriptError();
    }
}

// [town] damaged where the saved run stands, then 80 settings saves, each
// start read as the game reads it: a run whose section line or key line
// lost one byte is read whole and offered at every start; one whose keys
// were lost (the file cut, or a block of zero bytes, inside [town]) is
// refused at every start, the title menu saying that the file was damaged
// and is kept aside, never left to a greyed CONTINUE alone.
TEST_F(DamagedSave, ARunDamagedInItsSectionIsReadWholeOrSaysWhyAtEveryStart) {
    const std::string full = SaveOfEverySection();
    const size_t town = full.find("\n[town]\r\n") + 1;
    ASSERT_NE(town, std::string::npos + 1);
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = full;
        return text.replace(text.find(from), from.size(), to);
    };
    auto zeroed = [&](size_t at, size_t count) {
        std::string text = full;
        return text.replace(at, count, std::string(count, '\0'));
    };
    const size_t status = full.find("\nstatus=\"1.000000\"", town) + 1;
    const size_t name = full.find("\ncharacter[0,3]=", town) + 1;
    ASSERT_GT(status, town);
    ASSERT_GT(name, town);
    const size_t first = std::min(status, name), last = std::max(status, name);
    struct Case {
        const char* name;
        std::string bytes;
        bool offered;
    };
    const Case cases[] = {
        {"a byte in place of its ']'", replaced("\n[town]\r\n", "\n[townx\r\n"), true},
        {"'=' in place of its ']'", replaced("\n[town]\r\n", "\n[town=\r\n"), true},
        {"'[' in place of its ']'", replaced("\n[town]\r\n", "\n[town[\r\n"), true},
        {"'\"' in place of its ']'", replaced("\n[town]\r\n", "\n[town\"\r\n"), true},
        {"the name's line lost its '='", replaced("\ncharacter[0,3]=\"", "\ncharacter[0,3]\""), true},
        {"cut after its section line", full.substr(0, town + 8), false},
        {"cut inside its first key", full.substr(0, town + 14), false},
        {"cut before its status", full.substr(0, status - 2), false},
        {"cut before its name", full.substr(0, name - 2), false},
        {"zero bytes over its status and name", zeroed(first, last - first + 30), false},
        {"zero bytes over its section line and first keys", zeroed(town, 200), false},
    };
    const std::string aside = Path() + ".damaged";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(aside);
        std::filesystem::remove(aside + "-2");
        SaveFile("save.ekr", c.bytes);
        for (int start = 0; start < 3; ++start) {
            SCOPED_TRACE(start);
            Lines().clear();
            Load();
            ExpectNoScriptError();
            EXPECT_EQ(Global(kv_global::can_load).real(), c.offered ? 1 : 0);
            EXPECT_EQ(Global(kv_global::continue_refused).real(),
                      c.offered ? run_keys::kRefusedNone : run_keys::kRefusedDamagedFile);
            if (c.offered) {
                EXPECT_EQ(Text(Global(kv_global::save_name)), "ICHIKA") << "the run's name";
            }
            std::ifstream kept(aside, std::ios::binary);
            EXPECT_TRUE(std::string((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>()) == c.bytes)
                << "the damaged bytes are kept aside";
            EXPECT_FALSE(std::filesystem::exists(aside + "-2"));
            const int saves = start == 0 ? 80 : 1;
            for (int i = 0; i < saves; ++i) {
                SetGlobal(kv_global::language, i % 2);
                Run(kiv_Script_scr_systemsave_quick, {});
            }
        }
    }
}

// A refused run's file kept aside beside an earlier copy of other bytes:
// the copy is the series' next name, and the title menu's notice names it
// (the text's own name is the first copy's).
TEST_F(DamagedSave, TheNoticeOfARefusedRunNamesTheCopyKeptAtThisStart) {
    const std::string full = SaveOfEverySection();
    const size_t town = full.find("\n[town]\r\n") + 1;
    const std::string aside = Path() + ".damaged";
    struct Case {
        const char* name;
        bool earlier;
        const char* named;
    } cases[] = {{"no copy before", false, "save.ekr.damaged."}, {"an earlier copy of other bytes", true, "save.ekr.damaged-2."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(aside);
        std::filesystem::remove(aside + "-2");
        if (c.earlier) SaveFile("save.ekr.damaged", "[options]\r\nbit=\"2\"\r\n");
        SaveFile("save.ekr", full.substr(0, town + 14));
        Load();
        ExpectNoScriptError();
        ASSERT_EQ(Global(kv_global::continue_refused).real(), run_keys::kRefusedDamagedFile);
        EXPECT_EQ(std::filesystem::exists(aside + "-2"), c.earlier);
        kiv::Frame frame("test", g_GlobalObject, g_GlobalObject, 0, nullptr);
        const std::string notice = Text(run_keys::RefusedNotice(frame));
        EXPECT_NE(notice.find(std::string("kept beside the save as ") + c.named), std::string::npos) << notice;
    }
}

// ---- The continue ----

// A run with cards of every kind saved from the town, the game restarted and
// the run continued through the old god's screen: once every card has taken
// hold the run is the one saved.
class SaveRunRoundTrip : public SaveRun {
protected:
    struct Entry {
        double id;
        int32_t object;
        std::string name;
    };
    // The side-panel entries in the order they were made.
    static std::vector<std::pair<int32_t, std::string>> Entries() {
        std::vector<Entry> all;
        for (int32_t object : {kv_object::o_status_small, kv_object::o_perk_small, kv_object::o_spell_small})
            for (int i = 0; i < Count(object); ++i) {
                kiv::Value id = B("instance_find", {object, i});
                QVObjectBase* entry = Instance_FindById(id.int32());
                // A status entry held as an injury (or curse) says so.
                const bool injury = Text(V(entry, kv_self::spell_type)) == "injury";
                all.push_back({id.real(), object, Text(V(entry, kv_self::spell_name)) + (injury ? " (injury)" : "")});
            }
        std::sort(all.begin(), all.end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });
        std::vector<std::pair<int32_t, std::string>> out;
        for (const Entry& e : all) out.push_back({e.object, e.name});
        return out;
    }
    static std::vector<const VariableRef*> Kept() {
        return {&kv_global::status_suicidal, &kv_global::status_bite, &kv_global::status_hallucination,
                &kv_global::upgrade_folklorestudies, &kv_global::upgrade_premonition, &kv_global::ally_iwa,
                &kv_global::ally_hiker, &kv_global::townstatus_timeskip, &kv_global::townstatus_curfew,
                &kv_global::body, &kv_global::sanity, &kv_global::body_max, &kv_global::sanity_max,
                &kv_global::strength, &kv_global::dexterity, &kv_global::perception, &kv_global::knowledge,
                &kv_global::charisma, &kv_global::doom, &kv_global::funds, &kv_global::chosen_god,
                &kv_global::difficulty, &kv_global::ruza_faith, &kv_global::stat_vary, &kv_global::seedcode,
                &kv_global::temp_death, &kv_global::luck, &kv_global::start_bonus, &kv_global::startbonus_combatspeed,
                &kv_global::house_painting, &kv_global::house_table};
    }
    static kiv::Value Name(const VariableRef& array, int i) {
        return kiv::Var(FirstInstance(kv_object::_transl), array.id).get()[i];
    }
    // The run as far as this test compares it.
    struct Snapshot {
        std::map<std::string, double> values;
        std::vector<std::pair<int32_t, std::string>> entries;
        std::vector<std::string> log, storage;
        std::string board, enemy, seedword;
        std::vector<double> threat;
    };
    static Snapshot Take() {
        Snapshot s;
        for (const VariableRef* g : Kept()) s.values[g->name] = Global(*g).real();
        s.entries = Entries();
        s.log = Logged();
        for (int i = 0; i < 10; ++i) s.storage.push_back(Text(Global(kv_global::storage)[i]));
        for (int i = 1; i <= 5; ++i) s.board += Text(Global(kv_global::lighthouse_mystery)[i]) + " ";
        s.enemy = Text(Global(kv_global::lighthouse_enemy)[2]);
        s.seedword = Text(Global(kv_global::seedword));
        for (int i = 1; i <= 10; ++i) s.threat.push_back(Global(kv_global::map_threat)[i].real());
        return s;
    }
    // The run of the test: ScriptedRun's values, a carried item, statuses 3,
    // 12 and 62 as injuries and 58 as a condition, allies Iwa and the hiker,
    // two spells, perks 29 and 63, the time skip and item randomisation,
    // every card settled.
    void CardedRun() {
        ScriptedRun();
        for (const VariableRef* flag : {&kv_global::status_bite, &kv_global::upgrade_premonition, &kv_global::ally_kana,
                                        &kv_global::townstatus_curfew})
            SetGlobal(*flag, 0);
        SetGlobal(kv_global::char_portrait, 154);
        SetGlobal(kv_global::character_name, Run(kiv_Script_scrScript, {75, Global(kv_global::LOC_cha)}));
        Run(kiv_Script_newcard_item, {kv_object::itm_015_librarynotes});
        // In position order, the order the continue gives them back in.
        for (int32_t card : {kv_object::stat_003_suicidal, kv_object::stat_012_bite})
            Run(kiv_Script_newcard_injury, {card});
        Run(kiv_Script_newcard_status, {kv_object::stat_058_strengthinnumbers});
        Run(kiv_Script_newcard_injury, {kv_object::stat_062_hallucination});
        SetGlobal(kv_global::stat_vary, 1);
        Run(kiv_Script_newcard_ally_fromname, {Name(kv_self::ally03, 0)});
        Run(kiv_Script_newcard_ally_fromname, {Name(kv_self::ally25, 0)});
        // A follower with no place in the save.
        Run(kiv_Script_newcard_ally_fromname, {Name(kv_self::ally06, 0)});
        Run(kiv_Script_newcard_spell_fromname, {Name(kv_self::trnsl_regeneration, 0)});
        Run(kiv_Script_newcard_spell_fromname, {Name(kv_self::trnsl_thirdeye, 0)});
        for (int perk : {29, 63}) {
            QVObjectBase* entry = Make(kv_object::o_perk_small, 569, 0);
            kiv::Var(entry, kv_self::spell_name.id) = Name(kv_self::trnsl_upgrade, perk);
        }
        Run(kiv_Script_new_townstatus_load, {14});
        RunFrames(6);
    }
    // The restart and the continue as the title menu's "continue" and the
    // old god's screen make it; true once the run is settled.
    bool RestartAndContinue() {
        B("game_restart", {});
        RunFrames(70);
        EXPECT_EQ(g_RoomIndex, kv_room::menu_room);
        if (g_RoomIndex != kv_room::menu_room) return false;
        EXPECT_EQ(Global(kv_global::can_load).real(), 1);
        for (const std::string& l : Lines())
            if (l.find("[LOAD]") != std::string::npos) ADD_FAILURE() << l;
        // What the run's set-up leaves, as the fixture's start makes it.
        B("instance_destroy", {kv_object::omenu_front});
        Run(kiv_Script_game_init, {});
        SetGlobal(kv_global::language, 0);
        SetGlobal(kv_global::device, 99);
        SetGlobal(kv_global::challenge, 0);
        SetGlobal(kv_global::ouioui, "");
        TheWayBack();
        MakeTheDatabase();
        hub_ = SetUpPanel();
        SetGlobal(kv_global::game_loaded, true);
        SetGlobal(kv_global::loading, true);
        SetGlobal(kv_global::trt, 0);
        // The village's deck of enemies, which the run's decks build.
        kiv::Var(FirstInstance(kv_object::overload), kv_self::village_deck_enemies.id) = ListOf({});
        QVObjectBase* screen = Make(kv_object::cardgod_godselect, 0, 0);
        SetGlobal(kv_global::game_start, 0);
        RunFrames(1);
        // The screen's draw, which the test process does not run.
        kiv_Object_cardgod_godselect_Draw_0(screen, screen);
        ExpectNoScriptError();
        return Count(kv_object::o_continue_settle) == 1;
    }
};

TEST_F(SaveRunRoundTrip, ARunSavedInTheTownComesBackWholeAfterARestart) {
    CardedRun();
    ExpectNoScriptError();
    Snapshot saved = Take();
    ASSERT_EQ(saved.entries.size(), 11u);
    ASSERT_EQ(saved.log.size(), 10u) << "the item, four statuses, three allies and two spells";
    // Yoichi is not saved: his entry does not come back.
    const std::string yoichi = Text(Name(kv_self::ally06, 0));
    std::erase_if(saved.entries, [&](const auto& e) { return e.second == yoichi; });
    ASSERT_EQ(saved.entries.size(), 10u);
    Save();
    ExpectNoScriptError();
    ASSERT_TRUE(RestartAndContinue());
    RunFrames(4);
    EXPECT_EQ(Count(kv_object::o_continue_settle), 0);
    ExpectNoScriptError();
    Snapshot back = Take();
    for (const auto& [name, value] : saved.values) EXPECT_EQ(back.values[name], value) << name;
    // The carried item went into the box's first free slot; the box comes
    // back with it.
    EXPECT_EQ(back.storage[0], Text(Name(kv_self::trnsl_librarynotes, 0)));
    EXPECT_EQ(back.storage[2], "ROPE");
    EXPECT_EQ(back.storage, std::vector<std::string>(back.storage.begin(), back.storage.end()));
    saved.storage[0] = back.storage[0];
    EXPECT_EQ(back.storage, saved.storage);
    // Each card as it was held, a status as an injury or a condition.
    EXPECT_EQ(back.entries, saved.entries);
    // None of them is new to the run: the log announces none.
    EXPECT_TRUE(back.log.empty()) << back.log.front();
    // The record of the mysteries the run started, its free slots free.
    EXPECT_EQ(back.board, saved.board);
    EXPECT_EQ(back.board, "999 5 999 999 999 ");
    EXPECT_EQ(back.enemy, "CULTIST");
    EXPECT_EQ(back.seedword, "MAPLE");
    EXPECT_EQ(back.threat, saved.threat);
    EXPECT_EQ(Global(kv_global::oldgodactive).real(), 1) << "the summoning completed";
    EXPECT_EQ(Global(kv_global::ruza_faith).real(), -2) << "the faith of portrait 154 is kept";
    EXPECT_FALSE(Global(kv_global::can_load).truth());
    EXPECT_TRUE(Global(kv_global::mysteries_chosen).truth());
}

// A run saved with items equipped: their entries go into the storage box, so
// the run is saved as if each had been unequipped first, quietly. Equipped
// again in the continued run, each item gives back exactly the values it
// gave before the save: stats, luck, faith, stamina, reason, doom, both
// maxima and the combat terms. One case per item whose equip changes a
// value, and one of three slots at once.
TEST_F(SaveRunRoundTrip, ItemsEquippedAgainAfterTheContinueGiveWhatTheyGaveBeforeTheSave) {
    struct Item {
        int32_t object;
        int number;
    };
    struct Case {
        const char* what;
        std::vector<Item> items;
    };
    const Case cases[] = {
        {"monkey wrench: strength -1", {{kv_object::itm_121_monkeywrench, 121}}},
        {"lucky bat: luck +2", {{kv_object::itm_132_luckybat, 132}}},
        {"camera: knowledge +1", {{kv_object::itm_002_camera, 2}}},
        {"flashlight: perception +1", {{kv_object::itm_018_flashlight, 18}}},
        {"eldritch amulet: reason +10", {{kv_object::itm_050_eldritchamulet, 50}}},
        {"karukosa mask: spiritual speed", {{kv_object::itm_084_karukosamask, 84}}},
        {"demon mask: stamina maximum -4, extra damage", {{kv_object::itm_113_demonmask, 113}}},
        {"arm sling: stamina +4", {{kv_object::itm_135_armsling, 135}}},
        {"nice ring: charisma +1", {{kv_object::itm_004_nicering, 4}}},
        {"lucky earrings: luck +2", {{kv_object::itm_055_luckyearrings, 55}}},
        {"happi coat: luck +1", {{kv_object::itm_058_happicoat, 58}}},
        {"prayer beads: spiritual speed", {{kv_object::itm_068_prayerbeads, 68}}},
        {"ancient ring: strength +1, doom +5", {{kv_object::itm_085_ancientring, 85}}},
        {"crestfallen mask: doom -10", {{kv_object::itm_090_crestfallenmask, 90}}},
        {"gruesome totem: doom -10, reason maximum -3", {{kv_object::itm_098_gruesometotem, 98}}},
        {"rock ring: reason maximum -2, strength +1", {{kv_object::itm_111_rockring, 111}}},
        {"patina ring: stamina maximum -2, dexterity +1", {{kv_object::itm_112_patinaring, 112}}},
        {"spiral hood: strength and dexterity +2, perception -2", {{kv_object::itm_131_spiralhood, 131}}},
        {"rosary: faith +3, reason +1", {{kv_object::itm_136_rosary, 136}}},
        {"fleshy toy: doom +5, reason maximum +3", {{kv_object::itm_143_fleshytoy, 143}}},
        {"aiko's plush: perception and luck -2", {{kv_object::itm_147_aikosplush, 147}}},
        {"tainted violin: offensive speed", {{kv_object::itm_162_taintedviolin, 162}}},
        {"all three slots",
         {{kv_object::itm_121_monkeywrench, 121}, {kv_object::itm_002_camera, 2}, {kv_object::itm_131_spiralhood, 131}}},
    };
    const std::vector<const VariableRef*> values = {
        &kv_global::strength, &kv_global::dexterity, &kv_global::perception, &kv_global::knowledge,
        &kv_global::charisma, &kv_global::luck, &kv_global::ruza_faith, &kv_global::body, &kv_global::sanity,
        &kv_global::body_max, &kv_global::sanity_max, &kv_global::doom, &kv_global::timemod_spiritual_slotb,
        &kv_global::timemod_spiritual_slotc, &kv_global::timemod_offensive_slotc, &kv_global::item_acc_extradamage};
    auto take = [&] {
        std::map<std::string, double> out;
        for (const VariableRef* v : values) out[v->name] = Global(*v).real();
        return out;
    };
    // Each item from an entry of the item list, as its open card equips it;
    // then the hub's recomputation of the maxima.
    auto equip = [&](const std::vector<Item>& items) {
        for (const Item& item : items) {
            QVObjectBase* card = Make(item.object, 16, 16);
            QVObjectBase* entry = Make(kv_object::o_item_small, 513, 0);
            kiv::Var(entry, kv_self::spell_name.id) = V(card, kv_self::item_name);
            const std::string slot = Text(V(card, kv_self::item_equip_type));
            SetGlobal(kv_global::item_taken, slot == "A" ? V(entry, kv_self::id) : kiv::Value(""));
            SetGlobal(kv_global::item_taken_acc, slot == "B" ? V(entry, kv_self::id) : kiv::Value(""));
            SetGlobal(kv_global::item_taken_sml, slot == "C" ? V(entry, kv_self::id) : kiv::Value(""));
            Run(kiv_Script_script_item_equip, {item.number}, card);
        }
        RunFrames(12);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int32_t o : {kv_object::o_item_small, kv_object::o_status_small, kv_object::o_popup})
            B("instance_destroy", {o});
        ScriptedRun();
        for (const VariableRef* flag : {&kv_global::status_bite, &kv_global::upgrade_premonition, &kv_global::ally_kana,
                                        &kv_global::townstatus_curfew})
            SetGlobal(*flag, 0);
        Run(kiv_Script_gameinit_equip, {});
        for (const VariableRef* stat : {&kv_global::strength, &kv_global::dexterity, &kv_global::perception,
                                        &kv_global::knowledge, &kv_global::charisma})
            SetGlobal(*stat, 5);
        // Stamina and reason low enough that what the sling and the amulet
        // give stays under the maxima.
        SetGlobal(kv_global::body, 8);
        SetGlobal(kv_global::sanity, 2);
        SetGlobal(kv_global::doom, 20);
        SetGlobal(kv_global::ruza_faith, 0);
        SetGlobal(kv_global::heiress, ArrayOf({0, 0}));
        // The maxima the hub derives for the run, before anything is worn.
        RunFrames(12);
        equip(c.items);
        ExpectNoScriptError();
        const std::map<std::string, double> before = take();
        Lines().clear();
        B("instance_destroy", {kv_object::o_popup});
        Save();
        // Taken off without a word: no log line, no status (the mask's
        // faceless one).
        EXPECT_EQ(Count(kv_object::o_popup), 0);
        EXPECT_EQ(Count(kv_object::o_status_small), 0);
        // The continue, as in a game started again: the entries are gone,
        // the items are in the box, and the new run's start emptied the
        // slots.
        B("instance_destroy", {kv_object::o_item_small});
        Run(kiv_Script_gameinit_equip, {});
        Load();
        Run(kiv_Script_playthrough_load, {});
        RunFrames(5);
        for (const Item& item : c.items) {
            const std::string name = Text(V(FirstInstance(item.object) ? FirstInstance(item.object) : Make(item.object, 16, 16),
                                            kv_self::item_name));
            bool boxed = false;
            for (int i = 0; i < 10; ++i) boxed = boxed || Text(Global(kv_global::storage)[i]) == name;
            EXPECT_TRUE(boxed) << name << " is in the storage box";
        }
        for (int32_t o : {kv_object::o_item, kv_object::o_popup}) B("instance_destroy", {o});
        equip(c.items);
        ExpectNoScriptError();
        const std::map<std::string, double> after = take();
        for (const auto& [name, value] : before) EXPECT_EQ(after.at(name), value) << name;
        errors().clear();
    }

    // Reason the run lost while the amulet was worn: the save takes back
    // what the amulet gave down to 1, not below (a saved run does not start
    // dead), and a quiet take-back is no loss: the perk that turns a loss
    // into experience and old god 7, who feeds on a loss, get nothing.
    SetGlobal(kv_global::sanity, 2);
    equip({{kv_object::itm_050_eldritchamulet, 50}});
    SetGlobal(kv_global::sanity, 4);
    SetGlobal(kv_global::upgrade_morbidinspiration, 1);
    SetGlobal(kv_global::chosen_god, 7);
    SetGlobal(kv_global::experience, 3);
    SetGlobal(kv_global::doom, 20);
    Save();
    ExpectNoScriptError();
    Section town = Town();
    EXPECT_EQ(town.values["character[0,2]"], "1.000000");
    EXPECT_EQ(town.values["apartment[0,1]"], "3.000000");
    EXPECT_EQ(town.values["doom[0,0]"], "20.000000");
}

// The continue draws once from the random generator, before anything else.
TEST_F(SaveRunRoundTrip, TheContinueDrawsOnce) {
    ScriptedRun();
    for (const VariableRef* flag : {&kv_global::status_bite, &kv_global::upgrade_premonition, &kv_global::ally_kana,
                                    &kv_global::townstatus_curfew})
        SetGlobal(*flag, 0);
    Save();
    Load();
    // The generator's state after one draw of its own.
    B("random_set_seed", {777});
    B("choose", {0, 1});
    double second = B("irandom", {999999}).real();
    kiv::Value before = V(FirstInstance(kv_object::overload), kv_self::mysteries);
    B("random_set_seed", {777});
    Run(kiv_Script_playthrough_load, {});
    ExpectNoScriptError();
    // The run's list of mysteries is a new one, the one before it gone.
    kiv::Value list = V(FirstInstance(kv_object::overload), kv_self::mysteries);
    EXPECT_NE(list.real(), before.real());
    EXPECT_FALSE(B("ds_exists", {before, 2}).truth());
    EXPECT_EQ(Text(B("ds_list_find_value", {list, 2})), "17");
    EXPECT_EQ(B("irandom", {999999}).real(), second);
    EXPECT_EQ(Global(kv_global::character)[0].real(), 0);
}

// A later run that never set the seed word, a value of its set-up or the
// map's threats (a run of a start that sets no seed word, say) saves over
// an earlier run's section: the earlier run's value does not stay in the
// file to come back with the later run, which keeps what its way back chose.
TEST_F(SaveRunRoundTrip, AValueALaterRunNeverSetDoesNotComeBackFromAnEarlierRun) {
    struct Case {
        const char* what;
        const VariableRef* unset;
        std::vector<std::string> keysGone;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"the seed word", &kv_global::seedword, {"seed[0]"},
         [] { EXPECT_EQ(Text(Global(kv_global::seedword)), "207"); }},
        {"the death mode", &kv_global::temp_death, {"run[1]"},
         [] { EXPECT_EQ(Global(kv_global::temp_death).real(), 0); }},
        {"the apartment's table", &kv_global::house_table, {"run[6]"},
         [] { EXPECT_EQ(Global(kv_global::house_table).real(), 0); }},
        {"the map's threats", &kv_global::map_threat, {"threat[1]", "threat[3]", "threat[10]"},
         [] {
             for (int k = 1; k <= 10; ++k) EXPECT_EQ(Global(kv_global::map_threat)[k].real(), 1) << k;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The earlier run, saved with every value set, then continued and
        // left: its section stays in the file.
        RunSavedAfterAStartWithoutAFile();
        ExpectNoScriptError();
        for (const std::string& key : c.keysGone) ASSERT_EQ(Town().values.count(key), 1u) << key;
        ScriptedRun();
        for (const VariableRef* flag : {&kv_global::status_bite, &kv_global::upgrade_premonition, &kv_global::ally_kana,
                                        &kv_global::townstatus_curfew})
            SetGlobal(*flag, 0);
        SetGlobal(*c.unset, kiv::Value());
        SetGlobal(kv_global::can_load, false);
        kiv::Var(hub_, kv_self::endscreen.id) = false;
        Save();
        ExpectNoScriptError();
        Section town = Town();
        for (const std::string& key : c.keysGone) EXPECT_EQ(town.values.count(key), 0u) << key;
        EXPECT_EQ(town.values["seed[0]"], c.unset == &kv_global::seedword ? "" : "MAPLE");
        Load();
        ASSERT_EQ(Global(kv_global::can_load).real(), 1);
        TheWayBack();
        Run(kiv_Script_playthrough_load, {});
        ExpectNoScriptError();
        c.check();
        for (int32_t o : {kv_object::o_status_small, kv_object::o_perk_small, kv_object::o_spell_small,
                          kv_object::o_item_small, kv_object::o_popup, kv_object::o_continue_settle})
            B("instance_destroy", {o});
        errors().clear();
    }
}

// A run may hold two cards of one status (a deck's draw stays in its deck),
// and a status's own value is no count of its cards: the cat's curiosity
// counts the rescues, its one card shows the count, and a dislocated
// shoulder counts nothing. The continue gives back the cards the run held,
// each as it was held, and the count the cat's curiosity shows; a run
// saved before the cards were counted gives back one card of each status,
// as ever.
TEST_F(SaveRunRoundTrip, TheContinueGivesBackEveryStatusCardTheRunHeld) {
    const std::string bite = Text(Name(kv_self::trnsl_bite, 0)), cat = Text(Name(kv_self::trnsl_stat_catscuriosity, 0)),
                      shoulder = Text(Name(kv_self::trnsl_dislocatedshoulder, 0));
    const std::string injury = " (injury)";
    using Names = std::vector<std::string>;
    struct Case {
        const char* what;
        std::vector<std::pair<int32_t, bool>> cards;  // card object, given as an injury
        double rescues;
        bool savedBeforeCounts;
        Names back;
        double biteValue;
    };
    const Case cases[] = {
        {"two bites held as injuries", {{kv_object::stat_012_bite, true}, {kv_object::stat_012_bite, true}}, 0, false,
         {bite + injury, bite + injury}, 2},
        {"a bite as an injury and one as a condition",
         {{kv_object::stat_012_bite, false}, {kv_object::stat_012_bite, true}}, 0, false, {bite + injury, bite}, 2},
        {"a dislocated shoulder", {{kv_object::stat_052_dislocatedshoulder, true}}, 0, false, {shoulder + injury}, 0},
        {"the cat's curiosity after three rescues", {{kv_object::stat_057_catscuriosity, false}}, 3, false, {cat}, 0},
        {"two bites saved before the cards were counted",
         {{kv_object::stat_012_bite, true}, {kv_object::stat_012_bite, true}}, 0, true, {bite + injury}, 1},
    };
    auto clear = [this] {
        for (int32_t o : {kv_object::o_status_small, kv_object::o_perk_small, kv_object::o_spell_small,
                          kv_object::o_item_small, kv_object::o_popup, kv_object::o_continue_settle})
            B("instance_destroy", {o});
        RunFrames(1);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear();
        ScriptedRun();
        for (const VariableRef* flag : {&kv_global::status_bite, &kv_global::upgrade_premonition, &kv_global::ally_kana,
                                        &kv_global::townstatus_curfew, &kv_global::status_catscuriosity})
            SetGlobal(*flag, 0);
        // The run's hub reads both of the heiress's counts each step.
        SetGlobal(kv_global::heiress, ArrayOf({4, 0}));
        for (const auto& [card, asInjury] : c.cards)
            Run(asInjury ? kiv_Script_newcard_injury : kiv_Script_newcard_status, {card});
        SetGlobal(kv_global::status_catscuriosity, c.rescues);
        RunFrames(3);
        ExpectNoScriptError();
        Save();
        ExpectNoScriptError();
        if (c.savedBeforeCounts) {
            std::string text = Bytes(), kept;
            std::istringstream lines(text);
            for (std::string line; std::getline(lines, line);)
                if (line.rfind("kyoto[3,", 0) != 0) kept += line + "\n";
            SaveFile("save.ekr", kept);
        }
        // The continue, in a game started again: no card, no count.
        clear();
        SetGlobal(kv_global::status_catscuriosity, 0);
        SetGlobal(kv_global::status_bite, 0);
        Load();
        ASSERT_EQ(Global(kv_global::can_load).real(), 1);
        Lines().clear();
        Run(kiv_Script_playthrough_load, {});
        RunFrames(5);
        ExpectNoScriptError();
        Names back;
        for (const auto& [object, name] : Entries())
            if (object == kv_object::o_status_small) back.push_back(name);
        EXPECT_EQ(back, c.back);
        EXPECT_EQ(Global(kv_global::status_bite).real(), c.biteValue);
        EXPECT_EQ(Global(kv_global::status_catscuriosity).real(), c.rescues);
        EXPECT_TRUE(Logged().empty()) << Logged().front();
        errors().clear();
    }
    clear();
}

// A run continued in a game just started has never been home in it, and a
// game may have been home in an earlier run before the continue: either way
// the continued run's first entry to the apartment opens without a script
// error and shuffles the character's own cards into its decks once.
TEST_F(SaveRunRoundTrip, TheContinuedRunsFirstEntryHomeShufflesTheCharactersCardsIn) {
    ScriptedRun();
    Save();
    for (bool earlierRunWentHome : {false, true}) {
        SCOPED_TRACE(earlierRunWentHome ? "after an earlier run went home" : "in a game just started");
        B("instance_destroy", {kv_object::card_home});
        RunFrames(1);
        if (earlierRunWentHome) SetGlobal(kv_global::home_cards_in, true);
        Load();
        Run(kiv_Script_playthrough_load, {});
        // Raze's two cards go into the school's deck and the town's.
        SetGlobal(kv_global::char_portrait, 156);
        for (const VariableRef* d : {&kv_self::school_deck, &kv_self::global_deck})
            kiv::Var(FirstInstance(kv_object::overload), d->id) = ListOf({100, 200, 300});
        kiv::Value deck = V(FirstInstance(kv_object::overload), kv_self::global_deck);
        const double before = B("ds_list_size", {deck}).real();
        Make(kv_object::card_home, 0, 0);
        ExpectNoScriptError();
        EXPECT_EQ(B("ds_list_size", {deck}).real(), before + 1) << "Raze's own card in the town's deck";
        EXPECT_GE(B("ds_list_find_index", {deck, kv_object::evt_154_workoutroutine}).real(), 0);
        // A second entry adds nothing more.
        B("instance_destroy", {kv_object::card_home});
        RunFrames(1);
        Make(kv_object::card_home, 0, 0);
        EXPECT_EQ(B("ds_list_size", {deck}).real(), before + 1);
        ExpectNoScriptError();
        errors().clear();
    }
}

}  // namespace

// The continue over hand-edited saved runs, a case each: what it gives back
// from the cells the load left.
TEST_F(SaveRunRoundTrip, TheContinueGivesBackWhatEachCellHolds) {
    ScriptedRun();
    for (const VariableRef* flag : {&kv_global::status_bite, &kv_global::upgrade_premonition, &kv_global::ally_kana,
                                    &kv_global::townstatus_curfew})
        SetGlobal(*flag, 0);
    Save();
    const std::string good = Bytes();
    auto edit = [](std::string text, const std::string& key, const std::string& value) {
        std::string head = key + "=\"";
        size_t at = text.find(head);
        EXPECT_NE(at, std::string::npos) << key;
        size_t end = text.find("\"\r\n", at + head.size());
        return text.replace(at + head.size(), end - at - head.size(), value);
    };
    const std::string row47 = Text(Run(kiv_Script_scrScript, {47, Global(kv_global::LOC_cha)}));
    const std::string heiress = Text(Run(kiv_Script_scrScript, {4, Global(kv_global::LOC_san)}));
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> edits;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"a second character of one name takes the first one's portrait",
         {{"character[0,0]", "311"}, {"character[0,3]", row47}},
         [] { EXPECT_EQ(Global(kv_global::char_portrait).real(), 159); }},
        {"a name of no character keeps the stored portrait as text",
         {{"character[0,0]", "160"}, {"character[0,3]", "WHO"}},
         [] {
             EXPECT_EQ(Text(Global(kv_global::char_portrait)), "160");
             EXPECT_EQ(Text(Global(kv_global::character_name)), "WHO");
         }},
        {"statuses 59 to 61 give nothing, 62 its cards",
         {{"kyoto[3,59]", "1.000000"}, {"kyoto[3,60]", "2.000000"}, {"kyoto[3,61]", "1.000000"}, {"kyoto[3,62]", "2.000000"}},
         [] { EXPECT_EQ(Count(kv_object::o_status_small), 2); }},
        {"a count of cards past any run's gives back no more than a run can hold",
         {{"kyoto[3,12]", "100000.000000"}, {"kyoto[2,12]", "-3.000000"}},
         [] { EXPECT_EQ(Count(kv_object::o_status_small), run_keys::kMostCopies); }},
        {"Kana opens her eyes and the numbered mystery",
         {{"osaka[1,14]", "1.000000"}},
         [] {
             EXPECT_EQ(Global(kv_global::kana_eyes).real(), 1);
             EXPECT_EQ(Global(kv_global::mystery_numer).real(), 99);
             EXPECT_EQ(Count(kv_object::o_perk_small), 1);
         }},
        {"a board slot of 999 stays free for the next mystery started, any other text is the slot's",
         {{"story[0,0]", "4"}, {"board[0]", "999"}, {"story[0,1]", "6"}, {"board[1]", "0"}, {"board[7]", "THE DROWNED"}},
         [] {
             EXPECT_EQ(Global(kv_global::lighthouse_mystery)[1].real(), 999);
             EXPECT_EQ(Text(Global(kv_global::lighthouse_mystery)[2]), "0");
             EXPECT_EQ(Text(Global(kv_global::lighthouse_enemy)[3]), "THE DROWNED");
             EXPECT_EQ(Global(kv_global::mystery_key)[0].real(), 212);
         }},
        {"perk 69 comes back without a line, 70 never",
         {{"kyoto[1,69]", "1.000000"}, {"kyoto[1,70]", "1.000000"}},
         [] {
             EXPECT_EQ(Count(kv_object::o_perk_small), 1);
             EXPECT_TRUE(Logged().empty());
         }},
        {"the heiress on the run, with her stored count",
         {{"character[0,0]", "316"}, {"character[0,3]", heiress}, {"character[0,12]", "4.000000"}},
         [] {
             EXPECT_EQ(Global(kv_global::start_bonus).real(), 13);
             EXPECT_EQ(Global(kv_global::heiress)[0].real(), 4);
             EXPECT_EQ(Count(kv_object::o_status_small), 1);
         }},
    };
    for (const Case& c : cases) {
        for (int32_t entry : {kv_object::o_status_small, kv_object::o_perk_small, kv_object::o_popup})
            B("instance_destroy", {entry});
        RunFrames(1);
        SetGlobal(kv_global::kana_eyes, 0);
        SetGlobal(kv_global::mystery_numer, 0);
        SetGlobal(kv_global::start_bonus, 0);
        // The free slots a new run's start leaves.
        SetGlobal(kv_global::lighthouse_mystery, ArrayOf({0, 999, 999, 999, 999, 999}));
        std::string text = good;
        for (const auto& [key, value] : c.edits) text = edit(text, key, value);
        SaveFile("save.ekr", text);
        Load();
        ASSERT_EQ(Global(kv_global::can_load).real(), 1) << c.what;
        Run(kiv_Script_playthrough_load, {});
        SCOPED_TRACE(c.what);
        c.check();
        ExpectNoScriptError();
    }
}

// ---- From the title ----

namespace {

using game_program::Clicks;

// The side panel's texts on a frame's record (window x 512 on, under the top
// bar, above the tab bar), sorted, apart: the numbers (the stats, stamina and
// mind) and the other texts (the entries and the captions).
struct Panel {
    std::vector<std::string> numbers, names;
};
Panel PanelTexts(const std::string& record) {
    Panel out;
    for (const visibility_check::Box& b : visibility_check::ReadRecord(record)) {
        if (!b.text || b.x1 < 512 || b.y1 < 20 || b.y1 >= 330) continue;
        std::string text = b.what.substr(b.what.find('"'));
        bool number = text.size() > 2 && text.find_first_not_of("0123456789", 1) == text.size() - 1;
        (number ? out.numbers : out.names).push_back(text);
    }
    std::sort(out.numbers.begin(), out.numbers.end());
    std::sort(out.names.begin(), out.names.end());
    return out;
}
// Every box of the frame left of the side panel stands out, but for the
// developer mode's own line (`skip`), and the frame is held to the
// whole-screen checks with the same boxes left out.
void ExpectSeen(const std::string& base, int frame, const char* what, const std::string& skip = "") {
    visibility_check::Screen screen;
    game_program::Picture p;
    ASSERT_TRUE(p.Load(game_program::PictureAt(base + ".png", frame))) << what;
    screen.w = p.w, screen.h = p.h, screen.pixels = p.pixels;
    std::vector<visibility_check::Box> boxes = visibility_check::ReadRecord(game_program::PictureAt(base + ".vis", frame));
    auto dropped = [&](const visibility_check::Box& b) {
        return !b.plate && (b.x1 >= 512 || (!skip.empty() && b.what.find(skip) != std::string::npos));
    };
    std::erase_if(boxes, dropped);
    EXPECT_FALSE(boxes.empty()) << what;
    for (const std::string& u : visibility_check::Unseen(screen, boxes)) ADD_FAILURE() << what << ": cannot be seen: " << u;
    game_program::ExpectWholeScreen(what, screen, game_program::PictureAt(base + ".vis", frame), dropped);
}

// The text boxes of a frame's record that hold `text`.
std::vector<visibility_check::Box> TextBoxes(const std::string& record, const std::string& text) {
    std::vector<visibility_check::Box> out;
    for (const visibility_check::Box& b : visibility_check::ReadRecord(record))
        if (b.text && b.what.find("\"" + text + "\"") != std::string::npos) out.push_back(b);
    return out;
}
// The white pixels of a window box of a picture.
int WhiteIn(const game_program::Picture& p, int x1, int y1, int x2, int y2) {
    int n = 0;
    for (int y = std::max(y1, 0); y < std::min(y2, p.h); ++y)
        for (int x = std::max(x1, 0); x < std::min(x2, p.w); ++x)
            if ((p.pixels[(size_t)y * (size_t)p.w + (size_t)x] & 0xFFFFFF) == 0xFFFFFF) ++n;
    return n;
}

// The run is started from the title, saved in the town, and continued from
// the title again. The apartment offers its save once a case is closed, or
// in the developer mode (Ctrl+Shift+H on the title), which this walk takes.
// The run this seed deals has no item randomisation, the start kit's ally
// Kazumi and its condition Strength in Numbers: the continued run has them
// as they were, and announces none of them as new.
TEST(SaveRunProgram, ARunSavedInTheTownIsContinuedFromTheTitleAsItWasSaved) {
    std::string walk = game_program::CircleWalk() +
                       "at frame 150 key control down\nat frame 150 key shift down\nat frame 152 key H tap\n"
                       "at frame 156 key shift up\nat frame 156 key control up\n" +
                       // The allies tab, the status tab, "home", the
                       // mailbox's "continue", the apartment's save, the
                       // prompt's "save", the end screen's "continue"; the
                       // two start-up pages.
                       Clicks({{1190, {582, 308}}, {1196, {557, 308}}, {1200, {88, 17}}, {1250, {417, 189}},
                               {1300, {36, 256}}, {1340, {370, 273}}, {1400, {529, 178}}, {1480, {392, 227}},
                               {1490, {392, 227}}}) +
                       // The pointer on the title's "continue", then pressed;
                       // the old god's card's "continue", the allies tab, the
                       // status tab.
                       "at frame 1590 move " + game_program::At(79, 213) + "\n" +
                       Clicks({{1610, {79, 213}}, {1730, {337, 314}}, {1760, {582, 308}}, {1797, {557, 308}}}) +
                       "at frame 1812 end\n";
    const std::string name = "saverun_road", base = game_program::Home(name);
    const std::vector<int> continued = {1620, 1660, 1700, 1725, 1745, 1795, 1805};
    std::vector<int> frames = {1095, 1195, 1199, 1330, 1395, 1605};
    frames.insert(frames.end(), continued.begin(), continued.end());
    std::string environment = "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt(frames);
    ASSERT_EQ(game_program::RunGame(name, walk, 1810, base + ".png", game_program::kTwoBitSave, environment), 0)
        << game_program::Log(name);
    std::string log = game_program::Log(name);
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    size_t saved = log.find("[SAVE]: game is saving!");
    ASSERT_NE(saved, std::string::npos) << log;
    EXPECT_NE(log.find("[LOAD]: Selecting character portrait", saved), std::string::npos) << log;
    EXPECT_EQ(log.find("saved run is not offered"), std::string::npos) << log;

    // The file holds the run, "status" written again by the end screen's save.
    std::ifstream file(base + "/KELDRAVEN/save.ekr", std::ios::binary);
    Section town = Parse(std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>()), "town");
    EXPECT_EQ(town.order.size(), 441u);
    EXPECT_EQ(town.values["status"], "1.000000");
    const std::string character = town.values["character[0,3]"];
    EXPECT_FALSE(character.empty());

    // The town's save prompt, its two buttons standing out.
    std::string prompt = game_program::RecordTexts(game_program::PictureAt(base + ".vis", 1330));
    EXPECT_NE(prompt.find("\"SAVE\""), std::string::npos) << prompt;
    // The developer mode writes its backstory line ("0/0") there too.
    ExpectSeen(base, 1330, "the save prompt", "\"0/0\"");
    {
        game_program::Picture p;
        ASSERT_TRUE(p.Load(game_program::PictureAt(base + ".png", 1330)));
        visibility_check::Screen screen;
        screen.w = p.w, screen.h = p.h, screen.pixels = p.pixels;
        std::vector<visibility_check::Box> prompt_boxes;
        for (const visibility_check::Box& b : visibility_check::ReadRecord(game_program::PictureAt(base + ".vis", 1330)))
            if (b.text && (visibility_check::TextBody(b) == "\"SAVE\"" || visibility_check::TextBody(b) == "\"BACK\""))
                prompt_boxes.push_back(b);
        EXPECT_EQ(prompt_boxes.size(), 2u) << prompt;
        for (const std::string& u : visibility_check::OnALineOfTheirColour(screen, prompt_boxes))
            ADD_FAILURE() << "the save prompt's caption stands on its plate's edge: " << u;
    }
    // The end screen says the run is saved.
    std::string end = game_program::RecordTexts(game_program::PictureAt(base + ".vis", 1395));
    EXPECT_NE(end.find("RUN SAVED"), std::string::npos) << end;
    // The title offers "continue", and the pointer on it shows the saved
    // character's name.
    std::string title = game_program::RecordTexts(game_program::PictureAt(base + ".vis", 1605));
    EXPECT_NE(title.find("\"CONTINUE\""), std::string::npos) << title;
    EXPECT_NE(title.find(character), std::string::npos) << title;
    ExpectSeen(base, 1605, "the title menu");

    // The continued run is in the town, its buttons up, and its allies tab
    // shows the stats, stamina and mind as they were before the save, and
    // no entry the run did not have (the run's first ally may be one of the
    // followers a saved run does not keep).
    game_program::Picture town_picture;
    ASSERT_TRUE(town_picture.Load(game_program::PictureAt(base + ".png", 1795)));
    EXPECT_GT(town_picture.Count(0xFFFFFF, 8, 8, 168, 27), 1500) << "the town's buttons";
    Panel before = PanelTexts(game_program::PictureAt(base + ".vis", 1195));
    Panel after = PanelTexts(game_program::PictureAt(base + ".vis", 1795));
    EXPECT_EQ(after.numbers.size(), 16u);
    EXPECT_EQ(after.numbers, before.numbers);
    for (const std::string& n : after.names)
        EXPECT_NE(std::find(before.names.begin(), before.names.end(), n), before.names.end()) << n;
    ExpectSeen(base, 1795, "the continued town");

    // The saved run's item randomisation: the old god's card says the same
    // of the items when the run is continued as when it was summoned, here
    // and at the game's next start (the title's "continue" pressed at once,
    // the card up from frame 330).
    EXPECT_EQ(town.values["vary[0]"], "0.000000");
    std::ifstream savedFile(base + "/KELDRAVEN/save.ekr", std::ios::binary);
    const std::string savedText((std::istreambuf_iterator<char>(savedFile)), std::istreambuf_iterator<char>());
    const std::string next = "saverun_next_start", nextBase = game_program::Home(next);
    const std::string nextWalk = game_program::ToTheMenu() + "at frame 180 move " + game_program::At(79, 213) + "\n" +
                                 Clicks({{200, {79, 213}}});
    ASSERT_EQ(game_program::RunGame(next, nextWalk, 340, nextBase + ".png", savedText, "KV_VISIBILITY='" + nextBase + ".vis' "),
              0)
        << game_program::Log(next);
    for (const std::string& record : {game_program::PictureAt(base + ".vis", 1095),
                                      game_program::PictureAt(base + ".vis", 1725), nextBase + ".vis"}) {
        std::string card = game_program::RecordTexts(record);
        EXPECT_NE(card.find("Perks:"), std::string::npos) << record << ": the old god's card\n" << card;
        EXPECT_EQ(card.find("stats vary at random"), std::string::npos) << record << "\n" << card;
    }
    // Strength in Numbers, a condition, on the status tab: black on its
    // light plate before the save and after the continue (an injury's plate
    // is dark, its name white).
    for (int frame : {1199, 1805}) {
        std::vector<visibility_check::Box> entry =
            TextBoxes(game_program::PictureAt(base + ".vis", frame), "Strength in Numbers");
        ASSERT_EQ(entry.size(), 1u) << frame;
        EXPECT_NE(entry[0].what.find(" 000000 "), std::string::npos) << frame << ": " << entry[0].what;
        game_program::Picture p;
        ASSERT_TRUE(p.Load(game_program::PictureAt(base + ".png", frame)));
        const visibility_check::Box& b = entry[0];
        const int area = (b.x2 - b.x1) * (b.y2 - b.y1);
        EXPECT_GT(WhiteIn(p, b.x1, b.y1, b.x2, b.y2), area / 3) << frame << ": the plate under " << b.what;
    }
    // The message log announces none of the cards the run already held.
    for (int frame : continued) {
        for (const char* line : {"New ally:", "New status:", "New injury:"}) {
            std::string texts = game_program::RecordTexts(game_program::PictureAt(base + ".vis", frame));
            EXPECT_EQ(texts.find(line), std::string::npos) << frame << "\n" << texts;
        }
    }
}

// The GAME tab's seed word line of a frame's record ("SEED WORD: [WORD]"),
// and the word in it ("" when the tab shows none).
struct SeedLine {
    std::string word;
    std::vector<visibility_check::Box> box;
};
SeedLine SeedWordShown(const std::string& record) {
    const std::string label = "\"SEEDWORD:[";  // blanks left out
    for (const visibility_check::Box& b : visibility_check::ReadRecord(record)) {
        const std::string body = visibility_check::TextBody(b);
        if (!b.text || body.rfind(label, 0) != 0 || body.size() < label.size() + 2) continue;
        return {body.substr(label.size(), body.size() - label.size() - 2), {b}};
    }
    return {};
}

// A run saved in the apartment, the game started again on its save folder
// and the run continued is the run that was saved: its GAME tab shows the
// seed word it was saved with. The run has the camera (knowledge +1) and
// the monkey wrench (strength -1) equipped when it is saved; the save puts
// them into the storage box, and taken out and equipped again in the
// continued run they give the stats the run had before the save, no point
// more or less. Saved again then, it writes every key as before but the
// play clock's (the box's two items perhaps in the other order). The same
// save with most of the run's keys lost is refused at the next start.
TEST(SaveRunProgram, AContinuedRunAfterARestartIsTheRunItWasSavedAs) {
    const std::string devMode =
        "at frame 150 key control down\nat frame 150 key shift down\nat frame 152 key H tap\n"
        "at frame 156 key shift up\nat frame 156 key control up\n";
    // The developer mode's item prompt (keypad 0): the camera and the
    // monkey wrench given, each opened from the top of the item list and
    // equipped from its card's bar.
    const std::string grants =
        "at frame 1160 key 96 tap\nat frame 1163 type CAMERA\nat frame 1166 key 96 tap\n"
        "at frame 1170 key 96 tap\nat frame 1173 type MONKEY WRENCH\nat frame 1176 key 96 tap\n";
    // Then the run's GAME tab, "home", the mailbox's "continue", the
    // apartment's save and the prompt's "save".
    const std::string first = game_program::CircleWalk() + devMode + grants +
                              Clicks({{1190, {560, 5}}, {1205, {54, 186}}, {1220, {560, 5}}, {1235, {54, 186}},
                                      {1260, {622, 308}}, {1270, {88, 17}}, {1320, {417, 189}}, {1370, {36, 256}},
                                      {1410, {370, 273}}});
    const std::string name = "saverun_restart", base = game_program::Home(name);
    ASSERT_EQ(game_program::RunGame(name, first, 1490, "", game_program::kTwoBitSave,
                                    "KV_VISIBILITY='" + base + "_first.vis' " + game_program::PicturesAt({1255, 1266}) +
                                        "KV_SCREENSHOT='" + base + "_first.png' "),
              0)
        << game_program::Log(name);
    const std::string savePath = base + "/KELDRAVEN/save.ekr";
    auto bytes = [](const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    };
    auto read = [&] { return Parse(bytes(savePath), "town"); };
    const Section saved = read();
    ASSERT_EQ(saved.values.count("status"), 1u) << game_program::Log(name);
    const std::string word = SeedWordShown(game_program::PictureAt(base + "_first.vis", 1266)).word;
    ASSERT_EQ(word.size(), 5u) << game_program::RecordTexts(game_program::PictureAt(base + "_first.vis", 1266));
    // Both worn on the ITEMS tab before the save.
    const Panel worn = PanelTexts(game_program::PictureAt(base + "_first.vis", 1255));
    for (const char* item : {"\"MONKEY WRENCH\"", "\"CAMERA\""})
        ASSERT_NE(std::find(worn.names.begin(), worn.names.end(), item), worn.names.end())
            << item << "\n" << game_program::RecordTexts(game_program::PictureAt(base + "_first.vis", 1255));

    // The next start: the title's "continue", the old god's card's
    // "continue", the GAME tab, "home", the mailbox's "continue"; the
    // apartment's storage box, its first two slots taken out and "back";
    // the ITEMS tab, the two items equipped again as before; then the save
    // as before.
    const std::string second = game_program::ToTheMenu() + devMode + "at frame 180 move " + game_program::At(79, 213) +
                               "\n" +
                               Clicks({{200, {79, 213}}, {345, {337, 314}}, {380, {622, 308}}, {400, {88, 17}},
                                       {450, {417, 189}}, {500, {12, 256}}, {530, {414, 69}}, {545, {414, 88}},
                                       {560, {59, 270}}, {575, {520, 308}}, {590, {560, 5}}, {605, {54, 186}},
                                       {620, {560, 5}}, {635, {54, 186}}, {660, {36, 256}}, {700, {370, 273}}});
    const std::vector<int> frames = {330, 360, 386, 420, 470, 520, 570, 650, 690};
    ASSERT_EQ(game_program::RunAgain(name, second, 780, base + "_second.png",
                                     "KV_VISIBILITY='" + base + "_second.vis' " + game_program::PicturesAt(frames)),
              0)
        << game_program::Log(name);
    const std::string log = game_program::Log(name);
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    EXPECT_EQ(log.find("saved run is not offered"), std::string::npos) << log;
    const SeedLine shown = SeedWordShown(game_program::PictureAt(base + "_second.vis", 386));
    EXPECT_EQ(shown.word, word) << game_program::RecordTexts(game_program::PictureAt(base + "_second.vis", 386));
    {
        game_program::Picture p;
        ASSERT_TRUE(p.Load(game_program::PictureAt(base + "_second.png", 386)));
        visibility_check::Screen screen;
        screen.w = p.w, screen.h = p.h, screen.pixels = p.pixels;
        for (const std::string& u : visibility_check::Unseen(screen, shown.box))
            ADD_FAILURE() << "the seed word cannot be seen: " << u;
    }
    ExpectSeen(base + "_second", 386, "the continued town");
    // The town's first hint, taken away on the way to the apartment where
    // the run was saved, is not offered again.
    EXPECT_TRUE(TextBoxes(game_program::PictureAt(base + "_second.vis", 386), "NEW HERE? THE BASICS").empty());
    // The two items came out of the box and are worn again: the panel's
    // numbers (the stats, stamina and reason, level and experience) are
    // those of the run before the save.
    const Panel again_worn = PanelTexts(game_program::PictureAt(base + "_second.vis", 650));
    EXPECT_EQ(again_worn.names, worn.names)
        << game_program::RecordTexts(game_program::PictureAt(base + "_second.vis", 650));
    EXPECT_EQ(again_worn.numbers, worn.numbers);

    const Section again = read();
    ASSERT_EQ(again.order.size(), saved.order.size());
    std::multiset<std::string> box, boxAgain;
    for (const auto& [key, value] : saved.values) {
        if (key == "doom[0,3]" || key == "doom[0,4]") continue;
        if (key.rfind("slot[", 0) == 0) {
            box.insert(value);
            boxAgain.insert(again.values.at(key));
            continue;
        }
        EXPECT_EQ(again.values.at(key), value) << key;
    }
    EXPECT_EQ(boxAgain, box);
    EXPECT_EQ(box.count("CAMERA") + box.count("MONKEY WRENCH"), 2u);

    // That save damaged as no run could have saved it: its item
    // randomisation neither off nor on (with the old god's card of such a
    // run the game stopped on a script error), or a block of its lines
    // turned to zero bytes, as a disk that lost power leaves it (the run
    // came back with those keys at their defaults, and the file was not
    // kept). The continue is not offered, the title menu says why, a copy
    // of the file is kept, and pressing "continue" and where the card's
    // "continue" would be starts nothing. So too at the start after one
    // where a setting was changed on the options sheet: that save wrote
    // what could be read back over the damaged file, which reads whole
    // from then on (the run came back with 22 keys at their defaults).
    struct Damage {
        const char* what;
        std::function<void(std::string&)> edit;
        const char* console;
        const char* notice;
        bool changed = false;  // a setting changed at a start before
    };
    const auto zeros = [](std::string& text) {
        const size_t at = text.find("kyoto[0,11]=\"");
        text.replace(at, 512, std::string(512, '\0'));
    };
    // The title's "options", the sheet's tab and one of its settings, the
    // pointer then off them.
    const std::string change = game_program::ToTheMenu() +
                               Clicks({{200, {79, 253}}, {250, {362, 118}}, {280, {323, 73}}}) + "at frame 252 move " +
                               game_program::At(600, 330) + "\nat frame 282 move " + game_program::At(600, 330) + "\n";
    const Damage damages[] = {
        {"vary",
         [](std::string& text) {
             const size_t at = text.find("vary[0]=\"");
             text.replace(at, text.find("\r\n", at) - at, "vary[0]=\"2.000000\"");
         },
         "[LOAD]: the saved run is not offered: town \"vary[0]\" holds \"2.000000\"",
         "The saved run cannot be continued: some of its values are unreadable."},
        {"zeros", zeros, "[LOAD]: the saved run is not offered: the save file is damaged",
         "The saved run cannot be continued: the save file was damaged."},
        {"zeros_changed", zeros, "[LOAD]: the saved run is not offered: it was read from a damaged save file",
         "The saved run cannot be continued: the save file was damaged.", true},
        // Its status lost: such a run was not offered, and nothing said why.
        {"status",
         [](std::string& text) {
             const size_t at = text.find("\nstatus=\"");
             text.erase(at + 1, text.find("\r\n", at) + 1 - at);
         },
         "[LOAD]: the saved run is not offered: it lacks town \"status\"",
         "The saved run cannot be continued: values it needs are missing."},
    };
    const std::string whole = bytes(savePath);
    for (const Damage& d : damages) {
        std::string odd = whole;
        d.edit(odd);
        std::ofstream(savePath, std::ios::binary) << odd;
        if (d.changed) {
            ASSERT_EQ(game_program::RunAgain(name, change, 320, ""), 0) << game_program::Log(name);
            const std::string log = game_program::Log(name);
            EXPECT_NE(log.find("[LOAD]: the saved run is not offered: the save file is damaged"), std::string::npos) << log;
            const std::string written = bytes(savePath);
            EXPECT_EQ(written.find('\0'), std::string::npos) << "written back whole";
            EXPECT_EQ(Parse(written, "town").values["damaged"], "1.000000");
        }
        const std::string press = game_program::ToTheMenu() + "at frame 180 move " + game_program::At(79, 213) + "\n" +
                                  Clicks({{200, {79, 213}}, {345, {337, 314}}});
        const std::string shot = base + "_" + d.what;
        ASSERT_EQ(game_program::RunAgain(name, press, 420, shot + ".png", "KV_VISIBILITY='" + shot + ".vis' "), 0)
            << game_program::Log(name);
        const std::string log = game_program::Log(name);
        EXPECT_NE(log.find(d.console), std::string::npos) << d.what << "\n" << log;
        EXPECT_EQ(log.find("ERROR"), std::string::npos) << d.what << "\n" << log;
        EXPECT_EQ(log.find("[LOAD]: the saved run lacks"), std::string::npos) << d.what << "\n" << log;
        EXPECT_TRUE(bytes(savePath + ".damaged") == odd) << d.what;
        EXPECT_FALSE(std::filesystem::exists(savePath + ".damaged-2")) << d.what;
        const std::string texts = game_program::RecordTexts(shot + ".vis");
        EXPECT_NE(texts.find("\"" + std::string(d.notice) + "\""), std::string::npos) << d.what << "\n" << texts;
        EXPECT_NE(texts.find("\"NEW STORY\""), std::string::npos) << d.what << ": still on the title menu\n" << texts;
        std::filesystem::remove(savePath + ".damaged");
    }
    std::ofstream(savePath, std::ios::binary) << whole;

    // That save when it cannot be written (a read-only file, which is never
    // replaced): a setting changed on the options sheet is not saved, and
    // the title menu says so beside the saved run's "continue", which is
    // still offered (the notice stood only beside a continue that was off).
    {
        namespace fs = std::filesystem;
        fs::permissions(savePath, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        const std::string shot = base + "_read_only";
        ASSERT_EQ(game_program::RunAgain(name, change, 320, shot + ".png", "KV_VISIBILITY='" + shot + ".vis' "), 0)
            << game_program::Log(name);
        fs::permissions(savePath, fs::perms::owner_write, fs::perm_options::add);
        const std::string log = game_program::Log(name);
        EXPECT_NE(log.find("IniFile: could not write 'save.ekr' (Permission denied)"), std::string::npos) << log;
        EXPECT_EQ(log.find("saved run is not offered"), std::string::npos) << log;
        EXPECT_TRUE(bytes(savePath) == whole);
        const std::string texts = game_program::RecordTexts(shot + ".vis");
        // It stands out on the final frame, the pointer off the button.
        const std::vector<visibility_check::Box> notice =
            TextBoxes(shot + ".vis", "The last save could not be written, so recent progress is not saved.");
        ASSERT_EQ(notice.size(), 1u) << texts;
        game_program::Picture p;
        ASSERT_TRUE(p.Load(shot + ".png"));
        visibility_check::Screen screen;
        screen.w = p.w, screen.h = p.h, screen.pixels = p.pixels;
        for (const std::string& u : visibility_check::Unseen(screen, notice)) ADD_FAILURE() << "the notice cannot be seen: " << u;
    }

    // That save with most of its run lost (the section cut down to its
    // summary's keys, the rest of the file whole, its end line too): the next start does not
    // continue a run with stamina 0 but refuses it, keeps a copy aside and
    // says why beside the continue button, which is off.
    std::string damaged;
    {
        std::istringstream in(bytes(savePath));
        std::string section;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line[0] == '[') section = line;
            const bool summary = line.rfind("status=", 0) == 0 || line.rfind("character[0,3]=", 0) == 0 ||
                                 line.rfind("doom[0,0]=", 0) == 0 || line.rfind("story[1,", 0) == 0;
            if (section.rfind("[town]", 0) != 0 || line[0] == '[' || line[0] == ';' || summary) damaged += line + "\n";
        }
    }
    std::ofstream(savePath, std::ios::binary) << damaged;
    const std::string title = base + "_damaged.png";
    ASSERT_EQ(game_program::RunAgain(name, game_program::ToTheMenu(), 130, title), 0) << game_program::Log(name);
    const std::string refused = game_program::Log(name);
    EXPECT_NE(refused.find("[LOAD]: the saved run is not offered: it lacks town \""), std::string::npos) << refused;
    EXPECT_EQ(refused.find("ERROR"), std::string::npos) << refused;
    EXPECT_EQ(bytes(savePath + ".damaged"), damaged);
    EXPECT_EQ(bytes(savePath), damaged) << "nothing of the save is lost before the next save";
    game_program::Picture p;
    ASSERT_TRUE(p.Load(title));
    EXPECT_GT(p.Count(0xFFFFFF, 166, 205, 520, 232), 150) << "the notice beside the continue button";
}

}  // namespace
