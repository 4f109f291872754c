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

}  // namespace
