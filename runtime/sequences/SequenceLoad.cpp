#include "runtime/sequences/SequenceLoad.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/values/GC.h"
#include "runtime/values/Method.h"
#include "runtime/values/Struct.h"
#include "runtime/values/WeakRef.h"
#include "runtime/datafile/CodeLink.h"
#include "runtime/datafile/GameData.h"
#include "runtime/datafile/GameImage.h"
#include "runtime/sequences/AnimCurve.h"
#include "runtime/sequences/SequenceObjects.h"
#include "runtime/sequences/SequenceTable.h"

namespace {

constexpr int kMaxTrackDepth = 64;

// A cursor over one chunk: every read must lie inside [begin, end).
struct Cursor {
    const GameImage& image;
    uint64_t pos;
    uint64_t begin, end;
    const char* chunk;
    const char* what = "";  // what is being read, for the message
    bool failed = false;

    bool Fail(const char* reason) {
        if (!failed) GameData_Fail("%s chunk corrupt: %s in %s", chunk, reason, what);
        failed = true;
        return false;
    }
    bool Has(uint64_t n) { return pos >= begin && pos <= end && n <= end - pos ? true : Fail("record past the chunk"); }
    bool I32(int32_t* v) {
        if (!Has(4) || !image.I32(pos, v)) return Fail("record past the chunk");
        pos += 4;
        return true;
    }
    bool U32(uint32_t* v) { return I32(reinterpret_cast<int32_t*>(v)); }
    bool F32(float* v) {
        if (!Has(4) || !image.F32(pos, v)) return Fail("record past the chunk");
        pos += 4;
        return true;
    }
    bool Text(const char** t) {
        uint32_t o;
        if (!U32(&o)) return false;
        if (!image.Text(o, t)) return Fail("text offset outside the file");
        return true;
    }
    // A count whose records of at least `unit` bytes each fit in what is left.
    bool Count(int32_t* n, uint64_t unit) {
        if (!I32(n)) return false;
        if (*n < 0) *n = 0;
        if (unit && (uint64_t)*n * unit > end - pos) return Fail("count larger than the chunk");
        return true;
    }
    bool Align4() {
        pos = (pos + 3) & ~(uint64_t)3;
        return pos <= end ? true : Fail("alignment past the chunk");
    }
};

std::vector<CAnimCurve*> g_LoadedCurves;  // registered by the chunk being read

CAnimCurve* ReadCurveBody(Cursor& c, CAnimCurve* curve) {
    int32_t channels;
    if (!c.Count(&channels, 16)) return nullptr;
    std::vector<CAnimCurveChannel*> list;
    curve->TakeChangeStamp();
    for (int32_t i = 0; i < channels; ++i) {
        auto* ch = new CAnimCurveChannel();
        const char* name;
        int32_t points;
        if (!c.Text(&name) || !c.I32(&ch->type) || !c.I32(&ch->iterations) || !c.Count(&points, 24)) return nullptr;
        ch->SetName(name);
        ch->TakeChangeStamp();
        std::vector<CCurvePoint*> pts;
        for (int32_t p = 0; p < points; ++p) {
            auto* pt = new CCurvePoint();
            float* f[6] = {&pt->posx, &pt->value, &pt->bezierX0, &pt->bezierY0, &pt->bezierX1, &pt->bezierY1};
            for (float* x : f)
                if (!c.F32(x)) return nullptr;
            pt->TakeChangeStamp();
            pts.push_back(pt);
        }
        ch->SetPoints(pts.data(), (int32_t)pts.size());
        list.push_back(ch);
    }
    curve->SetChannels(list.data(), (int32_t)list.size());
    return curve;
}

// An embedded curve record: a word not read, then the channels.
CAnimCurve* ReadEmbeddedCurve(Cursor& c, bool registerInTable) {
    int32_t skip;
    if (!c.I32(&skip)) return nullptr;
    CAnimCurve* curve = registerInTable ? AnimCurve_Create() : new CAnimCurve();
    if (registerInTable) g_LoadedCurves.push_back(curve);
    return ReadCurveBody(c, curve);
}

bool ReadSequenceKeyframes(Cursor& c, CSequence* s, CKeyframeStore* store, bool moment) {
    int32_t n;
    if (!c.Count(&n, 20)) return false;
    for (int32_t i = 0; i < n; ++i) {
        float frame, length;
        int32_t stretch, disabled, channels;
        if (!c.F32(&frame) || !c.F32(&length) || !c.I32(&stretch) || !c.I32(&disabled) || !c.Count(&channels, 8))
            return false;
        if (s->length - 0.0002f < frame && frame < s->length) frame = s->length;
        auto* map = new ChannelMap(1);
        for (int32_t k = 0; k < channels; ++k) {
            auto* key = new CTrackKeyBase(moment ? KEY_MOMENT : KEY_MESSAGE);
            int32_t events;
            if (!c.I32(&key->channel) || !c.Count(&events, 4)) {
                delete map;
                return false;
            }
            if (moment) {
                const char* name = nullptr;
                if (events > 0 && !c.Text(&name)) {
                    delete map;
                    return false;
                }
                key->SetText(name);
            } else {
                std::vector<const char*> texts((size_t)events);
                for (int32_t e = 0; e < events; ++e)
                    if (!c.Text(&texts[(size_t)e])) {
                        delete map;
                        return false;
                    }
                key->SetEvents(events, texts.data());
            }
            map->Insert(key->channel, key);
        }
        if (!store->AddKeyframe(frame, 0.0f, stretch != 0, disabled != 0, map)) delete map;
    }
    return true;
}

// One channel record of a track keyframe block.
bool ReadTrackKey(Cursor& c, CTrackKeyBase* k) {
    if (!c.I32(&k->channel)) return false;
    int32_t w;
    switch (k->keyType) {
    case KEY_AUDIO: return c.I32(&k->soundIndex) && c.I32(&k->emitterIndex) && c.I32(&k->playbackMode);
    case KEY_BOOL:
        if (!c.I32(&w)) return false;
        k->boolValue = (w & 0xFF) != 0;
        return true;
    case KEY_COLOUR:
    case KEY_REAL:
        if (k->keyType == KEY_COLOUR ? !c.U32(&k->color) : !c.F32(&k->value)) return false;
        if (!c.I32(&k->hasEmbeddedCurve) || !c.I32(&k->curveIndex)) return false;
        if (k->hasEmbeddedCurve) {
            k->embeddedCurve = ReadEmbeddedCurve(c, false);
            if (!k->embeddedCurve) return false;
            GC_WriteBarrier(k, k->embeddedCurve);
        }
        return true;
    case KEY_GRAPHIC: return c.I32(&k->spriteIndex);
    case KEY_INSTANCE: return c.I32(&k->objectIndex);
    case KEY_SEQUENCE: return c.I32(&k->sequence);
    case KEY_SPRITE_FRAMES: return c.I32(&k->imageIndex);
    case KEY_STRING: {
        const char* t;
        if (!c.Text(&t)) return false;
        k->SetText(t);
        return true;
    }
    case KEY_TEXT: {
        const char* t;
        if (!c.Text(&t) || !c.I32(&w) || !c.I32(&k->alignment) || !c.I32(&k->fontIndex)) return false;
        k->SetText(t);
        k->wrap = w == 1;
        return true;
    }
    default: return c.Fail("unknown key type");
    }
}

bool ReadKeyframeBlock(Cursor& c, CSequenceTrack* t) {
    if (!c.Align4()) return false;
    CSequenceTrack* linked = Track_GetLinkedTrack(t);
    CKeyframeStore* store = linked ? Track_GetKeyframeStore(linked) : t->keyframeStore;
    if (t->IsParameter() && !c.I32(&t->interpolation)) return false;
    int32_t n;
    if (!c.Count(&n, 20)) return false;
    const KeyType type = t->keyframeStore->keyType;
    for (int32_t i = 0; i < n; ++i) {
        float frame, length;
        int32_t stretch, disabled, channels;
        if (!c.F32(&frame) || !c.F32(&length) || !c.I32(&stretch) || !c.I32(&disabled) || !c.Count(&channels, 8))
            return false;
        auto* map = new ChannelMap(1);
        for (int32_t k = 0; k < channels; ++k) {
            auto* key = new CTrackKeyBase(type);
            if (!ReadTrackKey(c, key)) {
                delete map;
                return false;
            }
            map->Insert(key->channel, key);
        }
        // A store of another key type (a link to a track of another type)
        // never receives these keys.
        if (!store || store->keyType != type || !store->AddKeyframe(frame, length, stretch != 0, disabled != 0, map)) {
            delete map;
            continue;
        }
        if (type == KEY_REAL)
            map->ForEach([&](int32_t, CTrackKeyBase* key) {
                if (CAnimCurve* curve = AnimCurve_GetByIndex(key->curveIndex)) GC_WriteBarrier(store, curve);
            });
    }
    return true;
}

int32_t TrackTypeForName(const char* name) {
    if (!name || std::strlen(name) < 2) return 0;
    static const struct {
        const char* name;
        int32_t type;
    } kTypes[] = {{"RealTrack", TRACK_REAL},
                  {"GraphicTrack", TRACK_GRAPHIC},
                  {"InstanceTrack", TRACK_INSTANCE},
                  {"ColourTrack", TRACK_COLOUR},
                  {"SpriteFramesTrack", TRACK_SPRITE_FRAMES},
                  {"SequenceTrack", TRACK_SEQUENCE},
                  {"AudioTrack", TRACK_AUDIO},
                  {"TextTrack", TRACK_TEXT},
                  {"GroupTrack", TRACK_GROUP},
                  {"ClipMaskTrack", TRACK_CLIPMASK},
                  {"ClipMask_Mask", TRACK_CLIPMASK_MASK},
                  {"ClipMask_Subject", TRACK_CLIPMASK_SUBJECT},
                  {"StringTrack", TRACK_STRING},
                  {"BoolTrack", TRACK_BOOL}};
    for (const auto& t : kTypes)
        if (std::strcmp(name + 2, t.name) == 0) return t.type;
    return 0;
}

CSequenceTrack* ReadTrack(Cursor& c, int depth) {
    if (depth > kMaxTrackDepth) {
        c.Fail("tracks nested too deep");
        return nullptr;
    }
    const char *typeName, *name;
    int32_t subType, traits, fallback, tagCount, resources, children;
    if (!c.Text(&typeName) || !c.Text(&name) || !c.I32(&subType) || !c.I32(&traits) || !c.I32(&fallback) ||
        !c.Count(&tagCount, 4))
        return nullptr;
    const int32_t type = TrackTypeForName(typeName);
    if (!type) {
        c.Fail("unknown track type");
        return nullptr;
    }
    CSequenceTrack* t = Track_Create(type);
    t->SetName(name);
    t->subType = subType;
    t->traits = traits;
    t->fallbackOnly = fallback != 0;
    // The tag, resource and child counts come before their records; read
    // the last two once the tags are in.
    if (!c.Count(&resources, 4) || !c.Count(&children, 32)) return nullptr;
    for (int32_t i = 0; i < tagCount; ++i) {
        int32_t kind;
        if (!c.I32(&kind)) return nullptr;
        if (kind == TAG_LINK) {
            int32_t id;
            if (!c.I32(&id)) return nullptr;
            t->SetTag(new TrackTag{TAG_LINK, id});
        } else if (kind == TAG_INVISIBLE || kind == TAG_DISABLE) {
            t->SetTag(new TrackTag{kind});
        }
    }
    for (int32_t i = 0; i < resources; ++i) {
        const char* resource;
        if (!c.Text(&resource)) return nullptr;
        if (resource && std::strcmp(resource, "VZAnimCurve") == 0) {
            CAnimCurve* curve = ReadEmbeddedCurve(c, true);
            if (!curve) return nullptr;
            t->AddOwnedCurve(curve);
        }
    }
    for (int32_t i = 0; i < children; ++i) {
        CSequenceTrack* child = ReadTrack(c, depth + 1);
        if (!child) return nullptr;
        t->AddChildFront(child);
    }
    if (t->keyframeStore && !ReadKeyframeBlock(c, t)) return nullptr;
    return t;
}

bool ReadSequence(Cursor& c, CSequence* s) {
    const char* name;
    int32_t xo, yo;
    if (!c.Text(&name) || !c.I32(&s->loopmode) || !c.F32(&s->playbackSpeed) || !c.I32(&s->playbackSpeedType) ||
        !c.F32(&s->length) || !c.I32(&xo) || !c.I32(&yo) || !c.F32(&s->volume))
        return false;
    s->SetName(name);
    s->xorigin = (float)xo;
    s->yorigin = (float)yo;
    if (name) c.what = name;
    if (!ReadSequenceKeyframes(c, s, s->messageEventKeyframes, false)) return false;
    int32_t tracks;
    if (!c.Count(&tracks, 32)) return false;
    for (int32_t i = 0; i < tracks; ++i) {
        CSequenceTrack* t = ReadTrack(c, 0);
        if (!t) return false;
        s->AddTrackFront(t);
    }
    int32_t pairs;
    if (!c.Count(&pairs, 8)) return false;
    for (int32_t i = 0; i < pairs; ++i) {
        int32_t id;
        const char* fn;
        if (!c.I32(&id) || !c.Text(&fn)) return false;
        if (!fn || !*fn) continue;
        ++s->eventFunctionCount;
        int32_t index;
        if (id != -1 && Code_FindFunctionIndex(fn, &index)) s->eventFunctions.Insert(id, index);
    }
    return ReadSequenceKeyframes(c, s, s->momentKeyframes, true);
}

void DropLoadedCurves() {
    for (CAnimCurve* c : g_LoadedCurves) AnimCurve_Destroy(c);
    g_LoadedCurves.clear();
}

}  // namespace

bool Sequence_LoadChunk(GameImage& image, uint32_t payload, uint32_t size) {
    Cursor c{image, payload, payload, (uint64_t)payload + size, "SEQN"};
    c.what = "the sequence list";
    int32_t skip, n;
    if (!c.I32(&skip) || !c.Count(&n, 4)) return false;
    std::vector<uint32_t> offsets((size_t)n);
    for (uint32_t& o : offsets)
        if (!c.U32(&o)) return false;
    g_LoadedCurves.clear();
    std::vector<CSequence*> read;
    for (int32_t i = 0; i < n; ++i) {
        auto* s = new CSequence();
        read.push_back(s);
        s->index = i;
        s->loadedFromFile = true;
        if (!offsets[(size_t)i]) continue;
        std::string what = "sequence " + std::to_string(i);
        c.what = what.c_str();
        c.pos = offsets[(size_t)i];
        if (c.pos < payload || !ReadSequence(c, s)) {
            if (!c.failed) c.Fail("record offset outside the chunk");
            DropLoadedCurves();
            return false;  // the sequences read so far were never registered
        }
    }
    g_LoadedCurves.clear();
    for (CSequence* s : read) {
        Sequence_Adopt(s, s->index);
    }
    return true;
}

namespace {

// Sprites' sequences read and not yet bound: the preparation step binds them
// once the scripts exist. Never destroyed: a sequence freed at exit still
// leaves it.
std::vector<CSequence*>& g_UnboundEmbedded = *new std::vector<CSequence*>();

// Binds a sequence's event methods (ids 0-6) and each moment key's function,
// freeing the moment's name whether or not it resolves.
void BindEventFunctions(CSequence* s) {
    s->eventFunctions.ForEach([&](int32_t id, int32_t fn) {
        if (id < 0 || id > 6) return;
        RValue self = RValue_Undefined(), function = RValue_Real(fn), method = RValue_Undefined();
        Method_FromFunction(&method, &self, &function);
        if (RValue_Kind(method) == VALUE_OBJECT) ObjectBase_SetMemberValue(s, kSequenceEventNames[id], &method);
        RValue_Free(&method);
    });
    CKeyframeStore* m = s->momentKeyframes;
    for (int32_t k = 0; m && k < m->count; ++k) {
        CTrackKeyBase* key = m->keyframes[k]->FirstChannel();
        if (!key || !key->text) continue;
        int32_t index;
        if (Code_FindFunctionIndex(key->text, &index)) {
            RValue self = RValue_Undefined(), function = RValue_Real(index), method = RValue_Undefined();
            Method_FromFunction(&method, &self, &function);
            ObjectBase_SetMemberValue(key, "event", &method);
            RValue_Free(&method);
        }
        key->SetText(nullptr);
    }
}

}  // namespace

CSequence* Sequence_ReadEmbedded(const GameImage& image, uint32_t offset, int32_t* xOrigin, int32_t* yOrigin) {
    // The block lies in another chunk: reads are held to the file.
    Cursor c{image, (uint64_t)offset + 4, 0, image.size, "SPRT"};
    c.what = "a sprite's sequence";
    if (offset == 0 || !image.Contains(offset, 4)) {
        c.Fail("record offset outside the file");
        return nullptr;
    }
    g_LoadedCurves.clear();
    auto* s = new CSequence();
    s->index = -1;
    s->loadedFromFile = true;
    if (!ReadSequence(c, s)) {
        DropLoadedCurves();
        return nullptr;  // unreachable now: the collector frees it
    }
    g_LoadedCurves.clear();
    GCObjectContainer_Add(s);
    g_UnboundEmbedded.push_back(s);
    if (xOrigin) *xOrigin = (int32_t)s->xorigin;
    if (yOrigin) *yOrigin = (int32_t)s->yorigin;
    return s;
}

void Sequence_ReleaseEmbedded(CSequence* sequence) {
    if (!sequence) return;
    Sequence_ForgetUnbound(sequence);
    GCObjectContainer_Remove(sequence);
}

void Sequence_ForgetUnbound(CSequence* sequence) { std::erase(g_UnboundEmbedded, sequence); }

CSequence* Sequence_CopyEmbedded(CSequence* source) {
    if (!source) return nullptr;
    auto* s = new CSequence();
    s->index = -1;
    s->loadedFromFile = source->loadedFromFile;
    s->SetName(source->name);
    s->loopmode = source->loopmode;
    s->playbackSpeed = source->playbackSpeed;
    s->playbackSpeedType = source->playbackSpeedType;
    s->length = source->length;
    s->xorigin = source->xorigin, s->yorigin = source->yorigin;
    s->volume = source->volume;
    // Tracks and keys are never changed once read: the copy shares them and
    // the collector keeps them while either sequence holds them.
    s->messageEventKeyframes = source->messageEventKeyframes;
    s->momentKeyframes = source->momentKeyframes;
    GC_WriteBarrier(s, s->messageEventKeyframes);
    GC_WriteBarrier(s, s->momentKeyframes);
    s->firstTrack = source->firstTrack;
    s->lastTrack = source->lastTrack;
    for (CSequenceTrack* t = s->firstTrack; t; t = t->next) GC_WriteBarrier(s, t);
    s->eventFunctionCount = source->eventFunctionCount;
    source->eventFunctions.ForEach([&](int32_t id, int32_t fn) { s->eventFunctions.Insert(id, fn); });
    for (const char* event : kSequenceEventNames)
        if (RValue* v = ObjectBase_FindMember(source, event)) ObjectBase_SetMemberValue(s, event, v);
    GCObjectContainer_Add(s);
    if (std::find(g_UnboundEmbedded.begin(), g_UnboundEmbedded.end(), source) != g_UnboundEmbedded.end())
        g_UnboundEmbedded.push_back(s);
    return s;
}

bool AnimCurve_LoadChunk(GameImage& image, uint32_t payload, uint32_t size) {
    Cursor c{image, payload, payload, (uint64_t)payload + size, "ACRV"};
    c.what = "the curve list";
    int32_t skip, n;
    if (!c.I32(&skip) || !c.Count(&n, 4)) return false;
    std::vector<uint32_t> offsets((size_t)n);
    for (uint32_t& o : offsets)
        if (!c.U32(&o)) return false;
    g_LoadedCurves.clear();
    for (int32_t i = 0; i < n; ++i) {
        std::string what = "curve " + std::to_string(i);
        c.what = what.c_str();
        c.pos = offsets[(size_t)i];
        CAnimCurve* curve = AnimCurve_Create();
        g_LoadedCurves.push_back(curve);
        const char* name;
        int32_t unused;
        if (c.pos < payload || !c.Text(&name) || !c.I32(&unused) || !ReadCurveBody(c, curve)) {
            if (!c.failed) c.Fail("record offset outside the chunk");
            DropLoadedCurves();
            return false;
        }
        curve->SetName(name);
        curve->index = i;
        curve->fromDataFile = true;
    }
    g_LoadedCurves.clear();
    return true;
}

bool Sequence_PrepareAll() {
    for (int32_t i = 0; i < Sequence_TableCapacity(); ++i)
        if (CSequence* s = Sequence_GetByIndex(i)) BindEventFunctions(s);
    // Sprites' sequences read since the last preparation (those their
    // sprites still hold).
    const std::vector<CSequence*> embedded = std::move(g_UnboundEmbedded);
    g_UnboundEmbedded.clear();
    for (CSequence* s : embedded)
        if (GCObjectContainer_Contains(s)) BindEventFunctions(s);
    return true;
}

void Sequence_ForgetLoaded() {
    g_UnboundEmbedded.clear();
    g_LoadedCurves.clear();
    SequenceManager_Clear();
}

void Sequence_InstallReaders() {
    GameData_RegisterChunkReader(ChunkTag("SEQN"), Sequence_LoadChunk);
    GameData_RegisterChunkReader(ChunkTag("ACRV"), AnimCurve_LoadChunk);
}
