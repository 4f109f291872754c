// The botanist's greenhouse played through in the real program, from the
// board to its closing card and back to the town: its two downtown stages
// (an event card, then a fight), the village, the garden's sector search
// on the map's grid until the gardener is found, the two pages of the card
// before the fight, the escort fight in which Shiro is led on and falls to
// his plants (the fourth ending), the closing card and the town it closes
// to. A stage that stops leading on, a search that never finds the gardener
// or a closing card that cannot be left shows as a walk that ends elsewhere.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameProgram.h"
#include "VisibilityCheck.h"
#include "WalkPicture.h"

namespace mystery19_road {

namespace {

using game_program::Clicks;
using game_program::KickTurns;

// The seed whose board offers the greenhouse in its first place (the
// settings hold no achievement).
constexpr uint32_t kGreenhouseSeed = 6;

// The garden's sectors on the map's grid, row by row.
constexpr std::pair<int, int> kSector[] = {{318, 179}, {339, 179}, {360, 179}, {318, 200}, {339, 200}};
// An event card's two lower answers and its "move on".
constexpr std::pair<int, int> kLeftAnswer{131, 252}, kRightAnswer{381, 252}, kMoveOn{256, 252};

// A sector searched: the card it deals answered and left.
std::string Search(int f, int sector, std::pair<int, int> answer = kRightAnswer) {
    return Clicks({{f, kSector[sector]}, {f + 110, answer}, {f + 170, kMoveOn}});
}

// Fight turns on the escort's tab: "lead Shiro" twice, then "launch".
std::string LeadTurns(int from, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) {
        const int f = from + 110 * i;
        out += Clicks({{f, {474, 216}}, {f + 5, {474, 216}}, {f + 15, {317, 259}}});
    }
    return out;
}

std::string GreenhouseWalk() {
    // The greenhouse on the board; the intro's page arrow; its start; the
    // map's help closed; downtown and "investigate"; the altar's "look away"
    // and "move on".
    std::string walk = game_program::ToTheBoard() +
                       Clicks({{1420, {225, 78}}, {1470, {266, 233}}, {1520, {394, 248}}, {1570, {379, 155}},
                               {1610, {339, 179}}, {1660, {221, 261}}, {1820, {131, 264}}, {1880, kMoveOn}});
    // Downtown again: its fight, won by kicks.
    walk += Clicks({{2000, {221, 261}}, {2200, {256, 144}}}) + KickTurns(2250, 6);
    // The village and its card.
    walk += Clicks({{2900, {339, 242}}, {2950, {221, 261}}, {3080, kMoveOn}});
    // The garden: three sectors, a fight in the third, two more sectors, the
    // fifth finding the gardener; the card's two pages.
    walk += Search(3200, 0) + Search(3420, 1) + Search(3640, 2) + KickTurns(3800, 4) + Search(4250, 3, kLeftAnswer) +
            Search(4470, 4) + Clicks({{4700, {301, 262}}});
    // The escort fight: its intro, Shiro led on four turns while his plants
    // bring him down, "leave the fight", "close the case".
    walk += Clicks({{4960, {256, 144}}}) + LeadTurns(5000, 4) + Clicks({{5460, {403, 256}}, {5560, {394, 247}}});
    return walk + "at frame 5660 end\n";
}

TEST(Mystery19Program, TheGreenhouseIsPlayedFromTheBoardThroughItsSectorSearchAndEscortFightToTheTown) {
    const std::string name = "greenhouse_road", base = game_program::Home(name);
    const std::vector<int> frames = {1620, 1800, 1920, 2240, 2910, 3160, 4460, 4680, 5160, 5458, 5540, 5650};
    std::string environment =
        game_program::Seed(kGreenhouseSeed) + "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt(frames);
    ASSERT_EQ(game_program::RunGame(name, GreenhouseWalk(), 5660, base + ".png", game_program::kTwoBitSave, environment), 0)
        << game_program::Log(name);
    const std::string log = game_program::Log(name);
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    // Four turns of two leads: eight, short of the eleven that would win.
    EXPECT_NE(log.find("walked 8"), std::string::npos) << log;
    EXPECT_EQ(log.find("walked 9"), std::string::npos) << log;
    const auto [texts, shows, hides] = game_program::WalkTextChecks(base);

    // Downtown twice: the florist's card, then the nursery's fight.
    shows(1620, "sold the missing teacher");
    shows(1620, "Investigate");
    shows(1800, "GRUESOME ALTAR");
    shows(1920, "The florist remembers");
    shows(2240, "GLUED CORPSE");
    shows(2910, "to the VILLAGE.");
    // The garden's grid once the village is seen.
    shows(3160, "Search the");
    shows(3160, "Pick a spot to search");
    shows(4460, "Nothing here but thorns");
    // The card before the fight, and the fight: the gardener is Shiro, whom
    // every text of the fight calls "he".
    shows(4680, "THE GARDENER");
    shows(4680, "He stands among the plants");
    shows(5160, "SHIRO-SAN, GARDENER");
    shows(5160, "LEAD SHIRO");
    shows(5160, "You lead Shiro a few steps further along the garden path.");
    shows(5160, "The plants lash out at the gardener and he stumbles.");
    shows(5458, "LEAVE THE FIGHT");
    shows(5458, "You defeated SHIRO-SAN, GARDENER.");
    // The fourth ending's page, its doom, and the case closed to the town.
    shows(5540, "You cut the gardener from the roots that fed him.");
    shows(5540, "(+3 DOOM)");
    shows(5540, "---CASE CLOSED---");
    shows(5540, "CLOSE THE CASE");
    shows(5650, "GO HOME");
    hides(5650, "CLOSE THE CASE");

    for (int f : frames) {
        SCOPED_TRACE(f);
        // The fight's last line lies over the top of the screen.
        ASSERT_TRUE(game_program::ExpectFrameSeen(base, f, f == 5160 || f == 5458));
        EXPECT_EQ(texts(f).find("[LOC_"), std::string::npos) << "a grid row not written: " << texts(f);
    }
}

}  // namespace

}  // namespace mystery19_road
