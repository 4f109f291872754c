// Debug builtins: message splitting and templates, the overlay switch and
// debug_event commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/values/Struct.h"
#include "runtime/builtins/Function_Debug.h"
#include "runtime/builtins/BuiltinsUpcalls.h"
#include "support/ErrorCapture.h"
#include "support/RuntimeFixture.h"
#include "support/ValueCall.h"

namespace {

std::vector<std::string> g_DebugTestOutput;

class DebugBuiltinTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        Debug_RegisterBuiltins();
        g_DebugTestOutput.clear();
        g_BuiltinsUpcalls = BuiltinsUpcalls();
        g_BuiltinsUpcalls.addOutput = [](int32_t, const char* text) { g_DebugTestOutput.push_back(text); };
        g_BuiltinsUpcalls.write = [](const char* text) { g_DebugConsoleLines.push_back(text); };
        g_DebugConsoleLines.clear();
    }
    void TearDown() override {
        g_BuiltinsUpcalls = BuiltinsUpcalls();
        g_DebugSwitches = DebugSwitches();
        RuntimeTest::TearDown();
    }
    static inline std::vector<std::string> g_DebugConsoleLines;
};

TEST_F(DebugBuiltinTest, LongMessagesAreWrittenInPieces) {
    struct {
        size_t length;
        std::vector<size_t> pieces;
    } cases[] = {{1024, {1025}}, {1025, {1023, 3}}, {2046, {1023, 1024}}};
    for (auto& c : cases) {
        g_DebugConsoleLines.clear();
        Call("show_debug_message", {Val(std::string(c.length, 'k'))});
        ASSERT_EQ(g_DebugConsoleLines.size(), c.pieces.size()) << c.length;
        for (size_t i = 0; i < c.pieces.size(); ++i) EXPECT_EQ(g_DebugConsoleLines[i].size(), c.pieces[i]) << c.length;
    }
}

TEST_F(DebugBuiltinTest, TemplatesAndValues) {
    Call("show_debug_message", {Val("a{0}b{1}"), Val(1), Val("x")});
    Call("show_debug_message", {Val(5), Val(6)});
    Call("show_debug_message_ext", {Val("{1}-{0}"), Val::Array({Val("p"), Val("q")})});
    std::vector<std::string> expected = {"a1bx\n", "5\n", "q-p\n"};
    EXPECT_EQ(g_DebugConsoleLines, expected);
    EXPECT_EQ(g_DebugTestOutput.size(), 3u);
    ErrorCapture errors;
    Call("show_debug_message_ext", {Val(3), Val::Array({})});
    EXPECT_EQ(errors.last(), "string_build_ext :: argument 0 is not a string");
    Call("show_debug_message_ext", {Val("t"), Val(3)});
    EXPECT_EQ(errors.last(), "string_build_ext :: argument 1 is not an array");
}

TEST_F(DebugBuiltinTest, OverlaySwitchKeepsOtherBits) {
    static int32_t flags = 0x10;
    g_BuiltinsUpcalls.overlayFlags = [] { return &flags; };
    Call("show_debug_overlay", {Val(1)});
    EXPECT_EQ(flags, 0x12);
    Call("show_debug_overlay", {Val(0)});
    EXPECT_EQ(flags, 0x10);
}

TEST_F(DebugBuiltinTest, DebugEventCommands) {
    Val r = Call("debug_event", {Val("VMTraceOnPlease")});
    EXPECT_EQ(r.kind(), (uint32_t)VALUE_OBJECT);
    EXPECT_TRUE(g_DebugSwitches.vmTrace);
    Call("debug_event", {Val("VMBadRefsIgnore")});
    EXPECT_TRUE(g_DebugSwitches.ignoreBadReferences);
    Val counts = Call("debug_event", {Val("ResourceCounts"), Val(true)});
    EXPECT_TRUE(ObjectBase_HasMember(counts.v.obj, "listCount"));
    EXPECT_TRUE(ObjectBase_HasMember(counts.v.obj, "spriteCount"));
    Val mem = Call("debug_event", {Val("GetUsedMem")});
    EXPECT_TRUE(ObjectBase_HasMember(mem.v.obj, "usedMem"));
    Val unknown = Call("debug_event", {Val("NoSuchCommand")});
    EXPECT_EQ(unknown.kind(), (uint32_t)VALUE_OBJECT);
    EXPECT_EQ(g_DebugTestOutput.back(), "NoSuchCommand");
}

}  // namespace
