// Sequence instances and evaluation nodes as objects; the instance table;
// pause, resume, the loop step; the game instances and emitters an
// instance manages.
#include <cmath>
#include <vector>

#include "runtime/audio/Audio_Engine.h"
#include "runtime/builtins/Function_Instance.h"
#include "runtime/graphics/Camera.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/InstanceLifetime.h"
#include "runtime/rooms/InstanceLists.h"
#include "runtime/rooms/Room.h"
#include "runtime/rooms/Room_Layers.h"
#include "runtime/seqplayback/ForEachKey.h"
#include "runtime/seqplayback/SeqPlayback.h"
#include "runtime/sequences/AnimCurve.h"
#include "runtime/sequences/SequenceTable.h"
#include "runtime/values/GC.h"

SeqPlaybackUpcalls g_SeqPlaybackUpcalls;

double SeqPlayback_Fps() {
    const double fps = g_SeqPlaybackUpcalls.gameFps ? g_SeqPlaybackUpcalls.gameFps() : 30.0;
    return fps > 0 ? fps : 30.0;
}

// ---- Objects -------------------------------------------------------------------------

TrackEvalNode::TrackEvalNode() : CSequenceBaseClass(OBJECT_KIND_TRACK_EVAL_NODE) { SequenceEvalNode_InitMembers(this); }

bool TrackEvalNode::Mark(uint32_t* bitmap, int bits) {
    if (!QVObjectBase::Mark(bitmap, bits)) return false;
    if (track) GC_MarkObject(track, false);
    if (sequence) GC_MarkObject(sequence, false);
    if (firstChild) GC_MarkObject(firstChild, false);
    if (nextSibling) GC_MarkObject(nextSibling, false);
    return true;
}

CSequenceInstance::CSequenceInstance() : CSequenceBaseClass(OBJECT_KIND_SEQUENCE_INSTANCE) {
    SequenceInstance_InitMembers(this);
}

bool CSequenceInstance::Mark(uint32_t* bitmap, int bits) {
    if (!QVObjectBase::Mark(bitmap, bits)) return false;
    if (firstNode) GC_MarkObject(firstNode, false);
    if (CSequence* s = Sequence_GetByIndex(sequence)) GC_MarkObject(s, false);
    return true;
}

// ---- The table -----------------------------------------------------------------------

CSequenceInstance* SequenceInstance_Create() {
    auto* inst = new CSequenceInstance();
    inst->id = SequenceInstance_Store(inst);
    return inst;
}

CSequenceInstance* SequenceInstance_Get(int32_t id) {
    QVObjectBase* o = SequenceInstance_GetByIndex(id);
    return o && o->objectKind == OBJECT_KIND_SEQUENCE_INSTANCE ? static_cast<CSequenceInstance*>(o) : nullptr;
}

void SequenceInstance_Destroy(CSequenceInstance* inst) {
    if (!inst) return;
    SequenceInstance_ReleaseInstances(inst);
    inst->audioMap.ForEach([](const ObjectPath&, AudioEmitterEntry& e) {
        if (e.emitter < 0) return;
        if (e.voice >= 0) Audio_StopSound(e.voice);
        Audio_EmitterFree(e.emitter);
        e.emitter = e.voice = -1;
    });
    // Out of the table, the collector frees it (and its nodes) once unreachable.
    SequenceInstance_Unstore(inst);
}

void Sequences_FreeAll() { SequenceManager_Clear(); }

// ---- Pause and resume ----------------------------------------------------------------

void SequenceInstance_Pause(CSequenceInstance* inst) {
    if (!inst || inst->paused) return;
    inst->paused = true;
    inst->audioMap.ForEach([](const ObjectPath&, AudioEmitterEntry& e) {
        if (e.voice >= 0 && !Audio_IsPaused(e.voice)) Audio_PauseSound(e.voice);
    });
    SequenceInstance_SetInstancesControlled(inst, false);
}

void SequenceInstance_Resume(CSequenceInstance* inst) {
    if (!inst || !inst->paused) return;
    inst->paused = false;
    inst->audioMap.ForEach([](const ObjectPath&, AudioEmitterEntry& e) {
        if (e.voice >= 0 && Audio_IsPaused(e.voice)) Audio_ResumeSound(e.voice);
    });
}

// ---- The loop step -------------------------------------------------------------------

void Sequence_WrapHeadPosition(const CSequence* seq, float* head, float* direction, bool* finished, bool* wrapped) {
    if (!seq) return;
    *finished = false;
    const float len = seq->length;
    const float h = *head;
    switch (seq->loopmode) {
    case 0:
        if (h <= 0) {
            *head = 0;
            if (*direction < 0) *finished = *wrapped = true;
        } else if (h >= len) {
            *head = len;
            if (*direction > 0) *finished = *wrapped = true;
        }
        break;
    case 1:
        if (h < 0 || h >= len) {
            *wrapped = true;
            *head = Math_WrapFloat(h, len);
        }
        break;
    case 2:
        if (h < 0 || h >= len) {
            const float a = std::fabs(h);
            const float q = a / len;
            // An infinite or undefined quotient (length 0) counts as even.
            const bool odd = std::isfinite(q) && (((int64_t)std::trunc(q)) & 1) != 0;
            const float w = Math_WrapFloat(a, len);
            *head = odd ? len - w : w;
            *direction = odd ? -1.0f : 1.0f;
            *wrapped = true;
        }
        break;
    default:
        break;
    }
}

// ---- The evaluation stack ------------------------------------------------------------

namespace {
std::vector<QVObjectBase*> g_EvalStack;
}

void SequenceEvalStack_Push(QVObjectBase* object) { g_EvalStack.push_back(object); }
void SequenceEvalStack_Pop() {
    if (!g_EvalStack.empty()) g_EvalStack.pop_back();
}
int32_t SequenceEvalStack_Depth() { return (int32_t)g_EvalStack.size(); }
ObjectPath SequenceEvalStack_ToPath() {
    ObjectPath tmp;
    tmp.count = (int32_t)g_EvalStack.size();
    tmp.items = g_EvalStack.data();
    ObjectPath out;
    IdArray_Assign(&out, &tmp);
    return out;
}

// ---- Walking the instance and audio keys ---------------------------------------------

namespace {

// Calls act(key) with the key pushed, for every key of the given track type
// in the list, through clip masks, children and nested sequences.
template <typename Act>
void WalkKeys(CSequenceTrack* list, int32_t type, Act& act, int depth) {
    if (depth > 32) return;  // sequences that nest each other
    for (CSequenceTrack* t = list; t; t = t->next) {
        SequenceEvalStack_Push(t);
        if (t->type == type) {
            ForEachKey(
                t->keyframeStore,
                [type](CTrackKeyBase* k) { return (type == TRACK_INSTANCE ? k->objectIndex : k->soundIndex) != -1; },
                [&](int32_t, CKeyframe*, CTrackKeyBase* k) { act(k); });
        }
        if (t->type == TRACK_CLIPMASK) {
            WalkKeys(t->mask, type, act, depth + 1);
            WalkKeys(t->subject, type, act, depth + 1);
        }
        if (t->type == TRACK_SEQUENCE) {
            ForEachKey(
                t->keyframeStore, [](CTrackKeyBase* k) { return k->sequence != -1; },
                [&](int32_t, CKeyframe*, CTrackKeyBase* k) {
                    if (CSequence* n = Sequence_GetByIndex(k->sequence)) {
                        SequenceEvalStack_Push(n);
                        WalkKeys(n->firstTrack, type, act, depth + 1);
                        SequenceEvalStack_Pop();
                    }
                });
        }
        WalkKeys(t->firstChild, type, act, depth + 1);
        SequenceEvalStack_Pop();
    }
}

CInstance* CreateManaged(CSequenceInstance* owner, int32_t object, int32_t layerId) {
    CInstance* made = nullptr;
    if (layerId == -1) {
        made = Instance_CreateDepth(object, 0, 0, 0, nullptr);
    } else if (CLayer* layer = g_RunRoom ? Layer_FindById(g_RunRoom, layerId) : nullptr) {
        made = Instance_CreateOnLayer(object, 0, 0, layer, nullptr);
    }
    if (!made) return nullptr;
    made->instanceFlags |= INSTANCE_SEQUENCE_CONTROLLED | INSTANCE_SEQUENCE_CREATED | 0x10000;
    made->sequenceInstance = owner;
    GC_WriteBarrier(made, owner);
    return made;
}

}  // namespace

void SequenceInstance_SyncInstances(CSequenceInstance* inst, CSequenceTrack* tracks, int32_t object,
                                    int32_t replacement, int32_t layerId) {
    if (!inst) return;
    auto act = [&](CTrackKeyBase* k) {
        ObjectPath path = SequenceEvalStack_ToPath();
        ManagedInstanceEntry* entry = inst->instanceMap.Lookup(path);
        if (object == -3 || object == k->objectIndex) {
            if (entry) {
                if (entry->createdBySequence && entry->instanceId >= 0)
                    if (CInstance* old = InstanceMap_Find(entry->instanceId)) Instance_Destroy(old);
                inst->instanceMap.Remove(path);
            }
            const ManagedInstanceEntry e = replacement >= 10000 ? ManagedInstanceEntry{k, -1, replacement, false}
                                                                : ManagedInstanceEntry{k, replacement, -1, true};
            inst->instanceMap.Insert(path, e);
        } else if (entry) {
            if (entry->objectIndex != -1 && entry->instanceId == -1) {
                const int32_t objectIndex = entry->objectIndex;
                if (CInstance* made = CreateManaged(inst, objectIndex, layerId)) {
                    // Creation runs events that may change the map: look again.
                    if (ManagedInstanceEntry* again = inst->instanceMap.Lookup(path)) again->instanceId = made->id;
                }
            }
        } else if (CInstance* made = CreateManaged(inst, k->objectIndex, layerId)) {
            inst->instanceMap.Insert(path, ManagedInstanceEntry{k, -1, made->id, true});
        }
        IdArray_Free(&path);
    };
    WalkKeys(tracks, TRACK_INSTANCE, act, 0);
}

void SequenceInstance_CreateAudioEmitters(CSequenceInstance* inst, CSequenceTrack* tracks) {
    if (!inst) return;
    auto act = [&](CTrackKeyBase*) {
        ObjectPath path = SequenceEvalStack_ToPath();
        if (!inst->audioMap.Lookup(path)) {
            const int32_t emitter = Audio_EmitterCreate();
            if (emitter != -1) {
                inst->audioMap.Insert(path, AudioEmitterEntry{-1, 1, emitter});
            }
        }
        IdArray_Free(&path);
    };
    WalkKeys(tracks, TRACK_AUDIO, act, 0);
}

void SequenceInstance_SetInstancesControlled(CSequenceInstance* inst, bool on) {
    if (!inst) return;
    inst->instanceMap.ForEach([&](const ObjectPath&, ManagedInstanceEntry& e) {
        if (e.instanceId < 0) return;
        CInstance* gi = InstanceMap_Find(e.instanceId);
        if (!gi) return;
        if (on) {
            gi->instanceFlags |= INSTANCE_SEQUENCE_CONTROLLED;
            gi->sequenceInstance = inst;
            GC_WriteBarrier(gi, inst);
        } else {
            gi->instanceFlags &= ~INSTANCE_SEQUENCE_CONTROLLED;
            gi->sequenceInstance = nullptr;
        }
    });
}

void SequenceInstance_ReleaseInstances(CSequenceInstance* inst) {
    if (!inst) return;
    // Destroying runs events; collect first so the map is not walked meanwhile.
    std::vector<std::pair<int32_t, bool>> released;
    inst->instanceMap.ForEach([&](const ObjectPath&, ManagedInstanceEntry& e) {
        if (e.instanceId < 0) return;
        if (!InstanceMap_Find(e.instanceId)) return;
        released.emplace_back(e.instanceId, e.createdBySequence);
        e.instanceId = -1;
    });
    for (auto [id, created] : released) {
        CInstance* gi = InstanceMap_Find(id);
        if (!gi) continue;
        gi->instanceFlags &= ~(INSTANCE_SEQUENCE_CONTROLLED | INSTANCE_SEQUENCE_CREATED);
        gi->sequenceInstance = nullptr;
        if (created) Instance_Destroy(gi);
    }
}
