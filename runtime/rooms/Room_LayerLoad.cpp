// Room layers from the game data file, copies of a room's layers, layers of
// a saved room state, and the room-level passes (start, end, destruction).
//
// The data file is not trusted: every offset, count and text of a layer list
// is checked against the image before it is used. A corrupt list fails the
// load with a message and leaves the room without layers.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "runtime/buffers/IBuffer.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/SharedString.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/InstanceLists.h"
#include "runtime/rooms/Room.h"
#include "runtime/rooms/Room_Layers.h"
#include "runtime/datafile/GameData.h"
#include "runtime/datafile/GameImage.h"
#include "runtime/datafile/RoomData.h"

namespace {

std::vector<CRoom*> g_Templates;

char* CopyText(const char* s) {
    if (!s) return nullptr;
    size_t n = std::strlen(s) + 1;
    char* c = (char*)std::malloc(n);
    std::memcpy(c, s, n);
    return c;
}

float AlphaOf(uint32_t colour) { return (float)(colour >> 24) / 255.0f; }

// ---- Checked reads of one layer list ----------------------------------------

struct LayerReader {
    const GameImage& image;
    CRoom* room;
    ReadBudget budget;
    const char* problem = nullptr;

    bool Fail(const char* why) {
        if (!problem) problem = why;
        return false;
    }
    bool U32(uint64_t o, uint32_t* v) { return image.U32(o, v) || Fail("a field lies outside the file"); }
    bool I32(uint64_t o, int32_t* v) { return image.I32(o, v) || Fail("a field lies outside the file"); }
    bool F32(uint64_t o, float* v) { return image.F32(o, v) || Fail("a field lies outside the file"); }
    bool Text(uint32_t o, const char** t) { return image.Text(o, t) || Fail("a name lies outside the file"); }
    bool Record(uint32_t o, uint32_t bytes) {
        return (o != 0 && image.Contains(o, bytes)) || Fail("a record lies outside the file");
    }
    // A list {count, count offsets}; offset 0 is an empty list.
    bool List(uint32_t o, uint32_t* count, uint32_t* first) {
        *count = 0;
        *first = 0;
        if (o == 0) return true;
        if (!image.List(o, count, first)) return Fail("a list runs past the end of the file");
        return budget.Take(*count) || Fail("its lists hold more entries than the file can");
    }

    void Insert(CLayer* layer, CLayerElement* e) {
        e->id = Layer_TakeElementId();
        Layer_InsertElement(room, layer, e, false);
    }

    bool Effect(CLayer* layer, uint64_t rec, int32_t paramCount);
    bool Background(CLayer* layer, uint64_t d);
    bool Instances(CLayer* layer, uint64_t d);
    bool Assets(CLayer* layer, uint64_t d);
    bool Tilemap(CLayer* layer, uint64_t d);
    bool Layer(uint32_t rec, CLayer** out);
};

struct ParamRun {
    uint32_t nameOffset = 0;
    int32_t type = -1;
    std::vector<float> floats;
    std::vector<char*> texts;
};

bool LayerReader::Effect(CLayer* layer, uint64_t rec, int32_t paramCount) {
    uint32_t typeOffset = 0;
    if (!U32(rec + 0x28, &typeOffset)) return false;
    if (typeOffset == 0) return true;
    const char* typeName = nullptr;
    if (!Text(typeOffset, &typeName)) return false;
    auto* info = new LayerEffectInfo();
    layer->effectInfo = info;
    info->typeName = CopyText(typeName ? typeName : "");
    std::vector<ParamRun> runs;
    for (int32_t i = 0; i < paramCount; ++i) {
        uint64_t p = rec + 0x30 + (uint64_t)i * 12;
        int32_t type = 0;
        uint32_t nameOffset = 0, valueOffset = 0;
        if (!I32(p, &type) || !U32(p + 4, &nameOffset) || !U32(p + 8, &valueOffset)) return false;
        if (valueOffset == 0) continue;
        const char* value = nullptr;
        if (!Text(valueOffset, &value)) return false;
        if (!value || std::strstr(value, ".png") || std::strstr(value, ".jpg")) continue;  // textures: the effect's own
        const char* name = nullptr;
        if (!Text(nameOffset, &name)) return false;
        if (type < 0 || type > 2) continue;
        if (runs.empty() || runs.back().nameOffset != nameOffset || runs.back().type != type) {
            runs.emplace_back();
            runs.back().nameOffset = nameOffset;
            runs.back().type = type;
        }
        ParamRun& run = runs.back();
        if (type == 0) {
            run.floats.push_back((float)std::strtod(value, nullptr));
        } else if (type == 1) {
            uint32_t c = 0;
            if (value[0] == '#') c = (uint32_t)std::strtoul(value + 1, nullptr, 16);
            for (int k = 0; k < 4; ++k) run.floats.push_back((float)((c >> (8 * k)) & 0xFF) / 255.0f);
        } else {
            run.texts.push_back(CopyText(value));
        }
    }
    info->paramCount = (int32_t)runs.size();
    info->params = runs.empty() ? nullptr : new LayerEffectParam[runs.size()];
    for (size_t i = 0; i < runs.size(); ++i) {
        ParamRun& run = runs[i];
        LayerEffectParam& param = info->params[i];
        const char* name = nullptr;
        image.Text(run.nameOffset, &name);
        param.name = CopyText(name ? name : "");
        if (run.type == 2) {
            param.valueKind = LAYER_EFFECT_TEXTS;
            param.valueCount = (int32_t)run.texts.size();
            char** v = (char**)std::calloc(run.texts.size(), sizeof(char*));
            for (size_t k = 0; k < run.texts.size(); ++k) v[k] = run.texts[k];
            param.values = v;
        } else {
            param.valueKind = LAYER_EFFECT_FLOATS;
            param.valueCount = (int32_t)run.floats.size();
            float* v = (float*)std::calloc(run.floats.size(), sizeof(float));
            std::memcpy(v, run.floats.data(), run.floats.size() * sizeof(float));
            param.values = v;
        }
    }
    return true;
}

bool LayerReader::Background(CLayer* layer, uint64_t d) {
    int32_t w[10];
    for (int i = 0; i < 10; ++i)
        if (!I32(d + (uint64_t)i * 4, &w[i])) return false;
    auto* e = LayerElement_AllocBackground();
    auto* b = new CLayerBackgroundElement();
    e->background = b;
    b->visible = w[0] != 0;
    b->foreground = w[1] != 0;
    b->sprite_index = w[2];
    b->htiled = w[3] != 0;
    b->vtiled = w[4] != 0;
    b->stretch = w[5] != 0;
    b->blend = (uint32_t)w[6] & 0xFFFFFF;
    b->alpha = AlphaOf((uint32_t)w[6]);
    std::memcpy(&b->image_index, &w[7], 4);
    std::memcpy(&b->image_speed, &w[8], 4);
    b->speed_type = w[9];
    b->xscale = b->yscale = 1.0f;
    e->name = layer->name;
    Insert(layer, e);
    return true;
}

bool LayerReader::Instances(CLayer* layer, uint64_t d) {
    int32_t count = 0;
    if (!I32(d, &count)) return false;
    if (count < 0 || !image.Contains(d + 4, (uint64_t)count * 4)) return Fail("its instance list runs past the end of the file");
    if (!budget.Take((uint64_t)count)) return Fail("its lists hold more entries than the file can");
    for (int32_t i = 0; i < count; ++i) {
        int32_t id = 0;
        image.I32(d + 4 + (uint64_t)i * 4, &id);
        auto* e = LayerElement_AllocInstance();
        e->instanceId = id;
        Insert(layer, e);
    }
    return true;
}

bool LayerReader::Assets(CLayer* layer, uint64_t d) {
    uint32_t lists[3];
    for (int i = 0; i < 3; ++i)
        if (!U32(d + (uint64_t)i * 4, &lists[i])) return false;
    uint32_t count = 0, first = 0;
    // Tiles.
    if (!List(lists[0], &count, &first)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t r = 0;
        image.U32(first + (uint64_t)i * 4, &r);
        if (!Record(r, 0x30)) return false;
        int32_t x = 0, y = 0;
        auto* t = LayerElement_AllocTile();
        image.I32(r, &x);
        image.I32(r + 4, &y);
        t->x = (float)x;
        t->y = (float)y;
        image.I32(r + 0x08, &t->sprite);
        image.I32(r + 0x0C, &t->left);
        image.I32(r + 0x10, &t->top);
        image.I32(r + 0x14, &t->width);
        image.I32(r + 0x18, &t->height);
        image.F32(r + 0x24, &t->xscale);
        image.F32(r + 0x28, &t->yscale);
        uint32_t colour = 0;
        image.U32(r + 0x2C, &colour);
        t->blend = colour & 0xFFFFFF;
        t->alpha = AlphaOf(colour);
        t->visible = 1;
        Insert(layer, t);
    }
    // Sprites and sequences share one record shape: name, asset, position,
    // scale, colour, speed, speed type or spare word, frame or head, angle.
    struct Placed {
        const char* name = nullptr;
        int32_t asset = -1, x = 0, y = 0, word = 0;
        float xscale = 1, yscale = 1, speed = 0, position = 0, angle = 0;
        uint32_t colour = 0;
    };
    auto readPlaced = [&](uint32_t list, auto&& make) {
        if (!List(list, &count, &first)) return false;
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t r = 0;
            image.U32(first + (uint64_t)i * 4, &r);
            if (!Record(r, 0x2C)) return false;
            uint32_t nameOffset = 0;
            image.U32(r, &nameOffset);
            Placed p;
            if (!Text(nameOffset, &p.name)) return false;
            image.I32(r + 0x04, &p.asset);
            image.I32(r + 0x08, &p.x);
            image.I32(r + 0x0C, &p.y);
            image.F32(r + 0x10, &p.xscale);
            image.F32(r + 0x14, &p.yscale);
            image.U32(r + 0x18, &p.colour);
            image.F32(r + 0x1C, &p.speed);
            image.I32(r + 0x20, &p.word);
            image.F32(r + 0x24, &p.position);
            image.F32(r + 0x28, &p.angle);
            make(p);
        }
        return true;
    };
    // What a sprite and a sequence take from the record alike; the element
    // goes into the layer last.
    auto place = [&](auto* e, const Placed& p) {
        e->name = p.name;
        e->x = (float)p.x;
        e->y = (float)p.y;
        e->xscale = p.xscale;
        e->yscale = p.yscale;
        e->blend = p.colour & 0xFFFFFF;
        e->alpha = AlphaOf(p.colour);
        e->angle = p.angle;
        Insert(layer, e);
    };
    // Sprites.
    if (!readPlaced(lists[1], [&](const Placed& p) {
            auto* s = LayerElement_AllocSprite();
            s->sprite_index = p.asset;
            s->image_speed = p.speed;
            s->speed_type = p.word;
            s->image_index = p.position;
            s->sequence_head = p.position;
            place(s, p);
        }))
        return false;
    // Sequences.
    if (!readPlaced(lists[2], [&](const Placed& p) {
            auto* s = LayerElement_AllocSequence();
            s->sequenceIndex = p.asset;
            s->speedScale = p.speed;
            s->unread = p.word;
            s->headPosition = p.position;
            place(s, p);
        }))
        return false;
    return true;
}

bool LayerReader::Tilemap(CLayer* layer, uint64_t d) {
    int32_t tileset = 0, w = 0, h = 0;
    if (!I32(d, &tileset) || !I32(d + 4, &w) || !I32(d + 8, &h)) return false;
    if (tileset < 0) return true;
    if (w < 0 || h < 0) return Fail("its tilemap has a negative size");
    uint64_t cellsOffset = d + 12, cellCount = (uint64_t)w * (uint64_t)h;
    if (!image.Contains(cellsOffset, cellCount * 4)) return Fail("its tilemap runs past the end of the file");
    auto* t = LayerElement_AllocTilemap();
    t->tileset = tileset;
    t->width = w;
    t->height = h;
    if (cellCount > 0) {
        const uint8_t* p = image.base + cellsOffset;
        if (((uintptr_t)p & 3) == 0) {
            t->cells = (uint32_t*)(void*)image.base + cellsOffset / 4;  // used in place
        } else {
            t->cells = (uint32_t*)std::malloc(cellCount * 4);
            std::memcpy(t->cells, p, cellCount * 4);
        }
    }
    t->name = layer->name;
    Insert(layer, t);
    return true;
}

bool LayerReader::Layer(uint32_t rec, CLayer** out) {
    if (!Record(rec, 0x30)) return false;
    CLayer* layer = LayerPool_Take();
    *out = layer;
    uint32_t nameOffset = 0;
    const char* name = nullptr;
    int32_t type = 0, visible = 0, effectEnabled = 0, paramCount = 0;
    U32(rec, &nameOffset);
    if (!Text(nameOffset, &name)) return false;
    layer->name = const_cast<char*>(name);  // inside the image: never freed
    I32(rec + 0x04, &layer->id);
    I32(rec + 0x08, &type);
    I32(rec + 0x0C, &layer->depth);
    F32(rec + 0x10, &layer->x);
    F32(rec + 0x14, &layer->y);
    F32(rec + 0x18, &layer->hspeed);
    F32(rec + 0x1C, &layer->vspeed);
    I32(rec + 0x20, &visible);
    I32(rec + 0x24, &effectEnabled);
    if (!I32(rec + 0x2C, &paramCount)) return false;
    layer->visible = visible != 0;
    layer->effectEnabled = layer->effectEnabledPending = effectEnabled != 0;
    if (paramCount < 0 || !image.Contains(rec + 0x30, (uint64_t)paramCount * 12))
        return Fail("its effect parameters run past the end of the file");
    if (!budget.Take((uint64_t)paramCount)) return Fail("its lists hold more entries than the file can");
    if (!Effect(layer, rec, paramCount)) return false;
    uint64_t d = rec + 0x30 + (uint64_t)paramCount * 12;
    switch (type) {
    case 1: return Background(layer, d);
    case 2: return Instances(layer, d);
    case 3: return Assets(layer, d);
    case 4: return Tilemap(layer, d);
    case 6:
        if (layer->effectInfo) layer->effectInfo->affectsSingleLayer = 0;
        return true;
    default: return true;
    }
}

// Removes the elements of a layer that is not in the room's list yet.
void DiscardLayer(CRoom* room, CLayer* layer) {
    while (layer->elements.first) Room_RemoveElement(room, layer, layer->elements.first, false);
    LayerPool_Release(layer);
}

// ---- Copies ----------------------------------------------------------------

CLayerElement* CopyElement(const CLayerElement* src) {
    CLayerElement* e = nullptr;
    switch (src->kind) {
    case LAYER_ELEMENT_BACKGROUND: {
        auto* s = static_cast<const CLayerBackgroundEntry*>(src);
        if (!s->background) return nullptr;
        auto* d = LayerElement_AllocBackground();
        d->background = new CLayerBackgroundElement(*s->background);
        e = d;
        break;
    }
    case LAYER_ELEMENT_INSTANCE: {
        auto* d = LayerElement_AllocInstance();
        d->instanceId = static_cast<const CLayerInstanceElement*>(src)->instanceId;
        e = d;
        break;
    }
    case LAYER_ELEMENT_OLDTILELIST: {
        auto* s = static_cast<const CLayerOldTilemapElement*>(src);
        if (!s->sourceTiles && !s->blocks.first) return nullptr;
        auto* d = static_cast<CLayerOldTilemapElement*>(ElementPool_Take(LAYER_ELEMENT_OLDTILELIST));
        if (s->sourceTiles) {
            d->sourceTiles = new LegacyTileSource();
            d->sourceTiles->count = s->sourceTiles->count;
            size_t words = (size_t)s->sourceTiles->count * 12;
            d->sourceTiles->words = (uint32_t*)std::malloc(words ? words * 4 : 4);
            if (words) std::memcpy(d->sourceTiles->words, s->sourceTiles->words, words * 4);
        }
        d->tileCount = s->tileCount;
        // Filled blocks are copied through a fresh set-up of the source tiles.
        e = d;
        break;
    }
    case LAYER_ELEMENT_SPRITE: {
        auto* d = LayerElement_AllocSprite();
        auto* s = static_cast<const CLayerSpriteElement*>(src);
        d->sprite_index = s->sprite_index;
        d->sequence_head = s->image_index;
        d->image_index = s->image_index;
        d->image_speed = s->image_speed;
        d->speed_type = s->speed_type;
        d->xscale = s->xscale;
        d->yscale = s->yscale;
        d->angle = s->angle;
        d->blend = s->blend;
        d->alpha = s->alpha;
        d->x = s->x;
        d->y = s->y;
        e = d;
        break;
    }
    case LAYER_ELEMENT_TILEMAP: {
        auto* d = LayerElement_AllocTilemap();
        auto* s = static_cast<const TilemapElement*>(src);
        d->tileset = s->tileset;
        d->x = s->x;
        d->y = s->y;
        d->width = s->width;
        d->height = s->height;
        d->frame = s->frame;
        size_t n = (size_t)std::max(s->width, 0) * (size_t)std::max(s->height, 0);
        if (s->cells && n) {
            d->cells = (uint32_t*)std::malloc(n * 4);
            std::memcpy(d->cells, s->cells, n * 4);
        }
        e = d;
        break;
    }
    case LAYER_ELEMENT_PARTICLESYSTEM: {
        auto* d = LayerElement_AllocParticleSystem();
        d->systemIndex = static_cast<const CLayerParticleElement*>(src)->systemIndex;
        e = d;
        break;
    }
    case LAYER_ELEMENT_TILE: {
        auto* d = LayerElement_AllocTile();
        auto* s = static_cast<const TileElement*>(src);
        CLayerElement common = *d;
        *d = *s;
        static_cast<CLayerElement&>(*d) = common;
        e = d;
        break;
    }
    case LAYER_ELEMENT_SEQUENCE: {
        auto* d = LayerElement_AllocSequence();
        auto* s = static_cast<const CLayerSequenceElement*>(src);
        CLayerElement common = *d;
        *d = *s;
        static_cast<CLayerElement&>(*d) = common;
        d->dirty = 0;
        e = d;
        break;
    }
    default: return nullptr;
    }
    e->id = src->id;
    e->name = src->name;
    return e;
}

void CopyLayerFields(CLayer* d, const CLayer* s) {
    d->id = s->id;
    d->depth = s->depth;
    d->x = s->x;
    d->y = s->y;
    d->hspeed = s->hspeed;
    d->vspeed = s->vspeed;
    d->visible = s->visible;
    Layer_SetBeginScript(d, &s->beginScript);
    Layer_SetEndScript(d, &s->endScript);
    d->effectEnabled = s->effectEnabled;
    d->effectEnabledPending = s->effectEnabledPending;
    Layer_SetEffect(d, &s->effect);
    d->shader = s->shader;
    d->effectInfo = LayerEffectInfo_Copy(s->effectInfo);
    if (Layer_HasBeginScript(d) || Layer_HasEndScript(d)) Layer_EnsureSharedScriptInstance();
    // The copy owns its name: a live room may outlive the data file image.
    d->name = CopyText(s->name);
}

// ---- Saved room state ---------------------------------------------------------

constexpr int32_t BUFFER_U32 = 5, BUFFER_S32 = 6, BUFFER_F32 = 8, BUFFER_STRING = 11;

struct StateReader {
    IBuffer* buffer;
    bool ok = true;
    RValue v = RValue_Undefined();
    ~StateReader() { RValue_Free(&v); }

    bool Read(int32_t type) {
        if (!ok) return false;
        if (buffer->ReadValue(type, &v) != 0) ok = false;
        return ok;
    }
    int32_t S32() { return Read(BUFFER_S32) ? RValue_ToInt32(&v) : 0; }
    uint32_t U32() { return Read(BUFFER_U32) ? (uint32_t)(int64_t)RValue_ToReal(&v) : 0; }
    float F32() { return Read(BUFFER_F32) ? (float)RValue_ToReal(&v) : 0.0f; }
    bool Bool() { return S32() > 0; }
    std::string Text() { return Read(BUFFER_STRING) ? std::string(RValue_Text(&v) ? RValue_Text(&v) : "") : std::string(); }
    // A count that the rest of the buffer can hold at perRecord bytes each.
    int32_t Count(int32_t perRecord) {
        int32_t n = S32();
        int64_t left = (int64_t)buffer->size - buffer->position;
        if (n < 0 || (int64_t)n * perRecord > left) ok = false;
        return ok ? n : 0;
    }
};

}  // namespace

// ---------------------------------------------------------------------------
// Effect descriptions

void LayerEffectInfo_Free(LayerEffectInfo* info) {
    if (!info) return;
    for (int32_t i = 0; i < info->paramCount; ++i) {
        LayerEffectParam& p = info->params[i];
        if (p.valueKind == LAYER_EFFECT_TEXTS && p.values)
            for (int32_t k = 0; k < p.valueCount; ++k) std::free(((char**)p.values)[k]);
        std::free(p.values);
        std::free(p.name);
    }
    delete[] info->params;
    std::free(info->typeName);
    delete info;
}

LayerEffectInfo* LayerEffectInfo_Copy(const LayerEffectInfo* src) {
    if (!src) return nullptr;
    auto* info = new LayerEffectInfo();
    info->typeName = CopyText(src->typeName);
    info->affectsSingleLayer = src->affectsSingleLayer;
    info->paramCount = src->paramCount;
    info->params = src->paramCount > 0 ? new LayerEffectParam[(size_t)src->paramCount] : nullptr;
    for (int32_t i = 0; i < src->paramCount; ++i) {
        const LayerEffectParam& s = src->params[i];
        LayerEffectParam& d = info->params[i];
        d.name = CopyText(s.name);
        d.valueKind = s.valueKind;
        d.valueCount = s.valueCount;
        size_t width = s.valueKind == LAYER_EFFECT_TEXTS ? sizeof(char*) : s.valueKind == LAYER_EFFECT_BYTES ? 1 : 4;
        d.values = std::calloc((size_t)std::max(s.valueCount, 1), width);
        if (s.valueKind == LAYER_EFFECT_TEXTS) {
            for (int32_t k = 0; k < s.valueCount; ++k) ((char**)d.values)[k] = CopyText(((char**)s.values)[k]);
        } else if (s.values && s.valueCount > 0) {
            std::memcpy(d.values, s.values, (size_t)s.valueCount * width);
        }
    }
    return info;
}

// ---------------------------------------------------------------------------
// Loading

bool Room_LoadLayers(CRoom* room, const GameImage& image, uint32_t listOffset) {
    if (!room || listOffset == 0) return true;
    Layer_InitPools();
    Room_InitLayerMaps(room);
    LayerReader reader{image, room, ReadBudget(image)};
    uint32_t count = 0, first = 0;
    bool ok = reader.List(listOffset, &count, &first);
    for (uint32_t i = 0; ok && i < count; ++i) {
        uint32_t rec = 0;
        image.U32(first + (uint64_t)i * 4, &rec);
        CLayer* layer = nullptr;
        ok = reader.Layer(rec, &layer);
        if (!ok) {
            if (layer) DiscardLayer(room, layer);
            break;
        }
        Room_InsertLayer(room, layer);
        if (layer->id > Layer_HighestDataLayerId()) Layer_RaiseDataIdFloor(layer->id);
    }
    if (ok) return true;
    Room_DestroyLayers(room);
    return GameData_Fail("Error attempting to load wad file: the layer list of room %d is corrupt: %s\n", room->index,
                         reader.problem ? reader.problem : "bad record");
}

CRoom* Layer_GetTemplateRoom(int32_t index) {
    return index >= 0 && index < (int32_t)g_Templates.size() ? g_Templates[(size_t)index] : nullptr;
}

void Layer_FreeTemplates() {
    Layer_DropSharedScriptInstance();  // a new load never frees the previous pass's instance
    for (CRoom*& t : g_Templates) {
        delete t;
        t = nullptr;
    }
    g_Templates.clear();
}

bool Layer_LoadTemplates() { return Layer_LoadTemplates(g_GameData.image); }

bool Layer_LoadTemplates(const GameImage& image) {
    Layer_FreeTemplates();
    Layer_SetSystemFromHeader();
    int32_t n = Room_GetCount();
    g_Templates.resize((size_t)std::max(n, 0), nullptr);
    for (int32_t i = 0; i < n; ++i) {
        RoomData* data = RoomData_Get(i);
        if (!data || data->layoutVersion < 2 || data->layers == 0) continue;
        CRoom* t = new CRoom();
        t->index = i;
        g_Templates[(size_t)i] = t;
        if (!Room_LoadLayers(t, image, data->layers)) {
            Layer_FreeTemplates();
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// Copying

void Room_CopyLayers(CRoom* dest, const CRoom* source) {
    if (!dest || !source) return;
    Room_DestroyLayers(dest);
    Room_InitLayerMaps(dest);
    Room_ClearFxLayers(dest);
    for (const CLayer* s = source->firstLayer; s; s = s->next) {
        CLayer* d = LayerPool_Take();
        CopyLayerFields(d, s);
        if ((d->effect.kind & KIND_MASK) == VALUE_OBJECT) Room_AddFxLayer(dest, d->id);
        for (const CLayerElement* se = s->elements.first; se; se = se->next) {
            CLayerElement* e = CopyElement(se);
            if (!e) continue;
            if (e->name && e->name == s->name) e->name = d->name;
            Layer_InsertElement(dest, d, e, false);
        }
        Room_AppendLayer(dest, d);  // the source order stays
    }
}

// ---------------------------------------------------------------------------
// Saved room state

CLayer* Layer_ReadFromBuffer(CRoom* room, IBuffer* buffer) {
    if (!buffer) return nullptr;
    StateReader r{buffer};
    CLayer* layer = LayerPool_Take();
    layer->id = r.S32();
    std::string name = r.Text();
    layer->name = name.empty() ? nullptr : CopyText(name.c_str());
    layer->depth = r.S32();
    layer->x = r.F32();
    layer->y = r.F32();
    layer->hspeed = r.F32();
    layer->vspeed = r.F32();
    layer->visible = r.Bool();
    layer->dynamic = r.Bool();
    RValue begin = RValue_Real(r.S32()), end = RValue_Real(r.S32());
    Layer_SetBeginScript(layer, &begin);
    Layer_SetEndScript(layer, &end);
    RValue effect = RValue_Int32(r.S32());
    Layer_SetEffect(layer, &effect);
    layer->shader = r.S32();
    if (Layer_HasBeginScript(layer) || Layer_HasEndScript(layer)) Layer_EnsureSharedScriptInstance();
    if (!r.ok) {
        LayerPool_Release(layer);
        return nullptr;
    }
    std::vector<CLayerElement*> read;
    int32_t n = r.Count(13 * 4);
    for (int32_t i = 0; i < n && r.ok; ++i) {
        auto* e = LayerElement_AllocBackground();
        auto* b = new CLayerBackgroundElement();
        e->background = b;
        b->visible = r.Bool();
        b->foreground = r.Bool();
        b->sprite_index = r.S32();
        b->htiled = r.Bool();
        b->vtiled = r.Bool();
        b->xscale = r.F32();
        b->yscale = r.F32();
        b->stretch = r.Bool();
        b->blend = (uint32_t)r.S32();
        b->alpha = r.F32();
        b->image_index = r.F32();
        b->image_speed = r.F32();
        b->speed_type = r.S32();
        read.push_back(e);
    }
    n = r.Count(9 * 4);
    for (int32_t i = 0; i < n && r.ok; ++i) {
        auto* t = LayerElement_AllocTilemap();
        read.push_back(t);
        t->tileset = r.S32();
        std::string mapName = r.Text();
        (void)mapName;  // tilemaps carry their layer's name
        t->name = nullptr;
        t->x = r.F32();
        t->y = r.F32();
        int32_t w = r.S32(), h = r.S32();
        t->frame = r.F32();
        int64_t left = (int64_t)buffer->size - buffer->position;
        if (!r.ok || w < 0 || h < 0 || (int64_t)w * h * 4 > left) {
            r.ok = false;
            break;
        }
        t->width = w;
        t->height = h;
        if ((int64_t)w * h > 0) t->cells = (uint32_t*)std::calloc((size_t)w * (size_t)h, 4);
        for (int64_t k = 0; k < (int64_t)w * h && r.ok; ++k) t->cells[k] = r.U32();
        t->mask = r.U32();
    }
    n = r.Count(10 * 4);
    for (int32_t i = 0; i < n && r.ok; ++i) {
        auto* s = LayerElement_AllocSprite();
        read.push_back(s);
        s->sprite_index = r.S32();
        s->image_speed = r.F32();
        s->speed_type = r.S32();
        s->xscale = r.F32();
        s->yscale = r.F32();
        s->angle = r.F32();
        s->blend = (uint32_t)r.S32();
        s->alpha = r.F32();
        s->x = r.F32();
        s->y = r.F32();
    }
    n = r.Count(13 * 4);
    for (int32_t i = 0; i < n && r.ok; ++i) {
        auto* t = LayerElement_AllocTile();
        read.push_back(t);
        t->visible = r.Bool();
        t->sprite = r.S32();
        t->x = r.F32();
        t->y = r.F32();
        t->width = r.S32();
        t->height = r.S32();
        t->xscale = r.F32();
        t->yscale = r.F32();
        t->extra = r.F32();
        t->blend = r.U32();
        t->alpha = r.F32();
        t->left = r.S32();
        t->top = r.S32();
    }
    if (!r.ok) {
        for (CLayerElement* e : read) ElementPool_Release(e);
        LayerPool_Release(layer);
        return nullptr;
    }
    if (!room) {
        for (CLayerElement* e : read) ElementPool_Release(e);
        return layer;
    }
    Room_InsertLayer(room, layer);
    for (CLayerElement* e : read) {
        if (e->kind == LAYER_ELEMENT_BACKGROUND || e->kind == LAYER_ELEMENT_TILEMAP) e->name = layer->name;
        e->id = Layer_TakeElementId();
        Layer_InsertElement(room, layer, e, false);
        if (room == g_RunRoom && e->kind != LAYER_ELEMENT_TILE) LayerElement_Setup(room, layer, e);
    }
    return layer;
}

// ---------------------------------------------------------------------------
// Room-level passes

void Room_SetupLayerElements(CRoom* room) {
    if (!room || !Layer_IsSystemOn()) return;
    // Binding may remove other elements, so the walk goes by id.
    std::vector<int32_t> ids;
    for (CLayer* l = room->firstLayer; l; l = l->next)
        for (CLayerElement* e = l->elements.first; e; e = e->next) ids.push_back(e->id);
    for (int32_t id : ids) {
        CLayer* layer = nullptr;
        CLayerElement* e = Layer_FindElement(room, id, &layer);
        if (e && layer) LayerElement_Setup(room, layer, e);
    }
    if (room == g_RunRoom) {
        std::vector<CInstance*> loose;
        InstanceMap_ForEach(
            [](CInstance* inst, void* out) {
                if (!(inst->instanceFlags & INSTANCE_ON_LAYER)) static_cast<std::vector<CInstance*>*>(out)->push_back(inst);
            },
            &loose);
        for (CInstance* inst : loose) Layer_AddInstanceAuto(room, inst);
    }
    for (CLayer* l = room->firstLayer; l; l = l->next) {
        std::vector<CLayerElement*> order;
        for (CLayerElement* e = l->elements.last; e; e = e->prev) order.push_back(e);
        for (CLayerElement* e : order) {
            if (e->kind != LAYER_ELEMENT_INSTANCE) continue;
            CInstance* inst = static_cast<CLayerInstanceElement*>(e)->instance;
            if (!inst || !(inst->instanceFlags & INSTANCE_DEACTIVATE_REQUEST) || l->elements.last == e) continue;
            Layer_UnlinkElement(l, e);
            e->prev = l->elements.last;
            e->next = nullptr;
            if (l->elements.last) l->elements.last->next = e;
            else l->elements.first = e;
            l->elements.last = e;
            ++l->elements.count;
        }
    }
    Room_SetLayerElementsLive(room, true);
}

void Room_TeardownLayerElements(CRoom* room) {
    if (!room) return;
    for (CLayer* l = room->firstLayer; l; l = l->next)
        for (CLayerElement* e = l->elements.first; e; e = e->next) LayerElement_Teardown(room, e);
    Room_SetLayerElementsLive(room, false);
    Layer_DropSharedScriptInstance();
}

void Room_DestroyLayers(CRoom* room) {
    if (!room) return;
    while (CLayer* l = room->firstLayer) {
        while (l->elements.first) Room_RemoveElement(room, l, l->elements.first, false);
        Room_UnlinkLayer(room, l);
        LayerPool_Release(l);
    }
    Room_FreeLayerMaps(room);
    room->elementCache = nullptr;
    room->sequenceElements.clear();
    room->effectLayers.clear();
    room->layerCount = 0;
    room->layerElementsLive = false;
}
