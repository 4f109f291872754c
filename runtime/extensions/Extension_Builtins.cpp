// The script face of native functions and extension options.
#include <string>
#include <vector>

#include "runtime/extensions/DLL.h"
#include "runtime/extensions/Extension_Class.h"
#include "runtime/values/BuiltinArgs.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/Function.h"

namespace {

// external_define(library, function, call kind, result kind, n, kind 1 .. kind n)
BUILTIN(F_ExternalDefine) {
    Builtin_SetReal(result, -1);
    if (argc <= 4) {
        Error_Raise("Wrong number of arguments to external_define()");
        return;
    }
    std::string library = Arg_GetString(args, 0);
    std::string function = Arg_GetString(args, 1);
    Arg_GetInt32(args, 2);  // the call kind: the export found decides the call form
    int32_t resultKind = Arg_GetInt32(args, 3);
    int32_t n = Arg_GetInt32(args, 4);
    if (n < 0 || argc != n + 5) {
        Error_Raise("Wrong number of arguments to external_define()");
        return;
    }
    if (n > EXTENSION_MAX_ARGUMENTS) {
        Error_Raise("DLL functions can have at most 16 arguments");
        return;
    }
    std::vector<int32_t> kinds((size_t)n + 1, 0);
    for (int32_t i = 0; i < n; ++i) {
        int32_t kind = Arg_GetInt32(args, 5 + i);
        if (n > 4 && kind != 0) {
            Error_Raise("DLL functions with more than 4 arguments cannot have string arguments");
            return;
        }
        kinds[(size_t)i] = kind == EXTENSION_KIND_TEXT ? 1 : 0;
    }
    int32_t id = DLL_Define(library.c_str(), function.c_str(), n, kinds.data(), resultKind == EXTENSION_KIND_TEXT);
    if (id < 0) {
        Error_Raise("Error defining an external function.");
        return;
    }
    Builtin_SetReal(result, id);
}

BUILTIN(F_ExternalCall) {
    int32_t id = Arg_GetInt32(args, 0);
    if (id < 0) {
        Builtin_SetReal(result, -1);
        return;
    }
    DLL_Call(self, other, id, argc > 0 ? argc - 1 : 0, argc > 1 ? args + 1 : nullptr, result);
}

BUILTIN(F_ExternalFree) { DLL_Free(Arg_GetString(args, 0)); }

// The package named by the first argument, after the count check.
bool Package(int argc, int needed, const char* message, const RValue* args, int32_t* index) {
    if (argc != needed) {
        Error_Raise("%s", message);
        return false;
    }
    *index = Extension_FindPackageIndex(Arg_GetString(args, 0));
    return true;
}

BUILTIN(F_ExtensionExists) {
    int32_t p;
    if (Package(argc, 1, "extension_exists() - requires one argument to be passed in", args, &p))
        Builtin_SetReal(result, p >= 0 ? 1 : 0);
}
BUILTIN(F_ExtensionGetOptionCount) {
    int32_t p;
    if (!Package(argc, 1, "extension_get_option_count() - requires one argument to be passed in", args, &p)) return;
    RValue_Free(result);
    *result = p >= 0 ? RValue_Int64(Extension_GetOptionCount(p)) : RValue_Undefined();
}
BUILTIN(F_ExtensionGetOptionNames) {
    int32_t p;
    if (Package(argc, 1, "extension_get_option_names() - requires one argument to be passed in", args, &p))
        Extension_GetOptionNames(p, result);
}
BUILTIN(F_ExtensionGetOptions) {
    int32_t p;
    if (Package(argc, 1, "extension_get_options() - requires one argument to be passed in", args, &p))
        Extension_GetOptionsStruct(p, result);
}
BUILTIN(F_ExtensionGetOptionValue) {
    int32_t p;
    if (Package(argc, 2, "extension_get_option_value() - requires two arguments to be passed in", args, &p))
        Extension_GetOptionValue(p, Arg_GetString(args, 1), result);
}

}  // namespace

void Extension_RegisterBuiltins() {
    // external_define reads its five fixed arguments (a shorter call is
    // refused by its own count check); external_call reads the id.
    static const BuiltinEntry kBuiltins[] = {
        {"external_define", F_ExternalDefine, -1, 5},
        {"external_call", F_ExternalCall, -1, 1},
        {"external_free", F_ExternalFree, 1},
        {"extension_exists", F_ExtensionExists, 1},
        {"extension_get_option_count", F_ExtensionGetOptionCount, 1},
        {"extension_get_option_names", F_ExtensionGetOptionNames, 1},
        {"extension_get_options", F_ExtensionGetOptions, 1},
        {"extension_get_option_value", F_ExtensionGetOptionValue, 2},
    };
    Function_AddTable(kBuiltins);
}
