// The window at scale 1 on the software renderer puts the application
// surface on the window through the game's palette program on our side (the
// surface read back, its distinct texels drawn through the program, each
// pixel its texel's result): the same picture, pixel for pixel, as the
// surface drawn onto the window through the program (KV_SURFACE_MAPPED=0):
// the title menu, the run's pages, the circle, the god card, the town and
// an enemy's fight, walked once each way.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "GameProgram.h"

namespace surfacemapped_program_test {

using game_program::Picture;

// The pixels where two pictures differ, but for the log's lines under the
// town and the fight, which begin with the wall clock's time of each entry
// (two runs write their entries seconds apart): room x 1 to 490, y 290 to
// 336, the window's columns 0 to 489 and rows 310 to 356.
std::vector<std::pair<int, int>> Differences(const Picture& a, const Picture& b) {
    std::vector<std::pair<int, int>> out;
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) {
            const bool log = x < 490 && y >= 310;
            if (!log && (a.pixels[(size_t)y * a.w + x] & 0xFFFFFF) != (b.pixels[(size_t)y * b.w + x] & 0xFFFFFF))
                out.push_back({x, y});
        }
    return out;
}

TEST(SurfaceMappedProgram, TheWindowMappedOnOurSideIsTheSamePictureAsDrawnThroughTheProgram) {
    const std::string walk = game_program::EnemyCardWalk();
    const std::vector<int> frames = {100, 300, 700, 900, 1060, 1090, 1150, 1240, 1290, 1340};
    const std::string at = game_program::PicturesAt(frames);
    struct Run {
        const char* name;
        const char* environment;
    };
    // The base-size quads drawn on our side take the window at scale 1 over
    // (and with it the showing of its surface): off in both runs.
    const Run runs[] = {{"surface_mapped_on", "KV_BASE_ON_CPU=0 "},
                        {"surface_mapped_off", "KV_BASE_ON_CPU=0 KV_SURFACE_MAPPED=0 "}};
    for (const Run& r : runs) {
        const std::string picture = game_program::Home(r.name) + ".png";
        ASSERT_EQ(game_program::RunGame(r.name, walk, 1340, picture, game_program::kTwoBitSave,
                                        game_program::Seed(3) + r.environment + at),
                  0)
            << game_program::Log(r.name);
    }
    const std::string log = game_program::Log("surface_mapped_on");
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    // The run mapped the surface of (nearly) every frame.
    unsigned long long mapped = 0;
    const size_t line = log.find("Surfaces mapped on our side:");
    ASSERT_NE(line, std::string::npos) << log;
    ASSERT_EQ(std::sscanf(log.c_str() + line, "Surfaces mapped on our side: %llu", &mapped), 1);
    EXPECT_GT(mapped, 1200u) << log;
    EXPECT_EQ(game_program::Log("surface_mapped_off").find("Surfaces mapped on our side:"), std::string::npos);
    for (int frame : frames) {
        Picture on, off;
        ASSERT_TRUE(on.Load(game_program::PictureAt(game_program::Home("surface_mapped_on") + ".png", frame)))
            << frame;
        ASSERT_TRUE(off.Load(game_program::PictureAt(game_program::Home("surface_mapped_off") + ".png", frame)))
            << frame;
        ASSERT_EQ(on.w, 668) << frame;
        ASSERT_EQ(on.h, 356) << frame;
        ASSERT_EQ(off.w, on.w) << frame;
        ASSERT_EQ(off.h, on.h) << frame;
        const std::vector<std::pair<int, int>> diff = Differences(on, off);
        EXPECT_TRUE(diff.empty()) << "frame " << frame << ": " << diff.size() << " pixels differ, the first at ("
                                  << diff.front().first << ", " << diff.front().second << ")";
    }
}

}  // namespace surfacemapped_program_test
