// roguelite_allies(): the run's ally pool, a shuffled list of ally names that
// recruitment hands out from the front. A new run offers the eleven allies
// anyone may meet and the four whose achievements are unlocked; a continued
// run offers again those of them who were not with the player at saving.
// The pool of an earlier run start is freed: nothing reads it again.
#include "game/Switches.h"
#include "game/kiv.h"

namespace {

// One candidate: its name on the text object, the achievement slot that
// opens it (row 0: always open) and the column of its saved counter in row
// 14 of the continued run (0: never offered again).
struct Candidate {
    const VariableRef* name;
    int gateRow, gateColumn;
    int savedColumn;
};

const Candidate kNewRun[] = {
    {&kv_self::ally01, 0, 0, 1},   {&kv_self::ally02, 0, 0, 2},   {&kv_self::ally03, 0, 0, 3},
    {&kv_self::ally04, 0, 0, 4},   {&kv_self::ally06, 0, 0, 0},   {&kv_self::ally08, 0, 0, 7},
    {&kv_self::ally10, 0, 0, 0},   {&kv_self::ally25, 0, 0, 16},  {&kv_self::ally22, 0, 0, 14},
    {&kv_self::ally28, 0, 0, 19},  {&kv_self::ally29, 0, 0, 20},  {&kv_self::ally07, 2, 3, 6},
    {&kv_self::ally11, 10, 2, 9},  {&kv_self::ally19, 5, 3, 11},  {&kv_self::ally20, 10, 8, 12},
};

// The order a continued run tests them in.
const Candidate kContinued[] = {
    {&kv_self::ally01, 0, 0, 1},  {&kv_self::ally02, 0, 0, 2},   {&kv_self::ally03, 0, 0, 3},
    {&kv_self::ally04, 0, 0, 4},  {&kv_self::ally07, 2, 3, 6},   {&kv_self::ally08, 0, 0, 7},
    {&kv_self::ally11, 10, 2, 9}, {&kv_self::ally19, 5, 3, 11},  {&kv_self::ally20, 10, 8, 12},
    {&kv_self::ally22, 0, 0, 14}, {&kv_self::ally25, 0, 0, 16},  {&kv_self::ally28, 0, 0, 19},
    {&kv_self::ally29, 0, 0, 20},
};

bool GateOpen([[maybe_unused]] kiv::Frame& frame, const Candidate& c) {
    return c.gateRow == 0 || Eq(G(achiev)[c.gateRow][c.gateColumn], kiv::Value(kv_token::kAchiev[c.gateRow][c.gateColumn]));
}

// The ally's display name, element 0 of its text array; "" while the ally
// texts are not filled in.
kiv::Value Name(const Candidate& c) {
    kiv::Value texts = kiv::TargetVar(kv_object::_transl, c.name->id).get();
    if (texts.isUndefined()) return kiv::Value("");
    return texts[0];
}

void Shuffled(kiv::Frame& frame) {
    Line(4); Call(ds_list_shuffle, Self(random_allies));
    Line(5); G(ally_queue) = 0;
             G(ally_quene_max) = Call(ds_list_size, Self(random_allies)) - kiv::Value(1);
    Line(6); Call(show_debug_message, Str("[LOAD]: Ally queue size: ") + Call(string, G(ally_quene_max)));
}

}  // namespace

KIV_SCRIPT(roguelite_allies) {
    Line(1); if (Self(random_allies).get().isReal() && Call(ds_exists, Self(random_allies), 2).truth())
                 Call(ds_list_destroy, Self(random_allies));
             Self(random_allies) = Call(ds_list_create);
    Line(2); if (Eq(G(game_loaded), false)) {
    Line(3);     Call(show_debug_message, Str("[LOAD]: Fresh ally list generated!"));
                 for (const Candidate& c : kNewRun)
                     if (GateOpen(frame, c)) Call(ds_list_add, Self(random_allies), Name(c));
                 Shuffled(frame);
             }
    Line(7); if (Eq(G(game_loaded), true)) {
    Line(8);     Call(show_debug_message, Str("[LOAD]: Loaded ally list generated!"));
                 for (const Candidate& c : kContinued)
                     if (GateOpen(frame, c) && Eq(G(continue_data)[14][c.savedColumn], 0))
                         Call(ds_list_add, Self(random_allies), Name(c));
                 Shuffled(frame);
             }
    return result;
}
