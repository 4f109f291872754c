// translation_demo(): the texts of the two trade-show demo editions' menus:
// translation_tzo (the mystery menu's titles, blurbs, instruction and
// buttons), then translation_vek (the demo character menu's blurbs and
// mystery name, a town status card, an ending card and the lighthouse's
// texts). English stands in column 0 of a row and Japanese in column 4.
// Lines are joined with CR LF, every line after the first starts with a
// tab, and paragraphs are parted by an empty line.
#include "game/kiv.h"

namespace {

// Lines joined as the tables join them.
kiv::Value Lines(std::initializer_list<const char*> lines) {
    std::string text;
    bool first = true;
    for (const char* line : lines) {
        if (!first) text += "\r\n\t";
        text += line;
        first = false;
    }
    return kiv::Value(text.c_str());
}

}  // namespace

KIV_SCRIPT(translation_tzo) {
    Line(1); Self(transl_tzo_mystery).set(0, 0, Str("SPINE-CHILLING STORY OF SCHOOL SCISSORS"));
    Line(2); Self(transl_tzo_mystery).set(0, 4, Str("学校とハサミに関する恐怖"));
    Line(3); Self(transl_tzo_mysinfo).set(0, 0, Lines({"THE CLASS PHOTOGRAPHER STAYS AFTER", "THE LAST BELL, LOOKING FOR A FRIEND",
                                                       "WHO NEVER CAME HOME.", "", "SOMEONE IN THE EMPTY HALLS IS",
                                                       "SHARPENING SOMETHING."}));
    Line(4); Self(transl_tzo_mysinfo).set(0, 4, Lines({"放課後の学校に残った写真部員は、", "帰らない友人を探している。", "",
                                                       "誰もいない廊下で、", "何かを研ぐ音がする。"}));
    Line(5); Self(transl_tzo_mystery).set(1, 0, Str("CHILLING CHRONICLE OF CRIMSON CAPE"));
    Line(6); Self(transl_tzo_mystery).set(1, 4, Str(""));
    Line(7); Self(transl_tzo_mysinfo).set(1, 0, Lines({"A TRANSFER STUDENT HAS ONE NIGHT", "TO SAVE A FRIEND FROM A BET",
                                                       "NOBODY SHOULD HAVE TAKEN.", "", "THE FIGURE IN THE RED CAPE",
                                                       "ALWAYS COLLECTS."}));
    Line(8); Self(transl_tzo_mysinfo).set(1, 4, Str(""));
    Line(9); Self(transl_tzo_mystery).set(2, 0, Str("FAR-OUT FABLE OF A FEAR FESTIVAL"));
    Line(10); Self(transl_tzo_mystery).set(2, 5, Str("FAR-OUT FABLE OF A FEAR FESTIVAL"));
    Line(11); Self(transl_tzo_mysinfo).set(2, 0, Lines({"A TEEN IDOL IS INVITED TO SING", "AT A VILLAGE FESTIVAL THAT IS",
                                                        "HELD ONCE EVERY 27 YEARS.", "THE VILLAGERS SMILE TOO MUCH.", "",
                                                        "NOBODY REMEMBERS WHO SANG", "AT THE LAST ONE."}));
    Line(12); Self(transl_tzo_mysinfo).set(2, 1, Self(transl_tzo_mysinfo)[0][0]);
    Line(13); Self(transl_tzo_mysinfo).set(2, 4, Str(""));
    Line(14); Self(transl_tzo_mystery).set(3, 0, Lines({"WORRYING WRITE-UP", "OF A WORDLESS WARD", "",
                                                        "THE NIGHT NURSE SWEARS THE", "THIRD WARD HAS BEEN SILENT",
                                                        "FOR A WEEK. NO COUGHS, NO", "SNORING, NO CALL BELLS.",
                                                        "THE PATIENTS ARE STILL THERE.", "THEY JUST STOPPED MAKING SOUNDS."}));
    Line(15); Self(transl_tzo_mystery).set(3, 1, Str(""));
    Line(16); Self(transl_tzo_mystery).set(3, 2, Str(""));
    Line(17); Self(transl_tzo_mystery).set(3, 3, Str(""));
    Line(18); Self(transl_tzo_mystery).set(3, 4, Lines({"無言の病棟", "", "夜勤の看護師によると、", "第三病棟は一週間静まり返っている。",
                                                        "患者たちはまだそこにいる。", "ただ、音を立てなくなった。"}));
    Line(19); Self(transl_tzo_mystery).set(4, 0, Lines({"YOU TAKE THE NIGHT SHIFT TO", "SEE FOR YOURSELF.",
                                                        "THE LIGHTS HUM. THE CLOCK TICKS.", "",
                                                        "AT THREE IN THE MORNING EVERY", "PATIENT SITS UP AT ONCE",
                                                        "AND TURNS TO LOOK AT YOU.", "NOBODY SAYS A WORD."}));
    Line(20); Self(transl_tzo_mystery).set(4, 1, Str(""));
    Line(21); Self(transl_tzo_mystery).set(4, 2, Str(""));
    Line(22); Self(transl_tzo_mystery).set(4, 3, Str(""));
    Line(23); Self(transl_tzo_mystery).set(4, 4, Lines({"確かめるため、夜勤に入る。", "蛍光灯がうなり、時計が鳴る。",
                                                        "静かな夜だ。", "", "午前三時、患者たちが一斉に",
                                                        "起き上がり、", "こちらを見る。", "誰も何も言わない。"}));
    Line(24); Self(transl_tzo).set(0, 0, Lines({"PICK A SHORT STORY WITH THE", "BUTTONS AT THE BOTTOM OF THE SCREEN."}));
    Line(25); Self(transl_tzo).set(0, 4, Lines({"画面下のボタンで", "短い物語を選んでください。"}));
    Line(26); Self(transl_tzo).set(1, 0, Str("PREVIOUS MYSTERY"));
    Line(27); Self(transl_tzo).set(1, 4, Str("前の謎へ"));
    Line(28); Self(transl_tzo).set(2, 0, Str("BEGIN DEMO"));
    Line(29); Self(transl_tzo).set(2, 4, Str("デモを開始"));
    Line(30); Self(transl_tzo).set(3, 0, Str("NEXT MYSTERY"));
    Line(31); Self(transl_tzo).set(3, 4, Str("次の謎へ"));
    return result;
}

KIV_SCRIPT(translation_vek) {
    Line(1); kiv::Value grid = G(LOC_home);
    Line(2); Self(transl_vek).set(0, 0, Lines({"A cursed transfer student", "stays after school to find", "a friend who vanished",
                                                "in the old wing.", "", "The ghosts that follow her", "know the way."}));
    Line(3); Self(transl_vek).set(0, 4, Lines({"呪われた転校生は、", "旧校舎で消えた友人を探して", "放課後の学校に残る。", "",
                                                "彼女に憑いた霊たちは", "道を知っている。"}));
    Line(4); Self(transl_vek).set(1, 0, Lines({"The swimming team captain", "stays after school to find", "a teammate who vanished",
                                                "in the old wing.", "", "She has never lost", "anyone before."}));
    Line(5); Self(transl_vek).set(1, 4, Lines({"水泳部の主将は、", "旧校舎で消えた部員を探して", "放課後の学校に残る。", "",
                                                "彼女はまだ誰も", "失ったことがない。"}));
    Line(6); Self(transl_vek).set(2, Script(scrScript, 211, grid));
    Line(7); Self(transl_vek).set(3, 0, Lines({"[CUT OFF]", "", "\"No radio, no phone, no TV.", "The town went quiet and nobody",
                                                "outside seems to notice.\""}));
    Line(8); Self(transl_vek).set(3, 4, Lines({"[孤立]", "", "「ラジオも電話もテレビも", "つながらない。", "町が静まっても、",
                                                "外の誰も気づかない。」"}));
    Line(9); Self(transl_vek).set(4, 0, Lines({"[THE NURSERY BURNED DOWN]", "", "\"The fire took the old nursery.", "What it kept inside",
                                                "is finally free to sleep.\""}));
    Line(10); Self(transl_vek).set(4, 4, Lines({"[保育園の焼失]", "", "「古い保育園は燃え落ちた。", "その中に閉じ込められていた",
                                                 "ものたちも、", "ようやく眠れる。」"}));
    Line(11); Self(transl_vek).set(5, Script(scrScript, 207, grid));
    Line(12); Self(transl_vek).set(6, Script(scrScript, 208, grid));
    Line(13); Self(transl_vek).set(7, Script(scrScript, 209, grid));
    Line(14); Self(transl_vek).set(8, Script(scrScript, 210, grid));
    return result;
}

KIV_SCRIPT(translation_demo) {
    Line(1); Script(translation_tzo);
    Line(2); Script(translation_vek);
    return result;
}
