// What the end-of-run recorders and the menu-start checks share: the
// progress tokens as script texts, and the mystery ending flags by their
// place in the token table.
#pragma once

#include <cstring>

#include "game/ProgressTokens.h"
#include "game/Switches.h"
#include "game/kiv.h"
#include "game/scripts/save/SaveKeys.h"

namespace kv_progress {

// A token as a script text, made once per table entry and never freed.
template <int N>
const kiv::Value& TokenText(const char* const (&table)[N], int i) {
    static kiv::Value slots[N];
    return kiv::Literal(slots[i], table[i]);
}
inline const kiv::Value& PantheonToken(int row) { return TokenText(kv_token::kPantheon, row - 1); }
inline const kiv::Value& EventToken(int n) { return TokenText(kv_token::kEvent, n - 1); }
inline const kiv::Value& EnemyToken(int n) { return TokenText(kv_token::kEnemy, n - 1); }
inline const kiv::Value& EndingToken(int n) { return TokenText(kv_token::kEnding, n); }
inline const kiv::Value& AchievToken(int row, int column) {
    static kiv::Value slots[13][9];
    return kiv::Literal(slots[row][column], kv_token::kAchiev[row][column]);
}
inline const kiv::Value& MysteryToken(int i) {
    static kiv::Value slots[68];
    return kiv::Literal(slots[i], kv_token::kMystery[i].token);
}

// The global of mystery ending flag i of the token table (0 to 67), found
// once by its name among the save file's flags.
inline const VariableRef& MysteryFlag(int i) {
    static const VariableRef* flags[68] = {};
    if (!flags[i])
        for (const save_keys::Mystery& m : save_keys::kMysteries)
            if (m.global && std::strcmp(m.key, kv_token::kMystery[i].flag) == 0) flags[i] = m.global;
    return *flags[i];
}

// Whether the extra achievement row is open: element 6 of `vormelin` holds
// the start-up screen's unlock value.
inline bool Row11Open() { return Eq(G(vormelin)[6], kv_switch::kSwitch6); }

}  // namespace kv_progress

namespace kv_progress {

// The name an earned codex entry shows: element 0 of its texts. Texts that
// no table has filled yet show as the empty text rather than stopping the
// menu's start.
inline kiv::Value EntryName(kiv::Frame& frame, const kiv::Value& texts) {
    if (!Call(is_array, texts).truth() || !Gt(Call(array_length, texts), 0)) return Str("");
    return texts[0];
}

}  // namespace kv_progress

namespace kv_progress {

// A codex check keeps its four arguments (number, key, token, texts) in
// `codex_a` to `codex_d` of the calling instance; the entry number as an
// integer.
inline int32_t KeepCodexArguments(kiv::Frame& frame) {
    Self(codex_a) = Arg(0);
    Self(codex_b) = Arg(1);
    Self(codex_c) = Arg(2);
    Self(codex_d) = Arg(3);
    return Self(codex_a).get().int32();
}

}  // namespace kv_progress
