// o_vek_map: the rainy village map of mystery 16, one fresh instance each
// time play comes back to the mystery. The Create rebuilds the stage from
// the mystery clock and the goals, fills the rain, hands out the research
// notes at stage 4 and announces the goals reached since the last map; the
// Step recomputes the stage when the Draw asks for it (keeping the places
// an earlier stage opened); alarm 1 lets the rain start two steps in.
#include "game/objects/mystery16_17/Mystery16.h"

using kv_mystery16::Text;
using kv_mystery16::Trigger;

namespace {

// Texts 0-17, read at once.
struct StageTexts {
    kiv::Value t[18];
};
void ReadTexts(kiv::Frame& frame, StageTexts& s) {
    for (int k = 0; k < 18; ++k) s.t[k] = Text(frame, k);
}

void Allow(kiv::Frame& frame, int k, bool on) { Self(allow).set(k, on); }

// The goals' banner lines: each goal not yet reached names itself and, in
// brackets, its place (a goal already announced keeps its place name).
void Goals(kiv::Frame& frame, const StageTexts& s) {
    for (int k = 0; k < 3; ++k) {
        kiv::Value code = Trigger(4 + k);
        if (Eq(code, 0) || Eq(code, 1) || Eq(code, 2)) Self(tLoc).set(k, s.t[2 + code.int32()]);
        if (Lt(Trigger(1 + k), 1)) Self(tReas).set(k, Str(""));
        else Self(tReas).set(k, Str("#") + s.t[5 + k] + Str(" (") + Self(tLoc)[k] + Str(")"));
    }
}

// The stage tests, in order, each on its own so a later one overrides an
// earlier; the Create's own run also grants stage 4's notes.
void StageState(kiv::Frame& frame, const StageTexts& s, bool created) {
    const kiv::Value timer = G(mystery_timer);
    if (Eq(timer, 1)) {
        Allow(frame, 0, true);
        Self(top_show) = Str("");
    }
    if (Eq(timer, 2)) {
        Allow(frame, 1, true), Allow(frame, 2, true);
        Self(top_show) = s.t[0];
    }
    if (Eq(timer, 3)) {
        Allow(frame, 1, true), Allow(frame, 2, true), Allow(frame, 3, true);
        Self(top_show) = s.t[1];
    }
    if (created && Eq(timer, 4)) {
        Script(newcard_item, kv_object::itm_140_researchnotes);
        Self(bbb) = Script(instance_create, 0, 0, kv_object::o_combat_message);
        Of(Self(bbb).get(), my_text) = s.t[17];
    }
    if (Gt(timer, 3)) {
        Goals(frame, s);
        for (int k = 1; k <= 5; ++k) Allow(frame, k, true);
        Self(top_show) = s.t[8] + Self(tReas)[0] + Self(tReas)[1] + Self(tReas)[2];
    }
    if (Eq(timer, 10)) {
        Allow(frame, 1, false), Allow(frame, 2, true);
        Allow(frame, 3, false), Allow(frame, 4, false), Allow(frame, 5, false);
        Self(top_show) = s.t[9];
    }
    if (Eq(Trigger(0), kv_mystery16::kFinalPoints)) {
        Allow(frame, 1, true);
        for (int k = 2; k <= 5; ++k) Allow(frame, k, false);
        Self(top_show) = s.t[10];
    }
}

// The goal line's goal: first match wins.
void Goal(kiv::Frame& frame, const StageTexts& s) {
    const kiv::Value timer = G(mystery_timer), points = Trigger(0);
    if (Eq(timer, 10)) Self(my_goal) = s.t[12];
    else if (Eq(points, kv_mystery16::kFinalPoints)) Self(my_goal) = s.t[12];
    else if (Gt(timer, 3)) Self(my_goal) = s.t[13];
    else if (Eq(points, 2)) Self(my_goal) = s.t[14];
    else if (Eq(points, 1)) Self(my_goal) = s.t[15];
    else Self(my_goal) = s.t[16];
}

}  // namespace

KIV_EVENT(o_vek_map, Create_0) {
    Line(1); Self(specjal) = 0;
             Self(alarm).set(1, 2);
             Self(rain) = false;
    Line(2); StageTexts s;
             ReadTexts(frame, s);
    Line(3); for (int k = 0; k < 6; ++k) Allow(frame, k, false);
             Self(thing_pressed) = Str("");
             Self(sinus) = 0;
    Line(4); Self(rainlist) = Call(ds_list_create);
             Self(winddirection) = Call(random, 360);
             Self(windspeed) = 0;
             Self(length) = 2;
             Self(edge) = 0;
    Line(5); if (Eq(G(mystery_timer), 1)) Self(max_raindrops) = 200;
             else if (Eq(G(mystery_timer), 2)) Self(max_raindrops) = 400;
             else Self(max_raindrops) = kiv::Value(400) + kiv::Value(50) * G(mystery_timer);
    Line(6); Self(update) = 0;
    Line(7); kv_rain::Fill(frame, 288);
    Line(8); StageState(frame, s, true);
    // Each goal whose visits are done is announced once, by the first map
    // after it.
    Line(10); kiv::Value mark = Str("!");
              if (Eq(G(language), 1)) mark = Str("");
              if (Eq(G(language), 2) || Eq(G(language), 3)) mark = Str("\xEF\xBC\x81");
    Line(11); for (int k = 0; k < 3; ++k) {
                  if (!Eq(Trigger(1 + k), 0) || Eq(Trigger(4 + k), 99)) continue;
                  Self(bbb) = Script(instance_create, 0, 0, kv_object::o_combat_message);
                  Of(Self(bbb).get(), my_text) = s.t[11] + Str(": ") + s.t[5 + k] + mark;
                  kv_mystery16::SetTrigger(4 + k, 99);
              }
    Line(12); Goal(frame, s);
    Line(13); Call(show_debug_message, Str("mystery timer: ") + Call(string, G(mystery_timer)));
}

KIV_EVENT(o_vek_map, Step_0) {
    Line(1); Self(sinus) += 0.05;
    Line(2); if (Eq(Self(update), 1)) {
                 Self(update) = 0;
                 StageTexts s;
                 ReadTexts(frame, s);
                 StageState(frame, s, false);
                 Goal(frame, s);
             }
}

KIV_EVENT(o_vek_map, Alarm_0) {}

KIV_EVENT(o_vek_map, Alarm_1) {
    Line(1); Self(rain) = G(rain_trigger);
}

// The map's rain goes with it.
KIV_EVENT(o_vek_map, Destroy_0) {
    Line(1); kv_rain::Free(frame);
}
