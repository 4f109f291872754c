// A run's end by doom as a player meets it: a run saved in the apartment
// (the developer mode lets it save before a case is closed) is continued
// with its doom at its end, and the first card the map deals ends it with
// the old god's doom scene, then the end-of-run screen. What the run
// discovered is stored there and then: a player who closes the game on that
// screen, before its "continue", finds the ending in the gallery.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "GameProgram.h"
#include "game/ProgressTokens.h"

namespace doomending_program_test {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The texts a record holds, in small letters (the screens draw them in
// capitals).
std::string LowerTexts(const std::string& record) {
    std::string texts = game_program::RecordTexts(record);
    for (char& c : texts) c = (char)std::tolower((unsigned char)c);
    return texts;
}

// The saved run's value of a [town] key, replaced.
std::string WithTown(const std::string& save, const std::string& key, const std::string& value) {
    return std::regex_replace(save, std::regex("\n" + std::regex_replace(key, std::regex(R"([\[\]])"), R"(\$&)") + "=\"[^\"]*\""),
                              "\n" + key + "=\"" + value + "\"");
}

TEST(DoomEndingProgram, ARunEndedByDoomIsStoredOnTheEndScreenAndShownInTheGallery) {
    const std::string name = "doom_ending", base = game_program::Home(name);
    const std::string file = base + "/KELDRAVEN/save.ekr";
    // Home, the mailbox, the apartment's save button and the prompt's "save".
    const std::string save = game_program::CircleWalk() + game_program::DeveloperMode() +
                             game_program::Clicks({{1200, {88, 17}}, {1250, {417, 189}}, {1320, {36, 256}}, {1380, {370, 273}}});
    ASSERT_EQ(game_program::RunGame(name, save, 1400, ""), 0) << game_program::Log(name);
    std::string saved = ReadFile(file);
    ASSERT_NE(saved.find("\nstatus=\"1.000000\""), std::string::npos) << saved;
    // The run's doom at its end, its old god Ath-Yolazsth.
    saved = WithTown(WithTown(saved, "doom[0,0]", "100.000000"), "doom[0,1]", "3.000000");
    std::ofstream(file, std::ios::binary) << saved;

    // The title's "continue", the god card, home, the mailbox, the case
    // board, its introduction, its first case and "begin": the map's first
    // card is the doom scene, whose click opens the end-of-run screen, and
    // the game is closed there.
    const std::string play = game_program::ToTheMenu() + "at frame 825 move " + game_program::At(225, 78) + "\n" +
                             game_program::Clicks({{200, {79, 213}}, {520, {337, 314}}, {620, {88, 17}}, {670, {417, 189}},
                                                   {730, {60, 232}}, {800, {195, 247}}, {840, {225, 78}}, {950, {266, 233}},
                                                   {1020, {394, 248}}, {1200, {300, 150}}});
    const std::string environment = game_program::Seed(77) + "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt({1150});
    ASSERT_EQ(game_program::RunAgain(name, play, 1300, base + ".png", environment), 0) << game_program::Log(name);
    std::string log = game_program::Log(name);
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    const std::string scene = LowerTexts(game_program::PictureAt(base + ".vis", 1150));
    EXPECT_NE(scene.find("\"the drowned star rises\""), std::string::npos) << scene;
    const std::string end = LowerTexts(base + ".vis");
    EXPECT_NE(end.find("cause: drowned by athyolazsth\""), std::string::npos) << end;
    EXPECT_NE(end.find("old god: athyolazsth\""), std::string::npos) << end;
    EXPECT_NE(end.find("one new achievement\""), std::string::npos) << end;
    const std::string stored = ReadFile(file);
    EXPECT_NE(stored.find("\n3=\"" + std::string(kv_token::kEnding[3]) + "\""), std::string::npos) << stored;
    EXPECT_NE(stored.find("\n7,1=\"" + std::string(kv_token::kAchiev[7][1]) + "\""), std::string::npos) << stored;

    // Started again: the extras tab's endings gallery counts it.
    const std::string gallery = game_program::ToTheMenu() + game_program::Clicks({{200, {79, 273}}, {260, {400, 128}}});
    ASSERT_EQ(game_program::RunAgain(name, gallery, 300, base + ".png", "KV_VISIBILITY='" + base + ".vis' "), 0)
        << game_program::Log(name);
    const std::string shown = LowerTexts(base + ".vis");
    EXPECT_NE(shown.find("\"(endings found: 5%)\""), std::string::npos) << shown;
}

}  // namespace doomending_program_test
