// casting_spell(sound): what follows every cast: the human skull worn as the
// accessory hurts the enemy by 1 in a fight, or gives 1 reason outside one;
// the cursed signs add 1 doom; the spell's sound plays; the calling card is
// dealt again.
#include "game/scripts/spells/Spells.h"

KIV_SCRIPT(casting_spell) {
    Line(1); if (Eq(G(item_acc_name), kv_spells::SpellText(frame, kv_self::trnsl_humanskull.id, 0)) &&
                 !Eq(G(item_acc_name), Str(""))) {
    Line(2);     if (Call(instance_exists, kv_object::parent_newcombat).truth()) {
                     Of(kv_object::parent_newcombat, enemy_health) = Of(kv_object::parent_newcombat, enemy_health).get() - 1;
                     Script(log, kv_spells::SpellText(frame, kv_self::trnsl_humanskull.id, 4));
                 } else {
    Line(3);         G(sanity) += 1;
                     Script(log, kv_spells::SpellText(frame, kv_self::trnsl_humanskull.id, 5));
                     Script(log, kv_spells::SpellText(frame, kv_self::trnsl_humanskull.id, 6));
                 }
             }
    Line(4); if (Gt(G(status_cursedsigns), 0)) Script(doom_add, 1);
    Line(5); Script(audio_play_sound_ext, Arg(0), 1, 0);
    Line(6); Script(new_card);
    return result;
}
