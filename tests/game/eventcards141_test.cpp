// Event cards 141 to 164 on the real game: each option forced to pass and to
// fail at a calm place and at threat 3, the perk, item and light gates open
// and closed, Ygothaeg's notices and the midnight driver paying after the
// hand-over, the dead end's doom at set-up, the deja vu's fight, the cards'
// gifts; the lighthouse's wall of photos with four, repeated and two names;
// and the painting mystery's work shed with and without a light.
#include <algorithm>

#include "EventCardsFixture.h"

void kiv_Object_evt_146_wallofphotosyou_Mouse_53(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_evt_q11_workshed_Mouse_53(QVObjectBase* self, QVObjectBase* other);

namespace eventcards141_test {

namespace {

class EventCards141 : public EventCards {
protected:
    // The item table the item cards read, as the run's first room makes it,
    // and the side menu whose columns the gifts join.
    void ItemTable() {
        B("instance_destroy", {kv_object::dtb});
        Make(kv_object::dtb, 0, 0);
        RunFrames(1);
        if (!FirstInstance(kv_object::o_newgod)) Make(kv_object::o_newgod, 512, 0);
        SetGlobal(kv_global::warstwa, 1);
    }
    // A press on a card that answers its presses itself.
    static void OwnPress(QVObjectBase* card, int i, void (*press)(QVObjectBase*, QVObjectBase*)) {
        Mouse(0, 0, false);
        kiv::Var(card, kv_self::button_pressed.id) = i;
        press(card, card);
    }
    static std::string Resolve(int k) {
        return Text(kiv::Var(FirstInstance(kv_object::_transl), kv_self::evt_resolve.id).get()[k]);
    }
};

TEST_F(EventCards141, Cards141To164EachOptionLeavesItsOutcomeAndHandsOverOnTheClosingPress) {
    using namespace kv_object;
    const VariableRef* none = &kv_global::debug_extra;
    const VariableRef* core = &kv_global::upgrade_corestrength;
    const VariableRef* compass = &kv_global::item_compass;
    const VariableRef* therapy = &kv_global::upgrade_selftherapy;
    const Case cases[] = {
        // Old newspapers: strength pays 10 experience or costs reason and
        // stamina; reading always costs 2 stamina; a strong core gives 2 back.
        {evt_141_dailycatch, {none, 0}, 5, 1, true, 0, 3, 0, 0, 0, 0, 0, 10},
        {evt_141_dailycatch, {none, 0}, 5, 1, false, 3, 4, 0, -2, -2, 0, 0, 0},
        {evt_141_dailycatch, {none, 0}, 5, 2, true, 0, 6, 0, 0, -2, 0, 0, 0},
        {evt_141_dailycatch, {none, 0}, 5, 2, false, 3, 6, 0, 0, -3, 0, 0, 0},
        {evt_141_dailycatch, {core, 1}, 5, 3, true, 0, 9, 0, 0, 2, 0, 0, 0},
        {evt_141_dailycatch, {core, 1}, 5, 3, true, 3, 9, 0, 0, 1, 0, 0, 0},
        {evt_141_dailycatch, {core, 0}, 5, 3, true, 0, -1, 0, 0, 0, 0, 0, 0},
        // Lost forest: the compass opens the way home.
        {evt_142_lostforest, {none, 0}, 5, 1, true, 3, 3, 0, 0, 0, 0, 0, 10},
        {evt_142_lostforest, {none, 0}, 5, 1, false, 3, 4, 0, 0, 0, 2, 0, 0},
        {evt_142_lostforest, {compass, 1}, 5, 2, true, 3, 7, 0, 1, 0, 0, 0, 0},
        {evt_142_lostforest, {compass, 1}, 5, 2, true, 0, 7, 0, 2, 0, 0, 0, 0},
        {evt_142_lostforest, {compass, 0}, 5, 2, true, 0, -1, 0, 0, 0, 0, 0, 0},
        // Lost mansion: self-therapy opens the calm.
        {evt_143_lostmansion, {none, 0}, 5, 1, true, 0, 3, 0, 1, 0, 0, 0, 0},
        {evt_143_lostmansion, {none, 0}, 5, 1, true, 3, 3, 0, 0, 0, 0, 0, 0},
        {evt_143_lostmansion, {none, 0}, 5, 1, false, 3, 4, 0, 0, -3, 0, 0, 0},
        {evt_143_lostmansion, {therapy, 1}, 5, 2, true, 0, 7, 0, 0, 0, 0, 0, 10},
        {evt_143_lostmansion, {therapy, 0}, 5, 2, true, 0, -1, 0, 0, 0, 0, 0, 0},
        // Behind you and the bathtub: a test, and a choice with a cost.
        {evt_144_behindyou, {none, 0}, 5, 1, true, 0, 4, 0, 2, 0, 0, 0, 0},
        {evt_144_behindyou, {none, 0}, 5, 1, false, 3, 5, 0, -3, 0, 0, 0, 0},
        {evt_144_behindyou, {none, 0}, 5, 2, true, 0, 6, 0, 0, 0, 2, 0, 0},
        {evt_145_weirdbathtub, {none, 0}, 5, 1, true, 0, 4, 0, 0, 1, 0, 0, 0},
        {evt_145_weirdbathtub, {none, 0}, 5, 1, false, 0, 5, 0, -2, 0, 0, 0, 0},
        {evt_145_weirdbathtub, {none, 0}, 5, 2, true, 3, 6, 0, 0, -2, 0, 0, 0},
        // In remembrance: mourning costs 2 and 2 at any threat.
        {evt_152_inremembrance, {none, 0}, 5, 1, true, 3, 4, 0, 0, 0, 0, 0, 0},
        {evt_152_inremembrance, {none, 0}, 5, 1, false, 0, 5, 0, 0, 0, 0, 0, 0},
        {evt_152_inremembrance, {none, 0}, 5, 2, true, 3, 6, 0, -2, -2, 0, 0, 0},
        // Distance and the workout.
        {evt_153_distance, {none, 0}, 5, 1, true, 3, 4, 0, 0, 0, 0, 0, 0},
        {evt_153_distance, {none, 0}, 5, 2, true, 0, 5, 0, 0, 0, 0, 0, 0},
        {evt_153_distance, {none, 0}, 5, 2, false, 3, 6, 0, 0, 0, 0, 0, 0},
        {evt_154_workoutroutine, {none, 0}, 5, 1, true, 3, 4, 0, 2, -1, 0, 0, 0},
        {evt_154_workoutroutine, {none, 0}, 5, 2, true, 0, 5, 0, 0, 0, 0, 0, 10},
        {evt_154_workoutroutine, {none, 0}, 5, 2, false, 0, 6, 0, 0, 0, 0, 0, 0},
        // Catching up belongs to no map place: no penalty at threat 3.
        {evt_156_catchingup, {none, 0}, 5, 1, true, 3, 4, 0, -1, 0, 0, 0, 0},
        {evt_156_catchingup, {none, 0}, 5, 2, true, 0, 5, 0, 0, 0, 0, 0, 0},
        {evt_156_catchingup, {none, 0}, 5, 2, false, 3, 6, 0, 0, -3, 0, 0, 0},
        {evt_157_dejavu, {none, 0}, 5, 2, true, 3, 5, 0, -3, -3, 0, 0, 0},
        {evt_157_dejavu, {none, 0}, 5, 2, true, 0, 5, 0, -2, -2, 0, 0, 0},
        // Weighing the evidence: 7, 15 or 25 experience; three failures.
        {evt_158_weighingtheevidence, {none, 0}, 5, 1, true, 0, 5, 0, 0, 0, 0, 0, 7},
        {evt_158_weighingtheevidence, {none, 0}, 5, 1, false, 3, 6, 0, 0, -2, 0, 0, 0},
        {evt_158_weighingtheevidence, {none, 0}, 5, 2, true, 0, 7, 0, 0, 0, 0, 0, 15},
        {evt_158_weighingtheevidence, {none, 0}, 5, 2, false, 0, 8, 0, 0, 0, 3, 0, 0},
        {evt_158_weighingtheevidence, {none, 0}, 5, 3, true, 3, 9, 0, 0, 0, 0, 0, 25},
        {evt_158_weighingtheevidence, {none, 0}, 5, 3, false, 0, 10, 0, 0, 0, 0, 0, 0},
        // Medical trial: the pass costs reason, the failure gives some back.
        {evt_160_medicaltrial, {none, 0}, 5, 1, true, 3, 4, 0, 0, 0, 0, 0, 3},
        {evt_160_medicaltrial, {none, 0}, 5, 2, true, 3, 5, 0, -3, 0, 0, 0, 0},
        {evt_160_medicaltrial, {none, 0}, 5, 2, false, 3, 6, 0, 1, 0, 0, 0, 0},
        {evt_160_medicaltrial, {none, 0}, 5, 2, false, 0, 6, 0, 2, 0, 0, 0, 0},
        // Dead end (its set-up doom is below): funds either way.
        {evt_163_deadend, {none, 0}, 5, 1, true, 3, 5, 0, 2, 0, 0, 0, 0},
        {evt_163_deadend, {none, 0}, 5, 2, true, 0, 6, 0, 0, 0, 0, 4, 0},
        {evt_163_deadend, {none, 0}, 0, 2, false, 3, 7, 0, 0, 0, 0, 1, 0},
        {evt_163_deadend, {none, 0}, 5, 3, true, 0, 8, 0, 0, 0, -3, 0, 0},
        // Watch it: doom either way; pushing through costs stamina.
        {evt_164_watchit, {none, 0}, 5, 1, true, 0, 4, 0, 0, 0, 5, 0, 0},
        {evt_164_watchit, {none, 0}, 5, 1, false, 3, 5, 0, 0, 0, 3, 0, 0},
        {evt_164_watchit, {none, 0}, 5, 2, true, 3, 6, 0, 0, -2, 0, 0, 0},
    };
    ItemTable();
    CheckOptionPresses(cases);
}

// The gated cards open on the open or the shut layout by what the player
// has at set-up, with the matching label; a stat option's value is the
// stat as it was when the card was dealt.
TEST_F(EventCards141, TheGatedCardsOpenOnTheirLayoutAndLabelAndKeepTheStatTheyWereDealt) {
    using namespace kv_object;
    struct Case { int32_t card; const VariableRef* flag; double value; double layout; int label; };
    const Case cases[] = {
        {evt_141_dailycatch, &kv_global::upgrade_corestrength, 0, 7, 8},
        {evt_141_dailycatch, &kv_global::upgrade_corestrength, 1, 3, 7},
        {evt_142_lostforest, &kv_global::item_compass, 0, 5, 6},
        {evt_142_lostforest, &kv_global::item_compass, 2, 2, 5},
        {evt_143_lostmansion, &kv_global::upgrade_selftherapy, 0, 5, 6},
        {evt_143_lostmansion, &kv_global::upgrade_selftherapy, 1, 2, 5},
    };
    for (const Case& c : cases) {
        Rest(7, 0);
        SetGlobal(*c.flag, c.value);
        QVObjectBase* card = Make(c.card, 0, 0);
        ASSERT_NE(card, nullptr) << c.card;
        const int last = c.layout == 2 || c.layout == 5 ? 2 : 3;
        EXPECT_EQ(V(card, kv_self::event_choices).real(), c.layout) << c.card;
        EXPECT_EQ(Text(V(card, kv_self::event)[last][0]), Element(card, c.label)) << c.card;
        // What the player gains or loses while the card is open moves nothing.
        SetGlobal(*c.flag, c.value == 0 ? 1 : 0);
        SetGlobal(kv_global::strength, 2);
        SetGlobal(kv_global::knowledge, 2);
        SetGlobal(kv_global::luck, 2);
        EXPECT_EQ(V(card, kv_self::event)[1][1].real(), 7) << c.card;
        B("instance_destroy", {V(card, kv_self::id)});
    }
    // Ygothaeg's cards wear the god's tag, the characters' cards their own.
    struct Tag { int32_t card; const char* location; double look; };
    for (const Tag& t : {Tag{evt_147_irresistibleclouds, "ygothaeg", -1}, Tag{evt_152_inremembrance, "zodav", -1},
                         Tag{evt_153_distance, "raze", -1}, Tag{evt_155_midnightdriver, "dede", -1},
                         Tag{evt_158_weighingtheevidence, "ruved", -1}, Tag{evt_160_medicaltrial, "dodo", -1},
                         Tag{evt_163_deadend, "rioter", 61}}) {
        Rest(7, 0);
        QVObjectBase* card = Make(t.card, 0, 0);
        EXPECT_EQ(Text(V(card, kv_self::event_location)), t.location) << t.card;
        if (t.look >= 0) {
            EXPECT_EQ(V(card, kv_self::event_look).real(), t.look) << t.card;
        }
        B("instance_destroy", {V(card, kv_self::id)});
    }
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

// One-press cards: Ygothaeg's notices hand over on the resolve label, then
// move doom and take their loss (no penalty: they belong to no place); the
// midnight driver's own words draw nothing through event_generic, so the
// card pays and hands over itself, exactly once.
TEST_F(EventCards141, TheOnePressCardsPayAfterTheHandOverExactlyOnce) {
    using namespace kv_object;
    struct Case { int32_t card; double threat, reason, stamina, doom, experience; int label; };
    const Case cases[] = {{evt_147_irresistibleclouds, 3, 0, 0, 2, 0, -1},
                          {evt_148_peopleunderthewaves, 3, -2, 0, -2, 0, -1},
                          {evt_149_breakthegaze, 0, 0, -2, -2, 0, -1},
                          {evt_155_midnightdriver, 0, -1, 0, 0, 5, 2},
                          {evt_155_midnightdriver, 3, -2, 0, 0, 5, 2}};
    for (const Case& c : cases) {
        Rest(5, c.threat);
        QVObjectBase* card = Make(c.card, 0, 0);
        EXPECT_EQ(V(card, kv_self::event_choices).real(), 1) << c.card;
        EXPECT_EQ(Text(V(card, kv_self::event)[1][0]), c.label < 0 ? Resolve(0) : Element(card, c.label)) << c.card;
        const double reason = Global(kv_global::sanity).real(), stamina = Global(kv_global::body).real();
        const double doom = Global(kv_global::doom).real(), experience = Global(kv_global::experience).real();
        ExpectHandsOver(card, std::to_string(c.card));
        EXPECT_EQ(Global(kv_global::sanity).real() - reason, c.reason) << c.card << " at threat " << c.threat;
        EXPECT_EQ(Global(kv_global::body).real() - stamina, c.stamina) << c.card;
        EXPECT_EQ(Global(kv_global::doom).real() - doom, c.doom) << c.card;
        EXPECT_EQ(Global(kv_global::experience).real() - experience, c.experience) << c.card;
    }
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

// The dead end costs 7 doom when it is dealt, before any press; deja vu's
// door closes on the fight's label and its closing press leaves the white
// death's card alone, no card dealt; turning back closes plainly.
TEST_F(EventCards141, TheDeadEndsDoomAtSetUpAndDejaVusFight) {
    using namespace kv_object;
    Rest(5, 0);
    const double doom = Global(kv_global::doom).real();
    QVObjectBase* dead = Make(evt_163_deadend, 0, 0);
    EXPECT_EQ(Global(kv_global::doom).real() - doom, 7);
    B("instance_destroy", {V(dead, kv_self::id)});

    ItemTable();
    Rest(5, 0);
    QVObjectBase* card = Make(evt_157_dejavu, 0, 0);
    Press(card, 1);
    EXPECT_EQ(Text(V(card, kv_self::event)[1][0]), Resolve(3));
    EXPECT_TRUE(EndsWith(Text(V(card, kv_self::event_flavor)), Element(card, 4)));
    const double hour = Global(kv_global::time_hour).real();
    B("instance_destroy", {o_card_map});
    Press(card, 1);
    EXPECT_FALSE(Exists(card));
    EXPECT_EQ(Count(nenm_076_whitedeath), 1);
    EXPECT_EQ(Count(o_card_map), 0);
    EXPECT_EQ(Global(kv_global::time_hour).real(), hour);
    B("instance_destroy", {nenm_076_whitedeath});

    card = Make(evt_157_dejavu, 0, 0);
    Press(card, 2);
    Press(card, 1);
    EXPECT_FALSE(Exists(card));
    EXPECT_EQ(Count(nenm_076_whitedeath), 0);
    EXPECT_EQ(Count(o_card_map), 1);
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

// The gifts: a holy candle, a pistol, the lump of flesh and a crowbar join
// the items; a random injury or curse joins the statuses; paranoia comes as
// a curse; Aiko's friend joins the allies.
TEST_F(EventCards141, TheCardsGiftsJoinTheSideMenu) {
    using namespace kv_object;
    ItemTable();
    QVObjectBase* over = FirstInstance(overload);
    ASSERT_NE(over, nullptr);
    kiv::Var(over, kv_self::injuries_deck.id) = DeckOf(stat_013_infectedwound);
    kiv::Var(over, kv_self::curses_deck.id) = DeckOf(stat_020_cursedsigns);
    struct Case { int32_t card; int option; bool pass; int32_t entry; };
    const Case cases[] = {{evt_152_inremembrance, 1, true, o_item_small},
                          {evt_152_inremembrance, 1, false, o_status_small},
                          {evt_152_inremembrance, 2, true, o_status_small},
                          {evt_156_catchingup, 2, true, o_item_small},
                          {evt_158_weighingtheevidence, 3, false, o_status_small},
                          {evt_160_medicaltrial, 2, true, o_item_small},
                          {evt_164_watchit, 1, true, o_item_small}};
    for (const Case& c : cases) {
        Rest(c.pass ? 12 : 0, 0);
        QVObjectBase* card = Make(c.card, 0, 0);
        kiv::Var(card, kv_self::roll.id) = c.pass ? 1 : 12;
        const int before = Count(c.entry);
        Press(card, c.option);
        EXPECT_EQ(Count(c.entry), before + 1) << c.card << " option " << c.option;
        B("instance_destroy", {V(card, kv_self::id)});
    }
    // Paranoia is the curse the failed talk gives.
    const std::string paranoia = Text(kiv::Var(FirstInstance(_transl), kv_self::trnsl_paranoia.id).get()[0]);
    bool found = false;
    for (int k = 0; k < Count(o_status_small); ++k) {
        QVObjectBase* s = Instance_FindById(B("instance_find", {o_status_small, k}).int32());
        if (Text(V(s, kv_self::spell_name)) == paranoia) found = true;
    }
    EXPECT_TRUE(found);
    // Aiko's friend: the luck test passed, the ally's entry joins the list.
    Rest(12, 0);
    const int allies = Count(o_perk_small);
    QVObjectBase* distance = Make(evt_153_distance, 0, 0);
    kiv::Var(distance, kv_self::roll.id) = 1;
    Press(distance, 2);
    EXPECT_EQ(Count(o_perk_small), allies + 1);
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

// The wall of photos: four shuffled buttons from the first four enemies
// fought; only a button showing the second one is right (+10 experience),
// any other costs 5 doom, and the outcome is always told as option 1's and
// closes on the climb's label. The list it dealt from is gone after set-up,
// and the same seed deals the same order.
TEST_F(EventCards141, TheWallOfPhotosAsksForTheSecondEnemyFought) {
    using namespace kv_object;
    struct Case { std::vector<std::string> fought; int right; };
    const Case cases[] = {{{"GHOUL", "WHITE DEATH", "DROWNED", "HOUND"}, 1},
                          {{"GHOUL", "WHITE DEATH", "WHITE DEATH", "HOUND"}, 2},
                          {{"GHOUL", "WHITE DEATH", "", ""}, 1}};
    const std::string climb = Text(kiv::Var(FirstInstance(_transl), kv_self::evt_climb.id).get()[0]);
    for (const Case& c : cases) {
        for (int pick = 1; pick <= 4; ++pick) {
            Rest(5, 0);
            SetGlobal(kv_global::lighthouse_enemy, ArrayOf({kiv::Value(""), kiv::Value(c.fought[0].c_str()), kiv::Value(c.fought[1].c_str()),
                                                            kiv::Value(c.fought[2].c_str()), kiv::Value(c.fought[3].c_str()), kiv::Value("")}));
            Random_SetSeed(7);
            QVObjectBase* card = Make(evt_146_wallofphotosyou, 0, 0);
            ASSERT_NE(card, nullptr);
            EXPECT_EQ(V(card, kv_self::event_choices).real(), 8);
            EXPECT_EQ(V(card, kv_self::event_look).real(), 57);
            EXPECT_FALSE(B("ds_exists", {V(card, kv_self::temp_deck), 2}).truth()) << "the list is destroyed";
            std::vector<std::string> shown, fought = c.fought;
            int right = 0;
            for (int i = 1; i <= 4; ++i) {
                shown.push_back(Text(V(card, kv_self::event)[i][0]));
                if (shown.back() == c.fought[1]) ++right;
            }
            EXPECT_EQ(right, c.right);
            std::sort(shown.begin(), shown.end());
            std::sort(fought.begin(), fought.end());
            EXPECT_EQ(shown, fought) << "every name once, shuffled";
            const bool isRight = Text(V(card, kv_self::event)[pick][0]) == c.fought[1];
            const double doom = Global(kv_global::doom).real(), experience = Global(kv_global::experience).real();
            OwnPress(card, pick, kiv_Object_evt_146_wallofphotosyou_Mouse_53);
            EXPECT_EQ(Global(kv_global::experience).real() - experience, isRight ? 10 : 0) << pick;
            EXPECT_EQ(Global(kv_global::doom).real() - doom, isRight ? 0 : 5) << pick;
            EXPECT_TRUE(EndsWith(Text(V(card, kv_self::event_flavor)), Element(card, isRight ? 2 : 3))) << pick;
            EXPECT_EQ(V(card, kv_self::event_choices).real(), 1);
            EXPECT_EQ(Text(V(card, kv_self::event)[1][0]), climb);
            B("instance_destroy", {V(card, kv_self::id)});
        }
    }
    // Seeded runs repeat: the same seed deals the same order.
    std::vector<std::string> orders[2];
    for (auto& order : orders) {
        SetGlobal(kv_global::lighthouse_enemy, ArrayOf({kiv::Value(""), kiv::Value("A"), kiv::Value("B"), kiv::Value("C"), kiv::Value("D"), kiv::Value("")}));
        Random_SetSeed(11);
        QVObjectBase* card = Make(evt_146_wallofphotosyou, 0, 0);
        for (int i = 1; i <= 4; ++i) order.push_back(Text(V(card, kv_self::event)[i][0]));
        B("instance_destroy", {V(card, kv_self::id)});
    }
    EXPECT_EQ(orders[0], orders[1]);
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

// The work shed: with no light its second button is shut and takes no
// press; the flashlight is there for anyone; with a light the chainsaw
// without fuel. Nothing else moves, and the closing press hands over.
TEST_F(EventCards141, TheWorkShedGivesAFlashlightOrWithALightTheChainsaw) {
    using namespace kv_object;
    ItemTable();
    kiv::Value texts = kiv::Var(FirstInstance(_transl), kv_self::trn_mystery11_evt.id).get();
    struct Case { const VariableRef* light; double layout; int label; int option; int text; };
    const Case cases[] = {{&kv_global::debug_extra, 5, 4, 2, -1},     {&kv_global::debug_extra, 5, 4, 1, 5},
                          {&kv_global::item_flashlight, 2, 3, 2, 6}, {&kv_global::item_torch, 2, 3, 2, 6},
                          {&kv_global::item_torch, 2, 3, 1, 5}};
    for (const Case& c : cases) {
        Rest(5, 3);
        SetGlobal(kv_global::item_flashlight, 0);
        SetGlobal(kv_global::item_torch, 0);
        SetGlobal(kv_global::item_acc_name, kiv::Value(""));
        SetGlobal(kv_global::item_eq_name, kiv::Value(""));
        SetGlobal(*c.light, 1);
        QVObjectBase* card = Make(evt_q11_workshed, 0, 0);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(Text(V(card, kv_self::event_name)), Text(texts[0]));
        EXPECT_EQ(Text(V(card, kv_self::event_flavor)), Text(texts[1]));
        EXPECT_EQ(V(card, kv_self::event_choices).real(), c.layout);
        EXPECT_EQ(Text(V(card, kv_self::event)[1][0]), Text(texts[2]));
        EXPECT_EQ(Text(V(card, kv_self::event)[2][0]), Text(texts[c.label]));
        const double reason = Global(kv_global::sanity).real(), stamina = Global(kv_global::body).real();
        const double doom = Global(kv_global::doom).real(), experience = Global(kv_global::experience).real();
        const int items = Count(o_item_small);
        OwnPress(card, c.option, kiv_Object_evt_q11_workshed_Mouse_53);
        EXPECT_EQ(Global(kv_global::sanity).real(), reason);
        EXPECT_EQ(Global(kv_global::body).real(), stamina);
        EXPECT_EQ(Global(kv_global::doom).real(), doom);
        EXPECT_EQ(Global(kv_global::experience).real(), experience);
        if (c.text < 0) {
            EXPECT_EQ(V(card, kv_self::event_choices).real(), c.layout) << "the shut button takes no press";
            EXPECT_EQ(Count(o_item_small), items);
            B("instance_destroy", {V(card, kv_self::id)});
            continue;
        }
        EXPECT_TRUE(EndsWith(Text(V(card, kv_self::event_flavor)), Text(texts[c.text])));
        EXPECT_EQ(Count(o_item_small), items + 1);
        EXPECT_EQ(Text(V(card, kv_self::event)[1][0]), Resolve(0));
        B("instance_destroy", {o_card_map});
        OwnPress(card, 1, kiv_Object_evt_q11_workshed_Mouse_53);
        EXPECT_FALSE(Exists(card));
        EXPECT_EQ(Count(o_card_map), 1);
    }
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

}  // namespace

}  // namespace eventcards141_test
