#include "runtime/rollback/RollbackManager.h"

#include <cstdarg>
#include <cstring>
#include <vector>

#include "runtime/buffers/IBuffer.h"
#include "runtime/core/Console.h"
#include "runtime/core/MemoryManager.h"
#include "runtime/core/Support_Various.h"
#include "runtime/rollback/RollbackDiff.h"
#include "runtime/rollback/RollbackInput.h"
#include "runtime/rollback/RollbackInstances.h"
#include "runtime/rollback/RollbackReader.h"
#include "runtime/rollback/RollbackSession.h"
#include "runtime/rollback/RollbackStream.h"
#include "runtime/rollback/RollbackWriter.h"
#include "runtime/rollback/RollbackFormat.h"
#include "runtime/rooms/EventDispatch.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/InstanceLifetime.h"
#include "runtime/rooms/InstanceLists.h"
#include "runtime/rooms/ManagedGuard.h"
#include "runtime/rooms/ObjectDefinition.h"
#include "runtime/rooms/ObjectTable.h"
#include "runtime/rooms/Room.h"
#include "runtime/rooms/Room_Layers.h"
#include "runtime/datafile/AssetTables.h"
#include "runtime/sprites/Sprite_Class.h"
#include "runtime/values/Error.h"
#include "runtime/values/GC.h"
#include "runtime/values/Struct.h"
#include "runtime/values/Variable.h"

RollbackUpcalls g_RollbackUpcalls;
RollbackManager g_RollbackManager;
RollbackSession* g_RollbackSession = nullptr;
int64_t g_RollbackTimeSyncDeadline = 0;

namespace {

tagIConsole& Console() { return RunnerConsole; }

void WriteRandom(rollback::StreamOut& out) {
    RandomState s;
    Random_SaveState(&s);
    for (uint32_t w : s.words) out.U32(w);
    out.U32(s.index);
    out.U32(s.seed);
}

RandomState ReadRandom(rollback::StreamIn& in) {
    RandomState s;
    for (uint32_t& w : s.words) w = in.U32();
    s.index = in.U32();
    s.seed = in.U32();
    return s;
}

// The game's generator, swapped in for the simulated part of a frame.
RandomState g_OutsideRandom{};
void EnterGameRandom() {
    Random_SaveState(&g_OutsideRandom);
    Random_RestoreState(&g_RollbackManager.gameRandom);
    Random_SetSeedLock(true);
}
void LeaveGameRandom() {
    Random_SetSeedLock(false);
    Random_SaveState(&g_RollbackManager.gameRandom);
    Random_RestoreState(&g_OutsideRandom);
}

void RaiseStartEvent(bool first) {
    QVObjectBase* p = Rollback_NewStruct();
    ObjectBase_SetMemberInt(p, "num_players", g_RollbackManager.players);
    ObjectBase_SetMemberInt(p, "player_id", g_RollbackManager.localPlayer);
    ObjectBase_SetMemberBool(p, "first_start", first);
    RollbackManager_SetEvent(0, p);
    Event_PerformAll(EVENT_OTHER, ROLLBACK_EVENT_START);
}

bool WriteCheck(QVObjectBase* object, int32_t id, const RValue*) {
    CInstance* inst = Instance_Cast(object);
    if (!Run_ManagedChangeRefused(inst)) return true;
    Error_Raise("Writing to variable '%s' in managed object '%s' which is read-only. %s", Variable_GetName(-1, id),
                Object_GetName(inst->objectIndex), Run_ManagedGuardReason());
    return false;
}

struct GuardScope {
    explicit GuardScope(const char* reason) { Run_ManagedGuard(1, reason); }
    ~GuardScope() { Run_ManagedGuard(-1, nullptr); }
};

// ---- The session listener ------------------------------------------------------------

class VZSessionListener : public SessionListener {
public:
    bool SaveState(uint8_t** block, int32_t* length, int32_t** ids, int32_t* idsLength) override {
        IBuffer buffer;
        rollback::StreamOut out(&buffer);
        out.U64((uint64_t)g_RollbackManager.frame);
        out.S32(g_RunRoom ? g_RunRoom->index : -1);
        int32_t start = out.Position();
        int32_t count = 0;
        bool ok = RollbackInstances_Write(&buffer, ids, idsLength, &count);
        if (g_RollbackSession) {
            g_RollbackSession->lastSaveSize = out.Position() - start;
            g_RollbackSession->lastSaveInstances = count;
        }
        if (!ok) return false;
        InputBuffer& previous = RollbackInput_GetPreviousBlock();
        out.Raw(previous.GetData(), previous.GetSize());
        WriteRandom(out);
        *length = buffer.usedSize;
        *block = (uint8_t*)AllocBlock(buffer.usedSize);
        if (buffer.usedSize > 0) std::memcpy(*block, buffer.data, (size_t)buffer.usedSize);
        return true;
    }
    bool LoadState(const uint8_t* block, int32_t length, const int32_t* ids, int32_t) override {
        IBuffer buffer(length, BUFFER_FIXED, 1);
        if (length > 0 && buffer.data) std::memcpy(buffer.data, block, (size_t)length);
        rollback::StreamIn in(&buffer);
        g_RollbackManager.frame = (int64_t)in.U64();
        Rollback_SetCurrentFrame(g_RollbackManager.frame);
        int32_t room = in.S32();
        if (!ids) {
            g_RollbackManager.pendingPlayers.insert(g_RollbackManager.localPlayer);
            if (g_RunRoom && room != g_RunRoom->index && room >= 0) Run_SwitchRoom(room);
            if (g_RunRoom)
                for (CInstance* inst : RollbackInstances_Collect()) Room_RemoveInstance(g_RunRoom, inst, true);
        }
        if (!RollbackInstances_Restore(&buffer, ids)) return false;
        InputBuffer& previous = RollbackInput_GetPreviousBlock();
        in.Raw(previous.GetData(), previous.GetSize());
        RandomState s = ReadRandom(in);
        Random_RestoreState(&s);
        return true;
    }
    bool CompressState(const uint8_t* block, int32_t length, uint8_t** out, int32_t* outLength) override {
        IBuffer buffer(length, BUFFER_FIXED, 1);
        if (length > 0 && buffer.data) std::memcpy(buffer.data, block, (size_t)length);
        buffer.usedSize = length;
        int32_t n = 0;
        uint8_t* made = buffer.Compress(0, length, &n);
        return Handover(made, n, out, outLength);
    }
    bool DecompressState(const uint8_t* block, int32_t length, uint8_t** out, int32_t* outLength) override {
        IBuffer buffer(length, BUFFER_FIXED, 1);
        if (length > 0 && buffer.data) std::memcpy(buffer.data, block, (size_t)length);
        buffer.usedSize = length;
        int32_t n = 0;
        uint8_t* made = buffer.Decompress(&n);
        return Handover(made, n, out, outLength);
    }
    bool LogState(const char*, const uint8_t* block, int32_t length) override {
        Console().Output("--------------------------\n");
        RollbackManager_PrintStateSummary(block, length);
        Console().Output("\n");
        for (int32_t i = 0; i < length; ++i) {
            Console().Output("%02x ", block[i]);
            if (i % 32 == 31) Console().Output("\n");
        }
        Console().Output("\n--------------------------\n");
        return false;
    }
    bool CompareStates(const uint8_t* base, int32_t baseLength, const uint8_t* other, int32_t otherLength) override {
        RollbackDiff diff;
        diff.Run(base, baseLength, other, otherLength);
        return true;
    }
    void* AllocBlock(int32_t size) override {
        void* p = MemoryManager_Alloc((size_t)(size > 0 ? size : 1));
        std::memset(p, 0, (size_t)(size > 0 ? size : 1));
        return p;
    }
    void FreeBlock(void* block) override { MemoryManager_Free(block); }
    bool AdvanceFrame() override { return RollbackManager_SyncOnFrame(); }
    bool OnEvent(SessionEvent* e) override;
    // Every player of the map has its information and an avatar sprite past
    // the 1 x 1 size of an empty one.
    bool PlayersReady() override {
        for (auto& [player, instance] : g_RollbackManager.playerMap) {
            (void)instance;
            auto info = g_RollbackManager.playerInfo.find(player);
            if (info == g_RollbackManager.playerInfo.end()) return false;
            const CSprite* avatar = Sprite_GetByIndex(info->second.avatarSprite);
            if (!avatar || (avatar->width == 1 && avatar->height == 1)) return false;
        }
        return true;
    }

private:
    bool Handover(uint8_t* made, int32_t n, uint8_t** out, int32_t* outLength) {
        if (!made || n == 0) {
            if (made) MemoryManager_Free(made);
            return false;
        }
        *out = (uint8_t*)AllocBlock(n);
        std::memcpy(*out, made, (size_t)n);
        *outLength = n;
        MemoryManager_Free(made);
        return true;
    }
};

void FreeAvatar(PlayerInfo* info) {
    if (info->avatarSprite >= 0) Sprite_Delete(info->avatarSprite);
    info->avatarSprite = -1;
}

void RequestReset() {
    g_RollbackManager.resetRequested = true;
    g_RollbackManager.running = false;
}

bool VZSessionListener::OnEvent(SessionEvent* e) {
    RollbackManager& m = g_RollbackManager;
    QVObjectBase* p = Rollback_NewStruct();
    const char* text = (const char*)e->data;
    switch (e->code) {
        case SESSION_RUNNING:
            Console().Output("Game is running! You are player %u.\n", (unsigned)m.localPlayer);
            m.playerMap[m.localPlayer] = -1;
            if (m.mode == ROLLBACK_SYNC_TEST)
                for (int32_t i = 0; i < m.players; ++i) m.playerMap[i] = -1;
            m.running = true;
            RollbackInput_SetPlayerCount(m.players);
            m.frame = 0;
            Rollback_SetCurrentFrame(0);
            Random_SetSeed((uint32_t)m.randomSeed);
            for (CInstance* inst : RollbackInstances_Collect()) inst->image_index = 0;
            return true;
        case SESSION_CONNECTED:
            Console().Output("Connected to player %d.\n", e->player);
            m.playerMap[e->player] = -1;
            ObjectBase_SetMemberInt(p, "player_id", e->player);
            break;
        case SESSION_SYNCHRONIZING: {
            int32_t count = e->value;
            int32_t total = 0;
            std::memcpy(&total, e->data, 4);
            if (count == 1 && total != 0)
                Console().Output("Synchronizing with player %d, progress: %d%%\n", e->player, 100 / total);
            ObjectBase_SetMemberInt(p, "player_id", e->player);
            ObjectBase_SetMemberInt(p, "count", count);
            ObjectBase_SetMemberInt(p, "total", total);
            break;
        }
        case SESSION_SYNCHRONIZED:
            Console().Output("Synchronized with player %d.\n", e->player);
            ObjectBase_SetMemberInt(p, "player_id", e->player);
            break;
        case SESSION_TIME_SYNC: {
            double fps = g_RollbackUpcalls.gameFps ? g_RollbackUpcalls.gameFps() : 60.0;
            if (fps <= 0) fps = 60.0;
            g_RollbackTimeSyncDeadline = Timing_Time() + (int64_t)((double)e->player * 1000000.0 / fps);
            return true;
        }
        case SESSION_CONNECTION_INTERRUPTED:
            Console().Output("Connection to player %u interrupted, timeout: %d\n", (unsigned)e->player, e->value);
            RollbackManager_SetPlayerStatus(e->player, "INTERRUPTED");
            ObjectBase_SetMemberInt(p, "player_id", e->player);
            ObjectBase_SetMemberInt(p, "timeout", e->value);
            break;
        case SESSION_CONNECTION_RESUMED:
            Console().Output("Connection to player %u resumed.\n", (unsigned)e->player);
            RollbackManager_SetPlayerStatus(e->player, "RESUMED");
            ObjectBase_SetMemberInt(p, "player_id", e->player);
            break;
        case SESSION_PLAYER_NUMBER_ASSIGNED:
            Console().Output("Server says you are player %d of total %d players.\n", e->player, e->value);
            Random_SetSeed((uint32_t)m.randomSeed);
            m.localPlayer = e->player;
            m.players = e->value;
            m.joined = true;
            if (g_RollbackSession) {
                g_RollbackSession->SetFrameDelay(m.frameDelay);
                g_RollbackSession->SetExtraLatency(m.extraLatency);
                if (m.usePlayerPrefs && m.defaultPrefs.set)
                    g_RollbackSession->SetPlayerPrefs(m.defaultPrefs.data, (int32_t)m.defaultPrefs.count);
            }
            ObjectBase_SetMemberInt(p, "player_id", e->player);
            ObjectBase_SetMemberInt(p, "num_players", e->value);
            break;
        case SESSION_PROTOCOL_VERSION_UNSUPPORTED:
        case SESSION_GAME_ENDED: {
            // The text follows one byte for the protocol event, directly for the other.
            char message[sizeof e->data + 1];
            const uint8_t* from = (const uint8_t*)&e->player + (e->code == SESSION_PROTOCOL_VERSION_UNSUPPORTED ? 1 : 0);
            size_t room = sizeof(SessionEvent) - (size_t)(from - (const uint8_t*)e);
            size_t n = strnlen((const char*)from, room < sizeof message - 1 ? room : sizeof message - 1);
            std::memcpy(message, from, n);
            message[n] = 0;
            if (e->code == SESSION_GAME_ENDED) {
                Console().Output("The game has ended. Error: %s\n", message);
                Run_SetRollbackGame(false);
            } else {
                Console().Output("Unsupported protocol version. Error: %s\n", message);
            }
            RollbackManager_DisplayEvent("%s", message);
            RequestReset();
            break;
        }
        case SESSION_CHAT_MESSAGE: {
            // The text may lack its terminator: at most the longest chat text is taken.
            char message[SESSION_CHAT_MAX + 1];
            size_t n = strnlen(text, SESSION_CHAT_MAX);
            std::memcpy(message, text, n);
            message[n] = 0;
            ObjectBase_SetMemberString(p, "message", message);
            ObjectBase_SetMemberInt(p, "from", e->player);
            ObjectBase_SetMemberInt(p, "to", e->value);
            if (e->value == -1)
                Console().Output("Received chat message from player %d to everyone: \"%s\".\n", e->player, message);
            else
                Console().Output("Received chat message from player %d to %d: \"%s\".\n", e->player, e->value,
                                 message);
            break;
        }
        case SESSION_PLAYER_PREFERENCES: {
            Console().Output("Preferences set for player %d.\n", e->player);
            PlayerPrefsRecord record;
            record.count = (uint32_t)(e->value < 0 ? 0 : (e->value > SESSION_PREFS_MAX ? SESSION_PREFS_MAX : e->value));
            record.set = true;
            std::memcpy(record.data, e->data, record.count);
            RValue prefs = PlayerPrefs_ToValue(record);
            ObjectBase_SetMemberValue(p, "preferences", &prefs);
            if (RValue_IsReleasable(prefs.kind)) RValue_Free(&prefs);
            ObjectBase_SetMemberInt(p, "player_id", e->player);
            m.playerPrefs[e->player] = record;
            break;
        }
        case SESSION_DISCONNECTED: {
            Console().Output("Disconnected from player %u.\n", (unsigned)e->player);
            auto it = m.playerMap.find(e->player);
            if (it != m.playerMap.end()) {
                if (it->second != -1)
                    if (CInstance* inst = InstanceMap_Find(it->second)) Instance_Destroy(inst);
                m.playerMap.erase(it);
            }
            RollbackManager_SetPlayerStatus(e->player, "DISCONNECTED");
            ObjectBase_SetMemberInt(p, "player_id", e->player);
            break;
        }
        case SESSION_GAME_FULL:
            Console().Output("Game is full!\n");
            RequestReset();
            break;
        case SESSION_CLIENT_VERSION_UNSUPPORTED:
            Console().Output("Client version unsupported\n");
            RequestReset();
            break;
        case SESSION_LATENCY_TOO_HIGH:
            Console().Output("Latency too high, not allowed to join game.\n");
            RequestReset();
            break;
        case SESSION_PLAYER_JOINED:
            m.pendingPlayers.insert(e->player);
            break;
        default:
            break;
    }
    RollbackManager_SetEvent(e->code, p);
    Event_PerformAll(EVENT_OTHER, ROLLBACK_EVENT_SESSION);
    return true;
}

VZSessionListener g_Listener;

}  // namespace

SessionListener* RollbackManager_GetListener() { return &g_Listener; }

void RollbackManager_InstallGuard() { g_RollbackWriteCheck = WriteCheck; }

void RollbackManager_SetEvent(int64_t id, QVObjectBase* param) {
    if (g_RollbackManager.eventParam) GC_RemoveRoot(g_RollbackManager.eventParam);
    g_RollbackManager.eventId = id;
    g_RollbackManager.eventParam = param;
    if (param) GC_AddRoot(param);
}

void RollbackManager_DisplayEvent(const char*, ...) {}

void RollbackManager_SetPlayerStatus(int32_t player, const char* text) {
    auto it = g_RollbackManager.playerInfo.find(player);
    if (it != g_RollbackManager.playerInfo.end()) it->second.status = text;
}

void RollbackManager_RequestReset() { RequestReset(); }

void RollbackManager_Reset() {
    RollbackManager& m = g_RollbackManager;
    Console().Output("Resetting the game state\n");
    delete g_RollbackSession;
    g_RollbackSession = nullptr;
    m.playersPending = true;
    m.startEventSent = m.created = m.resetRequested = m.joined = m.running = false;
    m.players = 0;
    m.playerMap.clear();
    for (auto& [player, info] : m.playerInfo) {
        (void)player;
        FreeAvatar(&info);
    }
    m.playerInfo.clear();
    m.localPlayer = -1;
    m.randomSeed = 0;
    m.pendingPlayers.clear();
    m.mode = ROLLBACK_NONE;
    m.frame = 0;
    Rollback_SetCurrentFrame(0);
    RollbackManager_SetEvent(0, nullptr);
    m.usePlayerPrefs = false;
    m.defaultPrefs = PlayerPrefsRecord();
    m.playerPrefs.clear();
    if (g_RollbackUpcalls.installHook) g_RollbackUpcalls.installHook(false);
    Run_SetRollbackActive(false);
    RollbackInput_Reset();
}

void RollbackManager_FrameHook() {
    RollbackManager& m = g_RollbackManager;
    if (m.resetRequested) {
        RollbackManager_Reset();
        return;
    }
    if (!g_RollbackSession) return;
    EnterGameRandom();
    if (g_RollbackUpcalls.frameStart) g_RollbackUpcalls.frameStart();
    g_RollbackSession->Poll();
    bool waiting = false;
    if (g_RollbackTimeSyncDeadline > 0) {
        if (Timing_Time() < g_RollbackTimeSyncDeadline) waiting = true;
        else g_RollbackTimeSyncDeadline = 0;
    }
    if (!waiting) {
        if (g_RollbackUpcalls.input) g_RollbackUpcalls.input();
        if (!m.running) {
            GuardScope guard("Managed object can't be changed before the game has started");
            if (g_RollbackUpcalls.update) g_RollbackUpcalls.update();
        } else {
            bool roomPending = false;
            if (!m.startEventSent) {
                m.startEventSent = true;
                RaiseStartEvent(true);
                roomPending = PendingRoom != PENDING_NONE;
            }
            if (!roomPending) {
                if (m.playersPending) {
                    m.playersPending = false;
                    RollbackManager_CheckManagedReferences();
                    RollbackManager_CreatePlayerObjects();
                }
                if (m.localPlayer == -1) {
                    RollbackManager_SyncOnFrame();
                } else {
                    const InputBuffer& local = RollbackInput_PackLocalInput();
                    if (g_RollbackSession &&
                        g_RollbackSession->AddLocalInput(m.localPlayer, local.GetData(), local.GetSize()) == 0)
                        RollbackManager_SyncOnFrame();
                }
            }
        }
        LeaveGameRandom();
        {
            GuardScope guard("Managed object can't be changed during the draw event");
            if (g_RollbackUpcalls.draw) g_RollbackUpcalls.draw();
        }
        EnterGameRandom();
    }
    if (g_RollbackUpcalls.collect) g_RollbackUpcalls.collect();
    LeaveGameRandom();
}

bool RollbackManager_SyncOnFrame() {
    RollbackManager& m = g_RollbackManager;
    if (!g_RollbackSession) return false;
    InputBuffer& block = RollbackInput_GetCurrentBlock();
    int32_t flags = 0;
    if (g_RollbackSession->SynchronizeInput(block.GetData(), block.GetSize(), &flags) != 0) return false;
    RollbackInput_StoreFrameInputs();
    if (g_RollbackUpcalls.update) g_RollbackUpcalls.update();
    if (m.resetRequested) return false;
    if (m.userSync) {
        Console().Output("sync_on_frame called from user, so rerun frame: %d.\n", (int)m.frame);
        m.userSync = false;
        PendingRoom = PENDING_NONE;
        return false;
    }
    if (PendingRoom != PENDING_NONE) {
        if (g_RollbackSession->SyncOnFrame(true) != 0) {
            Console().Output("Failed sync_on_frame: %ld, skip changing rooms to %d and rerun the frame.\n",
                             (long)m.frame, PendingRoom);
            PendingRoom = PENDING_NONE;
            return false;
        }
        Console().Output("Success sync_on_frame: %ld, change room to %d.\n", (long)m.frame, PendingRoom);
    }
    ++m.frame;
    Rollback_SetCurrentFrame(m.frame);
    Rollback_SetConfirmedFrame((int64_t)g_RollbackSession->GetConfirmedFrame());
    if (PendingRoom != PENDING_NONE) {
        if (g_RollbackUpcalls.pendingRoom && g_RollbackUpcalls.pendingRoom()) return false;
        RollbackManager_CheckManagedReferences();
        RollbackManager_CreatePlayerObjects();
        RaiseStartEvent(false);
    } else if (!m.pendingPlayers.empty()) {
        RollbackManager_CreatePlayerObjects();
    }
    // The session may have been left by the update.
    if (g_RollbackSession) g_RollbackSession->AdvanceFrame();
    return true;
}

// ---- Players ---------------------------------------------------------------------------

QVObjectBase* Rollback_NewStruct() {
    QVObjectBase* s = ObjectBase_Alloc(0, VALUE_UNSET, OBJECT_KIND_STRUCT, false);
    Struct_InitObject(s);
    return s;
}

void PlayerInfo_Register(int32_t player, bool guest) {
    PlayerInfo& info = g_RollbackManager.playerInfo[player];
    info.name = "player " + std::to_string(player);
    info.avatarUrl.clear();
    info.status = "JOINED";
    info.guest = guest;
    info.userId.clear();
    // A refreshed entry gets a new picture: the old one goes first.
    FreeAvatar(&info);
    info.avatarSprite = Sprite_AddEmpty();
    Sprite_FillAvatarPlaceholder(info.avatarSprite);
}

QVObjectBase* PlayerInfo_ToStruct(int32_t player) {
    QVObjectBase* s = Rollback_NewStruct();
    RollbackManager& m = g_RollbackManager;
    if (player < 0 || player >= m.players) {
        Error_Raise("Info player_id %d is out of range.", player);
        return s;
    }
    auto it = m.playerInfo.find(player);
    if (it != m.playerInfo.end()) {
        ObjectBase_SetMemberString(s, "player_name", it->second.name.c_str());
        ObjectBase_SetMemberString(s, "player_avatar_url", it->second.avatarUrl.c_str());
        ObjectBase_SetMemberReal(s, "player_avatar_sprite", it->second.avatarSprite);
        ObjectBase_SetMemberString(s, "player_type", it->second.guest ? "Guest" : "User");
        ObjectBase_SetMemberString(s, "player_user_id", it->second.userId.c_str());
    } else if (m.players == 1 || m.mode == ROLLBACK_SYNC_TEST) {
        ObjectBase_SetMemberString(s, "player_name", ("local player " + std::to_string(player)).c_str());
    } else {
        Error_Raise("Failed to get user info for player_id %d.", player);
    }
    return s;
}

bool PlayerPrefs_FromValue(PlayerPrefsRecord* record, const RValue* value) {
    IBuffer buffer;
    RollbackWriter writer({});
    writer.WriteValue(&buffer, nullptr, value);
    if (buffer.usedSize > SESSION_PREFS_MAX) {
        Error_Raise("Player preferences take %d bytes, more than the %d a player's preferences may hold.",
                    buffer.usedSize, SESSION_PREFS_MAX);
        return false;
    }
    record->set = true;
    record->count = (uint32_t)buffer.usedSize;
    if (buffer.usedSize > 0) std::memcpy(record->data, buffer.data, (size_t)buffer.usedSize);
    return true;
}

RValue PlayerPrefs_ToValue(const PlayerPrefsRecord& record) {
    int32_t n = (int32_t)(record.count > SESSION_PREFS_MAX ? SESSION_PREFS_MAX : record.count);
    IBuffer buffer(n, BUFFER_FIXED, 1);
    if (n > 0 && buffer.data) std::memcpy(buffer.data, record.data, (size_t)n);
    RollbackReader reader({});
    RValue out = RValue_Undefined();
    reader.ReadValue(&buffer, nullptr, nullptr, &out);
    return out;
}

void RollbackManager_CheckManagedReferences() { RollbackInstances_CheckReferences(); }

void RollbackManager_CreatePlayerObjects() {
    RollbackManager& m = g_RollbackManager;
    Console().Output("Creating %d player objects in room.\n", (int)m.playerMap.size());
    if (m.playerObject == -1) {
        Console().Output(
            "If player objects are created manually, make sure they are managed or multiplayer may not work "
            "correctly.\n");
        return;
    }
    if (!Object_Get(m.playerObject)) {
        Console().Output("Could not find the provided player object: %d.\n", m.playerObject);
        return;
    }
    CLayer* layer = g_RunRoom ? Layer_FindByName(g_RunRoom, m.playerLayer.empty() ? "Instances" : m.playerLayer.c_str())
                              : nullptr;
    if (!layer) {
        Error_Raise(
            "Could not get the layer to create players. You should pass layer name to the rollback_define_player "
            "function or create Instances layer.");
        return;
    }
    for (auto& [player, instanceId] : m.playerMap) {
        if (!m.pendingPlayers.empty() && !m.pendingPlayers.count(player)) continue;
        CInstance* inst = Room_AddInstanceOnLayer(g_RunRoom, 0, 0, layer, m.playerObject);
        if (!inst) continue;
        if (!(inst->instanceFlags & INSTANCE_MANAGED))
            Error_Raise("Player objects must be managed when running multiplayer games.");
        instanceId = inst->id;
        auto it = m.playerInfo.find(player);
        PlayerInfo none;
        const PlayerInfo& info = it != m.playerInfo.end() ? it->second : none;
        if (it != m.playerInfo.end()) {
            ObjectBase_SetMemberString(inst, "player_name", info.name.c_str());
        } else if (m.players == 1 || m.mode == ROLLBACK_SYNC_TEST) {
            ObjectBase_SetMemberString(inst, "player_name", ("local player " + std::to_string(player)).c_str());
        } else {
            Error_Raise("Failed to get user info for player_id %d.", player);
        }
        ObjectBase_SetMemberInt(inst, "player_id", player);
        ObjectBase_SetMemberBool(inst, "player_local", player == m.localPlayer);
        ObjectBase_SetMemberString(inst, "player_avatar_url", info.avatarUrl.c_str());
        ObjectBase_SetMemberInt(inst, "player_avatar_sprite", it != m.playerInfo.end() ? info.avatarSprite : 0);
        ObjectBase_SetMemberString(inst, "player_type", info.guest ? "Guest" : "User");
        ObjectBase_SetMemberString(inst, "player_user_id", info.userId.c_str());
        auto prefs = m.playerPrefs.find(player);
        RValue value = prefs != m.playerPrefs.end() && prefs->second.set ? PlayerPrefs_ToValue(prefs->second)
                                                                          : RValue_Undefined();
        ObjectBase_SetMemberValue(inst, "player_prefs", &value);
        if (RValue_IsReleasable(value.kind)) RValue_Free(&value);
        Event_Perform(inst, inst, EVENT_PRECREATE, 0);
        Event_Perform(inst, inst, EVENT_CREATE, 0);
        inst->instanceFlags |= INSTANCE_CREATED;
    }
    m.pendingPlayers.clear();
}

// ---- State summary -----------------------------------------------------------------------

void RollbackManager_PrintStateSummary(const uint8_t* block, int32_t length) {
    if (!block || length < 0) length = 0;
    IBuffer buffer(length, BUFFER_FIXED, 1);
    if (length > 0 && buffer.data) std::memcpy(buffer.data, block, (size_t)length);
    rollback::StreamIn in(&buffer);
    uint64_t frame = in.U64();
    int32_t room = in.S32();
    Console().Output("** state summary **\n");
    Console().Output("current frame: %d, current room: %d\n", (int)(uint32_t)frame, room);
    Console().Output("size: %d bytes\n\n", length);
    std::vector<CInstance*> list;
    RollbackInstances_ReadDetached(&buffer, &list);
    Console().Output("number of instances: %d\n", (int)list.size());
    for (CInstance* inst : list)
        Console().Output("- %s, x: %4f, y: %4f\n", Object_GetName(inst->objectIndex), (double)inst->x,
                         (double)inst->y);
    Console().Output("\n");
    int32_t inputBytes = RollbackInput_GetPreviousBlock().GetSize();
    std::vector<uint8_t> input((size_t)inputBytes);
    if (inputBytes > 0) in.Raw(input.data(), inputBytes);
    Console().Output("\ninput data:\n");
    for (uint8_t b : input) Console().Output("%02x ", b);
    Console().Output("\n");
    RandomState s = ReadRandom(in);
    Console().Output("random state:\n");
    Console().Output("seed: %d\n", (int)s.seed);
    Console().Output("index: %d\n", (int)s.index);
    Console().Output("state: ");
    for (uint32_t w : s.words) Console().Output("%04x ", w);
    Console().Output("\n");
    RollbackInstances_DeleteDetached(&list);
}
