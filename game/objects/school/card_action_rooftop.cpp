// card_action_rooftop: the school rooftop, up from the gossip screen. Each
// opening logs a hint at two steps of the run's ritual; two buttons only
// add lines to the log under the page curtain, the third goes back down to
// the gossip screen (which charges its own entry again). The rooftop itself
// costs nothing and changes no run state; it has no fade and no shake.
#include "game/objects/school/LocationScreen.h"

namespace {

kiv::Value RoofText(kiv::Frame& frame, int i) { return kv_location::Text(frame, kv_self::trnsl_add_other, i); }

// The move a ritual step asks for: row 119 of the combat grid (the clap) for
// 0, row 117 (the bow) for 1; a step of any other value has no word.
kiv::Value StepWord(kiv::Frame& frame, const kiv::Value& step) {
    if (Eq(step, 0)) return Script(scrScript, 119, G(LOC_cbt));
    if (Eq(step, 1)) return Script(scrScript, 117, G(LOC_cbt));
    return Str("");
}

// The town's weather and rain frame; the town object stays alive, hidden,
// through a mystery, but a rooftop without it shows the dry sky.
kiv::Value Weather(kiv::Frame& frame) {
    (void)frame;
    return Of(kv_object::mac_town, weather).getOr(0);
}

struct Option {
    int x1, x2;
    const char* name;
};
const Option kOptions[3] = {{10, 27, "optiona"}, {30, 47, "optionb"}, {50, 67, "optionc"}};

}  // namespace

KIV_EVENT(card_action_rooftop, Create_0) {
    // The depth table leaves the rooftop at the pop-ups' own depth (0), where
    // the newer instance draws first: the hint logged below would lie under
    // the screen. It sits just under them, still over the town (5).
             Self(depth) = 1;
    Line(1); Script(click_init);
    Line(2); Self(option_a) = RoofText(frame, 2);
             Self(option_b) = RoofText(frame, 3);
             Self(option_c) = RoofText(frame, 4);
    Line(3); Self(thing_pressed) = Str("");
    Line(4); kiv::Value steps = G(ritual)[0];
             Script(log, Script(scrScript, 127, G(LOC_dec)) + Str(": <<") + StepWord(frame, steps[1]) + Str("... ") +
                             StepWord(frame, steps[2]) + Str("...>>"));
}

KIV_EVENT(card_action_rooftop, Step_0) {
    Line(1); Script(click_load);
}

KIV_EVENT(card_action_rooftop, Draw_0) {
    // Drawn in the run's palette, as every screen of the run is.
             Script(palette_basic);
    Line(1); Call(draw_sprite, 173, 0, 0, 0);
    Line(2); Script(script_weather_draw, 2);
    Line(3); Call(draw_sprite, 34, 0, 0, 0);
    Line(4); if (Eq(Weather(frame), 1)) {
                 kiv::Value step = Of(kv_object::mac_town, step).getOr(0);
                 Call(draw_sprite, 65, step, 0, 10);
                 Call(draw_sprite, 65, step, 0, 138);
             }
    Line(5); Call(draw_sprite, 34, 1, 0, 0);
    Line(6); for (const Option& o : kOptions) Script(clickable, o.x1, 258, o.x2, 275, kiv::Value(o.name));
    Line(7); if (Pressed(frame, "optionb")) {
                 Script(thing);
                 Script(log, RoofText(frame, 5));
                 Script(instance_create, 0, 0, kv_object::o_curtain_event);
             }
             if (Pressed(frame, "optiona")) {
                 Script(thing);
                 Script(log, RoofText(frame, 6));
                 Script(log, RoofText(frame, 7));
                 Script(instance_create, 0, 0, kv_object::o_curtain_event);
             }
    Line(8); if (kv_location::Over(frame, 10, 258, 27, 275)) Self(seen) = Self(option_a);
             else if (kv_location::Over(frame, 30, 258, 47, 275)) Self(seen) = Self(option_b);
             else if (kv_location::Over(frame, 50, 258, 67, 275)) Self(seen) = Self(option_c);
             else Self(seen) = Str("");
             if (Pressed(frame, "optionc")) {
                 Script(thing);
                 Call(instance_destroy);
                 Script(instance_create, 0, 0, kv_object::card_actiongossip);
             }
    Line(9); Script(text_init, 4, 0, 1, 1);
             Script(draw_text_zel, 169, kiv::Value(267) + G(newvalign)[2], Self(seen), 1);
}
