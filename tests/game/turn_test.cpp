// Planning a combat turn on the real game: the plan's rows with their budget
// and take-back, the wheel's presses made actions by tab and situation, the
// wheel's hover test, a saved sequence replayed and the time bar.
#include <string>
#include <tuple>
#include <vector>

#include "CombatGame.h"
#include "runtime/core/Random.h"

void kiv_Object_parent_newcombat_Mouse_5(QVObjectBase* self, QVObjectBase* other);

namespace {

namespace rec = builtin_recorder;

class Turn : public CombatGame {
protected:
    void SetUp() override {
        CombatGame::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartTheRun(true));
        SetGlobal(kv_global::device, 99);
        SetGlobal(kv_global::item_eq_firearm, ArrayOf({0}));
        for (const VariableRef* g : {&kv_global::status_weirdlump, &kv_global::status_collapsedlung,
                                     &kv_global::status_ghastlypresence, &kv_global::status_swollenjoint,
                                     &kv_global::allies, &kv_global::funds, &kv_global::chosen_god,
                                     &kv_global::sidequest, &kv_global::upgrade_defthandling})
            SetGlobal(*g, 0);
        SetGlobal(kv_global::spelleffect_teeth, false);
        for (const VariableRef* g : {&kv_global::strength, &kv_global::dexterity, &kv_global::perception,
                                     &kv_global::knowledge, &kv_global::charisma})
            SetGlobal(*g, 2);
        ASSERT_NO_FATAL_FAILURE(MakeTheFight());
        Set(kv_self::combat_tutorial, 0);
        Set(kv_self::enemy_type, "human");
        Set(kv_self::enemy_normal, true);
        Set(kv_self::combat_specialmoves, ArrayOf({0, 0}));
        Set(kv_self::my_number, 1);
        Set(kv_self::action_offensive, 1.5);
        Set(kv_self::action_defensive, 1);
        Set(kv_self::action_spiritual, 2);
        Set(kv_self::action_support, 1);
        Set(kv_self::attack_timer, 100);
        Set(kv_self::can_run, true);
        Set(kv_self::desperate_check, false);
        Set(kv_self::custom, false);
        Set(kv_self::something_progressa, 0);
        Set(kv_self::something_progressb, 0);
        Set(kv_self::tutorial_kick, 0);
        Set(kv_self::tutorial_improv, 0);
        Run(kiv_Script_combatsequence_clear, {}, fight_);
        Set(kv_self::slot_max, 200);
        errors().clear();
        Lines().clear();
    }
    void Slot(const char* name, double cost) { Run(kiv_Script_newcombat_slot, {name, cost}, fight_); }
    // The queued rows, "name cost" each, in order.
    std::vector<std::string> Plan() const {
        std::vector<std::string> rows;
        for (int k = 1; k < V(kv_self::slot_now).real(); ++k)
            rows.push_back(Text(V(kv_self::slot)[k][1]) + " " + Text(kiv::Value(V(kv_self::slot)[k][0])));
        return rows;
    }
    void Press(const char* button, int tab) {
        Run(kiv_Script_combatsequence_clear, {}, fight_);
        Set(kv_self::style, tab);
        Set(kv_self::slot_max, 1000);  // room for every row a press queues
        Set(kv_self::thing_pressed, button);
        Run(kiv_Script_combat_clickactions, {}, fight_);
    }
};

TEST_F(Turn, ARowIsQueuedOnlyWithinTheBudgetAndRowsAndItsTakeBackReturnsWhatItTook) {
    struct Case {
        double taken, max, slotNow, cost;
        bool queued;
        double stored;
        const char* line;
    };
    for (const Case& c : {Case{0, 200, 1, 55, true, 55, "KICK slot taken: 0"},
                          Case{140, 200, 3, 60, true, 60, "KICK slot taken: 140"},
                          Case{150, 200, 3, 60, false, 0, "KICK slot taken: 150"},
                          Case{20, 200, 9, 10, false, 0, "KICK slot taken: 20"},
                          Case{0, 200, 1, 8.5, true, 10, "KICK slot taken: 0"},
                          Case{0, 200, 1, -35, true, 10, "KICK slot taken: 0"},
                          Case{30, 200, 2, -35, true, 10, "KICK slot taken: 30"}}) {
        Run(kiv_Script_combatsequence_clear, {}, fight_);
        Set(kv_self::slot_taken, c.taken);
        Set(kv_self::slot_max, c.max);
        Set(kv_self::slot_now, c.slotNow);
        Lines().clear();
        Slot("KICK", c.cost);
        int row = (int)c.slotNow;
        std::string at = std::to_string(c.taken) + "+" + std::to_string(c.cost);
        EXPECT_TRUE(HasLine(c.line)) << at;
        EXPECT_EQ(V(kv_self::slot_now).real(), c.slotNow + (c.queued ? 1 : 0)) << at;
        EXPECT_EQ(V(kv_self::slot_taken).real(), c.taken + (c.queued ? c.cost : 0)) << at;
        if (row <= 8) {
            EXPECT_EQ(V(kv_self::slot)[row][0].real(), c.stored) << at;
        }
        if (!c.queued) continue;
        EXPECT_EQ(Text(V(kv_self::slot)[row][1]), "KICK") << at;
        // The right button takes the row back: the budget as it was before.
        Set(kv_self::turn_active, false);
        kiv_Object_parent_newcombat_Mouse_5(fight_, fight_);
        if (c.taken + c.cost > 0) {
            EXPECT_EQ(V(kv_self::slot_taken).real(), c.taken) << at;
            EXPECT_EQ(V(kv_self::slot_now).real(), c.slotNow) << at;
        }
    }
    // Clearing keeps the budget and empties every row and counter.
    Set(kv_self::slot_max, 160);
    Slot("KICK", 40);
    Slot("DODGE", 50);
    Set(kv_self::tutorial_kick, 2);
    Set(kv_self::thing_pressed, "clear");
    Run(kiv_Script_combatsequence_clear, {}, fight_);
    EXPECT_TRUE(Plan().empty());
    EXPECT_EQ(V(kv_self::slot_taken).real(), 0);
    EXPECT_EQ(V(kv_self::slot_max).real(), 160);
    EXPECT_EQ(V(kv_self::tutorial_kick).real(), 0);
    EXPECT_EQ(Text(V(kv_self::thing_pressed)), "");
    EXPECT_EQ(Text(V(kv_self::slot)[2][1]), "");
}

TEST_F(Turn, AWheelPressQueuesTheRowsOfItsTabAndSituationInOrder) {
    enum Setup { Plain, Tutorial, Ghost, GhostCross, Massive, Swollen, Ghastly, Scripted, Escort };
    struct Case {
        Setup setup;
        const char* button;
        int tab;
        std::vector<std::string> plan;
    };
    const std::vector<Case> cases = {
        {Plain, "wheelupleft", 0, {"KICK 82.50"}},
        {Plain, "wheelup", 0, {}},  // no weapon
        {Plain, "wheelleft", 0, {"PREP 60"}},
        {Plain, "wheeldown", 0, {"+ 10"}},
        {Plain, "wheelleft", 2, {"DODGE 124"}},
        {Plain, "wheelright", 2, {"BRACE 231.50"}},  // priced with the offensive time
        {Plain, "wheelright", 1, {"CMB 90"}},
        {Plain, "wheelup", 1, {"IMPROV 120"}},
        {Plain, "wheelup", 2, {"ESCAPE 160"}},
        {Plain, "wheelupright", 3, {"PRAY 40"}},
        {Plain, "wheelupright", 1, {"EYE 30"}},
        {Plain, "nothing", 0, {}},
        {Tutorial, "wheelupleft", 0, {"KICK 82.50"}},
        {Tutorial, "wheelleft", 0, {}},
        {Tutorial, "wheeldown", 0, {}},
        {Ghost, "wheelupleft", 0, {}},
        {Ghost, "wheeldownleft", 3, {"SVR KICK 110"}},
        {Ghost, "wheelleft", 3, {"OFFERING 210"}},
        {Ghost, "wheelleft", 0, {}},
        {GhostCross, "wheelupleft", 0, {"KICK 82.50"}},
        {GhostCross, "wheeldownleft", 3, {}},
        {Massive, "wheelupleft", 0, {}},
        {Massive, "wheelupleftleft", 0, {"PRIEST 105"}},
        {Massive, "wheelleftleft", 0, {"S.RUN 100"}},
        {Massive, "wheelleft", 0, {"PREP 60"}},
        {Swollen, "wheelup", 2, {}},
        {Ghastly, "wheelupleft", 0, {}},
        {Ghastly, "wheelup", 1, {"IMPROV 120"}},
        {Scripted, "wheelupleft", 0, {"EVIL_STAMINA1 120"}},
        {Scripted, "wheelup", 0, {}},
        {Escort, "wheelup", 1, {"LEAD SHIRO 90"}},
        {Escort, "wheelright", 1, {}},
    };
    for (const Case& c : cases) {
        Set(kv_self::combat_tutorial, c.setup == Tutorial ? 1 : 0);
        Set(kv_self::enemy_type, c.setup == Ghost || c.setup == GhostCross ? "ghost" : "human");
        SetGlobal(kv_global::item_acc_name, c.setup == GhostCross ? T(kv_self::trnsl_bronzecrucifix)[0] : kiv::Value("Nothing"));
        Set(kv_self::combat_specialmoves, ArrayOf({c.setup == Escort ? 5 : 0, c.setup == Massive ? 3 : 0}));
        SetGlobal(kv_global::status_swollenjoint, c.setup == Swollen ? 1 : 0);
        SetGlobal(kv_global::status_ghastlypresence, c.setup == Ghastly ? 1 : 0);
        Set(kv_self::enemy_normal, c.setup != Scripted);
        SetGlobal(kv_global::funds, c.setup == Ghost ? 5 : 0);
        Lines().clear();
        Press(c.button, c.tab);
        std::string at = std::to_string(c.setup) + " " + c.button + " " + std::to_string(c.tab);
        EXPECT_EQ(Plan(), c.plan) << at;
        EXPECT_EQ(Text(V(kv_self::thing_pressed)), std::string(c.button) == "nothing" ? "nothing" : "") << at;
        if (std::string(c.button) == "wheelupleft") {
            EXPECT_EQ(V(kv_self::tutorial_kick).real(), c.plan.empty() || c.setup == Scripted ? 0 : 1) << at;
        }
        if (std::string(c.button) == "wheelup" && c.tab == 1 && c.setup != Escort) {
            EXPECT_EQ(V(kv_self::tutorial_improv).real(), c.setup == Ghastly ? 0 : 1) << at;
        }
    }
    // A kick refused by the situation leaves its reason on the debug output.
    Set(kv_self::combat_specialmoves, ArrayOf({0, 2}));
    Set(kv_self::enemy_normal, true);
    SetGlobal(kv_global::status_ghastlypresence, 0);
    Lines().clear();
    Press("wheelupleft", 0);
    EXPECT_TRUE(HasLine("massiv 1/enemy_canattack 1/has_ghastly 0"));
    // The weapon blow pays the time its help last wrote.
    SetGlobal(kv_global::item_eq_name, "Kitchen knife");
    Set(kv_self::combat_specialmoves, ArrayOf({0, 0}));
    Set(kv_self::attack_timer, 64);
    Press("wheelup", 0);
    EXPECT_EQ(Plan(), (std::vector<std::string>{"ATK 64"}));
    Press("wheelupright", 0);
    EXPECT_EQ(Plan(), (std::vector<std::string>{"S.ATK 64"}));
}

TEST_F(Turn, TheHoverTestTakesOpenBoxesOfTheCellsAbsoluteToTheRoom) {
    Set(kv_self::bxa, 444);
    Set(kv_self::bya, 207);
    Set(kv_self::bxb, 461);
    Set(kv_self::byb, 224);
    // The boxes are room positions: the enemy stands where the set-up made it.
    ASSERT_EQ(kiv::Var(fight_, kv_self::x.id).get().real(), 0);
    ASSERT_EQ(kiv::Var(fight_, kv_self::y.id).get().real(), 0);
    struct Case {
        int x, y, column, row, value, wanted;
        bool inside;
    };
    for (const Case& c : {Case{450, 210, 0, 0, 1, 1, true}, Case{444, 210, 0, 0, 1, 1, false},
                          Case{461, 210, 0, 0, 1, 1, false}, Case{450, 207, 0, 0, 1, 1, false},
                          Case{450, 224, 0, 0, 1, 1, false}, Case{463, 210, 0, 0, 1, 1, false},
                          Case{463, 210, 1, 0, 1, 1, false}, Case{470, 250, 1, 2, 3, 3, true},
                          Case{430, 230, -1, 1, 0, 0, true}, Case{450, 210, 0, 0, 1, 2, false}}) {
        Mouse(c.x, c.y, false);
        EXPECT_EQ(Run(kiv_Script_check_combathover, {c.column, c.row, c.value, c.wanted}, fight_).truth(), c.inside)
            << c.x << "," << c.y << " cell " << c.column << "," << c.row;
    }
    // On the left edge, or within the comparison's epsilon of it, is outside.
    Mouse(450, 210, false);
    double px = kiv::Var(fight_, kv_self::mouse_x.id).get().real();
    for (auto [edge, inside] : {std::pair{px, false}, std::pair{px - 0.000001, false}, std::pair{px - 0.01, true}}) {
        Set(kv_self::bxa, edge);
        EXPECT_EQ(Run(kiv_Script_check_combathover, {0, 0, 1, 1}, fight_).truth(), inside) << edge - px;
    }
}

TEST_F(Turn, AReplayQueuesTheNamesItKnowsAtTodaysCostsAndSkipsWhatNoLongerFits) {
    SetGlobal(kv_global::item_eq_name, "Kitchen knife");
    SetGlobal(kv_global::item_eq_time, 100);
    SetGlobal(kv_global::item_eq_boost, "str");
    SetGlobal(kv_global::strength, 4);
    Set(kv_self::action_offensive, 1);
    Set(kv_self::attack_timer, 33);
    for (const char* name : {"ATK", "PRIEST", "", "S.ATK", "DODGE", "CLAP", "BOW"})
        Run(kiv_Script_combat_loadactions, {name}, fight_);
    // 88 from the weapon, not the help's 33; the strong blow and the dodge
    // no longer fit after it, the cheaper clap still does, and the bow is over.
    EXPECT_EQ(Plan(), (std::vector<std::string>{"ATK 88", "CLAP 60"}));
    Run(kiv_Script_combatsequence_clear, {}, fight_);
    Run(kiv_Script_combat_loadactions, {"S.ATK"}, fight_);
    EXPECT_EQ(Plan(), (std::vector<std::string>{"S.ATK 134"}));
    Run(kiv_Script_combatsequence_clear, {}, fight_);
    // A firearm with the handling upgrade takes a fifth off the weapon's time;
    // a boost outside the six counts no stat.
    SetGlobal(kv_global::item_eq_firearm, ArrayOf({1}));
    SetGlobal(kv_global::upgrade_defthandling, 1);
    SetGlobal(kv_global::item_eq_boost, "xyz");
    Run(kiv_Script_combat_loadactions, {"ATK"}, fight_);
    Run(kiv_Script_combat_loadactions, {"FIRE"}, fight_);
    EXPECT_EQ(Plan(), (std::vector<std::string>{"ATK 80", "FIRE 110"}));
    // The kick counts for the tutorial even when the plan refuses it; "+"
    // always says why.
    Set(kv_self::slot_now, 9);
    Lines().clear();
    Run(kiv_Script_combat_loadactions, {"KICK"}, fight_);
    Run(kiv_Script_combat_loadactions, {"+"}, fight_);
    EXPECT_EQ(V(kv_self::tutorial_kick).real(), 1);
    EXPECT_TRUE(HasLine("canattack 1: 1 /hascross 1: 1 /ghastly 0: 0"));
}

// Each section five rows tall, as the empty track is, so the name under it
// stands a row clear.
TEST_F(Turn, TheBarDrawsEachQueuedRowFromWhereTheRowsBeforeItEnd) {
    Set(kv_self::height, 4);
    Slot("KICK", 25);
    Slot("PREP", 22.5);
    Slot("DODGE", 30);
    rec::Record("draw_sprite_ext");
    rec::Record("draw_text");
    rec::Calls().clear();
    Run(kiv_Script_newcombat_slots, {}, fight_);
    EXPECT_TRUE(rec::Called("draw_sprite_ext 75 0 312 182 25 5 0 16777215 1"));
    EXPECT_TRUE(rec::Called("draw_sprite_ext 76 0 337 182 1 5 0 16777215 1"));
    EXPECT_TRUE(rec::Called("draw_sprite_ext 75 0 359.50 182 30 5 0 16777215 1"));
    EXPECT_TRUE(rec::Called("draw_text 324 188 KICK"));
    EXPECT_TRUE(rec::Called("draw_text 374 188 DODGE"));
    EXPECT_FALSE(rec::Called("draw_sprite_ext 75 0 389.50 182 0 5 0 16777215 1")) << "an empty row draws nothing";
}

TEST_F(Turn, TheTurnsEndEmptiesThePlanAdvancesTheTutorialAndLetsTheEnemyAnswer) {
    // Whether the enemy answered: each turn's end starts from a blow already
    // dodged, which the enemy's attack only reports and clears.
    auto penalties = [&]() {
        int n = Eq(V(kv_self::unik), 0) ? 1 : 0;
        Set(kv_self::unik, 1);
        return n;
    };
    auto logged = [&](const kiv::Value& text) {
        for (const std::string& l : Logged())
            if (l.find(Text(text)) != std::string::npos) return true;
        return false;
    };
    Set(kv_self::special, 0);
    Set(kv_self::attacked_this_turn, 0);
    Set(kv_self::move_dodge, 0);
    Set(kv_self::unik, 1);
    SetGlobal(kv_global::ritual, ArrayOf({ArrayOf({1, 1, 2, 3, 4, 5}), ArrayOf({false})}));
    // The tutorial's stages, one a turn; the plan emptied each time.
    for (auto [before, after] : {std::pair{1, 2}, std::pair{2, 3}, std::pair{3, 3}, std::pair{0, 0}}) {
        Slot("KICK", 55);
        Set(kv_self::turn_active, true);
        Set(kv_self::combat_tutorial, before);
        Set(kv_self::tutorial_kick, 1);
        errors().clear();
        Run(kiv_Script_combat_sequenceend, {}, fight_);
        EXPECT_EQ(V(kv_self::combat_tutorial).real(), after) << before;
        EXPECT_TRUE(Plan().empty());
        EXPECT_EQ(V(kv_self::slot_taken).real(), 0);
        EXPECT_EQ(V(kv_self::runner).real(), 310);
        EXPECT_FALSE(V(kv_self::turn_active).truth());
        EXPECT_EQ(V(kv_self::tutorial_kick).real(), 0);
        EXPECT_EQ(Alarm(fight_, 1), 20);
        EXPECT_EQ(penalties(), 1) << "the ordinary enemy attacks";
    }
    // The enemy that holds back while the player has not attacked.
    Set(kv_self::monster_skill_name, T(kv_self::e41_setup)[2]);
    errors().clear();
    Logged().clear();
    Run(kiv_Script_combat_sequenceend, {}, fight_);
    EXPECT_EQ(penalties(), 0);
    EXPECT_TRUE(logged(T(kv_self::e41)[6]));
    Set(kv_self::attacked_this_turn, 1);
    errors().clear();
    Run(kiv_Script_combat_sequenceend, {}, fight_);
    EXPECT_EQ(penalties(), 1);

    // A strong attack announced one time in four, a bluff in the rest one
    // time in four, the draws in that order.
    Set(kv_self::monster_skill_name, "");
    Set(kv_self::special, 1);
    rec::Record("choose");
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        Random_SetSeed(seed);
        double first = B("choose", {0, 0, 0, 1}).real(), second = B("choose", {0, 0, 0, 1}).real();
        std::string warning = "It gathers itself " + std::to_string(seed), bluff = "It feints " + std::to_string(seed);
        Set(kv_self::enemy_telegraph, warning.c_str());
        Set(kv_self::enemy_telegraph_fake, bluff.c_str());
        Logged().clear();
        rec::Calls().clear();
        Set(kv_self::unik, 1);  // the blow dodged: the enemy draws nothing of its own
        Random_SetSeed(seed);
        Run(kiv_Script_combat_sequenceend, {}, fight_);
        EXPECT_EQ(V(kv_self::enemy_strongattack).real(), first == 1 ? 1 : 0) << seed;
        EXPECT_EQ(logged(kiv::Value(warning.c_str())), first == 1) << seed;
        EXPECT_EQ(logged(kiv::Value(bluff.c_str())), first != 1 && second == 1) << seed;
        EXPECT_EQ(rec::Calls().size(), first == 1 ? 1u : 2u) << seed;
    }
}

TEST_F(Turn, TheTurnsRitualCountsItsMovesAndBanishesAGhostOnlyWithAllFive) {
    Set(kv_self::special, 0);
    Set(kv_self::enemy_type, "ghost");
    struct Case {
        int moves, right;
        int text;  // the ritual line logged
        bool banished;
    };
    for (const Case& c : {Case{4, 4, 0, false}, Case{6, 5, 1, false}, Case{5, 3, 2, false}, Case{5, 5, 4, true}}) {
        SetGlobal(kv_global::ritual, ArrayOf({ArrayOf({c.moves + 1, 1, 2, 3, 4, 5}), ArrayOf({true})}));
        std::vector<kiv::Value> made = {0};
        for (int k = 1; k <= 5; ++k) made.push_back(k <= c.right ? k : 9);
        Set(kv_self::temp_ritual, ArrayOf(made));
        Set(kv_self::enemy_health, 10);
        SetGlobal(kv_global::experience, 0);
        Logged().clear();
        Run(kiv_Script_combat_sequenceend, {}, fight_);
        std::string want = Text(T(kv_self::e00_ritual)[c.text]);
        bool found = false;
        for (const std::string& l : Logged()) found = found || l.find(want) != std::string::npos;
        EXPECT_TRUE(found) << c.moves << " " << c.right << " " << want;
        EXPECT_EQ(V(kv_self::enemy_health).real(), c.banished ? 0 : 10) << c.moves;
        EXPECT_EQ(Global(kv_global::experience).real(), c.banished ? 15 : 0) << c.moves;
        EXPECT_FALSE(Global(kv_global::ritual)[1][0].truth());
        EXPECT_EQ(Global(kv_global::ritual)[0][0].real(), 1);
        EXPECT_EQ(V(kv_self::temp_ritual_effect).real(), 0);
    }
}

}  // namespace
