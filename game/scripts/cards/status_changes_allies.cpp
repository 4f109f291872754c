// status_changes_allies(phase): an ally's lasting effects. "start" counts
// the ally in, writes its portrait number into the next slot of the ally row
// and, for most allies, runs the backstory curse check; "end" counts it out
// and takes its bonuses back (the entry takes the portrait out afterwards).
// The six school students follow, each with the skill dealt at the run's
// set-up, and last the check of the achievement for more than three allies.
// Any other phase changes nothing of the ally state.
#include "game/scripts/cards/Cards.h"

namespace status_changes_allies_rows {

using namespace kv_global;

enum class OnEnd : uint8_t { None, Lower, Zero };
// An ally's extra effect: a strength bonus, doom, or a greeting on the
// debug console.
enum class Extra : uint8_t { None, Strength, Doom, Greeting };

struct Ally {
    const VariableRef* name;  // the array of _transl whose element 0 is its display name
    const VariableRef* flag;
    int portrait;
    bool curseCheck;
    OnEnd onEnd;
    Extra extra;
    const char* greeting;
};

const Ally kAllies[] = {
    {&kv_self::ally01, &ally_junko, 8, true, OnEnd::Lower, Extra::None, nullptr},
    {&kv_self::ally02, &ally_kazumi, 23, true, OnEnd::Lower, Extra::None, nullptr},
    {&kv_self::ally03, &ally_iwa, 24, true, OnEnd::Lower, Extra::Strength, nullptr},
    {&kv_self::ally04, &ally_asato, 25, true, OnEnd::Lower, Extra::None, nullptr},
    {&kv_self::ally05, &ally_dog, 26, false, OnEnd::Lower, Extra::None, nullptr},
    {&kv_self::ally06, nullptr, 27, true, OnEnd::None, Extra::None, nullptr},
    {&kv_self::ally07, &ally_hermit, 28, false, OnEnd::Lower, Extra::None, nullptr},
    {&kv_self::ally08, &ally_ryoko, 29, true, OnEnd::Lower, Extra::None, nullptr},
    {&kv_self::ally09, &ally_campdog, 32, false, OnEnd::Lower, Extra::None, nullptr},
    {&kv_self::ally10, nullptr, 33, true, OnEnd::None, Extra::None, nullptr},
    {&kv_self::ally11, &ally_maria, 38, true, OnEnd::Lower, Extra::None, nullptr},
    {&kv_self::ally12, &ally_attackdog, 35, false, OnEnd::Lower, Extra::None, nullptr},
    {&kv_self::ally19, &ally_voded, 21, true, OnEnd::Lower, Extra::None, nullptr},
    {&kv_self::ally20, &ally_uchida, 52, true, OnEnd::Lower, Extra::None, nullptr},
    {&kv_self::ally21, &ally_masako, 46, false, OnEnd::Lower, Extra::None, nullptr},
    {&kv_self::ally22, &ally_ryuichi, 36, true, OnEnd::Lower, Extra::None, nullptr},
    {&kv_self::ally24, &ally_kana, 30, false, OnEnd::Zero, Extra::None, nullptr},
    {&kv_self::ally25, &ally_hiker, 40, true, OnEnd::Zero, Extra::Doom, nullptr},
    {&kv_self::ally26, &ally_aikosfriend, 20, true, OnEnd::Zero, Extra::None, nullptr},
    {&kv_self::ally27, &ally_eimi, 44, true, OnEnd::Zero, Extra::None, nullptr},
    {&kv_self::ally28, &ally_hiroyuki, 48, true, OnEnd::Zero, Extra::Greeting, "[ally]: hello HIROYUKI!"},
    {&kv_self::ally29, &ally_reiko, 53, true, OnEnd::Lower, Extra::Greeting, "[ally]: hello REIKO!"},
};

// A student's skill: "+1 " or "-1 " before a stat's row of the character
// grid, or a row alone.
struct Skill {
    const char* sign;  // nullptr: the row alone
    int row;
    const VariableRef* stat;
};
const Skill kSkills[] = {
    {"+1 ", 190, &charisma}, {"+1 ", 191, &knowledge}, {"+1 ", 192, &dexterity}, {"+1 ", 193, &perception},
    {"+1 ", 194, &strength}, {"+1 ", 195, &luck},      {"-1 ", 190, &charisma},  {"-1 ", 191, &knowledge},
    {"-1 ", 192, &dexterity}, {"-1 ", 193, &perception}, {"-1 ", 194, &strength}, {"-1 ", 195, &luck},
    {nullptr, 174, nullptr},  // cheaper pharmacy prices
    {nullptr, 175, nullptr},  // a point of reason and of stamina
};

// The slot a joining ally's portrait goes into: the count after the join,
// never below the first slot (a count driven below 0 by an end without its
// start would otherwise write before the row).
int32_t JoinSlot([[maybe_unused]] kiv::Frame& frame) { return Lt(G(allies), 1) ? 1 : G(allies).get().int32(); }

}  // namespace status_changes_allies_rows

KIV_SCRIPT(status_changes_allies) {
    using namespace status_changes_allies_rows;
    int number = 0;
    for (const Ally& row : kAllies) {
        Line(++number);
        bool named = kv_cards::Named(frame, row.name->id, 0);
        if (named && Eq(Arg(0), Str("start"))) {
            if (row.flag) kiv::Var(g_GlobalObject, row.flag->id) += 1;
            if (row.extra == Extra::Strength) G(strength) += 2;
            if (row.extra == Extra::Doom) Script(doom_add, 5);
            G(allies) += 1;
            G(ally).set(JoinSlot(frame), row.portrait);
            if (row.curseCheck) Script(scr_checkcurse);
            if (row.extra == Extra::Greeting) Call(show_debug_message, kiv::Value(row.greeting));
        }
        // Named again: the curse check may have destroyed the entry, whose
        // name stays readable to the end of the event.
        if (kv_cards::Named(frame, row.name->id, 0) && Eq(Arg(0), Str("end"))) {
            if (row.flag && row.onEnd == OnEnd::Lower) kiv::Var(g_GlobalObject, row.flag->id) -= 1;
            if (row.flag && row.onEnd == OnEnd::Zero) kiv::Var(g_GlobalObject, row.flag->id) = 0;
            if (row.extra == Extra::Strength) G(strength) -= 2;
            if (row.extra == Extra::Doom) Script(doom_add, -5);
            G(allies) -= 1;
        }
    }
    const char* const letters[] = {" A", " B", " C", " D", " E", " F"};
    for (int k = 0; k < 6; ++k) {
        Line(30 + k);
        if (!kv_cards::NamedAs(frame, Script(scrScript, 196, G(LOC_cha)) + kiv::Value(letters[k]))) continue;
        Self(nnn) = k;
        kiv::Value skill = Call(ds_list_find_value, Of(kv_object::overload, student_skill).get(), Self(nnn));
        for (const Skill& s : kSkills) {
            kiv::Value text = Script(scrScript, s.row, G(LOC_cha));
            if (s.sign) text = kiv::Value(s.sign) + text;
            if (!Eq(skill, text)) continue;
            double sign = s.sign && s.sign[0] == '-' ? -1 : 1;
            if (Eq(Arg(0), Str("start"))) {
                if (s.stat) kiv::Var(g_GlobalObject, s.stat->id) += sign;
                if (s.row == 174) G(student_cheaperpharmacy) = 1;
                if (s.row == 175) {
                    Script(event_reason_loss, -1);
                    Script(event_stamina_loss, -1);
                }
            }
            if (Eq(Arg(0), Str("end"))) {
                if (s.stat) kiv::Var(g_GlobalObject, s.stat->id) -= sign;
                if (s.row == 174) G(student_cheaperpharmacy) = 0;
                if (s.row == 175) {
                    Script(event_reason_loss, 1);
                    Script(event_stamina_loss, 1);
                }
            }
        }
        if (Eq(Arg(0), Str("start"))) {
            G(allies) += 1;
            G(ally).set(JoinSlot(frame), Call(ds_list_find_value, Of(kv_object::overload, student_look).get(), k) - 20);
            Script(scr_checkcurse);
        }
        if (Eq(Arg(0), Str("end"))) G(allies) -= 1;
    }
    Line(40); if (Gt(G(allies), 3) && Eq(G(achiev)[3][1], Str(""))) Script(achievement_unlock, 3, 1);
    return result;
}
