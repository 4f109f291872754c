// The village map's festival screen: before stage 9 a menu of four buttons
// ("friends", "festival", "doggo", "back") and the friend's offer at a
// price in money, time, stamina or reason; at stage 9 one "continue" that
// ends the festival. "yes", "no", "leave" and "continue" pass a stage
// through the card draw; "back", "festival" and "doggo" replace the map
// at once.
#include "game/scripts/mystery10/Festival.h"

namespace {

using kv_festival::FrameTexts;
using kv_festival::Over;

// The prices: the cost paid before the friend joins, and the last line of
// the offer's title.
struct Price {
    const char* test;
    int line;
};
const Price kPrices[] = {{"money", 64}, {"time", 65}, {"stamina", 66}, {"reason", 67}};

const Price* PriceOf(kiv::Frame& frame) {
    for (const Price& p : kPrices)
        if (Eq(Self(follower_test), kiv::Value(p.test))) return &p;
    return nullptr;
}

bool Candidate(kiv::Frame& frame) { return Ne(Self(follower_name), Str("nikt")); }

// "yes": the price, then the friend; money only while there is some (one
// coin is enough and leaves the purse at -1). The visit ends either way.
void Recruit(kiv::Frame& frame) {
    Script(thing);
    if (Eq(Self(follower_test), Str("money"))) {
        if (Gt(G(funds), 0)) {
            G(funds) -= 2;
            Script(newcard_ally_fromname, Self(follower_name));
        }
    } else if (Eq(Self(follower_test), Str("time"))) {
        Script(doom_add, 4);
        Script(newcard_ally_fromname, Self(follower_name));
    } else if (Eq(Self(follower_test), Str("stamina"))) {
        Script(event_stamina_loss, 3);
        Script(newcard_ally_fromname, Self(follower_name));
    } else if (Eq(Self(follower_test), Str("reason"))) {
        Script(event_reason_loss, 3);
        Script(newcard_ally_fromname, Self(follower_name));
    }
    Script(draw_card, 0);
}

// "back", "festival" and "doggo": the map gives way at once to the screen
// `next` names (picked after the map is gone), and no stage passes.
template <typename Next>
void LeaveFor(kiv::Frame& frame, Next next) {
    Script(thing);
    Call(instance_destroy);
    Script(instance_create, 0, 0, next());
}

void Description(kiv::Frame& frame) {
    Script(text_init, 4, 0, 1, 0);
    Script(draw_text_hext, 436, 264, Call(string_hash_to_newline, Self(shown)), Self(sep), 148);
}

void Closing(kiv::Frame& frame, const FrameTexts& t) {
    Line(40); Call(draw_sprite, 198, 6, 0, 0);
    Line(41); Script(clickable, 363, 236, 379, 253, Str("continue"));
    // Only the button's lower part brings its line up.
    Line(42); Self(shown) = Over(frame, 363, 246, 379, 253) ? t.ui12 : Str("");
    Line(43); if (Pressed(frame, "continue")) {
                  Script(thing);
                  Call(audio_sound_gain, G(music_mystery), kiv::Value(1) * G(volume_ini), 0);
                  Script(draw_card, 0);
              }
    Line(44); Script(text_init, 2, 16777215, 1, 0);
              Script(draw_text_hext, 436, 8, t[48], Self(sep), 145);
    Line(45); Description(frame);
}

}  // namespace

void kv_festival::FestivalScreen(kiv::Frame& frame, const FrameTexts& t) {
    if (Eq(G(mystery_timer), 9)) {
        Closing(frame, t);
        return;
    }
    if (!Lt(G(mystery_timer), 9)) return;
    Line(20); if (Eq(Self(friends), 0)) Call(draw_sprite, 198, 3, 0, 0);
              else if (Eq(Self(friends), 1) && Candidate(frame)) {
                  Call(draw_sprite, 198, 23, 0, 0);
                  Call(draw_sprite, 97, Self(follower_image), 42, 156);
              } else if (Eq(Self(friends), 1)) Call(draw_sprite, 198, 26, 0, 0);
    Line(21); if (Eq(Self(friends), 0)) {
                  Script(clickable, 414, 236, 431, 253, Str("friends"));
                  Script(clickable, 363, 236, 379, 253, Str("festival"));
                  Script(clickable, 388, 236, 405, 253, Str("doggo"));
                  Script(clickable, 440, 236, 457, 253, Str("back"));
                  if (Over(frame, 414, 236, 431, 253)) Self(shown) = t[55];
                  else if (Over(frame, 363, 236, 379, 253)) Self(shown) = t[56];
                  else if (Over(frame, 388, 236, 405, 253)) Self(shown) = t[57];
                  else if (Over(frame, 440, 236, 457, 253)) Self(shown) = t[58];
                  else Self(shown) = Str("");
              } else if (Eq(Self(friends), 1) && Candidate(frame)) {
    Line(22);     Script(clickable, 363, 236, 379, 253, Str("yes"));
                  Script(clickable, 388, 236, 405, 253, Str("no"));
                  if (Over(frame, 363, 236, 379, 253)) Self(shown) = t[59];
                  else if (Over(frame, 388, 236, 405, 253)) Self(shown) = t[60];
                  else Self(shown) = Str("");
    Line(23);     if (Pressed(frame, "yes")) Recruit(frame);
    Line(24);     if (Pressed(frame, "no")) {
                      Script(thing);
                      Script(draw_card, 0);
                  }
              } else if (Eq(Self(friends), 1)) {
    Line(25);     Script(clickable, 363, 236, 379, 253, Str("leave"));
                  Script(clickable, 388, 236, 405, 253, Str("no"));
                  Self(shown) = Over(frame, 363, 236, 379, 253) ? t[61] : Str("");
                  // With nobody to offer, "no" leaves as "leave" does: a
                  // press that nothing took would wait on the screen.
    Line(26);     if (Pressed(frame, "leave") || Pressed(frame, "no")) {
                      Script(thing);
                      Script(draw_card, 0);
                  }
              }
    Line(27); if (Pressed(frame, "back")) LeaveFor(frame, [&] { return kiv::Value(kv_object::q010_map); });
    Line(28); if (Pressed(frame, "festival"))
                  LeaveFor(frame, [&] { return Call(choose, kv_object::evt_115_blackcoatraffle, kv_object::evt_093_streetvendor); });
    Line(29); if (Pressed(frame, "doggo")) LeaveFor(frame, [&] { return kiv::Value(kv_object::card_action_villageshop); });
    Line(30); if (Pressed(frame, "friends")) {
                  Script(thing);
                  Script(instance_create, 0, 0, kv_object::o_curtain_square);
                  Self(friends) = 1;
              }
    Line(31); Script(text_init, 2, 16777215, 1, 0);
              if (Eq(Self(friends), 0)) Script(draw_text_hext, 436, 8, t[15], Self(sep), 145);
              else if (Eq(Self(friends), 1) && Candidate(frame)) {
                  if (const Price* p = PriceOf(frame))
                      Script(draw_text_hext, 436, 8, t[62] + Str(" ") + Call(string, Self(follower_name)) + Str("##") + t[p->line],
                             Self(sep), 148);
              } else if (Eq(Self(friends), 1)) Script(draw_text_hext, 436, 8, t[63], Self(sep), 145);
    Line(32); Description(frame);
}
