// The hospital mystery's floor map on a night: the map draws the night's
// veil over the hospital after its scenery, and the hospital must stay in
// sight under it. Seed 5 with this walk (the intro card's page arrow
// pressed once more on its last page, then "begin") deals the night to the
// floor map; the windows of the hospital are read in the picture in both
// looks, and the screen is held to the visibility check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameProgram.h"
#include "WalkPicture.h"

namespace hospital_night_program {

using game_program::Clicks;

TEST(HospitalNightProgram, TheHospitalStaysInSightUnderTheNightOnItsFloorMap) {
    const std::string achievements =
        std::string("[achievement]\n6,7=\"") + kv_token::kAchiev[6][7] + "\"\n11,1=\"" + kv_token::kAchiev[11][1] + "\"\n";
    // The board's fourth slot (the hospital with seed 5), the page arrow
    // three times over the two intro pages, "begin".
    const std::string walk = game_program::ToTheBoard() + "at frame 1405 move " + game_program::At(443, 149) + "\n" +
                             Clicks({{1420, {443, 149}}, {1530, {266, 233}}, {1560, {266, 233}}, {1590, {266, 233}},
                                     {1620, {394, 248}}}) +
                             "at frame 1800 end\n";
    struct Look {
        const char* name;
        const char* bits;
    };
    for (const Look look : {Look{"hospital_night_2bit", "2"}, Look{"hospital_night_1bit", "1"}}) {
        SCOPED_TRACE(look.name);
        const std::string base = game_program::Home(look.name);
        const std::string save = std::string("[options]\nful=\"0\"\nscale=\"1\"\nbit=\"") + look.bits + "\"\n" + achievements;
        const std::string environment =
            game_program::Seed(5) + "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt({1790});
        ASSERT_EQ(game_program::RunGame(look.name, walk, 1800, base + ".png", save, environment), 0)
            << game_program::Log(look.name);
        const std::string log = game_program::Log(look.name);
        EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
        const auto [texts, shows, lacks] = game_program::WalkTextChecks(base);
        shows(1790, "\"Visiting hours are over.\"");
        game_program::Picture p;
        ASSERT_TRUE(p.Load(game_program::PictureAt(base + ".png", 1790)));
        // The two long lit windows of the hospital's ground floor, the ward's
        // (37 x 17 inside its frame, someone at its desk) and the nurses' station's
        // (57 x 17, two caps bent over the desk): the veil darkens them with a
        // sparse dither and leaves most of each lit.
        struct Window {
            const char* name;
            int x1, y1, x2, y2, lit;
        };
        for (const Window w :
             {Window{"the ward's", 139, 161, 175, 177, 340}, Window{"the nurses' station's", 317, 161, 373, 177, 420}})
            EXPECT_GT(p.Count(0xFFFFFF, w.x1, w.y1, w.x2, w.y2), w.lit) << w.name << " window";
        if (look.bits[0] == '2') game_program::ExpectFrameSeen(base, 1790, false, true);
    }
}

}  // namespace hospital_night_program
