// Script builtins that create, find, inspect and change animation curves,
// sequences, tracks and keyframes (animcurve_* and sequence_*). Playback
// builtins live with playback.
#pragma once

void Sequence_RegisterBuiltins();
