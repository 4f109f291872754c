#include "runtime/audio/QVOpenAL/sdl/ALCdevice_capture_sdl.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

#include "runtime/audio/Audio_Console.h"

namespace {

constexpr int kListBytes = 1024;
constexpr int kPacketFrames = 256;

// The last listing: names, each zero-terminated, the rest zero. Only the
// main thread lists and opens.
char g_list[kListBytes];

const char* ListDevices() {
    std::memset(g_list, 0, sizeof g_list);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Audio_ConsolePrintf("SDL audio capture unavailable: %s\n", SDL_GetError());
        return g_list;
    }
    const int count = SDL_GetNumAudioDevices(1);
    size_t used = 0;
    for (int i = 0; i < count; ++i) {
        const char* name = SDL_GetAudioDeviceName(i, 1);
        if (!name || !*name) continue;
        const size_t length = std::strlen(name) + 1;
        // One zero byte more ends the list.
        if (used + length + 1 > sizeof g_list) {
            Audio_ConsolePrintf("out of space for device string %d\n", i);
            break;
        }
        std::memcpy(g_list + used, name, length);
        used += length;
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return g_list;
}

ALCdevice_struct* OpenByName(const char* name) {
    if (ALCdevice_FindCaptureDevice(g_list, name) < 0) {
        Audio_ConsolePrintf("could not find device %s\n", name);
        return nullptr;
    }
    auto* device = new ALCdevice_capture_sdl(name);
    device->OpenCapture(CAPTURE_RATE, 2 * CAPTURE_RATE);
    if (device->Opened()) return device;
    delete device;
    return nullptr;
}

const CaptureBackend kBackend = {&ListDevices, &OpenByName};

}  // namespace

const CaptureBackend& ALCdevice_capture_sdl::Backend() { return kBackend; }

ALCdevice_capture_sdl::ALCdevice_capture_sdl(const char* name) : name_(name ? name : "") {}

ALCdevice_capture_sdl::~ALCdevice_capture_sdl() { CloseCapture(); }

void ALCdevice_capture_sdl::OpenCapture(int rate, int bytes) {
    if (deviceId_ != 0) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Audio_ConsolePrintf("SDL audio capture unavailable: %s\n", SDL_GetError());
        return;
    }
    subsystemStarted_ = true;
    if (!MakeRing(2 * bytes)) {
        CloseCapture();
        return;
    }
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = rate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &ALCdevice_capture_sdl::Callback;
    want.userdata = this;
    SDL_AudioSpec have;
    SDL_zero(have);
    // The input format is fixed before SDL's thread can call back.
    SetInputFormat(rate, 1, 32);
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(name_.c_str(), 1, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (id == 0) {
        Audio_ConsolePrintf("could not open capture device %s: %s\n", name_.c_str(), SDL_GetError());
        CloseCapture();
        return;
    }
    SetInputFormat(have.freq, 1, 32);
    deviceId_ = id;
    SDL_PauseAudioDevice(id, 0);
}

void ALCdevice_capture_sdl::CloseCapture() {
    if (deviceId_ != 0) SDL_CloseAudioDevice(deviceId_);  // waits for the callback to end
    deviceId_ = 0;
    if (subsystemStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystemStarted_ = false;
}

void ALCdevice_capture_sdl::Callback(void* user, uint8_t* stream, int length) {
    auto* device = static_cast<ALCdevice_capture_sdl*>(user);
    const int frameBytes = device->InputChannels() * device->InputBits() / 8;
    if (frameBytes <= 0 || !stream) return;
    const int frames = length / frameBytes;
    for (int at = 0; at < frames; at += kPacketFrames)
        device->TakePacket(stream + (size_t)at * frameBytes, std::min(kPacketFrames, frames - at), false);
}
