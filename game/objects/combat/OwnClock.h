// The step of the enemies that run their fight on a clock of their own (the
// glitched magician and the time warper) in place of the combat screen's
// step: its counters and slides, the player's fall, the halt and the award
// once the enemy is down, the picture timers, and the turn clock, which fires
// the first five queued rows as queued and the last three as "GLITCH". The
// award's line has one form in every language. Each statement is a line of
// the calling step's frame, in the order the step runs them.
#pragma once

#include "game/objects/combat/EnemyRoster.h"
#include "game/scripts/combat/Fight.h"

namespace kv_combat {

// Their set-up's own statement, after the slides: the ramble offered on
// the wheel's spiritual tab.
inline void OfferTheRamble(kiv::Frame& frame, SetUpStage stage) {
    if (stage == SetUpStage::AfterMoves) {
        Line(15); Self(combat_specialmoves).set(0, 3);
    }
}

// The rows that fire as the player queued them; the later ones glitch.
constexpr int kOwnClockTrueRows = 5;

// Everything of the step after its picture flicker (line 1). `phases`: the
// time warper also turns its phase over and fades the screen in.
inline void OwnClockStep(kiv::Frame& frame, bool phases) {
    int line = 1;
    auto next = [&]() { frame.line(++line); };
    next(); Script(click_load);
    if (phases) {
        next(); Self(phase_step) -= 1;
                if (Eq(Self(phase_step), 0)) {
                    Self(phase_step) = 15;
                    Self(phase) = Ne(Self(phase), 0) ? 0 : 1;
                }
    }
    next(); Self(tick) -= 1;
            if (Eq(Self(tick), 0)) {
                Self(tick) = 30;
                Self(extra_show) = Ne(Self(extra_show), 0) ? 0 : 1;
            }
    next(); kv_fight::Slide(frame, kv_self::xx11, kv_self::xx12, kv_self::xx1now, kv_self::xx1time, kv_self::xx1timemaks);
    next(); kv_fight::Slide(frame, kv_self::xx21, kv_self::xx22, kv_self::xx2now, kv_self::xx2time, kv_self::xx2timemaks);
    if (phases) {
        next(); if (Lt(Self(alfa), 1) && Eq(Self(death), 0)) Self(alfa) += 0.1;
    }
    // The player who falls in this fight falls as in any other: without it
    // the clock would run on below 0 stamina or reason and the fight could
    // not be lost.
    next(); kv_fight::CheckTheFall(frame);
    next(); kv_fight::HandleTheFall(frame);
    next(); if (Lt(Self(enemy_health), 1)) {
                Self(runner) = 310;
                Self(turn_active) = false;
                Self(slot_max) = 200;
                Self(slot_taken) = 0;
            }
    next(); if (Lt(Self(enemy_health), 1) && Eq(Self(won), 0)) {
                if (Eq(Self(enemy_run), 0)) {
                    Script(log, Call(string, TranslArray(combat)[2]) + Str(" ") + Call(string, Self(enemy_name)) +
                                    Str(". [+") + Call(string, Self(enemy_exp)) + Str(" EXP]"));
                    G(experience) += Self(enemy_exp);
                }
                Call(audio_sound_gain, G(music_combat), 0.4 * G(volume_ini).get(), 100);
                Script(audio_play_sound_ext, 40, 1, 0);
                Self(won) = 1;
            }
    next(); if (Eq(Self(won), 3) && Lt(Self(fadein), 14)) Self(fadein) += 0.4;
    next(); Script(newcombat_steptimer, 0);
            Script(newcombat_steptimer, 1);
            Script(newcombat_steptimer, 2);
            Script(newcombat_specialsteptimer, 0);
    next(); if (Lt(Self(num), 7)) Self(num) += 0.5;
    next(); Self(sinus) += 0.05;
    next(); if (Eq(Self(turn_active), true)) Self(runner) += 3;
    next(); if (Gt(Self(runner), 511)) {
                Script(combat_sequenceend);
                Self(runner) = 310;
                Self(turn_active) = false;
                Self(slot_max) = kv_fight::TurnBudget();
                Self(slot_taken) = 0;
                for (int n = 1; n <= 7; ++n) {
                    Self(slot).set(n, 0, 0);
                    Self(slot).set(n, 1, Str(""));
                }
                Self(slot_now) = 1;
                Self(prepared) = false;
            }
    next(); if (!Eq(Self(turn_active), true)) return;
    next(); kv_fight::FireTheRows(frame, kOwnClockTrueRows);
}

}  // namespace kv_combat
