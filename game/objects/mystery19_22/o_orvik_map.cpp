// o_orvik_map: the locked apartment of mystery 21: home, the front door and
// its peephole, the closet, the kitchen and the bedroom, and at the last
// stage a final scene. The stage (`mystery_trigger[0]`, 0 to 6) decides at
// each creation which places are open and what they say; every
// investigation started here raises it, leaves the map and draws the next
// card of the apartment's own deck. The peephole shows the run's clue at
// stage 2; the bedroom at stage 4 asks for the search that matches it (the
// stuffed toy, or two doom); the closet at stage 5 holds a note; the final
// scene starts the roommate's fight, with or without giving up the toy.
#include "game/scripts/mystery19_22/Mysteries1922.h"

namespace {

kiv::Value Yon(kiv::Frame& frame, int row) { return Script(scrScript, row, G(LOC_yon)); }

// The set-up of a stage: the effect, the peephole's picture (-1: the clue),
// which places are open and the rows of their descriptions (0: "").
struct StageSetUp {
    int effect, peep;
    bool allow[6];
    int opis[6];
};
constexpr StageSetUp kStages[7] = {
    {0, 2, {true, false, false, false, false, false}, {41, 0, 0, 0, 0, 0}},
    {0, 2, {true, true, true, false, false, false}, {42, 43, 44, 0, 0, 0}},
    {1, -1, {true, true, true, false, false, false}, {45, 46, 47, 0, 0, 0}},
    {1, 2, {true, true, true, true, true, false}, {48, 49, 50, 51, 52, 0}},
    {2, 10, {true, true, true, true, true, true}, {53, 54, 55, 56, 57, 58}},
    {2, 2, {true, true, false, true, true, true}, {59, 60, 0, 61, 62, 63}},
    {2, 2, {true, true, false, true, true, true}, {0, 0, 0, 0, 0, 0}},
};

// The place buttons: the place they open, the highlight, the name, the box
// and the label's entry of `orvik_trnsl`.
struct PlaceButton {
    int allow, highlight;
    const char* name;
    int box[4];
    int label;
};
constexpr PlaceButton kPlaces[5] = {
    {0, 0, "butHome", {11, 100, 28, 117}, 5},   {1, 1, "butFront", {70, 84, 87, 101}, 0},
    {3, 2, "butCloset", {6, 134, 23, 151}, 2},  {4, 4, "butKitchen", {63, 169, 80, 186}, 3},
    {5, 3, "butBedroom", {8, 169, 25, 186}, 4},
};

kiv::Value Trnsl(kiv::Frame& frame, int i) { return Self(orvik_trnsl)[i]; }

// The label of a button's box while the pointer is over it.
void Label(kiv::Frame& frame, const int (&box)[4], const kiv::Value& label) {
    if (Script(check_mousehover, box[0], box[1], box[2], box[3]).truth())
        Script(draw_text_hext, 48, 198, label, Self(sep), 90);
}

// The caption offset of a panel's buttons, which are 17 pixels tall: the
// offset of the game's taller buttons put the letters of their font over
// the lower edge, so these captions stand 4 pixels higher.
kiv::Value PanelCaption(kiv::Frame&, int lower) { return G(newvalign)[2] + kiv::Value(lower - 4); }

// The two answer buttons of a panel: the upper one, and the lower one.
void Top(kiv::Frame& frame, const kiv::Value& caption) {
    Script(clickable_text, 334, 221, 509, 238, Str("butTop"), 0, PanelCaption(frame, 0), caption);
}
void Bottom(kiv::Frame& frame, const kiv::Value& caption) {
    Script(clickable_text, 334, 240, 509, 257, Str("butBtm"), 0, PanelCaption(frame, 1), caption);
}

// The bedroom's answers: the right one gives the toy, the wrong one two
// doom; either decides once, and later presses only say so.
void Search(kiv::Frame& frame, bool right) {
    Script(thing);
    if (Self(clicked).truth()) {
        Script(log, Trnsl(frame, 19));
        return;
    }
    Self(clicked) = true;
    if (right) {
        Script(instance_create, 0, 0, kv_object::o_curtain_event);
        Self(opis).set(5, Trnsl(frame, 15));
        Script(newcard_item, kv_object::itm_142_stuffedtoy);
    } else {
        Script(instance_create, 0, 0, kv_object::o_curtain_big);
        Self(opis).set(5, Trnsl(frame, 20));
        Script(doom_add, 2);
    }
}

}  // namespace

KIV_EVENT(o_orvik_map, Create_0) {
    Line(1); Script(click_init);
             Self(orvik_peep) = 2;
             Self(orvik_local) = 0;
             Self(orvik_correct) = 0;
             Self(clicked) = false;
             Self(opis).set(7, Str(""));
    Line(2); kv_mystery::OverloadSet(frame, kv_self::special_location, 1, 1408);
    Line(3); Self(orvik_name).set(0, Yon(frame, 16));
             for (int i = 0; i <= 20; ++i) Self(orvik_trnsl).set(i, Yon(frame, 17 + i));
             for (int k = 0; k <= 2; ++k) Self(orvik_sear).set(k, Yon(frame, 38 + k));
    Line(4); kiv::Value stage = G(mystery_trigger)[0];
             for (int s = 0; s <= 6; ++s) {
                 if (!Eq(stage, s)) continue;
                 const StageSetUp& st = kStages[s];
                 if (s == 6) Call(audio_sound_gain, G(music_mystery), kiv::Value(0.1) * G(volume_ini), 0);
                 Self(orvik_effect) = st.effect;
                 Self(orvik_peep) = st.peep < 0 ? G(mystery_trigger)[1] : kiv::Value(st.peep);
                 for (int p = 0; p < 6; ++p) Self(orvik_allow).set(p, st.allow[p]);
                 for (int p = 0; p < 6; ++p)
                     Self(opis).set(p, s == 6 ? kiv::Value(Str("...")) : st.opis[p] ? Yon(frame, st.opis[p]) : kiv::Value(Str("")));
                 if (s == 6) Self(opis).set(6, Yon(frame, 64));
             }
}

KIV_EVENT(o_orvik_map, Step_0) {
    Line(1); Script(click_load);
}

KIV_EVENT(o_orvik_map, Alarm_0) {}

KIV_EVENT(o_orvik_map, Alarm_1) {}

KIV_EVENT(o_orvik_map, Draw_0) {
    // Deeper than the hub, drawn first in its frame, whose start clears the palette's stage: it sets the run's palette.
    Script(palette_basic);
    const kiv::Value place = Self(orvik_local);
    const int p = place.int32();
    const kiv::Value stage = G(mystery_trigger)[0];
    const bool live = !Call(instance_exists, kv_object::o_cardupgrade).truth() && !Call(instance_exists, kv_object::o_item).truth();
    Line(1); if (p != 6) {
                 Call(draw_sprite, 328, p, 122, 0);
                 if (p == 2) Call(draw_sprite, 328, Self(orvik_peep), 122, 0);
             } else {
                 Call(draw_sprite, 230, 4, 0, 0);
             }
    Line(2); if (Eq(Self(orvik_effect), 2)) {
                 Call(draw_sprite, 230, 1, 0, 0);
                 Call(draw_sprite, 328, 9, 122, 0);
             } else if (Eq(Self(orvik_effect), 1)) {
                 Call(draw_sprite, 230, 1, 0, 0);
             }
    Line(3); if (p != 6) Call(draw_sprite, 230, 0, 0, 0);
    Line(4); if (p == 3 && Ne(Self(opis)[7], Str(""))) {
                 Call(draw_sprite, 230, 5, 0, 0);
                 Script(text_init, 2, 0, 1, 0);
                 Script(draw_text_hext, 322, 50, Self(opis)[7], Self(sep), 258);
             }
    Line(5); Script(text_init, 7, 0, 0, 0);
             Script(draw_text_zel, 35, 9, Self(orvik_name)[0], 0, 2, 0);
    Line(6); Script(text_init, 4, kv_m1922::kWhite, 1, 0);
             Script(draw_text_hext, 166, p == 6 ? 183 : 221, Self(opis)[p], Self(sep), 326);
    Line(7); if (p == 6) {
                 const bool toy = Gt(G(item_stuffedtoy), 0);
                 Call(draw_sprite, 230, toy ? 3 : 2, 0, 0);
                 Script(text_init, 2, 0, 1, 1);
                 if (live) {
                     Top(frame, Trnsl(frame, 7));
                     if (toy) Bottom(frame, Trnsl(frame, 8));
                 }
                 if (Pressed(frame, "butTop")) {
                     G(mystery_end_choice) = 0;
                     Script(thing);
                     Call(instance_destroy);
                     Script(instance_create, 0, 0, kv_object::nenm_097_roomate);
                 }
                 if (Pressed(frame, "butBtm")) {
                     G(mystery_end_choice) = 1;
                     Script(thing);
                     Call(instance_destroy);
                     Script(instance_create, 0, 0, kv_object::nenm_097_roomate);
                     kiv::Value toy_name = kv_m1922::T(frame, kv_self::trnsl_stuffedtoy, 0);
                     With(kv_object::o_item_small) {
                         if (Eq(Self(spell_name), toy_name)) Call(instance_destroy);
                     }
                 }
             }
    Line(8); Script(text_init, 4, 0, 1, 0);
    Line(9); if (live) {
                 for (const PlaceButton& b : kPlaces) {
                     if (!Self(orvik_allow)[b.allow].truth()) continue;
                     Call(draw_sprite, 326, b.highlight, 0, 0);
                     Script(clickable, b.box[0], b.box[1], b.box[2], b.box[3], kiv::Value(b.name));
                     Label(frame, b.box, Trnsl(frame, b.label));
                 }
                 if (p != 6) {
                     static const int kStorage[4] = {100, 196, 117, 213};
                     Script(clickable, kStorage[0], kStorage[1], kStorage[2], kStorage[3], Str("butStorage"));
                     Label(frame, kStorage, Script(scrScript, 3, G(LOC_add)));
                 }
                 Script(text_init, 2, 0, 1, 1);
             }
    Line(10); if (live) {
                  if (!Eq(stage, 6))
                      Script(clickable_text, 335, 260, 508, 282, Str("butInvestigate"), 0, G(newvalign)[2], Trnsl(frame, 9));
                  else if (Eq(Self(orvik_local), 5))
                      Script(clickable_text, 335, 260, 508, 282, Str("butInvestigate"), 0, G(newvalign)[2], Trnsl(frame, 10));
              }
    Line(11); if (Pressed(frame, "butHome")) {
                  Script(thing);
                  Call(show_debug_message, Str("change loc"));
                  Self(orvik_local) = 0;
                  Script(instance_create, 0, 0, kv_object::o_curtain_event);
              }
              if (Pressed(frame, "butFront")) {
                  Script(thing);
                  Self(orvik_local) = 1;
                  Script(instance_create, 0, 0, kv_object::o_curtain_event);
              }
              if (Pressed(frame, "butStorage")) {
                  Script(thing);
                  Call(instance_destroy);
                  Script(instance_create, 0, 0, kv_object::o_card_storage);
              }
              static const std::pair<const char*, int> kMoves[4] = {{"butCloset", 3}, {"butKitchen", 4}, {"butBedroom", 5}, {"butPeep", 2}};
              for (const auto& [name, to] : kMoves)
                  if (Pressed(frame, name)) {
                      Script(thing);
                      Self(orvik_local) = to;
                      Script(instance_create, 0, 0, kv_object::o_curtain_event);
                  }
              if (Pressed(frame, "butInvestigate")) {
                  Script(thing);
                  if (Eq(Self(orvik_local), 5) && Eq(stage, 6)) {
                      Self(orvik_local) = 6;
                      Self(orvik_effect) = 0;
                      Script(instance_create, 0, 0, kv_object::o_curtain_big);
                      for (int i = 0; i < 6; ++i) Self(orvik_allow).set(i, false);
                  } else {
                      Call(instance_destroy);
                      G(mystery_trigger).set(0, G(mystery_trigger)[0] + kiv::Value(1));
                      Call(show_debug_message, Str("current mystery trigger: ") + Call(string, G(mystery_trigger)[0]));
                      G(location) = 10;
                      Script(instance_create, 0, 0, kv_object::o_investigating);
                  }
              }
    Line(12); if (Self(orvik_allow)[2].truth() && Eq(Self(orvik_local), 1)) {
                  Call(draw_sprite, 230, 2, 0, 0);
                  Script(text_init, 2, 0, 1, 1);
                  if (live) Script(clickable_text, 334, 221, 509, 238, Str("butPeep"), 0, PanelCaption(frame, 0), Trnsl(frame, 11));
              }
    Line(13); if (Eq(stage, 5) && Eq(Self(orvik_local), 3)) {
                  Call(draw_sprite, 230, 2, 0, 0);
                  if (Self(clicked).truth()) Call(draw_sprite, 230, 3, 0, 0);
                  Script(text_init, 2, 0, 1, 1);
                  if (live) {
                      Top(frame, Trnsl(frame, 13));
                      if (Self(clicked).truth()) Bottom(frame, Trnsl(frame, 14));
                  }
                  if (Pressed(frame, "butTop")) {
                      Script(thing);
                      if (!Self(clicked).truth()) {
                          Self(clicked) = true;
                          Script(instance_create, 0, 0, kv_object::o_curtain_event);
                          Self(opis).set(3, Trnsl(frame, 15));
                      } else {
                          Script(log, Trnsl(frame, 16));
                      }
                  }
                  if (Pressed(frame, "butBtm")) {
                      Script(thing);
                      Script(instance_create, 0, 0, kv_object::o_curtain_event);
                      Self(opis).set(7, Trnsl(frame, 17));
                  }
              }
    Line(14); if (Eq(stage, 4) && Eq(Self(orvik_local), 5)) {
                  Call(draw_sprite, 230, 3, 0, 0);
                  Script(text_init, 2, 0, 1, 1);
                  // The upper button carries the search that goes with the
                  // clue c (6, 7, 8): search c - 6; the lower one the next.
                  // With `orvik_correct` 1 the two change places.
                  const int c = G(mystery_trigger)[1].int32();
                  const int right = (c - 6 + 3) % 3, wrong = (c - 5 + 3) % 3;
                  const bool mirrored = Eq(Self(orvik_correct), 1);
                  if (live && (Eq(Self(orvik_correct), 0) || mirrored) && c >= 6 && c <= 8) {
                      Top(frame, Self(orvik_sear)[mirrored ? wrong : right]);
                      Bottom(frame, Self(orvik_sear)[mirrored ? right : wrong]);
                  }
                  if (Pressed(frame, "butTop")) Search(frame, !mirrored);
                  if (Pressed(frame, "butBtm")) Search(frame, mirrored);
              }
}
