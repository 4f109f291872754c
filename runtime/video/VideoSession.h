// A playback session over one media file: the demuxer, the decoders and the
// presentation clock, run on a thread of their own ("VideoSession").
//
// The owner sends commands (Start, Pause, Close) and hears back through one
// event callback, called on the session thread with an event type of
// VideoEventType. A command is answered by its event once it has taken
// effect: Start by STARTED, Pause by PAUSED, Close by CLOSED (the last event;
// the thread ends right after it). The end of the presentation is reported
// once per pass as END_OF_PRESENTATION, a decoding or reading failure as
// ERROR.
//
// Pictures: every decoded video frame waits in a short queue until the clock
// reaches its time; then the owner's frame callback is handed it and
// converts it with VideoFrame_ToRGBA to 32-bit RGBA pixels (red in the first
// byte). Sound: decoded audio is resampled to interleaved signed 16-bit
// stereo at VIDEO_AUDIO_RATE and queued as chunks that the owner takes on
// its own thread (TakeAudio).
//
// Times are microseconds from the start of the presentation.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

constexpr int32_t VIDEO_AUDIO_RATE = 48000;

// Event types, numbered as the state machine of the player reads them.
enum VideoEventType : int32_t {
    VIDEO_EVENT_ERROR = 1,
    VIDEO_EVENT_STARTED = 103,
    VIDEO_EVENT_PAUSED = 104,
    VIDEO_EVENT_STOPPED = 105,
    VIDEO_EVENT_CLOSED = 106,
    VIDEO_EVENT_CAPABILITIES = 110,
    VIDEO_EVENT_END_OF_PRESENTATION = 211,
    VIDEO_EVENT_SINK_INVALIDATED = 312,
};

// Session capability bits (VIDEO_EVENT_CAPABILITIES carries them).
constexpr int32_t VIDEO_CAP_START = 1;
constexpr int32_t VIDEO_CAP_SEEK = 2;
constexpr int32_t VIDEO_CAP_PAUSE = 4;

// One decoded picture as the frame callback sees it: planes of the
// decoder's own pixel format, converted by VideoFrame_ToRGBA.
struct VideoFrameRef;

// Converts the frame to width x height RGBA pixels at out (4 bytes each,
// rows without gaps); false when the frame cannot be converted.
bool VideoFrame_ToRGBA(const VideoFrameRef* frame, uint8_t* out, int32_t width, int32_t height);
int32_t VideoFrame_Width(const VideoFrameRef* frame);
int32_t VideoFrame_Height(const VideoFrameRef* frame);

struct VideoSessionCallbacks {
    // (type, value): value is the capability bits for VIDEO_EVENT_CAPABILITIES, else 0.
    std::function<void(int32_t type, int32_t value)> event;
    // A picture is due: convert it now (session thread).
    std::function<void(const VideoFrameRef* frame)> frame;
};

// The clock the session runs on: microseconds from any fixed point. Tests
// install a clock they advance by hand; null restores the steady clock.
using VideoTimeSource = int64_t (*)();
void VideoSession_SetTimeSource(VideoTimeSource source);

class VideoSession {
public:
    // Opens the file and its decoders, decodes its first picture (or sound)
    // and starts the session thread, waiting for the first Start. Null with
    // the reason in *error when the file cannot be read, is not a media file,
    // or holds nothing that can be decoded.
    static std::unique_ptr<VideoSession> Open(const char* path, VideoSessionCallbacks callbacks, std::string* error);
    ~VideoSession();  // closes the session if needed and joins the thread
    VideoSession(const VideoSession&) = delete;
    VideoSession& operator=(const VideoSession&) = delete;

    // Plays from `position` (microseconds), or from where it stands when
    // position is negative.
    void Start(int64_t position);
    void Pause();
    void Close();
    // Closes the session if needed and waits for its thread to end; the
    // event callback is not called after this returns.
    void Shutdown();

    int64_t Duration() const;        // microseconds, 0 when unknown
    int64_t Position() const;        // the clock, microseconds
    int32_t Width() const;           // of the video stream, 0 without one
    int32_t Height() const;
    bool HasAudio() const;
    // Moves the queued sound chunks to *out. The generation changes whenever
    // what was queued before is void (a seek): the owner drops what it holds.
    void TakeAudio(std::vector<std::vector<int16_t>>* out, uint32_t* generation);

    struct Impl;

private:
    explicit VideoSession(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};
