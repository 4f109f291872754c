// The audio debug overlay: a table of every source of the OpenAL-style
// layer, drawn over the finished frame in window pixels while bit 0x10 of the
// runner's debug overlay word is set (audio_debug, "-audiodebug").
//
// Each row shows a source that is playing (white), paused (yellow) or
// stopped (red): its id, its current buffer while a voice holds it, the
// buffers processed and queued, its applied gain x 65536, the current
// buffer's name, its play position in frames (hex), and a strip of boxes for
// its buffer queue with a marker at the play position. Sources that never
// played get no row.
//
// The audio module cannot reach the runner's debug font, so the frame loop
// hands in its drawing routines. Colours are 0xAABBGGRR, as the runner's
// debug text takes them.
#pragma once

#include <cstdint>

struct AudioOverlayDrawer {
    void* user = nullptr;
    int32_t (*textWidth)(void* user, const char* text) = nullptr;
    // Text drawn over a one-pixel outline.
    void (*text)(void* user, float x, float y, uint32_t outline, uint32_t colour, const char* text) = nullptr;
    void (*rect)(void* user, float x, float y, float width, float height, uint32_t colour) = nullptr;
};

// Draws the table; nothing but the measuring when no context is current.
// Holds the context's lock for the walk, so the mixer waits for it.
void Audio_DrawDebugOverlay(const AudioOverlayDrawer& drawer);

// The overlay of the sync group audio_sync_group_debug chose (bit 0x20 of the
// word): the group's buffers, the play position in the first, and a line per
// sound; with no group chosen nothing, for an index without a group only the
// count of groups in use.
void Audio_DrawSyncGroupDebug(const AudioOverlayDrawer& drawer);
