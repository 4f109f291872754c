// draw_card(deck): the next card of a place. Unless the end screen is up or
// the run has ended (reason, stamina, doom) or the mystery has run its
// length (where leaving a card, deck 0, opens the mystery's solution card
// instead), an hour passes and the place's deck deals: the current mystery's
// own place (deck 0) opens its screen and destroys the caller; a town
// location may give an additional card, otherwise an enemy when its
// countdown runs out, otherwise its next event; the lighthouse, the
// otherworld and the special place deal from their single lists. A deck
// past its bound is reshuffled and dealt from position 0. Every deck but 0
// adds one doom and leaves the caller dying.
//
// A deck that deals nothing (no such deck, an empty list, an entry that is
// no card, a special place of no known kind) leaves the caller as it was.
#include "game/PendingReport.h"
#include "game/scripts/location_event_decks/Decks.h"

namespace {

// The entry becomes a card: a custom card of `custom` for a text (the
// caller's `a`), the entry's object otherwise (the caller's `aa`). The text
// is printed on the console. In play a card whose own events are not built
// yet is reported and not dealt (false): the caller stays on screen, and
// the deck moves past it as past a card dealt, so the place's next draw
// deals its next card rather than the same one again.
bool Deal(kiv::Frame& frame, const kiv::Value& entry, int32_t custom) {
    int32_t object = Call(is_string, entry).truth() ? custom : entry.int32();
    if (kv_pending::CardPendingInPlay(object)) return false;
    if (Call(is_string, entry).truth()) {
        Self(a) = Script(instance_create, 0, 0, custom);
        Of(Self(a), my_card) = entry;
        Call(show_debug_message, entry);
    } else {
        Self(aa) = Script(instance_create, 0, 0, entry);
    }
    return true;
}

// A town deck whose counter has passed its bound is shuffled and starts
// over at position 0.
void Restart(kiv::Frame& frame, kiv::Value& counter, kiv::TargetVar& current, const kiv::Value& max,
             const kiv::Value& list, const kiv::Value& message) {
    if (!Gt(counter, max)) return;
    counter = 0;
    current = 0;
    Call(ds_list_shuffle, list);
    Call(show_debug_message, message);
}

// The caller hands over: it starts dying, one step further back, and the
// draw costs one doom.
void HandOver(kiv::Frame& frame) {
    Self(death) = 1;
    Self(depth) += 1;
    Script(doom_add, 1);
}

// The lighthouse, the otherworld and the special place: one list, no
// enemies, no additional cards; each card gets its encounter line.
void DealSingle(kiv::Frame& frame, const VariableRef& current, const VariableRef& max, const kiv::Value& list) {
    kiv::TargetVar counter(kv_object::overload, current.id);
    if (Gt(counter, kiv::TargetVar(kv_object::overload, max.id))) {
        counter = 0;
        Call(ds_list_shuffle, list);
        if (Eq(G(debug), 1)) Script(log, Str("Reshuffling deck"));
    }
    kiv::Value entry = Call(ds_list_find_value, list, counter.get());
    if (Call(is_string, entry).truth() || !kv_decks::Drawable(frame, entry)) return;
    if (!kv_decks::Dealable(frame, entry)) {
        counter += 1;  // reported, and passed over as a card dealt would be
        return;
    }
    Self(aa) = Script(instance_create, 0, 0, entry);
    Script(script_drawcardencounter);
    counter += 1;
    HandOver(frame);
}

// The card the current mystery's place opens, as MysteryPlace makes it.
int32_t MysteryCard() {
    kiv::Value key = G(mystery_location);
    if (Eq(key, Str("lighthouse")))
        return Ne(G(mystery_timer), 5 + G(townstatus_heart)) ? kv_object::o_investigating : kv_object::card_lighthouseending;
    if (Eq(key, Str("home"))) return kv_object::card_home;
    if (Eq(key, Str("mystery 07"))) return Ne(G(mystery_timer), 7) ? kv_object::q007_map : kv_object::o_quest_007_end;
    if (Eq(key, Str("mystery 08"))) return Ne(G(mystery_trigger)[3], false) ? kv_object::card_action_treatment : kv_object::q008_map;
    if (Eq(key, Str("mystery 10"))) return kv_object::q010_map;
    if (Eq(key, Str("mystery 16"))) return kv_object::o_vek_map;
    if (Eq(key, Str("mystery 11"))) return kv_object::q011_map;
    if (Eq(key, Str("mystery 17"))) return kv_object::q017_vek02_map;
    if (Eq(key, Str("mystery 18"))) return kv_object::q018_map;
    if (Eq(key, Str("mystery 21"))) return kv_object::o_orvik_map;
    return Eq(G(endless_mode), 1) ? kv_object::o_card_map_endless : kv_object::o_card_map;
}

// The current mystery's own place, by its key.
void MysteryPlace(kiv::Frame& frame) {
    kiv::Value key = G(mystery_location);
    if (Eq(key, Str("lighthouse"))) {
        if (Ne(G(mystery_timer), 5 + G(townstatus_heart))) {
            G(mystery_timer) += 1;
            Self(ii) = Script(instance_create, 0, 0, kv_object::o_investigating);
            G(location) = 20;
            Of(Self(ii), location) = 20;
        } else {
            Script(instance_create, 0, 0, kv_object::card_lighthouseending);
        }
    } else if (Eq(key, Str("home"))) {
        Script(instance_create, 0, 0, kv_object::card_home);
    } else if (Eq(key, Str("mystery 07"))) {
        if (Ne(G(mystery_timer), 7)) {
            G(mystery_timer) += 1;
            Script(instance_create, 0, 0, kv_object::q007_map);
        } else {
            Script(instance_create, 0, 0, kv_object::o_quest_007_end);
        }
    } else if (Eq(key, Str("mystery 08"))) {
        if (Ne(G(mystery_trigger)[3], false)) {
            Self(hh) = Script(instance_create, 0, 0, kv_object::card_action_treatment);
            Of(Self(hh), location) = 3;
        } else {
            Script(instance_create, 0, 0, kv_object::q008_map);
        }
    } else if (Eq(key, Str("mystery 10"))) {
        G(mystery_timer) += 1;
        Script(instance_create, 0, 0, kv_object::q010_map);
    } else if (Eq(key, Str("mystery 16"))) {
        if (Eq(G(mystery_timer), 0)) G(mystery_timer) += 1;
        Script(instance_create, 0, 0, kv_object::o_vek_map);
    } else if (Eq(key, Str("mystery 11"))) {
        G(mystery_timer) += 1;
        Script(instance_create, 0, 0, kv_object::q011_map);
    } else if (Eq(key, Str("mystery 17"))) {
        Script(instance_create, 0, 0, kv_object::q017_vek02_map);
    } else if (Eq(key, Str("mystery 18"))) {
        Script(instance_create, 0, 0, kv_object::q018_map);
    } else if (Eq(key, Str("mystery 21"))) {
        Script(instance_create, 0, 0, kv_object::o_orvik_map);
    } else {
        // "nothing", and any key no mystery uses: the caller is gone, so the
        // town map (the endless one in endless mode) is what the player gets.
        Script(instance_create, 0, 0, Eq(G(endless_mode), 1) ? kv_object::o_card_map_endless : kv_object::o_card_map);
    }
}

}  // namespace

KIV_SCRIPT(draw_card) {
    Line(1); if (Eq(G(debug_extra), 1)) Script(log, Str("mystery timer:") + Call(string, G(mystery_timer)));
    Line(2); Call(instance_destroy, kv_object::o_combat_message);
    Line(3); if (Ne(Of(kv_object::o_newgod, endscreen).getOr(false), false)) return result;
    Line(4); if (Lt(G(sanity), 1) && !Call(instance_exists, kv_object::ending_reason).truth() && Ne(G(char_portrait), 150)) {
                 Script(instance_create, 0, 0, kv_object::ending_reason);
                 return result;
             }
    Line(5); if (Lt(G(body), 1) && !Call(instance_exists, kv_object::ending_stamina).truth() && Ne(G(char_portrait), 150)) {
                 Script(instance_create, 0, 0, kv_object::ending_stamina);
                 return result;
             }
    Line(6); if (Gt(G(doom), 99) && !Call(instance_exists, kv_object::ending_doom).truth()) {
                 Script(drawcard_doomending);
                 return result;
             }
    Line(7); if (Eq(Of(kv_object::overload, event_teraz), Of(kv_object::overload, event_max))) {
                 // Leaving a card once the mystery has run its length would
                 // leave the player before a card with nowhere to go (a won
                 // fight's one button, a place whose map shows no stage): the
                 // mystery's end comes instead, its solution card, with no
                 // hour and no doom. Any other deck deals nothing.
                 int32_t end = Eq(Arg(0), 0) ? kv_decks::MysteryEndCard(frame) : -1;
                 if (end >= 0) {
                     Script(instance_create, 0, 0, kv_object::o_curtain_big);
                     Self(death) = 1;
                     Self(depth) += 1;
                     Call(instance_destroy);
                     Call(io_clear);
                     Script(instance_create, 0, 0, end);
                 }
                 return result;
             }
    Line(8); Self(deck) = Arg(0);
    Line(9); G(time_hour) += 1;
    Line(10); if (Eq(Self(deck), 0)) {
                  // In play a screen not built yet is reported and the caller
                  // stays, so the player is not left before an empty screen.
                  if (kv_pending::CurrentMode() == kv_pending::Mode::ReportInPlay &&
                      kv_pending::ObjectPending(MysteryCard()))
                      return result;
    Line(11);     Script(instance_create, 0, 0, kv_object::o_curtain_big);
    Line(12);     Self(death) = 1;
                  Self(depth) += 1;
                  Call(instance_destroy);
    Line(13);     Call(io_clear);
    Line(14);     MysteryPlace(frame);
                  return result;
              }
    Line(15); if (const kv_decks::Place* place = kv_decks::TownPlace(Self(deck))) {
    Line(16);     Script(deck_additional_cards);
    Line(17);     if (Eq(Self(additional_card), 0)) {
    Line(18);         kiv::TargetVar current(kv_object::overload, place->current.id);
                      kiv::TargetVar current_enemies(kv_object::overload, place->current_enemies.id);
                      kiv::Value max = kiv::TargetVar(kv_object::overload, place->max.id);
                      kiv::Value max_enemies = kiv::TargetVar(kv_object::overload, place->max_enemies.id);
                      kiv::Value events = kiv::TargetVar(kv_object::overload, place->events.id);
                      kiv::Value enemies = kiv::TargetVar(kv_object::overload, place->enemies.id);
                      kiv::Value counter = current, counter_enemies = current_enemies;
    Line(19);         kiv::TargetVar howoften(kv_object::overload, place->howoften.id);
                      howoften -= 1;
    Line(20);         if (Lt(howoften, 1)) {
    Line(21);             howoften = Of(kv_object::overload, enemies_howoften) + Call(choose, -1, 1, 1);
    Line(22);             Restart(frame, counter_enemies, current_enemies, max_enemies, enemies, Str("Reshuffling enemy deck"));
    Line(23);             kiv::Value entry = Call(ds_list_find_value, enemies, counter_enemies);
    Line(24);             if (!kv_decks::Drawable(frame, entry)) return result;
                          bool dealt = Deal(frame, entry, kv_object::nenm_xxx_custom);
    Line(25);             current_enemies += 1;
                          if (!dealt) return result;
                      } else {
    Line(26);             Restart(frame, counter, current, max, events, Str("Reshuffling deck"));
    Line(27);             kiv::Value entry = Call(ds_list_find_value, events, counter);
    Line(28);             if (!kv_decks::Drawable(frame, entry)) return result;
                          if (!Deal(frame, entry, kv_object::evt_xxx_custom)) {
                              current += 1;
                              return result;
                          }
    Line(29);             Call(show_debug_message, Str("event ") + Call(string, counter) + Str("/") + Call(string, max));
    Line(30);             current += 1;
                      }
                  }
    Line(31);     HandOver(frame);
                  return result;
              }
    Line(32); if (Eq(Self(deck), 20)) {
                  DealSingle(frame, kv_self::currentcard_lighthouse, kv_self::maxcard_lighthouse, Of(kv_object::overload, lighthouse_deck));
                  return result;
              }
    Line(33); if (Eq(Self(deck), 30)) {
                  DealSingle(frame, kv_self::currentcard_otherworld, kv_self::maxcard_otherworld, Of(kv_object::overload, otherworld_deck));
                  return result;
              }
    Line(34); if (Eq(Self(deck), 10)) {
    Line(35);     kiv::Value where = Of(kv_object::overload, special_location);
                  kiv::Value kind = Call(is_array, where).truth() && Gt(Call(array_length, where), 1) ? where[1] : kiv::Value();
                  if (Eq(kind, 91)) Self(ddeck) = Of(kv_object::overload, special_morbidschool);
                  else if (Eq(kind, 151)) Self(ddeck) = Of(kv_object::overload, special_killerencounter);
                  else if (Eq(kind, 1408)) Self(ddeck) = Of(kv_object::overload, special_lockedapartment);
                  else return result;
    Line(36);     DealSingle(frame, kv_self::currentcard_special, kv_self::maxcard_special, Self(ddeck));
              }
    return result;
}
