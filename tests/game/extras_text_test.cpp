// The extras tab's words: the credits roll's text as the page draws it, and
// the grid rows the tab's pages and the achievement list read, each written
// in our own words rather than left as the grid's placeholder.
#include <string>
#include <utility>
#include <vector>

#include "RealGame.h"

namespace {

constexpr char kCredits[] =
#include "game/scripts/extras/CreditsText.inc"
    ;

// The credits split at their CR LF line ends.
std::vector<std::string> CreditLines() {
    std::vector<std::string> lines;
    std::string text = kCredits;
    size_t start = 0;
    for (size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
        lines.push_back(text.substr(start, at - start));
    lines.push_back(text.substr(start));
    return lines;
}

// Characters, counting each UTF-8 sequence once.
size_t Characters(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

TEST(ExtrasTextCredits, HundredSixtyTwoLinesJoinedByCrLfWithNoHashAndNoBareLineEnd) {
    std::vector<std::string> lines = CreditLines();
    ASSERT_EQ(lines.size(), 162u);
    std::string text = kCredits;
    EXPECT_EQ(text.find('#'), std::string::npos) << "a \"#\" would break the roll's line";
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].find('\r'), std::string::npos) << "line " << i + 1;
        EXPECT_EQ(lines[i].find('\n'), std::string::npos) << "line " << i + 1;
        EXPECT_EQ(lines[i].find('\t'), std::string::npos) << "line " << i + 1;
    }
    size_t characters = Characters(text);
    EXPECT_GT(characters, 2700u);
    EXPECT_LT(characters, 3100u);
    EXPECT_FALSE(lines.front().empty());
    EXPECT_FALSE(lines.back().empty());
}

TEST(ExtrasTextCredits, SectionsAreHeadedInCornerBracketsAndSetApartByDashedRules) {
    int headings = 0, rules = 0;
    for (const std::string& l : CreditLines()) {
        bool opens = l.rfind("\u300C", 0) == 0;
        bool closes = l.size() >= 3 && l.compare(l.size() - 3, 3, "\u300D") == 0;
        EXPECT_EQ(opens, closes) << l;
        headings += opens && closes;
        rules += !l.empty() && l.find_first_not_of('-') == std::string::npos;
    }
    EXPECT_GE(headings, 8);
    EXPECT_GE(rules, 8);
}

class ExtrasText : public RealGame {
protected:
    void SetUp() override {
        RealGame::SetUp();
        ASSERT_TRUE(BootToTheTitleMenu());
    }
};

// The roll draws the text in font 4 (font 6 while the font switch is on) in
// a column 170 pixels wide: every line fits it, so none wraps, and both fonts
// carry the corner brackets the headings stand in.
TEST_F(ExtrasText, EveryCreditLineFitsTheRollsColumnInFontsFourAndSix) {
    for (int font : {4, 6}) {
        B("draw_set_font", {font});
        EXPECT_GT(B("string_width", {"\u300C"}).real(), 0) << "font " << font;
        EXPECT_GT(B("string_width", {"\u300D"}).real(), 0) << "font " << font;
        for (const std::string& l : CreditLines())
            EXPECT_LE(B("string_width", {l.c_str()}).real(), 170) << "font " << font << ": " << l;
    }
    B("draw_set_font", {-1});
}

// The rows the extras tab and the achievement list read, by grid.
std::vector<int> Rows(std::vector<std::pair<int, int>> ranges) {
    std::vector<int> rows;
    for (auto [first, last] : ranges)
        for (int r = first; r <= last; ++r) rows.push_back(r);
    return rows;
}

TEST_F(ExtrasText, EveryRowTheTabReadsIsWrittenNotAPlaceholder) {
    struct Grid {
        const char* name;
        const VariableRef* variable;
        std::vector<int> rows;
    };
    const Grid grids[] = {
        {"LOC_ui", &kv_global::LOC_ui,
         Rows({{47, 50}, {53, 55}, {57, 59}, {62, 63}, {99, 99}, {208, 381}, {384, 384}, {386, 391}, {393, 393}})},
        {"LOC_dec", &kv_global::LOC_dec, Rows({{121, 123}})},
        {"LOC_ni", &kv_global::LOC_ni, Rows({{143, 159}})},
    };
    size_t count = 0;
    for (const Grid& g : grids) {
        for (int row : g.rows) {
            std::string text = Text(Run(kiv_Script_scrScript, {row, Global(*g.variable)}));
            std::string placeholder = std::string("[") + g.name + " " + std::to_string(row) + "]";
            EXPECT_FALSE(text.empty()) << g.name << " " << row;
            EXPECT_EQ(text.find(placeholder), std::string::npos) << g.name << " " << row;
            EXPECT_EQ(text.find("[LOC_"), std::string::npos) << g.name << " " << row << ": " << text;
            ++count;
        }
    }
    EXPECT_EQ(count, 215u);
}

// The details of a recorded achievement read as three lines under its
// description: the heading, what it opened, and what kind of thing that is;
// and the achievement names are told apart by the player.
TEST_F(ExtrasText, AchievementNamesAreDistinctAndTheUnlockWordsHoldNoLineBreak) {
    auto ui = [&](int row) { return Text(Run(kiv_Script_scrScript, {row, Global(kv_global::LOC_ui)})); };
    auto ni = [&](int row) { return Text(Run(kiv_Script_scrScript, {row, Global(kv_global::LOC_ni)})); };
    std::vector<std::string> names;
    for (int row = 222; row <= 380; row += 2) names.push_back(ui(row));
    for (int row : {143, 146, 148, 150, 152, 154, 156, 158}) names.push_back(ni(row));
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t j = i + 1; j < names.size(); ++j) EXPECT_NE(names[i], names[j]) << i << " " << j;
    for (int row = 208; row <= 221; ++row) {
        std::string text = ui(row);
        EXPECT_EQ(text.find_first_of("\r\n#"), std::string::npos) << row << ": " << text;
    }
}

}  // namespace
