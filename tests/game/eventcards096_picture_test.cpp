// Cards 96 to 109 and the two steps towards the perfect form as a player
// meets them, on a real graphics device: the substitute teacher's classroom
// opening, shaken by its scare (the turning shape, the spent option's label
// in white, its two sounds) and at its luck test's outcome; the petty
// thief's other face in the seed word's variant; and every card's opening
// with its title and labels in view, each drawn by its own draw event.
// Each picture is written beside the tests and held to the visibility check.
#include "BuiltinRecorder.h"
#include "EventCardPicture.h"
#include "game/objects/event_flow/EventCards.h"

void kiv_Object_evt_099_substituteteacher_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_evt_102_deadmansfloat_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_evt_103_driftingclassroom_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

class EventCard096Picture : public EventCardPicture {
protected:
    // The draw event a card shows itself by: its own, or the parent's.
    static DrawEvent DrawOf(QVObjectBase* card) {
        const int32_t object = V(card, kv_self::object_index).int32();
        if (object == kv_object::evt_099_substituteteacher) return kiv_Object_evt_099_substituteteacher_Draw_0;
        if (object == kv_object::evt_102_deadmansfloat) return kiv_Object_evt_102_deadmansfloat_Draw_0;
        if (object == kv_object::evt_103_driftingclassroom) return kiv_Object_evt_103_driftingclassroom_Draw_0;
        return kiv_Object_o_event_Draw_0;
    }
    // A text the picture must show, by its first word: a long text is drawn
    // and recorded a line at a time.
    static std::string FirstWord(const std::string& text) { return text.substr(0, text.find(' ')); }
    std::vector<uint32_t> Shown(const std::string& name, QVObjectBase* card, const std::vector<std::string>& texts) {
        std::vector<std::string> words;
        for (const std::string& t : texts) words.push_back(t.rfind("control ", 0) == 0 ? t : FirstWord(t));
        return Picture(name, card, words, DrawOf(card));
    }
    void SetUpACardsRun() {
        RecordVisibility();
        SetADowntownCardsRun();
        SetGlobal(kv_global::eventcards, 180);
        Make(kv_object::o_newgod, 512, 0);
        B("instance_destroy", {kv_object::dtb});
        Make(kv_object::dtb, 0, 0);
        RunFrames(1);
    }
};

TEST_F(EventCard096Picture, TheSubstitutesScareShakesTheCardAndLeavesItsLuckTestOpen) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartARun());
    SetUpACardsRun();
    SetGlobal(kv_global::luck, 6);
    QVObjectBase* card = Make(kv_object::evt_099_substituteteacher, 0, 0);
    ASSERT_NE(card, nullptr);
    RunFrames(40);
    std::vector<uint32_t> open = Shown("test_eventcard096_teacher", card,
                                         {Element(card, 0), Element(card, 2), Element(card, 3), "control 5 223 254 274"});
    ASSERT_FALSE(open.empty());
    // The card's number, its total drawn again a pixel left (bold), keeps
    // its seven letters apart: in the body font the copy ran "180" into one.
    {
        int runs = -1;
        for (const visibility_check::Box& b :
             visibility_check::ReadRecord(test_output::Path("test_eventcard096_teacher.vis"))) {
            if (!b.text || visibility_check::TextBody(b) != "\"E99/180\"") continue;
            runs = LightRuns(open, b);
        }
        EXPECT_EQ(runs, 7) << "the card's number's letters run together";
    }

    // The story option: the scare's two sounds, in order, and the card stays.
    builtin_recorder::Calls().clear();
    builtin_recorder::Record("audio_play_sound");
    RunFrames(2);
    Press(card, 384, 248);
    std::vector<std::string> sounds;
    for (const std::string& c : builtin_recorder::Calls())
        if (c.rfind("audio_play_sound 27 ", 0) == 0 || c.rfind("audio_play_sound 58 ", 0) == 0) sounds.push_back(c.substr(0, 19));
    builtin_recorder::StopRecording();
    EXPECT_EQ(sounds, (std::vector<std::string>{"audio_play_sound 27", "audio_play_sound 58"}));
    EXPECT_EQ(V(card, kv_self::event_choices).real(), 5);
    EXPECT_EQ(Count(kv_object::o_glitch), 20);
    RunFrames(40);
    std::vector<uint32_t> shaken =
        Shown("test_eventcard096_teacher_shaken", card, {Element(card, 2), Element(card, 7), Element(card, 4)});
    ASSERT_FALSE(shaken.empty());
    // The turning shape over the picture, which the open card does not show.
    EXPECT_NE(std::vector<uint32_t>(shaken.begin() + 83 * kW, shaken.begin() + 150 * kW),
              std::vector<uint32_t>(open.begin() + 83 * kW, open.begin() + 150 * kW));
    // The spent option's label in white on its dark button: light pixels
    // in the right half of the buttons that the open card's black label lacks.
    EXPECT_GT(Light(shaken, 300, 238, 470, 258), 15) << "the white label";

    // The dead button, then the luck test.
    RunFrames(2);
    Press(card, 384, 248);
    EXPECT_EQ(V(card, kv_self::event_choices).real(), 5);
    Press(card, 128, 248);
    EXPECT_EQ(V(card, kv_self::event_choices).real(), 1);
    RunFrames(40);
    Shown("test_eventcard096_teacher_outcome", card, {Resolve(0)});
    EXPECT_EQ(V(card, kv_self::trigger).real(), 1);
}

TEST_F(EventCard096Picture, ThePettyThiefShowsAnotherFaceInTheSeedWordsVariant) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartARun());
    SetUpACardsRun();
    std::vector<uint32_t> faces[2];
    for (int k = 0; k < 2; ++k) {
        SetGlobal(kv_global::seedcode, k == 1 ? 2 : 0);
        QVObjectBase* card = Make(kv_object::evt_097_pettythief, 0, 0);
        ASSERT_NE(card, nullptr);
        RunFrames(60);
        faces[k] = Shown(k == 1 ? "test_eventcard096_thief_variant" : "test_eventcard096_thief", card,
                           {Element(card, 0), Element(card, 2)});
        ASSERT_FALSE(faces[k].empty());
        B("instance_destroy", {V(card, kv_self::id)});
    }
    SetGlobal(kv_global::seedcode, 0);
    std::vector<uint32_t> window[2];
    for (int k = 0; k < 2; ++k)
        for (int y = 53; y < 217; ++y)
            window[k].insert(window[k].end(), faces[k].begin() + y * kW + 16, faces[k].begin() + y * kW + 211);
    EXPECT_NE(window[0], window[1]) << "pictures 132 and 133 differ";
}

// Every card of 96 to 109, and the two steps, opens with its title and
// every option's label drawn where a player can read it.
TEST_F(EventCard096Picture, EachCardOpensWithItsTitleAndLabelsInView) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartARun());
    SetUpACardsRun();
    EachCardOpens(kv_eventcards::Cards096(), {.range = "096", .frames = 12, .drawOf = DrawOf});
}

}  // namespace
