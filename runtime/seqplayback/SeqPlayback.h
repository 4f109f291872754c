// Sequence playback: the sequence instances that play the sequence elements
// of room layers, their evaluation trees, the game instances and audio
// emitters they manage, and the moments and messages they deliver.
//
// Every set-up sequence element owns one CSequenceInstance (its id is the
// element's instanceId). Once per frame SequenceManager_Update moves every
// element's play head of the current room, evaluates the sequence's tracks
// into a tree of TrackEvalNode (one node per evaluated track, reused by
// position), drives the managed instances and voices, collects the message
// and moment keyframes the head passed, and dispatches them. Room drawing
// refreshes an element (without moving it) and draws its tree.
//
// Everything here runs on the main thread.
#pragma once

#include <cstdint>

#include "runtime/sequences/SequenceObjects.h"

class CRoom;
class CInstance;
struct CLayer;
struct CLayerSequenceElement;
struct CLayerSpriteElement;
class CSprite;

constexpr int32_t OBJECT_KIND_TRACK_EVAL_NODE = 18;

// Value bits of the parameter tracks: 1 << subType.
constexpr uint32_t PARAM_GAIN = 1u << 5, PARAM_PITCH = 1u << 6, PARAM_FALLOFF = 1u << 7;
constexpr uint32_t PARAM_ROTATION = 1u << 8, PARAM_BLEND_ADD = 1u << 9, PARAM_BLEND_MULTIPLY = 1u << 10;
constexpr uint32_t PARAM_POSITION = 1u << 14, PARAM_SCALE = 1u << 15, PARAM_ORIGIN = 1u << 16;
constexpr uint32_t PARAM_IMAGE_SPEED = 1u << 17, PARAM_IMAGE_INDEX = 1u << 18;
constexpr uint32_t PARAM_FRAME_SIZE = 1u << 20, PARAM_CHARACTER_SPACING = 1u << 21;
constexpr uint32_t PARAM_LINE_SPACING = 1u << 22, PARAM_PARAGRAPH_SPACING = 1u << 23;

// overrideFlags of a node.
constexpr uint8_t NODE_OVERRIDE_XORIGIN = 1, NODE_OVERRIDE_YORIGIN = 2;
constexpr uint8_t NODE_OVERRIDE_IMAGESPEED = 4, NODE_OVERRIDE_IMAGEINDEX = 8;

// Flags a sequence sets on the game instances it drives (and creates).
constexpr uint32_t INSTANCE_SEQUENCE_CONTROLLED = 0x20000;
constexpr uint32_t INSTANCE_SEQUENCE_CREATED = 0x800000;

class TrackEvalNode : public CSequenceBaseClass {
public:
    CSequenceTrack* track = nullptr;
    float matrix[16] = {};
    float lastHeadPosition = -1.0f;
    uint8_t overrideFlags = 0;
    uint32_t frozenMask = 0;
    uint32_t paramMask = 0;
    float posx = 0, posy = 0, rotation = 0, scalex = 1, scaley = 1;
    float colormultiply[4] = {1, 1, 1, 1};  // red, green, blue, alpha
    float coloradd[4] = {0, 0, 0, 0};
    float xorigin = 0, yorigin = 0;
    float gain = 1, pitch = 1, falloff = 0;
    float imageindex = 0, imagespeed = 1, imageOffset = 0;
    // Per track kind.
    int32_t spriteIndex = 0;                 // graphic
    int32_t emitterIndex = 0, soundIndex = 0;  // audio
    int32_t instanceID = 0;                  // instance
    CSequence* sequence = nullptr;           // nested sequence
    int32_t sequenceID = 0;
    float frameSizeX = 0, frameSizeY = 0, characterSpacing = 0, lineSpacing = 0, paragraphSpacing = 0;  // text
    TrackEvalNode* nextSibling = nullptr;
    TrackEvalNode* parent = nullptr;
    TrackEvalNode* firstChild = nullptr;

    TrackEvalNode();
    bool Mark(uint32_t* bitmap, int bits) override;
};

// Map values (plain records: the maps move them bytewise).
struct AudioEmitterEntry {
    int32_t voice;          // -1 none
    int32_t playDirection;
    int32_t emitter;        // -1 once freed
};

struct ManagedInstanceEntry {
    CTrackKeyBase* keyValue;
    int32_t objectIndex;    // object still to be made for the path, -1 none
    int32_t instanceId;     // -1 none
    bool createdBySequence;
};

class CSequenceInstance : public CSequenceBaseClass {
public:
    int32_t id = -1;
    TrackEvalNode* firstNode = nullptr;
    int32_t sequence = -1;
    float headPosition = 0, previousHeadPosition = 0;
    float headDirection = 1.0f, speedScale = 1.0f, volume = 1.0f;
    bool paused = false, finished = false, started = false, wrapped = false;
    int32_t elementIDCache = -1;
    PathHashMap<AudioEmitterEntry> audioMap{8};
    PathHashMap<ManagedInstanceEntry> instanceMap{8};

    CSequenceInstance();
    bool Mark(uint32_t* bitmap, int bits) override;
};

// Registration of the script members (run by the constructors).
void SequenceEvalNode_InitMembers(TrackEvalNode* node);
void SequenceInstance_InitMembers(CSequenceInstance* inst);

// ---- What playback asks of the frame loop (null: the stated fallback) -----------------
struct SeqPlaybackUpcalls {
    double (*gameFps)() = nullptr;                    // frames per second; null: 30
    void (*setEventData)(int32_t map) = nullptr;      // event_data (-1 none)
    int32_t (*eventData)() = nullptr;                 // event_data now; null: -1
    int32_t (*asyncLoad)() = nullptr;                 // async_load now; null: -1
    // The event on every live instance of every object that has it, under a
    // stamp of its own (instances made meanwhile are skipped).
    void (*performOnObjects)(int32_t type, int32_t subtype) = nullptr;
};
extern SeqPlaybackUpcalls g_SeqPlaybackUpcalls;
double SeqPlayback_Fps();

// ---- Instances ---------------------------------------------------------------------
// A new instance in the lowest free slot of the instance table.
CSequenceInstance* SequenceInstance_Create();
// The instance with that id, or null.
CSequenceInstance* SequenceInstance_Get(int32_t id);
// Releases its managed instances, stops its voices, frees its emitters and
// takes it out of the table.
void SequenceInstance_Destroy(CSequenceInstance* inst);
void SequenceInstance_Pause(CSequenceInstance* inst);
void SequenceInstance_Resume(CSequenceInstance* inst);
// The loop step of a play head.
void Sequence_WrapHeadPosition(const CSequence* seq, float* head, float* direction, bool* finished, bool* wrapped);
// Game end: both tables and the curve table emptied.
void Sequences_FreeAll();

// ---- Managed instances and audio emitters --------------------------------------------
// object -3 for every instance key; replacement an object index, or an
// instance id (10000 or more) to adopt; layer -1 for depth 0.
void SequenceInstance_SyncInstances(CSequenceInstance* inst, CSequenceTrack* tracks, int32_t object,
                                    int32_t replacement, int32_t layerId);
void SequenceInstance_CreateAudioEmitters(CSequenceInstance* inst, CSequenceTrack* tracks);
void SequenceInstance_SetInstancesControlled(CSequenceInstance* inst, bool on);
void SequenceInstance_ReleaseInstances(CSequenceInstance* inst);

// ---- The evaluation stack (the path of objects being walked) -------------------------
void SequenceEvalStack_Push(QVObjectBase* object);
void SequenceEvalStack_Pop();
int32_t SequenceEvalStack_Depth();
// A copy of the stack; the caller frees it with IdArray_Free.
ObjectPath SequenceEvalStack_ToPath();

// ---- Playback ------------------------------------------------------------------------
void SequenceManager_Update(CRoom* room);
void SequenceElement_Update(CLayerSequenceElement* element, bool refreshOnly);
bool Track_IsEnabled(const CSequenceTrack* track);
bool Track_IsVisible(const CSequenceTrack* track);
void TrackEvalNode_BuildLocalMatrix(float* matrix, float posx, float posy, float scalex, float scaley, float rotation,
                                    float xorigin, float yorigin);

// ---- Room layer elements -------------------------------------------------------------
bool SequenceElement_Setup(CRoom* room, CLayerSequenceElement* element);
void SequenceElement_Teardown(CRoom* room, CLayerSequenceElement* element);
void SequenceElement_Draw(CLayerSequenceElement* element, CLayer* layer);

// ---- Events and messages ------------------------------------------------------------
void SequenceInstance_CollectMessageEvents(CSequenceInstance* inst, CSequence* seq, int32_t elementId, double fps);
void SequenceInstance_CollectMoments(CSequenceInstance* inst, CSequence* seq, int32_t elementId, double fps);
void SequenceEvents_ClearQueues();
void Sequence_DispatchMessageEvents();
void Sequence_RunMoments();
// The message keys of a sprite's own sequence passed from one position of
// it to another (playing at speedScale frames a second, or per game frame,
// as the sequence counts), queued with id: the sequence instance or layer
// element that plays the sprite. Their texts are copied, so the queue never
// refers to a sprite changed or deleted before the dispatch.
void Sprite_CollectMessageEvents(CSequence* seq, int32_t id, double fps, float speedScale, float direction,
                                 float from, float to);
// Each queued text as a "sprite event" to the sequences and then to the
// instances, like Sequence_DispatchMessageEvents; the frame loop calls it
// after the Step events, then empties the queue.
void Sprite_DispatchMessageEvents();
void SpriteMessageQueue_Clear();
// The frame a sprite-frames track shows at a position of its sequence
// (fractional between keys), -1 where no key covers it.
float SpriteFramesTrack_GetFrame(const CSequenceTrack* track, float position);
// The frame a sprite shows at a position (in frames of the sprite's own
// sequence) through its frames track: the image of the key active there, -1
// when none is; 0 when the sequence's first track is no frames track.
float SpriteSequence_ImageAt(const CSequence* spriteSequence, float position);

// type 0 create, 1 destroy, 3 step (subtype 0, 1 begin, 2 end), 12 clean up.
void SequenceInstance_PerformEvent(CSequenceInstance* inst, int32_t type, int32_t subtype);
// Step events (3, 0..2), async system (7, 75) and broadcast message (7, 76)
// for every running instance of the room.
void Sequence_PerformRoomEvent(CRoom* room, int32_t type, int32_t subtype);

// Installs the room hooks; registers the layer_sequence_* builtins.
void SeqPlayback_Install();
// The room layers' update of a sprite element whose sprite carries its own
// sequence: the head moves by the sequence's speed (one frame a game frame
// for that speed type) times the element's speed and direction, the loop
// mode wraps it, the frames track gives image_index and the messages passed
// are queued as sprite events of the element.
void SpriteElement_StepSequence(CLayerSpriteElement* element, CSprite* sprite, double fps);
void SeqPlayback_RegisterBuiltins();
