// The nails mystery played from the title in the real program, with the save
// whose achievements let the board offer the mysteries that wait for them,
// seeded so that the board offers it: the quest's two intro pages and its
// "begin", downtown, the school, the killer's route (the mystery's own
// place on the map, with its own cards), the hospital, the route again,
// downtown and the hospital; the mortuary as its solution, its two pages
// and the kabuki killer's fight, both pages of the closing card and "close
// the case". Each pictured screen is held to the visibility check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameProgram.h"
#include "VisibilityCheck.h"
#include "WalkPicture.h"

namespace mystery14_program_test {

namespace {

using game_program::Clicks;

// The town map's downtown, school, hospital and the killer's route, its
// "investigate", a card's first, middle and second choice, "move on", and
// the route's cards' one button.
constexpr std::pair<int, int> kDowntown{341, 180}, kSchool{319, 202}, kHospital{341, 202}, kRoute{363, 200},
    kInvestigate{223, 258}, kFirst{129, 248}, kMiddle{256, 248}, kSecond{381, 248}, kMoveOn{256, 272}, kOnly{256, 250};

std::string NailsWalk() {
    // The board's third case, its page arrow, "begin"; the map's tip put away.
    return game_program::ToTheBoard() + game_program::Move(1405, {258, 145}) +
           Clicks({{1420, {258, 145}}, {1530, {266, 233}}, {1600, {394, 248}}, {1760, {378, 155}},
                   // Stage 1 downtown: the movers' crate lifted.
                   {1830, kDowntown}, {1860, kInvestigate}, {2010, kFirst}, {2100, kMoveOn},
                   // Stage 2 at the school: away from the bathroom's stall.
                   {2200, kSchool}, {2230, kInvestigate}, {2380, kMiddle}, {2470, kMoveOn},
                   // Stage 3 on the route, stage 4 at the hospital.
                   {2600, kRoute}, {2630, kInvestigate}, {2800, kOnly},
                   {2900, kHospital}, {2930, kInvestigate}, {3080, kFirst}, {3170, kMoveOn},
                   // Stage 5 on the route: the alley; stage 6 downtown, stage 7 at the hospital.
                   {3300, kRoute}, {3330, kInvestigate}, {3500, kSecond}, {3590, kMoveOn},
                   {3690, kDowntown}, {3720, kInvestigate}, {3870, kFirst}, {3960, kMoveOn},
                   {4060, kHospital}, {4090, kInvestigate}, {4240, kOnly},
                   // The mortuary's two pages, the fight's intro.
                   {4400, kInvestigate}, {4600, {303, 260}}, {4660, {303, 260}}, {4860, {256, 144}}}) +
           game_program::KickTurns(4910, 6) +
           // "Leave the fight", the closing card's page arrow, "close the case".
           Clicks({{5540, {403, 256}}, {5660, {266, 266}}, {5720, {395, 247}}}) + "at frame 5800 end\n";
}

TEST(Mystery14Program, TheNailsArePlayedFromTheBoardThroughTheMortuarysFightToTheTown) {
    const std::string name = "nails_road", base = game_program::Home(name);
    const std::vector<int> frames = {1525, 1825, 2620, 2790, 4270, 4590, 4630, 4900, 5530, 5650, 5700, 5790};
    std::string environment = game_program::Seed(8) + "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt(frames);
    ASSERT_EQ(game_program::RunGame(name, NailsWalk(), 5800, base + ".png", game_program::SealedMysteriesSave(), environment), 0)
        << game_program::Log(name);
    const std::string log = game_program::Log(name);
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    const auto [texts, shows, lacks] = game_program::WalkTextChecks(base);

    shows(1525, "A man in a kabuki mask walks the");
    shows(1825, "The first victim was");
    shows(1825, "WHISPERS OF THE KILLER");
    // The route is the map's place of stage 3, and deals its own card.
    shows(2620, "The Killer's Route");
    shows(2790, "THE LANTERN IN THE WINDOW");
    shows(4270, "< SOLUTION >");
    shows(4270, "THE MORTUARY");
    shows(4590, "The drawers of the mortuary stand");
    shows(4630, "Face the lantern");
    shows(4900, "KABUKI KILLER");
    shows(5530, "You defeated KABUKI KILLER.");
    shows(5530, "LEAVE THE FIGHT");
    // The closing card's two pages, the reckoning on the last.
    shows(5650, "The little girl was never");
    lacks(5650, "---CASE CLOSED---");
    shows(5700, "Now she is quiet.");
    shows(5700, "---CASE CLOSED---");
    shows(5790, "GO HOME");
    lacks(5790, "CLOSE THE CASE");

    for (int f : frames) {
        SCOPED_TRACE(f);
        EXPECT_EQ(texts(f).find("[LOC_"), std::string::npos) << "a grid row not written: " << texts(f);
        // The fight's screen has a control of the town's under its panel.
        if (f != 4900) game_program::ExpectFrameSeen(base, f, false, true);
    }
}

}  // namespace

}  // namespace mystery14_program_test
