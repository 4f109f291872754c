#include "game/PendingReport.h"

#include <set>
#include <string>

#include "game/kiv.h"
#include "runtime/rooms/ObjectDefinition.h"
#include "runtime/rooms/ObjectTable.h"
#include "runtime/values/Code.h"

namespace kv_pending {

namespace {

Mode g_Mode = Mode::RaiseError;

std::set<std::string>& Reported() {
    static std::set<std::string> names;
    return names;
}

// The console line and the popup of a pending script's first call. The
// popup is made at the message log's place, as the log script makes its
// own, and files the line in the log where one is kept.
void Report(const char* name, const char* kind = "Script") {
    kiv::Frame frame("pending_report", g_GlobalObject, g_GlobalObject, 0, nullptr);
    bool object = std::string(kind) != "Script";
    kiv::Value console = kiv::Value(kind) + kiv::Value(" ") + kiv::Value(name) +
                         kiv::Value(object ? " is not built yet: it is pending, so its screen does nothing"
                                           : " is not built yet: it is pending, so this call does nothing");
    Call(show_debug_message, console);
    // Above the game's cards (depth -999), which would otherwise cover the
    // line on the screens that draw one across the top; the start-up object
    // and its notices stay in front.
    kiv::Value popup = Call(instance_create_depth, 0, 30, -999998, kv_object::o_popup);
    kiv::Value text = kiv::Value("Not built yet: ") + kiv::Value(name);
    Of(popup, my_text) = text;
}

}  // namespace

void SetMode(Mode mode) { g_Mode = mode; }
Mode CurrentMode() { return g_Mode; }
void ForgetReported() { Reported().clear(); }
bool IsReported(const char* name) { return Reported().count(name) > 0; }

RValue* Answer(const char* name, RValue* result) {
    if (result) *result = RValue_Undefined();
    if (g_Mode == Mode::RaiseError) {
        Error_Raise("Script %s is not built yet: it is pending, so this call does nothing", name);
        return result;
    }
    if (Reported().insert(name).second) Report(name);
    return result;
}

bool ObjectPending(int32_t object) {
    const ObjectDefinition* def = Object_Get(object);
    if (!def) return false;
    for (const ObjectDefinition* d = def; d; d = d->parent)
        if (!d->ownEvents.empty()) return false;
    const char* name = def->name ? def->name : "object";
    if (g_Mode == Mode::RaiseError) {
        Error_Raise("Object %s is not built yet: it is pending, so its screen does nothing", name);
        return true;
    }
    if (Reported().insert(name).second) Report(name, "Object");
    return true;
}

void ScreenPending(const char* name) {
    if (g_Mode == Mode::RaiseError) {
        Error_Raise("Screen %s is not built yet: it is pending, so it shows only what is built", name);
        return;
    }
    if (Reported().insert(name).second) Report(name, "Screen");
}

// Whether one of the object's own events has its code written: an event the
// manifests name but no source defines yet has no function, and the runtime
// runs the parent's in its place.
static bool HasBuiltEvent(const ObjectDefinition* def) {
    for (const CEvent* e : def->ownEvents)
        if (e && e->code && e->code->compiled && e->code->compiled->function) return true;
    return false;
}

bool CardPendingInPlay(int32_t object) {
    if (g_Mode != Mode::ReportInPlay) return false;
    const ObjectDefinition* def = Object_Get(object);
    if (!def || HasBuiltEvent(def)) return false;
    const char* name = def->name ? def->name : "object";
    if (Reported().insert(name).second) Report(name, "Object");
    return true;
}

}  // namespace kv_pending
