// Script builtins that create, find, inspect and change animation curves,
// sequences, tracks and keyframes (animcurve_* and sequence_*). Playback
// builtins live with playback.
#pragma once

class QVObjectBase;
struct RValue;

void Sequence_RegisterBuiltins();

// The argument checks of sequence_instance_override_object (result -1, then
// the count and a sequence instance struct first): the instance object, or
// null after raising the builtin's message.
QVObjectBase* SequenceBuiltins_OverrideTarget(int argc, const RValue* args, RValue* result);
