// The stored progress as a player starts with it: a save holding every
// kind of progress mark (tokens, "yes", foreign and damaged values) brings
// the real game to its title menu, whose progress check runs once and
// raises no error.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "GameProgram.h"
#include "game/ProgressTokens.h"

namespace {

TEST(ProgressProgram, AMixedProgressSaveReachesTheTitleMenu) {
    std::string save = std::string(game_program::kTwoBitSave) + "[achievement]\n";
    for (int r = 1; r <= 12; ++r)
        for (int c = 0; c <= 8; ++c)
            if (*kv_token::kAchiev[r][c])
                save += std::to_string(r) + "," + std::to_string(c) + "=\"" + (r % 2 ? kv_token::kAchiev[r][c] : "yes") + "\"\n";
    for (int n = 1; n <= 21; ++n) save += std::to_string(n) + "=\"" + kv_token::kEnding[n] + "\"\n";
    save += "[mysteries]\n";
    for (const kv_token::MysteryToken& m : kv_token::kMystery) save += std::string(m.flag) + "=\"" + m.token + "\"\n";
    save += "[enemies]\n";
    char key[8];
    for (int n = 1; n <= 100; ++n) {
        std::snprintf(key, sizeof key, "%03d", n);
        save += std::string(key) + "=\"" + (n % 3 ? kv_token::kEnemy[n - 1] : "\x81garbled") + "\"\n";
    }
    save += "[events]\n";
    for (int n = 1; n <= 180; ++n) {
        std::snprintf(key, sizeof key, "%03d", n);
        save += std::string(key) + "=\"" + (n % 2 ? kv_token::kEvent[n - 1] : kv_token::kEvent[(n + 1) % 180]) + "\"\n";
    }
    const std::string picture = game_program::Home("progress_mixed") + ".png";
    std::remove(picture.c_str());
    ASSERT_EQ(game_program::RunGame("progress_mixed", game_program::ToTheMenu(), 130, picture, save), 0)
        << game_program::Log("progress_mixed");
    const std::string log = game_program::Log("progress_mixed");
    const std::string started = "[INIT]: Codex check started!";
    const size_t first = log.find(started);
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(started, first + 1), std::string::npos) << log;
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    EXPECT_EQ(log.find("not built yet: achievement_init"), std::string::npos) << log;
    // The title menu's light buttons down the left.
    game_program::Picture p;
    ASSERT_TRUE(p.Load(picture));
    EXPECT_GT(p.Count(0xFFFFFF, 2, 250, 100, 318), 2000);
}

}  // namespace
