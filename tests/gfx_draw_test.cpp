// The draw state, shapes, the primitive builder, colours, matrices and
// lights: state rules, vertex counts, covered pixels and the builtin tables.
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/graphics/DrawState.h"
#include "support/ErrorCapture.h"
#include "support/GfxTestKit.h"
#include "support/ValueCall.h"

namespace {

class DrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        Function_Reset();
        Draw_RegisterBuiltins();
        MatrixLight_RegisterBuiltins(true);
        DrawState_Reset();
        MatrixLight_Reset();
    }
    void TearDown() override {
        DrawState_Reset();
        world_.Stop();
    }
    // Vertices the last shape left open in the batch, and their kind.
    static uint32_t OpenCount() { return g_VertexBatch.count; }
    GfxWorld world_;
};

TEST_F(DrawTest, StateRules) {
    Call("draw_set_alpha", {Val(0.5)});
    EXPECT_EQ(g_DrawState.alpha, 127);
    EXPECT_DOUBLE_EQ(Call("draw_get_alpha").real(), 127.0f / 255.0f);
    Call("draw_set_alpha", {Val(-3)});
    EXPECT_EQ(g_DrawState.alpha, 0);
    Call("draw_set_alpha", {Val(7)});
    EXPECT_EQ(g_DrawState.alpha, 255);

    Call("draw_set_colour", {Val((double)0x12ABCDEF)});
    EXPECT_EQ(Call("draw_get_colour").real(), 0xABCDEF);
    EXPECT_EQ(g_DrawState.colour, 0xFFABCDEFu);

    struct {
        int in, out;
    } precision[] = {{3, 4}, {10, 8}, {63, 60}, {64, 64}, {65, 64}, {1000, 64}, {-5, 4}};
    for (auto p : precision) {
        Call("draw_set_circle_precision", {Val(p.in)});
        EXPECT_EQ(Call("draw_get_circle_precision").real(), p.out) << p.in;
    }
    Call("draw_set_swf_aa_level", {Val(2)});
    EXPECT_EQ(Call("draw_get_swf_aa_level").real(), 1);
    Call("draw_set_swf_aa_level", {Val(-1)});
    EXPECT_EQ(Call("draw_get_swf_aa_level").real(), 0);
    EXPECT_EQ(Call("draw_enable_skeleton_blendmodes", {Val(1)}).real(), -1);
    EXPECT_EQ(Call("draw_get_enable_skeleton_blendmodes").real(), 1);
}

TEST_F(DrawTest, CornerColoursCarryCornerIdsAndCacheWhite) {
    const uint32_t* plain = Graphics_GetCornerColours(0xFFFFFF, 0.5);
    uint32_t first = plain[0];
    EXPECT_EQ(first, 0x7FFFFFFFu);
    EXPECT_EQ(Graphics_GetCornerColours(0xFFFFFF, 0.50005)[0], first);  // within the cache's tolerance
    g_DrawState.shaderCornerId = true;
    const uint32_t* ids = Graphics_GetCornerColours(0xFFFFFF, 1.0);
    EXPECT_EQ(ids[0], 0xFFFEFFFEu);
    EXPECT_EQ(ids[1], 0xFFFEFFFFu);
    EXPECT_EQ(ids[2], 0xFFFFFFFEu);
    EXPECT_EQ(ids[3], 0xFFFFFFFFu);
    const uint32_t* red = Graphics_GetCornerColours(0x0000FF, 2.0);
    EXPECT_EQ(red[3], 0xFF0100FFu);
}

TEST_F(DrawTest, ShapeVertexCounts) {
    ASSERT_TRUE(world_.Start(32, 32, GfxWorld::Null));
    struct Case {
        const char* what;
        void (*draw)();
        int32_t prim;
        uint32_t count;
    } cases[] = {
        {"filled circle", [] { Graphics_DrawCircle(10, 10, 5, false); }, PRIM_TRIANGLELIST, 72},
        {"outline circle", [] { Graphics_DrawCircle(10, 10, 5, true); }, PRIM_LINESTRIP, 25},
        {"filled round rectangle", [] { Graphics_DrawRoundRect(0, 0, 20, 10, 10, 10, false); }, PRIM_TRIANGLEFAN,
         30},
        {"outline triangle", [] { Graphics_DrawTriangle(0, 0, 5, 0, 0, 5, true); }, PRIM_LINESTRIP, 4},
        {"wide line", [] { Graphics_DrawLineWidth(0, 0, 5, 5, 3); }, PRIM_TRIANGLEFAN, 4},
        {"outline rectangle corners", [] { Graphics_DrawRectangle(0, 0, 5, 5, true); }, PRIM_POINTLIST, 4},
    };
    for (const Case& c : cases) {
        VertexBatch_Flush();
        c.draw();
        EXPECT_EQ(g_VertexBatch.primType, c.prim) << c.what;
        EXPECT_EQ(OpenCount(), c.count) << c.what;
    }
    VertexBatch_Flush();
    Graphics_DrawLineWidth(3, 3, 3, 3, 4);  // zero length: nothing
    Graphics_DrawArrow(3, 3, 3, 3, 4);
    EXPECT_EQ(OpenCount(), 0u);
}

TEST_F(DrawTest, RectangleAndLineCoverTheOffsetPixels) {
    GFX_START_OR_SKIP(world_, 32, 32);
    ClearScreen(Rgba(0, 0, 0));
    Call("draw_set_colour", {Val(0xFFFFFF)});
    Call("draw_rectangle", {Val(0), Val(0), Val(10), Val(10), Val(0)});
    for (int i = 0; i <= 10; ++i) {
        EXPECT_TRUE(NearColour(PixelAt(i, 10), Rgba(255, 255, 255))) << i;
        EXPECT_TRUE(NearColour(PixelAt(10, i), Rgba(255, 255, 255))) << i;
    }
    EXPECT_TRUE(NearColour(PixelAt(11, 5), Rgba(0, 0, 0)));
    EXPECT_TRUE(NearColour(PixelAt(5, 11), Rgba(0, 0, 0)));

    // Swapped corners: the offset goes to the second corner before sorting.
    ClearScreen(Rgba(0, 0, 0));
    Call("draw_rectangle", {Val(10), Val(10), Val(0), Val(0), Val(0)});
    EXPECT_TRUE(NearColour(PixelAt(0, 5), Rgba(0, 0, 0)));
    EXPECT_TRUE(NearColour(PixelAt(1, 5), Rgba(255, 255, 255)));
    EXPECT_TRUE(NearColour(PixelAt(9, 5), Rgba(255, 255, 255)));
    EXPECT_TRUE(NearColour(PixelAt(10, 5), Rgba(0, 0, 0)));  // covered only up to 10.01

    ClearScreen(Rgba(0, 0, 0));
    Call("draw_clear_alpha", {Val(0x0000FF), Val(0.5)});
    EXPECT_EQ(PixelAt(3, 3), Rgba(255, 0, 0, 127));
}

TEST_F(DrawTest, PrimitiveBuilder) {
    ASSERT_TRUE(world_.Start(32, 32, GfxWorld::Null));
    VertexBatch_Flush();
    Call("draw_primitive_begin", {Val(4)});
    Call("draw_vertex", {Val(0), Val(0)});
    Call("draw_vertex", {Val(5), Val(0)});
    Call("draw_primitive_end");
    EXPECT_EQ(OpenCount(), 0u);
    Call("draw_vertex", {Val(0), Val(5)});
    Call("draw_primitive_end");
    EXPECT_EQ(OpenCount(), 3u);

    VertexBatch_Flush();
    Call("draw_primitive_begin", {Val(1)});
    for (int i = 0; i < 1002; ++i) Call("draw_vertex", {Val(i % 30), Val(1)});
    Call("draw_primitive_end");
    EXPECT_EQ(OpenCount(), 1001u);

    ErrorCapture errors;
    Call("draw_primitive_begin_texture", {Val(4), Val(100)});
    EXPECT_EQ(errors.last(), "Illegal texture supplied.");
    errors.clear();
    Call("draw_primitive_begin_texture", {Val(4), Val(-1)});
    EXPECT_TRUE(errors.messages().empty());
}

TEST_F(DrawTest, ColourBuiltins) {
    struct Case {
        const char* name;
        std::vector<double> args;
        double expected;
    } cases[] = {
        {"make_colour_rgb", {256, 0, 0}, 256},
        {"make_colour_rgb", {-1, 0, 0}, -1},
        {"make_colour_hsv", {0, 255, 255}, 0xFF},
        {"make_colour_hsv", {255, 255, 255}, 0xFF},
        {"make_colour_hsv", {85, 255, 255}, 0xFF00},
        {"make_colour_hsv", {170, 255, 255}, 0xFF0000},
        {"make_colour_hsv", {0, 0, 128}, 0x808080},
        {"make_color_hsv", {-20, -5, 300}, 0xFFFFFF},
        {"colour_get_hue", {0x00FF00}, 85},
        {"colour_get_saturation", {0x808080}, 0},
        {"colour_get_blue", {0x123456}, 0x12},
        {"merge_colour", {0, 0xFFFFFF, 0.5}, 0x808080},
        {"merge_colour", {0, 1, 0.5}, 0},
        {"merge_colour", {0, 3, 0.5}, 2},
        {"merge_color", {0, 0xFF, 1.5}, 0x7E},
    };
    for (const Case& c : cases) {
        Val result;
        if (c.args.size() == 1)
            result = Call(c.name, {Val(c.args[0])});
        else
            result = Call(c.name, {Val(c.args[0]), Val(c.args[1]), Val(c.args[2])});
        EXPECT_DOUBLE_EQ(result.real(), c.expected) << c.name << " " << c.args[0];
    }
    double hue = Call("colour_get_hue", {Val(192 + 128 * 256 + 64 * 65536)}).real();
    EXPECT_NEAR(hue, 21.25, 0.01);
}

TEST_F(DrawTest, MatrixBuiltins) {
    Val identity = Call("matrix_build", {Val(0), Val(0), Val(0), Val(0), Val(0), Val(0), Val(1), Val(1), Val(1)});
    ASSERT_EQ(identity.length(), 16);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(identity.at(i).real, i % 5 == 0 ? 1 : 0, 1e-6) << i;
    Val turned = Call("matrix_build", {Val(5), Val(6), Val(7), Val(0), Val(0), Val(90), Val(1), Val(1), Val(1)});
    EXPECT_NEAR(turned.at(0).real, 0, 1e-6);
    EXPECT_NEAR(turned.at(1).real, -1, 1e-6);
    EXPECT_NEAR(turned.at(4).real, 1, 1e-6);
    EXPECT_EQ(turned.at(12).real, 5);
    EXPECT_EQ(turned.at(14).real, 7);

    Val v = Call("matrix_transform_vertex", {identity, Val(1), Val(2), Val(3)});
    ASSERT_EQ(v.length(), 3);
    EXPECT_EQ(v.at(2).real, 3);
    Val w = Call("matrix_transform_vertex", {identity, Val(1), Val(2), Val(3), Val(0)});
    ASSERT_EQ(w.length(), 4);
    EXPECT_EQ(w.at(3).real, 0);

    ErrorCapture errors;
    Call("matrix_get", {Val(3)});
    EXPECT_EQ(errors.last(), "Illegal matrix type");
    Call("matrix_get", {Val(-1)});
    EXPECT_EQ(errors.last(), "Illegal matrix type");
    Val short15 = Val::Array({Val(1), Val(1), Val(1), Val(1), Val(1), Val(1), Val(1), Val(1), Val(1), Val(1),
                              Val(1), Val(1), Val(1), Val(1), Val(1)});
    Call("matrix_multiply", {identity, short15});
    EXPECT_EQ(errors.last(), "Illegal matrix expected array with 16 elements");
    Call("matrix_transform_vertex", {short15, Val(1), Val(1), Val(1)});  // read only as far as it goes

    for (int i = 0; i < 50; ++i) Call("matrix_stack_push");
    EXPECT_EQ(Call("matrix_stack_is_empty").real(), 0);
    errors.clear();
    Call("matrix_stack_push");
    EXPECT_EQ(errors.last(), "matrix_stack_push() - stack is full");
    for (int i = 0; i < 50; ++i) Call("matrix_stack_pop");
    EXPECT_EQ(Call("matrix_stack_is_empty").real(), 1);
    Call("matrix_stack_pop");  // below empty: identity again, no message
    EXPECT_EQ(errors.messages().size(), 1u);
    EXPECT_EQ(Call("matrix_stack_top").at(5).real, 1);
}

TEST_F(DrawTest, LightBuiltins) {
    EXPECT_EQ(Call("draw_light_get_ambient").real(), 4294967295.0);
    Call("draw_light_define_direction", {Val(0), Val(0), Val(0), Val(2), Val(0xFFFFFF)});
    Call("draw_light_enable", {Val(0), Val(1)});
    Val light = Call("draw_light_get", {Val(0)});
    ASSERT_EQ(light.length(), 7);
    std::vector<double> expected = {1, 0, 0, 0, -1, 1, 4294967295.0};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(light.at(i).real, expected[(size_t)i]) << i;
    Call("draw_light_define_point", {Val(2), Val(1), Val(2), Val(3), Val(40), Val(0x0000FF)});
    Val point = Call("draw_light_get", {Val(2)});
    EXPECT_EQ(point.at(1).real, 1);
    EXPECT_EQ(point.at(5).real, 40);
    ErrorCapture errors;
    Call("draw_light_define_point", {Val(8), Val(0), Val(0), Val(0), Val(1), Val(0)});
    EXPECT_EQ(errors.last(), "Light index out of range - must be between 0 and 7 (inclusive)");
    Call("draw_light_get", {Val(8)});
    EXPECT_EQ(errors.last(), "draw_light_get() - light index out of range");
}

}  // namespace
