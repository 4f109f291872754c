#include "tools/kvdata/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "runtime/datawriter/DataWriter_Audio.h"

extern char** environ;

namespace KvData {

namespace {

constexpr double kTau = 6.283185307179586;

bool ParseDouble(const std::string& text, double* out) {
    if (text.empty()) return false;
    char* end = nullptr;
    *out = std::strtod(text.c_str(), &end);
    return end && *end == 0 && std::isfinite(*out);
}

// "A>B": a start and an end; "A": a start alone.
bool ParseSlide(const std::string& text, double* a, double* b) {
    size_t arrow = text.find('>');
    if (arrow == std::string::npos) return ParseDouble(text, a);
    return ParseDouble(text.substr(0, arrow), a) && ParseDouble(text.substr(arrow + 1), b);
}

// "A:B": two numbers.
bool ParsePair(const std::string& text, double* a, double* b) {
    size_t colon = text.find(':');
    return colon != std::string::npos && ParseDouble(text.substr(0, colon), a) && ParseDouble(text.substr(colon + 1), b);
}

// A note name: a letter A-G, an optional '#' or 'b', an octave 0-8 (A4 = 440 Hz).
bool NoteHertz(const std::string& name, double* hertz) {
    static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return false;
    int semitone = kSemitone[name[0] - 'A'];
    size_t at = 1;
    if (name[at] == '#') semitone += 1, ++at;
    else if (name[at] == 'b') semitone -= 1, ++at;
    if (at + 1 != name.size() || name[at] < '0' || name[at] > '8') return false;
    int octave = name[at] - '0';
    int fromA4 = (octave - 4) * 12 + semitone - 9;
    *hertz = 440.0 * std::pow(2.0, fromA4 / 12.0);
    return true;
}

// "A2 . E3+G3 - C3": notes, chords joined by '+', rests '.', ties '-'; a
// word followed by "*N" stands N times ("A2*8", ".*4", "-*3").
bool ParseNotes(const std::string& text, std::vector<SynthNote>* notes, std::string* error) {
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        if (i >= text.size()) break;
        size_t end = text.find(' ', i);
        std::string word = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
        i = end == std::string::npos ? text.size() : end;
        int times = 1;
        if (size_t star = word.find('*'); star != std::string::npos) {
            double n = 0;
            if (!ParseDouble(word.substr(star + 1), &n) || n < 1 || n > 256 || n != std::floor(n))
                return *error = "not a repeat: " + word, false;
            times = (int)n;
            word.resize(star);
        }
        if (word == "-") {
            if (notes->empty()) return *error = "a tie '-' before any note", false;
            notes->back().steps += times;
            continue;
        }
        SynthNote note;
        if (word != ".") {
            size_t from = 0;
            while (from <= word.size()) {
                size_t plus = word.find('+', from);
                std::string one = word.substr(from, plus == std::string::npos ? std::string::npos : plus - from);
                double hz;
                if (!NoteHertz(one, &hz)) return *error = "not a note: " + one, false;
                note.hertz.push_back(hz);
                if (plus == std::string::npos) break;
                from = plus + 1;
            }
        }
        notes->insert(notes->end(), (size_t)times, note);
    }
    if (notes->empty()) return *error = "notes= holds no note", false;
    return true;
}

// A repeatable noise value in [-1, 1] for sample i.
float Noise(uint32_t seed, uint64_t i) {
    uint64_t x = (i + 1) * 0x9E3779B97F4A7C15ull ^ ((uint64_t)seed * 0xD1B54A32D192ED03ull);
    x ^= x >> 31;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 29;
    return (float)((double)(x >> 11) / (double)(1ull << 53) * 2.0 - 1.0);
}

// The residue that rounds a step of a wave over the sample on either side
// (`t` the phase since the step, `dt` one sample's phase).
double Blep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// The same for a corner, where the slope turns (its integral).
double Blamp(double t, double dt) {
    if (t < dt) {
        t = t / dt - 1;
        return -t * t * t / 3;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt + 1;
        return t * t * t / 3;
    }
    return 0;
}

enum class Shape { Sine, Tri, Saw, Square, Pulse, Noise };

Shape ShapeOf(const std::string& wave) {
    if (wave == "sine") return Shape::Sine;
    if (wave == "tri") return Shape::Tri;
    if (wave == "saw") return Shape::Saw;
    if (wave == "square") return Shape::Square;
    if (wave == "pulse") return Shape::Pulse;
    return Shape::Noise;
}

// One band-limited sample of a wave at `phase`, which moves `dt` a sample.
double Wave(Shape shape, double phase, double dt, double duty) {
    double p = phase - std::floor(phase);
    dt = std::min(dt, 0.5);
    auto wrap = [](double x) { return x - std::floor(x); };
    switch (shape) {
    case Shape::Sine: return std::sin(kTau * p);
    case Shape::Tri: return (p < 0.5 ? 4 * p - 1 : 3 - 4 * p) + 4 * dt * (Blamp(p, dt) - Blamp(wrap(p + 0.5), dt));
    case Shape::Saw: return 2 * p - 1 - Blep(p, dt);
    case Shape::Square: duty = 0.5; break;
    default: break;
    }
    // Square and pulse, less the pulse's own offset (its high share against its low).
    return (p < duty ? 1 : -1) + Blep(p, dt) - Blep(wrap(p + 1 - duty), dt) - (2 * duty - 1);
}

// A rate rounded to whole cycles over a loop's period (at least one).
double WholeCycles(double hertz, double seconds) {
    if (hertz <= 0 || seconds <= 0) return hertz;
    return std::max(1.0, std::round(hertz * seconds)) / seconds;
}

// How many times faster than the output a voice is rendered and then
// filtered down to it: sines and noise at the output rate (no tone of theirs
// folds back), the band-limited waves at twice, a crushed voice (its steps
// are edges of their own) at four times.
int Oversampling(const SynthVoice& v) {
    if (v.crushBits > 0) return 4;
    return v.wave == "sine" || v.wave == "noise" ? 1 : 2;
}

// The filter that takes a voice down to the output rate from `factor` times
// it: a windowed sinc whose pass band ends at 0.42 of the output rate, well
// short of its half.
std::vector<double> MakeDownFilter(int factor) {
    std::vector<double> t;
    {
        const int n = 32 * factor + 1;
        const double cut = 0.42 / factor;  // of the fast rate
        t.resize((size_t)n);
        double sum = 0;
        for (int i = 0; i < n; ++i) {
            double k = i - (n - 1) / 2.0;
            double sinc = k == 0 ? 2 * cut : std::sin(kTau * cut * k) / (M_PI * k);
            double window = 0.42 - 0.5 * std::cos(kTau * i / (n - 1)) + 0.08 * std::cos(2 * kTau * i / (n - 1));
            t[(size_t)i] = sinc * window;
            sum += t[(size_t)i];
        }
        for (double& x : t) x /= sum;
    }
    return t;
}

const std::vector<double>& DownFilter(int factor) {
    static const std::vector<double> twice = MakeDownFilter(2), four = MakeDownFilter(4);
    return factor == 2 ? twice : four;
}

// One sounding of a voice: a pitch (or a chord) from `start` for `length`
// samples, its envelope and filters its own, added into `out`.
struct Sounding {
    std::vector<double> hertz;
    int64_t start = 0, length = 0;
    bool held = false;  // a loop's drone: no envelope, the loop's whole span
};

void Render(const SynthVoice& v, const Sounding& s, double semitones, uint32_t rate, int oversampling,
            double loopSeconds, uint64_t noisePeriod, std::vector<double>& out) {
    const double transpose = std::pow(2.0, semitones / 12.0);
    const double gain = std::pow(10.0, v.gainDb / 20.0);
    // Never a step in or out: at least a millisecond either way.
    const double attack = std::max(v.attackMs, 1.0) * rate / 1000.0;
    const double release = std::max(v.releaseMs, 1.0) * rate / 1000.0;
    const double decay = v.decayMs * rate / 1000.0;
    const double slide = (v.slideMs > 0 ? v.slideMs * rate / 1000.0 : (double)s.length);
    double tremRate = v.tremRate, vibRate = v.vibRate;
    std::vector<double> hertz = s.hertz;
    for (double& h : hertz) h *= transpose;
    if (s.held) {
        tremRate = WholeCycles(tremRate, loopSeconds);
        vibRate = WholeCycles(vibRate, loopSeconds);
        for (double& h : hertz) h = WholeCycles(h, loopSeconds);
    }
    const double detune = std::pow(2.0, v.detuneCents / 1200.0);
    const double detuneHz = s.held && v.detuneCents != 0 && !hertz.empty()
                                ? WholeCycles(hertz[0] * detune, loopSeconds) / hertz[0]
                                : detune;
    std::vector<double> phase(hertz.size() * 2, 0.0);
    double low1 = 0, low2 = 0, highIn = 0, highOut = 0;
    float held = 0;
    int64_t holdLeft = 0;
    const Shape shape = ShapeOf(v.wave);
    const bool noise = shape == Shape::Noise;
    // The decay's fall, one sample's worth, and how far it has come.
    const double fall = decay > 0 ? std::exp(-6.9 / decay) : 1.0;
    double fallen = 1.0;
    // A fixed low-pass's coefficient, worked out once.
    const double fixedLow = 1 - std::exp(-kTau * std::min(v.lp0, rate * 0.45) / rate);
    // The sweep runs on the sound's own clock, not the note's, so a pad
    // opens and closes across its chords; in a loop (the only sound with a
    // noise period) it turns whole cycles of the loop.
    const double sweepHz = noisePeriod ? WholeCycles(v.sweepRate, loopSeconds) : v.sweepRate;
    const bool sweeps = v.sweepOctaves > 0 && v.sweepRate > 0;
    double movingLow = fixedLow;
    for (int64_t i = 0; i < s.length; ++i) {
        int64_t at = s.start + i;
        if (at >= (int64_t)out.size()) break;
        if (decay > 0 && i > attack) fallen *= fall;
        if (at < 0) continue;
        double t = (double)i / rate;
        // The envelope: a linear attack, an exponential fall to the sustain
        // level (-60 dB over `decayMs`), a linear release at the end.
        double env = 1.0;
        if (!s.held) {
            env = std::min(1.0, i / attack);
            if (decay > 0 && i > attack) env *= v.sustain + (1 - v.sustain) * fallen;
            double left = (double)(s.length - i);
            if (left < release) env *= left / release;
        }
        if (v.tremDepth > 0) env *= 1 - v.tremDepth * (0.5 - 0.5 * std::cos(kTau * tremRate * t));
        // The pitch: the exponential slide, then the vibrato.
        double bend = 1.0;
        if (v.f1 > 0 && !s.held) bend = std::pow(v.f1 / v.f0, std::min(1.0, i / std::max(1.0, slide)));
        if (v.vibCents != 0) bend *= std::pow(2.0, v.vibCents / 1200.0 * std::sin(kTau * vibRate * t));
        double x = 0;
        if (noise) {
            // Held for 1/f of a second when a pitch is given: a coarser grain.
            if (holdLeft <= 0) {
                uint64_t n = noisePeriod ? (uint64_t)at % noisePeriod : (uint64_t)i;
                held = Noise(v.seed, n / (uint64_t)oversampling);
                double h = hertz.empty() ? 0 : hertz[0] * bend;
                holdLeft = h > 0 && h < rate ? (int64_t)std::llround(rate / h) : oversampling;
            }
            --holdLeft;
            x = held;
        } else {
            for (size_t k = 0; k < hertz.size(); ++k) {
                double dt = hertz[k] * bend / rate;
                x += Wave(shape, phase[2 * k], dt, v.duty);
                phase[2 * k] += dt;
                if (v.detuneCents != 0) {
                    x += Wave(shape, phase[2 * k + 1], dt * detuneHz, v.duty);
                    phase[2 * k + 1] += dt * detuneHz;
                }
            }
            double voices = (double)hertz.size() * (v.detuneCents != 0 ? 2 : 1);
            if (voices > 0) x /= std::sqrt(voices);
        }
        // The oscillator's grain first, so the filters soften its steps.
        if (v.crushBits > 0) {
            double steps = std::pow(2.0, v.crushBits - 1);
            x = std::round(x * steps) / steps;
        }
        // Two one-pole low-passes (the cut-off sweeping), one high-pass.
        if (v.lp0 > 0) {
            double a = fixedLow;
            if (v.lp1 > 0 || sweeps) {
                // A swept cut-off moves over seconds: worked out every 16 samples.
                if (!sweeps || i % 16 == 0) {
                    double cut = v.lp1 > 0 ? v.lp0 * std::pow(v.lp1 / v.lp0, (double)i / std::max<int64_t>(1, s.length)) : v.lp0;
                    if (sweeps) cut *= std::pow(2.0, v.sweepOctaves * std::sin(kTau * sweepHz * (double)at / rate));
                    movingLow = 1 - std::exp(-kTau * std::min(cut, rate * 0.45) / rate);
                }
                a = movingLow;
            }
            low1 += a * (x - low1);
            low2 += a * (low1 - low2);
            x = low2;
        }
        if (v.hp > 0) {
            double a = 1 / (1 + kTau * v.hp / rate);
            highOut = a * (highOut + x - highIn);
            highIn = x;
            x = highOut;
        }
        x *= env * gain;
        out[(size_t)at] += x;
    }
}

// A delay line read a fractional number of samples back.
struct Delay {
    std::vector<double> line;
    size_t at = 0;
    explicit Delay(size_t longest) : line(std::max<size_t>(longest + 2, 4), 0.0) {}
    void Push(double x) {
        at = (at + 1) % line.size();
        line[at] = x;
    }
    double Back(double samples) const {  // 1 <= samples <= longest
        size_t whole = (size_t)samples;
        double part = samples - (double)whole;
        double a = line[(at + line.size() - whole) % line.size()];
        double b = line[(at + line.size() - whole - 1) % line.size()];
        return a + (b - a) * part;
    }
};

// Two copies of the voice 8 ms late, swaying by `chorusMs` at `chorusRate`
// a quarter of a cycle apart, mixed at half the dry level.
void Chorus(const SynthVoice& v, uint32_t rate, double loopSeconds, std::vector<double>& x) {
    const double hz = loopSeconds > 0 ? WholeCycles(v.chorusRate, loopSeconds) : v.chorusRate;
    const double base = 0.008 * rate, depth = std::min(v.chorusMs, 7.0) * rate / 1000.0;
    Delay line((size_t)std::ceil(base + depth) + 1);
    for (size_t i = 0; i < x.size(); ++i) {
        line.Push(x[i]);
        double t = (double)i / rate;
        double a = line.Back(base + depth * std::sin(kTau * hz * t));
        double b = line.Back(base + depth * std::cos(kTau * hz * t));
        x[i] = (x[i] + 0.5 * (a + b)) / 1.5;
    }
}

// Each repeat `echoFeedback` of the one before, `echoMs` apart, a little
// darker each time round.
void Echo(const SynthVoice& v, uint32_t rate, std::vector<double>& x) {
    const size_t gap = std::max<size_t>(1, (size_t)std::llround(v.echoMs * rate / 1000.0));
    const double dark = 1 - std::exp(-kTau * 2500.0 / rate);
    std::vector<double> line(gap, 0.0);
    double low = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        double& slot = line[i % gap];
        low += dark * (slot - low);
        double y = x[i] + v.echoFeedback * low;
        slot = y;
        x[i] = y;
    }
}

// A small room: four damped feedback combs side by side (30 to 45 ms, their
// lengths sharing no factor), then two all-passes to thicken the echoes
// into a wash; `verbSeconds` the fall to -60 dB, `verbMix` the wet share.
void Verb(const SynthVoice& v, uint32_t rate, std::vector<double>& x) {
    static const double kCombMs[4] = {29.7, 33.7, 39.1, 44.9};
    static const double kPassMs[2] = {5.1, 1.7};
    struct Comb {
        std::vector<double> line;
        double feedback, low = 0;
    };
    std::vector<Comb> combs;
    for (double ms : kCombMs) {
        size_t n = std::max<size_t>(1, (size_t)std::llround(ms * rate / 1000.0));
        combs.push_back({std::vector<double>(n, 0.0), std::pow(10.0, -3.0 * (double)n / (rate * v.verbSeconds))});
    }
    std::vector<std::vector<double>> passes;
    for (double ms : kPassMs) passes.emplace_back(std::max<size_t>(1, (size_t)std::llround(ms * rate / 1000.0)), 0.0);
    const double damp = 1 - std::exp(-kTau * 3200.0 / rate);
    for (size_t i = 0; i < x.size(); ++i) {
        double wet = 0;
        for (Comb& c : combs) {
            double& slot = c.line[i % c.line.size()];
            c.low += damp * (slot - c.low);
            wet += slot;
            slot = x[i] + c.feedback * c.low;
        }
        wet *= 0.25;
        for (auto& p : passes) {
            double& slot = p[i % p.size()];
            double y = slot - 0.5 * wet;
            slot = wet + 0.5 * y;
            wet = y;
        }
        x[i] = (1 - v.verbMix) * x[i] + v.verbMix * wet;
    }
}

// A biquad section, run in place.
struct Biquad {
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double Run(double x) {
        double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

// The ear's weighing: a high shelf of +4 dB above about 1.7 kHz, then a
// high-pass at about 38 Hz, made for `rate`.
std::vector<double> Weighed(const std::vector<float>& samples, uint32_t rate, bool loop) {
    double k = std::tan(M_PI * 1681.97 / rate), q = 0.70718;
    double vh = std::pow(10.0, 4.0 / 20.0), vb = std::pow(vh, 0.49967), a0 = 1 + k / q + k * k;
    Biquad shelf{(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
                 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
    k = std::tan(M_PI * 38.1355 / rate), q = 0.50033, a0 = 1 + k / q + k * k;
    Biquad high{1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
    std::vector<double> out(samples.size());
    // A loop is run through twice and the second time kept, as it sounds
    // when it comes round.
    for (int pass = loop ? 0 : 1; pass < 2; ++pass)
        for (size_t i = 0; i < samples.size(); ++i) out[i] = high.Run(shelf.Run(samples[i]));
    return out;
}

}  // namespace

const char* SynthRevision() {
    // Changes whenever this file is compiled anew, that is whenever what it
    // renders may have changed.
    return __DATE__ " " __TIME__;
}

bool SynthParseVoice(const std::string& wave, const std::map<std::string, std::string>& options, SynthVoice* v,
                     std::string* error) {
    static const char* kWaves[] = {"sine", "tri", "saw", "square", "pulse", "noise"};
    if (std::find_if(std::begin(kWaves), std::end(kWaves), [&](const char* w) { return wave == w; }) == std::end(kWaves))
        return *error = "unknown wave: " + wave, false;
    v->wave = wave;
    for (const auto& [key, value] : options) {
        bool ok = true;
        double n = 0;
        if (key == "f") ok = ParseSlide(value, &v->f0, &v->f1) && v->f0 > 0 && v->f1 >= 0;
        else if (key == "note") ok = NoteHertz(value, &v->f0);
        else if (key == "slide") ok = ParseDouble(value, &v->slideMs) && v->slideMs >= 0;
        else if (key == "at") ok = ParseDouble(value, &v->atMs) && v->atMs >= 0 && v->atMs <= kSynthLongestMs;
        else if (key == "len") ok = ParseDouble(value, &v->lenMs) && v->lenMs >= 0 && v->lenMs <= kSynthLongestMs;
        else if (key == "a") ok = ParseDouble(value, &v->attackMs) && v->attackMs >= 0;
        else if (key == "d") ok = ParseDouble(value, &v->decayMs) && v->decayMs >= 0;
        else if (key == "s") ok = ParseDouble(value, &v->sustain) && v->sustain >= 0 && v->sustain <= 1;
        else if (key == "r") ok = ParseDouble(value, &v->releaseMs) && v->releaseMs >= 0;
        else if (key == "gain") ok = ParseDouble(value, &v->gainDb) && v->gainDb <= 12;
        else if (key == "lp") ok = ParseSlide(value, &v->lp0, &v->lp1) && v->lp0 > 0 && v->lp1 >= 0;
        else if (key == "sweep") {
            ok = ParsePair(value, &v->sweepRate, &v->sweepOctaves) && v->sweepRate > 0 && v->sweepRate <= 20 &&
                 v->sweepOctaves > 0 && v->sweepOctaves <= 4;
        } else if (key == "hp") ok = ParseDouble(value, &v->hp) && v->hp > 0;
        else if (key == "trem") ok = ParsePair(value, &v->tremRate, &v->tremDepth) && v->tremDepth >= 0 && v->tremDepth <= 1;
        else if (key == "vib") ok = ParsePair(value, &v->vibRate, &v->vibCents);
        else if (key == "chorus") {
            ok = ParsePair(value, &v->chorusRate, &v->chorusMs) && v->chorusRate >= 0 && v->chorusMs >= 0 && v->chorusMs <= 7;
        } else if (key == "echo") {
            ok = ParsePair(value, &v->echoMs, &v->echoFeedback) && v->echoMs >= 1 && v->echoMs <= 2000 &&
                 v->echoFeedback >= 0 && v->echoFeedback < 0.9;
        } else if (key == "verb") {
            ok = ParsePair(value, &v->verbSeconds, &v->verbMix) && v->verbSeconds >= 0.05 && v->verbSeconds <= 10 &&
                 v->verbMix >= 0 && v->verbMix <= 1;
        } else if (key == "duty") ok = ParseDouble(value, &v->duty) && v->duty > 0 && v->duty < 1;
        else if (key == "detune") ok = ParseDouble(value, &v->detuneCents);
        else if (key == "crush") ok = ParseDouble(value, &n) && n >= 2 && n <= 12, v->crushBits = (int32_t)n;
        else if (key == "seed") ok = ParseDouble(value, &n) && n >= 0, v->seed = (uint32_t)n;
        else if (key == "step") ok = ParseDouble(value, &v->stepMs) && v->stepMs >= 10;
        else if (key == "notes") {
            if (!ParseNotes(value, &v->notes, error)) return false;
        } else return *error = "unknown voice key: " + key, false;
        if (!ok) return *error = "bad value for " + key + ": " + value, false;
    }
    if (v->sweepOctaves > 0 && v->lp0 <= 0) return *error = "sweep sways the low-pass: it needs lp", false;
    // Noise with no pitch of its own is white, a fresh value every sample:
    // the default pitch would hold it for 1/440 s, a grain that combs the
    // spectrum with gaps every 440 Hz and buzzes at that pitch.
    if (wave == "noise" && !options.count("f") && !options.count("note")) v->f0 = 0;
    return true;
}

std::vector<float> SynthRender(const SynthRecipe& recipe, double semitones, uint32_t rate) {
    const int64_t length = (int64_t)rate * recipe.ms / 1000;
    // A loop is rendered over two periods and the second kept.
    const int64_t span = recipe.loop ? 2 * length : length;
    const double seconds = (double)recipe.ms / 1000.0;
    std::vector<double> mix((size_t)span, 0.0);
    for (const SynthVoice& v : recipe.voices) {
        const int factor = Oversampling(v);
        const uint32_t fast = rate * (uint32_t)factor;
        const int64_t start = (int64_t)std::llround(v.atMs * fast / 1000.0);
        const int64_t voiceLength =
            v.lenMs > 0 ? (int64_t)std::llround(v.lenMs * fast / 1000.0) : length * factor - start;
        std::vector<Sounding> soundings;
        if (v.notes.empty()) {
            Sounding s{{v.f0}, start, voiceLength, false};
            // In a loop a voice over the whole period is a drone, held over both.
            if (recipe.loop && start == 0 && voiceLength >= length * factor) s.length = span * factor, s.held = true;
            soundings.push_back(s);
        } else {
            const double step = v.stepMs * fast / 1000.0;
            double at = (double)start;
            // Notes repeat through the voice's length; a loop's voice repeats
            // its sequence across the whole period.
            for (size_t k = 0; at < (double)(start + voiceLength); k = (k + 1) % v.notes.size()) {
                const SynthNote& n = v.notes[k];
                int64_t len = (int64_t)std::llround(step * n.steps);
                if (!n.hertz.empty()) soundings.push_back({n.hertz, (int64_t)std::llround(at), len, false});
                at += step * n.steps;
            }
        }
        if (recipe.loop) {
            // Every sounding again one period on: the tails of the first
            // period run into the second, which is the loop's start.
            size_t count = soundings.size();
            for (size_t k = 0; k < count; ++k)
                if (!soundings[k].held) {
                    Sounding again = soundings[k];
                    again.start += length * factor;
                    soundings.push_back(again);
                }
        }
        const uint64_t noisePeriod = recipe.loop ? (uint64_t)(length * factor) : 0;
        std::vector<double> voice((size_t)(span * factor), 0.0);
        for (const Sounding& s : soundings) Render(v, s, semitones, fast, factor, seconds, noisePeriod, voice);
        // Down to the output rate; a loop's filter reads round its span,
        // which repeats.
        std::vector<double> slow((size_t)span, 0.0);
        const int64_t fastSpan = (int64_t)voice.size();
        const std::vector<double>& down = DownFilter(factor);
        const int64_t half = (int64_t)down.size() / 2;
        if (factor == 1) {
            slow = voice;
        } else {
            const int64_t taps = (int64_t)down.size();
            for (int64_t i = 0; i < span; ++i) {
                double sum = 0;
                int64_t centre = i * factor;
                if (centre - half >= 0 && centre - half + taps <= fastSpan) {
                    // Away from the ends: four running sums, so each add
                    // need not wait for the one before (most of a long
                    // loop's render is spent here).
                    const double* x = voice.data() + (centre - half);
                    double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
                    int64_t k = 0;
                    for (; k + 4 <= taps; k += 4) {
                        s0 += down[(size_t)k] * x[k];
                        s1 += down[(size_t)k + 1] * x[k + 1];
                        s2 += down[(size_t)k + 2] * x[k + 2];
                        s3 += down[(size_t)k + 3] * x[k + 3];
                    }
                    for (; k < taps; ++k) s0 += down[(size_t)k] * x[k];
                    slow[(size_t)i] = (s0 + s1) + (s2 + s3);
                    continue;
                }
                for (int64_t k = 0; k < taps; ++k) {
                    int64_t at = centre + k - half;
                    if (at < 0 || at >= fastSpan) {
                        if (!recipe.loop) continue;
                        at = (at + fastSpan) % fastSpan;
                    }
                    sum += down[(size_t)k] * voice[(size_t)at];
                }
                slow[(size_t)i] = sum;
            }
        }
        // The voice's room, in the order a player's ear would meet it.
        const double loopSeconds = recipe.loop ? seconds : 0;
        if (v.chorusMs > 0 && v.chorusRate > 0) Chorus(v, rate, loopSeconds, slow);
        if (v.echoMs > 0 && v.echoFeedback > 0) Echo(v, rate, slow);
        if (v.verbSeconds > 0 && v.verbMix > 0) Verb(v, rate, slow);
        for (size_t i = 0; i < slow.size(); ++i) mix[i] += slow[i];
    }
    // No offset: a high-pass at 20 Hz over the whole span.
    {
        const double r = std::exp(-kTau * 20.0 / rate);
        double in = 0, outPrev = 0;
        for (double& x : mix) {
            double y = x - in + r * outPrev;
            in = x;
            outPrev = y;
            x = y;
        }
    }
    std::vector<float> out((size_t)length);
    for (int64_t i = 0; i < length; ++i) out[(size_t)i] = (float)mix[(size_t)(recipe.loop ? i + length : i)];
    // An effect rises over its first millisecond and fades over its last
    // 5 ms, whatever its voices do: no click at its start or end.
    if (!recipe.loop) {
        int64_t rise = std::min<int64_t>(length, rate / 1000);
        for (int64_t i = 0; i < rise; ++i) out[(size_t)i] *= (float)i / (float)rise;
        int64_t fade = std::min<int64_t>(length, rate / 200);
        for (int64_t i = 0; i < fade; ++i) out[(size_t)(length - 1 - i)] *= (float)i / (float)fade;
    }

    // The level: an effect's loudest moment; music by its whole length, and
    // its loudest stretch (a drum, a chord's attack) kept well under any effect's.
    double scale = 0;
    if (recipe.music) {
        double whole = std::pow(10.0, SynthLoudnessDb(out, rate, 0, recipe.loop) / 20.0);
        double loudest = std::pow(10.0, SynthLoudnessDb(out, rate, 50, recipe.loop) / 20.0);
        if (whole > 1e-9)
            scale = std::min(std::pow(10.0, kMusicLevelDb / 20.0) / whole, std::pow(10.0, kMusicPeakDb / 20.0) / loudest);
    } else {
        double loudest = std::pow(10.0, SynthLoudnessDb(out, rate, 50, false) / 20.0);
        if (loudest > 1e-9) scale = std::pow(10.0, kEffectLevelDb / 20.0) / loudest;
    }
    // The rare sample past half of full scale (a crack of noise) is bent
    // smoothly under the ceiling rather than the whole sound turned down;
    // the level is then set again for what the bend took.
    const double knee = 0.5;
    auto bend = [&](double x) {
        double a = std::fabs(x);
        if (a <= knee) return x;
        a = knee + (kPeakCeiling - knee) * std::tanh((a - knee) / (kPeakCeiling - knee));
        return x < 0 ? -a : a;
    };
    std::vector<float> dry = out;
    for (int pass = 0;; ++pass) {
        for (size_t i = 0; i < out.size(); ++i) out[i] = (float)bend(dry[i] * scale);
        if (recipe.music || pass == 2) break;
        double now = SynthLoudnessDb(out, rate, 50, false);
        if (now < -199) break;
        scale *= std::pow(10.0, (kEffectLevelDb - now) / 20.0);
    }
    // What the high-pass and the bend leave of an offset in an effect this
    // short (a thud still moving at its end, a lopsided crack) goes as one
    // slow swell, silent at both ends.
    if (!recipe.loop && length > 1) {
        double sum = 0;
        for (float x : out) sum += x;
        const double mean = sum / (double)length;
        double peak = 0;
        for (int64_t i = 0; i < length; ++i) {
            out[(size_t)i] -= (float)(mean * (1 - std::cos(kTau * (double)i / (double)(length - 1))));
            peak = std::max(peak, std::fabs((double)out[(size_t)i]));
        }
        if (peak > kPeakCeiling)
            for (float& x : out) x = (float)(x * (kPeakCeiling / peak));
    }
    return out;
}

double SynthLoudnessDb(const std::vector<float>& samples, uint32_t rate, double windowMs, bool loop) {
    if (samples.empty()) return -200.0;
    std::vector<double> w = Weighed(samples, rate, loop);
    size_t window = windowMs > 0 ? std::max<size_t>(1, (size_t)std::llround(windowMs * rate / 1000.0)) : w.size();
    window = std::min(window, w.size());
    // The loudest run of `window` samples (round the end and into the start
    // for a loop; a shorter sound is its whole length).
    double sum = 0, best = 0;
    size_t n = loop ? w.size() + window - 1 : w.size();
    for (size_t i = 0; i < n; ++i) {
        double x = w[i % w.size()];
        sum += x * x;
        if (i >= window) {
            double y = w[(i - window) % w.size()];
            sum -= y * y;
        }
        if (i + 1 >= window) best = std::max(best, sum / (double)window);
    }
    return best > 0 ? 10.0 * std::log10(best) : -200.0;
}

std::vector<int16_t> SynthPcm16(const std::vector<float>& samples) {
    std::vector<int16_t> out(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        out[i] = (int16_t)std::lround(std::clamp((double)samples[i], -1.0, 1.0) * 32767.0);
    return out;
}

std::vector<uint8_t> SynthOggVorbis(const std::vector<int16_t>& samples, uint32_t rate, const std::string& folder,
                                    std::string* error) {
    // Encoded by the Vorbis tools' encoder in a process of its own (the
    // runner's decoder shares the encoder library's names, so the two are
    // never linked into one program); a fixed serial number keeps the
    // bytes the same for the same samples.
    std::vector<uint8_t> out;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Both files made new under names no other file has (the folder may be
    // the shared temporary one, and two encodes may run at once), so no file
    // already there, nor one a link points at, is ever written over.
    auto fresh = [&](const char* suffix) {
        std::string name = folder + "/encode-XXXXXX" + suffix;
        int fd = mkstemps(name.data(), (int)std::strlen(suffix));
        if (fd < 0) return std::string();
        close(fd);
        return name;
    };
    std::string wav = fresh(".wav"), ogg = wav.empty() ? std::string() : fresh(".ogg");
    if (ogg.empty()) {
        if (!wav.empty()) std::remove(wav.c_str());
        return *error = "cannot make the encoder's files in " + folder, out;
    }
    std::vector<uint8_t> image = DataWriter::WaveImage16(samples, 1, rate);
    {
        std::ofstream f(wav, std::ios::binary);
        f.write((const char*)image.data(), (std::streamsize)image.size());
        if (!f) {
            std::remove(wav.c_str());
            std::remove(ogg.c_str());
            return *error = "cannot write " + wav, out;
        }
    }
    const char* argv[] = {"oggenc", "--quiet", "-q", "0", "--serial", "19286", "--discard-comments",
                          "-o", ogg.c_str(), wav.c_str(), nullptr};
    pid_t child = 0;
    int status = 0;
    if (posix_spawnp(&child, "oggenc", nullptr, nullptr, (char* const*)argv, environ) != 0) {
        std::remove(wav.c_str());
        std::remove(ogg.c_str());
        return *error = "oggenc is not installed (tools/install-deps.sh installs it)", out;
    }
    waitpid(child, &status, 0);
    std::remove(wav.c_str());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::remove(ogg.c_str());
        return *error = "oggenc failed", out;
    }
    std::ifstream in(ogg, std::ios::binary);
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    in.close();
    std::remove(ogg.c_str());
    if (out.empty()) *error = "oggenc wrote nothing";
    return out;
}

}  // namespace KvData
