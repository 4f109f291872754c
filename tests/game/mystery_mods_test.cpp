// Mystery mods: the mystery loader on fixture folders in the test's own save
// area (the rows it fills key by key, its lines, slots and counters, its
// shuffle under a fixed seed), its earlier form, the hostile files the
// guard refuses, the home card's and the board's lists of custom mysteries,
// the modded character's sheet and the mods tab's info line.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "BuiltinRecorder.h"
#include "MysteryModsRun.h"
#include "GamePicture.h"
#include "RealGame.h"
#include "game/PendingReport.h"
#include "game/scripts/mods/ModGuard.h"
#include "game/scripts/mods/MysteryMod.h"
#include "runtime/core/Random.h"

void kiv_Object_omenu_front_KeyPress_38(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_card_home_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

using game_picture::WritePng;

std::string Example(const char* path) {
    std::ifstream in(std::string(KV_SOURCE_DIR "/game/mods/examples/") + path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class MysteryModsLoader : public RealGame {
protected:
    void SetUp() override {
        RealGame::SetUp();
        ASSERT_TRUE(BootToTheTitleMenu());
        menu_ = FirstInstance(kv_object::omenu_front);
        ASSERT_NE(menu_, nullptr);
        std::filesystem::remove_all(Folder());
    }
    static std::string Folder() { return Runner_GetSaveDirectory() + std::string("mystery"); }
    void Load() {
        Lines().clear();
        Run(kiv_Script_mod_lookformystery, {}, menu_);
    }
    static void File(const std::string& name, const std::string& text) { SaveFile("mystery/" + name, text); }
    static void Picture(const std::string& name, int w = 16, int h = 16) {
        SaveFile("mystery/" + name, "");
        WritePng(Folder() + "/" + name, std::vector<uint32_t>((size_t)w * h, 0xff3366ccu), w, h);
    }
    static kiv::Value Row(int r) { return Global(kv_global::custom_mystery)[r]; }
    static std::string Slot(int k) { return Text(Global(kv_global::custom_mysteries)[k]); }
    // The debug lines since the load began, without their line ends.
    static std::vector<std::string> Own() {
        std::vector<std::string> out;
        for (const std::string& l : Lines()) out.push_back(l.substr(0, l.find_last_not_of("\r\n") + 1));
        return out;
    }
    static int Lined(const std::string& part) {
        return (int)std::count_if(Lines().begin(), Lines().end(),
                                  [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
    static std::vector<std::string> Fanlist() {
        kiv::Value id = Global(kv_global::mystery_Fanlist);
        std::vector<std::string> out;
        for (int i = 0; i < B("ds_list_size", {id}).int32(); ++i) out.push_back(Text(B("ds_list_find_value", {id, i})));
        return out;
    }
    kiv::Value M(const VariableRef& ref) const { return V(menu_, ref); }
    QVObjectBase* menu_ = nullptr;
};

TEST_F(MysteryModsLoader, TheWorkedExampleFillsItsRowKeyByKeyAndLogsInOrder) {
    Picture("lamp.png");
    File("a.ekr", "[mystery]\nname=Harbour Lights\nart=lamp.png\n[progress]\none_txt=First\ntwo_loc=school\ntwo_txt=Second\n");
    Load();
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
    kiv::Value row = Row(0);
    ASSERT_TRUE(B("is_array", {row}).truth());
    EXPECT_EQ(B("array_length", {row}).real(), 102);
    EXPECT_EQ(Text(row[0]), "Harbour Lights");
    EXPECT_EQ(Text(row[3]), "lamp.png");
    EXPECT_NE(row[4].real(), kv_mods::kMissingPicture);
    EXPECT_EQ(B("sprite_get_width", {row[4]}).real(), 16);
    // Pictures never named leave their cells as a fresh row has them.
    for (int c : {6, 42, 45, 52, 62, 70, 80, 81, 94, 95}) EXPECT_TRUE(row[c].isReal() && row[c].real() == 0) << c;
    EXPECT_EQ(Text(row[11]), "downtown");
    EXPECT_EQ(Text(row[12]), "First");
    EXPECT_EQ(Text(row[14]), "school");
    EXPECT_EQ(Text(row[15]), "Second");
    for (int k = 3; k <= 10; ++k) {
        EXPECT_EQ(Text(row[3 * k + 8]), "downtown") << k;
        EXPECT_EQ(Text(row[3 * k + 9]), "") << k;
    }
    for (int c : {1, 2, 5, 7, 10, 13, 16, 41, 44, 50, 57, 58, 59, 60, 66, 67, 68, 69, 79, 82, 83, 84, 86, 88, 90, 92, 93, 96,
                  97, 98, 99, 101})
        EXPECT_TRUE(row[c].isString() && Text(row[c]).empty()) << c;
    for (int c : {71, 78, 85, 87, 89, 91}) EXPECT_TRUE(row[c].isReal() && row[c].real() == 0) << c;
    EXPECT_EQ(row[43].real(), 2) << "step three is the lowest empty one";
    std::vector<std::string> expected = {"[custom mystery]: init!", "[custom mystery]: mystery folder check: exists",
                                         "[custom mystery]: mystery 0: a.ekr", "[custom mystery]: mystery 1: "};
    for (int n = 9; n >= 1; --n) expected.push_back("[custom mystery]: pre-shuffle mystery " + std::to_string(n) + " cleared!");
    for (const char* l : {"[custom mystery]: shuffled mystery 0: a.ekr", "art: ", "sprite found: lamp.png",
                          "mystery loaded: Harbour Lights", "Ini closing..."})
        expected.push_back(l);
    EXPECT_EQ(Own(), expected);
    EXPECT_EQ(Fanlist(), std::vector<std::string>{"a.ekr"});
    EXPECT_EQ(Global(kv_global::ile_mysteries).real(), 1);
    EXPECT_EQ(M(kv_self::s).real(), 1);
    for (int k = 1; k <= 9; ++k) EXPECT_EQ(Slot(k), "") << k;
}

TEST_F(MysteryModsLoader, StepCountsKeyFormsAndCellsThatKeepAnEarlierLoad) {
    const char* const prefixes[10] = {"one", "two", "thr", "fou", "fiv", "six", "sev", "eig", "nin", "ten"};
    struct Case { const char* filled; double count; };
    for (const Case& c : {Case{"1111111111", 9}, Case{"1011111111", 1}, Case{"0111111111", 9}, Case{"1110000000", 3},
                          Case{"1101111111", 2}, Case{"1111111110", 9}, Case{"0000000000", 1}}) {
        std::string text = "[progress]\n";
        for (int k = 0; k < 10; ++k)
            if (c.filled[k] == '1') text += std::string(prefixes[k]) + "_txt=t\n";
        File("a.ekr", text);
        Load();
        EXPECT_EQ(Row(0)[43].real(), c.count) << c.filled;
    }
    // A key with nothing behind "=" is missing; a quoted empty value is not.
    File("a.ekr", "[progress]\none_loc=\ntwo_loc=\"\"\n[restricted_locations]\nschool=yes\nforest=1\nvillage=2.5\n");
    Load();
    EXPECT_EQ(Text(Row(0)[11]), "downtown");
    EXPECT_EQ(Text(Row(0)[14]), "");
    EXPECT_EQ(Row(0)[72].real(), 0);
    EXPECT_EQ(Row(0)[75].real(), 1);
    EXPECT_EQ(Row(0)[77].real(), 2.5);
    // Of two sections of one name the last counts.
    File("a.ekr", "[progress]\none_txt=early\n[progress]\ntwo_txt=late\n");
    Load();
    EXPECT_EQ(Text(Row(0)[12]), "");
    EXPECT_EQ(Text(Row(0)[15]), "late");
    // A card's picture is read only with the card's name; without one its
    // two cells keep the earlier load's values, and the rest is read.
    Picture("card.png", 8, 8);
    File("a.ekr", "[mystery]\nart=card.png\n[card_a]\nname=SALT\nart=card.png\n");
    Load();
    kiv::Value sprite = Row(0)[81], mysterySprite = Row(0)[4];
    EXPECT_EQ(B("sprite_get_width", {sprite}).real(), 8);
    File("a.ekr", "[card_a]\nart=other.png\nflavor=F\na_value=2\n[intro]\nart=0\n");
    Load();
    EXPECT_EQ(Text(Row(0)[79]), "");
    EXPECT_EQ(Text(Row(0)[80]), "card.png");
    EXPECT_EQ(Row(0)[81].real(), sprite.real());
    EXPECT_EQ(Row(0)[4].real(), mysterySprite.real()) << "no picture named: the cell keeps the earlier sprite";
    EXPECT_EQ(Text(Row(0)[82]), "F");
    EXPECT_EQ(Row(0)[85].real(), 2);
    // A picture named "0" is a name: tried, missing, the guard's picture.
    EXPECT_EQ(Text(Row(0)[5]), "0");
    EXPECT_EQ(Row(0)[6].real(), kv_mods::kMissingPicture);
    EXPECT_EQ(Lined("mod a.ekr: [intro] art: no picture \"0\""), 1);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(MysteryModsLoader, AListedFileGoneBeforeItsReadFillsItsRowWithTheDefaults) {
    SaveFile("mystery/keep.txt", "");
    Lines().clear();
    kiv::Var(g_GlobalObject, kv_global::custom_mysteries.id).set(0, kiv::Value("gone.ekr"));
    SetGlobal(kv_global::mystery_Fanlist, B("ds_list_create", {}));
    kiv::Frame frame("test", menu_, menu_, 0, nullptr);
    kv_mods::ReadMystery(frame, 0, kv_mods::MysteryOrder::kLater, kv_mods::MysteryKeys::kAll);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
    EXPECT_EQ(Text(Row(0)[0]), "");
    EXPECT_EQ(Text(Row(0)[38]), "downtown");
    EXPECT_EQ(Row(0)[43].real(), 1);
    EXPECT_EQ(Fanlist(), std::vector<std::string>{"gone.ekr"});
    EXPECT_EQ(Own(), (std::vector<std::string>{"mod gone.ekr: file: not in its folder (gone since the folder was read), "
                                                "read as empty",
                                                "sprite found: ", "mystery loaded: ", "Ini closing..."}))
        << "the file named, and a later file logs no intro-picture line";
}

TEST_F(MysteryModsLoader, EveryFileOfTheFolderIsLoadedIntoTheSlotTheShuffleGaveIt) {
    for (int files : {-1, 0, 1, 3, 10, 12}) {
        std::filesystem::remove_all(Folder());
        std::set<std::string> names;
        if (files == 0) {
            SaveFile("mystery/notes.txt", "");
            std::filesystem::create_directories(Folder() + "/folder.ekr");
        }
        for (int i = 0; i < files; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "m%02d.ekr", i);
            File(name, "[mystery]\nname=" + std::string(name, 3) + "\n");
            names.insert(name);
        }
        kiv::Var(menu_, kv_self::s.id) = 77;
        Load();
        EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
        const int n = std::max(files, 0);
        EXPECT_EQ(Lined("mystery loaded: "), n) << files;
        EXPECT_EQ((int)Fanlist().size(), n) << files;
        EXPECT_EQ(Global(kv_global::ile_mysteries).real(), files <= 0 ? 0 : files == 1 ? 1 : files - 1) << files;
        EXPECT_EQ(M(kv_self::s).real(), files < 0 ? 77 : std::max(1, files)) << files;
        EXPECT_EQ(Lined("mystery folder not found!"), files <= 0 ? 1 : 0) << files;
        EXPECT_EQ(Lined("pre-shuffle mystery"), files < 0 ? 0 : files == 0 ? 10 : files < 10 ? 10 - files : 1) << files;
        if (files <= 0) {
            EXPECT_EQ(Slot(0), "") << "never undefined: " << files;
        }
        std::set<std::string> slots;
        for (int k = 0; k < n; ++k) {
            slots.insert(Slot(k));
            EXPECT_EQ(Text(Row(k)[0]), Slot(k).substr(0, 3)) << files << " slot " << k;
            EXPECT_EQ(Fanlist()[k], Slot(k)) << "the loaded list runs in slot order";
        }
        EXPECT_EQ(slots, names) << files;
        for (int k = n; k <= 9; ++k) EXPECT_EQ(Slot(k), "") << files << " slot " << k;
    }
    EXPECT_EQ(Lined("[custom mystery]: pre-shuffle mystery 12 cleared!"), 1) << "the search's end mark is dropped";
}

TEST_F(MysteryModsLoader, ARescanOverFewerFilesKeepsTheRowsItDoesNotRead) {
    for (const char* f : {"a", "b", "c", "d", "e"}) File(std::string(f) + ".ekr", std::string("[mystery]\nname=") + f + "\n");
    Load();
    std::string four = Text(Row(3)[0]), five = Text(Row(4)[0]);
    for (const char* f : {"d", "e"}) std::filesystem::remove(Folder() + "/" + f + ".ekr");
    Load();
    for (int k = 3; k <= 9; ++k) EXPECT_EQ(Slot(k), "") << k;
    EXPECT_EQ(Text(Row(3)[0]), four);
    EXPECT_EQ(Text(Row(4)[0]), five);
    EXPECT_EQ(Fanlist().size(), 3u);
    EXPECT_EQ(Global(kv_global::ile_mysteries).real(), 2);
}

TEST_F(MysteryModsLoader, TheShuffleIsTheOneDrawAfterTheReseedAndTheDebugKeyRunsItAgain) {
    for (const char* f : {"a", "b", "c", "d", "e", "f"}) File(std::string(f) + ".ekr", "[mystery]\nname=x\n");
    // An ordinary run is reseeded from the clock.
    const bool fixed = Random_HasFixedSeed();
    Random_ClearFixedSeed();
    B("random_set_seed", {5});
    Load();
    EXPECT_NE(B("random_get_seed", {}).real(), 5);
    // A run a test seeds keeps its generator: the shuffle is the load's one draw.
    Random_SetFixedSeed(4242);
    Load();
    double after = B("irandom", {1000000}).real();
    // The listing's order, from its lines.
    kiv::Value list = B("ds_list_create", {});
    for (const std::string& l : Own())
        if (l.rfind("[custom mystery]: mystery ", 0) == 0 && l.find("check") == std::string::npos &&
            l.substr(l.find(": ", 18) + 2) != "")
            B("ds_list_add", {list, kiv::Value(l.substr(l.find(": ", 18) + 2).c_str())});
    ASSERT_EQ(B("ds_list_size", {list}).real(), 6);
    Random_SetFixedSeed(4242);
    B("ds_list_shuffle", {list});
    for (int k = 0; k < 6; ++k) EXPECT_EQ(Slot(k), Text(B("ds_list_find_value", {list, k}))) << k;
    EXPECT_EQ(B("irandom", {1000000}).real(), after) << "the loading draws nothing more";
    if (!fixed) Random_ClearFixedSeed();
    SetGlobal(kv_global::debug, 0);
    Lines().clear();
    kiv_Object_omenu_front_KeyPress_38(menu_, menu_);
    EXPECT_EQ(Lined("[custom mystery]: init!"), 0);
    SetGlobal(kv_global::debug, 1);
    kiv_Object_omenu_front_KeyPress_38(menu_, menu_);
    EXPECT_EQ(Lined("[custom mystery]: init!"), 1);
    EXPECT_EQ(Lined("mystery loaded: x"), 6);
}

TEST_F(MysteryModsLoader, TheEarlierLoaderReadsInSearchOrderWithoutTheCards) {
    for (int i = 0; i < 12; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "o%02d.ekr", i);
        File(name, "[mystery]\nname=" + std::string(name, 3) + "\n[card_a]\nname=CARD\n[big_ending]\nend_txt=end\nend_txta=more\n");
    }
    EXPECT_TRUE(B("is_method", std::vector<kiv::Value>{Global(kv_global::mod_lookformysteryOLD)}).truth()) << "bound at start-up";
    Lines().clear();
    Run(kiv_Script_mod_lookformysteryOLD, {}, menu_);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
    EXPECT_EQ(Lined("[custom mystery]"), 0);
    EXPECT_EQ(Fanlist().size(), 12u);
    for (int k = 0; k < 12; ++k) {
        EXPECT_EQ(Text(Row(k)[0]), Slot(k).substr(0, 3)) << k;
        EXPECT_EQ(Text(Row(k)[59]), "end") << k;
        EXPECT_EQ(B("array_length", {Row(k)}).real(), 79) << "nothing from 79 on is written: " << k;
    }
    EXPECT_EQ(Slot(12), "");
    EXPECT_EQ(Global(kv_global::ile_mysteries).real(), 11);
    EXPECT_EQ(M(kv_self::s).real(), 13);
    EXPECT_EQ(M(kv_self::uuu).real(), 9);
}

TEST_F(MysteryModsLoader, HostileFilesReadTheirDefaultsWithAConsoleLineEach) {
    Picture("ok.png");
    std::ifstream in(Folder() + "/ok.png", std::ios::binary);
    std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    File("cut.png", png.substr(0, 40));
    File("bad.ekr",
         "[mystery]\nname=Bad\nart=..\\..\\x.png\ncustom_ui=/etc/passwd\nmystery_sound=../../x.ogg\ncombat_sound=C:x\n"
         "[intro]\nart=cut.png\n[restricted_locations]\nschool=1e999\n[card_a]\nname=A\nart=ok.png\na_value=-1e999\n");
    File("huge.ekr", "");
    std::filesystem::resize_file(Folder() + "/huge.ekr", 3u << 20);
    Load();
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
    int bad = Slot(0) == "bad.ekr" ? 0 : 1, huge = 1 - bad;
    kiv::Value row = Row(bad);
    EXPECT_EQ(Text(row[0]), "Bad");
    for (int c : {4, 70, 6}) EXPECT_EQ(row[c].real(), kv_mods::kMissingPicture) << c;
    EXPECT_NE(row[81].real(), kv_mods::kMissingPicture);
    EXPECT_EQ(row[72].real(), 0);
    EXPECT_EQ(row[85].real(), 0);
    EXPECT_EQ(Text(row[67]), "");
    EXPECT_EQ(Text(row[68]), "");
    for (const char* l : {"mod bad.ekr: [mystery] art: \"..\" in the name", "mod bad.ekr: [mystery] custom_ui: an absolute path",
                          "mod bad.ekr: [mystery] mystery_sound: \"..\" in the name, music refused",
                          "mod bad.ekr: [mystery] combat_sound: a drive", "mod bad.ekr: [intro] art: picture \"cut.png\" could not be read",
                          "mod bad.ekr: school: not a finite number", "mod bad.ekr: a_value: not a finite number",
                          "mod huge.ekr: file: larger than"})
        EXPECT_EQ(Lined(l), 1) << l;
    EXPECT_EQ(Text(Row(huge)[0]), "");
    EXPECT_EQ(Text(Row(huge)[11]), "downtown");
    EXPECT_EQ(Fanlist().size(), 2u);
}

// ---- The lists of custom mysteries ----

class MysteryModsLists : public MysteryModsLoader {
protected:
    void SetUp() override {
        MysteryModsLoader::SetUp();
        Picture("tide_bell.png");
        File("tide_bell.ekr", Example("mystery/tide_bell.ekr"));
        File("b.ekr", "[mystery]\nname=Second\nauthor=Wren\ndescription=Short.\n[progress]\none_txt=a\n");
        File("c.ekr", "[mystery]\nname=Third\n");
        Load();
        B("instance_destroy", {kv_object::omenu_front});
        RunFrames(1);
        MysteryModsRun::StartARun();
        errors().clear();
        for (int k = 0; k < 3; ++k) slot_[Slot(k)] = k;
    }
    void TearDown() override {
        builtin_recorder::StopRecording();
        kv_pending::SetMode(kv_pending::Mode::RaiseError);
        MysteryModsLoader::TearDown();
    }
    // The run's position codes, entry by entry.
    static void Order(std::vector<const char*> codes) {
        kiv::Value list = B("ds_list_create", {});
        for (const char* c : codes) B("ds_list_add", {list, c});
        SetGlobal(kv_global::custommystery_order, list);
    }
    QVObjectBase* HomePage() {
        QVObjectBase* home = Make(kv_object::card_home, 0, 0);
        kiv::Var(home, kv_self::tab.id) = 2;
    kiv::Var(home, kv_self::sep.id) = 0;  // the room's page, drawn first, sets it
        return home;
    }
    static int Calls(const std::string& start) {
        return (int)std::count_if(builtin_recorder::Calls().begin(), builtin_recorder::Calls().end(),
                                  [&](const std::string& c) { return c.rfind(start, 0) == 0; });
    }
    std::map<std::string, int> slot_;
};

TEST_F(MysteryModsLists, TheHomePageListsEachMysteryAndItsHoverPanelTellsItsSlotAndSteps) {
    QVObjectBase* home = HomePage();
    std::vector<const char*> codes(10, "5");
    codes[slot_["b.ekr"]] = "12";
    codes[slot_["tide_bell.ekr"]] = "1";
    codes[slot_["c.ekr"]] = "3";
    Order(codes);
    builtin_recorder::Record("draw_text_ext");
    builtin_recorder::Record("draw_sprite");
    builtin_recorder::Record("draw_sprite_ext");
    int b = slot_["b.ekr"], tide = slot_["tide_bell.ekr"], c = slot_["c.ekr"];
    Mouse(100, 45 + 31 * b, false);
    kiv_Object_card_home_Draw_0(home, home);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
    std::string panel;
    for (const std::string& call : builtin_recorder::Calls())
        if (call.rfind("draw_text_ext 343 108 ", 0) == 0) panel = call;
    EXPECT_NE(panel.find("(Board slot B)\r\nProgress steps: 1\r\n-----\r\nShort."), std::string::npos) << panel;
    EXPECT_EQ(Calls("draw_sprite_ext 75 0 359 57 21 28 0 16777215 1"), 1);
    EXPECT_EQ(Calls("draw_sprite 52 8 0 0"), 1);
    EXPECT_EQ(Calls("draw_sprite 52 7 0 0"), 1);
    EXPECT_EQ(Calls("draw_text_ext 40 " + std::to_string(45 + 31 * b) + " Author: Wren"), 1);
    // The example's line shows its picture; a file without one shows none.
    EXPECT_EQ(Calls("draw_sprite " + Text(Row(tide)[4]) + " 0 4 " + std::to_string(29 + 31 * tide)), 1);
    EXPECT_EQ(Calls("draw_sprite 0 0 4 " + std::to_string(29 + 31 * c)), 0);
    EXPECT_EQ(Text(Row(tide)[0]), "The Tide Bell");
    EXPECT_EQ(Row(tide)[43].real(), 3);
    EXPECT_EQ(Text(Row(tide)[84]), "combat_doom");
    // A solved board slot hides its entries, line and panel.
    builtin_recorder::Calls().clear();
    kiv::Var(g_GlobalObject, kv_global::mystery_solved.id).set(2, 1);
    kiv_Object_card_home_Draw_0(home, home);
    EXPECT_EQ(Calls("draw_text_ext 343 108 "), 0);
    EXPECT_EQ(Calls("draw_text_ext 40 " + std::to_string(33 + 31 * b) + " Second"), 0);
    EXPECT_EQ(Calls("draw_text_ext 40 " + std::to_string(33 + 31 * tide) + " The Tide Bell"), 1);
}

TEST_F(MysteryModsLists, APressOnAHomeLineStartsItsMysteryWithItsBoardSlot) {
    QVObjectBase* home = HomePage();
    std::vector<const char*> codes = {"4", "14", "4", "1", "2", "3", "5", "11", "13", "15"};
    codes[2] = "12";
    Order(codes);
    for (int k : {1, 2}) kiv::Var(g_GlobalObject, kv_global::lighthouse_mystery.id).set(k, kiv::Value("taken"));
    const int curtains = Count(kv_object::o_curtain_square);
    Mouse(100, 45 + 31 * 2, true);
    kiv_Object_card_home_Draw_0(home, home);
    Mouse(300, 280, false);
    EXPECT_TRUE(Global(kv_global::cusMys_active).truth());
    EXPECT_EQ(Global(kv_global::cusMys_id).real(), 2);
    EXPECT_EQ(Global(kv_global::chosen_mystery).real(), 2);
    EXPECT_EQ(Count(kv_object::card_home), 0);
    EXPECT_EQ(Count(kv_object::o_quest_xxx_custom), 1);
    EXPECT_EQ(Text(Global(kv_global::lighthouse_mystery)[3]), Text(Row(2)[0]));
    EXPECT_EQ(Global(kv_global::lighthouse_mystery)[4].real(), 999);
    EXPECT_EQ(Count(kv_object::o_curtain_square), curtains) << "no curtain";
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(MysteryModsLists, TheBoardHidesASolvedPlacesSpotsAndAPressStartsTheMysteryOfItsSpot) {
    Order({"3", "13", "1"});
    QVObjectBase* board = Make(kv_object::card_mysteryboard, 0, 0);
    builtin_recorder::Record("draw_sprite");
    kiv::Var(g_GlobalObject, kv_global::mystery_solved.id).set(3, 1);
    const std::string sprite = Text(V(board, kv_self::sprite_index));
    Mouse(259, 64, false);
    for (int id = 0; id < 3; ++id) Run(kiv_Script_mod_mysteryboard, {id}, board);
    EXPECT_EQ(Calls("draw_sprite " + sprite + " 13 0 0"), 0) << "both codes of a solved place are hidden";
    EXPECT_EQ(Calls("draw_sprite " + sprite + " 11 0 0"), 1);
    EXPECT_EQ(Calls("draw_sprite " + sprite + " 16 0 0"), 1) << "the hover overlay";
    Lines().clear();
    Mouse(259, 64, true);
    for (int id = 0; id < 3; ++id) Run(kiv_Script_mod_mysteryboard, {id}, board);
    Mouse(300, 280, false);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
    EXPECT_EQ(Global(kv_global::cusMys_id).real(), 2);
    EXPECT_EQ(Global(kv_global::chosen_mystery).real(), 1);
    EXPECT_EQ(Count(kv_object::card_mysteryboard), 0);
    EXPECT_EQ(Count(kv_object::o_quest_xxx_custom), 1);
    EXPECT_TRUE(HasLine(Text(Row(2)[0]) + "+999"));
}

TEST_F(MysteryModsLoader, AnEmptyMysteryFolderShowsTheEmptyListText) {
    std::filesystem::create_directories(Folder());
    Load();
    B("instance_destroy", {kv_object::omenu_front});
    RunFrames(1);
    MysteryModsRun::StartARun();
    builtin_recorder::Record("draw_text_ext");
    QVObjectBase* home = Make(kv_object::card_home, 0, 0);
    kiv::Var(home, kv_self::tab.id) = 2;
    kiv::Var(home, kv_self::sep.id) = 0;  // the room's page, drawn first, sets it
    kiv_Object_card_home_Draw_0(home, home);
    bool shown = false;
    for (const std::string& call : builtin_recorder::Calls())
        shown = shown || call.find("No custom mystery is loaded.") != std::string::npos;
    builtin_recorder::StopRecording();
    kv_pending::SetMode(kv_pending::Mode::RaiseError);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---- The modded character's sheet and the mods tab's line ----

TEST_F(MysteryModsLoader, TheExampleCharacterChosenFillsTheSheetAndTheRunsStats) {
    SaveFile("character/keeper.ekr", Example("character/keeper.ekr"));
    for (int i = 0; i <= 20; ++i) kiv::Var(g_GlobalObject, kv_global::custom_character.id).set(i, kiv::Value(""));
    Run(kiv_Script_mod_init, {}, menu_);
    SetGlobal(kv_global::doom, 0);
    SetGlobal(kv_global::isCharacter_custom, 99);
    kiv::Var(menu_, kv_self::thing_pressed.id) = "char15";
    builtin_recorder::Record("audio_play_sound");
    Lines().clear();
    Run(kiv_Script_moddedcharacter_init, {0}, menu_);
    builtin_recorder::StopRecording();
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
    const double stats[6] = {2, 3, 4, 1, 3, 2};
    const VariableRef* names[6] = {&kv_global::strength, &kv_global::dexterity, &kv_global::perception,
                                   &kv_global::charisma, &kv_global::knowledge, &kv_global::luck};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Global(*names[i]).real(), stats[i]) << i;
    EXPECT_EQ(Global(kv_global::start_bonus).real(), 33);
    EXPECT_EQ(Global(kv_global::isCharacter_custom).real(), 0);
    EXPECT_EQ(Global(kv_global::chosen_modcharacter).real(), 0);
    EXPECT_EQ(Text(Global(kv_global::character_name)), "Ilse Varn");
    EXPECT_EQ(Global(kv_global::char_portrait).real(), Global(kv_global::custom_character)[0][9].real());
    EXPECT_EQ(Text(M(kv_self::char_name)), "The Lighthouse Keeper");
    EXPECT_EQ(Text(M(kv_self::char_type)),
              Text(Global(kv_global::custom_character)[0][14]) + "\r\n--- \r\nPerks:\r\nShipwright\r\nNight watch\r\n---");
    EXPECT_EQ(Text(M(kv_self::char_japanese)), "");
    EXPECT_EQ(Text(M(kv_self::thing_pressed)), "");
    EXPECT_EQ(M(kv_self::alfa).real(), 1);
    EXPECT_EQ(M(kv_self::yy).real(), 0);
    EXPECT_EQ(V(menu_, kv_self::asprite)[0].real(), Global(kv_global::custom_character)[0][8].real());
    EXPECT_EQ(V(menu_, kv_self::asizex)[0].real(), 171);
    EXPECT_EQ(std::count_if(builtin_recorder::Calls().begin(), builtin_recorder::Calls().end(),
                            [](const std::string& c) { return c.rfind("audio_play_sound 66 ", 0) == 0; }),
              1);
    EXPECT_EQ(Own().back(), "0") << "the doom on the console";
}

TEST_F(MysteryModsLoader, TheModsTabLineIsTheAuthorAndAboutOrDisabled) {
    auto row = [](const char* location, const kiv::Value& author, const char* about) {
        std::vector<kiv::Value> cells(21, kiv::Value(""));
        cells[1] = location, cells[2] = author, cells[20] = about;
        return ArrayOf(cells);
    };
    kiv::Value rows = ArrayOf({row("disabled", "Wren", "x"), row("downtown", "Wren", "Lamps at dusk"), row("school", 5, "")});
    kiv::Var(menu_, kv_self::custom_fanevent.id) = rows;
    const char* const expected[3] = {"event disabled", "Wren\r\n\tLamps at dusk", "5\r\n\t"};
    for (int k = 0; k < 3; ++k) {
        Run(kiv_Script_scriptmod_display, {k}, menu_);
        EXPECT_EQ(Text(M(kv_self::shown)), expected[k]) << k;
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

}  // namespace
