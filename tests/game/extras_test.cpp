// The title menu's extras tab, one frame of its script at a time with the
// menu as self, as the menu's draw event runs it: the main page's presses,
// help and progress reset; the achievement entries, tiles, covers, count
// line and tracking slots; the endings gallery's and the mystery page's
// navigation; the codices' hover pages and shares; the credits roll; and the
// literal table the tab works with.
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BuiltinRecorder.h"
#include "RealGame.h"
#include "game/PendingReport.h"
#include "game/ProgressTokens.h"
#include "game/scripts/titlemenu/ExtrasPages.h"
#include "runtime/core/FileSystem.h"
#include "runtime/datafile/CodeLink.h"
#include "runtime/input/IO_Main.h"
#include "runtime/rooms/Room.h"

void KvGame_StartCode();
void KvGame_EndCode();

namespace extras_test {

namespace {

using namespace builtin_recorder;

class ExtrasTab : public RealGame {
protected:
    void SetUp() override {
        RealGame::SetUp();
        ASSERT_TRUE(BootToTheTitleMenu());
        menu_ = FirstInstance(kv_object::omenu_front);
        ASSERT_NE(menu_, nullptr);
        transl_ = FirstInstance(kv_object::_transl);
        M(kv_self::tab) = 2;
        M(kv_self::subtab) = "A";
        M(kv_self::thing_pressed) = "";
        kv_pending::SetMode(kv_pending::Mode::ReportInPlay);
        Record("draw_sprite");
        Record("draw_sprite_ext");
        Record("draw_text");
        Record("draw_text_ext");
        Record("audio_play_sound");
        errors().clear();
    }
    void TearDown() override {
        StopRecording();
        kv_pending::SetMode(kv_pending::Mode::RaiseError);
        RealGame::TearDown();
    }
    kiv::Var M(const VariableRef& ref) const { return kiv::Var(menu_, ref.id); }
    static kiv::Var Gv(const VariableRef& ref) { return kiv::Var(g_GlobalObject, ref.id); }
    void ExpectNoScriptError() { EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front(); }
    // One frame of the tab with the pointer at (x, y), pressed or not, and
    // a key going down in it (0: none).
    void Frame(int x, int y, bool press, int key = 0) {
        Mouse(x, y, press);
        // The key goes down in this step, as the frame's input has it.
        if (key) g_IOFrame.keyPressed[key] = g_IOFrame.keyHeld[key] = 1;
        Calls().clear();
        kv_pending::ForgetReported();
        Run(kiv_Script_option_tab_achievements, {}, menu_);
        if (key) g_IOFrame.keyPressed[key] = g_IOFrame.keyHeld[key] = 0;
        Mouse(x, y, false);
    }
    void Press(int x, int y, int key = 0) { Frame(x, y, true, key); }
    void Idle() { Frame(2, 2, false); }
    // A grid row as the game reads it, and an element of a text object array.
    static std::string Row(int row, const VariableRef& grid) {
        return Text(Run(kiv_Script_scrScript, {row, Global(grid)}));
    }
    std::string Transl(const VariableRef& array, int i) const { return Text(kiv::Var(transl_, array.id)[i]); }
    static std::string S(const kiv::Value& v) { return Text(v); }
    // Whether a recorded call starts with `line`.
    static bool Drew(const std::string& line) {
        for (const std::string& c : Calls())
            if (c.rfind(line, 0) == 0) return true;
        return false;
    }
    // Whether some text drawn this frame holds `part`.
    static bool DrewText(const std::string& part) {
        for (const std::string& c : Calls())
            if ((c.rfind("draw_text", 0) == 0) && c.find(part) != std::string::npos) return true;
        return false;
    }
    static std::string NoHash(std::string s) {
        std::string out;
        for (char ch : s) out += ch == '#' ? std::string("\r\n") : std::string(1, ch);
        return out;
    }
    QVObjectBase* menu_ = nullptr;
    QVObjectBase* transl_ = nullptr;
};

// ---- The main page

struct MainPress {
    const char* what;
    int x, y;
    const char* subtab;
    bool purge;
    double endtab, tab;
    int background;  // the page drawn in the same frame (a frame of the menu's sprite; 0: none)
};

TEST_F(ExtrasTab, EveryMainPageButtonLeadsWhereItShouldInTheSameFrame) {
    const MainPress cases[] = {
        {"credits keeps the reset and the page", 400, 60, "credits", true, 7, 2, 0},
        {"cheevo", 400, 77, "cheevo", false, 1, 2, 6},
        {"events", 400, 94, "events", false, 1, 2, 20},
        {"enemy", 400, 111, "enemy", false, 1, 2, 20},
        {"endings", 400, 128, "endings", false, 1, 2, 30},
        {"mysteries keeps the reset, and its tab becomes 1", 400, 145, "mystery", true, 1, 2, 0},
        {"reset arms", 400, 196, "A", true, 7, 2, 0},
        {"back leaves the tab", 471, 281, "A", false, 1, 0, 0},
    };
    for (const MainPress& c : cases) {
        M(kv_self::subtab) = "A";
        M(kv_self::tab) = 2;
        M(kv_self::purge) = true;
        M(kv_self::endtab) = 7;
        Press(c.x, c.y);
        EXPECT_EQ(S(M(kv_self::subtab).get()), c.subtab) << c.what;
        EXPECT_EQ(M(kv_self::purge).get().truth(), c.purge) << c.what;
        EXPECT_EQ(M(kv_self::endtab).get().real(), c.endtab) << c.what;
        EXPECT_EQ(M(kv_self::tab).get().real(), c.tab) << c.what;
        EXPECT_EQ(S(M(kv_self::thing_pressed).get()), "") << c.what;
        if (c.background) {
            EXPECT_TRUE(Drew("draw_sprite 332 " + std::to_string(c.background) + " 0 0")) << c.what;
        }
        if (std::string(c.subtab) == "credits") {
            EXPECT_TRUE(Drew("draw_sprite 130 52 0 0")) << c.what;
        }
    }
    ExpectNoScriptError();
}

TEST_F(ExtrasTab, TheMainPageDrawsItsFramesByTheResetAndThePlatform) {
    M(kv_self::purge) = false;
    Idle();
    EXPECT_TRUE(Drew("draw_sprite 332 9 0 0"));
    EXPECT_TRUE(Drew("draw_sprite 332 21 0 0"));
    EXPECT_FALSE(Drew("draw_sprite 332 15 0 0"));
    M(kv_self::purge) = true;
    SetGlobal(kv_global::target_platform, 1);
    Idle();
    EXPECT_TRUE(Drew("draw_sprite 332 9 0 0"));
    EXPECT_FALSE(Drew("draw_sprite 332 21 0 0"));
    EXPECT_TRUE(Drew("draw_sprite 332 15 0 0"));
    SetGlobal(kv_global::target_platform, 0);
}

TEST_F(ExtrasTab, TheHelpFollowsThePointerFirstMatchFirst) {
    struct Case {
        const char* what;
        int x, y;
        bool armed;
        std::string shown;
    };
    const Case cases[] = {
        {"credits has no help", 400, 60, true, ""},
        {"cheevo", 400, 77, false, Row(57, kv_global::LOC_ui)},
        {"events", 400, 94, false, Row(58, kv_global::LOC_ui)},
        {"enemy", 400, 111, false, Row(59, kv_global::LOC_ui)},
        {"endings", 400, 128, false, Row(122, kv_global::LOC_dec)},
        {"mysteries", 400, 145, false, Row(123, kv_global::LOC_dec)},
        {"reset", 400, 196, false, Row(55, kv_global::LOC_ui)},
        {"the confirmation, armed", 528, 145, true, "!!" + Row(54, kv_global::LOC_ui) + "!!"},
        {"the confirmation's place, not armed", 528, 145, false, ""},
        {"nowhere", 20, 20, true, ""},
    };
    for (const Case& c : cases) {
        M(kv_self::purge) = c.armed;
        Frame(c.x, c.y, false);
        EXPECT_EQ(S(M(kv_self::shown).get()), c.shown) << c.what;
    }
}

// The languages with their own script set the page captions two pixels
// lower (in font 2); the reset caption stays where it is.
TEST_F(ExtrasTab, TheCaptionsSitLowerInTheLanguagesOfTheirOwnScript) {
    auto captionY = [&](int row, const VariableRef& grid) {
        const std::string text = Row(row, grid);
        for (const std::string& c : Calls()) {
            if (c.rfind("draw_text", 0) != 0 || c.find(text) == std::string::npos) continue;
            std::istringstream in(c);
            std::string name;
            double x = 0, y = 0;
            in >> name >> x >> y;
            return y;
        }
        ADD_FAILURE() << "no caption " << text;
        return 0.0;
    };
    SetGlobal(kv_global::language, 0);
    Idle();
    double credits0 = captionY(47, kv_global::LOC_ui), reset0 = captionY(54, kv_global::LOC_ui);
    for (int language : {1, 2, 3, 4}) {
        SetGlobal(kv_global::language, language);
        Idle();
        EXPECT_EQ(captionY(47, kv_global::LOC_ui) - credits0, 2) << language;
        EXPECT_EQ(captionY(54, kv_global::LOC_ui), reset0) << language;
    }
    SetGlobal(kv_global::language, 0);
}

// "purge" erases the progress, asks for the restart in the same frame and
// makes one clearing object; the reset stays armed.
TEST_F(ExtrasTab, TheConfirmedResetErasesTheProgressAndRestarts) {
    SaveFile("save.ekr", "[achievement]\r\n1,1=\"5766\"\r\n3=\"7195\"\r\n[enemies]\r\n001=\"cavab\"\r\n");
    M(kv_self::purge) = false;
    Press(528, 145);
    EXPECT_EQ(Count(kv_object::obj_Xbox_Clearcheevo), 0) << "not armed: no button";
    Press(400, 196);
    ASSERT_TRUE(M(kv_self::purge).get().truth());
    Press(400, 60);  // the credits keep it armed
    M(kv_self::subtab) = "A";
    Press(528, 145);
    EXPECT_EQ(PendingRoom, PENDING_RESTART);
    EXPECT_EQ(Count(kv_object::obj_Xbox_Clearcheevo), 1);
    EXPECT_TRUE(M(kv_self::purge).get().truth());
    std::ifstream in(SaveRoot() + "/KELDRAVEN/save.ekr", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find("5766"), std::string::npos) << bytes;
    EXPECT_EQ(bytes.find("7195"), std::string::npos) << bytes;
    EXPECT_EQ(bytes.find("cavab"), std::string::npos) << bytes;
    ExpectNoScriptError();
}

// A purge whose write fails does not restart, so the page stays: pressed
// again (and failing again), it leaves no second clearing object waiting.
TEST_F(ExtrasTab, APurgePressedAgainAfterAFailedWriteLeavesOneClearingObject) {
    SaveFile("save.ekr", "[achievement]\r\n1,1=\"5766\"\r\n");
    // Every write of the save loses its temporary file before the rename.
    FS_SetWriteProgressHook([](size_t, size_t) {
        for (const auto& e : std::filesystem::directory_iterator(Runner_GetSaveDirectory()))
            if (FS_IsAtomicTemporaryName(e.path().filename().c_str())) std::filesystem::remove(e.path());
    });
    M(kv_self::purge) = true;
    M(kv_self::subtab) = "A";
    for (int press = 1; press <= 3; ++press) {
        Press(528, 145);
        EXPECT_NE(PendingRoom, PENDING_RESTART) << press;
        EXPECT_EQ(Count(kv_object::obj_Xbox_Clearcheevo), 1) << press;
    }
    FS_SetWriteProgressHook(nullptr);
    ExpectNoScriptError();
}

// ---- The achievements page

// The details of a tile: its description alone until its own cell holds its
// token, then a blank line, a tab and the unlock block.
TEST_F(ExtrasTab, TheEntriesWriteTheSelectedTilesDetails) {
    using kv_global::LOC_ui;
    const std::string heading = Row(209, LOC_ui);
    struct Case {
        const char* what;
        int row, column;
        const char* cell;
        std::string name, details;
    };
    const std::string d11 = Row(223, LOC_ui);
    const std::string u11 = heading + "#" + Transl(kv_self::trnsl_foreigncigarettes, 0) + "#" + Row(210, LOC_ui);
    const Case cases[] = {
        {"1,1 recorded", 1, 1, kv_token::kAchiev[1][1], Row(222, LOC_ui), d11 + "\r\n\r\n\t" + u11},
        {"1,1 not", 1, 1, "", Row(222, LOC_ui), d11},
        {"1,1 yes", 1, 1, "yes", Row(222, LOC_ui), d11},
        {"8,3 ends with its unlock name", 8, 3, kv_token::kAchiev[8][3], Row(338, LOC_ui),
         Row(339, LOC_ui) + "\r\n\r\n\t" + heading + "#" + Transl(kv_self::trnsl_add_city, 50)},
        {"6,4 the shared name with B", 6, 4, kv_token::kAchiev[6][4], Row(308, LOC_ui),
         Row(309, LOC_ui) + "\r\n\r\n\t" + heading + "#" + Row(208, LOC_ui) + " B#" + Row(220, LOC_ui)},
        {"7,6 with C", 7, 6, kv_token::kAchiev[7][6], Row(328, LOC_ui),
         Row(329, LOC_ui) + "\r\n\r\n\t" + heading + "#" + Row(208, LOC_ui) + " C#" + Row(220, LOC_ui)},
    };
    for (const Case& c : cases) {
        for (int r = 1; r <= 11; ++r)
            for (int col = 0; col <= 8; ++col) Gv(kv_global::achiev).set(r, col, "");
        Gv(kv_global::achiev).set(c.row, c.column, c.cell);
        M(kv_self::achievx) = c.row;
        M(kv_self::achievy) = c.column;
        Run(kiv_Script_options_achievements, {}, menu_);
        EXPECT_EQ(S(M(kv_self::achiev_text)[0]), c.name) << c.what;
        EXPECT_EQ(S(M(kv_self::achiev_text)[1]), c.details) << c.what;
    }
    // 9,4 shares 6,4's token: holding it in 6,4 alone leaves 9,4 not earned.
    Gv(kv_global::achiev).set(6, 4, kv_token::kAchiev[6][4]);
    Gv(kv_global::achiev).set(9, 4, "");
    M(kv_self::achievx) = 9;
    M(kv_self::achievy) = 4;
    Run(kiv_Script_options_achievements, {}, menu_);
    EXPECT_EQ(S(M(kv_self::achiev_text)[1]), Row(357, LOC_ui));
    ExpectNoScriptError();
}

TEST_F(ExtrasTab, EveryTileNotEarnedIsCoveredWithItsFrame) {
    // Some frames as the cover table gives them.
    EXPECT_EQ(kv_extras::CoverFrame(1, 0), 2);
    EXPECT_EQ(kv_extras::CoverFrame(2, 0), 4);
    EXPECT_EQ(kv_extras::CoverFrame(8, 0), 10);
    EXPECT_EQ(kv_extras::CoverFrame(1, 8), 17);
    EXPECT_EQ(kv_extras::CoverFrame(9, 1), 11);
    EXPECT_EQ(kv_extras::CoverFrame(10, 6), 22);
    EXPECT_EQ(kv_extras::CoverFrame(10, 7), 26);
    EXPECT_EQ(kv_extras::CoverFrame(10, 8), 28);
    EXPECT_EQ(kv_extras::CoverFrame(11, 7), 27);
    EXPECT_EQ(kv_extras::CoverFrame(11, 8), 29);
    M(kv_self::subtab) = "cheevo";
    for (int r = 1; r <= 11; ++r)
        for (int c = 0; c <= 8; ++c) Gv(kv_global::achiev).set(r, c, c % 2 ? "yes" : "");
    Idle();
    int covers = 0;
    for (int r = 1; r <= 11; ++r)
        for (int c = r <= 8 ? 0 : 1; c <= 8; ++c) {
            const std::string line = "draw_sprite 236 " + std::to_string(kv_extras::CoverFrame(r, c)) + " " +
                                     std::to_string(26 * c + 240) + " " + std::to_string(26 * r - 4);
            EXPECT_TRUE(Drew(line)) << line;
        }
    for (const std::string& call : Calls()) covers += call.rfind("draw_sprite 236 ", 0) == 0;
    EXPECT_EQ(covers, 96);
    for (int r = 1; r <= 11; ++r)
        for (int c = 0; c <= 8; ++c) Gv(kv_global::achiev).set(r, c, kv_token::kAchiev[r][c]);
    Idle();
    EXPECT_FALSE(Drew("draw_sprite 236 "));
    ExpectNoScriptError();
}

TEST_F(ExtrasTab, TheCountLineWritesTheRawShare) {
    M(kv_self::subtab) = "cheevo";
    SetGlobal(kv_global::ouioui, "");
    struct Case {
        int earned;
        const char* line;
    };
    for (const Case& c : {Case{0, "0 /96 (0%)"}, Case{10, "10 /96 (10.42%)"}, Case{96, "96 /96 (100%)"}}) {
        Gv(kv_global::achievements).set(0, c.earned);
        Gv(kv_global::achievements).set(1, 96);
        Idle();
        EXPECT_TRUE(DrewText(Row(386, kv_global::LOC_ui) + "\r\n" + c.line)) << c.line;
    }
}

TEST_F(ExtrasTab, TilesSelectAtOnceAndTheSlotsPinAndClear) {
    M(kv_self::subtab) = "cheevo";
    M(kv_self::achievx) = 1;
    M(kv_self::achievy) = 1;
    // Tile 2,3: a press selects it without a click; the details follow in
    // the next frame.
    Press(26 * 3 + 250, 26 * 2 + 6);
    EXPECT_EQ(M(kv_self::achievx).get().real(), 2);
    EXPECT_EQ(M(kv_self::achievy).get().real(), 3);
    EXPECT_EQ(S(M(kv_self::thing_pressed).get()), "");
    EXPECT_FALSE(Drew("audio_play_sound"));
    Idle();
    EXPECT_EQ(S(M(kv_self::achiev_text)[0]), Row(222 + 16 + 4, kv_global::LOC_ui));
    // "bb" pins the description of the selected tile, then clears it.
    Gv(kv_global::achievement_track).set(1, "");
    Gv(kv_global::achievement_track).set(2, "");
    Press(642, 322);
    EXPECT_EQ(S(Gv(kv_global::achievement_track)[1]), Row(243, kv_global::LOC_ui));
    EXPECT_TRUE(Drew("audio_play_sound"));
    Idle();
    EXPECT_TRUE(Drew("draw_sprite_ext 75 0 636 316 13 13 0 16777215 1"));
    EXPECT_FALSE(Drew("draw_sprite_ext 75 0 651 316"));
    Press(642, 322);
    EXPECT_EQ(S(Gv(kv_global::achievement_track)[1]), "");
    Press(657, 322);
    EXPECT_EQ(S(Gv(kv_global::achievement_track)[2]), Row(243, kv_global::LOC_ui));
    // Back: no click, the main page from the next frame.
    Press(645, 58);
    EXPECT_EQ(S(M(kv_self::subtab).get()), "A");
    EXPECT_EQ(S(M(kv_self::thing_pressed).get()), "");
    EXPECT_FALSE(Drew("audio_play_sound"));
    EXPECT_FALSE(Drew("draw_sprite 332 9 0 0"));
    ExpectNoScriptError();
}

// ---- The endings gallery

TEST_F(ExtrasTab, TheGalleryPagesInItsOrderBothWays) {
    M(kv_self::subtab) = "endings";
    struct Case {
        const char* what;
        double start;
        int x;       // back 327, forward 350
        int key;     // or Q (81) or E (69)
        std::vector<double> pages;
    };
    const Case cases[] = {
        {"forward from 18", 18, 350, 0, {19, 21, 20, 1, 2}},
        {"back from 1", 1, 327, 0, {20, 21, 19, 18}},
        {"E", 5, 0, 69, {6}},
        {"Q", 5, 0, 81, {4}},
        {"Q with forward pressed moves back only", 5, 350, 81, {4}},
    };
    for (const Case& c : cases) {
        M(kv_self::endtab) = c.start;
        for (double page : c.pages) {
            if (c.x) Press(c.x, 23, c.key);
            else Frame(2, 2, false, c.key);
            EXPECT_EQ(M(kv_self::endtab).get().real(), page) << c.what;
        }
    }
    ExpectNoScriptError();
}

TEST_F(ExtrasTab, TheGalleryCoversWhatIsNotCollectedAndShowsWhatIs) {
    M(kv_self::subtab) = "endings";
    for (int k = 1; k <= 21; ++k) Gv(kv_global::ending).set(k, "");
    Gv(kv_global::ending).set(3, kv_token::kEnding[3]);  // shared with 6: only 3 is uncovered
    Gv(kv_global::ending).set(20, "yes");
    Gv(kv_global::endings).set(0, 19);
    M(kv_self::endtab) = 3;
    Idle();
    EXPECT_FALSE(Drew("draw_sprite 26 0 353 56"));
    EXPECT_TRUE(Drew("draw_sprite 26 0 404 56"));
    EXPECT_TRUE(Drew("draw_sprite 26 0 302 56"));
    EXPECT_TRUE(Drew("draw_sprite 0 175 353 56"));
    EXPECT_TRUE(Drew("draw_sprite_ext 75 0 169 99 505 1 0 16777215 1"));
    EXPECT_TRUE(DrewText(Transl(kv_self::trnsl_ending, 4)));
    EXPECT_TRUE(DrewText("(" + Row(63, kv_global::LOC_ui) + ": 90%)"));
    M(kv_self::endtab) = 20;
    Idle();
    EXPECT_TRUE(Drew("draw_sprite 0 175 302 56"));
    EXPECT_FALSE(Drew("draw_sprite_ext 75 0 169 99"));
    // "bback" returns and keeps the page.
    Press(650, 22);
    EXPECT_EQ(S(M(kv_self::subtab).get()), "A");
    EXPECT_EQ(M(kv_self::endtab).get().real(), 20);
    ExpectNoScriptError();
}

// ---- The credits roll

TEST_F(ExtrasTab, TheCreditsRollUpFromTheirStartUntilBack) {
    const std::string credits = S(kv_extras::CreditsText());
    M(kv_self::subtab) = "credits";
    M(kv_self::creditsy) = 0;
    Idle();
    EXPECT_NEAR(M(kv_self::creditsy).get().real(), -0.4, 1e-9);
    for (int i = 0; i < 9; ++i) Idle();
    EXPECT_NEAR(M(kv_self::creditsy).get().real(), -4, 1e-9);
    // Leaving other than by "back" keeps the place.
    M(kv_self::subtab) = "A";
    Idle();
    M(kv_self::subtab) = "credits";
    Idle();
    EXPECT_NEAR(M(kv_self::creditsy).get().real(), -4.4, 1e-9);
    Press(471, 281);
    EXPECT_EQ(S(M(kv_self::subtab).get()), "A");
    EXPECT_EQ(M(kv_self::creditsy).get().real(), 0);
    Press(400, 60);
    EXPECT_NEAR(M(kv_self::creditsy).get().real(), -0.4, 1e-9) << "the first line at 145.6 again";
    ExpectNoScriptError();
}

// ---- The codices

TEST_F(ExtrasTab, TheCodexPagesFollowThePointer) {
    for (int n = 1; n <= 100; ++n) Gv(kv_global::check_enemy).set(n, 1, ("E" + std::to_string(n)).c_str());
    for (int n = 1; n <= 180; ++n) Gv(kv_global::check_event).set(n, 1, ("V" + std::to_string(n)).c_str());
    SetGlobal(kv_global::check_enemy_teraz, 49);
    SetGlobal(kv_global::check_enemy_max, 97);
    SetGlobal(kv_global::check_event_teraz, 1);
    SetGlobal(kv_global::check_event_max, 180);
    const std::string share = "(" + Row(387, kv_global::LOC_ui) + ": ";
    M(kv_self::subtab) = "enemy";
    Frame(2, 2, false);
    EXPECT_EQ(M(kv_self::extra_show).get().real(), 0);
    EXPECT_EQ(S(M(kv_self::shown).get()), share + "51%)");
    Frame(335, 63, false);  // between the first two buttons
    EXPECT_EQ(M(kv_self::extra_show).get().real(), 0);
    Frame(360, 63, false);
    EXPECT_EQ(M(kv_self::extra_show).get().real(), 3);
    EXPECT_EQ(S(M(kv_self::shown).get()), share + "51%)\r\n\t" + Row(390, kv_global::LOC_ui) + " 41 - 60");
    Frame(327, 63, false);
    std::string list = "- E1";
    for (int j = 2; j <= 20; ++j) list += (j % 2 ? "\r\n\t- E" : "#- E") + std::to_string(j);
    EXPECT_TRUE(DrewText(NoHash(list)));
    EXPECT_TRUE(DrewText("001\r\n002"));
    // 98 to 100 count over 97 too.
    SetGlobal(kv_global::check_enemy_teraz, 99);
    Frame(2, 2, false);
    EXPECT_EQ(S(M(kv_self::shown).get()), share + "102%)");
    // A press on a page button does nothing but leave its name.
    Press(327, 63);
    EXPECT_EQ(S(M(kv_self::thing_pressed).get()), "0120");
    M(kv_self::thing_pressed) = "";

    M(kv_self::subtab) = "events";
    Frame(2, 2, false);
    EXPECT_EQ(S(M(kv_self::shown).get()), share + "1%)");
    struct Page {
        int k;
        std::string list;
    };
    auto lines = [](int a) {
        std::string s = "- V" + std::to_string(a);
        for (int n = a + 1; n < a + 20; ++n) s += "\r\n\t- V" + std::to_string(n);
        return s;
    };
    std::string nine = "- V161";
    for (int j = 2; j <= 20; ++j) nine += (j % 2 ? "\r\n\t- V" : "\r\n- V") + std::to_string(160 + j);
    for (const Page& p : {Page{1, lines(1)}, Page{5, lines(81)}, Page{9, nine}}) {
        Frame(319 + 17 * (p.k - 1) + 7, 63, false);
        EXPECT_EQ(M(kv_self::extra_show).get().real(), p.k);
        EXPECT_TRUE(DrewText(p.list)) << p.k;
    }
    EXPECT_TRUE(DrewText("161\r\n162"));
    Press(471, 281);
    EXPECT_EQ(S(M(kv_self::subtab).get()), "A");
    ExpectNoScriptError();
}

// ---- The mystery endings page

TEST_F(ExtrasTab, TheMysteryPageRebuildsEveryEndingAndStepsThroughItsTabs) {
    for (int i = 0; i <= 21; ++i)
        for (int k = 1; k <= 6; ++k) Gv(kv_global::mystery_ending).set(i, k, i == 16);
    Gv(kv_global::mystery_ending).set(4, 2, true);
    Gv(kv_global::mystery_endname).set(4, 2, "SECOND");
    for (int k = 1; k <= 4; ++k) Gv(kv_global::mystery_endname).set(16, k, "SEVENTEEN");
    M(kv_self::subtab) = "mystery";
    // The gallery's page 21 is no tab: the page opens on the first.
    M(kv_self::endtab) = 21;
    Idle();
    EXPECT_EQ(M(kv_self::endtab).get().real(), 1);
    EXPECT_TRUE(Drew("draw_sprite 0 175 344 35"));
    for (int i = 0; i <= 21; ++i)
        for (int k = 1; k <= (i ? 4 : 5); ++k) {
            const VariableRef* arrays[] = {nullptr, &kv_self::ending1, &kv_self::ending2, &kv_self::ending3,
                                           &kv_self::ending4, &kv_self::ending5};
            std::string want = i == 16 ? "SEVENTEEN" : i == 4 && k == 2 ? "SECOND" : "???";
            EXPECT_EQ(S(M(*arrays[k])[i]), want) << i << " " << k;
        }
    // Tab 2: mystery 5's name, then its three lines.
    Press(373, 42);
    EXPECT_EQ(M(kv_self::endtab).get().real(), 2);
    Idle();
    const std::string five = Transl(kv_self::trn_mystery05_name, 0);
    EXPECT_TRUE(DrewText(five + "\r\n???\r\nSECOND\r\n???"));
    // Tab 5: mystery 17 is "???" alone.
    M(kv_self::endtab) = 5;
    Idle();
    EXPECT_FALSE(DrewText("SEVENTEEN"));
    // A remembered tab stays; back wraps from 1 to 6, forward from 6 to 1.
    M(kv_self::endtab) = 4;
    Idle();
    EXPECT_EQ(M(kv_self::endtab).get().real(), 4);
    M(kv_self::endtab) = 1;
    Press(329, 42);
    EXPECT_EQ(M(kv_self::endtab).get().real(), 6);
    Press(483, 42);
    EXPECT_EQ(M(kv_self::endtab).get().real(), 1);
    Frame(2, 2, false, 81);
    EXPECT_EQ(M(kv_self::endtab).get().real(), 6);
    Press(650, 22);
    EXPECT_EQ(S(M(kv_self::subtab).get()), "A");
    ExpectNoScriptError();
}

// ---- The literal table

TEST_F(ExtrasTab, TheLiteralTableHoldsEachTextOnceInItsGroups) {
    ASSERT_TRUE(kv_extras::Built());
    ASSERT_EQ(kv_extras::Count(), 275);
    std::set<std::string> texts;
    int groups[kv_extras::kGroupCount] = {};
    for (int i = 0; i < kv_extras::Count(); ++i) {
        EXPECT_TRUE(kv_extras::Entry(i).isString()) << i;
        if (kv_extras::GroupOf(i) != kv_extras::kCreditsText) texts.insert(S(kv_extras::Entry(i)));
        ++groups[kv_extras::GroupOf(i)];
    }
    EXPECT_EQ(texts.size(), 274u);
    // The credits are a text of their own once written.
    const std::string credits = S(kv_extras::CreditsText());
    if (!credits.empty()) {
        EXPECT_EQ(texts.count(credits), 0u);
    }
    EXPECT_EQ(groups[kv_extras::kKeys], 128);
    EXPECT_EQ(groups[kv_extras::kPieces], 13);
    EXPECT_EQ(groups[kv_extras::kRanges], 9);
    EXPECT_EQ(groups[kv_extras::kNumbers], 12);
    EXPECT_EQ(groups[kv_extras::kTokens], 112);
    EXPECT_EQ(groups[kv_extras::kCreditsText], 1);
    EXPECT_EQ(S(kv_extras::EnemyPageKey(5)), "8100");
    EXPECT_EQ(S(kv_extras::EventPageKey(5)), "81100");
    EXPECT_EQ(S(kv_extras::EnemyNumbers(1)), "001#002#003#004#005#006#007#008#009#010\r\n\t011#012#013#014#015#016#017#018#019#020");
    EXPECT_EQ(&kv_extras::EventNumbers(1), &kv_extras::EnemyNumbers(1));
    EXPECT_EQ(S(kv_extras::EventNumbers(3)).substr(0, 15), "041\r\n\t042\r\n\t043");
    EXPECT_EQ(S(kv_extras::RangeLabel(9)), " 161 - 180");
    EXPECT_EQ(&kv_extras::AchievToken(5, 4), &kv_extras::EndingToken(10));
    EXPECT_EQ(&kv_extras::AchievToken(6, 4), &kv_extras::AchievToken(9, 4));
    EXPECT_EQ(S(kv_extras::CellKey(11, 8)), "11,8");
    // Built when the code is linked and released when the game's data is
    // freed, by the link record's own start and end.
    ASSERT_NE(CodeLink_Get(), nullptr);
    EXPECT_EQ(CodeLink_Get()->startCode, &KvGame_StartCode);
    EXPECT_EQ(CodeLink_Get()->endCode, &KvGame_EndCode);
}

// The credits: 162 lines of our own text between CR LF, no "#".
TEST_F(ExtrasTab, TheCreditsTextIsOneConstantOfTheProgram) {
    const std::string credits = S(kv_extras::CreditsText());
    if (credits.empty()) GTEST_SKIP() << "the credits text is not written yet";
    EXPECT_EQ(credits.find('#'), std::string::npos);
    int lines = 1;
    for (size_t at = credits.find("\r\n"); at != std::string::npos; at = credits.find("\r\n", at + 2)) ++lines;
    EXPECT_EQ(lines, 162);
    for (size_t i = 0; i < credits.size(); ++i)
        if (credits[i] == '\n') {
            EXPECT_TRUE(i > 0 && credits[i - 1] == '\r') << "a bare line feed at " << i;
        }
}

}  // namespace

}  // namespace extras_test
