// Video playback, headless: a short video written here with FFmpeg's own
// encoders (one flat colour per frame, a tone beside it) is played on a
// clock the test moves by hand. Checked: the picture shown at a time, seeking,
// pausing, looping, the end of playback with its events, the sound reaching
// the engine's output, and files that cannot be played.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include "runtime/files/AsyncRequest.h"
#include "runtime/graphics/Surface.h"
#include "runtime/graphics/TexturePage.h"
#include "runtime/graphics/VertexBuffer.h"
#include "runtime/video/FfmpegLibraries.h"
#include "runtime/video/Video.h"
#include "runtime/video/VideoPlayer.h"
#include "runtime/video/VideoSession.h"
#include "support/AudioWorld.h"
#include "support/GfxTestKit.h"
#include "support/ValueCall.h"

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr int kFps = 10;
constexpr int kFrames = 20;  // two seconds
constexpr int kSampleRate = 22050;

struct Rgb {
    int r, g, b;
};
// Frame i's colour: red rises and blue falls by 12 a frame, so neighbours
// differ clearly and a red/blue mix-up shows.
Rgb FrameColour(int i) { return {10 + 12 * i, 60, 245 - 12 * i}; }

// ---- the fixture video ----------------------------------------------------

struct Encoder {
    AVCodecContext* context = nullptr;
    AVStream* stream = nullptr;
};

bool Flush(AVFormatContext* out, Encoder& e, AVFrame* frame) {
    if (avcodec_send_frame(e.context, frame) < 0) return false;
    AVPacket* packet = av_packet_alloc();
    bool ok = true;
    while (avcodec_receive_packet(e.context, packet) == 0) {
        av_packet_rescale_ts(packet, e.context->time_base, e.stream->time_base);
        packet->stream_index = e.stream->index;
        if (av_interleaved_write_frame(out, packet) < 0) ok = false;
    }
    av_packet_free(&packet);
    return ok;
}

// An AVI file of kFrames MPEG-4 frames of kWidth x kHeight at kFps, with a
// 16-bit mono tone when withSound is set.
bool WriteTestVideo(const std::string& path, bool withSound) {
    AVFormatContext* out = nullptr;
    if (avformat_alloc_output_context2(&out, nullptr, "avi", path.c_str()) < 0) return false;
    Encoder video, sound;
    video.stream = avformat_new_stream(out, nullptr);
    video.context = avcodec_alloc_context3(avcodec_find_encoder(AV_CODEC_ID_MPEG4));
    video.context->width = kWidth;
    video.context->height = kHeight;
    video.context->time_base = AVRational{1, kFps};
    video.context->framerate = AVRational{kFps, 1};
    video.context->pix_fmt = AV_PIX_FMT_YUV420P;
    video.context->gop_size = 5;
    video.context->max_b_frames = 0;
    video.context->flags |= AV_CODEC_FLAG_QSCALE;
    video.context->global_quality = FF_QP2LAMBDA * 2;
    bool ok = avcodec_open2(video.context, video.context->codec, nullptr) >= 0 &&
              avcodec_parameters_from_context(video.stream->codecpar, video.context) >= 0;
    video.stream->time_base = video.context->time_base;
    if (ok && withSound) {
        sound.stream = avformat_new_stream(out, nullptr);
        sound.context = avcodec_alloc_context3(avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE));
        sound.context->sample_rate = kSampleRate;
        sound.context->sample_fmt = AV_SAMPLE_FMT_S16;
        AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        av_channel_layout_copy(&sound.context->ch_layout, &mono);
        sound.context->time_base = AVRational{1, kSampleRate};
        ok = avcodec_open2(sound.context, sound.context->codec, nullptr) >= 0 &&
             avcodec_parameters_from_context(sound.stream->codecpar, sound.context) >= 0;
        sound.stream->time_base = sound.context->time_base;
    }
    ok = ok && avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(out, nullptr) >= 0;
    AVFrame* picture = av_frame_alloc();
    AVFrame* tone = av_frame_alloc();
    const int samplesPerFrame = kSampleRate / kFps;
    for (int i = 0; ok && i < kFrames; ++i) {
        // BT.601 studio range, as the decoder reads it back.
        Rgb c = FrameColour(i);
        int y = (int)std::lround(16 + (65.738 * c.r + 129.057 * c.g + 25.064 * c.b) / 256);
        int u = (int)std::lround(128 + (-37.945 * c.r - 74.494 * c.g + 112.439 * c.b) / 256);
        int v = (int)std::lround(128 + (112.439 * c.r - 94.154 * c.g - 18.285 * c.b) / 256);
        picture->format = AV_PIX_FMT_YUV420P;
        picture->width = kWidth;
        picture->height = kHeight;
        ok = av_frame_get_buffer(picture, 0) >= 0;
        for (int row = 0; ok && row < kHeight; ++row) {
            std::memset(picture->data[0] + row * picture->linesize[0], y, kWidth);
            if (row < kHeight / 2) {
                std::memset(picture->data[1] + row * picture->linesize[1], u, kWidth / 2);
                std::memset(picture->data[2] + row * picture->linesize[2], v, kWidth / 2);
            }
        }
        picture->pts = i;
        ok = ok && Flush(out, video, picture);
        av_frame_unref(picture);
        if (ok && withSound) {
            tone->format = AV_SAMPLE_FMT_S16;
            tone->sample_rate = kSampleRate;
            tone->nb_samples = samplesPerFrame;
            AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
            av_channel_layout_copy(&tone->ch_layout, &mono);
            ok = av_frame_get_buffer(tone, 0) >= 0;
            auto* samples = reinterpret_cast<int16_t*>(tone->data[0]);
            for (int s = 0; ok && s < samplesPerFrame; ++s)
                samples[s] = (int16_t)(8000 * std::sin(2 * M_PI * 440 * (i * samplesPerFrame + s) / kSampleRate));
            tone->pts = (int64_t)i * samplesPerFrame;
            ok = ok && Flush(out, sound, tone);
            av_frame_unref(tone);
        }
    }
    ok = ok && Flush(out, video, nullptr) && (!withSound || Flush(out, sound, nullptr));
    ok = ok && av_write_trailer(out) >= 0;
    av_frame_free(&picture);
    av_frame_free(&tone);
    avcodec_free_context(&video.context);
    avcodec_free_context(&sound.context);
    if (out->pb) avio_closep(&out->pb);
    avformat_free_context(out);
    return ok;
}

// ---- the hand-moved clock and the events ------------------------------------

std::atomic<int64_t> g_Clock{0};
int64_t ReadClock() { return g_Clock.load(); }

std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}
void RecordEvent(int32_t kind, const AsyncPayload& payload, void*) {
    const AsyncPayloadEntry* type = payload.Find("type");
    if (kind == ASYNC_EVENT_SOCIAL && type) Events().push_back(type->text);
}

class VideoPlaybackTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/kvvideo.XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        Folder() = pattern;
        ASSERT_TRUE(WriteTestVideo(Folder() + "/tone.avi", true));
        ASSERT_TRUE(WriteTestVideo(Folder() + "/silent.avi", false));
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(Folder()); }
    static std::string& Folder() {
        static std::string folder;
        return folder;
    }
    static std::string File(const char* name) { return Folder() + "/" + name; }

    void SetUp() override {
        Function_Reset();
        Video_RegisterBuiltins();
        VertexBuffer_InstallHooks();  // buffers reach surfaces through them
        g_Clock = 0;
        VideoSession_SetTimeSource(&ReadClock);
        AsyncRequest_Clear();
        Events().clear();
        AsyncRequest_SetDeliveryCallback(&RecordEvent, nullptr);
    }
    void TearDown() override {
        Video_Shutdown();
        VideoSession_SetTimeSource(nullptr);
        AsyncRequest_SetDeliveryCallback(nullptr, nullptr);
        AsyncRequest_Clear();
        Surface_Reset();
        Texture_FreeAll();
        world_.Stop();
    }

    // One frame of the runner: the video step, then the asynchronous stage.
    void Frame() {
        Video_Update();
        AsyncRequest_ProcessPending();
    }
    // Runs frames until the condition holds; the time limit only guards
    // against a hang.
    bool FramesUntil(const std::function<bool()>& done) {
        auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < limit) {
            Frame();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    static double Number(const char* builtin) { return Call(builtin).real(); }
    static int Count(const std::string& type) {
        int n = 0;
        for (const auto& e : Events()) n += e == type;
        return n;
    }
    // Opens the video and waits until it plays; one more frame delivers the
    // start event, which is queued before the state shows.
    void Open(const char* name) {
        Call("video_open", {Val(File(name))});
        ASSERT_TRUE(FramesUntil([] { return Number("video_get_status") == 2; })) << "the video never started";
        Frame();
    }
    // The frame index whose colour video_draw shows, or -1 for none.
    static int ShownFrame() {
        Val drawn = Call("video_draw");
        if (drawn.length() != 3 || drawn.at(0).real != 0) return -1;
        uint32_t pixel = 0;
        if (!Surface_ReadPixel((int32_t)drawn.at(1).real, kWidth / 2, kHeight / 2, &pixel)) return -1;
        int r = pixel & 0xFF, g = (pixel >> 8) & 0xFF, b = (pixel >> 16) & 0xFF;
        for (int i = 0; i < kFrames; ++i) {
            Rgb c = FrameColour(i);
            if (std::abs(r - c.r) <= 4 && std::abs(g - c.g) <= 4 && std::abs(b - c.b) <= 4) return i;
        }
        return -1;
    }
    bool Shows(int frame) {
        return FramesUntil([&] { return ShownFrame() == frame; });
    }

    GfxWorld world_;
};

TEST_F(VideoPlaybackTest, WithoutAPlayerEveryQueryAnswersItsDefault) {
    Val drawn = Call("video_draw");
    EXPECT_EQ(drawn.text(), Val::Array({Val(-1), Val(-1), Val(-1)}).text());
    EXPECT_EQ(Number("video_get_volume"), 1);
    for (const char* query : {"video_get_status", "video_get_duration", "video_get_position", "video_is_looping",
                              "video_get_format"})
        EXPECT_EQ(Number(query), 0) << query;
    // Commands without a player do nothing and fail nothing.
    for (const char* command : {"video_close", "video_pause", "video_resume"}) Call(command);
    Call("video_seek_to", {Val(100)});
    Frame();
    EXPECT_TRUE(Events().empty());
}

TEST_F(VideoPlaybackTest, ShowsThePictureDueAtTheClockInItsOwnColours) {
    GFX_START_OR_SKIP(world_, 64, 64);
    Open("silent.avi");
    EXPECT_EQ(Count("video_start"), 1);
    EXPECT_EQ(Number("video_get_duration"), 2000);
    ASSERT_TRUE(Shows(0));
    // The surface takes the stream's size at the first draw.
    Val drawn = Call("video_draw");
    EXPECT_EQ(Surface_GetWidth((int32_t)drawn.at(1).real), kWidth);
    EXPECT_EQ(Surface_GetHeight((int32_t)drawn.at(1).real), kHeight);
    const struct {
        int64_t micros;
        int frame;
    } kTimes[] = {{50000, 0}, {560000, 5}, {1050000, 10}, {1990000, 19}};
    for (const auto& t : kTimes) {
        g_Clock = t.micros;
        EXPECT_TRUE(Shows(t.frame)) << "at " << t.micros << " us; shown " << ShownFrame();
        EXPECT_EQ(Number("video_get_position"), t.micros / 1000);
    }
}

TEST_F(VideoPlaybackTest, SeekingShowsTheTargetFrameAndPausingHoldsTheClock) {
    GFX_START_OR_SKIP(world_, 64, 64);
    Open("silent.avi");
    Call("video_seek_to", {Val(1500)});
    EXPECT_TRUE(Shows(15));
    EXPECT_EQ(Number("video_get_position"), 1500);
    Call("video_seek_to", {Val(300)});  // backwards
    EXPECT_TRUE(Shows(3));

    Call("video_pause");
    ASSERT_TRUE(FramesUntil([] { return Number("video_get_status") == 3; }));
    g_Clock = g_Clock + 1000000;
    Frame();
    EXPECT_EQ(Number("video_get_position"), 300);
    EXPECT_EQ(ShownFrame(), 3);
    Call("video_resume");
    ASSERT_TRUE(FramesUntil([] { return Number("video_get_status") == 2; }));
    g_Clock = g_Clock + 400000;
    EXPECT_TRUE(Shows(7));
    // Every start of the session is reported, as the first one was.
    EXPECT_EQ(Count("video_start"), 4);
}

TEST_F(VideoPlaybackTest, TheEndClosesThePlayerOnceAndAllowsANewVideo) {
    GFX_START_OR_SKIP(world_, 64, 64);
    Open("silent.avi");
    g_Clock = 2500000;
    std::vector<int32_t> states;
    ASSERT_TRUE(FramesUntil([&] {
        int32_t s = g_VideoPlayer->state;
        if (states.empty() || states.back() != s) states.push_back(s);
        return s == VIDEO_STATE_SHUT_DOWN;
    }));
    // Each state of the way down is entered in order (a fast thread may pass one between two looks).
    EXPECT_TRUE(std::is_sorted(states.begin(), states.end()));
    EXPECT_EQ(states.back(), VIDEO_STATE_SHUT_DOWN);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(Count("video_end"), 1);
    EXPECT_EQ(Number("video_get_status"), 0);
    EXPECT_EQ(Call("video_draw").text(), Val::Array({Val(-1), Val(-1), Val(-1)}).text());

    g_Clock = 0;
    Open("silent.avi");
    EXPECT_EQ(Count("video_start"), 2);
}

TEST_F(VideoPlaybackTest, LoopingRestartsAtTheEndInsteadOfEnding) {
    GFX_START_OR_SKIP(world_, 64, 64);
    Open("silent.avi");
    const struct {
        double argument;
        double looping;
    } kSwitch[] = {{0.6, 1}, {0.5, 0}, {1, 1}};
    for (const auto& s : kSwitch) {
        Call("video_enable_loop", {Val(s.argument)});
        EXPECT_EQ(Number("video_is_looping"), s.looping) << s.argument;
    }
    g_Clock = 2100000;
    // The restart begins the presentation again at its first picture.
    ASSERT_TRUE(FramesUntil([] { return Number("video_get_position") < 100; }));
    EXPECT_TRUE(Shows(0));
    EXPECT_EQ(Number("video_get_status"), 2);
    // The restart's "video_start" arrives with the decoder's answer, which
    // may come a frame after the position went back.
    EXPECT_TRUE(FramesUntil([] { return Count("video_start") >= 2; }));
    EXPECT_EQ(Count("video_start"), 2);
    EXPECT_EQ(Count("video_end"), 0);
}

TEST_F(VideoPlaybackTest, ASecondOpenWhileOneIsActiveIsRefused) {
    Open("silent.avi");
    Call("video_enable_loop", {Val(1)});
    Call("video_open", {Val(File("tone.avi"))});
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(Number("video_get_status"), 2);
    EXPECT_FALSE(g_VideoPlayer->session->HasAudio());  // still the first file
    EXPECT_EQ(Count("video_start"), 1);
}

TEST_F(VideoPlaybackTest, SoundPlaysThroughTheEngineOutputAtTheSetVolume) {
    AudioWorld audio;
    Open("tone.avi");
    EXPECT_EQ(Number("video_get_volume"), 1);
    Call("video_set_volume", {Val(0.25)});
    EXPECT_EQ(Number("video_get_volume"), 0.25);
    g_Clock = 200000;
    ASSERT_TRUE(FramesUntil([] {
        int state = 0;
        if (g_VideoPlayer->soundSource) alGetSourcei(g_VideoPlayer->soundSource, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }));
    {
        std::lock_guard<std::recursive_mutex> guard(alcGetCurrentContext()->lock);
        EXPECT_FLOAT_EQ(Context_FindSource(alcGetCurrentContext(), g_VideoPlayer->soundSource)->gain, 0.25f);
    }
    // The tone reaches the mix.
    std::vector<float> mix = audio.Mix(4800);
    float loudest = 0;
    for (float s : mix) loudest = std::max(loudest, std::fabs(s));
    EXPECT_GT(loudest, 0.01f);

    // Paused, the source stops playing: paused, or stopped if the mix drained
    // its queue before the decoder caught up. Either way nothing more is heard.
    Call("video_pause");
    ASSERT_TRUE(FramesUntil([] {
        int state = 0;
        alGetSourcei(g_VideoPlayer->soundSource, AL_SOURCE_STATE, &state);
        return state == AL_PAUSED || state == AL_STOPPED;
    }));
    for (int i = 0; i < 5; ++i) Frame();
    int pausedState = 0;
    alGetSourcei(g_VideoPlayer->soundSource, AL_SOURCE_STATE, &pausedState);
    EXPECT_NE(pausedState, AL_PLAYING);
    mix = audio.Mix(4800);
    loudest = 0;
    for (float s : mix) loudest = std::max(loudest, std::fabs(s));
    EXPECT_EQ(loudest, 0.0f);
    // A video without sound keeps the default volume.
    Call("video_close");
    ASSERT_TRUE(FramesUntil([] { return g_VideoPlayer->state == VIDEO_STATE_SHUT_DOWN; }));
    Open("silent.avi");
    Call("video_set_volume", {Val(0.5)});
    EXPECT_EQ(Number("video_get_volume"), 1);
}

TEST_F(VideoPlaybackTest, FilesThatCannotBePlayedAreRefusedWithoutAPlayer) {
    std::string whole;
    {
        std::ifstream in(File("tone.avi"), std::ios::binary);
        whole.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(whole.size(), 4096u);
    std::string garbage(4096, '\0');
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = (char)((i * 2654435761u) >> 13);
    const struct {
        const char* name;
        std::string bytes;
    } kFiles[] = {
        {"empty.avi", ""},
        {"garbage.avi", garbage},
        {"header_only.avi", whole.substr(0, 200)},
    };
    for (const auto& f : kFiles) {
        std::ofstream(File(f.name), std::ios::binary) << f.bytes;
    }
    std::vector<std::string> names = {"missing.avi"};
    for (const auto& f : kFiles) names.push_back(f.name);
    for (const auto& name : names) {
        Call("video_open", {Val(File(name.c_str()))});
        for (int i = 0; i < 3; ++i) Frame();
        EXPECT_EQ(g_VideoPlayer, nullptr) << name;
        EXPECT_EQ(Number("video_get_status"), 0) << name;
        EXPECT_EQ(Call("video_draw").text(), Val::Array({Val(-1), Val(-1), Val(-1)}).text()) << name;
    }
    EXPECT_TRUE(Events().empty());
    // The refusals leave nothing behind: a good file plays next.
    Open("silent.avi");
}

// FFmpeg's libraries load when a video first opens: one that is missing, or
// a library that lacks a function, refuses the video with a message naming
// it (no player, nothing posted), and the video plays once they are found.
TEST_F(VideoPlaybackTest, MissingLibrariesRefuseTheVideoByNameAndItPlaysOnceTheyAreFound) {
    const FfmpegLibraryNames system = FfmpegLibraries_SystemNames();
    EXPECT_EQ(system.avformat, "libavformat.so." + std::to_string(LIBAVFORMAT_VERSION_MAJOR));
    const struct {
        std::string FfmpegLibraryNames::*library;
        const char* name;
        const char* said;  // a part of the message
    } kCases[] = {
        {&FfmpegLibraryNames::avutil, "libavutil.so.999", "libavutil.so.999 (Debian's package libavutil999)"},
        {&FfmpegLibraryNames::swresample, "libswresample.so.999", "libswresample.so.999"},
        {&FfmpegLibraryNames::swscale, "libswscale.so.999", "libswscale.so.999"},
        {&FfmpegLibraryNames::avcodec, "libavcodec.so.999", "libavcodec.so.999"},
        {&FfmpegLibraryNames::avformat, "libavformat.so.999", "libavformat.so.999"},
        // A library that loads but is not FFmpeg's: the first function looked
        // up in it is missing.
        {&FfmpegLibraryNames::avformat, "libz.so.1", "av_find_best_stream in libz.so.1"},
    };
    for (const auto& c : kCases) {
        FfmpegLibraryNames names = system;
        names.*c.library = c.name;
        FfmpegLibraries table;
        std::string error;
        EXPECT_FALSE(FfmpegLibraries_Open(names, &table, &error)) << c.name;
        EXPECT_NE(error.find("video playback needs"), std::string::npos) << error;
        EXPECT_NE(error.find(c.said), std::string::npos) << error;
        EXPECT_EQ(table.avformat_open_input, nullptr) << c.name;

        FfmpegLibraries_UseNames(&names);
        error.clear();
        EXPECT_EQ(VideoSession::Open(File("silent.avi").c_str(), {}, &error), nullptr) << c.name;
        EXPECT_NE(error.find(c.said), std::string::npos) << error;
        Call("video_open", {Val(File("silent.avi"))});
        for (int i = 0; i < 3; ++i) Frame();
        EXPECT_EQ(g_VideoPlayer, nullptr) << c.name;
        EXPECT_EQ(Number("video_get_status"), 0) << c.name;
        EXPECT_EQ(Call("video_draw").text(), Val::Array({Val(-1), Val(-1), Val(-1)}).text()) << c.name;
    }
    EXPECT_TRUE(Events().empty());
    FfmpegLibraries_UseNames(nullptr);
    Open("silent.avi");
}

TEST_F(VideoPlaybackTest, AFileCutShortPlaysWhatItHoldsAndEnds) {
    std::string whole;
    {
        std::ifstream in(File("tone.avi"), std::ios::binary);
        whole.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::ofstream(File("cut.avi"), std::ios::binary) << whole.substr(0, whole.size() / 2);
    // Its first picture decodes, so it opens; reading stops where the cut is.
    Open("cut.avi");
    g_Clock = 5000000;
    ASSERT_TRUE(FramesUntil([] { return Count("video_end") == 1; }));
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(Count("video_end"), 1);
    EXPECT_EQ(Number("video_get_status"), 0);
}

}  // namespace
