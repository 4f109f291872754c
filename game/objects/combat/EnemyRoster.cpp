// The enemy roster's records, the shared set-up that runs one of them, the
// cards' own statements at their places in it, and the Destroy variants.
#include "game/objects/combat/EnemyRoster.h"

#include "game/PendingReport.h"
#include "game/ProgressTokens.h"
#include "game/objects/event_flow/Investigating.h"
#include "runtime/rooms/ObjectDefinition.h"
#include "runtime/rooms/ObjectTable.h"

namespace kv_combat {

namespace roster {

kiv::Value Texts(const VariableRef* array) { return kiv::TargetVar(kv_object::_transl, array->id, false).get(); }

// 002: the character of portrait 158 meets the rioter with a switchblade.
bool UsesPortrait158([[maybe_unused]] kiv::Frame& frame) { return Eq(G(char_portrait), 158); }
// 048, 049: the run variant of seed code 5 dresses the hunters alike.
bool UsesSeedFive([[maybe_unused]] kiv::Frame& frame) { return Eq(G(seedcode), 5); }

// 006: the party's allies add to the second attacker's damage.
void Extra006(kiv::Frame& frame, SetUpStage stage) {
    if (stage == SetUpStage::AfterMoves) Self(enemy_penalty).set(1, 0, Self(enemy_penalty)[1][0] + G(allies));
}
// 015: the janitor mystery's closing fight and its two story moves.
void Extra015(kiv::Frame& frame, SetUpStage stage) {
    if (stage != SetUpStage::AfterReward) return;
    G(mystery_end_choice) = 0;
    Self(combat_specialmoves).set(0, 1);
    Self(combat_specialmoves).set(1, 1);
}
// 019: every stalker card the player holds makes her hits harder.
void Extra019(kiv::Frame& frame, SetUpStage stage) {
    if (stage == SetUpStage::AfterReward) Self(enemy_penalty).set(0, 0, Self(enemy_penalty)[0][0] + G(status_stalker));
}
// 020: with the achievement of (2, 0) recorded in an earlier run, the whole
// box cutter, and with the dog one use more of it.
void Extra020(kiv::Frame& frame, SetUpStage stage) {
    if (stage != SetUpStage::AfterReward) return;
    if (Eq(G(achiev)[2][0], Str(kv_token::kAchiev[2][0]))) {
        kiv::Value name = Texts(&kv_self::trnsl_boxcutter)[0];
        Script(newcombat_rewardsystem, Str("item"), name, 63, Str("item"), name, 63);
        if (Gt(G(ally_dog), 0)) G(state_boxcutter) += 1;
    }
}
// 024, 027: the crimson mystery's two fights tell its end which was fought.
void Extra024([[maybe_unused]] kiv::Frame& frame, SetUpStage stage) {
    if (stage == SetUpStage::BeforeTexts) G(mystery_end_choice) = 1;
}
void Extra027([[maybe_unused]] kiv::Frame& frame, SetUpStage stage) {
    if (stage == SetUpStage::BeforeTexts) G(mystery_end_choice) = 0;
}
// 041, 043: the action wheel's spiritual style offers "RAMBLING".
void ExtraRambling(kiv::Frame& frame, SetUpStage stage) {
    if (stage == SetUpStage::AfterMoves) Self(combat_specialmoves).set(0, 3);
}
// 044: its special picture set with the older three-value call, last.
void Extra044(kiv::Frame& frame, SetUpStage stage) {
    if (stage == SetUpStage::AfterMoves) Script(newcombat_specialsprite, 92, 92, 30);
}
// 050: the household mystery's closing fight and its "SACRIFICE" moves.
void Extra050(kiv::Frame& frame, SetUpStage stage) {
    if (stage != SetUpStage::AfterReward) return;
    G(mystery_end_choice) = 1;
    Self(combat_specialmoves).set(0, 2);
    Self(combat_specialmoves).set(1, 2);
}
// 053, 054, 055: meeting one of the three darkens the town.
void ExtraDoomed(kiv::Frame& frame, SetUpStage stage) {
    if (stage != SetUpStage::AfterMoves) return;
    Script(log, Texts(&kv_self::e00_text)[8]);
    Script(doom_add, 3);
}
// 070, 071, 083, 084: the ending the fight stands for.
void Extra070([[maybe_unused]] kiv::Frame& frame, SetUpStage stage) {
    if (stage == SetUpStage::Last) G(mystery_end_choice) = 1;
}
void Extra071([[maybe_unused]] kiv::Frame& frame, SetUpStage stage) {
    if (stage == SetUpStage::Last) G(mystery_end_choice) = 2;
}
void Extra083([[maybe_unused]] kiv::Frame& frame, SetUpStage stage) {
    if (stage == SetUpStage::Last) G(mystery_end_choice) = 1;
}
void Extra084([[maybe_unused]] kiv::Frame& frame, SetUpStage stage) {
    if (stage == SetUpStage::Last) G(mystery_end_choice) = 0;
}
// 072: the priest's strength, no ending chosen yet, the "PRIEST" move.
void Extra072(kiv::Frame& frame, SetUpStage stage) {
    if (stage == SetUpStage::AfterTexts) {
        Self(priest_hp) = 20;
        G(mystery_end_choice) = 0;
    }
    if (stage == SetUpStage::AfterReward) Self(combat_specialmoves).set(1, 3);
}

constexpr Reward kNone = {"", "", nullptr, 0};

// The second forms: only texts, reward and art are read from them.
const RosterEnemy kRioter158 = {
    2, kv_object::nenm_002_rioter, 2, &kv_self::e02, &kv_self::e02_setup, &kv_self::e02_telegraph,
    true, true, kv_object::stat_022_burn, "injury", {"item", "", &kv_self::trnsl_switchblade, 312},
    {"item", "", &kv_self::trnsl_switchblade, 312},
    8, {141, 141, 27, 0, 0, 30, 0, 0, 30}, {141, 141, 27, 0, 0, 30, 0, 0, 30}, {0, -1, 20}, {0, 0, 20},
    {false, false, false, false}, false, SubtitleForm::Empty, nullptr, DefeatForm::None, -1, -1, false, false,
    nullptr, nullptr, nullptr};
const RosterEnemy kHunterASeedFive = {
    48, kv_object::nenm_048_culthuntera, 48, &kv_self::ex01, &kv_self::ex01_setup, &kv_self::ex01_telegraph,
    false, false, -1, "nothing", kNone, kNone,
    1, {140, 140, 22, 0, 0, 30, 0, 0, 30}, {140, 140, 22, 0, 0, 30, 0, 0, 30}, {0, -1, 32}, {-50, -50, 20},
    {false, false, false, false}, false, SubtitleForm::Empty, nullptr, DefeatForm::None, -1, -1, false, false,
    nullptr, nullptr, nullptr};
const RosterEnemy kHunterBSeedFive = {
    49, kv_object::nenm_049_culthunterb, 49, &kv_self::ex01, &kv_self::ex01_setup, &kv_self::ex01_telegraph,
    true, false, -1, "nothing", {"item", "", &kv_self::trnsl_huntingrifle, 156},
    {"item", "", &kv_self::trnsl_huntingrifle, 156},
    1, {140, 140, 22, 0, 0, 30, 0, 0, 30}, {140, 140, 22, 0, 0, 30, 0, 0, 30}, {0, -1, 32}, {-50, -50, 20},
    {false, false, false, false}, false, SubtitleForm::Empty, nullptr, DefeatForm::None, -1, -1, false, false,
    nullptr, nullptr, nullptr};

// One record per card, in card order. Columns: card, object, my_number,
// texts; escape, strong attacks, dealt card and kind, reward, reward with
// the dog or the pickpocket; background, layers, special layers, slides;
// waves, story fight, subtitle, Destroy variant and follow-ups, older set-up,
// own special pictures, own statements, second form.
const RosterEnemy kRoster[] = {
    {1, kv_object::nenm_001_ribcagewoman, 1, &kv_self::e01, &kv_self::e01_setup, &kv_self::e01_telegraph,
     true, true, -1, "nothing", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     0, {12, 13, 17, 0, 0, 30, 0, 0, 30}, {12, 69, 15, 0, 0, 30, 0, 0, 30}, {0, -1, 20}, {0, 0, 20},
     {false, false, false, false}, false, SubtitleForm::Empty, nullptr, DefeatForm::None, -1, -1, false, false, nullptr, nullptr, nullptr},
    {2, kv_object::nenm_002_rioter, 2, &kv_self::e02, &kv_self::e02_setup, &kv_self::e02_telegraph,
     true, true, kv_object::stat_022_burn, "injury", {"item", "", &kv_self::trnsl_prescription, 159}, {"item", "", &kv_self::trnsl_prescription, 159},
     8, {21, 21, 27, 0, 0, 30, 0, 0, 30}, {21, 21, 27, 0, 0, 30, 0, 0, 30}, {0, -1, 20}, {0, 0, 20},
     {false, false, false, false}, false, SubtitleForm::Empty, nullptr, DefeatForm::None, -1, -1, false, false, nullptr, UsesPortrait158, &kRioter158},
    {3, kv_object::nenm_003_bloodsucker, 3, &kv_self::e03, &kv_self::e03_setup, &kv_self::e03_telegraph,
     true, true, kv_object::stat_009_tornmuscle, "injury", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     16, {47, 47, 27, 56, 56, 30, 0, 0, 30}, {47, 47, 17, 56, 56, 30, 0, 0, 30}, {0, -1, 17}, {0, 1, 22},
     {false, false, false, false}, false, SubtitleForm::Empty, nullptr, DefeatForm::None, -1, -1, false, false, nullptr, nullptr, nullptr},
    {4, kv_object::nenm_004_obsessedman, 4, &kv_self::e04, &kv_self::e04_setup, &kv_self::e04_telegraph,
     true, false, -1, "nothing", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     8, {33, 34, 20, 0, 0, 30, 0, 0, 30}, {33, 34, 20, 0, 0, 30, 0, 0, 30}, {0, 1, 20}, {0, 0, 20},
     {false, false, false, false}, false, SubtitleForm::Empty, nullptr, DefeatForm::None, -1, -1, false, false, nullptr, nullptr, nullptr},
    {5, kv_object::nenm_005_headlessstudent, 5, &kv_self::e05, &kv_self::e05_setup, &kv_self::e05_telegraph,
     true, false, -1, "nothing", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     7, {42, 42, 17, 0, 0, 30, 0, 0, 30}, {42, 42, 15, 0, 0, 30, 0, 0, 30}, {0, -1, 20}, {0, 0, 20},
     {false, false, false, false}, false, SubtitleForm::Empty, nullptr, DefeatForm::None, -1, -1, false, false, nullptr, nullptr, nullptr},
    {6, kv_object::nenm_006_canus, 6, &kv_self::e06, &kv_self::e06_setup, &kv_self::e06_telegraph,
     true, false, -1, "nothing", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     5, {26, 26, 17, 0, 0, 30, 0, 0, 30}, {26, 26, 15, 0, 0, 30, 0, 0, 30}, {0, -1, 20}, {0, 0, 20},
     {false, true, false, false}, false, SubtitleForm::Empty, nullptr, DefeatForm::None, -1, -1, false, false, Extra006, nullptr, nullptr},
    {7, kv_object::nenm_007_holeriddenthing, 7, &kv_self::e07, &kv_self::e07_setup, &kv_self::e07_telegraph,
     true, true, kv_object::stat_004_holes, "injury", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     20, {37, 38, 27, 0, 0, 30, 0, 0, 30}, {37, 38, 15, 0, 0, 30, 0, 0, 30}, {0, -1, 20}, {0, 0, 20},
     {false, false, false, false}, false, SubtitleForm::Empty, nullptr, DefeatForm::None, -1, -1, false, false, nullptr, nullptr, nullptr},
    {8, kv_object::nenm_008_leechgirl, 8, &kv_self::e08, &kv_self::e08_setup, &kv_self::e08_telegraph,
     true, true, kv_object::stat_010_leeches, "injury", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     0, {6, 7, 17, 8, 8, 17, 0, 0, 30}, {6, 7, 17, 8, 8, 17, 0, 0, 30}, {0, -1, 20}, {0, -1, 20},
     {false, false, true, false}, false, SubtitleForm::Empty, nullptr, DefeatForm::None, -1, -1, false, false, nullptr, nullptr, nullptr},
    {9, kv_object::nenm_009_scissorwoman, 9, &kv_self::e09, &kv_self::e09_setup, &kv_self::e09_telegraph,
     false, true, kv_object::stat_015_slitmouth, "injury", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     14, {17, 17, 0, 19, 20, 19, 0, 0, 30}, {18, 18, 0, 19, 20, 19, 0, 0, 30}, {0, -1, 21}, {0, 1, 17},
     {false, false, false, false}, false, SubtitleForm::Empty, nullptr, DefeatForm::Beaten, kv_object::q007_goodending, -1, false, false, nullptr, nullptr, nullptr},
    {10, kv_object::nenm_010_tatoru, 10, &kv_self::e10, &kv_self::e10_setup, &kv_self::e10_telegraph,
     true, true, kv_object::stat_022_burn, "injury", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     0, {10, 11, 17, 0, 0, 30, 0, 0, 30}, {10, 11, 13, 0, 0, 30, 0, 0, 30}, {0, -1, 20}, {0, 0, 20},
     {false, true, false, false}, false, SubtitleForm::Empty, nullptr, DefeatForm::None, -1, -1, false, false, nullptr, nullptr, nullptr},
    {11, kv_object::nenm_011_bloatedswimmer, 11, &kv_self::e11, &kv_self::e11_setup, &kv_self::e11_telegraph,
     true, false, -1, "nothing", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     17, {29, 29, 30, 0, 0, 30, 0, 0, 30}, {29, 29, 30, 0, 0, 30, 0, 0, 30}, {0, -1, 20}, {0, 0, 20},
     {false, false, false, false}, false, SubtitleForm::Empty, nullptr, DefeatForm::None, -1, -1, false, false, nullptr, nullptr, nullptr},
    {12, kv_object::nenm_012_apartmentstalker, 12, &kv_self::e12, &kv_self::e12_setup, &kv_self::e12_telegraph,
     true, false, -1, "nothing", {"item", "", &kv_self::trnsl_baseballbat, 74}, {"item", "", &kv_self::trnsl_baseballbat, 74},
     22, {79, 93, 27, 0, 0, 30, 0, 0, 30}, {79, 93, 15, 0, 0, 30, 0, 0, 30}, {0, -1, 20}, {0, 0, 20},
     {false, false, false, false}, false, SubtitleForm::Empty, nullptr, DefeatForm::None, -1, -1, false, false, nullptr, nullptr, nullptr},
    {13, kv_object::nenm_013_toiletghost, 13, &kv_self::e13, &kv_self::e13_setup, &kv_self::e13_telegraph,
     true, true, -1, "nothing", {"item", "", &kv_self::trnsl_corpsedust, 155}, {"item", "", &kv_self::trnsl_corpsedust, 155},
     6, {138, 138, 100, 0, 0, 30, 0, 0, 30}, {138, 138, 100, 0, 0, 30, 0, 0, 30}, {0, -1, 20}, {0, 0, 20},
     {false, true, false, false}, false, SubtitleForm::Empty, nullptr, DefeatForm::None, -1, -1, false, false, nullptr, nullptr, nullptr},
    {14, kv_object::nenm_014_animatedhead, 14, &kv_self::e14, &kv_self::e14_setup, &kv_self::e14_telegraph,
     true, false, -1, "nothing", {"item", "", &kv_self::trnsl_blackhair, 246}, {"item", "", &kv_self::trnsl_blackhair, 246},
     19, {39, 39, 49, 0, 0, 30, 0, 0, 30}, {39, 39, 49, 0, 0, 30, 0, 0, 30}, {0, 1, 20}, {0, 0, 20},
     {false, false, false, false}, false, SubtitleForm::Empty, nullptr, DefeatForm::None, -1, -1, false, false, nullptr, nullptr, nullptr},
    {15, kv_object::nenm_015_janitorboss, 15, &kv_self::e15, &kv_self::e15_setup, &kv_self::e15_telegraph,
     false, true, -1, "nothing", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     15, {23, 68, 17, 0, 0, 30, 0, 0, 30}, {23, 68, 13, 0, 0, 30, 0, 0, 30}, {0, -1, 21}, {0, 0, 20},
     {false, false, false, false}, true, SubtitleForm::Empty, nullptr, DefeatForm::Always, kv_object::q001_janitor_endnormal, -1, false, false, Extra015, nullptr, nullptr},
    {16, kv_object::nenm_016_cultdeliquent, 16, &kv_self::e16, &kv_self::e16_setup, &kv_self::e16_telegraph,
     true, false, -1, "nothing", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     2, {35, 36, 27, 0, 0, 30, 0, 0, 30}, {35, 36, 15, 0, 0, 30, 0, 0, 30}, {0, -1, 20}, {0, 0, 20},
     {false, false, false, false}, false, SubtitleForm::Empty, nullptr, DefeatForm::None, -1, -1, false, false, nullptr, nullptr, nullptr},
    {17, kv_object::nenm_017_magician, 17, &kv_self::e17, &kv_self::e17_setup, &kv_self::e17_telegraph,
     true, true, -1, "nothing", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     0, {9, 9, 17, 0, 0, 30, 0, 0, 30}, {9, 9, 17, 0, 0, 30, 0, 0, 30}, {0, -1, 20}, {0, 0, 20},
     {false, false, false, false}, false, SubtitleForm::Empty, nullptr, DefeatForm::None, -1, -1, false, false, nullptr, nullptr, nullptr},
    {18, kv_object::nenm_018_dreamdevourer, 18, &kv_self::e18, &kv_self::e18_setup, &kv_self::e18_telegraph,
     false, true, -1, "nothing", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     27, {71, 72, 25, 70, 73, 20, 0, 0, 30}, {71, 72, 25, 70, 73, 20, 0, 0, 30}, {0, -1, 35}, {0, -1, 32},
     {false, true, true, false}, true, SubtitleForm::Empty, nullptr, DefeatForm::Beaten, kv_object::q004_coma_END, -1, false, false, nullptr, nullptr, nullptr},
    {19, kv_object::nenm_019_stalkergirl, 19, &kv_self::e19, &kv_self::e19_setup, &kv_self::e19_telegraph,
     true, false, -1, "nothing", {"item", "", &kv_self::trnsl_occultdiary, 307}, {"item", "", &kv_self::trnsl_occultdiary, 307},
     14, {78, 96, 27, 0, 0, 30, 0, 0, 30}, {78, 96, 15, 0, 0, 30, 0, 0, 30}, {0, -1, 20}, {0, 0, 20},
     {false, false, false, false}, false, SubtitleForm::Empty, nullptr, DefeatForm::None, -1, -1, false, false, Extra019, nullptr, nullptr},
    {20, kv_object::nenm_020_youngwitch, 20, &kv_self::e20, &kv_self::e20_setup, &kv_self::e20_telegraph,
     true, true, kv_object::stat_008_badlybleeding, "injury", {"item", "", &kv_self::trnsl_boxcutterbroken, 66}, {"item", "", &kv_self::trnsl_boxcutterbroken, 66},
     7, {31, 32, 27, 0, 0, 30, 0, 0, 30}, {31, 32, 15, 0, 0, 30, 0, 0, 30}, {0, -1, 20}, {0, 0, 20},
     {false, false, false, false}, false, SubtitleForm::Empty, nullptr, DefeatForm::None, -1, -1, false, false, Extra020, nullptr, nullptr},
    {21, kv_object::nenm_021_ghoul, 21, &kv_self::e21, &kv_self::e21_setup, &kv_self::e21_telegraph,
     true, false, -1, "nothing", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     1, {1, 2, 17, 0, 0, 30, 0, 0, 30}, {1, 2, 17, 0, 0, 30, 0, 0, 30}, {0, -1, 20}, {0, 0, 20},
     {false, false, false, false}, false, SubtitleForm::Empty, nullptr, DefeatForm::None, -1, -1, false, false, nullptr, nullptr, nullptr},
    {22, kv_object::nenm_022_rumughost, 22, &kv_self::e22, &kv_self::e22_setup, &kv_self::e22_telegraph,
     true, true, -1, "nothing", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     20, {5, 5, 30, 0, 0, 30, 0, 0, 30}, {5, 5, 30, 0, 0, 30, 0, 0, 30}, {0, -1, 20}, {0, 0, 20},
     {false, true, false, false}, false, SubtitleForm::Empty, nullptr, DefeatForm::None, -1, -1, false, false, nullptr, nullptr, nullptr},
    {23, kv_object::nenm_023_aspiringmodel, 23, &kv_self::e23, &kv_self::e23_setup, &kv_self::e23_telegraph,
     true, false, -1, "nothing", {"item", "", &kv_self::trnsl_luckyearrings, 146}, {"item", "", &kv_self::trnsl_luckyearrings, 146},
     1, {14, 14, 27, 15, 15, 30, 16, 16, 30}, {14, 14, 27, 15, 15, 30, 16, 16, 30}, {0, -1, 20}, {0, -1, 20},
     {false, false, true, false}, false, SubtitleForm::Empty, nullptr, DefeatForm::None, -1, -1, false, false, nullptr, nullptr, nullptr},
    {24, kv_object::nenm_024_akamanto, 24, &kv_self::e24, &kv_self::e24_setup, &kv_self::e24_telegraph,
     false, true, -1, "nothing", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     6, {27, 27, 27, 16, 16, 30, 0, 0, 30}, {27, 27, 27, 16, 16, 30, 0, 0, 30}, {0, -1, 20}, {0, -1, 20},
     {false, false, false, false}, true, SubtitleForm::Empty, nullptr, DefeatForm::Beaten, kv_object::q009_crimson_END, -1, false, false, Extra024, nullptr, nullptr},
    {25, kv_object::nenm_025_kinokogatherer, 25, &kv_self::e25, &kv_self::e25_setup, &kv_self::e25_telegraph,
     true, false, -1, "nothing", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     11, {40, 40, 27, 0, 0, 30, 0, 0, 30}, {40, 40, 15, 0, 0, 30, 0, 0, 30}, {0, -1, 20}, {0, 0, 20},
     {false, false, false, false}, false, SubtitleForm::Empty, nullptr, DefeatForm::None, -1, -1, false, false, nullptr, nullptr, nullptr},
    {26, kv_object::nenm_026_forgottenspecimen, 26, &kv_self::e26, &kv_self::e26_setup, &kv_self::e26_telegraph,
     true, true, kv_object::stat_002_concussion, "injury", {"item", "", &kv_self::trnsl_lumpofflesh, 186}, {"item", "", &kv_self::trnsl_lumpofflesh, 186},
     3, {41, 41, 30, 87, 87, 30, 0, 0, 30}, {41, 41, 30, 87, 87, 30, 0, 0, 30}, {0, -1, 20}, {0, 0, 20},
     {false, true, false, false}, false, SubtitleForm::Empty, nullptr, DefeatForm::None, -1, -1, false, false, nullptr, nullptr, nullptr},
    {27, kv_object::nenm_027_akamantotrueform, 27, &kv_self::e27, &kv_self::e27_setup, &kv_self::e27_telegraph,
     false, true, -1, "nothing", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     13, {50, 50, 27, 51, 51, 30, 49, 49, 30}, {50, 50, 27, 51, 15, 30, 49, 49, 30}, {0, 0, 20}, {0, -1, 20},
     {false, true, false, false}, true, SubtitleForm::Empty, nullptr, DefeatForm::Beaten, kv_object::q009_crimson_END, -1, false, false, Extra027, nullptr, nullptr},
    {28, kv_object::nenm_028_bloatedteacher, 28, &kv_self::e28, &kv_self::e28_setup, &kv_self::e28_telegraph,
     true, true, kv_object::stat_021_bloated, "injury", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     17, {74, 75, 24, 0, 0, 30, 0, 0, 30}, {77, 77, 15, 0, 0, 30, 0, 0, 30}, {0, -1, 20}, {0, 0, 20},
     {false, false, false, false}, false, SubtitleForm::Empty, nullptr, DefeatForm::None, -1, -1, false, false, nullptr, nullptr, nullptr},
    {29, kv_object::nenm_029_scissorwomanhalf, 29, &kv_self::e29, &kv_self::e29_setup, &kv_self::e29_telegraph,
     false, true, kv_object::stat_015_slitmouth, "injury", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     14, {76, 76, 0, 19, 20, 19, 0, 0, 30}, {76, 76, 0, 19, 20, 19, 0, 0, 30}, {0, -1, 21}, {0, 1, 17},
     {false, false, false, false}, false, SubtitleForm::Empty, nullptr, DefeatForm::Beaten, kv_object::o_quest_007_end, -1, false, false, nullptr, nullptr, nullptr},
    {30, kv_object::nenm_030_infestedgirl, 30, &kv_self::e30, &kv_self::e30_setup, &kv_self::e30_telegraph,
     true, true, -1, "nothing", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     0, {66, 67, 17, 0, 0, 30, 0, 0, 30}, {66, 67, 17, 8, 8, 30, 0, 0, 30}, {0, -1, 20}, {0, -1, 20},
     {false, false, false, false}, false, SubtitleForm::Empty, nullptr, DefeatForm::None, -1, -1, false, false, nullptr, nullptr, nullptr},
    {31, kv_object::nenm_031_magicianglitched, 31, &kv_self::e31, &kv_self::e31_setup, &kv_self::e31_telegraph,
     true, false, -1, "nothing", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     5, {124, 124, 30, 0, 0, 30, 0, 0, 30}, {124, 124, 30, 0, 0, 30, 0, 0, 30}, {0, 0, 32}, {0, 0, 20},
     {false, false, false, false}, false, SubtitleForm::Empty, nullptr, DefeatForm::None, -1, -1, false, false, nullptr, nullptr, nullptr},
    {32, kv_object::nenm_032_janedoe, 32, &kv_self::e32, &kv_self::e32_setup, &kv_self::e32_telegraph,
     true, false, -1, "nothing", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     27, {65, 65, 17, 0, 0, 30, 0, 0, 30}, {65, 65, 17, 0, 0, 30, 0, 0, 30}, {0, -1, 20}, {0, 0, 20},
     {false, true, false, false}, false, SubtitleForm::Empty, nullptr, DefeatForm::None, -1, -1, false, false, nullptr, nullptr, nullptr},
    {33, kv_object::nenm_033_dimensionalhound, 33, &kv_self::e33, &kv_self::e33_setup, &kv_self::e33_telegraph,
     true, true, -1, "nothing", {"nothing", "", nullptr, 0}, {"nothing", "", nullptr, 0},
     13, {94, 94, 30, 0, 0, 30, 0, 0, 30}, {94, 94, 30, 0, 0, 30, 0, 0, 30}, {0, -1, 20}, {0, 0, 20},
     {false, true, false, false}, false, SubtitleForm::Kept, nullptr, DefeatForm::None, -1, -1, true, false, nullptr, nullptr, nullptr},
    {34, kv_object::nenm_034_doppelgaenger, 1, &kv_self::e01, &kv_self::e01_setup, &kv_self::e01_telegraph,
     true, true, -1, "nothing", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     0, {12, 13, 17, 0, 0, 30, 0, 0, 30}, {12, 69, 15, 0, 0, 30, 0, 0, 30}, {0, -1, 20}, {0, 0, 20},
     {false, false, false, false}, false, SubtitleForm::Kept, nullptr, DefeatForm::None, -1, -1, true, false, nullptr, nullptr, nullptr},
    {35, kv_object::nenm_035_vampiremother, 1, &kv_self::e01, &kv_self::e01_setup, &kv_self::e01_telegraph,
     true, true, -1, "nothing", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     0, {12, 13, 17, 0, 0, 30, 0, 0, 30}, {12, 69, 15, 0, 0, 30, 0, 0, 30}, {0, -1, 20}, {0, 0, 20},
     {false, false, false, false}, false, SubtitleForm::Kept, nullptr, DefeatForm::None, -1, -1, true, false, nullptr, nullptr, nullptr},
    {36, kv_object::nenm_036_twistedcorpse, 36, &kv_self::e36, &kv_self::e36_setup, &kv_self::e36_telegraph,
     true, true, -1, "nothing", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     22, {52, 91, 30, 0, 0, 30, 0, 0, 30}, {52, 91, 30, 0, 0, 30, 0, 0, 30}, {0, -1, 27}, {0, 0, 20},
     {false, false, false, false}, false, SubtitleForm::Empty, nullptr, DefeatForm::None, -1, -1, false, false, nullptr, nullptr, nullptr},
    {37, kv_object::nenm_037_painelemental, 37, &kv_self::e37, &kv_self::e37_setup, &kv_self::e37_telegraph,
     true, true, -1, "nothing", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     23, {54, 132, 17, 0, 0, 30, 0, 0, 30}, {54, 132, 10, 0, 0, 30, 0, 0, 30}, {0, 0, 20}, {0, 0, 20},
     {false, true, false, false}, false, SubtitleForm::Kept, nullptr, DefeatForm::None, -1, -1, false, false, nullptr, nullptr, nullptr},
    {38, kv_object::nenm_038_maddoctor, 1, &kv_self::e01, &kv_self::e01_setup, &kv_self::e01_telegraph,
     true, true, -1, "nothing", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     0, {12, 13, 17, 0, 0, 30, 0, 0, 30}, {12, 69, 15, 0, 0, 30, 0, 0, 30}, {0, -1, 20}, {0, 0, 20},
     {false, false, false, false}, false, SubtitleForm::Kept, nullptr, DefeatForm::None, -1, -1, true, false, nullptr, nullptr, nullptr},
    {39, kv_object::nenm_039_classof1982, 39, &kv_self::e39, &kv_self::e39_setup, &kv_self::e39_telegraph,
     true, true, -1, "nothing", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     23, {59, 60, 17, 0, 0, 30, 0, 0, 30}, {59, 60, 15, 0, 0, 30, 0, 0, 30}, {0, -1, 20}, {0, 0, 20},
     {false, false, false, false}, false, SubtitleForm::Empty, nullptr, DefeatForm::None, -1, -1, false, false, nullptr, nullptr, nullptr},
    {40, kv_object::nenm_040_lumpyofficer, 40, &kv_self::e40, &kv_self::e40_setup, &kv_self::e40_telegraph,
     true, true, -1, "nothing", {"item", "", &kv_self::trnsl_handcuffs, 298}, {"item", "", &kv_self::trnsl_policerevolver, 50},
     1, {61, 62, 30, 0, 0, 30, 0, 0, 30}, {61, 62, 30, 0, 0, 30, 0, 0, 30}, {0, -1, 20}, {0, 0, 20},
     {false, false, false, false}, false, SubtitleForm::Empty, nullptr, DefeatForm::None, -1, -1, false, false, nullptr, nullptr, nullptr},
    {41, kv_object::nenm_041_dollnurse, 41, &kv_self::e41, &kv_self::e41_setup, &kv_self::e41_telegraph,
     true, false, kv_object::stat_018_paranoia, "injury", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     7, {82, 83, 22, 0, 0, 30, 0, 0, 30}, {82, 83, 22, 0, 0, 30, 0, 0, 30}, {0, -1, 32}, {0, 0, 20},
     {false, false, false, false}, false, SubtitleForm::Empty, nullptr, DefeatForm::None, -1, -1, false, false, ExtraRambling, nullptr, nullptr},
    {42, kv_object::nenm_042_burningman, 42, &kv_self::e42, &kv_self::e42_setup, &kv_self::e42_telegraph,
     true, true, kv_object::stat_022_burn, "injury", {"item", "", &kv_self::trnsl_corpsedust, 155}, {"item", "", &kv_self::trnsl_corpsedust, 155},
     23, {90, 90, 30, 89, 89, 30, 88, 88, 30}, {90, 90, 30, 89, 89, 30, 88, 88, 30}, {0, -1, 32}, {0, -1, 20},
     {false, true, false, true}, false, SubtitleForm::Empty, nullptr, DefeatForm::None, -1, -1, false, false, nullptr, nullptr, nullptr},
    {43, kv_object::nenm_043_cultmember, 43, &kv_self::e43, &kv_self::e43_setup, &kv_self::e43_telegraph,
     true, false, -1, "nothing", {"item", "", &kv_self::trnsl_cursedstatuette, 141}, {"item", "", &kv_self::trnsl_cursedstatuette, 141},
     19, {84, 84, 30, 0, 0, 30, 0, 0, 30}, {84, 84, 30, 0, 0, 30, 0, 0, 30}, {0, -1, 20}, {0, 0, 20},
     {false, false, false, false}, false, SubtitleForm::Empty, nullptr, DefeatForm::None, -1, -1, false, false, ExtraRambling, nullptr, nullptr},
    {44, kv_object::nenm_044_scissorwomanburn, 44, &kv_self::e44, &kv_self::e44_setup, &kv_self::e44_telegraph,
     false, true, -1, "nothing", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     14, {92, 92, 30, 19, 20, 19, 88, 88, 30}, {0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, -1, 21}, {0, -1, 17},
     {false, false, false, true}, false, SubtitleForm::Empty, nullptr, DefeatForm::Beaten, kv_object::o_quest_007_end, -1, false, true, Extra044, nullptr, nullptr},
    {45, kv_object::nenm_045_brapmonster, 45, &kv_self::e45, &kv_self::e45_setup, &kv_self::e45_telegraph,
     true, false, -1, "nothing", {"item", "", &kv_self::trnsl_shovel, 252}, {"item", "", &kv_self::trnsl_shovel, 252},
     26, {95, 107, 35, 0, 0, 30, 0, 0, 30}, {12, 13, 15, 0, 0, 30, 0, 0, 30}, {0, 1, 39}, {0, 0, 20},
     {false, false, false, false}, false, SubtitleForm::Empty, nullptr, DefeatForm::None, -1, -1, false, false, nullptr, nullptr, nullptr},
    {46, kv_object::nenm_046_maru, 46, &kv_self::e46, &kv_self::e46_setup, &kv_self::e46_telegraph,
     false, false, -1, "nothing", {"", "", nullptr, 0}, {"item", "", &kv_self::trnsl_straightrazor, 175},
     24, {98, 99, 22, 0, 0, 30, 0, 0, 30}, {98, 99, 22, 0, 0, 30, 0, 0, 30}, {0, -1, 32}, {0, 0, 20},
     {false, false, false, false}, false, SubtitleForm::Own, &kv_self::e46_subtitle, DefeatForm::None, -1, -1, false, false, nullptr, nullptr, nullptr},
    {47, kv_object::nenm_047_sweatyassailant, 47, &kv_self::e47, &kv_self::e47_setup, &kv_self::e47_telegraph,
     false, true, kv_object::stat_036_drenched, "injury", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     0, {100, 101, 22, 16, 16, 30, 0, 0, 30}, {100, 101, 22, 16, 16, 30, 0, 0, 30}, {0, -1, 32}, {-50, -50, 20},
     {false, false, false, false}, false, SubtitleForm::Empty, nullptr, DefeatForm::None, -1, -1, false, false, nullptr, nullptr, nullptr},
    {48, kv_object::nenm_048_culthuntera, 48, &kv_self::e48, &kv_self::e48_setup, &kv_self::e48_telegraph,
     false, false, -1, "nothing", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     23, {102, 102, 22, 0, 0, 30, 0, 0, 30}, {102, 102, 22, 0, 0, 30, 0, 0, 30}, {0, -1, 32}, {-50, -50, 20},
     {false, false, false, false}, false, SubtitleForm::Empty, nullptr, DefeatForm::None, -1, -1, false, false, nullptr, UsesSeedFive, &kHunterASeedFive},
    {49, kv_object::nenm_049_culthunterb, 49, &kv_self::e49, &kv_self::e49_setup, &kv_self::e49_telegraph,
     true, false, -1, "nothing", {"item", "", &kv_self::trnsl_huntingrifle, 156}, {"item", "", &kv_self::trnsl_huntingrifle, 156},
     14, {103, 103, 22, 0, 0, 30, 0, 0, 30}, {103, 103, 22, 0, 0, 30, 0, 0, 30}, {0, -1, 32}, {-50, -50, 20},
     {false, false, false, false}, false, SubtitleForm::Empty, nullptr, DefeatForm::None, -1, -1, false, false, nullptr, UsesSeedFive, &kHunterBSeedFive},
    {50, kv_object::nenm_050_ootarutheinnercoil, 50, &kv_self::e50, &kv_self::e50_setup, &kv_self::e50_telegraph,
     true, false, -1, "nothing", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     25, {104, 105, 22, 106, 106, 30, 0, 0, 30}, {104, 105, 22, 106, 106, 30, 0, 0, 30}, {0, -1, 32}, {0, 0, 30},
     {false, true, false, false}, true, SubtitleForm::Setup2, nullptr, DefeatForm::Beaten, kv_object::q005_household_endnormal, -1, false, false, Extra050, nullptr, nullptr},
    {51, kv_object::nenm_051_timewarper, 51, &kv_self::e51, &kv_self::e51_setup, &kv_self::e51_telegraph,
     true, false, kv_object::stat_018_paranoia, "injury", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     21, {108, 108, 22, 0, 0, 30, 0, 0, 30}, {0, 0, 22, 0, 0, 30, 0, 0, 30}, {0, 0, 32}, {0, 0, 20},
     {false, false, false, false}, false, SubtitleForm::Empty, nullptr, DefeatForm::None, -1, -1, false, false, nullptr, nullptr, nullptr},
    {52, kv_object::nenm_052_puppetmatron, 52, &kv_self::e52, &kv_self::e52_setup, &kv_self::e52_telegraph,
     true, false, -1, "nothing", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     21, {112, 113, 22, 0, 0, 30, 0, 0, 30}, {0, 0, 22, 0, 0, 30, 0, 0, 30}, {0, 0, 32}, {0, 0, 20},
     {false, false, false, false}, false, SubtitleForm::Empty, nullptr, DefeatForm::None, -1, -1, false, false, nullptr, nullptr, nullptr},
    {53, kv_object::nenm_053_heiress, 53, &kv_self::e53, &kv_self::e53_setup, &kv_self::e53_telegraph,
     false, true, -1, "nothing", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     14, {114, 115, 18, 116, 117, 18, 0, 0, 30}, {114, 115, 18, 116, 117, 18, 0, 0, 30}, {5, 4, 45}, {5, 4, 45},
     {false, false, true, false}, false, SubtitleForm::Setup4, nullptr, DefeatForm::None, -1, -1, false, false, ExtraDoomed, nullptr, nullptr},
    {54, kv_object::nenm_054_hawado, 54, &kv_self::e54, &kv_self::e54_setup, &kv_self::e54_telegraph,
     false, true, -1, "nothing", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     14, {118, 119, 18, 0, 0, 30, 0, 0, 30}, {118, 119, 18, 0, 0, 30, 0, 0, 30}, {0, -1, 45}, {0, -1, 45},
     {false, false, false, false}, false, SubtitleForm::Setup4, nullptr, DefeatForm::None, -1, -1, false, false, ExtraDoomed, nullptr, nullptr},
    {55, kv_object::nenm_055_sotomura, 55, &kv_self::e55, &kv_self::e55_setup, &kv_self::e55_telegraph,
     false, true, -1, "nothing", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     14, {120, 120, 18, 121, 121, 18, 0, 0, 30}, {120, 120, 18, 121, 121, 18, 0, 0, 30}, {0, -1, 20}, {0, -1, 20},
     {false, true, false, false}, false, SubtitleForm::Setup4, nullptr, DefeatForm::None, -1, -1, false, false, ExtraDoomed, nullptr, nullptr},
    {56, kv_object::nenm_056_pervertedinnkeeper, 56, &kv_self::e56, &kv_self::e56_setup, &kv_self::e56_telegraph,
     false, true, -1, "nothing", {"item", "", &kv_self::trnsl_karukosamask, 213}, {"item", "", &kv_self::trnsl_karukosamask, 213},
     14, {122, 122, 18, 123, 123, 18, 0, 0, 30}, {122, 122, 18, 123, 123, 18, 0, 0, 30}, {0, -1, 20}, {0, -1, 20},
     {false, false, true, false}, false, SubtitleForm::Setup4, nullptr, DefeatForm::None, -1, -1, false, false, nullptr, nullptr, nullptr},
    {57, kv_object::nenm_057_takashisan, 57, &kv_self::e57, &kv_self::e57_setup, &kv_self::e57_telegraph,
     false, true, -1, "nothing", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     28, {131, 135, 30, 0, 0, 18, 0, 0, 30}, {131, 131, 30, 0, 0, 18, 0, 0, 30}, {0, -1, 20}, {0, -1, 20},
     {false, false, false, false}, false, SubtitleForm::Own, &kv_self::e57_subtitle, DefeatForm::None, -1, -1, false, false, nullptr, nullptr, nullptr},
    {58, kv_object::nenm_058_horribleoldman, 58, &kv_self::e58, &kv_self::e58_setup, &kv_self::e58_telegraph,
     false, true, -1, "nothing", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     13, {133, 134, 13, 133, 134, 13, 0, 0, 30}, {133, 134, 13, 133, 134, 13, 0, 0, 30}, {0, -1, 20}, {0, -1, 20},
     {false, true, false, false}, true, SubtitleForm::Own, &kv_self::e58_subtitle, DefeatForm::Always, kv_object::q018_ending, -1, false, false, nullptr, nullptr, nullptr},
    {59, kv_object::nenm_059_somethingtrulyevil, 59, &kv_self::e59, &kv_self::e59_setup, &kv_self::e59_telegraph,
     false, true, -1, "nothing", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     29, {139, 139, 17, 0, 0, 30, 0, 0, 30}, {139, 139, 17, 0, 0, 30, 0, 0, 30}, {0, -1, 20}, {0, 0, 20},
     {false, true, false, false}, false, SubtitleForm::Own, &kv_self::e59_subtitle, DefeatForm::None, -1, -1, false, false, nullptr, nullptr, nullptr},
    {60, kv_object::nenm_060_maneatingplant, 60, &kv_self::e60, &kv_self::e60_setup, &kv_self::e60_telegraph,
     true, true, -1, "nothing", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     0, {142, 142, 17, 0, 0, 30, 0, 0, 30}, {142, 142, 17, 0, 0, 30, 0, 0, 30}, {0, -1, 20}, {0, 0, 20},
     {false, true, false, false}, false, SubtitleForm::Empty, nullptr, DefeatForm::None, -1, -1, false, false, nullptr, nullptr, nullptr},
    {61, kv_object::nenm_061_barkwoman, 61, &kv_self::e61, &kv_self::e61_setup, &kv_self::e61_telegraph,
     true, false, -1, "nothing", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     5, {143, 147, 17, 0, 0, 30, 0, 0, 30}, {143, 147, 17, 0, 0, 30, 0, 0, 30}, {0, -1, 20}, {0, 0, 20},
     {false, false, false, false}, false, SubtitleForm::Empty, nullptr, DefeatForm::None, -1, -1, false, false, nullptr, nullptr, nullptr},
    {62, kv_object::nenm_062_shirothegardener, 62, &kv_self::e62, &kv_self::e62_setup, &kv_self::e62_telegraph,
     false, false, kv_object::stat_015_slitmouth, "injury", {"", "", nullptr, 0}, {"item", "", &kv_self::trnsl_rustysickle, 299},
     31, {145, 145, 19, 146, 146, 19, 144, 144, 19}, {145, 145, 19, 146, 146, 19, 144, 144, 19}, {0, -1, 21}, {0, -1, 21},
     {false, false, true, false}, true, SubtitleForm::Own, &kv_self::e62_subtitle, DefeatForm::Own, -1, -1, false, false, nullptr, nullptr, nullptr},
    {63, kv_object::nenm_063_together, 63, &kv_self::e63, &kv_self::e63_setup, &kv_self::e63_telegraph,
     false, false, -1, "nothing", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     32, {158, 158, 17, 159, 159, 30, 160, 160, 30}, {158, 158, 17, 159, 159, 30, 160, 160, 30}, {0, 0, 20}, {0, -1, 20},
     {false, false, true, false}, true, SubtitleForm::Empty, nullptr, DefeatForm::Always, kv_object::q020_bulletin_END, -1, false, false, nullptr, nullptr, nullptr},
    {64, kv_object::nenm_064_stalkchan, 64, &kv_self::e64, &kv_self::e64_setup, &kv_self::e64_telegraph,
     true, false, -1, "nothing", {"item", "", &kv_self::trnsl_branch, 160}, {"item", "", &kv_self::trnsl_branch, 160},
     0, {149, 150, 17, 0, 0, 30, 0, 0, 30}, {149, 150, 17, 0, 0, 30, 0, 0, 30}, {0, -1, 20}, {0, 0, 20},
     {false, false, false, false}, false, SubtitleForm::Empty, nullptr, DefeatForm::None, -1, -1, false, false, nullptr, nullptr, nullptr},
    {65, kv_object::nenm_065_vengefulathlete, 65, &kv_self::e65, &kv_self::e65_setup, &kv_self::e65_telegraph,
     true, false, -1, "nothing", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     34, {151, 152, 17, 0, 0, 30, 0, 0, 30}, {151, 152, 17, 0, 0, 30, 0, 0, 30}, {0, -1, 20}, {0, 0, 20},
     {false, false, false, false}, false, SubtitleForm::Empty, nullptr, DefeatForm::None, -1, -1, false, false, nullptr, nullptr, nullptr},
    {66, kv_object::nenm_066_anatomyhorror, 66, &kv_self::e66, &kv_self::e66_setup, &kv_self::e66_telegraph,
     true, false, -1, "nothing", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     14, {153, 154, 17, 0, 0, 30, 0, 0, 30}, {153, 154, 17, 0, 0, 30, 0, 0, 30}, {0, -1, 20}, {0, 0, 20},
     {false, true, false, false}, false, SubtitleForm::Empty, nullptr, DefeatForm::None, -1, -1, false, false, nullptr, nullptr, nullptr},
    {67, kv_object::nenm_067_koiwoman, 67, &kv_self::e67, &kv_self::e67_setup, &kv_self::e67_telegraph,
     true, false, -1, "nothing", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     9, {155, 155, 17, 0, 0, 30, 0, 0, 30}, {155, 155, 17, 0, 0, 30, 0, 0, 30}, {0, -1, 20}, {0, 0, 20},
     {false, true, false, false}, false, SubtitleForm::Empty, nullptr, DefeatForm::None, -1, -1, false, false, nullptr, nullptr, nullptr},
    {68, kv_object::nenm_068_dreameater, 68, &kv_self::e68, &kv_self::e68_setup, &kv_self::e68_telegraph,
     true, false, -1, "nothing", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     11, {156, 156, 17, 0, 0, 30, 0, 0, 30}, {156, 156, 17, 0, 0, 30, 0, 0, 30}, {0, -1, 20}, {0, 0, 20},
     {false, false, false, false}, false, SubtitleForm::Empty, nullptr, DefeatForm::None, -1, -1, false, false, nullptr, nullptr, nullptr},
    {69, kv_object::nenm_069_gigolo, 69, &kv_self::e69, &kv_self::e69_setup, &kv_self::e69_telegraph,
     true, false, -1, "nothing", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     22, {157, 157, 30, 0, 0, 30, 0, 0, 30}, {157, 157, 30, 0, 0, 30, 0, 0, 30}, {0, -1, 20}, {0, 0, 20},
     {false, true, false, false}, false, SubtitleForm::Empty, nullptr, DefeatForm::None, -1, -1, false, false, nullptr, nullptr, nullptr},
    {70, kv_object::nenm_070_centcrawler, 70, &kv_self::e70, &kv_self::e70_setup, &kv_self::e70_telegraph,
     false, false, -1, "nothing", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     36, {163, 164, 17, 0, 0, 30, 0, 0, 30}, {156, 156, 17, 0, 0, 30, 0, 0, 30}, {0, -1, 20}, {0, 0, 20},
     {false, false, false, false}, true, SubtitleForm::Empty, nullptr, DefeatForm::BeatenClearInput, kv_object::q003_abnormal_END, -1, false, false, Extra070, nullptr, nullptr},
    {71, kv_object::nenm_071_thessepingapostle, 71, &kv_self::e71, &kv_self::e71_setup, &kv_self::e71_telegraph,
     false, false, -1, "nothing", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     23, {165, 165, 17, 166, 166, 30, 167, 167, 30}, {156, 156, 17, 0, 0, 30, 0, 0, 30}, {0, -1, 20}, {0, -1, 4},
     {false, false, true, true}, true, SubtitleForm::Empty, nullptr, DefeatForm::AlwaysClearInput, kv_object::q006_END, -1, false, false, Extra071, nullptr, nullptr},
    {72, kv_object::nenm_072_namelesshorror, 72, &kv_self::e72, &kv_self::e72_setup, &kv_self::e72_telegraph,
     true, false, -1, "nothing", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     35, {162, 162, 22, 161, 161, 30, 0, 0, 30}, {162, 162, 22, 163, 163, 30, 0, 0, 30}, {0, 0, 32}, {0, 1, 30},
     {false, true, false, false}, true, SubtitleForm::Setup2, nullptr, DefeatForm::ByEndingChoice, kv_object::q010_END, kv_object::q010_endinga, false, false, Extra072, nullptr, nullptr},
    {73, kv_object::nenm_073_pachinkomancoinslotman, 73, &kv_self::e73, &kv_self::e73_setup, &kv_self::e73_telegraph,
     true, false, kv_object::stat_022_burn, "nothing", {"item", "", &kv_self::trnsl_painkiller, 40}, {"item", "", &kv_self::trnsl_painkiller, 40},
     1, {168, 168, 27, 169, 170, 30, 0, 0, 30}, {21, 21, 27, 0, 0, 30, 0, 0, 30}, {0, -1, 21}, {0, -1, 32},
     {false, true, false, false}, false, SubtitleForm::Setup2, nullptr, DefeatForm::None, -1, -1, false, false, nullptr, nullptr, nullptr},
    {74, kv_object::nenm_074_anomalyattendantcorpsecaregiver, 74, &kv_self::e74, &kv_self::e74_setup, &kv_self::e74_telegraph,
     true, false, kv_object::stat_022_burn, "nothing", {"item", "", &kv_self::trnsl_steakknife, 2}, {"item", "", &kv_self::trnsl_armyknife, 133},
     38, {171, 171, 30, 172, 172, 30, 0, 0, 30}, {21, 21, 27, 0, 0, 30, 0, 0, 30}, {0, 1, 21}, {0, -1, 32},
     {false, false, true, false}, false, SubtitleForm::Setup2, nullptr, DefeatForm::None, -1, -1, false, false, nullptr, nullptr, nullptr},
    {75, kv_object::nenm_075_youquestionmark, 75, &kv_self::e75, &kv_self::e75_setup, &kv_self::e75_telegraph,
     false, false, kv_object::stat_022_burn, "nothing", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     38, {0, 0, 30, 0, 0, 30, 0, 0, 30}, {0, 0, 27, 0, 0, 30, 0, 0, 30}, {0, 1, 21}, {0, -1, 32},
     {false, false, false, false}, true, SubtitleForm::Kept, nullptr, DefeatForm::Beaten, kv_object::q008_hospital_END, -1, false, false, nullptr, nullptr, nullptr},
    {76, kv_object::nenm_076_whitedeath, 76, &kv_self::e76, &kv_self::e76_setup, &kv_self::e76_telegraph,
     false, true, kv_object::stat_008_badlybleeding, "injury", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     31, {173, 174, 17, 0, 0, 30, 0, 0, 30}, {173, 174, 17, 0, 0, 30, 0, 0, 30}, {0, -1, 20}, {0, 0, 20},
     {false, true, false, false}, false, SubtitleForm::Own, &kv_self::e76_subtitle, DefeatForm::None, -1, -1, false, false, nullptr, nullptr, nullptr},
    {77, kv_object::nenm_077_pillarvampire, 77, &kv_self::e77, &kv_self::e77_setup, &kv_self::e77_telegraph,
     true, false, -1, "nothing", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     19, {175, 176, 17, 0, 0, 30, 0, 0, 30}, {175, 176, 17, 0, 0, 30, 0, 0, 30}, {0, -1, 20}, {0, 0, 20},
     {false, false, false, false}, false, SubtitleForm::Own, &kv_self::e77_subtitle, DefeatForm::None, -1, -1, false, false, nullptr, nullptr, nullptr},
    {78, kv_object::nenm_078_twisteddog, 78, &kv_self::e78, &kv_self::e78_setup, &kv_self::e78_telegraph,
     false, true, -1, "", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     34, {177, 178, 17, 0, 0, 30, 0, 0, 30}, {177, 178, 17, 0, 0, 30, 0, 0, 30}, {0, -1, 20}, {0, 0, 20},
     {false, false, false, false}, false, SubtitleForm::Empty, nullptr, DefeatForm::None, -1, -1, false, false, nullptr, nullptr, nullptr},
    {79, kv_object::nenm_079_tsutachan, 79, &kv_self::e79, &kv_self::e79_setup, &kv_self::e79_telegraph,
     true, true, -1, "", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     1, {179, 179, 14, 0, 0, 30, 0, 0, 30}, {179, 179, 14, 0, 0, 30, 0, 0, 30}, {0, -1, 20}, {0, 0, 20},
     {false, true, false, false}, false, SubtitleForm::Own, &kv_self::e79_subtitle, DefeatForm::None, -1, -1, false, false, nullptr, nullptr, nullptr},
    {80, kv_object::nenm_080_ichirosan, 80, &kv_self::e80, &kv_self::e80_setup, &kv_self::e80_telegraph,
     false, true, -1, "nothing", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     31, {184, 185, 27, 0, 0, 30, 0, 0, 30}, {184, 185, 27, 0, 0, 30, 0, 0, 30}, {0, 0, 20}, {0, -1, 20},
     {false, false, false, false}, true, SubtitleForm::Own, &kv_self::e80_subtitle, DefeatForm::Beaten, kv_object::q011_painting_END, -1, false, false, nullptr, nullptr, nullptr},
    {81, kv_object::nenm_081_painting, 81, &kv_self::e81, &kv_self::e81_setup, &kv_self::e81_telegraph,
     false, true, -1, "nothing", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     31, {186, 186, 27, 0, 0, 30, 0, 0, 30}, {186, 186, 27, 0, 0, 30, 0, 0, 30}, {0, 0, 20}, {0, 0, 20},
     {false, true, false, false}, true, SubtitleForm::Own, &kv_self::e81_subtitle, DefeatForm::Beaten, kv_object::q011_painting_END, -1, false, false, nullptr, nullptr, nullptr},
    {82, kv_object::nenm_082_meathorror, 82, &kv_self::e82, &kv_self::e82_setup, &kv_self::e82_telegraph,
     false, true, -1, "nothing", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     23, {187, 188, 17, 0, 0, 30, 0, 0, 30}, {187, 188, 17, 0, 0, 30, 0, 0, 30}, {0, -1, 20}, {0, 0, 20},
     {false, true, false, false}, true, SubtitleForm::Kept, nullptr, DefeatForm::Beaten, kv_object::q013_seaside_END, -1, false, false, nullptr, nullptr, nullptr},
    {83, kv_object::nenm_083_kabukikiller, 83, &kv_self::e83, &kv_self::e83_setup, &kv_self::e83_telegraph,
     false, true, -1, "nothing", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     38, {189, 190, 20, 0, 0, 30, 0, 0, 30}, {189, 190, 20, 0, 0, 30, 0, 0, 30}, {-1, 0, 30}, {0, 0, 30},
     {false, false, false, false}, true, SubtitleForm::Own, &kv_self::e83_subtitle, DefeatForm::Beaten, kv_object::q014_nails_END, -1, false, false, Extra083, nullptr, nullptr},
    {84, kv_object::nenm_084_unfinishedchild, 84, &kv_self::e84, &kv_self::e84_setup, &kv_self::e84_telegraph,
     false, true, -1, "nothing", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     38, {191, 192, 17, 0, 0, 30, 0, 0, 30}, {191, 192, 17, 0, 0, 30, 0, 0, 30}, {-1, 0, 25}, {0, 0, 30},
     {false, false, false, false}, true, SubtitleForm::Kept, nullptr, DefeatForm::Beaten, kv_object::q014_nails_END, -1, false, false, Extra084, nullptr, nullptr},
    {85, kv_object::nenm_085_gossipjunkie, 85, &kv_self::e85, &kv_self::e85_setup, &kv_self::e85_telegraph,
     true, false, -1, "nothing", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     38, {182, 183, 17, 0, 0, 30, 0, 0, 30}, {182, 183, 17, 0, 0, 30, 0, 0, 30}, {0, -1, 20}, {0, 0, 20},
     {false, true, false, false}, false, SubtitleForm::Own, &kv_self::e85_subtitle, DefeatForm::None, -1, -1, false, false, nullptr, nullptr, nullptr},
    {86, kv_object::nenm_086_gluedcorpse, 86, &kv_self::e86, &kv_self::e86_setup, &kv_self::e86_telegraph,
     true, false, -1, "nothing", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     8, {180, 181, 17, 0, 0, 30, 0, 0, 30}, {180, 181, 17, 0, 0, 30, 0, 0, 30}, {0, -1, 20}, {0, 0, 20},
     {false, true, false, false}, false, SubtitleForm::Empty, nullptr, DefeatForm::None, -1, -1, false, false, nullptr, nullptr, nullptr},
    {87, kv_object::nenm_087_fertilitygoddess, 87, &kv_self::e87, &kv_self::e87_setup, &kv_self::e87_telegraph,
     false, false, -1, "nothing", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     39, {193, 194, 17, 195, 196, 18, 0, 0, 30}, {193, 194, 17, 195, 196, 18, 0, 0, 30}, {0, 0, 20}, {0, -1, 20},
     {false, true, false, false}, true, SubtitleForm::Own, &kv_self::e87_subtitle, DefeatForm::Beaten, kv_object::q016_vek_END, -1, false, false, nullptr, nullptr, nullptr},
    {88, kv_object::nenm_088_rodovezoschool, 88, &kv_self::e88, &kv_self::e88_setup, &kv_self::e88_telegraph,
     false, true, kv_object::stat_008_badlybleeding, "injury", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     39, {199, 199, 17, 200, 200, 18, 0, 0, 30}, {199, 199, 17, 200, 200, 18, 0, 0, 30}, {0, 0, 20}, {0, 0, 20},
     {false, false, true, false}, true, SubtitleForm::Own, &kv_self::e88_subtitle, DefeatForm::Beaten, kv_object::q022_teacher_END, -1, false, false, nullptr, nullptr, nullptr},
    {89, kv_object::nenm_089_gorystudent, 89, &kv_self::e89, &kv_self::e89_setup, &kv_self::e89_telegraph,
     true, true, -1, "", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     3, {202, 203, 27, 0, 0, 30, 0, 0, 30}, {202, 203, 27, 0, 0, 30, 0, 0, 30}, {0, 1, 20}, {0, 0, 20},
     {false, false, false, false}, true, SubtitleForm::Empty, nullptr, DefeatForm::Always, kv_object::nenm_088_rodovezoschool, -1, false, false, nullptr, nullptr, nullptr},
    {90, kv_object::nenm_090_tapewormsalaryman, 90, &kv_self::e90, &kv_self::e90_setup, &kv_self::e90_telegraph,
     true, false, kv_object::stat_008_badlybleeding, "injury", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     34, {204, 205, 17, 0, 0, 30, 0, 0, 30}, {204, 205, 17, 0, 0, 30, 0, 0, 30}, {0, -1, 20}, {0, 0, 20},
     {false, false, false, false}, false, SubtitleForm::Empty, nullptr, DefeatForm::None, -1, -1, false, false, nullptr, nullptr, nullptr},
    {91, kv_object::nenm_091_drainswimmer, 91, &kv_self::e91, &kv_self::e91_setup, &kv_self::e91_telegraph,
     true, false, kv_object::stat_008_badlybleeding, "injury", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     14, {206, 207, 17, 0, 0, 30, 0, 0, 30}, {206, 207, 17, 0, 0, 30, 0, 0, 30}, {0, -1, 20}, {0, 0, 20},
     {false, true, false, false}, false, SubtitleForm::Empty, nullptr, DefeatForm::None, -1, -1, false, false, nullptr, nullptr, nullptr},
    {92, kv_object::nenm_092_forgottenpatient, 92, &kv_self::e92, &kv_self::e92_setup, &kv_self::e92_telegraph,
     true, false, kv_object::stat_008_badlybleeding, "injury", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     27, {208, 209, 17, 0, 0, 30, 0, 0, 30}, {208, 209, 17, 0, 0, 30, 0, 0, 30}, {0, -1, 20}, {0, 0, 20},
     {false, true, false, false}, false, SubtitleForm::Empty, nullptr, DefeatForm::None, -1, -1, false, false, nullptr, nullptr, nullptr},
    {93, kv_object::nenm_093_goblinseal, 93, &kv_self::e93, &kv_self::e93_setup, &kv_self::e93_telegraph,
     true, false, kv_object::stat_008_badlybleeding, "injury", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     9, {210, 211, 17, 0, 0, 30, 0, 0, 30}, {210, 211, 17, 0, 0, 30, 0, 0, 30}, {0, -1, 20}, {0, 0, 20},
     {false, false, false, false}, false, SubtitleForm::Empty, nullptr, DefeatForm::None, -1, -1, false, false, nullptr, nullptr, nullptr},
    {94, kv_object::nenm_094_dreamssalesman, 94, &kv_self::e94, &kv_self::e94_setup, &kv_self::e94_telegraph,
     true, false, kv_object::stat_008_badlybleeding, "injury", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     5, {212, 213, 17, 0, 0, 30, 0, 0, 30}, {212, 213, 17, 0, 0, 30, 0, 0, 30}, {0, -1, 20}, {0, 0, 20},
     {false, true, false, false}, false, SubtitleForm::Empty, nullptr, DefeatForm::None, -1, -1, false, false, nullptr, nullptr, nullptr},
    {95, kv_object::nenm_095_humanlantern, 95, &kv_self::e95, &kv_self::e95_setup, &kv_self::e95_telegraph,
     true, false, kv_object::stat_008_badlybleeding, "injury", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     19, {214, 214, 17, 0, 0, 30, 0, 0, 30}, {214, 214, 17, 0, 0, 30, 0, 0, 30}, {0, -1, 20}, {0, 0, 20},
     {false, true, false, false}, false, SubtitleForm::Empty, nullptr, DefeatForm::None, -1, -1, false, false, nullptr, nullptr, nullptr},
    {96, kv_object::nenm_096_cyclopsneighbor, 96, &kv_self::e96, &kv_self::e96_setup, &kv_self::e96_telegraph,
     true, false, kv_object::stat_008_badlybleeding, "injury", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     7, {215, 215, 17, 0, 0, 30, 0, 0, 30}, {215, 215, 17, 0, 0, 30, 0, 0, 30}, {0, -1, 20}, {0, 0, 20},
     {false, true, false, false}, false, SubtitleForm::Empty, nullptr, DefeatForm::None, -1, -1, false, false, nullptr, nullptr, nullptr},
    {97, kv_object::nenm_097_roomate, 97, &kv_self::e97, &kv_self::e97_setup, &kv_self::e97_telegraph,
     false, false, kv_object::stat_008_badlybleeding, "injury", {"", "", nullptr, 0}, {"", "", nullptr, 0},
     40, {216, 217, 17, 0, 0, 30, 0, 0, 30}, {216, 217, 17, 0, 0, 30, 0, 0, 30}, {0, -1, 20}, {0, 0, 20},
     {false, true, false, false}, true, SubtitleForm::Empty, nullptr, DefeatForm::Beaten, kv_object::q021_orvik_END, -1, false, false, nullptr, nullptr, nullptr},
};

const RosterEnemy& Pick(kiv::Frame& frame, const RosterEnemy& e) {
    return (e.use_alt && e.use_alt(frame)) ? *e.alt : e;
}

void At(kiv::Frame& frame, SetUpHook hook, SetUpStage stage) {
    if (hook) hook(frame, stage);
}

bool DeathEnds(kiv::Frame& frame) { return Eq(Self(character_dead), true); }

// Whether the object is an enemy card: a fight of its own.
bool IsFight(int object) {
    for (const ObjectDefinition* d = Object_Get(object); d; d = d->parent)
        if (d->index == kv_object::parent_newcombat) return true;
    return false;
}

// The follow-up. While the player's death ends the fight, only a further
// fight is made: its own first step sees the fall and falls too, leaving
// the death ending the only screen. A mystery's ending or closing card is
// not: under the death ending it would stand live and unseen, its buttons
// taking the clicks meant for the ending and opening the mystery's
// closing, and a closing card's completion gives back stamina and reason
// at once, so that the fall would show no death ending at all and book the
// mystery as solved instead. In play a follow-up whose object has no event
// built yet is reported and not made: after a story fight, which nothing
// else follows, the player goes back to the town, since an inert instance
// would leave nothing on screen; after an ordinary fight the place's next
// card follows as ever.
void Create(kiv::Frame& frame, int follow_up) {
    if (DeathEnds(frame) && !IsFight(follow_up)) return;
    if (kv_pending::CurrentMode() == kv_pending::Mode::ReportInPlay && kv_pending::ObjectPending(follow_up)) {
        if (Eq(Self(story_combat), 1)) kv_investigating::BackToTheTown(frame);
        return;
    }
    Script(instance_create, 0, 0, follow_up);
}

}  // namespace roster

const RosterEnemy* FindRosterEnemy(int card) {
    for (const RosterEnemy& e : roster::kRoster)
        if (e.card == card) return &e;
    return nullptr;
}
const RosterEnemy* RosterBegin() { return std::begin(roster::kRoster); }
const RosterEnemy* RosterEnd() { return std::end(roster::kRoster); }

void SetUpRosterEnemy(kiv::Frame& frame, int number) {
    const RosterEnemy* e = FindRosterEnemy(number);
    SetUpRosterEnemy(frame, number, e ? e->extra : nullptr);
}

void SetUpRosterEnemy(kiv::Frame& frame, int number, SetUpHook hook) {
    using roster::At;
    using roster::Pick;
    using roster::Texts;
    const RosterEnemy* found = FindRosterEnemy(number);
    if (!found) Error_Raise("enemy card %d has no roster record", number);
    const RosterEnemy& e = *found;
    At(frame, hook, SetUpStage::BeforeTexts);
    Line(1); Self(my_number) = e.number;
    const RosterEnemy& t = Pick(frame, e);
    Line(2); Self(my_card) = Texts(t.hits);
             Self(my_card_setup) = Texts(t.setup);
             Self(my_card_telegraph) = Texts(t.telegraph);
    At(frame, hook, SetUpStage::AfterTexts);
    Line(3); Script(newcombat_myinit, e.can_run, e.special, e.dealt >= 0 ? kiv::Value(e.dealt) : kiv::Value(""),
                    kiv::Value(e.dealt_kind));
    Line(4); Script(newcombat_init);
    Line(5); Script(newcombat_init_skills);
    Line(6); switch (e.subtitle) {
                 case SubtitleForm::Kept: break;
                 case SubtitleForm::Empty: Self(subtitle) = Str(""); break;
                 case SubtitleForm::Setup4: Self(subtitle) = Texts(t.setup)[4]; break;
                 case SubtitleForm::Setup2: Self(subtitle) = Texts(t.setup)[2]; break;
                 case SubtitleForm::Own: Self(subtitle) = Texts(e.subtitle_texts)[0]; break;
             }
    const RosterEnemy& r = Pick(frame, e);
    Line(7); Script(newcombat_rewardsystem, kiv::Value(r.reward.kind), RewardName(r.reward), r.reward.picture,
                    kiv::Value(r.reward2.kind), RewardName(r.reward2), r.reward2.picture);
    At(frame, hook, SetUpStage::AfterReward);
    Line(8); for (int k = 1; k <= 3; ++k)
                 if (e.wave[k]) Self(wave).set(k, true);
    const RosterEnemy& a = Pick(frame, e);
    Line(9); Script(newcombat_background, a.background);
    const int* l = a.layers;
    Line(10); Script(newcombat_sprite, l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7], l[8]);
    const int* s = a.special_layers;
    Line(11); if (!e.own_special_sprite)
                  Script(newcombat_specialsprite_ext, s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8]);
    Line(12); Script(newcombat_move, a.move[0], a.move[1], a.move[2]);
    Line(13); Script(newcombat_move_layer2, a.move2[0], a.move2[1], a.move2[2]);
    At(frame, hook, SetUpStage::AfterMoves);
    Line(14); if (e.story) Self(story_combat) = 1;
    At(frame, hook, SetUpStage::Last);
}

void DestroyBeaten(kiv::Frame& frame, int follow_up) {
    Line(1); if (Lt(Self(enemy_health), 1)) roster::Create(frame, follow_up);
}
void DestroyBeatenClearInput(kiv::Frame& frame, int follow_up) {
    Line(1); Call(io_clear);
    Line(2); if (Lt(Self(enemy_health), 1)) roster::Create(frame, follow_up);
}
void DestroyAlways(kiv::Frame& frame, int follow_up) {
    Line(1); roster::Create(frame, follow_up);
}
void DestroyAlwaysClearInput(kiv::Frame& frame, int follow_up) {
    Line(1); Call(io_clear);
    Line(2); roster::Create(frame, follow_up);
}
void DestroyByEndingChoice(kiv::Frame& frame, int on_choice_two, int otherwise) {
    Line(1); Call(io_clear);
    Line(2); if (Eq(G(mystery_end_choice), 2)) roster::Create(frame, on_choice_two);
             else roster::Create(frame, otherwise);
}

void DestroyRosterEnemy(kiv::Frame& frame, int number) {
    const RosterEnemy* e = FindRosterEnemy(number);
    if (!e) Error_Raise("enemy card %d has no roster record", number);
    switch (e->defeat) {
        case DefeatForm::None: case DefeatForm::Own: break;
        case DefeatForm::Beaten: DestroyBeaten(frame, e->follow_up); break;
        case DefeatForm::BeatenClearInput: DestroyBeatenClearInput(frame, e->follow_up); break;
        case DefeatForm::Always: DestroyAlways(frame, e->follow_up); break;
        case DefeatForm::AlwaysClearInput: DestroyAlwaysClearInput(frame, e->follow_up); break;
        case DefeatForm::ByEndingChoice: DestroyByEndingChoice(frame, e->follow_up, e->follow_up2); break;
    }
}

}  // namespace kv_combat
