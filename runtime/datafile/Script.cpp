#include "runtime/datafile/Script.h"

#include <memory>
#include <string>
#include <vector>

#include "runtime/values/Code.h"
#include "runtime/values/Error.h"
#include "runtime/values/Method.h"
#include "runtime/values/ObjectBase.h"
#include "runtime/values/ScriptTable.h"
#include "runtime/core/Console.h"
#include "runtime/core/ErrorContext.h"
#include "runtime/datafile/CodeLink.h"
#include "runtime/datafile/GameData.h"
#include "runtime/datafile/GameDataFormat.h"

namespace {

constexpr int32_t GAME_END_PENDING = -100;

std::vector<CCode*> g_GlobalCode;  // code entries of the GLOB list
std::string g_LastError;

}  // namespace

void Script_FreeGlobalCode() {
    for (CCode* c : g_GlobalCode) delete c;
    g_GlobalCode.clear();
}

void Script_Init() {
    if (Script_Count() > 0)
        OutputConsole.Output("Script_Init called with Script_Main_number %d\n", (int)Script_Count());
    Script_Reset();
    Script_FreeGlobalCode();
}

bool Script_LoadChunk(const GameImage& image, uint32_t payload, uint32_t size) {
    namespace S = GameFormat::Script;
    uint32_t count = 0, first = 0;
    if (!image.List(payload, &count, &first) || (uint64_t)count * 4 + 4 > size)
        return GameData_Fail("Error attempting to load wad file: the script chunk's list runs past its end\n");
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t record = 0;
        image.U32(first + (uint64_t)i * 4, &record);
        if (record == 0) {
            Script_PutSlot((int32_t)i, nullptr, "");
            continue;
        }
        const char* name = nullptr;
        int32_t codeIndex = 0;
        if (!image.TextField(record + S::Name, &name) || !image.I32((uint64_t)record + S::CodeIndex, &codeIndex))
            return GameData_Fail("Error attempting to load wad file: script record %u lies outside the file\n", i);
        if (!CodeLink_CheckCodeIndex(codeIndex, name ? name : "a script")) return false;
        auto s = std::make_unique<CScript>();
        s->codeIndex = codeIndex;
        if (codeIndex != -1) {
            s->code = new CCode(codeIndex, 0);
            s->ownsCode = true;
        }
        Script_PutSlot((int32_t)i, std::move(s), name);
    }
    return true;
}

bool Script_Prepare() {
    Method_GetSharedPrototype();
    for (int32_t i = 0; i < Script_Count(); ++i) {
        CScript* s = Script_GetByIndex(i);
        if (!s) continue;
        s->compiled = s->codeIndex == -1 ? nullptr : Code_CompiledEntry(s->codeIndex & 0x7FFFFFFF);
        if (!s->compiled) {
            g_LastError = "no compiled code for the script";
            Error_Raise("COMPILATION ERROR in Script: %s\n%s", s->name, g_LastError.c_str());
            return false;
        }
    }
    Script_FreeGlobalCode();
    for (uint32_t i = 0; i < g_GameData.globalCodeCount; ++i) {
        if (g_ErrorContext.pendingRoom == GAME_END_PENDING) break;
        CCode* code = new CCode(GameData_GlobalCode(i), 0);
        g_GlobalCode.push_back(code);
        RValue result = RValue_Undefined();
        Code_Execute(g_GlobalObject, g_GlobalObject, code, &result, 0);
        RValue_Free(&result);
    }
    return true;
}

void Script_Free() {
    OutputConsole.Output("Script_Free called with %d and global %d\n", (int)Script_Count(), (int)g_GlobalCode.size());
    Script_Reset();
    Script_FreeGlobalCode();
}

const char* Script_LastError() { return g_LastError.c_str(); }
