// The default screen (full screen at scale 2 on the headless run's 1920 x
// 1080 monitor) drawn at the view's base size on the software renderer comes
// out as the same picture, pixel for pixel, as drawn at the application
// surface's own size (KV_BASE_SIZE=0): the title menu, the run's pages, the
// circle, the god card, the town and an enemy's fight, walked once each way:
// as it ships, the base-size quads drawn on our side where most of them are
// (the pages drawn only there held there alone, and made again on the device
// when it draws from them once more), and with the device drawing them all
// (KV_BASE_ON_CPU=0). The window at scale 1 likewise, drawn at its own size
// as its base with the quads on our side.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "GameProgram.h"

namespace {

using game_program::Picture;

// The save of a new player's game: full screen, scale 2.
const char* const kDefaultScreenSave = "[options]\nful=\"1\"\nscale=\"2\"\nbit=\"2\"\n";

// A walk written for the 668 x 356 window, its clicks and moves on the same
// room positions of the full screen at scale 2: the view of 960 x 540 from
// (-142.5, -102), two pixels a unit.
std::string OnTheFullScreen(const std::string& walk) {
    std::istringstream in(walk);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        int frame = 0, x = 0, y = 0;
        char verb[16] = {};
        if (std::sscanf(line.c_str(), "at frame %d %15s %d %d", &frame, verb, &x, &y) == 4 &&
            (std::string(verb) == "click" || std::string(verb) == "move")) {
            const int roomX = x + 1, roomY = y - 20;
            line = "at frame " + std::to_string(frame) + " " + verb + " " + std::to_string(2 * roomX + 285) + " " +
                   std::to_string(2 * roomY + 204);
        }
        out += line + "\n";
    }
    return out;
}

// Where a screen puts the room: pixels a unit, and the room's (0, 0).
struct Placing {
    int scale;
    double x, y;
};
constexpr Placing kFullScreen{2, 285, 204};
constexpr Placing kWindow{1, -1, 20};

// The pixels where two pictures differ, but for the log's lines under the
// town and the fight, which begin with the wall clock's time of each entry
// (two runs write their entries seconds apart): room x 1 to 490, y 290 to
// 336.
std::vector<std::pair<int, int>> Differences(const Picture& a, const Picture& b, const Placing& at) {
    std::vector<std::pair<int, int>> out;
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) {
            const bool log = x >= at.scale * 1 + at.x && x < at.scale * 490 + at.x && y >= at.scale * 290 + at.y &&
                             y < at.scale * 336 + at.y;
            if (!log && (a.pixels[(size_t)y * a.w + x] & 0xFFFFFF) != (b.pixels[(size_t)y * b.w + x] & 0xFFFFFF))
                out.push_back({x, y});
        }
    return out;
}

// A way to run the walk: its run's name, environment, whether it draws at
// the base size, on our side or not, and whether pages held on our side alone
// are made again on the device in it.
struct Run {
    const char* name;
    const char* environment;
    bool atBase, ours;
    bool remade = false;
    bool fullWidth = false;  // batches drawn on our side at the surface's columns in it
    bool fullSize = false;   // batches drawn on our side at the surface's full size in it
};

// A walk (the enemy card's, by default) run each way on the screen `save`
// sets up, seeded, its pictures at `frames` compared with those of the last
// way (drawn at the surface's own size), each w x h.
void WalkEachWay(const std::string& walk, const char* save, const std::vector<Run>& runs, const Placing& at, int w,
                 int h, const std::vector<int>& frames = {100, 300, 700, 900, 1060, 1090, 1150, 1240, 1290, 1340},
                 int seed = 3) {
    const std::string pictures = game_program::PicturesAt(frames);
    for (const Run& r : runs) {
        const std::string picture = game_program::Home(r.name) + ".png";
        ASSERT_EQ(game_program::RunGame(r.name, walk, frames.back(), picture, save,
                                        game_program::Seed(seed) + r.environment + pictures),
                  0)
            << game_program::Log(r.name);
    }
    for (const Run& r : runs) {
        SCOPED_TRACE(r.name);
        const std::string log = game_program::Log(r.name);
        EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
        const size_t line = log.find("Views at the base size:");
        if (!r.atBase) {
            EXPECT_EQ(line, std::string::npos) << log;
            continue;
        }
        // The run drew at the base size, and showed frames from it.
        unsigned long long begun = 0, ended = 0, shown = 0, put = 0;
        ASSERT_NE(line, std::string::npos) << log;
        ASSERT_EQ(std::sscanf(log.c_str() + line,
                              "Views at the base size: %llu begun, %llu ended there, %llu shown from it; %llu",
                              &begun, &ended, &shown, &put),
                  4);
        EXPECT_GT(shown, 100u) << log;
        // Drawn on our side, most of its batches at the base size; else none.
        unsigned long long ours = 0;
        const size_t oursLine = log.find("Batches drawn at the base size on our side:");
        ASSERT_NE(oursLine, std::string::npos) << log;
        ASSERT_EQ(std::sscanf(log.c_str() + oursLine, "Batches drawn at the base size on our side: %llu", &ours), 1);
        // Pages let go on the device and made again there for its draws: the
        // pictures below then show what the remade pages draw.
        unsigned long long letGo = 0, madeAgain = 0;
        const size_t heldLine = log.find("Pages held on our side alone:");
        ASSERT_NE(heldLine, std::string::npos) << log;
        ASSERT_EQ(std::sscanf(log.c_str() + heldLine,
                              "Pages held on our side alone: %llu let go on the device, %llu made again there", &letGo,
                              &madeAgain),
                  2);
        if (r.ours) {
            EXPECT_GT(ours, 10 * shown) << log;
        } else {
            EXPECT_EQ(ours, 0u) << log;
            EXPECT_EQ(letGo, 0u) << log;
        }
        if (r.remade) {
            EXPECT_GT(letGo, 0u) << log;
            EXPECT_GT(madeAgain, 0u) << log;
        }
        unsigned long long fullWidth = 0, quadsOnDevice = 0;
        const size_t fullLine = log.find("Batches drawn at the surface's columns on our side:");
        ASSERT_NE(fullLine, std::string::npos) << log;
        ASSERT_EQ(std::sscanf(log.c_str() + fullLine,
                              "Batches drawn at the surface's columns on our side: %llu, %llu", &fullWidth,
                              &quadsOnDevice),
                  2);
        if (r.fullWidth) {
            EXPECT_GT(fullWidth, 100u) << log;
        }
        unsigned long long fullSize = 0;
        const size_t sizeLine = log.find("Of those at the surface's full size:");
        ASSERT_NE(sizeLine, std::string::npos) << log;
        ASSERT_EQ(std::sscanf(log.c_str() + sizeLine, "Of those at the surface's full size: %llu", &fullSize), 1);
        if (r.fullSize) {
            EXPECT_GT(fullSize, 1000u) << log;
        }
    }
    const Run& own = runs.back();
    for (size_t i = 0; i + 1 < runs.size(); ++i) {
        const char* name = runs[i].name;
        for (int frame : frames) {
            Picture on, off;
            ASSERT_TRUE(on.Load(game_program::PictureAt(game_program::Home(name) + ".png", frame))) << name << frame;
            ASSERT_TRUE(off.Load(game_program::PictureAt(game_program::Home(own.name) + ".png", frame))) << frame;
            ASSERT_EQ(on.w, w) << frame;
            ASSERT_EQ(on.h, h) << frame;
            ASSERT_EQ(off.w, on.w) << frame;
            ASSERT_EQ(off.h, on.h) << frame;
            const std::vector<std::pair<int, int>> diff = Differences(on, off, at);
            EXPECT_TRUE(diff.empty()) << name << ", frame " << frame << ": " << diff.size()
                                      << " pixels differ, the first at (" << diff.front().first << ", "
                                      << diff.front().second << ")";
        }
    }
}

TEST(BaseSizeProgram, TheDefaultFullScreenDrawnAtItsBaseSizeIsTheSamePictureAsAtItsOwnSize) {
    // As it ships (the base-size quads drawn on our side), with the device
    // drawing them, and at the surface's own size.
    WalkEachWay(OnTheFullScreen(game_program::EnemyCardWalk()), kDefaultScreenSave,
                {{"base_size_cpu", "", true, true, true},
                 {"base_size_on", "KV_BASE_ON_CPU=0 ", true, false},
                 {"base_size_off", "KV_BASE_SIZE=0 ", false, false}},
                kFullScreen, 1920, 1080);
}

// A mystery's intro card plays a tentacle wave: thousands of one-texel rows
// at fractional x, off the blocks' columns alone, too many for patches. They
// are drawn on our side at the surface's columns (some edges within 1/256
// pixel of a pixel centre, a few left to the device), the picture held at
// the surface's width meanwhile: the same picture as the surface drawn at
// its own size, from the card's first frames to its last.
TEST(BaseSizeProgram, AMysterysIntroCardWavingAtFractionalColumnsIsTheSamePictureAsAtTheSurfacesOwnSize) {
    const std::string walk = OnTheFullScreen(game_program::ToTheBoard() + "at frame 1405 move " +
                                             game_program::At(225, 78) + "\n" + game_program::Clicks({{1420, {225, 78}}}));
    WalkEachWay(walk, kDefaultScreenSave,
                {{"intro_card_cpu", "", true, true, false, true}, {"intro_card_off", "KV_BASE_SIZE=0 ", false, false}},
                kFullScreen, 1920, 1080, {1423, 1440, 1455, 1470, 1485, 1500, 1519}, 77);
}

// The run set-up's "next" to the seed wheel zooms into a picture: one quad,
// its texels growing from 26 to millions of pixels, over most of the view
// and then past all of it, too large for patches. Past the view's edges its
// pixels all read one texel, and it is drawn as that texel over the view
// (the last column of blocks cut by the phase, its centre off the surface,
// shown too): the same picture as the surface drawn at its own size, from
// the zoom's first frames to frames whose corners lie billions of pixels
// off.
TEST(BaseSizeProgram, TheRunSetUpsZoomIntoAPictureIsTheSamePictureAsAtTheSurfacesOwnSize) {
    WalkEachWay(OnTheFullScreen(game_program::WalkToTheRun()), kDefaultScreenSave,
                {{"zoom_cpu", "", true, true}, {"zoom_off", "KV_BASE_SIZE=0 ", false, false}}, kFullScreen, 1920,
                1080, {476, 480, 493, 500, 506, 510, 513}, 1);
    // Its frames stayed at the base size, the quad drawn as one texel. How
    // many depends on the page's copy for our side being made in time: 34 of
    // the zoom's frames on a quiet machine, 12 in a sanitized run on two busy
    // cores, where the rest were drawn at the surface's full size (the same
    // picture, as the checks above show); any at all shows the way is taken.
    const std::string log = game_program::Log("zoom_cpu");
    unsigned long long filled = 0;
    const size_t line = log.find("Quads stretched past the view drawn as one texel over it:");
    ASSERT_NE(line, std::string::npos) << log;
    ASSERT_EQ(std::sscanf(log.c_str() + line, "Quads stretched past the view drawn as one texel over it: %llu", &filled), 1);
    EXPECT_GE(filled, 1u) << log;
    // The border's second window, right of the room (window pixels 1773 to
    // 1919 by 192 to 265), shows the decoration drifting there and nothing
    // of the picture stretched past the view under it (a box of its light
    // texel stood in the window): only the border's black and the
    // decoration's dark grey.
    for (int f : {476, 493, 513}) {
        game_program::Picture p;
        ASSERT_TRUE(p.Load(game_program::PictureAt(game_program::Home("zoom_cpu") + ".png", f))) << f;
        int other = 0;
        for (int y = 192; y < 266; ++y)
            for (int x = 1773; x < 1920; ++x) {
                const uint32_t c = p.pixels[(size_t)y * p.w + x] & 0xFFFFFF;
                other += c != 0x000000 && c != 0x555555;
            }
        EXPECT_EQ(other, 0) << "frame " << f << ": the border's side window shows what lies under it";
    }
}

// The endless run's town waves pictures over much of the view, row by row at
// fractional x (off the blocks' columns alone, about 250,000 of the
// surface's pixels a frame): each frame of it is drawn on our side at the
// surface's columns, the same picture as the surface drawn at its own size.
TEST(BaseSizeProgram, TheTownsWavesAtFractionalColumnsAreTheSamePictureAsAtTheSurfacesOwnSize) {
    const char* const save = "[options]\nful=\"1\"\nscale=\"2\"\nbit=\"2\"\n[achievement]\n6,1=\"4463\"\n";
    WalkEachWay(OnTheFullScreen(game_program::EndlessMapWalk()), save,
                {{"town_waves_cpu", "", true, true, false, true}, {"town_waves_off", "KV_BASE_SIZE=0 ", false, false}},
                kFullScreen, 1920, 1080, {1146, 1170, 1195, 1220, 1238}, 1);
}

// The developer mode's cards at full screen: the side menu's tabs, an item
// card, event card 165 and event card 27 with its second option's outcome.
// Their pictures bob at y + 0.36, a panel is drawn at heights of 18.22 k
// pixels and wavy rows lie off the blocks both ways, over more of the view
// than patches are worth: such frames are drawn on our side at the
// surface's full size, the same picture as the surface drawn at its own size.
TEST(BaseSizeProgram, TheEventCardsOffTheBlocksBothWaysAreTheSamePictureAsAtTheSurfacesOwnSize) {
    const std::string walk =
        game_program::CircleWalk() + game_program::DeveloperMode() +
        game_program::Clicks({{1110, {522, 308}}, {1150, {542, 308}}, {1190, {582, 308}}, {1230, {562, 308}}}) +
        "at frame 1300 key left tap\n" + game_program::Clicks({{1360, {522, 308}}, {1390, {600, 8}}, {1430, {412, 185}}}) +
        "at frame 1460 key 98 tap\nat frame 1465 type 165\nat frame 1470 key 98 tap\n"
        "at frame 1550 key 98 tap\nat frame 1555 type kill\nat frame 1560 key 98 tap\n"
        "at frame 1580 key 98 tap\nat frame 1585 type 027\nat frame 1590 key 98 tap\n" +
        game_program::Clicks({{1660, {256, 250}}});
    WalkEachWay(OnTheFullScreen(walk), kDefaultScreenSave,
                {{"cards_cpu", "", true, true, false, false, true}, {"cards_off", "KV_BASE_SIZE=0 ", false, false}},
                kFullScreen, 1920, 1080, {1160, 1250, 1440, 1480, 1510, 1545, 1600, 1640, 1665, 1700}, 1);
}

// The window at scale 1 is drawn at its base size, its own, only with the
// quads drawn on our side (as it ships): the same picture as the window
// drawn by the renderer alone.
TEST(BaseSizeProgram, TheWindowAtScaleOneWithItsQuadsOnOurSideIsTheSamePictureAsDrawnByTheRenderer) {
    // The tests' usual save: the window at scale 1, 668 x 356.
    WalkEachWay(game_program::EnemyCardWalk(), game_program::kTwoBitSave,
                {{"base_window_cpu", "", true, true},
                 {"base_window_off", "KV_BASE_SIZE=0 ", false, false}},
                kWindow, 668, 356);
}

}  // namespace
