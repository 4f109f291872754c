// The script face of the time sources: time_source_*, the tempo conversions
// and call_later / call_cancel. Scripts name sources by id; the console lines
// below are messages, not script errors.
#include <cmath>
#include <limits>

#include "runtime/core/Console.h"
#include "runtime/timesources/TimeSource.h"
#include "runtime/values/Array.h"
#include "runtime/values/BuiltinArgs.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/Function.h"

namespace {

void NotFound(int32_t id) {
    RunnerConsole.Output("Error: Index %d does not correspond to an existing time source\n", id);
}

// A getter's result: -1 reads as undefined.
void SetGetterResult(RValue* result, double value) {
    RValue_Free(result);
    *result = value == -1 ? RValue_Undefined() : RValue_Real(value);
}

CConfigurableTimeSource* Created(CTimeSource* s) {
    return s && s->IsCreated() ? static_cast<CConfigurableTimeSource*>(s) : nullptr;
}

// Deletes a source at once, or marks it when it (or, for a tree, anything
// below it) is firing, so it goes once its callback has returned.
void DestroyOrMark(CTimeSource* s, bool tree) {
    if (tree) {
        if (s->FindFiring()) s->MarkForDestroy(true);
        else s->GetParent()->RemoveChild(s);
        return;
    }
    auto* c = static_cast<CConfigurableTimeSource*>(s);
    if (c->firing) c->MarkForDestroy(false);
    else TimeSource_RemoveChild(c->parent, c);
}

// The optional arguments of create and reconfigure, by count.
struct OptionalSettings {
    const RValue* args = nullptr;
    int64_t reps = 1;
    int32_t expiryType = 1;
};

bool ReadOptional(int argc, RValue* args, const char* name, OptionalSettings* out) {
    if (argc < 4 || argc > 7) {
        Error_Raise("%s: 4-7 arguments are required", name);
        return false;
    }
    if (argc >= 5) out->args = &args[4];
    if (argc >= 6) out->reps = Arg_GetInt64(args, 5);
    if (argc >= 7) out->expiryType = Arg_GetInt32(args, 6);
    return true;
}

BUILTIN(F_time_source_create) {
    Builtin_SetReal(result, -1);
    int32_t parentId = argc > 0 ? Arg_GetInt32(args, 0) : 0;
    double period = argc > 1 ? Arg_GetReal(args, 1) : 0;
    int32_t units = argc > 2 ? Arg_GetInt32(args, 2) : 0;
    OptionalSettings opt;
    if (!ReadOptional(argc, args, "time_source_create", &opt)) return;
    CTimeSource* parent = TimeSource_Find(parentId);
    if (!parent) {
        NotFound(parentId);
        return;
    }
    CConfigurableTimeSource* s =
        TimeSource_CreateChild(parent, period, units, &args[3], opt.args, opt.reps, opt.expiryType);
    if (!s) {
        RunnerConsole.Output("Error: Failed to create the time source\n");
        return;
    }
    Builtin_SetReal(result, s->id);
}

BUILTIN(F_time_source_destroy) {
    if (argc < 1) return;
    bool tree = argc >= 2 && Arg_GetBool(args, 1);
    int32_t id = Arg_GetInt32(args, 0);
    CTimeSource* s = TimeSource_Find(id);
    if (!s) {
        NotFound(id);
        return;
    }
    if (!tree) {
        if (!s->IsCreated()) {
            RunnerConsole.Output("Error: Cannot destroy a built-in time source\n");
            return;
        }
        if (!s->children.empty()) {
            RunnerConsole.Output(
                "Error: Cannot destroy the time source (index %d) until its children have been destroyed\n", id);
            return;
        }
    }
    DestroyOrMark(s, tree);
}

// start, pause and resume: on the frame root and created sources.
template <void (*Apply)(CTimeSource*)>
void StateChange(RValue*, int, RValue* args) {
    int32_t id = Arg_GetInt32(args, 0);
    CTimeSource* s = TimeSource_Find(id);
    if (!s) NotFound(id);
    else if (s->IsStateful()) Apply(s);
    else RunnerConsole.Output("Error: Cannot change the state of a stateless built-in time source\n");
}

void Start(CTimeSource* s) { static_cast<CStatefulTimeSource*>(s)->Start(); }

BUILTIN(F_time_source_start) { StateChange<Start>(result, argc, args); }
BUILTIN(F_time_source_pause) { StateChange<TimeSource_PauseTree>(result, argc, args); }
BUILTIN(F_time_source_resume) { StateChange<TimeSource_ResumeTree>(result, argc, args); }

BUILTIN(F_time_source_stop) {
    int32_t id = Arg_GetInt32(args, 0);
    CTimeSource* s = TimeSource_Find(id);
    if (!s) NotFound(id);
    else if (s->IsCreated()) TimeSource_StopTree(s);
    else RunnerConsole.Output("Error: Cannot stop a built-in time source\n");
}

BUILTIN(F_time_source_reset) {
    int32_t id = Arg_GetInt32(args, 0);
    CTimeSource* s = TimeSource_Find(id);
    if (!s) NotFound(id);
    else if (CConfigurableTimeSource* c = Created(s)) TimeSource_Reset(c);
    else RunnerConsole.Output("Error: Cannot reset a built-in time source\n");
}

BUILTIN(F_time_source_reconfigure) {
    int32_t id = argc > 0 ? Arg_GetInt32(args, 0) : 0;
    double period = argc > 1 ? Arg_GetReal(args, 1) : 0;
    int32_t units = argc > 2 ? Arg_GetInt32(args, 2) : 0;
    OptionalSettings opt;
    if (!ReadOptional(argc, args, "time_source_reconfigure", &opt)) return;
    CTimeSource* s = TimeSource_Find(id);
    if (!s) NotFound(id);
    else if (CConfigurableTimeSource* c = Created(s))
        TimeSource_Configure(c, period, units, &args[3], opt.args, opt.reps, opt.expiryType);
    else RunnerConsole.Output("Error: Cannot reset a built-in time source\n");
}

// The getters: not found → the message and -1; the wrong kind → -1.
template <double (*Read)(CTimeSource*)>
void Getter(RValue* result, RValue* args) {
    int32_t id = Arg_GetInt32(args, 0);
    CTimeSource* s = TimeSource_Find(id);
    if (!s) NotFound(id);
    SetGetterResult(result, s ? Read(s) : -1);
}

double Period(CTimeSource* s) {
    CConfigurableTimeSource* c = Created(s);
    return c ? TimeSource_GetPeriod(c) : -1;
}
double RepsCompleted(CTimeSource* s) {
    CConfigurableTimeSource* c = Created(s);
    return c ? (double)c->repsCompleted : -1;
}
double RepsRemaining(CTimeSource* s) {
    CConfigurableTimeSource* c = Created(s);
    return c ? (double)c->repsRemaining : -1;
}
double Units(CTimeSource* s) {
    CConfigurableTimeSource* c = Created(s);
    return c ? (double)c->units : -1;
}
double TimeRemaining(CTimeSource* s) {
    CConfigurableTimeSource* c = Created(s);
    return c ? TimeSource_GetTimeRemaining(c) : -1;
}
double State(CTimeSource* s) { return s->IsStateful() ? (double)static_cast<CStatefulTimeSource*>(s)->state : -1; }
double Parent(CTimeSource* s) {
    CConfigurableTimeSource* c = Created(s);
    return c && c->parent ? (double)c->parent->id : -1;
}

BUILTIN(F_time_source_get_period) { Getter<Period>(result, args); }
BUILTIN(F_time_source_get_reps_completed) { Getter<RepsCompleted>(result, args); }
BUILTIN(F_time_source_get_reps_remaining) { Getter<RepsRemaining>(result, args); }
BUILTIN(F_time_source_get_units) { Getter<Units>(result, args); }
BUILTIN(F_time_source_get_time_remaining) { Getter<TimeRemaining>(result, args); }
BUILTIN(F_time_source_get_state) { Getter<State>(result, args); }
BUILTIN(F_time_source_get_parent) { Getter<Parent>(result, args); }

BUILTIN(F_time_source_get_children) {
    int32_t id = Arg_GetInt32(args, 0);
    CTimeSource* s = TimeSource_Find(id);
    if (!s) {
        NotFound(id);
        return;
    }
    RValue_Free(result);
    RValue_SetNewArray(result, (int32_t)s->children.size());
    for (size_t i = 0; i < s->children.size(); ++i) result->arr->elements[i] = RValue_Real(s->children[i]->id);
}

BUILTIN(F_time_source_exists) {
    RValue_Free(result);
    *result = RValue_Bool(TimeSource_Find(Arg_GetInt32(args, 0)) != nullptr);
}

// Beats per minute and seconds per beat are the same conversion.
BUILTIN(F_time_bpm_seconds) {
    double x = Arg_GetReal(args, 0);
    Builtin_SetReal(result, x > 0 ? 60.0 / x : std::numeric_limits<double>::infinity());
}

BUILTIN(F_call_later) {
    Builtin_SetReal(result, -1);
    if (argc < 3) {
        Error_Raise("call_later: 3 or 4 arguments are required");
        return;
    }
    double period = Arg_GetReal(args, 0);
    int32_t units = Arg_GetInt32(args, 1);
    bool repeat = argc > 3 && Arg_GetBool(args, 3);
    CSelfDestructingTimeSource* s =
        TimeSource_CreateCallLater(TimeSource_CallLaterRoot(), period, units, &args[2], repeat);
    if (!s) {
        RunnerConsole.Output("Error: Failed to create the time source\n");
        return;
    }
    Builtin_SetReal(result, s->id);
}

BUILTIN(F_call_cancel) {
    int32_t id = Arg_GetInt32(args, 0);
    CTimeSource* s = TimeSource_FindById(TimeSource_CallLaterRoot(), id);
    if (!s) NotFound(id);
    else if (!s->IsCreated()) RunnerConsole.Output("Error: Cannot destroy a built-in time source\n");
    else DestroyOrMark(s, false);
}

}  // namespace

void TimeSource_RegisterBuiltins() {
    static const BuiltinEntry entries[] = {
        {"time_source_create", F_time_source_create, -1},
        {"time_source_destroy", F_time_source_destroy, -1},
        {"time_source_start", F_time_source_start, 1},
        {"time_source_stop", F_time_source_stop, 1},
        {"time_source_pause", F_time_source_pause, 1},
        {"time_source_resume", F_time_source_resume, 1},
        {"time_source_reset", F_time_source_reset, 1},
        {"time_source_reconfigure", F_time_source_reconfigure, -1},
        {"time_source_get_period", F_time_source_get_period, 1},
        {"time_source_get_reps_completed", F_time_source_get_reps_completed, 1},
        {"time_source_get_reps_remaining", F_time_source_get_reps_remaining, 1},
        {"time_source_get_units", F_time_source_get_units, 1},
        {"time_source_get_time_remaining", F_time_source_get_time_remaining, 1},
        {"time_source_get_state", F_time_source_get_state, 1},
        {"time_source_get_parent", F_time_source_get_parent, 1},
        {"time_source_get_children", F_time_source_get_children, 1},
        {"time_source_exists", F_time_source_exists, 1},
        {"time_seconds_to_bpm", F_time_bpm_seconds, 1},
        {"time_bpm_to_seconds", F_time_bpm_seconds, 1},
        {"call_later", F_call_later, -1},
        {"call_cancel", F_call_cancel, 1},
    };
    Function_AddTable(entries);
}
