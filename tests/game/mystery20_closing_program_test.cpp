// The bulletin board mystery played through in the real program, from the
// board to its closing card and back to the town: its nine stages and the
// cards they deal, the solution's question, the last scene's answer, the
// fight with the writer's crowd won by kicks, the closing card's three
// pages and the town it closes to. Played in the window in both looks, so
// a stage that stops leading on, a question whose answer does nothing or a
// closing card that cannot be left shows as a walk that ends elsewhere.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameProgram.h"
#include "WalkPicture.h"

namespace mystery20_closing {

using game_program::Clicks;

// The save's board pool holds the bulletin board (achievement (6, 7)).
std::string Save(char bits) {
    return std::string("[options]\nful=\"0\"\nscale=\"1\"\nbit=\"") + bits + "\"\n[achievement]\n6,7=\"" +
           kv_token::kAchiev[6][7] + "\"\n";
}

// Four kicks and "launch", every 170 frames from `from`, eight times.
std::string KickRounds(int from) {
    std::string out;
    for (int round = 0; round < 8; ++round, from += 170) {
        for (int k = 0; k < 4; ++k) out += Clicks({{from + 5 * k, {453, 216}}});
        out += Clicks({{from + 20, {317, 259}}});
    }
    return out;
}

std::string Walk() {
    // The first stage as the bulletin board's first-stage walk plays it.
    std::string walk = game_program::ToTheBoard() +
                       Clicks({{1420, {225, 78}}, {1480, {394, 248}}, {1560, {379, 155}}, {1600, {318, 200}},
                               {1640, {223, 258}}, {1800, {383, 268}}, {1910, {255, 253}}});
    // Each later stage: the marked place on the map's list, "investigate",
    // an answer of the card it deals and its "move on" (a stage that stays
    // where it is takes "investigate" alone).
    walk += Clicks({{2010, {339, 179}}, {2060, {221, 261}}, {2260, {131, 264}}, {2370, {256, 252}},   // downtown
                    {2490, {318, 179}}, {2540, {221, 261}},                                          // home: nothing
                    {2660, {361, 179}}, {2710, {221, 261}}, {2860, {256, 252}}, {2960, {256, 252}},  // apartments
                    {3110, {221, 261}}, {3240, {131, 252}}, {3340, {256, 252}},                      // apartments
                    {3480, {339, 200}}, {3530, {221, 261}}, {3630, {256, 252}}, {3730, {256, 252}},  // hospital
                    {3770, {339, 179}}, {3820, {221, 261}}, {3960, {256, 252}}, {4060, {256, 252}},  // downtown
                    {4210, {339, 242}}, {4260, {221, 261}}, {4360, {381, 252}}, {4460, {256, 252}},  // village
                    {4570, {221, 261}}, {4710, {421, 252}}, {4810, {256, 252}},                      // village
                    {4910, {221, 261}}, {5060, {131, 252}}, {5160, {256, 252}}});                    // village
    // The solution, "yes" to its question, "I will answer", the scene's
    // click, the fight, "leave the fight", the closing card's page arrow
    // twice and "close the case".
    walk += Clicks({{5260, {221, 261}}, {5410, {188, 221}}, {5860, {91, 272}}, {6160, {256, 130}}});
    walk += KickRounds(6310);
    walk += Clicks({{7680, {401, 254}}, {7860, {266, 266}}, {7960, {266, 266}}, {8060, {394, 247}}});
    return walk + "at frame 8250 end\n";
}

TEST(Mystery20Program, TheBulletinBoardIsPlayedThroughItsFightAndClosingCardBackToTown) {
    for (char bits : {'2', '1'}) {
        SCOPED_TRACE(std::string("bits ") + bits);
        const std::string name = std::string("bulletin_closing_") + bits, base = game_program::Home(name);
        const std::vector<int> frames = {5400, 5860, 6300, 7850, 8050, 8240};
        std::string environment = game_program::Seed(27) + "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt(frames);
        ASSERT_EQ(game_program::RunGame(name, Walk(), 8250, base + ".png", Save(bits), environment), 0)
            << game_program::Log(name);
        const std::string log = game_program::Log(name);
        EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
        const auto [texts, shows, hides] = game_program::WalkTextChecks(base);
        shows(5400, "Will you answer the notice?");
        shows(5860, "The notice unfolds itself in your hand. The writing moves.");
        shows(5860, "I will answer");
        shows(6300, "LAUNCH");
        shows(7850, "The writer is gone, torn to scraps like her notices.");
        shows(7850, "CLOSE THE CASE");
        shows(8050, "---CASE CLOSED---");
        shows(8050, "Experience: +30 EXP");
        // The closing card's picture ends at the room's foot: under it, right
        // of the message log's lines, nothing is drawn (in one bit its light
        // foot hid the top of the log's first line).
        game_program::Picture card;
        ASSERT_TRUE(card.Load(game_program::PictureAt(base + ".png", 8050)));
        EXPECT_EQ(card.Colours(380, 289, 500, 297), 1);
        EXPECT_GT(card.Count(0x000000, 380, 289, 500, 297), 900);
        shows(8240, "GO HOME");
        hides(8240, "CLOSE THE CASE");
    }
}

}  // namespace mystery20_closing
