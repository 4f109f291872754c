// The characters' own cards 150-171, the old-god cards 177 and 181, the
// locked apartment's killing time and the nails mystery's three killer
// encounters on the real game: every option forced to pass and to fail at a
// calm place and at threat 3, with its outcome, its closing label and what
// the run keeps; then what the cards do besides (the summer clothes, the
// tattoo's entry and the lost ally, the free curse removal, the stirred
// place of the map, the insomnia), the one-button costs, the encounters'
// count and the killer's place dealing them in turn.
#include <algorithm>

#include "EventCardsFixture.h"

void kiv_Script_draw_card(QVObjectBase* self, QVObjectBase* other);

namespace eventcards150_test {

namespace {

class EventCards150 : public EventCardsInARun {
protected:
    static kiv::Value Texts(const VariableRef& array) { return kiv::Var(FirstInstance(kv_object::_transl), array.id).get(); }
    static double Killed() { return Global(kv_global::mystery_trigger)[0].real(); }
    static bool Called(const std::string& call) {
        const std::vector<std::string>& calls = builtin_recorder::Calls();
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    void ExpectNoErrors() {
        for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
        errors().clear();
    }
};

TEST_F(EventCards150, EachOptionLeavesItsOutcomeAndHandsOver) {
    using namespace kv_object;
    const VariableRef* none = &kv_global::debug_extra;
    const VariableRef* grimoire = &kv_global::item_cursedgrimoire;
    const VariableRef* allies = &kv_global::allies;
    const Case cases[] = {
        // Ghostly aid: the luck test at the school, then the ghost's thanks.
        {evt_150_ghostylaid, {none, 0}, 5, 1, true, 3, 4, 0, 0, 0, 0, 0, 0},
        {evt_150_ghostylaid, {none, 0}, 5, 1, false, 3, 5, 0, 0, -2, 0, 0, 0},
        {evt_150_ghostylaid, {none, 0}, 5, 2, true, 0, 6, 0, 0, 0, -2, 0, 0},
        // Taking its toll: plain reason changes, whatever the threat.
        {evt_151_takingitstoll, {none, 0}, 5, 1, true, 3, 4, 0, 3, 0, 0, 0, 0},
        {evt_151_takingitstoll, {none, 0}, 5, 1, false, 0, 5, 0, 0, 0, 3, 0, 0},
        {evt_151_takingitstoll, {none, 0}, 5, 2, true, 3, 6, 0, -1, 0, 0, 0, 0},
        // A few questions: strength gives the knife or costs doom; charisma experience or nothing.
        {evt_159_afewquestions, {none, 0}, 5, 1, true, 0, 4, 0, 0, 0, 0, 0, 0},
        {evt_159_afewquestions, {none, 0}, 5, 1, false, 3, 5, 0, 0, 0, 2, 0, 0},
        {evt_159_afewquestions, {none, 0}, 5, 2, true, 3, 6, 0, 0, 0, 0, 0, 5},
        {evt_159_afewquestions, {none, 0}, 5, 2, false, 0, 7, 0, 0, 0, 0, 0, 0},
        // Life or limb: the grimoire's option opens only to a player holding one.
        {evt_161_lifeorlimb, {grimoire, 0}, 5, 1, true, 3, 6, 0, 2, 0, 0, 0, 10},
        {evt_161_lifeorlimb, {grimoire, 0}, 5, 1, false, 3, 7, 0, -2, 0, 0, 0, 0},
        {evt_161_lifeorlimb, {grimoire, 0}, 5, 2, true, 0, 8, 0, 2, 0, 5, 0, 0},
        {evt_161_lifeorlimb, {grimoire, 1}, 5, 3, true, 3, 9, 0, 5, 0, 0, 0, 0},
        {evt_161_lifeorlimb, {grimoire, 0}, 5, 3, true, 0, -1, 0, 0, 0, 0, 0, 0},
        // Summertime: the seaside's penalty takes one of the two reason back.
        {evt_162_summertime, {none, 0}, 5, 1, true, 0, 3, 0, 2, 0, 4, 0, 0},
        {evt_162_summertime, {none, 0}, 5, 1, true, 3, 3, 0, 1, 0, 4, 0, 0},
        // Fine print: the tattoo's stamina, the favour's doom, a friend signed away.
        {evt_166_fineprint, {allies, 0}, 5, 1, true, 3, 6, 0, 0, -2, 0, 0, 0},
        {evt_166_fineprint, {allies, 0}, 5, 2, true, 0, 7, 0, 0, 0, 5, 0, 0},
        {evt_166_fineprint, {allies, 1}, 5, 3, true, 3, 8, 0, -3, 0, 0, 0, 0},
        {evt_166_fineprint, {allies, 0}, 5, 3, true, 0, -1, 0, 0, 0, 0, 0, 0},
        // Cornucopia: a feast with a curse after, or the horn buried.
        {evt_169_cornucopia, {none, 0}, 5, 1, true, 3, 4, 0, 0, 2, 0, 0, 5},
        {evt_169_cornucopia, {none, 0}, 5, 2, true, 0, 5, 0, 0, 0, 0, 0, 10},
        // Forbidden collection: experience for each, and the price of two of them.
        {evt_171_forbiddencollection, {none, 0}, 5, 1, true, 3, 5, 0, 0, 0, 0, 0, 6},
        {evt_171_forbiddencollection, {none, 0}, 5, 2, true, 3, 6, 0, 0, -2, 0, 0, 8},
        {evt_171_forbiddencollection, {none, 0}, 5, 3, true, 0, 7, 0, -2, 0, 0, 0, 8},
        // Bad dreams: plain losses, whatever the threat; the insomnia changes no meter.
        {evt_181_baddreams, {none, 0}, 5, 1, true, 3, 4, 0, -3, 1, 0, 0, 0},
        {evt_181_baddreams, {none, 0}, 5, 2, true, 0, 5, 0, 0, 0, 0, 0, 0},
    };
    CheckOptionPresses(cases);
}

// The cards that read their texts further into a shared array: their
// heading, their look and the costs of each answer, at threat 3 (their
// place is none, so no penalty), and the count of the killer's encounters
// (raised for each answer met and survived, not for a failed escape).
TEST_F(EventCards150, TheKillersEncountersAndKillingTimeAnswerFromTheirArrays) {
    using namespace kv_object;
    struct Answer {
        int32_t card;
        int option;
        bool pass;
        int title, text;
        double look, reason, stamina, doom, experience, count;
    };
    const Answer answers[] = {
        {evt_xxx_killerone, 1, true, 1, 5, 69, 0, -1, 0, 0, 1},
        {evt_xxx_killerone, 2, true, 1, 6, 69, 0, 0, 0, 5, 1},
        {evt_xxx_killerone, 2, false, 1, 7, 69, 0, -2, 0, 0, 0},
        {evt_xxx_killerthree, 1, true, 10, 14, 71, 0, -1, 0, 0, 1},
        {evt_xxx_killerthree, 2, true, 10, 15, 71, 0, 0, 1, 0, 1},
        {evt_180_killingtime, 1, true, 12, 16, 80, -2, 1, 0, 0, 0},
        {evt_180_killingtime, 2, true, 12, 17, 80, 1, -2, 0, 0, 0},
    };
    for (const Answer& a : answers) {
        const std::string at = std::to_string(a.card) + " option " + std::to_string(a.option);
        Rest(a.pass ? 12 : 0, 3);
        SetGlobal(kv_global::mystery_trigger, B("array_create", {4, 2}));
        builtin_recorder::Record("show_debug_message");
        builtin_recorder::Calls().clear();
        QVObjectBase* card = Make(a.card, 0, 0);
        ASSERT_NE(card, nullptr) << at;
        const kiv::Value texts = V(card, kv_self::card);
        // The set-up's own title, which the console shows: the killer's in
        // the player's language, killing time's as the card has it.
        const std::string title = a.card == evt_180_killingtime ? "KILLING TIME" : Text(texts[a.title]);
        EXPECT_TRUE(Called("show_debug_message " + title)) << at;
        EXPECT_EQ(Text(V(card, kv_self::event_name)), Text(texts[a.title])) << at;
        EXPECT_EQ(Text(V(card, kv_self::event_flavor)), Text(texts[a.title + 1])) << at;
        EXPECT_FALSE(Text(texts[a.title]).empty()) << at;
        EXPECT_EQ(V(card, kv_self::event_look).real(), a.look) << at;
        kiv::Var(card, kv_self::roll.id) = a.pass ? 1 : 12;
        const double reason = Global(kv_global::sanity).real(), stamina = Global(kv_global::body).real();
        const double doom = Global(kv_global::doom).real(), experience = Global(kv_global::experience).real();
        Press(card, a.option);
        EXPECT_TRUE(EndsWith(Text(V(card, kv_self::event_flavor)), Text(texts[a.text]))) << at;
        EXPECT_EQ(Global(kv_global::sanity).real() - reason, a.reason) << at;
        EXPECT_EQ(Global(kv_global::body).real() - stamina, a.stamina) << at;
        EXPECT_EQ(Global(kv_global::doom).real() - doom, a.doom) << at;
        EXPECT_EQ(Global(kv_global::experience).real() - experience, a.experience) << at;
        EXPECT_EQ(Killed(), 2 + a.count) << at;
        EXPECT_EQ(Global(kv_global::mystery_trigger)[1].real(), 2) << at << ": the other counters stay";
        // The killer's cards leave by the place's next draw alone; killing
        // time closes as any card does. Either way the map is back.
        ExpectHandsOver(card, at);
        EXPECT_EQ(Killed(), 2 + a.count) << at << ": the closing press counts nothing";
        ExpectNoErrors();
    }
}

// The one-button cards: the killer's notice sends the player back to the
// place and then frightens for 2 reason and the place's penalty; the
// cheerleading routine takes 1 reason and 1 stamina and closes. Neither
// shows an outcome, and neither is recorded twice.
TEST_F(EventCards150, TheNoticeAndTheRoutinePayOnTheirOneButton) {
    using namespace kv_object;
    const kiv::Value resolve = Texts(kv_self::evt_resolve);
    struct One { int32_t card; int title; double look, reason, stamina; };
    const One ones[] = {{evt_xxx_killertwo, 8, 70, -2, 0}, {evt_177_cheerleadingroutine, 0, 74, -1, -1}};
    for (const One& o : ones) {
        Rest(5, 3);
        SetGlobal(kv_global::mystery_trigger, B("array_create", {4, 0}));
        builtin_recorder::Record("show_debug_message");
        builtin_recorder::Calls().clear();
        QVObjectBase* card = Make(o.card, 0, 0);
        ASSERT_NE(card, nullptr) << o.card;
        if (o.card == evt_xxx_killertwo) {
            EXPECT_TRUE(Called("show_debug_message " + Element(card, o.title))) << "the set-up's title, translated";
        }
        EXPECT_EQ(V(card, kv_self::event_choices).real(), 1) << o.card;
        EXPECT_EQ(Text(V(card, kv_self::event)[1][0]), Text(resolve[0])) << o.card;
        EXPECT_EQ(Text(V(card, kv_self::event_name)), Element(card, o.title)) << o.card;
        EXPECT_EQ(Text(V(card, kv_self::event_flavor)), Element(card, o.title + 1)) << o.card;
        EXPECT_EQ(V(card, kv_self::event_look).real(), o.look) << o.card;
        const double reason = Global(kv_global::sanity).real(), stamina = Global(kv_global::body).real();
        ExpectHandsOver(card, std::to_string(o.card));
        EXPECT_EQ(Global(kv_global::sanity).real() - reason, o.reason) << o.card;
        EXPECT_EQ(Global(kv_global::body).real() - stamina, o.stamina) << o.card;
        EXPECT_EQ(Killed(), 0) << o.card;
        ExpectNoErrors();
    }
}

// What the cards leave besides their meters: the summer clothes while the
// card is open, the tattoo's entry by the side menu, a friend's entry gone,
// the free curse removal, the insomnia's entry, and the map's stirred place.
TEST_F(EventCards150, TheCardsOwnMarksOnTheRun) {
    using namespace kv_object;
    QVObjectBase* hub = FirstInstance(o_newgod);
    ASSERT_NE(hub, nullptr);
    Rest(5, 0);

    // Summertime: the portrait loses its outfit as the card opens, and has it
    // again once the card is closed.
    kiv::Var(hub, kv_self::char_outfit.id) = true;
    QVObjectBase* summer = Make(evt_162_summertime, 0, 0);
    EXPECT_FALSE(V(hub, kv_self::char_outfit).truth());
    Press(summer, 1);
    EXPECT_FALSE(V(hub, kv_self::char_outfit).truth()) << "the outcome shown, the card still open";
    const double doom = Global(kv_global::doom).real();
    Press(summer, 1);
    EXPECT_FALSE(Exists(summer));
    EXPECT_TRUE(V(hub, kv_self::char_outfit).truth());
    EXPECT_EQ(Global(kv_global::doom).real(), doom) << "the outcome is not applied twice";

    // Fine print: the tattoo's entry, named after the perk, beside the hub.
    const int perks = Count(o_perk_small);
    QVObjectBase* tattoo = Make(evt_166_fineprint, 0, 0);
    Press(tattoo, 1);
    ASSERT_EQ(Count(o_perk_small), perks + 1);
    QVObjectBase* entry = Instance_FindById(V(tattoo, kv_self::a).int32());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Text(V(entry, kv_self::spell_name)), Text(Texts(kv_self::trnsl_upgrade)[10]));

    // A friend signed away: the first follower's entry leaves the side menu.
    QVObjectBase* friendEntry = Make(o_perk_small, 0, 0);
    ASSERT_NE(friendEntry, nullptr);
    kiv::Var(friendEntry, kv_self::spell_name.id) = Texts(kv_self::ally01)[0];
    SetGlobal(kv_global::allies, 1);
    const int withFriend = Count(o_perk_small);
    QVObjectBase* contract = Make(evt_166_fineprint, 0, 0);
    EXPECT_EQ(V(contract, kv_self::event_choices).real(), 3);
    EXPECT_EQ(Text(V(contract, kv_self::event)[3][0]), Element(contract, 4));
    Press(contract, 3);
    EXPECT_EQ(Count(o_perk_small), withFriend - 1);
    EXPECT_FALSE(B("instance_exists", {V(friendEntry, kv_self::id)}).truth());

    // Cornucopia: one free curse removal more; the feast's curse logged.
    const double free = Global(kv_global::free_curse).real();
    Press(Make(evt_169_cornucopia, 0, 0), 2);
    EXPECT_EQ(Global(kv_global::free_curse).real(), free + 1);
    QVObjectBase* feast = Make(evt_169_cornucopia, 0, 0);
    EXPECT_EQ(V(feast, kv_self::event_look).real(), 64);
    const int lines = LogLines();
    Press(feast, 1);
    EXPECT_GT(LogLines(), lines) << "the curse card is logged";

    // Bad dreams: the insomnia's entry among the statuses.
    const int statuses = Count(o_status_small);
    Press(Make(evt_181_baddreams, 0, 0), 2);
    EXPECT_EQ(Count(o_status_small), statuses + 1);
    ExpectNoErrors();
}

// The collector's map: each press stirs exactly one place, never the
// eighth, and with no ceiling (a place at 3 goes to 4). The places drawn for
// seeds 1 to 8 are pinned.
TEST_F(EventCards150, TheForbiddenMapStirsOnePlaceButTheEighth) {
    using namespace kv_object;
    std::vector<int> drawn;
    for (int seed = 1; seed <= 40; ++seed) {
        Rest(5, 3);
        QVObjectBase* card = Make(evt_171_forbiddencollection, 0, 0);
        Random_SetSeed(seed);
        Press(card, 1);
        const kiv::Value map = Global(kv_global::map_threat);
        int raised = -1, count = 0;
        for (int k = 0; k < 12; ++k) {
            if (map[k].real() != 3) {
                ++count;
                raised = k;
                EXPECT_EQ(map[k].real(), 4) << "seed " << seed;
            }
        }
        EXPECT_EQ(count, 1) << "seed " << seed;
        EXPECT_NE(raised, 8) << "seed " << seed;
        EXPECT_NE(raised, 0) << "seed " << seed;
        if (seed <= 8) drawn.push_back(raised);
        B("instance_destroy", {V(card, kv_self::id)});
    }
    EXPECT_EQ(drawn, (std::vector<int>{7, 7, 4, 2, 2, 7, 6, 5}));
    ExpectNoErrors();
}

// The killer's place: three visits deal the run's shuffled three, one each;
// the fourth deals again from the deck shuffled anew. The encounters'
// count after each answer.
TEST_F(EventCards150, TheKillersPlaceDealsTheThreeInTurnThenShufflesAgain) {
    using namespace kv_object;
    QVObjectBase* over = FirstInstance(overload);
    Rest(12, 0);
    kiv::Value deck = B("ds_list_create", {});
    for (int32_t k : {evt_xxx_killerone, evt_xxx_killertwo, evt_xxx_killerthree}) B("ds_list_add", {deck, k});
    Random_SetSeed(5);
    B("ds_list_shuffle", {deck});
    kiv::Var(over, kv_self::special_killerencounter.id) = deck;
    kiv::Var(over, kv_self::special_location.id) = B("array_create", {2, 0});
    kiv::Var(over, kv_self::special_location.id).set(0, Texts(kv_self::trn_mystery14_event)[0]);
    kiv::Var(over, kv_self::special_location.id).set(1, 151);
    kiv::Var(over, kv_self::currentcard_special.id) = 0;
    kiv::Var(over, kv_self::maxcard_special.id) = 2;
    kiv::Var(over, kv_self::event_teraz.id) = 0;
    kiv::Var(over, kv_self::event_max.id) = 20;
    SetGlobal(kv_global::mystery_trigger, B("array_create", {4, 0}));
    std::vector<int32_t> met;
    double count = 0;
    for (int visit = 1; visit <= 4; ++visit) {
        const std::string at = "visit " + std::to_string(visit);
        const int32_t expected = visit <= 3 ? B("ds_list_find_value", {deck, visit - 1}).int32() : -1;
        const int before[3] = {Count(evt_xxx_killerone), Count(evt_xxx_killertwo), Count(evt_xxx_killerthree)};
        const double doom = Global(kv_global::doom).real();
        Run(kiv_Script_draw_card, {10}, over);
        kiv::Var(over, kv_self::death.id) = 0;
        EXPECT_EQ(Global(kv_global::doom).real(), doom + 1) << at;
        const int32_t objects[3] = {evt_xxx_killerone, evt_xxx_killertwo, evt_xxx_killerthree};
        QVObjectBase* card = nullptr;
        for (int k = 0; k < 3; ++k) {
            if (Count(objects[k]) > before[k]) card = FirstInstance(objects[k]);
        }
        ASSERT_NE(card, nullptr) << at;
        const int32_t dealt = V(card, kv_self::object_index).int32();
        if (visit <= 3) {
            EXPECT_EQ(dealt, expected) << at;
        }
        EXPECT_EQ(V(card, kv_self::numer).real(), 999) << at;
        met.push_back(dealt);
        if (dealt != evt_xxx_killertwo) {
            Press(card, 1);
            count += 1;
        }
        EXPECT_EQ(Killed(), count) << at;
        Press(card, 1);
        EXPECT_FALSE(Exists(card)) << at;
        EXPECT_EQ(Killed(), count) << at;
        ExpectNoErrors();
    }
    std::vector<int32_t> first(met.begin(), met.begin() + 3);
    std::sort(first.begin(), first.end());
    EXPECT_EQ(first, (std::vector<int32_t>{evt_xxx_killertwo, evt_xxx_killerone, evt_xxx_killerthree}))
        << "the first three visits meet each encounter once";
    EXPECT_EQ(kiv::Var(over, kv_self::currentcard_special.id).get().real(), 1) << "the fourth began the deck again";
    EXPECT_EQ(B("ds_list_find_value", {deck, 0}).int32(), met[3]);
}

}  // namespace

}  // namespace eventcards150_test
