// Character selection: the character definitions and the option helpers,
// and the screen itself played through readable input scripts (the same
// playback KV_INPUT uses): choices landing in the run state, locked entries
// refusing a click, the details panel's texts, the run starts with their
// random draws, and the challenge runs.
//
// The path to the screen runs through the run set-up screen and the game
// intro, which are not part of this game yet: the tests make the screen in
// the title menu's room, with the title menu itself taken away.
#include <cstdio>
#include <fstream>

#include "InputScript.h"
#include "RealGame.h"
#include "game/Switches.h"
#include "runtime/input/IO_Main.h"
#include "runtime/input/InputRecord.h"
#include "runtime/graphics/ViewMapping.h"
#include "runtime/graphics/Frame.h"
#include "runtime/graphics/TextureCodec.h"
#include "support/GfxTestKit.h"

void kiv_Object_cardgod_character_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace charselect_test {

namespace {

struct Box {
    int x1, y1, x2, y2;
    int cx() const { return (x1 + x2) / 2; }
    int cy() const { return (y1 + y2) / 2; }
};

class CharSelect : public RealGame {
protected:
    void SetUp() override {
        RealGame::SetUp();
        ASSERT_TRUE(BootToTheTitleMenu());
        B("instance_destroy", {kv_object::omenu_front});
        SetGlobal(kv_global::device, 99);
        SetGlobal(kv_global::vekdemo, 0);
        SetGlobal(kv_global::challenge, 0);
        SetGlobal(kv_global::skip_options, false);
        SetGlobal(kv_global::loading, false);
        SetGlobal(kv_global::debug, 0);
        RunFrames(1);
        errors().clear();
    }
    void TearDown() override {
        InputRecorder_Reset();
        RealGame::TearDown();
    }

    // The screen as the game intro makes it.
    QVObjectBase* Open() {
        screen_ = Make(kv_object::cardgod_character, 85, 24);
        return screen_;
    }
    kiv::Value S(const VariableRef& ref) const { return kiv::Var(screen_, ref.id).get(); }
    void SetS(const VariableRef& ref, const kiv::Value& v) { kiv::Var(screen_, ref.id) = v; }
    static std::string T(const kiv::Value& v) { return Text(v); }
    static void Mark(int row, int column, const char* token) {
        kiv::Var(g_GlobalObject, kv_global::achiev.id).set(row, column, kiv::Value(token));
    }
    static void DeveloperUnlock() { kiv::Var(g_GlobalObject, kv_global::vormelin.id).set(6, kv_switch::kSwitch6); }

    // The window position the runtime maps to a room position.
    static std::pair<int, int> Window(int x, int y) {
        int wx = 0, wy = 0;
        WindowPointFor(x, y, &wx, &wy);
        return {wx, wy};
    }
    // A click in the middle of a box, as a line of an input script.
    static std::string Click(int frame, const Box& b) {
        auto [wx, wy] = Window(b.cx(), b.cy());
        return "at frame " + std::to_string(frame) + " click " + std::to_string(wx) + " " + std::to_string(wy) + "\n";
    }
    static std::string Move(int frame, const Box& b) {
        auto [wx, wy] = Window(b.cx(), b.cy());
        return "at frame " + std::to_string(frame) + " move " + std::to_string(wx) + " " + std::to_string(wy) + "\n";
    }
    // Plays an input script from the next frame on.
    void Play(const std::string& script) {
        ASSERT_TRUE(input_script::Play("test_charselect_input_", script));
    }
    // Frames of the loop; the test process has no graphics device, so the
    // draw stage is left out and the screen's draw event, which handles its
    // presses, is run after each frame as that stage would.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // The old god selection that a start hands over to asks for the
            // run's build, which needs the run's reset, not written yet: the
            // request is taken back.
            SetGlobal(kv_global::game_start, 0);
            RunFrames(1);
            if (QVObjectBase* screen = FirstInstance(kv_object::cardgod_character))
                kiv_Object_cardgod_character_Draw_0(screen, screen);
        }
    }
    // The pointer held over a box for a frame.
    void HoverOn(const Box& b) {
        InputRecorder_Reset();
        Play(Move(0, b) + "at frame 5 end\n");
        Frames(1);
    }
    // Plays one click on a box and runs the frames it takes to land.
    void ClickOn(const Box& b) {
        InputRecorder_Reset();
        Play(Click(0, b));
        Frames(3);
    }

    QVObjectBase* screen_ = nullptr;
};

// The grid's buttons and the main page's buttons, in room pixels.
const Box kChar[15] = {{150, 19, 167, 36}, {3, 19, 20, 36},  {24, 19, 41, 36},   {45, 19, 62, 36},  {66, 19, 83, 36},
                       {87, 19, 104, 36},  {108, 19, 125, 36}, {129, 19, 146, 36}, {3, 40, 21, 57},  {45, 40, 62, 57},
                       {66, 40, 83, 57},   {24, 40, 41, 57},  {108, 40, 125, 57}, {129, 40, 146, 57}, {87, 40, 104, 57}};
const Box kBackground[13] = {{279, 19, 296, 36}, {300, 19, 317, 36}, {321, 19, 338, 36}, {342, 19, 359, 36},
                             {363, 19, 380, 36}, {384, 19, 401, 36}, {405, 19, 422, 36}, {426, 19, 444, 36},
                             {447, 19, 464, 36}, {447, 40, 464, 57}, {426, 40, 444, 57}, {405, 40, 422, 57},
                             {384, 40, 401, 57}};
const Box kRandom{268, 310, 364, 329}, kContinue{369, 310, 465, 329}, kDifficulty{167, 310, 263, 329};
const Box kTimeline{428, 286, 464, 303}, kCharacterEq{385, 286, 421, 303}, kItemVary{342, 286, 378, 303};

// ---- The character definitions and the option helpers ----

TEST_F(CharSelect, EachCharacterDefinitionGivesItsStatsBonusPortraitAndTexts) {
    struct Case {
        int index;
        double str, dex, per, kno, cha, luc, faith, bonus, portrait;
        int gender;  // -1: drawn
        const char *name, *type1, *type2, *saved;
    };
    const Case cases[] = {
        {0, 5, 7, 7, 8, 6, 6, 0, 0, 307, 0, "MARA VELL", "The night nurse", "Knows the dead by their charts", "Mara"},
        {1, 7, 8, 7, 5, 6, 6, 0, 1, 156, 0, "TOBIAS KERN", "The courier", "Fast legs, faster excuses", "Tobias"},
        {2, 8, 6, 7, 5, 7, 6, 0, 2, 157, 1, "EDDA HOLM", "The boxer", "Hits first, asks never", "Edda"},
        {3, 5, 6, 6, 6, 8, 6, 0, 3, 159, 0, "PERCIVAL ODDE", "The salesman", "Could sell rope to a hanged man", "Percival"},
        {4, 7, 5, 8, 7, 6, 6, 0, 4, 152, 1, "JUNO MARSH", "The photographer", "Sees what the lens sees", "Juno"},
        {5, 6, 5, 7, 8, 7, 6, 0, 5, 153, 0, "ILSE BRANN", "The librarian", "Has read the books you should not", "Ilse"},
        {6, 5, 4, 3, 4, 3, 6, 0, 6, 158, 0, "SILAS CRANE", "The parolee", "Out early, for good behaviour", "Silas"},
        {7, 6, 4, 6, 6, 5, 6, 0, 7, 155, 0, "HUGO PELL", "The tired father", "Drinks to forget what he saw", "Hugo"},
        {8, 4, 5, 4, 6, 5, 3, 0, 8, 301, 0, "NELL ASHBY", "The runaway", "Small, quiet and always hungry", "Nell"},
        {9, 3, 4, 5, 4, 3, 6, 0, 9, 151, 1, "WREN DOLE", "The student", "Borrowed the wrong book", "Wren"},
        {10, 6, 6, 5, 7, 4, 5, 100, 10, 154, 1, "SISTER AGNE", "The believer", "Her faith is a weapon", "Agne"},
        {11, 5, 5, 5, 5, 5, 6, 0, 11, 245, 0, "ROOK", "The stranger", "Nobody remembers him arriving", "Rook"},
        {12, 6, 6, 4, 5, 7, 4, 0, 12, 150, -1, "THE TWINS", "Two of them, or one?", "They finish each other's screams", "Twins"},
        {13, 6, 4, 7, 5, 5, 6, 0, 13, 316, 0, "OSWIN FAYE", "The medium", "Talks to the other side", "Oswin"},
        {15, 5, 6, 6, 6, 8, 6, 0, 3, 311, 0, "PERCIVAL ODDE", "The salesman", "Could sell rope to a hanged man", "Percival"},
    };
    QVObjectBase* holder = Make(kv_object::cardgod_godselect, 0, 0);
    kiv::Var progress(holder, kv_self::progress_character.id);
    for (const Case& c : cases) {
        SetGlobal(kv_global::isCharacter_custom, 4);
        SetGlobal(kv_global::character_gender, 7);
        progress = c.index;
        Run(kiv_Script_script_newcharacter, {}, holder);
        SCOPED_TRACE(c.index);
        const VariableRef* stats[] = {&kv_global::strength, &kv_global::dexterity, &kv_global::perception,
                                      &kv_global::knowledge, &kv_global::charisma, &kv_global::luck};
        const double want[] = {c.str, c.dex, c.per, c.kno, c.cha, c.luc};
        for (int s = 0; s < 6; ++s) EXPECT_EQ(Global(*stats[s]).real(), want[s]) << stats[s]->name;
        EXPECT_EQ(Global(kv_global::ruza_faith).real(), c.faith);
        EXPECT_EQ(Global(kv_global::start_bonus).real(), c.bonus);
        EXPECT_EQ(Global(kv_global::char_portrait).real(), c.portrait);
        EXPECT_EQ(Global(kv_global::isCharacter_custom).real(), 99);
        double gender = Global(kv_global::character_gender).real();
        if (c.gender < 0) EXPECT_TRUE(gender == 0 || gender == 1);
        else EXPECT_EQ(gender, c.gender);
        EXPECT_EQ(kiv::Var(holder, kv_self::char_sprite.id).real(), c.index);
        EXPECT_EQ(T(kiv::Var(holder, kv_self::char_name.id)), std::string("--") + c.name + "--");
        // The Japanese column of the name row, not the English name.
        std::string japanese = T(kiv::Var(holder, kv_self::char_japanese.id));
        EXPECT_FALSE(japanese.empty());
        EXPECT_NE(japanese, c.name);
        EXPECT_EQ(T(kiv::Var(holder, kv_self::char_type.id)),
                  std::string(c.type1) + "\r\n\t---\r\n\t" + c.type2 + "\r\n\t---");
        EXPECT_EQ(T(Global(kv_global::character_name)), c.saved);
    }
    // The random placeholder: its own plain texts, all stats 10, bonus 99,
    // and the gender of the character before it.
    SetGlobal(kv_global::character_gender, 7);
    progress = 14;
    Run(kiv_Script_script_newcharacter, {}, holder);
    EXPECT_EQ(T(kiv::Var(holder, kv_self::char_name.id)), "RANDOM");
    EXPECT_EQ(T(kiv::Var(holder, kv_self::char_type.id)), "Someone will answer the call. You learn who when the run begins.");
    EXPECT_EQ(T(Global(kv_global::character_name)), "WHO");
    EXPECT_EQ(Global(kv_global::start_bonus).real(), 99);
    EXPECT_EQ(Global(kv_global::char_portrait).real(), 160);
    EXPECT_EQ(Global(kv_global::luck).real(), 10);
    EXPECT_EQ(Global(kv_global::character_gender).real(), 7);
    // Outside 0 to 15 only the built-in mark changes.
    for (double n : {16.0, -1.0}) {
        SetGlobal(kv_global::isCharacter_custom, 3);
        progress = n;
        Run(kiv_Script_script_newcharacter, {}, holder);
        EXPECT_EQ(Global(kv_global::isCharacter_custom).real(), 99);
        EXPECT_EQ(Global(kv_global::start_bonus).real(), 99);
        EXPECT_EQ(T(kiv::Var(holder, kv_self::char_name.id)), "RANDOM");
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(CharSelect, CharacterTwelvesGenderIsOneDrawAtEachCall) {
    QVObjectBase* holder = Make(kv_object::cardgod_godselect, 0, 0);
    kiv::Var(holder, kv_self::progress_character.id) = 12;
    for (double seed : {1.0, 2.0, 3.0, 4.0}) {
        B("random_set_seed", {seed});
        Run(kiv_Script_script_newcharacter, {}, holder);
        double gender = Global(kv_global::character_gender).real();
        B("random_set_seed", {seed});
        EXPECT_EQ(B("choose", {0, 1}).real(), gender);
    }
}

TEST_F(CharSelect, BackgroundNumbersGiveTheirCodesAndCards) {
    struct Case {
        double number, code;
        const char *title, *first, *second;
    };
    const Case cases[] = {
        {16, 16, "UNKNOWN PAST", "Your past is left to chance.", "A background is drawn for you when the run begins."},
        {1, 0, "NEWCOMER", "You moved to town last week. Nobody knows you, and you know nobody.",
         "No help and no burden: the town is as strange to you as you are to it."},
        {6, 7, "WIDOWED", "You lost someone, and the house still feels full.", "Grief steadies your reason and weighs on your body."},
        {7, 8, "VETERAN", "You came back from a war nobody talks about.", "You are tougher in a fight and harder to frighten with blood."},
        {8, 5, "SMOKER", "You need something to get through the day.", "Cigarettes steady you, and you run out of them faster."},
        {9, 6, "ORPHAN", "You grew up in the children's home on the hill.", "You are used to being alone; allies are harder to keep."},
        {10, 10, "HEIR", "A distant relative left you a house in this town.",
         "You start with more money and a house full of someone else's secrets."},
        {11, 11, "FUGITIVE", "You are hiding from someone who is still looking.", "You move quietly, but the police are no friends of yours."},
        {12, 12, "WITNESS", "As a child you saw something in the woods.", "You remember more than the others do, and it remembers you."},
    };
    QVObjectBase* holder = Make(kv_object::cardgod_godselect, 0, 0);
    for (const Case& c : cases) {
        kiv::Var(holder, kv_self::thing_pressed.id) = "continue";
        Run(kiv_Script_options_background, {c.number}, holder);
        SCOPED_TRACE(c.number);
        EXPECT_EQ(Global(kv_global::backstory).real(), c.code);
        EXPECT_EQ(kiv::Var(holder, kv_self::progress_background.id).real(), c.number);
        std::string body = std::string(c.first) + "\r\n \r\n" + c.second;
        EXPECT_EQ(T(kiv::Var(holder, kv_self::char_back.id)), c.title);
        EXPECT_EQ(T(Global(kv_global::back_name)), c.title);
        EXPECT_EQ(T(kiv::Var(holder, kv_self::char_backtext.id)), body);
        EXPECT_EQ(T(Global(kv_global::backstory_saved)[0]), c.title);
        EXPECT_EQ(T(Global(kv_global::backstory_saved)[1]), body);
        EXPECT_EQ(T(kiv::Var(holder, kv_self::thing_pressed.id)), "");
    }
    // A number without an entry keeps the code and card, yet uses up the press.
    for (double n : {0.0, 13.0, 15.0}) {
        kiv::Var(holder, kv_self::thing_pressed.id) = "continue";
        Run(kiv_Script_options_background, {n}, holder);
        EXPECT_EQ(Global(kv_global::backstory).real(), 12);
        EXPECT_EQ(T(kiv::Var(holder, kv_self::char_back.id)), "WITNESS");
        EXPECT_EQ(T(kiv::Var(holder, kv_self::thing_pressed.id)), "");
        EXPECT_EQ(kiv::Var(holder, kv_self::progress_background.id).real(), n);
    }
}

TEST_F(CharSelect, TheDifficultyHelperCyclesZeroOneTwoAndKeepsThreeAndFour) {
    QVObjectBase* holder = Make(kv_object::cardgod_godselect, 0, 0);
    auto back = [&] { return T(kiv::Var(holder, kv_self::difficulty_back.id)); };
    auto text = [&] { return T(kiv::Var(holder, kv_self::difficulty_backtext.id)); };
    struct Case {
        double from, to;
        const char *title, *text;
    };
    const Case cases[] = {
        {0, 1, "--NORMAL--", "Starting stamina: 17#Starting reason: 17#--#Enemies and tests as the town intends them.#--#Doom rises at its usual pace."},
        {1, 2, "--HARD--", "Starting stamina: 13#Starting reason: 13#--#Enemies hit harder and tests are stricter.#--#Doom rises at its usual pace."},
        {2, 0, "--EASY--", "Starting stamina: 21#Starting reason: 21#--#Enemies hit softer and tests are kinder.#--#Doom rises slowly."},
        {3, 3, "--VERY HARD--", "Starting stamina: 13#Starting reason: 13#--#Enemies hit harder and tests are stricter.#--#Doom rises at its usual pace.#Every stat but luck starts one lower.#There is no second chance."},
        {4, 4, "--STORY--", "Starting stamina: 21#Starting reason: 21#--#Enemies hit softer and tests are kinder.#--#Doom rises slowly.#Made for reading the story: setbacks are gentle."},
    };
    for (const Case& c : cases) {
        SetGlobal(kv_global::difficulty, c.from);
        Run(kiv_Script_options_difficulty, {}, holder);
        EXPECT_EQ(Global(kv_global::difficulty).real(), c.to) << c.from;
        EXPECT_EQ(back(), c.title);
        EXPECT_EQ(text(), c.text);
    }
    for (double odd : {5.0, -1.0}) {
        SetGlobal(kv_global::difficulty, odd);
        Run(kiv_Script_options_difficulty, {}, holder);
        EXPECT_EQ(Global(kv_global::difficulty).real(), odd);
        EXPECT_EQ(back(), "--STORY--");
    }
}

// ---- The screen ----

TEST_F(CharSelect, TheScreenOpensOnCharacterZeroBackgroundOneAndThePassedDifficulty) {
    struct Case {
        bool passed;
        double temp, difficulty;
        const char* title;
    };
    const Case cases[] = {{false, 3, 1, "--NORMAL--"}, {true, 0, 0, "--EASY--"},  {true, 1, 1, "--NORMAL--"},
                          {true, 2, 2, "--HARD--"},    {true, 3, 3, "--VERY HARD--"}, {true, 4, 4, "--STORY--"},
                          {true, 99, 1, "--NORMAL--"}};
    for (const Case& c : cases) {
        SetGlobal(kv_global::diff_newspaper, c.passed);
        SetGlobal(kv_global::temp_difficulty, c.temp);
        SetGlobal(kv_global::cigarettes, 5);
        Open();
        SCOPED_TRACE(c.temp);
        EXPECT_EQ(Global(kv_global::difficulty).real(), c.difficulty);
        EXPECT_EQ(T(S(kv_self::difficulty_back)), c.title);
        EXPECT_EQ(S(kv_self::x).real(), 0);
        EXPECT_EQ(S(kv_self::y).real(), 0);
        EXPECT_EQ(S(kv_self::progress_character).real(), 0);
        EXPECT_EQ(S(kv_self::progress_background).real(), 0);
        EXPECT_EQ(Global(kv_global::backstory).real(), 0);
        EXPECT_EQ(T(S(kv_self::char_back)), "NEWCOMER");
        EXPECT_EQ(T(S(kv_self::char_name)), "--MARA VELL--");
        EXPECT_EQ(Global(kv_global::start_bonus).real(), 0);
        EXPECT_EQ(Global(kv_global::stat_vary).real(), 0);
        EXPECT_EQ(Global(kv_global::cigarettes).real(), 0);
        // The portrait's reveal: slot 0, sheet 165, the character's frame.
        EXPECT_EQ(S(kv_self::asprite)[0].real(), 165);
        EXPECT_EQ(S(kv_self::aimage)[0].real(), 0);
        EXPECT_EQ(S(kv_self::aypart)[0].real(), 6);
        B("instance_destroy", {kv_object::cardgod_character});
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// Every character and background chosen with a click lands in the run
// state; with everything open (debug, the developer unlock and its two
// achievements). A second click on button 4 gives character 3's second look.
TEST_F(CharSelect, EachCharacterAndBackgroundClickedLandsInTheRunState) {
    SetGlobal(kv_global::debug, 1);
    DeveloperUnlock();
    Mark(11, 2, kv_token::kAchiev_11_2);
    Mark(11, 8, kv_token::kAchiev_11_8);
    // Backgrounds 2 to 6 have no debug override.
    Mark(7, 2, kv_token::kAchiev_7_2);
    Mark(7, 3, kv_token::kAchiev_7_3);
    Mark(7, 4, kv_token::kAchiev_7_4);
    Mark(7, 5, kv_token::kAchiev_7_5);
    Mark(2, 7, kv_token::kAchiev_2_7);
    Open();
    Frames(2);
    struct CharCase {
        int button;
        double number, bonus, portrait;
        const char* name;
    };
    const CharCase characters[] = {
        {1, 0, 0, 307, "--MARA VELL--"},  {2, 1, 1, 156, "--TOBIAS KERN--"}, {3, 2, 2, 157, "--EDDA HOLM--"},
        {4, 3, 3, 159, "--PERCIVAL ODDE--"}, {4, 15, 3, 311, "--PERCIVAL ODDE--"}, {4, 3, 3, 159, "--PERCIVAL ODDE--"},
        {5, 4, 4, 152, "--JUNO MARSH--"}, {6, 5, 5, 153, "--ILSE BRANN--"}, {7, 6, 6, 158, "--SILAS CRANE--"},
        {8, 7, 7, 155, "--HUGO PELL--"},  {9, 8, 8, 301, "--NELL ASHBY--"}, {10, 9, 9, 151, "--WREN DOLE--"},
        {11, 10, 10, 154, "--SISTER AGNE--"}, {12, 11, 11, 245, "--ROOK--"}, {13, 12, 12, 150, "--THE TWINS--"},
        {14, 13, 13, 316, "--OSWIN FAYE--"}, {0, 14, 99, 160, "RANDOM"},
    };
    for (const CharCase& c : characters) {
        ClickOn(kChar[c.button]);
        SCOPED_TRACE("char" + std::to_string(c.button));
        EXPECT_EQ(S(kv_self::progress_character).real(), c.number);
        EXPECT_EQ(Global(kv_global::start_bonus).real(), c.bonus);
        EXPECT_EQ(Global(kv_global::char_portrait).real(), c.portrait);
        EXPECT_EQ(T(S(kv_self::char_name)), c.name);
        EXPECT_EQ(S(kv_self::aimage)[0].real(), c.number) << "the portrait's reveal starts again";
        EXPECT_EQ(T(S(kv_self::thing_pressed)), "");
    }
    const double codes[13] = {16, 0, 1, 2, 3, 4, 7, 8, 5, 6, 10, 11, 12};
    for (int b = 12; b >= 0; --b) {
        ClickOn(kBackground[b]);
        EXPECT_EQ(S(kv_self::progress_background).real(), b == 0 ? 16 : b) << b;
        EXPECT_EQ(Global(kv_global::backstory).real(), codes[b]) << b;
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(CharSelect, LockedAndHiddenEntriesRefuseAClick) {
    Open();
    Frames(2);
    ClickOn(kChar[2]);
    ASSERT_EQ(S(kv_self::progress_character).real(), 1);
    // With nothing recorded: the locks and the hidden buttons.
    for (int button : {6, 7, 8, 9, 10, 11, 12, 13, 14}) {
        ClickOn(kChar[button]);
        EXPECT_EQ(S(kv_self::progress_character).real(), 1) << button;
    }
    for (int b = 2; b <= 12; ++b) {
        ClickOn(kBackground[b]);
        EXPECT_EQ(Global(kv_global::backstory).real(), 0) << b;
    }
    // An achievement earned in the run still in progress does not count;
    // the recorded token does.
    kiv::Var(g_GlobalObject, kv_global::achiev.id).set(6, 2, kiv::Value("yes"));
    ClickOn(kChar[6]);
    EXPECT_EQ(S(kv_self::progress_character).real(), 1);
    Mark(6, 2, kv_token::kAchiev_6_2);
    ClickOn(kChar[6]);
    EXPECT_EQ(S(kv_self::progress_character).real(), 5);
    // The developer's two characters need both the unlock (which the
    // desktop start-up sets) and their achievement.
    kiv::Var(g_GlobalObject, kv_global::vormelin.id).set(6, 0);
    Mark(11, 2, kv_token::kAchiev_11_2);
    ClickOn(kChar[12]);
    EXPECT_EQ(S(kv_self::progress_character).real(), 5);
    DeveloperUnlock();
    ClickOn(kChar[12]);
    EXPECT_EQ(S(kv_self::progress_character).real(), 11);
    // A press left over for a closed character is ignored even with the
    // grid not shown.
    SetGlobal(kv_global::skip_options, true);
    SetS(kv_self::thing_pressed, "char13");
    kiv_Object_cardgod_character_Draw_0(screen_, screen_);
    EXPECT_EQ(S(kv_self::progress_character).real(), 11);
    EXPECT_EQ(T(S(kv_self::thing_pressed)), "char13");
    SetS(kv_self::thing_pressed, "char03");
    kiv_Object_cardgod_character_Draw_0(screen_, screen_);
    EXPECT_EQ(S(kv_self::progress_character).real(), 2);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(CharSelect, CharactersFromModsHaveNoSlotsWithoutMods) {
    Open();
    Frames(2);
    // A click where the first mod slot would be chooses nothing.
    ClickOn(Box{3, 61, 20, 78});
    EXPECT_EQ(S(kv_self::progress_character).real(), 0);
    EXPECT_EQ(Global(kv_global::isCharacter_custom).real(), 99);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(CharSelect, TheRunOptionsAndTheDifficultyButtonStep) {
    Open();
    Frames(2);
    SetGlobal(kv_global::timeline, 0);
    const double timelines[] = {1, 99, 0, 1};
    for (double want : timelines) {
        ClickOn(kTimeline);
        EXPECT_EQ(Global(kv_global::timeline).real(), want);
    }
    SetGlobal(kv_global::contentperks, 1);
    ClickOn(kCharacterEq);
    EXPECT_FALSE(Global(kv_global::contentperks).truth());
    ClickOn(kCharacterEq);
    EXPECT_TRUE(Global(kv_global::contentperks).truth());
    SetGlobal(kv_global::stat_vary, 2);
    ClickOn(kItemVary);
    EXPECT_EQ(Global(kv_global::stat_vary).real(), 0);
    ClickOn(kItemVary);
    EXPECT_EQ(Global(kv_global::stat_vary).real(), 1);
    // The button's own cycle, with single dashes in its cards.
    const double cycle[] = {2, 3, 4, 0, 1};
    const char* titles[] = {"-HARD-", "-VERY HARD-", "-STORY-", "-EASY-", "-NORMAL-"};
    for (int i = 0; i < 5; ++i) {
        SetGlobal(kv_global::body, 3);
        ClickOn(kDifficulty);
        EXPECT_EQ(Global(kv_global::difficulty).real(), cycle[i]);
        EXPECT_EQ(T(S(kv_self::difficulty_back)), titles[i]);
        EXPECT_EQ(Global(kv_global::body).real(), 30);
        EXPECT_EQ(Global(kv_global::sanity).real(), 30);
    }
    EXPECT_EQ(T(S(kv_self::difficulty_backtext)),
              "Starting stamina: 17#Starting reason: 17#-#Enemies and tests as the town intends them.#-#Doom rises at its usual pace.");
    SetGlobal(kv_global::difficulty, 7);
    ClickOn(kDifficulty);
    EXPECT_EQ(Global(kv_global::difficulty).real(), 7);
    EXPECT_EQ(T(S(kv_self::difficulty_back)), "-NORMAL-");
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(CharSelect, ContinueStartsTheRunWithTheChosenCharacterAndBackground) {
    Open();
    Frames(2);
    ClickOn(kChar[5]);
    ClickOn(kBackground[1]);
    ClickOn(kContinue);
    EXPECT_EQ(Count(kv_object::cardgod_character), 0);
    EXPECT_EQ(Count(kv_object::cardgod_godselect), 1);
    EXPECT_EQ(Global(kv_global::random_game).real(), 0);
    EXPECT_EQ(Global(kv_global::start_bonus).real(), 4);
    EXPECT_EQ(Global(kv_global::backstory).real(), 0);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// The random background of the first button is drawn from the pool when the
// run starts: with nothing recorded, background 1.
TEST_F(CharSelect, ContinueReplacesTheRandomBackground) {
    Open();
    Frames(2);
    ClickOn(kBackground[0]);
    ASSERT_EQ(Global(kv_global::backstory).real(), 16);
    ClickOn(kContinue);
    EXPECT_EQ(Global(kv_global::backstory).real(), 0);
    EXPECT_EQ(Count(kv_object::cardgod_godselect), 1);
}

// The random start's draws, in order: the timeline, the character pool's
// shuffle, the background pool's shuffle, then item variation.
TEST_F(CharSelect, TheRandomStartsDrawsRepeatForASeed) {
    SetGlobal(kv_global::debug, 1);
    Mark(7, 2, kv_token::kAchiev_7_2);
    Mark(7, 3, kv_token::kAchiev_7_3);
    for (double seed : {11.0, 12.0, 13.0}) {
        Open();
        Frames(2);
        B("random_set_seed", {seed});
        SetS(kv_self::thing_pressed, "random");
        kiv_Object_cardgod_character_Draw_0(screen_, screen_);
        double timeline = Global(kv_global::timeline).real(), character = Global(kv_global::start_bonus).real();
        double backstory = Global(kv_global::backstory).real(), vary = Global(kv_global::stat_vary).real();
        B("random_set_seed", {seed});
        double wantTimeline = B("choose", {99, 0, 0, 0, 1, 1}).real();
        kiv::Value chars = B("ds_list_create", {});
        // Debug opens 5, 6, 7, 10 and 8 (not 9, which needs its achievement).
        B("ds_list_add", {chars, 0, 1, 2, 3, 4, 5, 6, 7, 10, 8});
        B("ds_list_shuffle", {chars});
        kiv::Value backgrounds = B("ds_list_create", {});
        B("ds_list_add", {backgrounds, 1, 2, 3});
        B("ds_list_shuffle", {backgrounds});
        EXPECT_EQ(timeline, wantTimeline);
        EXPECT_EQ(character, B("ds_list_find_value", {chars, 0}).real());
        EXPECT_EQ(backstory, B("ds_list_find_value", {backgrounds, 0}).real() - 1);
        EXPECT_EQ(vary, B("choose", {0, 1}).real());
        EXPECT_EQ(Global(kv_global::random_game).real(), 1);
        EXPECT_EQ(Count(kv_object::cardgod_character), 0);
        EXPECT_EQ(Count(kv_object::o_curtain_big), 3);  // the start's, and the old god selection's two
        B("instance_destroy", {kv_object::cardgod_godselect});
        B("instance_destroy", {kv_object::o_curtain_big});
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// The quick start of the run set-up's quick mode happens in the first drawn
// frame: no curtain, and its draws in their order.
TEST_F(CharSelect, TheQuickStartDrawsRepeatForASeed) {
    const char* tokens[] = {kv_token::kAchiev_7_2, kv_token::kAchiev_7_3, kv_token::kAchiev_7_4, kv_token::kAchiev_7_5};
    for (int k = 2; k <= 5; ++k) Mark(7, k, tokens[k - 2]);
    SetGlobal(kv_global::skip_options, true);
    SetGlobal(kv_global::skip_option, "quick");
    for (double seed : {21.0, 22.0}) {
        Open();
        B("random_set_seed", {seed});
        kiv_Object_cardgod_character_Draw_0(screen_, screen_);
        double vary = Global(kv_global::stat_vary).real(), character = Global(kv_global::start_bonus).real();
        double perks = Global(kv_global::contentperks).real(), backstory = Global(kv_global::backstory).real();
        B("random_set_seed", {seed});
        EXPECT_EQ(vary, B("choose", {0, 1}).real());
        kiv::Value chars = B("ds_list_create", {});
        B("ds_list_add", {chars, 0, 1, 2, 3, 4});
        B("ds_list_shuffle", {chars});
        EXPECT_EQ(character, B("ds_list_find_value", {chars, 0}).real());
        EXPECT_EQ(perks, B("choose", {true, true, false}).real());
        kiv::Value backgrounds = B("ds_list_create", {});
        B("ds_list_add", {backgrounds, 1, 2, 3, 4, 5});
        B("ds_list_shuffle", {backgrounds});
        const double codes[] = {0, 0, 1, 2, 3, 4};
        EXPECT_EQ(backstory, codes[(int)B("ds_list_find_value", {backgrounds, 0}).real()]);
        EXPECT_EQ(Count(kv_object::cardgod_character), 0);
        EXPECT_EQ(Count(kv_object::o_curtain_big), 2);  // only the old god selection's two
        EXPECT_EQ(Count(kv_object::cardgod_godselect), 1);
        B("instance_destroy", {kv_object::cardgod_godselect});
        B("instance_destroy", {kv_object::o_curtain_big});
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(CharSelect, TheActivityStartTakesCharacterOneAtOnce) {
    SetGlobal(kv_global::skip_options, true);
    SetGlobal(kv_global::skip_option, "activity");
    SetGlobal(kv_global::timeline, 1);
    Open();
    Frames(2);
    EXPECT_EQ(Count(kv_object::cardgod_character), 0);
    EXPECT_EQ(Count(kv_object::cardgod_godselect), 1);
    EXPECT_EQ(Global(kv_global::start_bonus).real(), 1);
    EXPECT_EQ(Global(kv_global::timeline).real(), 0);
    EXPECT_EQ(Global(kv_global::random_game).real(), 1);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---- The challenge page ----

TEST_F(CharSelect, AChallengeClickedSetsItsRunUp) {
    struct Case {
        Box button;
        double challenge, bonus, backstory, difficulty;
    };
    const Case cases[] = {
        {{210, 21, 258, 83}, 1, 0, 0, 1}, {{105, 21, 153, 83}, 2, 2, 0, 1}, {{157, 21, 206, 83}, 3, 7, 0, 2},
        {{50, 20, 101, 84}, 4, 6, 0, 2},  {{262, 21, 311, 83}, 5, 3, 3, 2}, {{316, 20, 364, 83}, 6, 9, 0, 2},
        {{370, 21, 418, 83}, 7, 5, 0, 2},
    };
    SetGlobal(kv_global::debug, 1);
    for (bool boost : {false, true}) {
        for (const Case& c : cases) {
            SetGlobal(kv_global::challenge, 99);
            Open();
            Frames(2);
            if (boost) ClickOn(Box{460, 298, 622, 330});
            EXPECT_EQ(S(kv_self::challenge_diff).real(), boost ? 1 : 0);
            ClickOn(c.button);
            SCOPED_TRACE(c.challenge);
            EXPECT_EQ(Global(kv_global::challenge).real(), c.challenge);
            EXPECT_EQ(Global(kv_global::start_bonus).real(), c.bonus);
            EXPECT_EQ(Global(kv_global::backstory).real(), c.backstory);
            EXPECT_EQ(Global(kv_global::difficulty).real(), boost ? 3 : c.difficulty);
            EXPECT_EQ(Global(kv_global::random_game).real(), 0);
            EXPECT_EQ(Count(kv_object::cardgod_character), 0);
            EXPECT_EQ(Count(kv_object::cardgod_godselect), 1);
            B("instance_destroy", {kv_object::cardgod_godselect});
        }
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(CharSelect, ALockedChallengeRefusesAClickAndHasNoDescription) {
    SetGlobal(kv_global::challenge, 99);
    Open();
    Frames(2);
    HoverOn(Box{157, 21, 206, 83});
    EXPECT_EQ(T(S(kv_self::challenge_up)), "");
    EXPECT_EQ(S(kv_self::challenge_portrait).real(), 16);
    ClickOn(Box{157, 21, 206, 83});
    EXPECT_EQ(Count(kv_object::cardgod_character), 1);
    EXPECT_EQ(Global(kv_global::challenge).real(), 99);
    // Its character's achievement opens it.
    Mark(10, 3, kv_token::kAchiev_10_3);
    HoverOn(Box{262, 21, 311, 83});
    EXPECT_EQ(T(S(kv_self::challenge_up)), "RENT DAY");
    EXPECT_EQ(S(kv_self::challenge_portrait).real(), 3);
    EXPECT_EQ(T(S(kv_self::challenge_string)),
              "The rent is due and the wallet is empty.#----------##\r\nRating: **\r\nDifficulty: HARD\r\n"
              "Character: Percival\r\nBackground: INDEBTED#Old god: chosen for you#----#Rule: Pay the landlord before "
              "the last mystery.");
    // The December challenge takes its texts from the text object.
    Mark(6, 2, kv_token::kAchiev_6_2);
    HoverOn(Box{370, 21, 418, 83});
    EXPECT_EQ(T(S(kv_self::challenge_up)), "LITTLE PROJECT");
    EXPECT_EQ(S(kv_self::challenge_portrait).real(), 5);
    EXPECT_EQ(T(S(kv_self::challenge_string)).rfind("A winter project gets out of hand.#", 0), 0u);
    ClickOn(Box{157, 21, 206, 83});
    EXPECT_EQ(Global(kv_global::challenge).real(), 3);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// Q on any page stops the sounds and goes back to the first room.
TEST_F(CharSelect, TheQuitKeyLeavesForTheFirstRoom) {
    for (double challenge : {0.0, 99.0}) {
        SetGlobal(kv_global::challenge, challenge);
        Open();
        Frames(2);
        InputRecorder_Reset();
        Play("at frame 0 key Q tap\n");
        Frames(2);
        EXPECT_EQ(g_RoomIndex, kv_room::init_room1) << challenge;
        EXPECT_EQ(Count(kv_object::cardgod_character), 0);
        InputRecorder_Reset();
        RunFrames(60);
        ASSERT_EQ(g_RoomIndex, kv_room::menu_room);
        B("instance_destroy", {kv_object::omenu_front});
        SetGlobal(kv_global::vekdemo, 0);
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

}  // namespace

// ---- The hub menu's portrait ----

// The debug key redraws the face and the outfit with two draws; the marks
// of a character from a mod come from its row, 999 meaning none.
TEST_F(CharSelect, ThePortraitsDebugKeyAndAModCharactersMarks) {
    QVObjectBase* hub = Make(kv_object::o_newgod, 512, 0);
    // Only the portrait's host here: the hub's own step and timers want a
    // run's state, which this test does not build.
    B("instance_deactivate_object", {kv_object::o_newgod});
    kiv::Var(hub, kv_self::char_x.id) = -5;
    kiv::Var(hub, kv_self::char_outfit.id) = true;
    SetGlobal(kv_global::isCharacter_custom, 99);
    SetGlobal(kv_global::char_portrait, 152);
    SetGlobal(kv_global::body, 0);
    SetGlobal(kv_global::sanity, 12);
    SetGlobal(kv_global::cloth, 3);
    kiv::Var(g_GlobalObject, kv_global::character.id).set(0, 0);
    kiv::Var(g_GlobalObject, kv_global::heiress.id).set(1, 0);
    SetGlobal(kv_global::status_brokennose, 1);
    SetGlobal(kv_global::item_sml_name, "Nothing");
    SetGlobal(kv_global::item_acc_name, "Nothing");
    SetGlobal(kv_global::debug, 1);
    for (double seed : {3.0, 4.0, 5.0}) {
        InputRecorder_Reset();
        Play("at frame 0 key Y down\nat frame 2 key Y up\n");
        RunFrames(1);
        B("random_set_seed", {seed});
        Run(kiv_Script_script_draw_character, {}, hub);
        B("random_set_seed", {seed});
        EXPECT_EQ(Global(kv_global::character)[0].real(), B("choose", {0, 9}).real());
        EXPECT_EQ(Global(kv_global::cloth).real(), B("choose", {0, 13, 15, 22, 23}).real());
    }
    // Without the key, nothing is drawn at random.
    InputRecorder_Reset();
    RunFrames(1);
    SetGlobal(kv_global::cloth, 3);
    Run(kiv_Script_script_draw_character, {}, hub);
    EXPECT_EQ(Global(kv_global::cloth).real(), 3);
    // A mod character: its portrait and the marks its file gives.
    kiv::Value row = B("array_create", {30, 999});
    kiv::Var(g_GlobalObject, kv_global::custom_character.id).set(2, row);
    kiv::Var(g_GlobalObject, kv_global::custom_character.id).set(2, 20, kiv::Value(161));
    SetGlobal(kv_global::isCharacter_custom, 2);
    Run(kiv_Script_script_draw_character, {}, hub);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---- The screen's picture ----

namespace {

constexpr int PW = 668, PH = 336;  // the screen's room area, the title-menu room's view

// The real game on a headless device of the screen's size: the screen's draw
// event drawn on its own, in room pixels, and written as a picture.
class CharSelectPicture : public CharSelect {
protected:
    void SetUp() override {
        RealGame::SetUp();
        GFX_START_OR_SKIP(world_, PW, PH);
        ASSERT_TRUE(Boot());
        RunFrames(60);
        B("instance_destroy", {kv_object::omenu_front});
        SetGlobal(kv_global::device, 99);
        SetGlobal(kv_global::vekdemo, 0);
        SetGlobal(kv_global::challenge, 0);
        SetGlobal(kv_global::skip_options, false);
        SetGlobal(kv_global::loading, false);
        SetGlobal(kv_global::debug, 0);
        Graphics_SetInterpolation(false);
        RunFrames(1);
        errors().clear();
    }
    void TearDown() override {
        world_.Stop();
        CharSelect::TearDown();
    }
    // The screen's draw event alone on a black screen; the picture's pixels.
    std::vector<uint32_t> Picture(const std::string& name) {
        ClearScreen(Rgba(0, 0, 0));
        kiv_Object_cardgod_character_Draw_0(screen_, screen_);
        std::string path = test_output::Path("test_charselect_") + name + ".png";
        std::remove(path.c_str());
        EXPECT_TRUE(Graphics_SaveScreenshot(path.c_str()));
        return ReadScreen(0, 0, PW, PH);
    }
    static int Lit(const std::vector<uint32_t>& p, const Box& b) {
        int n = 0;
        for (int y = b.y1; y <= b.y2; ++y)
            for (int x = b.x1; x <= b.x2; ++x) n += (p[(size_t)(y * PW + x)] & 0xFFFFFF) != 0;
        return n;
    }
    // Pixels of a cell's inside (a pixel in from its edges) that differ
    // from the screen just left of the cell on the same row: the bare
    // screen, whatever bands its backdrop runs across the cell, has none.
    static int Marked(const std::vector<uint32_t>& p, const Box& b) {
        int n = 0;
        for (int y = b.y1 + 1; y < b.y2; ++y) {
            uint32_t ground = p[(size_t)(y * PW + (b.x1 > 0 ? b.x1 - 1 : b.x2 + 1))] & 0xFFFFFF;
            for (int x = b.x1 + 1; x < b.x2; ++x) n += (p[(size_t)(y * PW + x)] & 0xFFFFFF) != ground;
        }
        return n;
    }
    GfxWorld world_;
};

// Every character and background the grid offers is a button the player
// can see. The code gives no icon of their own to the cells offered from the
// start, nor to the locked ones once open (characters 06 to 08 in debug
// mode, backgrounds 02 to 05 by their achievements): the backdrop shows a
// face there, and a locked cell shows its lock icon over it.
TEST_F(CharSelectPicture, EveryCharacterAndBackgroundOfferedShowsItsButton) {
    const int fromTheStart[] = {0, 1, 2, 3, 4, 5};
    const int lockedCharacters[] = {6, 7, 8};
    for (const bool open : {false, true}) {
        SetGlobal(kv_global::debug, open ? 1 : 0);
        for (int n = 2; n <= 5; ++n) Mark(7, n, open ? kv_token::kAchiev[7][n] : "");
        Open();
        RunFrames(2);
        const std::string name = open ? "grid_open" : "grid_locked";
        std::vector<uint32_t> p = Picture(name);
        for (int c : fromTheStart) EXPECT_GT(Marked(p, kChar[c]), 40) << name << ": character " << c;
        for (int c : lockedCharacters) EXPECT_GT(Marked(p, kChar[c]), 40) << name << ": character " << c;
        for (int b = 0; b <= 5; ++b) EXPECT_GT(Marked(p, kBackground[b]), 40) << name << ": background " << b;
        B("instance_destroy", {kv_object::cardgod_character});
        RunFrames(1);
    }
}

// The main page after a choice: the backdrop, the grid with lock icons
// where nothing is recorded, the revealed portrait, the name lines, the
// background card and the button labels. The challenge page: its backdrop,
// the patterns of the locked challenges and the boost toggle.
TEST_F(CharSelectPicture, TheMainPageAndTheChallengePageAreDrawn) {
    Open();
    RunFrames(2);
    SetS(kv_self::thing_pressed, "char05");
    kiv_Object_cardgod_character_Draw_0(screen_, screen_);
    ASSERT_EQ(S(kv_self::progress_character).real(), 4);
    for (int i = 0; i < 40; ++i) RunFrames(1);  // the reveal and the cover's slide
    std::vector<uint32_t> main = Picture("main");
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
    EXPECT_GT(Lit(main, Box{0, 139, 195, 339 - 4}), 1000) << "the portrait";
    EXPECT_GT(Lit(main, Box{470, 0, 667, 60}), 50) << "the name lines";
    EXPECT_GT(Lit(main, Box{470, 194, 667, 330}), 200) << "the background card";

    B("instance_destroy", {kv_object::cardgod_character});
    SetGlobal(kv_global::challenge, 99);
    Open();
    RunFrames(2);
    std::vector<uint32_t> challenge = Picture("challenge");
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
    EXPECT_GT(Lit(challenge, Box{460, 298, 622, 330}), 50) << "the boost toggle";
}

// The chosen difficulty shows as one badge beside the portrait: a light tile
// with its sign (sprite 134 at (344, 145), its tile 20 pixels in) in a dark
// rim, the outline frame drawn eight pixels off to each side; each
// difficulty's sign its own.
TEST_F(CharSelectPicture, TheDifficultyBadgeIsALightTileInADarkRim) {
    Open();
    RunFrames(2);
    auto count = [](const std::vector<uint32_t>& p, uint32_t colour, const Box& b) {
        int n = 0;
        for (int y = b.y1; y <= b.y2; ++y)
            for (int x = b.x1; x <= b.x2; ++x) n += (p[(size_t)(y * PW + x)] & 0xFFFFFF) == colour;
        return n;
    };
    const Box tile{364, 165, 387, 188}, rimLeft{356, 165, 363, 188}, rimTop{364, 157, 387, 164};
    std::vector<uint32_t> signs[2];
    for (int d : {0, 2}) {
        SetGlobal(kv_global::difficulty, d);
        std::vector<uint32_t> p = Picture("difficulty_" + std::to_string(d));
        EXPECT_GT(count(p, 0xFFFFFF, tile), 250) << "difficulty " << d << ": the badge's light tile";
        EXPECT_GT(count(p, 0x000000, rimLeft), 150) << "difficulty " << d << ": the rim left of the tile";
        EXPECT_GT(count(p, 0x000000, rimTop), 150) << "difficulty " << d << ": the rim above the tile";
        for (int y = tile.y1; y <= tile.y2; ++y)
            for (int x = tile.x1; x <= tile.x2; ++x) signs[d / 2].push_back(p[(size_t)(y * PW + x)] & 0xFFFFFF);
    }
    EXPECT_FALSE(signs[0] == signs[1]) << "two difficulties show one sign";
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// Right after a change of character the cover lies over the name lines and
// hides them whole: two characters' names look alike under it, whatever
// the cover's picture; once it has slid away the names differ.
TEST_F(CharSelectPicture, TheCoverHidesTheNameLinesUntilItSlidesAway) {
    Open();
    RunFrames(2);
    const Box cover{470, 0, 667, 190};  // above the background card
    auto covered = [&](const char* press, bool slid) {
        SetS(kv_self::thing_pressed, press);
        kiv_Object_cardgod_character_Draw_0(screen_, screen_);
        if (slid)
            for (int i = 0; i < 30; ++i) RunFrames(1);
        std::vector<uint32_t> p = Picture(std::string("cover_") + press + (slid ? "_slid" : ""));
        std::vector<uint32_t> box;
        for (int y = cover.y1; y <= cover.y2; ++y)
            for (int x = cover.x1; x <= cover.x2; ++x) box.push_back(p[(size_t)(y * PW + x)] & 0xFFFFFF);
        return box;
    };
    std::vector<uint32_t> nurse = covered("char05", false), first = covered("char01", false);
    EXPECT_EQ(S(kv_self::yy).real(), 0);
    EXPECT_TRUE(nurse == first) << "a character's name lines show through the cover";
    EXPECT_FALSE(covered("char05", true) == covered("char01", true)) << "the names, once the cover is gone";
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

}  // namespace

}  // namespace charselect_test
