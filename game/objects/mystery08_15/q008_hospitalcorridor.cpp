// q008_hospitalcorridor: the hospital corridor, an interlude of the hospital
// mystery. Its picture and text follow the case's progress, step by step;
// its one button, tested on the pointer alone, leads back to the floor map.
// The floor map's corridor button opens it.
#include "game/objects/mystery08_15/Mysteries8to15.h"
#include "game/objects/places/Hospital.h"

namespace hospital_corridor {

// The picture frame and the mystery08 entry of progress steps 1 to 7.
struct Step {
    int image, text;
};
constexpr Step kSteps[8] = {{0, 0}, {2, 10}, {2, 11}, {2, 11}, {2, 12}, {2, 13}, {2, 12}, {3, 14}};

}  // namespace hospital_corridor

KIV_EVENT(q008_hospitalcorridor, Create_0) {
    Line(1); Script(instance_create, 0, 0, kv_object::o_curtain_big);
             Script(instance_create, 0, 0, kv_object::o_curtain);
}

KIV_EVENT(q008_hospitalcorridor, Draw_0) {
    // Drawn in the run's palette, as every screen of the run is.
    Script(palette_basic);
    Line(1); for (int t = 1; t <= 7; ++t) {
                 if (!Eq(G(mystery_timer), t)) continue;
                 int image = hospital_corridor::kSteps[t].image;
                 // Without the package the fourth step's picture is the other one.
                 if (t == 4 && !Gt(G(item_curiouspackage), 0)) image = 3;
                 Call(draw_sprite, Self(sprite_index), image, 0, 0);
                 Script(text_init, 2, 16777215, 1, 0);
                 Call(draw_text, 371, 105, Call(string_hash_to_newline, kv_hospital::Mystery(frame, hospital_corridor::kSteps[t].text)));
                 Script(text_init, 2, 0, 1, 1);
                 Call(draw_text, 441, 266, Script(scrScript, 12, G(LOC_ui)));
                 Script(script_button, 379, 253, 507, 283);
             }
    Line(2); if (Call(mouse_check_button_pressed, 1).truth() && Lt(kiv::Value(379), Self(mouse_x)) &&
                 Lt(Self(mouse_x), kiv::Value(507)) && Lt(kiv::Value(253), Self(mouse_y)) && Lt(Self(mouse_y), kiv::Value(283))) {
                 Call(instance_destroy);
                 Script(instance_create, 0, 0, kv_object::q008_map);
                 Script(audio_play_sound_ext, 42, 1, 0);
             }
}
