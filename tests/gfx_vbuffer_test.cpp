// Script vertex formats and buffers: building formats, the checked writers
// and their messages, release-mode writes, large submissions split into
// chunks, frozen buffers, and buffers made from byte buffers.
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/buffers/Buffer_Manager.h"
#include "runtime/buffers/IBuffer.h"
#include "runtime/graphics/VertexBuffer.h"
#include "runtime/graphics/GraphicsUpcalls.h"
#include "support/ErrorCapture.h"
#include "support/GfxTestKit.h"
#include "support/ValueCall.h"

namespace {

class VertexBufferTest : public ::testing::Test {
protected:
    void SetUp() override {
        Function_Reset();
        VertexFormat_RegisterBuiltins();
        VertexBuffer_RegisterBuiltins();
        VertexFormat_FreeAll();
        VertexBuffer_FreeAll();
        VertexBuilder_SetReleaseMode(false);
    }
    // After the world is up (starting it resets the graphics hooks).
    void Install() { VertexBuffer_InstallHooks(); }
    void TearDown() override {
        GraphicsUpcalls_Reset();
        Buffer_SetGraphicsHooks(nullptr);
        VertexBuffer_FreeAll();
        VertexFormat_FreeAll();
        VertexBuilder_SetReleaseMode(false);
        world_.Stop();
    }
    // position (float2) then colour: 12 bytes a vertex.
    int32_t PositionColourFormat() {
        Call("vertex_format_begin");
        Call("vertex_format_add_position");
        Call("vertex_format_add_colour");
        return (int32_t)Call("vertex_format_end").real();
    }
    static void Vertex(int32_t b, float x, float y, uint32_t colour) {
        Call("vertex_position", {Val(b), Val(x), Val(y)});
        Call("vertex_colour", {Val(b), Val((double)colour), Val(1)});
    }
    GfxWorld world_;
};

TEST_F(VertexBufferTest, FormatsAreBuiltWithSizesIdsAndMessages) {
    ErrorCapture errors;
    int32_t a = PositionColourFormat();
    EXPECT_GE(a, 0x1000000);
    VertexFormat* f = VertexFormat_Find(a);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->vertexSize, 12u);
    EXPECT_EQ(f->usageMask, 6u);
    EXPECT_EQ(f->completeMask, 3u);
    ASSERT_EQ(f->inputLayout.size(), 2u);
    EXPECT_STREQ(f->inputLayout[1].semantic, "COLOR");
    EXPECT_EQ(f->inputLayout[1].byteOffset, 8u);

    Call("vertex_format_begin");
    Call("vertex_format_add_texcoord");
    Call("vertex_format_add_custom", {Val(2), Val(5)});  // usage 5 is a texture coordinate
    int32_t b = (int32_t)Call("vertex_format_end").real();
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(VertexFormat_Find(b)->inputLayout[1].semanticIndex, 1u);

    Call("vertex_format_add_normal");
    Call("vertex_format_end");
    Call("vertex_format_begin");
    Call("vertex_format_begin");
    Call("vertex_format_add_custom", {Val(9), Val(1)});
    Call("vertex_format_add_custom", {Val(1), Val(15)});
    for (int i = 0; i < 33; ++i) Call("vertex_format_add_custom", {Val(1), Val(1)});
    std::vector<std::string> expected = {
        "vertex_format_add_normal(): haven't started a new format.",
        "vertex_format_end(): Can't end format, you haven't started one yet.",
        "vertex_format_begin(): Can't start a new format, still creating another one.",
        "vertex_format_add_custom(): illegal types",
        "vertex_format_add_custom(): illegal usage",
        "vertex_format_add_custom(): Too many elements",
    };
    EXPECT_EQ(errors.messages(), expected);
}

TEST_F(VertexBufferTest, CheckedWritersCountVerticesAndReportMistakes) {
    GfxConsoleCapture console;
    ErrorCapture errors;
    int32_t f = PositionColourFormat();
    int32_t b = (int32_t)Call("vertex_create_buffer").real();
    Call("vertex_position", {Val(b), Val(1), Val(2)});
    EXPECT_EQ(errors.last(), "VERTEX BUILDER: Must use vertex_begin() before writing to buffer");
    Call("vertex_begin", {Val(b), Val(f)});
    Vertex(b, 1, 2, 0x0000FF);
    Vertex(b, 3, 4, 0x00FF00);
    Call("vertex_position", {Val(b), Val(5), Val(6)});
    Call("vertex_position", {Val(b), Val(5), Val(6)});
    EXPECT_EQ(errors.last(), "VERTEX BUILDER: element already written, must write the whole vertex first\n\n");
    Call("vertex_normal", {Val(b), Val(0), Val(0), Val(1)});
    EXPECT_EQ(errors.last(), "VERTEX BUILDER: Vertex format does not contain selected type.\n\n");
    Call("vertex_end", {Val(b)});
    EXPECT_EQ(errors.last(), "Must finish writing vertex before end.");
    Call("vertex_colour", {Val(b), Val(0xFF0000), Val(0.5)});
    Call("vertex_end", {Val(b)});
    EXPECT_EQ(Call("vertex_get_number", {Val(b)}).real(), 3);

    VertexBuffer* vb = VertexBuffer_Get(b);
    ASSERT_EQ(vb->length, 36u);
    float xy[2];
    uint32_t colour;
    std::memcpy(xy, vb->data + 12, 8);
    std::memcpy(&colour, vb->data + 20, 4);
    EXPECT_EQ(xy[0], 3);
    EXPECT_EQ(xy[1], 4);
    EXPECT_EQ(colour, 0xFF00FF00u);
    std::memcpy(&colour, vb->data + 32, 4);
    EXPECT_EQ(colour, 0x7FFF0000u);  // alpha 0.5 -> 127

    // Colour before position: written, with a warning.
    Call("vertex_begin", {Val(b), Val(f)});
    Call("vertex_colour", {Val(b), Val(0), Val(1)});
    EXPECT_EQ(console.Count("warning - vertex_colour - vertex buffer is being filled out of order, should be filled "
                            "in same order as format declaration\n"),
              1);

    Call("vertex_get_number", {Val(77)});
    EXPECT_EQ(errors.last(), "vertex_get_number: specified vertex buffer doesn't exists");
    Call("vertex_delete_buffer", {Val(77)});
    EXPECT_EQ(errors.last(), "vertex_delete_buffer: Invalid vertex buffer specified");
}

TEST_F(VertexBufferTest, ReleaseModeWritesTheSameBytesAndStillChecksIds) {
    int32_t f = PositionColourFormat();
    int32_t checked = (int32_t)Call("vertex_create_buffer_ext", {Val(16)}).real();
    EXPECT_EQ(VertexBuffer_Get(checked)->capacity, 256u);  // at least 256 bytes
    Call("vertex_begin", {Val(checked), Val(f)});
    for (int i = 0; i < 40; ++i) Vertex(checked, (float)i, (float)-i, 0x123456u + (uint32_t)i);
    Call("vertex_end", {Val(checked)});

    VertexBuilder_SetReleaseMode(true);
    int32_t fast = (int32_t)Call("vertex_create_buffer_ext", {Val(16)}).real();
    Call("vertex_begin", {Val(fast), Val(f)});
    for (int i = 0; i < 40; ++i) Vertex(fast, (float)i, (float)-i, 0x123456u + (uint32_t)i);
    Vertex(12345, 0, 0, 0);  // no such buffer: nothing happens
    Call("vertex_end", {Val(fast)});
    VertexBuffer* a = VertexBuffer_Get(checked);
    VertexBuffer* b = VertexBuffer_Get(fast);
    ASSERT_EQ(a->length, b->length);
    EXPECT_EQ(a->vertexCount, 40);
    EXPECT_EQ(b->vertexCount, 40);
    EXPECT_EQ(std::memcmp(a->data, b->data, a->length), 0);
}

TEST_F(VertexBufferTest, LargeSubmissionsAreSplitIntoChunksAndDrawn) {
    GFX_START_OR_SKIP(world_, 32, 32);
    Install();
    GfxConsoleCapture console;
    int32_t f = PositionColourFormat();
    int32_t b = (int32_t)Call("vertex_create_buffer").real();
    Call("vertex_begin", {Val(b), Val(f)});
    // 6,667 degenerate triangles, then one that covers the left half.
    for (int i = 0; i < 20001 - 3; ++i) Vertex(b, 0, 0, 0xFFFFFF);
    Vertex(b, 0, 0, 0x0000FF);
    Vertex(b, 16, 0, 0x0000FF);
    Vertex(b, 0, 64, 0x0000FF);
    Call("vertex_end", {Val(b)});
    ASSERT_EQ(Call("vertex_get_number", {Val(b)}).real(), 20001);
    ClearScreen(Rgba(0, 0, 0));
    uint64_t before = g_VertexBatch.stats.allocations;
    Call("vertex_submit", {Val(b), Val(PRIM_TRIANGLELIST), Val(-1)});
    EXPECT_EQ(g_VertexBatch.stats.allocations - before, 2u);  // 16,383 then 3,618
    EXPECT_TRUE(NearColour(PixelAt(2, 2), Rgba(255, 0, 0)));
    EXPECT_TRUE(NearColour(PixelAt(30, 2), Rgba(0, 0, 0)));

    // A strip that large cannot be split.
    Call("vertex_submit", {Val(b), Val(PRIM_TRIANGLESTRIP), Val(-1)});
    EXPECT_EQ(console.Count("vertex_submit()::size exceeds maximum allowable size\n"), 1);

    ErrorCapture errors;
    Call("vertex_submit", {Val(b), Val(7), Val(-1)});
    EXPECT_EQ(errors.last(), "vertex_submit: Primitive type error.");
    int32_t open = (int32_t)Call("vertex_create_buffer").real();
    Call("vertex_submit", {Val(open), Val(4), Val(-1)});
    EXPECT_EQ(errors.last(), "vertex_submit: Must finish with vertex_end() before submitting.");
}

TEST_F(VertexBufferTest, FrozenBuffersDrawFromTheDevice) {
    GFX_START_OR_SKIP(world_, 16, 16);
    Install();
    int32_t f = PositionColourFormat();
    int32_t b = (int32_t)Call("vertex_create_buffer").real();
    Call("vertex_begin", {Val(b), Val(f)});
    Vertex(b, 0, 0, 0x00FF00);
    Vertex(b, 16, 0, 0x00FF00);
    Vertex(b, 0, 16, 0x00FF00);
    Vertex(b, 16, 16, 0x00FF00);
    Call("vertex_end", {Val(b)});
    EXPECT_EQ(Call("vertex_freeze", {Val(b)}).real(), 0);
    EXPECT_TRUE(VertexBuffer_Get(b)->frozen);
    EXPECT_EQ(VertexBuffer_Get(b)->data, nullptr);
    ErrorCapture errors;
    Call("vertex_begin", {Val(b), Val(f)});
    EXPECT_EQ(errors.last(), "Illegal vertex buffer specified");
    ClearScreen(Rgba(0, 0, 0));
    Call("vertex_submit", {Val(b), Val(PRIM_TRIANGLESTRIP), Val(-1)});
    EXPECT_TRUE(NearColour(PixelAt(8, 8), Rgba(0, 255, 0)));
}

TEST_F(VertexBufferTest, BuffersMadeFromByteBuffers) {
    int32_t f = PositionColourFormat();
    int32_t bytes = Buffer_Create(64, BUFFER_FIXED, 1);
    IBuffer* source = Buffer_GetByIndex(bytes);
    ASSERT_NE(source, nullptr);
    for (int i = 0; i < 30; ++i) {
        uint8_t v = (uint8_t)i;
        source->Write(&v, 1, 1);
    }
    int32_t vb = (int32_t)Call("vertex_create_buffer_from_buffer", {Val(bytes), Val(f)}).real();
    VertexBuffer* b = VertexBuffer_Get(vb);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->length, 30u);
    EXPECT_EQ(b->vertexCount, 2);  // the partial third vertex is copied, not counted
    EXPECT_EQ(b->data[29], 29);

    // The ext form reads count vertices from an offset; past the end stays zero.
    int32_t ext = (int32_t)Call("vertex_create_buffer_from_buffer_ext", {Val(bytes), Val(f), Val(60), Val(1)}).real();
    VertexBuffer* e = VertexBuffer_Get(ext);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->vertexCount, 1);
    EXPECT_EQ(e->data[11], 0);

    ErrorCapture errors;
    Call("vertex_create_buffer_from_buffer", {Val(999), Val(f)});
    EXPECT_EQ(errors.last(), "vertex_create_buffer_from_buffer: specified buffer doesn't exists");
    Call("vertex_create_buffer_from_buffer_ext", {Val(bytes), Val(5)});
    EXPECT_EQ(errors.last(), "vertex_create_buffer_from_buffer_ext: Illegal argument count");
    Buffer_DeleteByIndex(bytes);
}

TEST(VertexColourWords, UnitToByteAndAlpha) {
    EXPECT_EQ(Colour_UnitToByte(-1), 0u);
    EXPECT_EQ(Colour_UnitToByte(0.5), 127u);
    EXPECT_EQ(Colour_UnitToByte(2), 255u);
    EXPECT_EQ(Colour_WithAlpha(0xAB123456u, 0x80), 0x80123456u);
}

}  // namespace
