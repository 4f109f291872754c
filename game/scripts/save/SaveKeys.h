// The keys of the save file "save.ekr", one table per section, shared by the
// full save, the quick settings save, the progress reset and the start-up
// load, so that a key is spelt once and every script that writes, reads or
// erases it finds it under the same name.
//
// The file is one INI text. Settings ([options], [town] "status", [city],
// [translation]) are numbers written in the "%f" form ("1.000000"); progress
// marks ([achievement], [mysteries], [pantheon], [enemies], [events]) are
// texts kept exactly as held: "", "yes" or a stored token ("0417" keeps its
// leading zero). The writers and the reader walk these tables in the orders
// given with each; the order decides where a new key stands in the written
// text, never what is read back, since every key is found by its name.
#pragma once

#include <cmath>
#include <limits>

#include "game/kiv.h"

namespace save_keys {

// ---- Key texts ----

// A key text of a table entry, made at compile time: "001" to "200" for the
// numbered progress keys, "1" to "21" for the run endings, "r,c" for a grid
// cell (decimal, no leading zeros, no blanks).
struct KeyText {
    char text[8] = {};
    constexpr KeyText() = default;
    constexpr KeyText(int row, int column) {  // "r,c"
        int at = Put(0, row);
        text[at++] = ',';
        Put(at, column);
    }
    static constexpr KeyText Number(int n, int digits) {  // n, zero-padded to `digits`
        KeyText k;
        for (int i = digits - 1; i >= 0; --i, n /= 10) k.text[i] = (char)('0' + n % 10);
        return k;
    }
    static constexpr KeyText Plain(int n) {
        KeyText k;
        k.Put(0, n);
        return k;
    }

private:
    constexpr int Put(int at, int n) {
        int digits = n >= 10 ? 2 : 1;
        if (digits == 2) text[at++] = (char)('0' + n / 10);
        text[at++] = (char)('0' + n % 10);
        return at;
    }
};

// A grid cell: `cityaction` or `achiev` element [row][column], saved under
// the key "row,column".
struct Cell {
    int row, column;
    KeyText key;
    constexpr Cell() : row(0), column(0) {}
    constexpr Cell(int r, int c) : row(r), column(c), key(r, c) {}
};

// The key as a script value: a text made once and never freed. Each table
// entry has its own slot, so the same entry is always the same text.
inline const kiv::Value& KeyValue(kiv::Value& slot, const KeyText& key) { return kiv::Literal(slot, key.text); }

// ---- [options] ----

// A setting as the reader accepts it: a finite number inside [low, high],
// and a whole number where `whole`; anything else takes `fallback`, the
// value a missing key reads as.
struct Option {
    const char* key;
    VariableRef& global;
    double fallback;
    double low = -std::numeric_limits<double>::infinity();
    double high = std::numeric_limits<double>::infinity();
    bool whole = false;
};

// The 24 keys in the order the save writers write them. "ask" and
// "askagain" both hold `askagain_ini` (the reader reads "askagain" only).
inline const Option kOptions[24] = {
    {"wavy", kv_global::wavy_ini, 1},
    {"intro", kv_global::intro_ini, 1},
    {"mysterytip", kv_global::mystery_tip, 1},
    {"filter", kv_global::display_allowfilter, 0},
    {"ask", kv_global::askagain_ini, 0},
    {"volume", kv_global::volume_ini, 0.8, 0, 1},
    {"sfxvolume", kv_global::sfxvolume_ini, 0.8, 0, 1},
    {"ful", kv_global::screen_full, 1},
    {"fps", kv_global::screen_fps, 0},
    {"scale", kv_global::screen_scale, 2, 1, 3, true},
    {"trail", kv_global::screen_trail, 1},
    {"palette", kv_global::my_palette, 1, 0, 73, true},
    {"bright", kv_global::bright_ini, 1},
    {"bit", kv_global::bit_ini, 1, 1, 2, true},
    {"language", kv_global::language, 0, 0, 7, true},
    {"math", kv_global::display_math_event, 0},
    {"uiplus", kv_global::display_ui_plus, 0},
    {"border", kv_global::fullscreen_display, 0},
    {"stretch", kv_global::fullscreen_stretch, 0},
    {"askagain", kv_global::askagain_ini, 0},
    {"controller", kv_global::controller_init, 0},
    {"neighbor", kv_global::neighbor_init, 1},
    {"suitcase", kv_global::suitcase_init, 0},
    {"cardpack", kv_global::cardpack_init, 0},
};
// The writers' two stretches of [options]: keys 0 to 8 before the other
// sections' settings, 9 to 23 after them.
constexpr int kOptionsFirstStretch = 9;
// The four switches [city] holds copies of: the last four options.
constexpr int kFirstSwitch = 20;
// The reader's order: the writers' without "ask", "palette" after
// "language"; "bit" (13) resets the two screen filters.
inline constexpr int kOptionsReadOrder[23] = {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 12, 13, 14, 11, 15, 16, 17, 18, 19, 20, 21, 22, 23};
constexpr int kOptionBit = 13;

// True when the reader takes the number as the setting's value.
inline bool Accepts(const Option& o, double value) {
    return std::isfinite(value) && value >= o.low && value <= o.high && (!o.whole || value == std::floor(value));
}

// ---- [city] ----

// The town planner's 23 saved cells, in the order written and read; the
// first two (row 0) are also in the quick save.
inline constexpr Cell kCityCells[23] = {{0, 1}, {0, 2}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 1}, {2, 2},
                                        {2, 3}, {2, 4}, {3, 1}, {3, 2}, {3, 3}, {4, 1}, {4, 2}, {4, 3},
                                        {4, 4}, {5, 1}, {5, 2}, {5, 3}, {9, 1}, {9, 2}, {9, 3}};
constexpr int kCityRowZero = 2;

// ---- [achievement] ----

// The 99 grid slots of `achiev` in the order written and read: rows 1 to 10
// with columns 0 to 8, then "12,1", then row 11 with columns 1 to 8, which
// the full save writes only while the developer unlock is on.
struct AchievCells {
    Cell cell[99];
    constexpr AchievCells() {
        int n = 0;
        for (int r = 1; r <= 10; ++r)
            for (int c = 0; c <= 8; ++c) cell[n++] = Cell(r, c);
        cell[n++] = Cell(12, 1);
        for (int c = 1; c <= 8; ++c) cell[n++] = Cell(11, c);
    }
};
inline constexpr AchievCells kAchiev;
constexpr int kAchievRow11 = 91;  // the first slot of row 11
// The run endings: `ending` entries 1 to 21 under "1" to "21".
constexpr int kEndings = 21;

// ---- [mysteries] ----

// A mystery-ending flag: a global named like its key. The full save writes
// the 67 with `saved`; the reader reads the 68 with a global ("orvik_c"
// too); the reset erases all 69 ("ramen_c", which nothing reads, too).
struct Mystery {
    const char* key;
    VariableRef* global;  // null: a key only the reset writes
    bool saved = true;
};
// In the writers' order: mysteries 1 to 20, then 22 before 21.
inline const Mystery kMysteries[69] = {
    {"janitor_a", &kv_global::janitor_a}, {"janitor_b", &kv_global::janitor_b},
    {"janitor_c", &kv_global::janitor_c}, {"janitor_d", &kv_global::janitor_d},
    {"janitor_e", &kv_global::janitor_e}, {"forest_a", &kv_global::forest_a},
    {"forest_b", &kv_global::forest_b}, {"forest_c", &kv_global::forest_c},
    {"abnormal_a", &kv_global::abnormal_a}, {"abnormal_b", &kv_global::abnormal_b},
    {"abnormal_c", &kv_global::abnormal_c}, {"coma_a", &kv_global::coma_a},
    {"coma_b", &kv_global::coma_b}, {"coma_c", &kv_global::coma_c},
    {"household_a", &kv_global::household_a}, {"household_b", &kv_global::household_b},
    {"household_c", &kv_global::household_c}, {"sailor_a", &kv_global::sailor_a},
    {"sailor_b", &kv_global::sailor_b}, {"sailor_c", &kv_global::sailor_c},
    {"school_a", &kv_global::school_a}, {"school_b", &kv_global::school_b},
    {"school_c", &kv_global::school_c}, {"school_d", &kv_global::school_d},
    {"hospital_a", &kv_global::hospital_a}, {"hospital_b", &kv_global::hospital_b},
    {"hospital_c", &kv_global::hospital_c}, {"crimson_a", &kv_global::crimson_a},
    {"crimson_b", &kv_global::crimson_b}, {"crimson_c", &kv_global::crimson_c},
    {"festival_a", &kv_global::festival_a}, {"festival_b", &kv_global::festival_b},
    {"festival_c", &kv_global::festival_c}, {"painting_a", &kv_global::painting_a},
    {"painting_b", &kv_global::painting_b}, {"painting_c", &kv_global::painting_c},
    {"eels_a", &kv_global::eels_a}, {"eels_b", &kv_global::eels_b},
    {"eels_c", &kv_global::eels_c}, {"seaside_a", &kv_global::seaside_a},
    {"seaside_b", &kv_global::seaside_b}, {"seaside_c", &kv_global::seaside_c},
    {"nails_a", &kv_global::nails_a}, {"nails_b", &kv_global::nails_b},
    {"nails_c", &kv_global::nails_c}, {"ramen_a", &kv_global::ramen_a},
    {"ramen_b", &kv_global::ramen_b}, {"ramen_c", nullptr, false},
    {"vek_a", &kv_global::vek_a}, {"vek_b", &kv_global::vek_b},
    {"vek_c", &kv_global::vek_c}, {"vek02_a", &kv_global::vek02_a},
    {"vek02_b", &kv_global::vek02_b}, {"vek02_c", &kv_global::vek02_c},
    {"vek03_a", &kv_global::vek03_a}, {"vek03_b", &kv_global::vek03_b},
    {"vek03_c", &kv_global::vek03_c}, {"botany_a", &kv_global::botany_a},
    {"botany_b", &kv_global::botany_b}, {"botany_c", &kv_global::botany_c},
    {"botany_d", &kv_global::botany_d}, {"bulletin_a", &kv_global::bulletin_a},
    {"bulletin_b", &kv_global::bulletin_b}, {"bulletin_c", &kv_global::bulletin_c},
    {"teacher_a", &kv_global::teacher_a}, {"teacher_b", &kv_global::teacher_b},
    {"orvik_a", &kv_global::orvik_a}, {"orvik_b", &kv_global::orvik_b},
    {"orvik_c", &kv_global::orvik_c, false},
};

// ---- [pantheon], [enemies], [events] ----

// Element 0 of rows 1 to N of `check_pantheon`, `check_enemy` and
// `check_event`, under the row number in three digits. The reset erases
// enemies 1 to 97 only and events 1 to 200.
constexpr int kPantheon = 9;
constexpr int kEnemies = 100;
constexpr int kEvents = 180;
constexpr int kResetEnemies = 97;
constexpr int kResetEvents = 200;

struct NumberKeys {
    KeyText three[kResetEvents + 1];  // "000" to "200"
    KeyText plain[kEndings + 1];      // "0" to "21"
    constexpr NumberKeys() {
        for (int n = 0; n <= kResetEvents; ++n) three[n] = KeyText::Number(n, 3);
        for (int n = 0; n <= kEndings; ++n) plain[n] = KeyText::Plain(n);
    }
};
inline constexpr NumberKeys kNumbers;

// The key texts as script values.
inline const kiv::Value& ThreeDigits(int n) {
    static kiv::Value slots[kResetEvents + 1];
    return KeyValue(slots[n], kNumbers.three[n]);
}
inline const kiv::Value& EndingKey(int n) {
    static kiv::Value slots[kEndings + 1];
    return KeyValue(slots[n], kNumbers.plain[n]);
}
inline const kiv::Value& CityKey(int i) {
    static kiv::Value slots[23];
    return KeyValue(slots[i], kCityCells[i].key);
}
inline const kiv::Value& AchievKey(int i) {
    static kiv::Value slots[99];
    return KeyValue(slots[i], kAchiev.cell[i].key);
}
inline const kiv::Value& OptionKey(int i) {
    static kiv::Value slots[24];
    return kiv::Literal(slots[i], kOptions[i].key);
}
inline const kiv::Value& MysteryKey(int i) {
    static kiv::Value slots[69];
    return kiv::Literal(slots[i], kMysteries[i].key);
}

}  // namespace save_keys
