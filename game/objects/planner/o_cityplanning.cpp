// o_cityplanning: the town planner, opened from the town's "home" while the
// planner is unlocked. Its set-up writes the run's starting plan (a
// continued run and the resting-only challenge confirm the plan at once);
// its draw shows the title, the four top buttons (a random plan, save,
// load, continue), the panel of the district shown and the nine district
// buttons, and handles their presses; "continue" and the random plan close
// it and open the mailbox.
#include "game/objects/planner/Planner.h"

namespace {

using kv_planner::City;

// The district buttons in the order they are made and tested, with the
// district each shows.
struct DistrictButton {
    const char* name;
    int x1, y1, x2, y2, tab;
};
constexpr DistrictButton kDistrictButtons[] = {
    {"bHom", 23, 290, 112, 307, 0},  {"bDwn", 135, 290, 224, 307, 1}, {"bSch", 247, 290, 336, 307, 2},
    {"bHos", 359, 290, 448, 307, 3}, {"bSea", 471, 290, 560, 307, 4}, {"bFor", 583, 291, 666, 307, 5},
    {"bMan", 23, 314, 112, 331, 6},  {"bVil", 135, 314, 224, 331, 7}, {"bApt", 247, 314, 336, 331, 9},
};
constexpr const char* kSlotButtons[4] = {"downtown01", "downtown02", "downtown03", "downtown04"};

void Put(int row, int slot, double value) { G(townaction).set(row, slot, value); }

// The plan of a background 10 run (one action a district) and of the
// resting-only challenge; slots neither names keep their values.
void OneActionEach() {
    Put(0, 0, 1), Put(0, 1, 0);
    Put(1, 0, 1), Put(1, 1, 0), Put(1, 2, 0), Put(1, 3, 0);
    Put(2, 0, 1), Put(2, 1, 0);
    Put(3, 0, 1), Put(3, 1, 0);
    Put(4, 0, 1), Put(4, 1, 0), Put(4, 2, 0);
    Put(5, 0, 1);
    Put(9, 0, 1);
}
void RestOnly() {
    Put(0, 0, 1), Put(0, 1, 0);
    for (int s = 0; s < 4; ++s) Put(1, s, 0);
    Put(2, 0, 0), Put(2, 1, 0);
    Put(3, 0, 0), Put(3, 1, 0);
    Put(4, 0, 0), Put(4, 1, 0), Put(4, 2, 0);
    Put(5, 0, 0);
    Put(9, 0, 0);
}

void Grant(int row, int column) { G(achiev).set(row, column, kiv::Value(kv_token::kAchiev[row][column])); }

}  // namespace

KIV_EVENT(o_cityplanning, Create_0) {
    Line(1); Script(click_init);
             Self(thing_pressed) = Str("");
    Line(2); Self(yy) = 0;
    Line(3); Self(depth) = -999;
    Line(4); Self(base_xx) = 3;
             Self(base_yy) = -42;
    Line(5); if (Ne(G(game_loaded), false)) {
                 Self(my_tab) = 1;
                 Self(thing_pressed) = Str("continue");
                 return;
             }
    Line(6); if (Eq(G(debug), 1)) {
                 Grant(8, 4);
                 Grant(8, 6);
                 Grant(1, 2);
                 Grant(8, 5);
             }
    Line(7); Self(my_tab) = 1;
    Line(8); const bool tree = kv_planner::Holds(8, 6), monument = kv_planner::Holds(1, 2);
    Line(9); if (monument) Put(4, 1, 1);
    Line(10); if (tree) Put(5, 0, 1);
    Line(11); Put(3, 1, 1);
    Line(12); Put(9, 0, Eq(G(backstory), 3) ? 0 : 1);
    Line(13); Put(0, 1, 1);
    Line(14); if (Eq(G(backstory), 10)) OneActionEach();
    Line(15); if (Eq(G(challenge), 5)) {
                  RestOnly();
                  Self(thing_pressed) = Str("continue");
              }
}

KIV_EVENT(o_cityplanning, Step_0) {
    Line(1); Script(click_load);
    Line(2); if (Lt(Self(yy), 401)) Self(yy) += 10;
}

KIV_EVENT(o_cityplanning, Mouse_53) {
    Line(1); Script(gamepad_click);
}

KIV_EVENT(o_cityplanning, Draw_0) {
    // Drawn in the run's palette, as every screen of the run is.
             Script(palette_basic);
    Line(1); const kv_planner::Flags flags = kv_planner::ReadFlags();
    Line(2); Call(draw_sprite, 280, 1, 0, 0);
    Line(3); Script(text_init, 2, 0, 1, 0);
             Script(draw_text_hext, 335, 84, City(frame, 0), Self(sep), 500);
             Script(draw_text_hext, 336, 84, City(frame, 0) + Str("#") + City(frame, flags.single ? 2 : 1), Self(sep), 500);
    Line(4); Script(text_init, 4, 0, 1, 1);
             Script(clickable, 76, 134, 219, 157, Str("rando"));
             Script(draw_text_hext, 147, kiv::Value(142) + G(newvalign)[3], City(frame, 3), Self(sep), 139);
             Script(clickable_text, 221, 135, 300, 151, Str("save"), 0, G(newvalign)[2], City(frame, 4));
             Script(clickable_text, 302, 135, 381, 151, Str("load"), 0, G(newvalign)[2], City(frame, 5));
             Call(draw_set_colour, 16777215);
             Script(clickable_text, 445, 135, 596, 152, Str("continue"), 1, G(newvalign)[2], City(frame, 6));
    Line(5); if (Pressed(frame, "save")) kv_planner::SavePlan(frame);
             if (Pressed(frame, "load")) kv_planner::LoadPlan(frame, flags);
             if (Pressed(frame, "continue")) {
                 Call(instance_destroy);
                 Script(thing);
                 Script(instance_create, 0, 0, kv_object::card_mailbox);
                 G(townaction_selected) = 1;
                 kv_planner::Record();
             }
             if (Pressed(frame, "rando")) kv_planner::RandomPlan(frame, flags);
    Line(6); kv_planner::Panels(frame, flags);
    Line(7); for (const DistrictButton& b : kDistrictButtons) Script(clickable, b.x1, b.y1, b.x2, b.y2, kiv::Value(b.name));
    Line(8); for (const DistrictButton& b : kDistrictButtons)
                 if (Pressed(frame, b.name)) {
                     Script(thing);
                     Self(my_tab) = b.tab;
                 }
             for (int k = 0; k < 4; ++k)
                 if (Pressed(frame, kSlotButtons[k])) Script(script_mapactions, Self(my_tab), k);
    Line(9); if (Lt(Self(yy), 400)) {
                 Call(draw_sprite, 74, 0, 0, Self(yy) - kiv::Value(32));
                 Call(draw_sprite, 74, 0, 512, Self(yy) - kiv::Value(32));
                 Call(draw_sprite, 74, 0, 0, Self(yy) + kiv::Value(100));
                 Call(draw_sprite, 74, 0, 512, Self(yy) + kiv::Value(100));
                 Call(draw_sprite, 280, 9, 0, 0);
             }
}
