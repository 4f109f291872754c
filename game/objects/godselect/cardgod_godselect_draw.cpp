// The summoning circle's draw event: the game-mode page, the automatic god
// choices of continued, developer, random and challenge runs, the
// introduction view and the circle view, each press acted upon in the frame
// that registered it.
//
// Line numbers: the frame 1-9, the game-mode page 10-29, the automatic
// paths 30-49, the introduction view 50-59, the circle view 60-99.
#include "game/scripts/godselect/OldGods.h"
#include "game/scripts/text/BoldText.h"

namespace {

using kv_oldgods::kCircle;
using kv_oldgods::Recorded;

using kv_oldgods::kWhite;

// The typed prefix of a text: its first `characters` characters.
kiv::Value Typed(kiv::Frame& frame, const kiv::Value& text) { return Call(string_copy, text, 0, Self(characters)); }

// A touch gesture of the game cursor raises user event 0 once.
void CursorGesture(kiv::Frame& frame) {
    if (Call(instance_exists, kv_object::o_cursor).truth() && Gt(Of(kv_object::o_cursor, rippler), 0)) {
        Of(kv_object::o_cursor, rippler) = 0;
        Call(event_user, 0);
    }
}

// The two music loops stop before an automatic completion.
void StopLoops(kiv::Frame& frame) {
    Call(audio_stop_sound, 6);
    Call(audio_stop_sound, 5);
}

// The continued run's backstory as a background number.
int BackgroundOf(const kiv::Value& backstory) {
    static const int kTable[][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 8}, {6, 9},
                                    {7, 6}, {8, 7}, {10, 10}, {11, 11}, {12, 12}};
    for (const auto& row : kTable)
        if (Eq(backstory, row[0])) return row[1];
    return 1;
}

void ModePage(kiv::Frame& frame) {
    bool arrows = Recorded(frame, 6, 1);
    Line(10); Call(draw_sprite, 133, Self(gamemode) + (arrows ? 17 : 21), 0, 0);
    Line(11); if (arrows) {
                  Script(clickable, 310 - Self(x).real(), 224 - Self(y).real(), 327 - Self(x).real(), 241 - Self(y).real(),
                         Str("left"), Self(buttonoffx), Self(buttonoffy));
                  Script(clickable, 353 - Self(x).real(), 224 - Self(y).real(), 370 - Self(x).real(), 241 - Self(y).real(),
                         Str("right"), Self(buttonoffx), Self(buttonoffy));
              }
    Line(12); Script(clickable, 331 - Self(x).real(), 224 - Self(y).real(), 349 - Self(x).real(), 242 - Self(y).real(),
                     Str("start"), Self(buttonoffx), Self(buttonoffy));
    Line(13); if (Eq(Self(thing_pressed), Str("right"))) {
                  Script(thing);
                  Self(characters) = 0;
                  kiv::Value mode = Self(gamemode);
                  if (Eq(mode, 0)) Self(gamemode) = 2;
                  if (Eq(mode, 2)) Self(gamemode) = 1;
                  if (Eq(mode, 1)) Self(gamemode) = 0;
              }
    Line(14); if (Eq(Self(thing_pressed), Str("left"))) {
                  Script(thing);
                  Self(characters) = 0;
                  kiv::Value mode = Self(gamemode);
                  if (Eq(mode, 0)) Self(gamemode) = 1;
                  if (Eq(mode, 1)) Self(gamemode) = 2;
                  if (Eq(mode, 2)) Self(gamemode) = 0;
              }
    Line(15); if (Eq(Self(thing_pressed), Str("start")) && Ne(Self(gamemode), 2)) {
                  Script(thing);
                  Call(io_clear);
                  Self(card_intro) = 0;
                  Self(page) = 1;
                  if (Eq(Self(gamemode), 1)) G(endless_mode) = 1;
              }
    Line(16); if (Eq(G(vekdemo), 0) && Eq(G(random_game), 1)) {
                  Self(card_intro) = 0;
                  Self(characters) = 0;
                  Self(page) = 1;
              }
    Line(17); Self(intro_message) = KV_TRANSL(oldgod_gamemode, Self(gamemode).get().int32());
    Line(18); Script(text_init, 2, kWhite, 1, 0);
              Self(message_draw) = Typed(frame, Self(intro_message));
              Script(draw_text_zel, 341, 20, Call(string_hash_to_newline, Self(message_draw)), 0);
              Script(draw_text_zel, 341, 320, Script(scrScript, 124, G(LOC_chl)), 0);
    Line(19); if (Gt(G(challenge), 0)) {
                  Self(card_intro) = 0;
                  Self(characters) = 0;
                  Self(page) = 1;
              }
}

// The runs whose god is fixed without the player. True when one of them
// completed the summoning: the draw event ends there.
bool AutomaticPaths(kiv::Frame& frame) {
    Line(30); if (Eq(G(loading), true) && Eq(G(trt), 0)) {
                  G(trt) = 1;
                  Script(playthrough_load);
                  Self(god) = G(chosen_god);
                  StopLoops(frame);
                  Script(options_background, BackgroundOf(G(backstory)));
                  G(backstory_reminder) = false;
                  Script(summon_end);
                  Call(instance_destroy);
                  return true;
              }
    Line(31); if (Eq(G(vekdemo), 0) && Eq(G(vormelin)[8], kv_switch::kQuickStart)) {
                  G(random_game) = 0;
                  Self(god) = 5;
                  StopLoops(frame);
                  Script(summon_end);
                  return true;
              }
    Line(32); if (Eq(G(random_game), 1) && Eq(G(loading), false)) {
                  G(random_game) = 0;
                  Self(god) = Script(godselect_randomgod);
                  StopLoops(frame);
                  Script(summon_end);
                  return true;
              }
    Line(33); for (int c = 2; c <= 7; ++c) {
                  if (!Eq(G(challenge), c)) continue;
                  G(random_game) = 0;
                  Self(god) = Script(godselect_randomgod);
                  StopLoops(frame);
                  Script(summon_end);
                  return true;
              }
    Line(34); if (Eq(G(challenge), 1)) {
                  G(random_game) = 0;
                  Self(god) = 4;
                  StopLoops(frame);
                  Script(summon_end);
                  return true;
              }
    return false;
}

void IntroView(kiv::Frame& frame) {
    Line(50); CursorGesture(frame);
    Line(51); Call(draw_sprite_ext, Self(sprite_index), Self(image_index), Self(x), Self(y), 1, 1, 0, 0, 1);
    Line(52); Script(text_init, 2, kWhite, 1, 0);
              Self(intro) = KV_TRANSL(oldgod_select, 1);
              Self(message_draw) = Typed(frame, Self(intro));
              Script(draw_text_zel, Self(x) + 256, Self(y) + 40 + Self(hh), Call(string_hash_to_newline, Self(message_draw)), 0);
    Line(53); Script(clickable_hidden, 0, 0, 512, 288, Str("intro"));
    Line(54); if (Eq(Self(thing_pressed), Str("intro"))) {
                  Script(thing);
                  Call(audio_sound_gain, 6, G(volume_ini), 0);
                  Script(instance_create, Self(x), Self(y), kv_object::o_curtain);
                  Self(card_intro) = 1;
                  Self(characters) = 0;
              }
}

// The hover text: the first unlocked icon under the pointer, left to right,
// else the summoned god's text, else the selection prompt.
kiv::Value HoverText(kiv::Frame& frame) {
    static const int kLeftToRight[9] = {8, 2, 3, 4, 5, 6, 7, 0, 1};  // into kCircle
    for (int i : kLeftToRight) {
        const kv_oldgods::CircleGod& g = kCircle[i];
        if (Script(check_mousehover, g.x1, 7, g.x2, 24).truth() && Script(godselect_unlocked, g.god).truth())
            return KV_TRANSL(oldgod_introtext, g.god);
    }
    if (Ne(Self(god), 0)) return KV_TRANSL(oldgod_introtext, Self(god).get().int32());
    return KV_TRANSL(oldgod_select, 0);
}

void CandleShadows(kiv::Frame& frame) {
    struct Ray {
        double dx, dy, xscale, angle;
    };
    static const Ray kFour[] = {{414, 196, 1, 0}, {255, 250, 0.5, 270}, {96, 196, 1, 180}, {257, 146, 0.5, 90}};
    static const Ray kFive[] = {{404, 183, 1, 15}, {346, 238, 0.5, 310}, {166, 239, 1, 235}, {107, 182, 1, 165}, {255, 146, 0.5, 90}};
    static const Ray kThree[] = {{257, 146, 0.5, 90}, {351, 239, 1, 315}, {150, 237, 1, 225}};
    auto draw = [&](const Ray* rays, int n) {
        for (int i = 0; i < n; ++i)
            Call(draw_sprite_ext, 71, 0, Self(x) + rays[i].dx, Self(y) + rays[i].dy, rays[i].xscale, 1,
                 rays[i].angle + Self(shadow).real(), kWhite, 1);
    };
    kiv::Value candle = Self(s_candle);
    if (Eq(candle, 0) || Eq(candle, 4)) draw(kFour, 4);
    if (Eq(candle, 3)) draw(kFive, 5);
    if (Eq(candle, 1)) draw(kThree, 3);
}

// God picture frames of sprite 67, by god number.
const int kPictureFrame[11] = {-1, 11, 2, 1, 0, 12, 10, 7, 8, 13, 14};

void CircleView(kiv::Frame& frame, const kiv::Value& ui12) {
    Line(60); Call(draw_sprite, 69, Self(s_sigil), Self(x) + 105, Self(y) + 152);
    Line(61); Call(draw_sprite, Self(sprite_index), 0, Self(x), Self(y));
    Line(62); CursorGesture(frame);
    Line(63); Script(script_button, 277, 7, 294, 24);
              Script(script_button, 257, 7, 274, 24);
    Line(64); Script(text_init, 2, kWhite, 1, 0);
              Self(message_draw) = Typed(frame, Self(intro));
              Self(nmessage_draw) = Typed(frame, Self(skill_text));
    Line(65); if (Eq(G(trailer), 0)) {
                  Script(draw_text_hext, Self(x) + 256, Self(y) + 40 + Self(hh), Call(string_hash_to_newline, Self(message_draw)), Self(sep), 600);
                  Script(draw_text_hext, Self(x) + 256, Self(y) - 15, Call(string_hash_to_newline, Self(introtext)), Self(sep), 600);
                  Script(draw_text_hext, Self(x) + 256, Self(y) + 288 + Self(hh), Call(string_hash_to_newline, Self(nmessage_draw)), Self(sep), 600);
              }
    Line(66); Self(introtext) = HoverText(frame);
    Line(67); Script(clickable, 383, 9, 517, 22, Str("game_continue"), Self(buttonoffx), Self(buttonoffy));
              Script(clickable, 2, 9, 128, 22, Str("tip"), Self(buttonoffx), Self(buttonoffy));
    Line(68); if (Eq(Self(thing_pressed), Str("game_continue")) && Ne(Self(god), 0)) Script(summon_end);
    // A continued run that reaches the circle completes at once.
    Line(69); if (Eq(G(loading), true)) {
                  G(start_bonus) = 99;
                  G(backstory) = 99;
                  Script(summon_end);
              }
    Line(70); Script(text_init, 4, 0, 1, 1);
              if (Eq(G(language), 1)) Call(draw_set_font, 5);
    Line(71); kiv::Value language = G(language);
              bool lower = Eq(language, 1) || Eq(language, 2) || Eq(language, 3) || Eq(language, 4);
              kiv::Value labelY = Self(y) + 20 + (lower ? 2 : 1);
    Line(72); if (Ne(Self(god), 0)) {
                  kv_text::Bold(frame, [&] {
                      Call(draw_text, 535, labelY, ui12);
                      Call(draw_text, 536, labelY, ui12);
                  });
              } else {
                  Call(draw_text, 539, labelY, Str("<- ") + Script(scrScript, 107, G(LOC_hal)));
              }
    Line(73); Call(draw_text, 150, labelY, Str("?"));
    Line(74); for (const kv_oldgods::CircleGod& g : kCircle) {
                  bool offered = g.icon < 0 || Script(godselect_unlocked, g.god).truth() || Eq(G(debug), 1);
                  if (!offered) continue;
                  if (g.icon >= 0) Call(draw_sprite, 0, g.icon, Self(x) + g.x1, Self(y) + 7);
                  Script(clickable, g.x1, 7, g.x2, 24, kiv::Value(g.hotspot), Self(buttonoffx), Self(buttonoffy));
              }
    Line(75); for (const kv_oldgods::CircleGod& g : kCircle)
                  if (Eq(Self(thing_pressed), kiv::Value(g.hotspot))) Script(script_godsummon, g.god, g.candle, g.sigil);
    Line(76); CandleShadows(frame);
              Call(draw_sprite, 70, Self(s_candle), Self(x), Self(y));
    Line(77); for (int god = 1; god <= 10; ++god)
                  if (Eq(Self(god), god))
                      Script(draw_wavy, Self(x), Self(y), 67, kPictureFrame[god], 2 - 2 * Self(amp_mix).real(), Self(freq), 0);
    Line(78); if (Script(check_mousehover, 2, 9, 128, 22).truth()) {
                  Call(draw_sprite, 68, 2, 0, 0);
                  Script(text_init, 4, 0, 0, 0);
                  double d = (Eq(G(language), 5) || Eq(G(language), 6)) ? 1 : 0;
                  Script(draw_text_hext, 8, 40, Script(scrScript, 125, G(LOC_chl)), Self(sep) - d, 125);
              }
    Line(79); Script(text_init, 2, kWhite, 1, 0);
              Script(draw_text_zel, Self(x) + 256, Self(y) + 288 + Self(hh), Call(string_hash_to_newline, Self(nmessage_draw)), 0);
}

}  // namespace

KIV_EVENT(cardgod_godselect, Draw_0) {
    Line(1); kiv::Value ui12 = Script(scrScript, 12, G(LOC_ui));
             kiv::Value chl124 = Script(scrScript, 124, G(LOC_chl));
    Line(2); Call(draw_sprite_ext, 75, 0, 0, 0, 683, 336, 0, kWhite, 1);
    Line(3); if (Eq(Self(page), 0)) ModePage(frame);
    Line(4); if (Eq(Self(page), 1)) {
                 if (AutomaticPaths(frame)) return;
                 if (Eq(Self(card_intro), 0)) IntroView(frame);
                 else CircleView(frame, ui12);
             }
}
