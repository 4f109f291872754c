// miniscript_combat_genericaction(): an older combat hook nothing runs: one
// of five move labels drawn into the caller's `monster_[0][0]`.
#include "game/kiv.h"

namespace {

constexpr const char* kGenericLabels[] = {"LOOK FOR#A WEAK SPOT", "OUTMANEUVER#THE ENEMY", "TACKLE#THE ENEMY",
                                          "COMPOSE#YOURSELF", "PREDICT#THEIR ATTACK"};

}  // namespace

KIV_SCRIPT(miniscript_combat_genericaction) {
    Line(1); Self(unique_attack) = Call(choose, 0, 1, 2, 3, 4);
    Line(2); for (int k = 0; k < 5; ++k)
                 if (Eq(Self(unique_attack), k)) Self(monster_).set(0, 0, kiv::Value(kGenericLabels[k]));
    return result;
}
