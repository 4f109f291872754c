#include "Files/Run/RunCommands.h"

#include <vector>

#include "Files/Code/Code.h"
#include "Files/Code/Conversion.h"
#include "Files/Code/Error.h"
#include "Files/Code/Function.h"
#include "Files/Code/Target.h"
#include "Files/Code/Variable.h"
#include "Files/Object/Instance.h"
#include "Files/Object/InstanceLifetime.h"
#include "Files/Object/ObjectDefinition.h"
#include "Files/Object/ObjectTable.h"
#include "Files/Room/Room.h"
#include "Files/Run/Console.h"
#include "Files/Run/RunLoop.h"
#include "Files/Runner/GameData.h"
#include "Files/Runner/RoomData.h"
#include "Files/Support/Support_Zip.h"
#include "Files/Variable/GlobalVariables.h"

bool g_GameEndGuard = false;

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
    }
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

int32_t Zip_Extract(const char* archive, const char* folder) { return Zip_ExtractAll(archive, folder); }

// ---------------------------------------------------------------------------
// Builtins

namespace {

constexpr uint64_t kInstanceRefTag = 0x7FF8000000000000ull;

void Real(RValue* result, double d) { *result = RValue_Real(d); }

// The instances a target argument names: an instance value, an id, an
// object index (with its descendants) or all.
std::vector<QVObjectBase*> TargetInstances(const RValue* arg, CInstance* self) {
    std::vector<QVObjectBase*> out;
    if (RValue_Kind(*arg) == VALUE_OBJECT) {
        if (Instance_Is(arg->obj)) out.push_back(arg->obj);
        return out;
    }
    int32_t target = RValue_ToInt32(arg);
    if (target == TARGET_SELF) {
        if (Instance_Is(reinterpret_cast<QVObjectBase*>(self))) out.push_back(reinterpret_cast<QVObjectBase*>(self));
        return out;
    }
    Target_GatherInstances(target, out);
    return out;
}

void F_room_goto(RValue* result, CInstance*, CInstance*, int, RValue* args) {
    (void)result;
    Room_RequestGoto(Arg_GetInt32(args, 0));
}
void F_room_goto_next(RValue*, CInstance*, CInstance*, int, RValue*) { Room_GotoNext(); }
void F_room_goto_previous(RValue*, CInstance*, CInstance*, int, RValue*) { Room_GotoPrevious(); }
void F_room_restart(RValue*, CInstance*, CInstance*, int, RValue*) { Room_RequestGoto(g_RoomIndex); }
void F_game_restart(RValue*, CInstance*, CInstance*, int, RValue*) { Run_RequestRestart(); }

void F_game_end(RValue*, CInstance*, CInstance*, int argc, RValue* args) {
    int32_t code = argc > 0 ? Arg_GetInt32(args, 0) : 0;
    if (g_GameEndGuard) return;
    RunnerConsole.Output("###game_end###%d\n", code);
    g_ExitCode = code;
    Run_GameEnd();
}

void F_instance_create_depth(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
    float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1), depth = Arg_GetFloat(args, 2);
    int32_t object = Arg_GetInt32(args, 3);
    QVObjectBase* vars = (argc > 4 && RValue_Kind(args[4]) == VALUE_OBJECT) ? args[4].obj : nullptr;
    CInstance* inst = Instance_CreateDepth(object, x, y, depth, vars);
    if (inst) *result = RValue_Ref(inst->id, kInstanceRefTag);
    else Real(result, TARGET_NOONE);
}

void F_instance_destroy(RValue*, CInstance* self, CInstance*, int argc, RValue* args) {
    bool withEvent = argc < 2 || Arg_GetBool(args, 1);
    std::vector<QVObjectBase*> list;
    if (argc == 0) {
        if (Instance_Is(reinterpret_cast<QVObjectBase*>(self))) list.push_back(reinterpret_cast<QVObjectBase*>(self));
    } else {
        list = TargetInstances(&args[0], self);
    }
    for (QVObjectBase* inst : list) {
        if (withEvent) Instance_Destroy(inst);
        else Instance_DestroyWithoutEvent(inst);
    }
}

void F_instance_exists(RValue* result, CInstance* self, CInstance*, int, RValue* args) {
    std::vector<QVObjectBase*> list = TargetInstances(&args[0], self);
    bool any = false;
    for (QVObjectBase* o : list) any = any || Instance_IsAlive(static_cast<CInstance*>(o));
    *result = RValue_Bool(any);
}

}  // namespace

void RunCommands_RegisterBuiltins() {
    Function_Add("room_goto", F_room_goto, 1);
    Function_Add("room_goto_next", F_room_goto_next, 0);
    Function_Add("room_goto_previous", F_room_goto_previous, 0);
    Function_Add("room_restart", F_room_restart, 0);
    Function_Add("game_end", F_game_end, -1);
    Function_Add("game_restart", F_game_restart, 0);
    Function_Add("instance_create_depth", F_instance_create_depth, -1);
    Function_Add("instance_destroy", F_instance_destroy, -1);
    Function_Add("instance_exists", F_instance_exists, 1);
}
