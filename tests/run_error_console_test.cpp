// Consoles: where their text goes, and the growing error-text console.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "runtime/core/Console.h"
#include "runtime/core/ErrorContext.h"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(RunErrorStreamConsole, KeepsEveryPieceAndGrowsPastItsFirstCapacity) {
    TErrStreamConsole console;
    EXPECT_EQ(console.Capacity(), 102400u);
    EXPECT_STREQ(console.Text(), "");

    std::string piece(1000, 'x');
    std::string expected;
    for (int i = 0; i < 103; ++i) {
        piece[0] = (char)('a' + i % 26);
        const char* appended = console.Output("%s", piece.c_str());
        EXPECT_EQ(std::string(appended), piece);
        expected += piece;
    }
    ASSERT_EQ(console.Length(), 103000u);
    EXPECT_EQ(std::string(console.Text()), expected);
    EXPECT_GT(console.Capacity(), 102400u);
}

TEST(RunErrorStreamConsole, CutsAFormattedPieceButNotAnAppendedOne) {
    TErrStreamConsole console;
    std::string big(20000, 'y');
    console.Output("%s", big.c_str());
    EXPECT_EQ(console.Length(), TErrStreamConsole::PIECE_MAX - 1);
    console.Append(big.data(), big.size());
    EXPECT_EQ(console.Length(), TErrStreamConsole::PIECE_MAX - 1 + big.size());
}

class RunErrorConsole : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = g_ErrorContext;
        g_ErrorContext = ErrorContext{};
        std::string base = ::testing::TempDir() + "kv_console_" + std::to_string(::getpid());
        outputPath_ = base + "_output.txt";
        debugPath_ = base + "_debug.txt";
        std::remove(outputPath_.c_str());
        std::remove(debugPath_.c_str());
    }
    void TearDown() override {
        g_ErrorContext = saved_;
        std::remove(outputPath_.c_str());
        std::remove(debugPath_.c_str());
    }
    ErrorContext saved_;
    std::string outputPath_, debugPath_;
};

TEST_F(RunErrorConsole, EachConsoleAppendsToItsOwnFile) {
    g_ErrorContext.outputPath = outputPath_.c_str();
    ::testing::internal::CaptureStdout();
    DebugConsole.Output("trace %d\n", 1);  // silent without "-debugoutput"
    OutputConsole.Output("out %d\n", 1);
    OutputConsole.Output("out %d\n", 2);
    RunnerConsole.Output("runner\n");  // its file is the debug-output one: none yet
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "out 1\nout 2\nrunner\n");
    EXPECT_EQ(ReadFile(outputPath_), "out 1\nout 2\n");
    EXPECT_FALSE(std::ifstream(debugPath_).good());

    g_ErrorContext.debugOutputPath = debugPath_.c_str();
    ::testing::internal::CaptureStdout();
    DebugConsole.Output("trace %d\n", 2);
    RunnerConsole.Output("runner\n");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "trace 2\nrunner\n");
    EXPECT_EQ(ReadFile(debugPath_), "trace 2\nrunner\n");
    EXPECT_EQ(ReadFile(outputPath_), "out 1\nout 2\n");
}

TEST_F(RunErrorConsole, NewerGamesFoldLineEndPairsOnStandardOutputOnly) {
    g_ErrorContext.outputPath = outputPath_.c_str();
    g_ErrorContext.headerMajorVersion = 1;
    ::testing::internal::CaptureStdout();
    OutputConsole.Output("a\r\nb\n");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "a\r\nb\n");

    g_ErrorContext.headerMajorVersion = 2;
    ::testing::internal::CaptureStdout();
    OutputConsole.Output("a\r\nb\n\rc\rd\n");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "a\nb\nc\rd\n");
    EXPECT_EQ(ReadFile(outputPath_), "a\r\nb\na\r\nb\n\rc\rd\n");
}

TEST_F(RunErrorConsole, LongTextsAreNotCut) {
    std::string big(10000, 'z');
    ::testing::internal::CaptureStdout();
    OutputConsole.Output("ERROR!!! :: %s\n", big.c_str());
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "ERROR!!! :: " + big + "\n");
}

}  // namespace
