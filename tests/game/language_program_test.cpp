// The language files as a player meets them at start: a file in the save
// folder's "language/" (read before the installed one, so a player's or a
// mod's file) whose row opens a quote and never closes it does not stop the
// game; the console names the file and the line. A save folder's copy that
// cannot be read gives way to the installed one; an installed English file
// that is missing is named on one line and the game ends. A save folder's
// copy that is cut short or garbled gives way to the installed file, or to
// the English one for a language the game does not ship, on one console line
// that names it; the copy is left as it is.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "GameProgram.h"

namespace {

TEST(LanguageProgram, AnUnclosedQuoteInAPlayersLanguageFileIsNamedAndTheGameStarts) {
    std::ifstream installed(KV_BUILD_DIR "/language/engLanguage/zel_ui.jn", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(installed)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 3u);
    // The quote opens the first row (after the byte-order mark), which the
    // title menu does not show, and nothing closes it.
    bytes.insert(3, "\xF0\x9D\x91\x93");
    const std::string name = "language_unclosed";
    std::string picture = game_program::Home(name) + ".png";
    std::remove(picture.c_str());
    EXPECT_EQ(game_program::RunGame(name, game_program::ToTheMenu(), 130, picture, game_program::kTwoBitSave, "", "",
                                    {{"language/engLanguage/zel_ui.jn", bytes}}),
              0)
        << game_program::Log(name);
    std::string log = game_program::Log(name);
    EXPECT_NE(log.find("zel_ui.jn: line 1: quoted text opened on this line is never closed"), std::string::npos) << log;
    EXPECT_EQ(log.find("FATAL"), std::string::npos) << log;
    // The title menu with its texts: the light buttons down the left.
    game_program::Picture p;
    ASSERT_TRUE(p.Load(picture));
    EXPECT_GT(p.Count(0xFFFFFF, 2, 250, 100, 318), 2000);
}

// An installation of its own: the build's data file, audio group and
// language folders copied beside each other, then changed by `change`.
std::string Installation(const std::string& name, void (*change)(const std::string& folder)) {
    namespace fs = std::filesystem;
    const std::string folder = test_output::Path("install_") + name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const char* file : {"data.win", "audiogroup1.dat"}) {
        std::error_code linked;
        fs::create_hard_link(KV_BUILD_DIR "/" + std::string(file), folder + "/" + file, linked);
        if (linked) fs::copy_file(KV_BUILD_DIR "/" + std::string(file), folder + "/" + file);
    }
    fs::copy(KV_BUILD_DIR "/language", folder + "/language", fs::copy_options::recursive);
    change(folder);
    return folder;
}

TEST(LanguageProgram, AMissingInstalledLanguageFileIsNamedOnOneLineAndTheGameEnds) {
    struct Case {
        const char* name;
        void (*change)(const std::string& folder);
    } cases[] = {
        {"missing", [](const std::string& f) { std::filesystem::remove(f + "/language/engLanguage/zel_ui.jn"); }},
        {"folder",
         [](const std::string& f) {
             std::filesystem::remove(f + "/language/engLanguage/zel_ui.jn");
             std::filesystem::create_directories(f + "/language/engLanguage/zel_ui.jn");
         }},
    };
    const std::string line = "init_room: language/engLanguage/zel_ui.jn is missing; the installation is incomplete";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = std::string("language_install_") + c.name;
        const std::string folder = Installation(c.name, c.change);
        EXPECT_EQ(game_program::RunGame(name, "", 300, "", game_program::kTwoBitSave, "", "-game '" + folder + "/data.win'"),
                  1)
            << game_program::Log(name);
        const std::string log = game_program::Log(name);
        size_t at = log.find(line);
        EXPECT_NE(at, std::string::npos) << log;
        EXPECT_EQ(log.find(line, at + 1), std::string::npos) << "said once: " << log;
        EXPECT_EQ(log.find("FATAL"), std::string::npos) << log;
        EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
        std::filesystem::remove_all(folder);
    }
}

// A folder where the save folder's copy of a language file would be: the
// console names it, the installed file is read and the title menu shows its
// texts.
TEST(LanguageProgram, AnUnreadableCopyInTheSaveFolderGivesWayToTheInstalledFile) {
    const std::string name = "language_save_folder";
    std::string picture = game_program::Home(name) + ".png";
    std::remove(picture.c_str());
    EXPECT_EQ(game_program::RunGame(name, game_program::ToTheMenu(), 130, picture, game_program::kTwoBitSave, "", "",
                                    {{"language/engLanguage/zel_ui.jn/inside.txt", "x"}}),
              0)
        << game_program::Log(name);
    std::string log = game_program::Log(name);
    EXPECT_EQ(log.find("FATAL"), std::string::npos) << log;
    EXPECT_EQ(log.find("is missing"), std::string::npos) << log;
    EXPECT_NE(log.find("language/engLanguage/zel_ui.jn cannot be read; the installed file is read in its place"),
              std::string::npos)
        << log;
    game_program::Picture p;
    ASSERT_TRUE(p.Load(picture));
    EXPECT_GT(p.Count(0xFFFFFF, 2, 250, 100, 318), 2000);
}

// The installed English file cut after its tenth line, or garbled: as a
// copy in the save folder it would leave the title menu's labels without
// their texts. The copy is named, the installed (or, for a language the game
// lacks, the English) file is read, the title menu is the one a player
// without the copy sees, and the copy is still there as it was.
TEST(LanguageProgram, ACutShortOrGarbledCopyInTheSaveFolderIsNamedAndTheShippedFileRead) {
    std::ifstream installed(KV_BUILD_DIR "/language/engLanguage/zel_ui.jn", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(installed)), std::istreambuf_iterator<char>());
    size_t tenth = 0;
    for (int line = 0; line < 10; ++line) tenth = bytes.find("\r\n", tenth) + 2;
    ASSERT_LT(tenth, bytes.size() / 2);
    std::string garbled = bytes;
    garbled.replace(garbled.size() / 3, 64, std::string(64, '\xFF'));
    const std::string polish = "language=\"7\"\n";
    struct Case {
        const char* name;
        const char* file;  // in the save folder
        std::string bytes, save, line;
    } cases[] = {
        {"cut", "language/engLanguage/zel_ui.jn", bytes.substr(0, tenth), game_program::kTwoBitSave,
         "language/engLanguage/zel_ui.jn holds 10 rows where the installed file holds "},
        {"garbled", "language/engLanguage/zel_ui.jn", garbled, game_program::kTwoBitSave,
         "language/engLanguage/zel_ui.jn is not UTF-8 text (byte " + std::to_string(garbled.size() / 3) + ")"},
        {"empty", "language/engLanguage/zel_ui.jn", "", game_program::kTwoBitSave,
         "language/engLanguage/zel_ui.jn is empty"},
        {"unshipped", "language/polLanguage/zel_ui.jn", bytes.substr(0, tenth), game_program::kTwoBitSave + polish,
         "init_room: "},
    };
    cases[3].line += game_program::Home("language_copy_unshipped") +
                     "/KELDRAVEN/language/polLanguage/zel_ui.jn holds 10 rows where the English file holds ";
    // The title menu as it is with no copy in the save folder.
    const std::string clean = game_program::Home("language_copy_clean") + ".png";
    std::remove(clean.c_str());
    ASSERT_EQ(game_program::RunGame("language_copy_clean", game_program::ToTheMenu(), 130, clean), 0)
        << game_program::Log("language_copy_clean");
    game_program::Picture expected;
    ASSERT_TRUE(expected.Load(clean));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = std::string("language_copy_") + c.name;
        const std::string picture = game_program::Home(name) + ".png";
        std::remove(picture.c_str());
        EXPECT_EQ(game_program::RunGame(name, game_program::ToTheMenu(), 130, picture, c.save, "", "", {{c.file, c.bytes}}),
                  0)
            << game_program::Log(name);
        const std::string log = game_program::Log(name);
        const size_t at = log.find(c.line);
        EXPECT_NE(at, std::string::npos) << log;
        EXPECT_EQ(log.find(c.line, at + 1), std::string::npos) << "said once: " << log;
        EXPECT_NE(log.find("read in its place (the copy is left as it is)"), std::string::npos) << log;
        EXPECT_EQ(log.find("FATAL"), std::string::npos) << log;
        EXPECT_EQ(log.find("show as undefined"), std::string::npos) << log;
        std::ifstream copy(game_program::Home(name) + "/KELDRAVEN/" + c.file, std::ios::binary);
        ASSERT_TRUE(copy.is_open());
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(copy)), std::istreambuf_iterator<char>()), c.bytes);
        game_program::Picture p;
        ASSERT_TRUE(p.Load(picture));
        EXPECT_TRUE(p.pixels == expected.pixels);
    }
}

}  // namespace
