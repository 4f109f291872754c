// Scripts of the game data file, by index.
#pragma once

#include <cstdint>

class CCode;

struct CScript {
    const char* name;   // as the game data file gives it ("kiv_Script_…" for function scripts)
    CCode* code;        // the script's code entry; null when it has none
    int32_t index;
    int32_t codeIndex;  // top bit: the script is a constructor
};

CScript* Script_GetByIndex(int32_t index);
int32_t Script_Count();
// Appends a script; returns its index.
int32_t Script_Add(const char* name, CCode* code, int32_t codeIndex);
void Script_Reset();
