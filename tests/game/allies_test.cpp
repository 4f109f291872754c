// The allies: the run's pool, the grants and their log lines, the follower
// and student cards' set-up, the "use" of ally 22, ally death and the
// backstab, the talk lines and the bubble that types them, and the
// school's gossip screen with its choices, on the booted game.
#include <algorithm>
#include <set>

#include "BuiltinRecorder.h"
#include "RealGame.h"
#include "game/PendingReport.h"
#include "game/Switches.h"

void kiv_Object_card_actiongossip_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_card_actiongossip_Step_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_allytalk_Mouse_53(QVObjectBase* self, QVObjectBase* other);

namespace {

using builtin_recorder::Calls;
using builtin_recorder::CountStarting;

class Allies : public RealGame {
protected:
    void SetUp() override {
        RealGame::SetUp();
        ASSERT_TRUE(BootToAnEmptyTitleRoom());
        Run(kiv_Script_game_init, {});
        SetGlobal(kv_global::language, 0);
        SetGlobal(kv_global::ouioui, "");
        transl_ = FirstInstance(kv_object::_transl);
        run_ = FirstInstance(kv_object::overload);
        ASSERT_NE(transl_, nullptr);
        ASSERT_NE(run_, nullptr);
        hub_ = Make(kv_object::o_newgod, 512, 0);
        ASSERT_NE(hub_, nullptr);
        kiv::Var(hub_, kv_self::alarm.id).set(0, -1);  // no game intro
        // What an open card's action panel reads.
        for (const VariableRef* g : {&kv_global::free_spell, &kv_global::free_heal, &kv_global::free_curse,
                                     &kv_global::item_medicalkit, &kv_global::item_bandage, &kv_global::chosen_god,
                                     &kv_global::status_paranoia, &kv_global::vekdemo})
            SetGlobal(*g, 0);
        errors().clear();
        Lines().clear();
    }
    void TearDown() override {
        builtin_recorder::StopRecording();
        kv_pending::SetMode(kv_pending::Mode::RaiseError);
        RealGame::TearDown();
    }
    static void SetV(QVObjectBase* o, const VariableRef& ref, const kiv::Value& v) { kiv::Var(o, ref.id) = v; }
    std::string Name(const VariableRef& texts) const { return Text(V(transl_, texts)[0]); }
    static bool Exists(QVObjectBase* o) { return o && B("instance_exists", {V(o, kv_self::id)}).truth(); }
    static void Seed(int seed) { B("random_set_seed", {seed}); }
    static int Next() { return (int)B("irandom", {999999}).real(); }

    // A list of the run-state object made of these values.
    kiv::Value List(const std::vector<kiv::Value>& items) const {
        kiv::Value l = B("ds_list_create", {});
        for (const kiv::Value& v : items) B("ds_list_add", {l, v});
        return l;
    }
    std::vector<std::string> Entries(const kiv::Value& list) const {
        std::vector<std::string> out;
        int n = (int)B("ds_list_size", {list}).real();
        for (int i = 0; i < n; ++i) out.push_back(Text(B("ds_list_find_value", {list, i})));
        return out;
    }
    // The names of the ally and perk entries, in the order `with` visits them.
    std::vector<std::string> EntryNames() const {
        std::vector<std::string> out;
        int n = Count(kv_object::o_perk_small);
        for (int i = 0; i < n; ++i) {
            kiv::Value id = B("instance_find", {kv_object::o_perk_small, i});
            out.push_back(Text(V(Instance_FindById(id.int32()), kv_self::spell_name)));
        }
        return out;
    }
    // The names of the ally and perk entries in the order a `with` visits them.
    static std::vector<std::string> VisitOrder() {
        std::vector<std::string> out;
        kiv::Frame frame("test", g_GlobalObject, g_GlobalObject, 0, nullptr);
        With(kv_object::o_perk_small) out.push_back(Text(Self(spell_name)));
        return out;
    }
    // The run's six students as the run's set-up makes them.
    void Students() { Run(kiv_Script_roguelite_school, {}, run_); }
    std::string StudentList(const VariableRef& list, int k) const {
        return Text(B("ds_list_find_value", {V(run_, list), k}));
    }

    QVObjectBase* transl_ = nullptr;
    QVObjectBase* run_ = nullptr;
    QVObjectBase* hub_ = nullptr;
};

// ---- The pool

// Achievement slots empty, or every gate's slot holding `mark` (its stored
// token when null); a continued run's saved counters all `saved`.
void SetSlots(const char* mark, double saved) {
    kiv::Var(g_GlobalObject, kv_global::achiev.id) = kiv::Value();
    kiv::Var achiev(g_GlobalObject, kv_global::achiev.id);
    for (int r = 0; r <= 12; ++r)
        for (int c = 0; c <= 8; ++c) achiev.set(r, c, kiv::Value(""));
    for (auto [r, c] : {std::pair{2, 3}, {10, 2}, {5, 3}, {10, 8}})
        achiev.set(r, c, kiv::Value(mark ? mark : kv_token::kAchiev[r][c]));
    kiv::Var saved14(g_GlobalObject, kv_global::continue_data.id);
    for (int c = 0; c <= 20; ++c) saved14.set(14, c, saved);
}

TEST_F(Allies, ThePoolHoldsTheUngatedNamesAndTheOpenGatesAndAContinuedRunOnlyThoseNotWithThePlayer) {
    const std::vector<const VariableRef*> always = {&kv_self::ally01, &kv_self::ally02, &kv_self::ally03, &kv_self::ally04,
                                                    &kv_self::ally06, &kv_self::ally08, &kv_self::ally10, &kv_self::ally22,
                                                    &kv_self::ally25, &kv_self::ally28, &kv_self::ally29};
    const std::vector<const VariableRef*> gated = {&kv_self::ally07, &kv_self::ally11, &kv_self::ally19, &kv_self::ally20};
    struct Case {
        const char* what;
        bool loaded;
        const char* mark;  // null: every gate's own token
        double saved;
        size_t size;
        bool gatesIn, fixedIn;  // the gated names; ally06 and ally10
    };
    const Case cases[] = {
        {"new run, no gate", false, "", 0, 11, false, true},
        {"new run, a mark of this run is no token", false, "yes", 0, 11, false, true},
        {"new run, four gates", false, nullptr, 0, 15, true, true},
        {"continued, nobody was along", true, nullptr, 0, 13, true, false},
        {"continued, everyone was along", true, nullptr, 1, 0, false, false},
        {"continued, each twice", true, nullptr, 2, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetSlots(c.mark, c.saved);
        SetGlobal(kv_global::game_loaded, c.loaded);
        kiv::Value old = V(run_, kv_self::random_allies);
        Run(kiv_Script_roguelite_allies, {}, run_);
        kiv::Value pool = V(run_, kv_self::random_allies);
        std::vector<std::string> names = Entries(pool);
        EXPECT_EQ(names.size(), c.size);
        EXPECT_EQ(Global(kv_global::ally_queue).real(), 0);
        EXPECT_EQ(Global(kv_global::ally_quene_max).real(), (double)c.size - 1);
        EXPECT_TRUE(HasLine("[LOAD]: Ally queue size: " + std::to_string((int)c.size - 1)));
        auto in = [&](const VariableRef* r) { return std::count(names.begin(), names.end(), Name(*r)) == 1; };
        for (const VariableRef* r : gated) EXPECT_EQ(in(r), c.gatesIn) << r->name;
        EXPECT_EQ(in(&kv_self::ally06), c.fixedIn);
        EXPECT_EQ(in(&kv_self::ally10), c.fixedIn);
        if (c.size == 11 || c.size == 15) {
            for (const VariableRef* r : always) EXPECT_TRUE(in(r)) << r->name;
        }
        // The pool of the run start before is freed.
        if (old.isReal()) {
            EXPECT_TRUE(!B("ds_exists", {old, 2}).truth() || old.real() == pool.real());
        }
        Lines().clear();
    }
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

// ---- Grants

TEST_F(Allies, SixteenGrantsOnAPoolOfFifteenGiveTheFifteenInPoolOrderAndLeaveNoCard) {
    SetSlots(nullptr, 0);
    SetGlobal(kv_global::game_loaded, false);
    Run(kiv_Script_roguelite_allies, {}, run_);
    std::vector<std::string> pool = Entries(V(run_, kv_self::random_allies));
    ASSERT_EQ(pool.size(), 15u);
    QVObjectBase* caller = Make(kv_object::o_card, 0, 0);
    for (int i = 0; i < 16; ++i) Run(kiv_Script_script_newally, {}, caller);
    EXPECT_EQ(EntryNames(), pool);
    EXPECT_EQ(Global(kv_global::ally_queue).real(), 15);
    EXPECT_EQ(V(caller, kv_self::noll).real(), 15);
    std::vector<std::string> logged = Logged();
    ASSERT_EQ(logged.size(), 15u);
    EXPECT_EQ(logged.front(), Text(V(transl_, kv_self::popup_newcard)[2]) + " " + pool.front() + "!");
    // Every probe card is gone again.
    for (int32_t fol : {kv_object::fol_001_junko, kv_object::fol_010_ghosthunter, kv_object::fol_025_hiker,
                        kv_object::fol_022_ryuichi, kv_object::fol_029_reiko})
        EXPECT_EQ(Count(fol), 0);
    // A hire two places on grants that one and moves the queue by one; a
    // name no follower carries stops the queue where it is.
    kiv::Value hire = List({Name(kv_self::ally01).c_str(), Name(kv_self::ally02).c_str(), Name(kv_self::ally03).c_str(),
                            "NOBODY", Name(kv_self::ally04).c_str()});
    SetV(run_, kv_self::random_allies, hire);
    SetGlobal(kv_global::ally_queue, 0);
    Run(kiv_Script_script_newally_ext, {2}, caller);
    EXPECT_EQ(EntryNames().back(), Name(kv_self::ally03));
    EXPECT_EQ(Global(kv_global::ally_queue).real(), 1);
    SetGlobal(kv_global::ally_queue, 3);
    size_t before = EntryNames().size();
    Run(kiv_Script_script_newally, {}, caller);
    EXPECT_EQ(EntryNames().size(), before);
    EXPECT_EQ(Global(kv_global::ally_queue).real(), 3);
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

TEST_F(Allies, GrantLinesCloseByLanguageAndAGrantByNameTakesAnyText) {
    std::string head = Text(V(transl_, kv_self::popup_newcard)[2]) + " ";
    std::string junko = Name(kv_self::ally01);
    struct Case {
        double language;
        const char* ouioui;
        const char* follower;  // the close of a follower's grant
        const char* byName;    // the close of a grant by name
    };
    for (const Case& c : {Case{0, "", "!", "!"}, Case{1, "", "", ""}, Case{2, "", "！", "!"}, Case{5, " ", "!", " !"}}) {
        SCOPED_TRACE(c.language);
        SetGlobal(kv_global::language, c.language);
        SetGlobal(kv_global::ouioui, c.ouioui);
        Run(kiv_Script_newcard_ally_ext, {kv_object::fol_001_junko}, hub_);
        EXPECT_EQ(Logged().back(), head + junko + c.follower);
        Run(kiv_Script_newcard_ally_fromname, {"Stranger"}, hub_);
        EXPECT_EQ(Logged().back(), head + "Stranger" + c.byName);
    }
    EXPECT_EQ(Count(kv_object::fol_001_junko), 0);
    // Owned already: a second entry of the same name.
    std::vector<std::string> names = EntryNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), junko), 4);
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

TEST_F(Allies, ADogGrantShufflesTheThreeDogsOnceAndFreesItsList) {
    const int32_t dogs[] = {kv_object::fol_005_dog, kv_object::fol_009_campdog, kv_object::fol_012_attackdog};
    const VariableRef* texts[] = {&kv_self::ally05, &kv_self::ally09, &kv_self::ally12};
    std::set<std::string> seen;
    for (int seed : {1, 2, 3, 4, 5, 6, 7, 8}) {
        SCOPED_TRACE(seed);
        // The same shuffle on a list of three, made by hand.
        Seed(seed);
        kiv::Value l = List({dogs[0], dogs[1], dogs[2]});
        B("ds_list_shuffle", {l});
        int32_t first = B("ds_list_find_value", {l, 0}).int32();
        B("ds_list_destroy", {l});
        int after = Next();
        // The lowest free list number, which the dog list takes and gives back.
        kiv::Value free = B("ds_list_create", {});
        B("ds_list_destroy", {free});
        Seed(seed);
        Run(kiv_Script_newcard_ally_dog, {}, hub_);
        EXPECT_EQ(Next(), after) << "one shuffle, no other draw";
        std::string name;
        for (int i = 0; i < 3; ++i)
            if (dogs[i] == first) name = Name(*texts[i]);
        EXPECT_EQ(EntryNames().back(), name);
        seen.insert(name);
        kiv::Value next = B("ds_list_create", {});
        EXPECT_EQ(next.real(), free.real()) << "the dog list is freed";
        B("ds_list_destroy", {next});
    }
    EXPECT_GT(seen.size(), 1u);
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

// ---- The cards

TEST_F(Allies, EveryFollowerAndStudentCardSetsItselfUpFromItsRecord) {
    Students();
    struct Case {
        int32_t object;
        const VariableRef* texts;  // null: a student
        int number, portrait, chibi, background, damage;
        const char* bravery;
        const char* race;
    };
    const Case cases[] = {
        {kv_object::fol_001_junko, &kv_self::ally01, 1, 4, 8, 50, 2, "BRAVE", "human"},
        {kv_object::fol_002_kazumi, &kv_self::ally02, 2, 5, 23, 54, 1, "BRAVE", "human"},
        {kv_object::fol_003_iwa, &kv_self::ally03, 3, 3, 24, 45, 3, "BRAVE", "human"},
        {kv_object::fol_004_asato, &kv_self::ally04, 4, 6, 25, 53, 1, "BRAVE", "human"},
        {kv_object::fol_005_dog, &kv_self::ally05, 5, 8, 26, 45, 1, "BRAVE", "dog"},
        {kv_object::fol_006_yoichi, &kv_self::ally06, 6, 9, 27, 45, 1, "BRAVE", "human"},
        {kv_object::fol_007_hermit, &kv_self::ally07, 7, 10, 28, 53, 1, "BRAVE", "human"},
        {kv_object::fol_008_parkranger, &kv_self::ally08, 8, 23, 29, 53, 1, "BRAVE", "human"},
        {kv_object::fol_009_campdog, &kv_self::ally09, 9, 51, 32, 45, 1, "BRAVE", "dog"},
        {kv_object::fol_010_ghosthunter, &kv_self::ally10, 10, 27, 33, 53, 2, "BRAVE", "human"},
        {kv_object::fol_011_hauntedartist, &kv_self::ally11, 11, 57, 34, 54, 2, "BRAVE", "human"},
        {kv_object::fol_012_attackdog, &kv_self::ally12, 5, 11, 35, 45, 1, "BRAVE", "dog"},
        {kv_object::fol_019_architecturestudent, &kv_self::ally19, 19, 1, 21, 45, 1, "COWARD", "human"},
        {kv_object::fol_020_uchida, &kv_self::ally20, 20, 47, 52, 37, 3, "COWARD", "human"},
        {kv_object::fol_021_masako, &kv_self::ally21, 21, 48, 46, 36, 3, "BRAVE", "human"},
        {kv_object::fol_022_ryuichi, &kv_self::ally22, 22, 49, 36, 50, 1, "BRAVE", "human"},
        {kv_object::fol_024_kana, &kv_self::ally24, 24, 55, 30, 36, 2, "BRAVE", "human"},
        {kv_object::fol_025_hiker, &kv_self::ally25, 25, 58, 40, 59, 3, "BRAVE", "human"},
        {kv_object::fol_026_aikosfriend, &kv_self::ally26, 26, 60, 20, 53, 3, "BRAVE", "human"},
        {kv_object::fol_027_eimi, &kv_self::ally27, 27, 61, 44, 53, 3, "BRAVE", "human"},
        {kv_object::fol_028_hiroyuki, &kv_self::ally28, 28, 62, 48, 37, 3, "BRAVE", "human"},
        {kv_object::fol_029_reiko, &kv_self::ally29, 29, 63, 53, 59, 3, "BRAVE", "human"},
        {kv_object::fol_013_studenta, nullptr, 0, 0, 0, 0, 0, nullptr, "human"},
        {kv_object::fol_014_studentb, nullptr, 1, 0, 0, 0, 0, nullptr, "human"},
        {kv_object::fol_015_studentc, nullptr, 2, 0, 0, 0, 0, nullptr, "human"},
        {kv_object::fol_016_studentd, nullptr, 3, 0, 0, 0, 0, nullptr, "human"},
        {kv_object::fol_017_studente, nullptr, 4, 0, 0, 0, 0, nullptr, "human"},
        {kv_object::fol_018_studentf, nullptr, 5, 0, 0, 0, 0, nullptr, "human"},
    };
    SetGlobal(kv_global::kana_eyes, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(Text(B("object_get_name", {c.object})));
        QVObjectBase* card = Make(c.object, 16, 16);
        ASSERT_NE(card, nullptr);
        // What every follower shares.
        EXPECT_EQ(Text(V(card, kv_self::asset)), "follower");
        EXPECT_EQ(Text(V(card, kv_self::spell_type)), "ally");
        EXPECT_EQ(V(card, kv_self::card_type).real(), 1);
        EXPECT_EQ(V(card, kv_self::sprite_index).real(), 179);
        EXPECT_EQ(V(card, kv_self::depth).real(), -5);
        EXPECT_EQ(V(card, kv_self::fade).real(), 0);
        EXPECT_EQ(Text(V(card, kv_self::race)), c.race);
        EXPECT_EQ(Text(V(card, kv_self::typ)), "Al");
        EXPECT_EQ(Text(V(card, kv_self::deck)), "KELDRAVEN - BASE GAME");
        EXPECT_EQ(Text(V(card, kv_self::atr1)), "ALLY");
        EXPECT_EQ(Text(V(card, kv_self::atr3)), "COMMON");
        EXPECT_EQ(Text(V(card, kv_self::thing_pressed)), "");
        EXPECT_EQ(Text(V(card, kv_self::text)[2]), "");
        // The reveal slot at the card's place, every band at full width.
        EXPECT_EQ(V(card, kv_self::axstart)[0].real(), 16);
        EXPECT_EQ(V(card, kv_self::axx)[0][1].real(), 430);
        EXPECT_TRUE(V(card, kv_self::ayy)[0][5].truth());
        EXPECT_EQ(V(card, kv_self::important).truth(), c.object == kv_object::fol_024_kana);
        if (c.texts) {
            kiv::Value texts = V(transl_, *c.texts);
            EXPECT_EQ(Text(V(card, kv_self::spell_name)), Text(texts[0]));
            EXPECT_EQ(Text(V(card, kv_self::name)), Text(texts[0]));
            EXPECT_EQ(Text(V(card, kv_self::spell_flavor)), Text(texts[1]));
            EXPECT_EQ(Text(V(card, kv_self::spell_flavor2)), Text(texts[2]));
            EXPECT_EQ(V(card, kv_self::numer).real(), c.number);
            EXPECT_EQ(V(card, kv_self::spell_image).real(), c.portrait);
            EXPECT_EQ(V(card, kv_self::item_image).real(), c.portrait);
            EXPECT_EQ(V(card, kv_self::numer_ext).real(), c.portrait);
            EXPECT_EQ(V(card, kv_self::chibi).real(), c.chibi);
            EXPECT_EQ(V(card, kv_self::back).real(), c.background);
            EXPECT_EQ(V(card, kv_self::damage).real(), c.damage);
            EXPECT_EQ(Text(V(card, kv_self::atr2)), c.bravery);
        } else {
            int k = c.number;
            std::string real = StudentList(kv_self::student_realname, k);
            EXPECT_EQ(Text(V(card, kv_self::spell_name)), real);
            EXPECT_EQ(Text(V(card, kv_self::name)), real);
            EXPECT_EQ(V(card, kv_self::numer).real(), 13);
            EXPECT_EQ(V(card, kv_self::chibi).real(), 8);
            EXPECT_EQ(V(card, kv_self::item_image).real(), 22);
            EXPECT_EQ(Text(V(card, kv_self::spell_image)), StudentList(kv_self::student_look, k));
            EXPECT_EQ(Text(V(card, kv_self::numer_ext)), StudentList(kv_self::student_look, k));
            EXPECT_EQ(Text(V(card, kv_self::back)), StudentList(kv_self::student_background, k));
            EXPECT_EQ(Text(V(card, kv_self::atr2)), StudentList(kv_self::student_brave, k));
            EXPECT_EQ(Text(V(card, kv_self::damage)), StudentList(kv_self::student_damage, k));
            EXPECT_EQ(Text(V(card, kv_self::spell_flavora)),
                      "[" + real + "]\r\n\r\n\r\n" + StudentList(kv_self::student_skill, k));
            EXPECT_EQ(Text(V(card, kv_self::spell_flavorb)), "[" + StudentList(kv_self::student_name, k) + "]");
            EXPECT_EQ(Text(V(card, kv_self::spell_flavorb)), "[" + Text(Run(kiv_Script_scrScript, {196, Global(kv_global::LOC_cha)})) + " " + "ABCDEF"[k] + "]");
        }
        B("instance_destroy", {V(card, kv_self::id)});
    }
    // Kana's picture follows her eyes when she is met; any other value keeps
    // the first.
    for (auto [eyes, picture] : {std::pair{0, 55}, {1, 56}, {2, 55}}) {
        SetGlobal(kv_global::kana_eyes, eyes);
        QVObjectBase* kana = Make(kv_object::fol_024_kana, 16, 16);
        EXPECT_EQ(V(kana, kv_self::spell_image).real(), picture) << eyes;
        EXPECT_EQ(V(kana, kv_self::numer_ext).real(), picture) << eyes;
        EXPECT_EQ(V(kana, kv_self::item_image).real(), 55) << eyes;
        EXPECT_TRUE(V(kana, kv_self::important).truth());
        B("instance_destroy", {V(kana, kv_self::id)});
    }
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

TEST_F(Allies, RyuichiRunsHisErrandForTwoMoneyAndShortOfItThePressIsOnlyTaken) {
    builtin_recorder::Record("audio_play_sound");
    for (int funds : {2, 1}) {
        SCOPED_TRACE(funds);
        QVObjectBase* card = Make(kv_object::fol_022_ryuichi, 16, 16);
        SetGlobal(kv_global::funds, funds);
        SetGlobal(kv_global::doom, 10);
        SetV(card, kv_self::thing_pressed, "use");
        size_t logged = Logged().size();
        int curtains = Count(kv_object::o_curtain_event);
        Calls().clear();
        Seed(9);
        int n = (int)B("choose", {0, 1, 1, 2, 3}).real();
        Seed(9);
        Run(kiv_Script_newlook_allycard, {}, card);
        EXPECT_EQ(CountStarting("audio_play_sound 98 "), 1);
        EXPECT_EQ(Count(kv_object::o_curtain_event), curtains + 1);
        EXPECT_EQ(Text(V(card, kv_self::thing_pressed)), "");
        if (funds == 2) {
            EXPECT_EQ(Global(kv_global::funds).real(), 0);
            EXPECT_FALSE(Exists(card));
            EXPECT_EQ(Global(kv_global::doom).real(), 10 - n);
            ASSERT_EQ(Logged().size(), logged + 1);
            std::string row = Text(Run(kiv_Script_scrScript, {706, Global(kv_global::LOC_small)}));
            EXPECT_EQ(Logged().back(), row + " (-" + std::to_string(n) + ")");
        } else {
            EXPECT_EQ(Global(kv_global::funds).real(), 1);
            EXPECT_TRUE(Exists(card));
            EXPECT_EQ(Global(kv_global::doom).real(), 10);
            EXPECT_EQ(Logged().size(), logged);
            B("instance_destroy", {V(card, kv_self::id)});
        }
    }
    // Any other follower's card leaves a "use" alone.
    QVObjectBase* junko = Make(kv_object::fol_001_junko, 16, 16);
    SetGlobal(kv_global::funds, 5);
    SetV(junko, kv_self::thing_pressed, "use");
    Run(kiv_Script_newlook_allycard, {}, junko);
    EXPECT_EQ(Text(V(junko, kv_self::thing_pressed)), "use");
    EXPECT_EQ(Global(kv_global::funds).real(), 5);
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

// ---- Death and the backstab

TEST_F(Allies, AnEventKillsTheFirstListedAllyAndNeverAPerkOrAnUnlistedAlly) {
    Students();
    std::string student = Text(Run(kiv_Script_scrScript, {196, Global(kv_global::LOC_cha)})) + " D";
    B("ds_list_set", {V(run_, kv_self::student_skill), 3, "no skill of note"});
    struct Case {
        const char* what;
        std::vector<std::string> entries;
        std::vector<std::string> left;
    };
    std::string perk = "A PERK", iwa = Name(kv_self::ally03), hiroyuki = Name(kv_self::ally28), kana = Name(kv_self::ally24);
    const Case cases[] = {
        {"a perk and an unlisted ally", {perk, hiroyuki, kana}, {perk, hiroyuki, kana}},
        {"a listed student", {perk, student, hiroyuki}, {perk, hiroyuki}},
        {"two listed: one dies", {perk, iwa, hiroyuki, student}, {}},
        {"nobody at all", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        B("instance_destroy", {kv_object::o_perk_small});
        for (const std::string& e : c.entries) SetV(Make(kv_object::o_perk_small, 569, 0), kv_self::spell_name, e.c_str());
        SetGlobal(kv_global::sanity, 10);
        int splats = Count(kv_object::o_effect_bloodsplat);
        QVObjectBase* event = Make(kv_object::o_card, 0, 0);
        // The victim is the first listed entry a `with` visits.
        std::string first;
        std::vector<std::string> visits = VisitOrder();
        for (const std::string& v : visits)
            if (first.empty() && v != perk && v != hiroyuki && v != kana) first = v;
        std::vector<std::string> left = c.entries;
        if (!first.empty()) left.erase(std::find(left.begin(), left.end(), first));
        Run(kiv_Script_ally_kill, {}, event);
        std::vector<std::string> now = EntryNames();
        EXPECT_EQ(std::multiset<std::string>(now.begin(), now.end()), std::multiset<std::string>(left.begin(), left.end()));
        if (!c.left.empty()) {
            EXPECT_EQ(left, c.left);
        }
        EXPECT_EQ(Count(kv_object::o_effect_bloodsplat), splats + 1);
        EXPECT_EQ(Global(kv_global::sanity).real(), 7);
        EXPECT_EQ(V(event, kv_self::target).real(), c.left.size() == c.entries.size() ? 1 : 0);
        EXPECT_FALSE(B("ds_exists", {V(event, kv_self::minilist), 2}).truth()) << "the death list is freed";
    }
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

TEST_F(Allies, ABackstabFeedsTheHungryCostsReasonOtherwiseAndUnderTheRitualRaisesAStat) {
    builtin_recorder::Record("audio_play_sound");
    struct Case {
        double ritual, hunger;
        double body, sanity;  // from 5 and 5
        std::vector<std::string> popups;
    };
    std::string junko = Name(kv_self::ally01);
    const Case cases[] = {
        {0, 0, 5, 3, {"Why would you do that?1 (-2 REASON)"}},
        {0, 1, 7, 5, {junko + " tastes so good. (+2 STAMINA)"}},
        {1, 1, 7, 5, {"The ritual makes you stronger! (+1 ", junko + " tastes so good. (+2 STAMINA)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ritual * 10 + c.hunger);
        SetGlobal(kv_global::ritual_knpha, c.ritual);
        SetGlobal(kv_global::status_hunger, c.hunger);
        SetGlobal(kv_global::body, 5);
        SetGlobal(kv_global::sanity, 5);
        double stats = 0;
        for (const VariableRef* s : {&kv_global::strength, &kv_global::dexterity, &kv_global::charisma,
                                     &kv_global::knowledge, &kv_global::perception}) {
            SetGlobal(*s, 1);
            stats += 1;
        }
        QVObjectBase* entry = Make(kv_object::o_perk_small, 569, 0);
        SetV(entry, kv_self::spell_name, junko.c_str());
        QVObjectBase* card = Make(kv_object::fol_001_junko, 16, 16);
        SetGlobal(kv_global::item_taken, V(entry, kv_self::id));
        size_t logged = Logged().size();
        Calls().clear();
        Run(kiv_Script_follower_backstab, {}, card);
        EXPECT_FALSE(Exists(card));
        EXPECT_FALSE(Exists(entry));
        EXPECT_EQ(Global(kv_global::body).real(), c.body);
        EXPECT_EQ(Global(kv_global::sanity).real(), c.sanity);
        EXPECT_EQ(CountStarting("audio_play_sound 28 "), 1);
        std::vector<std::string> lines = Logged();
        ASSERT_EQ(lines.size(), logged + c.popups.size());
        double after = 0;
        for (const VariableRef* s : {&kv_global::strength, &kv_global::dexterity, &kv_global::charisma,
                                     &kv_global::knowledge, &kv_global::perception})
            after += Global(*s).real();
        EXPECT_EQ(after, stats + c.ritual);
        for (size_t i = 0; i < c.popups.size(); ++i)
            EXPECT_EQ(lines[logged + i].substr(0, c.popups[i].size()), c.popups[i]);
    }
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

// ---- Talk

TEST_F(Allies, AnAllySaysALineOfItsKindOrOfThePlaceAndInAFightOfItsTemperament) {
    auto line = [&](int entry) { return Text(V(transl_, kv_self::trnsl_ally)[entry]); };
    struct Case {
        const char* race;
        const char* place;  // null: no event card open
        int first, count;   // the group: its first entry and its size
        bool fight;
        const char* temper;
    };
    const Case cases[] = {
        {"human", nullptr, 16, 5, false, "BRAVE"},  {"human", "forest", 5, 3, false, "BRAVE"},
        {"human", "village", 8, 3, false, "BRAVE"}, {"human", "hospital", 11, 3, false, "BRAVE"},
        {"human", "city", 14, 2, false, "BRAVE"},   {"human", "pier", 16, 5, false, "BRAVE"},
        {"dog", "forest", 2, 3, false, "BRAVE"},    {"dog", nullptr, 2, 3, false, "BRAVE"},
        {"dog", nullptr, 1, 1, true, "BRAVE"},      {"human", nullptr, 0, 1, true, "COWARD"},
        {"ghost", nullptr, -1, 0, false, "BRAVE"},  {"human", nullptr, -1, 0, true, "CALM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.race) + " " + (c.place ? c.place : "-") + (c.fight ? " fight " : " ") + c.temper);
        QVObjectBase* card = Make(kv_object::fol_003_iwa, 16, 16);
        SetV(card, kv_self::race, c.race);
        SetV(card, kv_self::atr2, c.temper);
        QVObjectBase* event = c.place ? Make(kv_object::o_event, 0, 0) : nullptr;
        if (event) SetV(event, kv_self::event_location, c.place);
        std::set<std::string> said;
        for (int seed = 1; seed <= 24; ++seed) {
            Seed(seed);
            Run(c.fight ? kiv_Script_generic_talk_combat : kiv_Script_generic_talk, {}, card);
            QVObjectBase* bubble = Instance_FindById(V(card, kv_self::tt).int32());
            ASSERT_NE(bubble, nullptr);
            EXPECT_EQ(V(bubble, kv_self::image).real(), 3);
            said.insert(Text(V(bubble, kv_self::text)));
            B("instance_destroy", {kv_object::o_allytalk});
        }
        std::set<std::string> group;
        for (int i = 0; i < c.count; ++i) group.insert(Name(kv_self::ally03) + " " + line(c.first + i));
        if (c.count == 0) group.insert("");  // no line: the bubble's own empty one
        EXPECT_EQ(said, group);
        if (event) B("instance_destroy", {V(event, kv_self::id)});
        B("instance_destroy", {V(card, kv_self::id)});
    }
    // Each line is read under the speaker's name: the bubble's text, as it
    // is drawn, has the name alone on its first line.
    for (int entry = 0; entry < 21; ++entry) {
        std::string shown = Text(B("string_hash_to_newline", {kiv::Value((Name(kv_self::ally03) + " " + line(entry)).c_str())}));
        EXPECT_EQ(shown.substr(0, shown.find_first_of("\r\n")), Name(kv_self::ally03) + " ") << "talk line " << entry << ": " << shown;
    }
    // One draw a line, in the place's range.
    QVObjectBase* card = Make(kv_object::fol_003_iwa, 16, 16);
    SetV(Make(kv_object::o_event, 0, 0), kv_self::event_location, "city");
    // The curtain the bubble opens with draws first.
    Seed(4);
    B("instance_destroy", {V(Make(kv_object::o_curtain_big, 0, 0), kv_self::id)});
    int draw = (int)B("irandom", {1}).real();
    int after = Next();
    Seed(4);
    Run(kiv_Script_generic_talk, {}, card);
    EXPECT_EQ(Next(), after);
    QVObjectBase* bubble = Instance_FindById(V(card, kv_self::tt).int32());
    EXPECT_EQ(Text(V(bubble, kv_self::text)), Name(kv_self::ally03) + " " + line(14 + draw));
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

TEST_F(Allies, TheBubbleWaitsThirtyStepsThenTypesTwoCharactersASoundEachAndAnyPressClosesIt) {
    builtin_recorder::Record("audio_play_sound");
    // The frames run here need no hub; its own steps want a whole run.
    B("instance_destroy", {kv_object::o_newgod});
    QVObjectBase* card = Make(kv_object::fol_001_junko, 16, 16);
    Calls().clear();
    int curtains = Count(kv_object::o_curtain_big);
    Run(kiv_Script_generic_talk, {}, card);
    QVObjectBase* bubble = Instance_FindById(V(card, kv_self::tt).int32());
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(CountStarting("audio_play_sound 26 "), 1);
    EXPECT_EQ(Count(kv_object::o_curtain_big), curtains + 1);
    SetV(bubble, kv_self::text, "Hello");  // five characters
    EXPECT_EQ(V(bubble, kv_self::portrait_x).real(), -32);
    std::vector<int> shown, sounds;
    for (int step = 1; step <= 34; ++step) {
        Calls().clear();
        RunFrames(1);
        shown.push_back((int)V(bubble, kv_self::characters).real());
        sounds.push_back(CountStarting("audio_play_sound 41 "));
    }
    for (int step = 1; step < 30; ++step) {
        EXPECT_EQ(shown[step - 1], 0) << step;
        EXPECT_EQ(sounds[step - 1], 0) << step;
    }
    EXPECT_EQ(V(bubble, kv_self::portrait_x).real(), 0);
    EXPECT_EQ(V(bubble, kv_self::length).real(), 5);
    EXPECT_EQ((std::vector<int>(shown.begin() + 29, shown.end())), (std::vector<int>{2, 4, 6, 6, 6}));
    EXPECT_EQ((std::vector<int>(sounds.begin() + 29, sounds.end())), (std::vector<int>{1, 1, 1, 0, 0}));
    // A press anywhere closes it, with its sound.
    Calls().clear();
    kiv_Object_o_allytalk_Mouse_53(bubble, bubble);
    EXPECT_EQ(Count(kv_object::o_allytalk), 0);
    EXPECT_EQ(CountStarting("audio_play_sound 27 "), 1);
    // A bubble given no line shows its hint as soon as it types.
    SetV(card, kv_self::race, "ghost");
    Run(kiv_Script_generic_talk, {}, card);
    RunFrames(31);
    bubble = Instance_FindById(V(card, kv_self::tt).int32());
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(V(bubble, kv_self::length).real(), 0);
    EXPECT_EQ(V(bubble, kv_self::characters).real(), 0);
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

// ---- The gossip screen

class Gossip : public Allies {
protected:
    void SetUp() override {
        Allies::SetUp();
        Students();
        Run(kiv_Script_roguelite_gossip, {}, run_);
        SetGlobal(kv_global::town_burned, 0);
        SetGlobal(kv_global::doom, 20);
        SetGlobal(kv_global::allies, 0);
        SetGlobal(kv_global::debug, 0);
        SetGlobal(kv_global::newvalign, ArrayOf({0, 0, 0, 0, 0}));
        SetV(run_, kv_self::additional_quest_type, "none");
        SetV(run_, kv_self::additional_quest_progress, 0);
        // Every student can be met; recruitment 8, spook 0.
        for (int k = 0; k < 6; ++k) {
            B("ds_list_set", {V(run_, kv_self::student_taken), k, 0});
            B("ds_list_set", {V(run_, kv_self::student_recruitment), k, 8});
            B("ds_list_set", {V(run_, kv_self::student_spook), k, 0});
        }
        errors().clear();
    }
    QVObjectBase* Open(int seed) {
        Seed(seed);
        return Make(kv_object::card_actiongossip, 0, 0);
    }
    // The student shown in slot i.
    static int In(QVObjectBase* screen, int i) { return B("ds_list_find_value", {V(screen, kv_self::whoin), i}).int32(); }
    kiv::Value Said(int i) const { return V(transl_, kv_self::trnsl_add_gossip)[i]; }
    std::string Student(int k) const { return Text(Run(kiv_Script_scrScript, {196, Global(kv_global::LOC_cha)})) + " " + "ABCDEF"[k]; }
};

TEST_F(Gossip, AnOpeningCostsTwoDoomAndDrawsTheSlotsTheDeckAndTheQuestSlotInThatOrder) {
    for (int seed : {3, 11}) {
        SCOPED_TRACE(seed);
        kiv::Value deck = V(run_, kv_self::gossip_deck);
        int size = (int)B("ds_list_size", {deck}).real();
        // The same three draws by hand: six students, a deck as long, a slot.
        Seed(seed);
        kiv::Value order = List({0, 1, 2, 3, 4, 5});
        B("ds_list_shuffle", {order});
        std::vector<kiv::Value> same(size, 0);
        kiv::Value copy = List(same);
        B("ds_list_shuffle", {copy});
        int quest = (int)B("irandom", {5}).real();
        int after = Next();
        double doom = Global(kv_global::doom).real();
        QVObjectBase* screen = Open(seed);
        EXPECT_EQ(Next(), after);
        EXPECT_EQ(Entries(V(screen, kv_self::whoin)), Entries(order));
        EXPECT_EQ(V(screen, kv_self::quest_gossip).real(), quest);
        EXPECT_EQ(Global(kv_global::doom).real(), doom + 2);
        EXPECT_EQ(Text(V(screen, kv_self::action_text)[6][0]), Text(Said(6)));
        B("ds_list_destroy", {order});
        B("ds_list_destroy", {copy});
        // "wait": another opening behind the curtains, the old list freed.
        kiv::Value whoin = V(screen, kv_self::whoin);
        SetV(screen, kv_self::thing_pressed, "wait");
        kiv_Object_card_actiongossip_Draw_0(screen, screen);
        EXPECT_EQ(Global(kv_global::location).real(), 2);
        EXPECT_EQ(Global(kv_global::doom).real(), doom + 4);
        EXPECT_EQ(Count(kv_object::card_actiongossip), 1);
        EXPECT_FALSE(Exists(screen));
        // Freed with the old screen: gone, or taken again by the new one.
        kiv::Value now = V(FirstInstance(kv_object::card_actiongossip), kv_self::whoin);
        EXPECT_TRUE(!B("ds_exists", {whoin, 2}).truth() || now.real() == whoin.real());
        B("instance_destroy", {kv_object::card_actiongossip});
    }
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

TEST_F(Gossip, AStudentJoinsWhenCharismaMeetsTheNeedLessSpookAndThePartyHasRoom) {
    struct Case {
        double charisma, spook, allies, language;
        bool joins;
    };
    const Case cases[] = {
        {8, 0, 0, 0, true},  {7, 0, 0, 0, false}, {0, 10, 2, 0, true},
        {20, 0, 3, 0, false}, {8, 0, 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.charisma * 1000 + c.spook * 100 + c.allies * 10 + c.language);
        QVObjectBase* screen = Open(5);
        int k = In(screen, 0);
        B("ds_list_set", {V(run_, kv_self::student_spook), k, c.spook});
        B("ds_list_set", {V(run_, kv_self::student_taken), k, 0});
        SetGlobal(kv_global::charisma, c.charisma);
        SetGlobal(kv_global::allies, c.allies);
        SetGlobal(kv_global::language, c.language);
        size_t logged = Logged().size();
        int entries = Count(kv_object::o_perk_small);
        SetV(screen, kv_self::thing_pressed, "join0");
        kiv_Object_card_actiongossip_Draw_0(screen, screen);
        EXPECT_EQ(Text(V(screen, kv_self::thing_pressed)), "");
        EXPECT_EQ(V(screen, kv_self::length).real(), 0);
        std::string text = Text(V(screen, kv_self::my_text));
        EXPECT_EQ(V(screen, kv_self::my_length).real(), (double)text.size());
        kiv::Value ui = V(transl_, kv_self::gossip_ui);
        if (c.joins) {
            EXPECT_TRUE(text == Text(ui[4]) || text == Text(ui[5])) << text;
            EXPECT_EQ(B("ds_list_find_value", {V(run_, kv_self::student_taken), k}).real(), 1);
            EXPECT_EQ(Count(kv_object::o_perk_small), entries + 1);
            EXPECT_EQ(EntryNames().back(), Student(k));
            ASSERT_EQ(Logged().size(), logged + 1);
            EXPECT_EQ(Logged().back(), Text(V(transl_, kv_self::popup_newcard)[2]) + " " + Student(k) +
                                           (c.language == 1 ? "" : "!"));
        } else {
            EXPECT_TRUE(text == Text(ui[1]) || text == Text(ui[2]) || text == Text(ui[3])) << text;
            EXPECT_EQ(B("ds_list_find_value", {V(run_, kv_self::student_taken), k}).real(), 0);
            EXPECT_EQ(V(screen, kv_self::portrait_lift)[0].real(), 4);
            EXPECT_EQ(Count(kv_object::o_perk_small), entries);
            EXPECT_EQ(Logged().size(), logged);
        }
        B("instance_destroy", {kv_object::card_actiongossip});
    }
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

TEST_F(Gossip, TheInfoLinesTellTheWelcomeByCharismaAndTheMoodBySpook) {
    kiv::Value info = V(transl_, kv_self::info_gossip), mood = V(transl_, kv_self::mood_gossip);
    struct Case {
        double charisma, spook, language;
        std::vector<int> first, second;  // the entries that may be said (English)
        const char* japaneseMood;        // in Japanese, what follows the name
    };
    const Case cases[] = {
        {8, 0, 0, {0, 1}, {0, 1}, nullptr},    {7, 10, 0, {2, 3, 4, 5}, {2, 3}, nullptr},
        {9, 20, 0, {0, 1}, {4}, nullptr},      {9, 20, 1, {}, {}, "は、あまりの恐怖に震えている。"},
        {2, 10, 1, {}, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.charisma * 1000 + c.spook * 10 + c.language);
        QVObjectBase* screen = Open(8);
        int k = In(screen, 2);
        std::string name = StudentList(kv_self::student_realname, k);
        B("ds_list_set", {V(run_, kv_self::student_spook), k, c.spook});
        SetGlobal(kv_global::charisma, c.charisma);
        SetGlobal(kv_global::language, c.language);
        std::set<std::string> firsts, seconds;
        for (int seed = 1; seed <= 20; ++seed) {
            Seed(seed);
            SetV(screen, kv_self::thing_pressed, "info2");
            kiv_Object_card_actiongossip_Draw_0(screen, screen);
            EXPECT_EQ(Text(V(screen, kv_self::thing_pressed)), "");
            std::string p1 = Text(V(screen, kv_self::part1)), p2 = Text(V(screen, kv_self::part2));
            EXPECT_EQ(Text(V(screen, kv_self::my_text)), p1 + "#" + p2);
            firsts.insert(p1);
            seconds.insert(p2);
        }
        if (c.language == 0) {
            std::set<std::string> f, s;
            for (int e : c.first) f.insert(name + " " + Text(info[e]));
            for (int e : c.second) s.insert(Text(mood[e]));
            EXPECT_EQ(firsts, f);
            EXPECT_EQ(seconds, s);
        } else {
            for (const std::string& p : firsts) EXPECT_NE(p.find(name), std::string::npos) << p;
            for (const std::string& p : seconds) EXPECT_EQ(p.substr(0, name.size()), name) << p;
            if (c.japaneseMood) {
                EXPECT_EQ(seconds, std::set<std::string>{name + c.japaneseMood});
            }
            EXPECT_EQ(seconds.size(), c.japaneseMood ? 1u : 2u);
        }
        B("instance_destroy", {kv_object::card_actiongossip});
    }
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

TEST_F(Gossip, ForcingTakesTheStudentEitherWayAndBelowAHundredCostsFiveDoom) {
    struct Case {
        double doom;
        const char* weapon;
        double score;
        bool joins;
    };
    // Strength 5, dexterity 4, spook 10.
    const Case cases[] = {{40, "Knife", 90, false}, {50, "Knife", 101, true}, {50, "No Weapon", 81, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        QVObjectBase* screen = Open(2);
        int k = In(screen, 1);
        B("ds_list_set", {V(run_, kv_self::student_spook), k, 10});
        SetGlobal(kv_global::strength, 5);
        SetGlobal(kv_global::dexterity, 4);
        SetGlobal(kv_global::item_eq_name, c.weapon);
        SetGlobal(kv_global::doom, c.doom);
        SetGlobal(kv_global::cloth, 0);
        size_t logged = Logged().size();
        int entries = Count(kv_object::o_perk_small);
        int after = (Seed(6), Next());
        Seed(6);
        SetV(screen, kv_self::thing_pressed, "kidnap1");
        kiv_Object_card_actiongossip_Draw_0(screen, screen);
        EXPECT_EQ(Next(), after) << "no draw";
        EXPECT_NEAR(V(screen, kv_self::intimidation_value).real(), c.score, 1e-9);
        EXPECT_EQ(B("ds_list_find_value", {V(run_, kv_self::student_taken), k}).real(), 1);
        std::string head = "(" + Text(Said(41)) + ": " + Text(B("string", {c.score})) + ")#";
        if (c.joins) {
            EXPECT_EQ(Text(V(screen, kv_self::my_text)), head + Text(Said(42)));
            EXPECT_EQ(Global(kv_global::doom).real(), c.doom);
            EXPECT_EQ(Count(kv_object::o_perk_small), entries + 1);
            EXPECT_EQ(EntryNames().back(), Student(k));
            EXPECT_EQ(Logged().size(), logged + 1);
        } else {
            EXPECT_EQ(Text(V(screen, kv_self::my_text)), head + Text(Said(43)));
            EXPECT_EQ(Global(kv_global::doom).real(), c.doom + 5);
            EXPECT_EQ(V(screen, kv_self::portrait_lift)[1].real(), 4);
            EXPECT_EQ(Count(kv_object::o_perk_small), entries);
            EXPECT_EQ(Logged().size(), logged);
        }
        B("ds_list_set", {V(run_, kv_self::student_taken), k, 0});
        B("instance_destroy", {kv_object::card_actiongossip});
    }
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

TEST_F(Gossip, AStoryCostsFiveExperienceAndSpooksTheStudentByTenAndShortOfItOnlyTheTextChanges) {
    for (auto [experience, told] : {std::pair{4.0, false}, {5.0, true}, {12.0, true}}) {
        SCOPED_TRACE(experience);
        QVObjectBase* screen = Open(4);
        int k = In(screen, 3);
        B("ds_list_set", {V(run_, kv_self::student_spook), k, 10});
        SetGlobal(kv_global::experience, experience);
        SetV(screen, kv_self::thing_pressed, "story3");
        kiv_Object_card_actiongossip_Draw_0(screen, screen);
        std::string text = Text(V(screen, kv_self::my_text));
        EXPECT_EQ(V(screen, kv_self::my_length).real(), (double)B("string_length", {text.c_str()}).real());
        EXPECT_EQ(B("ds_list_find_value", {V(run_, kv_self::student_spook), k}).real(), told ? 20 : 10);
        EXPECT_EQ(Global(kv_global::experience).real(), told ? experience - 5 : experience);
        EXPECT_EQ(text, told ? StudentList(kv_self::student_realname, k) + " " + Text(Said(40)) : Text(Said(39)));
        EXPECT_EQ(B("ds_list_find_value", {V(run_, kv_self::student_taken), k}).real(), 0);
        B("instance_destroy", {kv_object::card_actiongossip});
    }
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

TEST_F(Gossip, TheQuestSlotGivesTheMysteryGossipOnEveryPressAndTheOthersTellTheirOwn) {
    QVObjectBase* screen = Open(7);
    SetV(run_, kv_self::additional_quest_type, "gossip");
    SetGlobal(kv_global::gossip_mystery, "THE MYSTERY'S GOSSIP");
    SetV(screen, kv_self::quest_gossip, 1);
    for (int press = 1; press <= 2; ++press) {
        SetV(screen, kv_self::thing_pressed, "gossip1");
        kiv_Object_card_actiongossip_Draw_0(screen, screen);
        EXPECT_EQ(Text(V(screen, kv_self::my_text)), "THE MYSTERY'S GOSSIP");
        EXPECT_EQ(V(run_, kv_self::additional_quest_progress).real(), press);
        EXPECT_EQ(V(screen, kv_self::portrait_lift)[1].real(), 4);
    }
    SetV(screen, kv_self::thing_pressed, "gossip0");
    kiv_Object_card_actiongossip_Draw_0(screen, screen);
    EXPECT_EQ(Text(V(screen, kv_self::my_text)), Text(B("ds_list_find_value", {V(run_, kv_self::gossip_deck), In(screen, 0)})));
    EXPECT_EQ(V(run_, kv_self::additional_quest_progress).real(), 2);
    // The text is typed four characters a step, one sound a step.
    builtin_recorder::Record("audio_play_sound");
    SetV(screen, kv_self::my_text, "0123456789");
    SetV(screen, kv_self::my_length, 10);
    SetV(screen, kv_self::length, 0);
    std::vector<int> typed;
    for (int step = 0; step < 4; ++step) {
        Calls().clear();
        kiv_Object_card_actiongossip_Step_0(screen, screen);
        typed.push_back((int)V(screen, kv_self::length).real() * 10 + CountStarting("audio_play_sound 41 "));
    }
    EXPECT_EQ(typed, (std::vector<int>{41, 81, 121, 120}));
    // A taken student's slot stands empty: its buttons answer no press.
    B("ds_list_set", {V(run_, kv_self::student_taken), In(screen, 2), 1});
    SetGlobal(kv_global::experience, 10);
    B("ds_list_set", {V(run_, kv_self::student_taken), In(screen, 3), 0});
    Mouse(330, 220, true);
    kiv_Object_card_actiongossip_Draw_0(screen, screen);
    EXPECT_EQ(Global(kv_global::experience).real(), 10);
    // Slot 3's student is still there: the same press there tells a story.
    Mouse(458, 220, false);
    kiv_Object_card_actiongossip_Draw_0(screen, screen);
    Mouse(458, 220, true);
    kiv_Object_card_actiongossip_Draw_0(screen, screen);
    Mouse(300, 100, false);
    EXPECT_EQ(Global(kv_global::experience).real(), 5);
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

}  // namespace
