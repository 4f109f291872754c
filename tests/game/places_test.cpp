// The town's places on the real game: the lighthouse's foot and top, the
// hospital with mystery 8's ward, the police station, the monument and the
// witch tree, each opened as the map opens it, pressed as a player presses
// it and left back to the map (or on to the run's good ending).
#include <string>
#include <vector>

#include "RealGame.h"
#include "game/PendingReport.h"
#include "game/ProgressTokens.h"

void kiv_Object_card_lighthouseinterior_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_card_lighthouseending_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

using DrawEvent = void (*)(QVObjectBase*, QVObjectBase*);

class Places : public RealGame {
protected:
    void SetUp() override {
        RealGame::SetUp();
        ASSERT_TRUE(BootToAnEmptyTitleRoom());
        Run(kiv_Script_game_init, {});
        B("instance_destroy", {kv_object::dtb});
        Make(kv_object::dtb, 0, 0);
        SetGlobal(kv_global::debug, 0);
        SetGlobal(kv_global::vekdemo, 1);
        SetGlobal(kv_global::target_platform, 0);
        SetGlobal(kv_global::endless_mode, 0);
        SetGlobal(kv_global::challenge, 0);
        SetGlobal(kv_global::backstory, 0);
        SetGlobal(kv_global::doom, 30);
        SetGlobal(kv_global::sanity, 5);
        SetGlobal(kv_global::body, 5);
        SetGlobal(kv_global::funds, 0);
        SetGlobal(kv_global::experience, 0);
        SetGlobal(kv_global::time_hour, 8);
        SetGlobal(kv_global::language, 0);
        SetGlobal(kv_global::chosen_god, 1);
        SetGlobal(kv_global::mystery_location, "nothing");
        SetGlobal(kv_global::mystery_timer, 0);
        SetGlobal(kv_global::townstatus_heart, 0);
        SetV(Overload(), kv_self::event_teraz, 0);
        SetV(Overload(), kv_self::event_max, 10);
        B("instance_destroy", {kv_object::o_curtain_big});
        errors().clear();
        Lines().clear();
    }
    void TearDown() override {
        kv_pending::SetMode(kv_pending::Mode::RaiseError);
        RealGame::TearDown();
    }
    static QVObjectBase* Overload() { return FirstInstance(kv_object::overload); }
    static void SetV(QVObjectBase* o, const VariableRef& ref, const kiv::Value& v) { kiv::Var(o, ref.id) = v; }
    static kiv::Var Gv(const VariableRef& ref) { return kiv::Var(g_GlobalObject, ref.id); }
    static bool Alive(QVObjectBase* o) { return o && B("instance_exists", {V(o, kv_self::id)}).truth(); }
    static std::string TextOf(const VariableRef& array, int i) {
        return Text(kiv::Var(FirstInstance(kv_object::_transl), array.id).get()[i]);
    }
    // One draw of the screen with the pointer at (x, y), pressed or not.
    static void Press(QVObjectBase* screen, DrawEvent draw, int x, int y, bool press = true) {
        Mouse(x, y, press);
        draw(screen, screen);
        Mouse(x, y, false);
    }
    // The message log's lines, oldest first: each is a popup's text.
    static std::vector<std::string> Logged() {
        std::vector<std::string> out;
        for (int i = 0; i < Count(kv_object::o_popup); ++i) {
            QVObjectBase* p = Instance_FindById(B("instance_find", {kv_object::o_popup, i}).int32());
            if (p) out.push_back(Text(kiv::Var(p, kv_self::my_text.id).get()));
        }
        return out;
    }
    static void NoMarks() {
        for (int r = 0; r <= 12; ++r)
            for (int c = 0; c <= 8; ++c) Gv(kv_global::achiev).set(r, c, "");
    }
    static std::string Achiev(int r, int c) { return Text(Gv(kv_global::achiev).get()[r][c]); }
    void ExpectNoScriptError() { EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front(); }
};

// ---- The lighthouse's foot

class Lighthouse : public Places {
protected:
    QVObjectBase* Interior() {
        QVObjectBase* s = Make(kv_object::card_lighthouseinterior, 0, 0);
        EXPECT_NE(s, nullptr);
        return s;
    }
    static void Draw(QVObjectBase* s, int x, int y, bool press = true) {
        Press(s, kiv_Object_card_lighthouseinterior_Draw_0, x, y, press);
    }
};

// Opening the interior starts the climb over and swaps the music pair for
// the lighthouse's own: 13 heard at pitch 0.8, 14 playing silent.
TEST_F(Lighthouse, OpeningStartsTheClimbOverAndPlaysTheLighthousesMusic) {
    SetGlobal(kv_global::volume_ini, 0.5);
    SetGlobal(kv_global::music_mystery, 9);
    SetGlobal(kv_global::music_combat, 10);
    for (int sound : {9, 10, 56}) B("audio_play_sound", {sound, 1, 1});
    SetGlobal(kv_global::mystery_timer, 4);
    QVObjectBase* s = Interior();
    EXPECT_EQ(Global(kv_global::mystery_timer).real(), 0);
    EXPECT_EQ(Text(Global(kv_global::mystery_location)), "lighthouse");
    EXPECT_EQ(V(Overload(), kv_self::event_teraz).real(), 0);
    EXPECT_EQ(V(Overload(), kv_self::event_max).real(), 99);
    EXPECT_EQ(Global(kv_global::music_mystery).real(), 13);
    EXPECT_EQ(Global(kv_global::music_combat).real(), 14);
    for (int sound : {9, 10, 56}) EXPECT_FALSE(B("audio_is_playing", {sound}).truth()) << sound;
    EXPECT_TRUE(B("audio_is_playing", {13}).truth());
    EXPECT_TRUE(B("audio_is_playing", {14}).truth());
    EXPECT_DOUBLE_EQ(B("audio_sound_get_gain", {13}).real(), 0.5);
    EXPECT_DOUBLE_EQ(B("audio_sound_get_gain", {14}).real(), 0);
    EXPECT_NEAR(B("audio_sound_get_pitch", {13}).real(), 0.8, 1e-6);
    EXPECT_EQ(Count(kv_object::o_curtain_big), 1);
    EXPECT_EQ(Count(kv_object::o_curtain_event), 1);
    EXPECT_EQ(V(s, kv_self::tab).real(), 0);
    ExpectNoScriptError();
}

// "rest" gives 1 stamina and 1 reason for 2 doom as often as pressed, each
// time with its log line and the event curtain; the hint box shows each
// action's description under the pointer and nothing elsewhere, and a
// press on it does nothing.
TEST_F(Lighthouse, RestCostsTwoDoomEveryTimeAndTheHintFollowsThePointer) {
    QVObjectBase* s = Interior();
    const std::string rested = TextOf(kv_self::trnsl_lighthouse, 4);
    for (int n = 1; n <= 10; ++n) {
        Draw(s, 279, 165);
        ASSERT_TRUE(Alive(s)) << n;
        EXPECT_EQ(Global(kv_global::doom).real(), 30 + 2 * n) << n;
        EXPECT_EQ(Global(kv_global::body).real(), 5 + n) << n;
        EXPECT_EQ(Global(kv_global::sanity).real(), 5 + n) << n;
        EXPECT_EQ(Count(kv_object::o_curtain_event), 1 + n) << n;
        RunFrames(1);
    }
    std::vector<std::string> logged = Logged();
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(logged.back(), rested);
    // A character who may not be given stamina or reason back still pays.
    SetGlobal(kv_global::backstory, 6);
    Draw(s, 279, 165);
    EXPECT_EQ(Global(kv_global::doom).real(), 52);
    EXPECT_EQ(Global(kv_global::body).real(), 15);
    const struct {
        int x, y, text;  // -1: none
    } hovers[] = {{259, 165, 1}, {279, 165, 2}, {299, 165, 3}, {400, 165, -1}, {269, 165, -1}};
    for (const auto& h : hovers) {
        Draw(s, h.x, h.y, false);
        EXPECT_EQ(Text(V(s, kv_self::shown)), h.text < 0 ? "" : TextOf(kv_self::trnsl_lighthouse, h.text)) << h.x;
    }
    const double doom = Global(kv_global::doom).real();
    Draw(s, 400, 165);
    EXPECT_TRUE(Alive(s));
    EXPECT_EQ(Global(kv_global::doom).real(), doom) << "the hint box is no button";
    EXPECT_EQ(V(s, kv_self::tab).real(), 0);
    ExpectNoScriptError();
}

// "storage" shows the storage box in the same frame, "back" the room; each
// turn plays the square curtain and leaves the climb counter alone.
TEST_F(Lighthouse, StorageAndBackSwapTheViewBehindTheSquareCurtain) {
    QVObjectBase* s = Interior();
    SetGlobal(kv_global::mystery_timer, 0);
    Draw(s, 259, 165);
    EXPECT_EQ(V(s, kv_self::tab).real(), 1);
    EXPECT_EQ(Count(kv_object::o_curtain_square), 1);
    Draw(s, 279, 165);
    EXPECT_EQ(Global(kv_global::doom).real(), 30) << "the room's buttons are gone";
    RunFrames(1);
    Draw(s, 60, 270);  // the storage box's "back"
    EXPECT_EQ(V(s, kv_self::tab).real(), 0);
    EXPECT_EQ(Count(kv_object::o_curtain_square), 2);
    EXPECT_EQ(Global(kv_global::mystery_timer).real(), 0);
    ExpectNoScriptError();
}

// "climb" closes the interior and walks into the lighthouse (location 20);
// every walk deals the next lighthouse card and every card closed walks on,
// until 5 + `townstatus_heart` cards have been dealt: then the ending opens.
TEST_F(Lighthouse, TheClimbDealsFiveCardsOrSixWithTheHeartThenTheTop) {
    for (double heart : {0.0, 1.0}) {
        SetGlobal(kv_global::townstatus_heart, heart);
        SetGlobal(kv_global::location, 1);
        // A deck of cards that only close: each deal makes one square curtain.
        kiv::Value deck = B("ds_list_create", {});
        for (int i = 0; i < 10; ++i) B("ds_list_add", {deck, kv_object::o_curtain_square});
        SetV(Overload(), kv_self::lighthouse_deck, deck);
        SetV(Overload(), kv_self::currentcard_lighthouse, 0);
        SetV(Overload(), kv_self::maxcard_lighthouse, 9);
        QVObjectBase* s = Interior();
        Draw(s, 299, 165);
        EXPECT_FALSE(Alive(s));
        EXPECT_EQ(Global(kv_global::location).real(), 20);
        EXPECT_EQ(Global(kv_global::mystery_timer).real(), 1);
        ASSERT_EQ(Count(kv_object::o_investigating), 1);
        EXPECT_EQ(V(FirstInstance(kv_object::o_investigating), kv_self::location).real(), 20);
        int dealt = 0;
        for (int walk = 0; walk < 10 && Count(kv_object::card_lighthouseending) == 0; ++walk) {
            ASSERT_EQ(Count(kv_object::o_investigating), 1) << "walk " << walk;
            RunFrames(75);
            ASSERT_EQ(Count(kv_object::o_investigating), 0) << "walk " << walk;
            dealt = V(Overload(), kv_self::currentcard_lighthouse).int32();
            ASSERT_EQ(dealt, walk + 1) << "one card a walk";
            B("instance_destroy", {kv_object::o_curtain_square});
            // The card closes: the usual continuation.
            Run(kiv_Script_draw_card, {0}, Make(kv_object::o_curtain_square, 0, 0));
        }
        EXPECT_EQ(dealt, 5 + heart) << "heart " << heart;
        EXPECT_EQ(Count(kv_object::card_lighthouseending), 1) << "heart " << heart;
        EXPECT_EQ(Count(kv_object::o_investigating), 0);
        B("instance_destroy", {kv_object::card_lighthouseending});
        B("instance_destroy", {kv_object::o_curtain_big});
    }
    ExpectNoScriptError();
}

// ---- The lighthouse's top

class LighthouseTop : public Places {
protected:
    void SetUp() override {
        Places::SetUp();
        NoMarks();
        SetGlobal(kv_global::isCharacter_custom, 99);
        SetGlobal(kv_global::illegalden_hired, 0);
        SetGlobal(kv_global::game_rested, 1);
        SetGlobal(kv_global::difficulty, 1);
        SetGlobal(kv_global::char_portrait, 152);
        SetGlobal(kv_global::chosen_god, 3);
    }
    // The marks set, as "row,column", row by row.
    static std::vector<std::string> Marked() {
        std::vector<std::string> out;
        for (int r = 0; r <= 12; ++r)
            for (int c = 0; c <= 8; ++c)
                if (Achiev(r, c) == "yes") out.push_back(std::to_string(r) + "," + std::to_string(c));
        return out;
    }
};

// The awards at the top: the rest-free climb, each challenge its own, a
// hire at the den, and one portrait's god and difficulty; a slot that
// holds any mark keeps it and is not announced again.
TEST_F(LighthouseTop, TheTopAwardsWhatTheRunEarnedIntoEmptySlotsOnly) {
    const struct {
        const char* name;
        double rested, challenge, hired, portrait, god, difficulty;
        std::vector<std::string> marks;
        const char* line;
    } cases[] = {
        {"rested, nothing else", 1, 0, 0, 152, 3, 1, {}, "Rested:1"},
        {"never rested", 0, 0, 0, 152, 3, 1, {"3,8"}, "Rested:0"},
        {"challenge 3 and no rest", 0, 3, 0, 152, 3, 1, {"3,8", "4,8"}, "Rested:0"},
        {"challenge 7", 1, 7, 0, 152, 3, 1, {"6,0"}, "Rested:1"},
        {"challenge 6", 1, 6, 0, 152, 3, 1, {"12,1"}, "Rested:1"},
        {"challenge 5", 1, 5, 0, 152, 3, 1, {"5,8"}, "Rested:1"},
        {"challenge 4", 1, 4, 0, 152, 3, 1, {"9,7"}, "Rested:1"},
        {"challenge 2", 1, 2, 0, 152, 3, 1, {"4,7"}, "Rested:1"},
        {"challenge 1", 1, 1, 0, 152, 3, 1, {"5,7"}, "Rested:1"},
        {"a hire at the den", 1, 0, 2, 152, 3, 1, {"5,0"}, "Rested:1"},
        {"portrait 154, god 6, difficulty 2", 1, 0, 0, 154, 6, 2, {"8,0"}, "Rested:1"},
        {"portrait 154, god 6, difficulty 1", 1, 0, 0, 154, 6, 1, {}, "Rested:1"},
    };
    for (const auto& c : cases) {
        NoMarks();
        SetGlobal(kv_global::game_rested, c.rested);
        SetGlobal(kv_global::challenge, c.challenge);
        SetGlobal(kv_global::illegalden_hired, c.hired);
        SetGlobal(kv_global::char_portrait, c.portrait);
        SetGlobal(kv_global::chosen_god, c.god);
        SetGlobal(kv_global::difficulty, c.difficulty);
        Lines().clear();
        const size_t logged = Logged().size();
        ASSERT_NE(Make(kv_object::card_lighthouseending, 0, 0), nullptr);
        EXPECT_EQ(Marked(), c.marks) << c.name;
        EXPECT_EQ(Logged().size(), logged + c.marks.size()) << c.name << ": one announcement an award";
        EXPECT_TRUE(HasLine(c.line)) << c.name;
        B("instance_destroy", {kv_object::card_lighthouseending});
    }
    // Slots already marked, by this run or an earlier one, stay as they are.
    NoMarks();
    Gv(kv_global::achiev).set(3, 8, kv_token::kAchiev[3][8]);
    Gv(kv_global::achiev).set(4, 8, "yes");
    SetGlobal(kv_global::game_rested, 0);
    SetGlobal(kv_global::challenge, 3);
    const size_t logged = Logged().size();
    Make(kv_object::card_lighthouseending, 0, 0);
    EXPECT_EQ(Achiev(3, 8), kv_token::kAchiev[3][8]);
    EXPECT_EQ(Achiev(4, 8), "yes");
    EXPECT_EQ(Logged().size(), logged);
    ExpectNoScriptError();
}

// The picture and the god's frames by their tables; a portrait or god
// outside them draws frame 0 of each.
TEST_F(LighthouseTop, ThePictureAndTheGodsFramesComeFromTheirTables) {
    const struct {
        double portrait, god;
        double sprite, sigil, candle, item;
    } cases[] = {
        {150, 1, 14, 5, 0, 11}, {159, 2, 2, 6, 3, 2},   {245, 5, 13, 6, 3, 12}, {301, 9, 10, 2, 2, 13},
        {316, 10, 15, 4, 1, 14}, {311, 7, 2, 3, 2, 7}, {160, 8, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SetGlobal(kv_global::char_portrait, c.portrait);
        SetGlobal(kv_global::chosen_god, c.god);
        QVObjectBase* s = Make(kv_object::card_lighthouseending, 0, 0);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(V(s, kv_self::my_sprite).real(), c.sprite) << c.portrait;
        EXPECT_EQ(V(s, kv_self::my_sigil).real(), c.sigil) << c.god;
        EXPECT_EQ(V(s, kv_self::candle).real(), c.candle) << c.god;
        EXPECT_EQ(V(s, kv_self::item).real(), c.item) << c.god;
        kiv_Object_card_lighthouseending_Draw_0(s, s);
        B("instance_destroy", {kv_object::card_lighthouseending});
    }
    ExpectNoScriptError();
}

// Before the symbol no press closes the top; the symbol silences every
// sound at once and a step later brings the flash, the blood and the three
// sounds while the crush rises; then a press anywhere opens the good ending.
TEST_F(LighthouseTop, TheSymbolSilencesAllThenTheFlashFollowsAndAPressOpensTheGoodEnding) {
    QVObjectBase* s = Make(kv_object::card_lighthouseending, 0, 0);
    ASSERT_NE(s, nullptr);
    B("audio_play_sound", {13, 1, 1});
    RunFrames(1);
    Press(s, kiv_Object_card_lighthouseending_Draw_0, 20, 20);
    EXPECT_TRUE(Alive(s)) << "no press closes it before the symbol";
    EXPECT_FALSE(V(s, kv_self::crushed).truth());
    RunFrames(1);
    Press(s, kiv_Object_card_lighthouseending_Draw_0, 250, 220);
    EXPECT_TRUE(V(s, kv_self::crushed).truth());
    EXPECT_FALSE(B("audio_is_playing", {13}).truth()) << "all sound stops";
    EXPECT_EQ(Count(kv_object::o_curtain_white), 0);
    EXPECT_EQ(Count(kv_object::o_effect_bloodsplat), 0);
    EXPECT_EQ(Alarm(s, 2), 1);
    RunFrames(1);
    EXPECT_EQ(Count(kv_object::o_curtain_white), 1);
    EXPECT_EQ(Count(kv_object::o_effect_bloodsplat), 1);
    for (int sound : {40, 70, 100}) EXPECT_TRUE(B("audio_is_playing", {sound}).truth()) << sound;
    EXPECT_NEAR(B("audio_sound_get_pitch", {100}).real(), 0.8, 1e-6);
    EXPECT_EQ(V(s, kv_self::crush_y).real(), 199);
    RunFrames(2);
    EXPECT_EQ(V(s, kv_self::crush_y).real(), 197) << "the crush rises a pixel a step";
    EXPECT_EQ(Count(kv_object::ending_good), 0);
    Press(s, kiv_Object_card_lighthouseending_Draw_0, 20, 20);
    EXPECT_FALSE(Alive(s));
    EXPECT_EQ(Count(kv_object::ending_good), 1);
    ExpectNoScriptError();
}

}  // namespace
