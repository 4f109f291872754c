// What the ally, spiritual, story and offering moves of a fight share: a
// combat text row logged, a sound, an effect at the room's corner, the
// story win that ends a fight with no reward, the ritual's stat reward, the
// word separator of the ally lines and the search for the ally who acts.
#pragma once

#include "game/kiv.h"
#include "game/scripts/allies/Allies.h"
#include "game/scripts/combat/Combat.h"

namespace kv_moves {

// Row `row` of the combat text grid in the current language.
inline kiv::Value CombatRow(kiv::Frame& frame, int row) { return Script(scrScript, row, G(LOC_cbt)); }

// One line in the message log: combat text row `row`.
inline void LogRow(kiv::Frame& frame, int row) { Script(log, CombatRow(frame, row)); }

// Sound `sound` once, at priority 1 and the effects' volume.
inline void Sound(kiv::Frame& frame, int sound) { Script(audio_play_sound_ext, sound, 1, false); }

// An effect object at (0, 0); it draws and removes itself.
inline kiv::Value Effect(kiv::Frame& frame, int32_t object) { return Script(instance_create, 0, 0, object); }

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

// The display names of ally cards, element 0 of each card's text array.
inline void AddAllyNames(kiv::Frame& frame, const kiv::Value& list, std::initializer_list<const VariableRef*> allies) {
    for (const VariableRef* ally : allies) Call(ds_list_add, list, kv_allies::AllyText(*ally, 0));
}

// The six generated students' names, " A" to " F" after their common label.
inline void AddStudentNames(kiv::Frame& frame, const kiv::Value& list) {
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
