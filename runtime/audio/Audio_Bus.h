// Audio buses: where the voices' sound is collected, run through up to eight
// effects and a gain stage, and handed on.
//
// There is one main bus, which feeds the output device, and any number of
// further buses made by scripts, each of which feeds the main bus. Every
// playing source mixes into exactly one bus: its emitter's, or the main bus.
// Scripts see buses as structs (object kind 24) with the members "bypass",
// "gain" and "effects" (Audio_BusMembers.cpp).
//
// Once per device period, with the bus lock held, the mixer sizes and clears
// every bus buffer (PrepareBuffers), adds each source into its bus's buffer,
// and calls ProcessBuses: each bus with at least one emitter runs its slots
// 0..7 and its gain stage in place (unless bypassed) and is added into the
// main bus; then the main bus runs its own chain and is added into the
// output. A bus without emitters is not processed, so its effects' tails stop
// at once; a bypassed bus passes its input unchanged.
//
// The bus lock ("Audio Mixer Mutex", re-entrant) guards the registry, every
// bus's slots and emitter list, and the whole mixing pass. Lock order: the
// bus lock, then the context lock ("ALC"), never the reverse. Structural
// changes made on the main thread allocate before they take the lock, so the
// mixing thread never waits behind an allocation.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "runtime/values/ObjectBase.h"
#include "runtime/audio/AudioBuffer.h"
#include "runtime/audio/Effects/AudioEffects.h"

class AudioEffect;
class AudioEffectStruct;
class CEmitter;

constexpr int AUDIO_BUS_SLOTS = 8;

// One effect place of a bus: the script's effect struct and the processing
// instance made from it for this slot (owned by the struct's instance list).
// Both are null in an empty slot.
struct AudioBusEffectSlot {
    AudioEffect* instance = nullptr;
    AudioEffectStruct* effect = nullptr;
};

class AudioBus : public QVObjectBase {
public:
    std::atomic<bool> bypass{false};  // skip effects and gain; the signal still flows
    GainEffect gainStage;             // the bus gain, smoothed per frame
    AudioBusEffectSlot slots[AUDIO_BUS_SLOTS];  // processed in index order
    AudioBuffer buffer;               // this period's mix; outputChannels x frames
    std::vector<CEmitter*> emitters;  // emitters routed here

    AudioBus();
    ~AudioBus() override;
    bool Mark(uint32_t* bitmap, int bits) override;
    // The collector frees the bus: it leaves the registry (its emitters go to
    // the main bus) and is deleted.
    void Free(bool flag) override;
    void FreeDeferred(bool flag, void* decrefList) override;

    // Puts an effect struct (or null) into a slot 0..7; other indices do
    // nothing. The slot gets its own instance, so the same struct in several
    // slots runs with independent signal state.
    void SetEffectSlot(int slot, AudioEffectStruct* effect);
    AudioBuffer& GetBuffer() { return buffer; }

    float GetGain() const { return gainStage.gain.Target(); }
    // Values of 0 or less (and NaN) store 0.
    void SetGain(float gain) { gainStage.gain.SetTarget(gain > 0.0f ? gain : 0.0f); }
};

class AudioBusManager {
public:
    // Creates the main bus; the manager is the single registry while it lives.
    AudioBusManager();
    // Forgets the main bus and every bus entry (the collector frees them).
    ~AudioBusManager();
    AudioBusManager(const AudioBusManager&) = delete;
    AudioBusManager& operator=(const AudioBusManager&) = delete;

    static AudioBusManager* Instance();
    static void Lock();
    static void Unlock();

    AudioBus* CreateBus();
    AudioBus* GetMainBus();
    // Caller holds the bus lock (a bus being freed).
    void RemoveBus(AudioBus* bus);
    void SetEmitterBus(CEmitter* emitter, AudioBus* bus);
    void SetEmitterToMainBus(CEmitter* emitter);
    // Empties every slot holding the struct (the instances are not deleted).
    void ForgetEffectStruct(AudioEffectStruct* effect);

    // Mixer side; the caller holds the bus lock.
    void PrepareBuffers(int sourceChannels, int outputChannels, int frames);
    void ProcessBuses(float* output, int outputChannels, int frames);
    AudioBuffer& GetScratchBuffer() { return scratch_; }
    // Grows every buffer for periods of (channels, frames) (main thread).
    void Reserve(int outputChannels, int frames);

    // How an emitter learns its new bus: stores it and re-points the sources
    // of its voices. Installed by the emitter code; null does nothing.
    using EmitterBusSetter = void (*)(CEmitter* emitter, AudioBus* bus);
    static void SetEmitterBusSetter(EmitterBusSetter setter);

    // The array of script buses (entries may be null), for inspection.
    const std::vector<AudioBus*>& Buses() const { return buses_; }

private:
    void DetachEmitter(CEmitter* emitter);

    AudioBus* mainBus_ = nullptr;
    std::vector<AudioBus*> buses_;  // emptied entries hold null and are reused
    AudioBuffer scratch_;           // resampled source data, then the final mix
};

// Script face (Audio_ScriptBinding.cpp): registers a new bus with the
// collector and gives it its class and members; keeps the main bus alive
// without script references.
void AudioBus_InitScriptClass(AudioBus* bus);
void AudioBus_KeepAlive(AudioBus* bus, bool keep);

// Sizes the bus buffers for a device's periods (called when a device opens;
// remembered for buses and registries made later).
void AudioBus_ReserveMix(int outputChannels, int frames);

// Script members of a bus. Accessors get (object, result, element index) and
// set (object, new value, element index); the index is ARRAY_INDEX_WHOLE
// when the member is used as a whole.
void AudioBus_GetBypass(QVObjectBase* object, RValue* result, int32_t index);
void AudioBus_SetBypass(QVObjectBase* object, RValue* value, int32_t index);
void AudioBus_GetGain(QVObjectBase* object, RValue* result, int32_t index);
void AudioBus_SetGain(QVObjectBase* object, RValue* value, int32_t index);
void AudioBus_GetEffects(QVObjectBase* object, RValue* result, int32_t index);
void AudioBus_SetEffects(QVObjectBase* object, RValue* value, int32_t index);
