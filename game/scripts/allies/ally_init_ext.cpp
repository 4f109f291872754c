// ally_init_ext(name, number, picture, chibi, background): everything an open
// follower card reads, before its own Create adds its texts and tags. The
// picture is copied into `item_image` and into `numer_ext`, the picture the
// talk bubble shows; the card carries a reveal slot that nothing plays.
#include "game/kiv.h"

namespace {

// What both set-ups give a card: its kind, the cleared look and press
// state, the card sprite, and the name, number and picture passed in.
void AllyCard(kiv::Frame& frame) {
    Self(spell_type) = Str("ally");
    Self(alfa) = 0;
    Self(xx) = 0;
    Self(yy) = 0;
    Self(fire_image) = 0;
    Self(sprite_index) = 179;
    Self(button_pressed) = 0;
    Self(foil) = 0;
    Self(spell_name) = Arg(0);
    Self(numer) = Arg(1);
    Self(spell_image) = Arg(2);
}

}  // namespace

KIV_SCRIPT(ally_init_ext) {
    Line(1); Script(click_init);
             Self(thing_pressed) = Str("");
    Line(2); Self(card_type) = 1;
    Line(3); AllyCard(frame);
    Line(6); Self(chibi) = Arg(3);
             Self(back) = Arg(4);
    Line(7); Self(opis) = Str("");
             Self(important) = false;
             Self(item_image) = Self(spell_image);
             Self(item_weight) = Str("ally");
             Self(numer_ext) = Self(spell_image);
             Self(prickable) = false;
    Line(8); for (int i = 0; i < 3; ++i) Self(text).set(i, Str(""));
    Line(9); Self(asset) = Str("follower");
    Line(10); Script(pc88_imageblack_init, 0, 179, 13, 430, 246, 35, Self(x), Self(y), 5);
    Line(11); Self(race) = Str("human");
              Self(fade) = 0;
              Self(depth) = -5;
              Self(sinus) = 0;
    return result;
}

// ally_init(name, number, picture): the older set-up no card calls any more;
// it gives the card its kind, sprite, name, number and picture only.
KIV_SCRIPT(ally_init) {
    Line(1); AllyCard(frame);
    Line(6); Self(item_image) = Self(spell_image);
             Self(item_weight) = Str("ally");
    return result;
}

// schoolally_status(): kept for its name; it does nothing.
KIV_SCRIPT(schoolally_status) {
    return result;
}
