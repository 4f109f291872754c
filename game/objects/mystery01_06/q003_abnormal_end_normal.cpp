// q003_abnormal_end_normal: the abnormal child mystery's solution card. No
// choice: its one button leads to the vent on timeline 0 and straight into
// the fight with the centipede on timeline 1.
#include "game/scripts/mystery/MysteryCards.h"

KIV_EVENT(q003_abnormal_end_normal, Create_0) {
    Line(1); kv_mysteries::FieldCardCreate(frame, 3, kv_self::trn_mystery03_ending);
    Line(7); Script(new_card);
             Self(hh) = 0;
             Self(death) = 0;
             Self(quest_image) = 6;
    Line(8); if (Eq(G(my_timeline), 0)) Self(location) = kv_object::q003_abnormal_vent;
             if (Eq(G(my_timeline), 1)) Self(location) = kv_object::nenm_070_centcrawler;
}

KIV_EVENT(q003_abnormal_end_normal, Step_0) {
    Line(1); kv_mysteries::SettleWave(frame);
}

KIV_EVENT(q003_abnormal_end_normal, Draw_0) {
    Line(1); if (kv_mysteries::FieldCardDraw(frame, 250, false)) Script(instance_create, 0, 0, Self(location));
    Line(8); Script(draw_cardpack_end);
}
