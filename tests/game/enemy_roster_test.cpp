// The enemy roster on the real game: every card's fight as its Create leaves
// it (the cards whose Create another file builds, as their records hold it),
// the cards that choose their values by the run's state, the Destroy
// variants by how the fight ended, and the pictures every record names
// against the data file's sprites.
#include <set>
#include <string>
#include <vector>

#include "CombatGame.h"
#include "RosterPairs.h"
#include "game/PendingReport.h"
#include "game/ProgressTokens.h"
#include "game/objects/combat/EnemyRoster.h"
#include "tools/kvdata/Assets.h"
#include "tools/kvdata/Manifest.h"

namespace enemy_roster_test {
namespace {

using kv_combat::RosterEnemy;

// The cards of the older set-up, whose Create does not run the roster's:
// only their records are read here.
const std::set<int> kBuiltElsewhere = {33, 34, 35, 38};

// A card: its object, the reward items without and with the dog ally, the
// text array and element its subtitle shows, its fight as a line ({R1},
// {R2} and {S} stand for those texts) and its Destroy variant with the
// follow-ups.
struct Card {
    int card;
    int32_t object;
    const VariableRef *reward, *reward2, *subtitle;
    int subtitle_index;
    const char* fight;
    const char* defeat;
};

const Card kCards[] = {
    {1, kv_object::nenm_001_ribcagewoman, nullptr, nullptr, nullptr, 0,
     "number=1 run=1 special=1 dealt= kind=nothing reward=::0 reward2=::0 "
     "bg=0 a=12,13,17 b=0,0,30 c=0,0,30 sa=12,69,15 sb=0,0,30 sc=0,0,30 "
     "m1=0,-1,20 m2=0,0,20 wave=000 story=0 subtitle=",
     "None:"},
    {2, kv_object::nenm_002_rioter, &kv_self::trnsl_prescription, &kv_self::trnsl_prescription, nullptr, 0,
     "number=2 run=1 special=1 dealt=stat_022_burn kind=injury reward=item:{R1}:159 reward2=item:{R2}:159 "
     "bg=8 a=21,21,27 b=0,0,30 c=0,0,30 sa=21,21,27 sb=0,0,30 sc=0,0,30 "
     "m1=0,-1,20 m2=0,0,20 wave=000 story=0 subtitle=",
     "None:"},
    {3, kv_object::nenm_003_bloodsucker, nullptr, nullptr, nullptr, 0,
     "number=3 run=1 special=1 dealt=stat_009_tornmuscle kind=injury reward=::0 reward2=::0 "
     "bg=16 a=47,47,27 b=56,56,30 c=0,0,30 sa=47,47,17 sb=56,56,30 sc=0,0,30 "
     "m1=0,-1,17 m2=0,1,22 wave=000 story=0 subtitle=",
     "None:"},
    {4, kv_object::nenm_004_obsessedman, nullptr, nullptr, nullptr, 0,
     "number=4 run=1 special=0 dealt= kind=nothing reward=::0 reward2=::0 "
     "bg=8 a=33,34,20 b=0,0,30 c=0,0,30 sa=33,34,20 sb=0,0,30 sc=0,0,30 "
     "m1=0,1,20 m2=0,0,20 wave=000 story=0 subtitle=",
     "None:"},
    {5, kv_object::nenm_005_headlessstudent, nullptr, nullptr, nullptr, 0,
     "number=5 run=1 special=0 dealt= kind=nothing reward=::0 reward2=::0 "
     "bg=7 a=42,42,17 b=0,0,30 c=0,0,30 sa=42,42,15 sb=0,0,30 sc=0,0,30 "
     "m1=0,-1,20 m2=0,0,20 wave=000 story=0 subtitle=",
     "None:"},
    {6, kv_object::nenm_006_canus, nullptr, nullptr, nullptr, 0,
     "number=6 run=1 special=0 dealt= kind=nothing reward=::0 reward2=::0 "
     "bg=5 a=26,26,17 b=0,0,30 c=0,0,30 sa=26,26,15 sb=0,0,30 sc=0,0,30 "
     "m1=0,-1,20 m2=0,0,20 wave=100 story=0 subtitle=",
     "None:"},
    {7, kv_object::nenm_007_holeriddenthing, nullptr, nullptr, nullptr, 0,
     "number=7 run=1 special=1 dealt=stat_004_holes kind=injury reward=::0 reward2=::0 "
     "bg=20 a=37,38,27 b=0,0,30 c=0,0,30 sa=37,38,15 sb=0,0,30 sc=0,0,30 "
     "m1=0,-1,20 m2=0,0,20 wave=000 story=0 subtitle=",
     "None:"},
    {8, kv_object::nenm_008_leechgirl, nullptr, nullptr, nullptr, 0,
     "number=8 run=1 special=1 dealt=stat_010_leeches kind=injury reward=::0 reward2=::0 "
     "bg=0 a=6,7,17 b=8,8,17 c=0,0,30 sa=6,7,17 sb=8,8,17 sc=0,0,30 "
     "m1=0,-1,20 m2=0,-1,20 wave=010 story=0 subtitle=",
     "None:"},
    {9, kv_object::nenm_009_scissorwoman, nullptr, nullptr, nullptr, 0,
     "number=9 run=0 special=1 dealt=stat_015_slitmouth kind=injury reward=::0 reward2=::0 "
     "bg=14 a=17,17,0 b=19,20,19 c=0,0,30 sa=18,18,0 sb=19,20,19 sc=0,0,30 "
     "m1=0,-1,21 m2=0,1,17 wave=000 story=0 subtitle=",
     "Beaten:q007_goodending"},
    {10, kv_object::nenm_010_tatoru, nullptr, nullptr, nullptr, 0,
     "number=10 run=1 special=1 dealt=stat_022_burn kind=injury reward=::0 reward2=::0 "
     "bg=0 a=10,11,17 b=0,0,30 c=0,0,30 sa=10,11,13 sb=0,0,30 sc=0,0,30 "
     "m1=0,-1,20 m2=0,0,20 wave=100 story=0 subtitle=",
     "None:"},
    {11, kv_object::nenm_011_bloatedswimmer, nullptr, nullptr, nullptr, 0,
     "number=11 run=1 special=0 dealt= kind=nothing reward=::0 reward2=::0 "
     "bg=17 a=29,29,30 b=0,0,30 c=0,0,30 sa=29,29,30 sb=0,0,30 sc=0,0,30 "
     "m1=0,-1,20 m2=0,0,20 wave=000 story=0 subtitle=",
     "None:"},
    {12, kv_object::nenm_012_apartmentstalker, &kv_self::trnsl_baseballbat, &kv_self::trnsl_baseballbat, nullptr, 0,
     "number=12 run=1 special=0 dealt= kind=nothing reward=item:{R1}:74 reward2=item:{R2}:74 "
     "bg=22 a=79,93,27 b=0,0,30 c=0,0,30 sa=79,93,15 sb=0,0,30 sc=0,0,30 "
     "m1=0,-1,20 m2=0,0,20 wave=000 story=0 subtitle=",
     "None:"},
    {13, kv_object::nenm_013_toiletghost, &kv_self::trnsl_corpsedust, &kv_self::trnsl_corpsedust, nullptr, 0,
     "number=13 run=1 special=1 dealt= kind=nothing reward=item:{R1}:155 reward2=item:{R2}:155 "
     "bg=6 a=138,138,100 b=0,0,30 c=0,0,30 sa=138,138,100 sb=0,0,30 sc=0,0,30 "
     "m1=0,-1,20 m2=0,0,20 wave=100 story=0 subtitle=",
     "None:"},
    {14, kv_object::nenm_014_animatedhead, &kv_self::trnsl_blackhair, &kv_self::trnsl_blackhair, nullptr, 0,
     "number=14 run=1 special=0 dealt= kind=nothing reward=item:{R1}:246 reward2=item:{R2}:246 "
     "bg=19 a=39,39,49 b=0,0,30 c=0,0,30 sa=39,39,49 sb=0,0,30 sc=0,0,30 "
     "m1=0,1,20 m2=0,0,20 wave=000 story=0 subtitle=",
     "None:"},
    {15, kv_object::nenm_015_janitorboss, nullptr, nullptr, nullptr, 0,
     "number=15 run=0 special=1 dealt= kind=nothing reward=::0 reward2=::0 "
     "bg=15 a=23,68,17 b=0,0,30 c=0,0,30 sa=23,68,13 sb=0,0,30 sc=0,0,30 "
     "m1=0,-1,21 m2=0,0,20 wave=000 story=1 subtitle=",
     "Always:q001_janitor_endnormal"},
    {16, kv_object::nenm_016_cultdeliquent, nullptr, nullptr, nullptr, 0,
     "number=16 run=1 special=0 dealt= kind=nothing reward=::0 reward2=::0 "
     "bg=2 a=35,36,27 b=0,0,30 c=0,0,30 sa=35,36,15 sb=0,0,30 sc=0,0,30 "
     "m1=0,-1,20 m2=0,0,20 wave=000 story=0 subtitle=",
     "None:"},
    {17, kv_object::nenm_017_magician, nullptr, nullptr, nullptr, 0,
     "number=17 run=0 special=1 dealt= kind=nothing reward=::0 reward2=::0 "
     "bg=0 a=9,9,17 b=0,0,30 c=0,0,30 sa=9,9,17 sb=0,0,30 sc=0,0,30 "
     "m1=0,-1,20 m2=0,0,20 wave=000 story=0 subtitle=",
     "None:"},
    {18, kv_object::nenm_018_dreamdevourer, nullptr, nullptr, nullptr, 0,
     "number=18 run=0 special=1 dealt= kind=nothing reward=::0 reward2=::0 "
     "bg=27 a=71,72,25 b=70,73,20 c=0,0,30 sa=71,72,25 sb=70,73,20 sc=0,0,30 "
     "m1=0,-1,35 m2=0,-1,32 wave=110 story=1 subtitle=",
     "Beaten:q004_coma_END"},
    {19, kv_object::nenm_019_stalkergirl, &kv_self::trnsl_occultdiary, &kv_self::trnsl_occultdiary, nullptr, 0,
     "number=19 run=1 special=0 dealt= kind=nothing reward=item:{R1}:307 reward2=item:{R2}:307 "
     "bg=14 a=78,96,27 b=0,0,30 c=0,0,30 sa=78,96,15 sb=0,0,30 sc=0,0,30 "
     "m1=0,-1,20 m2=0,0,20 wave=000 story=0 subtitle=",
     "None:"},
    {20, kv_object::nenm_020_youngwitch, &kv_self::trnsl_boxcutterbroken, &kv_self::trnsl_boxcutterbroken, nullptr, 0,
     "number=20 run=1 special=1 dealt=stat_008_badlybleeding kind=injury reward=item:{R1}:66 reward2=item:{R2}:66 "
     "bg=7 a=31,32,27 b=0,0,30 c=0,0,30 sa=31,32,15 sb=0,0,30 sc=0,0,30 "
     "m1=0,-1,20 m2=0,0,20 wave=000 story=0 subtitle=",
     "None:"},
    {21, kv_object::nenm_021_ghoul, nullptr, nullptr, nullptr, 0,
     "number=21 run=1 special=0 dealt= kind=nothing reward=::0 reward2=::0 "
     "bg=1 a=1,2,17 b=0,0,30 c=0,0,30 sa=1,2,17 sb=0,0,30 sc=0,0,30 "
     "m1=0,-1,20 m2=0,0,20 wave=000 story=0 subtitle=",
     "None:"},
    {22, kv_object::nenm_022_rumughost, nullptr, nullptr, nullptr, 0,
     "number=22 run=1 special=1 dealt= kind=nothing reward=::0 reward2=::0 "
     "bg=20 a=5,5,30 b=0,0,30 c=0,0,30 sa=5,5,30 sb=0,0,30 sc=0,0,30 "
     "m1=0,-1,20 m2=0,0,20 wave=100 story=0 subtitle=",
     "None:"},
    {23, kv_object::nenm_023_aspiringmodel, &kv_self::trnsl_luckyearrings, &kv_self::trnsl_luckyearrings, nullptr, 0,
     "number=23 run=1 special=0 dealt= kind=nothing reward=item:{R1}:146 reward2=item:{R2}:146 "
     "bg=1 a=14,14,27 b=15,15,30 c=16,16,30 sa=14,14,27 sb=15,15,30 sc=16,16,30 "
     "m1=0,-1,20 m2=0,-1,20 wave=010 story=0 subtitle=",
     "None:"},
    {24, kv_object::nenm_024_akamanto, nullptr, nullptr, nullptr, 0,
     "number=24 run=0 special=1 dealt= kind=nothing reward=::0 reward2=::0 "
     "bg=6 a=27,27,27 b=16,16,30 c=0,0,30 sa=27,27,27 sb=16,16,30 sc=0,0,30 "
     "m1=0,-1,20 m2=0,-1,20 wave=000 story=1 subtitle=",
     "Beaten:q009_crimson_END"},
    {25, kv_object::nenm_025_kinokogatherer, nullptr, nullptr, nullptr, 0,
     "number=25 run=1 special=0 dealt= kind=nothing reward=::0 reward2=::0 "
     "bg=11 a=40,40,27 b=0,0,30 c=0,0,30 sa=40,40,15 sb=0,0,30 sc=0,0,30 "
     "m1=0,-1,20 m2=0,0,20 wave=000 story=0 subtitle=",
     "None:"},
    {26, kv_object::nenm_026_forgottenspecimen, &kv_self::trnsl_lumpofflesh, &kv_self::trnsl_lumpofflesh, nullptr, 0,
     "number=26 run=1 special=1 dealt=stat_002_concussion kind=injury reward=item:{R1}:186 reward2=item:{R2}:186 "
     "bg=3 a=41,41,30 b=87,87,30 c=0,0,30 sa=41,41,30 sb=87,87,30 sc=0,0,30 "
     "m1=0,-1,20 m2=0,0,20 wave=100 story=0 subtitle=",
     "None:"},
    {27, kv_object::nenm_027_akamantotrueform, nullptr, nullptr, nullptr, 0,
     "number=27 run=0 special=1 dealt= kind=nothing reward=::0 reward2=::0 "
     "bg=13 a=50,50,27 b=51,51,30 c=49,49,30 sa=50,50,27 sb=51,15,30 sc=49,49,30 "
     "m1=0,0,20 m2=0,-1,20 wave=100 story=1 subtitle=",
     "Beaten:q009_crimson_END"},
    {28, kv_object::nenm_028_bloatedteacher, nullptr, nullptr, nullptr, 0,
     "number=28 run=1 special=1 dealt=stat_021_bloated kind=injury reward=::0 reward2=::0 "
     "bg=17 a=74,75,24 b=0,0,30 c=0,0,30 sa=77,77,15 sb=0,0,30 sc=0,0,30 "
     "m1=0,-1,20 m2=0,0,20 wave=000 story=0 subtitle=",
     "None:"},
    {29, kv_object::nenm_029_scissorwomanhalf, nullptr, nullptr, nullptr, 0,
     "number=29 run=0 special=1 dealt=stat_015_slitmouth kind=injury reward=::0 reward2=::0 "
     "bg=14 a=76,76,0 b=19,20,19 c=0,0,30 sa=76,76,0 sb=19,20,19 sc=0,0,30 "
     "m1=0,-1,21 m2=0,1,17 wave=000 story=0 subtitle=",
     "Beaten:o_quest_007_end"},
    {30, kv_object::nenm_030_infestedgirl, nullptr, nullptr, nullptr, 0,
     "number=30 run=1 special=1 dealt= kind=nothing reward=::0 reward2=::0 "
     "bg=0 a=66,67,17 b=0,0,30 c=0,0,30 sa=66,67,17 sb=8,8,30 sc=0,0,30 "
     "m1=0,-1,20 m2=0,-1,20 wave=000 story=0 subtitle=",
     "None:"},
    {31, kv_object::nenm_031_magicianglitched, nullptr, nullptr, nullptr, 0,
     "number=31 run=1 special=0 dealt= kind=nothing reward=::0 reward2=::0 "
     "bg=5 a=124,124,30 b=0,0,30 c=0,0,30 sa=124,124,30 sb=0,0,30 sc=0,0,30 "
     "m1=0,0,32 m2=0,0,20 wave=000 story=0 subtitle=",
     "None:"},
    {32, kv_object::nenm_032_janedoe, nullptr, nullptr, nullptr, 0,
     "number=32 run=1 special=0 dealt= kind=nothing reward=::0 reward2=::0 "
     "bg=27 a=65,65,17 b=0,0,30 c=0,0,30 sa=65,65,17 sb=0,0,30 sc=0,0,30 "
     "m1=0,-1,20 m2=0,0,20 wave=100 story=0 subtitle=",
     "None:"},
    {33, kv_object::nenm_033_dimensionalhound, nullptr, nullptr, nullptr, 0,
     "number=33 run=1 special=1 dealt= kind=nothing reward=nothing::0 reward2=nothing::0 "
     "bg=13 a=94,94,30 b=0,0,30 c=0,0,30 sa=94,94,30 sb=0,0,30 sc=0,0,30 "
     "m1=0,-1,20 m2=0,0,20 wave=100 story=0 subtitle=",
     "None:"},
    {34, kv_object::nenm_034_doppelgaenger, nullptr, nullptr, nullptr, 0,
     "number=1 run=1 special=1 dealt= kind=nothing reward=::0 reward2=::0 "
     "bg=0 a=12,13,17 b=0,0,30 c=0,0,30 sa=12,69,15 sb=0,0,30 sc=0,0,30 "
     "m1=0,-1,20 m2=0,0,20 wave=000 story=0 subtitle=",
     "None:"},
    {35, kv_object::nenm_035_vampiremother, nullptr, nullptr, nullptr, 0,
     "number=1 run=1 special=1 dealt= kind=nothing reward=::0 reward2=::0 "
     "bg=0 a=12,13,17 b=0,0,30 c=0,0,30 sa=12,69,15 sb=0,0,30 sc=0,0,30 "
     "m1=0,-1,20 m2=0,0,20 wave=000 story=0 subtitle=",
     "None:"},
    {36, kv_object::nenm_036_twistedcorpse, nullptr, nullptr, nullptr, 0,
     "number=36 run=1 special=1 dealt= kind=nothing reward=::0 reward2=::0 "
     "bg=22 a=52,91,30 b=0,0,30 c=0,0,30 sa=52,91,30 sb=0,0,30 sc=0,0,30 "
     "m1=0,-1,27 m2=0,0,20 wave=000 story=0 subtitle=",
     "None:"},
    {37, kv_object::nenm_037_painelemental, nullptr, nullptr, nullptr, 0,
     "number=37 run=1 special=1 dealt= kind=nothing reward=::0 reward2=::0 "
     "bg=23 a=54,132,17 b=0,0,30 c=0,0,30 sa=54,132,10 sb=0,0,30 sc=0,0,30 "
     "m1=0,0,20 m2=0,0,20 wave=100 story=0 subtitle=",
     "None:"},
    {38, kv_object::nenm_038_maddoctor, nullptr, nullptr, nullptr, 0,
     "number=1 run=1 special=1 dealt= kind=nothing reward=::0 reward2=::0 "
     "bg=0 a=12,13,17 b=0,0,30 c=0,0,30 sa=12,69,15 sb=0,0,30 sc=0,0,30 "
     "m1=0,-1,20 m2=0,0,20 wave=000 story=0 subtitle=",
     "None:"},
    {39, kv_object::nenm_039_classof1982, nullptr, nullptr, nullptr, 0,
     "number=39 run=1 special=1 dealt= kind=nothing reward=::0 reward2=::0 "
     "bg=23 a=59,60,17 b=0,0,30 c=0,0,30 sa=59,60,15 sb=0,0,30 sc=0,0,30 "
     "m1=0,-1,20 m2=0,0,20 wave=000 story=0 subtitle=",
     "None:"},
    {40, kv_object::nenm_040_lumpyofficer, &kv_self::trnsl_handcuffs, &kv_self::trnsl_policerevolver, nullptr, 0,
     "number=40 run=1 special=1 dealt= kind=nothing reward=item:{R1}:298 reward2=item:{R2}:50 "
     "bg=1 a=61,62,30 b=0,0,30 c=0,0,30 sa=61,62,30 sb=0,0,30 sc=0,0,30 "
     "m1=0,-1,20 m2=0,0,20 wave=000 story=0 subtitle=",
     "None:"},
    {41, kv_object::nenm_041_dollnurse, nullptr, nullptr, nullptr, 0,
     "number=41 run=1 special=0 dealt=stat_018_paranoia kind=injury reward=::0 reward2=::0 "
     "bg=7 a=82,83,22 b=0,0,30 c=0,0,30 sa=82,83,22 sb=0,0,30 sc=0,0,30 "
     "m1=0,-1,32 m2=0,0,20 wave=000 story=0 subtitle=",
     "None:"},
    {42, kv_object::nenm_042_burningman, &kv_self::trnsl_corpsedust, &kv_self::trnsl_corpsedust, nullptr, 0,
     "number=42 run=1 special=1 dealt=stat_022_burn kind=injury reward=item:{R1}:155 reward2=item:{R2}:155 "
     "bg=23 a=90,90,30 b=89,89,30 c=88,88,30 sa=90,90,30 sb=89,89,30 sc=88,88,30 "
     "m1=0,-1,32 m2=0,-1,20 wave=101 story=0 subtitle=",
     "None:"},
    {43, kv_object::nenm_043_cultmember, &kv_self::trnsl_cursedstatuette, &kv_self::trnsl_cursedstatuette, nullptr, 0,
     "number=43 run=1 special=0 dealt= kind=nothing reward=item:{R1}:141 reward2=item:{R2}:141 "
     "bg=19 a=84,84,30 b=0,0,30 c=0,0,30 sa=84,84,30 sb=0,0,30 sc=0,0,30 "
     "m1=0,-1,20 m2=0,0,20 wave=000 story=0 subtitle=",
     "None:"},
    {44, kv_object::nenm_044_scissorwomanburn, nullptr, nullptr, nullptr, 0,
     "number=44 run=0 special=1 dealt= kind=nothing reward=::0 reward2=::0 "
     "bg=14 a=92,92,30 b=19,20,19 c=88,88,30 sa=92,92,30 "
     "m1=0,-1,21 m2=0,-1,17 wave=001 story=0 subtitle=",
     "Beaten:o_quest_007_end"},
    {45, kv_object::nenm_045_brapmonster, &kv_self::trnsl_shovel, &kv_self::trnsl_shovel, nullptr, 0,
     "number=45 run=1 special=0 dealt= kind=nothing reward=item:{R1}:252 reward2=item:{R2}:252 "
     "bg=26 a=95,107,35 b=0,0,30 c=0,0,30 sa=12,13,15 sb=0,0,30 sc=0,0,30 "
     "m1=0,1,39 m2=0,0,20 wave=000 story=0 subtitle=",
     "None:"},
    {46, kv_object::nenm_046_maru, nullptr, &kv_self::trnsl_straightrazor, &kv_self::e46_subtitle, 0,
     "number=46 run=0 special=0 dealt= kind=nothing reward=::0 reward2=item:{R2}:175 "
     "bg=24 a=98,99,22 b=0,0,30 c=0,0,30 sa=98,99,22 sb=0,0,30 sc=0,0,30 "
     "m1=0,-1,32 m2=0,0,20 wave=000 story=0 subtitle={S}",
     "None:"},
    {47, kv_object::nenm_047_sweatyassailant, nullptr, nullptr, nullptr, 0,
     "number=47 run=0 special=1 dealt=stat_036_drenched kind=injury reward=::0 reward2=::0 "
     "bg=0 a=100,101,22 b=16,16,30 c=0,0,30 sa=100,101,22 sb=16,16,30 sc=0,0,30 "
     "m1=0,-1,32 m2=-50,-50,20 wave=000 story=0 subtitle=",
     "None:"},
    {48, kv_object::nenm_048_culthuntera, nullptr, nullptr, nullptr, 0,
     "number=48 run=0 special=0 dealt= kind=nothing reward=::0 reward2=::0 "
     "bg=23 a=102,102,22 b=0,0,30 c=0,0,30 sa=102,102,22 sb=0,0,30 sc=0,0,30 "
     "m1=0,-1,32 m2=-50,-50,20 wave=000 story=0 subtitle=",
     "None:"},
    {49, kv_object::nenm_049_culthunterb, &kv_self::trnsl_huntingrifle, &kv_self::trnsl_huntingrifle, nullptr, 0,
     "number=49 run=1 special=0 dealt= kind=nothing reward=item:{R1}:156 reward2=item:{R2}:156 "
     "bg=14 a=103,103,22 b=0,0,30 c=0,0,30 sa=103,103,22 sb=0,0,30 sc=0,0,30 "
     "m1=0,-1,32 m2=-50,-50,20 wave=000 story=0 subtitle=",
     "None:"},
    {50, kv_object::nenm_050_ootarutheinnercoil, nullptr, nullptr, &kv_self::e50_setup, 2,
     "number=50 run=1 special=0 dealt= kind=nothing reward=::0 reward2=::0 "
     "bg=25 a=104,105,22 b=106,106,30 c=0,0,30 sa=104,105,22 sb=106,106,30 sc=0,0,30 "
     "m1=0,-1,32 m2=0,0,30 wave=100 story=1 subtitle={S}",
     "Beaten:q005_household_endnormal"},
    {51, kv_object::nenm_051_timewarper, nullptr, nullptr, nullptr, 0,
     "number=51 run=1 special=0 dealt=stat_018_paranoia kind=injury reward=::0 reward2=::0 "
     "bg=21 a=108,108,22 b=0,0,30 c=0,0,30 sa=0,0,22 sb=0,0,30 sc=0,0,30 "
     "m1=0,0,32 m2=0,0,20 wave=000 story=0 subtitle=",
     "None:"},
    {52, kv_object::nenm_052_puppetmatron, nullptr, nullptr, nullptr, 0,
     "number=52 run=1 special=0 dealt= kind=nothing reward=::0 reward2=::0 "
     "bg=21 a=112,113,22 b=0,0,30 c=0,0,30 sa=0,0,22 sb=0,0,30 sc=0,0,30 "
     "m1=0,0,32 m2=0,0,20 wave=000 story=0 subtitle=",
     "None:"},
    {53, kv_object::nenm_053_heiress, nullptr, nullptr, &kv_self::e53_setup, 4,
     "number=53 run=0 special=1 dealt= kind=nothing reward=::0 reward2=::0 "
     "bg=14 a=114,115,18 b=116,117,18 c=0,0,30 sa=114,115,18 sb=116,117,18 sc=0,0,30 "
     "m1=5,4,45 m2=5,4,45 wave=010 story=0 subtitle={S}",
     "None:"},
    {54, kv_object::nenm_054_hawado, nullptr, nullptr, &kv_self::e54_setup, 4,
     "number=54 run=0 special=1 dealt= kind=nothing reward=::0 reward2=::0 "
     "bg=14 a=118,119,18 b=0,0,30 c=0,0,30 sa=118,119,18 sb=0,0,30 sc=0,0,30 "
     "m1=0,-1,45 m2=0,-1,45 wave=000 story=0 subtitle={S}",
     "None:"},
    {55, kv_object::nenm_055_sotomura, nullptr, nullptr, &kv_self::e55_setup, 4,
     "number=55 run=0 special=1 dealt= kind=nothing reward=::0 reward2=::0 "
     "bg=14 a=120,120,18 b=121,121,18 c=0,0,30 sa=120,120,18 sb=121,121,18 sc=0,0,30 "
     "m1=0,-1,20 m2=0,-1,20 wave=100 story=0 subtitle={S}",
     "None:"},
    {56, kv_object::nenm_056_pervertedinnkeeper, &kv_self::trnsl_karukosamask, &kv_self::trnsl_karukosamask, &kv_self::e56_setup, 4,
     "number=56 run=0 special=1 dealt= kind=nothing reward=item:{R1}:213 reward2=item:{R2}:213 "
     "bg=14 a=122,122,18 b=123,123,18 c=0,0,30 sa=122,122,18 sb=123,123,18 sc=0,0,30 "
     "m1=0,-1,20 m2=0,-1,20 wave=010 story=0 subtitle={S}",
     "None:"},
    {57, kv_object::nenm_057_takashisan, nullptr, nullptr, &kv_self::e57_subtitle, 0,
     "number=57 run=0 special=1 dealt= kind=nothing reward=::0 reward2=::0 "
     "bg=28 a=131,135,30 b=0,0,18 c=0,0,30 sa=131,131,30 sb=0,0,18 sc=0,0,30 "
     "m1=0,-1,20 m2=0,-1,20 wave=000 story=0 subtitle={S}",
     "None:"},
    {58, kv_object::nenm_058_horribleoldman, nullptr, nullptr, &kv_self::e58_subtitle, 0,
     "number=58 run=0 special=1 dealt= kind=nothing reward=::0 reward2=::0 "
     "bg=13 a=133,134,13 b=133,134,13 c=0,0,30 sa=133,134,13 sb=133,134,13 sc=0,0,30 "
     "m1=0,-1,20 m2=0,-1,20 wave=100 story=1 subtitle={S}",
     "Always:q018_ending"},
    {59, kv_object::nenm_059_somethingtrulyevil, nullptr, nullptr, &kv_self::e59_subtitle, 0,
     "number=59 run=0 special=1 dealt= kind=nothing reward=::0 reward2=::0 "
     "bg=29 a=139,139,17 b=0,0,30 c=0,0,30 sa=139,139,17 sb=0,0,30 sc=0,0,30 "
     "m1=0,-1,20 m2=0,0,20 wave=100 story=0 subtitle={S}",
     "None:"},
    {60, kv_object::nenm_060_maneatingplant, nullptr, nullptr, nullptr, 0,
     "number=60 run=1 special=1 dealt= kind=nothing reward=::0 reward2=::0 "
     "bg=0 a=142,142,17 b=0,0,30 c=0,0,30 sa=142,142,17 sb=0,0,30 sc=0,0,30 "
     "m1=0,-1,20 m2=0,0,20 wave=100 story=0 subtitle=",
     "None:"},
    {61, kv_object::nenm_061_barkwoman, nullptr, nullptr, nullptr, 0,
     "number=61 run=1 special=0 dealt= kind=nothing reward=::0 reward2=::0 "
     "bg=5 a=143,147,17 b=0,0,30 c=0,0,30 sa=143,147,17 sb=0,0,30 sc=0,0,30 "
     "m1=0,-1,20 m2=0,0,20 wave=000 story=0 subtitle=",
     "None:"},
    {62, kv_object::nenm_062_shirothegardener, nullptr, &kv_self::trnsl_rustysickle, &kv_self::e62_subtitle, 0,
     "number=62 run=0 special=0 dealt=stat_015_slitmouth kind=injury reward=::0 reward2=item:{R2}:299 "
     "bg=31 a=145,145,19 b=146,146,19 c=144,144,19 sa=145,145,19 sb=146,146,19 sc=144,144,19 "
     "m1=0,-1,21 m2=0,-1,21 wave=010 story=1 subtitle={S}",
     "Own:"},
    {63, kv_object::nenm_063_together, nullptr, nullptr, nullptr, 0,
     "number=63 run=0 special=0 dealt= kind=nothing reward=::0 reward2=::0 "
     "bg=32 a=158,158,17 b=159,159,30 c=160,160,30 sa=158,158,17 sb=159,159,30 sc=160,160,30 "
     "m1=0,0,20 m2=0,-1,20 wave=010 story=1 subtitle=",
     "Always:q020_bulletin_END"},
    {64, kv_object::nenm_064_stalkchan, &kv_self::trnsl_branch, &kv_self::trnsl_branch, nullptr, 0,
     "number=64 run=1 special=0 dealt= kind=nothing reward=item:{R1}:160 reward2=item:{R2}:160 "
     "bg=0 a=149,150,17 b=0,0,30 c=0,0,30 sa=149,150,17 sb=0,0,30 sc=0,0,30 "
     "m1=0,-1,20 m2=0,0,20 wave=000 story=0 subtitle=",
     "None:"},
    {65, kv_object::nenm_065_vengefulathlete, nullptr, nullptr, nullptr, 0,
     "number=65 run=1 special=0 dealt= kind=nothing reward=::0 reward2=::0 "
     "bg=34 a=151,152,17 b=0,0,30 c=0,0,30 sa=151,152,17 sb=0,0,30 sc=0,0,30 "
     "m1=0,-1,20 m2=0,0,20 wave=000 story=0 subtitle=",
     "None:"},
    {66, kv_object::nenm_066_anatomyhorror, nullptr, nullptr, nullptr, 0,
     "number=66 run=1 special=0 dealt= kind=nothing reward=::0 reward2=::0 "
     "bg=14 a=153,154,17 b=0,0,30 c=0,0,30 sa=153,154,17 sb=0,0,30 sc=0,0,30 "
     "m1=0,-1,20 m2=0,0,20 wave=100 story=0 subtitle=",
     "None:"},
    {67, kv_object::nenm_067_koiwoman, nullptr, nullptr, nullptr, 0,
     "number=67 run=1 special=0 dealt= kind=nothing reward=::0 reward2=::0 "
     "bg=9 a=155,155,17 b=0,0,30 c=0,0,30 sa=155,155,17 sb=0,0,30 sc=0,0,30 "
     "m1=0,-1,20 m2=0,0,20 wave=100 story=0 subtitle=",
     "None:"},
    {68, kv_object::nenm_068_dreameater, nullptr, nullptr, nullptr, 0,
     "number=68 run=1 special=0 dealt= kind=nothing reward=::0 reward2=::0 "
     "bg=11 a=156,156,17 b=0,0,30 c=0,0,30 sa=156,156,17 sb=0,0,30 sc=0,0,30 "
     "m1=0,-1,20 m2=0,0,20 wave=000 story=0 subtitle=",
     "None:"},
    {69, kv_object::nenm_069_gigolo, nullptr, nullptr, nullptr, 0,
     "number=69 run=1 special=0 dealt= kind=nothing reward=::0 reward2=::0 "
     "bg=22 a=157,157,30 b=0,0,30 c=0,0,30 sa=157,157,30 sb=0,0,30 sc=0,0,30 "
     "m1=0,-1,20 m2=0,0,20 wave=100 story=0 subtitle=",
     "None:"},
    {70, kv_object::nenm_070_centcrawler, nullptr, nullptr, nullptr, 0,
     "number=70 run=0 special=0 dealt= kind=nothing reward=::0 reward2=::0 "
     "bg=36 a=163,164,17 b=0,0,30 c=0,0,30 sa=156,156,17 sb=0,0,30 sc=0,0,30 "
     "m1=0,-1,20 m2=0,0,20 wave=000 story=1 subtitle=",
     "BeatenClearInput:q003_abnormal_END"},
    {71, kv_object::nenm_071_thessepingapostle, nullptr, nullptr, nullptr, 0,
     "number=71 run=0 special=0 dealt= kind=nothing reward=::0 reward2=::0 "
     "bg=23 a=165,165,17 b=166,166,30 c=167,167,30 sa=156,156,17 sb=0,0,30 sc=0,0,30 "
     "m1=0,-1,20 m2=0,-1,4 wave=011 story=1 subtitle=",
     "AlwaysClearInput:q006_END"},
    {72, kv_object::nenm_072_namelesshorror, nullptr, nullptr, &kv_self::e72_setup, 2,
     "number=72 run=1 special=0 dealt= kind=nothing reward=::0 reward2=::0 "
     "bg=35 a=162,162,22 b=161,161,30 c=0,0,30 sa=162,162,22 sb=163,163,30 sc=0,0,30 "
     "m1=0,0,32 m2=0,1,30 wave=100 story=1 subtitle={S}",
     "ByEndingChoice:q010_END,q010_endinga"},
    {73, kv_object::nenm_073_pachinkomancoinslotman, &kv_self::trnsl_painkiller, &kv_self::trnsl_painkiller, &kv_self::e73_setup, 2,
     "number=73 run=1 special=0 dealt=stat_022_burn kind=nothing reward=item:{R1}:40 reward2=item:{R2}:40 "
     "bg=1 a=168,168,27 b=169,170,30 c=0,0,30 sa=21,21,27 sb=0,0,30 sc=0,0,30 "
     "m1=0,-1,21 m2=0,-1,32 wave=100 story=0 subtitle={S}",
     "None:"},
    {74, kv_object::nenm_074_anomalyattendantcorpsecaregiver, &kv_self::trnsl_steakknife, &kv_self::trnsl_armyknife, &kv_self::e74_setup, 2,
     "number=74 run=1 special=0 dealt=stat_022_burn kind=nothing reward=item:{R1}:2 reward2=item:{R2}:133 "
     "bg=38 a=171,171,30 b=172,172,30 c=0,0,30 sa=21,21,27 sb=0,0,30 sc=0,0,30 "
     "m1=0,1,21 m2=0,-1,32 wave=010 story=0 subtitle={S}",
     "None:"},
    {75, kv_object::nenm_075_youquestionmark, nullptr, nullptr, nullptr, 0,
     "number=75 run=0 special=0 dealt=stat_022_burn kind=nothing reward=::0 reward2=::0 "
     "bg=38 a=0,0,30 b=0,0,30 c=0,0,30 sa=0,0,27 sb=0,0,30 sc=0,0,30 "
     "m1=0,1,21 m2=0,-1,32 wave=000 story=1 subtitle=",
     "Beaten:q008_hospital_END"},
    {76, kv_object::nenm_076_whitedeath, nullptr, nullptr, &kv_self::e76_subtitle, 0,
     "number=76 run=0 special=1 dealt=stat_008_badlybleeding kind=injury reward=::0 reward2=::0 "
     "bg=31 a=173,174,17 b=0,0,30 c=0,0,30 sa=173,174,17 sb=0,0,30 sc=0,0,30 "
     "m1=0,-1,20 m2=0,0,20 wave=100 story=0 subtitle={S}",
     "None:"},
    {77, kv_object::nenm_077_pillarvampire, nullptr, nullptr, &kv_self::e77_subtitle, 0,
     "number=77 run=1 special=0 dealt= kind=nothing reward=::0 reward2=::0 "
     "bg=19 a=175,176,17 b=0,0,30 c=0,0,30 sa=175,176,17 sb=0,0,30 sc=0,0,30 "
     "m1=0,-1,20 m2=0,0,20 wave=000 story=0 subtitle={S}",
     "None:"},
    {78, kv_object::nenm_078_twisteddog, nullptr, nullptr, nullptr, 0,
     "number=78 run=0 special=1 dealt= kind= reward=::0 reward2=::0 "
     "bg=34 a=177,178,17 b=0,0,30 c=0,0,30 sa=177,178,17 sb=0,0,30 sc=0,0,30 "
     "m1=0,-1,20 m2=0,0,20 wave=000 story=0 subtitle=",
     "None:"},
    {79, kv_object::nenm_079_tsutachan, nullptr, nullptr, &kv_self::e79_subtitle, 0,
     "number=79 run=1 special=1 dealt= kind= reward=::0 reward2=::0 "
     "bg=1 a=179,179,14 b=0,0,30 c=0,0,30 sa=179,179,14 sb=0,0,30 sc=0,0,30 "
     "m1=0,-1,20 m2=0,0,20 wave=100 story=0 subtitle={S}",
     "None:"},
    {80, kv_object::nenm_080_ichirosan, nullptr, nullptr, &kv_self::e80_subtitle, 0,
     "number=80 run=0 special=1 dealt= kind=nothing reward=::0 reward2=::0 "
     "bg=31 a=184,185,27 b=0,0,30 c=0,0,30 sa=184,185,27 sb=0,0,30 sc=0,0,30 "
     "m1=0,0,20 m2=0,-1,20 wave=000 story=1 subtitle={S}",
     "Beaten:q011_painting_END"},
    {81, kv_object::nenm_081_painting, nullptr, nullptr, &kv_self::e81_subtitle, 0,
     "number=81 run=0 special=1 dealt= kind=nothing reward=::0 reward2=::0 "
     "bg=31 a=186,186,27 b=0,0,30 c=0,0,30 sa=186,186,27 sb=0,0,30 sc=0,0,30 "
     "m1=0,0,20 m2=0,0,20 wave=100 story=1 subtitle={S}",
     "Beaten:q011_painting_END"},
    {82, kv_object::nenm_082_meathorror, nullptr, nullptr, nullptr, 0,
     "number=82 run=0 special=1 dealt= kind=nothing reward=::0 reward2=::0 "
     "bg=23 a=187,188,17 b=0,0,30 c=0,0,30 sa=187,188,17 sb=0,0,30 sc=0,0,30 "
     "m1=0,-1,20 m2=0,0,20 wave=100 story=1 subtitle=",
     "Beaten:q013_seaside_END"},
    {83, kv_object::nenm_083_kabukikiller, nullptr, nullptr, &kv_self::e83_subtitle, 0,
     "number=83 run=0 special=1 dealt= kind=nothing reward=::0 reward2=::0 "
     "bg=38 a=189,190,20 b=0,0,30 c=0,0,30 sa=189,190,20 sb=0,0,30 sc=0,0,30 "
     "m1=-1,0,30 m2=0,0,30 wave=000 story=1 subtitle={S}",
     "Beaten:q014_nails_END"},
    {84, kv_object::nenm_084_unfinishedchild, nullptr, nullptr, nullptr, 0,
     "number=84 run=0 special=1 dealt= kind=nothing reward=::0 reward2=::0 "
     "bg=38 a=191,192,17 b=0,0,30 c=0,0,30 sa=191,192,17 sb=0,0,30 sc=0,0,30 "
     "m1=-1,0,25 m2=0,0,30 wave=000 story=1 subtitle=",
     "Beaten:q014_nails_END"},
    {85, kv_object::nenm_085_gossipjunkie, nullptr, nullptr, &kv_self::e85_subtitle, 0,
     "number=85 run=1 special=0 dealt= kind=nothing reward=::0 reward2=::0 "
     "bg=38 a=182,183,17 b=0,0,30 c=0,0,30 sa=182,183,17 sb=0,0,30 sc=0,0,30 "
     "m1=0,-1,20 m2=0,0,20 wave=100 story=0 subtitle={S}",
     "None:"},
    {86, kv_object::nenm_086_gluedcorpse, nullptr, nullptr, nullptr, 0,
     "number=86 run=1 special=0 dealt= kind=nothing reward=::0 reward2=::0 "
     "bg=8 a=180,181,17 b=0,0,30 c=0,0,30 sa=180,181,17 sb=0,0,30 sc=0,0,30 "
     "m1=0,-1,20 m2=0,0,20 wave=100 story=0 subtitle=",
     "None:"},
    {87, kv_object::nenm_087_fertilitygoddess, nullptr, nullptr, &kv_self::e87_subtitle, 0,
     "number=87 run=0 special=0 dealt= kind=nothing reward=::0 reward2=::0 "
     "bg=39 a=193,194,17 b=195,196,18 c=0,0,30 sa=193,194,17 sb=195,196,18 sc=0,0,30 "
     "m1=0,0,20 m2=0,-1,20 wave=100 story=1 subtitle={S}",
     "Beaten:q016_vek_END"},
    {88, kv_object::nenm_088_rodovezoschool, nullptr, nullptr, &kv_self::e88_subtitle, 0,
     "number=88 run=0 special=1 dealt=stat_008_badlybleeding kind=injury reward=::0 reward2=::0 "
     "bg=39 a=199,199,17 b=200,200,18 c=0,0,30 sa=199,199,17 sb=200,200,18 sc=0,0,30 "
     "m1=0,0,20 m2=0,0,20 wave=010 story=1 subtitle={S}",
     "Beaten:q022_teacher_END"},
    {89, kv_object::nenm_089_gorystudent, nullptr, nullptr, nullptr, 0,
     "number=89 run=1 special=1 dealt= kind= reward=::0 reward2=::0 "
     "bg=3 a=202,203,27 b=0,0,30 c=0,0,30 sa=202,203,27 sb=0,0,30 sc=0,0,30 "
     "m1=0,1,20 m2=0,0,20 wave=000 story=1 subtitle=",
     "Always:nenm_088_rodovezoschool"},
    {90, kv_object::nenm_090_tapewormsalaryman, nullptr, nullptr, nullptr, 0,
     "number=90 run=1 special=0 dealt=stat_008_badlybleeding kind=injury reward=::0 reward2=::0 "
     "bg=34 a=204,205,17 b=0,0,30 c=0,0,30 sa=204,205,17 sb=0,0,30 sc=0,0,30 "
     "m1=0,-1,20 m2=0,0,20 wave=000 story=0 subtitle=",
     "None:"},
    {91, kv_object::nenm_091_drainswimmer, nullptr, nullptr, nullptr, 0,
     "number=91 run=1 special=0 dealt=stat_008_badlybleeding kind=injury reward=::0 reward2=::0 "
     "bg=14 a=206,207,17 b=0,0,30 c=0,0,30 sa=206,207,17 sb=0,0,30 sc=0,0,30 "
     "m1=0,-1,20 m2=0,0,20 wave=100 story=0 subtitle=",
     "None:"},
    {92, kv_object::nenm_092_forgottenpatient, nullptr, nullptr, nullptr, 0,
     "number=92 run=1 special=0 dealt=stat_008_badlybleeding kind=injury reward=::0 reward2=::0 "
     "bg=27 a=208,209,17 b=0,0,30 c=0,0,30 sa=208,209,17 sb=0,0,30 sc=0,0,30 "
     "m1=0,-1,20 m2=0,0,20 wave=100 story=0 subtitle=",
     "None:"},
    {93, kv_object::nenm_093_goblinseal, nullptr, nullptr, nullptr, 0,
     "number=93 run=1 special=0 dealt=stat_008_badlybleeding kind=injury reward=::0 reward2=::0 "
     "bg=9 a=210,211,17 b=0,0,30 c=0,0,30 sa=210,211,17 sb=0,0,30 sc=0,0,30 "
     "m1=0,-1,20 m2=0,0,20 wave=000 story=0 subtitle=",
     "None:"},
    {94, kv_object::nenm_094_dreamssalesman, nullptr, nullptr, nullptr, 0,
     "number=94 run=1 special=0 dealt=stat_008_badlybleeding kind=injury reward=::0 reward2=::0 "
     "bg=5 a=212,213,17 b=0,0,30 c=0,0,30 sa=212,213,17 sb=0,0,30 sc=0,0,30 "
     "m1=0,-1,20 m2=0,0,20 wave=100 story=0 subtitle=",
     "None:"},
    {95, kv_object::nenm_095_humanlantern, nullptr, nullptr, nullptr, 0,
     "number=95 run=1 special=0 dealt=stat_008_badlybleeding kind=injury reward=::0 reward2=::0 "
     "bg=19 a=214,214,17 b=0,0,30 c=0,0,30 sa=214,214,17 sb=0,0,30 sc=0,0,30 "
     "m1=0,-1,20 m2=0,0,20 wave=100 story=0 subtitle=",
     "None:"},
    {96, kv_object::nenm_096_cyclopsneighbor, nullptr, nullptr, nullptr, 0,
     "number=96 run=1 special=0 dealt=stat_008_badlybleeding kind=injury reward=::0 reward2=::0 "
     "bg=7 a=215,215,17 b=0,0,30 c=0,0,30 sa=215,215,17 sb=0,0,30 sc=0,0,30 "
     "m1=0,-1,20 m2=0,0,20 wave=100 story=0 subtitle=",
     "None:"},
    {97, kv_object::nenm_097_roomate, nullptr, nullptr, nullptr, 0,
     "number=97 run=0 special=0 dealt=stat_008_badlybleeding kind=injury reward=::0 reward2=::0 "
     "bg=40 a=216,217,17 b=0,0,30 c=0,0,30 sa=216,217,17 sb=0,0,30 sc=0,0,30 "
     "m1=0,-1,20 m2=0,0,20 wave=100 story=1 subtitle=",
     "Beaten:q021_orvik_END"},
};

const char* const kDefeats[] = {"None", "Beaten", "BeatenClearInput", "Always", "AlwaysClearInput",
                                "ByEndingChoice", "Own"};

class EnemyRoster : public CombatGame {
protected:
    void SetUp() override {
        RealGame::SetUp();
        StartTheRun(true);
        FreshTables();
        for (const VariableRef* g :
             {&kv_global::device, &kv_global::vekdemo, &kv_global::stat_vary, &kv_global::mysteries,
              &kv_global::chosen_god, &kv_global::char_portrait, &kv_global::backstory, &kv_global::ally_dog,
              &kv_global::upgrade_pickpocket, &kv_global::seedcode, &kv_global::status_stalker, &kv_global::allies,
              &kv_global::state_boxcutter, &kv_global::mystery_end_choice, &kv_global::character_gender,
              &kv_global::debug, &kv_global::sidequest_completed,
              // What a run has set by the time a story fight closes its mystery.
              &kv_global::start_bonus, &kv_global::mystery_rested, &kv_global::time_day, &kv_global::chosen_mystery,
              &kv_global::target_platform, &kv_global::timeline})
            SetGlobal(*g, 0);
        SetGlobal(kv_global::combat_tutorial, 1);
        SetGlobal(kv_global::difficulty, 2);
        SetGlobal(kv_global::doom, 10);
        // No achievement held, as the save of a first game leaves the marks.
        std::vector<kiv::Value> rows;
        for (int row = 0; row < 13; ++row) rows.push_back(ArrayOf(std::vector<kiv::Value>(9, kiv::Value(""))));
        SetGlobal(kv_global::achiev, ArrayOf(rows));
        // A mystery's trigger flags as its start leaves them (the story
        // fights read them).
        SetGlobal(kv_global::mystery_trigger, ArrayOf({0, 0, 0, 0}));
        errors().clear();
    }
    void TearDown() override {
        kv_pending::SetMode(kv_pending::Mode::RaiseError);
        CombatGame::TearDown();
    }
    std::string Texts(const VariableRef* array, int k) const { return array ? Text(T(*array)[k]) : ""; }
    // The card's expected fight with its texts filled in.
    std::string Expected(const Card& c) const {
        std::string out = c.fight;
        auto fill = [&out](const std::string& mark, const std::string& text) {
            size_t at = out.find(mark);
            if (at != std::string::npos) out.replace(at, mark.size(), text);
        };
        fill("{R1}", Texts(c.reward, 0));
        fill("{R2}", Texts(c.reward2, 0));
        fill("{S}", Texts(c.subtitle, c.subtitle_index));
        return out;
    }
    static std::string ObjectName(const kiv::Value& v) {
        return v.isReal() ? Text(B("object_get_name", {v})) : Text(v);
    }
    static std::string Three(const kiv::Value& row) {
        return Text(row[0]) + "," + Text(row[1]) + "," + Text(row[2]);
    }
    static std::string Three(const int* v) {
        return std::to_string(v[0]) + "," + std::to_string(v[1]) + "," + std::to_string(v[2]);
    }
    // The fight a card's Create left, the second reward read from the fight
    // made with the dog ally.
    static std::string Fight(QVObjectBase* f, QVObjectBase* with_dog) {
        auto v = [&](const VariableRef& r) { return RealGame::V(f, r); };
        auto reward = [](QVObjectBase* g) {
            return Text(RealGame::V(g, kv_self::enemy_reward_type)) + ":" +
                   Text(RealGame::V(g, kv_self::enemy_reward_name)) + ":" +
                   Text(RealGame::V(g, kv_self::enemy_reward_image));
        };
        kiv::Value sprite = v(kv_self::enemy_sprite), special = v(kv_self::enemy_specialsprite);
        std::string out = "number=" + Text(v(kv_self::my_number)) + " run=" + Text(v(kv_self::can_run)) +
                          " special=" + Text(v(kv_self::special)) + " dealt=" + ObjectName(v(kv_self::dealt_status)) +
                          " kind=" + Text(v(kv_self::dealt_type)) + " reward=" + reward(f) + " reward2=" +
                          reward(with_dog) + " bg=" + Text(v(kv_self::my_background)) + " a=" + Three(sprite[0]) +
                          " b=" + Three(sprite[1]) + " c=" + Three(sprite[2]) + " sa=" + Three(special[0]);
        // The older three-value call fills the first special layer alone.
        if (Text(B("array_length", {special})) == "3")
            out += " sb=" + Three(special[1]) + " sc=" + Three(special[2]);
        kiv::Value wave = v(kv_self::wave);
        return out + " m1=" + Text(v(kv_self::xx11)) + "," + Text(v(kv_self::xx12)) + "," +
               Text(v(kv_self::xx1timemaks)) + " m2=" + Text(v(kv_self::xx21)) + "," + Text(v(kv_self::xx22)) + "," +
               Text(v(kv_self::xx2timemaks)) + " wave=" + Text(wave[1]) + Text(wave[2]) + Text(wave[3]) +
               " story=" + Text(v(kv_self::story_combat)) + " subtitle=" + Text(v(kv_self::subtitle));
    }
    // The same line read from a record.
    std::string Record(const RosterEnemy& e) const {
        auto reward = [&](const kv_combat::Reward& r) {
            return std::string(r.kind) + ":" + (r.item ? Texts(r.item, 0) : std::string(r.name)) + ":" +
                   std::to_string(r.picture);
        };
        std::string subtitle;
        switch (e.subtitle) {
            case kv_combat::SubtitleForm::Kept: case kv_combat::SubtitleForm::Empty: break;
            case kv_combat::SubtitleForm::Setup4: subtitle = Texts(e.setup, 4); break;
            case kv_combat::SubtitleForm::Setup2: subtitle = Texts(e.setup, 2); break;
            case kv_combat::SubtitleForm::Own: subtitle = Texts(e.subtitle_texts, 0); break;
        }
        std::string out = "number=" + std::to_string(e.number) + " run=" + std::to_string(e.can_run) +
                          " special=" + std::to_string(e.special) +
                          " dealt=" + (e.dealt >= 0 ? ObjectName(kiv::Value(e.dealt)) : std::string()) +
                          " kind=" + e.dealt_kind + " reward=" + reward(e.reward) + " reward2=" + reward(e.reward2) +
                          " bg=" + std::to_string(e.background) + " a=" + Three(e.layers) + " b=" +
                          Three(e.layers + 3) + " c=" + Three(e.layers + 6) + " sa=" + Three(e.special_layers);
        if (!e.own_special_sprite)
            out += " sb=" + Three(e.special_layers + 3) + " sc=" + Three(e.special_layers + 6);
        return out + " m1=" + Three(e.move) + " m2=" + Three(e.move2) + " wave=" + std::to_string(e.wave[1]) +
               std::to_string(e.wave[2]) + std::to_string(e.wave[3]) + " story=" + std::to_string(e.story) +
               " subtitle=" + subtitle;
    }
    static std::string Defeat(const RosterEnemy& e) {
        std::string out = std::string(kDefeats[(int)e.defeat]) + ":";
        if (e.follow_up >= 0) out += ObjectName(kiv::Value(e.follow_up));
        if (e.follow_up2 >= 0) out += "," + ObjectName(kiv::Value(e.follow_up2));
        return out;
    }
    // A fight of the card made afresh, with or without the dog ally.
    static QVObjectBase* Meet(int32_t object, bool dog) {
        SetGlobal(kv_global::ally_dog, dog ? 1 : 0);
        QVObjectBase* f = Make(object, 0, 0);
        SetGlobal(kv_global::ally_dog, 0);
        return f;
    }
};

TEST_F(EnemyRoster, EveryCardSetsUpItsFightFromItsRecord) {
    builtin_recorder::Record("choose");
    for (const Card& c : kCards) {
        SCOPED_TRACE(c.card);
        const RosterEnemy* e = kv_combat::FindRosterEnemy(c.card);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->object, c.object);
        EXPECT_EQ(Defeat(*e), c.defeat);
        if (kBuiltElsewhere.count(c.card)) {
            EXPECT_EQ(Record(*e), Expected(c));
            continue;
        }
        // The set-up's random draws are the combat scripts' own, in their
        // order; a card adds none.
        builtin_recorder::Calls().clear();
        QVObjectBase* f = Meet(c.object, false);
        EXPECT_EQ(builtin_recorder::Calls(),
                  (std::vector<std::string>{"choose 0 0 0 1", "choose 0 1 2 3 4 5 6 7", "choose 1 2 3"}));
        QVObjectBase* dog = Meet(c.object, true);
        ASSERT_NE(f, nullptr);
        ASSERT_NE(dog, nullptr);
        EXPECT_EQ(Fight(f, dog), Expected(c));
        // The texts are the card's own arrays, read whole.
        EXPECT_EQ(Text(RealGame::V(f, kv_self::my_card)), Text(T(*e->hits)));
        EXPECT_EQ(Text(RealGame::V(f, kv_self::my_card_setup)), Text(T(*e->setup)));
        EXPECT_EQ(Text(RealGame::V(f, kv_self::my_card_telegraph)), Text(T(*e->telegraph)));
        // Cleared as a fight the player lost, so no story fight hands on to
        // its mystery's ending (which reads a run's state this test has not).
        for (QVObjectBase* o : {f, dog}) kiv::Var(o, kv_self::character_dead.id) = true;
        B("instance_destroy", {c.object});
        // Nothing the set-up reads is left unset. (A closing object whose own
        // set-up is not written yet stands on the parent closing card's and
        // says so.)
        std::vector<std::string> unexpected;
        for (const std::string& m : ScriptErrors())
            if (m.find("_END is not built yet") == std::string::npos) unexpected.push_back(m);
        ASSERT_TRUE(unexpected.empty()) << unexpected[0];
    }
    // One record for each of the 97 cards, in card order.
    std::vector<int> order;
    for (const RosterEnemy* e = kv_combat::RosterBegin(); e != kv_combat::RosterEnd(); ++e) order.push_back(e->card);
    std::vector<int> all;
    for (int n = 1; n <= 97; ++n) all.push_back(n);
    EXPECT_EQ(order, all);
}

// The combat screen draws its own sheet through the enemy's sprite, and the
// record's pictures from the background, enemy and item sheets: a card
// whose object lacks the sheet, or a picture past a sheet's end, stops the
// fight with an error on its first frame.
TEST_F(EnemyRoster, EveryRecordNamesOnlyPicturesTheDataFileHas) {
    const double screen = B("object_get_sprite", {kv_object::parent_newcombat}).real();
    ASSERT_EQ(B("sprite_exists", {screen}).real(), 1);
    const double backgrounds = B("sprite_get_number", {104}).real(), enemies = B("sprite_get_number", {105}).real(),
                 items = B("sprite_get_number", {94}).real();
    for (const RosterEnemy* e = kv_combat::RosterBegin(); e != kv_combat::RosterEnd(); ++e) {
        SCOPED_TRACE(e->card);
        EXPECT_EQ(B("object_get_sprite", {e->object}).real(), screen);
        for (const RosterEnemy* form : {e, e->alt}) {
            if (!form) continue;
            EXPECT_LT(form->background, backgrounds);
            for (int k = 0; k < 9; k += 3)
                for (const int* layers : {form->layers, form->special_layers}) {
                    EXPECT_LT(layers[k], enemies);
                    EXPECT_LT(layers[k + 1], enemies);
                }
            EXPECT_LT(form->reward.picture, items);
            EXPECT_LT(form->reward2.picture, items);
        }
    }
}

// Each Destroy variant after a won fight, an escape and the player's death:
// the follow-up it creates, whether it clears the input first, and the
// ending choice the fight left. The death ending is already under way when
// the player dies: only a further fight is made over it (the gory
// student's school), never a mystery's ending or closing card.
TEST_F(EnemyRoster, EachDestroyVariantHandsOnTheFightByHowItEnded) {
    enum Outcome { Won, Escaped, Died };
    struct Case {
        int card;
        int32_t object;
        double choice;  // mystery_end_choice the fight leaves (-1: the Create's)
        int32_t follow_up;
        bool clears;
        bool fight = false;  // a further fight: made over the death too, with an ending choice of its own
    };
    const Case cases[] = {
        {80, kv_object::nenm_080_ichirosan, -1, kv_object::q011_painting_END, false},
        {70, kv_object::nenm_070_centcrawler, -1, kv_object::q003_abnormal_END, true},
        {58, kv_object::nenm_058_horribleoldman, -1, kv_object::q018_ending, false},
        {15, kv_object::nenm_015_janitorboss, -1, kv_object::q001_janitor_endnormal, false},
        {63, kv_object::nenm_063_together, -1, kv_object::q020_bulletin_END, false},
        {71, kv_object::nenm_071_thessepingapostle, -1, kv_object::q006_END, true},
        {72, kv_object::nenm_072_namelesshorror, -1, kv_object::q010_endinga, true},
        {72, kv_object::nenm_072_namelesshorror, 2, kv_object::q010_END, true},
        {83, kv_object::nenm_083_kabukikiller, -1, kv_object::q014_nails_END, false},
        {89, kv_object::nenm_089_gorystudent, -1, kv_object::nenm_088_rodovezoschool, false, true},
    };
    // The ending each Create records for its mystery's closing object.
    const std::pair<int, double> recorded[] = {{70, 1}, {71, 2}, {72, 0}, {83, 1}, {15, 0}};
    builtin_recorder::Record("io_clear");
    for (const Case& c : cases)
        for (Outcome outcome : {Won, Escaped, Died}) {
            SCOPED_TRACE(std::to_string(c.card) + " outcome " + std::to_string(outcome));
            SetGlobal(kv_global::mystery_end_choice, -7);
            QVObjectBase* f = Make(c.object, 0, 0);
            ASSERT_NE(f, nullptr);
            for (const auto& [card, choice] : recorded)
                if (card == c.card) {
                    EXPECT_EQ(Global(kv_global::mystery_end_choice).real(), choice);
                }
            if (c.choice >= 0) SetGlobal(kv_global::mystery_end_choice, c.choice);
            double choice = Global(kv_global::mystery_end_choice).real();
            kiv::Var(f, kv_self::enemy_health.id) = outcome == Died ? 6 : 0;
            kiv::Var(f, kv_self::enemy_run.id) = outcome == Escaped ? 1 : 0;
            kiv::Var(f, kv_self::character_dead.id) = outcome == Died;
            int before = Count(c.follow_up);
            builtin_recorder::Calls().clear();
            B("instance_destroy", {c.object});
            EXPECT_EQ(Count(c.object), 0);
            EXPECT_EQ(Count(c.follow_up) - before, outcome == Died && !c.fight ? 0 : 1);
            EXPECT_EQ(!builtin_recorder::Calls().empty(), c.clears);
            if (!c.fight) {
                EXPECT_EQ(Global(kv_global::mystery_end_choice).real(), choice);
            }
            B("instance_destroy", {c.follow_up});
        }
}

// The cards whose values the run's state chooses: each case sets the state,
// meets the card and reads what it changed against the same card met in
// the plain state.
TEST_F(EnemyRoster, TheCardsThatReadTheRunChooseTheirValuesByIt) {
    struct Case {
        const char* what;
        int32_t object;
        void (*state)();
        std::vector<std::pair<const VariableRef*, std::string>> expected;  // "{name}": a text, else the value
    };
    const Case cases[] = {
        {"the rioter met by portrait 158", kv_object::nenm_002_rioter,
         [] { SetGlobal(kv_global::char_portrait, 158); },
         {{&kv_self::enemy_reward_name, "{switchblade}"}, {&kv_self::enemy_reward_image, "312"},
          {&kv_self::enemy_sprite, "[ [ 141,141,27,141 ],[ 0,0,30,0 ],[ 0,0,30,0 ] ]"},
          {&kv_self::enemy_specialsprite, "[ [ 141,141,27,141 ],[ 0,0,30,0 ],[ 0,0,30,0 ] ]"}}},
        {"the rioter met by another portrait", kv_object::nenm_002_rioter,
         [] { SetGlobal(kv_global::char_portrait, 157); },
         {{&kv_self::enemy_reward_name, "{prescription}"}, {&kv_self::enemy_reward_image, "159"},
          {&kv_self::enemy_sprite, "[ [ 21,21,27,21 ],[ 0,0,30,0 ],[ 0,0,30,0 ] ]"}}},
        {"the stalker girl with two stalker cards held", kv_object::nenm_019_stalkergirl,
         [] { SetGlobal(kv_global::status_stalker, 2); }, {{&kv_self::enemy_penalty, "+2"}}},
        {"the young witch after the box-cutter achievement of an earlier run", kv_object::nenm_020_youngwitch,
         [] { kiv::Var(g_GlobalObject, kv_global::achiev.id).set(2, 0, kv_token::kAchiev[2][0]); },
         {{&kv_self::enemy_reward_name, "{boxcutter}"}, {&kv_self::enemy_reward_image, "63"}}},
        {"the young witch with the achievement earned in this run", kv_object::nenm_020_youngwitch,
         [] { kiv::Var(g_GlobalObject, kv_global::achiev.id).set(2, 0, "yes"); },
         {{&kv_self::enemy_reward_name, "{boxcutterbroken}"}, {&kv_self::enemy_reward_image, "66"}}},
        {"the hunter in the seed code 5 variant", kv_object::nenm_048_culthuntera,
         [] { SetGlobal(kv_global::seedcode, 5); },
         {{&kv_self::enemy_name, "{ex01}"}, {&kv_self::my_number, "48"}, {&kv_self::can_run, "0"},
          {&kv_self::my_background, "1"}, {&kv_self::enemy_sprite, "[ [ 140,140,22,140 ],[ 0,0,30,0 ],[ 0,0,30,0 ] ]"}}},
        {"the hunter in another variant", kv_object::nenm_048_culthuntera,
         [] { SetGlobal(kv_global::seedcode, 4); },
         {{&kv_self::enemy_name, "{e48}"}, {&kv_self::my_background, "23"},
          {&kv_self::enemy_sprite, "[ [ 102,102,22,102 ],[ 0,0,30,0 ],[ 0,0,30,0 ] ]"}}},
    };
    const std::pair<const char*, const VariableRef*> texts[] = {
        {"{switchblade}", &kv_self::trnsl_switchblade}, {"{prescription}", &kv_self::trnsl_prescription},
        {"{boxcutter}", &kv_self::trnsl_boxcutter},     {"{boxcutterbroken}", &kv_self::trnsl_boxcutterbroken},
        {"{ex01}", &kv_self::ex01_setup},               {"{e48}", &kv_self::e48_setup}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QVObjectBase* plain = Make(c.object, 0, 0);
        ASSERT_NE(plain, nullptr);
        const double damage = RealGame::V(plain, kv_self::enemy_penalty)[0][0].real();
        B("instance_destroy", {c.object});
        c.state();
        QVObjectBase* f = Make(c.object, 0, 0);
        ASSERT_NE(f, nullptr);
        for (const auto& [ref, value] : c.expected) {
            std::string want = value;
            for (const auto& [mark, array] : texts)
                if (want == mark) want = Text(T(*array)[0]);
            if (ref == &kv_self::enemy_penalty) {
                EXPECT_EQ(RealGame::V(f, *ref)[0][0].real(), damage + std::stoi(value));
                continue;
            }
            EXPECT_EQ(Text(RealGame::V(f, *ref)), want);
        }
        B("instance_destroy", {c.object});
        ASSERT_TRUE(ScriptErrors().empty()) << ScriptErrors()[0];
    }
    // The whole box cutter comes with one use more while the dog is along;
    // without the recorded achievement the dog adds nothing.
    for (const char* mark : {kv_token::kAchiev[2][0], "yes"}) {
        SCOPED_TRACE(mark);
        kiv::Var(g_GlobalObject, kv_global::achiev.id).set(2, 0, mark);
        SetGlobal(kv_global::state_boxcutter, 3);
        Meet(kv_object::nenm_020_youngwitch, true);
        EXPECT_EQ(Global(kv_global::state_boxcutter).real(), std::string(mark) == "yes" ? 3 : 4);
        B("instance_destroy", {kv_object::nenm_020_youngwitch});
    }
}

// In play a won fight whose follow-up has no event built yet reports it
// and makes nothing: after an ordinary fight the place's next card follows
// as ever, so its Destroy adds no map. A mystery's closing object is made
// (the painting's has a set-up of its own and is not reported): its closing
// card closes the mystery and brings the town back, so the story fight adds
// no map either.
TEST_F(EnemyRoster, InPlayAFollowUpNotBuiltYetIsReportedAndAStoryFightLeadsBackToTheTown) {
    kv_pending::SetMode(kv_pending::Mode::ReportInPlay);
    SetGlobal(kv_global::endless_mode, 0);
    for (int place = 0; place <= 10; ++place) kiv::Var(g_GlobalObject, kv_global::map_threat.id).set(place, 0);
    struct Case {
        int32_t object, follow_up;
        const char* name;
        int maps;
        int made;  // a closing object stands on the parent's card, which closes the mystery
        bool pending = true;
    };
    const Case cases[] = {
        {kv_object::nenm_080_ichirosan, kv_object::q011_painting_END, "q011_painting_END", 0, 1, false},
        // The school's good ending is built: the beaten scissor woman opens it.
        {kv_object::nenm_009_scissorwoman, kv_object::q007_goodending, "q007_goodending", 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        B("instance_destroy", {kv_object::o_card_map});
        QVObjectBase* f = Make(c.object, 0, 0);
        ASSERT_NE(f, nullptr);
        kiv::Var(f, kv_self::enemy_health.id) = 0;
        B("instance_destroy", {c.object});
        EXPECT_EQ(Count(c.follow_up), c.made);
        EXPECT_EQ(kv_pending::IsReported(c.name), c.pending);
        EXPECT_EQ(Count(kv_object::o_card_map), c.maps);
    }
}

// The two pictures a layer alternates between (a breath, a twitch) are one
// creature: one drawing of the enemy sheet, each frame its own pose of it.
TEST(EnemyRosterPictures, TheTwoPicturesALayerAlternatesAreOneDrawingPosedApart) {
    KvData::Manifest m;
    ASSERT_TRUE(KvData::ReadManifest(KV_SOURCE_DIR "/content/game.kvm", m)) << m.error;
    ASSERT_GT(m.spriteTable.size(), 105u);
    const KvData::SpriteDesc& sheet = m.spriteTable[105];
    const std::set<std::pair<int, int>> pairs = AlternatingEnemyPictures();
    ASSERT_FALSE(pairs.empty());
    for (const auto& [first, second] : pairs) {
        const KvData::FramePicture* a = KvData::FramePictureOf(sheet, first);
        const KvData::FramePicture* b = KvData::FramePictureOf(sheet, second);
        ASSERT_NE(a, nullptr) << "picture " << first << " is drawn from no file";
        ASSERT_NE(b, nullptr) << "picture " << second << " is drawn from no file";
        EXPECT_EQ(a->file, b->file) << "pictures " << first << " and " << second << " are two drawings";
        EXPECT_NE(KvData::FramePose(*a, first), KvData::FramePose(*b, second))
            << "pictures " << first << " and " << second << " show one pose";
    }
}

}  // namespace
}  // namespace enemy_roster_test
