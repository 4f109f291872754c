// The in-run screens as a new player meets them at the default full screen
// (1920 x 1080 at scale 2), played from the title: what each screen shows
// where a first run found it unreadable.
#include <gtest/gtest.h>

#include <string>

#include "FullScreenPlay.h"
#include "GameProgram.h"

namespace {

using game_program::Log;
using game_program::PictureAt;

constexpr uint32_t kBlack = 0x000000, kField = 0x555555, kWhite = 0xFFFFFF;

// The developer mode (Ctrl+Shift+H on the title, its overlay hidden again
// by Ctrl+J), so that the town's down arrow sets up its test fight.
const char* const kDeveloperMode =
    "at frame 150 key control down\nat frame 150 key shift down\nat frame 152 key H tap\n"
    "at frame 156 key shift up\nat frame 158 key J tap\nat frame 160 key control up\n";

// The side menu's stamina and reason numbers under their names, in the
// town's ITEMS, SPELLS, ALLIES AND PERKS and STATUS tabs and over the test
// fight's intro, which leaves both at 1: each number stands black on a
// light plate (on the dark field only its white outline showed, a hollow
// shape filled with the field), and the portrait's marks for low stamina
// and reason stand clear of the REASON caption.
TEST(InRunScreensProgram, TheStaminaAndReasonNumbersReadOnEveryTab) {
    const std::string name = "inrun_stats", base = game_program::Home(name);
    std::string walk = game_program::CircleWalk() + kDeveloperMode +
                       game_program::Clicks({{1110, {522, 308}}, {1130, {542, 308}}, {1150, {582, 308}}, {1170, {562, 308}}}) +
                       "at frame 1200 key down tap\nat frame 1245 end\n";
    const int tabs[] = {1128, 1148, 1168, 1199}, fight = 1240;
    ASSERT_EQ(game_program::RunGame(name, full_screen::Walk(walk), 1245, base + ".png", full_screen::kSave,
                                    game_program::PicturesAt({1128, 1148, 1168, 1199, fight})),
              0)
        << Log(name);
    EXPECT_EQ(Log(name).find("ERROR"), std::string::npos) << Log(name);
    const char* what[] = {"ITEMS", "SPELLS", "ALLIES AND PERKS", "STATUS", "the fight"};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(what[i]);
        full_screen::Picture p;
        ASSERT_TRUE(p.Load(PictureAt(base + ".png", i < 4 ? tabs[i] : fight)));
        // Stamina left at x 522, reason right-aligned to x 654, row 198.
        EXPECT_GT(p.Count(kBlack, 522, 198, 538, 203), 20) << "the stamina number";
        EXPECT_EQ(p.Count(kField, 521, 197, 538, 204), 0) << "the dark field shows through the stamina number";
        EXPECT_GT(p.Count(kBlack, 638, 198, 654, 203), 20) << "the reason number";
        EXPECT_EQ(p.Count(kField, 638, 197, 655, 204), 0) << "the dark field shows through the reason number";
    }
    // Over the fight both meters are low: the portrait's marks are drawn,
    // and none of their white stands on the grey REASON caption.
    full_screen::Picture low;
    ASSERT_TRUE(low.Load(PictureAt(base + ".png", fight)));
    EXPECT_GT(low.Count(kWhite, 560, 189, 620, 204), 20) << "the low meters' marks";
    EXPECT_EQ(low.Count(kWhite, 618, 189, 656, 196), 0) << "a mark covers the REASON caption";
}

}  // namespace
