// Pieces the spell grants share.
#include "game/scripts/spells/Spells.h"

#include "game/scripts/cards/Cards.h"
#include "game/scripts/runinit/RunStart.h"
#include "game/Switches.h"

namespace kv_spells {

kiv::Value NewSpellCaption(kiv::Frame& frame) { return kv_runinit::TextOf(frame, kv_self::popup_newspell.id, 0) + Str(" "); }

void GiveFromTemporary(kiv::Frame& frame, const kiv::Value& mark) {
    Line(5); Self(a) = Script(instance_create, 519, 0, kv_object::o_spell_small);
    // A card object whose set-up gave it no name names the entry after
    // itself, so the list still shows what was given.
    Line(6); Of(Self(a).get(), spell_name) =
                 kv_cards::CardName(frame, Self(zz), kv_self::spell_name.id, Of(Self(zz).get(), object_index).get());
    Line(7); Self(spell_name) = Of(Self(a).get(), spell_name).get();
    Line(8); kv_cards::DestroyTemporary(frame);
    Line(9); Script(log, NewSpellCaption(frame) + Self(spell_name).get() + mark);
}

kiv::Value SpellText(kiv::Frame& frame, int32_t arrayId, int32_t index) { return kv_runinit::TextOf(frame, arrayId, index); }

}  // namespace kv_spells

namespace kv_spells {

const Spell kSpells[36] = {
    {1, kv_object::spl_001_minddrain, kv_self::trnsl_minddrain, "spell", 0},
    {2, kv_object::spl_002_regeneration, kv_self::trnsl_regeneration, "spell", 1},
    {3, kv_object::spl_003_skinpeel, kv_self::trnsl_skinpeel, "spell", 9},
    {4, kv_object::spl_004_multiplywound, kv_self::trnsl_multiplywound, "spell", 11},
    {5, kv_object::spl_005_ritualofknopha, kv_self::trnsl_ritualofknopha, "ritual", 12},
    {6, kv_object::spl_006_invisibility, kv_self::trnsl_invisibility, "spell", 18},
    {7, kv_object::spl_007_abolish, kv_self::trnsl_abolish, "spell", 45},
    {8, kv_object::spl_008_absorb, kv_self::trnsl_absorb, "spell", 46},
    {9, kv_object::spl_009_thirdeye, kv_self::trnsl_thirdeye, "spell", 47},
    {10, kv_object::spl_010_flameofithotu, kv_self::trnsl_ithotuflame, "spell", 48},
    {11, kv_object::spl_011_sealofsavvesh, kv_self::trnsl_sealofsavvesh, "spell", 75},
    {12, kv_object::spl_012_sealofbramel, kv_self::trnsl_sealofbramel, "spell", 76},
    {13, kv_object::spl_013_threadoffate, kv_self::trnsl_threadoffate, "spell", 77},
    {14, kv_object::spl_014_ancestralstrength, kv_self::trnsl_ancestralstrength, "ritual", 80},
    {15, kv_object::spl_015_enthrallment, kv_self::trnsl_enthrallment, "spell", 89},
    {16, kv_object::spl_016_awaken, kv_self::trnsl_awaken, "spell", 80},
    {17, kv_object::spl_017_bindingagony, kv_self::trnsl_bindingagony, "spell", 90},
    {18, kv_object::spl_018_witnesscurse, kv_self::trnsl_witnesscurse, "ritual", 92},
    {19, kv_object::spl_019_shadowshroud, kv_self::trnsl_shadowshroud, "spell", 93},
    {20, kv_object::spl_020_mend, kv_self::trnsl_mend, "spell", 94},
    {21, kv_object::spl_021_void, kv_self::trnsl_void, "spell", 116},
    {22, kv_object::spl_022_cauterize, kv_self::trnsl_cauterize, "spell", 187},
    {23, kv_object::spl_023_memoryextract, kv_self::trnsl_memoryextract, "spell", 232},
    {24, kv_object::spl_024_ashencontract, kv_self::trnsl_ashencontract, "spell", 233},
    {25, kv_object::spl_025_midasutoch, kv_self::trnsl_midasutouch, "spell", 234},
    {26, kv_object::spl_026_fleshregrowth, kv_self::trnsl_fleshregrowth, "spell", 242},
    {27, kv_object::spl_027_expelevil, kv_self::trnsl_expelevil, "spell", 243},
    {28, kv_object::spl_028_growteeth, kv_self::trnsl_growteeth, "spell", 244},
    {29, kv_object::spl_029_brainworms, kv_self::trnsl_brainworms, "spell", 272},
    {30, kv_object::spl_030_protectivecarvings, kv_self::trnsl_protectivecarvings, "spell", 320},
    {31, kv_object::spl_031_unearthlysuture, kv_self::trnsl_unearthlysuture, "spell", 324},
    {32, kv_object::spl_032_bookofgore, kv_self::trnsl_bookofgore, "spell", 322},
    {33, kv_object::spl_033_ghostlyspear, kv_self::trnsl_ghostlyspear, "spell", 350},
    {34, kv_object::spl_034_bloodchirograph, kv_self::trnsl_bloodchirograph, "spell", 350},
    {35, kv_object::spl_035_holyglyphs, kv_self::trnsl_holyglyphs, "spell", 382},
    {101, kv_object::spl_h02_timewarp, kv_self::trnsl_holiday_timewarp, "spell", 149},
};

const Spell* SpellOf(int32_t object) {
    for (const Spell& s : kSpells)
        if (s.object == object) return &s;
    return nullptr;
}

bool DeveloperUnlock(kiv::Frame& frame) {
    kiv::Value v = G(vormelin).get();
    return Call(is_array, v).truth() && Gt(Call(array_length, v), 4) && Eq(v[4], kv_switch::kSwitch4);
}

kiv::Value TextOfSpell(kiv::Frame& frame, const Spell& s, int32_t index) {
    kiv::Value t = kv_runinit::TextOf(frame, s.texts.id, index);
    if (s.number == 101) {
        if (!Call(is_array, t).truth() || Lt(Call(array_length, t), 1)) return Str("");
        return t[0];
    }
    return t;
}

}  // namespace kv_spells
