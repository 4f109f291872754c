// The hospital mystery played from the title in the real program, with a
// save whose achievements let the board offer the mysteries that wait for
// them, seeded so that the board offers the hospital in its fourth slot: the
// slot's title under the pointer, the quest's start with its two intro
// pages and its "begin", the hospital's floor map under the town's sky with
// the help line of its "enter", the hospital's reception with the help line
// of its corridor, the corridor's card and its "move on", and the upper
// floor it leads to. Each pictured screen is held to the visibility check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameProgram.h"
#include "VisibilityCheck.h"
#include "WalkPicture.h"

namespace mystery08_15_program_test {

namespace {

using game_program::Clicks;

// kTwoBitSave with the two achievements that open the hospital, the
// painting, the seaside and the nails mysteries to the board.
const std::string kHospitalSave = std::string(game_program::kTwoBitSave) + "[achievement]\n6,7=\"" + kv_token::kAchiev[6][7] +
                                  "\"\n11,1=\"" + kv_token::kAchiev[11][1] + "\"\n";

// The board's fourth slot, the start card's page arrow and its "begin", the
// floor map's "enter", the reception's corridor and a card's "move on".
constexpr std::pair<int, int> kFourthSlot{443, 149}, kNextPage{266, 233}, kBegin{394, 248}, kEnter{340, 274},
    kCorridor{432, 203}, kMoveOn{256, 248};

std::string HospitalWalk() {
    auto move = [](int f, std::pair<int, int> at) {
        return "at frame " + std::to_string(f) + " move " + game_program::At(at.first, at.second) + "\n";
    };
    return game_program::ToTheBoard() + move(1405, kFourthSlot) +
           Clicks({{1420, kFourthSlot}, {1530, kNextPage}, {1600, kBegin}}) +
           // The floor map: "enter" pointed at, then pressed.
           move(1720, kEnter) + Clicks({{1730, kEnter}}) +
           // The reception: its corridor pointed at, then pressed; the corridor's card.
           move(1870, kCorridor) + Clicks({{1880, kCorridor}, {2000, kMoveOn}}) + "at frame 2130 end\n";
}

TEST(Mystery08to15Program, TheHospitalIsPlayedFromTheBoardThroughItsFloorMapToTheUpperFloor) {
    const std::string name = "hospital_road", base = game_program::Home(name);
    const std::vector<int> frames = {1415, 1525, 1595, 1715, 1725, 1875, 1980, 2120};
    // Seed 5 offers the hospital in the fourth slot (each fill of the texts
    // draws the eels' pronoun, so the seeds before it differ).
    std::string environment = game_program::Seed(5) + "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt(frames);
    ASSERT_EQ(game_program::RunGame(name, HospitalWalk(), 2130, base + ".png", kHospitalSave, environment), 0)
        << game_program::Log(name);
    const std::string log = game_program::Log(name);
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    EXPECT_EQ(log.find("is not built yet: it is pending"), std::string::npos) << log;
    const auto [texts, shows, lacks] = game_program::WalkTextChecks(base);

    shows(1415, "\"THE LOCKED WARD\"");
    // The quest's start, its first intro page, then its second.
    shows(1525, "The night nurse calls you after");
    shows(1525, "\"BEGIN THE INVESTIGATION\"");
    shows(1595, "The hospital is your whole world");
    lacks(1595, "The night nurse calls you after");
    // The floor map, then the help line of the pointed "enter".
    shows(1715, "A NEW MYSTERY BEGINS: THE LOCKED WARD!");
    // The case has not begun: the corridor's slot is a blank square, no button.
    EXPECT_FALSE(visibility_check::Holds(visibility_check::ReadRecord(game_program::PictureAt(base + ".vis", 1715)),
                                         "control 357 286 374 303"));
    shows(1725, "\"Go inside the hospital.\"");
    // The reception in the mystery, its corridor's help line.
    shows(1875, "\"RECEPTION\"");
    shows(1875, "The reception is as");
    shows(1875, "\"Walk down the\"");
    // The corridor deals its card; "move on" leads upstairs.
    shows(1980, "\"DESPERATE SOLUTION\"");
    shows(1980, "\"Move on\"");
    shows(2120, "\"UPPER FLOOR\"");
    shows(2120, "patient's door is");

    for (int f : frames) {
        SCOPED_TRACE(f);
        EXPECT_EQ(texts(f).find("[LOC_"), std::string::npos) << "a grid row not written: " << texts(f);
        game_program::Picture picture;
        ASSERT_TRUE(picture.Load(game_program::PictureAt(base + ".png", f)));
        // The floor map and the rooms are drawn in the run's palette, not
        // left white: the sky and the building hold more than one colour.
        if (f == 1715) {
            EXPECT_GT(picture.Colours(160, 70, 350, 200), 2);
        }
        const visibility_check::Screen screen{picture.w, picture.h, picture.Rgb()};
        const std::vector<visibility_check::Box> boxes = visibility_check::ReadRecord(game_program::PictureAt(base + ".vis", f));
        std::vector<visibility_check::Box> controls;
        for (const visibility_check::Box& b : boxes)
            if (!b.text) controls.push_back(b);
        for (const std::string& u : visibility_check::InkGone(screen, boxes)) ADD_FAILURE() << "a text does not show: " << u;
        for (const std::string& u : visibility_check::Unseen(screen, controls)) ADD_FAILURE() << "a control does not show: " << u;
        for (const std::string& u : visibility_check::PlaceholderLabels(screen)) ADD_FAILURE() << "placeholder art: " << u;
    }
}

}  // namespace

}  // namespace mystery08_15_program_test
