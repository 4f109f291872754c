// The list of draw states a software renderer builds ahead: its lines read
// and written, a damaged list refused with its line and what is wrong, the
// device's record of the states its draws meet, and the thread that builds
// the listed ones in a context of its own, beside the device's uploads.
#include <gtest/gtest.h>

#include <epoxy/gl.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/graphics/Display.h"
#include "runtime/graphics/DrawState.h"
#include "runtime/graphics/DrawStateList.h"
#include "runtime/graphics/TexturePage.h"
#include "runtime/graphics/gl/GLStateWarmer.h"
#include "support/GfxTestKit.h"

namespace {

// A state with a field of each kind away from its default.
DrawStateRecord SomeState() {
    DrawStateRecord s;
    s.program = "shader, 100% white=yes";
    s.source = 0x0123456789abcdefull;
    s.topology = GFX_TOPOLOGY_TRIANGLESTRIP;
    s.stride = 24;
    s.attributes = {{4, GFX_FORMAT_R32G32_FLOAT, 0}, {1, GFX_FORMAT_R8G8B8A8_UNORM, 8}, {0, GFX_FORMAT_R32G32B32_FLOAT, 12}};
    s.alphaToCoverage = true;
    s.blend.blendEnable = true;
    s.blend.srcBlend = GFX_BLEND_SRC_ALPHA;
    s.blend.destBlend = GFX_BLEND_INV_SRC_ALPHA;
    s.blend.blendOpAlpha = GFX_BLEND_OP_MAX;
    s.blend.writeMask = 7;
    s.depth.depthEnable = false;
    s.depth.stencilEnable = true;
    s.depth.stencilReadMask = 0x0F;
    s.depth.back.passOp = GFX_STENCIL_OP_DECR;
    s.depth.front.func = GFX_COMPARISON_GREATER;
    s.raster.cull = GFX_CULL_NONE;
    s.raster.scissor = true;
    s.raster.depthBias = 1;
    DrawStateRecord::Texture page;
    page.slot = 0;
    page.format = GFX_FORMAT_B4G4R4A4_UNORM;
    page.made = true;
    page.shape = 1;
    page.sampler.filter = 0;
    page.sampler.minLod = -1000;
    page.sampler.maxLod = 1000;
    page.sampler.mipLodBias = 0.25f;
    DrawStateRecord::Texture palette;
    palette.slot = 3;
    palette.levels = 4;
    palette.sampler.addressU = GFX_ADDRESS_WRAP;
    palette.sampler.maxAnisotropy = 16;
    s.textures = {page, palette};
    s.targets[0] = GFX_FORMAT_R8G8B8A8_UNORM;
    s.targets[2] = GFX_FORMAT_R32_FLOAT;
    s.depthTarget = GFX_FORMAT_D24_UNORM_S8_UINT;
    return s;
}

TEST(GfxDrawStateList, AStatesLineReadsBackAsTheSameStateAndItsLine) {
    DrawStateRecord s = SomeState();
    std::string line = DrawStateList_Format(s);
    EXPECT_EQ(line.find(' ', std::string("state ").size()), line.find(" source="))
        << "the name is one token: " << line;
    std::vector<DrawStateRecord> back;
    std::string error;
    ASSERT_TRUE(DrawStateList_Parse("# a comment\n\n" + line + "\r\n" + DrawStateList_Format(DrawStateRecord()) + "\n",
                                    &back, &error))
        << error;
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].program, s.program);
    EXPECT_EQ(back[0].source, s.source);
    EXPECT_EQ(back[0].textures.size(), 2u);
    EXPECT_EQ(back[0].textures[1].slot, 3u);
    EXPECT_EQ(back[0].textures[1].sampler.maxAnisotropy, 16u);
    EXPECT_EQ(back[0].depth.back.passOp, GFX_STENCIL_OP_DECR);
    EXPECT_EQ(DrawStateList_Format(back[0]), line);
    EXPECT_EQ(DrawStateList_Format(back[1]), DrawStateList_Format(DrawStateRecord()));
    // A program without a name is a name of its own.
    DrawStateRecord unnamed;
    unnamed.program.clear();
    ASSERT_TRUE(DrawStateList_Parse(DrawStateList_Format(unnamed), &back, &error)) << error;
    EXPECT_EQ(back.at(0).program, "");
}

TEST(GfxDrawStateList, ADamagedListIsRefusedWithItsLineAndWhatIsWrongKeepingTheStatesBefore) {
    const std::string good = DrawStateList_Format(SomeState());
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string line = good;
        size_t at = line.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? line : line.replace(at, from.size(), to);
    };
    struct Case {
        const char* what;
        std::string line;
        const char* says;
    };
    const Case cases[] = {
        {"not a state", "status shader", "a state line starts"},
        {"no name", "state", "a state line starts"},
        {"an unknown field", good + " colour=1", "unknown field \"colour\""},
        {"a field twice", good + " topology=4", "field \"topology\" twice"},
        {"a field missing", replaced(" topology=5", ""), "no field \"topology\""},
        {"not key=value", good + " loose", "is not key=value"},
        {"a topology out of range", replaced("topology=5", "topology=9"), "the topology \"9\""},
        {"a negative number", replaced("topology=5", "topology=-1"), "is not a number"},
        {"a number past 32 bits", replaced("topology=5", "topology=99999999999999999999"), "is not a number"},
        {"an unknown format", replaced("targets=28", "targets=29"), "is not a known format"},
        {"a colour format for depth", replaced(",45", ",28"), "not a depth format"},
        {"a blend factor that is none", replaced("blend=1,1,5", "blend=1,1,12"), "is not a blend factor"},
        {"too few blend fields", replaced("blend=1,1,5,", "blend=1,5,"), "blend has 8 fields"},
        {"a texture slot past the last", replaced("textures=0:", "textures=16:"), "a texture's slot"},
        {"textures out of slot order", replaced("textures=0:", "textures=5:"), "not in the order of their slots"},
        {"a texture's level count of none", replaced(":115:1:1:", ":115:1:0:"), "a texture's levels"},
        {"a filter that is no filter", replaced(":115:1:1:1:0:", ":115:1:1:1:2:"), "is not a filter"},
        {"a level that is not a number", replaced(":-1000:", ":nan:"), "is not a number"},
        {"a short texture", replaced(":115:1:1:1:0:", ":115:"), "a texture has"},
        {"an attribute's location past the last", replaced(";4:16:0", ";16:16:0"), "an attribute's location"},
        {"a short source", replaced("source=0123456789abcdef", "source=0123"), "sixteen hexadecimal digits"},
        {"a source of other letters", replaced("source=0123456789abcdef", "source=0123456789abcdeg"),
         "sixteen hexadecimal digits"},
        {"a badly escaped name", replaced("state shader,", "state shader%2"), "badly escaped"},
        {"a zero byte", good + std::string(1, '\0'), "a zero byte"},
        {"a line cut short", good.substr(0, good.size() / 2), ""},
    };
    for (const Case& c : cases) {
        std::vector<DrawStateRecord> states;
        std::string error;
        EXPECT_FALSE(DrawStateList_Parse(good + "\n# next\n" + c.line + "\n" + good + "\n", &states, &error)) << c.what;
        EXPECT_EQ(error.rfind("line 3: ", 0), 0u) << c.what << ": " << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(states.size(), 1u) << c.what;
    }
}

TEST(GfxDrawStateList, TheListKeptWithTheProgramReadsWhole) {
    std::vector<DrawStateRecord> states;
    std::string error;
    ASSERT_TRUE(DrawStateList_Parse(DrawStateList_Recorded(), &states, &error)) << error;
    EXPECT_FALSE(states.empty());
}

// A program of a position and a texture, as the device's own are given.
const char* kWarmVertex = "#version 330 core\nin vec2 a_Position;\nvoid main() { gl_Position = vec4(a_Position, 0.0, 1.0); }\n";
const char* kWarmPixel =
    "#version 330 core\nuniform sampler2D u_Page;\nout vec4 o_Colour;\n"
    "void main() { o_Colour = texture(u_Page, vec2(0.5)); }\n";

GLStateWarmer::ProgramSource WarmSource(const char* name, const char* pixel = kWarmPixel) {
    GLStateWarmer::ProgramSource p;
    p.name = name;
    p.vertex = kWarmVertex;
    p.pixel = pixel;
    p.hash = DrawStateList_SourceHash(p.vertex, p.pixel);
    p.attributes = {{"a_Position", 0}};
    p.samplers = {{"u_Page", 0}};
    return p;
}

DrawStateRecord WarmState(const GLStateWarmer::ProgramSource& p, GfxFormat page, bool blend) {
    DrawStateRecord s;
    s.program = p.name;
    s.source = p.hash;
    s.stride = 8;
    s.attributes = {{0, GFX_FORMAT_R32G32_FLOAT, 0}};
    s.blend.blendEnable = blend;
    s.depth.depthEnable = false;
    DrawStateRecord::Texture t;
    t.format = page;
    t.shape = 0;
    s.textures = {t};
    s.targets[0] = GFX_FORMAT_R8G8B8A8_UNORM;
    return s;
}

// The thread builds nothing before the first frame is shown, then each
// state whose program's sources it has, in order, then each textured one
// with its page of the other making; one the device met first,
// whose program does not compile, or whose program was never made, is
// passed over; then it is through.
TEST(GfxDrawStateWarmer, ListedStatesAreBuiltOnceTheFirstFrameIsShownUnlessMetFirstOrWithoutTheirProgram) {
    GfxWorld world;
    GFX_START_OR_SKIP(world, 16, 16);
    GLStateWarmer::ProgramSource page = WarmSource("page");
    GLStateWarmer::ProgramSource broken = WarmSource("broken", "#version 330 core\nvoid main() { nonsense; }\n");
    GLStateWarmer::ProgramSource never = WarmSource("never", "#version 330 core\nout vec4 c;\nvoid main() { c = vec4(1); }\n");
    std::vector<DrawStateRecord> states = {WarmState(page, GFX_FORMAT_B4G4R4A4_UNORM, true),
                                           WarmState(never, GFX_FORMAT_R8G8B8A8_UNORM, false),
                                           WarmState(page, GFX_FORMAT_R8G8B8A8_UNORM, true),
                                           WarmState(page, GFX_FORMAT_R8G8B8A8_UNORM, false),
                                           WarmState(broken, GFX_FORMAT_R8G8B8A8_UNORM, false)};
    std::string error;
    std::unique_ptr<GLStateWarmer> warmer(GLStateWarmer::Start(Display_Context(), states, &error));
    ASSERT_NE(warmer, nullptr) << error;
    warmer->AddProgram(page);
    warmer->AddProgram(broken);
    warmer->AddProgram(page);  // made again: one is enough
    warmer->Met(DrawStateList_Format(states[2]));
    EXPECT_FALSE(warmer->WaitIdle(200));
    EXPECT_EQ(warmer->Built(), 0) << "built before the first frame";
    warmer->Begin();
    ASSERT_TRUE(warmer->WaitIdle(5000));
    EXPECT_TRUE(warmer->Finished());
    // The two listed and each textured state's other kind of page (made
    // whole ahead or from data) after them: the met state's other kind is
    // built too; the two without a program are passed over in both kinds.
    EXPECT_EQ(warmer->Built(), 5);
    EXPECT_EQ(warmer->Skipped(), 5);
    warmer->Stop();
    EXPECT_TRUE(warmer->Finished());
}

// The device's uploads on the main thread while the warmer builds states
// beside them read nothing the warmer's draws have freed. The renderer
// checks at each upload whether pending work of any context of its instance
// still uses the texture, and walks that work without its thread's lock; the
// warmer's draws free their work records as they go. The test runs again in
// a process of its own whose freed memory is overwritten at once (the C
// library's perturbation, the address sanitizer's free fill), where such a
// read finds the fill in place of a pointer and the process dies.
TEST(GfxDrawStateWarmer, TheDevicesUploadsBesideItsBuildsReadNothingItsDrawsFreed) {
    const std::string self = "GfxDrawStateWarmer.TheDevicesUploadsBesideItsBuildsReadNothingItsDrawsFreed";
    if (!std::getenv("KV_FREED_MEMORY_FILLED")) {
        const std::string log = (std::filesystem::temp_directory_path() /
                                 ("kv_warmer_freed_" + std::to_string(::getpid()) + ".log")).string();
        const char* asan = std::getenv("ASAN_OPTIONS");
        std::string options = asan && *asan ? std::string(asan) + ":" : std::string();
        options += "max_free_fill_size=1048576:free_fill_byte=165";
        const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
        // The run's own sharding would leave the one test out.
        const std::string command = "env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX -u GTEST_OUTPUT "
                                    "KV_FREED_MEMORY_FILLED=1 MALLOC_PERTURB_=165 ASAN_OPTIONS='" + options +
                                    "' '" + program + "' --gtest_filter=" + self + " > '" + log + "' 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        std::remove(log.c_str());
        if (text.str().find("[  SKIPPED ] 1 test") != std::string::npos) GTEST_SKIP() << text.str();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text.str();
        EXPECT_NE(text.str().find("[  PASSED  ] 1 test"), std::string::npos) << text.str();
        return;
    }
    GfxWorld world;
    GFX_START_OR_SKIP(world, 64, 64);
    // States enough to keep the warmer drawing for a while: each page kind,
    // with and without blending, writing each of three channel sets.
    GLStateWarmer::ProgramSource page = WarmSource("page");
    std::vector<DrawStateRecord> states;
    for (GfxFormat format : {GFX_FORMAT_B4G4R4A4_UNORM, GFX_FORMAT_R8G8B8A8_UNORM})
        for (bool blend : {true, false})
            for (uint8_t mask : {15, 7, 3}) {
                DrawStateRecord s = WarmState(page, format, blend);
                s.blend.writeMask = mask;
                states.push_back(s);
            }
    std::string error;
    std::unique_ptr<GLStateWarmer> warmer(GLStateWarmer::Start(Display_Context(), states, &error));
    ASSERT_NE(warmer, nullptr) << error;
    warmer->AddProgram(page);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    std::vector<uint32_t> texels(64 * 64, 0xFF808080u);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    warmer->Begin();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    uint32_t uploads = 0;
    while (!warmer->Finished() && std::chrono::steady_clock::now() < until) {
        texels[0] = ++uploads;
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    }
    glFinish();
    glDeleteTextures(1, &texture);
    EXPECT_TRUE(warmer->Finished());
    EXPECT_EQ(warmer->Built(), (int32_t)states.size() * 2) << "each state and its other kind of page";
    EXPECT_GT(uploads, 0u);
}

// The device adds each state its draws meet to the record file, once, in the
// order met; the lines read back as a list.
TEST(GfxDrawStateWarmer, TheDeviceRecordsEachStateItsDrawsMeetOnce) {
    std::string path = (std::filesystem::temp_directory_path() / "kv_draw_states_test.txt").string();
    std::remove(path.c_str());
    DrawStateList_SetRecordPath(path);
    GfxWorld world;
    bool started = world.Start(32, 32);
    DrawStateList_SetRecordPath("");
    if (!started) GTEST_SKIP() << "no EGL device can be created here";
    for (int i = 0; i < 3; ++i) {
        auto* v = (Vertex24*)VertexBatch_AllocQuads(g_WhiteTexture, 24, 1);
        ASSERT_NE(v, nullptr);
        for (uint32_t k = 0; k < 4; ++k) v[k] = Vertex24{0, 0, 0xFFFFFFFFu, (float)k, 0, 0};
        VertexBatch_Flush();
    }
    world.Stop();
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::remove(path.c_str());
    std::vector<DrawStateRecord> states;
    std::string error;
    ASSERT_TRUE(DrawStateList_Parse(text.str(), &states, &error)) << error;
    ASSERT_EQ(states.size(), 1u) << text.str();
    EXPECT_NE(states[0].source, 0u);
    EXPECT_NE(states[0].targets[0], GFX_FORMAT_UNKNOWN);
    ASSERT_EQ(states[0].textures.size(), 1u);
    EXPECT_EQ(states[0].textures[0].format, GFX_FORMAT_R8G8B8A8_UNORM);
}

}  // namespace
