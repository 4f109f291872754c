// GameData: finding, reading and walking the game data file.
//
// RunnerLoadGame finds "data.win" (or the "-game" file), maps it whole,
// unmoved for the run (read into one block where it cannot be mapped): its
// pages are read from the file as they are touched, and the encoded texture
// pages, most of the file, leave memory again once read. It takes the
// compiled code's link record, and reads "options.ini" and the debug side
// file beside it. Two passes then walk the chunks from offset 8 to the end:
//   - GameData_ReadHeaderChunks (before the window exists): header, strings,
//     code, variable references, extensions; the builtins are registered when
//     the header is read, so they exist before anything refers to them;
//   - LoadGameData: every chunk to its reader, in file order; then the
//     compiled code is bound.
// PrepareGame runs the preparation steps afterwards (the game's global
// initialisation code among them).
//
// Readers by tag. This module owns the tags of the data file's spine
// (header, options, code, scripts, global and game-end lists, objects,
// rooms, texture records and pages, features, strings, variable and function
// references). Every other tag that the format knows belongs to another
// subsystem, which registers its reader with GameData_RegisterChunkReader;
// until it does, such a chunk is kept (GameData_FindChunk finds it) and
// passed over without error. A tag that nobody knows fails the load.
//
// Every failure is a clean result: a truncated, oversized or corrupt file, a
// bad FORM size, a chunk running past the end, a record offset outside the
// image or an unknown tag reports its message (GameData_LastError keeps it)
// and the pass answers false. Nothing is read outside the image.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/datafile/GameImage.h"

struct CompiledCodeLink;

// A chunk reader: (image, payload offset, payload size) -> false when the
// chunk is corrupt (it reports why through GameData_Fail).
using ChunkReader = bool (*)(GameImage& image, uint32_t payload, uint32_t size);

enum ChunkPass { CHUNK_FIRST_PASS = 1, CHUNK_SECOND_PASS = 2 };

// Registers the reader of a tag that another subsystem owns. False when the
// tag is one of this module's own or already has a reader for that pass.
bool GameData_RegisterChunkReader(uint32_t tag, ChunkReader reader, ChunkPass pass = CHUNK_SECOND_PASS);
void GameData_UnregisterChunkReader(uint32_t tag, ChunkPass pass = CHUNK_SECOND_PASS);
// Forgets every registered reader of both passes (tests, between loads of
// unrelated files; the runner installs its readers again at each start).
void GameData_ResetChunkReaders();
// True when the second pass knows the tag (its own or registered or kept).
bool GameData_IsKnownTag(uint32_t tag);

// A chunk seen by the last second pass (the first one with the tag when
// index is 0, the next with 1 ...): its payload offset and size. False when
// there is none.
bool GameData_FindChunk(uint32_t tag, int index, uint32_t* payload, uint32_t* size);

// What the TXTR reader hands to the texture pages once the whole chunk is
// read: the texture index made for each record, in record order. The texture
// module installs it (Texture_Install); null skips it.
using TextureChunkFinisher = void (*)(const int32_t* textureIds, uint32_t count);
extern TextureChunkFinisher g_TextureChunkFinished;

// The loaded game data (main thread; read-only for others after load).
struct GameDataState {
    GameImage image;                  // the whole file
    char* fileName = nullptr;         // full path as finally resolved (owned)
    bool ownsImage = false;           // false for an embedded image
    bool imageMapped = false;         // the image is the file mapped (FS_MapWhole), not a block
    bool hasCodeChunk = false;
    uint32_t stringCount = 0;         // STRG
    uint32_t strings = 0;             // offset of the STRG offset array
    uint32_t variables = 0;           // VARI payload
    uint32_t variableWords = 0;       // VARI size / 4
    uint32_t globalCodeCount = 0;     // GLOB
    uint32_t globalCode = 0;          // offset of the GLOB index list
    uint32_t gameEndCodeCount = 0;    // VZEN
    uint32_t gameEndCode = 0;
    uint32_t texturePages = 0;        // TPAG payload (0 none)
    int32_t* textureIds = nullptr;    // one run-time id per TXTR record
    uint32_t textureCount = 0;
    const char** features = nullptr;  // FEAT names (inside the image)
    uint32_t featureCount = 0;
    uint64_t imageSerial = 0;         // a number of its own for each image adopted (never
                                      // again, also after a reset): what was worked out from
                                      // the image's bytes holds while this is unchanged
};
extern GameDataState g_GameData;

// Finds and reads the game file (an absolute or relative path), takes the
// link record, reads "options.ini" and the debug side file. False when no
// file can be read: the message "Unable to find game!!: %s" has been shown
// and the runner ends with exit code 1.
// Bytes of the image read once and not needed again soon (a texture page's
// encoded image, decoded): where the image is the file mapped, the pages
// that lie wholly inside leave memory and are read from the file again when
// next touched; otherwise nothing. A page a reader patched stays. Any thread.
void GameData_ForgetImageBytes(const void* data, size_t length);
// The image's bytes in memory now: all of it when read into a block.
uint64_t GameData_ImageResidentBytes();
bool RunnerLoadGame(const char* gameFileName);
// Takes a copy of an image that is already in memory (tests, tools, the
// fuzzer) as the game file, as RunnerLoadGame does after reading.
bool GameData_UseImage(const uint8_t* data, uint32_t size, const char* fileName);

// First pass: header, strings, code, variables, extensions.
bool GameData_ReadHeaderChunks();
// Second pass: every chunk to its reader, then the compiled code is bound.
// False when the file is corrupt or holds a tag nobody knows.
bool LoadGameData();
// The start-up step around the second pass: prints "LoadGameData()".
bool Runner_LoadGameDataStep();
// Preparation after loading ("Failed to compile the scripts." and its
// siblings in the message box when a step fails).
bool PrepareGame();

// The whole load as the start-up runs it: RunnerLoadGame is the caller's;
// this runs the two passes (tests and tools call it after GameData_UseImage).
bool GameData_LoadAll();

// True when the FEAT chunk lists exactly this name.
bool Feature_IsEnabled(const char* name);

// Global and game-end code lists: code index at a position (-1 outside).
int32_t GameData_GlobalCode(uint32_t position);
int32_t GameData_GameEndCode(uint32_t position);

// The debug side file (".qvdebug"): its image and the payloads of its DBGI,
// SCPT and INST chunks (0 when absent).
struct DebugSideFile {
    GameImage image;
    uint32_t dbgi = 0, dbgiSize = 0;
    uint32_t scpt = 0, scptSize = 0;
    uint32_t inst = 0, instSize = 0;
};
extern DebugSideFile g_DebugSideFile;

// Frees the image, the link's tables and every table the load filled
// (runner shut-down; tests between loads).
void GameData_Free();
