// The twisted dog's fight in the real program, from the title, as an
// endless run meets it: the endless map's village, whose first two cards
// (the hilltop shrine, then the shimo-kage) are answered and left, the
// village picked again on the map after each, and whose third investigation
// deals the village's first enemy, the dog; its intro, five turns of three
// planned kicks each (all a turn's time holds) until the dog falls, the won
// fight's "leave the fight", and the endless map's next turn, with no error
// on the way. Each pictured screen is held to the visibility check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameProgram.h"
#include "VisibilityCheck.h"
#include "WalkPicture.h"

namespace twisteddog_program_test {

namespace {

using game_program::Clicks;

// The endless map's village button and investigate plate; a card's right
// answer and its "move on"; the enemy intro's click; the fight's kick,
// "launch" and, once it is won, "leave the fight".
constexpr std::pair<int, int> kVillage{339, 242}, kInvestigate{223, 258}, kRightAnswer{381, 251}, kMoveOn{256, 248},
    kIntro{256, 144}, kKick{453, 216}, kLaunch{317, 259}, kLeave{400, 255};

// Seed 7 gives the village a countdown of three cards with the dog on top of
// its enemies (the summoning's shuffle, the magician added), and deals no
// extra card on the way.
constexpr uint32_t kDogSeed = 7;

std::string DogWalk() {
    // The map moves its pointer on after each card: the village is picked again.
    std::string walk = game_program::EndlessMapWalk() +
                       Clicks({{1760, kVillage}, {1790, kInvestigate}, {1930, kRightAnswer}, {1965, kMoveOn},
                               {2020, kVillage}, {2050, kInvestigate}, {2190, kRightAnswer}, {2225, kMoveOn},
                               {2280, kVillage}, {2310, kInvestigate}, {2440, kIntro}});
    // A turn every 110 frames: three kicks planned, then launched.
    for (int turn = 0; turn < 5; ++turn) {
        const int at = 2500 + 110 * turn;
        walk += Clicks({{at, kKick}, {at + 6, kKick}, {at + 12, kKick}, {at + 30, kLaunch}});
    }
    return walk + Clicks({{3050, kLeave}}) + "at frame 3110 end\n";
}

TEST(TwistedDogProgram, TheVillagesTwistedDogIsFoughtAndBeatenInAnEndlessRun) {
    const std::string name = "twisteddog_road", base = game_program::Home(name);
    const std::vector<int> frames = {1925, 2185, 2430, 2490, 2526, 2650, 3040, 3100};
    std::string environment = game_program::Seed(kDogSeed) + "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt(frames);
    ASSERT_EQ(game_program::RunGame(name, DogWalk(), 3110, base + ".png", game_program::kEndlessSave, environment), 0)
        << game_program::Log(name);
    const std::string log = game_program::Log(name);
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    // No pending script or screen is met on the way.
    EXPECT_EQ(log.find("is not built yet: it is pending"), std::string::npos) << log;
    EXPECT_NE(log.find("[combat]: combat begins!"), std::string::npos) << log;
    const auto [texts, shows, lacks] = game_program::WalkTextChecks(base);

    // The village's two cards, then the dog's intro and its fight.
    shows(1925, "\"HILLTOP SHRINE\"");
    shows(1925, "\"Leave an offering\"");
    shows(2185, "\"SHIMO-KAGE\"");
    shows(2430, "The dog limps toward you");
    shows(2490, "\"TWISTED DOG\"");
    shows(2490, "\"22\"");
    shows(2490, "\"LAUNCH\"");
    // Three kicks planned fill the turn's time; the first turn's blows and
    // the dog's bite are read over the fight.
    shows(2526, "\"KICK\"");
    shows(2526, "\"165 /200\"");
    shows(2650, "TWISTED DOG! (-2 damage)");
    shows(2650, "TURN 2 BEGINS");
    // The dog falls in the fifth turn: the won fight's message and its way out.
    shows(3040, "You defeated TWISTED DOG. [+15 EXP]");
    shows(3040, "\"LEAVE THE FIGHT\"");
    // The endless map's next turn, the fight gone.
    shows(3100, "-ENDLESS NIGHT-");
    shows(3100, "Investigate");
    lacks(3100, "\"TWISTED DOG\"");
    lacks(3100, "\"LEAVE THE FIGHT\"");

    // The dog's picture is drawn on the fight (its sprite was once missing
    // from the data file, which ended the game on the fight's first frame).
    game_program::Picture fight;
    ASSERT_TRUE(fight.Load(game_program::PictureAt(base + ".png", 2490)));
    EXPECT_GT(fight.Colours(200, 30, 320, 150), 2) << "the dog's picture";

    for (int f : frames) {
        SCOPED_TRACE(f);
        ASSERT_TRUE(game_program::ExpectFrameSeen(base, f));
    }
}

}  // namespace

}  // namespace twisteddog_program_test
