// Audio tracks of a playing sequence: the voice of a key starts when the
// head enters the key, at the head's offset into it, and stops when the
// head leaves it, when the instance pauses and when it goes.
#include "runtime/audio/Audio_EngineState.h"
#include "runtime/rooms/Room_Layers.h"
#include "runtime/seqplayback/SeqPlayback.h"
#include "runtime/sequences/SequenceTable.h"
#include "support/SoundEngineKit.h"

namespace {

DataWriter::DataFile OneSound() {
    DataWriter::DataFile f;
    DataWriter::Sound tone;
    tone.name = "snd_tone";
    tone.audoIndex = 0;
    f.raw.push_back(DataWriter::SoundChunk({tone}));
    f.raw.push_back(DataWriter::AudioDataChunk({DataWriter::WaveImage16(SoundEngineTone(48000, 8000), 1, 48000)}));
    return f;
}

class SeqPlaybackAudio : public SoundEngineTest {
protected:
    void TearDown() override {
        Sequences_FreeAll();
        SoundEngineTest::TearDown();
    }
};

}  // namespace

TEST_F(SeqPlaybackAudio, AKeyStartsItsVoiceAtTheHeadsOffsetAndStopsItOnLeaving) {
    Start(OneSound());
    if (Audio_IsNoAudio()) GTEST_SKIP() << "no audio device here";
    CSequence* s = Sequence_Create();
    s->length = 100, s->loopmode = 0, s->playbackSpeed = 30, s->playbackSpeedType = 0;  // 30 a second
    CSequenceTrack* track = Track_Create(TRACK_AUDIO);
    auto* map = new ChannelMap(1);
    auto* key = new CTrackKeyBase(KEY_AUDIO);
    key->channel = 0;
    key->soundIndex = 0;
    map->Insert(0, key);
    ASSERT_TRUE(track->keyframeStore->AddKeyframe(10, 60, false, false, map));
    s->AddTrackFront(track);

    CLayerSequenceElement element;
    element.sequenceIndex = s->index;
    element.headPosition = 11.5f;
    ASSERT_TRUE(SequenceElement_Setup(nullptr, &element));
    CSequenceInstance* inst = SequenceInstance_Get(element.instanceId);
    ASSERT_NE(inst, nullptr);

    // The game runs at 30 frames a second: one head frame per update.
    SequenceElement_Update(&element, false);
    EXPECT_FLOAT_EQ(inst->headPosition, 12.5f);
    ASSERT_EQ(inst->audioMap.used, 1);
    const AudioEmitterEntry& entry = inst->audioMap.First()->value;
    ASSERT_GE(entry.emitter, 0);
    const int32_t voice = entry.voice;
    ASSERT_GE(voice, 0);
    EXPECT_TRUE(Audio_IsPlaying(voice));
    EXPECT_NEAR(Audio_GetTrackPos(voice), 2.5 / 30, 1e-3);
    ASSERT_NE(inst->firstNode, nullptr);
    EXPECT_EQ(inst->firstNode->soundIndex, voice);

    // Moving on inside the key keeps the voice.
    SequenceElement_Update(&element, false);
    EXPECT_EQ(inst->audioMap.First()->value.voice, voice);

    // Paused: the voice pauses; resumed: it plays on.
    SequenceInstance_Pause(inst);
    EXPECT_TRUE(Audio_IsPaused(voice));
    SequenceInstance_Resume(inst);
    EXPECT_FALSE(Audio_IsPaused(voice));

    // Past the key's end the voice stops.
    inst->headPosition = 69.5f;
    SequenceElement_Update(&element, false);
    EXPECT_EQ(inst->audioMap.First()->value.voice, -1);
    EXPECT_FALSE(Audio_IsPlaying(voice));

    // Back into the key: a new voice; the element's teardown stops it and frees the emitter.
    inst->headPosition = 20;
    SequenceElement_Update(&element, false);
    const int32_t again = inst->audioMap.First()->value.voice;
    const int32_t emitter = inst->audioMap.First()->value.emitter;
    ASSERT_GE(again, 0);
    SequenceElement_Teardown(nullptr, &element);
    EXPECT_FALSE(Audio_IsPlaying(again));
    EXPECT_FALSE(Audio_EmitterExists(emitter));
    EXPECT_EQ(SequenceInstance_TableCount(), 0);
    EXPECT_EQ(element.instanceId, -1);
}
