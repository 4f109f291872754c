// The developer switches (the global array `vormelin`): the values the
// start-up screen stores and the screens that read an element compare it
// with. Chosen once; changing one later turns the switch off for saved data.
#pragma once

namespace kv_switch {
constexpr double kSwitch1 = 304117;
constexpr double kSwitch3 = 518226;
constexpr double kSwitch4 = 662905;
constexpr double kSwitch6 = 739480;
// Element 7: the edition number the title menu compares with its own.
constexpr double kEdition = 240917;
}  // namespace kv_switch
