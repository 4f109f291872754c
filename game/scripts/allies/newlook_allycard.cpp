// newlook_allycard(): the face of an open follower card: the background and
// the portrait in the card's window, the frame, the heading and the ally's
// own text above, the skill line below, and while the card opens the
// dissolve over it. Then the one action only ally 22 offers, "use": for two
// money the ally leaves on an errand that lowers doom by 0 to 3; short of
// money, the press is taken and nothing else changes.
#include "game/kiv.h"

KIV_SCRIPT(newlook_allycard) {
    kiv::Value x = Self(x), y = Self(y);
    Line(1); Call(draw_sprite_ext, 97, Self(back), x + kiv::Value(2), y + kiv::Value(10), 1, 1, 0, 16777215, 1);
    Line(2); Call(draw_sprite_ext, 97, Self(spell_image), x + kiv::Value(2), y + kiv::Value(10), 1, 1, 0, 16777215, 1);
    Line(3); Call(draw_sprite_ext, 179, 30, x, y, 1, 1, 0, 16777215, 1);
    Line(4); Script(text_init, 2, 0, 1, 0);
    Line(5); Script(draw_text_hext, x + kiv::Value(316), y + kiv::Value(13), Call(string_hash_to_newline, Self(spell_flavor)),
                    Self(sep), 223);
    Line(6); Script(draw_text_hext, x + kiv::Value(316), y + kiv::Value(13),
                    Call(string_hash_to_newline, Str("\r\n\r\n\t") + Call(string, Self(card)[3])), Self(sep), 223);
    Line(7); Script(text_init, 4, 0, 1, 0);
             if (Eq(G(language), 1) || Eq(G(language), 2) || Eq(G(language), 3) || Eq(G(language), 4))
                 Call(draw_set_font, 5);
    Line(8); Script(draw_text_hext, x + kiv::Value(316), y + kiv::Value(125),
                    Call(string_hash_to_newline, Self(spell_flavor2)), Self(sep), 223);
    Line(9); if (Lt(Self(fade), 11))
                 Script(draw_sprite_tiled_area, 77, Self(fade), 0, 0, x, y, x + kiv::Value(415), y + kiv::Value(255));
    Line(10); if (Eq(Self(spell_name), Of(kv_object::_transl, ally22)[0]) && Eq(Self(thing_pressed), Str("use"))) {
    Line(11);     Script(thing);
    Line(12);     Script(instance_create, 0, 0, kv_object::o_curtain_event);
    Line(13);     Call(audio_play_sound, 98, 1, false);
    Line(14);     if (Gt(G(funds), 1)) {
                      G(funds) -= 2;
                      Call(instance_destroy);
                      kiv::Value n = Call(choose, 0, 1, 1, 2, 3);
                      Script(doom_add, kiv::Value(0) - n);
                      Script(log, Script(scrScript, 706, G(LOC_small)) + Str(" (-") + Call(string, n) + Str(")"));
                  }
              }
    return result;
}
