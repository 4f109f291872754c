// Buses: routing of sources through bus effects into the main bus, the
// script members of a bus, and what happens when buses and effects go away.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/values/Array.h"
#include "runtime/values/Variable.h"
#include "runtime/audio/Audio_ScriptValue.h"
#include "runtime/audio/Effects/AudioEffectStruct.h"
#include "support/AudioWorld.h"
#include "support/ErrorCapture.h"

namespace {

// Stands for an emitter: one voice on one source.
struct FakeEmitter {
    unsigned source = 0;
    AudioBus* bus = nullptr;
    int calls = 0;
};

void SetFakeEmitterBus(CEmitter* e, AudioBus* bus) {
    auto* f = reinterpret_cast<FakeEmitter*>(e);
    f->bus = bus;
    ++f->calls;
    alSourceSetBus(f->source, bus);
}

CEmitter* AsEmitter(FakeEmitter& f) { return reinterpret_cast<CEmitter*>(&f); }

class BusRouting : public ::testing::Test {
protected:
    void SetUp() override { AudioBusManager::SetEmitterBusSetter(&SetFakeEmitterBus); }
    void TearDown() override {
        for (AudioEffectStruct* s : structs) s->Free(false);
        for (AudioBus* b : made) b->Free(false);
        AudioBusManager::SetEmitterBusSetter(nullptr);
    }

    AudioEffectStruct* Effect(int type, std::vector<std::pair<const char*, double>> members = {}) {
        AudioEffectStruct* s = AudioEffectStruct_Create(type);
        for (auto& [name, value] : members) {
            RValue v = RValue_Real(value);
            s->SetMember(name, &v);
        }
        structs.push_back(s);
        return s;
    }
    AudioBus* Bus() {
        made.push_back(world.buses->CreateBus());
        return made.back();
    }
    unsigned Playing(float level, int frames = 48000) {
        unsigned s = world.Source(world.Buffer(std::vector<float>(frames, level)));
        alSourcePlay(s);
        return s;
    }

    AudioWorld world;
    FakeEmitter emitter;  // outlives the buses, which hand it back when freed
    std::vector<AudioEffectStruct*> structs;
    std::vector<AudioBus*> made;
};

TEST_F(BusRouting, SourceWithoutAnEmitterGoesThroughTheMainBus) {
    AudioBus* main = world.buses->GetMainBus();
    main->SetEffectSlot(0, Effect(AUDIO_EFFECT_GAIN, {{"gain", 0.5}}));
    unsigned s = Playing(0.8f);
    std::vector<float> out = world.Mix(64);
    EXPECT_FLOAT_EQ(out[0], 0.4f);
    EXPECT_FLOAT_EQ(out[127], 0.4f);
    EXPECT_EQ(world.Record(s)->bus, main) << "the source keeps the main bus";
    main->bypass = true;
    out = world.Mix(64);
    EXPECT_FLOAT_EQ(out[0], 0.8f) << "a bypassed main bus passes the mix unchanged";
}

TEST_F(BusRouting, EmitterBusRunsBeforeTheMainBus) {
    AudioBus* main = world.buses->GetMainBus();
    main->SetEffectSlot(0, Effect(AUDIO_EFFECT_GAIN, {{"gain", 0.5}}));
    AudioBus* bus = Bus();
    bus->SetEffectSlot(2, Effect(AUDIO_EFFECT_GAIN, {{"gain", 0.25}}));
    emitter.source = Playing(0.8f);
    world.buses->SetEmitterBus(AsEmitter(emitter), bus);
    EXPECT_EQ(emitter.bus, bus);
    ASSERT_EQ(bus->emitters.size(), 1u);
    std::vector<float> out = world.Mix(64);
    EXPECT_FLOAT_EQ(out[10], 0.1f);

    bus->bypass = true;
    out = world.Mix(64);
    EXPECT_FLOAT_EQ(out[10], 0.4f) << "a bypassed bus passes its input to the main bus";
}

TEST_F(BusRouting, BusWithoutEmittersStopsItsTailAtOnce) {
    AudioBus* bus = Bus();
    bus->SetEffectSlot(0, Effect(AUDIO_EFFECT_DELAY, {{"time", 0.001}, {"mix", 1.0}}));
    emitter.source = Playing(0.5f, 64);
    world.buses->SetEmitterBus(AsEmitter(emitter), bus);
    std::vector<float> out = world.Mix(64);
    EXPECT_EQ(out[2 * 10], 0.0f) << "inside the delay";
    EXPECT_FLOAT_EQ(out[2 * 60], 0.5f);

    world.buses->SetEmitterToMainBus(AsEmitter(emitter));
    EXPECT_TRUE(bus->emitters.empty());
    EXPECT_EQ(emitter.bus, world.buses->GetMainBus());
    out = world.Mix(64);
    for (float v : out) ASSERT_EQ(v, 0.0f) << "no delayed tail once the bus has no emitters";
}

TEST_F(BusRouting, SameStructInTwoSlotsRunsTwice) {
    AudioBus* main = world.buses->GetMainBus();
    AudioEffectStruct* half = Effect(AUDIO_EFFECT_GAIN, {{"gain", 0.5}});
    main->SetEffectSlot(0, half);
    main->SetEffectSlot(1, half);
    EXPECT_EQ(half->instances.size(), 2u);
    EXPECT_NE(main->slots[0].instance, main->slots[1].instance);
    Playing(0.8f);
    EXPECT_FLOAT_EQ(world.Mix(8)[0], 0.2f);
    main->SetEffectSlot(1, nullptr);
    EXPECT_EQ(half->instances.size(), 1u) << "emptying a slot deletes only its instance";
    main->SetEffectSlot(9, half);
    EXPECT_EQ(half->instances.size(), 1u);
}

TEST_F(BusRouting, FreedStructLeavesEverySlot) {
    AudioBus* main = world.buses->GetMainBus();
    AudioBus* bus = Bus();
    AudioEffectStruct* quiet = AudioEffectStruct_Create(AUDIO_EFFECT_GAIN);
    main->SetEffectSlot(4, quiet);
    bus->SetEffectSlot(7, quiet);
    quiet->Free(false);
    EXPECT_EQ(main->slots[4].effect, nullptr);
    EXPECT_EQ(main->slots[4].instance, nullptr);
    EXPECT_EQ(bus->slots[7].effect, nullptr);
    Playing(0.8f);
    EXPECT_FLOAT_EQ(world.Mix(8)[0], 0.8f);
}

TEST_F(BusRouting, FreedBusHandsItsEmittersAndSourcesToTheMainBus) {
    AudioBus* bus = world.buses->CreateBus();
    bus->SetEffectSlot(0, Effect(AUDIO_EFFECT_GAIN, {{"gain", 0.0}}));
    emitter.source = Playing(0.8f);
    world.buses->SetEmitterBus(AsEmitter(emitter), bus);
    unsigned direct = Playing(0.1f);
    alSourceSetBus(direct, bus);
    EXPECT_FLOAT_EQ(world.Mix(8)[0], 0.0f);

    bus->Free(false);
    EXPECT_EQ(emitter.bus, world.buses->GetMainBus());
    EXPECT_EQ(world.Record(direct)->bus, nullptr);
    EXPECT_EQ(world.buses->Buses()[0], nullptr);
    EXPECT_FLOAT_EQ(world.Mix(8)[0], 0.9f) << "both voices go on through the main bus";

    AudioBus* reused = Bus();
    EXPECT_EQ(world.buses->Buses()[0], reused) << "an emptied entry is reused";
}

TEST_F(BusRouting, GainMemberStoresZeroForNegativeValues) {
    AudioBus* bus = Bus();
    RValue v = RValue_Real(-1.0);
    AudioBus_SetGain(bus, &v, ARRAY_INDEX_WHOLE);
    RValue back = RValue_Undefined();
    AudioBus_GetGain(bus, &back, ARRAY_INDEX_WHOLE);
    EXPECT_EQ(back.real, 0.0);
    RValue on = RValue_Bool(true);
    AudioBus_SetBypass(bus, &on, ARRAY_INDEX_WHOLE);
    AudioBus_GetBypass(bus, &back, ARRAY_INDEX_WHOLE);
    EXPECT_EQ(RValue_Kind(back), VALUE_BOOL);
    EXPECT_EQ(back.real, 1.0);
}

TEST_F(BusRouting, MainBusGainFadesRatherThanCuts) {
    AudioBus* main = world.buses->GetMainBus();
    Playing(1.0f);
    main->SetGain(0.0f);
    std::vector<float> out = world.Mix(400);
    EXPECT_GT(out[0], 0.9f);
    EXPECT_LT(out[2 * 299], 0.001f);
}

TEST_F(BusRouting, EffectsMemberReadsAndWritesBySlot) {
    ErrorCapture errors;
    AudioBus* bus = Bus();
    AudioEffectStruct* reverb = Effect(AUDIO_EFFECT_REVERB1);
    RValue value = AudioValue_Struct(reverb);
    AudioBus_SetEffects(bus, &value, 2);
    EXPECT_EQ(bus->slots[2].effect, reverb);

    RValue first = RValue_Undefined(), second = RValue_Undefined();
    AudioBus_GetEffects(bus, &first, ARRAY_INDEX_WHOLE);
    AudioBus_GetEffects(bus, &second, ARRAY_INDEX_WHOLE);
    ASSERT_EQ(RValue_Kind(first), VALUE_ARRAY);
    EXPECT_NE(first.arr, second.arr) << "a new array each time";
    ASSERT_EQ(Array_Length(first.arr), 8);
    EXPECT_EQ(Array_Element(first.arr, 2)->obj, reverb);
    EXPECT_EQ(RValue_Kind(*Array_Element(second.arr, 2)), VALUE_OBJECT);
    EXPECT_EQ(RValue_Kind(*Array_Element(first.arr, 0)), VALUE_UNDEFINED);
    RefDynamicArrayOfRValue* arrays[2] = {first.arr, second.arr};
    RValue_Free(&first);
    RValue_Free(&second);
    for (RefDynamicArrayOfRValue* a : arrays) delete a;

    RValue element = RValue_Undefined();
    AudioBus_GetEffects(bus, &element, 2);
    EXPECT_EQ(element.obj, reverb);
    EXPECT_TRUE(errors.messages().empty());

    RValue undefinedValue = RValue_Undefined();
    AudioBus_SetEffects(bus, &undefinedValue, 3);  // an empty slot stays empty
    EXPECT_EQ(bus->slots[3].effect, nullptr);
    EXPECT_TRUE(errors.messages().empty());

    struct Case { int32_t index; RValue value; const char* message; };
    const Case cases[] = {
        {8, value, "Invalid index 8 for array of size 8."},
        {-1, value, "Invalid index -1 for array of size 8."},
        {ARRAY_INDEX_WHOLE, value, "Cannot overwrite AudioBus.effects - access elements by index."},
        {1, RValue_Real(4), "Elements in AudioBus.effects must be either an AudioEffect struct or undefined."},
        {1, AudioValue_Struct(bus), "Elements in AudioBus.effects must be either an AudioEffect struct or undefined."},
    };
    for (const Case& c : cases) {
        errors.clear();
        RValue v = c.value;
        AudioBus_SetEffects(bus, &v, c.index);
        ASSERT_EQ(errors.messages().size(), 1u) << c.index;
        EXPECT_EQ(errors.last(), c.message);
    }
    errors.clear();
    AudioBus_GetEffects(bus, &element, 12);
    EXPECT_EQ(errors.last(), "Invalid index 12 for array of size 8.");
    EXPECT_EQ(bus->slots[1].effect, nullptr);

    AudioBus_SetEffects(bus, &undefinedValue, 2);
    EXPECT_EQ(bus->slots[2].effect, nullptr);
    EXPECT_TRUE(reverb->instances.empty());
}

TEST_F(BusRouting, ScriptsReachMembersThroughTheClassAccessors) {
    AudioBus* bus = Bus();
    EXPECT_STREQ(bus->className, "AudioBus");
    ASSERT_NE(bus->prototype, nullptr);
    EXPECT_STREQ(bus->prototype->className, "AudioBusPrototype");
    const int32_t gain = Variable_SlotIdForName("gain"), effects = Variable_SlotIdForName("effects");
    RValue v = RValue_Real(0.3);
    ASSERT_TRUE(Variable_SetOnObject(bus, gain, ARRAY_INDEX_WHOLE, &v));
    EXPECT_FLOAT_EQ(bus->GetGain(), 0.3f);
    AudioEffectStruct* crush = Effect(AUDIO_EFFECT_BITCRUSHER);
    RValue element = AudioValue_Struct(crush);
    Variable_SetOnObject(bus, effects, 5, &element);
    EXPECT_EQ(bus->slots[5].effect, crush);

    // The effect struct's own members, read and written by name.
    const int32_t factor = Variable_SlotIdForName("factor"), type = Variable_SlotIdForName("type");
    RValue four = RValue_Real(4.0);
    Variable_SetOnObject(crush, factor, ARRAY_INDEX_WHOLE, &four);
    EXPECT_EQ(static_cast<BitcrusherEffect*>(bus->slots[5].instance)->factor.load(), 4);
    RValue out = RValue_Undefined();
    ASSERT_TRUE(Variable_GetFromObject(crush, factor, ARRAY_INDEX_WHOLE, &out, false, false));
    EXPECT_EQ(out.v32, 4);
    ASSERT_TRUE(Variable_GetFromObject(crush, type, ARRAY_INDEX_WHOLE, &out, false, false));
    EXPECT_EQ(out.v32, AUDIO_EFFECT_BITCRUSHER);
    ASSERT_TRUE(Variable_GetFromObject(bus, gain, ARRAY_INDEX_WHOLE, &out, false, false));
    EXPECT_NEAR(out.real, 0.3, 1e-6);
}

TEST(AudioBufferTest, ResizeClearsAndKeepsStorage) {
    AudioBuffer b;
    b.Resize(0, 0);
    EXPECT_EQ(b.channels * b.frames, 1u);
    b.Resize(2, 100);
    b.Set(1, 99, 3.0f);
    EXPECT_EQ(b.Get(1, 99), 3.0f);
    EXPECT_EQ(b.Get(2, 0), 0.0f);
    EXPECT_EQ(b.Get(0, 100), 0.0f);
    b.Set(5, 5, 1.0f);  // ignored
    float* storage = b.Data();
    b.Resize(1, 50);
    EXPECT_EQ(b.Data(), storage) << "smaller shapes reuse the storage";
    b.Resize(2, 100);
    EXPECT_EQ(b.Data(), storage);
    EXPECT_EQ(b.Get(1, 99), 0.0f) << "a resize clears";
}

}  // namespace
