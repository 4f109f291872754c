// How a call to a pending script (one the manifests name but no source
// defines yet) makes itself known.
//
// In play each pending script reports once per run: a line on the debug
// console and a popup the player can read, and the call answers undefined
// so the game goes on. Everywhere else (the tests, which call scripts
// directly) a call raises the runtime error "Script NAME is not built yet",
// so a test never passes through a missing script unnoticed.
#pragma once

#include "runtime/values/RValue.h"

namespace kv_pending {

enum class Mode { RaiseError, ReportInPlay };

// The program switches to ReportInPlay as it starts; the default raises.
void SetMode(Mode mode);
Mode CurrentMode();

// The names reported so far are forgotten: the next call of each reports again.
void ForgetReported();

// The call of a pending script: *result becomes undefined.
RValue* Answer(const char* name, RValue* result);

// A screen or card whose object has no event built yet (the manifests name
// the object but none of its events): true, after reporting it as a
// pending script is reported, once per run in play ("Not built yet:
// NAME"), so the caller can take the player back instead of leaving an
// inert instance for a screen; elsewhere it raises the runtime error
// "Object NAME is not built yet". False for an object with an event.
bool ObjectPending(int32_t object);

// A part of a screen whose code is not built yet though the screen's object
// is (the screen draws what it has): reported once per run in play as an
// object is ("Not built yet: NAME"), so the player knows what is missing;
// elsewhere it raises the runtime error "Screen NAME is not built yet".
void ScreenPending(const char* name);

// Whether a call of the pending script `name` has been reported in this run:
// a screen that drew through it knows its view is missing and can take the
// player back.
bool IsReported(const char* name);

// In play, a card dealt from a deck whose object has no event of its own
// written yet (its set-up and its press handling are its own; the parent
// event card only animates and draws what they set up): true after reporting it
// as ObjectPending does, so the deck can leave the caller on screen
// instead of dealing a card that cannot be played. False outside play,
// where tests deal such cards as plain instances, and for any object with
// an event of its own written.
bool CardPendingInPlay(int32_t object);

}  // namespace kv_pending
