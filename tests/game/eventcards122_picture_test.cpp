// Cards 122 to 140 as a player meets them, on a real graphics device: every
// card that the parent draws opens with its title and labels in view (the
// memory card's options naming the run's first cases); and the upper
// kingdom, dealt veiled with its music slowed, uncovered by the first press
// with the music up to full, then resolved on its one closing button, the
// mystery music back at its closing press. Each picture is written beside
// the tests and held to the visibility check.
#include "BuiltinRecorder.h"
#include "EventCardPicture.h"
#include "game/objects/event_flow/EventCards.h"

void kiv_Object_o_event_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_event_CardPress(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_event_OtherworldDraw(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_event_OtherworldPress(QVObjectBase* self, QVObjectBase* other);

namespace {

class EventCard122Picture : public EventCardPicture {
protected:
    // The picture, held to the visibility check, with the texts it must show
    // (a wrapped text is recorded a line at a time: its first word) and those
    // it must not.
    void Picture(const std::string& name, void (*draw)(QVObjectBase*, QVObjectBase*), QVObjectBase* card,
                 const std::vector<std::string>& shown, const std::vector<std::string>& hidden = {}) {
        std::vector<uint32_t> picture = Capture(name, draw, card);
        ASSERT_FALSE(picture.empty()) << name;
        std::vector<visibility_check::Box> boxes = ExpectEveryBoxSeen(name, picture);
        auto recorded = [&](const std::string& what) { return visibility_check::Holds(boxes, what.substr(0, what.find(' '))); };
        for (const std::string& what : shown) EXPECT_TRUE(recorded(what)) << name << " records no " << what;
        for (const std::string& what : hidden) EXPECT_FALSE(recorded(what)) << name << " shows " << what;
    }
    void Begin() {
        ASSERT_TRUE(StartARun());
        RecordVisibility();
        SetADowntownCardsRun();
        if (!FirstInstance(kv_object::o_newgod)) Make(kv_object::o_newgod, 512, 0);
        B("instance_destroy", {kv_object::dtb});
        Make(kv_object::dtb, 0, 0);
        RunFrames(1);
        SetGlobal(kv_global::warstwa, 1);
        SetGlobal(kv_global::challenge, 0);
        // The mystery's events still to come, so a closing press deals on.
        QVObjectBase* over = FirstInstance(kv_object::overload);
        kiv::Var(over, kv_self::event_teraz.id) = 0;
        kiv::Var(over, kv_self::event_max.id) = 5;
    }
};

TEST_F(EventCard122Picture, EachCardOpensWithItsTitleAndLabelsInView) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    Begin();
    // The run's cases as the board records them, by name: two begun, two
    // slots still free (999), which show as their digits.
    const char* begun[] = {"THE DROWNED CHOIR", "NAILS IN THE WALL"};
    for (int k = 1; k <= 2; ++k) kiv::Var(g_GlobalObject, kv_global::lighthouse_mystery.id).set(k, kiv::Value(begun[k - 1]));
    for (int k = 3; k <= 4; ++k) kiv::Var(g_GlobalObject, kv_global::lighthouse_mystery.id).set(k, 999);
    SetGlobal(kv_global::zadazu_unlock, true);
    // The upper kingdom is drawn on its own frame, below.
    EachCardOpens(kv_eventcards::Cards122(), {.range = "122", .frames = 40, .except = {kv_object::evt_135_upperkingdom}});
}

TEST_F(EventCard122Picture, TheUpperKingdomOpensVeiledThenOffersItsTradesAndResolves) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    Begin();
    SetGlobal(kv_global::item_goblet, 0);
    SetGlobal(kv_global::item_emptybottle, 0);
    SetGlobal(kv_global::volume_ini, 0.5);
    const double mystery = Global(kv_global::music_mystery).real(), other = Global(kv_global::music_otherworld).real();
    auto word = [](double v) { return builtin_recorder::Word(RValue_Real(v)); };
    const std::string gainMystery = "audio_sound_gain " + word(mystery) + " ";
    const std::string gainOther = "audio_sound_gain " + word(other) + " ";
    auto audio = [] {
        builtin_recorder::Calls().clear();
        for (const char* name : {"audio_sound_gain", "audio_sound_pitch", "audio_play_sound", "audio_stop_sound"})
            builtin_recorder::Record(name);
    };
    // The sounds' own gains and the click aside.
    auto music = [&] {
        std::vector<std::string> calls;
        for (const std::string& call : builtin_recorder::Calls())
            if (call.rfind(gainMystery, 0) == 0 || call.rfind(gainOther, 0) == 0 ||
                call.rfind("audio_sound_pitch " + word(other), 0) == 0 || call.rfind("audio_play_sound " + word(other), 0) == 0)
                calls.push_back(call);
        return calls;
    };

    audio();
    QVObjectBase* card = Make(kv_object::evt_135_upperkingdom, 0, 0);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(music(), (std::vector<std::string>{gainMystery + "0 0", "audio_play_sound " + word(other) + " 1 1",
                                                 gainOther + "0.30 0", "audio_sound_pitch " + word(other) + " 0.80"}));
    EXPECT_EQ(V(card, kv_self::event_choices).real(), 7) << "no vessel: the third option closed";
    RunFrames(8);
    std::string prompt = Text(Run(kiv_Script_scrScript, {157, Global(kv_global::LOC_ui)}));
    prompt = prompt.substr(0, prompt.find_first_of("\r\n"));
    ASSERT_FALSE(prompt.empty());
    Picture("test_eventcard122_kingdom_veiled", kiv_Object_o_event_OtherworldDraw, card, {prompt},
            {Element(card, 0), Element(card, 2)});

    // The first press, over the third option's box, only lifts the veil.
    audio();
    Mouse(425, 248, true);
    kiv_Object_o_event_OtherworldPress(card, card);
    EXPECT_EQ(music(), (std::vector<std::string>{gainOther + "0.50 0", "audio_sound_pitch " + word(other) + " 1"}));
    EXPECT_EQ(V(card, kv_self::intro).real(), 1);
    EXPECT_EQ(V(card, kv_self::event_choices).real(), 7);
    RunFrames(60);
    Picture("test_eventcard122_kingdom_open", kiv_Object_o_event_OtherworldDraw, card,
            {Element(card, 0), Element(card, 2), Element(card, 3), Element(card, 4)}, {prompt});

    // The closed vessel option takes no press; kneeling resolves the card
    // (with stamina to spare, so the run goes on).
    SetGlobal(kv_global::sanity, 10);
    SetGlobal(kv_global::body, 10);
    RunFrames(2);
    Mouse(425, 248, true);
    kiv_Object_o_event_OtherworldPress(card, card);
    EXPECT_EQ(V(card, kv_self::event_choices).real(), 7);
    RunFrames(2);
    Mouse(258, 248, true);
    kiv_Object_o_event_OtherworldPress(card, card);
    ASSERT_EQ(V(card, kv_self::event_choices).real(), 1);
    RunFrames(60);
    kiv::Value resolve = kiv::Var(FirstInstance(kv_object::_transl), kv_self::evt_resolve.id).get();
    Picture("test_eventcard122_kingdom_resolved", kiv_Object_o_event_OtherworldDraw, card, {Text(resolve[0])},
            {Element(card, 2)});

    // The closing press brings the mystery music back, and the card's going
    // stops the otherworld's.
    RunFrames(2);
    audio();
    Mouse(256, 248, true);
    kiv_Object_o_event_OtherworldPress(card, card);
    builtin_recorder::StopRecording();
    EXPECT_EQ(Count(kv_object::evt_135_upperkingdom), 0);
    std::vector<std::string> calls = music();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], gainMystery + "0.50 0");
    bool stopped = false;
    for (const std::string& call : builtin_recorder::Calls()) stopped = stopped || call == "audio_stop_sound " + word(other);
    EXPECT_TRUE(stopped);
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

}  // namespace
