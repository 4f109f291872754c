// The script table: the game's scripts by index.
//
// A script is a named piece of game code that other code calls by its id,
// 100000 + its index; wherever an index is taken, an id is accepted too. Each
// record names a code index, and code index n runs entry n of the
// compiled-function table. Script names are the file's own
// ("kiv_Script_<name>" for function scripts); Script_GetName answers them
// without that prefix. The data file's loader fills the table
// (datafile/Script.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class CCode;
class QVObjectBase;
struct CompiledFunctionEntry;
struct RValue;

constexpr int32_t SCRIPT_ID_BASE = 100000;

struct CScript {
    const char* name;   // the table's copy of the file's name ("kiv_Script_…" for function scripts)
    CCode* code;        // the script's code entry; null when it has none
    int32_t index;
    int32_t codeIndex;  // top bit: the script is a constructor
    CompiledFunctionEntry* compiled = nullptr;  // set by Script_Prepare: entry (code index & 0x7FFFFFFF)
    bool ownsCode = false;                      // the code entry was made by the table and dies with it

    CScript() = default;
    ~CScript();
    CScript(const CScript&) = delete;
    CScript& operator=(const CScript&) = delete;
};

// The table's slots as the table keeps them (slot n: script n, or null),
// for a lookup inline on every call: moved only by the table's own
// functions when it grows or is emptied.
extern const std::unique_ptr<CScript>* g_ScriptSlots;
extern size_t g_ScriptSlotCount;
inline CScript* Script_GetByIndex(int32_t index) {  // no id form; null for an empty slot
    return (uint32_t)index < g_ScriptSlotCount ? g_ScriptSlots[index].get() : nullptr;
}
// Moves on whenever what a script index leads to can change: a slot put or
// emptied, the table emptied, a bytecode buffer's derived tables freed, or
// code edited in place (whoever does that calls Script_NoteChanged). What a
// caller keeps of a script it looked up (its code entry, its buffer, what it
// checked of them) holds while the version stays the one it noted. Never 0.
extern uint64_t g_ScriptTableVersion;
inline void Script_NoteChanged() { ++g_ScriptTableVersion; }
int32_t Script_Count();
// Appends a script (the table keeps a copy of the name); returns its index.
int32_t Script_Add(const char* name, CCode* code, int32_t codeIndex);
// Puts a script, or an empty slot when it is null, at an index (the table
// grows to it, keeps a copy of the name and owns the script).
void Script_PutSlot(int32_t index, std::unique_ptr<CScript> script, const char* name);
void Script_Reset();  // empties the table

// Runs a script by index or id with (self, other); false for an unknown one.
bool Script_Perform(int32_t indexOrId, QVObjectBase* self, QVObjectBase* other, int argc, RValue* result,
                    RValue* args);

bool Script_Exists(int32_t indexOrId);
int32_t Script_GetCount();
CCode* Script_GetCode(const CScript* script);
// The name without a leading "kiv_Script_", or "<undefined>".
const char* Script_GetName(int32_t indexOrId);
// Index of the last script named exactly so, or -1.
int32_t Script_FindIndexByName(const char* name);
// 100000 + index of the last script named "kiv_Script_" + name or name itself, or -1.
int32_t Script_FindIdByName(const char* name);
// The script whose compiled routine is the given one, or null.
CScript* Script_FindByCode(const void* routine);
