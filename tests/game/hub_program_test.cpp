// The in-run hub menu as the player meets it on the road that is built:
// holding Q on the old god's card gives the run up on the forty-sixth frame
// and not before, and the end-of-run screen's "continue" leads back to the
// title menu.
#include <gtest/gtest.h>

#include <cstdio>

#include "GameProgram.h"

namespace {

using game_program::Log;
using game_program::Picture;
using game_program::RunGame;

// Q held from frame 1050 for the given number of frames, while god 4's card
// is up (the card's own "continue" comes at frame 1100).
std::string HoldQ(int frames) {
    return game_program::CircleWalk() + "at frame 1050 key Q down\nat frame " + std::to_string(1050 + frames) +
           " key Q up\n";
}

TEST(HubProgram, HoldingQOnTheGodsCardGivesUpOnTheFortySixthFrameAndContinueLeadsToTheTitle) {
    // Forty-five frames and a release: the run goes on.
    EXPECT_EQ(RunGame("hub_hold45", HoldQ(45), 1099, ""), 0) << Log("hub_hold45");
    EXPECT_EQ(Log("hub_hold45").find("[debug]: checking event 32 for endgame status"), std::string::npos)
        << Log("hub_hold45");
    // Forty-six: the end of the run is recorded and the end-of-run screen
    // takes the screen: its heading, the portrait's window and the light
    // "continue" button; the tab bar is covered.
    std::string picture = game_program::Home("hub_hold46") + ".png";
    std::remove(picture.c_str());
    EXPECT_EQ(RunGame("hub_hold46", HoldQ(46), 1130, picture), 0) << Log("hub_hold46");
    std::string log = Log("hub_hold46");
    EXPECT_NE(log.find("[debug]: checking event 32 for endgame status"), std::string::npos) << log;
    EXPECT_EQ(log.find("not built yet: endgame_check"), std::string::npos) << log;
    EXPECT_EQ(log.find("not built yet: endscreen_draw"), std::string::npos) << log;
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    Picture p;
    ASSERT_TRUE(p.Load(picture));
    EXPECT_GT(p.Count(0xFFFFFF, 150, 48, 350, 65), 100) << "the heading";
    EXPECT_LT(p.Count(0xFFFFFF, 535, 299, 668, 318), 200) << "the tab bar is covered";
    // "continue" saves and leaves the run for the title menu, which starts
    // by checking the stored progress.
    std::string after = game_program::Home("hub_continue") + ".png";
    std::remove(after.c_str());
    EXPECT_EQ(RunGame("hub_continue", HoldQ(46) + "at frame 1140 click " + game_program::At(529, 178) + "\n", 1300, after), 0)
        << Log("hub_continue");
    std::string left = Log("hub_continue");
    EXPECT_EQ(left.find("ERROR"), std::string::npos) << left;
    size_t saved = left.find("[SAVE]: game is saving!");
    ASSERT_NE(saved, std::string::npos) << left;
    EXPECT_NE(left.find("[INIT]: Codex check started!", saved), std::string::npos) << "the title menu starts";
}

}  // namespace
