// Location card draws on the real game with a hand-made run state: a town
// deck dealt to its end and reshuffled, the enemy countdown, the end checks,
// the mystery place's keys, custom entries, decks that deal nothing, the
// additional cards' rolls, the encounter line and a card's set-up, each
// checked against the generator replayed draw by draw.
#include <algorithm>

#include "RealGame.h"
#include "game/PendingReport.h"
#include "runtime/core/Random.h"

namespace {

class Draws : public RealGame {
protected:
    void SetUp() override {
        RealGame::SetUp();
        ASSERT_TRUE(BootToAnEmptyTitleRoom());
        over_ = FirstInstance(kv_object::overload);
        if (!over_) over_ = Make(kv_object::overload, 0, 0);
        Run(kiv_Script_game_init, {});
        SetGlobal(kv_global::vekdemo, 1);  // no additional cards unless a test asks
        SetGlobal(kv_global::debug, 0);
        SetGlobal(kv_global::debug_extra, 0);
        SetGlobal(kv_global::sanity, 10);
        SetGlobal(kv_global::body, 10);
        SetGlobal(kv_global::doom, 10);
        SetGlobal(kv_global::char_portrait, 1);
        SetGlobal(kv_global::time_hour, 8);
        SetGlobal(kv_global::endless_mode, 0);
        SetV(over_, kv_self::event_teraz, 0);
        SetV(over_, kv_self::event_max, 5);
        SetV(over_, kv_self::enemies_howoften, 4);
        SetV(over_, kv_self::howoften_downtown_enemies, 1000);
        errors().clear();
        Lines().clear();
    }
    void TearDown() override {
        kv_pending::SetMode(kv_pending::Mode::RaiseError);
        RealGame::TearDown();
    }
    static void SetV(QVObjectBase* o, const VariableRef& ref, const kiv::Value& v) { kiv::Var(o, ref.id) = v; }
    static kiv::Value List(std::vector<kiv::Value> values) {
        kiv::Value list = B("ds_list_create", {});
        for (const kiv::Value& v : values) B("ds_list_add", {list, v});
        return list;
    }
    // A calling card, as a location screen is when it hands over.
    static QVObjectBase* Caller() { return Make(kv_object::o_event, 0, 0); }
    static int32_t ObjectOf(const kiv::Value& id) {
        QVObjectBase* o = Instance_FindById(id.int32());
        return o ? kiv::Var(o, kv_self::object_index.id).get().int32() : -1;
    }
    void Downtown(std::vector<kiv::Value> events, std::vector<kiv::Value> enemies) {
        SetV(over_, kv_self::downtown_deck, List(events));
        SetV(over_, kv_self::downtown_deck_enemies, List(enemies));
        SetV(over_, kv_self::currentcard_downtown, 0);
        SetV(over_, kv_self::currentcard_downtown_enemies, 0);
        SetV(over_, kv_self::maxcard_downtown, (int)events.size() - 1);
        SetV(over_, kv_self::maxcard_downtown_enemies, (int)enemies.size() - 1);
    }
    // The run's state holds none of the fixed extra cards' conditions, so
    // the old god's deck and the global deck are the extra cards' rolls.
    static void NoFixedCard() {
        SetGlobal(kv_global::vekdemo, 0);
        SetGlobal(kv_global::item_tinykey, 0);
        SetGlobal(kv_global::item_goblet, 0);
        SetGlobal(kv_global::status_meme, 0);
        SetGlobal(kv_global::funds, 5);
        SetGlobal(kv_global::ending_ufo, 0);
        SetGlobal(kv_global::cigarettes, 0);
    }
    QVObjectBase* over_ = nullptr;
};

// Event cards with no events built: dealing them runs nothing of theirs.
const int32_t kCards[] = {263, 284, 285, 252, 254, 260, 264, 267};

TEST_F(Draws, ATownDeckDealsInOrderThenReshufflesOnTheDrawPastItsBound) {
    std::vector<kiv::Value> entries;
    for (int i = 0; i < 24; ++i) entries.push_back(kCards[i % 8]);
    Downtown(entries, {kv_object::nenm_xxx_custom});
    kiv::Value list = V(over_, kv_self::downtown_deck);
    for (int i = 0; i < 24; ++i) {
        QVObjectBase* c = Caller();
        Run(kiv_Script_draw_card, {1}, c);
        EXPECT_EQ(ObjectOf(V(c, kv_self::aa)), kCards[i % 8]) << "draw " << i;
        EXPECT_EQ(V(c, kv_self::death).real(), 1);
    }
    EXPECT_FALSE(HasLine("Reshuffling deck"));
    EXPECT_TRUE(HasLine("event 5/23"));
    EXPECT_EQ(Global(kv_global::time_hour).real(), 32);
    EXPECT_EQ(Global(kv_global::doom).real(), 34);
    Random_SetSeed(7);
    QVObjectBase* c = Caller();
    Run(kiv_Script_draw_card, {1}, c);
    EXPECT_TRUE(HasLine("Reshuffling deck"));
    EXPECT_TRUE(HasLine("event 0/23"));
    EXPECT_EQ(ObjectOf(V(c, kv_self::aa)), B("ds_list_find_value", {list, 0}).int32());
    EXPECT_EQ(V(over_, kv_self::currentcard_downtown).real(), 1);
    // The shuffle is the generator's: the same seed shuffles a copy alike.
    kiv::Value copy = List(entries);
    Random_SetSeed(7);
    B("ds_list_shuffle", {copy});
    for (int i = 0; i < 24; ++i) EXPECT_EQ(B("ds_list_find_value", {copy, i}).real(), B("ds_list_find_value", {list, i}).real());
    Run(kiv_Script_draw_card, {1}, Caller());
    EXPECT_EQ(V(over_, kv_self::currentcard_downtown).real(), 2);
    EXPECT_EQ(V(over_, kv_self::currentcard_downtown_enemies).real(), 0);
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

TEST_F(Draws, TheEnemyCountdownDealsAnEnemyAndRestartsOneShorterOrLonger) {
    Downtown({kCards[0]}, {kCards[1], Str("mod_enemy.txt")});
    SetV(over_, kv_self::howoften_downtown_enemies, 2);
    QVObjectBase* c = Caller();
    Run(kiv_Script_draw_card, {1}, c);
    EXPECT_EQ(V(over_, kv_self::howoften_downtown_enemies).real(), 1);
    EXPECT_EQ(ObjectOf(V(c, kv_self::aa)), kCards[0]);
    std::set<double> gaps;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        SetV(over_, kv_self::howoften_downtown_enemies, 1);
        SetV(over_, kv_self::currentcard_downtown_enemies, 0);
        Random_SetSeed(seed);
        c = Caller();
        Run(kiv_Script_draw_card, {1}, c);
        Random_SetSeed(seed);
        double expect = 4 + B("choose", {-1, 1, 1}).real();
        EXPECT_EQ(V(over_, kv_self::howoften_downtown_enemies).real(), expect);
        gaps.insert(expect);
        EXPECT_EQ(ObjectOf(V(c, kv_self::aa)), kCards[1]);
        EXPECT_EQ(V(over_, kv_self::currentcard_downtown_enemies).real(), 1);
        EXPECT_EQ(V(over_, kv_self::currentcard_downtown).real(), 1);
    }
    EXPECT_EQ(gaps, (std::set<double>{3, 5}));
    // The second enemy entry names a custom enemy.
    SetV(over_, kv_self::howoften_downtown_enemies, 1);
    c = Caller();
    Run(kiv_Script_draw_card, {1}, c);
    EXPECT_EQ(ObjectOf(V(c, kv_self::a)), kv_object::nenm_xxx_custom);
    EXPECT_EQ(Text(V(Instance_FindById(V(c, kv_self::a).int32()), kv_self::my_card)), "mod_enemy.txt");
}

TEST_F(Draws, EndChecksComeInOrderAndTheMysteryEndRefusesTheDraw) {
    Downtown({kCards[0]}, {kCards[1]});
    struct Case { double sanity, body, doom, portrait; bool reasonExists; int32_t ending; bool draws; };
    const Case cases[] = {
        {0, 10, 40, 150, false, -1, true},
        {0, 0, 40, 1, false, kv_object::ending_reason, false},
        {0, 0, 40, 1, true, kv_object::ending_stamina, false},
        {10, 10, 99, 1, false, -1, true},
    };
    for (const Case& k : cases) {
        B("instance_destroy", {kv_object::ending_reason});
        B("instance_destroy", {kv_object::ending_stamina});
        if (k.reasonExists) Make(kv_object::ending_reason, 0, 0);
        SetGlobal(kv_global::sanity, k.sanity);
        SetGlobal(kv_global::body, k.body);
        SetGlobal(kv_global::doom, k.doom);
        SetGlobal(kv_global::char_portrait, k.portrait);
        SetV(over_, kv_self::currentcard_downtown, 0);
        int before = k.ending >= 0 ? Count(k.ending) : 0;
        double hour = Global(kv_global::time_hour).real();
        QVObjectBase* c = Caller();
        Run(kiv_Script_draw_card, {1}, c);
        if (k.ending >= 0) {
            EXPECT_EQ(Count(k.ending), before + 1) << k.sanity << " " << k.body;
        }
        EXPECT_EQ(Global(kv_global::time_hour).real(), hour + (k.draws ? 1 : 0));
        EXPECT_EQ(V(c, kv_self::death).truth(), k.draws);
    }
    // Doom past 99 hands over to the old god's doom ending.
    SetGlobal(kv_global::doom, 100);
    errors().clear();
    const int doomScenes = Count(kv_object::ending_doom);
    Run(kiv_Script_draw_card, {1}, Caller());
    EXPECT_TRUE(errors().messages().empty()) << errors().messages().front();
    EXPECT_EQ(Count(kv_object::ending_doom), doomScenes + 1);
    // The mystery at its length: nothing happens at all.
    errors().clear();
    SetGlobal(kv_global::doom, 10);
    SetV(over_, kv_self::event_teraz, 5);
    double hour = Global(kv_global::time_hour).real();
    QVObjectBase* c = Caller();
    Run(kiv_Script_draw_card, {1}, c);
    EXPECT_EQ(Global(kv_global::time_hour).real(), hour);
    EXPECT_FALSE(V(c, kv_self::death).truth());
    EXPECT_EQ(Global(kv_global::doom).real(), 10);
}

TEST_F(Draws, TheLighthouseMysteryLastsFivePlusTheHeartThenEnds) {
    for (double heart : {0.0, 1.0}) {
        SetGlobal(kv_global::mystery_location, Str("lighthouse"));
        SetGlobal(kv_global::mystery_timer, 0);
        SetGlobal(kv_global::townstatus_heart, heart);
        B("instance_destroy", {kv_object::o_investigating});
        B("instance_destroy", {kv_object::card_lighthouseending});
        for (int i = 0; i < 5 + heart; ++i) {
            QVObjectBase* c = Caller();
            double id = kiv::Var(c, kv_self::id.id).get().real();
            Run(kiv_Script_draw_card, {0}, c);
            EXPECT_FALSE(B("instance_exists", {id}).truth());
        }
        EXPECT_EQ(Count(kv_object::o_investigating), 5 + heart);
        EXPECT_EQ(Global(kv_global::location).real(), 20);
        EXPECT_EQ(Count(kv_object::card_lighthouseending), 0);
        Run(kiv_Script_draw_card, {0}, Caller());
        EXPECT_EQ(Count(kv_object::card_lighthouseending), 1);
        EXPECT_EQ(Global(kv_global::doom).real(), 10);
    }
}

TEST_F(Draws, DecksThatDealNothingLeaveTheCallerAndAnUnknownMysteryOpensTheMap) {
    struct Case { const char* what; double deck; };
    SetV(over_, kv_self::special_location, kiv::Value());
    Downtown({}, {});
    for (const Case& k : {Case{"no such deck", 8}, Case{"empty deck", 1}, Case{"unknown special place", 10}}) {
        QVObjectBase* c = Caller();
        Run(kiv_Script_draw_card, {k.deck}, c);
        EXPECT_FALSE(V(c, kv_self::death).truth()) << k.what;
        EXPECT_EQ(Global(kv_global::doom).real(), 10) << k.what;
    }
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
    struct Map { const char* key; double endless; int32_t map; };
    for (const Map& m : {Map{"nothing", 0, kv_object::o_card_map}, Map{"nothing", 1, kv_object::o_card_map_endless},
                         Map{"no such place", 0, kv_object::o_card_map}, Map{"nothing", 2, kv_object::o_card_map}}) {
        SetGlobal(kv_global::mystery_location, kiv::Value(m.key));
        SetGlobal(kv_global::endless_mode, m.endless);
        int before = Count(m.map);
        Run(kiv_Script_draw_card, {0}, Caller());
        EXPECT_EQ(Count(m.map), before + 1) << m.key << " " << m.endless;
    }
}

TEST_F(Draws, AdditionalCardsRollTheFirstRowThatHoldsThenTheGlobalDeck) {
    Downtown({kCards[0]}, {kCards[1]});
    NoFixedCard();
    SetV(over_, kv_self::global_deck, List({kCards[2]}));
    SetV(over_, kv_self::currentcard_global, 0);
    SetV(over_, kv_self::maxcard_global, 0);
    SetV(over_, kv_self::diruzodi_deck, List({kCards[3]}));
    SetV(over_, kv_self::currentcard_diruzodi, 0);
    SetV(over_, kv_self::maxcard_diruzodi, 0);
    // God 1 rolls irandom(13), then (on a miss) the global deck irandom(11).
    SetGlobal(kv_global::chosen_god, 1);
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        Random_SetSeed(seed);
        QVObjectBase* c = Caller();
        SetV(c, kv_self::deck, 1);
        Run(kiv_Script_deck_additional_cards, {}, c);
        Random_SetSeed(seed);
        double god = B("irandom", {13}).real();
        double roll = god == 0 ? 0 : B("irandom", {11}).real();
        EXPECT_EQ(V(c, kv_self::card_roll).real(), roll) << seed;
        EXPECT_EQ(V(c, kv_self::additional_card).real(), roll == 0 ? 1 : 0) << seed;
        if (god == 0) {
            EXPECT_EQ(ObjectOf(V(c, kv_self::aa)), kCards[3]);
        }
        SetV(over_, kv_self::currentcard_diruzodi, 0);
        SetV(over_, kv_self::currentcard_global, 0);
    }
    // A fixed card draws once more through its one-value choose, and
    // lighthouse rumours come only to the seaside.
    SetGlobal(kv_global::chosen_god, 0);
    SetGlobal(kv_global::ending_ufo, 1);
    int hits = 0;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        Random_SetSeed(seed);
        QVObjectBase* c = Caller();
        SetV(c, kv_self::deck, 4);
        Run(kiv_Script_deck_additional_cards, {}, c);
        kiv::Value after = B("irandom", {1000000});
        Random_SetSeed(seed);
        bool hit = B("irandom", {9}).real() == 0;
        if (hit) {
            B("choose", {kCards[2]});
            // The rumour's own set-up: its curtains, the die's offsets, the
            // die and the look.
            B("choose", {0, 0, 0, 1});
            B("choose", {0, 1, 2, 3, 4, 5, 6, 7});
            B("random", {512});
            B("random", {288});
            for (int k = 0; k < 4; ++k) B("random", {2});
            B("choose", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
            B("choose", {0, 1, 2, 3, 4, 22, 58});
        } else {
            B("irandom", {11});
        }
        EXPECT_EQ(after.real(), B("irandom", {1000000}).real()) << seed;
        if (hit) {
            ++hits;
            EXPECT_EQ(V(c, kv_self::death).real(), 1);
        }
        SetV(over_, kv_self::currentcard_global, 0);
    }
    EXPECT_GT(hits, 0);
    // The demo edition gets nothing and draws nothing.
    SetGlobal(kv_global::vekdemo, 1);
    Random_SetSeed(3);
    QVObjectBase* c = Caller();
    SetV(c, kv_self::deck, 2);
    Run(kiv_Script_deck_additional_cards, {}, c);
    kiv::Value after = B("irandom", {1000000});
    Random_SetSeed(3);
    EXPECT_EQ(after.real(), B("irandom", {1000000}).real());
    EXPECT_EQ(Global(kv_global::investigating_deck).real(), 2);
}

TEST_F(Draws, NewCardDrawsTheShakeThenTheDieAndClearsThePresentation) {
    QVObjectBase* c = Caller();
    SetV(c, kv_self::hh, 40);
    SetV(c, kv_self::thing_pressed, Str("exit"));
    std::set<double> dice;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        Random_SetSeed(seed);
        Run(kiv_Script_new_card, {}, c);
        Random_SetSeed(seed);
        double a = B("random", {2}).real(), b = B("random", {2}).real();
        double p = B("random", {2}).real(), q = B("random", {2}).real();
        EXPECT_DOUBLE_EQ(V(c, kv_self::xx).real(), b - a);
        EXPECT_DOUBLE_EQ(V(c, kv_self::yy).real(), q - p);
        EXPECT_EQ(V(c, kv_self::roll).real(), B("choose", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}).real());
        dice.insert(V(c, kv_self::roll).real());
    }
    EXPECT_EQ(dice.size(), 12u);
    EXPECT_EQ(*dice.begin(), 1);
    EXPECT_EQ(V(c, kv_self::hh).real(), 0);
    EXPECT_EQ(Alarm(c, 0), 2);
    EXPECT_EQ(Text(V(c, kv_self::thing_pressed)), "");
    EXPECT_EQ(V(c, kv_self::alfa).real(), 0);
    SetV(c, kv_self::hh, 40);
    std::set<double> ext;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        Random_SetSeed(seed);
        Run(kiv_Script_new_card_ext, {0.5, 0}, c);
        ext.insert(V(c, kv_self::roll).real());
        EXPECT_EQ(V(c, kv_self::xx).real(), 0);
    }
    EXPECT_EQ(ext.size(), 11u);
    EXPECT_EQ(*ext.begin(), 2);
    EXPECT_EQ(V(c, kv_self::hh).real(), 40);
    EXPECT_EQ(V(c, kv_self::alfa).real(), 0.5);
}

// The otherworld's draw: the caller goes at once, the otherworld's own
// countdown picks its enemy deck or its event deck, each dealt in order and
// restarted after a shuffle past its bound, and every draw costs one doom.
TEST_F(Draws, TheOtherworldDealsByItsOwnCountdownAndEveryDrawCostsADoom) {
    SetGlobal(kv_global::debug, 1);
    auto otherworld = [&](double countdown, double current, double max) {
        SetV(over_, kv_self::otherworld_deck, List({kCards[0], kCards[1], kCards[2]}));
        SetV(over_, kv_self::otherworld_deck_enemies, List({kCards[3], kCards[4]}));
        SetV(over_, kv_self::currentcard_otherworld, current);
        SetV(over_, kv_self::maxcard_otherworld, max);
        SetV(over_, kv_self::currentcard_otherworld_enemies, 0);
        SetV(over_, kv_self::maxcard_otherworld_enemies, 1);
        SetV(over_, kv_self::howoften_otherworld_enemies, countdown);
    };
    struct Case {
        double countdown, current;
        int32_t dealt;       // the object the draw creates
        double after;        // the event position afterwards
        const char* line;    // a debug line it writes
    };
    const Case cases[] = {
        {3, 1, kCards[1], 2, "1: /2"},             // an event; the countdown is 2 afterwards
        {3, 2, kCards[2], 3, "new card prepared"},  // the last entry; the position passes the bound
        {3, 3, -1, 1, "Reshuffling deck"},          // past the bound: shuffled, the entry at 0
        {1, 0, kCards[3], 0, ""},                   // the countdown runs out: an enemy
    };
    for (const Case& c : cases) {
        otherworld(c.countdown, c.current, 2);
        kiv::Value list = V(over_, kv_self::otherworld_deck);
        SetGlobal(kv_global::doom, 10);
        B("instance_destroy", {kv_object::o_popup});
        Random_SetSeed(7);
        QVObjectBase* caller = Caller();
        kiv::Value id = kiv::Var(caller, kv_self::id.id).get();
        int before[5];
        for (int k = 0; k < 5; ++k) before[k] = Count(kCards[k]);
        Run(kiv_Script_draw_card_otherworld, {}, caller);
        EXPECT_FALSE(B("instance_exists", {id}).truth()) << c.current;
        EXPECT_EQ(Global(kv_global::doom).real(), 11) << c.current;
        EXPECT_EQ(V(over_, kv_self::currentcard_otherworld).real(), c.after) << c.current;
        int32_t dealt = c.dealt < 0 ? B("ds_list_find_value", {list, 0}).int32() : c.dealt;
        EXPECT_EQ(Count(dealt), before[std::find(kCards, kCards + 5, dealt) - kCards] + 1) << c.current;
        if (*c.line) {
            std::vector<std::string> logged = Logged();
            EXPECT_NE(std::find(logged.begin(), logged.end(), c.line), logged.end()) << c.line;
        }
        if (c.countdown > 1) {
            EXPECT_EQ(V(over_, kv_self::howoften_otherworld_enemies).real(), c.countdown - 1);
        } else {
            Random_SetSeed(7);
            EXPECT_EQ(V(over_, kv_self::howoften_otherworld_enemies).real(), 4 + B("choose", {-1, 1, 1}).real());
            EXPECT_EQ(V(over_, kv_self::currentcard_otherworld_enemies).real(), 1);
        }
    }
    // An empty otherworld deck deals nothing and raises nothing.
    SetV(over_, kv_self::otherworld_deck, List({}));
    SetV(over_, kv_self::currentcard_otherworld, 0);
    SetV(over_, kv_self::howoften_otherworld_enemies, 5);
    errors().clear();
    Run(kiv_Script_draw_card_otherworld, {}, Caller());
    EXPECT_EQ(ScriptErrors(), std::vector<std::string>{});
}

// An investigation started at a place, or ending in a chosen card, and a
// draw from decks handed over, which hands nothing back.
TEST_F(Draws, InvestigationsStartAtTheirPlaceAndADrawFromHandedDecksChangesNothing) {
    QVObjectBase* caller = Caller();
    kiv::Value id = kiv::Var(caller, kv_self::id.id).get();
    int before = Count(kv_object::o_investigating);
    Run(kiv_Script_draw_card_inv, {5}, caller);
    EXPECT_EQ(Global(kv_global::location).real(), 5);
    EXPECT_EQ(Count(kv_object::o_investigating), before + 1);
    EXPECT_FALSE(B("instance_exists", {id}).truth());
    EXPECT_EQ(Global(kv_global::doom).real(), 10);
    B("instance_destroy", {kv_object::o_investigating});

    caller = Caller();
    Run(kiv_Script_draw_card_inv_ext, {2, kCards[5]}, caller);
    EXPECT_EQ(Global(kv_global::location).real(), 2);
    EXPECT_EQ(Global(kv_global::investigation)[0].real(), kCards[5]);
    EXPECT_EQ(Count(kv_object::o_investigating_ext), 1);
    B("instance_destroy", {kv_object::o_investigating});

    kiv::Value events = List({kCards[0], kCards[1]}), enemies = List({kCards[2]});
    for (int i = 0; i < 2; ++i) {
        int dealt = Count(kCards[1]);
        Run(kiv_Script_draw_card_ext, {3, 0, 0, enemies, 1, 1, events}, Caller());
        EXPECT_EQ(Count(kCards[1]), dealt + 1) << i;
    }
    int enemy = Count(kCards[2]);
    Run(kiv_Script_draw_card_ext, {0, 0, 0, enemies, 1, 1, events}, Caller());
    EXPECT_EQ(Count(kCards[2]), enemy + 1);
    EXPECT_EQ(Global(kv_global::doom).real(), 10);
}

// In play a card whose own events are not built yet is reported and not
// dealt, and the caller stays on screen; the deck moves past it, so the
// place's next draw deals its next card (a deck stuck on such a card would
// never deal the cards behind it, a built enemy among them); outside play
// a card is dealt.
TEST_F(Draws, InPlayACardNotBuiltYetIsReportedAndTheCallerStays) {
    struct Case { const char* what; double howoften; const VariableRef& current; };
    const Case cases[] = {
        {"an event", 1000, kv_self::currentcard_downtown},
        {"an enemy", 1, kv_self::currentcard_downtown_enemies},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Downtown({kCards[2], kCards[4]}, {kCards[2], kCards[4]});
        SetV(over_, kv_self::howoften_downtown_enemies, k.howoften);
        SetGlobal(kv_global::doom, 10);
        kv_pending::SetMode(kv_pending::Mode::ReportInPlay);
        kv_pending::ForgetReported();
        Lines().clear();
        int before = Count(kCards[2]), beforeNext = Count(kCards[4]);
        QVObjectBase* c = Caller();
        Run(kiv_Script_draw_card, {1}, c);
        EXPECT_EQ(Count(kCards[2]), before);
        EXPECT_FALSE(V(c, kv_self::death).truth()) << "the caller stays";
        EXPECT_EQ(Global(kv_global::doom).real(), 10);
        EXPECT_TRUE(HasLine("is not built yet")) << "the card is reported";
        EXPECT_EQ(kiv::Var(over_, k.current.id).get().real(), 1) << "the deck moves past it";
        kv_pending::SetMode(kv_pending::Mode::RaiseError);
        SetV(over_, kv_self::howoften_downtown_enemies, k.howoften);
        Run(kiv_Script_draw_card, {1}, c);
        EXPECT_EQ(Count(kCards[2]), before);
        EXPECT_EQ(Count(kCards[4]), beforeNext + 1) << "the next card is dealt";
    }
    // A place of one list (the lighthouse's) moves past it alike.
    SetV(over_, kv_self::lighthouse_deck, List({kCards[2], kCards[4]}));
    SetV(over_, kv_self::currentcard_lighthouse, 0);
    SetV(over_, kv_self::maxcard_lighthouse, 1);
    kv_pending::SetMode(kv_pending::Mode::ReportInPlay);
    kv_pending::ForgetReported();
    int before = Count(kCards[2]), beforeNext = Count(kCards[4]);
    QVObjectBase* c = Caller();
    Run(kiv_Script_draw_card, {20}, c);
    EXPECT_EQ(Count(kCards[2]), before);
    EXPECT_FALSE(V(c, kv_self::death).truth());
    EXPECT_EQ(V(over_, kv_self::currentcard_lighthouse).real(), 1);
    kv_pending::SetMode(kv_pending::Mode::RaiseError);
    Run(kiv_Script_draw_card, {20}, c);
    EXPECT_EQ(Count(kCards[4]), beforeNext + 1);
}

// The extra cards a place may deal first (the old god's deck, the global
// deck) are held to the same rule in play: one not built yet is reported
// and not made, its deck stays where it was, and the place's own deck deals.
TEST_F(Draws, InPlayAnAdditionalCardNotBuiltYetIsReportedAndThePlacesDeckDeals) {
    struct Case { const char* what; double god; int bound; const VariableRef& current; };
    const Case cases[] = {
        {"the old god's deck", 1, 13, kv_self::currentcard_diruzodi},
        {"the global deck", 0, 11, kv_self::currentcard_global},
    };
    NoFixedCard();
    SetV(over_, kv_self::global_deck, List({kCards[2]}));
    SetV(over_, kv_self::maxcard_global, 0);
    SetV(over_, kv_self::diruzodi_deck, List({kCards[3]}));
    SetV(over_, kv_self::maxcard_diruzodi, 0);
    kv_pending::SetMode(kv_pending::Mode::ReportInPlay);
    for (const Case& k : cases) {
        SetGlobal(kv_global::chosen_god, k.god);
        SetV(over_, kv_self::currentcard_diruzodi, 0);
        SetV(over_, kv_self::currentcard_global, 0);
        // A seed whose first roll hits the case's deck.
        uint32_t seed = 1;
        for (;; ++seed) {
            Random_SetSeed(seed);
            if (B("irandom", {k.bound}).real() == 0) break;
        }
        kv_pending::ForgetReported();
        Lines().clear();
        int before = Count(kCards[2]) + Count(kCards[3]);
        Random_SetSeed(seed);
        QVObjectBase* c = Caller();
        SetV(c, kv_self::deck, 1);
        Run(kiv_Script_deck_additional_cards, {}, c);
        EXPECT_EQ(Count(kCards[2]) + Count(kCards[3]), before) << k.what;
        EXPECT_EQ(V(c, kv_self::additional_card).real(), 0) << k.what << ": the place's deck deals";
        EXPECT_FALSE(V(c, kv_self::death).truth()) << k.what;
        EXPECT_EQ(kiv::Var(over_, k.current.id).get().real(), 0) << k.what;
        EXPECT_TRUE(HasLine("is not built yet")) << k.what;
    }
    EXPECT_TRUE(errors().messages().empty()) << errors().messages().front();
}

}  // namespace
