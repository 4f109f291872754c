// An enemy card's fight in the real program, from the title: the developer
// mode's key in the town deals the vent crawler, whose intro, fight and
// first turn are played (the kick's message read over the fight) until the
// player, left at 1 stamina by that key, falls and the stamina ending takes
// over, with no error on the way; the end-of-run screen's "continue"
// restarts the game, whose start-up screen shows as at a first start. (The
// fight's screens are held to the box checks in its picture tests; here
// the whole-screen checks, the town's controls under the fight in the
// frames' records too.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameProgram.h"
#include "VisibilityCheck.h"
#include "WalkPicture.h"

namespace {

using game_program::Clicks;

// The way to the fight: the developer mode (Ctrl+Shift+H on the title), with its debug
// overlay hidden again (Ctrl+J): the overlay's timing strip runs across
// the window's rows 10 to 20 as long as the frame took, so on a busy
// machine it covers more of whatever is drawn there (the start-up
// screen's second and third lines) from run to run. In the town the
// down arrow's test state with its fight; the intro's click, the
// wheel's kick twice and "launch".
std::string FightWalk() {
    return game_program::CircleWalk() + game_program::DeveloperMode() + "at frame 1200 key down tap\n" +
           Clicks({{1250, {256, 144}}, {1300, {453, 216}}, {1310, {453, 216}}, {1330, {317, 259}}});
}

TEST(EnemyFightProgram, TheVentCrawlersFightIsPlayedFromItsIntroToThePlayersFall) {
    std::string walk = FightWalk();
    // The ending's pages, clicked through to the end-of-run screen, and
    // its "continue", which in the developer mode restarts the game.
    for (int i = 0; i < 10; ++i) walk += Clicks({{1560 + 30 * i, {300, 150}}});
    walk += Clicks({{1890, {528, 181}}}) + "at frame 1915 end\n";
    const std::string name = "enemy_road", base = game_program::Home(name);
    // Seeded so that the launched kick lands (with the default seed it misses).
    std::string environment = game_program::Seed(3) + "KV_VISIBILITY='" + base + ".vis' " +
                              game_program::PicturesAt({1240, 1290, 1340, 1555, 1885, 1910});
    ASSERT_EQ(game_program::RunGame(name, walk, 1915, base + ".png", game_program::kTwoBitSave, environment), 0)
        << game_program::Log(name);
    std::string log = game_program::Log(name);
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    const std::string intro = game_program::RecordTexts(game_program::PictureAt(base + ".vis", 1240)),
                      fight = game_program::RecordTexts(game_program::PictureAt(base + ".vis", 1290)),
                      turn = game_program::RecordTexts(game_program::PictureAt(base + ".vis", 1340)),
                      end = game_program::RecordTexts(game_program::PictureAt(base + ".vis", 1555));
    EXPECT_NE(intro.find("Scratching inside the walls"), std::string::npos) << intro;
    EXPECT_NE(fight.find("\"VENT CRAWLER\""), std::string::npos) << fight;
    EXPECT_NE(fight.find("\"LAUNCH\""), std::string::npos) << fight;
    EXPECT_NE(turn.find("\"KICK\""), std::string::npos) << turn;
    // The launched kick's message is read over the fight, not under its
    // backdrop: its popup's text (over the screen's upper half; the log
    // repeats it at the foot) shows its ink.
    game_program::Picture launched;
    ASSERT_TRUE(launched.Load(game_program::PictureAt(base + ".png", 1340)));
    const visibility_check::Screen screen{launched.w, launched.h, launched.Rgb()};
    std::vector<visibility_check::Box> messages;
    for (const visibility_check::Box& b : visibility_check::ReadRecord(game_program::PictureAt(base + ".vis", 1340)))
        if (b.text && b.y1 < 170 && visibility_check::TextBody(b).find("VENTCRAWLER!(") != std::string::npos) messages.push_back(b);
    EXPECT_FALSE(messages.empty()) << turn;
    for (const std::string& u : visibility_check::InkGone(screen, messages)) ADD_FAILURE() << "the kick's message does not show: " << u;
    // The kick's hit splatter: a burst of black drops over the enemy's
    // picture (room x 200 to 328), which it darkens, and none of it, nor of
    // the blood splat, over the name plate nor the enemy panel's rows under
    // the message (a wheel in the dark grey lay over both from the screen's
    // corner).
    game_program::Picture before;
    ASSERT_TRUE(before.Load(game_program::PictureAt(base + ".png", 1290)));
    EXPECT_GT(launched.Count(0x000000, 216, 62, 312, 150), before.Count(0x000000, 216, 62, 312, 150) + 150)
        << "no splatter over the enemy's picture";
    // Beside the picture, right of its frame (room x 328) under the
    // message, only the fight's backdrop shows: the kick adds no drops
    // there. The backdrop ripples row by row, which moves a few dozen of its
    // dark pixels in or out of the band from frame to frame (and the enemy's
    // own frames change as it breathes, so the picture itself is not
    // compared); a burst run off the picture adds hundreds.
    EXPECT_LT(launched.Count(0x000000, 330, 80, 505, 150) - before.Count(0x000000, 330, 80, 505, 150), 60)
        << "the splatter runs off the enemy's picture";
    // The name plate and the panel's rows the kick leaves as they were (the
    // health above them changes) show as before it.
    auto differing = [&](int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1 + 20; y <= y2 + 20; ++y)
            for (int x = x1 - 1; x <= x2 - 1; ++x)
                n += (launched.pixels[(size_t)y * launched.w + x] & 0xFFFFFF) != (before.pixels[(size_t)y * before.w + x] & 0xFFFFFF);
        return n;
    };
    EXPECT_EQ(differing(29, 4, 177, 20), 0) << "the splatter over the name plate";
    EXPECT_EQ(differing(1, 62, 54, 89), 0) << "the splatter over the enemy panel";
    // The intro, the fight, its turn and the end-of-run screen held to the
    // whole-screen checks: the town's buttons asked about under the fight's
    // backdrop lie under a later sheet and are no controls of the fight.
    for (int f : {1240, 1290, 1340, 1555}) {
        SCOPED_TRACE(f);
        game_program::ExpectFrameWhole(base, f, [](const visibility_check::Box&) { return false; });
    }
    EXPECT_EQ(end.find("\"VENT CRAWLER\""), std::string::npos) << "the fight is gone: " << end;
    EXPECT_NE(end.find("YOUR BODY GIVES OUT"), std::string::npos) << end;
    // The end-of-run screen's recent messages: the hub's notice of the fall
    // names the stats as the hub does, and says the run has ended, not how
    // to go on with it.
    const std::string over = game_program::RecordTexts(game_program::PictureAt(base + ".vis", 1885));
    EXPECT_NE(over.find("THE RUN IS OVER"), std::string::npos) << over;
    EXPECT_NE(over.find("Your stamina or your reason has given out."), std::string::npos) << over;
    EXPECT_NE(over.find("The run ends here."), std::string::npos) << over;
    EXPECT_EQ(over.find("before you go on"), std::string::npos) << over;
    EXPECT_EQ(over.find("your mind"), std::string::npos) << over;
    // The restarted game's start-up screen: its progress lines on its dark
    // ground, not a screen all of one colour.
    game_program::Picture restarted;
    ASSERT_TRUE(restarted.Load(game_program::PictureAt(base + ".png", 1910)));
    const visibility_check::Screen start{restarted.w, restarted.h, restarted.Rgb()};
    EXPECT_FALSE(visibility_check::Blank(start, 0, 0, start.w, start.h)) << "an empty screen after the restart";
    // Under its lines nothing is drawn: the debug overlay's frame rate line
    // (from the window's row 22, under its timing strip) is not there.
    EXPECT_TRUE(visibility_check::Blank(start, 0, 27, start.w, 40)) << "the debug overlay is still drawn";
    const std::vector<visibility_check::Box> lines = visibility_check::ReadRecord(game_program::PictureAt(base + ".vis", 1910));
    EXPECT_NE(game_program::RecordTexts(game_program::PictureAt(base + ".vis", 1910)).find("Logging in"), std::string::npos);
    for (const std::string& u : visibility_check::InkGone(start, lines)) ADD_FAILURE() << "the start-up screen: " << u;
    // The crawler's story closes only when it is beaten: its closing object
    // is not made, nor reported, over the player's fall.
    EXPECT_EQ(log.find("q003_abnormal_END"), std::string::npos) << log;
}

// The fight's intro, the fight with its move grid and its turn after the
// launched kick, in the one-bit look a new save starts in: every control
// and text stands out, the whole-screen checks hold, and no placeholder is
// drawn.
TEST(EnemyFightProgram, TheFightInTheOneBitLook) {
    const std::string name = "enemy_road_1bit", base = game_program::Home(name);
    const std::string environment = game_program::Seed(3) + "KV_VISIBILITY='" + base + ".vis' " +
                                    game_program::PicturesAt({1240, 1290, 1340});
    ASSERT_EQ(game_program::RunGame(name, FightWalk() + "at frame 1345 end\n", 1345, base + ".png", game_program::kOneBitSave,
                                    environment),
              0)
        << game_program::Log(name);
    EXPECT_EQ(game_program::Log(name).find("ERROR"), std::string::npos) << game_program::Log(name);
    EXPECT_NE(game_program::RecordTexts(game_program::PictureAt(base + ".vis", 1290)).find("\"LAUNCH\""), std::string::npos);
    for (int f : {1240, 1290, 1340}) {
        SCOPED_TRACE(f);
        game_program::ExpectFrameWhole(base, f, [](const visibility_check::Box&) { return false; });
    }
}

}  // namespace
