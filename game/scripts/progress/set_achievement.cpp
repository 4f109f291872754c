// set_achievement(): empties a fixed set of progress keys in the open save
// text: 61 mystery endings, 56 achievement cells, enemies "001" to "060" and
// events "001" to "120". Nothing is opened, closed or read, and no variable
// changes: the caller's close writes the document out.
#include "game/kiv.h"
#include "game/scripts/save/SaveKeys.h"

namespace {

// The mystery keys in the order written.
const char* const kMysteryKeys[61] = {
    "janitor_a", "janitor_b", "janitor_c", "janitor_d", "forest_a", "forest_b", "forest_c",
    "abnormal_a", "abnormal_b", "abnormal_c", "coma_a", "coma_b", "coma_c", "household_a",
    "household_b", "household_c", "sailor_a", "sailor_b", "sailor_c", "school_a", "school_b",
    "school_c", "school_d", "hospital_a", "hospital_b", "hospital_c", "crimson_a", "crimson_b",
    "crimson_c", "festival_a", "festival_b", "festival_c", "painting_a", "painting_b", "painting_c",
    "eels_a", "eels_b", "eels_c", "seaside_a", "seaside_b", "seaside_c", "nails_a", "nails_b",
    "nails_c", "ramen_a", "ramen_b", "ramen_c", "vek_a", "vek_b", "vek_c", "vek02_a", "vek02_b",
    "vek02_c", "vek03_a", "vek03_b", "vek03_c", "teacher_a", "teacher_b", "orvik_a", "orvik_b", "orvik_c",
};

const kiv::Value& CellKey(int row, int column) {
    static kiv::Value slots[10][9];
    static const save_keys::KeyText keys[10][9] = {
#define KV_ROW(r) \
    {{r, 0}, {r, 1}, {r, 2}, {r, 3}, {r, 4}, {r, 5}, {r, 6}, {r, 7}, {r, 8}}
        KV_ROW(0), KV_ROW(1), KV_ROW(2), KV_ROW(3), KV_ROW(4), KV_ROW(5), KV_ROW(6), KV_ROW(7), KV_ROW(8), KV_ROW(9),
#undef KV_ROW
    };
    return save_keys::KeyValue(slots[row][column], keys[row][column]);
}

}  // namespace

KIV_SCRIPT(set_achievement) {
    Line(1); for (const char* key : kMysteryKeys) Call(ini_write_string, Str("mysteries"), kiv::Value(key), Str(""));
    Line(2); for (int row = 1; row <= 9; ++row) {
                 const bool wide = row == 6 || row == 7;  // rows 6 and 7 from column 0
                 for (int column = wide ? 0 : 1; column <= 6; ++column)
                     Call(ini_write_string, Str("achievement"), CellKey(row, column), Str(""));
             }
    Line(3); for (int n = 1; n <= 60; ++n) Call(ini_write_string, Str("enemies"), save_keys::ThreeDigits(n), Str(""));
    Line(4); for (int n = 1; n <= 120; ++n) Call(ini_write_string, Str("events"), save_keys::ThreeDigits(n), Str(""));
    return result;
}
