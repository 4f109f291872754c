// Each demo edition played from its start to the end of what is built, and
// the title menu's OPTIONS pressed in play: what the player meets is checked
// by the run's log and its last picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "GameProgram.h"

namespace {

using game_program::At;
using game_program::Picture;

int Play(const std::string& name, const std::string& edition, const std::string& input, int frames,
         const std::string& save = game_program::kTwoBitSave) {
    std::string picture = game_program::Home(name) + ".png";
    std::remove(picture.c_str());
    return game_program::RunGame(name, input, frames, picture, save, "KELDRAVEN_DEMO='" + edition + "' ");
}

Picture Last(const std::string& name) {
    Picture p;
    EXPECT_TRUE(p.Load(game_program::Home(name) + ".png")) << name;
    return p;
}

std::string Click(int frame, int x, int y) { return "at frame " + std::to_string(frame) + " click " + At(x, y) + "\n"; }

// The scenario button of a demo title layout, the display page's
// "continue", and the intro clicked through (ten clicks; a click more would
// answer what comes after it).
std::string ToTheCharacterMenu(int x, int y) {
    std::string walk = game_program::ToTheMenu() + Click(200, x, y) + Click(230, 300, 231);
    for (int i = 0; i < 10; ++i) walk += Click(330 + 20 * i, 300, 150);
    return walk;
}

// The town: the demo's light label button at the top left with its black
// caption, the town's dark houses under it; no script went wrong.
void ExpectTown(const std::string& name) {
    EXPECT_EQ(game_program::Log(name).find("ERROR"), std::string::npos) << game_program::Log(name);
    Picture p = Last(name);
    EXPECT_GT(p.Count(0xFFFFFF, 8, 8, 168, 27), 1500) << name << ": the label's button";
    EXPECT_GT(p.Count(0x000000, 8, 8, 168, 27), 20) << name << ": the label";
    EXPECT_GT(p.Count(0x000000, 0, 225, 500, 285), 10000) << name << ": the town's houses";
}

// Edition 1: its title names both scenarios; the first one's road runs
// through the summoning the demo completes itself to the town.
TEST(DemoRoads, TheFirstEditionReachesTheTown) {
    ASSERT_EQ(Play("roads_title1", "1", game_program::ToTheMenu(), 190), 0) << game_program::Log("roads_title1");
    Picture title = Last("roads_title1");
    EXPECT_GT(title.Count(0x000000, 60, 209, 160, 218), 20) << "the first scenario's caption";
    EXPECT_GT(title.Count(0x000000, 60, 233, 160, 242), 20) << "the second scenario's caption";

    ASSERT_EQ(Play("roads_walk1", "1", ToTheCharacterMenu(111, 215), 600), 0) << game_program::Log("roads_walk1");
    ExpectTown("roads_walk1");
}

// The newspaper's demo run plays the first edition's road in the full game.
TEST(DemoRoads, TheNewspapersDemoRunReachesTheTown) {
    std::string walk = game_program::ToTheMenu() + Click(200, 79, 233) + Click(230, 300, 231) + Click(320, 300, 125);
    for (int i = 0; i < 14; ++i) walk += Click(420 + 20 * i, 300, 150);
    ASSERT_EQ(Play("roads_demorun", "", walk, 760), 0) << game_program::Log("roads_demorun");
    ExpectTown("roads_demorun");
}

// Edition 2: its character menu names the demo mystery and, once a
// character is chosen, shows that character's scenario and the mystery's
// picture, and the choice holds.
TEST(DemoRoads, TheSecondEditionsCharacterMenuShowsTheChosenScenario) {
    std::string walk = ToTheCharacterMenu(79, 213) + Click(610, 460, 28);
    ASSERT_EQ(Play("roads_walk2", "2", walk, 700), 0) << game_program::Log("roads_walk2");
    EXPECT_EQ(game_program::Log("roads_walk2").find("ERROR"), std::string::npos) << game_program::Log("roads_walk2");
    Picture p = Last("roads_walk2");
    EXPECT_GT(p.Count(0x000000, 520, 2, 625, 12), 40) << "the mystery's name";
    EXPECT_GT(p.Count(0xFFFFFF, 500, 30, 645, 90), 150) << "the chosen character's scenario";
    // Under it, the mystery's picture in its white border, not a blank card.
    EXPECT_GT(p.Count(0x000000, 520, 180, 640, 300), 1000) << "the picture's subject";
    EXPECT_GT(p.Count(0xFFFFFF, 480, 130, 660, 131), 300) << "the picture's border";
}

// The tzo edition at the default settings (full screen, scale 2): its menu
// fills the display at scale 2 like the title menu, its tagline along the
// top of the room.
TEST(DemoRoads, TheTzoEditionShowsItsMenuAtTheDisplaysScale) {
    ASSERT_EQ(Play("roads_tzo", "tzo", game_program::ToTheMenu(), 200, "[options]\nbit=\"2\"\n"), 0)
        << game_program::Log("roads_tzo");
    Picture p = Last("roads_tzo");
    ASSERT_EQ(p.w, 1920);
    ASSERT_EQ(p.h, 1080);
    // The view is 960 x 540 at (-142.5, -102): room (x, y) lies at pixel
    // (2x + 285, 2y + 204). The tagline's row 13 to 21 is row 230 to 246.
    int white = 0;
    for (int y = 230; y <= 246; ++y)
        for (int x = 285 + 400; x <= 285 + 960; ++x) white += (p.pixels[(size_t)y * 1920 + (size_t)x] & 0xFFFFFF) == 0xFFFFFF;
    EXPECT_GT(white, 200) << "the tagline at scale 2";
}

// OPTIONS opens the options screen beside the menu, and the game goes on:
// "new" then opens the run set-up screen.
TEST(DemoRoads, OptionsOpensItsScreenAndPlayGoesOn) {
    std::string walk = game_program::ToTheMenu() + Click(200, 79, 253) + Click(214, 79, 253);
    ASSERT_EQ(Play("roads_options", "", walk, 232), 0) << game_program::Log("roads_options");
    std::string log = game_program::Log("roads_options");
    EXPECT_EQ(log.find("option_tab_options"), std::string::npos) << log;
    EXPECT_GT(Last("roads_options").Count(0x000000, 380, 90, 470, 110), 30) << "the page tabs' frames and labels";
    // The sheet reaches as far as the side lines (the palette's name and the
    // two levels) on their dark plate: above the plate lies the sheet, not
    // the title menu's dark ground.
    EXPECT_GT(Last("roads_options").Count(0xFFFFFF, 551, 160, 631, 166), 400) << "the sheet over the side lines' plate";

    ASSERT_EQ(Play("roads_options_new", "", walk + Click(300, 79, 233), 380), 0) << game_program::Log("roads_options_new");
    EXPECT_LT(Last("roads_options_new").Count(0xFFFFFF, 0, 160, 158, 220), 1000) << "the title menu has gone";
}

}  // namespace
