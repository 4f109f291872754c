// The town's places on the real game: the lighthouse's foot and top, the
// hospital with mystery 8's ward, the police station, the monument and the
// witch tree, each opened as the map opens it, pressed as a player presses
// it and left back to the map (or on to the run's good ending).
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "BuiltinRecorder.h"
#include "MapMystery.h"
#include "RealGame.h"
#include "game/PendingReport.h"
#include "game/ProgressTokens.h"
#include "game/scripts/godselect/OldGods.h"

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
        SetGlobal(kv_global::diruzodi_gaze, 0);  // as the summoning leaves old god 1's gaze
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
    static int Times(const std::string& line) {
        int n = 0;
        for (const std::string& l : Logged()) n += l == line;
        return n;
    }
    // Where the line was last logged (-1: never).
    static int LastAt(const std::string& line) {
        std::vector<std::string> lines = Logged();
        for (int i = (int)lines.size() - 1; i >= 0; --i)
            if (lines[i] == line) return i;
        return -1;
    }
    // The music's gain once its ramp (a millisecond) is over.
    double GainAfterTheRamp(int sound) {
        usleep(5000);
        RunFrames(1);
        return B("audio_sound_get_gain", {sound}).real();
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
        {150, 1, 14, 5, 0, 11}, {159, 2, 2, 1, 3, 2},   {245, 5, 13, 8, 3, 12}, {301, 9, 10, 2, 2, 13},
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

// Each god the circle offers burns in the lamp with the sigil it was
// summoned with, and no two gods share one; the cult's sign (frame 0) is
// no god's.
TEST_F(LighthouseTop, EachGodKeepsItsOwnSigilFromTheCircleToTheLamp) {
    std::set<int> seen;
    for (const kv_oldgods::CircleGod& g : kv_oldgods::kCircle) {
        SetGlobal(kv_global::chosen_god, g.god);
        QVObjectBase* s = Make(kv_object::card_lighthouseending, 0, 0);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(V(s, kv_self::my_sigil).real(), g.sigil) << g.hotspot;
        EXPECT_NE(g.sigil, 0) << g.hotspot;
        EXPECT_TRUE(seen.insert(g.sigil).second) << g.hotspot << " shares sigil " << g.sigil;
        B("instance_destroy", {kv_object::card_lighthouseending});
    }
    ExpectNoScriptError();
}

// A custom character is drawn by its own picture (entry 7 of its row),
// whatever the portrait; a row the player's files left short draws none.
TEST_F(LighthouseTop, ACustomCharacterShowsItsOwnPicture) {
    namespace rec = builtin_recorder;
    QVObjectBase* s = Make(kv_object::card_lighthouseending, 0, 0);
    const struct {
        double who;
        int entries;
        std::string expected;  // "" none at (0, 118)
    } cases[] = {{99, 8, "draw_sprite 166 7 0 118"}, {1, 8, "draw_sprite 254 0 0 118"}, {1, 3, ""}, {4, 8, ""}};
    for (const auto& c : cases) {
        kiv::Value row = B("array_create", {c.entries, 0});
        if (c.entries > 7) B("array_set", {row, 7, 254});
        kiv::Value rows = B("array_create", {3, ""});
        B("array_set", {rows, 1, row});
        SetGlobal(kv_global::custom_character, rows);
        SetGlobal(kv_global::isCharacter_custom, c.who);
        rec::Calls().clear();
        rec::Record("draw_sprite");
        kiv_Object_card_lighthouseending_Draw_0(s, s);
        std::vector<std::string> calls = rec::Calls();
        rec::StopRecording();
        std::string drawn;
        for (const std::string& call : calls)
            if (call.size() > 6 && call.compare(call.size() - 6, 6, " 0 118") == 0) drawn = call;
        EXPECT_EQ(drawn, c.expected) << c.who << " " << c.entries;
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

// ---- The police station

class Police : public Places {
protected:
    void SetUp() override {
        Places::SetUp();
        for (int place = 0; place <= 10; ++place) Gv(kv_global::map_threat).set(place, 0);
        SetGlobal(kv_global::policeCar, 0);
        SetGlobal(kv_global::found_handcuffs, 0);
        SetGlobal(kv_global::free_ygothaeg_police, 0);
        QVObjectBase* hub = Make(kv_object::o_newgod, 512, 0);
        kiv::Var(hub, kv_self::alarm.id).set(0, kiv::Value(-1));
        errors().clear();
    }
    static void Draw(QVObjectBase* s, int x, int y, bool press = true) {
        Press(s, kiv_Object_card_actionpolicestation_Draw_0, x, y, press);
    }
    static double Threat(int place) { return Gv(kv_global::map_threat).get()[place].real(); }
    static std::string Says(int i) { return TextOf(kv_self::trnsl_police, i); }
};

// The slots' centres by place, as the board lays them out.
struct SlotAt {
    int place, x, y, row;
};
constexpr SlotAt kSlots[] = {{9, 369, 186, 234}, {1, 389, 186, 227}, {2, 409, 186, 228}, {3, 429, 186, 229},
                             {4, 369, 206, 230}, {5, 389, 206, 231}, {6, 409, 206, 232}, {7, 429, 206, 233}};
const SlotAt& SlotOf(int place) {
    for (const SlotAt& s : kSlots)
        if (s.place == place) return s;
    return kSlots[0];
}

// The one patrol against the places' threat: it lowers the threat where it
// goes and gives its old place the point back; a place at threat 0 offers
// no button, nor does any place under a card view.
TEST_F(Police, ThePatrolLowersOnePlacesThreatAndGivesTheOldPlaceItsPointBack) {
    const struct {
        const char* name;
        std::vector<std::pair<int, double>> threat;  // place, threat before
        double car;
        int pressed;
        bool cardView;
        std::vector<std::pair<int, double>> after;
        double carAfter;
        bool placed;  // the body says the patrol went out
    } cases[] = {
        {"first placement", {{2, 2}, {3, 1}}, 0, 2, false, {{2, 1}, {3, 1}}, 2, true},
        {"moved on", {{1, 0}, {4, 2}}, 1, 4, false, {{1, 1}, {4, 1}}, 4, true},
        {"pressed where it stands", {{3, 1}}, 3, 3, false, {{3, 1}}, 3, true},
        {"a calm place", {{5, 0}, {6, 2}}, 6, 5, false, {{5, 0}, {6, 2}}, 6, false},
        {"the apartment once threatened", {{9, 1}}, 0, 9, false, {{9, 0}}, 9, true},
        {"under a card view", {{7, 2}}, 0, 7, true, {{7, 2}}, 0, false},
    };
    for (const auto& c : cases) {
        for (int place = 0; place <= 10; ++place) Gv(kv_global::map_threat).set(place, 0);
        for (const auto& [place, level] : c.threat) Gv(kv_global::map_threat).set(place, level);
        SetGlobal(kv_global::policeCar, c.car);
        QVObjectBase* view = c.cardView ? Make(kv_object::o_item, 600, 600) : nullptr;
        QVObjectBase* s = Make(kv_object::card_actionpolicestation, 0, 0);
        RunFrames(1);
        Draw(s, SlotOf(c.pressed).x, SlotOf(c.pressed).y);
        for (const auto& [place, level] : c.after) EXPECT_EQ(Threat(place), level) << c.name << " place " << place;
        EXPECT_EQ(Global(kv_global::policeCar).real(), c.carAfter) << c.name;
        EXPECT_EQ(Text(V(s, kv_self::text)), Says(c.placed ? 7 : 0)) << c.name;
        // Every slot names its place under the pointer, pressable or not.
        Draw(s, SlotOf(c.pressed).x, SlotOf(c.pressed).y, false);
        EXPECT_EQ(Text(V(s, kv_self::shown)),
                  Says(3) + "#(" + Text(Run(kiv_Script_scrScript, {SlotOf(c.pressed).row, Global(kv_global::LOC_add)})) + ")")
            << c.name;
        B("instance_destroy", {kv_object::card_actionpolicestation});
        if (view) B("instance_destroy", {V(view, kv_self::id)});
    }
    ExpectNoScriptError();
}

// "clues" trades 11 experience for 1 fund as often as it lasts, with the
// flash and the policeman every time; the toll of old god 5 spares only the
// run's first visit; the drawer's handcuffs come once a run.
TEST_F(Police, CluesTheTollAndTheDrawer) {
    const struct {
        double experience;
        int presses;
        double left, funds;
        int text;
    } trades[] = {{10, 1, 10, 0, 10}, {11, 1, 0, 1, 9}, {33, 3, 0, 3, 9}, {33, 4, 0, 3, 10}};
    for (const auto& t : trades) {
        SetGlobal(kv_global::experience, t.experience);
        SetGlobal(kv_global::funds, 0);
        QVObjectBase* s = Make(kv_object::card_actionpolicestation, 0, 0);
        const int flashes = Count(kv_object::o_curtain_white);
        for (int n = 0; n < t.presses; ++n) {
            RunFrames(1);
            Draw(s, 472, 204);
        }
        EXPECT_EQ(Global(kv_global::experience).real(), t.left) << t.experience << " x" << t.presses;
        EXPECT_EQ(Global(kv_global::funds).real(), t.funds) << t.experience << " x" << t.presses;
        EXPECT_EQ(Text(V(s, kv_self::text)), Says(t.text)) << t.experience;
        EXPECT_TRUE(V(s, kv_self::policeman_show).truth());
        EXPECT_EQ(Count(kv_object::o_curtain_white), flashes + t.presses) << "a flash a press, a trade or not";
        B("instance_destroy", {kv_object::card_actionpolicestation});
    }
    const struct {
        double god;
        std::vector<double> doom;  // after each of three visits
    } tolls[] = {{1, {31, 32, 33}}, {5, {31, 33, 35}}};
    for (const auto& t : tolls) {
        SetGlobal(kv_global::chosen_god, t.god);
        SetGlobal(kv_global::free_ygothaeg_police, 0);
        SetGlobal(kv_global::doom, 30);
        for (double d : t.doom) {
            Make(kv_object::card_actionpolicestation, 0, 0);
            EXPECT_EQ(Global(kv_global::doom).real(), d) << "god " << t.god;
            B("instance_destroy", {kv_object::card_actionpolicestation});
        }
    }
    EXPECT_EQ(Logged().back(), TextOf(kv_self::oldgod_mytext, 8));
    const char* const kTaken = "No one will notice you took it...";
    for (double language : {1.0, 0.0}) {
        SetGlobal(kv_global::found_handcuffs, 0);
        SetGlobal(kv_global::language, language);
        QVObjectBase* s = Make(kv_object::card_actionpolicestation, 0, 0);
        const int cards = Count(kv_object::o_item_small);
        RunFrames(1);
        Draw(s, 173, 143);
        EXPECT_EQ(Global(kv_global::found_handcuffs).real(), 1);
        EXPECT_EQ(Count(kv_object::o_item_small), cards + 1);
        bool said = false;
        for (const std::string& l : Logged()) said = said || l == kTaken;
        EXPECT_EQ(said, language == 0) << language;
        RunFrames(1);
        Draw(s, 173, 143);
        EXPECT_EQ(Count(kv_object::o_item_small), cards + 1) << "once a run";
        B("instance_destroy", {kv_object::card_actionpolicestation});
    }
    SetGlobal(kv_global::language, 0);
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

// When the draw declines to close a place (the mystery has dealt its last
// card), the place stays on its page with its buttons live: a second press
// runs the handler again.
TEST_F(PlacesFromTheMap, WhenTheDrawDeclinesThePlaceStaysLive) {
    SetV(Overload(), kv_self::event_teraz, 4);
    SetV(Overload(), kv_self::event_max, 4);
    SetGlobal(kv_global::witch_tree, 0);
    SetGlobal(kv_global::funds, 0);
    QVObjectBase* tree = Make(kv_object::card_actiontree, 0, 0);
    for (int n = 1; n <= 2; ++n) {
        RunFrames(1);
        Press(tree, kiv_Object_card_actiontree_Draw_0, 443, 204);  // "money"
        EXPECT_TRUE(Alive(tree)) << n;
        EXPECT_EQ(Global(kv_global::witch_tree).real(), n) << "each bargain counted";
        EXPECT_EQ(Global(kv_global::funds).real(), 2 * n);
    }
    QVObjectBase* police = Make(kv_object::card_actionpolicestation, 0, 0);
    for (int n = 0; n < 2; ++n) {
        RunFrames(1);
        Press(police, kiv_Object_card_actionpolicestation_Draw_0, 494, 204);
        EXPECT_TRUE(Alive(police)) << n;
    }
    EXPECT_EQ(Count(kv_object::o_card_map), 0);
    ExpectNoScriptError();
}

// ---- The monument

class Monument : public PlacesFromTheMap {
protected:
    void SetUp() override {
        PlacesFromTheMap::SetUp();
        SetGlobal(kv_global::monumenthungry, 0);
        SetGlobal(kv_global::outerentity_angry, false);
        SetGlobal(kv_global::difficulty, 1);
        SetGlobal(kv_global::volume_ini, 0.5);
        SetGlobal(kv_global::music_mystery, 9);
        B("audio_play_sound", {9, 1, 1});
        NoMarks();
    }
    static void Draw(QVObjectBase* s, int x, int y, bool press = true) {
        Press(s, kiv_Object_card_actionmonument_Draw_0, x, y, press);
    }
    static std::string Says(int i) { return TextOf(kv_self::trnsl_monument, i); }
    static std::string Ui(int row) { return Text(Run(kiv_Script_scrScript, {row, Global(kv_global::LOC_ui)})); }
};

// The prices grow with the run's offerings, a little faster at difficulty 3,
// and the offer names its price in the language's word order.
TEST_F(Monument, ThePricesGrowWithTheOfferingsAndTheOfferNamesItsPrice) {
    const struct {
        double hungry, stat, fund, stat3, fund3;
    } prices[] = {{0, 2, 1, 2, 1}, {1, 2, 1, 3, 2}, {2, 3, 1, 4, 2}, {3, 4, 2, 4, 2},
                  {4, 4, 2, 5, 3}, {5, 5, 3, 6, 3}, {6, 6, 3, 6, 4}};
    for (const auto& p : prices) {
        for (double difficulty : {1.0, 3.0}) {
            SetGlobal(kv_global::monumenthungry, p.hungry);
            SetGlobal(kv_global::difficulty, difficulty);
            QVObjectBase* s = Make(kv_object::card_actionmonument, 0, 0);
            EXPECT_EQ(V(s, kv_self::stat_hunger).real(), difficulty == 3 ? p.stat3 : p.stat) << p.hungry << " " << difficulty;
            EXPECT_EQ(V(s, kv_self::fund_hunger).real(), difficulty == 3 ? p.fund3 : p.fund) << p.hungry << " " << difficulty;
            B("instance_destroy", {kv_object::card_actionmonument});
        }
    }
    EXPECT_NEAR(B("audio_sound_get_pitch", {9}).real(), 0.7, 1e-6) << "the music slows while it is open";
    SetGlobal(kv_global::monumenthungry, 3);
    SetGlobal(kv_global::difficulty, 1);
    std::set<int> seen;
    for (int seed = 1; seen.size() < 3 && seed < 60; ++seed) {
        for (double language : {0.0, 1.0}) {
            SetGlobal(kv_global::language, language);
            B("random_set_seed", {seed});
            QVObjectBase* s = Make(kv_object::card_actionmonument, 0, 0);
            const int wanted = V(s, kv_self::wanted).int32();
            seen.insert(wanted);
            const std::string price = wanted == 2 ? "2" : "4";
            const std::string head = Says(8 + wanted), label = Ui(151 + wanted);
            EXPECT_EQ(Text(V(s, kv_self::show1)),
                      language == 1 ? head + "#[" + label + " -" + price + "]" : head + "#[-" + price + " " + label + "]")
                << seed << " " << language;
            Draw(s, 420, 204, false);
            EXPECT_EQ(Text(V(s, kv_self::shown)), Text(V(s, kv_self::show1))) << "the price shows on the button";
            Draw(s, 443, 204, false);
            EXPECT_EQ(Text(V(s, kv_self::shown)), Says(2));
            B("instance_destroy", {kv_object::card_actionmonument});
        }
    }
    EXPECT_EQ(seen.size(), 3u) << "each offering is asked for";
    SetGlobal(kv_global::language, 0);
    ExpectNoScriptError();
}

// An offering pays its price and takes 3 doom straight off; too few funds
// do nothing at all; walking away angers the monument. Every way out gives
// the music back and brings the map.
TEST_F(Monument, AnOfferingPaysAndLowersTheDoomWalkingAwayAngersIt) {
    const struct {
        const char* name;
        double wanted, funds, doom;
        bool leave;
        bool paid;
        double body, sanity, fundsAfter, doomAfter;
        int line;
    } cases[] = {
        {"stamina", 0, 0, 30, false, true, 3, 5, 0, 27, 3},
        {"reason", 1, 0, 21, false, true, 5, 3, 0, 18, 4},
        {"funds, just enough", 2, 1, 30, false, true, 5, 5, 0, 27, 5},
        {"funds, one short", 2, 0, 30, false, false, 5, 5, 0, 30, -1},
        {"walking away", 0, 3, 30, true, false, 5, 5, 3, 30, 6},
    };
    for (const auto& c : cases) {
        NoMarks();
        SetGlobal(kv_global::body, 5);
        SetGlobal(kv_global::sanity, 5);
        SetGlobal(kv_global::funds, c.funds);
        SetGlobal(kv_global::doom, c.doom);
        SetGlobal(kv_global::monumenthungry, 0);
        SetGlobal(kv_global::outerentity_angry, false);
        QVObjectBase* s = Make(kv_object::card_actionmonument, 0, 0);
        SetV(s, kv_self::wanted, c.wanted);
        const size_t logged = Logged().size();
        const int said = c.line < 0 ? 0 : Times(Says(c.line));
        RunFrames(1);
        Draw(s, c.leave ? 443 : 420, 204);
        EXPECT_EQ(Global(kv_global::body).real(), c.body) << c.name;
        EXPECT_EQ(Global(kv_global::sanity).real(), c.sanity) << c.name;
        EXPECT_EQ(Global(kv_global::funds).real(), c.fundsAfter) << c.name;
        EXPECT_EQ(Global(kv_global::doom).real(), c.doomAfter) << c.name;
        EXPECT_EQ(Global(kv_global::monumenthungry).real(), c.paid ? 1 : 0) << c.name;
        EXPECT_EQ(Achiev(8, 2), c.paid ? "yes" : "") << c.name;
        EXPECT_EQ(Global(kv_global::outerentity_angry).truth(), c.leave) << c.name;
        if (c.line < 0) {
            EXPECT_TRUE(Alive(s)) << c.name << ": the screen stays";
            EXPECT_EQ(Logged().size(), logged) << c.name;
            EXPECT_EQ(Text(V(s, kv_self::thing_pressed)), "sacrifice") << c.name << ": no click taken";
            B("instance_destroy", {kv_object::card_actionmonument});
        } else {
            EXPECT_FALSE(Alive(s)) << c.name;
            EXPECT_EQ(Count(kv_object::o_card_map), 1) << c.name;
            EXPECT_EQ(Times(Says(c.line)), said + 1) << c.name;
            EXPECT_NEAR(GainAfterTheRamp(9), 0.5, 1e-3) << c.name;
            EXPECT_NEAR(B("audio_sound_get_pitch", {9}).real(), 1, 1e-6) << c.name;
        }
        B("instance_destroy", {kv_object::o_card_map});
        B("instance_destroy", {kv_object::o_curtain_big});
    }
    ExpectNoScriptError();
}

// ---- The witch tree

class Tree : public PlacesFromTheMap {
protected:
    void SetUp() override {
        PlacesFromTheMap::SetUp();
        Run(kiv_Script_roguelite_minordecks, {}, Overload());
        SetGlobal(kv_global::witch_tree, 0);
        SetGlobal(kv_global::free_ygothaeg_tree, 0);
        SetGlobal(kv_global::volume_ini, 0.5);
        SetGlobal(kv_global::music_mystery, 9);
        B("audio_play_sound", {9, 1, 1});
        errors().clear();
    }
    static void Draw(QVObjectBase* s, int x, int y, bool press = true) {
        Press(s, kiv_Object_card_actiontree_Draw_0, x, y, press);
    }
    static std::string Says(int i) { return TextOf(kv_self::trnsl_tree, i); }
    static std::vector<double> Deck(const VariableRef& deck) {
        std::vector<double> out;
        kiv::Value list = V(Overload(), deck);
        for (int i = 0; i < B("ds_list_size", {list}).int32(); ++i) out.push_back(B("ds_list_find_value", {list, i}).real());
        return out;
    }
    static void SetDeck(const VariableRef& deck, const std::vector<double>& cards) {
        kiv::Value list = V(Overload(), deck);
        B("ds_list_clear", {list});
        for (double c : cards) B("ds_list_add", {list, c});
    }
};

// The tree's toll and text by the bargains already struck, one overlay a
// bargain, and after the third only the way out.
TEST_F(Tree, TheTollTheTextAndTheOffersFollowTheBargainsStruck) {
    namespace rec = builtin_recorder;
    const struct {
        double struck, toll;
        std::string text;
    } cases[] = {{0, 0, Says(0)}, {1, 1, Says(0) + Says(1)}, {2, 2, Says(0) + Says(2)}, {3, 1, Says(3)}};
    for (const auto& c : cases) {
        SetGlobal(kv_global::witch_tree, c.struck);
        SetGlobal(kv_global::doom, 30);
        QVObjectBase* s = Make(kv_object::card_actiontree, 0, 0);
        EXPECT_EQ(Global(kv_global::doom).real(), 30 + c.toll) << c.struck;
        EXPECT_EQ(Text(V(s, kv_self::text)), c.text) << c.struck;
        rec::Calls().clear();
        rec::Record("draw_sprite");
        Draw(s, 399, 204, false);
        std::vector<std::string> calls = rec::Calls();
        rec::StopRecording();
        int overlays = 0;
        for (const std::string& call : calls) overlays += call.rfind("draw_sprite 40 ", 0) == 0;
        EXPECT_EQ(overlays, 1 + c.struck) << c.struck;
        EXPECT_EQ(Text(V(s, kv_self::shown)), c.struck < 3 ? Says(10) : "") << c.struck;
        Draw(s, 465, 204, false);
        EXPECT_EQ(Text(V(s, kv_self::shown)), Says(13)) << c.struck;
        RunFrames(1);
        const double doom = Global(kv_global::doom).real();
        Draw(s, 443, 204);  // "money", where it is offered
        EXPECT_EQ(Global(kv_global::witch_tree).real(), c.struck < 3 ? c.struck + 1 : 3) << c.struck;
        EXPECT_EQ(Alive(s), c.struck == 3) << c.struck;
        EXPECT_EQ(Global(kv_global::doom).real(), doom) << "a bargain's way out costs nothing more";
        B("instance_destroy", {kv_object::card_actiontree});
        B("instance_destroy", {kv_object::o_card_map});
        B("instance_destroy", {kv_object::o_curtain_big});
    }
    ExpectNoScriptError();
}

// Each bargain gives its boon, then a curse from the run's deck, in that
// order of draws (the same seed replayed through the two grants in order
// leaves both decks alike), logs its own line before the price's, and the
// music comes back.
TEST_F(Tree, EachBargainGivesItsBoonThenACurse) {
    // The run's decks were shuffled at boot under a seed of its own; put
    // them in one order, so the seeds below deal the same cards every run.
    std::vector<double> spells = Deck(kv_self::spell_deck), curses = Deck(kv_self::curses_deck);
    std::sort(spells.begin(), spells.end());
    std::sort(curses.begin(), curses.end());
    const struct {
        const char* boon;
        int x, line;
        double body, funds;
    } cases[] = {{"strength", 399, 9, 22, 0}, {"knowledge", 421, 8, 20, 0}, {"money", 443, 6, 20, 2}};
    for (const auto& c : cases) {
        for (int seed : {3, 2024}) {
            // Enough reason that no curse ends the run before the way out.
            SetGlobal(kv_global::sanity, 20);
            SetGlobal(kv_global::body, 20);
            SetGlobal(kv_global::funds, 0);
            SetGlobal(kv_global::witch_tree, 0);
            SetDeck(kv_self::spell_deck, spells);
            SetDeck(kv_self::curses_deck, curses);
            QVObjectBase* s = Make(kv_object::card_actiontree, 0, 0);
            const int said = Times(Says(c.line)), priced = Times(Says(7));
            RunFrames(1);
            B("random_set_seed", {seed});
            Draw(s, c.x, 204);
            const std::vector<double> dealtSpells = Deck(kv_self::spell_deck), dealtCurses = Deck(kv_self::curses_deck);
            EXPECT_FALSE(Alive(s)) << c.boon;
            EXPECT_EQ(Global(kv_global::body).real(), c.body) << c.boon;
            EXPECT_EQ(Global(kv_global::funds).real(), c.funds) << c.boon;
            EXPECT_EQ(Global(kv_global::witch_tree).real(), 1) << c.boon;
            EXPECT_EQ(Times(Says(c.line)), said + 1) << c.boon;
            EXPECT_EQ(Times(Says(7)), priced + 1) << c.boon;
            EXPECT_LT(LastAt(Says(c.line)), LastAt(Says(7))) << c.boon << ": the boon's line first";
            EXPECT_NEAR(B("audio_sound_get_pitch", {9}).real(), 1, 1e-6) << c.boon;
            EXPECT_NEAR(GainAfterTheRamp(9), 0.5, 1e-3) << c.boon;
            // The same seed through the grants, in the bargain's order.
            SetDeck(kv_self::spell_deck, spells);
            SetDeck(kv_self::curses_deck, curses);
            B("random_set_seed", {seed});
            if (std::string(c.boon) == "knowledge") Run(kiv_Script_newcard_spell, {});
            Run(kiv_Script_newcard_random, {"curse"});
            EXPECT_EQ(Deck(kv_self::spell_deck), dealtSpells) << c.boon << " seed " << seed;
            EXPECT_EQ(Deck(kv_self::curses_deck), dealtCurses) << c.boon << " seed " << seed;
            B("instance_destroy", {kv_object::o_card_map});
            B("instance_destroy", {kv_object::o_curtain_big});
        }
    }
    ExpectNoScriptError();
}

// Whichever curse of the run's deck a bargain deals, the tree closes after
// it and the curse is the player's: no curse keeps the tree open. (A curse
// that takes a stat below 1 brings the doom ending at the hub's next check,
// so each curse starts from the stats the run had.)
TEST_F(Tree, EveryCurseOfTheRunsDeckLetsTheTreeClose) {
    const VariableRef* const stats[] = {&kv_global::strength, &kv_global::dexterity, &kv_global::perception,
                                        &kv_global::knowledge, &kv_global::charisma};
    std::vector<double> before;
    for (const VariableRef* g : stats) before.push_back(Global(*g).real());
    const std::vector<double> curses = Deck(kv_self::curses_deck);
    ASSERT_GT(curses.size(), 1u);
    for (double curse : curses) {
        for (size_t k = 0; k < before.size(); ++k) SetGlobal(*stats[k], before[k]);
        SetGlobal(kv_global::sanity, 20);
        SetGlobal(kv_global::body, 20);
        SetGlobal(kv_global::doom, 30);
        SetGlobal(kv_global::witch_tree, 0);
        SetDeck(kv_self::curses_deck, {curse});
        B("instance_destroy", {kv_object::o_status_small});
        QVObjectBase* s = Make(kv_object::card_actiontree, 0, 0);
        RunFrames(1);
        Draw(s, 443, 204);  // "money"
        EXPECT_FALSE(Alive(s)) << "curse " << curse;
        EXPECT_EQ(Count(kv_object::o_status_small), 1) << "curse " << curse;
        EXPECT_EQ(Global(kv_global::witch_tree).real(), 1) << "curse " << curse;
        for (int32_t o : {kv_object::o_card_map, kv_object::o_curtain_big}) B("instance_destroy", {o});
    }
    ExpectNoScriptError();
}

// Old god 5: the run's first leave is free, every later one costs 1 doom
// with its line; any other god lets the player go for nothing.
TEST_F(Tree, OldGodFiveTollsEveryLeaveButTheFirst) {
    for (double god : {1.0, 5.0}) {
        SetGlobal(kv_global::chosen_god, god);
        SetGlobal(kv_global::free_ygothaeg_tree, 0);
        SetGlobal(kv_global::doom, 30);
        for (int visit = 0; visit < 3; ++visit) {
            QVObjectBase* s = Make(kv_object::card_actiontree, 0, 0);
            RunFrames(1);
            Draw(s, 465, 204);
            EXPECT_FALSE(Alive(s));
            EXPECT_EQ(Global(kv_global::doom).real(), god == 5 ? 30 + visit : 30) << god << " visit " << visit;
            B("instance_destroy", {kv_object::o_card_map});
            B("instance_destroy", {kv_object::o_curtain_big});
        }
    }
    EXPECT_EQ(Logged().back(), TextOf(kv_self::oldgod_mytext, 8));
    ExpectNoScriptError();
}

}  // namespace
