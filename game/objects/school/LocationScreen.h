// The location screens' frame: what the library, the history club, the
// school nurse, the hospital treatment, the police station, the monument and
// the witch tree share. Each is a child of `o_location_screen`, whose Alarm 0
// settles the shake `new_card` gave and whose Step fades the screen in and
// out, runs the wave and the click timer; a screen writes only its own
// Create and Draw, built from the pieces below in the order its own text
// gives (a screen may put its own statements between them).
//
// A press is taken in the Draw: `clickable` names the button in
// `thing_pressed`, the screen tests its names in a fixed order, and the
// first handler that matches acknowledges it (`thing()` or by clearing the
// name) before any later test, so a frame acts on one press at most. A
// screen leaves through `draw_card(0)`, which can decline (an ending starts,
// the mystery has run its length): the screen then stays on its page with
// its buttons live.
#pragma once

#include "game/kiv.h"
#include "game/scripts/text/TranslText.h"

namespace kv_location {

// How a screen of the frame steps and opens.
struct Screen {
    int32_t object;
    bool town;          // the town step: the slide and the typing counter too
    double wave;        // `sinus` per step
    int32_t curtains[2];  // made by the Create, in order (-1: none)
    bool clickInit;     // the Create resets the press state a second time
};

// The screens of the frame; an object not listed steps as a school screen.
const Screen* FindScreen(int32_t object);

// Create, first steps: `hh` cleared, the presentation started over, alive
// and not sliding.
inline void Begin(kiv::Frame& frame) {
    Self(hh) = 0;
    Script(new_card);
    Self(death) = 0;
    Self(mov) = 0;
}
// Create: the opening curtains of the calling screen, in its order.
void Curtains(kiv::Frame& frame);
// Create: no press waiting; the school screens reset the press state too.
void ClearPress(kiv::Frame& frame);

// Draw: the pointer lies inside the box.
inline bool Over(kiv::Frame& frame, int x1, int y1, int x2, int y2) {
    return Script(check_mousehover, x1, y1, x2, y2).truth();
}
// Draw: the title at the top left (font 7, black).
inline void Title(kiv::Frame& frame, const kiv::Value& text) {
    Script(text_init, 7, 0, 0, 0);
    Script(draw_text_zel, 37, 11, text, 0);
}
// Draw: a text of the right-hand panel, centred on x 432, wrapped to
// `width`: white headings, black bodies and hints.
inline void Panel(kiv::Frame& frame, int font, bool white, int y, const kiv::Value& text, int width) {
    Script(text_init, font, white ? 16777215 : 0, 1, 0);
    Script(draw_text_hext, 432, y, text, Self(sep), width);
}
// Draw: the leave handler's exit, after the press is acknowledged.
inline void Leave(kiv::Frame& frame) { Script(draw_card, 0); }

// `_transl`.`array`[i], "" while its table is not filled.
inline kiv::Value Text(kiv::Frame& frame, const VariableRef& array, int i) { return kv_text::Transl(frame, array.id, i); }

}  // namespace kv_location
