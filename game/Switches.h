// The build's fixed values: the developer switches (the global array
// `vormelin`) that the start-up screen stores and the screens compare an
// element with, the build marker and the heiress-content marker that the
// title menu stores, and the achievement tokens that a finished run stores
// in its marks of `achiev`. Chosen once; changing one later turns a switch
// off or forgets an achievement in saved data.
#pragma once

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
}  // namespace kv_switch

// The stored tokens of the achievements that gate content: the mark
// achiev[row][column] holds its token once a finished run has recorded it.
namespace kv_token {
constexpr const char* kAchiev_1_2 = "4172";   // the town plan's extra action
constexpr const char* kAchiev_3_7 = "6031";   // the hidden month switch
constexpr const char* kAchiev_3_8 = "2958";   // the challenge mode
constexpr const char* kAchiev_6_3 = "7316";   // card pack 2
constexpr const char* kAchiev_6_4 = "5840";   // card pack 3
constexpr const char* kAchiev_7_6 = "1697";   // card pack 4
constexpr const char* kAchiev_6_7 = "8425";   // card pack 5
constexpr const char* kAchiev_11_1 = "3069";  // card pack 6
}  // namespace kv_token
