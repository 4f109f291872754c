// The in-run hub menu as the player meets it on the road that is built: it
// stands at the right of the play area once the old god's card has handed
// the run over, beside the town; holding Q on the god's card gives
// the run up on the forty-sixth frame and not before.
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

TEST(HubProgram, HoldingQOnTheGodsCardGivesUpOnTheFortySixthFrameAndTheHubStandsBesideTheTown) {
    // Forty-five frames and a release: the run goes on.
    EXPECT_EQ(RunGame("hub_hold45", HoldQ(45), 1099, ""), 0) << Log("hub_hold45");
    EXPECT_EQ(Log("hub_hold45").find("[debug]: checking event 32 for endgame status"), std::string::npos)
        << Log("hub_hold45");
    // Forty-six: the end of the run is recorded; the game goes on to the
    // card's "continue" and the town.
    std::string picture = game_program::Home("hub_hold46") + ".png";
    std::remove(picture.c_str());
    EXPECT_EQ(RunGame("hub_hold46", HoldQ(46), 1130, picture), 0) << Log("hub_hold46");
    std::string log = Log("hub_hold46");
    EXPECT_NE(log.find("[debug]: checking event 32 for endgame status"), std::string::npos) << log;
    EXPECT_EQ(log.find("not built yet: endgame_check"), std::string::npos) << log;
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    // After the card the hub is drawn beside the town: its dark panel
    // under the ITEMS title, the light plate of the attributes, the tab
    // bar's light buttons.
    Picture p;
    ASSERT_TRUE(p.Load(picture));
    EXPECT_GT(p.Count(0x555555, 530, 40, 620, 80), 3000) << "the panel's dark field";
    EXPECT_GT(p.Count(0xFFFFFF, 530, 222, 650, 256), 3000) << "the attributes' plate";
    EXPECT_GT(p.Count(0xFFFFFF, 535, 299, 668, 318), 1200) << "the tab buttons";
    EXPECT_GT(p.Count(0xFFFFFF, 8, 8, 168, 27), 1500) << "the town's home button";
}

}  // namespace
