// spell_init(name, kind, rules, art, number, card_set): the fields of a spell
// card of the oldest form: its name, its flavour headed by its kind, its
// picture, number and pack, and the card sprite.
#include "game/kiv.h"

namespace {
const struct {
    const char* kind;
    const char* heading;
} kHeadings[] = {{"combat", "--combat only--#"}, {"spell", "--SPELL--#"}, {"event", "--events only--#"}, {"ritual", "--ritual--#"}};
}  // namespace

KIV_SCRIPT(spell_init) {
    Line(1); Self(spell_name) = Arg(0);
    Line(2); for (const auto& h : kHeadings)
                 if (Eq(Arg(1), kiv::Value(h.kind))) Self(spell_flavor) = kiv::Value(h.heading) + Call(string, Arg(2));
    Line(3); Self(spell_image) = Arg(3);
             Self(numer) = Arg(4);
             Self(card_set) = Arg(5);
    Line(4); Self(alfa) = 0;
             Self(xx) = 0;
             Self(yy) = 0;
             Self(fire_image) = 0;
    Line(5); Self(sprite_index) = 179;
             Self(button_pressed) = 0;
    return result;
}
