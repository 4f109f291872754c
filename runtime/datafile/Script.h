// Scripts of the game data file, by index.
//
// A script is a named piece of game code that other code calls by its id,
// 100000 + its index; wherever an index is taken, an id is accepted too. The
// SCPT chunk lists the scripts: each record names a code index, and code
// index n runs entry n of the compiled-function table. Script names are the
// file's own ("kiv_Script_<name>" for function scripts); Script_GetName
// answers them without that prefix.
//
// The table is emptied at the start of each load (Script_Init), filled by
// SCPT, made ready by Script_Prepare (which also runs the game's global
// initialisation code, the GLOB list, once before the first room), and freed
// at shut-down.
#pragma once

#include <cstdint>

class CCode;
class QVObjectBase;
struct CompiledFunctionEntry;
struct GameImage;
struct RValue;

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

CScript* Script_GetByIndex(int32_t index);  // no id form; null for an empty slot
int32_t Script_Count();
// Appends a script (the table keeps a copy of the name); returns its index.
int32_t Script_Add(const char* name, CCode* code, int32_t codeIndex);
void Script_Reset();  // empties the table (same as Script_Init, without the message)

// Load and preparation.
void Script_Init();
bool Script_LoadChunk(const GameImage& image, uint32_t payload, uint32_t size);
bool Script_Prepare();
void Script_Free();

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

// The text of the last failed script run ("" when none).
const char* Script_LastError();
