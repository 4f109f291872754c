// status_changes(phase): a status, injury, curse or treatment card's lasting
// effects on the run state. The calling entry is known by its spell_name;
// every row whose name it carries applies, in the table's order: "start"
// puts the row's changes into force, any other phase takes them back (a
// missing phase too), except the rows that take back only on "end" and the
// mayhem row, which takes nothing back. Nothing is clamped.
#include "game/Switches.h"
#include "game/scripts/cards/Cards.h"

namespace status_changes_rows {

enum class Undo : uint8_t { AnyOtherPhase, EndOnly, Never };
enum class Guard : uint8_t { None, DeveloperUnlock, HeiressContent };
// What a row does: adds (and takes back) amounts; sets a flag to 1 (and
// back to 0); re-arms the mayhem milestones.
enum class Does : uint8_t { Add, SetFlag, Milestones };

struct Change {
    const VariableRef* var;
    double amount;
};
struct Row {
    const VariableRef* name;  // the array of _transl holding the display name
    int element;
    Does does;
    Undo undo;
    Guard guard;
    Change changes[7];
};

using namespace kv_global;
constexpr Undo kAny = Undo::AnyOtherPhase, kEnd = Undo::EndOnly;
constexpr Guard kNone = Guard::None;

const Row kRows[] = {
    {&kv_self::trnsl_stat_mayhem, 0, Does::Milestones, Undo::Never, kNone, {}},
    {&kv_self::trnsl_treatment, 2, Does::Add, kEnd, kNone, {{&treatment_hastyaid, 1}}},
    {&kv_self::trnsl_treatment, 3, Does::Add, kEnd, kNone, {{&treatment_badlybruised, 1}, {&strength, -1}}},
    {&kv_self::trnsl_treatment, 4, Does::Add, kEnd, kNone, {{&treatment_bloodloss, 1}}},
    {&kv_self::trnsl_treatment, 6, Does::Add, kAny, kNone, {{&sanity_mod, -1}}},
    {&kv_self::trnsl_hangover, 0, Does::Add, kEnd, kNone,
     {{&strength, -1}, {&dexterity, -1}, {&perception, -1}, {&active_injuries, 1}, {&charisma, -1}, {&knowledge, -1},
      {&status_hangover, 1}}},
    {&kv_self::trnsl_concussion, 0, Does::Add, kAny, kNone, {{&status_concussion, 1}, {&active_injuries, 1}, {&knowledge, -1}}},
    {&kv_self::trnsl_suicidal, 0, Does::Add, kAny, kNone, {{&status_suicidal, 1}, {&active_curses, 1}}},
    {&kv_self::trnsl_holes, 0, Does::Add, kAny, kNone, {{&status_holes, 1}, {&active_curses, 1}}},
    {&kv_self::trnsl_insmasulook, 0, Does::Add, kAny, kNone, {{&status_insmasulook, 1}, {&active_curses, 1}}},
    {&kv_self::trnsl_hunger, 0, Does::Add, kAny, kNone, {{&status_hunger, 1}, {&charisma, -1}, {&active_curses, 1}}},
    {&kv_self::trnsl_brokenbone, 0, Does::Add, kAny, kNone,
     {{&strength, -1}, {&dexterity, -1}, {&status_brokenbone, 1}, {&active_injuries, 1}}},
    {&kv_self::trnsl_badlybleeding, 0, Does::Add, kAny, kNone, {{&status_badlybleeding, 1}, {&active_injuries, 1}}},
    {&kv_self::trnsl_tornmuscle, 0, Does::Add, kAny, kNone, {{&status_tornmuscle, 1}, {&active_injuries, 1}}},
    {&kv_self::trnsl_leeches, 0, Does::Add, kAny, kNone, {{&status_leeches, 1}, {&active_injuries, 1}}},
    {&kv_self::trnsl_frostbite, 0, Does::Add, kAny, kNone, {{&strength, -2}, {&status_frostbite, 1}, {&active_injuries, 1}}},
    {&kv_self::trnsl_bite, 0, Does::Add, kAny, kNone, {{&status_bite, 1}, {&active_injuries, 1}}},
    {&kv_self::trnsl_infectedwound, 0, Does::Add, kAny, kNone,
     {{&dexterity, -1}, {&perception, -1}, {&status_infectedwound, 1}, {&active_injuries, 1}}},
    {&kv_self::trnsl_coughingblood, 0, Does::Add, kAny, kNone,
     {{&status_coughingblood, 1}, {&dexterity, -2}, {&active_injuries, 1}}},
    {&kv_self::trnsl_slitmouth, 0, Does::Add, kAny, kNone,
     {{&status_slitmouth, 1}, {&charisma, -1}, {&strength, -1}, {&active_injuries, 1}}},
    {&kv_self::trnsl_stalker, 0, Does::Add, kAny, kNone, {{&status_stalker, 1}, {&active_curses, 1}}},
    {&kv_self::trnsl_branded, 0, Does::Add, kAny, kNone, {{&status_branded, 1}, {&active_curses, 1}}},
    {&kv_self::trnsl_paranoia, 0, Does::Add, kAny, kNone, {{&status_paranoia, 1}, {&active_curses, 1}}},
    {&kv_self::trnsl_tinycuts, 0, Does::Add, kAny, kNone, {{&status_tinycuts, 1}, {&active_injuries, 1}}},
    {&kv_self::trnsl_cursedsigns, 0, Does::Add, kAny, kNone, {{&status_cursedsigns, 1}, {&active_curses, 1}}},
    {&kv_self::trnsl_bloated, 0, Does::Add, kAny, kNone, {{&status_bloated, 1}, {&active_injuries, 1}}},
    {&kv_self::trnsl_stat_burn, 0, Does::Add, kAny, kNone, {{&status_burn, 1}, {&active_injuries, 1}}},
    {&kv_self::trnsl_stat_fracturedribs, 0, Does::Add, kAny, kNone,
     {{&status_fracturedribs, 1}, {&dexterity, -1}, {&active_injuries, 1}}},
    {&kv_self::trnsl_stat_brokennose, 0, Does::Add, kAny, kNone, {{&status_brokennose, 1}, {&active_injuries, 1}}},
    {&kv_self::trnsl_stat_cutarmsinew, 0, Does::Add, kAny, kNone, {{&status_cutarmsinew, 1}, {&active_injuries, 1}}},
    {&kv_self::trnsl_stat_abdominalcut, 0, Does::Add, kAny, kNone, {{&status_abdominalcut, 1}, {&active_injuries, 1}}},
    {&kv_self::trnsl_stat_exposedribs, 0, Does::Add, kAny, kNone, {{&status_exposedribs, 1}, {&active_injuries, 1}}},
    {&kv_self::trnsl_stat_mangledhand, 0, Does::Add, kAny, kNone, {{&status_mangledhand, 1}, {&active_injuries, 1}}},
    {&kv_self::trnsl_stat_cutartery, 0, Does::Add, kAny, kNone, {{&status_cutartery, 1}, {&active_injuries, 1}}},
    {&kv_self::trnsl_stat_traumatized, 0, Does::Add, kAny, kNone, {{&status_traumatized, 1}, {&active_curses, 1}}},
    {&kv_self::trnsl_stat_braindamage, 0, Does::Add, kAny, kNone,
     {{&status_braindamage, 1}, {&knowledge, -2}, {&active_curses, 1}}},
    {&kv_self::trnsl_stat_brokenjaw, 0, Does::Add, kAny, kNone, {{&status_brokenjaw, 1}, {&active_injuries, 1}}},
    {&kv_self::trnsl_stat_panic, 0, Does::Add, kAny, kNone, {{&status_panic, 1}, {&active_curses, 1}}},
    {&kv_self::trnsl_stat_nicotinerush, 0, Does::Add, kAny, kNone, {{&status_nicotinerush, 1}}},
    {&kv_self::trnsl_stat_nicotinewithdrawal, 0, Does::Add, kAny, kNone, {{&status_nicotinewithdrawal, 1}}},
    {&kv_self::trnsl_stat_drenched, 0, Does::Add, kAny, kNone, {{&status_drenched, 1}}},
    {&kv_self::trnsl_stat_mayhem, 0, Does::Add, kAny, kNone, {{&status_mayhem, 1}}},
    {&kv_self::trnsl_stat_faceless, 0, Does::Add, kAny, kNone,
     {{&status_faceless, 1}, {&strength, -2}, {&dexterity, -2}, {&perception, -2}, {&knowledge, -2}, {&luck, -2}}},
    {&kv_self::trnsl_stat_mimisobsession, 0, Does::SetFlag, kAny, kNone, {{&status_mimisobsession, 1}}},
    {&kv_self::trnsl_stat_swollenjoint, 0, Does::Add, kAny, kNone, {{&status_swollenjoint, 1}, {&active_injuries, 1}}},
    {&kv_self::trnsl_stat_ringingears, 0, Does::Add, kAny, kNone, {{&status_ringingears, 1}, {&active_curses, 1}}},
    {&kv_self::trnsl_weirdlump, 0, Does::Add, kAny, kNone, {{&status_weirdlump, 1}, {&active_curses, 1}}},
    {&kv_self::trnsl_stat_facialtrauma, 0, Does::Add, kAny, kNone, {{&status_facialtrauma, 1}, {&active_injuries, 1}}},
    {&kv_self::trnsl_stat_ominousletter, 0, Does::Add, kAny, kNone, {{&status_ominousletter, 1}}},
    {&kv_self::trnsl_stat_alwaysthere, 0, Does::Add, kAny, kNone, {{&status_alwaysthere, 1}}},
    {&kv_self::trnsl_survivorsguilt, 0, Does::Add, kAny, kNone, {{&status_survivorsguilt, 1}, {&active_curses, 1}}},
    {&kv_self::trnsl_bloodfrenzy, 0, Does::Add, kAny, Guard::DeveloperUnlock, {{&status_bloodfrenzy, 1}, {&active_curses, 1}}},
    {&kv_self::trnsl_mindwipe, 0, Does::Add, kAny, kNone, {{&status_mindwipe, 1}, {&experience, -100}, {&active_curses, 1}}},
    {&kv_self::trnsl_fungalgrowth, 0, Does::Add, kAny, Guard::DeveloperUnlock,
     {{&status_fungalgrowth, 1}, {&sanity_mod, -2}, {&active_curses, 1}}},
    {&kv_self::trnsl_insomnia, 0, Does::Add, kAny, kNone, {{&status_insomnia, 1}, {&active_curses, 1}}},
    {&kv_self::trnsl_dislocatedshoulder, 0, Does::Add, kAny, kNone, {{&body_mod, -1}, {&active_injuries, 1}}},
    {&kv_self::trnsl_fearful, 0, Does::Add, kAny, kNone, {{&status_fearful, 1}, {&active_curses, 1}}},
    {&kv_self::trnsl_irrational, 0, Does::Add, kAny, kNone, {{&status_irrational, 1}, {&active_curses, 1}}},
    {&kv_self::trnsl_hallucination, 0, Does::Add, kAny, kNone, {{&status_hallucination, 1}, {&active_curses, 1}}},
    {&kv_self::trnsl_flashbacks, 0, Does::Add, kAny, kNone, {{&status_flashbacks, 1}, {&active_curses, 1}}},
    {&kv_self::trnsl_masochistic, 0, Does::Add, kAny, kNone,
     {{&status_masochistic, 1}, {&sanity_mod, -2}, {&active_curses, 1}}},
    {&kv_self::trnsl_stat_ghastlypresence, 0, Does::Add, kAny, kNone, {{&status_ghastlypresence, 1}, {&sanity_mod, 4}}},
    {&kv_self::trnsl_stat_strengthinnumbers, 0, Does::Add, kAny, kNone, {{&status_strengthinnumbers, 1}}},
    {&kv_self::trnsl_stat_ontherun, 0, Does::Add, kAny, Guard::HeiressContent, {{&status_ontherun, 1}}},
    {&kv_self::trnsl_stat_wasitalladream, 0, Does::Add, kAny, kNone, {{&status_wasitalladream, 1}}},
    {&kv_self::trnsl_hallucination, 0, Does::Add, kAny, kNone, {{&perception, -1}, {&active_curses, 1}}},
    {&kv_self::trnsl_flashbacks, 0, Does::Add, kAny, kNone, {{&dexterity, -2}, {&active_curses, 1}}},
};

}  // namespace status_changes_rows

KIV_SCRIPT(status_changes) {
    using namespace status_changes_rows;
    int number = 0;
    for (const Row& row : kRows) {
        Line(++number);
        if (row.guard == Guard::DeveloperUnlock && !Eq(G(vormelin)[4], kv_switch::kSwitch4)) continue;
        if (row.guard == Guard::HeiressContent && !Eq(G(content_heiress), kv_switch::kHeiressContent)) continue;
        if (!kv_cards::Named(frame, row.name->id, row.element)) continue;
        bool start = Eq(Arg(0), Str("start"));
        if (!start && (row.undo == Undo::Never || (row.undo == Undo::EndOnly && !Eq(Arg(0), Str("end"))))) continue;
        if (row.does == Does::Milestones) {
            for (int k = 0; k < 4; ++k) G(milestone_milestone).set(k, false);
            continue;
        }
        for (const Change& c : row.changes) {
            if (!c.var) break;
            kiv::Var v(g_GlobalObject, c.var->id);
            if (row.does == Does::SetFlag) v = start ? c.amount : 0;
            else v += start ? c.amount : -c.amount;
        }
    }
    return result;
}
