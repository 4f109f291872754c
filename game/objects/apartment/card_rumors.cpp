// card_rumors: the apartment's television. Each opening tunes one of nine
// broadcasts at random (the mast's town status always shows its own, and
// hides the dial pad); broadcast 8 carries the rumour that opens a card's
// second option. The set switches off and on, the VCR writes a line, and
// two digit strings dialled on the pad unlock an achievement and a look of
// the player's portrait. "back" brings the apartment back.
#include "game/Switches.h"
#include "game/objects/apartment/Apartment.h"

namespace {

// A broadcast: news (the backdrop with an inset frame of sprite 60) or a
// picture (a frame of sprite 232), and its caption row.
struct Broadcast {
    bool news;
    int picture, caption;
};
constexpr Broadcast kBroadcasts[9] = {{true, 0, 10}, {true, 2, 9}, {false, 0, 8}, {false, 1, 7}, {true, 4, 6},
                                      {true, 4, 5},  {true, 5, 12}, {true, 6, 13}, {true, 8, 14}};
constexpr Broadcast kMast = {false, 2, 11};

const Broadcast& Tuned(kiv::Frame& frame) {
    for (int c = 0; c < 9; ++c)
        if (Eq(Self(channel), c)) return kBroadcasts[c];
    return kMast;
}

// The keys: name, box, tone.
struct Key {
    const char* name;
    int x1, y1, tone;
    int digit;  // -1: no digit
};
constexpr Key kDialKeys[12] = {{"1", 446, 183, 84, 1},    {"2", 461, 183, 85, 2},  {"3", 476, 183, 86, 3},
                           {"4", 446, 202, 87, 4},    {"5", 461, 202, 88, 5},  {"6", 476, 202, 88, 6},
                           {"7", 446, 221, 89, 7},    {"8", 461, 221, 90, 8},  {"9", 476, 221, 91, 9},
                           {"cnl", 446, 240, 92, -1}, {"0", 461, 240, 93, 0},  {"hash", 476, 240, 93, -1}};
// The order the presses are tested in.
constexpr int kKeyOrder[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 9, 11};

}  // namespace

KIV_EVENT(card_rumors, Create_0) {
    Line(1); Script(click_init);
    Line(2); Self(image_speed) = 0.05;
             Self(sinus) = 0;
             Self(turn) = Str("on");
             Self(frame) = 0;
             Self(thing_pressed) = Str("");
    Line(3); if (Eq(G(townstatus_mast), 0)) Self(channel) = Call(choose, 0, 1, 2, 3, 4, 5, 6, 7, 8);
    Line(4); if (Eq(G(townstatus_mast), 1)) {
                 Self(channel) = 99;
                 Self(channel_news) = false;
             }
    Line(5); const Broadcast& b = Tuned(frame);
             Self(channel_news) = b.news;
             if (b.news) Self(channel_image).set(Self(channel).get().int32(), b.picture);
             else Self(channel_image) = b.picture;
             if (Eq(Self(channel), 8)) G(zadazu_unlock) = true;
    Line(6); Self(call) = Str("");
    Line(7); Call(show_debug_message, Str("[zadazu]: TV rumor ") + Call(string, G(zadazu_unlock)));
}

KIV_EVENT(card_rumors, Step_0) {
    Line(1); Script(click_load);
    Line(2); Self(sinus) += 0.1;
    Line(3); if (Lt(Self(frame), 8.3)) Self(frame) += 0.5;
}

KIV_EVENT(card_rumors, Draw_0) {
    // Drawn in the run's palette, as every screen of the run is.
             Script(palette_basic);
    Line(1); kiv::Value hint = kv_apartment::HomeText(frame, 13);
             const Broadcast& b = Tuned(frame);
             kiv::Value caption = kv_apartment::HomeRow(frame, b.caption);
    Line(2); kiv::Value phase = Self(sinus) / kiv::Value(2);
             if (Self(channel_news).truth()) {
                 Script(draw_wavy, 0, 0, 61, Self(image_index), 0.5, 0.1, phase);
                 Script(draw_wavy, 163, 35, 60, Self(channel_image)[Self(channel).get().int32()], 0.5, 0.1, phase);
             } else {
                 Script(draw_wavy, 0, 0, 232, Self(channel_image), 0.5, 0.1, phase);
             }
    Line(3); if (Eq(Self(turn), Str("off"))) Call(draw_sprite, 59, Self(frame), 0, 0);
    Line(4); Call(draw_sprite, 58, 0, 0, 0);
    Line(5); Script(text_init, 2, 0, 0, 0);
    Line(6); if (Eq(Self(turn), Str("on"))) Script(draw_text_hext, 30, 198, caption, Self(sep), 324);
    Line(7); bool cards = Script(checkfor_smallcards).truth();
             if (!cards) {
                 Script(clickable, 232, 164, 238, 170, Str("turn"));
                 Script(clickable, 51, 161, 62, 172, Str("vcr"));
                 if (Eq(G(townstatus_mast), 0))
                     for (const Key& k : kDialKeys) Script(clickable, k.x1, k.y1, k.x1 + 8, k.y1 + 9, kiv::Value(k.name));
             }
    Line(8); for (int i : kKeyOrder) {
                 const Key& k = kDialKeys[i];
                 if (!Pressed(frame, k.name)) continue;
                 Script(thing);
                 Script(audio_play_sound_ext, k.tone, 1, 0);
                 if (k.digit >= 0) Self(call) += Call(string, k.digit);
             }
    Line(9); Script(text_init, 4, 16777215, 2, 0);
             Script(draw_text_zel, 504, 15, Self(call), 1);
    Line(10); if (Eq(G(achiev)[3][4], Str("")) && Eq(Self(call), Str(kv_switch::kDialAchievement))) Script(achievement_unlock, 3, 4);
    Line(11); if (Eq(Self(call), Str(kv_switch::kDialLook))) {
                  Self(call) = Str("");
                  G(character).set(0, 9);
                  Script(audio_play_sound_ext, 54, 1, 0);
              }
    Line(12); if (Eq(Self(turn), Str("off"))) {
                  Script(text_init, 2, 0, 0, 0);
                  Script(draw_text_hext, 30, 198, kv_apartment::HomeRow(frame, 3), Self(sep), 324);
              }
    Line(13); if (Pressed(frame, "turn")) {
                  Self(thing_pressed) = Str("");
                  if (Eq(Self(turn), Str("on"))) {
                      Self(turn) = Str("off");
                      Self(frame) = 0;
                  } else {
                      Self(turn) = Str("on");
                  }
              }
    Line(14); if (kv_apartment::Over(frame, 232, 164, 238, 170))
                  Self(telltale) = kv_apartment::HomeRow(frame, Eq(Self(turn), Str("on")) ? 2 : 1);
              else
                  Self(telltale) = hint;
    Line(15); if (Pressed(frame, "vcr")) {
                  Self(thing_pressed) = Str("");
                  Script(log, kv_apartment::HomeRow(frame, 4));
              }
    Line(16); Script(text_init, 4, 0, 1, 0);
              Call(draw_text, 179, 265, Call(string_hash_to_newline, Self(telltale)));
    Line(17); if (!cards) Script(clickable, 4, 200, 21, 217, Str("back"));
    Line(18); if (Pressed(frame, "back")) {
                  Call(io_clear);
                  Call(instance_destroy);
                  Self(thing_pressed) = Str("");
                  Script(instance_create, 0, 0, kv_object::card_home);
              }
}
