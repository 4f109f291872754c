#include "runtime/audio/QVOpenAL/sdl/ALCdevice_sdl.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "runtime/audio/Audio_Console.h"
#include "runtime/audio/QVOpenAL/Mixer.h"

namespace {

int DefaultProbe(uint32_t id) { return (int)SDL_GetAudioDeviceStatus((SDL_AudioDeviceID)id); }

std::atomic<ALCdevice_sdl::StatusProbe> g_probe{&DefaultProbe};

bool MixerCanLayOut(int channels) {
    return channels == 1 || channels == 2 || channels == 4 || channels == 6 || channels == 7 || channels == 8;
}

constexpr auto kWatchInterval = std::chrono::milliseconds(20);

}  // namespace

void ALCdevice_sdl::SetStatusProbe(StatusProbe probe) { g_probe.store(probe ? probe : &DefaultProbe); }

void ALCdevice_sdl::OpenPlayback() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        alSetError(AL_INVALID_VALUE);
        return;
    }
    subsystemStarted_ = true;
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &ALCdevice_sdl::Callback;
    want.userdata = this;
    SDL_AudioSpec have;
    SDL_zero(have);
    deviceId_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                    SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (deviceId_ != 0 && !MixerCanLayOut(have.channels)) {
        SDL_CloseAudioDevice(deviceId_);
        deviceId_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    }
    if (deviceId_ == 0 || have.freq <= 0 || have.samples == 0) {
        if (deviceId_ != 0) SDL_CloseAudioDevice(deviceId_);
        deviceId_ = 0;
        alSetError(AL_INVALID_VALUE);
        return;
    }
    format = ALCdevice_FormatFromMix(SDL_AUDIO_ISFLOAT(have.format), SDL_AUDIO_BITSIZE(have.format),
                                     have.channels);
    frequency = have.freq;
    outputChannels = have.channels;
    frameBytes_ = alFormatBytes(format) * alFormatChannels(format);
    periodFrames_ = have.samples;
}

int ALCdevice_sdl::PeriodFrames() const { return std::max(periodFrames_, updateSize); }

void ALCdevice_sdl::Callback(void* user, uint8_t* stream, int length) {
    auto* device = static_cast<ALCdevice_sdl*>(user);
    // Once the watch thread has taken over, it mixes; a late call from SDL
    // only plays silence.
    if (device->lost_.load() || device->frameBytes_ <= 0) {
        std::memset(stream, 0, (size_t)length);
        return;
    }
    int frames = length / device->frameBytes_;
    if (!Mixer_MixPeriod(device, stream, frames, true)) std::memset(stream, 0, (size_t)length);
    Mixer_AdvanceSources(device, frames);
}

void ALCdevice_sdl::StartMixing() {
    if (deviceId_ == 0 || thread.thread.joinable()) return;
    thread.stopRequested.store(false);
    thread.running.store(true);
    SDL_PauseAudioDevice(deviceId_, 0);
    thread.thread = std::thread([this] {
        Watch();
        thread.running.store(false);
    });
}

void ALCdevice_sdl::Watch() {
    while (!thread.stopRequested.load()) {
        std::this_thread::sleep_for(kWatchInterval);
        if (thread.stopRequested.load()) return;
        if (g_probe.load()(deviceId_) != SDL_AUDIO_STOPPED) continue;
        lost_.store(true);
        Audio_ConsolePrintf("Audio output device lost.  Falling back to use dummy output.\n");
        pacer_.Run(this, thread);
        return;
    }
}

void ALCdevice_sdl::StopMixing() { thread.RequestStop(); }

void ALCdevice_sdl::StopClient() {
    if (deviceId_ != 0) SDL_PauseAudioDevice(deviceId_, 1);
}

ALCdevice_sdl::~ALCdevice_sdl() {
    thread.RequestStop();
    thread.Join();
    // Closing waits for a callback in progress; none runs afterwards.
    if (deviceId_ != 0) SDL_CloseAudioDevice(deviceId_);
    deviceId_ = 0;
    if (subsystemStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
