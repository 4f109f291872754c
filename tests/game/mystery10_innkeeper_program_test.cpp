// The festival night's fight at the inn played from the title in the real
// program: the festival on the board, its intro page and the first watch as
// the festival road plays them, then, in the second watch, the door marked
// "staff only" behind the inn, its keeper's fight won with kicks, the reward
// taken and the fight left, and the village map of the next watch. The
// fight's end with its reward card and the map after it are held to the
// visibility check, in both looks: the card's title and the reward's name
// read on it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameProgram.h"
#include "VisibilityCheck.h"
#include "WalkPicture.h"

namespace mystery10_innkeeper_program {
namespace {

using game_program::Clicks;

constexpr std::pair<int, int> kSkipTime{13, 273}, kInn{204, 211}, kContinue{398, 268}, kResolve{256, 248},
    kStaffDoor{224, 199}, kKick{453, 216}, kLaunch{317, 259}, kResult{404, 252};

std::string InnKeeperWalk() {
    std::string walk = game_program::ToTheBoard() +
                       Clicks({// The festival on the board; the quest's start; the intro page's
                               // "study the masks" and its "continue".
                               {1420, {349, 179}}, {1480, {394, 248}}, {1540, {113, 268}}, {1600, kContinue},
                               // The inn, its painting, the unlocked third option and its "move on".
                               {1660, kInn}, {1720, {173, 70}}, {1780, {423, 248}}, {1840, kResolve},
                               // Skip time; the inn's hot spring and its rest; the second watch's page.
                               {1900, kSkipTime}, {1960, kInn}, {2020, {128, 248}}, {2080, {410, 269}}, {2140, kContinue},
                               // The staff door behind the inn, and its fight's intro.
                               {2200, kStaffDoor}, {2400, {256, 144}}});
    // Three rounds of three kicks each.
    for (int f : {2460, 2680, 2900})
        walk += Clicks({{f, kKick}, {f + 5, kKick}, {f + 10, kKick}, {f + 20, kLaunch}});
    // The reward taken, then the fight left.
    return walk + Clicks({{3100, kResult}, {3260, kResult}}) + "at frame 3420 end\n";
}

// Both looks: the one-bit palette draws the fight's end backdrop black.
TEST(Mystery10InnKeeperProgram, TheInnKeepersFightIsWonAndItsRewardReadOnItsCard) {
    const std::string oneBit = game_program::kOneBitSave;
    for (const auto& [look, save] : {std::pair<std::string, std::string>{"two", game_program::kTwoBitSave}, {"one", oneBit}}) {
        SCOPED_TRACE(look + "-bit");
        const std::string name = "festival_innkeeper_" + look, base = game_program::Home(name);
        const std::vector<int> frames = {3000, 3190, 3410};
        // Seed 128 offers the festival as the board's third case.
        const std::string environment =
            game_program::Seed(128) + "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt(frames);
        ASSERT_EQ(game_program::RunGame(name, InnKeeperWalk(), 3420, base + ".png", save, environment), 0)
            << game_program::Log(name);
        const std::string log = game_program::Log(name);
        EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
        const auto [texts, shows, lacks] = game_program::WalkTextChecks(base);
        shows(3000, "\"TAKE YOUR REWARD\"");
        shows(3190, "\"YOUR REWARD\"");
        shows(3190, "\"KARUKOSA MASK\"");
        shows(3190, "\"LEAVE THE FIGHT\"");
        shows(3410, "SECOND WATCH");
        for (int f : frames) {
            SCOPED_TRACE(f);
            ASSERT_TRUE(game_program::ExpectFrameSeen(base, f, f == 3000));
        }
        // The card's title and the reward's name, black, each stand on a
        // ground of another colour: the ink check cannot tell black letters
        // on a black backdrop from none drawn.
        game_program::Picture card;
        ASSERT_TRUE(card.Load(game_program::PictureAt(base + ".png", 3190)));
        EXPECT_GE(card.Colours(90, 24, 143, 31), 2) << "the title";
        EXPECT_GE(card.Colours(85, 144, 148, 150), 2) << "the name";
    }
}

}  // namespace
}  // namespace mystery10_innkeeper_program
