#include "runtime/sequences/SequenceTable.h"

#include <algorithm>
#include <cstring>

#include "runtime/values/GC.h"
#include "runtime/values/WeakRef.h"
#include "runtime/sequences/AnimCurve.h"
#include "runtime/sequences/SequenceObjects.h"

namespace {

struct SequenceManager {
    std::vector<CSequence*> sequences;
    std::vector<QVObjectBase*> instances;
    int32_t sequenceCount = 0;
    int32_t instanceCount = 0;
} g_Manager;

void CollectTracks(CSequenceTrack* t, std::vector<int32_t>* out, int depth);

void CollectList(CSequenceTrack* t, std::vector<int32_t>* out, int depth) {
    // Nested sequence tracks may name each other; a bounded depth keeps a
    // cycle of sequences from recursing without end.
    if (depth > 64) return;
    for (; t; t = t->next) CollectTracks(t, out, depth);
}

void CollectTracks(CSequenceTrack* t, std::vector<int32_t>* out, int depth) {
    if (t->type == TRACK_INSTANCE && t->keyframeStore) {
        CKeyframeStore* s = t->keyframeStore;
        for (int32_t i = 0; i < s->count; ++i)
            s->keyframes[i]->channels->ForEach([&](int32_t, CTrackKeyBase* k) {
                if (k && k->objectIndex != -1 && std::find(out->begin(), out->end(), k->objectIndex) == out->end())
                    out->push_back(k->objectIndex);
            });
    } else if (t->type == TRACK_CLIPMASK) {
        CollectList(t->mask, out, depth + 1);
        CollectList(t->subject, out, depth + 1);
    } else if (t->type == TRACK_SEQUENCE && t->keyframeStore) {
        CKeyframeStore* s = t->keyframeStore;
        for (int32_t i = 0; i < s->count; ++i)
            s->keyframes[i]->channels->ForEach([&](int32_t, CTrackKeyBase* k) {
                if (CSequence* n = k ? Sequence_GetByIndex(k->sequence) : nullptr)
                    CollectList(n->firstTrack, out, depth + 1);
            });
    }
    CollectList(t->firstChild, out, depth + 1);
}

}  // namespace

CSequence* Sequence_Create() {
    auto* s = new CSequence();
    auto& slots = g_Manager.sequences;
    if (g_Manager.sequenceCount == (int32_t)slots.size()) slots.resize(slots.empty() ? 1 : slots.size() * 2, nullptr);
    for (size_t i = 0; i < slots.size(); ++i) {
        if (slots[i]) continue;
        slots[i] = s;
        s->index = (int32_t)i;
        ++g_Manager.sequenceCount;
        GCObjectContainer_Add(s);
        return s;
    }
    return nullptr;  // not reached: the array grew above
}

void Sequence_Adopt(CSequence* s, int32_t index) {
    auto& slots = g_Manager.sequences;
    size_t capacity = slots.empty() ? 1 : slots.size();
    while (capacity <= (size_t)index) capacity *= 2;
    if (capacity != slots.size()) slots.resize(capacity, nullptr);
    if (slots[(size_t)index]) Sequence_Destroy(slots[(size_t)index]);
    slots[(size_t)index] = s;
    s->index = index;
    ++g_Manager.sequenceCount;
    GCObjectContainer_Add(s);
}

void Sequence_Destroy(CSequence* s) {
    if (!s) return;
    auto& slots = g_Manager.sequences;
    auto it = std::find(slots.begin(), slots.end(), s);
    if (it == slots.end()) return;
    *it = nullptr;
    --g_Manager.sequenceCount;
    GCObjectContainer_Remove(s);
}

CSequence* Sequence_GetByIndex(int32_t index) {
    if (index < 0 || index >= (int32_t)g_Manager.sequences.size()) return nullptr;
    return g_Manager.sequences[(size_t)index];
}

CSequence* Sequence_FindByName(const char* name) {
    if (!name) return nullptr;
    for (CSequence* s : g_Manager.sequences)
        if (s && s->name && std::strcmp(s->name, name) == 0) return s;
    return nullptr;
}

bool SequenceManager_Contains(const QVObjectBase* o) {
    if (!o) return false;
    for (CSequence* s : g_Manager.sequences)
        if (s == o) return true;
    return false;
}

bool Sequence_IndexExists(int32_t index) { return Sequence_GetByIndex(index) != nullptr; }

const char* Sequence_GetNameByIndex(int32_t index) {
    CSequence* s = Sequence_GetByIndex(index);
    return s ? s->name : nullptr;
}

int32_t Sequence_FindIndexByName(const char* name) {
    CSequence* s = Sequence_FindByName(name);
    return s ? s->index : -1;
}

int32_t Sequence_TableCapacity() { return (int32_t)g_Manager.sequences.size(); }
int32_t Sequence_TableCount() { return g_Manager.sequenceCount; }

std::vector<int32_t> Sequence_GetObjects(CSequence* s) {
    std::vector<int32_t> out;
    if (s) CollectList(s->firstTrack, &out, 0);
    return out;
}

QVObjectBase* SequenceInstance_GetByIndex(int32_t id) {
    if (id < 0 || id >= (int32_t)g_Manager.instances.size()) return nullptr;
    return g_Manager.instances[(size_t)id];
}

int32_t SequenceInstance_Store(QVObjectBase* instance) {
    auto& slots = g_Manager.instances;
    if (g_Manager.instanceCount == (int32_t)slots.size()) slots.resize(slots.empty() ? 1 : slots.size() * 2, nullptr);
    for (size_t i = 0; i < slots.size(); ++i) {
        if (slots[i]) continue;
        slots[i] = instance;
        ++g_Manager.instanceCount;
        GCObjectContainer_Add(instance);
        return (int32_t)i;
    }
    return -1;  // not reached: the array grew above
}

bool SequenceInstance_Unstore(QVObjectBase* instance) {
    auto& slots = g_Manager.instances;
    auto it = std::find(slots.begin(), slots.end(), instance);
    if (!instance || it == slots.end()) return false;
    *it = nullptr;
    --g_Manager.instanceCount;
    GCObjectContainer_Remove(instance);
    return true;
}

int32_t SequenceInstance_TableCount() { return g_Manager.instanceCount; }

void SequenceManager_Clear() {
    for (CSequence* s : g_Manager.sequences)
        if (s) GCObjectContainer_Remove(s);
    g_Manager.sequences.clear();
    g_Manager.sequenceCount = 0;
    for (QVObjectBase* i : g_Manager.instances)
        if (i) GCObjectContainer_Remove(i);
    g_Manager.instances.clear();
    g_Manager.instanceCount = 0;
    AnimCurve_ClearTable();
}
