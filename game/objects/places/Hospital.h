// The hospital's screen (card_action_treatment): the rooms it walks through
// and what mystery 8 adds to them. Rooms are the screen's `location`: 0 the
// reception, 1 the doctor's room, 2 the corridor, 3 the upper floor and,
// while mystery 8 runs, 5 the ward. The Draw tests the rooms in that order,
// each on the value `location` has at its test, so a press that moves on
// to a room tested later draws it in the same frame.
#pragma once

#include "game/scripts/map/Map.h"
#include "game/objects/places/Places.h"

namespace kv_hospital {

// The screen's own texts, trnsl_add_treatment[i] (additional grid row 60 + i).
inline kiv::Value Treatment(kiv::Frame& frame, int i) { return kv_places::Text(frame, kv_self::trnsl_add_treatment, i); }
// Mystery 8's texts, mystery08[i]: entries 1-5 are mystery grid rows 289-293
// and entries 7-34 rows 294-321, read from the grid while the mysteries'
// table does not fill the array.
inline kiv::Value Mystery(kiv::Frame& frame, int i) {
    return kv_town::Transl(frame, kv_self::mystery08, i, i <= 5 ? 288 + i : 287 + i, G(LOC_mys));
}
// The running mystery is mystery 8.
inline bool InMystery(kiv::Frame& frame) { return Eq(kv_map::Trigger(frame, 1), Str("mystery08")); }

// The wavy overlay and frame 9 over the reception, the corridor and the
// upper floor.
void Overlay(kiv::Frame& frame);
// A move between rooms: the presentation starts over behind the event
// curtain.
void Curtain(kiv::Frame& frame);

// Mystery 8's reception while the hospital is lit: its pictures, the ward
// door the nurse guards, and the pass's shortcut (its press is taken with
// the others, by Shortcut).
void LitReception(kiv::Frame& frame);
// The lit reception's hover line over its four boxes.
kiv::Value LitHover(kiv::Frame& frame);
// The pass's shortcut to the upper floor, and the corridor through a card
// of the hospital deck.
void Shortcut(kiv::Frame& frame);
void CorridorCard(kiv::Frame& frame);
// The dark reception of stage 6: only the ward door.
void DarkReception(kiv::Frame& frame);
// The ward, stage by stage.
void Ward(kiv::Frame& frame);

}  // namespace kv_hospital
