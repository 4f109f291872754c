#include "runtime/rooms/RoomSaveState.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "runtime/buffers/IBuffer.h"
#include "runtime/values/Array.h"
#include "runtime/values/Code.h"
#include "runtime/values/GC.h"
#include "runtime/values/Struct.h"
#include "runtime/values/Variable.h"
#include "runtime/values/WeakRef.h"
#include "runtime/rooms/InstanceCollision.h"
#include "runtime/rooms/InstanceLists.h"
#include "runtime/rooms/InstanceServices.h"
#include "runtime/rooms/ObjectDefinition.h"
#include "runtime/rooms/ObjectTable.h"
#include "runtime/rooms/Room_Layers.h"
#include "runtime/datafile/RoomData.h"

namespace {

// Smallest number of bytes each record can take: counts that would need
// more than the bytes left are refused before anything is allocated.
constexpr int64_t INSTANCE_RECORD_MIN_BYTES = 46 * 4;
constexpr int64_t TILE_RECORD_MIN_BYTES = 14 * 4;
constexpr int64_t LAYER_RECORD_MIN_BYTES = 17 * 4 + 1;
constexpr int64_t MEMBER_RECORD_MIN_BYTES = 2 * 4;
// Largest tilemap a saved layer may hold (cells).
constexpr int64_t TILEMAP_CELL_LIMIT = 1 << 26;

// Instance flags a saved record may not bring back: the instance is in no
// collision tree and no pending list yet, and deferred destruction belongs
// to rollback sessions, which a load ends.
constexpr uint32_t INSTANCE_FLAGS_NOT_RESTORED = INSTANCE_MARKED | INSTANCE_IN_TREE | INSTANCE_OBJECT_CHANGE |
                                                 INSTANCE_DESTROY_DEFERRED | INSTANCE_DEFERRED_DESTROY_EVENT |
                                                 INSTANCE_ON_LAYER | INSTANCE_DEACTIVATED;

bool Fits(IBuffer* b, int32_t count, int64_t recordBytes) {
    return count >= 0 && (int64_t)count * recordBytes <= SaveRead_Remaining(b);
}

bool WriteText(IBuffer* b, const std::string* text) {
    return SaveWrite_Text(b, text ? text->c_str() : ROOM_SAVE_NO_TEXT);
}

// ---- Instances ---------------------------------------------------------------

bool WriteMembers(CInstance* inst, IBuffer* b) {
    std::vector<std::pair<int32_t, RValue*>> members;
    if (inst->members) inst->members->ForEach([&](int32_t id, RValue* cell) { members.push_back({id, cell}); });
    if (!SaveWrite_S32(b, (int32_t)members.size())) return false;
    for (auto& m : members) {
        if (!SaveWrite_S32(b, m.first)) return false;
        if (!RValue_WriteToBuffer(m.second, b)) return false;
    }
    return true;
}

bool ParsePath(IBuffer* b, PathState* p) {
    return SaveRead_S32(b, &p->pathIndex) && SaveRead_F32(b, &p->pathPosition) &&
           SaveRead_F32(b, &p->pathPositionPrevious) && SaveRead_F32(b, &p->pathSpeed) &&
           SaveRead_F32(b, &p->pathScale) && SaveRead_F32(b, &p->pathOrientation) &&
           SaveRead_S32(b, &p->pathEndAction) && SaveRead_F32(b, &p->pathOriginX) &&
           SaveRead_F32(b, &p->pathOriginY) && SaveRead_S32(b, &p->timelineIndex) &&
           SaveRead_F32(b, &p->timelineStepPosition) && SaveRead_F32(b, &p->timelinePosition) &&
           SaveRead_F32(b, &p->timelineSpeed);
}

bool WritePath(IBuffer* b, const PathState* p) {
    return SaveWrite_S32(b, p->pathIndex) && SaveWrite_F32(b, p->pathPosition) &&
           SaveWrite_F32(b, p->pathPositionPrevious) && SaveWrite_F32(b, p->pathSpeed) &&
           SaveWrite_F32(b, p->pathScale) && SaveWrite_F32(b, p->pathOrientation) &&
           SaveWrite_S32(b, p->pathEndAction) && SaveWrite_F32(b, p->pathOriginX) &&
           SaveWrite_F32(b, p->pathOriginY) && SaveWrite_S32(b, p->timelineIndex) &&
           SaveWrite_F32(b, p->timelineStepPosition) && SaveWrite_F32(b, p->timelinePosition) &&
           SaveWrite_F32(b, p->timelineSpeed);
}

bool ParseInstanceList(IBuffer* b, std::vector<SavedInstance>* out) {
    int32_t count;
    if (!SaveRead_S32(b, &count) || !Fits(b, count, INSTANCE_RECORD_MIN_BYTES)) return false;
    out->clear();
    out->resize((size_t)count);
    for (SavedInstance& s : *out)
        if (!SavedInstance_Parse(b, &s)) return false;
    return true;
}

bool LiveInstance(const CInstance* inst) { return !(inst->instanceFlags & INSTANCE_MARKED); }

int32_t CountLive(const RoomInstanceList& list) {
    int32_t n = 0;
    for (CInstance* i = list.head; i; i = i->nextInRoom)
        if (LiveInstance(i)) ++n;
    return n;
}

bool WriteInstanceList(const RoomInstanceList& list, IBuffer* b) {
    if (!SaveWrite_S32(b, CountLive(list))) return false;
    for (CInstance* i = list.head; i; i = i->nextInRoom)
        if (LiveInstance(i) && !Instance_WriteToBuffer(i, b)) return false;
    return true;
}

// ---- Room parts --------------------------------------------------------------

bool WriteBackground(IBuffer* b, const RoomBackground& g) {
    return SaveWrite_S32(b, g.visible) && SaveWrite_S32(b, g.foreground) && SaveWrite_S32(b, g.index) &&
           SaveWrite_F32(b, g.x) && SaveWrite_F32(b, g.y) && SaveWrite_S32(b, g.tileH) && SaveWrite_S32(b, g.tileV) &&
           SaveWrite_F32(b, g.hspeed) && SaveWrite_F32(b, g.vspeed) && SaveWrite_F32(b, g.xscale) &&
           SaveWrite_F32(b, g.yscale) && SaveWrite_S32(b, (int32_t)g.blend) && SaveWrite_F32(b, g.alpha);
}

bool ParseBackground(IBuffer* b, RoomBackground* g) {
    int32_t visible, foreground, tileH, tileV, blend;
    bool ok = SaveRead_S32(b, &visible) && SaveRead_S32(b, &foreground) && SaveRead_S32(b, &g->index) &&
              SaveRead_F32(b, &g->x) && SaveRead_F32(b, &g->y) && SaveRead_S32(b, &tileH) &&
              SaveRead_S32(b, &tileV) && SaveRead_F32(b, &g->hspeed) && SaveRead_F32(b, &g->vspeed) &&
              SaveRead_F32(b, &g->xscale) && SaveRead_F32(b, &g->yscale) && SaveRead_S32(b, &blend) &&
              SaveRead_F32(b, &g->alpha);
    if (!ok) return false;
    g->visible = visible != 0;
    g->foreground = foreground != 0;
    g->tileH = tileH != 0;
    g->tileV = tileV != 0;
    g->blend = (uint32_t)blend;
    return true;
}

int32_t Truncated(float f) {
    if (!std::isfinite(f) || f >= 2147483647.0f || f <= -2147483648.0f) return 0;
    return (int32_t)f;
}

bool WriteView(IBuffer* b, const RoomView& v) {
    return SaveWrite_S32(b, v.visible) && SaveWrite_S32(b, Truncated(v.xview)) &&
           SaveWrite_S32(b, Truncated(v.yview)) && SaveWrite_S32(b, Truncated(v.wview)) &&
           SaveWrite_S32(b, Truncated(v.hview)) && SaveWrite_S32(b, v.xport) && SaveWrite_S32(b, v.yport) &&
           SaveWrite_S32(b, v.wport) && SaveWrite_S32(b, v.hport) && SaveWrite_F32(b, v.angle) &&
           SaveWrite_S32(b, v.hborder) && SaveWrite_S32(b, v.vborder) && SaveWrite_S32(b, v.hspeed) &&
           SaveWrite_S32(b, v.vspeed) && SaveWrite_S32(b, v.object) && SaveWrite_S32(b, v.surfaceId) &&
           SaveWrite_S32(b, v.cameraId);
}

bool ParseView(IBuffer* b, RoomView* v) {
    int32_t visible, rect[4];
    bool ok = SaveRead_S32(b, &visible);
    for (int32_t& r : rect) ok = ok && SaveRead_S32(b, &r);
    ok = ok && SaveRead_S32(b, &v->xport) && SaveRead_S32(b, &v->yport) && SaveRead_S32(b, &v->wport) &&
         SaveRead_S32(b, &v->hport) && SaveRead_F32(b, &v->angle) && SaveRead_S32(b, &v->hborder) &&
         SaveRead_S32(b, &v->vborder) && SaveRead_S32(b, &v->hspeed) && SaveRead_S32(b, &v->vspeed) &&
         SaveRead_S32(b, &v->object) && SaveRead_S32(b, &v->surfaceId) && SaveRead_S32(b, &v->cameraId);
    if (!ok) return false;
    v->visible = visible != 0;
    v->xview = (float)rect[0];
    v->yview = (float)rect[1];
    v->wview = (float)rect[2];
    v->hview = (float)rect[3];
    return true;
}

bool WriteTile(IBuffer* b, const RoomTile& t) {
    return SaveWrite_F32(b, t.x) && SaveWrite_F32(b, t.y) && SaveWrite_S32(b, t.background) &&
           SaveWrite_S32(b, t.sourceX) && SaveWrite_S32(b, t.sourceY) && SaveWrite_S32(b, t.width) &&
           SaveWrite_S32(b, t.height) && SaveWrite_F32(b, t.depth) && SaveWrite_S32(b, t.id) &&
           SaveWrite_F32(b, t.xscale) && SaveWrite_F32(b, t.yscale) && SaveWrite_S32(b, (int32_t)t.blend) &&
           SaveWrite_F32(b, t.alpha) && SaveWrite_S32(b, t.visible);
}

bool ParseTile(IBuffer* b, RoomTile* t) {
    int32_t blend, visible;
    bool ok = SaveRead_F32(b, &t->x) && SaveRead_F32(b, &t->y) && SaveRead_S32(b, &t->background) &&
              SaveRead_S32(b, &t->sourceX) && SaveRead_S32(b, &t->sourceY) && SaveRead_S32(b, &t->width) &&
              SaveRead_S32(b, &t->height) && SaveRead_F32(b, &t->depth) && SaveRead_S32(b, &t->id) &&
              SaveRead_F32(b, &t->xscale) && SaveRead_F32(b, &t->yscale) && SaveRead_S32(b, &blend) &&
              SaveRead_F32(b, &t->alpha) && SaveRead_S32(b, &visible);
    if (!ok) return false;
    t->blend = (uint32_t)blend;
    t->visible = visible != 0;
    return true;
}

// Reads n values of the given kinds ('i' s32, 'u' u32, 'f' f32, 't' text).
bool Skip(IBuffer* b, const char* kinds) {
    for (const char* k = kinds; *k; ++k) {
        int32_t i;
        uint32_t u;
        float f;
        std::string t;
        bool ok = *k == 'i' ? SaveRead_S32(b, &i) : *k == 'u' ? SaveRead_U32(b, &u) : *k == 'f' ? SaveRead_F32(b, &f)
                                                                                  : SaveRead_Text(b, &t);
        if (!ok) return false;
    }
    return true;
}

// A script-or-value slot as a saved number: the script index it holds, -1
// for none and for values that cannot be saved (structs, methods, undefined).
int32_t SavedScriptSlot(const RValue& v) {
    switch (RValue_Kind(v)) {
    case VALUE_REAL: case VALUE_BOOL: return std::isfinite(v.real) ? (int32_t)v.real : -1;
    case VALUE_INT32: return v.v32;
    case VALUE_INT64: return (int32_t)v.v64;
    default: return -1;
    }
}

template <typename T>
std::vector<T*> ElementsOfKind(CLayer* layer, uint32_t kind) {
    std::vector<T*> out;
    for (CLayerElement* e = layer->elements.first; e; e = e->next)
        if (e->kind == kind) out.push_back(static_cast<T*>(e));
    return out;
}

bool WriteLayer(IBuffer* b, CLayer* l) {
    bool ok = SaveWrite_S32(b, l->id) && SaveWrite_Text(b, l->name ? l->name : ROOM_SAVE_NO_TEXT) &&
              SaveWrite_S32(b, l->depth) && SaveWrite_F32(b, l->x) && SaveWrite_F32(b, l->y) &&
              SaveWrite_F32(b, l->hspeed) && SaveWrite_F32(b, l->vspeed) && SaveWrite_S32(b, l->visible) &&
              SaveWrite_S32(b, l->dynamic) && SaveWrite_S32(b, SavedScriptSlot(l->beginScript)) &&
              SaveWrite_S32(b, SavedScriptSlot(l->endScript)) && SaveWrite_S32(b, SavedScriptSlot(l->effect)) &&
              SaveWrite_S32(b, l->shader);
    auto backgrounds = ElementsOfKind<CLayerBackgroundEntry>(l, LAYER_ELEMENT_BACKGROUND);
    ok = ok && SaveWrite_S32(b, (int32_t)backgrounds.size());
    for (CLayerBackgroundEntry* e : backgrounds) {
        static const CLayerBackgroundElement kNone;
        const CLayerBackgroundElement& g = e->background ? *e->background : kNone;
        ok = ok && SaveWrite_S32(b, g.visible) && SaveWrite_S32(b, g.foreground) && SaveWrite_S32(b, g.sprite_index) &&
             SaveWrite_S32(b, g.htiled) && SaveWrite_S32(b, g.vtiled) && SaveWrite_F32(b, g.xscale) &&
             SaveWrite_F32(b, g.yscale) && SaveWrite_S32(b, g.stretch) && SaveWrite_S32(b, (int32_t)g.blend) &&
             SaveWrite_F32(b, g.alpha) && SaveWrite_F32(b, g.image_index) && SaveWrite_F32(b, g.image_speed) &&
             SaveWrite_S32(b, g.speed_type);
    }
    auto tilemaps = ElementsOfKind<TilemapElement>(l, LAYER_ELEMENT_TILEMAP);
    ok = ok && SaveWrite_S32(b, (int32_t)tilemaps.size());
    for (TilemapElement* t : tilemaps) {
        int32_t w = std::max(t->width, 0), h = std::max(t->height, 0);
        if (!t->cells) w = h = 0;
        ok = ok && SaveWrite_S32(b, t->tileset) && SaveWrite_Text(b, t->name ? t->name : ROOM_SAVE_NO_TEXT) &&
             SaveWrite_F32(b, t->x) && SaveWrite_F32(b, t->y) && SaveWrite_S32(b, w) && SaveWrite_S32(b, h) &&
             SaveWrite_F32(b, t->frame);
        for (int64_t c = 0; ok && c < (int64_t)w * h; ++c) ok = SaveWrite_U32(b, t->cells[c]);
        ok = ok && SaveWrite_U32(b, t->mask);
    }
    auto sprites = ElementsOfKind<CLayerSpriteElement>(l, LAYER_ELEMENT_SPRITE);
    ok = ok && SaveWrite_S32(b, (int32_t)sprites.size());
    for (CLayerSpriteElement* e : sprites)
        ok = ok && SaveWrite_S32(b, e->sprite_index) && SaveWrite_F32(b, e->image_speed) &&
             SaveWrite_S32(b, e->speed_type) && SaveWrite_F32(b, e->xscale) && SaveWrite_F32(b, e->yscale) &&
             SaveWrite_F32(b, e->angle) && SaveWrite_U32(b, e->blend) && SaveWrite_F32(b, e->alpha) &&
             SaveWrite_F32(b, e->x) && SaveWrite_F32(b, e->y);
    auto tiles = ElementsOfKind<TileElement>(l, LAYER_ELEMENT_TILE);
    ok = ok && SaveWrite_S32(b, (int32_t)tiles.size());
    for (TileElement* t : tiles)
        ok = ok && SaveWrite_S32(b, t->visible) && SaveWrite_S32(b, t->sprite) && SaveWrite_F32(b, t->x) &&
             SaveWrite_F32(b, t->y) && SaveWrite_S32(b, t->left) && SaveWrite_S32(b, t->top) &&
             SaveWrite_F32(b, t->xscale) && SaveWrite_F32(b, t->yscale) && SaveWrite_F32(b, t->extra) &&
             SaveWrite_U32(b, t->blend) && SaveWrite_F32(b, t->alpha) && SaveWrite_S32(b, t->width) &&
             SaveWrite_S32(b, t->height);
    return ok;
}

bool ParseLayer(IBuffer* b, SavedLayer* layer) {
    layer->offset = b->position;
    float offsets[4];
    int32_t visible, flags, scripts[4];
    bool ok = SaveRead_S32(b, &layer->id) && SaveRead_Text(b, &layer->name) && SaveRead_S32(b, &layer->depth);
    for (float& f : offsets) ok = ok && SaveRead_F32(b, &f);
    ok = ok && SaveRead_S32(b, &visible) && SaveRead_S32(b, &flags);
    for (int32_t& s : scripts) ok = ok && SaveRead_S32(b, &s);
    if (!ok) return false;
    // Background, tilemap, sprite and tile elements, each a count and records.
    int32_t n;
    // Background elements: visible, foreground, sprite, tile h, tile v (s32), x scale, y scale (f32),
    // stretch, blend (s32), alpha, image index, image speed (f32), speed type (s32).
    if (!SaveRead_S32(b, &n) || !Fits(b, n, 13 * 4)) return false;
    layer->elementCounts[0] = n;
    for (int32_t i = 0; i < n; ++i)
        if (!Skip(b, "iiiiiffiifffi")) return false;
    // Tilemap elements: tile set (s32), name (text), x, y (f32), width, height (s32), frame (f32),
    // width x height tile words and the mask word (u32).
    if (!SaveRead_S32(b, &n) || !Fits(b, n, 8 * 4 + 1)) return false;
    layer->elementCounts[1] = n;
    for (int32_t i = 0; i < n; ++i) {
        int32_t set, w, h;
        std::string name;
        float x, y, frame;
        if (!SaveRead_S32(b, &set) || !SaveRead_Text(b, &name) || !SaveRead_F32(b, &x) || !SaveRead_F32(b, &y) ||
            !SaveRead_S32(b, &w) || !SaveRead_S32(b, &h) || !SaveRead_F32(b, &frame))
            return false;
        if (w < 0 || h < 0 || (int64_t)w * h > TILEMAP_CELL_LIMIT) return false;
        int64_t cells = (int64_t)w * h + 1;
        if (cells * 4 > SaveRead_Remaining(b)) return false;
        for (int64_t c = 0; c < cells; ++c) {
            uint32_t word;
            if (!SaveRead_U32(b, &word)) return false;
        }
    }
    // Sprite elements: sprite (s32), image speed (f32), speed type (s32), x scale, y scale, angle (f32),
    // blend (u32), alpha, x, y (f32).
    if (!SaveRead_S32(b, &n) || !Fits(b, n, 10 * 4)) return false;
    layer->elementCounts[2] = n;
    for (int32_t i = 0; i < n; ++i)
        if (!Skip(b, "ififffufff")) return false;
    // Tile elements: visible, sprite (s32), x, y (f32), left, top (s32), x scale, y scale, a further
    // float (f32), blend (u32), alpha (f32), width, height (s32).
    if (!SaveRead_S32(b, &n) || !Fits(b, n, 13 * 4)) return false;
    layer->elementCounts[3] = n;
    for (int32_t i = 0; i < n; ++i)
        if (!Skip(b, "iiffiifffufii")) return false;
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Instances

bool Instance_WriteToBuffer(CInstance* inst, IBuffer* b) {
    if (!inst || !b) return false;
    if (inst->instanceFlags & INSTANCE_BBOX_DIRTY) Instance_ComputeBoundingBox(inst, true);
    bool ok = SaveWrite_S32(b, inst->id) && SaveWrite_U32(b, inst->instanceFlags) &&
              SaveWrite_S32(b, inst->objectIndex) && SaveWrite_S32(b, inst->spriteIndex);
    for (float f : {inst->image_index, inst->image_speed, inst->image_xscale, inst->image_yscale, inst->image_angle,
                    inst->image_alpha})
        ok = ok && SaveWrite_F32(b, f);
    ok = ok && SaveWrite_U32(b, inst->image_blend) && SaveWrite_S32(b, inst->maskIndex) &&
         SaveWrite_F32(b, inst->depth);
    for (float f : {inst->x, inst->y, inst->xstart, inst->ystart, inst->xprevious, inst->yprevious, inst->direction,
                    inst->speed, inst->friction, inst->gravity_direction, inst->gravity, inst->hspeed, inst->vspeed,
                    inst->bboxLeft, inst->bboxRight, inst->bboxTop, inst->bboxBottom})
        ok = ok && SaveWrite_F32(b, f);
    ok = ok && SaveWrite_S32(b, (inst->instanceFlags & INSTANCE_PERSISTENT) ? 1 : 0);
    for (int32_t a : inst->alarms) ok = ok && SaveWrite_S32(b, a);
    ok = ok && SaveWrite_S32(b, inst->pathState ? 1 : 0);
    if (ok && inst->pathState) ok = WritePath(b, inst->pathState);
    return ok && SaveWrite_S32(b, inst->layer) && WriteMembers(inst, b);
}

bool SavedInstance_Parse(IBuffer* b, SavedInstance* s) {
    bool ok = SaveRead_S32(b, &s->id) && SaveRead_U32(b, &s->flags) && SaveRead_S32(b, &s->objectIndex) &&
              SaveRead_S32(b, &s->spriteIndex);
    for (float* f : {&s->imageIndex, &s->imageSpeed, &s->xscale, &s->yscale, &s->angle, &s->alpha})
        ok = ok && SaveRead_F32(b, f);
    ok = ok && SaveRead_U32(b, &s->blend) && SaveRead_S32(b, &s->maskIndex) && SaveRead_F32(b, &s->depth);
    for (float& f : s->motion) ok = ok && SaveRead_F32(b, &f);
    for (float& f : s->bbox) ok = ok && SaveRead_F32(b, &f);
    int32_t persistent = 0, hasPath = 0;
    ok = ok && SaveRead_S32(b, &persistent);
    for (int32_t& a : s->alarms) ok = ok && SaveRead_S32(b, &a);
    ok = ok && SaveRead_S32(b, &hasPath);
    if (!ok) return false;
    s->persistent = persistent != 0;
    s->hasPath = hasPath != 0;
    if (s->hasPath && !ParsePath(b, &s->path)) return false;
    // Object indices name the objects of this game; anything else is not a save of it.
    if (!Object_Exists(s->objectIndex)) return false;
    int32_t members;
    if (!SaveRead_S32(b, &s->layer) || !SaveRead_S32(b, &members) || !Fits(b, members, MEMBER_RECORD_MIN_BYTES))
        return false;
    s->memberIds.resize((size_t)members);
    s->memberValues.Clear();
    s->memberValues.values.reserve((size_t)members);
    std::unordered_set<int32_t> seen;
    for (int32_t i = 0; i < members; ++i) {
        int32_t id;
        // Members are named variables (builtin variables live in the fields).
        if (!SaveRead_S32(b, &id) || id < VARIABLE_ID_BASE || !seen.insert(id).second) return false;
        s->memberIds[(size_t)i] = id;
        s->memberValues.values.push_back(RValue_Undefined());
        if (!RValue_ReadFromBuffer(&s->memberValues.values.back(), b)) return false;
    }
    return true;
}

CInstance* SavedInstance_Create(SavedInstance* s, bool addToLists) {
    CInstance* inst = new CInstance(0, 0, s->id, Object_InternalIndex(), false);
    if (GC_IsPresent()) GCObjectContainer_Add(inst);
    // The object first: it sets the object's defaults, which the saved
    // fields then replace (a script may have changed visible or solid).
    bool deactivating = (s->flags & INSTANCE_DEACTIVATE_REQUEST) != 0;
    Instance_SetObject(inst, s->objectIndex, addToLists && !deactivating);
    inst->instanceFlags = (s->flags & ~INSTANCE_FLAGS_NOT_RESTORED) | (inst->instanceFlags & INSTANCE_ON_LAYER) |
                          INSTANCE_BBOX_DIRTY;
    if (s->persistent) inst->instanceFlags |= INSTANCE_PERSISTENT;
    else inst->instanceFlags &= ~INSTANCE_PERSISTENT;
    inst->skeletonFrameCount = -1;
    inst->spriteIndex = s->spriteIndex;
    inst->image_index = s->imageIndex;
    inst->image_speed = s->imageSpeed;
    inst->image_xscale = s->xscale;
    inst->image_yscale = s->yscale;
    inst->image_angle = s->angle;
    inst->image_alpha = s->alpha;
    inst->image_blend = s->blend;
    inst->maskIndex = s->maskIndex;
    inst->depth = s->depth;
    float* motion[13] = {&inst->x, &inst->y, &inst->xstart, &inst->ystart, &inst->xprevious, &inst->yprevious,
                         &inst->direction, &inst->speed, &inst->friction, &inst->gravity_direction, &inst->gravity,
                         &inst->hspeed, &inst->vspeed};
    for (int i = 0; i < 13; ++i) *motion[i] = s->motion[i];
    inst->bboxLeft = s->bbox[0];
    inst->bboxRight = s->bbox[1];
    inst->bboxTop = s->bbox[2];
    inst->bboxBottom = s->bbox[3];
    std::copy(s->alarms, s->alarms + 12, inst->alarms);
    if (s->hasPath) {
        const PathState& p = s->path;
        Instance_SetPathIndex(inst, p.pathIndex);
        Instance_SetPathPosition(inst, p.pathPosition);
        Instance_SetPathPositionPrevious(inst, p.pathPositionPrevious);
        Instance_SetPathSpeed(inst, p.pathSpeed);
        Instance_SetPathScale(inst, p.pathScale);
        Instance_SetPathOrientation(inst, p.pathOrientation);
        Instance_SetPathEndAction(inst, p.pathEndAction);
        Instance_SetPathOriginX(inst, p.pathOriginX);
        Instance_SetPathOriginY(inst, p.pathOriginY);
        Instance_SetTimelineIndex(inst, p.timelineIndex);
        Instance_SetTimelineStepPosition(inst, p.timelineStepPosition);
        Instance_SetTimelinePosition(inst, p.timelinePosition);
        Instance_SetTimelineSpeed(inst, p.timelineSpeed);
    }
    inst->layer = s->layer;
    std::vector<RValue>& values = s->memberValues.values;
    for (size_t i = 0; i < s->memberIds.size() && i < values.size(); ++i) {
        RValue* cell = ObjectBase_GetSlot(inst, s->memberIds[i]);
        uint32_t flags = cell->flags;
        if (RValue_IsReleasable(RValue_Kind(*cell))) RValue_Free(cell);
        *cell = values[i];  // the member takes over what the read value holds
        cell->flags = flags;
        values[i] = RValue_Undefined();
        if (RValue_Kind(*cell) == VALUE_ARRAY && cell->arr) GC_WriteBarrier(inst, cell->arr);
    }
    s->memberValues.Clear();
    Instance_UpdateSimpleDrawFlag(inst);
    return inst;
}

// ---------------------------------------------------------------------------
// Rooms

bool Room_WriteToBuffer(CRoom* room, IBuffer* b) {
    if (!room || !b) return false;
    const char* codeName = room->creationCode ? room->creationCode->name : nullptr;
    bool ok = WriteText(b, room->hasCaption ? &room->caption : nullptr) && SaveWrite_S32(b, room->width) &&
              SaveWrite_S32(b, room->height) && SaveWrite_S32(b, room->speed) && SaveWrite_S32(b, room->persistent) &&
              SaveWrite_U32(b, room->colour) && SaveWrite_S32(b, room->showColour) &&
              SaveWrite_Text(b, codeName ? codeName : ROOM_SAVE_NO_TEXT);
    for (const RoomBackground& g : room->backgrounds) ok = ok && WriteBackground(b, g);
    ok = ok && SaveWrite_S32(b, room->enableViews);
    for (const RoomView& v : room->views) ok = ok && WriteView(b, v);
    ok = ok && SaveWrite_S32(b, (int32_t)room->tiles.size());
    for (const RoomTile& t : room->tiles) ok = ok && WriteTile(b, t);
    int32_t layers = 0;
    for (CLayer* l = room->firstLayer; l; l = l->next) ++layers;
    ok = ok && SaveWrite_S32(b, layers);
    for (CLayer* l = room->firstLayer; ok && l; l = l->next) ok = WriteLayer(b, l);
    return ok && WriteInstanceList(room->active, b) && WriteInstanceList(room->deactivated, b);
}

bool SavedRoom_Parse(IBuffer* b, SavedRoom* r) {
    int32_t persistent, showColour, enableViews, count;
    bool ok = SaveRead_Text(b, &r->caption) && SaveRead_S32(b, &r->width) && SaveRead_S32(b, &r->height) &&
              SaveRead_S32(b, &r->speed) && SaveRead_S32(b, &persistent) && SaveRead_U32(b, &r->colour) &&
              SaveRead_S32(b, &showColour) && SaveRead_Text(b, &r->creationCodeName);
    for (RoomBackground& g : r->backgrounds) ok = ok && ParseBackground(b, &g);
    ok = ok && SaveRead_S32(b, &enableViews);
    for (RoomView& v : r->views) ok = ok && ParseView(b, &v);
    if (!ok) return false;
    r->persistent = persistent != 0;
    r->showColour = showColour != 0;
    r->enableViews = enableViews != 0;
    r->hasCreationCode = r->creationCodeName != ROOM_SAVE_NO_TEXT;
    if (!SaveRead_S32(b, &count) || !Fits(b, count, TILE_RECORD_MIN_BYTES)) return false;
    r->tiles.assign((size_t)count, RoomTile());
    for (RoomTile& t : r->tiles)
        if (!ParseTile(b, &t)) return false;
    if (!SaveRead_S32(b, &count) || !Fits(b, count, LAYER_RECORD_MIN_BYTES)) return false;
    r->layers.assign((size_t)count, SavedLayer());
    for (SavedLayer& l : r->layers)
        if (!ParseLayer(b, &l)) return false;
    if (!ParseInstanceList(b, &r->active) || !ParseInstanceList(b, &r->deactivated)) return false;
    // One id, one instance: a room whose records repeat an id is not a save of a running game.
    std::unordered_set<int32_t> ids;
    for (const auto* list : {&r->active, &r->deactivated})
        for (const SavedInstance& s : *list)
            if (!ids.insert(s.id).second) return false;
    return true;
}

void SavedRoom_Apply(SavedRoom* r, CRoom* room, bool registerInstances, IBuffer* layers) {
    room->caption = r->caption;
    room->hasCaption = true;
    room->width = r->width;
    room->height = r->height;
    room->speed = r->speed;
    room->persistent = r->persistent;
    room->colour = r->colour;
    room->showColour = r->showColour;
    const RoomData* data = room->data ? room->data : RoomData_Get(room->index);
    CCode* code = data ? data->creationCode : nullptr;
    room->creationCode = (r->hasCreationCode && code && code->name && r->creationCodeName == code->name) ? code : nullptr;
    std::copy(r->backgrounds, r->backgrounds + 8, room->backgrounds);
    room->enableViews = r->enableViews;
    std::copy(r->views, r->views + 8, room->views);
    // Tiles join the room's own, keeping their saved ids.
    room->tiles.reserve(room->tiles.size() + r->tiles.size());
    for (const RoomTile& t : r->tiles) room->tiles.push_back(t);
    // The saved layers replace whatever layers the room was given; the layer
    // module reads each record again from where the check found it.
    if (layers) {
        Room_DestroyLayers(room);
        int32_t end = layers->position;
        for (const SavedLayer& l : r->layers) {
            layers->position = l.offset;
            Layer_ReadFromBuffer(room, layers);
        }
        layers->position = end;
    }
    for (SavedInstance& s : r->active) {
        CInstance* inst = SavedInstance_Create(&s, registerInstances);
        Room_InsertByDepth(room, inst);
        if (registerInstances) InstanceMap_Add(inst);
    }
    for (SavedInstance& s : r->deactivated) {
        CInstance* inst = SavedInstance_Create(&s, false);
        inst->instanceFlags |= INSTANCE_DEACTIVATED;
        Room_AppendDeactivated(room, inst);
        if (registerInstances) InstanceMap_Add(inst);
    }
    r->active.clear();
    r->deactivated.clear();
}

bool Room_ReadFromBuffer(CRoom* room, IBuffer* buffer, bool registerInstances) {
    if (!room || !buffer) return false;
    SavedRoom saved;
    if (!SavedRoom_Parse(buffer, &saved)) return false;
    SavedRoom_Apply(&saved, room, registerInstances, buffer);
    return true;
}
