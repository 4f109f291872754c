// The town as the player meets it in the real program, after the old god's
// card: the way home and the way to the lighthouse lead to screens not built
// yet, which say so in a line on screen, and the town comes back each time
// with its buttons, so the road has no dead end.
#include <cstdio>

#include "GameProgram.h"

namespace {

using game_program::Clicks;
using game_program::Log;
using game_program::Picture;
using game_program::RunGame;

TEST(TownProgram, HomeAndTheLighthouseSayTheirScreensAreNotBuiltAndTheTownComesBack) {
    // One walk: "home" at frame 1200, pictured 30 frames later; then
    // "lighthouse" at 1260, pictured on the last frame.
    std::string walk = game_program::CircleWalk() + Clicks({{1200, {88, 17}}, {1260, {420, 17}}});
    std::string picture = game_program::Home("town") + ".png";
    std::string home = game_program::PictureAt(picture, 1230);
    std::remove(picture.c_str());
    std::remove(home.c_str());
    EXPECT_EQ(RunGame("town", walk, 1300, picture, game_program::kTwoBitSave, game_program::PicturesAt({1230})), 0)
        << Log("town");
    std::string log = Log("town");
    EXPECT_NE(log.find("Object card_mailbox is not built yet"), std::string::npos) << log;
    EXPECT_NE(log.find("Object o_lighthouse is not built yet"), std::string::npos) << log;
    EXPECT_LT(log.find("Object card_mailbox is not built yet"), log.find("Object o_lighthouse is not built yet")) << log;
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    Picture p;
    ASSERT_TRUE(p.Load(home));
    EXPECT_GT(p.Count(0xFFFFFF, 340, 8, 500, 27), 1500) << "the town is back: its lighthouse button";
    EXPECT_GT(p.Count(0x000000, 0, 225, 500, 285), 10000) << "the town's houses";
    EXPECT_GT(p.Count(0xFFFFFF, 150, 34, 360, 50), 30) << "the line that says the mailbox is not built";

    // Then the lighthouse: the town again.
    Picture q;
    ASSERT_TRUE(q.Load(picture));
    EXPECT_GT(q.Count(0xFFFFFF, 8, 8, 168, 27), 1500) << "the town is back: its home button";
}

}  // namespace
