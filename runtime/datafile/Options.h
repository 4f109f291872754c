// Game options: the OPTN chunk of the game data file and "options.ini".
//
// OPTN carries the game's runtime switches and a list of named constants.
// Two layouts exist, told apart by the first i32 of the payload: the new one
// (negative, then the layout version, which must be 2) keeps the switches as
// bits of one word and a few values at fixed offsets; the old one keeps one
// u32 per switch. Two constant names are the runner's own ("@@SleepMargin"
// and "@@DrawColour"); every other pair goes into the game's constant table.
//
// "options.ini" beside the data file lets a player or a platform override a
// few runner settings ([DEFAULT] Debug, Trace and the screen orientations;
// the [Windows] keys are kept for the platform layer).
//
// Effects on the rest of the runtime: array copy-on-write (g_CopyOnWrite),
// abort-on-errors (the error report), the file sandbox (the path resolvers).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class IniFile;
struct GameImage;

struct GameOptions {
    bool fullScreen = false;
    bool audio = false;              // the audio engine starts only when on; AGRP is read only then
    bool showCursor = true;
    uint32_t windowColour = 0xFFFFFFFF;  // kept with alpha 0xFF added
    bool altEnterFullScreen = true;
    bool freezeWhenInactive = false;
    bool abortOnErrors = false;      // every runtime error is one that cannot be ignored
    bool collisionRounding = false;  // selects bounding-box rounding for collisions
    bool sandboxOff = false;         // file names outside the game's folders allowed
    bool copyOnWrite = true;         // arrays copy on write

    bool sleepMarginSet = false;     // "@@SleepMargin" was given
    int32_t sleepMargin = 0;         // frame-wait sleep margin (milliseconds)
    bool drawColourSet = false;      // "@@DrawColour" was given
    uint32_t drawColour = 0xFFFFFFFF;  // default drawing colour
    int32_t versionMajor = 0;        // from the constants "VersionMajor" and "VersionMinor"
    int32_t versionMinor = 0;

    // The game's constants, in list order.
    std::vector<std::pair<std::string, std::string>> constants;
};

extern GameOptions g_GameOptions;

// Settings of "options.ini".
struct IniOptions {
    bool orientLandscape = false;
    bool orientLandscapeFlipped = false;
    bool orientPortrait = false;
    bool orientPortraitFlipped = false;
    bool debug = false;        // [DEFAULT] Debug: as "-debug"
    int32_t debugLevel = 0;    // 2 with Debug
    bool trace = false;        // [DEFAULT] Trace: as "-trace"
    // [Windows] keys, kept for the platform layer (-1: not given).
    int32_t vertexBufferMethod = -1;
    int32_t alternateSyncMethod = -1;
    int32_t sleepMargin = -1;
};

extern IniOptions g_IniOptions;

// Every option back to its default and an empty constant table; applies the
// defaults to the runtime (start of the second pass).
void Option_Reset();
// OPTN reader: false for a new-layout chunk whose version is not 2 (nothing
// is set) or for a chunk too short for its fields (reported).
bool Option_LoadChunk(const GameImage& image, uint32_t payload, uint32_t size);
// The value of a game constant, or null.
const char* Option_GetConstant(const char* name);

// Applies a parsed "options.ini". Every section holding "PreGraphicsInitFile"
// (a "|"-separated list of libraries) is handed, with its
// "PreGraphicsInitArg" ("" when missing), to the pre-graphics hook below.
void Options_ApplyIni(const IniFile& ini);
// Set by the extensions: (library list, function name, argument). Null: skipped.
extern void (*g_PreGraphicsInitialise)(const char* files, const char* function, const char* argument);
// Reads and applies "options.ini" at path; false when there is no such file.
bool Options_LoadIniFile(const char* path);
// An orientation value: exactly "True" is true, exactly "False" is false,
// anything else its decimal value, true when not 0.
bool Options_ParseOrientation(const char* text);
