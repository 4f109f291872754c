// The in-run hub menu as the player meets it on the road that is built:
// holding Q on the old god's card gives the run up on the forty-sixth frame
// and not before, and the end-of-run screen's "continue" leads back to the
// title menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "GameProgram.h"

namespace {

using game_program::Log;
using game_program::Picture;
using game_program::RunGame;

// Q held from frame 1050 for the given number of frames, while god 4's card
// is up (the card's own "continue" comes at frame 1100).
std::string HoldQ(int frames) {
    return game_program::CircleWalk() + "at frame 1050 key Q down\nat frame " + std::to_string(1050 + frames) +
           " key Q up\n";
}

TEST(HubProgram, HoldingQOnTheGodsCardGivesUpOnTheFortySixthFrameAndContinueLeadsToTheTitle) {
    // Forty-five frames and a release: the run goes on.
    EXPECT_EQ(RunGame("hub_hold45", HoldQ(45), 1099, ""), 0) << Log("hub_hold45");
    EXPECT_EQ(Log("hub_hold45").find("[debug]: checking event 32 for endgame status"), std::string::npos)
        << Log("hub_hold45");
    // Forty-six: the end of the run is recorded and the end-of-run screen
    // takes the screen: its heading, the portrait's window and the light
    // "continue" button; the tab bar is covered.
    std::string picture = game_program::Home("hub_hold46") + ".png";
    std::remove(picture.c_str());
    EXPECT_EQ(RunGame("hub_hold46", HoldQ(46), 1130, picture), 0) << Log("hub_hold46");
    std::string log = Log("hub_hold46");
    EXPECT_NE(log.find("[debug]: checking event 32 for endgame status"), std::string::npos) << log;
    EXPECT_EQ(log.find("not built yet: endgame_check"), std::string::npos) << log;
    EXPECT_EQ(log.find("not built yet: endscreen_draw"), std::string::npos) << log;
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    Picture p;
    ASSERT_TRUE(p.Load(picture));
    EXPECT_GT(p.Count(0xFFFFFF, 150, 48, 350, 65), 100) << "the heading";
    EXPECT_LT(p.Count(0xFFFFFF, 535, 299, 668, 318), 200) << "the tab bar is covered";
    EXPECT_EQ(p.Colours(1, 0, 2, 220), 1) << "the screen's sheet covers its left edge: no line of the town shows there";
    // "continue" saves and leaves the run for the title menu, which starts
    // by checking the stored progress.
    std::string after = game_program::Home("hub_continue") + ".png";
    std::remove(after.c_str());
    EXPECT_EQ(RunGame("hub_continue", HoldQ(46) + "at frame 1140 click " + game_program::At(529, 178) + "\n", 1300, after), 0)
        << Log("hub_continue");
    std::string left = Log("hub_continue");
    EXPECT_EQ(left.find("ERROR"), std::string::npos) << left;
    size_t saved = left.find("[SAVE]: game is saving!");
    ASSERT_NE(saved, std::string::npos) << left;
    EXPECT_NE(left.find("[INIT]: Codex check started!", saved), std::string::npos) << "the title menu starts";
}

}  // namespace

namespace {

// The drawn texts of a frame's visibility record: the window box and what
// it says.
struct Shown {
    int x1, y1, x2, y2;
    std::string what;
};
std::vector<Shown> ShownTexts(const std::string& record) {
    std::vector<Shown> out;
    std::istringstream lines(game_program::RecordTexts(record));
    for (std::string line; std::getline(lines, line);) {
        Shown s;
        char colour[16];
        if (std::sscanf(line.c_str(), "text %d %d %d %d %15s", &s.x1, &s.y1, &s.x2, &s.y2, colour) != 5) continue;
        size_t quote = line.find('"');
        s.what = quote == std::string::npos ? "" : line.substr(quote + 1, line.size() - quote - 2);
        out.push_back(s);
    }
    return out;
}

// The endless run's map with the hub beside it, then its OLD GOD tab: the
// message log's newest line, the attribute captions at the screen's right
// edge and the god's rule on its plate stay where the player can read them
// in the 668 x 356 window.
TEST(HubProgram, TheLogsNewestLineTheRightCaptionAndTheOldGodsRuleStayOnTheirScreen) {
    const std::string name = "hub_edges", base = game_program::Home(name);
    std::string walk = game_program::EndlessMapWalk() + game_program::Clicks({{1760, {642, 308}}}) + "at frame 1810 end\n";
    std::string environment = "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt({1750, 1800});
    ASSERT_EQ(RunGame(name, walk, 1810, base + ".png", game_program::kEndlessSave, environment), 0) << Log(name);

    // The log's block under the map: its newest line (the lowest) is whole
    // inside the window, a row clear of the one above it.
    std::vector<Shown> map = ShownTexts(base + "_1750.vis");
    int lowest = -1, captions = 0;
    for (const Shown& s : map) {
        if (s.what.rfind("[", 0) == 0 && s.y1 > 300) lowest = std::max(lowest, s.y2);
        if (s.what == "WITS") {
            ++captions;
            EXPECT_LE(s.x2, 668) << "the right caption's copy at " << s.x1 << " runs off the screen";
        }
    }
    ASSERT_GT(lowest, 300) << "no log line under the map";
    EXPECT_LE(lowest, 356) << "the newest log line is cut at the window's foot";
    EXPECT_EQ(captions, 2) << "the right caption, drawn twice";

    // The OLD GOD tab: god 4's rule wraps inside its plate (room x 517 to
    // 667, its rows from y 193), no ink on the two columns inside each of
    // its borders; its lines are there.
    Picture og;
    ASSERT_TRUE(og.Load(game_program::PictureAt(base + ".png", 1800)));
    EXPECT_GT(og.Count(0x000000, 519, 193, 665, 230), 200) << "the rule's lines";
    EXPECT_EQ(og.Count(0x000000, 517, 193, 518, 230), 0) << "ink on the plate's left border";
    EXPECT_EQ(og.Count(0x000000, 666, 193, 667, 230), 0) << "ink on the plate's right border";
    EXPECT_EQ(Log(name).find("ERROR"), std::string::npos) << Log(name);
}

}  // namespace

namespace {

// White ink on the hub's dark field (0x555555) in the room box: a white
// pixel with a dark-field pixel beside it, as the tab's white heading is
// drawn. The list entries' light plates have dark borders all round and
// show none.
int InkOnTheField(const Picture& p, int x1, int y1, int x2, int y2) {
    auto at = [&](int x, int y) { return p.pixels[(size_t)(y + 20) * (size_t)p.w + (size_t)(x - 1)] & 0xFFFFFF; };
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (at(x, y) == 0xFFFFFF && (at(x - 1, y) == 0x555555 || at(x + 1, y) == 0x555555 ||
                                         at(x, y - 1) == 0x555555 || at(x, y + 1) == 0x555555))
                ++n;
    return n;
}

// The tabs whose lists grow from the top of the hub (SPELLS, STATUS,
// ALLIES AND PERKS), each with an entry in its list: the tab's heading
// stays in sight beside the entries, above the counters (row 86 on). The
// demo's first edition starts with a spell; the full game's god 4 with a
// status and an ally. GAME's heading stays in sight over the background's
// picture drawn on that tab.
TEST(HubProgram, EachListTabsHeadingStandsClearOfItsFirstEntry) {
    struct Tab {
        const char* name;
        int frame;
        bool list;
    };
    const Tab full[] = {{"STATUS", 1185, true}, {"ALLIES AND PERKS", 1215, true}, {"GAME", 1245, false}};
    const std::string name = "hub_headings", base = game_program::Home(name);
    std::string walk = game_program::CircleWalk() +
                       game_program::Clicks({{1160, {562, 308}}, {1190, {582, 308}}, {1220, {622, 308}}});
    ASSERT_EQ(RunGame(name, walk + "at frame 1250 end\n", 1250, base + ".png", game_program::kTwoBitSave,
                      game_program::PicturesAt({1185, 1215, 1245})),
              0)
        << Log(name);
    for (const Tab& t : full) {
        Picture p;
        ASSERT_TRUE(p.Load(game_program::PictureAt(base + ".png", t.frame))) << t.name;
        if (t.list) {
            EXPECT_GT(p.Count(0x000000, 545, 0, 667, 17), 30) << t.name << ": no entry in the list's first row";
        }
        EXPECT_GT(InkOnTheField(p, 513, 1, 667, t.list ? 85 : 30), 30) << t.name << ": its heading is covered";
    }

    // The demo: the intro clicked through to its town, then SPELLS and
    // ITEMS (whose list holds the demo's two items).
    const std::string demo = "hub_headings_demo", shot = game_program::Home(demo) + ".png";
    std::string road = game_program::ToTheMenu() + game_program::Clicks({{200, {111, 215}}, {230, {300, 231}}});
    for (int i = 0; i < 10; ++i) road += game_program::Clicks({{330 + 20 * i, {300, 150}}});
    road += game_program::Clicks({{620, {542, 308}}, {650, {522, 308}}});
    ASSERT_EQ(RunGame(demo, road + "at frame 675 end\n", 675, shot, game_program::kTwoBitSave,
                      "KELDRAVEN_DEMO='1' " + game_program::PicturesAt({645, 675})),
              0)
        << Log(demo);
    for (const Tab& t : {Tab{"SPELLS", 645, true}, Tab{"ITEMS", 675, true}}) {
        Picture p;
        ASSERT_TRUE(p.Load(game_program::PictureAt(shot, t.frame))) << t.name;
        EXPECT_GT(p.Count(0x000000, 513, 0, 634, 17), 30) << t.name << ": no entry in the list's first row";
        EXPECT_GT(InkOnTheField(p, 513, 1, 667, 85), 30) << t.name << ": its heading is covered";
    }
}

}  // namespace

namespace {

// The full log, opened from the GAME tab's button, stands black over the
// play column under its heading "- click anywhere to continue -": a click on
// its lowest lines (under the town's picture) closes it, and so does a click
// on the side menu beside it.
TEST(HubProgram, TheFullLogClosesOnAClickAnywhere) {
    const std::string name = "hub_full_log", base = game_program::Home(name);
    // The GAME tab, FULL LOG, a click on the log's foot; FULL LOG again, a
    // click on the side menu's empty field under the level.
    std::string walk = game_program::CircleWalk() + game_program::Clicks({{1160, {622, 308}},
                                                                            {1200, {560, 86}},
                                                                            {1240, {300, 330}},
                                                                            {1260, {560, 86}},
                                                                            {1300, {640, 175}}});
    const std::vector<int> frames = {1230, 1250, 1290, 1310};
    ASSERT_EQ(RunGame(name, walk + "at frame 1320 end\n", 1320, base + ".png", game_program::kTwoBitSave,
                      game_program::PicturesAt(frames)),
              0)
        << Log(name);
    const bool open[] = {true, false, true, false};
    const char* what[] = {"opened", "after the click on its foot", "opened again", "after the click on the side menu"};
    for (size_t i = 0; i < frames.size(); ++i) {
        Picture p;
        ASSERT_TRUE(p.Load(game_program::PictureAt(base + ".png", frames[i]))) << what[i];
        // The play column under the heading: all black while the log is up.
        const int black = p.Count(0x000000, 20, 60, 490, 280), all = 471 * 221;
        if (open[i]) EXPECT_GT(black, all * 95 / 100) << "the log " << what[i];
        else EXPECT_LT(black, all * 80 / 100) << "the log is still up " << what[i];
    }
    EXPECT_EQ(Log(name).find("ERROR"), std::string::npos) << Log(name);
}

}  // namespace
