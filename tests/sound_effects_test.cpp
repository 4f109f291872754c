// Effects on known signals, the effect structs' parameter rules, and the
// ramped gain of sounds and voices.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "runtime/values/SharedString.h"
#include "runtime/audio/Effects/AudioEffectStruct.h"
#include "runtime/audio/Effects/AudioEffects.h"
#include "runtime/audio/Effects/AudioGain.h"
#include "support/AudioWorld.h"
#include "support/ErrorCapture.h"

namespace {

// Runs an effect over a mono or interleaved signal and returns the result.
std::vector<float> Apply(AudioEffect& e, std::vector<float> signal, uint64_t channels = 1) {
    e.Process(signal.data(), channels, signal.size() / channels);
    return signal;
}

std::vector<float> Impulse(size_t n, size_t at = 0) {
    std::vector<float> v(n, 0.0f);
    v[at] = 1.0f;
    return v;
}

TEST(ParamRampTest, LandsOnTheTargetOnFrame721) {
    ParamRamp ramp;
    ramp.SetImmediate(0.0f);
    ramp.Request(1.0f);
    for (int frame = 1; frame <= 720; ++frame) {
        ramp.Advance();
        if (frame == 360) {
            EXPECT_NEAR(ramp.Current(), 0.5f, 1e-5);
        }
    }
    EXPECT_NEAR(ramp.Current(), 1.0f, 1e-4);
    ramp.Advance();
    EXPECT_EQ(ramp.Current(), 1.0f);
}

TEST(GainEffectTest, StartsAtItsGainAndSmoothsChanges) {
    const float params[] = {0.0f, 0.5f};
    GainEffect gain(params);
    std::vector<float> out = Apply(gain, std::vector<float>(4, 0.8f));
    EXPECT_FLOAT_EQ(out[0], 0.4f);
    gain.SetParam(1, 1.0f);
    out = Apply(gain, std::vector<float>(300, 1.0f));
    // The distance to the target shrinks by the coefficient every frame.
    EXPECT_NEAR(1.0f - out[99], 0.5f * std::pow(0.97415978f, 100.0f), 1e-4);
    EXPECT_NEAR((1.0f - out[99]) / 0.5f, 0.073f, 0.002f);
    EXPECT_LT(1.0f - out[299], 0.5f * 0.0005f);
    gain.SetParam(0, 1.0f);
    out = Apply(gain, {0.3f, -0.3f});
    EXPECT_FLOAT_EQ(out[0], 0.3f) << "bypassed";
}

TEST(BitcrusherEffectTest, HoldsEveryFactorthFrame) {
    const float params[] = {0.0f, 1.0f, 4.0f, 16.0f, 1.0f};
    BitcrusherEffect crush(params);
    std::vector<float> in = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f};
    std::vector<float> out = Apply(crush, in);
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(out[i], in[i - i % 4], 1e-4) << i;
}

TEST(BitcrusherEffectTest, QuantisesAsymmetrically) {
    struct Case { float resolution, gain, in, out; };
    const Case cases[] = {
        {2, 1, 0.3f, 0.0f},    // positive scale 1: round(0.3) = 0
        {2, 1, -0.3f, -0.5f},  // negative scale 2: round(-0.6) / 2
        {3, 1, 0.5f, 2.0f / 3.0f},
        {16, 3, 0.5f, 1.0f},   // the gain clamps to 1 before quantising
    };
    for (const Case& c : cases) {
        const float params[] = {0.0f, c.gain, 1.0f, c.resolution, 1.0f};
        BitcrusherEffect crush(params);
        EXPECT_NEAR(Apply(crush, {c.in})[0], c.out, 1e-6) << c.resolution << " " << c.in;
    }
}

TEST(BitcrusherEffectTest, BypassPassesInputWhileCaptureRuns) {
    const float params[] = {1.0f, 1.0f, 2.0f, 2.0f, 1.0f};
    BitcrusherEffect crush(params);
    std::vector<float> out = Apply(crush, {0.3f, -0.9f, 0.7f});
    EXPECT_FLOAT_EQ(out[0], 0.3f);
    EXPECT_FLOAT_EQ(out[1], -0.9f);
    EXPECT_FLOAT_EQ(crush.held[0], 0.7f);
    crush.SetParam(0, 0.0f);
    // Frame 3 of a factor-2 hold: the value captured at frame 2 is current.
    EXPECT_FLOAT_EQ(Apply(crush, {0.0f})[0], 1.0f);
}

TEST(DelayEffectTest, DelaysBy24001FramesAtHalfASecond) {
    AudioWorld world;  // 48 kHz stereo device
    const float params[] = {0.0f, 0.5f, 0.0f, 1.0f};
    DelayEffect delay(params);
    EXPECT_EQ(delay.line.frames, 240001u);
    std::vector<float> in(2 * 24010, 0.0f);
    in[0] = 1.0f;   // left impulse
    in[3] = 0.5f;   // right, one frame later
    std::vector<float> out = Apply(delay, in, 2);
    for (size_t f = 0; f < 24010; ++f) {
        const float left = f == 24001 ? 1.0f : 0.0f, right = f == 24002 ? 0.5f : 0.0f;
        ASSERT_FLOAT_EQ(out[2 * f], left) << f;
        ASSERT_FLOAT_EQ(out[2 * f + 1], right) << f;
    }
}

TEST(DelayEffectTest, FeedbackHalvesEachEcho) {
    AudioWorld world(AL_FORMAT_MONO_FLOAT32, 1000);  // a short line: 1 kHz mono
    const float params[] = {0.0f, 0.01f, 0.5f, 1.0f};
    DelayEffect delay(params);
    std::vector<float> out = Apply(delay, Impulse(40));
    EXPECT_NEAR(out[11], 1.0f, 1e-5);
    EXPECT_NEAR(out[22], 0.5f, 1e-5);
    EXPECT_NEAR(out[33], 0.25f, 1e-5);
    EXPECT_NEAR(out[12], 0.0f, 1e-5);
}

TEST(DelayEffectTest, TimeClampsToFiveSecondsAndStaysInsideTheLine) {
    AudioWorld world(AL_FORMAT_MONO_FLOAT32, 100);
    const float params[] = {0.0f, 7.0f, 0.0f, 1.0f};
    DelayEffect delay(params);
    EXPECT_EQ(delay.time.Current(), 5.0f);
    EXPECT_EQ(delay.line.frames, 501u);
    std::vector<float> out = Apply(delay, Impulse(1200));
    EXPECT_FLOAT_EQ(out[501], 1.0f);
    EXPECT_FLOAT_EQ(out[1002], 0.0f);
}

TEST(DelayEffectTest, ChannelsBeyondTheLineAreSilentWet) {
    AudioWorld world(AL_FORMAT_MONO_FLOAT32, 1000);
    const float params[] = {0.0f, 0.001f, 0.0f, 0.5f};
    DelayEffect delay(params);
    std::vector<float> out = Apply(delay, {0.8f, 0.8f, 0.8f, 0.8f}, 2);
    EXPECT_FLOAT_EQ(out[1], 0.4f);  // dry half only
    EXPECT_FLOAT_EQ(out[3], 0.4f);
}

float ToneGain(AudioEffect& filter, double hz, int rate) {
    std::vector<float> tone(rate / 10);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = (float)std::sin(2 * M_PI * hz * i / rate);
    std::vector<float> out = Apply(filter, tone);
    float peak = 0.0f;
    for (size_t i = out.size() / 2; i < out.size(); ++i) peak = std::max(peak, std::fabs(out[i]));
    return peak;
}

TEST(FilterEffectTest, HighPassKeepsTonesAndRemovesOffset) {
    AudioWorld world;
    const float params[] = {0.0f, 10.0f, 1.0f};
    HPF2Effect tonePass(params);
    EXPECT_NEAR(ToneGain(tonePass, 1000.0, 48000), 1.0f, 0.01f);
    HPF2Effect offset(params);
    std::vector<float> out = Apply(offset, std::vector<float>(48000, 0.5f));
    EXPECT_GT(out[0], 0.45f);
    EXPECT_LT(std::fabs(out[47999]), 0.01f);
}

TEST(FilterEffectTest, LowPassAttenuatesAboveItsCutoff) {
    AudioWorld world;
    const float params[] = {0.0f, 500.0f, 1.0f};
    LPF2Effect low(params);
    EXPECT_LT(ToneGain(low, 5000.0, 48000), 0.02f);
    LPF2Effect lowAgain(params);
    EXPECT_NEAR(ToneGain(lowAgain, 50.0, 48000), 1.0f, 0.02f);
}

TEST(FilterEffectTest, CutoffIsLimitedByTheOutputRate) {
    struct Case { int rate; float asked, cutoff; };
    const Case cases[] = {{48000, 30000, 20000}, {44100, 30000, 20000}, {32000, 30000, 16000}, {48000, 5, 10}};
    for (const Case& c : cases) {
        AudioWorld world(AL_FORMAT_STEREO_FLOAT32, c.rate);
        const float params[] = {0.0f, c.asked, 1.0f};
        HPF2Effect filter(params);
        EXPECT_EQ(filter.cutoff, c.cutoff) << c.rate;
        filter.SetParam(1, c.asked);
        filter.SetParam(2, 500.0f);
        Apply(filter, {0.0f});
        EXPECT_EQ(filter.cutoff, c.cutoff) << c.rate;
        EXPECT_EQ(filter.q, 100.0f);
    }
}

TEST(FilterEffectTest, BypassedFilterPassesInputAndKeepsItsHistory) {
    AudioWorld world;
    const float on[] = {1.0f, 1000.0f, 1.0f}, off[] = {0.0f, 1000.0f, 1.0f};
    LPF2Effect bypassed(on), live(off);
    std::vector<float> in = {0.5f, -0.25f, 0.75f, 0.1f};
    std::vector<float> passed = Apply(bypassed, in);
    Apply(live, in);
    EXPECT_EQ(passed, in);
    EXPECT_EQ(bypassed.y1[0], live.y1[0]);
    EXPECT_EQ(bypassed.x2[0], live.x2[0]);
}

TEST(ReverbEffectTest, FirstEchoOfAnImpulseComesFromTheShortestComb) {
    const float params[] = {0.0f, 0.5f, 0.5f, 1.0f};
    Reverb1Effect reverb(params);
    std::vector<float> in(2 * 1200, 0.0f);
    in[0] = 1.0f;
    std::vector<float> out = Apply(reverb, in, 2);
    for (int f = 0; f < 1116; ++f) ASSERT_EQ(out[2 * f], 0.0f) << f;
    EXPECT_FLOAT_EQ(out[2 * 1116], 0.015f);
    for (int f = 0; f < 1200; ++f) ASSERT_EQ(out[2 * f + 1], 0.0f) << "nothing entered the right side";
}

TEST(ReverbEffectTest, DryByDefaultAndMixRamps) {
    const float params[] = {0.0f, 0.5f, 0.5f, 0.0f};
    Reverb1Effect reverb(params);
    std::vector<float> in = {0.3f, -0.2f, 0.1f, 0.0f};
    EXPECT_EQ(Apply(reverb, in, 2), in);
    reverb.SetParam(3, 1.0f);
    for (int i = 0; i < 720; ++i) reverb.mix.Advance();
    reverb.mix.Advance();
    EXPECT_EQ(reverb.mix.Current(), 1.0f);
}

TEST(ReverbEffectTest, SizeAndDampMapToTheCombs) {
    const float params[] = {0.0f, 1.0f, 1.0f, 0.0f};
    Reverb1Effect reverb(params);
    EXPECT_FLOAT_EQ(reverb.combs[3].feedback, 0.98f);
    EXPECT_FLOAT_EQ(reverb.combs[12].damp1, 0.4f);
    EXPECT_FLOAT_EQ(reverb.combs[12].damp2, 0.6f);
    reverb.SetParam(1, 0.0f);
    Apply(reverb, {0.0f, 0.0f}, 2);
    EXPECT_FLOAT_EQ(reverb.combs[0].feedback, 0.7f);
    EXPECT_EQ(reverb.combs[8].length, 1139u);
    EXPECT_EQ(reverb.allPasses[7].length, 248u);
}

TEST(ReverbEffectTest, ChannelsBeyondTwoPassUnchanged) {
    const float params[] = {0.0f, 0.5f, 0.5f, 1.0f};
    Reverb1Effect reverb(params);
    std::vector<float> in(6 * 10, 0.25f);
    std::vector<float> out = Apply(reverb, in, 6);
    for (int f = 0; f < 10; ++f)
        for (int c = 2; c < 6; ++c) ASSERT_EQ(out[6 * f + c], 0.25f);
}

TEST(EffectFactory, UnknownTypesMakeNothing) {
    EXPECT_EQ(AudioEffect_Create(6, nullptr, 0), nullptr);
    EXPECT_EQ(AudioEffect_Create(-1, nullptr, 0), nullptr);
    EXPECT_EQ(AudioEffectStruct_Create(6), nullptr);
    std::unique_ptr<AudioEffect> gain(AudioEffect_Create(AUDIO_EFFECT_GAIN, nullptr, 0));
    EXPECT_NE(dynamic_cast<GainEffect*>(gain.get()), nullptr);
}

// ---- effect structs ---------------------------------------------------------

struct StructDeleter {
    void operator()(AudioEffectStruct* s) const { s->Free(false); }
};
using StructPtr = std::unique_ptr<AudioEffectStruct, StructDeleter>;

RValue Member(const AudioEffectStruct& s, const char* name) {
    RValue v = RValue_Undefined();
    EXPECT_TRUE(s.GetMember(name, &v)) << name;
    return v;
}

TEST(EffectStructTest, NewBitcrusherReadsItsDefaults) {
    StructPtr s(AudioEffectStruct_Create(AUDIO_EFFECT_BITCRUSHER));
    EXPECT_EQ(s->objectKind, OBJECT_KIND_AUDIO_EFFECT);
    EXPECT_STREQ(s->className, "BitcrusherEffect");
    EXPECT_EQ(Member(*s, "type").v32, 0);
    EXPECT_EQ(RValue_Kind(Member(*s, "bypass")), VALUE_BOOL);
    EXPECT_EQ(Member(*s, "bypass").real, 0.0);
    EXPECT_EQ(Member(*s, "gain").real, 1.0);
    EXPECT_EQ(Member(*s, "factor").v32, 1);
    EXPECT_EQ(Member(*s, "resolution").v32, 16);
    EXPECT_EQ(Member(*s, "mix").real, 1.0);
    RValue v;
    EXPECT_FALSE(s->GetMember("cutoff", &v));
}

struct WriteCase {
    int type;
    const char* member;
    double written;
    double readBack;
};

TEST(EffectStructTest, WritesAreConvertedAndClamped) {
    const WriteCase cases[] = {
        {AUDIO_EFFECT_BITCRUSHER, "factor", 250, 100}, {AUDIO_EFFECT_BITCRUSHER, "resolution", 1, 2},
        {AUDIO_EFFECT_BITCRUSHER, "resolution", 7.9, 7}, {AUDIO_EFFECT_BITCRUSHER, "gain", -2, 0},
        {AUDIO_EFFECT_DELAY, "time", 12, 5},           {AUDIO_EFFECT_DELAY, "mix", -3, 0},
        {AUDIO_EFFECT_HPF2, "cutoff", 5, 10},          {AUDIO_EFFECT_HPF2, "cutoff", 30000, 20000},
        {AUDIO_EFFECT_LPF2, "q", 0.2, 1},              {AUDIO_EFFECT_REVERB1, "size", 1.5, 1},
        {AUDIO_EFFECT_BITCRUSHER, "bypass", 0.6, 1},   {AUDIO_EFFECT_BITCRUSHER, "bypass", 0.5, 0},
    };
    AudioWorld world;
    for (const WriteCase& c : cases) {
        StructPtr s(AudioEffectStruct_Create(c.type));
        RValue v = RValue_Real(c.written);
        ASSERT_TRUE(s->SetMember(c.member, &v));
        RValue back = Member(*s, c.member);
        double got = RValue_Kind(back) == VALUE_INT32 ? back.v32 : back.real;
        EXPECT_DOUBLE_EQ(got, c.readBack) << c.member << " = " << c.written;
    }
    StructPtr s(AudioEffectStruct_Create(AUDIO_EFFECT_DELAY));
    RValue v = RValue_Real(1);
    EXPECT_FALSE(s->SetMember("type", &v)) << "read-only";
}

TEST(EffectStructTest, CutoffDependsOnTheOpenDevice) {
    AudioWorld world(AL_FORMAT_STEREO_FLOAT32, 22050);
    StructPtr high(AudioEffectStruct_Create(AUDIO_EFFECT_HPF2));
    RValue v = RValue_Real(30000);
    high->SetMember("cutoff", &v);
    EXPECT_EQ(Member(*high, "cutoff").real, 11025.0);
    AudioWorld other(AL_FORMAT_STEREO_FLOAT32, 32000);
    StructPtr low(AudioEffectStruct_Create(AUDIO_EFFECT_LPF2));
    EXPECT_EQ(Member(*low, "cutoff").real, 16000.0);
}

TEST(EffectStructTest, ValueThatDoesNotConvertRaisesAndChangesNothing) {
    ErrorCapture errors;
    StructPtr s(AudioEffectStruct_Create(AUDIO_EFFECT_GAIN));
    RValue text;
    RValue_InitStringCopy(&text, "loud");
    EXPECT_FALSE(s->SetMember("gain", &text));
    RValue_Free(&text);
    EXPECT_EQ(errors.messages().size(), 1u);
    EXPECT_EQ(Member(*s, "gain").real, 1.0);
}

TEST(EffectStructTest, WritesReachEveryInstance) {
    AudioWorld world;
    StructPtr s(AudioEffectStruct_Create(AUDIO_EFFECT_GAIN));
    AudioEffect* a = s->CreateInstance();
    AudioEffect* b = s->CreateInstance();
    RValue v = RValue_Real(0.25);
    s->SetMember("gain", &v);
    EXPECT_EQ(static_cast<GainEffect*>(a)->gain.Target(), 0.25f);
    EXPECT_EQ(static_cast<GainEffect*>(b)->gain.Target(), 0.25f);
    // A new instance starts at the stored value with nothing to smooth.
    AudioEffect* c = s->CreateInstance();
    EXPECT_EQ(static_cast<GainEffect*>(c)->gain.Current(), 0.25f);
    s->RemoveInstance(b);
    EXPECT_EQ(s->instances.size(), 2u);
    s->RemoveInstance(b);  // absent: nothing
    EXPECT_EQ(s->instances.size(), 2u);
}

// ---- ramped gain ----------------------------------------------------------------

class AudioGainTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestClock::Now() = 5000000;
        AudioClock_Set(&TestClock::Read);
    }
    void TearDown() override { AudioClock_Set(nullptr); }
    void Advance(int64_t ms) { TestClock::Now() += ms * 1000; }
};

TEST_F(AudioGainTest, FadesLinearlyInTime) {
    AudioGain g;
    AudioGain_Init(&g, 1.0f);
    AudioGain_Set(&g, 0.0f, 1000);
    Advance(250);
    AudioGain_Update(&g);
    EXPECT_FLOAT_EQ(AudioGain_Get(&g), 0.75f);
    Advance(750);
    AudioGain_Update(&g);
    EXPECT_EQ(AudioGain_Get(&g), 0.0f);
    Advance(500);
    AudioGain_Update(&g);
    EXPECT_EQ(AudioGain_Get(&g), 0.0f);
}

TEST_F(AudioGainTest, JumpsAndNewFadesStartFromTheLastEvaluation) {
    AudioGain g;
    AudioGain_Init(&g, 0.4f);
    AudioGain_Update(&g);
    EXPECT_FLOAT_EQ(AudioGain_Get(&g), 0.4f) << "no fade: the init value stays";
    AudioGain_Set(&g, 0.9f, -5);
    EXPECT_FLOAT_EQ(AudioGain_Get(&g), 0.9f);
    AudioGain_Update(&g);
    EXPECT_FLOAT_EQ(AudioGain_Get(&g), 0.9f);

    AudioGain_Set(&g, 0.1f, 800);
    Advance(400);
    AudioGain_Update(&g);
    EXPECT_FLOAT_EQ(AudioGain_Get(&g), 0.5f);
    Advance(200);  // no update: the new fade starts from 0.5, not from 0.3
    AudioGain_Set(&g, 1.0f, 100);
    Advance(50);
    AudioGain_Update(&g);
    EXPECT_FLOAT_EQ(AudioGain_Get(&g), 0.75f);
}

}  // namespace
