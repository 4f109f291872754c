// The EXTN chunk, the package table and the binding of package functions to
// their native libraries.
#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <string>

#include "runtime/core/Random.h"
#include "runtime/datafile/GameData.h"
#include "runtime/datafile/GameImage.h"
#include "runtime/datafile/Options.h"
#include "runtime/extensions/DLL.h"
#include "runtime/extensions/Extension_Class.h"
#include "runtime/datafile/DataFileUpcalls.h"
#include "runtime/extensions/Extension_Interface.h"
#include "runtime/values/Function.h"

namespace {

// Packages of the engine's maker: their functions stay unbound and their
// libraries are not loaded at start-up.
constexpr const char* kMakerOrigin = "Varn Games";

std::vector<std::unique_ptr<CExtensionPackage>> g_Packages;

struct Binding {
    int32_t dllIndex = -1;
    int32_t kind = -1;  // -1 unbound, 0 bound to a native library function
};
// By function id. Ids come from the data file, so they are kept in a map:
// one id near 2^31 must not make a table of that size.
std::unordered_map<int32_t, Binding> g_Bindings;

// Reads of one chunk: every offset is checked against the image, and the
// first failure names what was being read.
struct ExtnReader {
    const GameImage& image;

    bool Text(uint64_t field, std::string* out, const char* what) const {
        const char* t = nullptr;
        if (!image.TextField(field, &t))
            return GameData_Fail("Error attempting to load wad file: the %s of an extension lies outside the file\n",
                                 what);
        *out = t ? t : "";
        return true;
    }
    bool Word(uint64_t at, int32_t* out, const char* what) const {
        if (!image.I32(at, out))
            return GameData_Fail("Error attempting to load wad file: the %s of an extension lies outside the file\n",
                                 what);
        return true;
    }
    // A {count, offsets} list; offset 0 stands for an empty list.
    bool List(uint32_t offset, uint32_t* count, uint32_t* first, const char* what) const {
        *count = *first = 0;
        if (offset == 0) return true;
        if (!image.List(offset, count, first))
            return GameData_Fail("Error attempting to load wad file: the %s list of an extension lies outside the file\n",
                                 what);
        return true;
    }
    bool Entry(uint32_t first, uint32_t i, uint32_t* out) const {
        return image.U32(first + (uint64_t)i * 4, out);
    }

    bool Function(uint32_t at, CExtensionFunction* f) const {
        int32_t count = 0;
        if (!Text(at, &f->name, "function name") || !Word(at + 4, &f->id, "function id") ||
            !Word(at + 8, &f->callConvention, "function call kind") || !Word(at + 12, &f->resultKind, "result kind") ||
            !Text(at + 16, &f->externalName, "external name") || !Word(at + 20, &count, "argument count"))
            return false;
        f->argumentCount = count;
        if (count > 0 && !image.Contains(at + 24, (uint64_t)count * 4))
            return GameData_Fail(
                "Error attempting to load wad file: the argument kinds of extension function %s run past the file\n",
                f->name.c_str());
        for (int32_t k = 0; k < count && k < EXTENSION_MAX_ARGUMENTS; ++k) Word(at + 24 + (uint64_t)k * 4, &f->argumentKinds[k], "argument kind");
        return true;
    }

    bool File(uint32_t at, CExtensionFile* file) const {
        int32_t functions = 0;
        if (!Text(at, &file->fileName, "file name") || !Text(at + 4, &file->finalName, "finalisation function") ||
            !Text(at + 8, &file->initName, "initialisation function") || !Word(at + 12, &file->kind, "file kind") ||
            !Word(at + 16, &functions, "function count"))
            return false;
        if (functions < 0 || !image.Contains(at + 20, (uint64_t)functions * 4))
            return GameData_Fail("Error attempting to load wad file: the function list of extension file %s is corrupt\n",
                                 file->fileName.c_str());
        file->functions.resize((size_t)functions);
        for (int32_t i = 0; i < functions; ++i) {
            uint32_t record = 0;
            Entry(at + 20, (uint32_t)i, &record);
            if (record != 0 && !Function(record, &file->functions[(size_t)i])) return false;
        }
        return true;
    }

    bool Package(uint32_t at, CExtensionPackage* p) const {
        int32_t files = 0, options = 0;
        if (!Text(at, &p->originName, "origin name") || !Text(at + 4, &p->name, "package name") ||
            !Text(at + 8, &p->auxName, "auxiliary name") || !Word(at + 12, &files, "file list") ||
            !Word(at + 16, &options, "option list"))
            return false;
        uint32_t count = 0, first = 0;
        if (!List((uint32_t)files, &count, &first, "file")) return false;
        p->files.resize(count);
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t record = 0;
            Entry(first, i, &record);
            if (record != 0 && !File(record, &p->files[i])) return false;
        }
        if (!List((uint32_t)options, &count, &first, "option")) return false;
        p->options.resize(count);
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t record = 0;
            Entry(first, i, &record);
            CExtensionOption& o = p->options[i];
            if (record != 0 && (!Text(record, &o.name, "option name") || !Text(record + 4, &o.value, "option value") ||
                                !Word(record + 8, &o.kind, "option kind")))
                return false;
        }
        return true;
    }
};

bool ReadEXTN(GameImage& image, uint32_t payload, uint32_t size) {
    if (!Extension_LoadChunk(image, payload, size)) return false;
    Extension_InitialisePackages();
    return true;
}

int32_t FindFunction(const char* name) { return Extension_FindFunctionId(name); }

bool IsScriptFile(const std::string& fileName) {
    size_t dot = fileName.rfind('.');
    // A name without an extension is taken as a library's (its ".so" is looked for).
    if (dot == std::string::npos) return false;
    return fileName.compare(dot + 1, 3, "kiv") == 0;
}

}  // namespace

bool Extension_LoadChunk(const GameImage& image, uint32_t payload, uint32_t size) {
    uint32_t count = 0, first = 0;
    if (size < 4 || !image.List(payload, &count, &first) || (uint64_t)count * 4 + 4 > size)
        return GameData_Fail("Error attempting to load wad file: the extension list runs past its chunk\n");
    ExtnReader reader{image};
    std::vector<std::unique_ptr<CExtensionPackage>> packages(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t record = 0;
        reader.Entry(first, i, &record);
        if (record == 0) continue;
        packages[i] = std::make_unique<CExtensionPackage>();
        // Every package made draws once from the runner's generator.
        packages[i]->originName = "temp" + std::to_string(Random_IntBelow(999));
        if (!reader.Package(record, packages[i].get())) return false;
    }
    g_Packages = std::move(packages);
    g_Bindings.clear();
    return true;
}

void Extension_InitialisePackages() {
    g_Bindings.clear();
    for (const auto& p : g_Packages) {
        if (!p || p->originName == kMakerOrigin) continue;
        for (const CExtensionFile& f : p->files) {
            if (f.fileName.empty() || IsScriptFile(f.fileName)) continue;
            for (const CExtensionFunction& fn : f.functions) {
                int32_t kinds[EXTENSION_MAX_ARGUMENTS];
                for (int32_t k = 0; k < EXTENSION_MAX_ARGUMENTS; ++k)
                    kinds[k] = fn.argumentKinds[k] == EXTENSION_KIND_TEXT ? 1 : 0;
                int32_t index = DLL_Define(f.fileName.c_str(), fn.externalName.c_str(), fn.argumentCount, kinds,
                                           fn.resultKind == EXTENSION_KIND_TEXT);
                if (fn.id >= 0) g_Bindings[fn.id] = Binding{index, 0};
            }
            // Every library, with functions or without, is handed the runner's interface.
            Extension_Handshake(f.fileName.c_str());
        }
    }
}

void Extension_Reset() {
    g_Packages.clear();
    g_Bindings.clear();
}

int32_t Extension_PackageCount() { return (int32_t)g_Packages.size(); }

const CExtensionPackage* Extension_GetPackage(int32_t index) {
    if (index < 0 || index >= (int32_t)g_Packages.size()) return nullptr;
    return g_Packages[(size_t)index].get();
}

int32_t Extension_FindPackageIndex(const char* name) {
    if (!name) return -1;
    for (size_t i = 0; i < g_Packages.size(); ++i)
        if (g_Packages[i] && !g_Packages[i]->name.empty() && g_Packages[i]->name == name) return (int32_t)i;
    return -1;
}

int32_t Extension_FindFunctionId(const char* name) {
    if (!name) return -1;
    for (const auto& p : g_Packages) {
        if (!p) continue;
        for (const CExtensionFile& f : p->files)
            for (const CExtensionFunction& fn : f.functions)
                if (fn.name == name && fn.id >= 0) return fn.id;
    }
    return -1;
}

bool Extension_CallFunction(CInstance* self, CInstance* other, int32_t id, int argc, RValue* args, RValue* result) {
    auto bound = g_Bindings.find(id);
    if (bound == g_Bindings.end() || bound->second.kind != 0) return false;
    DLL_Call(self, other, bound->second.dllIndex, argc, args, result);
    return true;
}

// Used by the start and end of the game: the binding of a function id.
bool Extension_IsBound(int32_t id, int32_t* dllIndex) {
    auto bound = g_Bindings.find(id);
    if (bound == g_Bindings.end() || bound->second.kind != 0) return false;
    *dllIndex = bound->second.dllIndex;
    return true;
}

void Extension_Install(bool callsOff) {
    Extension_Reset();
    DLL_SetCallsOff(callsOff);
    GameData_UnregisterChunkReader(ChunkTag("EXTN"), CHUNK_FIRST_PASS);
    GameData_RegisterChunkReader(ChunkTag("EXTN"), ReadEXTN, CHUNK_FIRST_PASS);
    g_DataFileUpcalls.findExtensionFunction = FindFunction;
    g_DataFileUpcalls.preGraphicsInitialise = DLL_PreGraphicsInitialise;
    Function_SetExtensionCaller(Extension_CallFunction);
}
