// Drawing rooms with layers: the layer walk, layer scripts, effect handlers
// and shaders, and the draw-event walks over layers.
#include "runtime/values/Method.h"
#include "runtime/values/ObjectBase.h"
#include "runtime/values/RValue.h"
#include "runtime/graphics/Camera.h"
#include "runtime/graphics/Shader.h"
#include "runtime/graphics/VertexBatch.h"
#include "runtime/rooms/EffectsManager.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/ObjectDefinition.h"
#include "runtime/rooms/ObjectTable.h"
#include "runtime/rooms/Object_Lists.h"
#include "runtime/rooms/Room.h"
#include "runtime/rooms/Room_DrawInternal.h"
#include "runtime/rooms/Room_Elements.h"
#include "runtime/rooms/Room_Layers.h"
#include "runtime/values/ScriptTable.h"
#include "runtime/rooms/RoomsUpcalls.h"

namespace {

// An instance its sequence draws has both of these set: its layer skips it.
constexpr uint32_t INSTANCE_SEQUENCE_OWNED = 0x800000;
// Set on the shared layer script instance while a layer script runs.
constexpr uint32_t INSTANCE_RUNNING_LAYER_SCRIPT = 0x400;

// Publishes the layer and event for scripts and handlers; restores them on
// every way out.
struct LayerEventScope {
    int32_t layer, type, subtype;
    LayerEventScope(int32_t layerId, int32_t t, int32_t s)
        : layer(g_RoomDrawState.currentLayer), type(g_RoomDrawState.eventType), subtype(g_RoomDrawState.eventSubtype) {
        g_RoomDrawState.currentLayer = layerId;
        g_RoomDrawState.eventType = t;
        g_RoomDrawState.eventSubtype = s;
    }
    ~LayerEventScope() {
        g_RoomDrawState.currentLayer = layer;
        g_RoomDrawState.eventType = type;
        g_RoomDrawState.eventSubtype = subtype;
    }
    LayerEventScope(const LayerEventScope&) = delete;
    LayerEventScope& operator=(const LayerEventScope&) = delete;
};

float LayerDrawDepth(const CLayer* layer) { return g_ForceDrawDepth ? g_ForcedDrawDepth : (float)layer->depth; }

ElementViewRect ElementRect(const RoomViewRect& r) { return ElementViewRect{r.x1, r.y1, r.x2, r.y2}; }

bool IsMethodValue(const RValue* v) {
    return (v->kind & KIND_MASK) == VALUE_OBJECT && ObjectBase_IsMethod(v->obj);
}

// Everything a layer does before its content, and after it. The effect
// host that began the layer ends it, even when a script of the layer changes
// the layer's effect in between (a begun filter holds a render target).
QVObjectBase* LayerBegin(CLayer* layer, int32_t type, int32_t subtype) {
    QVObjectBase* effect = Layer_CallEffectHandler(layer, nullptr, "layer_begin", type, subtype);
    Layer_SetShader(layer->shader);
    Layer_RunScript(layer->id, &layer->beginScript, type, subtype);
    return effect;
}

void LayerEnd(CLayer* layer, QVObjectBase* effect, int32_t type, int32_t subtype) {
    Layer_RunScript(layer->id, &layer->endScript, type, subtype);
    Layer_ResetShader(layer->shader);
    if (effect) Layer_CallEffectHandler(layer, effect, "layer_end", type, subtype);
}

void DrawElement(CRoom* room, CLayer* layer, CLayerElement* e, const ElementViewRect& view) {
    switch (e->kind) {
    case LAYER_ELEMENT_BACKGROUND:
        BackgroundElement_Draw(static_cast<CLayerBackgroundEntry*>(e), layer, room, view);
        break;
    case LAYER_ELEMENT_OLDTILELIST:
        LegacyTileList_Draw(static_cast<CLayerOldTilemapElement*>(e), layer, view);
        break;
    case LAYER_ELEMENT_TILE:
        TileElement_Draw(static_cast<TileElement*>(e), layer, view);
        break;
    case LAYER_ELEMENT_SPRITE:
        SpriteElement_Draw(static_cast<CLayerSpriteElement*>(e), layer);
        break;
    case LAYER_ELEMENT_TILEMAP:
        TilemapElement_Draw(static_cast<TilemapElement*>(e), layer, view);
        break;
    case LAYER_ELEMENT_PARTICLESYSTEM:
        if (g_RoomsUpcalls.particleSystemDraw)
            g_RoomsUpcalls.particleSystemDraw(static_cast<CLayerParticleElement*>(e)->systemIndex);
        break;
    case LAYER_ELEMENT_SEQUENCE:
        if (g_RoomsUpcalls.sequenceElementDraw)
            g_RoomsUpcalls.sequenceElementDraw(static_cast<CLayerSequenceElement*>(e), layer);
        break;
    default:
        break;
    }
}

// The full walk: every visible layer, each layer's leading run of instance
// elements (deactivated instances sit at the end of the list, so the first
// one ends the run).
void FullLayerWalk(CRoom* room, DrawEventWalk& walk) {
    for (CLayer* layer = room->lastLayer; layer;) {
        CLayer* next = layer->prev;
        if (layer->visible) {
            QVObjectBase* effect = LayerBegin(layer, walk.type, walk.subtype);
            if (walk.setDepth) Graphics_SetDepth(LayerDrawDepth(layer));
            for (CLayerElement* e = layer->elements.first; e;) {
                CLayerElement* following = e->next;
                if (e->kind != LAYER_ELEMENT_INSTANCE) break;
                CInstance* inst = static_cast<CLayerInstanceElement*>(e)->instance;
                if (inst) {
                    if (inst->instanceFlags & INSTANCE_DEACTIVATE_REQUEST) break;
                    RoomDraw_PerformWalkEvent(walk, inst);
                }
                e = following;
            }
            LayerEnd(layer, effect, walk.type, walk.subtype);
        }
        layer = next;
    }
}

// The instance that alone has the event, when exactly one object has it and
// that object has exactly one live instance. *full is set when the full walk
// is needed instead.
CInstance* SoleInstanceWithEvent(int32_t type, int32_t subtype, bool* full) {
    *full = false;
    const EventObjectList* list = Object_EventList(type, subtype);
    if (!list || list->count <= 0 || !list->objects) return nullptr;
    for (int32_t i = 0; i < list->count; ++i) {
        ObjectDefinition* def = Object_Get(list->objects[i]);
        if (!def) continue;
        SLinkedListNode* node = def->ownInstances.head;
        CInstance* first = node ? node->element : nullptr;
        if (!first || (first->instanceFlags & (INSTANCE_MARKED | INSTANCE_DESTROY_DEFERRED))) continue;
        if (list->count == 1 && !node->next) return first;
        *full = true;
        return nullptr;
    }
    return nullptr;
}

}  // namespace

bool Room_HasLayers(const CRoom* room) { return room && room->firstLayer; }

void Room_DrawLayers(const RoomViewRect& rect) {
    CRoom* room = g_RunRoom;
    if (!room) return;
    const ElementViewRect view = ElementRect(rect);
    struct WalkScope {
        WalkScope() { ++g_RoomDrawState.layerWalkDepth; }
        ~WalkScope() { --g_RoomDrawState.layerWalkDepth; }
    } walkScope;
    for (CLayer* layer = room->lastLayer; layer;) {
        // A layer script may move this layer; the walk goes on from where it was.
        CLayer* next = layer->prev;
        if (layer->visible) {
            Graphics_SetDepth(LayerDrawDepth(layer));
            QVObjectBase* effect = LayerBegin(layer, EVENT_DRAW, 0);
            for (CLayerElement* e = layer->elements.first; e;) {
                CLayerElement* following = e->next;
                if (e->kind == LAYER_ELEMENT_INSTANCE) {
                    CInstance* inst = static_cast<CLayerInstanceElement*>(e)->instance;
                    if (inst) {
                        const uint32_t flags = inst->instanceFlags;
                        if (flags & INSTANCE_DEACTIVATE_REQUEST) break;
                        const bool sequenceDraws =
                            (flags & INSTANCE_SEQUENCE_OWNED) && (flags & INSTANCE_DRAWN_BY_SEQUENCE);
                        if (Instance_IsDrawable(inst) && !sequenceDraws) Room_DrawInstance(inst);
                    }
                } else {
                    DrawElement(room, layer, e, view);
                }
                e = following;
            }
            LayerEnd(layer, effect, EVENT_DRAW, 0);
        }
        layer = next;
    }
    VertexBatch_Flush();
}

void RoomDraw_LayerEventWalk(const RoomViewRect&, DrawEventWalk& walk) {
    CRoom* room = g_RunRoom;
    if (!room) return;
    if (Layer_GetSharedScriptInstance()) {
        FullLayerWalk(room, walk);
        return;
    }
    bool full = false;
    CInstance* candidate = SoleInstanceWithEvent(walk.type, walk.subtype, &full);
    if (full) {
        FullLayerWalk(room, walk);
        return;
    }
    if (!candidate) return;
    CLayer* layer = Layer_FindById(room, candidate->layer);
    if (!layer || !layer->visible) return;
    QVObjectBase* effect = LayerBegin(layer, walk.type, walk.subtype);
    if (Instance_IsDrawable(candidate) && Object_HasEvent(candidate->object, walk.type, walk.subtype)) {
        if (walk.setDepth) Graphics_SetDepth(LayerDrawDepth(layer));
        RoomDraw_PerformWalkEvent(walk, candidate);
    }
    LayerEnd(layer, effect, walk.type, walk.subtype);
}

// ---------------------------------------------------------------------------
// Layer scripts, effect handlers and shaders

void Layer_RunScript(int32_t layerId, const RValue* script, int32_t type, int32_t subtype) {
    if (!script) return;
    LayerEventScope scope(layerId, type, subtype);
    RValue result = RValue_Undefined();
    if (IsMethodValue(script)) {
        CInstance* self = g_CameraManager.scriptInstance;
        Method_Call((QVObjectBase*)self, (QVObjectBase*)self, &result, 0, script, nullptr);
        RValue_Free(&result);
        return;
    }
    const uint32_t k = script->kind & KIND_MASK;
    double d = (k == VALUE_REAL || k == VALUE_BOOL) ? script->real
               : k == VALUE_INT32                   ? (double)script->v32
               : k == VALUE_INT64                   ? (double)script->v64
                                                    : -1.0;
    const int32_t index = (int32_t)d;
    if (index == -1) return;
    Layer_EnsureSharedScriptInstance();
    CInstance* self = Layer_GetSharedScriptInstance();
    if (!self) return;
    const uint32_t keptFlag = self->instanceFlags & INSTANCE_RUNNING_LAYER_SCRIPT;
    self->instanceFlags |= INSTANCE_RUNNING_LAYER_SCRIPT;
    self->layer = layerId;
    Script_Perform(index, (QVObjectBase*)self, (QVObjectBase*)self, 0, &result, nullptr);
    // The script may have ended the room, which drops the shared instance.
    if (CInstance* still = Layer_GetSharedScriptInstance(); still == self) {
        self->instanceFlags = (self->instanceFlags & ~INSTANCE_RUNNING_LAYER_SCRIPT) | keptFlag;
        self->layer = -1;
    }
    RValue_Free(&result);
}

QVObjectBase* Layer_CallEffectHandler(CLayer* layer, QVObjectBase* host, const char* name, int32_t type,
                                      int32_t subtype) {
    if (!layer || !name) return nullptr;
    if (!host) host = Layer_EnabledEffectHost(layer);
    if (!host) return nullptr;
    LayerEventScope scope(layer->id, type, subtype);
    RValue id = RValue_Int32(layer->id);
    FilterHost_CallHandler(host, name, 1, &id);
    return host;
}

void Layer_SetShader(int32_t shader) {
    if (shader == -1) return;
    // A layer naming a shader that does not exist draws without one.
    Shader* s = Shader_Get(shader);
    if (!s) return;
    VertexBatch_Flush();
    Shader_SetPending(s);
    Shader_ApplyIfPending();
}

void Layer_ResetShader(int32_t shader) {
    if (shader == -1) return;
    VertexBatch_Flush();
    Shader_SetPending(nullptr);
    Shader_ApplyIfPending();
}
