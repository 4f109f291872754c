// The run's lists beside its location decks, built on the run-state object:
// the students, the shop stock, the cassettes, the perk pool, the gossip
// lines, the town status pool, the item, spell, curse, injury and treatment
// pools, and the mystery list. Contents by achievements, unlockables and
// edition; the draw sequence of each builder for one seed.
#include <algorithm>
#include <cctype>
#include <map>

#include "RealGame.h"
#include "game/Switches.h"

void kiv_Object_overload_Step_0(QVObjectBase* self, QVObjectBase* other);

namespace runlists_test {

namespace {

using Ids = std::vector<int32_t>;

class RunLists : public RealGame {
protected:
    void SetUp() override {
        RealGame::SetUp();
        ASSERT_TRUE(BootPastTheStartUp());
        run_ = FirstInstance(kv_object::overload);
        ASSERT_NE(run_, nullptr);
        NewSave();
        errors().clear();
    }

    // A save with no achievement recorded, the unlockables on, the full game,
    // a new run of a built-in character.
    static void NewSave() {
        SetGlobal(kv_global::achiev, kiv::Value());
        kiv::Var achiev(g_GlobalObject, kv_global::achiev.id);
        for (int r = 0; r <= 12; ++r)
            for (int c = 0; c <= 8; ++c) achiev.set(r, c, kiv::Value(""));
        kiv::Var packs(g_GlobalObject, kv_global::additional_pack.id);
        for (int k = 0; k <= 6; ++k) packs.set(k, kiv::Value(k <= 1));
        SetGlobal(kv_global::vekdemo, 0);
        SetGlobal(kv_global::game_loaded, false);
        SetGlobal(kv_global::start_bonus, 0);
        SetGlobal(kv_global::difficulty, 1);
    }
    // Every slot holds `mark`: its own token, or a text such as "yes".
    static void MarkAll(const char* mark) {
        kiv::Var achiev(g_GlobalObject, kv_global::achiev.id);
        for (int r = 1; r <= 12; ++r)
            for (int c = 0; c <= 8; ++c)
                if (*kv_token::kAchiev[r][c]) achiev.set(r, c, kiv::Value(mark ? mark : kv_token::kAchiev[r][c]));
    }
    static void Earn(int r, int c) {
        kiv::Var(g_GlobalObject, kv_global::achiev.id).set(r, c, kiv::Value(kv_token::kAchiev[r][c]));
    }
    static void Unlockables(bool on) { kiv::Var(g_GlobalObject, kv_global::additional_pack.id).set(0, kiv::Value(on)); }

    void Build(ScriptFunction builder) { Run(builder, {}, run_); }
    kiv::Value Var(const VariableRef& ref) const { return kiv::Var(run_, ref.id).get(); }

    // The entries of a list held by a variable of the run-state object.
    std::vector<kiv::Value> Entries(const VariableRef& list) const {
        std::vector<kiv::Value> out;
        kiv::Value handle = Var(list);
        int n = (int)B("ds_list_size", {handle}).real();
        for (int i = 0; i < n; ++i) out.push_back(B("ds_list_find_value", {handle, i}));
        return out;
    }
    Ids Numbers(const VariableRef& list) const {
        Ids out;
        for (const kiv::Value& v : Entries(list)) out.push_back((int32_t)v.real());
        return out;
    }
    Ids Sorted(const VariableRef& list) const {
        Ids out = Numbers(list);
        std::sort(out.begin(), out.end());
        return out;
    }
    static Ids Sort(Ids v) {
        std::sort(v.begin(), v.end());
        return v;
    }
    // A list as a line: object entries by family and number ("itm_027"),
    // other numbers and texts as they are.
    std::string Dump(const VariableRef& list, bool objects) const {
        std::string out;
        for (const kiv::Value& v : Entries(list)) {
            if (!out.empty()) out += ",";
            std::string text = objects ? Text(B("object_get_name", {v})) : Text(v);
            size_t cut = text.find('_', text.find('_') + 1);
            if (objects && cut != std::string::npos && std::isdigit((unsigned char)text[cut - 1])) text = text.substr(0, cut);
            out += text;
        }
        return out;
    }
    // The generator's next draw: what follows a builder's last draw.
    static int Next() { return (int)B("irandom", {999999}).real(); }
    static void Seed(int seed) { B("random_set_seed", {seed}); }

    QVObjectBase* run_ = nullptr;
};

// ---- The shop stock ----

struct Gated {
    int32_t item;
    int r, c;
};
struct Stock {
    const VariableRef* deck;
    Ids fixed;
    std::vector<Gated> gated;
};

const std::vector<Stock>& Shops() {
    using namespace kv_object;
    static const std::vector<Stock> shops = {
        {&kv_self::justoccult_deck,
         {itm_027_ritualmask, itm_030_humanskull, itm_034_curseddoll, itm_038_ritualrobe, itm_052_curiousstatuette,
          itm_056_ghostdust, itm_093_blackhair, itm_111_rockring, itm_112_patinaring, itm_113_demonmask,
          itm_129_occultdiary},
         {{itm_098_gruesometotem, 7, 1}, {itm_031_glasseye, 1, 4}, {itm_095_tomeofrot, 3, 2}}},
        {&kv_self::dogshop_deck,
         {itm_001_steakknife, itm_002_camera, itm_006_sewingkit, itm_007_backpack, itm_009_cigarettes,
          itm_018_flashlight, itm_064_compass, itm_065_energydrink, itm_066_salt},
         {{itm_045_foreigncigarettes, 1, 1}, {itm_097_dogtreats, 1, 6}, {itm_061_map, 2, 1}}},
        {&kv_self::dogvillageshop_deck,
         {itm_037_bottlemilk, itm_058_happicoat, itm_059_taiyaki, itm_068_prayerbeads, itm_012_holycandle,
          itm_055_luckyearrings, itm_130_ritualmaskpumpkin},
         {{itm_061_map, 2, 1}, {itm_047_pancakes, 3, 6}}},
        {&kv_self::vendingshop_deck, {itm_009_cigarettes, itm_110_happylemon, itm_065_energydrink, itm_107_bottlewater}, {}},
        {&kv_self::hardwareshop_deck,
         {itm_071_canofacid, itm_011_carpenterhammer, itm_075_crowbar, itm_086_shovel, itm_018_flashlight},
         {{itm_053_pocketknife, 2, 4},
          {itm_120_heavydutyflashlight, 1, 7},
          {itm_121_monkeywrench, 3, 7},
          {itm_138_fuel, 5, 2},
          {itm_017_flaregun, 1, 3}}},
        {&kv_self::pharmacyshop_deck,
         {itm_019_painkiller, itm_042_prescriptionpills, itm_087_bandage, itm_054_scalpel, itm_035_emptybottle,
          itm_006_sewingkit},
         {{itm_100_experimentaldrug, 6, 6}, {itm_099_painmedication, 6, 5}, {itm_033_bonesaw, 5, 4}, {itm_135_armsling, 9, 7}}},
        {&kv_self::magicshop_deck,
         {itm_038_ritualrobe, itm_012_holycandle, itm_013_mummifiedheart, itm_026_lumpofflesh, itm_027_ritualmask,
          itm_029_ritualdagger, itm_034_curseddoll, itm_163_funnymask},
         {{itm_098_gruesometotem, 7, 1},
          {itm_031_glasseye, 1, 4},
          {itm_050_eldritchamulet, 4, 2},
          {itm_051_cursedcartridge, 4, 3},
          {itm_010_smallcandle, 9, 1},
          {itm_162_taintedviolin, 5, 0}}},
        {&kv_self::hideout_deck,
         {itm_087_bandage, itm_092_meatcleaver, itm_071_canofacid, itm_008_winebottle, itm_009_cigarettes, itm_039_champagne},
         {{itm_104_extraammo, 2, 2}, {itm_057_huntingrifle, 9, 4}, {itm_049_armyknife, 4, 1}, {itm_051_cursedcartridge, 4, 3}}},
    };
    return shops;
}

TEST_F(RunLists, ShopStockHoldsItsFixedItemsAndTheRecordedAchievementsItemsWhileTheUnlockablesAreOn) {
    struct Case {
        const char* name;
        const char* marks;  // nullptr: every slot holds its token
        bool unlockables;
        int difficulty;
        bool gatedIn;
    };
    const Case cases[] = {
        {"a new save", "", true, 1, false},
        {"every achievement recorded", nullptr, true, 1, true},
        {"every achievement recorded, hardest difficulty", nullptr, true, 4, true},
        {"every achievement recorded, unlockables off", nullptr, false, 1, false},
        {"every achievement earned this run, not yet recorded", "yes", true, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewSave();
        MarkAll(c.marks);
        Unlockables(c.unlockables);
        SetGlobal(kv_global::difficulty, c.difficulty);
        Build(kiv_Script_roguelite_shop);
        for (const Stock& s : Shops()) {
            Ids expected = s.fixed;
            if (c.gatedIn)
                for (const Gated& g : s.gated) expected.push_back(g.item);
            EXPECT_EQ(Sorted(*s.deck), Sort(expected)) << s.deck->name;
        }
    }
    // One recorded achievement brings its one item into each shop it names.
    NewSave();
    Earn(4, 3);
    Build(kiv_Script_roguelite_shop);
    for (const VariableRef* deck : {&kv_self::magicshop_deck, &kv_self::hideout_deck}) {
        Ids got = Numbers(*deck);
        EXPECT_EQ(std::count(got.begin(), got.end(), kv_object::itm_051_cursedcartridge), 1) << deck->name;
    }
    EXPECT_EQ(Numbers(kv_self::justoccult_deck).size(), 11u);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---- The item, spell and status pools ----

struct Pool {
    const VariableRef* deck;
    Ids fixed;
    // Gated entries: the slot, and whether the unlockables must be on too.
    struct Entry {
        int32_t card;
        int r, c;
        bool needsSwitch;
    };
    std::vector<Entry> gated;
};

const std::vector<Pool>& Pools() {
    using namespace kv_object;
    static const std::vector<Pool> pools = {
        {&kv_self::allitems_deck, {itm_001_steakknife, itm_002_camera, itm_004_nicering, itm_005_kendohelmet, itm_006_sewingkit}, {}},
        {&kv_self::cookbook_deck,
         {itm_008_winebottle, itm_022_longpigsteak, itm_026_lumpofflesh, itm_037_bottlemilk, itm_039_champagne,
          itm_047_pancakes, itm_059_taiyaki, itm_065_energydrink, itm_110_happylemon, itm_141_quelmsgolonka,
          itm_145_mysteryyakitori},
         {}},
        {&kv_self::treatment_deck,
         {treat_001_stablecondition, treat_002_hastyaid, treat_003_badlybruised, treat_004_bloodloss, treat_005_dischargesummary},
         {}},
        {&kv_self::spell_deck,
         {spl_001_minddrain, spl_002_regeneration, spl_003_skinpeel, spl_004_multiplywound, spl_005_ritualofknopha,
          spl_006_invisibility, spl_007_abolish, spl_008_absorb, spl_009_thirdeye, spl_010_flameofithotu,
          spl_015_enthrallment, spl_021_void, spl_022_cauterize, spl_023_memoryextract, spl_026_fleshregrowth,
          spl_027_expelevil, spl_028_growteeth, spl_031_unearthlysuture, spl_032_bookofgore},
         {{spl_025_midasutoch, 1, 5, true},
          {spl_024_ashencontract, 2, 5, true},
          {spl_011_sealofsavvesh, 3, 1, true},
          {spl_013_threadoffate, 3, 4, true},
          {spl_012_sealofbramel, 3, 3, true},
          {spl_019_shadowshroud, 9, 2, true},
          {spl_014_ancestralstrength, 9, 3, true},
          {spl_018_witnesscurse, 9, 6, true},
          {spl_029_brainworms, 4, 8, true},
          {spl_030_protectivecarvings, 11, 4, true},
          {spl_033_ghostlyspear, 7, 0, true},
          {spl_035_holyglyphs, 6, 0, true}}},
        {&kv_self::curses_deck,
         {stat_003_suicidal, stat_004_holes, stat_005_insmasulook, stat_006_hunger, stat_016_stalker, stat_017_branded,
          stat_018_paranoia, stat_020_cursedsigns, stat_030_traumatized, stat_031_braindamage, stat_033_panic,
          stat_049_mindwipe, stat_047_survivorsguilt, stat_053_fearful, stat_055_masochistic},
         {{stat_051_insomnia, 5, 7, true},
          {stat_050_fungalgrowth, 11, 3, false},
          {stat_048_bloodfrenzy, 11, 5, false},
          {stat_063_flashbacks, 4, 0, false},
          {stat_062_hallucination, 3, 0, false}}},
        {&kv_self::curses_mutation_deck,
         {stat_004_holes, stat_005_insmasulook, stat_017_branded, stat_020_cursedsigns, stat_021_bloated},
         {{stat_050_fungalgrowth, 11, 3, false}}},
        {&kv_self::searchroom_deck,
         {itm_035_emptybottle, itm_046_librarybook, itm_018_flashlight, itm_065_energydrink, itm_069_brokenbottle},
         {{itm_010_smallcandle, 9, 1, true}}},
        {&kv_self::nastyinjuries_deck,
         {stat_011_frostbite, stat_009_tornmuscle, stat_028_mangledhand, stat_010_leeches, stat_013_infectedwound,
          stat_001_hangover, stat_023_fracturedribs, stat_027_exposedribs, stat_029_cutartery, stat_025_cutarmsinew,
          stat_014_coughingblood, stat_002_concussion, stat_022_burn, stat_032_brokenjaw, stat_007_brokenbone,
          stat_008_badlybleeding},
         {{stat_040_swollenjoint, 10, 1, true}, {stat_052_dislocatedshoulder, 5, 8, true}}},
        {&kv_self::injuries_deck,
         {stat_032_brokenjaw, stat_029_cutartery, stat_028_mangledhand, stat_027_exposedribs, stat_026_abdominalcut,
          stat_025_cutarmsinew, stat_024_brokennose, stat_023_fracturedribs, stat_019_tinycuts, stat_014_coughingblood,
          stat_009_tornmuscle, stat_008_badlybleeding, stat_007_brokenbone},
         {{stat_040_swollenjoint, 10, 1, true}, {stat_052_dislocatedshoulder, 5, 8, true}}},
        {&kv_self::magicitem_deck,
         {itm_012_holycandle, itm_013_mummifiedheart, itm_027_ritualmask, itm_029_ritualdagger, itm_030_humanskull,
          itm_034_curseddoll, itm_038_ritualrobe, itm_050_eldritchamulet, itm_056_ghostdust, itm_068_prayerbeads},
         {{itm_098_gruesometotem, 7, 1, true}, {itm_010_smallcandle, 9, 1, true}}},
        {&kv_self::ring_deck, {itm_004_nicering, itm_111_rockring, itm_112_patinaring}, {}},
        {&kv_self::book_deck,
         {itm_015_librarynotes, itm_028_grimoire, itm_046_librarybook, itm_096_fatalflora, itm_129_occultdiary},
         {{itm_095_tomeofrot, 3, 2, true}}},
        {&kv_self::pooritem_deck, {itm_018_flashlight, itm_001_steakknife, itm_035_emptybottle, itm_069_brokenbottle}, {}},
    };
    return pools;
}

TEST_F(RunLists, MinorPoolsFollowTheRecordedAchievementsTheUnlockablesAndTheEdition) {
    using namespace kv_object;
    const Ids fullMasks = {itm_005_kendohelmet, itm_027_ritualmask, itm_043_stalkersmask,
                           itm_084_karukosamask, itm_113_demonmask, itm_163_funnymask};
    const Ids demoMasks = {itm_027_ritualmask, itm_043_stalkersmask, itm_084_karukosamask};
    struct Case {
        const char* name;
        const char* marks;
        bool unlockables;
        int vekdemo;
        Ids masks;
    };
    const Case cases[] = {
        {"a new save", "", true, 0, fullMasks},
        {"every achievement recorded", nullptr, true, 0, fullMasks},
        {"every achievement recorded, unlockables off", nullptr, false, 0, fullMasks},
        {"every achievement earned this run, not yet recorded", "yes", true, 0, fullMasks},
        {"demo edition, every achievement recorded", nullptr, true, 1, demoMasks},
        {"an edition flag that is neither", "", true, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewSave();
        MarkAll(c.marks);
        Unlockables(c.unlockables);
        SetGlobal(kv_global::vekdemo, c.vekdemo);
        Build(kiv_Script_roguelite_minordecks);
        const bool recorded = c.marks == nullptr;
        for (const Pool& p : Pools()) {
            Ids expected = p.fixed;
            for (const Pool::Entry& g : p.gated)
                if (recorded && (c.unlockables || !g.needsSwitch)) expected.push_back(g.card);
            EXPECT_EQ(Sorted(*p.deck), Sort(expected)) << p.deck->name;
        }
        EXPECT_EQ(Sorted(kv_self::mask_deck), Sort(c.masks));
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(RunLists, TheSpellGroupReadsNoAchievementWhileTheUnlockablesAreOff) {
    // Row 9 cut to two slots: the spell group's slots (9, 2), (9, 3) and
    // (9, 6) lie past its end. With the switch off they are never read (the
    // other pools read only slot (9, 1) of the row).
    NewSave();
    Unlockables(false);
    kiv::Var achiev(g_GlobalObject, kv_global::achiev.id);
    kiv::Value row;
    row = B("array_create", {2, kiv::Value("")});
    achiev.set(9, row);
    Build(kiv_Script_roguelite_minordecks);
    EXPECT_EQ(Numbers(kv_self::spell_deck).size(), 19u);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
    // With the switch on, the same short row is read past its end.
    Unlockables(true);
    Build(kiv_Script_roguelite_minordecks);
    ASSERT_FALSE(ScriptErrors().empty());
    EXPECT_NE(ScriptErrors().front().find("index out of bounds"), std::string::npos) << ScriptErrors().front();
}

// ---- The students ----

TEST_F(RunLists, SixStudentsDrawTheirTraitsFromFixedSetsAndKeepTheirLabels) {
    const std::string label = Text(Run(kiv_Script_scrScript, {196, Global(kv_global::LOC_cha)}));
    ASSERT_EQ(label, "STUDENT");
    for (int seed : {1, 77, 4242}) {
        SCOPED_TRACE(seed);
        Seed(seed);
        Build(kiv_Script_roguelite_school);
        EXPECT_EQ(Sorted(kv_self::student_look), (Ids{30, 31, 32, 33, 34, 35}));
        std::vector<kiv::Value> names = Entries(kv_self::student_name);
        ASSERT_EQ(names.size(), 6u);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(Text(names[(size_t)i]), label + " " + char('A' + i));
        EXPECT_EQ(Sorted(kv_self::student_damage), (Ids{1, 1, 2, 2, 4, 6}));
        EXPECT_EQ(Sorted(kv_self::student_background), (Ids{36, 36, 36, 37, 37, 37}));
        EXPECT_EQ(Sorted(kv_self::student_taken), (Ids{0, 0, 0, 0, 0, 1}));
        EXPECT_EQ(Sorted(kv_self::student_recruitment), (Ids{6, 7, 7, 8, 8, 9}));
        EXPECT_EQ(Sorted(kv_self::student_spook), (Ids{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 10}));
        std::multiset<std::string> skills, brave, realnames;
        for (const kiv::Value& v : Entries(kv_self::student_skill)) skills.insert(Text(v));
        for (const kiv::Value& v : Entries(kv_self::student_brave)) brave.insert(Text(v));
        for (const kiv::Value& v : Entries(kv_self::student_realname)) realnames.insert(Text(v));
        std::multiset<std::string> wantSkills = {"Knows the pharmacist (cheaper medicine)",
                                                 "Steady presence (+1 reason, +1 stamina)"};
        for (const char* sign : {"+1 ", "-1 "})
            for (const char* stat : {"CHARISMA", "KNOWLEDGE", "DEXTERITY", "PERCEPTION", "STRENGTH", "LUCK"})
                wantSkills.insert(std::string(sign) + stat);
        EXPECT_EQ(skills, wantSkills);
        EXPECT_EQ(brave, (std::multiset<std::string>{"Brave", "Brave", "Brave", "Timid", "Timid", "Timid"}));
        EXPECT_EQ(realnames.size(), 8u);
        EXPECT_EQ(realnames.count("Haruto Mizuno"), 1u);
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---- The cassettes ----

TEST_F(RunLists, CassettesShuffleTheirPicturesLengthsAndBonusesApartAndClearTheMarks) {
    kiv::Var(run_, kv_self::completed.id) = kiv::Value();
    Build(kiv_Script_roguelite_cassette);
    EXPECT_EQ(Sorted(kv_self::deck_cassettelook), (Ids{16, 17, 18, 19, 20, 21}));
    EXPECT_EQ(Sorted(kv_self::deck_cassettelength), (Ids{7, 8, 9, 10, 12, 15}));
    std::multiset<std::string> bonus, names;
    for (const kiv::Value& v : Entries(kv_self::deck_cassettebonus)) bonus.insert(Text(v));
    for (const kiv::Value& v : Entries(kv_self::deck_cassette)) names.insert(Text(v));
    EXPECT_EQ(bonus, (std::multiset<std::string>{"charisma", "knowledge", "knowledge", "knowledge", "knowledge", "luck"}));
    EXPECT_EQ(names, (std::multiset<std::string>{"CASSETTE A", "CASSETTE B"}));
    kiv::Value marks = Var(kv_self::completed);
    ASSERT_EQ(B("array_length", {marks}).real(), 6);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(marks[k].real(), 0);
    // A second call makes new lists and leaves the first ones in place.
    kiv::Value first = Var(kv_self::deck_cassettelook);
    Build(kiv_Script_roguelite_cassette);
    EXPECT_NE(Var(kv_self::deck_cassettelook).real(), first.real());
    EXPECT_TRUE(B("ds_exists", {first, 2}).truth());
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---- The perk pool ----

TEST_F(RunLists, PerkPoolHoldsTheGenericPerksNotYetHeldAndAModCharactersPacks) {
    using namespace kv_object;
    const Ids generic = {upg_029_folklorestudies, upg_030_leadership, upg_031_quickthinking, upg_032_artknowledge,
                         upg_034_outdoorsman};
    // A continued run's saved perk flags: row 11 of the saved values.
    auto Saved = [](std::map<int, double> held) {
        kiv::Var saved(g_GlobalObject, kv_global::continue_data.id);
        SetGlobal(kv_global::continue_data, kiv::Value());
        for (int n = 0; n <= 70; ++n) saved.set(11, n, held.count(n) ? held[n] : 0.0);
        saved.set(2, 3, "");  // a saved name that finds no character: the portrait stays
    };
    // The built-in character's own perks, which the character perk check adds.
    const Ids own = {upg_001_secondsight, upg_002_selftherapy, upg_003_ghostconnection, upg_004_arcanegrasp};
    auto Plus = [](Ids a, const Ids& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // New run, built-in character.
    Lines().clear();
    Build(kiv_Script_roguelite_upgrade);
    EXPECT_EQ(Sorted(kv_self::available_upgrades), Sort(Plus(generic, own)));
    EXPECT_TRUE(HasLine("[LOAD]: new generic perks list created!"));
    // Continued runs: the perks the saved run held stay out.
    SetGlobal(kv_global::game_loaded, true);
    Saved({{29, 1}, {34, 3}});
    Lines().clear();
    Build(kiv_Script_roguelite_upgrade);
    EXPECT_EQ(Sorted(kv_self::available_upgrades), Sort(Plus({upg_030_leadership, upg_031_quickthinking, upg_032_artknowledge}, own)));
    EXPECT_TRUE(HasLine("[LOAD]: loaded generic perks list inserted!"));
    Saved({{29, 1}, {30, 1}, {31, 1}, {32, 1}, {34, 1}});
    Build(kiv_Script_roguelite_upgrade);
    EXPECT_EQ(Sorted(kv_self::available_upgrades), Sort(own));

    // Mod characters: each pack label that matches, in file order, adds its
    // two perks at the end, unshuffled.
    struct Case {
        const char* packA;
        const char* packB;
        Ids tail;
    };
    const Case cases[] = {
        {"[LONE WOLF]", "[ME TIME]", {upg_050_onyourown, upg_051_hardknock, upg_006_hotbath, upg_002_selftherapy}},
        {"[WITCH'S CHILD]", "[WITCH'S CHILD]", {upg_001_secondsight, upg_014_occultsigns, upg_001_secondsight, upg_014_occultsigns}},
        {"[lone wolf]", "LONE WOLF", {}},
        {"", "[SMOOTH TALKER]", {upg_020_improvise, upg_015_fame}},
    };
    SetGlobal(kv_global::game_loaded, false);
    SetGlobal(kv_global::start_bonus, 33);
    SetGlobal(kv_global::chosen_modcharacter, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.packA) + " / " + c.packB);
        kiv::Var mods(g_GlobalObject, kv_global::custom_character.id);
        SetGlobal(kv_global::custom_character, kiv::Value());
        for (int f = 0; f <= 20; ++f) mods.set(1, f, kiv::Value(""));
        mods.set(1, 16, kiv::Value(c.packA));
        mods.set(1, 17, kiv::Value(c.packB));
        Lines().clear();
        Build(kiv_Script_roguelite_upgrade);
        Ids got = Numbers(kv_self::available_upgrades);
        ASSERT_EQ(got.size(), 5 + c.tail.size());
        EXPECT_EQ(Sort(Ids(got.begin(), got.begin() + 5)), Sort(generic));
        EXPECT_EQ(Ids(got.begin() + 5, got.end()), c.tail);
        EXPECT_FALSE(HasLine("script_checkperks"));
    }
    // A continued run with a mod character: packs come in whatever was held.
    SetGlobal(kv_global::game_loaded, true);
    Saved({{30, 1}, {31, 1}, {32, 1}, {34, 1}});
    Build(kiv_Script_roguelite_upgrade);
    EXPECT_EQ(Numbers(kv_self::available_upgrades), (Ids{upg_029_folklorestudies, upg_020_improvise, upg_015_fame}));
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---- The gossip lines and the town status pool ----

TEST_F(RunLists, GossipLinesAreTheFifteenTextsOfTheMomentsLanguage) {
    Build(kiv_Script_roguelite_gossip);
    QVObjectBase* texts = FirstInstance(kv_object::_transl);
    ASSERT_NE(texts, nullptr);
    kiv::Value lines = kiv::Var(texts, kv_self::gossip.id).get();
    std::multiset<std::string> want, got;
    for (int k = 0; k < 15; ++k) want.insert(Text(lines[k]));
    for (const kiv::Value& v : Entries(kv_self::gossip_deck)) got.insert(Text(v));
    EXPECT_EQ(got, want);
    EXPECT_EQ(want.size(), 15u);
    EXPECT_EQ(want.count("The ramen shop closed early. The owner said the broth tasted of iron."), 1u);
    // A later change of the texts leaves the deck as it was read.
    kiv::Var(texts, kv_self::gossip.id).set(0, kiv::Value("changed"));
    std::multiset<std::string> after;
    for (const kiv::Value& v : Entries(kv_self::gossip_deck)) after.insert(Text(v));
    EXPECT_EQ(after, want);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(RunLists, TownStatusPoolLeavesOutTheBurnedTownOnANewRunAndWhatASavedRunDrew) {
    struct Case {
        const char* name;
        kiv::Value loaded;
        std::vector<int> drawn;  // kinds whose saved flag is not 0
        Ids pool;
        const char* line;
    };
    const Case cases[] = {
        {"new run", false, {}, {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, "[LOAD]: new town status list generated"},
        {"continued, nothing drawn", true, {}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
         "[LOAD]: loaded town status list generated"},
        {"continued, 1, 3 and 15 drawn", true, {1, 3, 15}, {2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14},
         "[LOAD]: loaded town status list generated"},
        {"continued, all drawn", true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {},
         "[LOAD]: loaded town status list generated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetGlobal(kv_global::game_loaded, c.loaded);
        SetGlobal(kv_global::continue_data, kiv::Value());
        kiv::Var saved(g_GlobalObject, kv_global::continue_data.id);
        for (int k = 0; k <= 15; ++k) saved.set(10, k, 0);
        for (int k : c.drawn) saved.set(10, k, k == 3 ? 2.5 : 1);
        Lines().clear();
        Build(kiv_Script_roguelite_townstatus);
        EXPECT_EQ(Sorted(kv_self::townstatus), c.pool);
        EXPECT_TRUE(HasLine(c.line));
    }
    // Neither a new nor a continued run: the pool is left as it was.
    kiv::Value before = Var(kv_self::townstatus);
    SetGlobal(kv_global::game_loaded, 2);
    Lines().clear();
    Build(kiv_Script_roguelite_townstatus);
    EXPECT_EQ(Var(kv_self::townstatus).real(), before.real());
    EXPECT_FALSE(HasLine("town status list"));
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---- The mystery list ----

TEST_F(RunLists, MysteryListOffersTheMysteriesTheRunHasOpenedAndKeysTheFivePlaces) {
    const Ids base = {0, 1, 2, 3, 4, 5, 6, 8, 9, 14, 17, 18, 19, 21};
    struct Case {
        const char* name;
        int neighbour, treat, backstory, portrait, challenge;
        bool board67, pack111;  // achievements (6, 7) and (11, 1) recorded
        Ids extra;
    };
    const Case cases[] = {
        {"nothing opened", 0, 0, 0, 151, 0, false, false, {}},
        {"the town plan as a run starts", 1, 1, 0, 151, 0, false, false, {11}},
        {"the neighbour's character", 1, 1, 0, 150, 0, false, false, {}},
        {"background 3", 1, 1, 3, 151, 0, false, false, {}},
        {"achievement (6, 7)", 1, 1, 0, 151, 0, true, false, {7, 10, 11, 15}},
        {"achievement (6, 7), hospital closed", 1, 0, 0, 151, 0, true, false, {11, 15}},
        {"achievement (6, 7), challenge 1", 0, 1, 0, 151, 1, true, false, {7, 10}},
        {"achievement (11, 1)", 0, 0, 0, 151, 0, false, true, {12, 13, 20}},
        {"everything", 1, 1, 0, 151, 2, true, true, {7, 10, 11, 12, 13, 15, 20}},
    };
    const int keys[12] = {208, 209, 210, 211, 212, 214, 215, 216, 217, 222, 223, 224};
    kiv::Var plan(g_GlobalObject, kv_global::townaction.id);
    kiv::Var key(g_GlobalObject, kv_global::mystery_key.id);
    SetGlobal(kv_global::goddebug_mystery, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewSave();
        plan.set(9, 0, c.neighbour);
        plan.set(3, 0, c.treat);
        SetGlobal(kv_global::backstory, c.backstory);
        SetGlobal(kv_global::char_portrait, c.portrait);
        SetGlobal(kv_global::challenge, c.challenge);
        if (c.board67) Earn(6, 7);
        if (c.pack111) Earn(11, 1);
        for (int seed = 1; seed <= 6; ++seed) {
            Seed(seed);
            for (int p = 0; p < 5; ++p) key.set(p, -7);
            Build(kiv_Script_roguelite_mysteries);
            Ids want = base;
            want.insert(want.end(), c.extra.begin(), c.extra.end());
            Ids got = Numbers(kv_self::mysteries);
            ASSERT_EQ(Sort(got), Sort(want));
            bool neighbour = false;
            for (int p = 0; p < 5; ++p) {
                int v = got[(size_t)p];
                EXPECT_EQ(key[p].real(), v <= 11 ? keys[v] : -7) << "place " << p << " mystery entry " << v;
                neighbour = neighbour || v == 11;
            }
            EXPECT_EQ(Global(kv_global::mystery_neighbor).real(), neighbour ? 1 : 0);
            EXPECT_EQ(Var(kv_self::n).real(), 5);
        }
    }
    // The debug toggle: an empty list, the keys untouched, no neighbour.
    SetGlobal(kv_global::goddebug_mystery, 2);
    SetGlobal(kv_global::mystery_neighbor, 1);
    for (int p = 0; p < 5; ++p) key.set(p, -7);
    Build(kiv_Script_roguelite_mysteries);
    EXPECT_TRUE(Numbers(kv_self::mysteries).empty());
    for (int p = 0; p < 5; ++p) EXPECT_EQ(key[p].real(), -7);
    EXPECT_EQ(Global(kv_global::mystery_neighbor).real(), 0);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---- The draw sequences ----

// One seed, each builder on its own from a fresh seed: the order of every
// list it leaves and the generator's next draw after it. A draw added,
// dropped or moved changes these lines. The perk pool's line includes the
// character perk check's closing shuffle (its stand-in adds no perks).
TEST_F(RunLists, EachBuilderDrawsInItsOwnFixedSequence) {
    struct Pin {
        ScriptFunction builder;
        std::vector<std::pair<const VariableRef*, bool>> lists;  // bool: object entries
        std::string journal;
    };
    const std::vector<Pin> pins = {
        {kiv_Script_roguelite_school,
         {{&kv_self::student_look, false}, {&kv_self::student_damage, false}, {&kv_self::student_background, false},
          {&kv_self::student_taken, false}, {&kv_self::student_recruitment, false}, {&kv_self::student_spook, false}},
         R"(32,31,30,34,35,33
6,2,1,1,2,4
37,37,36,36,37,36
0,0,0,1,0,0
6,8,8,7,7,9
0,0,0,10,0,0,0,0,10,0,0,0
next 89491
)"},
        {kiv_Script_roguelite_shop,
         {{&kv_self::justoccult_deck, true}, {&kv_self::dogshop_deck, true}, {&kv_self::dogvillageshop_deck, true},
          {&kv_self::vendingshop_deck, true}, {&kv_self::hardwareshop_deck, true}, {&kv_self::pharmacyshop_deck, true},
          {&kv_self::magicshop_deck, true}, {&kv_self::hideout_deck, true}},
         R"(itm_034,itm_093,itm_129,itm_095,itm_113,itm_027,itm_030,itm_111,itm_112,itm_038,itm_031,itm_056,itm_052,itm_098
itm_018,itm_064,itm_065,itm_097,itm_045,itm_061,itm_002,itm_001,itm_007,itm_066,itm_006,itm_009
itm_037,itm_058,itm_059,itm_068,itm_012,itm_055,itm_130,itm_061,itm_047
itm_107,itm_065,itm_110,itm_009
itm_053,itm_138,itm_017,itm_011,itm_018,itm_071,itm_075,itm_086,itm_120,itm_121
itm_099,itm_054,itm_135,itm_006,itm_019,itm_100,itm_042,itm_035,itm_087,itm_033
itm_026,itm_029,itm_051,itm_031,itm_163,itm_098,itm_038,itm_013,itm_050,itm_010,itm_027,itm_162,itm_012,itm_034
itm_051,itm_071,itm_039,itm_092,itm_104,itm_049,itm_009,itm_057,itm_087,itm_008
next 218691
)"},
        {kiv_Script_roguelite_minordecks,
         {{&kv_self::allitems_deck, true}, {&kv_self::cookbook_deck, true}, {&kv_self::treatment_deck, true},
          {&kv_self::spell_deck, true}, {&kv_self::curses_deck, true}, {&kv_self::curses_mutation_deck, true},
          {&kv_self::searchroom_deck, true}, {&kv_self::nastyinjuries_deck, true}, {&kv_self::injuries_deck, true},
          {&kv_self::magicitem_deck, true}, {&kv_self::ring_deck, true}, {&kv_self::book_deck, true},
          {&kv_self::mask_deck, true}, {&kv_self::pooritem_deck, true}},
         R"(itm_002,itm_006,itm_001,itm_004,itm_005
itm_141,itm_022,itm_037,itm_110,itm_059,itm_065,itm_008,itm_026,itm_039,itm_047,itm_145
treat_004,treat_005,treat_003,treat_001,treat_002
spl_032,spl_010,spl_012,spl_028,spl_005,spl_035,spl_026,spl_033,spl_025,spl_011,spl_018,spl_002,spl_013,spl_014,spl_006,spl_015,spl_007,spl_008,spl_027,spl_024,spl_029,spl_021,spl_004,spl_022,spl_009,spl_003,spl_030,spl_023,spl_031,spl_001,spl_019
stat_031,stat_051,stat_017,stat_020,stat_003,stat_030,stat_047,stat_063,stat_062,stat_005,stat_050,stat_048,stat_055,stat_033,stat_004,stat_006,stat_053,stat_049,stat_018,stat_016
stat_020,stat_050,stat_021,stat_017,stat_005,stat_004
itm_010,itm_065,itm_069,itm_035,itm_046,itm_018
stat_008,stat_027,stat_011,stat_052,stat_009,stat_029,stat_040,stat_002,stat_013,stat_032,stat_001,stat_028,stat_025,stat_007,stat_014,stat_010,stat_022,stat_023
stat_023,stat_024,stat_019,stat_008,stat_052,stat_014,stat_029,stat_032,stat_028,stat_009,stat_025,stat_026,stat_040,stat_007,stat_027
itm_030,itm_029,itm_013,itm_010,itm_038,itm_050,itm_012,itm_098,itm_034,itm_056,itm_027,itm_068
itm_004,itm_112,itm_111
itm_015,itm_046,itm_129,itm_096,itm_095,itm_028
itm_084,itm_005,itm_043,itm_027,itm_113,itm_163
itm_035,itm_018,itm_069,itm_001
next 764723
)"},
        {kiv_Script_roguelite_cassette,
         {{&kv_self::deck_cassettelook, false}, {&kv_self::deck_cassettelength, false}, {&kv_self::deck_cassettebonus, false}},
         R"(18,17,16,20,21,19
9,15,7,8,10,12
knowledge,luck,knowledge,knowledge,charisma,knowledge
next 718507
)"},
        {kiv_Script_roguelite_upgrade, {{&kv_self::available_upgrades, true}}, R"(upg_042,upg_031,upg_043,upg_046,upg_044,upg_034,upg_030,upg_032,upg_045,upg_029
next 548917
)"},
        {kiv_Script_roguelite_townstatus, {{&kv_self::townstatus, false}}, R"(4,8,15,14,11,1,2,9,10,5,13,7,6,12
next 602769
)"},
        {kiv_Script_roguelite_mysteries, {{&kv_self::mysteries, false}}, R"(4,2,20,1,21,8,0,11,12,17,13,5,18,7,19,15,10,3,14,9,6
next 211115
)"},
    };
    kiv::Var plan(g_GlobalObject, kv_global::townaction.id);
    plan.set(9, 0, 1);
    plan.set(3, 0, 1);
    SetGlobal(kv_global::goddebug_mystery, 0);
    SetGlobal(kv_global::backstory, 0);
    SetGlobal(kv_global::char_portrait, 151);
    SetGlobal(kv_global::challenge, 0);
    MarkAll(nullptr);  // every achievement recorded: the gated entries in
    for (const Pin& p : pins) {
        Seed(20240611);
        Build(p.builder);
        std::string journal;
        for (auto [list, objects] : p.lists) journal += Dump(*list, objects) + "\n";
        journal += "next " + std::to_string(Next()) + "\n";
        EXPECT_EQ(journal, p.journal);
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---- A whole set-up ----

// The run set-up of one seed, through the run-state object's answer to the
// request: every list it leaves, in the order the set-up builds them, the
// enemy countdowns, the threat deal and the generator's next draw. The ally
// pool is not built yet (it draws nothing here); when it is, its shuffle
// comes between the gossip lines and the town statuses and moves every
// line after it.
TEST_F(RunLists, AWholeSetUpDrawsInOneFixedSequence) {
    SetGlobal(kv_global::difficulty, 3);
    SetGlobal(kv_global::mechanics_threat, 1);
    SetGlobal(kv_global::justmods, false);
    SetGlobal(kv_global::char_portrait, 151);
    MarkAll(nullptr);
    kiv::Var packs(g_GlobalObject, kv_global::additional_pack.id);
    for (int k = 0; k <= 6; ++k) packs.set(k, true);
    Seed(1337);
    SetGlobal(kv_global::game_start, 1);
    kiv_Object_overload_Step_0(run_, run_);
    ASSERT_EQ(Global(kv_global::game_start).real(), 0);

    std::string journal;
    auto list = [&](const VariableRef& ref, bool objects) { journal += std::string(ref.name) + ": " + Dump(ref, objects) + "\n"; };
    auto number = [&](const VariableRef& ref) { journal += std::string(ref.name) + " " + Text(Var(ref)) + "\n"; };
    for (const VariableRef* r : {&kv_self::student_look, &kv_self::student_damage, &kv_self::student_background,
                                 &kv_self::student_taken, &kv_self::student_recruitment, &kv_self::student_spook})
        list(*r, false);
    using namespace kv_self;
    for (const VariableRef* r : {&global_deck, &downtown_deck, &downtown_deck_enemies, &school_deck, &school_deck_enemies,
                                 &hospital_deck, &hospital_deck_enemies, &seaside_deck, &seaside_deck_enemies, &forest_deck,
                                 &forest_deck_enemies, &manor_deck, &manor_deck_enemies, &village_deck, &village_deck_enemies,
                                 &apartments_deck, &apartments_deck_enemies, &special_killerencounter,
                                 &special_lockedapartment, &special_morbidschool, &lighthouse_deck, &otherworld_deck,
                                 &otherworld_deck_enemies, &zavadev_deck, &athyola_deck, &goizu_deck, &herald_deck,
                                 &ithotu_deck, &kturufu_deck, &ygothaeg_deck, &diruzodi_deck})
        list(*r, true);
    for (const VariableRef* r : {&howoften_downtown_enemies, &howoften_school_enemies, &howoften_hospital_enemies,
                                 &howoften_seaside_enemies, &howoften_forest_enemies, &howoften_manor_enemies,
                                 &howoften_village_enemies, &howoften_apartments_enemies, &howoften_otherworld_enemies})
        number(*r);
    for (const VariableRef* r : {&justoccult_deck, &dogshop_deck, &dogvillageshop_deck, &vendingshop_deck,
                                 &hardwareshop_deck, &pharmacyshop_deck, &magicshop_deck, &hideout_deck, &allitems_deck,
                                 &cookbook_deck, &treatment_deck, &spell_deck, &curses_deck, &curses_mutation_deck,
                                 &searchroom_deck, &nastyinjuries_deck, &injuries_deck, &magicitem_deck, &ring_deck,
                                 &book_deck, &mask_deck, &pooritem_deck})
        list(*r, true);
    // The gossip lines by their place among the texts.
    kiv::Value texts = kiv::Var(FirstInstance(kv_object::_transl), kv_self::gossip.id).get();
    journal += "gossip_deck:";
    for (const kiv::Value& v : Entries(gossip_deck))
        for (int k = 0; k < 15; ++k)
            if (Text(v) == Text(texts[k])) journal += " " + std::to_string(k);
    journal += "\n";
    journal += "ally_quene_max " + Text(Global(kv_global::ally_quene_max)) + "\n";
    list(townstatus, false);
    list(available_upgrades, true);
    list(start_threat, false);
    journal += "map_threat:";
    for (int place = 1; place <= 7; ++place) journal += " " + Text(Global(kv_global::map_threat)[place]);
    journal += "\n";
    list(deck_cassettelook, false);
    list(deck_cassettelength, false);
    list(deck_cassettebonus, false);
    journal += "next " + std::to_string(Next()) + "\n";
    EXPECT_EQ(journal, R"(student_look: 33,35,40,34,30,39,38,32,31
student_damage: 6,1,1,2,2,4
student_background: 36,36,37,37,36,37
student_taken: 0,0,0,1,0,0
student_recruitment: 7,6,8,8,9,7
student_spook: 0,0,0,0,10,0,10,0,0,0,0,0
global_deck: evt_036,evt_114,evt_182,evt_098,evt_113
downtown_deck: evt_053,evt_065,evt_101,evt_107,evt_023,evt_002,evt_063,evt_005,evt_031,evt_004,evt_138,evt_008,evt_097,evt_001,evt_134,evt_009
downtown_deck_enemies: nenm_021,nenm_004,nenm_064,nenm_002,nenm_023,nenm_090,nenm_086,nenm_079
school_deck: evt_006,evt_028,evt_139,evt_083,evt_029,evt_081,evt_092,evt_027,evt_104,evt_030,evt_045,evt_072,evt_016,evt_082,evt_085,evt_062,evt_086,evt_068,evt_099
school_deck_enemies: nenm_026,nenm_065,nenm_019,nenm_091,nenm_051,nenm_020
hospital_deck: evt_022,evt_050,evt_108,evt_140,evt_100,evt_133,evt_015,evt_067,evt_044,evt_077
hospital_deck_enemies: nenm_003,nenm_092,nenm_066,nenm_074,nenm_041
seaside_deck: evt_019,evt_052,evt_089,evt_042,evt_035,evt_039,evt_095,evt_047,evt_141,evt_132,evt_087,evt_105
seaside_deck_enemies: nenm_037,nenm_093,nenm_042,nenm_067,nenm_073,nenm_006,nenm_039
forest_deck: evt_136,evt_094,evt_049,evt_013,evt_054,evt_090,evt_026,evt_142,evt_066,evt_110,evt_070,evt_012,evt_020,evt_131
forest_deck_enemies: nenm_025,nenm_001,nenm_061,nenm_010,nenm_030,nenm_094,nenm_008,nenm_068
manor_deck: evt_051,evt_143,evt_120,evt_043,evt_017,evt_038,evt_037,evt_119,evt_024,evt_048,evt_018,evt_085
manor_deck_enemies: nenm_060,nenm_043,nenm_014,nenm_052,nenm_007,nenm_077,nenm_022
village_deck: evt_025,evt_144,evt_014,evt_074,evt_010,evt_088,evt_055,evt_069,evt_003,evt_011,evt_091,evt_046,evt_033
village_deck_enemies: nenm_016,nenm_095,nenm_078,nenm_045,nenm_040
apartments_deck: evt_032,evt_109,evt_084,evt_061,evt_034,evt_041,evt_096,evt_007,evt_064,evt_145
apartments_deck_enemies: nenm_096,nenm_012,nenm_085,nenm_036,nenm_069
special_killerencounter: evt_xxx_killertwo,evt_xxx_killerthree,evt_xxx_killerone
special_lockedapartment: evt_178,evt_038,evt_064,evt_180,evt_034,evt_109,evt_179,evt_041
special_morbidschool: evt_106
lighthouse_deck: evt_122,evt_116,evt_123,evt_117,evt_146,evt_125,nenm_057,evt_124
otherworld_deck: evt_135,evt_071,evt_079
otherworld_deck_enemies: nenm_033
zavadev_deck: evt_075,evt_076
athyola_deck: evt_118,evt_060,nenm_031
goizu_deck: evt_058,evt_111,evt_080
herald_deck: evt_177,evt_176
ithotu_deck: evt_126,evt_112,evt_059
kturufu_deck: evt_181,evt_183
ygothaeg_deck: evt_149,evt_148,evt_147
diruzodi_deck: evt_130,evt_128,evt_129,evt_127
howoften_downtown_enemies 2
howoften_school_enemies 3
howoften_hospital_enemies 5
howoften_seaside_enemies 3
howoften_forest_enemies 2
howoften_manor_enemies 3
howoften_village_enemies 4
howoften_apartments_enemies 4
howoften_otherworld_enemies 104
justoccult_deck: itm_038,itm_030,itm_056,itm_093,itm_129,itm_052,itm_098,itm_034,itm_111,itm_031,itm_095,itm_027,itm_112,itm_113
dogshop_deck: itm_066,itm_009,itm_002,itm_061,itm_006,itm_097,itm_001,itm_064,itm_018,itm_065,itm_007,itm_045
dogvillageshop_deck: itm_037,itm_058,itm_059,itm_068,itm_012,itm_055,itm_130,itm_061,itm_047
vendingshop_deck: itm_009,itm_110,itm_107,itm_065
hardwareshop_deck: itm_121,itm_017,itm_086,itm_018,itm_071,itm_075,itm_138,itm_120,itm_053,itm_011
pharmacyshop_deck: itm_006,itm_019,itm_042,itm_033,itm_087,itm_100,itm_099,itm_054,itm_035,itm_135
magicshop_deck: itm_029,itm_013,itm_098,itm_051,itm_010,itm_038,itm_026,itm_034,itm_012,itm_031,itm_162,itm_027,itm_050,itm_163
hideout_deck: itm_071,itm_057,itm_051,itm_009,itm_049,itm_039,itm_008,itm_087,itm_092,itm_104
allitems_deck: itm_005,itm_004,itm_002,itm_006,itm_001
cookbook_deck: itm_047,itm_037,itm_022,itm_039,itm_008,itm_065,itm_110,itm_145,itm_026,itm_059,itm_141
treatment_deck: treat_001,treat_002,treat_004,treat_005,treat_003
spell_deck: spl_019,spl_009,spl_011,spl_012,spl_024,spl_007,spl_014,spl_030,spl_033,spl_015,spl_027,spl_035,spl_026,spl_025,spl_005,spl_008,spl_018,spl_013,spl_032,spl_031,spl_006,spl_022,spl_004,spl_001,spl_021,spl_023,spl_002,spl_010,spl_003,spl_028,spl_029
curses_deck: stat_017,stat_031,stat_053,stat_033,stat_020,stat_048,stat_005,stat_016,stat_047,stat_004,stat_063,stat_051,stat_006,stat_049,stat_018,stat_062,stat_030,stat_055,stat_003,stat_050
curses_mutation_deck: stat_050,stat_005,stat_004,stat_017,stat_020,stat_021
searchroom_deck: itm_065,itm_046,itm_018,itm_035,itm_069,itm_010
nastyinjuries_deck: stat_023,stat_014,stat_027,stat_010,stat_022,stat_040,stat_001,stat_011,stat_002,stat_013,stat_052,stat_007,stat_032,stat_028,stat_025,stat_029,stat_009,stat_008
injuries_deck: stat_028,stat_029,stat_027,stat_009,stat_014,stat_007,stat_026,stat_023,stat_025,stat_032,stat_008,stat_040,stat_052,stat_019,stat_024
magicitem_deck: itm_038,itm_013,itm_050,itm_056,itm_068,itm_030,itm_098,itm_010,itm_029,itm_027,itm_012,itm_034
ring_deck: itm_111,itm_004,itm_112
book_deck: itm_129,itm_028,itm_015,itm_095,itm_096,itm_046
mask_deck: itm_113,itm_163,itm_005,itm_084,itm_027,itm_043
pooritem_deck: itm_069,itm_035,itm_018,itm_001
gossip_deck: 5 9 13 6 0 7 8 12 1 3 11 10 4 14 2
ally_quene_max 14
townstatus: 7,15,13,5,4,14,8,6,9,1,10,12,11,2
available_upgrades: upg_029,upg_032,upg_043,upg_034,upg_030,upg_044,upg_045,upg_042,upg_031,upg_046
start_threat: 1,1,0,3,0,3,2
map_threat: 1 1 0 3 0 3 2
deck_cassettelook: 19,21,16,20,18,17
deck_cassettelength: 9,8,7,10,15,12
deck_cassettebonus: luck,knowledge,knowledge,charisma,knowledge,knowledge
next 856707
)");
    for (const std::string& e : ScriptErrors()) EXPECT_NE(e.find("roguelite_allies is not built yet"), std::string::npos) << e;
}

// The run-state object extends the looks after the set-up: with the second
// content pack in the full game three more looks can be dealt.
TEST_F(RunLists, TheSecondContentPackAddsThreeStudentLooksInTheFullGame) {
    struct Case {
        bool pack;
        int vekdemo;
        Ids looks;
    };
    const Case cases[] = {
        {true, 0, {30, 31, 32, 33, 34, 35, 38, 39, 40}},
        {false, 0, {30, 31, 32, 33, 34, 35}},
        {true, 1, {30, 31, 32, 33, 34, 35}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pack) + " " + std::to_string(c.vekdemo));
        kiv::Var(g_GlobalObject, kv_global::additional_pack.id).set(1, kiv::Value(c.pack));
        SetGlobal(kv_global::vekdemo, c.vekdemo);
        SetGlobal(kv_global::game_start, 1);
        kiv_Object_overload_Step_0(run_, run_);
        EXPECT_EQ(Sorted(kv_self::student_look), c.looks);
    }
}

}  // namespace

}  // namespace runlists_test
