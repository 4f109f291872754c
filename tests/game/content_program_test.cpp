// The placeholder content as the player meets it in the real program: the
// character page's cards keep their wrapped lines inside the window, and the
// newspaper shows a hollow ring around the row under the pointer.
#include <cstdio>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GameProgram.h"

namespace {

using game_program::At;
using game_program::Log;
using game_program::Picture;
using game_program::RunGame;

std::string Step(const std::string& what, int frame, int x, int y) {
    return "at frame " + std::to_string(frame) + " " + what + " " + At(x, y) + "\n";
}

// To the character page: the run set-up walk, the game intro's pages (two
// clicks each for five of them, one for the last) and character 5.
std::string ToTheCharacterPage() {
    std::string walk = game_program::WalkToTheRun();
    for (int i = 0; i < 10; ++i) walk += Step("click", 560 + 20 * i, 300, 150);
    return walk + Step("click", 790, 300, 150) + Step("click", 840, 74, 27);
}

// The lower card is centred at x 568 in a window 668 wide, so a line wider
// than 200 pixels runs out of the window on the right and shows as far to
// the left of the card: nothing white may stand in the strip left of it,
// while the card's own text is there.
TEST(ContentProgram, TheCharacterPageCardsKeepTheirLinesInsideTheWindow) {
    struct Stop {
        const char* name;
        int x, y;    // the pointer
        int y1, y2;  // the card's lines
    };
    const Stop stops[] = {
        {"difficulty_card", 215, 319, 230, 300},  // over the difficulty button: lines wrapped at 228
        {"background_card", 250, 200, 245, 300},  // over nothing: the background's card, wrapped at 201
    };
    // One walk: the pointer moved to each stop in turn, pictured 20 frames
    // after each move.
    std::string walk = ToTheCharacterPage();
    std::vector<int> frames;
    for (const Stop& s : stops) {
        int moved = 850 + 30 * (int)frames.size();
        walk += Step("move", moved, s.x, s.y);
        frames.push_back(moved + 20);
    }
    std::string picture = game_program::Home("character_cards") + ".png";
    std::string record = game_program::Home("character_cards") + ".vis";
    for (int f : frames) std::remove(game_program::PictureAt(picture, f).c_str());
    EXPECT_EQ(RunGame("character_cards", walk + "at frame 1000 end\n", frames.back(), picture,
                      game_program::kTwoBitSave, "KV_VISIBILITY='" + record + "' " + game_program::PicturesAt(frames)),
              0)
        << Log("character_cards");
    for (size_t i = 0; i < std::size(stops); ++i) {
        const Stop& s = stops[i];
        Picture p;
        ASSERT_TRUE(p.Load(game_program::PictureAt(picture, frames[i]))) << s.name;
        EXPECT_GT(p.Count(0xFFFFFF, 490, s.y1, 645, s.y2), 50) << s.name << ": the card's text";
        EXPECT_EQ(p.Count(0xFFFFFF, 440, s.y1, 466, s.y2), 0) << s.name << ": a line wider than the window allows";
    }

    // The background's card (482 to 638, from row 194): its text's last
    // line stands clear of the picture's panel below it, whose light border
    // runs the card's width; no row of the line, nor the rows beside it,
    // is such a border.
    Picture card;
    ASSERT_TRUE(card.Load(game_program::PictureAt(picture, frames[1])));
    int lowest = -1, top = -1;
    std::ifstream lines(game_program::PictureAt(record, frames[1]));
    for (std::string line; std::getline(lines, line);) {
        int x1, y1, x2, y2;
        if (std::sscanf(line.c_str(), "text %d %d %d %d FFFFFF", &x1, &y1, &x2, &y2) != 4 || x1 < 460 || y1 < 260) continue;
        if (y2 > lowest) lowest = y2, top = y1;
    }
    ASSERT_GT(lowest, 0) << "no line of the background's text";
    // Window rows to room rows: 20 less.
    for (int y = top - 20 - 1; y <= lowest - 20 + 1; ++y)
        EXPECT_LT(card.Count(0xFFFFFF, 484, y, 636, y), 140) << "a border runs through the last line at row " << y;
}

// On the newspaper the row under the pointer has a dark ring around it, and
// no other row has; the ring goes round the row's caption, a row of the
// row's own ground between the caption's last row and the ring's foot (the
// captions are black on the paper but for the customised run's, white on its
// dark bar).
TEST(ContentProgram, TheNewspaperRingsTheRowUnderThePointer) {
    const int tops[] = {117, 145, 175, 202};
    // One walk: the pointer on each row in turn, pictured 18 frames after
    // each move.
    std::string walk = game_program::ToTheMenu() + Step("click", 200, 79, 233) + Step("click", 230, 300, 231);
    std::vector<int> frames;
    for (int row = 0; row < 4; ++row) {
        walk += Step("move", 300 + 30 * row, 560, tops[row] + 8);
        frames.push_back(318 + 30 * row);
    }
    std::string picture = game_program::Home("newspaper_ring") + ".png";
    for (int f : frames) std::remove(game_program::PictureAt(picture, f).c_str());
    ASSERT_EQ(RunGame("newspaper_ring", walk + "at frame 500 end\n", frames.back(), picture,
                      game_program::kTwoBitSave, game_program::PicturesAt(frames)),
              0)
        << Log("newspaper_ring");
    for (int hovered = 0; hovered < 4; ++hovered) {
        Picture p;
        ASSERT_TRUE(p.Load(game_program::PictureAt(picture, frames[hovered])));
        // The ring's right side, right of the button (whose hover veil
        // lies over the rest of the ring).
        for (int r = 0; r < 3; ++r) {
            int dark = p.Count(0x000000, 577, tops[r] + 4, 578, tops[r] + 14);
            if (r == hovered) EXPECT_GT(dark, 14) << "row " << r << " under the pointer";
            else EXPECT_EQ(dark, 0) << "row " << r << " with the pointer on row " << hovered;
        }
        // The ring's foot, down its right side; the row above the foot's
        // two rows holds none of the caption's ink (left of the pointer,
        // which rests at x 560).
        int foot = tops[hovered] + 4;
        while (foot < tops[hovered] + 40 && p.Count(0x000000, 577, foot + 1, 577, foot + 1) > 0) ++foot;
        const uint32_t ink = hovered == 3 ? 0xFFFFFF : 0x000000;
        EXPECT_EQ(p.Count(ink, 300, foot - 2, 545, foot - 2), 0)
            << "row " << hovered << ": the caption runs into its ring's foot at row " << foot - 1;
    }
}

}  // namespace
