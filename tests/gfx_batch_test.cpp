// The vertex batch against the null device: what is drawn, how batches merge,
// fans turned into lists, pool buffers, and device failures reported.
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/values/Error.h"
#include "runtime/graphics/GraphicsUpcalls.h"
#include "support/GfxTestKit.h"

namespace {

class BatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.Start(64, 64, GfxWorld::Null));
        NullDevice_ClearDraws(GR_D3D_Device);
    }
    const std::vector<NullDrawRecord>& Draws() { return NullDevice_Draws(GR_D3D_Device); }
    GfxWorld world;
};

Vertex16 V(float x, float y) { return Vertex16{x, y, 0, 0xFF000000u | (uint32_t)x}; }

TEST_F(BatchTest, FanBecomesATriangleList) {
    auto* v = (Vertex16*)VertexBatch_Alloc(PRIM_TRIANGLEFAN, nullptr, 16, 5);
    for (int i = 0; i < 5; ++i) v[i] = V((float)i, 0);
    VertexBatch_Flush();
    ASSERT_EQ(Draws().size(), 1u);
    const NullDrawRecord& d = Draws()[0];
    EXPECT_EQ(d.topology, GFX_TOPOLOGY_TRIANGLELIST);
    ASSERT_EQ(d.vertexCount, 9u);
    const int expected[9] = {0, 1, 2, 0, 2, 3, 0, 3, 4};
    for (int i = 0; i < 9; ++i) {
        Vertex16 out;
        std::memcpy(&out, d.vertices.data() + i * 16, 16);
        EXPECT_EQ(out.x, (float)expected[i]) << "vertex " << i;
    }
}

TEST_F(BatchTest, FanOfFewerThanThreeVerticesDrawsNothing) {
    auto* v = (Vertex16*)VertexBatch_Alloc(PRIM_TRIANGLEFAN, nullptr, 16, 2);
    v[0] = V(0, 0);
    v[1] = V(1, 0);
    VertexBatch_Flush();
    EXPECT_TRUE(Draws().empty());
}

TEST_F(BatchTest, ListsMergeButStripsAndFansAreDrawnAlone) {
    // A new batch holds what it was opened with; overflowing it flushes and
    // grows it to hold both, so the next pair shares one draw.
    Quad16(0, 0, 4, 4, 0xFF0000FF);
    Quad16(4, 4, 8, 8, 0xFF0000FF);
    VertexBatch_Flush();
    EXPECT_EQ(Draws().size(), 2u);
    NullDevice_ClearDraws(GR_D3D_Device);
    Quad16(0, 0, 4, 4, 0xFF0000FF);
    Quad16(4, 4, 8, 8, 0xFF0000FF);
    VertexBatch_Flush();
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Draws()[0].vertexCount, 12u);

    NullDevice_ClearDraws(GR_D3D_Device);
    for (int i = 0; i < 2; ++i) {
        auto* s = (Vertex16*)VertexBatch_Alloc(PRIM_TRIANGLESTRIP, nullptr, 16, 4);
        for (int k = 0; k < 4; ++k) s[k] = V((float)k, 0);
    }
    VertexBatch_Flush();
    ASSERT_EQ(Draws().size(), 2u);
    EXPECT_EQ(Draws()[0].topology, GFX_TOPOLOGY_TRIANGLESTRIP);
    EXPECT_EQ(Draws()[0].vertexCount, 4u);
}

TEST_F(BatchTest, ATextureFormatOrStateChangeStartsANewBatch) {
    Quad16(0, 0, 4, 4, 0xFF0000FF);
    g_RenderStateManager.SetRenderState(RS_ALPHABLENDENABLE, 0);
    EXPECT_NE(g_GpuState.blendEnable, 0);  // pending until the open batch is drawn
    Quad16(0, 0, 4, 4, 0xFF0000FF);
    EXPECT_EQ(g_GpuState.blendEnable, 0);
    Quad24(g_WhiteTexture, 0, 0, 4, 4, 0xFFFFFFFF);
    VertexBatch_Flush();
    ASSERT_EQ(Draws().size(), 3u);
    EXPECT_EQ(Draws()[2].stride, 24u);
}

TEST_F(BatchTest, AnAllocationLargerThanTheBatchGrowsItOnce) {
    VertexBatch& b = g_VertexBatch;
    uint32_t n = b.capacityVerts + 100;
    VertexBatch_Alloc(PRIM_TRIANGLELIST, nullptr, 16, n);
    uint32_t grown = b.capacityBytes;
    EXPECT_GE(grown, n * 16);
    VertexBatch_Flush();
    VertexBatch_Alloc(PRIM_TRIANGLELIST, nullptr, 16, n);
    EXPECT_EQ(b.capacityBytes, grown);
    // A wider format on the same array has fewer vertices of room.
    VertexBatch_Alloc(PRIM_TRIANGLELIST, nullptr, 36, 3);
    EXPECT_EQ(b.capacityVerts, b.capacityBytes / 36);
    VertexBatch_Flush();
}

TEST_F(BatchTest, PoolAppendsWithinAFrameAndRestartsOnlyOldBuffers) {
    VertexBatch& b = g_VertexBatch;
    Quad16(0, 0, 1, 1, 0xFFFFFFFF);
    VertexBatch_Flush();
    Quad16(0, 0, 1, 1, 0xFFFFFFFF);
    VertexBatch_Flush();
    ASSERT_EQ(Draws().size(), 2u);
    EXPECT_EQ(Draws()[1].byteOffset, 96u);  // behind the first draw
    EXPECT_EQ(b.poolCount, 1);
    EXPECT_GE(b.poolHead->size, VertexBatch_MaxBytes() - 16);

    // More than the free space of the current buffer: a second buffer.
    uint32_t n = b.poolHead->size / 16 - 4;
    VertexBatch_Alloc(PRIM_TRIANGLELIST, nullptr, 16, n);
    VertexBatch_Flush();
    EXPECT_EQ(b.poolCount, 2);

    // In the next frame the first buffer is restarted with a discard map.
    VertexBatch_EndFrame();
    VertexBatch_Alloc(PRIM_TRIANGLELIST, nullptr, 16, n);
    VertexBatch_Flush();
    EXPECT_EQ(b.poolCount, 2);
    EXPECT_EQ(b.poolCurrent, b.poolHead);
    EXPECT_EQ(Draws().back().byteOffset, 0u);
}

TEST_F(BatchTest, AnUnknownVertexFormatIsReportedAndCountsAsOneByte) {
    GfxConsoleCapture console;
    EXPECT_EQ(VertexFormat_Size(0x1000005), 1u);
    EXPECT_EQ(console.Count("Invalid vertex format: 0x1000005\n"), 1);
}

TEST_F(BatchTest, AFailedStateObjectIsReportedAndDrawingGoesOn) {
    NullDevice_FailNext(GR_D3D_Device, "CreateBlendState", GFX_E_INVALIDARG);
    g_RenderStateManager.SetRenderState(RS_SRCBLEND, 2);
    Quad16(0, 0, 4, 4, 0xFF0000FF);
    VertexBatch_Flush();
    const std::string& text = Graphics_LastCheckMessage();
    EXPECT_EQ(text.rfind("Win32 function failed: HRESULT: 0x80070057\n\nCall: GR_D3D_Device->CreateBlendState at line ",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("in file /RenderState.cpp"), std::string::npos) << text;
    EXPECT_EQ(g_GpuStateCache.blend, nullptr);
    EXPECT_EQ(Draws().size(), 1u);
}

TEST_F(BatchTest, WithoutBuiltInProgramsDrawsAreRefusedNotCrashed) {
    GfxConsoleCapture console;
    VertexBuilder_ReleaseAll();
    NullDevice_FailNext(GR_D3D_Device, "CreateProgram", GFX_E_FAIL);
    VertexBuilder_CreateAll();
    EXPECT_NE(Graphics_LastCheckMessage().find("HRESULT: 0x80004005\n\nCall:  at line"), std::string::npos);
    Quad16(0, 0, 4, 4, 0xFF0000FF);
    VertexBatch_Flush();
    EXPECT_EQ(console.Count("Draw failed due to invalid input layout\n"), 1);
    EXPECT_TRUE(Draws().empty());
}

TEST_F(BatchTest, AUserShaderKeepsTheBuiltInBuffersForLater) {
    static GfxProgram* userProgram = nullptr;
    static GfxInputLayout* userLayout = nullptr;
    GfxProgramDesc desc;
    desc.name = "user";
    ASSERT_EQ(GR_D3D_Device->CreateProgram(desc, &userProgram), GFX_OK);
    GfxInputElement e{"POSITION", 0, GFX_FORMAT_R32G32B32_FLOAT, 0, 0, 0};
    ASSERT_EQ(GR_D3D_Device->CreateInputLayout(&e, 1, userProgram, &userLayout), GFX_OK);
    g_GraphicsUpcalls.userShaderCurrent = [] { return true; };
    g_GraphicsUpcalls.userShaderProgram = [] { return userProgram; };
    g_GraphicsUpcalls.userShaderInputLayout = [](uint32_t) { return userLayout; };
    g_GpuStateCache.flags |= GPU_FLAG_TRANSFORM;
    Quad16(0, 0, 4, 4, 0xFF0000FF);
    VertexBatch_Flush();
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Draws()[0].program, userProgram);
    EXPECT_EQ(g_GpuStateCache.flags & GPU_FLAG_BUILTIN_BUFFERS, GPU_FLAG_BUILTIN_BUFFERS);

    GraphicsUpcalls_Reset();
    Quad16(0, 0, 4, 4, 0xFF0000FF);
    VertexBatch_Flush();
    EXPECT_EQ(g_GpuStateCache.flags & GPU_FLAG_BUILTIN_BUFFERS, 0u);
    Gfx_SafeRelease(userLayout);
    Gfx_SafeRelease(userProgram);
}

TEST_F(BatchTest, SettingTwoMatricesFlushesTheOpenBatchOnce) {
    Quad16(0, 0, 4, 4, 0xFF0000FF);
    float m[16];
    Graphics_GetMatrix(MATRIX_WORLD, m);
    Graphics_SetMatrix(MATRIX_WORLD, m);
    EXPECT_EQ(Draws().size(), 1u);
    Graphics_SetMatrix(MATRIX_WORLD, m);
    EXPECT_EQ(Draws().size(), 1u);
}

// The display shut down and started again (a game restart) goes on
// counting frames from where it stopped: the base-size draw's waits and
// idle pages are marked with frame numbers, and a count begun again at
// zero would hold the new pass to the last pass's marks for as many frames.
TEST_F(BatchTest, TheFrameCountGoesOnAcrossARestartOfTheDisplay) {
    for (int i = 0; i < 5; ++i) VertexBatch_EndFrame();
    const uint64_t before = g_VertexBatch.frameCounter;
    ASSERT_GE(before, 5u);
    world.Stop();
    ASSERT_TRUE(world.Start(64, 64, GfxWorld::Null));
    EXPECT_GE(g_VertexBatch.frameCounter, before);
    VertexBatch_EndFrame();
    EXPECT_GT(g_VertexBatch.frameCounter, before);
}

}  // namespace
