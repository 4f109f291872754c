// Timelines: assets that run code when an instance's timeline position
// passes given steps.
//
// A timeline (CTimeLine) is an ordered list of moments. A moment is a step
// (an integer; steps are unique and kept ascending) and the code it runs:
// either an event entry read from the game data file (a CEvent the timeline
// owns) or a script added at run time (an index or id, which the timeline
// does not own).
//
// The timeline table holds the timelines by index with their names. The TMLN
// chunk fills it ({count, record offsets}, 0 an empty slot; a record is
// {name, moment count, then per moment its step and the offset of its event
// record}); timeline_add appends "__newtimeline<index>"; deleting one moves
// every later timeline down a slot and leaves an empty slot at the end, so
// the table's count never shrinks.
//
// Each frame the timeline stage (Timeline_ProcessStep) advances the timeline
// position of every active instance that runs one and performs the moments
// passed. Code that a moment runs may edit or delete the very timeline that
// is running: entries and timelines let go meanwhile are kept until the stage
// is over, and the stage re-reads the table after every moment.
#pragma once

#include <cstdint>
#include <vector>

class CInstance;
struct CEvent;
struct GameImage;

class CTimeLine {
public:
    // One moment: its step and its code (exactly one of event / script).
    struct Moment {
        int32_t step = 0;
        CEvent* event = nullptr;  // owned; null for a script moment
        int32_t script = -1;      // script index or id; -1 for an event moment
    };

    CTimeLine() = default;
    ~CTimeLine();
    CTimeLine(const CTimeLine&) = delete;
    CTimeLine& operator=(const CTimeLine&) = delete;

    // Clears the timeline, then reads its moments from a TMLN record (the
    // record's order kept). False, with the load error reported, when any
    // part of the record lies outside the file or names unknown code; the
    // timeline is then empty. *name receives the record's name (null: none).
    bool LoadFromRecord(const GameImage& image, uint32_t record, const char** name);
    // Checks each moment's code as the runner would run it; true for
    // compiled code.
    bool Prepare(int32_t index);
    // Removes every moment (owned code freed, scripts only forgotten).
    void Clear();

    int32_t GetMomentCount() const { return (int32_t)moments_.size(); }
    const Moment* GetEvent(int32_t index) const;       // null outside 0..count-1
    int32_t GetMomentTime(int32_t index) const;        // 0 outside 0..count-1
    int32_t FindMoment(int32_t step) const;            // index of that exact step, -1 when none
    int32_t FindFirstAtOrAfter(double position) const; // count when past the last step
    int32_t FindLastAtOrBefore(double position) const; // -1 when none
    // Inserts a script moment after the last moment with a step at most the
    // new step (steps stay ascending).
    void AddMomentScript(int32_t step, int32_t script);
    // Replaces the code of the moment with that step by the script.
    void SetMomentScript(int32_t step, int32_t script);
    // Removes the moment with exactly that step; nothing when there is none.
    void ClearMoment(int32_t step);

private:
    std::vector<Moment> moments_;
};

// ---- The table ----------------------------------------------------------------
void TimeLine_Reset();       // empties the table (start of a load, tests)
void TimeLine_UnloadAll();   // the same at game end
bool TimeLine_LoadChunk(GameImage& image, uint32_t payload, uint32_t size);
int32_t TimeLine_Add();                       // a new empty timeline; its index
bool TimeLine_Delete(int32_t index);          // false for an empty slot or out of range
CTimeLine* TimeLine_GetByIndex(int32_t index);
bool TimeLine_Exists(int32_t index);
const char* TimeLine_GetName(int32_t index);  // "<undefined>" when none
int32_t TimeLine_FindByName(const char* name);  // first timeline with that name, -1 when none
int32_t TimeLine_GetCount();                  // slots, empty ones included
int32_t TimeLine_CountExisting();
// The preparation step of the start-up ("Failed to compile the actions in
// the time lines." when it answers false).
bool TimeLine_Prepare();

// Registers the TMLN reader with the chunk walk and the preparation step
// with the start-up.
void Timeline_InstallReader();

// ---- The frame stage ---------------------------------------------------------
// Advances every running timeline of the current room's active instances and
// performs the moments passed (the frame's timeline stage hook).
void Timeline_ProcessStep();
// Runs moment `moment` of timeline `index` on self; nothing while a room
// change is pending.
void Timeline_PerformMoment(int32_t index, int32_t moment, CInstance* self, CInstance* other);

// timeline_* builtins.
void Timeline_RegisterBuiltins();
