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

// The default display settings (full screen, scale 2) with the two-bit
// palette the other play tests read their colours in.
inline const char* const kSave = "[options]\nful=\"1\"\nscale=\"2\"\nbit=\"2\"\n";

constexpr double kViewX = -142.5, kViewY = -102;
constexpr int kScale = 2;

// A window position of the 668 x 356 window's play scripts (room position
// less (1, -20)) as the full screen's.
inline std::string Moved(int wx, int wy) {
    const double rx = wx + 1, ry = wy - 20;
    return std::to_string((int)std::lround((rx - kViewX) * kScale)) + " " +
           std::to_string((int)std::lround((ry - kViewY) * kScale));
}

// The play script with every pointer position moved to the full screen's.
inline std::string Walk(const std::string& windowed) {
    std::istringstream in(windowed);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string at, frame, n, verb;
        int x = 0, y = 0;
        if ((words >> at >> frame >> n >> verb) && (verb == "click" || verb == "move" || verb == "press") &&
            (words >> x >> y)) {
            std::string rest;
            std::getline(words, rest);
            out += at + " " + frame + " " + n + " " + verb + " " + Moved(x, y) + rest + "\n";
        } else {
            out += line + "\n";
        }
    }
    return out;
}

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
