// What the combat screen's events share, and the enemy cards that run a
// step of their own with them: the test that the running enemy is enemy NN
// by its display name, the time budget of a turn, a layer's slide, and the
// fall of the player (the rescue, the death and its ending).
#pragma once

#include "game/scripts/combat/Combat.h"
#include "game/scripts/runstate/Rescue.h"

// Whether the fight's enemy is the one whose set-up texts are `setup`: its
// display name is element 0 of that array of the text object.
#define IsEnemyNamed(setup) (Eq(Self(enemy_name), kv_combat::FirstText(TranslArray(setup))))

namespace kv_fight {

// A turn's budget: 200, less 20 for each weird lump and each collapsed lung.
inline kiv::Value TurnBudget() {
    return kiv::Value(200) - 20 * G(status_weirdlump).get() - 20 * G(status_collapsedlung).get();
}

// A fight lost: a burst of glitches, the fight gone (the step that decided
// it still runs to its end) and the ending `ending` in its place.
inline void LoseInto(kiv::Frame& frame, int32_t ending) {
    Script(create_glitch, 20);
    Call(instance_destroy);
    Script(instance_create, 0, 0, ending);
}

// One layer's slide: its countdown falls by 1 and, at exactly 0, the
// offset swaps between its two values and the countdown restarts.
inline void Slide(kiv::Frame& frame, const VariableRef& a, const VariableRef& b, const VariableRef& now,
                  const VariableRef& time, const VariableRef& maks) {
    kiv::Var va(frame.self, a.id), vb(frame.self, b.id), vnow(frame.self, now.id), vt(frame.self, time.id),
        vm(frame.self, maks.id);
    vt -= 1;
    if (Eq(vt, 0)) {
        vt = vm.get();
        vnow = Ne(vnow, va.get()) ? va.get() : vb.get();
    }
}

// The fall of stamina or reason below 1: the player dies, unless a status
// that is always there brings both back.
inline void CheckTheFall(kiv::Frame& frame) {
    if (Lt(G(body), 1) || Lt(G(sanity), 1)) {
        if (Eq(G(status_alwaysthere), 0)) {
            Self(character_dead) = true;
        } else {
            kv_rescue::AlwaysThere(frame);
        }
    }
}

// A death: a burst of glitches, the fight gone (the step runs on) and the
// ending of lost reason, or else of lost stamina, each made only once.
inline void Die(kiv::Frame& frame) {
    Script(create_glitch, 20);
    Call(instance_destroy);
    if (Lt(G(sanity), 1) && !Call(instance_exists, kv_object::ending_reason).truth())
        Script(instance_create, 0, 0, kv_object::ending_reason);
    else if (Lt(G(body), 1) && !Call(instance_exists, kv_object::ending_stamina).truth())
        Script(instance_create, 0, 0, kv_object::ending_stamina);
}

// What a death does: the fight replaced by its ending. Enemy 59 lets the
// player go on below 1 unless the run's death rule says otherwise or the
// fall goes deep; a few enemies add their own ending to the common one.
inline void HandleTheFall(kiv::Frame& frame) {
    bool dead = Eq(Self(character_dead), true);
    if (dead && !(IsEnemyNamed(e59_setup) && Ne(G(temp_death), 1))) Die(frame);
    if (dead && Eq(G(temp_death), 0) && (Lt(G(body), -5) || Le(G(sanity), -5))) Die(frame);
    if (dead && (IsEnemyNamed(e09_setup) || IsEnemyNamed(e29_setup)))
        LoseInto(frame, kv_object::ending_scissorwoman);
    if (dead && IsEnemyNamed(e87_setup)) LoseInto(frame, kv_object::ending_fertiliy);
    if (dead && IsEnemyNamed(e27_setup)) LoseInto(frame, kv_object::ending_otherworld);
}

// The firing of a running turn's rows, 1 to 8 in order: a row whose name is
// not "" fires once the clock has passed 312 and the costs of the rows
// before it (read afresh for each), and its name is cleared so that it
// fires once. Rows past `true_rows` resolve as "GLITCH", whatever they hold.
inline void FireTheRows(kiv::Frame& frame, int true_rows) {
    kiv::Value start = 312;
    for (int k = 1; k <= 8; ++k) {
        if (k > 1) start = start + Self(slot)[k - 1][0];
        if (Gt(Self(runner), start) && Ne(Self(slot)[k][1], Str(""))) {
            if (k <= true_rows)
                Script(combat_action, Call(string, Self(slot)[k][1]));
            else
                Script(combat_action, Str("GLITCH"));
            Self(slot).set(k, 1, Str(""));
        }
    }
}

}  // namespace kv_fight
