#include "runtime/extensions/DLL.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "runtime/core/Console.h"
#include "runtime/core/FileSystem.h"
#include "runtime/extensions/Extension_Interface.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/SharedString.h"

namespace {

enum CallForm { CALL_PLAIN = 0, CALL_DECORATED = 1, CALL_BUILTIN = 2 };

struct DllFunction {
    std::string given;     // the library name as defined
    std::string library;   // the resolved path it was loaded from
    void* handle = nullptr;
    std::string name;
    void* address = nullptr;
    int32_t callForm = CALL_PLAIN;
    int32_t argumentCount = 0;
    int32_t kinds[16] = {};
    int32_t resultKind = 0;
};

std::vector<std::unique_ptr<DllFunction>> g_Functions;
bool g_CallsOff = false;

bool EndsWithNoCase(const std::string& s, const char* suffix) {
    size_t n = std::strlen(suffix);
    return s.size() >= n && strncasecmp(s.c_str() + s.size() - n, suffix, n) == 0;
}

bool IsFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Why a library file cannot be loaded, from what the file holds.
std::string Diagnose(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return "File doesn't exist.";
    if (S_ISDIR(st.st_mode)) return "Path points to a directory, not a file.";
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return "Couldn't open the file for inspection.";
    unsigned char head[20] = {};
    size_t got = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    if (st.st_size == 0) return "The file is empty.";
    if (got < sizeof head || st.st_size <= 64) return "The file is too small to be a valid shared object.";
    if (std::memcmp(head, "\x7f" "ELF", 4) != 0) return "The file is not a valid shared object (no ELF signature).";
    if (head[4] != 2) return "Machine type mismatch - the library is 32-bit, the game is 64-bit (x64/AMD64).";
    uint16_t machine = (uint16_t)(head[18] | (head[19] << 8));
    if (machine != 62) {
        char text[128];
        std::snprintf(text, sizeof text, "Machine type mismatch - library is type %u, game is type 62 (x64/AMD64).",
                      machine);
        return text;
    }
    return "";
}

void* FindExport(void* handle, const std::string& library, const std::string& name, int32_t* form, int32_t count,
                 const int32_t* kinds) {
    if (void* p = dlsym(handle, name.c_str())) {
        *form = CALL_PLAIN;
        return p;
    }
    int32_t bytes = 0;
    for (int32_t i = 0; i < count; ++i) bytes += (kinds && kinds[i] == 1) ? 4 : 8;
    char decorated[512];
    std::snprintf(decorated, sizeof decorated, "_%s@%d", name.c_str(), bytes);
    if (void* p = dlsym(handle, decorated)) {
        *form = CALL_DECORATED;
        return p;
    }
    std::string builtin = "?" + name + "@@YAXAEAURValue@@PEAVCInstance@@1HPEAU1@@Z";
    if (void* p = dlsym(handle, builtin.c_str())) {
        *form = CALL_BUILTIN;
        return p;
    }
    if (kinds) {
        std::string list;
        for (int32_t i = 0; i < count; ++i) list += (i ? ", " : "") + std::to_string(kinds ? kinds[i] : 0);
        RunnerConsole.Output("Could not find function \"%s\" in \"%s\" with argument types [%s].\n", name.c_str(),
                             library.c_str(), list.c_str());
    }
    return nullptr;
}

void* Load(const char* library, const char* function, std::string* resolved) {
    std::string why;
    *resolved = DLL_Resolve(library, &why);
    if (resolved->empty()) {
        RunnerConsole.Output("The library \"%s\" for function \"%s\" could not be loaded: %s\n", library, function,
                             why.c_str());
        return nullptr;
    }
    for (auto it = g_Functions.rbegin(); it != g_Functions.rend(); ++it)
        if ((*it)->library == *resolved && (*it)->handle) return (*it)->handle;
    dlerror();
    void* handle = dlopen(resolved->c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* error = dlerror();
        std::string diagnosis = Diagnose(*resolved);
        RunnerConsole.Output("dlopen(\"%s\") for function \"%s\" failed (\"%s\")%s%s\n", resolved->c_str(), function,
                             error ? error : "?", diagnosis.empty() ? "" : ". ", diagnosis.c_str());
    }
    return handle;
}

// ---- Call shapes: every mix of up to 4 numbers and texts, and 5 to 16 numbers ----

template <typename R, typename... A>
R Invoke(void* fn, A... a) {
    return reinterpret_cast<R (*)(A...)>(fn)(a...);
}

template <typename R, int N, int I = 0, typename... A>
R CallMixed(void* fn, uint32_t textMask, const double* d, const char* const* s, A... a) {
    if constexpr (I == N) {
        return Invoke<R>(fn, a...);
    } else {
        if (textMask & (1u << I)) return CallMixed<R, N, I + 1>(fn, textMask, d, s, a..., s[I]);
        return CallMixed<R, N, I + 1>(fn, textMask, d, s, a..., d[I]);
    }
}

template <typename R, size_t... I>
R CallRealsN(void* fn, const double* d, std::index_sequence<I...>) {
    return Invoke<R>(fn, d[I]...);
}

template <typename R, size_t... N>
R CallReals(void* fn, int count, const double* d, std::index_sequence<N...>) {
    R r{};
    // Counts 5 .. 16 (N + 5).
    ((count == (int)N + 5 ? (r = CallRealsN<R>(fn, d, std::make_index_sequence<N + 5>()), true) : false) || ...);
    return r;
}

template <typename R>
R Dispatch(void* fn, int count, uint32_t textMask, const double* d, const char* const* s) {
    switch (count) {
        case 0: return CallMixed<R, 0>(fn, textMask, d, s);
        case 1: return CallMixed<R, 1>(fn, textMask, d, s);
        case 2: return CallMixed<R, 2>(fn, textMask, d, s);
        case 3: return CallMixed<R, 3>(fn, textMask, d, s);
        case 4: return CallMixed<R, 4>(fn, textMask, d, s);
        default: return CallReals<R>(fn, count, d, std::make_index_sequence<12>());
    }
}

}  // namespace

std::string DLL_Resolve(const char* library, std::string* why) {
    std::string name = library ? library : "";
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\\') != std::string::npos) {
        if (why) *why = "library names may not hold a folder; libraries are looked for only beside the program";
        return "";
    }
    std::string folder = FS_ExecutableDirectory();
    std::vector<std::string> candidates;
    size_t dot = name.rfind('.');
    std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    if (!EndsWithNoCase(name, ".dll")) candidates.push_back(name);
    for (const std::string& c : {stem + ".so", "lib" + stem + ".so"})
        if (c != name) candidates.push_back(c);
    for (const std::string& c : candidates) {
        std::string path = folder + "/" + c;
        if (IsFile(path)) return path;
    }
    if (why) {
        *why = "none of";
        for (size_t i = 0; i < candidates.size(); ++i) *why += (i ? ", \"" : " \"") + candidates[i] + "\"";
        *why += " exists in " + folder;
    }
    return "";
}

int32_t DLL_Define(const char* library, const char* function, int32_t argumentCount, const int32_t* kinds,
                   bool textResult) {
    const char* fn = function ? function : "";
    if (argumentCount > 16) {
        DebugConsole.Output("ERROR :: DLL_Define :: function %s has too many parameters (limit 16) - has %d\n", fn,
                            argumentCount);
        return -1;
    }
    if (argumentCount < 0) argumentCount = 0;
    if (argumentCount > 4)
        for (int32_t i = 0; i < argumentCount; ++i)
            if (kinds && kinds[i] != 0) {
                DebugConsole.Output(
                    "ERROR :: DLL_Define :: function %s has more than 4 parameters and they are not all numbers\n", fn);
                return -1;
            }
    std::string resolved;
    void* handle = Load(library, fn, &resolved);
    if (!handle) return -1;
    DllFunction* record = nullptr;
    for (auto it = g_Functions.rbegin(); it != g_Functions.rend(); ++it)
        if ((*it)->library == resolved && (*it)->name == fn) {
            record = it->get();
            break;
        }
    if (!record) {
        auto made = std::make_unique<DllFunction>();
        made->address = FindExport(handle, resolved, fn, &made->callForm, argumentCount, kinds);
        if (!made->address) {
            // The library stays loaded only while a record refers to it.
            bool shared = false;
            for (const auto& f : g_Functions) shared = shared || f->handle == handle;
            if (!shared) dlclose(handle);
            return -1;
        }
        made->given = library;
        made->library = resolved;
        made->handle = handle;
        made->name = fn;
        g_Functions.push_back(std::move(made));
        record = g_Functions.back().get();
    } else if (!record->handle) {
        // Defined again after its library was freed: the record takes the new load.
        void* address = FindExport(handle, resolved, fn, &record->callForm, argumentCount, kinds);
        if (!address) return -1;
        record->handle = handle;
        record->address = address;
    }
    record->argumentCount = argumentCount;
    for (int32_t i = 0; i < 16; ++i) record->kinds[i] = (kinds && i < argumentCount && kinds[i] == 1) ? 1 : 0;
    record->resultKind = textResult ? 1 : 0;
    // Such an export takes the runner's event and map routines at once, at
    // every definition.
    if (std::strstr(fn, "RegisterCallbacks") && record->callForm != CALL_BUILTIN) Extension_CallRegisterCallbacks(record->address);
    for (size_t i = 0; i < g_Functions.size(); ++i)
        if (g_Functions[i].get() == record) return (int32_t)i;
    return -1;
}

void* DLL_Address(int32_t index) {
    if (index < 0 || index >= (int32_t)g_Functions.size()) return nullptr;
    const DllFunction& f = *g_Functions[(size_t)index];
    return f.handle ? f.address : nullptr;
}

int32_t DLL_CallWithText(const char* library, const char* function, const char* argument) {
    std::string resolved;
    const char* fn = function ? function : "";
    void* handle = Load(library, fn, &resolved);
    if (!handle) return -1;
    int32_t form = CALL_PLAIN;
    const int32_t kinds[1] = {1};
    void* address = FindExport(handle, resolved, fn, &form, 1, kinds);
    // The library stays loaded: what its function set up may still be in use.
    if (!address) return -1;
    if (form == CALL_BUILTIN) {
        // A builtin-signature export takes script values, not one text.
        RunnerConsole.Output("\"%s\" in \"%s\" takes script values and cannot be given a text\n", fn,
                             resolved.c_str());
        return -1;
    }
    reinterpret_cast<void (*)(const char*)>(address)(argument ? argument : "");
    return 0;
}

void DLL_PreGraphicsInitialise(const char* list, const char* function, const char* argument) {
    std::string files = list ? list : "";
    size_t start = 0;
    while (start <= files.size()) {
        size_t bar = files.find('|', start);
        if (bar == std::string::npos) bar = files.size();
        std::string piece = files.substr(start, bar - start);
        start = bar + 1;
        if (piece.empty() || DLL_Resolve(piece.c_str(), nullptr).empty()) continue;
        DLL_CallWithText(piece.c_str(), function, argument);
        return;
    }
    DebugConsole.Output("Failed to initialized extension, tried files: %s.\n", files.c_str());
}

void DLL_Call(CInstance* self, CInstance* other, int32_t index, int argc, RValue* args, RValue* result) {
    RValue_Free(result);
    *result = RValue_Real(0);
    if (index < 0 || index >= (int32_t)g_Functions.size()) return;
    DllFunction& f = *g_Functions[(size_t)index];
    if (!f.handle || !f.address) return;
    if (f.callForm == CALL_BUILTIN) {
        using Builtin = void (*)(RValue&, CInstance*, CInstance*, int, RValue*);
        reinterpret_cast<Builtin>(f.address)(*result, self, other, argc, args);
        return;
    }
    if (argc != f.argumentCount) return;
    double numbers[16] = {};
    const char* texts[16] = {};
    uint32_t textMask = 0;
    for (int i = 0; i < argc && i < 16; ++i) {
        const RValue& v = args[i];
        switch (RValue_Kind(v)) {
            case VALUE_REAL:
            case VALUE_INT32:
            case VALUE_INT64:
            case VALUE_BOOL:
            case VALUE_REF: numbers[i] = Arg_GetReal(args, i); break;
            case VALUE_PTR: texts[i] = (const char*)v.ptr; break;
            case VALUE_STRING: texts[i] = RValue_Text(&v); break;
            default: break;
        }
        if (f.kinds[i] == 1) textMask |= 1u << i;
    }
    if (g_CallsOff) return;
    if (f.resultKind == 1) {
        const char* text = Dispatch<const char*>(f.address, argc, textMask, numbers, texts);
        RValue_SetStringCopy(result, text ? text : "");
    } else {
        result->real = Dispatch<double>(f.address, argc, textMask, numbers, texts);
    }
}

void DLL_Free(const char* library) {
    std::string name = library ? library : "";
    void* freed = nullptr;
    for (auto& f : g_Functions) {
        if (!f->handle || (f->given != name && f->library != name)) continue;
        if (!freed) {
            freed = f->handle;
            dlclose(freed);
        }
        f->handle = nullptr;
    }
}

int32_t DLL_Count() { return (int32_t)g_Functions.size(); }

void DLL_SetCallsOff(bool off) { g_CallsOff = off; }

void DLL_Reset() {
    std::vector<void*> handles;
    for (auto& f : g_Functions)
        if (f->handle && std::find(handles.begin(), handles.end(), f->handle) == handles.end())
            handles.push_back(f->handle);
    for (void* h : handles) dlclose(h);
    g_Functions.clear();
    g_CallsOff = false;
}
