// The bytecode buffers of the game data file's code entries.
#include "runtime/datafile/VMCodeTable.h"

#include <vector>

#include "runtime/values/Error.h"
#include "runtime/datafile/GameData.h"
#include "runtime/datafile/GameDataFormat.h"
#include "runtime/datafile/GameHeader.h"
#include "runtime/datafile/GameImage.h"

namespace {

std::vector<VMBuffer*> g_CodeBuffers;
std::vector<const char*> g_StringTable;  // texts inside the game image

}  // namespace

void VM_FreeCodeBuffers() {
    for (VMBuffer* b : g_CodeBuffers) {
        if (!b) continue;
        VMBuffer_Release(b);
        delete b;
    }
    g_CodeBuffers.clear();
}

bool VM_LoadCodeChunk(GameImage& image, uint32_t payload, uint32_t size) {
    namespace C = GameFormat::Code;
    VM_FreeCodeBuffers();
    uint32_t count = 0, first = 0;
    if (!image.List(payload, &count, &first) || (uint64_t)count * 4 + 4 > size)
        return GameData_Fail("Error attempting to load wad file: the code list runs past its chunk\n");
    g_CodeBuffers.assign(count, nullptr);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t record = 0, length = 0;
        image.U32(first + (uint64_t)i * 4, &record);
        if (record == 0) continue;
        if (!image.U32((uint64_t)record + C::Length, &length))
            return GameData_Fail("Error attempting to load wad file: code record %u lies outside the file\n", i);
        uint64_t at = (uint64_t)record + C::OldBytecode;
        if (g_GameHeader.newCodeFormat) {
            int32_t relative = 0;
            if (!image.I32((uint64_t)record + C::BytecodeOffset, &relative))
                return GameData_Fail("Error attempting to load wad file: code record %u lies outside the file\n", i);
            at = (uint64_t)((int64_t)record + C::BytecodeOffset + relative);
        }
        // The code must lie whole inside the image: the interpreter reads it in place.
        if ((int64_t)at < 0 || !image.Contains(at, length) || length % 4 != 0)
            return GameData_Fail("Error attempting to load wad file: the bytecode of code %u lies outside the file\n",
                                 i);
        auto* b = new VMBuffer;
        b->code = image.base + at;
        b->length = (int32_t)length;
        g_CodeBuffers[i] = b;
    }
    return true;
}

VMBuffer* VM_CodeBuffer(int32_t codeIndex) {
    return (codeIndex >= 0 && (size_t)codeIndex < g_CodeBuffers.size()) ? g_CodeBuffers[(size_t)codeIndex] : nullptr;
}

int32_t VM_CodeBufferCount() { return (int32_t)g_CodeBuffers.size(); }

void VM_RegisterCodeChunkReader() {
    GameData_RegisterChunkReader(ChunkTag("CODE"), VM_LoadCodeChunk, CHUNK_FIRST_PASS);
}

void VM_ReadGameTables() {
    const GameImage& image = g_GameData.image;
    g_VMGameTables = VMGameTables();
    g_StringTable.clear();
    if (!image.base) return;
    // ".s" operands index the string table: each entry names a record
    // {u32 length, text, 0} inside the image. An entry that does not hold a
    // whole text reads as no text.
    g_StringTable.assign(g_GameData.stringCount, nullptr);
    for (uint32_t i = 0; i < g_GameData.stringCount; ++i) {
        uint32_t record = 0;
        const char* text = nullptr;
        if (image.U32((uint64_t)g_GameData.strings + (uint64_t)i * 4, &record) && record != 0 &&
            image.Text(record + 4, &text))
            g_StringTable[i] = text;
    }
    if (g_GameData.stringCount > 0) {
        g_VMGameTables.strings = g_StringTable.data();
        g_VMGameTables.stringCount = (int32_t)g_StringTable.size();
    }
    // The VARI header of the new code format: globals, instance variables,
    // then the largest number of locals any code entry uses.
    uint32_t maxLocals = 0;
    if (g_GameHeader.newCodeFormat && g_GameData.variables && g_GameData.variableWords >= 3 &&
        image.U32((uint64_t)g_GameData.variables + 8, &maxLocals) && maxLocals > 0 && maxLocals <= 1u << 20)
        g_VMGameTables.maxLocals = (int32_t)maxLocals;
}
