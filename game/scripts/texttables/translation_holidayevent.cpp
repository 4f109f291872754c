// translation_holidayevent(): the holiday cards' texts, literals that are the
// same in every language: the rot status, the Time Warp and Cleansing Ritual
// spells and the lost wallet. Most entries are rows with the English text
// in column 0 and the Japanese one in column 4 (empty where there is none);
// writing column 4 of a fresh row grows it to five, columns 1 to 3 zero.
// "ROT" is the name the status list and the hub know the status by, and
// "CLEANSING RITUAL" the one its card gives itself.
#include "game/kiv.h"

KIV_SCRIPT(translation_holidayevent) {
    Line(1); Self(trnsl_holiday_rot).set(0, Call(array_create, 1, Str("ROT")));
    Line(2); Self(trnsl_holiday_rot).set(1, Call(array_create, 1, Str("--MAJOR INJURY--\r\n\r\n\tweapon slot A can hold nothing")));
    Line(3); Self(trnsl_holiday_rot).set(2, Str("'You stopped feeling your fingers a while ago'"));
    Line(4); Self(trnsl_holiday_rot).set(3, Str("A card for the season of decay."));
    Line(5); Self(trnsl_holiday_rot).set(4, Str("The ROT loosens your grip: you can hold nothing!"));
    Line(6); Self(trnsl_holiday_timewarp).set(0, 0, Str("TIME WARP"));
             Self(trnsl_holiday_timewarp).set(0, 4, Str(""));
    Line(7); Self(trnsl_holiday_timewarp).set(1, 0, Str("--SPELL--\r\n\r\n\r\n\ttakes 5 from the\r\n\tenemy's POWER\r\n\t[COST: 2% DOOM]"));
             Self(trnsl_holiday_timewarp).set(1, 4, Str(""));
    Line(8); Self(trnsl_holiday_timewarp).set(2, 0, Str("[COMBAT][DEFENSIVE]"));
             Self(trnsl_holiday_timewarp).set(2, 4, Str(""));
    Line(9); Self(trnsl_holiday_timewarp).set(3, 0, Str("Time slows around the enemy: its POWER drops by 5!"));
             Self(trnsl_holiday_timewarp).set(3, 4, Str(""));
    Line(10); Self(trnsl_holiday_timewarp).set(4, 0, Str("The enemy's POWER is already as low as it goes."));
              Self(trnsl_holiday_timewarp).set(4, 4, Str(""));
    Line(11); Self(trnsl_holiday_lostwallet).set(0, 0, Str("LOST WALLET"));
              Self(trnsl_holiday_lostwallet).set(0, 4, Str(""));
    Line(12); Self(trnsl_holiday_lostwallet).set(1, 0, Str("-- ITEM [trinket] --\r\n\r\n\t[discard]: find\r\n\t0-3 FUNDS inside"));
    Line(13); Self(trnsl_holiday_lostwallet).set(2, 0, Str("'still warm from someone's pocket'"));
    Line(14); Self(trnsl_holiday_lostwallet).set(3, 0, Str("A card for the season of giving."));
    Line(15); Self(trnsl_holiday_cleansingritual).set(0, 0, Str("CLEANSING RITUAL"));
              Self(trnsl_holiday_cleansingritual).set(0, 4, Str("浄化の儀式"));
    Line(16); Self(trnsl_holiday_cleansingritual).set(1, 0, Str("-- SPELL --\r\n\r\n\tlift one CURSE status\r\n\t[COST: 2-4 STAMINA\r\n\t2-4 REASON]"));
              Self(trnsl_holiday_cleansingritual).set(1, 4, Str("-- 呪文 --\r\n\r\n\t呪いを一つ解く\r\n\t[代償: スタミナ 2-4\r\n\t理性 2-4]"));
    Line(17); Self(trnsl_holiday_cleansingritual).set(2, 0, Str("'one washing is never enough'"));
    return result;
}
