// The rainy village played from the title in the real program, seeded so
// that the board offers it (its place in the run's pool needs the
// achievement the save holds): the board's first case, the quest's start,
// the village map at its first stage with the bus stop alone, the bus's
// scene and its fight against the sweaty assailant played to the win, the
// map again at its second stage, the inn's first two pages and the third
// stage's map they lead to. Each pictured screen is held to the visibility
// check.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "GameProgram.h"
#include "VisibilityCheck.h"
#include "WalkPicture.h"

namespace mystery16_17_program_test {

namespace {

using game_program::Clicks;

// The two-bit settings with achievement (6, 7), which puts the rainy
// village in the run's pool of mysteries.
std::string VillageSave() {
    return std::string(game_program::kTwoBitSave) + "[achievement]\n6,7=\"" + kv_token::kAchiev[6][7] + "\"\n";
}

// The town's road to the board: home, the mailbox's "continue", the
// apartment's case board and its introduction's button.
std::string ToTheBoard() {
    return game_program::CircleWalk() + Clicks({{1200, {88, 17}}, {1250, {417, 189}}, {1310, {60, 232}}, {1380, {195, 247}}});
}

// The fight's wheel: the kick, and "launch".
constexpr std::pair<int, int> kKick{453, 216}, kLaunch{317, 259};

std::string VillageWalk() {
    // The village on the board; the quest's start; the bus stop and its
    // scene's "continue"; the fight's intro.
    std::string walk = ToTheBoard() + Clicks({{1420, {225, 78}}, {1480, {394, 248}}, {1600, {390, 243}}, {1660, {306, 261}},
                                               {1780, {256, 144}}});
    // Two kicks a turn, fifteen turns at most: the assailant falls in the
    // fifteenth.
    for (int turn = 0; turn < 15; ++turn) {
        const int f = 1830 + 40 * turn;
        walk += Clicks({{f, kKick}, {f + 6, kKick}, {f + 14, kLaunch}});
    }
    // "Leave the fight"; the inn, its first page's "continue", the pointer
    // on "rest" and the page's way back to the map.
    return walk + Clicks({{2460, {403, 256}}, {2530, {191, 163}}, {2590, {484, 272}}}) + "at frame 2620 move " +
           game_program::At(12, 275) + "\n" + Clicks({{2650, {58, 275}}}) + "at frame 2730 end\n";
}

TEST(Mystery16Program, TheRainyVillageIsPlayedFromTheBoardThroughTheBusFightToTheInn) {
    const std::string name = "village_road", base = game_program::Home(name);
    const std::vector<int> frames = {1470, 1600, 1640, 1830, 2450, 2510, 2585, 2630, 2720};
    // Seed 7 offers the rainy village as the board's first case (each fill
    // of the texts draws the eels' pronoun, so the seeds before it differ).
    std::string environment = game_program::Seed(7) + "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt(frames);
    ASSERT_EQ(game_program::RunGame(name, VillageWalk(), 2730, base + ".png", VillageSave(), environment), 0)
        << game_program::Log(name);
    const std::string log = game_program::Log(name);
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    // The map was made at the first stage and again after the fight.
    EXPECT_NE(log.find("mystery timer: 1"), std::string::npos) << log;
    EXPECT_NE(log.find("mystery timer: 2"), std::string::npos) << log;
    const auto [texts, shows, hides] = game_program::WalkTextChecks(base);

    shows(1470, "The school trip's bus broke down");
    shows(1470, "BEGIN THE INVESTIGATION");
    // The first stage: the header, and the bus stop under the pointer.
    shows(1600, "CURRENT GOAL");
    shows(1600, "\"BUS STOP\"");
    shows(1640, "The last bus pulls in.");
    shows(1830, "SWEATY ASSAILANT");
    shows(2450, "You defeated SWEATY ASSAILANT.");
    shows(2450, "LEAVE THE FIGHT");
    // The second stage's banner and goal.
    shows(2510, "The bus is gone. Find shelter: try the inn,");
    shows(2510, "Goal: Get out of the rain.");
    hides(2510, "LEAVE THE FIGHT");
    // The inn's first page; its second, with the help line of "rest".
    shows(2585, "THE LANTERN INN");
    shows(2585, "The innkeeper looks up from the counter.");
    shows(2630, "You ask about your classmate.");
    shows(2630, "Rest: sit by the fire for a while.");
    // The third stage: the inn's word sends the player to the school.
    shows(2720, "The innkeeper spoke of the old school up the");
    shows(2720, "Look around the village's surroundings.");
    hides(2720, "THE LANTERN INN");

    std::map<int, std::string> beneath = {{1640, "The last bus pulls in."}, {2585, "THE LANTERN INN"}, {2630, "THE LANTERN INN"}};
    for (int f : frames) {
        SCOPED_TRACE(f);
        game_program::Picture picture;
        ASSERT_TRUE(picture.Load(game_program::PictureAt(base + ".png", f)));
        const visibility_check::Screen screen{picture.w, picture.h, picture.Rgb()};
        const std::vector<visibility_check::Box> boxes = visibility_check::ReadRecord(game_program::PictureAt(base + ".vis", f));
        // A scene is drawn over the map, whose banner, goal line and
        // places (their hover tests) stay beneath it: the record's lines
        // before the scene's first text are the map's.
        std::vector<visibility_check::Box> shown, controls;
        bool over = !beneath.count(f);
        for (const visibility_check::Box& b : boxes) {
            over = over || b.what.find(beneath[f]) != std::string::npos;
            if (!over) continue;
            shown.push_back(b);
            if (!b.text) controls.push_back(b);
        }
        for (const std::string& u : visibility_check::InkGone(screen, shown)) ADD_FAILURE() << "a text does not show: " << u;
        for (const std::string& u : visibility_check::Unseen(screen, controls)) ADD_FAILURE() << "a control does not show: " << u;
        for (const std::string& u : visibility_check::PlaceholderLabels(screen)) ADD_FAILURE() << "placeholder art: " << u;
        EXPECT_EQ(texts(f).find("[LOC_"), std::string::npos) << "a grid row not written: " << texts(f);
    }
    // The village's backdrop shows in the run's palette: the map's middle
    // is not one bare colour.
    game_program::Picture map;
    ASSERT_TRUE(map.Load(game_program::PictureAt(base + ".png", 1600)));
    EXPECT_GT(map.Colours(40, 60, 300, 180), 1) << "the village map's backdrop";
}

}  // namespace

}  // namespace mystery16_17_program_test
