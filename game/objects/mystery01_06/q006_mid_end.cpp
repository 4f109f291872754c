// q006_mid_end: the sailor mystery's solution card, on the beach: two pages
// that fade in, and the ending the side quest earned stored for the ending
// card that follows. Its button is live once the card has faded in, stands
// in place and no full card view lies over it. The town map has gone when
// the card comes up and no other card is dealt under it, so the input layer
// reads 0 ("no card") while it shows: waiting for the card layer there left
// the beach with a button that never took a press.
#include "game/scripts/mystery/MysteryCards.h"

using kv_mysteries::T;

KIV_EVENT(q006_mid_end, Create_0) {
    const VariableRef& e = kv_self::trn_mystery06_end_normal;
    Line(1); kiv::Value caption = Script(scrScript, 12, G(LOC_ui));
             kiv::Value title = T(frame, e, 0);
    Line(2); Script(midend_init, Str("THE BEACH"), Str("zovar"), 19);
    Line(3); Self(quest_name).set(0, title);
             Self(quest_flavor).set(0, T(frame, e, 1));
             Self(quest_button).set(0, 1, caption);
             Self(quest_image).set(0, 22);
    Line(4); Self(quest_name).set(1, title);
             Self(quest_flavor).set(1, T(frame, e, 2));
             Self(quest_button).set(1, 1, caption);
             Self(quest_image).set(1, 19);
    Line(5); Self(max_flavor) = 1;
             Self(teraz) = 0;
    Line(6); Self(location) = kv_object::q006_endinga;
             if (Eq(G(sidequest_completed), 1)) G(mystery_end_choice) = 0;
             else G(mystery_end_choice) = 1;
}

KIV_EVENT(q006_mid_end, Step_0) {
    Line(1); if (Lt(Self(alfa), 1) && Eq(Self(death), 0)) Self(alfa) += 0.02;
    Line(2); if (Eq(Self(death), 1)) Self(alfa) -= 0.1;
    Line(3); if (Lt(Self(alfa), 0.1) && Eq(Self(death), 1)) {
                 Script(instance_create, 0, 0, kv_object::o_curtain);
                 Call(instance_destroy);
             }
    Line(4); Self(sinus) += 0.01;
    Line(5); if (Gt(Self(hh), 0)) Self(hh) -= 16;
}

KIV_EVENT(q006_mid_end, Draw_0) {
    Script(palette_basic);
    int32_t p = Self(teraz).get().int32();
    Line(1); Call(draw_sprite_ext, 98, Self(quest_image)[p], 0, Self(hh), 1, 1, 0, 16777215, 1);
    Line(2); Call(draw_sprite, Self(sprite_index), 5, Self(x), Self(y) + Self(hh));
    Line(3); Script(text_init, 7, 0, 0, 0);
             Script(draw_text_zel, 220, 8, Call(string_hash_to_newline, Self(quest_name)[p]), 0);
    Line(4); Script(text_init, 2, 0, 1, 0);
             Script(draw_text_hext, 375, 50, Call(string_hash_to_newline, Self(quest_flavor)[p]), Self(sep), 204);
    Line(5); Script(text_init, 2, 0, 1, 1);
             if (Ne(Self(quest_button)[p][1], Str(""))) {
                 Script(clickable, 237, 247, 369, 273, Str("option1"));
                 Script(draw_text_zel, 303, kiv::Value(260) + G(newvalign)[0], Call(string_hash_to_newline, Self(quest_button)[p][1]), 0);
             }
    Line(6); if (Eq(Self(thing_pressed), Str("option1"))) {
                 if (Eq(Self(hh), 0) && Eq(Self(death), 0) && Eq(Self(alfa), 1) && Le(G(warstwa), 1)) {
                     Script(thing);
                     Script(instance_create, 0, 0, kv_object::o_curtain_event);
                     if (Lt(Self(teraz), Self(max_flavor))) {
                         Self(teraz) = 1;
                         Script(instance_create, 0, 0, kv_object::o_curtain_event);
                     } else {
                         Call(instance_destroy);
                         Script(instance_create, 0, 0, Self(location));
                     }
                 } else {
                     // A press the button does not take yet is dropped, not
                     // kept to act on its own once the card has faded in.
                     Self(thing_pressed) = Str("");
                 }
             }
    Line(7); Script(draw_cardpack_end);
}
