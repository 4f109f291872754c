// script_checkperks(): adds the run's character's perks to the run's perk
// choice list. With the exclusive setting the character's own set goes in
// (RURURE's and HEIRESS's only under their switches); otherwise the general
// pool of five sets and the four the achievements open. A continued run
// forces the exclusive setting, finds its character again by the saved
// name, and adds back one by one only the perks the saved run had not
// taken. Every call appends whatever the list held, then shuffles it.
#include "game/ProgressTokens.h"
#include "game/Known.h"
#include "game/Switches.h"
#include "game/kiv.h"

namespace script_checkperks_rows {

enum Grid { kCha, kIchi, kSan };
enum Gate { kNoGate, kSwitch6, kSwitch3 };

struct Character {
    const char* name;
    int portrait;
    int alsoPortrait;  // ZIZAVA's second portrait, 0 for the rest
    Grid grid;
    int row;
    Gate gate;
    int perks[5];  // perk numbers, 0-ended
};

const Character kCharacters[] = {
    {"ZODAV", 307, 0, kCha, 35, kNoGate, {1, 2, 3, 4, 0}},
    {"RAZE", 156, 0, kCha, 39, kNoGate, {5, 6, 7, 8, 0}},
    {"DEDE", 157, 0, kCha, 43, kNoGate, {9, 10, 11, 12, 0}},
    {"ZIZAVA", 159, 311, kCha, 47, kNoGate, {13, 14, 15, 16, 0}},
    {"RUVED", 152, 0, kCha, 51, kNoGate, {17, 18, 19, 20, 0}},
    {"DODO", 153, 0, kCha, 55, kNoGate, {21, 22, 23, 0, 0}},
    {"RIOTER", 158, 0, kCha, 59, kNoGate, {25, 26, 27, 28, 0}},
    {"ZADAZU", 155, 0, kCha, 63, kNoGate, {36, 37, 38, 0, 0}},
    {"CURSED", 301, 0, kCha, 67, kNoGate, {39, 40, 41, 0, 0}},
    {"CULTIST", 151, 0, kCha, 71, kNoGate, {42, 43, 44, 45, 46}},
    {"RUZA", 154, 0, kCha, 75, kNoGate, {47, 48, 49, 50, 0}},
    {"RURURE", 245, 0, kIchi, 4, kSwitch6, {52, 53, 56, 0, 0}},
    {nullptr, 150, 0, kIchi, 8, kNoGate, {0, 0, 0, 0, 0}},
    {"HEIRESS", 316, 0, kSan, 4, kSwitch3, {67, 68, 69, 0, 0}},
};

// The perk objects by number (0 where a number has none).
int32_t PerkObject(int n) {
    switch (n) {
        case 1: return kv_object::upg_001_secondsight;
        case 2: return kv_object::upg_002_selftherapy;
        case 3: return kv_object::upg_003_ghostconnection;
        case 4: return kv_object::upg_004_arcanegrasp;
        case 5: return kv_object::upg_005_runningshoes;
        case 6: return kv_object::upg_006_hotbath;
        case 7: return kv_object::upg_007_discipline;
        case 8: return kv_object::upg_008_fastswimmer;
        case 9: return kv_object::upg_009_cqctraining;
        case 10: return kv_object::upg_010_irezumi;
        case 11: return kv_object::upg_011_corestrength;
        case 12: return kv_object::upg_012_yakuzacard;
        case 13: return kv_object::upg_013_signedcontract;
        case 14: return kv_object::upg_014_occultsigns;
        case 15: return kv_object::upg_015_fame;
        case 16: return kv_object::upg_016_partinggift;
        case 17: return kv_object::upg_017_deduction;
        case 18: return kv_object::upg_018_fasthands;
        case 19: return kv_object::upg_019_reportersbag;
        case 20: return kv_object::upg_020_improvise;
        case 21: return kv_object::upg_021_fastlearner;
        case 22: return kv_object::upg_022_anatomyclass;
        case 23: return kv_object::upg_023_firstaid;
        case 25: return kv_object::upg_025_pickpocket;
        case 26: return kv_object::upg_026_adrenaline;
        case 27: return kv_object::upg_027_doomed;
        case 28: return kv_object::upg_028_looting;
        case 36: return kv_object::upg_036_ammostash;
        case 37: return kv_object::upg_037_daddysgirl;
        case 38: return kv_object::upg_038_defthandling;
        case 39: return kv_object::upg_039_doomeffigy;
        case 40: return kv_object::upg_040_bloodmania;
        case 41: return kv_object::upg_041_eldritchpossession;
        case 42: return kv_object::upg_042_rageofraghzhull;
        case 43: return kv_object::upg_043_fthothflash;
        case 44: return kv_object::upg_044_shebbessurge;
        case 45: return kv_object::upg_045_krootkyskill;
        case 46: return kv_object::upg_046_cureofcthurizto;
        case 47: return kv_object::upg_047_zeal;
        case 48: return kv_object::upg_048_myweirdcollection;
        case 49: return kv_object::upg_049_stealth;
        case 50: return kv_object::upg_050_onyourown;
        case 52: return kv_object::upg_052_swingandhit;
        case 53: return kv_object::upg_053_swiftmaneuver;
        case 56: return kv_object::upg_056_hauntingdreams;
        case 67: return kv_object::upg_067_elusive;
        case 68: return kv_object::upg_068_testofwill;
        case 69: return kv_object::upg_069_escapee;
        default: return 0;
    }
}

// The general pool: the sets by their place in the table above, and the
// achievement that opens each of the last four.
struct PoolSet {
    int character;
    int row, column;  // row 0: always
};
const PoolSet kPool[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0},
                         {5, 6, 2}, {6, 8, 1}, {7, 10, 3}, {10, 2, 8}};

}  // namespace script_checkperks_rows

namespace {

// One append call with the whole set (three, four or five perks).
void AppendSet(kiv::Frame& frame, const kiv::Value& list, const script_checkperks_rows::Character& c) {
    using script_checkperks_rows::PerkObject;
    kiv::Value p[5];
    int n = 0;
    for (int number : c.perks)
        if (number) p[n++] = PerkObject(number);
    if (n == 3) Call(ds_list_add, list, p[0], p[1], p[2]);
    else if (n == 4) Call(ds_list_add, list, p[0], p[1], p[2], p[3]);
    else if (n == 5) Call(ds_list_add, list, p[0], p[1], p[2], p[3], p[4]);
}

// A run switch as the run left it; a run built before the title menu or the
// character selection set it (a test's, a tool's) reads it as `fallback`.
kiv::Value Switch(const VariableRef& ref, const kiv::Value& fallback) { return kv_known::Known(ref, fallback); }

}  // namespace

KIV_SCRIPT(script_checkperks) {
    using namespace script_checkperks_rows;
    kiv::Value list = Of(kv_object::overload, available_upgrades).getOr(kiv::Value());
    // Without the run's list there is nothing to add to.
    if (list.isUndefined() || !Call(ds_exists, list, 2).truth()) return result;
    const bool loaded = Eq(Switch(kv_global::game_loaded, false), true);
    Line(1); if (loaded) {
                 G(contentperks) = true;
                 Call(show_debug_message, Str("[LOAD]: perk list set to exclusive"));
             }
    Line(2); if (loaded) {
                 kiv::Value saved = G(continue_data)[2][3];
                 Call(show_debug_message, Str("[LOAD]: loaded character: ") + Call(string, saved));
                 for (const Character& c : kCharacters) {
                     const kiv::Value& grid = c.grid == kCha ? G(LOC_cha) : c.grid == kIchi ? G(LOC_ichi) : G(LOC_san);
                     if (Eq(saved, Script(scrScript, c.row, grid))) G(char_portrait) = c.portrait;
                 }
             }
    Line(3); if (Eq(Switch(kv_global::contentperks, true), true)) {
                 for (const Character& c : kCharacters) {
                     Line(4);
                     if (!c.name) continue;
                     kiv::Value portrait = Switch(kv_global::char_portrait, 0);
                     bool mine = Eq(portrait, c.portrait) || (c.alsoPortrait && Eq(portrait, c.alsoPortrait));
                     if (c.gate == kSwitch6 && !Eq(G(vormelin)[6], kv_switch::kSwitch6)) mine = false;
                     if (c.gate == kSwitch3 && !Eq(G(vormelin)[3], kv_switch::kSwitch3)) mine = false;
                     if (!mine) continue;
                     if (!loaded) {
                         AppendSet(frame, list, c);
                         continue;
                     }
                     Call(show_debug_message, Str("[LOAD]: ") + kiv::Value(c.name) + Str(" free perks loaded"));
                     for (int n : c.perks)
                         if (n && Eq(G(continue_data)[11][n], 0)) Call(ds_list_add, list, PerkObject(n));
                 }
                 Line(5); Call(ds_list_shuffle, list);
             } else {
                 for (const PoolSet& p : kPool) {
                     Line(6);
                     if (p.row && !Eq(G(achiev)[p.row][p.column], kiv::Value(kv_token::kAchiev[p.row][p.column]))) continue;
                     AppendSet(frame, list, kCharacters[p.character]);
                 }
                 Line(7); Call(ds_list_shuffle, list);
             }
    return result;
}
