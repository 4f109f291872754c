// The town planner's shared tables: the flags it derives every frame from
// the achievements, the debug switch and the background, and the 17 plan
// cells with their action codes, in the order the save, the load and the
// recording of a confirmed plan walk them.
#pragma once

#include "game/ProgressTokens.h"
#include "game/kiv.h"
#include "game/scripts/text/TranslText.h"

namespace kv_planner {

// The flags of one frame: unlock[1] to unlock[6] open the locked slots, the
// apartment flag the neighbour, the single-action flag allows one action a
// district.
struct Flags {
    bool unlock[7] = {};
    bool apartment = false;
    bool single = false;
};

inline bool Holds(int row, int column) {
    return Eq(G(achiev)[row][column], kiv::Value(kv_token::kAchiev[row][column]));
}

inline Flags ReadFlags() {
    Flags f;
    const bool debug = Eq(G(debug), 1);
    f.unlock[1] = Holds(8, 4);
    f.unlock[2] = Holds(8, 6) || debug;
    f.unlock[3] = Holds(8, 7) || debug;
    f.unlock[4] = Holds(8, 8) || debug;
    f.unlock[5] = Holds(1, 2);
    f.unlock[6] = Holds(8, 5);
    f.apartment = !Eq(G(backstory), 3);
    f.single = Eq(G(backstory), 10);
    return f;
}

// Gates of a slot: open, an unlock flag (1 to 6), or the apartment flag.
enum Gate { kOpen = 0, kApartment = 7 };
inline bool Offered(const Flags& f, int gate) { return gate == kOpen ? true : gate == kApartment ? f.apartment : f.unlock[gate]; }

// A plan cell: townaction[row][slot], saved as cityaction[row][slot + 1].
struct Cell {
    int row, slot;
    const char* code;
    int gate;
};
inline constexpr Cell kCells[17] = {
    {0, 0, "Rst", kOpen}, {0, 1, "Prp", kOpen}, {1, 0, "Shp", kOpen}, {1, 1, "Pol", kOpen}, {1, 2, "Occ", 1},
    {1, 3, "Vnd", kOpen}, {2, 0, "Lib", kOpen}, {2, 1, "Sch", kOpen}, {2, 2, "Nur", 3},   {2, 3, "His", 4},
    {3, 0, "Hos", kOpen}, {3, 1, "Pha", kOpen}, {4, 0, "Hrd", kOpen}, {4, 1, "Mnt", 5},   {4, 2, "Ill", 6},
    {5, 0, "Wth", 2},     {9, 0, "Kan", kApartment},
};

inline bool Placed(int row, int slot) { return Eq(G(townaction)[row][slot], 1); }

// The confirmed plan written out: the code of every placed cell, in the
// table's order, appended to the run's row of codes.
inline void Record() {
    for (const Cell& c : kCells)
        if (Placed(c.row, c.slot)) G(townaction_quene) = G(townaction_quene) + kiv::Value(c.code);
}

// Element i of the planner's texts.
inline kiv::Value City(kiv::Frame& frame, int i) { return kv_text::Transl(frame, kv_self::trnsl_add_city.id, i); }

// The district panels: the nine labels, the panel of `my_tab` with its
// slots and their buttons, and the highlight of the district shown.
void Panels(kiv::Frame& frame, const Flags& flags);

// The press handlers of "save", "load" and "rando".
void SavePlan(kiv::Frame& frame);
void LoadPlan(kiv::Frame& frame, const Flags& flags);
void RandomPlan(kiv::Frame& frame, const Flags& flags);

}  // namespace kv_planner
