// The school map's run chase, stage 8 of the mystery's second variant. The
// player sets five icons, each one way or the other, and presses "run"; the
// icons are then judged one by one against the run's ritual pattern, the
// first in the 91st frame counting the press, the rest 61 frames apart, and
// each can still be changed until its turn. A right icon gives experience
// and a sacred symbol, a wrong one costs stamina and reason (the first two
// twice as much). After the fifth the chase ends the mystery.
#include "game/scripts/mystery07/School.h"

namespace kv_school {

namespace {

struct Icon {
    const VariableRef* icon;
    int x;
    const char* button;
    int phaseLine, loss;
};
const Icon kIcons[5] = {{&kv_self::icona, 80, "movea", 37, 2},
                        {&kv_self::iconb, 100, "moveb", 38, 2},
                        {&kv_self::iconc, 120, "movec", 39, 1},
                        {&kv_self::icond, 140, "moved", 40, 1},
                        {&kv_self::icone, 160, "movee", 41, 1}};

kiv::Var IconVar(kiv::Frame& frame, const Icon& icon) { return kiv::Var(frame.self, icon.icon->id); }

// Judging the icon of phase p (0 to 4) against ritual[0][p + 1], or, at
// phase 5, the end of the chase.
void Judge(kiv::Frame& frame, const kiv::Value& p) {
    for (int i = 0; i < 5; ++i) {
        if (!Eq(p, i)) continue;
        const Icon& icon = kIcons[i];
        if (Eq(IconVar(frame, icon).get(), G(ritual)[0][i + 1])) {
            Line(70); G(experience) += 5;
                      Script(instance_create, 0, 0, kv_object::o_curtain_white);
                      Self(sacred_symbol) += 1;
                      IconVar(frame, icon) = 27;
                      Self(tText) = Self(tText) + Trn(frame, icon.phaseLine) + Str(" ") + Trn(frame, 42);
        } else {
            Line(71); IconVar(frame, icon) = 28;
                      Script(instance_create, 0, 0, kv_object::o_effect_bloodsplat);
                      Script(event_stamina_loss, icon.loss);
                      Script(event_reason_loss, icon.loss);
                      Self(tText) = Self(tText) + Trn(frame, icon.phaseLine) + Str(" ") + Trn(frame, 43);
        }
    }
    if (Eq(p, 5)) {
        Line(72); G(mystery_end_choice) = 3;
                  Call(instance_destroy);
                  Script(instance_create, 0, 0, kv_object::q007_school_END);
                  G(school_d) = Str("yes");
    }
}

}  // namespace

void RunChase(kiv::Frame& frame) {
    Line(51); Picture(frame, 191, 8, 0, kiv::Value(0));
    Line(52); G(mystery_end_choice) = 3;
    Line(53); Picture(frame, 192, 29, 260, kiv::Value(0));
              Picture(frame, 192, Self(headpillar), 260, kiv::Value(0));
              Picture(frame, 192, 6, 260, kiv::Value(0) - Self(yyy));
    Line(54); if (!Self(icon_run).truth()) {
                  Script(text_init, 2, 0, 0, 0);
                  Script(draw_text_hext, 12, 6, Trn(frame, 35), Self(sep), 240);
                  const bool ownFont = Eq(G(language), 0) || Eq(G(language), 4) || Eq(G(language), 5) || Eq(G(language), 6);
                  Script(text_init, ownFont ? 4 : 2, 0, 1, 2);
                  Script(draw_text_hext, 130, 232, Trn(frame, 36), Self(sep), 240);
              }
    Line(55); if (Self(icon_run).truth()) {
                  Script(text_init, 4, 0, 0, 0);
                  Script(draw_text_hext, 12, 6, Self(tText), Self(sep), 240);
              }
    Line(56); for (const Icon& icon : kIcons) {
                  kiv::Value v = IconVar(frame, icon).get();
                  Call(draw_sprite, 25, Eq(v, 0) ? kiv::Value(25) : Eq(v, 1) ? kiv::Value(26) : v, icon.x, 228);
              }
    Line(57); for (const Icon& icon : kIcons) Script(clickable, icon.x, 228, icon.x + 17, 245, kiv::Value(icon.button));
    Line(58); for (const Icon& icon : kIcons)
                  if (Pressed(frame, icon.button)) {
                      Script(thing);
                      if (Eq(IconVar(frame, icon).get(), 0)) IconVar(frame, icon) = 1;
                      else IconVar(frame, icon) = 0;
                  }
    Line(59); Script(text_init, 4, 16777215, 1, 1);
    Line(60); if (!Self(icon_run).truth())
                  Script(clickable_text, 13, 258, 247, 278, Str("run"), 0, G(newvalign)[2] + kiv::Value(1),
                         Script(scrScript, 83, G(LOC_cbt)));
    Line(61); if (Pressed(frame, "run")) {
                  Script(thing);
                  Self(targ) = Call(choose, 0, 1, 2);
                  for (int i = 0; i < 20; ++i) {
                      Self(a) = Script(instance_create, 0, 0, kv_object::o_glitch);
                      Of(Self(a).get(), target) = Self(targ);
                  }
                  Self(icon_run) = true;
              }
    Line(62); if (Self(icon_run).truth()) {
                  Self(icon_timer) += 1;
                  if (Gt(Self(icon_timer), 60)) {
                      Self(icon_timer) = 0;
                      Judge(frame, Self(icon_phase));
                      Self(icon_phase) += 1;
                  }
              }
    Line(63); if (Gt(Self(sacred_symbol), 0))
                  Call(draw_sprite, 192, kiv::Value(31) + Self(sacred_symbol), kiv::Value(260) + Self(shake_x), Self(shake_y));
    Line(64); Call(draw_sprite, 192, 6, kiv::Value(260) + Self(shake_x), Self(shake_y) - Self(yyy));
}

}  // namespace kv_school
