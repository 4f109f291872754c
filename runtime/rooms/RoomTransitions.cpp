// Room start, room end, switching rooms and the end of the game.
#include <string>
#include <vector>

#include "runtime/values/Code.h"
#include "runtime/values/Error.h"
#include "runtime/values/Exception.h"
#include "runtime/values/GC.h"
#include "runtime/input/IO_Main.h"
#include "runtime/rooms/EffectsManager.h"
#include "runtime/rooms/EventDispatch.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/InstanceLifetime.h"
#include "runtime/rooms/InstanceLists.h"
#include "runtime/rooms/InstanceServices.h"
#include "runtime/rooms/ObjectDefinition.h"
#include "runtime/rooms/ObjectTable.h"
#include "runtime/rooms/Room.h"
#include "runtime/rooms/RoomPages.h"
#include "runtime/rooms/RoomsUpcalls.h"
#include "runtime/rooms/Room_Layers.h"
#include "runtime/core/Console.h"
#include "runtime/core/ErrorContext.h"
#include "runtime/core/GameHeaderRecord.h"
#include "runtime/graphics/Camera.h"
#include "runtime/datafile/RoomData.h"

namespace {

// Persistent instances leaving a room, with the name of the layer each was
// on ("" for none), in the order the room's active list held them.
struct PersistentCarry {
    std::vector<CInstance*> instances;
    std::vector<std::string> layerNames;
};
PersistentCarry g_Carry;

void Settle(CRoom* room) {
    Run_ProcessPendingInstances();
    Room_RemoveDestroyedInstances(room, true);
}

// In newer games every enabled view of a room looks through a camera of its
// own, made from the room's view record when the room starts (and made again
// when a kept room comes back, since the end of a room frees the cameras it
// made).
void GiveViewsCameras(CRoom* room, const RoomData* data) {
    if (!g_GameHeader.IsVersionTwo()) return;
    for (size_t i = 0; i < 8 && i < data->views.size(); ++i) {
        RoomView& v = room->views[i];
        if (!data->views[i].enabled || (v.cameraId >= 0 && g_CameraManager.GetCamera(v.cameraId))) continue;
        const RoomViewData& s = data->views[i];
        const int32_t record[14] = {1, s.viewX, s.viewY, s.viewW, s.viewH, s.portX, s.portY, s.portW, s.portH,
                                    s.borderX, s.borderY, s.speedX, s.speedY, s.followObject};
        CCamera* c = g_CameraManager.CreateFromView(record);
        if (!c) continue;
        c->isRoomCopy = true;
        v.cameraId = c->id;
    }
}

void RunCode(CInstance* self, CCode* code) {
    if (!code) return;
    RValue result = RValue_Undefined();
    try {
        Code_Execute(self, self, code, &result, 0);
    } catch (const QVKIVException& e) {
        RValue_Free(&result);
        Exception_HandleUncaught(&e.value);
    }
    RValue_Free(&result);
}

void RunRoomCreationCode(CRoom* room) {
    if (!room->creationCode) return;
    // The room's code runs on a stand-in instance that belongs to no room.
    CInstance* holder = new CInstance(0, 0, 0, Object_InternalIndex(), false);
    {
        CurrentEventScope scope(-2, -1, -1);
        g_ErrorContext.eventType = ERROR_EVENT_ROOM_CREATION;
        RunCode(holder, room->creationCode);
    }
    if (GC_IsPresent()) return;  // unreferenced: the collector takes it
    GC_FreeObject(holder, false);
}

// Brings one carried instance into the room.
void BringIn(CRoom* room, CInstance* inst) {
    CInstance* existing = InstanceMap_Find(inst->id);
    if (existing && existing != inst) {
        // A persistent room revisited that still holds an instance with this
        // id: the carried state replaces it.
        Room_RemoveInstance(room, existing, true);
    }
    if (inst->object) Object_AddInstance(inst->object, inst);
    inst->instanceFlags |= INSTANCE_BBOX_DIRTY;
    Instance_MarkCollisionDirty(inst);
    Room_InsertByDepth(room, inst);
    InstanceMap_Add(inst);
    inst->instanceFlags &= ~(INSTANCE_ON_LAYER | INSTANCE_IN_TREE);
    inst->instanceFlags |= INSTANCE_CARRIED;
}

}  // namespace

bool Run_CarryHasId(int32_t id) {
    for (CInstance* inst : g_Carry.instances)
        if (inst->id == id) return true;
    return false;
}

int32_t Run_PersistentCarryCount() { return (int32_t)g_Carry.instances.size(); }

void Run_FreePersistentCarry() {
    for (CInstance* inst : g_Carry.instances) {
        if (Run_IsRollbackActive() && inst->rollbackId < 0) continue;
        Instance_Release(inst);
    }
    g_Carry = PersistentCarry();
}

void Room_CleanUpPersistent(CRoom* room) {
    if (!room) return;
    for (CInstance* inst = room->active.head; inst; inst = inst->nextInRoom)
        if (inst->instanceFlags & INSTANCE_PERSISTENT) Event_Perform(inst, inst, EVENT_CLEANUP, 0);
}

void Run_EndRoom(bool gameEnding) {
    CRoom* room = g_RunRoom;
    if (!room) return;
    Settle(room);

    // The events of the room's end run even though a room change is pending;
    // a change asked for inside them is discarded.
    int32_t saved = PendingRoom;
    PendingRoom = PENDING_NONE;
    FilterHost_BroadcastHandler("room_end", room, false);
    Event_PerformAll(EVENT_OTHER, OTHER_ROOM_END);
    Settle(room);
    if (gameEnding) {
        Event_PerformAll(EVENT_OTHER, OTHER_GAME_END);
        Room_CleanUpPersistent(room);
        Settle(room);
    }
    PendingRoom = saved;

    if (g_RoomsUpcalls.particleRoomEnd) g_RoomsUpcalls.particleRoomEnd();
    Room_ApplyActivationChanges(room);
    g_ActivationChangedList.clear();

    g_Carry.instances.clear();
    g_Carry.layerNames.clear();
    g_Carry.instances.reserve(10);
    for (CInstance* inst = room->active.head; inst; inst = inst->nextInRoom) {
        // Bodies stay with the room's world: none leaves with an instance,
        // and a kept room starts its next visit without them.
        Instance_ReleasePhysics(inst, room);
        uint32_t f = inst->instanceFlags;
        if ((f & INSTANCE_PERSISTENT) && !(f & (INSTANCE_MARKED | INSTANCE_DEACTIVATE_REQUEST | INSTANCE_DESTROY_DEFERRED))) {
            g_Carry.instances.push_back(inst);
            CLayer* layer = (inst->instanceFlags & INSTANCE_ON_LAYER) ? Layer_FindById(room, inst->layer) : nullptr;
            g_Carry.layerNames.emplace_back(layer && layer->name ? layer->name : "");
        }
    }
    // Carried instances leave the room's lists and their object lists, and
    // keep their object for the next room.
    for (CInstance* inst : g_Carry.instances) {
        Room_DetachInstance(room, inst);
        if (inst->object) Object_RemoveInstance(inst->object, inst);
    }
    Settle(room);
    g_ActivationStateChanged = true;
    Room_TeardownLayerElements(room);
    // The room's own cameras go (a kept room makes them again when it comes
    // back), and the camera scripts' instance with them.
    g_CameraManager.EndRoom();

    if (room->persistent && !gameEnding) {
        // The room keeps its other instances for the next visit, out of the
        // runner's global structures.
        for (CInstance* inst = room->active.head; inst; inst = inst->nextInRoom) {
            if (inst->instanceFlags & (INSTANCE_MARKED | INSTANCE_DEACTIVATE_REQUEST | INSTANCE_DESTROY_DEFERRED))
                continue;
            if (inst->object) Object_RemoveInstance(inst->object, inst);
            InstanceMap_Remove(inst);
            Instance_RemoveFromCollisionTree(inst);
        }
    } else {
        Room_SetLive(room->index, nullptr);
        delete room;
        g_RunRoom = nullptr;
    }
    g_ActivationChangedList.clear();
}

void Run_StartRoom(int32_t index, bool gameStarting) {
    PendingRoom = PENDING_NONE;
    if (gameStarting) {
        IO_ResetState();
    }
    const RoomData* data = RoomData_Get(index);
    if (!data) {
        Error_Raise("Unexisting room number: %d", index);
        PendingRoom = PENDING_QUIT;
        return;
    }
    RoomPages_RoomStarting();
    Room_SizeLiveTable(index + 1);
    g_RoomIndex = index;
    CRoom* room = Room_Live(index);
    bool stored = room != nullptr;
    if (stored) {
        g_RunRoom = room;
        for (CInstance* inst = room->active.head; inst; inst = inst->nextInRoom) {
            if (inst->object) Object_AddInstance(inst->object, inst);
            Instance_ReleasePhysics(inst, room);
            InstanceMap_Add(inst);
            inst->instanceFlags &= ~INSTANCE_IN_TREE;
            inst->instanceFlags |= INSTANCE_BBOX_DIRTY;
            Instance_MarkCollisionDirty(inst);
        }
    } else {
        room = new CRoom();
        Room_SetLive(index, room);
        g_RunRoom = room;
        Room_Assign(room, data, true);
    }
    g_ErrorContext.roomName = data->name.c_str();
    GiveViewsCameras(room, data);
    // The instance camera scripts run as, and the views' camera slots.
    g_CameraManager.StartRoom();

    for (size_t i = 0; i < g_Carry.instances.size(); ++i) {
        CInstance* inst = g_Carry.instances[i];
        BringIn(room, inst);
        // A carried instance goes onto the layer of the same name, if any.
        const std::string& name = i < g_Carry.layerNames.size() ? g_Carry.layerNames[i] : std::string();
        CLayer* layer = name.empty() ? nullptr : Layer_FindByName(room, name.c_str());
        inst->layer = layer ? layer->id : -1;
    }
    // Instances exist: bind them to their layers and place the others.
    Room_SetupLayerElements(room);
    if (g_RoomsUpcalls.particleRoomStart) g_RoomsUpcalls.particleRoomStart();
    g_Carry.instances.clear();
    g_Carry.layerNames.clear();

    if (!stored) {
        std::vector<int32_t> ids;
        ids.swap(room->createdIds);
        for (int32_t id : ids) {
            CInstance* inst = InstanceMap_Find(id);
            if (!inst) continue;
            if (inst->instanceFlags & INSTANCE_CARRIED) {
                inst->instanceFlags &= ~INSTANCE_CARRIED;
                continue;
            }
            if (inst->instanceFlags & (INSTANCE_MARKED | INSTANCE_DESTROY_DEFERRED)) continue;
            Event_Perform(inst, inst, EVENT_PRECREATE, 0);
            RunCode(inst, static_cast<CCode*>(inst->preCreateCode));
            Event_Perform(inst, inst, EVENT_CREATE, 0);
            RunCode(inst, static_cast<CCode*>(inst->creationCode));
            inst->instanceFlags |= INSTANCE_CREATED;
        }
    }
    Settle(room);
    if (gameStarting) {
        Event_PerformAll(EVENT_OTHER, OTHER_GAME_START);
        Settle(room);
    }
    if (!stored) RunRoomCreationCode(room);
    Event_PerformAll(EVENT_OTHER, OTHER_ROOM_START);
    FilterHost_BroadcastHandler("room_start", room, false);
    Settle(room);
    RoomPages_QueueRoom(room);
    g_NewRoom = true;
}

void Run_SwitchRoom(int32_t index) {
    Run_EndRoom(false);
    Run_StartRoom(index, false);
}

void Run_EndGame() {
    try {
        Run_EndRoom(true);
    } catch (const QVKIVException& e) {
        Exception_HandleUncaught(&e.value);
    }
    Room_FreeLiveTable();
    RoomPages_Reset();
    g_RunRoom = nullptr;
    g_EffectsManager.Clear();
    g_RoomIndex = -1;
    g_ErrorContext.roomName = nullptr;
}
