// The school map's ritual room and its outcome. At stage 4 two sigil
// buttons step the rings (1 to 5 and 6 to 10, wrapping round) and the ritual
// button only says it is not time yet; at stage 6 the ritual starts and a
// new map takes stage 7, where the knocking begins and, once it has, a
// "continue" leads to stage 8. There the ritual counts as right when both
// rings stand where the friend's diary says: the scissor woman waits, whole
// after a right ritual, halved after a wrong one (with a burst of glitches),
// burned either way when the town has burned.
#include "game/scripts/mystery07/School.h"

namespace kv_school {

namespace {

void RingDial(kiv::Frame& frame) {
    const kiv::Value x = kiv::Value(417) + Self(shake_x), y = kiv::Value(52) + Self(shake_y);
    Call(draw_sprite, 194, 0, x, y);
    Call(draw_sprite, 194, G(mystery07_myring1), x, y);
    Call(draw_sprite, 194, G(mystery07_myring2), x, y);
}

void Room(kiv::Frame& frame, int panel, const kiv::Value& school, bool burned) {
    Picture(frame, 191, panel, 0, kiv::Value(0));
    Picture(frame, 192, school, 260, kiv::Value(0));
    if (burned && Eq(G(town_burned), 1)) Picture(frame, 192, 1, 260, kiv::Value(0));
}

void TitleAndBody(kiv::Frame& frame, int title, int body, const kiv::Value& yoff) {
    Light(frame);
    Hext(frame, 130, 12, Trn(frame, title));
    Dark(frame);
    Hext(frame, 12, kiv::Value(55) + yoff, Trn(frame, body));
}

// The help line of stages 5 and 6, drawn without wrapping.
void ZelHelp(kiv::Frame& frame) {
    Light(frame);
    Script(draw_text_zel, 130, 261, Call(string_hash_to_newline, Self(shown)), 0);
}

void Explore(kiv::Frame& frame) {
    if (Pressed(frame, "explore")) {
        Self(thing_pressed) = 0;
        Call(instance_destroy);
        Script(draw_card_inv, 2);
    }
}

// A sigil press: one time in four a line in the log, then the ring moves on.
void Sigil(kiv::Frame& frame, const VariableRef& ring, int low, int high) {
    Self(roll) = Call(choose, 0, 0, 0, 1);
    if (Eq(Self(roll), 1)) Script(log, Call(choose, Trn(frame, 17), Trn(frame, 18)));
    Self(thing_pressed) = 0;
    if (Lt(kiv::Var(g_GlobalObject, ring.id).get(), high)) kiv::Var(g_GlobalObject, ring.id) += 1;
    else kiv::Var(g_GlobalObject, ring.id) = low;
}

}  // namespace

void RitualSigils(kiv::Frame& frame, const kiv::Value& yoff) {
    Line(31); RingDial(frame);
    Line(32); Room(frame, 1, 0, true);
    Line(33); TitleAndBody(frame, 13, 14, yoff);
    Line(34); Script(mystery_07_scripts, Str("storage option"), 185, 223, 204, 242);
              Script(clickable, 207, 223, 226, 242, Str("explore"));
              Script(clickable, 229, 223, 248, 242, Str("ritual"));
              Script(clickable, 208, 201, 225, 218, Str("sigil1"));
              Script(clickable, 230, 201, 247, 218, Str("sigil2"));
    Line(35); {
                  const Help boxes[] = {{185, 223, 204, 242, StorageHelp(frame)}, {207, 223, 226, 242, Trn(frame, 2)},
                                        {229, 223, 248, 242, Trn(frame, 3)},      {208, 201, 225, 218, Trn(frame, 15)},
                                        {230, 201, 247, 218, Trn(frame, 15)}};
                  Self(shown) = HelpText(frame, boxes, true);
              }
    Line(36); Explore(frame);
              if (Pressed(frame, "ritual")) {
                  Self(thing_pressed) = 0;
                  Self(aaa) = Script(instance_create, 0, 30, kv_object::o_popup);
                  Of(Self(aaa).get(), my_text) = Trn(frame, 16);
              }
              if (Pressed(frame, "sigil1")) Sigil(frame, kv_global::mystery07_myring1, 1, 5);
              if (Pressed(frame, "sigil2")) Sigil(frame, kv_global::mystery07_myring2, 6, 10);
    Line(37); Light(frame);
              Hext(frame, 130, 261, Self(shown));
}

void RitualNotReady(kiv::Frame& frame, const kiv::Value& yoff) {
    Line(31); RingDial(frame);
    Line(32); Room(frame, 2, 0, true);
    Line(33); TitleAndBody(frame, 13, 19, yoff);
    Line(34); Script(mystery_07_scripts, Str("storage option"), 185, 223, 204, 242);
              Script(clickable, 207, 223, 226, 242, Str("explore"));
              Script(mystery_07_scripts, Str("ritual not ready"), 229, 223, 248, 242);
    Line(35); {
                  const Help boxes[] = {{185, 223, 204, 242, StorageHelp(frame)}, {207, 223, 226, 242, Trn(frame, 2)},
                                        {229, 223, 248, 242, Trn(frame, 3)}};
                  Self(shown) = HelpText(frame, boxes, false);
              }
    Line(36); Explore(frame);
    Line(37); ZelHelp(frame);
}

void RitualReady(kiv::Frame& frame, const kiv::Value& yoff) {
    Line(31); Room(frame, 3, 2, false);
              Script(draw_wavy, kiv::Value(260) + Self(shake_x), Self(shake_y), 192, 7, 1, 0.5, Self(sinus));
    Line(33); TitleAndBody(frame, 20, 21, yoff);
    Line(34); Script(mystery_07_scripts, Str("storage option"), 207, 223, 226, 242);
              Script(clickable, 229, 223, 248, 242, Str("ritual"));
    Line(35); {
                  const Help boxes[] = {{207, 223, 226, 242, StorageHelp(frame)}, {229, 223, 248, 242, Trn(frame, 3)}};
                  Self(shown) = HelpText(frame, boxes, false);
              }
    Line(36); if (Pressed(frame, "ritual")) {
                  Script(audio_play_sound_ext, 37, 1, 0);
                  Self(thing_pressed) = Str("");
                  G(mystery_timer) = 7;
                  Call(instance_destroy);
                  Script(instance_create, 0, 0, kv_object::q007_map);
                  Call(io_clear);
              }
    Line(37); ZelHelp(frame);
}

void Knocking(kiv::Frame& frame) {
    Line(38); RingDial(frame);
    Line(39); Picture(frame, 191, Eq(Self(knocked), 0) ? 4 : 5, 0, kiv::Value(0));
    Line(40); Picture(frame, 192, Self(imm), 260, kiv::Value(0));
              if (Eq(G(town_burned), 1)) Picture(frame, 192, 1, 260, kiv::Value(0));
    Line(41); Script(text_init, 2, 0, 1, 1);
              Hext(frame, 130, 144, Trn(frame, 22));
    Line(42); if (Eq(Self(knocked), 1)) {
                  Script(clickable, 14, 259, 246, 277, Str("continue"));
                  Light(frame);
                  Hext(frame, 130, 261, Trn(frame, 23));
              }
    Line(43); if (Pressed(frame, "continue")) {
                  G(mystery_timer) = 8;
                  Script(thing);
                  Call(instance_destroy);
                  Call(audio_sound_gain, G(music_mystery), kiv::Value(1) * G(volume_ini), 15);
                  Script(instance_create, 0, 0, kv_object::q007_map);
                  Call(io_clear);
                  Call(mouse_clear, 1);
              }
}

void Outcome(kiv::Frame& frame) {
    const bool right = Eq(G(mystery07_myring1), G(mystery_diary1)) && Eq(G(mystery07_myring2), G(mystery_diary2));
    Line(44); Picture(frame, 191, 5, 0, kiv::Value(0));
              Picture(frame, 192, right ? Self(ttimage).get() : kiv::Value(kiv::Value(20) + Call(random, 2)), 260, kiv::Value(0));
    Line(45); Dark(frame);
              Hext(frame, 12, 12, Trn(frame, right ? 24 : 25));
    Line(46); if (!right && Eq(Self(peek), 0)) {
                  Self(peek) = 1;
                  Self(targ) = Call(choose, 0, 1, 2);
                  for (int i = 0; i < 20; ++i) {
                      Self(a) = Script(instance_create, 0, 0, kv_object::o_glitch);
                      Of(Self(a).get(), target) = Self(targ);
                  }
              }
    Line(47); Light(frame);
              Hext(frame, 123, 260, kv_text::Transl(frame, kv_self::evt_resolve.id, 3));
    Line(48); Script(clickable, 13, 258, 247, 278, Str("scissorwoman"));
    Line(49); if (Pressed(frame, "scissorwoman")) {
                  Script(thing);
                  Call(instance_destroy);
                  if (Eq(G(town_burned), 1)) Script(instance_create, 0, 0, kv_object::nenm_044_scissorwomanburn);
                  else Script(instance_create, 0, 0, right ? kv_object::nenm_009_scissorwoman : kv_object::nenm_029_scissorwomanhalf);
                  Call(mouse_clear, 1);
              }
    Line(50); Call(draw_sprite, 192, 6, kiv::Value(260) + Self(shake_x), Self(shake_y) - Self(yyy));
}

}  // namespace kv_school
