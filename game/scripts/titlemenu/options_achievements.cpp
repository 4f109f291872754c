// options_achievements(): the 96 entries of the achievement page. Each
// entry hands its tile, token, name, description and unlock text to
// `achievement_display`, which writes the details of the selected tile
// only. The texts are looked up anew on every call, so a change of language
// shows on the next frame.
#include "game/scripts/text/TranslText.h"
#include "game/scripts/titlemenu/ExtrasLiterals.h"

namespace {

// What an entry unlocks: an element of an array of the text object, a grid
// row, or the shared unlock name of row 208 with a letter.
struct AchUnlock {
    const VariableRef* from;
    int n;
    bool grid;
    char letter;
};
#define T(array, element) AchUnlock{&kv_self::array, element, false, 0}
#define R(grid, row) AchUnlock{&kv_global::grid, row, true, 0}
#define Letter(c) AchUnlock{nullptr, 208, true, c}

struct AchEntry {
    int row, column;
    AchUnlock unlock;
    int label;  // the label's row of LOC_ui; 0: none
};
const AchEntry kAchEntries[96] = {
    {1, 0, T(oldgod_extra, 7), 217}, {1, 1, T(trnsl_foreigncigarettes, 0), 210}, {1, 2, T(trnsl_monument, 0), 211},
    {1, 3, T(trnsl_flaregun, 0), 210}, {1, 4, T(trnsl_glasseye, 0), 210}, {1, 5, T(trnsl_midasutouch, 0), 212},
    {1, 6, T(trnsl_dogtreats, 0), 210}, {1, 7, T(trnsl_heavydutyflashlight, 0), 210}, {1, 8, R(LOC_cha, 72), 213},
    {2, 0, T(trnsl_boxcutter, 0), 210}, {2, 1, T(trnsl_map, 0), 210}, {2, 2, T(trnsl_extraammo, 0), 210},
    {2, 3, T(ally19, 0), 214}, {2, 4, T(trnsl_pocketknife, 0), 210}, {2, 5, T(trnsl_ashencontract, 0), 212},
    {2, 6, R(LOC_cha, 108), 215}, {2, 7, R(LOC_cha, 17), 216}, {2, 8, T(oldgod_extra, 5), 217},
    {3, 0, T(trnsl_hallucination, 0), 219}, {3, 1, T(trnsl_sealofsavvesh, 0), 212}, {3, 2, T(trnsl_tomeofrot, 0), 210},
    {3, 3, T(trnsl_sealofbramel, 0), 212}, {3, 4, T(trnsl_threadoffate, 0), 212}, {3, 5, T(ally22, 0), 214},
    {3, 6, T(trnsl_pancakes, 0), 210}, {3, 7, T(trnsl_monkeywrench, 0), 210}, {3, 8, R(LOC_ui, 99), 218},
    {4, 0, T(trnsl_flashbacks, 0), 219}, {4, 1, T(trnsl_armyknife, 0), 210}, {4, 2, T(trnsl_eldritchamulet, 0), 210},
    {4, 3, T(trnsl_cursedcartridge, 0), 210}, {4, 4, R(LOC_cha, 148), 215}, {4, 5, R(LOC_cha, 114), 215},
    {4, 6, R(LOC_cha, 127), 215}, {4, 7, T(trnsl_brick, 0), 210}, {4, 8, T(trnsl_brainworms, 0), 212},
    {5, 0, T(trnsl_taintedviolin, 0), 210}, {5, 1, R(LOC_cha, 142), 215}, {5, 2, T(trnsl_fuel, 0), 210},
    {5, 3, T(ally07, 0), 214}, {5, 4, T(trnsl_bonesaw, 0), 210}, {5, 5, R(LOC_cha, 128), 215},
    {5, 6, R(LOC_cha, 111), 215}, {5, 7, T(trnsl_insomnia, 0), 219}, {5, 8, T(trnsl_dislocatedshoulder, 0), 221},
    {6, 0, T(trnsl_holyglyphs, 0), 212}, {6, 1, T(oldgod_gamemode, 3), 218}, {6, 2, R(LOC_cha, 55), 213},
    {6, 3, Letter('A'), 220}, {6, 4, Letter('B'), 220}, {6, 5, T(trnsl_painmedication, 0), 210},
    {6, 6, T(trnsl_experimentaldrug, 0), 210}, {6, 7, Letter('D'), 220}, {6, 8, R(LOC_cha, 67), 213},
    {7, 0, T(trnsl_ghostlyspear, 0), 212}, {7, 1, T(trnsl_gruesometotem, 0), 210}, {7, 2, R(LOC_cha, 5), 216},
    {7, 3, R(LOC_cha, 8), 216}, {7, 4, R(LOC_cha, 11), 216}, {7, 5, R(LOC_cha, 14), 216},
    {7, 6, Letter('C'), 220}, {7, 7, R(LOC_cha, 71), 213}, {7, 8, R(LOC_cha, 20), 216},
    {8, 0, R(LOC_cha, 95), 216}, {8, 1, R(LOC_cha, 59), 213}, {8, 2, T(ally09, 0), 214},
    {8, 3, T(trnsl_add_city, 50), 0}, {8, 4, T(trnsl_add_city, 17), 211}, {8, 5, T(trnsl_add_city, 33), 211},
    {8, 6, T(trnsl_tree, 4), 211}, {8, 7, T(trnsl_add_nurse, 2), 211}, {8, 8, T(trnsl_add_history, 2), 211},
    {9, 1, T(trnsl_smallcandle, 0), 210}, {9, 2, T(trnsl_shadowshroud, 0), 212}, {9, 3, T(trnsl_ancestralstrength, 0), 212},
    {9, 4, T(trnsl_huntingrifle, 0), 210}, {9, 5, T(ally12, 0), 214}, {9, 6, T(trnsl_witnesscurse, 0), 212},
    {9, 7, T(trnsl_armsling, 0), 210}, {9, 8, T(oldgod_extra, 9), 217}, {10, 1, T(trnsl_stat_swollenjoint, 0), 221},
    {10, 2, T(ally11, 0), 214}, {10, 3, R(LOC_cha, 60), 213}, {10, 4, R(LOC_cha, 23), 216},
    {10, 5, R(LOC_cha, 26), 216}, {10, 6, R(LOC_cha, 82), 216}, {10, 7, R(LOC_cha, 29), 216},
    {10, 8, T(ally20, 0), 214}, {11, 1, R(LOC_ni, 145), 220}, {11, 2, R(LOC_ichi, 4), 213},
    {11, 3, R(LOC_ichi, 16), 219}, {11, 4, R(LOC_ichi, 19), 212}, {11, 5, R(LOC_ichi, 23), 219},
    {11, 6, R(LOC_ichi, 73), 217}, {11, 7, R(LOC_ichi, 81), 217}, {11, 8, R(LOC_ichi, 8), 213},
};
#undef T
#undef R
#undef Letter

// The entry's name and description: rows 1 to 10 from LOC_ui, the first
// column from the December texts, row 11 from LOC_ni.
void AchNameAndText(kiv::Frame& frame, int row, int column, kiv::Value* name, kiv::Value* text) {
    using kv_text::Transl;
    if (row == 1 && column == 0) {
        *name = Transl(frame, kv_self::oldgod_endingd.id, 7);
        *text = Transl(frame, kv_self::oldgod_endinge.id, 7);
    } else if (column == 0) {
        *name = Transl(frame, kv_self::dec_achiev.id, 2 * (row - 2));
        *text = Transl(frame, kv_self::dec_achiev.id, 2 * (row - 2) + 1);
    } else if (row == 11) {
        int first = column == 1 ? 143 : 146 + 2 * (column - 2);
        *name = Script(scrScript, first, G(LOC_ni));
        *text = Script(scrScript, first + 1, G(LOC_ni));
    } else {
        int first = 222 + 16 * (row - 1) + 2 * (column - 1);
        *name = Script(scrScript, first, G(LOC_ui));
        *text = Script(scrScript, first + 1, G(LOC_ui));
    }
}

}  // namespace

KIV_SCRIPT(options_achievements) {
    using namespace kv_extras;
    Line(1); kiv::Value ui = G(LOC_ui);
    Line(2); kiv::Value heading = Script(scrScript, 209, ui);
             kiv::Value labels[12];
             for (int i = 0; i < 12; ++i) labels[i] = Script(scrScript, 210 + i, ui);
    Line(3); for (const AchEntry& e : kAchEntries) {
                 kiv::Value name, text;
                 AchNameAndText(frame, e.row, e.column, &name, &text);
                 const AchUnlock& u = e.unlock;
                 kiv::Value unlock;
                 if (u.letter) {
                     const char letter[3] = {' ', u.letter, 0};
                     unlock = Script(scrScript, 208, ui) + kiv::Value(letter) + L(kHash);
                 } else if (u.grid) {
                     unlock = kiv::Value(Script(scrScript, u.n, kiv::Var(g_GlobalObject, u.from->id))) + L(kHash);
                 } else {
                     unlock = kv_text::Transl(frame, u.from->id, u.n);
                     if (e.label) unlock = unlock + L(kHash);
                 }
                 kiv::Value reward = heading + L(kHash) + unlock;
                 if (e.label) reward = reward + labels[e.label - 210];
                 Script(achievement_display, e.row, e.column, AchievToken(e.row, e.column), name, text, reward);
             }
    return result;
}
