// combat_action_spiritual(name): the spiritual moves and the moves against
// a ghost; none of them rolls. "PRAY" trades 2 reason for 1 stamina and
// "MED" 2 stamina for 1 reason, the gain first; "RAMBLING" spends doom on a
// roll for a spell; "OFFERING", "SEVER" and "SVR KICK" strike the first
// enemy through the player's knowledge, 2 harder with the chalk in hand.
#include "game/scripts/specialmoves/SpecialMoves.h"
#include "game/scripts/text/TranslText.h"

namespace {

using namespace kv_moves;

// 2 while the small item in hand is the chalk (known by its display name),
// else 0; worked out anew on each use.
kiv::Value ChalkBonus(kiv::Frame& frame) {
    return kv_text::IsItem(frame, G(item_sml_name), kv_self::trnsl_ayakaschalk.id) ? 2 : 0;
}

// A prayer gains 1 stamina and pays 2 reason, meditation the other way
// round; the gain comes first, each through its own service.
void Trade(kiv::Frame& frame, bool pray) {
    Line(2); Sound(frame, 27);
    Line(3); if (pray) Script(event_stamina_loss, -1);
             else Script(event_reason_loss, -1);
    Line(4); if (pray) Script(event_reason_loss, 2);
             else Script(event_stamina_loss, 2);
    Line(5); Effect(frame, kv_object::o_curtain_white);
    Line(6); LogRow(frame, pray ? 192 : 186);
}
void Pray(kiv::Frame& frame) { Trade(frame, true); }
void Meditate(kiv::Frame& frame) { Trade(frame, false); }

// 1 doom and a roll against perception on every use. While the fight still
// grants spell rolls, a roll within perception brings a new spell and one
// above it 2 experience; the use that spends the last roll, and every use
// after, says that none is left.
void Rambling(kiv::Frame& frame) {
    Line(22); Sound(frame, 27);
    Line(23); Script(doom_add, 1);
    Line(24); Effect(frame, kv_object::o_curtain_white);
    Line(25); Self(check) = Call(irandom, 12);
    Line(26); if (Gt(Self(rambler), 0)) {
                  if (Le(Self(check), G(perception))) {
                      LogRow(frame, 189);
                      Script(newcard_spell);
                  } else {
                      LogRow(frame, 190);
                      G(experience) += 2;
                  }
                  Self(rambler) -= 1;
              }
    Line(27); if (Eq(Self(rambler), 0)) LogRow(frame, 191);
}

// A coin offered to the ghost, whatever the funds hold: 1 + knowledge.
void Offering(kiv::Frame& frame) {
    Line(32); kiv::Value chalk = ChalkBonus(frame);
    Line(33); Sound(frame, 27);
    Line(34); G(funds) -= 1;
    Line(35); LogRow(frame, 164);
    Line(36); Self(enemy_health) -= kiv::Value(1) + G(knowledge) + chalk;
    Line(37); Effect(frame, kv_object::o_curtain_white);
}

// A blow at the ghost's tie, from the frame's line `at` on: the chalk's
// bonus and `blow` off the first enemy's health. It counts as an attack.
void Sever(kiv::Frame& frame, int at, kiv::Value (*blow)(kiv::Frame&)) {
    Line(at); kiv::Value chalk = ChalkBonus(frame);
    Line(at + 1); Self(attacked_this_turn) = 1;
    Line(at + 2); Sound(frame, 27);
    Line(at + 3); LogRow(frame, 163);
    Line(at + 4); Self(enemy_health) -= chalk + blow(frame);
    Line(at + 5); Effect(frame, kv_object::o_curtain_white);
}

// The tie cut with the weapon: half the weapon's damage, a quarter of
// knowledge and 1, each rounded down.
void SeverCut(kiv::Frame& frame) {
    Sever(frame, 42, [](kiv::Frame& frame) {
        return Call(floor, G(item_eq_damage) / kiv::Value(2)) + Call(floor, G(knowledge) / kiv::Value(4)) +
               kiv::Value(1);
    });
}

// The tie kicked loose: 1 and a quarter of knowledge, rounded down.
void SeverKick(kiv::Frame& frame) {
    Sever(frame, 52, [](kiv::Frame& frame) { return kiv::Value(1) + Call(floor, G(knowledge) / kiv::Value(4)); });
}

}  // namespace

KIV_SCRIPT(combat_action_spiritual) {
    Line(1); kv_moves::RunMove(frame, Arg(0),
                               {{"SVR KICK", SeverKick}, {"SEVER", SeverCut}, {"OFFERING", Offering}, {"MED", Meditate},
                                {"RAMBLING", Rambling}, {"PRAY", Pray}});
    return result;
}
