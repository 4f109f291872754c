// The festival mystery played from the title in the real program, seeded so
// that the board offers it: the board's third case, the quest's start, the
// village map's intro page with its first option and its "continue", the
// inn's painting and the third option it unlocks (its achievement), the
// night's rests with their rising doom (skip time, the hot spring, the
// camp), the festival's last dance, four forest trips to dawn, the factory
// in the morning, ending B and its closing card, and the town again after
// "end". Each pictured screen is held to the visibility check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameProgram.h"
#include "VisibilityCheck.h"
#include "WalkPicture.h"

namespace {

using game_program::Clicks;

// The village map's places and buttons.
constexpr std::pair<int, int> kSkipTime{13, 273}, kInn{204, 211}, kContinue{398, 268}, kCamp{64, 223}, kForest{292, 151},
    kFactory{458, 187}, kResolve{256, 248};

// The walk, a click a step: the night's stages follow one another about
// sixty frames apart, each leaving by a curtain.
std::string FestivalWalk() {
    return game_program::ToTheBoard() +
           Clicks({// The festival on the board; the quest's start; the intro page's
                   // "study the masks" and its "continue".
                   {1420, {349, 179}}, {1480, {394, 248}}, {1540, {113, 268}}, {1600, kContinue},
                   // The inn, its painting, the unlocked third option and its "move on".
                   {1660, kInn}, {1720, {173, 70}}, {1780, {423, 248}}, {1840, kResolve},
                   // Skip time; the inn's hot spring and its rest; the second watch's page.
                   {1900, kSkipTime}, {1960, kInn}, {2020, {128, 248}}, {2080, {410, 269}}, {2140, kContinue},
                   // Skip time through the second and third watches to the last dance.
                   {2200, kSkipTime}, {2260, kSkipTime}, {2320, kSkipTime}, {2380, kContinue}, {2440, kSkipTime},
                   {2500, kSkipTime}, {2560, {315, 100}}, {2620, {371, 245}}, {2680, kContinue},
                   // Before dawn: the camp, then four forest trips, each card played out.
                   {2740, kCamp}, {2800, kForest}, {2960, {384, 248}}, {3020, kResolve}, {3080, kForest},
                   {3250, {255, 248}}, {3310, kResolve}, {3370, kForest}, {3540, {423, 248}}, {3600, kResolve},
                   {3660, kForest}, {3830, {87, 248}}, {3890, kResolve},
                   // Dawn: the factory, the morning's click, ending B's button, the closing's "end".
                   {3950, kFactory}, {4030, {256, 150}}, {4100, {303, 260}}, {4200, {394, 248}}}) +
           "at frame 4270 end\n";
}

TEST(Mystery10Program, TheFestivalNightIsPlayedFromTheBoardToEndingBAndItsClosing) {
    const std::string name = "festival_road", base = game_program::Home(name);
    const std::vector<int> frames = {1470, 1590, 1650, 1770, 1830, 2120, 2600, 2780, 3930, 3990, 4090, 4190, 4260};
    // Seed 128 offers the festival as the board's third case (each fill of
    // the texts draws the eels' pronoun, so the seeds before it differ).
    std::string environment = game_program::Seed(128) + "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt(frames);
    ASSERT_EQ(game_program::RunGame(name, FestivalWalk(), 4270, base + ".png", game_program::kTwoBitSave, environment), 0)
        << game_program::Log(name);
    const std::string log = game_program::Log(name);
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    EXPECT_NE(log.find("my timeline: 0"), std::string::npos) << log;
    const auto [texts, shows, lacks] = game_program::WalkTextChecks(base);

    shows(1470, "BEGIN THE INVESTIGATION");
    // The intro page, with the paragraph its first option adds, and its "continue".
    shows(1590, "DUSK AT THE VILLAGE GATE");
    shows(1590, "\"CONTINUE\"");
    // The first watch's map.
    shows(1650, "FIRST WATCH");
    // The painting logs its line and unlocks the third option; the option grants the achievement.
    shows(1770, "Behind the painting's eyes");
    shows(1770, "\"Step behind the\"");
    shows(1830, "Achievement unlocked!");
    // Each rest costs one doom more than the last: skip time 1, the hot spring 2, ..., the camp 8.
    shows(2120, "The night grows darker (+1% DOOM)");
    shows(2120, "(+2% doom)");
    shows(2600, "THE LAST DANCE");
    shows(2780, "The night grows darker (+8% DOOM)");
    shows(2780, "[4 actions left before dawn]");
    shows(3930, "[Dawn has come]");
    shows(3990, "The sun is up.");
    shows(4090, "THE MORNING AFTER");
    // Ending B's closing: its page, the ending's extra paragraph, the
    // summary and the button that ends the mystery.
    shows(4190, "Morning finds you on the factory steps");
    shows(4190, "You saw the sun come up.");
    shows(4190, "Experience: +30 EXP");
    shows(4190, "CLOSE THE CASE");
    // "end": the town again, with its changed status to read.
    shows(4260, "The town has changed.");

    for (int f : frames) {
        SCOPED_TRACE(f);
        // The message popup of a logged line lies over the top of the screen
        // for a while, and over the inn card's place badge under it.
        const bool popup = f == 1770 || f == 1830;
        ASSERT_TRUE(game_program::ExpectFrameSeen(base, f, popup, f == 1470));
        EXPECT_EQ(texts(f).find("[LOC_"), std::string::npos) << "a grid row not written: " << texts(f);
    }
}

}  // namespace
