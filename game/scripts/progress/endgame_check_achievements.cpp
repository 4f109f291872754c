// endgame_check_achievements(): every achievement slot the run marked "yes"
// takes its token and is counted in the calling instance's
// `temp_newachievements`; the six milestones and the completion are granted
// by the total held (the title menu's count plus those recorded so far in
// this call), and the run endings marked "yes" take their tokens uncounted.
//
// The order is fixed: the milestones see rows 1 to 7 and the start of row 8
// recorded, not rows 9 to 12, which count from the next title menu on; the
// extra row 11 is tested only while its developer unlock is on.
#include "game/scripts/progress/Progress.h"

namespace {

// A slot marked "yes" takes its token and counts.
void Record(kiv::Frame& frame, int row, int column) {
    if (!Eq(G(achiev)[row][column], Str("yes"))) return;
    G(achiev).set(row, column, kv_progress::AchievToken(row, column));
    Self(temp_newachievements) += 1;
}

// The total the milestones and the completion are granted by.
kiv::Value Total(kiv::Frame& frame) { return G(achievements)[0] + Self(temp_newachievements).get(); }

// The milestones: slot (8, column) from a total above its threshold.
struct Milestone {
    int column;
    int above;
};
constexpr Milestone kMilestones[6] = {{3, 14}, {4, 19}, {5, 24}, {6, 29}, {7, 39}, {8, 49}};

}  // namespace

KIV_SCRIPT(endgame_check_achievements) {
    Line(1); Self(temp_newachievements) = 0;
    Line(2); for (int row = 1; row <= 7; ++row)
                 for (int column = 0; column <= 8; ++column) Record(frame, row, column);
             for (int column = 0; column <= 2; ++column) Record(frame, 8, column);
    Line(3); Call(show_debug_message, Str("achievements: ") + Call(string, Total(frame)));
    Line(4); {
                 kiv::Value total = Total(frame);
                 for (const Milestone& m : kMilestones)
                     if (Gt(total, m.above) && Eq(G(achiev)[8][m.column], Str(""))) G(achiev).set(8, m.column, Str("yes"));
             }
    Line(5); for (int column = 3; column <= 8; ++column) Record(frame, 8, column);
             for (int row = 9; row <= 10; ++row)
                 for (int column = 0; column <= 8; ++column) Record(frame, row, column);
             Record(frame, 12, 1);
    Line(6); if (kv_progress::Row11Open()) {
    Line(7);     for (int column = 1; column <= 7; ++column) Record(frame, 11, column);
    Line(8);     if (Eq(Total(frame), 95) && Eq(G(achiev)[11][8], Str(""))) G(achiev).set(11, 8, Str("yes"));
    Line(9);     Record(frame, 11, 8);
             }
    Line(10); for (int n = 1; n <= 21; ++n)
                  if (Eq(G(ending)[n], Str("yes"))) G(ending).set(n, kv_progress::EndingToken(n));
    return result;
}
