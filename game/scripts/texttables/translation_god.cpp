// translation_god(): the text-table driver. It stands in for the full driver
// until the fourteen text tables it calls are built: it fills the driver's
// own arrays (the December texts among them), and of the tables only the
// texts a run's set-up copies (the fifteen gossip lines and the names of
// cassettes A and B), the demo editions' table, the old gods' table with god 7's texts, and the
// level-up panel's texts, and says on the console that the tables are left out.
#include "game/kiv.h"

KIV_STANDIN(translation_god) {
    Line(1); for (int k = 1; k <= 26; ++k) Self(trnsl_december).set(k, Script(scrScript, 51 + k, G(LOC_dec)));
    Line(2); Call(show_debug_message, Str("translation_god: the fourteen text tables are not built yet; only the driver's own texts, the gossip lines and the cassette names are filled"));
    Line(3); for (int k = 0; k <= 1; ++k) Self(transl_packscreen).set(k, Script(scrScript, 200 + k, G(LOC_ui)));
    Line(4); for (int k = 0; k <= 5; ++k) Self(transl_intro_game).set(k, Script(scrScript, 202 + k, G(LOC_ui)));
    Line(5); Self(transl_noweapon).set(0, Script(scrScript, 246, G(LOC_cbt)));
    Line(6); Self(transl_noitem).set(0, Script(scrScript, 247, G(LOC_cbt)));
    Line(7); for (int k = 0; k <= 2; ++k) Self(transl_stats).set(k, Script(scrScript, 251 + k, G(LOC_cbt)));
    Line(8); Self(transl_ritual).set(0, Script(scrScript, 254, G(LOC_cbt)));
    Line(9); for (int k = 0; k <= 4; ++k) Self(transl_tutorial).set(k, Script(scrScript, 255 + k, G(LOC_cbt)));
             for (int k = 6; k <= 17; ++k) Self(transl_tutorial).set(k, Script(scrScript, 255 + k, G(LOC_cbt)));
    // The gossip lines and the cassette names, as their tables will fill them.
    Line(10); for (int k = 0; k <= 9; ++k) Self(gossip).set(k, Script(scrScript, 143 + k, G(LOC_add)));
              for (int k = 10; k <= 14; ++k) Self(gossip).set(k, Script(scrScript, 145 + k, G(LOC_add)));
    Line(11); Self(trnsl_cassettea).set(0, Script(scrScript, 171, G(LOC_small)));
    Line(12); Self(trnsl_cassetteb).set(0, Script(scrScript, 174, G(LOC_small)));
    // The demo editions' table.
              Script(translation_demo);
    // The old gods' table, god 7's texts as the December table will fill
    // them, and the level-up panel's two texts.
    Line(13); Script(translation_oldgod);
    Line(14); Self(oldgod_introtext).set(7, Script(scrScript, 1, G(LOC_dec)));
              Self(oldgod_textup).set(7, Script(scrScript, 2, G(LOC_dec)));
              Self(oldgod_textdown).set(7, Script(scrScript, 3, G(LOC_dec)));
              Self(oldgod_screentitle).set(7, Script(scrScript, 4, G(LOC_dec)));
              Self(oldgod_screentext).set(7, Script(scrScript, 5, G(LOC_dec)));
              Self(oldgod_screenrule).set(7, Script(scrScript, 6, G(LOC_dec)));
              Self(oldgod_extra).set(7, Script(scrScript, 7, G(LOC_dec)));
    Line(15); for (int k = 0; k <= 1; ++k) Self(trnsl_add_other).set(k, Script(scrScript, 6 + k, G(LOC_add)));
    return result;
}
