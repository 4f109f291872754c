// The way home as the player meets it in the real program, from the title:
// the town's "home" opens the mailbox, whose "continue" opens the apartment;
// its first entry completes the run's set-up; the drawer opens; the bath is
// taken warm and brings the apartment back, and a second bath is refused.
// Each pictured screen is held to the whole-screen checks.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "GameProgram.h"
#include "WalkPicture.h"

namespace {

using game_program::Clicks;
using game_program::Log;
using game_program::Picture;
using game_program::RecordTexts;
using game_program::RunGame;

// In both looks the town before "home", the mailbox and the apartment are
// drawn, and every text and control over them stands out.
TEST(ApartmentProgram, HomeLeadsThroughTheMailboxToTheApartmentItsDrawerAndItsBath) {
    // "home" at 1200; "continue" at 1250; the drawer at 1300 (the pointer
    // stays on it); the bath at 1330, "warm" at 1380; the bath again at 1440.
    std::string walk = game_program::CircleWalk() +
                       Clicks({{1200, {88, 17}}, {1250, {417, 189}}, {1300, {334, 148}}, {1330, {36, 208}},
                               {1380, {36, 208}}, {1440, {36, 208}}}) +
                       "at frame 1470 end\n";
    const std::string oneBit = game_program::kOneBitSave;
    for (const auto& [look, save] :
         {std::pair<std::string, std::string>{"", game_program::kTwoBitSave}, {"_onebit", oneBit}}) {
        SCOPED_TRACE(look.empty() ? "two-bit" : "one-bit");
        const std::string name = "apartment_road" + look, base = game_program::Home(name);
        std::string environment = "KV_VISIBILITY='" + base + ".vis' KV_SCREENSHOT_AT='1190,1240,1320,1370,1460' ";
        ASSERT_EQ(RunGame(name, walk, 1470, base + ".png", save, environment), 0) << Log(name);
        std::string log = Log(name);
        EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
        // The first entry's set-up ran once: one line of it for the whole road.
        size_t first = log.find("item randomization: 0");
        ASSERT_NE(first, std::string::npos) << log;
        EXPECT_EQ(log.find("item randomization", first + 1), std::string::npos) << log;
        EXPECT_NE(log.find("events shuffled in!"), std::string::npos) << log;

        // The mailbox: the ordinary mail and its light "continue".
        EXPECT_NE(RecordTexts(base + "_1240.vis").find("Bills, flyers"), std::string::npos)
            << RecordTexts(base + "_1240.vis");
        Picture mailbox;
        ASSERT_TRUE(mailbox.Load(base + "_1240.png"));
        EXPECT_GT(mailbox.Count(0xFFFFFF, 336, 183, 498, 196), 1200) << "the continue button";
        // The apartment, the drawer open under the pointer: its caption.
        std::string room = RecordTexts(base + "_1320.vis");
        EXPECT_NE(room.find("YOUR APARTMENT"), std::string::npos) << room;
        EXPECT_NE(room.find("Close the drawer"), std::string::npos) << room;
        Picture apartment;
        ASSERT_TRUE(apartment.Load(base + "_1320.png"));
        EXPECT_GT(apartment.Count(0xFFFFFF, 4, 200, 69, 265), 1500) << "the nine light buttons";
        EXPECT_GT(apartment.Count(0x000000, 315, 136, 354, 161), 600) << "the open drawer";
        // The bath, clean water: its three temperatures and the bottle.
        std::string bath = RecordTexts(base + "_1370.vis");
        EXPECT_NE(bath.find("The tub fills"), std::string::npos) << bath;
        Picture tub;
        ASSERT_TRUE(tub.Load(base + "_1370.png"));
        EXPECT_GT(tub.Count(0xFFFFFF, 4, 200, 69, 241), 700) << "the bath's four light buttons";
        // "warm" brought the apartment back; the second bath is refused with
        // its line, and the apartment stays.
        std::string after = RecordTexts(base + "_1460.vis");
        EXPECT_NE(after.find("YOUR APARTMENT"), std::string::npos) << after;
        EXPECT_NE(after.find("You have no time for a bath right now."), std::string::npos) << after;
        // The message popping up over the room's top crosses the window's
        // curtain there: the popup's edge, drawn after the curtain was asked
        // about, is no edge of its panel.
        for (int f : {1190, 1240, 1320, 1370, 1460})
            game_program::ExpectFrameWhole(base, f, [](const visibility_check::Box&) { return false; });
    }
}

}  // namespace
