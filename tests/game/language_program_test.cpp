// The language files as a player meets them at start: a file in the save
// folder's "language/" (read before the installed one, so a player's or a
// mod's file) whose row opens a quote and never closes it does not stop the
// game; the console names the file and the line.
#include <gtest/gtest.h>

#include <cstdio>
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

}  // namespace
