// Video playback: one video at a time, decoded on a session thread of its
// own, its pictures converted to 32-bit RGBA pixels under "VIDEOMutex" and
// pulled into a surface by video_draw, its sound played through the
// engine's own audio output.
//
// The player is made by the first Video_Open and kept for the rest of the
// run. Its state (VideoState) moves on session events, which arrive on the
// session thread, and on Video_Update, which the frame loop calls once per
// frame after the views are updated. The start and the end of playback
// reach scripts as asynchronous social events with the single key "type"
// ("video_start", "video_end").
#pragma once

#include <cstdint>

enum VideoState : int32_t {
    VIDEO_STATE_NEW = 0,              // made, never opened
    VIDEO_STATE_OPENING = 1,          // the session is asked to start
    VIDEO_STATE_PLAYING = 2,
    VIDEO_STATE_STOPPED = 4,
    VIDEO_STATE_PAUSED = 5,
    VIDEO_STATE_CLOSE_REQUESTED = 6,  // the next Video_Update closes the session
    VIDEO_STATE_CLOSING = 7,
    VIDEO_STATE_CLOSED = 8,           // the next Video_Update shuts it down
    VIDEO_STATE_SHUT_DOWN = 9,        // "video_end" posted; a new video may open
};

// Opens the file (a path, or an http/https address) and starts playing it.
// Refused with a line on the debug output while another video is active. A
// file that cannot be played is refused the same way and leaves no player.
void Video_Open(const char* path);
// The per-frame step: volume, closing, shutting down, sound output.
void Video_Update();
// Copies min(width x height x 4, frame size) bytes of the latest picture
// (none before the first picture arrives); false without a player or once
// it is shut down.
bool Video_CopyFrame(uint8_t* destination, int32_t width, int32_t height);
// Ends any playback at once, frees the player and what video_draw made
// (program end, tests). No event is posted.
void Video_Shutdown();

void Video_RegisterBuiltins();
