#include "runtime/timesources/TimeSource.h"

#include <algorithm>
#include <cmath>

#include "runtime/core/Console.h"
#include "runtime/values/Array.h"
#include "runtime/values/Error.h"
#include "runtime/values/GC.h"
#include "runtime/values/Method.h"
#include "runtime/values/Struct.h"
#include "runtime/values/WeakRef.h"

// Keeps a method or struct callback alive while a source holds it.
class TSCallback_GCProxy : public QVObjectBase {
public:
    explicit TSCallback_GCProxy(QVObjectBase* object) : QVObjectBase(0, VALUE_UNSET), held(object) {
        objectKind = OBJECT_KIND_CONTAINER;
        GC_RegisterNew(this);
        GCObjectContainer_Add(this);
        if (held) GC_WriteBarrier(this, held);
    }
    bool Mark(uint32_t* bitmap, int bits) override {
        bool marked = QVObjectBase::Mark(bitmap, bits);
        if (marked && held) held->Mark(bitmap, bits);
        return marked;
    }
    void Free(bool flag) override {
        ObjectBase_FreeMembers(this, flag, nullptr);
        delete this;
    }
    void FreeDeferred(bool flag, void* decrefList) override {
        ObjectBase_FreeMembers(this, flag, static_cast<DecrefList*>(decrefList));
        delete this;
    }
    QVObjectBase* held;
};

namespace {

int32_t g_NextId = 0;

// The period a configuration stores: microseconds or frames, at least 1.
int64_t StoredPeriod(double period, int32_t units) {
    double p;
    if (units == TIMESOURCE_SECONDS) p = (std::isnan(period) ? 0.000001 : std::max(period, 0.000001)) * 1000000.0;
    else p = std::isnan(period) ? 1.0 : std::max(period, 1.0);
    constexpr double kLargest = 9223372036854774784.0;  // the largest double below 2^63
    if (p > kLargest) return (int64_t)kLargest;
    return (int64_t)p;
}

void DeleteChildren(CTimeSource* node) {
    std::vector<CConfigurableTimeSource*> children;
    children.swap(node->children);
    for (CConfigurableTimeSource* c : children) delete c;
}

}  // namespace

// ---------------------------------------------------------------------------
// CTimeSource

CTimeSource::CTimeSource(int32_t rootId, int32_t rootKind) : kind(rootKind), id(rootId) { g_NextId = rootId + 1; }

CTimeSource::~CTimeSource() { DeleteChildren(this); }

void CTimeSource::RemoveChild(CTimeSource* child) {
    if (child == this) DeleteChildren(this);
    else TimeSource_RemoveChild(this, child);
}

CConfigurableTimeSource* CTimeSource::FindFiring() {
    for (CConfigurableTimeSource* c : children)
        if (CConfigurableTimeSource* f = c->FindFiring()) return f;
    return nullptr;
}

void CTimeSource::MarkForDestroy(bool tree) {
    if (!tree) return;
    for (CConfigurableTimeSource* c : children) c->MarkForDestroy(true);
}

void CStatefulTimeSource::Start() { TimeSource_SetStateTree(this, TIMESOURCE_ACTIVE); }

// ---------------------------------------------------------------------------
// CConfigurableTimeSource

CConfigurableTimeSource::CConfigurableTimeSource() {
    kind = TIMESOURCE_CONFIGURABLE;
    id = g_NextId++;
    state = TIMESOURCE_INITIALISED;
    callback = RValue_Unset();
}

CConfigurableTimeSource::~CConfigurableTimeSource() {
    parent = nullptr;
    ReleaseCallback();
    ReleaseArguments();
    DeleteChildren(this);
}

void CConfigurableTimeSource::ReleaseCallback() {
    if (callbackProxy) {
        callbackProxy->held = nullptr;
        GCObjectContainer_Remove(callbackProxy);
        callbackProxy = nullptr;
    }
    RValue_Free(&callback);
    callback = RValue_Unset();
}

void CConfigurableTimeSource::ReleaseArguments() {
    argv.clear();
    if (!args) return;
    Array_DecRef(args);
    GCObjectContainer_Remove(args);
    args = nullptr;
}

void CConfigurableTimeSource::RemoveChild(CTimeSource* child) { TimeSource_RemoveChild(this, child); }

void CConfigurableTimeSource::AddTime(int64_t t) {
    pending = t;
    if (state == TIMESOURCE_ACTIVE) {
        if (units == TIMESOURCE_SECONDS) elapsed += t;
        else if (units == TIMESOURCE_FRAMES) elapsed += 1;
    }
    for (CConfigurableTimeSource* c : children) c->AddTime(pending);
    pending = 0;
}

CConfigurableTimeSource* CConfigurableTimeSource::FindFiring() {
    return firing ? this : CTimeSource::FindFiring();
}

void CConfigurableTimeSource::MarkForDestroy(bool tree) {
    destroyPending = true;
    CTimeSource::MarkForDestroy(tree);
}

void CConfigurableTimeSource::Start() {
    if (repsRemaining == 0) {
        repsRemaining = reps;
        elapsed = 0;
    }
    TimeSource_SetStateTree(this, TIMESOURCE_ACTIVE);
}

namespace {

// Counts one repetition; true when it was the last.
bool CountRepetition(CConfigurableTimeSource* s) {
    s->repsCompleted += 1;
    if (s->repsRemaining > 0) s->repsRemaining -= 1;
    return s->repsRemaining == 0;
}

void NextElapsed(CConfigurableTimeSource* s) {
    // An early firing carries the shortfall; a late one keeps only the
    // overshoot within one period.
    if (s->elapsed < s->period) s->elapsed -= s->period;
    else s->elapsed %= s->period;
}

void RunCallback(CConfigurableTimeSource* s) {
    struct Firing {
        CConfigurableTimeSource* s;
        explicit Firing(CConfigurableTimeSource* source) : s(source) { s->firing = true; }
        ~Firing() { s->firing = false; }
    } firing(s);
    RValue result = RValue_Undefined();
    struct Drop {
        RValue* v;
        ~Drop() { RValue_Free(v); }
    } drop{&result};
    // The callee is copied: the callback may reconfigure its own source.
    RValue callee = RValue_Undefined();
    RValue_Copy(&callee, &s->callback);
    struct DropCallee {
        RValue* v;
        ~DropCallee() { RValue_Free(v); }
    } dropCallee{&callee};
    // So are the arguments: the source's own copy may be replaced meanwhile.
    std::vector<RValue> values(s->argv.size());
    std::vector<RValue*> argv(s->argv.size());
    for (size_t i = 0; i < values.size(); ++i) {
        values[i] = RValue_Undefined();
        RValue_Copy(&values[i], s->argv[i]);
        argv[i] = &values[i];
    }
    struct DropValues {
        std::vector<RValue>* v;
        ~DropValues() {
            for (RValue& r : *v) RValue_Free(&r);
        }
    } dropValues{&values};
    Method_Call(g_GlobalObject, g_GlobalObject, &result, (int)argv.size(), &callee, argv.data());
}

}  // namespace

void CConfigurableTimeSource::Fire() {
    if (CountRepetition(this)) {
        state = TIMESOURCE_STOPPED;
        elapsed = period;
    } else {
        NextElapsed(this);
    }
    RunCallback(this);
}

void CSelfDestructingTimeSource::Fire() {
    if (CountRepetition(this)) {
        destroyPending = true;
        elapsed = period;
    } else {
        NextElapsed(this);
    }
    RunCallback(this);
}

// ---------------------------------------------------------------------------
// Roots

namespace {

struct Roots {
    CTimeSource realTime{0, TIMESOURCE_PLAIN};
    CStatefulTimeSource frameTime{1};
    CTimeSource callLater{2, TIMESOURCE_PLAIN};
};

Roots& R() {
    static Roots roots;
    return roots;
}

}  // namespace

CTimeSource* TimeSource_RealTimeRoot() { return &R().realTime; }
CStatefulTimeSource* TimeSource_FrameTimeRoot() { return &R().frameTime; }
CTimeSource* TimeSource_CallLaterRoot() { return &R().callLater; }

void TimeSource_ResetAll() {
    Roots& r = R();
    for (CTimeSource* root : {&r.realTime, static_cast<CTimeSource*>(&r.frameTime), &r.callLater}) {
        DeleteChildren(root);
        root->pending = 0;
    }
    r.frameTime.state = TIMESOURCE_ACTIVE;
    g_NextId = 3;
}

// ---------------------------------------------------------------------------
// Tree operations

CConfigurableTimeSource* TimeSource_CreateChild(CTimeSource* parent, double period, int32_t units,
                                                const RValue* callback, const RValue* args, int64_t reps,
                                                int32_t expiryType) {
    if (!parent) return nullptr;
    auto* s = new CConfigurableTimeSource();
    try {
        TimeSource_Configure(s, period, units, callback, args, reps, expiryType);
    } catch (...) {
        delete s;
        throw;
    }
    s->parent = parent;
    parent->children.push_back(s);
    return s;
}

CSelfDestructingTimeSource* TimeSource_CreateCallLater(CTimeSource* parent, double period, int32_t units,
                                                       const RValue* callback, bool repeat) {
    if (!parent) return nullptr;
    auto* s = new CSelfDestructingTimeSource();
    try {
        TimeSource_Configure(s, period, units, callback, nullptr, repeat ? -1 : 1, 1);
    } catch (...) {
        delete s;
        throw;
    }
    s->state = TIMESOURCE_ACTIVE;
    s->parent = parent;
    parent->children.push_back(s);
    return s;
}

void TimeSource_Configure(CConfigurableTimeSource* s, double period, int32_t units, const RValue* callback,
                          const RValue* args, int64_t reps, int32_t expiryType) {
    if (units != TIMESOURCE_SECONDS && units != TIMESOURCE_FRAMES)
        Error_Raise("Illegal time source unit type: %d", units);
    if (units == TIMESOURCE_SECONDS) {
        if (period < 0.000001)
            RunnerConsole.Output(
                "Warning: Second-based time source period was too low and will be clipped (min: 1e-6).\n");
    } else if (units == TIMESOURCE_FRAMES) {
        if (period < 1.0)
            RunnerConsole.Output("Warning: Frame-based time source period was too low and will be clipped (min: 1).\n");
        else if (period != std::floor(period))
            RunnerConsole.Output(
                "Warning: Non-integral period for a frame-based time source will be converted to an integer.\n");
    } else {
        RunnerConsole.Output("Error: Time source units were invalid and so the period could not be validated.\n");
        Error_Raise("Illegal time source unit type: %d", units);
    }
    if (!callback || !Method_IsCallable(callback)) Error_Raise("Time source callback must be a method or function");
    const bool argsArray = args && RValue_Kind(*args) == VALUE_ARRAY && args->arr &&
                           (args->arr->elements || args->arr->length == 0);
    if (args && !argsArray) Error_Raise("Time source callback arguments must be an array");
    if (reps == 0 || reps < -1) Error_Raise("Illegal time source repetition value: %d", (int)reps);
    if (expiryType != 0 && expiryType != 1) Error_Raise("Illegal time source expiry type: %d", expiryType);

    s->period = StoredPeriod(period, units);
    s->units = units;
    s->reps = reps;
    s->expiryType = expiryType;

    s->ReleaseCallback();
    if (callback) {
        if (RValue_Kind(*callback) == VALUE_OBJECT && callback->obj)
            s->callbackProxy = new TSCallback_GCProxy(callback->obj);
        RValue_Copy(&s->callback, callback);
    }

    s->ReleaseArguments();
    if (argsArray) {
        Array_IncRef(args->arr);  // the copy below takes this reference back
        s->args = Array_CopyForOwner(args->arr, (intptr_t)s);
        GCObjectContainer_Add(s->args);
        for (int32_t i = 0; i < s->args->length; ++i) s->argv.push_back(&s->args->elements[i]);
    }

    TimeSource_SetStateTree(s, TIMESOURCE_INITIALISED);
    s->elapsed = 0;
    s->repsRemaining = reps;
    s->repsCompleted = 0;
}

CTimeSource* TimeSource_FindById(CTimeSource* node, int32_t id) {
    if (!node) return nullptr;
    if (node->id == id) return node;
    for (CConfigurableTimeSource* c : node->children)
        if (CTimeSource* found = TimeSource_FindById(c, id)) return found;
    return nullptr;
}

void TimeSource_RemoveChild(CTimeSource* node, CTimeSource* child) {
    auto& list = node->children;
    auto it = std::find(list.begin(), list.end(), child);
    if (it == list.end()) return;
    CConfigurableTimeSource* c = *it;
    list.erase(it);
    delete c;
}

void TimeSource_Propagate(CTimeSource* root) {
    for (CConfigurableTimeSource* c : root->children) c->AddTime(root->pending);
    root->pending = 0;
}

namespace {

// Whether the source a snapshot entry named is still node's child. Ids are
// never reused, so a new source at a freed address is not mistaken for it.
CConfigurableTimeSource* StillChild(CTimeSource* node, CConfigurableTimeSource* pointer, int32_t id) {
    for (CConfigurableTimeSource* c : node->children)
        if (c == pointer && c->id == id) return c;
    return nullptr;
}

}  // namespace

void TimeSource_Process(CTimeSource* node) {
    struct Entry {
        CConfigurableTimeSource* source;
        int32_t id;
    };
    std::vector<Entry> snapshot;
    snapshot.reserve(node->children.size());
    for (CConfigurableTimeSource* c : node->children) snapshot.push_back({c, c->id});
    for (const Entry& e : snapshot) {
        CConfigurableTimeSource* s = StillChild(node, e.source, e.id);
        if (!s) continue;
        if (s->destroyPending) {
            TimeSource_RemoveChild(node, s);
            continue;
        }
        if (s->state == TIMESOURCE_ACTIVE && s->elapsed >= s->period) s->Fire();
        // The callback may have removed it (it was not firing then) or its parent.
        if (!StillChild(node, e.source, e.id)) continue;
        TimeSource_Process(s);
        if (StillChild(node, e.source, e.id) && s->destroyPending) TimeSource_RemoveChild(node, s);
    }
}

void TimeSource_CountNodes(CTimeSource* node, int32_t* counter) {
    *counter += 1;
    for (CConfigurableTimeSource* c : node->children) TimeSource_CountNodes(c, counter);
}

namespace {

void SetState(CTimeSource* s, int32_t state) {
    if (s->IsStateful() || s->kind == TIMESOURCE_SELF_DESTRUCTING) static_cast<CStatefulTimeSource*>(s)->state = state;
}

int32_t GetState(const CTimeSource* s) {
    if (s->IsStateful() || s->kind == TIMESOURCE_SELF_DESTRUCTING)
        return static_cast<const CStatefulTimeSource*>(s)->state;
    return -1;
}

template <typename Visit>
void ForTree(CTimeSource* s, Visit visit) {
    visit(s);
    for (CConfigurableTimeSource* c : s->children) ForTree(c, visit);
}

}  // namespace

void TimeSource_SetStateTree(CTimeSource* source, int32_t state) {
    ForTree(source, [&](CTimeSource* s) { SetState(s, state); });
}

void TimeSource_PauseTree(CTimeSource* source) {
    ForTree(source, [](CTimeSource* s) {
        if (GetState(s) == TIMESOURCE_ACTIVE) SetState(s, TIMESOURCE_PAUSED);
    });
}

void TimeSource_ResumeTree(CTimeSource* source) {
    ForTree(source, [](CTimeSource* s) {
        if (GetState(s) == TIMESOURCE_PAUSED) SetState(s, TIMESOURCE_ACTIVE);
    });
}

void TimeSource_StopTree(CTimeSource* source) {
    ForTree(source, [](CTimeSource* s) {
        if (!s->IsCreated()) return;
        auto* c = static_cast<CConfigurableTimeSource*>(s);
        if (c->state != TIMESOURCE_INITIALISED && c->repsRemaining != 0) {
            c->state = TIMESOURCE_STOPPED;
            c->elapsed = 0;
        }
    });
}

void TimeSource_Reset(CConfigurableTimeSource* source) {
    TimeSource_SetStateTree(source, TIMESOURCE_INITIALISED);
    source->repsRemaining = source->reps;
    source->elapsed = 0;
    source->repsCompleted = 0;
}

double TimeSource_GetPeriod(const CConfigurableTimeSource* s) {
    return s->units == TIMESOURCE_SECONDS ? (double)s->period / 1000000.0 : (double)s->period;
}

double TimeSource_GetTimeRemaining(const CConfigurableTimeSource* s) {
    double left = (double)std::max<int64_t>(s->period - s->elapsed, 0);
    return s->units == TIMESOURCE_SECONDS ? left / 1000000.0 : left;
}

// ---------------------------------------------------------------------------
// The frame loop

void TimeSource_AddRealTime(int64_t microseconds) {
    R().realTime.AddTime(microseconds);
    R().callLater.AddTime(microseconds);
}

void TimeSource_ProcessStage(int64_t frameDeltaMicroseconds) {
    Roots& r = R();
    TimeSource_Propagate(&r.realTime);
    TimeSource_Propagate(&r.callLater);
    r.frameTime.AddTime(frameDeltaMicroseconds);
    TimeSource_Propagate(&r.frameTime);
    TimeSource_Process(&r.realTime);
    TimeSource_Process(&r.callLater);
    TimeSource_Process(&r.frameTime);
}

CTimeSource* TimeSource_Find(int32_t id) {
    CTimeSource* s = TimeSource_FindById(&R().realTime, id);
    if (!s) s = TimeSource_FindById(&R().frameTime, id);
    if (s && s->IsCreated() && static_cast<CConfigurableTimeSource*>(s)->destroyPending) return nullptr;
    return s;
}

int32_t TimeSource_CountAll() {
    int32_t n = 0;
    TimeSource_CountNodes(&R().realTime, &n);
    TimeSource_CountNodes(&R().frameTime, &n);
    TimeSource_CountNodes(&R().callLater, &n);
    return n - 3;
}
