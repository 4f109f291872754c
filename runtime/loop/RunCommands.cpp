#include "runtime/loop/RunCommands.h"

#include <vector>

#include "runtime/values/Code.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/Function.h"
#include "runtime/values/Target.h"
#include "runtime/values/Variable.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/InstanceLifetime.h"
#include "runtime/rooms/ObjectDefinition.h"
#include "runtime/rooms/ObjectTable.h"
#include "runtime/rooms/Room.h"
#include "runtime/rooms/RoomPages.h"
#include "runtime/core/Console.h"
#include "runtime/loop/RunLoop.h"
#include "runtime/datafile/GameData.h"
#include "runtime/datafile/RoomData.h"
#include "runtime/datastructures/Support_Zip.h"
#include "runtime/loop/GlobalVariables.h"

bool g_GameEndGuard = false;

namespace {
int32_t g_RememberedExitCode = 0;
}  // namespace

// Set while a restart asked for by the remote debugger is under way.
bool g_DebugRestartPending = false;

void Room_RequestGoto(int32_t index) {
    if (PendingRoom == PENDING_QUIT || PendingRoom == PENDING_END_GAME) {
        RunnerConsole.Output("Unable to change room when exiting the game\n");
        return;
    }
    PendingRoom = index;
    if (!Room_Exists(index)) {
        Error_Raise("Unexisting room number: %d", index);
        PendingRoom = PENDING_QUIT;
        return;
    }
    RoomPages_QueueAsked(index);
}

void Room_GotoNext() {
    if (g_RoomIndex == Room_Last()) {
        Error_Raise("Moving to next room after the last room.");
        PendingRoom = PENDING_QUIT;
        return;
    }
    Room_RequestGoto(Room_Next(g_RoomIndex));
}

void Room_GotoPrevious() {
    if (g_RoomIndex == Room_First()) {
        Error_Raise("Moving to previous room before the first room.");
        PendingRoom = PENDING_QUIT;
        return;
    }
    Room_RequestGoto(Room_Previous(g_RoomIndex));
}

void Run_RequestRestart() { PendingRoom = PENDING_RESTART; }

void Run_GameEnd() {
    if (g_DebugRestartPending) return;
    g_GameEndGuard = true;
    std::vector<int32_t> ids;
    for (uint32_t i = 0; i < g_GameData.gameEndCodeCount; ++i) ids.push_back(GameData_GameEndCode(i));
    // The list runs once, even when its own code asks for the end again.
    g_GameData.gameEndCodeCount = 0;
    for (int32_t id : ids) {
        if (id < 0) continue;
        CCode code(id, 0);
        RValue result = RValue_Undefined();
        Code_ExecuteChecked(g_GlobalObject, g_GlobalObject, &code, &result, 0);
        RValue_Free(&result);
    }
    g_GameEndGuard = false;
    PendingRoom = PENDING_END_GAME;
}

void Game_End(int argc, const RValue* args) {
    if (argc > 0) g_RememberedExitCode = Arg_GetInt32(args, 0);
    if (g_GameEndGuard) return;  // called from the game-end code itself
    RunnerConsole.Output("###game_end###%d\n", g_RememberedExitCode);
    g_ExitCode = g_RememberedExitCode;
    Run_GameEnd();
}

int32_t Game_RememberedExitCode() { return g_RememberedExitCode; }

void Direct_game_end(int argc, const RValue* args) { Game_End(argc, args); }
void Direct_game_restart() { Run_RequestRestart(); }
void Direct_room_goto_next() { Room_GotoNext(); }

int32_t Zip_Extract(const char* archive, const char* folder) { return Zip_ExtractAll(archive, folder); }

// ---------------------------------------------------------------------------
// Builtins

namespace {

BUILTIN(F_room_goto) {
    (void)result;
    Room_RequestGoto(Arg_GetInt32(args, 0));
}
BUILTIN(F_room_goto_next) { Room_GotoNext(); }
BUILTIN(F_room_goto_previous) { Room_GotoPrevious(); }
BUILTIN(F_room_restart) { Room_RequestGoto(g_RoomIndex); }
BUILTIN(F_game_restart) { Run_RequestRestart(); }
BUILTIN(F_game_end) { Game_End(argc, args); }

}  // namespace

void RunCommands_RegisterBuiltins() {
    static const BuiltinEntry kBuiltins[] = {
        {"room_goto", F_room_goto, 1},
        {"room_goto_next", F_room_goto_next, 0},
        {"room_goto_previous", F_room_goto_previous, 0},
        {"room_restart", F_room_restart, 0},
        {"game_restart", F_game_restart, 0},
    };
    Function_AddTable(kBuiltins);
}

void FunctionGame_RegisterMovedBuiltins() {
    static const BuiltinEntry kBuiltins[] = {
        {"game_end", F_game_end, -1},
    };
    Function_AddTable(kBuiltins);
}
