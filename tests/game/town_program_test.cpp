// The town as the player meets it in the real program, after the old god's
// card: the way to the lighthouse opens its screen, whose "leave" brings the
// town back with its buttons; the way home leads to the mailbox.
#include <gtest/gtest.h>

#include <cstdio>

#include "GameProgram.h"
#include "VisibilityCheck.h"

namespace {

using game_program::Clicks;
using game_program::Log;
using game_program::Picture;
using game_program::RunGame;

TEST(TownProgram, TheLighthouseLeadsBackToTheTownAndHomeLeadsToTheMailbox) {
    // One walk: the lighthouse from the town at frame 1200, its "leave" at
    // 1260, and the town back (pictured at 1300); then "home" at 1310, and
    // 30 frames later the mailbox with its light "continue" button under the
    // dark page of the letter.
    std::string walk = game_program::CircleWalk() + Clicks({{1200, {420, 17}}, {1260, {442, 256}}, {1310, {88, 17}}}) +
                       "at frame 1360 end\n";
    std::string picture = game_program::Home("town_walk") + ".png";
    std::string back = game_program::PictureAt(picture, 1300);
    std::remove(picture.c_str());
    std::remove(back.c_str());
    std::string record = game_program::Home("town_walk") + ".vis";
    std::string environment = "KV_VISIBILITY='" + record + "' " + game_program::PicturesAt({1300});
    EXPECT_EQ(RunGame("town_walk", walk, 1340, picture, game_program::kTwoBitSave, environment), 0) << Log("town_walk");
    std::string log = Log("town_walk");
    EXPECT_EQ(log.find("Object o_lighthouse is not built yet"), std::string::npos) << log;
    EXPECT_EQ(log.find("card_mailbox is not built yet"), std::string::npos) << log;
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    Picture q;
    ASSERT_TRUE(q.Load(back));
    EXPECT_GT(q.Count(0xFFFFFF, 8, 8, 168, 27), 1500) << "the town is back: its home button";
    // Each button's caption says where it leads: the left one home, the
    // right one to the lighthouse.
    std::string left, right;
    for (const visibility_check::Box& b : visibility_check::ReadRecord(game_program::PictureAt(record, 1300)))
        if (b.text && b.y1 >= 20 && b.y1 < 50 && b.x1 < 170)
            left += b.what + "\n";
        else if (b.text && b.y1 >= 20 && b.y1 < 50 && b.x1 >= 337 && b.x1 < 512)
            right += b.what + "\n";
    EXPECT_NE(left.find("HOME"), std::string::npos) << left;
    EXPECT_NE(right.find("LIGHTHOUSE"), std::string::npos) << right;
    Picture p;
    ASSERT_TRUE(p.Load(picture));
    EXPECT_GT(p.Count(0xFFFFFF, 336, 183, 498, 196), 1200) << "the mailbox's continue button";
    EXPECT_GT(p.Count(0x000000, 332, 16, 502, 174), 20000) << "the letter's dark page";
}

}  // namespace
