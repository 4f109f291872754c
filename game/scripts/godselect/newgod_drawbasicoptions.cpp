// newgod_drawbasicoptions(): the in-run menu's basic panel: items and
// spells carried against their limits, level and experience; once the
// experience reaches the level-up threshold, a blinking marker and a notice
// with a close button. A press on the experience number opens the level-up
// screen when the experience is enough, else logs why not. Runs with the
// menu as self.
#include "game/kiv.h"

KIV_SCRIPT(newgod_drawbasicoptions) {
    const double white = 16777215;
    // The threshold: each unit of the ominous letter raises it by 20, each
    // unit of being on the run lowers it by 50.
    kiv::Value shift = G(status_ominousletter).get() * 20 - G(status_ontherun).get() * 50;
    // The four numbers stand right-aligned a margin in from the panel's
    // right edge, which is the window's: at x + 156 their last column (and
    // the outline of the two counts) stood on the window's last column.
    const int right = 153;
    Line(1); Script(text_init, 4, white, 2, 0);
    Line(2); Script(draw_text_zel, Self(x) + right, 96, Call(string, G(items)) + Str("/") + Call(string, G(maxitems)), 1, 0, 0);
    Line(3); Script(draw_text_zel, Self(x) + right, 85, Call(string, G(number_of_spells)) + Str("/") + Call(string, G(maxspells)), 1, 0, 0);
    Line(4); Script(text_init, 4, 0, 2, 0);
    Line(5); Call(draw_text, Self(x) + right, 2 + G(newvalign)[4], Call(string, G(level)));
    Line(6); Call(draw_text, Self(x) + right, 21 + G(newvalign)[4], Call(string, G(experience)));
    Line(7); if (Eq(Self(trigger_timer), 1) && Gt(G(experience), 99 + shift)) Call(draw_sprite, 284, 16, Self(x), Self(y));
    Line(8); if (Gt(G(experience), 99 + shift) && Eq(Self(upgraded), true)) {
    Line(9);     Script(text_init, 2, white, 0, 0);
    Line(10);    Call(draw_sprite, 284, 19, Self(x) - 163, Self(y));
    Line(11);    Script(draw_text_hext, Self(x) - 136, 4, Of(kv_object::_transl, trnsl_add_other).get()[0], Self(sep), 117);
    Line(12);    Script(clickable, -17, 3, -4, 16, Str("upstop"));
    Line(13);    if (Eq(Self(thing_pressed), Str("upstop"))) {
                     Script(thing);
                     Self(upgraded) = false;
                 }
             }
    Line(14); if (Eq(Self(thing_pressed), Str("experience"))) {
    Line(15);     Script(thing);
    Line(16);     if (Lt(G(experience), 100 + shift)) {
                      Script(log, Of(kv_object::_transl, trnsl_add_other).get()[1]);
                  } else if (!Call(instance_exists, kv_object::o_cardupgrade).truth() && !Call(instance_exists, 76).truth()) {
    Line(17);         Script(instance_create, 0, 0, kv_object::o_cardupgrade);
                  }
              }
    return result;
}
