// card_mysteryboard: the mystery board. Its creation fills five slots from
// the run's mystery list (names, reached endings and their counts); its
// step slides the card backs in; its draw shows the ordinary, endless or
// developer board, the slot under the pointer, the reroll before the first
// mystery is solved, the way back to the apartment or to the town, and the
// introduction panel at the start of a run, and starts the chosen mystery.
#include "game/Switches.h"
#include "game/Known.h"
#include "game/scripts/board/Mysteries.h"

namespace {

struct Slot {
    const VariableRef& text;
    const VariableRef& number;
    const char* button;
    int x1, y1;       // the button's box is 37 x 50 from here
    int px, py;       // the picture of sprite 116
    int solvedFrame;  // the board's frame over a solved slot
};

const Slot& SlotOf(int s) {
    using namespace kv_self;
    static const Slot slots[6] = {
        {mystery_one, mys_one, "", 0, 0, 0, 0, 0},
        {mystery_one, mys_one, "mysterya", 207, 53, 206, 49, 7},
        {mystery_two, mys_two, "mysteryb", 241, 124, 240, 120, 8},
        {mystery_thr, mys_thr, "mysteryc", 331, 154, 330, 150, 6},
        {mystery_fou, mys_fou, "mysteryd", 425, 124, 424, 120, 4},
        {mystery_fiv, mys_fiv, "mysterye", 452, 44, 451, 40, 3},
    };
    return slots[s];
}

kiv::Value SlotText(kiv::Frame& frame, int s) { return SelfId(SlotOf(s).text.id).get(); }
kiv::Value Solved(int s) { return G(mystery_solved)[s]; }
bool Developer() { return Eq(G(vormelin)[8], kv_switch::kQuickStart); }

// Custom mystery slot k, undefined while the loader has filled no such slot
// (a slot missing from a shorter list reads as no mystery).
kiv::Value CustomMystery(kiv::Frame& frame, int k) {
    kiv::Value slots = kv_known::Known(kv_global::custom_mysteries, kiv::Value());
    if (!Call(is_array, slots).truth() || Call(array_length, slots).int32() <= k) return kiv::Value();
    return slots[k];
}

// Whether ending k of mystery m + 1 has been seen. The codex check fills the
// table at the title menu; until it has (or for a row it left short) the
// ending counts as not seen, so the board opens on a run from the title.
kiv::Value EndingSeen(kiv::Frame& frame, int m, int k) {
    kiv::Value table = G(mystery_ending);
    if (!Call(is_array, table).truth() || m < 0 || Call(array_length, table).int32() <= m) return false;
    kiv::Value row = table[m];
    if (!Call(is_array, row).truth() || Call(array_length, row).int32() <= k) return false;
    return row[k];
}

// The back button of the endless and developer boards, which needs neither
// the card views nor the end screen to be away.
void Back(kiv::Frame& frame) {
    Script(clickable, 9, 266, 22, 279, Str("back"));
    if (Eq(Self(thing_pressed), Str("back"))) {
        Script(thing);
        Call(instance_destroy);
        Script(instance_create, 0, 0, kv_object::card_home);
        Script(instance_create, 0, 0, kv_object::o_curtain_square);
    }
}

void SingleCard(kiv::Frame& frame, bool developer, bool endscreen, const kiv::Value& endlessText, const kiv::Value& hint) {
    Line(20); Script(draw_wavy, Self(x), Self(y), Self(sprite_index), 1, kiv::Value(8) - kiv::Value(8) * Self(amp_mix), Self(freq), 0);
    Line(21); Script(mysteryboard_backs);
    Line(22); Script(text_init, 2, 0, 1, 0);
    Line(23); if (Eq(G(warstwa), 1)) {
                  if (!endscreen) Script(clickable, 319, 80, 364, 108, Str("endless"));
                  bool over = Script(check_mousehover, 319, 80, 364, 108).truth();
                  if (!developer) {
                      Script(draw_text_zel, 357, 260, over ? endlessText : hint, 1);
                  } else if (over) {
                      Script(scr_mysteryboard_display, 1, Self(mystery_one), Self(mys_one));
                      Script(text_init, 4, 16777215, 0, 0);
                      Call(draw_text, 216, 240,
                           Script(scrScript, 23, G(LOC_home)) + Str(": ") + Call(string, Self(ending_seen_total)[1]) + Str(" / ") +
                               Call(string, Self(ending)[1][99]));
                  } else {
                      Script(draw_text_zel, 357, 260, hint, 1);
                  }
                  if (Eq(Self(thing_pressed), Str("endless"))) {
                      Script(thing);
                      bool started = true;
                      if (!developer) {
                          Script(instance_create, 0, 0, kv_object::o_quest_xxx_endless);
                      } else {
                          // A showcase number other than 15 and 20 starts
                          // nothing, so the board stays open rather than
                          // closing onto no screen.
                          started = false;
                          if (Eq(G(vormelin_vekmystery), 15)) {
                              Script(instance_create, 0, 0, kv_object::o_quest_016_vek);
                              started = true;
                          }
                          if (Eq(G(vormelin_vekmystery), 20)) {
                              Script(instance_create, 0, 0, kv_object::o_quest_021_orvik);
                              started = true;
                          }
                      }
                      if (started) {
                          G(chosen_mystery) = 1;
                          Script(curtain_combo);
                          Call(instance_destroy);
                      }
                  }
              }
    Line(24); Back(frame);
}

void Reroll(kiv::Frame& frame) {
    Line(40); Script(thing);
    Line(41); G(goddebug_mystery) = 0;
    Line(42); G(mysteries_chosen) = true;
    Line(43); G(ritual).set(0, 0, 1);
    Line(44); for (int i = 1; i <= 5; ++i) G(ritual).set(0, i, Call(choose, 0, 1));
    Line(45); G(ritual).set(1, 0, false);
    Line(46); With(kv_object::overload) Script(roguelite_mysteries);
    Line(47); Call(instance_destroy);
    Line(48); Self(nbn) = Script(instance_create, 0, 0, kv_object::card_mysteryboard);
    Line(49); Of(Self(nbn).get(), intro_trigger) = true;
}

// The slot under the pointer, or the hint and six empty marks.
void Detail(kiv::Frame& frame, const kiv::Value& hint) {
    for (int s = 1; s <= 5; ++s) {
        const Slot& slot = SlotOf(s);
        if (!Script(check_mousehover, slot.x1, slot.y1, slot.x1 + 37, slot.y1 + 50).truth() || !Eq(Solved(s), 0) ||
            !Eq(Self(intro_trigger), true) || (s == 5 && Eq(G(difficulty), 4)))
            continue;
        if (Eq(G(backstory), 11)) {
            Script(text_init, 2, 0, 1, 0);
            Script(draw_text_zel, 359, 254, Script(scrScript, 79, G(LOC_cha)), 1, -1, 0);
        } else if (Eq(G(demo), 1)) {
            // The demo board's slots have no ending row: the name alone.
            Script(text_init, 2, 0, 1, 0);
            Script(draw_text_hext, 359, 253, SlotText(frame, s), Self(sep), 280);
        } else {
            Script(scr_mysteryboard_display, s, SlotText(frame, s), SelfId(slot.number.id).get());
            Script(text_init, 4, 16777215, 0, 0);
            Call(draw_text, 216, 240,
                 Script(scrScript, 23, G(LOC_home)) + Str(": ") + Call(string, Self(ending_seen_total)[s]) + Str(" / ") +
                     Call(string, Self(ending)[s][99]));
        }
        return;
    }
    Call(draw_text, 357, 260, hint);
    for (int k = 0; k <= 5; ++k) Call(draw_sprite, 251, 1, 496 - 8 * k, 244);
}

// A pressed slot starts the mystery whose name the slot shows. Only the
// first mystery of that name starts: a name shared by two mysteries (or an
// empty name that equals every empty name) must not start two quests.
void Choice(kiv::Frame& frame) {
    for (int s = 1; s <= 5; ++s) {
        if (!Eq(Self(thing_pressed), kiv::Value(SlotOf(s).button))) continue;
        kiv::Value text = SlotText(frame, s);
        for (int m = 0; m < kv_mysteries::kCount; ++m)
            if (Eq(text, kv_mysteries::Name(frame, m))) {
                Script(mysteryboard_new, kv_mysteries::Number(m).quest, text, s);
                break;
            }
    }
}

void OrdinaryBoard(kiv::Frame& frame, bool endscreen, const kiv::Value& hint) {
    Line(30); Script(draw_wavy, Self(x), Self(y), Self(sprite_index), Self(image_index), kiv::Value(8) - kiv::Value(8) * Self(amp_mix),
                     Self(freq), 0);
    Line(31); Script(mysteryboard_backs);
    Line(32); for (int s = 1; s <= 5; ++s) {
                  bool shown = Eq(Solved(s), 0);
                  if (s == 1 || s == 3 || s == 5) shown = shown && Ne(G(backstory), 11);
                  if (s == 5) shown = shown && Ne(G(difficulty), 4);
                  if (shown)
                      Call(draw_sprite, 116, Call(ds_list_find_value, Of(kv_object::overload, mysteries), s - 1), SlotOf(s).px,
                           SlotOf(s).py);
              }
    Line(33); if (Eq(G(warstwa), 1) && Eq(Self(intro_trigger), true) && !endscreen)
                  for (int s = 1; s <= 5; ++s)
                      if (Eq(Solved(s), 0) && (s != 5 || Ne(G(difficulty), 4)))
                          Script(clickable, SlotOf(s).x1, SlotOf(s).y1, SlotOf(s).x1 + 37, SlotOf(s).y1 + 50, kiv::Value(SlotOf(s).button));
    Line(34); kiv::Value count = Solved(1) + Solved(2) + Solved(3) + Solved(4);
              if (Eq(count, 4) && (Eq(Solved(5), 1) || Eq(G(difficulty), 4))) {
                  Call(draw_sprite, Self(sprite_index), 19, 0, 0);
                  Script(clickable, 318, 79, 365, 109, Str("return"));
                  if (Eq(Self(thing_pressed), Str("return"))) {
                      Script(thing);
                      Call(instance_destroy);
                      OfQuiet(kv_object::mac_town, visible) = true;
                  }
              }
    Line(35); if (Eq(count, 0) && (Eq(Solved(5), 0) || Eq(G(difficulty), 4))) {
                  Call(draw_sprite, Self(sprite_index), 10, 0, 0);
                  Script(text_init, 4, 0, 1, 1);
                  Script(clickable_text, 6, 8, 128, 24, Str("reroll"), 0, G(newvalign)[2], Script(scrScript, 22, G(LOC_home)));
                  if (Eq(Self(thing_pressed), Str("reroll"))) Reroll(frame);
              }
    Line(36); if (!Script(checkfor_smallcards).truth() && !endscreen) Script(clickable, 9, 266, 22, 279, Str("back"));
              if (Eq(Self(thing_pressed), Str("back"))) {
                  Script(thing);
                  Call(instance_destroy);
                  Script(instance_create, 0, 0, kv_object::card_home);
                  Script(instance_create, 0, 0, kv_object::o_curtain_square);
              }
    Line(37); Script(text_init, 2, 0, 1, 0);
    Line(38); if (Eq(G(warstwa), 1)) {
                  Detail(frame, hint);
                  Choice(frame);
                  if (Eq(G(havemods), 1) && !Call(is_undefined, CustomMystery(frame, 0)).truth())
                      for (int k = 0; k <= 7; ++k) {
                          kiv::Value slot = CustomMystery(frame, k);
                          if (!slot.isUndefined() && Ne(slot, Str(""))) Script(mod_mysteryboard, k);
                      }
              }
    Line(39); for (int s = 1; s <= 5; ++s)
                  if (Eq(Solved(s), 1)) Call(draw_sprite, Self(sprite_index), SlotOf(s).solvedFrame, 0, 0);
              if (Eq(G(difficulty), 4)) Call(draw_sprite, Self(sprite_index), 9, 0, 0);
}

}  // namespace

KIV_EVENT(card_mysteryboard, Create_0) {
    Line(1); Script(click_init);
    Line(2); Self(mystery) = Str("");
             Self(thing_pressed) = Str("");
    Line(3); for (int s = 1; s <= 5; ++s) Self(ending_seen_total).set(s, 0);
    Line(4); Self(freq) = 0;
             Self(amp_mix) = 0;
    Line(5); Script(instance_create, 0, 0, kv_object::o_curtain_big);
             Script(instance_create, 0, 0, kv_object::o_curtain);
    Line(6); Self(image_speed) = 0;
             Self(xx) = -32;
    Line(7); kiv::Value list = Of(kv_object::overload, mysteries);
             if (Developer()) Self(mystery_one) = G(vormelin_vekmystery);
             else Self(mystery_one) = Call(ds_list_find_value, list, 0);
    Line(8); Self(mystery_two) = Call(ds_list_find_value, list, 1);
             Self(mystery_thr) = Call(ds_list_find_value, list, 2);
             Self(mystery_fou) = Call(ds_list_find_value, list, 3);
             Self(mystery_fiv) = Call(ds_list_find_value, list, 4);
    Line(9); for (int s = 1; s <= 5; ++s) SelfId(SlotOf(s).number.id) = SlotText(frame, s);
    Line(10); for (int s = 1; s <= 5; ++s) {
                  int32_t m = SlotText(frame, s).int32();
                  for (int i = 0; i <= 5; ++i) Self(ending_seen).set(s, i, EndingSeen(frame, m, i + 1));
              }
    Line(11); for (int s = 1; s <= 5; ++s)
                  for (int i = 0; i <= 5; ++i)
                      if (Eq(Self(ending_seen)[s][i], true)) Self(ending_seen_total).set(s, Self(ending_seen_total)[s] + kiv::Value(1));
    Line(12); if (Eq(G(demo), 0)) {
                  Self(image_index) = 0;
                  for (int s = 1; s <= 5; ++s) Script(mysteryboard_init, SlotText(frame, s), s);
              }
    Line(13); if (Eq(G(demo), 1)) {
                  Self(image_index) = 4;
                  Self(mystery_one) = Str("CHILLING CHRONICLE OF CRIMSON CAPE");
                  Self(mystery_two) = Str("--not enough clues--");
                  Self(mystery_thr) = Str("--not enough clues--");
                  Self(mystery_fou) = Str("--not enough clues--");
                  Self(mystery_fiv) = Str("--not enough clues--");
              }
    Line(14); Self(intro_trigger) = false;
}

KIV_EVENT(card_mysteryboard, Step_0) {
    Line(1); Script(click_load);
    Line(2); if (Lt(Self(xx), 0)) Self(xx) += 1;
    Line(3); if (Gt(Self(freq), 0)) {
                 Self(freq) -= 0.02;
                 Self(amp_mix) += 0.02;
             }
}

KIV_EVENT(card_mysteryboard, Draw_0) {
    // Drawn in the run's palette, as every screen of the run is.
             Script(palette_basic);
    Line(1); bool endscreen = !Eq(Of(kv_object::o_newgod, endscreen).getOr(0), false);
    Line(2); kiv::Value endlessText = Script(scrScript, 19, G(LOC_home));
             kiv::Value hint = Script(scrScript, 20, G(LOC_home));
             kiv::Value intro = Script(scrScript, 21, G(LOC_home));
    Line(3); if (Developer()) SingleCard(frame, true, endscreen, endlessText, hint);
             else if (Eq(G(endless_mode), 1)) SingleCard(frame, false, endscreen, endlessText, hint);
             else if (Eq(Self(mystery), Str(""))) OrdinaryBoard(frame, endscreen, hint);
    Line(4); if (Eq(G(endless_mode), 0)) {
                 if (Eq(G(mystery_solved)[1], 0) && Eq(G(mystery_solved)[2], 0) && Eq(G(mystery_solved)[3], 0) &&
                     Eq(G(mystery_solved)[4], 0) && Eq(G(mystery_solved)[5], 0) && Eq(Self(intro_trigger), false)) {
                     Call(draw_sprite, 51, 5, 0, 0);
                     Script(text_init, 2, 16777215, 0, 0);
                     Script(draw_text_hext, 13, 75, intro, Self(sep), 191);
                     // A press on a mystery card beside the panel puts the
                     // panel away as its button does (it did nothing, and
                     // the card answers only once the panel has gone).
                     if (Eq(G(warstwa), 1) && !endscreen)
                         for (int s = 1; s <= 5; ++s)
                             if (Eq(Solved(s), 0) && (s != 5 || Ne(G(difficulty), 4)))
                                 Script(clickable, SlotOf(s).x1, SlotOf(s).y1, SlotOf(s).x1 + 37, SlotOf(s).y1 + 50, Str("butt"));
                     Script(clickable, 184, 236, 205, 257, Str("butt"));
                     if (Eq(Self(thing_pressed), Str("butt"))) {
                         Script(thing);
                         Self(intro_trigger) = true;
                         Script(instance_create, 0, 0, kv_object::o_curtain_event);
                     }
                 } else {
                     Self(intro_trigger) = true;
                 }
             }
}
