// summon_end(): completes the summoning of the run's old god, with the
// summoning circle as self (its `god` names the god): the god's card and its
// start effects, a custom character's starting cards, the circle gone and
// the town shown behind the card, a new run's start kit, challenge and
// backstory, the tutorial's first hint, the demo edition's own summoning and
// a custom character's linked events. The circle is destroyed on the way;
// its variables stay readable to the end.
#include "game/scripts/runinit/RunStart.h"

namespace {

// The old gods, tested in this order, and each one's card object.
struct GodRow {
    int god;
    int32_t card;
};
const GodRow kGods[] = {
    {10, kv_object::cardgod_3al},  {7, kv_object::cardgod_kturufu},  {9, kv_object::cardgod_herald},
    {6, kv_object::cardgod_zavadev}, {5, kv_object::cardgod_ygothaeg}, {4, kv_object::cardgod_gozu},
    {3, kv_object::cardgod_athyola}, {2, kv_object::cardgod_ithotu},   {1, kv_object::cardgod_diruzodi},
};

// Where a linked event goes: the place's name, the deck and its counter on
// the run-state object, and the console line (none for the village).
struct LinkRow {
    const char* place;
    const VariableRef& deck;
    const VariableRef& counter;
    const char* line;
};
const LinkRow kLinks[] = {
    {"downtown", kv_self::downtown_deck, kv_self::maxcard_downtown, "[linked event] added (downtown)"},
    {"school", kv_self::school_deck, kv_self::maxcard_school, "[linked event] added (school)"},
    {"hospital", kv_self::hospital_deck, kv_self::maxcard_hospital, "[linked event] added (hospital)"},
    {"forest", kv_self::forest_deck, kv_self::maxcard_forest, "[linked event] added (forest)"},
    {"village", kv_self::village_deck, kv_self::maxcard_village, nullptr},
    {"seaside", kv_self::seaside_deck, kv_self::maxcard_seaside, "[linked event] added (seaside)"},
    {"mansion", kv_self::manor_deck, kv_self::maxcard_manor, "[linked event] added (mansion)"},
    {"global", kv_self::global_deck, kv_self::maxcard_global, "[linked event] added (global)"},
    {"apartment", kv_self::apartments_deck, kv_self::maxcard_apartments, "[linked event] added (apartment)"},
};

// A custom character's starting card of `kind` with `value`; a kind that is
// none of these does nothing.
void StartingCard(kiv::Frame& frame, const kiv::Value& kind, const kiv::Value& value) {
    Line(20); if (Eq(kind, Str("item"))) Script(newcard_item_fronname, value);
    Line(21); if (Eq(kind, Str("spell"))) Script(newcard_spell_fromname, value);
    Line(22); if (Eq(kind, Str("funds"))) G(funds) += Call(real, value);
    Line(23); if (Eq(kind, Str("doom"))) Script(doom_add, Call(real, value));
    Line(24); if (Eq(kind, Str("bullets"))) G(ammo) += Call(real, value);
    Line(25); if (Eq(kind, Str("cigarettes"))) G(cigarettes) += Call(real, value);
    Line(26); if (Eq(kind, Str("injury"))) Script(newcard_injury_fromname, value);
    Line(27); if (Eq(kind, Str("curse"))) Script(newcard_curse_fromname, value);
    Line(28); if (Eq(kind, Str("status"))) Script(newcard_status_fromname, value);
}

}  // namespace

namespace kv_runinit {

kiv::Value TextOf(kiv::Frame& frame, int32_t arrayId, int32_t index) {
    kiv::Value texts = kiv::TargetVar(kv_object::_transl, arrayId).getOr(kiv::Value());
    if (!Call(is_array, texts).truth() || index >= Call(array_length, texts).int32()) return Str("");
    return texts[index];
}

}  // namespace kv_runinit

KIV_SCRIPT(summon_end) {
    using namespace kv_runinit;
    // A circle already gone has completed its summoning: a second call
    // from the same event does nothing.
    Line(1); if (!Call(instance_exists, Self(id)).truth()) Return(kiv::Value());
             Script(thing);
    BackstoryTexts texts;
    Line(2); for (int i = 0; i < 9; ++i) texts.row[i] = Script(scrScript, kBackstoryRows[i], G(LOC_cha));
    Line(3); if (Eq(G(vekdemo), 0)) {
    Line(4);     Script(script_menugod);
                 // The god's card and its own start step.
    Line(5);     for (const GodRow& row : kGods) {
    Line(6);         if (Eq(Self(god), row.god)) {
    Line(7);             Script(instance_create, 0, 0, row.card);
    Line(8);             if (row.god == 7) Script(newcard_status, kv_object::stat_061_wasitalladream);
    Line(9);             if (row.god == 5) {
                             G(free_ygothaeg_kana) = 0;
                             G(free_ygothaeg_police) = 0;
                             G(free_ygothaeg_tree) = 0;
                         }
    Line(10);            G(chosen_god) = row.god;
    Line(11);            G(god_name) = TextOf(frame, kv_self::oldgod_extra.id, row.god);
                     }
                 }
                 // The village's enemies.
    Line(12);    if (Ne(G(chosen_god), 3)) Call(ds_list_add, Of(kv_object::overload, village_deck_enemies), kv_object::nenm_017_magician);
    Line(13);    if (Eq(G(chosen_god), 1)) G(diruzodi_gaze) = 0;
    Line(14);    Call(ds_list_shuffle, Of(kv_object::overload, village_deck_enemies));
                 // A custom character's two starting cards.
    Line(15);    if (Ne(G(isCharacter_custom), 99)) {
    Line(16);        Call(show_debug_message, Str("custom character summon end"));
    Line(17);        kiv::Value row = G(custom_character)[G(isCharacter_custom)];
    Line(18);        StartingCard(frame, row[30], row[31]);
    Line(19);        StartingCard(frame, row[32], row[33]);
                 }
                 // The circle goes; the town shows behind the card.
    Line(30);    With(kv_object::cardgod_godselect) Call(instance_destroy);
    Line(31);    Call(instance_destroy);
    Line(32);    With(kv_object::o_spiral_black) Self(depth) = -4;
    Line(33);    With(kv_object::perm_curtain) Self(depth) = -4;
    Line(34);    Call(audio_stop_sound, 5);
    Line(35);    Call(audio_sound_gain, 6, 0.5 * G(volume_ini).real(), 0);
    Line(36);    With(kv_object::mac_town) Self(visible) = true;
    Line(37);    G(oldgodactive) = 1;
                 // A continued run keeps the faith it was saved with.
    Line(38);    if (Eq(G(loading), false)) G(ruza_faith) = 0;
    Line(39);    if (Eq(G(loading), false)) {
    Line(40);        Call(show_debug_message, Str("[debug]: during summon end - global.loading = false"));
    Line(41);        NewRunSteps(frame, texts);
                 }
             }
             // Experienced players skip the tutorial's first hint.
    Line(50); if (Ge(G(achievements)[0], 4) && Eq(G(debug), 0)) G(general_tutorial).set(0, false);
    Line(51); Script(vekdemo_godselect);
             // A custom character's linked events, links A to E.
    Line(52); if (Ne(G(isCharacter_custom), 99)) {
    Line(53);     Call(show_debug_message, Str("[linked event] started"));
    Line(54);     kiv::Value row = G(custom_character)[G(isCharacter_custom)];
    Line(55);     for (int column = 35; column <= 43; column += 2) {
    Line(56);         for (const LinkRow& link : kLinks) {
    Line(57);             if (Eq(row[column], kiv::Value(link.place))) {
    Line(58);                 Call(ds_list_add, kiv::TargetVar(kv_object::overload, link.deck.id), row[column - 1]);
    Line(59);                 Call(ds_list_shuffle, kiv::TargetVar(kv_object::overload, link.deck.id));
    Line(60);                 kiv::TargetVar(kv_object::overload, link.counter.id) += 1;
    Line(61);                 if (link.line) Call(show_debug_message, kiv::Value(link.line));
                          }
                      }
                  }
              }
    return result;
}
