// endcard_draw(): page `teraz` of an ending choice card (self): its picture
// (wavy on page 0, straight on pages 1 to 3, none after), the card back,
// the special mark, the title, the text, option 1 and, on a back with two
// options (frame 4), option 2, then the card pack's badge.
#include "game/kiv.h"

KIV_SCRIPT(endcard_draw) {
    int32_t p = Self(teraz).get().int32();
    Line(1); if (Eq(Self(teraz), 0))
                 Script(draw_wavy, 0, 0, 98, Self(quest_image)[p], kiv::Value(8) - kiv::Value(8) * Self(amp_mix), Self(freq), 0);
             else if (Eq(Self(teraz), 1) || Eq(Self(teraz), 2) || Eq(Self(teraz), 3))
                 Call(draw_sprite, 98, Self(quest_image)[p], 0, 0);
    Line(2); Call(draw_sprite, Self(sprite_index), Self(quest_back)[p], Self(x), Self(y));
    Line(3); if (Eq(Self(special), 1)) Call(draw_sprite, Self(sprite_index), 6, 0, 0);
    Line(4); Script(text_init, 7, 0, 0, 0);
             Script(draw_text_zel, 220, 8, Call(string_hash_to_newline, Self(quest_name)[p]), 0);
    Line(5); Script(text_init, 2, 0, 1, 0);
             Script(draw_text_hext, 375, 50, Self(quest_flavor)[p], Self(sep), 250);
    Line(6); Script(text_init, 2, 0, 1, 1);
             Script(clickable, 237, 247, 369, 273, Str("option1"));
             Script(draw_text_hext, 303, kiv::Value(260) + G(newvalign)[0], Self(quest_button)[p][1], Self(sep), 134);
    Line(7); if (Eq(Self(quest_back)[p], 4)) {
                 Script(clickable, 374, 247, 506, 273, Str("option2"));
                 Script(draw_text_hext, 440, kiv::Value(260) + G(newvalign)[0], Self(quest_button)[p][2], Self(sep), 134);
             }
    Line(8); Script(draw_cardpack_end);
    return result;
}
