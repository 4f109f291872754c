// The hospital while mystery 8 runs: the reception's ward door, which the
// nurse guards while the hospital is lit, the hospital pass's shortcut to
// the upper floor, the corridor through a card of the hospital deck, the
// dark reception of stage 6, and the ward, where the patient's story moves
// on one stage at each visit.
#include "game/objects/places/Hospital.h"
#include "game/scripts/mystery/Mystery.h"

namespace {

using kv_hospital::Curtain;
using kv_hospital::Mystery;
using kv_hospital::Treatment;

bool Over(kiv::Frame& frame, int x1, int y1, int x2, int y2) { return Script(check_mousehover, x1, y1, x2, y2).truth(); }
void WardDoor(kiv::Frame& frame) { Script(clickable, 486, 196, 503, 213, Str("ward_reception")); }

kiv::Value Stage(kiv::Frame& frame) { return kv_map::Trigger(frame, 0); }
bool Given(kiv::Frame& frame) { return Eq(kv_map::Trigger(frame, 2), 1); }
bool Carried() { return Gt(G(item_curiouspackage), 0); }
// The map's target of progress step `step`.
void Mark(kiv::Frame& frame, int step, int place) { kv_mystery::OverloadSet(frame, kv_self::mystery_array, step, place); }

// Every curious package the player carries leaves their items: destroying
// an entry counts it out.
void HandOverPackages(kiv::Frame& frame) {
    kiv::Value name = kv_places::Text(frame, kv_self::trnsl_curiouspackage, 0);
    With(kv_object::o_item_small) {
        if (Eq(Self(spell_name), name)) Call(instance_destroy, Self(id));
    }
}

// The ward's picture, by stage, the package and the twist.
int WardFrame(kiv::Frame& frame) {
    kiv::Value stage = Stage(frame);
    const bool begged = Self(friend_beg).truth();
    if (Lt(stage, 2)) return 0;
    if (Eq(stage, 2)) return 1;
    if ((Eq(stage, 3) && Carried() && Eq(Self(small_trigger), 0)) || Eq(Self(small_trigger), 1)) return 2;
    if (Eq(stage, 3) && Eq(G(item_curiouspackage), 0)) return 3;
    if (Eq(stage, 4) && !begged && Given(frame)) return 5;
    if (Eq(stage, 4) && !begged && Eq(kv_map::Trigger(frame, 2), 0)) return 3;
    if (Eq(stage, 4) && begged) return 6;
    if (Eq(stage, 5)) return 3;
    if (Eq(stage, 6)) return 4;
    return 2;
}

// The ward's text, and the map's mark of the next step, by stage.
void WardText(kiv::Frame& frame) {
    kiv::Value stage = Stage(frame);
    kiv::Value text;
    bool plain = true;
    if (Eq(stage, 1)) {
        text = Mystery(frame, 1);
        Mark(frame, 2, 1);
    } else if (Eq(stage, 2)) {
        text = Mystery(frame, 2);
        Mark(frame, 3, 3);
    } else if (Eq(stage, 3)) {
        if ((Carried() && Eq(Self(small_trigger), 0)) || Eq(Self(small_trigger), 1)) {
            if (Eq(Self(small_trigger), 0)) {
                G(mystery_trigger).set(2, 1);
                Self(small_trigger) = 1;
                HandOverPackages(frame);
            }
            text = Mystery(frame, 3);
        } else {
            text = Mystery(frame, 4);
        }
        Mark(frame, 4, 9);
    } else if (Eq(stage, 4)) {
        if (Self(friend_beg).truth()) {
            text = Mystery(frame, 34);
            plain = false;
        } else {
            text = Mystery(frame, 7);
        }
        Mark(frame, 3, 3);
    } else if (Eq(stage, 5)) {
        text = Mystery(frame, 8);
        Mark(frame, 3, 3);
    } else if (Eq(stage, 6)) {
        text = Given(frame) ? Mystery(frame, 9) : Mystery(frame, 10);
        Mark(frame, 3, 3);
    } else {
        return;
    }
    if (plain) {
        Script(text_init, 2, 0, 0, 0);
        Script(draw_text_hext, 7, 7, Call(string_hash_to_newline, text), Self(sep), 390);
    } else {
        Script(text_init, 7, 0, 0, 0);
        Script(draw_text_hext, 7, 7, text, Self(sep), 390);
    }
}

// The ward closes and the player investigates location n.
void Investigate(kiv::Frame& frame, int n) {
    Call(instance_destroy);
    G(location) = n;
    Of(kv_object::overload, event_teraz) += 1;
    Script(instance_create, 0, 0, kv_object::o_investigating);
}

// "continue": the story's next stage and where it sends the player; the
// twist of stage 4 holds the player for one more press.
void Continue(kiv::Frame& frame) {
    Script(thing);
    G(mystery_trigger).set(0, Stage(frame) + 1);
    if (Eq(Stage(frame), 2)) {
        Investigate(frame, 3);
    } else if (Eq(Stage(frame), 3)) {
        Investigate(frame, 1);
    } else if (Eq(Stage(frame), 4)) {
        Call(instance_destroy);
        G(location) = 3;
        HandOverPackages(frame);
        Of(kv_object::overload, event_teraz) += 1;
        Script(instance_create, 0, 0, kv_object::o_investigating);
    } else if (Eq(Stage(frame), 5) && !Self(friend_beg).truth()) {
        Script(create_glitch, 20);
        Self(friend_beg) = true;
        G(mystery_trigger).set(0, Stage(frame) - 1);
        Script(instance_create, 0, 0, kv_object::o_curtain_white);
        Script(audio_play_sound_ext, 83, 1, 0);
        Script(audio_play_sound_ext, 40, 1, 0);
    } else if (Eq(Stage(frame), 5)) {
        Investigate(frame, 1);
    } else if (Eq(Stage(frame), 6)) {
        Investigate(frame, 3);
    } else if (Eq(Stage(frame), 7)) {
        Call(instance_destroy);
        Script(instance_create, 0, 0, kv_object::nenm_075_youquestionmark);
    }
    G(mystery_timer) += 1;
}

}  // namespace

void kv_hospital::LitReception(kiv::Frame& frame) {
    Line(30); Call(draw_sprite, 43, Self(start_image), 0, 0);
              if (Eq(Self(chance_img), 1)) Call(draw_sprite, 43, 8, 0, 0);
    Line(31); Call(draw_sprite, 44, 0, 484, 194);
    Line(32); if (Gt(G(item_hospitalpass), 0)) {
                  Call(draw_sprite, 44, 1, 444, 194);
                  Script(clickable, 446, 196, 463, 213, Str("skip"));
              }
    Line(33); WardDoor(frame);
    Line(34); if (Eq(G(townstatus_plague), 1) && !Self(nurse_show).truth()) Call(draw_sprite, 43, 10, 0, 0);
              if (Self(nurse_show).truth()) Call(draw_sprite, 43, 7, 0, 0);
    // The door leads nowhere while the hospital is lit: the nurse comes.
    Line(35); if (Pressed(frame, "ward_reception")) {
                  Self(nurse_show) = true;
                  Call(io_clear);
                  Self(thing_pressed) = Str("");
                  Curtain(frame);
                  Self(text) = Mystery(frame, 31);
              }
}

kiv::Value kv_hospital::LitHover(kiv::Frame& frame) {
    Line(36); if (Over(frame, 402, 196, 419, 213)) return Treatment(frame, 4);
              if (Over(frame, 424, 196, 441, 213)) return Treatment(frame, 5);
              if (Over(frame, 486, 196, 503, 213)) return Mystery(frame, 32);
              // With two passes or more the shortcut says nothing; without
              // one there is no shortcut, and its box is not tested.
              if (Eq(G(item_hospitalpass), 1) && Over(frame, 446, 196, 463, 213)) return Mystery(frame, 30);
              return Str("");
}

void kv_hospital::Shortcut(kiv::Frame& frame) {
    Line(37); if (!Pressed(frame, "skip")) return;
              Script(thing);
              Self(location) = 3;
              Self(text) = Mystery(frame, 33);
              Script(new_card);
              Script(thing);
              Script(instance_create, 0, 0, kv_object::o_curtain_event);
}

// The card's end reopens the hospital on the upper floor.
void kv_hospital::CorridorCard(kiv::Frame& frame) {
    Line(38); Call(io_clear);
              Self(thing_pressed) = Str("");
              G(mystery_trigger).set(3, true);
              Script(draw_card, 3);
              Call(instance_destroy);
              Script(new_card);
              Script(thing);
              Script(instance_create, 0, 0, kv_object::o_curtain_event);
}

void kv_hospital::DarkReception(kiv::Frame& frame) {
    Line(40); Call(draw_sprite, 43, 6, 0, 0);
              WardDoor(frame);
    // Without the plague the line keeps what the screen opened with.
    Line(41); if (Eq(G(townstatus_plague), 1))
                  Self(shonn) = Over(frame, 486, 196, 503, 213) && InMystery(frame) ? Str("???") : Str("");
    Line(42); Script(text_init, 2, 0, 1, 0);
              Script(draw_text_hext, 432, 224, Call(string_hash_to_newline, Self(shonn)), Self(sep), 141);
    Line(43); if (Pressed(frame, "ward_reception")) {
                  Curtain(frame);
                  Script(thing);
                  Self(location) = 5;
              }
}

void kv_hospital::Ward(kiv::Frame& frame) {
    Line(50); Call(draw_sprite_ext, 197, WardFrame(frame), 0, 0, 1, 1, 0, 16777215, 1);
    Line(51); WardText(frame);
    // The button is 17 pixels tall: with the offset of the game's taller
    // buttons its caption's letters stood on the lower edge, so it stands 4
    // pixels higher.
    Line(52); Script(text_init, 4, 0, 1, 1);
              kiv::Value lift = G(newvalign).get()[2] - kiv::Value(4);
              if (!Self(friend_beg).truth())
                  Script(clickable_text, 368, 263, 505, 280, Str("continue"), 0, lift, Script(scrScript, 12, G(LOC_ui)));
              else
                  Script(clickable_text, 7, 263, 142, 280, Str("continue"), 0, lift, Script(scrScript, 12, G(LOC_ui)));
    Line(53); if (Pressed(frame, "continue")) Continue(frame);
}
