// The school mystery played from the title in the real program, seeded so
// that the board offers it: the board's third case, the quest's three intro
// pages and its start, the school map's first stage, the locker view (the
// first locker's scare, the second's item, the third shut without a key, and
// the way out), the explore icon's cards into the second and third stages,
// and the peek scene's slide dragged past its catch (its achievement). Each
// pictured screen is held to the visibility check.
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
           PeekDrag(2480) + "at frame 2560 end\n";
}

TEST(School7Program, TheSchoolIsPlayedFromTheBoardThroughTheLockersToThePeek) {
    const std::string name = "school7_road", base = game_program::Home(name);
    const std::vector<int> frames = {1508, 1540, 1620, 1720, 1780, 1840, 1930, 2100, 2400, 2493, 2530};
    std::string environment =
        game_program::Seed(kSchoolSeed) + "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt(frames);
    ASSERT_EQ(game_program::RunGame(name, SchoolWalk(), 2560, base + ".png", game_program::kTwoBitSave, environment), 0)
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

    for (int f : frames) {
        SCOPED_TRACE(f);
        ASSERT_TRUE(game_program::ExpectFrameSeen(base, f, false, f == 1508));
        EXPECT_EQ(texts(f).find("[LOC_"), std::string::npos) << "a grid row not written: " << texts(f);
    }
}

}  // namespace
