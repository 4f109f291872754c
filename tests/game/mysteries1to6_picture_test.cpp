// Pictures of the screens of mysteries 1 to 6 on a real graphics device,
// each drawn by its own draw event with the game's texts and written out as
// a PNG beside the tests: the solution and ending cards on their pages with
// one and two buttons, the vent's two pictures, the cave with its tuner,
// the beach card once faded in, and the janitor's closing card on both
// pages of the timeline-1 epilogue. Every control and text the visibility
// record notes stands out from what surrounds it.
#include <cctype>

#include "MysteryRun.h"
#include "PictureGame.h"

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
KV_EVENT_DECL(q006_mid_end, Draw_0)
KV_EVENT_DECL(q006_endinga, Draw_0)
KV_EVENT_DECL(q010_END, Draw_0)
KV_EVENT_DECL(o_card_map, Draw_0)
#undef KV_EVENT_DECL

namespace {

constexpr int kW = 512, kH = 288;

class MysteriesPicture : public MysteryRunOn<PictureGame> {
protected:
    MysteriesPicture() : MysteryRunOn(kW, kH) {}
    bool Start() {
        if (!StartARun()) return false;
        SetADowntownCardsRun();
        SetGlobals({&kv_global::status_insmasulook, &kv_global::item_canofacid, &kv_global::allies, &kv_global::item_flashlight,
                    &kv_global::sidequest},
                   1);
        SetGlobals({&kv_global::start_bonus, &kv_global::mystery_rested, &kv_global::ygothaeg_gaze}, 0);
        SetGlobals({{&kv_global::item_dustofseeing, 1.0}, {&kv_global::item_torch, 1.0}, {&kv_global::volume_ini, 1.0},
                    {&kv_global::time_day, 1.0}, {&kv_global::my_timeline, 0.0}, {&kv_global::sidequest_completed, 0.0},
                    {&kv_global::ally_kana, 0.0}});
        SetGlobal(kv_global::mystery_trigger, ArrayOf({412, 430, 0, 0}));
        if (!Overload()) Make(kv_object::overload, 0, 0);
        EmptyDecks();
        // The item table the fire axe's card is read from.
        FreshTables();
        RecordVisibility();
        return true;
    }
    // The picture of a card on its page, every box seen, no placeholder.
    void Picture(const std::string& name, void (*draw)(QVObjectBase*, QVObjectBase*), QVObjectBase* card) {
        SCOPED_TRACE(name);
        const std::vector<uint32_t> pixels = Capture(name, draw, card);
        ASSERT_FALSE(pixels.empty());
        ExpectEveryBoxSeen(name, pixels);
        ExpectNoPlaceholderLabel(name, pixels);
    }
    static void Page(QVObjectBase* card, int page) { kiv::Var(card, kv_self::teraz.id) = page; }
};

TEST_F(MysteriesPicture, EachCardShowsItsControlsAndTexts) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(Start());
    QVObjectBase* janitor = Make(kv_object::q001_janitor_end_normal, 0, 0);
    Picture("mystery01_solution_page0", kiv_Object_q001_janitor_end_normal_Draw_0, janitor);
    Page(janitor, 2);
    Picture("mystery01_solution_page2", kiv_Object_q001_janitor_end_normal_Draw_0, janitor);
    SetGlobal(kv_global::mystery_end_choice, 0);
    QVObjectBase* after = Make(kv_object::q001_janitor_endnormal, 0, 0);
    Picture("mystery01_aftermath", kiv_Object_q001_janitor_endnormal_Draw_0, after);
    QVObjectBase* halloween = Make(kv_object::q001_janitor_endhalloween, 0, 0);
    Page(halloween, 1);
    Picture("mystery01_epilogue_page1", kiv_Object_q001_janitor_endhalloween_Draw_0, halloween);
    QVObjectBase* forest = Make(kv_object::q002_forest_end_normal, 0, 0);
    Page(forest, 1);
    Picture("mystery02_solution_page1", kiv_Object_q002_forest_end_normal_Draw_0, forest);
    QVObjectBase* abnormal = Make(kv_object::q003_abnormal_end_normal, 0, 0);
    Picture("mystery03_solution", kiv_Object_q003_abnormal_end_normal_Draw_0, abnormal);
    QVObjectBase* vent = Make(kv_object::q003_abnormal_vent, 0, 0);
    Picture("mystery03_vent_shut", kiv_Object_q003_abnormal_vent_Draw_0, vent);
    kiv::Var(vent, kv_self::klik.id) = 1;
    Picture("mystery03_vent_open", kiv_Object_q003_abnormal_vent_Draw_0, vent);
    QVObjectBase* coma = Make(kv_object::q004_coma_end_normal, 0, 0);
    Picture("mystery04_solution_page0", kiv_Object_q004_coma_end_normal_Draw_0, coma);
    QVObjectBase* household = Make(kv_object::q005_household_end_normal, 0, 0);
    Picture("mystery05_solution", kiv_Object_q005_household_end_normal_Draw_0, household);
    QVObjectBase* cave = Make(kv_object::q005_household_end_cave, 0, 0);
    Picture("mystery05_cave_page0", kiv_Object_q005_household_end_cave_Draw_0, cave);
    Page(cave, 1);
    kiv::Var(cave, kv_self::special.id) = 1;
    Picture("mystery05_cave_tuner", kiv_Object_q005_household_end_cave_Draw_0, cave);
    QVObjectBase* beach = Make(kv_object::q006_mid_end, 0, 0);
    kiv::Var(beach, kv_self::alfa.id) = 1;
    Picture("mystery06_beach", kiv_Object_q006_mid_end_Draw_0, beach);
    SetGlobal(kv_global::my_timeline, 1);
    QVObjectBase* apostle = Make(kv_object::q006_endinga, 0, 0);
    Picture("mystery06_apostle", kiv_Object_q006_endinga_Draw_0, apostle);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// The janitor's closing card after the timeline-1 epilogue: its two pages
// drawn by the closing card, the epilogue's text on each, the run's summary
// on the second. (The closing card's own face is the closing card's.)
TEST_F(MysteriesPicture, TheJanitorsEpilogueClosesOnTwoPages) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(Start());
    SetGlobal(kv_global::mystery_end_choice, 4);
    SetGlobal(kv_global::vekdemo, 0);
    QVObjectBase* end = Make(kv_object::q001_janitor_END, 0, 0);
    ASSERT_NE(end, nullptr);
    RunFrames(60);
    QVObjectBase* transl = FirstInstance(kv_object::_transl);
    auto text = [&](int i) { return Text(kiv::Var(transl, kv_self::trn_mystery01_end_normal.id).get()[i]); };
    auto drawn = [&](const std::string& name) {
        std::string all;
        for (const visibility_check::Box& b : visibility_check::ReadRecord(test_output::Path(name + ".vis")))
            if (b.text) all += visibility_check::TextBody(b) + " ";
        return all;
    };
    ASSERT_FALSE(Capture("mystery01_closing_page0", kiv_Object_q010_END_Draw_0, end).empty());
    Page(end, 1);
    ASSERT_FALSE(Capture("mystery01_closing_page1", kiv_Object_q010_END_Draw_0, end).empty());
    // The texts' first words, as the card wraps them.
    const std::string first = drawn("mystery01_closing_page0"), second = drawn("mystery01_closing_page1");
    for (const auto& [page, i] : {std::pair{&first, 27}, std::pair{&second, 30}}) {
        // The record keeps a text's letters without its spaces.
        std::string head;
        for (char c : text(i).substr(0, 16))
            if (c != ' ') head += (char)std::toupper((unsigned char)c);
        std::string shown = *page;
        for (char& c : shown) c = (char)std::toupper((unsigned char)c);
        EXPECT_NE(shown.find(head), std::string::npos) << head << " in " << *page;
    }
    EXPECT_EQ(Text(Global(kv_global::janitor_e)), "yes");
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// The town map of a started mystery: the janitor's first stage (its book
// page and progress strip), its fourth at the special place, and the
// forest's grid search.
TEST_F(MysteriesPicture, TheMapShowsTheMysterysStagesItsSpecialPlaceAndTheForestGrid) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(Start());
    for (int place = 0; place <= 10; ++place) kiv::Var(g_GlobalObject, kv_global::map_threat.id).set(place, 0);
    SetGlobal(kv_global::target_platform, 0);
    SetGlobal(kv_global::mystery_tip, false);
    SetGlobal(kv_global::timeline, 0);
    SetGlobal(kv_global::location, 9);
    QVObjectBase* transl = FirstInstance(kv_object::_transl);
    auto text = [&](const VariableRef& a, int i) { return Text(kiv::Var(transl, a.id).get()[i]); };
    struct Case {
        int32_t quest;
        int stage;
        const char* name;
        const VariableRef* book;
        int shown;  // the book text the page shows
    };
    const Case cases[] = {
        {kv_object::o_quest_001_janitor, 0, "mystery01_map_stage1", &kv_self::trn_mystery01_book, 1},
        {kv_object::o_quest_001_janitor, 3, "mystery01_map_stage4", &kv_self::trn_mystery01_book, 7},
        {kv_object::o_quest_002_forest, 3, "mystery02_map_forest", &kv_self::trn_mystery02_book, 7},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        B("instance_destroy", {kv_object::o_card_map});
        Make(k.quest, 0, 0);
        B("instance_destroy", {k.quest});
        for (int32_t curtain : {kv_object::o_curtain, kv_object::o_curtain_big, kv_object::o_curtain_white})
            B("instance_destroy", {curtain});
        kiv::Var(FirstInstance(kv_object::overload), kv_self::event_teraz.id) = k.stage;
        QVObjectBase* map = Make(kv_object::o_card_map, 0, 0);
        kiv::Var(map, kv_self::move.id) = 14;
        kiv::Var(map, kv_self::mapnotes.id) = 8;
        Mouse(100, 280, false);
        Picture(k.name, kiv_Object_o_card_map_Draw_0, map);
        // The stage's own lower text on the book's page, without its spaces.
        std::string shown, want;
        for (const visibility_check::Box& b : visibility_check::ReadRecord(test_output::Path(std::string(k.name) + ".vis")))
            if (b.text) shown += visibility_check::TextBody(b);
        for (char c : text(*k.book, k.shown).substr(0, 14))
            if (c != ' ') want += (char)std::toupper((unsigned char)c);
        for (char& c : shown) c = (char)std::toupper((unsigned char)c);
        EXPECT_NE(shown.find(want), std::string::npos) << want;
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

}  // namespace
