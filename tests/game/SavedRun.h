// A run saved in the apartment, for a play script that continues it as a
// player would after changing what the run has reached (its doom, its
// mysteries, ...) in the save file's [town] section.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "GameProgram.h"

namespace game_program {

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The saved run's value of a [town] key, replaced.
inline std::string WithTown(const std::string& save, const std::string& key, const std::string& value) {
    return std::regex_replace(save, std::regex("\n" + std::regex_replace(key, std::regex(R"([\[\]])"), R"(\$&)") + "=\"[^\"]*\""),
                              "\n" + key + "=\"" + value + "\"");
}

// A run saved in the apartment under `name` (SaveAtHomeWalk). The save
// file as the continued run will find it, for the test to change further;
// empty (a failure added) when the run could not be saved.
inline std::string SavedRun(const std::string& name) {
    EXPECT_EQ(RunGame(name, SaveAtHomeWalk(), 1400, ""), 0) << Log(name);
    const std::string saved = ReadFile(Home(name) + "/KELDRAVEN/save.ekr");
    if (saved.find("\nstatus=\"1.000000\"") == std::string::npos) {
        ADD_FAILURE() << "no run saved: " << saved;
        return "";
    }
    return saved;
}

// The saved run's display set to the default full screen at scale 2.
inline std::string AtFullScreen(const std::string& save) {
    return std::regex_replace(std::regex_replace(save, std::regex("\nful=\"[^\"]*\""), "\nful=\"1\""),
                              std::regex("\nscale=\"[^\"]*\""), "\nscale=\"2\"");
}

// The title's "continue", the god card, home, the mailbox, the case board,
// its introduction and its first case.
inline std::string ContinuedToTheFirstCase() {
    return ToTheMenu() + Clicks({{200, {79, 213}}, {520, {337, 314}}, {620, {88, 17}}, {670, {417, 189}}, {730, {60, 232}},
                                 {800, {195, 247}}, {840, {225, 78}}});
}

}  // namespace game_program
