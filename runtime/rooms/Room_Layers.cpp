// Room layers and elements: records, pools, maps, ordering, element life.
#include "runtime/rooms/Room_Layers.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/values/Error.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/GC.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/Struct.h"
#include "runtime/values/WeakRef.h"
#include "runtime/graphics/Camera.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/InstanceLifetime.h"
#include "runtime/rooms/InstanceLists.h"
#include "runtime/rooms/ObjectTable.h"
#include "runtime/rooms/Room.h"
#include "runtime/datafile/GameData.h"
#include "runtime/datafile/GameHeader.h"
#include "runtime/core/RobinHoodMap.h"
#include "runtime/rooms/RoomsUpcalls.h"

// ---- The garbage-collector proxy of a layer -----------------------------------
// Keeps the method values a layer holds (scripts, effect) reachable for the
// collector: it lives in the container of kept objects and marks them.
class Layer_GCProxy : public QVObjectBase {
public:
    explicit Layer_GCProxy(CLayer* l) : QVObjectBase(0, VALUE_UNSET), layer(l) {
        objectKind = OBJECT_KIND_CONTAINER;
        GC_RegisterNew(this);
        GCObjectContainer_Add(this);
    }
    bool Mark(uint32_t* bitmap, int bits) override {
        bool marked = QVObjectBase::Mark(bitmap, bits);
        if (!marked || !layer) return marked;
        GC_MarkValue(&layer->beginScript, this);
        GC_MarkValue(&layer->endScript, this);
        GC_MarkValue(&layer->effect, this);
        return marked;
    }
    void Free(bool flag) override {
        ObjectBase_FreeMembers(this, flag, nullptr);
        delete this;
    }
    void FreeDeferred(bool flag, void* decrefList) override {
        ObjectBase_FreeMembers(this, flag, static_cast<DecrefList*>(decrefList));
        delete this;
    }
    CLayer* layer;
};

struct RoomLayerMaps {
    RobinHoodMap<int32_t, CLayer*, IntKeyHash> layers{128};
    RobinHoodMap<int32_t, CLayerElement*, IntKeyHash> elements{128};
    RobinHoodMap<int32_t, CLayerInstanceElement*, IntKeyHash> instances{128};
};

bool g_ForceDrawDepth = false;
float g_ForcedDrawDepth = 0.0f;
uint32_t g_TilemapGlobalMask = TILEMAP_DEFAULT_MASK;
int32_t g_LayerTargetRoom = -1;

namespace {

bool g_LayerSystemOn = false;
int32_t g_HighestDataLayerId = 0;
int32_t g_LastRuntimeLayerId = 0;
int32_t g_NextElementId = 0;
CInstance* g_SharedScriptInstance = nullptr;
bool g_SharedScriptInstanceKept = false;  // in the keep-alive container

// A free list of records allocated in doubling blocks; records never go back
// to the allocator (the blocks stay listed, so they stay reachable).
template <typename T>
struct RecordPool {
    explicit RecordPool(int32_t firstBlock) : block(firstBlock) {}
    T* free = nullptr;
    int32_t block;
    std::vector<T*> blocks;

    T* Take() {
        if (!free) {
            T* records = new T[(size_t)block];
            blocks.push_back(records);
            for (int32_t i = block - 1; i >= 0; --i) Push(&records[i]);
            block *= 2;
        }
        T* r = free;
        free = static_cast<T*>(r->next);
        r->next = nullptr;
        return r;
    }
    void Push(T* r) {
        r->next = free;
        free = r;
    }
    void Release(T* r) {
        *r = T();
        Push(r);
    }
};

struct Pools {
    RecordPool<CLayer> layers{32};
    RecordPool<CLayerBackgroundEntry> backgrounds{32};
    RecordPool<CLayerInstanceElement> instances{256};
    RecordPool<CLayerOldTilemapElement> oldTiles{32};
    RecordPool<CLayerSpriteElement> sprites{64};
    RecordPool<TilemapElement> tilemaps{32};
    RecordPool<CLayerParticleElement> particles{32};
    RecordPool<TileElement> tiles{1024};
    RecordPool<CLayerSequenceElement> sequences{32};
    RecordPool<TileBlock> tileBlocks{32};
};
Pools* g_Pools = nullptr;

Pools& P() {
    if (!g_Pools) Layer_InitPools();
    return *g_Pools;
}

RoomLayerMaps& Maps(CRoom* room) {
    Room_InitLayerMaps(room);
    return *room->layerMaps;
}

bool AsciiEqualNoCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        unsigned char ca = (unsigned char)*a, cb = (unsigned char)*b;
        if (ca >= 'A' && ca <= 'Z') ca = (unsigned char)(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z') cb = (unsigned char)(cb - 'A' + 'a');
        if (ca != cb) return false;
        if (!ca) return true;
    }
}

char* CopyText(const char* s) {
    if (!s) return nullptr;
    size_t n = std::strlen(s) + 1;
    char* c = (char*)std::malloc(n);
    std::memcpy(c, s, n);
    return c;
}

bool InGameImage(const void* p) { return p && g_GameData.image.Owns(p); }

// Frees what the layer owns and drops its proxy (the collector frees it).
void Layer_Destroy(CLayer* layer) {
    if (layer->name && !InGameImage(layer->name)) std::free(layer->name);
    layer->name = nullptr;
    LayerEffectInfo_Free(layer->effectInfo);
    layer->effectInfo = nullptr;
    RValue_Free(&layer->beginScript);
    RValue_Free(&layer->endScript);
    RValue_Free(&layer->effect);
    if (layer->proxy) Layer_ReleaseProxy(layer->proxy);
    layer->proxy = nullptr;
}

bool InstanceActiveBound(const CLayerElement* e) {
    if (e->kind != LAYER_ELEMENT_INSTANCE) return false;
    const CInstance* inst = static_cast<const CLayerInstanceElement*>(e)->instance;
    return inst && !(inst->instanceFlags & INSTANCE_DEACTIVATE_REQUEST);
}
bool InstanceBoundNotInForce(const CLayerElement* e) {
    if (e->kind != LAYER_ELEMENT_INSTANCE) return false;
    const CInstance* inst = static_cast<const CLayerInstanceElement*>(e)->instance;
    return inst && !(inst->instanceFlags & INSTANCE_DEACTIVATED);
}
bool InstanceInForce(const CLayerElement* e) {
    if (e->kind != LAYER_ELEMENT_INSTANCE) return false;
    const CInstance* inst = static_cast<const CLayerInstanceElement*>(e)->instance;
    return inst && (inst->instanceFlags & INSTANCE_DEACTIVATED);
}

void LinkAfter(LayerElementList& list, CLayerElement* after, CLayerElement* e) {
    e->prev = after;
    e->next = after ? after->next : list.first;
    if (e->next) e->next->prev = e;
    else list.last = e;
    if (after) after->next = e;
    else list.first = e;
    ++list.count;
}

void LinkLayerAfter(CRoom* room, CLayer* after, CLayer* l) {
    l->prev = after;
    l->next = after ? after->next : room->firstLayer;
    if (l->next) l->next->prev = l;
    else room->lastLayer = l;
    if (after) after->next = l;
    else room->firstLayer = l;
    ++room->layerCount;
}

void UnlinkLayerFromList(CRoom* room, CLayer* l) {
    if (l->prev) l->prev->next = l->next;
    else if (room->firstLayer == l) room->firstLayer = l->next;
    if (l->next) l->next->prev = l->prev;
    else if (room->lastLayer == l) room->lastLayer = l->prev;
    l->next = l->prev = nullptr;
    --room->layerCount;
}

void RelinkElements(LayerElementList& list, const std::vector<CLayerElement*>& order) {
    list.first = list.last = nullptr;
    list.count = 0;
    for (CLayerElement* e : order) LinkAfter(list, list.last, e);
}

// Merges a dynamic layer into another dynamic layer of its new depth.
void MergeLayerInto(CRoom* room, CLayer* layer, CLayer* target) {
    std::vector<CLayerElement*> run1, run2, run3;
    CLayerElement* e = layer->elements.first;
    for (; e && InstanceBoundNotInForce(e); e = e->next) run1.push_back(e);
    for (; e && !InstanceInForce(e); e = e->next) run2.push_back(e);
    for (; e; e = e->next) run3.push_back(e);
    std::vector<CLayerElement*> ta, tb, tc;
    e = target->elements.first;
    for (; e && InstanceBoundNotInForce(e); e = e->next) ta.push_back(e);
    for (; e && !InstanceInForce(e); e = e->next) tb.push_back(e);
    for (; e; e = e->next) tc.push_back(e);
    std::vector<CLayerElement*> order;
    order.reserve((size_t)(layer->elements.count + target->elements.count));
    for (auto* v : {&run1, &ta, &run2, &tb, &run3, &tc}) order.insert(order.end(), v->begin(), v->end());
    for (CLayerElement* x = layer->elements.first; x; x = x->next) {
        x->layer = target;
        if (x->name && x->name == layer->name) x->name = target->name;
        if (x->kind == LAYER_ELEMENT_INSTANCE) {
            CInstance* inst = static_cast<CLayerInstanceElement*>(x)->instance;
            if (inst) inst->layer = target->id;
        }
    }
    RelinkElements(target->elements, order);
    layer->elements = LayerElementList();
    Room_UnlinkLayer(room, layer);
    LayerPool_Release(layer);
}

// The legacy tile list's blocks, filled from its source tiles.
void SetupLegacyTiles(CLayerOldTilemapElement* e) {
    LegacyTileSource* src = e->sourceTiles;
    int32_t n = src ? src->count : 0;
    e->tileCount = n;
    for (int32_t i = 0; i < n; ++i) {
        if (i % TILE_BLOCK_SLOTS == 0) {
            TileBlock* b = P().tileBlocks.Take();
            b->prev = e->blocks.last;
            b->next = nullptr;
            if (e->blocks.last) e->blocks.last->next = b;
            else e->blocks.first = b;
            e->blocks.last = b;
            ++e->blocks.count;
        }
        const uint32_t* w = src->words + (size_t)i * 12;
        LegacyTileSlot& s = e->blocks.last->slots[i % TILE_BLOCK_SLOTS];
        std::memcpy(&s.x, &w[0], 4);
        std::memcpy(&s.y, &w[1], 4);
        s.index = (int32_t)w[2];
        s.left = (int32_t)w[3];
        s.top = (int32_t)w[4];
        s.width = (int32_t)w[5];
        s.height = (int32_t)w[6];
        s.depth = (float)(int32_t)w[7];
        s.id = (int32_t)w[8];
        std::memcpy(&s.xscale, &w[9], 4);
        std::memcpy(&s.yscale, &w[10], 4);
        s.blend = w[11] & 0xFFFFFF;
        s.alpha = (float)(w[11] >> 24) / 255.0f;
        s.visible = 1;
        ++e->blocks.last->count;
    }
}

void ReleaseTileBlocks(TileBlockList& list) {
    TileBlock* b = list.first;
    while (b) {
        TileBlock* next = b->next;
        P().tileBlocks.Release(b);
        b = next;
    }
    list = TileBlockList();
}

// Frees what an element owns (kind by kind) and returns it to its pool.
void ReleaseElementRecord(CLayerElement* e) {
    switch (e->kind) {
    case LAYER_ELEMENT_BACKGROUND: {
        auto* b = static_cast<CLayerBackgroundEntry*>(e);
        delete b->background;
        P().backgrounds.Release(b);
        break;
    }
    case LAYER_ELEMENT_INSTANCE: P().instances.Release(static_cast<CLayerInstanceElement*>(e)); break;
    case LAYER_ELEMENT_OLDTILELIST: {
        auto* t = static_cast<CLayerOldTilemapElement*>(e);
        if (t->sourceTiles) {
            std::free(t->sourceTiles->words);
            delete t->sourceTiles;
        }
        ReleaseTileBlocks(t->blocks);
        P().oldTiles.Release(t);
        break;
    }
    case LAYER_ELEMENT_SPRITE: P().sprites.Release(static_cast<CLayerSpriteElement*>(e)); break;
    case LAYER_ELEMENT_TILEMAP: {
        auto* t = static_cast<TilemapElement*>(e);
        if (t->cells && !InGameImage(t->cells)) std::free(t->cells);
        P().tilemaps.Release(t);
        break;
    }
    case LAYER_ELEMENT_PARTICLESYSTEM: P().particles.Release(static_cast<CLayerParticleElement*>(e)); break;
    case LAYER_ELEMENT_TILE: P().tiles.Release(static_cast<TileElement*>(e)); break;
    case LAYER_ELEMENT_SEQUENCE: P().sequences.Release(static_cast<CLayerSequenceElement*>(e)); break;
    default: break;
    }
}

// Removes a known element: maps, tear-down, instance binding, list, pool.
// The instance it names is destroyed last, once the records are consistent,
// since its Destroy event may run scripts that touch the layers.
void RemoveElement(CRoom* room, CLayer* layer, CLayerElement* e, bool destroyInstance) {
    if (!LayerElementKind_Valid(e->kind)) return;
    Room_ForgetElement(room, e);
    LayerElement_Teardown(room, e);
    bool destroy = false;
    int32_t destroyId = -1;
    if (e->kind == LAYER_ELEMENT_INSTANCE) {
        auto* ie = static_cast<CLayerInstanceElement*>(e);
        Room_ForgetInstanceElement(room, ie);
        if (ie->instance) {
            ie->instance->instanceFlags &= ~INSTANCE_ON_LAYER;
            ie->instance->layer = -1;
        }
        // Only the current room's instances live in the runner's instance
        // map: an element of another room names an id, not an instance here.
        if (destroyInstance && ie->instanceId != -14 && room && room == g_RunRoom) {
            destroy = true;
            destroyId = ie->instanceId;
        }
    }
    Layer_UnlinkElement(layer, e);
    ReleaseElementRecord(e);
    if (destroy) {
        CInstance* inst = InstanceMap_Find(destroyId);
        if (inst && Instance_IsAlive(inst)) Instance_Destroy(inst);
    }
}

void SetScript(CLayer* layer, RValue* field, const RValue* v, const char* name) {
    if (!layer || !v) return;
    ScriptRef_Validate(v, name);
    if ((v->kind & KIND_MASK) == VALUE_OBJECT && !layer->proxy) layer->proxy = new Layer_GCProxy(layer);
    OwnerScope owner(layer->proxy);
    RValue_Copy(field, v);
    if (layer->proxy && (v->kind & KIND_MASK) == VALUE_OBJECT && v->obj) GC_WriteBarrier(layer->proxy, v->obj);
}

bool HasScript(const RValue& v) {
    uint32_t k = v.kind & KIND_MASK;
    if (k == VALUE_OBJECT) return v.obj && v.obj->objectKind == OBJECT_KIND_METHOD;
    if (k == VALUE_REAL || k == VALUE_BOOL || k == VALUE_INT32 || k == VALUE_INT64)
        return RValue_ToInt32(&v) >= 0;
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// Records

CLayer::CLayer() {
    beginScript = RValue_Real(-1);
    endScript = RValue_Real(-1);
    effect = RValue_Undefined();
}

// ---------------------------------------------------------------------------
// Global state

void Layer_SetSystemOn(bool on) { g_LayerSystemOn = on; }
bool Layer_IsSystemOn() { return g_LayerSystemOn; }
void Layer_SetSystemFromHeader() { g_LayerSystemOn = g_GameHeader.IsVersionTwo(); }

int32_t Layer_HighestDataLayerId() { return g_HighestDataLayerId; }
int32_t Layer_LastRuntimeLayerId() { return g_LastRuntimeLayerId; }
void Layer_RaiseDataIdFloor(int32_t id) { g_HighestDataLayerId = id; }
int32_t Layer_NextElementId() { return g_NextElementId; }
int32_t Layer_TakeElementId() { return g_NextElementId++; }

void Layer_ResetGlobals() {
    g_HighestDataLayerId = 0;
    g_LastRuntimeLayerId = 0;
    g_NextElementId = 0;
    g_LayerTargetRoom = -1;
    g_ForceDrawDepth = false;
    g_ForcedDrawDepth = 0.0f;
    g_TilemapGlobalMask = TILEMAP_DEFAULT_MASK;
}

CInstance* Layer_GetSharedScriptInstance() { return g_SharedScriptInstance; }

// The shared instance belongs to no room, so the keep-alive container holds
// it while the collector runs; dropping it lets the collector take it.
void Layer_EnsureSharedScriptInstance() {
    if (g_SharedScriptInstance) return;
    g_SharedScriptInstance = new CInstance(0, 0, 0, Object_InternalIndex(), false);
    g_SharedScriptInstanceKept = GC_IsPresent();
    if (g_SharedScriptInstanceKept) GCObjectContainer_Add(g_SharedScriptInstance);
}

void Layer_DropSharedScriptInstance() {
    CInstance* inst = g_SharedScriptInstance;
    g_SharedScriptInstance = nullptr;
    if (!inst) return;
    if (g_SharedScriptInstanceKept) GCObjectContainer_Remove(inst);
    g_SharedScriptInstanceKept = false;
    if (!GC_IsPresent()) GC_FreeObject(inst, false);
}

void Layer_InitPools() {
    if (!g_Pools) g_Pools = new Pools();
    Layer_DropSharedScriptInstance();
    g_TilemapGlobalMask = TILEMAP_DEFAULT_MASK;
}

// ---------------------------------------------------------------------------
// Room layer state

void Room_InitLayerMaps(CRoom* room) {
    if (room && !room->layerMaps) room->layerMaps = new RoomLayerMaps();
}

int32_t Room_ElementMapCapacity(const CRoom* room) {
    return room && room->layerMaps ? room->layerMaps->elements.Capacity() : 0;
}

void Room_AddSequenceElement(CRoom* room, int32_t id) {
    if (room) room->sequenceElements.push_back(id);
}
void Room_RemoveSequenceElement(CRoom* room, int32_t id) {
    if (!room) return;
    auto& v = room->sequenceElements;
    auto it = std::find(v.begin(), v.end(), id);
    if (it != v.end()) v.erase(it);
}
void Room_AddFxLayer(CRoom* room, int32_t id) {
    if (room) room->effectLayers.push_back(id);
}
void Room_RemoveFxLayer(CRoom* room, int32_t id) {
    if (!room) return;
    auto& v = room->effectLayers;
    v.erase(std::remove(v.begin(), v.end(), id), v.end());
}
void Room_ClearFxLayers(CRoom* room) {
    if (room) room->effectLayers.clear();
}

bool Room_LayerElementsLive(const CRoom* room) { return room && room->layerElementsLive; }
void Room_SetLayerElementsLive(CRoom* room, bool live) {
    if (room) room->layerElementsLive = live;
}

CRoom* Layer_GetRoomByIndex(int32_t index) {
    CRoom* live = Room_Live(index);
    return live ? live : Layer_GetTemplateRoom(index);
}

CRoom* Layer_GetTargetRoom() {
    if (g_LayerTargetRoom != -1) {
        CRoom* r = Layer_GetRoomByIndex(g_LayerTargetRoom);
        if (r) return r;
    }
    return g_RunRoom;
}

// ---------------------------------------------------------------------------
// Layers

CLayer* LayerPool_Take() { return P().layers.Take(); }

void LayerPool_Release(CLayer* layer) {
    if (!layer) return;
    Layer_Destroy(layer);
    P().layers.Release(layer);
}

static CLayer* CreateLayer(CRoom* room, int32_t depth, const char* name, bool dynamic) {
    CLayer* l = LayerPool_Take();
    int32_t id = std::max(g_LastRuntimeLayerId, g_HighestDataLayerId) + 1;
    g_LastRuntimeLayerId = id;
    l->id = id;
    l->depth = depth;
    l->dynamic = dynamic ? 1 : 0;
    l->name = CopyText(name);
    if (room) Room_InsertLayer(room, l);
    return l;
}

CLayer* Layer_Create(CRoom* room, int32_t depth, const char* name) { return CreateLayer(room, depth, name, false); }
CLayer* Layer_CreateDynamic(CRoom* room, int32_t depth) { return CreateLayer(room, depth, nullptr, true); }

void Room_InsertLayer(CRoom* room, CLayer* layer) {
    if (!room || !layer) return;
    CLayer* before = room->firstLayer;
    while (before && before->depth <= layer->depth) before = before->next;
    LinkLayerAfter(room, before ? before->prev : room->lastLayer, layer);
    Maps(room).layers.Insert(layer->id, layer);
}

void Room_AppendLayer(CRoom* room, CLayer* layer) {
    if (!room || !layer) return;
    LinkLayerAfter(room, room->lastLayer, layer);
    Maps(room).layers.Insert(layer->id, layer);
}

void Room_FreeLayerMaps(CRoom* room) {
    if (!room) return;
    delete room->layerMaps;
    room->layerMaps = nullptr;
    room->elementCache = nullptr;
}

void Room_UnlinkLayer(CRoom* room, CLayer* layer) {
    if (!room || !layer) return;
    UnlinkLayerFromList(room, layer);
    if (room->layerMaps) {
        CLayer** found = room->layerMaps->layers.Lookup(layer->id);
        if (found && *found == layer) room->layerMaps->layers.Remove(layer->id);
    }
    Room_RemoveFxLayer(room, layer->id);
}

CLayer* Layer_FindById(CRoom* room, int32_t id) {
    if (!room || !room->layerMaps) return nullptr;
    CLayer** l = room->layerMaps->layers.Lookup(id);
    return l ? *l : nullptr;
}

CLayer* Layer_FindByName(CRoom* room, const char* name) {
    if (!room || !name) return nullptr;
    for (CLayer* l = room->firstLayer; l; l = l->next)
        if (l->name && AsciiEqualNoCase(l->name, name)) return l;
    return nullptr;
}

CLayer* Layer_FromValue(CRoom* room, const RValue* value) {
    if (!room || !value) return nullptr;
    if ((value->kind & KIND_MASK) == VALUE_STRING) return Layer_FindByName(room, RValue_Text(value));
    return Layer_FindById(room, RValue_ToInt32(value));
}

void Layer_SetDepth(CRoom* room, CLayer* layer, int32_t depth, bool mayMerge) {
    if (!room || !layer || layer->depth == depth) return;
    int32_t old = layer->depth;
    layer->depth = depth;
    bool canMerge = mayMerge && layer->dynamic;
    CLayer* target = nullptr;
    if (depth < old) {
        CLayer* p = layer->prev;
        for (; p; p = p->prev) {
            if (canMerge && p->dynamic && p->depth == depth) {
                target = p;
                break;
            }
            if (p->depth < depth) break;
        }
        if (!target && p != layer->prev) {
            UnlinkLayerFromList(room, layer);
            LinkLayerAfter(room, p, layer);  // p null: the front
        }
    } else {
        CLayer* n = layer->next;
        for (; n; n = n->next) {
            if (canMerge && n->dynamic && n->depth == depth) {
                target = n;
                break;
            }
            if (n->depth > depth) break;
        }
        if (!target && n != layer->next) {
            UnlinkLayerFromList(room, layer);
            LinkLayerAfter(room, n ? n->prev : room->lastLayer, layer);
        }
    }
    if (target) MergeLayerInto(room, layer, target);
}

void Layer_DestroyById(CRoom* room, int32_t id) {
    CLayer* layer = Layer_FindById(room, id);
    if (!layer || layer->beingDestroyed) return;
    layer->beingDestroyed = 1;
    while (layer->elements.first) RemoveElement(room, layer, layer->elements.first, true);
    // The Destroy events above may have destroyed the layer themselves.
    if (Layer_FindById(room, id) != layer) return;
    Room_UnlinkLayer(room, layer);
    LayerPool_Release(layer);
}

void Layer_SetBeginScript(CLayer* layer, const RValue* s) {
    if (layer) SetScript(layer, &layer->beginScript, s, "layer_script_begin");
}
void Layer_SetEndScript(CLayer* layer, const RValue* s) {
    if (layer) SetScript(layer, &layer->endScript, s, "layer_script_end");
}
void Layer_SetEffect(CLayer* layer, const RValue* effect) {
    if (!layer || !effect) return;
    if ((effect->kind & KIND_MASK) == VALUE_OBJECT && !layer->proxy) layer->proxy = new Layer_GCProxy(layer);
    OwnerScope owner(layer->proxy);
    RValue_Copy(&layer->effect, effect);
    if (layer->proxy && (effect->kind & KIND_MASK) == VALUE_OBJECT && effect->obj)
        GC_WriteBarrier(layer->proxy, effect->obj);
}
bool Layer_HasBeginScript(const CLayer* layer) { return layer && HasScript(layer->beginScript); }
bool Layer_HasEndScript(const CLayer* layer) { return layer && HasScript(layer->endScript); }

void Layer_ReleaseProxy(Layer_GCProxy* proxy) {
    if (!proxy) return;
    proxy->layer = nullptr;
    GCObjectContainer_Remove(proxy);
}

// ---------------------------------------------------------------------------
// Elements

CLayerElement* ElementPool_Take(uint32_t kind) {
    switch (kind) {
    case LAYER_ELEMENT_BACKGROUND: return P().backgrounds.Take();
    case LAYER_ELEMENT_INSTANCE: return P().instances.Take();
    case LAYER_ELEMENT_OLDTILELIST: return P().oldTiles.Take();
    case LAYER_ELEMENT_SPRITE: return P().sprites.Take();
    case LAYER_ELEMENT_TILEMAP: return P().tilemaps.Take();
    case LAYER_ELEMENT_PARTICLESYSTEM: return P().particles.Take();
    case LAYER_ELEMENT_TILE: return P().tiles.Take();
    case LAYER_ELEMENT_SEQUENCE: return P().sequences.Take();
    default: return nullptr;
    }
}

void ElementPool_Release(CLayerElement* e) {
    if (e) ReleaseElementRecord(e);
}

CLayerBackgroundEntry* LayerElement_AllocBackground() { return P().backgrounds.Take(); }
CLayerInstanceElement* LayerElement_AllocInstance() { return P().instances.Take(); }
CLayerSpriteElement* LayerElement_AllocSprite() { return P().sprites.Take(); }
TilemapElement* LayerElement_AllocTilemap() { return P().tilemaps.Take(); }
CLayerParticleElement* LayerElement_AllocParticleSystem() { return P().particles.Take(); }
TileElement* LayerElement_AllocTile() { return P().tiles.Take(); }
CLayerSequenceElement* LayerElement_AllocSequence() { return P().sequences.Take(); }

int32_t Layer_AddElement(CRoom* room, CLayer* layer, CLayerElement* e, bool setUp) {
    if (!room || !layer || !e) return -1;
    e->id = Layer_TakeElementId();
    Layer_InsertElement(room, layer, e, false);
    if (setUp) LayerElement_Setup(room, layer, e);
    return e->id;
}

int32_t Layer_AddElementAtDepth(CRoom* room, int32_t depth, CLayerElement* e, bool setUp, bool createLayer) {
    if (!room || !e) return -1;
    CLayer* found = nullptr;
    for (CLayer* l = room->firstLayer; l && l->depth <= depth; l = l->next) {
        if (l->depth == depth && (!createLayer || l->dynamic)) {
            found = l;
            break;
        }
    }
    if (!found) {
        if (!createLayer) return -1;
        found = Layer_CreateDynamic(room, depth);
    }
    return Layer_AddElement(room, found, e, setUp);
}

void Layer_InsertElement(CRoom* room, CLayer* layer, CLayerElement* e, bool append) {
    if (!layer || !e) return;
    LayerElementList& list = layer->elements;
    if (append) {
        LinkAfter(list, list.last, e);
    } else if (e->kind == LAYER_ELEMENT_INSTANCE) {
        LinkAfter(list, nullptr, e);
    } else {
        CLayerElement* after = nullptr;
        for (CLayerElement* x = list.first; x && InstanceActiveBound(x); x = x->next) after = x;
        LinkAfter(list, after, e);
    }
    e->layer = layer;
    if (!room) return;
    RoomLayerMaps& m = Maps(room);
    m.elements.Insert(e->id, e);
    if (e->kind == LAYER_ELEMENT_INSTANCE) {
        auto* ie = static_cast<CLayerInstanceElement*>(e);
        m.instances.Insert(ie->instanceId, ie);
    }
}

void Layer_UnlinkElement(CLayer* layer, CLayerElement* e) {
    if (!layer || !e) return;
    LayerElementList& list = layer->elements;
    if (e->prev) e->prev->next = e->next;
    else if (list.first == e) list.first = e->next;
    else if (e->layer != layer) return;  // not in this list
    if (e->next) e->next->prev = e->prev;
    else if (list.last == e) list.last = e->prev;
    e->next = e->prev = nullptr;
    --list.count;
}

CLayerElement* Layer_FindElement(CRoom* room, int32_t id, CLayer** outLayer) {
    if (outLayer) *outLayer = nullptr;
    if (!room) return nullptr;
    CLayerElement* e = nullptr;
    if (room->elementCache && room->elementCache->id == id) {
        e = room->elementCache;
    } else if (room->layerMaps) {
        CLayerElement** found = room->layerMaps->elements.Lookup(id);
        if (found) {
            e = *found;
            room->elementCache = e;
        }
    }
    if (e && outLayer) *outLayer = e->layer;
    return e;
}

void Room_ForgetElement(CRoom* room, CLayerElement* e) {
    if (!room || !e) return;
    if (room->elementCache == e) room->elementCache = nullptr;
    if (!room->layerMaps) return;
    CLayerElement** found = room->layerMaps->elements.Lookup(e->id);
    if (found && *found == e) room->layerMaps->elements.Remove(e->id);
}

void Room_ForgetInstanceElement(CRoom* room, CLayerInstanceElement* e) {
    if (!room || !e || !room->layerMaps) return;
    CLayerInstanceElement** found = room->layerMaps->instances.Lookup(e->instanceId);
    if (found && *found == e) room->layerMaps->instances.Remove(e->instanceId);
}

CLayerInstanceElement* Room_FindInstanceElement(CRoom* room, int32_t instanceId) {
    if (!room || !room->layerMaps) return nullptr;
    CLayerInstanceElement** found = room->layerMaps->instances.Lookup(instanceId);
    return found ? *found : nullptr;
}

void Layer_DestroyElement(CRoom* room, int32_t id, bool destroyEmptyDynamicLayer, bool destroyInstance) {
    CLayerElement* e = Layer_FindElement(room, id);
    if (!e || !e->layer) return;
    CLayer* layer = e->layer;
    int32_t layerId = layer->id;
    RemoveElement(room, layer, e, destroyInstance);
    if (destroyEmptyDynamicLayer && Layer_FindById(room, layerId) == layer && layer->dynamic &&
        layer->elements.count == 0)
        Layer_DestroyById(room, layerId);
}

void Room_RemoveElement(CRoom* room, CLayer* layer, CLayerElement* e, bool destroyInstance) {
    if (!layer || !e) return;
    RemoveElement(room, layer, e, destroyInstance);
}

void LayerElement_Setup(CRoom* room, CLayer* layer, CLayerElement* e) {
    if (!room || !layer || !e || e->isSetUp || !LayerElementKind_Valid(e->kind)) return;
    switch (e->kind) {
    case LAYER_ELEMENT_BACKGROUND: BackgroundElement_Setup(room, static_cast<CLayerBackgroundEntry*>(e)); break;
    case LAYER_ELEMENT_INSTANCE:
        if (!LayerInstance_BindAtSetup(room, static_cast<CLayerInstanceElement*>(e))) return;
        break;
    case LAYER_ELEMENT_OLDTILELIST: {
        auto* t = static_cast<CLayerOldTilemapElement*>(e);
        if (!t->blocks.first) SetupLegacyTiles(t);
        break;
    }
    case LAYER_ELEMENT_SPRITE: SpriteElement_Setup(room, static_cast<CLayerSpriteElement*>(e)); break;
    case LAYER_ELEMENT_TILEMAP: TilemapElement_Setup(room, static_cast<TilemapElement*>(e)); break;
    case LAYER_ELEMENT_TILE: TileElement_Setup(room, static_cast<TileElement*>(e)); break;
    case LAYER_ELEMENT_SEQUENCE: {
        auto* s = static_cast<CLayerSequenceElement*>(e);
        if (!g_RoomsUpcalls.sequenceSetup || !g_RoomsUpcalls.sequenceSetup(room, s)) return;
        Room_AddSequenceElement(room, s->id);
        break;
    }
    default: break;
    }
    e->isSetUp = 1;
}

void LayerElement_Teardown(CRoom* room, CLayerElement* e) {
    if (!e || !e->isSetUp) return;
    switch (e->kind) {
    case LAYER_ELEMENT_BACKGROUND: BackgroundElement_Teardown(room, static_cast<CLayerBackgroundEntry*>(e)); break;
    case LAYER_ELEMENT_INSTANCE: LayerInstance_UnbindAtTeardown(room, static_cast<CLayerInstanceElement*>(e)); break;
    case LAYER_ELEMENT_OLDTILELIST: ReleaseTileBlocks(static_cast<CLayerOldTilemapElement*>(e)->blocks); break;
    case LAYER_ELEMENT_SPRITE: SpriteElement_Teardown(room, static_cast<CLayerSpriteElement*>(e)); break;
    case LAYER_ELEMENT_TILEMAP: TilemapElement_Teardown(room, static_cast<TilemapElement*>(e)); break;
    case LAYER_ELEMENT_TILE: TileElement_Teardown(room, static_cast<TileElement*>(e)); break;
    case LAYER_ELEMENT_SEQUENCE: {
        auto* s = static_cast<CLayerSequenceElement*>(e);
        if (g_RoomsUpcalls.sequenceTeardown) g_RoomsUpcalls.sequenceTeardown(room, s);
        Room_RemoveSequenceElement(room, s->id);
        break;
    }
    default: break;
    }
    e->isSetUp = 0;
}

void Layer_MoveElement(CRoom* room, CLayerElement* e, CLayer* target) {
    if (!room || !e || !target || e->layer == target) return;
    CLayer* from = e->layer;
    if (from) Layer_UnlinkElement(from, e);
    if (from && e->name && e->name == from->name) e->name = target->name;
    CInstance* inst = nullptr;
    if (e->kind == LAYER_ELEMENT_INSTANCE) {
        inst = static_cast<CLayerInstanceElement*>(e)->instance;
        if (inst) {
            inst->layer = target->id;
            inst->instanceFlags |= INSTANCE_ON_LAYER;
        }
    }
    Layer_InsertElement(room, target, e, false);
    if (inst) Layer_UpdateInstanceActivation(room, inst);
}

// ---------------------------------------------------------------------------
// Tilemaps

uint32_t* Tilemap_CellClamped(TilemapElement* map, int32_t x, int32_t y) {
    if (!map || !map->cells || map->width < 1 || map->height < 1) return nullptr;
    x = std::clamp(x, 0, map->width - 1);
    y = std::clamp(y, 0, map->height - 1);
    return &map->cells[(size_t)y * (size_t)map->width + (size_t)x];
}

void Tilemap_Resize(TilemapElement* map, int32_t w, int32_t h) {
    if (!map) return;
    if (w == map->width && h == map->height) return;
    if (w < 1) w = 1;
    if (h < 1) h = 1;
    uint32_t* cells = (uint32_t*)std::calloc((size_t)w * (size_t)h, 4);
    if (!cells) return;
    if (map->cells) {
        int32_t rows = std::min(h, map->height), cols = std::min(w, map->width);
        for (int32_t r = 0; r < rows; ++r)
            std::memcpy(cells + (size_t)r * (size_t)w, map->cells + (size_t)r * (size_t)map->width, (size_t)cols * 4);
        if (!InGameImage(map->cells)) std::free(map->cells);
    }
    map->cells = cells;
    map->width = w;
    map->height = h;
}

// ---------------------------------------------------------------------------
// Per-step update

void Room_LayerStep(CRoom* room) {
    if (!room) return;
    for (CLayer* l = room->firstLayer; l; l = l->next) {
        l->x += l->hspeed;
        l->y += l->vspeed;
    }
}

void Room_LayerStepCurrent() { Room_LayerStep(g_RunRoom); }
