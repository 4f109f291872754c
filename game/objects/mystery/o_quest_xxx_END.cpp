// o_quest_xxx_END: a solved custom mystery's closing object. The common
// completion runs, then the summary card takes the mod's picture and its
// ending texts (ending 0 falls back to the file's general ending text), the
// custom mystery ends and its two status cards leave the side panel. The
// summary itself is drawn by the closing objects' shared step and draw.
#include "game/scripts/mystery/Mystery.h"

KIV_EVENT(o_quest_xxx_END, Create_0) {
    Line(1); kiv::Value row = G(cusMys_id);
    Line(2); Self(thing_pressed) = Str("");
    Line(3); Script(endmystery_init, Str("zovar"), 31);
    Line(4); Self(teraz) = 0;
    Line(5); Self(custom) = true;
    Line(6); Self(my_artt) = kv_mystery::Column(frame, row, 6);
    Line(7); Self(flavor).set(0, 0, kv_mystery::Column(frame, row, 59));
             if (Ne(kv_mystery::Column(frame, row, 99), Str(""))) Self(flavor).set(0, 0, kv_mystery::Column(frame, row, 99));
    Line(8); Self(flavor).set(1, 0, kv_mystery::Column(frame, row, 100));
             Self(flavor).set(2, 0, kv_mystery::Column(frame, row, 101));
    Line(9); Self(additional_flavor) = Str("");
    Line(10); for (int e = 0; e <= 3; ++e) Self(flavormax).set(e, 0);
    Line(11); G(cusMys_active) = false;
    Line(12); With(kv_object::o_status_small) {
                  if (Eq(Self(spell_name), Str("CARD_AAA"))) Call(instance_destroy, Self(id));
                  if (Eq(Self(spell_name), Str("CARD_BBB"))) Call(instance_destroy, Self(id));
              }
}

KIV_EVENT(o_quest_xxx_END, Alarm_0) {
    Line(1); Self(teraz) = 0;
}
