// The render-state manager: dirty bits, the state stack, blend presets and
// what reaches the device layer's state record.
#include <gtest/gtest.h>

#include "support/GfxTestKit.h"
#include "runtime/graphics/GraphicsUpcalls.h"

namespace {

class RenderStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        GraphicsUpcalls_Reset();
        m = RenderStateManager();
        m.Reset();
        m.ApplyDirty();
    }
    RenderStateManager& m = g_RenderStateManager;
};

TEST_F(RenderStateTest, DirtyBitsFollowPendingAgainstApplied) {
    EXPECT_EQ(m.dirtySummary, 0u);
    // The pending value again: nothing changes.
    m.SetRenderState(RS_SRCBLEND, m.GetRenderState(RS_SRCBLEND));
    EXPECT_EQ(m.dirtySummary, 0u);
    // Away and back: each state clears only its own bit.
    m.SetRenderState(RS_SRCBLEND, 2);
    m.SetRenderState(RS_DESTBLEND, 2);
    EXPECT_EQ(m.renderDirty, (1ull << RS_SRCBLEND) | (1ull << RS_DESTBLEND));
    m.SetRenderState(RS_SRCBLEND, 5);
    EXPECT_EQ(m.renderDirty, 1ull << RS_DESTBLEND);

    m.SetRenderState(RS_DESTBLEND, 6);
    m.SetSamplerState(3, SS_ADDRESSU, 0);
    m.SetSamplerState(7, SS_MIPENABLE, 1);  // bit 79: the second word
    EXPECT_NE(m.samplerDirty[0], 0u);
    EXPECT_NE(m.samplerDirty[1], 0u);
    EXPECT_EQ(m.dirtySummary, 1u);
    m.SetSamplerState(7, SS_MIPENABLE, 2);
    EXPECT_EQ(m.samplerDirty[1], 0u);
    m.SetSamplerState(3, SS_ADDRESSU, 1);
    EXPECT_EQ(m.dirtySummary, 0u);

    // Out-of-range stages, states and indices are refused and read as 0.
    m.SetSamplerState(8, 0, 5);
    m.SetSamplerState(0, 10, 5);
    m.SetRenderState(36, 5);
    EXPECT_EQ(m.dirtySummary, 0u);
    EXPECT_EQ(m.GetSamplerState(8, 0), 0u);
    EXPECT_EQ(m.GetRenderState(40), 0u);
}

TEST_F(RenderStateTest, ApplyHandsDirtyStatesToTheDeviceRecordAndMarksWhatTheyFeed) {
    g_GpuStateCache.flags = 0;
    m.SetRenderState(RS_ALPHABLENDENABLE, 0);
    m.SetRenderState(RS_FOGSTART, RenderState_FloatBits(10.0f));
    m.SetRenderState(RS_STENCILREF, 7);
    m.SetRenderState(22, 9);  // no device counterpart
    m.ApplyDirty();
    EXPECT_EQ(m.dirtySummary, 0u);
    EXPECT_EQ(g_GpuState.blendEnable, 0);
    EXPECT_FLOAT_EQ(g_GpuState.fogStart, 10.0f);
    EXPECT_EQ(g_GpuState.stencilRef, 7u);
    EXPECT_EQ(g_GpuStateCache.flags, GPU_FLAG_BLEND | GPU_FLAG_VERTEX_MATERIAL | GPU_FLAG_DEPTH);
    // A sampler change on a stage without a texture builds no sampler object.
    m.SetSamplerState(2, SS_MAGFILTER, 0);
    m.ApplyDirty();
    EXPECT_EQ(g_GpuState.magFilter[2], 0u);
    EXPECT_EQ(g_GpuStateCache.flags & GPU_FLAG_SAMPLERS, 0u);
}

TEST_F(RenderStateTest, StackHoldsThirtyOnePushesAndRefusesTheThirtySecond) {
    GfxConsoleCapture console;
    for (int i = 0; i < 31; ++i) {
        m.SetRenderState(RS_ALPHAREF, (uint32_t)i);
        m.PushStates();
    }
    EXPECT_EQ(m.stackDepth, 31);
    EXPECT_TRUE(console.lines().empty());
    m.SetRenderState(RS_ALPHAREF, 100);
    m.PushStates();
    EXPECT_EQ(console.Count("GPU state stack has run out of space\n"), 1);
    EXPECT_EQ(m.stackDepth, 31);
    // The refused copy sits in the last slot, uncounted.
    EXPECT_EQ(m.stack[31][RS_ALPHAREF], 100u);
    EXPECT_EQ(m.PeekPrevState(RS_ALPHAREF), 30u);
    console.clear();

    m.PopStates();
    EXPECT_EQ(m.GetRenderState(RS_ALPHAREF), 30u);
    for (int i = 0; i < 30; ++i) m.PopStates();
    EXPECT_EQ(m.stackDepth, 0);
    EXPECT_EQ(m.GetRenderState(RS_ALPHAREF), 0u);
    EXPECT_TRUE(console.lines().empty());
}

TEST_F(RenderStateTest, PopOnAnEmptyStackReloadsTheBottomSlot) {
    GfxConsoleCapture console;
    m.SetRenderState(RS_CULLMODE, 2);
    m.PushStates();
    m.PopStates();
    m.SetRenderState(RS_CULLMODE, 1);
    m.PopStates();
    EXPECT_EQ(console.Count("Attempting to drop below bottom of GPU state stack\n"), 1);
    EXPECT_EQ(m.stackDepth, 0);
    EXPECT_EQ(m.GetRenderState(RS_CULLMODE), 2u);
    EXPECT_EQ(m.PeekPrevState(RS_CULLMODE), 0u);
    EXPECT_EQ(console.Count("RenderStateManager::PeekPrevState() - state stack is empty so nothing to read\n"), 1);
}

TEST_F(RenderStateTest, BlendModePresets) {
    struct Case { int mode; uint32_t src, dest; };
    const Case cases[] = {{0, 5, 6}, {1, 5, 2}, {2, 5, 4}, {3, 1, 4}, {9, 5, 6}};
    for (const Case& c : cases) {
        m.SetRenderState(RS_SEPARATEALPHABLENDENABLE, 1);
        m.SetBlendMode(c.mode);
        EXPECT_EQ(m.GetRenderState(RS_SRCBLEND), c.src) << c.mode;
        EXPECT_EQ(m.GetRenderState(RS_SRCBLENDALPHA), c.src) << c.mode;
        EXPECT_EQ(m.GetRenderState(RS_DESTBLEND), c.dest) << c.mode;
        EXPECT_EQ(m.GetRenderState(RS_DESTBLENDALPHA), c.dest) << c.mode;
        EXPECT_EQ(m.GetRenderState(RS_SEPARATEALPHABLENDENABLE), 1u);
    }
}

TEST_F(RenderStateTest, ValueMappingsFallBackToTheirDefaults) {
    EXPECT_EQ(GpuState_MapBlend(3, true), 5u);   // colour factors become their alpha twins
    EXPECT_EQ(GpuState_MapBlend(10, true), 8u);
    EXPECT_EQ(GpuState_MapBlend(3, false), 3u);
    EXPECT_EQ(GpuState_MapBlend(12, false), 1u);  // zero
    EXPECT_EQ(GpuState_MapBlend(99, false), 1u);
    EXPECT_EQ(GpuState_MapComparison(0), 8u);     // always
    EXPECT_EQ(GpuState_MapStencilOp(9), 1u);      // keep
}

TEST_F(RenderStateTest, MaskStateLeavesMarkedValuesAlone) {
    MaskState record{{3, 1, 6, MASK_STATE_KEEP, 0, MASK_STATE_KEEP, 1, 200, 5}};
    MaskState::Apply(record);
    EXPECT_EQ(m.GetRenderState(RS_STENCILREF), 3u);
    EXPECT_EQ(m.GetRenderState(RS_STENCILFUNC), 6u);
    EXPECT_EQ(m.GetRenderState(RS_STENCILPASS), 1u);  // default kept
    EXPECT_EQ(m.GetRenderState(RS_COLORWRITEENABLE), 0u);
    EXPECT_EQ(m.GetRenderState(RS_ZWRITEENABLE), 1u);  // default kept
    EXPECT_EQ(m.GetRenderState(RS_ALPHAREF), 200u);
}

}  // namespace
