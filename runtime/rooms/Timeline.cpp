#include "runtime/rooms/Timeline.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "runtime/values/Code.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Function.h"
#include "runtime/values/Method.h"
#include "runtime/values/ObjectBase.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/Error.h"
#include "runtime/values/Exception.h"
#include "runtime/values/BuiltinArgs.h"
#include "runtime/rooms/EventDispatch.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/InstanceLists.h"
#include "runtime/rooms/ObjectDefinition.h"
#include "runtime/rooms/Room.h"
#include "runtime/core/Console.h"
#include "runtime/core/ErrorContext.h"
#include "runtime/datafile/CodeLink.h"
#include "runtime/datafile/GameData.h"
#include "runtime/datafile/GameDataFormat.h"
#include "runtime/datafile/GameImage.h"
#include "runtime/values/ScriptTable.h"
#include "runtime/datafile/DataFileUpcalls.h"

namespace {

struct TimelineSlot {
    std::unique_ptr<CTimeLine> timeline;  // null: an empty slot
    std::string name;
    bool named = false;                   // a record may carry no name
};

std::vector<TimelineSlot> g_Timelines;

// While moments run, code and timelines let go are parked here and freed
// when the outermost moment returns, so the code that is running (and the
// timeline it belongs to) outlives the edit.
int32_t g_MomentDepth = 0;
std::vector<CEvent*> g_RetiredEvents;
std::vector<std::unique_ptr<CTimeLine>> g_RetiredTimelines;

void RetireEvent(CEvent* event) {
    if (!event) return;
    if (g_MomentDepth > 0) g_RetiredEvents.push_back(event);
    else delete event;
}

void FreeRetired() {
    for (CEvent* e : g_RetiredEvents) delete e;
    g_RetiredEvents.clear();
    g_RetiredTimelines.clear();
}

void RetireTimeline(std::unique_ptr<CTimeLine> timeline) {
    if (!timeline) return;
    if (g_MomentDepth > 0) g_RetiredTimelines.push_back(std::move(timeline));
}

bool BadTimeline(uint32_t record, const char* what) {
    return GameData_Fail("Error attempting to load wad file: timeline record at %u: %s lies outside the file\n",
                         record, what);
}

}  // namespace

// ---------------------------------------------------------------------------
// CTimeLine

CTimeLine::~CTimeLine() { Clear(); }

void CTimeLine::Clear() {
    for (Moment& m : moments_) RetireEvent(m.event);
    moments_.clear();
}

bool CTimeLine::LoadFromRecord(const GameImage& image, uint32_t record, const char** name) {
    Clear();
    *name = nullptr;
    int32_t count = 0;
    if (!image.TextField(record, name)) return BadTimeline(record, "the name");
    if (!image.I32((uint64_t)record + 4, &count)) return BadTimeline(record, "the moment count");
    if (count < 0 || !image.Contains((uint64_t)record + 8, (uint64_t)count * 8))
        return BadTimeline(record, "the moment list");
    moments_.reserve((size_t)count);
    for (int32_t j = 0; j < count; ++j) {
        uint64_t at = (uint64_t)record + 8 + (uint64_t)j * 8;
        int32_t step = 0;
        uint32_t eventRecord = 0;
        image.I32(at, &step);
        image.U32(at + 4, &eventRecord);
        // The event record has an object event's action list: {count, action
        // offsets}; the first action names the code.
        uint32_t actionCount = 0, actions = 0;
        if (!image.List(eventRecord, &actionCount, &actions)) {
            Clear();
            return BadTimeline(record, "a moment's event record");
        }
        int32_t codeId = -1;
        if (actionCount > 0) {
            uint32_t action = 0;
            image.U32(actions, &action);
            if (!image.I32((uint64_t)action + GameFormat::Object::ActionCodeId, &codeId)) {
                Clear();
                return BadTimeline(record, "a moment's action");
            }
            if (!CodeLink_CheckCodeIndex(codeId, *name ? *name : "a timeline moment")) {
                Clear();
                return false;
            }
        }
        Moment m;
        m.step = step;
        m.event = new CEvent();
        if (codeId != -1) m.event->code = new CCode(codeId, 0);
        moments_.push_back(m);
    }
    return true;
}

bool CTimeLine::Prepare(int32_t index) {
    for (const Moment& m : moments_) {
        // Errors raised while a moment is prepared name the moment.
        // Compiled code needs no preparation: every moment succeeds.
        CurrentEventScope scope(EVENT_TYPE_TIMELINE, m.step, index);
    }
    return true;
}

const CTimeLine::Moment* CTimeLine::GetEvent(int32_t index) const {
    if (index < 0 || index >= GetMomentCount()) return nullptr;
    return &moments_[(size_t)index];
}

int32_t CTimeLine::GetMomentTime(int32_t index) const {
    if (index < 0 || index >= GetMomentCount()) return 0;
    return moments_[(size_t)index].step;
}

int32_t CTimeLine::FindMoment(int32_t step) const {
    for (size_t i = 0; i < moments_.size(); ++i)
        if (moments_[i].step == step) return (int32_t)i;
    return -1;
}

int32_t CTimeLine::FindFirstAtOrAfter(double position) const {
    auto it = std::lower_bound(moments_.begin(), moments_.end(), position,
                               [](const Moment& m, double p) { return (double)m.step < p; });
    return (int32_t)(it - moments_.begin());
}

int32_t CTimeLine::FindLastAtOrBefore(double position) const {
    auto it = std::upper_bound(moments_.begin(), moments_.end(), position,
                               [](double p, const Moment& m) { return p < (double)m.step; });
    return (int32_t)(it - moments_.begin()) - 1;
}

void CTimeLine::AddMomentScript(int32_t step, int32_t script) {
    int32_t i = FindLastAtOrBefore(step);
    Moment m;
    m.step = step;
    m.script = script;
    moments_.insert(moments_.begin() + (i + 1), m);
}

void CTimeLine::SetMomentScript(int32_t step, int32_t script) {
    int32_t i = FindMoment(step);
    if (i < 0) return;
    Moment& m = moments_[(size_t)i];
    RetireEvent(m.event);
    m.event = nullptr;
    m.script = script;
}

void CTimeLine::ClearMoment(int32_t step) {
    int32_t i = FindFirstAtOrAfter(step);
    if (i >= GetMomentCount() || moments_[(size_t)i].step != step) return;
    RetireEvent(moments_[(size_t)i].event);
    moments_.erase(moments_.begin() + i);
}

// ---------------------------------------------------------------------------
// The table

void TimeLine_Reset() {
    for (TimelineSlot& s : g_Timelines) RetireTimeline(std::move(s.timeline));
    g_Timelines.clear();
}

void TimeLine_UnloadAll() { TimeLine_Reset(); }

bool TimeLine_LoadChunk(GameImage& image, uint32_t payload, uint32_t size) {
    TimeLine_Reset();
    uint32_t count = 0, first = 0;
    if (size < 4 || !image.List(payload, &count, &first) || (uint64_t)count * 4 + 4 > size)
        return GameData_Fail("Error attempting to load wad file: the timeline chunk's list runs past its end\n");
    ReadBudget budget(image);
    std::vector<TimelineSlot> slots(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t record = 0;
        image.U32(first + (uint64_t)i * 4, &record);
        if (record == 0) continue;
        int32_t moments = 0;
        // Records may share their bytes: the work over all of them is bounded.
        if (image.I32((uint64_t)record + 4, &moments) && moments > 0 && !budget.Take((uint64_t)moments))
            return GameData_Fail("Error attempting to load wad file: the timelines' moment lists are larger than the file\n");
        auto timeline = std::make_unique<CTimeLine>();
        const char* name = nullptr;
        if (!timeline->LoadFromRecord(image, record, &name)) return false;
        slots[i].timeline = std::move(timeline);
        slots[i].named = name != nullptr;
        if (name) slots[i].name = name;
    }
    g_Timelines = std::move(slots);
    return true;
}

int32_t TimeLine_Add() {
    int32_t index = (int32_t)g_Timelines.size();
    TimelineSlot slot;
    slot.timeline = std::make_unique<CTimeLine>();
    char name[48];
    std::snprintf(name, sizeof name, "__newtimeline%d", index);
    slot.name = name;
    slot.named = true;
    g_Timelines.push_back(std::move(slot));
    return index;
}

bool TimeLine_Delete(int32_t index) {
    if (!TimeLine_Exists(index)) return false;
    RetireTimeline(std::move(g_Timelines[(size_t)index].timeline));
    // Later timelines move down one slot; the count stays, the last slot empties.
    g_Timelines.erase(g_Timelines.begin() + index);
    g_Timelines.emplace_back();
    return true;
}

CTimeLine* TimeLine_GetByIndex(int32_t index) {
    if (index < 0 || (size_t)index >= g_Timelines.size()) return nullptr;
    return g_Timelines[(size_t)index].timeline.get();
}

bool TimeLine_Exists(int32_t index) { return TimeLine_GetByIndex(index) != nullptr; }

const char* TimeLine_GetName(int32_t index) {
    if (!TimeLine_Exists(index)) return "<undefined>";
    const TimelineSlot& s = g_Timelines[(size_t)index];
    return s.named ? s.name.c_str() : "<undefined>";
}

int32_t TimeLine_FindByName(const char* name) {
    if (!name) return -1;
    for (size_t i = 0; i < g_Timelines.size(); ++i) {
        const TimelineSlot& s = g_Timelines[i];
        if (s.timeline && s.named && s.name == name) return (int32_t)i;
    }
    return -1;
}

int32_t TimeLine_GetCount() { return (int32_t)g_Timelines.size(); }

int32_t TimeLine_CountExisting() {
    int32_t n = 0;
    for (const TimelineSlot& s : g_Timelines) n += s.timeline ? 1 : 0;
    return n;
}

bool TimeLine_Prepare() {
    for (size_t i = 0; i < g_Timelines.size(); ++i) {
        CTimeLine* t = g_Timelines[i].timeline.get();
        if (!t) continue;
        const char* saved = g_ErrorContext.timelineName;
        g_ErrorContext.timelineName = TimeLine_GetName((int32_t)i);
        bool ok = t->Prepare((int32_t)i);
        g_ErrorContext.timelineName = saved;
        if (!ok) return false;
    }
    return true;
}

void Timeline_InstallReader() {
    GameData_RegisterChunkReader(ChunkTag("TMLN"), TimeLine_LoadChunk);
    g_DataFileUpcalls.timelinePrepare = TimeLine_Prepare;
}

// ---------------------------------------------------------------------------
// The frame stage

void Timeline_PerformMoment(int32_t index, int32_t moment, CInstance* self, CInstance* other) {
    if (PendingRoom != PENDING_NONE) return;
    CTimeLine* timeline = TimeLine_GetByIndex(index);
    const CTimeLine::Moment* m = timeline ? timeline->GetEvent(moment) : nullptr;
    if (!m) return;
    // Copies: the code that runs may edit or delete the timeline.
    const int32_t step = m->step, script = m->script;
    CEvent* event = m->event;
    const std::string name = TimeLine_GetName(index);

    CurrentEventScope scope(EVENT_TYPE_TIMELINE, step, index);
    const char* savedName = g_ErrorContext.timelineName;
    const int32_t savedMoment = g_ErrorContext.timelineMoment;
    g_ErrorContext.timelineName = name.c_str();
    g_ErrorContext.timelineMoment = step;
    ++g_MomentDepth;
    struct Restore {
        const char* name;
        int32_t moment;
        ~Restore() {
            g_ErrorContext.timelineName = name;
            g_ErrorContext.timelineMoment = moment;
            if (--g_MomentDepth == 0) FreeRetired();
        }
    } restore{savedName, savedMoment};
    if (event) {
        CEvent_Execute(event, self, other);
    } else {
        RValue result = RValue_Undefined();
        try {
            Script_Perform(script, self, other, 0, &result, nullptr);
        } catch (...) {
            RValue_Free(&result);
            throw;
        }
        RValue_Free(&result);
    }
}

namespace {

// The steps of the moments to perform, in the order they run.
std::vector<int32_t> StepsToRun(const CTimeLine* t, double p, double q, double s) {
    std::vector<int32_t> steps;
    const int32_t count = t->GetMomentCount();
    if (s == 0) {
        // Position set by a script since the last step: [previous, position).
        for (int32_t i = t->FindFirstAtOrAfter(q); i < count && t->GetMomentTime(i) < p; ++i)
            steps.push_back(t->GetMomentTime(i));
    } else if (s > 0) {
        for (int32_t i = t->FindFirstAtOrAfter(p); i < count && t->GetMomentTime(i) < p + s; ++i)
            steps.push_back(t->GetMomentTime(i));
    } else {
        // Backwards: (position + speed, position], latest first.
        for (int32_t i = t->FindLastAtOrBefore(p); i >= 0 && t->GetMomentTime(i) > p + s; --i)
            steps.push_back(t->GetMomentTime(i));
    }
    return steps;
}

void AdvanceInstance(CInstance* inst) {
    PathState* st = inst->pathState;
    if (!st) return;
    const int32_t index = st->timelineIndex;
    CTimeLine* t = TimeLine_GetByIndex(index);
    if (!t || t->GetMomentCount() == 0) return;
    const float p = st->timelinePosition, q = st->timelineStepPosition, s = st->timelineSpeed;

    for (int32_t step : StepsToRun(t, p, q, s)) {
        if (PendingRoom != PENDING_NONE || (inst->instanceFlags & INSTANCE_SKIP_MASK)) break;
        // Earlier moments may have edited or deleted the timeline.
        CTimeLine* now = TimeLine_GetByIndex(index);
        int32_t moment = now ? now->FindMoment(step) : -1;
        if (moment < 0) continue;
        try {
            Timeline_PerformMoment(index, moment, inst, inst);
        } catch (const QVKIVException& e) {
            Exception_HandleUncaught(&e.value);
        }
    }

    if (s != 0 && st->timelinePosition == p) st->timelinePosition = p + s;
    st->timelineStepPosition = p;

    if (!(inst->instanceFlags & INSTANCE_TIMELINE_LOOP)) return;
    CTimeLine* now = TimeLine_GetByIndex(st->timelineIndex);
    if (!now || now->GetMomentCount() == 0) return;
    const float last = (float)now->GetMomentTime(now->GetMomentCount() - 1);
    if (s >= 0 && st->timelinePosition > last) st->timelinePosition = 0;
    else if (s < 0 && st->timelinePosition < 0) st->timelinePosition = last;
}

}  // namespace

void Timeline_ProcessStep() {
    CRoom* room = g_RunRoom;
    if (!room) return;
    const int64_t stamp = g_EventStamp++;
    // The walk is over a snapshot: moments create and destroy instances.
    std::vector<CInstance*> running;
    for (CInstance* inst = room->active.head; inst; inst = inst->nextInRoom)
        if (inst->instanceFlags & INSTANCE_TIMELINE_RUNNING) running.push_back(inst);
    for (CInstance* inst : running) {
        if (g_RunRoom != room || PendingRoom != PENDING_NONE) break;
        if ((inst->instanceFlags & INSTANCE_SKIP_MASK) || inst->creationStep > stamp) continue;
        if (!(inst->instanceFlags & INSTANCE_TIMELINE_RUNNING)) continue;
        AdvanceInstance(inst);
    }
}

// ---------------------------------------------------------------------------
// Builtins

namespace {

BUILTIN(F_timeline_exists) {
    if (!Builtin_HasArgs(argc, 1, "timeline_exists")) return;
    Builtin_SetReal(result, TimeLine_Exists(Arg_GetInt32(args, 0)) ? 1 : 0);
}

BUILTIN(F_timeline_get_name) {
    if (!Builtin_HasArgs(argc, 1, "timeline_get_name")) return;
    const char* name = TimeLine_GetName(Arg_GetInt32(args, 0));
    RValue_Free(result);
    RValue_InitStringCopy(result, name);
}

BUILTIN(F_timeline_add) { Builtin_SetReal(result, TimeLine_Add()); }

BUILTIN(F_timeline_delete) {
    if (!Builtin_HasArgs(argc, 1, "timeline_delete")) return;
    Builtin_SetReal(result, 0);
    int32_t index = Arg_GetInt32(args, 0);
    if (!TimeLine_Exists(index)) {
        Error_Raise("Trying to delete non-existing timeline.");
        return;
    }
    Builtin_SetReal(result, TimeLine_Delete(index) ? 1 : 0);
}

BUILTIN(F_timeline_clear) {
    if (!Builtin_HasArgs(argc, 1, "timeline_clear")) return;
    if (CTimeLine* t = TimeLine_GetByIndex(Arg_GetInt32(args, 0))) t->Clear();
}

BUILTIN(F_timeline_moment_clear) {
    if (!Builtin_HasArgs(argc, 2, "timeline_moment_clear")) return;
    CTimeLine* t = TimeLine_GetByIndex(Arg_GetInt32(args, 0));
    int32_t step = Arg_GetInt32(args, 1);
    if (t) t->ClearMoment(step);
}

BUILTIN(F_timeline_moment_add_script) {
    if (!Builtin_HasArgs(argc, 3, "timeline_moment_add_script")) return;
    CTimeLine* t = TimeLine_GetByIndex(Arg_GetInt32(args, 0));
    int32_t step = Arg_GetInt32(args, 1);
    int32_t script = (RValue_Kind(args[2]) == VALUE_OBJECT && ObjectBase_IsMethod(args[2].obj))
                         ? Method_GetIndex(args[2].obj)
                         : Arg_GetInt32(args, 2);
    if (!t) return;
    if (t->FindMoment(step) < 0) t->AddMomentScript(step, script);
    else t->SetMomentScript(step, script);
}

BUILTIN(F_timeline_moment_add) {
    RunnerConsole.Output("timeline_moment_add :: deprecated function\n");
}

BUILTIN(F_timeline_size) {
    if (!Builtin_HasArgs(argc, 1, "timeline_size")) return;
    CTimeLine* t = TimeLine_GetByIndex(Arg_GetInt32(args, 0));
    Builtin_SetReal(result, t ? t->GetMomentCount() : -1);
}

BUILTIN(F_timeline_max_moment) {
    if (!Builtin_HasArgs(argc, 1, "timeline_max_moment")) return;
    CTimeLine* t = TimeLine_GetByIndex(Arg_GetInt32(args, 0));
    Builtin_SetReal(result, !t ? -1 : t->GetMomentTime(t->GetMomentCount() - 1));
}

}  // namespace

void Timeline_RegisterBuiltins() {
    static const BuiltinEntry entries[] = {
        {"timeline_exists", F_timeline_exists, 1},
        {"timeline_get_name", F_timeline_get_name, 1},
        {"timeline_add", F_timeline_add, 0},
        {"timeline_delete", F_timeline_delete, 1},
        {"timeline_clear", F_timeline_clear, 1},
        {"timeline_moment_clear", F_timeline_moment_clear, 2},
        {"timeline_moment_add_script", F_timeline_moment_add_script, 3},
        {"timeline_moment_add", F_timeline_moment_add, 3},
        {"timeline_size", F_timeline_size, 1},
        {"timeline_max_moment", F_timeline_max_moment, 1},
    };
    Function_AddTable(entries);
}
