// o_status_small's effects: a step after it arrives the status takes hold
// (the three effect scripts with "start", then the names the entry knows
// itself: KARUSEN, ROT and the two status cards of a custom mystery), and
// when it is destroyed the status goes ("end", the ally portraits that
// travel as status entries, VODED's portrait, the custom cards' lasting
// effects). A step after a press the status's full card opens.
#include "game/objects/cards/Entries.h"
#include "game/scripts/cards/Cards.h"

namespace o_status_small_effects {

// The allies whose portrait a status entry takes out of the ally row as it
// goes, with their portrait numbers.
struct Portrait {
    const VariableRef* name;
    int number;
};
const Portrait kPortraits[] = {
    {&kv_self::ally01, 8},  {&kv_self::ally02, 23}, {&kv_self::ally03, 24}, {&kv_self::ally04, 25},
    {&kv_self::ally05, 26}, {&kv_self::ally06, 27}, {&kv_self::ally19, 21}, {&kv_self::ally21, 46},
    {&kv_self::ally24, 30}, {&kv_self::ally25, 40}, {&kv_self::ally26, 20}, {&kv_self::ally27, 44},
};

// A custom mystery card's effect: its key and value cells, and what the
// one-time triggers say on the debug console ("AAA" or "BBB").
void StartEffect(kiv::Frame& frame, const kiv::Value& row, int keyCell, const char* card) {
    kiv::Value key = row[keyCell], v = row[keyCell + 1];
    auto said = [&](const char* what) {
        Call(show_debug_message, kiv::Value("[modding]: ") + kiv::Value(card) + kiv::Value(" ") + kiv::Value(what) +
                                     kiv::Value(" trigger"));
    };
    if (Eq(key, Str("onetime_doom"))) {
        Script(doom_add, v);
        said("doom");
    }
    if (Eq(key, Str("onetime_exp"))) {
        G(experience) += v;
        said("exp");
    }
    if (Eq(key, Str("onetime_stamina"))) {
        Script(event_stamina_loss, -Call(real, v).real());
        said("stamina");
    }
    if (Eq(key, Str("onetime_reason"))) {
        Script(event_reason_loss, -Call(real, v).real());
        said("reason");
    }
}

// The eight lasting effects: added as the card takes hold, taken back as
// it goes.
struct Lasting {
    const char* key;
    const VariableRef* var;
};
const Lasting kLasting[] = {
    {"damage_deal", &kv_global::custMys_damagedealt}, {"damage_receive", &kv_global::custMys_damagereceive},
    {"strength", &kv_global::strength},               {"dexterity", &kv_global::dexterity},
    {"perception", &kv_global::perception},           {"charisma", &kv_global::charisma},
    {"knowledge", &kv_global::knowledge},             {"luck", &kv_global::luck},
};
void LastingEffect([[maybe_unused]] kiv::Frame& frame, const kiv::Value& row, int keyCell, double sign) {
    kiv::Value key = row[keyCell], v = row[keyCell + 1];
    for (const Lasting& l : kLasting) {
        if (!Eq(key, kiv::Value(l.key))) continue;
        kiv::Var var(g_GlobalObject, l.var->id);
        if (sign > 0) var += v;
        else var -= v;
    }
}

// A custom card's two effects, A then B, from its first key cell; nothing
// (and a console line) while no custom mystery row is selected.
void CustomCard(kiv::Frame& frame, const char* card, int firstCell, bool start) {
    kiv::Value row = kv_cards::CustomMysteryRow(frame);
    if (row.isUndefined()) {
        Call(show_debug_message, kiv::Value("[modding]: CARD_") + kiv::Value(card) +
                                     kiv::Value(" has no custom mystery in play; its effects are skipped"));
        return;
    }
    for (int cell : {firstCell, firstCell + 2}) {
        if (start) StartEffect(frame, row, cell, card);
        LastingEffect(frame, row, cell, start ? 1 : -1);
    }
}

}  // namespace o_status_small_effects

KIV_EVENT(o_status_small, Alarm_2) {
    using namespace o_status_small_effects;
    Line(1); kv_entries::Effects(frame, "start");
    Line(4); if (Eq(Self(spell_name), Str("KARUSEN"))) G(charisma) += 1;
    Line(5); if (Eq(Self(spell_name), Str("ROT"))) G(status_rot) += 1;
    Line(6); if (Eq(Self(spell_name), Str("CARD_AAA"))) CustomCard(frame, "AAA", 84, true);
    Line(7); if (Eq(Self(spell_name), Str("CARD_BBB"))) CustomCard(frame, "BBB", 88, true);
}

KIV_EVENT(o_status_small, Destroy_0) {
    using namespace o_status_small_effects;
    Line(1); kv_entries::Effects(frame, "end");
    // An ally whose name is not loaded yet has no entry to remove.
    Line(4); for (const Portrait& p : kPortraits) {
                 kiv::Value name = kv_cards::NameOf(frame, p.name->id, 0);
                 if (!name.isUndefined()) Script(status_removechibi, name, p.number);
             }
    // A student's portrait number is looked up only for the student's own
    // entry (the removal changes nothing for any other).
    Line(5); const char* const letters[] = {" A", " B", " C", " D", " E", " F"};
             for (int k = 0; k < 6; ++k) {
                 kiv::Value student = Script(scrScript, 196, G(LOC_cha)) + kiv::Value(letters[k]);
                 if (!kv_cards::NamedAs(frame, student)) continue;
                 Script(status_removechibi, student, Call(ds_list_find_value, Of(kv_object::overload, student_look).get(), k) - 20);
             }
    Line(6); if (Eq(Self(spell_name), Str("VODED"))) kv_cards::RemovePortrait(frame, 21);
    Line(7); if (Eq(Self(spell_name), Str("CARD_AAA"))) CustomCard(frame, "AAA", 84, false);
    Line(8); if (Eq(Self(spell_name), Str("CARD_BBB"))) CustomCard(frame, "BBB", 88, false);
}

// A step after the press: the open cards close and this status's full card
// opens (a custom mystery's card opens its own).
KIV_EVENT(o_status_small, Alarm_1) {
    Line(1); kv_entries::CloseOpenCards(frame);
    Line(2); if (!Call(instance_exists, kv_object::o_status_card).truth()) {
                 Script(statperk_show);
                 if (Eq(Self(spell_name), Str("CARD_AAA"))) Script(instance_create, 16, 16, kv_object::stat_xxx_carda);
                 if (Eq(Self(spell_name), Str("CARD_BBB"))) Script(instance_create, 16, 16, kv_object::stat_xxx_cardb);
             }
}
