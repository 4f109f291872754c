// combat_action(name): carries out one queued move as the turn clock reaches
// its slot. The name is compared exactly (case counts) with the 48 move
// names in a fixed order and the first equal one's branch runs; any other
// name, the empty one or none at all, does nothing. The ally, spiritual,
// priest, eye and boost, glitch, story and evil-fight moves are scripts of
// their own, each given the name; the fight's end is the combat screen's
// to notice afterwards.
#include "game/scripts/actions/Actions.h"

namespace {

using namespace kv_actions;

using Branch = void (*)(kiv::Frame& frame, const kiv::Value& name);

void Ally(kiv::Frame& frame, const kiv::Value& name) { Script(combat_action_ally, name); }
void Gardener(kiv::Frame& frame, const kiv::Value& name) { Script(combat_action_gardener, name); }
void Story(kiv::Frame& frame, const kiv::Value& name) { Script(combat_action_story, name); }
void Spiritual(kiv::Frame& frame, const kiv::Value& name) { Script(combat_action_spiritual, name); }
void Evil(kiv::Frame& frame, const kiv::Value& name) { Script(combat_action_evil, name); }
void Priest(kiv::Frame& frame, const kiv::Value& name) { Script(combat_action_priest, name); }
void Eye(kiv::Frame& frame, const kiv::Value& name) { Script(combat_action_eye, name); }

void Atk(kiv::Frame& frame, const kiv::Value&) { WeaponAttack(frame, false); }
void StrongAtk(kiv::Frame& frame, const kiv::Value&) { WeaponAttack(frame, true); }
void Prep(kiv::Frame& frame, const kiv::Value&) { Prepare(frame); }
void KickMove(kiv::Frame& frame, const kiv::Value&) { Kick(frame); }
void Teeth(kiv::Frame& frame, const kiv::Value&) { Bite(frame); }
void Improv(kiv::Frame& frame, const kiv::Value&) { Improvise(frame); }
void BraceMove(kiv::Frame& frame, const kiv::Value&) { Guard(frame, true); }
void DodgeMove(kiv::Frame& frame, const kiv::Value&) { Guard(frame, false); }
void Cmb(kiv::Frame& frame, const kiv::Value&) { CombatSkill(frame); }
void Bow(kiv::Frame& frame, const kiv::Value&) { Gesture(frame, true); }
void Clap(kiv::Frame& frame, const kiv::Value&) { Gesture(frame, false); }
void Run(kiv::Frame& frame, const kiv::Value&) { Escape(frame); }
void SRun(kiv::Frame& frame, const kiv::Value&) { SpecialRun(frame); }
void FireMove(kiv::Frame& frame, const kiv::Value&) { Fire(frame); }
void FlashMove(kiv::Frame& frame, const kiv::Value&) { Flash(frame); }

struct Move {
    const char* name;
    Branch branch;
};
// The names in the order they are tried.
constexpr Move kMoves[] = {
    {"ALLY ATK", Ally},
    {"MINIVAN", Gardener},
    {"PROTECT SHIRO", Gardener},
    {"LEAD SHIRO", Gardener},
    {"ATK.TEACHER", Story},
    {"CHOP YOUR WAY OUT (2)", Gardener},
    {"CHOP YOUR WAY OUT (1)", Gardener},
    {"SHIRO WHAT", Gardener},
    {"SVR KICK", Spiritual},
    {"SEVER", Spiritual},
    {"OFFERING", Spiritual},
    {"EVIL_STAMINA1", Evil},
    {"EVIL_STAMINA2", Evil},
    {"EVIL_STAMINA3", Evil},
    {"EVIL_REASON1", Evil},
    {"EVIL_REASON2", Evil},
    {"EVIL_REASON3", Evil},
    {"EVIL_ENCOUNTER", Evil},
    {"DISTR", Ally},
    {"SACRIFICE", Ally},
    {"UNPLUG A PATIENT", Story},
    {"GLITCH", Eye},
    {"+", Eye},
    {"KILL GUEST", Story},
    {"BRACE", BraceMove},
    {"DODGE", DodgeMove},
    {"DESP", Priest},
    {"MED", Spiritual},
    {"PRIEST", Priest},
    {"RAMBLING", Spiritual},
    {"PRAY", Spiritual},
    {"FIRE", FireMove},
    {"CMB", Cmb},
    {"FLASH", FlashMove},
    {"S.RUN", SRun},
    {"ESCAPE", Run},
    {"BURN IT ALL DOWN", Story},
    {"MANHOLEA", Story},
    {"EYE", Eye},
    {"MANHOLEB", Story},
    {"TEETH", Teeth},
    {"KICK", KickMove},
    {"ATK", Atk},
    {"S.ATK", StrongAtk},
    {"PREP", Prep},
    {"BOW", Bow},
    {"CLAP", Clap},
    {"IMPROV", Improv},
};
static_assert(std::size(kMoves) == 48);

}  // namespace

KIV_SCRIPT(combat_action) {
    Line(1); kiv::Value name = Arg(0);
    Line(2); for (const Move& m : kMoves) {
                 if (!Eq(name, kiv::Value(m.name))) continue;
    Line(3);     m.branch(frame, name);
                 break;
             }
    return result;
}
