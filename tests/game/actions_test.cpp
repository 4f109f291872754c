// Carrying out the queued moves on the real game: the dispatch on the name,
// what goes with every hit, the weapon, strong, unarmed and improvised
// attacks, the defensive, support and ritual moves, the flight, the firearm
// and the flash, the weapons' after-fight effects and the older scripts. The
// combat texts are a fixture grid whose row N reads "c{N}" ("j{N}" in the
// Japanese column), and the draws (`random`, `choose`) are scripted, so
// every case states its rolls.
#include <functional>
#include <string>
#include <vector>

#include "CombatGame.h"
#include "game/ProgressTokens.h"

void kiv_Object_parent_newcombat_Step_0(QVObjectBase* self, QVObjectBase* other);

namespace {

namespace rec = builtin_recorder;

class Actions : public CombatGame {
protected:
    void SetUp() override {
        CombatGame::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartTheRun(false));
        dtb_ = FreshTables();
        kiv::Var(dtb_, kv_self::db.id).set(1, 8, "fire");  // enemy 1's weakness
        // The combat grid: row N reads "c{N}", "j{N}" in Japanese.
        kiv::Value grid = B("ds_grid_create", {2, 300});
        for (int row = 1; row <= 300; ++row) {
            B("ds_grid_set", {grid, 0, row - 1, ("c" + std::to_string(row)).c_str()});
            B("ds_grid_set", {grid, 1, row - 1, ("j" + std::to_string(row)).c_str()});
        }
        SetGlobal(kv_global::LOC_cbt, grid);
        SetGlobal(kv_global::language, 0);
        Run(kiv_Script_translation_combat, {}, transl_);
        // The hub, where the cards a move hands out go.
        Make(kv_object::o_newgod, 512, 0);
        ASSERT_NO_FATAL_FAILURE(MakeTheFight());
        rec::Record("audio_play_sound");
        rec::Record("instance_create_depth");
        Reset();
    }
    // The fight and the run as every case starts them: one enemy "Aya" of 20
    // health (the enemy table's enemy 1, weak to "fire"), a second "Bo" of
    // 20 not in the fight, no weapon (3 damage, 70 base chance), level 1.
    void Reset() {
        rec::ForgetAnswers();
        SetGlobal(kv_global::language, 0);
        struct Start {
            const VariableRef* ref;
            kiv::Value value;
        };
        for (const Start& s : std::vector<Start>{
                 {&kv_self::enemy_name, "Aya"},       {&kv_self::enemy_health, 20},
                 {&kv_self::second_enemy, false},     {&kv_self::second_target, 0},
                 {&kv_self::s_enemy_name, "Bo"},      {&kv_self::s_enemy_health, 20},
                 {&kv_self::enemy_power, 0},          {&kv_self::custom, false},
                 {&kv_self::my_number, 1},            {&kv_self::my_weakness, "fire"},
                 {&kv_self::weakness_learn, false},   {&kv_self::modifier_attack, 0},
                 {&kv_self::boost_chance, 0},         {&kv_self::desp_mod, 1},
                 {&kv_self::my_exp_bonus, 0},         {&kv_self::prepared, false},
                 {&kv_self::attacked_this_turn, 0},   {&kv_self::monster_skill_name, ""},
                 {&kv_self::move_brace, 0},           {&kv_self::move_dodge, 0},
                 {&kv_self::enemy_run, 0},            {&kv_self::enemy_reward, "Old Key"},
                 {&kv_self::enemy_reward_type, "item"}, {&kv_self::combatmod_blessedshell, 0},
                 {&kv_self::action_offensive, 1},     {&kv_self::action_defensive, 1},
                 {&kv_self::action_spiritual, 1},     {&kv_self::action_support, 1}})
            Set(*s.ref, s.value);
        Set(kv_self::extra_damage, ArrayOf({0, 0, 0, 0}));
        Set(kv_self::enemy_sprite, ArrayOf({ArrayOf({1, 1, 10, 1}), ArrayOf({2, 2, 10, 2}), ArrayOf({3, 3, 10, 3})}));
        Set(kv_self::sprite_timer, ArrayOf({5, 5, 5}));
        Set(kv_self::specialsprite_timer, ArrayOf({5}));
        Set(kv_self::temp_ritual, ArrayOf({}));
        for (const Start& s : std::vector<Start>{
                 {&kv_global::item_eq_name, "No Weapon"}, {&kv_global::item_eq_type, "blunt"},
                 {&kv_global::item_eq_damage, 3},         {&kv_global::item_eq_basechance, 70},
                 {&kv_global::level, 1},                  {&kv_global::status_panic, 0},
                 {&kv_global::status_cutarmsinew, 0},     {&kv_global::status_tornmuscle, 0},
                 {&kv_global::status_mangledhand, 0},     {&kv_global::status_ringingears, 0},
                 {&kv_global::ally_ryoko, 0},             {&kv_global::ally_junko, 0},
                 {&kv_global::upgrade_cqctraining, 0},    {&kv_global::upgrade_swingandhit, 0},
                 {&kv_global::upgrade_fasthands, 0},      {&kv_global::upgrade_stealth, 0},
                 {&kv_global::upgrade_runningshoes, 0},   {&kv_global::shadows, 0},
                 {&kv_global::experience, 0},             {&kv_global::doom, 10},
                 {&kv_global::body, 5},                   {&kv_global::sanity, 5},
                 {&kv_global::ammo, 0},                   {&kv_global::combat_tutorial, 1},
                 {&kv_global::mystery_end_choice, 0}})
            SetGlobal(*s.ref, s.value);
        SetGlobal(kv_global::item_eq_attack, ArrayOf({"", "PUNCH", "KICK"}));
        SetGlobal(kv_global::item_eq_firearm, ArrayOf({0, 4}));
        SetGlobal(kv_global::dodo_effect, ArrayOf({0, 0, 0, 0, 0, 0}));
        SetGlobal(kv_global::ritual, ArrayOf({ArrayOf({0}), ArrayOf({false})}));
        for (int r = 0; r < 13; ++r)
            for (int c = 0; c < 9; ++c) kiv::Var(g_GlobalObject, kv_global::achiev.id).set(r, c, "");
        Clear();
    }
    double H() const { return V(kv_self::enemy_health).real(); }

    // Everything a move leaves to look at, emptied: the log, the recorded
    // calls, the errors and the console.
    void Clear() {
        B("instance_destroy", {kv_object::o_popup});
        rec::Calls().clear();
        errors().clear();
        Lines().clear();
    }
    void Fire(const char* name) { Run(kiv_Script_combat_action, {name}, fight_); }
    // The next `random` calls answer these rolls, the next `choose` calls
    // pick these arguments (0 the first).
    static void Rolls(std::vector<double> rolls) { rec::Answer("random", std::move(rolls)); }
    static void Picks(std::vector<double> picks) { rec::Answer("choose", std::move(picks), true); }

    // The sounds played and the objects made at (0, 0) (the effects and
    // item cards' temporary instances are made elsewhere), in order.
    static std::vector<std::string> Sounds() { return Tail("audio_play_sound "); }
    static std::vector<std::string> Effects() { return Tail("instance_create_depth 0 0 "); }
    static std::vector<std::string> Tail(const std::string& start) {
        std::vector<std::string> out;
        for (const std::string& c : rec::Calls()) {
            if (c.compare(0, start.size(), start) != 0) continue;
            std::string rest = c.substr(start.size());
            if (start.find("instance_create_depth") != std::string::npos) out.push_back(rest.substr(rest.rfind(' ') + 1));
            else out.push_back(rest.substr(0, rest.find(' ')));
        }
        return out;
    }
    // The draws made, "choose 0 0 1" each.
    static std::vector<std::string> Draws() {
        std::vector<std::string> out;
        for (const std::string& c : rec::Calls())
            if (c.rfind("choose", 0) == 0 || c.rfind("random", 0) == 0) out.push_back(c);
        return out;
    }
    bool Reported(const std::string& script) const {
        for (const std::string& m : errors().messages())
            if (m.find("Script " + script + " is not") != std::string::npos) return true;
        return false;
    }

    QVObjectBase* dtb_ = nullptr;
};

using Lines_ = std::vector<std::string>;

TEST_F(Actions, ANameOutsideTheMovesDoesNothing) {
    rec::Record("random");
    rec::Record("choose");
    for (const char* name : {"", "atk", "ATTACK", "KICK ", "Escape"}) {
        Clear();
        Fire(name);
        EXPECT_TRUE(rec::Calls().empty()) << "'" << name << "': " << rec::Calls()[0];
        EXPECT_TRUE(Logged().empty()) << name;
        EXPECT_EQ(H(), 20) << name;
        EXPECT_EQ(V(kv_self::attacked_this_turn).real(), 0) << name;
        EXPECT_TRUE(ScriptErrors().empty()) << name;
    }
    // No argument at all, or no text.
    Run(kiv_Script_combat_action, {}, fight_);
    Run(kiv_Script_combat_action, {kiv::Value()}, fight_);
    Run(kiv_Script_combat_action, {43}, fight_);
    Run(kiv_Script_combat_action, {ArrayOf({"ATK"})}, fight_);
    EXPECT_TRUE(rec::Calls().empty());
    EXPECT_TRUE(ScriptErrors().empty());
}

TEST_F(Actions, TheMovesOfTheirOwnScriptsReachBuiltCode) {
    struct Case {
        const char* name;
        const char* script;
    };
    const Case cases[] = {
        {"ALLY ATK", "combat_action_ally"},
        {"DISTR", "combat_action_ally"},
        {"SACRIFICE", "combat_action_ally"},
        {"MINIVAN", "combat_action_gardener"},
        {"PROTECT SHIRO", "combat_action_gardener"},
        {"LEAD SHIRO", "combat_action_gardener"},
        {"CHOP YOUR WAY OUT (2)", "combat_action_gardener"},
        {"CHOP YOUR WAY OUT (1)", "combat_action_gardener"},
        {"SHIRO WHAT", "combat_action_gardener"},
        {"ATK.TEACHER", "combat_action_story"},
        {"UNPLUG A PATIENT", "combat_action_story"},
        {"KILL GUEST", "combat_action_story"},
        {"BURN IT ALL DOWN", "combat_action_story"},
        {"MANHOLEA", "combat_action_story"},
        {"MANHOLEB", "combat_action_story"},
        {"SVR KICK", "combat_action_spiritual"},
        {"SEVER", "combat_action_spiritual"},
        {"OFFERING", "combat_action_spiritual"},
        {"MED", "combat_action_spiritual"},
        {"RAMBLING", "combat_action_spiritual"},
        {"PRAY", "combat_action_spiritual"},
        {"EVIL_STAMINA1", "combat_action_evil"},
        {"EVIL_STAMINA2", "combat_action_evil"},
        {"EVIL_STAMINA3", "combat_action_evil"},
        {"EVIL_REASON1", "combat_action_evil"},
        {"EVIL_REASON2", "combat_action_evil"},
        {"EVIL_REASON3", "combat_action_evil"},
        {"EVIL_ENCOUNTER", "combat_action_evil"},
        {"DESP", "combat_action_priest"},
        {"PRIEST", "combat_action_priest"},
        {"GLITCH", "combat_action_eye"},
        {"+", "combat_action_eye"},
        {"EYE", "combat_action_eye"},
    };
    const char* scripts[] = {"combat_action_ally",      "combat_action_gardener", "combat_action_story",
                             "combat_action_spiritual", "combat_action_evil",     "combat_action_priest",
                             "combat_action_eye"};
    for (const Case& c : cases) {
        Clear();
        Fire(c.name);
        // Each of the seven is built: the move reaches code and no script on
        // its way reports itself missing. What each move does is checked with
        // the moves themselves.
        for (const char* s : scripts) EXPECT_FALSE(Reported(s)) << c.name << " " << s;
        for (const std::string& m : errors().messages())
            EXPECT_EQ(m.find(" is not"), std::string::npos) << c.name << ": " << m;
    }
}

TEST_F(Actions, EveryHitFirstRunsTheScissorsTheMangledHandAndTheTwoEnemiesThatAnswerIt) {
    struct Case {
        const char* what;
        std::function<void()> setUp;
        std::vector<double> picks;
        double doom, body;
        Lines_ logged;
        std::vector<std::string> effects, sounds, draws;
        std::vector<double> layer0, layer1;  // enemy_sprite[0] and [1] afterwards
        double special;                      // specialsprite_timer[0] afterwards
    };
    const std::vector<double> kLayer0 = {1, 1, 10, 1}, kLayer1 = {2, 2, 10, 2};
    auto scissors = [&]() { SetGlobal(kv_global::item_eq_name, T(kv_self::trnsl_scissors)[0]); };
    auto hand = [&]() { SetGlobal(kv_global::status_mangledhand, 1); };
    auto swimmer = [&]() {
        Set(kv_self::monster_skill_name, T(kv_self::e11_setup)[2]);
        kiv::Var(fight_, kv_self::enemy_sprite.id).set(0, 0, 29);
    };
    auto model = [&]() { Set(kv_self::enemy_name, T(kv_self::e23_setup)[0]); };
    std::string cut = Text(T(kv_self::trnsl_scissors)[4]), mangled = Text(T(kv_self::trnsl_stat_mangledhand)[4]),
                mask = Text(T(kv_self::e23)[8]);
    // The blood splat draws its own look as it is made.
    const std::string k8 = "choose 0 0 0 0 0 1 1 1", k3 = "choose 0 0 1", splat = "choose 0 2";
    const Case cases[] = {
        {"nothing", [&]() {}, {}, 10, 5, {}, {}, {}, {}, kLayer0, kLayer1, 5},
        {"scissors, no cut", scissors, {4}, 10, 5, {}, {}, {}, {k8}, kLayer0, kLayer1, 5},
        {"scissors cut", scissors, {5}, 11, 5, {cut}, {}, {}, {k8}, kLayer0, kLayer1, 5},
        {"mangled hand, no pain", hand, {1}, 10, 5, {}, {}, {}, {k3}, kLayer0, kLayer1, 5},
        {"mangled hand hurts", hand, {2}, 10, 4, {mangled}, {}, {}, {k3}, kLayer0, kLayer1, 5},
        {"both, doom then stamina",
         [&]() { scissors(), hand(); }, {7, 2}, 11, 4, {cut, mangled}, {}, {}, {k8, k3}, kLayer0, kLayer1, 5},
        {"swimmer holds", swimmer, {0}, 10, 5, {}, {}, {}, {k3}, {29, 1, 10, 1}, kLayer1, 5},
        {"swimmer bursts", swimmer, {2}, 10, 4, {}, {"859"}, {"69"}, {k3, splat}, {30, 30, 10, 1}, kLayer1, 0},
        {"swimmer already burst",
         [&]() { swimmer(), kiv::Var(fight_, kv_self::enemy_sprite.id).set(0, 0, 30); },
         {}, 10, 5, {}, {}, {}, {}, {30, 1, 10, 1}, kLayer1, 5},
        {"skill without the picture", [&]() { Set(kv_self::monster_skill_name, T(kv_self::e11_setup)[2]); },
         {}, 10, 5, {}, {}, {}, {}, kLayer0, kLayer1, 5},
        {"model unmasked", model, {}, 10, 5, {mask}, {"859"}, {}, {splat}, kLayer0, {0, 0, 10, 0}, 0},
        {"model already unmasked",
         [&]() { model(), kiv::Var(fight_, kv_self::enemy_sprite.id).set(1, 3, 0); },
         {}, 10, 5, {}, {}, {}, {}, kLayer0, {2, 2, 10, 0}, 5},
    };
    for (const Case& c : cases) {
        Reset();
        c.setUp();
        Picks(c.picks);
        Clear();
        Run(kiv_Script_miniaction_whenattack, {}, fight_);
        EXPECT_EQ(Global(kv_global::doom).real(), c.doom) << c.what;
        EXPECT_EQ(Global(kv_global::body).real(), c.body) << c.what;
        EXPECT_EQ(Logged(), c.logged) << c.what;
        EXPECT_EQ(Effects(), c.effects) << c.what;
        EXPECT_EQ(Sounds(), c.sounds) << c.what;
        EXPECT_EQ(Draws(), c.draws) << c.what;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(V(kv_self::enemy_sprite)[0][i].real(), c.layer0[i]) << c.what << " layer 0 [" << i << "]";
            EXPECT_EQ(V(kv_self::enemy_sprite)[1][i].real(), c.layer1[i]) << c.what << " layer 1 [" << i << "]";
        }
        EXPECT_EQ(V(kv_self::specialsprite_timer)[0].real(), c.special) << c.what;
        EXPECT_TRUE(ScriptErrors().empty()) << c.what << ": " << ScriptErrors()[0];
    }
}

// One strike's case: the state set up, the roll and the pick of the
// weapon's way of striking (0 the first kind, 1 the second), and what it
// leaves.
struct Strike {
    const char* what;
    std::function<void()> setUp;
    double roll;
    double pick;
    double first, second;  // the two enemies' health afterwards
    Lines_ logged;
    std::vector<std::string> effects, sounds;
    double modifierAfter, prepAfter;  // modifier_attack and extra_damage[2]
};

TEST_F(Actions, AWeaponAttackRollsAgainstItsChanceAndTellsAndTakesItsDamage) {
    auto prepared = [&] { Set(kv_self::modifier_attack, 100), kiv::Var(fight_, kv_self::extra_damage.id).set(2, 2); };
    auto kinds = [&](std::vector<kiv::Value> k) { SetGlobal(kv_global::item_eq_attack, ArrayOf(k)); };
    const std::vector<std::string> hit = {"856", "27"}, miss = {"41"};
    const Strike cases[] = {
        // 70 − 0 + 10 × 1: a roll of 80 hits, 80.01 misses.
        {"the chance's edge", [] {}, 80, 0, 17, 20, {"c136 Aya! (-3 c199)"}, {"856"}, {"27"}, 0, 0},
        {"just past it", [] {}, 80.01, 1, 20, 20, {"c102"}, {}, {"41"}, 0, 0},
        {"every term of the chance: 70 − 5 + 20 + 7 − 10 − 10 + 3 = 75",
         [&] {
             Set(kv_self::enemy_power, 5), SetGlobal(kv_global::level, 2), Set(kv_self::modifier_attack, 7);
             SetGlobal(kv_global::status_panic, 1), Set(kv_self::boost_chance, 3);
             SetGlobal(kv_global::dodo_effect, ArrayOf({0, 1, 0, 0, 0, 0}));
         },
         75, 1, 17, 20, {"c137 Aya! (-3 c199)"}, {"856"}, {"27"}, 0, 0},
        {"the same a hair above", [&] {
             Set(kv_self::enemy_power, 5), SetGlobal(kv_global::level, 2), Set(kv_self::modifier_attack, 7);
             SetGlobal(kv_global::status_panic, 1), Set(kv_self::boost_chance, 3);
             SetGlobal(kv_global::dodo_effect, ArrayOf({0, 1, 0, 0, 0, 0}));
         },
         75.5, 0, 20, 20, {"c102"}, {}, {"41"}, 7, 0},
        {"a chance below nothing never hits", [&] { Set(kv_self::enemy_power, 81); }, 0, 0, 20, 20, {"c102"}, {}, {"41"}, 0, 0},
        {"prepared: the miss keeps the preparation", [&] { prepared(), Set(kv_self::enemy_power, 181); },
         0, 0, 20, 20, {"c102"}, {}, {"41"}, 100, 2},
        {"prepared: the hit spends it", [&] { prepared(), Set(kv_self::enemy_power, 90); },
         90, 0, 15, 20, {"c136 Aya! (-5 c199)"}, {"856"}, {"27"}, 0, 0},
        {"damage doubled, then every bonus and injury",
         [&] {
             Set(kv_self::desp_mod, 2), SetGlobal(kv_global::ally_ryoko, 1), SetGlobal(kv_global::status_tornmuscle, 1);
             Set(kv_self::extra_damage, ArrayOf({2, 0, 0, 3}));
         },
         0, 0, 9, 20, {"c136 Aya! (-11 c199)"}, {"856"}, {"27"}, 0, 0},
        {"a weak blow still deals 1",
         [&] {
             SetGlobal(kv_global::item_eq_damage, 1), SetGlobal(kv_global::status_cutarmsinew, 1);
             SetGlobal(kv_global::status_tornmuscle, 1);
         },
         0, 0, 19, 20, {"c136 Aya! (-1 c199)"}, {"856"}, {"27"}, 0, 0},
        {"the table enemy's weakness, first found: the slash, the line, the weakness",
         [&] { SetGlobal(kv_global::item_eq_type, "fire"), kinds({"", "SLASH", "STAB"}); },
         0, 0, 16, 20, {"c139 Aya! (-4 c199)", "c273"}, {"857", "856"}, {"27"}, 0, 0},
        {"the weakness known: the point without the line",
         [&] { SetGlobal(kv_global::item_eq_type, "fire"), kinds({"", "SLASH", "STAB"}), Set(kv_self::weakness_learn, true); },
         0, 1, 16, 20, {"c138 Aya! (-4 c199)"}, {"856"}, {"27"}, 0, 0},
        {"a mod enemy's own weakness: no line",
         [&] { SetGlobal(kv_global::item_eq_type, "blade"), Set(kv_self::custom, true), Set(kv_self::my_weakness, "blade"); },
         0, 0, 16, 20, {"c136 Aya! (-4 c199)"}, {"856"}, {"27"}, 0, 0},
        {"a mod enemy is not judged by the table",
         [&] { SetGlobal(kv_global::item_eq_type, "fire"), Set(kv_self::custom, true), Set(kv_self::my_weakness, "blade"); },
         0, 0, 17, 20, {"c136 Aya! (-3 c199)"}, {"856"}, {"27"}, 0, 0},
        {"an enemy neither from the table nor a mod has no weakness",
         [&] { SetGlobal(kv_global::item_eq_type, "fire"), Set(kv_self::custom, 2); },
         0, 0, 17, 20, {"c136 Aya! (-3 c199)"}, {"856"}, {"27"}, 0, 0},
        {"the second enemy aimed at, judged by the first's row",
         [&] { Set(kv_self::second_enemy, true), Set(kv_self::second_target, 1), SetGlobal(kv_global::item_eq_type, "fire"); },
         0, 0, 20, 16, {"c136 Bo! (-4 c199)", "c273"}, {"856"}, {"27"}, 0, 0},
        {"the aim is not looked at without a second enemy", [&] { Set(kv_self::second_target, 1); },
         0, 0, 17, 20, {"c136 Aya! (-3 c199)"}, {"856"}, {"27"}, 0, 0},
        {"an aim at nobody hurts nobody", [&] { Set(kv_self::second_enemy, true), Set(kv_self::second_target, 2); },
         0, 0, 20, 20, {"c136 ! (-3 c199)"}, {"856"}, {"27"}, 0, 0},
        {"a firearm at close quarters", [&] {
             SetGlobal(kv_global::item_eq_firearm, ArrayOf({1, 4})), SetGlobal(kv_global::upgrade_cqctraining, 1);
         },
         0, 0, 16, 20, {"c136 Aya! (-4 c199)"}, {"856"}, {"27"}, 0, 0},
        {"no close-quarters bonus for a melee weapon, whatever it was",
         [&] { SetGlobal(kv_global::upgrade_cqctraining, 1), Set(kv_self::extra_damage, ArrayOf({0, 1, 0, 0})); },
         0, 0, 17, 20, {"c136 Aya! (-3 c199)"}, {"856"}, {"27"}, 0, 0},
        {"a way of striking the table does not know: silent damage", [&] { kinds({"", "POKE", "POKE"}); },
         0, 0, 17, 20, {}, {"856"}, {"27"}, 0, 0},
        {"each known way's words", [&] { kinds({"", "BASH", "BURN"}); }, 0, 1, 17, 20, {"c145 Aya! (-3 c199)"}, {"856"}, {"27"}, 0, 0},
        {"in Japanese the word comes first", [&] { SetGlobal(kv_global::language, 1), kinds({"", "SAW", "BASH"}); },
         0, 0, 17, 20, {"あなたはAyaを見抜いた! (j199 -3)"}, {"856"}, {"27"}, 0, 0},
    };
    for (const Strike& c : cases) {
        Reset();
        c.setUp();
        Rolls({c.roll});
        Picks({c.pick});
        Clear();
        Fire("ATK");
        EXPECT_EQ(H(), c.first) << c.what;
        EXPECT_EQ(V(kv_self::s_enemy_health).real(), c.second) << c.what;
        EXPECT_EQ(Logged(), c.logged) << c.what;
        EXPECT_EQ(Effects(), c.effects) << c.what;
        EXPECT_EQ(Sounds(), c.sounds) << c.what;
        EXPECT_EQ(V(kv_self::modifier_attack).real(), c.modifierAfter) << c.what;
        EXPECT_EQ(V(kv_self::extra_damage)[2].real(), c.prepAfter) << c.what;
        EXPECT_EQ(V(kv_self::roll).real(), c.roll) << c.what;
        EXPECT_EQ(V(kv_self::rolled).real(), c.sounds == std::vector<std::string>{"41"} ? 0 : 1) << c.what;
        EXPECT_EQ(V(kv_self::iu).real(), c.pick + 1) << c.what << ": drawn on a miss too";
        EXPECT_EQ(V(kv_self::boost_chance).real(), 0) << c.what;
        EXPECT_EQ(V(kv_self::attacked_this_turn).real(), 1) << c.what;
        EXPECT_EQ(Draws(), (Lines_{"random 100", "choose 1 2"})) << c.what;
        EXPECT_TRUE(ScriptErrors().empty()) << c.what << ": " << ScriptErrors()[0];
    }
}

TEST_F(Actions, AStrongAttackFloorsOneAndAHalfTimesTheWeaponAndTheRestAsTheAttack) {
    struct Case {
        double damage, desp, extra0;
        double dealt;
    };
    // 4.5 → 4, 1.5 → 1, 3.75 → 3, −1.5 → −2 (then 5 more: 3), and a sum
    // below 1 raised to 1.
    for (const Case& c : {Case{3, 1, 0, 4}, Case{1, 1, 0, 1}, Case{5, 0.5, 0, 3}, Case{-1, 1, 5, 3}, Case{-1, 1, 0, 1}}) {
        Reset();
        SetGlobal(kv_global::item_eq_damage, c.damage);
        Set(kv_self::desp_mod, c.desp);
        kiv::Var(fight_, kv_self::extra_damage.id).set(0, c.extra0);
        Rolls({0});
        Picks({0});
        Clear();
        Fire("S.ATK");
        std::string at = std::to_string(c.damage) + " × 1.5 × " + std::to_string(c.desp);
        EXPECT_EQ(H(), 20 - c.dealt) << at;
        EXPECT_EQ(Logged(), (Lines_{"c136 Aya! (-" + std::to_string((int)c.dealt) + " c199)"})) << at;
    }
    // The rest is the attack's: its chance, the weakness, the preparation
    // spent by the hit and kept by a miss, the boost spent either way.
    Reset();
    SetGlobal(kv_global::upgrade_swingandhit, 1);
    SetGlobal(kv_global::item_eq_type, "fire");
    Fire("PREP");
    Set(kv_self::enemy_power, 190);  // 70 − 190 + 10 + 100 + 5: below nothing
    Set(kv_self::boost_chance, 5);
    Rolls({0, 0});
    Picks({0, 0});
    Clear();
    Fire("S.ATK");
    EXPECT_EQ(Logged(), (Lines_{"c102"}));
    EXPECT_EQ(V(kv_self::boost_chance).real(), 0);
    EXPECT_EQ(V(kv_self::modifier_attack).real(), 100);
    Set(kv_self::enemy_power, 0);
    Clear();
    Fire("S.ATK");
    EXPECT_EQ(Logged(), (Lines_{"c136 Aya! (-7 c199)", "c273"})) << "4 + the preparation's 2 + the weakness";
    EXPECT_EQ(H(), 13);
    EXPECT_EQ(V(kv_self::modifier_attack).real(), 0);
    EXPECT_EQ(V(kv_self::extra_damage)[2].real(), 0);
    EXPECT_EQ(V(kv_self::attacked_this_turn).real(), 1);
}

TEST_F(Actions, PreparingSetsTheSameValuesHoweverOftenAndTheBonusOnlyWithThePerk) {
    for (double perk : {0.0, 1.0, 2.0}) {
        Reset();
        SetGlobal(kv_global::upgrade_swingandhit, perk);
        Clear();
        Fire("PREP");
        Fire("PREP");
        EXPECT_TRUE(V(kv_self::prepared).truth()) << perk;
        EXPECT_EQ(V(kv_self::modifier_attack).real(), 100) << perk;
        EXPECT_EQ(V(kv_self::extra_damage)[2].real(), perk == 1 ? 2 : 0) << perk;
        EXPECT_EQ(Logged(), (Lines_{"c103", "c103"})) << perk;
        EXPECT_EQ(Sounds(), (std::vector<std::string>{"41", "41"})) << perk;
        EXPECT_TRUE(Draws().empty()) << perk;
        EXPECT_EQ(V(kv_self::attacked_this_turn).real(), 0) << perk;
    }
}

TEST_F(Actions, TwoSlotsOfOneNameResolveTwice) {
    Rolls({10, 90});
    Picks({0, 1});
    Fire("ATK");
    Fire("ATK");
    EXPECT_EQ(Logged(), (Lines_{"c136 Aya! (-3 c199)", "c102"}));
    EXPECT_EQ(Draws(), (Lines_{"random 100", "choose 1 2", "random 100", "choose 1 2"}));
    EXPECT_EQ(H(), 17);
}

TEST_F(Actions, AKickAndABiteRollTheUnarmedChanceAndDealTheirOwnDamage) {
    struct Case {
        const char* what;
        const char* move;
        std::function<void()> setUp;
        double roll, pick;  // pick: 0 a punch, 1 a kick (the bite draws its one word)
        double first, second;
        Lines_ logged;
        std::vector<std::string> sounds;
        bool unlocked;  // the strong kick's achievement
    };
    auto injured = [&] { SetGlobal(kv_global::status_cutarmsinew, 1), SetGlobal(kv_global::status_tornmuscle, 1); };
    auto pair = [&] { Set(kv_self::second_enemy, true), Set(kv_self::second_target, 1); };
    const Case cases[] = {
        {"the chance is 80 with nothing else", "KICK", [] {}, 80, 0, 18, 20, {"c136 Aya! (-2 c199)"}, {"27"}, false},
        {"80.01 misses", "KICK", [] {}, 80.01, 0, 20, 20, {"c102"}, {"41"}, false},
        {"panic 2 and the item's mark 1: 50", "KICK",
         [&] { SetGlobal(kv_global::status_panic, 2), SetGlobal(kv_global::dodo_effect, ArrayOf({0, 1, 0, 0, 0, 0})); },
         50, 1, 18, 20, {"c137 Aya! (-2 c199)"}, {"27"}, false},
        {"… and 50.5 misses", "KICK",
         [&] { SetGlobal(kv_global::status_panic, 2), SetGlobal(kv_global::dodo_effect, ArrayOf({0, 1, 0, 0, 0, 0})); },
         50.5, 1, 20, 20, {"c102"}, {"41"}, false},
        {"the weapon, the level and the enemy's power do not count", "KICK",
         [&] { SetGlobal(kv_global::item_eq_basechance, 0), SetGlobal(kv_global::level, 0), Set(kv_self::enemy_power, 50); },
         80, 0, 18, 20, {"c136 Aya! (-2 c199)"}, {"27"}, false},
        {"the modifier and the boost count", "KICK", [&] { Set(kv_self::modifier_attack, 10), Set(kv_self::boost_chance, 5); },
         95, 0, 18, 20, {"c136 Aya! (-2 c199)"}, {"27"}, false},
        {"both injuries: at least 1", "KICK", injured, 0, 0, 19, 20, {"c136 Aya! (-1 c199)"}, {"27"}, false},
        {"the item's kick mark adds 2 a point", "KICK",
         [&] { SetGlobal(kv_global::dodo_effect, ArrayOf({0, 0, 0, 0, 0, 2})); }, 0, 1, 14, 20, {"c137 Aya! (-6 c199)"}, {"27"}, false},
        {"a kick of 9 unlocks nothing", "KICK",
         [&] { Set(kv_self::desp_mod, 2), SetGlobal(kv_global::ally_junko, 1), Set(kv_self::extra_damage, ArrayOf({4, 0, 0, 0})); },
         0, 1, 11, 20, {"c137 Aya! (-9 c199)"}, {"27"}, false},
        {"a kick of 10 unlocks the achievement", "KICK",
         [&] { Set(kv_self::desp_mod, 2), SetGlobal(kv_global::ally_junko, 1), Set(kv_self::extra_damage, ArrayOf({5, 0, 0, 0})); },
         0, 1, 10, 20, {"c137 Aya! (-10 c199)", "Achievement unlocked!"}, {"27"}, true},
        {"the second enemy aimed at", "KICK", pair, 0, 0, 20, 18, {"c136 Bo! (-2 c199)"}, {"27"}, false},
        {"a kick in Japanese", "KICK", [&] { SetGlobal(kv_global::language, 1); }, 0, 1, 18, 20,
         {"あなたはAyaを蹴った! (j199 -2)"}, {"27"}, false},
        {"a bite of 3", "TEETH", [] {}, 80, 0, 17, 20, {"c112 Aya! (-3 c199)"}, {"27"}, false},
        {"a bite with 2 more", "TEETH", [&] { Set(kv_self::extra_damage, ArrayOf({2, 0, 0, 0})); }, 0, 0, 15, 20,
         {"c112 Aya! (-5 c199)"}, {"27"}, false},
        {"a bite has no floor", "TEETH", [&] { injured(), Set(kv_self::extra_damage, ArrayOf({-2, 0, 0, 0})); }, 0, 0, 21,
         20, {"c112 Aya! (--1 c199)"}, {"27"}, false},
        {"a bite always at the first enemy", "TEETH", pair, 0, 0, 17, 20, {"c112 Aya! (-3 c199)"}, {"27"}, false},
        {"a bite reads the same in Japanese", "TEETH", [&] { SetGlobal(kv_global::language, 1); }, 0, 0, 17, 20,
         {"c112 Aya! (-3 j199)"}, {"27"}, false},
        {"a missed bite", "TEETH", [] {}, 81, 0, 20, 20, {"c102"}, {"41"}, false},
    };
    for (const Case& c : cases) {
        Reset();
        c.setUp();
        Set(kv_self::modifier_attack, V(kv_self::modifier_attack));
        Rolls({c.roll});
        Picks({c.pick});
        Clear();
        Fire(c.move);
        bool hit = c.sounds[0] == "27";
        EXPECT_EQ(H(), c.first) << c.what;
        EXPECT_EQ(V(kv_self::s_enemy_health).real(), c.second) << c.what;
        EXPECT_EQ(Logged(), c.logged) << c.what;
        EXPECT_EQ(Sounds(), c.sounds) << c.what;
        EXPECT_EQ(Effects(), hit ? std::vector<std::string>{"856"} : std::vector<std::string>{}) << c.what;
        std::string words = std::string(c.move) == "KICK" ? "choose PUNCH KICK" : "choose BITE";
        Lines_ draws = {"random 100"};
        if (hit) draws.push_back(words);
        EXPECT_EQ(Draws(), draws) << c.what;
        EXPECT_EQ(Text(Global(kv_global::achiev)[2][0]), c.unlocked ? "yes" : "") << c.what;
        EXPECT_EQ(V(kv_self::boost_chance).real(), 0) << c.what;
        EXPECT_EQ(V(kv_self::attacked_this_turn).real(), 1) << c.what;
        EXPECT_EQ(V(kv_self::rolled).real(), hit ? 1 : 0) << c.what;
        EXPECT_TRUE(ScriptErrors().empty()) << c.what << ": " << ScriptErrors()[0];
    }
    // The strong kick's achievement is not earned again once held.
    for (const char* held : {"yes", kv_token::kAchiev[2][0]}) {
        Reset();
        kiv::Var(g_GlobalObject, kv_global::achiev.id).set(2, 0, held);
        Set(kv_self::extra_damage, ArrayOf({8, 0, 0, 0}));
        Rolls({0});
        Fire("KICK");
        EXPECT_EQ(Text(Global(kv_global::achiev)[2][0]), held);
    }
}

TEST_F(Actions, AnImprovisedWeaponIsOneCardOrTwoWithQuickHands) {
    struct Case {
        const char* what;
        double fasthands;
        bool token;  // the achievement earned in an earlier run
        std::vector<double> picks;
        std::vector<std::string> items;  // the item cards handed out
    };
    const std::string stick = std::to_string(kv_object::itm_063_woodenstick),
                      bottle = std::to_string(kv_object::itm_069_brokenbottle),
                      empty = std::to_string(kv_object::itm_035_emptybottle),
                      brick = std::to_string(kv_object::itm_119_brick);
    const Case cases[] = {
        {"a stick", 0, false, {0}, {stick}},
        {"a broken bottle", 0, true, {1}, {bottle}},
        {"quick hands: an empty bottle too", 1, false, {0}, {stick, empty}},
        {"quick hands and the earlier run: a brick", 1, true, {1, 0}, {bottle, brick}},
        {"quick hands and the earlier run: an empty bottle", 2, true, {0, 1}, {stick, empty}},
    };
    for (const Case& c : cases) {
        Reset();
        SetGlobal(kv_global::upgrade_fasthands, c.fasthands);
        kiv::Var(g_GlobalObject, kv_global::achiev.id).set(4, 7, c.token ? kv_token::kAchiev[4][7] : "yes");
        SetGlobal(kv_global::combat_tutorial, 0);
        Picks(c.picks);
        Clear();
        Fire("IMPROV");
        std::vector<std::string> items;
        for (const std::string& call : rec::Calls())
            if (call.rfind("instance_create_depth 500 500 ", 0) == 0) items.push_back(call.substr(call.rfind(' ') + 1));
        EXPECT_EQ(items, c.items) << c.what;
        Lines_ draws = {"choose " + stick + " " + bottle};
        if (c.fasthands > 0 && c.token) draws.push_back("choose " + brick + " " + empty);
        EXPECT_EQ(Draws(), draws) << c.what;
        EXPECT_EQ(Effects(), (std::vector<std::string>{"847"})) << c.what;
        EXPECT_EQ(Sounds(), (std::vector<std::string>{"27"})) << c.what;
        ASSERT_FALSE(Logged().empty()) << c.what;
        EXPECT_EQ(Logged()[0], "c202") << c.what;
        EXPECT_EQ(Logged().size(), 1 + c.items.size()) << c.what << ": a line for each card";
        EXPECT_EQ(Global(kv_global::combat_tutorial).real(), 1) << c.what;
        EXPECT_EQ(V(kv_self::attacked_this_turn).real(), 0) << c.what;
        EXPECT_EQ(H(), 20) << c.what;
        EXPECT_TRUE(ScriptErrors().empty()) << c.what << ": " << ScriptErrors()[0];
    }
    SetGlobal(kv_global::combat_tutorial, 3);
    Fire("IMPROV");
    EXPECT_EQ(Global(kv_global::combat_tutorial).real(), 3) << "only a tutorial not begun is marked";
}

TEST_F(Actions, TheDefensiveSupportAndRitualMovesSetTheirMarksAndNeverHurt) {
    struct Case {
        const char* move;
        double experience;
        Lines_ logged;
        std::vector<std::string> effects, sounds;
        double brace, dodge, bonus, experienceAfter, attacked;
    };
    const Case cases[] = {
        {"BRACE", 0, {"c183"}, {"850"}, {"27"}, 1, 0, 0, 0, 0},
        {"DODGE", 0, {"c184"}, {"850"}, {"27"}, 0, 1, 0, 0, 0},
        {"CMB", 4, {"c195"}, {}, {}, 0, 0, 0, 4, 0},
        {"CMB", 5, {"c194"}, {}, {}, 0, 0, 10, 0, 0},
        {"CMB", 12, {"c194"}, {}, {}, 0, 0, 10, 7, 0},
        {"BOW", 0, {"c200"}, {}, {"41"}, 0, 0, 0, 0, 1},
        {"CLAP", 0, {"c201"}, {}, {"41"}, 0, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        Reset();
        SetGlobal(kv_global::experience, c.experience);
        Clear();
        Fire(c.move);
        std::string at = std::string(c.move) + " " + std::to_string(c.experience);
        EXPECT_EQ(Logged(), c.logged) << at;
        EXPECT_EQ(Effects(), c.effects) << at;
        EXPECT_EQ(Sounds(), c.sounds) << at;
        EXPECT_EQ(V(kv_self::move_brace).real(), c.brace) << at;
        EXPECT_EQ(V(kv_self::move_dodge).real(), c.dodge) << at;
        EXPECT_EQ(V(kv_self::my_exp_bonus).real(), c.bonus) << at;
        EXPECT_EQ(Global(kv_global::experience).real(), c.experienceAfter) << at;
        EXPECT_EQ(V(kv_self::attacked_this_turn).real(), c.attacked) << at;
        EXPECT_EQ(H(), 20) << at;
        EXPECT_TRUE(Draws().empty()) << at;
    }
    // Bow, bow, clap: the gestures in order, counted, and the ritual to be
    // judged at the turn's end.
    Reset();
    Fire("BOW");
    Fire("BOW");
    Fire("CLAP");
    kiv::Value gestures = V(kv_self::temp_ritual);
    ASSERT_EQ(B("array_length", {gestures}).real(), 3);
    EXPECT_EQ(gestures[0].real(), 1);
    EXPECT_EQ(gestures[1].real(), 1);
    EXPECT_EQ(gestures[2].real(), 0);
    EXPECT_EQ(Global(kv_global::ritual)[0][0].real(), 3);
    EXPECT_TRUE(Global(kv_global::ritual)[1][0].truth());
    // The combat skill bought twice adds up.
    SetGlobal(kv_global::experience, 10);
    Fire("CMB");
    Fire("CMB");
    EXPECT_EQ(V(kv_self::my_exp_bonus).real(), 20);
}

TEST_F(Actions, AFlightCostsDoomAtOnceAndEndsTheFightWithoutItsReward) {
    struct Case {
        const char* what;
        const char* move;
        double stealth, shoes;
        bool candle;
        double shadows, number;
        double doomAdded;
        double experienceAfter;
        double secondAfter;
        double endChoice;
    };
    const Case cases[] = {
        {"plain", "ESCAPE", 0, 0, false, 0, 1, 5, 0, 0, 0},
        {"running shoes", "ESCAPE", 0, 1, false, 0, 1, 3, 0, 0, 0},
        {"the small candle", "ESCAPE", 0, 0, true, 0, 1, 3, 0, 0, 0},
        {"shoes and candle", "ESCAPE", 0, 2, true, 0, 1, 1, 0, 0, 0},
        {"unseen: nothing whatever the perks", "ESCAPE", 0, 1, true, 1, 1, 0, 0, 0, 0},
        {"stealth: experience", "ESCAPE", 1, 0, false, 0, 1, 5, 10, 0, 0},
        {"a stealth of 2 is none", "ESCAPE", 2, 0, false, 0, 1, 5, 0, 0, 0},
        {"the special flight", "S.RUN", 0, 0, false, 0, 1, 5, 0, 12, 0},
        {"against 75 with shoes", "S.RUN", 0, 1, false, 0, 75, 3, 0, 12, 1},
        {"against 75 with shoes and candle", "S.RUN", 0, 1, true, 0, 75, 3, 0, 12, 1},
        {"against 88, unseen, stealthy", "S.RUN", 1, 0, false, 1, 88, 0, 10, 12, 1},
    };
    for (const Case& c : cases) {
        Reset();
        Set(kv_self::second_enemy, true);
        Set(kv_self::s_enemy_health, 12);
        Set(kv_self::my_number, c.number);
        SetGlobal(kv_global::upgrade_stealth, c.stealth);
        SetGlobal(kv_global::upgrade_runningshoes, c.shoes);
        SetGlobal(kv_global::shadows, c.shadows);
        if (c.candle) SetGlobal(kv_global::item_eq_name, T(kv_self::trnsl_smallcandle)[0]);
        Clear();
        Fire(c.move);
        EXPECT_EQ(Global(kv_global::doom).real(), 10 + c.doomAdded) << c.what;
        EXPECT_EQ(Global(kv_global::experience).real(), c.experienceAfter) << c.what;
        EXPECT_EQ(Logged(), c.experienceAfter ? Lines_{Text(T(kv_self::trnsl_upgrade_extra)[49])} : Lines_{}) << c.what;
        EXPECT_EQ(V(kv_self::enemy_run).real(), 1) << c.what;
        EXPECT_EQ(H(), 0) << c.what;
        EXPECT_EQ(V(kv_self::s_enemy_health).real(), c.secondAfter) << c.what;
        EXPECT_EQ(Text(V(kv_self::enemy_reward)), "") << c.what;
        EXPECT_EQ(Text(V(kv_self::enemy_reward_type)), "") << c.what;
        EXPECT_EQ(Global(kv_global::mystery_end_choice).real(), c.endChoice) << c.what;
        EXPECT_TRUE(Draws().empty()) << c.what;
    }
}

TEST_F(Actions, AShotSpendsARoundAndTheFirstDeafensThePlayer) {
    struct Case {
        const char* what;
        double ammo, ringing, roll;
        std::function<void()> setUp;
        double health;
        Lines_ logged;
        std::vector<std::string> effects, sounds;
        bool deafened;
    };
    std::string empty = Text(T(kv_self::trnsl_policerevolver)[4]);
    const std::string injury = "New injury: Ringing Ears!";
    // 70 − 0 + 0 + 10 − 10 = 70 with nothing else.
    const Case cases[] = {
        {"no ammunition: the boost is spent all the same", 0, 0, -1, [&] { Set(kv_self::boost_chance, 9); }, 20, {empty},
         {}, {}, false},
        {"the last round hits and deafens", 1, 0, 70, [] {}, 16, {"c140 Aya!", "c193", injury}, {"850", "856"}, {"27"}, true},
        {"a miss deafens too", 1, 0, 70.5, [] {}, 20, {"c102", "c193", injury}, {}, {"41"}, true},
        {"ringing ears already", 3, 1, 0, [] {}, 16, {"c140 Aya!"}, {"850", "856"}, {"27"}, false},
        {"every term: 70 − 5 + 20 + 20 − 10 − 10 − 10 + 4 + 6 = 85",
         2, 1, 85,
         [&] {
             Set(kv_self::enemy_power, 5), Set(kv_self::my_exp_bonus, 20), SetGlobal(kv_global::level, 2);
             SetGlobal(kv_global::status_panic, 1), SetGlobal(kv_global::dodo_effect, ArrayOf({0, 1, 0, 0, 0, 0}));
             Set(kv_self::boost_chance, 4), Set(kv_self::modifier_attack, 6);
         },
         16, {"c140 Aya!"}, {"850", "856"}, {"27"}, false},
        {"the gun's damage, the bonus and the blessed shell, at the first enemy, no weakness", 1, 1, 0,
         [&] {
             Set(kv_self::extra_damage, ArrayOf({2, 5, 5, 5})), Set(kv_self::combatmod_blessedshell, 1);
             Set(kv_self::second_enemy, true), Set(kv_self::second_target, 1), SetGlobal(kv_global::item_eq_type, "fire");
             Set(kv_self::desp_mod, 2);
         },
         13, {"c140 Aya!"}, {"850", "856"}, {"27"}, false},
    };
    for (const Case& c : cases) {
        Reset();
        SetGlobal(kv_global::ammo, c.ammo);
        SetGlobal(kv_global::status_ringingears, c.ringing);
        Set(kv_self::action_offensive, 1.5);
        c.setUp();
        if (c.roll >= 0) Rolls({c.roll});
        double modifier = V(kv_self::modifier_attack).real();
        Clear();
        Fire("FIRE");
        EXPECT_EQ(H(), c.health) << c.what;
        EXPECT_EQ(V(kv_self::s_enemy_health).real(), 20) << c.what;
        EXPECT_EQ(Global(kv_global::ammo).real(), c.ammo ? c.ammo - 1 : 0) << c.what;
        EXPECT_EQ(Logged(), c.logged) << c.what;
        EXPECT_EQ(Effects(), c.effects) << c.what;
        EXPECT_EQ(Sounds(), c.sounds) << c.what;
        EXPECT_EQ(V(kv_self::attacked_this_turn).real(), c.ammo ? 1 : 0) << c.what;
        EXPECT_EQ(V(kv_self::boost_chance).real(), 0) << c.what;
        EXPECT_EQ(V(kv_self::modifier_attack).real(), modifier) << c.what;
        int cards = 0;
        for (const std::string& call : rec::Calls())
            cards += call.find(" " + std::to_string(kv_object::stat_041_ringingears)) != std::string::npos &&
                     call.rfind("instance_create_depth", 0) == 0;
        EXPECT_EQ(cards > 0, c.deafened) << c.what;
        EXPECT_DOUBLE_EQ(V(kv_self::action_offensive).real(), c.deafened ? 1.8 : 1.5) << c.what;
        EXPECT_DOUBLE_EQ(V(kv_self::action_support).real(), c.deafened ? 1.2 : 1) << c.what;
        EXPECT_TRUE(ScriptErrors().empty()) << c.what << ": " << ScriptErrors()[0];
    }
}

TEST_F(Actions, AFlashWeakensTheEnemyForTheFightAndDodgesThisTurn) {
    Fire("FLASH");
    Fire("FLASH");
    EXPECT_EQ(V(kv_self::enemy_power).real(), -20) << "no floor, adding up";
    EXPECT_EQ(V(kv_self::move_dodge).real(), 1);
    EXPECT_EQ(Logged(), (Lines_{Text(T(kv_self::trnsl_camera)[4]), Text(T(kv_self::trnsl_camera)[4])}));
    EXPECT_EQ(Effects(), (std::vector<std::string>{"850", "850"}));
    EXPECT_TRUE(Sounds().empty());
    EXPECT_EQ(V(kv_self::attacked_this_turn).real(), 0);
    EXPECT_EQ(H(), 20);
}

TEST_F(Actions, AfterAWonFightTheHammerAndTheDaggerMayGiveAPointBack) {
    struct Case {
        const char* what;
        const VariableRef* weapon;  // the text array of the weapon in hand, or none
        double pick;                // 2: the draw's 1
        double body, sanity;
        bool told;
        bool drawn;
    };
    const Case cases[] = {
        {"the hammer gives stamina", &kv_self::trnsl_carpenterhammer, 2, 6, 5, true, true},
        {"the hammer, two times in three nothing", &kv_self::trnsl_carpenterhammer, 1, 5, 5, false, true},
        {"the dagger gives reason", &kv_self::trnsl_ritualdagger, 2, 5, 6, true, true},
        {"the dagger's nothing", &kv_self::trnsl_ritualdagger, 0, 5, 5, false, true},
        {"another weapon", &kv_self::trnsl_scissors, 2, 5, 5, false, false},
        {"no weapon", nullptr, 2, 5, 5, false, false},
    };
    for (const Case& c : cases) {
        Reset();
        if (c.weapon) SetGlobal(kv_global::item_eq_name, T(*c.weapon)[0]);
        Picks({c.pick});
        Clear();
        Run(kiv_Script_combat_aftercombat, {}, fight_);
        EXPECT_EQ(Global(kv_global::body).real(), c.body) << c.what;
        EXPECT_EQ(Global(kv_global::sanity).real(), c.sanity) << c.what;
        EXPECT_EQ(Logged(), c.told ? Lines_{Text(T(*c.weapon)[4])} : Lines_{}) << c.what;
        EXPECT_EQ(Draws(), c.drawn ? Lines_{"choose 0 0 1"} : Lines_{}) << c.what;
        if (c.drawn) {
            EXPECT_EQ(V(kv_self::chance).real(), c.pick == 2 ? 1 : 0) << c.what;
        }
    }
}

TEST_F(Actions, GearChangesInAFightOnlyWithQuickHands) {
    QVObjectBase* card = Make(kv_object::itm_063_woodenstick, 100, 100);
    ASSERT_NE(card, nullptr);
    struct Case {
        bool fight;
        double fasthands;
        bool allowed;
    };
    for (const Case& c : {Case{true, 0, false}, Case{true, 1, true}, Case{false, 0, true}, Case{false, 1, true}}) {
        SetGlobal(kv_global::upgrade_fasthands, c.fasthands);
        if (!c.fight) B("instance_destroy", {kv_object::parent_newcombat});
        Clear();
        Run(kiv_Script_combat_itemswap, {}, card);
        std::string at = std::string(c.fight ? "in a fight" : "outside") + " with " + std::to_string(c.fasthands);
        EXPECT_EQ(kiv::Var(card, kv_self::swapp.id).get().truth(), c.allowed) << at;
        EXPECT_EQ(Logged(), c.allowed ? Lines_{} : Lines_{"c148"}) << at;
        EXPECT_EQ(Sounds(), c.allowed ? std::vector<std::string>{} : std::vector<std::string>{"26"}) << at;
    }
}

TEST_F(Actions, TheOlderCombatScriptsDoTheirFewThings) {
    // The move labels: each draw writes its one label.
    const char* labels[] = {"LOOK FOR#A WEAK SPOT", "OUTMANEUVER#THE ENEMY", "TACKLE#THE ENEMY", "COMPOSE#YOURSELF",
                            "PREDICT#THEIR ATTACK"};
    for (int k = 0; k < 5; ++k) {
        Set(kv_self::monster_, ArrayOf({ArrayOf({"none"})}));
        Picks({(double)k});
        Run(kiv_Script_miniscript_combat_genericaction, {}, fight_);
        EXPECT_EQ(V(kv_self::unique_attack).real(), k);
        EXPECT_EQ(Text(V(kv_self::monster_)[0][0]), labels[k]);
    }
    EXPECT_EQ(Draws(), (Lines_(5, "choose 0 1 2 3 4")));
    // The attack bonus: a third of the strength, rounded, and one more.
    struct Bonus {
        double strength, plain, more;
    };
    SetGlobal(kv_global::item_eq_result, 2);
    SetGlobal(kv_global::item_acc_result, 1);
    for (const Bonus& b : {Bonus{4, 4, 5}, Bonus{5, 5, 6}, Bonus{0, 3, 4}}) {
        SetGlobal(kv_global::strength, b.strength);
        Run(kiv_Script_my_attmod, {}, fight_);
        EXPECT_EQ(V(kv_self::my_mod).real(), b.plain) << b.strength;
        Run(kiv_Script_my_attmod_ext, {}, fight_);
        EXPECT_EQ(V(kv_self::my_mod).real(), b.more) << b.strength;
    }
    // The attack type goes round, and anything else starts it again.
    Lines_ types;
    Set(kv_self::attack_type, "ATTACK");
    for (int k = 0; k < 3; ++k) {
        Run(kiv_Script_attack_changetype, {}, fight_);
        types.push_back(Text(V(kv_self::attack_type)));
    }
    Set(kv_self::attack_type, "SHOUT");
    Run(kiv_Script_attack_changetype, {}, fight_);
    types.push_back(Text(V(kv_self::attack_type)));
    EXPECT_EQ(types, (Lines_{"KICK", "PRAY", "ATTACK", "ATTACK"}));
    // The sound timer, and the empty hook.
    Set(kv_self::timer, ArrayOf({0, 7}));
    Run(kiv_Script_combat_soundinit, {}, fight_);
    EXPECT_EQ(V(kv_self::timer)[0].real(), 60);
    EXPECT_EQ(V(kv_self::timer)[1].real(), 7);
    Clear();
    Run(kiv_Script_miniscript_combat, {}, fight_);
    EXPECT_TRUE(rec::Calls().empty());
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors()[0];
}

}  // namespace
