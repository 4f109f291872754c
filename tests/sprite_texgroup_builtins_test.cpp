// The texture-group builtins over a data file with two groups and a page of
// no group: content listings, readiness after prefetch and flush, status,
// the refusals and console lines, the loading mode and the debug lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/values/Array.h"
#include "runtime/values/Function.h"
#include "runtime/values/SharedString.h"
#include "runtime/graphics/GPUTexture.h"
#include "runtime/graphics/TextureGroup.h"
#include "runtime/sprites/TextureGroupBuiltins.h"
#include "runtime/graphics/TexturePage.h"
#include "runtime/graphics/Frame.h"
#include "runtime/datawriter/DataWriter_Texture.h"
#include "runtime/datafile/GameDataFormat.h"
#include "runtime/graphics/ResourceConsole.h"
#include "support/BuiltinCall.h"
#include "support/ErrorCapture.h"
#include "support/GameDataFixture.h"
#include "support/GfxTestKit.h"

namespace {

using namespace DataWriter;

std::vector<std::string>& TexGroupLines() {
    static std::vector<std::string> lines;
    return lines;
}

class SpriteTexGroupTest : public GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        ResetTextures();
        ASSERT_TRUE(world.Start(32, 32, GfxWorld::Null));
        Texture_Install();
        TextureGroup_RegisterBuiltins();
        TextureDebugLevel = 0;
        g_DebugOverlayFlags = 0;
        TexGroupLines().clear();
        previousSink_ = ResourceConsole_SetSink([](const char* line) { TexGroupLines().push_back(line); });
    }
    void TearDown() override {
        ResourceConsole_SetSink(previousSink_);
        TextureDebugLevel = 0;
        g_DebugOverlayFlags = 0;
        ResetTextures();
        world.Stop();
        GameData_UnregisterChunkReader(ChunkTag("TGIN"));
        GameData_UnregisterChunkReader(ChunkTag("EMBI"));
        GameDataTest::TearDown();
        Variable_InitNameTables(0, 0);  // the names the load added
    }

    static void ResetTextures() {
        g_TextureLoadManager.Reset();
        Texture_FreeAll();
        TextureGroup_Clear();
        EmbeddedImage_Clear();
        TextureServices_Reset();
        TextureLoadManager_SetMode(false, false, -1);
        g_TextureLoadManager.asynchronous = true;
    }

    // Group "grp_a" holds page 0, sprite 0 and font 1; "grp_b" page 1,
    // sprites 1 and 2 and tileset 0; page 2 belongs to no group.
    bool LoadTwoGroups() {
        TextureChunks c;
        TextureGroupRecord a, b;
        a.name = "grp_a";
        a.textures = {0};
        a.sprites = {0};
        a.fonts = {1};
        b.name = "grp_b";
        b.textures = {1};
        b.sprites = {1};
        b.skeletonSprites = {2};
        b.tilesets = {0};
        c.groups = {a, b};
        for (int i = 0; i < 3; ++i) {
            TextureRecord t;
            t.width = t.height = 4;
            std::vector<uint32_t> px(16, 0xFF0000FFu);
            t.blob = EncodeTextureBlob(px.data(), 4, 4, BlobKind::Raw);
            c.textures.push_back(t);
        }
        DataFile f;
        AddTextureChunks(f, c);
        return Load(f);
    }

    static int32_t Page(uint32_t record) { return g_GameData.textureIds[record]; }

    static RValue Call(const char* name, std::vector<RValue> args) { return Test_CallBuiltinFreeing(name, std::move(args)); }
    static double Real(const char* name, std::vector<RValue> args) {
        RValue r = Call(name, std::move(args));
        const double d = RValue_Kind(r) == VALUE_REAL ? r.real : -999;
        RValue_Free(&r);
        return d;
    }
    static std::vector<double> List(const char* name, std::vector<RValue> args) {
        RValue r = Call(name, std::move(args));
        std::vector<double> out;
        if (RValue_Kind(r) == VALUE_ARRAY && r.arr)
            for (int32_t i = 0; i < r.arr->length; ++i) out.push_back(r.arr->elements[i].real);
        else
            out.push_back(-999);
        RValue_Free(&r);
        return out;
    }
    static RValue Str(const char* text) {
        RValue v;
        RValue_InitStringCopy(&v, text);
        return v;
    }
    static RValue Num(double d) { return RValue_Real(d); }

    GfxWorld world;

private:
    ResourceConsoleSink previousSink_ = nullptr;
};

TEST_F(SpriteTexGroupTest, ListingsNameTheGroupsContents) {
    ASSERT_TRUE(LoadTwoGroups());
    using V = std::vector<double>;
    EXPECT_EQ(List("texturegroup_get_textures", {Str("grp_a")}), V{(double)Page(0)});
    EXPECT_EQ(List("texturegroup_get_textures", {Str("grp_b")}), V{(double)Page(1)});
    EXPECT_EQ(List("texturegroup_get_sprites", {Str("grp_a")}), V{0});
    EXPECT_EQ(List("texturegroup_get_sprites", {Str("grp_b")}), (V{1, 2}));
    EXPECT_EQ(List("texturegroup_get_fonts", {Str("grp_a")}), V{1});
    EXPECT_EQ(List("texturegroup_get_fonts", {Str("grp_b")}), V{});
    EXPECT_EQ(List("texturegroup_get_tilesets", {Str("grp_b")}), V{0});
    // A name no group has gives an empty array, not -1.
    EXPECT_EQ(List("texturegroup_get_sprites", {Str("grp_none")}), V{});
    EXPECT_EQ(List("texturegroup_get_textures", {Num(0)}), V{});

    ErrorCapture errors;
    for (const char* name : {"texturegroup_get_textures", "texturegroup_get_sprites", "texturegroup_get_fonts",
                             "texturegroup_get_tilesets"}) {
        errors.clear();
        RValue r = Call(name, {Str("grp_a"), Str("grp_b")});
        RValue_Free(&r);
        EXPECT_EQ(errors.last(), std::string(name) + "() - needs the name of the texture group");
    }
}

TEST_F(SpriteTexGroupTest, PrefetchAndFlushChangeReadinessGroupByGroup) {
    ASSERT_TRUE(LoadTwoGroups());
    Real("texture_flush", {Str("grp_a")});
    Real("texture_flush", {Str("grp_b")});
    EXPECT_EQ(Real("texture_is_ready", {Str("grp_a")}), 0);
    EXPECT_EQ(Real("texture_prefetch", {Str("grp_a")}), -1);
    EXPECT_EQ(Real("texture_is_ready", {Str("grp_a")}), 1);
    EXPECT_EQ(Real("texture_is_ready", {Num(Page(0))}), 1);
    EXPECT_EQ(Real("texture_is_ready", {Str("grp_b")}), 0);
    EXPECT_EQ(Real("texturegroup_get_status", {Str("grp_a")}), 3);

    // Pages one by one; flushing one group leaves the other on the device.
    Real("texture_prefetch", {Num(Page(1))});
    EXPECT_EQ(Real("texture_is_ready", {Str("grp_b")}), 1);
    Real("texture_flush", {Str("grp_a")});
    EXPECT_EQ(Real("texture_is_ready", {Str("grp_a")}), 0);
    EXPECT_EQ(Real("texture_is_ready", {Str("grp_b")}), 1);
    Real("texture_flush", {Num(Page(1))});
    EXPECT_EQ(Real("texture_is_ready", {Num(Page(1))}), 0);
    EXPECT_EQ(Real("texture_is_ready", {Num(999)}), 0);
    EXPECT_TRUE(TexGroupLines().empty());
}

TEST_F(SpriteTexGroupTest, UnknownGroupsAndArgumentsAreReportedNotRaised) {
    ASSERT_TRUE(LoadTwoGroups());
    ErrorCapture errors;
    EXPECT_EQ(Real("texture_flush", {Str("nope")}), -1);
    EXPECT_EQ(Real("texture_is_ready", {Str("nope")}), 0);
    EXPECT_EQ(Real("texture_prefetch", {Str("nope")}), -1);
    EXPECT_EQ(Real("texturegroup_load", {Str("nope")}), -1);
    EXPECT_EQ(Real("texturegroup_unload", {Str("nope")}), -1);
    EXPECT_EQ(Real("texturegroup_get_status", {Str("nope")}), -1);
    EXPECT_EQ(Real("texturegroup_load", {Num(3)}), -1);
    EXPECT_EQ(Real("texturegroup_get_status", {Num(3)}), -1);
    // A group inside the data file cannot be unloaded.
    EXPECT_EQ(Real("texturegroup_unload", {Str("grp_a")}), -1);
    EXPECT_TRUE(errors.messages().empty());
    const std::vector<std::string> expected = {
        "texture_flush(): Texture group nope not found\n",
        "texture_is_ready(): Texture group nope not found\n",
        "texture_prefetch(): Texture group nope not found\n",
        "texturegroup_load(): Texture group nope not found\n",
        "texturegroup_unload(): Texture group nope not found\n",
        "texturegroup_get_status(): Texture group nope not found\n",
    };
    EXPECT_EQ(TexGroupLines(), expected);
}

TEST_F(SpriteTexGroupTest, ModeAndDebugLines) {
    ASSERT_TRUE(LoadTwoGroups());
    Real("texturegroup_set_mode", {Num(1), Num(1), Num(42)});
    EXPECT_FALSE(g_TextureLoadManager.implicitLoading);
    EXPECT_TRUE(g_TextureLoadManager.debugMessages);
    EXPECT_EQ(g_DebugOverlayFlags, 128);
    EXPECT_EQ(g_TextureLoadManager.fallbackSprite, -1);
    ASSERT_EQ(TexGroupLines().size(), 1u);
    EXPECT_EQ(TexGroupLines()[0], "texturegroup_mode: Specified sprite 42 does not exist, switching back to default\n");
    Real("texturegroup_set_mode", {Num(0)});
    EXPECT_TRUE(g_TextureLoadManager.implicitLoading);
    EXPECT_EQ(g_DebugOverlayFlags, 128);  // untouched without the second argument

    TexGroupLines().clear();
    Real("texture_debug_messages", {Num(1)});
    TextureLog_Unpacked(Page(0));
    TextureLog_Flushed(Page(2));  // no group: level 2 only
    TextureLog_Flushed(-1);
    Real("texture_debug_messages", {Num(2)});
    TextureLog_Flushed(Page(2));
    const std::vector<std::string> expected = {
        "Texture unpacked - Group: \"grp_a\", Texture ID: " + std::to_string(Page(0)) + ", Width: 4, Height 4\n",
        "Texture flushed - Group: None, Texture ID: " + std::to_string(Page(2)) + ", Width: 4, Height 4\n",
    };
    EXPECT_EQ(TexGroupLines(), expected);
}

}  // namespace
