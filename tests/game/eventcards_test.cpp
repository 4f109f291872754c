// The numbered event cards on the real game: each card's set-up (layout,
// labels, tested values, gated options), each option forced to pass and to
// fail at a calm place and at threat 3, the run state it leaves, then the
// closing press handing over to the next screen; and the cards' own steps.
#include "EventCardsFixture.h"

void kiv_Object_o_event_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_newgod_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace eventcards_test {

namespace {

TEST_F(EventCards, EachOptionPassedAndFailedLeavesItsOutcomeAndHandsOverOnTheClosingPress) {
    using namespace kv_object;
    const VariableRef* none = &kv_global::debug_extra;
    const Case cases[] = {
        // The altar: a pass on knowledge costs a point of reason and closes on a spell.
        {evt_001_gruesomealtar, {none, 0}, 5, 1, true, 0, 5, 1, -1, 0, 0, 0, 0},
        {evt_001_gruesomealtar, {none, 0}, 5, 1, true, 3, 5, 1, -2, 0, 0, 0, 0},
        {evt_001_gruesomealtar, {none, 0}, 5, 1, false, 0, 6, 0, -2, 0, 0, 0, 0},
        {evt_001_gruesomealtar, {none, 0}, 5, 2, true, 3, 7, 0, 0, 0, 0, 2, 0},
        {evt_001_gruesomealtar, {none, 0}, 5, 2, false, 0, 8, 0, 0, 0, 3, 0, 0},
        {evt_001_gruesomealtar, {none, 0}, 5, 3, false, 3, 9, 0, 0, -2, 0, 0, 0},
        {evt_001_gruesomealtar, {&kv_global::upgrade_secondsight, 0}, 5, 4, true, 0, -1, 0, 0, 0, 0, 0, 0},
        {evt_001_gruesomealtar, {&kv_global::upgrade_secondsight, 1}, 5, 4, true, 0, 12, 0, 0, -1, 0, 0, 10},
        // Exhausted: rest gives back, less the penalty; the paid option needs money.
        {evt_002_exhausted, {none, 0}, 5, 1, true, 0, 5, 0, 1, 1, 2, 0, 0},
        {evt_002_exhausted, {none, 0}, 5, 1, true, 3, 5, 0, 0, 0, 2, 0, 0},
        {evt_002_exhausted, {none, 0}, 0, 2, true, 0, 7, 0, -1, 0, 0, 0, 0},
        {evt_002_exhausted, {none, 0}, 1, 2, true, 3, 6, 0, 0, 0, 0, -1, 0},
        {evt_002_exhausted, {none, 0}, 3, 2, false, 0, 6, 0, 0, 0, 0, -1, 0},
        {evt_002_exhausted, {none, 0}, 5, 3, true, 0, 8, 0, 1, 0, 0, 0, 0},
        {evt_002_exhausted, {none, 0}, 5, 3, false, 3, 9, 0, 0, -2, 0, 0, 0},
        {evt_002_exhausted, {&kv_global::upgrade_hotbath, 1}, 5, 4, true, 0, 12, 0, 2, 2, 0, 0, 0},
        {evt_002_exhausted, {&kv_global::upgrade_hotbath, 0}, 5, 4, true, 0, -1, 0, 0, 0, 0, 0, 0},
        // The funeral.
        {evt_003_weirdfuneral, {none, 0}, 5, 1, true, 3, 7, 0, 0, -2, 0, 0, 0},
        {evt_003_weirdfuneral, {none, 0}, 5, 2, true, 0, 8, 0, 0, 0, 0, 0, 10},
        {evt_003_weirdfuneral, {none, 0}, 5, 3, true, 3, 10, 0, 0, 0, 0, 0, 10},
        {evt_003_weirdfuneral, {none, 0}, 5, 3, false, 3, 11, 0, 0, -3, 0, 0, 0},
        {evt_003_weirdfuneral, {&kv_global::upgrade_folklorestudies, 1}, 5, 4, true, 0, 12, 0, 0, 0, 0, 0, 10},
        {evt_003_weirdfuneral, {&kv_global::upgrade_folklorestudies, 0}, 5, 4, true, 0, -1, 0, 0, 0, 0, 0, 0},
        // Old newspapers: the third option acts under either layout.
        {evt_006_oldnewspapers, {none, 0}, 5, 1, true, 0, 4, 0, 0, 0, -3, 0, 10},
        {evt_006_oldnewspapers, {none, 0}, 5, 1, false, 3, 5, 0, 0, 0, 5, 0, 0},
        {evt_006_oldnewspapers, {&kv_global::status_paranoia, 0}, 5, 3, true, 3, 9, 0, -3, 0, -5, 0, 0},
        {evt_006_oldnewspapers, {&kv_global::status_paranoia, 1}, 5, 3, true, 0, 9, 0, -2, 0, -5, 0, 0},
        // The painting's one button tests charisma, then closes.
        {evt_007_unfinishedpainting, {&kv_global::status_meme, 0}, 5, 1, true, 0, 3, 0, 0, 0, 0, 0, 5},
        {evt_007_unfinishedpainting, {&kv_global::status_meme, 0}, 5, 1, false, 3, 4, 0, -3, 0, 0, 0, 0},
        {evt_008_metropackage, {&kv_global::status_meme, 0}, 5, 1, true, 0, 4, 0, 0, 0, 0, 0, 8},
        {evt_008_metropackage, {&kv_global::status_meme, 0}, 5, 1, false, 3, 5, 0, -3, 0, 0, 0, 0},
        {evt_008_metropackage, {&kv_global::status_meme, 0}, 5, 2, true, 3, 6, 0, 0, -2, 0, 0, 0},
        {evt_009_movingcompany, {none, 0}, 5, 1, true, 0, 5, 0, 0, 0, 0, 0, 5},
        {evt_009_movingcompany, {none, 0}, 5, 1, false, 3, 6, 0, 0, -3, 0, 0, 0},
        {evt_009_movingcompany, {none, 0}, 5, 2, true, 0, -1, 0, 0, 0, 0, 0, 0},
        {evt_010_appointment, {none, 0}, 5, 1, true, 3, 6, 0, 0, 0, 0, 0, 10},
        {evt_010_appointment, {none, 0}, 5, 2, false, 3, 9, 0, 0, -3, 0, 0, 0},
        {evt_010_appointment, {&kv_global::upgrade_occultsigns, 0}, 5, 3, true, 0, -1, 0, 0, 0, 0, 0, 0},
        // The shattered illusion: a curse, or the otherworld.
        {evt_011_illusionshattered, {none, 0}, 5, 1, true, 3, 4, 0, 0, 0, 0, 0, 0},
        {evt_011_illusionshattered, {none, 0}, 5, 2, true, 0, 5, 4, 0, 0, 0, 0, 0},
        {evt_012_forestritual, {none, 0}, 5, 1, true, 0, 5, 0, 0, 0, 0, 0, 5},
        {evt_012_forestritual, {none, 0}, 5, 1, false, 3, 6, 0, 0, -3, 0, 0, 0},
        {evt_012_forestritual, {none, 0}, 5, 2, true, 0, -1, 0, 0, 0, 0, 0, 0},
        {evt_013_strangemarkings, {none, 0}, 5, 1, false, 3, 6, 0, 0, 0, 0, 0, 0},
        {evt_013_strangemarkings, {none, 0}, 5, 2, true, 0, -1, 0, 0, 0, 0, 0, 0},
        // The bookstore's prices: more than 1 for the first, more than 2 for the second.
        {evt_014_curiousbookstore, {none, 0}, 2, 1, true, 0, 7, 1, 0, 0, 0, -2, 0},
        {evt_014_curiousbookstore, {none, 0}, 1, 1, true, 0, 8, 0, 0, 0, 0, 0, 0},
        {evt_014_curiousbookstore, {none, 0}, 2, 2, true, 0, 8, 0, 0, 0, 0, 0, 0},
        {evt_014_curiousbookstore, {none, 0}, 3, 2, true, 0, 7, 0, 0, 0, 0, -3, 0},
        {evt_014_curiousbookstore, {none, 0}, 0, 3, true, 3, 9, 0, 0, 0, 0, 0, 0},
        {evt_014_curiousbookstore, {&kv_global::upgrade_yakuzacard, 1}, 0, 4, true, 3, 10, 0, -3, 0, 0, 4, 0},
        {evt_014_curiousbookstore, {&kv_global::upgrade_yakuzacard, 0}, 5, 4, true, 0, -1, 0, 0, 0, 0, 0, 0},
        {evt_015_paranoidpatient, {none, 0}, 5, 1, false, 3, 6, 0, 0, -3, 0, 0, 0},
        {evt_015_paranoidpatient, {&kv_global::status_paranoia, 0}, 5, 2, true, 0, -1, 0, 0, 0, 0, 0, 0},
        {evt_016_schoolbathroom, {none, 0}, 5, 2, true, 3, 7, 0, -3, 0, 0, 0, 0},
        {evt_016_schoolbathroom, {&kv_global::item_holycandle, 1}, 5, 3, true, 0, 8, 0, 0, 0, -3, 0, 0},
        {evt_016_schoolbathroom, {&kv_global::item_holycandle, 0}, 5, 3, true, 0, -1, 0, 0, 0, 0, 0, 0},
        {evt_018_coldtrail, {none, 0}, 5, 1, true, 0, 4, 0, 0, 0, 0, 0, 10},
        {evt_018_coldtrail, {none, 0}, 5, 1, false, 3, 5, 0, 0, 0, 2, 0, 0},
        // The school: the thicket is a one-button card (below); sludge, trophies, the lecture, computers.
        {evt_027_blacksludge, {none, 0}, 5, 1, true, 3, 5, 0, 0, 0, 2, 0, 0},
        {evt_027_blacksludge, {none, 0}, 5, 2, true, 0, 6, 0, 0, 0, 0, 0, 5},
        {evt_027_blacksludge, {&kv_global::item_emptybottle, 0}, 5, 3, true, 0, -1, 0, 0, 0, 0, 0, 0},
        {evt_028_trophycase, {none, 0}, 5, 1, true, 0, 4, 0, 0, 0, 0, 0, 5},
        {evt_028_trophycase, {none, 0}, 5, 1, false, 3, 5, 0, -3, 0, 0, 0, 0},
        {evt_028_trophycase, {none, 0}, 5, 2, true, 3, 6, 0, 0, -2, 0, 1, 0},
        {evt_028_trophycase, {&kv_global::item_tinykey, 0}, 5, 3, true, 0, -1, 0, 0, 0, 0, 0, 0},
        {evt_029_noneuclidan, {&kv_global::ally_voded, 0}, 5, 1, true, 0, 5, 0, -1, 0, 0, 0, 0},
        {evt_029_noneuclidan, {&kv_global::ally_voded, 1}, 5, 2, true, 0, 6, 0, 1, 0, 0, 0, 0},
        {evt_029_noneuclidan, {&kv_global::ally_voded, 1}, 5, 2, true, 3, 6, 0, 0, 0, 0, 0, 0},
        {evt_029_noneuclidan, {&kv_global::ally_voded, 0}, 5, 2, true, 0, -1, 0, 0, 0, 0, 0, 0},
        {evt_030_computerroom, {none, 0}, 5, 1, true, 0, 4, 0, 0, 0, -2, 0, 0},
        {evt_030_computerroom, {none, 0}, 5, 1, false, 3, 5, 0, -3, 0, 0, 0, 0},
        {evt_030_computerroom, {none, 0}, 5, 2, true, 3, 6, 0, 0, -3, 0, 0, 0},
        // The dead cop, the artist, the shrine, the visitor, the ice, the tower and the bath.
        {evt_031_deadcop, {none, 0}, 5, 2, true, 0, 6, 0, 0, 0, 0, 0, 15},
        {evt_031_deadcop, {none, 0}, 5, 3, true, 3, 7, 0, 1, 0, 0, 0, 0},
        {evt_032_strugglingartist, {none, 0}, 5, 1, true, 3, 5, 0, -2, 0, 0, 0, 0},
        {evt_032_strugglingartist, {none, 0}, 5, 2, true, 0, 6, 0, 0, 0, 0, 0, 0},
        {evt_033_hilltopshrine, {none, 0}, 5, 1, true, 0, 4, 0, 0, 0, 0, 0, 5},
        {evt_033_hilltopshrine, {none, 0}, 5, 1, false, 3, 5, 0, 0, -2, 0, 0, 0},
        {evt_033_hilltopshrine, {none, 0}, 5, 2, true, 3, 6, 0, 0, 0, 2, 0, 5},
        {evt_034_visitor, {none, 0}, 5, 2, true, 3, 6, 0, 0, 0, 3, 0, 0},
        {evt_035_iceup, {none, 0}, 5, 1, true, 0, 3, 0, 0, 0, 0, 0, 5},
        {evt_035_iceup, {none, 0}, 5, 1, false, 3, 4, 0, 0, -2, 0, 0, 0},
        {evt_035_iceup, {&kv_global::upgrade_arcanegrasp, 1}, 5, 2, true, 0, 7, 0, 0, 0, 2, 0, 20},
        {evt_035_iceup, {&kv_global::upgrade_arcanegrasp, 0}, 5, 2, true, 0, -1, 0, 0, 0, 0, 0, 0},
        {evt_037_towerwindow, {none, 0}, 5, 1, true, 3, 4, 0, -2, 0, 0, 0, 1},
        {evt_037_towerwindow, {none, 0}, 5, 1, false, 0, 5, 4, -1, 0, 0, 0, 0},
        {evt_037_towerwindow, {none, 0}, 5, 2, true, 0, 6, 4, 1, 0, 0, 0, 0},
        {evt_037_towerwindow, {&kv_global::upgrade_quickthinking, 1}, 5, 3, true, 3, 9, 0, 1, 0, 0, 0, 5},
        {evt_037_towerwindow, {&kv_global::upgrade_quickthinking, 0}, 5, 3, true, 0, -1, 0, 0, 0, 0, 0, 0},
        {evt_038_bath, {none, 0}, 5, 1, true, 0, 6, 0, 1, 0, 0, 0, 0},
        {evt_038_bath, {none, 0}, 5, 2, true, 3, 7, 0, 0, 0, -3, 0, 0},
        {evt_038_bath, {&kv_global::upgrade_hotbath, 1}, 5, 3, true, 0, 8, 0, 1, 1, 0, 0, 0},
        {evt_038_bath, {&kv_global::upgrade_hotbath, 0}, 5, 3, true, 0, -1, 0, 0, 0, 0, 0, 0},
        // Mail day's paid walk, the eyes in the dark and the school kitchen.
        {evt_041_mail, {none, 0}, 5, 2, true, 0, 6, 0, 0, -1, 0, 0, 0},
        {evt_043_eyesinthedark, {none, 0}, 5, 1, true, 3, 5, 0, -3, 0, 0, 0, 0},
        {evt_043_eyesinthedark, {&kv_global::item_holycandle, 1}, 5, 2, true, 0, 6, 0, 0, 0, -3, 0, 0},
        {evt_043_eyesinthedark, {&kv_global::item_holycandle, 0}, 5, 2, true, 0, -1, 0, 0, 0, 0, 0, 0},
        {evt_045_schoolkitchen, {none, 0}, 5, 1, false, 3, 6, 0, -3, 0, 0, 0, 0},
        {evt_045_schoolkitchen, {none, 0}, 5, 2, true, 0, 7, 0, 0, 2, 0, 0, 0},
        {evt_045_schoolkitchen, {none, 0}, 5, 2, true, 3, 7, 0, 0, 1, 0, 0, 0},
        {evt_045_schoolkitchen, {none, 0}, 5, 2, false, 0, 8, 0, 0, 0, 0, 0, 0},
        {evt_045_schoolkitchen, {none, 0}, 5, 3, true, 0, 9, 0, -3, 0, 0, 0, 0},
        // Carvings: knowledge less one; the camera opens the second option.
        {evt_020_carvings, {none, 0}, 5, 1, true, 0, 5, 0, 0, 0, 0, 0, 5},
        {evt_020_carvings, {none, 0}, 5, 1, false, 3, 6, 0, 0, 0, 2, 0, 0},
        {evt_020_carvings, {&kv_global::item_camera, 1}, 5, 2, true, 0, 7, 0, 0, 0, 0, 0, 10},
        {evt_020_carvings, {&kv_global::item_camera, 0}, 5, 2, true, 0, -1, 0, 0, 0, 0, 0, 0},
        // The psych ward.
        {evt_022_psychward, {none, 0}, 5, 1, true, 0, 6, 0, 0, 0, 4, 0, 0},
        {evt_022_psychward, {&kv_global::upgrade_arcanegrasp, 1}, 5, 2, true, 3, 7, 0, 0, 0, -2, 0, 0},
        {evt_022_psychward, {&kv_global::upgrade_arcanegrasp, 0}, 5, 2, true, 0, -1, 0, 0, 0, 0, 0, 0},
        // The old friend: the drink is paid for while there is money.
        {evt_023_friend, {none, 0}, 5, 1, true, 3, 6, 0, -2, 0, 0, 0, 5},
        {evt_023_friend, {none, 0}, 5, 1, false, 0, 7, 0, 1, 0, 0, 0, 0},
        {evt_023_friend, {none, 0}, 5, 1, false, 3, 7, 0, 0, 0, 0, 0, 0},
        {evt_023_friend, {none, 0}, 0, 2, true, 3, 10, 0, -3, 0, 0, 0, 0},
        {evt_023_friend, {none, 0}, 1, 2, true, 0, 8, 0, 0, 0, 0, -1, 7},
        // The grimoire.
        {evt_024_cursedgrimoire, {none, 0}, 5, 1, true, 0, 5, 0, 0, 0, 0, 0, 10},
        {evt_024_cursedgrimoire, {none, 0}, 5, 1, false, 3, 6, 0, 0, 0, 2, 0, 0},
        {evt_024_cursedgrimoire, {none, 0}, 5, 2, true, 0, 7, 0, 0, 0, -3, 0, 0},
        // The floods: a map carried opens the second option.
        {evt_025_floods, {none, 0}, 5, 1, true, 3, 5, 0, 0, 0, 3, 0, 0},
        {evt_025_floods, {&kv_global::item_map, 1}, 5, 2, true, 0, 6, 0, 0, 0, 0, 0, 5},
        {evt_025_floods, {&kv_global::item_map, 0}, 5, 2, true, 0, -1, 0, 0, 0, 0, 0, 0},
    };
    CheckOptionPresses(cases);
}

// The one-button cards: the closing press hands over first, then takes its
// cost; the statues lend a free spell only while they stand.
TEST_F(EventCards, OneButtonCardsPayAfterTheHandOverAndTheStatuesLendASpellWhileOpen) {
    using namespace kv_object;
    struct Case { int32_t card; double threat, reason, doom, stamina, ufo; };
    const Case cases[] = {{evt_005_silentstreet, 0, -1, 0, 0, 0},    {evt_005_silentstreet, 3, -2, 0, 0, 0},
                          {evt_019_airforce, 0, 2, 4, 0, 0},         {evt_019_airforce, 3, 1, 4, 0, 0},
                          {evt_017_cadavertheater, 3, -3, 0, 0, 0},  {evt_026_hillsidethicket, 0, -2, 0, 0, 0},
                          {evt_026_hillsidethicket, 3, -3, 0, 0, 0}, {evt_036_hiddencults, 3, 0, 0, 0, 0},
                          {evt_039_invisiblewatcher, 3, -3, 0, 0, 0}, {evt_040_lighthouserumor, 3, 0, 0, -1, 1},
                          {evt_042_faceinthewindow, 3, 0, 2, 0, 0},  {evt_004_stonestatues, 3, 0, 0, 0, 0}};
    QVObjectBase* hub = Make(o_newgod, 512, 0);
    SetGlobal(kv_global::warstwa, 1);
    for (const Case& c : cases) {
        Rest(5, c.threat);
        SetGlobal(kv_global::free_spell, 0);
        kiv::Var(hub, kv_self::tab.id) = "ITEMS";
        QVObjectBase* card = Make(c.card, 0, 0);
        EXPECT_EQ(V(card, kv_self::event_choices).real(), 1) << c.card;
        kiv::Value resolve = kiv::Var(FirstInstance(_transl), kv_self::evt_resolve.id).get();
        EXPECT_EQ(Text(V(card, kv_self::event)[1][0]), Text(resolve[c.card == evt_004_stonestatues ? 2 : 0]));
        EXPECT_EQ(Global(kv_global::free_spell).real(), c.card == evt_004_stonestatues ? 1 : 0) << c.card;
        EXPECT_EQ(Text(V(hub, kv_self::tab)), c.card == evt_004_stonestatues ? "SPELLS" : "ITEMS") << c.card;
        const double reason = Global(kv_global::sanity).real(), doom = Global(kv_global::doom).real();
        const double stamina = Global(kv_global::body).real();
        SetGlobal(kv_global::ending_ufo, 1);
        ExpectHandsOver(card, std::to_string(c.card));
        EXPECT_EQ(Global(kv_global::sanity).real() - reason, c.reason) << c.card << " at threat " << c.threat;
        EXPECT_EQ(Global(kv_global::doom).real() - doom, c.doom) << c.card;
        EXPECT_EQ(Global(kv_global::body).real() - stamina, c.stamina) << c.card;
        EXPECT_EQ(Global(kv_global::ending_ufo).real(), 1 + c.ufo) << c.card;
        EXPECT_EQ(Global(kv_global::free_spell).real(), 0) << c.card;
    }
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

// The smoke break draws its own one in five after the card's die and look:
// a 1 brings on the coughing blood unless the player already has it.
TEST_F(EventCards, TheSmokeBreakDrawsAfterTheDieAndTheLookAndCoughsOnlyOnAOne) {
    Make(kv_object::o_newgod, 512, 0);
    SetGlobal(kv_global::warstwa, 1);
    for (int pick = 0; pick < 5; ++pick) {
        for (double coughing : {0.0, 1.0}) {
            // An entry going takes its injury back: clear the table first.
            B("instance_destroy", {kv_object::o_status_small});
            Rest(5, 3);
            SetGlobal(kv_global::status_coughingblood, coughing);
            const int entries = Count(kv_object::o_status_small);
            builtin_recorder::Calls().clear();
            for (const char* name : {"random", "irandom", "choose"}) builtin_recorder::Record(name);
            builtin_recorder::Answer("choose", {0, 0, 0, 0, (double)pick}, true);
            QVObjectBase* card = Make(kv_object::evt_021_smokebreak, 0, 0);
            builtin_recorder::StopRecording();
            // The curtains the set-up raises draw first, then the die's
            // offsets and the die, the look, and the card's own draw.
            const std::vector<std::string> draws = {"choose 0 0 0 1", "choose 0 1 2 3 4 5 6 7", "random 512",
                                                    "random 288", "random 2", "random 2", "random 2", "random 2",
                                                    "choose 1 2 3 4 5 6 7 8 9 10 11 12", "choose 0 1 2 3 4 22 58",
                                                    "choose 1 2 3 4 5"};
            EXPECT_EQ(builtin_recorder::Calls(), draws);
            EXPECT_EQ(V(card, kv_self::roll).real(), pick + 1);
            EXPECT_EQ(V(card, kv_self::event_look).real(), 8);
            const bool coughs = pick == 0 && coughing == 0;
            EXPECT_EQ(Count(kv_object::o_status_small), entries + (coughs ? 1 : 0)) << pick << " " << coughing;
            if (coughs) {
                QVObjectBase* entry = Instance_FindById(V(card, kv_self::a).int32());
                ASSERT_NE(entry, nullptr);
                EXPECT_EQ(Text(V(entry, kv_self::spell_type)), "injury");
                EXPECT_EQ(Text(V(entry, kv_self::spell_name)),
                          Text(kiv::Var(FirstInstance(kv_object::_transl), kv_self::trnsl_coughingblood.id).get()[0]));
            }
            // Its press gives one reason back whatever the threat.
            const double reason = Global(kv_global::sanity).real();
            Press(card, 1);
            EXPECT_EQ(Global(kv_global::sanity).real(), reason + 1);
        }
    }
}

// The bathroom's ghost: the press that calls it out shows the fight's
// closing label and the next picture; the closing press deals no card and
// leaves the ghost's enemy card alone on the table.
// An open event card is a card of the side menu's input layers: while one is
// up the hub's drawing puts the input on the cards' layer, so the card takes
// the player's presses (before, a dealt card could not be answered in play).
TEST_F(EventCards, AnOpenCardPutsTheInputOnTheCardsLayerAndTakesPresses) {
    SetGlobal(kv_global::warstwa, 0);
    QVObjectBase* hub = Make(kv_object::o_newgod, 512, 0);
    ASSERT_NE(hub, nullptr);
    QVObjectBase* card = Make(kv_object::evt_003_weirdfuneral, 0, 0);
    ASSERT_NE(card, nullptr);
    kiv_Object_o_newgod_Draw_0(hub, hub);
    EXPECT_EQ(Global(kv_global::warstwa).real(), 1);
    Run(kiv_Script_event_canpress, {}, card);
    EXPECT_TRUE(V(card, kv_self::canpress).truth());
}

// Every card a deck can deal draws its opening options without a script
// error, whatever its layout: the option drawers compare each card's title
// with the lighthouse memory card's, whose texts must exist though that
// card is not dealt yet.
TEST_F(EventCards, EveryBuiltCardDrawsItsOpeningOptionsWithoutAnError) {
    Rest(0, 0);
    SetGlobal(kv_global::eventcards, 180);  // the card count the run's start sets
    // The side menu is up in a run: some cards place their pop-ups by it.
    if (!FirstInstance(kv_object::o_newgod)) Make(kv_object::o_newgod, 512, 0);
    int drawn = 0;
    for (int object = 0; object < 1000; ++object) {
        if (!kv_eventcards::Find(object)) continue;
        QVObjectBase* card = Make(object, 0, 0);
        if (!card) continue;
        SCOPED_TRACE("card object " + std::to_string(object));
        kiv_Object_o_event_Draw_0(card, card);
        B("instance_destroy", {V(card, kv_self::id)});
        ++drawn;
    }
    EXPECT_GE(drawn, 40);
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

TEST_F(EventCards, TheBathroomsClosingPressStartsTheGhostsFightAndDealsNoCard) {
    Rest(5, 0);
    QVObjectBase* card = Make(kv_object::evt_016_schoolbathroom, 0, 0);
    Press(card, 1);
    kiv::Value resolve = kiv::Var(FirstInstance(kv_object::_transl), kv_self::evt_resolve.id).get();
    EXPECT_EQ(Text(V(card, kv_self::event)[1][0]), Text(resolve[3]));
    EXPECT_EQ(V(card, kv_self::aimage)[0].real(), 8);
    const double hour = Global(kv_global::time_hour).real();
    B("instance_destroy", {kv_object::o_card_map});
    Press(card, 1);
    EXPECT_FALSE(Exists(card));
    EXPECT_EQ(Count(kv_object::nenm_013_toiletghost), 1);
    EXPECT_EQ(Count(kv_object::o_card_map), 0);
    EXPECT_EQ(Global(kv_global::time_hour).real(), hour);
}

// Under the meme the painting and the package deepen it and open on their
// closing button with a picture and a flavour of their own; one press
// moves on, with no test and no cost.
TEST_F(EventCards, TheMemeVariantsOpenOnTheirClosingButtonAndCostNothing) {
    struct Case { int32_t card; double picture; int flavour; };
    const Case cases[] = {{kv_object::evt_007_unfinishedpainting, 124, 5}, {kv_object::evt_008_metropackage, 123, 7}};
    for (const Case& c : cases) {
        Rest(0, 3);
        SetGlobal(kv_global::status_meme, 2);
        QVObjectBase* card = Make(c.card, 0, 0);
        EXPECT_EQ(Global(kv_global::status_meme).real(), 3);
        EXPECT_EQ(V(card, kv_self::event_choices).real(), 1);
        EXPECT_EQ(V(card, kv_self::aimage)[0].real(), c.picture);
        EXPECT_EQ(Text(V(card, kv_self::event_flavor)), Element(card, c.flavour));
        const double reason = Global(kv_global::sanity).real(), experience = Global(kv_global::experience).real();
        ExpectHandsOver(card);
        EXPECT_EQ(Global(kv_global::sanity).real(), reason);
        EXPECT_EQ(Global(kv_global::experience).real(), experience);
    }
    // The altar's charisma option shows the altar anew, passed or failed.
    for (bool pass : {true, false}) {
        Rest(pass ? 12 : 0, 0);
        QVObjectBase* card = Make(kv_object::evt_001_gruesomealtar, 0, 0);
        EXPECT_EQ(V(card, kv_self::event_look).real(), 88);
        EXPECT_EQ(V(card, kv_self::aimage)[0].real(), 128);
        kiv::Var(card, kv_self::roll.id) = pass ? 1 : 12;
        Press(card, 2);
        EXPECT_EQ(V(card, kv_self::aimage)[0].real(), 125) << pass;
    }
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

// The sludge fills one empty bottle of two; the trophy case takes every
// tiny key held and gives one goblet.
TEST_F(EventCards, TheSludgeFillsOneBottleAndTheTrophyCaseTakesEveryKey) {
    struct Case { int32_t card; int32_t item; const VariableRef* count; const VariableRef* name; int left; };
    const Case cases[] = {
        {kv_object::evt_027_blacksludge, kv_object::itm_035_emptybottle, &kv_global::item_emptybottle,
         &kv_self::trnsl_emptybottle, 1},
        {kv_object::evt_028_trophycase, kv_object::itm_072_tinykey, &kv_global::item_tinykey, &kv_self::trnsl_tinykey, 0}};
    QVObjectBase* texts = FirstInstance(kv_object::_transl);
    // The item table the item cards read, as the run's first room makes it.
    B("instance_destroy", {kv_object::dtb});
    Make(kv_object::dtb, 0, 0);
    RunFrames(1);
    for (const Case& c : cases) {
        B("instance_destroy", {kv_object::o_item_small});
        Rest(5, 0);
        Run(kiv_Script_newcard_item, {c.item});
        Run(kiv_Script_newcard_item, {c.item});
        SetGlobal(*c.count, 2);
        const std::string name = Text(kiv::Var(texts, c.name->id).get()[0]);
        auto named = [&] {
            int n = 0;
            for (int i = 0; i < Count(kv_object::o_item_small); ++i) {
                kiv::Value id = B("instance_find", {kv_object::o_item_small, i});
                n += Text(V(Instance_FindById(id.int32()), kv_self::spell_name)) == name;
            }
            return n;
        };
        ASSERT_EQ(named(), 2) << c.card;
        QVObjectBase* card = Make(c.card, 0, 0);
        EXPECT_EQ(V(card, kv_self::event_choices).real(), 3);
        Press(card, 3);
        EXPECT_EQ(named(), c.left) << c.card;
        EXPECT_EQ(Count(kv_object::o_item_small), c.left + 1) << c.card << ": the new item beside what is left";
        EXPECT_EQ(V(card, kv_self::event_choices).real(), 1);
    }
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

// Outcomes a card settles itself: the artist asks for 15 experience, the
// post's rolls of 3 or less bring their own letter (a forced 0 too, a
// forced 99 fails), and the elevator rolls against the current luck.
TEST_F(EventCards, TheArtistTheMailAndTheElevatorSettleTheirOwnOutcomes) {
    struct Case {
        int32_t card;
        double experience, luck, roll, forced;  // forced: the dodo's roll (-1 none)
        int text;
        double funds, experience_after, meme, picture, hours;
    };
    const Case cases[] = {
        {kv_object::evt_032_strugglingartist, 15, 5, 12, -1, 4, 2, 0, 0, 60, 0},
        {kv_object::evt_032_strugglingartist, 14, 5, 1, -1, 5, 0, 14, 0, 60, 0},
        {kv_object::evt_041_mail, 0, 12, 3, -1, 7, 0, 0, 1, 121, 0},
        {kv_object::evt_041_mail, 0, 12, 4, -1, 4, 2, 0, 0, 11, 0},
        {kv_object::evt_041_mail, 0, 0, 4, -1, 5, -2, 0, 0, 11, 0},
        {kv_object::evt_041_mail, 0, 12, 8, 99, 5, -2, 0, 0, 11, 0},
        {kv_object::evt_044_elevatorride, 0, 12, 0, -1, 2, 0, 0, 0, 72, 0},
        {kv_object::evt_044_elevatorride, 0, 0, 0, -1, 3, 0, 0, 0, 62, 2},
    };
    for (const Case& c : cases) {
        Rest(c.luck, 0);
        SetGlobal(kv_global::funds, 0);
        SetGlobal(kv_global::status_meme, 0);
        SetGlobal(kv_global::dodo_effect, B("array_create", {3, c.forced >= 0 ? 1 : 0}));
        QVObjectBase* card = Make(c.card, 0, 0);
        SetGlobal(kv_global::experience, c.experience);
        kiv::Var(card, kv_self::roll.id) = c.roll;
        const double hour = Global(kv_global::time_hour).real();
        Press(card, 1);
        const std::string at = std::to_string(c.card) + " roll " + std::to_string((int)c.roll);
        EXPECT_TRUE(EndsWith(Text(V(card, kv_self::event_flavor)), Element(card, c.text))) << at;
        EXPECT_EQ(Global(kv_global::funds).real(), c.funds) << at;
        EXPECT_EQ(Global(kv_global::experience).real(), c.experience_after) << at;
        EXPECT_EQ(Global(kv_global::status_meme).real(), c.meme) << at;
        EXPECT_EQ(V(card, kv_self::aimage)[0].real(), c.picture) << at;
        EXPECT_EQ(Global(kv_global::time_hour).real() - hour, c.hours) << at;
        EXPECT_EQ(V(card, kv_self::event_choices).real(), 1) << at;
    }
    SetGlobal(kv_global::dodo_effect, B("array_create", {3, 0}));
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

// Every picture the card tables name (a card's record, the picture of slot
// 0, and an outcome's Picture(n)) is a frame of the event sheet, which ends
// at the last of them: a sheet short of one draws its card the frame the
// index wraps to (FINE PRINT, 194, the smog of frame 43).
TEST_F(EventCards, EveryPictureTheCardsNameIsAFrameOfTheEventSheet) {
    using kv_eventcards::Do;
    const double frames = B("sprite_get_number", {93}).real();
    double highest = 0;
    int cards = 0;
    for (int object = 0; object < 4096; ++object) {
        const kv_eventcards::Card* c = kv_eventcards::Find(object);
        if (!c) continue;
        ++cards;
        std::vector<double> named = {(double)c->image};
        auto add = [&](const kv_eventcards::Effect* effects, size_t n) {
            for (size_t k = 0; k < n && effects[k].what != Do::End; ++k)
                if (effects[k].what == Do::Picture) named.push_back(effects[k].n);
        };
        for (const kv_eventcards::Option& o : c->options) {
            add(o.success.effects, std::size(o.success.effects));
            add(o.failure.effects, std::size(o.failure.effects));
        }
        add(c->closingEffects, std::size(c->closingEffects));
        for (double n : named) {
            EXPECT_GE(n, 0) << c->title;
            EXPECT_LT(n, frames) << c->title << " names picture " << n << " of a sheet of " << frames;
            highest = std::max(highest, n);
        }
    }
    EXPECT_GT(cards, 150);
    EXPECT_EQ(frames, highest + 1) << "the sheet ends at the last picture a card names";
}

}  // namespace

}  // namespace eventcards_test
