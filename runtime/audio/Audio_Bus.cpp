#include "runtime/audio/Audio_Bus.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "runtime/audio/Effects/AudioEffectStruct.h"
#include "runtime/audio/QVOpenAL/QVOpenAL_Records.h"

namespace {

// "Audio Mixer Mutex": made once for the process.
std::recursive_mutex& BusMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

std::atomic<AudioBusManager*> g_manager{nullptr};
std::atomic<AudioBusManager::EmitterBusSetter> g_emitterSetter{nullptr};
// The period shape of the open device, for sizing buffers ahead.
std::atomic<int> g_reserveChannels{0};
std::atomic<int> g_reserveFrames{0};

using Guard = std::lock_guard<std::recursive_mutex>;

void HandToEmitter(CEmitter* emitter, AudioBus* bus) {
    if (AudioBusManager::EmitterBusSetter setter = g_emitterSetter.load()) setter(emitter, bus);
}

void ReserveBusBuffer(AudioBus* bus) {
    int channels = g_reserveChannels.load(), frames = g_reserveFrames.load();
    if (bus && channels > 0 && frames > 0) bus->buffer.Reserve((uint64_t)channels, (uint64_t)frames);
}

}  // namespace

// ---- AudioBus ---------------------------------------------------------------

AudioBus::AudioBus() {
    objectKind = OBJECT_KIND_AUDIO_BUS;
    AudioBus_InitScriptClass(this);
}

AudioBus::~AudioBus() {
    Guard guard(BusMutex());
    // The slots' instances stay in their structs' lists; the structs delete
    // them when they are freed.
    for (AudioBusEffectSlot& slot : slots) slot = AudioBusEffectSlot{};
    emitters.clear();
}

bool AudioBus::Mark(uint32_t* bitmap, int bits) {
    bool marked = QVObjectBase::Mark(bitmap, bits);
    if (marked)
        for (AudioBusEffectSlot& slot : slots)
            if (slot.effect) slot.effect->Mark(bitmap, bits);
    return marked;
}

namespace {

void LeaveRegistryAndDelete(AudioBus* bus) {
    {
        Guard guard(BusMutex());
        if (AudioBusManager* manager = g_manager.load()) manager->RemoveBus(bus);
    }
    delete bus;
}

}  // namespace

void AudioBus::Free(bool flag) {
    QVObjectBase::Free(flag);
    LeaveRegistryAndDelete(this);
}

void AudioBus::FreeDeferred(bool flag, void* decrefList) {
    QVObjectBase::FreeDeferred(flag, decrefList);
    LeaveRegistryAndDelete(this);
}

void AudioBus::SetEffectSlot(int slot, AudioEffectStruct* effect) {
    if (slot < 0 || slot >= AUDIO_BUS_SLOTS) return;
    // The new instance (a delay line, a reverb network) is made before the
    // lock so the mixing thread never waits for the allocation.
    AudioEffect* fresh = effect ? effect->MakeInstance() : nullptr;
    AudioEffect* old = nullptr;
    {
        Guard guard(BusMutex());
        AudioBusEffectSlot& s = slots[slot];
        if (s.effect && s.instance && s.effect->DetachInstance(s.instance)) old = s.instance;
        s.effect = effect;
        s.instance = fresh;
        if (effect) effect->AdoptInstance(fresh);
    }
    delete old;
}

// ---- AudioBusManager --------------------------------------------------------

AudioBusManager::AudioBusManager() {
    auto* main = new AudioBus;
    ReserveBusBuffer(main);
    Reserve(g_reserveChannels.load(), g_reserveFrames.load());
    AudioBus_KeepAlive(main, true);
    Guard guard(BusMutex());
    mainBus_ = main;
    g_manager.store(this);
}

AudioBusManager::~AudioBusManager() {
    Guard guard(BusMutex());
    if (mainBus_) AudioBus_KeepAlive(mainBus_, false);
    mainBus_ = nullptr;
    std::fill(buses_.begin(), buses_.end(), nullptr);
    buses_.clear();
    if (g_manager.load() == this) g_manager.store(nullptr);
}

AudioBusManager* AudioBusManager::Instance() { return g_manager.load(); }
void AudioBusManager::Lock() { BusMutex().lock(); }
void AudioBusManager::Unlock() { BusMutex().unlock(); }
void AudioBusManager::SetEmitterBusSetter(EmitterBusSetter setter) { g_emitterSetter.store(setter); }

AudioBus* AudioBusManager::CreateBus() {
    auto* bus = new AudioBus;
    ReserveBusBuffer(bus);
    Guard guard(BusMutex());
    auto empty = std::find(buses_.begin(), buses_.end(), nullptr);
    if (empty != buses_.end()) *empty = bus;
    else buses_.push_back(bus);
    return bus;
}

AudioBus* AudioBusManager::GetMainBus() {
    Guard guard(BusMutex());
    return mainBus_;
}

void AudioBusManager::RemoveBus(AudioBus* bus) {
    if (!bus) return;
    AudioBus* target = nullptr;
    if (bus == mainBus_) {
        AudioBus_KeepAlive(bus, false);
        mainBus_ = nullptr;
    } else {
        auto it = std::find(buses_.begin(), buses_.end(), bus);
        if (it != buses_.end()) *it = nullptr;
        target = mainBus_;
    }
    for (CEmitter* e : bus->emitters) HandToEmitter(e, target);
    bus->emitters.clear();
    // Sources routed to the bus directly go back to the main bus as well, so
    // no source keeps a pointer to the deleted bus.
    Context_ForgetBus(alcGetCurrentContext(), bus);
}

void AudioBusManager::DetachEmitter(CEmitter* emitter) {
    auto drop = [emitter](AudioBus* b) {
        if (!b) return false;
        auto it = std::find(b->emitters.begin(), b->emitters.end(), emitter);
        if (it == b->emitters.end()) return false;
        b->emitters.erase(it);
        return true;
    };
    if (drop(mainBus_)) return;
    for (AudioBus* b : buses_)
        if (drop(b)) return;
}

void AudioBusManager::SetEmitterBus(CEmitter* emitter, AudioBus* bus) {
    if (!emitter) return;
    Guard guard(BusMutex());
    DetachEmitter(emitter);
    if (bus && std::find(bus->emitters.begin(), bus->emitters.end(), emitter) == bus->emitters.end())
        bus->emitters.push_back(emitter);
    HandToEmitter(emitter, bus);
}

void AudioBusManager::SetEmitterToMainBus(CEmitter* emitter) {
    Guard guard(BusMutex());
    SetEmitterBus(emitter, mainBus_);
}

void AudioBusManager::ForgetEffectStruct(AudioEffectStruct* effect) {
    Guard guard(BusMutex());
    auto forget = [effect](AudioBus* b) {
        if (!b) return;
        for (AudioBusEffectSlot& slot : b->slots)
            if (slot.effect == effect) slot = AudioBusEffectSlot{};
    };
    forget(mainBus_);
    for (AudioBus* b : buses_) forget(b);
}

void AudioBusManager::Reserve(int outputChannels, int frames) {
    if (outputChannels <= 0 || frames <= 0) return;
    // Sources have at most two channels; the scratch buffer also carries the
    // final mix of outputChannels.
    scratch_.Reserve((uint64_t)std::max(outputChannels, 2), (uint64_t)frames);
}

void AudioBusManager::PrepareBuffers(int sourceChannels, int outputChannels, int frames) {
    scratch_.Resize((uint64_t)std::max(sourceChannels, 0), (uint64_t)std::max(frames, 0));
    if (mainBus_) mainBus_->buffer.Resize((uint64_t)outputChannels, (uint64_t)frames);
    for (AudioBus* b : buses_)
        if (b) b->buffer.Resize((uint64_t)outputChannels, (uint64_t)frames);
}

namespace {

void RunChain(AudioBus* bus, int channels, int frames) {
    float* samples = bus->buffer.Data();
    for (AudioBusEffectSlot& slot : bus->slots)
        if (slot.instance) slot.instance->Process(samples, (uint64_t)channels, (uint64_t)frames);
    bus->gainStage.Process(samples, (uint64_t)channels, (uint64_t)frames);
}

void AddInto(float* into, const float* from, size_t count) {
    for (size_t i = 0; i < count; ++i) into[i] += from[i];
}

}  // namespace

void AudioBusManager::ProcessBuses(float* output, int outputChannels, int frames) {
    if (!mainBus_ || outputChannels <= 0 || frames <= 0) return;
    const size_t count = (size_t)outputChannels * (size_t)frames;
    for (AudioBus* b : buses_) {
        if (!b) continue;
        if (!b->bypass.load(std::memory_order_relaxed) && !b->emitters.empty()) RunChain(b, outputChannels, frames);
        AddInto(mainBus_->buffer.Data(), b->buffer.Data(), count);
    }
    if (!mainBus_->bypass.load(std::memory_order_relaxed)) RunChain(mainBus_, outputChannels, frames);
    AddInto(output, mainBus_->buffer.Data(), count);
}

void AudioBus_ReserveMix(int outputChannels, int frames) {
    if (outputChannels <= 0 || frames <= 0) return;
    g_reserveChannels.store(outputChannels);
    g_reserveFrames.store(frames);
    AudioBusManager* manager = g_manager.load();
    if (!manager) return;
    // Called when a device opens, before it mixes: growing under the lock
    // holds no period up.
    Guard guard(BusMutex());
    manager->Reserve(outputChannels, frames);
    if (AudioBus* main = manager->GetMainBus()) main->buffer.Reserve((uint64_t)outputChannels, (uint64_t)frames);
    for (AudioBus* b : manager->Buses())
        if (b) b->buffer.Reserve((uint64_t)outputChannels, (uint64_t)frames);
}
