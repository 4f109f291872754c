// Rows of a picture drawn one under another, joined into one quad.
//
// A picture drawn a pixel row at a time, each row shifted by a fraction of a
// pixel (a wavy picture: every row a quad one texel tall) costs a software
// renderer several times its pixels: a quad one or two pixels tall shades
// whole 4 x 4 blocks of pixels for each of its two triangles. Where rows
// that follow one another in a batch take the same pixels of the target and
// the same texels in each (the same texture columns, each row's left and
// right edges rounding to the same pixel edges, whole pixels a texel, the
// next row's top on the last one's bottom, one colour), the rows are drawn
// as one quad over all of them: the same picture pixel for pixel, in fewer
// and larger triangles.
#pragma once

#include <cstdint>

// Joins the open quad batch's runs of such rows in place, keeping the order
// of everything else; only on a software renderer. Returns the quads it
// took out.
uint32_t VertexBatch_JoinRows();
