// The extras tab as a player meets it in the real program: from the title
// menu's "extra" through the main page's help, the achievements page with a
// tile picked and pinned to a tracking slot (the bar of the slots in line
// with the panels above it), the endings gallery on its first page and a
// page on (the ring fitting the cell it marks), the credits rolling, both
// codices with a page under the pointer and the mystery endings page, then
// the progress reset armed and confirmed, which erases the stored progress
// and restarts the game. Every control and text on each page stands out,
// and each page is held to the whole-screen checks, its left half composed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "GameProgram.h"
#include "VisibilityCheck.h"
#include "WalkPicture.h"
#include "game/ProgressTokens.h"

namespace {

using game_program::At;
using game_program::Log;
using game_program::PictureAt;

std::string Step(int frame, const char* what, int x, int y) {
    return "at frame " + std::to_string(frame) + " " + what + " " + At(x, y) + "\n";
}

// A save with every odd achievement row and the first ten endings recorded,
// and one tile earned in a run not recorded yet ("yes").
std::string ProgressSave(const char* look = game_program::kTwoBitSave) {
    std::string save = std::string(look) + "[achievement]\n";
    for (int r = 1; r <= 11; ++r)
        for (int c = 0; c <= 8; ++c)
            if (*kv_token::kAchiev[r][c])
                save += std::to_string(r) + "," + std::to_string(c) + "=\"" + (r % 2 ? kv_token::kAchiev[r][c] : "") + "\"\n";
    save += "2,3=\"yes\"\n";
    for (int n = 1; n <= 10; ++n) save += std::to_string(n) + "=\"" + kv_token::kEnding[n] + "\"\n";
    return save;
}

// The credits stay up for a few frames only: wrapping the whole roll is the
// dearest text of the game, and each frame draws it anew.
struct Page {
    const char* name;
    int frame;
};
constexpr Page kPages[] = {
    {"main", 222}, {"achievements", 254}, {"gallery-first", 278}, {"gallery", 292}, {"credits", 314},
    {"enemy", 382}, {"events", 422}, {"mystery", 472}, {"armed", 502},
};

// From the title menu's "extra" through every page to the reset, armed and
// confirmed.
std::string ExtrasWalk() {
    return game_program::ToTheMenu() + Step(200, "click", 79, 273) + Step(215, "move", 400, 94) +
           Step(230, "click", 400, 77) + Step(240, "click", 26 * 3 + 250, 26 * 2 + 6) +
           Step(246, "click", 642, 322) + Step(260, "click", 645, 58) + Step(270, "click", 400, 128) + Step(280, "click", 350, 23) +
           Step(300, "click", 650, 22) + Step(310, "click", 400, 60) + Step(316, "click", 471, 281) +
           Step(360, "click", 400, 111) + Step(372, "move", 327, 63) + Step(390, "click", 471, 281) +
           Step(400, "click", 400, 94) + Step(412, "move", 395, 63) + Step(430, "click", 471, 281) +
           Step(440, "click", 400, 145) + Step(455, "click", 373, 42) + Step(480, "click", 650, 22) +
           Step(490, "click", 400, 196) + Step(496, "move", 528, 145) + Step(510, "click", 528, 145) +
           "at frame 540 end\n";
}

// Page `p` of the walk recorded at `base`, as both walks check it: its
// picture loaded into `picture` and `screen`, every box of the page seen and
// the whole-screen checks held, and the half left of its panels drawn (the
// achievements' and the gallery's stood black there). The page's boxes; none,
// with a failure, when its picture cannot be read.
std::vector<visibility_check::Box> ExpectPageSeen(const std::string& base, const Page& p, game_program::Picture& picture,
                                                  visibility_check::Screen& screen) {
    if (!picture.Load(PictureAt(base + ".png", p.frame))) {
        ADD_FAILURE() << p.name << ": no picture";
        return {};
    }
    screen = visibility_check::Screen{picture.w, picture.h, picture.Rgb()};
    std::vector<visibility_check::Box> boxes = visibility_check::ReadRecord(PictureAt(base + ".vis", p.frame));
    // The title menu still asks about its own panel's hover boxes down the
    // left, which the pages cover; the pages' own start at x 236.
    std::erase_if(boxes, [](const visibility_check::Box& b) { return b.x1 < 200; });
    EXPECT_FALSE(boxes.empty()) << p.name;
    for (const std::string& u : visibility_check::Unseen(screen, boxes)) ADD_FAILURE() << p.name << ": cannot be seen: " << u;
    game_program::ExpectWholeScreen(p.name, screen, PictureAt(base + ".vis", p.frame),
                                    [](const visibility_check::Box& b) { return !b.plate && b.x1 < 200; });
    EXPECT_FALSE(visibility_check::Blank(screen, 0, 21, 170, 356)) << p.name << ": the page's left half is empty";
    return boxes;
}

TEST(ExtrasProgram, EveryPageOfTheExtrasTabAndTheResetAsAPlayerMeetsThem) {
    std::string walk = ExtrasWalk();
    const std::string name = "extras_tab", base = game_program::Home(name);
    std::vector<int> frames;
    for (const Page& p : kPages) frames.push_back(p.frame);
    std::string environment = "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt(frames);
    ASSERT_EQ(game_program::RunGame(name, walk, 540, base + ".png", ProgressSave(), environment), 0) << Log(name);
    const std::string log = Log(name);
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    EXPECT_EQ(log.find("not built yet: option_tab_achievements"), std::string::npos) << log;
    for (const Page& p : kPages) {
        game_program::Picture picture;
        visibility_check::Screen screen;
        const std::vector<visibility_check::Box> boxes = ExpectPageSeen(base, p, picture, screen);
        if (boxes.empty()) continue;
        if (std::string(p.name) == "main") {
            // The help under the pointer (the event codex's) stands on its
            // plate line by line: the plate shows on both sides of each line
            // (the record's boxes are in window pixels).
            int lines = 0;
            for (const visibility_check::Box& b : boxes) {
                if (!b.text || b.y1 < 224 || b.y2 > 286 || b.what.find(" 000000 ") == std::string::npos) continue;
                ++lines;
                const int mid = (b.y1 + b.y2) / 2;
                EXPECT_EQ(screen.At(b.x1 - 2, mid), 0xFFFFFFu) << "the help's plate ends right of its line: " << b.what;
                EXPECT_EQ(screen.At(b.x2 + 1, mid), 0xFFFFFFu) << "the help's plate ends left of its line's end: " << b.what;
            }
            EXPECT_GE(lines, 2) << "the help is drawn";
            // The reset button above the help ends before the help's first
            // line: that line's top row shows the light plate between its
            // letters, not the dark button.
            int top = 1 << 30;
            for (const visibility_check::Box& b : boxes)
                if (b.text && b.y1 >= 224 && b.y2 <= 286 && b.what.find(" 000000 ") != std::string::npos) top = std::min(top, b.y1);
            int light = 0;
            for (int x = 340; x < 478 && top < (1 << 30); ++x) light += screen.At(x, top) == 0xFFFFFFu;
            EXPECT_GT(light, 20) << "the help's first line is cut by the reset button";
            // Nothing is armed yet: the reset's confirmation button is
            // covered in the ground's black, no grey button to press.
            EXPECT_LT(picture.Count(0x555555, 512, 129, 545, 162), 100) << "an unarmed confirmation button shows";
        }
        if (std::string(p.name) == "mystery") {
            // The chosen tab (2) is ringed, its number still on its own
            // ground: inside it the ground of the unchosen tab 3 shows about
            // as much as inside tab 3 itself.
            const uint32_t ground = picture.Rgb()[(size_t)((38 + 20) * picture.h / 356) * picture.w + (391 - 1) * picture.w / 668];
            int chosen = picture.Count(ground, 369, 38, 380, 49), other = picture.Count(ground, 391, 38, 402, 49);
            EXPECT_GT(other, 40) << "tab 3's ground";
            EXPECT_GT(chosen * 10, other * 7) << "the chosen tab's marker hides its number's ground";
            // Each mystery's name heads its list bold, drawn again a pixel
            // right: the copy keeps its letters apart (in the body font it
            // closed their gaps and the name read as one blot).
            int bold = 0;
            for (size_t i = 0; i < boxes.size(); ++i)
                for (size_t j = i + 1; j < boxes.size(); ++j) {
                    const visibility_check::Box &a = boxes[i], &b = boxes[j];
                    if (!a.text || !b.text || a.y1 != b.y1 || visibility_check::TextBody(a) != visibility_check::TextBody(b)) continue;
                    ++bold;
                    for (const std::string& u : visibility_check::RunTogether(screen, {b}))
                        ADD_FAILURE() << "a mystery's name runs its letters together: " << u;
                }
            EXPECT_GE(bold, 4) << "the tab's names, each with its bold copy";
        }
        if (std::string(p.name) == "gallery") {
            // The ring over the chosen ending (2, collected) fits its cell:
            // it stands as far from the ending's icon on the right as on the
            // left (at the cell's corner, 18 pixels wide over a 16-pixel cell,
            // it ran on into the gap and the next cell), and the next cell
            // keeps its own look.
            game_program::Picture first;
            ASSERT_TRUE(first.Load(PictureAt(base + ".png", 278)));
            auto black = [](const game_program::Picture& q, int x, int y) { return q.Count(0x000000, x, y, x, y) == 1; };
            int rx1 = 1 << 30, rx2 = -1, ix1 = 1 << 30, ix2 = -1;
            for (int y = 54; y <= 74; ++y)
                for (int x = 337; x <= 353; ++x) {
                    if (black(picture, x, y) && !black(first, x, y)) rx1 = std::min(rx1, x), rx2 = std::max(rx2, x);
                    if (black(first, x, y)) ix1 = std::min(ix1, x), ix2 = std::max(ix2, x);
                }
            ASSERT_GE(rx2, 0) << "no ring over ending 2";
            ASSERT_GE(ix2, 0) << "no icon of ending 2";
            EXPECT_EQ(ix1 - rx1, rx2 - ix2) << "the ring (" << rx1 << " to " << rx2 << ") is not centred on the icon ("
                                            << ix1 << " to " << ix2 << ")";
            for (int y = 56; y <= 73; ++y)
                for (int x = 355; x <= 369; ++x)
                    EXPECT_EQ(black(picture, x, y), black(first, x, y)) << "the ring reaches into ending 3's cell at " << x << ", " << y;
        }
        if (std::string(p.name) != "achievements") continue;
        // The tracking bar stands in the right-hand column, its left edge
        // the panels' above it (it stood 8 pixels out past them).
        auto left = [&](int y) {
            for (int x = 475; x < 520; ++x)
                if (picture.Count(0xFFFFFF, x, y, x, y) == 1) return x;
            return -1;
        };
        EXPECT_EQ(left(322), left(250)) << "the tracking bar's left edge and the details panel's";
        EXPECT_EQ(left(322), left(60)) << "the tracking bar's left edge and the count's panel's";
        // Rows 9 to 11 have no column 0: where their tile would stand the
        // screen shows no light plate a player would read as an empty tile,
        // while the plate still shows between the tiles above.
        for (int row = 9; row <= 11; ++row)
            EXPECT_EQ(picture.Count(0xFFFFFF, 242, 26 * row - 2, 258, 26 * row + 14), 0) << "row " << row << ", column 0";
        EXPECT_GT(picture.Count(0xFFFFFF, 236, 20, 239, 200), 0) << "the plate left of column 0";
        // The first tracking slot holds the picked tile's description: its
        // first letter shows in the slot's box (the record is in window
        // pixels, 20 below and 1 left of the room's).
        std::vector<visibility_check::Box> pinned;
        for (const visibility_check::Box& b : boxes)
            if (b.text && b.x1 >= 635 && b.x1 < 647 && b.y1 >= 334 && b.y1 < 340) pinned.push_back(b);
        ASSERT_EQ(pinned.size(), 1u) << "the pinned slot's letter is drawn";
        for (const std::string& u : visibility_check::Unseen(screen, pinned)) ADD_FAILURE() << "the pinned letter: " << u;
        for (const std::string& u : visibility_check::InkGone(screen, pinned)) ADD_FAILURE() << "the pinned letter: " << u;
    }
    // The reset erased the recorded progress and the game started again.
    std::ifstream in(base + "/KELDRAVEN/save.ekr", std::ios::binary);
    std::string save((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(save.find(kv_token::kAchiev[1][1]), std::string::npos) << save;
    EXPECT_EQ(save.find(kv_token::kEnding[1]), std::string::npos) << save;
    EXPECT_NE(save.find("bit="), std::string::npos) << "the settings stay: " << save;
}

// Every page of the extras tab in the one-bit look a new save starts in, up
// to the reset armed: every control and text stands out, the whole-screen
// checks hold, and no placeholder is drawn.
TEST(ExtrasProgram, EveryPageOfTheExtrasTabInTheOneBitLook) {
    std::string walk = ExtrasWalk();
    walk = walk.substr(0, walk.find("at frame 510 ")) + "at frame 505 end\n";
    const std::string name = "extras_tab_1bit", base = game_program::Home(name);
    std::vector<int> frames;
    for (const Page& p : kPages) frames.push_back(p.frame);
    std::string environment = "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt(frames);
    ASSERT_EQ(game_program::RunGame(name, walk, 505, base + ".png", ProgressSave(game_program::kOneBitSave), environment), 0)
        << Log(name);
    EXPECT_EQ(Log(name).find("ERROR"), std::string::npos) << Log(name);
    for (const Page& p : kPages) {
        game_program::Picture picture;
        visibility_check::Screen screen;
        ExpectPageSeen(base, p, picture, screen);
    }
}

}  // namespace
