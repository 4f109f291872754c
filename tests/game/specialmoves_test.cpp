// The moves of a fight beyond the player's own blows, resolved on the real
// game as the turn's clock fires them: the allies' attack, distraction and
// sacrifice; prayer, meditation, rambling and the moves against a ghost; the
// priest's blow and the desperate struggle; the assessment, the boost and
// the glitch; the story moves of the gardener, janitor, dream devourer,
// school and old man fights; the offerings of the evil fight. The combat
// texts come from a grid whose row N reads "cN" ("jN" in Japanese), the
// draws are scripted and written down in the order they are made.
#include <algorithm>
#include <string>
#include <vector>

#include "BuiltinRecorder.h"
#include "RealGame.h"

namespace {

namespace rec = builtin_recorder;

using Lines_ = std::vector<std::string>;

class Moves : public RealGame {
protected:
    void SetUp() override {
        RealGame::SetUp();
        ASSERT_TRUE(BootToAnEmptyTitleRoom());
        Run(kiv_Script_game_init, {});
        transl_ = FirstInstance(kv_object::_transl);
        ASSERT_NE(transl_, nullptr);
        fight_ = Make(kv_object::nenm_001_ribcagewoman, 0, 0);
        ASSERT_NE(fight_, nullptr);
        // The run's six students, whose side-panel entries read their looks
        // and skills when they leave; none with a skill that moves a stat.
        QVObjectBase* run = FirstInstance(kv_object::overload);
        Run(kiv_Script_roguelite_school, {}, run);
        for (int k = 0; k < 6; ++k) B("ds_list_set", {RealGame::V(run, kv_self::student_skill), k, "no skill of note"});
        SetGlobal(kv_global::language, 0);
        SetGlobal(kv_global::ouioui, "");
        SetGlobal(kv_global::character_name, "ROOK");
        for (const VariableRef* g : {&kv_global::level, &kv_global::status_panic, &kv_global::allies,
                                     &kv_global::ritual_knpha, &kv_global::experience, &kv_global::funds,
                                     &kv_global::status_meme, &kv_global::ally_uchida, &kv_global::mystery_end_choice,
                                     &kv_global::sidequest_completed})
            SetGlobal(*g, 0);
        for (const VariableRef* g : {&kv_global::strength, &kv_global::dexterity, &kv_global::perception,
                                     &kv_global::knowledge, &kv_global::charisma})
            SetGlobal(*g, 2);
        SetGlobal(kv_global::body, 5);
        SetGlobal(kv_global::sanity, 5);
        SetGlobal(kv_global::doom, 10);
        SetGlobal(kv_global::dodo_effect, ArrayOf({0, 0}));
        SetGlobal(kv_global::item_eq_name, "No Weapon");
        SetGlobal(kv_global::item_sml_name, "Nothing");
        SetGlobal(kv_global::mystery_trigger, ArrayOf({0, 1, 1, 1}));
        Set(kv_self::enemy_name, "THE HOLLOW");
        Set(kv_self::enemy_health, 20);
        Set(kv_self::s_enemy_health, 20);
        Set(kv_self::second_enemy, false);
        Set(kv_self::second_target, 0);
        Set(kv_self::enemy_power, 0);
        for (const VariableRef* v : {&kv_self::my_exp_bonus, &kv_self::boost_chance, &kv_self::modifier_attack,
                                     &kv_self::attacked_this_turn, &kv_self::enemy_run})
            Set(*v, 0);
        Set(kv_self::enemy_reward, "a reward");
        Set(kv_self::enemy_reward_type, "item");
        // Texts the moves read from the text object, each its own name.
        std::vector<kiv::Value> calls(23, kiv::Value(""));
        for (int i = 19; i <= 22; ++i) calls[i] = ("T" + std::to_string(i)).c_str();
        SetT(kv_self::dec_misc, ArrayOf(calls));
        std::vector<kiv::Value> combat(32, kiv::Value(""));
        combat[19] = "MISS";
        SetT(kv_self::combat_new, ArrayOf(combat));
        // The combat and sanity grids: row N reads "cN" and "sN", "jN" and
        // "sjN" in Japanese.
        realCbt_ = Global(kv_global::LOC_cbt);
        realSan_ = Global(kv_global::LOC_san);
        SetGlobal(kv_global::LOC_cbt, Grid("c", "j"));
        SetGlobal(kv_global::LOC_san, Grid("s", "sj"));
        for (const char* draw : {"random", "irandom", "choose"}) rec::Record(draw);
        rec::Record("audio_play_sound");
        rec::Record("audio_stop_sound");
        rec::Calls().clear();
        ClearLog();
        errors().clear();
        Lines().clear();
    }
    void TearDown() override {
        rec::StopRecording();
        // The game's own grids back, the test's freed.
        for (auto [grid, real] : {std::pair{&kv_global::LOC_cbt, &realCbt_}, std::pair{&kv_global::LOC_san, &realSan_}}) {
            kiv::Value mine = Global(*grid);
            if (real->isUndefined() || mine.real() == real->real()) continue;
            SetGlobal(*grid, *real);
            B("ds_grid_destroy", {mine});
        }
        RealGame::TearDown();
    }

    static kiv::Value Grid(const std::string& english, const std::string& japanese) {
        kiv::Value grid = B("ds_grid_create", {2, 300});
        for (int n = 1; n <= 300; ++n) {
            B("ds_grid_set", {grid, 0, n - 1, (english + std::to_string(n)).c_str()});
            B("ds_grid_set", {grid, 1, n - 1, (japanese + std::to_string(n)).c_str()});
        }
        return grid;
    }
    kiv::Value V(const VariableRef& ref) const { return kiv::Var(fight_, ref.id).get(); }
    double R(const VariableRef& ref) const { return V(ref).real(); }
    void Set(const VariableRef& ref, const kiv::Value& v) { kiv::Var(fight_, ref.id) = v; }
    kiv::Value T(const VariableRef& array) const { return kiv::Var(transl_, array.id).get(); }
    void SetT(const VariableRef& array, const kiv::Value& v) { kiv::Var(transl_, array.id) = v; }
    static double Num(const VariableRef& ref) { return Global(ref).real(); }

    // Resolves one queued move, as the turn's clock does when it reaches it,
    // with these answers for its draws: a builtin and what it answers (for
    // `choose`, the index of the argument it picks).
    using Draw = std::pair<const char*, double>;
    void Act(const std::string& name, std::vector<Draw> answers = {}) {
        for (const Draw& d : answers) rec::Answer(d.first, {d.second}, std::string(d.first) == "choose");
        Run(kiv_Script_combat_action, {name.c_str()}, fight_);
        for (const char* draw : {"random", "irandom", "choose"})
            EXPECT_EQ(rec::Unanswered(draw), 0u) << name << ": " << draw << " answers left over";
    }
    // The draws made since the calls were last cleared, "choose 0 2" each, in
    // the order made.
    static std::vector<std::string> Draws() {
        std::vector<std::string> out;
        for (const std::string& c : rec::Calls())
            for (const char* draw : {"random ", "irandom ", "choose "})
                if (c.rfind(draw, 0) == 0) out.push_back(c);
        return out;
    }

    // The message log's new lines since it was last cleared.
    static void ClearLog() { B("instance_destroy", {kv_object::o_popup}); }
    // The sounds played since the calls were last cleared, in order.
    static std::vector<std::string> Sounds() {
        std::vector<std::string> out;
        for (const std::string& c : rec::Calls())
            if (c.rfind("audio_play_sound ", 0) == 0) out.push_back(c.substr(17, c.find(' ', 17) - 17));
        return out;
    }
    // How many instances of each effect are up.
    struct Effects {
        int white, curtain, splatter, blood, message;
        bool operator==(const Effects&) const = default;
    };
    static Effects Up() {
        return {Count(kv_object::o_curtain_white), Count(kv_object::o_curtain_event), Count(kv_object::o_splatter),
                Count(kv_object::o_effect_bloodsplat), Count(kv_object::o_combat_message)};
    }
    // A move's start: the log and the calls cleared, and the effects up.
    static Effects Fresh() {
        ClearLog();
        rec::Calls().clear();
        return Up();
    }
    static Effects Made(const Effects& before) {
        Effects now = Up();
        return {now.white - before.white, now.curtain - before.curtain, now.splatter - before.splatter,
                now.blood - before.blood, now.message - before.message};
    }
    // A side-panel entry of an ally (or a perk) named `name`.
    static QVObjectBase* Entry(const std::string& name) {
        QVObjectBase* entry = Make(kv_object::o_perk_small, 569, 0);
        kiv::Var(entry, kv_self::spell_name.id) = name.c_str();
        return entry;
    }
    static std::vector<std::string> EntryNames() {
        std::vector<std::string> out;
        kiv::Frame frame("test", g_GlobalObject, g_GlobalObject, 0, nullptr);
        With(kv_object::o_perk_small) out.push_back(Text(Self(spell_name)));
        return out;
    }
    std::string Name(const VariableRef& ally) const { return Text(T(ally)[0]); }
    // The side panel holds these entries (one ally each, as counted) and no
    // other; answers the first of them a `with` visits that is not among
    // `unlisted`, the one who acts ("" for none).
    std::string Party(const std::vector<std::string>& names, const std::vector<std::string>& unlisted) {
        B("instance_destroy", {kv_object::o_perk_small});
        for (const std::string& name : names) Entry(name);
        SetGlobal(kv_global::allies, (double)names.size());
        for (const std::string& v : EntryNames())
            if (std::find(unlisted.begin(), unlisted.end(), v) == unlisted.end()) return v;
        return "";
    }
    // The log lines wanted: "@" stands for `who`, "!" for an achievement's line.
    Lines_ Wanted(const Lines_& lines, const std::string& who) const {
        Lines_ out;
        for (std::string line : lines) {
            if (line.find('@') != std::string::npos) line.replace(line.find('@'), 1, who);
            if (line == "!") line = Unlocked();
            out.push_back(line);
        }
        return out;
    }
    // The five stats the ritual may raise, in the order it names them.
    static constexpr const VariableRef* kStats[] = {&kv_global::strength, &kv_global::dexterity, &kv_global::charisma,
                                                    &kv_global::knowledge, &kv_global::perception};
    std::string Student(int k) const {
        static const char* const letters[] = {" A", " B", " C", " D", " E", " F"};
        return Text(Run(kiv_Script_scrScript, {196, Global(kv_global::LOC_cha)})) + letters[k];
    }
    // The line an achievement's unlocking logs.
    std::string Unlocked() const { return Text(T(kv_self::trnsl_add_library)[11]); }
    // What a card given in a fight needs: the item tables built and the hub
    // that holds the side panel.
    void CardsCanBeGiven() {
        B("instance_destroy", {kv_object::dtb});
        Make(kv_object::dtb, 0, 0);
        RunFrames(1);
        QVObjectBase* hub = Make(kv_object::o_newgod, 512, 0);
        ASSERT_NE(hub, nullptr);
        kiv::Var(hub, kv_self::alarm.id).set(0, -1);  // no game intro
        errors().clear();
    }
    std::vector<std::string> NoErrors() const { return ScriptErrors(); }

    QVObjectBase* transl_ = nullptr;
    QVObjectBase* fight_ = nullptr;
    kiv::Value realCbt_, realSan_;
};

TEST_F(Moves, TheAlliesAttackRollsToHitAndDealsTwiceTheirNumberLessOneAllyHalfTheTime) {
    struct Case {
        double allies;
        double power, bonus, level, panic, dodo, boost, prep;  // the hit chance's terms
        double roll, fewer, variant;                             // the scripted draws
        int language;
        double secondEnemy, secondTarget;
        double lost, sLost;  // health taken from each enemy
        std::string line;
    };
    // chance = 70 - power + bonus + 10 level - 10 panic - 10 dodo + boost + prep
    const Case cases[] = {
        {1, 0, 0, 0, 0, 0, 0, 0, 50, 0, 0, 0, 0, 0, 2, 0, "ROOK: T19 (-2 c199)"},
        {1, 0, 0, 0, 0, 0, 0, 0, 50, 1, 3, 0, 0, 0, 1, 0, "ROOK: T22 (-1 c199)"},  // 0 raised to 1
        {3, 0, 0, 0, 0, 0, 0, 0, 10, 0, 1, 0, 0, 0, 6, 0, "ROOK: T20 (-6 c199)"},
        {3, 0, 0, 0, 0, 0, 0, 0, 10, 1, 2, 1, 0, 0, 4, 0, "ROOK: T21 (j199 -4)"},
        {0, 0, 0, 0, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0, 1, 0, "ROOK: T19 (-1 c199)"},  // the last ally lost this turn
        {2, 0, 0, 0, 0, 0, 0, 0, 70, 0, 0, 0, 0, 0, 4, 0, "ROOK: T19 (-4 c199)"},  // on the chance hits
        {2, 0, 0, 0, 0, 0, 0, 0, 70.01, 0, 0, 0, 0, 0, 0, 0, "MISS"},
        {2, 20, 10, 2, 1, 1, 10, 5, 75, 0, 0, 0, 0, 0, 4, 0, "ROOK: T19 (-4 c199)"},   // chance 75
        {2, 20, 10, 2, 1, 1, 10, 5, 75.5, 0, 0, 0, 0, 0, 0, 0, "MISS"},
        {2, 0, 0, 0, 3, 0, 0, 0, 41, 0, 0, 0, 0, 0, 0, 0, "MISS"},                     // panic: chance 40
        {2, 0, 0, 0, 0, 0, 0, 0, 10, 0, 0, 0, 1, 1, 0, 4, "ROOK: T19 (-4 c199)"},
        {2, 0, 0, 0, 0, 0, 0, 0, 10, 0, 0, 0, 1, 0, 4, 0, "ROOK: T19 (-4 c199)"},
        {2, 0, 0, 0, 0, 0, 0, 0, 10, 0, 0, 0, 0, 1, 4, 0, "ROOK: T19 (-4 c199)"},   // one enemy: no aim
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line + " roll " + std::to_string(c.roll));
        SetGlobal(kv_global::allies, c.allies);
        SetGlobal(kv_global::level, c.level);
        SetGlobal(kv_global::status_panic, c.panic);
        SetGlobal(kv_global::dodo_effect, ArrayOf({0, c.dodo}));
        SetGlobal(kv_global::language, c.language);
        Set(kv_self::enemy_power, c.power);
        Set(kv_self::my_exp_bonus, c.bonus);
        Set(kv_self::boost_chance, c.boost);
        Set(kv_self::modifier_attack, c.prep);
        Set(kv_self::second_enemy, c.secondEnemy == 1);
        Set(kv_self::second_target, c.secondTarget);
        Set(kv_self::enemy_health, 20);
        Set(kv_self::s_enemy_health, 20);
        Set(kv_self::attacked_this_turn, 0);
        Effects before = Fresh();
        bool hit = c.line != "MISS";
        if (hit) Act("ALLY ATK", {{"random", c.roll}, {"choose", c.fewer}, {"choose", c.variant}});
        else Act("ALLY ATK", {{"random", c.roll}});
        EXPECT_EQ(Logged(), Lines_{c.line});
        EXPECT_EQ(R(kv_self::enemy_health), 20 - c.lost);
        EXPECT_EQ(R(kv_self::s_enemy_health), 20 - c.sLost);
        EXPECT_EQ(Sounds(), Lines_{hit ? "38" : "41"});
        EXPECT_EQ(Made(before), (Effects{0, 0, hit ? 1 : 0, 0, 0}));
        EXPECT_EQ(Draws(), (hit ? Lines_{"random 100", "choose 0 1", "choose a b c d"} : Lines_{"random 100"}));
        EXPECT_EQ(R(kv_self::rolled), hit ? 1 : 0);
        EXPECT_EQ(R(kv_self::roll), c.roll);
        EXPECT_EQ(R(kv_self::attacked_this_turn), 1);
        EXPECT_EQ(R(kv_self::boost_chance), 0) << "spent hit or miss";
        EXPECT_EQ(R(kv_self::modifier_attack), c.prep) << "a preparation waits for the weapon";
        if (hit) {
            EXPECT_EQ(Text(V(kv_self::iu)), std::string(1, "abcd"[(int)c.variant]));
        }
    }
    EXPECT_EQ(NoErrors(), Lines_{});
}

TEST_F(Moves, ADistractionSucceedsUnderSeventyAndOtherwiseTheFirstListedAllyDies) {
    struct Case {
        std::string what;
        std::vector<std::string> party;  // the side panel's entries
        double draw;
        int language;
        std::string ouioui;
        double ritual;
        Lines_ log;           // "@" stands for the ally who acts, "!" for the achievement's line
        double stat;          // the scripted ritual stat (-1: none drawn)
        bool achievementDue;  // the achievement not yet earned
    };
    std::string junko = Name(kv_self::ally01), reiko = Name(kv_self::ally29), kana = Name(kv_self::ally24),
                hiker = Name(kv_self::ally25), studentF = Student(5);
    const Case cases[] = {
        {"success", {"A PERK", junko}, 69, 0, "", 0, {"@ c169 THE HOLLOW!"}, -1, true},
        {"success in Japanese", {junko}, 0, 1, "", 0, {"@はTHE HOLLOWを引きつけた"}, -1, true},
        {"success in French", {junko}, 12, 5, " ", 0, {"@ c169 THE HOLLOW !"}, -1, true},
        {"success in Chinese", {junko}, 12, 2, "", 0, {"@c169THE HOLLOW!"}, -1, true},
        {"success, the last of the list", {studentF}, 5, 0, "", 0, {"@ c169 THE HOLLOW!"}, -1, true},
        {"success with no one listed", {kana, hiker}, 5, 0, "", 0, {}, -1, true},
        {"failure", {"A PERK", reiko}, 70, 0, "", 0, {"@ c170 THE HOLLOW c171", "!"}, -1, true},
        {"failure in Japanese", {reiko}, 100, 1, "", 0, {"@はTHE HOLLOWを引きつけようとしたしかし、殺されてしまった！!", "!"}, -1, true},
        {"failure under the ritual", {junko}, 70, 0, "", 1, {"@ c170 THE HOLLOW c171", "!", "c175"}, 3, true},
        {"failure, achievement earned", {junko}, 70, 0, "", 1, {"@ c170 THE HOLLOW c171", "c175"}, 0, false},
        {"failure with no one listed", {kana, hiker}, 99, 0, "", 1, {}, -1, true},
        {"two listed", {junko, reiko, studentF}, 80, 0, "", 0, {"@ c170 THE HOLLOW c171", "!"}, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string actor = Party(c.party, {"A PERK", kana, hiker});
        std::vector<std::string> visits = EntryNames();
        SetGlobal(kv_global::language, c.language);
        SetGlobal(kv_global::ouioui, c.ouioui.c_str());
        SetGlobal(kv_global::ritual_knpha, c.ritual);
        SetGlobal(kv_global::achiev, ArrayOf({0, 0, 0, ArrayOf({"", "", "", "", "", c.achievementDue ? "" : "yes"})}));
        for (const VariableRef* g : kStats) SetGlobal(*g, 2);
        for (const VariableRef* v : {&kv_self::timemod_general, &kv_self::timemod_fame, &kv_self::timemod_offensive,
                                     &kv_self::timemod_defensive, &kv_self::timemod_spiritual, &kv_self::timemod_support})
            Set(*v, 1);
        Set(kv_self::timemod_general, 2);
        Set(kv_self::timemod_spiritual, 1.5);
        Set(kv_self::mod_allydistract, 1);
        for (const VariableRef* v : {&kv_self::action_offensive, &kv_self::action_defensive,
                                     &kv_self::action_spiritual, &kv_self::action_support})
            Set(*v, 7);
        Effects before = Fresh();
        bool success = c.draw < 70;
        // The failure's blood splat draws its look before the ritual picks its stat.
        std::vector<Draw> answers = {{"irandom", c.draw}};
        if (!success) answers.push_back({"choose", 0});
        if (c.stat >= 0) answers.push_back({"choose", c.stat});
        Act("DISTR", answers);
        EXPECT_EQ(Logged(), Wanted(c.log, actor));
        Lines_ draws = {"irandom 100"};
        if (!success) draws.push_back("choose 0 2");
        if (c.stat >= 0) draws.push_back("choose strength dexterity charisma knowledge perception");
        EXPECT_EQ(Draws(), draws);
        EXPECT_EQ(Made(before), (Effects{success ? 1 : 0, 0, 0, success ? 0 : 1, 0}));
        EXPECT_EQ(R(kv_self::mini_roll), c.draw);
        EXPECT_EQ(R(kv_self::target), actor.empty() ? 1 : 0);
        EXPECT_FALSE(B("ds_exists", {V(kv_self::minilist), 2}).truth()) << "the name list is freed";
        std::vector<std::string> left = EntryNames();
        bool died = !success && !actor.empty();
        EXPECT_EQ(std::count(left.begin(), left.end(), actor) < std::count(visits.begin(), visits.end(), actor), died);
        EXPECT_EQ(left.size(), visits.size() - (died ? 1 : 0));
        EXPECT_EQ(Num(kv_global::allies), c.party.size() - (died ? 1 : 0)) << "a death leaves the party";
        EXPECT_EQ(Text(Global(kv_global::achiev)[3][5]), died || !c.achievementDue ? "yes" : "");
        for (int s = 0; s < 5; ++s) {
            EXPECT_EQ(Num(*kStats[s]), 2 + (died && c.stat == s ? 1 : 0)) << s;
        }
        // A success prices every category again: 0.9 of the fight's factors.
        double general = 2, spiritual = 1.5, factor = success ? 0.9 : 1;
        EXPECT_DOUBLE_EQ(R(kv_self::mod_allydistract), factor);
        EXPECT_DOUBLE_EQ(R(kv_self::action_offensive), success ? general * factor : 7);
        EXPECT_DOUBLE_EQ(R(kv_self::action_defensive), success ? general * factor : 7);
        EXPECT_DOUBLE_EQ(R(kv_self::action_spiritual), success ? general * spiritual * factor : 7);
        EXPECT_DOUBLE_EQ(R(kv_self::action_support), success ? general * factor : 7);
    }
    // Two successes in a fight: the factor at 0.8.
    SetGlobal(kv_global::allies, 1);
    Set(kv_self::mod_allydistract, 1);
    Act("DISTR", {{"irandom", 3}});
    Act("DISTR", {{"irandom", 3}});
    EXPECT_DOUBLE_EQ(R(kv_self::mod_allydistract), 0.8);
    EXPECT_DOUBLE_EQ(R(kv_self::action_offensive), 1.6);
    // No ally left when it fires: the refusal, and nothing drawn or touched.
    SetGlobal(kv_global::allies, 0);
    Set(kv_self::target, 5);
    Set(kv_self::mini_roll, 42);
    ClearLog();
    rec::Calls().clear();
    Act("DISTR");
    EXPECT_EQ(Logged(), Lines_{"c172"});
    EXPECT_EQ(Draws(), Lines_{});
    EXPECT_EQ(R(kv_self::target), 5);
    EXPECT_EQ(R(kv_self::mini_roll), 42);
    EXPECT_EQ(NoErrors(), Lines_{});
}

TEST_F(Moves, ASacrificePaysReasonKillsTheFirstListedAllyAndEndsTheFightWithNoReward) {
    struct Case {
        std::string what;
        std::vector<std::string> party;
        int language;
        double ritual, stat;  // the scripted ritual stat (-1: none drawn)
        bool dagger, earned;  // the ritual dagger worn; its achievement earned already
        Lines_ log;           // "@" the victim, "!" the achievement's line
    };
    std::string junko = Name(kv_self::ally01), kana = Name(kv_self::ally24), hiker = Name(kv_self::ally25),
                studentE = Student(4), iwa = Name(kv_self::ally03);
    const Case cases[] = {
        {"one listed", {"A PERK", junko}, 0, 0, -1, false, false, {"c173 @ c174"}},
        {"in Japanese", {junko}, 1, 0, -1, false, false, {"@を祭壇の上へと投げ飛ばし、胸を目がけて突き刺す！(理性-3)"}},
        {"in German", {junko}, 6, 0, -1, false, false, {"c173 @ c174"}},
        {"in Korean", {junko}, 4, 0, -1, false, false, {"c173 @ c174"}},
        {"in Polish", {junko}, 7, 0, -1, false, false, {"c173@c174"}},
        {"ally 24 can be sacrificed", {kana}, 0, 0, -1, false, false, {"c173 @ c174"}},
        {"a student", {hiker, studentE}, 0, 0, -1, false, false, {"c173 @ c174"}},
        {"two listed", {iwa, junko}, 0, 0, -1, false, false, {"c173 @ c174"}},
        {"no one listed", {hiker, "A PERK"}, 0, 1, 4, true, false, {"c175", "!"}},
        {"under the ritual with the dagger", {junko}, 0, 1, 1, true, false, {"c173 @ c174", "c175", "!"}},
        {"the dagger's achievement earned", {junko}, 0, 0, -1, true, true, {"c173 @ c174"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string victim = Party(c.party, {"A PERK", hiker});
        std::vector<std::string> visits = EntryNames();
        SetGlobal(kv_global::language, c.language);
        SetGlobal(kv_global::ritual_knpha, c.ritual);
        SetGlobal(kv_global::sanity, 5);
        SetGlobal(kv_global::mystery_end_choice, 7);
        for (const VariableRef* g : kStats) SetGlobal(*g, 2);
        SetGlobal(kv_global::item_eq_name, c.dagger ? T(kv_self::trnsl_ritualdagger)[0] : kiv::Value("No Weapon"));
        SetGlobal(kv_global::achiev, ArrayOf({0, 0, 0, ArrayOf({"", "", c.earned ? "yes" : "", "", "", ""})}));
        Set(kv_self::enemy_health, 20);
        Set(kv_self::enemy_run, 0);
        Set(kv_self::enemy_reward, "a reward");
        Set(kv_self::enemy_reward_type, "item");
        Effects before = Fresh();
        std::vector<Draw> answers = {{"choose", 0}};  // the blood splat's look
        if (c.stat >= 0) answers.push_back({"choose", c.stat});
        Act("SACRIFICE", answers);
        EXPECT_EQ(Logged(), Wanted(c.log, victim));
        Lines_ draws = {"choose 0 2"};
        if (c.stat >= 0) draws.push_back("choose strength dexterity charisma knowledge perception");
        EXPECT_EQ(Draws(), draws);
        EXPECT_EQ(Made(before), (Effects{0, 0, 0, 1, 0}));
        EXPECT_EQ(Num(kv_global::sanity), 2) << "the reason is paid whoever is found";
        std::vector<std::string> left = EntryNames();
        EXPECT_EQ(left.size(), visits.size() - (victim.empty() ? 0 : 1));
        if (!victim.empty()) {
            EXPECT_EQ(std::count(left.begin(), left.end(), victim) + 1, std::count(visits.begin(), visits.end(), victim));
        }
        EXPECT_EQ(R(kv_self::target), victim.empty() ? 1 : 0);
        EXPECT_FALSE(B("ds_exists", {V(kv_self::minilist), 2}).truth()) << "the name list is freed";
        for (int s = 0; s < 5; ++s) EXPECT_EQ(Num(*kStats[s]), 2 + (c.stat == s ? 1 : 0)) << s;
        EXPECT_EQ(Text(Global(kv_global::achiev)[3][2]), c.dagger ? "yes" : "");
        EXPECT_EQ(Num(kv_global::mystery_end_choice), 0);
        EXPECT_EQ(R(kv_self::enemy_run), 1);
        EXPECT_EQ(R(kv_self::enemy_health), 0);
        EXPECT_EQ(Text(V(kv_self::enemy_reward)), "");
        EXPECT_EQ(Text(V(kv_self::enemy_reward_type)), "");
    }
    EXPECT_EQ(NoErrors(), Lines_{});
}

TEST_F(Moves, SpiritualMovesTradeStaminaAndReasonAndStrikeAGhostThroughKnowledge) {
    struct Case {
        std::string move;
        double knowledge, weapon;
        bool chalk;
        double body, sanity, funds, lost;  // afterwards (from 5, 5, 3) and the ghost's loss
        Lines_ log;
        bool attacks;
    };
    const Case cases[] = {
        {"PRAY", 2, 0, false, 6, 3, 3, 0, {"c192"}, false},
        {"MED", 2, 0, false, 3, 6, 3, 0, {"c186"}, false},
        {"SVR KICK", 3, 0, false, 5, 5, 3, 1, {"c163"}, true},
        {"SVR KICK", 4, 0, true, 5, 5, 3, 4, {"c163"}, true},
        {"SEVER", 7, 5, false, 5, 5, 3, 4, {"c163"}, true},
        {"SEVER", 7, 5, true, 5, 5, 3, 6, {"c163"}, true},
        {"OFFERING", 5, 0, false, 5, 5, 2, 6, {"c164"}, false},
        {"OFFERING", 5, 0, true, 5, 5, 2, 8, {"c164"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move + " knowledge " + std::to_string(c.knowledge) + (c.chalk ? " chalk" : ""));
        SetGlobal(kv_global::knowledge, c.knowledge);
        SetGlobal(kv_global::item_eq_damage, c.weapon);
        SetGlobal(kv_global::item_sml_name, c.chalk ? T(kv_self::trnsl_ayakaschalk)[0] : kiv::Value("Salt"));
        SetGlobal(kv_global::body, 5);
        SetGlobal(kv_global::sanity, 5);
        SetGlobal(kv_global::funds, 3);
        Set(kv_self::enemy_health, 20);
        Set(kv_self::second_enemy, true);  // the ghost moves aim at the first enemy whatever the aim
        Set(kv_self::second_target, 1);
        Set(kv_self::attacked_this_turn, 0);
        Effects before = Fresh();
        Act(c.move);
        Lines_ log = Logged();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(Lines_{log.back()}, c.log) << "the move's own line comes last";
        EXPECT_EQ(Num(kv_global::body), c.body);
        EXPECT_EQ(Num(kv_global::sanity), c.sanity);
        EXPECT_EQ(Num(kv_global::funds), c.funds);
        EXPECT_EQ(R(kv_self::enemy_health), 20 - c.lost);
        EXPECT_EQ(R(kv_self::s_enemy_health), 20);
        EXPECT_EQ(R(kv_self::attacked_this_turn), c.attacks ? 1 : 0);
        EXPECT_EQ(Sounds(), Lines_{"27"});
        EXPECT_EQ(Made(before), (Effects{1, 0, 0, 0, 0}));
        EXPECT_EQ(Draws(), Lines_{});
    }
    EXPECT_EQ(NoErrors(), Lines_{});
}

TEST_F(Moves, RamblingCostsDoomRollsEveryTimeAndGrantsOnlyWhileRollsAreLeft) {
    struct Case {
        double rambler, perception, roll;
        Lines_ log;  // the combat rows logged
        double spells, experience, ramblerAfter;
    };
    // A deck of one spell for the grants.
    kiv::Value deck = B("ds_list_create", {});
    B("ds_list_add", {deck, kv_object::spl_001_minddrain});
    kiv::Var(FirstInstance(kv_object::overload), kv_self::spell_deck.id) = deck;
    const Case cases[] = {
        {1, 5, 5, {"c189", "c191"}, 1, 0, 0},
        {1, 5, 6, {"c190", "c191"}, 0, 2, 0},
        {2, 0, 0, {"c189"}, 1, 0, 1},
        {2, 0, 1, {"c190"}, 0, 2, 1},
        {3, 12, 12, {"c189"}, 1, 0, 2},
        {0, 12, 0, {"c191"}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rambler) + " rolls, perception " + std::to_string(c.perception) + " roll " +
                     std::to_string(c.roll));
        SetGlobal(kv_global::perception, c.perception);
        SetGlobal(kv_global::experience, 0);
        SetGlobal(kv_global::doom, 10);
        Set(kv_self::rambler, c.rambler);
        int spells = Count(kv_object::o_spell_small);
        Effects before = Fresh();
        std::vector<Draw> answers = {{"irandom", c.roll}};
        if (c.spells) answers.push_back({"choose", 0});  // the new spell's pick from the deck
        Act("RAMBLING", answers);
        EXPECT_EQ(Draws(), (c.spells ? Lines_{"irandom 12", "choose 0"} : Lines_{"irandom 12"}));
        Lines_ rows;
        for (const std::string& l : Logged())
            if (l.size() > 1 && l[0] == 'c' && isdigit((unsigned char)l[1])) rows.push_back(l);
        EXPECT_EQ(rows, c.log);
        EXPECT_EQ(Count(kv_object::o_spell_small) - spells, c.spells);
        EXPECT_EQ(Num(kv_global::experience), c.experience);
        EXPECT_EQ(Num(kv_global::doom), 11);
        EXPECT_EQ(R(kv_self::rambler), c.ramblerAfter);
        EXPECT_EQ(R(kv_self::check), c.roll);
        EXPECT_EQ(Sounds(), Lines_{"27"});
        EXPECT_EQ(Made(before).white, 1);
    }
    EXPECT_EQ(NoErrors(), Lines_{});
}

TEST_F(Moves, ThePriestsCounterRunsOutOnTheFourthBlowAndTheStruggleDoublesOnlyThisTurn) {
    // The blow's size and its line.
    struct Case {
        double perception, strength, damage;
    };
    for (const Case& c : {Case{2, 3, 1}, Case{9, 8, 6}, Case{3, 4, 3}, Case{0, 0, 1}}) {
        SetGlobal(kv_global::perception, c.perception);
        SetGlobal(kv_global::strength, c.strength);
        Set(kv_self::priest_hp, 20);
        ClearLog();
        Act("PRIEST", {{"choose", 0}});  // the blood splat's look
        EXPECT_EQ(Logged(), Lines_{"c187 " + std::to_string((int)c.damage) + " c188"}) << c.perception;
        EXPECT_EQ(R(kv_self::priest_hp), 20 - c.damage) << c.perception;
    }
    // 20, 14, 8, 2, then -4: only the fourth ends the fight.
    SetGlobal(kv_global::perception, 9);
    SetGlobal(kv_global::strength, 8);
    SetGlobal(kv_global::mystery_end_choice, 0);
    Set(kv_self::priest_hp, 20);
    Set(kv_self::enemy_health, 30);
    for (int press = 1; press <= 4; ++press) {
        SCOPED_TRACE(press);
        rec::Calls().clear();
        rec::Calls().clear();
        Effects before = Up();
        Act("PRIEST", {{"choose", 1}});
        EXPECT_EQ(Draws(), Lines_{"choose 0 2"});
        EXPECT_EQ(Made(before), (Effects{1, 0, 0, 1, 0}));
        EXPECT_EQ(Sounds(), Lines_{"27"});
        EXPECT_EQ(R(kv_self::priest_hp), 20 - 6 * press);
        bool over = press == 4;
        EXPECT_EQ(R(kv_self::enemy_health), over ? 0 : 30);
        EXPECT_EQ(R(kv_self::enemy_run), over ? 1 : 0);
        EXPECT_EQ(Num(kv_global::mystery_end_choice), over ? 2 : 0);
        EXPECT_EQ(Text(V(kv_self::enemy_reward)), over ? "" : "a reward");
        EXPECT_EQ(Text(V(kv_self::enemy_reward_type)), over ? "" : "item");
    }
    // Left at exactly 1 the fight goes on; at 0 it ends.
    for (auto [start, over] : {std::pair{7.0, false}, std::pair{6.0, true}}) {
        Set(kv_self::priest_hp, start);
        Set(kv_self::enemy_run, 0);
        Act("PRIEST", {{"choose", 0}});
        EXPECT_EQ(R(kv_self::enemy_run), over ? 1 : 0) << start;
    }

    // The struggle, twice in a turn: still 2. The turn's end puts it back.
    Set(kv_self::desp_done, false);
    Set(kv_self::desp_mod, 1);
    for (int k = 0; k < 2; ++k) {
        Effects before = Fresh();
        Act("DESP");
        EXPECT_EQ(Logged(), Lines_{"c185"});
        EXPECT_EQ(Sounds(), Lines_{"27"});
        EXPECT_EQ(Made(before), (Effects{1, 0, 0, 0, 0}));
        EXPECT_TRUE(V(kv_self::desp_done).truth());
        EXPECT_EQ(R(kv_self::desp_mod), 2);
    }
    EXPECT_EQ(NoErrors(), Lines_{});
}

TEST_F(Moves, TheAssessmentCommentsOnceWithItsAllyTheBoostAddsUpAndTheGlitchLogsOneOfTwo) {
    std::string comment = Text(T(kv_self::ally20)[4]);
    Set(kv_self::eye_display, false);
    Set(kv_self::eye_displayed, false);
    struct Step {
        double uchida;
        Lines_ log;
        double experience;
    };
    // Without the ally the panel opens silently; the comment waits for the
    // ally and comes once.
    for (const Step& s : {Step{0, {}, 0}, Step{1, {comment}, 7}, Step{1, {}, 7}}) {
        SetGlobal(kv_global::ally_uchida, s.uchida);
        Set(kv_self::eye_display, false);
        ClearLog();
        Act("EYE");
        EXPECT_TRUE(V(kv_self::eye_display).truth());
        EXPECT_EQ(Logged(), s.log);
        EXPECT_EQ(Num(kv_global::experience), s.experience);
        EXPECT_EQ(V(kv_self::eye_displayed).truth(), s.uchida > 0);
    }

    Set(kv_self::boost_chance, 0);
    rec::Calls().clear();
    for (int k = 1; k <= 3; ++k) {
        Act("+");
        EXPECT_EQ(R(kv_self::boost_chance), 10 * k);
    }
    EXPECT_EQ(Sounds(), (Lines_{"27", "27", "27"}));
    // Three boosts before the allies' attack: a roll of 100 hits.
    SetGlobal(kv_global::allies, 1);
    Act("ALLY ATK", {{"random", 100}, {"choose", 0}, {"choose", 0}});
    EXPECT_EQ(R(kv_self::rolled), 1);

    for (auto [pick, line] : {std::pair{0.0, "c178"}, std::pair{1.0, "c179"}}) {
        ClearLog();
        rec::Calls().clear();
        double health = R(kv_self::enemy_health);
        Act("GLITCH", {{"choose", pick}});
        EXPECT_EQ(Logged(), Lines_{line});
        EXPECT_EQ(Draws(), Lines_{"choose c178 c179"});
        EXPECT_EQ(R(kv_self::enemy_health), health);
    }
    EXPECT_EQ(NoErrors(), Lines_{});
}

// ---- The story fights

TEST_F(Moves, TheGardenerIsProtectedLedOutOnTheEleventhStepOrUnmaskedAndTheAxeCutsAWayOut) {
    // Protecting him marks the turn whatever the mark was.
    for (double before : {0.0, 1.0}) {
        Set(kv_self::braced, before);
        ClearLog();
        Act("PROTECT SHIRO");
        EXPECT_EQ(Logged(), Lines_{"c159"});
        EXPECT_EQ(R(kv_self::braced), 1);
    }
    // Led out: ten steps go on, the eleventh wins.
    Set(kv_self::walked, 0);
    for (int step = 1; step <= 11; ++step) {
        SCOPED_TRACE(step);
        ClearLog();
        Lines().clear();
        Act("LEAD SHIRO");
        EXPECT_EQ(Logged(), Lines_{"c160"});
        EXPECT_EQ(R(kv_self::walked), step);
        EXPECT_TRUE(HasLine("walked " + std::to_string(step)));
        bool won = step == 11;
        EXPECT_EQ(R(kv_self::enemy_run), won ? 1 : 0);
        EXPECT_EQ(R(kv_self::enemy_health), won ? 0 : 20);
        EXPECT_EQ(Num(kv_global::mystery_end_choice), won ? 2 : 0);
        EXPECT_EQ(Text(V(kv_self::enemy_reward)), won ? "" : "a reward");
    }

    // Unmasked: the plant's phase.
    Set(kv_self::enemy_health, 5);
    Set(kv_self::enemy_exp, 4);
    Set(kv_self::enemy_penalty, ArrayOf({ArrayOf({"kind", "NONE"})}));
    Set(kv_self::flyaway, ArrayOf({0, 0, 0, false}));
    Set(kv_self::style, 1);
    Set(kv_self::combat_specialmoves, ArrayOf({5, 0}));
    Set(kv_self::runner, 350);
    Set(kv_self::enemy_type, "human");
    B("instance_destroy", {kv_object::o_effect_bloodsplat});
    Effects before = Up();
    rec::Calls().clear();
    ClearLog();
    Act("SHIRO WHAT", {{"choose", 0}, {"choose", 1}});  // the two splats' looks
    EXPECT_EQ(Draws(), (Lines_{"choose 0 2", "choose 0 2"}));
    EXPECT_EQ(R(kv_self::enemy_exp), 30);
    EXPECT_EQ(R(kv_self::enemy_health), 17);
    EXPECT_EQ(Text(V(kv_self::enemy_penalty)[0][1]), "ALL");
    EXPECT_EQ(Text(V(kv_self::enemy_penalty)[0][0]), "kind");
    EXPECT_TRUE(V(kv_self::flyaway)[3].truth());
    EXPECT_EQ(R(kv_self::style), 0);
    EXPECT_EQ(V(kv_self::combat_specialmoves)[0].real(), 0);
    EXPECT_EQ(R(kv_self::runner), 450);
    EXPECT_EQ(Text(V(kv_self::enemy_type)), "plant");
    EXPECT_EQ(Text(V(kv_self::subtitle)), Text(T(kv_self::e62_subtitle)[1]));
    EXPECT_EQ(Made(before), (Effects{1, 0, 0, 2, 1}));
    QVObjectBase* box = Instance_FindById(V(kv_self::bbb).int32());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Text(kiv::Var(box, kv_self::my_text.id).get()), "c162");
    {
        kiv::Frame frame("test", g_GlobalObject, g_GlobalObject, 0, nullptr);
        With(kv_object::o_effect_bloodsplat) EXPECT_EQ(Self(x).get().real(), 100);
    }
    EXPECT_EQ(Logged(), Lines_{});

    // Through the hedge: only the scene changes.
    before = Up();
    rec::Calls().clear();
    ClearLog();
    Set(kv_self::my_background, 7);
    Act("CHOP YOUR WAY OUT (2)");
    EXPECT_EQ(Logged(), Lines_{"c161"});
    EXPECT_EQ(Sounds(), Lines_{"58"});
    EXPECT_EQ(Made(before), (Effects{0, 1, 0, 0, 0}));
    EXPECT_EQ(R(kv_self::my_background), 30);
    EXPECT_EQ(R(kv_self::enemy_health), 17);
    EXPECT_EQ(R(kv_self::style), 0);

    // The van gives its flamethrower on every visit; nothing marks it broken.
    CardsCanBeGiven();
    Set(kv_self::broken, false);
    std::string grant;
    for (int visit = 1; visit <= 2; ++visit) {
        before = Up();
        rec::Calls().clear();
        ClearLog();
        int items = Count(kv_object::o_item_small);
        Act("MINIVAN");
        Lines_ log = Logged();
        ASSERT_EQ(log.size(), 2u) << visit;
        EXPECT_EQ(log[0], "c157");
        EXPECT_NE(log[1].find(Text(T(kv_self::trnsl_flamethrower)[0])), std::string::npos) << log[1];
        EXPECT_EQ(Count(kv_object::o_item_small) - items, 1) << visit;
        EXPECT_EQ(Sounds(), Lines_{"49"});
        EXPECT_EQ(Made(before).white, 1);
        EXPECT_FALSE(V(kv_self::broken).truth());
    }
    Set(kv_self::broken, true);
    ClearLog();
    Act("MINIVAN");
    EXPECT_EQ(Logged(), Lines_{"c158"});

    // Cut out: the fight ends whatever health is left.
    SetGlobal(kv_global::mystery_end_choice, 0);
    Set(kv_self::enemy_run, 0);
    Set(kv_self::enemy_reward, "a reward");
    Act("CHOP YOUR WAY OUT (1)");
    EXPECT_EQ(R(kv_self::enemy_health), 0);
    EXPECT_EQ(R(kv_self::enemy_run), 1);
    EXPECT_EQ(Text(V(kv_self::enemy_reward)), "");
    EXPECT_EQ(Num(kv_global::mystery_end_choice), 2);
    EXPECT_EQ(NoErrors(), Lines_{});
}

TEST_F(Moves, TheJanitorsBasementBurnsOrItsManholeOpensThePatientIsUnpluggedAndTheTeacherStruck) {
    CardsCanBeGiven();
    SetGlobal(kv_global::mystery_end_choice, 0);
    Act("BURN IT ALL DOWN");
    EXPECT_EQ(Num(kv_global::mystery_end_choice), 2);
    EXPECT_EQ(R(kv_self::enemy_run), 1);
    EXPECT_EQ(R(kv_self::enemy_health), 0);
    EXPECT_EQ(Text(V(kv_self::enemy_reward_type)), "");
    for (const std::string& l : Logged()) EXPECT_NE(l.rfind("c", 0), 0u) << "the burn's own card speaks: " << l;

    struct Manhole {
        const char* move;
        std::vector<Draw> pick;
        double added;
        Lines_ log;
    };
    for (const Manhole& m : {Manhole{"MANHOLEA", {{"choose", 0}}, 20, {"c196", "c197"}},
                             Manhole{"MANHOLEA", {{"choose", 1}}, 30, {"c196", "c197"}},
                             Manhole{"MANHOLEB", {}, 60, {"c198"}}}) {
        SetGlobal(kv_global::mystery_trigger, ArrayOf({5, 1}));
        ClearLog();
        rec::Calls().clear();
        Act(m.move, m.pick);
        EXPECT_EQ(Global(kv_global::mystery_trigger)[0].real(), 5 + m.added) << m.move;
        EXPECT_EQ(Logged(), m.log) << m.move;
        EXPECT_EQ(Draws(), m.pick.empty() ? Lines_{} : Lines_{"choose 20 30"}) << m.move;
    }

    Set(kv_self::enemy_health, 10);
    Set(kv_self::patient_killed, false);
    SetGlobal(kv_global::sanity, 5);
    Effects before = Fresh();
    Act("UNPLUG A PATIENT");
    EXPECT_EQ(R(kv_self::enemy_health), -5) << "no floor";
    EXPECT_TRUE(V(kv_self::patient_killed).truth());
    EXPECT_EQ(Num(kv_global::sanity), 2);
    Lines_ log = Logged();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(Lines_(log.begin(), log.begin() + 2), (Lines_{"c176", "c177"}));
    EXPECT_EQ(Sounds(), Lines_{"27"});
    EXPECT_EQ(Made(before), (Effects{1, 0, 0, 0, 0}));

    struct Teacher {
        double sidequest;
        int language;
        double damage;
        std::string line;
    };
    for (const Teacher& t : {Teacher{0, 0, 9, "s8"}, Teacher{1, 0, 7, "s9"}, Teacher{2, 0, 9, "s8"}, Teacher{1, 1, 7, "sj9"}}) {
        SetGlobal(kv_global::sidequest_completed, t.sidequest);
        SetGlobal(kv_global::language, t.language);
        Set(kv_self::enemy_health, 4);
        ClearLog();
        rec::Calls().clear();
        before = Up();
        Act("ATK.TEACHER");
        EXPECT_EQ(R(kv_self::enemy_health), 4 - t.damage) << t.sidequest;
        EXPECT_EQ(Logged(), Lines_{t.line}) << t.sidequest;
        EXPECT_EQ(Sounds(), Lines_{"74"});
        EXPECT_EQ(Made(before), (Effects{0, 1, 0, 0, 0}));
    }
    EXPECT_EQ(NoErrors(), Lines_{});
}

TEST_F(Moves, KillingAGuestWeakensTheOldManWhileTwoAreMarkedAndEndsTheFightOnTheLast) {
    struct Case {
        std::string what;
        kiv::Value family;  // the mystery's list of family members
        Lines_ log;
        double lost;        // health taken
        double ending;      // mystery_end_choice after (from 0)
        bool over;
        bool first, second;  // the marks afterwards
    };
    auto member = [&](const kiv::Value& mark) { return ArrayOf({"member", mark}); };
    const Case cases[] = {
        {"both marked", ArrayOf({member(false), member(true), member(true)}), {"c180", "c181"}, 15, 1, false, false, true},
        {"the second left", ArrayOf({member(false), member(false), member(true)}), {"c182"}, 20, 2, true, false, false},
        {"the first left", ArrayOf({member(false), member(true), member(false)}), {"c182"}, 20, 2, true, false, false},
        {"none marked", ArrayOf({member(false), member(false), member(false)}), {}, 0, 0, false, false, false},
        // Lists the mystery left short count the missing marks as unmarked.
        {"no second member", ArrayOf({member(false), member(true)}), {"c182"}, 20, 2, true, false, false},
        {"a member without its mark", ArrayOf({member(false), ArrayOf({"member"}), member(true)}), {"c182"}, 20, 2, true, false, false},
        {"no list", kiv::Value(), {}, 0, 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetGlobal(kv_global::q18family_member, c.family);
        SetGlobal(kv_global::mystery_end_choice, 0);
        Set(kv_self::enemy_health, 20);
        Set(kv_self::enemy_run, 0);
        Effects before = Fresh();
        Act("KILL GUEST", {{"choose", 0}});  // the splat's look
        EXPECT_EQ(Logged(), c.log);
        EXPECT_EQ(R(kv_self::enemy_health), 20 - c.lost);
        EXPECT_EQ(Num(kv_global::mystery_end_choice), c.ending);
        EXPECT_EQ(R(kv_self::enemy_run), c.over ? 1 : 0);
        EXPECT_EQ(Sounds(), Lines_{"27"});
        EXPECT_EQ(Made(before), (Effects{1, 0, 0, 1, 0}));
        kiv::Value after = Global(kv_global::q18family_member);
        if (B("is_array", {after}).truth() && B("array_length", {after}).real() > 2 &&
            B("array_length", {after[1]}).real() > 1 && B("array_length", {after[2]}).real() > 1) {
            EXPECT_EQ(after[1][1].truth(), c.first);
            EXPECT_EQ(after[2][1].truth(), c.second);
        }
    }
    // Both marked, twice: the first goes on with the first ending, the
    // second ends the fight on the second.
    SetGlobal(kv_global::q18family_member, ArrayOf({member(false), member(true), member(true)}));
    SetGlobal(kv_global::mystery_end_choice, 0);
    Set(kv_self::enemy_health, 40);
    Set(kv_self::enemy_run, 0);
    Act("KILL GUEST", {{"choose", 0}});
    EXPECT_EQ(Num(kv_global::mystery_end_choice), 1);
    EXPECT_EQ(R(kv_self::enemy_health), 25);
    EXPECT_EQ(R(kv_self::enemy_run), 0);
    Act("KILL GUEST", {{"choose", 0}});
    EXPECT_EQ(Num(kv_global::mystery_end_choice), 2);
    EXPECT_EQ(R(kv_self::enemy_health), 0);
    EXPECT_EQ(R(kv_self::enemy_run), 1);
    EXPECT_EQ(NoErrors(), Lines_{});
}

// ---- The evil fight

TEST_F(Moves, OfferingsOfStaminaAndReasonAdvanceTheirCountersAndTheEncounterEndsTheFight) {
    struct Case {
        const char* move;
        double body, sanity;            // before
        double bodyAfter, sanityAfter;  // after
        double a, b;                    // the counters' rise
        std::string row;                // the offering's own line
    };
    const Case cases[] = {
        {"EVIL_STAMINA1", 5, 5, 3, 5, 1, 0, "c165"}, {"EVIL_REASON1", 5, 5, 5, 3, 0, 1, "c165"},
        {"EVIL_STAMINA2", 7, 5, 3, 5, 2, 0, "c165"}, {"EVIL_STAMINA2", 3, 5, 3, 5, 0, 0, "c166"},
        {"EVIL_REASON2", 5, 7, 5, 3, 0, 2, "c165"},  {"EVIL_REASON2", 5, 3, 5, 3, 0, 0, "c168"},
        {"EVIL_STAMINA3", 6, 5, 0, 5, 0, 0, "c167"}, {"EVIL_REASON3", 5, 6, 5, 0, 0, 0, "c167"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.move) + " " + std::to_string(c.body) + "/" + std::to_string(c.sanity));
        SetGlobal(kv_global::body, c.body);
        SetGlobal(kv_global::sanity, c.sanity);
        Set(kv_self::something_progressa, 1);
        Set(kv_self::something_progressb, 1);
        Effects before = Fresh();
        Act(c.move, {{"choose", 0}});  // the splat's look
        EXPECT_EQ(Num(kv_global::body), c.bodyAfter);
        EXPECT_EQ(Num(kv_global::sanity), c.sanityAfter);
        EXPECT_EQ(R(kv_self::something_progressa), 1 + c.a);
        EXPECT_EQ(R(kv_self::something_progressb), 1 + c.b);
        Lines_ log = Logged();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(), c.row);
        EXPECT_EQ(Sounds(), Lines_{"27"});
        EXPECT_EQ(Made(before), (Effects{1, 0, 0, 1, 0}));
        EXPECT_EQ(Draws(), Lines_{"choose 0 2"});
    }

    // The encounter: the achievement once, the meme gone, 10 doom less.
    for (bool earned : {false, true}) {
        SCOPED_TRACE(earned);
        std::vector<kiv::Value> rows;
        for (int r = 0; r < 10; ++r) rows.push_back(ArrayOf({"", "", "", "", "", "", r == 9 && earned ? "yes" : ""}));
        SetGlobal(kv_global::achiev, ArrayOf(rows));
        SetGlobal(kv_global::status_meme, 3);
        SetGlobal(kv_global::doom, 30);
        Set(kv_self::enemy_health, 20);
        Set(kv_self::enemy_run, 0);
        Set(kv_self::enemy_reward, "a reward");
        Effects before = Fresh();
        Act("EVIL_ENCOUNTER");
        EXPECT_EQ(Logged(), earned ? Lines_{} : Lines_{Unlocked()});
        EXPECT_EQ(Text(Global(kv_global::achiev)[9][6]), "yes");
        EXPECT_EQ(Num(kv_global::status_meme), 0);
        EXPECT_TRUE(rec::Called("audio_stop_sound 14"));
        EXPECT_EQ(Sounds(), Lines_{});
        EXPECT_EQ(Made(before), (Effects{0, 0, 0, 0, 0}));
        EXPECT_EQ(R(kv_self::enemy_run), 1);
        EXPECT_EQ(R(kv_self::enemy_health), 0);
        EXPECT_EQ(Text(V(kv_self::enemy_reward)), "");
        EXPECT_EQ(Text(V(kv_self::enemy_reward_type)), "");
        EXPECT_EQ(Num(kv_global::doom), 20);
    }
    EXPECT_EQ(NoErrors(), Lines_{});
}

TEST_F(Moves, TheWheelOffersTheEncounterOnceTheOfferingsTogetherPassThree) {
    Set(kv_self::enemy_normal, false);
    Set(kv_self::enemy_type, "human");
    Set(kv_self::combat_specialmoves, ArrayOf({0, 0}));
    Set(kv_self::combat_tutorial, 0);
    Set(kv_self::custom, false);
    Set(kv_self::my_number, 59);
    Set(kv_self::something_progressa, 0);
    Set(kv_self::something_progressb, 0);
    for (const VariableRef* v : {&kv_self::action_offensive, &kv_self::action_defensive, &kv_self::action_spiritual,
                                 &kv_self::action_support})
        Set(*v, 1);
    Set(kv_self::attack_timer, 100);
    Set(kv_self::can_run, false);
    Set(kv_self::desperate_check, false);
    SetGlobal(kv_global::item_acc_name, "Nothing");
    for (const VariableRef* g : {&kv_global::status_ghastlypresence, &kv_global::status_swollenjoint,
                                 &kv_global::chosen_god, &kv_global::status_weirdlump, &kv_global::status_collapsedlung})
        SetGlobal(*g, 0);
    SetGlobal(kv_global::body, 20);
    SetGlobal(kv_global::sanity, 20);
    // What a press of `button` on the first tab queues.
    auto offered = [&](const char* button) {
        Run(kiv_Script_combatsequence_clear, {}, fight_);
        Set(kv_self::style, 0);
        Set(kv_self::slot_max, 1000);
        Set(kv_self::thing_pressed, button);
        Run(kiv_Script_combat_clickactions, {}, fight_);
        Lines_ rows;
        for (int k = 1; k < R(kv_self::slot_now); ++k) rows.push_back(Text(V(kv_self::slot)[k][1]));
        return rows;
    };
    EXPECT_EQ(offered("wheelupleft"), Lines_{"EVIL_STAMINA1"});
    EXPECT_EQ(offered("wheelleft"), Lines_{}) << "the second offering waits for the first";
    EXPECT_EQ(offered("wheelup"), Lines_{});
    struct Step {
        const char* move;
        double a, b;  // the counters after it
        bool encounter;
    };
    for (const Step& s : {Step{"EVIL_STAMINA1", 1, 0, false}, Step{"EVIL_STAMINA1", 2, 0, false},
                          Step{"EVIL_REASON1", 2, 1, false}, Step{"EVIL_REASON1", 2, 2, true}}) {
        Act(s.move, {{"choose", 0}});
        EXPECT_EQ(R(kv_self::something_progressa), s.a) << s.move;
        EXPECT_EQ(R(kv_self::something_progressb), s.b) << s.move;
        EXPECT_EQ(offered("wheelup"), s.encounter ? Lines_{"EVIL_ENCOUNTER"} : Lines_{}) << s.a + s.b;
    }
    EXPECT_EQ(offered("wheelleft"), Lines_{"EVIL_STAMINA2"});
    EXPECT_EQ(offered("wheeldownleft"), Lines_{"EVIL_STAMINA3"});
    Act("EVIL_ENCOUNTER");
    EXPECT_EQ(R(kv_self::enemy_health), 0);
    EXPECT_EQ(R(kv_self::enemy_run), 1);
    EXPECT_EQ(NoErrors(), Lines_{});
}

TEST_F(Moves, EachScriptOfMovesIgnoresANameItDoesNotCarryOut) {
    const ScriptFunction scripts[] = {kiv_Script_combat_action_ally,      kiv_Script_combat_action_gardener,
                                      kiv_Script_combat_action_story,     kiv_Script_combat_action_spiritual,
                                      kiv_Script_combat_action_evil,      kiv_Script_combat_action_priest,
                                      kiv_Script_combat_action_eye};
    SetGlobal(kv_global::allies, 2);
    for (ScriptFunction script : scripts) {
        for (const kiv::Value& name : {kiv::Value("ATK"), kiv::Value("ally atk"), kiv::Value(""), kiv::Value(43),
                                       kiv::Value(), ArrayOf({"PRAY"})}) {
            rec::Calls().clear();
            ClearLog();
            Run(script, {name}, fight_);
            EXPECT_TRUE(rec::Calls().empty()) << Text(name);
            EXPECT_TRUE(Logged().empty()) << Text(name);
            EXPECT_EQ(R(kv_self::enemy_health), 20) << Text(name);
        }
        Run(script, {}, fight_);
    }
    EXPECT_EQ(NoErrors(), Lines_{});
}

}  // namespace
