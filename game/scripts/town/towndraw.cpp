// towndraw(layer): three layers of the town hub, drawn from the hub's own
// sheet: "town" (the places and the statuses that change them), "status"
// (the burned town) and "ui" (the hub's interface or its save prompt, the
// backstory and mechanics reminders with their close buttons, the debug
// line). The "ui" layer acts on its own buttons in the same call.
#include "game/kiv.h"

namespace {

void Sheet(kiv::Frame& frame, int image, const kiv::Value& y = kiv::Value(0)) {
    Call(draw_sprite, Self(sprite_index), image, 0, y);
}

void Wavy(kiv::Frame& frame, int image, const kiv::Value& y, double amplitude, double step, const kiv::Value& phase) {
    Script(draw_wavy, 0, y, Self(sprite_index), image, amplitude, step, phase);
}

void TownLayer(kiv::Frame& frame) {
    Line(1); Sheet(frame, 19);
    Line(2); Sheet(frame, 18, Self(parallax)[0]);
    Line(3); if (Eq(G(townstatus_arcane), 1)) Wavy(frame, 32, -40, 5, 0.1, kiv::Value(0) - Self(sinus) / kiv::Value(4));
    Line(4); if (Eq(G(townstatus_fumes), 0)) Sheet(frame, 17, Self(parallax)[1]);
             else Sheet(frame, 22, Self(parallax)[1]);
    Line(5); if (Eq(Self(weather), 2)) Sheet(frame, 9);
    Line(6); Wavy(frame, 4, Self(parallax)[2], 1, 0.5, kiv::Value(0) - Self(sinus) / kiv::Value(2));
    Line(7); if (Eq(G(townstatus_roadsclosed), 1)) Sheet(frame, 24, Self(parallax)[2]);
    Line(8); if (Eq(G(townstatus_riots), 1)) Wavy(frame, 23, 0, 1, 0.5, kiv::Value(0) - Self(sinus) / kiv::Value(2));
    Line(9); Call(draw_sprite, 130, 10, 0, 288);
}

void Interface(kiv::Frame& frame) {
    Line(10); if (Eq(G(vekdemo), 0)) Sheet(frame, 3);
              if (Eq(G(vekdemo), 1)) {
                  Sheet(frame, 20);
                  if (Eq(Self(check_visible), true)) Sheet(frame, 29);
              }
    Line(11); if (Gt(G(unread_status), 0)) {
                  Sheet(frame, 21);
                  Script(draw_sprite_tiled_area, 84, 0, 0, 0, 6, 6, 170, 29);
                  Script(draw_sprite_tiled_area, 84, 0, 0, 0, 338, 6, 502, 29);
                  Call(audio_sound_gain, 56, kiv::Value(0.3) * G(volume_ini), 0);
              }
    Line(12); if (Eq(G(general_tutorial)[0], true) && Eq(G(vekdemo), 0)) Sheet(frame, 28);
}

void SavePrompt(kiv::Frame& frame) {
    kiv::Value endscreen = Of(kv_object::o_newgod, endscreen).getOr(0);
    Line(13); Self(xx) = 0;
              Script(mysteryboard_backs);
    Line(14); Sheet(frame, 31);
    Line(15); Script(text_init, 4, 16777215, 1, 0);
    Line(16); if (Eq(G(home_check_save), true))
                  Script(draw_text_hext, 417, 6, Script(scrScript, 154, G(LOC_chl)) + Script(scrScript, 173, G(LOC_ni)), Self(sep), 180);
              else
                  Script(draw_text_hext, 417, 6, Script(scrScript, 155, G(LOC_chl)) + Script(scrScript, 173, G(LOC_ni)), Self(sep), 180);
    Line(17); Script(text_init, 4, 0, 1, 1);
    Line(18); if (Eq(G(home_check_save), true) && Eq(endscreen, false))
                  Script(clickable_text, 326, 265, 414, 282, Str("confirmsave"), 0, G(newvalign)[2], Script(scrScript, 156, G(LOC_chl)));
    Line(19); if (Eq(G(home_check_save), false) && Eq(endscreen, false))
                  Script(clickable_text, 326, 265, 414, 282, Str("nosave"), 0, G(newvalign)[2], Script(scrScript, 157, G(LOC_chl)));
    Line(20); if (Eq(endscreen, false))
                  Script(clickable_text, 420, 265, 508, 282, Str("saveback"), 0, G(newvalign)[2], Script(scrScript, 158, G(LOC_chl)));
    Line(21); if (Eq(Self(thing_pressed), Str("confirmsave"))) {
                  Script(thing);
                  Script(playthrough_save);
              }
    Line(22); if (Eq(Self(thing_pressed), Str("saveback"))) {
                  Script(thing);
                  Self(pre_save) = false;
                  Script(instance_create, 0, 0, kv_object::o_curtain_square);
              }
}

void BackstoryReminder(kiv::Frame& frame) {
    Line(23); Call(draw_sprite, 249, G(backstory), 317, 96);
              Call(draw_sprite, 173, 33, 0, 0);
    Line(24); if (Ne(G(language), 1)) {
                  Script(text_init, 2, 0, 1, 0);
                  Script(draw_text_hext, 403, 140, G(backstory_saved)[0], Self(sep), 125);
                  Script(text_init, 4, 16777215, 1, 0);
                  Script(draw_text_hext, 403, 166, G(backstory_saved)[1], Self(sep) - kiv::Value(1), 195);
              }
    Line(25); if (Eq(G(language), 1)) {
                  Script(text_init, 2, 0, 1, 0);
                  Script(draw_text_hext, 403, 140, G(backstory_saved)[0], Self(sep), 125);
                  Script(text_init, 2, 16777215, 0, 0);
                  Script(draw_text_hext, 306, 166, G(backstory_saved)[1], Self(sep) - kiv::Value(1), 195);
              }
    Line(26); Script(clickable, 485, 253, 499, 267, Str("hidebackstory"));
              if (Eq(Self(thing_pressed), Str("hidebackstory"))) {
                  Script(thing);
                  G(backstory_reminder) = false;
              }
}

void MechanicsReminder(kiv::Frame& frame) {
    Line(27); Call(draw_sprite, 173, 35, 0, 0);
    Line(28); kiv::Value adjust = 0;
              if (Eq(G(language), 1) || Eq(G(language), 2) || Eq(G(language), 3) || Eq(G(language), 4)) adjust = 1;
    Line(29); if (Ne(G(language), 1)) {
                  Script(text_init, 2, 0, 1, 0);
                  Script(draw_text_hext, 142, 123, Script(scrScript, 159, G(LOC_chl)), Self(sep), 200);
                  Script(text_init, 4, 16777215, 1, 0);
                  Script(draw_text_hext, 142, 151, Script(scrScript, 160, G(LOC_chl)), Self(sep) - kiv::Value(1) + adjust, 260);
              }
    Line(30); if (Eq(G(language), 1)) {
                  Script(text_init, 2, 0, 1, 0);
                  Script(draw_text_hext, 142, 123, Script(scrScript, 159, G(LOC_chl)), Self(sep), 200);
                  Script(text_init, 4, 16777215, 0, 0);
                  Script(draw_text_hext, 12, 151, Script(scrScript, 160, G(LOC_chl)), Self(sep) - kiv::Value(1) + adjust, 260);
              }
    Line(31); Script(clickable, 258, 252, 274, 269, Str("hidemech"));
              if (Eq(Self(thing_pressed), Str("hidemech"))) {
                  Script(thing);
                  G(mechanics_reminder) = false;
              }
}

}  // namespace

KIV_SCRIPT(towndraw) {
    if (Eq(Arg(0), Str("ui"))) {
        if (Eq(Self(pre_save), false)) Interface(frame);
        if (Eq(Self(pre_save), true)) SavePrompt(frame);
        if (Eq(G(backstory_reminder), true) && Gt(G(backstory), 0)) BackstoryReminder(frame);
        if (Eq(G(mechanics_reminder), true) && Eq(G(char_portrait), 154)) MechanicsReminder(frame);
        Line(32); if (Eq(G(debug), 1)) {
                      Script(text_init, 2, 0, 0, 0);
                      Call(draw_text, 70, 70, Call(string, G(backstory_reminder)) + Str("/") + Call(string, G(backstory)));
                  }
    }
    if (Eq(Arg(0), Str("status"))) {
        Line(33); if (Eq(G(town_burned), 1)) Wavy(frame, 16, 0, 1, 0.5, kiv::Value(0) - Self(sinus) / kiv::Value(2));
    }
    if (Eq(Arg(0), Str("town"))) TownLayer(frame);
    return result;
}
