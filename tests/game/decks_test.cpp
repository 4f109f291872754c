// The run's decks: the deck builder's decks and counters for each edition,
// content pack, mod option, difficulty and character, its random draws in
// their order, the merge of a mod list, and the set-up driver's starting
// values and threat deal.
//
// The builder is checked against a model of the decks written here from the
// deck tables: the model replays the same seed draw by draw (every choice
// and every shuffle's swaps), so a deck whose order, content or count of
// draws differs, or a generator left in another state, fails the case.
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "RealGame.h"
#include "runtime/core/Random.h"

namespace decks_test {

namespace {
namespace obj = kv_object;

using Deck = std::vector<std::string>;

// ---- The deck tables, as the model reads them --------------------------

enum Ed { Any, Full, Demo };  // every edition, the full game only, the demo only
struct Row {
    int32_t card;
    int pack = 0;  // 0: no pack condition
    Ed ed = Any;
};
Row P(int pack, int32_t card) { return {card, pack, Any}; }
Row F(int32_t card, int pack = 0) { return {card, pack, Full}; }
Row D(int32_t card) { return {card, 0, Demo}; }

#define SELECTORS(place)                                                                                   \
    {&kv_global::skeptic_##place##_fanlist, &kv_global::harbringerofdoom_##place##_fanlist,                \
     &kv_global::zodav_##place##_fanlist,   &kv_global::raze_##place##_fanlist,                            \
     &kv_global::dede_##place##_fanlist,    &kv_global::zizava_##place##_fanlist,                          \
     &kv_global::ruved_##place##_fanlist,   &kv_global::dodo_##place##_fanlist,                            \
     &kv_global::rioter_##place##_fanlist,  &kv_global::zadazu_##place##_fanlist,                          \
     &kv_global::vazader_##place##_fanlist, &kv_global::dazer_##place##_fanlist,                           \
     &kv_global::toshiaki_##place##_fanlist, &kv_global::juri_##place##_fanlist}
#define DECKS(loc)                                                                                         \
    &kv_self::loc##_deck, &kv_self::loc##_deck_enemies, &kv_self::currentcard_##loc, &kv_self::maxcard_##loc, \
        &kv_self::currentcard_##loc##_enemies, &kv_self::maxcard_##loc##_enemies, &kv_self::howoften_##loc##_enemies

struct Place {
    const char* name;
    const VariableRef *deck, *enemies, *current, *max, *currentEnemies, *maxEnemies, *howoften;
    const VariableRef *eventMods, *enemyMods;
    std::vector<const VariableRef*> selectors;
    std::vector<Row> events, enemyRows;
};

const std::vector<Place>& Places() {
    using namespace kv_object;
    static const std::vector<Place> places = {
        {"downtown", DECKS(downtown), &kv_global::downtown_fanlist, &kv_global::downtown_fanlist_enemy, SELECTORS(downtown),
         {{evt_001_gruesomealtar}, {evt_002_exhausted}, {evt_004_stonestatues}, {evt_005_silentstreet}, {evt_097_pettythief},
          {evt_008_metropackage}, {evt_009_movingcompany}, {evt_023_friend}, {evt_031_deadcop}, {evt_053_missinggirl},
          {evt_063_worldofdarkness}, {evt_065_maze}, {evt_101_yatsuhakamura}, {evt_107_metrohands},
          P(2, evt_134_lovesickcorner), P(4, evt_138_dreamman)},
         {{nenm_004_obsessedman}, {nenm_023_aspiringmodel}, {nenm_002_rioter}, {nenm_021_ghoul}, {nenm_079_tsutachan},
          {nenm_090_tapewormsalaryman}, {nenm_086_gluedcorpse}, P(2, nenm_064_stalkchan)}},
        {"school", DECKS(school), &kv_global::school_fanlist, &kv_global::school_fanlist_enemy, SELECTORS(school),
         {F(evt_006_oldnewspapers), F(evt_016_schoolbathroom), F(evt_027_blacksludge), F(evt_028_trophycase),
          F(evt_029_noneuclidan), F(evt_030_computerroom), F(evt_045_schoolkitchen), F(evt_062_artclass), F(evt_068_pool),
          F(evt_072_halfopen), F(evt_081_smog), F(evt_082_anatomyclass), F(evt_083_therewasahole), F(evt_085_sculptures),
          F(evt_086_parkguest), F(evt_092_stubbornreceptionist), F(evt_099_substituteteacher), F(evt_104_gymdoll),
          F(evt_139_finalbase, 4), D(evt_099_substituteteacher), D(evt_104_gymdoll), D(evt_082_anatomyclass)},
         {{nenm_020_youngwitch}, {nenm_026_forgottenspecimen}, {nenm_019_stalkergirl}, {nenm_051_timewarper},
          {nenm_091_drainswimmer}, P(2, nenm_065_vengefulathlete)}},
        {"hospital", DECKS(hospital), &kv_global::hospital_fanlist, &kv_global::hospital_fanlist_enemy, SELECTORS(hospital),
         {{evt_015_paranoidpatient}, {evt_022_psychward}, {evt_044_elevatorride}, {evt_067_therapy}, {evt_077_arttherapy},
          {evt_100_sleepingnurse}, {evt_108_sunsetbreak}, {evt_050_mortuaryblues}, P(2, evt_133_blooddrive), P(3, evt_140_casted)},
         {{nenm_003_bloodsucker}, {nenm_041_dollnurse}, {nenm_074_anomalyattendantcorpsecaregiver},
          {nenm_092_forgottenpatient}, P(2, nenm_066_anatomyhorror)}},
        {"seaside", DECKS(seaside), &kv_global::seaside_fanlist, &kv_global::seaside_fanlist_enemy, SELECTORS(seaside),
         {{evt_019_airforce}, {evt_035_iceup}, {evt_039_invisiblewatcher}, {evt_042_faceinthewindow}, {evt_047_citydocks},
          {evt_052_oldfishermen}, {evt_087_eldritchstatuette}, {evt_089_waves}, {evt_095_cliffsideritual}, {evt_105_crabfeast},
          P(2, evt_132_crimescene), P(4, evt_141_dailycatch)},
         {{nenm_006_canus}, {nenm_042_burningman}, {nenm_037_painelemental}, {nenm_039_classof1982}, {nenm_093_goblinseal},
          P(3, nenm_067_koiwoman), {nenm_073_pachinkomancoinslotman}}},
        {"forest", DECKS(forest), &kv_global::forest_fanlist, &kv_global::forest_fanlist_enemy, SELECTORS(forest),
         {F(evt_012_forestritual), F(evt_013_strangemarkings), F(evt_020_carvings), F(evt_026_hillsidethicket),
          F(evt_049_campsite), F(evt_054_trappeddog), F(evt_066_forestwatcher), F(evt_070_smallshrine),
          F(evt_090_restingplace), F(evt_094_whitesands), F(evt_110_petrifiedforest), F(evt_136_bloodysweater, 3),
          F(evt_131_huntingparty, 2), F(evt_142_lostforest, 4), D(evt_131_huntingparty), D(evt_013_strangemarkings),
          D(evt_012_forestritual)},
         {{nenm_001_ribcagewoman}, {nenm_008_leechgirl}, {nenm_010_tatoru}, {nenm_025_kinokogatherer}, {nenm_030_infestedgirl},
          {nenm_061_barkwoman}, {nenm_094_dreamssalesman}, P(3, nenm_068_dreameater)}},
        {"mansion", DECKS(manor), &kv_global::mansion_fanlist, &kv_global::mansion_fanlist_enemy, SELECTORS(mansion),
         {{evt_119_seamstressstory}, {evt_120_stonepillars}, {evt_051_reflection}, {evt_038_bath}, {evt_024_cursedgrimoire},
          {evt_017_cadavertheater}, {evt_085_sculptures}, {evt_043_eyesinthedark}, {evt_018_coldtrail}, {evt_037_towerwindow},
          {evt_048_readingroom}, P(4, evt_143_lostmansion)},
         {{nenm_014_animatedhead}, {nenm_007_holeriddenthing}, {nenm_022_rumughost}, {nenm_043_cultmember},
          {nenm_052_puppetmatron}, {nenm_060_maneatingplant}, {nenm_077_pillarvampire}}},
        {"village", DECKS(village), &kv_global::village_fanlist, &kv_global::village_fanlist_enemy, SELECTORS(village),
         {F(evt_003_weirdfuneral), F(evt_010_appointment), F(evt_011_illusionshattered), F(evt_014_curiousbookstore),
          F(evt_025_floods), F(evt_033_hilltopshrine), F(evt_046_lavishdinner), F(evt_055_shimokage), F(evt_069_itadakimasu),
          F(evt_074_maskedfigures), F(evt_088_welcometothericefield), F(evt_091_amateurpriest), F(evt_144_behindyou, 4),
          D(evt_091_amateurpriest), D(evt_025_floods), D(evt_069_itadakimasu)},
         {{nenm_016_cultdeliquent}, {nenm_040_lumpyofficer}, {nenm_045_brapmonster}, {nenm_078_twisteddog},
          {nenm_095_humanlantern}}},
        {"apartments", DECKS(apartments), &kv_global::apartment_fanlist, &kv_global::apartments_fanlist_enemy,
         SELECTORS(apartment),
         {{evt_007_unfinishedpainting}, {evt_032_strugglingartist}, {evt_034_visitor}, {evt_041_mail},
          {evt_061_wiredpreacher}, {evt_064_donation}, {evt_084_vendingmachine}, {evt_096_rainingblood}, {evt_109_nextmove},
          P(4, evt_145_weirdbathtub)},
         {{nenm_012_apartmentstalker}, {nenm_036_twistedcorpse}, {nenm_096_cyclopsneighbor}, {nenm_085_gossipjunkie},
          P(3, nenm_069_gigolo)}},
    };
    return places;
}

struct God {
    const char* name;
    const VariableRef *deck, *current, *max, *mods;
    std::vector<int32_t> cards;
};
#define GOD(g) #g, &kv_self::g##_deck, &kv_self::currentcard_##g, &kv_self::maxcard_##g, &kv_global::g##_fanlist
const std::vector<God>& Gods() {
    using namespace kv_object;
    static const std::vector<God> gods = {
        {GOD(zavadev), {evt_075_bitten, evt_076_smallcocoon}},
        {GOD(ithotu), {evt_059_scorchingsun, evt_126_upcomingexhibition, evt_112_pillarofflame}},
        {GOD(athyola), {evt_118_toweringeyesprophet, evt_060_stargazing, nenm_031_magicianglitched}},
        {GOD(goizu), {evt_058_treacherousreflection, evt_080_desperatesolution, evt_111_agentsofgoizo}},
        {GOD(ygothaeg), {evt_147_irresistibleclouds, evt_148_peopleunderthewaves, evt_149_breakthegaze}},
        {GOD(herald), {evt_176_thetrumpetsofrodovezo, evt_177_cheerleadingroutine}},
        {GOD(diruzodi), {evt_127_towardstheperfectforma, evt_128_towardstheperfectformb, evt_129_towardstheperfectformc,
                         evt_130_towardstheperfectformd}},
        {GOD(kturufu), {evt_181_baddreams, evt_183_crumblingreality}},
    };
    return gods;
}

// ---- A run's options ------------------------------------------------------

// Which mod lists hold files.
enum Mods : unsigned {
    kNoMods = 0,
    kEventMods = 1,      // every place's event list: two files
    kEnemyMods = 2,      // every place's enemy list: one file
    kSkepticMods = 4,    // every place's skeptic list: one file
    kHarbingerMods = 8,  // every place's harbinger list: two files
    kCharacterMods = 16, // every place's list of the run's character selector: three files
    kGodMods = 32,       // every god's list: two files (goizu's names one file twice)
};

struct Options {
    const char* what;
    int vekdemo = 0;
    bool pack2 = false, pack3 = false, pack4 = false;
    int difficulty = 0;
    int portrait = 150;  // a character without a selector
    bool justmods = false;
    unsigned mods = kNoMods;
};

int CharacterSelector(int portrait) {
    static const int kPortraits[14] = {-1, -1, 307, 156, 157, 159, 152, 153, 158, 155, 154, 301, 151, 316};
    if (portrait == 311) return 5;
    for (int s = 2; s < 14; ++s)
        if (kPortraits[s] == portrait) return s;
    return -1;
}

bool SelectorHolds(const Options& o, int s) {
    if (s == 0) return o.difficulty == 4;
    if (s == 1) return o.difficulty == 3;
    return CharacterSelector(o.portrait) == s;
}

bool Pack(const Options& o, int k) { return k == 0 || (k == 2 && o.pack2) || (k == 3 && o.pack3) || (k == 4 && o.pack4); }

// The mod files of a list, as the fixture fills it.
Deck ModFiles(const Options& o, const Place& p, const VariableRef* list) {
    auto files = [&](int n) {
        Deck d;
        for (int k = 1; k <= n; ++k) d.push_back(std::string(list->name) + "_" + std::to_string(k) + ".ini");
        return d;
    };
    if (list == p.eventMods) return (o.mods & kEventMods) ? files(2) : Deck{};
    if (list == p.enemyMods) return (o.mods & kEnemyMods) ? files(1) : Deck{};
    if (list == p.selectors[0]) return (o.mods & kSkepticMods) ? files(1) : Deck{};
    if (list == p.selectors[1]) return (o.mods & kHarbingerMods) ? files(2) : Deck{};
    int s = CharacterSelector(o.portrait);
    if (s >= 0 && list == p.selectors[(size_t)s]) return (o.mods & kCharacterMods) ? files(3) : Deck{};
    return {};
}
Deck GodFiles(const Options& o, const God& g) {
    if (!(o.mods & kGodMods)) return {};
    std::string first = std::string(g.name) + "_1.ini";
    return {first, std::string(g.name) == "goizu" ? first : std::string(g.name) + "_2.ini"};
}

std::string Card(int32_t card) { return "#" + std::to_string(card); }

// ---- The model ------------------------------------------------------------

void Shuffle(Deck& d) {
    int32_t n = (int32_t)d.size();
    for (int64_t k = 0; k < 8 * (int64_t)n; ++k) {
        uint32_t i = Random_IntBelow(n);
        uint32_t j = Random_IntBelow(n);
        std::swap(d[i], d[j]);
    }
}
double Choose() { return -2.0 + Random_IntBelow(4); }

struct World {
    std::map<const VariableRef*, Deck> decks;
    std::map<const VariableRef*, double> numbers;
};

// The decks the builder should deal for these options, drawing as it must.
World Model(const Options& o) {
    World w;
    const bool full = o.vekdemo == 0, demo = o.vekdemo == 1;
    const double often = demo ? 10 : 4;
    auto merge = [&](Deck& target, const Deck& source) {
        if (full) target.insert(target.end(), source.begin(), source.end());
        Shuffle(target);
    };
    Deck global = {Card(obj::evt_036_hiddencults), Card(obj::evt_113_badfeeling), Card(obj::evt_114_vitalclue),
                   Card(obj::evt_182_maskfestival), Card(obj::evt_098_cultcard)};
    Shuffle(global);
    w.decks[&kv_self::global_deck] = global;
    w.numbers[&kv_self::currentcard_global] = 0;
    w.numbers[&kv_self::maxcard_global] = 4;
    for (const Place& p : Places()) {
        w.numbers[p.currentEnemies] = 0;
        w.numbers[p.howoften] = often + Choose();
        Deck events, enemies;
        size_t modCount = 0;
        for (int s = 0; s < 14; ++s)
            if (SelectorHolds(o, s)) {
                Deck list = ModFiles(o, p, p.selectors[(size_t)s]);
                merge(events, list);
                modCount = list.size();
            }
        bool fullOnly = false;
        for (const Row& r : p.events) fullOnly |= r.ed != Any;
        if ((!fullOnly || full) && (!o.justmods || ModFiles(o, p, p.eventMods).size() + modCount < 1))
            for (const Row& r : p.events)
                if (r.ed != Demo && Pack(o, r.pack)) events.push_back(Card(r.card));
        if (fullOnly && demo)
            for (const Row& r : p.events)
                if (r.ed == Demo) events.push_back(Card(r.card));
        merge(events, ModFiles(o, p, p.eventMods));
        if (!o.justmods || ModFiles(o, p, p.enemyMods).empty())
            for (const Row& r : p.enemyRows)
                if (Pack(o, r.pack)) enemies.push_back(Card(r.card));
        merge(enemies, ModFiles(o, p, p.enemyMods));
        w.numbers[p.current] = 0;
        w.numbers[p.max] = (double)events.size() - 1;
        w.numbers[p.maxEnemies] = (double)enemies.size() - 1;
        Shuffle(enemies);
        w.decks[p.deck] = events;
        w.decks[p.enemies] = enemies;
    }
    using namespace kv_object;
    Deck school = {Card(evt_106_fishheads)};
    Deck locked = {Card(evt_109_nextmove), Card(evt_041_mail),          Card(evt_064_donation),
                   Card(evt_034_visitor),  Card(evt_038_bath),          Card(evt_178_mysterymeat),
                   Card(evt_179_cloggeddrain), Card(evt_180_killingtime)};
    Deck killer = {Card(evt_xxx_killerone), Card(evt_xxx_killertwo), Card(evt_xxx_killerthree)};
    Deck lighthouse = {Card(evt_116_trialofbloodknives),      Card(evt_117_trialofbloodacid),
                       Card(evt_122_conspirantdeliquentgirl), Card(evt_123_veilofdarkness),
                       Card(evt_124_trialofbloodelectricity), Card(nenm_057_takashisan),
                       Card(evt_125_garbledmemories),         Card(evt_146_wallofphotosyou)};
    Shuffle(school), Shuffle(locked), Shuffle(killer), Shuffle(lighthouse);
    w.decks[&kv_self::special_morbidschool] = school;
    w.decks[&kv_self::special_lockedapartment] = locked;
    w.decks[&kv_self::special_killerencounter] = killer;
    w.decks[&kv_self::lighthouse_deck] = lighthouse;
    w.numbers[&kv_self::currentcard_special] = 0;
    w.numbers[&kv_self::maxcard_special] = 0;
    w.numbers[&kv_self::currentcard_lighthouse] = 0;
    w.numbers[&kv_self::maxcard_lighthouse] = 6;
    w.numbers[&kv_self::howoften_otherworld_enemies] = 99 + often + Choose();
    Deck other = {Card(evt_071_snowwaste), Card(evt_079_bleedingdesert)};
    if (o.pack2) other.push_back(Card(evt_135_upperkingdom));
    Deck otherEnemies = {Card(nenm_033_dimensionalhound)};
    Shuffle(other), Shuffle(otherEnemies);
    w.decks[&kv_self::otherworld_deck] = other;
    w.decks[&kv_self::otherworld_deck_enemies] = otherEnemies;
    w.numbers[&kv_self::currentcard_otherworld] = 0;
    w.numbers[&kv_self::maxcard_otherworld] = 1;
    w.numbers[&kv_self::currentcard_otherworld_enemies] = 0;
    w.numbers[&kv_self::maxcard_otherworld_enemies] = 0;
    for (const God& g : Gods()) {
        Deck deck, files = GodFiles(o, g);
        if (!o.justmods || files.empty())
            for (int32_t c : g.cards) deck.push_back(Card(c));
        deck.insert(deck.end(), files.begin(), files.end());
        w.numbers[g.current] = 0;
        w.numbers[g.max] = (double)deck.size() - 1;
        Shuffle(deck);
        w.decks[g.deck] = deck;
    }
    return w;
}

// ---- The fixture ----------------------------------------------------------

class RunDecks : public RealGame {
protected:
    void SetUp() override {
        RealGame::SetUp();
        ASSERT_TRUE(BootToTheTitleMenu());
        overload_ = FirstInstance(kv_object::overload);
        ASSERT_NE(overload_, nullptr);
        errors().clear();
    }

    kiv::Var Mine(const VariableRef& ref) const { return kiv::Var(overload_, ref.id); }

    // A new list holding `entries`.
    static kiv::Value List(const Deck& entries) {
        kiv::Value list = B("ds_list_create", {});
        for (const std::string& e : entries) B("ds_list_add", {list, kiv::Value(e.c_str())});
        return list;
    }
    // A list's entries: object indices as "#N", mod files as their names.
    static Deck Entries(const kiv::Value& list) {
        Deck d;
        int n = B("ds_list_size", {list}).int32();
        for (int k = 0; k < n; ++k) {
            kiv::Value v = B("ds_list_find_value", {list, k});
            d.push_back(v.isString() ? Text(v) : Card(v.int32()));
        }
        return d;
    }

    // The options of a run, and every mod list new (the ones the options name filled).
    void Apply(const Options& o) {
        SetGlobal(kv_global::vekdemo, o.vekdemo);
        SetGlobal(kv_global::difficulty, o.difficulty);
        SetGlobal(kv_global::char_portrait, o.portrait);
        SetGlobal(kv_global::justmods, o.justmods);
        SetGlobal(kv_global::additional_pack, kiv::Value());
        bool packs[7] = {true, true, o.pack2, o.pack3, o.pack4, false, false};
        for (int k = 0; k < 7; ++k) kiv::Var(g_GlobalObject, kv_global::additional_pack.id).set(k, packs[k]);
        for (const Place& p : Places()) {
            SetGlobal(*p.eventMods, List(ModFiles(o, p, p.eventMods)));
            SetGlobal(*p.enemyMods, List(ModFiles(o, p, p.enemyMods)));
            for (const VariableRef* s : p.selectors) SetGlobal(*s, List(ModFiles(o, p, s)));
        }
        for (const God& g : Gods()) SetGlobal(*g.mods, List(GodFiles(o, g)));
        Mine(kv_self::enemies_howoften) = o.vekdemo == 1 ? 10 : 4;
    }

    // Builds the decks from a seed and checks every deck, counter and the
    // generator's state against the model.
    void Check(const Options& o, uint32_t seed) {
        SCOPED_TRACE(o.what);
        Apply(o);
        Random_SetSeed(seed);
        Run(kiv_Script_roguelite_deck, {}, overload_);
        EXPECT_TRUE(errors().messages().empty()) << errors().messages().front();
        RandomState built;
        Random_SaveState(&built);
        Random_SetSeed(seed);
        World w = Model(o);
        RandomState modelled;
        Random_SaveState(&modelled);
        EXPECT_EQ(std::memcmp(built.words, modelled.words, sizeof built.words), 0) << "the draws differ in number";
        EXPECT_EQ(built.index, modelled.index) << "the draws differ in number";
        for (const auto& [ref, deck] : w.decks) EXPECT_EQ(Entries(Mine(*ref)), deck) << ref->name;
        for (const auto& [ref, value] : w.numbers) EXPECT_EQ(Mine(*ref).real(), value) << ref->name;
    }

    size_t Size(const VariableRef& ref) const { return Entries(Mine(ref)).size(); }

    QVObjectBase* overload_ = nullptr;
};

// Every deck, for each edition, pack, difficulty, character and mod option:
// its entries in their shuffled order, its counters, and the draws made.
TEST_F(RunDecks, EveryDeckAndCounterFollowsTheRunsOptionsDrawForDraw) {
    const Options cases[] = {
        {"full game, no pack, no mods"},
        {"full game, every pack", 0, true, true, true},
        {"full game, pack 2 alone", 0, true, false, false},
        {"full game, pack 3 alone", 0, false, true, false},
        {"full game, pack 4 alone", 0, false, false, true},
        {"demo, every pack", 1, true, true, true},
        {"demo, every mod list filled", 1, false, false, false, 0, 150, false, ~0u},
        {"demo, mods only and every mod list filled", 1, true, true, true, 4, 307, true, ~0u},
        {"full game, mods beside the built-in cards", 0, true, true, true, 2, 156, false, ~0u},
        {"mods only, every list filled", 0, true, true, true, 1, 157, true, ~0u},
        {"mods only, every list empty", 0, true, true, true, 0, 152, true, kNoMods},
        {"mods only, skeptic and zodav: an empty character list ends the count at 0", 0, false, false, false, 4, 307, true,
         kSkepticMods},
        {"mods only, harbinger list alone: its size keeps the built-in events out", 0, false, false, false, 3, 150, true,
         kHarbingerMods},
        {"mods only, the character list of portrait 311 (zizava)", 0, false, false, false, 0, 311, true, kCharacterMods},
        {"mods only, enemy mods alone", 0, false, false, false, 0, 153, true, kEnemyMods | kGodMods},
        {"mods beside, god lists only", 0, false, false, false, 2, 316, false, kGodMods},
        {"mods only, god lists only", 0, false, false, false, 2, 151, true, kGodMods},
        {"mods only, harbinger and character lists, toshiaki", 0, true, false, true, 3, 151, true,
         kHarbingerMods | kCharacterMods | kEventMods},
        {"no difficulty selector, portrait 160", 0, true, true, true, 1, 160, true, kSkepticMods | kHarbingerMods},
        {"every other character: 158, 155, 154, 301, 159", 0, false, false, false, 0, 158, false, kCharacterMods},
    };
    uint32_t seed = 9000;
    for (const Options& o : cases) Check(o, seed++);
    for (int portrait : {155, 154, 301, 159, 245})
        Check({"a character's own mod lists", 0, false, true, false, 0, portrait, false, kCharacterMods}, seed++);
}

// The deck sizes of the headline runs, stated outright.
TEST_F(RunDecks, TheLocationDecksHoldTheirStatedCounts) {
    struct Counts {
        Options o;
        int events[8], enemies[8];  // downtown .. apartments
    };
    const Counts cases[] = {
        {{"full game, no pack"}, {14, 18, 8, 10, 11, 11, 12, 9}, {7, 5, 4, 6, 7, 7, 5, 4}},
        {{"full game, every pack", 0, true, true, true}, {16, 19, 10, 12, 14, 12, 13, 10}, {8, 6, 5, 7, 8, 7, 5, 5}},
        {{"demo, every pack, mods only", 1, true, true, true, 0, 150, true}, {16, 3, 10, 12, 3, 12, 3, 10},
         {8, 6, 5, 7, 8, 7, 5, 5}},
        {{"demo, mods only, event lists filled", 1, false, false, false, 0, 150, true, kEventMods | kEnemyMods},
         {0, 3, 0, 0, 3, 0, 3, 0}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {{"full game, mods only, event lists filled", 0, false, false, false, 0, 150, true, kEventMods},
         {2, 2, 2, 2, 2, 2, 2, 2}, {7, 5, 4, 6, 7, 7, 5, 4}},
        {{"full game, mods beside", 0, false, false, false, 0, 150, false, kEventMods | kEnemyMods},
         {16, 20, 10, 12, 13, 13, 14, 11}, {8, 6, 5, 7, 8, 8, 6, 5}},
    };
    for (const Counts& c : cases) {
        SCOPED_TRACE(c.o.what);
        Apply(c.o);
        Run(kiv_Script_roguelite_deck, {}, overload_);
        for (size_t k = 0; k < 8; ++k) {
            const Place& p = Places()[k];
            EXPECT_EQ(Size(*p.deck), (size_t)c.events[k]) << p.name;
            EXPECT_EQ(Size(*p.enemies), (size_t)c.enemies[k]) << p.name;
            EXPECT_EQ(Mine(*p.max).real(), c.events[k] - 1) << p.name;
            double often = Mine(*p.howoften).real(), base = c.o.vekdemo == 1 ? 10 : 4;
            EXPECT_TRUE(often >= base - 2 && often <= base + 1) << p.name << " " << often;
        }
        EXPECT_EQ(Size(kv_self::global_deck), 5u);
        EXPECT_EQ(Size(kv_self::special_lockedapartment), 8u);
        EXPECT_EQ(Size(kv_self::lighthouse_deck), 8u);
        EXPECT_EQ(Size(kv_self::otherworld_deck), c.o.pack2 ? 3u : 2u);
        const size_t gods[8] = {2, 3, 3, 3, 3, 2, 4, 2};
        for (size_t k = 0; k < 8; ++k) EXPECT_EQ(Size(*Gods()[k].deck), gods[k]) << Gods()[k].name;
    }
    EXPECT_TRUE(errors().messages().empty()) << errors().messages().front();
}

// A content-pack flag that cannot be read is the runtime's array error: downtown
// reads pack 2, then pack 4 past the end of three flags.
TEST_F(RunDecks, AShortPackArrayIsAnArrayError) {
    Apply({"full game"});
    SetGlobal(kv_global::additional_pack, kiv::Value());
    for (int k = 0; k < 3; ++k) kiv::Var(g_GlobalObject, kv_global::additional_pack.id).set(k, true);
    Run(kiv_Script_roguelite_deck, {}, overload_);
    ASSERT_FALSE(errors().messages().empty());
    EXPECT_NE(errors().messages().front().find("index out of bounds request 4 maximum size is 3"), std::string::npos)
        << errors().messages().front();
    errors().clear();
    SetGlobal(kv_global::additional_pack, 0);
    Run(kiv_Script_roguelite_deck, {}, overload_);
    ASSERT_FALSE(errors().messages().empty());
    EXPECT_NE(errors().messages().front().find("trying to index variable that is not an array"), std::string::npos)
        << errors().messages().front();
}

// The merge of a mod list: copied as it stands in the full game, nothing in
// the demo, and a shuffle either way; the caller's `i` counts.
TEST_F(RunDecks, AModListMergesIntoADeckInTheFullGameOnly) {
    for (int demo : {0, 1}) {
        SCOPED_TRACE(demo);
        SetGlobal(kv_global::vekdemo, demo);
        kiv::Value target = List({"a", "b"}), source = List({"x.ini", "y.ini", "z.ini"});
        Random_SetSeed(5);
        Run(kiv_Script_deck_compile_event, {target, source}, overload_);
        Deck expected = demo ? Deck{"a", "b"} : Deck{"a", "b", "x.ini", "y.ini", "z.ini"};
        Random_SetSeed(5);
        Shuffle(expected);
        EXPECT_EQ(Entries(target), expected);
        EXPECT_EQ(Entries(source), (Deck{"x.ini", "y.ini", "z.ini"}));
        if (!demo) {
            EXPECT_EQ(Mine(kv_self::i).real(), 3);
        }
    }
    EXPECT_TRUE(errors().messages().empty()) << errors().messages().front();
}

// ---- The set-up driver ----------------------------------------------------

class RunSetUp : public RunDecks {
protected:
    // What the run's start leaves for the builders: a fresh save's empty
    // achievement marks, a built-in character, a new run.
    void SetUp() override {
        RunDecks::SetUp();
        for (int r = 0; r <= 12; ++r)
            for (int c = 0; c <= 9; ++c) kiv::Var(g_GlobalObject, kv_global::achiev.id).set(r, c, "");
        SetGlobal(kv_global::start_bonus, 0);
        SetGlobal(kv_global::game_loaded, false);
    }
    // Runs the driver; the builders that are not written yet only say so.
    void Drive() {
        errors().clear();
        SetGlobal(kv_global::start_bonus, 0);  // a built-in character, as the character selection leaves it
        Run(kiv_Script_roguelite_main, {}, overload_);
        for (const std::string& m : errors().messages())
            EXPECT_NE(m.find("is not built yet"), std::string::npos) << m;
    }
    static double Threat(int place) { return kiv::Var(g_GlobalObject, kv_global::map_threat.id)[place].real(); }
    std::vector<double> Levels() const {
        std::vector<double> out;
        for (const std::string& e : Entries(Mine(kv_self::start_threat))) out.push_back(std::stod(e.substr(1)));
        return out;
    }
};

TEST_F(RunSetUp, EachDifficultyStartsWithItsMoneySanityBodyAndThreats) {
    struct Start {
        int difficulty;
        double funds, sanity, body;
        std::vector<double> threats;  // sorted
    };
    const Start cases[] = {
        {0, 5, 21, 21, {0, 0, 0, 0, 0, 0, 0}}, {1, 4, 17, 17, {0, 0, 0, 0, 1, 1, 2}},
        {2, 0, 13, 13, {0, 0, 0, 1, 1, 2, 3}}, {3, 0, 13, 13, {0, 0, 1, 1, 2, 3, 3}},
        {4, 6, 21, 21, {0, 0, 0, 0, 0, 0, 1}},
    };
    for (const Start& c : cases) {
        SCOPED_TRACE(c.difficulty);
        Apply({"", 0, false, false, false, c.difficulty});
        SetGlobal(kv_global::mechanics_threat, true);
        SetGlobal(kv_global::sanity, 1);
        SetGlobal(kv_global::body, 2);
        Random_SetSeed(40 + c.difficulty);
        Drive();
        EXPECT_EQ(Global(kv_global::funds).real(), c.funds);
        EXPECT_EQ(Global(kv_global::sanity_max).real(), c.sanity);
        EXPECT_EQ(Global(kv_global::sanity).real(), c.sanity);
        EXPECT_EQ(Global(kv_global::body_max).real(), c.body);
        EXPECT_EQ(Global(kv_global::body).real(), c.body);
        EXPECT_EQ(Mine(kv_self::enemies_howoften).real(), 4);
        std::vector<double> levels = Levels(), dealt;
        for (int place = 1; place <= 7; ++place) dealt.push_back(Threat(place));
        EXPECT_EQ(dealt, levels);  // the locations get the shuffled list in its order
        std::sort(levels.begin(), levels.end());
        EXPECT_EQ(levels, c.threats);
        for (int place : {8, 9, 10, 99}) EXPECT_EQ(Threat(place), 0) << place;
    }
}

// The driver's draws: the builders in their order, the deck builder second,
// then the shuffle of the threat list, then the cassettes'; the same seed
// deals the same run.
TEST_F(RunSetUp, TheBuildersDrawInTheirOrderThenTheThreatShuffle) {
    Apply({"every pack, raze, harbinger, mods beside", 0, true, true, true, 3, 156, false, kEventMods | kHarbingerMods});
    SetGlobal(kv_global::mechanics_threat, true);
    Random_SetSeed(321);
    Drive();
    Deck threats = Entries(Mine(kv_self::start_threat)), village = Entries(Mine(kv_self::village_deck)),
         herald = Entries(Mine(kv_self::herald_deck));
    RandomState driven;
    Random_SaveState(&driven);

    Random_SetSeed(321);
    for (ScriptFunction builder : {kiv_Script_roguelite_school, kiv_Script_roguelite_deck, kiv_Script_roguelite_shop,
                                   kiv_Script_roguelite_minordecks, kiv_Script_roguelite_gossip,
                                   kiv_Script_roguelite_allies, kiv_Script_roguelite_townstatus,
                                   kiv_Script_roguelite_upgrade})
        Run(builder, {}, overload_);
    EXPECT_EQ(Entries(Mine(kv_self::village_deck)), village);
    EXPECT_EQ(Entries(Mine(kv_self::herald_deck)), herald);
    kiv::Value levels = B("ds_list_create", {});
    for (int level : {0, 0, 1, 1, 2, 3, 3}) B("ds_list_add", {levels, level});
    B("ds_list_shuffle", {levels});
    EXPECT_EQ(Entries(levels), threats);
    Run(kiv_Script_roguelite_cassette, {}, overload_);
    RandomState replayed;
    Random_SaveState(&replayed);
    EXPECT_EQ(std::memcmp(driven.words, replayed.words, sizeof driven.words), 0);
    EXPECT_EQ(driven.index, replayed.index);
    for (int place = 1; place <= 7; ++place) EXPECT_EQ(Card((int32_t)Threat(place)), threats[(size_t)place - 1]);
}

TEST_F(RunSetUp, WithoutThreatsEveryPlaceIsCalmAndTheListIsStillShuffled) {
    Apply({"", 0, false, false, false, 3});
    SetGlobal(kv_global::mechanics_threat, false);
    for (int place : {1, 5, 10, 99}) kiv::Var(g_GlobalObject, kv_global::map_threat.id).set(place, 3);
    Drive();
    for (int place : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 99}) EXPECT_EQ(Threat(place), 0) << place;
    std::vector<double> levels = Levels();
    std::sort(levels.begin(), levels.end());
    EXPECT_EQ(levels, (std::vector<double>{0, 0, 1, 1, 2, 3, 3}));
}

TEST_F(RunSetUp, TheDemoEditionSpacesEnemiesWiderBeforeTheDecksAreBuilt) {
    Apply({"demo", 1});
    SetGlobal(kv_global::mechanics_threat, true);
    Mine(kv_self::enemies_howoften) = 0;
    Drive();
    EXPECT_EQ(Mine(kv_self::enemies_howoften).real(), 10);
    for (const Place& p : Places()) {
        double often = Mine(*p.howoften).real();
        EXPECT_TRUE(often >= 8 && often <= 11) << p.name << " " << often;
    }
    double other = Mine(kv_self::howoften_otherworld_enemies).real();
    EXPECT_TRUE(other >= 107 && other <= 110) << other;
    // An edition flag that is neither leaves the frequency as it was.
    SetGlobal(kv_global::vekdemo, 2);
    Drive();
    EXPECT_EQ(Mine(kv_self::enemies_howoften).real(), 10);
}

TEST_F(RunSetUp, ADifficultyPastTheFiveChangesNothingAndDealsNoThreat) {
    Apply({"", 0, false, false, false, 7});
    SetGlobal(kv_global::mechanics_threat, true);
    SetGlobal(kv_global::funds, 33);
    SetGlobal(kv_global::sanity, 9);
    Drive();
    EXPECT_EQ(Global(kv_global::funds).real(), 33);
    EXPECT_EQ(Global(kv_global::sanity).real(), 9);
    EXPECT_TRUE(Levels().empty());
    for (int place = 1; place <= 10; ++place) EXPECT_EQ(Threat(place), 0) << place;
}

}  // namespace

#undef SELECTORS
#undef DECKS
#undef GOD

}  // namespace decks_test
