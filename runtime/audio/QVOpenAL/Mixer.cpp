#include "runtime/audio/QVOpenAL/Mixer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>

#include "runtime/audio/Audio_Bus.h"
#include "runtime/audio/Audio_Clock.h"
#include "runtime/audio/Audio_Console.h"
#include "runtime/audio/QVOpenAL/ALCdevice.h"
#include "runtime/audio/QVOpenAL/QVOpenAL_Records.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kRadToDeg = 57.29577951308232f;
// Steps larger than this would only skip whole buffers; keeping the step
// bounded keeps the fixed-point arithmetic in range for any pitch.
constexpr int64_t kMaxStep = (int64_t)1 << 40;

std::atomic<int64_t> g_lastMixStamp{0};

struct BusLockGuard {
    BusLockGuard() { AudioBusManager::Lock(); }
    ~BusLockGuard() { AudioBusManager::Unlock(); }
    BusLockGuard(const BusLockGuard&) = delete;
    BusLockGuard& operator=(const BusLockGuard&) = delete;
};

// ---- vectors ----------------------------------------------------------------

inline float Dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

inline void Cross(const float* a, const float* b, float* out) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// Scales v to length 1; a zero vector stays zero.
inline void Vector_Normalize(float* v) {
    float length = std::sqrt(Dot(v, v));
    if (length > 0.0f) {
        v[0] /= length;
        v[1] /= length;
        v[2] /= length;
    }
}

// Rows of the listener's frame: right, up and -at.
inline void ToListener(const float* right, const float* up, const float* at, const float* v, float* out) {
    out[0] = Dot(right, v);
    out[1] = Dot(up, v);
    out[2] = -Dot(at, v);
}

// ---- panning layouts -----------------------------------------------------------

struct Layout {
    int channels;
    int speakers;
    float angles[8];          // degrees, ascending: the panning speakers
    int positions[8];         // their speaker positions
    int map[PANNING_POSITIONS];  // position of each output channel
};

const Layout kMono = {1, 1, {0}, {SPEAKER_FRONT_CENTER}, {SPEAKER_FRONT_CENTER}};
const Layout kStereo = {2, 2, {-90, 90}, {SPEAKER_FRONT_LEFT, SPEAKER_FRONT_RIGHT},
                        {SPEAKER_FRONT_LEFT, SPEAKER_FRONT_RIGHT}};
const Layout kQuad = {4, 4, {-135, -45, 45, 135},
                      {SPEAKER_BACK_LEFT, SPEAKER_FRONT_LEFT, SPEAKER_FRONT_RIGHT, SPEAKER_BACK_RIGHT},
                      {SPEAKER_BACK_LEFT, SPEAKER_FRONT_LEFT, SPEAKER_FRONT_RIGHT, SPEAKER_BACK_RIGHT}};
const Layout k51 = {6, 5, {-110, -30, 0, 30, 110},
                    {SPEAKER_BACK_LEFT, SPEAKER_FRONT_LEFT, SPEAKER_FRONT_CENTER, SPEAKER_FRONT_RIGHT,
                     SPEAKER_BACK_RIGHT},
                    {SPEAKER_FRONT_LEFT, SPEAKER_FRONT_RIGHT, SPEAKER_FRONT_CENTER, SPEAKER_LFE, SPEAKER_BACK_LEFT,
                     SPEAKER_BACK_RIGHT}};
const Layout k61 = {7, 6, {-90, -30, 0, 30, 90, 180},
                    {SPEAKER_SIDE_LEFT, SPEAKER_FRONT_LEFT, SPEAKER_FRONT_CENTER, SPEAKER_FRONT_RIGHT,
                     SPEAKER_SIDE_RIGHT, SPEAKER_BACK_CENTER},
                    {SPEAKER_FRONT_LEFT, SPEAKER_FRONT_RIGHT, SPEAKER_FRONT_CENTER, SPEAKER_LFE, SPEAKER_SIDE_LEFT,
                     SPEAKER_SIDE_RIGHT, SPEAKER_BACK_CENTER}};
const Layout k71 = {8, 7, {-150, -90, -30, 0, 30, 90, 150},
                    {SPEAKER_BACK_LEFT, SPEAKER_SIDE_LEFT, SPEAKER_FRONT_LEFT, SPEAKER_FRONT_CENTER,
                     SPEAKER_FRONT_RIGHT, SPEAKER_SIDE_RIGHT, SPEAKER_BACK_RIGHT},
                    {SPEAKER_FRONT_LEFT, SPEAKER_FRONT_RIGHT, SPEAKER_FRONT_CENTER, SPEAKER_LFE, SPEAKER_SIDE_LEFT,
                     SPEAKER_SIDE_RIGHT, SPEAKER_BACK_LEFT, SPEAKER_BACK_RIGHT}};

const Layout* LayoutOf(int format) {
    switch (format) {
    case AL_FORMAT_MONO8: case AL_FORMAT_MONO16: case AL_FORMAT_MONO_FLOAT32:
        return &kMono;
    case AL_FORMAT_STEREO8: case AL_FORMAT_STEREO16: case AL_FORMAT_STEREO_FLOAT32:
        return &kStereo;
    case AL_FORMAT_QUAD8: case AL_FORMAT_QUAD16: case AL_FORMAT_QUAD32:
        return &kQuad;
    case AL_FORMAT_51CHN8: case AL_FORMAT_51CHN16: case AL_FORMAT_51CHN32:
        return &k51;
    case AL_FORMAT_61CHN8: case AL_FORMAT_61CHN16: case AL_FORMAT_61CHN32:
        return &k61;
    case AL_FORMAT_71CHN8: case AL_FORMAT_71CHN16: case AL_FORMAT_71CHN32:
        return &k71;
    default:
        return nullptr;
    }
}

// Direction of panning-table row j, in radians.
double RowAngle(int j) {
    if (j < 128) return std::atan((double)j / (128 - j));
    if (j < 256) return kPi / 2 + std::atan((double)(j - 128) / (256 - j));
    if (j < 384) return std::atan((double)(j - 256) / (384 - j)) - kPi;
    return std::atan((double)(j - 384) / (512 - j)) - kPi / 2;
}

// ---- attenuation ------------------------------------------------------------

float Attenuation(const SourceRecord* s, float d) {
    const float r = s->referenceDistance, m = s->maxDistance, f = s->rolloffFactor;
    const float dc = std::min(std::max(d, r), m);
    auto inverse = [&](float dist) {
        float denominator = r + f * (dist - r);
        return (r > 0.0f && denominator > 0.0f) ? r / denominator : 1.0f;
    };
    auto exponent = [&](float dist) { return (dist > 0.0f && r > 0.0f) ? std::pow(dist / r, -f) : 1.0f; };
    switch (s->distanceModel) {
    case AL_INVERSE_DISTANCE:
        return inverse(d);
    case AL_INVERSE_DISTANCE_CLAMPED:
        return r > m ? 1.0f : inverse(dc);
    case AL_LINEAR_DISTANCE:
        return r == m ? 1.0f : 1.0f - (std::min(d, m) - r) * f / (m - r);
    case AL_LINEAR_DISTANCE_CLAMPED:
        return r >= m ? 1.0f : 1.0f - (dc - r) * f / (m - r);
    case AL_EXPONENT_DISTANCE:
        return exponent(d);
    case AL_EXPONENT_DISTANCE_CLAMPED:
        return r > m ? 1.0f : exponent(dc);
    case AL_INVERSE_DISTANCE_FADED: {
        float denominator = r + f * (dc - r);
        if (r < m && r > 0.0f && denominator > 0.0f)
            return std::pow((m - dc) / (m - r), dc / m) * (r / denominator);
        return 1.0f;
    }
    case AL_EXPONENT_DISTANCE_FADED:
        if (r < m && r > 0.0f) return std::pow((m - dc) / (m - r), dc / m) * std::pow(dc / r, -f);
        return 1.0f;
    default:
        return 1.0f;
    }
}

// ---- resampling ---------------------------------------------------------------

struct Mono8 { static constexpr int kChannels = 1; static float At(const uint8_t* p, uint32_t f, int) { return ((int)p[f] - 128) / 128.0f; } };
struct Mono16 { static constexpr int kChannels = 1; static float At(const uint8_t* p, uint32_t f, int) { int16_t v; std::memcpy(&v, p + 2 * (size_t)f, 2); return v / 32768.0f; } };
struct MonoF { static constexpr int kChannels = 1; static float At(const uint8_t* p, uint32_t f, int) { float v; std::memcpy(&v, p + 4 * (size_t)f, 4); return v; } };
struct Stereo8 { static constexpr int kChannels = 2; static float At(const uint8_t* p, uint32_t f, int c) { return ((int)p[2 * (size_t)f + c] - 128) / 128.0f; } };
struct Stereo16 { static constexpr int kChannels = 2; static float At(const uint8_t* p, uint32_t f, int c) { int16_t v; std::memcpy(&v, p + 4 * (size_t)f + 2 * c, 2); return v / 32768.0f; } };
struct StereoF { static constexpr int kChannels = 2; static float At(const uint8_t* p, uint32_t f, int c) { float v; std::memcpy(&v, p + 8 * (size_t)f + 4 * c, 4); return v; } };

// Moves (buffer, frame) past the buffer's end: a looping source wraps in the
// same buffer, others go on in the next queued buffer. False when the sound
// has no frame there.
inline bool Wrap(const SourceRecord* s, const BufferRecord*& b, uint64_t& p) {
    while (p >= b->length) {
        if (s->looping) {
            if (b->length == 0) return false;
            p %= b->length;
            return true;
        }
        const BufferRecord* next = Buffer_NextQueued(b);
        if (!next) return false;
        p -= b->length;
        b = next;
    }
    return true;
}

template <typename Format>
int ResampleWith(float* out, int n, const SourceRecord* s, int64_t step) {
    const BufferRecord* b = s->current;
    uint64_t p = s->positionFrame;
    uint64_t q = s->positionFraction;
    if (!Wrap(s, b, p)) return 0;
    for (int i = 0; i < n; ++i) {
        // The frame after p, for the interpolation.
        const BufferRecord* nb = b;
        uint64_t np = p + 1;
        if (!Wrap(s, nb, np)) {
            nb = b;
            np = p;
        }
        const float t = (float)q / (float)MIXER_FRACTION_ONE;
        for (int c = 0; c < Format::kChannels; ++c) {
            const float a = Format::At(b->data, (uint32_t)p, c);
            const float z = Format::At(nb->data, (uint32_t)np, c);
            out[i * Format::kChannels + c] = (1.0f - t) * a + t * z;
        }
        q += (uint64_t)step;
        p += q >> MIXER_FRACTION_BITS;
        q &= MIXER_FRACTION_MASK;
        // The frame just written belongs to the sound: it counts even when
        // the sound ends here.
        if (!Wrap(s, b, p)) return i + 1;
    }
    return n;
}

}  // namespace

// ---- public pieces ---------------------------------------------------------------

int64_t Mixer_GetLastMixStamp() { return g_lastMixStamp.load(); }

void Mixer_SetLastMixStampIfUnset(int64_t micros) {
    int64_t expected = 0;
    g_lastMixStamp.compare_exchange_strong(expected, micros);
}

void Mixer_ResetLastMixStamp() { g_lastMixStamp.store(0); }

void Mixer_InitPanning(ALCdevice_struct* device) {
    const Layout* layout = LayoutOf(device->format);
    std::memset(device->panning, 0, sizeof device->panning);
    if (!layout) return;
    device->outputChannels = layout->channels;
    for (int k = 0; k < PANNING_POSITIONS; ++k) device->speakerMap[k] = k < layout->channels ? layout->map[k] : 0;
    double angles[8];
    for (int i = 0; i < layout->speakers; ++i) angles[i] = layout->angles[i] * kPi / 180.0;
    const int last = layout->speakers - 1;
    for (int j = 0; j < PANNING_ROWS; ++j) {
        float* row = device->panning[j];
        if (layout->speakers == 1) {
            row[layout->positions[0]] = 1.0f;
            continue;
        }
        const double theta = RowAngle(j);
        bool placed = false;
        for (int i = 0; i < last && !placed; ++i) {
            if (angles[i] <= theta && theta < angles[i + 1]) {
                double t = (theta - angles[i]) * (kPi / 2) / (angles[i + 1] - angles[i]);
                row[layout->positions[i]] = (float)std::cos(t);
                row[layout->positions[i + 1]] = (float)std::sin(t);
                placed = true;
            }
        }
        if (!placed) {
            double th = theta < angles[0] ? theta + 2 * kPi : theta;
            double t = (th - angles[last]) * (kPi / 2) / (angles[0] + 2 * kPi - angles[last]);
            row[layout->positions[last]] = (float)std::cos(t);
            row[layout->positions[0]] = (float)std::sin(t);
        }
    }
}

int Mixer_LutPosition(float re, float im) {
    const float d = std::fabs(re) + std::fabs(im);
    int p = d > 0.0f ? (int)(128.0f * std::fabs(im) / d + 0.5f) : 0;
    if (re < 0.0f) p = 256 - p;
    if (im < 0.0f) p = 512 - p;
    return ((p % 512) + 512) % 512;
}

float Mixer_ChannelFactor(int sourceChannels, int outputChannels, int c, int k) {
    if (sourceChannels == 1) return 1.0f;
    if (sourceChannels != 2) return 0.0f;
    const bool left = c == 0;
    switch (outputChannels) {
    case 1:
        return 0.5f;
    case 2:
        return k == c ? 1.0f : 0.0f;
    case 4:
        return (k % 2 == c) ? 1.0f : 0.0f;
    case 6:
        if (k == 2 || k == 3) return 0.5f;
        return (k == (left ? 0 : 1) || k == (left ? 4 : 5)) ? 1.0f : 0.0f;
    case 7:
        // Front and side pairs by side; centre, LFE and back centre from both.
        if (k == 2 || k == 3 || k == 6) return 0.5f;
        return (k == (left ? 0 : 1) || k == (left ? 4 : 5)) ? 1.0f : 0.0f;
    case 8:
        if (k == 2 || k == 3) return 0.5f;
        return (k == (left ? 0 : 1) || k == (left ? 4 : 5) || k == (left ? 6 : 7)) ? 1.0f : 0.0f;
    default:
        return 0.0f;
    }
}

void Mixer_CalcSourceParams(SourceRecord* s, ALCcontext* ctx, ALCdevice_struct* device, float gain, float* gains,
                            float* doppler, bool pan) {
    float position[3], velocity[3], direction[3], listenerVelocity[3] = {0, 0, 0};
    if (s->relative) {
        std::memcpy(position, s->position, sizeof position);
        std::memcpy(velocity, s->velocity, sizeof velocity);
        std::memcpy(direction, s->direction, sizeof direction);
    } else {
        float at[3], up[3], right[3], rel[3];
        std::memcpy(at, ctx->listenerAt, sizeof at);
        std::memcpy(up, ctx->listenerUp, sizeof up);
        Vector_Normalize(at);
        Vector_Normalize(up);
        Cross(at, up, right);
        Vector_Normalize(right);
        for (int i = 0; i < 3; ++i) rel[i] = s->position[i] - ctx->listenerPosition[i];
        ToListener(right, up, at, rel, position);
        ToListener(right, up, at, s->direction, direction);
        ToListener(right, up, at, s->velocity, velocity);
        ToListener(right, up, at, ctx->listenerVelocity, listenerVelocity);
    }
    float toListener[3] = {-position[0], -position[1], -position[2]};
    Vector_Normalize(toListener);
    Vector_Normalize(direction);
    const float d = std::sqrt(Dot(position, position));

    float a = Attenuation(s, d) * gain;

    // Cone: the angle between the source's direction and the listener.
    float cone = 1.0f;
    const float cosine = std::min(1.0f, std::max(-1.0f, Dot(direction, toListener)));
    const float angle = std::acos(cosine) * kRadToDeg;
    const float inner = s->coneInnerAngle, outer = s->coneOuterAngle;
    if (angle >= inner && angle <= outer) {
        if (outer > inner) cone = 1.0f + (s->coneOuterGain - 1.0f) * (angle - inner) / (outer - inner);
    } else if (angle > outer) {
        cone = s->coneOuterGain;
    }

    float g = std::min(cone * a, s->maxGain);
    g = std::max(g, s->minGain) * ctx->listenerGain;

    const int outputs = std::min(device->outputChannels, MIXER_MAX_CHANNELS);
    for (int k = 0; k < MIXER_MAX_CHANNELS; ++k) gains[k] = 0.0f;
    if (s->direct) {
        for (int k = 0; k < outputs; ++k) gains[k] = g;
        *doppler = 1.0f;
        return;
    }

    const float dd = s->sourceDopplerFactor * ctx->dopplerFactor;
    if (dd == 0.0f) {
        *doppler = 1.0f;
    } else {
        const float u = ctx->speedOfSound * ctx->dopplerVelocity;
        const float v = u / dd;
        auto limit = [v](float x) { return x >= v ? v - 1.0f : (x <= -v ? 1.0f - v : x); };
        const float vs = limit(Dot(toListener, velocity));
        const float vl = limit(Dot(toListener, listenerVelocity));
        *doppler = (u - dd * vl) / (u - dd * vs);
    }

    float x = position[0], z = position[2];
    const float scale = std::max(d, s->referenceDistance);
    if (scale > 0.0f) {
        x /= scale;
        z /= scale;
    }
    const int row = Mixer_LutPosition(-z, x);
    const float w = std::sqrt(x * x + z * z);
    const float spread = (1.0f - w) / std::sqrt((float)std::max(device->outputChannels, 1));
    for (int k = 0; k < outputs; ++k) {
        const int position = device->speakerMap[k];
        if (position == SPEAKER_LFE || !pan) gains[k] = g;
        else gains[k] = (w * device->panning[row][position] + spread) * g;
    }
}

int64_t Mixer_Step(const SourceRecord* s, const ALCdevice_struct* device) {
    const BufferRecord* b = s->current;
    if (!b || device->frequency <= 0) return 0;
    double step = (double)s->periodDoppler * s->pitch * b->frequency / device->frequency * MIXER_FRACTION_ONE;
    if (!(step > 0.0)) return 0;
    if (step > (double)kMaxStep) return kMaxStep;
    return (int64_t)step;
}

int Mixer_Resample(float* scratch, int frames, SourceRecord* s, ALCdevice_struct* device) {
    const BufferRecord* b = s->current;
    if (!b || !b->data || b->length == 0 || frames <= 0) return 0;
    const int64_t step = Mixer_Step(s, device);
    const int channels = alFormatChannels(b->format), bytes = alFormatBytes(b->format);
    switch (channels * 5 + bytes) {
    case 6: return ResampleWith<Mono8>(scratch, frames, s, step);
    case 7: return ResampleWith<Mono16>(scratch, frames, s, step);
    case 9: return ResampleWith<MonoF>(scratch, frames, s, step);
    case 11: return ResampleWith<Stereo8>(scratch, frames, s, step);
    case 12: return ResampleWith<Stereo16>(scratch, frames, s, step);
    case 14: return ResampleWith<StereoF>(scratch, frames, s, step);
    default: return -1;
    }
}

void Mixer_ApplyGains(int sourceChannels, const float* scratch, int outputChannels, float* bus,
                      const float* previous, const float* fresh, int ramp, int offset, int frames) {
    for (int c = 0; c < sourceChannels; ++c) {
        for (int k = 0; k < outputChannels; ++k) {
            const float w = Mixer_ChannelFactor(sourceChannels, outputChannels, c, k);
            if (w == 0.0f) continue;
            // Each pair ramps from its own last gain to its new one, so a
            // speaker fed by both channels of a stereo source ramps for both.
            float g = w * previous[k];
            const float target = w * fresh[k];
            const float h = ramp >= 1 ? (target - g) / (float)ramp : 0.0f;
            float* out = bus + (size_t)offset * outputChannels + k;
            const float* in = scratch + c;
            int t = 0;
            if (std::fabs(h) > 1.1920929e-7f) {
                const int o = std::min(frames, ramp);
                for (; t < o; ++t) {
                    out[(size_t)t * outputChannels] += g * in[(size_t)t * sourceChannels];
                    g += h;
                }
                if (o == ramp) g = target;
            }
            if (std::fabs(g) > 0.001f)
                for (; t < frames; ++t) out[(size_t)t * outputChannels] += g * in[(size_t)t * sourceChannels];
        }
    }
}

bool Mixer_MixPeriod(ALCdevice_struct* device, void* output, int frames, bool pan) {
    ALCcontext* ctx = alcGetCurrentContext();
    AudioBusManager* buses = AudioBusManager::Instance();
    if (!device || !ctx || !buses || frames <= 0) return false;
    BusLockGuard busLock;
    AudioBus* mainBus = buses->GetMainBus();
    if (!mainBus) return false;
    std::lock_guard<std::recursive_mutex> contextLock(ctx->lock);

    // Sources to mix, in list order; the widest buffer sizes the scratch.
    int widest = 0;
    for (SourceRecord* s = ctx->sourceHead; s; s = s->next) {
        s->mixedThisPeriod = s->state == AL_PLAYING && s->current && (s->listenerMask & device->deviceMask);
        if (s->mixedThisPeriod) widest = std::max(widest, alFormatChannels(s->current->format));
    }
    const int outputs = std::min(device->outputChannels, MIXER_MAX_CHANNELS);
    const int bytes = alFormatBytes(device->format);
    buses->PrepareBuffers(std::min(widest, 2), outputs, frames);
    float* scratch = buses->GetScratchBuffer().Data();
    const int64_t lastMix = g_lastMixStamp.load();

    for (SourceRecord* s = ctx->sourceHead; s; s = s->next) {
        if (!s->mixedThisPeriod) continue;
        if (!s->bus) s->bus = mainBus;
        float* destination = s->bus->GetBuffer().Data();
        const BufferRecord* b = s->current;

        // A source started after the last mix begins that much later in
        // this period.
        int offset = 0, n = frames;
        s->framesMixedThisPeriod = 0;
        if (s->positionFrame == 0 && lastMix > 0) {
            const int64_t k = (s->playStamp - lastMix) * b->frequency / 1000000;
            if (k > 0 && k < frames) {
                offset = (int)k;
                n = frames - offset;
                s->framesMixedThisPeriod = n;
            }
        }

        const bool started = s->justStarted;
        if (started) {
            s->appliedGain = s->gain;
            Mixer_CalcSourceParams(s, ctx, device, s->gain, s->previousGains, &s->previousDoppler, pan);
            s->justStarted = false;
        }
        float fresh[MIXER_MAX_CHANNELS];
        float doppler = 1.0f;
        Mixer_CalcSourceParams(s, ctx, device, s->gain, fresh, &doppler, pan);

        // The period's Doppler factor is kept even for a source that cannot be
        // mixed, so it still advances and ends.
        s->periodDoppler = doppler;
        const int channels = alFormatChannels(b->format), sampleBytes = alFormatBytes(b->format);
        const bool mixable = (channels == 1 || channels == 2) && (sampleBytes == 1 || sampleBytes == 2 || sampleBytes == 4);
        if (!mixable) {
            if (s->reportedUnmixable != b) {
                s->reportedUnmixable = b;
                Audio_ConsolePrintf("no mixing function for %d source channels %d source bytes\n", channels,
                                    sampleBytes);
            }
            continue;
        }

        const int produced = Mixer_Resample(scratch, n, s, device);
        if (produced > 0)
            Mixer_ApplyGains(channels, scratch, outputs, destination, pan ? s->previousGains : fresh, fresh,
                             started ? 0 : n, offset, std::min(produced, n));
        std::memcpy(s->previousGains, fresh, sizeof fresh);
        s->previousDoppler = doppler;
        s->appliedGain = s->gain;
    }

    AudioBuffer& mix = buses->GetScratchBuffer();
    mix.Resize((uint64_t)outputs, (uint64_t)frames);
    buses->ProcessBuses(mix.Data(), outputs, frames);

    const size_t count = (size_t)outputs * (size_t)frames;
    const float* in = mix.Data();
    bool written = true;
    if (bytes == 2) {
        auto* out = static_cast<int16_t*>(output);
        for (size_t i = 0; i < count; ++i) {
            float v = in[i] * 32768.0f;
            if (!(v == v)) v = 0.0f;
            v = std::min(32767.0f, std::max(-32768.0f, v));
            out[i] = (int16_t)v;
        }
    } else if (bytes == 4) {
        std::memcpy(output, in, count * sizeof(float));
    } else {
        written = false;
    }
    g_lastMixStamp.store(AudioClock_Now());
    return written;
}

void Mixer_AdvanceSources(ALCdevice_struct* device, int frames) {
    ALCcontext* ctx = alcGetCurrentContext();
    if (!device || !ctx || frames <= 0) return;
    std::lock_guard<std::recursive_mutex> guard(ctx->lock);
    for (SourceRecord* s = ctx->sourceHead; s; s = s->next) {
        if (s->state != AL_PLAYING || !s->current || !s->mixedThisPeriod) continue;
        const int64_t k = s->framesMixedThisPeriod > 0 ? s->framesMixedThisPeriod : frames;
        const uint64_t acc = (uint64_t)s->positionFraction + (uint64_t)k * (uint64_t)Mixer_Step(s, device);
        uint64_t p = (uint64_t)s->positionFrame + (acc >> MIXER_FRACTION_BITS);
        s->positionFraction = (uint32_t)(acc & MIXER_FRACTION_MASK);
        BufferRecord* b = s->current;
        while (p >= b->length) {
            if (s->looping && b->length > 0) {
                p %= b->length;
                break;
            }
            p -= b->length;
            BufferRecord* next = s->looping ? nullptr : Buffer_NextQueued(b);
            if (next) {
                b = next;
                s->current = next;
                if (s->buffersProcessed < s->buffersQueued) ++s->buffersProcessed;
                continue;
            }
            // The sound has ended: every queued buffer has been played.
            s->state = AL_STOPPED;
            s->buffersProcessed = s->buffersQueued;
            p = 0;
            s->positionFraction = 0;
            break;
        }
        s->positionFrame = (uint32_t)std::min<uint64_t>(p, UINT32_MAX);
    }
}
