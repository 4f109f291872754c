// Touch tracking and gesture recognition.
//
// Every frame the gesture stage follows button 1 of the ten mouse devices
// (device 0 the mouse, 1..9 touch contacts): a track of timed samples per
// held device, and gestures that turn tracks into events: tap, double tap,
// drag start, dragging, drag end, flick, pinch start / in / out / end and
// rotate start / rotating / end (kinds 0..12). Each event is performed as
// event (13, kind) on the instances under the gesture and as (13, 64 + kind)
// on every instance of the objects that have that global event, with a map
// of positions that the event reads as its event data.
//
// Single-finger gestures start undecided: a finger held past the drag time,
// or moved farther than the drag distance in one frame, becomes a drag; one
// lifted before that becomes a tap, which may grow into a double tap. Two
// tracks moving towards or away from each other become a pinch; two turning
// about each other over the rotate time become a rotation. Distances are in
// inches through the screen's dots per inch, times in microseconds.
//
// Performing events belongs to the instance code, reached through
// GestureHost; the recogniser itself only reads the frame's input state.
#pragma once

#include <cstdint>
#include <vector>

enum GestureKind : int32_t {
    GESTURE_TAP = 0,
    GESTURE_DOUBLE_TAP = 1,
    GESTURE_DRAG_START = 2,
    GESTURE_DRAGGING = 3,
    GESTURE_DRAG_END = 4,
    GESTURE_FLICK = 5,
    GESTURE_PINCH_START = 6,
    GESTURE_PINCH_IN = 7,
    GESTURE_PINCH_OUT = 8,
    GESTURE_PINCH_END = 9,
    GESTURE_ROTATE_START = 10,
    GESTURE_ROTATING = 11,
    GESTURE_ROTATE_END = 12,
};
constexpr int GESTURE_EVENT_TYPE = 13;  // the object event type of every gesture event

struct GestureHost {
    bool newFormat = false;  // gestures run only for version-2 games
    // Objects with any gesture event, local or global.
    int32_t (*countGestureObjects)() = nullptr;
    // Appends, without duplicates, the instances of objects with event
    // (13, subtype) whose shape holds the room point.
    void (*collectAtPoint)(int subtype, int32_t roomX, int32_t roomY, std::vector<int32_t>* ids) = nullptr;
    // Performs (13, subtype) on the listed instances (live, unflagged, not
    // newer than the dispatch), then the global (13, 64 + subtype) on all.
    void (*perform)(const std::vector<int32_t>& ids, int subtype) = nullptr;
    void (*setEventData)(int32_t map) = nullptr;  // -1 after the event
    float (*dpiX)() = nullptr;                    // null: 96
    float (*dpiY)() = nullptr;
};
void Gestures_SetHost(const GestureHost* host);  // null: no gestures

struct GestureSettings {
    int64_t dragTime = 160000;
    float dragDistance = 0.1f;
    float flickSpeed = 2.0f;
    int64_t doubleTapTime = 100000;
    float doubleTapDistance = 0.1f;
    float pinchDistance = 0.1f;
    float pinchAngleTowards = 45;
    float pinchAngleAway = 45;
    float pinchOppositeAngle = 45;
    float rotateAngle = 5;
    int64_t rotateTime = 160000;
    bool tapCounting = true;
};
GestureSettings& Gestures_Settings();

// The stage at the time Timing_Time gives, and at a given time (tests).
void Gestures_Stage();
void Gestures_Update(int64_t time);
// Deletes every track, gesture and queued event; the settings go back to
// their defaults and the object count is computed again (game end).
void Gestures_Clear();

int32_t Gesture_EventSubtype(int32_t kind, bool global);  // -1 for kinds above 12
float TouchDistanceInches(int32_t dx, int32_t dy);
int32_t Gestures_TrackCount();
int32_t Gestures_ActiveCount();

void Gestures_RegisterBuiltins();
