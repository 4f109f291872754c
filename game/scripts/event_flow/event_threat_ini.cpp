// event_threat_ini(location): the location's threat, taken once as the card
// opens: it makes the card's tests harder and its losses heavier, and at
// the highest level the card costs one doom.
#include "game/kiv.h"

KIV_SCRIPT(event_threat_ini) {
    Line(1); if (!Call(variable_global_exists, Str("mechanics_threat")).truth() ||
                 !Call(variable_global_exists, Str("spell_shroud")).truth())
                 return result;
    // The card's place is known whatever the rules say; the event drawing
    // reads it.
    Line(2); Self(my_location) = Arg(0);
    Line(3); if (Ne(G(mechanics_threat), true) || Ne(G(spell_shroud), 0)) {
                 Self(text_up) = Str("");
                 Self(threat_penalty_mod) = 0;
                 Self(threat_skill_mod) = 0;
                 return result;
             }
    Line(4); Self(text_up) = Str("");
    // A card of no threatened place (99, past the map's places) is calm: it
    // takes no level rather than stopping on the map's bounds.
    Line(5); if (Lt(Arg(0), 0) || !Lt(Arg(0), Call(array_length, G(map_threat)))) {
                 Self(threat_penalty_mod) = 0;
                 Self(threat_skill_mod) = 0;
                 return result;
             }
             kiv::Value level = G(map_threat)[Arg(0)];
    Line(6); if (Eq(level, 0)) {
                 Self(threat_penalty_mod) = 0;
                 Self(threat_skill_mod) = 0;
             } else if (Eq(level, 1)) {
                 Self(threat_penalty_mod) = 0;
                 Self(threat_skill_mod) = 1;
             } else if (Eq(level, 2)) {
                 Self(threat_penalty_mod) = 1;
                 Self(threat_skill_mod) = 1;
             } else {
                 Self(threat_penalty_mod) = 1;
                 Self(threat_skill_mod) = 2;
                 Script(doom_add, 1);
             }
    return result;
}
