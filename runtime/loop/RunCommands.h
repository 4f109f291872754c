// Run commands: what scripts ask of the frame loop.
//
// Scripts never switch rooms or end the game themselves: they leave a request
// in PendingRoom and the loop acts on it after the current event stage (a
// room change at the end of the frame). A later request in the same stage
// replaces an earlier one, except that an end or quit request can no longer
// be replaced by a room change.
#pragma once

#include <cstdint>

struct RValue;

void Room_RequestGoto(int32_t index);
void Room_GotoNext();
void Room_GotoPrevious();
void Run_RequestRestart();
// Runs the game-end code list once, then asks for the end of the game.
void Run_GameEnd();
extern bool g_GameEndGuard;
// game_end: with an argument the exit code is read and remembered; without
// one the remembered code is used. Nothing happens while the game-end code
// itself runs.
void Game_End(int argc, const RValue* args);
int32_t Game_RememberedExitCode();

// Typed direct entries.
void Direct_game_end(int argc, const RValue* args);
void Direct_game_restart();
void Direct_room_goto_next();

// zip_unzip's core: extracts every entry of size above 0 into folder (inside
// the save area); answers the number of entries, 0 when the archive cannot
// be opened.
int32_t Zip_Extract(const char* archive, const char* folder);

// room_goto, room_goto_next, room_goto_previous, room_restart, game_end,
// game_restart, instance_create_depth, instance_destroy, instance_exists,
// instance_number.
void RunCommands_RegisterBuiltins();
// game_end, registered after the run commands.
void FunctionGame_RegisterMovedBuiltins();
