// combat_clickactions(): a press of one of the wheel's ten buttons queues
// the actions that button stands for under the tab in force (`style`) and
// in the fight's situation. Every row of a button is its own test: rows that
// apply queue in the order written, each meeting the plan's budget alone.
#include "game/kiv.h"
#include "game/scripts/combat/Fight.h"

namespace {

struct Flags {
    bool massiv, has_ghastly, enemy_canattack, hascross, armed, has_tool, has_fireaxe, escort_moves;
};

}  // namespace

KIV_SCRIPT(combat_clickactions) {
    Flags f;
    kiv::Value sm0 = Self(combat_specialmoves)[0], sm1 = Self(combat_specialmoves)[1];
    Line(1); f.massiv = Eq(sm1, 2) || Eq(sm1, 4) || (Eq(sm1, 3) && Ne(Self(my_number), 75));
    Line(2); f.has_ghastly = Ne(G(status_ghastlypresence), 0);
    Line(3); f.enemy_canattack = Eq(Self(enemy_normal), true);
    Line(4); f.hascross = Ne(Self(enemy_type), Str("ghost")) || Eq(G(item_acc_name), ItemName(trnsl_bronzecrucifix));
    Line(5); f.armed = Ne(G(item_eq_name), Str("No Weapon"));
    Line(6); f.has_tool = Eq(G(item_eq_name), ItemName(trnsl_crowbar)) || Eq(G(item_eq_name), ItemName(trnsl_monkeywrench));
    Line(7); f.has_fireaxe = Eq(G(item_eq_name), ItemName(trnsl_fireaxe));
    Line(8); f.escort_moves = Eq(sm0, 5);

    kiv::Value off = Self(action_offensive), def = Self(action_defensive), spi = Self(action_spiritual),
               sup = Self(action_support);
    auto tab = [&](int t) { return Eq(Self(style), t); };
    auto queue = [&](const char* name, const kiv::Value& cost) { Script(newcombat_slot, kiv::Value(name), cost); };
    bool ghost = Eq(Self(enemy_type), Str("ghost"));
    bool tutorial = Eq(Self(combat_tutorial), 1);
    // The ordinary blows: the enemy can be struck and nothing holds them back.
    bool strikes = f.enemy_canattack && f.hascross && !f.has_ghastly;
    kiv::Value pressed = Self(thing_pressed);
    auto is = [&](const char* button) { return Eq(pressed, kiv::Value(button)); };

    Line(9);
    if (is("wheelupleftleft")) {
        Script(thing);
        if (tab(0) && f.has_fireaxe && IsEnemyNamed(e62_setup)) queue("CHOP YOUR WAY OUT (2)", 160);
        if (tab(0) && IsEnemyNamed(e18_setup) && f.enemy_canattack && !ghost) queue("UNPLUG A PATIENT", 190);
        if (tab(0) && IsEnemyNamed(e58_setup) && f.enemy_canattack && !ghost) queue("KILL GUEST", 120);
        if (tab(0) && Eq(sm0, 2) && Gt(G(allies), 0) && f.enemy_canattack && !ghost) queue("SACRIFICE", 160 * off);
        if (tab(2) && Eq(sm1, 1)) queue("BURN IT ALL DOWN", 200);
        if (tab(3) && Eq(sm0, 3)) queue("RAMBLING", 120 * spi - 5 * G(perception).get());
        if (tab(0) && Eq(sm1, 3) && Ne(Self(my_number), 75)) queue("PRIEST", 70 * off);
        if (tab(0) && Eq(sm1, 4)) queue("ATK.TEACHER", 80);
    } else if (is("wheelleftleft")) {
        Script(thing);
        if (tab(0) && IsEnemyNamed(e62_setup) && Eq(Self(my_background), 30)) queue("MINIVAN", 105);
        if (tab(0) && Eq(sm0, 2) && f.enemy_canattack && !ghost) queue("S.RUN", 100);
        if (tab(0) && Eq(sm1, 3)) queue("S.RUN", 100);
        if (tab(2) && Eq(sm0, 1) && f.has_tool) queue("MANHOLEB", 120);
        if (tab(2) && Eq(sm0, 1) && !f.has_tool) queue("MANHOLEA", 120);
    } else if (is("wheeldownleft")) {
        Script(thing);
        if (tab(3) && ghost && !f.armed && !f.hascross) queue("SVR KICK", 55 * spi);
        if (tab(3) && ghost && f.armed && !f.hascross) queue("SEVER", Self(attack_timer).get() * spi);
        if (tab(0) && !f.enemy_canattack && Gt(Self(something_progressa), 1)) queue("EVIL_STAMINA3", 120);
        if (tab(1) && f.escort_moves && Eq(G(sidequest), 1)) queue("SHIRO WHAT", 150);
        if (tab(0) && Gt(G(allies), 0) && !f.massiv && f.enemy_canattack && f.hascross && !f.has_ghastly)
            queue("ALLY ATK", 140 * off - 5 * G(charisma).get());
    } else if (is("wheeldownright")) {
        Script(thing);
        if (tab(0) && !f.enemy_canattack && Gt(Self(something_progressb), 1)) queue("EVIL_REASON3", 120);
        if (tab(0) && Eq(G(spelleffect_teeth), true) && f.enemy_canattack && f.hascross) queue("TEETH", 55 * off);
    } else if (is("wheelupleft")) {
        Script(thing);
        if (tab(0) && !f.enemy_canattack) queue("EVIL_STAMINA1", 120);
        if (tab(0) && !f.massiv && strikes) {
            Self(tutorial_kick) += 1;
            queue("KICK", 55 * off);
        } else {
            Call(show_debug_message, Str("massiv ") + Call(string, f.massiv) + Str("/enemy_canattack ") +
                                         Call(string, f.enemy_canattack) + Str("/has_ghastly ") +
                                         Call(string, f.has_ghastly));
        }
        if (tab(1) && Eq(G(item_acc_name), ItemName(trnsl_camera)) && !f.escort_moves) queue("FLASH", 80 * def);
        if (tab(1) && f.escort_moves) queue("PROTECT SHIRO", 110);
        if (tab(3)) queue("CLAP", 30 * spi);
    } else if (is("wheelright")) {
        Script(thing);
        if (tab(0) && !f.enemy_canattack && Gt(Self(something_progressb), 0)) queue("EVIL_REASON2", 120);
        if (tab(0) && Ne(G(item_eq_firearm)[0], 0) && strikes) queue("FIRE", 120 * off - 5 * G(perception).get());
        if (tab(1) && !f.escort_moves) queue("CMB", 100 * sup - 5 * G(knowledge).get());
        if (tab(2)) queue("BRACE", 165 * off - 8 * G(strength).get());
    } else if (is("wheelupright")) {
        Script(thing);
        if (tab(0) && !f.enemy_canattack) queue("EVIL_REASON1", 120);
        if (tab(0) && f.armed && !tutorial && !f.massiv && strikes) queue("S.ATK", Self(attack_timer));
        if (tab(1) && !f.escort_moves && Eq(Self(custom), false)) queue("EYE", 30 * sup);
        if (tab(3)) queue("PRAY", 20 * spi);
        if (tab(2)) queue("MED", 20 * spi);
    } else if (is("wheelup")) {
        Script(thing);
        if (tab(0) && !f.enemy_canattack &&
            Gt(Self(something_progressa).get() + Self(something_progressb).get(), 3))
            queue("EVIL_ENCOUNTER", 120);
        if (tab(0) && f.armed && !tutorial && !f.massiv && strikes) queue("ATK", Self(attack_timer));
        if (tab(1) && !f.escort_moves) {
            Self(tutorial_improv) += f.has_ghastly ? 0 : 1;
            queue("IMPROV", 120 * sup);
        }
        if (tab(2) && Eq(Self(can_run), true) && Ne(G(chosen_god), 6) && Eq(G(status_swollenjoint), 0))
            queue("ESCAPE", 160 * def);
        if (tab(1) && f.escort_moves) queue("LEAD SHIRO", 90);
        if (tab(3)) queue("BOW", 30 * spi);
    } else if (is("wheelleft")) {
        Script(thing);
        if (tab(3) && ghost && Gt(G(funds), 0) && !f.hascross) queue("OFFERING", 105 * spi);
        if (tab(0) && !f.enemy_canattack && Gt(Self(something_progressa), 0)) queue("EVIL_STAMINA2", 120);
        if (tab(1) && Gt(G(allies), 0) && !f.escort_moves) queue("DISTR", 80 * sup);
        if (tab(0) && !tutorial && f.enemy_canattack && f.hascross) queue("PREP", 40 * off);
        if (tab(2)) queue("DODGE", 140 * def - 8 * G(dexterity).get());
    } else if (is("wheeldown")) {
        Script(thing);
        if (tab(1) && Eq(sm0, 5) && f.has_fireaxe) queue("CHOP YOUR WAY OUT (1)", 160);
        if (tab(1) && Eq(Self(desperate_check), true) && !f.escort_moves) queue("DESP", 40 * sup);
        if (tab(0) && !tutorial && strikes) queue("+", 10 * sup);
    }
    return result;
}
