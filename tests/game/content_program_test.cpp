// The placeholder content as the player meets it in the real program: the
// character page's cards keep their wrapped lines inside the window, and the
// newspaper shows a hollow ring around the row under the pointer.
#include <cstdio>

#include <string>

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
    for (const Stop& s : stops) {
        std::string picture = game_program::Home(s.name) + ".png";
        std::remove(picture.c_str());
        std::string walk = ToTheCharacterPage() + Step("move", 850, s.x, s.y) + "at frame 900 end\n";
        EXPECT_EQ(RunGame(s.name, walk, 870, picture), 0)
            << s.name << "\n" << Log(s.name);
        Picture p;
        ASSERT_TRUE(p.Load(picture)) << s.name;
        EXPECT_GT(p.Count(0xFFFFFF, 490, s.y1, 645, s.y2), 50) << s.name << ": the card's text";
        EXPECT_EQ(p.Count(0xFFFFFF, 440, s.y1, 466, s.y2), 0) << s.name << ": a line wider than the window allows";
    }
}

// On the newspaper the row under the pointer has a dark ring around it, and
// no other row has.
TEST(ContentProgram, TheNewspaperRingsTheRowUnderThePointer) {
    const int tops[] = {117, 145, 175};
    std::string picture = game_program::Home("newspaper_ring") + ".png";
    for (int hovered = 0; hovered < 3; ++hovered) {
        std::remove(picture.c_str());
        std::string walk = game_program::ToTheMenu() + Step("click", 200, 79, 233) + Step("click", 230, 300, 231) +
                           Step("move", 300, 560, tops[hovered] + 8) + "at frame 400 end\n";
        ASSERT_EQ(RunGame("newspaper_ring", walk, 318, picture), 0) << Log("newspaper_ring");
        Picture p;
        ASSERT_TRUE(p.Load(picture));
        // The ring's right side, right of the button (whose hover veil
        // lies over the rest of the ring).
        for (int r = 0; r < 3; ++r) {
            int dark = p.Count(0x000000, 577, tops[r] + 4, 578, tops[r] + 14);
            if (r == hovered) EXPECT_GT(dark, 14) << "row " << r << " under the pointer";
            else EXPECT_EQ(dark, 0) << "row " << r << " with the pointer on row " << hovered;
        }
    }
}

}  // namespace
