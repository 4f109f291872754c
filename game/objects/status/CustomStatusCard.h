// The two status cards a custom mystery defines in its mod file ([card_a]
// and [card_b]): both are set up and drawn by the code here, each from its
// own entries of the active custom mystery's row.
//
// Set-up: the status card's fields under the flashback texts' name, then the
// section's name, its flavour followed by one line for each of its two
// effects, and its tags. An effect's line is its signed value and the label
// of what it changes (with the context for the investigation and combat
// words); a word the table does not know, or none, drops its line. The
// first line opens with an empty line, the second follows directly.
//
// A row that is not loaded (a mod removed since the run began) or too short
// for the card opens an empty card. The picture entry holds 0 when the
// section names no art and -1 when the art could not be loaded: only a
// sprite the loader added is drawn.
#pragma once

#include "game/kiv.h"

namespace kv_status {

// Where one card's fields stand in the custom mystery's row.
struct CustomCardEntries {
    int name, picture, flavour, tags;
    int aEffect, aValue, bEffect, bValue;
    int reach;  // the fewest entries a row has for this card
};
inline constexpr CustomCardEntries kCardA{79, 81, 82, 83, 84, 85, 86, 87, 88};
inline constexpr CustomCardEntries kCardB{93, 95, 96, 97, 88, 89, 90, 91, 98};

// The active custom mystery's row when it is loaded and reaches `reach`
// entries, otherwise undefined.
inline kiv::Value CustomRow(kiv::Frame& frame, int reach) {
    kiv::Value table = G(custom_mystery), id = G(cusMys_id);
    if (!Call(is_array, table).truth() || !id.isReal() || Lt(id, 0) || Ge(id, Call(array_length, table)) ||
        Ne(id, Call(floor, id)))
        return kiv::Value();
    kiv::Value row = table[id.int32()];
    if (!Call(is_array, row).truth() || Lt(Call(array_length, row), reach)) return kiv::Value();
    return row;
}

// The text of an effect word, or "" for a word the table does not know: the
// text after the value, the label and, for the investigation and combat
// words, the context. Only the matched word's texts are read.
enum EffectLabel { kDoom, kExp, kStamina, kReason, kDealt, kReceived, kStat };
enum EffectContext { kNoContext, kInvestigation, kCombat };
struct EffectWord {
    const char* word;
    bool percent;  // "% " after the value, otherwise " "
    EffectLabel label;
    EffectContext context;
    const VariableRef* stat;  // the stat's label text, for kStat
};
inline const EffectWord kEffectWords[] = {
    {"investigation_doom", true, kDoom, kInvestigation, nullptr},
    {"investigation_exp", false, kExp, kInvestigation, nullptr},
    {"investigation_stamina", false, kStamina, kInvestigation, nullptr},
    {"investigation_reason", false, kReason, kInvestigation, nullptr},
    {"combat_doom", true, kDoom, kCombat, nullptr},
    {"combat_exp", false, kExp, kCombat, nullptr},
    {"combat_stamina", false, kStamina, kCombat, nullptr},
    {"combat_reason", false, kReason, kCombat, nullptr},
    {"onetime_doom", true, kDoom, kNoContext, nullptr},
    {"onetime_exp", false, kExp, kNoContext, nullptr},
    {"onetime_stamina", false, kStamina, kNoContext, nullptr},
    {"onetime_reason", false, kReason, kNoContext, nullptr},
    {"damage_deal", false, kDealt, kNoContext, nullptr},
    {"damage_receive", false, kReceived, kNoContext, nullptr},
    {"strength", false, kStat, kNoContext, &kv_self::ui_strength},
    {"dexterity", false, kStat, kNoContext, &kv_self::ui_dexterity},
    {"perception", false, kStat, kNoContext, &kv_self::ui_perception},
    {"charisma", false, kStat, kNoContext, &kv_self::ui_charisma},
    {"knowledge", false, kStat, kNoContext, &kv_self::ui_knowledge},
    {"luck", false, kStat, kNoContext, &kv_self::ui_luck},
};

inline kiv::Value EffectText(kiv::Frame& frame, const kiv::Value& word) {
    for (const EffectWord& e : kEffectWords) {
        if (!Eq(word, kiv::Value(e.word))) continue;
        kiv::Value text = e.percent ? Str("% ") : Str(" ");
        switch (e.label) {
            case kDoom: text = text + Script(scrScript, 33, G(LOC_ui)); break;
            case kExp: text = text + Script(scrScript, 37, G(LOC_ui)); break;
            case kStamina: text = text + Script(scrScript, 251, G(LOC_cbt)); break;
            case kReason: text = text + Script(scrScript, 252, G(LOC_cbt)); break;
            case kDealt: text = text + Of(kv_object::_transl, dec_misc)[5]; break;
            case kReceived: text = text + Of(kv_object::_transl, dec_misc)[6]; break;
            case kStat: text = text + Call(string, kiv::TargetVar(kv_object::_transl, e.stat->id).get()); break;
        }
        if (e.context == kInvestigation) text = text + Str(" ") + Of(kv_object::_transl, dec_misc)[4];
        if (e.context == kCombat) text = text + Str(" ") + Of(kv_object::_transl, dec_misc)[18];
        return text;
    }
    return Str("");
}

// The card's description: the flavour, then the two effects' lines.
inline kiv::Value CustomFlavour(kiv::Frame& frame, const kiv::Value& flavour, const kiv::Value& aWord,
                                const kiv::Value& aValue, const kiv::Value& bWord, const kiv::Value& bValue) {
    kiv::Value aLead = Gt(aValue, 0) ? Str("##+") + Call(string, aValue) : Str("##") + Call(string, aValue);
    kiv::Value bLead = Gt(bValue, 0) ? Str("#+") + Call(string, bValue) : Str("#") + Call(string, bValue);
    kiv::Value aText = EffectText(frame, aWord), bText = EffectText(frame, bWord);
    kiv::Value aLine = Ne(aText, Str("")) ? aLead + aText : Str("");
    kiv::Value bLine = Ne(bText, Str("")) ? bLead + bText : Str("");
    return flavour + aLine + bLine;
}

inline void CustomCardCreate(kiv::Frame& frame, const CustomCardEntries& e) {
    Line(1); Self(card) = Of(kv_object::_transl, trnsl_flashbacks).get();
    Line(2); Script(smallcard_status_init, 999, Self(card)[0], 999, Str("just_hide"), Str("zovar"));
    Line(3); kiv::Value row = CustomRow(frame, e.reach);
             if (!Call(is_array, row).truth()) {
                 // No loaded row for this card: an empty card the player can hide.
                 Self(spell_name) = Str("");
                 Self(spell_flavor) = Str("");
                 Self(spell_tags) = Str("");
                 return;
             }
             kiv::Value aValue = row[e.aValue], bValue = row[e.bValue];
             kiv::Value aWord = row[e.aEffect], bWord = row[e.bEffect];
             kiv::Value lines = CustomFlavour(frame, Str(""), aWord, aValue, bWord, bValue);
    Line(4); Self(spell_name) = row[e.name];
             Self(spell_flavor) = row[e.flavour] + lines;
             Self(spell_tags) = row[e.tags];
}

// The card's picture: a sprite the mod loader added, or -1 for none.
inline int32_t CustomPicture(kiv::Frame& frame, const CustomCardEntries& e) {
    kiv::Value row = CustomRow(frame, e.picture + 1);
    if (!Call(is_array, row).truth()) return -1;
    kiv::Value sprite = row[e.picture];
    if (!sprite.isReal() || !Gt(sprite, 0) || !Call(sprite_exists, sprite).truth()) return -1;
    return sprite.int32();
}

inline void CustomCardDraw(kiv::Frame& frame, const CustomCardEntries& e) {
    // Deeper than the hub, drawn first in its frame, whose start clears the palette's stage: it sets the run's palette.
    Script(palette_basic);
    kiv::Value x = Self(x), y = Self(y);
    Line(1); Call(draw_sprite, 72, 2, 0, 0);
    Line(2); Script(draw_wavy, x + kiv::Value(19), y + kiv::Value(38), 94, 182, 1, 0.05, Self(sinus));
    Line(3); int32_t picture = CustomPicture(frame, e);
             if (picture >= 0)
                 Call(draw_sprite_ext, picture, 0, x + kiv::Value(19), y + kiv::Value(38), 1, 1, 0, 16777215, 1);
    Line(4); Call(draw_sprite_ext, 179, 3, x, y, 1, 1, 0, 16777215, 1);
    Line(5); Script(text_init, 2, 0, 1, 0);
    Line(6); kiv::Value title = Call(string_hash_to_newline, Self(spell_name));
             Call(draw_text, x + kiv::Value(106), y + kiv::Value(16), title);
             Call(draw_text, x + kiv::Value(105), y + kiv::Value(16), title);
    Line(7); Script(draw_text_hext, x + kiv::Value(305), y + kiv::Value(14), Call(string_hash_to_newline, Self(spell_flavor)),
                    Self(sep), 200);
    Line(8); kiv::Value tags = Str("\r\n\r\n\t") + Call(string, Self(spell_tags));
             Script(draw_text_hext, x + kiv::Value(306), y + kiv::Value(14), tags, Self(sep), 194);
             Script(draw_text_hext, x + kiv::Value(305), y + kiv::Value(14), tags, Self(sep), 194);
    Line(9); if (Lt(Self(fade), 11))
                 Script(draw_sprite_tiled_area, 77, Self(fade), 0, 0, x, y, x + kiv::Value(415), y + kiv::Value(255));
    Line(10); Self(depth) = -5;
    Line(11); Script(newscript_asset, Self(asset));
    Line(12); Script(small_card_genericoptions);
}

}  // namespace kv_status
