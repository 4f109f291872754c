// translation_holidayevent(): the holiday cards' texts, literals that are the
// same in every language: the rot status, the Time Warp spell, the lost
// wallet and the Cleansing Ritual spell. Most entries are rows with the
// English text in column 0 and the Japanese one in column 4 (empty where
// there is none); writing column 4 of a fresh row grows it to five, columns
// 1 to 3 zero. The rot's name and card text stand in rows of one cell, its
// flavour, credit and log line as plain texts. "ROT" is the name the status
// list and the hub know the status by, "TIME WARP" the one the spell list
// compares, and "CLEANSING RITUAL" the one its card gives itself.
#include "game/scripts/texttables/TextTable.h"

KIV_SCRIPT(translation_holidayevent) {
    using namespace kv_texts;
    static const Step steps[] = {
        Cell(kv_self::trnsl_holiday_rot, 0, 0, Lit("ROT")),
        Cell(kv_self::trnsl_holiday_rot, 1, 0, Lit("--INJURY (MAJOR)--\r\n\r\n\tblocks inventory slot A from use")),
        Put(kv_self::trnsl_holiday_rot, 2, Lit("It doesn't hurt anymore'")),
        Put(kv_self::trnsl_holiday_rot, 3, Lit("A card for the season when everything spoils.")),
        Put(kv_self::trnsl_holiday_rot, 4, Lit("ROT makes holding anything impossible!")),
        Cell(kv_self::trnsl_holiday_timewarp, 0, 0, Lit("TIME WARP")),
        Cell(kv_self::trnsl_holiday_timewarp, 0, 4, Lit("")),
        Cell(kv_self::trnsl_holiday_timewarp, 1, 0,
             Lit("--SPELL--\r\n\r\n\r\n\tlowers enemy's\r\n\tPOWER by 5\r\n\t[COST: 2% DOOM]")),
        Cell(kv_self::trnsl_holiday_timewarp, 1, 4, Lit("")),
        Cell(kv_self::trnsl_holiday_timewarp, 2, 0, Lit("[COMBAT][DEFENSIVE]")),
        Cell(kv_self::trnsl_holiday_timewarp, 2, 4, Lit("")),
        Cell(kv_self::trnsl_holiday_timewarp, 3, 0, Lit("You lower their POWER by 5!")),
        Cell(kv_self::trnsl_holiday_timewarp, 3, 4, Lit("")),
        Cell(kv_self::trnsl_holiday_timewarp, 4, 0, Lit("You can't set their POWER any lower.")),
        Cell(kv_self::trnsl_holiday_timewarp, 4, 4, Lit("")),
        Cell(kv_self::trnsl_holiday_lostwallet, 0, 0, Lit("LOST WALLET")),
        Cell(kv_self::trnsl_holiday_lostwallet, 0, 4, Lit("")),
        Cell(kv_self::trnsl_holiday_lostwallet, 1, 0, Lit("-- ITEM [trinket] --\r\n\r\n\t[discard]: gain\r\n\t0-3 FUNDS")),
        Cell(kv_self::trnsl_holiday_lostwallet, 2, 0, Lit("'nice leather wallet'")),
        Cell(kv_self::trnsl_holiday_lostwallet, 3, 0, Lit("A card for the season of giving things back.")),
        Cell(kv_self::trnsl_holiday_cleansingritual, 0, 0, Lit("CLEANSING RITUAL")),
        Cell(kv_self::trnsl_holiday_cleansingritual, 0, 4, Lit("浄化の儀式")),
        Cell(kv_self::trnsl_holiday_cleansingritual, 1, 0,
             Lit("-- SPELL --\r\n\r\n\tremove a CURSE status\r\n\t[COST: 2-4 STAMINA\r\n\t2-4 REASON]")),
        Cell(kv_self::trnsl_holiday_cleansingritual, 1, 4,
             Lit("-- 呪文 --\r\n\r\n\t呪い状態を取り除く\r\n\t[コスト: 2-4 スタミナ\r\n\t2-4 理性]")),
        Cell(kv_self::trnsl_holiday_cleansingritual, 2, 0, Lit("'it always takes more than that'")),
    };
    RunTable(frame, {}, steps);
    return result;
}
