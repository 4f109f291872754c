// What the ally scripts share: the seventeen names the pool can hand out,
// each with the follower card it grants, and the side-panel names of the six
// school students ("STUDENT A" ... "STUDENT F" in English).
#pragma once

#include "game/kiv.h"

namespace kv_allies {

struct PoolAlly {
    const VariableRef& texts;  // the ally's text array on the text object; element 0 is its name
    int32_t follower;          // the follower card object that grants it
};

// The pool's names in the order recruitment tests them.
inline const PoolAlly kPoolAllies[] = {
    {kv_self::ally01, kv_object::fol_001_junko},
    {kv_self::ally02, kv_object::fol_002_kazumi},
    {kv_self::ally03, kv_object::fol_003_iwa},
    {kv_self::ally04, kv_object::fol_004_asato},
    {kv_self::ally06, kv_object::fol_006_yoichi},
    {kv_self::ally07, kv_object::fol_007_hermit},
    {kv_self::ally08, kv_object::fol_008_parkranger},
    {kv_self::ally10, kv_object::fol_010_ghosthunter},
    {kv_self::ally11, kv_object::fol_011_hauntedartist},
    {kv_self::ally19, kv_object::fol_019_architecturestudent},
    {kv_self::ally20, kv_object::fol_020_uchida},
    {kv_self::ally21, kv_object::fol_021_masako},
    {kv_self::ally22, kv_object::fol_022_ryuichi},
    {kv_self::ally25, kv_object::fol_025_hiker},
    {kv_self::ally26, kv_object::fol_026_aikosfriend},
    {kv_self::ally28, kv_object::fol_028_hiroyuki},
    {kv_self::ally29, kv_object::fol_029_reiko},
};

// Element `i` of a text array of the text object.
inline kiv::Value AllyText(const VariableRef& texts, int32_t i) {
    return kiv::TargetVar(kv_object::_transl, texts.id)[i];
}

// The side-panel name of student `k` (0-5): the students' common label and
// its letter. Undefined for any other number.
inline kiv::Value StudentAllyName(kiv::Frame& frame, const kiv::Value& k) {
    static const char* const kLetters[] = {" A", " B", " C", " D", " E", " F"};
    for (int i = 0; i < 6; ++i)
        if (Eq(k, i)) return Script(scrScript, 196, G(LOC_cha)) + kiv::Value(kLetters[i]);
    return kiv::Value();
}

// The grant's closing mark: "!", none in Japanese.
inline kiv::Value Exclamation(kiv::Frame& frame) {
    (void)frame;
    return Eq(G(language), 1) ? kiv::Value("") : kiv::Value("!");
}

// A new ally's list entry beside the hub menu's column, named `name`, and
// its line in the message log: the new-ally heading, the name, `tail`.
inline kiv::Value NewAllyEntry(kiv::Frame& frame, const kiv::Value& name, const kiv::Value& tail) {
    Self(a) = Script(instance_create, Of(kv_object::o_newgod, x) + kiv::Value(57), 0, kv_object::o_perk_small);
    Of(Self(a).get(), spell_name) = name;
    Script(log, Of(kv_object::_transl, popup_newcard)[2] + Str(" ") + Of(Self(a).get(), spell_name) + tail);
    return Self(a);
}

}  // namespace kv_allies
