// The sequence object model: sequences, tracks, keyframe stores, keyframes,
// key values and animation curves, all managed objects traced by the
// collector.
//
// Every class derives from CSequenceBaseClass, which adds two change stamps
// to the managed-object base. g_changeStamp is one global counter (starting
// at 1); each construction and each TakeChangeStamp takes its value and then
// advances it. Caches (curve sample lists, parameter-track rows) ask the
// objects they were built from HasChangedSince(stamp): an object refreshes
// at most once per advance of the counter (Refresh raises its changeStamp to
// the newest of its dependants) and answers whether it changed strictly
// after the stamp. Key values, tracks and sequences change only through
// construction and TakeChangeStamp.
//
// Ownership: a sequence holds its two event stores and its top-level
// tracks; a track its children, keyframe store, owned curves and tags; a
// store its keyframes; a keyframe its channel map (the key values in it are
// managed objects of their own). The Mark operations keep each of these
// alive; the collector frees them once unreachable.
//
// Key values are one class with a key type; the twelve kinds differ only in
// which fields they use and in their script class. Likewise one keyframe and
// one store class serve every key type, and one track class every track
// type (mask and subject used by clip-mask tracks, interpolation and sample
// rows by the real and colour tracks).
#pragma once

#include <cstdint>

#include "runtime/values/ObjectBase.h"
#include "runtime/sequences/HashMaps.h"

extern int32_t g_changeStamp;

class CSequenceBaseClass : public QVObjectBase {
public:
    int32_t changeStamp;
    int32_t refreshStamp;

    explicit CSequenceBaseClass(int32_t kind);
    ~CSequenceBaseClass() override = default;
    void Free(bool flag) override;
    void FreeDeferred(bool flag, void* decrefList) override;
    // Recomputes changeStamp from what the object depends on.
    virtual void Refresh() {}
    bool HasChangedSince(int32_t stamp);
    void TakeChangeStamp() { changeStamp = g_changeStamp++; }
};

class CAnimCurve;
class CSequence;

// Key types; the numbers are those scripts pass to sequence_keyframe_new.
enum KeyType : int32_t {
    KEY_GRAPHIC = 1,
    KEY_AUDIO = 2,
    KEY_REAL = 3,
    KEY_COLOUR = 4,
    KEY_BOOL = 5,
    KEY_STRING = 6,
    KEY_SEQUENCE = 7,
    KEY_SPRITE_FRAMES = 13,
    KEY_INSTANCE = 14,
    KEY_MESSAGE = 15,
    KEY_MOMENT = 16,
    KEY_TEXT = 17,
};
bool KeyType_IsValid(int32_t type);

class CTrackKeyBase : public CSequenceBaseClass {
public:
    KeyType keyType;
    int32_t channel = -1;
    // Integer fields by key type.
    int32_t soundIndex = -1, emitterIndex = -1, playbackMode = 0;  // audio
    int32_t spriteIndex = -1;                                      // graphic
    int32_t objectIndex = -1;                                      // instance
    int32_t sequence = -1;                                         // sequence (table index)
    int32_t imageIndex = 0;                                        // sprite frames
    int32_t alignment = 0, fontIndex = -1;                         // text: bits 0-7 H, 8-15 V
    bool boolValue = false;                                        // bool
    bool wrap = false;                                             // text
    float value = 0.0f;                                            // real
    uint32_t color = 0xFFFFFFFFu;                                  // colour, alpha in the top byte
    int32_t hasEmbeddedCurve = 0, curveIndex = -1;                 // real and colour
    CAnimCurve* embeddedCurve = nullptr;                           // a curve outside the table
    char* text = nullptr;      // string value, text of a text key, event name of a moment key
    int32_t eventCount = 0;    // message key
    char** events = nullptr;   // eventCount owned texts (entries may be null)

    explicit CTrackKeyBase(KeyType type);
    ~CTrackKeyBase() override;
    bool Mark(uint32_t* bitmap, int bits) override;
    void SetText(const char* t);
    void SetEvents(int32_t count, const char* const* texts);
    void ClearCurve() {
        hasEmbeddedCurve = 0;
        embeddedCurve = nullptr;
        curveIndex = -1;
    }
};

using ChannelMap = IntHashMap<CTrackKeyBase*>;

class CKeyframe : public CSequenceBaseClass {
public:
    KeyType keyType;
    float frame = 0.0f;
    float length = 0.0f;
    bool stretch = false;
    bool disabled = false;
    ChannelMap* channels;  // always present, owned

    explicit CKeyframe(KeyType type);
    ~CKeyframe() override;
    bool Mark(uint32_t* bitmap, int bits) override;
    void Refresh() override;
    // The key on a channel, or null.
    CTrackKeyBase* Channel(int32_t channel) const;
    // The key in the first occupied slot of the channel map, or null.
    CTrackKeyBase* FirstChannel() const;
};

class CKeyframeStore : public CSequenceBaseClass {
public:
    KeyType keyType;
    CKeyframe** keyframes = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;

    explicit CKeyframeStore(KeyType type);
    ~CKeyframeStore() override;
    bool Mark(uint32_t* bitmap, int bits) override;
    void Refresh() override;
    int32_t GetKeyCount() const { return count; }
    // Inserts a keyframe in frame order and hands it the channel map. False
    // (nothing changed, the caller keeps the map) when a keyframe with an
    // equal frame is present.
    bool AddKeyframe(float frame, float length, bool stretch, bool disabled, ChannelMap* channels);
    // Replaces the keyframes with n given ones, in the order given.
    void SetKeyframes(CKeyframe* const* list, int32_t n);
    // One stretch of travel from a to b; outputs written only when true.
    bool FindRange(float a, float b, int32_t* first, int32_t* last, float direction, bool includeEnd,
                   float endPosition) const;
    // The keyframes the head crossed between two positions under a loop
    // mode; up to two stretches (before and after a wrap or bounce).
    bool GetKeysCrossed(int32_t loopMode, float stepInverse, float length, float from, float to, float direction,
                        int32_t first[2], int32_t last[2], bool includeEnds, bool wrapped) const;
    // The key covering a position (-1 none), and the span of a key.
    int32_t FindKeyAt(float position, float endPosition) const;
    float GetKeySpan(int32_t index, float endPosition) const;
};

// ---- Tracks --------------------------------------------------------------

enum TrackType : int32_t {
    TRACK_GRAPHIC = 1,
    TRACK_AUDIO = 2,
    TRACK_REAL = 3,
    TRACK_COLOUR = 4,
    TRACK_BOOL = 5,
    TRACK_STRING = 6,
    TRACK_SEQUENCE = 7,
    TRACK_CLIPMASK = 8,
    TRACK_CLIPMASK_MASK = 9,
    TRACK_CLIPMASK_SUBJECT = 10,
    TRACK_GROUP = 11,
    TRACK_SPRITE_FRAMES = 13,
    TRACK_INSTANCE = 14,
    TRACK_TEXT = 17,
};
bool TrackType_IsValid(int32_t type);
// The key type of a track type's store; 0 for tracks without one.
int32_t TrackType_KeyType(int32_t type);

enum TagKind : int32_t { TAG_LINK = 0, TAG_INVISIBLE = 1, TAG_DISABLE = 2 };
struct TrackTag {
    int32_t kind;
    int32_t linkedId = -1;             // TAG_LINK
    class CSequenceTrack* linked = nullptr;  // resolved on first lookup
};

struct SampleRow {
    int32_t count = -1;  // -1: never requested
    int32_t capacity = 0;
    float* samples = nullptr;  // (x, y) pairs
};

class CSequenceTrack : public CSequenceBaseClass {
public:
    int32_t id;
    int32_t type;
    char* name = nullptr;
    int32_t subType = 0;
    int32_t traits = 0;
    bool fallbackOnly = false;
    int32_t ownedCurveCount = 0, ownedCurveCapacity = 0;
    CAnimCurve** ownedCurves = nullptr;
    CSequenceTrack* parent = nullptr;
    CSequenceTrack* firstChild = nullptr;
    CSequenceTrack* lastChild = nullptr;
    IntHashMap<TrackTag*>* tags = nullptr;  // created on the first tag
    CSequenceTrack* next = nullptr;
    CSequenceTrack* prev = nullptr;
    CKeyframeStore* keyframeStore = nullptr;  // null for group and clip-mask tracks
    CSequenceTrack* mask = nullptr;           // clip-mask track
    CSequenceTrack* subject = nullptr;
    int32_t interpolation = 0;                // real and colour tracks
    int32_t rowCount = 0;
    SampleRow* rows = nullptr;

    explicit CSequenceTrack(int32_t type);
    ~CSequenceTrack() override;
    bool Mark(uint32_t* bitmap, int bits) override;
    void Detach() override;

    bool IsParameter() const { return type == TRACK_REAL || type == TRACK_COLOUR; }
    bool HasTag(int32_t kind) const { return tags && tags->Find(kind) >= 0; }
    void SetTag(TrackTag* tag);  // replaces a tag of the same kind
    void RemoveTag(int32_t kind);
    void AddChildFront(CSequenceTrack* child);
    void AddOwnedCurve(CAnimCurve* curve);
    void SetName(const char* text);

    // Parameter tracks: the value at a head position (false when the track
    // is disabled, has no keys or the row has no samples).
    bool GetRealValue(int32_t row, float position, float seqLength, float* out);
    bool GetColourValue(float position, float seqLength, uint32_t* out);
    bool ValueAt(int32_t row, float position, float seqLength, float* out);
    void BuildRow(int32_t row, float seqLength);
};

CSequenceTrack* Track_Create(int32_t type);  // null for an unknown type
CSequenceTrack* Track_GetLinkedTrack(CSequenceTrack* track);
CKeyframeStore* Track_GetKeyframeStore(CSequenceTrack* track);
// The store reads and writes use: the end of the link chain, else the own one.
CKeyframeStore* Track_GetEffectiveStore(CSequenceTrack* track);
int32_t Track_GetKeyframeCount(CSequenceTrack* track);
// The frames track of a sprite's own sequence: its first track, when that
// is a sprite-frames track with keys; null otherwise. Everything that plays
// or describes a sprite's sequence (instances, layer sprites, sequence
// tracks, the sprite's info) reads its frames from this one track.
CSequenceTrack* Sequence_FramesTrack(const CSequence* sequence);
CSequenceTrack* Track_FindById(int32_t id);
CAnimCurve* Track_FindOwnedCurve(CSequenceTrack* track, int32_t curveIndex);
void Track_SetSubTypeFromName(CSequenceTrack* track);
int32_t Track_SubTypeForName(const char* name);
// Forgets every track id (the registry keeps no track alive).
void TrackRegistry_Reset();

// ---- Sequences -----------------------------------------------------------

class CSequence : public CSequenceBaseClass {
public:
    int32_t index = 0;
    char* name = nullptr;
    int32_t loopmode = 0;
    float playbackSpeed = 30.0f;
    int32_t playbackSpeedType = 0;
    float length = 0.0f;
    float xorigin = 0.0f, yorigin = 0.0f;
    float volume = 1.0f;
    bool loadedFromFile = false;
    CKeyframeStore* messageEventKeyframes;
    CKeyframeStore* momentKeyframes;
    CSequenceTrack* firstTrack = nullptr;
    CSequenceTrack* lastTrack = nullptr;
    int32_t eventFunctionCount = 0;
    IntHashMap<int32_t> eventFunctions{128};

    CSequence();
    ~CSequence() override;
    bool Mark(uint32_t* bitmap, int bits) override;
    void AddTrackFront(CSequenceTrack* track);
    void SetName(const char* text);
};

// The names of a sequence's event members by event id (0-6), and the
// broadcast-message member that the file never binds.
extern const char* const kSequenceEventNames[8];

// Text copies on the runner heap (null for null).
char* Sequence_CopyText(const char* text);
void Sequence_FreeText(char* text);
