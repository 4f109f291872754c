// The janitor mystery played from the title in the real program, seeded so
// that the board offers it in its first slot: the slot's title under the
// pointer, the quest's start with its two intro pages and its "begin", the
// town map with the stage book's first page and the progress tip, the walk
// downtown, its card, the option chosen and its outcome, the book's second page sending the player to the
// school, the school's two cards and the third and fourth pages, the walk
// into the mystery's own place, the boiler house, its card, and the fifth
// page. Each pictured screen is held to the visibility check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameProgram.h"
#include "VisibilityCheck.h"
#include "WalkPicture.h"

namespace mysteries1to6_program_test {
namespace {

using game_program::Clicks;

// The board's first slot, the start card's page arrow and its "begin", the
// map's tip's close box, its downtown, school and special place buttons,
// its investigate plate, a card's "move on" and the place of a card's first
// option (on a card of three options, its last).
constexpr std::pair<int, int> kFirstSlot{225, 78}, kNextPage{266, 233}, kBegin{394, 248}, kTipClose{378, 155},
    kDowntown{339, 180}, kSchool{318, 200}, kSpecial{360, 200}, kInvestigate{223, 258}, kMoveOn{256, 248},
    kFirstOption{106, 250};

// The town's road to the board (home, the mailbox's "continue", the
// apartment's case board, its introduction's button), the first slot
// pointed at, then chosen; the stages follow, each place's card about
// 120 frames after its "investigate".
std::string JanitorWalk() {
    return game_program::CircleWalk() +
           Clicks({{1200, {88, 17}}, {1250, {417, 189}}, {1310, {60, 232}}, {1380, {195, 247}}}) +
           "at frame 1405 move " + game_program::At(kFirstSlot.first, kFirstSlot.second) + "\n" +
           Clicks({{1420, kFirstSlot}, {1530, kNextPage}, {1600, kBegin},
                   // The map: the tip closed, downtown, its card's option and "move on".
                   {1680, kTipClose}, {1710, kDowntown}, {1740, kInvestigate}, {1880, kFirstOption}, {1950, kMoveOn},
                   // The second stage: the school, its card.
                   {2030, kSchool}, {2060, kInvestigate}, {2230, kMoveOn},
                   // The third: the school again, its card's first option and "move on".
                   {2370, kInvestigate}, {2500, kFirstOption}, {2570, kMoveOn},
                   // The fourth: the boiler house, its card.
                   {2660, kSpecial}, {2690, kInvestigate}, {2840, kMoveOn}}) +
           "at frame 2920 end\n";
}

TEST(Mysteries1to6Program, TheJanitorMysteryIsPlayedFromTheBoardThroughItsFirstFourStages) {
    const std::string name = "janitor_road", base = game_program::Home(name);
    const std::vector<int> frames = {1415, 1525, 1595, 1665, 1735, 1850, 1920, 2010, 2190, 2360, 2540, 2630, 2750, 2820, 2905};
    // Seed 77 offers the janitor as the board's first case (each fill of the
    // texts draws the eels' pronoun, so the seeds before it differ).
    std::string environment = game_program::Seed(77) + "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt(frames);
    ASSERT_EQ(game_program::RunGame(name, JanitorWalk(), 2920, base + ".png", game_program::kTwoBitSave, environment), 0)
        << game_program::Log(name);
    const std::string log = game_program::Log(name);
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    // No pending script or screen is met on the way.
    EXPECT_EQ(log.find("is not built yet: it is pending"), std::string::npos) << log;
    const auto [texts, shows, lacks] = game_program::WalkTextChecks(base);

    // The board: the first slot's title and its endings.
    shows(1415, "\"THE JANITOR'S LAST SHIFT\"");
    shows(1415, "\"ENDINGS FOUND: 0 / 5\"");
    // The quest's start, its first intro page, then its second.
    shows(1525, "Three pupils have gone missing");
    shows(1525, "\"BEGIN THE INVESTIGATION\"");
    shows(1595, "The janitor has worked at the");
    lacks(1595, "Three pupils have gone missing");
    // The map: the stage book's first page, the tip over it, the side quest
    // at the seaside with its count, the log's line of the new mystery.
    shows(1665, "The last missing girl");
    shows(1665, "Ask around DOWNTOWN who");
    shows(1665, "Go to the place marked on the map");
    shows(1665, "THE SEA-WASHED KEYS");
    shows(1665, "\"0 / 2\"");
    shows(1665, "A NEW MYSTERY BEGINS THE JANITOR'S LAST SHIFT!");
    // Downtown chosen: the tip gone, the plate names the place.
    lacks(1735, "Go to the place marked on the map");
    shows(1735, "\"Investigate Downtown\"");
    shows(1735, "You are here.");
    // Downtown's card and its three options; the one chosen burns the map,
    // then the map again on the book's second page.
    shows(1850, "\"YATSUHAKA-MURA\"");
    shows(1850, "\"Burn the map\"");
    shows(1920, "The map curls and screams in the");
    shows(1920, "\"Move on\"");
    shows(2010, "A shopkeeper saw her");
    shows(2010, "SCHOOL and look for him.");
    lacks(2010, "The last missing girl");
    // The school's card, then the third page, once the message of the
    // school's danger has left the top of the screen.
    shows(2190, "\"Move on\"");
    shows(2360, "The janitor's office is");
    shows(2360, "the SCHOOL once more.");
    lacks(2360, "A shopkeeper saw her");
    // The school's second card answers its option, and the fourth page
    // sends the player to the mystery's own place.
    shows(2540, "\"LUCK HELD\"");
    shows(2540, "\"Move on\"");
    shows(2630, "to THE BOILER HOUSE.");
    shows(2750, "\"THE BOILER HOUSE: INVESTIGATING\"");
    shows(2820, "\"Move on\"");
    shows(2820, "Without warning: FISH HEADS");
    // The fifth page, four stages done.
    shows(2905, "The boiler house is warm");
    shows(2905, "Find out DOWNTOWN who");

    for (int f : frames) {
        SCOPED_TRACE(f);
        // The message popup of the boiler house's card, logged as it is
        // dealt, lies over the top of the screen for a while, and over the
        // card's place badge under it.
        const bool popup = f == 2820;
        ASSERT_TRUE(game_program::ExpectFrameSeen(base, f, popup));
        EXPECT_EQ(texts(f).find("[LOC_"), std::string::npos) << "a grid row not written: " << texts(f);
    }
}

}  // namespace
}  // namespace mysteries1to6_program_test
