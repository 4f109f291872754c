// palette_basic(): draws what follows in the chosen palette: the one-bit or
// two-bit palette image by `bit_ini` (anything but 2 is one-bit), its palette
// number `my_palette`.
#include "game/kiv.h"

KIV_SCRIPT(palette_basic) {
    kiv::Value image;
    Line(1); if (Eq(G(bit_ini), 1)) image = kv_sprite::spr_palette_1bit;
             else if (Eq(G(bit_ini), 2)) image = kv_sprite::spr_palette_2bit;
             else image = kv_sprite::spr_palette_1bit;
    Line(2); Script(pal_swap_set, image, G(my_palette), false);
    return result;
}
