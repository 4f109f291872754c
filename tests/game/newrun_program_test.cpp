// A new run as the player starts it in the real program: from the title menu
// through the run set-up screen, the game intro's six pages, the character
// selection and the summoning circle to the old god's card, whose "continue"
// hands the run over to the town screen. Each screen's picture is taken as
// the walk reaches it.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include <regex>

#include "GameProgram.h"
#include "RealGame.h"

namespace {

using game_program::At;
using game_program::Log;
using game_program::Picture;
using game_program::RunGame;
using game_program::Clicks;
using game_program::NewRunWalk;
using game_program::CircleWalk;

// Each screen as the walk reaches it: the picture is not one blank colour,
// and the screen's own marks stand where it draws them.
TEST(NewRunProgram, TheWalkShowsEveryScreen) {
    struct Stop {
        const char* name;
        int frames;
        double x1, y1, x2, y2;  // white marks of the screen there (room positions)
    };
    const Stop stops[] = {
        {"newspaper", 310, 300, 60, 560, 100},          // the paper under the headline
        {"intro_first_page", 556, 150, 300, 530, 330},  // the first page's typed text
        {"character", 835, 0, 0, 683, 336},
    };
    // One walk in each look, pictured on each screen's frame.
    std::vector<int> frames;
    for (const Stop& s : stops) frames.push_back(s.frames);
    const struct Look {
        const char* name;
        const char* save;
    } looks[] = {{"screens", game_program::kTwoBitSave}, {"screens_1bit", game_program::kOneBitSave}};
    for (const Look& look : looks) {
        SCOPED_TRACE(look.name);
        std::string picture = game_program::Home(look.name) + ".png";
        for (const Stop& s : stops) std::remove(game_program::PictureAt(picture, s.frames).c_str());
        EXPECT_EQ(RunGame(look.name, NewRunWalk(), frames.back(), picture, look.save, game_program::PicturesAt(frames)), 0)
            << Log(look.name);
        for (const Stop& s : stops) {
            Picture p;
            ASSERT_TRUE(p.Load(game_program::PictureAt(picture, s.frames))) << s.name;
            EXPECT_GT(p.Colours(1, -20, 668, 335), 1) << s.name << ": the picture is one colour";
            EXPECT_GT(p.Count(0xFFFFFF, s.x1, s.y1, s.x2, s.y2), 10) << s.name;
            // The newspaper's wavy background stays under the paper: the view's
            // last column, right of the paper's edge, is one colour top to
            // bottom (rows of the wave ran into it, a ragged edge).
            if (std::string(s.name) == "newspaper") {
                EXPECT_EQ(p.Colours(668, 0, 668, 335), 1) << "the wave shows past the paper";
            }
            // The portrait's frame runs down at x 193-194 beside the
            // difficulty button: its caption ("DIFFICULTY", rows 314-319)
            // stands clear of the line, plate alone between them (the line
            // ran through its "D").
            if (std::string(s.name) == "character") {
                EXPECT_EQ(p.Colours(196, 314, 201, 319), 1) << "the frame's line touches the difficulty caption";
                EXPECT_GT(p.Count(0x000000, 202, 314, 262, 319), 40) << "the difficulty caption";
            }
        }
    }
}

// The character selection's "continue" builds the run's decks and opens the
// summoning circle, whose prompt runs along the bottom, with no script error
// on the way.
TEST(NewRunProgram, ContinueBuildsTheRunAndOpensTheSummoningCircle) {
    std::string walk = NewRunWalk() + Clicks({{920, {255, 209}}});
    std::string picture = game_program::Home("circle") + ".png";
    std::remove(picture.c_str());
    EXPECT_EQ(RunGame("circle", walk, 1000, picture), 0) << Log("circle");
    std::string log = Log("circle");
    EXPECT_NE(log.find("[LOAD]: Fresh ally list generated!"), std::string::npos) << log;
    EXPECT_FALSE(std::regex_search(log, std::regex("Script [A-Za-z_0-9]+ is not built yet"))) << log;
    Picture p;
    ASSERT_TRUE(p.Load(picture));
    EXPECT_GT(p.Count(0xFFFFFF, 100, 310, 580, 330), 10);
}

}  // namespace

namespace {

// God 4 summoned: its card fills the left of the screen, and the card's
// "continue" hands the run over to the town: its top bar's two light
// buttons with their black labels over the dark houses, the in-run menu
// beside it, and no script on the way that is not built yet.
TEST(NewRunProgram, TheCircleSummonsAGodWhoseCardHandsTheRunOverToTheTown) {
    // One walk: the card pictured on frame 1095, the town on the last.
    std::string picture = game_program::Home("handover") + ".png";
    std::string card = game_program::PictureAt(picture, 1095);
    std::remove(picture.c_str());
    std::remove(card.c_str());
    EXPECT_EQ(RunGame("handover", CircleWalk(), 1180, picture, game_program::kTwoBitSave,
                      game_program::PicturesAt({1095})),
              0)
        << Log("handover");
    Picture c;
    ASSERT_TRUE(c.Load(card));
    EXPECT_GT(c.Count(0xFFFFFF, 0, 40, 330, 100), 50) << "the card's name and text";
    EXPECT_GT(c.Count(0x000000, 180, 40, 500, 280), 1000) << "the card's dark page";

    std::string log = Log("handover");
    EXPECT_NE(log.find("[debug]: during summon end"), std::string::npos) << log;
    EXPECT_FALSE(std::regex_search(log, std::regex("Script [A-Za-z_0-9]+ is not built yet"))) << log;
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    Picture p;
    ASSERT_TRUE(p.Load(picture));
    EXPECT_GT(p.Count(0xFFFFFF, 8, 8, 168, 27), 1500) << "the home button";
    EXPECT_GT(p.Count(0x000000, 8, 8, 168, 27), 20) << "its label";
    EXPECT_GT(p.Count(0xFFFFFF, 340, 8, 500, 27), 1500) << "the lighthouse button";
    EXPECT_GT(p.Count(0x000000, 0, 225, 500, 285), 10000) << "the town's houses";
}

}  // namespace

namespace newrun_display_page {

using game_program::At;
using game_program::Log;

std::string Step(int frame, const char* what, int x, int y) {
    return "at frame " + std::to_string(frame) + " " + what + " " + At(x, y) + "\n";
}

// The run set-up's display page keeps what the player chose there when the
// player goes back to the title with Q and quits: the one-bit look, the
// palette after the first and "skip this page next time" are in the save
// file, and the next start opens "new story" straight on the newspaper.
// They stayed in memory only (the save file was first written by the run),
// so the player who went back found the page asking again in the old look.
TEST(NewRunProgram, TheDisplayPagesChoicesHoldAfterGoingBackAndQuitting) {
    const std::string name = "setup_display_kept", home = game_program::Home(name);
    const std::string walk = game_program::ToTheMenu() + Step(200, "click", 79, 233) +  // new story
                             Step(230, "click", 348, 187) +                              // one-bit
                             Step(240, "click", 431, 209) +                              // ">"
                             Step(250, "click", 336, 251) +                              // skip next time
                             "at frame 260 key Q tap\nat frame 270 end\n";
    ASSERT_EQ(game_program::RunGame(name, walk, 270, ""), 0) << Log(name);
    std::ifstream in(home + "/KELDRAVEN/save.ekr");
    const std::string save((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* kept : {"\nbit=\"1", "\npalette=\"2", "\naskagain=\"1"})
        EXPECT_NE(save.find(kept), std::string::npos) << kept << " in:\n" << save;

    const std::string again = game_program::ToTheMenu() + Step(200, "click", 79, 233) + "at frame 240 end\n";
    const std::string environment = "KV_VISIBILITY='" + home + ".vis' ";
    ASSERT_EQ(game_program::RunAgain(name, again, 240, home + ".png", environment), 0) << Log(name);
    const std::string texts = game_program::RecordTexts(home + ".vis");
    EXPECT_NE(texts.find("\"HOW WILL YOU BEGIN?\""), std::string::npos) << "the newspaper page: " << texts;
}

}  // namespace newrun_display_page

namespace newrun_intro_keys {

using game_program::Log;
using game_program::PictureAt;
using game_program::RecordTexts;

// Q held on the game intro's first page, at the default full screen, past
// the in-run menu's give-up (46 frames): the intro's page stands over the
// hub as the character selection after it does, so nothing is given up and
// its pages go on, and the clicks that follow still turn them. The hold gave
// the run up under the page: the end-of-run screen opened beneath it, and
// stayed over its texts and its "continue".
TEST(NewRunProgram, QHeldOnTheGameIntroGivesNothingUpUnderItsPage) {
    const std::string name = "intro_q_held", base = game_program::Home(name);
    const std::string walk = full_screen::Walk(game_program::WalkToTheRun() +
                                               "at frame 600 key Q down\nat frame 660 key Q up\n") +
                             "at frame 700 end\n";
    const int intro = 590, held = 665;
    ASSERT_EQ(game_program::RunGame(name, walk, 700, base + ".png", full_screen::kSave,
                                    "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt({intro, held})),
              0)
        << Log(name);
    const std::string before = RecordTexts(PictureAt(base + ".vis", intro));
    const std::string after = RecordTexts(PictureAt(base + ".vis", held));
    EXPECT_NE(before.find("The letter came"), std::string::npos) << "the intro is not up: " << before;
    EXPECT_NE(after.find("The letter came"), std::string::npos) << "the intro is gone: " << after;
    EXPECT_EQ(after.find("THE RUN IS OVER"), std::string::npos) << "the run was given up: " << after;
    EXPECT_EQ(Log(name).find("ERROR"), std::string::npos) << Log(name);
}

}  // namespace newrun_intro_keys
