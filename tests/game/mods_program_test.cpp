// Mods as a player installs them: the real program started with a save
// folder holding the example character, a character mod that names
// pictures outside its folder, a broken picture and unreadable numbers, and
// event mods, reaches the title menu and ends cleanly; the loader names
// each refusal on the console and shows the player no error.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "GameProgram.h"

namespace {

using game_program::Log;
using game_program::RunGame;

TEST(ModsProgram, HostileModsLeaveTheTitleMenuWhole) {
    std::ifstream in(KV_SOURCE_DIR "/game/mods/examples/character/keeper.ekr");
    std::stringstream keeper;
    keeper << in.rdbuf();
    const std::string name = "mods_hostile", base = game_program::Home(name);
    int status = RunGame(name, game_program::ToTheMenu() + "at frame 120 end\n", 120, base + ".png",
                         game_program::kTwoBitSave, "", "",
                         {{"character/keeper.ekr", keeper.str()},
                          {"character/bad.ekr", "[character]\nname=Vex\nsprite_back=..\\..\\save.ekr\n"
                                                "portrait_a=/etc/passwd\nportrait_b=cut.png\nstrength=1e999\n"
                                                "strenght=3\n"},
                          {"character/cut.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
                          {"custom/lamps.ekr", "[event]\nname=Lamps\nlocation=downtown\n"},
                          {"custom/eel.ekr", "[enemy]\nname=Eel\nlocation=gozu\n[event]\nactive=nope\n"}});
    std::string log = Log(name);
    ASSERT_EQ(status, 0) << log;
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    for (const char* line : {"mod bad.ekr: sprite_back: \"..\" in the name", "mod bad.ekr: portrait_a: an absolute path",
                             "mod bad.ekr: portrait_b: picture \"cut.png\" could not be read",
                             "mod bad.ekr: strength: not a finite number", "mod bad.ekr: [character] strenght: unknown key"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    EXPECT_EQ(log.find("mod keeper.ekr: [character]"), std::string::npos) << log;
    EXPECT_NE(log.find("Eel"), std::string::npos) << "the enemy name's trace";
}

// The example character, which names no pictures, on the character page
// of a new run: its slot under the characters shows its frame and no icon
// (the card-sized "no picture" sprite stood there, over the page's left
// half), and a press on the slot still chooses it.
TEST(ModsProgram, ACharacterWithoutAnIconLeavesItsSlotClearAndCanBeChosen) {
    std::ifstream in(KV_SOURCE_DIR "/game/mods/examples/character/keeper.ekr");
    std::stringstream keeper;
    keeper << in.rdbuf();
    const std::string name = "mods_no_icon", base = game_program::Home(name);
    std::string walk = game_program::WalkToTheRun();
    for (int i = 0; i < 10; ++i) walk += game_program::Clicks({{560 + 20 * i, {300, 150}}});
    walk += game_program::Clicks({{790, {300, 150}}, {830, {11, 69}}}) + "at frame 846 end\n";
    const int page = 828, chosen = 845;
    const std::string environment = "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt({page, chosen});
    ASSERT_EQ(RunGame(name, walk, 846, base + ".png", game_program::kTwoBitSave, environment, "",
                      {{"character/keeper.ekr", keeper.str()}}),
              0)
        << Log(name);
    std::ifstream record(game_program::PictureAt(base + ".vis", page));
    bool slot = false;
    for (std::string line; std::getline(record, line);) {
        EXPECT_EQ(line.find("\"spr_228\""), std::string::npos) << "a card-sized picture on the page: " << line;
        slot = slot || (line.rfind("sprite 0 80 ", 0) == 0 && line.find("\"spr_319\"") != std::string::npos);
    }
    EXPECT_TRUE(slot) << "the custom character's slot is drawn";
    const std::string texts = game_program::RecordTexts(game_program::PictureAt(base + ".vis", chosen));
    EXPECT_NE(texts.find("\"The Lighthouse Keeper\""), std::string::npos) << "the chosen character's heading: " << texts;
}

}  // namespace
