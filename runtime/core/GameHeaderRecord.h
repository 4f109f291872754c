// The header of the loaded game (the data file's first chunk): the file
// format version, the game's names and ids, the window size and flags and,
// for version-2 games, the game speed. The data file's loader fills it
// (datafile/GameHeader.h); every layer reads it.
#pragma once

#include <cstdint>
#include <string>

struct GameHeader {
    uint32_t payload = 0;          // image offset of the header payload; 0 before the first pass
    uint32_t payloadSize = 0;
    bool debugDisabled = false;    // bit 0 of byte 0: no debugger notes, no profiler dump
    uint32_t formatVersion = 0;    // byte 1; every chunk reader consults it
    bool newCodeFormat = false;    // format 15 or later
    std::string fileName;          // the game's file name ("" when none)
    std::string configName = "Default";
    std::string projectName;       // names the save folder
    std::string displayName;       // format 10
    uint32_t lastInstanceId = 0;   // new instance ids continue after it
    uint32_t lastTileId = 0;       // new tile ids continue after it
    uint32_t gameId = 0;
    uint8_t identifier[16] = {};
    uint32_t majorVersion = 0;     // 2 or more: version-2 behaviour
    uint32_t windowWidth = 640;    // format 8; the built-in size before
    uint32_t windowHeight = 480;
    uint32_t flags = 0;            // format 8; GameFormat::Header::Flag*
    uint32_t appSurfaceWidth = 640;  // default application surface size (first pass)
    uint32_t appSurfaceHeight = 480;
    uint64_t usageFlags = ~0ull;   // format 12; all bits set before
    bool steam = false;            // flag bit 12
    bool hasGameSpeed = false;     // format 14 with major version 2 or more
    float gameSpeed = 0.0f;        // frames per second of the game clock
    double gameSpeed64 = 0.0;

    bool IsVersionTwo() const { return majorVersion >= 2; }
};

extern GameHeader g_GameHeader;
