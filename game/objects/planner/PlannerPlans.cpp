// The town planner's plans: "save" keeps the run's plan as the stored plan,
// "load" brings the stored plan back under the run's own rules, and "rando"
// lets chance draw a plan among the unlocked slots and confirms it.
#include "game/objects/planner/Planner.h"

namespace {

void Flash(kiv::Frame& frame) { Script(instance_create, 0, 0, kv_object::o_curtain_white); }

// One step of the restore: the plan cell comes back when its stored cell
// holds 1, its unlock flag (if any) holds, and the district keeps to its
// limit as the walk has left it: under the single-action flag no earlier
// slot of the district is placed; otherwise the school's and the seaside's
// last slots come back only while fewer than two earlier ones are.
struct Restore {
    int row, slot, flag;
    bool limitOfTwo;
};
constexpr Restore kRestores[15] = {
    {0, 0, 0, false}, {0, 1, 0, false}, {1, 0, 0, false}, {1, 1, 0, false}, {1, 2, 1, false},
    {1, 3, 0, false}, {2, 0, 0, false}, {2, 1, 0, false}, {2, 2, 3, true},  {2, 3, 4, true},
    {3, 0, 0, false}, {3, 1, 0, false}, {4, 0, 0, false}, {4, 1, 5, false}, {4, 2, 6, true},
};

kiv::Value Before(int row, int slot) {
    kiv::Value sum = 0;
    for (int s = 0; s < slot; ++s) sum = sum + G(townaction)[row][s];
    return sum;
}

bool Restored(const kv_planner::Flags& flags, const Restore& r) {
    if (!Eq(G(cityaction)[r.row][r.slot + 1], 1)) return false;
    if (r.flag != 0 && !flags.unlock[r.flag]) return false;
    if (Eq(G(backstory), 10)) {
        for (int s = 0; s < r.slot; ++s)
            if (!Eq(G(townaction)[r.row][s], 0)) return false;
        return true;
    }
    return !r.limitOfTwo || Lt(Before(r.row, r.slot), 2);
}

// A district drawn from its pool: its four cells cleared, the pool's slots
// added in order, shuffled, and the first pick placed (and the second one
// when `second`).
void Draw(kiv::Frame& frame, int row, std::initializer_list<int> always, std::initializer_list<std::pair<bool, int>> gated,
          bool second) {
    kiv::Value list = Call(ds_list_create);
    for (int s = 0; s < 4; ++s) G(townaction).set(row, s, 0);
    for (int s : always) Call(ds_list_add, list, s);
    for (const std::pair<bool, int>& g : gated)
        if (g.first) Call(ds_list_add, list, g.second);
    Call(ds_list_shuffle, list);
    G(townaction).set(row, Call(ds_list_find_value, list, 0).int32(), 1);
    if (second) G(townaction).set(row, Call(ds_list_find_value, list, 1).int32(), 1);
    Call(ds_list_destroy, list);
}

}  // namespace

namespace kv_planner {

void SavePlan(kiv::Frame& frame) {
    Script(thing);
    Flash(frame);
    for (const Cell& c : kCells) {
        G(cityaction).set(c.row, c.slot + 1, G(townaction)[c.row][c.slot]);
        if (c.row == 3 && c.slot == 1) G(cityaction).set(3, 3, 0);
    }
}

void LoadPlan(kiv::Frame& frame, const Flags& flags) {
    Script(thing);
    Flash(frame);
    for (const Cell& c : kCells) G(townaction).set(c.row, c.slot, 0);
    for (const Restore& r : kRestores)
        if (Restored(flags, r)) G(townaction).set(r.row, r.slot, 1);
    // The forest's and the apartment's actions come back with every load,
    // but only into a slot the run offers: a slot the panel shows locked
    // stays out of the plan, so the map offers nothing the player cannot see.
    G(cityaction).set(5, 1, 1);
    if (flags.unlock[2]) G(townaction).set(5, 0, 1);
    G(cityaction).set(9, 1, 1);
    if (flags.apartment) G(townaction).set(9, 0, 1);
}

void RandomPlan(kiv::Frame& frame, const Flags& flags) {
    Script(thing);
    G(townaction).set(0, 0, 1);
    if (!flags.single) G(townaction).set(0, 1, 1);
    Draw(frame, 1, {0, 1, 3}, {{flags.unlock[1], 2}}, !flags.single);
    G(townaction).set(3, 0, 1);
    Draw(frame, 4, {0}, {{flags.unlock[5], 1}, {flags.unlock[6], 2}}, !flags.single && (flags.unlock[5] || flags.unlock[6]));
    Draw(frame, 2, {0, 1}, {{flags.unlock[3], 2}, {flags.unlock[4], 3}}, !flags.single);
    if (flags.unlock[2]) G(townaction).set(5, 0, 1);
    if (flags.apartment) G(townaction).set(9, 0, 1);
    Call(instance_destroy);
    Script(instance_create, 0, 0, kv_object::card_mailbox);
    G(townaction_selected) = 2;
    Record();
}

}  // namespace kv_planner
