// The town map as the player meets it in the real program, from the title:
// an endless run's board opens the endless mystery, whose start opens the
// endless map; the hospital's button moves the player there, and
// "investigate" ends the map in the hospital's investigation.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "GameProgram.h"
#include "VisibilityCheck.h"

namespace {

using game_program::Clicks;
using game_program::Log;
using game_program::Picture;
using game_program::RecordTexts;
using game_program::RunGame;

TEST(MapProgram, TheEndlessRunsMapMovesThePlayerAndInvestigatesThere) {
    // The map at 1750; the hospital's button at 1760, pictured at 1780 with
    // the pointer on it; "investigate" at 1790; the walk at 1800.
    std::string walk = game_program::EndlessMapWalk() + Clicks({{1760, {340, 200}}, {1790, {223, 258}}}) + "at frame 1810 end\n";
    const std::string name = "map_road", base = game_program::Home(name);
    std::string environment = "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt({1750, 1780, 1800});
    ASSERT_EQ(RunGame(name, walk, 1810, base + ".png", game_program::kEndlessSave, environment), 0) << Log(name);
    std::string log = Log(name);
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;

    // The map: the turn's flavour under its progress count, the storage
    // button and the investigate plate; the mini-map's light buttons.
    std::string map = RecordTexts(base + "_1750.vis");
    EXPECT_NE(map.find("\"[0]\""), std::string::npos) << map;
    EXPECT_NE(map.find("-ENDLESS NIGHT-"), std::string::npos) << map;
    EXPECT_NE(map.find("\"Investigate"), std::string::npos) << map;
    Picture before;
    ASSERT_TRUE(before.Load(game_program::PictureAt(base + ".png", 1750)));
    EXPECT_GT(before.Colours(309, 170, 369, 252), 2) << "the mini-map's buttons on their plate";
    // The move: the caption names the hospital and the pointer's help says
    // the player is there.
    std::string moved = RecordTexts(base + "_1780.vis");
    EXPECT_NE(moved.find("\"Investigate Hospital\""), std::string::npos) << moved;
    EXPECT_NE(moved.find("You are here."), std::string::npos) << moved;
    // "investigate": the walk at the hospital, no map left.
    std::string walking = RecordTexts(base + "_1800.vis");
    EXPECT_EQ(walking.find("\"Investigate"), std::string::npos) << walking;
    EXPECT_NE(walking.find("\"THE HOSPITAL, "), std::string::npos) << walking;
    EXPECT_NE(walking.find(": INVESTIGATING\""), std::string::npos) << walking;
    Picture investigating;
    ASSERT_TRUE(investigating.Load(game_program::PictureAt(base + ".png", 1800)));
    // The walk's dark screen left of its picture, held with room for the
    // curtain's flash picture (64 x 64, shown at random for the curtain's
    // first steps one time in four); the map leaves about 7,000 of it dark.
    EXPECT_GT(investigating.Count(0x000000, 0, 0, 100, 280), 20000) << "the walk's dark screen";
}

// The help line under the pointer on the endless map: each place's
// button, the player's own and the danger bar, the pointer on each in turn.
// The help is drawn centred on room row 271, on the light plate at the foot
// of the map that runs from row 241 to row 285, its border on row 286 and
// the message log under it: a help of three lines (each twelve rows) would
// run from row 253 to 289, its last line across the border into the log.
TEST(MapProgram, EachPlacesHelpStandsInsideItsPlate) {
    struct Hover {
        const char* what;     // a word of the help shown
        std::pair<int, int> at;
    };
    // Seed 1 puts the player at the apartment block (the button at 352-369).
    const Hover hovers[] = {{"apartment", {318, 180}}, {"Downtown", {339, 180}}, {"school", {318, 200}},
                            {"hospital", {339, 200}},  {"Seaside", {318, 221}},  {"forest", {339, 221}},
                            {"mansion", {318, 242}},   {"village", {339, 242}},  {"Youarehere.", {360, 180}},
                            {"danger", {300, 200}}};
    std::string walk = game_program::EndlessMapWalk();
    std::vector<int> frames;
    for (size_t i = 0; i < std::size(hovers); ++i) {
        const int f = 1760 + 6 * (int)i;
        walk += game_program::Move(f, hovers[i].at);
        frames.push_back(f + 3);
    }
    walk += "at frame 1830 end\n";
    const std::string name = "map_help", base = game_program::Home(name);
    ASSERT_EQ(RunGame(name, walk, 1830, base + ".png", game_program::kEndlessSave,
                      "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt(frames)),
              0)
        << Log(name);
    for (size_t i = 0; i < std::size(hovers); ++i) {
        SCOPED_TRACE(hovers[i].what);
        // The help's lines: the texts centred on x 407 within its 156-pixel
        // wrap, below the progress panel (room rows over 245; the record is
        // in window pixels, the room 20 rows higher).
        std::string help;
        int top = 1000, bottom = 0;
        for (const visibility_check::Box& b : visibility_check::ReadRecord(game_program::PictureAt(base + ".vis", frames[i]))) {
            if (!b.text || b.x1 < 325 || b.x2 > 490 || b.y1 - 20 < 245) continue;
            help += visibility_check::TextBody(b) + " ";
            top = std::min(top, b.y1 - 20), bottom = std::max(bottom, b.y2 - 20);
        }
        EXPECT_NE(help.find(hovers[i].what), std::string::npos) << help;
        EXPECT_GE(top, 242) << help;
        EXPECT_LE(bottom, 286) << help << "runs past the plate's border into the message log";
    }
}

}  // namespace
