// Whole-game snapshots: game_save / game_save_buffer write the state of the
// running game into a buffer (and a file), game_load / game_load_buffer queue
// a buffer whose state the next frame applies before its input stage.
//
// Snapshot: a seal of four little-endian words (the tag 852, the seal tag
// 854, the body's length in bytes and the CRC-32 of the body), then the body
// as byte-packed typed buffer values (integers s32, health f64, texts
// zero-terminated, an absent text as the empty one):
//                                 11 show_lives            21 room count
//    2 game_id                    12 caption_lives         22 last instance id
//    3 current room index         13 health (f64)          23 last tile id
//    4 pending room code          14 show_health           24 per room: 1 + room
//    5 transition_kind            15 caption_health           state, or 0
//    6 score                      16 cursor_sprite         25 virtual keys (own
//    7 show_score                 17 cursor image index       tag 852)
//    8 show-score-set flag        18 draw-event switch     26 data identity
//    9 caption_score              19 saved globals
//   10 lives                      20 cameras
// The data identity closes the snapshot: tag 853, the CRC-32 and size of the
// game data file and its object and room counts. A snapshot whose identity
// differs was made with other game data; its object indices, variable ids
// and room layouts mean nothing here.
//
// Loading never applies part of a snapshot. The queued buffer is read whole
// and checked first (through a read-only view, so a script's buffer keeps
// its bytes; only its cursor is reset): the body against its checksum
// before any of it is read, then every count against the bytes left,
// every object index and room index against the game, the identity against
// the running data file. Only a snapshot that passes every check replaces the
// game's state; anything else changes nothing:
//   - cut short, damaged, or not a snapshot: "WARNING: Game load failed, the
//     saved game is damaged\n" on the runner console;
//   - made by a game with another number of globals or other game data, or
//     made before snapshots were sealed (the tag 852 followed straight by the
//     body): the runtime error "Save game format has changed".
// Applying destroys every instance and room without running their events,
// rebuilds the saved rooms and instances (the current room's in the instance
// id map, the object lists and the collision tree), and restores the runner's
// fields, the globals, the cameras and the virtual keys.
//
// Files go through the save-area path rules: a name that would leave the
// save folder is refused, and a save replaces its file atomically (an
// interrupted save leaves the old file whole).
#pragma once

#include <cstdint>

class IBuffer;

constexpr int32_t SAVE_GAME_TAG = 852;
constexpr int32_t SAVE_GAME_IDENTITY_TAG = 853;
constexpr int32_t SAVE_GAME_SEAL_TAG = 854;
constexpr int32_t SAVE_GAME_INITIAL_SIZE = 0x20000;

// Writes the snapshot at the buffer's cursor; false when the buffer refused a write.
bool Game_WriteSnapshot(IBuffer* buffer);
// game_save: false when the snapshot or the file could not be written (no file is left then).
bool Game_SaveToFile(const char* name);
// game_save_buffer: false when there is no buffer of that index or it refused a write.
bool Game_SaveToBuffer(int32_t bufferIndex);
// game_load: queues the file's bytes (from the save area, else from beside
// the game) in a buffer of its own, deleted after the load.
void Game_LoadFromFile(const char* name);
// game_load_buffer: queues a script's buffer; answers whether it was queued.
bool Game_LoadFromBuffer(int32_t bufferIndex);
// The frame's load step: answers whether a queued snapshot was applied.
bool Game_ApplyQueuedLoad();
// Whether a load is waiting for the next frame.
bool Game_LoadQueued();

// Checks and applies a snapshot from the start of a buffer at once (the
// queue's work; tools and tests). Answers whether it was applied.
bool Game_LoadSnapshot(IBuffer* buffer);

// Forgets the queue, deleting a buffer made for a file load (shutdown, tests).
void SaveGame_Reset();

// game_save, game_save_buffer, game_load, game_load_buffer.
void SaveGame_RegisterBuiltins();
