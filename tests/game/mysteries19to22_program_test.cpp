// The bulletin board mystery played from the title in the real program,
// seeded so that the board offers it: the board's first case, the quest's
// start, the map with the first stage's page and its help popup, the move
// to the school and its investigation, the card it deals played out, and
// the map at the second stage the visit leads to. Each pictured screen is
// held to the visibility check.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "GameProgram.h"
#include "VisibilityCheck.h"
#include "WalkPicture.h"

namespace {

using game_program::Clicks;

// The town's road to the board: home, the mailbox's "continue", the
// apartment's case board and its introduction's button.
std::string ToTheBoard() {
    return game_program::CircleWalk() + Clicks({{1200, {88, 17}}, {1250, {417, 189}}, {1310, {60, 232}}, {1380, {195, 247}}});
}

// The same pool as the rainy village's walk: the save holds achievement
// (6, 7).
std::string BulletinSave() {
    return std::string(game_program::kTwoBitSave) + "[achievement]\n6,7=\"" + kv_token::kAchiev[6][7] + "\"\n";
}

std::string BulletinWalk() {
    // The bulletin board on the board; the quest's start; the map's help
    // popup closed; the school's button and "investigate"; the card's
    // second answer and its "move on".
    return ToTheBoard() + Clicks({{1420, {225, 78}}, {1480, {394, 248}}, {1560, {379, 155}}, {1600, {318, 200}},
                                  {1640, {223, 258}}, {1800, {383, 268}}, {1910, {255, 253}}}) +
           "at frame 2000 end\n";
}

TEST(Mystery20Program, TheBulletinBoardIsPlayedFromTheBoardThroughItsFirstStage) {
    const std::string name = "bulletin_road", base = game_program::Home(name);
    const std::vector<int> frames = {1470, 1540, 1620, 1660, 1790, 1850, 1990};
    // Seed 27 offers the bulletin board as the board's first case (each fill
    // of the texts draws the eels' pronoun, so the seeds before it differ).
    std::string environment = game_program::Seed(27) + "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt(frames);
    ASSERT_EQ(game_program::RunGame(name, BulletinWalk(), 2000, base + ".png", BulletinSave(), environment), 0)
        << game_program::Log(name);
    const std::string log = game_program::Log(name);
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    const auto [texts, shows, hides] = game_program::WalkTextChecks(base);

    shows(1470, "Someone pins notices to the");
    shows(1470, "BEGIN THE INVESTIGATION");
    // The map: the mystery's announcement, the first stage's page and the
    // help popup over it.
    shows(1540, "A NEW MYSTERY BEGINS: THE BULLETIN BOARD!");
    shows(1540, "The board stands by the");
    shows(1540, "Go to the place marked on the map to move the mystery");
    // The school chosen: the player is there and may investigate it.
    shows(1620, "Investigate School");
    shows(1620, "You are here.");
    hides(1620, "Go to the place marked on the map");
    shows(1660, "THE SCHOOL, ITS LONG HALLS: INVESTIGATING");
    // The card the school deals, and the second answer's outcome.
    shows(1790, "A classroom door stands half open.");
    shows(1790, "Close the door");
    shows(1850, "The door fights you. You lean your");
    shows(1850, "Move on");
    hides(1850, "Step through");
    // The map again, at the second stage.
    shows(1990, "The register was signed");
    shows(1990, "A shopkeeper DOWNTOWN");
    hides(1990, "The board stands by the");

    // The hub beside the board's case: reason at its maximum, "18", stands
    // bold on the dark field, and its 8 keeps both counters open (two
    // pixels between its strokes; one made it read as "1B").
    {
        game_program::Picture picture;
        ASSERT_TRUE(picture.Load(game_program::PictureAt(base + ".png", 1470)));
        int x1 = -1, y1 = 0, x2 = 0;
        std::istringstream lines(texts(1470));
        for (std::string line; std::getline(lines, line);) {
            int a, b, c, d;
            if (line.find("000000") != std::string::npos && line.find("\"18\"") != std::string::npos &&
                std::sscanf(line.c_str(), "text %d %d %d %d", &a, &b, &c, &d) == 4 && a > x1)
                x1 = a, y1 = b, x2 = c;
        }
        ASSERT_GT(x1, 500) << "no reason number: " << texts(1470);
        auto black = [&](int x, int y) { return (picture.pixels[(size_t)y * (size_t)picture.w + (size_t)x] & 0xFFFFFF) == 0; };
        for (int y : {y1 + 2, y1 + 4}) {
            int x = x2;
            while (x > x1 && !black(x, y)) --x;  // the margin
            while (x > x1 && black(x, y)) --x;   // the 8's right stroke
            int counter = 0;
            while (x > x1 && !black(x, y)) --x, ++counter;
            EXPECT_GE(counter, 2) << "the 8's counter on row " << y;
        }
    }

    // The case opens behind a curtain whose strips still hang over the
    // message log at the foot of the screen on frame 1470, hiding the log's
    // lines: there the case's texts and controls above the log are held to
    // the check.
    size_t above = 0;
    for (const visibility_check::Box& b : visibility_check::ReadRecord(game_program::PictureAt(base + ".vis", 1470)))
        if (b.y1 < game_program::kMessageLogTop) ++above;
    ASSERT_GT(above, 5u) << texts(1470);
    for (int f : frames) {
        SCOPED_TRACE(f);
        ASSERT_TRUE(game_program::ExpectFrameSeen(base, f, false, f == 1470));
        EXPECT_EQ(texts(f).find("[LOC_"), std::string::npos) << "a grid row not written: " << texts(f);
    }
}

}  // namespace
