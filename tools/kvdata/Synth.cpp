#include "tools/kvdata/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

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

// "A2 . E3+G3 - C3": notes, chords joined by '+', rests '.', ties '-'.
bool ParseNotes(const std::string& text, std::vector<SynthNote>* notes, std::string* error) {
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        if (i >= text.size()) break;
        size_t end = text.find(' ', i);
        std::string word = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
        i = end == std::string::npos ? text.size() : end;
        if (word == "-") {
            if (notes->empty()) return *error = "a tie '-' before any note", false;
            notes->back().steps += 1;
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
        notes->push_back(note);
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

double Wave(const std::string& wave, double phase, double duty) {
    double p = phase - std::floor(phase);
    if (wave == "sine") return std::sin(kTau * p);
    if (wave == "tri") return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
    if (wave == "saw") return 2 * p - 1;
    if (wave == "square") return p < 0.5 ? 1 : -1;
    return p < duty ? 1 : -1;  // pulse
}

// A rate rounded to whole cycles over a loop's period (at least one).
double WholeCycles(double hertz, double seconds) {
    if (hertz <= 0 || seconds <= 0) return hertz;
    return std::max(1.0, std::round(hertz * seconds)) / seconds;
}

// One sounding of a voice: a pitch (or a chord) from `start` for `length`
// samples, its envelope and filters its own, added into `out`.
struct Sounding {
    std::vector<double> hertz;
    int64_t start = 0, length = 0;
    bool held = false;  // a loop's drone: no envelope, the loop's whole span
};

void Render(const SynthVoice& v, const Sounding& s, double semitones, uint32_t rate, double loopSeconds,
            uint64_t noisePeriod, std::vector<double>& out) {
    const double transpose = std::pow(2.0, semitones / 12.0);
    const double gain = std::pow(10.0, v.gainDb / 20.0);
    const double attack = v.attackMs * rate / 1000.0, release = v.releaseMs * rate / 1000.0;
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
    const bool noise = v.wave == "noise";
    for (int64_t i = 0; i < s.length; ++i) {
        int64_t at = s.start + i;
        if (at < 0 || at >= (int64_t)out.size()) continue;
        double t = (double)i / rate;
        // The envelope: a linear attack, an exponential fall to the sustain
        // level (-60 dB over `decayMs`), a linear release at the end.
        double env = 1.0;
        if (!s.held) {
            env = attack > 0 ? std::min(1.0, i / attack) : 1.0;
            if (decay > 0 && i > attack) env *= v.sustain + (1 - v.sustain) * std::exp(-6.9 * (i - attack) / decay);
            double left = (double)(s.length - i);
            if (release > 0 && left < release) env *= left / release;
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
                held = Noise(v.seed, n);
                double h = hertz.empty() ? 0 : hertz[0] * bend;
                holdLeft = h > 0 && h < rate ? (int64_t)std::llround(rate / h) : 1;
            }
            --holdLeft;
            x = held;
        } else {
            for (size_t k = 0; k < hertz.size(); ++k) {
                x += Wave(v.wave, phase[2 * k], v.duty);
                phase[2 * k] += hertz[k] * bend / rate;
                if (v.detuneCents != 0) {
                    x += Wave(v.wave, phase[2 * k + 1], v.duty);
                    phase[2 * k + 1] += hertz[k] * detuneHz * bend / rate;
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
            double cut = v.lp1 > 0 ? v.lp0 * std::pow(v.lp1 / v.lp0, (double)i / std::max<int64_t>(1, s.length)) : v.lp0;
            double a = 1 - std::exp(-kTau * std::min(cut, rate * 0.45) / rate);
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
        else if (key == "hp") ok = ParseDouble(value, &v->hp) && v->hp > 0;
        else if (key == "trem") {
            size_t colon = value.find(':');
            ok = colon != std::string::npos && ParseDouble(value.substr(0, colon), &v->tremRate) &&
                 ParseDouble(value.substr(colon + 1), &v->tremDepth) && v->tremDepth >= 0 && v->tremDepth <= 1;
        } else if (key == "vib") {
            size_t colon = value.find(':');
            ok = colon != std::string::npos && ParseDouble(value.substr(0, colon), &v->vibRate) &&
                 ParseDouble(value.substr(colon + 1), &v->vibCents);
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
    return true;
}

std::vector<float> SynthRender(const SynthRecipe& recipe, double semitones, uint32_t rate) {
    const int64_t length = (int64_t)rate * recipe.ms / 1000;
    // A loop is rendered over two periods and the second kept.
    const int64_t span = recipe.loop ? 2 * length : length;
    const double seconds = (double)recipe.ms / 1000.0;
    std::vector<double> mix((size_t)span, 0.0);
    for (const SynthVoice& v : recipe.voices) {
        const int64_t start = (int64_t)std::llround(v.atMs * rate / 1000.0);
        const int64_t voiceLength = v.lenMs > 0 ? (int64_t)std::llround(v.lenMs * rate / 1000.0) : length - start;
        std::vector<Sounding> soundings;
        if (v.notes.empty()) {
            Sounding s{{v.f0}, start, voiceLength, false};
            // In a loop a voice over the whole period is a drone, held over both.
            if (recipe.loop && start == 0 && voiceLength >= length) s.length = span, s.held = true;
            soundings.push_back(s);
        } else {
            const double step = v.stepMs * rate / 1000.0;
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
                    again.start += length;
                    soundings.push_back(again);
                }
        }
        const uint64_t noisePeriod = recipe.loop ? (uint64_t)length : 0;
        for (const Sounding& s : soundings) Render(v, s, semitones, rate, seconds, noisePeriod, mix);
    }
    std::vector<float> out((size_t)length);
    for (int64_t i = 0; i < length; ++i) out[(size_t)i] = (float)mix[(size_t)(recipe.loop ? i + length : i)];
    // An effect fades over its last 5 ms, whatever its voices do: no click at its end.
    if (!recipe.loop) {
        int64_t fade = std::min<int64_t>(length, rate / 200);
        for (int64_t i = 0; i < fade; ++i) out[(size_t)(length - 1 - i)] *= (float)i / (float)fade;
    }

    // The level: an effect's loudest moment; music by its whole length, and
    // its loudest moment (a drum, a chord's attack) kept well under any effect's.
    double loudest = std::pow(10.0, SynthLoudestWindowDb(out, rate) / 20.0);
    double scale = 0;
    if (recipe.music) {
        double sum = 0;
        for (float x : out) sum += (double)x * x;
        double rms = out.empty() ? 0 : std::sqrt(sum / out.size());
        if (rms > 1e-9)
            scale = std::min(std::pow(10.0, kMusicLevelDb / 20.0) / rms, std::pow(10.0, kMusicPeakDb / 20.0) / loudest);
    } else if (loudest > 1e-9) {
        scale = std::pow(10.0, kEffectLevelDb / 20.0) / loudest;
    }
    double peak = 0;
    for (float x : out) peak = std::max(peak, std::fabs((double)x) * scale);
    if (peak > kPeakCeiling) scale *= kPeakCeiling / peak;
    for (float& x : out) x = (float)(x * scale);
    return out;
}

double SynthLoudestWindowDb(const std::vector<float>& samples, uint32_t rate) {
    size_t window = std::max<size_t>(1, rate / 20);
    double best = 0, sum = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        sum += (double)samples[i] * samples[i];
        if (i >= window) sum -= (double)samples[i - window] * samples[i - window];
        size_t n = std::min(i + 1, window);
        best = std::max(best, sum / n);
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
