// The debug builtins: messages to the debug console, the debug overlay
// switch and the debug commands of debug_event.
#include "runtime/builtins/Function_Debug.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/buffers/Buffer_Manager.h"
#include "runtime/values/Array.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/Function.h"
#include "runtime/values/GC.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/Struct.h"
#include "runtime/builtins/Function_Math.h"
#include "runtime/core/Console.h"
#include "runtime/core/ErrorContext.h"
#include "runtime/datafile/AssetTables.h"
#include "runtime/datastructures/Support_Data_Structures.h"
#include "runtime/core/MemoryManager.h"
#include "runtime/builtins/BuiltinsUpcalls.h"

DebugSwitches g_DebugSwitches;

namespace {

// Writes a text of any length: lines of up to 1,024 characters go out whole;
// a longer text goes out in pieces of 1,023 and a last line.
void Emit(const char* text, bool newline) {
    if (g_BuiltinsUpcalls.write) {
        std::string line = text;
        if (newline) line += '\n';
        g_BuiltinsUpcalls.write(line.c_str());
    } else {
        DebugConsole.Output(newline ? "%s\n" : "%s", text);
    }
}

void WriteMessage(const char* text) {
    size_t length = std::strlen(text);
    if (length <= 1024) {
        Emit(text, true);
    } else {
        size_t pieces = (length - 1) / 1023;
        char piece[1024];
        for (size_t i = 0; i < pieces; ++i) {
            std::memcpy(piece, text + i * 1023, 1023);
            piece[1023] = 0;
            Emit(piece, false);
        }
        Emit(text + pieces * 1023, true);
    }
    if (g_BuiltinsUpcalls.addOutput) g_BuiltinsUpcalls.addOutput(1, text);
}

std::string TextOf(const RValue* v) {
    if (v->kind == VALUE_STRING) return RValue_Text(v);
    std::string out;
    RValue_AppendText(out, v);
    return out;
}

bool IsString(const RValue* v) { return (v->kind & KIND_MASK) == VALUE_STRING; }

BUILTIN(ShowDebugMessage) {
    if (argc < 1) return;
    if (argc > 1 && IsString(&args[0])) {
        std::vector<std::string> texts;
        for (int i = 1; i < argc; ++i) texts.push_back(Arg_GetString(args, i) ? Arg_GetString(args, i) : "");
        std::vector<const char*> pointers;
        for (const std::string& t : texts) pointers.push_back(t.c_str());
        char* filled = nullptr;
        String_FillPlaceholders(&filled, RValue_Text(&args[0]), pointers.data(), (int32_t)pointers.size());
        WriteMessage(filled ? filled : "");
        MemoryManager_Free(filled);
        return;
    }
    Direct_show_debug_message(&args[0]);
}

BUILTIN(ShowDebugMessageExt) {
    if (argc < 1 || !IsString(&args[0])) {
        Error_Raise("string_build_ext :: argument 0 is not a string");
        return;
    }
    if (argc < 2 || (args[1].kind & KIND_MASK) != VALUE_ARRAY) {
        Error_Raise("string_build_ext :: argument 1 is not an array");
        return;
    }
    std::vector<std::string> texts;
    for (int32_t i = 0; i < Array_Length(args[1].arr); ++i) texts.push_back(TextOf(Array_Element(args[1].arr, i)));
    std::vector<const char*> pointers;
    for (const std::string& t : texts) pointers.push_back(t.c_str());
    char* filled = nullptr;
    String_FillPlaceholders(&filled, RValue_Text(&args[0]), pointers.data(), (int32_t)pointers.size());
    WriteMessage(filled ? filled : "");
    MemoryManager_Free(filled);
}

BUILTIN(ShowDebugOverlay) {
    if (argc < 1 || !g_BuiltinsUpcalls.overlayFlags) return;
    int32_t* flags = g_BuiltinsUpcalls.overlayFlags();
    if (!flags) return;
    if (Arg_GetBool(args, 0))
        *flags |= 2;
    else
        *flags &= ~2;
}

// Counts the used slots of a data-structure table.
void CountDs(int32_t kind, double* count, double* maxIndex, double* size) {
    *count = 0;
    *maxIndex = -1;
    *size = 0;
    DsSlotTable* t = DsTable_Of(kind);
    if (!t) return;
    *size = t->capacity;
    for (int32_t i = 0; i < t->count && i < t->capacity; ++i)
        if (t->slots[i]) {
            ++*count;
            *maxIndex = i;
        }
}

void SetReal(QVObjectBase* s, const char* name, double v) { ObjectBase_SetMemberReal(s, name, v); }

void ResourceCounts(QVObjectBase* s, bool quiet) {
    struct {
        const char* prefix;
        const char* label;
        int32_t kind;
    } ds[] = {{"list", "DS Lists", DS_KIND_LIST},     {"map", "DS Maps", DS_KIND_MAP},
              {"queue", "DS Queues", DS_KIND_QUEUE},  {"grid", "DS Grids", DS_KIND_GRID},
              {"priority", "DS Priority", DS_KIND_PRIORITY}, {"stack", "DS Stacks", DS_KIND_STACK}};
    std::vector<std::pair<const char*, int>> lines;
    for (auto& d : ds) {
        double count, maxIndex, size;
        CountDs(d.kind, &count, &maxIndex, &size);
        std::string p = d.prefix;
        SetReal(s, (p + "Count").c_str(), count);
        SetReal(s, (p + "MaxIndex").c_str(), maxIndex);
        SetReal(s, (p + "ArrayAllocatedSize").c_str(), size);
        lines.push_back({d.label, (int)count});
    }
    auto triple = [&](const char* prefix, const char* label, int32_t count, int32_t maxIndex, int32_t size) {
        std::string p = prefix;
        SetReal(s, (p + "Count").c_str(), count);
        SetReal(s, (p + "MaxIndex").c_str(), maxIndex);
        SetReal(s, (p + "ArrayAllocatedSize").c_str(), size);
        lines.push_back({label, count});
    };
    ResourceCountsInfo info;
    if (g_BuiltinsUpcalls.resourceCounts) g_BuiltinsUpcalls.resourceCounts(&info);
    triple("mpGrid", "MP Grids", info.motionGrids, info.motionGridMax, info.motionGridSize);
    int32_t bufferLast = -1, bufferCapacity = 0;
    int32_t buffers = Buffer_CountInUse(&bufferLast, &bufferCapacity);
    triple("buffer", "Buffers", buffers, bufferLast, bufferCapacity);
    SetReal(s, "surfaceCount", info.surfaces);
    lines.push_back({"Surfaces", info.surfaces});
    triple("audioEmitter", "Audio Emitters", info.audioEmitters, info.audioEmitterMax, info.audioEmitterSize);
    triple("partSystem", "Particle Systems", info.particleSystems, info.particleSystemMax, info.particleSystemSize);
    SetReal(s, "partEmitterCount", info.particleEmitters);
    lines.push_back({"Particle Emitters", info.particleEmitters});
    triple("partType", "Particle Types", info.particleTypes, info.particleTypeMax, info.particleTypeSize);
    SetReal(s, "timeSourceCount", info.timeSources);
    lines.push_back({"Time Sources", info.timeSources});
    struct {
        const char* name;
        const char* label;
        int32_t count;
    } assets[] = {{"spriteCount", "Sprites", Sprite_Count()}, {"pathCount", "Paths", Path_Count()},
                  {"fontCount", "Fonts", Font_Count()},       {"roomCount", "Rooms", info.rooms},
                  {"timelineCount", "Timelines", info.timelines}};
    for (auto& a : assets) {
        SetReal(s, a.name, a.count);
        lines.push_back({a.label, a.count});
    }
    if (info.hasRoom) SetReal(s, "instanceCount", info.instances);
    if (quiet) return;
    RunnerConsole.Output("Resource Counts\n");
    for (auto& l : lines) RunnerConsole.Output("%s: %d\n", l.first, l.second);
    if (info.hasRoom) RunnerConsole.Output("Instances: %d\n", info.instances);
}

void MemoryStat(void* user, const char* key, int64_t value) {
    ObjectBase_SetMemberInt64(static_cast<QVObjectBase*>(user), key, value);
}

int64_t PrivateBytes() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return -1;
    long long size = 0, resident = 0, shared = 0;
    int n = std::fscanf(f, "%lld %lld %lld", &size, &resident, &shared);
    std::fclose(f);
    if (n != 3) return -1;
    return (resident - shared) * 4096;
}

bool Starts(const std::string& command, const char* word, size_t n) { return command.compare(0, n, word, n) == 0; }

BUILTIN(DebugEvent) {
    QVObjectBase* s = Struct_New();
    result->kind = VALUE_OBJECT;
    result->flags = 0;
    result->obj = s;
    if (argc < 1) return;
    std::string command = Arg_GetString(args, 0) ? Arg_GetString(args, 0) : "";
    bool quiet = argc == 2 && Arg_GetBool(args, 1);
    MemoryManager_LogEvent("%s", command.c_str());
    if (Starts(command, "DumpMemory", 6)) {
        MemoryManager_GetStats(MemoryStat, s, quiet);
    } else if (Starts(command, "CrashNow", 8)) {
        // Recognised; a crash on request is not worth having.
    } else if (Starts(command, "gg_callback", 11)) {
    } else if (Starts(command, "VMTraceOn", 9)) {
        g_DebugSwitches.vmTrace = true;
    } else if (Starts(command, "VMTraceOff", 10)) {
        g_DebugSwitches.vmTrace = false;
    } else if (Starts(command, "VMBadRefsIgnore", 15)) {
        g_DebugSwitches.ignoreBadReferences = true;
    } else if (Starts(command, "VMBadRefsCrash", 14)) {
        g_DebugSwitches.ignoreBadReferences = false;
    } else if (Starts(command, "MultithreadGCOn", 15)) {
        GC_SetMultithreaded(true);
    } else if (Starts(command, "MultithreadGCOff", 15)) {
        GC_SetMultithreaded(false);
    } else if (Starts(command, "OutputDebugOn", 13)) {
        g_DebugSwitches.outputDebug = true;
    } else if (Starts(command, "OutputDebugOff", 14)) {
        g_DebugSwitches.outputDebug = false;
    } else if (Starts(command, "BreakOnError", 12)) {
        g_ErrorContext.breakOnError = true;
    } else if (Starts(command, "ResourceCounts", 14)) {
        ResourceCounts(s, quiet);
    } else if (Starts(command, "GetUsedMem", 10)) {
        int64_t bytes = PrivateBytes();
        if (bytes < 0)
            ObjectBase_SetMemberReal(s, "usedMem", -1);
        else
            ObjectBase_SetMemberInt64(s, "usedMem", bytes);
    }
    if (g_BuiltinsUpcalls.addOutput) g_BuiltinsUpcalls.addOutput(1, command.c_str());
}

}  // namespace

void Direct_show_debug_message(const RValue* value) {
    std::string text = TextOf(value);
    WriteMessage(text.c_str());
}

void Debug_RegisterBuiltins() {
    static const BuiltinEntry kBuiltins[] = {
        {"show_debug_message", ShowDebugMessage, -1},
        {"show_debug_message_ext", ShowDebugMessageExt, 2},
        {"show_debug_overlay", ShowDebugOverlay, 1},
        {"debug_event", DebugEvent, -1},
    };
    Function_AddTable(kBuiltins);
}
