// The one place where every builtin family is registered at start-up.
//
// The first chunk pass calls it right after the game header is read, so
// every builtin exists before anything in the data file refers to one. The
// families are registered group by group, each group's name printed on the
// debug console first, then "Fini". The frame loop's own builtins (rooms,
// dispatch, run commands) are added by the loop's start-up.
#pragma once

void Runner_RegisterAllBuiltins();
