// Splash: the picture a game may show while it starts.
//
// A game that ships "splash.png" in the program folder gets it shown,
// letterboxed to the window, for about two seconds during start-up (five
// frames, each but the first held for 500 ms), before the game data is read
// in full. Without the file nothing is drawn and no time is spent; headless
// runs never read it.
#pragma once

#include <cstdint>
#include <string>

constexpr const char* SPLASH_FILE_NAME = "splash.png";

// The folder searched for the file (default: the program's folder; tests
// point it elsewhere). A trailing '/' is added when missing.
void Splash_SetFolder(const std::string& folder);
// Milliseconds each frame after the first is held (default 500; tests lower it).
void Splash_SetFrameDelay(int32_t milliseconds);

// True when the file exists in the folder and can be opened for reading.
bool Splash_IsWanted();

// Where an image of imageWidth x imageHeight goes in a window of
// windowWidth x windowHeight keeping its aspect: the full height with equal
// side margins when the window is wider, the full width with equal margins
// above and below when it is narrower, else the whole window.
struct SplashRect {
    float left, top, right, bottom;
};
SplashRect Splash_FitRect(int32_t windowWidth, int32_t windowHeight, int32_t imageWidth, int32_t imageHeight);

// frame >= 0 draws the splash into the current frame (reading the file and
// making its texture on the first call); -1 releases the file and texture.
void Splash_Draw(int32_t frame);

// The start-up step: unless headless and when the file is wanted, five
// frames of splash with texture interpolation on, each presented, with the
// window's events pumped after each; then the splash is released.
// processMessages may be null.
void Splash_Show(bool headless, void (*processMessages)());
