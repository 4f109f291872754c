// The device base, opening and closing output devices, and the capture
// forwarding calls of the OpenAL-style layer.
#include "runtime/audio/QVOpenAL/ALCdevice.h"

#include <cstdlib>
#include <cstring>

#include "runtime/audio/Audio_Bus.h"
#include "runtime/audio/Audio_Console.h"
#include "runtime/audio/QVOpenAL/Mixer.h"
#include "runtime/audio/QVOpenAL/null/ALCdevice_null.h"
#include "runtime/audio/QVOpenAL/sdl/ALCdevice_capture_sdl.h"
#include "runtime/audio/QVOpenAL/sdl/ALCdevice_sdl.h"

namespace {

const CaptureBackend* g_captureBackend = nullptr;
const char g_emptyDeviceList[2] = {0, 0};

const char* NoDevices() { return g_emptyDeviceList; }
ALCdevice_struct* OpenNothing(const char* name) {
    Audio_ConsolePrintf("could not find device %s\n", name ? name : "");
    return nullptr;
}
const CaptureBackend kNoCapture = {&NoDevices, &OpenNothing};

bool HeadlessRequested() {
    const char* v = std::getenv("KV_HEADLESS");
    return v && std::strcmp(v, "1") == 0;
}

}  // namespace

void DeviceThread::RequestStop() {
    std::lock_guard<std::mutex> guard(termMutex);
    stopRequested.store(true);
}

void DeviceThread::Join() {
    if (thread.joinable()) thread.join();
}

ALCdevice_struct::~ALCdevice_struct() {
    thread.RequestStop();
    thread.Join();
}

int ALCdevice_FormatFromMix(bool isFloat, int bits, int channels) {
    static const int kFloat[] = {AL_FORMAT_STEREO_FLOAT32, AL_FORMAT_QUAD32, AL_FORMAT_51CHN32,
                                 AL_FORMAT_61CHN32, AL_FORMAT_71CHN32, AL_FORMAT_MONO_FLOAT32};
    static const int kShort[] = {AL_FORMAT_STEREO16, AL_FORMAT_QUAD16, AL_FORMAT_51CHN16,
                                 AL_FORMAT_61CHN16, AL_FORMAT_71CHN16, AL_FORMAT_MONO16};
    static const int kByte[] = {AL_FORMAT_STEREO8, AL_FORMAT_QUAD8, AL_FORMAT_51CHN8,
                                AL_FORMAT_61CHN8, AL_FORMAT_71CHN8, AL_FORMAT_MONO8};
    const int* row;
    if (isFloat) row = kFloat;
    else if (bits == 16) row = kShort;
    else if (bits == 8) row = kByte;
    else return AL_FORMAT_STEREO_FLOAT32;
    switch (channels) {
    case 2: return row[0];
    case 4: return row[1];
    case 6: return row[2];
    case 7: return row[3];
    case 8: return row[4];
    default: return row[5];
    }
}

bool ALCdevice_BringUp(ALCdevice_struct* device) {
    alGetError();  // a stale error of an earlier call must not fail this open
    device->OpenPlayback();
    if (alGetError() != AL_NO_ERROR) return false;
    Mixer_InitPanning(device);
    if (alGetError() != AL_NO_ERROR) return false;
    // Bus buffers are sized for the device's periods here, on the opening
    // thread, so that the mixing thread never has to allocate.
    AudioBus_ReserveMix(device->outputChannels, device->PeriodFrames());
    device->StartClient();
    if (alGetError() != AL_NO_ERROR) return false;
    device->StartMixing();
    if (alGetError() != AL_NO_ERROR) return false;
    return true;
}

ALCdevice_struct* alcOpenDevice(const char*) {
    Mixer_ResetLastMixStamp();
    if (!HeadlessRequested()) {
        ALCdevice_struct* device = new ALCdevice_sdl;
        if (ALCdevice_BringUp(device)) return device;
        delete device;
        Audio_ConsolePrintf("Could not initialize audio output device.  Falling back to use dummy output.\n");
    }
    ALCdevice_struct* device = new ALCdevice_null;
    device->OpenPlayback();
    Mixer_InitPanning(device);
    AudioBus_ReserveMix(device->outputChannels, device->PeriodFrames());
    device->StartClient();
    device->StartMixing();
    return device;
}

bool alcCloseDevice(ALCdevice_struct* device) {
    if (!device) return false;
    device->StopMixing();
    device->StopClient();
    delete device;  // joins the mixing thread: no period runs after this
    return true;
}

namespace {

const CaptureBackend& Capture() {
    if (g_captureBackend) return *g_captureBackend;
    return HeadlessRequested() ? kNoCapture : ALCdevice_capture_sdl::Backend();
}

}  // namespace

void ALCdevice_SetCaptureBackend(const CaptureBackend* backend) { g_captureBackend = backend; }

const char* ALCdevice_ListCaptureDevices() {
    const char* list = Capture().listDevices();
    return list ? list : g_emptyDeviceList;
}

int ALCdevice_FindCaptureDevice(const char* list, const char* name) {
    if (!list || !name) return -1;
    int index = 0;
    for (const char* entry = list; *entry; entry += std::strlen(entry) + 1, ++index)
        if (std::strcmp(entry, name) == 0) return index;
    return -1;
}

// Capture always delivers 16,000 Hz mono 16-bit, whatever was asked; the
// back end uses only the name.
ALCdevice_struct* alcCaptureOpenDevice(const char* name, unsigned, int, int) {
    if (!name) return nullptr;
    return Capture().openByName(name);
}

// The device goes with its close: nothing else holds it, and keeping it
// would keep its ring.
bool alcCaptureCloseDevice(ALCdevice_struct* device) {
    if (!device) return false;
    device->CaptureOff();
    device->CloseCapture();
    delete device;
    return true;
}

void alcCaptureStart(ALCdevice_struct* device) {
    if (device) device->CaptureOn();
}

void alcCaptureStop(ALCdevice_struct* device) {
    if (device) device->CaptureOff();
}

void alcCaptureSamples(ALCdevice_struct* device, void* buffer, int samples) {
    if (device && buffer && samples > 0) device->ReadCaptured(buffer, samples);
}
