// The player's cards: the grants with their entries and log lines, the
// random grant's draws, the side-panel lists' rows, and the start and end
// effects of every status, perk, ally and student, through the entries that
// carry them.
#include <algorithm>
#include <map>

#include "CardGame.h"
#include "game/PendingReport.h"
#include "game/Switches.h"

void kiv_Object_o_status_small_Alarm_2(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_perk_small_Alarm_2(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_item_small_Alarm_2(QVObjectBase* self, QVObjectBase* other);

namespace {

class Cards : public CardGame {
protected:
    void SetUp() override {
        CardGame::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartTheRun());
        SetGlobal(kv_global::challenge, 0);
        SetGlobal(kv_global::backstory, 0);
        SetGlobal(kv_global::language, 0);
        SetGlobal(kv_global::ouioui, "");
        SetGlobal(kv_global::cigarettes, 5);
        // The item table the run's first screen builds; a granted item's
        // card reads its row when it is created.
        Run(kiv_Script_database_items, {}, Make(kv_object::dtb, 0, 0));
        ASSERT_NO_FATAL_FAILURE(FindTheTextObject());
        ASSERT_NO_FATAL_FAILURE(MakeTheHub());
        SetT(kv_self::popup_newcard, {"ITEM:", "STATUS:"});
        SetT(kv_self::popup_newinjury, {"HURT:"});
        errors().clear();
        Lines().clear();
    }
    // The display name a test gives element `i` of a text array.
    static std::string NameFor(const VariableRef& ref, int i) { return std::string(ref.name) + "#" + std::to_string(i); }
    void Name(const VariableRef& ref, int i) {
        kiv::Value a = V(transl_, ref);
        if (!B("is_array", {a}).truth()) SetV(transl_, ref, B("array_create", {i + 1, ""}));
        kiv::Var(transl_, ref.id).set(i, kiv::Value(NameFor(ref, i).c_str()));
    }
    // The newest popup's line, the message log's latest.
    static std::string LastLine() {
        int n = Count(kv_object::o_popup);
        if (n == 0) return "";
        kiv::Value id = B("instance_find", {kv_object::o_popup, n - 1});
        return Text(V(Instance_FindById(id.int32()), kv_self::my_text));
    }
    QVObjectBase* Entry(int32_t object, const std::string& name) {
        QVObjectBase* e = Make(object, object == kv_object::o_item_small ? 511 : 569, 0);
        SetV(e, kv_self::spell_name, name.c_str());
        return e;
    }
    static bool Exists(QVObjectBase* e) { return e && B("instance_exists", {V(e, kv_self::id)}).truth(); }
    // Every global's value as text, by name.
    static std::map<std::string, std::string> Snapshot() {
        std::map<std::string, std::string> out;
        for (int32_t k = 0; k < Variable_GlobalCount(); ++k) {
            const char* name = Variable_MemberName(k);
            // A global never set is left out; reading it would be an error.
            RValue r = RValue_Unset();
            if (name && Variable_GetFromObject(g_GlobalObject, VARIABLE_ID_BASE + k, ARRAY_INDEX_WHOLE, &r, false, false) &&
                RValue_Kind(r) != VALUE_UNSET)
                out[name] = Text(kiv::Value::Adopt(r));
            else
                RValue_Free(&r);
        }
        return out;
    }
    static std::vector<std::string> Changed(const std::map<std::string, std::string>& a,
                                            const std::map<std::string, std::string>& b) {
        std::vector<std::string> out;
        for (const auto& [k, v] : b) {
            auto it = a.find(k);
            if (it == a.end() || it->second != v) out.push_back(k);
        }
        return out;
    }
    std::vector<double> AllyRow() const {
        std::vector<double> out;
        for (int k = 1; k <= 5; ++k) out.push_back(Global(kv_global::ally)[k].real());
        return out;
    }
    void SetAllyRow(std::vector<double> row) {
        for (int k = 1; k <= 5; ++k) kiv::Var(g_GlobalObject, kv_global::ally.id).set(k, row[(size_t)k - 1]);
    }
};

// ---- Grants

TEST_F(Cards, EachGrantMakesItsEntryNamedAndLogsItsLineInEveryLanguage) {
    // An item card already on the table: by object, the name is its first
    // instance's.
    QVObjectBase* camera = Make(kv_object::itm_002_camera, 0, 0);
    SetV(camera, kv_self::item_name, "Camera");
    struct Case {
        ScriptFunction script;
        kiv::Value arg;
        int32_t entry;
        const char* name;
        const char* type;  // "" when the grant sets none
        const char* caption;
        bool ouioui, byObject;
    };
    const Case cases[] = {
        {kiv_Script_newcard_item, kv_object::itm_002_camera, kv_object::o_item_small, "Camera", "", "ITEM:", false, true},
        {kiv_Script_newcard_item_fronname, "Rope", kv_object::o_item_small, "Rope", "", "ITEM:", true, false},
        // A status card's entry takes the name the card's set-up gives it.
        {kiv_Script_newcard_status, kv_object::stat_001_hangover, kv_object::o_status_small, "Hangover", "nothing", "STATUS:", true, true},
        {kiv_Script_newcard_status_fromname, "Dread", kv_object::o_status_small, "Dread", "nothing", "STATUS:", true, false},
        {kiv_Script_newcard_injury, kv_object::stat_007_brokenbone, kv_object::o_status_small, "Broken Bone", "injury", "HURT:", true, true},
        {kiv_Script_newcard_injury_fromname, "Cut", kv_object::o_status_small, "Cut", "injury", "HURT:", true, false},
        {kiv_Script_newcard_curse, kv_object::stat_018_paranoia, kv_object::o_status_small, "Paranoia", "injury", "STATUS:", true, true},
        {kiv_Script_newcard_curse_fromname, "Hex", kv_object::o_status_small, "Hex", "injury", "STATUS:", false, false},
    };
    for (double language : {0.0, 1.0, 5.0}) {
        SetGlobal(kv_global::language, language);
        SetGlobal(kv_global::ouioui, language == 5 ? " " : "");
        for (const Case& c : cases) {
            std::string where = std::string(c.name) + " in language " + std::to_string((int)language);
            int before = Count(c.entry);
            Run(c.script, {c.arg}, transl_);
            ASSERT_EQ(Count(c.entry), before + 1) << where;
            QVObjectBase* e = Instance_FindById(V(transl_, kv_self::a).int32());
            ASSERT_NE(e, nullptr) << where;
            EXPECT_EQ(reinterpret_cast<CInstance*>(e)->objectIndex, c.entry) << where;
            EXPECT_EQ(Text(V(e, kv_self::spell_name)), c.name) << where;
            if (*c.type) { EXPECT_EQ(Text(V(e, kv_self::spell_type)), c.type) << where; }
            else { EXPECT_TRUE(V(e, kv_self::spell_type).isUndefined()) << where; }
            EXPECT_EQ(V(e, kv_self::x).real(), c.entry == kv_object::o_item_small ? 513 : 545) << where;
            std::string mark = language == 1 ? "" : (c.ouioui && language == 5 ? " !" : "!");
            EXPECT_EQ(LastLine(), std::string(c.caption) + " " + c.name + mark) << where;
            if (c.byObject) { EXPECT_FALSE(B("instance_exists", {V(transl_, kv_self::zz)}).truth()) << where; }
        }
    }
    EXPECT_EQ(Count(kv_object::itm_002_camera), 1) << "the temporary card is gone, the one on the table stays";
    EXPECT_EQ(Text(V(hub_, kv_self::tab)), "STATUS") << "the last entry's list is shown";
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(Cards, ARandomGrantShufflesItsDeckTakesTheFirstCardAndLeavesItThere) {
    QVObjectBase* runstate = FirstInstance(kv_object::overload);
    struct Case {
        const char* kind;
        const VariableRef& deck;
        std::vector<double> cards;
        uint32_t seed;
        std::vector<double> order;  // the deck after the shuffle, pinned
        int32_t entry;
        const char* caption;
        bool injury;
    };
    const Case cases[] = {
        {"curse", kv_self::curses_deck, {kv_object::stat_016_stalker, kv_object::stat_017_branded, kv_object::stat_018_paranoia,
                                         kv_object::stat_020_cursedsigns}, 11,
         {kv_object::stat_017_branded, kv_object::stat_020_cursedsigns, kv_object::stat_016_stalker, kv_object::stat_018_paranoia},
         kv_object::o_status_small, "STATUS:", true},
        {"injury", kv_self::injuries_deck, {kv_object::stat_007_brokenbone, kv_object::stat_012_bite, kv_object::stat_014_coughingblood},
         12, {kv_object::stat_007_brokenbone, kv_object::stat_014_coughingblood, kv_object::stat_012_bite}, kv_object::o_status_small, "HURT:", true},
        {"book", kv_self::book_deck, {kv_object::itm_002_camera, kv_object::itm_009_cigarettes, kv_object::itm_054_scalpel,
                                      kv_object::itm_108_medicalkit, kv_object::itm_117_necronomicon}, 13,
         {kv_object::itm_108_medicalkit, kv_object::itm_002_camera, kv_object::itm_117_necronomicon, kv_object::itm_009_cigarettes,
          kv_object::itm_054_scalpel},
         kv_object::o_item_small, "ITEM:", false},
    };
    for (const Case& c : cases) {
        kiv::Value deck = B("ds_list_create", {});
        for (double card : c.cards) B("ds_list_add", {deck, card});
        SetV(runstate, c.deck, deck);
        // The same draws on a list of its own: the shuffle, then choose(0).
        kiv::Value model = B("ds_list_create", {});
        for (double card : c.cards) B("ds_list_add", {model, card});
        B("random_set_seed", {(double)c.seed});
        B("ds_list_shuffle", {model});
        B("choose", {0});
        double next = B("random", {1000}).real();
        B("random_set_seed", {(double)c.seed});
        Run(kiv_Script_newcard_random, {c.kind}, transl_);
        EXPECT_EQ(B("random", {1000}).real(), next) << c.kind << ": one shuffle and one choice drawn";
        std::vector<double> order;
        for (size_t i = 0; i < c.cards.size(); ++i) order.push_back(B("ds_list_find_value", {deck, (double)i}).real());
        std::vector<double> modelOrder;
        for (size_t i = 0; i < c.cards.size(); ++i) modelOrder.push_back(B("ds_list_find_value", {model, (double)i}).real());
        EXPECT_EQ(order, modelOrder) << c.kind;
        EXPECT_EQ(order, c.order) << c.kind << ": the seed's order";
        EXPECT_EQ(V(transl_, kv_self::uu).real(), order[0]) << c.kind;
        std::vector<double> sorted = order, want = c.cards;
        std::sort(sorted.begin(), sorted.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(sorted, want) << c.kind << ": the card stays in the deck";
        QVObjectBase* e = Instance_FindById(V(transl_, kv_self::a).int32());
        ASSERT_NE(e, nullptr) << c.kind;
        EXPECT_EQ(reinterpret_cast<CInstance*>(e)->objectIndex, c.entry) << c.kind;
        // A card names itself as it is set up: an item by its item name, a
        // status by its status name.
        QVObjectBase* probe = Make(order[0], 0, 0);
        std::string name = Text(V(probe, c.entry == kv_object::o_item_small ? kv_self::item_name : kv_self::spell_name));
        B("instance_destroy", {V(probe, kv_self::id)});
        EXPECT_EQ(Text(V(e, kv_self::spell_name)), name) << c.kind;
        EXPECT_EQ(Text(V(e, kv_self::spell_type)) == "injury", c.injury) << c.kind;
        EXPECT_EQ(Text(V(transl_, kv_self::message)), c.caption) << c.kind;
        EXPECT_EQ(LastLine(), std::string(c.caption) + " " + Text(V(e, kv_self::spell_name)) + "!") << c.kind;
        EXPECT_FALSE(B("instance_exists", {V(transl_, kv_self::zz)}).truth()) << c.kind;
    }
    // A kind no deck answers to, and an empty deck: nothing, no draw.
    SetV(runstate, kv_self::ring_deck, B("ds_list_create", {}));
    for (const char* kind : {"ghostly", "ring"}) {
        int items = Count(kv_object::o_item_small), statuses = Count(kv_object::o_status_small), popups = Count(kv_object::o_popup);
        Lines().clear();
        B("random_set_seed", {5});
        double next = B("random", {1000}).real();
        B("random_set_seed", {5});
        Run(kiv_Script_newcard_random, {kind}, transl_);
        EXPECT_EQ(B("random", {1000}).real(), next) << kind;
        EXPECT_EQ(Count(kv_object::o_item_small), items) << kind;
        EXPECT_EQ(Count(kv_object::o_status_small), statuses) << kind;
        EXPECT_EQ(Count(kv_object::o_popup), popups) << kind;
        int said = 0;
        for (const std::string& l : Lines()) said += l.find("newcard_random: ") != std::string::npos;
        EXPECT_EQ(said, 1) << kind;
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---- Effects: every row's round trip through its entry

// The names the effect scripts know: element `i` of an array of the text
// object, and the entry kind that carries it.
struct Named {
    const VariableRef* ref;
    int i;
};
const Named kStatuses[] = {
    {&kv_self::trnsl_stat_mayhem, 0}, {&kv_self::trnsl_treatment, 2}, {&kv_self::trnsl_treatment, 3},
    {&kv_self::trnsl_treatment, 4}, {&kv_self::trnsl_treatment, 6}, {&kv_self::trnsl_hangover, 0},
    {&kv_self::trnsl_concussion, 0}, {&kv_self::trnsl_suicidal, 0}, {&kv_self::trnsl_holes, 0},
    {&kv_self::trnsl_insmasulook, 0}, {&kv_self::trnsl_hunger, 0}, {&kv_self::trnsl_brokenbone, 0},
    {&kv_self::trnsl_badlybleeding, 0}, {&kv_self::trnsl_tornmuscle, 0}, {&kv_self::trnsl_leeches, 0},
    {&kv_self::trnsl_frostbite, 0}, {&kv_self::trnsl_bite, 0}, {&kv_self::trnsl_infectedwound, 0},
    {&kv_self::trnsl_coughingblood, 0}, {&kv_self::trnsl_slitmouth, 0}, {&kv_self::trnsl_stalker, 0},
    {&kv_self::trnsl_branded, 0}, {&kv_self::trnsl_paranoia, 0}, {&kv_self::trnsl_tinycuts, 0},
    {&kv_self::trnsl_cursedsigns, 0}, {&kv_self::trnsl_bloated, 0}, {&kv_self::trnsl_stat_burn, 0},
    {&kv_self::trnsl_stat_fracturedribs, 0}, {&kv_self::trnsl_stat_brokennose, 0}, {&kv_self::trnsl_stat_cutarmsinew, 0},
    {&kv_self::trnsl_stat_abdominalcut, 0}, {&kv_self::trnsl_stat_exposedribs, 0}, {&kv_self::trnsl_stat_mangledhand, 0},
    {&kv_self::trnsl_stat_cutartery, 0}, {&kv_self::trnsl_stat_traumatized, 0}, {&kv_self::trnsl_stat_braindamage, 0},
    {&kv_self::trnsl_stat_brokenjaw, 0}, {&kv_self::trnsl_stat_panic, 0}, {&kv_self::trnsl_stat_nicotinerush, 0},
    {&kv_self::trnsl_stat_nicotinewithdrawal, 0}, {&kv_self::trnsl_stat_drenched, 0}, {&kv_self::trnsl_stat_faceless, 0},
    {&kv_self::trnsl_stat_mimisobsession, 0}, {&kv_self::trnsl_stat_swollenjoint, 0}, {&kv_self::trnsl_stat_ringingears, 0},
    {&kv_self::trnsl_weirdlump, 0}, {&kv_self::trnsl_stat_facialtrauma, 0}, {&kv_self::trnsl_stat_ominousletter, 0},
    {&kv_self::trnsl_stat_alwaysthere, 0}, {&kv_self::trnsl_survivorsguilt, 0}, {&kv_self::trnsl_bloodfrenzy, 0},
    {&kv_self::trnsl_mindwipe, 0}, {&kv_self::trnsl_fungalgrowth, 0}, {&kv_self::trnsl_insomnia, 0},
    {&kv_self::trnsl_dislocatedshoulder, 0}, {&kv_self::trnsl_fearful, 0}, {&kv_self::trnsl_irrational, 0},
    {&kv_self::trnsl_hallucination, 0}, {&kv_self::trnsl_flashbacks, 0}, {&kv_self::trnsl_masochistic, 0},
    {&kv_self::trnsl_stat_ghastlypresence, 0}, {&kv_self::trnsl_stat_strengthinnumbers, 0}, {&kv_self::trnsl_stat_ontherun, 0},
    {&kv_self::trnsl_stat_wasitalladream, 0},
};
const VariableRef* const kAllies[] = {
    &kv_self::ally01, &kv_self::ally02, &kv_self::ally03, &kv_self::ally04, &kv_self::ally05, &kv_self::ally06,
    &kv_self::ally07, &kv_self::ally08, &kv_self::ally09, &kv_self::ally10, &kv_self::ally11, &kv_self::ally12,
    &kv_self::ally19, &kv_self::ally20, &kv_self::ally21, &kv_self::ally22, &kv_self::ally24, &kv_self::ally25,
    &kv_self::ally26, &kv_self::ally27, &kv_self::ally28, &kv_self::ally29,
};
const int kPerks[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,
                      23, 25, 26, 27, 28, 29, 30, 31, 32, 34, 36, 37, 38, 39, 40, 41, 47, 48, 49, 50, 51, 52,
                      53, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 42, 43, 44, 45, 46};

class Effects : public Cards {
protected:
    void SetUp() override {
        Cards::SetUp();
        for (const Named& n : kStatuses) Name(*n.ref, n.i);
        for (const VariableRef* a : kAllies) Name(*a, 0);
        for (int p : kPerks) Name(kv_self::trnsl_upgrade, p);
        // The guarded rows act: the developer unlock and the heiress content.
        kiv::Var(g_GlobalObject, kv_global::vormelin.id).set(4, kv_switch::kSwitch4);
        SetGlobal(kv_global::content_heiress, kv_switch::kHeiressContent);
        // The school's students: their looks and skills as the run dealt them.
        QVObjectBase* runstate = FirstInstance(kv_object::overload);
        kiv::Value looks = B("ds_list_create", {}), skills = B("ds_list_create", {});
        std::string row190 = Text(Run(kiv_Script_scrScript, {190, Global(kv_global::LOC_cha)}));
        std::string row191 = Text(Run(kiv_Script_scrScript, {191, Global(kv_global::LOC_cha)}));
        std::string row174 = Text(Run(kiv_Script_scrScript, {174, Global(kv_global::LOC_cha)}));
        std::string row175 = Text(Run(kiv_Script_scrScript, {175, Global(kv_global::LOC_cha)}));
        const std::string dealt[] = {"+1 " + row190, "-1 " + row191, row174, row175, "no such skill", "+1 " + row191};
        for (int k = 0; k < 6; ++k) {
            B("ds_list_add", {looks, 30 + k});
            B("ds_list_add", {skills, dealt[k].c_str()});
        }
        SetV(runstate, kv_self::student_look, looks);
        SetV(runstate, kv_self::student_skill, skills);
        student_ = Text(Run(kiv_Script_scrScript, {196, Global(kv_global::LOC_cha)}));
        // The calls into subsystems not built yet answer undefined, as in play.
        kv_pending::SetMode(kv_pending::Mode::ReportInPlay);
        errors().clear();
    }
    // An entry's start (its Alarm 2) and end (its destruction), with the
    // globals before, after the start and after the end.
    struct Trip {
        std::map<std::string, std::string> before, started, ended;
        bool survived = true;
    };
    Trip RoundTrip(int32_t object, const std::string& name) {
        Trip t;
        QVObjectBase* e = Entry(object, name);
        t.before = Snapshot();
        if (object == kv_object::o_perk_small) kiv_Object_o_perk_small_Alarm_2(e, e);
        else kiv_Object_o_status_small_Alarm_2(e, e);
        t.started = Snapshot();
        t.survived = Exists(e);
        if (t.survived) B("instance_destroy", {V(e, kv_self::id)});
        t.ended = Snapshot();
        return t;
    }
    std::string student_;
};

TEST_F(Effects, EveryRowTakesHoldAndGoesBackToTheBaselineSaveTheDocumentedNonReversals) {
    // The mayhem row re-arms the milestones and keeps them re-armed.
    for (int k = 0; k < 4; ++k) kiv::Var(g_GlobalObject, kv_global::milestone_milestone.id).set(k, true);
    for (const Named& n : kStatuses) {
        std::string name = NameFor(*n.ref, n.i);
        Trip t = RoundTrip(kv_object::o_status_small, name);
        EXPECT_FALSE(Changed(t.before, t.started).empty()) << name << ": the start changes nothing";
        std::vector<std::string> kept = Changed(t.before, t.ended);
        std::vector<std::string> want;
        if (n.ref == &kv_self::trnsl_stat_mayhem) want = {"milestone_milestone"};
        EXPECT_EQ(kept, want) << name;
    }
    // Perks stay: the end changes nothing the start did.
    for (int p : kPerks) {
        std::string name = NameFor(kv_self::trnsl_upgrade, p);
        Trip t = RoundTrip(kv_object::o_perk_small, name);
        EXPECT_FALSE(Changed(t.before, t.started).empty()) << name;
        if (p < 42 || p > 46) { EXPECT_TRUE(t.survived) << name; }
        EXPECT_EQ(Changed(t.started, t.ended), std::vector<std::string>{}) << name;
    }
    // Allies and students: counted in, portrait in the row, all back after.
    // A reason loss under the morbid inspiration perk earns experience that
    // no ending takes back, so the round trips are made without the perk.
    SetGlobal(kv_global::upgrade_morbidinspiration, 0);
    for (const VariableRef* a : kAllies) {
        std::string name = NameFor(*a, 0);
        Trip t = RoundTrip(kv_object::o_perk_small, name);
        EXPECT_NE(t.before.at("allies"), t.started.at("allies")) << name;
        EXPECT_EQ(Changed(t.before, t.ended), std::vector<std::string>{}) << name;
    }
    for (const char* letter : {" A", " B", " C", " D", " E", " F"}) {
        std::string name = student_ + letter;
        Trip t = RoundTrip(kv_object::o_perk_small, name);
        EXPECT_NE(t.before.at("allies"), t.started.at("allies")) << name;
        EXPECT_EQ(Changed(t.before, t.ended), std::vector<std::string>{}) << name;
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(Effects, RowsThatShareACardPhasesAndGuards) {
    QVObjectBase* e = Entry(kv_object::o_status_small, "");
    auto phase = [&](const Named& n, std::vector<kiv::Value> args) {
        SetV(e, kv_self::spell_name, NameFor(*n.ref, n.i).c_str());
        Run(kiv_Script_status_changes, args, e);
    };
    auto g = [](const VariableRef& r) { return Global(r).real(); };
    // Hallucination: two rows, two curses.
    phase({&kv_self::trnsl_hallucination, 0}, {"start"});
    EXPECT_EQ(g(kv_global::active_curses), 2);
    EXPECT_EQ(g(kv_global::status_hallucination), 1);
    phase({&kv_self::trnsl_hallucination, 0}, {"stop"});
    EXPECT_EQ(g(kv_global::active_curses), 0) << "any phase but start undoes";
    // The hangover and the hasty aid undo only on "end".
    double strength = g(kv_global::strength);
    phase({&kv_self::trnsl_hangover, 0}, {"start"});
    phase({&kv_self::trnsl_hangover, 0}, {"stop"});
    phase({&kv_self::trnsl_hangover, 0}, {});
    EXPECT_EQ(g(kv_global::strength), strength - 1);
    phase({&kv_self::trnsl_hangover, 0}, {"end"});
    EXPECT_EQ(g(kv_global::strength), strength);
    // The dodo's obsession is a flag: two starts and one end leave it 0.
    phase({&kv_self::trnsl_stat_mimisobsession, 0}, {"start"});
    phase({&kv_self::trnsl_stat_mimisobsession, 0}, {"start"});
    phase({&kv_self::trnsl_stat_mimisobsession, 0}, {"end"});
    EXPECT_EQ(g(kv_global::status_mimisobsession), 0);
    // Without the unlock and the heiress content the guarded rows do nothing.
    kiv::Var(g_GlobalObject, kv_global::vormelin.id).set(4, 0);
    SetGlobal(kv_global::content_heiress, 0);
    for (const Named& n : {Named{&kv_self::trnsl_bloodfrenzy, 0}, Named{&kv_self::trnsl_fungalgrowth, 0},
                           Named{&kv_self::trnsl_stat_ontherun, 0}}) {
        auto before = Snapshot();
        phase(n, {"start"});
        EXPECT_EQ(Changed(before, Snapshot()), std::vector<std::string>{}) << NameFor(*n.ref, n.i);
    }
    // The test of will: knowledge, then doom and the heiress's share.
    SetGlobal(kv_global::status_ontherun, 1);
    double doom = g(kv_global::doom), knowledge = g(kv_global::knowledge), heiress = Global(kv_global::heiress)[0].real();
    SetV(e, kv_self::spell_name, NameFor(kv_self::trnsl_upgrade, 68).c_str());
    Run(kiv_Script_status_changes_upgrade, {"start"}, e);
    Run(kiv_Script_status_changes_upgrade, {"start"}, e);
    EXPECT_EQ(g(kv_global::upgrade_testofwill), 2);
    EXPECT_EQ(g(kv_global::knowledge), knowledge + 4);
    EXPECT_EQ(g(kv_global::doom), doom + 4);
    EXPECT_EQ(Global(kv_global::heiress)[0].real(), heiress + 4);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(Effects, TheThirdBackgroundTakesAJoiningAllyAtOnceButNotTheDog) {
    SetGlobal(kv_global::backstory, 3);
    SetAllyRow({23, 0, 0, 0, 0});
    SetGlobal(kv_global::allies, 1);
    struct Case {
        const VariableRef* ally;
        bool stays;
        double portrait;
    };
    for (const Case& c : {Case{&kv_self::ally01, false, 8}, Case{&kv_self::ally28, false, 48}, Case{&kv_self::ally05, true, 26}}) {
        std::string name = NameFor(*c.ally, 0);
        QVObjectBase* e = Entry(kv_object::o_perk_small, name);
        int popups = Count(kv_object::o_popup), splats = Count(kv_object::o_effect_bloodsplat);
        Lines().clear();
        kiv_Object_o_perk_small_Alarm_2(e, e);
        EXPECT_EQ(Exists(e), c.stays) << name;
        EXPECT_EQ(Count(kv_object::o_popup), popups + (c.stays ? 0 : 1)) << name;
        EXPECT_EQ(Count(kv_object::o_effect_bloodsplat), splats + (c.stays ? 0 : 1)) << name;
        if (c.stays) {
            EXPECT_EQ(Global(kv_global::ally_dog).real(), 1);
            EXPECT_EQ(AllyRow(), (std::vector<double>{23, 26, 0, 0, 0}));
            EXPECT_EQ(Global(kv_global::allies).real(), 2);
            continue;
        }
        EXPECT_EQ(Global(kv_global::allies).real(), 1) << name;
        EXPECT_EQ(AllyRow(), (std::vector<double>{23, 0, 0, 0, 0})) << name;
        std::string line = LastLine();
        bool one = false;
        for (int row = 29; row <= 34; ++row)
            one |= line == name + " " + Text(Run(kiv_Script_scrScript, {row, Global(kv_global::LOC_san)}));
        EXPECT_TRUE(one) << line;
        if (c.ally == &kv_self::ally28) {
            EXPECT_TRUE(HasLine("[ally]: hello HIROYUKI!")) << "the start goes on after the entry is gone";
        }
    }
    EXPECT_EQ(Global(kv_global::ally_junko).real(), 0);
    EXPECT_EQ(Global(kv_global::ally_hiroyuki).real(), 0);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(Effects, PortraitsLeaveTheRowAndAJoinNeverWritesBeforeIt) {
    QVObjectBase* e = Entry(kv_object::o_perk_small, "someone");
    struct Case {
        std::vector<double> row;
        const char* name;
        double portrait;
        std::vector<double> after;
    };
    const Case cases[] = {
        {{8, 23, 24, 25, 26}, "someone", 26, {8, 23, 24, 25, 0}},
        {{8, 23, 24, 25, 26}, "someone", 8, {23, 24, 25, 26, 0}},
        {{8, 23, 24, 0, 0}, "someone", 33, {8, 23, 24, 0, 0}},
        {{8, 23, 24, 0, 0}, "another", 23, {8, 23, 24, 0, 0}},
        {{8, 8, 24, 0, 0}, "someone", 8, {8, 24, 0, 0, 0}},
        {{8, 24, 8, 0, 0}, "someone", 8, {24, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SetAllyRow(c.row);
        Run(kiv_Script_status_removechibi, {c.name, c.portrait}, e);
        EXPECT_EQ(AllyRow(), c.after) << c.name << " " << c.portrait;
    }
    // An end that ran without its start left the count below 0: the next
    // join goes into the first slot.
    SetAllyRow({0, 0, 0, 0, 0});
    SetGlobal(kv_global::allies, -2);
    SetV(e, kv_self::spell_name, NameFor(kv_self::ally05, 0).c_str());
    Run(kiv_Script_status_changes_allies, {"start"}, e);
    EXPECT_EQ(Global(kv_global::ally)[0].real(), 0);
    EXPECT_EQ(AllyRow(), (std::vector<double>{26, 0, 0, 0, 0}));
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---- The lists beside the hub, step by step

class Lists : public Cards {
protected:
    void SetUp() override {
        Cards::SetUp();
        kv_pending::SetMode(kv_pending::Mode::ReportInPlay);
    }
    static std::vector<double> Ys(int32_t object) {
        std::vector<double> out;
        for (int i = 0; i < Count(object); ++i)
            out.push_back(V(Instance_FindById(B("instance_find", {object, i}).int32()), kv_self::y).real());
        std::sort(out.begin(), out.end());
        return out;
    }
    static QVObjectBase* At(int32_t object, double y) {
        for (int i = 0; i < Count(object); ++i) {
            QVObjectBase* e = Instance_FindById(B("instance_find", {object, i}).int32());
            if (V(e, kv_self::y).real() == y) return e;
        }
        return nullptr;
    }
};

TEST_F(Lists, EntriesFindFreeRowsPackUpAndSwitchTheHubsTab) {
    SetV(hub_, kv_self::tab, "SPELLS");
    // Three items in one step: apart within two steps, the hub on ITEMS.
    for (const char* item : {"Rope", "Lamp", "Key"}) Run(kiv_Script_newcard_item_fronname, {item}, transl_);
    EXPECT_EQ(Ys(kv_object::o_item_small), (std::vector<double>{0, 18, 18}));
    EXPECT_EQ(Text(V(hub_, kv_self::tab)), "ITEMS");
    EXPECT_EQ(Global(kv_global::items).real(), 3);
    RunFrames(2);
    EXPECT_EQ(Ys(kv_object::o_item_small), (std::vector<double>{0, 18, 36}));
    EXPECT_TRUE(V(At(kv_object::o_item_small, 0), kv_self::visible).truth());
    // The middle one goes: the one below rises one row, and no further.
    B("instance_destroy", {V(At(kv_object::o_item_small, 18), kv_self::id)});
    EXPECT_EQ(Global(kv_global::items).real(), 2);
    RunFrames(1);
    EXPECT_EQ(Ys(kv_object::o_item_small), (std::vector<double>{0, 18}));
    RunFrames(1);
    EXPECT_EQ(Ys(kv_object::o_item_small), (std::vector<double>{0, 18}));
    // Three statuses in one step: the second and third start on row 18, the
    // first row check a step later parts them; the item list hides.
    for (const char* status : {"Dread", "Chill", "Cough"}) Run(kiv_Script_newcard_status_fromname, {status}, transl_);
    EXPECT_EQ(Ys(kv_object::o_status_small), (std::vector<double>{0, 18, 18}));
    EXPECT_EQ(V(At(kv_object::o_status_small, 0), kv_self::x).real(), 545);
    RunFrames(1);
    EXPECT_EQ(Ys(kv_object::o_status_small), (std::vector<double>{0, 18, 36}));
    EXPECT_FALSE(V(At(kv_object::o_item_small, 0), kv_self::visible).truth());
    EXPECT_EQ(Text(V(hub_, kv_self::tab)), "STATUS");
    // Allies and perks search their rows five steps after they arrive.
    Entry(kv_object::o_perk_small, "Friend");
    Entry(kv_object::o_perk_small, "Talent");
    Entry(kv_object::o_perk_small, "Hunch");
    EXPECT_EQ(Ys(kv_object::o_perk_small), (std::vector<double>{0, 18, 18}));
    EXPECT_EQ(Text(V(hub_, kv_self::tab)), "ALLIES AND PERKS");
    RunFrames(4);
    EXPECT_EQ(Ys(kv_object::o_perk_small), (std::vector<double>{0, 18, 18}));
    RunFrames(2);
    EXPECT_EQ(Ys(kv_object::o_perk_small), (std::vector<double>{0, 18, 36}));
    // The items' overflow check has run on every entry without a fault,
    // and the carried count still matches the entries.
    EXPECT_EQ(Count(kv_object::o_item_small), Global(kv_global::items).real());
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(Lists, TheNicotineSwapAndTheMayhemMilestonesRunOnEveryTab) {
    Name(kv_self::trnsl_stat_nicotinerush, 0);
    Name(kv_self::trnsl_stat_nicotinewithdrawal, 0);
    Name(kv_self::trnsl_stat_mayhem, 0);
    SetV(hub_, kv_self::tab, "OPTIONS");
    Run(kiv_Script_newcard_status_fromname, {NameFor(kv_self::trnsl_stat_nicotinerush, 0).c_str()}, transl_);
    RunFrames(1);
    EXPECT_EQ(Global(kv_global::status_nicotinerush).real(), 1);
    // The cigarettes run out: the rush goes and one withdrawal is granted.
    SetGlobal(kv_global::cigarettes, 0);
    int popups = Count(kv_object::o_popup);
    RunFrames(1);
    EXPECT_EQ(Global(kv_global::status_nicotinerush).real(), 0);
    ASSERT_EQ(Count(kv_object::o_status_small), 1);
    EXPECT_EQ(Count(kv_object::o_popup), popups + 1);
    QVObjectBase* withdrawal = At(kv_object::o_status_small, 0);
    EXPECT_EQ(Text(V(withdrawal, kv_self::spell_name)), NameFor(kv_self::trnsl_stat_nicotinewithdrawal, 0));
    B("instance_destroy", {kv_object::o_status_small});
    // The mayhem status: doom from 15 to 45 pays two milestones, then 60 one.
    SetGlobal(kv_global::doom, 15);
    Run(kiv_Script_newcard_status_fromname, {NameFor(kv_self::trnsl_stat_mayhem, 0).c_str()}, transl_);
    RunFrames(1);
    double strength = Global(kv_global::strength).real(), luck = Global(kv_global::luck).real();
    popups = Count(kv_object::o_popup);
    SetGlobal(kv_global::doom, 45);
    RunFrames(1);
    EXPECT_EQ(Global(kv_global::strength).real(), strength + 2);
    EXPECT_EQ(Global(kv_global::luck).real(), luck);
    EXPECT_EQ(Count(kv_object::o_popup), popups + 2);
    EXPECT_EQ(LastLine(), Text(Run(kiv_Script_scrScript, {314, Global(kv_global::LOC_perk)})));
    RunFrames(1);
    EXPECT_EQ(Global(kv_global::strength).real(), strength + 2) << "a milestone is paid once";
    SetGlobal(kv_global::doom, 60);
    RunFrames(1);
    EXPECT_EQ(Global(kv_global::strength).real(), strength + 3);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(Lists, ItemsKeepTheirCarryCountersAndAFewDoMore) {
    for (const VariableRef* r : {&kv_self::trnsl_holycandle, &kv_self::trnsl_flashlight, &kv_self::trnsl_heavydutyflashlight,
                                 &kv_self::trnsl_necronomicon, &kv_self::trnsl_bluegem, &kv_self::trnsl_rentedbooks,
                                 &kv_self::trnsl_policerevolver})
        Name(*r, 0);
    auto give = [&](const VariableRef& r) {
        QVObjectBase* e = Entry(kv_object::o_item_small, NameFor(r, 0));
        kiv_Object_o_item_small_Alarm_2(e, e);
        return e;
    };
    auto g = [](const VariableRef& r) { return Global(r).real(); };
    double luck = g(kv_global::luck);
    QVObjectBase* candle = give(kv_self::trnsl_holycandle);
    give(kv_self::trnsl_holycandle);
    EXPECT_EQ(g(kv_global::luck), luck + 2);
    B("instance_destroy", {V(candle, kv_self::id)});
    EXPECT_EQ(g(kv_global::luck), luck + 1);
    EXPECT_EQ(g(kv_global::item_holycandle), 1);
    give(kv_self::trnsl_flashlight);
    give(kv_self::trnsl_heavydutyflashlight);
    EXPECT_EQ(g(kv_global::item_flashlight), 2);
    QVObjectBase* book = give(kv_self::trnsl_necronomicon);
    EXPECT_EQ(g(kv_global::item_necronomicon), 1);
    EXPECT_EQ(g(kv_global::item_books), 1);
    B("instance_destroy", {V(book, kv_self::id)});
    EXPECT_EQ(g(kv_global::item_necronomicon) + g(kv_global::item_books), 0);
    QVObjectBase* gem = give(kv_self::trnsl_bluegem);
    give(kv_self::trnsl_bluegem);
    B("instance_destroy", {V(gem, kv_self::id)});
    EXPECT_EQ(g(kv_global::ending_ufo), 1);
    // The rented books turn into the two journals, each with its line.
    double items = g(kv_global::items);
    int popups = Count(kv_object::o_popup);
    QVObjectBase* rented = give(kv_self::trnsl_rentedbooks);
    EXPECT_FALSE(Exists(rented));
    EXPECT_EQ(g(kv_global::items), items + 2);
    EXPECT_EQ(Count(kv_object::o_popup), popups + 2);
    // Under the third challenge a firearm is refused with its line.
    SetGlobal(kv_global::challenge, 3);
    items = g(kv_global::items);
    QVObjectBase* gun = give(kv_self::trnsl_policerevolver);
    EXPECT_FALSE(Exists(gun));
    EXPECT_EQ(g(kv_global::items), items);
    EXPECT_EQ(LastLine(), Text(Run(kiv_Script_scrScript, {142, Global(kv_global::LOC_ui)})));
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(Lists, ACustomMysteryCardActsOnlyWhileItsMysteryRowIsSelected) {
    double strength = Global(kv_global::strength).real();
    QVObjectBase* card = Entry(kv_object::o_status_small, "CARD_AAA");
    Lines().clear();
    kiv_Object_o_status_small_Alarm_2(card, card);
    EXPECT_EQ(Global(kv_global::strength).real(), strength);
    EXPECT_TRUE(HasLine("[modding]: CARD_AAA has no custom mystery in play"));
    B("instance_destroy", {V(card, kv_self::id)});
    // A mystery row: card A's two effects, strength 2 and 1.
    kiv::Value row = B("array_create", {94, 0});
    kiv::Value table = B("array_create", {1, 0});
    SetGlobal(kv_global::custom_mystery, table);
    kiv::Var(g_GlobalObject, kv_global::custom_mystery.id).set(0, row);
    for (auto [cell, v] : {std::pair<int, kiv::Value>{84, "strength"}, {85, 2}, {86, "strength"}, {87, 1}})
        kiv::Var(g_GlobalObject, kv_global::custom_mystery.id).set(0, cell, v);
    SetGlobal(kv_global::cusMys_id, 0);
    card = Entry(kv_object::o_status_small, "CARD_AAA");
    kiv_Object_o_status_small_Alarm_2(card, card);
    EXPECT_EQ(Global(kv_global::strength).real(), strength + 3);
    B("instance_destroy", {V(card, kv_self::id)});
    EXPECT_EQ(Global(kv_global::strength).real(), strength);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// The full status card fades in and counts its reveal and wave steps; a
// treatment card has no wave; a global press arms the status card's latch
// once.
TEST_F(Lists, FullCardsFadeInAndCountTheirSteps) {
    QVObjectBase* status = Make(kv_object::stat_001_hangover, 16, 16);
    QVObjectBase* treatment = Make(kv_object::treat_006_horriblememories, 16, 16);
    EXPECT_EQ(V(status, kv_self::alfa).real(), 0) << "its own set-up starts it clear";
    for (QVObjectBase* card : {status, treatment}) {
        SetV(card, kv_self::alfa, 0);
        SetV(card, kv_self::fade, 0);
        SetV(card, kv_self::sinus, 0);
    }
    RunFrames(25);
    for (QVObjectBase* card : {status, treatment}) {
        EXPECT_GE(V(card, kv_self::alfa).real(), 1);
        EXPECT_LT(V(card, kv_self::alfa).real(), 1.05);
        EXPECT_EQ(V(card, kv_self::fade).real(), 25);
    }
    EXPECT_NEAR(V(status, kv_self::sinus).real(), 1.25, 1e-9);
    EXPECT_EQ(V(treatment, kv_self::sinus).real(), 0);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

}  // namespace
