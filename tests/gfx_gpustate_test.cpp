// The gpu_* builtins over the pending render and sampler states.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/values/Function.h"
#include "runtime/graphics/GpuStateBuiltins.h"
#include "runtime/graphics/RenderState.h"
#include "runtime/datastructures/Support_Data_Structures.h"
#include "support/ErrorCapture.h"
#include "support/GfxTestKit.h"
#include "support/ValueCall.h"

namespace {

class GpuStateBuiltinsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Function_Reset();
        g_RenderStateManager = RenderStateManager();
        g_RenderStateManager.Reset();
        GpuState_RegisterBuiltins(true);
    }
    void TearDown() override { Function_Reset(); }

    static Val CallN(const char* name, std::vector<Val> args) {
        std::vector<RValue*> p;
        for (Val& a : args) p.push_back(&a.v);
        Val result;
        Function_CallBuiltin(nullptr, nullptr, &result.v, (int)p.size(), Function_Find(name), p.data());
        return result;
    }
    static uint32_t RS(int32_t i) { return g_RenderStateManager.GetRenderState(i); }
    static uint32_t SS(int32_t stage, int32_t i) { return g_RenderStateManager.GetSamplerState(stage, i); }
    GfxConsoleCapture console_;
};

TEST_F(GpuStateBuiltinsTest, BlendModesSetAndReadBack) {
    struct Case { int mode; uint32_t src, dest; int readBack; };
    const Case cases[] = {{0, 5, 6, 0}, {1, 5, 2, 1}, {2, 5, 4, 2}, {3, 1, 4, 3}, {7, 5, 6, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(Call("gpu_set_blendmode", {Val(c.mode)}).real(), -1);
        EXPECT_EQ(RS(6), c.src) << c.mode;
        EXPECT_EQ(RS(7), c.dest) << c.mode;
        EXPECT_EQ(RS(34), c.src) << c.mode;
        EXPECT_EQ(RS(35), c.dest) << c.mode;
        EXPECT_EQ(RS(33), 0u);
        EXPECT_EQ(Call("gpu_get_blendmode").real(), c.readBack) << c.mode;
    }
    // The simple mode compares factors only, not the separate-alpha switch.
    Call("gpu_set_blendmode_ext_sepalpha", {Val(5), Val(6), Val(5), Val(6)});
    EXPECT_EQ(RS(33), 1u);
    EXPECT_EQ(Call("gpu_get_blendmode").real(), 0);
    Call("gpu_set_blendmode_ext_sepalpha", {Val(5), Val(6), Val(2), Val(6)});
    EXPECT_EQ(Call("gpu_get_blendmode").real(), -1);
    // One array of three values: the first two are used.
    Call("gpu_set_blendmode_ext", {Val::Array({Val(1), Val(4), Val(9)})});
    EXPECT_EQ(Call("gpu_get_blendmode").real(), 3);
    Val ext = Call("gpu_get_blendmode_ext_sepalpha");
    ASSERT_EQ(ext.length(), 4);
    EXPECT_EQ(ext.text(), Val::Array({Val(1), Val(4), Val(1), Val(4)}).text());
}

TEST_F(GpuStateBuiltinsTest, FogColourMaskAndSamplers) {
    Call("gpu_set_fog", {Val(1), Val(0x123456), Val(10.5), Val(99)});
    EXPECT_EQ(Call("gpu_get_fog").text(), Val::Array({Val(1), Val((double)0xFF123456u), Val(10.5), Val(99)}).text());
    // Turning fog off keeps its colour and range.
    Call("gpu_set_fog", {Val::Array({Val(0), Val(0), Val(0), Val(0)})});
    EXPECT_EQ(Call("gpu_get_fog").text(), Val::Array({Val(0), Val((double)0xFF123456u), Val(10.5), Val(99)}).text());

    Call("gpu_set_colourwriteenable", {Val(1), Val(0), Val(1), Val(0)});
    EXPECT_EQ(RS(24), 5u);
    EXPECT_EQ(Call("gpu_get_colorwriteenable").text(), Val::Array({Val(1), Val(0), Val(1), Val(0)}).text());

    Call("gpu_set_texrepeat", {Val::Bool(false)});
    for (int s = 0; s < 8; ++s) EXPECT_EQ(SS(s, 2), 1u);
    Call("gpu_set_texrepeat_ext", {Val(3), Val::Bool(true)});
    EXPECT_EQ(Call("gpu_get_texrepeat_ext", {Val(3)}).real(), 1);
    EXPECT_EQ(Call("gpu_get_tex_repeat").real(), 0);
    Call("gpu_set_texrepeat_ext", {Val(8), Val::Bool(true)});  // no such stage: nothing
    EXPECT_EQ(Call("gpu_get_texrepeat_ext", {Val(8)}).real(), 0);

    Call("gpu_set_tex_mip_bias_ext", {Val(2), Val(-1.5)});
    EXPECT_EQ(Call("gpu_get_tex_mip_bias_ext", {Val(2)}).real(), -1.5);
    Call("gpu_set_tex_max_aniso", {Val(17)});
    EXPECT_EQ(console_.Count("gpu_set_tex_max_aniso() - value must be between 1 and 16\n"), 1);
    Call("gpu_set_tex_max_aniso", {Val(8)});
    EXPECT_EQ(Call("gpu_get_tex_max_aniso").real(), 8);
}

TEST_F(GpuStateBuiltinsTest, StateMapRoundTripRestoresEveryState) {
    Call("gpu_set_blendmode", {Val(2)});
    Call("gpu_set_fog", {Val(1), Val(0xABCDEF), Val(2.25), Val(8)});
    Call("gpu_set_cullmode", {Val(2)});
    Call("gpu_set_tex_min_mip_ext", {Val(7), Val(3.5)});
    Call("gpu_set_texfilter_ext", {Val(5), Val::Bool(true)});
    std::vector<uint32_t> before;
    for (int i = 0; i < 36; ++i) before.push_back(RS(i));
    for (int s = 0; s < 8; ++s)
        for (int k = 0; k < 10; ++k) before.push_back(SS(s, k));

    int32_t map = (int32_t)Call("gpu_get_state").real();
    ASSERT_NE(DsMap_Lookup(map), nullptr);
    EXPECT_EQ(DsMap_Lookup(map)->Size(), 18 + 80);

    g_RenderStateManager.Reset();
    Call("gpu_set_blendmode", {Val(3)});
    Call("gpu_set_tex_min_mip_ext", {Val(7), Val(0)});
    // A stage-12 key is ignored rather than written anywhere.
    DsMap_Lookup(map)->AddStringKey("magfilter12", 1, nullptr);
    EXPECT_EQ(Call("gpu_set_state", {Val(map)}).real(), -1);

    std::vector<uint32_t> after;
    for (int i = 0; i < 36; ++i) after.push_back(RS(i));
    for (int s = 0; s < 8; ++s)
        for (int k = 0; k < 10; ++k) after.push_back(SS(s, k));
    // States outside the map's list keep their reset values.
    const int listed[18] = {1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 17, 18, 24, 33, 34, 35};
    for (int i : listed) EXPECT_EQ(after[(size_t)i], before[(size_t)i]) << "render state " << i;
    for (size_t k = 36; k < after.size(); ++k) EXPECT_EQ(after[k], before[k]) << "sampler state " << k - 36;
    EXPECT_EQ(Call("gpu_get_tex_min_mip_ext", {Val(7)}).real(), 3.5);
}

TEST_F(GpuStateBuiltinsTest, WrongArgumentsRaiseTheirMessageAndChangeNothing) {
    ErrorCapture errors;
    struct Case { const char* name; std::vector<Val> args; const char* message; };
    const Case cases[] = {
        {"gpu_set_blendenable", {}, "gpu_set_blendenable() - wrong number of parameters (takes a single true\\false parameter)"},
        {"gpu_set_blendmode", {Val(1), Val(2)}, "gpu_set_blendmode() - should be passed a single parameter"},
        {"gpu_set_blendmode_ext", {Val(1), Val(2), Val(3)}, "gpu_set_blendmode_ext() - should be passed two parameters"},
        {"gpu_set_blendmode_ext", {Val::Array({Val(1)})}, "gpu_set_blendmode_ext() - invalid array (must be 2 values)"},
        {"gpu_set_blendmode_ext_sepalpha", {Val::Array({Val(1), Val(2), Val(3)})},
         "gpu_set_blendmode_ext_sepalpha() - invalid array (must be 4 values)"},
        {"gpu_set_fog", {Val(1)}, "gpu_set_fog() - invalid array (must be 4 values)"},
        {"gpu_set_colourwriteenable", {Val(1), Val(1)}, "gpu_set_colourwriteenable() - should be passed four parameters"},
        {"gpu_set_texrepeat_ext", {Val(1)}, "gpu_set_texrepeat_ext() - incorrect number of parameters, should be (stage,repeat)"},
        {"gpu_get_blendmode", {Val(1)}, "gpu_get_blendmode() - shouldn't take any arguments"},
        {"gpu_get_texfilter_ext", {}, "gpu_get_texfilter_ext() - wrong number of arguments - should take stage index"},
        {"gpu_set_state", {}, "gpu_set_state() - wrong number of arguments - should take ds_map"},
        {"gpu_set_state", {Val(99999)}, "gpu_set_state() - ds_map index is invalid"},
    };
    uint32_t src = RS(6);
    for (const Case& c : cases) {
        errors.clear();
        CallN(c.name, c.args);
        ASSERT_EQ(errors.messages().size(), 1u) << c.name;
        EXPECT_EQ(errors.last(), c.message) << c.name;
    }
    EXPECT_EQ(RS(6), src);
    EXPECT_EQ(CallN("gpu_get_tex_mip_filter", {Val(1)}).real(), -1);
    EXPECT_EQ(Call("draw_flush").real(), 0);
}

}  // namespace

// draw_texture_flush lets every texture's device objects go, but not those
// of a texture kept on flush; the next use makes them again.
TEST_F(GpuStateBuiltinsTest, TextureFlushReleasesTheDeviceObjectsOfTexturesNotKept) {
    GfxWorld world;
    ASSERT_TRUE(world.Start(16, 16, GfxWorld::Null));
    const uint32_t pixels[4] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu};
    GPUTexture* plain = GPUTexture_CreateFromRaw32(pixels, 2, 2);
    GPUTexture* kept = GPUTexture_CreateFromRaw32(pixels, 2, 2);
    ASSERT_TRUE(plain && kept);
    kept->flags |= GPUTEX_KEEP_ON_FLUSH;
    GPUTexture_EnsureDeviceObjects(plain, true, -1);
    GPUTexture_EnsureDeviceObjects(kept, true, -1);
    ASSERT_NE(plain->deviceObjects, nullptr);
    ASSERT_NE(kept->deviceObjects, nullptr);

    EXPECT_EQ(CallN("draw_texture_flush", {}).v.real, 0.0);
    EXPECT_EQ(plain->deviceObjects, nullptr);
    EXPECT_NE(kept->deviceObjects, nullptr);
    GPUTexture_EnsureDeviceObjects(plain, true, -1);
    EXPECT_NE(plain->deviceObjects, nullptr);
    GPUTexture_Free(plain);
    GPUTexture_Free(kept);
    world.Stop();
}
