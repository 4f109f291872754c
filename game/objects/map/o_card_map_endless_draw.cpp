// o_card_map_endless's page: the book with the turn's text, the place's
// picture, the mini-map with the gaze's marks, the travel and action panels,
// the threat bar, the progress toward the next reward and the gaze's hint,
// or, when a reward is offered, its four options; the storage button, and
// the storage page behind it.
#include "game/objects/map/MapObjects.h"

namespace {

using kv_map::Over;

kiv::Value Chl(kiv::Frame& frame, int row) { return Script(scrScript, row, G(LOC_chl)); }

// The reward options: their boxes, then the texts of each kind.
struct Option {
    const char* name;
    int x1, y1, x2, y2;
    int rows[2];  // LOC_chl rows with bonus 1 and 2
};
constexpr Option kOptions[] = {{"option1", 406, 220, 423, 237, {145, 149}},
                               {"option2", 428, 220, 445, 237, {146, 150}},
                               {"option3", 450, 220, 467, 237, {147, 151}},
                               {"option4", 483, 220, 500, 237, {148, 152}}};

// What taking option i (0 to 3) of reward kind 1 or 2 gives.
void Reward(kiv::Frame& frame, int option, int kind) {
    if (option == 3) {
        Script(doom_add, -5);
    } else if (kind == 1) {
        if (option == 0) Script(event_stamina_loss, -4);
        if (option == 1) Script(event_reason_loss, -4);
        if (option == 2) G(funds) += 2;
    } else {
        if (option == 0) Script(newcard_random, Str("all"));
        if (option == 1) Script(newcard_item, kv_object::itm_108_medicalkit);
        if (option == 2) Script(newcard_spell);
    }
}

void ProgressText(kiv::Frame& frame) {
    kiv::Value text;
    if (Ne(G(language), 1)) {
        text = Str("-") + Chl(frame, 142) + Str("-\r\n(") + Chl(frame, 143) + Str(" ") + Call(string, G(endless_progress)) +
               Str(")\r\n\r\n") + Chl(frame, 144) + Str(":\r\n") + Chl(frame, 143) + Str(" ") + Call(string, G(target_endless));
    } else {
        Script(text_init, 2, 0, 1, 0);
        text = Chl(frame, 142) + Str("\r\n(") + Call(string, G(endless_progress)) + Str(" ") + Chl(frame, 143) + Str(")\r\n\r\n") +
               Call(string, G(target_endless)) + Str(" ") + Chl(frame, 143) + Str("\r\n目に報酬獲得");
    }
    Script(draw_text_hext, 450, kiv::Value(133) + Self(hh), text, Self(sep), 106);
}

void GazeHint(kiv::Frame& frame) {
    if (!Gt(G(ygothaeg_gaze), 0) || !Eq(G(map_travel)[Self(quest_progress)], 0) || Over(frame, 393, 105, 503, 248) ||
        Over(frame, 296, 170, 306, 239))
        return;
    Script(text_init, 4, 16777215, 1, 0);
    kiv::Value hint = Script(scrScript, kiv::Value(105) + G(ygothaeg_gaze), G(LOC_home));
    Call(draw_sprite, 296, 0, 392, 104);
    Script(draw_text_hext, 447, 134, hint, Self(sep), 104);
}

void RewardChoice(kiv::Frame& frame) {
    Self(extra_show) = Str("");
    bool found = false;
    for (int kind = 1; kind <= 2 && !found; ++kind)
        for (const Option& o : kOptions)
            if (Over(frame, o.x1, o.y1, o.x2, o.y2) && Eq(Self(bonus), kind)) {
                Self(extra_show) = Chl(frame, o.rows[kind - 1]);
                found = true;
                break;
            }
    for (const Option& o : kOptions) Script(clickable, o.x1, o.y1, o.x2, o.y2, kiv::Value(o.name));
    struct Take {
        int option, kind;  // kind 0: either
    };
    static const Take kOrder[] = {{0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}, {3, 0}};
    for (const Take& t : kOrder) {
        if (!Pressed(frame, kOptions[t.option].name) || (t.kind != 0 && !Eq(Self(bonus), t.kind))) continue;
        int kind = Self(bonus).get().int32();
        Script(thing);
        Self(bonus) = 0;
        Reward(frame, t.option, t.kind != 0 ? t.kind : kind);
        break;
    }
    kiv::Value text = Eq(G(language), 1) ? Chl(frame, 153) + Str("##") + Call(string, Self(extra_show))
                                         : Chl(frame, 153) + Str(":##") + Call(string, Self(extra_show));
    Script(draw_text_hext, 450, kiv::Value(133) + Self(hh), text, Self(sep), 105);
}

void MapBlock(kiv::Frame& frame) {
    Line(2); Script(script_map_timelocation);
    Line(3); Script(draw_wavy, 0, 0, 124, Self(s_back), 0, 0.05, Self(sinus));
    Line(4); Call(draw_sprite, 124, 5, 0, 0);
    Line(5); Call(draw_sprite, 123, Self(s_book), 0, 0);
    Line(6); if (Eq(Self(bonus), 0)) Call(draw_sprite, 121, 15, 0, 0);
             if (Eq(Self(bonus), 1)) Call(draw_sprite, 121, 16, 0, 0);
             if (Eq(Self(bonus), 2)) Call(draw_sprite, 121, 17, 0, 0);
    Line(7); Script(text_init, 2, 0, 1, 0);
             Script(draw_text_hext, 400, kiv::Value(11) + Self(hh), Self(flavor), Self(sep), 188);
    Line(8); Call(draw_sprite, 324, Self(my_location), 144, kiv::Value(173) + Self(hh));
    Line(9); if (Eq(Self(bonus), 0))
                 for (const kv_map::Spot& s : kv_map::kSpots) Script(clickable, s.x1, s.y1, s.x2, s.y2, Call(string, s.place));
    Line(10); if (Eq(Self(bonus), 0)) kv_map::GazeMarks(frame);
    Line(11); Script(mapdraw_travel);
              Script(mapdraw_additionalaction);
    Line(12); Script(script_button, 296, 170, 306, 239);
              Call(draw_sprite, 246, 0, 296, kiv::Value(221) - kiv::Value(17) * G(map_threat)[Self(my_location)]);
    Line(13); if (Lt(Self(move), 14)) Call(draw_sprite, Self(sprite_index), Self(move), 0, 0);
    Line(14); Script(text_init, 4, 0, 1, 0);
    Line(15); if (Eq(Self(bonus), 0)) {
                  ProgressText(frame);
                  GazeHint(frame);
              }
    Line(16); if (Gt(Self(bonus), 0)) RewardChoice(frame);
}

}  // namespace

KIV_EVENT(o_card_map_endless, Draw_0) {
    // Drawn in the run's palette, as every screen of the run is.
              Script(palette_basic);
    Line(1);  if (Eq(Self(page), 0) && Eq(Self(hh), 0)) MapBlock(frame);
    Line(18); if (Eq(Self(page), 0)) {
                  Script(text_init, 4, 0, 1, 0);
                  Script(draw_text_hext, 68, 255, Script(scrScript, 4, G(LOC_add)), Self(sep), 300);
                  Script(script_button, 5, kiv::Value(254) + Self(hh), 132, kiv::Value(266) + Self(hh));
                  if (Call(mouse_check_button_pressed, 1).truth() && Eq(G(warstwa), 1) && Gt(Self(mouse_x), 5) &&
                      Lt(Self(mouse_x), 132) && Gt(Self(mouse_y), kiv::Value(254) + Self(hh)) &&
                      Lt(Self(mouse_y), kiv::Value(266) + Self(hh)) && Eq(Self(page), 0)) {
                      Script(thing);
                      Self(page) = 1;
                      Call(audio_sound_gain, G(music_mystery), kiv::Value(0) * G(volume_ini), 0);
                      Script(audio_play_sound_ext, 60, 1, 0);
                      Call(audio_play_sound, 67, 1, 1);
                      Call(audio_sound_gain, 67, G(volume_ini), 0);
                  }
              }
    Line(19); if (Eq(Self(page), 1)) kv_mapobj::StoragePage(frame, true);
}
