// The starts, stage books, closing objects and ending cards of the hospital,
// crimson cape, painting, eels, seaside, nails and ramen mysteries, on the
// real game from a run state the test sets up: what each start leaves for
// the map and its scenes, every closer's pages, picture, mark and reward by
// ending, the crimson cape's card and toilet, and the eels' and ramen's cards.
#include <algorithm>
#include <cctype>

#include "BuiltinRecorder.h"
#include "MysteryRun.h"

void kiv_Object_q010_END_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_q008_hospital_END_Alarm_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_q011_painting_END_Alarm_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_q012_eels_END_Alarm_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_q013_seaside_END_Alarm_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_q014_nails_END_Alarm_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_q015_ramen_END_Alarm_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_q009_crimson_endnormal_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_q012_eels_endnormal_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_q015_ramen_endnormal_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_q009_toilet_Mouse_53(QVObjectBase* self, QVObjectBase* other);

namespace {

class Mysteries8to15 : public MysteryRun {
protected:
    void SetUp() override {
        MysteryRun::SetUp();
        town_ = BeginATownMysteryNight({{&kv_global::chosen_mystery, 3.0}, {&kv_global::item_onyxmedallion, 0.0}});
        ASSERT_NE(town_, nullptr);
        overload_ = Overload();
        Mouse(0, 0, false);
        errors().clear();
    }
    QVObjectBase* overload_ = nullptr;
    QVObjectBase* town_ = nullptr;
};

// Every start, from the same earlier state: the triggers, the special place,
// the solution, the book's first and last stage and the intro pages.
TEST_F(Mysteries8to15, EachStartConfiguresItsMystery) {
    struct Case {
        int32_t object;
        const char* location;
        kiv::Value trigger[7];
        int solution, progress;
        kiv::Value place1, place8;  // the book's stages 1 and 8; undefined for no book
        int maxpart, page1picture;
    };
    const kiv::Value kept = 77;  // what the earlier mystery left in the triggers
    const kiv::Value none;
    const Case cases[] = {
        {kv_object::o_quest_008_hospital, "mystery 08", {1, "mystery08", 0, false, kept, kept, 0}, 98, 217, 99, 99, 1, 8},
        {kv_object::o_quest_009_crimson, "nothing", {0, 0, 0, 0, kept, kept, 0}, 139, 217, 2, "end", 2, 11},
        {kv_object::o_quest_011_painting, "mystery 11", {0, 0, 2, false, 1, kept, 0}, 98, 203, none, none, 2, 16},
        {kv_object::o_quest_012_eel, "nothing", {0, 0, 0, 0, kept, kept, 0}, 159, 217, 9, "end", 1, 17},
        {kv_object::o_quest_013_seaside, "nothing", {0, 0, 0, 0, kept, kept, 0}, 163, 206, 1, "end", 1, 25},
        {kv_object::o_quest_014_nails, "nothing", {0, 0, 0, 0, kept, kept, 0}, 22, 217, 1, "end", 1, 34},
        {kv_object::o_quest_015_ramen, "nothing", {0, 0, 0, 0, kept, kept, 0}, 166, 205, 9, 4, 2, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        SetGlobal(kv_global::mystery_trigger, ArrayOf({kept, kept, kept, kept, kept, kept, kept}));
        SetGlobal(kv_global::eimi_location, ArrayOf(std::vector<kiv::Value>(15, kiv::Value(-5))));
        kiv::Var(overload_, kv_self::special_location.id) = ArrayOf({"OLD PLACE", 5, 5, "#OLD PLACE", 3});
        kiv::Var(overload_, kv_self::mystery_array.id) = ArrayOf(std::vector<kiv::Value>(12, kiv::Value(-1)));
        QVObjectBase* start = Make(c.object, 0, 0);
        ASSERT_NE(start, nullptr);
        ASSERT_TRUE(Errors().empty()) << Errors().front();
        for (int i = 0; i < 7; ++i) {
            SCOPED_TRACE(i);
            const kiv::Value t = Global(kv_global::mystery_trigger)[i];
            if (c.trigger[i].isString()) EXPECT_EQ(Text(t), Text(c.trigger[i]));
            else EXPECT_EQ(t.real(), c.trigger[i].real());
        }
        EXPECT_EQ(Text(Global(kv_global::mystery_location)), c.location);
        EXPECT_EQ(V(overload_, kv_self::quest_solution_card).real(), c.solution);
        EXPECT_EQ(V(overload_, kv_self::quest_progress_image).real(), c.progress);
        // The town map draws the progress picture on every frame of the mystery.
        EXPECT_TRUE(B("sprite_exists", {c.progress}).truth()) << "progress picture " << c.progress;
        EXPECT_EQ(Text(V(overload_, kv_self::quest_short_name)), Text(V(start, kv_self::quest_name)));
        EXPECT_NE(Text(V(start, kv_self::quest_name)), "");
        EXPECT_EQ(V(start, kv_self::maxpart).real(), c.maxpart);
        EXPECT_EQ(V(start, kv_self::quest_image)[1].real(), c.page1picture);
        EXPECT_EQ(V(overload_, kv_self::event_max).real(), 8);
        const kiv::Value stages = V(overload_, kv_self::mystery_array);
        EXPECT_EQ(stages[0].real(), -1);  // the book writes stages 1 to 8 only
        for (auto [stage, want] : {std::pair{1, c.place1}, {8, c.place8}}) {
            SCOPED_TRACE(stage);
            if (want.isUndefined()) EXPECT_EQ(stages[stage].real(), -1);
            else if (want.isString()) EXPECT_EQ(Text(stages[stage]), Text(want));
            else EXPECT_EQ(stages[stage].real(), want.real());
        }
        // The special place: the crimson cape writes only the marker and the
        // picture, the painting an empty caption, the nails the killer's route.
        const kiv::Value place = V(overload_, kv_self::special_location);
        const std::string route = Tr(kv_self::trn_mystery14_event, 0);
        if (c.object == kv_object::o_quest_009_crimson) {
            EXPECT_EQ(Text(place[0]), "OLD PLACE");
            EXPECT_EQ(Text(place[3]), "#OLD PLACE");
            EXPECT_EQ(place[4].real(), 3);
        } else if (c.object == kv_object::o_quest_014_nails) {
            EXPECT_EQ(Text(place[0]), route);
            EXPECT_EQ(Text(place[3]), "#" + route);
            EXPECT_EQ(place[4].real(), 15);  // the investigation's picture of the route
        } else {
            EXPECT_EQ(Text(place[0]), "");
            EXPECT_EQ(Text(place[3]), c.object == kv_object::o_quest_011_painting ? "" : "#");
            EXPECT_EQ(place[4].real(), 0);
        }
        EXPECT_EQ(place[1].real(), c.object == kv_object::o_quest_014_nails ? 151 : 0);
        EXPECT_EQ(place[2].real(), c.object == kv_object::o_quest_014_nails ? 24 : 0);
        B("instance_destroy", {c.object});
    }
}

// What only one member writes: the painting's itinerary, the eels' stage
// intro pages, the nails' deck and the ramen's side-quest prize.
TEST_F(Mysteries8to15, TheMembersOwnStatements) {
    SetGlobal(kv_global::mystery_trigger, ArrayOf({5, 5, 5, 5, 5, 5, 5}));
    SetGlobal(kv_global::eimi_location, ArrayOf(std::vector<kiv::Value>(15, kiv::Value(-5))));
    Make(kv_object::o_quest_011_painting, 0, 0);
    const int itinerary[15] = {-5, 99, 99, 1, 0, 0, 4, 5, 5, 99, 99, 99, 99, 99, 99};
    for (int i = 0; i < 15; ++i) EXPECT_EQ(Global(kv_global::eimi_location)[i].real(), itinerary[i]) << i;
    EXPECT_EQ(Text(Global(kv_global::gossip_mystery)), "");

    Make(kv_object::o_quest_012_eel, 0, 0);
    const kiv::Value intro = V(overload_, kv_self::intro_visible);
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        const bool page = k == 2 || k == 4 || k == 6;
        EXPECT_EQ(intro[k][0].truth(), page);
        EXPECT_EQ(Text(intro[k][1]), page ? Tr(kv_self::trn_mystery12_book, k == 2 ? 6 : k == 4 ? 11 : 15) : "");
    }
    EXPECT_EQ(Text(V(overload_, kv_self::quest_solution_place)), Tr(kv_self::trn_mystery12_location, 0));
    EXPECT_EQ(Text(V(overload_, kv_self::additional_quest_type)), "investigate");

    Make(kv_object::o_quest_014_nails, 0, 0);
    EXPECT_EQ(V(overload_, kv_self::maxcard_special).real(), 2);
    EXPECT_EQ(V(overload_, kv_self::currentcard_special).real(), 0);
    EXPECT_EQ(V(overload_, kv_self::mystery_array)[3].real(), 10);
    EXPECT_EQ(V(overload_, kv_self::mystery_array)[5].real(), 10);
    EXPECT_EQ(Text(Global(kv_global::gossip_mystery)), Row(125, kv_global::LOC_dec));
    EXPECT_EQ(Text(V(overload_, kv_self::additional_quest_flavor)), Row(336, kv_global::LOC_mys));
    EXPECT_EQ(Text(Global(kv_global::sidequest_complete_message)), Row(163, kv_global::LOC_ni));

    Make(kv_object::o_quest_009_crimson, 0, 0);
    EXPECT_EQ(Text(Global(kv_global::gossip_mystery)), Tr(kv_self::trn_mystery09_gossip, 0));
    EXPECT_EQ(Text(V(overload_, kv_self::quest_flavora)[0]), "");
    EXPECT_EQ(Text(V(overload_, kv_self::quest_flavorb)[0]), Tr(kv_self::trn_mystery09_book, 0));
    EXPECT_EQ(Text(V(overload_, kv_self::quest_flavorb)[7]), Tr(kv_self::trn_mystery09_book, 12));

    Make(kv_object::o_quest_015_ramen, 0, 0);
    EXPECT_EQ(Text(Global(kv_global::sidequest_complete_prizetype)), "item");
    EXPECT_EQ(Global(kv_global::sidequest_complete_prize).real(), kv_object::itm_074_smellymeat);
    EXPECT_EQ(Text(V(overload_, kv_self::quest_flavorb)[7]), Tr(kv_self::trn_mystery15_progress, 15));
    EXPECT_EQ(Text(V(overload_, kv_self::quest_flavora)[1]), "");
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// Every closer by ending: the mark, the picture, the pages, the reckoning's
// paragraph and the reward; the alarm puts the page back to the first.
TEST_F(Mysteries8to15, EachCloserRecordsItsEnding) {
    struct Case {
        int32_t object;
        int choice;
        const VariableRef* flag;
        int picture;
        const VariableRef* texts;
        int first, last;         // the ending's first page entry and its last page index
        int extra;               // entry of the reckoning paragraph, -1 for ""
        int32_t reward;          // the object granted, -1 for none
        void (*alarm)(QVObjectBase*, QVObjectBase*);
    };
    const Case cases[] = {
        {kv_object::q008_hospital_END, 0, &kv_global::hospital_a, 31, &kv_self::mystery08_end, 0, 2, -1, -1, kiv_Object_q008_hospital_END_Alarm_0},
        {kv_object::q008_hospital_END, 1, &kv_global::hospital_b, 32, &kv_self::mystery08_end, 4, 2, 3, -1, kiv_Object_q008_hospital_END_Alarm_0},
        {kv_object::q009_crimson_END, 0, &kv_global::crimson_a, 11, &kv_self::trn_mystery09, 19, 0, -1, -1, nullptr},
        {kv_object::q009_crimson_END, 1, &kv_global::crimson_b, 11, &kv_self::trn_mystery09, 20, 0, 21, kv_object::itm_090_crestfallenmask, nullptr},
        {kv_object::q011_painting_END, 0, &kv_global::painting_a, 16, &kv_self::trn_mystery11_end, 0, 2, 12, kv_object::fol_027_eimi, kiv_Object_q011_painting_END_Alarm_0},
        {kv_object::q011_painting_END, 1, &kv_global::painting_b, 33, &kv_self::trn_mystery11_end, 3, 3, 11, -1, kiv_Object_q011_painting_END_Alarm_0},
        {kv_object::q011_painting_END, 2, &kv_global::painting_c, 16, &kv_self::trn_mystery11_end, 7, 3, 13, -1, kiv_Object_q011_painting_END_Alarm_0},
        {kv_object::q012_eels_END, 0, &kv_global::eels_a, 26, &kv_self::trn_mystery12_endcrawl, 0, 0, -1, -1, kiv_Object_q012_eels_END_Alarm_0},
        {kv_object::q012_eels_END, 1, &kv_global::eels_b, 26, &kv_self::trn_mystery12_endcrawl, 1, 0, -1, -1, kiv_Object_q012_eels_END_Alarm_0},
        {kv_object::q012_eels_END, 2, &kv_global::eels_c, 26, &kv_self::trn_mystery12_endcrawl, 2, 0, -1, -1, kiv_Object_q012_eels_END_Alarm_0},
        {kv_object::q013_seaside_END, 0, &kv_global::seaside_a, 25, &kv_self::trn_mystery13_end, 6, 3, 10, -1, kiv_Object_q013_seaside_END_Alarm_0},
        {kv_object::q014_nails_END, 0, &kv_global::nails_a, 34, &kv_self::trn_mystery14_ending, 0, 1, -1, -1, kiv_Object_q014_nails_END_Alarm_0},
        {kv_object::q014_nails_END, 1, &kv_global::nails_b, 34, &kv_self::trn_mystery14_ending, 2, 1, -1, -1, kiv_Object_q014_nails_END_Alarm_0},
        {kv_object::q015_ramen_END, 0, &kv_global::ramen_a, 10, &kv_self::trn_mystery15_ending, 2, 1, -1, -1, kiv_Object_q015_ramen_END_Alarm_0},
        {kv_object::q015_ramen_END, 1, &kv_global::ramen_b, 10, &kv_self::trn_mystery15_ending, 0, 1, -1, -1, kiv_Object_q015_ramen_END_Alarm_0},
    };
    const VariableRef* const flags[] = {&kv_global::hospital_a, &kv_global::hospital_b, &kv_global::crimson_a, &kv_global::crimson_b,
                                        &kv_global::painting_a, &kv_global::painting_b, &kv_global::painting_c, &kv_global::eels_a,
                                        &kv_global::eels_b,     &kv_global::eels_c,     &kv_global::seaside_a, &kv_global::nails_a,
                                        &kv_global::nails_b,    &kv_global::ramen_a,    &kv_global::ramen_b};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.object) + "/" + std::to_string(c.choice));
        for (const VariableRef* f : flags) SetGlobal(*f, "");
        SetGlobal(kv_global::mystery_end_choice, c.choice);
        const int before = c.reward >= 0 ? Count(kv_object::o_item_small) + Count(kv_object::o_perk_small) : 0;
        QVObjectBase* closer = Make(c.object, 0, 0);
        ASSERT_NE(closer, nullptr);
        ASSERT_TRUE(Errors().empty()) << Errors().front();
        for (const VariableRef* f : flags) {
            EXPECT_EQ(Text(Global(*f)), f == c.flag ? "yes" : "") << f->name;
        }
        EXPECT_EQ(V(closer, kv_self::quest_image).real(), c.picture);
        EXPECT_EQ(V(closer, kv_self::flavormax)[c.choice].real(), c.last);
        for (int p = 0; p <= c.last; ++p) EXPECT_EQ(Text(V(closer, kv_self::flavor)[c.choice][p]), Tr(*c.texts, c.first + p)) << p;
        EXPECT_EQ(Text(V(closer, kv_self::additional_flavor)), c.extra < 0 ? "" : Tr(*c.texts, c.extra));
        if (c.reward >= 0) {
            EXPECT_GT(Count(kv_object::o_item_small) + Count(kv_object::o_perk_small), before);
        }
        EXPECT_EQ(B("object_get_parent", {c.object}).real(), kv_object::q010_END);
        kiv::Var(closer, kv_self::teraz.id) = 1;
        if (c.alarm) {
            c.alarm(closer, closer);
            EXPECT_EQ(V(closer, kv_self::teraz).real(), 0);
        }
        B("instance_destroy", {c.object});
    }
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// Values a closer defines no pages for: the hospital counts any of them as
// its first ending and its card still shows the summary and leaves; the
// seaside records its ending whatever the value, with its own picture only
// for 0.
TEST_F(Mysteries8to15, ACloserReachedWithAnUnknownEnding) {
    builtin_recorder::Record("draw_text_ext");
    SetGlobal(kv_global::hospital_a, "");
    SetGlobal(kv_global::hospital_b, "");
    SetGlobal(kv_global::mystery_end_choice, 3);
    QVObjectBase* hospital = Make(kv_object::q008_hospital_END, 0, 0);
    EXPECT_EQ(Text(Global(kv_global::hospital_a)), "yes");
    EXPECT_EQ(Text(Global(kv_global::hospital_b)), "");
    EXPECT_EQ(V(hospital, kv_self::quest_image).real(), 31);
    RunFrames(3);
    builtin_recorder::Calls().clear();
    kiv_Object_q010_END_Draw_0(hospital, hospital);
    bool summary = false;
    for (const std::string& call : builtin_recorder::Calls())
        if (call.rfind("draw_text_ext 144 151 ", 0) == 0 && call.find("---") != std::string::npos) summary = true;
    EXPECT_TRUE(summary);
    kiv::Var(g_GlobalObject, kv_global::mystery_solved.id).set(3, 0);
    Press(hospital, "end", kiv_Object_q010_END_Draw_0);
    EXPECT_EQ(Count(kv_object::q008_hospital_END), 0);
    EXPECT_EQ(Global(kv_global::mystery_solved)[3].real(), 1);
    EXPECT_TRUE(V(town_, kv_self::visible).truth());

    SetGlobal(kv_global::mystery_end_choice, 4);
    SetGlobal(kv_global::seaside_a, "");
    QVObjectBase* seaside = Make(kv_object::q013_seaside_END, 0, 0);
    EXPECT_EQ(Text(Global(kv_global::seaside_a)), "yes");
    EXPECT_EQ(V(seaside, kv_self::quest_image).real(), 31);
    EXPECT_EQ(Text(V(seaside, kv_self::additional_flavor)), "");
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// The crimson cape's card leads into the toilet; the toilet's third option
// waits for the side quest, and each way out calls its own enemy card.
TEST_F(Mysteries8to15, TheCrimsonCardAndItsToilet) {
    // The hospital under a high threat: the answers cost its penalty on top.
    SetGlobal(kv_global::map_threat, ArrayOf({0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0}));
    SetGlobal(kv_global::sidequest_completed, 0);
    SetGlobal(kv_global::mystery_end_choice, 5);
    QVObjectBase* card = Make(kv_object::q009_crimson_endnormal, 0, 0);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(Global(kv_global::mystery_end_choice).real(), 0);
    EXPECT_EQ(B("object_get_parent", {kv_object::q009_crimson_endnormal}).real(), kv_object::o_quest_end);
    EXPECT_EQ(Text(V(card, kv_self::quest_name)[0]), Tr(kv_self::trn_mystery09, 15));
    EXPECT_EQ(Text(V(card, kv_self::quest_button)[0][1]), Tr(kv_self::trn_mystery09, 17));
    EXPECT_EQ(V(card, kv_self::quest_back)[0].real(), 5);
    Press(card, "option1", kiv_Object_q009_crimson_endnormal_Draw_0);
    EXPECT_FALSE(Exists(card));
    ASSERT_EQ(Count(kv_object::q009_toilet), 1);
    EXPECT_EQ(B("object_get_parent", {kv_object::q009_toilet}).real(), kv_object::o_event);
    B("instance_destroy", {kv_object::q009_toilet});
    SetGlobal(kv_global::warstwa, 1);  // the card's curtains have passed

    struct Case { double completed; int press; double layout; int third; int32_t enemy; double stamina_lost; };
    const Case cases[] = {{0, 1, 7, 7, kv_object::nenm_024_akamanto, 3}, {0, 2, 7, 7, kv_object::nenm_024_akamanto, 3},
                          {1, 3, 3, 8, kv_object::nenm_027_akamantotrueform, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press);
        SetGlobal(kv_global::sidequest_completed, c.completed);
        SetGlobal(kv_global::body, 10);
        QVObjectBase* toilet = Make(kv_object::q009_toilet, 0, 0);
        ASSERT_NE(toilet, nullptr);
        EXPECT_EQ(V(toilet, kv_self::event_choices).real(), c.layout);
        EXPECT_EQ(Text(V(toilet, kv_self::event_name)), Tr(kv_self::trn_mystery09, 4));
        EXPECT_EQ(Text(V(toilet, kv_self::event)[3][0]), Tr(kv_self::trn_mystery09, c.third));
        const double penalty = V(toilet, kv_self::threat_penalty_mod).real();
        if (c.layout == 7) {  // the locked third option takes the press and does nothing
            kiv::Var(toilet, kv_self::button_pressed.id) = 3;
            kiv_Object_q009_toilet_Mouse_53(toilet, toilet);
            EXPECT_EQ(V(toilet, kv_self::event_choices).real(), 7);
        }
        kiv::Var(toilet, kv_self::button_pressed.id) = c.press;
        kiv_Object_q009_toilet_Mouse_53(toilet, toilet);
        EXPECT_EQ(V(toilet, kv_self::event_choices).real(), 1);
        EXPECT_EQ(Global(kv_global::body).real(), 10 - (c.stamina_lost > 0 ? c.stamina_lost + penalty : 0));
        if (c.press == 3) {
            EXPECT_EQ(Text(V(toilet, kv_self::event_flavor)), "...");
            EXPECT_EQ(Text(V(toilet, kv_self::event)[1][0]), Tr(kv_self::trn_mystery09, 14));
        }
        ASSERT_TRUE(Errors().empty()) << Errors().front();
        kiv::Var(toilet, kv_self::button_pressed.id) = 1;
        kiv_Object_q009_toilet_Mouse_53(toilet, toilet);
        EXPECT_FALSE(Exists(toilet));
        EXPECT_EQ(Count(c.enemy), 1);
        // The fight's own set-up wants a run's combat state, which this
        // fixture does not build: only the hand-over is checked here.
        errors().clear();
        B("instance_destroy", {c.enemy});
        B("instance_destroy", {kv_object::o_curtain_white});
    }
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// The eels' card: ending 0 keeps Kana with her new eyes (page 1), ending 1
// shows page 2; the second press hands over to the closer with the music
// back at full volume.
TEST_F(Mysteries8to15, TheEelsCardLeadsToItsCloser) {
    for (int choice : {0, 1}) {
        SCOPED_TRACE(choice);
        SetGlobal(kv_global::mystery_end_choice, choice);
        SetGlobal(kv_global::kana_eyes, 0);
        SetGlobal(kv_global::eels_a, "");
        SetGlobal(kv_global::eels_b, "");
        QVObjectBase* card = Make(kv_object::q012_eels_endnormal, 0, 0);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(Text(V(card, kv_self::quest_name)[1]), Tr(kv_self::trn_mystery12_end, 3));
        EXPECT_EQ(Text(V(card, kv_self::quest_flavor)[2]), Tr(kv_self::trn_mystery12_end, 6));
        EXPECT_EQ(Text(V(card, kv_self::quest_button)[2][1]), Row(12, kv_global::LOC_ui));
        Press(card, "option1", kiv_Object_q012_eels_endnormal_Draw_0);
        EXPECT_EQ(V(card, kv_self::teraz).real(), choice == 0 ? 1 : 2);
        EXPECT_EQ(Global(kv_global::kana_eyes).real(), choice == 0 ? 1 : 0);
        Press(card, "option1", kiv_Object_q012_eels_endnormal_Draw_0);
        EXPECT_FALSE(Exists(card));
        ASSERT_EQ(Count(kv_object::q012_eels_END), 1);
        EXPECT_EQ(Text(Global(choice == 0 ? kv_global::eels_a : kv_global::eels_b)), "yes");
        B("instance_destroy", {kv_object::q012_eels_END});
    }
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// The ramen card: without smelly meat one button and ending 1; with it, the
// second button takes every piece of the meat and gives ending 0.
TEST_F(Mysteries8to15, TheRamenCardOffersTheMeatOnlyToAPlayerWhoCarriesIt) {
    SetGlobal(kv_global::item_smellymeat, 0);
    QVObjectBase* card = Make(kv_object::q015_ramen_endnormal, 0, 0);
    EXPECT_EQ(V(card, kv_self::quest_back)[0].real(), 5);
    EXPECT_EQ(Text(V(card, kv_self::quest_button)[0][2]), "");
    Press(card, "option1", kiv_Object_q015_ramen_endnormal_Draw_0);
    EXPECT_EQ(Global(kv_global::mystery_end_choice).real(), 1);
    EXPECT_EQ(V(card, kv_self::teraz).real(), 1);
    Press(card, "option1", kiv_Object_q015_ramen_endnormal_Draw_0);
    EXPECT_EQ(Count(kv_object::q015_ramen_END), 1);
    B("instance_destroy", {kv_object::q015_ramen_END});

    SetGlobal(kv_global::item_smellymeat, 1);
    QVObjectBase* meat = Make(kv_object::o_item_small, 0, 0);
    kiv::Var(meat, kv_self::spell_name.id) = V(FirstInstance(kv_object::_transl), kv_self::trnsl_smellymeat)[0];
    QVObjectBase* other = Make(kv_object::o_item_small, 0, 0);
    kiv::Var(other, kv_self::spell_name.id) = "Flashlight";
    card = Make(kv_object::q015_ramen_endnormal, 0, 0);
    EXPECT_EQ(V(card, kv_self::quest_back)[0].real(), 4);
    EXPECT_EQ(Text(V(card, kv_self::quest_button)[0][2]), Tr(kv_self::trn_mystery15_ending, 11));
    Press(card, "option2", kiv_Object_q015_ramen_endnormal_Draw_0);
    EXPECT_EQ(Global(kv_global::mystery_end_choice).real(), 0);
    EXPECT_EQ(V(card, kv_self::teraz).real(), 2);
    EXPECT_FALSE(Exists(meat));
    EXPECT_TRUE(Exists(other));
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

}  // namespace
