// The twisted dog's fight in the real program, from the title, as an
// endless run meets it: the endless map's village, whose first card (the
// bookstore) is browsed and left, and whose second investigation deals the
// village's first enemy, the dog; its intro, five turns of three planned
// kicks each (all a turn's time holds) until the dog falls, the won fight's "leave the fight", and
// the endless map's next turn, with no error on the way. Each pictured
// screen is held to the visibility check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameProgram.h"
#include "VisibilityCheck.h"
#include "WalkPicture.h"

namespace {

using game_program::Clicks;

// The endless map's village button and investigate plate; the bookstore's
// "just browse" and its "move on"; the enemy intro's click; the fight's
// kick, "launch" and, once it is won, "leave the fight".
constexpr std::pair<int, int> kVillage{339, 242}, kInvestigate{223, 258}, kBrowse{101, 265}, kMoveOn{256, 248},
    kIntro{256, 144}, kKick{453, 216}, kLaunch{317, 259}, kLeave{400, 255};

std::string DogWalk() {
    std::string walk = game_program::EndlessMapWalk() + Clicks({{1760, kVillage}, {1790, kInvestigate}, {1930, kBrowse},
                                                               {1990, kMoveOn}, {2080, kInvestigate}, {2210, kIntro}});
    // A turn every 110 frames: three kicks planned, then launched.
    for (int turn = 0; turn < 5; ++turn) {
        const int at = 2270 + 110 * turn;
        walk += Clicks({{at, kKick}, {at + 6, kKick}, {at + 12, kKick}, {at + 30, kLaunch}});
    }
    return walk + Clicks({{2820, kLeave}}) + "at frame 2880 end\n";
}

TEST(TwistedDogProgram, TheVillagesTwistedDogIsFoughtAndBeatenInAnEndlessRun) {
    const std::string name = "twisteddog_road", base = game_program::Home(name);
    const std::vector<int> frames = {1925, 2200, 2260, 2296, 2420, 2810, 2870};
    std::string environment = "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt(frames);
    ASSERT_EQ(game_program::RunGame(name, DogWalk(), 2880, base + ".png", game_program::kEndlessSave, environment), 0)
        << game_program::Log(name);
    const std::string log = game_program::Log(name);
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    // No pending script or screen is met on the way.
    EXPECT_EQ(log.find("is not built yet: it is pending"), std::string::npos) << log;
    EXPECT_NE(log.find("[combat]: combat begins!"), std::string::npos) << log;
    auto texts = [&](int f) { return game_program::RecordTexts(game_program::PictureAt(base + ".vis", f)); };
    auto shows = [&](int f, const char* what) { EXPECT_NE(texts(f).find(what), std::string::npos) << f << ": " << texts(f); };
    auto lacks = [&](int f, const char* what) { EXPECT_EQ(texts(f).find(what), std::string::npos) << f << ": " << texts(f); };

    // The village's first card, then the dog's intro and its fight.
    shows(1925, "\"CURIOUS BOOKSTORE\"");
    shows(1925, "\"Just browse\"");
    shows(2200, "The dog limps toward you");
    shows(2260, "\"TWISTED DOG\"");
    shows(2260, "\"22\"");
    shows(2260, "\"LAUNCH\"");
    // Three kicks planned fill the turn's time; the first turn's blows and
    // the dog's bite are read over the fight.
    shows(2296, "\"KICK\"");
    shows(2296, "\"165 /200\"");
    shows(2420, "TWISTED DOG! (-2 damage)");
    shows(2420, "TURN 2 BEGINS");
    // The dog falls in the fifth turn: the won fight's message and its way out.
    shows(2810, "You defeated TWISTED DOG. [+15 EXP]");
    shows(2810, "\"LEAVE THE FIGHT\"");
    // The endless map's next turn, the fight gone.
    shows(2870, "-ENDLESS NIGHT-");
    shows(2870, "Investigate");
    lacks(2870, "\"TWISTED DOG\"");
    lacks(2870, "\"LEAVE THE FIGHT\"");

    // The dog's picture is drawn on the fight (its sprite was once missing
    // from the data file, which ended the game on the fight's first frame).
    game_program::Picture fight;
    ASSERT_TRUE(fight.Load(game_program::PictureAt(base + ".png", 2260)));
    EXPECT_GT(fight.Colours(200, 30, 320, 150), 2) << "the dog's picture";

    for (int f : frames) {
        SCOPED_TRACE(f);
        ASSERT_TRUE(game_program::ExpectFrameSeen(base, f));
    }
}

}  // namespace
