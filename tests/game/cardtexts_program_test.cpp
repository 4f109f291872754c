// The item and enemy texts as a player meets them in the real program, in
// one walk from the title: the developer mode's left arrow in the town
// deals the ritual mask and the rusty sickle, the hub's ITEMS list names
// them, each opens its card (the mask's tag line, the sickle's weapon tags
// rebuilt from the weapon's fields), and the down arrow's vent crawler is
// assessed in its fight, whose information view draws the enemy's profile
// as the profile labels join. Every text of these screens is held to the
// visibility check.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "GameProgram.h"
#include "VisibilityCheck.h"

namespace {

using game_program::Clicks;
using visibility_check::Box;

// Row `row` (from 1) of a shipped grid, column 0: the text before the
// first cell mark (the labels and tags read here hold no quoted cell).
std::string ShippedRow(const std::string& file, int row) {
    std::ifstream in(std::string(KV_BUILD_DIR) + "/language/engLanguage/" + file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
    size_t at = 0;
    for (int r = 1; r < row && at != std::string::npos; ++r) {
        at = bytes.find("\r\n", at);
        if (at != std::string::npos) at += 2;
    }
    if (at == std::string::npos) return "";
    return bytes.substr(at, bytes.find('|', at) - at);
}

// A text as TextBody gives it: between quotes, blanks left out.
std::string Body(const std::string& text) {
    std::string out = "\"";
    for (char c : text)
        if (c != ' ' && c != '\t') out += c;
    return out + "\"";
}

bool Drawn(const std::vector<Box>& texts, const std::string& text) {
    for (const Box& b : texts)
        if (visibility_check::TextBody(b) == Body(text)) return true;
    return false;
}

TEST(CardTextsProgram, TheItemListItsCardsAndAnEnemysProfileShowTheirTexts) {
    // The developer mode on the title; in the town the left arrow's cards,
    // ITEMS, the mask's entry, the card's close, the sickle's entry and
    // its close; the down arrow's fight, its intro, the SUPPORT tab, the
    // wheel's ASSESS and "launch".
    std::string walk = game_program::CircleWalk() +
                       "at frame 150 key control down\nat frame 150 key shift down\nat frame 152 key H tap\n"
                       "at frame 156 key shift up\nat frame 156 key control up\n"
                       "at frame 1200 key left tap\n" +
                       Clicks({{1260, {522, 308}}, {1290, {600, 8}}, {1330, {412, 185}}, {1360, {600, 25}}, {1420, {412, 185}}}) +
                       "at frame 1450 key down tap\n" +
                       Clicks({{1500, {256, 144}}, {1560, {340, 218}}, {1570, {494, 216}}, {1590, {317, 259}}}) +
                       "at frame 1650 end\n";
    const std::string name = "card_texts", base = game_program::Home(name);
    const int kMask = 1320, kSickle = 1390, kAssess = 1640;
    ASSERT_EQ(game_program::RunGame(name, walk, 1650, base + ".png", game_program::kTwoBitSave,
                                    "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt({kMask, kSickle, kAssess})),
              0)
        << game_program::Log(name);
    const std::string log = game_program::Log(name);
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;

    auto small = [](int row) { return ShippedRow("zel_small.jn", row); };
    auto enm = [](int row) { return ShippedRow("zel_enm.jn", row); };
    struct Screen {
        const char* what;
        int frame;
        int x1, y1, x2, y2;  // the part of the picture the screen holds
        std::vector<std::string> texts;  // the first is drawn first
        bool restated = false;  // a part of a line drawn again over it, to stand out
    };
    // The vent crawler's profile: kind and danger, then the weakness line.
    const std::string profileTop = enm(1) + enm(4), profileFoot = enm(6) + " " + enm(4);
    const Screen screens[] = {
        {"the item list", kMask, 513, 17, 668, 60, {"RUSTY SICKLE", "RITUAL MASK"}},
        {"the mask's card", kMask, 15, 37, 432, 290, {"RITUAL MASK", small(17), small(43) + small(67)}},
        {"the sickle's card", kSickle, 15, 37, 432, 290, {"RUSTY SICKLE", small(16), small(2) + small(3) + small(4)}},
        {"the vent crawler's profile", kAssess, 52, 40, 298, 133, {profileTop, profileFoot}, true},
    };
    for (const Screen& s : screens) {
        game_program::Picture p;
        ASSERT_TRUE(p.Load(game_program::PictureAt(base + ".png", s.frame))) << s.what;
        const visibility_check::Screen screen{p.w, p.h, p.Rgb()};
        std::vector<Box> texts = visibility_check::TextsOn(
            visibility_check::ReadRecord(game_program::PictureAt(base + ".vis", s.frame)), s.x1, s.y1, s.x2, s.y2);
        // What the screen under it drew first is covered: the screen's own
        // texts start with its first.
        auto first = std::find_if(texts.begin(), texts.end(),
                                  [&](const Box& b) { return visibility_check::TextBody(b) == Body(s.texts[0]); });
        texts.erase(texts.begin(), first);
        for (const std::string& t : s.texts) EXPECT_TRUE(Drawn(texts, t)) << s.what << " shows no \"" << t << "\"";
        for (const std::string& u : visibility_check::Unseen(screen, texts)) ADD_FAILURE() << s.what << ": cannot be seen: " << u;
        if (!s.restated)
            for (const std::string& u : visibility_check::Overlapping(texts)) ADD_FAILURE() << s.what << ": " << u;
    }
}

}  // namespace
