// RunnerCheckpoint: a headless test run that stops at a frame of its input
// script and serves copies of itself from there, so test runs whose scripts
// start the same way skip the frames they share.
//
//   KV_CHECKPOINT=NAME:FRAME
//
// The run plays its input script up to FRAME, stops the threads it holds
// (a thread does not survive a fork), and listens on the local socket NAME
// (an abstract name). Each request on it is a list of environment lines
// ("NAME=VALUE", an empty line ends it); the run forks a copy that takes
// those variables, its own save folder (a copy of the run's, found through
// XDG_DATA_HOME), its own output file (KV_LOG, not the run's), its own input script
// (KV_INPUT, which must act as the run's did on every frame played so far),
// frame limit, pictures and visibility record (KV_VISIBILITY), and plays on from FRAME as if it had played
// those frames itself. The reply is "status N": the copy's exit status, 124
// when it had to be stopped after KV_HANG_GUARD seconds (default 900; asked
// to end, then killed when it does not), or
// kCheckpointRefused when the request cannot be served from this frame
// (among those, one that gives another KV_ switch than the run had, other
// than the copy's own above: the run read it at its start).
// An empty request, or KV_CHECKPOINT_IDLE seconds (default 600) without
// one, ends the run; copies still playing play on.
//
// The run holds no thread of its own making it cannot stop: its music
// streams are refilled on the main thread, and the software renderer, the
// texture maker, the draw states' warmer and the shader cache run no thread
// of theirs when the starter gives LP_NUM_THREADS=0, KV_TEXTURE_MAKER=0,
// KV_DRAW_STATES=0 and MESA_SHADER_CACHE_DISABLE=true. A run that still
// holds one says which and ends with kCheckpointUnusable before it listens.
#pragma once

#include <sys/types.h>

#include <cstdint>

constexpr int kCheckpointRefused = 77;
constexpr int kCheckpointUnusable = 3;
// How long a copy past its hang guard has to end once asked to, before it
// is killed.
constexpr long kCheckpointGraceSeconds = 10;
constexpr int kCheckpointAskerGone = -2;

// Whether KV_CHECKPOINT asks for a checkpoint (read once, by the first call).
bool Checkpoint_Requested();
// Before the game starts: what a run that will fork needs from the start.
void Checkpoint_PrepareRun();
// After each frame: whether the input script has played the frame named.
bool Checkpoint_Due();
// Serves forks at the checkpoint; returns only in a fork, set up from its
// request, with `limit` its frame limit (KV_FRAMES) and `frames` the frame
// count it goes on from (the run counted `frames` frames so far).
void Checkpoint_Serve(int64_t* limit, int64_t* frames);
// Waits for a copy (`conn` the connection of the one who asked): its exit
// status (128 + the signal that ended it); 124 when it was still playing
// after `guardSeconds`, asked to end (SIGTERM) and killed when it had not
// ended `graceSeconds` later; kCheckpointAskerGone when the one who asked
// went first (the copy is then killed). The copy has ended on return.
int Checkpoint_WaitForCopy(pid_t copy, int conn, long guardSeconds, long graceSeconds);
