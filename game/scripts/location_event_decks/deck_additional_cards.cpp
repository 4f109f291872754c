// deck_additional_cards(): before a town location deals, an extra card may
// come instead: the first row whose condition holds rolls its odds (a fixed
// card of the run's state, the old god's deck, or a smoke break), and when
// no card came of that, the global deck rolls 1 in 12. Reports in the
// caller's `additional_card` (1 when a card was made). In play a card whose
// own events are not built yet is reported and not made, with the rolls
// drawn all the same, so the place's own deck deals in its stead.
#include "game/PendingReport.h"
#include "game/scripts/location_event_decks/Decks.h"

namespace {

// An old god's deck on `overload`, with the bound of its roll.
struct GodDeck {
    int god;
    const VariableRef& list;
    const VariableRef& current;
    const VariableRef& max;
    int bound;
};

const GodDeck kGods[] = {
    {7, kv_self::kturufu_deck, kv_self::currentcard_kturufu, kv_self::maxcard_kturufu, 14},
    {5, kv_self::ygothaeg_deck, kv_self::currentcard_ygothaeg, kv_self::maxcard_ygothaeg, 14},
    {6, kv_self::zavadev_deck, kv_self::currentcard_zavadev, kv_self::maxcard_zavadev, 14},
    {1, kv_self::diruzodi_deck, kv_self::currentcard_diruzodi, kv_self::maxcard_diruzodi, 13},
    {3, kv_self::athyola_deck, kv_self::currentcard_athyola, kv_self::maxcard_athyola, 14},
    {4, kv_self::goizu_deck, kv_self::currentcard_goizu, kv_self::maxcard_goizu, 14},
    {9, kv_self::herald_deck, kv_self::currentcard_herald, kv_self::maxcard_herald, 14},
    {2, kv_self::ithotu_deck, kv_self::currentcard_ithotu, kv_self::maxcard_ithotu, 14},
};

// A fixed card of the run's state: made through a one-value `choose`, which
// still draws once from the generator.
void FixedCard(kiv::Frame& frame, int32_t object) {
    kiv::Value card = Call(choose, object);
    if (kv_pending::CardPendingInPlay(object)) return;
    Script(instance_create, 0, 0, card);
    Self(additional_card) = 1;
    Self(death) = 1;
    Self(depth) += 1;
    Self(special_additional) = 1;
}

// The next card of an old god's deck. An empty deck makes no card.
void GodCard(kiv::Frame& frame, const GodDeck& g) {
    Self(additional_card) = 1;
    Self(special_additional) = 1;
    kiv::TargetVar counter(kv_object::overload, g.current.id);
    kiv::Value list = kiv::TargetVar(kv_object::overload, g.list.id);
    if (Gt(counter, kiv::TargetVar(kv_object::overload, g.max.id))) {
        counter = 0;
        Call(ds_list_shuffle, list);
        if (Eq(G(debug), 1)) Call(show_debug_message, Str("Reshuffling deck"));
    }
    kiv::Value entry = Call(ds_list_find_value, list, counter.get());
    if (!kv_decks::Dealable(frame, entry)) {
        Self(additional_card) = 0;
        return;
    }
    if (Call(is_string, entry).truth()) {
        Self(a) = Script(instance_create, 0, 0, kv_object::evt_xxx_custom);
        if (Eq(G(debug), 1)) Call(show_message, entry);
        Of(Self(a), my_card) = entry;
    } else {
        Self(aa) = Script(instance_create, 0, 0, entry);
        Script(script_drawcardencounter);
    }
    counter += 1;
}

}  // namespace

KIV_SCRIPT(deck_additional_cards) {
    Line(1); G(investigating_deck) = Self(deck);
    Line(2); Self(additional_card) = 0;
             Self(special_additional) = 0;
    Line(3); if (Ne(G(vekdemo), 0)) return result;
    Line(4); if (Eq(Self(deck), 2) && Gt(G(item_tinykey), 0)) {
                 Self(card_roll) = Call(irandom, 4);
                 if (Eq(Self(card_roll), 0)) FixedCard(frame, kv_object::evt_028_trophycase);
    Line(5); } else if (Eq(Self(deck), 2) && Gt(G(item_goblet), 0)) {
                 Self(card_roll) = Call(irandom, 4);
                 if (Eq(Self(card_roll), 0)) FixedCard(frame, kv_object::evt_072_halfopen);
    Line(6); } else if (Gt(G(status_meme), 3)) {
                 Self(card_roll) = Call(irandom, 3);
                 if (Eq(Self(card_roll), 0)) FixedCard(frame, kv_object::nenm_059_somethingtrulyevil);
    Line(7); } else if (Lt(G(sanity), 5) && Eq(G(visited_priest), false)) {
                 Self(card_roll) = Call(irandom, 4);
                 if (Eq(Self(card_roll), 0)) {
                     G(visited_priest) = true;
                     FixedCard(frame, kv_object::evt_073_yasugi);
                 }
    Line(8); } else if (Eq(G(funds), 0)) {
                 Self(card_roll) = Call(irandom, 9);
                 if (Eq(Self(card_roll), 0)) FixedCard(frame, kv_object::evt_078_loanman);
    Line(9); } else if (Eq(G(ending_ufo), 1) && Eq(Self(deck), 4)) {
                 Self(card_roll) = Call(irandom, 9);
                 if (Eq(Self(card_roll), 0)) FixedCard(frame, kv_object::evt_040_lighthouserumor);
    Line(10); } else if (Eq(G(ending_ufo), 2) && Eq(Self(deck), 2)) {
                  Self(card_roll) = Call(irandom, 9);
                  if (Eq(Self(card_roll), 0)) FixedCard(frame, kv_object::evt_056_emptycorridororisit);
    Line(11); } else if (Eq(G(ending_ufo), 3) && Eq(Self(deck), 5)) {
                  Self(card_roll) = Call(irandom, 9);
                  if (Eq(Self(card_roll), 0)) FixedCard(frame, kv_object::evt_057_strangelights);
              } else {
    Line(12);     const GodDeck* god = nullptr;
                  for (const GodDeck& g : kGods)
                      if (!god && Eq(G(chosen_god), g.god)) god = &g;
    Line(13);     if (god) {
                      Self(card_roll) = Call(irandom, god->bound);
                      if (Eq(Self(card_roll), 0)) GodCard(frame, *god);
    Line(14);     } else if (Gt(G(cigarettes), 0)) {
                      Self(card_roll) = Call(irandom, 11);
                      if (Eq(Self(card_roll), 0) && !kv_pending::CardPendingInPlay(kv_object::evt_021_smokebreak)) {
                          G(cigarettes) -= 1;
                          Script(instance_create, 0, 0, kv_object::evt_021_smokebreak);
                          Self(additional_card) = 1;
                          Self(death) = 1;
                          Self(depth) += 1;
                          Self(special_additional) = 1;
                      }
                  }
              }
    Line(15); if (Eq(Self(special_additional), 0)) {
                  Self(card_roll) = Call(irandom, 11);
                  if (Eq(Self(card_roll), 0)) {
    Line(16);         kiv::TargetVar counter(kv_object::overload, kv_self::currentcard_global.id);
                      kiv::Value list = Of(kv_object::overload, global_deck);
                      if (Gt(counter, Of(kv_object::overload, maxcard_global))) {
                          counter = 0;
                          Call(ds_list_shuffle, list);
                          Call(show_debug_message, Str("Reshuffling global deck"));
                      } else {
                          Call(show_debug_message, Call(string, Call(ds_list_find_value, list, counter.get())));
                      }
    Line(17);         kiv::Value entry = Call(ds_list_find_value, list, counter.get());
                      if (Call(is_string, entry).truth() || !kv_decks::Dealable(frame, entry)) return result;
                      Self(additional_card) = 1;
                      Self(special_additional) = 1;
                      Script(instance_create, 0, 0, entry);
    Line(18);         counter += 1;
                  }
              }
    return result;
}
