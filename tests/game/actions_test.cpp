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

#include "BuiltinRecorder.h"
#include "RealGame.h"
#include "game/ProgressTokens.h"

void kiv_Object_parent_newcombat_Step_0(QVObjectBase* self, QVObjectBase* other);

namespace {

namespace rec = builtin_recorder;

class Actions : public RealGame {
protected:
    void SetUp() override {
        RealGame::SetUp();
        ASSERT_TRUE(BootToAnEmptyTitleRoom());
        Run(kiv_Script_game_init, {});
        transl_ = FirstInstance(kv_object::_transl);
        ASSERT_NE(transl_, nullptr);
        B("instance_destroy", {kv_object::dtb});
        dtb_ = Make(kv_object::dtb, 0, 0);
        RunFrames(1);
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
        fight_ = Make(kv_object::nenm_001_ribcagewoman, 0, 0);
        ASSERT_NE(fight_, nullptr);
        rec::Record("audio_play_sound");
        rec::Record("instance_create_depth");
        Reset();
    }
    // The fight and the run as every case starts them: one enemy "Aya" of 20
    // health (the enemy table's enemy 1, weak to "fire"), a second "Bo" of
    // 20 not in the fight, no weapon (3 damage, 70 base chance), level 1.
    void Reset() {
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
    void TearDown() override {
        rec::StopRecording();
        RealGame::TearDown();
    }
    kiv::Value V(const VariableRef& ref) const { return kiv::Var(fight_, ref.id).get(); }
    void Set(const VariableRef& ref, const kiv::Value& v) { kiv::Var(fight_, ref.id) = v; }
    kiv::Value T(const VariableRef& array) const { return kiv::Var(transl_, array.id).get(); }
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

    QVObjectBase* transl_ = nullptr;
    QVObjectBase* dtb_ = nullptr;
    QVObjectBase* fight_ = nullptr;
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
    // No argument at all.
    Run(kiv_Script_combat_action, {}, fight_);
    Run(kiv_Script_combat_action, {kiv::Value()}, fight_);
    EXPECT_TRUE(rec::Calls().empty());
    EXPECT_TRUE(ScriptErrors().empty());
}

TEST_F(Actions, TheMovesOfTheirOwnScriptsAreHandedTheirNames) {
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
        for (const char* s : scripts) EXPECT_EQ(Reported(s), std::string(s) == c.script) << c.name << " " << s;
        EXPECT_EQ(H(), 20) << c.name;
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

}  // namespace
