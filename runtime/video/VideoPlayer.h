// The one video player, shared by the player routines and the builtins.
//
// Threads: the session thread writes state, capabilities and the picture
// (the picture under g_VideoMutex); every other field belongs to the main
// thread. The main thread reads state and capabilities without the lock:
// each is one atomic word.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "runtime/video/Video.h"
#include "runtime/video/VideoSession.h"

struct VideoPlayer {
    std::unique_ptr<VideoSession> session;   // none before opening and after shutting down
    std::atomic<int32_t> state{VIDEO_STATE_NEW};
    int64_t duration = 0;                    // 100-nanosecond units
    std::atomic<bool> loop{false};           // restart at the end of the presentation
    double appliedVolume = -1.0;             // last set on the sound output; -1: none since opening
    double requestedVolume = 1.0;            // what scripts asked for
    std::atomic<int32_t> frameHeight{720};   // of the video stream; what pictures are converted to
    std::atomic<int32_t> frameWidth{1280};
    std::atomic<int32_t> capabilities{0};    // VIDEO_CAP_ bits last reported

    // The latest picture, frameWidth x frameHeight RGBA pixels, under g_VideoMutex.
    std::vector<uint8_t> frame;
    int32_t frameSize = 0;                   // bytes of frame that hold a picture; 0 before the first

    // Sound output (main thread): the engine source and the generation of
    // the sound it holds.
    unsigned soundSource = 0;
    uint32_t soundGeneration = 0;
};

extern std::mutex g_VideoMutex;  // "VIDEOMutex": the converted picture
extern VideoPlayer* g_VideoPlayer;

// Ends the session and frees the player, posting nothing.
void Video_ShutdownPlayer();
// Volume applied to the sound output at once when a session with sound exists.
void VideoPlayer_SetVolume(VideoPlayer* player, double volume);
