// What the event card scripts share.
#pragma once

#include "game/kiv.h"
#include "game/scripts/text/TranslText.h"

namespace kv_event {

using kv_text::Transl;

// A card opened from the title menu's mods tab changes nothing of the run.
inline bool DuringRun(kiv::Frame& frame) { return !Call(instance_exists, kv_object::omenu_front).truth(); }

// Event numbers 1 to 180 are marked discovered the first time a card opens.
void RecordDiscovery(kiv::Frame& frame, const kiv::Value& number);

}  // namespace kv_event

namespace kv_event {

// The option presses of both choice scripts; `gated` adds each option's
// allow flag as the custom cards have them.
void Choice(kiv::Frame& frame, bool gated);

}  // namespace kv_event

namespace kv_event {

// The outcome of option i: the card starts over with the result line, the
// stat line of the option's kind and the outcome text, a curtain, a stamp
// at the pointer (frame 0 the pass's tick, 1 the failure's cross) and the
// outcome sound, then its closing button for `kind`.
void Outcome(kiv::Frame& frame, const kiv::Value& i, const kiv::Value& kind, bool success);

// A stamina (or reason) loss of `a` plus the card's penalty `t`; the plain
// pair passes `extended` false (no penalty, no penalty line).
void Loss(kiv::Frame& frame, kiv::Value a, const kiv::Value& t, bool reason, bool extended);

}  // namespace kv_event

namespace kv_event {

// Logs `_transl`'s text `variable`[i]; a text whose table has not filled it
// logs nothing.
void LogText(kiv::Frame& frame, int32_t variable, int i);

// The opening steps of a card's own press (lines 1 to 4): the press is
// taken only when the card allows one, and the closing button's press
// closes the card. The option pressed, 1 to `options`, while the card's
// options are up; 0 when the press is done with.
int OwnPress(kiv::Frame& frame, int options);

}  // namespace kv_event
