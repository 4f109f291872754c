// GLDrawCensus: where a frame's pixels go, counted draw by draw.
//
// On a renderer without a GPU a frame costs about what its pixels cost: each
// pixel a draw covers runs the draw's fragment program. The census counts, for
// each frame, the pixels every draw, clear and copy writes, grouped by the
// target written (its texture and size), the operation, the program and
// whether it blends; a draw's pixels are its samples that passed (an
// occlusion query around it), so they are exact. Draws with the palette-swap
// program are told apart by their palette row: one that maps each of the
// four colour indices to its own grey (the pictures' greys 0, 85, 170, 255)
// changes nothing it draws.
//
// A frame's line per group, written when the frame is presented:
//   FRAME TARGET WIDTHxHEIGHT OP PROGRAM BLEND PALETTE COUNT PIXELS FULL
// OP is draw, clear or copy; BLEND 1 when the draw blends; PALETTE "swap",
// "identity" or "-"; COUNT the operations, PIXELS the pixels they wrote and
// FULL how many of them wrote at least as many pixels as the target holds
// (a pass over the whole surface). TARGET numbers targets in the order they
// were first written.
//
// Turned on by KV_DRAW_CENSUS=path only: every draw then waits for its
// query, so a frame's time means nothing under it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>

class GLDrawCensus {
public:
    // The census KV_DRAW_CENSUS asks for, or null.
    static GLDrawCensus* Start();
    ~GLDrawCensus();

    // Around one draw call: the samples it writes are counted.
    void BeginDraw();
    void EndDraw(uint32_t targetId, uint32_t width, uint32_t height, const std::string& program, bool blended,
                 const char* palette);
    void Clear(uint32_t targetId, uint32_t width, uint32_t height);
    void Copy(uint32_t targetId, uint32_t width, uint32_t height, uint64_t pixels);
    // Pixels put up from our side (an upload into a texture).
    void Upload(uint32_t targetId, uint32_t width, uint32_t height, uint64_t pixels);
    // The frame is presented: its groups are written and counting starts anew.
    void EndFrame();

private:
    explicit GLDrawCensus(std::FILE* out);
    uint32_t Number(uint32_t targetId);
    void Add(uint32_t targetId, uint32_t width, uint32_t height, const char* op, const std::string& program,
             bool blended, const char* palette, uint64_t pixels);

    struct Group {
        uint64_t count = 0, pixels = 0, full = 0;
    };
    // (target number, width, height, op, program, blend, palette)
    using Key = std::tuple<uint32_t, uint32_t, uint32_t, std::string, std::string, bool, std::string>;
    std::FILE* out;
    uint32_t query = 0;
    uint64_t frame = 0;
    std::map<uint32_t, uint32_t> numbers;  // texture name -> target number
    std::map<Key, Group> groups;
};
