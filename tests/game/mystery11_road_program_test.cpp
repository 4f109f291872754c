// The painting mystery played from the title in the real program to its
// closing card and back to the town, with a save whose achievements let the
// board offer it (seed 15: its first slot). Every visit of the painting map
// is its talk pages turned, then a place pressed and the card it deals
// answered: the mansion and the forest as the trail leads, the forest again
// while Eimi is there, the mansion, the mansion again while she is there,
// the dark path (the hole-ridden thing's fight), the painter's house, the
// mansion at the sixth visit, the painter's house (the pillar vampire's
// fight), and the eighth visit's pages close the case with the burnt
// painting's ending. Each pictured screen is held to the visibility check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameProgram.h"
#include "VisibilityCheck.h"
#include "WalkPicture.h"

namespace mystery11_road_program_test {

namespace {

using game_program::Click;
using game_program::Clicks;
using game_program::Move;

// The map's places and its page turn; a card's options and "move on"; the
// fight's intro; the closing card's page arrow and "close the case".
constexpr std::pair<int, int> kMansion{75, 110}, kForest{472, 121}, kDark{152, 122}, kPainter{244, 132},
    kForward{484, 269}, kLeft{88, 267}, kMiddle{126, 267}, kRight{383, 267}, kLast{426, 267}, kMoveOn{256, 267},
    kIntro{256, 144}, kNextPage{265, 266}, kClose{394, 248};

// The visit's talk pages: n page turns 40 frames apart from frame f.
std::string Pages(int f, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += Click(f + 40 * i, kForward);
    return out;
}
// A place pointed at, then pressed ten frames later.
std::string Travel(int f, std::pair<int, int> place) { return Move(f, place) + Click(f + 10, place); }

std::string PaintingWalk() {
    return game_program::ToTheBoard() + Move(1405, {225, 78}) +
           // The first case, its three intro pages and "begin".
           Clicks({{1420, {225, 78}}, {1530, {266, 233}}, {1600, {266, 233}}, {1680, {394, 248}}}) +
           // Visits 1 and 2: the trail to the mansion and the forest.
           Pages(1720, 2) + Travel(1790, kMansion) + Click(2000, kMoveOn) + Pages(2160, 1) + Travel(2200, kForest) +
           Click(2410, kMiddle) + Click(2570, kMoveOn) +
           // Visit 3: Eimi followed to the forest, then the trail to the mansion.
           Pages(2720, 5) + Travel(2910, kForest) + Click(3110, kMoveOn) + Travel(3260, kMansion) + Click(3460, kLast) +
           Click(3570, kMoveOn) +
           // Visit 4: Eimi at the mansion, then the dark path's fight.
           Pages(3720, 2) + Travel(3790, kMansion) + Click(3990, kLeft) + Click(4110, kMoveOn) + Pages(4260, 2) +
           Travel(4330, kDark) + Click(4530, kIntro) + game_program::KickTurns(4600, 8) +
           // Visit 5: the painter's house; visit 6: its pages, the mansion.
           Pages(5510, 1) + Travel(5550, kPainter) + Click(5750, kLeft) + Click(5860, kMoveOn) + Pages(6010, 3) +
           Travel(6120, kMansion) + Click(6320, kRight) + Click(6430, kMoveOn) +
           // Visit 7: the painter's house and its fight; visit 8's pages.
           Travel(6570, kPainter) + Click(6770, kIntro) + game_program::KickTurns(6830, 10) + Pages(7960, 3) +
           // The closing card's pages and "close the case".
           Clicks({{8210, kNextPage}, {8250, kNextPage}, {8290, kNextPage}, {8410, kClose}}) + "at frame 8600 end\n";
}

TEST(Mystery11RoadProgram, ThePaintingIsPlayedFromTheBoardThroughItsVisitsToTheTown) {
    const std::string name = "painting_road", base = game_program::Home(name);
    const std::vector<int> frames = {1415, 1795, 3265, 5555, 6125, 8100, 8350, 8590};
    std::string environment = game_program::Seed(15) + "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt(frames);
    ASSERT_EQ(game_program::RunGame(name, PaintingWalk(), 8600, base + ".png", game_program::SealedMysteriesSave(),
                                    environment),
              0)
        << game_program::Log(name);
    const std::string log = game_program::Log(name);
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    const auto [texts, shows, lacks] = game_program::WalkTextChecks(base);

    shows(1415, "\"THE PAINTING THAT WATCHES\"");
    shows(1795, "\"Mansion (the trail leads here)\"");
    shows(3265, "\"Mansion (the trail and Eimi are here)\"");
    shows(5555, "\"Painter's house (the trail and Eimi are here)\"");
    shows(6125, "\"Mansion (the trail leads here)\"");
    shows(8100, "The painting burns.");
    shows(8100, "CLOSE THE CASE");
    shows(8350, "---CASE CLOSED---");
    shows(8590, "GO HOME");
    lacks(8590, "CLOSE THE CASE");

    for (int f : frames) {
        SCOPED_TRACE(f);
        EXPECT_EQ(texts(f).find("[LOC_"), std::string::npos) << "a grid row not written: " << texts(f);
        game_program::ExpectFrameSeen(base, f, f == 8590, true);
    }
}

}  // namespace

}  // namespace mystery11_road_program_test
