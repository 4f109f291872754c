// A run's end by doom as a player meets it: a run saved in the apartment
// (the developer mode lets it save before a case is closed) is continued
// with its doom at its end, and the first card the map deals ends it with
// the old god's doom scene, then the end-of-run screen. What the run
// discovered is stored there and then: a player who closes the game on that
// screen, before its "continue", finds the ending in the gallery.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "FullScreenPlay.h"
#include "GameProgram.h"
#include "SavedRun.h"
#include "VisibilityCheck.h"
#include "game/ProgressTokens.h"

namespace doomending_program_test {

using game_program::ReadFile;
using game_program::WithTown;

// The texts a record holds, in small letters (the screens draw them in
// capitals).
std::string LowerTexts(const std::string& record) {
    std::string texts = game_program::RecordTexts(record);
    for (char& c : texts) c = (char)std::tolower((unsigned char)c);
    return texts;
}

// A run saved in the apartment under `name`, its doom then set at its end
// and its old god to `god`; empty (a failure added) when the run could not
// be saved.
std::string SavedRunAtItsDoom(const std::string& name, const char* god) {
    const std::string saved = game_program::SavedRun(name);
    if (saved.empty()) return "";
    return WithTown(WithTown(saved, "doom[0,0]", "100.000000"), "doom[0,1]", god);
}

// The title's "continue", the god card, home, the mailbox, the case board,
// its introduction, its first case and "begin": the map's first card is the
// doom scene, whose click opens the end-of-run screen.
std::string ContinuedToTheEndScreen() {
    return game_program::ContinuedToTheFirstCase() + "at frame 825 move " + game_program::At(225, 78) + "\n" +
           game_program::Clicks({{950, {266, 233}}, {1020, {394, 248}}, {1200, {300, 150}}});
}

TEST(DoomEndingProgram, ARunEndedByDoomIsStoredOnTheEndScreenAndShownInTheGallery) {
    const std::string name = "doom_ending", base = game_program::Home(name);
    const std::string file = base + "/KELDRAVEN/save.ekr";
    // The run's old god Ath-Yolazsth.
    const std::string saved = SavedRunAtItsDoom(name, "3.000000");
    ASSERT_FALSE(saved.empty());
    std::ofstream(file, std::ios::binary) << saved;
    // The game is closed on the end-of-run screen.
    const std::string play = ContinuedToTheEndScreen();
    const std::string environment = game_program::Seed(77) + "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt({1150});
    ASSERT_EQ(game_program::RunAgain(name, play, 1300, base + ".png", environment), 0) << game_program::Log(name);
    std::string log = game_program::Log(name);
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    const std::string scene = LowerTexts(game_program::PictureAt(base + ".vis", 1150));
    EXPECT_NE(scene.find("\"the drowned star rises\""), std::string::npos) << scene;
    const std::string end = LowerTexts(base + ".vis");
    EXPECT_NE(end.find("cause: drowned by athyolazsth\""), std::string::npos) << end;
    EXPECT_NE(end.find("old god: athyolazsth\""), std::string::npos) << end;
    EXPECT_NE(end.find("one new achievement\""), std::string::npos) << end;
    const std::string stored = ReadFile(file);
    EXPECT_NE(stored.find("\n3=\"" + std::string(kv_token::kEnding[3]) + "\""), std::string::npos) << stored;
    EXPECT_NE(stored.find("\n7,1=\"" + std::string(kv_token::kAchiev[7][1]) + "\""), std::string::npos) << stored;

    // Started again: the extras tab's endings gallery counts it.
    const std::string gallery = game_program::ToTheMenu() + game_program::Clicks({{200, {79, 273}}, {260, {400, 128}}});
    ASSERT_EQ(game_program::RunAgain(name, gallery, 300, base + ".png", "KV_VISIBILITY='" + base + ".vis' "), 0)
        << game_program::Log(name);
    const std::string shown = LowerTexts(base + ".vis");
    EXPECT_NE(shown.find("\"(endings found: 5%)\""), std::string::npos) << shown;
}

// Old god 1's run ended by doom, at the default full screen: as doom rose
// the god's gaze took a point of every stat four times, each with a line in
// the message log, and the end screen's recent messages show those lines.
// Each names the god: the text object's whole table of god names, written
// as one line, ran off the screen as a bracketed list.
TEST(DoomEndingProgram, TheGazeOfOldGodOneIsLoggedByTheGodsNameUpToTheEndScreen) {
    const std::string name = "doom_ending_gaze", base = game_program::Home(name);
    // Old god 1, and the game's default display.
    std::string saved = SavedRunAtItsDoom(name, "1.000000");
    ASSERT_FALSE(saved.empty());
    saved = game_program::AtFullScreen(saved);
    std::ofstream(base + "/KELDRAVEN/save.ekr", std::ios::binary) << saved;
    const std::string play = full_screen::Walk(ContinuedToTheEndScreen());
    ASSERT_EQ(game_program::RunAgain(name, play, 1300, base + ".png", game_program::Seed(77) + "KV_VISIBILITY='" + base + ".vis' "),
              0)
        << game_program::Log(name);
    EXPECT_EQ(game_program::Log(name).find("ERROR"), std::string::npos) << game_program::Log(name);
    full_screen::Picture end;
    ASSERT_TRUE(end.Load(base + ".png"));
    const std::string texts = LowerTexts(base + ".vis");
    EXPECT_NE(texts.find("cause: crowned by diruzodi\""), std::string::npos) << texts;
    EXPECT_EQ(texts.find("no old god"), std::string::npos) << texts;
    size_t lines = 0;
    for (size_t at = texts.find("]: diruzodi\""); at != std::string::npos; at = texts.find("]: diruzodi\"", at + 1)) ++lines;
    EXPECT_GE(lines, 3u) << texts;
}

// A run whose reason or stamina has run out, continued at the default full
// screen in each look: the first card the case's map deals ends it with its
// scene (its heading and its foot's text), whose click opens the
// end-of-run screen naming the cause; the run's end and the ending are
// stored.
TEST(DoomEndingProgram, ARunOutOfReasonOrStaminaEndsOnItsSceneAndTheEndScreen) {
    struct Case {
        const char* name;
        const char* key;  // the [town] key of the meter run out
        const char* bit;
        const char* heading;
        const char* cause;
        int ending;
    };
    const Case cases[] = {
        {"reason_ending", "character[0,2]", "2", "\"your mind gives way\"", "cause: reason broke\"", 2},
        {"stamina_ending", "character[0,1]", "1", "\"your body gives out\"", "cause: stamina gave out\"", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string base = game_program::Home(c.name), file = base + "/KELDRAVEN/save.ekr";
        std::string saved = game_program::SavedRun(c.name);
        ASSERT_FALSE(saved.empty());
        saved = std::regex_replace(WithTown(game_program::AtFullScreen(saved), c.key, "0.000000"), std::regex("\nbit=\"[^\"]*\""),
                                   std::string("\nbit=\"") + c.bit + "\"");
        std::ofstream(file, std::ios::binary) << saved;
        const std::string environment = game_program::Seed(77) + "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt({1150});
        ASSERT_EQ(game_program::RunAgain(c.name, full_screen::Walk(ContinuedToTheEndScreen()), 1300, base + ".png", environment), 0)
            << game_program::Log(c.name);
        EXPECT_EQ(game_program::Log(c.name).find("ERROR"), std::string::npos) << game_program::Log(c.name);
        const std::string scene = LowerTexts(game_program::PictureAt(base + ".vis", 1150));
        EXPECT_NE(scene.find(c.heading), std::string::npos) << scene;
        // Its two texts show on its picture, and nothing of the map's is left.
        EXPECT_EQ(scene.find("begin the investigation"), std::string::npos) << scene;
        game_program::Picture picture;
        ASSERT_TRUE(picture.Load(game_program::PictureAt(base + ".png", 1150)));
        const visibility_check::Screen screen{picture.w, picture.h, picture.Rgb()};
        // The record's boxes from the scene's heading on: those before it
        // are the screen's beneath the scene.
        std::vector<visibility_check::Box> shown;
        for (const visibility_check::Box& b : visibility_check::ReadRecord(game_program::PictureAt(base + ".vis", 1150))) {
            std::string what = b.what;
            for (char& ch : what) ch = (char)std::tolower((unsigned char)ch);
            if (shown.empty() && (!b.text || what.find(c.heading) == std::string::npos)) continue;
            shown.push_back(b);
        }
        EXPECT_GE(shown.size(), 2u);
        for (const std::string& u : visibility_check::InkGone(screen, shown)) ADD_FAILURE() << "a text does not show: " << u;
        // The picture's bottom left corner, under the foot's text, is its
        // plain ground: no frame number of the art is left there.
        full_screen::Picture scenePicture;
        ASSERT_TRUE(scenePicture.Load(game_program::PictureAt(base + ".png", 1150)));
        EXPECT_EQ(scenePicture.Count(scenePicture.At(30, 296), 2, 293, 14, 298), 13 * 6 * 4);
        const std::string end = LowerTexts(base + ".vis");
        EXPECT_NE(end.find(c.cause), std::string::npos) << end;
        EXPECT_NE(end.find("\"continue\""), std::string::npos) << end;
        const std::string stored = ReadFile(file);
        EXPECT_NE(stored.find("\nstatus=\"0.000000\""), std::string::npos) << "the run is over";
        EXPECT_NE(stored.find("\n" + std::to_string(c.ending) + "=\"" + kv_token::kEnding[c.ending] + "\""), std::string::npos)
            << stored;
    }
}

}  // namespace doomending_program_test
