// o_location_screen: the parent of the location screens. Its Alarm 0 and
// Step run in every screen of the frame that has none of its own; the
// screens' table says which step and which curtains each one takes.
#include "game/objects/school/LocationScreen.h"

namespace {

constexpr int32_t kNone = -1;

// The screens of the frame, as they open and step.
const kv_location::Screen kScreens[] = {
    {kv_object::card_action_library, false, 0.01, {kv_object::o_curtain_big, kNone}, true},
    {kv_object::card_action_sukeban, false, 0.01, {kv_object::o_curtain_big, kNone}, true},
    {kv_object::card_action_historyclub, false, 0.01, {kv_object::o_curtain_big, kNone}, true},
    {kv_object::card_action_schoolnurse, false, 0.01, {kv_object::o_curtain_big, kNone}, true},
    {kv_object::card_action_treatment, false, 0.05, {kv_object::o_curtain_big, kNone}, true},
    {kv_object::card_actionpolicestation, true, 0.01, {kv_object::o_curtain_white, kv_object::o_curtain_big}, false},
    {kv_object::card_actionmonument, true, 0.01, {kv_object::o_curtain_big, kv_object::o_curtain_white}, false},
    {kv_object::card_actiontree, true, 0.01, {kv_object::o_curtain_big, kv_object::o_curtain_white}, false},
};

// A screen the table does not name opens and steps as the library does.
const kv_location::Screen& ScreenOf(kiv::Frame& frame) {
    const kv_location::Screen* s = kv_location::FindScreen(Self(object_index).get().int32());
    return s ? *s : kScreens[0];
}

}  // namespace

const kv_location::Screen* kv_location::FindScreen(int32_t object) {
    for (const Screen& s : kScreens)
        if (s.object == object) return &s;
    return nullptr;
}

void kv_location::Curtains(kiv::Frame& frame) {
    for (int32_t curtain : ScreenOf(frame).curtains)
        if (curtain != kNone) Script(instance_create, 0, 0, curtain);
}

void kv_location::ClearPress(kiv::Frame& frame) {
    Self(thing_pressed) = Str("");
    if (ScreenOf(frame).clickInit) Script(click_init);
}

KIV_EVENT(o_location_screen, Alarm_0) {
    Line(1); Self(xx) = 0;
    Line(2); Self(yy) = 0;
}

// In while alive, out once `draw_card` or the screen marks it dying, gone
// below 0.1; the wave; the town screens' slide and typing; the click timer.
KIV_EVENT(o_location_screen, Step_0) {
    const kv_location::Screen& screen = ScreenOf(frame);
    Line(1); if (Lt(Self(alfa), 1) && Eq(Self(death), 0)) Self(alfa) += 0.02;
    Line(2); if (Eq(Self(death), 1)) Self(alfa) -= 0.05;
    Line(3); if (Lt(Self(alfa), 0.1) && Eq(Self(death), 1)) Call(instance_destroy);
    Line(4); Self(sinus) += screen.wave;
    if (screen.town) {
    Line(5);     if (Gt(Self(hh), 0) && Eq(Self(mov), 0)) Self(hh) -= 32;
    Line(6);     Self(characters) += 32;
    }
    Line(7); Script(click_load);
}
