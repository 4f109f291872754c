// small_card_throw(): the "throw" action of item cards. In a fight the item
// flies at the first enemy still standing for its weight plus the bonuses
// of the improvise perk and the cursed cartridge, and the card closes next
// frame; in any case the slot or list entry the card holds is freed.
#include "game/scripts/cardactions/CardActions.h"

KIV_SCRIPT(small_card_throw) {
    Line(1); kiv::Value head = Of(kv_object::_transl, trnsl_asset)[26];
    Line(2); if (Call(instance_exists, kv_object::parent_newcombat).truth()) {
    Line(3);     Self(cc) = Script(instance_create, 39, 67, kv_object::o_degradableimage);
                 Of(Self(cc).get(), sprite_index) = 94;
                 Of(Self(cc).get(), image_index) = Self(item_image);
                 Of(Self(cc).get(), image_speed) = 0;
    Line(4);     Script(audio_play_sound_ext, 38, 1, 0);
    Line(5);     Self(alarm).set(3, 1);
    Line(6);     if (Eq(Self(spell_name), G(item_eq_name)) || Eq(Self(spell_name), G(item_acc_name)) ||
                     Eq(Self(spell_name), G(item_sml_name)))
                     G(items) += 1;
    Line(7);     Self(temp_throwdamage) = 0;
                 if (Gt(G(upgrade_improvise), 0)) Self(temp_throwdamage) += 2;
                 if (Eq(G(item_sml_name), Of(kv_object::_transl, trnsl_cursedcartridge)[0])) Self(temp_throwdamage) += 2;
    Line(8);     Script(instance_create, 0, 0, kv_object::o_curtain_white);
    Line(9);     kiv::Value damage = Self(item_weight).get() + Self(temp_throwdamage);
                 if (Gt(Of(kv_object::parent_newcombat, enemy_health), 0))
                     Of(kv_object::parent_newcombat, enemy_health) -= damage;
                 else if (Gt(Of(kv_object::parent_newcombat, s_enemy_health), 0))
                     Of(kv_object::parent_newcombat, s_enemy_health) -= damage;
    Line(10);    Script(log, head + Str(" (-") + Call(string, damage) + Str(")"));
             }
    Line(11); Script(audio_play_sound_ext, 26, 1, 0);
    Line(12); kv_cardactions::ReleaseSlots(frame, false);
    return result;
}
