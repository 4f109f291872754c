// What the branches of `combat_action` share: the hit roll, the attack
// target, the weapon weakness, the damage line in its two language forms,
// the combat text rows, sounds and effects, and the branches themselves.
// Every branch runs as part of `combat_action`, on its frame: self is the
// combat screen (the enemy card).
#pragma once

#include "game/kiv.h"
#include "game/scripts/combat/Combat.h"

namespace kv_actions {

// Combat text row `row` in the language's column.
inline kiv::Value CombatRow(kiv::Frame& frame, int row) { return Script(scrScript, row, G(LOC_cbt)); }
inline void LogRow(kiv::Frame& frame, int row) { Script(log, CombatRow(frame, row)); }
// Sound `sound` once, at priority 1, at the effects' volume.
inline void Sound(kiv::Frame& frame, int sound) { Script(audio_play_sound_ext, sound, 1, false); }
// An effect object that draws and destroys itself, at (0, 0).
inline void Effect(kiv::Frame& frame, int object) { Script(instance_create, 0, 0, object); }

// The hit roll of the attacks: a real in [0, 100) against a chance that is
// never clamped, so 100 or more always hits and below 0 never does.
inline bool HitRoll(kiv::Frame& frame, const kiv::Value& chance) {
    Self(roll) = Call(random, 100);
    Self(rolled) = Le(Self(roll), chance) ? 1 : 0;
    return Eq(Self(rolled), 1);
}

// A missed strike: the miss line and its sound.
inline void Missed(kiv::Frame& frame) {
    Script(log, Of(kv_object::_transl, combat_new).get()[19]);
    Sound(frame, 41);
}

// Whom an attack that can be aimed hits: the first enemy unless the fight
// has a second one and the player aims at it; an aim other than 0 or 1 in a
// fight of two hits nobody.
enum class Target { First, Second, Nobody };
inline Target AttackTarget(kiv::Frame& frame) {
    if (!Eq(Self(second_enemy), true)) return Target::First;
    if (Eq(Self(second_target), 0)) return Target::First;
    if (Eq(Self(second_target), 1)) return Target::Second;
    return Target::Nobody;
}
inline kiv::Value TargetName(kiv::Frame& frame, Target t) {
    if (t == Target::First) return Self(enemy_name).get();
    if (t == Target::Second) return Self(s_enemy_name).get();
    return Str("");
}
inline void Hurt(kiv::Frame& frame, Target t, const kiv::Value& amount) {
    if (t == Target::First) Self(enemy_health) -= amount;
    if (t == Target::Second) Self(s_enemy_health) -= amount;
}

// The weapon weakness: 1 when the weapon's type is the enemy's weakness
// (the enemy table's column 8 of the enemy's row, or a mod enemy's own),
// else 0. An enemy neither from the table nor from a mod has none.
inline int Weak(kiv::Frame& frame) {
    if (Eq(Self(custom), false)) {
        kiv::Value row = Of(kv_object::dtb, db).get()[Self(my_number).get().int32()];
        return Eq(G(item_eq_type), row[8]) ? 1 : 0;
    }
    if (Eq(Self(custom), true)) return Eq(G(item_eq_type), Self(my_weakness)) ? 1 : 0;
    return 0;
}

// The damage line of a hit on `name` for `n`. Japanese puts the damage word
// before the number and names the player first; the others read
// "verb name! (-n word)".
inline void LogDamage(kiv::Frame& frame, const kiv::Value& verb, const char* fragment, const kiv::Value& name,
                      const kiv::Value& n) {
    kiv::Value word = CombatRow(frame, 199);
    if (Ne(G(language), 1)) {
        Script(log, verb + Str(" ") + name + Str("! (-") + Call(string, n) + Str(" ") + word + Str(")"));
    } else {
        kiv::Value subject = Str("あなたは");
        Script(log, subject + name + kiv::Value(fragment) + word + Str(" -") + Call(string, n) + Str(")"));
    }
}

// The ways a strike is told: the kind's word, its element of the text
// object's `combat` (combat text row 133 + element) and its Japanese verb.
struct StrikeKind {
    const char* kind;
    int text;
    const char* fragment;
};
inline constexpr StrikeKind kStrikeKinds[] = {
    {"STAB", 5, "を突き刺した! ("},   {"PUNCH", 3, "を殴りつけた! ("}, {"SLASH", 6, "を切りつけた! ("},
    {"KICK", 4, "を蹴った! ("},       {"BASH", 8, "に体当たりした! ("}, {"SAW", 9, "を見抜いた! ("},
    {"BURN", 12, "を燃やした! ("},
};
// The kind named `kind`, or null for a kind the table does not know.
inline const StrikeKind* FindStrike(const kiv::Value& kind) {
    for (const StrikeKind& k : kStrikeKinds)
        if (Eq(kind, kiv::Value(k.kind))) return &k;
    return nullptr;
}
// The damage line of a strike of `kind`; an unknown kind tells nothing.
inline void LogStrike(kiv::Frame& frame, const kiv::Value& kind, const kiv::Value& name, const kiv::Value& n) {
    const StrikeKind* k = FindStrike(kind);
    if (!k) return;
    LogDamage(frame, Of(kv_object::_transl, combat).get()[k->text], k->fragment, name, n);
}

// The branches, each one action name (`combat_action` dispatches).
void WeaponAttack(kiv::Frame& frame, bool strong);  // "ATK", "S.ATK"
void Prepare(kiv::Frame& frame);                    // "PREP"
void Kick(kiv::Frame& frame);                       // "KICK"
void Bite(kiv::Frame& frame);                       // "TEETH"
void Improvise(kiv::Frame& frame);                  // "IMPROV"
void Guard(kiv::Frame& frame, bool brace);          // "BRACE", "DODGE"
void CombatSkill(kiv::Frame& frame);                // "CMB"
void Gesture(kiv::Frame& frame, bool bow);          // "BOW", "CLAP"
void Escape(kiv::Frame& frame);                     // "ESCAPE"
void SpecialRun(kiv::Frame& frame);                 // "S.RUN"
void Fire(kiv::Frame& frame);                       // "FIRE"
void Flash(kiv::Frame& frame);                      // "FLASH"

}  // namespace kv_actions
