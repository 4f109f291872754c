// Where the game's tests put what they write: pictures and their
// visibility records, the program runs' logs and save folders, input
// scripts. All of it goes under one folder of the build tree,
// "test-output", so a reader finds the pictures in one place and nothing a
// test writes sits among, or collides with, the build's own files (the data
// file, the language folders, the programs).
#pragma once

#include <filesystem>
#include <string>

namespace test_output {

// The folder, made on first use.
inline const std::string& Folder() {
    static const std::string folder = [] {
        std::string path = std::string(KV_BUILD_DIR) + "/test-output";
        std::error_code ignored;
        std::filesystem::create_directories(path, ignored);
        return path;
    }();
    return folder;
}

// A file or folder of that name in it.
inline std::string Path(const std::string& name) { return Folder() + "/" + name; }

}  // namespace test_output
