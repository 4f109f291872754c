// translation_demo(): the texts of the two trade-show demo editions' menus:
// translation_tzo (the mystery menu's titles, blurbs, instruction and
// buttons), then translation_vek (the demo character menu's blurbs and
// mystery name, a town status card, an ending card and the lighthouse's
// texts). English stands in column 0 of a row and Japanese in column 4; the
// readers take a row whole. A text of several lines joins them with CR LF,
// every line after the first starts with a tab, and paragraphs are parted by
// an empty line. Only translation_vek's five grid rows follow the language.
#include "game/scripts/texttables/TextTable.h"

KIV_SCRIPT(translation_tzo) {
    using namespace kv_texts;
    static const Step steps[] = {
        Cell(kv_self::transl_tzo_mystery, 0, 0, Lit("SPINE-CHILLING STORY OF SCHOOL SCISSORS")),
        Cell(kv_self::transl_tzo_mystery, 0, 4, Lit("学校とハサミに関する恐怖")),
        Cell(kv_self::transl_tzo_mysinfo, 0, 0, Lit("THE CLASS PHOTOGRAPHER STAYS AFTER\r\n\t"
                  "THE LAST BELL, LOOKING FOR A FRIEND\r\n\t"
                  "WHO NEVER CAME HOME.\r\n\t"
                  "\r\n\t"
                  "SOMEONE IN THE EMPTY HALLS IS\r\n\t"
                  "SHARPENING SOMETHING.")),
        Cell(kv_self::transl_tzo_mysinfo, 0, 4, Lit("放課後の学校に残った写真部員は、\r\n\t"
                  "帰らない友人を探している。\r\n\t"
                  "\r\n\t"
                  "誰もいない廊下で、\r\n\t"
                  "何かを研ぐ音がする。")),
        Cell(kv_self::transl_tzo_mystery, 1, 0, Lit("CHILLING CHRONICLE OF CRIMSON CAPE")),
        Cell(kv_self::transl_tzo_mystery, 1, 4, Lit("")),
        Cell(kv_self::transl_tzo_mysinfo, 1, 0, Lit("A TRANSFER STUDENT HAS ONE NIGHT\r\n\t"
                  "TO SAVE A FRIEND FROM A BET\r\n\t"
                  "NOBODY SHOULD HAVE TAKEN.\r\n\t"
                  "\r\n\t"
                  "THE FIGURE IN THE RED CAPE\r\n\t"
                  "ALWAYS COLLECTS.")),
        Cell(kv_self::transl_tzo_mysinfo, 1, 4, Lit("")),
        Cell(kv_self::transl_tzo_mystery, 2, 0, Lit("FAR-OUT FABLE OF A FEAR FESTIVAL")),
        Cell(kv_self::transl_tzo_mystery, 2, 5, Lit("FAR-OUT FABLE OF A FEAR FESTIVAL")),
        Cell(kv_self::transl_tzo_mysinfo, 2, 0, Lit("A TEEN IDOL IS INVITED TO SING\r\n\t"
                  "AT A VILLAGE FESTIVAL THAT IS\r\n\t"
                  "HELD ONCE EVERY 27 YEARS.\r\n\t"
                  "THE VILLAGERS SMILE TOO MUCH.\r\n\t"
                  "\r\n\t"
                  "NOBODY REMEMBERS WHO SANG\r\n\t"
                  "AT THE LAST ONE.")),
        CopyCell(kv_self::transl_tzo_mysinfo, 2, 1, kv_self::transl_tzo_mysinfo, 0, 0),
        Cell(kv_self::transl_tzo_mysinfo, 2, 4, Lit("")),
        Cell(kv_self::transl_tzo_mystery, 3, 0, Lit("WORRYING WRITE-UP\r\n\t"
                  "OF A WORDLESS WARD\r\n\t"
                  "\r\n\t"
                  "THE NIGHT NURSE SWEARS THE\r\n\t"
                  "THIRD WARD HAS BEEN SILENT\r\n\t"
                  "FOR A WEEK. NO COUGHS, NO\r\n\t"
                  "SNORING, NO CALL BELLS.\r\n\t"
                  "THE PATIENTS ARE STILL THERE.\r\n\t"
                  "THEY JUST STOPPED MAKING SOUNDS.")),
        Cell(kv_self::transl_tzo_mystery, 3, 1, Lit("")),
        Cell(kv_self::transl_tzo_mystery, 3, 2, Lit("")),
        Cell(kv_self::transl_tzo_mystery, 3, 3, Lit("")),
        Cell(kv_self::transl_tzo_mystery, 3, 4, Lit("無言の病棟\r\n\t"
                  "\r\n\t"
                  "夜勤の看護師によると、\r\n\t"
                  "第三病棟は一週間静まり返っている。\r\n\t"
                  "患者たちはまだそこにいる。\r\n\t"
                  "ただ、音を立てなくなった。")),
        Cell(kv_self::transl_tzo_mystery, 4, 0, Lit("YOU TAKE THE NIGHT SHIFT TO\r\n\t"
                  "SEE FOR YOURSELF.\r\n\t"
                  "THE LIGHTS HUM. THE CLOCK TICKS.\r\n\t"
                  "\r\n\t"
                  "AT THREE IN THE MORNING EVERY\r\n\t"
                  "PATIENT SITS UP AT ONCE\r\n\t"
                  "AND TURNS TO LOOK AT YOU.\r\n\t"
                  "NOBODY SAYS A WORD.")),
        Cell(kv_self::transl_tzo_mystery, 4, 1, Lit("")),
        Cell(kv_self::transl_tzo_mystery, 4, 2, Lit("")),
        Cell(kv_self::transl_tzo_mystery, 4, 3, Lit("")),
        Cell(kv_self::transl_tzo_mystery, 4, 4, Lit("確かめるため、夜勤に入る。\r\n\t"
                  "蛍光灯がうなり、時計が鳴る。\r\n\t"
                  "静かな夜だ。\r\n\t"
                  "\r\n\t"
                  "午前三時、患者たちが一斉に\r\n\t"
                  "起き上がり、\r\n\t"
                  "こちらを見る。\r\n\t"
                  "誰も何も言わない。")),
        Cell(kv_self::transl_tzo, 0, 0, Lit("PICK A SHORT STORY WITH THE\r\n\t"
                  "BUTTONS AT THE BOTTOM OF THE SCREEN.")),
        Cell(kv_self::transl_tzo, 0, 4, Lit("画面下のボタンで\r\n\t"
                  "短い物語を選んでください。")),
        Cell(kv_self::transl_tzo, 1, 0, Lit("PREVIOUS MYSTERY")),
        Cell(kv_self::transl_tzo, 1, 4, Lit("前の謎へ")),
        Cell(kv_self::transl_tzo, 2, 0, Lit("BEGIN DEMO")),
        Cell(kv_self::transl_tzo, 2, 4, Lit("デモを開始")),
        Cell(kv_self::transl_tzo, 3, 0, Lit("NEXT MYSTERY")),
        Cell(kv_self::transl_tzo, 3, 4, Lit("次の謎へ")),
    };
    RunTable(frame, {}, steps);
    return result;
}

KIV_SCRIPT(translation_vek) {
    using namespace kv_texts;
    enum { home };
    static const Step steps[] = {
        Cell(kv_self::transl_vek, 0, 0, Lit("A cursed transfer student\r\n\t"
                  "stays after school to find\r\n\t"
                  "a friend who vanished\r\n\t"
                  "in the old wing.\r\n\t"
                  "\r\n\t"
                  "The ghosts that follow her\r\n\t"
                  "know the way.")),
        Cell(kv_self::transl_vek, 0, 4, Lit("呪われた転校生は、\r\n\t"
                  "旧校舎で消えた友人を探して\r\n\t"
                  "放課後の学校に残る。\r\n\t"
                  "\r\n\t"
                  "彼女に憑いた霊たちは\r\n\t"
                  "道を知っている。")),
        Cell(kv_self::transl_vek, 1, 0, Lit("The swimming team captain\r\n\t"
                  "stays after school to find\r\n\t"
                  "a teammate who vanished\r\n\t"
                  "in the old wing.\r\n\t"
                  "\r\n\t"
                  "She has never lost\r\n\t"
                  "anyone before.")),
        Cell(kv_self::transl_vek, 1, 4, Lit("水泳部の主将は、\r\n\t"
                  "旧校舎で消えた部員を探して\r\n\t"
                  "放課後の学校に残る。\r\n\t"
                  "\r\n\t"
                  "彼女はまだ誰も\r\n\t"
                  "失ったことがない。")),
        Rows(kv_self::transl_vek, 2, 1, home, 211),
        Cell(kv_self::transl_vek, 3, 0, Lit("[CUT OFF]\r\n\t"
                  "\r\n\t"
                  "\"No radio, no phone, no TV.\r\n\t"
                  "The town went quiet and nobody\r\n\t"
                  "outside seems to notice.\"")),
        Cell(kv_self::transl_vek, 3, 4, Lit("[孤立]\r\n\t"
                  "\r\n\t"
                  "「ラジオも電話もテレビも\r\n\t"
                  "つながらない。\r\n\t"
                  "町が静まっても、\r\n\t"
                  "外の誰も気づかない。」")),
        Cell(kv_self::transl_vek, 4, 0, Lit("[THE NURSERY BURNED DOWN]\r\n\t"
                  "\r\n\t"
                  "\"The fire took the old nursery.\r\n\t"
                  "What it kept inside\r\n\t"
                  "is finally free to sleep.\"")),
        Cell(kv_self::transl_vek, 4, 4, Lit("[保育園の焼失]\r\n\t"
                  "\r\n\t"
                  "「古い保育園は燃え落ちた。\r\n\t"
                  "その中に閉じ込められていた\r\n\t"
                  "ものたちも、\r\n\t"
                  "ようやく眠れる。」")),
        Rows(kv_self::transl_vek, 5, 4, home, 207),
    };
    RunTable(frame, {&kv_global::LOC_home}, steps);
    return result;
}

KIV_SCRIPT(translation_demo) {
    Line(1); Script(translation_tzo);
    Line(2); Script(translation_vek);
    return result;
}
