#include "runtime/builtins/Function_Json.h"


#include <cctype>
#include <cstdio>
#include <cstring>

#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/BuiltinArgs.h"
#include "runtime/datastructures/Support_Data_Structures.h"
#include "runtime/datastructures/Support_Json.h"
#include "runtime/core/FileConsole.h"
#include "runtime/core/MemoryManager.h"

std::string Json_PrepareDecodeText(const char* text, int* wrapLevels) {
    if (wrapLevels) *wrapLevels = 0;
    if (!text) text = "";
    if ((unsigned char)text[0] == 0xEF && (unsigned char)text[1] == 0xBB && (unsigned char)text[2] == 0xBF) text += 3;
    size_t start = 0, end = std::strlen(text);
    while (start < end && std::isspace((unsigned char)text[start])) ++start;
    while (end > start && std::isspace((unsigned char)text[end - 1])) --end;
    bool object = end > start && text[start] == '{' && text[end - 1] == '}';
    if (object) return text;
    if (wrapLevels) *wrapLevels = 1;
    bool array = end > start && text[start] == '[' && text[end - 1] == ']';
    return array ? std::string("{ \"default\" : ") + text + " }" : std::string("{ \"default\" : \"") + text + "\" }";
}

namespace {

static BUILTIN(F_JsonEncode) {
    int32_t index = Arg_GetInt32(args, 0);
    char* text = nullptr;
    if (!Json_EncodeMapText(index, &text)) {
        RValue_InitStringCopy(result, "");
        return;
    }
    RValue_InitStringCopy(result, text);
    MemoryManager_Free(text);
}

static BUILTIN(F_JsonDecode) {
    *result = RValue_Real(-1);
    std::string text;
    switch (RValue_Kind(args[0])) {
    case VALUE_STRING:
        if (!args[0].str || !args[0].str->text) return;
        text = args[0].str->text;
        break;
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_BOOL: {
        char number[400];
        std::snprintf(number, sizeof number, "{ \"default\" : \"%.2f\" }", RValue_ToReal(&args[0]));
        text = number;
        break;
    }
    default: return;
    }
    int wrapLevels = 0;
    std::string prepared = Json_PrepareDecodeText(text.c_str(), &wrapLevels);
    bool parsed = false;
    // The "default" object put around the text is no level of the caller's:
    // its text is held to the depth json_parse allows.
    int32_t map = Json_DecodeNewMap(prepared.c_str(), &parsed, wrapLevels);
    // A document past the readers' limits is refused whole; one nested too
    // deep is no JSON and is read as a plain text, as any other.
    std::string why;
    const JsonRefusal refusal = Json_LastRefusal(&why);
    if (refusal != JSON_REFUSED_NONE && refusal != JSON_REFUSED_DEPTH) {
        FileConsole_Printf("json_decode: the text %s; it is not read\n", why.c_str());
        return;
    }
    if (!parsed) {
        prepared = "{ \"default\" : \"" + prepared + "\" }";
        map = Json_DecodeNewMap(prepared.c_str(), &parsed);
    }
    if (map >= 0) result->real = map;
}

static BUILTIN(F_JsonStringify) {
    if (argc < 1) {
        Error_Raise("json_stringify expects a parameter");
        return;
    }
    std::string text = Json_ValueToText(&args[0]);
    RValue_InitStringCopy(result, text.c_str());
}

static BUILTIN(F_JsonParse) {
    if (RValue_Kind(args[0]) != VALUE_STRING) {
        Error_Raise("json_parse : expects a string argument");
        return;
    }
    if (!args[0].str || !args[0].str->text) return;
    RValue value = RValue_Undefined();
    if (!Json_ParseToValue(args[0].str->text, &value)) {
        // A text nested too deep is no JSON, as for the tree's parser; a
        // document past the readers' other limits says which.
        std::string why;
        const JsonRefusal refusal = Json_LastRefusal(&why);
        if (refusal != JSON_REFUSED_NONE && refusal != JSON_REFUSED_DEPTH)
            Error_Raise("JSON parse error: the text %s", why.c_str());
        else
            Error_Raise("JSON parse error");
        return;
    }
    *result = value;
}

}  // namespace

void Json_RegisterBuiltins() {
    Json_InstallHooks();
    static const BuiltinEntry kBuiltins[] = {
        {"json_encode", F_JsonEncode, 1},
        {"json_decode", F_JsonDecode, 1},
        {"json_stringify", F_JsonStringify, 1},
        {"json_parse", F_JsonParse, 1},
    };
    Function_AddTable(kBuiltins);
}
