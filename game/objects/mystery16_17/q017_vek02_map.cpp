// q017_vek02_map: the train mystery's route map, one fresh instance each
// time the route comes back to it. It shows the stage recorded in
// `mystery_trigger`[0] under falling rain, offers the places the route has
// reached, and moves the route on when a place that continues it is
// pressed: the train's card, the curious building, an investigation of
// the forest or the village, or further along without leaving the map, in
// which case a fresh map shows the new stage at once.
#include "game/objects/mystery16_17/Mystery16.h"

namespace {

struct Spot {
    const char* name;
    int x1, y1, x2, y2;
};
constexpr Spot kSpots[] = {
    {"train", 408, 217, 425, 234},   {"booth", 361, 200, 378, 217},    {"forest1", 349, 150, 366, 167},
    {"forest2", 287, 148, 304, 165}, {"village1", 294, 209, 311, 226}, {"village2", 208, 187, 225, 204},
    {"village3", 238, 248, 255, 265}, {"lake", 141, 217, 158, 234},    {"mansion1", 125, 168, 142, 185},
    {"mansion2", 70, 192, 87, 209},  {"bus", 29, 242, 46, 259},
};
enum { Train, Booth, Forest1, Forest2, Village1, Village2, Village3, Lake, Mansion1, Mansion2, Bus };

// The places each stage offers, in drawing order (-1 ends a row).
constexpr int kStageSpots[16][10] = {
    {Train, -1},
    {Train, Booth, -1},
    {Train, Booth, Forest1, Village1, -1},
    {Train, Booth, Forest1, Forest2, -1},
    {Train, Booth, Forest1, Forest2, Village2, -1},
    {Train, Booth, Forest1, Forest2, Village2, Lake, Mansion1, -1},
    {Train, Booth, Forest1, Forest2, Village2, Mansion1, Mansion2, -1},
    {Train, Booth, Forest1, Forest2, Village2, Mansion1, Mansion2, Bus, -1},
    {Train, Booth, Forest1, Village1, Village3, -1},
    {Train, Booth, Forest1, Village1, Village3, Village2, Lake, -1},
    {Train, Booth, Forest1, Village1, Village3, Village2, Mansion1, Lake, -1},
    {Train, Booth, Forest1, Village1, Village3, Village2, Mansion1, Mansion2, -1},
    {Train, Booth, Forest1, Village1, Village3, Village2, Mansion1, Mansion2, Bus, -1},
    {Train, Booth, Forest1, Forest2, Village2, Lake, Bus, -1},
    {Train, Booth, Forest1, Village1, Village3, Lake, Bus, -1},
    {Train, Booth, Village1, Village3, Lake, Mansion1, Bus, -1},
};

// What a press that continues the route starts: an object to create (with
// `location` and `investigation`[0] set first when given), or nothing but
// a fresh map at the new stage.
struct Route {
    int spot, stage, next;
    int32_t object;  // -1: a fresh map
    int location, investigation;
};
const Route kRoutes[] = {
    {Train, 0, 1, kv_object::evt_q17_train, -1, -1},
    {Booth, 1, 2, kv_object::o_q17_barrel, -1, -1},
    {Forest1, 2, 3, kv_object::o_investigating, 5, -1},
    {Village1, 2, 8, kv_object::o_investigating_ext, 7, kv_object::evt_q17_pathtothevillage},
    {Forest2, 3, 4, kv_object::o_investigating, 5, -1},
    {Village2, 4, 5, kv_object::o_investigating, 7, -1},
    {Lake, 5, 13, -1, -1, -1},
    {Mansion1, 5, 6, -1, -1, -1},
    {Mansion2, 6, 7, -1, -1, -1},
    {Village3, 8, 9, kv_object::o_investigating, 7, -1},
    {Lake, 9, 14, -1, -1, -1},
    {Village2, 9, 10, -1, -1, -1},
    {Lake, 10, 15, -1, -1, -1},
    {Mansion1, 10, 11, -1, -1, -1},
    {Mansion2, 11, 12, -1, -1, -1},
};

// The narrative texts of the first stages; later stages have none.
struct StageText {
    const char* a;
    const char* b;
    int routeFrame;  // frame of sprite 123
};
constexpr StageText kTexts[4] = {
    {"",
     "With people getting\r\nrestless, the train's\r\nconductor decides to\r\nwalk to the village and\r\nask for help...", 17},
    {"Curious passengers watch\r\nyou leave the compartment\r\nand head towards\r\nthe unknown village...", "", 1},
    {"\r\nW-What the hell\r\nwas that??",
     "Trying to catch your\r\nbreath, you suddenly wonder\r\nif walking straight into\r\nthe village is a good idea\r\nafter "
     "all. Maybe you can take\r\na forest path?..",
     18},
    {"Hiding behind a tree, you\r\nspot a group of hooded figures,\r\nheading towards the train!",
     "You don't stand a chance\r\nalone, you must reach the road\r\nand flag down a passing\r\nvehicle!", 19},
};

// The stage shown as a whole number 0-15, or -1 for any other value.
int Stage(kiv::Frame& frame) {
    for (int k = 0; k < 16; ++k)
        if (Eq(Self(path), k)) return k;
    return -1;
}

const Spot& SpotOf(int k) { return kSpots[k]; }
bool Over(kiv::Frame& frame, int k) {
    const Spot& s = SpotOf(k);
    return Script(check_mousehover, s.x1, s.y1, s.x2, s.y2).truth();
}

// The mark of an offered place, over the map book's page: a dark plate
// with a light face, so the place shows on the page's light and dark
// panels alike.
void Mark(kiv::Frame& frame, const Spot& s) {
    Call(draw_sprite_ext, 248, 0, s.x1, s.y1, s.x2 - s.x1, s.y2 - s.y1, 0, 0, 1);
    Call(draw_sprite_ext, 248, 0, s.x1 + 3, s.y1 + 3, s.x2 - s.x1 - 6, s.y2 - s.y1 - 6, 0, 16777215, 1);
}

void Presses(kiv::Frame& frame) {
    for (const Route& r : kRoutes) {
        if (!Eq(Self(thing_pressed), kiv::Value(SpotOf(r.spot).name)) || !Eq(Self(path), r.stage)) continue;
        Script(thing);
        G(mystery_trigger).set(0, r.next);
        Call(instance_destroy);
        if (r.location >= 0) G(location) = r.location;
        if (r.investigation >= 0) G(investigation).set(0, r.investigation);
        // A step along the route that starts nothing shows the new stage
        // on a fresh map, as the building's end does.
        Script(instance_create, 0, 0, r.object >= 0 ? r.object : kv_object::q017_vek02_map);
        return;
    }
}

// A stage's narrative text on its page of the map's book (each page about
// 190 pixels wide): as written while each of its lines fits the page, else
// its words laid out again within the page, whose edge cut the longest
// lines of the first stages off.
constexpr int kPageWidth = 184;
void Narrative(kiv::Frame& frame, int x, const kiv::Value& y, const kiv::Value& text) {
    if (Le(Call(string_width, text), kPageWidth)) {
        Call(draw_text, x, y, text);
        return;
    }
    Call(draw_text_ext, x, y, Call(string_replace_all, text, Str("\r\n"), Str(" ")), -1, kPageWidth);
}

void Readout(kiv::Frame& frame) {
    kiv::Value t = Call(string, Self(path)) + Str(" /") + Call(string, Self(path));
    Script(text_init, 4, 0, 0, 0);
    static constexpr int kOutline[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& at : kOutline) Call(draw_text, at[0], at[1], t);
    Script(text_init, 4, 16777215, 0, 0);
    Call(draw_text, 0, 0, t);
}

}  // namespace

KIV_EVENT(q017_vek02_map, Create_0) {
    Line(1); Script(click_init);
    Line(2); Self(messagea) = Str("");
    Line(3); Self(messageb) = Str("");
    Line(4); Self(alfa) = 1;
             Self(death) = 0;
             Self(sinus) = 0;
             Self(hh) = 0;
             Self(characters) = 0;
             Self(img) = 0;
             Self(freq) = 1;
             Self(amp_mix) = 0;
    Line(5); Self(path) = G(mystery_trigger)[0];
    Line(6); Self(thing_pressed) = Str("");
    Line(7); G(mystery_location) = Str("mystery 17");
    Line(8); Of(kv_object::overload, event_teraz) = 0;
             Of(kv_object::overload, event_max) = 99;
    Line(9); Self(shown) = Str("");
    Line(10); Self(rainlist) = Call(ds_list_create);
    Line(11); Self(winddirection) = Call(random, 360);
              Self(windspeed) = 0;
              Self(length) = 2;
              Self(edge) = 0;
              Self(max_raindrops) = 300;
    Line(12); kv_rain::Fill(frame, 320);
}

KIV_EVENT(q017_vek02_map, Step_0) {
    Line(1); Script(event_step);
    Line(2); Script(click_load);
    Line(3); Self(sinus) += 0.05;
}

KIV_EVENT(q017_vek02_map, KeyPress_17) {
    Line(1); if (Eq(G(debug), 1)) Self(path) = 0;
}

// The map's rain goes with it.
KIV_EVENT(q017_vek02_map, Destroy_0) {
    Line(1); kv_rain::Free(frame);
}

KIV_EVENT(q017_vek02_map, Draw_0) {
    // Deeper than the hub, drawn first in its frame, whose start clears the palette's stage: it sets the run's palette.
    Script(palette_basic);
    Line(1); Call(draw_sprite, 261, 0, 0, 0);
    Line(2); Script(draw_wavy, 0, 0, 261, 1, 1, 0.05, Self(sinus));
    Line(3); kv_rain::Draw(frame, 320);
    Line(4); Call(draw_sprite, 261, 18, 0, 0);
    const int stage = Stage(frame);
    Line(5); Self(messagea) = kiv::Value(stage >= 0 && stage < 4 ? kTexts[stage].a : "");
             Self(messageb) = kiv::Value(stage >= 0 && stage < 4 ? kTexts[stage].b : "");
    Line(6); if (stage >= 0) {
                 Call(draw_sprite, 261, stage + 2, 0, 0);
                 Call(draw_sprite, 123, stage < 4 ? kTexts[stage].routeFrame : 0, 0, 0);
             }
    Line(7); Script(text_init, 2, 0, 1, 0);
             Narrative(frame, 200, Self(hh) + kiv::Value(28), Self(messagea));
             Narrative(frame, 400, Self(hh) + kiv::Value(11), Self(messageb));
    Line(8); Presses(frame);
    Line(9); if (stage >= 0)
                 for (int k : kStageSpots[stage]) {
                     if (k < 0) break;
                     const Spot& s = SpotOf(k);
                     Mark(frame, s);
                     Script(clickable, s.x1, s.y1, s.x2, s.y2, kiv::Value(s.name));
                 }
             if (stage == 0) Self(shown) = kiv::Value(Over(frame, Train) ? "TRAIN COMPARTMENT" : "");
             if (stage == 1) Self(shown) = kiv::Value(Over(frame, Train) ? "(can't go back)" : Over(frame, Booth) ? "CURIOUS BUILDING" : "");
             if (stage == 0 || stage == 1) {
                 Script(text_init, 4, 0, 1, 0);
                 Call(draw_text, 414, 267, Self(shown));
             }
    Line(10); if (Eq(G(debug), 1)) Readout(frame);
    Line(11); Call(draw_sprite, 261, 0, 0, 288);
}
