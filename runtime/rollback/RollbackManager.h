// The rollback manager: the process-wide record of a rollback session, its
// frame hook, the session listener that bridges the core to the game, the
// players' information and preferences, and the player objects.
//
// While a session exists the runner's frame is RollbackManager_FrameHook: it
// polls the session, packs the local input, lets the session advance the
// game by one frame through RollbackManager_SyncOnFrame, draws and collects.
// The game's random generator state is swapped in for the simulated part and
// out again for drawing, so random numbers drawn while drawing leave the
// game's sequence alone.
//
// The manager reaches the frame loop (a higher module) only through
// g_RollbackUpcalls, installed at start-up.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "runtime/core/Random.h"
#include "runtime/rollback/RollbackCore.h"
#include "runtime/values/RValue.h"

class RollbackSession;
class QVObjectBase;

struct RollbackUpcalls {
    void (*frameStart)() = nullptr;     // frame timing
    void (*input)() = nullptr;          // the input stage
    void (*update)() = nullptr;         // one update of the game
    void (*draw)() = nullptr;           // draw and scroll (nothing while a room change is pending)
    void (*collect)() = nullptr;        // the collector's stage
    bool (*pendingRoom)() = nullptr;    // carries out a pending room change; true: the loop must stop
    void (*installHook)(bool on) = nullptr;  // the frame hook on or off
    double (*gameFps)() = nullptr;           // frames per second of the game clock
};
extern RollbackUpcalls g_RollbackUpcalls;

enum RollbackMode : int32_t {
    ROLLBACK_SINGLE_PLAYER = 0,
    ROLLBACK_SYNC_TEST = 1,
    ROLLBACK_MULTIPLAYER = 2,
    ROLLBACK_NONE = 3,
};

// Other-event subtypes of the rollback start event and the session event.
constexpr int32_t ROLLBACK_EVENT_START = 77;
constexpr int32_t ROLLBACK_EVENT_SESSION = 78;

struct PlayerInfo {
    std::string name, avatarUrl, status, userId;
    int32_t avatarSprite = -1;
    bool guest = false;
};

struct PlayerPrefsRecord {
    uint32_t count = 0;
    bool set = false;
    uint8_t data[SESSION_PREFS_MAX] = {};
};

struct RollbackManager {
    bool playersPending = true;
    bool startEventSent = false;
    bool created = false;
    bool resetRequested = false;
    bool joined = false;
    bool running = false;
    int32_t players = 0;
    std::map<int32_t, int32_t> playerMap;  // player id -> instance id, -1 until made
    std::map<int32_t, PlayerInfo> playerInfo;
    int32_t localPlayer = -1;
    int32_t frameDelay = 0;
    int32_t extraLatency = 0;
    int32_t randomSeed = 0;
    int32_t playerObject = -1;
    std::set<int32_t> pendingPlayers;
    std::string playerLayer;
    int32_t mode = ROLLBACK_NONE;
    bool displayEvents = true;
    bool randomInput = true;
    bool manualStart = false;
    bool usePlayerPrefs = false;
    PlayerPrefsRecord defaultPrefs;
    std::map<int32_t, PlayerPrefsRecord> playerPrefs;
    bool userSync = false;
    int64_t frame = 0;
    int64_t eventId = 0;
    QVObjectBase* eventParam = nullptr;  // kept alive by the collector's roots (RollbackManager_MarkRoots)
    RandomState gameRandom{};
};

extern RollbackManager g_RollbackManager;
extern RollbackSession* g_RollbackSession;
extern int64_t g_RollbackTimeSyncDeadline;

SessionListener* RollbackManager_GetListener();
void RollbackManager_FrameHook();
bool RollbackManager_SyncOnFrame();
void RollbackManager_RequestReset();
void RollbackManager_Reset();
void RollbackManager_SetPlayerStatus(int32_t player, const char* text);
void RollbackManager_DisplayEvent(const char* format, ...) __attribute__((format(printf, 1, 2)));
void RollbackManager_CreatePlayerObjects();
void RollbackManager_CheckManagedReferences();
void RollbackManager_SetEvent(int64_t id, QVObjectBase* param);
// Installs the write check that keeps managed instances read-only while
// the guard is up.
void RollbackManager_InstallGuard();

QVObjectBase* Rollback_NewStruct();
void PlayerInfo_Register(int32_t player, bool guest);
QVObjectBase* PlayerInfo_ToStruct(int32_t player);
// False (the record untouched) when the value's form is longer than a record holds.
bool PlayerPrefs_FromValue(PlayerPrefsRecord* record, const RValue* value);
RValue PlayerPrefs_ToValue(const PlayerPrefsRecord& record);

// The text summary of a saved state, on the runner console.
void RollbackManager_PrintStateSummary(const uint8_t* block, int32_t length);

// The builtins and the six read-only variables.
void Rollback_RegisterBuiltins();
bool Rollback_GetVariable(const char* name, RValue* out);
// The value of a "key=value" command-line argument, "" without one.
std::string CommandLine_GetValue(int argc, const char* const* argv, const char* key);
