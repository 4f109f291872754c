// The 22 mysteries as the board knows them, by mystery number (0 to 21,
// number k is mystery k + 1): the text object's array whose element 0 is
// the display name, the grid row that array copies it from (or the fixed
// name of the demo mystery 17), the quest object whose creation starts the
// mystery, and the mystery's number of endings.
#pragma once

#include "game/scripts/town/TownTexts.h"

namespace kv_mysteries {

enum Grid { kMys, kNi, kYon, kGo, kLiteral };

struct Mystery {
    const VariableRef& name;
    Grid grid;
    int row;
    int32_t quest;
    int endings;
};

constexpr int kCount = 22;
// The demo mystery 17's fixed name.
constexpr const char* kMystery17 = "TRAGIC TALE OF A TRAINWAY TABLET";

inline const Mystery& Number(int m) {
    using namespace kv_self;
    static const Mystery table[kCount] = {
        {trn_mystery01_name, kMys, 1, kv_object::o_quest_001_janitor, 5},
        {trn_mystery02_name, kMys, 60, kv_object::o_quest_002_forest, 3},
        {trn_mystery03_name, kMys, 93, kv_object::o_quest_003_abnormal, 2},
        {trn_mystery04_name, kMys, 121, kv_object::o_quest_004_coma, 2},
        {trn_mystery05_name, kMys, 151, kv_object::o_quest_005_household, 3},
        {trn_mystery06_name, kMys, 193, kv_object::o_quest_006_sailor, 3},
        {trn_mystery07_name, kMys, 231, kv_object::o_quest_007_school, 4},
        {trn_mystery08_name, kMys, 286, kv_object::o_quest_008_hospital, 2},
        {trn_mystery09_name, kMys, 331, kv_object::o_quest_009_crimson, 2},
        {trn_mystery10_name, kMys, 371, kv_object::o_quest_010_festival, 3},
        {trn_mystery11_name, kMys, 471, kv_object::o_quest_011_painting, 3},
        {trn_mystery12_name, kMys, 547, kv_object::o_quest_012_eel, 3},
        {trn_mystery13_name, kNi, 1, kv_object::o_quest_013_seaside, 1},
        {trn_mystery14_name, kNi, 32, kv_object::o_quest_014_nails, 2},
        {trn_mystery15_name, kMys, 607, kv_object::o_quest_015_ramen, 2},
        {trn_mystery16_name, kNi, 85, kv_object::o_quest_016_vek, 3},
        {trn_mystery17_name, kLiteral, 0, kv_object::o_quest_017_vek02, 2},
        {trn_mystery18_name, kMys, 641, kv_object::o_quest_018_vek03, 3},
        {trn_mystery19_name, kMys, 763, kv_object::o_quest_019_botany, 4},
        {trn_mystery20_name, kMys, 795, kv_object::o_quest_020_bulletin, 3},
        {trn_mystery21_name, kYon, 12, kv_object::o_quest_021_orvik, 2},
        {trnsl_mystery22, kGo, 14, kv_object::o_quest_022_teacher, 2},
    };
    return table[m];
}

// Element 0 of the mystery's name array.
inline kiv::Value Name(kiv::Frame& frame, int m) {
    const Mystery& mystery = Number(m);
    switch (mystery.grid) {
    case kMys: return kv_town::Transl(frame, mystery.name, 0, mystery.row, G(LOC_mys));
    case kNi: return kv_town::Transl(frame, mystery.name, 0, mystery.row, G(LOC_ni));
    case kYon: return kv_town::Transl(frame, mystery.name, 0, mystery.row, G(LOC_yon));
    case kGo: return kv_town::Transl(frame, mystery.name, 0, mystery.row, G(LOC_go));
    case kLiteral: break;
    }
    return kv_town::TranslLiteral(frame, mystery.name, 0, kMystery17);
}

}  // namespace kv_mysteries
