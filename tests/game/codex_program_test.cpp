// Both codices with every entry discovered, as a player pages through them
// in the real program: the pointer rests on each page button in turn, and
// every listed name stays inside the window, a name too long for its line
// cut before the closing mark, one that fits shown whole. The enemy codex
// shows its five page buttons only, the event codex its nine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameProgram.h"
#include "VisibilityCheck.h"
#include "game/ProgressTokens.h"

namespace {

using game_program::Clicks;
using game_program::Log;
using game_program::PictureAt;

// The pointer moved to the page button of page k (1 to 9) on the frame.
std::string OntoPage(int frame, int k) {
    return "at frame " + std::to_string(frame) + " move " + game_program::At(327 + 17 * (k - 1), 63) + "\n";
}

std::string Number(int n) {
    std::string s = std::to_string(n);
    return std::string(3 - s.size(), '0') + s;
}

// Every enemy and event of the codices recorded.
std::string DiscoveredSave() {
    std::string save = std::string(game_program::kTwoBitSave) + "[enemies]\n";
    for (int n = 1; n <= 97; ++n) save += Number(n) + "=\"" + kv_token::kEnemy[n - 1] + "\"\n";
    save += "[events]\n";
    for (int n = 1; n <= 180; ++n) save += Number(n) + "=\"" + kv_token::kEvent[n - 1] + "\"\n";
    return save;
}

TEST(CodexProgram, EveryDiscoveredNameOfBothCodicesStaysInsideTheWindow) {
    // The extras tab, the enemy codex and its five pages, back, the event
    // codex and its nine pages.
    std::string walk = game_program::ToTheMenu() + Clicks({{200, {79, 273}}, {230, {400, 111}}});
    std::vector<int> frames;
    for (int k = 1; k <= 5; ++k) {
        walk += OntoPage(230 + 10 * k, k);
        frames.push_back(238 + 10 * k);
    }
    walk += Clicks({{300, {471, 281}}, {320, {400, 94}}});
    for (int k = 1; k <= 9; ++k) {
        walk += OntoPage(320 + 10 * k, k);
        frames.push_back(328 + 10 * k);
    }
    walk += "at frame 430 end\n";
    const std::string name = "codex_pages", base = game_program::Home(name);
    const std::string environment = "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt(frames);
    ASSERT_EQ(game_program::RunGame(name, walk, 430, base + ".png", DiscoveredSave(), environment), 0) << Log(name);
    EXPECT_EQ(Log(name).find("ERROR"), std::string::npos) << Log(name);
    bool cut = false, whole = false;
    for (int frame : frames) {
        int entries = 0;
        for (const visibility_check::Box& b : visibility_check::ReadRecord(PictureAt(base + ".vis", frame))) {
            if (!b.text || b.x1 < 500 || b.what.find("- ") == std::string::npos) continue;
            ++entries;
            EXPECT_LE(b.x2, 668) << "frame " << frame << ": a name runs past the window's edge: " << b.what;
            // The record writes the mark's character as "?".
            cut = cut || b.what.find("- THERE WAS A HOLE(?)\"") != std::string::npos;
            whole = whole || b.what.find("- SUBSTITUTE TEACHER\"") != std::string::npos;
        }
        EXPECT_EQ(entries, 20) << "frame " << frame << ": a page lists twenty entries";
    }
    // Where the event codex has its pages 6 to 9, the enemy codex's page
    // is plain ground (the pointer rests on page 1 in both pictures).
    const int area = 67 * 16;
    game_program::Picture enemy, event;
    ASSERT_TRUE(enemy.Load(PictureAt(base + ".png", frames[0])));
    ASSERT_TRUE(event.Load(PictureAt(base + ".png", frames[5])));
    EXPECT_GE(enemy.Count(0xFFFFFF, 404, 56, 470, 71), area) << "a page button the enemy codex has no page for";
    EXPECT_LT(event.Count(0xFFFFFF, 404, 56, 470, 71), area / 2) << "the event codex's pages 6 to 9";
    EXPECT_TRUE(cut) << "event 83's name is cut before the mark";
    EXPECT_TRUE(whole) << "event 99's name fits and is shown whole";
}

}  // namespace
