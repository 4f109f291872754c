// The texts the item faces build: the weapon's tag line from its kind,
// hands and stat, the weapon block with its numbers and marks, and the
// card number.
#pragma once

#include "game/kiv.h"

namespace kv_cardfaces {

// A text of the weapon tag table on the text object.
inline kiv::Value WeaponTag(int entry) { return Of(kv_object::_transl, weapontag)[entry]; }

// The weapon's tag line in the current language: the contraband tag first,
// except in French, which shows none; a field holding none of its values
// leaves its part empty.
inline kiv::Value WeaponTags(kiv::Frame& frame) {
    kiv::Value kind = Str(""), illicit = Str(""), hands = Str(""), boost = Str("");
    static const struct {
        const char* type;
        int entry;
    } kKinds[] = {{"sharp", 0}, {"blunt", 3}, {"firearm", 5}, {"fire", 6}, {"magic", 10}};
    for (const auto& k : kKinds)
        if (Eq(Self(weapon_type), kiv::Value(k.type))) kind = WeaponTag(k.entry);
    if (Eq(Self(illicit), true)) illicit = Script(scrScript, 62, G(LOC_small));
    if (Eq(Self(hands), 1)) hands = WeaponTag(1);
    if (Eq(Self(hands), 2)) hands = WeaponTag(4);
    static const struct {
        const char* stat;
        int entry;
    } kBoosts[] = {{"dex", 2}, {"str", 7}, {"per", 8}, {"knw", 9}};
    for (const auto& b : kBoosts)
        if (Eq(Self(my_boost), kiv::Value(b.stat))) boost = WeaponTag(b.entry);
    if (!Eq(G(language), 5)) return illicit + kind + hands + boost;
    return kind + hands + boost;
}

// A label of the weapon block on the text object.
inline kiv::Value WeaponLabel(int entry) { return Of(kv_object::_transl, trnsl_weapongeneric)[entry]; }

// The weapon block: the heading, the tags on the third line, then damage,
// speed and hit chance each with its mark, and the flavour text.
inline kiv::Value WeaponBlock(kiv::Frame& frame) {
    auto number = [&](int label, const VariableRef& value, const VariableRef& mark) {
        return Str("\r\n\t") + Call(string, WeaponLabel(label)) + Call(string, SelfId(value.id)) + Str(" ") +
               Call(string, SelfId(mark.id));
    };
    return WeaponLabel(3) + Str("\r\n\r\n\t") + Call(string, Self(item_tags)) +
           number(0, kv_self::my_damage, kv_self::damage_result) + number(1, kv_self::my_speed, kv_self::speed_result) +
           number(2, kv_self::my_chance, kv_self::chance_result) + Str("\r\n\t") + Call(string, Self(item_flavor));
}

// The card number out of the item cards: "I12/159", or "I12 /159" with
// `spaced`.
inline kiv::Value CardNumber(kiv::Frame& frame, bool spaced) {
    return Str("I") + Call(string, Self(numer)) + (spaced ? Str(" /") : Str("/")) + Call(string, G(itemcards));
}

// The part the two plain face drawers share: the background without its
// wave, the picture, the frame darkened while the card fades in, the title
// and the tag line, all unwrapped.
inline void PlainFace(kiv::Frame& frame) {
    kiv::Value x = Self(x), y = Self(y);
    Line(1); Call(draw_sprite_ext, 94, Self(item_background), x + kiv::Value(19), y + kiv::Value(38), 1, 1, 0, 16777215, 1);
    Line(2); Call(draw_sprite_ext, 94, Self(item_image), x + kiv::Value(19), y + kiv::Value(38), 1, 1, 0, 16777215, 1);
    Line(3); Call(draw_sprite_ext, 179, Self(card_type), x, y, 1, 1, 0, Call(merge_color, 0, 16777215, Self(alfa)), 1);
    Line(4); Script(text_init, 2, 0, 0, 0);
             Call(draw_text, x + kiv::Value(12), y + kiv::Value(16), Call(string_hash_to_newline, Self(item_name)));
    Line(5); Script(text_init, 2, 0, 1, 0);
             Call(draw_text, x + kiv::Value(306), y + kiv::Value(13),
                  Call(string_hash_to_newline, Str("\r\n\r\n\t") + Call(string, Self(item_tags))));
}

}  // namespace kv_cardfaces
