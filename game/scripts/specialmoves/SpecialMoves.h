// What the ally, spiritual, story and offering moves of a fight share, on
// top of what every move shares (the combat rows, sounds, effects, the hit
// roll and the target): the choice of the branch by the move's name, the
// story win that ends a fight with no reward, the ritual's stat reward, the
// word separator of the ally lines and the search for the ally who acts.
#pragma once

#include <initializer_list>

#include "game/kiv.h"
#include "game/scripts/actions/Actions.h"
#include "game/scripts/allies/Allies.h"
#include "game/scripts/combat/Combat.h"

namespace kv_moves {

using kv_actions::CombatRow;
using kv_actions::Effect;
using kv_actions::LogRow;
using kv_actions::Sound;

// A move of a script that carries out several: its name and its branch.
struct Move {
    const char* name;
    void (*branch)(kiv::Frame& frame);
};
// Runs the branch of the move named `name`, compared exactly; a name the
// script does not carry out does nothing.
inline void RunMove(kiv::Frame& frame, const kiv::Value& name, std::initializer_list<Move> moves) {
    for (const Move& m : moves) {
        if (!Eq(name, kiv::Value(m.name))) continue;
        m.branch(frame);
        return;
    }
}

// The fight ends as a flight with its reward emptied and the enemy's health
// at 0; the combat screen's own checks close it.
inline void StoryWin(kiv::Frame& frame) {
    Self(enemy_run) = 1;
    Self(enemy_reward) = Str("");
    Self(enemy_reward_type) = Str("");
    Self(enemy_health) = 0;
}

// The ritual's reward for an ally's death: one of the five stats, picked by
// name one in five, rises by 1, and the reward's line is logged.
inline void RitualReward(kiv::Frame& frame) {
    kiv::Value stat = Call(choose, Str("strength"), Str("dexterity"), Str("charisma"), Str("knowledge"), Str("perception"));
    if (Eq(stat, Str("strength"))) G(strength) += 1;
    else if (Eq(stat, Str("dexterity"))) G(dexterity) += 1;
    else if (Eq(stat, Str("charisma"))) G(charisma) += 1;
    else if (Eq(stat, Str("knowledge"))) G(knowledge) += 1;
    else if (Eq(stat, Str("perception"))) G(perception) += 1;
    LogRow(frame, 175);
}

// The blank between the words of an ally line: the languages that write one
// (0, 4, 5 and 6) get a space, the others none.
inline kiv::Value WordSeparator([[maybe_unused]] kiv::Frame& frame) {
    kiv::Value language = G(language);
    if (Eq(language, 0) || Eq(language, 4) || Eq(language, 5) || Eq(language, 6)) return Str(" ");
    return Str("");
}

// `minilist` made anew with the display names of these ally cards (element
// 0 of each card's text array), then the six generated students' names.
inline void AllyList(kiv::Frame& frame, std::initializer_list<const VariableRef*> allies) {
    Self(minilist) = Call(ds_list_create);
    kiv::Value list = Self(minilist);
    for (const VariableRef* ally : allies) Call(ds_list_add, list, kv_allies::AllyText(*ally, 0));
    for (int k = 0; k < 6; ++k) Call(ds_list_add, list, kv_allies::StudentAllyName(frame, k));
}

// The search for the ally who acts. `minilist` holds the eligible names and
// `target` is 1. Every side-panel entry is visited in instance order; the
// first whose name is on the list, while `target` is still 1, runs
// `perAlly` as itself (`caller` is the combat screen) and turns `target` to
// 0, so at most one ally acts. The list is freed after the search.
template <typename PerAlly>
void AllySearch(kiv::Frame& frame, PerAlly perAlly) {
    kiv::Value caller = Self(id);
    kiv::Value list = Self(minilist);
    int n = Call(ds_list_size, list).int32();
    With(kv_object::o_perk_small) {
        for (int i = 0; i < n; ++i) {
            if (Eq(Self(spell_name), Call(ds_list_find_value, list, i))) {
                if (Eq(Of(caller, target), 1)) {
                    perAlly(caller);
                    Of(caller, target) = 0;
                }
                break;
            }
        }
    }
    Call(ds_list_destroy, list);
}

}  // namespace kv_moves
