// card_lighthouseending: the top of the lighthouse, where the climb ends. The
// character's picture, the old god's sigil with its candles and its item,
// and the achievements the run has earned by its settings and history,
// awarded once as the screen opens. Pressing the symbol silences every
// sound; a step later the white flash, the blood and three sounds follow
// while the crush rises; a press anywhere then opens the run's good ending.
#include "game/scripts/charselect/CustomCharacter.h"
#include "game/objects/places/Places.h"

namespace {

// The character's picture (a frame of sprite 166) by portrait.
constexpr int kPictures[][2] = {{150, 14}, {151, 11}, {152, 7},  {153, 8},  {154, 12},
                                {155, 9},  {156, 6},  {157, 5},  {158, 4},  {159, 2},
                                {245, 13}, {301, 10}, {307, 3},  {311, 2},  {316, 15}};

// The old god's sigil (sprite 69: the frame the summoning circle shows for
// it, kv_oldgods::kCircle), candles (70) and item (67).
struct God {
    int god, sigil, candle, item;
};
constexpr God kGods[] = {{1, 5, 0, 11}, {2, 1, 3, 2},  {3, 6, 1, 1},  {4, 7, 0, 0},  {5, 8, 3, 12},
                         {6, 9, 3, 10}, {7, 3, 2, 7},  {9, 2, 2, 13}, {10, 4, 1, 14}};

// The awards a finished climb makes, in the order they are tested: each is
// made only while its slot is still empty.
void Award(kiv::Frame& frame, bool earned, int row, int column) {
    if (earned && Eq(G(achiev).get()[row][column], Str(""))) Script(achievement_unlock, row, column);
}

}  // namespace

KIV_EVENT(card_lighthouseending, Create_0) {
    Line(1); Script(click_init);
             Self(thing_pressed) = Str("");
             Self(sinus) = 0;
             Self(crushed) = false;
             Self(crush_y) = 200;
             Self(event_location) = Str("");
    // A portrait or god outside the tables (a built-in portrait without a
    // picture of its own, a god without a sigil) draws frame 0 of each.
    Line(2); Self(my_sprite) = 0;
             for (const auto& p : kPictures)
                 if (Eq(G(char_portrait), p[0])) Self(my_sprite) = p[1];
    Line(3); Self(my_sigil) = 0;
             Self(candle) = 0;
             Self(item) = 0;
             for (const God& g : kGods)
                 if (Eq(G(chosen_god), g.god)) {
                     Self(my_sigil) = g.sigil;
                     Self(candle) = g.candle;
                     Self(item) = g.item;
                 }
    Line(4); Award(frame, Eq(G(game_rested), 0), 3, 8);
    Line(5); Call(show_debug_message, Str("Rested:") + Call(string, G(game_rested)));
    Line(6); Award(frame, Eq(G(challenge), 7), 6, 0);
    Line(7); Award(frame, Eq(G(challenge), 6), 12, 1);
    Line(8); Award(frame, Eq(G(challenge), 5), 5, 8);
    Line(9); Award(frame, Eq(G(challenge), 4), 9, 7);
    Line(10); Award(frame, Eq(G(challenge), 2), 4, 7);
    Line(11); Award(frame, Eq(G(challenge), 3), 4, 8);
    Line(12); Award(frame, Eq(G(challenge), 1), 5, 7);
    Line(13); Award(frame, Gt(G(illegalden_hired), 0), 5, 0);
    Line(14); Award(frame, Eq(G(char_portrait), 154) && Eq(G(chosen_god), 6) && Eq(G(difficulty), 2), 8, 0);
}

KIV_EVENT(card_lighthouseending, Alarm_2) {
    Line(1); Script(instance_create, 0, 0, kv_object::o_curtain_white);
    Line(2); Script(instance_create, 0, 0, kv_object::o_effect_bloodsplat);
    Line(3); Script(audio_play_sound_ext, 40, 1, 0);
             Script(audio_play_sound_ext, 70, 1, 0);
    Line(4); Call(audio_play_sound, 100, 1, 0);
             Call(audio_sound_gain, 100, kiv::Value(1) * G(volume_ini), 0);
             Call(audio_sound_pitch, 100, 0.8);
}

KIV_EVENT(card_lighthouseending, Step_0) {
    Line(1); Script(click_load);
    Line(2); Self(sinus) += 0.05;
    Line(3); if (Self(crushed).truth()) Self(crush_y) -= 1;
}

KIV_EVENT(card_lighthouseending, Draw_0) {
    // Drawn in the run's palette, as every screen of the run is.
    Script(palette_basic);
    const kiv::Value white = 16777215;
    const bool crushed = Self(crushed).truth();
    Line(1); Script(draw_wavy, 0, 0, 281, 2, 2, 0.05, Self(sinus) / 2);
    Line(2); Script(text_init, 4, white, 1, 0);
             Script(draw_text_hext, 256, 5, kv_places::Text(frame, kv_self::trnsl_lighthouse, 6), Self(sep), 180);
    Line(3); Call(draw_sprite_ext, 74, 0, 512, Self(crush_y), 1, 1, 180, white, 1);
    Line(4); Call(draw_sprite, 69, Self(my_sigil), 104, 193);
    Line(5); Call(draw_sprite, 281, 1, 0, 0);
    Line(6); Call(draw_sprite, 70, Self(candle), 0, 40);
    Line(7); if (!crushed) {
                 Call(draw_sprite, 67, Self(item), 0, 40);
                 Script(draw_wavy, 0, 0, 281, 4, 2, 0.05, Self(sinus));
                 Script(text_init, 4, white, 1, 0);
                 Script(draw_text_hext, 256, 5, kv_places::Text(frame, kv_self::trnsl_lighthouse, 7), Self(sep), 200);
             }
    Line(8); if (Ne(G(isCharacter_custom), 99)) {
                 kiv::Value picture = kv_charselect::CustomEntry(frame, 7);
                 if (!picture.isUndefined()) Call(draw_sprite, picture, 0, 0, 118);
             } else {
                 Call(draw_sprite, 166, Self(my_sprite), 0, 118);
             }
    Line(9); if (crushed) Script(clickable_hidden, 0, 0, 512, 288, Str("continue"));
    Line(10); if (Pressed(frame, "continue")) {
                  Script(thing);
                  Call(instance_destroy);
                  Script(instance_create, 0, 0, kv_object::ending_good);
              }
    Line(11); Call(draw_sprite, 96, 0, 0, 0);
              Call(draw_sprite, 261, 0, 0, 288);
    Line(12); if (!crushed) Script(clickable, 205, 158, 297, 280, Str("symbol"));
    Line(13); if (Pressed(frame, "symbol")) {
                  Script(thing);
                  Self(crushed) = true;
                  Call(audio_stop_all);
                  Self(alarm).set(2, 1);
              }
}
