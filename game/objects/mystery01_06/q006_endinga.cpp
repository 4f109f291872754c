// q006_endinga: the sailor mystery's ending card. It opens on the ending
// the solution card stored (0 with the side quest done, 1 without) or, on
// timeline 1, on the drowned apostle: the fight, or with the torch a
// second road; both are ending 2. Its step is the closing card base's.
#include "game/scripts/mystery/MysteryCards.h"

using kv_mysteries::T;

namespace {

void Close(kiv::Frame& frame) {
    Script(thing);
    Call(instance_destroy);
    Script(instance_create, 0, 0, kv_object::q006_END);
    Script(new_card);
}

}  // namespace

KIV_EVENT(q006_endinga, Create_0) {
    const VariableRef& e = kv_self::trn_mystery06_end_normal;
    Line(1); kiv::Value caption = Script(scrScript, 12, G(LOC_ui));
    Line(2); Script(endcard_init, Str("zovar"));
    Line(3); if (Eq(G(my_timeline), 1)) Self(teraz) = 2;
             else Self(teraz) = G(mystery_end_choice);
    Line(5); kv_mysteries::Page(frame, 0, 21, 5, T(frame, e, 3), T(frame, e, 4), caption, Str(""));
             kv_mysteries::Page(frame, 1, 20, 5, T(frame, e, 5), T(frame, e, 6), caption, Str(""));
             kv_mysteries::Page(frame, 2, 51, Ne(G(item_torch), 0) ? 4 : 5, T(frame, e, 10), T(frame, e, 12), T(frame, e, 13), T(frame, e, 11));
             kv_mysteries::Page(frame, 3, 55, 5, T(frame, e, 14), T(frame, e, 15), caption, Str(""));
}

KIV_EVENT(q006_endinga, Draw_0) {
    Script(palette_basic);
    Line(1); Script(endcard_draw);
    Line(2); if (Eq(Self(teraz), 0) && Eq(Self(thing_pressed), Str("option1"))) Close(frame);
    Line(3); if (Eq(Self(teraz), 1) && Eq(Self(thing_pressed), Str("option1"))) Close(frame);
    Line(4); if (Eq(Self(teraz), 2)) {
                 if (Eq(Self(thing_pressed), Str("option1"))) {
                     Script(thing);
                     Call(instance_destroy);
                     G(mystery_end_choice) = 2;
                     Script(instance_create, 0, 0, kv_object::nenm_071_thessepingapostle);
                     Script(new_card);
                 }
                 if (Eq(Self(thing_pressed), Str("option2"))) {
                     Script(thing);
                     Self(teraz) = 3;
                     G(mystery_end_choice) = 2;
                     Script(instance_create, 0, 0, kv_object::o_curtain_white);
                     Script(new_card);
                 }
             }
    Line(5); if (Eq(Self(teraz), 3) && Eq(Self(thing_pressed), Str("option1"))) Close(frame);
}
