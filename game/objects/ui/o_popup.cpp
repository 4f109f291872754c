// o_popup: a notice shown for 96 steps at its creation point; one step after
// its creation it files its text, time-stamped, as the newest line of the
// message log.
#include "game/kiv.h"

namespace {

// The depths the game's cards and the town map are drawn at lie between the
// popup's own depth and the hub's, which with the message log and the
// pointer stays over any screen.
constexpr double kNearestCardDepth = -5;

// A popup raised while a screen is up at its depth or nearer would be drawn
// under it, the screen's backdrop hiding the text: the popup takes the
// whole depth just nearer than the nearest such screen (a fraction would
// leave it on its screen's layer, drawn first there). The screens are the fights and
// the event cards, at whatever depth their enemy or card was made, and the
// cards and the map of the table's card depths. A popup raised nearer than
// every screen (a notice made over everything) keeps its depth.
void OverTheScreen(kiv::Frame& frame) {
    const double mine = Self(depth).get().real();
    double cover = 1e300;
    auto screen = [&](double d) { cover = std::min(cover, d); };
    With(kv_object::parent_newcombat) screen(Self(depth).get().real());
    With(kv_object::o_event) screen(Self(depth).get().real());
    With(-3) {
        const double d = Self(depth).get().real();
        if (d < 0 && d >= kNearestCardDepth && Ne(Self(object_index), kv_object::o_popup)) screen(d);
    }
    if (cover <= mine) Self(depth) = cover - 1;
}

}  // namespace

KIV_EVENT(o_popup, Create_0) {
    OverTheScreen(frame);
    Line(1); Self(alarm).set(0, 96);
    Line(2); Self(alarm).set(1, 1);
}

KIV_EVENT(o_popup, Alarm_0) {
    Line(1); Call(instance_destroy);
}

namespace {

// "[h:mm:ss]" from the system clock; the hour has no leading zero.
kiv::Value ClockStamp(kiv::Frame& frame) {
    kiv::Value stamp = Str("[") + Call(string, Self(current_hour));
    stamp += Lt(Self(current_minute), 10) ? Str(":0") : Str(":");
    stamp += Call(string, Self(current_minute));
    stamp += Lt(Self(current_second), 10) ? Str(":0") : Str(":");
    stamp += Call(string, Self(current_second));
    return stamp + Str("]");
}

}  // namespace

KIV_EVENT(o_popup, Alarm_1) {
    // A popup raised where no message log is kept (the title menu) files
    // nothing.
             if (!Call(instance_exists, kv_object::o_popup_up).truth()) return;
    Line(1); if (Ne(Self(my_text), "")) {
    Line(2);     Of(kv_object::o_popup_up, line20) = Of(kv_object::o_popup_up, line19).get();
    Line(3);     Of(kv_object::o_popup_up, line19) = Of(kv_object::o_popup_up, line18).get();
    Line(4);     Of(kv_object::o_popup_up, line18) = Of(kv_object::o_popup_up, line17).get();
    Line(5);     Of(kv_object::o_popup_up, line17) = Of(kv_object::o_popup_up, line16).get();
    Line(6);     Of(kv_object::o_popup_up, line16) = Of(kv_object::o_popup_up, line15).get();
    Line(7);     Of(kv_object::o_popup_up, line15) = Of(kv_object::o_popup_up, line14).get();
    Line(8);     Of(kv_object::o_popup_up, line14) = Of(kv_object::o_popup_up, line13).get();
    Line(9);     Of(kv_object::o_popup_up, line13) = Of(kv_object::o_popup_up, line12).get();
    Line(10);    Of(kv_object::o_popup_up, line12) = Of(kv_object::o_popup_up, line11).get();
    Line(11);    Of(kv_object::o_popup_up, line11) = Of(kv_object::o_popup_up, line10).get();
    Line(12);    Of(kv_object::o_popup_up, line10) = Of(kv_object::o_popup_up, line09).get();
    Line(13);    Of(kv_object::o_popup_up, line09) = Of(kv_object::o_popup_up, line08).get();
    Line(14);    Of(kv_object::o_popup_up, line08) = Of(kv_object::o_popup_up, line07).get();
    Line(15);    Of(kv_object::o_popup_up, line07) = Of(kv_object::o_popup_up, line06).get();
    Line(16);    Of(kv_object::o_popup_up, line06) = Of(kv_object::o_popup_up, line05).get();
    Line(17);    Of(kv_object::o_popup_up, line05) = Of(kv_object::o_popup_up, line04).get();
    Line(18);    Of(kv_object::o_popup_up, line04) = Of(kv_object::o_popup_up, line03).get();
    Line(19);    Of(kv_object::o_popup_up, line03) = Of(kv_object::o_popup_up, line02).get();
    Line(20);    Of(kv_object::o_popup_up, line02) = Of(kv_object::o_popup_up, line01).get();
    Line(21);    kiv::Value separator = Eq(G(language), 1) ? Str("") : Str(":");
    Line(22);    if (Le(Call(string_width, Self(my_text)), 475)) {
    Line(23);        Of(kv_object::o_popup_up, line01) = ClockStamp(frame) + separator + Str(" ") + Self(my_text);
                 } else {
    Line(24);        Of(kv_object::o_popup_up, line01) = Self(my_text).get();
                 }
             }
    Line(25); Of(kv_object::o_popup_up, timer) = 30;
}

KIV_EVENT(o_popup, Draw_0) {
    // Deeper than the cards and the hub, drawn first in its frame, whose start clears the palette's stage: it sets the run's palette.
    Script(palette_basic);
    Line(1); Script(text_init, 2, 16777215, 1, 1);
    Line(2); Call(draw_sprite, Self(sprite_index), Self(image_index), Self(x), Self(y));
    Line(3); Call(draw_text, Self(x).get() + 256, Self(y).get() + 16, Call(string_hash_to_newline, Self(my_text)));
    Line(4); Call(draw_set_valign, 0);
}
