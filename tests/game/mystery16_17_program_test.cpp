// The rainy village played from the title in the real program, seeded so
// that the board offers it (its place in the run's pool needs the
// achievement the save holds), through to the town: the board's first case,
// the quest's start, the village map at its first stage with the bus stop
// alone, the bus's scene and its fight against the sweaty assailant played
// to the win, the map again at its second stage, the rock's scene, the
// inn's first two pages and the third stage's map they lead to; the school
// and its card, the fourth stage's research notes and its list of goals,
// the school again and the time warper's fight, which reaches the school's
// goal; the inn's way out to the rock, the goddess's fight won, the three
// pages of the closing card and "close the case". Each pictured screen is
// held to the visibility check.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "FullScreenPlay.h"
#include "GameProgram.h"
#include "SavedRun.h"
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
    // "Leave the fight"; the rock and its scene's "continue"; the inn, its
    // first page's "continue", the pointer on "rest" and the page's way
    // back to the map.
    walk += Clicks({{2460, {403, 256}}, {2530, {382, 183}}, {2590, {68, 272}}, {2640, {191, 163}}, {2700, {484, 272}}}) +
            game_program::Move(2730, {12, 275}) + Clicks({{2760, {58, 275}}});
    // The third stage: the school, its picture, the card's first choice and
    // "move on".
    walk += Clicks({{2850, {169, 114}}, {2900, {228, 144}}, {3110, {129, 248}}, {3200, {256, 272}}});
    // The fourth: the notes' message, the school again and the time
    // warper's fight, five turns, and "leave the fight".
    // A click on the message's panel over the rock hidden beneath it, then
    // its close button.
    walk += Clicks({{3305, {382, 183}}, {3310, {500, 179}}, {3360, {169, 114}}, {3410, {228, 144}}, {3610, {256, 144}}}) +
            game_program::KickTurns(3660, 5) + Clicks({{4190, {403, 256}}});
    // The goal's message closed, the inn's "exit" to the rock, the rock's
    // fight, nine turns, and "leave the fight".
    walk += Clicks({{4290, {500, 179}}, {4340, {191, 163}}, {4400, {35, 275}}, {4460, {382, 183}}, {4610, {256, 144}}}) +
            game_program::KickTurns(4660, 9) + Clicks({{5630, {403, 256}}});
    // The closing card's page arrow twice and "close the case".
    return walk + Clicks({{5750, {266, 266}}, {5810, {266, 266}}, {5870, {395, 247}}}) + "at frame 6010 end\n";
}

TEST(Mystery16Program, TheRainyVillageIsPlayedFromTheBoardThroughItsStagesAndTheGoddessFightToTheTown) {
    const std::string name = "village_road", base = game_program::Home(name);
    const std::vector<int> frames = {1470, 1600, 1640, 1830, 2450, 2510, 2580, 2695, 2740, 2830, 2990, 3300, 3308,
                                     4210, 4360, 4410, 5560, 5740, 5800, 5860, 6000};
    // Seed 7 offers the rainy village as the board's first case (each fill
    // of the texts draws the eels' pronoun, so the seeds before it differ).
    std::string environment = game_program::Seed(7) + "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt(frames);
    ASSERT_EQ(game_program::RunGame(name, VillageWalk(), 6010, base + ".png", VillageSave(), environment), 0)
        << game_program::Log(name);
    const std::string log = game_program::Log(name);
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    // The map was made at the first stage, after the fight, and at the
    // fourth stage after the school's card.
    for (const char* made : {"mystery timer: 1", "mystery timer: 2", "mystery timer: 4"})
        EXPECT_NE(log.find(made), std::string::npos) << made << "\n" << log;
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
    shows(2580, "A great mossy rock stands");
    shows(2580, "CONTINUE");
    // The inn's first page; its second, with the help line of "rest".
    shows(2695, "THE LANTERN INN");
    shows(2695, "The innkeeper looks up from the counter.");
    shows(2740, "You ask about your classmate.");
    shows(2740, "Rest: sit by the fire for a while.");
    // The third stage: the inn's word sends the player to the school.
    shows(2830, "The innkeeper spoke of the old school up the");
    shows(2830, "Look around the village's surroundings.");
    hides(2830, "THE LANTERN INN");
    shows(2990, "STUBBORN RECEPTIONIST");
    // The fourth stage: the notes, and the three goals still to do.
    shows(3300, "Among the school's papers you find");
    shows(3300, "Find her notebook (village)");
    shows(3300, "Learn who saw her last (school)");
    // The click on the panel left the rock's place beneath it alone.
    shows(3308, "Among the school's papers you find");
    hides(3308, "A great mossy rock stands");
    shows(4210, "GOAL REACHED: Learn who saw her last!");
    hides(4210, "Learn who saw her last (school)");
    // The inn with a goal reached lets the player out to the rock alone.
    shows(4360, "The inn is warm and quiet.");
    shows(4410, "Everything points to the rock. Go there and");
    shows(4410, "Face what waits at the rock.");
    shows(5560, "You defeated GODDESS.");
    // The closing card's three pages, the reckoning on the last.
    shows(5740, "The thing at the rock falls still");
    hides(5740, "---CASE CLOSED---");
    shows(5800, "The villagers do not look at you");
    shows(5860, "On the bus home you keep a seat free");
    shows(5860, "---CASE CLOSED---");
    shows(6000, "GO HOME");
    hides(6000, "CLOSE THE CASE");

    std::map<int, std::string> beneath = {{1640, "The last bus pulls in."}, {2580, "A great mossy rock stands"},       {2695, "THE LANTERN INN"},
                                          {2740, "THE LANTERN INN"},        {4360, "THE LANTERN INN"}};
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
        // A message pop-up covers the map's places, whose hover tests the
        // goal line still makes.
        if (f != 3300 && f != 3308 && f != 4210)
            for (const std::string& u : visibility_check::Unseen(screen, controls)) ADD_FAILURE() << "a control does not show: " << u;
        for (const std::string& u : visibility_check::PlaceholderLabels(screen)) ADD_FAILURE() << "placeholder art: " << u;
        EXPECT_EQ(texts(f).find("[LOC_"), std::string::npos) << "a grid row not written: " << texts(f);
        // The rock's "continue" caption stands within its 12-pixel button.
        for (const visibility_check::Box& b : boxes)
            if (f == 2580 && b.text && b.what.find("CONTINUE") != std::string::npos)
                for (const visibility_check::Box& c : boxes)
                    if (!c.text && !c.plate && c.x1 <= b.x1 && b.x2 <= c.x2 && c.y1 < b.y2 && b.y1 < c.y2) {
                        EXPECT_GE(b.y1, c.y1) << b.what;
                        EXPECT_LE(b.y2, c.y2) << b.what;
                    }
        // The message of the notes stays on its panel, clear of its close
        // button on the right.
        for (const visibility_check::Box& b : boxes)
            if (f == 3300 && b.text && (b.what.find("research notes") != std::string::npos || b.what.find("rites") != std::string::npos)) {
                EXPECT_GE(b.x1, 12) << b.what;
                EXPECT_LT(b.x2, 491) << b.what;
            }
    }
    // The village's backdrop shows in the run's palette: the map's middle
    // is not one bare colour.
    game_program::Picture map;
    ASSERT_TRUE(map.Load(game_program::PictureAt(base + ".png", 1600)));
    EXPECT_GT(map.Colours(40, 60, 300, 180), 1) << "the village map's backdrop";
}

// The train mystery played as a continued run whose board offers it first
// (its number in the saved run's first mystery slot), at the default full
// screen: the board's case and "begin", the train and its card's bag, the
// curious building and its two barrels, to the route's fork.
std::string ToTheFork() {
    return game_program::ContinuedToTheFirstCase() + Clicks({{950, {266, 233}}, {1020, {394, 248}}}) +
           game_program::Move(1150, {416, 225}) + Clicks({{1160, {416, 225}}, {1300, {85, 250}}, {1420, {256, 250}}}) +
           game_program::Move(1500, {369, 208}) + Clicks({{1510, {369, 208}}, {1560, {330, 235}}, {1600, {448, 226}}, {1650, {256, 144}}});
}

// The forest road: the forest path's card, the second forest path's fight
// won in four turns, the village's card and the mansion twice, to the
// route's last stage, where the bus stop is offered.
std::string TrainWalk() {
    std::string walk = ToTheFork();
    walk += game_program::Move(1750, {357, 158}) + Clicks({{1760, {357, 158}}, {1950, {256, 250}}}) + game_program::Move(2050, {295, 156}) +
            Clicks({{2060, {295, 156}}, {2260, {256, 144}}}) + game_program::KickTurns(2310, 4);
    walk += game_program::Move(2800, {216, 195}) + Clicks({{2810, {216, 195}}, {2990, {128, 250}}, {3150, {256, 250}}}) +
            game_program::Move(3250, {133, 176}) + Clicks({{3260, {133, 176}}}) + game_program::Move(3320, {78, 200}) +
            Clicks({{3330, {78, 200}}}) + game_program::Move(3390, {37, 250});
    return walk;
}

// Whether the map in a picture offers the bus stop: its mark, a light face
// on a dark plate (room pixels 29 to 45 across, 242 to 258 down, the face
// 32 to 42 and 245 to 255), stands there; `at` gives a room pixel's colour.
// The plate's top and the face's top left alone are looked at: the pointer
// may rest on the mark's middle.
bool BusStopOffered(const std::function<uint32_t(int, int)>& at) {
    const uint32_t plate = at(29, 242), face = at(32, 245);
    if (plate == face) return false;
    for (int y = 242; y <= 244; ++y)
        for (int x = 29; x <= 45; ++x)
            if (at(x, y) != plate) return false;
    for (int y = 245; y <= 248; ++y)
        for (int x = 32; x <= 36; ++x)
            if (at(x, y) != face) return false;
    return true;
}

// The same for a picture at the default full screen, and for one in the
// window at scale 1 (its room box mapped as game_program::Picture maps it).
bool BusStopOffered(const full_screen::Picture& p) {
    return BusStopOffered([&](int x, int y) { return p.At(x + 0.5, y + 0.5); });
}
bool BusStopOffered(const game_program::Picture& p) {
    return BusStopOffered([&](int x, int y) {
        return p.pixels[(size_t)(int)((y + 0.5 + 20) * p.h / 356) * (size_t)p.w + (size_t)(int)((x + 0.5 - 1) * p.w / 668)];
    });
}

TEST(Mystery17Program, TheTrainRouteRunsFromTheBoardToTheBusStop) {
    const std::string name = "train_road", base = game_program::Home(name);
    std::string saved = game_program::SavedRun(name);
    ASSERT_FALSE(saved.empty());
    std::ofstream(base + "/KELDRAVEN/save.ekr", std::ios::binary)
        << game_program::WithTown(game_program::AtFullScreen(saved), "story[0,0]", "16");
    const std::string environment =
        game_program::Seed(77) + "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt({1750, 2050});
    ASSERT_EQ(game_program::RunAgain(name, full_screen::Walk(TrainWalk()), 3400, base + ".png", environment), 0)
        << game_program::Log(name);
    EXPECT_EQ(game_program::Log(name).find("ERROR"), std::string::npos) << game_program::Log(name);
    const auto [texts, shows, hides] = game_program::WalkTextChecks(base);
    shows(1750, "Trying to catch your");
    shows(2050, "Hiding behind a tree, you");
    // Each stage's text stands on its page of the book: the left page from
    // x 100 to 300, the right one from 304 to 508 (room pixels; the record
    // is in the screen's).
    const auto room = [](int x) { return x / 2.0 - 142.5; };
    for (int f : {1750, 2050}) {
        int seen = 0;
        for (const visibility_check::Box& b : visibility_check::ReadRecord(game_program::PictureAt(base + ".vis", f))) {
            const double x1 = room(b.x1), x2 = room(b.x2), y1 = b.y1 / 2.0 - 102, centre = (x1 + x2) / 2;
            if (!b.text || y1 < 10 || y1 > 100 || centre < 100 || centre > 508) continue;
            const bool left = centre < 302;
            EXPECT_GE(x1, left ? 102 : 306) << f << ": " << b.what;
            EXPECT_LE(x2, left ? 298 : 506) << f << ": " << b.what;
            ++seen;
        }
        EXPECT_GE(seen, 5) << f;
    }
    // The road's end: the map at the route's last stage offers the bus stop,
    // which the stages before it did not.
    full_screen::Picture end, before;
    ASSERT_TRUE(end.Load(base + ".png"));
    ASSERT_TRUE(before.Load(game_program::PictureAt(base + ".png", 2050)));
    EXPECT_TRUE(BusStopOffered(end)) << "the route's end offers no bus stop";
    EXPECT_FALSE(BusStopOffered(before)) << "the bus stop offered before the route's end";
}

// The village road, in the window at scale 1: the path to the village and
// its card, the village's card and the lake, to the stage that offers the
// bus stop.
TEST(Mystery17Program, TheVillageRoadRunsToTheBusStopByTheLake) {
    const std::string name = "train_village_road", base = game_program::Home(name);
    const std::string saved = game_program::SavedRun(name);
    ASSERT_FALSE(saved.empty());
    std::ofstream(base + "/KELDRAVEN/save.ekr", std::ios::binary) << game_program::WithTown(saved, "story[0,0]", "16");
    const std::string walk = ToTheFork() + game_program::Move(1750, {302, 217}) +
                             Clicks({{1760, {302, 217}}, {1950, {256, 250}}, {2100, {256, 250}}}) + game_program::Move(2200, {246, 256}) +
                             Clicks({{2210, {246, 256}}, {2400, {128, 250}}, {2550, {256, 250}}}) + game_program::Move(2650, {149, 225}) +
                             Clicks({{2660, {149, 225}}});
    const std::string environment = game_program::Seed(77) + "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt({1900, 2650});
    ASSERT_EQ(game_program::RunAgain(name, walk, 2750, base + ".png", environment), 0) << game_program::Log(name);
    EXPECT_EQ(game_program::Log(name).find("ERROR"), std::string::npos) << game_program::Log(name);
    const auto [texts, shows, hides] = game_program::WalkTextChecks(base);
    shows(1900, "PATH TO THE VILLAGE");
    game_program::Picture picture;
    ASSERT_TRUE(picture.Load(base + ".png"));
    const visibility_check::Screen screen{picture.w, picture.h, picture.Rgb()};
    for (const std::string& u : visibility_check::InkGone(screen, visibility_check::ReadRecord(base + ".vis")))
        ADD_FAILURE() << "a text does not show: " << u;
    // By the lake the route's stage offers the bus stop, which the stage
    // before it (the map as the lake is pressed) did not.
    EXPECT_TRUE(BusStopOffered(picture)) << "the lake's stage offers no bus stop";
    game_program::Picture before;
    ASSERT_TRUE(before.Load(game_program::PictureAt(base + ".png", 2650)));
    EXPECT_FALSE(BusStopOffered(before)) << "the bus stop offered before the lake";
}

// The train route's third stage in the one-bit look: the left page's
// picture shows under its text there too (drawn in grey, it was lost to
// the page's white).
TEST(Mystery17Program, TheThirdStagesPictureShowsInTheOneBitLook) {
    const std::string name = "train_road_bit1", base = game_program::Home(name);
    std::string saved = game_program::SavedRun(name);
    ASSERT_FALSE(saved.empty());
    saved = std::regex_replace(game_program::WithTown(game_program::AtFullScreen(saved), "story[0,0]", "16"), std::regex("\nbit=\"[^\"]*\""),
                               "\nbit=\"1\"");
    std::ofstream(base + "/KELDRAVEN/save.ekr", std::ios::binary) << saved;
    ASSERT_EQ(game_program::RunAgain(name, full_screen::Walk(TrainWalk()), 2050, base + ".png", game_program::Seed(77)), 0)
        << game_program::Log(name);
    full_screen::Picture picture;
    ASSERT_TRUE(picture.Load(base + ".png"));
    // Below the page's four lines of text, the picture's black lines.
    EXPECT_GT(picture.Count(0x000000, 150, 90, 250, 133), 200);
}

}  // namespace

}  // namespace mystery16_17_program_test
