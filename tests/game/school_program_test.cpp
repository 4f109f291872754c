// The school mystery played from the title in the real program, seeded so
// that the board offers it: the board's third case, the quest's three intro
// pages and its start, the school map's first stage, the locker view (the
// first locker's scare, the second's item, the third shut without a key, and
// the way out), the explore icon's cards into the second and third stages,
// and the peek scene's slide dragged past its catch (its achievement); then
// on to its end: the third stage's explore card, the friend's diary taken
// from the storage box and read (the two ring marks), the second ring turned
// to match, the time warper's fight, the fifth stage's card, the ritual, the
// knock, the scissor woman's fight won with the wooden bat from the lockers,
// the good ending, the closing card and the town. The run is an easy one (the
// character screen's difficulty button four times: 21 stamina and reason),
// for a margin: the same walk on the normal one wins the last fight with 6
// stamina and 6 reason left. Each pictured screen is held to the visibility
// check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameProgram.h"
#include "VisibilityCheck.h"
#include "WalkPicture.h"

namespace {

using game_program::At;
using game_program::Clicks;

// The seed whose board offers the school in its third place.
constexpr uint32_t kSchoolSeed = 16;

// The school map's icon row of its first two stages, and the cards' buttons.
constexpr std::pair<int, int> kExplore{194, 232}, kLockers{238, 232}, kPeek{172, 232}, kFirstOption{127, 255}, kMoveOn{256, 248};

// The fight's "launch", and its tabs and moves: the offensive tab and its
// kick and weapon blow, the defensive tab and its dodge.
constexpr std::pair<int, int> kLaunch{317, 259}, kOffensive{320, 218}, kKick{453, 216}, kWeapon{474, 216},
    kDefensive{320, 237}, kDodge{453, 237};

// Fight turns one every 110 frames from `from`, each the given presses
// `step` frames apart and "launch".
std::string Turns(int from, int n, int step, const std::vector<std::pair<int, int>>& moves) {
    std::string out;
    for (int i = 0; i < n; ++i) {
        int f = from + 110 * i;
        for (const auto& m : moves) out += Clicks({{f, m}}), f += step;
        out += Clicks({{f, kLaunch}});
    }
    return out;
}

// The peek scene's slide: pressed at its right edge and pulled left ten
// pixels every three frames, 90 pixels in all, then let go.
std::string PeekDrag(int from) {
    std::string out = "at frame " + std::to_string(from) + " press " + At(440, 150) + "\n";
    for (int i = 1; i <= 9; ++i) out += "at frame " + std::to_string(from + 3 * i) + " move " + At(440 - 10 * i, 150) + "\n";
    return out + "at frame " + std::to_string(from + 35) + " release\n";
}

std::string SchoolWalk() {
    return game_program::ToTheBoard() +
           Clicks({// The school on the board; the intro's page arrow twice; its start.
                   {1420, {349, 179}}, {1470, {266, 233}}, {1510, {266, 233}}, {1550, {394, 248}},
                   // Stage 1: the lockers; lockers 1, 2 and 3; the way out.
                   {1640, kLockers}, {1700, {113, 130}}, {1760, {167, 140}}, {1820, {430, 160}}, {1880, {493, 270}},
                   // Explore: the card's "move on" leads to stage 2; explore again,
                   // the card's first option and its "move on" to stage 3.
                   {1940, kExplore}, {2060, kMoveOn}, {2160, kExplore}, {2280, kFirstOption}, {2340, kMoveOn},
                   // Stage 3: the peek icon and its drag.
                   {2440, kPeek}}) +
           PeekDrag(2480) +
           // An easy run: the character screen's difficulty button four times.
           Clicks({{852, {215, 319}}, {854, {215, 319}}, {856, {215, 319}}, {858, {215, 319}}}) +
           Clicks({// Stage 3's explore, its card's first option and "move on".
                   {2600, kExplore}, {2900, {128, 253}}, {2960, {256, 253}},
                   // Stage 4: the storage box, its diary, "back"; the diary's
                   // entry on the items tab, its card closed; the second ring
                   // turned once (its marks: the first and the sixth); explore.
                   {3100, kExplore}, {3260, {428, 68}}, {3320, {61, 272}}, {3420, {590, 24}}, {3480, {412, 185}},
                   {3520, {239, 210}}, {3560, {217, 232}}, {3800, {256, 144}}}) +
           // The time warper, kicked down; stage 5's explore and its card.
           Turns(3900, 7, 5, {kKick, kKick, kKick}) +
           Clicks({{4800, {217, 232}}, {5000, {128, 253}}, {5060, {256, 253}},
                   // Stage 6: the wooden bat equipped from its entry's card; the ritual.
                   {5090, {590, 7}}, {5105, {53, 187}}, {5125, {412, 185}}, {5160, {238, 232}},
                   // Stage 7's "continue" after the knock, stage 8's "fight!", its intro.
                   {5400, {130, 268}}, {5500, {130, 268}}, {5600, {256, 144}}}) +
           // The scissor woman: each turn the bat's blow and a dodge.
           Turns(5710, 8, 4, {kOffensive, kWeapon, kDefensive, kDodge}) +
           // The good ending's "continue", the closing card's "close the case".
           Clicks({{6700, {129, 266}}, {6800, {393, 267}}}) + "at frame 6900 end\n";
}

TEST(School7Program, TheSchoolIsPlayedFromTheBoardThroughTheLockersTheRitualAndTheScissorWomanToTheTown) {
    const std::string name = "school7_road", base = game_program::Home(name);
    const std::vector<int> frames = {1508, 1540, 1620, 1720, 1780, 1840, 1930, 2100, 2400, 2493, 2530,
                                     3090, 3470, 3540, 4800, 5390, 5490, 5690, 6640, 6750, 6890};
    std::string environment =
        game_program::Seed(kSchoolSeed) + "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt(frames);
    ASSERT_EQ(game_program::RunGame(name, SchoolWalk(), 6900, base + ".png", game_program::kTwoBitSave, environment), 0)
        << game_program::Log(name);
    const std::string log = game_program::Log(name);
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    const auto [texts, shows, hides] = game_program::WalkTextChecks(base);

    // The intro card's second and last pages.
    shows(1508, "The friend has left you her diary.");
    shows(1508, "BEGIN THE INVESTIGATION");
    shows(1540, "The night guard owes you a favour.");
    // Stage 1, the school at night.
    shows(1620, "THE SCHOOL AT NIGHT");
    shows(1620, "radiator knocks.");
    // The lockers take the player's presses: the first scares, the second
    // gives the wooden bat (the town has not burned), the third is locked.
    shows(1720, "THE LOCKERS");
    shows(1720, "A face is pressed against the inside of the locker.");
    shows(1780, "New item: WOODEN BAT!");
    shows(1840, "The lock will not open without a key.");
    hides(1840, "New item: SPORT RIFLE");
    // The way out of the lockers, back to the stage they were opened on.
    shows(1930, "THE SCHOOL AT NIGHT");
    hides(1930, "THE LOCKERS");
    shows(2100, "THE SECOND FLOOR");
    shows(2400, "THE EAST WING");
    // The peek scene while its slide is pulled, then its catch: snapped back
    // with the peek achievement.
    shows(2493, "Behind the cover something");
    hides(2493, "Achievement unlocked!");
    shows(2530, "Achievement unlocked!");
    // The ritual room, the diary's pages, the ring turned to its marks.
    shows(3090, "THE EMPTY CLASSROOM");
    shows(3470, "The ring we hid:");
    shows(3540, "turn this ring of sigils");
    shows(4800, "The rings lie still.");
    shows(5390, "CONTINUE");
    shows(5490, "Fight!");
    shows(5690, "SCISSOR WOMAN");
    shows(6640, "The scissor woman falls");
    shows(6750, "---CASE CLOSED---");
    shows(6750, "CLOSE THE CASE");
    shows(6890, "GO HOME");
    hides(6890, "CLOSE THE CASE");

    for (int f : frames) {
        SCOPED_TRACE(f);
        ASSERT_TRUE(game_program::ExpectFrameSeen(base, f, false, f == 1508));
        EXPECT_EQ(texts(f).find("[LOC_"), std::string::npos) << "a grid row not written: " << texts(f);
    }
}

}  // namespace
