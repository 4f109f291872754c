// The software mixer on known inputs: panning, distance, gain ramps,
// resampling, start delay, buffer ends, queues and output conversion.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/AudioWorld.h"

namespace {

std::vector<float> Ramp(int n, float scale = 0.001f) {
    std::vector<float> v(n);
    for (int i = 0; i < n; ++i) v[i] = (i + 1) * scale;
    return v;
}

constexpr float kHalfPower = 0.70710677f;

TEST(MixerPanning, StereoTableAndLookup) {
    AudioWorld world;
    EXPECT_EQ(world.Channels(), 2);
    EXPECT_EQ(Mixer_LutPosition(1.0f, 0.0f), 0);    // straight ahead
    EXPECT_EQ(Mixer_LutPosition(0.0f, 1.0f), 128);  // right
    EXPECT_EQ(Mixer_LutPosition(-1.0f, 0.0f), 256); // behind
    EXPECT_EQ(Mixer_LutPosition(0.0f, -1.0f), 384); // left
    EXPECT_EQ(Mixer_LutPosition(0.0f, 0.0f), 0);
    const float* ahead = world.device->panning[0];
    EXPECT_NEAR(ahead[SPEAKER_FRONT_LEFT], kHalfPower, 1e-6);
    EXPECT_NEAR(ahead[SPEAKER_FRONT_RIGHT], kHalfPower, 1e-6);
    EXPECT_NEAR(world.device->panning[128][SPEAKER_FRONT_RIGHT], 1.0f, 1e-6);
    EXPECT_NEAR(world.device->panning[128][SPEAKER_FRONT_LEFT], 0.0f, 1e-6);
    EXPECT_NEAR(world.device->panning[384][SPEAKER_FRONT_LEFT], 1.0f, 1e-6);
}

TEST(MixerPanning, LayoutsBySurroundFormat) {
    struct Case { int format, channels, lfeChannel; };
    const Case cases[] = {{AL_FORMAT_MONO16, 1, -1}, {AL_FORMAT_QUAD32, 4, -1}, {AL_FORMAT_51CHN16, 6, 3},
                          {AL_FORMAT_61CHN32, 7, 3}, {AL_FORMAT_71CHN8, 8, 3}};
    for (const Case& c : cases) {
        AudioWorld world(c.format);
        EXPECT_EQ(world.Channels(), c.channels) << std::hex << c.format;
        if (c.lfeChannel >= 0) {
            EXPECT_EQ(world.device->speakerMap[c.lfeChannel], SPEAKER_LFE);
        }
        float sum = 0.0f;
        for (float g : world.device->panning[77]) sum += g * g;
        EXPECT_NEAR(sum, 1.0f, 1e-5) << "each direction keeps its power";
    }
}

struct PlacedCase {
    const char* what;
    float x, y, z;
    float left, right;  // expected gains
};

TEST(MixerParams, DistanceAndDirection) {
    AudioWorld world;
    unsigned s = world.Source(world.Buffer(Ramp(10)), false);
    alSourcei(s, AL_SOURCE_RELATIVE, 0);
    alSourcef(s, AL_MAX_DISTANCE, 100.0f);
    const PlacedCase cases[] = {
        {"ahead at the reference distance", 0, 0, -1, kHalfPower, kHalfPower},
        {"at the listener", 0, 0, 0, kHalfPower, kHalfPower},
        {"ahead at 10: inverse clamped 0.1", 0, 0, -10, 0.1f * kHalfPower, 0.1f * kHalfPower},
        {"ahead at 1000: clamped to 100", 0, 0, -1000, 0.01f * kHalfPower, 0.01f * kHalfPower},
        {"right at 10", 10, 0, 0, 0.0f, 0.1f},
        {"left at 10", -10, 0, 0, 0.1f, 0.0f},
    };
    for (const PlacedCase& c : cases) {
        alSource3f(s, AL_POSITION, c.x, c.y, c.z);
        float gains[MIXER_MAX_CHANNELS], doppler = 0;
        Mixer_CalcSourceParams(world.Record(s), world.context, world.device, 1.0f, gains, &doppler, true);
        EXPECT_NEAR(gains[0], c.left, 1e-6) << c.what;
        EXPECT_NEAR(gains[1], c.right, 1e-6) << c.what;
        EXPECT_FLOAT_EQ(doppler, 1.0f) << c.what;
    }
}

TEST(MixerParams, ConeLimitsAndDoppler) {
    AudioWorld world;
    unsigned s = world.Source(world.Buffer(Ramp(10)), false);
    SourceRecord* r = world.Record(s);
    alSource3f(s, AL_POSITION, 0, 0, -1);
    alSource3f(s, AL_DIRECTION, 0, 0, -1);  // facing away from the listener: 180 degrees
    alSourcef(s, AL_CONE_INNER_ANGLE, 90.0f);
    alSourcef(s, AL_CONE_OUTER_ANGLE, 270.0f);
    alSourcef(s, AL_CONE_OUTER_GAIN, 0.0f);
    float gains[MIXER_MAX_CHANNELS], doppler = 0;
    Mixer_CalcSourceParams(r, world.context, world.device, 1.0f, gains, &doppler, true);
    EXPECT_NEAR(gains[0], 0.5f * kHalfPower, 1e-6);  // halfway through the cone

    alSource3f(s, AL_DIRECTION, 0, 0, 0);
    alSourcef(s, AL_MIN_GAIN, 0.9f);
    alSource3f(s, AL_POSITION, 0, 0, -10);
    Mixer_CalcSourceParams(r, world.context, world.device, 1.0f, gains, &doppler, true);
    EXPECT_NEAR(gains[0], 0.9f * kHalfPower, 1e-6);  // attenuation 0.1 raised to the minimum

    // Moving towards the listener at a tenth of the speed of sound.
    alSource3f(s, AL_VELOCITY, 0, 0, 34.33f);
    Mixer_CalcSourceParams(r, world.context, world.device, 1.0f, gains, &doppler, true);
    EXPECT_NEAR(doppler, 343.3f / (343.3f - 34.33f), 1e-4);
    alSourcef(s, AL_SOURCE_DOPPLER_FACTOR, 0.0f);
    Mixer_CalcSourceParams(r, world.context, world.device, 1.0f, gains, &doppler, true);
    EXPECT_FLOAT_EQ(doppler, 1.0f);
}

TEST(MixerParams, AttenuationModels) {
    AudioWorld world;
    unsigned s = world.Source(world.Buffer(Ramp(10)), false);
    alSourcei(s, AL_SOURCE_RELATIVE, 0);
    alSource3f(s, AL_POSITION, 0, 0, -4);
    alSourcef(s, AL_REFERENCE_DISTANCE, 2.0f);
    alSourcef(s, AL_MAX_DISTANCE, 10.0f);
    alSourcef(s, AL_ROLLOFF_FACTOR, 1.0f);
    struct Case { int model; float attenuation; };
    const Case cases[] = {
        {AL_INVERSE_DISTANCE, 0.5f},
        {AL_LINEAR_DISTANCE, 1.0f - 2.0f / 8.0f},
        {AL_EXPONENT_DISTANCE, 0.5f},
        {AL_INVERSE_DISTANCE_FADED, std::pow(6.0f / 8.0f, 0.4f) * 0.5f},
        {0, 1.0f},
    };
    for (const Case& c : cases) {
        alSourcei(s, AL_DISTANCE_MODEL, c.model);
        float gains[MIXER_MAX_CHANNELS], doppler;
        Mixer_CalcSourceParams(world.Record(s), world.context, world.device, 1.0f, gains, &doppler, true);
        EXPECT_NEAR(gains[0] / kHalfPower, c.attenuation, 1e-5) << std::hex << c.model;
    }
}

TEST(MixerPeriod, DirectSourcePlaysItsSamplesAndStopsAtItsEnd) {
    AudioWorld world;
    std::vector<float> sound = Ramp(100);
    unsigned s = world.Source(world.Buffer(sound));
    alSourcePlay(s);
    std::vector<float> out = world.Mix(160);
    for (int i = 0; i < 100; ++i) {
        ASSERT_FLOAT_EQ(out[2 * i], sound[i]) << i;
        ASSERT_FLOAT_EQ(out[2 * i + 1], sound[i]) << i;
    }
    for (int i = 100; i < 160; ++i) ASSERT_EQ(out[2 * i], 0.0f) << "silent after the end";
    int state = 0;
    alGetSourcei(s, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_STOPPED);
    EXPECT_EQ(world.Record(s)->positionFrame, 0u);
}

TEST(MixerPeriod, GainChangesRampOverOnePeriod) {
    AudioWorld world;
    unsigned s = world.Source(world.Buffer(std::vector<float>(1000, 1.0f)));
    alSourcePlay(s);
    std::vector<float> first = world.Mix(100);
    EXPECT_FLOAT_EQ(first[0], 1.0f) << "a sound starts at its gain, without a fade";
    alSourcef(s, AL_GAIN, 0.5f);
    std::vector<float> second = world.Mix(100);
    for (int t = 0; t < 100; ++t) ASSERT_NEAR(second[2 * t], 1.0f - 0.5f * t / 100.0f, 1e-5) << t;
    std::vector<float> third = world.Mix(100);
    EXPECT_FLOAT_EQ(third[0], 0.5f);
    EXPECT_FLOAT_EQ(third[199], 0.5f);
}

TEST(MixerPeriod, PitchAndRateResampleLinearly) {
    AudioWorld world;
    std::vector<float> sound = Ramp(400);
    unsigned fast = world.Source(world.Buffer(sound));
    alSourcef(fast, AL_PITCH, 2.0f);
    alSourcePlay(fast);
    std::vector<float> out = world.Mix(50);
    for (int i = 0; i < 50; ++i) ASSERT_FLOAT_EQ(out[2 * i], sound[2 * i]) << i;
    EXPECT_EQ(world.Record(fast)->positionFrame, 100u);  // two frames per output frame

    alSourceStop(fast);
    unsigned half = world.Source(world.Buffer(sound, 1, 24000));
    alSourcePlay(half);
    out = world.Mix(50);
    for (int i = 0; i < 24; ++i) {
        ASSERT_FLOAT_EQ(out[4 * i], sound[i]) << i;
        ASSERT_NEAR(out[4 * i + 2], (sound[i] + sound[i + 1]) / 2, 1e-6) << i;
    }
    EXPECT_EQ(world.Record(half)->positionFrame, 25u);
}

TEST(MixerPeriod, SourceStartedAfterTheLastMixBeginsLaterInThePeriod) {
    AudioWorld world;
    unsigned s = world.Source(world.Buffer(std::vector<float>(48000, 0.5f)));
    world.Mix(1600);  // sets the last-mix stamp
    QVOpenAL_SetFrameStamp(Mixer_GetLastMixStamp() + 10000);  // 10 ms later
    alSourcePlay(s);
    std::vector<float> out = world.Mix(1600);
    for (int i = 0; i < 480; ++i) ASSERT_EQ(out[2 * i], 0.0f) << i;
    for (int i = 480; i < 1600; ++i) ASSERT_FLOAT_EQ(out[2 * i], 0.5f) << i;
    EXPECT_EQ(world.Record(s)->positionFrame, 1120u);
}

TEST(MixerPeriod, SourceStartedBetweenMixAndAdvanceIsNotMoved) {
    AudioWorld world;
    unsigned s = world.Source(world.Buffer(Ramp(500)));
    std::vector<float> out(200);
    Mixer_MixPeriod(world.device, out.data(), 100, true);
    alSourcePlay(s);  // after the period was mixed
    Mixer_AdvanceSources(world.device, 100);
    EXPECT_EQ(world.Record(s)->positionFrame, 0u);
    out = world.Mix(100);
    EXPECT_FLOAT_EQ(out[0], 0.001f) << "the sound starts from its first frame";
}

TEST(MixerPeriod, LoopingWrapsKeepingTheOvershoot) {
    AudioWorld world;
    std::vector<float> sound = Ramp(30);
    unsigned s = world.Source(world.Buffer(sound));
    alSourcei(s, AL_LOOPING, 1);
    alSourcef(s, AL_PITCH, 2.0f);
    world.Record(s)->positionFrame = 20;
    alSourcePlay(s);
    std::vector<float> out = world.Mix(10);
    const int expected[] = {20, 22, 24, 26, 28, 0, 2, 4, 6, 8};
    for (int i = 0; i < 10; ++i) ASSERT_FLOAT_EQ(out[2 * i], sound[expected[i]]) << i;
    EXPECT_EQ(world.Record(s)->positionFrame, 10u);
    int state = 0;
    alGetSourcei(s, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_PLAYING);
}

TEST(MixerPeriod, QueuedBuffersPlayBackToBack) {
    AudioWorld world;
    std::vector<float> a = Ramp(60), b = Ramp(60, -0.001f);
    unsigned ids[2] = {world.Buffer(a), world.Buffer(b)};
    unsigned s = 0;
    alGenSources(1, &s);
    alSourcei(s, AL_SOURCE_DIRECT, 1);
    alSourceQueueBuffers(s, 2, ids);
    alSourcePlay(s);
    std::vector<float> out = world.Mix(100);
    for (int i = 0; i < 60; ++i) ASSERT_FLOAT_EQ(out[2 * i], a[i]);
    for (int i = 60; i < 100; ++i) ASSERT_FLOAT_EQ(out[2 * i], b[i - 60]);
    int processed = 0;
    alGetSourcei(s, AL_BUFFERS_PROCESSED, &processed);
    EXPECT_EQ(processed, 1);
    EXPECT_EQ(world.Record(s)->current->id, ids[1]);
    world.Mix(100);
    alGetSourcei(s, AL_BUFFERS_PROCESSED, &processed);
    EXPECT_EQ(processed, 2);
    int state = 0;
    alGetSourcei(s, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_STOPPED);
}

TEST(MixerPeriod, SixteenBitOutputClampsAndTruncates) {
    AudioWorld world(AL_FORMAT_STEREO16);
    unsigned s = world.Source(world.Buffer({1.5f, -1.5f, 0.5f, -0.00002f}));
    alSourcePlay(s);
    int16_t out[8] = {};
    ASSERT_TRUE(Mixer_MixPeriod(world.device, out, 4, true));
    EXPECT_EQ(out[0], 32767);
    EXPECT_EQ(out[2], -32768);
    EXPECT_EQ(out[4], 16384);
    EXPECT_EQ(out[6], 0);
}

TEST(MixerPeriod, StereoSourceOnAMonoDeviceAddsHalfOfEachChannel) {
    AudioWorld world(AL_FORMAT_MONO_FLOAT32);
    unsigned s = world.Source(world.Buffer({0.2f, 0.6f, 0.4f, 0.0f}, 2));
    alSourcePlay(s);
    std::vector<float> out = world.Mix(2);
    EXPECT_FLOAT_EQ(out[0], 0.4f);
    EXPECT_FLOAT_EQ(out[1], 0.2f);
}

TEST(MixerPeriod, ChannelFactorsOfStereoSources) {
    EXPECT_EQ(Mixer_ChannelFactor(1, 6, 0, 5), 1.0f);
    EXPECT_EQ(Mixer_ChannelFactor(2, 2, 0, 1), 0.0f);
    EXPECT_EQ(Mixer_ChannelFactor(2, 4, 1, 3), 1.0f);
    EXPECT_EQ(Mixer_ChannelFactor(2, 6, 0, 2), 0.5f);
    EXPECT_EQ(Mixer_ChannelFactor(2, 6, 1, 5), 1.0f);
    EXPECT_EQ(Mixer_ChannelFactor(2, 8, 0, 6), 1.0f);
    EXPECT_EQ(Mixer_ChannelFactor(2, 8, 0, 7), 0.0f);
    EXPECT_EQ(Mixer_ChannelFactor(2, 7, 1, 5), 1.0f);  // a 6.1 output is not silent
    EXPECT_EQ(Mixer_ChannelFactor(4, 2, 0, 0), 0.0f);
}

TEST(MixerPeriod, UnmixableFormatIsReportedOnceAndStaysSilent) {
    AudioWorld world;
    ConsoleCapture console;
    std::vector<double> data(64, 0.5);
    unsigned b = 0;
    alGenBuffers(1, &b);
    alBufferData(b, AL_FORMAT_MONO_DOUBLE, data.data(), (int)(data.size() * sizeof(double)), 48000);
    unsigned s = world.Source(b);
    alSourcePlay(s);
    std::vector<float> out = world.Mix(16);
    world.Mix(16);
    for (float v : out) ASSERT_EQ(v, 0.0f);
    ASSERT_EQ(console.Lines().size(), 1u);
    EXPECT_EQ(console.Lines()[0], "no mixing function for 1 source channels 8 source bytes\n");
    EXPECT_EQ(world.Record(s)->positionFrame, 32u) << "it still advances";
}

TEST(MixerPeriod, SourcesOutsideTheDeviceMaskAreNotMixed) {
    AudioWorld world;
    unsigned s = world.Source(world.Buffer(Ramp(100)));
    alContextSetPlayMask(2);
    alSourcePlay(s);
    std::vector<float> out = world.Mix(10);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(world.Record(s)->positionFrame, 0u);
    alSourceSetMask(s, 3);
    out = world.Mix(10);
    EXPECT_FLOAT_EQ(out[0], 0.001f);
}

TEST(MixerPeriod, NothingIsWrittenWithoutAContext) {
    AudioWorld world;
    alcMakeContextCurrent(nullptr);
    float out[4] = {9, 9, 9, 9};
    EXPECT_FALSE(Mixer_MixPeriod(world.device, out, 2, true));
    EXPECT_EQ(out[0], 9.0f);
    EXPECT_EQ(Mixer_GetLastMixStamp(), 0);
    alcMakeContextCurrent(world.context);
}

}  // namespace
