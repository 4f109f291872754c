// q013_cave: the seaside mystery's solution, two pages: what the player
// finds in the cave, then the thing itself, its picture stirring, and one
// way on, into the fight whose end closes the mystery.
#include "game/objects/mystery08_15/SolutionCards.h"

using kv_mystery8_15::T;

KIV_EVENT(q013_cave, Create_0) {
    Line(1); kv_solution_cards::Music(frame, 0.5);
    Line(2); Script(endcard_init, Str("zovar"));
    const kiv::Value empty = Str("");
    Line(3); kv_solution_cards::Page(frame, 0, 24, 5, T(frame, kv_self::trn_mystery13_end, 0), T(frame, kv_self::trn_mystery13_end, 1),
                                     T(frame, kv_self::trn_mystery13_end, 2), &empty);
             kv_solution_cards::Page(frame, 1, 25, 5, T(frame, kv_self::trn_mystery13_end, 3), T(frame, kv_self::trn_mystery13_end, 4),
                                     T(frame, kv_self::trn_mystery13_end, 5), nullptr);
}

KIV_EVENT(q013_cave, Step_0) { kv_solution_cards::Step(frame); }

KIV_EVENT(q013_cave, Draw_0) {
    // Drawn in the run's palette, as every screen of the run is.
    Script(palette_basic);
    Line(1); Script(endcard_draw);
    Line(2); kv_solution_cards::TurnPage(frame);
    Line(3); if (Eq(Self(teraz), 1) && Eq(Self(thing_pressed), Str("option1"))) {
                 Script(thing);
                 G(mystery_end_choice) = 0;
                 Script(instance_create, 0, 0, kv_object::nenm_082_meathorror);
                 Call(instance_destroy);
                 Script(create_glitch, 20);
             }
}
