// A throw-away folder tree for the file tests: a save area under
// XDG_DATA_HOME, a game folder holding the data file, and a working folder
// the test runs in. Everything is removed again afterwards.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "runtime/files/LoadSave.h"
#include "runtime/files/RunnerDirectories.h"

class IoTempTree : public ::testing::Test {
protected:
    std::string root, xdg, save, game, work, outside, previousDir;
    std::string previousXdg;
    bool hadXdg = false;

    void SetUp() override {
        char pattern[] = "/tmp/kvio.XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = std::filesystem::canonical(pattern).string();
        xdg = root + "/xdg";
        save = xdg + "/KELDRAVEN";
        game = root + "/game";
        work = root + "/work";
        outside = root + "/outside";
        for (const std::string& d : {xdg, game, work, outside}) std::filesystem::create_directories(d);
        if (const char* old = std::getenv("XDG_DATA_HOME")) {
            hadXdg = true;
            previousXdg = old;
        }
        ::setenv("XDG_DATA_HOME", xdg.c_str(), 1);
        previousDir = std::filesystem::current_path().string();
        std::filesystem::current_path(work);
        Runner_ResetDirectories();
        Runner_SetProjectName("KELDRAVEN");
        Runner_SetSandboxOff(false);
        Runner_SetDataFileFolder((game + "/data.win").c_str());
    }

    void TearDown() override {
        std::filesystem::current_path(previousDir);
        if (hadXdg)
            ::setenv("XDG_DATA_HOME", previousXdg.c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        Runner_ResetDirectories();
        Runner_SetSandboxOff(false);
        FileAccess_Clear(&g_FileReadAccess);
        FileAccess_Clear(&g_FileWriteAccess);
        std::error_code ec;
        std::filesystem::permissions(root, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(root, ec);
    }

    static void Put(const std::string& path, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    static std::string Get(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    static bool Exists(const std::string& path) { return std::filesystem::exists(path); }

    static std::string ResolveSave(const char* name) {
        char out[FILE_PATH_CAPACITY];
        File_ResolveSavePath(out, sizeof out, name);
        return out;
    }

    static std::string ResolveBundle(const char* name) {
        char out[FILE_PATH_CAPACITY];
        File_ResolveBundlePath(out, sizeof out, name);
        return out;
    }
};
