// The hospital as the player meets it in the real program, from the title:
// the endless run's map moves the player to the hospital, whose "treat"
// opens the hospital's screen; the doctor's door takes 2 doom and its exit
// brings the map back.
#include <gtest/gtest.h>

#include <fstream>

#include "GameProgram.h"

namespace {

// The doom counter's percentage in a recorded frame (-1: none).
int Doom(const std::string& record) {
    std::ifstream in(record);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("text 401 5 ", 0) == 0 && line.find("%\"") != std::string::npos)
            return std::stoi(line.substr(line.find('"') + 1));
    return -1;
}

using game_program::Clicks;
using game_program::Log;
using game_program::Picture;
using game_program::RecordTexts;
using game_program::RunGame;

TEST(PlacesProgram, TheHospitalOpensFromTheMapAndItsDoctorsExitLeadsBack) {
    std::string walk = game_program::EndlessMapWalk() +
                       Clicks({{1760, {340, 200}}, {1790, {70, 236}}, {1840, {410, 204}}, {1880, {420, 245}}}) +
                       "at frame 1930 end\n";
    const std::string name = "places_road", base = game_program::Home(name);
    std::string environment = "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt({1780, 1830, 1870, 1920});
    ASSERT_EQ(RunGame(name, walk, 1930, base + ".png", game_program::kEndlessSave, environment), 0) << Log(name);
    std::string log = Log(name);
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    // The hospital's action on the map, its reception behind the curtain,
    // the doctor's room, and the map again.
    const std::string map = RecordTexts(base + "_1780.vis"), reception = RecordTexts(base + "_1830.vis"),
                      doctor = RecordTexts(base + "_1870.vis"), back = RecordTexts(base + "_1920.vis");
    EXPECT_NE(map.find("\"Treatment\""), std::string::npos) << map;
    EXPECT_NE(reception.find("\"HOSPITAL\""), std::string::npos) << reception;
    EXPECT_NE(reception.find("\"RECEPTION\""), std::string::npos) << reception;
    EXPECT_EQ(reception.find("\"Investigate"), std::string::npos) << "the map is gone";
    EXPECT_NE(doctor.find("\"DOCTOR'S OFFICE\""), std::string::npos) << doctor;
    EXPECT_NE(doctor.find("\"LEAVE\""), std::string::npos) << doctor;
    EXPECT_NE(back.find("\"Investigate"), std::string::npos) << back;
    EXPECT_EQ(back.find("\"DOCTOR'S OFFICE\""), std::string::npos) << back;
    // The doctor's door costs 2 doom: the counter at the top of the screen.
    EXPECT_EQ(Doom(base + "_1870.vis"), Doom(base + "_1830.vis") + 2);
    // The reception's picture and panel in the run's palette.
    Picture picture;
    ASSERT_TRUE(picture.Load(game_program::PictureAt(base + ".png", 1830)));
    EXPECT_GT(picture.Colours(10, 40, 500, 280), 2) << "the picture, the panel and its doors";
}

}  // namespace
