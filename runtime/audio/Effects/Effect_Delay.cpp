// Delay: a feedback delay line of 5 seconds (plus one frame) per channel,
// read with linear interpolation towards the older frame.
#include <algorithm>

#include "runtime/audio/Audio_Output.h"
#include "runtime/audio/Effects/AudioEffectParams.h"
#include "runtime/audio/Effects/AudioEffects.h"
#include "runtime/core/MemoryManager.h"

DelayLine::~DelayLine() {
    MemoryManager_Free(positions);
    positions = nullptr;
}

void DelayLine::Resize(uint64_t c, uint64_t f) {
    c = std::max<uint64_t>(c, 1);
    if (!positions) positions = static_cast<uint64_t*>(MemoryManager_Alloc(c * sizeof(uint64_t)));
    else if (c > channels) c = std::max<uint64_t>(channels, 1);  // the positions were made for fewer
    AudioBuffer::Resize(c, std::max<uint64_t>(f, 1));
}

DelayEffect::DelayEffect(const float* p) {
    SetBypass(p[0]);
    time.SetImmediate(AudioEffect_Clamp(p[1], 0.0f, 5.0f));
    feedback.SetImmediate(AudioEffect_Clamp(p[2], 0.0f, 1.0f));
    mix.SetImmediate(AudioEffect_Clamp(p[3], 0.0f, 1.0f));
    // The line keeps the format of the device open now.
    line.sampleRate = Audio_GetOutputRate();
    line.Resize((uint64_t)std::max(Audio_GetOutputChannels(), 1), (uint64_t)((float)line.sampleRate * 5.0f + 1.0f));
}

void DelayEffect::SetParam(uint64_t id, float value) {
    switch (id) {
    case 0: SetBypass(value); break;
    case 1: time.Request(AudioEffect_Clamp(value, 0.0f, 5.0f)); break;
    case 2: feedback.Request(AudioEffect_Clamp(value, 0.0f, 1.0f)); break;
    case 3: mix.Request(AudioEffect_Clamp(value, 0.0f, 1.0f)); break;
    default: break;
    }
}

void DelayEffect::Process(float* samples, uint64_t channels, uint64_t frames) {
    const int64_t length = (int64_t)line.frames;
    const uint64_t lineChannels = line.channels;
    float* data = line.Data();
    for (uint64_t f = 0; f < frames; ++f) {
        time.Advance();
        feedback.Advance();
        mix.Advance();
        const float wet = Bypassed() ? 0.0f : mix.Current();
        const float fb = feedback.Current();
        const float d = (float)line.sampleRate * time.Current();
        const int64_t n = (int64_t)d;
        const float frac = d - (float)n;
        float* frame = samples + f * channels;
        for (uint64_t c = 0; c < channels; ++c) {
            const float x = frame[c];
            float y = 0.0f;
            // Channels beyond the line's are silent and leave it alone.
            if (c < lineChannels) {
                int64_t pos = (int64_t)line.positions[c];
                int64_t r0 = (pos - n) % length;
                if (r0 < 0) r0 += length;
                int64_t r1 = r0 == 0 ? length - 1 : r0 - 1;
                const float e = data[c + (uint64_t)r0 * lineChannels];
                const float older = data[c + (uint64_t)r1 * lineChannels];
                y = e + (older - e) * frac;
                pos = (pos + 1) % length;
                line.positions[c] = (uint64_t)pos;
                data[c + (uint64_t)pos * lineChannels] = x + fb * y;
            }
            frame[c] = (float)((double)x * (1.0 - (double)wet)) + y * wet;
        }
    }
}
