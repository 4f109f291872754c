// Draw states: what a draw sets that a software renderer builds code for.
//
// A renderer without a GPU builds machine code for each combination of
// program, blend, depth and stencil, rasteriser, texture format and sampler
// and target format it meets, the first time a draw meets it: 10 to 60 ms of
// CPU each with its shader cache empty (a machine's first run), a fraction
// of a millisecond once its cache holds the code. A list of the states the
// game draws with, recorded over a walk through its screens, lets the device
// build them ahead on a thread of its own, so that a screen's first frames
// find them in the cache.
//
// The list is text, one state a line ("state" and its fields, each
// key=value; lines starting with '#' and blank lines are skipped). A state's
// line is also its identity: two draws with the same line build the same
// code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/graphics/GfxDevice.h"

struct DrawStateRecord {
    std::string program;  // the program's name, for the reader
    uint64_t source = 0;  // DrawStateList_SourceHash of the program's sources (names repeat)
    uint32_t topology = GFX_TOPOLOGY_TRIANGLELIST;
    struct Attribute {
        uint32_t location = 0;
        GfxFormat format = GFX_FORMAT_R32G32_FLOAT;
        uint32_t offset = 0;
    };
    uint32_t stride = 0;
    std::vector<Attribute> attributes;
    // Blend of the first target (the others follow it), with alpha to coverage.
    bool alphaToCoverage = false;
    GfxRenderTargetBlend blend;
    GfxDepthStencilDesc depth;
    GfxRasterizerDesc raster;
    struct Texture {
        uint32_t slot = 0;
        GfxFormat format = GFX_FORMAT_R8G8B8A8_UNORM;
        bool made = false;    // its storage made whole ahead (as the texture maker makes pages), not from data
        uint32_t levels = 1;  // mip levels it has
        // Whether its width (1) and its height (2) are powers of two.
        uint32_t shape = 3;
        GfxSamplerDesc sampler;
    };
    std::vector<Texture> textures;  // by slot, the slots the program samples
    GfxFormat targets[4] = {GFX_FORMAT_UNKNOWN, GFX_FORMAT_UNKNOWN, GFX_FORMAT_UNKNOWN, GFX_FORMAT_UNKNOWN};
    GfxFormat depthTarget = GFX_FORMAT_UNKNOWN;  // attached depth-stencil, UNKNOWN for none
};

// A program's identity across runs: a hash of its two stages' sources.
uint64_t DrawStateList_SourceHash(const std::string& vertex, const std::string& pixel);
// The state's line, without a line end.
std::string DrawStateList_Format(const DrawStateRecord& state);
// Reads a list. On a line that is not a state (an unknown field, a number
// out of its range, a missing field), answers false with the line's number
// and what is wrong in `error`, and `out` holds the states before it.
bool DrawStateList_Parse(const std::string& text, std::vector<DrawStateRecord>* out, std::string* error);

// What the program gives the device at its start: the states to build ahead
// (none by default), and a file each state a draw meets is added to, once a
// run (none: empty), to make a list from a walk through the game.
void DrawStateList_SetAhead(std::vector<DrawStateRecord> states);
const std::vector<DrawStateRecord>& DrawStateList_Ahead();
void DrawStateList_SetRecordPath(std::string path);
const std::string& DrawStateList_RecordPath();
// The list recorded over the game's walks, kept with the program.
const char* DrawStateList_Recorded();
