// The school map's first three stages: the school picture, a title, a
// narration and the icon row (storage, explore, ritual, lockers), with the
// help line naming the icon under the pointer. At stage 3 the explore icon
// leads to a fixed card of the place rolled when the map was made (the pool
// or the roof), and the peek icon opens the peek scene, whose slide the
// player drags left: pulled more than 82 pixels it snaps back with a shake
// and a sound, grants the peek achievement once, and cannot be pulled again.
#include "game/scripts/mystery07/School.h"

namespace kv_school {

namespace {

// The school picture of stages 1 and 3 (frame 0) and of stage 2 (frame 28);
// the burned overlay over stages 1 and 3.
void SchoolPictures(kiv::Frame& frame, int panel, int school, bool burned) {
    Picture(frame, 194, 11, 417, kiv::Value(52));
    Picture(frame, 191, panel, 0, kiv::Value(0));
    Picture(frame, 192, school, 260, kiv::Value(0));
    if (burned && Eq(G(town_burned), 1)) Picture(frame, 192, 1, 260, kiv::Value(0));
}

void HelpLine(kiv::Frame& frame) {
    Light(frame);
    Hext(frame, 130, 261, Self(shown));
}

// The icon help of stages 1 and 2 (stage 1 through the hover test, stage 2
// on the raw mouse position).
void FourIconHelp(kiv::Frame& frame, bool raw) {
    const Help boxes[] = {{163, 223, 182, 242, StorageHelp(frame)},
                          {185, 223, 204, 242, Trn(frame, 2)},
                          {207, 223, 226, 242, Trn(frame, 3)},
                          {229, 223, 248, 242, Trn(frame, 4)}};
    Self(shown) = HelpText(frame, boxes, raw);
}

// The peek scene: x0 is how far the slide is pulled left.
void PeekScene(kiv::Frame& frame) {
    auto x0 = [&]() { return Self(xxmouse)[0]; };
    const kiv::Value y = Self(shake_y);
    Line(20); Picture(frame, 192, 10, 260, kiv::Value(0));
              Call(draw_sprite_ext, 192, Self(creep_peek), kiv::Value(270) + Self(shake_x) - x0() / kiv::Value(10), y, 1, 1, 0,
                   16777215, 1);
              Picture(frame, 192, 11, 260, kiv::Value(0));
              Call(draw_sprite_ext, 192, 12, kiv::Value(260) + Self(shake_x) - x0(), y, 1, 1, 0, 16777215, 1);
              Picture(frame, 192, 6, 260, kiv::Value(0) - Self(yyfade));
              Picture(frame, 192, 9, 260, kiv::Value(0));
    Line(21); if (Script(check_mousehover, kiv::Value(417) - x0(), 128, kiv::Value(431) - x0(), 183).truth())
                  Call(draw_sprite_ext, 192, 14, kiv::Value(260) + Self(shake_x) - x0(), y, 1, 1, 0, 16777215, 1);
    auto onSlide = [&]() {
        return Lt(kiv::Value(397) - x0(), Self(mouse_x)) && Lt(Self(mouse_x), kiv::Value(451) - x0()) &&
               Lt(kiv::Value(108), Self(mouse_y)) && Lt(Self(mouse_y), kiv::Value(203));
    };
    auto onGrip = [&]() {
        return Lt(kiv::Value(417) - x0(), Self(mouse_x)) && Lt(Self(mouse_x), kiv::Value(431) - x0()) &&
               Lt(kiv::Value(128), Self(mouse_y)) && Lt(Self(mouse_y), kiv::Value(183));
    };
    Line(22); if (Eq(Self(view_lock), 0)) {
                  if (Call(mouse_check_button_pressed, 1).truth() && onSlide()) Self(mousestartx) = Self(mouse_x);
                  if (Call(mouse_check_button, 1).truth() && onSlide()) Self(hold) = 1;
                  else Self(hold) = 0;
                  // A hold that began off the slide and was moved onto it has
                  // no start of its own yet: the pull starts where the pointer is.
                  if (Eq(Self(hold), 1) && Self(mousestartx).get().isUndefined()) Self(mousestartx) = Self(mouse_x);
              }
    Line(23); if (Call(mouse_check_button_pressed, 1).truth() && Eq(Self(view_lock), 1) && onGrip())
                  Script(log, Trn(frame, 8));
    Line(24); if (Eq(Self(hold), 1) && Eq(Self(lock), 0)) {
                  Self(xxmouse).set(0, Self(mousestartx) - Self(mouse_x));
                  if (Lt(x0(), 1)) Self(xxmouse).set(0, 0);
                  if (Gt(x0(), 82)) Self(lock) = 1;
              }
    Line(25); if (Eq(Self(hold), 0) && Eq(Self(lock), 0)) Self(xxmouse).set(0, 0);
    Line(26); if (Eq(Self(lock), 1) && Eq(Self(view_lock), 0)) {
                  Self(lock) = 0;
                  Self(view_lock) = 1;
                  Self(xxmouse).set(0, 0);
                  if (Eq(G(achiev)[3][3], Str(""))) Script(achievement_unlock, 3, 3);
                  Self(shake_x) = Call(choose, 2, 3, 4);
                  Self(shake_y) = Call(choose, 2, 3);
                  Script(audio_play_sound_ext, 49, 1, 0);
              }
    Line(27); if (Eq(Self(view_lock), 1)) Self(xxmouse).set(0, 0);
    Line(28); Picture(frame, 191, 6, 0, kiv::Value(0));
}

}  // namespace

void ExploreStage1(kiv::Frame& frame, const kiv::Value& yoff) {
    Line(13); SchoolPictures(frame, 0, 0, true);
    Line(14); Light(frame);
              Hext(frame, 129, 12, Trnsl(frame, 0));
    Line(15); Dark(frame);
              Hext(frame, 7, kiv::Value(55) + yoff, Trnsl(frame, 1));
    Line(16); Script(mystery_07_scripts, Str("storage option"), 163, 223, 182, 242);
              Script(mystery_07_scripts, Str("explore option"), 185, 223, 204, 242);
              Script(mystery_07_scripts, Str("ritual not ready"), 207, 223, 226, 242);
              Script(mystery_07_scripts, Str("lockers option"), 229, 223, 248, 242);
    Line(17); FourIconHelp(frame, false);
    Line(18); HelpLine(frame);
}

void ExploreStage2(kiv::Frame& frame, const kiv::Value& yoff) {
    Line(13); SchoolPictures(frame, 0, 28, false);
    Line(14); Light(frame);
              Hext(frame, 130, 12, Trnsl(frame, 11));
    Line(15); Dark(frame);
              Hext(frame, 12, kiv::Value(55) + yoff, Trnsl(frame, 12));
    Line(16); Script(mystery_07_scripts, Str("storage option"), 163, 223, 182, 242);
              Script(mystery_07_scripts, Str("lockers option"), 229, 223, 248, 242);
              Script(mystery_07_scripts, Str("ritual not ready"), 207, 223, 226, 242);
              Script(mystery_07_scripts, Str("explore option"), 185, 223, 204, 242);
    Line(17); FourIconHelp(frame, true);
    Line(18); HelpLine(frame);
}

void ExploreStage3(kiv::Frame& frame, const kiv::Value& yoff) {
    Line(13); Picture(frame, 194, 11, 417, kiv::Value(52));
              Picture(frame, 191, 6, 0, kiv::Value(0));
    Line(14); if (Eq(Self(peek), 0)) {
                  Picture(frame, 192, 0, 260, kiv::Value(0));
                  if (Eq(G(town_burned), 1)) Picture(frame, 192, 1, 260, kiv::Value(0));
              }
    Line(15); if (Eq(Self(peek), 1)) PeekScene(frame);
    Line(16); Light(frame);
              Hext(frame, 129, 12, Trnsl(frame, 5));
    Line(17); Dark(frame);
              for (const auto& [place, row] : {std::pair{"pool", 6}, {"roof", 7}})
                  if (Eq(Self(mystery_item)[0], kiv::Value(place))) {
                      kiv::Value text = Trnsl(frame, row);
                      if (Eq(Self(peek), 1)) text = text + Str("#") + Trnsl(frame, 9);
                      Hext(frame, 7, kiv::Value(55) + yoff, text);
                  }
    Line(18); Script(mystery_07_scripts, Str("storage option"), 142, 223, 159, 242);
              Script(mystery_07_scripts, Str("peek option"), 163, 223, 182, 242);
              Script(clickable, 185, 223, 204, 242, Str("explore"));
              Script(mystery_07_scripts, Str("ritual not ready"), 207, 223, 226, 242);
              Script(mystery_07_scripts, Str("lockers option"), 229, 223, 248, 242);
    Line(19); {
                  const Help boxes[] = {{142, 223, 159, 242, StorageHelp(frame)},
                                        {163, 223, 182, 242, Trn(frame, 10)},
                                        {185, 223, 204, 242, Trn(frame, 2)},
                                        {207, 223, 226, 242, Trn(frame, 3)},
                                        {229, 223, 248, 242, Trn(frame, 4)}};
                  Self(shown) = HelpText(frame, boxes, false);
              }
    Line(29); if (Pressed(frame, "explore")) {
                  Self(thing_pressed) = 0;
                  Call(instance_destroy);
                  if (Eq(Self(mystery_item)[0], Str("pool"))) Script(draw_card_inv_ext, 2, 349);
                  if (Eq(Self(mystery_item)[0], Str("roof"))) Script(draw_card_inv_ext, 2, Call(choose, 450, 350));
              }
    Line(30); HelpLine(frame);
}

}  // namespace kv_school
