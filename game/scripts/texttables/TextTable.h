// The text tables: each table script is a list of statements run in order,
// one statement a line of its stack-trace frame, by RunTable on the text
// object (self).
//
// A statement writes elements of one text array, runs another table, keeps a
// text for later statements of the same run, or tests the developer unlock:
//
//   Rows(a, i, n, g, r)     a[i + k] = row r + k of grid slot g, k = 0 .. n-1
//   Text(v, g, r)           v = row r of grid slot g: a plain text, not an array
//   Put(a, i, p, q, s)      a[i] = the parts joined, first to last, nothing between
//   Copy(a, i, b, j, n)     a[i + k] = what b[j + k] holds on self right now
//   Cell(a, i, c, p, q, s)  a[i][c] = the parts joined: row i becomes a row of
//                           cells (grown to c + 1, the cells between zero)
//   CopyCell(a, i, c, b, j, d)  a[i][c] = what b[j][d] holds on self right now
//   Hold(h, g, r)           keep row r of grid slot g as held text h
//   HoldElement(h, a, i)    keep what a[i] holds right now as held text h
//   Developer(n)            when vormelin[4] is not the developer unlock (the
//                           value the start-up screen stores), skip the next
//                           n statements; a vormelin of fewer than five
//                           elements is the runtime's index error
//   SetGlobal(v, f)         global v = what f returns (a draw, say), run on
//                           the table's frame
//   Unless(v, t, n)         when global v is not the text t, skip the next n
//                           statements
//   KV_TEXT_TABLE(name)     run another table on the same self, to completion
//
// A part is a row (RowOf), a held text (HeldText) or a literal (Lit). The
// grid slots are the grid globals the table names, each read once as the
// table starts; held texts live for one run of one table.
//
// Arrays are only ever written element by element, so an element no
// statement writes (below the highest one written) holds the number 0, and a
// run after the language changed rewrites every element it writes.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "game/Switches.h"
#include "game/kiv.h"

namespace kv_texts {

// A part of a joined text.
struct Part {
    enum Kind : uint8_t { None, Row, Held, Literal };
    Kind kind = None;
    int32_t slot = 0;            // Row: grid slot; Held: held text
    int32_t row = 0;             // Row: grid row, from 1
    const char* text = nullptr;  // Literal
};
constexpr Part RowOf(int32_t grid, int32_t row) { return {Part::Row, grid, row, nullptr}; }
constexpr Part HeldText(int32_t held) { return {Part::Held, held, 0, nullptr}; }
constexpr Part Lit(const char* text) { return {Part::Literal, 0, 0, text}; }

struct Step {
    enum Kind : uint8_t { Rows, Put, Copy, Hold, HoldElement, Developer, Run, SetGlobal, Unless };
    Kind kind;
    const VariableRef* array = nullptr;  // the array written
    int32_t index = 0;
    int32_t count = 0;                   // Rows, Copy: elements; Developer: statements skipped
    Part parts[3] = {};                  // Rows and Hold: parts[0] is the first row
    const VariableRef* from = nullptr;   // Copy, HoldElement: the array read
    int32_t fromIndex = 0;
    kiv::ScriptEntry script = nullptr;   // Run
    const char* name = nullptr;          // Run: the table's name
    int32_t column = -1;                 // Put, Copy: the cell of row `index` written, or -1 for the element
    int32_t fromColumn = -1;             // Copy: the cell of row `fromIndex` read, or -1 for the element
    kiv::Value (*value)(kiv::Frame&) = nullptr;  // SetGlobal: the value stored
};

constexpr Step Rows(const VariableRef& a, int32_t first, int32_t count, int32_t grid, int32_t row) {
    Step s{Step::Rows};
    s.array = &a, s.index = first, s.count = count, s.parts[0] = RowOf(grid, row);
    return s;
}
// Rows' index for a plain variable: the text is the whole value.
constexpr int32_t kWhole = -1;
constexpr Step Text(const VariableRef& v, int32_t grid, int32_t row) { return Rows(v, kWhole, 1, grid, row); }
constexpr Step Put(const VariableRef& a, int32_t index, Part p, Part q = {}, Part r = {}) {
    Step s{Step::Put};
    s.array = &a, s.index = index, s.parts[0] = p, s.parts[1] = q, s.parts[2] = r;
    return s;
}
constexpr Step Copy(const VariableRef& a, int32_t index, const VariableRef& from, int32_t fromIndex,
                    int32_t count = 1) {
    Step s{Step::Copy};
    s.array = &a, s.index = index, s.count = count, s.from = &from, s.fromIndex = fromIndex;
    return s;
}
constexpr Step Hold(int32_t held, int32_t grid, int32_t row) {
    Step s{Step::Hold};
    s.index = held, s.parts[0] = RowOf(grid, row);
    return s;
}
constexpr Step HoldElement(int32_t held, const VariableRef& from, int32_t fromIndex) {
    Step s{Step::HoldElement};
    s.index = held, s.from = &from, s.fromIndex = fromIndex;
    return s;
}
constexpr Step Developer(int32_t skipped) {
    Step s{Step::Developer};
    s.count = skipped;
    return s;
}
// A global set from a routine of the table's own (`array` names the global).
constexpr Step SetGlobal(const VariableRef& v, kiv::Value (*value)(kiv::Frame&)) {
    Step s{Step::SetGlobal};
    s.array = &v, s.value = value;
    return s;
}
// The next `skipped` statements run only while global v equals `text`.
constexpr Step Unless(const VariableRef& v, const char* text, int32_t skipped) {
    Step s{Step::Unless};
    s.array = &v, s.count = skipped, s.parts[0] = Lit(text);
    return s;
}
constexpr Step Table(kiv::ScriptEntry script, const char* name) {
    Step s{Step::Run};
    s.script = script, s.name = name;
    return s;
}
// Two-index entries: a cell of a row of cells.
constexpr Step Cell(const VariableRef& a, int32_t index, int32_t column, Part p, Part q = {}, Part r = {}) {
    Step s = Put(a, index, p, q, r);
    s.column = column;
    return s;
}
constexpr Step CopyCell(const VariableRef& a, int32_t index, int32_t column, const VariableRef& from, int32_t fromIndex,
                        int32_t fromColumn) {
    Step s = Copy(a, index, from, fromIndex);
    s.column = column, s.fromColumn = fromColumn;
    return s;
}
#define KV_TEXT_TABLE(name) kv_texts::Table(kiv_ScriptIn_##name, #name)

// Watches the tables one table runs: called with each table's name and the
// instance it runs on before it runs; answering true skips it. Null in the
// game; a test sets it to log the order or to stand in for tables it leaves
// out.
using TableHook = bool (*)(const char* name, QVObjectBase* self);
inline TableHook g_TableHook = nullptr;

constexpr int32_t kMaxGrids = 5;
constexpr int32_t kMaxHeld = 10;

// Runs a table's statements in order on frame.self; the grids are read once,
// here, and the developer unlock where its statement stands.
template <size_t N>
void RunTable(kiv::Frame& frame, std::initializer_list<const VariableRef*> grids, const Step (&steps)[N]) {
    kiv::Value grid[kMaxGrids];
    int32_t slots = 0;
    for (const VariableRef* g : grids)
        if (slots < kMaxGrids) grid[slots++] = GId(g->id).get();
    kiv::Value held[kMaxHeld];
    auto lookup = [&](const Part& p) -> kiv::Value {
        switch (p.kind) {
            case Part::Row: return Script(scrScript, p.row, grid[p.slot]);
            case Part::Held: return held[p.slot];
            case Part::Literal: return kiv::Value(p.text);
            case Part::None: break;
        }
        return kiv::Value("");
    };
    for (size_t i = 0; i < N; ++i) {
        const Step& s = steps[i];
        Line((int32_t)i + 1);
        switch (s.kind) {
            case Step::Rows:
                if (s.index == kWhole) {
                    SelfId(s.array->id) = Script(scrScript, s.parts[0].row, grid[s.parts[0].slot]);
                    break;
                }
                for (int32_t k = 0; k < s.count; ++k)
                    SelfId(s.array->id).set(s.index + k, Script(scrScript, s.parts[0].row + k, grid[s.parts[0].slot]));
                break;
            case Step::Put: {
                kiv::Value text = lookup(s.parts[0]);
                if (s.parts[1].kind != Part::None) text = text + lookup(s.parts[1]);
                if (s.parts[2].kind != Part::None) text = text + lookup(s.parts[2]);
                if (s.column >= 0) SelfId(s.array->id).set(s.index, s.column, text);
                else SelfId(s.array->id).set(s.index, text);
                break;
            }
            case Step::Copy:
                if (s.column >= 0) {
                    kiv::Value cell = SelfId(s.from->id)[s.fromIndex];
                    SelfId(s.array->id).set(s.index, s.column, s.fromColumn >= 0 ? cell[s.fromColumn] : cell);
                    break;
                }
                for (int32_t k = 0; k < s.count; ++k)
                    SelfId(s.array->id).set(s.index + k, SelfId(s.from->id)[s.fromIndex + k]);
                break;
            case Step::Hold: held[s.index] = lookup(s.parts[0]); break;
            case Step::HoldElement: held[s.index] = SelfId(s.from->id)[s.fromIndex]; break;
            case Step::Developer:
                if (!Eq(G(vormelin)[4], kv_switch::kSwitch4)) i += (size_t)s.count;
                break;
            case Step::SetGlobal: GId(s.array->id) = s.value(frame); break;
            case Step::Unless:
                if (!Eq(GId(s.array->id).get(), kiv::Value(s.parts[0].text))) i += (size_t)s.count;
                break;
            case Step::Run:
                if (!g_TableHook || !g_TableHook(s.name, frame.self)) kiv::CallScript(frame, s.script, {});
                break;
        }
    }
}

}  // namespace kv_texts
