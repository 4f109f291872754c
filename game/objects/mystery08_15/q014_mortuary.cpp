// q014_mortuary: the nails mystery's solution, two pages: the mortuary at
// night, then the decision. The kabuki killer is always there to face; a
// player who finished the side quest may turn to the unfinished child
// instead. Either fight, won, closes the mystery.
#include "game/objects/mystery08_15/SolutionCards.h"

using kv_mystery8_15::T;

KIV_EVENT(q014_mortuary, Create_0) {
    const VariableRef& texts = kv_self::trn_mystery14_ending;
    const kiv::Value empty = Str("");
    Line(1); kv_solution_cards::Music(frame, 0.5);
    Line(2); Script(endcard_init, Str("zovar"));
    Line(3); kv_solution_cards::Page(frame, 0, 56, 5, T(frame, texts, 4), T(frame, texts, 5), T(frame, texts, 6), &empty);
    Line(4); Self(quest_image).set(1, 57);
             Self(quest_back).set(1, 5);
             Self(quest_name).set(1, T(frame, texts, 7));
             Self(quest_flavor).set(1, T(frame, texts, 8));
    // Whether the second way is offered is settled here, once.
    Line(5); Self(quest_button).set(1, 1, T(frame, texts, 9));
             if (Eq(G(sidequest_completed), 0)) {
                 Self(quest_button).set(1, 2, empty);
                 Self(quest_back).set(1, 5);
             } else {
                 Self(quest_button).set(1, 2, T(frame, texts, 10));
                 Self(quest_back).set(1, 4);
             }
}

KIV_EVENT(q014_mortuary, Step_0) { kv_solution_cards::Step(frame); }

KIV_EVENT(q014_mortuary, Draw_0) {
    // Drawn in the run's palette, as every screen of the run is.
    Script(palette_basic);
    Line(1); Script(endcard_draw);
    Line(2); kv_solution_cards::TurnPage(frame);
    Line(3); if (Eq(Self(teraz), 1)) {
                 if (Eq(Self(thing_pressed), Str("option1"))) {
                     Script(thing);
                     G(mystery_end_choice) = 1;
                     Script(instance_create, 0, 0, kv_object::nenm_083_kabukikiller);
                     Call(instance_destroy);
                     Script(create_glitch, 20);
                 }
                 if (Eq(Self(thing_pressed), Str("option2"))) {
                     Script(thing);
                     Call(instance_destroy);
                     G(mystery_end_choice) = 0;
                     Script(instance_create, 0, 0, kv_object::nenm_084_unfinishedchild);
                 }
             }
}
