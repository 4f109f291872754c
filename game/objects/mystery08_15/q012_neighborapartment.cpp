// q012_neighborapartment: the eels mystery's last stage, the neighbour's
// apartment in three views: the main room with its figures, the bedroom and
// the bathroom, joined by small buttons whose caption shows under the
// pointer. The player ends the mystery here: "run" from the main room, or
// "save" or "stab" in the bedroom. The bathroom costs 1 reason and 1 stamina
// on the first visit from the main room and on every visit from the bedroom.
#include "game/objects/mystery08_15/Mysteries8to15.h"

namespace {

constexpr int kWhite = 16777215;

// The view buttons along the bottom left: the first, the second, the third.
constexpr int kViewX[3] = {8, 31, 54};
constexpr int kViewTop = 253, kViewBottom = 270;

void ViewButton(kiv::Frame& frame, int slot, const char* name) {
    Script(clickable, kViewX[slot], kViewTop, kViewX[slot] + 17, kViewBottom, kiv::Value(name));
}

// The caption of the first of `count` view buttons the pointer lies over,
// or "" over none.
kiv::Value ViewCaption(kiv::Frame& frame, std::initializer_list<kiv::Value> captions) {
    int slot = 0;
    for (const kiv::Value& caption : captions) {
        if (Script(check_mousehover, kViewX[slot], kViewTop, kViewX[slot] + 17, kViewBottom).truth()) return caption;
        ++slot;
    }
    return Str("");
}

// The view `view`, behind the event curtain.
void Go(kiv::Frame& frame, int view) {
    Script(thing);
    Self(trig) = view;
    Script(instance_create, 0, 0, kv_object::o_curtain_event);
}

// The bathroom's price: 1 reason and 1 stamina.
void BathroomCost(kiv::Frame& frame) {
    Script(event_reason_loss, 1);
    Script(event_stamina_loss, 1);
}

// The scene ends with `choice`, handing over to `next`.
void Leave(kiv::Frame& frame, int choice, int next) {
    Script(thing);
    Call(instance_destroy);
    G(mystery_end_choice) = choice;
    Script(instance_create, 0, 0, next);
}

// The main room's figures, five of one kind and two of the other: the frame's
// offset from `xx`, the place.
struct Figure {
    double offset;
    int x, y;
};
constexpr Figure kFigures213[] = {{0, 344, 231}, {1.5, 289, 138}, {-1.3, 480, 135}, {2.5, 416, 230}, {-2.2, 385, 234}};
constexpr Figure kFigures215[] = {{0, 207, 136}, {1.5, 24, 136}};

void MainRoom(kiv::Frame& frame, const kiv::Value* t) {
    Line(1); Script(draw_wavy, 0, 0, Self(my_sprite), 0, 1, 0.05, Self(sinus));
    Line(2); Call(draw_sprite, Self(my_sprite), 1, 0, 0);
    Line(3); for (const Figure& f : kFigures213) Call(draw_sprite, 213, Self(xx) + kiv::Value(f.offset), f.x, f.y);
             for (const Figure& f : kFigures215) Call(draw_sprite, 215, Self(xx) + kiv::Value(f.offset), f.x, f.y);
    Line(4); Call(draw_sprite, Self(my_sprite), 3, 0, 0);
    Line(5); ViewButton(frame, 0, "bathroom");
             ViewButton(frame, 1, "bedroom");
             ViewButton(frame, 2, "run");
    Line(6); Self(shown) = ViewCaption(frame, {t[0], t[1], t[2]});
    Line(7); Script(text_init, 2, 0, 0, 0);
             Script(draw_text_zel, 7, 275, Self(shown), 0);
    Line(8); if (Pressed(frame, "bathroom")) {
                 Go(frame, 2);
                 if (!Self(checked_bathroom).truth()) {
                     Self(checked_bathroom) = true;
                     BathroomCost(frame);
                 }
             }
             if (Pressed(frame, "run")) Leave(frame, 2, kv_object::q012_eels_END);
             if (Pressed(frame, "bedroom")) Go(frame, 1);
    Line(9); Script(text_init, 2, kWhite, 0, 0);
             Script(draw_text_hext, 95, 250, t[5], Self(sep), 414);
    Line(10); Script(text_init, 7, 0, 0, 0);
              Script(draw_text_zel, 37, 10, t[4], 0, 2, 0);
}

void Bedroom(kiv::Frame& frame, const kiv::Value* t) {
    Line(11); Call(draw_sprite, Self(my_sprite), 9, 0, 0);
              Call(draw_sprite, Self(my_sprite), kiv::Value(5) + Self(time_trigger), 0, 0);
              Call(draw_sprite, Self(my_sprite), 7, 0, 0);
    Line(12); ViewButton(frame, 0, "bathroom");
              ViewButton(frame, 1, "back");
    Line(13); Self(shown) = ViewCaption(frame, {t[0], t[6]});
    Line(14); if (Pressed(frame, "bathroom")) {
                  Go(frame, 2);
                  BathroomCost(frame);
              }
              if (Pressed(frame, "back")) Go(frame, 0);
    Line(15); Script(text_init, 2, 0, 0, 0);
              Script(draw_text_hext, 7, 275, Self(shown), Self(sep), 180);
    Line(16); Script(text_init, 2, kWhite, 1, 0);
              Script(draw_text_hext, 403, 11, t[9], Self(sep), 190);
    // The prompt and its plate stand below the room's description, whose
    // four lines reach y 59: at y 33 the plate hid its last two.
    Line(17); Script(text_init, 4, 0, 1, 0);
              Script(draw_text_hext, 427, 63, t[12], Self(sep), 148);
    Line(18); Script(clickable, 361, 166, 387, 192, Str("save"));
              Script(clickable, 476, 166, 502, 192, Str("stab"));
    Line(19); if (Script(check_mousehover, 361, 166, 387, 192).truth()) Self(shown_choice) = t[11];
              else if (Script(check_mousehover, 476, 166, 502, 192).truth()) Self(shown_choice) = t[10];
              else Self(shown_choice) = Str("");
    Line(20); Script(text_init, 4, kWhite, 1, 0);
              Script(draw_text_hext, 427, 132, Self(shown_choice), Self(sep), 150);
    Line(21); if (Pressed(frame, "save")) Leave(frame, 1, kv_object::q012_eels_endnormal);
              if (Pressed(frame, "stab")) Leave(frame, 0, kv_object::card_eyescene);
    Line(22); Script(text_init, 7, 0, 0, 0);
              Script(draw_text_hext, 37, 11, t[8], Self(sep), 265);
}

void Bathroom(kiv::Frame& frame, const kiv::Value* t) {
    Line(23); Script(draw_wavy, 0, 0, Self(my_sprite), 14, 1, 0.05, Self(sinus));
              Call(draw_sprite, Self(my_sprite), 8, 0, 0);
    Line(24); ViewButton(frame, 0, "back");
              ViewButton(frame, 1, "bedroom");
    Line(25); Self(shown) = ViewCaption(frame, {t[6], t[1]});
    Line(26); if (Pressed(frame, "bedroom")) Go(frame, 1);
              if (Pressed(frame, "back")) Go(frame, 0);
    Line(27); Script(text_init, 2, 0, 0, 0);
              Script(draw_text_hext, 7, 275, Self(shown), Self(sep), 148);
    Line(28); Script(text_init, 7, 0, 0, 0);
              Script(draw_text_hext, 37, 11, t[3], Self(sep), 141);
    Line(29); Script(text_init, 2, kWhite, 0, 0);
              Script(draw_text_hext, 7, 50, t[7], Self(sep), 141);
}

}  // namespace

KIV_EVENT(q012_neighborapartment, Create_0) {
    Line(1); Script(click_init);
    Line(2); Self(checked_bathroom) = false;
    Line(3); Self(xx) = 0;
             Self(sinus) = 0;
             Self(trig) = 0;
    Line(4); Self(shown) = Str("");
             Self(shown_choice) = Str("");
    Line(5); Self(my_sprite) = 223;
    Line(6); Self(time_trigger) = 0;
             Self(timer) = 30;
    Line(7); Self(thing_pressed) = Str("");
    Line(8); Script(instance_create, 0, 0, kv_object::o_curtain);
             Script(instance_create, 0, 0, kv_object::o_curtain_big);
}

KIV_EVENT(q012_neighborapartment, Step_0) {
    Line(1); Script(click_load);
    Line(2); Self(xx) += 0.3;
             Self(sinus) += 0.05;
    Line(3); Self(timer) -= 1;
             if (Eq(Self(timer), 0)) {
                 Self(timer) = 30;
                 Self(time_trigger) = Eq(Self(time_trigger), 0) ? 1 : 0;
             }
}

// The views in turn: a move made in one view already shows the later one in
// this frame; a move back to the main room shows from the next.
KIV_EVENT(q012_neighborapartment, Draw_0) {
    // Drawn in the run's palette, as every screen of the run is.
    Script(palette_basic);
    kiv::Value t[13];
    for (int i = 0; i < 13; ++i) t[i] = kv_mystery8_15::T(frame, kv_self::trn_mystery12_house, i);
    if (Eq(Self(trig), 0)) MainRoom(frame, t);
    if (Eq(Self(trig), 1)) Bedroom(frame, t);
    if (Eq(Self(trig), 2)) Bathroom(frame, t);
}
