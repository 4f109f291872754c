// small_card_sell(): the open item card's "sell" action: half its price, the
// item gone (its equipment slot emptied when it was equipped), the card shut.
#include "game/scripts/shops/Selling.h"

namespace {
void DestroyIfThere(kiv::Frame& frame, const kiv::Value& target) {
    if (!Eq(target, Str("")) && Call(instance_exists, target).truth()) {
        With(target) Call(instance_destroy);
    }
}
}  // namespace

KIV_SCRIPT(small_card_sell) {
    Line(1); G(funds) += Call(floor, Self(price) / 2);
    Line(2); Script(audio_play_sound_ext, 26, 1, 0);
    Line(3); if (kv_storage::IsHub(frame, G(item_taken))) {
                 DestroyIfThere(frame, G(item_hidden));
                 G(items) += 1;
                 if (Eq(Self(item_equip_type), Str("A"))) Script(item_script_eq);
             } else if (kv_storage::IsHub(frame, G(item_taken_acc))) {
                 DestroyIfThere(frame, G(item_hidden_acc));
                 G(items) += 1;
                 if (Eq(Self(item_equip_type), Str("B"))) Script(item_script_acc);
             } else if (kv_storage::IsHub(frame, G(item_taken_sml))) {
                 DestroyIfThere(frame, G(item_hidden_sml));
                 G(items) += 1;
                 if (Eq(Self(item_equip_type), Str("C"))) Script(item_script_sml);
             } else {
                 DestroyIfThere(frame, G(item_taken));
                 DestroyIfThere(frame, G(item_taken_acc));
                 DestroyIfThere(frame, G(item_taken_sml));
             }
    Line(4); Call(instance_destroy);
    return result;
}
