// The runner's command line: tokens, options, the argument table the
// parameter builtins read, and the settings a pass hands on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/builtins/Function_File.h"
#include "runtime/datafile/Options.h"
#include "runtime/loop/CommandLine.h"
#include "runtime/core/ErrorContext.h"
#include "runtime/loop/ProcessState.h"
#include "runtime/core/Support_Various.h"
#include "support/ValueCall.h"

namespace {

class RunMainCommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        CommandLine_ResetAll();
        ProcessState_Reset();
    }
    void TearDown() override {
        CommandLine_ResetAll();
        ProcessState_Reset();
        g_IniOptions = IniOptions();
    }
    static std::vector<std::string> Arguments() {
        std::vector<std::string> out;
        for (int32_t i = 0; i < CommandLine_ArgumentCount(); ++i) out.emplace_back(CommandLine_Argument(i));
        return out;
    }
};

TEST_F(RunMainCommandLine, QuotedPathWithABlankIsOneTokenAndTheBuiltinsSeeIt) {
    Runner_ParseCommandLine("/opt/kv/keldraven -game \"/home/me/My Games/data.win\" -noaudio");
    EXPECT_EQ(Arguments(), (std::vector<std::string>{"/opt/kv/keldraven", "-game", "/home/me/My Games/data.win",
                                                     "-noaudio"}));
    EXPECT_EQ(g_CommandLineSettings.gamePath, "/home/me/My Games/data.win");
    EXPECT_TRUE(g_CommandLineSettings.audioOff);

    if (Function_Find("parameter_count") < 0) File_RegisterBuiltins();
    EXPECT_EQ(Call("parameter_count").real(), 4);
    EXPECT_EQ(Call("parameter_string", {2}).str(), "/home/me/My Games/data.win");
    EXPECT_EQ(Call("parameter_string", {4}).str(), "");
    EXPECT_EQ(Call("parameter_string", {-1}).str(), "");
}

TEST_F(RunMainCommandLine, TokenRules) {
    struct Case {
        const char* line;
        std::vector<std::string> tokens;
    } cases[] = {
        {"  a\t\tb  ", {"a", "b"}},
        {"a\"b c\"d e", {"ab cd", "e"}},  // quotes toggle inside a token and are dropped
        {"\"\" x", {"", "x"}},            // an empty quoted token is still a token
        {"\"open quote to the end", {"open quote to the end"}},
        {"caf\xC3\xA9 na\xC3\xAFve", {"caf\xC3\xA9", "na\xC3\xAFve"}},  // UTF-8 bytes stay in the token
        {"", {}},
        {"   ", {}},
    };
    for (const Case& c : cases) {
        Runner_ParseCommandLine(c.line);
        EXPECT_EQ(Arguments(), c.tokens) << "line: [" << c.line << "]";
    }
}

TEST_F(RunMainCommandLine, ATokenTooLongIsRefusedAndTheRestStillParses) {
    std::string line = "kv " + std::string(5000, 'x') + " -noerrors";
    Runner_ParseCommandLine(line.c_str());
    EXPECT_EQ(Arguments(), (std::vector<std::string>{"kv", "-noerrors"}));
    EXPECT_TRUE(g_CommandLineSettings.noErrors);

    // Just below the limit is kept whole.
    std::string longest(COMMANDLINE_TOKEN_BUFFER - 1, 'y');
    Runner_ParseCommandLine(("kv " + longest).c_str());
    EXPECT_EQ(Arguments(), (std::vector<std::string>{"kv", longest}));
}

TEST_F(RunMainCommandLine, TheTableKeepsAtMostAHundredTokensButEveryOptionCounts) {
    std::string line;
    for (int i = 0; i < 120; ++i) line += "t" + std::to_string(i) + " ";
    line += "-trace";
    Runner_ParseCommandLine(line.c_str());
    EXPECT_EQ(CommandLine_ArgumentCount(), COMMANDLINE_MAX_ARGUMENTS);
    EXPECT_STREQ(CommandLine_Argument(99), "t99");
    EXPECT_EQ(CommandLine_Argument(100), nullptr);
    EXPECT_TRUE(g_CommandLineSettings.scriptTrace);
}

TEST_F(RunMainCommandLine, DebugCountsOnlyBeforeAGameIsNamed) {
    Runner_ParseCommandLine("kv -debug -game g.win");
    EXPECT_TRUE(g_CommandLineSettings.debugMode);
    EXPECT_EQ(g_CommandLineSettings.debugOverlayFlags, 2);

    Runner_ParseCommandLine("kv -game g.win -debug");
    EXPECT_FALSE(g_CommandLineSettings.debugMode);
    EXPECT_EQ(g_CommandLineSettings.debugOverlayFlags, 0);

    // A data file found beside the program sets the path before the parse.
    g_CommandLineSettings.gamePath = "/opt/kv/data.win";
    Runner_ParseCommandLine("kv -debug");
    EXPECT_FALSE(g_CommandLineSettings.debugMode);
}

TEST_F(RunMainCommandLine, OptionsWithArguments) {
    // The argument is the next token whatever it looks like; at the end it is empty.
    Runner_ParseCommandLine("kv -game -debug");
    EXPECT_EQ(g_CommandLineSettings.gamePath, "-debug");
    EXPECT_FALSE(g_CommandLineSettings.debugMode);

    g_CommandLineSettings.exitGamePath = "earlier.win";
    Runner_ParseCommandLine("kv -exit");
    EXPECT_EQ(g_CommandLineSettings.exitGamePath, "");

    Runner_ParseCommandLine(
        "kv -profiledump prof.txt 2.5 -sleepmargin 5 -output out.log -debugoutput dbg.log -record rec.bin "
        "-minidumpdir dumps -dir ignored -qvdebugpath ignored2 -unknown -GAME x");
    const CommandLineSettings& s = g_CommandLineSettings;
    EXPECT_EQ(s.profileDumpFile, "prof.txt");
    EXPECT_DOUBLE_EQ(s.profileDumpInterval, 2.5);
    EXPECT_TRUE(s.sleepMarginGiven);
    EXPECT_EQ(s.sleepMargin, 5);
    EXPECT_EQ(s.outputFile, "out.log");
    EXPECT_EQ(s.debugOutputFile, "dbg.log");
    EXPECT_EQ(s.recordFile, "rec.bin");
    EXPECT_EQ(s.minidumpDir, "dumps");
    EXPECT_EQ(s.gamePath, "-debug");  // options are case-sensitive: "-GAME" is not "-game"
    EXPECT_EQ(CommandLine_ArgumentCount(), 21);
}

TEST_F(RunMainCommandLine, SwitchesAndWhatAParseResets) {
    Runner_ParseCommandLine(
        "kv -oldexec -noaudio -inawindow -ext -audiodebug -record r -playback p -noerrors -headless -steam "
        "-fullminidump -multivb -manualvsync -nodirectinput -networkdebug -vmtrace -software -intel -vanillaGFX "
        "-compresstextures -runTest -outputdebugstring");
    CommandLineSettings& s = g_CommandLineSettings;
    EXPECT_FALSE(s.newExecution);
    EXPECT_TRUE(s.audioOff && s.windowed && s.extensionCallsOff && s.noErrors && s.headless && s.steam);
    EXPECT_EQ(s.debugOverlayFlags, 0x10);
    EXPECT_TRUE(s.minidumpOn && s.fullMinidump);
    EXPECT_TRUE(s.vertexBufferMethodGiven && !s.singleVertexBuffer && !s.noVertexBuffer);
    EXPECT_TRUE(s.manualVsync && s.directInputOff && s.networkDebug && s.outputDebugString);
    EXPECT_TRUE(s.software && s.intel && s.intelSecond && s.vanillaGfx && s.compressTextures && s.runTest);

    // Handed on to the error reports and the code executor.
    EXPECT_TRUE(g_ErrorContext.noErrors);
    EXPECT_TRUE(g_ErrorContext.headless);
    EXPECT_TRUE(g_ErrorContext.minidumpOn);
    EXPECT_TRUE(g_ErrorContext.fullMinidump);

    // The next pass starts from a line without them: the per-pass ones
    // return to their defaults, the others are kept.
    Runner_ParseCommandLine("kv -novb");
    EXPECT_TRUE(s.newExecution);
    EXPECT_FALSE(s.audioOff || s.windowed || s.extensionCallsOff);
    EXPECT_EQ(s.debugOverlayFlags, 0);
    EXPECT_EQ(s.recordFile, "");
    EXPECT_EQ(s.playbackFile, "");
    EXPECT_TRUE(s.noErrors && s.headless && s.steam && s.minidumpOn);
    EXPECT_TRUE(s.noVertexBuffer);

    // A null line only resets.
    Runner_ParseCommandLine("kv -noaudio");
    Runner_ParseCommandLine(nullptr);
    EXPECT_FALSE(s.audioOff);
    EXPECT_EQ(CommandLine_ArgumentCount(), 0);
}

TEST_F(RunMainCommandLine, SplitArgumentsAreTakenAsTheyAre) {
    Runner_ParseArguments({"/opt/kv/keldraven", "-game", "/tmp/a \"quoted\" name.win", "-inawindow"});
    EXPECT_EQ(g_CommandLineSettings.gamePath, "/tmp/a \"quoted\" name.win");
    EXPECT_TRUE(g_CommandLineSettings.windowed);
    EXPECT_EQ(CommandLine_ArgumentCount(), 4);
    EXPECT_STREQ(CommandLine_Argument(2), "/tmp/a \"quoted\" name.win");
}

TEST_F(RunMainCommandLine, SleepMarginOrderOfWrites) {
    // "-sleepmargin" 5, then the 1 ms timer period lowers it to 1.
    Runner_ParseCommandLine("kv -sleepmargin 5");
    EXPECT_EQ(Runner_GetSleepMargin(), 5);
    Runner_SetTimerResolution(Runner_MinimumTimerPeriod());
    EXPECT_EQ(Runner_GetTimerResolution(), 1);
    EXPECT_EQ(Runner_GetSleepMargin(), 1);
    EXPECT_EQ(Timing_GetSleepMargin(), 1);

    // options.ini's SleepMargin is ignored after "-sleepmargin".
    IniOptions ini;
    ini.sleepMargin = 7;
    Runner_ApplyPlatformOptions(ini);
    EXPECT_EQ(Runner_GetSleepMargin(), 1);

    // Unsetting the period gives back the margin it replaced.
    Runner_SetTimerResolution(0);
    EXPECT_EQ(Runner_GetTimerResolution(), -1);
    EXPECT_EQ(Runner_GetSleepMargin(), 5);
}

TEST_F(RunMainCommandLine, PlatformOptionsApplyUnlessTheCommandLineSaidOtherwise) {
    Runner_ParseCommandLine("kv");
    IniOptions ini;
    ini.sleepMargin = -3;  // 0 when 0 or negative
    ini.vertexBufferMethod = 2;
    ini.alternateSyncMethod = 1;
    ini.debug = true;
    Runner_ApplyPlatformOptions(ini);
    EXPECT_EQ(Runner_GetSleepMargin(), 0);
    EXPECT_TRUE(g_CommandLineSettings.noVertexBuffer);
    EXPECT_FALSE(g_CommandLineSettings.singleVertexBuffer);
    EXPECT_TRUE(g_CommandLineSettings.manualVsync);
    EXPECT_TRUE(g_CommandLineSettings.debugMode);

    Runner_ParseCommandLine("kv -multivb");
    ini.vertexBufferMethod = 0;
    ini.sleepMargin = 4;
    Runner_ApplyPlatformOptions(ini);
    EXPECT_FALSE(g_CommandLineSettings.singleVertexBuffer);  // "-multivb" wins
    EXPECT_EQ(Runner_GetSleepMargin(), 4);
}

TEST_F(RunMainCommandLine, AnExitGameStartsAnotherPassNamingIt) {
    Runner_ParseCommandLine("kv -exit \"/games/second game.win\"");
    Runner_PrepareRestart();
    EXPECT_TRUE(g_ProcessState.restart);
    EXPECT_EQ(g_ProcessState.commandTokens, (std::vector<std::string>{"-game", "/games/second game.win"}));
    EXPECT_EQ(g_CommandLineSettings.exitGamePath, "");
    Runner_ParseArguments(g_ProcessState.commandTokens);
    EXPECT_EQ(g_CommandLineSettings.gamePath, "/games/second game.win");

    // "-exit" with nothing after it names no game: no restart.
    g_ProcessState.restart = false;
    Runner_ParseCommandLine("kv -exit");
    Runner_PrepareRestart();
    EXPECT_FALSE(g_ProcessState.restart);
}

}  // namespace
