// combat_styles(): the four tabs of the move categories in a 2 x 2 block,
// each pressed one choosing its `style`. The tutorial's first stage offers
// only the first tab and covers every wheel button but the upper-left; its
// second offers the first two and marks them; an enemy of special-move
// code 5 offers only the second. Outside the tutorial the gamepad's four
// shoulder buttons lead to the tabs.
#include "game/kiv.h"

namespace {

struct Tab {
    const char* name;
    int x1, y1, x2, y2;
    const char* pad;
    double ax, ay;
    int gx, gy;  // the glyph's corner
};
// The right-hand tabs' glyphs stand right of the sequence's save and load
// buttons (353 to 368), which a glyph beside the tabs would cover.
const Tab kTabs[] = {
    {"style1", 312, 210, 329, 227, "L2", 320.5, 218.5, 290, 209},
    {"style2", 331, 210, 348, 227, "R2", 339.5, 218.5, 369, 209},
    {"style3", 312, 229, 329, 246, "L1", 320.5, 237.5, 290, 228},
    {"style4", 331, 229, 348, 246, "R1", 339.5, 237.5, 369, 228},
};

void Button(kiv::Frame& frame, int k) {
    const Tab& t = kTabs[k];
    Script(clickable, t.x1, t.y1, t.x2, t.y2, kiv::Value(t.name));
}

}  // namespace

KIV_SCRIPT(combat_styles) {
    Line(1); if (Eq(Self(combat_tutorial), 1)) {
                 Button(frame, 0);
                 static const int covers[][2] = {{21, 0}, {42, 0}, {0, 21}, {42, 21}, {0, 42}, {0, 42}, {21, 42}, {42, 42}};
                 for (const auto& c : covers) Call(draw_sprite, 253, 0, Self(bxa) + c[0], Self(bya) + c[1]);
             } else if (Eq(Self(combat_tutorial), 2)) {
    Line(2);     Button(frame, 0);
                 Button(frame, 1);
                 Call(draw_sprite, 241, 5, 310, 204);
             } else {
    Line(3);     if (Eq(Self(combat_specialmoves)[0], 5)) Call(draw_sprite, 241, 7, 310, 204);
                 if (!Eq(Self(combat_specialmoves)[0], 5)) Button(frame, 0);
                 Button(frame, 1);
                 if (!Eq(Self(combat_specialmoves)[0], 5)) Button(frame, 2);
                 if (!Eq(Self(combat_specialmoves)[0], 5)) Button(frame, 3);
                 for (int k = 0; k < 4; ++k) {
                     const Tab& t = kTabs[k];
                     Script(gamepad_anchor, kiv::Value(t.pad), t.ax, t.ay, t.gx, t.gy, k);
                 }
             }
    Line(4); for (int k = 0; k < 4; ++k)
                 if (Eq(Self(thing_pressed), kiv::Value(kTabs[k].name))) {
                     Self(thing_pressed) = Str("");
                     Self(num) = 0;
                     Self(style) = k;
                     break;
                 }
    return result;
}
