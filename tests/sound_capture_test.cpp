// Audio capture: the ring that holds captured samples, the packet
// conversion to 16,000 Hz mono 16-bit, capture devices fed with known
// samples, the recording builtins and their asynchronous event, SDL's
// capture on its dummy driver, and the audio debug overlay's drawing.
#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "runtime/buffers/Buffer_Manager.h"
#include "runtime/buffers/IBuffer.h"
#include "runtime/datastructures/Support_Data_Structures.h"
#include "runtime/graphics/Frame.h"
#include "runtime/audio/Audio_DebugOverlay.h"
#include "runtime/audio/Audio_EngineState.h"
#include "runtime/audio/Audio_Recording.h"
#include "runtime/audio/QVOpenAL/ALCdevice_capture.h"
#include "runtime/audio/QVOpenAL/RingBuffer.h"
#include "support/EnvironmentOverride.h"
#include "support/SoundEngineKit.h"

namespace {

std::vector<uint8_t> Bytes(int n, int first) {
    std::vector<uint8_t> b((size_t)n);
    for (int i = 0; i < n; ++i) b[(size_t)i] = (uint8_t)(first + i);
    return b;
}

// ---- The ring --------------------------------------------------------------------------

TEST(CaptureRing, HoldsOneByteLessThanItsSizeAndDropsWhatDoesNotFit) {
    RingBuffer* ring = RingBuffer_Create(8);
    ASSERT_NE(ring, nullptr);
    std::vector<uint8_t> in = Bytes(10, 1);
    EXPECT_EQ(RingBuffer_Write(ring, in.data(), 10), 7);
    EXPECT_EQ(RingBuffer_Available(ring), 7);
    EXPECT_EQ(RingBuffer_Free(ring), 0);
    EXPECT_EQ(RingBuffer_Write(ring, in.data(), 3), 0) << "a full ring takes nothing";

    uint8_t out[10] = {};
    EXPECT_EQ(RingBuffer_Read(ring, out, 4), 4);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), Bytes(4, 1));
    EXPECT_EQ(RingBuffer_Free(ring), 4);
    EXPECT_EQ(RingBuffer_Read(ring, out, 10), 3) << "a read gives what is held";
    EXPECT_EQ(std::vector<uint8_t>(out, out + 3), Bytes(3, 5));
    EXPECT_EQ(RingBuffer_Read(ring, out, 10), 0);
    RingBuffer_Destroy(ring);
}

TEST(CaptureRing, ReadsAndWritesAcrossTheEndKeepTheByteOrder) {
    // Against a plain queue: random sizes make writes and reads cross the
    // end of the data at every offset.
    RingBuffer* ring = RingBuffer_Create(13);
    ASSERT_NE(ring, nullptr);
    std::deque<uint8_t> model;
    std::mt19937 random(7);
    uint8_t next = 0;
    for (int step = 0; step < 2000; ++step) {
        int n = (int)(random() % 16);
        if (random() % 2) {
            std::vector<uint8_t> in((size_t)n);
            for (uint8_t& b : in) b = next++;
            int taken = RingBuffer_Write(ring, in.data(), n);
            ASSERT_EQ(taken, std::min(n, 12 - (int)model.size()));
            model.insert(model.end(), in.begin(), in.begin() + taken);
            next = (uint8_t)(next - (n - taken));  // what was dropped comes again
        } else {
            std::vector<uint8_t> out((size_t)n);
            int got = RingBuffer_Read(ring, out.data(), n);
            ASSERT_EQ(got, std::min(n, (int)model.size()));
            for (int i = 0; i < got; ++i) {
                ASSERT_EQ(out[(size_t)i], model.front()) << "step " << step;
                model.pop_front();
            }
        }
        ASSERT_EQ(RingBuffer_Available(ring), (int)model.size());
    }
    RingBuffer_Destroy(ring);
}

TEST(CaptureRing, RefusesUnusableSizesAndNullRings) {
    EXPECT_EQ(RingBuffer_Create(1), nullptr);
    EXPECT_EQ(RingBuffer_Create(-5), nullptr);
    uint8_t b[4] = {};
    EXPECT_EQ(RingBuffer_Write(nullptr, b, 4), 0);
    EXPECT_EQ(RingBuffer_Read(nullptr, b, 4), 0);
    EXPECT_EQ(RingBuffer_Available(nullptr), 0);
}

// ---- Packet conversion -----------------------------------------------------------------

struct ConvertCase {
    const char* what;
    int channels, bits, rate, frames;
    int expected;  // samples made, or the error
};

TEST(CaptureConversion, SampleCountsByInputFormat) {
    const ConvertCase cases[] = {
        {"16 kHz mono 16-bit, unchanged", 1, 16, 16000, 300, 300},
        {"48 kHz mono float, a third", 1, 32, 48000, 480, 160},
        {"48 kHz stereo float, a third", 2, 32, 48000, 480, 160},
        // step trunc(44100 / 16000 x 16384) = 45158: ceil(480 x 16384 / 45158)
        {"44.1 kHz mono float", 1, 32, 44100, 480, 175},
        {"16 kHz float, one for one", 1, 32, 16000, 100, 100},
        {"8 kHz float, doubled", 1, 32, 8000, 100, 200},
        {"three channels", 3, 32, 48000, 480, -1},
        {"8-bit", 1, 8, 16000, 480, -1},
        {"stereo 16-bit", 2, 16, 16000, 480, -1},
        {"no rate", 1, 32, 0, 480, -1},
        {"more samples than room", 1, 32, 8000, 2048, -2},
    };
    std::vector<float> input(2 * 4096, 0.25f);
    std::vector<int16_t> out(2048);
    for (const ConvertCase& c : cases)
        EXPECT_EQ(Capture_ConvertPacket(input.data(), c.frames, c.channels, c.bits, c.rate, out.data(), 2048),
                  c.expected)
            << c.what;
}

TEST(CaptureConversion, SampleValues) {
    // 48 kHz mono: every third frame, x 32767 and truncated.
    std::vector<float> mono(480);
    for (size_t i = 0; i < mono.size(); ++i) mono[i] = (float)std::sin(0.01 * (double)i) * 0.9f;
    std::vector<int16_t> out(2048);
    ASSERT_EQ(Capture_ConvertPacket(mono.data(), 480, 1, 32, 48000, out.data(), 2048), 160);
    for (int k = 0; k < 160; ++k) ASSERT_EQ(out[(size_t)k], (int16_t)std::trunc(mono[3 * (size_t)k] * 32767.0f));

    // Stereo: the mean of left and right.
    const float stereo[] = {0.5f, -0.25f, 1.0f, 1.0f, -1.0f, 0.0f};
    ASSERT_EQ(Capture_ConvertPacket(stereo, 3, 2, 32, 16000, out.data(), 2048), 3);
    EXPECT_EQ(out[0], (int16_t)std::trunc((0.5f * 32767.0f + -0.25f * 32767.0f) * 0.5f));
    EXPECT_EQ(out[1], 32767);
    EXPECT_EQ(out[2], -16383);

    // Out-of-range input is held at the ends instead of wrapping.
    const float loud[] = {1.5f, -3.0f, NAN};
    ASSERT_EQ(Capture_ConvertPacket(loud, 3, 1, 32, 16000, out.data(), 2048), 3);
    EXPECT_EQ(out[0], 32767);
    EXPECT_EQ(out[1], -32768);
    EXPECT_EQ(out[2], -32768);

    // 16-bit mono is copied as it is.
    const int16_t pcm[] = {1, -2, 32767, -32768};
    ASSERT_EQ(Capture_ConvertPacket(pcm, 4, 1, 16, 16000, out.data(), 2048), 4);
    EXPECT_EQ(std::vector<int16_t>(out.begin(), out.begin() + 4), std::vector<int16_t>(pcm, pcm + 4));
}

// ---- Capture devices fed by the test -------------------------------------------------

// A capture device whose packets the test hands in.
class FixtureCapture : public ALCdevice_capture {
public:
    FixtureCapture(int rate = 16000, int channels = 1, int bits = 16) {
        SetInputFormat(rate, channels, bits);
        ++Live();
    }
    ~FixtureCapture() override { --Live(); }
    void OpenCapture(int, int bytes) override { MakeRing(2 * bytes); }
    void Feed(const std::vector<int16_t>& samples) {
        for (size_t at = 0; at < samples.size(); at += 256)
            TakePacket(samples.data() + at, (int)std::min<size_t>(256, samples.size() - at), false);
    }
    static int& Live() {
        static int live = 0;
        return live;
    }
};

std::vector<int16_t> Ramp(int n, int first) {
    std::vector<int16_t> s((size_t)n);
    for (int i = 0; i < n; ++i) s[(size_t)i] = (int16_t)((first + i * 7) % 30000 - 15000);
    return s;
}

std::vector<int16_t> ReadAllCaptured(ALCdevice_struct* device) {
    std::vector<int16_t> out((size_t)device->CapturedAvailable());
    device->ReadCaptured(out.data(), (int)out.size());
    return out;
}

TEST(CaptureDevice, StoresWhatIsRecordedAndSilenceWhileRecordingIsOff) {
    FixtureCapture device;
    device.OpenCapture(16000, 32000);
    std::vector<int16_t> first = Ramp(500, 3);
    device.Feed(first);
    EXPECT_EQ(ReadAllCaptured(&device), std::vector<int16_t>(500, 0)) << "recording off stores silence";

    alcCaptureStart(&device);
    device.Feed(first);
    int held = 0;
    alcGetIntegerv(&device, ALC_CAPTURE_SAMPLES, 1, &held);
    EXPECT_EQ(held, 500);
    std::vector<int16_t> back(500);
    alcCaptureSamples(&device, back.data(), 500);
    EXPECT_EQ(back, first);

    // A packet the system marks as silent is stored as silence.
    device.TakePacket(first.data(), 100, true);
    EXPECT_EQ(ReadAllCaptured(&device), std::vector<int16_t>(100, 0));
}

TEST(CaptureDevice, AFullRingKeepsTheOldestSamplesAndLosesTheRest) {
    FixtureCapture device;
    device.OpenCapture(16000, 32000);  // 64,000 bytes: 31,999 whole samples at most
    device.CaptureOn();
    std::vector<int16_t> twoAndAHalfSeconds = Ramp(40000, 11);
    device.Feed(twoAndAHalfSeconds);
    EXPECT_EQ(device.CapturedAvailable(), 31999);
    std::vector<int16_t> back = ReadAllCaptured(&device);
    EXPECT_EQ(back, std::vector<int16_t>(twoAndAHalfSeconds.begin(), twoAndAHalfSeconds.begin() + 31999));
}

TEST(CaptureDevice, UnusablePacketsAreDroppedWithALine) {
    ConsoleCapture console;
    FixtureCapture threeChannels(48000, 3, 32);
    threeChannels.OpenCapture(16000, 32000);
    threeChannels.CaptureOn();
    std::vector<float> packet(3 * 480, 0.5f);
    threeChannels.TakePacket(packet.data(), 480, false);
    EXPECT_EQ(threeChannels.CapturedAvailable(), 0);
    EXPECT_TRUE(console.Saw("Unhandled input format : 3 channels, 32 bits per sample\n"));

    // More than 8,192 bytes in one packet is more than the device takes.
    FixtureCapture floats(48000, 1, 32);
    floats.OpenCapture(16000, 32000);
    floats.CaptureOn();
    std::vector<float> big(2049, 0.5f);
    floats.TakePacket(big.data(), 2049, false);
    EXPECT_EQ(floats.CapturedAvailable(), 0);
    floats.TakePacket(big.data(), 2048, false);
    EXPECT_EQ(floats.CapturedAvailable(), 683);
}

// ---- Recording through the engine --------------------------------------------------------

// Three capture devices; "Broken Mic" cannot be opened. The devices opened
// are kept by name so that the test can feed them.
struct FixtureBackend {
    static std::map<std::string, FixtureCapture*>& Opened() {
        static std::map<std::string, FixtureCapture*> opened;
        return opened;
    }
    static const char* List() { return "Fixture Mic\0Second Mic\0Broken Mic\0"; }
    static ALCdevice_struct* Open(const char* name) {
        if (ALCdevice_FindCaptureDevice(List(), name) < 0 || std::strcmp(name, "Broken Mic") == 0) return nullptr;
        auto* device = new FixtureCapture;
        device->OpenCapture(16000, 32000);
        Opened()[name] = device;
        return device;
    }
};
const CaptureBackend kFixtureBackend = {&FixtureBackend::List, &FixtureBackend::Open};
const char kNothing[2] = {0, 0};
const CaptureBackend kNoDevices = {[]() { return kNothing; }, [](const char*) -> ALCdevice_struct* { return nullptr; }};

// Two sounds: a named one of 0.1 s and a nameless one of 10 ms.
DataWriter::DataFile OverlayFile() {
    DataWriter::DataFile f;
    DataWriter::Sound a, b;
    a.name = "snd_a";
    a.fileName = "hum.wav";
    a.audoIndex = 0;
    b.name = "snd_b";
    b.fileName = "";
    b.audoIndex = 1;
    f.raw.push_back(DataWriter::SoundChunk({a, b}));
    f.raw.push_back(DataWriter::AudioDataChunk({DataWriter::WaveImage16(SoundEngineTone(4800), 1, 48000),
                                                DataWriter::WaveImage16(SoundEngineTone(480), 1, 48000)}));
    return f;
}

struct RecordingEvent {
    int32_t kind;
    AsyncPayload payload;
    std::vector<int16_t> samples;  // the buffer's bytes as they were during the event
    double Number(const char* key) const {
        const AsyncPayloadEntry* e = payload.Find(key);
        return e ? e->number : -12345.0;
    }
};

class SoundRecording : public SoundEngineTest {
protected:
    void SetUp() override {
        SoundEngineTest::SetUp();
        FixtureBackend::Opened().clear();
        ALCdevice_SetCaptureBackend(&kFixtureBackend);
        AsyncRequest_SetBufferReleaser(&Buffer_DeleteByIndex);
    }
    void TearDown() override {
        SoundEngineTest::TearDown();
        ALCdevice_SetCaptureBackend(nullptr);
        EnvironmentOverride::RestoreAll();
    }
    void StartEngine() {
        Start(OverlayFile());
        AsyncRequest_SetDeliveryCallback(&SoundRecording::Deliver, this);
    }
    std::vector<RecordingEvent> Events() {
        events_.clear();
        AsyncRequest_ProcessPending();
        return events_;
    }
    FixtureCapture* Mic(const char* name) { return FixtureBackend::Opened()[name]; }

private:
    static void Deliver(int32_t kind, const AsyncPayload& payload, void* user) {
        RecordingEvent e{kind, payload, {}};
        const AsyncPayloadEntry* buffer = payload.Find("buffer_id");
        if (IBuffer* b = buffer ? Buffer_GetByIndex((int32_t)buffer->number) : nullptr)
            e.samples.assign(reinterpret_cast<const int16_t*>(b->data),
                             reinterpret_cast<const int16_t*>(b->data) + b->usedSize / 2);
        static_cast<SoundRecording*>(user)->events_.push_back(e);
    }
    std::vector<RecordingEvent> events_;
};

std::string MapText(int32_t map, const char* key) {
    RValue k;
    RValue_InitStringCopy(&k, key);
    CDS_Map* m = DsMap_Lookup(map);
    DsHashNode* node = m ? m->Find(&k) : nullptr;
    RValue_Free(&k);
    if (!node) return "<missing>";
    if (RValue_Kind(node->value) == VALUE_STRING) return RValue_Text(&node->value);
    return std::to_string((int)node->value.real);
}

TEST_F(SoundRecording, WithoutCaptureDevicesEveryCallSaysSoAndAnswersMinusOne) {
    ALCdevice_SetCaptureBackend(&kNoDevices);
    StartEngine();
    // Before any count the list is empty, whatever the system has.
    EXPECT_EQ(CallReal("audio_start_recording", {N(0)}), -1);
    EXPECT_TRUE(Saw("audio_start_recording: device 0 not available\n"));
    EXPECT_EQ(CallReal("audio_get_recorder_count"), 0);
    EXPECT_EQ(CallReal("audio_start_recording", {N(3)}), -1);
    EXPECT_TRUE(Saw("audio_start_recording: device 3 out of range\n"));
    EXPECT_EQ(CallReal("audio_get_recorder_info", {N(0)}), -1);
    EXPECT_TRUE(Saw("audio_get_recorder_info: device 0 no longer attached\n"));
    EXPECT_EQ(CallReal("audio_get_recorder_info", {N(-1)}), -1);
    EXPECT_TRUE(Saw("audio_get_recorder_info: device -1 not available\n"));
    EXPECT_EQ(CallReal("audio_stop_recording", {N(2)}), -1);
    EXPECT_TRUE(Saw("audio_stop_recording : recorder 2 is not currently recording\n"));
}

TEST_F(SoundRecording, RecorderInfoDescribesEachListedDevice) {
    StartEngine();
    ASSERT_EQ(CallReal("audio_get_recorder_count"), 3);
    int32_t map = (int32_t)CallReal("audio_get_recorder_info", {N(1)});
    ASSERT_GE(map, 0);
    EXPECT_EQ(MapText(map, "name"), "Second Mic");
    EXPECT_EQ(MapText(map, "index"), "1");
    EXPECT_EQ(MapText(map, "data_format"), "4");
    EXPECT_EQ(MapText(map, "sample_rate"), "16000");
    EXPECT_EQ(MapText(map, "channels"), "0");
    DsMap_DestroyIndex(map);
}

TEST_F(SoundRecording, StartingAndStoppingRecordings) {
    StartEngine();
    ASSERT_EQ(CallReal("audio_get_recorder_count"), 3);
    EXPECT_EQ(CallReal("audio_start_recording", {N(0)}), 0);
    EXPECT_EQ(CallReal("audio_start_recording", {N(0)}), -1);
    EXPECT_TRUE(Saw("audio_start_recording: device 0 already recording\n"));
    EXPECT_EQ(CallReal("audio_start_recording", {N(1)}), 1);
    ASSERT_NE(Mic("Fixture Mic"), nullptr);
    EXPECT_TRUE(Mic("Fixture Mic")->Recording());

    // A device that cannot be opened leaves no slot behind.
    EXPECT_EQ(CallReal("audio_start_recording", {N(2)}), -1);
    EXPECT_TRUE(Saw("audio_start_recording : Unable to open recording device 'Broken Mic'\n"));
    EXPECT_EQ(g_Audio.recordings.Get(2), nullptr);

    // Stopping closes the device; its slot is taken again by the next start.
    EXPECT_EQ(FixtureCapture::Live(), 2);
    EXPECT_EQ(CallReal("audio_stop_recording", {N(0)}), 0);
    EXPECT_EQ(FixtureCapture::Live(), 1);
    EXPECT_EQ(CallReal("audio_stop_recording", {N(0)}), -1);
    EXPECT_EQ(CallReal("audio_start_recording", {N(0)}), 0);

    // Shutting the engine down closes whatever still records.
    Audio_Shutdown();
    EXPECT_EQ(FixtureCapture::Live(), 0);
}

TEST_F(SoundRecording, EachTenthOfASecondReachesScriptsAsEvent73WithTheRecordedBytes) {
    StartEngine();
    ASSERT_EQ(CallReal("audio_get_recorder_count"), 3);
    ASSERT_EQ(CallReal("audio_start_recording", {N(0)}), 0);
    ASSERT_EQ(CallReal("audio_start_recording", {N(1)}), 1);
    FixtureCapture* mic = Mic("Fixture Mic");
    ASSERT_NE(mic, nullptr);

    // Exactly 0.1 s is not yet more than a tenth.
    std::vector<int16_t> heard = Ramp(1600, 1);
    mic->Feed(heard);
    Frame();
    EXPECT_TRUE(Events().empty());

    std::vector<int16_t> more = Ramp(700, 5000);
    mic->Feed(more);
    heard.insert(heard.end(), more.begin(), more.end());
    Frame();
    std::vector<RecordingEvent> events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, ASYNC_EVENT_AUDIO_RECORDING);
    EXPECT_EQ(events[0].Number("channel_index"), 0);
    EXPECT_EQ(events[0].Number("data_len"), 2 * 2300);
    EXPECT_EQ(events[0].samples, heard);
    // The buffer goes once the event has been dispatched.
    EXPECT_EQ(Buffer_GetByIndex((int32_t)events[0].Number("buffer_id")), nullptr);
    EXPECT_EQ(mic->CapturedAvailable(), 0);

    // The second recording delivers on its own channel index.
    Mic("Second Mic")->Feed(Ramp(2000, 9));
    Frame();
    events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Number("channel_index"), 1);
    EXPECT_EQ(events[0].samples, Ramp(2000, 9));
}

TEST_F(SoundRecording, OneSecondOfCaptureAddsUpToOneSecondOfBytes) {
    StartEngine();
    ASSERT_EQ(CallReal("audio_get_recorder_count"), 3);
    ASSERT_EQ(CallReal("audio_start_recording", {N(0)}), 0);
    FixtureCapture* mic = Mic("Fixture Mic");
    double delivered = 0;
    std::vector<int16_t> all, received;
    for (int frame = 0; frame < 50; ++frame) {  // 20 ms frames, 320 samples each
        std::vector<int16_t> part = Ramp(320, frame * 320);
        all.insert(all.end(), part.begin(), part.end());
        mic->Feed(part);
        Frame();
        for (const RecordingEvent& e : Events()) {
            EXPECT_GT(e.Number("data_len"), 3200) << "each event holds more than 0.1 s";
            delivered += e.Number("data_len");
            received.insert(received.end(), e.samples.begin(), e.samples.end());
        }
    }
    EXPECT_EQ(delivered + 2.0 * mic->CapturedAvailable(), 32000);
    EXPECT_GT(delivered, 32000 - 3200 - 1);
    EXPECT_EQ(received, std::vector<int16_t>(all.begin(), all.begin() + (long)received.size()));
}

TEST_F(SoundRecording, StopRecordingAnswersUnderNoAudio) {
    Audio_SetNoAudio(true);
    StartEngine();
    EXPECT_EQ(RValue_Kind(Call("audio_get_recorder_count")), (uint32_t)VALUE_UNDEFINED);
    EXPECT_EQ(RValue_Kind(Call("audio_start_recording", {N(0)})), (uint32_t)VALUE_UNDEFINED);
    EXPECT_EQ(CallReal("audio_stop_recording", {N(0)}), -1);
    EXPECT_TRUE(Saw("audio_stop_recording : recorder 0 is not currently recording\n"));
}

// SDL's own capture: with no system device there is nothing to list; the
// dummy driver offers one device that captures silence in real time.
TEST_F(SoundRecording, SdlCaptureOnTheDummyDriverDeliversSilence) {
    ALCdevice_SetCaptureBackend(nullptr);
    StartEngine();
    EXPECT_EQ(CallReal("audio_get_recorder_count"), 0) << "headless runs have no capture device";

    EnvironmentOverride::Set("KV_HEADLESS", nullptr);
    EnvironmentOverride::Set("SDL_AUDIODRIVER", "dummy");
    ASSERT_EQ(CallReal("audio_get_recorder_count"), 1);
    int32_t map = (int32_t)CallReal("audio_get_recorder_info", {N(0)});
    EXPECT_FALSE(MapText(map, "name").empty());
    DsMap_DestroyIndex(map);
    ASSERT_EQ(CallReal("audio_start_recording", {N(0)}), 0);

    std::vector<RecordingEvent> events;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (events.empty() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        Frame();
        events = Events();
    }
    ASSERT_EQ(events.size(), 1u);
    EXPECT_GT(events[0].Number("data_len"), 3200);
    EXPECT_EQ(events[0].samples, std::vector<int16_t>(events[0].samples.size(), 0));
    EXPECT_EQ(CallReal("audio_stop_recording", {N(0)}), 0);
}

// ---- The audio debug overlay ---------------------------------------------------------------

struct DrawCall {
    bool rect;
    float x, y, w, h;
    uint32_t colour;
    std::string text;
};

// Every character is 6 pixels wide: w3 = 18, w5 = 30, w8 = 48.
struct OverlayRecorder {
    std::vector<DrawCall> calls;
    AudioOverlayDrawer Drawer() {
        AudioOverlayDrawer d;
        d.user = this;
        d.textWidth = [](void*, const char* text) { return (int32_t)(6 * std::strlen(text)); };
        d.text = [](void* user, float x, float y, uint32_t, uint32_t colour, const char* text) {
            static_cast<OverlayRecorder*>(user)->calls.push_back({false, x, y, 0, 0, colour, text});
        };
        d.rect = [](void* user, float x, float y, float w, float h, uint32_t colour) {
            static_cast<OverlayRecorder*>(user)->calls.push_back({true, x, y, w, h, colour, ""});
        };
        return d;
    }
    std::vector<DrawCall> Row(float y) const {
        std::vector<DrawCall> row;
        for (const DrawCall& c : calls)
            if (c.y == y) row.push_back(c);
        return row;
    }
};

using SoundOverlay = SoundRecording;

TEST_F(SoundOverlay, WithNothingPlayedOnlyTheTitlesAreDrawn) {
    Start(OverlayFile());
    OverlayRecorder r;
    Audio_DrawDebugOverlay(r.Drawer());
    ASSERT_EQ(r.calls.size(), 2u) << "sources that never played get no row";
    EXPECT_EQ(r.calls[0].text, "Audio Debug!");
    EXPECT_EQ(r.calls[0].x, 10);
    EXPECT_EQ(r.calls[0].y, 100);
    EXPECT_EQ(r.calls[1].text, "Active Sources");
    EXPECT_EQ(r.calls[1].y, 114);
    EXPECT_EQ(r.calls[1].colour, 0xFFFFFFFFu);
}

TEST_F(SoundOverlay, RowsShowEachSourceInItsStateColourWithItsQueue) {
    Start(OverlayFile());
    double playing = CallReal("audio_play_sound", {N(0), N(1), N(0)});
    double paused = CallReal("audio_play_sound", {N(0), N(1), N(0)});
    double ended = CallReal("audio_play_sound", {N(1), N(1), N(0)});
    ASSERT_GE(playing, 0);
    ASSERT_GE(ended, 0);
    Call("audio_pause_sound", {N(paused)});
    // A source of the layer that no voice holds, with two queued buffers.
    std::vector<int16_t> pcm = SoundEngineTone(4800);
    unsigned buffers[2] = {}, queued = 0;
    alGenBuffers(2, buffers);
    for (unsigned b : buffers) alBufferData(b, AL_FORMAT_MONO16, pcm.data(), (int)pcm.size() * 2, 48000);
    alGenSources(1, &queued);
    alSourceQueueBuffers(queued, 2, buffers);
    alSourcePlay(queued);
    Frame();
    Frame();  // the short sound has ended: its source is stopped
    OverlayRecorder r;
    Audio_DrawDebugOverlay(r.Drawer());

    // Row 1: the playing voice, white; columns at 10, +18 x 4, +30, +96.
    std::vector<DrawCall> row = r.Row(128);
    ASSERT_EQ(row.size(), 7u) << "a source without a queue has no strip";
    const float xs[] = {10, 28, 46, 64, 82, 112, 208};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(row[(size_t)i].x, xs[i]) << "column " << i;
        EXPECT_EQ(row[(size_t)i].colour, 0xFFFFFFFFu) << "column " << i;
    }
    EXPECT_EQ(row[0].text, std::to_string(g_Audio.sourceIds[0]));
    EXPECT_EQ(row[1].text, std::to_string(g_Audio.sounds.Get(0)->alBuffer));
    EXPECT_EQ(row[4].text, "65536");
    EXPECT_EQ(row[5].text, "hum.wav   ");
    EXPECT_EQ(row[6].text, "00000780") << "1,920 frames played";

    // Row 2: paused, yellow; row 3: stopped, red, its nameless buffer shown as none.
    std::vector<DrawCall> second = r.Row(142), third = r.Row(156);
    ASSERT_EQ(second.size(), 7u);
    EXPECT_EQ(second[0].colour, 0xFF00FFFFu);
    EXPECT_EQ(second[6].text, "00000000");
    ASSERT_EQ(third.size(), 7u);
    EXPECT_EQ(third[0].colour, 0xFF0000FFu);
    EXPECT_EQ(third[5].text, "none      ");

    // Row 4: the queued source, tied to no voice, with its strip: a box per
    // buffer in the row colour with the buffer's id, and the marker at the
    // play position in the current buffer.
    std::vector<DrawCall> fourth = r.Row(170);
    ASSERT_EQ(fourth.size(), 7u + 5u);
    EXPECT_EQ(fourth[0].text, std::to_string(queued));
    EXPECT_EQ(fourth[1].text, "-1");
    EXPECT_EQ(fourth[3].text, "2");
    EXPECT_EQ(fourth[5].text, "none      ");
    const unsigned position = (unsigned)std::stoul(fourth[6].text, nullptr, 16);
    const DrawCall& box1 = fourth[7];
    EXPECT_TRUE(box1.rect);
    EXPECT_EQ(box1.x, 256);
    EXPECT_EQ(box1.w, 100);
    EXPECT_EQ(box1.h, 14);
    EXPECT_EQ(box1.colour, 0xFFFFFFFFu);
    EXPECT_EQ(fourth[8].text, std::to_string(buffers[0]));
    EXPECT_EQ(fourth[8].x, 296);
    EXPECT_EQ(fourth[8].colour, 0xFFFF0000u);
    const DrawCall& marker = fourth[9];
    EXPECT_TRUE(marker.rect);
    EXPECT_EQ(marker.w, 1);
    EXPECT_EQ(marker.colour, 0xFFFF0000u);
    EXPECT_FLOAT_EQ(marker.x, 256 + position * 100.0f / 4800.0f);
    EXPECT_TRUE(fourth[10].rect);
    EXPECT_EQ(fourth[10].x, 361);
    EXPECT_EQ(fourth[11].text, std::to_string(buffers[1]));
    EXPECT_TRUE(r.Row(184).empty());

    alSourceStop(queued);
    alDeleteSources(1, &queued);
    alDeleteBuffers(2, buffers);
}

TEST_F(SoundOverlay, AudioDebugTakesTheWholeOverlayWord) {
    Start(OverlayFile());
    g_DebugOverlayFlags = 2;
    Call("audio_debug", {N(1)});
    EXPECT_EQ(g_DebugOverlayFlags, 16) << "the frame-rate overlay goes off";
    Call("audio_debug", {N(0)});
    EXPECT_EQ(g_DebugOverlayFlags, 0);
}

}  // namespace
