// Mod loading: the start-up pass on fixture folders in the test's own save
// area (lists, custom_event, n, header rows, the pack draws), the mods tab's
// rescan, the character scan with its rows and lines, the example mod, and
// the guard against hostile mod files.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "BuiltinRecorder.h"
#include "GamePicture.h"
#include "RealGame.h"
#include "game/scripts/mods/ModGuard.h"
#include "game/scripts/mods/ModRoutes.h"
#include "runtime/core/Random.h"

namespace mods_test {

namespace {
using game_picture::WritePng;

class ModsLoader : public RealGame {
protected:
    void SetUp() override {
        RealGame::SetUp();
        ASSERT_TRUE(BootToTheTitleMenu());
        menu_ = FirstInstance(kv_object::omenu_front);
        ASSERT_NE(menu_, nullptr);
    }
    kiv::Value M(const VariableRef& ref) const { return V(menu_, ref); }
    void ModInit() {
        for (int i = 0; i <= 20; ++i) kiv::Var(g_GlobalObject, kv_global::custom_character.id).set(i, kiv::Value(""));
        Lines().clear();
        Run(kiv_Script_mod_init, {}, menu_);
    }
    void Rescan(const char* folder) {
        SetGlobal(kv_global::mod_folder, folder);
        Lines().clear();
        Run(kiv_Script_modevent_quickinit, {}, menu_);
    }
    // The entries of the list a global names.
    static std::vector<std::string> Entries(VariableRef* list) {
        kiv::Value id = Global(*list);
        std::vector<std::string> out;
        int n = (int)B("ds_list_size", {id}).real();
        for (int i = 0; i < n; ++i) out.push_back(Text(B("ds_list_find_value", {id, i})));
        return out;
    }
    static std::string Cell(const kiv::Value& table, int r, int c) { return Text(table[r][c]); }
    // The lines written since the pass began that contain the text.
    static int Count(const std::string& part) {
        return (int)std::count_if(Lines().begin(), Lines().end(),
                                  [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
    QVObjectBase* menu_ = nullptr;
};

using List = std::vector<std::string>;
#define KV_LIST(name) &kv_global::name, #name

struct Expect {
    VariableRef* list;
    const char* name;
    List entries;
};

// Checks the lists named and that every other list is empty.
void ExpectLists(const std::vector<Expect>& expected, std::vector<std::string> (*entries)(VariableRef*)) {
    VariableRef* const* lists = kv_mods::CreatedLists();
    for (int i = 0; i < kv_mods::kListCount; ++i) {
        const Expect* e = nullptr;
        for (const Expect& x : expected)
            if (x.list == lists[i]) e = &x;
        if (e) EXPECT_EQ(entries(lists[i]), e->entries) << e->name;
        else EXPECT_TRUE(entries(lists[i]).empty()) << "list " << i << " of the creation order";
    }
}

TEST_F(ModsLoader, NoFoldersLeaveEveryListNewAndEmptyAndTheEditorReset) {
    B("ds_list_add", {Global(kv_global::downtown_fanlist), "left from the last pass"});
    ModInit();
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
    EXPECT_TRUE(HasLine("chara folder not found!"));
    EXPECT_EQ(Text(Global(kv_global::mod_folder)), "custom");
    std::string dir = Text(M(kv_self::dir));
    EXPECT_EQ(dir.substr(dir.size() - 7), "custom\\");
    EXPECT_EQ(M(kv_self::n).real(), 0);
    EXPECT_EQ(B("array_length", {M(kv_self::custom_event)}).real(), 1);
    EXPECT_EQ(Text(M(kv_self::custom_event)[0]), "");
    std::set<double> ids;
    VariableRef* const* lists = kv_mods::CreatedLists();
    for (int i = 0; i < kv_mods::kListCount; ++i) {
        ids.insert(Global(*lists[i]).real());
        EXPECT_TRUE(B("ds_exists", {Global(*lists[i]), 2}).truth()) << i;
    }
    EXPECT_EQ(ids.size(), 145u);
    ExpectLists({}, Entries);
    EXPECT_EQ(Text(M(kv_self::filename)), ".ekr");
    EXPECT_TRUE(B("is_bool", {M(kv_self::mod_preview)}).truth());
    EXPECT_EQ(M(kv_self::event_image).real(), 228);
    EXPECT_EQ(Text(M(kv_self::temp_winprizea)), "stamina");
    EXPECT_EQ(Text(M(kv_self::temp_failprizeb)), "stamina");
    EXPECT_EQ(M(kv_self::temp_winnumberb).real(), 1);
    EXPECT_EQ(M(kv_self::temp_failnumbera).real(), -1);
    EXPECT_EQ(M(kv_self::location_icon).real(), 19);
}

// The lists are made in the loader's order, each new list a larger index,
// and the rescan empties them in its own: the enemy lists, the event lists
// by place and by old god but kturufu_fanlist, the difficulty groups, the
// characters, the combined places.
TEST_F(ModsLoader, TheListsAreMadeAndEmptiedInTheirOrders) {
    ModInit();
    VariableRef* const* lists = kv_mods::CreatedLists();
    for (int i = 1; i < kv_mods::kListCount; ++i) EXPECT_LT(Global(*lists[i - 1]).real(), Global(*lists[i]).real()) << i;
    using namespace kv_global;
    const std::pair<int, VariableRef*> created[] = {
        {0, &downtown_fanlist_enemy}, {7, &apartments_fanlist_enemy}, {8, &zavadev_fanlist_enemy},
        {14, &herald_fanlist_enemy},  {15, &downtown_fanlist},        {23, &zavadev_fanlist},
        {30, &kturufu_fanlist},       {31, &schoolhospital_fanlist},  {33, &zodav_downtown_fanlist},
        {41, &raze_downtown_fanlist}, {128, &juri_apartment_fanlist}, {129, &skeptic_downtown_fanlist},
        {144, &harbringerofdoom_apartment_fanlist}};
    for (const auto& [i, list] : created) EXPECT_EQ(lists[i], list) << "created " << i;
    builtin_recorder::Calls().clear();
    builtin_recorder::Record("ds_list_clear");
    Rescan("custom");
    builtin_recorder::StopRecording();
    std::vector<double> cleared;
    for (const std::string& c : builtin_recorder::Calls())
        if (c.rfind("ds_list_clear ", 0) == 0) cleared.push_back(std::stod(c.substr(14)));
    ASSERT_EQ(cleared.size(), 144u);
    const std::pair<int, VariableRef*> emptied[] = {
        {0, &downtown_fanlist_enemy},   {14, &herald_fanlist_enemy},  {15, &downtown_fanlist},
        {22, &apartment_fanlist},       {23, &zavadev_fanlist},       {29, &herald_fanlist},
        {30, &skeptic_downtown_fanlist}, {38, &harbringerofdoom_downtown_fanlist},
        {46, &zodav_downtown_fanlist},  {141, &juri_apartment_fanlist}, {142, &schoolhospital_fanlist},
        {143, &seasideforest_fanlist}};
    for (const auto& [i, list] : emptied) EXPECT_EQ(cleared[i], Global(*list).real()) << "emptied " << i;
    EXPECT_EQ(std::count(cleared.begin(), cleared.end(), Global(kturufu_fanlist).real()), 0);
}

// The title menu runs the loader on every creation: each pass replaces the
// lists the last one made, so a return to the title leaves none behind.
TEST_F(ModsLoader, AnotherPassLeavesNoListOfTheLastBehind) {
    auto live = [] {
        int n = 0;
        for (int i = 0; i < 4096; ++i) n += B("ds_exists", {i, 2}).truth() ? 1 : 0;
        return n;
    };
    ModInit();
    const int after = live();
    ASSERT_GE(after, kv_mods::kListCount);
    for (int pass = 0; pass < 3; ++pass) ModInit();
    EXPECT_EQ(live(), after);
    EXPECT_TRUE(B("ds_exists", {Global(kv_global::mystery_Fanlist), 2}).truth());
}

// One folder, read in bytewise name order: a.ekr is the first file.
const std::vector<std::pair<std::string, std::string>> kFolder = {
    {"a.ekr", "[event]\nname=Lamps\nlocation=downtown\n"},
    {"b.ekr", "[event]\nlocation=school\ndifficulty=skeptic\n"},
    {"c.ekr", "[event]\nlocation=apartment\ndifficulty=harbinger of doom\n"},
    {"d.ekr", "[event]\nlocation=school\ncharacter=zodav\ndifficulty=skeptic\n"},
    {"e.ekr", "[event]\nlocation=gozu\ncharacter=raze\n"},
    {"f.ekr", "[event]\nlocation=schoolhospital\n"},
    {"g.ekr", "[enemy]\nname=The Tall Man\nlocation=apartment\n"},
    {"h.ekr", "[event]\nlocation=schoolhospital\n[enemy]\nname=Eel\nlocation=village\n"},
    {"i.ekr", "[event]\nlocation=downtown\nactive=0\n"},
    {"j.ekr", "[event]\nlocation=downtown\nactive=abc\n"},
    {"k.ekr", "[event]\nlocation=downtown\nactive=\"\"\n"},
    {"l.ekr", "[event]\nlocation=downtown\ndifficulty=Skeptic\n"},
    {"m.ekr", "[event]\nlocation=herald\n"},
    {"n.ekr", "[enemy]\nname=Choir\nlocation=diruzodi\n[event]\nactive=0\nlocation=seasideforest\n"},
    {"o.ekr", "[event]\nlocation=diruzodi\n"},
    {"p.ekr", "[event]\nlocation=village\nactive=2\npack=Q\n"},
    {"q.ekr", "[enemy]\nname=Gull\nlocation=seaside\n[event]\nlocation=seasideforest\n"},
};

TEST_F(ModsLoader, EachFileReachesTheListsItsHeaderSelects) {
    for (const auto& [name, text] : kFolder) SaveFile("custom/" + name, text);
    ModInit();
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
    ExpectLists({{KV_LIST(downtown_fanlist), {"a.ekr"}},
                 {KV_LIST(skeptic_school_fanlist), {"b.ekr"}},
                 {KV_LIST(harbringerofdoom_apartment_fanlist), {"c.ekr"}},
                 {KV_LIST(zodav_school_fanlist), {"d.ekr"}},
                 {KV_LIST(goizu_fanlist), {"e.ekr"}},
                 {KV_LIST(school_fanlist), {"f.ekr", "h.ekr"}},
                 {KV_LIST(hospital_fanlist), {"f.ekr", "h.ekr"}},
                 {KV_LIST(apartments_fanlist_enemy), {"g.ekr"}},
                 {KV_LIST(village_fanlist_enemy), {"h.ekr"}},
                 {KV_LIST(herald_fanlist), {"m.ekr"}},
                 {KV_LIST(diruzodi_fanlist_enemy), {"n.ekr"}},
                 {KV_LIST(seaside_fanlist_enemy), {"q.ekr"}},
                 {KV_LIST(seaside_fanlist), {"q.ekr"}},
                 {KV_LIST(forest_fanlist), {"q.ekr"}},
                 {KV_LIST(village_fanlist), {"p.ekr"}}},
                Entries);
    kiv::Value rows = M(kv_self::custom_fanevent), names = M(kv_self::custom_event);
    ASSERT_EQ(M(kv_self::n).real(), 18);
    for (int i = 0; i < 17; ++i) EXPECT_EQ(Text(names[i]), kFolder[i].first);
    EXPECT_EQ(Text(names[17]), "");
    EXPECT_EQ(Cell(rows, 0, 0), "Lamps");
    EXPECT_EQ(Cell(rows, 0, 22), "A");
    EXPECT_EQ(Cell(rows, 15, 22), "Q");
    EXPECT_EQ(Cell(rows, 0, 59), "all");
    for (int r : {8, 9, 10}) {
        EXPECT_EQ(Cell(rows, r, 1), "disabled") << r;
        EXPECT_EQ(Cell(rows, r, 128), "downtown") << r;
        EXPECT_EQ(B("array_length", {rows[r]}).real(), 129) << r;
    }
    EXPECT_EQ(B("array_length", {rows[0]}).real(), 60);
    EXPECT_EQ(Cell(rows, 13, 128), "seasideforest");
    EXPECT_EQ(Count("The Tall Man"), 1);
    // Values no table knows are named on the console.
    EXPECT_EQ(Count("mod l.ekr: [event] difficulty: unknown difficulty \"Skeptic\""), 1);
    EXPECT_EQ(Count("unknown place"), 0) << "diruzodi and disabled are known places";
}

TEST_F(ModsLoader, ACombinedPlaceOnAnEnemyFileCountsOnlyAfterTheFirstFile) {
    SaveFile("custom/a.ekr", "[event]\nlocation=schoolhospital\n[enemy]\nname=Eel\nlocation=village\n");
    ModInit();
    ExpectLists({{KV_LIST(village_fanlist_enemy), {"a.ekr"}}}, Entries);
    EXPECT_EQ(M(kv_self::n).real(), 2);
    EXPECT_EQ(Text(M(kv_self::custom_event)[1]), "");
}

TEST_F(ModsLoader, EachLaterFileDrawsOnePackLetterKeyOrNot) {
    SaveFile("custom/a.ekr", "[event]\nlocation=downtown\n");
    SaveFile("custom/b.ekr", "[event]\nlocation=downtown\npack=Z\n");
    SaveFile("custom/c.ekr", "[event]\nlocation=downtown\n");
    // Seeded as a test seeds a run: the mystery loader then leaves the
    // generator alone.
    const bool fixed = Random_HasFixedSeed();
    Random_SetFixedSeed(77);
    ModInit();
    double after = B("irandom", {1000000}).real();
    if (!fixed) Random_ClearFixedSeed();
    B("random_set_seed", {77});
    B("choose", {"A", "B", "C", "D", "E", "F", "G", "H", "I"});
    std::string letter = Text(B("choose", {"A", "B", "C", "D", "E", "F", "G", "H", "I"}));
    EXPECT_EQ(B("irandom", {1000000}).real(), after) << "two draws, one per later file";
    kiv::Value rows = M(kv_self::custom_fanevent);
    EXPECT_EQ(Cell(rows, 0, 22), "A");
    EXPECT_EQ(Cell(rows, 1, 22), "Z");
    EXPECT_EQ(Cell(rows, 2, 22), letter);
    EXPECT_EQ(Entries(&kv_global::downtown_fanlist), (List{"a.ekr", "b.ekr", "c.ekr"}));
}

TEST_F(ModsLoader, TheRescanRebuildsFromTheChosenFolderAndANewMenuIsBackOnCustom) {
    for (const char* f : {"a", "b", "c", "d", "e"}) SaveFile(std::string("custom/") + f + ".ekr", "[event]\nlocation=forest\n");
    for (const char* f : {"x", "y"}) SaveFile(std::string("sandbox/") + f + ".ekr", "[event]\nlocation=mansion\nauthor=Wren\n");
    SaveFile("sandbox/z.ekr", "[enemy]\nname=Moth\nlocation=forest\n[event]\nlocation=seasideforest\n");
    ModInit();
    ASSERT_EQ(M(kv_self::n).real(), 6);
    for (int pass = 0; pass < 2; ++pass) {
        B("random_set_seed", {5});
        Rescan("sandbox");
        EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
        double next = B("irandom", {1000000}).real();
        B("random_set_seed", {5});
        EXPECT_EQ(next, B("irandom", {1000000}).real()) << "the rescan draws nothing";
        EXPECT_EQ(M(kv_self::n).real(), 4);
        EXPECT_EQ(Text(M(kv_self::custom_event)[3]), "");
        ExpectLists({{KV_LIST(mansion_fanlist), {"x.ekr", "y.ekr"}},
                     {KV_LIST(forest_fanlist_enemy), {"z.ekr"}},
                     {KV_LIST(seaside_fanlist), {"z.ekr"}},
                     {KV_LIST(forest_fanlist), {"z.ekr"}}},
                    Entries);
        kiv::Value rows = M(kv_self::custom_fanevent);
        for (int r = 0; r < 3; ++r) {
            EXPECT_EQ(Cell(rows, r, 22), "A");
            EXPECT_TRUE(rows[r][53].isString()) << "the tab's \"[by \" + text needs texts";
            EXPECT_TRUE(rows[r][54].isString());
            EXPECT_EQ(rows[r][57].real(), 0);
        }
        EXPECT_EQ(Cell(rows, 0, 2), "Wren");
    }
    Rescan("test");
    EXPECT_EQ(M(kv_self::n).real(), 0);
    EXPECT_EQ(Text(M(kv_self::custom_event)[0]), "") << "the tab lists nothing of the folder before";
    ExpectLists({}, Entries);
    EXPECT_EQ(Text(M(kv_self::dir)).substr(Text(M(kv_self::dir)).size() - 5), "test\\");
    ModInit();
    EXPECT_EQ(Text(Global(kv_global::mod_folder)), "custom");
    EXPECT_EQ(Entries(&kv_global::forest_fanlist).size(), 5u);
}

// ---- Character mods ----

TEST_F(ModsLoader, ANameOnlyCharacterGetsTheDefaultsAndTheLinesInOrder) {
    SaveFile("character/solo.ekr", "[character]\nname=Ansel\n");
    ModInit();
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
    kiv::Value table = Global(kv_global::custom_character);
    kiv::Value row = table[0];
    ASSERT_TRUE(B("is_array", {row}).truth());
    EXPECT_EQ(B("array_length", {row}).real(), 44);
    EXPECT_EQ(Text(row[0]), "Ansel");
    for (int c : {1, 2, 3, 4, 5, 6, 15}) EXPECT_EQ(row[c].real(), 0) << c;
    for (int c : {10, 12, 13, 14, 16, 17, 30, 35, 43}) EXPECT_EQ(Text(row[c]), "") << c;
    for (int c : {7, 8, 9, 11, 19}) EXPECT_EQ(row[c].real(), kv_mods::kMissingPicture) << c;
    EXPECT_EQ(row[18].real(), -1) << "no icon: its small slot shows none";
    for (int c = 20; c <= 29; ++c) EXPECT_EQ(row[c].real(), 999) << c;
    EXPECT_EQ(Text(table[1]), "");
    EXPECT_EQ(M(kv_self::s).real(), 2);
    // The read's own lines: portrait_b, portrait_a, then the closing; the
    // missing pictures add one line each between them.
    std::vector<std::string> own;
    for (const std::string& l : Lines())
        if (l.rfind("mod solo.ekr: ", 0) != 0) own.push_back(l.substr(0, l.find('\n')));
    ASSERT_GE(own.size(), 3u);
    EXPECT_EQ(own[0], "");
    EXPECT_EQ(own[1], "");
    EXPECT_EQ(own[2], "Ini closing...");
    EXPECT_EQ(Count("mod solo.ekr: portrait_a: no picture"), 1);
}

TEST_F(ModsLoader, EveryCharacterFileOfTheFolderFillsARow) {
    for (int files : {1, 3, 25}) {
        std::filesystem::remove_all(Runner_GetSaveDirectory() + std::string("character"));
        for (int i = 0; i < files; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "c%02d.ekr", i);
            SaveFile(std::string("character/") + name, "[character]\nname=N" + std::to_string(i) + "\nluck=" + std::to_string(i) + "\n");
        }
        ModInit();
        kiv::Value table = Global(kv_global::custom_character);
        for (int i = 0; i < files; ++i) {
            EXPECT_EQ(Text(table[i][0]), "N" + std::to_string(i)) << files;
            EXPECT_EQ(table[i][6].real(), i);
        }
        EXPECT_EQ(Text(table[files]), "") << files;
        EXPECT_EQ(M(kv_self::s).real(), files + 1);
        EXPECT_EQ(B("array_length", {table}).real(), std::max(21, files + 1));
    }
}

TEST_F(ModsLoader, TheExampleCharacterLoadsAndAFileNamedNotFoundIsEveryonesBack) {
    std::filesystem::path example = std::filesystem::path(KV_SOURCE_DIR) / "game/mods/examples/character/keeper.ekr";
    std::ifstream in(example);
    std::stringstream text;
    text << in.rdbuf();
    SaveFile("character/keeper.ekr", text.str());
    std::vector<uint32_t> pixels(16 * 16, 0xff3366ccu);
    SaveFile("character/look.png", "");
    WritePng(Runner_GetSaveDirectory() + std::string("character/not found"), pixels, 16, 16);
    WritePng(Runner_GetSaveDirectory() + std::string("character/look.png"), pixels, 16, 16);
    SaveFile("character/zz.ekr", "[character]\nname=Moll\n[status]\nlow_stamina=look.png\nlow_reason=gone.png\n");
    ModInit();
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
    kiv::Value keeper = Global(kv_global::custom_character)[0], moll = Global(kv_global::custom_character)[1];
    EXPECT_EQ(Text(keeper[0]), "Ilse Varn");
    EXPECT_EQ(keeper[3].real(), 4);
    EXPECT_EQ(Text(keeper[13]), "The Lighthouse Keeper");
    EXPECT_EQ(Text(keeper[10]), "Oilskin coat");
    EXPECT_EQ(Text(keeper[31]), "Lantern");
    EXPECT_EQ(Text(keeper[35]), "seaside");
    EXPECT_EQ(Count("mod keeper.ekr: [character]"), 0) << "the example has no unknown key";
    for (const kiv::Value& row : {keeper, moll}) {
        double back = row[7].real();
        EXPECT_GE(back, 0);
        EXPECT_NE(back, kv_mods::kMissingPicture) << "the file named \"not found\" is loaded";
        EXPECT_EQ(B("sprite_get_width", {back}).real(), 16);
    }
    EXPECT_NE(moll[20].real(), kv_mods::kMissingPicture);
    EXPECT_EQ(B("sprite_get_xoffset", {moll[20]}).real(), 8);
    EXPECT_EQ(B("sprite_get_yoffset", {moll[20]}).real(), 116);
    EXPECT_EQ(moll[21].real(), kv_mods::kMissingPicture);
    EXPECT_TRUE(HasLine("Moll low stamina loaded"));
    EXPECT_TRUE(HasLine("Moll low reason loaded"));
}

// ---- The guard ----

// Each creation of the title menu runs the start-up pass again: the
// character and mystery pictures go back into the sprites of the last
// pass, under the same numbers, made over from the files as they are now;
// no sprite is added.
TEST_F(ModsLoader, ALoadAgainPutsThePicturesIntoTheSpritesOfTheLastLoad) {
    const std::string area = Runner_GetSaveDirectory();
    auto picture = [&](const std::string& name, int w, int h) {
        SaveFile(name, "");
        WritePng(area + name, std::vector<uint32_t>((size_t)w * h, 0xff3366ccu), w, h);
    };
    SaveFile("character/a.ekr", "[character]\nname=A\nsprite_back=back.png\nportrait_a=face.png\n");
    picture("character/back.png", 8, 8);
    picture("character/face.png", 4, 4);
    SaveFile("mystery/m.ekr", "[mystery]\nname=M\nart=lamp.png\n");
    picture("mystery/lamp.png", 16, 16);
    auto sprites = [] {
        kiv::Value row = Global(kv_global::custom_character)[0];
        return std::vector<double>{row[7].real(), row[9].real(), Global(kv_global::custom_mystery)[0][4].real()};
    };
    ModInit();
    ASSERT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
    const std::vector<double> first = sprites();
    for (double s : first) ASSERT_NE(s, kv_mods::kMissingPicture);
    const double last = *std::max_element(first.begin(), first.end());
    picture("character/back.png", 12, 10);
    for (int pass = 0; pass < 2; ++pass) {
        ModInit();
        ASSERT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
        EXPECT_EQ(sprites(), first) << "pass " << pass;
        EXPECT_FALSE(B("sprite_exists", {last + 1}).truth()) << "pass " << pass << ": a sprite was added";
    }
    EXPECT_EQ(B("sprite_get_width", {first[0]}).real(), 12) << "the picture as the file is now";
    EXPECT_EQ(B("sprite_get_height", {first[0]}).real(), 10);
}

TEST_F(ModsLoader, HostileModFilesAreRefusedLineByLineAndTheRestIsRead) {
    std::string save = Runner_GetSaveDirectory();
    std::vector<uint32_t> pixels(8 * 8, 0xffffffffu);
    SaveFile("character/full.png", "");
    WritePng(save + "character/full.png", pixels, 8, 8);
    std::ifstream in(save + "character/full.png", std::ios::binary);
    std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SaveFile("character/cut.png", png.substr(0, 40));
    SaveFile("outside.png", png);
    std::filesystem::create_symlink(save + "outside.png", save + "character/out.png");
    std::filesystem::create_directories(save + "character/pics.png");
    std::string huge = png.substr(0, 24);
    huge[16] = 0; huge[17] = 0; huge[18] = (char)0xea; huge[19] = 0x60;  // 60000
    huge[20] = 0; huge[21] = 0; huge[22] = (char)0xea; huge[23] = 0x60;
    SaveFile("character/huge.png", huge + png.substr(24));
    SaveFile("character/bad.ekr",
             "[character]\nname=Vex\nsprite_back=..\\..\\save.ekr\nportrait_a=/etc/passwd\nportrait_b=cut.png\n"
             "sprite_icon=huge.png\nsprite_chibi=C:evil.png\nsprite_house=full.png\nstrength=1e999\nstrenght=3\n"
             "dexterity=2\n[status]\nhunger=a\x01.png\nlow_stamina=out.png\nlow_reason=pics.png\n");
    SaveFile("custom/big.ekr", "");
    std::filesystem::resize_file(save + "custom/big.ekr", 100ull << 20);
    SaveFile("custom/ok.ekr", "[event]\nlocation=seaside\nactive=1e999\n");
    ModInit();
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
    kiv::Value row = Global(kv_global::custom_character)[0];
    EXPECT_EQ(Text(row[0]), "Vex");
    EXPECT_EQ(row[1].real(), 0) << "a number past the range takes the default";
    EXPECT_EQ(row[2].real(), 2);
    for (int c : {7, 9, 11, 19, 20, 29}) EXPECT_EQ(row[c].real(), kv_mods::kMissingPicture) << c;
    EXPECT_EQ(row[18].real(), -1) << "a refused icon: its small slot shows none";
    EXPECT_NE(row[8].real(), kv_mods::kMissingPicture);
    struct Case { const char* key; const char* reason; };
    for (const Case& c : {Case{"sprite_back", "\"..\" in the name"}, Case{"portrait_a", "an absolute path"},
                          Case{"portrait_b", "picture \"cut.png\" could not be read"},
                          Case{"sprite_icon", "picture of 60000 x 60000 refused"},
                          Case{"sprite_chibi", "a drive"}, Case{"hunger", "a control character"},
                          Case{"low_stamina", "\"out.png\" is a link leading out of its folder, picture refused"},
                          Case{"low_reason", "\"pics.png\" is a folder, picture refused"},
                          Case{"strength", "not a finite number"}, Case{"[character] strenght", "unknown key"}})
        EXPECT_EQ(Count(std::string("mod bad.ekr: ") + c.key + ": " + c.reason), 1) << c.key;
    EXPECT_EQ(Count("mod big.ekr: file: larger than"), 1);
    kiv::Value rows = M(kv_self::custom_fanevent);
    EXPECT_EQ(Cell(rows, 0, 1), "") << "an oversized file reads as empty";
    EXPECT_EQ(rows[1][23].real(), 1) << "a number past the range keeps the file on";
    EXPECT_EQ(Entries(&kv_global::seaside_fanlist), List{"ok.ekr"});
}

// A file the folder listed and that is gone when it is read (deleted, or
// being replaced, since the list was made; the mods tab's preview reads the
// list's name): one console line names it, it reads as empty, nothing
// raises. A file that is there says nothing of the kind.
TEST_F(ModsLoader, AFileGoneSinceItsFolderWasListedIsNamedAndReadsAsEmpty) {
    SaveFile("custom/gone.ekr", "[event]\nname=Gone\nlocation=seaside\n");
    SaveFile("custom/kept.ekr", "[event]\nname=Kept\nlocation=seaside\n");
    Rescan("custom");
    EXPECT_EQ(Count("file: not in its folder"), 0);
    std::filesystem::remove(Runner_GetSaveDirectory() + "custom/gone.ekr");
    for (const char* file : {"gone.ekr", "kept.ekr"}) {
        Lines().clear();
        Run(kiv_Script_customevent_init, {file}, menu_);
        EXPECT_EQ(Count(std::string("mod ") + file + ": file: not in its folder (gone since the folder was read), read as empty"),
                  std::string(file) == "gone.ekr" ? 1 : 0)
            << file;
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// A mod file that is a link to a file outside the save area altogether is
// named as a link leading out, once, and reads as empty: not as a file gone
// since the folder was read.
TEST_F(ModsLoader, ALinkOutOfTheSaveAreaIsNamedAsALink) {
    const std::string outside = testing::TempDir() + "kv_mods_outside_" + std::to_string(getpid()) + ".ekr";
    std::ofstream(outside) << "[event]\nname=Outsider\nlocation=seaside\n";
    SaveFile("custom/kept.ekr", "[event]\nname=Kept\nlocation=seaside\n");
    std::filesystem::create_symlink(outside, Runner_GetSaveDirectory() + "custom/away.ekr");
    Rescan("custom");
    Lines().clear();
    Run(kiv_Script_customevent_init, {"away.ekr"}, menu_);
    EXPECT_EQ(Count("mod away.ekr: file: is a link leading out of its folder, read as empty"), 1);
    EXPECT_EQ(Count("gone since the folder was read"), 0);
    EXPECT_NE(Text(M(kv_self::event_name)), "Outsider");
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
    std::filesystem::remove(outside);
}

// A character's or a mystery's file that leads outside its folder (a link
// to a file elsewhere) is refused as a custom event's is: one console line
// names it, and it reads as empty, nothing of the file it leads to read.
TEST_F(ModsLoader, AModFileLeadingOutsideItsFolderIsRefusedAndReadsAsEmpty) {
    const std::string save = Runner_GetSaveDirectory();
    SaveFile("elsewhere/character.ekr", "[character]\nname=Outsider\n");
    SaveFile("elsewhere/mystery.ekr", "[mystery]\nname=Outsider\n");
    SaveFile("character/keep.txt", "");
    SaveFile("mystery/keep.txt", "");
    std::filesystem::create_symlink(save + "elsewhere/character.ekr", save + "character/link.ekr");
    std::filesystem::create_symlink(save + "elsewhere/mystery.ekr", save + "mystery/link.ekr");
    ModInit();
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
    EXPECT_EQ(Count("mod link.ekr: file: is a link leading out of its folder, read as empty"), 2);
    struct Case {
        const char* what;
        kiv::Value name;
    };
    for (const Case& c : {Case{"the character", Global(kv_global::custom_character)[0][0]},
                          Case{"the mystery", Global(kv_global::custom_mystery)[0][0]}})
        EXPECT_NE(Text(c.name), "Outsider") << c.what;
}

TEST(ModsGuard, NamesThatLeaveTheirFolderAreRefused) {
    struct Case { const char* name; bool refused; };
    for (const Case& c : {Case{"look.png", false}, Case{"sub/look.png", false}, Case{"sub\\look.png", false},
                          Case{"..\\..\\save.ekr", true}, Case{"a/../../b", true}, Case{"..", true},
                          Case{"/etc/passwd", true}, Case{"\\\\server\\x", true}, Case{"C:x.png", true},
                          Case{"a\tb", true}, Case{"a..b.png", false}, Case{"", false}})
        EXPECT_EQ(!kv_mods::NameRefusal(c.name).empty(), c.refused) << c.name;
    long long w = 0, h = 0;
    const unsigned char gif[10] = {'G', 'I', 'F', '8', '9', 'a', 0x60, 0xea, 0x10, 0x00};
    ASSERT_TRUE(kv_mods::PictureSize(gif, sizeof gif, &w, &h));
    EXPECT_EQ(w, 60000);
    EXPECT_EQ(h, 16);
    const unsigned char jpeg[] = {0xff, 0xd8, 0xff, 0xe0, 0x00, 0x04, 0x00, 0x00, 0xff, 0xc0, 0x00, 0x11,
                                  0x08, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00};
    ASSERT_TRUE(kv_mods::PictureSize(jpeg, sizeof jpeg, &w, &h));
    EXPECT_EQ(w, 512);
    EXPECT_EQ(h, 256);
    EXPECT_FALSE(kv_mods::PictureSize(jpeg, 3, &w, &h));
}

}  // namespace

#undef KV_LIST

}  // namespace mods_test
