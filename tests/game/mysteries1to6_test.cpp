// Mysteries 1 to 6 on the real game with a run's state made afresh: what
// each quest object starts (by timeline), and every ending each mystery
// reaches, its cards pressed as a player presses them and its story fights
// ended as fixture fights (beaten or fled); the janitor's sacrifice over
// sets of allies, the cave's dial by light and presses, and the beach
// card's press before it has faded in.
#include <algorithm>
#include <string>
#include <vector>

#include "BuiltinRecorder.h"
#include "MysteryRun.h"
#include "game/PendingReport.h"
#include "runtime/core/Random.h"

#define KV_EVENT_DECL(object, event) void kiv_Object_##object##_##event(QVObjectBase* self, QVObjectBase* other);
KV_EVENT_DECL(q001_janitor_end_normal, Draw_0)
KV_EVENT_DECL(q001_janitor_endhalloween, Draw_0)
KV_EVENT_DECL(q001_janitor_endnormal, Draw_0)
KV_EVENT_DECL(q002_forest_end_normal, Draw_0)
KV_EVENT_DECL(q003_abnormal_end_normal, Draw_0)
KV_EVENT_DECL(q003_abnormal_vent, Draw_0)
KV_EVENT_DECL(q004_coma_end_normal, Draw_0)
KV_EVENT_DECL(q005_household_end_normal, Draw_0)
KV_EVENT_DECL(q005_household_end_cave, Draw_0)
KV_EVENT_DECL(q005_household_endnormal, Draw_0)
KV_EVENT_DECL(q006_mid_end, Draw_0)
KV_EVENT_DECL(q006_mid_end, Step_0)
KV_EVENT_DECL(q006_endinga, Draw_0)
KV_EVENT_DECL(o_newgod, Draw_0)
#undef KV_EVENT_DECL

namespace {

using Draw = void (*)(QVObjectBase*, QVObjectBase*);

class Mysteries : public MysteryRun {
protected:
    void SetUp() override {
        MysteryRun::SetUp();
        ASSERT_TRUE(BeginTheRun());
        transl_ = FirstInstance(kv_object::_transl);
        ASSERT_NE(transl_, nullptr);
        over_ = Overload();
        SetGlobals({{&kv_global::debug, 0.0}, {&kv_global::language, 0.0}, {&kv_global::volume_ini, 1.0},
                    {&kv_global::sfxvolume_ini, 1.0}, {&kv_global::timeline, 0.0}, {&kv_global::chosen_god, 0.0},
                    {&kv_global::sanity, 10.0}, {&kv_global::body, 10.0}, {&kv_global::doom, 20.0},
                    {&kv_global::start_bonus, 0.0}, {&kv_global::time_day, 1.0}, {&kv_global::mystery_end_choice, -1.0},
                    {&kv_global::warstwa, 1.0}});
        SetGlobals({&kv_global::status_insmasulook, &kv_global::item_canofacid, &kv_global::item_dustofseeing,
                    &kv_global::item_flashlight, &kv_global::item_torch, &kv_global::allies, &kv_global::ally_kana,
                    &kv_global::sidequest, &kv_global::sidequest_completed, &kv_global::char_portrait,
                    &kv_global::townstatus_count, &kv_global::town_burned},
                   0);
        for (int place = 0; place <= 10; ++place) kiv::Var(g_GlobalObject, kv_global::map_threat.id).set(place, 0);
        NoAchievements();
        EmptyDecks();
        // The six generated allies' looks and skills, as the run's set-up deals them.
        for (const VariableRef* list : {&kv_self::student_look, &kv_self::student_skill}) {
            kiv::Value l = B("ds_list_create", {});
            for (int k = 0; k < 6; ++k) B("ds_list_add", {l, 21 + k});
            kiv::Var(over_, list->id) = l;
        }
        SetGlobal(kv_global::mystery_rested, 0);
        SetGlobal(kv_global::ygothaeg_gaze, 0);
        // The item and enemy tables, as the run's first room makes them.
        FreshTables();
        errors().clear();
        Lines().clear();
    }
    static void Set(QVObjectBase* o, const VariableRef& ref, const kiv::Value& v) { kiv::Var(o, ref.id) = v; }
    static kiv::Value At(QVObjectBase* o, const VariableRef& ref, int i) { return V(o, ref)[i]; }
    static std::string Yes(const VariableRef& flag) { return Text(Global(flag)); }
    // A press on a card: its button's name as the button protocol leaves
    // it, then the card's draw, which takes it.
    static void Press(QVObjectBase* card, Draw draw, const char* button) {
        Set(card, kv_self::thing_pressed, button);
        draw(card, card);
    }
    // A story fight ends: beaten (its health spent) or not, then cleared.
    static void EndFight(int32_t enemy, bool beaten) {
        QVObjectBase* f = FirstInstance(enemy);
        ASSERT_NE(f, nullptr);
        Set(f, kv_self::enemy_health, beaten ? 0 : 5);
        B("instance_destroy", {enemy});
    }
    // The names of the carried items' entries.
    static std::vector<std::string> Carried() {
        std::vector<std::string> out;
        for (int i = 0; i < Count(kv_object::o_item_small); ++i)
            out.push_back(Text(V(Instance_FindById(B("instance_find", {kv_object::o_item_small, i}).int32()), kv_self::spell_name)));
        return out;
    }
    static QVObjectBase* Entry(int32_t object, const std::string& name) {
        QVObjectBase* e = Make(object, 0, 0);
        Set(e, kv_self::spell_name, name.c_str());
        return e;
    }
    static std::string Flavor(QVObjectBase* end, int p, int l) { return Text(V(end, kv_self::flavor)[p][l]); }

    QVObjectBase* transl_ = nullptr;
    QVObjectBase* over_ = nullptr;
};

// ---- The starts.

struct MysteryStart {
    int number;
    int32_t quest;
    const VariableRef* name;
    const VariableRef* gossip;
    const VariableRef* book;
    double music;
    bool names_mystery;
    kiv::Value places[8];
    int back[8], overlay[8];
    int travel_from, travel_to, travel;   // map_travel entries set (others 0)
    int columns;                           // the search grid's columns (0: none)
    std::vector<double> trigger;           // mystery_trigger [0..] after the start (-1: the run's frequency)
    const char* quest_kind;
    double quest_place;
    const char* prize[2];                  // prize kind by timeline 0, 1
    double prize_value[2];
    int32_t solution[2];                   // by timeline 0, 1
    int progress;
    bool special;
};

TEST_F(Mysteries, EachQuestObjectStartsItsMysteryByTimeline) {
    const MysteryStart starts[] = {
        {1, kv_object::o_quest_001_janitor, &kv_self::trn_mystery01_name, &kv_self::trn_mystery01_gossip, &kv_self::trn_mystery01_book, 9, true,
         {1, 2, 2, 10, 1, 1, 2, "end"}, {11, 10, 14, 11, 11, 11, 11, 14}, {6, 3, 3, 3, 14, 3, 14, 3}, 0, -1, 0, 0, {0, 0},
         "investigate", 4, {"reason", "reason"}, {-1, -1}, {kv_object::q001_janitor_end_normal, kv_object::q001_janitor_endhalloween}, 203, true},
        {2, kv_object::o_quest_002_forest, &kv_self::trn_mystery02_name, &kv_self::trn_mystery02_gossip, &kv_self::trn_mystery02_book, 13, false,
         {2, 1, 7, 8, 8, 8, 8, 8}, {4, 3, 8, 3, 3, 3, 3, 3}, {8, 21, 1, 2, 2, 2, 7, 2}, 3, 7, 1, 4, {11, 0},
         "investigate", 6, {"quest02", "quest02"}, {0, 0}, {kv_object::q002_forest_end_normal, kv_object::q002_forest_end_normal}, 202, false},
        {3, kv_object::o_quest_003_abnormal, &kv_self::trn_mystery03_name, &kv_self::trn_mystery03_gossip, &kv_self::trn_mystery03_book, 7, false,
         {1, 9, 9, 9, 9, 9, 9, "end"}, {22, 22, 22, 22, 22, 22, 22, 22}, {0, 3, 3, 3, 3, 3, 3, 3}, 0, -1, 0, 0, {0, 0},
         "investigate", 3, {"reason", "reason"}, {-1, -1}, {kv_object::q003_abnormal_end_normal, kv_object::q003_abnormal_end_normal}, 209, false},
        {4, kv_object::o_quest_004_coma, &kv_self::trn_mystery04_name, &kv_self::trn_mystery04_gossip, &kv_self::trn_mystery04_book, 2, false,
         {2, 1, 3, 3, 1, 1, 3, "end"}, {7, 7, 7, 7, 7, 19, 7, 7}, {8, 16, 9, 9, 16, 22, 3, 3}, 0, -1, 0, 0, {},
         "investigate", 7, {"item", "item"}, {kv_object::itm_041_dustofseeing, kv_object::itm_041_dustofseeing},
         {kv_object::q004_coma_end_normal, kv_object::q004_coma_end_normal}, 217, false},
        {5, kv_object::o_quest_005_household, &kv_self::trn_mystery05_name, &kv_self::trn_mystery05_gossip, &kv_self::trn_mystery05_book, 21, true,
         {2, 1, 4, 6, 6, 6, 6, "end"}, {16, 16, 1, 13, 13, 13, 13, 13}, {0, 5, 0, 20, 20, 20, 20, 20}, 4, 7, 2, 3, {412, -1, 8, 0},
         "investigate", 4, {"item", "item"}, {kv_object::itm_103_rentedbooks, kv_object::itm_103_rentedbooks},
         {kv_object::q005_household_end_normal, kv_object::q005_household_end_normal}, 217, false},
        {6, kv_object::o_quest_006_sailor, &kv_self::trn_mystery06_name, &kv_self::trn_mystery06_gossip, &kv_self::trn_mystery06_book, 11, false,
         {1, 1, 6, 6, 4, 4, 4, 4}, {11, 0, 1, 13, 12, 0, 0, 0}, {3, 3, 3, 3, 3, 3, 3, 3}, 0, -1, 0, 0, {0, 0},
         "item", 0, {"nothing", "item"}, {0, kv_object::itm_089_torch}, {kv_object::q006_mid_end, kv_object::q006_mid_end}, 208, false},
    };
    for (const MysteryStart& m : starts)
        for (double timeline : {0.0, 1.0, 99.0}) {
            SCOPED_TRACE("mystery " + std::to_string(m.number) + " timeline " + std::to_string((int)timeline));
            B("instance_destroy", {m.quest});
            SetGlobal(kv_global::timeline, timeline);
            SetGlobal(kv_global::mystery_name, "before");
            SetGlobal(kv_global::mystery_map, 0);
            for (int i = 0; i <= 7; ++i) kiv::Var(g_GlobalObject, kv_global::map_travel.id).set(i, 5);
            // The start draws what the framework's initialiser draws (the
            // timeline's pick first when it is 99) and nothing more.
            for (const char* draw : {"choose", "random", "irandom"}) builtin_recorder::Record(draw);
            Random_SetSeed(123);
            QVObjectBase* alone = Make(kv_object::o_quest_000_tutorial, 0, 0);
            builtin_recorder::Calls().clear();
            Run(kiv_Script_mystery_init_ext, {m.number, "X", 1, "zovar"}, alone);
            const std::vector<std::string> framework = builtin_recorder::Calls();
            EXPECT_EQ(!framework.empty() && framework.front() == "choose 0 1", timeline == 99);
            B("instance_destroy", {kv_object::o_quest_000_tutorial});
            SetGlobal(kv_global::mystery_map, 0);
            Random_SetSeed(123);
            builtin_recorder::Calls().clear();
            QVObjectBase* quest = Make(m.quest, 0, 0);
            ASSERT_NE(quest, nullptr);
            EXPECT_EQ(builtin_recorder::Calls(), framework);
            builtin_recorder::StopRecording();
            ExpectNoScriptError();
            int tl = (int)Global(kv_global::my_timeline).real();
            ASSERT_TRUE(tl == 0 || tl == 1);
            if (timeline != 99) {
                EXPECT_EQ(tl, timeline);
            }
            EXPECT_EQ(Global(kv_global::mystery_numer).real(), m.number);
            EXPECT_EQ(Global(kv_global::music_mystery).real(), m.music);
            EXPECT_EQ(Text(Global(kv_global::gossip_mystery)), Tr(*m.gossip, 0));
            EXPECT_EQ(Text(Global(kv_global::mystery_name)), m.names_mystery ? Tr(*m.name, 0) : "before");
            EXPECT_EQ(Text(V(quest, kv_self::quest_name)), Tr(*m.name, 0));
            EXPECT_EQ(Tr(*m.name, 0).find("zel_mys"), std::string::npos);
            // The stage book: places by stage, texts, scenes and overlays by stage - 1.
            EXPECT_EQ(V(over_, kv_self::event_max).real(), 8);
            EXPECT_EQ(V(over_, kv_self::event_teraz).real(), 0);
            for (int st = 1; st <= 8; ++st) {
                kiv::Value place = At(over_, kv_self::mystery_array, st);
                if (m.places[st - 1].isString()) {
                    EXPECT_EQ(Text(place), Text(m.places[st - 1])) << st;
                } else {
                    EXPECT_EQ(place.real(), m.places[st - 1].real()) << st;
                }
                EXPECT_EQ(At(over_, kv_self::s_back, st - 1).real(), m.back[st - 1]) << st;
                EXPECT_EQ(At(over_, kv_self::s_book, st - 1).real(), m.overlay[st - 1]) << st;
                // Every stage has a text (the forest's third only an upper one).
                const std::string texts = Text(At(over_, kv_self::quest_flavora, st - 1)) + Text(At(over_, kv_self::quest_flavorb, st - 1));
                EXPECT_FALSE(texts.empty()) << st;
                EXPECT_EQ(texts.find("zel_mys"), std::string::npos) << st;
            }
            // The book's texts are its array's, in order: the last stage's lower text.
            const int last = m.number == 4 ? 8 : m.number == 6 ? 7 : 15;
            EXPECT_EQ(Text(At(over_, kv_self::quest_flavorb, 7)), Tr(*m.book, last));
            for (int i = 0; i <= 11; ++i) {
                double want = (i >= m.travel_from && i <= m.travel_to) ? m.travel : 0;
                EXPECT_EQ(Global(kv_global::map_travel)[i].real(), want) << "map_travel " << i;
            }
            for (size_t i = 0; i < m.trigger.size(); ++i) {
                double want = m.trigger[i] < 0 ? Global(kv_global::premystery_value)[0].real() : m.trigger[i];
                EXPECT_EQ(Global(kv_global::mystery_trigger)[(int)i].real(), want) << "mystery_trigger " << i;
            }
            if (m.columns) {
                for (int r = 1; r <= 3; ++r)
                    for (int c = 1; c <= m.columns; ++c) EXPECT_TRUE(Global(kv_global::mystery_map)[r][c].truth()) << r << "," << c;
                EXPECT_EQ(B("array_length", {Global(kv_global::mystery_map)[1]}).real(), m.columns + 1);
            } else {
                EXPECT_EQ(Global(kv_global::mystery_map).real(), 0);
            }
            // The side quest and its reward by timeline.
            EXPECT_EQ(Text(V(over_, kv_self::additional_quest_type)), m.quest_kind);
            EXPECT_EQ(V(over_, kv_self::additonal_quest_location).real(), m.quest_place);
            EXPECT_EQ(V(over_, kv_self::additional_quest_goal).real(), 2);
            EXPECT_EQ(Text(Global(kv_global::sidequest_complete_prizetype)), m.prize[tl]);
            EXPECT_EQ(Global(kv_global::sidequest_complete_prize).real(), m.prize_value[tl]);
            EXPECT_EQ(V(over_, kv_self::quest_solution_card).real(), m.solution[tl]);
            EXPECT_EQ(V(over_, kv_self::quest_progress_image).real(), m.progress);
            EXPECT_EQ(Text(V(over_, kv_self::quest_short_name)), Tr(*m.name, 0));
            // The special place: written after the initialiser cleared it.
            const std::string place = m.special ? Tr(kv_self::trn_mystery01_location, 0) : "";
            EXPECT_EQ(Text(At(over_, kv_self::special_location, 0)), place);
            EXPECT_EQ(At(over_, kv_self::special_location, 1).real(), m.special ? 91 : 0);
            EXPECT_EQ(At(over_, kv_self::special_location, 2).real(), m.special ? 12 : 0);
            EXPECT_EQ(Text(At(over_, kv_self::special_location, 3)), "#" + place);
        }
}

// ---- The janitor.

// Every ending of the janitor: the fight's three outcomes (the boss beaten,
// fled on its trigger, fled through the fire), the road past it, and the
// timeline-1 epilogue paid in doom. Flags, items, the town, the threat.
TEST_F(Mysteries, TheJanitorReachesEachOfItsFiveEndings) {
    kv_pending::SetMode(kv_pending::Mode::ReportInPlay);
    const VariableRef* flags[] = {&kv_global::janitor_a, &kv_global::janitor_b, &kv_global::janitor_c,
                                  &kv_global::janitor_d, &kv_global::janitor_e};
    const VariableRef& e = kv_self::trn_mystery01_end_normal;
    for (int ending = 0; ending <= 4; ++ending) {
        SCOPED_TRACE("ending " + std::to_string(ending));
        for (const VariableRef* f : flags) SetGlobal(*f, "");
        SetGlobal(kv_global::status_insmasulook, ending == 3 ? 1 : 0);
        SetGlobal(kv_global::char_portrait, 156);
        SetGlobal(kv_global::doom, 20);
        SetGlobal(kv_global::townstatus_count, 0);
        kiv::Var(g_GlobalObject, kv_global::map_threat.id).set(4, 0);
        const size_t carried = Carried().size();
        QVObjectBase* card = Make(ending == 4 ? kv_object::q001_janitor_endhalloween : kv_object::q001_janitor_end_normal, 0, 0);
        Draw draw = ending == 4 ? kiv_Object_q001_janitor_endhalloween_Draw_0 : kiv_Object_q001_janitor_end_normal_Draw_0;
        // Page 0's second button only with the status that sees through him.
        EXPECT_EQ(At(card, kv_self::quest_back, 0).real(), ending >= 3 ? 4 : 5);
        if (ending <= 2) {
            Press(card, draw, "option1");
            EXPECT_EQ(Count(kv_object::nenm_015_janitorboss), 1);
            EXPECT_EQ(Global(kv_global::mystery_end_choice).real(), 0);
            // The fight's own outcomes.
            if (ending > 0) SetGlobal(kv_global::mystery_end_choice, ending);
            EndFight(kv_object::nenm_015_janitorboss, ending == 0);
            QVObjectBase* after = FirstInstance(kv_object::q001_janitor_endnormal);
            ASSERT_NE(after, nullptr);
            const int title[] = {11, 9, 31};
            EXPECT_EQ(Text(At(after, kv_self::quest_name, 0)), Tr(e, title[ending]));
            EXPECT_EQ(Carried().size(), carried + (ending == 0 ? 1 : 0));
            EXPECT_EQ(Text(Global(kv_global::achiev)[2][3]), ending == 0 ? "yes" : "");
            EXPECT_EQ(Global(kv_global::townstatus_count).real(), ending == 2 ? 1 : 0);
            if (ending == 2) {
                EXPECT_EQ(Text(Global(kv_global::townstatus)[0][0]), Tr(e, 33));
                EXPECT_EQ(Global(kv_global::townstatus)[0][1].real(), 3);
                EXPECT_EQ(Global(kv_global::town_burned).real(), 1);
            }
            Press(after, kiv_Object_q001_janitor_endnormal_Draw_0, "option1");
        } else {
            Press(card, draw, "option2");
            // The page turned; the press is not taken again by page 1.
            EXPECT_EQ(V(card, kv_self::teraz).real(), 1);
            EXPECT_EQ(Global(kv_global::mystery_end_choice).real(), ending);
            Press(card, draw, "option1");
            EXPECT_EQ(V(card, kv_self::teraz).real(), ending == 3 ? 2 : 3);
            EXPECT_EQ(Global(kv_global::doom).real(), ending == 4 ? 24 : 20);
            Press(card, draw, "option1");
        }
        QVObjectBase* end = FirstInstance(kv_object::q001_janitor_END);
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(Count(kv_object::q001_janitor_end_normal) + Count(kv_object::q001_janitor_endhalloween) +
                      Count(kv_object::q001_janitor_endnormal), 0);
        for (int f = 0; f <= 4; ++f) EXPECT_EQ(Yes(*flags[f]), f == ending ? "yes" : "") << f;
        // One page for each outcome, two for the epilogue.
        EXPECT_EQ(At(end, kv_self::flavormax, ending).real(), ending == 4 ? 1 : 0);
        EXPECT_EQ(Flavor(end, ending, 0), Tr(e, ending == 4 ? 27 : 13 + ending));
        if (ending == 4) {
            EXPECT_EQ(Flavor(end, 4, 1), Tr(e, 30));
        }
        const std::string extra = ending == 2 ? Tr(e, 17) : ending == 3 ? Tr(e, 18) : "";
        EXPECT_EQ(Text(V(end, kv_self::additional_flavor)), extra);
        EXPECT_EQ(Text(Global(kv_global::achiev)[5][5]), ending == 2 ? "yes" : "");
        EXPECT_EQ(Global(kv_global::map_threat)[4].real(), ending == 3 ? 1 : 0);
        B("instance_destroy", {kv_object::q001_janitor_END});
        kiv::Var(g_GlobalObject, kv_global::achiev.id).set(2, 3, "");
        kiv::Var(g_GlobalObject, kv_global::achiev.id).set(5, 5, "");
    }
    ExpectNoScriptError();
}

// The timeline-1 sacrifice over sets of allies: offered while the player
// has one; the first candidate met leaves the side panel, logged; Kana and
// any non-candidate stay; the reason is lost in every case.
TEST_F(Mysteries, TheSacrificeTakesTheFirstCandidateAllyAndAlwaysTwoReason) {
    kv_pending::SetMode(kv_pending::Mode::ReportInPlay);
    const std::string generated = Text(Run(kiv_Script_scrScript, {196, Global(kv_global::LOC_cha)}));
    struct Case {
        double allies, kana;
        std::vector<std::string> entries;  // side-panel names, in creation order
        int removed;                       // index into entries, -1: none (the runtime visits the newest first)
    };
    const std::string one = Tr(kv_self::ally01, 0), three = Tr(kv_self::ally03, 0), kana = "Kana";
    const Case cases[] = {
        {0, 0, {}, -1},
        {1, 1, {kana}, -1},
        {1, 0, {"Iron Will"}, -1},
        {2, 0, {three, one}, 1},
        {2, 0, {"Iron Will", generated + " C"}, 1},
        {3, 1, {kana, one, three}, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("case " + std::to_string(&k - cases));
        B("instance_destroy", {kv_object::o_perk_small});
        SetGlobal(kv_global::allies, k.allies);
        SetGlobal(kv_global::ally_kana, k.kana);
        SetGlobal(kv_global::sanity, 10);
        for (const std::string& name : k.entries) Entry(kv_object::o_perk_small, name);
        Lines().clear();
        QVObjectBase* card = Make(kv_object::q001_janitor_endhalloween, 0, 0);
        const bool offered = k.allies > 0;
        EXPECT_EQ(At(card, kv_self::quest_back, 1).real(), offered ? 4 : 5);
        EXPECT_EQ(Text(V(card, kv_self::quest_button)[1][2]).empty(), !offered);
        const std::string text = Text(At(card, kv_self::quest_flavor, 1));
        EXPECT_EQ(text, k.kana == 1 ? Tr(kv_self::trn_mystery01_end_normal, 20) + "#" + Tr(kv_self::trn_mystery01_end_normal, 24)
                                    : Tr(kv_self::trn_mystery01_end_normal, 20));
        Press(card, kiv_Object_q001_janitor_endhalloween_Draw_0, "option2");
        if (!offered) {
            B("instance_destroy", {kv_object::q001_janitor_endhalloween});
            continue;
        }
        Press(card, kiv_Object_q001_janitor_endhalloween_Draw_0, "option2");
        EXPECT_EQ(V(card, kv_self::teraz).real(), 2);
        EXPECT_LT(Global(kv_global::sanity).real(), 10);
        EXPECT_EQ(Count(kv_object::o_perk_small), (int)k.entries.size() - (k.removed >= 0 ? 1 : 0));
        std::vector<std::string> left;
        for (int i = 0; i < Count(kv_object::o_perk_small); ++i)
            left.push_back(Text(V(Instance_FindById(B("instance_find", {kv_object::o_perk_small, i}).int32()), kv_self::spell_name)));
        for (size_t i = 0; i < k.entries.size(); ++i)
            EXPECT_EQ(std::count(left.begin(), left.end(), k.entries[i]), (int)i == k.removed ? 0 : 1) << k.entries[i];
        const std::string line = k.removed >= 0 ? k.entries[k.removed] + " " + Tr(kv_self::trn_mystery01_end_normal, 34) : "";
        bool logged = false;
        for (const std::string& l : Logged()) logged |= !line.empty() && l.find(line) != std::string::npos;
        EXPECT_EQ(logged, k.removed >= 0);
        B("instance_destroy", {kv_object::q001_janitor_endhalloween});
        ExpectNoScriptError();
    }
}

// ---- The forest, the abnormal child and the coma.

// The forest's three endings: the tapes and the threat by ending, the can
// of acid's second button and every one of its entries taken by ending 2.
TEST_F(Mysteries, TheForestReachesItsThreeEndings) {
    kv_pending::SetMode(kv_pending::Mode::ReportInPlay);
    const std::string acid = Tr(kv_self::trnsl_canofacid, 0);
    ASSERT_FALSE(acid.empty());
    const VariableRef* flags[] = {&kv_global::forest_c, &kv_global::forest_b, &kv_global::forest_a};
    for (int ending = 0; ending <= 2; ++ending) {
        SCOPED_TRACE("ending " + std::to_string(ending));
        for (const VariableRef* f : flags) SetGlobal(*f, "");
        B("instance_destroy", {kv_object::o_item_small});
        kiv::Var(g_GlobalObject, kv_global::map_threat.id).set(5, 0);
        SetGlobal(kv_global::item_canofacid, ending == 2 ? 2 : 0);
        if (ending == 2) {
            Entry(kv_object::o_item_small, acid);
            Entry(kv_object::o_item_small, "Rope");
            Entry(kv_object::o_item_small, acid);
        }
        QVObjectBase* card = Make(kv_object::q002_forest_end_normal, 0, 0);
        EXPECT_EQ(At(card, kv_self::quest_back, 1).real(), ending == 2 ? 4 : 5);
        EXPECT_EQ(Text(V(card, kv_self::quest_button)[1][2]).empty(), ending != 2);
        const size_t before = Carried().size();
        if (ending == 0) {
            Press(card, kiv_Object_q002_forest_end_normal_Draw_0, "option1");
        } else {
            Press(card, kiv_Object_q002_forest_end_normal_Draw_0, "option2");
            EXPECT_EQ(V(card, kv_self::teraz).real(), 1);
            EXPECT_EQ(Count(kv_object::q002_forest_END), 0);
            Press(card, kiv_Object_q002_forest_end_normal_Draw_0, ending == 1 ? "option1" : "option2");
        }
        QVObjectBase* end = FirstInstance(kv_object::q002_forest_END);
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(Count(kv_object::q002_forest_end_normal), 0);
        EXPECT_EQ(Global(kv_global::mystery_end_choice).real(), ending);
        for (int f = 0; f <= 2; ++f) EXPECT_EQ(Yes(*flags[f]), f == ending ? "yes" : "") << f;
        std::vector<std::string> carried = Carried();
        EXPECT_EQ(std::count(carried.begin(), carried.end(), acid), 0);
        EXPECT_EQ(carried.size(), before - (ending == 2 ? 2 : 0) + (ending != 1 ? 1 : 0));
        EXPECT_EQ(Global(kv_global::map_threat)[5].real(), ending < 2 ? 1 : 0);
        EXPECT_EQ(Text(V(end, kv_self::additional_flavor)), ending < 2 ? Tr(kv_self::trn_mystery02_outro, 3) : "");
        EXPECT_EQ(Flavor(end, ending, 0), Tr(kv_self::trn_mystery02_outro, ending));
        B("instance_destroy", {kv_object::q002_forest_END});
    }
    ExpectNoScriptError();
}

// The abnormal child's two roads: the vent (the tiny key after the side
// quest) on timeline 0, the centipede's fight on timeline 1, which closes
// the mystery only when the centipede is beaten.
TEST_F(Mysteries, TheAbnormalChildEndsAtTheVentOrAfterItsFight) {
    kv_pending::SetMode(kv_pending::Mode::ReportInPlay);
    const VariableRef& e = kv_self::trn_mystery03_ending;
    struct Case { double timeline, sidequest; };
    for (const Case& k : {Case{0, 0}, Case{0, 1}, Case{1, 0}, Case{1, 1}}) {
        SCOPED_TRACE(std::to_string(k.timeline) + " side quest " + std::to_string(k.sidequest));
        SetGlobal(kv_global::abnormal_a, "");
        SetGlobal(kv_global::abnormal_b, "");
        SetGlobal(kv_global::my_timeline, k.timeline);
        SetGlobal(kv_global::sidequest, k.sidequest);
        QVObjectBase* card = Make(kv_object::q003_abnormal_end_normal, 0, 0);
        EXPECT_EQ(Text(V(card, kv_self::quest_button)), Tr(e, 2));
        Press(card, kiv_Object_q003_abnormal_end_normal_Draw_0, "continue");
        EXPECT_EQ(Count(kv_object::q003_abnormal_end_normal), 0);
        const size_t before = Carried().size();
        ExpectNoScriptError();
        if (k.timeline == 0) {
            QVObjectBase* vent = FirstInstance(kv_object::q003_abnormal_vent);
            ASSERT_NE(vent, nullptr);
            EXPECT_EQ(Global(kv_global::mystery_end_choice).real(), 0);
            Press(vent, kiv_Object_q003_abnormal_vent_Draw_0, "next");
            EXPECT_EQ(V(vent, kv_self::klik).real(), 1);
            EXPECT_EQ(Carried().size(), before + (k.sidequest == 1 ? 1 : 0));
            EXPECT_EQ(Count(kv_object::q003_abnormal_END), 0);
            Press(vent, kiv_Object_q003_abnormal_vent_Draw_0, "next");
        } else {
            EXPECT_EQ(Count(kv_object::nenm_070_centcrawler), 1);
            EXPECT_EQ(Global(kv_global::mystery_end_choice).real(), 1);
            // Fled: the story goes on without a close.
            EndFight(kv_object::nenm_070_centcrawler, false);
            EXPECT_EQ(Count(kv_object::q003_abnormal_END), 0);
            Make(kv_object::nenm_070_centcrawler, 0, 0);
            EndFight(kv_object::nenm_070_centcrawler, true);
            EXPECT_EQ(Carried().size(), before);
        }
        QVObjectBase* end = FirstInstance(kv_object::q003_abnormal_END);
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(Yes(kv_global::abnormal_a), k.timeline == 0 ? "yes" : "");
        EXPECT_EQ(Yes(kv_global::abnormal_b), k.timeline == 1 ? "yes" : "");
        EXPECT_EQ(Text(V(end, kv_self::additional_flavor)), k.timeline == 1 ? Tr(e, 9) : "");
        EXPECT_EQ(Flavor(end, 1, 1), Tr(e, 8));
        B("instance_destroy", {kv_object::q003_abnormal_END});
        B("instance_destroy", {kv_object::q003_abnormal_vent});
        B("instance_destroy", {kv_object::o_item_small});
        ExpectNoScriptError();
    }
}

// The coma's two endings: woken the hard way (3 reason, taken once the
// closing object stands), or seen with the Dust of Seeing, used up, and
// the dream's eater beaten.
TEST_F(Mysteries, TheComaEndsWokenOrWithTheDreamsEaterBeaten) {
    kv_pending::SetMode(kv_pending::Mode::ReportInPlay);
    const std::string dust = Tr(kv_self::trnsl_dustofseeing, 0);
    for (int ending = 0; ending <= 1; ++ending) {
        SCOPED_TRACE("ending " + std::to_string(ending));
        SetGlobal(kv_global::coma_a, "");
        SetGlobal(kv_global::coma_b, "");
        SetGlobal(kv_global::sanity, 10);
        SetGlobal(kv_global::item_dustofseeing, ending);
        B("instance_destroy", {kv_object::o_item_small});
        if (ending == 1) {
            Entry(kv_object::o_item_small, dust);
            Entry(kv_object::o_item_small, dust);
        }
        QVObjectBase* card = Make(kv_object::q004_coma_end_normal, 0, 0);
        // The caption is kept; the button only with the dust.
        EXPECT_EQ(At(card, kv_self::quest_back, 0).real(), ending == 1 ? 4 : 5);
        EXPECT_EQ(Text(V(card, kv_self::quest_button)[0][2]), Tr(kv_self::trn_mystery04_ending, 3));
        Press(card, kiv_Object_q004_coma_end_normal_Draw_0, ending == 0 ? "option1" : "option2");
        EXPECT_EQ(V(card, kv_self::teraz).real(), ending == 0 ? 1 : 2);
        EXPECT_EQ(Global(kv_global::mystery_end_choice).real(), 0);
        EXPECT_EQ(Count(kv_object::q004_coma_END), 0);
        EXPECT_EQ(Carried().size(), 0u);
        Press(card, kiv_Object_q004_coma_end_normal_Draw_0, "option1");
        if (ending == 1) {
            EXPECT_EQ(Global(kv_global::mystery_end_choice).real(), 1);
            EndFight(kv_object::nenm_018_dreamdevourer, true);
        }
        QVObjectBase* end = FirstInstance(kv_object::q004_coma_END);
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(Count(kv_object::q004_coma_end_normal), 0);
        EXPECT_EQ(Yes(kv_global::coma_a), ending == 1 ? "yes" : "");
        EXPECT_EQ(Yes(kv_global::coma_b), ending == 0 ? "yes" : "");
        EXPECT_EQ(V(end, kv_self::quest_image).real(), ending == 0 ? 1 : 20);
        EXPECT_EQ(At(end, kv_self::flavormax, 1).real(), 1);
        EXPECT_EQ(Text(V(end, kv_self::additional_flavor)), ending == 1 ? Tr(kv_self::trn_mystery04_ending, 10) : "");
        // Waking her costs 3 reason more than the closing itself does.
        const double left = Global(kv_global::sanity).real();
        B("instance_destroy", {kv_object::q004_coma_END});
        SetGlobal(kv_global::sanity, 10);
        Make(kv_object::q004_coma_END, 0, 0);
        EXPECT_EQ(left, Global(kv_global::sanity).real() - (ending == 0 ? 3 : 0));
        B("instance_destroy", {kv_object::q004_coma_END});
    }
    ExpectNoScriptError();
}

// ---- The household's cave and the sailor's beach.

// The cave: the tuner by the light source, page 1's version by the
// flashlight or the torch, the dial moved by N presses (unbounded), and
// the ending read from button 1's caption.
TEST_F(Mysteries, TheCaveIsTunedByLightAndPressesAndChoosesTheEnding) {
    kv_pending::SetMode(kv_pending::Mode::ReportInPlay);
    const VariableRef& e = kv_self::trn_mystery05_ending;
    struct Case {
        double flashlight, torch;
        bool lamp;  // the flashlight worn as accessory: a light source with no light card
        int ups, downs;  // ups past the presses that reach the run's frequency from 412
        bool tuned;
    };
    // The run's frequency, as the stage book copies it for the dial.
    Run(kiv_Script_scenario_05_household, {}, over_);
    const int target = (int)Global(kv_global::mystery_trigger)[1].real();
    ASSERT_GE(target, 413);
    ASSERT_LE(target, 453);
    EXPECT_EQ(target, Global(kv_global::premystery_value)[0].real());
    const int to = target - 412;
    const Case cases[] = {
        {0, 0, false, to, 0, false}, {1, 0, false, to, 0, true},    {0, 1, false, to + 2, 2, true},
        {0, 0, true, to, 0, true},   {1, 0, false, 0, 20, false}, {0, 1, false, to - 1, 0, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("case " + std::to_string(&k - cases));
        SetGlobal(kv_global::household_b, "");
        SetGlobal(kv_global::household_c, "");
        kiv::Var(g_GlobalObject, kv_global::mystery_trigger.id).set(0, 412);
        SetGlobal(kv_global::item_flashlight, k.flashlight);
        SetGlobal(kv_global::item_torch, k.torch);
        SetGlobal(kv_global::item_acc_name, k.lamp ? Tr(kv_self::trnsl_flashlight, 0).c_str() : "Nothing");
        SetGlobal(kv_global::item_eq_name, "No Weapon");
        QVObjectBase* solution = Make(kv_object::q005_household_end_normal, 0, 0);
        EXPECT_EQ(Global(kv_global::mystery_end_choice).real(), 0);
        Press(solution, kiv_Object_q005_household_end_normal_Draw_0, "continue");
        QVObjectBase* cave = FirstInstance(kv_object::q005_household_end_cave);
        ASSERT_NE(cave, nullptr);
        EXPECT_EQ(At(cave, kv_self::quest_back, 0).real(), 4);
        Press(cave, kiv_Object_q005_household_end_cave_Draw_0, "option2");
        const bool light = k.lamp || k.flashlight > 0 || k.torch > 0;
        EXPECT_EQ(V(cave, kv_self::special).real(), light ? 1 : 0);
        const bool lit = k.flashlight > 0 || k.torch > 0;
        EXPECT_EQ(At(cave, kv_self::quest_image, 1).real(), lit ? 38 : 39);
        EXPECT_EQ(Text(At(cave, kv_self::quest_flavor, 1)), Tr(e, lit ? 11 : 10));
        for (int i = 0; i < k.ups; ++i) Press(cave, kiv_Object_q005_household_end_cave_Draw_0, "up");
        for (int i = 0; i < k.downs; ++i) Press(cave, kiv_Object_q005_household_end_cave_Draw_0, "down");
        EXPECT_EQ(Global(kv_global::mystery_trigger)[0].real(), light ? 412 + k.ups - k.downs : 412);
        Press(cave, kiv_Object_q005_household_end_cave_Draw_0, "option1");
        EXPECT_EQ(V(cave, kv_self::teraz).real(), 0);
        EXPECT_EQ(V(cave, kv_self::special).real(), 0);
        EXPECT_EQ(At(cave, kv_self::quest_back, 0).real(), k.tuned ? 5 : 4);
        EXPECT_EQ(Text(At(cave, kv_self::quest_flavor, 0)), Tr(e, k.tuned ? 7 : 4));
        Press(cave, kiv_Object_q005_household_end_cave_Draw_0, "option1");
        EXPECT_EQ(Count(kv_object::q005_household_end_cave), 0);
        EXPECT_EQ(Global(kv_global::mystery_end_choice).real(), k.tuned ? 1 : 2);
        if (k.tuned) {
            EndFight(kv_object::nenm_050_ootarutheinnercoil, true);
            QVObjectBase* after = FirstInstance(kv_object::q005_household_endnormal);
            ASSERT_NE(after, nullptr);
            EXPECT_EQ(Text(At(after, kv_self::quest_name, 0)), Tr(e, 16));
            Press(after, kiv_Object_q005_household_endnormal_Draw_0, "option1");
        }
        QVObjectBase* end = FirstInstance(kv_object::q005_household_END);
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(Yes(kv_global::household_b), k.tuned ? "yes" : "");
        EXPECT_EQ(Yes(kv_global::household_c), k.tuned ? "" : "yes");
        EXPECT_EQ(Flavor(end, k.tuned ? 1 : 2, 0), Tr(e, k.tuned ? 20 : 21));
        B("instance_destroy", {kv_object::q005_household_END});
    }
    ExpectNoScriptError();
}

// The beach card comes up on its own: the map's "end" has removed the map
// and no card lies under it, so the hub's frame sets the input layer to 0.
// Its button still turns the page once the card has faded in.
TEST_F(Mysteries, TheSailorsBeachTakesItsPressWithNoCardUnderIt) {
    kv_pending::SetMode(kv_pending::Mode::ReportInPlay);
    B("instance_destroy", {kv_object::o_card});
    QVObjectBase* hub = FirstInstance(kv_object::o_newgod);
    if (!hub) hub = Make(kv_object::o_newgod, 0, 0);
    QVObjectBase* beach = Make(kv_object::q006_mid_end, 0, 0);
    for (int step = 1; step <= 60; ++step) kiv_Object_q006_mid_end_Step_0(beach, beach);
    kiv_Object_o_newgod_Draw_0(hub, hub);
    ASSERT_EQ(Global(kv_global::warstwa).real(), 0);
    Press(beach, kiv_Object_q006_mid_end_Draw_0, "option1");
    EXPECT_EQ(V(beach, kv_self::teraz).real(), 1);
}

// The beach card takes no press before it has faded in (50 steps), and an
// early press is not kept to act later; the ending card opens by the side
// quest, or on the apostle on timeline 1, where the torch offers a second
// road. Each ending's flag and extra paragraph.
TEST_F(Mysteries, TheSailorsBeachWaitsForItsFadeAndItsEndingsFollowTheSideQuestAndTheTorch) {
    kv_pending::SetMode(kv_pending::Mode::ReportInPlay);
    const VariableRef& e = kv_self::trn_mystery06_end_normal;
    struct Case { double timeline, completed, torch; int ending; };
    const Case cases[] = {{0, 1, 0, 0}, {0, 0, 1, 1}, {1, 1, 0, 2}, {1, 0, 1, 2}};
    const VariableRef* flags[] = {&kv_global::sailor_a, &kv_global::sailor_b, &kv_global::sailor_c};
    for (const Case& k : cases) {
        SCOPED_TRACE("case " + std::to_string(&k - cases));
        for (const VariableRef* f : flags) SetGlobal(*f, "");
        SetGlobal(kv_global::my_timeline, k.timeline);
        SetGlobal(kv_global::sidequest_completed, k.completed);
        SetGlobal(kv_global::item_torch, k.torch);
        QVObjectBase* beach = Make(kv_object::q006_mid_end, 0, 0);
        EXPECT_TRUE(B("is_array", {V(beach, kv_self::quest_name)}).truth());
        EXPECT_EQ(Global(kv_global::mystery_end_choice).real(), k.completed == 1 ? 0 : 1);
        for (int step = 1; step <= 49; ++step) kiv_Object_q006_mid_end_Step_0(beach, beach);
        Press(beach, kiv_Object_q006_mid_end_Draw_0, "option1");
        EXPECT_EQ(V(beach, kv_self::teraz).real(), 0);
        EXPECT_EQ(Text(V(beach, kv_self::thing_pressed)), "");
        kiv_Object_q006_mid_end_Step_0(beach, beach);
        kiv_Object_q006_mid_end_Draw_0(beach, beach);
        EXPECT_EQ(V(beach, kv_self::teraz).real(), 0);
        // Nor while another layer has the input.
        SetGlobal(kv_global::warstwa, 2);
        Press(beach, kiv_Object_q006_mid_end_Draw_0, "option1");
        EXPECT_EQ(V(beach, kv_self::teraz).real(), 0);
        SetGlobal(kv_global::warstwa, 1);
        int curtains = Count(kv_object::o_curtain_event);
        Press(beach, kiv_Object_q006_mid_end_Draw_0, "option1");
        EXPECT_EQ(V(beach, kv_self::teraz).real(), 1);
        EXPECT_EQ(Count(kv_object::o_curtain_event), curtains + 2);
        Press(beach, kiv_Object_q006_mid_end_Draw_0, "option1");
        EXPECT_EQ(Count(kv_object::q006_mid_end), 0);
        QVObjectBase* card = FirstInstance(kv_object::q006_endinga);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(V(card, kv_self::teraz).real(), k.timeline == 1 ? 2 : k.completed == 1 ? 0 : 1);
        if (k.timeline == 1) {
            EXPECT_EQ(At(card, kv_self::quest_back, 2).real(), k.torch ? 4 : 5);
            if (k.torch) {
                Press(card, kiv_Object_q006_endinga_Draw_0, "option2");
                EXPECT_EQ(V(card, kv_self::teraz).real(), 3);
                EXPECT_EQ(Count(kv_object::q006_END), 0);
                Press(card, kiv_Object_q006_endinga_Draw_0, "option1");
            } else {
                Press(card, kiv_Object_q006_endinga_Draw_0, "option1");
                // The apostle closes the mystery however its fight ends.
                EndFight(kv_object::nenm_071_thessepingapostle, false);
            }
        } else {
            Press(card, kiv_Object_q006_endinga_Draw_0, "option1");
        }
        QVObjectBase* end = FirstInstance(kv_object::q006_END);
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(Global(kv_global::mystery_end_choice).real(), k.ending);
        for (int f = 0; f <= 2; ++f) EXPECT_EQ(Yes(*flags[f]), f == k.ending ? "yes" : "") << f;
        EXPECT_EQ(Text(V(end, kv_self::additional_flavor)), k.ending == 1 ? Tr(e, 9) : "");
        EXPECT_EQ(Flavor(end, 2, 0), Tr(e, 16));
        B("instance_destroy", {kv_object::q006_END});
    }
    ExpectNoScriptError();
}

}  // namespace
