// What the two option-line drawers share: the wrap width of a layout and the
// line's label with the stat hint that the premonition perk or the vanity
// mirror adds.
#pragma once

#include "game/kiv.h"
#include "game/scripts/board/Mysteries.h"

namespace kv_eventscreen {

// The wrap width of an option line by the card's layout code.
inline int WrapWidth(kiv::Frame& frame) {
    kiv::Value layout = Self(event_choices);
    if (Eq(layout, 1)) return 270;
    if (Eq(layout, 9) || Eq(layout, 8)) return 245;
    if (Eq(layout, 7) || Eq(layout, 3)) return 160;
    return 240;
}

// The option's text with the localised name of the stat it tests appended,
// while the hint is in force; the text alone otherwise. The option table is
// read only when the hint applies, so the white closing lines (numbers 5,
// 7, 9) never touch it.
inline kiv::Value Label(kiv::Frame& frame, const kiv::Value& text, const kiv::Value& option) {
    static const struct {
        const char* stat;
        int row;
    } kStats[] = {{"strength", 158}, {"dexterity", 159}, {"perception", 160}, {"knowledge", 161}, {"charisma", 162}};
    if (!Call(variable_global_exists, Str("upgrade_premonition")).truth()) return Call(string_hash_to_newline, text);
    if ((Gt(G(upgrade_premonition), 0) && Lt(option, 5)) || (Gt(G(item_vanitymirror), 0) && Lt(option, 5))) {
        kiv::Value stat = Self(event)[option.int32()][2];
        for (const auto& s : kStats)
            if (Eq(stat, kiv::Value(s.stat)))
                return Call(string_hash_to_newline, text + Script(scrScript, s.row, G(LOC_ui)));
    }
    return Call(string_hash_to_newline, text);
}

// The translated name of mystery number `n` (0 for mystery 1), from the
// text object.
inline kiv::Value MysteryName(int n) { return kiv::TargetVar(kv_object::_transl, kv_mysteries::Number(n).name.id)[0]; }

// The mystery number an option of "GARBLED MEMORIES" carries ("0" to the
// last number known), or -1.
inline int MysteryNumber(const kiv::Value& text, int last) {
    for (int n = 0; n <= last; ++n)
        if (Eq(text, kiv::Value(std::to_string(n).c_str()))) return n;
    return -1;
}

}  // namespace kv_eventscreen
