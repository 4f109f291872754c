// Small file and path helpers of the platform layer.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "runtime/core/PlatformFiles.h"
#include "runtime/core/SystemLibrary.h"

namespace {

std::string TempDir() {
    char t[] = "/tmp/kv_pf_XXXXXX";
    return mkdtemp(t) ? std::string(t) : std::string();
}

}  // namespace

TEST(PlatformFiles, FileNameParts) {
    struct Case {
        const char* path;
        const char* ext;
        const char* name;
        const char* drive;
    } cases[] = {
        {"save/game.v1.ekr", ".ekr", "game.v1.ekr", ""},
        {"dir.v1/file", ".v1/file", "file", ""},  // the search for the dot does not stop at separators
        {"C:\\mods/custom\\event.ekr", ".ekr", "event.ekr", "C:"},
        {"plain", "", "plain", ""},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Platform_FilenameExt(c.path), c.ext) << c.path;
        EXPECT_EQ(Platform_FilenameName(c.path), c.name) << c.path;
        EXPECT_EQ(Platform_FilenameDrive(c.path), c.drive) << c.path;
    }
}

TEST(PlatformFiles, DirectoryTreesAreCreatedAndDeleted) {
    std::string root = TempDir();
    ASSERT_FALSE(root.empty());
    std::string deep = root + "/one/two/three";
    ASSERT_TRUE(Platform_CreateDirectory((root + "/one").c_str()));
    EXPECT_TRUE(Platform_CreateDirectoryTree(deep.c_str()));
    EXPECT_TRUE(Platform_DirectoryExists(deep.c_str()));
    EXPECT_TRUE(Platform_CreateDirectoryTree((deep + "/").c_str()));  // already there
    EXPECT_FALSE(Platform_CreateDirectoryTree("bare_name_without_separator"));
    std::string file = root + "/one/two/locked.txt";
    std::ofstream(file) << "x";
    chmod(file.c_str(), 0444);
    EXPECT_TRUE(Platform_FileExists(file.c_str()));
    EXPECT_FALSE(Platform_FileExists(deep.c_str()));
    EXPECT_FALSE(Platform_FileExists("/dev/null"));  // a device is no file
    EXPECT_TRUE(Platform_DeleteDirectoryTree(root.c_str()));
    EXPECT_FALSE(Platform_DirectoryExists(root.c_str()));
}

// A system library loaded when a feature first needs it: a missing one, or
// one without the function asked for, is refused with a message naming the
// feature, the library and the package to install; a present one gives its
// functions.
TEST(SystemLibrary, LoadsByItsSonameOrSaysWhatIsMissing) {
    std::string error;
    EXPECT_EQ(SystemLibrary_Load("libkvnothing.so.3", "web requests", &error), nullptr);
    EXPECT_NE(error.find("web requests needs libkvnothing.so.3 (Debian's package libkvnothing3), which cannot be loaded"),
              std::string::npos)
        << error;

    error.clear();
    void* z = SystemLibrary_Load("libz.so.1", "web requests", &error);
    ASSERT_NE(z, nullptr) << error;
    EXPECT_NE(SystemLibrary_Find(z, "libz.so.1", "zlibVersion", "web requests", &error), nullptr);
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_EQ(SystemLibrary_Find(z, "libz.so.1", "curl_easy_init", "web requests", &error), nullptr);
    EXPECT_EQ(error, "web requests needs curl_easy_init in libz.so.1, which does not have it");

    const struct {
        const char* soname;
        const char* package;
    } kPackages[] = {{"libavformat.so.59", "libavformat59"}, {"libcurl.so.4", "libcurl4"}, {"plain", "plain"}};
    for (const auto& c : kPackages) EXPECT_EQ(SystemLibrary_PackageOf(c.soname), c.package) << c.soname;
}
