// achievement_init(): the progress check at every start of the title menu.
// From the stored progress alone it rebuilds what the extras tab and the
// mystery board read: the enemy and event codex texts and their counts, the
// tables of reached mystery endings and their names, the count of held
// achievements and run endings, and the achievement page's selection. Only
// an entry that holds exactly its token counts; "yes" (a run whose end was
// not recorded), "" and anything else do not. Every counter is reset first,
// so a second start with the same progress gives the same result.
#include "game/scripts/progress/CodexTexts.h"
#include "game/scripts/progress/Progress.h"
#include "game/scripts/text/TranslText.h"

namespace {

using kv_text::Transl;

// The mystery endings: the mystery's name array of the text object and how
// many names it holds (mystery 1 reads its grid, 17 fixed texts, 21 and 22
// two names from their own arrays), and its number of ending flags.
struct MysteryNames {
    const VariableRef* names;
    int count;  // names in columns 1 to count
    int flags;
};
const MysteryNames& Names(int m) {
    using namespace kv_self;
    static const MysteryNames table[23] = {
        {nullptr, 0, 0},
        {nullptr, 5, 5},                     // 1: LOC_mys rows 55 to 59
        {&trn_mystery02_endings, 3, 3}, {&trn_mystery03_endings, 2, 3}, {&trn_mystery04_endings, 2, 3},
        {&trn_mystery05_endings, 3, 3}, {&trn_mystery06_endings, 3, 3}, {&trn_mystery07_endings, 4, 4},
        {&trn_mystery08_endings, 2, 3}, {&trn_mystery09_endings, 2, 3}, {&trn_mystery10_endings, 3, 3},
        {&trn_mystery11_endings, 3, 3}, {&trn_mystery12_endings, 3, 3}, {&trn_mystery13_endings, 3, 3},
        {&trn_mystery14_endings, 3, 3}, {&trn_mystery15_endings, 3, 2}, {&trn_mystery16_endings, 3, 3},
        {nullptr, 3, 3},                     // 17: fixed texts
        {&trn_mystery18_endings, 3, 3}, {&trn_mystery19_endings, 4, 4}, {&trn_mystery20_endings, 3, 3},
        {&trn_mystery21, 2, 3},              // 21: elements 1 and 2
        {&trnsl_mystery22, 2, 2},            // 22: elements 15 and 16
    };
    return table[m];
}

// Flag k (1 to the mystery's count) of mystery m in the token table.
// Mystery 21's third flag, `orvik_c`, stands after the 67 recorded ones.
int FlagIndex(int m, int k) { return m == 21 && k == 3 ? 67 : kv_token::kMysteryFirst[m - 1] + k - 1; }

void MysteryEndings(kiv::Frame& frame) {
    static const char* const kFixed[4] = {"", "A - ??", "B - ??", "C - ??"};
    for (int m = 1; m <= 22; ++m) {
        const int r = m - 1;
        const MysteryNames& mystery = Names(m);
        for (int k = 1; k <= mystery.flags; ++k) {
            const int i = FlagIndex(m, k);
            G(mystery_ending).set(r, k, Eq(GId(kv_progress::MysteryFlag(i).id).get(), kv_progress::MysteryToken(i)));
        }
        for (int k = mystery.flags + 1; k <= 6; ++k) G(mystery_ending).set(r, k, false);
        for (int k = 1; k <= mystery.count; ++k) {
            kiv::Value name;
            if (m == 1) name = Script(scrScript, 54 + k, G(LOC_mys));
            else if (m == 17) name = kiv::Value(kFixed[k]);
            else if (m == 21) name = Transl(frame, mystery.names->id, k);
            else if (m == 22) name = Transl(frame, mystery.names->id, 14 + k);
            else name = Transl(frame, mystery.names->id, k - 1);
            G(mystery_endname).set(r, k, name);
        }
        // A reached ending has a name cell to show, also the third endings
        // that no text table names.
        for (int k = mystery.count + 1; k <= mystery.flags; ++k) G(mystery_endname).set(r, k, Str(""));
        if (m >= 21) {
            G(mystery_endname).set(r, 3, Str(""));
            G(mystery_endname).set(r, 4, Str(""));
        }
    }
}

// A held slot adds 1 to element 0 of `counter`.
void CountIf(const kiv::Value& held, const kiv::Value& token, kiv::Var counter) {
    if (Eq(held, token)) counter.set(0, counter[0] + 1);
}

}  // namespace

KIV_SCRIPT(achievement_init) {
    Line(1); Call(show_debug_message, Str("[INIT]: Codex check started!"));
    Line(2); G(check_enemy_teraz) = 0;
             G(check_enemy_max) = 97;
    Line(3); for (int n = 1; n <= 100; ++n)
                 Script(codexb_check, n, save_keys::ThreeDigits(n), kv_progress::EnemyToken(n),
                        kiv::TargetVar(kv_object::_transl, kv_progress::EnemyTexts(n).id).get());
    Line(4); G(check_event_teraz) = 0;
             G(check_event_max) = 180;
    Line(5); for (int n = 1; n <= 180; ++n)
                 Script(codex_check, n, save_keys::ThreeDigits(n), kv_progress::EventToken(n),
                        kiv::TargetVar(kv_object::_transl, kv_progress::EventTexts(n).id, true).getOr(kiv::Value()));
    Line(6); MysteryEndings(frame);
    Line(7); G(temp_achievement).set(0, 0);
    Line(8); for (int row = 1; row <= 10; ++row)
                 for (int column = row <= 8 ? 0 : 1; column <= 8; ++column)
                     CountIf(G(achiev)[row][column], kv_progress::AchievToken(row, column), G(achievements));
    Line(9); if (kv_progress::Row11Open())
                 for (int column = 1; column <= 8; ++column)
                     CountIf(G(achiev)[11][column], kv_progress::AchievToken(11, column), G(achievements));
    Line(10); for (int n = 1; n <= 18; ++n) CountIf(G(ending)[n], kv_progress::EndingToken(n), G(endings));
    Line(11); if (Eq(G(vormelin)[2], true)) CountIf(G(ending)[19], kv_progress::EndingToken(19), G(endings));
    Line(12); CountIf(G(ending)[20], kv_progress::EndingToken(20), G(endings));
    Line(13); if (Eq(G(vormelin)[2], true)) CountIf(G(ending)[21], kv_progress::EndingToken(21), G(endings));
    Line(14); Self(achievx) = 1;
              Self(achievy) = 1;
              Self(achiev_text) = Str("");
    return result;
}
