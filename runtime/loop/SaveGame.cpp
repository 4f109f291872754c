#include "runtime/loop/SaveGame.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "runtime/buffers/Buffer_Manager.h"
#include "runtime/buffers/IBuffer.h"
#include "runtime/values/BuiltinVariable.h"
#include "runtime/values/Crc32.h"
#include "runtime/values/Error.h"
#include "runtime/values/SharedString.h"
#include "runtime/graphics/Camera.h"
#include "runtime/graphics/DrawState.h"
#include "runtime/graphics/ViewSetup.h"
#include "runtime/input/IO_Main.h"
#include "runtime/files/LoadSave.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/InstanceLifetime.h"
#include "runtime/rooms/InstanceLists.h"
#include "runtime/rooms/ObjectDefinition.h"
#include "runtime/rooms/ObjectTable.h"
#include "runtime/rooms/Collision.h"
#include "runtime/rooms/Room.h"
#include "runtime/rooms/RoomSaveState.h"
#include "runtime/rooms/Room_Layers.h"
#include "runtime/core/Console.h"
#include "runtime/core/ErrorContext.h"
#include "runtime/loop/RunLoop.h"
#include "runtime/buffers/SavedValues.h"
#include "runtime/datafile/GameData.h"
#include "runtime/debugger/RemoteDebugger.h"
#include "runtime/datafile/GameHeader.h"
#include "runtime/datafile/RoomData.h"

namespace {

// Bytes of one virtual-key entry in the input module's save block.
constexpr int32_t VIRTUAL_KEY_ENTRY_BYTES = 44;

// ---- The load queue ------------------------------------------------------------

struct LoadQueue {
    int32_t buffer = -1;         // index of the queued buffer, -1 none
    IBuffer* queued = nullptr;   // the buffer at that index when it was queued
    int32_t temporary = -1;      // buffer made for a file load, deleted after it
};
LoadQueue g_Queue;

// ---- The data identity ---------------------------------------------------------

struct DataIdentity {
    uint32_t crc = 0;
    uint32_t size = 0;
    int32_t objects = 0;
    int32_t rooms = 0;
    bool operator==(const DataIdentity& o) const {
        return crc == o.crc && size == o.size && objects == o.objects && rooms == o.rooms;
    }
};

// The checksum is worked out once for each image adopted (its serial): a
// data file loaded again may reuse the memory and size of the last one, so
// neither can stand for its contents; and the whole file's checksum on every
// snapshot read or written would cost more than the rest of the snapshot.
DataIdentity CurrentIdentity() {
    static uint64_t serial = 0;
    static uint32_t crc = 0;
    const GameImage& image = g_GameData.image;
    if (serial != g_GameData.imageSerial || !image.base) {
        crc = image.base ? Crc32_Buffer(image.base, image.size) : 0;
        serial = image.base ? g_GameData.imageSerial : 0;
    }
    return {crc, image.size, Object_Count(), Room_GetCount()};
}

// ---- Runner fields through their builtin variables -------------------------------

bool GetVariable(const char* name, RValue* out) {
    int32_t index = Variable_FindBuiltin(name);
    return index >= 0 && Variable_GetBuiltin(nullptr, index, 0, out);
}

int32_t VariableInt(const char* name, int32_t fallback) {
    RValue v = RValue_Undefined();
    int32_t n = fallback;
    if (GetVariable(name, &v) && (RValue_Kind(v) == VALUE_REAL || RValue_Kind(v) == VALUE_BOOL)) n = (int32_t)v.real;
    RValue_Free(&v);
    return n;
}

double VariableReal(const char* name, double fallback) {
    RValue v = RValue_Undefined();
    double d = fallback;
    if (GetVariable(name, &v) && RValue_Kind(v) == VALUE_REAL) d = v.real;
    RValue_Free(&v);
    return d;
}

std::string VariableText(const char* name) {
    RValue v = RValue_Undefined();
    std::string s;
    if (GetVariable(name, &v) && RValue_Kind(v) == VALUE_STRING) {
        const char* t = RValue_Text(&v);
        s = t ? t : "";
    }
    RValue_Free(&v);
    return s;
}

void SetVariable(const char* name, RValue value) {
    int32_t index = Variable_FindBuiltin(name);
    if (index >= 0) Variable_SetBuiltin(nullptr, index, 0, &value);
    RValue_Free(&value);
}

void SetVariableText(const char* name, const std::string& text) {
    RValue v = RValue_Undefined();
    RValue_InitStringCopy(&v, text.c_str());
    SetVariable(name, v);
}

struct RunnerFields {
    int32_t gameId = 0, room = -1, pending = -1, transitionKind = 0, score = 0;
    bool showScore = false, showScoreSet = false;
    std::string captionScore;
    int32_t lives = 0;
    bool showLives = false;
    std::string captionLives;
    double health = 0;
    bool showHealth = false;
    std::string captionHealth;
    int32_t cursorSprite = -1, cursorFrame = 0;
    bool drawEvents = true;
};

bool WriteRunnerFields(IBuffer* b) {
    bool showScore = VariableInt("show_score", 1) != 0;
    return SaveWrite_S32(b, (int32_t)g_GameHeader.gameId) && SaveWrite_S32(b, g_RoomIndex) &&
           SaveWrite_S32(b, PendingRoom) && SaveWrite_S32(b, VariableInt("transition_kind", 0)) &&
           SaveWrite_S32(b, VariableInt("score", 0)) && SaveWrite_S32(b, showScore) &&
           // Nothing outside the variable module can read whether show_score was set; a
           // load that restores show_score through its setter sets the flag again.
           SaveWrite_S32(b, 0) && SaveWrite_Text(b, VariableText("caption_score").c_str()) &&
           SaveWrite_S32(b, VariableInt("lives", -1)) && SaveWrite_S32(b, VariableInt("show_lives", 0) != 0) &&
           SaveWrite_Text(b, VariableText("caption_lives").c_str()) &&
           SaveWrite_F64(b, VariableReal("health", 100)) && SaveWrite_S32(b, VariableInt("show_health", 0) != 0) &&
           SaveWrite_Text(b, VariableText("caption_health").c_str()) &&
           SaveWrite_S32(b, VariableInt("cursor_sprite", -1)) && SaveWrite_S32(b, (int32_t)g_RunTiming.drawnFrames) &&
           SaveWrite_S32(b, g_DrawState.drawEventEnabled ? 1 : 0);
}

bool ReadFlag(IBuffer* b, bool* out) {
    int32_t n;
    if (!SaveRead_S32(b, &n)) return false;
    *out = n > 0;  // read as a number: above 0.5 is true
    return true;
}

bool ParseRunnerFields(IBuffer* b, RunnerFields* f) {
    return SaveRead_S32(b, &f->gameId) && SaveRead_S32(b, &f->room) && SaveRead_S32(b, &f->pending) &&
           SaveRead_S32(b, &f->transitionKind) && SaveRead_S32(b, &f->score) && ReadFlag(b, &f->showScore) &&
           ReadFlag(b, &f->showScoreSet) && SaveRead_Text(b, &f->captionScore) && SaveRead_S32(b, &f->lives) &&
           ReadFlag(b, &f->showLives) && SaveRead_Text(b, &f->captionLives) && SaveRead_F64(b, &f->health) &&
           ReadFlag(b, &f->showHealth) && SaveRead_Text(b, &f->captionHealth) &&
           SaveRead_S32(b, &f->cursorSprite) && SaveRead_S32(b, &f->cursorFrame) && ReadFlag(b, &f->drawEvents);
}

void ApplyRunnerFields(const RunnerFields& f) {
    SetVariable("transition_kind", RValue_Real(f.transitionKind));
    SetVariable("score", RValue_Real(f.score));
    if (f.showScoreSet || (VariableInt("show_score", 1) != 0) != f.showScore)
        SetVariable("show_score", RValue_Real(f.showScore ? 1 : 0));
    SetVariableText("caption_score", f.captionScore);
    SetVariable("lives", RValue_Real(f.lives));
    SetVariable("show_lives", RValue_Real(f.showLives ? 1 : 0));
    SetVariableText("caption_lives", f.captionLives);
    SetVariable("health", RValue_Real(f.health));
    SetVariable("show_health", RValue_Real(f.showHealth ? 1 : 0));
    SetVariableText("caption_health", f.captionHealth);
    SetVariable("cursor_sprite", RValue_Real(f.cursorSprite));
    g_RunTiming.drawnFrames = f.cursorFrame;
    g_DrawState.drawEventEnabled = f.drawEvents;
}

bool PendingCodeValid(int32_t code) {
    return code == PENDING_NONE || code == PENDING_END_GAME || code == PENDING_RESTART || code == PENDING_QUIT ||
           (code >= 0 && Room_Exists(code));
}

// ---- Writing ---------------------------------------------------------------------

bool WriteIdentity(IBuffer* b) {
    DataIdentity id = CurrentIdentity();
    return SaveWrite_S32(b, SAVE_GAME_IDENTITY_TAG) && SaveWrite_U32(b, id.crc) && SaveWrite_U32(b, id.size) &&
           SaveWrite_S32(b, id.objects) && SaveWrite_S32(b, id.rooms);
}

// ---- Reading ---------------------------------------------------------------------

enum LoadStatus { LOAD_OK, LOAD_DAMAGED, LOAD_FORMAT_CHANGED };

struct Snapshot {
    RunnerFields fields;
    SavedGlobals globals;
    int32_t cameraOffset = 0;
    int32_t roomCount = 0, lastInstanceId = 0, lastTileId = 0;
    std::vector<std::unique_ptr<SavedRoom>> rooms;  // null for a room that did not exist
    int32_t virtualKeysOffset = 0;
};

bool SkipCameras(IBuffer* b) {
    // The camera module reads its own section; a scratch manager takes what it
    // reads so that the game's cameras stay as they are until the snapshot is whole.
    CCameraManager scratch;
    bool ok = scratch.LoadState(b);
    scratch.FreeAll();
    return ok;
}

bool SkipVirtualKeys(IBuffer* b) {
    uint8_t head[8];
    if (b->Read(head, 1, 8) != 8) return false;
    int32_t tag = (int32_t)(head[0] | head[1] << 8 | head[2] << 16 | (uint32_t)head[3] << 24);
    int32_t count = (int32_t)(head[4] | head[5] << 8 | head[6] << 16 | (uint32_t)head[7] << 24);
    if (tag != SAVE_GAME_TAG || count < 0 || count > IO_VIRTUAL_KEY_COUNT) return false;
    int32_t bytes = count * VIRTUAL_KEY_ENTRY_BYTES;
    if (SaveRead_Remaining(b) < bytes) return false;
    b->position += bytes;
    return true;
}

// The snapshot's body (everything after the seal), read through a view of
// exactly its bytes.
LoadStatus ParseSnapshot(IBuffer* b, Snapshot* s) {
    if (!ParseRunnerFields(b, &s->fields)) return LOAD_DAMAGED;
    SavedGlobalsStatus globals = SavedGlobals_Parse(b, &s->globals);
    if (globals == SAVED_GLOBALS_FORMAT_CHANGED) return LOAD_FORMAT_CHANGED;
    if (globals != SAVED_GLOBALS_OK) return LOAD_DAMAGED;
    s->cameraOffset = b->position;
    if (!SkipCameras(b)) return LOAD_DAMAGED;
    int32_t lastTile;
    if (!SaveRead_S32(b, &s->roomCount) || !SaveRead_S32(b, &s->lastInstanceId) || !SaveRead_S32(b, &lastTile))
        return LOAD_DAMAGED;
    s->lastTileId = lastTile;
    if (s->roomCount < 0 || s->roomCount > Room_GetCount()) return LOAD_DAMAGED;
    s->rooms.resize((size_t)s->roomCount);
    for (int32_t i = 0; i < s->roomCount; ++i) {
        int32_t exists;
        if (!SaveRead_S32(b, &exists)) return LOAD_DAMAGED;
        if (!exists) continue;
        if (!Room_Exists(i)) return LOAD_DAMAGED;
        s->rooms[(size_t)i] = std::make_unique<SavedRoom>();
        if (!SavedRoom_Parse(b, s->rooms[(size_t)i].get())) return LOAD_DAMAGED;
    }
    s->virtualKeysOffset = b->position;
    if (!SkipVirtualKeys(b)) return LOAD_DAMAGED;
    DataIdentity saved;
    int32_t identityTag;
    if (!SaveRead_S32(b, &identityTag) || identityTag != SAVE_GAME_IDENTITY_TAG || !SaveRead_U32(b, &saved.crc) ||
        !SaveRead_U32(b, &saved.size) || !SaveRead_S32(b, &saved.objects) || !SaveRead_S32(b, &saved.rooms))
        return LOAD_DAMAGED;
    if (!(saved == CurrentIdentity()) || (uint32_t)s->fields.gameId != g_GameHeader.gameId) return LOAD_FORMAT_CHANGED;
    // What the game is left in must make sense: a current room that the snapshot holds.
    int32_t room = s->fields.room;
    if (room < 0 || room >= s->roomCount || !s->rooms[(size_t)room]) return LOAD_DAMAGED;
    if (!PendingCodeValid(s->fields.pending)) return LOAD_DAMAGED;
    return LOAD_OK;
}

// Takes every instance and room out of the game without running their events.
void ClearRoomsAndInstances() {
    if (g_RunRoom) {
        Room_DestroyAllInstances(g_RunRoom);
        Room_DestroyDeactivatedInstances(g_RunRoom);
    }
    for (int32_t i = 0; i < Object_Count(); ++i)
        if (ObjectDefinition* def = Object_Get(i)) Object_ClearInstanceLists(def);
    std::vector<CInstance*> strays;
    InstanceMap_ForEach([](CInstance* inst, void* list) { static_cast<std::vector<CInstance*>*>(list)->push_back(inst); },
                        &strays);
    for (CInstance* inst : strays) Instance_Release(inst);
    InstanceMap_Clear();
    for (int32_t i = 0; i < Room_LiveCount(); ++i) {
        CRoom* room = Room_Live(i);
        if (!room) continue;
        if (g_GameMajorVersion >= 2)
            for (RoomView& v : room->views) v.cameraId = -1;
        Room_DestroyAllInstances(room);
        Room_DestroyDeactivatedInstances(room);
        Room_SetLive(i, nullptr);
        if (room == g_RunRoom) g_RunRoom = nullptr;
        delete room;
    }
    g_RunRoom = nullptr;
    g_RoomIndex = -1;
    g_ObjectChangedList.clear();
    g_DepthChangedList.clear();
    g_ActivationChangedList.clear();
}

void ApplySnapshot(IBuffer* b, Snapshot* s) {
    SavedGlobals_Apply(&s->globals);
    b->position = s->cameraOffset;
    g_CameraManager.LoadState(b);

    ClearRoomsAndInstances();
    // With no room and no instance, the fields' setters reach no event.
    ApplyRunnerFields(s->fields);
    g_LastInstanceId = s->lastInstanceId;
    g_GameHeader.lastTileId = (uint32_t)s->lastTileId;

    Room_SizeLiveTable(s->roomCount);
    for (int32_t i = 0; i < s->roomCount; ++i) {
        SavedRoom* saved = s->rooms[(size_t)i].get();
        if (!saved) continue;
        CRoom* room = new CRoom();
        const RoomData* data = RoomData_Get(i);
        Room_Assign(room, data, false);  // what the snapshot does not hold comes from the definition
        room->tiles.clear();
        room->index = i;
        SavedRoom_Apply(saved, room, i == s->fields.room, b);
        Room_SetLive(i, room);
    }
    g_RoomIndex = s->fields.room;
    g_RunRoom = Room_Live(g_RoomIndex);
    if (const RoomData* data = RoomData_Get(g_RoomIndex)) g_ErrorContext.roomName = data->name.c_str();
    AppSurface_UpdateSize();
    for (CInstance* inst = g_RunRoom->active.head; inst; inst = inst->nextInRoom) {
        if (!InstanceMap_Find(inst->id)) InstanceMap_Add(inst);
        Instance_EnterCollision(inst);
    }
    // Elements set up, and every instance of the id map on its layer.
    Room_SetupLayerElements(g_RunRoom);
    Collision_RebuildTree(true);
    g_CameraManager.RefreshViewSlots();
    g_InstanceListsChanged = true;
    g_ActivationStateChanged = true;
    PendingRoom = s->fields.pending;

    b->position = s->virtualKeysOffset;
    VirtualKeys_Load(b);
}

// ---- The seal ---------------------------------------------------------------------
//
// A snapshot opens with four little-endian words: the tag 852, the seal tag,
// the body's length and the CRC-32 of the body. The body is checked whole
// before any of it is read, so a damaged byte anywhere refuses the load. A
// snapshot made before the seal existed has its body straight after the tag
// (its second word is the game id): it is refused as a changed format.

constexpr int32_t SEAL_BYTES = 16;

void PutWord(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = (uint8_t)(v >> (8 * i));
}
uint32_t GetWord(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }

// Finds the sealed body in bytes[0 .. size): LOAD_OK with its offset and length.
LoadStatus CheckSeal(const uint8_t* bytes, int64_t size, int32_t* bodyOffset, int32_t* bodyLength) {
    if (!bytes || size < 8 || (int32_t)GetWord(bytes) != SAVE_GAME_TAG) return LOAD_DAMAGED;
    if ((int32_t)GetWord(bytes + 4) != SAVE_GAME_SEAL_TAG) return LOAD_FORMAT_CHANGED;
    if (size < SEAL_BYTES) return LOAD_DAMAGED;
    int64_t length = (int32_t)GetWord(bytes + 8);
    if (length < 0 || length > size - SEAL_BYTES) return LOAD_DAMAGED;
    if (Crc32_Buffer(bytes + SEAL_BYTES, (size_t)length) != GetWord(bytes + 12)) return LOAD_DAMAGED;
    *bodyOffset = SEAL_BYTES;
    *bodyLength = (int32_t)length;
    return LOAD_OK;
}

bool WriteBody(IBuffer* b) {
    if (!WriteRunnerFields(b) || !Variable_SaveGlobals(b)) return false;
    g_CameraManager.SaveState(b);
    int32_t rooms = std::max(Room_LiveCount(), 0);
    if (!SaveWrite_S32(b, rooms) || !SaveWrite_S32(b, g_LastInstanceId) ||
        !SaveWrite_S32(b, (int32_t)g_GameHeader.lastTileId))
        return false;
    for (int32_t i = 0; i < rooms; ++i) {
        CRoom* room = Room_Live(i);
        if (!SaveWrite_S32(b, room ? 1 : 0)) return false;
        if (!room) continue;
        if (room->physicsWorld) Error_Raise("ERROR: game_save unavailable for rooms using physics");
        if (!Room_WriteToBuffer(room, b)) return false;
    }
    return VirtualKeys_Save(b) && WriteIdentity(b);
}

}  // namespace

// ---------------------------------------------------------------------------
// Saving

bool Game_WriteSnapshot(IBuffer* b) {
    if (!b) return false;
    // The body is made apart, byte-packed, so that its length and checksum
    // can lead it; whatever the target buffer's alignment, the bytes are the same.
    Buffer_Standard body(SAVE_GAME_INITIAL_SIZE, BUFFER_GROW, 1);
    if (!body.data || !WriteBody(&body)) return false;
    int32_t length = (int32_t)body.usedSize;
    uint8_t seal[SEAL_BYTES];
    PutWord(seal, (uint32_t)SAVE_GAME_TAG);
    PutWord(seal + 4, (uint32_t)SAVE_GAME_SEAL_TAG);
    PutWord(seal + 8, (uint32_t)length);
    PutWord(seal + 12, Crc32_Buffer(body.data, (size_t)length));
    return b->Write(seal, 1, SEAL_BYTES) == SEAL_BYTES && b->Write(body.data, 1, length) == length;
}

bool Game_SaveToFile(const char* name) {
    if (!name) return false;
    Buffer_Standard buffer(SAVE_GAME_INITIAL_SIZE, BUFFER_GROW, 1);
    if (!buffer.data) return false;
    if (!Game_WriteSnapshot(&buffer)) return false;
    RemoteDebugger_AddMessage(2, "Save game");
    return File_SaveToSaveArea(name, buffer.data, buffer.usedSize);
}

bool Game_SaveToBuffer(int32_t index) {
    IBuffer* b = Buffer_GetByIndex(index);
    if (!b || !Game_WriteSnapshot(b)) return false;
    RemoteDebugger_AddMessage(2, "Save game");
    return true;
}

// ---------------------------------------------------------------------------
// Queuing

void Game_LoadFromFile(const char* name) {
    if (!name) {
        RunnerConsole.Output("WARNING: Game load failed, null filename passed\n");
        return;
    }
    int32_t size = 0;
    uint8_t* bytes = nullptr;
    if (File_ExistsInSaveArea(name)) bytes = File_LoadFromSaveArea(name, &size);
    else if (File_ExistsInBundle(name)) bytes = File_LoadFromBundle(name, &size);
    if (!bytes) {
        RunnerConsole.Output("WARNING: Game load failed, %s not found\n", name);
        return;
    }
    int32_t index = Buffer_CreateFromMemory(bytes, size, true, BUFFER_GROW, 1);
    if (index < 0) {
        RunnerConsole.Output("WARNING: No buffer available for %d\n", index);
        return;
    }
    if (g_Queue.temporary >= 0) {
        RunnerConsole.Output("WARNING: Load game being ignored due to load game already queued\n");
        Buffer_DeleteByIndex(index);
        return;
    }
    IBuffer* b = Buffer_GetByIndex(index);
    if (!b) {
        RunnerConsole.Output("WARNING: No buffer available for %d\n", index);
        return;
    }
    g_Queue.buffer = index;
    g_Queue.queued = b;
    g_Queue.temporary = index;
    RemoteDebugger_AddMessage(2, "Load game");
}

bool Game_LoadFromBuffer(int32_t index) {
    if (g_Queue.temporary >= 0) {
        RunnerConsole.Output("WARNING: Load game being ignored due to load game already queued\n");
        return false;
    }
    IBuffer* b = Buffer_GetByIndex(index);
    if (!b) {
        RunnerConsole.Output("WARNING: No buffer available for %d\n", index);
        return false;
    }
    g_Queue.buffer = index;
    g_Queue.queued = b;
    RemoteDebugger_AddMessage(2, "Load game");
    return true;
}

bool Game_LoadQueued() { return g_Queue.buffer >= 0; }

// ---------------------------------------------------------------------------
// Applying

bool Game_LoadSnapshot(IBuffer* source) {
    if (!source) return false;
    int32_t bodyOffset = 0, bodyLength = 0;
    LoadStatus status = CheckSeal(source->data, source->data ? source->size : 0, &bodyOffset, &bodyLength);
    // A read-only fixed view over the body: reads stop at its end (a wrap
    // buffer would go round for ever) and the script's buffer is not changed.
    Buffer_Standard view(status == LOAD_OK ? source->data + bodyOffset : nullptr, bodyLength, BUFFER_FIXED, 1, false);
    Snapshot snapshot;
    if (status == LOAD_OK) status = ParseSnapshot(&view, &snapshot);
    if (status == LOAD_FORMAT_CHANGED) {
        Error_Raise("Save game format has changed");
        return false;
    }
    if (status != LOAD_OK) {
        RunnerConsole.Output("WARNING: Game load failed, the saved game is damaged\n");
        return false;
    }
    ApplySnapshot(&view, &snapshot);
    return true;
}

bool Game_ApplyQueuedLoad() {
    if (g_Queue.buffer < 0) return false;
    LoadQueue queue = g_Queue;
    g_Queue = LoadQueue();
    bool applied = false;
    IBuffer* b = Buffer_GetByIndex(queue.buffer);
    if (b && b == queue.queued) {
        if (b->size > 0) b->position = 0;
        applied = Game_LoadSnapshot(b);
    }
    if (queue.temporary >= 0) Buffer_DeleteByIndex(queue.temporary);
    return applied;
}

void SaveGame_Reset() {
    if (g_Queue.temporary >= 0 && Buffer_GetByIndex(g_Queue.temporary) == g_Queue.queued)
        Buffer_DeleteByIndex(g_Queue.temporary);
    g_Queue = LoadQueue();
}
