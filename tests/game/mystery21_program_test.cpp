// The corridor mystery played from the title in the real program: the save
// holds the achievements that add it and others to the board, and seed 7
// offers it as the board's second case. Its own map of the locked apartment: the hall
// and its investigation's card, then the front door with the peephole's
// button. Each pictured screen is held to the visibility check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameProgram.h"
#include "WalkPicture.h"

namespace mystery21_program {

using game_program::Clicks;

TEST(Mystery21Program, TheLockedApartmentIsPlayedFromTheBoardToThePeephole) {
    const std::string name = "corridor_road", base = game_program::Home(name);
    const std::string save = std::string(game_program::kTwoBitSave) + "[achievement]\n6,7=\"" + kv_token::kAchiev[6][7] +
                             "\"\n11,1=\"" + kv_token::kAchiev[11][1] + "\"\n";
    // The board's second case and the quest's start; the hall's
    // "investigate" and the answer of the card it deals; the front door's
    // place on the apartment's map.
    const std::string walk = game_program::ToTheBoard() +
                             Clicks({{1420, {259, 150}}, {1480, {394, 248}}, {1600, {421, 271}}, {1720, {255, 262}},
                                     {1800, {78, 92}}}) +
                             "at frame 1845 end\n";
    const std::vector<int> frames = {1590, 1840};
    const std::string environment = game_program::Seed(7) + "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt(frames);
    ASSERT_EQ(game_program::RunGame(name, walk, 1845, base + ".png", save, environment), 0) << game_program::Log(name);
    const std::string log = game_program::Log(name);
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    const auto [texts, shows, lacks] = game_program::WalkTextChecks(base);
    shows(1590, "THE LOCKED APARTMENT");
    shows(1590, "INVESTIGATE");
    shows(1840, "FRONT DOOR");
    shows(1840, "LOOK THROUGH");
    for (int f : frames) game_program::ExpectFrameSeen(base, f, false, true);
}

}  // namespace mystery21_program
