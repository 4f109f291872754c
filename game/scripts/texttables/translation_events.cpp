// translation_events(): stands in for the table of the event card texts until it is
// built, so the driver can run it in its place: it fills only the stats'
// names the level-up screen reads, and says so on the console.
#include "game/kiv.h"

KIV_STANDIN(translation_events) {
    Line(1); Call(show_debug_message, Str("translation_events: the event card texts are not built yet"));
    Line(2); Self(ui_strength) = Script(scrScript, 1145, G(LOC_evt));
             Self(ui_dexterity) = Script(scrScript, 1146, G(LOC_evt));
             Self(ui_perception) = Script(scrScript, 1147, G(LOC_evt));
             Self(ui_knowledge) = Script(scrScript, 1148, G(LOC_evt));
             Self(ui_charisma) = Script(scrScript, 1149, G(LOC_evt));
             Self(ui_luck) = Script(scrScript, 1150, G(LOC_evt));
             Self(ui_stamina) = Script(scrScript, 1151, G(LOC_evt));
             Self(ui_reason) = Script(scrScript, 1152, G(LOC_evt));
    return result;
}
