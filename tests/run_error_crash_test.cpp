// Crash handling: the dump file's path and the dump a fatal signal writes.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/values/Error.h"
#include "runtime/core/ErrorContext.h"
#include "runtime/values/ErrorReport.h"
#include "runtime/linux/ErrorDialog.h"

namespace {

TEST(RunErrorMinidump, PathAddsOneSeparatorOnly) {
    struct Case {
        const char* folder;
        const char* path;
    } cases[] = {
        {"/tmp/dumps", "/tmp/dumps/u.dmp"},
        {"/tmp/dumps/", "/tmp/dumps/u.dmp"},
        {"/tmp/dumps\\", "/tmp/dumps/u.dmp"},  // a trailing backslash is the separator
        {"C:\\dumps\\x", "C:/dumps/x/u.dmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        char out[64];
        size_t n = Minidump_BuildPath(out, sizeof out, c.folder, "u");
        EXPECT_EQ(std::string(out, n), c.path);
    }
    char tiny[8];
    EXPECT_EQ(Minidump_BuildPath(tiny, sizeof tiny, "/tmp/dumps", "u"), 0u);
}

TEST(RunErrorMinidump, UuidsAreVersionFourAndNew) {
    char a[37], b[37];
    Minidump_NewUuid(a);
    Minidump_NewUuid(b);
    ASSERT_EQ(std::string(a).size(), 36u);
    EXPECT_EQ(a[8], '-');
    EXPECT_EQ(a[14], '4');
    EXPECT_NE(std::string("89ab").find(a[19]), std::string::npos);
    EXPECT_STRNE(a, b);
}

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

[[noreturn]] void CrashInChild(const std::string& dumpFolder, const std::string& stdoutPath) {
    int fd = ::open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(fd, 1);
    g_ErrorContext.minidumpOn = true;
    g_ErrorContext.minidumpDir = dumpFolder.c_str();
    g_ErrorContext.codeName = "kiv_Object_o_card_Step_0";
    StackTraceScope frame("kiv_Script_crashy", 9);
    Crash_InstallHandlers();
    std::raise(SIGSEGV);
    std::abort();  // not reached: the handler ends the process
}

TEST(RunErrorCrashDeathTest, FatalSignalWritesABacktraceDumpAndExitsWithOne) {
    char pattern[] = "/tmp/kv_crash_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    const std::string dumps = root + "/dumps\\";  // created by the handler; one separator only
    const std::string stdoutPath = root + "/stdout.txt";

    EXPECT_EXIT(CrashInChild(dumps, stdoutPath), ::testing::ExitedWithCode(1),
                "Exception happened code=0000000b address=0x");

    std::vector<std::string> files = FilesIn(root + "/dumps");
    ASSERT_EQ(files.size(), 1u);
    const std::string& name = files[0];
    EXPECT_EQ(name.size(), 36u + 4u);
    EXPECT_EQ(name.substr(36), ".dmp");
    std::string dump = ReadFile(root + "/dumps/" + name);
    EXPECT_NE(dump.find("Signal: 11 (SIGSEGV)"), std::string::npos) << dump;
    EXPECT_NE(dump.find("Script stack:\nkiv_Script_crashy:10\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("Failing function: kiv_Object_o_card_Step_0"), std::string::npos);
    size_t trace = dump.find("Backtrace:\n");
    ASSERT_NE(trace, std::string::npos);
    EXPECT_GT(dump.size(), trace + 20);  // at least one frame line

    std::string out = ReadFile(stdoutPath);
    EXPECT_NE(out.find("Exception detected during headless!\nKIV stack frame is!\nkiv_Script_crashy:10\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("Failing function is\nkiv_Object_o_card_Step_0\n"), std::string::npos);
    EXPECT_NE(out.find("CreateMiniDump called...\nminidump - " + name.substr(0, 36) + "\n"), std::string::npos);
    EXPECT_NE(out.find("Minidump created.\n"), std::string::npos);
    EXPECT_NE(out.find("Minidump filepath is " + root + "/dumps/" + name + ".\n"), std::string::npos);

    std::remove((root + "/dumps/" + name).c_str());
    ::rmdir((root + "/dumps").c_str());
    std::remove(stdoutPath.c_str());
    ::rmdir(root.c_str());
}

void CrashWithoutFolder(const std::string& missing, const std::string& stdoutPath) {
    int fd = ::open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(fd, 1);
    g_ErrorContext.minidumpOn = true;
    g_ErrorContext.minidumpDir = missing.c_str();
    Crash_InstallHandlers();
    std::raise(SIGFPE);
    std::abort();
}

TEST(RunErrorCrashDeathTest, DumpFolderWhoseParentIsMissingIsReportedAndTheProcessStillEnds) {
    char pattern[] = "/tmp/kv_crash_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    const std::string stdoutPath = root + "/stdout.txt";
    EXPECT_EXIT(CrashWithoutFolder(root + "/no/such", stdoutPath), ::testing::ExitedWithCode(1),
                "Exception happened code=00000008");
    std::string out = ReadFile(stdoutPath);
    EXPECT_NE(out.find("CreateFile " + root + "/no/such/"), std::string::npos) << out;
    EXPECT_NE(out.find(" failed. Error: 2 \n"), std::string::npos) << out;
    std::remove(stdoutPath.c_str());
    ::rmdir(root.c_str());
}

}  // namespace
