// roguelite_deck(): builds every card deck of a new run on the run-state
// object: the global deck; an event deck and an enemy deck for each of the
// eight town locations, with the mod events the run's difficulty and
// character select; the three special decks; the lighthouse deck; the
// otherworld's decks; and one deck per old god. Its random draws come in
// this order: the global deck's shuffle; per location (downtown, school,
// hospital, seaside, forest, mansion, village, apartments) the enemy
// countdown's choice, a shuffle per selector that holds, the event deck's
// shuffle, the enemy deck's two; the special decks' and the lighthouse's
// shuffles; the otherworld's choice and two shuffles; one shuffle per old god.
#include "RunDecks.h"

using namespace run_decks;
namespace obj = kv_object;

namespace {

// The selector lists of a place, in selector order.
#define KV_SELECTOR_LISTS(place)                                                                           \
    {&kv_global::skeptic_##place##_fanlist, &kv_global::harbringerofdoom_##place##_fanlist,                \
     &kv_global::zodav_##place##_fanlist,   &kv_global::raze_##place##_fanlist,                            \
     &kv_global::dede_##place##_fanlist,    &kv_global::zizava_##place##_fanlist,                          \
     &kv_global::ruved_##place##_fanlist,   &kv_global::dodo_##place##_fanlist,                            \
     &kv_global::rioter_##place##_fanlist,  &kv_global::zadazu_##place##_fanlist,                          \
     &kv_global::vazader_##place##_fanlist, &kv_global::dazer_##place##_fanlist,                           \
     &kv_global::toshiaki_##place##_fanlist, &kv_global::juri_##place##_fanlist}

// A location's deck variables on the run-state object.
#define KV_LOCATION_DECKS(loc)                                                                             \
    &kv_self::loc##_deck, &kv_self::loc##_deck_enemies, &kv_self::currentcard_##loc, &kv_self::maxcard_##loc, \
        &kv_self::currentcard_##loc##_enemies, &kv_self::maxcard_##loc##_enemies, &kv_self::howoften_##loc##_enemies

// ---- Downtown
constexpr Entry kDowntownEvents[] = {
    Card(obj::evt_001_gruesomealtar),   Card(obj::evt_002_exhausted),     Card(obj::evt_004_stonestatues),
    Card(obj::evt_005_silentstreet),    Card(obj::evt_097_pettythief),    Card(obj::evt_008_metropackage),
    Card(obj::evt_009_movingcompany),   Card(obj::evt_023_friend),        Card(obj::evt_031_deadcop),
    Card(obj::evt_053_missinggirl),     Card(obj::evt_063_worldofdarkness), Card(obj::evt_065_maze),
    Card(obj::evt_101_yatsuhakamura),   Card(obj::evt_107_metrohands),
    PackCard(2, obj::evt_134_lovesickcorner), PackCard(4, obj::evt_138_dreamman),
};
constexpr Entry kDowntownEnemies[] = {
    Card(obj::nenm_004_obsessedman), Card(obj::nenm_023_aspiringmodel),     Card(obj::nenm_002_rioter),
    Card(obj::nenm_021_ghoul),       Card(obj::nenm_079_tsutachan),         Card(obj::nenm_090_tapewormsalaryman),
    Card(obj::nenm_086_gluedcorpse), PackCard(2, obj::nenm_064_stalkchan),
};

// ---- School: its events are the full game's; the demo has three of its own.
constexpr Entry kSchoolEvents[] = {
    Card(obj::evt_006_oldnewspapers),    Card(obj::evt_016_schoolbathroom), Card(obj::evt_027_blacksludge),
    Card(obj::evt_028_trophycase),       Card(obj::evt_029_noneuclidan),    Card(obj::evt_030_computerroom),
    Card(obj::evt_045_schoolkitchen),    Card(obj::evt_062_artclass),       Card(obj::evt_068_pool),
    Card(obj::evt_072_halfopen),         Card(obj::evt_081_smog),           Card(obj::evt_082_anatomyclass),
    Card(obj::evt_083_therewasahole),    Card(obj::evt_085_sculptures),     Card(obj::evt_086_parkguest),
    Card(obj::evt_092_stubbornreceptionist), Card(obj::evt_099_substituteteacher), Card(obj::evt_104_gymdoll),
    PackCard(4, obj::evt_139_finalbase),
};
constexpr Entry kSchoolDemo[] = {
    Card(obj::evt_099_substituteteacher), Card(obj::evt_104_gymdoll), Card(obj::evt_082_anatomyclass),
};
constexpr Entry kSchoolEnemies[] = {
    Card(obj::nenm_020_youngwitch), Card(obj::nenm_026_forgottenspecimen), Card(obj::nenm_019_stalkergirl),
    Card(obj::nenm_051_timewarper), Card(obj::nenm_091_drainswimmer),      PackCard(2, obj::nenm_065_vengefulathlete),
};

// ---- Hospital
constexpr Entry kHospitalEvents[] = {
    Card(obj::evt_015_paranoidpatient), Card(obj::evt_022_psychward),    Card(obj::evt_044_elevatorride),
    Card(obj::evt_067_therapy),         Card(obj::evt_077_arttherapy),   Card(obj::evt_100_sleepingnurse),
    Card(obj::evt_108_sunsetbreak),     Card(obj::evt_050_mortuaryblues),
    PackCard(2, obj::evt_133_blooddrive), PackCard(3, obj::evt_140_casted),
};
constexpr Entry kHospitalEnemies[] = {
    Card(obj::nenm_003_bloodsucker), Card(obj::nenm_041_dollnurse), Card(obj::nenm_074_anomalyattendantcorpsecaregiver),
    Card(obj::nenm_092_forgottenpatient), PackCard(2, obj::nenm_066_anatomyhorror),
};

// ---- Seaside: an unconditional enemy follows the pack 3 one.
constexpr Entry kSeasideEvents[] = {
    Card(obj::evt_019_airforce),       Card(obj::evt_035_iceup),          Card(obj::evt_039_invisiblewatcher),
    Card(obj::evt_042_faceinthewindow), Card(obj::evt_047_citydocks),     Card(obj::evt_052_oldfishermen),
    Card(obj::evt_087_eldritchstatuette), Card(obj::evt_089_waves),       Card(obj::evt_095_cliffsideritual),
    Card(obj::evt_105_crabfeast),      PackCard(2, obj::evt_132_crimescene), PackCard(4, obj::evt_141_dailycatch),
};
constexpr Entry kSeasideEnemies[] = {
    Card(obj::nenm_006_canus),       Card(obj::nenm_042_burningman), Card(obj::nenm_037_painelemental),
    Card(obj::nenm_039_classof1982), Card(obj::nenm_093_goblinseal), PackCard(3, obj::nenm_067_koiwoman),
    Card(obj::nenm_073_pachinkomancoinslotman),
};

// ---- Forest: full-game events with packs 3, 2, 4 last; a demo set.
constexpr Entry kForestEvents[] = {
    Card(obj::evt_012_forestritual),  Card(obj::evt_013_strangemarkings), Card(obj::evt_020_carvings),
    Card(obj::evt_026_hillsidethicket), Card(obj::evt_049_campsite),      Card(obj::evt_054_trappeddog),
    Card(obj::evt_066_forestwatcher), Card(obj::evt_070_smallshrine),     Card(obj::evt_090_restingplace),
    Card(obj::evt_094_whitesands),    Card(obj::evt_110_petrifiedforest),
    PackCard(3, obj::evt_136_bloodysweater), PackCard(2, obj::evt_131_huntingparty), PackCard(4, obj::evt_142_lostforest),
};
constexpr Entry kForestDemo[] = {
    Card(obj::evt_131_huntingparty), Card(obj::evt_013_strangemarkings), Card(obj::evt_012_forestritual),
};
constexpr Entry kForestEnemies[] = {
    Card(obj::nenm_001_ribcagewoman), Card(obj::nenm_008_leechgirl),   Card(obj::nenm_010_tatoru),
    Card(obj::nenm_025_kinokogatherer), Card(obj::nenm_030_infestedgirl), Card(obj::nenm_061_barkwoman),
    Card(obj::nenm_094_dreamssalesman), PackCard(3, obj::nenm_068_dreameater),
};

// ---- Mansion (decks `manor_`, mod lists `mansion_`)
constexpr Entry kManorEvents[] = {
    Card(obj::evt_119_seamstressstory), Card(obj::evt_120_stonepillars), Card(obj::evt_051_reflection),
    Card(obj::evt_038_bath),            Card(obj::evt_024_cursedgrimoire), Card(obj::evt_017_cadavertheater),
    Card(obj::evt_085_sculptures),      Card(obj::evt_043_eyesinthedark), Card(obj::evt_018_coldtrail),
    Card(obj::evt_037_towerwindow),     Card(obj::evt_048_readingroom),   PackCard(4, obj::evt_143_lostmansion),
};
constexpr Entry kManorEnemies[] = {
    Card(obj::nenm_014_animatedhead), Card(obj::nenm_007_holeriddenthing), Card(obj::nenm_022_rumughost),
    Card(obj::nenm_043_cultmember),   Card(obj::nenm_052_puppetmatron),    Card(obj::nenm_060_maneatingplant),
    Card(obj::nenm_077_pillarvampire),
};

// ---- Village: full-game events and a demo set.
constexpr Entry kVillageEvents[] = {
    Card(obj::evt_003_weirdfuneral),  Card(obj::evt_010_appointment),    Card(obj::evt_011_illusionshattered),
    Card(obj::evt_014_curiousbookstore), Card(obj::evt_025_floods),      Card(obj::evt_033_hilltopshrine),
    Card(obj::evt_046_lavishdinner),  Card(obj::evt_055_shimokage),      Card(obj::evt_069_itadakimasu),
    Card(obj::evt_074_maskedfigures), Card(obj::evt_088_welcometothericefield), Card(obj::evt_091_amateurpriest),
    PackCard(4, obj::evt_144_behindyou),
};
constexpr Entry kVillageDemo[] = {
    Card(obj::evt_091_amateurpriest), Card(obj::evt_025_floods), Card(obj::evt_069_itadakimasu),
};
constexpr Entry kVillageEnemies[] = {
    Card(obj::nenm_016_cultdeliquent), Card(obj::nenm_040_lumpyofficer), Card(obj::nenm_045_brapmonster),
    Card(obj::nenm_078_twisteddog),    Card(obj::nenm_095_humanlantern),
};

// ---- Apartment building (decks `apartments_`, mod lists `apartment_`)
constexpr Entry kApartmentEvents[] = {
    Card(obj::evt_007_unfinishedpainting), Card(obj::evt_032_strugglingartist), Card(obj::evt_034_visitor),
    Card(obj::evt_041_mail),               Card(obj::evt_061_wiredpreacher),    Card(obj::evt_064_donation),
    Card(obj::evt_084_vendingmachine),     Card(obj::evt_096_rainingblood),     Card(obj::evt_109_nextmove),
    PackCard(4, obj::evt_145_weirdbathtub),
};
constexpr Entry kApartmentEnemies[] = {
    Card(obj::nenm_012_apartmentstalker), Card(obj::nenm_036_twistedcorpse), Card(obj::nenm_096_cyclopsneighbor),
    Card(obj::nenm_085_gossipjunkie),     PackCard(3, obj::nenm_069_gigolo),
};

// The eight town locations in the order they are built; each section spans
// 20 lines of the script from its `line`.
const Location kLocations[] = {
    {5, KV_LOCATION_DECKS(downtown), &kv_global::downtown_fanlist, &kv_global::downtown_fanlist_enemy,
     KV_SELECTOR_LISTS(downtown), kDowntownEvents, kDowntownEnemies},
    {25, KV_LOCATION_DECKS(school), &kv_global::school_fanlist, &kv_global::school_fanlist_enemy,
     KV_SELECTOR_LISTS(school), kSchoolEvents, kSchoolEnemies, true, kSchoolDemo},
    {45, KV_LOCATION_DECKS(hospital), &kv_global::hospital_fanlist, &kv_global::hospital_fanlist_enemy,
     KV_SELECTOR_LISTS(hospital), kHospitalEvents, kHospitalEnemies},
    {65, KV_LOCATION_DECKS(seaside), &kv_global::seaside_fanlist, &kv_global::seaside_fanlist_enemy,
     KV_SELECTOR_LISTS(seaside), kSeasideEvents, kSeasideEnemies},
    {85, KV_LOCATION_DECKS(forest), &kv_global::forest_fanlist, &kv_global::forest_fanlist_enemy,
     KV_SELECTOR_LISTS(forest), kForestEvents, kForestEnemies, true, kForestDemo},
    {105, KV_LOCATION_DECKS(manor), &kv_global::mansion_fanlist, &kv_global::mansion_fanlist_enemy,
     KV_SELECTOR_LISTS(mansion), kManorEvents, kManorEnemies},
    {125, KV_LOCATION_DECKS(village), &kv_global::village_fanlist, &kv_global::village_fanlist_enemy,
     KV_SELECTOR_LISTS(village), kVillageEvents, kVillageEnemies, true, kVillageDemo},
    {145, KV_LOCATION_DECKS(apartments), &kv_global::apartment_fanlist, &kv_global::apartments_fanlist_enemy,
     KV_SELECTOR_LISTS(apartment), kApartmentEvents, kApartmentEnemies},
};

// One old god's deck: its built-in cards, then its mod list copied by a loop
// of its own (in every edition, the demo's too), the counters, one shuffle.
struct GodDeck {
    const VariableRef* deck;
    const VariableRef* current;
    const VariableRef* max;
    const VariableRef* mods;
    std::span<const Entry> cards;
};
constexpr Entry kZavadev[] = {Card(obj::evt_075_bitten), Card(obj::evt_076_smallcocoon)};
constexpr Entry kIthotu[] = {Card(obj::evt_059_scorchingsun), Card(obj::evt_126_upcomingexhibition),
                             Card(obj::evt_112_pillarofflame)};
constexpr Entry kAthyola[] = {Card(obj::evt_118_toweringeyesprophet), Card(obj::evt_060_stargazing),
                              Card(obj::nenm_031_magicianglitched)};
constexpr Entry kGoizu[] = {Card(obj::evt_058_treacherousreflection), Card(obj::evt_080_desperatesolution),
                            Card(obj::evt_111_agentsofgoizo)};
constexpr Entry kYgothaeg[] = {Card(obj::evt_147_irresistibleclouds), Card(obj::evt_148_peopleunderthewaves),
                               Card(obj::evt_149_breakthegaze)};
constexpr Entry kHerald[] = {Card(obj::evt_176_thetrumpetsofrodovezo), Card(obj::evt_177_cheerleadingroutine)};
constexpr Entry kDiruzodi[] = {Card(obj::evt_127_towardstheperfectforma), Card(obj::evt_128_towardstheperfectformb),
                               Card(obj::evt_129_towardstheperfectformc), Card(obj::evt_130_towardstheperfectformd)};
constexpr Entry kKturufu[] = {Card(obj::evt_181_baddreams), Card(obj::evt_183_crumblingreality)};

#define KV_GOD(god) &kv_self::god##_deck, &kv_self::currentcard_##god, &kv_self::maxcard_##god, &kv_global::god##_fanlist
const GodDeck kGods[] = {
    {KV_GOD(zavadev), kZavadev},   {KV_GOD(ithotu), kIthotu}, {KV_GOD(athyola), kAthyola},
    {KV_GOD(goizu), kGoizu},       {KV_GOD(ygothaeg), kYgothaeg}, {KV_GOD(herald), kHerald},
    {KV_GOD(diruzodi), kDiruzodi}, {KV_GOD(kturufu), kKturufu},
};

constexpr Entry kLockedApartment[] = {
    Card(obj::evt_109_nextmove), Card(obj::evt_041_mail),          Card(obj::evt_064_donation),
    Card(obj::evt_034_visitor),  Card(obj::evt_038_bath),          Card(obj::evt_178_mysterymeat),
    Card(obj::evt_179_cloggeddrain), Card(obj::evt_180_killingtime),
};
constexpr Entry kKillerEncounter[] = {
    Card(obj::evt_xxx_killerone), Card(obj::evt_xxx_killertwo), Card(obj::evt_xxx_killerthree),
};
constexpr Entry kLighthouse[] = {
    Card(obj::evt_116_trialofbloodknives),       Card(obj::evt_117_trialofbloodacid),
    Card(obj::evt_122_conspirantdeliquentgirl),  Card(obj::evt_123_veilofdarkness),
    Card(obj::evt_124_trialofbloodelectricity),  Card(obj::nenm_057_takashisan),
    Card(obj::evt_125_garbledmemories),          Card(obj::evt_146_wallofphotosyou),
};
constexpr Entry kOtherworld[] = {
    Card(obj::evt_071_snowwaste), Card(obj::evt_079_bleedingdesert), PackCard(2, obj::evt_135_upperkingdom),
};

}  // namespace

KIV_SCRIPT(roguelite_deck) {
    // The global deck: five cards, no mods, no conditions.
    Line(1); Self(currentcard_global) = 0;
    Line(2); kiv::Value global = NewDeck(frame, kv_self::global_deck);
    Line(3); Call(ds_list_add, global, obj::evt_036_hiddencults, obj::evt_113_badfeeling, obj::evt_114_vitalclue,
                  obj::evt_182_maskfestival, obj::evt_098_cultcard);
    Line(4); Call(ds_list_shuffle, global);
    Line(5); Self(maxcard_global) = Call(ds_list_size, global) - 1;

    // The town locations.
    for (const Location& location : kLocations) AssembleLocation(frame, location);

    // The special places' decks share one pair of counters; a mystery that
    // opens a special place sets its code and the last position.
    Line(166); Self(currentcard_special) = 0;
    Line(167); Self(maxcard_special) = 0;
    Line(168); kiv::Value school = NewDeck(frame, kv_self::special_morbidschool);
    Line(169); Call(ds_list_add, school, obj::evt_106_fishheads);
    Line(170); Call(ds_list_shuffle, school);
    Line(171); kiv::Value locked = NewDeck(frame, kv_self::special_lockedapartment);
    Line(172); AddEntries(frame, locked, kLockedApartment);
    Line(173); Call(ds_list_shuffle, locked);
    Line(174); kiv::Value killer = NewDeck(frame, kv_self::special_killerencounter);
    Line(175); AddEntries(frame, killer, kKillerEncounter);
    Line(176); Call(ds_list_shuffle, killer);

    // The lighthouse: eight cards, of which each pass deals seven.
    Line(177); Self(currentcard_lighthouse) = 0;
    Line(178); Self(maxcard_lighthouse) = 6;
    Line(179); kiv::Value lighthouse = NewDeck(frame, kv_self::lighthouse_deck);
    Line(180); AddEntries(frame, lighthouse, kLighthouse);
    Line(181); Call(ds_list_shuffle, lighthouse);

    // The otherworld: two events dealt per pass (three with pack 2, one
    // sitting out), and an enemy only after about a hundred draws.
    Line(182); Self(currentcard_otherworld) = 0;
    Line(183); Self(maxcard_otherworld) = 1;
    Line(184); Self(currentcard_otherworld_enemies) = 0;
    Line(185); Self(maxcard_otherworld_enemies) = 0;
    Line(186); kiv::Value drawn = Call(choose, -2, -1, 0, 1);
               Self(howoften_otherworld_enemies) = kiv::Value(99) + Self(enemies_howoften) + drawn;
    Line(187); kiv::Value otherEnemies = NewDeck(frame, kv_self::otherworld_deck_enemies);
    Line(188); kiv::Value other = NewDeck(frame, kv_self::otherworld_deck);
    Line(189); AddEntries(frame, other, kOtherworld);
    Line(190); Call(ds_list_add, otherEnemies, obj::nenm_033_dimensionalhound);
    Line(191); Call(ds_list_shuffle, other);
    Line(192); Call(ds_list_shuffle, otherEnemies);

    // The old gods' decks.
    int32_t at = 192;
    for (const GodDeck& god : kGods) {
        Line(at + 1); kiv::Value deck = NewDeck(frame, *god.deck);
        kiv::Value mods = Global(*god.mods);
        Line(at + 2); if (Eq(G(justmods), false) || Lt(Call(ds_list_size, mods), 1)) AddEntries(frame, deck, god.cards);
        Line(at + 3); Self(i) = 0;
        Line(at + 4); while (Lt(Self(i), Call(ds_list_size, mods))) {
        Line(at + 5);     Call(ds_list_add, deck, Call(ds_list_find_value, mods, Self(i)));
        Line(at + 6);     Self(i) += 1;
                      }
        Line(at + 7); SetCounters(frame, *god.deck, *god.current, *god.max);
        Line(at + 8); Call(ds_list_shuffle, deck);
        at += 8;
    }
    return result;
}
