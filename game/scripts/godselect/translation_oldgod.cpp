// translation_oldgod(): the old gods' text table on the text object: the
// game modes and card labels, each god's seven texts by god number (god 7's
// come from the December table), the gaze texts, the fixed texts of the god
// never summoned and of the dormant god, and the selection prompts.
#include "game/kiv.h"

namespace {

// A god's rows: introtext, textup, textdown, screentitle, screentext,
// screenrule, extra (0: written apart).
struct GodRows {
    int god;
    int rows[7];
};

}  // namespace

KIV_SCRIPT(translation_oldgod) {
    kiv::Value home = G(LOC_home), ichi = G(LOC_ichi);
    auto godTexts = [&](const GodRows& g, const kiv::Value& grid) {
        Self(oldgod_introtext).set(g.god, Script(scrScript, g.rows[0], grid));
        Self(oldgod_textup).set(g.god, Script(scrScript, g.rows[1], grid));
        Self(oldgod_textdown).set(g.god, Script(scrScript, g.rows[2], grid));
        Self(oldgod_screentitle).set(g.god, Script(scrScript, g.rows[3], grid));
        Self(oldgod_screentext).set(g.god, Script(scrScript, g.rows[4], grid));
        Self(oldgod_screenrule).set(g.god, Script(scrScript, g.rows[5], grid));
        if (g.rows[6]) Self(oldgod_extra).set(g.god, Script(scrScript, g.rows[6], grid));
    };
    Line(1); for (int k = 0; k <= 3; ++k) Self(oldgod_gamemode).set(k, Script(scrScript, 83 + k, home));
             for (int k = 0; k <= 8; ++k) Self(oldgod_text).set(k, Script(scrScript, 87 + k, home));
    Line(2); godTexts({6, {96, 97, 98, 99, 100, 101, 102}}, home);
    Line(3); Self(oldgod_introtext).set(5, Script(scrScript, 103, home));
             Self(oldgod_textup).set(5, Script(scrScript, 104, home));
             Self(oldgod_textdown).set(5, Script(scrScript, 105, home));
             for (int k = 0; k <= 9; ++k) Self(oldgod_mytext).set(k, Script(scrScript, 106 + k, home));
             Self(oldgod_screentitle).set(5, Script(scrScript, 116, home));
             Self(oldgod_screentext).set(5, Script(scrScript, 117, home));
             Self(oldgod_screenrule).set(5, Script(scrScript, 118, home));
             Self(oldgod_extra).set(5, Script(scrScript, 119, home));
    Line(4); godTexts({4, {120, 121, 122, 123, 124, 125, 126}}, home);
             godTexts({3, {127, 128, 129, 130, 131, 132, 133}}, home);
             godTexts({2, {134, 135, 136, 137, 138, 139, 140}}, home);
    Line(5); godTexts({1, {66, 67, 68, 69, 70, 71, 0}}, ichi);
             Self(oldgod_extra).set(0, Script(scrScript, 72, ichi));
             Self(oldgod_extra).set(1, Script(scrScript, 73, ichi));
    Line(6); godTexts({10, {76, 77, 78, 79, 77, 80, 81}}, ichi);
    Line(7); Self(oldgod_introtext).set(8, Str("---U'ENOTH, THE DARK SILENT ONE---"));
             Self(oldgod_textup).set(8, Str("The constantly spreading body of U'ENOTH entraps all sounds and light. It feeds on fear, leaving its victims in a catatonic state to be devoured by Old God's parasites."));
             Self(oldgod_textdown).set(8, Str("FEAR OF THE DARK: At night, event decks are replaced with U'ENOTH's card deck"));
    Line(8); godTexts({9, {141, 142, 143, 144, 145, 146, 147}}, home);
    Line(9); Self(oldgod_introtext).set(99, Str("---DORMANT GOD---"));
    Line(10); for (int k = 0; k <= 1; ++k) Self(oldgod_select).set(k, Script(scrScript, 205 + k, home));
    return result;
}
