// evt_xxx_custom_trigger: the event card a custom event hands over to. It
// plays the event file `triggered_event` names (relative to the game's
// folder) when its alarm 5 fires, one step after it comes into play; it
// steps, takes presses and draws as the custom event card does, and its own
// outcomes may hand over to the next triggered card in turn.
#include "game/objects/mods/CustomEventCard.h"
#include "game/scripts/mods/CustomEventFile.h"
#include "game/scripts/mods/ModGuard.h"

using namespace kv_custom_event;

KIV_EVENT(evt_xxx_custom_trigger, Create_0) {
    Create(frame);
}

// The file lies in the game's folder + "\" + `triggered_event`, in one of
// its mod folders; a name that does not reads as an empty event (one option
// with no text) and says so on the console.
KIV_EVENT(evt_xxx_custom_trigger, Alarm_5) {
    Line(1); kiv::Value given = Call(variable_global_exists, Str("triggered_event")).truth()
                                     ? kiv::Value(G(triggered_event).get()) : Str("");
             std::string named = kv_mods::Text(Call(string, given));
             std::string path = kv_mods::Text(Self(working_directory)) + "\\" + named, folder, name;
    Line(2); if (!kv_custom::SplitGamePath(frame, path, &folder, &name)) {
                 kv_mods::Refuse(frame, named, "trigger_event", "lies in no mod folder, read as empty");
                 folder.clear();
                 name.clear();
             }
    Line(3); kv_custom::SetUpEvent(frame, kiv::Value(folder.c_str()), kiv::Value(name.c_str()),
                                   kv_object::evt_xxx_custom_trigger, true);
}

KIV_EVENT(evt_xxx_custom_trigger, Step_0) {
    Step(frame);
}

KIV_EVENT(evt_xxx_custom_trigger, Destroy_0) {
    Release(frame);
}

KIV_EVENT(evt_xxx_custom_trigger, Mouse_53) {
    OptionPress(frame, true);
}

KIV_EVENT(evt_xxx_custom_trigger, Draw_0) {
    Draw(frame);
}
