// q008_map: the hospital's floor map, the hub of the hospital mystery. It
// stands in front of the hospital under the town's weather, rolled anew at
// every opening (always the storm at stage 6), with the stage's header,
// sub-header and text, and a row of small buttons: into the hospital, the
// storage box in place, the shop (while the dog lets it open), the rest
// (never at stage 3) and the corridor's look back at the case so far. At
// stage 3 it hands the player the curious package, once.
#include "game/objects/mystery08_15/Mysteries8to15.h"
#include "game/objects/places/Hospital.h"

namespace hospital_floor {

using kv_hospital::Mystery;

const kiv::Value kWhite = 16777215;

kiv::Value Stage(kiv::Frame& frame) { return kv_map::Trigger(frame, 0); }
kiv::Value Weather() { return Of(kv_object::mac_town, weather).get(); }

// The stage's texts, mystery08 entries; -1 keeps the default body text.
struct StageTexts {
    int stage, header, low, text;
};
constexpr StageTexts kStages[] = {
    {1, 12, 18, 24}, {2, 13, 19, -1}, {3, 14, 20, 25}, {4, 15, 21, -1}, {5, 16, 22, -1}, {6, 17, 23, 26},
};

// The buttons along the bottom, in the order they are drawn and hovered.
// The corridor sits in the free slot between "enter" and "bag".
struct Button {
    const char* name;
    int x1;
};
constexpr int kTop = 266, kSize = 17;
constexpr Button kEnter{"enter", 332}, kCorridor{"corridor", 358}, kBag{"bag", 384}, kDog{"dog", 410}, kRest{"rest", 436};

bool DogOffered() { return Eq(G(townstatus_dog), false) && Eq(G(townaction)[1][0], 1); }
bool RestOffered(kiv::Frame& frame) { return Eq(G(townaction)[0][0], 1) && !Eq(Stage(frame), 3); }
// The corridor has a picture and a text from the first step of the case to its last.
bool CorridorOffered() { return Ge(G(mystery_timer), 1) && Le(G(mystery_timer), 7); }

void Offer(kiv::Frame& frame, const Button& b, bool offered) {
    if (offered) Script(clickable, b.x1, kTop, b.x1 + kSize, kTop + kSize, kiv::Value(b.name));
    else Call(draw_sprite_ext, 75, 0, b.x1 - 1, kTop - 1, 19, 19, 0, kWhite, 1);
}
bool Over(kiv::Frame& frame, const Button& b) {
    return Script(check_mousehover, b.x1, kTop, b.x1 + kSize, kTop + kSize).truth();
}
bool Pressed(kiv::Frame& frame, const Button& b) { return kiv::Pressed(frame, b.name); }

void Sheet(kiv::Frame& frame, int sprite, const kiv::Value& image, int y = 0) { Call(draw_sprite, sprite, image, 0, y); }
void Black(kiv::Frame& frame, int image) { Call(draw_sprite_ext, 173, image, 0, 0, 1, 1, 0, 0, 1); }
void Wavy(kiv::Frame& frame, int image, double amplitude, double step, const kiv::Value& phase) {
    Script(draw_wavy, 0, 0, 173, image, amplitude, step, phase);
}

// The sky of the town's weather behind the hospital (frame 0 of 329).
void Backdrop(kiv::Frame& frame) {
    const kiv::Value weather = Weather(), sinus = Self(sinus), half = Self(sinus) / kiv::Value(2);
    if (Eq(weather, 1)) {
        Sheet(frame, 173, 7);
        Wavy(frame, 5, 2, 1, sinus);
        Sheet(frame, 329, 0);
        Sheet(frame, 65, Self(step), 10);
        Sheet(frame, 65, Self(step), 138);
    } else if (Eq(weather, 2)) {
        Sheet(frame, 173, 0);
        Wavy(frame, 5, 2, 1, half);
        Sheet(frame, 329, 0);
    } else if (Eq(weather, 3)) {
        Wavy(frame, 11, 1, 0.5, half);
        Wavy(frame, 5, 2, 1, half);
        Sheet(frame, 329, 0);
    } else if (Eq(weather, 4)) {
        Black(frame, 0);
        Wavy(frame, 5, 2, 1, half);
        Sheet(frame, 329, 0);
        Black(frame, 9);
    } else if (Eq(weather, 5)) {
        Sheet(frame, 173, 10);
        Wavy(frame, 5, 2, 1, sinus);
        Sheet(frame, 329, 0);
    } else if (Eq(weather, 6)) {
        Sheet(frame, 173, 25);
        Wavy(frame, 5, 2, 1, sinus);
        Wavy(frame, 26, 2, 1, kiv::Value(0) - sinus);
        Sheet(frame, 329, 0);
    } else {
        Sheet(frame, 173, 0);
        Sheet(frame, 329, 0);
    }
}

// A button not offered is a blank square: its box is not hover-tested at
// all, so it is no button in any frame it is not drawn as one.
kiv::Value Help(kiv::Frame& frame) {
    if (Over(frame, kEnter)) return Script(scrScript, 117, G(LOC_dec));
    if (Over(frame, kBag)) return kv_mystery8_15::T(frame, kv_self::evt_storage, 0);
    if (DogOffered() && Over(frame, kDog)) return Script(scrScript, 118, G(LOC_dec));
    if (RestOffered(frame) && Over(frame, kRest)) return Script(scrScript, 119, G(LOC_dec));
    if (CorridorOffered() && Over(frame, kCorridor)) return kv_hospital::Treatment(frame, 5);
    return Str("");
}

void FloorMap(kiv::Frame& frame) {
    Line(1); Backdrop(frame);
    Line(2); if (Eq(Stage(frame), 3)) Sheet(frame, 329, 2);
    Line(3); Sheet(frame, 329, 1);
    Line(4); Script(text_init, 7, 0, 0, 0);
             Script(draw_text_zel, 37, 11, Self(my_header), 0);
             Script(text_init, 4, kWhite, 1, 0);
             Script(draw_text_zel, 189, 28, Self(low_head), 0);
             Script(text_init, 4, kWhite, 1, 0);
             Script(draw_text_hext, 133, 209, Call(string_hash_to_newline, Self(my_text)), Self(sep), 245);
    Line(5); Offer(frame, kEnter, true);
             Offer(frame, kBag, true);
             Offer(frame, kDog, DogOffered());
             Offer(frame, kRest, RestOffered(frame));
             Offer(frame, kCorridor, CorridorOffered());
    Line(6); Self(shown) = Help(frame);
             Script(text_init, 4, 0, 0, 0);
             Script(draw_text_hext, 330, 250, Self(shown), Self(sep), 245);
    // "enter" leads into the reception: the flag of the return to the upper
    // floor, which the package's hand-over also raises, is put down first, so
    // the reception does not open with the upper floor's text. The screen
    // puts it down on opening all the same.
    Line(7); if (Pressed(frame, kEnter)) {
                 OfQuiet(kv_object::overload, additonal) = 0;
                 Script(thing);
                 G(mystery_trigger).set(3, false);
                 Script(instance_create, 0, 0, kv_object::card_action_treatment);
                 Script(instance_create, 0, 0, kv_object::o_curtain_big);
                 Call(instance_destroy);
             }
             if (Pressed(frame, kRest)) {
                 Script(thing);
                 Call(instance_destroy);
                 Script(instance_create, 0, 0, kv_object::card_action_rest);
             }
             if (Pressed(frame, kDog)) {
                 OfQuiet(kv_object::overload, additonal) = 0;
                 Script(thing);
                 Script(instance_create, 0, 0, kv_object::card_shop);
                 Script(instance_create, 0, 0, kv_object::o_curtain_big);
                 Call(instance_destroy);
             }
             if (Pressed(frame, kBag)) {
                 Script(thing);
                 Self(tab) = 1;
                 Call(audio_sound_gain, G(music_mystery), kiv::Value(0.6) * G(volume_ini), 0);
                 Script(instance_create, 0, 0, kv_object::o_curtain_square);
                 Script(audio_play_sound_ext, 27, 1, 0);
             }
             // The corridor opens behind its own curtains and leads back here.
             if (Pressed(frame, kCorridor)) {
                 Script(thing);
                 Call(instance_destroy);
                 Script(instance_create, 0, 0, kv_object::q008_hospitalcorridor);
             }
}

}  // namespace hospital_floor

KIV_EVENT(q008_map, Create_0) {
    Line(1); Script(click_init);
             Self(sinus) = 0;
             Self(step) = 0;
             Self(thing_pressed) = Str("");
    Line(2); kiv::Value text = hospital_floor::Mystery(frame, 11);
    Line(3); OfQuiet(kv_object::mac_town, weather) = Call(choose, 0, 1, 2, 4, 6);
    // A stage outside the table keeps the default text under empty headers.
    Line(4); Self(my_header) = Str("");
             Self(low_head) = Str("");
             Self(my_text) = text;
             for (const hospital_floor::StageTexts& s : hospital_floor::kStages) {
                 if (!Eq(hospital_floor::Stage(frame), s.stage)) continue;
                 if (s.stage == 3 && Eq(G(item_curiouspackage), 0) && Eq(kv_map::Trigger(frame, 3), false)) {
                     Script(newcard_item, kv_object::itm_048_curiouspackage);
                     G(mystery_trigger).set(3, true);
                 }
                 Self(my_header) = hospital_floor::Mystery(frame, s.header);
                 Self(low_head) = hospital_floor::Mystery(frame, s.low);
                 Self(my_text) = s.text < 0 ? text : hospital_floor::Mystery(frame, s.text);
                 if (s.stage == 6) OfQuiet(kv_object::mac_town, weather) = 4;
             }
    Line(5); Self(tab) = 0;
}

KIV_EVENT(q008_map, Step_0) {
    Line(1); Script(click_load);
    Line(2); Self(sinus) += 0.1;
             Self(step) += 0.5;
}

KIV_EVENT(q008_map, Draw_0) {
    // Drawn in the run's palette, as every screen of the run is.
    Script(palette_basic);
    if (Eq(Self(tab), 0)) hospital_floor::FloorMap(frame);
    Line(8); if (Eq(Self(tab), 1)) {
                 Script(scriptstorage_basic);
                 if (Eq(Self(thing_pressed), Str("back"))) {
                     Script(thing);
                     Self(tab) = 0;
                     Call(audio_sound_gain, G(music_mystery), kiv::Value(1) * G(volume_ini), 0);
                     Script(instance_create, 0, 0, kv_object::o_curtain_square);
                 }
             }
}

// The debug key steps the weather through all seven skies.
KIV_EVENT(q008_map, KeyPress_68) {
    Line(1); if (Eq(G(debug), 1)) {
                 kiv::Value weather = hospital_floor::Weather();
                 OfQuiet(kv_object::mac_town, weather) = Lt(weather, 5) ? weather + kiv::Value(1) : kiv::Value(0);
             }
}
