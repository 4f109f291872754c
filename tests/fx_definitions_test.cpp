// Effect definitions: the FEDS chunk read into definitions, the info texts'
// parameter rules, the definitions made for names nothing defines, and
// damaged FEDS chunks refused whole.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/datafile/GameData.h"
#include "runtime/datawriter/DataWriter_Effect.h"
#include "runtime/rooms/EffectsManager.h"
#include "support/GameDataFixture.h"

namespace {

using namespace DataWriter;

class FxDefinitions : public GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        Effects_Install();
    }
    void TearDown() override {
        g_EffectsManager.Reset();
        GameDataTest::TearDown();
    }
    bool LoadEntries(const std::vector<EffectEntryDesc>& entries) {
        DataFile f;
        f.raw.push_back(EffectChunk(entries));
        return Load(f);
    }
    static const EffectParameter* Param(const EffectDefinitionRef& d, const std::string& name) {
        for (const EffectParameter& p : d->parameters)
            if (p.name == name) return &p;
        return nullptr;
    }
};

const char* const kInfo = R"({ "name": "_filter_glow", "displayname": "Glow", "type": "filter", "parameters": [
    { "name": "strength", "type": "float", "elements": 1, "default": 0.5, "min": 0, "max": 2 },
    { "name": "steps", "type": "int", "elements": 1, "defaults": [ 3.9 ] },
    { "name": "on", "type": "bool", "elements": 1, "default": true },
    { "name": "colour", "type": "float", "elements": 4, "default": 1 },
    { "name": "weights", "type": "float", "elements": 2, "arraysize": 3, "default": [ 1, 2, 3 ] },
    "not a parameter",
    { "name": "noise", "type": "sampler", "elements": 1, "default": "spr_noise", "options": "repeat|filter" },
    { "name": "odd", "type": "double", "elements": 1, "default": 1 } ] })";

}  // namespace

TEST_F(FxDefinitions, AnInfoTextGivesKindTargetAndParametersByTheirRules) {
    ASSERT_TRUE(LoadEntries({{true, "_filter_glow", kInfo}, {true, "_effect_rain", R"({ "type": "effect" })"}}));
    EffectDefinitionRef d = g_EffectsManager.FindDefinition("_filter_glow");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->displayName, "Glow");
    EXPECT_EQ(d->kind, EFFECT_KIND_FILTER);
    EXPECT_EQ(d->target, "_filter_glow_shader");
    ASSERT_EQ(d->parameters.size(), 7u);  // the text element is skipped

    const EffectParameter* strength = Param(d, "strength");
    ASSERT_NE(strength, nullptr);
    EXPECT_EQ(strength->type, EFFECT_PARAM_FLOAT);
    EXPECT_EQ(strength->defaults.numbers, (std::vector<double>{0.5}));
    EXPECT_EQ(strength->max.numbers, (std::vector<double>{2}));
    EXPECT_EQ(Param(d, "steps")->defaults.numbers, (std::vector<double>{3}));  // an int is truncated
    EXPECT_EQ(Param(d, "on")->defaults.numbers, (std::vector<double>{1}));
    // A scalar default serves one element only: four elements get none.
    EXPECT_FALSE(Param(d, "colour")->defaults.present);
    // Two elements of three: six values, those the array lacks are zero.
    EXPECT_EQ(Param(d, "weights")->defaults.numbers, (std::vector<double>{1, 2, 3, 0, 0, 0}));
    const EffectParameter* noise = Param(d, "noise");
    EXPECT_EQ(noise->type, EFFECT_PARAM_SAMPLER);
    EXPECT_EQ(noise->defaults.texts, (std::vector<std::string>{"spr_noise"}));
    EXPECT_TRUE(noise->repeat);
    EXPECT_TRUE(noise->filter);
    EXPECT_EQ(Param(d, "odd")->type, EFFECT_PARAM_UNKNOWN);
    EXPECT_FALSE(Param(d, "odd")->defaults.present);

    EffectDefinitionRef rain = g_EffectsManager.FindDefinition("_effect_rain");
    ASSERT_NE(rain, nullptr);
    EXPECT_EQ(rain->kind, EFFECT_KIND_EFFECT);
    EXPECT_EQ(rain->target, "_effect_rain");
}

TEST_F(FxDefinitions, NamesNothingDefinesGetADefaultByTheirPrefix) {
    struct Case {
        const char* name;
        int32_t kind;
        const char* target;
    } cases[] = {
        {"effect_rain", EFFECT_KIND_EFFECT, "effect_rain"},
        {"_effect_rain", EFFECT_KIND_EFFECT, "_effect_rain"},
        {"_filter_fog", EFFECT_KIND_FILTER, "_filter_fog_shader"},
        {"my_effect_x", EFFECT_KIND_FILTER, "my_effect_x_shader"},
    };
    for (const Case& c : cases) {
        EffectDefinitionRef d = g_EffectsManager.GetDefinition(c.name);
        ASSERT_NE(d, nullptr) << c.name;
        EXPECT_EQ(d->kind, c.kind) << c.name;
        EXPECT_EQ(d->target, c.target) << c.name;
        EXPECT_EQ(g_EffectsManager.FindDefinition(c.name), d) << c.name;  // made once, kept
    }
}

TEST_F(FxDefinitions, AnInstanceKeepsTheDefinitionItWasMadeFromWhenTheNameIsDefinedAgain) {
    ASSERT_TRUE(LoadEntries({{true, "_filter_glow", kInfo}}));
    EffectDefinitionRef first = g_EffectsManager.FindDefinition("_filter_glow");
    const EffectDefinition* kept = first.get();
    first.reset();
    std::weak_ptr<const EffectDefinition> watch = g_EffectsManager.FindDefinition("_filter_glow");
    EffectDefinitionRef held = watch.lock();
    g_EffectsManager.AddDefinition("_filter_glow", EffectDefinition_Parse("_filter_glow", R"({ "type": "filter" })"));
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(held.get(), kept);
    EXPECT_EQ(held->parameters.size(), 7u);
    EXPECT_TRUE(g_EffectsManager.FindDefinition("_filter_glow")->parameters.empty());
}

TEST_F(FxDefinitions, ADamagedChunkIsRefusedWholeWithAMessage) {
    // A good two-entry chunk: unused word, count, two entry offsets (payload
    // 8 and 12), then the entries {name, info} at payload 16 and 24.
    struct Case {
        const char* what;
        uint32_t position;  // the word replaced (its fix-up dropped)
        uint32_t value;
        size_t keep;        // payload bytes kept (0: all)
    } cases[] = {
        {"count past the chunk", 4, 1000, 0},
        {"entry outside the file", 12, 0x7FFFFFF0u, 0},
        {"name outside the file", 24, 0x7FFFFFF0u, 0},
        {"info outside the file", 28, 0xFFFFFFF0u, 0},
        {"entry without a name", 16, 0, 0},
        {"chunk shorter than its header", 0, 0, 6},
    };
    for (const Case& c : cases) {
        RawChunk chunk = EffectChunk({{true, "_filter_a", R"({ "type": "filter" })"}, {true, "_filter_b", "{ }"}});
        ASSERT_EQ(chunk.payload.size(), 32u);
        auto drop = [&](uint32_t at) {
            std::erase(chunk.offsets, at);
            std::erase_if(chunk.texts, [&](const auto& t) { return t.first == at; });
        };
        if (c.keep) {
            chunk.payload.resize(c.keep);
            std::erase_if(chunk.offsets, [&](uint32_t o) { return o + 4 > c.keep; });
            std::erase_if(chunk.texts, [&](const auto& t) { return t.first + 4 > c.keep; });
        } else {
            drop(c.position);
            std::memcpy(&chunk.payload[c.position], &c.value, 4);
        }
        g_EffectsManager.Reset();
        DataFile f;
        f.raw.push_back(chunk);
        const size_t before = errors().messages().size();
        EXPECT_FALSE(Load(f)) << c.what;
        ASSERT_GT(errors().messages().size(), before) << c.what;
        EXPECT_NE(errors().messages().back().find("FEDS"), std::string::npos) << c.what;
        // Nothing of a refused chunk is kept, not even its good first entry.
        EXPECT_EQ(g_EffectsManager.DefinitionCount(), 0) << c.what;
    }
}
