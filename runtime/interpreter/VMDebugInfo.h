// Debug information of code entries and the instruction listing.
//
// The debug side file (".qvdebug" beside the game data file) holds, per code
// index, a line table: pairs {code offset in bytes, source position} in
// ascending code offset, the position being a character index into the
// code's source text (the loader reads them: datafile/DebugLineTables.h). A
// source-line map built once per source text turns a position into a line
// number and the file name of the last "#line" directive before it.
#pragma once

#include <cstdint>
#include <string>

class TErrStreamConsole;

// One {code offset, source position} pair of a line table.
struct DebugLineEntry {
    int32_t offset;
    int32_t position;
};

// A line table: count entries.
struct DebugLineTable {
    const DebugLineEntry* entries;
    int32_t count;
};

// The last entry whose code offset is not above offset, or null.
const DebugLineEntry* DebugInfo_FindLineEntry(const DebugLineTable* table, int32_t offset);
// Line number of the entry's position in the source text, or -1. fileName
// (when given) receives the name of the "#line" directive in force, or "".
int32_t DebugInfo_GetSourceLine(const DebugLineEntry* entry, const char* source, std::string* fileName);
// The text of the entry's source line (at most 255 bytes), or
// "<unknown source line>".
const char* DebugInfo_GetSourceText(const DebugLineEntry* entry, const char* source);
// Forgets every cached source-line map.
void DebugInfo_ClearSourceMaps();

// Instruction listing.
const char* VM_OpcodeName(uint8_t opcode, uint32_t word);
const char* VM_TypeSuffix(uint32_t type);
uint32_t VM_OperandSize(uint32_t type);
// One line per instruction; returns the offset of the next instruction.
int32_t VM_DisassembleInstruction(const uint8_t* code, int32_t length, int32_t offset, TErrStreamConsole* console);
void VM_DisassembleCode(const uint8_t* code, int32_t length, TErrStreamConsole* console);
