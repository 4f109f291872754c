// q005_household_end_normal: the household mystery's solution card, found
// in the mansion's rooms. One page; its button leads down into the cave.
#include "game/scripts/mystery/MysteryCards.h"

KIV_EVENT(q005_household_end_normal, Create_0) {
    Line(1); kv_mysteries::FieldCardCreate(frame, 2, kv_self::trn_mystery05_ending);
    Line(7); G(mystery_end_choice) = 0;
    Line(8); Script(new_card);
             Self(hh) = 0;
             Self(death) = 0;
             Self(quest_image) = 12;
             Self(location) = kv_object::q005_household_end_cave;
}

KIV_EVENT(q005_household_end_normal, Step_0) {
    Line(1); kv_mysteries::SettleWave(frame);
}

KIV_EVENT(q005_household_end_normal, Draw_0) {
    Line(1); if (kv_mysteries::FieldCardDraw(frame, 240, true)) {
                 kv_mysteries::MusicGain(frame, 1);
                 Script(instance_create, 0, 0, kv_object::q005_household_end_cave);
             }
    Line(8); Script(draw_cardpack_end);
}
