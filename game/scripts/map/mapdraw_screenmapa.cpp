// mapdraw_screenmapa(): the whole page of the mystery's town map, drawn once
// a frame with the map as self: the stage intro over everything, or the
// captions, the book page of the stage, the stage's view (the town map, a
// search grid, or on the last stage the solution), the right-hand panels,
// and always the storage button and the progress tip.
// mapdraw(): an older drawer nothing calls; it does nothing.
#include "game/scripts/map/Map.h"

namespace {

using kv_map::Over;

// No overlay screen is open: the level-up screen, three of the card views
// and the combat message (the fourth card view does not count here).
bool ScreenFree(kiv::Frame& frame) {
    for (int32_t overlay : {kv_object::o_cardupgrade, kv_object::o_item, kv_object::o_spell,
                            kv_object::o_status_card, kv_object::o_combat_message})
        if (Call(instance_exists, overlay).truth()) return false;
    return true;
}

bool NoCardNoUpgrade(kiv::Frame& frame) {
    return Eq(Script(checkfor_smallcards), false) && !Call(instance_exists, kv_object::o_cardupgrade).truth();
}

// The move layer (the map's own frames 5 to 13) and the notes layer.
void MoveLayer(kiv::Frame& frame) {
    if (Lt(Self(move), 14)) Call(draw_sprite, Self(sprite_index), Self(move), 0, 0);
}
void NotesLayer(kiv::Frame& frame) {
    if (Lt(Self(mapnotes), 8)) Call(draw_sprite, 291, Self(mapnotes), 0, 140);
}

// The town map: the place's picture with its threat and gaze overlays, the
// special place, the place buttons with their marks, the travel and action
// panels, the threat gauge and the two layers.
void TownMap(kiv::Frame& frame, bool free) {
    Line(30); if (Eq(Self(target_location), 10) && Eq(Self(my_location), 10))
                  Call(draw_sprite, 324, KV_OVERLOAD(special_location)[2], 144, 173);
              else
                  Call(draw_sprite, 324, Self(my_location), 144, 173);
    Line(31); if (Gt(G(map_threat)[Self(my_location)], 3)) G(map_threat).set(Self(my_location), 3);
    Line(32); Call(draw_sprite, 324, kiv::Value(13) + G(map_threat)[Self(my_location)], 144, 173);
    Line(33); if (kv_map::GazeCovers(G(ygothaeg_gaze), Self(my_location))) Call(draw_sprite, 324, 26, 144, 173);
    Line(34); if (Eq(Self(target_location), 10) || Eq(kv_map::Trigger(frame, 6), 1)) {
                  Call(draw_sprite, 0, KV_OVERLOAD(special_location)[1], 352, 192);
                  if (NoCardNoUpgrade(frame)) Script(clickable, 352, 192, 369, 209, Str("10"));
              }
    Line(35); if (free) {
                  static const int kRestriction[] = {0, 71, 72, 73, 74, 75, 76, 77, 0, 78};
                  bool custom = Eq(G(cusMys_active), true);
                  if (Eq(G(cusMys_active), false) || custom)
                      for (const kv_map::Spot& s : kv_map::kSpots) {
                          kiv::Value name = Call(string, s.place);
                          if (custom && s.place != 0 &&
                              Ne(G(custom_mystery)[G(cusMys_id)][kRestriction[s.place]], 0)) {
                              Call(draw_sprite, 14, 0, s.iconX, s.iconY);
                              continue;
                          }
                          Script(clickable, s.x1, s.y1, s.x2, s.y2, name);
                      }
                  kv_map::GazeMarks(frame);
                  for (const kv_map::Spot& s : kv_map::kSpots)
                      if (s.place != 0 && Eq(G(policeCar), s.place)) Call(draw_sprite, 0, 176, s.iconX, s.iconY);
              }
    Line(36); Script(mapdraw_travel);
              Script(mapdraw_additionalaction);
    Line(37); Script(script_button, 296, 170, 306, 239);
              Call(draw_sprite, 246, 0, 296, kiv::Value(221) - kiv::Value(17) * G(map_threat)[Self(my_location)]);
    Line(38); MoveLayer(frame);
              NotesLayer(frame);
}

// A search grid of mode 1 (3 x 4), 2 or 3 (3 x 3): its picture, the buttons
// of the cells not searched yet and the marks of the others, the travel
// script of every cell, the gauge, two texts and the layers.
void SearchGrid(kiv::Frame& frame, int mode) {
    struct Mode {
        int columns, mark, firstRow, secondRow, firstY, korean;
    };
    static const Mode kModes[] = {{4, 30, 113, 114, 270, 5}, {3, 143, 115, 116, 270, 5}, {3, 30, 117, 114, 269, 6}};
    const Mode& m = kModes[mode - 1];
    Line(40); bool clicks = true;
              if (mode != 2) clicks = Eq(Script(checkfor_smallcards), false) && !Call(instance_exists, kv_object::o_cardupgrade).truth();
    Line(41); Call(draw_sprite, 125, mode, Self(t1), Self(t2));
    Line(42); for (int i = 1; i <= 3; ++i)
                  for (int j = 1; j <= m.columns; ++j) {
                      kiv::Value x = Self(t1) + kiv::Value(2 + 21 * (j - 1)), y = Self(t2) + kiv::Value(23 + 21 * (i - 1));
                      if (Eq(G(mystery_map)[i][j], true)) {
                          if (clicks) Script(clickable, x, y, x + kiv::Value(17), y + kiv::Value(17),
                                             Call(string, i) + Str(",") + Call(string, j));
                      } else {
                          Call(draw_sprite, 0, m.mark, x, y);
                      }
                  }
    Line(43); for (int i = 1; i <= 3; ++i)
                  for (int j = 1; j <= m.columns; ++j) {
                      kiv::Value name = Call(string, i) + Str(",") + Call(string, j);
                      if (mode == 1) Script(script_q02_travel, name, i, j);
                      if (mode == 2) Script(script_q05_travel, name, i, j);
                      if (mode == 3) Script(script_q19_travel, name, i, j);
                  }
    Line(44); Script(script_button, 296, 170, 306, 239);
              Call(draw_sprite, 246, 0, 296, kiv::Value(221) - kiv::Value(17) * G(map_threat)[Self(my_location)]);
    Line(45); Script(text_init, 2, 0, 1, 1);
    Line(46); int offset = Eq(G(language), 4) ? m.korean : 0;
    Line(47); Script(draw_text_hext, 407, kiv::Value(m.firstY) + G(newvalign)[1] + kiv::Value(offset),
                     Script(scrScript, m.firstRow, G(LOC_hal)), Self(sep), 190);
    Line(48); Script(draw_text_hext, 223, 263 + offset, Script(scrScript, m.secondRow, G(LOC_hal)), Self(sep), 157);
    Line(49); if (mode == 2) NotesLayer(frame);
              MoveLayer(frame);
              NotesLayer(frame);
}

// The book page of the stage: the mystery's own, or a mod mystery's.
void BookPage(kiv::Frame& frame) {
    bool last = Eq(Self(quest_progress), Self(quest_progress_max) - kiv::Value(1));
    if (Eq(G(cusMys_active), false)) {
    Line(20); if (last) {
                  Script(draw_wavy, 0, 0, 124, Self(s_back), 0, 0.05, Self(sinus));
                  Script(draw_wavy, 0, 0, 124, 5, 0, 0.05, Self(sinus));
                  Call(draw_sprite, 123, Self(s_book), 0, 0);
                  Call(draw_sprite, Self(sprite_index), 1, 0, 0);
              } else {
                  Script(draw_wavy, 0, 0, 124, Self(s_back), 0, 0.05, Self(sinus));
                  Call(draw_sprite, 123, Self(s_book), 0, 0);
                  kiv::Value mode = G(map_travel)[Self(quest_progress)];
                  if (Eq(mode, 0)) Call(draw_sprite, 121, 0, 0, 0);
                  if (Eq(mode, 1)) Call(draw_sprite, 121, 3, 0, 0);
                  if (Eq(mode, 2)) Call(draw_sprite, 121, 18, 0, 0);
                  if (Eq(mode, 3)) Call(draw_sprite, 121, 3, 0, 0);
              }
    Line(21); Script(text_init, 2, 0, 1, 0);
    // The quest object names the stage pictures; a mystery started without
    // one (the tutorial's and the test mysteries' objects have no set-up of
    // their own) shows no picture rather than stopping the page.
    Line(22); if (Call(is_real, KV_OVERLOAD(quest_progress_image)).truth())
                  Call(draw_sprite, KV_OVERLOAD(quest_progress_image), Self(quest_progress), 4, 10);
    Line(23); Script(draw_text_mapbook, 200, 28,
                     Call(string_hash_to_newline, Call(string, kv_map::At(KV_OVERLOAD(quest_flavora), Self(quest_progress)))), 1);
    Line(24); Script(draw_text_mapbook, 400, 11,
                     Call(string_hash_to_newline, Call(string, kv_map::At(KV_OVERLOAD(quest_flavorb), Self(quest_progress)))), 1);
        return;
    }
    kiv::Value row = G(custom_mystery)[G(cusMys_id)];
    Line(25); if (Ne(row[41], Str(""))) Script(draw_wavy, 0, 0, row[42], 0, 0, 0.05, Self(sinus));
              else Script(draw_wavy, 0, 0, 124, 0, 0, 0.05, Self(sinus));
    Line(26); if (!last) {
                  if (Ne(row[69], Str(""))) Call(draw_sprite, row[70], 0, 0, 0);
                  else Call(draw_sprite, Self(sprite_index), 20, 0, 0);
              }
    Line(27); if (last) Call(draw_sprite, Self(sprite_index), 21, 0, 0);
    Line(28); Script(text_init, 2, 0, 0, 0);
    Line(29); Script(draw_text_hext, 208, 14, kv_map::At(KV_OVERLOAD(quest_flavora), Self(quest_progress)), Self(sep), 290);
}

// The last stage: where the solution lies, and "end", which leaves the map
// for the solution card.
void Solution(kiv::Frame& frame) {
    Line(50); Call(draw_sprite, 324, 8, 144, 173);
    Line(51); Script(text_init, 2, 0, 1, 1);
    Line(52); kiv::Value y = kiv::Value(260) + G(newvalign)[0] - kiv::Value(2);
              if (Eq(G(language), 1))
                  Script(draw_text_zel, 223, y,
                         Call(string_hash_to_newline, Str("< 調査 >#") + Call(string, Self(quest_solution_place))), 1, 0, 0);
              if (Ne(G(language), 1))
                  Script(draw_text_zel, 223, y,
                         Call(string_hash_to_newline, Script(scrScript, 169, G(LOC_chl)) + Str("#") +
                                                          Call(string, Self(quest_solution_place))),
                         1, 0, 0);
    Line(53); if (NoCardNoUpgrade(frame)) Script(clickable, 141, 242, 306, 277, Str("end"));
    Line(54); if (Pressed(frame, "end")) {
                  Script(thing);
                  Call(instance_destroy);
                  Script(instance_create, 0, 0, KV_OVERLOAD(quest_solution_card));
              }
    Line(55); MoveLayer(frame);
              NotesLayer(frame);
}

// The threat tooltip while the pointer is on the gauge; otherwise the side
// quest and, over it, the old god's gaze.
void RightPanels(kiv::Frame& frame) {
    Line(60); if (Over(frame, 296, 170, 306, 239) && Eq(G(mechanics_threat), true)) {
                  Call(draw_sprite, 244, 0, 393, 105);
                  if (Eq(Self(my_location), 0)) {
                      Self(threat_level) = Str("");
                      Self(threat_text_down) = Script(scrScript, 102, G(LOC_ui));
                  } else {
                      kiv::Value threat = G(map_threat)[Self(my_location)];
                      int first = 0;
                      if (Eq(threat, 0)) first = 170;
                      else if (Eq(threat, 1)) first = 172;
                      else if (Eq(threat, 2)) first = 174;
                      else if (Gt(threat, 2)) first = 176;
                      if (first > 0) {
                          Self(threat_level) = Script(scrScript, first, G(LOC_chl));
                          Self(threat_text_down) = Script(scrScript, first + 1, G(LOC_chl));
                      }
                  }
                  Script(text_init, 4, 0, 1, 0);
                  Script(draw_text_hext, 452, 107, Call(string, Self(threat_level)), Self(sep), 112);
                  Call(draw_set_colour, 16777215);
                  Script(draw_text_hext, 452, 120, Call(string, Self(threat_text_down)), Self(sep), 112);
                  return;
              }
    Line(61); if (Eq(G(cusMys_active), false)) {
                  if (Eq(G(language), 1)) Script(text_init, 2, 16777215, 1, 0);
                  else Script(text_init, 4, 16777215, 1, 0);
                  Script(draw_text_hext, 449, 107, Call(string_hash_to_newline, Call(string, Self(additional_quest_name))), Self(sep), 108);
                  Call(draw_set_colour, 0);
                  Script(draw_text_hext, 449, 133, Call(string_hash_to_newline, Call(string, Self(additional_quest_flavor))), Self(sep), 108);
                  Call(draw_set_halign, 0);
                  if (Eq(G(sidequest_completed), 0))
                      Script(draw_text_hext, 397, 219,
                             Call(string, Self(additonal_quest_progress)) + Str(" / ") + Call(string, Self(additional_quest_goal)),
                             Self(sep), 108);
                  if (Eq(G(sidequest_completed), 1)) Call(draw_sprite, Self(sprite_index), 4, 0, 0);
              }
    Line(62); if (Gt(G(ygothaeg_gaze), 0) && Eq(G(map_travel)[Self(quest_progress)], 0) && !Over(frame, 393, 105, 503, 248) &&
                  !Over(frame, 296, 170, 306, 239)) {
                  Script(text_init, 4, 16777215, 1, 0);
                  kiv::Value text = kv_map::GodText(frame, (G(ygothaeg_gaze) - kiv::Value(1)).int32());
                  Call(draw_sprite, 296, 0, 392, 104);
                  Script(draw_text_hext, 447, 134, text, Self(sep), 104);
              }
}

// The storage button and the progress tip.
void BottomControls(kiv::Frame& frame, bool free) {
    Line(70); Script(text_init, 4, 0, 1, 0);
              Script(draw_text_hext, 68, 255, Script(scrScript, 4, G(LOC_add)), Self(sep), 300);
    Line(71); if (free) Script(clickable, 5, 254, 132, 266, Str("storage"));
    Line(72); if (Pressed(frame, "storage") && Eq(G(warstwa), 1)) {
                  Script(thing);
                  Self(page) = 1;
                  Call(audio_sound_gain, 56, 0, 0);
                  Call(audio_sound_gain, G(music_mystery), kiv::Value(0) * G(volume_ini), 0);
                  Script(audio_play_sound_ext, 60, 1, 0);
                  Call(audio_play_sound, 67, 1, 1);
                  Call(audio_sound_gain, 67, kiv::Value(1) * G(volume_ini), 0);
              }
    Line(73); if (Eq(Self(info_progress), true)) {
                  Call(draw_sprite, 121, 19, 0, 0);
                  Script(text_init, 4, 16777215, 0, 0);
                  int row = Eq(kv_map::Trigger(frame, 1), Str("mystery08")) ? 178 : 179;
                  Script(draw_text_hext, 146, 118, Script(scrScript, row, G(LOC_chl)), Self(sep), 238);
                  if (NoCardNoUpgrade(frame)) Script(clickable, 372, 148, 387, 163, Str("progress back"));
                  if (Pressed(frame, "progress back")) {
                      Script(thing);
                      Self(info_progress) = false;
                      G(mystery_tip) = false;
                      Script(instance_create, 0, 0, kv_object::o_curtain_white);
                  }
              }
}

}  // namespace

KIV_SCRIPT(mapdraw_screenmapa) {
    Line(1); bool free = ScreenFree(frame);
    Line(2); if (Eq(kv_map::At(KV_OVERLOAD(intro_visible), Self(quest_progress))[0], true) && Eq(Self(intro), 0)) {
                 Call(draw_sprite_ext, 109, 0, 0, 0, 1, 1, 0, 0, 1);
                 Script(text_init, 2, 16777215, 1, 1);
                 Script(draw_text_hext, 256, 144,
                        Call(string_hash_to_newline, kv_map::At(KV_OVERLOAD(intro_visible), Self(quest_progress))[1]), Self(sep), 460);
                 if (free) Script(clickable_hidden, 0, 0, 512, 288, Str("c_continue"));
                 if (Pressed(frame, "c_continue")) {
                     Script(thing);
                     Script(instance_create, 0, 0, kv_object::o_curtain_white);
                     Self(intro) = 1;
                     Self(sinus) = 0;
                     Self(move) = 5;
                     Self(mapnotes) = 0;
                 }
                 BottomControls(frame, free);
                 return result;
             }
    Line(3); Script(script_map_timelocation);
             Script(gamepad_anchor, Str("triangle"), 223.5, 259, 142, 226, 0);
    Line(4); BookPage(frame);
    Line(5); kiv::Value last = Self(quest_progress_max) - kiv::Value(1);
             if (Lt(Self(quest_progress), last)) {
                 kiv::Value mode = G(map_travel)[Self(quest_progress)];
                 if (Eq(mode, 0)) TownMap(frame, free);
                 if (Eq(mode, 1)) SearchGrid(frame, 1);
                 if (Eq(mode, 2)) SearchGrid(frame, 2);
                 if (Eq(mode, 3)) SearchGrid(frame, 3);
             }
    Line(6); if (Eq(Self(quest_progress), last)) Solution(frame);
    Line(7); RightPanels(frame);
    Line(8); BottomControls(frame, free);
    return result;
}

KIV_SCRIPT(mapdraw) { return result; }
