// Layer effects drawn: our own filters (tint, blur, wave) from the data
// file's FEDS and SHDR chunks on room layers, in single-layer and
// whole-target mode, switched off and on, and with a parameter a script
// changes. Each picture is also written to <build>/test-pictures.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "room_draw_world.h"
#include "runtime/builtins/Function_Effect.h"
#include "runtime/datafile/DataFileUpcalls.h"
#include "runtime/loop/RunLoop.h"
#include "runtime/datawriter/DataWriter_Effect.h"
#include "runtime/datawriter/DataWriter_Layer.h"
#include "runtime/graphics/Shader.h"
#include "runtime/rooms/EffectsManager.h"
#include "runtime/rooms/Room_Layers.h"
#include "runtime/values/Error.h"
#include "runtime/values/Exception.h"
#include "runtime/values/Method.h"
#include "runtime/values/Struct.h"
#include "support/ValueCall.h"

namespace {

using namespace DataWriter;

constexpr uint32_t BLUE_FILL = 0xFFFF0000u;  // a background record's colour: alpha on top

class LayerEffectsDraw : public RoomDrawWorld {
protected:
    void SetUp() override {
        RoomDrawWorld::SetUp();
        if (IsSkipped()) return;
        Shader_Install();
        Effects_Install();
        g_DataFileUpcalls.registerBuiltins = [] {
            Run_RegisterBuiltins();
            Layer_RegisterBuiltins();
            FunctionEffect_RegisterBuiltins();
        };
    }

    // A room of three layers: "back" (depth 300) filled blue, "front" (depth
    // 100) holding one o_box whose draw fills (16, 8)-(32, 40) white, and the
    // `extra` layers given. front carries `effect` when it is not empty.
    DataFile Game(const std::string& effect, std::vector<LayerEffectParamRecord> params,
                  std::vector<LayerRecord> extra = {}, int32_t stepCode = -1) {
        DataFile f;
        f.header.majorVersion = 2;
        f.header.roomOrder = {0};
        Object box;
        box.name = "o_box";
        box.events = {{EVENT_DRAW, 0, Fill("kiv_Object_o_box_Draw_0", "draw", RD_WHITE, 16, 8, 32, 40)}};
        if (stepCode >= 0) box.events.push_back({EVENT_STEP, 0, stepCode});
        f.objects = {box};
        Room r = PlainRoom();
        r.layoutVersion = 2;
        r.instances = {At(0, 100001)};
        LayerRecord back;
        back.name = "back";
        back.id = 1;
        back.depth = 300;
        back.type = LAYER_RECORD_BACKGROUND;
        back.background.sprite = -1;
        back.background.colour = BLUE_FILL;
        LayerRecord front;
        front.name = "front";
        front.id = 2;
        front.depth = 100;
        front.type = LAYER_RECORD_INSTANCES;
        front.instances = {100001};
        front.effectType = effect;
        front.effectParams = std::move(params);
        std::vector<LayerRecord> layers = {back, front};
        for (LayerRecord& l : extra) layers.push_back(l);
        r.layers = LayerList(layers);
        f.rooms = {r};
        EffectLibrary lib = StandardEffects();
        f.raw.push_back(ShaderChunk(lib.shaders));
        f.raw.push_back(EffectChunk(lib.entries));
        return f;
    }

    static Val LayerFx(const char* layer) { return ::Call("layer_get_fx", {Val(layer)}); }

    // The screen as a PNG beside the build, for a look by eye.
    static void SavePicture(const std::string& name) {
        std::vector<uint32_t> pixels = ReadScreen(0, 0, W, H);
        if (pixels.size() != (size_t)W * H) return;
        const std::filesystem::path dir = std::filesystem::path(KV_BUILD_DIR) / "test-pictures";
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        FILE* file = std::fopen((dir / (name + ".png")).c_str(), "wb");
        if (!file) return;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png ? png_create_info_struct(png) : nullptr;
        if (png && info && !setjmp(png_jmpbuf(png))) {
            png_init_io(png, file);
            png_set_IHDR(png, info, W, H, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                         PNG_FILTER_TYPE_DEFAULT);
            png_write_info(png, info);
            for (int32_t y = 0; y < H; ++y) png_write_row(png, reinterpret_cast<png_bytep>(&pixels[(size_t)y * W]));
            png_write_end(png, nullptr);
        }
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
    }
};

}  // namespace

TEST_F(LayerEffectsDraw, ASingleLayerTintColoursItsLayerAloneAndSwitchesOffAndOn) {
    ASSERT_TRUE(StartGame(Game("_filter_tint", {{1, "tint_colour", "#FF0000FF"}})));
    CLayer* front = Layer_FindByName(g_RunRoom, "front");
    ASSERT_NE(front, nullptr);
    ASSERT_EQ(g_RunRoom->effectLayers, (std::vector<int32_t>{front->id}));
    EXPECT_EQ(::Call("fx_get_single_layer", {LayerFx("front")}).real(), 1);

    RunFrames(1);
    SavePicture("tint_single_layer");
    EXPECT_EQ(Screen(20, 20), RdPixel(RD_RED));   // white through a red tint
    EXPECT_EQ(Screen(4, 4), RdPixel(RD_BLUE));    // the layer below keeps its colour
    EXPECT_EQ(Screen(40, 30), RdPixel(RD_BLUE));

    // Switched off, the layer is drawn as it is; the switch waits for the next step.
    ::Call("layer_enable_fx", {Val("front"), Val(0)});
    EXPECT_EQ(::Call("layer_fx_is_enabled", {Val("front")}).real(), 0);
    RunFrames(1);
    SavePicture("tint_switched_off");
    EXPECT_EQ(Screen(20, 20), RdPixel(RD_WHITE));
    EXPECT_EQ(Screen(4, 4), RdPixel(RD_BLUE));

    ::Call("layer_enable_fx", {Val("front"), Val(1)});
    RunFrames(1);
    EXPECT_EQ(Screen(20, 20), RdPixel(RD_RED));
}

TEST_F(LayerEffectsDraw, AParameterAScriptChangesChangesThePicture) {
    // From the second step on, the box's step event asks for a green tint.
    int32_t steps = 0;
    const int32_t step = On("kiv_Object_o_box_Step_0", [&steps](CInstance*, CInstance*) {
        if (++steps < 2) return;
        Val fx = ::Call("layer_get_fx", {Val("front")});
        ::Call("fx_set_parameter", {fx, Val("tint_colour"), Val(0), Val(1), Val(0), Val(1)});
    });
    ASSERT_TRUE(StartGame(Game("_filter_tint", {{1, "tint_colour", "#FF0000FF"}}, {}, step)));
    RunFrames(1);
    EXPECT_EQ(Screen(20, 20), RdPixel(RD_RED));
    RunFrames(1);
    SavePicture("tint_changed_by_script");
    EXPECT_EQ(Screen(20, 20), RdPixel(RD_GREEN));
    EXPECT_EQ(Screen(4, 4), RdPixel(RD_BLUE));
    Val colour = ::Call("fx_get_parameter", {LayerFx("front"), Val("tint_colour")});
    ASSERT_EQ(colour.length(), 4);
    EXPECT_EQ(RValue_ToReal(&colour.at(1)), 1);
}

// ---- An effect whose struct a script constructor builds ----

struct GlowRecord {
    int constructed = 0;
    QVObjectBase* host = nullptr;
    std::vector<std::string> calls;  // the handlers run, "?" marking a wrong self
};
GlowRecord g_Glow;

template <const char* Name>
RValue* GlowHandler(QVObjectBase* self, QVObjectBase*, RValue* result, int, RValue**) {
    g_Glow.calls.push_back(std::string(Name) + (self == g_Glow.host ? "" : "?"));
    return result;
}
constexpr char kStep[] = "step", kLayerBegin[] = "layer_begin", kLayerEnd[] = "layer_end";

void SetHandler(QVObjectBase* host, const char* name, ScriptFunction routine) {
    RValue m = RValue_Undefined();
    Method_CreateEmpty(&m);
    static_cast<CScriptRef*>(m.obj)->compiledRoutine = routine;
    {
        OwnerScope owner(host);
        ObjectBase_SetMemberValue(host, name, &m);
    }
    RValue_Free(&m);
}

// effect_glow's constructor: a strength and three handlers on the new struct.
RValue* GlowConstructor(QVObjectBase* self, QVObjectBase*, RValue* result, int, RValue**) {
    ++g_Glow.constructed;
    g_Glow.host = self;
    RValue strength = RValue_Real(7);
    ObjectBase_SetMemberValue(self, "strength", &strength);
    SetHandler(self, "step", &GlowHandler<kStep>);
    SetHandler(self, "layer_begin", &GlowHandler<kLayerBegin>);
    SetHandler(self, "layer_end", &GlowHandler<kLayerEnd>);
    return result;
}

// A layer whose effect names a constructor script gets the struct it builds
// as its effect's host: the manager steps it once a frame and the room's
// drawing runs its layer handlers around the layer.
TEST_F(LayerEffectsDraw, AnEffectAScriptConstructorBuildsIsSteppedAndDrawnWithItsLayer) {
    g_Glow = GlowRecord();
    // The constructor runs through the runtime's new operation.
    g_DataFileUpcalls.registerBuiltins = [] {
        Run_RegisterBuiltins();
        Layer_RegisterBuiltins();
        FunctionEffect_RegisterBuiltins();
        Exception_RegisterBuiltins();
    };
    DataFile f = Game("effect_glow", {});
    const int32_t constructor = ScriptEntry("kiv_Script_effect_glow", (void*)&GlowConstructor);
    f.scripts = {Script{"effect_glow", constructor}};
    ASSERT_TRUE(StartGame(f));
    EXPECT_EQ(g_Glow.constructed, 1);
    ASSERT_NE(g_Glow.host, nullptr);
    CLayer* front = Layer_FindByName(g_RunRoom, "front");
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(g_RunRoom->effectLayers, (std::vector<int32_t>{front->id}));
    EXPECT_EQ(::Call("fx_get_name", {LayerFx("front")}).str(), "effect_glow");
    const EffectInstance* effect = EffectInstance_FromValue(&front->effect);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->host, g_Glow.host) << "the constructed struct is the effect's host";
    const RValue* strength = ObjectBase_FindMember(g_Glow.host, "strength");
    ASSERT_NE(strength, nullptr);
    EXPECT_EQ(RValue_ToReal(strength), 7);

    RunFrames(2);
    const auto count = [](const char* name) { return std::count(g_Glow.calls.begin(), g_Glow.calls.end(), name); };
    EXPECT_EQ(count("step"), 2);
    EXPECT_GE(count("layer_begin"), 2);
    EXPECT_EQ(count("layer_begin"), count("layer_end"));
    for (const std::string& c : g_Glow.calls) EXPECT_EQ(c.back() == '?', false) << c << " ran with another self";
    EXPECT_EQ(g_Glow.constructed, 1) << "made once, with the room";
}

TEST_F(LayerEffectsDraw, AnEffectLayerFiltersEverythingDrawnBeforeIt) {
    // An effect layer in front of both runs the tint over the whole target:
    // blue through red is black, white is red.
    LayerRecord fx;
    fx.name = "fx";
    fx.id = 3;
    fx.depth = 50;
    fx.type = LAYER_RECORD_EFFECT;
    fx.effectType = "_filter_tint";
    fx.effectParams = {{1, "tint_colour", "#FF0000FF"}};
    ASSERT_TRUE(StartGame(Game("", {}, {fx})));
    EXPECT_EQ(::Call("fx_get_single_layer", {LayerFx("fx")}).real(), 0);
    RunFrames(1);
    SavePicture("tint_whole_target");
    EXPECT_EQ(Screen(20, 20), RdPixel(RD_RED));
    EXPECT_EQ(Screen(4, 4), RdPixel(0x000000));
}

TEST_F(LayerEffectsDraw, OurWaveAndBlurFiltersMoveAndSoftenTheLayer) {
    ASSERT_TRUE(StartGame(Game("", {})));
    // A wave standing still: row y moves right by round(4 sin(2 pi y / 16)).
    Val wave = ::Call("fx_create", {Val("_filter_wave")});
    ASSERT_TRUE(EffectInstance_IsValue(&wave.v));
    ::Call("fx_set_parameter", {wave, Val("wave_speed"), Val(0)});
    ::Call("layer_set_fx", {Val("front"), wave});
    ::Call("fx_set_single_layer", {wave, Val(1)});
    RunFrames(1);
    SavePicture("wave_single_layer");
    // Row 12 is moved 4 left (its edge at 12), row 20 4 right (edge at 20), row 16 not at all.
    EXPECT_EQ(Screen(11, 12), RdPixel(RD_BLUE));
    EXPECT_EQ(Screen(12, 12), RdPixel(RD_WHITE));
    EXPECT_EQ(Screen(19, 20), RdPixel(RD_BLUE));
    EXPECT_EQ(Screen(20, 20), RdPixel(RD_WHITE));
    EXPECT_EQ(Screen(15, 16), RdPixel(RD_BLUE));
    EXPECT_EQ(Screen(16, 16), RdPixel(RD_WHITE));

    // The blur spreads the box's edge over the pixels beside it.
    Val blur = ::Call("fx_create", {Val("_filter_blur")});
    ::Call("fx_set_single_layer", {blur, Val(1)});
    ::Call("layer_set_fx", {Val("front"), blur});
    EXPECT_EQ(g_RunRoom->effectLayers.size(), 1u);  // set twice, listed once
    RunFrames(1);
    SavePicture("blur_single_layer");
    EXPECT_EQ(Screen(20, 20), RdPixel(RD_WHITE));
    EXPECT_EQ(Screen(4, 4), RdPixel(RD_BLUE));
    // One column of three taps falls outside: two thirds white over blue.
    EXPECT_TRUE(NearColour(Screen(16, 20), 0xFFFFAAAA, 2));
    EXPECT_TRUE(NearColour(Screen(15, 20), 0xFFFF5555, 2));

    ::Call("layer_clear_fx", {Val("front")});
    EXPECT_TRUE(g_RunRoom->effectLayers.empty());
    RunFrames(1);
    EXPECT_EQ(Screen(16, 20), RdPixel(RD_WHITE));
    EXPECT_EQ(Screen(15, 20), RdPixel(RD_BLUE));
}

TEST_F(LayerEffectsDraw, TheFxBuiltinsCheckTheirArgumentsAndAnswerAsDeclared) {
    ASSERT_TRUE(StartGame(Game("", {})));
    // No shader of that name: no effect and no error.
    EXPECT_EQ(::Call("fx_create", {Val("_filter_nothing")}).real(), -1);
    Val fx = ::Call("fx_create", {Val("_filter_blur")});
    ASSERT_TRUE(EffectInstance_IsValue(&fx.v));
    EXPECT_EQ(::Call("fx_get_name", {fx}).str(), "_filter_blur");
    EXPECT_EQ(::Call("fx_get_parameter_names", {fx}).text(), Val::Array({Val("blur_radius")}).text());
    EXPECT_EQ(::Call("fx_get_parameter", {fx, Val("blur_radius")}).real(), 1);  // the definition's default
    EXPECT_EQ(::Call("fx_get_single_layer", {fx}).real(), 0);

    // Two values after the name make an array; an undeclared name stores nothing.
    ::Call("fx_set_parameter", {fx, Val("blur_radius"), Val(2), Val(3)});
    EXPECT_EQ(::Call("fx_get_parameter", {fx, Val("blur_radius")}).text(), Val::Array({Val(2), Val(3)}).text());
    ::Call("fx_set_parameter", {fx, Val("nope"), Val(1)});
    EXPECT_EQ(::Call("fx_get_parameter", {fx, Val("nope")}).real(), -1);

    // The parameter struct goes out and comes back.
    Val params = ::Call("fx_get_parameters", {fx});
    ASSERT_EQ(params.kind(), (uint32_t)VALUE_OBJECT);
    EXPECT_STREQ(params.v.obj->className, "EffectParameterObject");
    ObjectBase_SetMemberReal(params.v.obj, "blur_radius", 5);
    ::Call("fx_set_parameters", {fx, params});
    EXPECT_EQ(::Call("fx_get_parameter", {fx, Val("blur_radius")}).real(), 5);

    // Layers that are not there: nothing happens, the answers are the neutral ones.
    EXPECT_EQ(::Call("layer_fx_is_enabled", {Val("no_such_layer")}).real(), 1);
    EXPECT_EQ(::Call("layer_get_fx", {Val("back")}).real(), -1);
    ::Call("layer_set_fx", {Val("no_such_layer"), fx});
    EXPECT_TRUE(g_RunRoom->effectLayers.empty());

    struct Bad {
        const char* builtin;
        std::vector<Val> args;
        const char* message;
    };
    const std::vector<Bad> bad = {
        {"fx_create", {}, "fx_create() - wrong number of arguments"},
        {"fx_get_name", {Val(5)}, "fx_get_name() - parameter should be an FX object"},
        {"fx_get_parameter", {Val(5), Val("a")}, "fx_get_parameter() - first parameter should be an FX object"},
        {"fx_set_parameter", {fx, Val("a")}, "fx_set_parameter() - wrong number of arguments"},
        {"fx_set_parameters", {fx, Val(3)}, "fx_set_parameters() - second parameter should be a parameter struct"},
        {"layer_set_fx", {Val("back"), Val(3)}, "layer_set_fx() - second parameter should be an FX object"},
        {"layer_enable_fx", {Val("back")}, "layer_enable_fx() - wrong number of arguments"},
    };
    for (const Bad& b : bad) {
        const size_t before = errors().messages().size();
        std::vector<RValue*> ptrs;
        for (const Val& a : b.args) ptrs.push_back(const_cast<RValue*>(&a.v));
        Val result;
        Function_CallBuiltin(nullptr, nullptr, &result.v, (int)ptrs.size(), Function_Find(b.builtin),
                             ptrs.empty() ? nullptr : ptrs.data());
        ASSERT_EQ(errors().messages().size(), before + 1) << b.builtin;
        EXPECT_EQ(errors().messages().back(), b.message);
    }
}
