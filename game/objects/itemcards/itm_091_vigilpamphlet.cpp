// itm_091_vigilpamphlet: the vigil pamphlet, the readable document of the
// vigil mystery. It sets its card up as every document does (its Create and
// Step are the document cards' own, document_cards.cpp); its description is
// empty, so its bar offers no "inspect". Its Draw shows the overlay, the tag
// strip, the pamphlet's picture (the copied one once the player has copied
// it), three patches over the picture and a wider listing in the languages
// whose texts run long, the action bar, the title, and the listing of the
// two ritual sequences and the two variant texts the mystery drew, with its
// layered text over it; then it carries out the press. Everything it shows
// is read anew each frame, and reading it changes nothing.
#include "game/kiv.h"

namespace {

kiv::Value Pamphlet([[maybe_unused]] kiv::Frame& frame, int element) {
    return Of(kv_object::_transl, trnsl_vigilpamphlet).get()[element];
}

// A variant text of the listing, joined in its `string` form: another
// mystery's start leaves the number 0 where the vigil's variants were, which
// a text cannot be joined with.
kiv::Value Variant([[maybe_unused]] kiv::Frame& frame, int element) { return Call(string, G(mystery_trigger)[element]); }

}  // namespace

KIV_EVENT(itm_091_vigilpamphlet, Draw_0) {
    // Deeper than the hub, drawn first in its frame, whose start clears the palette's stage: it sets the run's palette.
    Script(palette_basic);
    kiv::Value x = Self(x), y = Self(y);
    Line(1); Call(draw_sprite, 72, 0, 0, 0);
             Script(small_card_ext);
    Line(2); if (Eq(G(q18pamphletcopy), false)) Call(draw_sprite, 179, 17, x, y);
             if (Eq(G(q18pamphletcopy), true)) Call(draw_sprite, 179, 18, x, y);
    // German, Japanese, French and Korean run long: the listing starts further
    // left and runs wider, and the picture's patches cover what it crosses.
    Line(3); int left = 0, wider = 0;
             if (Eq(G(language), 6) || Eq(G(language), 1) || Eq(G(language), 5) || Eq(G(language), 4)) {
                 left = 5;
                 wider = 120;
                 Call(draw_sprite, 179, 29, x, y);
                 Call(draw_sprite, 179, 29, x + kiv::Value(30), y);
                 Call(draw_sprite, 179, 29, x + kiv::Value(60), y);
             }
    Line(4); Script(newscript_asset, Self(asset));
    Line(5); Script(text_init, 4, 0, 0, 0);
    Line(6); Script(draw_text_hext, x + kiv::Value(45), y + kiv::Value(43), Pamphlet(frame, 4), Self(sep), 155);
    Line(7); kiv::Value listing = Pamphlet(frame, 5) + Str("\r\n(") + G(q18ritual)[0][0] + Str(" - ") + G(q18ritual)[0][1] +
                                   Str(" - ") + G(q18ritual)[0][2] + Str(" - ") + G(q18ritual)[0][3] + Str(")\r\n") +
                                   Pamphlet(frame, 10) + Str(" - ") + Variant(frame, 1) + Str("\r\n") +
                                   Pamphlet(frame, 11) + Str("\r\n(") + G(q18ritual)[1][0] + Str(" - ") + G(q18ritual)[1][1] +
                                   Str(" - ") + G(q18ritual)[1][2] + Str(" - ") + G(q18ritual)[1][3] + Str(")\r\n") +
                                   Pamphlet(frame, 12) + Str(" - ") + Variant(frame, 3) + Str("\r\n") + Pamphlet(frame, 13);
             Script(draw_text_hext, x + kiv::Value(214 - left), y + kiv::Value(7), listing, Self(sep), 150 + wider);
    Line(8); Script(draw_text_hext, x + kiv::Value(215 - left), y + kiv::Value(7), Pamphlet(frame, 14), Self(sep), 150 + wider);
    Line(9); Script(small_card_genericoptions);
}
