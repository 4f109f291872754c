// translation_holidayevent(): the holiday cards' texts, literals that are the
// same in every language: the rot status, the Time Warp and Cleansing Ritual
// spells and the lost wallet. Most entries are rows with the English text
// in column 0 and the Japanese one in column 4 (empty where there is none);
// writing column 4 of a fresh row grows it to five, columns 1 to 3 zero.
// "ROT" is the name the status list and the hub know the status by, and
// "CLEANSING RITUAL" the one its card gives itself.
#include "game/kiv.h"

KIV_SCRIPT(translation_holidayevent) {
    // Row k of a card's texts: the English column, then the Japanese one.
    auto row = [](kiv::Var texts, int k, const kiv::Value& english, const kiv::Value& japanese) {
        texts.set(k, 0, english);
        texts.set(k, 4, japanese);
    };
    Line(1); Self(trnsl_holiday_rot).set(0, Call(array_create, 1, Str("ROT")));
    Line(2); Self(trnsl_holiday_rot).set(1, Call(array_create, 1, Str("--MAJOR INJURY--\r\n\r\n\tweapon slot A can hold nothing")));
    Line(3); Self(trnsl_holiday_rot).set(2, Str("'You stopped feeling your fingers a while ago'"));
    Line(4); Self(trnsl_holiday_rot).set(3, Str("A card for the season of decay."));
    Line(5); Self(trnsl_holiday_rot).set(4, Str("The ROT loosens your grip: you can hold nothing!"));
    Line(6); row(Self(trnsl_holiday_timewarp), 0, Str("TIME WARP"), Str(""));
    Line(7); row(Self(trnsl_holiday_timewarp), 1, Str("--SPELL--\r\n\r\n\r\n\ttakes 5 from the\r\n\tenemy's POWER\r\n\t[COST: 2% DOOM]"), Str(""));
    Line(8); row(Self(trnsl_holiday_timewarp), 2, Str("[COMBAT][DEFENSIVE]"), Str(""));
    Line(9); row(Self(trnsl_holiday_timewarp), 3, Str("Time slows around the enemy: its POWER drops by 5!"), Str(""));
    Line(10); row(Self(trnsl_holiday_timewarp), 4, Str("The enemy's POWER is already as low as it goes."), Str(""));
    Line(11); row(Self(trnsl_holiday_lostwallet), 0, Str("LOST WALLET"), Str(""));
    Line(12); Self(trnsl_holiday_lostwallet).set(1, 0, Str("-- ITEM [trinket] --\r\n\r\n\t[discard]: find\r\n\t0-3 FUNDS inside"));
    Line(13); Self(trnsl_holiday_lostwallet).set(2, 0, Str("'still warm from someone's pocket'"));
    Line(14); Self(trnsl_holiday_lostwallet).set(3, 0, Str("A card for the season of giving."));
    Line(15); row(Self(trnsl_holiday_cleansingritual), 0, Str("CLEANSING RITUAL"), Str("浄化の儀式"));
    Line(16); row(Self(trnsl_holiday_cleansingritual), 1, Str("-- SPELL --\r\n\r\n\tlift one CURSE status\r\n\t[COST: 2-4 STAMINA\r\n\t2-4 REASON]"),
                  Str("-- 呪文 --\r\n\r\n\t呪いを一つ解く\r\n\t[代償: スタミナ 2-4\r\n\t理性 2-4]"));
    Line(17); Self(trnsl_holiday_cleansingritual).set(2, 0, Str("'one washing is never enough'"));
    return result;
}
