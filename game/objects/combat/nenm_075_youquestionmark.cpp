// nenm_075_youquestionmark: enemy 75, the hospital mystery's closing fight
// against the player's own double: it wears the face and the name of the
// run's character (a face of the character sheet and the name from the
// character's text grid), opens with the mystery's other introduction once
// the treatment flag is raised and otherwise strikes at both stamina and
// reason, starts the mystery's ending at 0 and offers the special escape.
// Brought down (or escaped that way), it ends the mystery.
#include "game/objects/combat/EnemyRoster.h"

namespace {

// A character's double: its portraits (the second 0 for none), its face on
// the character sheet and the text grid row of its name.
struct Double {
    int portrait, portrait2, face;
    const VariableRef* grid;
    int row;
};

const Double kDoubles[] = {
    {307, 57, 0, &kv_global::LOC_cha, 32}, {159, 311, 3, &kv_global::LOC_cha, 44},
    {157, 0, 2, &kv_global::LOC_cha, 40},  {156, 0, 1, &kv_global::LOC_cha, 36},
    {152, 0, 4, &kv_global::LOC_cha, 48},  {153, 0, 5, &kv_global::LOC_cha, 52},
    {158, 0, 6, &kv_global::LOC_cha, 56},  {155, 0, 7, &kv_global::LOC_cha, 60},
    {301, 0, 8, &kv_global::LOC_cha, 64},  {151, 0, 9, &kv_global::LOC_cha, 68},
    {154, 0, 4, &kv_global::LOC_cha, 72},  {245, 0, 10, &kv_global::LOC_ichi, 1},
    {150, 0, 10, &kv_global::LOC_ichi, 8}, {316, 0, 11, &kv_global::LOC_san, 1},
};

void Own075(kiv::Frame& frame, kv_combat::SetUpStage stage) {
    using kv_combat::SetUpStage;
    if (stage == SetUpStage::AfterMoves) {
        Line(15); Self(my_face) = 4;
        Line(16); for (const Double& d : kDoubles)
                      if (Eq(G(char_portrait), d.portrait) || (d.portrait2 && Eq(G(char_portrait), d.portrait2))) {
                          Self(my_face) = d.face;
                          Self(enemy_name) = Script(scrScript, d.row, GId(d.grid->id));
                          break;
                      }
    }
    if (stage == SetUpStage::Last) {
        // The damage the trigger adds comes after the record has taken the
        // damage of the enemy's hits from it: the hits stay as they were.
        Line(17); if (Eq(G(mystery_trigger)[2], 1)) {
                      Self(enemy_intro) = Of(kv_object::_transl, e75_setup).get()[6];
                      Self(temp_damage) += 1;
                  } else {
                      Self(enemy_penalty).set(0, 1, Str("ALL"));
                  }
        Line(18); G(mystery_end_choice) = 0;
        Line(19); Self(combat_specialmoves).set(1, 3);
    }
}

}  // namespace

KIV_EVENT(nenm_075_youquestionmark, Create_0) { kv_combat::SetUpRosterEnemy(frame, 75, Own075); }

KIV_EVENT(nenm_075_youquestionmark, Destroy_0) { kv_combat::DestroyRosterEnemy(frame, 75); }
