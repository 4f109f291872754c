// The extras tab's literal table: built once from the texts below, released
// in reverse.
#include "game/scripts/titlemenu/ExtrasLiterals.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "game/ProgressTokens.h"
#include "runtime/values/SharedString.h"

namespace kv_extras {
namespace {

// The credits roll's text, written beside the other texts of the tab.
#if __has_include("game/scripts/extras/CreditsText.inc")
constexpr char kExtrasCredits[] =
#include "game/scripts/extras/CreditsText.inc"
    ;
#else
constexpr char kExtrasCredits[] = "";
#endif

const char* const kNamed[kNamedCount] = {
    "A", "credits", "cheevo", "events", "enemy", "endings", "mystery",
    "mysteries", "reset", "purge", "back", "forward", "bback", "xxa",
    "tab1", "tab2", "tab3", "tab4", "tab5", "tab6", "bb", "cc",
    "(", ": ", "%)", "%)\r\n\t", " /", " (", "#", "???",
    "- ", "#- ", "\r\n\t- ", "!!", "",
};
constexpr int kFirstPiece = kOpen;

// The texts and where each use finds its entry.
struct Layout {
    std::vector<std::string> texts;  // building order; the credits are kept apart
    std::vector<Group> groups;
    std::map<std::string, int> index;
    int named[kNamedCount] = {};
    int cell[12][9] = {};
    int enemyKey[6] = {}, eventKey[10] = {}, range[10] = {}, enemyNumbers[6] = {}, eventNumbers[10] = {};
    int ending[22] = {}, achiev[12][9] = {};
    int credits = -1;

    int Add(const std::string& text, Group group) {
        auto found = index.find(text);
        if (found != index.end()) return found->second;
        int i = (int)texts.size();
        texts.push_back(text);
        groups.push_back(group);
        index.emplace(text, i);
        return i;
    }
};

std::string Three(int n) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%03d", n);
    return buffer;
}

// Numbers a to a + 19: the hash form ("#" between, CR LF TAB after the
// tenth) or the line form (CR LF TAB between all).
std::string HashColumn(int a) {
    std::string s;
    for (int n = a; n < a + 20; ++n) {
        if (n > a) s += n == a + 10 ? "\r\n\t" : "#";
        s += Three(n);
    }
    return s;
}
std::string LineColumn(int a) {
    std::string s;
    for (int n = a; n < a + 20; ++n) {
        if (n > a) s += "\r\n\t";
        s += Three(n);
    }
    return s;
}

bool HasCell(int row, int column) { return row >= 1 && row <= 11 && column >= (row <= 8 ? 0 : 1) && column <= 8; }

const Layout& TheLayout() {
    static const Layout layout = [] {
        Layout l;
        for (int i = 0; i < kFirstPiece; ++i) l.named[i] = l.Add(kNamed[i], kKeys);
        static const char* const kEnemyKeys[6] = {"", "0120", "2140", "4160", "6180", "8100"};
        static const char* const kEventKeys[10] = {"", "0120", "2140", "4160", "6180", "81100",
                                                   "101120", "121140", "141160", "161180"};
        for (int k = 1; k <= 5; ++k) l.enemyKey[k] = l.Add(kEnemyKeys[k], kKeys);
        for (int k = 1; k <= 9; ++k) l.eventKey[k] = l.Add(kEventKeys[k], kKeys);
        for (int row = 1; row <= 11; ++row)
            for (int column = 0; column <= 8; ++column)
                if (HasCell(row, column))
                    l.cell[row][column] = l.Add(std::to_string(row) + "," + std::to_string(column), kKeys);
        for (int i = kFirstPiece; i < kNamedCount; ++i) l.named[i] = l.Add(kNamed[i], kPieces);
        for (int k = 1; k <= 9; ++k)
            l.range[k] = l.Add(" " + std::to_string(20 * k - 19) + " - " + std::to_string(20 * k), kRanges);
        for (int k = 1; k <= 5; ++k) l.enemyNumbers[k] = l.Add(HashColumn(20 * k - 19), kNumbers);
        for (int k = 1; k <= 9; ++k)
            l.eventNumbers[k] = l.Add(k >= 3 && k <= 6 ? LineColumn(20 * k - 19) : HashColumn(20 * k - 19), kNumbers);
        for (int k = 1; k <= 21; ++k) l.ending[k] = l.Add(kv_token::kEnding[k], kTokens);
        for (int row = 1; row <= 11; ++row)
            for (int column = 0; column <= 8; ++column)
                if (HasCell(row, column)) l.achiev[row][column] = l.Add(kv_token::kAchiev[row][column], kTokens);
        l.credits = (int)l.texts.size();
        l.texts.emplace_back();
        l.groups.push_back(kCreditsText);
        return l;
    }();
    return layout;
}

// The entries: plain records, so no static destructor ever touches them.
RValue g_Entries[320];
bool g_Built = false;

const kiv::Value& At(int i) { return *reinterpret_cast<const kiv::Value*>(&g_Entries[i]); }

}  // namespace

void Build() {
    if (g_Built) Release();
    const Layout& l = TheLayout();
    static_assert(sizeof g_Entries / sizeof g_Entries[0] >= 275);
    for (int i = 0; i < (int)l.texts.size(); ++i)
        RValue_InitLiteral(&g_Entries[i], i == l.credits ? kExtrasCredits : l.texts[i].c_str());
    g_Built = true;
}

void Release() {
    if (!g_Built) return;
    for (int i = (int)TheLayout().texts.size() - 1; i >= 0; --i) {
        RValue& v = g_Entries[i];
        uint32_t kind = RValue_Kind(v);
        // Kinds that hold a reference (strings, arrays, structs and methods).
        if (kind == VALUE_STRING || kind == VALUE_ARRAY || kind == VALUE_OBJECT) RValue_Free(&v);
        v = RValue_Undefined();
    }
    g_Built = false;
}

bool Built() { return g_Built; }

const kiv::Value& L(Lit which) { return At(TheLayout().named[which]); }
const kiv::Value& CellKey(int row, int column) { return At(TheLayout().cell[row][column]); }
const kiv::Value& EnemyPageKey(int k) { return At(TheLayout().enemyKey[k]); }
const kiv::Value& EventPageKey(int k) { return At(TheLayout().eventKey[k]); }
const kiv::Value& RangeLabel(int k) { return At(TheLayout().range[k]); }
const kiv::Value& EnemyNumbers(int k) { return At(TheLayout().enemyNumbers[k]); }
const kiv::Value& EventNumbers(int k) { return At(TheLayout().eventNumbers[k]); }
const kiv::Value& EndingToken(int k) { return At(TheLayout().ending[k]); }
const kiv::Value& AchievToken(int row, int column) { return At(TheLayout().achiev[row][column]); }
const kiv::Value& CreditsText() { return At(TheLayout().credits); }

int Count() { return (int)TheLayout().texts.size(); }
const kiv::Value& Entry(int i) { return At(i); }
Group GroupOf(int i) { return TheLayout().groups[i]; }

}  // namespace kv_extras
