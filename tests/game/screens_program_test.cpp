// The road from the start to the endless run's town map as a new player
// meets it in the real program, every stop held to the visibility check
// the visibility check cannot make from its record alone: the opening
// before the title is not an empty screen, no placeholder label shows, the
// numbers (the stat panel's stamina and reason), the hub's BODY and WITS
// captions and the log's newest line keep their letters apart,
// and the old god's card heads its picture with the god's name and writes a
// subtitle of its own under the name; the map's stage picture is one. Every
// stop is held to the whole-screen checks too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameProgram.h"
#include "VisibilityCheck.h"
#include "WalkPicture.h"

namespace {

using game_program::Log;
using game_program::Picture;
using game_program::RunGame;

// A stop of the walk: what it shows, the frame pictured, and whether a
// page lies over the whole screen there, hiding texts the record holds
// from the screen under it (their lines are not judged).
struct Stop {
    const char* what;
    int frame;
    bool page = false;
};

TEST(ScreensProgram, TheRoadToTheEndlessMapShowsEveryScreenWhole) {
    // The opening (no click: frame 65, its glyphs typing), the display
    // page and the newspaper, the circle's run mode page and its circle, the god card, the
    // town with the hub beside it, the endless map, and downtown's general
    // store (the map's downtown button, then its action), the pointer first
    // on its discount and then on its first shelf, whose detail shows.
    const Stop stops[] = {{"the opening", 65},       {"the display page", 210}, {"the newspaper", 270},
                          {"the run mode page", 900}, {"the summoning circle", 1060}, {"the god card", 1120, true},    {"the town", 1200},
                          {"the endless map", 1750}, {"the general store", 1830}, {"the store's first shelf hovered", 1845}};
    std::vector<int> frames;
    for (const Stop& s : stops) frames.push_back(s.frame);
    // The walk's clicks past the opening come from frame 70 on.
    const std::string name = "screens_road", base = game_program::Home(name);
    const std::string walk =
        game_program::EndlessMapWalk() + game_program::Clicks({{1760, {339, 179}}, {1790, {70, 236}}}) + "at frame 1835 move " +
        game_program::At(60, 99) + "\nat frame 1850 end\n";
    ASSERT_EQ(RunGame(name, walk, 1850, base + ".png", game_program::kEndlessSave,
                      "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt(frames)),
              0)
        << Log(name);
    EXPECT_EQ(Log(name).find("ERROR"), std::string::npos) << Log(name);
    for (const Stop& stop : stops) {
        Picture p;
        ASSERT_TRUE(p.Load(game_program::PictureAt(base + ".png", stop.frame))) << stop.what;
        const visibility_check::Screen screen{p.w, p.h, p.Rgb()};
        const std::vector<visibility_check::Box> boxes =
            visibility_check::ReadRecord(game_program::PictureAt(base + ".vis", stop.frame));
        // The room's part of the window, under the strip the view shows
        // above the room.
        EXPECT_FALSE(visibility_check::Blank(screen, 0, 20, screen.w, screen.h)) << stop.what << ": an empty screen";
        for (const std::string& u : visibility_check::PlaceholderLabels(screen))
            ADD_FAILURE() << stop.what << ": a placeholder label: " << u;
        for (const std::string& u : visibility_check::RunTogether(screen, boxes, true))
            ADD_FAILURE() << stop.what << ": letters run together: " << u;
        if (!stop.page)
            for (const std::string& u : visibility_check::Smeared(screen, boxes))
                ADD_FAILURE() << stop.what << ": a bold text's letters run together: " << u;
        if (!stop.page)
            for (const std::string& u : visibility_check::OnALineOfTheirColour(screen, boxes))
                ADD_FAILURE() << stop.what << ": a text on its plate's border: " << u;
        game_program::ExpectWholeScreen(stop.what, screen, game_program::PictureAt(base + ".vis", stop.frame),
                                        [](const visibility_check::Box&) { return false; });
    }

    // The hub's attribute captions and the log's newest line, drawn bold
    // (twice a pixel apart), keep their letters apart.
    {
        Picture town;
        ASSERT_TRUE(town.Load(game_program::PictureAt(base + ".png", 1200)));
        const visibility_check::Screen screen{town.w, town.h, town.Rgb()};
        std::vector<visibility_check::Box> captions;
        int newest = 0;
        for (const visibility_check::Box& b : visibility_check::ReadRecord(game_program::PictureAt(base + ".vis", 1200))) {
            if (b.text && (visibility_check::TextBody(b) == "\"BODY\"" || visibility_check::TextBody(b) == "\"WITS\""))
                captions.push_back(b);
            // The log's newest line, bold at the foot of the play column.
            if (b.text && b.y1 >= 340 && visibility_check::TextBody(b).find("Strength") != std::string::npos)
                captions.push_back(b), ++newest;
        }
        EXPECT_EQ(captions.size() - newest, 4u) << "the two captions, each drawn twice";
        EXPECT_EQ(newest, 2) << "the log's newest line, drawn twice";
        for (const std::string& u : visibility_check::RunTogether(screen, captions))
            ADD_FAILURE() << "the town: a caption's letters run together: " << u;
    }

    // The god card: the name, and under it a subtitle that is not the name
    // again; the card's light strip (room 334 to 498, 26 to 56) carries
    // dark writing.
    std::vector<visibility_check::Box> card = visibility_check::ReadRecord(game_program::PictureAt(base + ".vis", 1120));
    std::string title, subtitle;
    for (const visibility_check::Box& b : card) {
        if (!b.text || b.x1 > 20) continue;
        if (b.y1 >= 20 && b.y1 < 30) title = visibility_check::TextBody(b);
        if (b.y1 >= 36 && b.y1 < 46) subtitle = visibility_check::TextBody(b);
    }
    EXPECT_EQ(title, "\"GOIZO\"");
    EXPECT_NE(subtitle, "") << "no subtitle under the name";
    EXPECT_NE(subtitle, title) << "the subtitle repeats the name";
    Picture god;
    ASSERT_TRUE(god.Load(game_program::PictureAt(base + ".png", 1120)));
    EXPECT_GT(god.Count(0x000000, 334, 26, 498, 56), 60) << "the card's header strip is empty";

    // The circle's typed message stands on the plain ground above the
    // chalk circle: its box and eight pixels round it hold its white and
    // the ground only.
    Picture circle;
    ASSERT_TRUE(circle.Load(game_program::PictureAt(base + ".png", 1060)));
    int messages = 0;
    for (const visibility_check::Box& b : visibility_check::ReadRecord(game_program::PictureAt(base + ".vis", 1060))) {
        if (!b.text || visibility_check::TextBody(b).rfind("\"Goizo", 0) != 0) continue;
        ++messages;
        // Window box to room box: the view starts a pixel right of the
        // window's left edge and 20 rows above the room.
        EXPECT_EQ(circle.Colours(b.x1 - 7, b.y1 - 28, b.x2 + 8, b.y2 - 13), 2) << "the message runs over the chalk: " << b.what;
    }
    EXPECT_GT(messages, 0) << "no message on the circle";

    // The endless map's stage picture, the book's left page (room 100 to
    // 300, 3 to 163): a picture, not a blank plate.
    Picture map;
    ASSERT_TRUE(map.Load(game_program::PictureAt(base + ".png", 1750)));
    EXPECT_GT(map.Colours(103, 6, 297, 160), 1) << "the map's picture is a blank plate";
    // The storage button's caption stands clear of its plate's top border:
    // the row over its box holds none of the caption's black.
    int stored = 0;
    for (const visibility_check::Box& b : visibility_check::ReadRecord(game_program::PictureAt(base + ".vis", 1750))) {
        if (!b.text || visibility_check::TextBody(b) != "\"STOREDCARDS\"") continue;
        ++stored;
        EXPECT_EQ(map.Count(0x000000, b.x1 + 1, b.y1 - 21, b.x2, b.y1 - 21), 0) << "the caption touches its plate's top: " << b.what;
    }
    EXPECT_GT(stored, 0) << "no storage caption";
}

}  // namespace
