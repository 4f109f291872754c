// Game and room control builtins: the cores, then the short wrappers.
#include "runtime/builtins/Function_Game.h"

#include <ctime>
#include <string>

#include "runtime/values/Conversion.h"
#include "runtime/values/Function.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/BuiltinArgs.h"
#include "runtime/files/AsyncRequest.h"
#include "runtime/core/Console.h"
#include "runtime/datafile/RoomData.h"
#include "runtime/rooms/Room.h"
#include "runtime/datastructures/Support_Data_Structures.h"
#include "runtime/core/Support_Various.h"

namespace {

// The timer period in force (-1 none) and the sleep margin it replaced.
int32_t g_SchedulerPeriod = -1;
int32_t g_SavedSleepMargin = 0;

// The system timer's range in milliseconds. Linux timers resolve far below a
// millisecond, so the lower bound is 1; the upper bound is the largest period
// the timer services accept.
constexpr int32_t SCHEDULER_PERIOD_MIN = 1;
constexpr int32_t SCHEDULER_PERIOD_MAX = 1000000;

// What a queued script event carries until it is delivered.
struct ScriptAsyncEvent {
    int32_t eventNumber;
    int32_t mapIndex;
};

// Turns the map's entries into the event's payload. Keys and values that
// are neither numbers nor texts reach the event as their text form.
void MapToPayload(const CDS_Map* map, AsyncPayload* payload) {
    for (const DsHashNode& entry : DsMapEntries(map)) {
        const DsHashNode* node = &entry;
        std::string key = RValue_ToText(&node->key);
        uint32_t kind = RValue_Kind(node->value);
        if (kind == VALUE_STRING) {
            const char* text = RValue_Text(&node->value);
            payload->AddString(key.c_str(), text ? text : "");
        } else if (kind == VALUE_REAL || kind == VALUE_BOOL || kind == VALUE_INT32 || kind == VALUE_INT64) {
            payload->AddNumber(key.c_str(), RValue_ToReal(&node->value));
        } else {
            payload->AddString(key.c_str(), RValue_ToText(&node->value).c_str());
        }
    }
}

int32_t ScriptAsync_Process(HTTP_REQ_CONTEXT*, void* user, AsyncPayload* payload) {
    auto* event = static_cast<ScriptAsyncEvent*>(user);
    if (const CDS_Map* map = DsMap_Lookup(event->mapIndex)) MapToPayload(map, payload);
    return event->eventNumber;
}

// The map was handed over with the event: it goes, delivered or not.
void ScriptAsync_Cleanup(HTTP_REQ_CONTEXT* context) {
    auto* event = static_cast<ScriptAsyncEvent*>(context->user);
    if (DsMap_Lookup(event->mapIndex)) DsMap_DestroyAt(event->mapIndex);
    delete event;
    context->user = nullptr;
}

}  // namespace

int32_t Game_RoomNext(int32_t room) {
    if (!Room_Exists(room) || room == Room_Last()) return -1;
    return Room_Next(room);
}

int32_t Game_RoomPrevious(int32_t room) {
    if (!Room_Exists(room) || room == Room_First()) return -1;
    return Room_Previous(room);
}

int32_t Scheduler_GetResolution() { return g_SchedulerPeriod; }

void Scheduler_SetResolution(int32_t milliseconds) {
    if (g_SchedulerPeriod >= 0) {
        RunnerConsole.Output("Unsetting previous scheduler resolution of %d\n", g_SchedulerPeriod);
        Timing_SetSleepMargin(g_SavedSleepMargin);
        g_SchedulerPeriod = -1;
    }
    if (milliseconds <= 0) return;
    int32_t period = milliseconds < SCHEDULER_PERIOD_MIN   ? SCHEDULER_PERIOD_MIN
                     : milliseconds > SCHEDULER_PERIOD_MAX ? SCHEDULER_PERIOD_MAX
                                                           : milliseconds;
    g_SchedulerPeriod = period;
    RunnerConsole.Output("Setting scheduler resolution to %d\n", period);
    g_SavedSleepMargin = Timing_GetSleepMargin();
    if (g_SavedSleepMargin > period) Timing_SetSleepMargin(period);
}

void Scheduler_Reset() {
    g_SchedulerPeriod = -1;
    g_SavedSleepMargin = 0;
}

int32_t Game_PerformAsync(int32_t eventNumber, int32_t mapIndex) {
    if (!DsMap_Lookup(mapIndex)) return -1;
    auto* event = new ScriptAsyncEvent{eventNumber, mapIndex};
    // Once finished the entry may be delivered at any moment, so its id is
    // read before.
    auto* context = new HTTP_REQ_CONTEXT(nullptr, 0, ScriptAsync_Process, ScriptAsync_Cleanup, event, true,
                                         ASYNC_STATE_CREATED);
    int32_t id = context->id;
    context->state.store(ASYNC_STATE_FINISHED);
    return id;
}

// ---------------------------------------------------------------------------
// Builtins

namespace {

static BUILTIN(F_room_next) { *result = RValue_Real(Game_RoomNext(Arg_GetInt32(args, 0))); }
static BUILTIN(F_room_previous) { *result = RValue_Real(Game_RoomPrevious(Arg_GetInt32(args, 0))); }
static BUILTIN(F_scheduler_resolution_get) { *result = RValue_Real(Scheduler_GetResolution()); }
static BUILTIN(F_scheduler_resolution_set) { Scheduler_SetResolution(Arg_GetInt32(args, 0)); }
static BUILTIN(F_sleep) {
    int64_t milliseconds = Arg_GetInt32(args, 0);
    if (milliseconds > 0) Timing_SleepPrecise(milliseconds * 1000, true);
}
BUILTIN(F_transition_nothing) { *result = RValue_Real(-1); }
static BUILTIN(F_event_perform_async) {
    int32_t eventNumber = Arg_GetInt32(args, 0);
    int32_t map = Arg_GetInt32(args, 1);
    Game_PerformAsync(eventNumber, map);
}

const BuiltinEntry GAME_ENTRIES[] = {
    {"room_next", F_room_next, 1},
    {"room_previous", F_room_previous, 1},
    {"scheduler_resolution_get", F_scheduler_resolution_get, 0},
    {"scheduler_resolution_set", F_scheduler_resolution_set, 1},
    {"sleep", F_sleep, 1},
    {"transition_define", F_transition_nothing, 2},
    {"transition_exists", F_transition_nothing, 1},
    {"event_perform_async", F_event_perform_async, 2},
};

}  // namespace

void FunctionGame_RegisterBuiltins() { Function_AddTable(GAME_ENTRIES); }
