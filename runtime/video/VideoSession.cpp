// The session thread: reads packets, decodes them, holds pictures until the
// clock reaches them and hands sound on as it is decoded.
#include "runtime/video/VideoSession.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <pthread.h>

#include "runtime/video/FfmpegLibraries.h"

struct VideoFrameRef {
    const FfmpegLibraries* ff;
    AVFrame* frame;
    SwsContext** scaler;  // the session's, reused from picture to picture
};

namespace {

// Decoded pictures held ahead of the clock, and how far sound may run ahead of it.
constexpr size_t MAX_QUEUED_PICTURES = 8;
constexpr int64_t AUDIO_LEAD = 500000;
// How long the thread sleeps at most while it waits for the clock or a command.
constexpr auto IDLE_WAIT = std::chrono::milliseconds(5);

std::atomic<VideoTimeSource> g_TimeSource{nullptr};

int64_t Now() {
    VideoTimeSource source = g_TimeSource.load();
    if (source) return source();
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string AvError(const FfmpegLibraries* ff, int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    ff->av_strerror(code, text, sizeof text);
    return text;
}

enum CommandKind { COMMAND_START, COMMAND_PAUSE, COMMAND_CLOSE };
struct Command {
    CommandKind kind;
    int64_t position;
};

}  // namespace

void VideoSession_SetTimeSource(VideoTimeSource source) { g_TimeSource.store(source); }

int32_t VideoFrame_Width(const VideoFrameRef* frame) { return frame->frame->width; }
int32_t VideoFrame_Height(const VideoFrameRef* frame) { return frame->frame->height; }

bool VideoFrame_ToRGBA(const VideoFrameRef* ref, uint8_t* out, int32_t width, int32_t height) {
    const FfmpegLibraries* ff = ref->ff;
    const AVFrame* f = ref->frame;
    if (f->width <= 0 || f->height <= 0 || width <= 0 || height <= 0) return false;
    SwsContext* scaler = ff->sws_getCachedContext(*ref->scaler, f->width, f->height, (AVPixelFormat)f->format, width,
                                              height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    *ref->scaler = scaler;
    if (!scaler) return false;
    uint8_t* planes[4] = {out, nullptr, nullptr, nullptr};
    int strides[4] = {width * 4, 0, 0, 0};
    return ff->sws_scale(scaler, f->data, f->linesize, 0, f->height, planes, strides) == height;
}

struct VideoSession::Impl {
    const FfmpegLibraries* ff = nullptr;  // loaded before the session is made
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    int videoStream = -1;
    int audioStream = -1;
    SwrContext* resampler = nullptr;
    SwsContext* scaler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* decoded = nullptr;
    int64_t duration = 0;
    bool seekable = false;
    VideoSessionCallbacks callbacks;

    std::thread thread;
    mutable std::mutex lock;  // commands, the clock and the sound queue
    std::condition_variable wake;
    std::deque<Command> commands;
    bool closed = false;

    // The clock: position = base + (Now() - anchor) while running.
    bool running = false;
    int64_t clockBase = 0;
    int64_t clockAnchor = 0;

    std::vector<std::vector<int16_t>> sound;
    uint32_t soundGeneration = 0;
    int64_t soundEnd = 0;  // presentation time where the queued sound ends

    // Session thread only.
    std::deque<AVFrame*> pictures;
    int64_t lastPicture = -1;      // time of the picture last shown
    int64_t seekTarget = 0;        // sound before it is dropped after a seek
    bool inputEnded = false;       // every packet read and the decoders drained
    bool endReported = false;
    int64_t presentationEnd = 0;   // end of the last picture or sound decoded

    ~Impl() {
        for (AVFrame* f : pictures) ff->av_frame_free(&f);
        ff->av_frame_free(&decoded);
        ff->av_packet_free(&packet);
        ff->swr_free(&resampler);
        ff->sws_freeContext(scaler);
        ff->avcodec_free_context(&video);
        ff->avcodec_free_context(&audio);
        ff->avformat_close_input(&format);
    }

    int64_t ClockLocked() const { return running ? clockBase + (Now() - clockAnchor) : clockBase; }
    int64_t Clock() const {
        std::lock_guard<std::mutex> guard(lock);
        return ClockLocked();
    }

    bool OpenDecoder(int index, AVCodecContext** out, std::string* error) {
        AVStream* stream = format->streams[index];
        const AVCodec* codec = ff->avcodec_find_decoder(stream->codecpar->codec_id);
        if (!codec) {
            *error = "no decoder for stream " + std::to_string(index);
            return false;
        }
        AVCodecContext* context = ff->avcodec_alloc_context3(codec);
        if (!context) {
            *error = "out of memory";
            return false;
        }
        int rc = ff->avcodec_parameters_to_context(context, stream->codecpar);
        if (rc >= 0) {
            context->pkt_timebase = stream->time_base;
            rc = ff->avcodec_open2(context, codec, nullptr);
        }
        if (rc < 0) {
            ff->avcodec_free_context(&context);
            *error = "cannot open the decoder: " + AvError(ff, rc);
            return false;
        }
        *out = context;
        return true;
    }

    int64_t ToMicros(int64_t ts, int stream) const {
        if (ts == AV_NOPTS_VALUE) return AV_NOPTS_VALUE;
        int64_t start = format->streams[stream]->start_time;
        if (start != AV_NOPTS_VALUE) ts -= start;
        return ff->av_rescale_q(ts, format->streams[stream]->time_base, AVRational{1, 1000000});
    }

    void Emit(int32_t type, int32_t value = 0) {
        if (callbacks.event) callbacks.event(type, value);
    }

    // ---- decoding ----

    void TakePicture(AVFrame* frame) {
        int64_t pts = ToMicros(frame->best_effort_timestamp, videoStream);
        if (pts == AV_NOPTS_VALUE) pts = lastPicture < 0 ? 0 : lastPicture;
        const AVStream* stream = format->streams[videoStream];
        int64_t length = 0;
        if (frame->pkt_duration > 0)
            length = ff->av_rescale_q(frame->pkt_duration, stream->time_base, AVRational{1, 1000000});
        else if (stream->avg_frame_rate.num > 0 && stream->avg_frame_rate.den > 0)
            length = ff->av_rescale_q(1, av_inv_q(stream->avg_frame_rate), AVRational{1, 1000000});
        presentationEnd = std::max(presentationEnd, pts + length);
        AVFrame* held = ff->av_frame_clone(frame);
        if (!held) return;
        held->pts = pts;
        pictures.push_back(held);
    }

    void TakeSound(AVFrame* frame) {
        int64_t pts = ToMicros(frame->best_effort_timestamp, audioStream);
        if (pts == AV_NOPTS_VALUE) pts = soundEnd;
        int64_t length = frame->sample_rate > 0 ? (int64_t)frame->nb_samples * 1000000 / frame->sample_rate : 0;
        presentationEnd = std::max(presentationEnd, pts + length);
        if (pts + length <= seekTarget) return;  // before the position a seek went to
        if (!resampler) {
            AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
            if (ff->swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_S16, VIDEO_AUDIO_RATE, &frame->ch_layout,
                                    (AVSampleFormat)frame->format, frame->sample_rate, 0, nullptr) < 0 ||
                ff->swr_init(resampler) < 0) {
                ff->swr_free(&resampler);
                return;
            }
        }
        int capacity = ff->swr_get_out_samples(resampler, frame->nb_samples);
        if (capacity <= 0) return;
        std::vector<int16_t> chunk((size_t)capacity * 2);
        uint8_t* outPlanes[1] = {reinterpret_cast<uint8_t*>(chunk.data())};
        int made = ff->swr_convert(resampler, outPlanes, capacity, (const uint8_t**)frame->extended_data,
                               frame->nb_samples);
        if (made <= 0) return;
        chunk.resize((size_t)made * 2);
        std::lock_guard<std::mutex> guard(lock);
        sound.push_back(std::move(chunk));
        soundEnd = std::max(soundEnd, pts + length);
    }

    // Hands every frame the decoder has ready on; false on a decoding failure.
    bool Drain(AVCodecContext* context, bool isVideo) {
        for (;;) {
            int rc = ff->avcodec_receive_frame(context, decoded);
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
            if (rc < 0) return false;
            if (isVideo)
                TakePicture(decoded);
            else
                TakeSound(decoded);
            ff->av_frame_unref(decoded);
        }
    }

    // Reads and decodes one packet; false on a failure that ends playback.
    bool ReadOne() {
        int rc = ff->av_read_frame(format, packet);
        if (rc == AVERROR_EOF || (rc < 0 && ff->avio_feof(format->pb))) {
            // The decoders give up what they still hold.
            if (video) {
                ff->avcodec_send_packet(video, nullptr);
                Drain(video, true);
            }
            if (audio) {
                ff->avcodec_send_packet(audio, nullptr);
                Drain(audio, false);
            }
            inputEnded = true;
            return true;
        }
        if (rc < 0) return false;
        bool ok = true;
        AVCodecContext* context = packet->stream_index == videoStream   ? video
                                  : packet->stream_index == audioStream ? audio
                                                                         : nullptr;
        if (context) {
            int sent = ff->avcodec_send_packet(context, packet);
            // A damaged packet is skipped, as players do; the stream goes on.
            if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA) ok = false;
            if (ok && !Drain(context, context == video)) ok = false;
        }
        ff->av_packet_unref(packet);
        return ok;
    }

    bool DecodeFirst() {
        constexpr int MOST_PACKETS = 1000;
        for (int i = 0; i < MOST_PACKETS && !inputEnded; ++i) {
            if (!ReadOne()) return false;
            if (video ? !pictures.empty() : !sound.empty()) return true;
        }
        return false;
    }

    // ---- commands ----

    void Seek(int64_t position) {
        if (seekable) {
            int64_t target = position;
            if (format->start_time != AV_NOPTS_VALUE) target += format->start_time;
            ff->av_seek_frame(format, -1, target, AVSEEK_FLAG_BACKWARD);
        }
        if (video) ff->avcodec_flush_buffers(video);
        if (audio) ff->avcodec_flush_buffers(audio);
        for (AVFrame* f : pictures) ff->av_frame_free(&f);
        pictures.clear();
        lastPicture = -1;
        seekTarget = position;
        inputEnded = false;
        endReported = false;
        std::lock_guard<std::mutex> guard(lock);
        sound.clear();
        ++soundGeneration;
        soundEnd = position;
    }

    void Run() {
        pthread_setname_np(pthread_self(), "VideoSession");
        for (;;) {
            Command command{};
            bool haveCommand = false;
            {
                std::lock_guard<std::mutex> guard(lock);
                if (!commands.empty()) {
                    command = commands.front();
                    commands.pop_front();
                    haveCommand = true;
                }
            }
            if (haveCommand) {
                if (command.kind == COMMAND_CLOSE) {
                    {
                        std::lock_guard<std::mutex> guard(lock);
                        clockBase = ClockLocked();
                        running = false;
                    }
                    Emit(VIDEO_EVENT_CLOSED);
                    return;
                }
                if (command.kind == COMMAND_PAUSE) {
                    {
                        std::lock_guard<std::mutex> guard(lock);
                        clockBase = ClockLocked();
                        running = false;
                    }
                    Emit(VIDEO_EVENT_PAUSED);
                    continue;
                }
                // Start: from a position, or on from where the clock stands.
                if (command.position >= 0) Seek(command.position);
                {
                    std::lock_guard<std::mutex> guard(lock);
                    if (command.position >= 0) clockBase = command.position;
                    else clockBase = ClockLocked();
                    clockAnchor = Now();
                    running = true;
                }
                Emit(VIDEO_EVENT_STARTED);
                continue;
            }
            bool isRunning;
            int64_t now;
            int64_t soundAhead;
            {
                std::lock_guard<std::mutex> guard(lock);
                isRunning = running;
                now = ClockLocked();
                soundAhead = soundEnd - now;
            }
            if (!isRunning) {
                WaitForCommand(IDLE_WAIT);
                continue;
            }
            // The newest picture that is due is shown; older ones are skipped.
            AVFrame* due = nullptr;
            while (!pictures.empty() && pictures.front()->pts <= now) {
                if (due) ff->av_frame_free(&due);
                due = pictures.front();
                pictures.pop_front();
            }
            if (due) {
                lastPicture = due->pts;
                VideoFrameRef ref{ff, due, &scaler};
                if (callbacks.frame) callbacks.frame(&ref);
                ff->av_frame_free(&due);
            }
            bool wantPictures = video && pictures.size() < MAX_QUEUED_PICTURES;
            bool wantSound = audio && soundAhead < AUDIO_LEAD;
            if (!inputEnded && (wantPictures || wantSound || (!video && !audio))) {
                if (!ReadOne()) {
                    Emit(VIDEO_EVENT_ERROR);
                    // Nothing more is read; the owner closes the session.
                    inputEnded = true;
                    endReported = true;
                }
                continue;
            }
            if (inputEnded && pictures.empty() && !endReported && now >= presentationEnd) {
                endReported = true;
                Emit(VIDEO_EVENT_END_OF_PRESENTATION);
                continue;
            }
            WaitForCommand(IDLE_WAIT);
        }
    }

    void WaitForCommand(std::chrono::milliseconds most) {
        std::unique_lock<std::mutex> guard(lock);
        wake.wait_for(guard, most, [&] { return !commands.empty(); });
    }

    void Post(CommandKind kind, int64_t position) {
        {
            std::lock_guard<std::mutex> guard(lock);
            if (closed) return;
            if (kind == COMMAND_CLOSE) closed = true;
            commands.push_back({kind, position});
        }
        wake.notify_all();
    }
};

VideoSession::VideoSession(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

VideoSession::~VideoSession() { Shutdown(); }

void VideoSession::Shutdown() {
    if (impl_->thread.joinable()) {
        impl_->Post(COMMAND_CLOSE, 0);
        impl_->thread.join();
    }
}

std::unique_ptr<VideoSession> VideoSession::Open(const char* path, VideoSessionCallbacks callbacks,
                                                 std::string* error) {
    const FfmpegLibraries* ff = FfmpegLibraries_Get(error);
    if (!ff) return nullptr;
    // The libraries' own chatter stays off the console; failures reach the
    // caller as *error.
    ff->av_log_set_level(AV_LOG_ERROR);
    auto impl = std::make_unique<Impl>();
    impl->ff = ff;
    impl->callbacks = std::move(callbacks);
    // Local files and plain web addresses only: no pipes, no descriptors, no
    // lists that splice other files in.
    AVDictionary* options = nullptr;
    ff->av_dict_set(&options, "protocol_whitelist", "file,http,https,tcp,tls", 0);
    int rc = ff->avformat_open_input(&impl->format, path, nullptr, &options);
    ff->av_dict_free(&options);
    if (rc < 0) {
        *error = "cannot open \"" + std::string(path) + "\": " + AvError(ff, rc);
        return nullptr;
    }
    rc = ff->avformat_find_stream_info(impl->format, nullptr);
    if (rc < 0) {
        *error = "cannot read the streams of \"" + std::string(path) + "\": " + AvError(ff, rc);
        return nullptr;
    }
    int videoIndex = ff->av_find_best_stream(impl->format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    int audioIndex = ff->av_find_best_stream(impl->format, AVMEDIA_TYPE_AUDIO, -1, videoIndex, nullptr, 0);
    if (videoIndex >= 0) {
        const AVCodecParameters* p = impl->format->streams[videoIndex]->codecpar;
        if (p->width <= 0 || p->height <= 0 || p->width > 16384 || p->height > 16384) {
            *error = "the video stream has no usable size";
            return nullptr;
        }
        if (!impl->OpenDecoder(videoIndex, &impl->video, error)) return nullptr;
        impl->videoStream = videoIndex;
    }
    if (audioIndex >= 0) {
        std::string ignored;
        // A sound track that cannot be decoded leaves the picture playing alone.
        if (impl->OpenDecoder(audioIndex, &impl->audio, &ignored)) impl->audioStream = audioIndex;
    }
    if (!impl->video && !impl->audio) {
        *error = "\"" + std::string(path) + "\" holds no stream that can be played";
        return nullptr;
    }
    if (impl->format->duration != AV_NOPTS_VALUE && impl->format->duration > 0)
        impl->duration = impl->format->duration;
    impl->seekable = impl->format->pb && (impl->format->pb->seekable & AVIO_SEEKABLE_NORMAL);
    impl->packet = ff->av_packet_alloc();
    impl->decoded = ff->av_frame_alloc();
    if (!impl->packet || !impl->decoded) {
        *error = "out of memory";
        return nullptr;
    }
    // A file cut off before its first picture (or, without pictures, its
    // first sound) is refused here rather than played as nothing. What is
    // decoded stays queued for the first start.
    if (!impl->DecodeFirst()) {
        *error = "\"" + std::string(path) + "\" holds nothing that can be decoded";
        return nullptr;
    }
    Impl* raw = impl.get();
    std::unique_ptr<VideoSession> session(new VideoSession(std::move(impl)));
    raw->thread = std::thread([raw] {
        raw->Emit(VIDEO_EVENT_CAPABILITIES, VIDEO_CAP_START | VIDEO_CAP_PAUSE | (raw->seekable ? VIDEO_CAP_SEEK : 0));
        raw->Run();
    });
    return session;
}

void VideoSession::Start(int64_t position) { impl_->Post(COMMAND_START, position); }
void VideoSession::Pause() { impl_->Post(COMMAND_PAUSE, 0); }
void VideoSession::Close() { impl_->Post(COMMAND_CLOSE, 0); }

int64_t VideoSession::Duration() const { return impl_->duration; }
int64_t VideoSession::Position() const { return impl_->Clock(); }
int32_t VideoSession::Width() const { return impl_->video ? impl_->video->width : 0; }
int32_t VideoSession::Height() const { return impl_->video ? impl_->video->height : 0; }
bool VideoSession::HasAudio() const { return impl_->audio != nullptr; }

void VideoSession::TakeAudio(std::vector<std::vector<int16_t>>* out, uint32_t* generation) {
    std::lock_guard<std::mutex> guard(impl_->lock);
    *generation = impl_->soundGeneration;
    for (auto& chunk : impl_->sound) out->push_back(std::move(chunk));
    impl_->sound.clear();
}
