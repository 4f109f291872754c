// The text arrays of the text object that the codex checks read an entry's
// name from: the enemies' set-up texts and the event cards' texts.
#pragma once

#include "game/kiv.h"

namespace kv_progress {

// Enemy n's set-up texts (n from 1 to 100), element 0 its name.
inline const VariableRef& EnemyTexts(int n) {
    using namespace kv_self;
    static const VariableRef* const table[100] = {
        &e01_setup, &e02_setup, &e03_setup, &e04_setup, &e05_setup, &e06_setup, &e07_setup, &e08_setup,
        &e09_setup, &e10_setup, &e11_setup, &e12_setup, &e13_setup, &e14_setup, &e15_setup, &e16_setup,
        &e17_setup, &e18_setup, &e19_setup, &e20_setup, &e21_setup, &e22_setup, &e23_setup, &e24_setup,
        &e25_setup, &e26_setup, &e27_setup, &e28_setup, &e29_setup, &e30_setup, &e31_setup, &e32_setup,
        &e33_setup, &e34_setup, &e35_setup, &e36_setup, &e37_setup, &e38_setup, &e39_setup, &e40_setup,
        &e41_setup, &e42_setup, &e43_setup, &e44_setup, &e45_setup, &e46_setup, &e47_setup, &e48_setup,
        &e49_setup, &e50_setup, &e51_setup, &e52_setup, &e53_setup, &e54_setup, &e55_setup, &e56_setup,
        &e57_setup, &e58_setup, &e59_setup, &e60_setup, &e61_setup, &e62_setup, &e63_setup, &e64_setup,
        &e65_setup, &e66_setup, &e67_setup, &e68_setup, &e69_setup, &e70_setup, &e71_setup, &e72_setup,
        &e73_setup, &e74_setup, &e75_setup, &e76_setup, &e77_setup, &e78_setup, &e79_setup, &e80_setup,
        &e81_setup, &e82_setup, &e83_setup, &e84_setup, &e85_setup, &e86_setup, &e87_setup, &e88_setup,
        &e89_setup, &e90_setup, &e91_setup, &e92_setup, &e93_setup, &e94_setup, &e95_setup, &e96_setup,
        &e97_setup, &e98_setup, &e99_setup, &e100_setup,
    };
    return *table[n - 1];
}

// The texts of event entry n (n from 1 to 180), element 0 its title: entry
// 29 reads its title array, entries 178 to 180 the cards 181 to 183.
inline const VariableRef& EventTexts(int n) {
    using namespace kv_self;
    static const VariableRef* const table[180] = {
        &evt001, &evt002, &evt003, &evt004, &evt005, &evt006, &evt007, &evt008, &evt009, &evt010,
        &evt011, &evt012, &evt013, &evt014, &evt015, &evt016, &evt017, &evt018, &evt019, &evt020,
        &evt021, &evt022, &evt023, &evt024, &evt025, &evt026, &evt027, &evt028, &evt029_n, &evt030,
        &evt031, &evt032, &evt033, &evt034, &evt035, &evt036, &evt037, &evt038, &evt039, &evt040,
        &evt041, &evt042, &evt043, &evt044, &evt045, &evt046, &evt047, &evt048, &evt049, &evt050,
        &evt051, &evt052, &evt053, &evt054, &evt055, &evt056, &evt057, &evt058, &evt059, &evt060,
        &evt061, &evt062, &evt063, &evt064, &evt065, &evt066, &evt067, &evt068, &evt069, &evt070,
        &evt071, &evt072, &evt073, &evt074, &evt075, &evt076, &evt077, &evt078, &evt079, &evt080,
        &evt081, &evt082, &evt083, &evt084, &evt085, &evt086, &evt087, &evt088, &evt089, &evt090,
        &evt091, &evt092, &evt093, &evt094, &evt095, &evt096, &evt097, &evt098, &evt099, &evt100,
        &evt101, &evt102, &evt103, &evt104, &evt105, &evt106, &evt107, &evt108, &evt109, &evt110,
        &evt111, &evt112, &evt113, &evt114, &evt115, &evt116, &evt117, &evt118, &evt119, &evt120,
        &evt121, &evt122, &evt123, &evt124, &evt125, &evt126, &evt127, &evt128, &evt129, &evt130,
        &evt131, &evt132, &evt133, &evt134, &evt135, &evt136, &evt137, &evt138, &evt139, &evt140,
        &evt141, &evt142, &evt143, &evt144, &evt145, &evt146, &evt147, &evt148, &evt149, &evt150,
        &evt151, &evt152, &evt153, &evt154, &evt155, &evt156, &evt157, &evt158, &evt159, &evt160,
        &evt161, &evt162, &evt163, &evt164, &evt165, &evt166, &evt167, &evt168, &evt169, &evt170,
        &evt171, &evt172, &evt173, &evt174, &evt175, &evt176, &evt177, &trn_evt181, &trn_evt182, &trn_evt183,
    };
    return *table[n - 1];
}

}  // namespace kv_progress
