// The intro card a quest object shows, step by step on a real graphics
// device: the pictures at steps 0, 30 and 60 (the reveal running, then
// gone; the page typing; at step 0 also as the first draw of a frame), four
// characters and one typing sound a step, the page arrow that only clicks on
// the last page, the buttons withheld while the misery parasite's card lies
// on the table, and the start button's log line and hand-over through the
// first draw of the mystery's place.
#include "BuiltinRecorder.h"
#include "PictureGame.h"

void kiv_Object_o_quest_parent_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_quest_parent_Step_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_quest_xxx_ending_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_quest_end_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

class MysteryIntro : public PictureGame {
protected:
    MysteryIntro() : PictureGame(512, 288) {}
    void TearDown() override {
        builtin_recorder::StopRecording();
        builtin_recorder::Calls().clear();
        PictureGame::TearDown();
    }
    // The booted game a frame past its title menu, with a run's state fresh,
    // the palettes made and calls not built yet reported as in play. False
    // when it cannot boot.
    bool StartWithTheMenuGone() {
        if (!Boot()) return false;
        RunFrames(60);
        B("instance_destroy", {kv_object::omenu_front});
        RunFrames(1);
        Run(kiv_Script_game_init, {});
        Run(kiv_Script_pal_swap_init_system, {});
        kv_pending::SetMode(kv_pending::Mode::ReportInPlay);
        return true;
    }
    static void SetV(QVObjectBase* o, const VariableRef& ref, const kiv::Value& v) { kiv::Var(o, ref.id) = v; }
    static int Count(const std::vector<uint32_t>& p, uint32_t rgb, int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) n += (p[(size_t)y * 512 + x] & 0xFFFFFF) == rgb;
        return n;
    }
    static std::vector<std::string> PopupTexts() {
        std::vector<std::string> out;
        for (int i = 0; i < RealGame::Count(kv_object::o_popup); ++i)
            out.push_back(Text(V(Instance_FindById(B("instance_find", {kv_object::o_popup, i}).int32()), kv_self::my_text)));
        return out;
    }
    // Presses at a room position and runs the card's draw, which takes it.
    static void Press(QVObjectBase* card, int x, int y) {
        Mouse(x, y, true);
        kiv_Object_o_quest_parent_Draw_0(card, card);
        Mouse(x, y, false);
    }
    // A quest object set up as mystery 1 sets itself up, its first page 50
    // characters long.
    QVObjectBase* Card() {
        QVObjectBase* quest = Make(kv_object::o_quest_000_tutorial, 0, 0);
        Run(kiv_Script_mystery_init_ext, {1, "THE JANITOR", 5, "zovar"}, quest);
        Run(kiv_Script_mystery_length, {8, "nothing"}, quest);
        Run(kiv_Script_mystery_soundtrack, {9, 10}, quest);
        Run(kiv_Script_mystery_text, {0, 5, kFirst}, quest);
        Run(kiv_Script_mystery_text, {1, 6, "The last page of the case."}, quest);
        return quest;
    }
    static constexpr const char* kFirst = "A janitor vanished on his last shift at the school.";  // 51
};

TEST_F(MysteryIntro, TheCardRevealsTypesTurnsItsPagesAndStartsTheMystery) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartWithTheMenuGone());
    SetGlobal(kv_global::debug, 0);
    SetGlobal(kv_global::language, 0);
    SetGlobal(kv_global::timeline, 0);
    SetGlobal(kv_global::chosen_god, 0);
    SetGlobal(kv_global::sanity, 10);
    SetGlobal(kv_global::body, 10);
    SetGlobal(kv_global::doom, 10);
    SetGlobal(kv_global::endless_mode, 0);
    SetGlobal(kv_global::time_hour, 8);
    QVObjectBase* card = Card();
    ASSERT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
    builtin_recorder::Record("audio_play_sound");
    Mouse(10, 10, false);
    // The typed pages are held to the visibility check; the last page is
    // not, since its arrow's place only clicks and shows nothing there.
    RecordVisibility();

    // Step 0: the face, the picture under the reveal's first frame, no text yet.
    std::vector<uint32_t> at0 = Capture("test_mystery_intro_0", kiv_Object_o_quest_parent_Draw_0, card);
    ASSERT_FALSE(at0.empty());
    EXPECT_EQ(Count(at0, 0xFFFFFF, 20, 100, 280, 180), 0) << "nothing typed yet";
    EXPECT_GT(Count(at0, 0xFFFFFF, 300, 230, 500, 268), 3000) << "the light start plate";
    EXPECT_GT(Count(at0, 0x000000, 330, 240, 460, 256), 20) << "the start caption";
    EXPECT_GT(Count(at0, 0xFFFFFF, 258, 225, 274, 241), 100) << "the page arrow";
    // The same as the first thing a frame draws: the palette shader still on
    // from the frame before, its palette's stage cleared by the frame's start.
    std::vector<uint32_t> first = Capture("test_mystery_intro_first", [&] {
        B("texture_set_stage", {Global(kv_global::Pal_Texture), -1});
        kiv_Object_o_quest_parent_Draw_0(card, card);
    });
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(Count(first, 0xFFFFFF, 20, 100, 280, 180), 0) << "the dark page, first in a frame";
    EXPECT_GT(Count(first, 0x000000, 330, 240, 460, 256), 20) << "the start caption, first in a frame";

    // Thirty steps: four characters and one typing sound a step until the
    // page is typed (13 steps for 51 characters), the reveal at frame 6.
    builtin_recorder::Calls().clear();
    for (int step = 1; step <= 30; ++step) {
        kiv_Object_o_quest_parent_Step_0(card, card);
        if (step <= 13) {
            EXPECT_EQ(V(card, kv_self::characters).real(), 4 * step) << step;
        }
    }
    EXPECT_EQ(V(card, kv_self::characters).real(), 52);
    EXPECT_EQ(builtin_recorder::CountStarting("audio_play_sound 41 "), 13);
    std::vector<uint32_t> at30 = Capture("test_mystery_intro_30", kiv_Object_o_quest_parent_Draw_0, card);
    ExpectEveryBoxSeen("test_mystery_intro_30", at30);
    EXPECT_EQ(Text(V(card, kv_self::message_draw)), kFirst);
    EXPECT_GT(Count(at30, 0xFFFFFF, 20, 100, 280, 180), 150) << "the typed page";

    // Sixty steps: the reveal is gone (it lasts 55 steps) and the wave has
    // settled halfway and more.
    for (int step = 31; step <= 60; ++step) kiv_Object_o_quest_parent_Step_0(card, card);
    EXPECT_NEAR(V(card, kv_self::imm).real(), 12, 1e-9);
    EXPECT_NEAR(V(card, kv_self::amp_mix).real(), 0.6, 1e-9);
    std::vector<uint32_t> at60 = Capture("test_mystery_intro_60", kiv_Object_o_quest_parent_Draw_0, card);
    ExpectEveryBoxSeen("test_mystery_intro_60", at60);
    int changed = 0;
    for (int y = 0; y < 288; ++y)
        for (int x = 294; x < 512; ++x) changed += at30[(size_t)y * 512 + x] != at60[(size_t)y * 512 + x];
    EXPECT_GT(changed, 2000) << "the reveal over the picture has gone";

    // The arrow turns to the last page (untyped, the page-turn sound and
    // curtain); there it only clicks.
    int curtains = RealGame::Count(kv_object::o_curtain_event);
    builtin_recorder::Calls().clear();
    Press(card, 266, 233);
    EXPECT_EQ(V(card, kv_self::part).real(), 1);
    EXPECT_EQ(V(card, kv_self::characters).real(), 0);
    EXPECT_EQ(builtin_recorder::CountStarting("audio_play_sound 26 "), 1);
    EXPECT_EQ(RealGame::Count(kv_object::o_curtain_event), curtains + 1);
    for (int step = 0; step < 10; ++step) kiv_Object_o_quest_parent_Step_0(card, card);
    builtin_recorder::Calls().clear();
    Press(card, 266, 233);
    EXPECT_EQ(V(card, kv_self::part).real(), 1);
    EXPECT_EQ(V(card, kv_self::characters).real(), 28);
    EXPECT_EQ(builtin_recorder::CountStarting("audio_play_sound 26 "), 0);
    EXPECT_EQ(builtin_recorder::CountStarting("audio_play_sound 61 "), 1) << "the click";
    EXPECT_EQ(RealGame::Count(kv_object::o_curtain_event), curtains + 1);
    std::vector<uint32_t> last = Capture("test_mystery_intro_last", kiv_Object_o_quest_parent_Draw_0, card);
    EXPECT_LT(Count(last, 0xFFFFFF, 258, 225, 274, 241), 100) << "no arrow on the last page";

    // While the misery parasite's card lies on the table neither button is offered.
    Make(kv_object::stat_059_miseryparasite, 16, 16);
    Press(card, 394, 248);
    EXPECT_FALSE(V(card, kv_self::death).truth());
    B("instance_destroy", {kv_object::stat_059_miseryparasite});
    RunFrames(1);

    // Start: the log line, the music at its normal pitch, the first draw of
    // the mystery's place (an hour passes and the town map opens over the
    // hidden town), and the card closes.
    QVObjectBase* town = Make(kv_object::mac_town, 0, 0);
    for (int place = 0; place <= 10; ++place) kiv::Var(g_GlobalObject, kv_global::map_threat.id).set(place, 0);  // the run's set-up deals it
    SetGlobal(kv_global::target_platform, 0);
    SetGlobal(kv_global::mystery_tip, false);
    SetGlobal(kv_global::sidequest_completed, 0);
    SetGlobal(kv_global::cusMys_active, false);
    SetGlobal(kv_global::ygothaeg_gaze, 0);
    SetGlobal(kv_global::mystery_numer, 0);
    SetGlobal(kv_global::location, 0);
    Run(kiv_Script_script_mystery_ext, {1, "downtown", "A clue", "downtown", 0, 0}, card);  // the quest's stage book
    errors().clear();
    SetV(town, kv_self::visible, false);
    builtin_recorder::Record("audio_sound_pitch");
    Lines().clear();
    Press(card, 394, 248);
    EXPECT_TRUE(V(card, kv_self::death).truth());
    EXPECT_TRUE(builtin_recorder::Called("audio_sound_pitch 9 1"));
    EXPECT_EQ(Global(kv_global::time_hour).real(), 9);
    EXPECT_EQ(RealGame::Count(kv_object::o_card_map), 1) << "the hand-over reached the town map";
    EXPECT_FALSE(V(town, kv_self::visible).truth());
    std::string logged = Text(Run(kiv_Script_scrScript, {170, Global(kv_global::LOC_ui)})) + " THE JANITOR!";
    std::vector<std::string> popups = PopupTexts();
    EXPECT_NE(std::find(popups.begin(), popups.end(), logged), popups.end()) << logged;

    // In Japanese the name ends the line.
    SetGlobal(kv_global::language, 1);
    QVObjectBase* again = Card();
    Press(again, 394, 248);
    popups = PopupTexts();
    std::string japanese = Text(Run(kiv_Script_scrScript, {170, Global(kv_global::LOC_ui)})) + " THE JANITOR";
    EXPECT_NE(std::find(popups.begin(), popups.end(), japanese), popups.end()) << japanese;
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// A custom mystery's ending card: the picture on the left, the black title
// and page text on the light page, the one button's caption on its plate.
TEST_F(MysteryIntro, TheCustomEndingCardShowsItsTitleTextAndButton) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartWithTheMenuGone());
    for (int c = 0; c <= 101; ++c) kiv::Var(g_GlobalObject, kv_global::custom_mystery.id).set(0, c, "");
    kiv::Var(g_GlobalObject, kv_global::custom_mystery.id).set(0, 58, "THE END");
    kiv::Var(g_GlobalObject, kv_global::custom_mystery.id).set(0, 46, "The lights of the town go out one by one.");
    SetGlobal(kv_global::cusMys_id, 0);
    SetGlobal(kv_global::mystery_end_choice, 0);
    QVObjectBase* card = Make(kv_object::o_quest_xxx_ending, 0, 0);
    ASSERT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
    Mouse(10, 10, false);
    std::vector<uint32_t> shown = Capture("test_mystery_custom_ending", kiv_Object_o_quest_xxx_ending_Draw_0, card);
    ASSERT_FALSE(shown.empty());
    EXPECT_GT(Count(shown, 0x000000, 220, 8, 400, 30), 40) << "the title";
    EXPECT_GT(Count(shown, 0x000000, 250, 50, 500, 70), 40) << "the page text";
    EXPECT_GT(Count(shown, 0x000000, 250, 252, 360, 270), 20) << "the button's caption";
    EXPECT_GT(Count(shown, 0xFFFFFF, 240, 100, 500, 240), 20000) << "the light page";
    // Deeper than the hub, the card is the first thing its frame draws.
    ExpectAlikeFirstInFrame("test_mystery_custom_ending_alone", kiv_Object_o_quest_xxx_ending_Draw_0, card);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// A mystery's closing card (its solution, its picture and the one button)
// lies deeper than the hub: the first thing its frame draws, it draws alike.
TEST_F(MysteryIntro, TheClosingCardDrawsAlikeAsTheFirstThingOfItsFrame) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartARun());
    QVObjectBase* card = Make(kv_object::o_quest_end, 0, 0);
    SetV(card, kv_self::sprite_index, 113);
    for (const VariableRef* zero : {&kv_self::sinus, &kv_self::freq, &kv_self::amp_mix, &kv_self::hh, &kv_self::death,
                                    &kv_self::quest_image})
        SetV(card, *zero, 0);
    SetV(card, kv_self::alfa, 1);
    SetV(card, kv_self::quest_name, "THE END");
    SetV(card, kv_self::quest_flavor, "The lights of the town go out one by one.");
    SetV(card, kv_self::location, kv_object::tentacle_up);
    Mouse(10, 10, false);
    ExpectAlikeFirstInFrame("test_mystery_closing_card", kiv_Object_o_quest_end_Draw_0, card);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

}  // namespace
