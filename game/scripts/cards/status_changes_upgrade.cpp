// status_changes_upgrade(phase): a perk card's lasting effect when it takes
// hold ("start"): its perk flag counts it, and a few perks raise an
// attribute, restore reason or stamina or move doom at once. A perk is never
// taken back: any other phase does nothing.
#include "game/scripts/cards/Cards.h"

namespace status_changes_upgrade_rows {

using namespace kv_global;

// What a perk calls after its changes, with one argument.
enum class Then : uint8_t { Nothing, ReasonLoss, StaminaLoss, Doom };

struct Perk {
    int number;  // element of _transl.trnsl_upgrade
    const VariableRef* flag;
    bool setToOne;  // the flag is set to 1, not counted
    const VariableRef* attribute;
    double raise;
    Then then;
    double argument;
};
constexpr Perk Flag(int n, const VariableRef& f) { return {n, &f, false, nullptr, 0, Then::Nothing, 0}; }
constexpr Perk Raise(int n, const VariableRef& f, const VariableRef& a, double by) {
    return {n, &f, false, &a, by, Then::Nothing, 0};
}

// Perks 1 to 69 in rising order without 24, 33, 35, 42 to 46 and 54, then
// the Necronomicon's five spell perks.
const Perk kPerks[] = {
    Flag(1, upgrade_secondsight),      Flag(2, upgrade_selftherapy),     Flag(3, upgrade_ghostconnection),
    Flag(4, upgrade_arcanegrasp),      Flag(5, upgrade_runningshoes),    Flag(6, upgrade_hotbath),
    Flag(7, upgrade_discipline),       Flag(8, upgrade_fastswimmer),     Flag(9, upgrade_cqctraining),
    Flag(10, upgrade_irezumi),         Flag(11, upgrade_corestrength),   Flag(12, upgrade_yakuzacard),
    Flag(13, upgrade_contract),        Flag(14, upgrade_occultsigns),    Flag(15, upgrade_fame),
    Flag(16, upgrade_partinggift),     Flag(17, upgrade_deduction),      Flag(18, upgrade_fasthands),
    Flag(19, upgrade_reportersbag),    Flag(20, upgrade_improvise),      Flag(21, upgrade_fastlearner),
    Flag(22, upgrade_anatomyclass),    Flag(23, upgrade_firstaid),       Flag(25, upgrade_pickpocket),
    Flag(26, upgrade_adrenaline),      Flag(27, upgrade_doomed),         Flag(28, upgrade_looting),
    Raise(29, upgrade_folklorestudies, knowledge, 1),
    Raise(30, upgrade_leadership, charisma, 1),
    Raise(31, upgrade_quickthinking, dexterity, 1),
    Raise(32, upgrade_artknowledge, perception, 1),
    Raise(34, upgrade_outdoorsman, luck, 1),
    Flag(36, upgrade_ammostash),       Flag(37, upgrade_daddysgirl),     Flag(38, upgrade_defthandling),
    Flag(39, upgrade_doomeffigy),      Flag(40, upgrade_bloodmania),     Flag(41, upgrade_eldritchpossession),
    Flag(47, upgrade_zeal),            Flag(48, upgrade_myweirdcollection), Flag(49, upgrade_stealth),
    Flag(50, upgrade_onyourown),       {51, &upgrade_hardknock, true, nullptr, 0, Then::Nothing, 0},
    Flag(52, upgrade_swingandhit),     Flag(53, upgrade_swiftmaneuver),  Flag(55, upgrade_morbidinspiration),
    Flag(56, upgrade_hauntingdreams),  Flag(57, upgrade_freshmeat),      Flag(58, upgrade_sharpeningstone),
    Flag(59, upgrade_quickshopper),    Flag(60, upgrade_bigspender),
    {61, &upgrade_predestined, false, nullptr, 0, Then::ReasonLoss, -2},
    {62, &upgrade_unrelenting, false, nullptr, 0, Then::StaminaLoss, -2},
    Flag(63, upgrade_premonition),     Flag(64, upgrade_starsareright),  Flag(65, upgrade_survivalinstinct),
    Flag(66, upgrade_wingingit),
    {67, &upgrade_elusive, false, nullptr, 0, Then::Doom, -5},
    {68, &upgrade_testofwill, false, &knowledge, 2, Then::Doom, 2},
    {69, &upgrade_escapee, false, &dexterity, 2, Then::Doom, 2},
    Flag(42, upgrade_rageofraghzhull), Flag(43, upgrade_fthothflash),    Flag(44, upgrade_shebbessurge),
    Flag(45, upgrade_krootkyskill),    Flag(46, upgrade_cureofcthurizto),
};

}  // namespace status_changes_upgrade_rows

KIV_SCRIPT(status_changes_upgrade) {
    using namespace status_changes_upgrade_rows;
    Line(1); if (!Eq(Arg(0), Str("start"))) return result;
    for (const Perk& p : kPerks) {
        Line(1 + p.number);
        if (!kv_cards::Named(frame, kv_self::trnsl_upgrade.id, p.number)) continue;
        kiv::Var flag(g_GlobalObject, p.flag->id);
        if (p.setToOne) flag = 1;
        else flag += 1;
        if (p.attribute) kiv::Var(g_GlobalObject, p.attribute->id) += p.raise;
        if (p.then == Then::ReasonLoss) Script(event_reason_loss, p.argument);
        if (p.then == Then::StaminaLoss) Script(event_stamina_loss, p.argument);
        if (p.then == Then::Doom) Script(doom_add, p.argument);
    }
    return result;
}
