// event_draw_basic(): everything of an open event card drawn over its
// picture: the overlay, the option frame, the title, the flavour text as far
// as it has been typed, the threat marker of the card's place, the option
// lines of the card's layout, the counter and the badges.
#include "game/kiv.h"
#include "game/scripts/text/BoldText.h"

namespace {

constexpr int kWhite = 16777215;

// The option lines of a layout: text x, y, box, colour and option number.
struct OptionLine {
    int layout, tx, ty, x1, y1, x2, y2, colour, option, entry;
};
constexpr OptionLine kLines[] = {
    {9, 128, 236, 5, 223, 254, 247, 0, 1, 1},        {9, 384, 236, 257, 223, 506, 247, 0, 2, 2},
    {9, 128, 262, 5, 249, 254, 273, 0, 3, 3},        {9, 384, 262, 257, 249, 506, 273, kWhite, 9, 4},
    {8, 128, 236, 5, 223, 254, 247, 0, 1, 1},        {8, 384, 236, 257, 223, 506, 247, 0, 2, 2},
    {8, 128, 262, 5, 249, 254, 273, 0, 3, 3},        {8, 384, 262, 257, 249, 506, 273, 0, 4, 4},
    {7, 90, 248, 5, 223, 170, 274, 0, 1, 1},         {7, 258, 248, 173, 223, 338, 274, 0, 2, 2},
    {7, 425, 248, 341, 223, 506, 274, kWhite, 7, 3}, {5, 128, 248, 5, 223, 254, 274, 0, 1, 1},
    {5, 384, 248, 257, 223, 506, 274, kWhite, 5, 2}, {3, 90, 248, 5, 223, 170, 274, 0, 1, 1},
    {3, 258, 248, 173, 223, 338, 274, 0, 2, 2},      {3, 425, 248, 341, 223, 506, 274, 0, 3, 3},
    {2, 128, 248, 5, 223, 254, 274, 0, 1, 1},        {2, 384, 248, 257, 223, 506, 274, 0, 2, 2},
    {1, 256, 248, 5, 223, 506, 274, 0, 1, 1},
};
// Layout codes in the order they are tested, each with its frame of the
// option-frame sprite.
constexpr int kLayouts[][2] = {{1, 0}, {2, 1}, {3, 2}, {5, 5}, {7, 7}, {8, 8}, {9, 9}};
constexpr int kDrawOrder[] = {9, 8, 7, 5, 3, 2, 1};

// The threat level of the card's place; a card whose place was never set,
// or lies outside the map, shows the calm frame rather than stopping the
// draw with an array error.
kiv::Value ThreatFrame(kiv::Frame& frame) {
    kiv::Value place = Self(my_location);
    kiv::Value threat = G(map_threat);
    if (!place.isReal() || !Call(is_array, threat).truth()) return 0;
    if (place.real() < 0 || place.real() >= Call(array_length, threat).real()) return 0;
    return threat[place.int32()];
}

}  // namespace

KIV_SCRIPT(event_draw_basic) {
    Line(1); Self(choice_img) = 0;
             for (const auto& layout : kLayouts)
                 if (Eq(Self(event_choices), layout[0])) {
                     Self(choice_img) = layout[1];
                     break;
                 }
    Line(2); int reduction = 0;
             if (Eq(G(language), 5) && Eq(Self(event_name), Of(kv_object::_transl, evt138)[0])) reduction = 1;
             if (Eq(G(language), 5) && Eq(Self(event_name), Of(kv_object::_transl, evt143)[0])) reduction = 1;
    Line(3); Call(draw_sprite, 115, 77, 0, 0);
    Line(4); Call(draw_sprite, 114, Self(choice_img), Self(xx), Self(yy).get() + 223);
    Line(5); Script(text_init, 7, 0, 0, 0);
    Line(6); Script(draw_text_zel, 37, 11, Call(string_hash_to_newline, Self(event_name)), 0, 2, 0);
    Line(7); if (Eq(Self(tutorial_event), 0)) {
    Line(8);     Script(text_init, Self(my_font), kWhite, 1, 1);
    Line(9);     Self(message_draw) = Call(string_copy, Self(event_flavor), 0, Self(characters));
    Line(10);    Script(draw_text_hext, 365, Self(hh).get() + 142, Self(message_draw), Self(sep).get() - reduction, 283);
             }
    Line(11); if (Call(variable_global_exists, Str("mechanics_threat")).truth() &&
                  Call(variable_global_exists, Str("spell_shroud")).truth()) {
    Line(12);     if (Eq(G(mechanics_threat), 1) && Eq(G(spell_shroud), 0)) {
                      Call(draw_sprite, 243, ThreatFrame(frame), 304, 0);
                  } else {
    Line(13);         Call(draw_sprite, 243, 0, 304, 0);
                  }
              }
    Line(14); Script(text_init, 2, 0, 1, 1);
    Line(15); for (int layout : kDrawOrder) {
                  if (!Eq(Self(event_choices), layout) || Call(instance_exists, kv_object::o_cardupgrade).truth()) continue;
                  for (const OptionLine& o : kLines)
                      if (o.layout == layout)
                          Script(event_option, o.tx, o.ty, Self(event)[o.entry][0], o.x1, o.y1, o.x2, o.y2, o.colour,
                                 o.option);
              }
    Line(16); Script(text_init, 4, kWhite, 2, 0);
              // The count of cards drawn again a pixel to the left, bold:
              // in the spaced font, so its letters do not run together.
              kv_text::Bold(frame, [&] {
    Line(17);     Script(draw_text_zel, 501, 276,
                         Call(string_hash_to_newline,
                              Str("E") + Call(string, Self(numer)) + Str("/") + Call(string, G(eventcards))),
                         0);
    Line(18);     Script(draw_text_zel, 500, 276, Call(string, G(eventcards)), 0);
              });
    Line(19); Script(draw_script_event_location);
    Line(20); Script(draw_cardpack);
    Line(21); Script(draw_timecard);
    return result;
}
