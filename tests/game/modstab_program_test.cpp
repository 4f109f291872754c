// The mods tab as a player meets it: the real program with a save folder
// holding a "custom" folder of twelve mods (an enemy of an unknown type, a
// name with a "#", a switched-off event with a character) and a "test"
// folder, from the title menu's "mods" button to the list, the mods-only
// switch with its counts, and the "test" folder; each pictured screen held
// to the visibility check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameProgram.h"
#include "VisibilityCheck.h"
#include "WalkPicture.h"

namespace {

using game_program::At;

TEST(ModsTabProgram, TheListTheCountsAndTheFolderSwitch) {
    std::vector<std::pair<std::string, std::string>> files = {
        {"custom/a_lamps.ekr", "[event]\nname=\"Lamps#Out\"\nauthor=Ann\nlocation=downtown\npack=B\n"},
        {"custom/b_eel.ekr", "[enemy]\nname=Eel\nauthor=Bo\ntype=fishlike\nlocation=seaside\n"},
        {"custom/c_gate.ekr", "[event]\nname=Gate\nauthor=Cy\nlocation=school\ncharacter=raze\nactive=0\n"},
        {"custom/d_owl.ekr", "[enemy]\nname=Owl\nauthor=Di\ntype=ghost\nlocation=forest\n"},
        {"test/t_one.ekr", "[event]\nname=One\nauthor=Ed\nlocation=gozu\n"},
        {"test/t_two.ekr", "[event]\nname=Two\nauthor=Fa\nlocation=mansion\ndifficulty=skeptic\n"},
    };
    for (int i = 0; i < 8; ++i)
        files.push_back({"custom/e_" + std::to_string(i) + ".ekr",
                         "[event]\nname=Night " + std::to_string(i) + "\nauthor=Gu\nlocation=village\n"});
    const std::string name = "modstab_walk", base = game_program::Home(name);
    const std::vector<int> frames = {230, 250, 270};
    const std::string input = game_program::ToTheMenu() + "at frame 200 click " + At(79, 293) + "\n" +
                              "at frame 238 click " + At(351, 133) + "\n" +  // mods only
                              "at frame 258 click " + At(310, 41) + "\n" +   // TEST
                              "at frame 262 move " + At(200, 320) + "\n" + "at frame 280 end\n";
    std::string environment = "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt(frames);
    ASSERT_EQ(game_program::RunGame(name, input, 280, base + ".png", game_program::kTwoBitSave, environment, "", files), 0)
        << game_program::Log(name);
    const std::string log = game_program::Log(name);
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    EXPECT_EQ(log.find("option_tab_mods"), std::string::npos) << log;
    for (int f : frames) game_program::ExpectTitleFrameSeen(base, f);
    auto texts = [&](int f) { return game_program::RecordTexts(game_program::PictureAt(base + ".vis", f)); };
    EXPECT_NE(texts(230).find("LAMPS"), std::string::npos) << texts(230);
    EXPECT_NE(texts(230).find("12 "), std::string::npos) << "the count of mods: " << texts(230);
    EXPECT_EQ(texts(230).find("DOWNTOWN: "), std::string::npos) << "no counts while mods only is off";
    EXPECT_NE(texts(250).find("DOWNTOWN: 1 (+0)"), std::string::npos) << texts(250);
    // The mods-only box says what it is: its caption's ink to its left.
    game_program::Picture list;
    ASSERT_TRUE(list.Load(game_program::PictureAt(base + ".png", 230)));
    EXPECT_GT(list.Count(0x000000, 298, 129, 343, 138), 20) << "the mods-only box has no caption";
    EXPECT_NE(texts(270).find("ONE"), std::string::npos) << texts(270);
    EXPECT_NE(texts(270).find("GOIZO: 1"), std::string::npos) << texts(270);
    EXPECT_NE(texts(270).find("MANSION: 0 (+0)"), std::string::npos) << "a skeptic's event counts nowhere: " << texts(270);
}

// Mods whose names hold bytes that are no UTF-8 still show in the list:
// each name's letters drawn and its author after it, whatever the bad
// bytes (a Latin-1 letter, a sequence cut by the line's end, a stray
// continuation pair and an overlong zero, both of which decode to zero).
TEST(ModsTabProgram, NamesWithBytesThatAreNoUtf8StillShowWithTheirAuthors) {
    const std::vector<std::pair<std::string, std::string>> names = {
        {"Caf\xE9 Noir", "Ann"}, {"Tail\xC3", "Bo"}, {"Gg\x80\x80x", "Cy"}, {"\xC0\x80Hh", "Di"}, {"Lamps", "Ed"}};
    std::vector<std::pair<std::string, std::string>> files;
    for (size_t i = 0; i < names.size(); ++i)
        files.push_back({"custom/" + std::string(1, (char)('a' + i)) + ".ekr",
                         "[event]\nname=" + names[i].first + "\nauthor=" + names[i].second + "\nlocation=downtown\n"});
    const std::string name = "modstab_bad_utf8", base = game_program::Home(name);
    const std::string input = game_program::ToTheMenu() + "at frame 200 click " + At(79, 293) + "\n" +
                              "at frame 240 end\n";
    const std::string environment = "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt({230});
    ASSERT_EQ(game_program::RunGame(name, input, 240, base + ".png", game_program::kTwoBitSave, environment, "", files), 0)
        << game_program::Log(name);
    const std::string texts = game_program::RecordTexts(game_program::PictureAt(base + ".vis", 230));
    for (const auto& [title, author] : names)
        EXPECT_NE(texts.find("by " + author + "]"), std::string::npos) << testing::PrintToString(title) << "\n" << texts;
    EXPECT_NE(texts.find("HH"), std::string::npos) << texts;
}

}  // namespace

namespace modstab_long_titles {

using game_program::At;

// A mod whose name and author are long: its row's title is cut before
// "(…)" where the row's box ends (x 664), so it stays inside the list's
// frame; it ran past the frame and off the screen. A short title stands
// whole beside it.
TEST(ModsTabProgram, ALongTitleIsCutWhereItsRowEnds) {
    const std::string longName(60, 'W');
    const std::vector<std::pair<std::string, std::string>> files = {
        {"custom/a.ekr", "[event]\nname=Lamps\nauthor=Ann\nlocation=downtown\n"},
        {"custom/b.ekr", "[event]\nname=" + longName + "\nauthor=Quillon Marrowgate\nlocation=forest\n"},
        {"custom/c.ekr", "[enemy]\nname=" + longName + "\nauthor=Bo\ntype=ghost\nlocation=seaside\n"},
    };
    const std::string name = "modstab_long_titles", base = game_program::Home(name);
    const std::string input = game_program::ToTheMenu() + "at frame 200 click " + At(79, 293) + "\n" +
                              "at frame 215 move " + At(200, 320) + "\nat frame 240 end\n";
    const std::string environment = "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt({230});
    ASSERT_EQ(game_program::RunGame(name, input, 240, base + ".png", game_program::kTwoBitSave, environment, "", files), 0)
        << game_program::Log(name);
    int cut = 0;
    bool whole = false;
    for (const visibility_check::Box& b : visibility_check::ReadRecord(game_program::PictureAt(base + ".vis", 230))) {
        if (!b.text) continue;
        whole = whole || b.what.find(R"("\"LAMPS\" [by Ann]")") != std::string::npos;
        if (b.what.find("WWWW") == std::string::npos) continue;
        ++cut;
        EXPECT_LE(b.x2, 664 - 1) << "a title past its row: " << b.what;
        // Cut before the mark (the record writes its "…" as "?"): the
        // title's closing "]" is gone and the mark ends the line.
        EXPECT_EQ(b.what.find(']'), std::string::npos) << b.what;
        EXPECT_EQ(b.what.substr(b.what.size() - 2), ")\"") << b.what;
    }
    EXPECT_EQ(cut, 2) << "the two long titles are drawn";
    EXPECT_TRUE(whole) << "the short title stands whole";
}

}  // namespace modstab_long_titles

namespace modstab_long_card_title {

using game_program::At;

// The preview of an event mod with a long name: the card's title is cut
// before "(…)" ahead of the pack badge at x 322; it ran under the badge and
// on past the title's plate.
TEST(ModsTabProgram, ALongEventNameIsCutOnItsCardsTitlePlate) {
    const std::vector<std::pair<std::string, std::string>> files = {
        {"custom/a.ekr", "[event]\nname=The lighthouse keeper and the last long warning\nauthor=Ann\nlocation=seaside\n"},
    };
    const std::string name = "modstab_long_card_title", base = game_program::Home(name);
    const std::string input = game_program::ToTheMenu() + "at frame 200 click " + At(79, 293) + "\n" +
                              "at frame 230 click " + At(500, 36) + " right\n" + "at frame 235 move " + At(600, 340) +
                              "\nat frame 260 end\n";
    const std::string environment = "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt({255});
    ASSERT_EQ(game_program::RunGame(name, input, 260, base + ".png", game_program::kTwoBitSave, environment, "", files), 0)
        << game_program::Log(name);
    int titles = 0;
    for (const visibility_check::Box& b : visibility_check::ReadRecord(game_program::PictureAt(base + ".vis", 255))) {
        if (!b.text || b.what.find("THE LIGHTHOUSE KEEPER") == std::string::npos) continue;
        ++titles;
        EXPECT_LE(b.x2, 322 - 1) << "the title runs under the pack badge: " << b.what;
        EXPECT_EQ(b.what.find("WARNING"), std::string::npos) << b.what;
        EXPECT_EQ(b.what.substr(b.what.size() - 2), ")\"") << "the mark ends the cut title: " << b.what;
    }
    EXPECT_EQ(titles, 1) << "the card's title is drawn";
}

}  // namespace modstab_long_card_title
