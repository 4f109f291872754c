// The game's sounds, rendered from their recipes in content/sounds.kvm: each
// sound the code plays has a recipe and a use; effects are as long as their
// recipes say and never reach full scale; loops join without a step; effects
// share one loudness and the music sits below them; the title music moves
// between pitches; sounds of different uses differ; the build renders a
// recipe once and reads it back after; the data file's compressed loops
// decode to their recipes' lengths.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <tremor/ivorbisfile.h>

#include "support/GameManifest.h"
#include "tools/kvdata/Assets.h"
#include "tools/kvdata/Manifest.h"
#include "tools/kvdata/Synth.h"

namespace {

const KvData::SynthRecipe& RecipeOf(const KvData::SoundDesc& sound) { return GameManifest().recipes.at(sound.recipe); }

// Every present sound rendered once, by index.
const std::map<int, std::vector<float>>& Rendered() {
    static std::map<int, std::vector<float>> out = [] {
        std::map<int, std::vector<float>> r;
        const auto& table = GameManifest().soundTable;
        for (size_t i = 0; i < table.size(); ++i)
            if (table[i].present) r[(int)i] = KvData::SynthRender(RecipeOf(table[i]), table[i].semitones, KvData::SOUND_RATE);
        return r;
    }();
    return out;
}

// The game's code, file by file.
const std::vector<std::string>& GameCode() {
    static const std::vector<std::string> files = [] {
        std::vector<std::string> out;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(KV_SOURCE_DIR "/game")) {
            if (!entry.is_regular_file()) continue;
            std::string ext = entry.path().extension().string();
            if (ext != ".cpp" && ext != ".h") continue;
            std::ifstream in(entry.path());
            std::stringstream ss;
            ss << in.rdbuf();
            out.push_back(ss.str());
        }
        return out;
    }();
    return files;
}

// The loops the game crossfades, exploration with combat: a mystery's pair.
std::set<std::pair<int, int>> CrossfadedPairs() {
    std::set<std::pair<int, int>> pairs;
    const std::regex pair(R"(mystery_soundtrack, *(\d+), *(\d+))");
    for (const std::string& text : GameCode())
        for (std::sregex_iterator it(text.begin(), text.end(), pair), end; it != end; ++it)
            pairs.insert({std::stoi((*it)[1]), std::stoi((*it)[2])});
    return pairs;
}

// The sound numbers the game's code plays by number: audio_play_sound and
// its wrapper with a literal, and a mystery's pair of loops.
std::set<int> SoundsPlayedByNumber() {
    std::set<int> played;
    const std::regex call(R"((audio_play_sound(?:_ext)?|Sound\(frame|UseSound\(frame), *(\d+))");
    for (const std::string& text : GameCode())
        for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it)
            played.insert(std::stoi((*it)[2]));
    for (auto [explore, fight] : CrossfadedPairs()) played.insert(explore), played.insert(fight);
    return played;
}

TEST(GameSounds, EverySoundTheCodePlaysHasARecipeAndAUse) {
    const auto& table = GameManifest().soundTable;
    std::set<int> played = SoundsPlayedByNumber();
    ASSERT_GT(played.size(), 40u);
    for (int n : played) {
        ASSERT_LT((size_t)n, table.size()) << "the code plays sound " << n << ", which the manifest lacks";
        EXPECT_TRUE(table[(size_t)n].present) << "the code plays sound " << n << ", which the manifest lacks";
        EXPECT_FALSE(table[(size_t)n].recipe.empty()) << n;
        EXPECT_GE(table[(size_t)n].use.size(), 8u) << "sound " << n << " says nowhere where it plays";
    }
    // The bats' attack sound comes from the item table, not a literal call.
    ASSERT_GT(table.size(), 103u);
    EXPECT_TRUE(table[103].present);
}

TEST(GameSounds, EffectsHaveTheirLengthAndNoSampleAtFullScale) {
    const auto& table = GameManifest().soundTable;
    for (const auto& [n, samples] : Rendered()) {
        const auto& recipe = RecipeOf(table[(size_t)n]);
        EXPECT_EQ(samples.size(), (size_t)KvData::SOUND_RATE * recipe.ms / 1000) << table[(size_t)n].name;
        float peak = 0;
        for (float x : samples) peak = std::max(peak, std::fabs(x));
        EXPECT_LE(peak, (float)KvData::kPeakCeiling + 1e-6f) << table[(size_t)n].name;
        EXPECT_GT(peak, 0.05f) << table[(size_t)n].name << " is silent";
        // An effect's last samples have faded out: no click at its end.
        if (!recipe.loop) {
            EXPECT_LT(std::fabs(samples.back()), 0.02f) << table[(size_t)n].name;
        }
    }
    // A press is short, most effects under 0.6 s.
    EXPECT_LE(RecipeOf(table[61]).ms, 80);
    int effects = 0, short_ = 0;
    for (const auto& [n, samples] : Rendered())
        if (!RecipeOf(table[(size_t)n]).music) {
            ++effects;
            short_ += RecipeOf(table[(size_t)n]).ms <= 600;
        }
    EXPECT_GE(short_ * 10, effects * 9);
}

// The largest step between neighbouring samples within 50 ms either side of
// `at` (round the end for a loop's start), the seam itself left out.
float LargestStepNear(const std::vector<float>& s, size_t at) {
    const size_t reach = KvData::SOUND_RATE / 20, n = s.size();
    float largest = 0;
    for (size_t k = 1; k < reach; ++k) {
        size_t after = (at + k) % n, before = (at + n - k) % n;
        largest = std::max(largest, std::fabs(s[after] - s[(after + n - 1) % n]));
        largest = std::max(largest, std::fabs(s[(before + n - 1) % n] - s[before]));
    }
    return largest;
}

TEST(GameSounds, LoopsJoinWithoutAStep) {
    const auto& table = GameManifest().soundTable;
    int loops = 0;
    for (const auto& [n, samples] : Rendered()) {
        if (!RecipeOf(table[(size_t)n]).loop) continue;
        ++loops;
        EXPECT_GE(RecipeOf(table[(size_t)n]).ms, 2000) << table[(size_t)n].name;
        float join = std::fabs(samples.front() - samples.back());
        EXPECT_LE(join, LargestStepNear(samples, 0)) << table[(size_t)n].name << ": the loop point steps by " << join;
    }
    EXPECT_GE(loops, 20);
    // A held tone whose pitch is not whole cycles of the loop is rounded to them.
    KvData::SynthRecipe drone;
    drone.ms = 1000;
    drone.loop = true;
    KvData::SynthVoice v;
    std::string error;
    ASSERT_TRUE(KvData::SynthParseVoice("sine", {{"f", "110.37"}}, &v, &error)) << error;
    drone.voices.push_back(v);
    std::vector<float> s = KvData::SynthRender(drone, 0, KvData::SOUND_RATE);
    EXPECT_LT(std::fabs(s.front() - s.back()), 0.05f);
}

TEST(GameSounds, EffectsShareOneLoudnessAndMusicSitsBelow) {
    const auto& table = GameManifest().soundTable;
    double quietestEffect = 200, loudestEffect = -200, loudestMusic = -200;
    std::map<int, double> whole;
    for (const auto& [n, samples] : Rendered()) {
        const auto& recipe = RecipeOf(table[(size_t)n]);
        double level = KvData::SynthLoudnessDb(samples, KvData::SOUND_RATE, 50, recipe.loop);
        if (recipe.music) {
            // Its loudest moment, not only its average.
            loudestMusic = std::max(loudestMusic, level);
            whole[n] = KvData::SynthLoudnessDb(samples, KvData::SOUND_RATE, 0, recipe.loop);
            // No piece is pushed far under the others by a loud moment of its own.
            EXPECT_NEAR(whole[n], KvData::kMusicLevelDb, 3.0) << table[(size_t)n].name;
        } else {
            quietestEffect = std::min(quietestEffect, level);
            loudestEffect = std::max(loudestEffect, level);
        }
    }
    EXPECT_LE(loudestEffect - quietestEffect, 2.0) << "effects from " << quietestEffect << " to " << loudestEffect << " dB";
    EXPECT_LE(loudestMusic, quietestEffect - 6.0) << "music at " << loudestMusic << " dB";
    // A crossfade between the loops of a pair neither swells nor sinks.
    for (auto [explore, fight] : CrossfadedPairs())
        EXPECT_NEAR(whole.at(explore), whole.at(fight), 2.0) << table[(size_t)explore].name << " and " << table[(size_t)fight].name;
}

// Every sound, as a player meets it: no sample within 1 dB of full scale, no
// offset, an effect that starts and ends at silence (a loop's seam is
// LoopsJoinWithoutAStep's).
TEST(GameSounds, EverySoundIsCleanAtItsEdges) {
    const auto& table = GameManifest().soundTable;
    for (const auto& [n, samples] : Rendered()) {
        const auto& recipe = RecipeOf(table[(size_t)n]);
        const std::string& name = table[(size_t)n].name;
        double peak = 0, sum = 0;
        for (float x : samples) peak = std::max(peak, (double)std::fabs(x)), sum += x;
        EXPECT_LT(20 * std::log10(peak), -1.0) << name;
        EXPECT_LT(std::fabs(sum / (double)samples.size()), 1e-3) << name << " has an offset";
        if (!recipe.loop) {
            EXPECT_LT(std::fabs(samples.front()), 1e-3) << name << " starts with a click";
            EXPECT_LT(std::fabs(samples.back()), 1e-3) << name << " ends with a click";
        }
    }
}

// The power of a stretch of samples at one frequency (Goertzel), the
// stretch under a Hann window or not.
double Power(const std::vector<float>& s, size_t from, size_t count, double hz, bool hann) {
    double w = 2 * M_PI * hz / KvData::SOUND_RATE, c = 2 * std::cos(w), s1 = 0, s2 = 0;
    for (size_t i = 0; i < count && from + i < s.size(); ++i) {
        double shape = hann ? 0.5 - 0.5 * std::cos(2 * M_PI * (double)i / (double)(count - 1)) : 1.0;
        double s0 = shape * s[from + i] + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return std::max(0.0, s1 * s1 + s2 * s2 - c * s1 * s2);
}

// The strength of each of the twelve pitch classes over a whole sound.
std::vector<double> PitchClasses(const std::vector<float>& s) {
    std::vector<double> classes(12, 0.0);
    for (int note = 0; note < 60; ++note)
        classes[(size_t)(note % 12)] += std::sqrt(Power(s, 0, s.size(), 55.0 * std::pow(2.0, note / 12.0), false));
    return classes;
}

double Likeness(const std::vector<double>& a, const std::vector<double>& b) {
    double ma = 0, mb = 0;
    for (size_t i = 0; i < 12; ++i) ma += a[i] / 12, mb += b[i] / 12;
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < 12; ++i) ab += (a[i] - ma) * (b[i] - mb), aa += (a[i] - ma) * (a[i] - ma), bb += (b[i] - mb) * (b[i] - mb);
    return ab / std::sqrt(aa * bb);
}

// The loops of a pair are crossfaded: one length, and one key (their pitch
// classes alike, each more like its partner than a semitone off it).
TEST(GameSounds, TheLoopsOfAPairShareLengthAndKey) {
    const auto& table = GameManifest().soundTable;
    auto pairs = CrossfadedPairs();
    ASSERT_GE(pairs.size(), 5u);
    for (auto [explore, fight] : pairs) {
        const std::string names = table[(size_t)explore].name + " and " + table[(size_t)fight].name;
        EXPECT_EQ(RecipeOf(table[(size_t)explore]).ms, RecipeOf(table[(size_t)fight]).ms) << names;
        std::vector<double> a = PitchClasses(Rendered().at(explore)), b = PitchClasses(Rendered().at(fight));
        std::vector<double> shifted(12);
        for (size_t i = 0; i < 12; ++i) shifted[(i + 1) % 12] = b[i];
        EXPECT_GT(Likeness(a, b), 0.5) << names;
        EXPECT_GT(Likeness(a, b), Likeness(a, shifted)) << names;
    }
}

// The strongest of the notes from A1 to A6 over a window.
int StrongestNote(const std::vector<float>& s, size_t from, size_t count) {
    int best = -1;
    double bestPower = 0;
    for (int note = 0; note <= 60; ++note) {
        double power = Power(s, from, count, 55.0 * std::pow(2.0, note / 12.0), false);
        if (power > bestPower) bestPower = power, best = note;
    }
    return best;
}

TEST(GameSounds, TheTitleMusicMovesBetweenPitches) {
    const std::vector<float>& title = Rendered().at(51);
    std::set<int> notes;
    size_t window = KvData::SOUND_RATE / 2;
    for (size_t at = 0; at + window <= title.size(); at += window) notes.insert(StrongestNote(title, at, window));
    EXPECT_GE(notes.size(), 4u);
}

TEST(GameSounds, SoundsOfDifferentUsesDiffer) {
    const auto& table = GameManifest().soundTable;
    std::map<size_t, int> byHash;
    for (const auto& [n, samples] : Rendered()) {
        std::string bytes((const char*)samples.data(), samples.size() * sizeof(float));
        size_t hash = std::hash<std::string>()(bytes);
        auto [it, fresh] = byHash.emplace(hash, n);
        if (!fresh) {
            EXPECT_EQ(table[(size_t)it->second].use, table[(size_t)n].use)
                << table[(size_t)it->second].name << " and " << table[(size_t)n].name << " sound the same";
        }
    }
}

TEST(GameSounds, AVoiceRefusesWhatItCannotPlay) {
    struct Case {
        const char* wave;
        std::map<std::string, std::string> options;
        const char* error;
    } cases[] = {
        {"organ", {}, "unknown wave: organ"},
        {"sine", {{"colour", "1"}}, "unknown voice key: colour"},
        {"sine", {{"f", "-5"}}, "bad value for f: -5"},
        {"sine", {{"len", "600000"}}, "bad value for len: 600000"},
        {"sine", {{"at", "1e12"}}, "bad value for at: 1e12"},
        {"tri", {{"notes", "A4 H2"}}, "not a note: H2"},
        {"tri", {{"notes", "- A4"}}, "a tie '-' before any note"},
        {"tri", {{"notes", "A4*0"}}, "not a repeat: A4*0"},
        {"tri", {{"notes", "A4*1.5"}}, "not a repeat: A4*1.5"},
        {"tri", {{"notes", "-*2 A4"}}, "a tie '-' before any note"},
        {"noise", {{"crush", "1"}}, "bad value for crush: 1"},
        {"tri", {{"chorus", "0.5"}}, "bad value for chorus: 0.5"},
        {"tri", {{"chorus", "0.5:12"}}, "bad value for chorus: 0.5:12"},
        {"tri", {{"echo", "200:0.95"}}, "bad value for echo: 200:0.95"},
        {"tri", {{"echo", "0:0.5"}}, "bad value for echo: 0:0.5"},
        {"tri", {{"verb", "0:0.3"}}, "bad value for verb: 0:0.3"},
        {"tri", {{"verb", "1.5:2"}}, "bad value for verb: 1.5:2"},
        {"saw", {{"lp", "800"}, {"sweep", "0.25:9"}}, "bad value for sweep: 0.25:9"},
        {"saw", {{"sweep", "0.25:1"}}, "sweep sways the low-pass: it needs lp"},
    };
    for (const Case& c : cases) {
        KvData::SynthVoice v;
        std::string error;
        EXPECT_FALSE(KvData::SynthParseVoice(c.wave, c.options, &v, &error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
}

using VoiceLine = std::pair<std::string, std::map<std::string, std::string>>;

// A recipe of the given voices, each a wave and its options.
KvData::SynthRecipe Recipe(int32_t ms, bool loop, const std::vector<VoiceLine>& voices) {
    KvData::SynthRecipe r;
    r.ms = ms;
    r.loop = loop;
    r.music = loop;
    for (const auto& [wave, options] : voices) {
        KvData::SynthVoice v;
        std::string error;
        EXPECT_TRUE(KvData::SynthParseVoice(wave, options, &v, &error)) << error;
        r.voices.push_back(v);
    }
    return r;
}

// A high note's overtones past half the output rate fold back, in a wave
// drawn sample by sample, as tones between its own; the synthesiser's waves
// keep that energy 40 dB under their harmonics, crushed or not.
TEST(GameSounds, HighNotesFoldNothingBack) {
    // A wave, its options, its pitch: crushed as the recipes crush, up to about C6.
    struct Case {
        const char* wave;
        std::map<std::string, std::string> options;
        double f0;
    } cases[] = {
        {"saw", {{"f", "2500"}}, 2500},
        {"square", {{"f", "2500"}}, 2500},
        {"pulse", {{"f", "2500"}, {"duty", "0.3"}}, 2500},
        {"tri", {{"f", "2500"}}, 2500},
        {"saw", {{"f", "1000"}, {"crush", "6"}}, 1000},
        {"square", {{"f", "600"}, {"crush", "5"}}, 600},
        {"tri", {{"f", "1000"}, {"crush", "6"}}, 1000},
        {"pulse", {{"f", "1000"}, {"duty", "0.25"}, {"crush", "6"}}, 1000},
    };
    for (const Case& c : cases) {
        KvData::SynthRecipe r = Recipe(600, false, {{c.wave, c.options}});
        std::vector<float> s = KvData::SynthRender(r, 0, KvData::SOUND_RATE);
        double harmonic = 0, folded = 0;
        for (double hz = 50; hz < 11000; hz += 25) {
            double nearest = std::round(hz / c.f0) * c.f0;
            double p = Power(s, 2000, 8192, hz, true);
            if (nearest >= c.f0 && std::fabs(hz - nearest) <= 60) harmonic += p;
            else folded += p;
        }
        EXPECT_LT(10 * std::log10(folded / harmonic), -40.0) << c.wave << " at " << c.f0 << " Hz"
                                                              << (c.options.count("crush") ? ", crushed" : "");
    }
}

// A voice's room: chorus, echo and reverberation keep a sound's length, the
// same bytes each time, and the peak under the ceiling; echo and
// reverberation ring on after the note; in a loop all three come round the
// loop point without a step.
TEST(GameSounds, AVoicesRoomKeepsItsSoundWhole) {
    struct Case {
        const char* key;
        const char* value;
        bool rings;
    } cases[] = {
        {"chorus", "0.7:4", false},
        {"echo", "130:0.6", true},
        {"verb", "1.2:0.4", true},
    };
    for (const Case& c : cases) {
        KvData::SynthRecipe dry = Recipe(600, false, {{"tri", {{"f", "330"}, {"len", "100"}, {"d", "60"}}}});
        KvData::SynthRecipe wet = Recipe(600, false, {{"tri", {{"f", "330"}, {"len", "100"}, {"d", "60"}, {c.key, c.value}}}});
        std::vector<float> a = KvData::SynthRender(wet, 0, KvData::SOUND_RATE);
        std::vector<float> again = KvData::SynthRender(wet, 0, KvData::SOUND_RATE);
        std::vector<float> plain = KvData::SynthRender(dry, 0, KvData::SOUND_RATE);
        ASSERT_EQ(a.size(), (size_t)KvData::SOUND_RATE * 600 / 1000) << c.key;
        EXPECT_TRUE(a == again) << c.key << " renders differently the second time";
        EXPECT_FALSE(a == plain) << c.key << " changes nothing";
        float peak = 0;
        for (float x : a) peak = std::max(peak, std::fabs(x));
        EXPECT_LE(peak, (float)KvData::kPeakCeiling) << c.key;
        // After the note: 200 to 400 ms.
        auto rms = [](const std::vector<float>& s, size_t from, size_t to) {
            double sum = 0;
            for (size_t i = from; i < to; ++i) sum += (double)s[i] * s[i];
            return std::sqrt(sum / (double)(to - from));
        };
        const size_t from = KvData::SOUND_RATE / 5, to = KvData::SOUND_RATE * 2 / 5;
        if (c.rings) {
            EXPECT_GT(rms(a, from, to), 1e-3) << c.key << " does not ring on";
        } else {
            EXPECT_LT(rms(a, from, to), 1e-4) << c.key << " rings on";
        }

        // A held tone, and a note near the loop's end whose room runs on
        // over the loop point (the chorus's copies 8 ms after it).
        const char* at = c.rings ? "700" : "880";
        const char* len = c.rings ? "150" : "120";
        KvData::SynthRecipe loop = Recipe(1000, true,
                                          {{"sine", {{"f", "220"}, {"gain", "-12"}, {c.key, c.value}}},
                                           {"tri", {{"f", "440"}, {"at", at}, {"len", len}, {c.key, c.value}}}});
        std::vector<float> l = KvData::SynthRender(loop, 0, KvData::SOUND_RATE);
        float join = std::fabs(l.front() - l.back());
        EXPECT_LE(join, LargestStepNear(l, 0)) << c.key << ": the loop point steps by " << join;
    }
}

// Noise is white unless it is given a pitch: as much power over 3-6 kHz as
// over a band as wide at 300-600 Hz; with a pitch it is held that long, a
// coarser grain whose power lies low.
TEST(GameSounds, NoiseIsWhiteUnlessGivenAPitch) {
    auto highOverLow = [](std::map<std::string, std::string> options) {
        std::vector<float> s = KvData::SynthRender(Recipe(600, false, {{"noise", options}}), 0, KvData::SOUND_RATE);
        double high = 0, low = 0;
        for (int k = 0; k <= 60; ++k) {
            for (size_t from : {1000, 5000, 9000}) {
                high += Power(s, from, 2048, 3000 + 50 * k, true);
                low += Power(s, from, 2048, 300 + 5 * k, true);
            }
        }
        return 10 * std::log10(high / low);
    };
    EXPECT_NEAR(highOverLow({}), 0.0, 4.0);
    EXPECT_LT(highOverLow({{"f", "440"}}), -15.0);
}

// A repeated word stands for the words written out: notes, rests, ties and chords.
TEST(GameSounds, ARepeatedNoteStandsForItsCopies) {
    auto render = [](const char* notes) {
        return KvData::SynthRender(Recipe(1200, false, {{"tri", {{"notes", notes}, {"step", "100"}, {"d", "60"}, {"s", "0"}}}}),
                                   0, KvData::SOUND_RATE);
    };
    EXPECT_TRUE(render("A3*3 .*2 C4 -*2 C4+E4*2 G4") == render("A3 A3 A3 . . C4 - - C4+E4 C4+E4 G4"));
}

// The power above 1.5 kHz over a stretch, in decibels.
double BrightnessDb(const std::vector<float>& s, size_t from, size_t count) {
    double sum = 0;
    for (double hz = 1500; hz < 6000; hz += 250) sum += Power(s, from, count, hz, true);
    return 10 * std::log10(sum + 1e-30);
}

// A swept pad opens and closes over its loop: its brightness differs by far
// between the loop's quarters, while a dry one stays put; the sweep's rate is
// rounded to whole cycles of the loop, so the loop comes round to its start.
TEST(GameSounds, ASweptPadOpensAndClosesOverItsLoop) {
    const size_t quarter = KvData::SOUND_RATE, window = 4096;
    auto render = [](const char* sweep) {
        std::map<std::string, std::string> options{{"f", "110"}, {"lp", "700"}};
        if (sweep) options["sweep"] = sweep;
        return KvData::SynthRender(Recipe(4000, true, {{"saw", options}}), 0, KvData::SOUND_RATE);
    };
    // One cycle over four seconds: brightest a second in, darkest at three.
    std::vector<float> swept = render("0.25:1.5"), dry = render(nullptr);
    auto swing = [&](const std::vector<float>& s) {
        return BrightnessDb(s, quarter - window / 2, window) - BrightnessDb(s, 3 * quarter - window / 2, window);
    };
    EXPECT_GT(swing(swept), 12.0);
    EXPECT_LT(std::fabs(swing(dry)), 1.0);
    // 0.3 Hz would leave the loop 1.2 cycles on, darker at its end than at
    // its start; it turns one whole cycle, as 0.25 Hz does.
    std::vector<float> odd = render("0.3:1.5");
    EXPECT_TRUE(odd == swept);
    EXPECT_LE(std::fabs(odd.front() - odd.back()), LargestStepNear(odd, 0));
}

TEST(GameSounds, ARecipeIsRenderedOnceAndReadBack) {
    std::string cache = testing::TempDir() + "kv_sound_cache_" + std::to_string(getpid());
    std::filesystem::remove_all(cache);
    const auto& recipe = GameManifest().recipes.at("press");
    bool compressed = true;
    std::string error;
    std::vector<uint8_t> first = KvData::SoundImage(recipe, 0, cache, &compressed, &error);
    ASSERT_FALSE(first.empty()) << error;
    EXPECT_FALSE(compressed);
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(cache)) files.push_back(e.path());
    ASSERT_EQ(files.size(), 1u);
    // The cached image is what a second build uses: it is not rendered again.
    { std::ofstream(files[0], std::ios::binary) << "cached"; }
    std::vector<uint8_t> second = KvData::SoundImage(recipe, 0, cache, &compressed, &error);
    EXPECT_EQ(std::string(second.begin(), second.end()), "cached");
    // A changed recipe, or the same one transposed, is rendered anew.
    KvData::SynthRecipe changed = recipe;
    changed.text += " gain=-1";
    EXPECT_NE(KvData::SoundImage(changed, 0, cache, &compressed, &error), second);
    EXPECT_NE(KvData::SoundImage(recipe, 2, cache, &compressed, &error), second);
    size_t count = 0;
    for (const auto& e : std::filesystem::directory_iterator(cache)) count += e.is_regular_file();
    EXPECT_EQ(count, 3u);
    std::filesystem::remove_all(cache);
}

// Tremor's reads over a byte range in memory.
struct Memory {
    const std::vector<uint8_t>* bytes;
    size_t at = 0;
};
size_t MemRead(void* out, size_t size, size_t count, void* source) {
    auto* m = (Memory*)source;
    size_t n = std::min(size * count, m->bytes->size() - m->at);
    std::memcpy(out, m->bytes->data() + m->at, n);
    m->at += n;
    return size ? n / size : 0;
}

// The encoder's files are made new in the folder it is given (the shared
// temporary one where no cache is kept): a file or a link already standing
// under any name it might pick is never written through, and it leaves
// nothing of its own behind.
TEST(GameSounds, TheEncoderWritesOverNoFileInItsFolder) {
    namespace fs = std::filesystem;
    const std::string folder = testing::TempDir() + "kv_sound_encode_" + std::to_string(getpid());
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string victim = folder + "/victim.txt";
    std::ofstream(victim) << "keep";
    for (const char* suffix : {".wav", ".ogg"})
        fs::create_symlink(victim, folder + "/encode-" + std::to_string(getpid()) + suffix);
    std::vector<int16_t> samples(KvData::SOUND_RATE / 4);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = (int16_t)(8000 * std::sin(0.05 * (double)i));
    std::string error;
    std::vector<uint8_t> image = KvData::SynthOggVorbis(samples, KvData::SOUND_RATE, folder, &error);
    ASSERT_GT(image.size(), 100u) << error;
    EXPECT_EQ(std::string(image.begin(), image.begin() + 4), "OggS");
    std::ifstream kept(victim);
    const std::string victimNow((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(victimNow == "keep") << "the linked file now holds " << victimNow.size() << " bytes";
    size_t left = 0;
    for (const auto& e : fs::directory_iterator(folder)) left += e.path().filename().string().rfind("encode-", 0) == 0;
    EXPECT_EQ(left, 2u) << "the two links and nothing of the encoder's";
    fs::remove_all(folder);
}

TEST(GameSounds, CompressedSoundsDecodeToTheirLength) {
    const KvData::Manifest& m = GameManifest();
    const KvData::SoundDesc& title = m.soundTable[51];
    bool compressed = false;
    std::string error;
    std::vector<uint8_t> image = KvData::SoundImage(RecipeOf(title), title.semitones, "", &compressed, &error);
    ASSERT_TRUE(compressed);
    ASSERT_GT(image.size(), 1000u) << error;
    EXPECT_EQ(std::string(image.begin(), image.begin() + 4), "OggS");
    Memory source{&image};
    OggVorbis_File file;
    ov_callbacks callbacks{MemRead, nullptr, nullptr, nullptr};
    ASSERT_EQ(ov_open_callbacks(&source, &file, nullptr, 0, callbacks), 0);
    std::vector<int16_t> pcm;
    char buffer[8192];
    int section = 0;
    long got;
    while ((got = ov_read(&file, buffer, sizeof buffer, &section)) > 0)
        pcm.insert(pcm.end(), (int16_t*)buffer, (int16_t*)(buffer + got));
    ov_clear(&file);
    EXPECT_EQ(pcm.size(), (size_t)KvData::SOUND_RATE * RecipeOf(title).ms / 1000);
}

}  // namespace
