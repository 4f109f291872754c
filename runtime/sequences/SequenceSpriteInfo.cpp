// What sprite_get_info reports of a sprite's own sequence.
#include <vector>

#include "runtime/sequences/SequenceObjects.h"
#include "runtime/sequences/SequenceScript.h"
#include "runtime/values/Array.h"
#include "runtime/values/Error.h"
#include "runtime/values/Struct.h"

namespace {

// An array of n structs made by make(i), filled from the last down so that
// it is sized once, stored as member name of info.
template <typename Make>
void SetStructArray(QVObjectBase* info, const char* name, int32_t n, Make make) {
    RValue list = RValue_Undefined();
    RValue_SetNewArray(&list, n);
    for (int32_t i = n - 1; i >= 0; --i) {
        RValue* cell = Array_GetWritableElement(&list, i);
        cell->v64 = 0;
        cell->obj = make(i);
        cell->flags = 0;
        cell->kind = VALUE_OBJECT;
    }
    ObjectBase_SetMemberValue(info, name, &list);
    RValue_Free(&list);
}

// How long a key shows: its length, or for a stretched key up to the next
// key (the last one up to the end of the sequence).
float Duration(const CKeyframeStore* store, int32_t i, float length) {
    const CKeyframe* k = store->keyframes[i];
    if (!k->stretch) return k->length;
    const CKeyframe* next = i + 1 < store->count ? store->keyframes[i + 1] : nullptr;
    return (next ? next->frame : length) - k->frame;
}

}  // namespace

void SequenceScript_AddSpriteInfo(const CSequence* s, QVObjectBase* info) {
    if (!s || !info) return;
    OwnerScope owner(info);
    ObjectBase_SetMemberReal(info, "frame_speed", s->playbackSpeed);
    ObjectBase_SetMemberInt(info, "frame_type", s->playbackSpeedType);
    if (const CKeyframeStore* m = s->messageEventKeyframes; m && m->count > 0) {
        struct Message {
            float frame;
            const char* text;
        };
        std::vector<Message> messages;
        for (int32_t k = 0; k < m->count; ++k) {
            const CTrackKeyBase* v = m->keyframes[k] ? m->keyframes[k]->FirstChannel() : nullptr;
            for (int32_t t = 0; v && t < v->eventCount; ++t)
                messages.push_back({m->keyframes[k]->frame, v->events[t] ? v->events[t] : ""});
        }
        SetStructArray(info, "messages", (int32_t)messages.size(), [&](int32_t i) {
            QVObjectBase* o = Struct_New();
            ObjectBase_SetMemberReal(o, "frame", messages[(size_t)i].frame);
            ObjectBase_SetMemberString(o, "message", messages[(size_t)i].text);
            return o;
        });
    }
    if (const CSequenceTrack* frames = Sequence_FramesTrack(s)) {
        const CKeyframeStore* store = frames->keyframeStore;
        SetStructArray(info, "frame_info", store->count, [&](int32_t i) {
            const CKeyframe* k = store->keyframes[i];
            const CTrackKeyBase* v = k ? k->FirstChannel() : nullptr;
            QVObjectBase* o = Struct_New();
            ObjectBase_SetMemberReal(o, "frame", k ? k->frame : 0.0);
            ObjectBase_SetMemberReal(o, "duration", k ? Duration(store, i, s->length) : 0.0);
            ObjectBase_SetMemberInt(o, "image_index", v ? v->imageIndex : -1);
            return o;
        });
    }
}

void SequenceScript_SpriteSpeed(const CSequence* s, float* speed, int32_t* type) {
    if (!s) return;
    *speed = s->playbackSpeed;
    *type = s->playbackSpeedType;
}

void SequenceScript_SetSpriteSpeed(CSequence* s, float speed, int32_t type) {
    if (!s) return;
    s->playbackSpeed = speed;
    s->playbackSpeedType = type;
}
