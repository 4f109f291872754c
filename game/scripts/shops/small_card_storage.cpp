// small_card_storage(): the open item card's "store" action. An equipped card
// is refused; a carried one goes into the box and its entry goes. With the
// box full nothing moves (the item would be lost) and the console says so.
#include "game/scripts/shops/Selling.h"
#include "game/scripts/shops/Storage.h"
#include "game/scripts/text/TranslText.h"

KIV_SCRIPT(small_card_storage) {
    using kv_text::Transl;
    Line(1); Script(audio_play_sound_ext, 26, 1, 0);
    Line(2); if (kv_storage::Equipped(frame)) {
                 Script(log, Transl(frame, kv_self::trnsl_asset.id, 25));
                 return result;
             }
             kiv::Value opener = kv_storage::Opener(frame);
             if (kv_storage::FirstEmpty(frame, 11) < 0) {
                 kv_storage::SayFull(frame, opener.isUndefined() ? kiv::Value() : Of(opener, spell_name).get());
                 return result;
             }
    Line(3); Script(script_storage_fromequip, Transl(frame, kv_self::trnsl_asset.id, 24));
    Line(4); if (!opener.isUndefined()) {
                 With(opener) Call(instance_destroy);
             }
    Line(5); Self(alarm).set(3, 1);
    return result;
}
