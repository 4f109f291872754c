// q001_janitor_endnormal: what follows the fight with the janitor, one page
// by how the fight ended: he fled from the fire he set (2, the town burns),
// he ran off (1), or he fell (0, the fire axe and, for the one character,
// an achievement). Its button leads to the closing object.
#include "game/scripts/mystery/MysteryCards.h"

using kv_mysteries::T;

KIV_EVENT(q001_janitor_endnormal, Create_0) {
    const VariableRef& e = kv_self::trn_mystery01_end_normal;
    Line(1); kiv::Value caption = Script(scrScript, 12, G(LOC_ui));
             kv_mysteries::MusicGain(frame, 0.5);
    Line(2); Self(freq) = 0.5;
             Self(amp_mix) = 0;
             Self(card_pack) = Str("zovar");
    Line(3); if (Eq(G(mystery_end_choice), 2)) {
                 kv_mysteries::Page(frame, 0, 11, 5, T(frame, e, 31), T(frame, e, 32), caption, Str(""));
                 kiv::Value row = G(townstatus_count);
                 G(townstatus).set(row.int32(), 0, T(frame, e, 33));
                 G(townstatus).set(row.int32(), 1, 3);
                 G(townstatus_count) += 1;
                 G(town_burned) = 1;
             }
    Line(4); if (Eq(G(mystery_end_choice), 1)) kv_mysteries::Page(frame, 0, 4, 5, T(frame, e, 9), T(frame, e, 10), caption, Str(""));
    Line(5); if (Eq(G(mystery_end_choice), 0)) {
                 kv_mysteries::Page(frame, 0, 33, 5, T(frame, e, 11), T(frame, e, 12), caption, Str(""));
                 Script(newcard_item, kv_object::itm_076_fireaxe);
                 if (Eq(G(char_portrait), 156) && Eq(G(achiev)[2][3], Str(""))) Script(achievement_unlock, 2, 3);
             }
    Line(6); Self(choice) = 1;
             Self(teraz) = 0;
             Script(new_card);
             Self(hh) = 0;
             Self(death) = 0;
             Self(thing_pressed) = Str("");
}

KIV_EVENT(q001_janitor_endnormal, Step_0) {
    Line(1); kv_mysteries::SettleWave(frame);
}

KIV_EVENT(q001_janitor_endnormal, Draw_0) {
    Script(palette_basic);
    int32_t p = Self(teraz).get().int32();
    Line(1); Script(draw_wavy, 0, 0, 98, Self(quest_image)[p], kiv::Value(8) - kiv::Value(8) * Self(amp_mix), Self(freq), 0);
    Line(2); Call(draw_sprite, Self(sprite_index), Self(quest_back)[p], Self(x), Self(y) + Self(hh));
    Line(3); Script(text_init, 7, 0, 0, 0);
             Script(draw_text_zel, 220, 8, Call(string_hash_to_newline, Self(quest_name)[p]), 0);
             Script(text_init, 2, 0, 1, 0);
             Script(draw_text_hext, 375, 50, Self(quest_flavor)[p], Self(sep), 250);
    Line(4); Script(text_init, 2, 0, 1, 1);
             if (Ne(Self(quest_button)[p][1], Str(""))) {
                 Script(clickable, 237, 247, 369, 274, Str("option1"));
                 Script(draw_text_zel, 303, kiv::Value(260) + G(newvalign)[0], Call(string_hash_to_newline, Self(quest_button)[p][1]), 0);
             }
             if (Ne(Self(quest_button)[p][2], Str(""))) {
                 Script(clickable, 374, 247, 506, 274, Str("option2"));
                 Script(draw_text_zel, 440, kiv::Value(260) + G(newvalign)[0], Call(string_hash_to_newline, Self(quest_button)[p][2]), 0);
             }
    Line(5); if (Eq(Self(teraz), 0) && Eq(Self(thing_pressed), Str("option1"))) {
                 kv_mysteries::Acknowledge(frame);
                 kv_mysteries::MusicGain(frame, 1);
                 Call(instance_destroy);
                 Script(instance_create, 0, 0, kv_object::q001_janitor_END);
                 Script(new_card);
             }
    Line(6); Script(draw_cardpack_end);
}
