// The names the benchmarks' bytecode programs are assembled with: variables
// by their slots, builtins by name, and "script:NAME" as the call id of the
// script kiv_Script_NAME (of the one about to be added when none is yet).
#pragma once

#include <string>

#include "runtime/datawriter/DataWriter_Code.h"
#include "runtime/values/Function.h"
#include "runtime/values/ScriptTable.h"
#include "runtime/values/Variable.h"

inline DataWriter::AssemblerNames Bench_AssemblerNames() {
    DataWriter::AssemblerNames names;
    names.variable = [](const std::string& n) { return Variable_SlotIdForName(n.c_str()); };
    names.function = [](const std::string& n) {
        if (n.rfind("script:", 0) == 0) {
            int32_t i = Script_FindIndexByName(("kiv_Script_" + n.substr(7)).c_str());
            return 100000 + (i >= 0 ? i : Script_Count());
        }
        return Function_Find(n.c_str());
    };
    return names;
}
