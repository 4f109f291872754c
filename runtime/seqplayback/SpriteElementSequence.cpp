// Sprite elements of room layers whose sprite carries its own sequence: the
// room's layer update plays that sequence here, once a frame.
#include "runtime/rooms/Room_Layers.h"
#include "runtime/rooms/RoomsUpcalls.h"
#include "runtime/seqplayback/SeqPlayback.h"
#include "runtime/sprites/Sprite_Class.h"

void SpriteElement_StepSequence(CLayerSpriteElement* e, CSprite* sprite, double fps) {
    CSequence* q = sprite ? sprite->sequence : nullptr;
    if (!e || !q) return;
    // Frames a second at the game's rate, or one a game frame; the
    // element's speed scales it and its direction (turned by a ping-pong
    // bounce) signs it.
    double step = 1;
    if (q->playbackSpeedType != 1) step = fps != 0 ? q->playbackSpeed / fps : 0;
    const float from = e->sequence_head;
    float head = from + (float)(step * e->sequence_direction * e->image_speed);
    const float travel = head < from ? -1.0f : 1.0f;
    bool finished = false, wrapped = false;
    Sequence_WrapHeadPosition(q, &head, &e->sequence_direction, &finished, &wrapped);
    e->sequence_head = head;
    if (const CSequenceTrack* frames = Sequence_FramesTrack(q))
        e->image_index = SpriteFramesTrack_GetFrame(frames, head);
    if (q->playbackSpeed != 0) Sprite_CollectMessageEvents(q, e->id, fps, q->playbackSpeed, travel, from, head);
}
