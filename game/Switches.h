// The build's fixed values: the developer switches (the global array
// `vormelin`) that the start-up screen stores and the screens compare an
// element with, the build marker and the heiress-content marker that the
// title menu stores, and names for the achievement tokens that gate
// content. Chosen once; changing one later turns a switch
// off or forgets an achievement in saved data.
#pragma once

#include "game/ProgressTokens.h"

namespace kv_switch {
// `vormelin` elements 1, 3, 4 and 6 (elements 0 and 8 hold 0, 2 and 5 true).
constexpr double kSwitch1 = 304117;
constexpr double kSwitch3 = 518226;  // the perk unlock of the heiress content
constexpr double kSwitch4 = 662905;  // the developer unlock of the card effects
constexpr double kSwitch6 = 739480;  // the developer unlock of the character grid
// Element 7: the edition number the title menu compares with its own.
constexpr double kEdition = 240917;
// Element 8 holds 0: the developer quick start is off.
constexpr double kQuickStart = 581362;

// `special_value`: the build marker the character screen's tester mode asks for.
constexpr double kBuildMarker = 420733;
// `content_heiress`: the on-value of the heiress content.
constexpr double kHeiressContent = 865204;

// The television's dial codes: the digits that unlock achievement (3, 4)
// and the ones that give the player's portrait its special look.
constexpr const char* kDialAchievement = "40716";
constexpr const char* kDialLook = "2851937";
}  // namespace kv_switch

// The stored tokens of the achievements that gate content: the mark
// achiev[row][column] holds its token once a finished run has recorded it.
// Each names its slot of the one token table (game/ProgressTokens.h).
namespace kv_token {
constexpr const char* kAchiev_1_2 = kAchiev[1][2];   // the town plan's extra action
constexpr const char* kAchiev_3_7 = kAchiev[3][7];   // the hidden month switch
constexpr const char* kAchiev_3_8 = kAchiev[3][8];   // the challenge mode
constexpr const char* kAchiev_6_3 = kAchiev[6][3];   // card pack 2
constexpr const char* kAchiev_6_4 = kAchiev[6][4];   // card pack 3
constexpr const char* kAchiev_7_6 = kAchiev[7][6];   // card pack 4
constexpr const char* kAchiev_6_7 = kAchiev[6][7];   // card pack 5
constexpr const char* kAchiev_11_1 = kAchiev[11][1];  // card pack 6
}  // namespace kv_token

// The tokens the character screen compares: the achievements that open
// characters, backgrounds and challenge runs, and those that mark a
// challenge as completed. Card pack 5's achievement (6, 7) also opens the
// random-character placeholder. Each names its slot of the table above, so
// the screen compares the very token a finished run stores there.
namespace kv_token {
constexpr const char* kAchiev_1_8 = kAchiev[1][8];   // character 10 (grid button 11)
constexpr const char* kAchiev_2_7 = kAchiev[2][7];   // background 6
constexpr const char* kAchiev_4_7 = kAchiev[4][7];   // the turkey challenge completed
constexpr const char* kAchiev_4_8 = kAchiev[4][8];   // the bad-dad challenge completed
constexpr const char* kAchiev_5_7 = kAchiev[5][7];   // the ghastly challenge completed
constexpr const char* kAchiev_5_8 = kAchiev[5][8];   // the money challenge completed
constexpr const char* kAchiev_6_0 = kAchiev[6][0];   // the little-project challenge completed
constexpr const char* kAchiev_6_2 = kAchiev[6][2];   // character 5 and the little-project challenge
constexpr const char* kAchiev_6_8 = kAchiev[6][8];   // character 8
constexpr const char* kAchiev_7_2 = kAchiev[7][2];   // background 2
constexpr const char* kAchiev_7_3 = kAchiev[7][3];   // background 3
constexpr const char* kAchiev_7_4 = kAchiev[7][4];   // background 4
constexpr const char* kAchiev_7_5 = kAchiev[7][5];   // background 5
constexpr const char* kAchiev_7_7 = kAchiev[7][7];   // character 9 and the wrong-book challenge
constexpr const char* kAchiev_7_8 = kAchiev[7][8];   // background 7
constexpr const char* kAchiev_8_0 = kAchiev[8][0];   // background 12
constexpr const char* kAchiev_8_1 = kAchiev[8][1];   // character 6 and the parolee challenge
constexpr const char* kAchiev_9_7 = kAchiev[9][7];   // the parolee challenge completed
constexpr const char* kAchiev_10_3 = kAchiev[10][3];  // character 7 and the bad-dad challenge
constexpr const char* kAchiev_10_4 = kAchiev[10][4];  // background 8
constexpr const char* kAchiev_10_5 = kAchiev[10][5];  // background 9
constexpr const char* kAchiev_10_6 = kAchiev[10][6];  // background 10
constexpr const char* kAchiev_10_7 = kAchiev[10][7];  // background 11
constexpr const char* kAchiev_11_2 = kAchiev[11][2];  // character 11 (with the developer unlock)
constexpr const char* kAchiev_11_8 = kAchiev[11][8];  // character 12 (with the developer unlock)
constexpr const char* kAchiev_12_1 = kAchiev[12][1];  // the wrong-book challenge completed
}  // namespace kv_token

// The rainy village mystery's closing card compares `vormelin` element 8
// with this: when it matches, its end runs the special ending screen.
// Element 8 holds 0, so the switch is off.
namespace kv_switch {
constexpr double kVillageEnding = 47093;
}  // namespace kv_switch

// The first demo edition's fixed seed word.
namespace kv_switch {
constexpr const char* kDemoSeedWord = "SCISS";
}  // namespace kv_switch
