// The rollback builtins and the six read-only rollback variables.
#include <string>
#include <vector>

#include "runtime/builtins/Function_File.h"
#include "runtime/core/Console.h"
#include "runtime/core/MemoryManager.h"
#include "runtime/core/Random.h"
#include "runtime/rollback/RollbackInput.h"
#include "runtime/rollback/RollbackManager.h"
#include "runtime/rollback/RollbackSession.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/InstanceLifetime.h"
#include "runtime/rooms/ManagedGuard.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/Function.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/Struct.h"

namespace {

// The program's command-line arguments, the program itself first.
std::vector<std::string> Arguments() {
    std::vector<std::string> out;
    for (int32_t i = 0; i < Param_GetCount(); ++i) {
        char* text = Param_GetString(i);
        out.emplace_back(text ? text : "");
        if (text) MemoryManager_Free(text);
    }
    return out;
}

std::string ApiEnvironment() {
    std::vector<std::string> args = Arguments();
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    return CommandLine_GetValue((int)argv.size(), argv.data(), "api_env");
}

constexpr const char* kDefaultApiHost = "localhost";
std::string g_ApiHost = kDefaultApiHost;

RollbackManager& M() { return g_RollbackManager; }

bool RefuseAfterCreate(const char* name) {
    if (!M().created) return false;
    Error_Raise("%s must be called before rollback_create_game and rollback_join_game.", name);
    return true;
}

QVObjectBase* StructArg(int argc, RValue* args, int n) {
    if (n >= argc || RValue_Kind(args[n]) != VALUE_OBJECT || !args[n].obj) return nullptr;
    return args[n].obj;
}

void SetStructResult(RValue* result, QVObjectBase* s) { RValue_SetObject(result, s); }

void EnterRollbackGame() {
    Run_SetRollbackGame(true);
    M().created = true;
    Random_SetSeedLock(true);
    RollbackManager_InstallGuard();
}

void SessionPlayersAndPrefs(bool syncTest) {
    RollbackManager& m = M();
    m.localPlayer = 0;
    int32_t players = syncTest ? m.players : 1;
    for (int32_t i = 0; i < players; ++i) {
        PlayerInfo_Register(i, i != 0);
        SessionPlayer player;
        player.kind = i != 0 ? 1 : 0;
        player.number = i + 1;
        int32_t handle = 0;
        g_RollbackSession->AddPlayer(player, &handle);
        if (!m.defaultPrefs.set) continue;
        int32_t r = syncTest ? g_RollbackSession->SetPlayerPrefsFor(m.defaultPrefs.data, (int32_t)m.defaultPrefs.count, i)
                             : g_RollbackSession->SetPlayerPrefs(m.defaultPrefs.data, (int32_t)m.defaultPrefs.count);
        if (r != 0) Error_Raise("rollback_create_game failed to set the default player preferences.");
    }
}

// The player id argument, or the calling instance's player_id.
int32_t PlayerIdArg(CInstance* self, int argc, RValue* args, const char* builtin) {
    if (argc > 0) return Arg_GetInt32(args, 0);
    RValue* member = self ? ObjectBase_FindMember(self, "player_id") : nullptr;
    if (!member || member->kind == VALUE_UNSET) {
        Error_Raise("Could not find player_id on this instance, you need to pass it in to %s().", builtin);
        return 0;
    }
    return (int32_t)RValue_ToReal(member);
}

BUILTIN(F_rollback_use_manual_start) {
    if (RefuseAfterCreate("rollback_use_manual_start")) return;
    M().manualStart = true;
}

BUILTIN(F_rollback_chat) {
    if (M().mode == ROLLBACK_MULTIPLAYER && !M().joined) {
        Error_Raise(
            "Could not call rollback_chat before fully connected to the game. Try waiting for the rollback_game_info "
            "event.");
        return;
    }
    if (argc > 0) (void)Arg_GetString(args, 0);
    if (argc > 1) (void)Arg_GetInt32(args, 1);
}

BUILTIN(F_rollback_use_player_prefs) {
    if (RefuseAfterCreate("rollback_use_player_prefs")) return;
    M().usePlayerPrefs = true;
    if (argc > 0) PlayerPrefs_FromValue(&M().defaultPrefs, &args[0]);
}

BUILTIN(F_rollback_set_player_prefs) {
    RollbackManager& m = M();
    if (!m.usePlayerPrefs) Error_Raise("rollback_use_player_prefs must be called before rollback_set_player_prefs.");
    if (m.running) {
        Error_Raise("rollback_set_player_prefs has to be called before rollback_start_game.");
        return;
    }
    PlayerPrefsRecord record;
    RValue undefined = RValue_Undefined();
    if (!PlayerPrefs_FromValue(&record, argc > 0 ? &args[0] : &undefined)) return;
    if (g_RollbackSession && !(m.mode == ROLLBACK_MULTIPLAYER && !m.joined)) {
        if (g_RollbackSession->SetPlayerPrefs(record.data, (int32_t)record.count) != 0)
            Error_Raise("rollback_set_player_prefs failed to set the preferences.");
    } else {
        m.defaultPrefs = record;
    }
}

BUILTIN(F_rollback_get_player_prefs) {
    RollbackManager& m = M();
    if (!m.usePlayerPrefs) Error_Raise("rollback_use_player_prefs must be called before rollback_get_player_prefs.");
    int32_t player = argc > 0 ? Arg_GetInt32(args, 0) : m.localPlayer;
    const PlayerPrefsRecord* record = nullptr;
    if (m.mode == ROLLBACK_MULTIPLAYER && !m.joined && player == m.localPlayer && m.defaultPrefs.set) {
        record = &m.defaultPrefs;
    } else {
        auto it = m.playerPrefs.find(player);
        if (it != m.playerPrefs.end() && it->second.set) record = &it->second;
    }
    *result = record ? PlayerPrefs_ToValue(*record) : RValue_Undefined();
}

BUILTIN(F_rollback_define_player) {
    int32_t object = Arg_GetInt32(args, 0);
    if (M().created && object != M().playerObject) {
        Error_Raise("rollback_define_player must be called before rollback_create_game and rollback_join_game.");
        return;
    }
    if (argc > 1 && RValue_Kind(args[1]) == VALUE_STRING) M().playerLayer = RValue_Text(&args[1]);
    M().playerObject = object;
}

BUILTIN(F_rollback_define_input) {
    if (RefuseAfterCreate("rollback_define_input")) return;
    if (QVObjectBase* s = StructArg(argc, args, 0)) RollbackInput_Define(s);
}

BUILTIN(F_rollback_define_mock_input) {
    if (RefuseAfterCreate("rollback_define_mock_input")) return;
    QVObjectBase* s = StructArg(argc, args, 1);
    if (!s) return;
    RollbackInput_DefineMock((int32_t)RValue_ToReal(&args[0]), s);
}

BUILTIN(F_rollback_define_input_frame_delay) {
    M().frameDelay = Arg_GetInt32(args, 0);
    if (g_RollbackSession) g_RollbackSession->SetFrameDelay(M().frameDelay);
}

BUILTIN(F_rollback_define_extra_network_latency) {
    M().extraLatency = Arg_GetInt32(args, 0);
    if (g_RollbackSession) g_RollbackSession->SetExtraLatency(M().extraLatency);
}

BUILTIN(F_rollback_create_game) {
    RollbackManager& m = M();
    if (m.created) {
        // A second session on top of the first would leave the first one's
        // hook and players behind.
        Error_Raise("rollback_create_game can only be called once.");
        return;
    }
    EnterRollbackGame();
    if (self && !(self->instanceFlags & INSTANCE_MANAGED))
        RunnerConsole.Output("Warning: Function rollback_create_game is called from an unmanaged instance.\n");
    std::string host = ApiEnvironment();
    if (!host.empty()) g_ApiHost = host;
    m.players = Arg_GetInt32(args, 0);
    if (m.players < 1 || m.players > 4) {
        Error_Raise("rollback_create_game, number of players set to %d but must be in the range 1 to 4.", m.players);
        m.players = m.players < 1 ? 1 : 4;
    }
    bool syncTest = argc < 2 || Arg_GetBool(args, 1);
    m.mode = syncTest ? ROLLBACK_SYNC_TEST : (m.players == 1 ? ROLLBACK_SINGLE_PLAYER : ROLLBACK_MULTIPLAYER);
    if (argc > 2) (void)Arg_GetString(args, 2);
    RollbackInput_EnsureDefaultDefinition();
    if (m.mode == ROLLBACK_MULTIPLAYER) {
        Error_Raise("Multiplayer rollback games over the network are not supported by this runner.");
        return;
    }
    if (syncTest) {
        RunnerConsole.Output("Starting in local synctest mode, all events will fire twice.\n");
        if (m.displayEvents) RollbackManager_DisplayEvent("Starting in local synctest mode, all events will fire twice.");
        g_RollbackSession = new RollbackSession();
        g_RollbackSession->StartSyncTest(RollbackManager_GetListener(), "game", m.players,
                                         RollbackInput_GetBytesPerPlayer(), m.manualStart, m.usePlayerPrefs);
        g_RollbackSession->UseRandomInput(m.randomInput);
        if (g_RollbackUpcalls.installHook) g_RollbackUpcalls.installHook(true);
        Run_SetRollbackActive(true);
    } else {
        RunnerConsole.Output("Starting in single player mode.\n");
        if (m.displayEvents) RollbackManager_DisplayEvent("Starting in single player mode.");
        g_RollbackSession = new RollbackSession();
        g_RollbackSession->StartSinglePlayer(RollbackManager_GetListener(), m.manualStart, m.usePlayerPrefs);
        if (g_RollbackUpcalls.installHook) g_RollbackUpcalls.installHook(true);
    }
    SessionPlayersAndPrefs(syncTest);
}

BUILTIN(F_rollback_join_game) {
    EnterRollbackGame();
    RunnerConsole.Output("Warning: joining a multiplayer rollback game is not supported by this runner.\n");
    *result = RValue_Bool(false);
}

BUILTIN(F_rollback_start_game) {
    if (g_RollbackSession && g_RollbackSession->GetBackend() && !g_RollbackSession->GetBackend()->IsRunning())
        g_RollbackSession->GetBackend()->Start();
}

BUILTIN(F_rollback_leave_game) {
    Run_SetRollbackGame(false);
    RollbackManager_RequestReset();
}

BUILTIN(F_rollback_get_input) {
    *result = RValue_Null();
    if (!M().running) {
        Error_Raise("Do not read player input before the game has started. Call to rollback_get_input().");
        return;
    }
    int32_t player = PlayerIdArg(self, argc, args, "rollback_get_input");
    SetStructResult(result, RollbackInput_GetPlayerInput(player, M().mode == ROLLBACK_SYNC_TEST));
}

BUILTIN(F_rollback_get_info) {
    *result = RValue_Null();
    if (!M().running) {
        Error_Raise("Do not read player info before the game has started. Call to rollback_get_info().");
        return;
    }
    int32_t player = PlayerIdArg(self, argc, args, "rollback_get_info");
    SetStructResult(result, PlayerInfo_ToStruct(player));
}

BUILTIN(F_rollback_use_random_input) {
    M().randomInput = Arg_GetBool(args, 0);
    if (g_RollbackSession) g_RollbackSession->UseRandomInput(M().randomInput);
}

BUILTIN(F_rollback_display_events) { M().displayEvents = argc > 0 ? Arg_GetBool(args, 0) : true; }

BUILTIN(F_rollback_sync_on_frame) {
    if (!g_RollbackSession) {
        *result = RValue_Bool(false);
        return;
    }
    *result = RValue_Bool(g_RollbackSession->SyncOnFrame(true) == 0);
    M().userSync = false;
}

}  // namespace

std::string CommandLine_GetValue(int argc, const char* const* argv, const char* key) {
    size_t keyLength = std::string(key).size();
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i] ? argv[i] : "";
        if (arg.compare(0, keyLength, key) != 0) continue;
        size_t eq = arg.find('=');
        if (eq == std::string::npos) continue;
        return arg.substr(eq + 1);
    }
    return std::string();
}

void Rollback_RegisterBuiltins() {
    static const BuiltinEntry kBuiltins[] = {
        {"rollback_use_manual_start", F_rollback_use_manual_start, 0},
        {"rollback_chat", F_rollback_chat, 2},
        {"rollback_use_player_prefs", F_rollback_use_player_prefs, 1},
        {"rollback_set_player_prefs", F_rollback_set_player_prefs, 1},
        {"rollback_get_player_prefs", F_rollback_get_player_prefs, 1},
        {"rollback_define_player", F_rollback_define_player, 1, 2},
        {"rollback_define_input", F_rollback_define_input, 1},
        {"rollback_define_mock_input", F_rollback_define_mock_input, 1, 2},
        {"rollback_define_input_frame_delay", F_rollback_define_input_frame_delay, 1},
        {"rollback_define_extra_network_latency", F_rollback_define_extra_network_latency, 1},
        {"rollback_create_game", F_rollback_create_game, 1, 3},
        {"rollback_join_game", F_rollback_join_game, 1},
        {"rollback_start_game", F_rollback_start_game, 1},
        {"rollback_leave_game", F_rollback_leave_game, 1},
        {"rollback_get_input", F_rollback_get_input, 1},
        {"rollback_get_info", F_rollback_get_info, 1},
        {"rollback_use_random_input", F_rollback_use_random_input, 1},
        {"rollback_display_events", F_rollback_display_events, 1},
        {"rollback_sync_on_frame", F_rollback_sync_on_frame, 1},
    };
    Function_AddTable(kBuiltins);
}

bool Rollback_GetVariable(const char* name, RValue* out) {
    std::string n = name;
    if (n == "rollback_current_frame") {
        *out = RValue_Int64(M().frame);
    } else if (n == "rollback_confirmed_frame") {
        *out = RValue_Int64(g_RollbackSession ? g_RollbackSession->GetConfirmedFrame() : -1);
    } else if (n == "rollback_event_id") {
        *out = RValue_Int64(M().eventId);
    } else if (n == "rollback_event_param") {
        if (M().eventParam) SetStructResult(out, M().eventParam);
        else *out = RValue_Null();
    } else if (n == "rollback_game_running") {
        *out = RValue_Bool(M().running);
    } else if (n == "rollback_api_server") {
        std::string host = ApiEnvironment();
        RValue_InitStringCopy(out, ("https://" + (host.empty() ? g_ApiHost : host)).c_str());
    } else {
        return false;
    }
    return true;
}
