// What text tables write, as a list the tests read: the fixture grids whose
// every cell names itself ("grid:row:column"), the list's parser, and the
// comparison of a text object's arrays against it.
//
// One array a line:
//   NAME = ELEMENT ; ELEMENT ; ...
//   NAME = none                (the array is never written)
// An element is a row "grid:row" (a bare row number keeps the line's last
// grid; "grid:row@0" reads column 0 whatever the language), a run
// "grid:first-last" (one element a row), the number 0 ("0", or "0*N" for N
// of them), the empty text "" or a join of rows and 'literals' with "+".
// Lines marked "dev" are written only under the developer unlock. A
// "[table N]" line opens the arrays of one table, which writes N elements
// (with the developer unlock).
#pragma once

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RealGame.h"
#include "game/kiv.h"
#include "game/scripts/texttables/TextTable.h"

namespace text_golden {

// The grids the tables read, by the short names the lists use.
inline const std::map<std::string, const VariableRef*>& Grids() {
    static const std::map<std::string, const VariableRef*> grids = {
        {"dec", &kv_global::LOC_dec},   {"ui", &kv_global::LOC_ui},     {"cbt", &kv_global::LOC_cbt},
        {"home", &kv_global::LOC_home}, {"add", &kv_global::LOC_add},   {"perk", &kv_global::LOC_perk},
        {"ichi", &kv_global::LOC_ichi}, {"san", &kv_global::LOC_san},   {"spl", &kv_global::LOC_spl},
        {"small", &kv_global::LOC_small}, {"hal", &kv_global::LOC_hal}, {"yon", &kv_global::LOC_yon},
        {"chl", &kv_global::LOC_chl},   {"enm", &kv_global::LOC_enm},   {"go", &kv_global::LOC_go},
        {"evt", &kv_global::LOC_evt},
        {"mys", &kv_global::LOC_mys},   {"ni", &kv_global::LOC_ni},
    };
    return grids;
}

// One expected element: the number 0, or a text made of parts, each a grid
// cell or a literal.
struct Part {
    std::string grid;  // "" for a literal
    int row = 0;
    std::string text;
    int column = -1;  // a fixed column, or -1 for the language's
};
struct Element {
    bool hole = false;
    std::vector<Part> parts;
};
struct Array {
    std::string name;
    std::string table;  // the table that writes it
    int tableCount = 0; // the elements that table writes
    bool developerOnly = false;
    bool absent = false;  // never written
    std::vector<Element> elements;
};

inline std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// Splits at the separator outside quotes.
inline std::vector<std::string> SplitOutsideQuotes(const std::string& s, char separator) {
    std::vector<std::string> out(1);
    bool quoted = false;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        // A quote closes only where a separator or the end follows it, so a
        // literal may hold apostrophes.
        if (c == '\'') {
            if (!quoted) quoted = true;
            else {
                size_t next = s.find_first_not_of(' ', i + 1);
                if (next == std::string::npos || s[next] == separator || s[next] == ';' || s[next] == '+') quoted = false;
            }
        }
        if (c == separator && !quoted) out.emplace_back();
        else out.back() += c;
    }
    return out;
}

inline std::vector<Array> Parse(const char* list) {
    std::vector<Array> arrays;
    std::istringstream in(list);
    std::string line, table;
    int tableCount = 0;
    while (std::getline(in, line)) {
        if (Trim(line).empty()) continue;
        if (line.front() == '[') {
            std::istringstream head(line.substr(1, line.size() - 2));
            head >> table >> tableCount;
            continue;
        }
        Array a;
        a.table = table, a.tableCount = tableCount;
        size_t eq = line.find(" = ");
        a.name = Trim(line.substr(0, eq));
        if (a.name.rfind("dev ", 0) == 0) a.developerOnly = true, a.name = a.name.substr(4);
        if (Trim(line.substr(eq + 3)) == "none") {
            a.absent = true;
            arrays.push_back(a);
            continue;
        }
        std::string grid;
        for (std::string item : SplitOutsideQuotes(line.substr(eq + 3), ';')) {
            item = Trim(item);
            if (item == "0" || item.rfind("0*", 0) == 0) {
                int n = item == "0" ? 1 : std::atoi(item.c_str() + 2);
                for (int k = 0; k < n; ++k) a.elements.push_back({true, {}});
                continue;
            }
            if (item == "\"\"") {
                a.elements.push_back({false, {Part{"", 0, ""}}});
                continue;
            }
            size_t dash = item.find('-');
            if (item.front() != '\'' && dash != std::string::npos) {
                size_t colon = item.find(':');
                grid = item.substr(0, colon);
                int first = std::atoi(item.c_str() + colon + 1), last = std::atoi(item.c_str() + dash + 1);
                for (int r = first; r <= last; ++r) a.elements.push_back({false, {Part{grid, r, ""}}});
                continue;
            }
            Element e;
            for (std::string p : SplitOutsideQuotes(item, '+')) {
                p = Trim(p);
                if (p.front() == '\'') {
                    e.parts.push_back({"", 0, p.substr(1, p.size() - 2)});
                    continue;
                }
                size_t colon = p.find(':');
                if (colon != std::string::npos) grid = p.substr(0, colon), p = p.substr(colon + 1);
                size_t at = p.find('@');
                int column = at == std::string::npos ? -1 : std::atoi(p.c_str() + at + 1);
                e.parts.push_back({grid, std::atoi(p.c_str()), "", column});
            }
            a.elements.push_back(e);
        }
        arrays.push_back(a);
    }
    return arrays;
}

// The fixture grids' cell text: "grid:row:column".
inline std::string Cell(const std::string& grid, int row, int column) {
    return Grids().at(grid)->name + std::string(":") + std::to_string(row) + ":" + std::to_string(column);
}

inline std::string Expected(const Element& e, int column) {
    std::string text;
    for (const Part& p : e.parts)
        text += p.grid.empty() ? p.text : Cell(p.grid, p.row, p.column >= 0 ? p.column : column);
    return text;
}

inline std::string TextOf(const kiv::Value& v) {
    std::string out;
    RValue_AppendText(out, &v.v);
    return out;
}

// The instance variable of that name (globals come first in the records).
inline const VariableRef* InstanceVariable(const std::string& name) {
    const VariableRef* found = nullptr;
    for (VariableRef** v = g_KvVariables; *v; ++v)
        if (name == (*v)->name) found = *v;
    return found;
}

inline bool Has(QVObjectBase* o, const VariableRef* v) {
    RValue r = RValue_Unset();
    bool has = Variable_GetFromObject(o, v->id, ARRAY_INDEX_WHOLE, &r, false, false) && RValue_Kind(r) != VALUE_UNSET;
    RValue_Free(&r);
    return has;
}

// The game booted to its title menu, its text object at hand, with helpers
// to compare the text object with a list.
class GoldenTexts : public RealGame {
protected:
    void SetUp() override {
        RealGame::SetUp();
        ASSERT_TRUE(BootToTheTitleMenu());
        errors().clear();
        transl_ = FirstInstance(kv_object::_transl);
        ASSERT_NE(transl_, nullptr);
    }
    void TearDown() override {
        kv_texts::g_TableHook = nullptr;
        RealGame::TearDown();
    }
    // Every grid of the list replaced by one whose cells name themselves.
    static void UseFixtureGrids(int rows = 720) {
        for (const auto& [shortName, global] : Grids()) {
            kiv::Value grid = B("ds_grid_create", {2, rows});
            for (int row = 1; row <= rows; ++row)
                for (int column = 0; column <= 1; ++column)
                    B("ds_grid_set", {grid, column, row - 1, kiv::Value(Cell(shortName, row, column).c_str())});
            SetGlobal(*global, grid);
        }
    }
    // Every listed array compared on `o`, in one language column.
    static void ExpectGolden(QVObjectBase* o, const std::vector<Array>& list, int column, bool developer) {
        for (const Array& a : list) {
            const VariableRef* v = InstanceVariable(a.name);
            if (!v) {
                // An array never written need not be named by the game.
                if (!a.absent) ADD_FAILURE() << a.name << " is no variable of the game";
                continue;
            }
            if (a.absent || (a.developerOnly && !developer)) {
                EXPECT_FALSE(Has(o, v)) << a.name << " is written";
                continue;
            }
            kiv::Value value = kiv::Var(o, v->id).get();
            if (RValue_Kind(value.v) != VALUE_ARRAY) {
                ADD_FAILURE() << a.name << " holds no array";
                continue;
            }
            const size_t length = (size_t)LoopCall("array_length", {value.v});
            EXPECT_EQ(length, a.elements.size()) << a.name;
            for (size_t i = 0; i < a.elements.size() && i < length; ++i) {
                kiv::Value e = value[(int32_t)i];
                if (a.elements[i].hole)
                    EXPECT_TRUE(e.isReal() && e.real() == 0) << a.name << "[" << i << "] = " << Text(e);
                else
                    EXPECT_EQ(Text(e), Expected(a.elements[i], column)) << a.name << "[" << i << "]";
            }
        }
    }
    // Every listed array's elements as texts, holes marked.
    static std::vector<std::string> Snapshot(QVObjectBase* o, const std::vector<Array>& list) {
        std::vector<std::string> out;
        for (const Array& a : list) {
            const VariableRef* v = InstanceVariable(a.name);
            if (!v || !Has(o, v)) {
                out.push_back(a.name + " (none)");
                continue;
            }
            kiv::Value value = kiv::Var(o, v->id).get();
            int n = (int)LoopCall("array_length", {value.v});
            for (int i = 0; i < n; ++i)
                out.push_back(a.name + "[" + std::to_string(i) + "] " + (value[i].isReal() ? "#" : "") + Text(value[i]));
        }
        return out;
    }

    QVObjectBase* transl_ = nullptr;
};

}  // namespace text_golden
