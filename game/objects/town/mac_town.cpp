// mac_town: the town hub between mysteries, placed by the run's room. Its
// creation picks the weather of this visit; its step moves the town's
// waves, parallax and blink timer; its draw paints the backdrop of the
// weather with the town's layers, the top bar with its hotspots (the way
// home, the lighthouse, the tutorial and the pending town statuses) and
// acts on them: leaving the town hides the hub instead of ending it.
#include "game/PendingReport.h"
#include "game/Switches.h"
#include "game/scripts/town/TownTexts.h"

namespace {

void Sheet(kiv::Frame& frame, int image, const kiv::Value& x = kiv::Value(0), const kiv::Value& y = kiv::Value(0)) {
    Call(draw_sprite, Self(sprite_index), image, x, y);
}
void Black(kiv::Frame& frame, int image) { Call(draw_sprite_ext, Self(sprite_index), image, 0, 0, 1, 1, 0, 0, 1); }
void Wavy(kiv::Frame& frame, int image, double amplitude, double step, const kiv::Value& phase) {
    Script(draw_wavy, 0, 0, Self(sprite_index), image, amplitude, step, phase);
}
// Sprite 65, the weather 1 band, at the frame the step counter has reached.
void Band(kiv::Frame& frame) {
    Call(draw_sprite, 65, Self(step), 0, 10);
    Call(draw_sprite, 65, Self(step), 0, 138);
}
void Town(kiv::Frame& frame) { Script(towndraw, Str("town")); }
void Status(kiv::Frame& frame) { Script(towndraw, Str("status")); }
void Ui(kiv::Frame& frame) { Script(towndraw, Str("ui")); }

// The backdrop of the weather, with the town's three layers in between.
void Backdrop(kiv::Frame& frame) {
    kiv::Value half = Self(sinus) / kiv::Value(2);
    if (Eq(G(endless_mode), 1)) {
        Wavy(frame, 14, 2, 1, half);
        Wavy(frame, 27, 1, 2, half);
        Wavy(frame, 5, 2, 1, Self(sinus));
        Sheet(frame, 13);
        Band(frame);
        Sheet(frame, 15);
        Sheet(frame, 4);
        return;
    }
    if (Ne(G(mystery_solved)[1], 0) && Ne(G(mystery_solved)[2], 0) && Ne(G(mystery_solved)[3], 0) &&
        Ne(G(mystery_solved)[4], 0) && Ne(G(mystery_solved)[5], 0)) {
        Wavy(frame, 14, 2, 1, half);
        Wavy(frame, 5, 2, 1, Self(sinus));
        Town(frame), Status(frame), Ui(frame);
        return;
    }
    kiv::Value weather = Self(weather);
    if (Eq(weather, 0)) {
        Sheet(frame, 0);
        Sheet(frame, 1, kiv::Value(266) - Self(xxx));
        Wavy(frame, 5, 2, 1, half);
        Wavy(frame, 37, 1, 2, half);
        Town(frame), Status(frame), Ui(frame);
    } else if (Eq(weather, 1)) {
        Sheet(frame, 7);
        Wavy(frame, 5, 2, 1, Self(sinus));
        Wavy(frame, 37, 1, 2, half);
        Town(frame);
        Band(frame);
        Status(frame), Ui(frame);
    } else if (Eq(weather, 2)) {
        Sheet(frame, 0);
        Wavy(frame, 5, 2, 1, half);
        Wavy(frame, 37, 1, 2, half);
        Town(frame), Status(frame), Ui(frame);
    } else if (Eq(weather, 3)) {
        Wavy(frame, 11, 1, 0.5, half);
        Wavy(frame, 5, 2, 1, half);
        Wavy(frame, 37, 1, 2, half);
        Town(frame), Status(frame), Ui(frame);
    } else if (Eq(weather, 4)) {
        Black(frame, 0);
        Wavy(frame, 5, 2, 1, half);
        Wavy(frame, 37, 1, 2, half);
        Town(frame);
        Black(frame, 9);
        if (Eq(G(townstatus_roadsclosed), 1)) Sheet(frame, 24, 0, Self(parallax)[2]);
        Status(frame), Ui(frame);
    } else if (Eq(weather, 5)) {
        Sheet(frame, 10);
        Wavy(frame, 5, 2, 1, Self(sinus));
        Wavy(frame, 37, 1, 2, half);
        Town(frame), Status(frame), Ui(frame);
    } else if (Eq(weather, 6)) {
        Sheet(frame, 25);
        Wavy(frame, 5, 2, 1, Self(sinus));
        Wavy(frame, 37, 1, 2, half);
        Wavy(frame, 26, 2, 1, kiv::Value(0) - Self(sinus));
        Town(frame), Status(frame), Ui(frame);
    }
}

// A screen the town leaves for that is not built yet says so, and the town
// shows again rather than leaving the player before an empty screen.
void BackIfNotBuilt(kiv::Frame& frame, int32_t screen) {
    if (!kv_pending::ObjectPending(screen)) return;
    Call(instance_destroy, screen);
    Self(visible) = true;
}

// Leaving for the lighthouse ("lighthouse" and "vekstory").
void ToTheLighthouse(kiv::Frame& frame) {
    Self(visible) = false;
    Call(io_clear);
    Self(thing_pressed) = Str("");
    Script(instance_create, 0, 0, kv_object::o_lighthouse);
    Call(audio_sound_pitch, 56, 0.7);
    Script(instance_create, 0, 0, kv_object::o_curtain);
    BackIfNotBuilt(frame, kv_object::o_lighthouse);
}

}  // namespace

KIV_EVENT(mac_town, Create_0) {
    Line(1); if (Eq(G(achiev)[8][6], Str(kv_token::kAchiev[8][6]))) G(townaction).set(5, 0, 1);
    Line(2); Self(pre_save) = false;
    Line(3); Script(click_init);
    Line(4); Self(xxx) = 0;
             Self(logo_index) = 0;
    Line(5); G(backstory_reminder) = true;
    Line(6); Self(thing_pressed) = Str("");
    Line(7); Self(sinus) = 0;
    Line(8); Self(weather) = Call(choose, 0, 5);
    Line(9); Self(step) = 0;
    Line(10); if (Eq(G(seedcode), 1)) Self(weather) = 1;
    Line(11); Self(check_timer) = 30;
              Self(check_visible) = false;
              Self(city_built) = false;
    Line(12); Self(parallax).set(0, 0);
              Self(parallax).set(1, 0);
              Self(parallax).set(2, 0);
    Line(13); if (Eq(G(vekdemo), 1)) {
                  Self(weather) = 1;
                  Self(alarm).set(0, 1);
              }
}

KIV_EVENT(mac_town, Alarm_0) {
    Line(1); int32_t n = G(townstatus_count).get().int32();
             kiv::Value texts = Of(kv_object::_transl, transl_vek).getOr(kiv::Value());
             G(townstatus).set(n, 0, Call(is_array, texts).truth() ? texts[3] : kiv::Value(Str("")));
             G(townstatus).set(n, 1, 6);
    Line(2); G(townstatus_count) += 1;
}

KIV_EVENT(mac_town, Step_0) {
    Line(1); Script(click_load);
    Line(2); Self(xxx) += 0.2;
             Self(sinus) += 0.1;
             Self(logo_index) += 0.1;
    Line(3); Self(step) += 0.5;
             if (Gt(Self(step), 6)) Self(step) = 0;
    Line(4); Self(parallax).set(0, kiv::Value(0) * Self(mouse_y) / kiv::Value(512));
             Self(parallax).set(1, Self(mouse_y) / kiv::Value(512));
             Self(parallax).set(2, kiv::Value(4) * Self(mouse_y) / kiv::Value(512));
    Line(5); Self(check_timer) -= 1;
             if (Eq(Self(check_timer), 0)) {
                 Self(check_timer) = 15;
                 Self(check_visible) = !Self(check_visible).truth();
             }
}

KIV_EVENT(mac_town, Mouse_53) {
    Line(1); Script(gamepad_click);
}

KIV_EVENT(mac_town, Draw_0) {
    // The old god's card covers the town as the summoning ends: the town is
    // held back under it, so no unseen hotspot of the town takes its clicks.
             if (Call(instance_exists, kv_object::cardgod_zavadev).truth()) return;
    // Drawn in the run's palette, as every screen of the run is.
             Script(palette_basic);
    Line(1); bool planner = Eq(G(achiev)[8][3], Str(kv_token::kAchiev[8][3]));
             bool busy = !(Eq(G(unread_status), 0) && Eq(G(warstwa), 0) && !Call(instance_exists, kv_object::obj_basictutorial).truth() &&
                           !Call(instance_exists, kv_object::evt_083_therewasahole).truth() &&
                           Eq(Of(kv_object::o_newgod, endscreen).getOr(0), false) &&
                           // A town announcement waits for its close box:
                           // left open, it stayed over every screen the
                           // town's buttons led to.
                           !Call(instance_exists, kv_object::o_combatmessage_big).truth());
    Line(2); Backdrop(frame);
    Line(3); Script(text_init, 2, 0, 0, 0);
    Line(4); if (Eq(G(trailer), 0) && Eq(G(vekdemo), 0) && Eq(Self(pre_save), false)) {
                 Call(draw_text, 31, 11, Call(string_hash_to_newline, kv_town::Transl(frame, kv_self::townmenu, 0, 41, G(LOC_home))));
                 // The home glyph stands at the home button's right end,
                 // clear of the tutorial's notice that starts at x 164.
                 if (Eq(G(unread_status), 0)) Script(gamepad_anchor, Str("triangle"), 88, 17.5, 147, 10, 0);
                 if (Eq(G(unread_status), 0)) Script(gamepad_anchor, Str("square"), 420, 17.5, 483, 10, 1);
                 if (!busy) Script(clickable, 6, 6, 170, 29, Str("home"));
                 if (Eq(G(endless_mode), 0)) {
                     Call(draw_text, 361, 11, Call(string_hash_to_newline, kv_town::Transl(frame, kv_self::townmenu, 1, 42, G(LOC_home))));
                     if (!busy) Script(clickable, 338, 6, 502, 29, Str("lighthouse"));
                 }
                 if (Eq(G(general_tutorial)[0], true) && Eq(G(endless_mode), 0)) {
                     Script(text_init, 2, 16777215, 1, 0);
                     Script(draw_text_hext, 255, 9, Script(scrScript, 212, G(LOC_home)), Self(sep), 300);
                     if (!busy) Script(clickable, 164, 8, 343, 33, Str("general_tutorial"));
                     if (Eq(Self(thing_pressed), Str("general_tutorial"))) {
                         Script(thing);
                         G(general_tutorial).set(0, false);
                         Script(instance_create, 0, 0, kv_object::o_curtain_white);
                         Script(instance_create, 0, 0, kv_object::obj_basictutorial);
                         G(backstory_reminder) = false;
                     }
                 }
                 if (Gt(G(unread_status), 0)) {
                     Script(text_init, 2, 16777215, 1, 0);
                     Script(draw_text_hext, 254, kiv::Value(10) - G(newvalign)[4],
                            kv_town::Transl(frame, kv_self::trnsl_statusstir, 0, 315, G(LOC_perk)), Self(sep), 215);
                     if (Eq(G(warstwa), 0) && Eq(Of(kv_object::o_newgod, endscreen).getOr(0), false))
                         Script(clickable, 144, 8, 363, 33, Str("newchapter"));
                 }
                 if (Eq(Self(thing_pressed), Str("newchapter"))) {
                     Script(thing);
                     Call(audio_sound_gain, 56, G(volume_ini), 0);
                     Script(instance_create, 0, 0, kv_object::tentacle_up);
                     Script(instance_create, 0, 0, kv_object::o_effect_bloodsplat);
                     Script(audio_play_sound_ext, 70, 1, 0);
                     OfQuiet(kv_object::o_newgod, tab) = Str("TOWN");
                     G(unread_status) -= 1;
                     Script(instance_create, 0, 0, kv_object::o_curtain_white);
                     Script(new_townstatus);
                     // The status's card is its own object; until it is
                     // built it says so, and the status holds all the same.
                     kv_pending::ObjectPending(kv_object::o_combatmessage_big);
                 }
             }
    Line(5); if (Eq(G(vekdemo), 1)) {
                 Script(text_init, 2, 0, 0, 0);
                 Script(draw_text_hext, 29, 11, kv_town::Transl(frame, kv_self::transl_vek, 2, 211, G(LOC_home)), Self(sep), 300);
                 if (Eq(G(warstwa), 0) && !busy) Script(clickable, 6, 6, 170, 29, Str("vekstory"));
             }
    Line(6); bool card = Call(instance_exists, kv_object::o_card).truth();
             bool hole = Call(instance_exists, kv_object::evt_083_therewasahole).truth();
             if (Eq(Self(thing_pressed), Str("vekstory")) && Eq(G(warstwa), 0) && !card && Eq(Self(visible), true))
                 ToTheLighthouse(frame);
             if (Eq(Self(thing_pressed), Str("lighthouse")) && Eq(G(warstwa), 0) && !card && !hole && Eq(Self(visible), true))
                 ToTheLighthouse(frame);
             if (Eq(Self(thing_pressed), Str("home")) && Eq(G(warstwa), 0) && !card && !hole && Eq(Self(visible), true)) {
                 G(general_tutorial).set(0, false);
                 Self(visible) = false;
                 Call(io_clear);
                 Self(thing_pressed) = Str("");
                 if (planner && Eq(Self(city_built), true)) {
                     Script(instance_create, 0, 0, kv_object::card_mailbox);
                 } else if (planner) {
                     Script(instance_create, 0, 0, kv_object::o_cityplanning);
                     Self(city_built) = true;
                 } else {
                     Script(instance_create, 0, 0, kv_object::card_mailbox);
                 }
                 G(backstory_reminder) = false;
                 BackIfNotBuilt(frame, Call(instance_exists, kv_object::o_cityplanning).truth() ? kv_object::o_cityplanning
                                                                                                 : kv_object::card_mailbox);
             }
    Line(7); if (Lt(Self(logo_index), 7)) Call(draw_sprite, 252, Self(logo_index), 256, kiv::Value(142) + Self(logo_index));
    Line(8); Script(text_init, 2, 0, 0, 0);
             if (Eq(G(debug), 1)) Script(draw_text_zel, 5, 5, Call(string, G(difficulty)), 1);
}
