// The drowned choir and the ramen mysteries played from the title in the
// real program, each through to the town, with a save whose achievements
// let the board offer the mysteries that wait for them, each seeded so that
// the board offers it in its first slot. The drowned choir: downtown, the
// seaside twice, the forest, the mansion twice, the seaside, the sea cave's
// solution with its two pages and the meat horror's fight, the four pages
// of the closing card and "close the case". The ramen: the quest's two
// intro pages and its "begin", the apartment block three times, downtown
// four times (the ghoul's fight among them), the seaside's solution, its
// card's "eat the ramen" and "continue", both pages of the closing card and
// "close the case". Each pictured screen is held to the visibility check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameProgram.h"
#include "VisibilityCheck.h"
#include "WalkPicture.h"

namespace mystery13_15_program_test {

namespace {

using game_program::Clicks;

// The achievements that open the later mysteries to the board.
const std::string kAchievements = std::string("[achievement]\n6,7=\"") + kv_token::kAchiev[6][7] + "\"\n11,1=\"" +
                                  kv_token::kAchiev[11][1] + "\"\n";

// The town map's apartment block, downtown, seaside, forest and mansion,
// its "investigate", a card's "move on" and the fight's kick and launch.
constexpr std::pair<int, int> kBlock{363, 180}, kDowntown{341, 180}, kSeaside{319, 224}, kForest{341, 224},
    kMansion{319, 246}, kInvestigate{223, 258}, kMoveOn{256, 272}, kKick{453, 216}, kLaunch{317, 259};

std::string Click(int f, std::pair<int, int> at) { return Clicks({{f, at}}); }

std::string RamenWalk() {
    std::string walk = game_program::ToTheBoard() + "at frame 1405 move " + game_program::At(225, 78) + "\n" +
                       // The first case, its page arrow, "begin"; the map's tip put away.
                       Clicks({{1420, {225, 78}}, {1530, {266, 233}}, {1600, {394, 248}}, {1760, {378, 155}}}) +
                       // Stages 1 to 3 at the apartment block.
                       Click(1790, kBlock) + Click(1820, kInvestigate) + Click(1980, {255, 250}) + Click(2010, kMoveOn) +
                       Click(2110, kBlock) + Click(2140, kInvestigate) + Click(2310, {380, 272}) + Click(2340, kMoveOn) +
                       Click(2440, kBlock) + Click(2470, kInvestigate) + Click(2620, kMoveOn) +
                       // Stage 4 downtown: the altar left alone.
                       Click(2720, kDowntown) + Click(2750, kInvestigate) + Click(2890, {126, 287}) + Click(2950, kMoveOn) +
                       // Stage 5 downtown deals the ghoul: kicked down, the fight left.
                       Click(3050, kDowntown) + Click(3080, kInvestigate) + Click(3210, {256, 144});
    for (int turn = 0; turn < 5; ++turn) {
        const int f = 3260 + 110 * turn;
        walk += Clicks({{f, kKick}, {f + 5, kKick}, {f + 10, kKick}, {f + 15, kLaunch}});
    }
    return walk + Click(3800, {403, 256}) +
           // Stages 6 and 7 downtown, the movers' crate lifted.
           Click(3900, kDowntown) + Click(3930, kInvestigate) + Click(4060, kMoveOn) + Click(4160, kDowntown) +
           Click(4190, kInvestigate) + Click(4310, {126, 272}) + Click(4340, kMoveOn) +
           // Stage 8 at the seaside: the solution, the bowl eaten, "continue".
           Click(4440, kSeaside) + Click(4470, kInvestigate) + Click(4610, {300, 260}) + Click(4640, {300, 264}) +
           // The closing card's page arrow and "close the case".
           Click(4780, {266, 266}) + Click(4810, {395, 247}) + "at frame 4960 end\n";
}

const std::vector<int> kFrames = {1525, 1720, 2300, 2880, 3790, 4430, 4600, 4632, 4760, 4800, 4950};

void PlayTheRamen(const std::string& name, const std::string& save, const std::string& walk) {
    const std::string base = game_program::Home(name);
    std::string environment = game_program::Seed(1) + "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt(kFrames);
    ASSERT_EQ(game_program::RunGame(name, walk, 4960, base + ".png", save + kAchievements, environment), 0)
        << game_program::Log(name);
    const std::string log = game_program::Log(name);
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    const auto [texts, shows, lacks] = game_program::WalkTextChecks(base);

    shows(1525, "A new ramen shop has opened");
    shows(1720, "Your neighbour's door");
    shows(2300, "WIRED PREACHER");
    shows(2880, "GRUESOME ALTAR");
    shows(3790, "You defeated GHOUL.");
    shows(4430, "< SOLUTION >");
    shows(4430, "THE RAMEN SHOP");
    shows(4600, "THE LAST BOWL");
    shows(4600, "Eat the ramen");
    shows(4632, "THE BOWL");
    // The closing card: the first page with its arrow, then the last with
    // the reckoning.
    shows(4760, "You eat the ramen.");
    lacks(4760, "---CASE CLOSED---");
    shows(4800, "The shop closes the next day.");
    shows(4800, "---CASE CLOSED---");
    shows(4800, "CLOSE THE CASE");
    // Back in the town.
    shows(4950, "GO HOME");
    lacks(4950, "CLOSE THE CASE");

    for (int f : kFrames) {
        SCOPED_TRACE(f);
        EXPECT_EQ(texts(f).find("[LOC_"), std::string::npos) << "a grid row not written: " << texts(f);
    }
}

TEST(Mystery15Program, TheRamenIsPlayedFromTheBoardThroughItsEightStagesToTheTown) {
    PlayTheRamen("ramen_road", game_program::kTwoBitSave, RamenWalk());
    const std::string base = game_program::Home("ramen_road");
    for (int f : kFrames) {
        SCOPED_TRACE(f);
        game_program::ExpectFrameSeen(base, f, false, true);
    }
}

std::string ChoirWalk() {
    std::string walk = game_program::ToTheBoard() + "at frame 1405 move " + game_program::At(225, 78) + "\n" +
                       Clicks({{1420, {225, 78}}, {1530, {266, 233}}, {1600, {394, 248}}, {1760, {378, 155}}}) +
                       // Stage 1 downtown, stages 2 and 3 at the seaside, 4 in the forest.
                       Click(1800, kDowntown) + Click(1830, kInvestigate) + Click(2000, {126, 252}) + Click(2060, {256, 252}) +
                       Click(2160, kSeaside) + Click(2190, kInvestigate) + Click(2400, {256, 252}) + Click(2500, kSeaside) +
                       Click(2530, kInvestigate) + Click(2750, {380, 252}) + Click(2810, {256, 252}) + Click(2910, kForest) +
                       Click(2940, kInvestigate) + Click(3150, {126, 240}) + Click(3210, {256, 252}) +
                       // Stages 5 and 6 at the mansion, 7 at the seaside.
                       Click(3350, kMansion) + Click(3380, kInvestigate) + Click(3510, {256, 252}) + Click(3610, kMansion) +
                       Click(3640, kInvestigate) + Click(3770, {256, 252}) + Click(3870, kSeaside) + Click(3900, kInvestigate) +
                       Click(4100, {420, 252}) + Click(4160, {256, 252}) +
                       // The solution: the cave's two pages, the meat horror's fight.
                       Click(4270, kInvestigate) + Click(4360, {300, 260}) + Click(4460, {300, 260}) + Click(4570, {256, 144});
    for (int turn = 0; turn < 4; ++turn) {
        const int f = 4620 + 110 * turn;
        walk += Clicks({{f, kKick}, {f + 5, kKick}, {f + 10, kKick}, {f + 15, kLaunch}});
    }
    // "Leave the fight", the closing card's page arrow three times, "close the case".
    return walk + Clicks({{5060, {403, 256}}, {5200, {266, 266}}, {5260, {266, 266}}, {5320, {266, 266}}, {5380, {395, 247}}}) +
           "at frame 5500 end\n";
}

TEST(Mystery13Program, TheDrownedChoirIsPlayedFromTheBoardThroughItsEightStagesToTheTown) {
    const std::string name = "choir_road", base = game_program::Home(name);
    const std::vector<int> frames = {1525, 1795, 2740, 4020, 4260, 4350, 4450, 5040, 5190, 5250, 5310, 5370, 5490};
    std::string environment = game_program::Seed(4) + "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt(frames);
    ASSERT_EQ(game_program::RunGame(name, ChoirWalk(), 5500, base + ".png", game_program::kTwoBitSave + kAchievements, environment), 0)
        << game_program::Log(name);
    const std::string log = game_program::Log(name);
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    const auto [texts, shows, lacks] = game_program::WalkTextChecks(base);

    shows(1525, "The fishermen say a choir sings in");
    shows(1795, "The humming fisherman");
    shows(2740, "ELDRITCH STATUETTE");
    shows(4020, "Sit by the water a");
    shows(4260, "< SOLUTION >");
    shows(4260, "THE SEA CAVE");
    shows(4350, "Sing with them");
    shows(4450, "Go deeper");
    shows(5040, "You defeated MEAT HORROR.");
    // The closing card's four pages, the reckoning on the last.
    shows(5190, "The choir is quiet now.");
    shows(5250, "The fisherman who came");
    shows(5310, "The tide comes in and");
    lacks(5310, "---CASE CLOSED---");
    shows(5370, "---CASE CLOSED---");
    shows(5370, "You carry a shell out of the cave.");
    shows(5490, "GO HOME");
    lacks(5490, "CLOSE THE CASE");

    for (int f : frames) {
        SCOPED_TRACE(f);
        EXPECT_EQ(texts(f).find("[LOC_"), std::string::npos) << "a grid row not written: " << texts(f);
        game_program::ExpectFrameSeen(base, f, false, true);
    }
}

}  // namespace

}  // namespace mystery13_15_program_test
