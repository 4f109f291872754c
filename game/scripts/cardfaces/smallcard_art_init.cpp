// smallcard_art_init(background): the item card's background art by its key
// and the sound of its use from its row of the item table (26 when the row
// names none).
#include "game/scripts/cardfaces/CardFaces.h"

KIV_SCRIPT(smallcard_art_init) {
    Line(1); Self(item_background) = kv_cardfaces::Background(Arg(0));
    Line(2); kiv::Value sound = Of(kv_object::dtb, idb)[Self(numer).get().int32()][8];
             if (!Eq(sound, Str(""))) Self(item_sound) = sound;
             else Self(item_sound) = 26;
    return result;
}
