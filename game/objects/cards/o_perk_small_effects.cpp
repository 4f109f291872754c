// o_perk_small's effects: three steps after it arrives the ally or perk
// takes hold (the three effect scripts with "start", KARUSEN and ROT, and
// the Necronomicon's spell perks, which write their page and remove their
// own entry at once); when it is destroyed the effects go ("end") and an
// ally's portrait leaves the ally row. Perks stay in force.
#include "game/objects/cards/Entries.h"
#include "game/scripts/cards/Cards.h"

namespace o_perk_small_effects {

// Every named ally with its portrait number, in the order their portraits
// are taken out.
struct Portrait {
    const VariableRef* name;
    int number;
};
const Portrait kPortraits[] = {
    {&kv_self::ally01, 8},  {&kv_self::ally02, 23}, {&kv_self::ally03, 24}, {&kv_self::ally04, 25},
    {&kv_self::ally05, 26}, {&kv_self::ally06, 27}, {&kv_self::ally07, 28}, {&kv_self::ally08, 29},
    {&kv_self::ally09, 32}, {&kv_self::ally10, 33}, {&kv_self::ally11, 38}, {&kv_self::ally12, 35},
    {&kv_self::ally19, 21}, {&kv_self::ally20, 52}, {&kv_self::ally21, 46}, {&kv_self::ally22, 36},
    {&kv_self::ally24, 30}, {&kv_self::ally25, 40}, {&kv_self::ally26, 20}, {&kv_self::ally27, 44},
    {&kv_self::ally28, 48}, {&kv_self::ally29, 53},
};

}  // namespace o_perk_small_effects

KIV_EVENT(o_perk_small, Alarm_2) {
    Line(1); kv_entries::Effects(frame, "start");
    Line(2); if (Eq(Self(spell_name), Str("KARUSEN"))) G(charisma) += 1;
    Line(3); if (Eq(Self(spell_name), Str("ROT"))) G(status_rot) += 1;
    // The Necronomicon's spell perks 42 to 46 write pages 1 to 5.
    Line(4); for (int perk = 42; perk <= 46; ++perk) {
                 if (!kv_cards::Named(frame, kv_self::trnsl_upgrade.id, perk)) continue;
                 for (int slot = 0; slot < 5; ++slot) {
                     if (!Eq(G(necronomicon)[slot], 0)) continue;
                     G(necronomicon).set(slot, perk - 41);
                     break;
                 }
                 Call(instance_destroy);
                 if (Call(instance_exists, kv_object::itm_117_necronomicon).truth())
                     Call(instance_destroy, kv_object::itm_117_necronomicon);
                 Script(log, Script(scrScript, 162, G(LOC_cha)));
             }
}

KIV_EVENT(o_perk_small, Destroy_0) {
    using namespace o_perk_small_effects;
    Line(1); kv_entries::Effects(frame, "end");
    // An ally whose name is not loaded yet has no entry to remove.
    Line(2); for (const Portrait& p : kPortraits) {
                 kiv::Value name = kv_cards::NameOf(frame, p.name->id, 0);
                 if (!name.isUndefined()) Script(status_removechibi, name, p.number);
             }
    Line(3); const char* const letters[] = {" A", " B", " C", " D", " E", " F"};
             for (int k = 0; k < 6; ++k) {
                 if (!kv_cards::NamedAs(frame, Script(scrScript, 196, G(LOC_cha)) + kiv::Value(letters[k]))) continue;
                 kv_cards::RemovePortrait(frame, Call(ds_list_find_value, Of(kv_object::overload, student_look).get(), k) - 20);
             }
}
