// The draw mark: one number that changes whenever anything a draw is made
// under may have changed.
//
// A draw that keeps what it found (the run of a wavy picture's rows: its
// page, the matrix and viewport it was placed under, the batch as it left
// it) tells by one compare of the mark that all of it holds still. The mark
// moves on at every reservation of batch room, flush (a matrix or target
// change flushes first), frame end and room given back; at every change of
// the device viewport, of a pending render or sampler state and of the
// stack they are pushed to; and at every page of the texture table set up,
// lent, let go or made again. Main thread.
#pragma once

#include <cstdint>

inline uint64_t g_DrawMark = 1;

inline void DrawMark_Move() { ++g_DrawMark; }
