// q007_map: the school map, one instance per stage of the school mystery
// (the stage is `mystery_timer`, 1 to 8). Its Create sets up whatever stage
// it finds, so a map made on a return from the storage box (which lowers the
// stage only after the map is made) sets up the next stage's values while it
// shows the stage the player left. At stage 7 it knocks: first 120 frames
// after it is made, then every 10 to 50 frames, each knock shaking the
// screen. Its Draw shows the locker view while the player hides there, or
// else the screen of each stage it finds in turn, so a press that changes
// the stage draws the next stage in the same frame.
#include "game/scripts/mystery07/School.h"

KIV_EVENT(q007_map, Create_0) {
    Line(1); Self(ttimage) = 18;
             Self(event_location) = Str("");
             Self(peek) = 0;
    Line(2); Self(icona) = Call(choose, 0, 1);
             Self(iconb) = Call(choose, 0, 1);
             Self(iconc) = Call(choose, 0, 1);
             Self(icond) = Call(choose, 0, 1);
             Self(icone) = Call(choose, 0, 1);
             Self(icon_run) = false;
             Self(icon_timer) = -30;
             Self(icon_phase) = 0;
             Self(sacred_symbol) = 0;
    Line(3); Self(tText) = kv_school::Trn(frame, 44);
    Line(4); if (Eq(G(debug), 1)) G(timeline) = 1;
    Line(5); Self(hold) = 0;
             Self(xxmouse).set(0, 0);
             Self(xxmouse).set(1, 0);
             Self(yyfade) = 0;
             Self(movefade) = 0;
             Self(lock) = 0;
             Self(view_lock) = 0;
             Self(headpillar) = 30;
    Line(6); Self(alarm).set(4, 30);
    Line(7); Self(creep_peek) = Call(choose, 13, 15, 16, 17);
             Self(mystery_item).set(0, Call(choose, Str("roof"), Str("pool")));
    Line(8); Call(mouse_clear, 1);
    Line(9); G(mystery_location) = Str("mystery 07");
    Line(10); Self(hit) = 0;
              Self(image_speed) = 0;
              Self(shake_x) = 0;
              Self(shake_y) = 0;
              Self(alfa) = 0;
              Self(death) = 0;
              Self(imm) = 3;
    Line(11); Script(instance_create, 0, 0, kv_object::o_curtain_event);
              Script(instance_create, 0, 0, kv_object::o_curtain);
              Script(instance_create, 0, 0, kv_object::o_curtain_big);
              Script(instance_create, 0, 0, kv_object::o_curtain_white);
    Line(12); Script(new_card);
    Line(13); Self(hh) = 0;
              Self(death) = 0;
              Self(tlo) = 3;
              Self(freq) = 0;
              Self(amp_mix) = 0;
              Self(button_pressed) = 0;
    Line(14); if (Eq(G(mystery_timer), 1)) {
                  Self(image_index) = 0;
                  Self(my_text) = kv_school::Trnsl(frame, 0);
              }
              if (Eq(G(mystery_timer), 2)) {
                  Self(image_index) = 0;
                  Self(my_text) = kv_school::Trn(frame, 3);
              }
              if (Eq(G(mystery_timer), 3)) Self(image_index) = 0;
              if (Eq(G(mystery_timer), 4) || Eq(G(mystery_timer), 5)) Self(image_index) = 1;
              if (Eq(G(mystery_timer), 6)) Self(image_index) = 2;
              if (Eq(G(mystery_timer), 7)) {
                  Self(alarm).set(2, 120);
                  Self(imm) = 3;
                  Call(audio_sound_gain, G(music_mystery), G(volume_ini) * kiv::Value(0.5), 15);
              }
    Line(15); Self(yyy) = 0;
              Self(sinus) = 0;
              Self(thing_pressed) = Str("");
              Self(shown) = Str("");
              Self(knocked) = 0;
}

// A knock: re-armed at once; a knock already holding does not knock again.
KIV_EVENT(q007_map, Alarm_2) {
    Line(1); Self(alarm).set(2, Call(choose, 10, 15, 20, 30, 40, 50));
             Self(alarm).set(3, 5);
    Line(2); if (Eq(Self(hit), 0)) {
                 Self(imm) = 4;
                 Self(hit) = 1;
                 Self(aaa) = Script(instance_create, 0, 0, kv_object::o_curtain_event);
                 Of(Self(aaa).get(), image_index) = 8;
                 Self(shake_x) = Call(choose, 2, 3, 4);
                 Self(shake_y) = Call(choose, 2, 3);
                 Script(audio_play_sound_ext, 49, 1, 0);
                 Self(knocked) = 1;
             }
}

KIV_EVENT(q007_map, Alarm_3) {
    Line(1); Self(hit) = 0;
             Self(imm) = 3;
}

KIV_EVENT(q007_map, Alarm_4) {
    Line(1); if (Eq(Self(headpillar), 30)) Self(headpillar) = 31;
             else Self(headpillar) = 30;
    Line(2); Self(alarm).set(4, Call(random, 20) + kiv::Value(5));
}

KIV_EVENT(q007_map, Step_0) {
    Line(1); Script(event_step);
    Line(2); if (Gt(Self(shake_x), 0)) Self(shake_x) -= 0.5;
             if (Gt(Self(shake_y), 0)) Self(shake_y) -= 0.5;
    Line(3); if (Eq(G(mystery_timer), 8)) Self(yyy) += 6;
    Line(4); Self(sinus) += 0.2;
    Line(5); if (Eq(Self(movefade), 1)) Self(yyfade) += 8;
    Line(6); if (Eq(G(mystery_timer), 8) && Lt(Self(ttimage), 25)) Self(ttimage) += 0.1;
}

// Debug: Enter jumps to the run chase.
KIV_EVENT(q007_map, Keyboard_13) {
    Line(1); if (Eq(G(debug), 1)) {
                 G(mystery_timer) = 8;
                 G(my_timeline) = 1;
             }
}

// Debug: Ctrl switches the mystery to its second variant.
KIV_EVENT(q007_map, KeyPress_17) {
    Line(1); if (Eq(G(debug), 1)) G(my_timeline) = 1;
}

KIV_EVENT(q007_map, Mouse_4) {
    Line(1); Self(ui) = 0;
}

KIV_EVENT(q007_map, Draw_0) {
    // Drawn in the run's palette, as every screen of the run is.
             Script(palette_basic);
    Line(1); kiv::Value yoff = -2;
    Line(2); bool nopopup = !Call(instance_exists, kv_object::o_item).truth();
    Line(3); if (Eq(G(q07locker)[0], true)) {
                 kv_school::LockerView(frame, nopopup);
                 return;
             }
    Line(4); if (Eq(G(mystery_timer), 1)) kv_school::ExploreStage1(frame, yoff);
    Line(5); if (Eq(G(mystery_timer), 2)) kv_school::ExploreStage2(frame, yoff);
    Line(6); if (Eq(G(mystery_timer), 3)) kv_school::ExploreStage3(frame, yoff);
    Line(7); if (Eq(G(mystery_timer), 4)) kv_school::RitualSigils(frame, yoff);
    Line(8); if (Eq(G(mystery_timer), 5)) kv_school::RitualNotReady(frame, yoff);
    Line(9); if (Eq(G(mystery_timer), 6)) kv_school::RitualReady(frame, yoff);
    Line(10); if (Eq(G(mystery_timer), 7)) kv_school::Knocking(frame);
    Line(11); if (Eq(G(mystery_timer), 8) && Eq(G(my_timeline), 0)) kv_school::Outcome(frame);
    Line(12); if (Eq(G(mystery_timer), 8) && Eq(G(my_timeline), 1)) kv_school::RunChase(frame);
}
