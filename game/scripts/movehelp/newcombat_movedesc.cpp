// newcombat_movedesc(key): the combat screen's hover help. The screen's draw
// pass calls it each frame with the key of the enemy value or the wheel cell
// under the pointer; it writes the help into `shown` (title, time line and
// description), the title alone into `shown_double` (drawn again a pixel to
// the right, so it reads bold) and the Japanese title into `shown_jp`, and
// for most moves previews the move's time on the bar (newcombat_showme).
//
// The keys are tested one after the other in a fixed order and the tests do
// not exclude each other: a key that appears twice ("ENEMY MASSIVE",
// "NOTHING", "SPECIALRUN") runs both bodies, the later text winning. A key
// that matches none writes nothing. The weapon and strong attack helps also
// fix the time those attacks are queued at (`attack_timer`).
#include "game/scripts/combat/Combat.h"
#include "game/scripts/text/TranslText.h"

namespace {

// What every key may use: the key, the time cost of the move described, the
// time label, the fifteen combat rows looked up on every call and the two
// Japanese words of the damage lines.
struct Help {
    kiv::Value key, move_time = 0, label, story_tag;
    kiv::Value r1, r3, r2, r6, r7, r8, r12, r14, r15, r72, r51, r73, r78, r81, r82;
    kiv::Value jp_damage, jp_time;
};

kiv::Value Row(kiv::Frame& frame, int row) { return Script(scrScript, row, G(LOC_cbt)); }
// The Japanese title drawn above the help. A row whose Japanese column only
// repeats its first (the data file's texts in one language) has none, so the
// help does not show its title twice.
kiv::Value JpRow(kiv::Frame& frame, int row, const kiv::Value& grid) {
    kiv::Value jp = Script(scrScript_ext, row, grid, 1);
    return Eq(jp, Script(scrScript_ext, row, grid, 0)) ? kiv::Value("") : jp;
}
kiv::Value JpRow(kiv::Frame& frame, int row) { return JpRow(frame, row, G(LOC_cbt)); }
kiv::Value CombatText([[maybe_unused]] kiv::Frame& frame, int element) { return Of(kv_object::_transl, combat_new)[element]; }
bool Japanese([[maybe_unused]] kiv::Frame& frame) { return Eq(G(language), 1); }

// No move takes less than 10 units of time.
void Floor10(Help& h) {
    if (Lt(h.move_time, 10)) h.move_time = 10;
}

// The help block most moves share: the time (at least 10 unless `floor` is
// off), the Japanese title from row `jp`, the title, then the title, `open`,
// the time label, the time, `close` and the description; the time previewed.
void Block(kiv::Frame& frame, Help& h, const kiv::Value& cost, int jp, const kiv::Value& title, const kiv::Value& open,
           const kiv::Value& close, const kiv::Value& description) {
    h.move_time = cost;
    Floor10(h);
    Self(shown_jp) = JpRow(frame, jp);
    Self(shown_double) = title;
    Self(shown) = title + open + h.label + Str(": ") + Call(string, h.move_time) + close + description;
    Script(newcombat_showme, h.move_time);
}
void Standard(kiv::Frame& frame, Help& h, int title, int description, const kiv::Value& cost) {
    Block(frame, h, cost, title, Row(frame, title), Str("#["), Str("]##"), Row(frame, description));
}
// The same with the time line on an indented line of its own and the
// description after an empty, indented line.
void Indented(kiv::Frame& frame, Help& h, int jp, const kiv::Value& title, const kiv::Value& cost,
              const kiv::Value& description) {
    Block(frame, h, cost, jp, title, Str("\r\n\t["), Str("]\r\n\r\n\t"), description);
}
// A help that shows a line and nothing else: the title of the move the
// pointer was on before is cleared, or it would stand bold over the line.
void Note(kiv::Frame& frame, const kiv::Value& text) {
    Self(shown_jp) = Str("");
    Self(shown_double) = Str("");
    Self(shown) = text;
}
// A title without a time: the Japanese title, the title and `text`.
void Titled(kiv::Frame& frame, int title, const kiv::Value& text) {
    Self(shown_jp) = JpRow(frame, title);
    Self(shown_double) = Row(frame, title);
    Self(shown) = text;
}

// The hit chance as shown: the number, the text put before a percent sign in
// the language, "%".
kiv::Value Percent(kiv::Frame& frame, const kiv::Value& chance) {
    return Call(string, chance) + Call(string, G(ouioui)) + Str("%");
}
// The weapon's hit chance, the combat skill's bonus counted.
kiv::Value WeaponChance(kiv::Frame& frame) {
    return G(item_eq_basechance) - Self(enemy_power) + Self(my_exp_bonus) + 10 * G(level).get() -
           10 * G(status_panic).get() - 10 * G(dodo_effect)[1];
}

// The stat that shortens the weapon's blows and its label: a boost outside
// the six names none, so it takes nothing off and shows no label.
void WeaponBoost([[maybe_unused]] kiv::Frame& frame, const Help& h, kiv::Value& stat, kiv::Value& label) {
    kiv::Value boost = G(item_eq_boost);
    stat = 0;
    label = Str("");
    if (Eq(boost, Str("str"))) stat = G(strength).get(), label = h.r78;
    if (Eq(boost, Str("dex"))) stat = G(dexterity).get(), label = h.r72;
    if (Eq(boost, Str("per"))) stat = G(perception).get(), label = h.r51;
    if (Eq(boost, Str("knw"))) stat = G(knowledge).get(), label = h.r73;
    if (Eq(boost, Str("cha"))) stat = G(charisma).get(), label = h.r81;
    if (Eq(boost, Str("lck"))) stat = G(luck).get(), label = h.r82;
}

// The weapon attack's help, or the strong attack's (half again the damage
// and the time, four points of the stat off in place of three). Both fix the
// time the attack is queued at, and set the close-quarters bonus the way the
// blow does so that the damage shown counts it.
void WeaponHelp(kiv::Frame& frame, Help& h, bool strong) {
    bool firearm = Ne(G(item_eq_firearm)[0], 0);
    Self(extra_damage).set(1, firearm && Gt(G(upgrade_cqctraining), 0) ? 1 : 0);
    kiv::Value extra = Self(extra_damage).get();
    kiv::Value base = strong ? Call(floor, G(item_eq_damage) * 1.5 * Self(desp_mod).get())
                             : G(item_eq_damage) * Self(desp_mod).get();
    kiv::Value shown_damage = base - G(status_cutarmsinew) - G(status_tornmuscle) + G(ally_ryoko) + extra[0] +
                              extra[1] + extra[3];
    kiv::Value chance_text = strong ? Percent(frame, WeaponChance(frame))
                                    : Call(string, WeaponChance(frame)) + G(ouioui) + Str("%");
    if (Lt(shown_damage, 1)) shown_damage = 1;
    kiv::Value time_factor = firearm && Gt(G(upgrade_defthandling), 0) ? 0.8 : 1;
    kiv::Value title = CombatText(frame, strong ? 16 : 12);
    Self(shown_jp) = JpRow(frame, strong ? 99 : 95);
    Self(shown_double) = title;
    kiv::Value boost_stat, boost_label;
    WeaponBoost(frame, h, boost_stat, boost_label);
    kiv::Value time = time_factor * G(item_eq_time) * Self(action_offensive).get();
    time = strong ? Call(floor, time * 1.5 - 4 * boost_stat) : Call(floor, time - 3 * boost_stat);
    Self(attack_timer) = time;
    if (Lt(Self(attack_timer), 10)) Self(attack_timer) = 10;
    kiv::Value timer = Call(string, Self(attack_timer));
    kiv::Value text = title + Str("\r\n\t[") + h.label + Str(": ") + timer + Str("]") + boost_label +
                      Str("\r\n\r\n\t-") + Call(string, G(item_eq_name)) + Str("-\r\n\t") + Call(string, shown_damage);
    if (!Japanese(frame))
        text = text + Str("dmg / ") + timer + Str("t\r\n\t") + h.r8 + Str(": ") + chance_text;
    else
        text = text + h.jp_damage + h.jp_time + timer + Str("\r\n\t") + h.r8 + Str(": ") + chance_text;
    Self(shown) = text;
    Script(newcombat_showme, Self(attack_timer));
}

// The bite's or the kick's help: the time, the description, the damage with
// the written 55 of the unarmed blows, the hit chance.
void StrikeHelp(kiv::Frame& frame, Help& h, int jp, const kiv::Value& title, const kiv::Value& description,
                const kiv::Value& damage) {
    kiv::Value chance = 80 + Self(my_exp_bonus).get() - 10 * G(status_panic).get() - 10 * G(dodo_effect)[1];
    kiv::Value text = title + Str("\r\n\t[") + h.label + Str(": ") + Call(string, h.move_time) + Str("]\r\n\t") +
                      description + Str("\r\n\r\n\t") + Call(string, damage);
    if (!Japanese(frame))
        text = text + Str("dmg/55t\r\n\t") + h.r8 + Str(": ") + Percent(frame, chance);
    else
        text = text + h.jp_damage + h.jp_time + Str("55\r\n\t") + h.r8 + Str(": ") + Percent(frame, chance);
    Self(shown_jp) = JpRow(frame, jp);
    Self(shown_double) = title;
    Self(shown) = text;
    Script(newcombat_showme, h.move_time);
}

// The flight's help: its doom cost (less with the running shoes and the
// small candle), none while the player is hidden in the shadows.
void RunHelp(kiv::Frame& frame, Help& h) {
    kiv::Value run_cost = 5;
    if (Gt(G(upgrade_runningshoes), 0)) run_cost -= 2;
    if (Eq(G(item_eq_name), ItemName(trnsl_smallcandle))) run_cost -= 2;
    kiv::Value cost_text = Japanese(frame)
                               ? Script(scrScript, 91, G(LOC_add)) + Str("+") + Call(string, run_cost) + Str("%")
                               : Str("+") + Call(string, run_cost) + Str(" ") + Row(frame, 126);
    h.move_time = 160 * Self(action_defensive).get();
    Floor10(h);
    Self(shown_jp) = JpRow(frame, 106);
    kiv::Value title = CombatText(frame, 23);
    Self(shown_double) = title;
    kiv::Value time = h.label + Str(": ") + Call(string, h.move_time);
    if (Eq(G(shadows), 1))
        Self(shown) = title + Str("\r\n\t[") + time + Str("]##") + Row(frame, 124);
    else if (Gt(G(upgrade_runningshoes), 0))
        Self(shown) = title + Str(" ") + Row(frame, 125) + Str("\r\n\t[") + time + Str("]\r\n\r\n\t") + Row(frame, 127) +
                      Str("\r\n\t[") + cost_text + Str("]");
    else
        Self(shown) = title + Str("\r\n\t[") + time + Str("]\r\n\r\n\t") + Row(frame, 127) + Str("\r\n\t[") + cost_text +
                      Str("]");
    Script(newcombat_showme, h.move_time);
}

// The shot's help: the time, the weapon, the shot's damage and the time
// again as worked out (without the floor), the hit chance.
void FireHelp(kiv::Frame& frame, Help& h) {
    h.move_time = 120 * Self(action_offensive).get() - 5 * G(perception).get();
    Floor10(h);
    kiv::Value title = Row(frame, 53);
    Self(shown_jp) = JpRow(frame, 53);
    Self(shown_double) = title;
    kiv::Value damage = G(item_eq_firearm)[1] + Self(extra_damage)[0] + Self(combatmod_blessedshell);
    kiv::Value raw = 120 * Self(action_offensive).get() - 5 * G(perception).get();
    kiv::Value chance = G(item_eq_basechance) - Self(enemy_power) + Self(my_exp_bonus) + 10 * G(level).get() - 10 -
                        10 * G(status_panic).get() - 10 * G(dodo_effect)[1];
    bool japanese = Japanese(frame);
    Self(shown) = title + Str("\r\n\t[") + h.label + Str(": ") + Call(string, h.move_time) + Str("]") + h.r51 +
                  Str("##") + Str("-") + Call(string, G(item_eq_name)) + Str("-\r\n\t") + Call(string, damage) +
                  (japanese ? h.jp_damage + h.jp_time : Str("dmg / ")) + Call(string, raw) +
                  (japanese ? Str("\r\n\t") : Str("t\r\n\t")) + h.r8 + Str(": ") + Percent(frame, chance);
    Script(newcombat_showme, h.move_time);
}

// The allies' attack: its time, a damage of up to two a head, the weapon
// attack's time beside it, the allies' hit chance.
void AllyAttackHelp(kiv::Frame& frame, Help& h) {
    h.move_time = 140 * Self(action_offensive).get() - 5 * G(charisma).get();
    Floor10(h);
    kiv::Value chance = 70 - Self(enemy_power).get() + Self(my_exp_bonus).get() + 10 * G(level).get() -
                        10 * G(status_panic).get() - 10 * G(dodo_effect)[1];
    kiv::Value chance_text = Call(string, chance) + G(ouioui) + Str("%");
    // Its title is element 26 of the text object's `dec_misc`, row 26 of the
    // supplementary grid; until the table that fills the array has run the
    // row is read from the grid.
    kiv::Value title = kv_text::TranslElement(frame, kv_self::dec_misc.id, 26);
    if (!title.isString()) title = Script(scrScript, 26, G(LOC_san));
    Self(shown_jp) = Str("");
    Self(shown_double) = title;
    kiv::Value text = title + Str("\r\n\t\t[") + h.label + Str(": ") + Call(string, h.move_time) + Str("]\r\n\t\t~") +
                      Call(string, G(allies) * 2);
    kiv::Value timer = Call(string, Self(attack_timer));
    if (!Japanese(frame))
        Self(shown) = text + Str("dmg / ") + timer + Str("t\r\n\t\t") + h.r8 + Str(": ") + chance_text;
    else
        Self(shown) = text + h.jp_damage + h.jp_time + timer + Str("\r\n\t\t") + h.r8 + Str(": ") + chance_text;
    Script(newcombat_showme, h.move_time);
}

// The chalk's bonus to the moves against ghosts.
kiv::Value Chalk([[maybe_unused]] kiv::Frame& frame) { return Eq(G(item_sml_name), ItemName(trnsl_ayakaschalk)) ? 2 : 0; }

// A damage sentence: the lead, the number, the word for damage.
kiv::Value Deals(kiv::Frame& frame, const Help& h, const kiv::Value& lead, const kiv::Value& damage) {
    return lead + Str(" ") + Call(string, damage) + Str(" ") + h.r2;
}

// A cut at the ghost's tie to this world: with the weapon or a kick.
void SeverHelp(kiv::Frame& frame, Help& h, bool kick) {
    kiv::Value chalk = Chalk(frame);
    h.move_time = (kick ? kiv::Value(55) : Self(attack_timer).get()) * Self(action_spiritual).get();
    Floor10(h);
    Self(shown_jp) = JpRow(frame, 31);
    Self(shown_double) = Row(frame, 31);
    kiv::Value knowledge = Call(floor, G(knowledge) / 4);
    kiv::Value damage = kick ? chalk + 1 + knowledge : chalk + Call(floor, G(item_eq_damage) / 2) + knowledge + 1;
    Self(shown) = Row(frame, 31) + Str("#[") + h.label + Str(": ") + Call(string, h.move_time) + Str("]\r\n\t-") +
                  (kick ? Row(frame, 33) : G(item_eq_name).get()) + Str("-\r\n\r\n\t") +
                  Deals(frame, h, Row(frame, 32), damage);
    Script(newcombat_showme, h.move_time);
}

}  // namespace

KIV_SCRIPT(newcombat_movedesc) {
    Help h;
    Line(1); h.key = Arg(0);
             h.move_time = 0;
    Line(2); h.story_tag = Of(kv_object::_transl, e00_text)[10];
             h.label = Of(kv_object::_transl, e00_text)[11];
             h.jp_damage = Str("ダメージ");
             h.jp_time = Str("#所要時間: ");
    const kiv::Value& key = h.key;
#define is(k) Eq(key, Str(k))
    Line(3); if (Eq(key, Str("enemy's health"))) Note(frame, CombatText(frame, 9));
             if (Eq(key, Str("enemy's damage"))) Note(frame, CombatText(frame, 10));
             if (Eq(key, Str("enemy's power")))
                 Note(frame, CombatText(frame, 11) + Str("\r\n\t") + Row(frame, 13) + Str(" ") +
                                 Call(string, Self(enemy_power) - G(level).get() * 10) + Call(string, G(ouioui)) + Str("%"));
    Line(4); h.r1 = Row(frame, 1), h.r3 = Row(frame, 3), h.r2 = Row(frame, 2), h.r6 = Row(frame, 6);
             h.r7 = Row(frame, 7), h.r8 = Row(frame, 8), h.r12 = Row(frame, 12), h.r14 = Row(frame, 14);
             h.r15 = Row(frame, 15), h.r72 = Row(frame, 72), h.r51 = Row(frame, 51), h.r73 = Row(frame, 73);
             h.r78 = Row(frame, 78), h.r81 = Row(frame, 81), h.r82 = Row(frame, 82);
    const kiv::Value &hash = Str("#["), &rest = Str("]##"), &indent = Str("\r\n\t["), &gap = Str("#\r\n\t[");

    Line(5); if (is("PRIEST")) {
                 h.move_time = 70;
                 Floor10(h);
                 kiv::Value d = 1 + Call(floor, G(perception) / 3) + Call(floor, G(strength) / 4);
                 Self(shown_jp) = JpRow(frame, 1);
                 Self(shown_double) = h.r1;
                 Self(shown) = h.r1 + hash + h.label + Str(": ") + Call(string, h.move_time) + rest + Deals(frame, h, h.r3, d);
                 Script(newcombat_showme, h.move_time);
             }
    Line(6); if (is("DUDE1")) Titled(frame, 151, Row(frame, 151) + Str(", ") + Row(frame, 152));
    Line(7); if (is("DUDE2")) Titled(frame, 153, Row(frame, 153) + Str(", ") + Row(frame, 154));
    Line(8); if (is("DUDE3")) Titled(frame, 155, Row(frame, 155) + Str(", ") + Row(frame, 156));
    Line(9); if (is("EVIL_STAMINA1")) Block(frame, h, 120, 4, Row(frame, 4), hash, rest, Row(frame, 5));
    Line(10); if (is("ALLY_ATTACK")) AllyAttackHelp(frame, h);
    Line(11); if (is("EVIL_REASON1")) Block(frame, h, 120, 12, h.r12, indent, rest, h.r14);
    Line(12); if (is("EVIL_STAMINA2")) Block(frame, h, 120, 15, h.r15, gap, rest, Row(frame, 16));
    Line(13); if (is("EVIL_REASON2")) Block(frame, h, 120, 17, Row(frame, 17), gap, rest, Row(frame, 18));
    Line(14); if (is("EVIL_STAMINA3") || is("EVIL_REASON3")) Block(frame, h, 120, 19, Row(frame, 19), gap, rest, Row(frame, 20));
    Line(15); if (is("EVIL_ENCOUNTER")) Block(frame, h, 120, 21, Row(frame, 21), gap, rest, Row(frame, 22));
    Line(16); if (is("GHOST ATTACK")) Titled(frame, 23, Row(frame, 23) + Str("#") + Row(frame, 24));
    Line(17); if (is("GHASTLY")) Titled(frame, 25, Row(frame, 26));
    Line(18); if (is("OFFERING")) {
                  kiv::Value chalk = Chalk(frame);
                  Block(frame, h, 105 * Self(action_spiritual).get(), 27, Row(frame, 27), indent, rest,
                        Deals(frame, h, Row(frame, 28), 1 + G(knowledge).get() + chalk) + Str("#") + Row(frame, 29));
              }
    Line(19); if (is("NO CASH")) {
                  Self(shown_jp) = Str("");
                  Self(shown_double) = Str("");
                  Self(shown) = Row(frame, 30);
              }
    Line(20); if (is("SEVER")) SeverHelp(frame, h, false);
    Line(21); if (is("SVR KICK")) SeverHelp(frame, h, true);
    Line(22); if (is("BOOST"))
                  Indented(frame, h, 109, CombatText(frame, 26), 10 * Self(action_offensive).get(),
                           CombatText(frame, 27) + Str(""));
    Line(23); if (is("RUN ZAVADEV")) Note(frame, Row(frame, 34));
    Line(24); if (is("ENEMY MASSIVE")) Note(frame, Row(frame, 35));
    Line(25); if (is("SACRIFICE GUEST")) Standard(frame, h, 36, 37, 120);
    Line(26); if (is("UNPLUG")) {
                  h.move_time = 190;
                  Floor10(h);
                  Titled(frame, 38, Row(frame, 38) + Str("#") + Row(frame, 39));
                  Script(newcombat_showme, h.move_time);
              }
    Line(27); if (is("SACRIFICE ALLY")) {
                  // The sacrifice's help shows its flat 160, below no floor.
                  Self(shown_jp) = JpRow(frame, 40);
                  Self(shown_double) = Row(frame, 40);
                  h.move_time = 160;
                  Self(shown) = Row(frame, 40) + hash + h.label + Str(": ") + Call(string, h.move_time) + rest + Row(frame, 41);
                  Script(newcombat_showme, h.move_time);
              }
    Line(28); if (is("NEEDS ALLY")) Note(frame, Row(frame, 42));
    Line(29); if (is("ENEMY MASSIVE")) Note(frame, Row(frame, 35));
    Line(30); if (is("DESPERATE FAIL")) Note(frame, Row(frame, 43));
    Line(31); if (is("DESPERATE STRUGGLE"))
                  Block(frame, h, 40 * Self(action_support).get(), 44, Row(frame, 44), hash, Str("]"), Row(frame, 45));
    Line(32); if (is("PRAY")) Standard(frame, h, 46, 47, 20 * Self(action_spiritual).get());
    Line(33); if (is("MEDITATE")) Standard(frame, h, 48, 49, 20 * Self(action_spiritual).get());
    Line(34); if (is("RAMBLING"))
                  Block(frame, h, 120 * Self(action_spiritual).get() - 5 * G(perception).get(), 50, Row(frame, 50), hash,
                        Str("]") + h.r51 + Str("##"), Row(frame, 52));
    Line(35); if (is("FIRE WEAPON")) FireHelp(frame, h);
    Line(36); if (is("ALLY DISTRACT")) Standard(frame, h, 54, 55, 80 * Self(action_support).get());
    Line(37); if (is("FLASH")) Standard(frame, h, 56, 57, 80 * Self(action_defensive).get());
    Line(38); if (is("NEEDS FIREARM")) Note(frame, Row(frame, 58));
    Line(39); if (is("BREAK IN CAR")) Standard(frame, h, 59, 60, 105);
    Line(40); if (is("SHIROPROTECT")) Standard(frame, h, 61, 62, 110);
    Line(41); if (is("NEEDAXE")) Titled(frame, 63, Row(frame, 64));
    Line(42); if (is("AXEPLANTS")) Standard(frame, h, 65, 66, 160);
    Line(43); if (is("SHIROCONTINUE")) Standard(frame, h, 67, 68, 90);
    Line(44); if (is("SHIROWHATS")) Standard(frame, h, 69, 70, 150);
    Line(45); if (is("NOTHING") && Ne(Self(combat_specialmoves)[0], 5)) {
                  Self(shown) = CombatText(frame, 21);
                  Self(shown_jp) = Str("");
                  Self(shown_double) = Str("");
              }
    Line(46); if (is("NOTHING") && Eq(Self(combat_specialmoves)[0], 5)) {
                  Self(shown) = Row(frame, 71);
                  Self(shown_jp) = Str("");
                  Self(shown_double) = Str("");
              }
    Line(47); if (is("DODGE"))
                  Block(frame, h, 155 * Self(action_defensive).get() - 8 * G(dexterity).get(), 74, Row(frame, 74), indent,
                        Str("]") + h.r72 + Str("##"), Row(frame, 75));
    Line(48); if (is("COMBAT SKILL"))
                  Block(frame, h, 100 * Self(action_support).get() - 5 * G(knowledge).get(), 76, Row(frame, 76), indent,
                        Str("]") + h.r73 + Str("##"), Row(frame, 77));
    Line(49); if (is("BRACE FOR IMPACT"))
                  Block(frame, h, 165 * Self(action_defensive).get() - 8 * G(strength).get(), 79, Row(frame, 79), indent,
                        Str("]") + h.r78 + Str("##"), Row(frame, 80));
    Line(50); if (is("STRONG ATTACK")) WeaponHelp(frame, h, true);
    Line(51); if (is("NEEDS WEAPON")) Note(frame, CombatText(frame, 13));
    Line(52); if (is("TEETH")) {
                  h.move_time = 55 * Self(action_offensive).get();
                  Floor10(h);
                  StrikeHelp(frame, h, 111, CombatText(frame, 28), CombatText(frame, 15), 3 + Self(extra_damage)[0]);
              }
    Line(53); if (is("KICK")) {
                  h.move_time = 55 * Self(action_offensive).get();
                  Floor10(h);
                  kiv::Value damage = 2 * Self(desp_mod).get() + G(ally_junko) - G(status_cutarmsinew) -
                                      G(status_tornmuscle) + Self(extra_damage)[0] + 2 * G(dodo_effect)[5];
                  if (Lt(damage, 1)) damage = 1;
                  StrikeHelp(frame, h, 6, h.r6, h.r7, damage);
              }
    Line(54); if (is("PREPARE ATTACK"))
                  Indented(frame, h, 107, CombatText(frame, 24), 40 * Self(action_offensive).get(), CombatText(frame, 25));
    Line(55); if (is("ASSESS")) Standard(frame, h, 115, 116, 30 * Self(action_support).get());
    Line(56); if (is("BOW")) Standard(frame, h, 117, 118, 30 * Self(action_spiritual).get());
    Line(57); if (is("CLAP")) Standard(frame, h, 119, 118, 30 * Self(action_spiritual).get());
    Line(58); if (is("SPECIALRUN") && Ne(Self(my_number), 75)) Standard(frame, h, 120, 121, 100);
    Line(59); if (is("SPECIALRUN") && Eq(Self(my_number), 75)) Standard(frame, h, 122, 123, 100);
    Line(60); if (is("RUN")) RunHelp(frame, h);
    Line(61); if (is("CAN'T RUN")) Note(frame, CombatText(frame, 22));
    Line(62); if (is("IMPROVISED WEAPON"))
                  Indented(frame, h, 100, CombatText(frame, 17), 120 * Self(action_support).get(), CombatText(frame, 18));
    Line(63); if (is("WEAPON ATTACK")) WeaponHelp(frame, h, false);
    Line(64); if (is("MANHOLE WITHOUT CROWBAR"))
                  Block(frame, h, 120, 128, Row(frame, 128), indent, Str("]") + h.story_tag + Str("\r\n\r\n\t"), Row(frame, 129));
    Line(65); if (is("MANHOLE WITH CROWBAR"))
                  Block(frame, h, 120, 130, Row(frame, 130), indent, Str("]") + h.story_tag + Str("\r\n\r\n\t"), Row(frame, 129));
    Line(66); if (is("JANITOR BURN"))
                  Block(frame, h, 200, 131, Row(frame, 131), indent, Str("]") + h.story_tag + Str("\r\n\r\n\t"), Row(frame, 132));
    Line(67); if (is("ATTACK THE TEACHER")) {
                  h.move_time = 80;
                  Floor10(h);
                  kiv::Value title = Script(scrScript, 6, G(LOC_san));
                  Self(shown_jp) = JpRow(frame, 6, G(LOC_san));
                  Self(shown_double) = title;
                  Self(shown) = title + hash + h.label + Str(": ") + Call(string, h.move_time) + rest +
                                Script(scrScript, 7, G(LOC_san));
                  Script(newcombat_showme, h.move_time);
              }
#undef is
    return result;
}
