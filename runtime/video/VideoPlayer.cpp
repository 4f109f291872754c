// The player: opening, the state machine driven by session events, the
// per-frame step and the picture hand-over.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "runtime/audio/QVOpenAL/QVOpenAL.h"
#include "runtime/core/Console.h"
#include "runtime/core/MemoryManager.h"
#include "runtime/files/AsyncRequest.h"
#include "runtime/video/VideoPlayer.h"

std::mutex g_VideoMutex;
VideoPlayer* g_VideoPlayer = nullptr;

namespace {

void PostVideoEvent(const char* type) {
    AsyncPayload payload;
    payload.AddString("type", type);
    HttpRequest_CreateAsyncEvent(payload, ASYNC_EVENT_SOCIAL);
}

// Session events (session thread).
void OnSessionEvent(VideoPlayer* player, int32_t type, int32_t value) {
    switch (type) {
        case VIDEO_EVENT_ERROR:
        case VIDEO_EVENT_SINK_INVALIDATED:
            player->state = VIDEO_STATE_CLOSE_REQUESTED;
            break;
        case VIDEO_EVENT_STARTED:
            // The event is queued before the state shows, so whoever sees the
            // player playing finds its start event at the next delivery.
            PostVideoEvent("video_start");
            player->state = VIDEO_STATE_PLAYING;
            break;
        case VIDEO_EVENT_PAUSED:
            player->state = VIDEO_STATE_PAUSED;
            break;
        case VIDEO_EVENT_STOPPED:
            player->state = VIDEO_STATE_STOPPED;
            break;
        case VIDEO_EVENT_CLOSED:
            player->state = VIDEO_STATE_CLOSED;
            break;
        case VIDEO_EVENT_CAPABILITIES:
            player->capabilities = value;
            break;
        case VIDEO_EVENT_END_OF_PRESENTATION:
            if (player->loop)
                player->session->Start(0);
            else
                player->state = VIDEO_STATE_CLOSE_REQUESTED;
            break;
        default:
            break;
    }
}

// A picture is due (session thread): converted under the lock, to the size
// the stream announced, whatever size this one picture has.
void OnPicture(VideoPlayer* player, const VideoFrameRef* picture) {
    std::lock_guard<std::mutex> guard(g_VideoMutex);
    if (g_VideoPlayer != player) return;
    int32_t width = player->frameWidth, height = player->frameHeight;
    size_t bytes = (size_t)width * (size_t)height * 4;
    if (player->frame.size() != bytes) {
        player->frameSize = 0;
        try {
            player->frame.assign(bytes, 0);
        } catch (const std::bad_alloc&) {
            // No room for the picture: it is dropped, playback and sound go on.
            player->frame.clear();
            return;
        }
    }
    if (VideoFrame_ToRGBA(picture, player->frame.data(), width, height)) player->frameSize = (int32_t)bytes;
}

bool SoundOutputReady() { return alcGetCurrentContext() != nullptr; }

void StopSound(VideoPlayer* player) {
    if (!player->soundSource) return;
    if (SoundOutputReady()) {
        alSourceStop(player->soundSource);
        int queued = 0;
        alGetSourcei(player->soundSource, AL_BUFFERS_QUEUED, &queued);
        std::vector<unsigned> buffers((size_t)std::max(queued, 0));
        if (queued > 0) alSourceUnqueueBuffers(player->soundSource, queued, buffers.data());
        alDeleteSources(1, &player->soundSource);
        if (queued > 0) alDeleteBuffers(queued, buffers.data());
    }
    player->soundSource = 0;
}

// Moves the decoded sound onto the engine source and keeps the source
// playing or paused with the player.
void FeedSound(VideoPlayer* player) {
    if (!player->session || !player->session->HasAudio()) return;
    std::vector<std::vector<int16_t>> chunks;
    uint32_t generation = 0;
    player->session->TakeAudio(&chunks, &generation);
    if (!SoundOutputReady()) return;  // no output: the sound is dropped, the picture plays on
    if (generation != player->soundGeneration) {
        StopSound(player);
        player->soundGeneration = generation;
    }
    if (!player->soundSource) {
        alGenSources(1, &player->soundSource);
        if (!player->soundSource) return;
        alSourcef(player->soundSource, AL_GAIN,
                  (float)(player->appliedVolume >= 0 ? player->appliedVolume : 1.0));
    }
    int processed = 0;
    alGetSourcei(player->soundSource, AL_BUFFERS_PROCESSED, &processed);
    if (processed > 0) {
        std::vector<unsigned> done((size_t)processed);
        alSourceUnqueueBuffers(player->soundSource, processed, done.data());
        alDeleteBuffers(processed, done.data());
    }
    for (const auto& chunk : chunks) {
        if (chunk.empty()) continue;
        unsigned buffer = 0;
        alGenBuffers(1, &buffer);
        if (!buffer) break;
        // The engine's buffers point into their data: each takes over a copy.
        int bytes = (int)(chunk.size() * sizeof(int16_t));
        void* data = MemoryManager_Alloc((size_t)bytes);
        std::memcpy(data, chunk.data(), (size_t)bytes);
        alBufferData(buffer, AL_FORMAT_STEREO16, data, bytes, VIDEO_AUDIO_RATE);
        alBufferTakeData(buffer);
        alSourceQueueBuffers(player->soundSource, 1, &buffer);
    }
    int sourceState = 0;
    alGetSourcei(player->soundSource, AL_SOURCE_STATE, &sourceState);
    if (player->state == VIDEO_STATE_PLAYING && sourceState != AL_PLAYING) {
        int queued = 0;
        alGetSourcei(player->soundSource, AL_BUFFERS_QUEUED, &queued);
        if (queued > 0) alSourcePlay(player->soundSource);
    } else if (player->state == VIDEO_STATE_PAUSED && sourceState == AL_PLAYING) {
        alSourcePause(player->soundSource);
    }
}

bool OpenSession(VideoPlayer* player, const char* path) {
    VideoSessionCallbacks callbacks;
    callbacks.event = [player](int32_t type, int32_t value) { OnSessionEvent(player, type, value); };
    callbacks.frame = [player](const VideoFrameRef* picture) { OnPicture(player, picture); };
    std::string error;
    auto session = VideoSession::Open(path, std::move(callbacks), &error);
    if (!session) {
        DebugConsole.Output("Error opening video: %s\n", error.c_str());
        return false;
    }
    player->duration = session->Duration() * 10;
    if (session->Width() > 0 && session->Height() > 0) {
        std::lock_guard<std::mutex> guard(g_VideoMutex);
        player->frameWidth = session->Width();
        player->frameHeight = session->Height();
        player->frame.clear();
        player->frameSize = 0;
    }
    player->soundGeneration = 0;
    player->session = std::move(session);
    player->state = VIDEO_STATE_OPENING;
    player->session->Start(-1);  // from where the session stands: its beginning
    return true;
}

void FreePlayer() {
    std::lock_guard<std::mutex> guard(g_VideoMutex);
    delete g_VideoPlayer;
    g_VideoPlayer = nullptr;
}

}  // namespace

void Video_Open(const char* path) {
    VideoPlayer* player = g_VideoPlayer;
    if (!player) {
        player = new VideoPlayer();
        std::lock_guard<std::mutex> guard(g_VideoMutex);
        g_VideoPlayer = player;
    } else if (player->state != VIDEO_STATE_SHUT_DOWN) {
        DebugConsole.Output("Please close video player before attempting to play a new one\n");
        return;
    }
    player->appliedVolume = -1.0;
    player->requestedVolume = 1.0;
    player->capabilities = 0;
    if (!OpenSession(player, path ? path : "")) {
        DebugConsole.Output("Video player being freed\n");
        FreePlayer();
    }
}

void VideoPlayer_SetVolume(VideoPlayer* player, double volume) {
    player->requestedVolume = volume;
    if (player->session && player->session->HasAudio()) {
        player->appliedVolume = volume;
        if (player->soundSource && SoundOutputReady()) alSourcef(player->soundSource, AL_GAIN, (float)volume);
    }
}

void Video_Update() {
    VideoPlayer* player = g_VideoPlayer;
    if (!player) return;
    if (player->requestedVolume != player->appliedVolume && player->session)
        VideoPlayer_SetVolume(player, player->requestedVolume);
    if (player->state == VIDEO_STATE_CLOSE_REQUESTED && player->session) {
        player->state = VIDEO_STATE_CLOSING;
        player->session->Close();
    }
    if (player->state == VIDEO_STATE_CLOSED) {
        player->state = VIDEO_STATE_SHUT_DOWN;
        // The thread ends with its last event; it is joined before the
        // session goes, as it may still read the player's session.
        if (player->session) player->session->Shutdown();
        player->session.reset();
        StopSound(player);
        {
            std::lock_guard<std::mutex> guard(g_VideoMutex);
            player->frame.clear();
            player->frame.shrink_to_fit();
            player->frameSize = 0;
        }
        PostVideoEvent("video_end");
        return;
    }
    FeedSound(player);
}

bool Video_CopyFrame(uint8_t* destination, int32_t width, int32_t height) {
    std::lock_guard<std::mutex> guard(g_VideoMutex);
    VideoPlayer* player = g_VideoPlayer;
    if (!player || player->state == VIDEO_STATE_SHUT_DOWN || width <= 0 || height <= 0) return false;
    size_t bytes = std::min((size_t)width * (size_t)height * 4, (size_t)player->frameSize);
    if (bytes > 0) std::memcpy(destination, player->frame.data(), bytes);
    return true;
}

void Video_ShutdownPlayer() {
    VideoPlayer* player = g_VideoPlayer;
    if (!player) return;
    if (player->session) player->session->Shutdown();
    player->session.reset();
    StopSound(player);
    FreePlayer();
}
