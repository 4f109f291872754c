// q018_vigil_END: the vigil's closing object. Its creation runs the common
// completion, sets the closing page of each ending, books the ending reached
// in its lasting flag and takes every vigil pamphlet entry from the side
// panel; the parent closing card shows the page and ends the mystery.
#include "game/scripts/mystery18/Vigil.h"

KIV_EVENT(q018_vigil_END, Create_0) {
    Line(1); Self(thing_pressed) = Str("");
    Line(2); Script(endmystery_init, Str("zovar"), 24);
    Line(3); Self(teraz) = 0;
             for (int ending = 0; ending < 3; ++ending) {
                 Self(flavormax).set(ending, 0);
                 Self(flavor).set(ending, 0, kv_vigil::EndText(frame, 9 + ending));
             }
             Self(additional_flavor) = Str("");
    Line(4); if (Eq(G(mystery_end_choice), 0)) G(vek03_a) = Str("yes");
             if (Eq(G(mystery_end_choice), 1)) G(vek03_b) = Str("yes");
             if (Eq(G(mystery_end_choice), 2)) G(vek03_c) = Str("yes");
    Line(5); kiv::Value pamphlet = kv_vigil::Pamphlet(frame, 0);
             With(kv_object::o_item_small) {
                 if (Eq(Self(spell_name), pamphlet)) Call(instance_destroy, Self(id));
             }
}
