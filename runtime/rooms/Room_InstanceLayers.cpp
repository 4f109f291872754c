// Instances on layers: binding, automatic placement on dynamic layers,
// following depth changes and keeping a layer's instance elements in
// activation order.
//
// Binding invariant: an instance is on at most one layer; its on-a-layer
// flag, its layer id, its instance element's `instance` and the room's
// instance-element map entry change together.
#include <cmath>

#include "runtime/rooms/Instance.h"
#include "runtime/rooms/InstanceLifetime.h"
#include "runtime/rooms/InstanceLists.h"
#include "runtime/rooms/Room.h"
#include "runtime/rooms/Room_Layers.h"
#include "runtime/core/Console.h"

namespace {

// Takes an element out of the maps and its layer and returns it to its pool.
void DropInstanceElement(CRoom* room, CLayerInstanceElement* e) {
    Room_ForgetElement(room, e);
    Room_ForgetInstanceElement(room, e);
    Layer_UnlinkElement(e->layer, e);
    ElementPool_Release(e);
}

void MoveToEnd(CLayer* layer, CLayerElement* e) {
    if (layer->elements.last == e) return;
    Layer_UnlinkElement(layer, e);
    LayerElementList& list = layer->elements;
    e->prev = list.last;
    e->next = nullptr;
    if (list.last) list.last->next = e;
    else list.first = e;
    list.last = e;
    ++list.count;
}

void MoveToFront(CLayer* layer, CLayerElement* e) {
    if (layer->elements.first == e) return;
    Layer_UnlinkElement(layer, e);
    LayerElementList& list = layer->elements;
    e->prev = nullptr;
    e->next = list.first;
    if (list.first) list.first->prev = e;
    else list.last = e;
    list.first = e;
    ++list.count;
}

}  // namespace

void Layer_AddInstanceAuto(CRoom* room, CInstance* inst) {
    if (!Layer_IsSystemOn() || !room || !inst || (inst->instanceFlags & INSTANCE_ON_LAYER)) return;
    CLayer* layer = inst->layer != -1 ? Layer_FindById(room, inst->layer) : nullptr;
    if (!layer) {
        int32_t d = (int32_t)std::trunc(inst->depth);
        for (CLayer* l = room->firstLayer; l; l = l->next) {
            if (l->depth > d) break;
            if (l->depth == d && l->dynamic) {
                layer = l;
                break;
            }
        }
        if (!layer) layer = Layer_CreateDynamic(room, d);
    }
    Layer_AddInstance(room, layer, inst);
}

void Layer_AddInstance(CRoom* room, CLayer* layer, CInstance* inst) {
    if (!room || !layer || !inst || (inst->instanceFlags & INSTANCE_ON_LAYER)) return;
    CLayerInstanceElement* e = Room_FindInstanceElement(room, inst->id);
    bool reused = e != nullptr;
    if (reused) {
        if (e->instance) {
            DebugConsole.Output("Attempting to add instance %d multiple times to a layer\n", inst->id);
            return;
        }
        // An element placed earlier by id only: its own layer wins.
        if (e->layer) layer = e->layer;
    } else {
        e = LayerElement_AllocInstance();
        e->id = Layer_TakeElementId();
        e->instanceId = inst->id;
    }
    e->instance = inst;
    inst->instanceFlags |= INSTANCE_ON_LAYER;
    inst->layer = layer->id;
    inst->depth = (float)layer->depth;
    e->isSetUp = 1;
    if (!reused) {
        Layer_InsertElement(room, layer, e, (inst->instanceFlags & INSTANCE_DEACTIVATED) != 0);
    } else if (inst->instanceFlags & INSTANCE_DEACTIVATE_REQUEST) {
        MoveToEnd(layer, e);
    }
}

void Layer_RemoveInstance(CRoom* room, CLayer* layer, CInstance* inst) {
    if (!room || !layer || !inst || !(inst->instanceFlags & INSTANCE_ON_LAYER)) return;
    CLayerInstanceElement* e = Room_FindInstanceElement(room, inst->id);
    if (!e || !e->layer) return;
    if (e->layer != layer) {
        DebugConsole.Output("Layer system integrity compromised, instance %d not on layer %d\n", inst->id, layer->id);
        return;
    }
    DropInstanceElement(room, e);
    inst->instanceFlags &= ~INSTANCE_ON_LAYER;
    inst->layer = -1;
    if (layer->dynamic && layer->elements.count == 0) Layer_DestroyById(room, layer->id);
}

void Room_RemoveInstanceFromLayer(CRoom* room, CInstance* inst) {
    if (!room || !inst) return;
    if (!(inst->instanceFlags & INSTANCE_ON_LAYER)) {
        // Not bound, but an element may still name it (placed by id only).
        CLayerInstanceElement* e = Room_FindInstanceElement(room, inst->id);
        if (e && e->instance == inst) e->instance = nullptr;
        return;
    }
    CLayer* layer = Layer_FindById(room, inst->layer);
    if (layer) {
        Layer_RemoveInstance(room, layer, inst);
        if (!(inst->instanceFlags & INSTANCE_ON_LAYER)) return;
    }
    // Its layer is gone (or does not hold it): only the binding goes.
    CLayerInstanceElement* e = Room_FindInstanceElement(room, inst->id);
    if (e && e->instance == inst) e->instance = nullptr;
    inst->instanceFlags &= ~INSTANCE_ON_LAYER;
    inst->layer = -1;
}

int32_t Room_GetInstanceLayerId(CRoom* room, int32_t instanceId) {
    CLayerInstanceElement* e = Room_FindInstanceElement(room, instanceId);
    return e && e->layer ? e->layer->id : -1;
}

void Layer_FollowInstanceDepth(CRoom* room, CInstance* inst) {
    if (!room || !inst || !(inst->instanceFlags & INSTANCE_ON_LAYER)) return;
    CLayer* layer = Layer_FindById(room, inst->layer);
    if (!layer) return;
    if ((int32_t)std::trunc(inst->depth) == layer->depth) return;
    if (std::fabs((double)inst->depth - (double)layer->depth) < 20.0 && layer->dynamic &&
        layer->elements.count == 1) {
        CLayerInstanceElement* e = Room_FindInstanceElement(room, inst->id);
        if (e && layer->elements.first == e) Layer_SetDepth(room, layer, (int32_t)std::trunc(inst->depth), true);
        return;
    }
    Layer_RemoveInstance(room, layer, inst);
    inst->instanceFlags &= ~INSTANCE_ON_LAYER;
    inst->layer = -1;
    Layer_AddInstanceAuto(room, inst);
}

void Layer_UpdateInstanceActivation(CRoom* room, CInstance* inst) {
    if (!Layer_IsSystemOn() || !room || !inst) return;
    CLayerInstanceElement* e = Room_FindInstanceElement(room, inst->id);
    if (!e || !e->layer) return;
    if (inst->instanceFlags & INSTANCE_DEACTIVATE_REQUEST) MoveToEnd(e->layer, e);
    else MoveToFront(e->layer, e);
}

void Layer_MoveInstanceToLayerId(CInstance* inst, int32_t id) {
    CRoom* room = g_RunRoom;
    if (!inst) return;
    CLayer* layer = Layer_FindById(room, id);
    if (!layer || !Layer_IsSystemOn()) {
        inst->layer = id;
        return;
    }
    if ((inst->instanceFlags & INSTANCE_ON_LAYER) && inst->layer == id) return;
    Room_RemoveInstanceFromLayer(room, inst);
    Layer_AddInstance(room, layer, inst);
}

bool Layer_ExistsInCurrentRoom(int32_t id) { return Layer_FindById(g_RunRoom, id) != nullptr; }

CInstance* Room_AddInstanceOnLayer(CRoom* room, float x, float y, CLayer* layer, int32_t object) {
    if (!room || !layer) return nullptr;
    CInstance* inst = new CInstance(x, y, ++g_LastInstanceId, object, true);
    inst->depth = (float)layer->depth;
    inst->layer = layer->id;
    Room_AddExistingInstance(room, inst);
    // Placed only while the room's layers are live; bind it now otherwise too.
    if (!(inst->instanceFlags & INSTANCE_ON_LAYER)) Layer_AddInstance(room, layer, inst);
    return inst;
}

bool LayerInstance_BindAtSetup(CRoom* room, CLayerInstanceElement* e) {
    if (!room || e->instanceId < 0) return false;
    CInstance* inst = InstanceMap_Find(e->instanceId);
    if (!inst) return false;
    if ((inst->instanceFlags & INSTANCE_ON_LAYER) && inst->layer != -1) {
        CLayer* current = Layer_FindById(room, inst->layer);
        if (current) {
            for (CLayerElement* x = current->elements.first; x; x = x->next) {
                if (x == e || x->kind != LAYER_ELEMENT_INSTANCE) continue;
                auto* other = static_cast<CLayerInstanceElement*>(x);
                if (other->instance != inst) continue;
                // The map entry already names the element being set up.
                Room_ForgetElement(room, other);
                Layer_UnlinkElement(current, other);
                bool emptied = current->dynamic && current->elements.count == 0 && current != e->layer;
                ElementPool_Release(other);
                if (emptied) Layer_DestroyById(room, current->id);
                break;
            }
        }
    }
    e->instance = inst;
    inst->instanceFlags |= INSTANCE_ON_LAYER;
    inst->layer = e->layer ? e->layer->id : -1;
    return true;
}

void LayerInstance_UnbindAtTeardown(CRoom*, CLayerInstanceElement* e) {
    CInstance* inst = e->instance;
    if (inst) {
        inst->instanceFlags &= ~INSTANCE_ON_LAYER;
        inst->layer = -1;
    }
    e->instance = nullptr;
}
