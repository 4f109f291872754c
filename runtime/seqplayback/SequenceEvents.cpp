// Moments, broadcast messages and the event methods of sequences.
#include <mutex>
#include <string>
#include <vector>

#include "runtime/datastructures/Support_Data_Structures.h"
#include "runtime/rooms/Room.h"
#include "runtime/rooms/Room_Layers.h"
#include "runtime/seqplayback/SeqPlayback.h"
#include "runtime/sequences/SequenceTable.h"
#include "runtime/values/Method.h"
#include "runtime/values/ObjectProtocol.h"
#include "runtime/values/Struct.h"

namespace {

constexpr int32_t EVENT_OTHER_TYPE = 7;
constexpr int32_t OTHER_BROADCAST_MESSAGE = 76;

struct MessageEntry {
    CKeyframe* keyframe;
    int32_t elementId;
};
struct MomentEntry {
    CKeyframe* keyframe;
    CSequenceInstance* instance;
};
std::vector<MessageEntry> g_Messages;
std::vector<MomentEntry> g_Moments;

// Calls the method a member holds with the instance as self; anything else
// is ignored.
void CallMember(const RValue* member, CSequenceInstance* self) {
    if (!member || RValue_Kind(*member) != VALUE_OBJECT || !member->obj ||
        member->obj->objectKind != OBJECT_KIND_METHOD)
        return;
    static_cast<CScriptRef*>(member->obj)->boundSelf = RValue_Unset();
    RValue result = RValue_Unset();
    Method_CallIfCallable(self, &result, member, 0, nullptr);
    RValue_Free(&result);
}

// The keyframes of a store passed from one position to another under the
// sequence's loop mode, in the order of travel. speed is the step a frame
// (its inverse tells a ping-pong bounce from a short step).
template <typename Add>
void CollectCrossed(const CSequence* seq, const CKeyframeStore* store, float speed, float direction, float from,
                    float to, bool wrapped, Add add) {
    if (!seq || !store || store->count == 0) return;
    if (speed < 0) direction = -direction, speed = -speed;
    int32_t first[2], last[2];
    if (!store->GetKeysCrossed(seq->loopmode, 1.0f / speed, seq->length, from, to, direction, first, last, true,
                               wrapped))
        return;
    for (int k = 0; k < 2; ++k) {
        if (first[k] == -1) continue;
        const int32_t step = first[k] <= last[k] ? 1 : -1;
        for (int32_t i = first[k];; i += step) {
            if (i >= 0 && i < store->count && store->keyframes[i]) add(store->keyframes[i]);
            if (i == last[k]) break;
        }
    }
}

// The keyframes of a store the instance's head passed in its last update.
template <typename Add>
void CollectCrossed(CSequenceInstance* inst, CSequence* seq, CKeyframeStore* store, double fps, Add add) {
    if (!inst || !seq) return;
    float speed = seq->playbackSpeed;
    if (seq->playbackSpeedType == 0) speed = (float)((double)speed / fps);
    if (inst->speedScale != 0) speed *= inst->speedScale;
    CollectCrossed(seq, store, speed, inst->headDirection, inst->previousHeadPosition, inst->headPosition,
                   inst->wrapped, add);
}

// One text announced to the sequences of the room and then to every
// instance with a Broadcast Message event, through the event-data map.
void Announce(const char* type, int32_t id, const char* text) {
    const DsMapEntryInit entries[3] = {{"event_type", 0, type}, {"element_id", (double)id, nullptr},
                                       {"message", 0, text ? text : ""}};
    const int32_t map = DsMap_CreateWithEntries(3, entries);
    if (g_SeqPlaybackUpcalls.setEventData) g_SeqPlaybackUpcalls.setEventData(map);
    Sequence_PerformRoomEvent(g_RunRoom, EVENT_OTHER_TYPE, OTHER_BROADCAST_MESSAGE);
    if (g_SeqPlaybackUpcalls.performOnObjects)
        g_SeqPlaybackUpcalls.performOnObjects(EVENT_OTHER_TYPE, OTHER_BROADCAST_MESSAGE);
    if (map >= 0) DsMap_DestroyAt(map);
    if (g_SeqPlaybackUpcalls.setEventData) g_SeqPlaybackUpcalls.setEventData(-1);
}

// Sprite messages keep copies of their texts: the sprite (and its sequence)
// may be replaced or deleted by a script before they are dispatched.
struct SpriteMessage {
    std::vector<std::string> texts;
    int32_t id;
};
std::vector<SpriteMessage> g_SpriteMessages;

}  // namespace

void SequenceInstance_CollectMessageEvents(CSequenceInstance* inst, CSequence* seq, int32_t elementId, double fps) {
    if (!seq) return;
    CollectCrossed(inst, seq, seq->messageEventKeyframes, fps,
                   [&](CKeyframe* k) { g_Messages.push_back({k, elementId}); });
}

void SequenceInstance_CollectMoments(CSequenceInstance* inst, CSequence* seq, int32_t, double fps) {
    if (!seq) return;
    CollectCrossed(inst, seq, seq->momentKeyframes, fps, [&](CKeyframe* k) { g_Moments.push_back({k, inst}); });
}

void SequenceEvents_ClearQueues() {
    g_Messages.clear();
    g_Moments.clear();
}

void Sequence_DispatchMessageEvents() {
    // Dispatch may run scripts that update sequences: walk a copy.
    const std::vector<MessageEntry> queue = g_Messages;
    for (const MessageEntry& m : queue) {
        CTrackKeyBase* v = m.keyframe ? m.keyframe->FirstChannel() : nullptr;
        if (!v) continue;
        for (int32_t t = 0; t < v->eventCount; ++t) Announce("sequence event", m.elementId, v->events[t]);
    }
}

void Sprite_CollectMessageEvents(CSequence* seq, int32_t id, double fps, float speedScale, float direction,
                                 float from, float to) {
    if (!seq) return;
    float speed = seq->playbackSpeed;
    if (seq->playbackSpeedType == 0) speed = (float)((double)speed / fps);
    if (speedScale != 0) speed *= speedScale;
    CollectCrossed(seq, seq->messageEventKeyframes, speed, direction, from, to, false, [&](CKeyframe* k) {
        const CTrackKeyBase* v = k->FirstChannel();
        if (!v || v->eventCount <= 0) return;
        SpriteMessage m{{}, id};
        for (int32_t t = 0; t < v->eventCount; ++t) m.texts.emplace_back(v->events[t] ? v->events[t] : "");
        g_SpriteMessages.push_back(std::move(m));
    });
}

void Sprite_DispatchMessageEvents() {
    // Scripts run by the dispatch may queue more: those wait for the next frame.
    const std::vector<SpriteMessage> queue = std::move(g_SpriteMessages);
    g_SpriteMessages.clear();
    for (const SpriteMessage& m : queue)
        for (const std::string& text : m.texts) Announce("sprite event", m.id, text.c_str());
}

void SpriteMessageQueue_Clear() { g_SpriteMessages.clear(); }

void Sequence_RunMoments() {
    const std::vector<MomentEntry> queue = g_Moments;
    for (const MomentEntry& m : queue) {
        if (!m.keyframe || !m.instance) continue;
        CTrackKeyBase* v = m.keyframe->FirstChannel();
        if (!v) continue;
        CallMember(ObjectBase_FindMember(v, "event"), m.instance);
    }
}

void SequenceInstance_PerformEvent(CSequenceInstance* inst, int32_t type, int32_t subtype) {
    if (!inst) return;
    const char* name = nullptr;
    if (type == 0) name = "event_create";
    else if (type == 1) name = "event_destroy";
    else if (type == 12) name = "event_clean_up";
    else if (type == 3 && subtype == 0) name = "event_step";
    else if (type == 3 && subtype == 1) name = "event_step_begin";
    else if (type == 3 && subtype == 2) name = "event_step_end";
    if (!name) return;
    CSequence* seq = Sequence_GetByIndex(inst->sequence);
    if (!seq) return;
    CallMember(ObjectBase_FindMember(seq, name), inst);
}

void Sequence_PerformRoomEvent(CRoom* room, int32_t type, int32_t subtype) {
    if (!room) return;
    const char* name = nullptr;
    if (type == 3 && subtype == 0) name = "event_step";
    else if (type == 3 && subtype == 1) name = "event_step_begin";
    else if (type == 3 && subtype == 2) name = "event_step_end";
    else if (type == 7 && subtype == 75) name = "event_async_system";
    else if (type == 7 && subtype == 76) name = "event_broadcast_message";
    if (!name) return;
    const std::vector<int32_t> ids = room->sequenceElements;
    for (int32_t id : ids) {
        CLayerElement* e = Layer_FindElement(room, id);
        if (!e || e->kind != LAYER_ELEMENT_SEQUENCE) continue;
        CSequenceInstance* inst = SequenceInstance_Get(static_cast<CLayerSequenceElement*>(e)->instanceId);
        if (!inst || inst->paused || inst->finished) continue;
        CSequence* seq = Sequence_GetByIndex(inst->sequence);
        if (!seq) continue;
        CallMember(ObjectBase_FindMember(seq, name), inst);
    }
}
