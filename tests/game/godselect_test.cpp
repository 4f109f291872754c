// Old god selection: the summoning circle played through readable input
// scripts from the character selection's hand-over (the game-mode page, the
// introduction, the god icons at their measured boxes, the confirmation that
// reaches the summoning's completion), the runs whose god is fixed without
// the player, the unlocks and the random god; every god's card against its
// definition, the card's "continue", god 10's effect order, and the in-run
// menu's basic panel.
//
// The summoning's completion and the run's start are written elsewhere and
// not part of this game yet: a test follows the choice up to the call that
// hands over, which reports "Script summon_end is not built yet".
#include <cstdio>
#include <algorithm>
#include <fstream>
#include <set>

#include "InputScript.h"
#include "RealGame.h"
#include "game/Switches.h"
#include "runtime/input/IO_Main.h"
#include "runtime/input/InputRecord.h"

void kiv_Object_cardgod_character_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_cardgod_godselect_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_cardgod_zavadev_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

struct Box {
    int x1, y1, x2, y2;
    int cx() const { return (x1 + x2) / 2; }
    int cy() const { return (y1 + y2) / 2; }
};

// The screen's hotspots as its code places them: offsets from the screen's
// position (85, 24), so that a click lands at the offset plus that position.
// The circle's god icons, with the candles and sigil each summon sets.
struct GodIcon {
    int god;
    Box box;
    int candle, sigil;
};
const GodIcon kIcons[9] = {
    {7, {157, 7, 174, 24}, 2, 3}, {9, {177, 7, 194, 24}, 2, 2}, {5, {197, 7, 214, 24}, 3, 8},
    {6, {217, 7, 234, 24}, 3, 9}, {2, {237, 7, 254, 24}, 1, 1}, {3, {257, 7, 274, 24}, 3, 6},
    {4, {277, 7, 294, 24}, 0, 7}, {1, {297, 7, 314, 24}, 0, 5}, {10, {317, 7, 334, 24}, 1, 4},
};
const Box kLeft{225, 200, 242, 217}, kRight{268, 200, 285, 217}, kStart{246, 200, 264, 218};
const Box kGameContinue{383, 9, 517, 22}, kTip{2, 9, 128, 22}, kAnywhere{256, 150, 256, 150};
const Box kCharContinue{369, 310, 465, 329};


class GodSelect : public RealGame {
protected:
    void SetUp() override {
        RealGame::SetUp();
        ASSERT_TRUE(BootToTheTitleMenu());
        B("instance_destroy", {kv_object::omenu_front});
        SetGlobal(kv_global::device, 99);
        for (const VariableRef* zero : {&kv_global::vekdemo, &kv_global::challenge, &kv_global::debug, &kv_global::trt,
                                        &kv_global::random_game, &kv_global::trailer, &kv_global::endless_mode})
            SetGlobal(*zero, 0);
        SetGlobal(kv_global::skip_options, false);
        SetGlobal(kv_global::loading, false);
        SetGlobal(kv_global::volume_ini, 1);
        RunFrames(1);
        errors().clear();
    }
    void TearDown() override {
        InputRecorder_Reset();
        RealGame::TearDown();
    }

    QVObjectBase* Screen() const { return FirstInstance(kv_object::cardgod_godselect); }
    kiv::Value S(const VariableRef& ref) const { return kiv::Var(Screen(), ref.id).get(); }
    void SetS(const VariableRef& ref, const kiv::Value& v) { kiv::Var(Screen(), ref.id) = v; }
    static void Mark(int row, int column) {
        kiv::Var(g_GlobalObject, kv_global::achiev.id).set(row, column, kiv::Value(kv_token::kAchiev[row][column]));
    }
    static kiv::Value Transl(const VariableRef& array, int i) {
        return kiv::Var(FirstInstance(kv_object::_transl), array.id).get()[i];
    }
    // The screen asks for the run's build (`game_start`); the build needs
    // the run's reset, which is not written yet, so the tests take the
    // request back once they have seen it.
    static void HoldRunBuild() {
        EXPECT_EQ(Global(kv_global::game_start).real(), 1);
        SetGlobal(kv_global::game_start, 0);
    }
    // The screen made as the character selection makes it, with its first
    // frames run.
    void Open() {
        Make(kv_object::cardgod_godselect, 0, 0);
        HoldRunBuild();
        Frames(3);
    }
    // The screen on its circle view.
    void OpenCircle() {
        Open();
        SetS(kv_self::page, 1);
        SetS(kv_self::card_intro, 1);
        Frames(1);
    }
    // A click in the middle of a box of the screen (`onScreen`) or of the
    // room.
    static std::string Click(int frame, const Box& b, bool onScreen = true) {
        int wx = 0, wy = 0;
        WindowPointFor(b.cx() + (onScreen ? 85 : 0), b.cy() + (onScreen ? 24 : 0), &wx, &wy);
        return "at frame " + std::to_string(frame) + " click " + std::to_string(wx) + " " + std::to_string(wy) + "\n";
    }
    void Play(const std::string& script) {
        InputRecorder_Reset();
        ASSERT_TRUE(input_script::Play("test_godselect_input_", script));
    }
    // Frames of the loop; the test process has no graphics device, so the
    // screens' draw events, which handle their presses, run after each
    // frame as the draw stage would.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            RunFrames(1);
            if (QVObjectBase* screen = FirstInstance(kv_object::cardgod_character))
                kiv_Object_cardgod_character_Draw_0(screen, screen);
            if (QVObjectBase* screen = Screen()) kiv_Object_cardgod_godselect_Draw_0(screen, screen);
        }
    }
    void ClickOn(const Box& b, bool onScreen = true) {
        Play(Click(0, b, onScreen));
        Frames(3);
    }
    bool Reported(const std::string& part) const {
        for (const std::string& m : errors().messages())
            if (m.find(part) != std::string::npos) return true;
        return false;
    }
    void ExpectNoErrors() const {
        std::string all;
        for (const std::string& m : ScriptErrors()) all += m + "\n";
        EXPECT_EQ(all, "");
    }
};

// ---- The summoning circle as the player meets it ----

TEST_F(GodSelect, FromTheCharacterSelectionRecordedInputSummonsAGodAndHandsOver) {
    Make(kv_object::cardgod_character, 85, 24);
    Frames(2);
    SetGlobal(kv_global::game_start, 0);
    Play(Click(0, kCharContinue, false));
    Frames(1);
    ASSERT_NE(Screen(), nullptr) << "the character selection did not hand over";
    HoldRunBuild();
    Frames(2);
    EXPECT_EQ(Count(kv_object::cardgod_character), 0);
    EXPECT_EQ(S(kv_self::page).real(), 0);
    EXPECT_EQ(S(kv_self::x).real(), 85);
    EXPECT_EQ(S(kv_self::y).real(), 24);
    // The game-mode page types its text two characters a step.
    Frames(4);
    std::string mode0 = Text(Transl(kv_self::oldgod_gamemode, 0));
    EXPECT_EQ(Text(S(kv_self::message_draw)), mode0.substr(0, (size_t)S(kv_self::characters).real()));
    ClickOn(kStart);
    EXPECT_EQ(S(kv_self::page).real(), 1);
    EXPECT_EQ(S(kv_self::card_intro).real(), 0);
    EXPECT_EQ(Global(kv_global::endless_mode).real(), 0);
    EXPECT_EQ(Text(S(kv_self::intro)), Text(Transl(kv_self::oldgod_select, 1)));
    // A click anywhere ends the introduction.
    ClickOn(kAnywhere);
    EXPECT_EQ(S(kv_self::card_intro).real(), 1);
    EXPECT_EQ(Count(kv_object::o_curtain), 1);
    // Confirming before a god is chosen does nothing.
    ClickOn(kGameContinue);
    EXPECT_NE(Screen(), nullptr);
    EXPECT_EQ(Text(S(kv_self::introtext)), Text(Transl(kv_self::oldgod_select, 0)));
    ClickOn(kIcons[3].box);  // god 6
    EXPECT_EQ(S(kv_self::god).real(), 6);
    EXPECT_NEAR(S(kv_self::image_speed).real(), 0.8, 1e-6);
    EXPECT_EQ(Text(S(kv_self::intro)), Text(Transl(kv_self::oldgod_textup, 6)));
    EXPECT_EQ(Text(S(kv_self::skill_text)), Text(Transl(kv_self::oldgod_textdown, 6)));
    EXPECT_EQ(Text(S(kv_self::introtext)), Text(Transl(kv_self::oldgod_introtext, 6)));
    // A second summon replaces the first and leaves the first splat.
    ClickOn(kIcons[6].box);  // god 4
    EXPECT_EQ(S(kv_self::god).real(), 4);
    EXPECT_EQ(Count(kv_object::o_effect_bloodsplat), 2);
    ExpectNoErrors();
    // Confirming completes the summoning: the circle goes and the run has its god.
    ClickOn(kGameContinue);
    EXPECT_EQ(Screen(), nullptr);
    EXPECT_EQ(Global(kv_global::chosen_god).real(), 4);
    EXPECT_EQ(Global(kv_global::oldgodactive).real(), 1);
}

TEST_F(GodSelect, EachGodIconSummonsItsGodAtItsMeasuredBox) {
    SetGlobal(kv_global::debug, 1);  // every icon offered
    OpenCircle();
    for (const GodIcon& icon : kIcons) {
        ClickOn(icon.box);
        EXPECT_EQ(S(kv_self::god).real(), icon.god);
        EXPECT_EQ(S(kv_self::s_candle).real(), icon.candle) << icon.god;
        EXPECT_EQ(S(kv_self::s_sigil).real(), icon.sigil) << icon.god;
        // The god picture's wave settles from its start, a hundredth a step.
        EXPECT_LT(S(kv_self::freq).real(), 0.5) << icon.god;
        EXPECT_NEAR(S(kv_self::freq).real() + S(kv_self::amp_mix).real(), 0.5, 1e-9) << icon.god;
        // The gap right of the box belongs to no god.
        SetS(kv_self::god, 0);
        ClickOn(Box{icon.box.x2 + 2, 15, icon.box.x2 + 2, 15});
        EXPECT_EQ(S(kv_self::god).real(), 0) << "right of " << icon.god;
    }
    ExpectNoErrors();
}

TEST_F(GodSelect, LockedGodsAreOfferedOnlyOnceUnlocked) {
    // God, and how to unlock it (achievement cell, developer switch slot).
    struct Case {
        int god, row, column, slot;
    };
    const Case cases[] = {{7, 1, 0, -1}, {9, 9, 8, -1}, {5, 2, 8, -1}, {1, 11, 6, 6}, {10, 11, 7, 2}};
    auto iconOf = [](int god) {
        for (const GodIcon& i : kIcons)
            if (i.god == god) return i.box;
        return Box{};
    };
    kiv::Var vormelin(g_GlobalObject, kv_global::vormelin.id);
    vormelin.set(2, false);
    vormelin.set(6, 0);
    OpenCircle();
    for (const Case& c : cases) {
        ClickOn(iconOf(c.god));
        EXPECT_EQ(S(kv_self::god).real(), 0) << c.god << " offered while locked";
        EXPECT_FALSE(Run(kiv_Script_godselect_unlocked, {c.god}).truth()) << c.god;
        Mark(c.row, c.column);
        if (c.slot >= 0) {
            // The achievement alone is not enough for the developer's gods.
            ClickOn(iconOf(c.god));
            EXPECT_EQ(S(kv_self::god).real(), 0) << c.god << " offered without the switch";
            if (c.slot == 2) vormelin.set(2, true);
            else vormelin.set(6, kv_switch::kSwitch6);
        }
        ClickOn(iconOf(c.god));
        EXPECT_EQ(S(kv_self::god).real(), c.god);
        SetS(kv_self::god, 0);
    }
    for (int god : {2, 3, 4, 6}) EXPECT_TRUE(Run(kiv_Script_godselect_unlocked, {god}).truth()) << god;
    for (int god : {0, 8, 11}) EXPECT_FALSE(Run(kiv_Script_godselect_unlocked, {god}).truth()) << god;
    ExpectNoErrors();
}

TEST_F(GodSelect, KeyGSummonsGod7OnlyInDebugAndOnlyOnTheCircle) {
    OpenCircle();
    Play("at frame 0 key G tap\n");
    Frames(3);
    EXPECT_EQ(S(kv_self::god).real(), 0);
    SetGlobal(kv_global::debug, 1);
    SetS(kv_self::page, 0);
    Play("at frame 0 key G tap\n");
    Frames(3);
    EXPECT_EQ(S(kv_self::god).real(), 0) << "acted on the game-mode page";
    SetS(kv_self::page, 1);
    Frames(1);
    EXPECT_EQ(S(kv_self::god).real(), 7) << "the press waits for the circle";
    ExpectNoErrors();
}

TEST_F(GodSelect, HoveringAnIconShowsItsGodsTextFromTheNextFrameUnlessLocked) {
    SetGlobal(kv_global::debug, 1);
    OpenCircle();
    auto hover = [&](const Box& b) {
        int wx = 0, wy = 0;
        WindowPointFor(b.cx() + 85, b.cy() + 24, &wx, &wy);
        Play("at frame 0 move " + std::to_string(wx) + " " + std::to_string(wy) + "\n");
        Frames(2);
    };
    hover(kIcons[4].box);  // god 2
    EXPECT_EQ(Text(S(kv_self::introtext)), Text(Transl(kv_self::oldgod_introtext, 2)));
    hover(kIcons[0].box);  // god 7, locked: the prompt stays
    EXPECT_EQ(Text(S(kv_self::introtext)), Text(Transl(kv_self::oldgod_select, 0)));
    ExpectNoErrors();
}

TEST_F(GodSelect, TheGameModePageStepsItsModesOnlyWithItsAchievement) {
    Open();
    ClickOn(kLeft);
    EXPECT_EQ(S(kv_self::gamemode).real(), 0) << "arrows offered without the achievement";
    Mark(6, 1);
    const double leftSteps[] = {1, 2, 0};
    for (double want : leftSteps) {
        ClickOn(kLeft);
        EXPECT_EQ(S(kv_self::gamemode).real(), want);
        EXPECT_LT(S(kv_self::characters).real(), 8);  // typing restarted
    }
    const double rightSteps[] = {2, 1};
    for (double want : rightSteps) {
        ClickOn(kRight);
        EXPECT_EQ(S(kv_self::gamemode).real(), want);
    }
    ClickOn(kRight);  // 1 -> 0, then 0 -> 2
    ClickOn(kRight);
    ASSERT_EQ(S(kv_self::gamemode).real(), 2);
    ClickOn(kStart);
    EXPECT_EQ(S(kv_self::page).real(), 0) << "mode 2 started";
    ClickOn(kRight);  // 2 -> 1
    ClickOn(kStart);
    EXPECT_EQ(S(kv_self::page).real(), 1);
    EXPECT_EQ(Global(kv_global::endless_mode).real(), 1);
    ExpectNoErrors();
}

// The runs whose god is fixed without the player complete in their first
// frame on the summoning page.
TEST_F(GodSelect, RunsThatFixTheirGodCompleteAtOnce) {
    struct Case {
        const char* what;
        double challenge, random, quickStart;
        int god;  // 0: drawn at random
    };
    const Case cases[] = {
        {"challenge 1", 1, 0, 0, 4},
        {"challenge 5", 5, 0, 0, 0},
        {"random run", 0, 1, 0, 0},
        {"developer switch", 0, 0, kv_switch::kQuickStart, 5},
    };
    // The run's reset and the hub beside the circle, whose lists take the
    // cards the summoning gives (its game intro held back).
    Run(kiv_Script_game_init, {});
    QVObjectBase* hub = Make(kv_object::o_newgod, 512, 0);
    kiv::Var(hub, kv_self::alarm.id).set(0, -1);
    for (const Case& c : cases) {
        SetGlobal(kv_global::challenge, c.challenge);
        SetGlobal(kv_global::random_game, c.random);
        kiv::Var(g_GlobalObject, kv_global::vormelin.id).set(8, c.quickStart);
        errors().clear();
        SetGlobal(kv_global::chosen_god, 0);
        Open();
        // Only challenges and random runs skip the game-mode page.
        if (Screen() && S(kv_self::page).real() == 0) {
            SetS(kv_self::page, 1);
            Frames(1);
        }
        EXPECT_EQ(Screen(), nullptr) << c.what;
        double god = Global(kv_global::chosen_god).real();
        if (c.god) EXPECT_EQ(god, c.god) << c.what;
        else EXPECT_TRUE(std::set<double>({2, 3, 4, 6}).count(god)) << c.what;
        EXPECT_EQ(Global(kv_global::random_game).real(), 0) << c.what;
        B("instance_destroy", {kv_object::cardgod_godselect});
    }
    // Challenge 8 skips the game-mode page and shows the normal choice.
    kiv::Var(g_GlobalObject, kv_global::vormelin.id).set(8, 0);
    SetGlobal(kv_global::challenge, 8);
    errors().clear();
    Open();
    EXPECT_EQ(S(kv_self::page).real(), 1);
    EXPECT_EQ(S(kv_self::god).real(), 0);
    ExpectNoErrors();
}

// The demo edition's circle fixes god 4 and completes at once; its spell
// card is Cauterize, its entry named by the spell's display name as every
// other spell entry is (by name the list finds and opens its card), and its
// two item cards, given by object index, are the straight razor and the
// taiyaki.
TEST_F(GodSelect, TheDemoFixesGodFourAndStartsWithCauterizeTheRazorAndTheTaiyaki) {
    Run(kiv_Script_game_init, {});
    QVObjectBase* hub = Make(kv_object::o_newgod, 512, 0);
    kiv::Var(hub, kv_self::alarm.id).set(0, -1);
    // The item table the run's first room makes, which item cards read.
    B("instance_destroy", {kv_object::dtb});
    Make(kv_object::dtb, 0, 0);
    RunFrames(1);
    errors().clear();
    SetGlobal(kv_global::vekdemo, 1);
    SetGlobal(kv_global::what_demo, 0);
    SetGlobal(kv_global::chosen_god, 0);
    Open();
    EXPECT_EQ(Screen(), nullptr);
    EXPECT_EQ(Global(kv_global::chosen_god).real(), 4);
    EXPECT_EQ(B("instance_number", {kv_object::o_spell_small}).real(), 1);
    QVObjectBase* entry = FirstInstance(kv_object::o_spell_small);
    ASSERT_NE(entry, nullptr);
    kiv::Value name = kiv::Var(entry, kv_self::spell_name.id).get();
    ASSERT_TRUE(name.isString()) << "the entry's name is not a text";
    EXPECT_EQ(Text(name), Text(Transl(kv_self::trnsl_cauterize, 0)));
    std::multiset<std::string> items;
    for (int i = 0; i < B("instance_number", {kv_object::o_item_small}).int32(); ++i) {
        QVObjectBase* item = Instance_FindById(B("instance_find", {kv_object::o_item_small, i}).int32());
        ASSERT_NE(item, nullptr);
        items.insert(Text(kiv::Var(item, kv_self::spell_name.id).get()));
    }
    EXPECT_EQ(items, (std::multiset<std::string>{Text(Transl(kv_self::trnsl_straightrazor, 0)),
                                                 Text(Transl(kv_self::trnsl_taiyaki, 0))}));
    ExpectNoErrors();
}

TEST_F(GodSelect, TheRandomGodIsOneShuffleOfTheUnlockedGods) {
    auto expected = [&](double seed, std::initializer_list<int> gods) {
        B("random_set_seed", {seed});
        kiv::Value list = B("ds_list_create", {});
        for (int g : gods) B("ds_list_add", {list, g});
        B("ds_list_shuffle", {list});
        return B("ds_list_find_value", {list, 0}).real();
    };
    auto drawn = [&](double seed) {
        B("random_set_seed", {seed});
        return Run(kiv_Script_godselect_randomgod, {}).real();
    };
    kiv::Var vormelin(g_GlobalObject, kv_global::vormelin.id);
    vormelin.set(2, false);
    SetGlobal(kv_global::debug, 1);  // changes nothing here
    std::set<double> seen;
    for (double seed = 1; seed <= 40; ++seed) {
        double god = drawn(seed);
        EXPECT_EQ(god, expected(seed, {6, 4, 3, 2})) << seed;
        seen.insert(god);
    }
    EXPECT_EQ(seen, (std::set<double>{2, 3, 4, 6}));
    for (auto cell : {std::pair{2, 8}, {9, 8}, {1, 0}, {11, 6}, {11, 7}}) Mark(cell.first, cell.second);
    vormelin.set(6, kv_switch::kSwitch6);
    vormelin.set(2, true);
    for (double seed : {3.0, 4.0, 5.0})
        EXPECT_EQ(drawn(seed), expected(seed, {6, 4, 3, 2, 5, 9, 7, 1, 10})) << seed;
    ExpectNoErrors();
}

// A continued run rebuilds the saved run (a save with none here: its
// defaults) and completes the summoning in the screen's first frame.
TEST_F(GodSelect, AContinuedRunCompletesInItsFirstFrameWithoutShowingTheCircle) {
    SetGlobal(kv_global::loading, true);
    SetGlobal(kv_global::backstory, 9);  // outside the table: background 1
    SetGlobal(kv_global::backstory_reminder, true);
    Make(kv_object::cardgod_godselect, 0, 0);
    HoldRunBuild();
    ASSERT_EQ(S(kv_self::page).real(), 1);
    Frames(1);
    EXPECT_TRUE(HasLine("[LOAD]: Selecting character portrait"));
    EXPECT_FALSE(Reported("playthrough_load"));
    EXPECT_EQ(Global(kv_global::oldgodactive).real(), 1);
    EXPECT_EQ(Screen(), nullptr);
    EXPECT_EQ(Global(kv_global::trt).real(), 1);
    EXPECT_EQ(Global(kv_global::backstory).real(), 0);
    EXPECT_FALSE(Global(kv_global::backstory_reminder).truth());
    // A second screen of the same continued run skips the continue.
    Lines().clear();
    Make(kv_object::cardgod_godselect, 0, 0);
    HoldRunBuild();
    Frames(1);
    EXPECT_FALSE(HasLine("Selecting character portrait"));
    EXPECT_NE(Screen(), nullptr);
}

// ---- The old god cards ----

class OldGodCard : public GodSelect {
protected:
    void SetUp() override {
        GodSelect::SetUp();
        SetGlobal(kv_global::back_name, "THE NIGHT SHIFT");
        SetGlobal(kv_global::contentperks, true);
        SetGlobal(kv_global::stat_vary, 1);
        SetGlobal(kv_global::game_loaded, false);
        SetGlobal(kv_global::language, 0);
    }
    kiv::Value C(QVObjectBase* card, const VariableRef& ref) const { return kiv::Var(card, ref.id).get(); }
};

struct CardCase {
    int god;
    int32_t object;
    int entry, image;
    const VariableRef* grid;
    int nameRow, textRow, ruleRow;  // 0: the text object's screen texts
};

TEST_F(OldGodCard, EachGodsCardTakesItsDefinition) {
    const CardCase cases[] = {
        {1, kv_object::cardgod_diruzodi, 1, 21, &kv_global::LOC_ichi, 69, 70, 71},
        {2, kv_object::cardgod_ithotu, 1, 1, &kv_global::LOC_home, 137, 138, 139},
        {3, kv_object::cardgod_athyola, 2, 3, &kv_global::LOC_home, 130, 0, 0},
        {4, kv_object::cardgod_gozu, 1, 2, &kv_global::LOC_home, 123, 124, 125},
        {5, kv_object::cardgod_ygothaeg, 1, 22, &kv_global::LOC_home, 116, 117, 118},
        {6, kv_object::cardgod_zavadev, 1, 10, &kv_global::LOC_home, 99, 100, 101},
        {7, kv_object::cardgod_kturufu, 1, 36, &kv_global::LOC_dec, 4, 0, 0},
        {9, kv_object::cardgod_herald, 1, 30, &kv_global::LOC_home, 144, 145, 146},
        {10, kv_object::cardgod_3al, 1, 29, &kv_global::LOC_ichi, 82, 77, 80},
    };
    const int32_t indices[] = {503, 504, 500, 505, 502, 497, 554, 594, 113};
    SetGlobal(kv_global::loading, true);  // god 3 gives no spell
    for (size_t i = 0; i < std::size(cases); ++i) {
        const CardCase& c = cases[i];
        EXPECT_EQ(c.object, indices[i]) << c.god;
        SetGlobal(kv_global::check_pantheon, 0);
        QVObjectBase* card = Make(c.object, 0, 0);
        ASSERT_NE(card, nullptr);
        kiv::Value grid = Global(*c.grid);
        auto row = [&](int r) { return Text(Run(kiv_Script_scrScript, {r, grid})); };
        EXPECT_EQ(C(card, kv_self::god_image).real(), c.image) << c.god;
        EXPECT_EQ(Text(C(card, kv_self::name)), row(c.nameRow)) << c.god;
        EXPECT_EQ(Text(C(card, kv_self::jap_name)), Text(Run(kiv_Script_scrScript_ext, {c.nameRow, grid, 1}))) << c.god;
        std::string text = c.textRow ? row(c.textRow) : Text(Transl(kv_self::oldgod_screentext, c.god));
        std::string rule = c.ruleRow ? row(c.ruleRow) : Text(Transl(kv_self::oldgod_screenrule, c.god));
        EXPECT_EQ(Text(C(card, kv_self::text)), text) << c.god;
        EXPECT_EQ(Text(C(card, kv_self::mod1)), Text(Transl(kv_self::oldgod_text, 4)) + ": " + rule) << c.god;
        EXPECT_EQ(Text(C(card, kv_self::mod2)), Text(Transl(kv_self::oldgod_text, 8)) + ": THE NIGHT SHIFT") << c.god;
        EXPECT_EQ(Text(C(card, kv_self::mod3)), Text(Transl(kv_self::oldgod_text, 5))) << c.god;
        EXPECT_EQ(Text(C(card, kv_self::mod4)), Text(Transl(kv_self::oldgod_text, 7))) << c.god;
        kiv::Value pantheon = Global(kv_global::check_pantheon);
        EXPECT_EQ(Text(pantheon[c.entry][0]), "yes") << c.god;
        EXPECT_EQ(C(card, kv_self::timer).real(), 30) << c.god;
        B("instance_destroy", {c.object});
    }
    // The texts are the game's own, not placeholders.
    QVObjectBase* card = Make(kv_object::cardgod_gozu, 0, 0);
    EXPECT_EQ(Text(C(card, kv_self::name)), "GOIZO");
    EXPECT_EQ(Text(C(card, kv_self::mod3)).find("[LOC"), std::string::npos);
    ExpectNoErrors();
}

TEST_F(OldGodCard, TheRuleLinesFollowTheRunsOptions) {
    struct Case {
        kiv::Value perks, vary;
        int perksText, varyText;  // element of oldgod_text; -1 "", -2 unset
    };
    const Case cases[] = {{true, 1, 5, 7}, {false, 0, 6, -1}, {kiv::Value(), kiv::Value(), -2, -2}};
    for (const Case& c : cases) {
        SetGlobal(kv_global::contentperks, c.perks);
        SetGlobal(kv_global::stat_vary, c.vary);
        QVObjectBase* card = Make(kv_object::cardgod_ithotu, 0, 0);
        auto expect = [&](const VariableRef& field, int which) {
            kiv::Value v = C(card, field);
            if (which == -2) EXPECT_TRUE(v.isUndefined() || RValue_Kind(v.v) == VALUE_UNSET);
            else if (which == -1) EXPECT_EQ(Text(v), "");
            else EXPECT_EQ(Text(v), Text(Transl(kv_self::oldgod_text, which)));
        };
        expect(kv_self::mod3, c.perksText);
        expect(kv_self::mod4, c.varyText);
    }
    ExpectNoErrors();
}

TEST_F(OldGodCard, GodsThreeAndSevenTakeTheirOwnLastStep) {
    SetGlobal(kv_global::loading, false);
    // The run's spell deck holds one spell: the new run's spell is that one.
    kiv::Value spells = B("ds_list_create", {});
    B("ds_list_add", {spells, kv_object::spl_002_regeneration});
    kiv::Var(FirstInstance(kv_object::overload), kv_self::spell_deck.id) = spells;
    B("instance_destroy", {kv_object::o_spell_small});
    Make(kv_object::cardgod_athyola, 0, 0);
    EXPECT_EQ(Count(kv_object::o_spell_small), 1) << "a new run's spell is due";
    errors().clear();
    Lines().clear();
    SetGlobal(kv_global::loading, true);
    Make(kv_object::cardgod_athyola, 0, 0);
    EXPECT_TRUE(HasLine("during athyola summon end - global.loading = true"));
    EXPECT_EQ(Count(kv_object::o_spell_small), 1) << "a loaded run has its spells already";
    SetGlobal(kv_global::kturufu_reason, 12);
    Make(kv_object::cardgod_kturufu, 0, 0);
    EXPECT_EQ(Global(kv_global::kturufu_reason).real(), 0);
    ExpectNoErrors();
}

TEST_F(OldGodCard, ContinueFillsTheOldGodTabStartsTheMusicAndEndsTheCard) {
    struct Case {
        int god;
        int32_t object;
        const VariableRef* grid;
        int name, skill, text;  // rows; 0: god 7's texts of the text object
        double image, godImage;
    };
    const Case cases[] = {
        {1, kv_object::cardgod_diruzodi, &kv_global::LOC_ichi, 73, 74, 75, 155, 8},
        {2, kv_object::cardgod_ithotu, &kv_global::LOC_home, 140, 148, 149, 33, 1},
        {3, kv_object::cardgod_athyola, &kv_global::LOC_home, 133, 150, 151, 35, 2},
        {4, kv_object::cardgod_gozu, &kv_global::LOC_home, 126, 154, 155, 34, 3},
        {5, kv_object::cardgod_ygothaeg, &kv_global::LOC_home, 119, 152, 153, 160, 7},
        {6, kv_object::cardgod_zavadev, &kv_global::LOC_home, 156, 157, 158, 32, 0},
        {7, kv_object::cardgod_kturufu, nullptr, 0, 0, 0, 48, 4},
        {9, kv_object::cardgod_herald, &kv_global::LOC_home, 147, 159, 160, 169, 9},
        {10, kv_object::cardgod_3al, &kv_global::LOC_ichi, 81, 82, 83, 170, 5},
    };
    // The hub steps beside the cards, on the run's reset state.
    Run(kiv_Script_game_init, {});
    SetGlobal(kv_global::challenge, 0);
    SetGlobal(kv_global::diruzodi_gaze, 0);
    SetGlobal(kv_global::loading, true);
    SetGlobal(kv_global::music_mystery, 56);
    SetGlobal(kv_global::music_combat, 56);
    QVObjectBase* menu = Make(kv_object::o_newgod, 0, 0);
    SetGlobal(kv_global::seedcode, 0);  // the run set-up's, which the town reads
    QVObjectBase* town = Make(kv_object::mac_town, 0, 0);
    Make(kv_object::o_spiral_black, 0, 0);
    Make(kv_object::perm_curtain, 0, 0);
    for (const Case& c : cases) {
        SetGlobal(kv_global::chosen_god, c.god);
        kiv::Var(town, kv_self::xxx.id) = 5;
        kiv::Var(town, kv_self::logo_index.id) = 5;
        QVObjectBase* card = Make(c.object, 0, 0);
        kiv::Var(card, kv_self::thing_pressed.id) = "continue";
        kiv_Object_cardgod_zavadev_Draw_0(card, card);
        RunFrames(1);
        EXPECT_EQ(Count(c.object), 0) << c.god;
        EXPECT_EQ(Count(kv_object::o_spiral_black) + Count(kv_object::perm_curtain), 0);
        auto row = [&](int r, const VariableRef& array) {
            return c.grid ? Text(Run(kiv_Script_scrScript, {r, Global(*c.grid)})) : Text(Transl(array, 7));
        };
        EXPECT_EQ(Text(kiv::Var(menu, kv_self::nazwa.id).get()), row(c.name, kv_self::oldgod_extra)) << c.god;
        EXPECT_EQ(Text(kiv::Var(menu, kv_self::skill_nazwa.id).get()), row(c.skill, kv_self::oldgod_screentitle)) << c.god;
        EXPECT_EQ(Text(kiv::Var(menu, kv_self::skill_text.id).get()), row(c.text, kv_self::oldgod_screenrule)) << c.god;
        EXPECT_EQ(kiv::Var(menu, kv_self::image.id).real(), c.image) << c.god;
        EXPECT_EQ(kiv::Var(menu, kv_self::god_image.id).real(), c.godImage) << c.god;
        // Set back to 0 by the card, then one step of the town's own drift.
        EXPECT_NEAR(kiv::Var(town, kv_self::xxx.id).real(), 0.2, 1e-9) << c.god;
        EXPECT_NEAR(kiv::Var(town, kv_self::logo_index.id).real(), 0.1, 1e-9) << c.god;
    }
    // A god without a tab leaves it as it was.
    SetGlobal(kv_global::chosen_god, 8);
    QVObjectBase* card = Make(kv_object::cardgod_zavadev, 0, 0);
    kiv::Var(card, kv_self::thing_pressed.id) = "continue";
    kiv_Object_cardgod_zavadev_Draw_0(card, card);
    EXPECT_EQ(kiv::Var(menu, kv_self::god_image.id).real(), 5);
    // Each "continue" hands over to the town, the room's own hub, which the
    // card leaves as it found it but for its two fields; nothing goes wrong.
    EXPECT_EQ(Count(kv_object::mac_town), 1);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---- God 10's effect order ----

TEST_F(OldGodCard, GodTenDrawsItsEffectOrderForANewGameAndRestoresASavedOne) {
    auto listOf = [&]() {
        std::vector<double> out;
        kiv::Value list = Global(kv_global::zal_list);
        for (int k = 0; k < (int)B("ds_list_size", {list}).real(); ++k) out.push_back(B("ds_list_find_value", {list, k}).real());
        return out;
    };
    auto slots = [&]() {
        std::vector<double> out;
        kiv::Value active = Global(kv_global::zal_active);
        for (int j = 0; j <= 4; ++j) out.push_back(active[j].real());
        return out;
    };
    // A new game: one shuffle of 0 to 6, drawn after the four curtain pieces
    // of the card's set-up have drawn theirs, and five empty slots.
    std::vector<std::vector<double>> orders;
    for (double seed : {31.0, 32.0}) {
        B("random_set_seed", {seed});
        Make(kv_object::cardgod_3al, 0, 0);
        B("random_set_seed", {seed});
        for (int piece = 0; piece < 4; ++piece) {
            B("choose", {0, 0, 0, 1});
            B("choose", {0, 1, 2, 3, 4, 5, 6, 7});
            B("random", {512});
            B("random", {288});
        }
        kiv::Value want = B("ds_list_create", {});
        B("ds_list_add", {want, 0, 1, 2, 3, 4, 5, 6});
        B("ds_list_shuffle", {want});
        std::vector<double> order = listOf();
        ASSERT_EQ(order.size(), 7u);
        for (int k = 0; k < 7; ++k) EXPECT_EQ(order[k], B("ds_list_find_value", {want, k}).real());
        std::vector<double> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<double>{0, 1, 2, 3, 4, 5, 6}));
        EXPECT_EQ(slots(), (std::vector<double>(5, 99)));
        orders.push_back(order);
    }
    EXPECT_NE(orders[0], orders[1]);
    // A continued run: the saved order (row 16, columns 1 to 7) and slots
    // (columns 8 to 12), copied as they are.
    kiv::Var data(g_GlobalObject, kv_global::continue_data.id);
    const double saved[] = {4, 6, 0, 2, 1, 5, 3, 4, 6, 99, 99, 7};
    for (int k = 0; k < 12; ++k) data.set(16, k + 1, saved[k]);
    SetGlobal(kv_global::game_loaded, true);
    double before = Global(kv_global::zal_list).real();
    Make(kv_object::cardgod_3al, 0, 0);
    EXPECT_NE(Global(kv_global::zal_list).real(), before) << "a new list for each run";
    EXPECT_EQ(listOf(), (std::vector<double>{4, 6, 0, 2, 1, 5, 3}));
    EXPECT_EQ(slots(), (std::vector<double>{4, 6, 99, 99, 7}));
    // Neither a new game nor a continued one: both stay.
    double list = Global(kv_global::zal_list).real();
    SetGlobal(kv_global::game_loaded, kiv::Value());
    Make(kv_object::cardgod_3al, 0, 0);
    EXPECT_EQ(Global(kv_global::zal_list).real(), list);
    EXPECT_EQ(slots(), (std::vector<double>{4, 6, 99, 99, 7}));
    ExpectNoErrors();
}

// ---- The in-run menu's basic panel ----

TEST_F(GodSelect, TheBasicPanelOffersTheLevelUpFromItsThreshold) {
    struct Case {
        double experience, ominous, onTheRun;
        bool notice, opens;  // the notice shows (its close button answers); a press opens the level-up
    };
    const Case cases[] = {
        {99, 0, 0, false, false}, {100, 0, 0, true, true},  {99.5, 0, 0, true, false}, {49, 0, 1, false, false},
        {50, 0, 1, true, true},   {119, 1, 0, false, false}, {120, 1, 0, true, true},  {70, 1, 1, true, true},
    };
    SetGlobal(kv_global::items, 5);
    SetGlobal(kv_global::maxitems, 4);
    SetGlobal(kv_global::number_of_spells, 1);
    SetGlobal(kv_global::maxspells, 3);
    SetGlobal(kv_global::level, 2);
    for (int k = 0; k <= 4; ++k) kiv::Var(g_GlobalObject, kv_global::newvalign.id).set(k, 0);
    QVObjectBase* menu = Make(kv_object::god_upper, 300, 0);
    kiv::Var(menu, kv_self::trigger_timer.id) = 1;
    for (const Case& c : cases) {
        SetGlobal(kv_global::experience, c.experience);
        SetGlobal(kv_global::status_ominousletter, c.ominous);
        SetGlobal(kv_global::status_ontherun, c.onTheRun);
        kiv::Var(menu, kv_self::upgraded.id) = true;
        kiv::Var(menu, kv_self::thing_pressed.id) = "upstop";
        Run(kiv_Script_newgod_drawbasicoptions, {}, menu);
        EXPECT_EQ(kiv::Var(menu, kv_self::upgraded.id).truth(), !c.notice) << c.experience;
        kiv::Var(menu, kv_self::thing_pressed.id) = "experience";
        int popups = Count(kv_object::o_popup);
        Run(kiv_Script_newgod_drawbasicoptions, {}, menu);
        EXPECT_EQ(Text(kiv::Var(menu, kv_self::thing_pressed.id).get()), "");
        EXPECT_EQ(Count(kv_object::o_cardupgrade), c.opens ? 1 : 0) << c.experience;
        EXPECT_EQ(Count(kv_object::o_popup), popups + (c.opens ? 0 : 1)) << c.experience;
        // A second press while the level-up is open makes no second one.
        kiv::Var(menu, kv_self::thing_pressed.id) = "experience";
        Run(kiv_Script_newgod_drawbasicoptions, {}, menu);
        EXPECT_EQ(Count(kv_object::o_cardupgrade), c.opens ? 1 : 0) << c.experience;
        B("instance_destroy", {kv_object::o_cardupgrade});
    }
    ExpectNoErrors();
}

}  // namespace
