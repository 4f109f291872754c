#include "runtime/rooms/Room.h"
#include "runtime/rooms/RoomsUpcalls.h"
#include "runtime/core/ProfilerMarkers.h"

#include "runtime/audio/Audio_Engine.h"

#include <algorithm>

#include "runtime/values/Code.h"
#include "runtime/rooms/EventDispatch.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/InstanceLifetime.h"
#include "runtime/rooms/InstanceLists.h"
#include "runtime/rooms/InstanceServices.h"
#include "runtime/rooms/ObjectDefinition.h"
#include "runtime/rooms/Room_Layers.h"
#include "runtime/core/ErrorContext.h"
#include "runtime/datafile/RoomData.h"

CRoom* g_RunRoom = nullptr;
int32_t g_RoomIndex = -1;
bool g_NewRoom = false;
int32_t& PendingRoom = g_ErrorContext.pendingRoom;

namespace {

std::vector<CRoom*> g_LiveRooms;

void LinkAfter(RoomInstanceList& list, CInstance* after, CInstance* inst) {
    inst->prevInRoom = after;
    inst->nextInRoom = after ? after->nextInRoom : list.head;
    if (inst->nextInRoom) inst->nextInRoom->prevInRoom = inst;
    else list.tail = inst;
    if (after) after->nextInRoom = inst;
    else list.head = inst;
    ++list.count;
}

void Unlink(RoomInstanceList& list, CInstance* inst) {
    if (inst->prevInRoom) inst->prevInRoom->nextInRoom = inst->nextInRoom;
    else if (list.head == inst) list.head = inst->nextInRoom;
    else return;  // not in this list
    if (inst->nextInRoom) inst->nextInRoom->prevInRoom = inst->prevInRoom;
    else list.tail = inst->prevInRoom;
    inst->nextInRoom = inst->prevInRoom = nullptr;
    --list.count;
}

}  // namespace

// Defined with the transitions: whether an id belongs to a carried instance.
bool Run_CarryHasId(int32_t id);

CRoom::CRoom() {
    if (g_GameMajorVersion >= 2)
        for (RoomView& v : views) v.cameraId = -1;
}

// A room's copy dies with its instances: in current games the ones that do
// not travel on get their Clean Up event first, with the room current.
CRoom::~CRoom() {
    CRoom* previous = g_RunRoom;
    g_RunRoom = this;
    if (g_GameMajorVersion >= 2) {
        auto cleanUp = [](CInstance* inst) {
            if (inst->instanceFlags & (INSTANCE_MARKED | INSTANCE_PERSISTENT | INSTANCE_CLEANED_UP)) return;
            inst->instanceFlags |= INSTANCE_CLEANED_UP;
            Event_Perform(inst, inst, EVENT_CLEANUP, 0);
        };
        for (CInstance* inst = active.head; inst; inst = inst->nextInRoom)
            if (!(inst->instanceFlags & INSTANCE_DEACTIVATE_REQUEST)) cleanUp(inst);
        for (CInstance* inst = deactivated.head; inst; inst = inst->nextInRoom) cleanUp(inst);
    }
    Room_DestroyAllInstances(this);
    Room_DestroyDeactivatedInstances(this);
    Room_DestroyLayers(this);
    if (physics && g_RoomsUpcalls.physicsRoomFree) g_RoomsUpcalls.physicsRoomFree(this);
    g_RunRoom = previous == this ? nullptr : previous;
}

// ---------------------------------------------------------------------------
// Live-room table

CRoom* Room_Live(int32_t index) {
    return (index >= 0 && index < (int32_t)g_LiveRooms.size()) ? g_LiveRooms[(size_t)index] : nullptr;
}

int32_t Room_LiveCount() { return (int32_t)g_LiveRooms.size(); }

void Room_SizeLiveTable(int32_t count) {
    if (count > (int32_t)g_LiveRooms.size()) g_LiveRooms.resize((size_t)count, nullptr);
}

void Room_SetLive(int32_t index, CRoom* room) {
    if (index < 0) return;
    Room_SizeLiveTable(index + 1);
    g_LiveRooms[(size_t)index] = room;
}

void Room_FreeLiveTable() {
    for (size_t i = 0; i < g_LiveRooms.size(); ++i) {
        CRoom* room = g_LiveRooms[i];
        g_LiveRooms[i] = nullptr;
        if (room == g_RunRoom) g_RunRoom = nullptr;
        delete room;
    }
    g_LiveRooms.clear();
}

// ---------------------------------------------------------------------------
// Lists

void Room_InsertByDepth(CRoom* room, CInstance* inst) {
    CInstance* after = room->active.tail;
    while (after && after->sortDepth > inst->depth) after = after->prevInRoom;
    LinkAfter(room->active, after, inst);
    inst->sortDepth = inst->depth;
}

void Room_AppendDeactivated(CRoom* room, CInstance* inst) { LinkAfter(room->deactivated, room->deactivated.tail, inst); }

void Room_UnlinkFromList(CRoom* room, CInstance* inst) {
    if (inst->instanceFlags & INSTANCE_DEACTIVATED) Unlink(room->deactivated, inst);
    else Unlink(room->active, inst);
}

CInstance* Room_ActiveAt(const CRoom* room, int32_t n) {
    if (!room || n < 0 || n >= room->active.count) return nullptr;
    CInstance* inst = room->active.head;
    while (inst && n-- > 0) inst = inst->nextInRoom;
    return inst;
}

void Room_ApplyActivationChanges(CRoom* room) {
    if (!room) return;
    std::vector<CInstance*> moveIn, moveOut;
    for (CInstance* inst = room->deactivated.head; inst; inst = inst->nextInRoom)
        if (!(inst->instanceFlags & INSTANCE_DEACTIVATE_REQUEST)) moveIn.push_back(inst);
    for (CInstance* inst = room->active.head; inst; inst = inst->nextInRoom)
        if (inst->instanceFlags & INSTANCE_DEACTIVATE_REQUEST) moveOut.push_back(inst);
    for (CInstance* inst : moveIn) {
        Layer_UpdateInstanceActivation(room, inst);
        Unlink(room->deactivated, inst);
        inst->instanceFlags &= ~INSTANCE_DEACTIVATED;
        Room_InsertByDepth(room, inst);
        if (inst->object) Object_AddInstance(inst->object, inst);
    }
    for (CInstance* inst : moveOut) {
        Layer_UpdateInstanceActivation(room, inst);
        Unlink(room->active, inst);
        Room_AppendDeactivated(room, inst);
        if (inst->object) Object_RemoveInstance(inst->object, inst);
        inst->instanceFlags |= INSTANCE_DEACTIVATED;
    }
}

void Run_ResortChangedDepths() {
    std::vector<CInstance*> list;
    list.swap(g_DepthChangedList);
    CRoom* room = g_RunRoom;
    if (!room) return;
    // Current games hand depth changes to the layer system; until it lands
    // the active list is kept in depth order for both kinds of game.
    // Instances on layers follow their new depth (a dynamic layer moves
    // with its single instance, or the instance changes layer).
    for (CInstance* inst : list) Layer_FollowInstanceDepth(room, inst);
    for (CInstance* inst : list)
        if (!(inst->instanceFlags & INSTANCE_DEACTIVATED)) Unlink(room->active, inst);
    for (CInstance* inst : list)
        if (!(inst->instanceFlags & INSTANCE_DEACTIVATED)) Room_InsertByDepth(room, inst);
}

void Run_ProcessPendingInstances() {
    ProfileScope marker(PROFILE_KIND_STAGE, PROFILE_STAGE_UPDATE_ACTIVE_LISTS);
    if (!g_ActivationChangedList.empty()) {
        Room_ApplyActivationChanges(g_RunRoom);
        g_ActivationChangedList.clear();
    }
    if (!g_ObjectChangedList.empty()) {
        std::vector<CInstance*> changed;
        changed.swap(g_ObjectChangedList);
        for (CInstance* inst : changed) {
            Instance_ApplyObjectChange(inst);
            if (g_RunRoom && !(inst->instanceFlags & (INSTANCE_DEACTIVATED | INSTANCE_DEACTIVATE_REQUEST))) {
                Room_UnlinkFromList(g_RunRoom, inst);
                Room_InsertByDepth(g_RunRoom, inst);
            }
        }
    }
    if (!g_DepthChangedList.empty()) Run_ResortChangedDepths();
    if (g_RoomsUpcalls.particlePendingChanges) g_RoomsUpcalls.particlePendingChanges();
    Audio_SyncPendingVoices();
}

// ---------------------------------------------------------------------------
// Copy and per-frame upkeep

void Room_Assign(CRoom* room, const RoomData* data, bool createInstances) {
    if (!data) return;
    room->index = data->index;
    room->data = data;
    room->name = data->name;
    room->caption = data->caption;
    room->hasCaption = true;
    room->width = data->width;
    room->height = data->height;
    room->speed = data->speed;
    room->persistent = data->persistent;
    room->colour = data->colour;
    room->showColour = data->showColour;
    room->creationCode = data->creationCode;
    room->physicsWorld = data->physicsWorld;
    room->gravityX = data->gravityX;
    room->gravityY = data->gravityY;
    room->pixelsToMetres = data->pixelsToMetres;
    if (g_RoomsUpcalls.physicsRoomSetup) g_RoomsUpcalls.physicsRoomSetup(room);
    room->enableViews = data->enableViews;
    room->clearViewBackground = data->clearViewBackground;
    room->clearDisplayBuffer = data->clearDisplayBuffer;
    for (size_t i = 0; i < 8 && i < data->backgrounds.size(); ++i) {
        const RoomBackgroundData& s = data->backgrounds[i];
        RoomBackground& b = room->backgrounds[i];
        b.visible = s.visible;
        b.foreground = s.foreground;
        b.index = s.index;
        b.x = (float)s.x;
        b.y = (float)s.y;
        b.tileH = s.tileH;
        b.tileV = s.tileV;
        b.hspeed = (float)s.speedH;
        b.vspeed = (float)s.speedV;
    }
    for (size_t i = 0; i < 8 && i < data->views.size(); ++i) {
        const RoomViewData& s = data->views[i];
        RoomView& v = room->views[i];
        v.visible = s.enabled;
        v.xview = (float)s.viewX;
        v.yview = (float)s.viewY;
        v.wview = (float)s.viewW;
        v.hview = (float)s.viewH;
        v.xport = s.portX;
        v.yport = s.portY;
        v.wport = s.portW;
        v.hport = s.portH;
        v.hborder = s.borderX;
        v.vborder = s.borderY;
        v.hspeed = s.speedX;
        v.vspeed = s.speedY;
        v.object = s.followObject;
    }
    // The live room's layers are copies of the room's template layers.
    if (CRoom* layers = Layer_GetTemplateRoom(data->index)) Room_CopyLayers(room, layers);
    if (!createInstances) return;
    room->createdIds.clear();
    room->createdIds.reserve(data->instances.size());
    for (const RoomInstanceData& r : data->instances) {
        if (r.objectIndex < 0 || Run_CarryHasId(r.id)) continue;
        CInstance* inst = new CInstance((float)r.x, (float)r.y, r.id, r.objectIndex, true);
        inst->creationCode = Code_GetByIndex(r.creationCode);
        inst->preCreateCode = Code_GetByIndex(r.preCreateCode);
        Instance_SetImageXScale(inst, r.scaleX);
        Instance_SetImageYScale(inst, r.scaleY);
        inst->image_speed = r.imageSpeed;
        inst->image_index = (float)r.imageIndex;
        inst->image_blend = r.colour & 0xFFFFFF;
        inst->image_alpha = (float)((r.colour >> 24) & 0xFF) / 255.0f;
        Instance_SetImageAngle(inst, r.angle);
        Room_AddExistingInstance(room, inst);
        room->createdIds.push_back(r.id);
    }
    room->tiles.clear();
    for (const RoomTileData& t : data->tiles) {
        RoomTile tile;
        tile.x = (float)t.x;
        tile.y = (float)t.y;
        tile.background = t.background;
        tile.sourceX = t.sourceX;
        tile.sourceY = t.sourceY;
        tile.width = t.width;
        tile.height = t.height;
        tile.depth = (float)t.depth;
        tile.id = t.id;
        tile.xscale = t.scaleX;
        tile.yscale = t.scaleY;
        tile.blend = t.colour & 0xFFFFFF;
        tile.alpha = (float)((t.colour >> 24) & 0xFF) / 255.0f;
        room->tiles.push_back(tile);
    }
}

void Room_ScrollBackgrounds(CRoom* room) {
    if (!room) return;
    for (RoomBackground& b : room->backgrounds) {
        b.x += b.hspeed;
        b.y += b.vspeed;
    }
}

void Room_SortTilesByDepth(CRoom* room) {
    // Greatest depth first; equal depths keep their order.
    std::stable_sort(room->tiles.begin(), room->tiles.end(),
                     [](const RoomTile& a, const RoomTile& b) { return a.depth > b.depth; });
}
