// The profiler on a real run of the game: "-profiledump" with a bare name
// writes its report into the save folder, and the report names the game's
// events, the builtins they call and the runner's stages.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "GameProgram.h"

namespace {

using game_program::Home;
using game_program::RunGame;

// The first word of each row of the report's table.
std::set<std::string> Rows(const std::string& report) {
    std::set<std::string> rows;
    std::istringstream in(report);
    std::string line;
    bool table = false;
    while (std::getline(in, line)) {
        if (line.rfind("CALL", 0) == 0) {
            table = true;
            continue;
        }
        if (table && !line.empty()) rows.insert(line.substr(0, line.find(' ')));
    }
    return rows;
}

}  // namespace

TEST(ProfileProgram, TheReportOfARealRunNamesEventsBuiltinsAndStages) {
    // Past the start-up screens to the title menu, with a report each second
    // and at the end. The stage of the reports' own writing has its row once
    // a report was written during the run, a second after its first frame:
    // the run is paced at the rooms' speeds (60 frames a second for the
    // start-up screens, 30 for the title menu), so its 100 frames last
    // over two and a half seconds whatever the build's speed (unpaced, a
    // fast build played 900 in less than the second).
    ASSERT_EQ(RunGame("profile", game_program::ToTheMenu(), 100, "", game_program::kTwoBitSave, "KV_UNPACED=0 ",
                      "-profiledump profile.txt 1"),
              0)
        << game_program::Log("profile");
    std::ifstream in(Home("profile") + "/KELDRAVEN/profile.txt");
    const std::string report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(report.empty()) << game_program::Log("profile");
    EXPECT_NE(report.find("/data.win (Win32)\n"), std::string::npos) << report.substr(0, 200);
    EXPECT_NE(report.find("Frame Count:                   100\n"), std::string::npos);

    const std::set<std::string> rows = Rows(report);
    EXPECT_EQ(rows.count("<?>"), 0u) << "every row has its name";
    for (const char* name : {// the game's events and its first room's creation code
                             "kiv_Object_omenu_front_Draw_0", "kiv_Object_o_cursor_Step_2", "kiv_Room_init_room_Create",
                             // builtins the compiled code calls
                             "draw_sprite", "draw_text", "instance_create_depth",
                             // scripts that compiled code calls directly: the menu's
                             // creation code and its drawing call them
                             "kiv_Script_scrScript", "kiv_Script_text_init", "kiv_Script_draw_text_zel",
                             // the stages a frame of the menus passes through
                             "[Start_Frame]", "[End_Frame]", "[Mainloop_Process]", "[DoAStep]", "[RoomSpeedSync]",
                             "[SoundTick]", "[ProcessMessages]", "[TickDebugger]", "[ProfileCode]", "[HandleStep]",
                             "[HandleAlarm]", "[HandleMouse]", "[HandleOther]", "[HandleInstanceMovement]",
                             "[HandleCollision]", "[RoundTrip]", "[UpdateActiveLists]", "[ParticleSystem_UpdateAll]",
                             "[DrawRoom]", "[DrawTheRoom]", "[GraphicsFlush]", "[SpriteDraw]", "[SpriteDrawSimple]"})
        EXPECT_EQ(rows.count(name), 1u) << name;
}
