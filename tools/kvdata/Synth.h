// The sound synthesiser: every sound of the game is rendered at build time
// from a recipe written in content/sounds.kvm, never recorded.
//
// A recipe is a length, a kind (an effect, or a loop of music or ambience)
// and a list of voices mixed together. A voice is one oscillator (sine,
// triangle, saw, square, pulse or noise) with a pitch that may slide, an
// envelope (attack, decay towards a sustain level, release), a tremolo and
// a vibrato, a low-pass and a high-pass filter (the low-pass may slide from
// one cut-off to another, and with `sweep` sway slowly up and down on the
// sound's own clock, not each note's: a pad that opens and closes over a
// loop) and a gain in decibels; with `notes` it plays a sequence of notes
// and chords on a fixed step instead of one held pitch (a word followed by
// "*N" stands N times, so a long loop's bass lines and rests are written
// once). `crush` quantises a voice's oscillator to a few bits before its
// filters, the grain of the game's low-colour look. A voice may carry its
// own room: `chorus` (two slowly swaying copies a few milliseconds late,
// the warmth of a detuned tape), `echo` (a darkening feedback delay) and
// `verb` (a soft reverberation).
//
// The waves are band-limited (each step and corner of saw, square, pulse
// and triangle rounded over a sample) and rendered at twice the output rate,
// a crushed voice at four times, then filtered down to it, so nothing above
// half the output rate folds back as a tone that is not in the recipe. No
// sounding starts or stops in one step: its attack and release last at
// least a millisecond. The mix passes a high-pass at 20 Hz and an effect
// loses what offset is left: no sound sits off zero.
//
// A sound whose loudness would put a rare sample (a crack of noise) past
// the ceiling has that sample bent smoothly under it (above half of full
// scale), not the whole sound turned down.
//
// Loops are seamless by construction: a loop is rendered over two periods
// with every note played in both and the second period kept, so the notes
// and filter tails that run over the loop point come round at its start; a
// held voice's pitch and its tremolo and vibrato rates are rounded to whole
// cycles of the loop (so is the sweep's rate), and noise repeats with the
// loop's period.
//
// The mix is then set to its level, measured as the ear weighs it (a gentle
// rise above 2 kHz, the lowest bass discounted: SynthLoudnessDb): an
// effect's loudest 50 ms to one level for every effect; music (every loop,
// and the jingles) by its whole length well below that, its loudest 50 ms
// kept under a cap, so music sits under the effects at equal volume
// settings; no sample comes within 1 dB of full scale.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace KvData {

struct SynthNote {
    std::vector<double> hertz;  // one pitch, or a chord; empty: a rest
    int32_t steps = 1;          // how many steps it holds ("-" after it ties one more)
};

struct SynthVoice {
    std::string wave = "sine";    // sine, tri, saw, square, pulse, noise
    double f0 = 440, f1 = 0;      // pitch in Hz, sliding to f1 when f1 > 0
    double slideMs = 0;           // the slide's length; 0: the voice's whole length
    double atMs = 0, lenMs = 0;   // start, and length (0: to the recipe's end)
    double attackMs = 2, decayMs = 0, sustain = 1, releaseMs = 4;
    double gainDb = 0;
    double lp0 = 0, lp1 = 0, hp = 0;  // filter cut-offs in Hz (0: off); lp sweeps to lp1
    double sweepRate = 0, sweepOctaves = 0;  // sweep=RATE:OCTAVES, the low-pass swaying this far either way
    double tremRate = 0, tremDepth = 0, vibRate = 0, vibCents = 0;
    double duty = 0.5;            // the pulse wave's high share
    double detuneCents = 0;       // a second oscillator this far above (a slow beat)
    int32_t crushBits = 0;        // 0: off
    double chorusRate = 0, chorusMs = 0;    // chorus=RATE:MS, the copies' sway and depth
    double echoMs = 0, echoFeedback = 0;    // echo=MS:FEEDBACK, each repeat this much of the last
    double verbSeconds = 0, verbMix = 0;    // verb=SECONDS:MIX, the fall to -60 dB and the wet share
    uint32_t seed = 1;            // the noise's
    std::vector<SynthNote> notes; // a sequence on `stepMs`; empty: one held pitch
    double stepMs = 250;
};

struct SynthRecipe {
    std::string name;
    int32_t ms = 200;
    bool loop = false;
    bool music = false;  // set at the music's level (every loop is music)
    std::vector<SynthVoice> voices;
    std::string text;  // the recipe as written, canonical: what the render cache keys on
};

// The longest a recipe or a voice's start and length may be.
constexpr double kSynthLongestMs = 60000;

// Loudness targets (decibels below full scale, weighed by SynthLoudnessDb)
// and the ceiling no sample passes.
constexpr double kEffectLevelDb = -16.0;  // the loudest 50 ms of an effect
constexpr double kMusicLevelDb = -28.0;   // the whole of a piece of music
constexpr double kMusicPeakDb = -22.5;    // the loudest 50 ms of a piece of music
constexpr double kPeakCeiling = 0.89;     // about -1 dB

// Reads one voice from its wave word and key=value options; false with the
// reason in *error on an unknown wave, key or value. `semitones` is not read
// here: a sound transposes its recipe when it is rendered.
bool SynthParseVoice(const std::string& wave, const std::map<std::string, std::string>& options, SynthVoice* voice,
                     std::string* error);

// The synthesiser's own revision, part of the key of every rendered sound:
// a change to how recipes sound renders every sound again.
const char* SynthRevision();

// Renders a recipe transposed by `semitones` at `rate` samples a second,
// set to its level; mono, in [-kPeakCeiling, kPeakCeiling].
std::vector<float> SynthRender(const SynthRecipe& recipe, double semitones, uint32_t rate);

// Loudness as the ear weighs it, in decibels below full scale: the samples
// through a high shelf (+4 dB above about 1.7 kHz) and a high-pass at about
// 38 Hz, then the mean square of the loudest `windowMs` (0: of the whole
// sound). A loop is weighed as it plays, its end running into its start.
double SynthLoudnessDb(const std::vector<float>& samples, uint32_t rate, double windowMs, bool loop);

// 16-bit samples of a rendered sound.
std::vector<int16_t> SynthPcm16(const std::vector<float>& samples);

// An Ogg Vorbis image of mono 16-bit samples, encoded in `folder` (its
// files removed after); empty with *error on failure.
std::vector<uint8_t> SynthOggVorbis(const std::vector<int16_t>& samples, uint32_t rate, const std::string& folder,
                                    std::string* error);

}  // namespace KvData
