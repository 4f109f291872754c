// q017_vek02_END: the train mystery's closing card, made when the player
// takes the bus at the route's end. Its creation runs the common
// completion, sets the page of each of the two ways the route can end (0
// by way of the mansion, 1 by way of the lake) and books the ending
// reached; the summary card of its parent shows the page.
#include "game/objects/mystery16_17/Mystery16.h"

KIV_EVENT(q017_vek02_END, Create_0) {
    Line(1); Self(thing_pressed) = Str("");
    Line(2); Script(endmystery_init, Str("zovar"), 21);
    Line(3); Self(teraz) = 0;
    Line(4); Self(flavormax).set(0, 0);
             Self(flavor).set(0, 0, Str("Headlights cut through the rain. The night bus stops for you, and the driver "
                                        "asks nothing. Behind you the mansion's windows stay lit until the road bends "
                                        "away, and the train is never spoken of again."));
    Line(5); Self(flavormax).set(1, 0);
             Self(flavor).set(1, 0, Str("The bus waits at the stop with its engine running. You climb aboard, still wet "
                                        "from the lake's shore. The seats are empty, and the driver never asks where "
                                        "you are going."));
    Line(6); Self(additional_flavor) = Str("");
    Line(7); if (Eq(G(mystery_end_choice), 0)) G(vek02_a) = Str("yes");
             if (Eq(G(mystery_end_choice), 1)) G(vek02_b) = Str("yes");
}

KIV_EVENT(q017_vek02_END, Alarm_0) {
    Line(1); Self(teraz) = 0;
}
