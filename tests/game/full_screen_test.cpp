// The game at the default full screen of a 1920 x 1080 display: the view
// reaches far past the room, and the full-screen border keeps what lies
// outside the room (the pointer's parked copies, sheets wider than the room,
// a cover slid away above the top bar) out of the picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "GameProgram.h"

namespace {

using game_program::Picture;

struct Layout {
    const char* name;
    const char* save;
    int scale;
    double viewX, viewY;  // the view's room position (the display settings' own numbers)
};

// Window pixel of a room position.
int PixelX(const Layout& l, double x) { return (int)((x - l.viewX) * l.scale); }
int PixelY(const Layout& l, double y) { return (int)((y - l.viewY) * l.scale); }

// The pixels of the margin that differ from its commonest colour: the whole
// picture but the room as the windowed view shows it, (1, -20) to (669, 336),
// with the border's frame round it, the window left clear for the
// decoration from (744, -6), and the pointer at the window's corner.
int MarginMarks(const Picture& p, const Layout& l, uint32_t* groundOut, std::string* where) {
    auto inRect = [](int x, int y, int x1, int y1, int x2, int y2) { return x >= x1 && x < x2 && y >= y1 && y < y2; };
    const int frame = 4 * l.scale;
    std::map<uint32_t, int> colours;
    auto margin = [&](int x, int y) {
        if (inRect(x, y, PixelX(l, 1) - frame, PixelY(l, -20) - frame, PixelX(l, 669) + frame, PixelY(l, 336) + frame))
            return false;
        if (inRect(x, y, PixelX(l, 744), PixelY(l, -6), PixelX(l, 944), PixelY(l, 32))) return false;
        return !inRect(x, y, 0, 0, 24, 24);
    };
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
            if (margin(x, y)) ++colours[p.pixels[(size_t)y * p.w + x] & 0xFFFFFF];
    uint32_t ground = 0;
    int most = -1, marks = 0;
    for (auto& [c, n] : colours)
        if (n > most) ground = c, most = n;
    *groundOut = ground;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
            if (margin(x, y) && (p.pixels[(size_t)y * p.w + x] & 0xFFFFFF) != ground) {
                if (marks++ == 0) *where = "first at window (" + std::to_string(x) + ", " + std::to_string(y) + ")";
            }
    return marks;
}

// Past the start-up screens to the title menu, clicking at the window's
// corner, where the pointer then rests.
const char* const kTitleWalk = "at frame 70 click 0 0\nat frame 80 click 0 0\nat frame 300 end\n";

// The title menu at scale 1 (the pointer's copies parked off the room) and
// at scale 2 (its sheets reach past the room's right edge). The character
// page's cover slid away above the top bar lies under the same border.
TEST(FullScreen, WhatLiesOutsideTheRoomStaysUnderTheBorder) {
    const Layout cases[] = {
        {"scale 1", "[options]\nful=\"1\"\nscale=\"1\"\nbit=\"2\"\n", 1, -636, -223},
        {"scale 2", "[options]\nful=\"1\"\nscale=\"2\"\nbit=\"2\"\n", 2, -142.5, -102},
    };
    for (const Layout& l : cases) {
        SCOPED_TRACE(l.name);
        std::string name = "full_title_" + std::to_string(l.scale);
        std::string picture = game_program::Home(name) + ".png";
        std::remove(picture.c_str());
        ASSERT_EQ(game_program::RunGame(name, kTitleWalk, 220, picture, l.save), 0) << game_program::Log(name);
        Picture p;
        ASSERT_TRUE(p.Load(picture));
        ASSERT_EQ(p.w, 1920);
        ASSERT_EQ(p.h, 1080);
        std::string where;
        uint32_t ground = 0;
        EXPECT_EQ(MarginMarks(p, l, &ground, &where), 0) << where;
        // The room itself is drawn: its top bar's light rule runs along the
        // bottom of the bar, at room y -2, unlike the margin.
        int lit = 0;
        for (int x = PixelX(l, 10); x < PixelX(l, 600); ++x)
            lit += (p.pixels[(size_t)PixelY(l, -2) * p.w + x] & 0xFFFFFF) != ground;
        EXPECT_GT(lit, 100 * l.scale);
    }
}

}  // namespace
