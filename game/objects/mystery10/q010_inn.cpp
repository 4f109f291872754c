// q010_inn: the festival's inn, an event card with no stat tests: the hot
// spring, a rest whose doom cost rises with every rest of the mystery, and,
// while the inn's episode is open, a third option that stays locked until
// the painting in the card's picture has been examined. Examining it logs a
// line and opens the inn afresh with the option unlocked; the option costs
// reason, grants its achievement once and closes the episode. The card's
// alarms are its parent's (o_event).
#include "game/scripts/mystery10/Festival.h"

using kv_festival::Text;
using kv_festival::Trigger;

namespace {

// One option of a layout: its label's option, the label's place, the box
// and the label's colour; the last is the option number the box answers to.
struct Option {
    int layout, label, textX, textY, x1, y1, x2, y2;
    double colour;
    int index;
};
constexpr Option kOptions[] = {
    {7, 1, 90, 248, 5, 223, 170, 274, 0, 1},   {7, 2, 258, 248, 173, 223, 338, 274, 0, 2},
    {7, 3, 425, 248, 341, 223, 506, 274, 16777215, 7},
    {3, 1, 90, 248, 5, 223, 170, 274, 0, 1},   {3, 2, 258, 248, 173, 223, 338, 274, 0, 2},
    {3, 3, 425, 248, 341, 223, 506, 274, 0, 3},
    {2, 1, 128, 248, 5, 223, 254, 274, 0, 1},  {2, 2, 384, 248, 257, 223, 506, 274, 0, 2},
    {1, 1, 256, 248, 5, 223, 506, 274, 0, 1},
};

// The option panel's frame by layout.
constexpr int kPanel[][2] = {{1, 0}, {2, 1}, {3, 2}, {7, 7}};

// The button frames by layout: one box, two halves or three thirds.
struct Box {
    int x1, y1, x2, y2;
};
constexpr Box kOne[] = {{5, 223, 506, 274}};
constexpr Box kTwo[] = {{5, 223, 254, 274}, {257, 223, 506, 274}};
constexpr Box kThree[] = {{5, 223, 170, 274}, {173, 223, 338, 274}, {341, 223, 506, 274}};

// The shadow's frames in the order they are tested, each drawn once
// `eye_shadow` is past its mark; later ones lie on top.
constexpr double kShadow[][2] = {{2, 2}, {1.8, 5}, {1.6, 6}, {1.4, 7}, {1.2, 8}, {1, 9}, {0.8, 10}};

kiv::Value Stat(kiv::Frame& frame, int i) { return kv_text::Transl(frame, kv_self::transl_stats.id, i); }
kiv::Value Resolve(kiv::Frame& frame) { return kv_text::Transl(frame, kv_self::evt_resolve.id, 0); }

}  // namespace

KIV_EVENT(q010_inn, Create_0) {
    Line(1); Script(click_init);
             Script(event_status_ini);
    Line(2); Script(event_init, Str("INN"), Str("festival"), 128, 0, Str("zovar"), 3);
    Line(3); Self(event_look) = 15;
             Self(thing_pressed) = Str("");
             Self(eye_shadow) = 0;
    Line(4); Self(card) = kiv::TargetVar(kv_object::_transl, kv_self::trn_mystery10.id).getOr(kiv::Value());
             Self(event_name) = Text(frame, 4);
             Self(event_flavor) = Text(frame, 5);
    Line(5); Script(event_button, 1, Text(frame, 9), 12, Str("story"));
             Script(event_button, 2, Text(frame, 10), 12, Str("story"));
    Line(6); if (Eq(Trigger(1), 0)) {
                 if (Gt(Trigger(0), 0)) {
                     Self(event_choices) = 3;
                     Script(event_button, 3, Text(frame, 8), 12, Str("story"));
                 } else {
                     Self(event_choices) = 7;
                     Script(event_button, 3, Text(frame, 7), 12, Str("story"));
                 }
             }
    Line(7); if (Eq(Trigger(1), 1) || Eq(Trigger(1), 2)) Self(event_choices) = 2;
    Line(8); Self(flavor_success).set(2, Text(frame, 13));
             Self(flavor_success).set(3, Text(frame, 12));
}

KIV_EVENT(q010_inn, Step_0) {
    Line(1); Script(click_load);
             Script(event_step);
             Self(eye_shadow) += 0.08;
}

KIV_EVENT(q010_inn, Mouse_53) {
    Line(1); if (!Eq(G(warstwa), 1)) return;
    Line(2); Script(event_choice);
    Line(3); if (Eq(Self(event_choices), 1) && Eq(Self(button_pressed), 1)) Script(event_generic);
    Line(4); if (!Gt(Self(event_choices), 1)) return;
    // The hot spring takes the inn's place.
    Line(5); if (Eq(Self(button_pressed), 1)) {
                 Script(new_card);
                 Call(instance_destroy);
                 Script(instance_create, 0, 0, kv_object::q010_onsen);
             }
    // The rest: a little stamina and reason back, for the mystery's rising doom.
    Line(6); if (Eq(Self(button_pressed), 2)) {
                 Self(text_up) = Str("");
                 Script(new_card);
                 Script(event_success, 2, Str("resolve"));
                 Script(event_stamina_loss, -1);
                 Script(event_reason_loss, -1);
                 Script(event_end, Resolve(frame));
                 G(mystery_rested) = 1;
    Line(7);     Script(log, Text(frame, 30) + Str(" (+") + Call(string, 1) + Str(" ") + Stat(frame, 0) + Str(" / +") +
                                 Call(string, 1) + Str(" ") + Stat(frame, 1) + Str(")"));
    Line(8);     Script(log, Text(frame, 31) + Str(" (+") + Call(string, Trigger(5)) + Str("% ") + Stat(frame, 2) + Str(")"));
    Line(9);     kv_festival::ChargeRest(frame);
             }
    // The unlocked third option closes the inn's episode.
    Line(10); if (Eq(Self(button_pressed), 3) && Eq(Self(event_choices), 3)) {
                  Self(text_up) = Str("");
                  Script(new_card);
                  if (Eq(G(achiev)[1][4], Str(""))) Script(achievement_unlock, 1, 4);
    Line(11);     Script(event_success, 3, Str("resolve"));
                  Self(text_up) = Str("");
                  Script(event_reason_loss, 2);
                  Script(instance_create, 0, 0, kv_object::o_splatter);
    Line(12);     Self(eye_shadow) = 0;
                  G(mystery_trigger).set(1, 1);
                  Self(event_look) = 17;
                  Script(event_end, Resolve(frame));
              }
}

KIV_EVENT(q010_inn, Draw_0) {
    // Deeper than the hub, drawn first in its frame, whose start clears the palette's stage: it sets the run's palette.
    Script(palette_basic);
    const kiv::Value white = 16777215;
    const kiv::Value cardY = Self(yy) + Self(hh);
    Line(1); Script(gamepad_click);
    Line(2); Script(draw_wavy, 16, kiv::Value(53) + Self(hh), 93, Self(event_image), kiv::Value(4) - kiv::Value(4) * Self(amp_mix),
                    Self(freq), 0);
    Line(3); Call(draw_sprite_ext, 115, 18, Self(xx), cardY, 1, 1, 0, white, 1);
    Line(4); for (const auto& s : kShadow)
                 if (Gt(Self(eye_shadow), s[0])) {
                     Call(draw_sprite_ext, 77, s[1], Self(xx) + kiv::Value(74), cardY + kiv::Value(54), 1, 1, 0, white, 1);
                     Call(draw_sprite_ext, 77, s[1], Self(xx) + kiv::Value(74), cardY + kiv::Value(118), 1, 1, 0, white, 1);
                 }
    Line(5); Call(draw_sprite_ext, 115, Self(event_look), Self(xx), cardY, 1, 1, 0, white, 1);
    Line(6); for (const auto& p : kPanel)
                 if (Eq(Self(event_choices), p[0]))
                     Call(draw_sprite_ext, 114, p[1], Self(xx), cardY + kiv::Value(223), 1, 1, 0, white, 1);
    Line(7); Script(text_init, 7, 0, 0, 0);
             Script(draw_text_zel, 37, 11, Call(string_hash_to_newline, Self(event_name)), 0, 2, 0);
    Line(8); Script(text_init, 2, white, 1, 1);
             Self(message_draw) = Call(string_copy, Self(event_flavor), 0, Self(characters));
             Script(draw_text_event, 362, kiv::Value(140) + Self(hh), Call(string_hash_to_newline, Self(message_draw)), 0);
    // The painting in the picture, while the inn's episode is open and it is unexamined.
    Line(9); if (Eq(Trigger(1), 0) && Eq(Trigger(0), 0)) Script(clickable, 153, 30, 193, 112, Str("painting"));
    Line(10); if (Eq(Self(thing_pressed), Str("painting"))) {
                  Script(log, Text(frame, 11));
                  G(mystery_trigger).set(0, 1);
                  Self(thing_pressed) = Str("");
                  Call(instance_destroy);
                  Script(instance_create, 0, 0, kv_object::q010_inn);
              }
    Line(11); Call(draw_set_colour, 0);
    Line(12); if (!Call(instance_exists, kv_object::o_cardupgrade).truth())
                  for (const Option& o : kOptions)
                      if (Eq(Self(event_choices), o.layout))
                          Script(event_option, o.textX, o.textY, Self(event)[o.label][0], o.x1, o.y1, o.x2, o.y2, o.colour, o.index);
    Line(13); Script(text_init, 4, 0, 2, 0);
              Script(draw_text_zel, Self(xx) + Self(room_width) / kiv::Value(2) - kiv::Value(5), cardY + kiv::Value(275),
                     Call(string_hash_to_newline, Str("E") + Call(string, Self(numer)) + Str("/") + Call(string, G(eventcards))), 0);
    Line(14); Script(draw_script_event_location);
              Script(draw_cardpack);
              Script(draw_timecard);
    Line(15); auto frames = [&](const Box* boxes, int n) {
                  for (int i = 0; i < n; ++i) Script(script_button, boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2);
              };
              if (Eq(Self(event_choices), 1)) frames(kOne, 1);
              if (Eq(Self(event_choices), 2)) frames(kTwo, 2);
              if (Eq(Self(event_choices), 3) || Eq(Self(event_choices), 7)) frames(kThree, 3);
}
