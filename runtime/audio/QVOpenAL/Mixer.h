// The software mixer: turns the playing sources of the current context into
// one block of device samples per period.
//
// An output device calls Mixer_MixPeriod on its own thread whenever it needs
// frames, then Mixer_AdvanceSources with the same count. Per source the mixer
// computes the 3D parameters (distance attenuation, cone, gain limits,
// Doppler pitch factor and one gain per output channel read from the
// device's panning table), resamples the current buffer by linear
// interpolation with a 14-bit fixed-point phase, and adds the result, with
// gain ramps over the period, into the input buffer of the source's bus. The
// bus system then runs the effect chains and sums the buses into the output,
// which is converted to the device format.
//
// Locks: a period holds the bus lock ("Audio Mixer Mutex") and then the
// context lock ("ALC") from start to end; the advance takes the context lock
// alone. The main thread holds either only for the length of one call.
// Nothing in a period allocates once the bus buffers have been sized for the
// device's period (done when the device opens and when a bus is created).
#pragma once

#include <cstdint>

struct ALCdevice_struct;
struct ALCcontext;
struct SourceRecord;

// Speaker positions: indices of the panning table's columns.
enum SpeakerPosition : int {
    SPEAKER_FRONT_LEFT = 0,
    SPEAKER_FRONT_RIGHT = 1,
    SPEAKER_FRONT_CENTER = 2,
    SPEAKER_LFE = 3,
    SPEAKER_BACK_LEFT = 4,
    SPEAKER_BACK_RIGHT = 5,
    SPEAKER_BACK_CENTER = 6,
    SPEAKER_SIDE_LEFT = 7,
    SPEAKER_SIDE_RIGHT = 8,
};

// Fills the device's output channel count, speaker map and panning table
// from its format.
void Mixer_InitPanning(ALCdevice_struct* device);

// Writes frames x output channels samples of the device format to output.
// False when nothing was written (no current context or no main bus); the
// caller then outputs silence.
bool Mixer_MixPeriod(ALCdevice_struct* device, void* output, int frames, bool pan);
// Moves the playing sources past the frames just mixed.
void Mixer_AdvanceSources(ALCdevice_struct* device, int frames);

// The stamp of the last mix (microseconds of the audio clock); 0 until the
// first mix. The frame loop sets it when still 0.
int64_t Mixer_GetLastMixStamp();
void Mixer_SetLastMixStampIfUnset(int64_t micros);
// Forgets the stamp (a new device starts as if nothing had been mixed).
void Mixer_ResetLastMixStamp();

// Pieces of a period, exposed for the tests of their arithmetic.
int Mixer_LutPosition(float re, float im);
// Gains per output channel and the Doppler factor of a source.
void Mixer_CalcSourceParams(SourceRecord* source, ALCcontext* context, ALCdevice_struct* device, float gain,
                            float* gains, float* doppler, bool pan);
// Resamples frames of the source's current buffer into scratch (frames x
// buffer channels floats) from the source's play position, without moving
// it; returns the frames produced (fewer when the sound ends). -1 when the
// buffer's layout has no resampler.
int Mixer_Resample(float* scratch, int frames, SourceRecord* source, ALCdevice_struct* device);
// Adds source channels x frames of scratch into bus (output channels per
// frame, starting at frame offset), each output channel's gain ramped from
// previous to fresh over ramp frames (no ramp when ramp < 1).
void Mixer_ApplyGains(int sourceChannels, const float* scratch, int outputChannels, float* bus,
                      const float* previous, const float* fresh, int ramp, int offset, int frames);
float Mixer_ChannelFactor(int sourceChannels, int outputChannels, int sourceChannel, int outputChannel);
// Resampling step in 14-bit fixed point for the source's current buffer.
int64_t Mixer_Step(const SourceRecord* source, const ALCdevice_struct* device);
