#include "runtime/sequences/SequenceObjects.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "runtime/core/MemoryManager.h"
#include "runtime/values/GC.h"
#include "runtime/values/Struct.h"
#include "runtime/sequences/AnimCurve.h"
#include "runtime/sequences/SequenceScript.h"
#include "runtime/sequences/SequenceTable.h"

int32_t g_changeStamp = 1;

const char* const kSequenceEventNames[8] = {"event_create",     "event_destroy",      "event_clean_up",
                                            "event_step",       "event_step_begin",   "event_step_end",
                                            "event_async_system", "event_broadcast_message"};

char* Sequence_CopyText(const char* text) {
    if (!text) return nullptr;
    size_t n = std::strlen(text) + 1;
    char* c = (char*)std::malloc(n);
    std::memcpy(c, text, n);
    return c;
}

void Sequence_FreeText(char* text) { std::free(text); }

// ---- Base ----------------------------------------------------------------------

CSequenceBaseClass::CSequenceBaseClass(int32_t kind) : QVObjectBase(0, VALUE_UNSET) {
    GC_RegisterNew(this);
    objectKind = kind;
    changeStamp = refreshStamp = g_changeStamp++;
}

void CSequenceBaseClass::Free(bool flag) {
    QVObjectBase::Free(flag);
    delete this;
}

void CSequenceBaseClass::FreeDeferred(bool flag, void* decrefList) {
    QVObjectBase::FreeDeferred(flag, decrefList);
    delete this;
}

bool CSequenceBaseClass::HasChangedSince(int32_t stamp) {
    if (refreshStamp < g_changeStamp) {
        Refresh();
        refreshStamp = g_changeStamp;
    }
    return stamp < changeStamp;
}

// ---- Key values ------------------------------------------------------------------

bool KeyType_IsValid(int32_t t) { return (t >= 1 && t <= 7) || (t >= 13 && t <= 17); }

CTrackKeyBase::CTrackKeyBase(KeyType type) : CSequenceBaseClass(OBJECT_KIND_TRACK_KEY), keyType(type) {
    SequenceScript_InitKey(this);
    if (type == KEY_MOMENT) ObjectBase_SetMemberReal(this, "event", -1.0);
}

CTrackKeyBase::~CTrackKeyBase() {
    Sequence_FreeText(text);
    for (int32_t i = 0; i < eventCount; ++i) Sequence_FreeText(events[i]);
    std::free(events);
}

void CTrackKeyBase::SetText(const char* t) {
    char* copy = Sequence_CopyText(t);
    Sequence_FreeText(text);
    text = copy;
}

void CTrackKeyBase::SetEvents(int32_t count, const char* const* texts) {
    if (count < 0) count = 0;
    char** list = count ? (char**)std::calloc((size_t)count, sizeof(char*)) : nullptr;
    for (int32_t i = 0; i < count; ++i) list[i] = Sequence_CopyText(texts[i]);
    for (int32_t i = 0; i < eventCount; ++i) Sequence_FreeText(events[i]);
    std::free(events);
    events = list;
    eventCount = count;
}

bool CTrackKeyBase::Mark(uint32_t* bitmap, int bits) {
    if (!QVObjectBase::Mark(bitmap, bits)) return false;
    if (keyType == KEY_REAL || keyType == KEY_COLOUR) {
        if (CAnimCurve* c = AnimCurve_GetByIndex(curveIndex)) GC_MarkObject(c, false);
        if (embeddedCurve) GC_MarkObject(embeddedCurve, false);
    } else if (keyType == KEY_SEQUENCE) {
        if (CSequence* s = Sequence_GetByIndex(sequence)) GC_MarkObject(s, false);
    }
    return true;
}

// ---- Keyframes --------------------------------------------------------------------

CKeyframe::CKeyframe(KeyType type)
    : CSequenceBaseClass(OBJECT_KIND_KEYFRAME), keyType(type), channels(new ChannelMap(1)) {
    SequenceScript_InitKeyframe(this);
}

CKeyframe::~CKeyframe() { delete channels; }

bool CKeyframe::Mark(uint32_t* bitmap, int bits) {
    if (!QVObjectBase::Mark(bitmap, bits)) return false;
    channels->ForEach([](int32_t, CTrackKeyBase* k) {
        if (k) GC_MarkObject(k, false);
    });
    return true;
}

void CKeyframe::Refresh() {
    const int32_t s = changeStamp;
    channels->ForEach([&](int32_t, CTrackKeyBase* k) {
        if (!k) return;
        // A real keyframe follows the table curves its keys name; every
        // other keyframe follows its key values.
        CSequenceBaseClass* dep = k;
        if (keyType == KEY_REAL) {
            dep = AnimCurve_GetByIndex(k->curveIndex);
            if (!dep) return;
        }
        if (dep->HasChangedSince(s) && dep->changeStamp > changeStamp) changeStamp = dep->changeStamp;
    });
}

CTrackKeyBase* CKeyframe::Channel(int32_t channel) const {
    int32_t i = channels->Find(channel);
    return i < 0 ? nullptr : channels->slots[i].value;
}

CTrackKeyBase* CKeyframe::FirstChannel() const {
    const ChannelMap::Slot* s = channels->First();
    return s ? s->value : nullptr;
}

// ---- Keyframe stores -----------------------------------------------------------------

CKeyframeStore::CKeyframeStore(KeyType type) : CSequenceBaseClass(OBJECT_KIND_KEYFRAME_STORE), keyType(type) {
    SequenceScript_InitStore(this);
}

CKeyframeStore::~CKeyframeStore() { std::free(keyframes); }

bool CKeyframeStore::Mark(uint32_t* bitmap, int bits) {
    if (!QVObjectBase::Mark(bitmap, bits)) return false;
    for (int32_t i = 0; i < count; ++i)
        if (keyframes[i]) GC_MarkObject(keyframes[i], false);
    return true;
}

void CKeyframeStore::Refresh() {
    const int32_t s = changeStamp;
    for (int32_t i = 0; i < count; ++i) {
        CKeyframe* k = keyframes[i];
        if (k && k->HasChangedSince(s) && k->changeStamp > changeStamp) changeStamp = k->changeStamp;
    }
}

bool CKeyframeStore::AddKeyframe(float frame, float len, bool stretch, bool disabled, ChannelMap* map) {
    for (int32_t i = 0; i < count; ++i)
        if (keyframes[i]->frame == frame) return false;
    int32_t at = count;
    for (int32_t i = 0; i < count; ++i)
        if (keyframes[i]->frame > frame) {
            at = i;
            break;
        }
    if (count + 1 > capacity) {
        capacity = capacity > 0 ? capacity * 2 : 1;
        keyframes = (CKeyframe**)std::realloc(keyframes, sizeof(CKeyframe*) * (size_t)capacity);
    }
    for (int32_t i = count; i > at; --i) keyframes[i] = keyframes[i - 1];
    ++count;
    auto* k = new CKeyframe(keyType);
    k->frame = frame;
    k->length = len;
    k->stretch = stretch;
    k->disabled = disabled;
    delete k->channels;
    k->channels = map;
    map->ForEach([&](int32_t, CTrackKeyBase* v) {
        if (v) GC_WriteBarrier(k, v);
    });
    keyframes[at] = k;
    GC_WriteBarrier(this, k);
    k->TakeChangeStamp();
    TakeChangeStamp();
    return true;
}

void CKeyframeStore::SetKeyframes(CKeyframe* const* list, int32_t n) {
    if (capacity < n) {
        int32_t c = 1;
        while (c < n) c *= 2;
        keyframes = (CKeyframe**)std::realloc(keyframes, sizeof(CKeyframe*) * (size_t)c);
        for (int32_t i = capacity; i < c; ++i) keyframes[i] = nullptr;
        capacity = c;
    }
    count = n;
    for (int32_t j = 0; j < n; ++j) {
        keyframes[j] = list[j];
        GC_WriteBarrier(this, list[j]);
    }
}

namespace {

constexpr float kNoEnd = std::numeric_limits<float>::max();

float KeyEnd(const CKeyframe* k) { return k->frame + k->length; }

}  // namespace

bool CKeyframeStore::FindRange(float a, float b, int32_t* first, int32_t* last, float direction, bool includeEnd,
                               float endPosition) const {
    if (count == 0) return false;
    const bool reversed = a > b;
    const float lo = reversed ? b : a, hi = reversed ? a : b;
    const bool forward = direction > 0;
    // Forward: low edge inclusive, high edge exclusive unless at the end.
    // Backward: high edge inclusive, low edge exclusive unless at 0.
    const bool highInclusive = forward ? (includeEnd && hi == endPosition) : true;
    const bool lowInclusive = forward ? true : (includeEnd && lo == 0.0f);
    auto passesHigh = [&](const CKeyframe* k) { return highInclusive ? k->frame <= hi : k->frame < hi; };
    if (!passesHigh(keyframes[0])) return false;
    const CKeyframe* lastKey = keyframes[count - 1];
    if (!lastKey->stretch) {
        const float e = KeyEnd(lastKey);
        if (lo > e) return false;
        if (lo == e && !lowInclusive) return false;
    }
    int32_t lower = 0, upper = count;
    for (int32_t probe = (lower + upper) / 2; probe != lower; probe = (lower + upper) / 2) {
        if (keyframes[probe]->frame <= lo) lower = probe;
        else upper = probe;
    }
    int32_t i = lower;
    const float ei = KeyEnd(keyframes[i]);
    if (lo > ei || (ei == lo && !lowInclusive)) ++i;
    lower = 0, upper = count;
    for (int32_t probe = (lower + upper) / 2; probe != lower; probe = (lower + upper) / 2) {
        if (passesHigh(keyframes[probe])) lower = probe;
        else upper = probe;
    }
    const int32_t j = lower;
    if (j < i) return false;
    *first = reversed ? j : i;
    *last = reversed ? i : j;
    return true;
}

bool CKeyframeStore::GetKeysCrossed(int32_t loopMode, float stepInverse, float length, float from, float to,
                                    float direction, int32_t first[2], int32_t last[2], bool includeEnds,
                                    bool wrapped) const {
    first[0] = first[1] = last[0] = last[1] = -1;
    const bool forward = direction > 0;
    switch (loopMode) {
    case 0: return FindRange(from, to, &first[0], &last[0], direction, includeEnds, length);
    case 1: {
        if (!wrapped && (forward ? from <= to : to <= from))
            return FindRange(from, to, &first[0], &last[0], direction, includeEnds, length);
        const float edge = forward ? length : 0.0f, restart = forward ? 0.0f : length;
        bool any = false;
        if (!(includeEnds && from == edge))
            any = FindRange(from, edge, &first[0], &last[0], direction, includeEnds, length);
        any = FindRange(restart, to, &first[1], &last[1], direction, includeEnds, length) || any;
        return any;
    }
    case 2: {
        const float step = stepInverse > 0 ? 1.0f / stepInverse : 0.0f;
        const float minimum = 0.99f * step;
        const float covered = forward ? to - from : from - to;
        if (!wrapped && (forward ? from <= to : to <= from) && covered >= minimum)
            return FindRange(from, to, &first[0], &last[0], direction, false, -1.0f);
        // The head bounced: stretch 0 is the travel before the bounce.
        const float bounce = forward ? 0.0f : length;
        bool any = false;
        if (!(includeEnds && (forward ? from <= 0 : from >= length)))
            any = FindRange(from, bounce, &first[0], &last[0], -direction, false, -1.0f);
        any = FindRange(bounce, to, &first[1], &last[1], direction, includeEnds, length) || any;
        return any;
    }
    default: return false;
    }
}

int32_t CKeyframeStore::FindKeyAt(float position, float endPosition) const {
    const int32_t n = count;
    if (n == 0) return -1;
    auto spanEnd = [&](int32_t i) {
        const CKeyframe* k = keyframes[i];
        if (!k->stretch) return k->frame + k->length;
        return i + 1 < n ? keyframes[i + 1]->frame : k->frame + kNoEnd;
    };
    auto covers = [&](int32_t i) { return keyframes[i]->frame <= position && position < spanEnd(i); };
    int32_t lo = 0, hi = n;
    for (int32_t mid = n / 2; mid != lo; mid = (lo + hi) / 2) {
        if (covers(mid)) return mid;
        if (keyframes[mid]->frame <= position) lo = mid;
        else hi = mid;
    }
    if (covers(lo)) return lo;
    if (lo == n - 1 && position == endPosition && spanEnd(lo) == endPosition) return lo;
    return -1;
}

float CKeyframeStore::GetKeySpan(int32_t index, float endPosition) const {
    if (index < 0 || index >= count) return 0.0f;
    const CKeyframe* k = keyframes[index];
    if (!k->stretch) return k->length;
    if (index + 1 < count) return keyframes[index + 1]->frame - k->frame - 1.0f;
    return endPosition - k->frame - 1.0f;
}
