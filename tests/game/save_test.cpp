// The save file "save.ekr": the full save's text byte for byte, the round
// trip through a restart, the quick save and the progress reset over a full
// file, the start-up load of every section, hand-edited and damaged files,
// and the console form.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "RealGame.h"
#include "SaveText.h"
#include "game/scripts/save/RunKeys.h"
#include "game/Switches.h"
#include "runtime/files/IniFile.h"
#include "runtime/loop/RunLoop.h"
#include "runtime/rooms/Room.h"

void kiv_Object_oGod_elder_Create_0(QVObjectBase* self, QVObjectBase* other);

namespace {

// The keys as the file states them, written out here apart from the game's
// tables. [options] in the writers' order:
const char* const kOptionKeys[24] = {"wavy",  "intro", "mysterytip", "filter", "ask",    "volume",
                                     "sfxvolume", "ful", "fps",      "scale",  "trail",  "palette",
                                     "bright", "bit",  "language",   "math",   "uiplus", "border",
                                     "stretch", "askagain", "controller", "neighbor", "suitcase", "cardpack"};
const char* const kCityCells[23] = {"0,1", "0,2", "1,1", "1,2", "1,3", "1,4", "2,1", "2,2", "2,3", "2,4", "3,1", "3,2",
                                    "3,3", "4,1", "4,2", "4,3", "4,4", "5,1", "5,2", "5,3", "9,1", "9,2", "9,3"};
const char* const kMysteryKeys =
    "janitor_a janitor_b janitor_c janitor_d janitor_e forest_a forest_b forest_c abnormal_a abnormal_b abnormal_c "
    "coma_a coma_b coma_c household_a household_b household_c sailor_a sailor_b sailor_c school_a school_b school_c "
    "school_d hospital_a hospital_b hospital_c crimson_a crimson_b crimson_c festival_a festival_b festival_c "
    "painting_a painting_b painting_c eels_a eels_b eels_c seaside_a seaside_b seaside_c nails_a nails_b nails_c "
    "ramen_a ramen_b vek_a vek_b vek_c vek02_a vek02_b vek02_c vek03_a vek03_b vek03_c botany_a botany_b botany_c "
    "botany_d bulletin_a bulletin_b bulletin_c teacher_a teacher_b orvik_a orvik_b";

// The first and the last line of every text the writer writes.
const std::string kHead = std::string(kIniHeadLine) + "\r\n";
const std::string kEnd = std::string(kIniEndLine) + "\r\n";

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}
std::string Three(int n) {
    char b[8];
    std::snprintf(b, sizeof b, "%03d", n);
    return b;
}
std::string Grid(int r, int c) { return std::to_string(r) + "," + std::to_string(c); }
std::string Fixed(double v) {
    char b[64];
    std::snprintf(b, sizeof b, "%f", v);
    return b;
}

struct Write {
    std::string section, key, value;
};
using Ini = std::map<std::string, std::map<std::string, std::string>>;

// The text the INI document renders from writes into an empty document:
// its head line, sections newest first, and keys newest first within each,
// its end line.
std::string Render(const std::vector<Write>& writes) {
    std::vector<std::string> sections;
    std::map<std::string, std::vector<std::string>> keys;
    std::map<std::string, std::string> values;
    for (const Write& w : writes) {
        if (!keys.count(w.section)) sections.insert(sections.begin(), w.section);
        std::vector<std::string>& k = keys[w.section];
        if (std::find(k.begin(), k.end(), w.key) == k.end()) k.insert(k.begin(), w.key);
        values[w.section + "\n" + w.key] = w.value;
    }
    std::string out;
    for (const std::string& s : sections) {
        out += "[" + s + "]\r\n";
        for (const std::string& k : keys[s]) out += k + "=\"" + values[s + "\n" + k] + "\"\r\n";
    }
    return out.empty() ? out : kHead + out + kEnd;
}

// The sections and keys of a text in the writers' form.
Ini Parse(const std::string& text) {
    Ini out;
    save_text::Walk(
        text, [&](const std::string& section) { out[section]; },
        [&](const std::string& section, const std::string& key, const std::string& value) { out[section][key] = value; });
    return out;
}

class Save : public RealGame {
protected:
    void SetUp() override {
        RealGame::SetUp();
        ASSERT_TRUE(BootToTheTitleMenu());
        std::filesystem::remove(Path());
        errors().clear();
        Lines().clear();
    }
    static std::string Path(const std::string& name = "save.ekr") { return Runner_GetSaveDirectory() + name; }
    static std::string Bytes(const std::string& name = "save.ekr") {
        std::ifstream in(Path(name), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    static kiv::Var Gv(const VariableRef& ref) { return kiv::Var(g_GlobalObject, ref.id); }
    static void Load() { Run(kiv_Script_scr_systemload, {}); }
    static void FullSave() { Run(kiv_Script_scr_systemsave, {}); }
    // The value of a mystery flag, by its key.
    static kiv::Var Flag(const std::string& key) {
        int32_t id = Variable_FindSlotIdForName(key.c_str());
        EXPECT_GE(id, 0) << key;
        return kiv::Var(id >= 0 ? g_GlobalObject : nullptr, id);
    }
    void ExpectNoScriptError() {
        EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
    }
    // The full save's writes of a state that a fresh load left, with the
    // given values in place of the defaults.
    static std::vector<Write> FullSaveWrites(const std::map<std::string, std::string>& changed, bool row11) {
        static const char* const defaults[24] = {"1", "1", "1", "0", "0", "0.8", "0.8", "1", "0", "2", "1", "1",
                                                 "1", "1", "0", "0", "0", "0", "0", "0", "0", "1", "0", "0"};
        std::vector<Write> w;
        auto add = [&](const std::string& section, const std::string& key, const std::string& value) {
            auto at = changed.find(section + " " + key);
            w.push_back({section, key, at == changed.end() ? value : at->second});
        };
        auto option = [&](int i) { add("options", kOptionKeys[i], Fixed(std::atof(defaults[i]))); };
        for (int i = 0; i < 9; ++i) option(i);
        add("town", "status", Fixed(0));
        for (int i = 0; i < 2; ++i) add("city", kCityCells[i], Fixed(0));
        add("translation", "cut", Fixed(0));
        for (int i = 2; i < 23; ++i) add("city", kCityCells[i], Fixed(0));
        for (int i = 20; i < 24; ++i) add("city", kOptionKeys[i], Fixed(std::atof(defaults[i])));
        for (int i = 9; i < 24; ++i) option(i);
        for (int r = 1; r <= 10; ++r)
            for (int c = 0; c <= 8; ++c) add("achievement", Grid(r, c), "");
        add("achievement", "12,1", "");
        if (row11)
            for (int c = 1; c <= 8; ++c) add("achievement", Grid(11, c), "");
        for (int n = 1; n <= 21; ++n) add("achievement", std::to_string(n), "");
        for (const std::string& k : Words(kMysteryKeys)) add("mysteries", k, "");
        for (int n = 1; n <= 9; ++n) add("pantheon", Three(n), "");
        for (int n = 1; n <= 100; ++n) add("enemies", Three(n), "");
        for (int n = 1; n <= 180; ++n) add("events", Three(n), "");
        return w;
    }
    static int KeyLines(const std::string& text) {
        int n = 0;
        for (size_t at = text.find("=\""); at != std::string::npos; at = text.find("=\"", at + 1)) ++n;
        return n;
    }
};

// ---- The full save ----

// With no file, the full save's text is the document's rendering of its
// writes into an empty document: "events" first, "options" last, 529 keys
// (521 with row 11 of the achievements closed); numbers in "%f", marks as
// held.
TEST_F(Save, AFullSaveWithNoFileWritesTheWholeTextByteForByte) {
    const std::map<std::string, std::string> changed = {
        {"options wavy", "0.000000"},   {"options volume", "0.300000"}, {"town status", "1.000000"},
        {"city 9,3", "5.000000"},       {"achievement 4,1", "0417"},    {"achievement 11,8", "yes"},
        {"achievement 21", "8802"},     {"mysteries orvik_b", "yes"},   {"pantheon 009", "yes"},
        {"enemies 100", "qwert"},       {"events 001", "abcde"},        {"events 180", "wxyz"},
    };
    for (bool row11 : {true, false}) {
        SCOPED_TRACE(row11 ? "row 11 open" : "row 11 closed");
        std::filesystem::remove(Path());
        Load();
        Gv(kv_global::wavy_ini) = false;  // a bool
        Gv(kv_global::volume_ini) = 0.3;
        Gv(kv_global::can_load) = 1;  // a run save waits: the saved run stays offered
        Gv(kv_global::cityaction).set(9, 3, 5);
        Gv(kv_global::achiev).set(4, 1, "0417");
        Gv(kv_global::achiev).set(11, 8, "yes");
        Gv(kv_global::ending).set(21, "8802");
        Flag("orvik_b") = "yes";
        Flag("orvik_c") = "never written";
        Gv(kv_global::check_pantheon).set(9, 0, "yes");
        Gv(kv_global::check_enemy).set(100, 0, "qwert");
        Gv(kv_global::check_event).set(1, 0, "abcde");
        Gv(kv_global::check_event).set(180, 0, "wxyz");
        Gv(kv_global::check_event).set(181, 0, "never written");
        if (!row11) Gv(kv_global::vormelin).set(6, 0);
        Lines().clear();
        FullSave();
        ExpectNoScriptError();
        std::string text = Bytes();
        EXPECT_EQ(text, Render(FullSaveWrites(changed, row11)));
        EXPECT_EQ(KeyLines(text), row11 ? 529 : 521);
        EXPECT_EQ(text.rfind(kHead + "[events]\r\n180=\"wxyz\"\r\n", 0), 0u);
        EXPECT_NE(text.find("[options]\r\ncardpack=\"0.000000\"\r\n"), std::string::npos);
        const std::string last = "wavy=\"0.000000\"\r\n" + kEnd;
        EXPECT_TRUE(text.size() > last.size() && text.substr(text.size() - last.size()) == last);
        EXPECT_TRUE(HasLine("[SAVE]: game is saving!"));
        EXPECT_TRUE(HasLine("Ini closing..."));
        Gv(kv_global::vormelin).set(6, kv_switch::kSwitch6);
    }
}

// A desktop full save over a file keeps what it does not write: the saved
// run's keys, keys of its own sections it does not know, and row 11 while
// the gate is closed.
TEST_F(Save, AFullSaveKeepsTheKeysItDoesNotWrite) {
    SaveFile("save.ekr",
             "[town]\r\ncharacter[0,3]=\"Ada\"\r\nstatus=\"1.000000\"\r\n[events]\r\n190=\"kept\"\r\n"
             "[achievement]\r\n11,2=\"4455\"\r\n[extra]\r\nnote=\"mine\"\r\n");
    Load();
    Gv(kv_global::vormelin).set(6, 0);
    Gv(kv_global::can_load) = 1;
    FullSave();
    ExpectNoScriptError();
    Ini ini = Parse(Bytes());
    EXPECT_EQ(ini["town"]["character[0,3]"], "Ada");
    EXPECT_EQ(ini["town"]["status"], "1.000000");
    EXPECT_EQ(ini["events"]["190"], "kept");
    EXPECT_EQ(ini["events"]["001"], "");
    EXPECT_EQ(ini["achievement"]["11,2"], "4455");
    EXPECT_EQ(ini["achievement"].count("11,1"), 0u);
    EXPECT_EQ(ini["extra"]["note"], "mine");
    Gv(kv_global::vormelin).set(6, kv_switch::kSwitch6);
}

// Every setting, every planner cell and every progress mark off its
// default goes through the file and a restart of the game unchanged.
TEST_F(Save, EverythingSavedComesBackAfterARestart) {
    struct Setting {
        const VariableRef& global;
        double value;
    };
    const Setting settings[] = {
        {kv_global::wavy_ini, 0},        {kv_global::intro_ini, 0},          {kv_global::mystery_tip, 0},
        {kv_global::display_allowfilter, 1}, {kv_global::askagain_ini, 1},  {kv_global::volume_ini, 0.3},
        {kv_global::sfxvolume_ini, 0.15}, {kv_global::screen_full, 0},       {kv_global::screen_fps, 1},
        {kv_global::screen_scale, 3},    {kv_global::screen_trail, 0},       {kv_global::my_palette, 42},
        {kv_global::bit_ini, 2},         {kv_global::language, 5},           {kv_global::display_math_event, 1},
        {kv_global::display_ui_plus, 1}, {kv_global::fullscreen_display, 1}, {kv_global::fullscreen_stretch, 1},
        {kv_global::controller_init, 1}, {kv_global::neighbor_init, 0},      {kv_global::suitcase_init, 1},
        {kv_global::cardpack_init, 1},
    };
    // The bright setting is set on again by every new run-state object.
    const std::vector<std::string> mysteries = Words(kMysteryKeys);
    auto mark = [](const std::string& what, int n) { return what + std::to_string(n); };
    Load();
    for (const Setting& s : settings) Gv(s.global) = s.value;
    for (int i = 0; i < 23; ++i) {
        int r = kCityCells[i][0] - '0', c = kCityCells[i][2] - '0';
        Gv(kv_global::cityaction).set(r, c, 10 + i);
    }
    for (int r = 1; r <= 12; ++r)
        for (int c = 0; c <= 8; ++c) Gv(kv_global::achiev).set(r, c, ("0" + std::to_string(r * 10 + c)).c_str());
    for (int n = 1; n <= 21; ++n) Gv(kv_global::ending).set(n, mark("e", n).c_str());
    for (size_t i = 0; i < mysteries.size(); ++i) Flag(mysteries[i]) = mark("m", (int)i).c_str();
    for (int n = 1; n <= 9; ++n) Gv(kv_global::check_pantheon).set(n, 0, mark("p", n).c_str());
    for (int n = 1; n <= 100; ++n) Gv(kv_global::check_enemy).set(n, 0, mark("b", n).c_str());
    for (int n = 1; n <= 180; ++n) Gv(kv_global::check_event).set(n, 0, mark("v", n).c_str());
    FullSave();
    std::string written = Bytes();
    // Other values in memory, which the restart's load must replace.
    for (const Setting& s : settings) Gv(s.global) = -99;
    Gv(kv_global::achiev).set(3, 3, "lost");
    Gv(kv_global::check_event).set(7, 0, "lost");
    Flag("teacher_b") = "lost";
    B("game_restart", {});
    RunFrames(70);
    ASSERT_EQ(g_RoomIndex, kv_room::menu_room);
    ExpectNoScriptError();
    EXPECT_TRUE(HasLine("Ini closing..."));
    for (const Setting& s : settings) EXPECT_EQ(Gv(s.global).real(), s.value) << s.global.name;
    for (int i = 0; i < 23; ++i) {
        int r = kCityCells[i][0] - '0', c = kCityCells[i][2] - '0';
        EXPECT_EQ(Gv(kv_global::cityaction)[r][c].real(), 10 + i) << kCityCells[i];
    }
    for (int r = 1; r <= 12; ++r)
        for (int c = 0; c <= 8; ++c) {
            bool saved = (r <= 10) || (r == 11 && c > 0) || (r == 12 && c == 1);
            if (saved) {
                EXPECT_EQ(Text(Gv(kv_global::achiev)[r][c]), "0" + std::to_string(r * 10 + c)) << r << "," << c;
            }
        }
    for (int n = 1; n <= 21; ++n) EXPECT_EQ(Text(Gv(kv_global::ending)[n]), mark("e", n));
    for (size_t i = 0; i < mysteries.size(); ++i) EXPECT_EQ(Text(Flag(mysteries[i]).get()), mark("m", (int)i)) << mysteries[i];
    EXPECT_EQ(Text(Flag("orvik_c").get()), "");
    for (int n = 1; n <= 9; ++n) EXPECT_EQ(Text(Gv(kv_global::check_pantheon)[n][0]), mark("p", n));
    for (int n = 1; n <= 100; ++n) EXPECT_EQ(Text(Gv(kv_global::check_enemy)[n][0]), mark("b", n));
    for (int n = 1; n <= 180; ++n) EXPECT_EQ(Text(Gv(kv_global::check_event)[n][0]), mark("v", n));
    // Loading wrote nothing.
    EXPECT_EQ(Bytes(), written);
}

// ---- The quick save and the progress reset ----

// The quick save over a full file changes its 31 keys and nothing else;
// with no file it writes only its three sections.
TEST_F(Save, TheQuickSaveChangesOnlyItsThirtyOneKeys) {
    Run(kiv_Script_scr_systemsave_quick, {});
    ExpectNoScriptError();
    std::string alone = Bytes();
    EXPECT_EQ(alone.rfind(kHead + "[translation]\r\ncut=\"0.000000\"\r\n[city]\r\ncardpack=", 0), 0u) << alone;
    EXPECT_NE(alone.find("controller=\"0.000000\"\r\n0,2=\"0.000000\"\r\n0,1=\"0.000000\"\r\n[options]\r\n"),
              std::string::npos) << alone;
    EXPECT_EQ(KeyLines(alone), 31);

    std::filesystem::remove(Path());
    SaveFile("save.ekr", "[town]\r\ncharacter[0,3]=\"Ada\"\r\n[extra]\r\nnote=\"mine\"\r\n");
    Load();
    Gv(kv_global::achiev).set(2, 2, "yes");
    Gv(kv_global::check_event).set(5, 0, "abcde");
    Gv(kv_global::cityaction).set(1, 1, 4);
    FullSave();
    Ini before = Parse(Bytes());
    Gv(kv_global::language) = 7;
    Gv(kv_global::askagain_ini) = 1;
    Gv(kv_global::suitcase_init) = 1;
    Gv(kv_global::cityaction).set(0, 2, 3);
    Gv(kv_global::cityaction).set(1, 1, 9);    // not a quick-save key
    Gv(kv_global::short_ini) = 1;
    Gv(kv_global::can_load) = 1;               // not a quick-save key
    Gv(kv_global::check_event).set(5, 0, "");  // not a quick-save key
    Run(kiv_Script_scr_systemsave_quick, {});
    ExpectNoScriptError();
    Ini after = Parse(Bytes());
    std::set<std::string> changed;
    for (auto& [section, keys] : after)
        for (auto& [key, value] : keys)
            if (before[section][key] != value) changed.insert(section + " " + key);
    EXPECT_EQ(changed, (std::set<std::string>{"options language", "options ask", "options askagain", "options suitcase",
                                              "city suitcase", "city 0,2", "translation cut"}));
    size_t keys = 0, keysBefore = 0;
    for (auto& [section, k] : after) keys += k.size();
    for (auto& [section, k] : before) keysBefore += k.size();
    EXPECT_EQ(keys, keysBefore);
    EXPECT_EQ(after["options"]["language"], "7.000000");
    EXPECT_EQ(after["town"]["character[0,3]"], "Ada");
    EXPECT_EQ(after["extra"]["note"], "mine");
}

// A full save that cannot be written (a read-only file here; a full disk
// fails the same way) leaves what it was to store in memory alone. The next
// save of the settings, made once the file can be written again, stores it
// all: the settings written over the file as it was would let the title
// menu's notice go while the progress was lost (a language picked restarts
// the game from the file). Once written, the quick save is quick again.
TEST_F(Save, AFullSaveThatCouldNotBeWrittenIsMadeByTheNextQuickSave) {
    SaveFile("save.ekr", "[extra]\r\nnote=\"mine\"\r\n");
    Load();
    namespace fs = std::filesystem;
    fs::permissions(Path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    Gv(kv_global::achiev).set(2, 2, "yes");
    Gv(kv_global::check_enemy).set(4, 0, "seen");
    Gv(kv_global::can_load) = 1;
    FullSave();
    ExpectNoScriptError();
    EXPECT_EQ(Bytes(), "[extra]\r\nnote=\"mine\"\r\n");
    EXPECT_EQ(Gv(kv_global::continue_refused).get().real(), run_keys::kRefusedSaveFailed);

    fs::permissions(Path(), fs::perms::owner_write, fs::perm_options::add);
    Gv(kv_global::language) = 7;
    Run(kiv_Script_scr_systemsave_quick, {});
    ExpectNoScriptError();
    Ini after = Parse(Bytes());
    EXPECT_EQ(after["achievement"]["2,2"], "yes");
    EXPECT_EQ(after["enemies"]["004"], "seen");
    EXPECT_EQ(after["town"]["status"], "1.000000");
    EXPECT_EQ(after["options"]["language"], "7.000000");
    EXPECT_EQ(after["extra"]["note"], "mine");
    EXPECT_EQ(Gv(kv_global::continue_refused).get().real(), run_keys::kRefusedNone);

    Gv(kv_global::check_enemy).set(4, 0, "");  // not a quick-save key
    Run(kiv_Script_scr_systemsave_quick, {});
    EXPECT_EQ(Parse(Bytes())["enemies"]["004"], "seen");
    Load();
    EXPECT_EQ(Text(Gv(kv_global::check_enemy).get()[4][0]), "seen");
    ExpectNoScriptError();
}

// A save file deleted, cut or written over with damaged bytes while the
// game runs, after the start read it whole: the next settings save would
// write its few keys alone or over what can still be read, and the next
// start would find the rest of the progress gone. It writes the full save
// instead, from memory, which holds it all; damaged bytes are kept aside
// whole. A start without a file has nothing to lose: its settings save
// writes its own keys alone.
TEST_F(Save, ASaveGoneOrDamagedWhileTheGameRunsGetsAllOfMemoryFromTheNextQuickSave) {
    Load();
    Gv(kv_global::achiev).set(2, 2, "yes");
    Gv(kv_global::check_enemy).set(4, 0, "seen");
    FullSave();
    const std::string whole = Bytes();
    const size_t at = whole.find("004=\"seen\"");
    ASSERT_NE(at, std::string::npos) << whole;
    struct Case {
        const char* name;
        const char* bytes;  // null: the file is deleted
        bool full;          // the progress comes back
    };
    const std::string cut = whole.substr(0, at + 7);
    const Case cases[] = {{"cut", cut.c_str(), true}, {"deleted", nullptr, true}, {"deleted, no file at the start", nullptr, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(Path("save.ekr.damaged"));
        if (!c.full) {
            std::filesystem::remove(Path());
            Load();
            Gv(kv_global::achiev).set(2, 2, "yes");
        }
        if (c.bytes) SaveFile("save.ekr", c.bytes);
        else std::filesystem::remove(Path());
        Gv(kv_global::volume_ini) = 0.3;
        Run(kiv_Script_scr_systemsave_quick, {});
        ExpectNoScriptError();
        EXPECT_EQ(Bytes("save.ekr.damaged"), c.bytes ? c.bytes : "");
        Ini after = Parse(Bytes());
        EXPECT_EQ(after["achievement"]["2,2"], c.full ? "yes" : "");
        EXPECT_EQ(after["enemies"]["004"], c.full ? "seen" : "");
        EXPECT_EQ(after["options"]["volume"], "0.300000");
        if (!c.full) {
            EXPECT_EQ(KeyLines(Bytes()), 31);
        }
        Gv(kv_global::achiev).set(2, 2, "");
        Load();
        EXPECT_EQ(Text(Gv(kv_global::achiev).get()[2][2]), c.full ? "yes" : "");
    }
    ExpectNoScriptError();
}

// A save grown past the INI reader's limit (a 100 MB section after the
// game's own keys): the start-up load reads every key before the limit, and
// the settings save that follows writes them back with its own, as over a
// file cut there; the file is kept aside whole as "save.ekr.damaged" and
// the console says so. (Read as nothing, it once left the settings save's
// 31 keys alone in the file.)
TEST_F(Save, ASaveOverTheReadersLimitKeepsItsKeysThroughTheNextSettingsSave) {
    Load();
    Gv(kv_global::achiev).set(2, 2, "yes");
    Gv(kv_global::check_enemy).set(4, 0, "seen");
    FullSave();
    const int keys = KeyLines(Bytes());
    {
        const std::string line = "; " + std::string(1020, 'n') + "\r\n";
        std::string block;
        while (block.size() < (1u << 20)) block += line;
        std::ofstream out(Path(), std::ios::binary | std::ios::app);
        out << "[notes]\r\n";
        for (int i = 0; i < 100; ++i) out << block;
    }
    const uintmax_t size = std::filesystem::file_size(Path());
    ASSERT_GT(size, (uintmax_t)(64u << 20));
    Gv(kv_global::achiev).set(2, 2, "");
    testing::internal::CaptureStderr();
    Load();
    std::string console = testing::internal::GetCapturedStderr();
    EXPECT_NE(console.find("'save.ekr' is too large (" + std::to_string(size) + " bytes; what lies within its first"),
              std::string::npos)
        << console;
    EXPECT_EQ(Text(Gv(kv_global::achiev).get()[2][2]), "yes");
    Gv(kv_global::volume_ini) = 0.3;
    Run(kiv_Script_scr_systemsave_quick, {});
    ExpectNoScriptError();
    EXPECT_EQ(std::filesystem::file_size(Path("save.ekr.damaged")), size);
    const std::string after = Bytes();
    EXPECT_EQ(KeyLines(after), keys);
    Ini read = Parse(after);
    EXPECT_EQ(read["achievement"]["2,2"], "yes");
    EXPECT_EQ(read["enemies"]["004"], "seen");
    EXPECT_EQ(read["options"]["volume"], "0.300000");
}

// The reset erases its 484 keys (and adds the few it writes that nothing
// reads), leaves the rest of the file as it was, and restarts the game.
TEST_F(Save, TheResetErasesItsKeysAndRestarts) {
    SaveFile("save.ekr", "[extra]\r\nnote=\"mine\"\r\n");
    Load();
    for (int r = 1; r <= 12; ++r)
        for (int c = 0; c <= 8; ++c) Gv(kv_global::achiev).set(r, c, "1234");
    for (int n = 1; n <= 21; ++n) Gv(kv_global::ending).set(n, "5678");
    for (const std::string& k : Words(kMysteryKeys)) Flag(k) = "yes";
    for (int n = 1; n <= 9; ++n) Gv(kv_global::check_pantheon).set(n, 0, "123456");
    for (int n = 1; n <= 100; ++n) Gv(kv_global::check_enemy).set(n, 0, "abcde");
    for (int n = 1; n <= 180; ++n) Gv(kv_global::check_event).set(n, 0, "fghij");
    Gv(kv_global::language) = 3;
    FullSave();
    Ini before = Parse(Bytes());
    Lines().clear();
    Run(kiv_Script_scr_resetprogress, {});
    ExpectNoScriptError();
    EXPECT_EQ(PendingRoom, PENDING_RESTART);
    EXPECT_FALSE(HasLine("Ini closing..."));
    Ini after = Parse(Bytes());
    std::set<std::string> changed, added;
    for (auto& [section, keys] : after)
        for (auto& [key, value] : keys) {
            if (!before[section].count(key)) added.insert(section + " " + key);
            else if (before[section][key] != value) changed.insert(section + " " + key);
            if (before[section][key] != value) {
                EXPECT_EQ(value, "") << section << " " << key;
            }
        }
    // All but "ramen_c", "orvik_c" and events 181-200, which the full save
    // does not write, were there.
    EXPECT_EQ(changed.size(), 484u - 2u - 20u);
    std::set<std::string> expectAdded = {"mysteries ramen_c", "mysteries orvik_c"};
    for (int n = 181; n <= 200; ++n) expectAdded.insert("events " + Three(n));
    EXPECT_EQ(added, expectAdded);
    EXPECT_EQ(after["achievement"]["9,0"], "1234");
    EXPECT_EQ(after["achievement"]["10,0"], "1234");
    EXPECT_EQ(after["achievement"]["11,1"], "");
    EXPECT_EQ(after["achievement"]["21"], "");
    EXPECT_EQ(after["enemies"]["097"], "");
    EXPECT_EQ(after["enemies"]["098"], "abcde");
    EXPECT_EQ(after["enemies"]["100"], "abcde");
    EXPECT_EQ(after["pantheon"], before["pantheon"]);
    EXPECT_EQ(after["options"], before["options"]);
    EXPECT_EQ(after["city"], before["city"]);
    EXPECT_EQ(after["extra"]["note"], "mine");
    // A second reset changes nothing.
    std::string once = Bytes();
    Run(kiv_Script_scr_resetprogress, {});
    EXPECT_EQ(Parse(Bytes()), Parse(once));
}

// A saved run of the keys it cannot be continued without.
std::string SavedRunSection() {
    std::string run = "[town]\r\nstatus=\"1.000000\"\r\ncharacter[0,0]=\"150\"\r\ncharacter[0,3]=\"ICHIKA\"\r\n";
    for (int k : {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12}) run += "character[0," + std::to_string(k) + "]=\"5.000000\"\r\n";
    run += "doom[0,0]=\"-12.000000\"\r\ndoom[0,1]=\"4.000000\"\r\ndoom[0,2]=\"2.000000\"\r\n";
    for (int k = 0; k <= 4; ++k) run += "story[0," + std::to_string(k) + "]=\"" + std::to_string(3 * k + 1) + "\"\r\n";
    return run;
}

// The reset writes its keys over the file as it is. A file that lacks what
// memory holds (the last full save failed; deleted or cut while the game
// ran, after memory held it whole) gets the full save first: the reset over
// it alone left the settings, the saved run and the pantheon out of the
// file, and the restart read them lost. The progress the reset erases is
// erased all the same.
TEST_F(Save, AResetOverAFileThatLacksWhatMemoryHoldsKeepsTheSettingsTheRunAndThePantheon) {
    namespace fs = std::filesystem;
    enum class Change { Deleted, Cut, FullSaveFailed };
    const struct {
        const char* name;
        Change change;
    } cases[] = {{"deleted", Change::Deleted}, {"cut", Change::Cut}, {"full save failed", Change::FullSaveFailed}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(Path("save.ekr.damaged"));
        SaveFile("save.ekr", SavedRunSection() + "[achievement]\r\n2,2=\"yes\"\r\n");
        Load();
        ASSERT_EQ(Gv(kv_global::can_load).get().real(), 1);
        Gv(kv_global::volume_ini) = 0.3;
        Gv(kv_global::check_pantheon).set(1, 0, "123456");
        Gv(kv_global::check_enemy).set(4, 0, "seen");
        if (c.change == Change::FullSaveFailed)
            fs::permissions(Path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        FullSave();
        if (c.change == Change::FullSaveFailed) {
            ASSERT_EQ(Parse(Bytes())["pantheon"].count("001"), 0u) << "the full save failed";
            fs::permissions(Path(), fs::perms::owner_write, fs::perm_options::add);
        }
        const std::string whole = Bytes();
        if (c.change == Change::Deleted) fs::remove(Path());
        if (c.change == Change::Cut) SaveFile("save.ekr", whole.substr(0, whole.find("[town]") + 20));
        PendingRoom = PENDING_NONE;
        Run(kiv_Script_scr_resetprogress, {});
        ExpectNoScriptError();
        EXPECT_EQ(PendingRoom, PENDING_RESTART);
        Ini after = Parse(Bytes());
        EXPECT_EQ(after["options"]["volume"], "0.300000");
        EXPECT_EQ(after["pantheon"]["001"], "123456");
        EXPECT_EQ(after["town"]["status"], "1.000000");
        EXPECT_EQ(after["town"]["character[0,3]"], "ICHIKA");
        EXPECT_EQ(after["town"]["story[0,4]"], "13");
        EXPECT_EQ(after["town"].count("damaged"), 0u);
        EXPECT_EQ(after["achievement"]["2,2"], "");
        EXPECT_EQ(after["enemies"]["004"], "");
        // The restart's load: the run is offered, the settings as set.
        Gv(kv_global::volume_ini) = 0.8;
        Load();
        EXPECT_EQ(Gv(kv_global::can_load).get().real(), 1);
        EXPECT_EQ(Gv(kv_global::continue_refused).get().real(), run_keys::kRefusedNone);
        EXPECT_DOUBLE_EQ(Gv(kv_global::volume_ini).get().real(), 0.3);
    }
    PendingRoom = PENDING_NONE;
    ExpectNoScriptError();
}

// A reset that cannot be written (a read-only file; a full disk fails the
// same way), or the full save before it, does not restart the game, which
// would read the file back over what memory alone holds: the file and the
// progress in memory stay as they were, the console says why and the title
// menu says the last save could not be written.
TEST_F(Save, AResetThatCannotBeWrittenDoesNotRestartAndLosesNothing) {
    namespace fs = std::filesystem;
    for (bool fullSaveFailed : {false, true}) {
        SCOPED_TRACE(fullSaveFailed ? "after a full save that failed" : "over a whole file");
        fs::remove(Path());
        SaveFile("save.ekr", "[extra]\r\nnote=\"mine\"\r\n");
        Load();
        Gv(kv_global::achiev).set(2, 2, "yes");
        if (!fullSaveFailed) FullSave();
        fs::permissions(Path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        if (fullSaveFailed) FullSave();
        const std::string before = Bytes();
        Gv(kv_global::continue_refused) = run_keys::kRefusedNone;
        Lines().clear();
        PendingRoom = PENDING_NONE;
        Run(kiv_Script_scr_resetprogress, {});
        ExpectNoScriptError();
        EXPECT_EQ(PendingRoom, PENDING_NONE) << "the game restarts";
        EXPECT_EQ(Bytes(), before);
        EXPECT_EQ(Text(Gv(kv_global::achiev).get()[2][2]), "yes");
        EXPECT_EQ(Gv(kv_global::continue_refused).get().real(), run_keys::kRefusedSaveFailed);
        EXPECT_TRUE(HasLine("[SAVE]: the progress is not reset: 'save.ekr' could not be written"));
    }
    fs::permissions(Path(), fs::perms::owner_write, fs::perm_options::add);
    PendingRoom = PENDING_NONE;
}

// ---- The start-up load ----

// The settings read: a missing key takes its default, and a value no
// screen could have stored takes it too, with one console line per refused
// key; the planner's cells read 0 for what is not a number.
TEST_F(Save, TheSettingsComeFromTheSaveOrTheirDefaults) {
    struct Case {
        const char* name;
        const char* save;  // nullptr: no save file
        double volume, sfx, scale, palette, language, bit, wavy, cell;
        int refused;
    } cases[] = {
        {"first run", nullptr, 0.8, 0.8, 2, 1, 0, 1, 1, 0, 0},
        {"only a volume", "[options]\nvolume=0.3\n", 0.3, 0.8, 2, 1, 0, 1, 1, 0, 0},
        {"several keys", "[options]\nscale=3\npalette=73\nlanguage=7\nwavy=0\nbit=2\n[city]\n1,1=4\n", 0.8, 0.8, 3,
         73, 7, 2, 0, 4, 0},
        {"the edges", "[options]\nvolume=0\nsfxvolume=1\nscale=1\npalette=0\nbit=1\n", 0, 1, 1, 0, 0, 1, 1, 0, 0},
        {"out of range", "[options]\nlanguage=\"12\"\nscale=\"7\"\nvolume=\"1e999\"\nsfxvolume=1.5\npalette=74\n"
                         "bit=1.5\nwavy=nan\n[city]\n1,1=inf\n",
         0.8, 0.8, 2, 1, 0, 1, 1, 0, 8},
        {"not numbers", "[options]\nscale=big\nlanguage=-1\nvolume=-0.1\n", 0.8, 0.8, 2, 1, 0, 1, 1, 0, 3},
        {"a capital section", "[Options]\nscale=3\n", 0.8, 0.8, 2, 1, 0, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(Path());
        if (c.save) SaveFile("save.ekr", c.save);
        std::string bytes = Bytes();
        Gv(kv_global::bit_line) = 1;
        Gv(kv_global::short_ini) = 1;
        Lines().clear();
        Load();
        EXPECT_EQ(Gv(kv_global::volume_ini).real(), c.volume);
        EXPECT_EQ(Gv(kv_global::sfxvolume_ini).real(), c.sfx);
        EXPECT_EQ(Gv(kv_global::screen_scale).real(), c.scale);
        EXPECT_EQ(Gv(kv_global::my_palette).real(), c.palette);
        EXPECT_EQ(Gv(kv_global::language).real(), c.language);
        EXPECT_EQ(Gv(kv_global::bit_ini).real(), c.bit);
        EXPECT_EQ(Gv(kv_global::wavy_ini).real(), c.wavy);
        EXPECT_EQ(Gv(kv_global::cityaction)[1][1].real(), c.cell);
        EXPECT_EQ(Gv(kv_global::neighbor_init).real(), 1);
        EXPECT_EQ(Gv(kv_global::bit_line).real(), 0);
        EXPECT_EQ(Gv(kv_global::short_ini).real(), 0);
        int refused = 0;
        for (const std::string& l : Lines()) refused += l.find("[LOAD]: ") != std::string::npos;
        EXPECT_EQ(refused, c.refused);
        EXPECT_TRUE(HasLine("Ini closing..."));
        // The cursor shows its saving indicator after a load too.
        EXPECT_EQ(Of(kv_object::o_cursor, saving).get().real(), 1);
        ExpectNoScriptError();
        // Reading never writes the save.
        EXPECT_EQ(std::filesystem::exists(Path()), c.save != nullptr);
        EXPECT_EQ(Bytes(), bytes);
    }
    std::filesystem::remove(Path());
    SaveFile("save.ekr", "[options]\nscale=\"7\"\n");
    Lines().clear();
    Load();
    EXPECT_TRUE(HasLine("[LOAD]: options \"scale\" holds 7, which is no value of that setting; 2 is used"));
}

// The progress sections read every key of their own, as stored, and no
// other: "12,1" and row 11 whatever the gate, "orvik_c" too; keys with
// leading zeros, other numbers and a capital section are not theirs.
TEST_F(Save, TheProgressSectionsReadTheirKeysAsStored) {
    Gv(kv_global::check_event).set(4, 1, "The label");
    Gv(kv_global::vormelin).set(6, 0);
    SaveFile("save.ekr",
             "[achievement]\n3,4=yes\n12,1=\"0417\"\n11,8=\"1111\"\n7=\"0007\"\n03,5=\"padded\"\n0,0=x\n22=x\n"
             "[mysteries]\ncoma_b=yes\nvek03_a=\"123456\"\norvik_c=\"yes\"\nramen_c=\"yes\"\n"
             "[pantheon]\n007=yes\n010=x\n7=x\n"
             "[enemies]\n004=yes\n097=\"abcde\"\n000=x\n101=x\n"
             "[Events]\n001=x\n[events]\n4=x\n0004=x\n181=x\n180=\"last\"\n");
    Gv(kv_global::achiev).set(5, 5, "stale");
    Flag("janitor_a") = "stale";
    Load();
    ExpectNoScriptError();
    EXPECT_EQ(Text(Gv(kv_global::achiev)[3][4]), "yes");
    EXPECT_EQ(Text(Gv(kv_global::achiev)[12][1]), "0417");
    EXPECT_EQ(Text(Gv(kv_global::achiev)[11][8]), "1111");
    EXPECT_EQ(Text(Gv(kv_global::achiev)[3][5]), "");
    EXPECT_EQ(Text(Gv(kv_global::achiev)[5][5]), "");
    EXPECT_EQ(Text(Gv(kv_global::ending)[7]), "0007");
    EXPECT_EQ(Text(Gv(kv_global::ending)[21]), "");
    EXPECT_EQ(Text(Flag("coma_b").get()), "yes");
    EXPECT_EQ(Text(Flag("vek03_a").get()), "123456");
    EXPECT_EQ(Text(Flag("orvik_c").get()), "yes");
    EXPECT_EQ(Text(Flag("janitor_a").get()), "");
    EXPECT_EQ(Text(Gv(kv_global::check_pantheon)[7][0]), "yes");
    EXPECT_EQ(Text(Gv(kv_global::check_pantheon)[1][0]), "");
    EXPECT_EQ(Text(Gv(kv_global::check_enemy)[4][0]), "yes");
    EXPECT_EQ(Text(Gv(kv_global::check_enemy)[97][0]), "abcde");
    EXPECT_EQ(Text(Gv(kv_global::check_enemy)[100][0]), "");
    EXPECT_EQ(Text(Gv(kv_global::check_event)[1][0]), "");
    EXPECT_EQ(Text(Gv(kv_global::check_event)[4][0]), "");
    EXPECT_EQ(Text(Gv(kv_global::check_event)[4][1]), "The label");
    EXPECT_EQ(Text(Gv(kv_global::check_event)[180][0]), "last");
    EXPECT_EQ(B("array_length", {Gv(kv_global::check_event).get()}).real(), 181);
    Gv(kv_global::vormelin).set(6, kv_switch::kSwitch6);
}

// Hand-edited and damaged files: each boots to the title menu without a
// script error, and the file is left as it was (and, where the INI reader
// cannot read it to its end, finds it cut inside a value, finds keys
// before its first section line or reads through a damaged line, a copy of
// it kept whole as "save.ekr.damaged").
TEST_F(Save, HandEditedAndDamagedFilesBootToTheTitleMenuAndLoseNothing) {
    std::mt19937 random(94);
    std::string noise;
    for (int i = 0; i < 3000; ++i) noise += (char)(random() & 0xFF);
    std::string full;
    {
        Load();
        Gv(kv_global::achiev).set(1, 1, "2222");
        FullSave();
        full = Bytes();
    }
    struct Case {
        const char* name;
        std::string bytes;
        bool exists, damaged;
    } cases[] = {
        {"no file", "", false, false},
        {"empty", "", true, false},
        {"random bytes", "[options]\r\n" + noise, true, true},
        {"cut inside a value", full.substr(0, full.find("1,1=\"2222") + 7), true, true},
        {"zero bytes", std::string(4096, '\0'), true, true},
        {"no section", "wavy=\"1.000000\"\r\nnot a save at all\r\n", true, true},
        {"cut inside a key", full.substr(0, full.find("1,1=\"2222") + 2), true, true},
        // A flipped byte: text after a closing quote, a closing quote lost.
        {"text after a closing quote", std::string(full).replace(full.find("1,1=\"2222") + 10, 1, "Q"), true, true},
        {"a closing quote lost", std::string(full).replace(full.find("1,1=\"2222") + 9, 1, "\r"), true, true},
        {"settings out of range", "[options]\r\nlanguage=\"12\"\r\nscale=\"7\"\r\nvolume=\"1e999\"\r\n", true, false},
        {"zero-padded keys", "[achievement]\r\n01,1=\"2222\"\r\n[events]\r\n1=\"abcde\"\r\n[city]\r\n01,1=\"3\"\r\n", true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(Path());
        std::filesystem::remove(Path("save.ekr.damaged"));
        if (c.exists) SaveFile("save.ekr", c.bytes);
        errors().clear();
        Lines().clear();
        testing::internal::CaptureStderr();
        B("game_restart", {});
        RunFrames(70);
        std::string console = testing::internal::GetCapturedStderr();
        EXPECT_EQ(g_RoomIndex, kv_room::menu_room);
        ExpectNoScriptError();
        EXPECT_TRUE(HasLine("language loaded: 0"));
        EXPECT_EQ(std::filesystem::exists(Path("save.ekr.damaged")), c.damaged);
        if (c.damaged) {
            EXPECT_TRUE(Bytes() == c.bytes) << "nothing is written over it before a save";
            EXPECT_TRUE(Bytes("save.ekr.damaged") == c.bytes) << "the damaged file is kept whole";
            EXPECT_NE(console.find("'save.ekr' is damaged at line"), std::string::npos) << console;
        } else {
            EXPECT_EQ(std::filesystem::exists(Path()), c.exists);
            EXPECT_EQ(Bytes(), c.bytes);
        }
        EXPECT_EQ(Gv(kv_global::screen_scale).real(), 2);
        EXPECT_EQ(Gv(kv_global::volume_ini).real(), 0.8);
        EXPECT_EQ(Gv(kv_global::cityaction)[1][1].real(), 0);
        EXPECT_EQ(Text(Gv(kv_global::check_event)[1][0]), "");
    }
}

// ---- The console form and the start-up loader ----

// On the console the full save's text goes to "my_save_file.sav" with one
// zero byte after it; the quick save and the reset start from that text, so
// the console save keeps what they do not write.
TEST_F(Save, TheConsoleSaveHoldsTheTextAndOneZeroByteAndKeepsWhatItDoesNotWrite) {
    Load();
    Gv(kv_global::check_event).set(9, 0, "abcde");
    Gv(kv_global::check_pantheon).set(2, 0, "yes");
    const std::string file = "save_folder/my_save_file.sav";
    // The frames that complete the save run on the desktop path: the
    // console's own objects are not there to serve the console path.
    auto saveAndWait = [&](ScriptFunction script) {
        double before = Gv(kv_global::saveid).real();
        Gv(kv_global::target_platform) = 1;
        Run(script, {});
        Gv(kv_global::target_platform) = 0;
        EXPECT_NE(Gv(kv_global::saveid).real(), before);
        RunFrames(3);
    };
    saveAndWait(kiv_Script_scr_systemsave);
    std::string text = Bytes(file);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\0');
    EXPECT_EQ(text.find('\0'), text.size() - 1);
    EXPECT_EQ(text.rfind(kHead + "[events]\r\n", 0), 0u);
    EXPECT_EQ(Parse(text)["events"]["009"], "abcde");
    EXPECT_FALSE(std::filesystem::exists(Path()));
    Gv(kv_global::language) = 6;
    saveAndWait(kiv_Script_scr_systemsave_quick);
    Ini quick = Parse(Bytes(file));
    EXPECT_EQ(quick["options"]["language"], "6.000000");
    EXPECT_EQ(quick["events"]["009"], "abcde");
    saveAndWait(kiv_Script_scr_resetprogress);
    Ini reset = Parse(Bytes(file));
    EXPECT_EQ(reset["events"]["009"], "");
    EXPECT_EQ(reset["pantheon"]["002"], "yes");
    EXPECT_EQ(reset["options"]["language"], "6.000000");
    EXPECT_NE(PendingRoom, PENDING_RESTART);
    ExpectNoScriptError();
}

// The start-up loader asks for the console buffer on the desktop too; its
// completion (no file: status 0) reads "save.ekr" and frees the buffer.
TEST_F(Save, TheStartUpLoaderReadsTheSaveAndFreesItsBuffer) {
    SaveFile("save.ekr", "[options]\r\nscale=\"3.000000\"\r\n");
    Gv(kv_global::screen_scale) = 1;
    QVObjectBase* elder = Make(kv_object::oGod_elder, 0, 0);
    ASSERT_NE(elder, nullptr);
    double buffer = Gv(kv_global::loadbuff).real();
    EXPECT_TRUE(B("buffer_exists", {buffer}).truth());
    RunFrames(3);
    EXPECT_EQ(Gv(kv_global::screen_scale).real(), 3);
    EXPECT_FALSE(B("buffer_exists", {buffer}).truth());
    ExpectNoScriptError();
    B("instance_destroy", {static_cast<CInstance*>(elder)->id});
}

}  // namespace
