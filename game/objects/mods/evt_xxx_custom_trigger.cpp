// evt_xxx_custom_trigger: the event card a custom event hands over to. It
// draws as the custom event card does.
#include "game/objects/mods/CustomEventCard.h"

KIV_EVENT(evt_xxx_custom_trigger, Draw_0) {
    kv_custom_event::Draw(frame);
}
