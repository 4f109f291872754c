// The real program as a new player first meets it: full screen on a
// 1920 x 1080 display at the game's default scale 2, where the room's view
// stands at (-142.5, -102) and every room pixel is two window pixels square.
// The play scripts written for the 668 x 356 window carry over: their
// pointer positions are turned into the full screen's, and the picture is
// read back by room position.
#pragma once

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>

#include "GameProgram.h"

namespace full_screen {

// A full-screen picture read by room position.
struct Picture {
    game_program::Picture p;
    bool Load(const std::string& path) { return p.Load(path) && p.w == 1920 && p.h == 1080; }
    static int X(double x) { return (int)std::floor((x - kViewX) * kScale); }
    static int Y(double y) { return (int)std::floor((y - kViewY) * kScale); }
    uint32_t At(double x, double y) const { return p.pixels[(size_t)Y(y) * (size_t)p.w + (size_t)X(x)] & 0xFFFFFF; }
    // Pixels of one colour (0xRRGGBB) in the room box, both corners inside.
    int Count(uint32_t colour, double x1, double y1, double x2, double y2) const {
        int n = 0;
        for (int y = Y(y1); y < Y(y2 + 1); ++y)
            for (int x = X(x1); x < X(x2 + 1); ++x)
                if ((p.pixels[(size_t)y * (size_t)p.w + (size_t)x] & 0xFFFFFF) == colour) ++n;
        return n;
    }
};

}  // namespace full_screen
