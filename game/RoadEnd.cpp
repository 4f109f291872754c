#include "game/RoadEnd.h"

#include <string>

namespace kv_roadend {

namespace {

// Steps the notice stays before it answers input, so the click that
// reached it (or a double click) does not dismiss it unread.
constexpr int kSettle = 20;

// The notice's box, in the middle of the play area the windowed view shows
// (x 1 to 669, y -20 to 336); full screen centres the same area. Beside the
// in-run side menu (at x 512) it moves left by kBesideMenu, into the middle
// of the play area the menu leaves, so it covers none of the menu.
constexpr double kLeft = 141, kTop = 128, kRight = 541, kBottom = 188, kBesideMenu = 85;

// True while overload (self) shows a notice.
bool Up(kiv::Frame& frame) {
    kiv::Value text = Self(road_end);
    return text.isString() && Ne(text, Str(""));
}

}  // namespace

void Reach(kiv::Frame& frame, const char* what) {
    std::string text = std::string(what) + " is not built yet.";
    Call(show_debug_message, kiv::Value((text + " The run ends here; a click returns to the title.").c_str()));
    OfQuiet(kv_object::overload, road_end) = kiv::Value(text.c_str());
    OfQuiet(kv_object::overload, road_end_wait) = kSettle;
}

void TownOrNotice(kiv::Frame& frame) {
    if (!Call(instance_exists, kv_object::mac_town).truth()) Reach(frame, "The town");
}

void Step(kiv::Frame& frame) {
    if (!Up(frame)) return;
    if (Gt(Self(road_end_wait), 0)) {
        Self(road_end_wait) -= 1;
        return;
    }
    // A click on the side menu beside the notice is the menu's (the any-key
    // test sees the mouse button too): its tabs stay open to the player
    // until the notice is answered elsewhere.
    if (Call(mouse_check_button_pressed, 1).truth() && Call(instance_exists, kv_object::o_newgod).truth() &&
        Ge(Self(mouse_x), Of(kv_object::o_newgod, x).get()))
        return;
    if (Call(mouse_check_button_pressed, 1).truth() || Call(keyboard_check_pressed, 1).truth()) {
        Self(road_end) = Str("");
        Call(io_clear);
        Script(game_returnmenu);
    }
}

void Draw(kiv::Frame& frame) {
    if (!Up(frame)) return;
    const double shift = Call(instance_exists, kv_object::o_newgod).truth() ? kBesideMenu : 0;
    const double left = kLeft - shift, right = kRight - shift;
    Call(draw_set_colour, 0);
    Call(draw_rectangle, left, kTop, right, kBottom, false);
    Call(draw_set_colour, 16777215);
    Call(draw_rectangle, left, kTop, right, kBottom, true);
    Script(text_init, 2, 16777215, 1, 1);
    double mid = (left + right) / 2;
    Call(draw_text, mid, kTop + 20, Self(road_end));
    Call(draw_text, mid, kTop + 40, Str("Click or press a key to return to the title."));
    Call(draw_set_valign, 0);
}

}  // namespace kv_roadend
