// The start and end of the game for extension packages, and their options.
#include <cstdlib>
#include <string>

#include "runtime/datafile/Script.h"
#include "runtime/values/ScriptTable.h"
#include "runtime/extensions/DLL.h"
#include "runtime/extensions/Extension_Class.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/ObjectTable.h"
#include "runtime/values/Array.h"
#include "runtime/values/Error.h"
#include "runtime/values/Exception.h"
#include "runtime/values/GC.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/Struct.h"

bool Extension_IsBound(int32_t id, int32_t* dllIndex);

namespace {

// A stand-in instance that belongs to no room, for one call.
struct CallInstance {
    CInstance* instance;
    explicit CallInstance(int32_t object) : instance(new CInstance(0, 0, 0, object, false)) {}
    ~CallInstance() {
        if (!GC_IsPresent()) GC_FreeObject(instance, false);  // else unreferenced: the collector takes it
    }
};

const CExtensionFunction* FindOwnFunction(const CExtensionPackage& p, const std::string& name) {
    for (const CExtensionFile& f : p.files)
        for (const CExtensionFunction& fn : f.functions)
            if (fn.name == name) return &fn;
    return nullptr;
}

// Runs the named function of every file: a script compiled with the game
// first, else the package's own function through its library.
bool RunEach(bool initialise) {
    for (int32_t i = 0; i < Extension_PackageCount(); ++i) {
        const CExtensionPackage* p = Extension_GetPackage(i);
        if (!p) continue;
        for (const CExtensionFile& f : p->files) {
            const std::string& name = initialise ? f.initName : f.finalName;
            if (name.empty()) continue;
            int32_t object = initialise || !Object_Exists(0) ? Object_InternalIndex() : 0;
            CallInstance self(object);
            // The script's record carries the compiled name or, in a data
            // file written from manifests, the script's own name.
            int32_t script = Script_FindIndexByName(("kiv_Script_" + name).c_str());
            if (script < 0) script = Script_FindIndexByName(name.c_str());
            if (script >= 0) {
                RValue result = RValue_Undefined();
                bool ran = Script_Perform(script, self.instance, self.instance, 0, &result, nullptr);
                RValue_Free(&result);
                if (!ran) {
                    Error_Raise("%s", Script_LastError());
                    return false;
                }
                continue;
            }
            const CExtensionFunction* fn = FindOwnFunction(*p, name);
            if (!fn) {
                Error_Raise(initialise ? "Could not locate initialization function %.1000s"
                                       : "Could not locate finalization function %.1000s",
                            name.c_str());
                return false;
            }
            int32_t dll = -1;
            if (Extension_IsBound(fn->id, &dll)) {
                RValue result = RValue_Real(0);
                DLL_Call(self.instance, self.instance, dll, 0, nullptr, &result);
                RValue_Free(&result);
            }
        }
    }
    return true;
}

// An option's text as the value its kind gives to scripts.
void OptionValue(const CExtensionOption& o, RValue* out) {
    switch (o.kind) {
        case EXTENSION_OPTION_BOOL: *out = RValue_Bool(o.value == "True"); break;
        case EXTENSION_OPTION_NUMBER: *out = RValue_Real((double)std::strtof(o.value.c_str(), nullptr)); break;
        case EXTENSION_OPTION_TEXT: RValue_InitStringCopy(out, o.value.c_str()); break;
        default: *out = RValue_Undefined(); break;
    }
}

const CExtensionOption* FindOption(const CExtensionPackage& p, const char* name) {
    for (const CExtensionOption& o : p.options)
        if (name && o.name == name) return &o;
    return nullptr;
}

}  // namespace

// A script error that nothing caught ends here as it does in any event.
static bool RunEachReported(bool initialise) {
    try {
        return RunEach(initialise);
    } catch (const QVKIVException& e) {
        Exception_HandleUncaught(&e.value);
    }
}

bool Extension_Initialize() { return RunEachReported(true); }
bool Extension_Finalize() { return RunEachReported(false); }

void Extension_EndRun() {
    Extension_Finalize();
    Extension_Reset();
}

int32_t Extension_GetOptionCount(int32_t package) {
    if (package < 0 || package >= Extension_PackageCount()) return -1;
    const CExtensionPackage* p = Extension_GetPackage(package);
    return p ? (int32_t)p->options.size() : 0;
}

void Extension_GetOptionNames(int32_t package, RValue* result) {
    RValue_Free(result);
    *result = RValue_Undefined();
    const CExtensionPackage* p = Extension_GetPackage(package);
    if (!p) return;
    RValue_SetNewArray(result, 0);
    int32_t i = 0;
    for (const CExtensionOption& o : p->options)
        if (RValue* cell = Array_GetWritableElement(result, i++)) RValue_InitStringCopy(cell, o.name.c_str());
}

void Extension_GetOptionsStruct(int32_t package, RValue* result) {
    RValue_Free(result);
    *result = RValue_Undefined();
    const CExtensionPackage* p = Extension_GetPackage(package);
    if (!p) return;
    Struct_Create(result);
    for (const CExtensionOption& o : p->options) {
        RValue v = RValue_Undefined();
        OptionValue(*FindOption(*p, o.name.c_str()), &v);
        ObjectBase_SetMemberValue(result->obj, o.name.c_str(), &v);
        RValue_Free(&v);
    }
}

void Extension_GetOptionValue(int32_t package, const char* option, RValue* result) {
    RValue_Free(result);
    *result = RValue_Undefined();
    const CExtensionPackage* p = Extension_GetPackage(package);
    const CExtensionOption* o = p ? FindOption(*p, option) : nullptr;
    if (o) OptionValue(*o, result);
}
