// What the data file module asks of the modules above it, in one record.
//
// The loader reads the game data file, links the compiled code and prepares
// the game; some of its steps belong to the runner (the compiled code's
// table, the builtins, the player's choice of file) and to modules that sit
// above it (textures, audio, time lines, extensions, the object table, the
// asset tables). The program fills this record once as it starts
// (Runner_InstallModules and the runner's platform set-up); tests fill the
// members they need. Every member may be null: that step is skipped.
#pragma once

#include <cstddef>
#include <cstdint>

struct CompiledCodeLink;
struct GameImage;

struct DataFileUpcalls {
    // ---- The runner and the modules that take part in preparing the game ----
    // The compiled code's link routine: fills the record.
    void (*linkCompiledCode)(CompiledCodeLink* link) = nullptr;
    // Registers every builtin function group (first pass, at the header).
    void (*registerBuiltins)() = nullptr;
    // Lets the player choose the game file when none was named and none lies
    // beside the program (desktop runs only; headless runs leave it null):
    // true with a path of at most capacity - 1 bytes, false when cancelled.
    bool (*chooseGameFile)(char* path, size_t capacity) = nullptr;
    // Extension function index by name, or -1.
    int32_t (*findExtensionFunction)(const char* name) = nullptr;
    // Calls a library's pre-graphics initialise function (the options file's
    // list, before the graphics start): files, function name, argument text.
    void (*preGraphicsInitialise)(const char* files, const char* function, const char* argument) = nullptr;
    // Texture creator of TXTR: (data inside the image or null, length, flag
    // bit 0 of the record, width, height, group, mip count) -> run-time id.
    int32_t (*createTexture)(const uint8_t* data, uint32_t length, bool flag, int32_t width, int32_t height,
                             int32_t group, int32_t mips) = nullptr;
    // Preparation steps of PrepareGame other than scripts, objects and rooms;
    // each answers false to stop the preparation.
    bool (*audioInit)() = nullptr;
    bool (*gamePrepare)() = nullptr;
    bool (*timelinePrepare)() = nullptr;
    bool (*sequencesPrepare)() = nullptr;
    // Forgets every sequence and curve a load made: the start of the second
    // pass, a failed load and GameData_Free call it, so no later preparation
    // binds what an earlier load read (and the collector may have freed).
    void (*resetSequences)() = nullptr;
    void (*audioStart)() = nullptr;
    void (*pushRenderState)() = nullptr;

    // ---- The rooms module's part of a load ----
    // It reads the object chunk (one of this module's own tags), builds the
    // room layers' templates once the room chunk is read, and takes part in
    // the reset, the preparation and the shut-down (Object_InstallLoadSteps).
    // A null member skips its step (the object chunk is then passed over).
    bool (*loadObjects)(const GameImage& image, uint32_t payload, uint32_t size) = nullptr;  // OBJT
    void (*resetObjects)() = nullptr;    // start of the second pass
    bool (*prepareObjects)() = nullptr;  // PrepareGame, after the time lines
    void (*freeObjects)() = nullptr;     // GameData_Free
    bool (*loadLayerTemplates)(const GameImage& image) = nullptr;  // after ROOM
    void (*freeLayerTemplates)() = nullptr;                        // Room_Reset

    // ---- What the tag builtins need of the asset tables ----
    // An asset's index and type by name; false when no asset has the name.
    bool (*assetFindByName)(const char* name, int32_t* index, int32_t* type) = nullptr;
    // An asset's name; null when the index names no asset.
    const char* (*assetName)(int32_t type, int32_t index) = nullptr;
};
extern DataFileUpcalls g_DataFileUpcalls;
