// unlockables_check(which): the achievements a named situation of a run
// earns by the character's look or gear, each once while its slot is empty:
// "hostage" for portrait 158 in outfit 22, "factorycult" for the karukosa
// mask worn with the ritual robe. Any other text does nothing.
#include "game/kiv.h"
#include "game/scripts/text/TranslText.h"

KIV_SCRIPT(unlockables_check) {
    Line(1); kiv::Value which = Arg(0);
    Line(2); if (Eq(which, Str("hostage"))) {
    Line(3);     if (Eq(G(char_portrait), 158) && Eq(G(cloth), 22) && Eq(G(achiev)[2][2], Str(""))) {
    Line(4);         Script(achievement_unlock, 2, 2);
                 }
             }
    Line(5); if (Eq(which, Str("factorycult"))) {
    Line(6);     if (kv_text::IsItem(frame, G(item_acc_name), kv_self::trnsl_karukosamask.id) &&
                     kv_text::IsItem(frame, G(item_sml_name), kv_self::trnsl_ritualrobe.id) && Eq(G(achiev)[1][5], Str(""))) {
    Line(7);         Script(achievement_unlock, 1, 5);
                 }
             }
    return result;
}
