// The janitor mystery played from the title in the real program, seeded so
// that the board offers it in its first slot: the slot's title under the
// pointer, the quest's start with its two intro pages and its "begin", the
// town map with the stage book's first page and the progress tip, the walk
// downtown, its card, the option chosen and its outcome, the book's second page sending the player to the
// school, the school's two cards and the third and fourth pages, the walk
// into the mystery's own place, the boiler house, its card, and the fifth
// page. Each pictured screen is held to the visibility check.
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "GameProgram.h"
#include "SavedRun.h"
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
std::string JanitorStages() {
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
                   {2660, kSpecial}, {2690, kInvestigate}, {2840, kMoveOn}});
}

std::string JanitorWalk() { return JanitorStages() + "at frame 2920 end\n"; }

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
    shows(1665, "A NEW MYSTERY BEGINS: THE JANITOR'S LAST SHIFT!");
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

// The saved run holds the token of the one ending `flag` of mystery
// `mystery` (0 for the first) and an empty flag for each other ending of it.
void ExpectTheOneEnding(const std::string& saved, int mystery, const std::string& flag) {
    bool named = false;  // a flag of no ending of the mystery would ask for every one empty
    for (int k = kv_token::kMysteryFirst[mystery]; k < kv_token::kMysteryFirst[mystery + 1]; ++k) {
        const kv_token::MysteryToken& t = kv_token::kMystery[k];
        named = named || t.flag == flag;
        const std::string line = "\n" + std::string(t.flag) + "=\"" + (t.flag == flag ? t.token : "") + "\"";
        const size_t at = saved.find("\n" + std::string(t.flag) + "=");
        EXPECT_NE(saved.find(line), std::string::npos)
            << "the save holds " << (at == std::string::npos ? "no flag" : saved.substr(at + 1, saved.find('\n', at + 1) - at - 1))
            << " in place of " << line.substr(1);
    }
    EXPECT_TRUE(named) << flag << " is no ending of mystery " << mystery;
}

// The rest of the janitor's stages, to the fight in the boiler room: the
// fifth downtown (its thief caught), the sixth downtown again (its
// labyrinth walked), the seventh at the school (its smog run from), the
// map's "< SOLUTION >" plate, the solution card's "fight him" and the
// fight's opening line clicked away. The fight's wheel is open from 4640.
std::string ToTheJanitorFight() {
    return JanitorStages() + Clicks({{3000, kDowntown}, {3030, kInvestigate}, {3180, {256, 270}}, {3300, kMoveOn},
                                     {3400, kInvestigate}, {3570, {106, 268}}, {3690, kMoveOn},
                                     {3800, kSchool}, {3830, kInvestigate}, {4010, {381, 268}}, {4130, kMoveOn},
                                     {4260, kInvestigate}, {4410, {303, 260}}, {4580, {256, 144}}});
}

// A move of the fight's third tab ("DE"), from the extra column left of the
// wheel (its upper cell burns the boiler house, the one below it claws at
// the manhole), and "launch".
std::string StoryMove(int f, int row) {
    return Clicks({{f, {320, 237}}, {f + 10, {431, 216 + 21 * row}}, {f + 20, {317, 259}}});
}

// The janitor's fight ended as a player ends it in two of its ways, each
// on to the aftermath card, the closing card and the town: the boiler house
// burned (the fire's extra text on the closing card, the burned town among
// the town's troubles), played at the default full screen in one bit and
// saved at home, then continued; and the janitor run off down the manhole
// after four tries at its cover, in the window in two bits. Each ending
// sets its own flag, which the saved run keeps.
struct JanitorEnding {
    const char* name;
    bool fullScreen;
    char bits;
    std::string moves;  // from the fight's wheel on
    int frames;
    int aftermath, closing, town;  // frames that show them
    const char* aftermathTitle;
    const char* flag;
};
void PrintTo(const JanitorEnding& e, std::ostream* out) { *out << e.name; }

// From a closing card on frame f: "close the case", the town's news and
// its card's close box, home, the mailbox, the apartment's save button and
// its prompt's "save", each 40 frames after the one before (each screen is
// up 20 frames after its click); the prompt stands from f + 280.
std::string CloseAndSave(int f) {
    return Clicks({{f, {394, 247}}, {f + 60, {250, 20}}, {f + 100, {497, 176}}, {f + 140, {88, 17}}, {f + 180, {417, 189}},
                   {f + 220, {36, 256}}, {f + 260, {370, 273}}});
}

std::vector<JanitorEnding> JanitorEndings() {
    std::string manhole;
    for (int turn = 0; turn < 4; ++turn) manhole += StoryMove(4650 + 150 * turn, 1);
    return {
        // The burn, "leave", "continue", "close the case", the town's news
        // and its card's close box, home, the mailbox, the apartment's save
        // button and its prompt's "save".
        {"janitor_fire", true, '1',
         StoryMove(4650, 0) + Clicks({{4800, {400, 250}}, {4960, {303, 260}}}) + CloseAndSave(5060),
         5400, 4950, 5050, 5150, "THE FIRE", "janitor_c"},
        {"janitor_ran", false, '2', manhole + Clicks({{5250, {400, 250}}, {5330, {303, 260}}, {5420, {394, 247}}}),
         5500, 5320, 5410, 5490, "HE RAN", "janitor_b"},
    };
}

// A play test of each ending (ctest runs them side by side).
class JanitorEndingProgram : public ::testing::TestWithParam<JanitorEnding> {};

INSTANTIATE_TEST_SUITE_P(Mysteries1to6, JanitorEndingProgram, ::testing::ValuesIn(JanitorEndings()),
                         [](const ::testing::TestParamInfo<JanitorEnding>& info) { return std::string(info.param.name); });

TEST_P(JanitorEndingProgram, TheFightEndsThroughTheAftermathAndClosingCardsInTheTownAndTheRunKeepsTheEnding) {
    const JanitorEnding& e = GetParam();
    const std::string base = game_program::Home(e.name);
    const std::string save = std::string("[options]\nful=\"") + (e.fullScreen ? '1' : '0') + "\"\nscale=\"" +
                             (e.fullScreen ? '2' : '1') + "\"\nbit=\"" + e.bits + "\"\n";
    std::string walk = ToTheJanitorFight() + e.moves + "at frame " + std::to_string(e.frames) + " end\n";
    if (e.fullScreen) walk = full_screen::Walk(walk);
    const std::vector<int> frames = {e.aftermath, e.closing, e.town};
    const std::string environment =
        game_program::Seed(77) + "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt(frames);
    ASSERT_EQ(game_program::RunGame(e.name, walk, e.frames, base + ".png", save, environment), 0)
        << game_program::Log(e.name);
    const std::string log = game_program::Log(e.name);
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    const auto [texts, shows, lacks] = game_program::WalkTextChecks(base);
    shows(e.aftermath, e.aftermathTitle);
    shows(e.aftermath, "CONTINUE");
    // The closing card: the fire's extra text only after the fire.
    shows(e.closing, "---CASE CLOSED---");
    shows(e.closing, "CLOSE THE CASE");
    if (e.fullScreen) shows(e.closing, "The boiler house burned to the ground");
    else lacks(e.closing, "The boiler house burned to the ground");
    shows(e.town, "GO HOME");
    lacks(e.town, "CLOSE THE CASE");
    if (!e.fullScreen) {
        for (int f : frames) {
            SCOPED_TRACE(f);
            EXPECT_TRUE(game_program::ExpectFrameSeen(base, f));
        }
        return;
    }
    // The town's troubles hold the burned town, then the run is saved at
    // home with the one ending's flag set.
    shows(e.town, "TOWN TROUBLES");
    const std::string saved = game_program::ReadFile(base + "/KELDRAVEN/save.ekr");
    ASSERT_NE(saved.find("\nstatus=\"1.000000\""), std::string::npos) << saved;
    ExpectTheOneEnding(saved, 0, e.flag);
    // Continued from the title, the board no longer offers the solved
    // case in its first slot.
    const std::string continued = game_program::ToTheMenu() +
                                  Clicks({{200, {79, 213}}, {520, {337, 314}}, {620, {88, 17}}, {670, {417, 189}},
                                          {730, {60, 232}}, {800, {195, 247}}}) +
                                  game_program::Move(830, kFirstSlot) + "at frame 900 end\n";
    ASSERT_EQ(game_program::RunAgain(e.name, full_screen::Walk(continued), 900, base + "_again.png",
                                     game_program::Seed(77) + "KV_VISIBILITY='" + base + "_again.vis' "),
              0)
        << game_program::Log(e.name);
    const std::string board = game_program::RecordTexts(base + "_again.vis");
    EXPECT_NE(board.find("Pick a mystery to investigate."), std::string::npos) << board;
    EXPECT_EQ(board.find("\"THE JANITOR'S LAST SHIFT\""), std::string::npos) << board;
}

constexpr std::pair<int, int> kContinue{303, 260}, kMansion{318, 242}, kSeaside{318, 221}, kHospital{339, 200}, kVillage{339, 242};

// A fight met on the way, left: its opening line clicked away on frame f,
// the defence tab's escape and "launch", then "leave".
std::string Escape(int f) {
    return Clicks({{f, {256, 144}}, {f + 60, {320, 237}}, {f + 70, {474, 216}}, {f + 80, {317, 259}}, {f + 190, {400, 250}}});
}

// The sailor's return from the board: its three intro pages, then the
// eight stages (downtown twice, the dead officer's revolver taken; the
// mansion twice; the seaside four times, the burning man's fight escaped
// from on the defence tab), the solution card's two pages and the ending
// card. The side quest (two items given to the sea) is not done, so the
// card opens on its second ending.
std::string SailorWalk() {
    return game_program::ContinuedToTheFirstCase() +
           Clicks({{950, kNextPage}, {1000, kNextPage}, {1070, kBegin}, {1150, kTipClose},
                   {1180, kDowntown}, {1210, kInvestigate}, {1370, kMoveOn}, {1470, kInvestigate}, {1620, {85, 250}},
                   {1770, kMoveOn}, {1860, kMansion}, {1890, kInvestigate}, {2040, {106, 268}}, {2160, kMoveOn},
                   {2260, kInvestigate}, {2410, {421, 250}}, {2530, kMoveOn},
                   {2630, kSeaside}, {2660, kInvestigate}, {2810, kMoveOn}, {2910, kInvestigate}}) +
           Escape(3070) +
           Clicks({{3400, kInvestigate}, {3560, kMoveOn}, {3660, kInvestigate},
                   {3830, kContinue}, {3930, kContinue}, {4100, kContinue}}) +
           CloseAndSave(4300);
}

// The sailor's return from the board with its side quest done: the three
// intro pages, downtown twice (the dead officer's revolver taken), then the
// revolver discarded from the item list, the general store's salt bought
// and discarded too, the sea's thanks closed, and the mansion twice (the
// garden shed searched, its empty bottle kept; the reading room's books or
// the festival's mask maker asked about, as the timeline deals).
std::string SailorGiftsStages() {
    constexpr std::pair<int, int> kItemsTab{520, 308}, kFirstItem{560, 5}, kDiscard{54, 210}, kShop{70, 224}, kSalt{66, 104};
    return game_program::ContinuedToTheFirstCase() +
           Clicks({{950, kNextPage}, {1000, kNextPage}, {1070, kBegin}, {1150, kTipClose},
                   {1180, kDowntown}, {1210, kInvestigate}, {1370, kMoveOn}, {1470, kInvestigate}, {1620, {85, 250}},
                   {1770, kMoveOn}, {1850, kItemsTab}, {1900, kFirstItem}, {1960, kDiscard}, {2050, kShop}, {2200, kSalt},
                   {2300, kFirstItem}, {2360, kDiscard}, {2425, {499, 178}}, {2450, kMansion}, {2480, kInvestigate},
                   {2640, {384, 252}}, {2760, kMoveOn}, {2860, kInvestigate}, {3020, {424, 252}}, {3140, kMoveOn},
                   {3240, kSeaside}, {3270, kInvestigate}});
}

// On the first timeline: the seaside four times (the burning man escaped
// from), the solution card's two pages and the ending card of the gifts
// given.
std::string SailorGiftsWalk() {
    return SailorGiftsStages() + Clicks({{3430, kMoveOn}, {3530, kInvestigate}}) + Escape(3690) +
           Clicks({{4020, kInvestigate}, {4190, kMoveOn}, {4290, kInvestigate}, {4460, kContinue}, {4560, kContinue},
                   {4730, kContinue}}) +
           CloseAndSave(4930);
}

// On the second timeline, where the sea's thanks is a torch: the seaside
// four times (a favour signed for, the burning man escaped from), the
// solution card's two pages, and the apostle's page: "light the torch"
// and its page.
std::string SailorTorchWalk() {
    return SailorGiftsStages() + Clicks({{3430, {258, 252}}, {3550, kMoveOn}, {3650, kInvestigate}, {3810, kMoveOn}, {3910, kInvestigate}}) +
           Escape(4070) +
           Clicks({{4400, kInvestigate}, {4570, kContinue}, {4670, kContinue}, {4840, {440, 260}}, {4960, kContinue}}) +
           CloseAndSave(5160);
}

// The waking coma from the board: its two intro pages, the school, downtown
// (a prayer for the dead officer), the hospital twice (the humming left,
// the paranoid patient calmed), downtown twice, the hospital twice, and the
// ending card without the Dust of Seeing: "shake her awake" and its page.
std::string ComaWalk() {
    return game_program::ContinuedToTheFirstCase() +
           Clicks({{950, kNextPage}, {1070, kBegin}, {1150, kTipClose}, {1180, kSchool}, {1210, kInvestigate},
                   {1370, kMoveOn}, {1470, kDowntown}, {1500, kInvestigate}, {1650, {421, 250}}, {1770, kMoveOn},
                   {1870, kHospital}, {1900, kInvestigate}, {2050, {106, 268}}, {2170, kMoveOn},
                   {2270, kInvestigate}, {2420, {106, 268}}, {2540, kMoveOn},
                   {2640, kDowntown}, {2670, kInvestigate}, {2820, kMoveOn}, {2920, kInvestigate}, {3070, kMoveOn},
                   {3170, kHospital}, {3200, kInvestigate}, {3350, kMoveOn}, {3450, kInvestigate},
                   {3610, kContinue}, {3720, kContinue}}) +
           CloseAndSave(3900);
}

// The waking coma from the board with the Dust of Seeing: its two intro
// pages, the village twice for the herbalist (the vital clue, eyes closed on
// the shattered illusion) and her pouch's message closed, the school (the
// park guest's scare waited out), downtown (a prayer for the dead
// officer), the hospital twice (the humming left, the paranoid patient
// not calmed), downtown twice (the mask maker asked about), the hospital
// twice, and the ending card's "blow the grey dust" and "fight it". The
// dream devourer is unplugged from two patients (15 each, 3 reason each),
// then kicked and punched down in the third turn; "leave the fight", and
// the closing card's page arrow to the page of its summary.
std::string ComaDustWalk() {
    const std::pair<int, int> kUnplug{431, 216}, kKick{453, 216}, kLaunch{317, 259};
    return game_program::ContinuedToTheFirstCase() +
           Clicks({{950, kNextPage}, {1070, kBegin}, {1150, kTipClose}, {1180, kVillage}, {1210, kInvestigate},
                   {1370, kMoveOn}, {1470, kInvestigate}, {1630, {128, 252}}, {1760, kMoveOn}, {1840, {499, 178}},
                   {1860, kSchool}, {1890, kInvestigate}}) +
           game_program::Move(2040, {165, 160}) +
           Clicks({{2360, kDowntown}, {2390, kInvestigate}, {2550, {425, 252}}, {2670, kMoveOn}, {2770, kHospital},
                   {2800, kInvestigate}, {2960, {128, 252}}, {3080, kMoveOn}, {3180, kInvestigate}, {3330, {128, 252}},
                   {3450, kMoveOn}, {3550, kDowntown}, {3580, kInvestigate}, {3740, {425, 252}}, {3860, kMoveOn},
                   {3960, kInvestigate}, {4120, kMoveOn}, {4220, kHospital}, {4250, kInvestigate}, {4410, kMoveOn},
                   {4510, kInvestigate}, {4690, {440, 260}}, {4810, kContinue}, {5000, {256, 144}},
                   {5080, kUnplug}, {5100, kLaunch}, {5230, kUnplug}, {5250, kLaunch},
                   {5380, kKick}, {5385, kKick}, {5390, kKick}, {5400, kLaunch}, {5530, {404, 256}}, {5600, {265, 266}}}) +
           CloseAndSave(5680);
}

// The quiet household from the board: its one intro page, the school (the
// park guest's spot rested on until the scare has passed), downtown (a
// prayer for the dead officer), the seaside (with what the player does
// first there, `shop`, which takes `d` frames), the mansion (the garden shed
// searched), then the mansion's rooms searched one by one, their cards
// answered or, for the man-eating plant, escaped, to the fifth room's card
// answered at 4290 + d.
constexpr std::pair<int, int> kRoom[2][3] = {{{316, 180}, {337, 180}, {358, 180}}, {{316, 201}, {337, 201}, {358, 201}}};
std::string HouseholdStages(const std::string& shop = "", int d = 0) {
    auto at = [d](int f) { return f + d; };
    return game_program::ContinuedToTheFirstCase() +
           Clicks({{950, kBegin}, {1030, kTipClose}, {1060, kSchool}, {1090, kInvestigate}}) + game_program::Move(1240, {165, 160}) +
           Clicks({{1560, kDowntown}, {1590, kInvestigate}, {1740, {421, 250}}, {1860, kMoveOn}, {1960, kSeaside}}) + shop +
           Clicks({{at(1990), kInvestigate}, {at(2140), kMoveOn},
                   {at(2240), kMansion}, {at(2270), kInvestigate}, {at(2420), {381, 268}}, {at(2540), kMoveOn},
                   {at(2640), kRoom[0][0]}, {at(2800), kMoveOn}, {at(2900), kRoom[0][1]}, {at(3060), {421, 250}}, {at(3180), kMoveOn},
                   {at(3280), kRoom[0][2]}}) +
           Escape(at(3440)) +
           Clicks({{at(3750), kRoom[1][0]}, {at(3910), {381, 268}}, {at(4030), kMoveOn}, {at(4130), kRoom[1][1]}, {at(4290), {256, 250}}});
}

// The household walked on until the way down is found; the cave's "look
// closer" in the dark and back, and "leave it asleep" with the radio left
// untuned.
std::string HouseholdWalk() {
    return HouseholdStages() + Clicks({{4410, kMoveOn}, {4510, kRoom[1][2]}, {4680, kContinue}, {4800, {440, 260}},
                                       {4910, kContinue}, {5010, kContinue}}) +
           CloseAndSave(5200);
}

// The household with a light: the seaside's hardware store and its
// flashlight bought, the rooms searched until the fifth finds the way down
// ("go down" at 4530); the cave's "look closer", where the flashlight shows
// the radio's dial, tuned up nine times from 412 Hz to the 421 Hz the seed
// deals the run, "step back" to the cave that now wakes, "wake it", and the
// fight's opening line; the wheel is open from 5050. Ootaru cannot be
// struck (his size bars blows and kicks), but the fight has two ways out.
std::string HouseholdTuned() {
    constexpr std::pair<int, int> kHardware{71, 225}, kFlashlight{66, 149}, kUp{446, 217};
    std::string walk = HouseholdStages(Clicks({{1990, kHardware}, {2160, kFlashlight}}), 240) + Clicks({{4650, {440, 260}}});
    for (int press = 0; press < 9; ++press) walk += Clicks({{4740 + 5 * press, kUp}});
    return walk + Clicks({{4820, kContinue}, {4920, kContinue}, {5000, {256, 144}}});
}

constexpr std::pair<int, int> kLaunch{317, 259}, kLeave{400, 250};

// Kazumi given to the altar: "SACRIFICE" and "launch" end the fight at
// once, and "leave" hands on to the freed family's page and its "go home".
std::string HouseholdSacrificeWalk() {
    return HouseholdTuned() + Clicks({{5060, {431, 216}}, {5080, kLaunch}, {5160, kLeave}, {5210, kContinue}}) + CloseAndSave(5310);
}

// The special flight, "S.RUN" and "launch": the coil is left with no
// health all the same, and "leave" hands on to its page and "continue".
std::string HouseholdRunWalk() {
    return HouseholdTuned() + Clicks({{5060, {431, 237}}, {5080, kLaunch}, {5200, kLeave}, {5260, kContinue}}) + CloseAndSave(5360);
}

// The whispers in the pine forest from the board: its three intro pages,
// the school, downtown (a prayer for the dead officer), the village (eyes
// closed on the shattered illusion), then the forest's cells searched row
// by row, their cards answered or, for the leech girl and the ribcage
// woman, escaped, until the hollow pine is found on the tenth search; its
// first button takes the tapes and closes the case.
std::string ForestWalk() {
    auto cell = [](int row, int column) { return std::pair<int, int>{316 + 21 * column, 180 + 21 * row}; };
    return game_program::ContinuedToTheFirstCase() +
           Clicks({{950, kNextPage}, {1000, kNextPage}, {1070, kBegin}, {1150, kTipClose}, {1180, kSchool}, {1210, kInvestigate},
                   {1370, kMoveOn}, {1470, kDowntown}, {1500, kInvestigate}, {1650, {421, 250}}, {1770, kMoveOn},
                   {1870, kVillage}, {1900, kInvestigate}, {2050, {106, 268}}, {2170, kMoveOn},
                   {2270, cell(0, 0)}, {2430, {381, 268}}, {2550, kMoveOn}, {2650, cell(0, 1)}}) +
           Escape(2810) +
           Clicks({{3120, cell(0, 2)}, {3280, {421, 250}}, {3400, kMoveOn}, {3500, cell(0, 3)}, {3660, kMoveOn},
                   {3760, cell(1, 0)}, {3920, {256, 250}}, {4040, kMoveOn}, {4140, cell(1, 1)}, {4300, {106, 268}},
                   {4420, kMoveOn}, {4520, cell(1, 2)}, {4680, {381, 268}}, {4800, kMoveOn}, {4900, cell(1, 3)},
                   {5060, {421, 250}}, {5180, kMoveOn}, {5280, cell(2, 0)}}) +
           Escape(5440) + Clicks({{5750, cell(2, 1)}, {5910, kContinue}}) + CloseAndSave(6100);
}

// The whispers in the pine forest from the board with a can of acid: its
// three intro pages, the seaside's hardware store and its can of acid, the
// school (the park guest's scare waited out), downtown, the village (eyes
// closed on the shattered illusion), then the forest's cells searched row
// by row, their cards answered or, for the leech girl, escaped, until the
// hollow pine is found on the tenth search; "enter the pine" and "pour the
// acid".
std::string ForestAcidWalk() {
    auto cell = [](int row, int column) { return std::pair<int, int>{316 + 21 * column, 180 + 21 * row}; };
    return game_program::ContinuedToTheFirstCase() +
           Clicks({{950, kNextPage}, {1000, kNextPage}, {1070, kBegin}, {1150, kTipClose}, {1180, kSeaside}, {1210, {71, 225}},
                   {1400, {66, 171}}, {1510, kSchool}, {1540, kInvestigate}}) +
           game_program::Move(1690, {165, 160}) +
           Clicks({{2010, kDowntown}, {2040, kInvestigate}, {2200, kMoveOn}, {2300, kVillage}, {2330, kInvestigate},
                   {2490, {128, 252}}, {2610, kMoveOn}, {2710, cell(0, 0)}, {2870, kMoveOn}, {2970, cell(0, 1)},
                   {3130, kMoveOn}, {3230, cell(0, 2)}, {3390, {384, 252}}, {3510, kMoveOn}, {3610, cell(0, 3)}}) +
           Escape(3770) +
           Clicks({{4100, cell(1, 0)}, {4260, {425, 252}}, {4380, kMoveOn}, {4480, cell(1, 1)}, {4640, {258, 252}},
                   {4760, kMoveOn}, {4860, cell(1, 2)}, {5020, {128, 252}}, {5140, kMoveOn}, {5240, cell(1, 3)},
                   {5400, {128, 252}}, {5520, kMoveOn}, {5620, cell(2, 0)}, {5790, {440, 260}}, {5910, {440, 260}}}) +
           CloseAndSave(6110);
}

// The janitor's last shift from the board to its solution card: its two
// intro pages, what the player does first on the map (`prepared`, which
// takes `d` frames), downtown (a prayer for the dead officer), the school
// (the park guest's scare waited out, then the stalker girl escaped), the
// boiler house, downtown twice, the school twice (the newspapers' top page
// read); the card stands from 3850 + d.
std::string JanitorStagesContinued(const std::string& prepared = "", int d = 0) {
    auto at = [d](int f) { return f + d; };
    return game_program::ContinuedToTheFirstCase() + Clicks({{950, kNextPage}, {1020, kBegin}, {1100, kTipClose}}) + prepared +
           Clicks({{at(1130), kDowntown}, {at(1160), kInvestigate}, {at(1310), {421, 250}}, {at(1430), kMoveOn},
                   {at(1530), kSchool}, {at(1560), kInvestigate}}) +
           game_program::Move(at(1710), {165, 160}) + Clicks({{at(2040), kInvestigate}}) + Escape(at(2190)) +
           Clicks({{at(2500), kSpecial}, {at(2530), kInvestigate}, {at(2680), kMoveOn}, {at(2780), kDowntown},
                   {at(2810), kInvestigate}, {at(2960), kMoveOn}, {at(3060), kInvestigate}, {at(3210), kMoveOn},
                   {at(3310), kSchool}, {at(3340), kInvestigate}, {at(3490), {256, 250}}, {at(3610), kMoveOn},
                   {at(3710), kInvestigate}});
}

// On the second timeline, the solution card of that timeline: "leave him
// be", "feed it a friend" (the ally and 2 reason), "leave the room", and
// the closing card's page arrow to its second page.
std::string JanitorTimelineWalk() {
    return JanitorStagesContinued() + Clicks({{3870, {440, 260}}, {3990, {440, 260}}, {4200, kContinue}, {4400, {265, 266}}}) +
           CloseAndSave(4500);
}

// On the first timeline, cursed with the look that sees through him: the
// solution card's "look closer", "continue" on what he really is, and
// "leave the room" from the cold furnace.
std::string JanitorSeeingWalk() {
    return JanitorStagesContinued() + Clicks({{3870, {440, 260}}, {3990, kContinue}, {4200, kContinue}}) + CloseAndSave(4300);
}

// On the first timeline, armed first: the seaside's hardware store, its
// carpenter hammer bought, then picked from the item list and equipped
// ("EQ") and its card closed; the solution card's "fight him" and the
// fight's opening line. Each of four turns prepares ("PREP"), then strikes
// hard ("S.ATK") and plainly ("ATK"), the blunt blows on his weakness,
// until he falls; "leave the fight" and "continue" on the fire axe he
// leaves.
std::string JanitorHammerWalk() {
    constexpr std::pair<int, int> kHardware{71, 225}, kHammer{66, 149}, kFirstItem{560, 5}, kEquip{54, 186}, kItemClose{415, 186},
        kPrep{453, 237}, kStrong{495, 216}, kStrike{474, 216};
    std::string walk = JanitorStagesContinued(Clicks({{1130, kSeaside}, {1160, kHardware}, {1330, kHammer}, {1440, kFirstItem},
                                                      {1500, kEquip}, {1540, kItemClose}}),
                                              450) +
                       Clicks({{4320, kContinue}, {4490, {256, 144}}});
    for (int turn = 0; turn < 4; ++turn) {
        const int f = 4560 + 150 * turn;
        walk += Clicks({{f, kPrep}, {f + 5, kStrong}, {f + 10, kStrike}, {f + 20, kLaunch}});
    }
    return walk + Clicks({{5170, {404, 256}}, {5260, kContinue}}) + CloseAndSave(5360);
}

// A mystery played as a continued run whose board offers it first (its
// number in the saved run's first slot, on the timeline the test gives its
// run, with the further [town] keys the run had saved), at the default full screen, to
// one of its endings: the ending's cards, its closing card, the town, and
// the save at home that keeps the ending's flag and no other of the
// mystery's.
struct ContinuedEnding {
    const char* name;
    const char* story;     // the board's entry of the mystery
    const char* timeline;  // the run's timeline (0 or 1)
    char bits;
    std::string (*walk)();
    int closing;  // a frame of the closing card; the save's prompt stands 290 frames on
    std::vector<std::pair<int, const char*>> shown;
    int mystery;  // 0 for the first
    const char* flag;
    std::vector<std::pair<const char*, const char*>> keys = {};
};
void PrintTo(const ContinuedEnding& e, std::ostream* out) { *out << e.name; }

std::vector<ContinuedEnding> ContinuedEndings() {
    return {
        // The second ending: the lonely tide, and its closing card's extra
        // paragraph.
        {"sailor_ending", "5", "0", '2', SailorWalk, 4290,
         {{3810, "THE BEACH"}, {3810, "The drowned sailor stands"}, {3920, "You tell him she is gone."},
          {4090, "THE LONELY TIDE"}, {4090, "CONTINUE"}, {4290, "The sailor walks the beach alone now"},
          {4290, "You wake every night with the taste of salt"}},
         5, "sailor_b"},
        // The first ending, in one bit: the girl shaken awake.
        {"coma_ending", "3", "0", '1', ComaWalk, 3890,
         {{3590, "THE SLEEPING WARD"}, {3590, "shake her awake"}, {3710, "You shake her until she screams"},
          {3710, "CONTINUE"}, {3890, "The girl wakes and cries for her mother."}},
         3, "coma_b"},
        // The third ending: the cave left asleep, untuned.
        {"household_ending", "4", "0", '2', HouseholdWalk, 5190,
         {{4660, "THE WAY DOWN"}, {4790, "THE CAVE"}, {4790, "leave it asleep"}, {4790, "look closer"},
          {4900, "It is too dark to see the radio."}, {5190, "You never go back to the mansion."}},
         4, "household_c"},
        // The first ending: the tapes taken, the forest the more dangerous
        // for it.
        {"forest_ending", "1", "0", '2', ForestWalk, 6090,
         {{5900, "THE HOLLOW PINE"}, {5900, "take the tapes"}, {5900, "enter the pine"},
          {6000, "The tapes in your bag are"}, {6000, "The pine forest has grown more dangerous."}},
         1, "forest_c"},
        // The fifth ending, on the second timeline: a friend fed to the
        // furnace, and the closing card's two pages.
        {"janitor_timeline_ending", "0", "1", '2', JanitorTimelineWalk, 4490,
         {{3850, "fight him"}, {3850, "leave him be"}, {3970, "THE PRICE"}, {3970, "feed it a friend"},
          {4090, "A FRIEND LEFT BEHIND"}, {4090, "leave the room"}, {4300, "On the night of masks"},
          {4490, "Somewhere the janitor sweeps"}},
         0, "janitor_e"},
        // The fourth ending, in one bit: the run saved with the curse that
        // sees through him (its status card given back on continuing) opens
        // the card's second road, and the seaside's threat rises for it.
        {"janitor_seeing_ending", "0", "0", '1', JanitorSeeingWalk, 4290,
         {{3850, "fight him"}, {3850, "look closer"}, {3970, "WHAT HE REALLY IS"}, {3970, "CONTINUE"},
          {4090, "THE COLD FURNACE"}, {4090, "leave the room"}, {4290, "You never tell anyone what you saw."},
          {4290, "seaside feels a little more dangerous now."}},
         0, "janitor_d", {{"kyoto[0,5]", "1"}, {"kyoto[3,5]", "1"}}},
        // The first ending, in one bit: two items given to the sea, so the
        // tide turns and the sailor goes.
        {"sailor_gifts_ending", "5", "0", '1', SailorGiftsWalk, 4920,
         {{4550, "You tell him she is gone."}, {4720, "THE TIDE TURNS"}, {4720, "The sea has had its gifts."},
          {4920, "The boat is gone from the harbour."}, {4920, "Side quest completed!"}},
         5, "sailor_a"},
        // The third ending, on the second timeline: the sea's torch turns
        // the apostle back without a fight.
        {"sailor_torch_ending", "5", "1", '2', SailorTorchWalk, 5150,
         {{4550, "TORCH"}, {4830, "THE APOSTLE"}, {4830, "fight it"}, {4830, "light the torch"},
          {4950, "The torch burns bright under the"}, {5150, "The apostle is gone, and the sea is quiet."}},
         5, "sailor_c"},
        // The other ending: the dream devourer seen with the herbalist's
        // dust and beaten, and its closing card's extra paragraph.
        {"coma_dust_ending", "3", "0", '2', ComaDustWalk, 5670,
         {{1830, "New item: DUST OF SEEING!"}, {4680, "blow the grey dust"}, {4800, "fight it"}, {5070, "DREAM DEVOURER"},
          {5220, "\"21\""}, {5520, "You defeated DREAM DEVOURER."}, {5520, "LEAVE THE FIGHT"},
          {5590, "They say you saved them."}, {5670, "The dream's eater bursts like a soap bubble"},
          {5670, "The girl remembers nothing but a long grey corridor"}},
         3, "coma_a"},
        // The first ending, in one bit: the janitor beaten with the
        // hardware store's hammer, and the fire axe he leaves.
        {"janitor_hammer_ending", "0", "0", '1', JanitorHammerWalk, 5350,
         {{1440, "You bought it."}, {1570, "CARPENTER HAMMER"}, {4300, "fight him"}, {5165, "You defeated MAD JANITOR."},
          {5165, "LEAVE THE FIGHT"}, {5165, "You ram into MAD JANITOR!"}, {5250, "THE LAST SHIFT"}, {5250, "New item: FIRE AXE!"}, {5250, "CONTINUE"},
          {5350, "The pupils go home to their families."}},
         0, "janitor_a"},
        // The first ending: the radio tuned by a flashlight's light, and
        // Kazumi given to the altar in the fight it wakes.
        {"household_sacrifice_ending", "4", "0", '2', HouseholdSacrificeWalk, 5300,
         {{2220, "FLASHLIGHT"}, {2220, "You bought it."}, {4730, "THE RADIO"}, {4730, "\"412Hz\""}, {4800, "\"421Hz\""},
          {4830, "The radio hums on its true"}, {4830, "wake it"}, {5075, "SACRIFICE AN ALLY"},
          {5100, "You throw Kazumi onto the altar"}, {5200, "THE FAMILY"}, {5200, "go home"},
          {5300, "The family walks out into the sun"}},
         4, "household_a"},
        // The second ending, in one bit: the radio tuned, and the fight it
        // wakes run from.
        {"household_run_ending", "4", "0", '1', HouseholdRunWalk, 5350,
         {{4800, "\"421Hz\""}, {4830, "wake it"}, {5070, "RUN FOR IT"}, {5150, "You escaped from OOTARU!"},
          {5250, "THE COIL UNWOUND"}, {5250, "CONTINUE"}, {5350, "The coil is dead."}},
         4, "household_b"},
        // The acid's ending, in one bit: the thing in the hollow burned
        // with the can, which leaves the item list, and the tapes taken.
        {"forest_acid_ending", "1", "0", '1', ForestAcidWalk, 6100,
         {{1390, "CAN OF ACID"}, {1470, "You bought it."}, {5780, "THE HOLLOW PINE"}, {5780, "enter the pine"},
          {5900, "INSIDE THE HOLLOW"}, {5900, "leave it be"}, {5900, "pour the acid"},
          {6000, "The acid eats the thing and the tree together."}, {6000, "New item: LOST TAPES!"}},
         1, "forest_a"},
    };
}

class ContinuedEndingProgram : public ::testing::TestWithParam<ContinuedEnding> {};

INSTANTIATE_TEST_SUITE_P(Mysteries1to6, ContinuedEndingProgram, ::testing::ValuesIn(ContinuedEndings()),
                         [](const ::testing::TestParamInfo<ContinuedEnding>& info) { return std::string(info.param.name); });

TEST_P(ContinuedEndingProgram, TheMysteryIsPlayedToTheEndingAndTheRunKeepsIt) {
    const ContinuedEnding& e = GetParam();
    const std::string base = game_program::Home(e.name);
    std::string saved = game_program::SavedRun(e.name);
    ASSERT_FALSE(saved.empty());
    for (const auto& [key, value] : e.keys) {
        ASSERT_NE(saved.find(std::string("\n") + key + "="), std::string::npos) << key;
        saved = game_program::WithTown(saved, key, value);
    }
    std::ofstream(base + "/KELDRAVEN/save.ekr", std::ios::binary) << std::regex_replace(
        game_program::WithTown(game_program::WithTown(game_program::AtFullScreen(saved), "story[0,0]", e.story), "key[1]",
                               e.timeline),
        std::regex("\nbit=\"[^\"]*\""),
        std::string("\nbit=\"") + e.bits + "\"");
    const int town = e.closing + 60, prompt = e.closing + 290;
    std::vector<int> frames = {e.closing, town, prompt};
    for (const auto& [f, text] : e.shown) frames.push_back(f);
    const std::string environment = "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt(frames);
    const std::string walk = e.walk() + "at frame " + std::to_string(prompt + 10) + " end\n";
    ASSERT_EQ(game_program::RunAgain(e.name, full_screen::Walk(walk), prompt + 10, base + ".png", environment), 0)
        << game_program::Log(e.name);
    const std::string log = game_program::Log(e.name);
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    const auto [texts, shows, lacks] = game_program::WalkTextChecks(base);
    for (const auto& [f, text] : e.shown) shows(f, text);
    shows(e.closing, "---CASE CLOSED---");
    shows(e.closing, "CLOSE THE CASE");
    shows(town, "GO HOME");
    lacks(town, "CLOSE THE CASE");
    shows(prompt, "SAVE YOUR PROGRESS?");
    const std::string kept = game_program::ReadFile(base + "/KELDRAVEN/save.ekr");
    ExpectTheOneEnding(kept, e.mystery, e.flag);
}

}  // namespace
}  // namespace mysteries1to6_program_test
