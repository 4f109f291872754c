// The town's places on the real game: the lighthouse's foot and top, the
// hospital with mystery 8's ward, the police station, the monument and the
// witch tree, each opened as the map opens it, pressed as a player presses
// it and left back to the map (or on to the run's good ending).
#include <string>
#include <vector>

#include "BuiltinRecorder.h"
#include "MapMystery.h"
#include "RealGame.h"
#include "game/PendingReport.h"
#include "game/ProgressTokens.h"

void kiv_Object_card_lighthouseinterior_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_card_lighthouseending_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_card_action_treatment_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_card_actionpolicestation_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_card_actionmonument_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_card_actiontree_Draw_0(QVObjectBase* self, QVObjectBase* other);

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

// ---- The hospital

class Hospital : public Places {
protected:
    void SetUp() override {
        Places::SetUp();
        hub_ = Make(kv_object::o_newgod, 512, 0);
        kiv::Var(hub_, kv_self::alarm.id).set(0, kiv::Value(-1));
        SetV(hub_, kv_self::tab, "ITEMS");
        SetGlobal(kv_global::townstatus_plague, 0);
        SetGlobal(kv_global::item_hospitalpass, 0);
        SetGlobal(kv_global::item_curiouspackage, 0);
        SetGlobal(kv_global::volume_ini, 1);
        Gv(kv_global::mystery_trigger).set(1, 0);
        Gv(kv_global::additional_action).set(0, 0, 0);
        errors().clear();
    }
    QVObjectBase* Open() {
        QVObjectBase* s = Make(kv_object::card_action_treatment, 0, 0);
        EXPECT_NE(s, nullptr);
        return s;
    }
    static void Draw(QVObjectBase* s, int x, int y, bool press = true) {
        Press(s, kiv_Object_card_action_treatment_Draw_0, x, y, press);
    }
    static std::string Room(int i) { return TextOf(kv_self::trnsl_add_treatment, i); }
    static std::string Mys(int i) { return Text(Run(kiv_Script_scrScript, {i <= 5 ? 288 + i : 287 + i, Global(kv_global::LOC_mys)})); }
    static std::string Body(QVObjectBase* s) { return Text(V(s, kv_self::text)); }
    static int Times(const std::string& line) {
        int n = 0;
        for (const std::string& l : Logged()) n += l == line;
        return n;
    }
    QVObjectBase* hub_ = nullptr;
};

// The visit's three pictures are drawn in order after the card's own set-up
// and its curtain's draws: the chance overlay, the reception, the corridor.
TEST_F(Hospital, AVisitDrawsItsPicturesInOrderAfterTheCardsOwnDraws) {
    for (int seed : {7, 12345, 99}) {
        B("random_set_seed", {seed});
        QVObjectBase* s = Open();
        B("random_set_seed", {seed});
        for (int i = 0; i < 4; ++i) B("random", {2});
        B("choose", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
        Make(kv_object::o_curtain_big, 0, 0);  // the curtain's own set-up draws too
        EXPECT_EQ(V(s, kv_self::chance_img).real(), B("choose", {0, 0, 1}).real()) << seed;
        EXPECT_EQ(V(s, kv_self::start_image).real(), B("choose", {0, 0, 0, 8}).real()) << seed;
        EXPECT_EQ(V(s, kv_self::second_image).real(), B("choose", {11, 2}).real()) << seed;
        B("instance_destroy", {kv_object::card_action_treatment});
    }
    ExpectNoScriptError();
}

// An ordinary visit room by room: each press moves (or stays) with its
// body text, the doctor costs 2 doom and shows the hub's status tab in the
// same frame, and the reception's heading follows the plague.
TEST_F(Hospital, AnOrdinaryVisitWalksTheRoomsWithTheirTexts) {
    QVObjectBase* s = Open();
    EXPECT_EQ(Body(s), Room(0));
    SetGlobal(kv_global::townstatus_plague, 1);
    Draw(s, 300, 100, false);
    EXPECT_EQ(Text(V(s, kv_self::top_text)), Room(3));
    SetGlobal(kv_global::townstatus_plague, 0);
    Draw(s, 430, 204, false);
    EXPECT_EQ(Text(V(s, kv_self::top_text)), Room(2));
    EXPECT_EQ(Text(V(s, kv_self::shown)), Room(5));
    const struct {
        const char* press;
        int x, y;
        double room;
        int body;  // -1: as it was
    } walk[] = {
        {"corridor", 430, 204, 2, 7},  {"morgue", 452, 204, 2, 22}, {"reception", 410, 204, 0, -1},
        {"corridor", 430, 204, 2, 7},  {"elevator", 430, 204, 3, 21}, {"patient", 440, 204, 3, 26},
        {"elevator", 418, 204, 2, 7},  {"reception", 410, 204, 0, -1},
    };
    std::string body = Body(s);
    for (const auto& w : walk) {
        const int curtains = Count(kv_object::o_curtain_event);
        RunFrames(1);
        Draw(s, w.x, w.y);
        EXPECT_EQ(V(s, kv_self::location).real(), w.room) << w.press;
        if (w.body >= 0) body = Room(w.body);
        EXPECT_EQ(Body(s), body) << w.press;
        EXPECT_GT(Count(kv_object::o_curtain_event), curtains) << w.press;
    }
    EXPECT_EQ(Global(kv_global::doom).real(), 30) << "only the doctor costs";
    RunFrames(1);
    Draw(s, 410, 204);
    EXPECT_EQ(V(s, kv_self::location).real(), 1);
    EXPECT_EQ(Global(kv_global::doom).real(), 32);
    EXPECT_EQ(Text(V(hub_, kv_self::tab)), "STATUS");
    EXPECT_EQ(V(hub_, kv_self::curtain_image).real(), 0);
    ExpectNoScriptError();
}

// The doctor's room: the painkiller once a run, the skull any number of
// times, and no button while a status card is open over the room.
TEST_F(Hospital, TheDoctorGivesThePainkillerOnceARunAndHidesHisButtonsUnderACard) {
    QVObjectBase* s = Open();
    Draw(s, 410, 204);  // "doctor"
    ASSERT_EQ(V(s, kv_self::location).real(), 1);
    const int carried = Count(kv_object::o_item_small);
    for (int n = 0; n < 3; ++n) {
        RunFrames(1);
        Draw(s, 337, 177);
        EXPECT_EQ(Times(Room(13)), 1) << n;
        EXPECT_EQ(Times(Room(14)), n) << n;
        EXPECT_EQ(Count(kv_object::o_item_small), carried + 1) << n;
    }
    EXPECT_EQ(Gv(kv_global::additional_action).get()[0][0].real(), 1);
    QVObjectBase* again = Open();
    RunFrames(1);
    Draw(again, 410, 204);
    Draw(again, 337, 177);
    EXPECT_EQ(Logged().back(), Room(14)) << "a later visit of the run";
    B("instance_destroy", {V(again, kv_self::id)});
    for (int n = 0; n < 2; ++n) {
        RunFrames(1);
        Draw(s, 160, 70);
        EXPECT_EQ(Logged().back(), Room(15));
    }
    Make(kv_object::stat_001_hangover, 0, 0);
    ASSERT_TRUE(B("instance_exists", {kv_object::o_status_card}).truth());
    const size_t logged = Logged().size();
    Draw(s, 160, 70);
    Draw(s, 420, 245);
    EXPECT_EQ(Logged().size(), logged);
    EXPECT_TRUE(Alive(s)) << "no exit under the card";
    ExpectNoScriptError();
}

// ---- Mystery 8's hospital

class MysteryHospital : public Hospital {
protected:
    void SetUp() override {
        Hospital::SetUp();
        SetV(Overload(), kv_self::mystery_array, B("array_create", {8, 0}));
        SetGlobal(kv_global::mystery_location, "mystery 08");
    }
    void TearDown() override {
        builtin_recorder::StopRecording();
        Hospital::TearDown();
    }
    static void Stage(double stage, double given) {
        for (int i = 0; i < 4; ++i) Gv(kv_global::mystery_trigger).set(i, 0);
        Gv(kv_global::mystery_trigger).set(0, stage);
        Gv(kv_global::mystery_trigger).set(1, "mystery08");
        Gv(kv_global::mystery_trigger).set(2, given);
        Gv(kv_global::mystery_trigger).set(3, false);
    }
    static double Trigger(int i) { return Gv(kv_global::mystery_trigger).get()[i].real(); }
    // The ward's frame and whether its text starts as `text` does, from one
    // draw with the pointer away from every button.
    static std::pair<int, bool> WardShows(QVObjectBase* s, const std::string& text) {
        namespace rec = builtin_recorder;
        rec::Calls().clear();
        rec::Record("draw_sprite_ext");
        rec::Record("draw_text_ext");
        Draw(s, 200, 150, false);
        std::vector<std::string> calls = rec::Calls();
        rec::StopRecording();
        int frame = -1;
        bool shown = false;
        const std::string start = text.substr(0, text.find(' ', 12));
        for (const std::string& c : calls) {
            if (c.rfind("draw_sprite_ext 197 ", 0) == 0) frame = std::stoi(c.substr(20));
            if (c.rfind("draw_text_ext 7 7 ", 0) == 0 && c.find(start) != std::string::npos) shown = true;
        }
        return {frame, shown};
    }
};

// The lit reception: the ward door brings only the nurse; the pass's
// shortcut (its line only with exactly one pass) leads up; the corridor
// goes through a hospital card, and the card's end reopens the hospital on
// the upper floor.
TEST_F(MysteryHospital, TheLitReceptionsNurseThePassAndTheCorridorsCard) {
    Stage(2, 0);
    QVObjectBase* s = Open();
    EXPECT_EQ(Body(s), Mys(27));
    EXPECT_FALSE(V(s, kv_self::dark).truth());
    Draw(s, 494, 204);
    EXPECT_TRUE(V(s, kv_self::nurse_show).truth());
    EXPECT_EQ(V(s, kv_self::location).real(), 0) << "the door leads nowhere";
    EXPECT_EQ(Body(s), Mys(31));
    const struct {
        double passes;
        std::string line;
    } hovers[] = {{0, ""}, {1, Mys(30)}, {2, ""}};
    for (const auto& h : hovers) {
        SetGlobal(kv_global::item_hospitalpass, h.passes);
        Draw(s, 454, 204, false);
        EXPECT_EQ(Text(V(s, kv_self::shown)), h.line) << h.passes;
    }
    Draw(s, 494, 204, false);
    EXPECT_EQ(Text(V(s, kv_self::shown)), Mys(32));
    SetGlobal(kv_global::item_hospitalpass, 1);
    RunFrames(1);
    Draw(s, 454, 204);
    EXPECT_EQ(V(s, kv_self::location).real(), 3);
    EXPECT_EQ(Body(s), Mys(33));
    EXPECT_EQ(Global(kv_global::item_hospitalpass).real(), 1) << "the pass is kept";
    B("instance_destroy", {V(s, kv_self::id)});
    // The corridor: one card of the hospital deck, the screen gone at once.
    kiv::Value deck = B("ds_list_create", {});
    B("ds_list_add", {deck, kv_object::o_curtain_square});
    SetV(Overload(), kv_self::hospital_deck, deck);
    SetV(Overload(), kv_self::currentcard_hospital, 0);
    SetV(Overload(), kv_self::maxcard_hospital, 0);
    SetV(Overload(), kv_self::howoften_hospital_enemies, 100);
    QVObjectBase* t = Open();
    RunFrames(1);
    Draw(t, 430, 204);
    EXPECT_FALSE(Alive(t));
    EXPECT_EQ(Trigger(3), 1);
    EXPECT_EQ(Count(kv_object::o_curtain_square), 1) << "the card dealt";
    Run(kiv_Script_draw_card, {0}, Make(kv_object::o_curtain_square, 0, 0));
    ASSERT_EQ(Count(kv_object::card_action_treatment), 1);
    QVObjectBase* back = FirstInstance(kv_object::card_action_treatment);
    EXPECT_EQ(V(back, kv_self::location).real(), 3);
    EXPECT_EQ(Body(back), Mys(29));
    EXPECT_EQ(Trigger(3), 0);
    ExpectNoScriptError();
}

// The ward stage by stage: its picture and text, the map's mark, and where
// "continue" sends the player (the twist of stage 4 holds one more press).
TEST_F(MysteryHospital, TheWardMovesTheStoryOnAStageAVisit) {
    const struct {
        double stage, given;
        bool package;
        int frame, text, mark, place;
        double next;
        int location;  // -1: the final enemy, no investigation
    } cases[] = {
        {1, 0, false, 0, 1, 2, 1, 2, 3},  {2, 0, false, 1, 2, 3, 3, 3, 1},  {3, 0, true, 2, 3, 4, 9, 4, 3},
        {3, 0, false, 3, 4, 4, 9, 4, 3},  {4, 1, false, 5, 7, 3, 3, 5, 1},  {4, 0, false, 3, 7, 3, 3, 5, 1},
        {5, 1, false, 3, 8, 3, 3, 6, 3},  {6, 1, false, 4, 9, 3, 3, 7, -1}, {6, 0, false, 4, 10, 3, 3, 7, -1},
    };
    for (const auto& c : cases) {
        const std::string label = "stage " + std::to_string((int)c.stage) + (c.package ? " with the package" : "");
        Stage(c.stage, c.given);
        SetGlobal(kv_global::item_hospitalpass, 1);
        SetGlobal(kv_global::location, 0);
        SetGlobal(kv_global::mystery_timer, 0);
        SetV(Overload(), kv_self::mystery_array, B("array_create", {8, 0}));
        QVObjectBase* package = nullptr;
        SetGlobal(kv_global::item_curiouspackage, 0);
        if (c.package) {
            package = Make(kv_object::o_item_small, 0, 0);
            SetV(package, kv_self::spell_name, kiv::Value(TextOf(kv_self::trnsl_curiouspackage, 0).c_str()));
            SetGlobal(kv_global::item_curiouspackage, 1);
        }
        QVObjectBase* s = Open();
        if (c.stage == 6) {
            EXPECT_TRUE(V(s, kv_self::dark).truth()) << label;
            EXPECT_EQ(Body(s), Mys(28)) << label;
            Draw(s, 494, 204);  // the ward door, straight in
        } else {
            Draw(s, 454, 204);  // the pass's shortcut
            RunFrames(1);
            Draw(s, 440, 204);  // "patient"
        }
        ASSERT_EQ(V(s, kv_self::location).real(), 5) << label;
        auto [frame, shown] = WardShows(s, Mys(c.text));
        EXPECT_EQ(frame, c.frame) << label;
        EXPECT_TRUE(shown) << label << ": text " << c.text;
        EXPECT_EQ(V(Overload(), kv_self::mystery_array)[c.mark].real(), c.place) << label;
        if (c.package) {
            EXPECT_EQ(Trigger(2), 1) << label;
            EXPECT_FALSE(Alive(package)) << label << ": handed over";
            EXPECT_EQ(WardShows(s, Mys(3)).first, 2) << label << ": the hand-over stays on screen";
        }
        const double teraz = V(Overload(), kv_self::event_teraz).real();
        RunFrames(1);
        Draw(s, 430, 271);
        if (c.stage == 4) {
            EXPECT_TRUE(Alive(s)) << label << ": the twist";
            EXPECT_EQ(Trigger(0), 4) << label;
            EXPECT_TRUE(V(s, kv_self::friend_beg).truth()) << label;
            EXPECT_EQ(Count(kv_object::o_curtain_white), 1) << label;
            for (int sound : {83, 40}) EXPECT_TRUE(B("audio_is_playing", {sound}).truth()) << label << " " << sound;
            auto [twisted, words] = WardShows(s, Mys(34));
            EXPECT_EQ(twisted, 6) << label;
            EXPECT_TRUE(words) << label;
            RunFrames(1);
            Draw(s, 430, 271);
            EXPECT_TRUE(Alive(s)) << label << ": the button moved to the left";
            Draw(s, 70, 271);
            EXPECT_EQ(Global(kv_global::mystery_timer).real(), 2) << label;
            B("instance_destroy", {kv_object::o_curtain_white});
        } else {
            EXPECT_EQ(Global(kv_global::mystery_timer).real(), 1) << label;
        }
        EXPECT_FALSE(Alive(s)) << label;
        EXPECT_EQ(Trigger(0), c.next) << label;
        if (c.location < 0) {
            EXPECT_EQ(Count(kv_object::nenm_075_youquestionmark), 1) << label;
            EXPECT_EQ(Count(kv_object::o_investigating), 0) << label;
            EXPECT_EQ(Global(kv_global::location).real(), 0) << label;
            EXPECT_EQ(V(Overload(), kv_self::event_teraz).real(), teraz) << label;
        } else {
            EXPECT_EQ(Count(kv_object::o_investigating), 1) << label;
            EXPECT_EQ(Global(kv_global::location).real(), c.location) << label;
            EXPECT_EQ(V(Overload(), kv_self::event_teraz).real(), teraz + 1) << label;
        }
        B("instance_destroy", {kv_object::o_investigating});
        B("instance_destroy", {kv_object::nenm_075_youquestionmark});
        B("instance_destroy", {kv_object::o_curtain_big});
    }
    ExpectNoScriptError();
}

// Stage 6 opens on the dark reception with the music at a fifth; its line
// shows "???" all the time without the plague and only over the door with
// it; closing the screen in any way gives the music back.
TEST_F(MysteryHospital, TheDarkReceptionDimsTheMusicUntilTheScreenCloses) {
    SetGlobal(kv_global::volume_ini, 0.5);
    SetGlobal(kv_global::music_mystery, 9);
    B("audio_play_sound", {9, 1, 1});
    Stage(6, 0);
    QVObjectBase* s = Open();
    EXPECT_NEAR(B("audio_sound_get_gain", {9}).real(), 0.1, 1e-6);
    const struct {
        double plague;
        int x;
        const char* line;
    } lines[] = {{0, 200, "???"}, {0, 494, "???"}, {1, 200, ""}, {1, 494, "???"}};
    for (const auto& l : lines) {
        SetGlobal(kv_global::townstatus_plague, l.plague);
        Draw(s, l.x, 204, false);
        EXPECT_EQ(Text(V(s, kv_self::shonn)), l.line) << l.plague << " " << l.x;
    }
    Draw(s, 410, 204);
    EXPECT_EQ(V(s, kv_self::location).real(), 0) << "no doctor in the dark";
    B("instance_destroy", {V(s, kv_self::id)});
    EXPECT_NEAR(B("audio_sound_get_gain", {9}).real(), 0.5, 1e-6);
    EXPECT_TRUE(B("audio_is_playing", {24}).truth()) << "the door's sound";
    ExpectNoScriptError();
}

// ---- Opened from the map and left back to it

class PlacesFromTheMap : public MapMystery<Places> {
protected:
    void SetUp() override {
        MapMystery<Places>::SetUp();
        SetGlobal(kv_global::warstwa, 1);
        SetGlobal(kv_global::ygothaeg_gaze, 0);
        SetGlobal(kv_global::mystery_tip, false);
        for (int place = 0; place <= 10; ++place) Gv(kv_global::map_threat).set(place, 0);
        StartFixtureMystery();
        SetGlobal(kv_global::mystery_location, "nothing");
        SetGlobal(kv_global::doom, 30);
        hub_ = Make(kv_object::o_newgod, 512, 0);
        kiv::Var(hub_, kv_self::alarm.id).set(0, kiv::Value(-1));
        errors().clear();
    }
    QVObjectBase* hub_ = nullptr;
};

// Each place the map's action opens behind the big curtain (the map goes)
// and its way out brings the map back, an hour later.
TEST_F(PlacesFromTheMap, EachActionOpensItsPlaceAndItsWayOutLeadsBackToTheMap) {
    const struct {
        int place, column;
        const char* action;
        int32_t screen;
        DrawEvent draw;
        int exitX, exitY;  // the press that leaves
    } cases[] = {
        {3, 0, "treat", kv_object::card_action_treatment, kiv_Object_card_action_treatment_Draw_0, 410, 204},
        {1, 1, "police", kv_object::card_actionpolicestation, kiv_Object_card_actionpolicestation_Draw_0, 494, 204},
        {4, 1, "monument", kv_object::card_actionmonument, kiv_Object_card_actionmonument_Draw_0, 443, 204},
        {5, 0, "tree", kv_object::card_actiontree, kiv_Object_card_actiontree_Draw_0, 465, 204},
    };
    for (const auto& c : cases) {
        for (int k = 0; k < 4; ++k) Gv(kv_global::townaction).set(c.place, k, k == c.column ? 1 : 0);
        SetGlobal(kv_global::location, c.place);
        QVObjectBase* map = Make(kv_object::o_card_map, 0, 0);
        SetV(map, kv_self::thing_pressed, c.action);
        Run(kiv_Script_mapdraw_additionalaction, {}, map);
        EXPECT_FALSE(Alive(map)) << c.action;
        ASSERT_EQ(Count(c.screen), 1) << c.action;
        EXPECT_GE(Count(kv_object::o_curtain_big), 1) << c.action;
        QVObjectBase* s = FirstInstance(c.screen);
        RunFrames(1);
        if (c.screen == kv_object::card_action_treatment) {
            Press(s, c.draw, 410, 204);  // "doctor"
            ASSERT_EQ(V(s, kv_self::location).real(), 1);
            RunFrames(1);
            Press(s, c.draw, 420, 245);  // "exit"
        } else {
            Press(s, c.draw, c.exitX, c.exitY);
        }
        const double hour = Global(kv_global::time_hour).real();
        EXPECT_FALSE(Alive(s)) << c.action;
        EXPECT_EQ(Count(kv_object::o_card_map), 1) << c.action << ": the map is back";
        EXPECT_EQ(hour, 9) << c.action;
        SetGlobal(kv_global::time_hour, 8);
        B("instance_destroy", {kv_object::o_card_map});
        B("instance_destroy", {kv_object::o_curtain_big});
    }
    ExpectNoScriptError();
}

}  // namespace
