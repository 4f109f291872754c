// Time sources: callbacks that run after a period, once or repeatedly.
//
// Time sources form trees. Three roots live for the whole run and receive
// time from the frame loop:
//   id 0  RealTimeRoot   real microseconds, at every paced frame
//   id 1  FrameTimeRoot  the frame's delta time, in the time-source stage
//   id 2  CallLaterRoot  real microseconds; only call_later / call_cancel see it
// Below them hang configurable sources that scripts create. Each counts time
// in seconds (microseconds internally) or in frames, has a repetition count
// (-1 without end), a state (initialised, active, paused, stopped) and a
// callback with fixed arguments. Ids are handed out from one counter that
// starts at 3 and are never reused in a run; the children arrays are the only
// lists of sources (a parent owns its children and deletes them with itself).
//
// Once per frame every root hands its pending time down its tree
// (TimeSource_Propagate), then every tree is processed (TimeSource_Process):
// each active source whose elapsed time reached its period fires, at most
// once per frame. Processing walks a snapshot of each children array, so a
// callback may create, destroy, start or stop any source, its own included;
// a source whose subtree holds the firing source is only marked
// (destroyPending) and removed by its parent's processing once the callback
// has returned.
//
// The callback and the argument copy are kept alive for the collector: a
// method or struct callback through a TSCallback_GCProxy in the keep-alive
// container, the argument array by putting the copy itself there.
//
// Everything here runs on the main thread.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/values/RValue.h"

class CConfigurableTimeSource;
class TSCallback_GCProxy;
struct RefDynamicArrayOfRValue;

enum TimeSourceKind : int32_t {
    TIMESOURCE_PLAIN = 0,             // a root without state (ids 0 and 2)
    TIMESOURCE_STATEFUL = 1,          // the frame root (id 1)
    TIMESOURCE_CONFIGURABLE = 2,      // made by time_source_create
    TIMESOURCE_SELF_DESTRUCTING = 3,  // made by call_later
};

enum TimeSourceState : int32_t {
    TIMESOURCE_INITIALISED = 0,
    TIMESOURCE_ACTIVE = 1,
    TIMESOURCE_PAUSED = 2,
    TIMESOURCE_STOPPED = 3,
};

enum TimeSourceUnits : int32_t {
    TIMESOURCE_SECONDS = 0,
    TIMESOURCE_FRAMES = 1,
};

class CTimeSource {
public:
    int64_t pending = 0;  // time received and not yet handed to the children
    std::vector<CConfigurableTimeSource*> children;  // owned, in creation order
    int32_t kind = TIMESOURCE_PLAIN;
    int32_t id = -1;

    // A root: stores its id and moves the id counter to id + 1.
    CTimeSource(int32_t rootId, int32_t rootKind);
    virtual ~CTimeSource();  // deletes the whole subtree
    CTimeSource(const CTimeSource&) = delete;
    CTimeSource& operator=(const CTimeSource&) = delete;

    // Given the node itself: deletes every child. Otherwise removes (and
    // deletes) that child when it is one.
    virtual void RemoveChild(CTimeSource* child);
    virtual CTimeSource* GetParent() { return this; }
    virtual void AddTime(int64_t t) { pending += t; }
    // The first firing source in the subtree (depth first, in child order;
    // a configurable source looks at itself first), or null.
    virtual CConfigurableTimeSource* FindFiring();
    // With tree set, marks every descendant for destruction.
    virtual void MarkForDestroy(bool tree);

    bool IsStateful() const { return kind == TIMESOURCE_STATEFUL || kind == TIMESOURCE_CONFIGURABLE; }
    bool IsCreated() const { return kind == TIMESOURCE_CONFIGURABLE || kind == TIMESOURCE_SELF_DESTRUCTING; }

protected:
    CTimeSource() = default;
};

class CStatefulTimeSource : public CTimeSource {
public:
    int32_t state = TIMESOURCE_ACTIVE;

    CStatefulTimeSource(int32_t rootId) : CTimeSource(rootId, TIMESOURCE_STATEFUL) {}
    // state = active, and every descendant's.
    virtual void Start();

protected:
    CStatefulTimeSource() = default;
};

class CConfigurableTimeSource : public CStatefulTimeSource {
public:
    int64_t elapsed = 0;   // microseconds or frames since the last firing; negative after an early one
    int64_t period = 1;    // microseconds or frames, at least 1
    bool destroyPending = false;
    CTimeSource* parent = nullptr;
    TSCallback_GCProxy* callbackProxy = nullptr;  // held while the callback is a method or struct
    RValue callback;                              // unset when none
    RefDynamicArrayOfRValue* args = nullptr;      // the source's own copy of the arguments, or null
    std::vector<RValue*> argv;                    // the elements of args, in order
    int32_t units = TIMESOURCE_SECONDS;
    int64_t reps = 1;             // -1: without end
    int64_t repsRemaining = 0;    // -1 while without end
    int64_t repsCompleted = 0;
    int32_t expiryType = 1;
    bool firing = false;          // true while the callback runs

    // Takes the next id; state initialised, every counter 0.
    CConfigurableTimeSource();
    ~CConfigurableTimeSource() override;

    void RemoveChild(CTimeSource* child) override;
    CTimeSource* GetParent() override { return parent; }
    // Keeps the time for the children; an active source also advances:
    // seconds by t, frames by 1.
    void AddTime(int64_t t) override;
    CConfigurableTimeSource* FindFiring() override;
    void MarkForDestroy(bool tree) override;
    // Restores the repetitions and the elapsed time when none remain, then
    // makes the source and every descendant active.
    void Start() override;
    // One repetition: counters, the next elapsed time, then the callback.
    virtual void Fire();

    // Releases the callback and the arguments (what Configure replaces).
    void ReleaseCallback();
    void ReleaseArguments();
};

// A call_later source: active at once, marked for destruction by its last
// repetition instead of stopping.
class CSelfDestructingTimeSource : public CConfigurableTimeSource {
public:
    CSelfDestructingTimeSource() { kind = TIMESOURCE_SELF_DESTRUCTING; }
    void Fire() override;
};

// ---- The roots ----------------------------------------------------------------
CTimeSource* TimeSource_RealTimeRoot();
CStatefulTimeSource* TimeSource_FrameTimeRoot();
CTimeSource* TimeSource_CallLaterRoot();
// Deletes every created source and starts the id counter at 3 again (a new
// pass of the runner, tests). The roots stay.
void TimeSource_ResetAll();

// ---- Tree operations -------------------------------------------------------------
// A source under parent, configured (TimeSource_Configure may raise errors;
// the source is then not made) and appended to its children; state initialised.
CConfigurableTimeSource* TimeSource_CreateChild(CTimeSource* parent, double period, int32_t units,
                                                const RValue* callback, const RValue* args, int64_t reps,
                                                int32_t expiryType);
// A call_later source: without arguments, repeating without end or once,
// expiry type 1, active at once.
CSelfDestructingTimeSource* TimeSource_CreateCallLater(CTimeSource* parent, double period, int32_t units,
                                                       const RValue* callback, bool repeat);
// Validates and stores the settings; each failed check raises a runtime
// error. Resets the state of the source and its descendants to initialised
// and its counters to 0. args may be null (no arguments).
void TimeSource_Configure(CConfigurableTimeSource* source, double period, int32_t units, const RValue* callback,
                          const RValue* args, int64_t reps, int32_t expiryType);
CTimeSource* TimeSource_FindById(CTimeSource* node, int32_t id);
void TimeSource_RemoveChild(CTimeSource* node, CTimeSource* child);
// Hands the root's pending time to each child, then clears it.
void TimeSource_Propagate(CTimeSource* root);
// The per-frame firing pass over node's children.
void TimeSource_Process(CTimeSource* node);
void TimeSource_CountNodes(CTimeSource* node, int32_t* counter);
void TimeSource_SetStateTree(CTimeSource* source, int32_t state);
void TimeSource_PauseTree(CTimeSource* source);
void TimeSource_ResumeTree(CTimeSource* source);
void TimeSource_StopTree(CTimeSource* source);
void TimeSource_Reset(CConfigurableTimeSource* source);
double TimeSource_GetPeriod(const CConfigurableTimeSource* source);         // seconds or frames
double TimeSource_GetTimeRemaining(const CConfigurableTimeSource* source);  // seconds or frames, at least 0

// ---- The frame loop ------------------------------------------------------------------
// Each paced frame: the real time since the previous one (microseconds).
void TimeSource_AddRealTime(int64_t microseconds);
// The time-source stage: propagate the real-time roots, feed the frame root
// the frame's delta time, propagate it, then process the three trees.
void TimeSource_ProcessStage(int64_t frameDeltaMicroseconds);

// ---- Script face ----------------------------------------------------------------------
// A created source reachable by id from the two script roots (destroy-pending
// ones count as absent); the roots 0 and 1 are found as themselves.
CTimeSource* TimeSource_Find(int32_t id);
// Created sources alive, destroy-pending ones included.
int32_t TimeSource_CountAll();
// The 21 time_source_*, time_*_bpm and call_later / call_cancel builtins.
void TimeSource_RegisterBuiltins();
