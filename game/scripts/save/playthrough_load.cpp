// playthrough_load(): rebuilds the saved run from `continue_data`, which the
// start-up load filled from [town], when the player continues it from the
// title menu (the old god's screen calls it once, before the summoning's
// end). Three stages, in this order and in one call, since the second reads
// the mystery list the first builds and the third the portrait the first
// recognises:
//
// 1. the run's values: the storage box, the town plan, the character (its
//    portrait recognised by name), the locks, the set-up's choices (the
//    item randomisation, the seed word, the death mode), doom, the clock,
//    the counters, the map's threats and a new list of the run's five
//    mysteries;
// 2. the lighthouse's key pictures and key items, the apartment's values,
//    and the status cards the run held, as many of each as it held;
// 3. the allies, the spells, the board, the town statuses, the perks and the
//    two values of two characters; the run is then no longer offered.
//
// The cards come back as the run held them, and quietly: a status held as
// an injury (or a curse) as one, a condition as a condition, and no card
// given back is announced in the message log as new to the run.
//
// The cards given back take hold a few steps later and apply their start
// effects again to stats that were saved with them in force, so the
// continue also leaves o_continue_settle behind, which puts the stored
// values back once the last card has taken hold.
#include <algorithm>
#include <cmath>

#include "game/kiv.h"
#include "game/scripts/cards/Cards.h"
#include "game/scripts/save/RunKeys.h"

namespace {

using namespace run_keys;

kiv::Value Stored([[maybe_unused]] kiv::Frame& frame, int row, int column) { return G(continue_data)[row][column]; }

// The fourteen characters the saved name is compared with: the text row
// that names each and its portrait.
struct Named {
    int row;
    int grid;  // 0 LOC_cha, 1 LOC_ichi, 2 LOC_san
    int portrait;
};
const Named kCharacters[14] = {{35, 0, 307}, {39, 0, 156}, {43, 0, 157}, {47, 0, 159}, {51, 0, 152},
                               {55, 0, 153}, {59, 0, 158}, {63, 0, 155}, {67, 0, 301}, {71, 0, 151},
                               {75, 0, 154}, {4, 1, 245},  {8, 1, 150},  {4, 2, 316}};

kiv::Value CharacterName(kiv::Frame& frame, const Named& c) {
    if (c.grid == 0) return Script(scrScript, c.row, G(LOC_cha));
    if (c.grid == 1) return Script(scrScript, c.row, G(LOC_ichi));
    return Script(scrScript, c.row, G(LOC_san));
}

// A status the saved run held, given back as it was held: the card object
// names a status list entry (marked as an injury where it was one), with no
// line in the message log.
void GiveBackStatus(kiv::Frame& frame, int32_t card, bool injury) {
    using namespace kv_cards;
    if (injury) Self(zz) = Call(instance_create_depth, 500, 500, -2, card);
    else Self(zz) = Script(instance_create, 500, 500, card);
    Self(a) = NewStatusEntry(frame, injury);
    Of(Self(a).get(), spell_name) = CardName(frame, Self(zz), kv_self::spell_name.id, card);
    if (injury) Of(Self(a).get(), spell_type) = Str("injury");
    DestroyTemporary(frame);
}

// An ally's or a perk's list entry (both are perk list entries), and a
// spell's, by name, with no line in the log.
void GiveBackPerkEntry(kiv::Frame& frame, const kiv::Value& name) {
    Self(a) = Script(instance_create, Of(kv_object::o_newgod, x).getOr(0) + kiv::Value(57), 0, kv_object::o_perk_small);
    Of(Self(a).get(), spell_name) = name;
}
void GiveBackSpell(kiv::Frame& frame, const kiv::Value& name) {
    Self(a) = Script(instance_create, 519, 0, kv_object::o_spell_small);
    Of(Self(a).get(), spell_name) = name;
}

// A stored count of cards as a number of cards to give back: rounded, at
// least `least`, at most kMostCopies.
int Copies(const kiv::Value& count, int least) {
    return (int)std::min(std::max(std::round(count.real()), (double)least), (double)kMostCopies);
}
// The cat's curiosity's status position.
constexpr int kCatsCuriosity = 57;

// The picture of a slot's lighthouse key, by the slot's mystery 0 to 11.
const int kKeyPictures[12] = {208, 209, 210, 211, 212, 214, 215, 216, 217, 222, 223, 224};

// A character mod's portrait is a picture each session loads anew, under a
// number of its own: the saved number is the last session's, which may name
// another picture or none. A character found again by its name among the
// loaded character mods gets the portrait it saved (A or B) as now loaded;
// one whose mod is gone keeps its stats and name and shows the
// missing-picture portrait, as a mod that names none does (the saved number
// stopped the game on drawing a picture that did not exist). The run goes
// on as a built-in character's, as a continued run always has: the mod's
// starting cards are not given again.
void ModCharacter(kiv::Frame& frame, const kiv::Value& name) {
    const kiv::Value saved = G(char_portrait);
    const kiv::Value rows = G(custom_character);
    for (int r = 0; Call(is_array, rows).truth() && Lt(kiv::Value(r), Call(array_length, rows)); ++r) {
        const kiv::Value row = rows[r];
        if (!Call(is_array, row).truth() || Lt(Call(array_length, row), 12) || !Eq(row[0], name)) continue;
        const kiv::Value portrait = Eq(saved, row[11]) ? row[11] : row[9];
        const bool shown = Call(is_real, portrait).truth() && Call(sprite_exists, portrait).truth();
        G(char_portrait) = shown ? portrait : kiv::Value(228);
        Call(show_debug_message, Str("[LOAD]: character mod found again: ") + Call(string, name));
        return;
    }
    // A built-in sheet under a name of another language stays: a character's,
    // character 3's second look (311) or the random start's placeholder (160).
    for (const Named& c : kCharacters)
        if (Eq(saved, c.portrait)) return;
    if (Eq(saved, 311) || Eq(saved, 160)) return;
    G(char_portrait) = 228;
    Call(show_debug_message, Str("[LOAD]: no character mod named ") + Call(string, name) +
                                 Str(" is loaded; the run goes on with the missing-picture portrait"));
}

void RunValues(kiv::Frame& frame) {
    Line(1); G(character).set(0, Call(choose, 0));
             G(game_loaded) = true;
    Line(2); for (int i = 0; i <= 9; ++i) G(storage).set(i, Stored(frame, 0, i));
             // The box's last slot, which its ten first keys do not hold.
             {
                 const kiv::Value last = Stored(frame, kFamily[kBoxOverflow].row, kBoxLastSlot);
                 if (!last.isUndefined()) G(storage).set(kBoxLastSlot, last);
             }
    Line(3); for (int k = 0; k <= 16; ++k) G(townaction).set(kPlanCells[k].row, kPlanCells[k].column, Stored(frame, 13, k + 1));
    Line(4); G(char_portrait) = Stored(frame, 2, 0);
             G(body) = Stored(frame, 2, 1);
             G(sanity) = Stored(frame, 2, 2);
             G(prepared) = 1;
             G(drawer_item) = 0;
             Call(show_debug_message, Str("[LOAD]: Selecting character portrait"));
    // Every comparison is made; a later match wins.
    Line(5); bool builtin = false;
             for (const Named& c : kCharacters)
                 if (Eq(Stored(frame, 2, 3), CharacterName(frame, c))) {
                     G(char_portrait) = c.portrait;
                     builtin = true;
                 }
             if (!builtin) ModCharacter(frame, Stored(frame, 2, 3));
    Line(6); G(body_max) = Stored(frame, 2, 9);
             G(sanity_max) = Stored(frame, 2, 10);
             G(character_name) = Stored(frame, 2, 3);
             G(strength) = Stored(frame, 2, 4);
             G(dexterity) = Stored(frame, 2, 5);
             G(perception) = Stored(frame, 2, 6);
             G(knowledge) = Stored(frame, 2, 7);
             G(charisma) = Stored(frame, 2, 8);
    Line(7); for (int i = 0; i <= 4; ++i) G(lighthousekey_open).set(i, Stored(frame, 3, i));
             G(mystery_ended) = Stored(frame, 3, 5);
             G(timeline) = Stored(frame, 3, 6);
             G(stat_vary) = Stored(frame, 17, 0);
    // The seed word and its variant, the death mode, the start kit's combat
    // speed, the apartment's looks and the map's threats; luck and the start
    // kit come back with the stats (o_continue_settle).
             RestoreKept(frame, kv_global::seedword, kSeedWord, 0);
             for (int k = 0; k <= 6; ++k)
                 if (k != kLuckValue && k != kStartKitValue) RestoreKept(frame, *kRunValueGlobals[k], kRunValues, k);
             for (int k = 1; k <= 10; ++k) {
                 kiv::Value v = Stored(frame, kFamily[kThreat].row, k);
                 if (!v.isUndefined()) G(map_threat).set(k, v);
             }
    Line(8); G(doom) = Stored(frame, 4, 0);
             G(chosen_god) = Stored(frame, 4, 1);
             G(level) = Stored(frame, 4, 2);
             OfQuiet(kv_object::o_newgod, my_minute) = Stored(frame, 4, 3);
             OfQuiet(kv_object::o_newgod, my_second) = Stored(frame, 4, 4);
             G(cigarettes) = Stored(frame, 5, 0);
             G(ammo) = Stored(frame, 5, 1);
             G(funds) = Stored(frame, 5, 2);
    // The run's mysteries in a new list; the list of the run before goes.
    Line(9); {
                 kiv::Value before = Of(kv_object::overload, mysteries).getOr(kiv::Value());
                 kiv::Value list = Call(ds_list_create);
                 OfQuiet(kv_object::overload, mysteries) = list;
                 for (int n = 0; n <= 4; ++n) Call(ds_list_set, list, n, Stored(frame, 6, n));
                 if (before.isReal() && Call(ds_exists, before, 2).truth()) Call(ds_list_destroy, before);
             }
}

void SlotsAndStatuses(kiv::Frame& frame) {
    Line(10); for (int n = 0; n <= 4; ++n) {
                  kiv::Value v = Call(ds_list_find_value, Of(kv_object::overload, mysteries).getOr(kiv::Value()), n);
                  for (int m = 0; m <= 11; ++m) {
                      if (!Eq(v, m)) continue;
                      G(mystery_key).set(n, kKeyPictures[m]);
                      if (m == 11) G(mystery_neighbor) = 1;
                  }
              }
    // The record of the mysteries the run started, `lighthouse_mystery`,
    // comes back from the board keys alone (the third stage): a slot the run
    // had not taken stays free (999) for the next mystery started, rather
    // than holding a mystery of the run's list that it never started.
    Line(12); for (int i = 1; i <= 5; ++i) G(mystery_solved).set(i, Stored(frame, 7, i - 1));
    Line(13); for (int i = 1; i <= 5; ++i) G(ritual).set(0, i, Stored(frame, 7, i + 4));
    Line(14); G(mystery_neighbor) = Stored(frame, 8, 0);
              G(experience) = Stored(frame, 8, 1);
              G(chosen_mystery) = Stored(frame, 8, 2);
              G(house).set(0, Stored(frame, 8, 3));
              G(additional_action).set(0, 1, Stored(frame, 8, 4));
              G(difficulty) = Stored(frame, 8, 10);
              G(backstory) = Stored(frame, 8, 11);
    Line(15); G(item_lighthousekeya) = Stored(frame, 8, 5);
              G(item_lighthousekeyb) = Stored(frame, 8, 6);
              G(item_lighthousekeyc) = Stored(frame, 8, 7);
              G(item_lighthousekeyd) = Stored(frame, 8, 8);
              G(item_lighthousekeye) = Stored(frame, 8, 9);
    // The rescues the cat's curiosity counts, which its card shows and
    // which no card raises again as it takes hold: the count comes back, so
    // the next rescue does not give a second card.
    Line(16); G(status_catscuriosity) = Stored(frame, kFamily[kStatusFlags].row, kCatsCuriosity);
    // The cards of each status, those held as injuries first; a run saved
    // before they were counted gives back one card of each status it had.
    // Positions 59 to 61 hold no status.
              for (int k = 1; k <= 63; ++k) {
                  if (kStatusCards[k] == 0) continue;
                  const kiv::Value counted = Stored(frame, kFamily[kStatusCopies].row, k);
                  const kiv::Value injuries = Stored(frame, kFamily[kInjuryMarks].row, k);
                  int cards = 0, injured = 0;
                  if (counted.isUndefined()) {
                      cards = Gt(Stored(frame, 9, k), 0) ? 1 : 0;
                      injured = Gt(injuries, 0) ? cards : 0;
                  } else {
                      cards = Copies(counted, 0);
                      injured = std::min(Copies(injuries, 0), cards);
                  }
                  for (int n = 0; n < cards; ++n) GiveBackStatus(frame, kStatusCards[k], n < injured);
              }
}

void CardsAndFinish(kiv::Frame& frame) {
    Line(20); for (int j = 1; j <= 20; ++j) {
                  if (!Gt(Stored(frame, 14, j), 0)) continue;
                  if (j == 15) {
                      G(kana_eyes) = 1;
                      G(mystery_numer) = 99;
                  }
                  GiveBackPerkEntry(frame, kv_cards::NameOf(frame, kAllyNames[j - 1]->id, 0));
              }
    // A spell's mark counts its cards (a run saved before held 1 for any
    // number); a hand-edited count beyond any spell limit gives back no more
    // than that limit could hold.
    Line(21); for (int j = 1; j <= 35; ++j) {
                  const kiv::Value mark = Stored(frame, 15, j);
                  if (!Gt(mark, 0)) continue;
                  for (int n = 0, copies = Copies(mark, 1); n < copies; ++n) GiveBackSpell(frame, kv_cards::NameOf(frame, kSpellNames[j]->id, 0));
              }
    // The items the run carried that its box could not hold when it was
    // saved, carried again.
              for (int k = kBoxLastSlot + 1; k <= kFamily[kBoxOverflow].last; ++k) {
                  const kiv::Value name = Stored(frame, kFamily[kBoxOverflow].row, k);
                  if (name.isUndefined() || Eq(name, Str(""))) continue;
                  Self(a) = Script(instance_create, 519, 0, kv_object::o_item_small);
                  Of(Self(a).get(), spell_name) = name;
              }
    // A board text wins over the slot's mystery unless it is empty or "999".
    Line(22); for (int j = 1; j <= 10; ++j) {
                  kiv::Value v = Stored(frame, 12, j);
                  if (Eq(v, Str("")) || Eq(v, Str("999"))) continue;
                  if (j <= 5) G(lighthouse_mystery).set(j, v);
                  else G(lighthouse_enemy).set(j - 5, v);
              }
    Line(23); for (int n = 1; n <= 15; ++n)
                  if (Gt(Stored(frame, 10, n), 0)) Script(new_townstatus_load, n);
    // Perks 1 to 69 come back without a log line; position 70 never does.
    Line(24); for (int i = 1; i < 70; ++i) {
                  if (!Gt(Stored(frame, 11, i), 0)) continue;
                  GiveBackPerkEntry(frame, kv_cards::NameOf(frame, kv_self::trnsl_upgrade.id, i));
              }
    Line(25); if (Eq(G(char_portrait), 154) && Ne(Stored(frame, 2, 11), 0)) G(ruza_faith) = Stored(frame, 2, 11);
    Line(26); if (Eq(G(char_portrait), 316) && Gt(Stored(frame, 2, 12), 0)) {
                  G(start_bonus) = 13;
                  Self(a) = Script(instance_create, Of(kv_object::o_newgod, x).getOr(0) + kiv::Value(57), 0, kv_object::o_status_small);
                  Of(Self(a).get(), spell_name) = kv_cards::NameOf(frame, kv_self::trnsl_stat_ontherun.id, 0);
                  G(heiress).set(0, Stored(frame, 2, 12));
              }
    Line(27); G(mysteries_chosen) = true;
              G(can_load) = false;
              // The rebuilt decks lack the character's own cards: the
              // apartment's first entry of this run shuffles them in.
              G(home_cards_in) = false;
              // A run is saved in the apartment, and the way there from the
              // town took the town's first hint away: the continued town
              // does not offer it again.
              G(general_tutorial).set(0, false);
    Line(28); if (Eq(G(debug), 1)) Script(log, Call(string, Self(id)));
    // The stored values come back once the cards above have taken hold.
    Line(29); Script(instance_create, 0, 0, kv_object::o_continue_settle);
}

}  // namespace

KIV_SCRIPT(playthrough_load) {
    RunValues(frame);
    SlotsAndStatuses(frame);
    CardsAndFinish(frame);
    return result;
}
