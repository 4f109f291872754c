// The OpenAL-style layer: parameter rules, invalid states, queues, buffers
// and the WAVE loader.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/MemoryManager.h"
#include "support/AudioWorld.h"
#include "support/EnvironmentOverride.h"

namespace {

class OpenALLayer : public ::testing::Test {
protected:
    AudioWorld world;
    std::vector<float> tone = std::vector<float>(100, 0.25f);
};

// A RIFF WAVE image from chunks given as (tag, body).
std::vector<uint8_t> Wave(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& chunks) {
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    for (const auto& [tag, body] : chunks) {
        out.insert(out.end(), tag.begin(), tag.end());
        uint32_t n = (uint32_t)body.size();
        for (int i = 0; i < 4; ++i) out.push_back((uint8_t)(n >> (8 * i)));
        out.insert(out.end(), body.begin(), body.end());
        if (n & 1) out.push_back(0);
    }
    return out;
}

std::vector<uint8_t> FormatChunk(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
    std::vector<uint8_t> f(16, 0);
    auto put16 = [&](int at, uint16_t v) { f[at] = (uint8_t)v; f[at + 1] = (uint8_t)(v >> 8); };
    auto put32 = [&](int at, uint32_t v) { for (int i = 0; i < 4; ++i) f[at + i] = (uint8_t)(v >> (8 * i)); };
    put16(0, tag);
    put16(2, channels);
    put32(4, rate);
    put32(8, rate * channels * bits / 8);
    put16(12, (uint16_t)(channels * bits / 8));
    put16(14, bits);
    return f;
}

TEST_F(OpenALLayer, SourceFloatParametersFollowTheirRules) {
    unsigned s = world.Source(world.Buffer(tone));
    struct Case { int parameter; float value; int error; float stored; };
    const Case cases[] = {
        {AL_PITCH, 0.0f, AL_NO_ERROR, 0.001f},
        {AL_PITCH, 2.5f, AL_NO_ERROR, 2.5f},
        {AL_MAX_GAIN, 1.5f, AL_INVALID_VALUE, 1.0f},
        {AL_CONE_OUTER_ANGLE, 361.0f, AL_INVALID_VALUE, 360.0f},
        {AL_SOURCE_DOPPLER_FACTOR, 1.2f, AL_INVALID_VALUE, 1.0f},
        {AL_ROLLOFF_FACTOR, -0.5f, AL_INVALID_VALUE, 1.0f},
        {AL_REFERENCE_DISTANCE, 7.0f, AL_NO_ERROR, 7.0f},
    };
    for (const Case& c : cases) {
        alSourcef(s, c.parameter, c.value);
        EXPECT_EQ(alGetError(), c.error) << std::hex << c.parameter;
        float out = -1.0f;
        alGetSourcef(s, c.parameter, &out);
        EXPECT_FLOAT_EQ(out, c.stored) << std::hex << c.parameter;
    }
    alSourcef(s, 0x9999, 1.0f);
    EXPECT_EQ(alGetError(), AL_INVALID_ENUM);
}

TEST_F(OpenALLayer, NegativeGainIsRefusedAndGainReadsWhatWasApplied) {
    unsigned s = world.Source(world.Buffer(tone));
    alSourcef(s, AL_GAIN, -1.0f);
    EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
    EXPECT_FLOAT_EQ(world.Record(s)->gain, 1.0f);
    // AL_GAIN reads the gain of the last period, copied by the mixer.
    alSourcef(s, AL_GAIN, 0.5f);
    float g = 0.0f;
    alGetSourcef(s, AL_GAIN, &g);
    EXPECT_FLOAT_EQ(g, 1.0f);
    alSourcePlay(s);
    world.Mix(64);
    alGetSourcef(s, AL_GAIN, &g);
    EXPECT_FLOAT_EQ(g, 0.5f);
}

TEST_F(OpenALLayer, UnknownSourcesSetNoErrorExceptOnReads) {
    alSourcef(999, AL_GAIN, 0.5f);
    alSourcePlay(999);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    int out = 0;
    alGetSourcei(999, AL_SOURCE_STATE, &out);
    EXPECT_EQ(alGetError(), AL_INVALID_NAME);
    unsigned s = world.Source(world.Buffer(tone));
    alGetSourcei(s, AL_SOURCE_STATE, nullptr);
    EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
    // The second read finds the error cleared.
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(OpenALLayer, BufferCanOnlyChangeWhenInitialOrStopped) {
    unsigned a = world.Buffer(tone), b = world.Buffer(tone);
    unsigned s = world.Source(a);
    alSourcePlay(s);
    alSourcei(s, AL_BUFFER, (int)b);
    EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
    EXPECT_EQ(world.Record(s)->current->id, a);
    world.Record(s)->positionFrame = 40;
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, (int)b);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    EXPECT_EQ(world.Record(s)->current->id, b);
    EXPECT_EQ(world.Record(s)->positionFrame, 0u);
    int has = -1;
    alGetSourcei(s, AL_BUFFER, &has);
    EXPECT_EQ(has, 1);  // whether a buffer is set, not its id
}

TEST_F(OpenALLayer, DeletedSourcesComeBackWithTheirSettings) {
    unsigned s = world.Source(world.Buffer(tone));
    alSourcef(s, AL_GAIN, 0.3f);
    alSourcef(s, AL_PITCH, 1.7f);
    alSource3f(s, AL_POSITION, 1.0f, 2.0f, 3.0f);
    alDeleteSources(1, &s);
    EXPECT_EQ(world.Record(s), nullptr);
    unsigned again = 0;
    alGenSources(1, &again);
    EXPECT_EQ(again, s);
    SourceRecord* r = world.Record(again);
    EXPECT_FLOAT_EQ(r->gain, 0.3f);
    EXPECT_FLOAT_EQ(r->pitch, 1.7f);
    EXPECT_FLOAT_EQ(r->position[2], 3.0f);
    unsigned fresh = 0;
    alGenSources(1, &fresh);
    EXPECT_EQ(fresh, s + 1);
}

TEST_F(OpenALLayer, QueueAndUnqueueCountBuffers) {
    unsigned a = world.Buffer(tone), b = world.Buffer(tone);
    unsigned s = 0;
    alGenSources(1, &s);
    unsigned ids[3] = {a, 0, b};
    alSourceQueueBuffers(s, 3, ids);
    int queued = 0, processed = -1;
    alGetSourcei(s, AL_BUFFERS_QUEUED, &queued);
    EXPECT_EQ(queued, 2);
    EXPECT_EQ(world.Record(s)->current->id, a);

    // One processed buffer cannot give two.
    world.Record(s)->buffersProcessed = 1;
    unsigned out[2] = {0, 0};
    alSourceUnqueueBuffers(s, 2, out);
    EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
    alGetSourcei(s, AL_BUFFERS_QUEUED, &queued);
    EXPECT_EQ(queued, 2);

    alSourceUnqueueBuffers(s, 1, out);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    EXPECT_EQ(out[0], a);
    alGetSourcei(s, AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(s, AL_BUFFERS_PROCESSED, &processed);
    EXPECT_EQ(queued, 1);
    EXPECT_EQ(processed, 0);
    EXPECT_EQ(world.Record(s)->current, nullptr);  // it was the current buffer

    // A buffer already in a queue is not linked into a second one.
    unsigned other = 0;
    alGenSources(1, &other);
    alSourceQueueBuffers(other, 1, &b);
    EXPECT_EQ(alGetError(), AL_INVALID_OPERATION);
    alGetSourcei(other, AL_BUFFERS_QUEUED, &queued);
    EXPECT_EQ(queued, 0);
}

TEST_F(OpenALLayer, StopMarksEveryQueuedBufferProcessed) {
    unsigned ids[2] = {world.Buffer(tone), world.Buffer(tone)};
    unsigned s = 0;
    alGenSources(1, &s);
    alSourceQueueBuffers(s, 2, ids);
    alSourcePlay(s);
    alSourceStop(s);
    int state = 0, processed = 0;
    alGetSourcei(s, AL_SOURCE_STATE, &state);
    alGetSourcei(s, AL_BUFFERS_PROCESSED, &processed);
    EXPECT_EQ(state, AL_STOPPED);
    EXPECT_EQ(processed, 2);
}

TEST_F(OpenALLayer, OffsetsSeekWithinTheBufferAndReadWhilePlaying) {
    unsigned s = world.Source(world.Buffer(tone, 1, 100));  // 1 s at 100 Hz
    alSourcef(s, AL_SEC_OFFSET, 0.5f);
    EXPECT_EQ(world.Record(s)->positionFrame, 50u);
    alSourcef(s, AL_SAMPLE_OFFSET, 5000.0f);
    EXPECT_EQ(world.Record(s)->positionFrame, 100u);  // clamped to the length
    alSourcef(s, AL_SAMPLE_OFFSET, 25.0f);
    int frames = -1;
    alGetSourcei(s, AL_SAMPLE_OFFSET, &frames);
    EXPECT_EQ(frames, 0);  // not playing yet
    alSourcePlay(s);
    float seconds = 0.0f;
    alGetSourcef(s, AL_SEC_OFFSET, &seconds);
    alGetSourcei(s, AL_SAMPLE_OFFSET, &frames);
    EXPECT_FLOAT_EQ(seconds, 0.25f);
    EXPECT_EQ(frames, 25);
}

TEST_F(OpenALLayer, BufferDataChecksInOrder) {
    unsigned b = 0;
    alGenBuffers(1, &b);
    uint8_t bytes[16] = {};
    struct Case { unsigned id; int format; int size; int error; };
    const Case cases[] = {
        {b + 50, AL_FORMAT_STEREO16, 8, AL_INVALID_NAME},
        {b, AL_FORMAT_STEREO16, 0, AL_INVALID_VALUE},
        {b, AL_FORMAT_QUAD32, 8, AL_INVALID_ENUM},
        {b, AL_FORMAT_STEREO16, 6, AL_INVALID_VALUE},  // not whole 4-byte frames
        {b, AL_FORMAT_STEREO16, 8, AL_NO_ERROR},
    };
    for (const Case& c : cases) {
        alBufferData(c.id, c.format, bytes, c.size, 22050);
        EXPECT_EQ(alGetError(), c.error) << std::hex << c.format << " size " << c.size;
    }
    int value = 0;
    alGetBufferi(b, AL_BITS, &value);
    EXPECT_EQ(value, 16);
    alGetBufferi(b, AL_CHANNELS, &value);
    EXPECT_EQ(value, 2);
    alGetBufferi(b, AL_SIZE, &value);
    EXPECT_EQ(value, 8);
    alGetBufferi(b, AL_FREQUENCY, &value);
    EXPECT_EQ(value, 22050);
    EXPECT_TRUE(alIsBuffer(b));
    EXPECT_FALSE(alIsBuffer(0));
}

TEST_F(OpenALLayer, BufferHeldByALiveSourceIsNotDeleted) {
    unsigned b = world.Buffer(tone);
    unsigned s = world.Source(b);
    alSourcePlay(s);
    alDeleteBuffers(1, &b);
    EXPECT_EQ(alGetError(), AL_INVALID_OPERATION);
    EXPECT_TRUE(alIsBuffer(b));
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, 0);
    alDeleteBuffers(1, &b);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    EXPECT_FALSE(alIsBuffer(b));
}

TEST_F(OpenALLayer, OwnedBufferDataAndNamesAreFreedWithTheBuffer) {
    unsigned b = 0;
    alGenBuffers(1, &b);
    void* data = MemoryManager_Alloc(64);
    alBufferData(b, AL_FORMAT_MONO16, data, 64, 8000);
    alBufferTakeData(b);
    alBufferSetName(b, "first");
    alBufferSetName(b, "music.ogg");
    EXPECT_STREQ(Context_FindBuffer(world.context, b)->name, "music.ogg");
    alDeleteBuffers(1, &b);  // the sanitizer run shows nothing leaks or double-frees
    EXPECT_FALSE(alIsBuffer(b));
}

TEST_F(OpenALLayer, ListenerRejectsBadValues) {
    alListenerf(AL_GAIN, -0.1f);
    EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
    alListener3f(AL_ORIENTATION, 0, 0, 0);
    EXPECT_EQ(alGetError(), AL_INVALID_ENUM);
    const float orientation[6] = {0, 0, 1, 0, 1, 0};
    alListenerfv(AL_ORIENTATION, orientation);
    EXPECT_FLOAT_EQ(world.context->listenerAt[2], 1.0f);
    EXPECT_FLOAT_EQ(world.context->listenerUp[1], 1.0f);
    alDistanceModel(0xD009);
    EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
    alDistanceModel(AL_INVERSE_DISTANCE);
    EXPECT_EQ(world.context->distanceModel, AL_INVERSE_DISTANCE);
}

TEST_F(OpenALLayer, ContextQueries) {
    ConsoleCapture console;
    EXPECT_STREQ(alcGetString(world.device, ALC_DEVICE_SPECIFIER), "QVOpenAL Device");
    EXPECT_EQ(alcGetString(nullptr, ALC_DEVICE_SPECIFIER), nullptr);
    EXPECT_EQ(alcGetString(world.device, 0x1234), nullptr);
    EXPECT_TRUE(console.Saw("QVOpenAl alcGetIntegerv currently does not support parameter 4660\n"));
    int samples = -1;
    alcGetIntegerv(world.device, ALC_CAPTURE_SAMPLES, 1, &samples);
    EXPECT_EQ(samples, 0);
    EXPECT_EQ(alcGetContextsDevice(world.context), world.device);
}

TEST_F(OpenALLayer, WaveImagesGiveABufferOnlyWhenWholeAndPcm) {
    std::vector<uint8_t> pcm(8, 0x10);
    auto good = Wave({{"LIST", {1, 2, 3}}, {"fmt ", FormatChunk(1, 2, 22050, 16)}, {"data", pcm}});
    unsigned id = QVOpenAL_BufferFromWaveImage(good.data(), (int)good.size());
    ASSERT_NE(id, 0u);
    int value = 0;
    alGetBufferi(id, AL_FREQUENCY, &value);
    EXPECT_EQ(value, 22050);
    alGetBufferi(id, AL_SIZE, &value);
    EXPECT_EQ(value, 8);

    auto dataFirst = Wave({{"data", pcm}, {"fmt ", FormatChunk(1, 2, 22050, 16)}});
    auto floatTag = Wave({{"fmt ", FormatChunk(3, 1, 48000, 32)}, {"data", pcm}});
    auto shortFormat = Wave({{"fmt ", std::vector<uint8_t>(12, 0)}, {"data", pcm}});
    auto oddBits = Wave({{"fmt ", FormatChunk(1, 1, 48000, 24)}, {"data", std::vector<uint8_t>(6, 0)}});
    auto noData = Wave({{"fmt ", FormatChunk(1, 1, 48000, 16)}});
    auto truncated = good;
    truncated.resize(truncated.size() - 3);  // the data chunk no longer fits
    auto notWave = good;
    std::memcpy(notWave.data() + 8, "AVI ", 4);
    for (const auto* image : {&dataFirst, &floatTag, &shortFormat, &oddBits, &noData, &truncated, &notWave})
        EXPECT_EQ(QVOpenAL_BufferFromWaveImage(image->data(), (int)image->size()), 0u);
    EXPECT_EQ(QVOpenAL_BufferFromWaveImage(good.data(), 3), 0u);
    EXPECT_EQ(QVOpenAL_BufferFromWaveImage(nullptr, 100), 0u);
}

TEST_F(OpenALLayer, PcmBuffersNeedOneOrTwoChannelsOfEightOrSixteenBits) {
    int16_t pcm[4] = {};
    EXPECT_NE(QVOpenAL_BufferFromPCM(pcm, 8, 2, 16, 44100.9), 0u);
    EXPECT_EQ(QVOpenAL_BufferFromPCM(pcm, 8, 3, 16, 44100), 0u);
    EXPECT_EQ(QVOpenAL_BufferFromPCM(pcm, 8, 1, 12, 44100), 0u);
    EXPECT_EQ(QVOpenAL_BufferFromPCM(pcm, 8, 1, 16, 0), 0u);
}

TEST(OpenALFormats, BytesAndChannels) {
    struct Case { int format, bytes, channels; };
    const Case cases[] = {{AL_FORMAT_MONO8, 1, 1},         {AL_FORMAT_STEREO16, 2, 2},
                          {AL_FORMAT_51CHN32, 4, 6},       {AL_FORMAT_61CHN16, 2, 7},
                          {AL_FORMAT_QUAD16_LOKI, 2, 4},   {AL_FORMAT_STEREO_DOUBLE, 8, 2},
                          {0x1234, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(alFormatBytes(c.format), c.bytes) << std::hex << c.format;
        EXPECT_EQ(alFormatChannels(c.format), c.channels) << std::hex << c.format;
    }
}

TEST(OpenALContext, CallsWithoutAContextDoNothing) {
    alcMakeContextCurrent(nullptr);
    alGetError();
    unsigned id = 77;
    alGenSources(1, &id);
    EXPECT_EQ(id, 77u);
    EXPECT_FALSE(alIsBuffer(1));
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST(OpenALContext, InitRefusesHalfGivenArgumentsAndASecondStart) {
    EnvironmentRestore restore;
    EnvironmentOverride::Set("KV_HEADLESS", "1");
    int attributes[1] = {0};
    EXPECT_FALSE(QVOpenAL_Init("x", nullptr));
    EXPECT_FALSE(QVOpenAL_Init(nullptr, attributes));
    ASSERT_TRUE(QVOpenAL_Init(nullptr, nullptr));
    EXPECT_FALSE(QVOpenAL_Init(nullptr, nullptr));
    EXPECT_NE(alcGetCurrentContext(), nullptr);
    QVOpenAL_Shutdown();
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    EXPECT_TRUE(QVOpenAL_Init(nullptr, nullptr));
    QVOpenAL_Shutdown();
}

}  // namespace
