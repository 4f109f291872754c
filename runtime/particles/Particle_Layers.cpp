// Particle systems as elements of room layers.
//
// In layer mode every system has one particle-system element on a layer of
// the current room, except between the end of a room and the start of the
// next, when persistent systems have none and remember the name of the layer
// they were on. Placing an element "at a depth" puts it on the runner-made
// layer of exactly that depth, made when missing.
//
// An element is never taken out of its layer while the room's layers are
// being drawn (a Draw event may destroy or move a system whose element the
// layer walk is about to reach): it is detached from its system instead and
// removed with the next pending work after the drawing.
#include <algorithm>
#include <string>
#include <vector>

#include "runtime/particles/Particle.h"
#include "runtime/rooms/Room.h"
#include "runtime/rooms/Room_Draw.h"
#include "runtime/rooms/Room_Layers.h"

namespace {

struct LayerState {
    std::vector<std::string> savedNames;  // by system slot; empty: none
    std::vector<int32_t> pendingDepth;    // systems whose element follows a new depth
    std::vector<int32_t> retiredElements; // elements to remove once the drawing is over
};

LayerState& L() {
    static LayerState state;
    return state;
}

int32_t Trunc(float depth) { return (int32_t)depth; }

// Places a new element of the system at depth in the current room; its id, or -1.
int32_t PlaceAtDepth(int32_t system, int32_t depth) {
    CRoom* room = g_RunRoom;
    if (!room) return -1;
    CLayerParticleElement* e = LayerElement_AllocParticleSystem();
    e->systemIndex = system;
    int32_t id = Layer_AddElementAtDepth(room, depth, e, true, true);
    if (id < 0) ElementPool_Release(e);
    return id;
}

// Adds a new element of the system to the layer; its id, or -1.
int32_t AddToLayer(CRoom* room, CLayer* layer, int32_t system) {
    CLayerParticleElement* e = LayerElement_AllocParticleSystem();
    e->systemIndex = system;
    int32_t id = Layer_AddElement(room, layer, e, room == g_RunRoom);
    if (id < 0) ElementPool_Release(e);
    return id;
}

// Takes the element out of the current room, or detaches it from its system
// until the drawing is over.
void DestroyElement(int32_t id) {
    CRoom* room = g_RunRoom;
    if (id < 0 || !room) return;
    if (g_RoomDrawState.layerWalkDepth > 0) {
        if (auto* e = static_cast<CLayerParticleElement*>(Layer_FindElement(room, id))) {
            if (e->kind == LAYER_ELEMENT_PARTICLESYSTEM) e->systemIndex = -1;
            L().retiredElements.push_back(id);
        }
        return;
    }
    Layer_DestroyElement(room, id, true, false);
}

void RemoveRetiredElements() {
    std::vector<int32_t> ids;
    ids.swap(L().retiredElements);
    if (g_RunRoom)
        for (int32_t id : ids) Layer_DestroyElement(g_RunRoom, id, true, false);
}

}  // namespace

bool ParticleLayer_BeforeCreate(int32_t system, int32_t layer, int32_t* elementId, bool* fromLayer,
                                float* layerDepth) {
    *elementId = -1;
    *fromLayer = false;
    *layerDepth = 0;
    if (layer == -1) {
        *elementId = PlaceAtDepth(system, 0);
        return true;
    }
    CRoom* target = Layer_GetTargetRoom();
    CLayer* found = target ? Layer_FindById(target, layer) : nullptr;
    if (!found) return false;
    *fromLayer = true;
    if (target != g_RunRoom) {
        *elementId = PlaceAtDepth(system, 0);
        return true;
    }
    *elementId = AddToLayer(target, found, system);
    if (*elementId < 0) return false;
    *layerDepth = (float)found->depth;
    return true;
}

void ParticleLayer_AfterCreate(int32_t system, int32_t elementId) {
    if (ParticleSystem* s = ParticleSystem_Get(system)) s->elementId = elementId;
}

void ParticleSystem_SetLayer(int32_t system, int32_t layerId) {
    ParticleSystem* s = ParticleSystem_Get(system);
    if (!s || !Particle_LayerMode()) return;
    DestroyElement(s->elementId);
    s->elementId = -1;
    CRoom* target = Layer_GetTargetRoom();
    if (!target) return;
    CLayer* layer = Layer_FindById(target, layerId);
    if (layer && target == g_RunRoom) {
        s->elementId = AddToLayer(target, layer, system);
        if (s->elementId >= 0) s->depth = (float)layer->depth;
        // A failed add leaves the system without an element.
        return;
    }
    s->elementId = PlaceAtDepth(system, Trunc(s->depth));
}

int32_t ParticleSystem_GetLayer(int32_t system) {
    ParticleSystem* s = ParticleSystem_Get(system);
    if (!s || !g_RunRoom || s->elementId < 0) return -1;
    CLayer* layer = nullptr;
    if (!Layer_FindElement(g_RunRoom, s->elementId, &layer) || !layer) return -1;
    return layer->id;
}

void ParticleLayer_ReplaceAfterClear(int32_t system) {
    ParticleSystem* s = ParticleSystem_Get(system);
    if (!s) return;
    if (s->elementId >= 0 && g_RunRoom) {
        CLayer* layer = nullptr;
        if (Layer_FindElement(g_RunRoom, s->elementId, &layer) && layer && layer->depth == 0) return;
    }
    DestroyElement(s->elementId);
    s->elementId = PlaceAtDepth(system, 0);
}

void ParticleLayer_QueueDepthChange(int32_t system) {
    auto& q = L().pendingDepth;
    if (std::find(q.begin(), q.end(), system) == q.end()) q.push_back(system);
}

void ParticleSystem_ApplyDepthChange(int32_t system) {
    ParticleSystem* s = ParticleSystem_Get(system);
    if (!s) return;
    DestroyElement(s->elementId);
    s->elementId = PlaceAtDepth(system, Trunc(s->depth));
}

void Particle_ProcessPendingDepthChanges() {
    if (g_RoomDrawState.layerWalkDepth == 0) RemoveRetiredElements();
    std::vector<int32_t> queue;
    queue.swap(L().pendingDepth);
    for (int32_t system : queue) ParticleSystem_ApplyDepthChange(system);
}

void Particle_ResetPendingDepthChanges() { L().pendingDepth.clear(); }

void ParticleLayer_Destroy(int32_t system) {
    ParticleSystem* s = ParticleSystem_Get(system);
    if (!s) return;
    DestroyElement(s->elementId);
    s->elementId = -1;
    s->destroyAtRoomEnd = false;
}

void ParticleLayer_Reset() {
    L().savedNames.clear();
    L().pendingDepth.clear();
    L().retiredElements.clear();
}

void Particle_RoomEnd() {
    if (!Particle_LayerMode()) return;
    RemoveRetiredElements();
    CRoom* room = g_RunRoom;
    auto& names = L().savedNames;
    names.assign((size_t)ParticleSystem_SlotCount(), std::string());
    for (int32_t i = 0; i < ParticleSystem_SlotCount(); ++i) {
        ParticleSystem* s = ParticleSystem_Get(i);
        if (!s) continue;
        CLayer* layer = nullptr;
        if (s->elementId >= 0 && room) {
            Layer_FindElement(room, s->elementId, &layer);
            std::string name = layer && !layer->dynamic && layer->name ? layer->name : "";
            Layer_DestroyElement(room, s->elementId, true, false);
            s->elementId = -1;
            names[(size_t)i] = name;
        }
        if (s->destroyAtRoomEnd) {
            ParticleSystem_Destroy(i);
            names[(size_t)i].clear();
        }
    }
}

void Particle_RoomStart() {
    if (!Particle_LayerMode()) return;
    CRoom* room = g_RunRoom;
    auto& names = L().savedNames;
    if (names.size() < (size_t)ParticleSystem_SlotCount()) names.resize((size_t)ParticleSystem_SlotCount());
    for (int32_t i = 0; i < ParticleSystem_SlotCount(); ++i) {
        ParticleSystem* s = ParticleSystem_Get(i);
        if (!s || s->elementId != -1 || !room) continue;
        const std::string& name = names[(size_t)i];
        if (!name.empty()) {
            CLayer* layer = Layer_FindByName(room, name.c_str());
            if (!layer) layer = Layer_Create(room, Trunc(s->depth), name.c_str());
            if (layer) s->elementId = AddToLayer(room, layer, i);
        }
        if (s->elementId == -1) s->elementId = PlaceAtDepth(i, Trunc(s->depth));
    }
    names.clear();
}
