// o_newgod: the in-run menu's start. One step after it is made it opens the
// game intro; its alarm 10, set by a new run's start, fills stamina and
// reason and, on the hardest difficulty, takes a point from five stats. The
// menu's panel and tabs come with the in-run menu itself.
#include "game/kiv.h"

KIV_EVENT(o_newgod, Create_0) {
    Line(1); Self(upgraded) = true;
    Line(2); Self(alarm).set(0, 1);
}

KIV_EVENT(o_newgod, Alarm_0) {
    Line(1); G(context_action) = 0;
    Line(2); Script(instance_create, 0, 0, kv_object::cardgod_gameintro);
}

KIV_EVENT(o_newgod, Alarm_10) {
    Line(1); G(body) = G(body_max);
    Line(2); G(sanity) = G(sanity_max);
    Line(3); if (Eq(G(difficulty), 3)) {
    Line(4);     G(strength) -= 1;
    Line(5);     G(dexterity) -= 1;
    Line(6);     G(perception) -= 1;
    Line(7);     G(knowledge) -= 1;
    Line(8);     G(charisma) -= 1;
             }
}

// The in-run menu's frame, so far its head: the chosen palette for all the
// run's drawing (the palette-swap shader's palette must be handed to it again
// every frame) and the input layer. The debug bars, the tab sections, the tab
// bar, the hover help, the give-up hold and the end screen come with the
// in-run menu itself.
KIV_EVENT(o_newgod, Draw_0) {
    Line(1); Script(palette_basic);
    Line(2); if (Call(instance_exists, kv_object::object191).truth()) G(warstwa) = 3;
             else if (Call(instance_exists, kv_object::o_spell).truth() || Call(instance_exists, kv_object::o_item).truth() ||
                      Call(instance_exists, kv_object::o_status_card).truth()) G(warstwa) = 2;
             else if (Call(instance_exists, kv_object::o_card).truth()) G(warstwa) = 1;
             else G(warstwa) = 0;
}
