// The substitute teacher played from the title in the real program to its
// closing card and back to the town, with a save whose achievements fill
// the board as a player's can (seed 6: the teacher in its first slot). The
// intro's three pages and "begin"; the apartment block twice, the village,
// the hospital twice, the school twice, each stage's card answered; the
// solution in the school's basement, the ending card's two pages, the
// gore-covered student kicked down and the school itself fought with
// "attack the teacher"; the closing card of the ending whose side quest was
// left undone, its two pages and "close the case". Each book page names
// the place its own stage is played at, the solution's caption stays on its
// plate and the ending card's caption is not covered. Played in the window
// in the two-bit look; the one-bit look and the full screen draw the same
// screens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameProgram.h"
#include "VisibilityCheck.h"
#include "WalkPicture.h"

namespace mystery22_program {

namespace {

using game_program::Clicks;

// The town map's apartment block, village, hospital and school, its
// "investigate"; a card's left and right answers, its one answer and its
// "move on".
constexpr std::pair<int, int> kBlock{361, 179}, kVillage{339, 242}, kHospital{339, 200}, kSchool{318, 200},
    kInvestigate{223, 258}, kLeft{126, 252}, kRight{380, 252}, kOne{256, 252}, kMoveOn{256, 252};

// A stage from frame f: the place, "investigate", the answer of the card it
// deals at frame a and its "move on" at m (a card that asks nothing takes
// its "move on" alone, a = 0).
std::string Stage(int f, std::pair<int, int> place, int a, std::pair<int, int> answer, int m) {
    return Clicks({{f, place}, {f + 30, kInvestigate}}) + (a ? Clicks({{a, answer}}) : std::string()) +
           Clicks({{m, kMoveOn}});
}

std::string TeacherWalk() {
    std::string walk = game_program::ToTheBoard() + "at frame 1405 move " + game_program::At(225, 78) + "\n" +
                       // The first case, its page arrow twice, "begin"; the map's tip put away.
                       Clicks({{1420, {225, 78}}, {1530, {266, 233}}, {1570, {266, 233}}, {1640, {394, 248}},
                               {1790, {378, 155}}}) +
                       Stage(1820, kBlock, 2010, kRight, 2070) + Stage(2170, kBlock, 2360, kOne, 2480) +
                       Stage(2580, kVillage, 0, kOne, 2760) + Stage(2860, kHospital, 3050, kLeft, 3120) +
                       Stage(3220, kHospital, 3410, kRight, 3470) + Stage(3570, kSchool, 3760, kRight, 3820) +
                       Stage(3920, kSchool, 4110, kRight, 4170) +
                       // The solution; the ending card's two pages; the student's fight.
                       Clicks({{4300, kInvestigate}, {4420, {303, 260}}, {4500, {303, 260}}, {4580, {256, 144}}}) +
                       game_program::KickTurns(4640, 6);
    // The school's fight: "attack the teacher" twice and "launch", three times.
    for (int turn = 0; turn < 3; ++turn) {
        const int f = 5300 + 150 * turn;
        walk += Clicks({{f, {431, 215}}, {f + 5, {431, 215}}, {f + 15, {317, 259}}});
    }
    // "Leave the fight", the closing card's page arrow and "close the case".
    return walk + Clicks({{5700, {401, 254}}, {5800, {265, 266}}, {5900, {394, 248}}}) + "at frame 6100 end\n";
}

TEST(Mystery22Program, TheSubstituteTeacherIsPlayedFromTheBoardThroughItsEightStagesToTheTown) {
    const std::string name = "teacher_road", base = game_program::Home(name);
    const std::vector<int> frames = {1600, 2160, 2570, 4290, 4400, 5350, 5850, 6090};
    std::string environment = game_program::Seed(6) + "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt(frames);
    ASSERT_EQ(game_program::RunGame(name, TeacherWalk(), 6100, base + ".png", game_program::SealedMysteriesSave(),
                                    environment),
              0)
        << game_program::Log(name);
    const std::string log = game_program::Log(name);
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    const auto [texts, shows, lacks] = game_program::WalkTextChecks(base);

    shows(1600, "Her name is not on any staff list.");
    // The book pages of stages 2 and 3 send the player where those stages
    // are played: the apartment block again, then the village.
    shows(2160, "APARTMENTS where she led");
    lacks(2160, "VILLAGE");
    // The side quest asks for two visits downtown, as many as it takes.
    shows(2160, "twice");
    lacks(2160, "three empty");
    shows(2570, "Ask in the VILLAGE what");
    lacks(2570, "HOSPITAL");
    shows(4290, "< SOLUTION >");
    shows(4400, "THE LAST LESSON");
    shows(4400, "CONTINUE");
    shows(5350, "RODOVEZO SCHOOL");
    shows(5850, "the substitute's chalk never quite washes off the board.");
    shows(5850, "---CASE CLOSED---");
    shows(5850, "CLOSE THE CASE");
    shows(6090, "GO HOME");
    lacks(6090, "CLOSE THE CASE");

    // The solution's caption, the place's name under "< SOLUTION >", lies
    // within its button.
    const std::vector<visibility_check::Box> solution =
        visibility_check::ReadRecord(game_program::PictureAt(base + ".vis", 4290));
    const visibility_check::Box *caption = nullptr, *button = nullptr;
    for (const visibility_check::Box& b : solution)
        if (b.text && b.what.find("basement") != std::string::npos) caption = &b;
    ASSERT_NE(caption, nullptr) << texts(4290);
    for (const visibility_check::Box& b : solution)
        if (!b.text && b.x1 <= (caption->x1 + caption->x2) / 2 && b.x2 >= (caption->x1 + caption->x2) / 2 &&
            b.y1 <= caption->y1 && b.y2 >= caption->y2)
            button = &b;
    ASSERT_NE(button, nullptr) << "the solution's button";
    EXPECT_GE(caption->x1, button->x1) << caption->what << " starts left of its button";
    EXPECT_LE(caption->x2, button->x2) << caption->what << " ends right of its button";

    // The ending card's button plate left of "CONTINUE" is the plate alone:
    // no page arrow covers the caption's first letters.
    game_program::Picture card;
    ASSERT_TRUE(card.Load(game_program::PictureAt(base + ".png", 4400)));
    EXPECT_EQ(card.Colours(259, 259, 268, 272), 1) << "something drawn over the button's caption";

    for (int f : frames) {
        SCOPED_TRACE(f);
        EXPECT_EQ(texts(f).find("[LOC_"), std::string::npos) << "a grid row not written: " << texts(f);
        game_program::ExpectFrameSeen(base, f, false, true);
    }
}

}  // namespace

}  // namespace mystery22_program
