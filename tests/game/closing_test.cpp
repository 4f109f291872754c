// The mysteries' closing card (the festival's own, the parent of every
// closer) on the real game with a hand-made run state: each ending's pages
// and the summary under the last, the demo edition's plain pages, the
// booking of the solved mystery on "end", the demo's exit once the card has
// stood its 60 frames, and a choice that names no pages.
#include <algorithm>
#include <cctype>

#include "BuiltinRecorder.h"
#include "MysteryRun.h"

void kiv_Object_q010_END_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

using builtin_recorder::Called;
using builtin_recorder::CountStarting;

// The completion's lines, in the order the summary joins them.
const VariableRef* const kSummaryLines[] = {
    &kv_self::aa_side,         &kv_self::diff,            &kv_self::aa_rested,           &kv_self::aa_time,
    &kv_self::aa_zizavaeffect, &kv_self::hole,            &kv_self::temp_ghostconnection, &kv_self::zizava_contract,
    &kv_self::temp_ammostash,  &kv_self::temp_daddysgirl, &kv_self::temp_hauntingdreams, &kv_self::temp_freshmeat,
    &kv_self::temp_survivorsguilt, &kv_self::temp_insomnia, &kv_self::aa_eimi,          &kv_self::aa_hiroyuki,
    &kv_self::aa_effi,         &kv_self::aa_reiko,
};

class Closing : public MysteryRun {
protected:
    void SetUp() override {
        MysteryRun::SetUp();
        ASSERT_TRUE(BeginTheRun());
        AsInPlay();
        PlainRunGlobals();
        SetGlobals({{&kv_global::difficulty, 1.0}, {&kv_global::backstory, 0.0}, {&kv_global::char_portrait, 1.0},
                    {&kv_global::mystery_rested, 1.0}, {&kv_global::chosen_god, 9.0}, {&kv_global::chosen_mystery, 10.0},
                    {&kv_global::target_platform, 0.0}});
        EmptyDecks();
        // The item table the run's first screen builds: the third ending's hood reads its row.
        ItemTable();
        town_ = HiddenTown();
        errors().clear();
        Lines().clear();
    }
    // The text drawn at the card's text place by the frames since the calls
    // were cleared (the last of them), its line breaks and spaces taken out
    // as wrapping moves them.
    static std::string Drawn() {
        std::string text;
        for (const std::string& call : builtin_recorder::Calls())
            if (call.rfind("draw_text_ext 144 151 ", 0) == 0) {
                text = call.substr(std::string("draw_text_ext 144 151 ").size());
                for (int word = 0; word < 2; ++word) text.erase(text.find_last_of(' '));  // the separation and width
            }
        return Squashed(text);
    }
    static std::string Squashed(std::string s) {
        s.erase(std::remove_if(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) || c == '#'; }), s.end());
        return s;
    }
    void Draw(QVObjectBase* card) {
        builtin_recorder::Calls().clear();
        kiv_Object_q010_END_Draw_0(card, card);
    }
    QVObjectBase* town_ = nullptr;
};

// Every choice in both editions and both kinds of experience line: the
// pages, the summary under the last one in the full game only, the ending's
// mark and item, and what "end" books.
TEST_F(Closing, EachChoiceShowsItsPagesAndEndBooksTheSolvedMystery) {
    builtin_recorder::Record("draw_text_ext");
    builtin_recorder::Record("choose");
    builtin_recorder::Record("audio_play_sound");
    builtin_recorder::Record("audio_sound_pitch");
    builtin_recorder::Record("room_goto", false, 0);
    builtin_recorder::Record("game_restart", false, 0);
    const kiv::Value unset;
    struct Choice { kiv::Value value; std::vector<int> rows; const char* mark; };
    const Choice choices[] = {
        {0, {444}, "festival_a"}, {1, {445}, "festival_b"}, {2, {446, 447}, "festival_c"}, {3, {}, nullptr}, {unset, {}, nullptr},
    };
    const std::string extra = Squashed(Row(448, kv_global::LOC_mys));
    for (const Choice& c : choices)
        for (double demo : {0.0, 1.0})
            for (double language : {0.0, 1.0}) {
                const std::string where = "choice " + Text(c.value) + " demo " + std::to_string((int)demo) + " language " +
                                          std::to_string((int)language);
                const double sidequest = language;  // one of each, side quest done or not
                SetGlobal(kv_global::mystery_end_choice, c.value);
                SetGlobal(kv_global::vekdemo, demo);
                SetGlobal(kv_global::language, language);
                SetGlobal(kv_global::sidequest, sidequest);
                SetGlobal(kv_global::experience, 40);
                SetGlobal(kv_global::mysteries, 3);
                SetGlobal(kv_global::unread_status, 0);
                kiv::Var(g_GlobalObject, kv_global::mystery_solved.id).set(10, 0);
                for (const VariableRef* f : {&kv_global::festival_a, &kv_global::festival_b, &kv_global::festival_c}) SetGlobal(*f, "");
                B("instance_destroy", {kv_object::o_item_small});
                kiv::Var(town_, kv_self::visible.id) = false;
                kiv::Var(town_, kv_self::weather.id) = 3;

                QVObjectBase* card = Make(kv_object::q010_END, 0, 0);
                ASSERT_NE(card, nullptr) << where;
                const double id = V(card, kv_self::id).real();
                for (const auto& [name, flag] : {std::pair{"festival_a", &kv_global::festival_a}, {"festival_b", &kv_global::festival_b},
                                                 {"festival_c", &kv_global::festival_c}})
                    EXPECT_EQ(Text(Global(*flag)), c.mark && std::string(c.mark) == name ? "yes" : "") << where << " " << name;
                EXPECT_EQ(Count(kv_object::o_item_small), Eq(c.value, 2) ? 1 : 0) << where << ": the hood";

                // The experience line: the word after the number, or before it in Japanese.
                const double exp = V(card, kv_self::temp_exp).real();
                const std::string label = Text(V(FirstInstance(kv_object::_transl), kv_self::trnsl_ending)[53]) +
                                          Text(Global(kv_global::ouioui));
                const std::string word = Row(37, kv_global::LOC_ui);
                const std::string number = std::to_string((int)exp);
                const std::string reward = language == 1 ? label + ": " + word + "+" + number : label + ": +" + number + " " + word;
                auto summary = [&] {
                    std::string text = "---" + Text(V(FirstInstance(kv_object::_transl), kv_self::trnsl_ending)[52]) + "---" +
                                       (Eq(c.value, 1) ? extra : "") + reward;
                    for (const VariableRef* line : kSummaryLines) text += Text(V(card, *line));
                    return Squashed(text);
                };
                const size_t pages = std::max<size_t>(c.rows.size(), 1);
                int frames = 0;
                for (size_t p = 0; p < pages; ++p) {
                    if (p > 0) {
                        // "next" turns the page from the frame after the press.
                        kiv::Var(card, kv_self::thing_pressed.id) = "next";
                        Draw(card), ++frames;
                        EXPECT_EQ(V(card, kv_self::teraz).real(), (double)p) << where;
                    }
                    Draw(card), ++frames;
                    std::string page = p < c.rows.size() ? Squashed(Row(c.rows[p], kv_global::LOC_mys)) : "";
                    std::string drawn = Drawn();
                    if (p + 1 < pages || demo == 1) {
                        EXPECT_EQ(drawn, page) << where << " page " << p;
                    } else {
                        EXPECT_EQ(drawn, page + summary()) << where << " page " << p;
                    }
                }
                EXPECT_EQ(Text(V(card, kv_self::thing_pressed)), "") << where;

                kiv::Var(card, kv_self::thing_pressed.id) = "end";
                Draw(card), ++frames;
                if (demo == 0) {
                    EXPECT_FALSE(B("instance_exists", {id}).truth()) << where;
                    EXPECT_EQ(Global(kv_global::experience).real(), 40 + exp + (sidequest == 1 ? 15 : 0)) << where;
                    EXPECT_EQ(Global(kv_global::mysteries).real(), 4) << where;
                    EXPECT_EQ(Global(kv_global::mystery_solved)[10].real(), 1) << where;
                    EXPECT_EQ(Global(kv_global::unread_status).real(), 2) << where << ": old god 9 doubles it";
                    EXPECT_TRUE(V(town_, kv_self::visible).truth()) << where;
                    const double weather = V(town_, kv_self::weather).real();
                    EXPECT_TRUE(weather == 0 || weather == 1 || weather == 2 || weather == 4 || weather == 6) << where << " " << weather;
                    EXPECT_EQ(CountStarting("choose "), 1) << where << ": one draw for the weather";
                    EXPECT_TRUE(Called("audio_play_sound 56 1 1")) << where;
                    EXPECT_TRUE(Called("audio_sound_pitch 56 0.80")) << where;
                    EXPECT_EQ(Count(kv_object::o_card), 0) << where;
                } else {
                    // Nothing is booked; the press waits until the card has stood 60 frames.
                    EXPECT_TRUE(B("instance_exists", {id}).truth()) << where;
                    EXPECT_EQ(Global(kv_global::mysteries).real(), 3) << where;
                    EXPECT_EQ(Global(kv_global::experience).real(), 40) << where;
                    while (frames < 60) {
                        EXPECT_EQ(Text(V(card, kv_self::thing_pressed)), "end") << where << " frame " << frames;
                        EXPECT_FALSE(Called("room_goto 2")) << where << " frame " << frames;
                        Draw(card), ++frames;
                    }
                    EXPECT_TRUE(Called("room_goto 2")) << where;
                    EXPECT_EQ(Text(V(card, kv_self::thing_pressed)), "") << where;
                    B("instance_destroy", {id});
                }
                EXPECT_TRUE(ScriptErrors().empty()) << where << ": " << ScriptErrors().front();
                errors().clear();
            }
}

// Another old god counts one unread status; a closer's pages read as empty
// when its page arrays are not arrays at all.
TEST_F(Closing, AnyOtherGodCountsOneStatusAndMissingPagesReadEmpty) {
    builtin_recorder::Record("draw_text_ext");
    SetGlobal(kv_global::chosen_god, 3);
    SetGlobal(kv_global::vekdemo, 0);
    SetGlobal(kv_global::unread_status, 5);
    SetGlobal(kv_global::mystery_end_choice, 2);
    QVObjectBase* card = Make(kv_object::q010_END, 0, 0);
    kiv::Var(card, kv_self::flavor.id) = 0;
    kiv::Var(card, kv_self::flavormax.id) = kiv::Value();
    Draw(card);
    EXPECT_EQ(Drawn().rfind("---", 0), 0u) << Drawn();
    kiv::Var(card, kv_self::thing_pressed.id) = "end";
    Draw(card);
    EXPECT_EQ(Global(kv_global::unread_status).real(), 6);
    EXPECT_EQ(Count(kv_object::q010_END), 0);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

}  // namespace
