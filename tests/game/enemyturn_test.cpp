// The enemy's turn on the real game: the dodge roll, the attacker, the size
// and kind of a blow, its modifiers, what a landed blow costs and deals, the
// enemies' skills on a blow and what a fight that is over pays out. Every
// `choose` answers from a script of picks the case gives and is written
// down, so each case also pins its draws in order. Then a whole turn as a
// player plays it: the wheel and the launch button pressed, the clock run
// frame by frame to the enemy's answer and the next turn, with pictures.
#include <string>
#include <vector>

#include "CombatGame.h"
#include "PictureGame.h"
#include "game/Switches.h"
#include "runtime/values/Function.h"

void kiv_Object_parent_newcombat_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

// The scripted `choose`: each call is written "choose a b c" and answers
// the argument the next pick names (0 when no pick is left).
std::vector<int>& Picks() {
    static std::vector<int> picks;
    return picks;
}
std::vector<std::string>& Draws() {
    static std::vector<std::string> draws;
    return draws;
}
BuiltinRoutine g_choose = nullptr;
void ScriptedChoose(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
    std::string line = "choose";
    for (int i = 0; i < argc; ++i) {
        std::string word;
        RValue_AppendText(word, &args[i]);
        line += " " + word;
    }
    Draws().push_back(line);
    int pick = 0;
    if (!Picks().empty()) {
        pick = Picks().front();
        Picks().erase(Picks().begin());
    }
    if (argc == 0) return;
    if (pick >= argc) {
        ADD_FAILURE() << "pick " << pick << " past " << line;
        pick = 0;
    }
    RValue_Copy(result, &args[pick]);
}

class EnemyTurn : public CombatGame {
protected:
    void SetUp() override {
        CombatGame::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartTheRun(true));
        SetGlobal(kv_global::ritual_active, "");
        for (const VariableRef* g :
             {&kv_global::status_paranoia, &kv_global::status_suicidal, &kv_global::status_concussion,
              &kv_global::status_ontherun, &kv_global::upgrade_swiftmaneuver, &kv_global::upgrade_fastlearner,
              &kv_global::upgrade_morbidinspiration, &kv_global::upgrade_looting, &kv_global::upgrade_firstaid,
              &kv_global::ally_maria, &kv_global::backstory, &kv_global::char_portrait, &kv_global::chosen_god,
              &kv_global::experience, &kv_global::funds, &kv_global::cigarettes, &kv_global::ruza_faith})
            SetGlobal(*g, 0);
        SetGlobal(kv_global::body, 20);
        SetGlobal(kv_global::sanity, 20);
        SetGlobal(kv_global::doom, 20);
        // The run's decks of injuries and curses, one card each.
        QVObjectBase* run = FirstInstance(kv_object::overload);
        ASSERT_NE(run, nullptr);
        for (auto [deck, card] : {std::pair{&kv_self::injuries_deck, kv_object::stat_007_brokenbone},
                                  std::pair{&kv_self::curses_deck, kv_object::stat_017_branded}}) {
            kiv::Value list = B("ds_list_create", {});
            B("ds_list_add", {list, card});
            kiv::Var(run, deck->id) = list;
        }
        // The in-run hub, where the cards a blow deals are announced.
        QVObjectBase* hub = Make(kv_object::o_newgod, 512, 0);
        ASSERT_NE(hub, nullptr);
        kiv::Var(hub, kv_self::alarm.id).set(0, -1);
        ASSERT_NO_FATAL_FAILURE(MakeTheFight());
        Set(kv_self::enemy_penalty, ArrayOf({ArrayOf({3, "STA"}), ArrayOf({2, "REA"})}));
        Set(kv_self::enemy_damage_multi, 1);
        Set(kv_self::enemy_health, 10);
        Set(kv_self::s_enemy_health, 0);
        Set(kv_self::second_enemy, false);
        for (const VariableRef* v : {&kv_self::enemy_strongattack, &kv_self::move_dodge, &kv_self::move_brace,
                                     &kv_self::unik, &kv_self::attacked_this_turn, &kv_self::enemy_run})
            Set(*v, 0);
        const VariableRef* hits[] = {&kv_self::monster_hit01, &kv_self::monster_hit02, &kv_self::monster_hit03,
                                     &kv_self::monster_hit04, &kv_self::monster_hit05};
        for (int k = 0; k < 5; ++k) Set(*hits[k], ("hit " + std::to_string(k + 1)).c_str());
        Set(kv_self::dealt_type, "nothing");
        Set(kv_self::dealt_status, kv_object::stat_002_concussion);
        Set(kv_self::monster_skill_name, "");
        Set(kv_self::turn, 1);
        Set(kv_self::enemy_type, "human");
        ASSERT_TRUE(Function_GetInfo(Function_Find("choose"), nullptr, &g_choose, nullptr));
        Function_SetRoutine("choose", &ScriptedChoose);
        Fresh();
    }
    void TearDown() override {
        if (g_choose) Function_SetRoutine("choose", g_choose);
        CombatGame::TearDown();
    }
    // Starts a case: no picks, no draws, no log, no cards, no errors.
    void Fresh(std::vector<int> picks = {}) {
        Picks() = std::move(picks);
        Draws().clear();
        for (int32_t o : {kv_object::o_popup, kv_object::o_status_small, kv_object::o_effect_bloodsplat})
            B("instance_destroy", {o});
        Lines().clear();
        errors().clear();
    }
    kiv::Value T(const VariableRef& array, int k) const { return kiv::Var(transl_, array.id).get()[k]; }
    std::string TT(const VariableRef& array, int k) const { return Text(T(array, k)); }
    void Penalty() {
        Run(kiv_Script_newcombat_penalty, {}, fight_);
        EXPECT_TRUE(errors().messages().empty()) << errors().messages().front();
    }
    // What the player lost since the fixture's 20 of each.
    struct Losses {
        double stamina, reason, doom;
    };
    static Losses Lost() {
        return {20 - Global(kv_global::body).real(), 20 - Global(kv_global::sanity).real(),
                Global(kv_global::doom).real() - 20};
    }
    void Restore() {
        SetGlobal(kv_global::body, 20);
        SetGlobal(kv_global::sanity, 20);
        SetGlobal(kv_global::doom, 20);
    }
    // The status cards on the side panel, by the names they show.
    std::vector<std::string> Cards() const {
        std::vector<std::string> out;
        int n = Count(kv_object::o_status_small);
        for (int i = 0; i < n; ++i) {
            QVObjectBase* o = Instance_FindById(B("instance_find", {kv_object::o_status_small, i}).int32());
            if (o) out.push_back(Text(kiv::Var(o, kv_self::spell_name.id).get()));
        }
        return out;
    }
};

TEST_F(EnemyTurn, TheBlowsSizeIsItsBaseDoubledWhenStrongHalvedWhenBracedAndAtLeastOne) {
    // base -> normal, strong, braced, braced strong
    const double strength[4] = {1, 2, 0.5, 0.5};
    const double sizes[6][4] = {{1, 1, 1, 1}, {1, 2, 1, 1}, {2, 4, 1, 1}, {3, 6, 1, 1}, {4, 8, 2, 2}, {5, 10, 2, 2}};
    for (int base = 0; base <= 5; ++base)
        for (int way = 0; way < 4; ++way) {
            Fresh();
            Restore();
            Set(kv_self::enemy_penalty, ArrayOf({ArrayOf({base, "STA"})}));
            Set(kv_self::enemy_strongattack, way == 1 || way == 3 ? 1 : 0);
            Set(kv_self::move_brace, way >= 2 ? 1 : 0);
            Penalty();
            std::string at = std::to_string(base) + " way " + std::to_string(way);
            EXPECT_EQ(V(kv_self::penalty_mod).real(), sizes[base][way]) << at;
            EXPECT_EQ(Lost().stamina, sizes[base][way]) << at;
            EXPECT_EQ(V(kv_self::str_mod).real(), strength[way]) << at;
            // A strong blow logs its two texts, braced or not; an ordinary one
            // of the three picked.
            std::vector<std::string> hits = way == 1 || way == 3 ? std::vector<std::string>{"hit 4", "hit 5"}
                                                                 : std::vector<std::string>{"hit 1"};
            EXPECT_EQ(Logged(), hits) << at;
        }
}

TEST_F(EnemyTurn, TheKindDecidesWhichAmountsTheBlowCostsTimesTheMultiplier) {
    struct Case {
        const char* kind;
        double multi;
        Losses lost;
        bool splat, debugLine;
    };
    for (const Case& c : {Case{"STA", 1, {3, 0, 0}, true, true}, Case{"REA", 1, {0, 3, 0}, true, false},
                          Case{"ALL", 2, {6, 6, 0}, true, false}, Case{"DOOM", 1.5, {0, 0, 4.5}, true, false},
                          Case{"XX", 2, {0, 0, 0}, false, false}}) {
        Fresh();
        Restore();
        SetGlobal(kv_global::experience, 0);
        SetGlobal(kv_global::upgrade_fastlearner, 1);
        Set(kv_self::enemy_penalty, ArrayOf({ArrayOf({3, c.kind})}));
        Set(kv_self::enemy_damage_multi, c.multi);
        Penalty();
        Losses l = Lost();
        EXPECT_EQ(l.stamina, c.lost.stamina) << c.kind;
        EXPECT_EQ(l.reason, c.lost.reason) << c.kind;
        EXPECT_EQ(l.doom, c.lost.doom) << c.kind;
        double total = c.lost.stamina + c.lost.reason + c.lost.doom;
        EXPECT_EQ(Global(kv_global::experience).real(), total) << "the fast learner learns from the blow " << c.kind;
        EXPECT_EQ(Count(kv_object::o_effect_bloodsplat), c.splat ? 1 : 0) << c.kind;
        EXPECT_EQ(HasLine("stamina damage"), c.debugLine) << c.kind;
        // The splat's picture, the hit text, the reopening roll.
        std::vector<std::string> draws = {"choose hit 1 hit 2 hit 3", "choose 0 0 0 1"};
        if (c.splat) draws.insert(draws.begin(), "choose 0 2");
        EXPECT_EQ(Draws(), draws) << c.kind;
    }
    // Without the perk the blow teaches nothing.
    SetGlobal(kv_global::upgrade_fastlearner, 0);
    SetGlobal(kv_global::experience, 0);
    Set(kv_self::enemy_penalty, ArrayOf({ArrayOf({3, "STA"})}));
    Set(kv_self::enemy_damage_multi, 1);
    Penalty();
    EXPECT_EQ(Global(kv_global::experience).real(), 0);
}

TEST_F(EnemyTurn, ADodgingMoveRollsAndADodgedBlowOnlySaysSo) {
    struct Case {
        int dodge, perk, unik;
        std::vector<int> picks;
        bool lands;
        std::vector<std::string> draws;
    };
    const std::string roll0 = "choose 1 0 0 0 0 0 1 1 1 1", roll1 = "choose 1 0 0 0 0 1 1 1 1 1";
    const std::string hit = "choose hit 1 hit 2 hit 3", splat = "choose 0 2", reopen = "choose 0 0 0 1";
    const std::vector<Case> cases = {
        {0, 0, 0, {}, true, {splat, hit, reopen}},         // no dodge, no roll: it lands
        {1, 0, 0, {0}, false, {roll0}},                    // dodged
        {1, 0, 0, {1}, true, {roll0, splat, hit, reopen}},  // the roll missed
        {1, 1, 0, {5}, false, {roll1}},            // the perk's own entry dodges
        {0, 0, 1, {}, false, {}},                  // a dodge already rolled holds
        {0, 0, 2, {}, false, {}},                  // any other value: nothing at all
    };
    for (const Case& c : cases) {
        Fresh(c.picks);
        Restore();
        SetGlobal(kv_global::upgrade_swiftmaneuver, c.perk);
        Set(kv_self::move_dodge, c.dodge);
        Set(kv_self::unik, c.unik);
        Penalty();
        std::string at = std::to_string(c.dodge) + std::to_string(c.perk) + std::to_string(c.unik);
        EXPECT_EQ(Draws(), c.draws) << at;
        EXPECT_EQ(Lost().stamina, c.lands ? 3 : 0) << at;
        if (c.lands) {
            EXPECT_EQ(Logged(), std::vector<std::string>{"hit 1"}) << at;
        } else if (c.unik != 2) {
            EXPECT_EQ(Logged(), std::vector<std::string>{TT(kv_self::e00_text, 3)}) << at;
        } else {
            EXPECT_TRUE(Logged().empty()) << at;
        }
        EXPECT_EQ(V(kv_self::unik).real(), c.unik == 2 ? 2 : 0) << at;
    }
}

TEST_F(EnemyTurn, OfTwoEnemiesTheLivingStrikeWithTheirOwnRowAndHitTexts) {
    struct Case {
        double first, second;
        bool two;
        std::vector<int> picks;
        Losses lost;
        std::string hit;
        std::vector<std::string> draws;
    };
    const std::string who = "choose 0 1", splat = "choose 0 2", reopen = "choose 0 0 0 1";
    const std::vector<Case> cases = {
        {10, 5, true, {0, 0, 1}, {3, 0, 0}, "hit 2", {who, splat, "choose hit 1 hit 2", reopen}},
        {10, 5, true, {1}, {0, 2, 0}, "hit 3", {who, splat, reopen}},
        {0, 5, true, {}, {0, 2, 0}, "hit 3", {splat, reopen}},  // the first is dead: no draw
        {10, 0, true, {}, {3, 0, 0}, "hit 1", {splat, "choose hit 1 hit 2", reopen}},
        {10, 0, false, {0, 2}, {3, 0, 0}, "hit 3", {splat, "choose hit 1 hit 2 hit 3", reopen}},
    };
    for (const Case& c : cases) {
        Fresh(c.picks);
        Restore();
        Set(kv_self::enemy_health, c.first);
        Set(kv_self::s_enemy_health, c.second);
        Set(kv_self::second_enemy, c.two);
        Penalty();
        std::string at = std::to_string(c.first) + "/" + std::to_string(c.second);
        EXPECT_EQ(Draws(), c.draws) << at;
        EXPECT_EQ(Lost().stamina, c.lost.stamina) << at;
        EXPECT_EQ(Lost().reason, c.lost.reason) << at;
        EXPECT_EQ(Logged(), std::vector<std::string>{c.hit}) << at;
    }
    // A fight of one enemy reads no second row.
    Fresh();
    Restore();
    Set(kv_self::enemy_penalty, ArrayOf({ArrayOf({4, "REA"})}));
    Set(kv_self::enemy_health, 10);
    Set(kv_self::s_enemy_health, 0);
    Set(kv_self::second_enemy, false);
    Penalty();
    EXPECT_EQ(Lost().reason, 4);
}

TEST_F(EnemyTurn, TheModifiersCancelMoveAndAddToTheAmountsInTheirOrder) {
    enum Wear { None, Helmet, Mask };
    struct Case {
        const char* name;
        Wear wear;
        bool witness;
        int paranoia, suicidal;
        Losses before;
        std::vector<int> picks;
        Losses after;
        std::vector<std::string> log;  // keys: "helmet", "mask", "paranoia", "suicidal"
        int draws;
    };
    const std::vector<Case> cases = {
        {"nothing worn", None, false, 0, 0, {3, 2, 0}, {}, {3, 2, 0}, {}, 0},
        {"helmet holds", Helmet, false, 0, 0, {3, 3, 0}, {0}, {0, 3, 0}, {"helmet"}, 1},
        {"helmet fails", Helmet, false, 0, 0, {3, 0, 0}, {1}, {3, 0, 0}, {}, 1},
        {"helmet on a reason blow", Helmet, false, 0, 0, {0, 3, 0}, {0}, {0, 3, 0}, {"helmet"}, 1},
        {"helmet, then paranoia sees no stamina", Helmet, false, 2, 0, {3, 3, 0}, {0}, {0, 3, 0}, {"helmet"}, 1},
        {"mask holds", Mask, false, 0, 0, {3, 3, 0}, {0}, {3, 0, 0}, {"mask"}, 1},
        {"mask fails", Mask, false, 0, 0, {3, 3, 0}, {4}, {3, 3, 0}, {}, 1},
        {"witness curse", None, true, 1, 1, {3, 2, 0}, {}, {0, 0, 5}, {}, 0},
        {"one paranoia card, hit", None, false, 1, 0, {3, 0, 0}, {0}, {3, 1, 0}, {"paranoia"}, 1},
        {"one paranoia card, missed", None, false, 1, 0, {3, 0, 0}, {3}, {3, 0, 0}, {}, 1},
        {"two paranoia cards", None, false, 2, 0, {3, 0, 0}, {}, {3, 1, 0}, {"paranoia"}, 0},
        {"three paranoia, a suicidal card missed", None, false, 3, 1, {3, 0, 0}, {1}, {3, 2, 0},
         {"paranoia", "paranoia"}, 1},
        {"paranoia starts the suicidal step", None, false, 2, 2, {3, 0, 0}, {}, {4, 1, 0},
         {"paranoia", "suicidal"}, 0},
        {"two suicidal cards", None, false, 0, 2, {0, 3, 0}, {}, {1, 3, 0}, {"suicidal"}, 0},
        {"four suicidal cards", None, false, 0, 4, {0, 3, 0}, {}, {2, 3, 0}, {"suicidal", "suicidal"}, 0},
        {"suicidal without reason", None, false, 0, 3, {3, 0, 0}, {}, {3, 0, 0}, {}, 0},
    };
    for (const Case& c : cases) {
        Fresh(c.picks);
        SetGlobal(kv_global::item_acc_name, c.wear == Helmet ? T(kv_self::trnsl_kendohelmet, 0)
                                            : c.wear == Mask ? T(kv_self::trnsl_ritualmask, 0)
                                                             : kiv::Value("Nothing"));
        SetGlobal(kv_global::ritual_active, c.witness ? T(kv_self::trnsl_witnesscurse, 4) : kiv::Value(""));
        SetGlobal(kv_global::status_paranoia, c.paranoia);
        SetGlobal(kv_global::status_suicidal, c.suicidal);
        Set(kv_self::stamina_damage, c.before.stamina);
        Set(kv_self::reason_damage, c.before.reason);
        Set(kv_self::doom_damage, c.before.doom);
        Run(kiv_Script_newcombat_damage_ext, {}, fight_);
        EXPECT_EQ(V(kv_self::stamina_damage).real(), c.after.stamina) << c.name;
        EXPECT_EQ(V(kv_self::reason_damage).real(), c.after.reason) << c.name;
        EXPECT_EQ(V(kv_self::doom_damage).real(), c.after.doom) << c.name;
        std::vector<std::string> want;
        for (const std::string& key : c.log)
            want.push_back(key == "helmet"     ? TT(kv_self::trnsl_kendohelmet, 4)
                           : key == "mask"     ? TT(kv_self::trnsl_ritualmask, 4)
                           : key == "paranoia" ? TT(kv_self::trnsl_paranoia, 4)
                                               : TT(kv_self::trnsl_suicidal, 4));
        EXPECT_EQ(Logged(), want) << c.name;
        EXPECT_EQ((int)Draws().size(), c.draws) << c.name;
    }
}

TEST_F(EnemyTurn, UnderTheWitnessCurseTheWholeBlowArrivesAsDoom) {
    SetGlobal(kv_global::ritual_active, T(kv_self::trnsl_witnesscurse, 4));
    Set(kv_self::enemy_penalty, ArrayOf({ArrayOf({3, "ALL"})}));
    Penalty();
    Losses l = Lost();
    EXPECT_EQ(l.stamina, 0);
    EXPECT_EQ(l.reason, 0);
    EXPECT_EQ(l.doom, 6);
}

TEST_F(EnemyTurn, ALandedBlowDealsTheBackgroundsCardsTheStrongAttacksInjuryAndCostsFaith) {
    struct Case {
        const char* name;
        int backstory, portrait;
        bool strong, braced;
        const char* dealt;
        std::vector<int> picks;
        size_t cards;
        double faith;
    };
    const std::vector<Case> cases = {
        {"injured background, roll hit", 1, 0, false, false, "nothing", {0, 0, 4}, 1, 0},
        {"injured background, roll missed", 1, 0, false, false, "nothing", {0, 0, 3}, 0, 0},
        {"cursed background, roll hit", 5, 0, false, false, "nothing", {0, 0, 4}, 1, 0},
        {"faithful character", 0, 154, false, false, "nothing", {}, 0, -3},
        {"strong attack deals its injury", 0, 0, true, false, "injury", {}, 1, 0},
        {"a braced strong attack deals none", 0, 0, true, true, "injury", {}, 0, 0},
        {"a strong attack of no card", 0, 0, true, false, "nothing", {}, 0, 0},
    };
    for (const Case& c : cases) {
        Fresh(c.picks);
        Restore();
        SetGlobal(kv_global::backstory, c.backstory);
        SetGlobal(kv_global::char_portrait, c.portrait);
        SetGlobal(kv_global::ruza_faith, 0);
        Set(kv_self::enemy_strongattack, c.strong ? 1 : 0);
        Set(kv_self::move_brace, c.braced ? 1 : 0);
        Set(kv_self::dealt_type, c.dealt);
        Penalty();
        EXPECT_EQ(Cards().size(), c.cards) << c.name;
        EXPECT_EQ(Global(kv_global::ruza_faith).real(), c.faith) << c.name;
        if (c.backstory != 0) {
            EXPECT_EQ(Draws()[2], "choose 0 0 0 0 1") << c.name << " the background's roll after the hit";
        }
    }
    // The strong attack's card is the one the enemy deals.
    Fresh();
    Restore();
    Set(kv_self::enemy_strongattack, 1);
    Set(kv_self::move_brace, 0);
    Set(kv_self::dealt_type, "injury");
    SetGlobal(kv_global::backstory, 0);
    Penalty();
    ASSERT_EQ(Cards().size(), 1u);
    EXPECT_EQ(Cards()[0], TT(kv_self::trnsl_concussion, 0));
}

TEST_F(EnemyTurn, AnEnemysSkillAddsItsEffectToEachLandedBlow) {
    enum Skill { Stalker, Delinquent, Bloodsucker, Obsessed, Other };
    struct Case {
        const char* name;
        Skill skill;
        bool braced, concussed, attacked;
        std::vector<int> picks;  // the skill's own draws, after the blow's
        size_t cards;
        double doom, health, multi;
        std::vector<std::string> log;  // keys of the skill's lines
    };
    const std::vector<Case> cases = {
        {"stalker, message", Stalker, false, false, false, {2, 0}, 1, 0, 10, 1, {"concussion"}},
        {"stalker, quiet", Stalker, false, false, false, {0, 0}, 1, 0, 10, 1, {}},
        {"stalker against a brace", Stalker, true, false, false, {0}, 0, 0, 10, 1, {}},
        {"stalker, already concussed", Stalker, false, true, false, {0}, 0, 0, 10, 1, {}},
        {"delinquent", Delinquent, false, false, false, {0}, 0, 1, 10, 1, {}},
        {"bloodsucker heals", Bloodsucker, false, false, false, {0, 1}, 0, 0, 11, 1, {"heal"}},
        {"bloodsucker does not", Bloodsucker, false, false, false, {0, 0}, 0, 0, 10, 1, {}},
        {"obsessed before an attack", Obsessed, false, false, false, {0}, 0, 0, 10, 1, {}},
        {"obsessed after one", Obsessed, false, false, true, {0}, 0, 0, 10, 2, {"rage"}},
        {"no skill", Other, false, false, true, {0}, 0, 0, 10, 1, {}},
    };
    const VariableRef* names[] = {&kv_self::e12_setup, &kv_self::e16_setup, &kv_self::e03_setup,
                                  &kv_self::e04_setup};
    for (const Case& c : cases) {
        Fresh(c.picks);
        Set(kv_self::monster_skill_name, c.skill == Other ? kiv::Value("") : T(*names[c.skill], 2));
        Set(kv_self::move_brace, c.braced ? 1 : 0);
        SetGlobal(kv_global::status_concussion, c.concussed ? 1 : 0);
        Set(kv_self::attacked_this_turn, c.attacked ? 1 : 0);
        Set(kv_self::enemy_health, 10);
        Set(kv_self::enemy_damage_multi, 1);
        SetGlobal(kv_global::doom, 20);
        Run(kiv_Script_newcombat_attack_skill, {}, fight_);
        EXPECT_TRUE(errors().messages().empty()) << c.name;
        EXPECT_EQ(Cards().size(), c.cards) << c.name;
        EXPECT_EQ(Global(kv_global::doom).real() - 20, c.doom) << c.name;
        EXPECT_EQ(V(kv_self::enemy_health).real(), c.health) << c.name;
        EXPECT_EQ(V(kv_self::enemy_damage_multi).real(), c.multi) << c.name;
        std::vector<std::string> logged = Logged(), want;
        // The concussion card writes its own line after the message.
        if (c.cards && !logged.empty()) logged.pop_back();
        for (const std::string& key : c.log)
            want.push_back(key == "concussion" ? TT(kv_self::e00_text, 1)
                           : key == "heal"     ? TT(kv_self::e03, 8)
                                               : TT(kv_self::e04, 8));
        EXPECT_EQ(logged, want) << c.name;
        // The draws: the concussion roll, the reopening roll, the healing roll.
        std::vector<std::string> draws;
        if (c.skill == Stalker && !c.braced && !c.concussed) draws.push_back("choose 0 0 1");
        draws.push_back("choose 0 0 0 1");
        if (c.skill == Bloodsucker) draws.push_back("choose 0 1");
        EXPECT_EQ(Draws(), draws) << c.name;
    }
}

TEST_F(EnemyTurn, AHastilyTreatedWoundReopensOnOneBlowInFourEveryCardItsOwnInjury) {
    const std::string hasty = TT(kv_self::trnsl_treatment, 2);
    for (int pick : {3, 0}) {
        Fresh({pick});
        for (const char* name : {hasty.c_str(), "Bruise", hasty.c_str()}) {
            QVObjectBase* card = Make(kv_object::o_status_small, 0, 0);
            ASSERT_NE(card, nullptr);
            kiv::Var(card, kv_self::spell_name.id) = name;
        }
        Lines().clear();
        Run(kiv_Script_newcombat_attack_skill, {}, fight_);
        EXPECT_TRUE(errors().messages().empty()) << errors().messages().front();
        std::vector<std::string> cards = Cards();
        int hastyLeft = 0;
        for (const std::string& n : cards) hastyLeft += n == hasty;
        EXPECT_EQ(hastyLeft, pick == 3 ? 0 : 2) << pick;
        EXPECT_EQ(cards.size(), 3u) << "each one replaced by an injury " << pick;
        int reopened = 0;
        for (const std::string& l : Logged()) reopened += l == TT(kv_self::e00_text, 2);
        EXPECT_EQ(reopened, pick == 3 ? 2 : 0) << pick;
    }
}

TEST_F(EnemyTurn, AFightThatIsOverPaysOutOnlyAfterAKill) {
    struct Case {
        const char* name;
        bool officer, escaped, shovel, looting, firstAid, maria, faithful, dev;
        int turn;
        const char* type;
        std::vector<int> picks;
        double doom, funds, reason, cigarettes, faith;
        std::vector<std::string> log;
        bool achievement;
    };
    const std::vector<Case> cases = {
        {"officer, escaped", true, true, true, true, true, true, true, true, 1, "human", {3}, -3, 0, 0, 0, 0, {}, false},
        {"escaped", false, true, true, true, true, true, true, true, 1, "human", {3}, 0, 0, 0, 0, 0, {}, false},
        {"shovel finds", false, false, true, false, false, false, false, false, 2, "human", {3}, 0, 1, 0, 0, 0,
         {"shovel"}, false},
        {"shovel finds nothing", false, false, true, false, false, false, false, false, 2, "human", {2}, 0, 0, 0, 0, 0,
         {}, false},
        {"shovel and looting", false, false, true, true, false, false, false, false, 2, "human", {3}, 0, 2, 0, 0, 0,
         {"shovel", "looting"}, false},
        {"first aid, ally, faith", false, false, false, false, true, true, true, false, 2, "monster", {}, 0, 0, 2, 1,
         2, {"firstaid", "maria"}, false},
        {"first-turn human", false, false, false, false, false, false, false, true, 1, "human", {}, 0, 0, 0, 0, 0, {},
         true},
        {"second-turn human", false, false, false, false, false, false, false, true, 2, "human", {}, 0, 0, 0, 0, 0, {},
         false},
        {"first-turn monster", false, false, false, false, false, false, false, true, 1, "monster", {}, 0, 0, 0, 0, 0,
         {}, false},
        {"without the setting", false, false, false, false, false, false, false, false, 1, "human", {}, 0, 0, 0, 0, 0,
         {}, false},
    };
    kiv::Value settings = Global(kv_global::vormelin);
    for (const Case& c : cases) {
        Fresh(c.picks);
        Set(kv_self::monster_skill_name, c.officer ? T(kv_self::e40_setup, 2) : kiv::Value(""));
        Set(kv_self::enemy_run, c.escaped ? 1 : 0);
        Set(kv_self::turn, c.turn);
        Set(kv_self::enemy_type, c.type);
        SetGlobal(kv_global::item_eq_name, c.shovel ? T(kv_self::trnsl_shovel, 0) : kiv::Value("No Weapon"));
        SetGlobal(kv_global::upgrade_looting, c.looting ? 1 : 0);
        SetGlobal(kv_global::upgrade_firstaid, c.firstAid ? 1 : 0);
        SetGlobal(kv_global::ally_maria, c.maria ? 1 : 0);
        SetGlobal(kv_global::char_portrait, c.faithful ? 154 : 0);
        SetGlobal(kv_global::vormelin, settings);
        kiv::Var(g_GlobalObject, kv_global::vormelin.id).set(6, c.dev ? kiv::Value(kv_switch::kSwitch6) : kiv::Value(0));
        kiv::Var(g_GlobalObject, kv_global::achiev.id).set(11, 5, "");
        for (const VariableRef* g : {&kv_global::funds, &kv_global::cigarettes, &kv_global::ruza_faith})
            SetGlobal(*g, 0);
        Restore();
        Run(kiv_Script_newcombat_death_skill, {}, fight_);
        EXPECT_TRUE(errors().messages().empty()) << c.name;
        EXPECT_EQ(Lost().doom, c.doom) << c.name;
        EXPECT_EQ(Global(kv_global::funds).real(), c.funds) << c.name;
        EXPECT_EQ(-Lost().reason, c.reason) << c.name;
        EXPECT_EQ(Global(kv_global::cigarettes).real(), c.cigarettes) << c.name;
        EXPECT_EQ(Global(kv_global::ruza_faith).real(), c.faith) << c.name;
        EXPECT_EQ(Text(Global(kv_global::achiev)[11][5]).empty(), !c.achievement) << c.name;
        std::vector<std::string> want, logged;
        for (const std::string& key : c.log)
            want.push_back(key == "shovel"     ? TT(kv_self::trnsl_shovel, 4)
                           : key == "looting"  ? TT(kv_self::trnsl_upgrade_extra, 28)
                           : key == "firstaid" ? TT(kv_self::trnsl_upgrade_extra, 23)
                                               : TT(kv_self::ally11, 4));
        // The achievement's notice is its own; the rest are the payouts'.
        for (const std::string& l : Logged())
            if (!c.achievement) logged.push_back(l);
        if (!c.achievement) {
            EXPECT_EQ(logged, want) << c.name;
        }
        EXPECT_EQ(Draws().size(), c.shovel && !c.escaped ? 1u : 0u) << c.name;
    }
    // An achievement already held is not unlocked again.
    kiv::Var(g_GlobalObject, kv_global::achiev.id).set(11, 5, "yes");
    kiv::Var(g_GlobalObject, kv_global::vormelin.id).set(6, kv_switch::kSwitch6);
    Set(kv_self::turn, 1);
    Set(kv_self::enemy_type, "human");
    Set(kv_self::monster_skill_name, "");
    Set(kv_self::enemy_run, 0);
    Fresh();
    Run(kiv_Script_newcombat_death_skill, {}, fight_);
    EXPECT_TRUE(Logged().empty());
    EXPECT_EQ(Text(Global(kv_global::achiev)[11][5]), "yes");
}

TEST_F(EnemyTurn, AtTheTurnsEndSomeEnemiesHealWoundThemselvesOrHitTheBracedInsteadOfStriking) {
    enum Who { Twins, Alone, Bound, BoundBraced, BoundBracedWitness };
    struct Case {
        const char* name;
        Who who;
        double health, second;
        double healthAfter;
        Losses lost;
        std::vector<std::string> log;  // keys: "heal", "wound", "braced", "hit" (the ordinary blow)
        bool swapped, ended;
    };
    const std::vector<Case> cases = {
        {"the pair, the second alive", Twins, 10, 4, 11, {3, 0, 0}, {"heal", "hit"}, false, false},
        {"the pair, the second dead", Twins, 10, 0, 10, {3, 0, 0}, {"hit"}, false, false},
        {"bound, wounds itself", Bound, 10, 0, 7, {0, 0, 0}, {"wound"}, false, false},
        {"bound, weakened", Bound, 9, 0, 6, {0, 0, 0}, {"wound"}, true, false},
        {"bound, dies of it", Bound, 3, 0, 0, {0, 0, 0}, {"wound"}, true, true},
        {"bound against a brace", BoundBraced, 10, 0, 10, {3, 3, 0}, {"braced"}, false, false},
        {"bound against a brace, cursed", BoundBracedWitness, 10, 0, 10, {0, 3, 3}, {"braced"}, false, false},
    };
    Set(kv_self::custom, true);
    Set(kv_self::special, 0);
    Set(kv_self::prepared, 0);
    Set(kv_self::combat_tutorial, 0);
    SetGlobal(kv_global::ritual, ArrayOf({ArrayOf({1, 1, 2, 3, 4, 5}), ArrayOf({false})}));
    for (const Case& c : cases) {
        Fresh();
        Restore();
        SetGlobal(kv_global::mystery_end_choice, 0);
        SetGlobal(kv_global::ritual_active, c.who == BoundBracedWitness ? T(kv_self::trnsl_witnesscurse, 4) : kiv::Value(""));
        bool bound = c.who != Twins && c.who != Alone;
        Set(kv_self::monster_skill_name, c.who == Twins ? T(kv_self::e87_setup, 2) : kiv::Value(""));
        Set(kv_self::subtitle, bound ? T(kv_self::e62_subtitle, 0) : kiv::Value(""));
        Set(kv_self::braced, c.who == BoundBraced || c.who == BoundBracedWitness ? 1 : 0);
        Set(kv_self::enemy_health, c.health);
        Set(kv_self::s_enemy_health, c.second);
        Set(kv_self::second_enemy, c.who == Twins);
        Set(kv_self::enemy_sprite, ArrayOf({ArrayOf({1, 2, 3})}));
        Run(kiv_Script_combat_sequenceend, {}, fight_);
        EXPECT_TRUE(errors().messages().empty()) << c.name << ": " << errors().messages().front();
        EXPECT_EQ(V(kv_self::enemy_health).real(), c.healthAfter) << c.name;
        Losses l = Lost();
        EXPECT_EQ(l.stamina, c.lost.stamina) << c.name;
        EXPECT_EQ(l.reason, c.lost.reason) << c.name;
        EXPECT_EQ(l.doom, c.lost.doom) << c.name;
        std::vector<std::string> want;
        for (const std::string& key : c.log)
            want.push_back(key == "heal"     ? TT(kv_self::e87, 6)
                           : key == "wound"  ? TT(kv_self::e62, 6)
                           : key == "braced" ? TT(kv_self::e62, 7)
                                             : std::string("hit 1"));
        EXPECT_EQ(Logged(), want) << c.name;
        EXPECT_EQ(V(kv_self::enemy_sprite)[0][1].real(), c.swapped ? 148 : 2) << c.name;
        EXPECT_EQ(Global(kv_global::mystery_end_choice).real(), c.ended ? 3 : 0) << c.name;
    }
}

// ---- A whole turn on screen

class EnemyTurnRun : public PictureGame {
protected:
    EnemyTurnRun() : PictureGame(512, 288) {}
    static void Set(QVObjectBase* o, const VariableRef& ref, const kiv::Value& v) { kiv::Var(o, ref.id) = v; }
    // A press of the control at (x, y), as the fight's draw meets it: the
    // pointer over it for one frame, then the button going down.
    static void Press(QVObjectBase* fight, int x, int y) {
        Mouse(x, y, false);
        kiv_Object_parent_newcombat_Draw_0(fight, fight);
        Mouse(x, y, true);
        kiv_Object_parent_newcombat_Draw_0(fight, fight);
        Mouse(20, 150, false);
    }
    static std::vector<std::string> Plan(QVObjectBase* fight) {
        std::vector<std::string> rows;
        for (int k = 1; k < V(fight, kv_self::slot_now).real(); ++k)
            rows.push_back(Text(V(fight, kv_self::slot)[k][1]) + " " + Text(kiv::Value(V(fight, kv_self::slot)[k][0])));
        return rows;
    }
};

TEST_F(EnemyTurnRun, ThreeKicksLaunchedFireAlongTheBarAndTheEnemyAnswersBeforeTheSecondTurn) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartARun());
    SetGlobal(kv_global::device, 99);
    SetGlobal(kv_global::language, 0);
    SetGlobal(kv_global::combat_tutorial, 1);  // the tutorial already seen
    for (auto [g, v] : {std::pair{&kv_global::body, 10}, std::pair{&kv_global::sanity, 10},
                        std::pair{&kv_global::doom, 10}, std::pair{&kv_global::status_alwaysthere, 0}})
        SetGlobal(*g, v);
    B("instance_destroy", {kv_object::dtb});
    Make(kv_object::dtb, 0, 0);
    RunFrames(1);
    QVObjectBase* fight = Make(kv_object::nenm_001_ribcagewoman, 0, 0);
    ASSERT_NE(fight, nullptr);
    Set(fight, kv_self::intro, 1);
    Set(fight, kv_self::action_offensive, 1);  // a kick takes 55 of the 200
    Set(fight, kv_self::enemy_penalty, ArrayOf({ArrayOf({2, "STA"}), ArrayOf({0, "STA"})}));
    ASSERT_EQ(V(fight, kv_self::combat_tutorial).real(), 0);
    RecordVisibility();

    // Three presses on the wheel's kick, each queued after the last.
    for (int k = 1; k <= 3; ++k) {
        Press(fight, 452, 215);
        EXPECT_EQ(V(fight, kv_self::slot_now).real(), k + 1) << "kick " << k;
    }
    EXPECT_EQ(Plan(fight), (std::vector<std::string>{"KICK 55", "KICK 55", "KICK 55"}));
    EXPECT_EQ(V(fight, kv_self::slot_taken).real(), 165);
    std::vector<uint32_t> planned = Capture("test_enemyturn_planned", kiv_Object_parent_newcombat_Draw_0, fight);
    ASSERT_FALSE(planned.empty());
    std::vector<visibility_check::Box> boxes = ExpectEveryBoxSeen("test_enemyturn_planned", planned);
    int kicks = 0;
    for (const visibility_check::Box& b : boxes) kicks += b.text && b.y1 >= 180 && b.y1 <= 195 && b.x1 >= 312;
    EXPECT_GE(kicks, 3) << "the three kicks named on the time bar";

    // The launch button starts the clock; 68 frames later the turn is over.
    double health = V(fight, kv_self::enemy_health).real();
    B("random_set_seed", {1});
    Press(fight, 317, 262);
    ASSERT_TRUE(V(fight, kv_self::turn_active).truth());
    RunFrames(68);
    EXPECT_FALSE(V(fight, kv_self::turn_active).truth());
    EXPECT_EQ(V(fight, kv_self::runner).real(), 310);
    EXPECT_TRUE(Plan(fight).empty());
    EXPECT_EQ(V(fight, kv_self::slot_taken).real(), 0);
    EXPECT_EQ(V(fight, kv_self::attacked_this_turn).real(), 1) << "the kicks were carried out";
    EXPECT_LE(V(fight, kv_self::enemy_health).real(), health);
    EXPECT_GT(V(fight, kv_self::enemy_health).real(), 0) << "three kicks leave the enemy standing";
    EXPECT_EQ(Global(kv_global::body).real(), 8) << "the enemy's blow of 2 stamina";
    std::vector<std::string> hits = {Text(V(fight, kv_self::monster_hit01)), Text(V(fight, kv_self::monster_hit02)),
                                     Text(V(fight, kv_self::monster_hit03))};
    int logged = 0;
    for (const std::string& l : Logged()) logged += l == hits[0] || l == hits[1] || l == hits[2];
    EXPECT_EQ(logged, 1) << "one hit text";
    EXPECT_EQ(V(fight, kv_self::turn).real(), 1);
    RunFrames(20);
    EXPECT_EQ(V(fight, kv_self::turn).real(), 2);
    EXPECT_TRUE(V(fight, kv_self::turn_display).truth());
    std::vector<uint32_t> second = Capture("test_enemyturn_turn2", kiv_Object_parent_newcombat_Draw_0, fight);
    ASSERT_FALSE(second.empty());
    ExpectEveryBoxSeen("test_enemyturn_turn2", second);

    // A blow the player cannot take ends the fight by its own road.
    SetGlobal(kv_global::body, 2);
    Press(fight, 452, 215);
    Press(fight, 317, 262);
    RunFrames(70);
    EXPECT_EQ(Count(kv_object::nenm_001_ribcagewoman), 0);
    EXPECT_EQ(Count(kv_object::ending_stamina), 1);
}

}  // namespace
