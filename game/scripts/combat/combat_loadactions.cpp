// combat_loadactions(name): one name of a saved sequence queued again, if the
// fight still offers it, at what it costs now: the wheel's rules taken name
// by name, with the replay's own weapon times and a few rules of its own. A
// name the replay has no rule for queues nothing.
#include "game/kiv.h"
#include "game/scripts/combat/Fight.h"
#include "game/scripts/combat/Turn.h"

KIV_SCRIPT(combat_loadactions) {
    kiv::Value name = Arg(0);
    kiv::Value sm0 = Self(combat_specialmoves)[0], sm1 = Self(combat_specialmoves)[1];
    Line(1); bool no_attack = (Eq(sm1, 4) && Eq(Self(my_number), 88)) || Eq(sm1, 2) ||
                              (Eq(sm1, 3) && Ne(Self(my_number), 75));
    Line(2); bool has_ghastly = Ne(G(status_ghastlypresence), 0);
    Line(3); bool hascross =
                 Ne(Self(enemy_type), Str("ghost")) || Eq(G(item_acc_name), ItemName(trnsl_bronzecrucifix));
    Line(4); kiv::Value firearm_factor = 1;
             if (Ne(G(item_eq_firearm)[0], 0) && Gt(G(upgrade_defthandling), 0)) firearm_factor = 0.8;
    Line(5); kiv::Value s = kv_turn::BoostStat(frame);
             kiv::Value weapon = firearm_factor * G(item_eq_time).get() * Self(action_offensive).get();
             kiv::Value attack_cost = Call(floor, weapon - 3 * s);
             kiv::Value strong_attack_cost = Call(floor, weapon * 1.5 - 4 * s);
    Line(6); bool armed = Ne(G(item_eq_name), Str("No Weapon"));
    Line(7); bool has_tool =
                 Eq(G(item_eq_name), ItemName(trnsl_crowbar)) || Eq(G(item_eq_name), ItemName(trnsl_monkeywrench));
    Line(8); bool enemy_canattack = Eq(Self(enemy_normal), true);

    kiv::Value off = Self(action_offensive), def = Self(action_defensive), spi = Self(action_spiritual),
               sup = Self(action_support);
    bool ghost = Eq(Self(enemy_type), Str("ghost"));
    bool tutorial = Eq(Self(combat_tutorial), 1);
    auto is = [&](const char* action) { return Eq(name, kiv::Value(action)); };
    auto queue = [&](const kiv::Value& cost) { Script(newcombat_slot, name, cost); };

    Line(9);
    if (is("ALLY ATK") && Gt(G(allies), 0) && !has_ghastly && enemy_canattack) queue(140 * off - 5 * G(charisma).get());
    if (is("UNPLUG A PATIENT") && IsEnemyNamed(e18_setup) && enemy_canattack && !ghost) queue(190);
    if (is("KILL GUEST") && IsEnemyNamed(e58_setup) && enemy_canattack && !ghost) queue(120);
    if (is("SACRIFICE") && Eq(sm0, 2) && Gt(G(allies), 0) && enemy_canattack && !ghost) queue(160);
    if (is("BURN IT ALL DOWN") && Eq(sm1, 1)) queue(200);
    if (is("RAMBLING") && Eq(sm0, 3)) queue(120 * spi - 5 * G(perception).get());
    if (is("ATK.TEACHER") && Eq(sm1, 4)) queue(80);
    if (is("S.RUN") && Eq(sm0, 2) && enemy_canattack && !ghost) queue(100);
    if (is("MANHOLEB") && Eq(sm0, 1) && has_tool) queue(120);
    if (is("MANHOLEA") && Eq(sm0, 1) && !has_tool) queue(120);
    if (is("SVR KICK") && ghost && !armed && !hascross) queue(55 * spi);
    if (is("SEVER") && ghost && armed && !hascross) queue(Self(attack_timer).get() * spi);
    if (is("EVIL_STAMINA3") && !enemy_canattack && Gt(Self(something_progressa), 1)) queue(120);
    if (is("EVIL_REASON3") && !enemy_canattack && Gt(Self(something_progressb), 1)) queue(120);
    if (is("TEETH") && Eq(G(spelleffect_teeth), true) && enemy_canattack && hascross) queue(55 * off);
    if (is("EVIL_STAMINA1") && !enemy_canattack) queue(120);
    if (is("KICK") && !no_attack && enemy_canattack && hascross && !has_ghastly) {
        Self(tutorial_kick) += 1;
        queue(55 * off);
    }
    if (is("FLASH") && Eq(G(item_acc_name), ItemName(trnsl_camera))) queue(80 * def);
    if (is("CLAP")) queue(30 * spi);
    if (is("EVIL_REASON2") && !enemy_canattack && Gt(Self(something_progressb), 0)) queue(120);
    if (is("FIRE") && Ne(G(item_eq_firearm)[0], 0) && enemy_canattack && hascross)
        queue(120 * off - 5 * G(perception).get());
    if (is("CMB")) queue(100 * sup - 5 * G(knowledge).get());
    if (is("BRACE")) queue(165 * off - 8 * G(strength).get());
    if (is("EVIL_REASON1") && !enemy_canattack) queue(120);
    bool blow = armed && !tutorial && !no_attack && enemy_canattack && hascross && !has_ghastly;
    if (is("S.ATK") && blow) queue(strong_attack_cost);
    if (is("PRAY")) queue(20 * spi);
    if (is("MED")) queue(20 * spi);
    if (is("EVIL_ENCOUNTER") && !enemy_canattack &&
        Gt(Self(something_progressa).get() + Self(something_progressb).get(), 3))
        queue(120);
    if (is("ATK") && blow) queue(attack_cost);
    if (is("IMPROV")) {
        Self(tutorial_improv) += 1;
        queue(120 * sup);
    }
    if (is("ESCAPE") && Eq(Self(can_run), true) && Ne(G(chosen_god), 6) && Eq(G(status_swollenjoint), 0))
        queue(160 * def);
    if (is("BOW")) queue(30 * spi);
    if (is("OFFERING") && ghost && Gt(G(funds), 0) && !hascross) queue(105 * spi);
    if (is("EVIL_STAMINA2") && !enemy_canattack && Gt(Self(something_progressa), 0)) queue(120);
    if (is("DISTR") && Gt(G(allies), 0)) queue(80 * sup);
    if (is("PREP") && !tutorial && enemy_canattack && hascross && !has_ghastly) queue(40 * off);
    if (is("DODGE")) queue(140 * def - 8 * G(dexterity).get());
    if (is("DESP") && Eq(Self(desperate_check), true)) queue(40 * sup);
    if (is("+") && !tutorial && enemy_canattack && hascross && !has_ghastly) queue(10 * sup);
    Line(10);
    if (is("+"))
        Call(show_debug_message, Str("canattack 1: ") + Call(string, enemy_canattack) + Str(" /hascross 1: ") +
                                     Call(string, hascross) + Str(" /ghastly 0: ") + Call(string, has_ghastly));
    return result;
}
