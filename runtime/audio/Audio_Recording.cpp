// Audio recording: the device list, the recording list, the four recording
// builtins' operations and the per-frame delivery of captured samples.
#include "runtime/audio/Audio_Recording.h"

#include <algorithm>
#include <cstring>

#include "runtime/buffers/Buffer_Manager.h"
#include "runtime/buffers/IBuffer.h"
#include "runtime/datastructures/Support_Data_Structures.h"
#include "runtime/files/AsyncRequest.h"
#include "runtime/audio/Audio_Console.h"
#include "runtime/audio/Audio_EngineState.h"
#include "runtime/audio/QVOpenAL/QVOpenAL.h"

namespace {

constexpr uint32_t kRecordRate = 16000;
constexpr int32_t kBufferS16 = 4;
constexpr int32_t kAudioMono = 0;

int32_t FindRecordingOf(const std::string& name) {
    for (int32_t i = 0; i < g_Audio.recordings.Length(); ++i)
        if (SRecordingInfo* r = g_Audio.recordings.Get(i); r && r->deviceName == name) return i;
    return -1;
}

void CloseRecording(int32_t slot) {
    SRecordingInfo* r = g_Audio.recordings.Get(slot);
    if (!r) return;
    if (r->device) {
        alcCaptureStop(r->device);
        alcCaptureCloseDevice(r->device);
    }
    g_Audio.recordings.Set(slot, nullptr);
}

}  // namespace

int32_t Audio_RecorderCount() {
    g_Audio.recorders.SetLength(0);
    const char* list = alcGetString(nullptr, ALC_CAPTURE_DEVICE_SPECIFIER);
    for (const char* name = list; name && *name; name += std::strlen(name) + 1) {
        auto* d = new SRecordingDevice;
        d->name = name;
        g_Audio.recorders.Append(d);
    }
    return g_Audio.recorders.Length();
}

int32_t Audio_RecorderInfo(int32_t index) {
    if (index < 0 || index > g_Audio.recorders.Length()) {
        Audio_ConsolePrintf("audio_get_recorder_info: device %d not available\n", index);
        return -1;
    }
    const SRecordingDevice* d = g_Audio.recorders.Get(index);
    if (!d) {
        Audio_ConsolePrintf("audio_get_recorder_info: device %d no longer attached\n", index);
        return -1;
    }
    const DsMapEntryInit entries[] = {{"name", 0, d->name.c_str()},
                                      {"index", (double)index, nullptr},
                                      {"data_format", kBufferS16, nullptr},
                                      {"sample_rate", kRecordRate, nullptr},
                                      {"channels", kAudioMono, nullptr}};
    return DsMap_CreateWithEntries(5, entries);
}

int32_t Audio_StartRecording(int32_t index) {
    if (index < 0 || index > g_Audio.recorders.Length()) {
        Audio_ConsolePrintf("audio_start_recording: device %d out of range\n", index);
        return -1;
    }
    const SRecordingDevice* d = g_Audio.recorders.Get(index);
    if (!d) {
        Audio_ConsolePrintf("audio_start_recording: device %d not available\n", index);
        return -1;
    }
    int32_t slot = FindRecordingOf(d->name);
    SRecordingInfo* r = g_Audio.recordings.Get(slot);
    if (r && r->active) {
        Audio_ConsolePrintf("audio_start_recording: device %d already recording\n", index);
        return -1;
    }
    if (!r) {
        r = new SRecordingInfo;
        slot = g_Audio.recordings.TakeSlot(r, 1);
        r->device = alcCaptureOpenDevice(d->name.c_str(), kRecordRate, AL_FORMAT_MONO16, 2 * (int)kRecordRate);
        Audio_CheckError("alcCaptureOpenDevice");
        if (!r->device) {
            Audio_ConsolePrintf("audio_start_recording : Unable to open recording device '%s'\n",
                                d->name.c_str());
            g_Audio.recordings.Set(slot, nullptr);
            return -1;
        }
        r->sampleRate = kRecordRate;
        r->format = AL_FORMAT_MONO16;
        r->deviceName = d->name;
    }
    alcCaptureStart(r->device);
    Audio_CheckError("alcCaptureStart");
    r->active = true;
    return slot;
}

int32_t Audio_StopRecording(int32_t slot) {
    SRecordingInfo* r = g_Audio.recordings.Get(slot);
    if (!r || !r->active) {
        Audio_ConsolePrintf("audio_stop_recording : recorder %d is not currently recording\n", slot);
        return -1;
    }
    CloseRecording(slot);
    return 0;
}

void Audio_StopAllRecordings() {
    for (int32_t i = 0; i < g_Audio.recordings.Length(); ++i) CloseRecording(i);
    g_Audio.recordings.SetLength(0);
}

void Audio_DeliverRecordings() {
    for (int32_t i = 0; i < g_Audio.recordings.Length(); ++i) {
        SRecordingInfo* r = g_Audio.recordings.Get(i);
        if (!r || !r->active || !r->device) continue;
        int samples = 0;
        alcGetIntegerv(r->device, ALC_CAPTURE_SAMPLES, 1, &samples);
        if (samples <= 0 || (double)samples / (double)r->sampleRate <= 0.1) continue;
        const int32_t bytes = samples * 2;
        const int32_t buffer = Buffer_Create(bytes, BUFFER_FAST, 0);
        IBuffer* b = Buffer_GetByIndex(buffer);
        if (!b) {
            // The samples stay in the ring; the next frame tries again.
            Audio_ConsolePrintf("audio recording: no memory for %d bytes of samples\n", bytes);
            continue;
        }
        alcCaptureSamples(r->device, b->data, samples);
        b->usedSize = std::min(bytes, b->size);
        AsyncPayload payload;
        payload.AddNumber("buffer_id", buffer);
        payload.AddNumber("channel_index", i);
        payload.AddNumber("data_len", bytes);
        AsyncRequest_QueueTriple(payload, buffer, ASYNC_EVENT_AUDIO_RECORDING);
    }
}
