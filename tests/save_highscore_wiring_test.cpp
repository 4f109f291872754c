// The high-score table's start-up and shutdown steps: what shutdown writes,
// the next start-up reads; a table that could not be written stays changed.
#include <gtest/gtest.h>

#include <filesystem>

#include "runtime/loop/HighScore.h"
#include "io_temp_tree.h"

namespace {

class SaveHighScoreWiring : public IoTempTree {
protected:
    void SetUp() override {
        IoTempTree::SetUp();
        HighScore_StartUp();
    }
};

TEST_F(SaveHighScoreWiring, ShutdownWritesWhatTheNextStartUpReads) {
    HighScore_Add("Ada", 50);
    EXPECT_TRUE(HighScore_Changed());
    HighScore_ShutDown();
    EXPECT_FALSE(HighScore_Changed());
    ASSERT_TRUE(std::filesystem::exists(save + "/hiscore.dat"));
    HighScore_Clear();
    HighScore_StartUp();
    EXPECT_STREQ(HighScore_GetName(1), "Ada");
    EXPECT_EQ(HighScore_GetValue(1), 50);
    EXPECT_FALSE(HighScore_Changed());
}

TEST_F(SaveHighScoreWiring, ATableThatCouldNotBeWrittenStaysChanged) {
    // A folder where the file belongs: the atomic replacement cannot rename over it.
    std::filesystem::create_directories(save + "/hiscore.dat");
    HighScore_Add("Brom", 7);
    HighScore_ShutDown();
    EXPECT_TRUE(HighScore_Changed());
    std::filesystem::remove(save + "/hiscore.dat");
    HighScore_ShutDown();
    EXPECT_FALSE(HighScore_Changed());
    EXPECT_TRUE(std::filesystem::is_regular_file(save + "/hiscore.dat"));
}

}  // namespace
