// The town map as the player meets it in the real program, from the title:
// an endless run's board opens the endless mystery, whose start opens the
// endless map; the hospital's button moves the player there, and
// "investigate" ends the map in the hospital's investigation.
#include <gtest/gtest.h>

#include "GameProgram.h"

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

}  // namespace
