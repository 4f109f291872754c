// The progress tokens are written into players' save files and compared at
// every start, so their shapes are pinned here: widths, alphabets, leading
// zeros, and exactly the slots that share a token and no others.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/ProgressTokens.h"

namespace {

bool Shaped(const std::string& t, size_t width, const char* alphabet) {
    return t.size() == width && t.find_first_not_of(alphabet) == std::string::npos;
}
constexpr const char* kDigits = "0123456789";
constexpr const char* kLetters = "abcdefghijklmnopqrstuvwxyz";

// The groups of slots whose tokens are alike, each group's slot names sorted.
std::set<std::vector<std::string>> Shared(const std::vector<std::pair<std::string, std::string>>& slots) {
    std::map<std::string, std::vector<std::string>> by;
    for (const auto& [name, token] : slots) by[token].push_back(name);
    std::set<std::vector<std::string>> out;
    for (auto& [token, names] : by)
        if (names.size() > 1) {
            std::sort(names.begin(), names.end());
            out.insert(names);
        }
    return out;
}

TEST(ProgressTokens, PantheonAndBestiaryTokensAreTheirOwn) {
    std::vector<std::pair<std::string, std::string>> slots;
    for (int n = 1; n <= 5; ++n) {
        EXPECT_TRUE(Shaped(kv_token::kPantheon[n - 1], 6, kDigits)) << n;
        slots.push_back({"pantheon " + std::to_string(n), kv_token::kPantheon[n - 1]});
    }
    for (int n = 1; n <= 100; ++n) {
        EXPECT_TRUE(Shaped(kv_token::kEnemy[n - 1], 5, kLetters)) << n;
        slots.push_back({"enemy " + std::to_string(n), kv_token::kEnemy[n - 1]});
    }
    EXPECT_TRUE(Shared(slots).empty());
}

TEST(ProgressTokens, EventTokensAreShortFromEvent151AndShareOnlyTheStatedPairs) {
    std::vector<std::pair<std::string, std::string>> slots;
    for (int n = 1; n <= 180; ++n) {
        EXPECT_TRUE(Shaped(kv_token::kEvent[n - 1], n <= 150 ? 5 : 4, kLetters)) << n;
        char name[8];
        std::snprintf(name, sizeof name, "%03d", n);
        slots.push_back({name, kv_token::kEvent[n - 1]});
    }
    std::set<std::vector<std::string>> pairs = {{"030", "062"}, {"038", "094"}, {"042", "102"},
                                                {"056", "076"}, {"098", "109"}, {"105", "111"}};
    for (int n = 161; n <= 170; ++n) pairs.insert({std::to_string(n), std::to_string(n + 10)});
    EXPECT_EQ(Shared(slots), pairs);
}

TEST(ProgressTokens, AchievementAndRunEndingTokensShareOnlyTheStatedPairs) {
    std::vector<std::pair<std::string, std::string>> slots;
    int counted = 0, zero = 0, twoZeros = 0;
    for (int row = 0; row <= 12; ++row)
        for (int column = 0; column <= 8; ++column) {
            const std::string token = kv_token::kAchiev[row][column];
            const bool slot = (row >= 1 && row <= 10) || (row == 11 && column >= 1) || (row == 12 && column == 1);
            if (!slot) {
                EXPECT_EQ(token, "") << row << "," << column;
                continue;
            }
            EXPECT_TRUE(Shaped(token, 4, kDigits)) << row << "," << column;
            slots.push_back({std::to_string(row) + "," + std::to_string(column), token});
            // The title menu counts rows 1 to 8, and rows 9 and 10 from column 1.
            if (row <= 8 || (row <= 10 && column >= 1)) {
                ++counted;
                zero += token[0] == '0';
                twoZeros += token.rfind("00", 0) == 0;
            }
        }
    for (int n = 1; n <= 21; ++n) {
        EXPECT_TRUE(Shaped(kv_token::kEnding[n], 4, kDigits)) << n;
        slots.push_back({"ending " + std::to_string(n), kv_token::kEnding[n]});
    }
    EXPECT_EQ(slots.size(), 120u);
    EXPECT_EQ(counted, 88);
    EXPECT_EQ(zero, 9);
    EXPECT_EQ(twoZeros, 4);
    const std::set<std::vector<std::string>> pairs = {{"6,4", "9,4"},          {"10,6", "12,1"},
                                                      {"11,4", "11,8"},        {"5,4", "ending 10"},
                                                      {"ending 3", "ending 6"}, {"ending 13", "ending 14"}};
    EXPECT_EQ(Shared(slots), pairs);
}

TEST(ProgressTokens, MysteryEndingTokensFollowTheFlagsAndShareOnlyMysteries21And22) {
    const char* const stems[22] = {"janitor", "forest", "abnormal", "coma",  "household", "sailor", "school", "hospital",
                                   "crimson", "festival", "painting", "eels", "seaside",  "nails",  "ramen",  "vek",
                                   "vek02",   "vek03",    "botany",   "bulletin", "orvik", "teacher"};
    std::vector<std::pair<std::string, std::string>> slots;
    int zero = 0;
    for (int m = 1; m <= 22; ++m)
        for (int i = kv_token::kMysteryFirst[m - 1]; i < kv_token::kMysteryFirst[m]; ++i) {
            const std::string flag = std::string(stems[m - 1]) + "_" + (char)('a' + i - kv_token::kMysteryFirst[m - 1]);
            EXPECT_EQ(kv_token::kMystery[i].flag, flag);
        }
    EXPECT_EQ(kv_token::kMysteryFirst[22], 67);
    EXPECT_STREQ(kv_token::kMystery[67].flag, "orvik_c");
    for (const kv_token::MysteryToken& m : kv_token::kMystery) {
        EXPECT_TRUE(Shaped(m.token, 6, kDigits)) << m.flag;
        zero += m.token[0] == '0';
        slots.push_back({m.flag, m.token});
    }
    EXPECT_EQ(zero, 9);
    const std::set<std::vector<std::string>> shared = {{"orvik_a", "teacher_a"}, {"orvik_b", "orvik_c", "teacher_b"}};
    EXPECT_EQ(Shared(slots), shared);
}

}  // namespace
