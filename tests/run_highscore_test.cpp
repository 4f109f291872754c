// The high-score table: insertion order, the file's byte layout, reading it
// back, refusing damaged files, and draw_highscore's rows.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/loop/HighScore.h"
#include "runtime/loop/RunLoop.h"
#include "io_temp_tree.h"
#include "support/ValueCall.h"

namespace {

class HighScoreTest : public IoTempTree {
protected:
    void SetUp() override {
        IoTempTree::SetUp();
        HighScore_Clear();
        HighScore_Load();  // no file: the cleared table
    }
    std::vector<uint8_t> SavedFile() {
        std::ifstream in(save + "/hiscore.dat", std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

TEST_F(HighScoreTest, DefaultsAndInsertion) {
    EXPECT_STREQ(HighScore_GetName(1), "<nobody>");
    EXPECT_EQ(HighScore_GetValue(10), 0);
    EXPECT_EQ(HighScore_GetName(0), nullptr);
    EXPECT_EQ(HighScore_GetName(11), nullptr);
    HighScore_Add("Ada", 50);
    HighScore_Add("Brom", 50);  // equal: below the first
    HighScore_Add("Cole", 70);
    EXPECT_STREQ(HighScore_GetName(1), "Cole");
    EXPECT_STREQ(HighScore_GetName(2), "Ada");
    EXPECT_STREQ(HighScore_GetName(3), "Brom");
    EXPECT_EQ(HighScore_LastAdded(), 1);
    HighScore_Add("Nobody", 0);  // beats no one
    EXPECT_STREQ(HighScore_GetName(4), "<nobody>");
}

TEST_F(HighScoreTest, FileLayoutAndRoundTrip) {
    HighScore_Save();
    EXPECT_TRUE(SavedFile().empty());  // unchanged: no file
    HighScore_Add("Edith", 9);  // 5 bytes: 3 pad bytes
    HighScore_Add("Finn", 8);   // 4 bytes: none
    HighScore_Save();
    std::vector<uint8_t> bytes = SavedFile();
    ASSERT_GE(bytes.size(), 32u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "HISC");
    EXPECT_EQ(bytes[4] | bytes[5] << 8, (int)bytes.size());
    EXPECT_EQ(bytes[8], 5);
    EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 17), "Edith");
    EXPECT_EQ(bytes[17], 0xF0);
    EXPECT_EQ(bytes[19], 0xF0);
    EXPECT_EQ(bytes[20], 9);
    EXPECT_EQ(bytes[24], 4);
    EXPECT_EQ(std::string(bytes.begin() + 28, bytes.begin() + 32), "Finn");
    EXPECT_EQ(bytes[32], 8);

    HighScore_Clear();
    HighScore_Load();
    EXPECT_STREQ(HighScore_GetName(1), "Edith");
    EXPECT_EQ(HighScore_GetValue(2), 8);
    EXPECT_FALSE(HighScore_Changed());
}

TEST_F(HighScoreTest, DamagedFilesChangeNothing) {
    HighScore_Add("Gale", 3);
    std::vector<uint8_t> good = HighScore_Encode();
    HighScore_Clear();
    struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"truncated", std::vector<uint8_t>(good.begin(), good.begin() + 20)},
        {"bad magic", [&] { auto b = good; b[0] = 'X'; return b; }()},
        {"size larger than the file", [&] { auto b = good; b[4] = 0xFF; return b; }()},
        {"name too long", [&] { auto b = good; b[8] = 0; b[9] = 2; return b; }()},
    };
    for (auto& c : cases) {
        std::string why;
        EXPECT_FALSE(HighScore_Decode(c.bytes.data(), c.bytes.size(), &why)) << c.what;
        EXPECT_FALSE(why.empty());
        EXPECT_STREQ(HighScore_GetName(1), "<nobody>") << c.what;
    }
}

std::vector<std::pair<float, std::string>> g_HighScoreDrawn;

TEST_F(HighScoreTest, BuiltinsAndRows) {
    Function_Reset();
    HighScore_RegisterBuiltins();
    Call("highscore_add", {Val("Hale"), Val(12)});
    EXPECT_EQ(Call("highscore_name", {Val(1)}).str(), "Hale");
    EXPECT_EQ(Call("highscore_value", {Val(1)}).real(), 12);
    EXPECT_EQ(Call("highscore_name", {Val(11)}).str(), "");
    g_HighScoreDrawn.clear();
    g_RunnerPlatform.drawText = [](float, float y, const char* text) { g_HighScoreDrawn.push_back({y, text}); };
    g_RunnerPlatform.textWidth = [](const char* text) { return (float)std::strlen(text) * 8; };
    Call("draw_highscore", {Val(0), Val(0), Val(200), Val(100)});
    ASSERT_EQ(g_HighScoreDrawn.size(), 20u);
    EXPECT_EQ(g_HighScoreDrawn[0].second, "Hale");
    EXPECT_EQ(g_HighScoreDrawn[1].second, "12");
    EXPECT_EQ(g_HighScoreDrawn[2].first, 10);
    Call("highscore_clear");
    EXPECT_EQ(Call("highscore_name", {Val(1)}).str(), "<nobody>");
    g_RunnerPlatform.drawText = nullptr;
    g_RunnerPlatform.textWidth = nullptr;
}

}  // namespace
