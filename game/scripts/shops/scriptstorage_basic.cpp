// scriptstorage_basic(): the storage screen on the calling screen: the
// background, the captions, the eleven slot buttons and the way back (only
// while no full card view is open), then every slot's name and press.
#include "game/scripts/text/TranslText.h"

KIV_SCRIPT(scriptstorage_basic) {
    using kv_text::Transl;
    Line(1); Call(draw_sprite, 121, 2, 0, 0);
    Line(2); Script(text_init, 7, 0, 0, 0);
             Script(draw_text_zel, 37, G(newvalign).get()[1] + 10,
                    Call(string_hash_to_newline, Transl(frame, kv_self::trnsl_storage.id, 0)), 1);
    Line(3); Script(text_init, 2, 0, 1, 0);
             Script(draw_text_zel, 421, 41, Call(string_hash_to_newline, Transl(frame, kv_self::trnsl_storage.id, 1)), 1);
    Line(4); Script(text_init, 4, 0, 0, 0);
    Line(5); if (!Script(checkfor_smallcards).truth()) {
                 for (int i = 0; i <= 10; ++i)
                     Script(clickable, 353, 63 + 19 * i, 476, 76 + 19 * i, Str("slot") + Call(string, i + 1));
    // The caption is centred on its plate: the body font's letters stand
    // in the top rows of their line, and two rows further down put them on
    // the plate's foot.
    Line(6);     Script(text_init, 4, 0, 1, 1);
                 Script(clickable_text, 8, 259, 110, 281, Str("back"), 0, G(newvalign).get()[0] - 2,
                        Script(scrScript, 393, G(LOC_ui)));
             }
    Line(7); Script(text_init, 4, 0, 1, 0);
    Line(8); for (int i = 0; i <= 10; ++i) Script(scriptstorage_slot, i, Str("slot") + Call(string, i + 1));
    return result;
}
