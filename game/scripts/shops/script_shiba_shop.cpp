// script_shiba_shop(): the purchase of every shop. A player who can pay gets
// the item card and the perks' returns; one who cannot is refused. Either
// way the visit ends.
#include "game/scripts/text/TranslText.h"

KIV_SCRIPT(script_shiba_shop) {
    using kv_text::Transl;
    Line(1); kiv::Value suffix = Str("");
             if (Call(instance_exists, kv_object::card_shop).truth() ||
                 Call(instance_exists, kv_object::card_action_villageshop).truth())
                 suffix = Transl(frame, kv_self::transl_shops.id, 13);
    Line(2); if (Gt(G(funds), Self(boughtitem_price) - 1)) {
    Line(3);     G(funds) -= Self(boughtitem_price);
    Line(4);     Script(audio_play_sound_ext, 26, 1, 0);
    Line(5);     Self(a) = Script(instance_create, 519, 0, kv_object::o_item_small);
                 Of(Self(a).get(), spell_name) = Self(boughtitem_name).get();
    Line(6);     Script(log, Transl(frame, kv_self::transl_shops.id, 11) + Str(" ") + suffix);
    Line(7);     if (Gt(G(upgrade_quickshopper), 0)) Script(doom_add, -2);
    Line(8);     if (Gt(G(upgrade_bigspender), 0)) {
                     Self(miniroll) = Call(choose, 0, 0, 1);
                     if (Eq(Self(miniroll), 1)) {
                         Script(log, Transl(frame, kv_self::trnsl_upgrade_extra.id, 60));
                         G(funds) += 1;
                     }
                 }
             } else {
    Line(9);     Script(new_card);
    Line(10);    Script(audio_play_sound_ext, 26, 1, 0);
    Line(11);    Script(log, Transl(frame, kv_self::transl_shops.id, 12) + Str(" ") + suffix);
             }
    Line(12); Script(draw_card, 0);
    return result;
}
