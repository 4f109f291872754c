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

// The sound numbers the game's code plays by number: audio_play_sound and
// its wrapper with a literal, and a mystery's pair of loops.
std::set<int> SoundsPlayedByNumber() {
    std::set<int> played;
    const std::regex call(R"((audio_play_sound(?:_ext)?|Sound\(frame|UseSound\(frame), *(\d+))");
    const std::regex pair(R"(mystery_soundtrack, *(\d+), *(\d+))");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(KV_SOURCE_DIR "/game")) {
        if (!entry.is_regular_file()) continue;
        std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        std::ifstream in(entry.path());
        std::stringstream ss;
        ss << in.rdbuf();
        std::string text = ss.str();
        for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it)
            played.insert(std::stoi((*it)[2]));
        for (std::sregex_iterator it(text.begin(), text.end(), pair), end; it != end; ++it) {
            played.insert(std::stoi((*it)[1]));
            played.insert(std::stoi((*it)[2]));
        }
    }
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

TEST(GameSounds, LoopsJoinWithoutAStep) {
    const auto& table = GameManifest().soundTable;
    int loops = 0;
    for (const auto& [n, samples] : Rendered()) {
        if (!RecipeOf(table[(size_t)n]).loop) continue;
        ++loops;
        EXPECT_GE(RecipeOf(table[(size_t)n]).ms, 2000) << table[(size_t)n].name;
        float inner = 0;
        for (size_t i = 1; i < samples.size(); ++i) inner = std::max(inner, std::fabs(samples[i] - samples[i - 1]));
        float join = std::fabs(samples.front() - samples.back());
        EXPECT_LE(join, inner) << table[(size_t)n].name << ": the loop point steps by " << join;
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
    for (const auto& [n, samples] : Rendered()) {
        const auto& recipe = RecipeOf(table[(size_t)n]);
        double level = KvData::SynthLoudestWindowDb(samples, KvData::SOUND_RATE);
        if (recipe.music) {
            // Its loudest moment, not only its average.
            loudestMusic = std::max(loudestMusic, level);
        } else {
            quietestEffect = std::min(quietestEffect, level);
            loudestEffect = std::max(loudestEffect, level);
        }
    }
    EXPECT_LE(loudestEffect - quietestEffect, 4.0) << "effects from " << quietestEffect << " to " << loudestEffect << " dB";
    EXPECT_LE(loudestMusic, quietestEffect - 6.0) << "music at " << loudestMusic << " dB";
}

// The strongest of the notes from A1 to A6 over a window (Goertzel).
int StrongestNote(const std::vector<float>& s, size_t from, size_t count) {
    int best = -1;
    double bestPower = 0;
    for (int note = 0; note <= 60; ++note) {
        double hz = 55.0 * std::pow(2.0, note / 12.0);
        double w = 2 * M_PI * hz / KvData::SOUND_RATE, c = 2 * std::cos(w), s1 = 0, s2 = 0;
        for (size_t i = from; i < from + count && i < s.size(); ++i) {
            double s0 = s[i] + c * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        double power = s1 * s1 + s2 * s2 - c * s1 * s2;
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
        {"noise", {{"crush", "1"}}, "bad value for crush: 1"},
    };
    for (const Case& c : cases) {
        KvData::SynthVoice v;
        std::string error;
        EXPECT_FALSE(KvData::SynthParseVoice(c.wave, c.options, &v, &error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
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
