#include "runtime/core/SystemLibrary.h"

#include <dlfcn.h>

std::string SystemLibrary_PackageOf(const std::string& soname) {
    std::string::size_type so = soname.find(".so.");
    if (so == std::string::npos) return soname;
    return soname.substr(0, so) + soname.substr(so + 4);
}

void* SystemLibrary_Load(const std::string& soname, const char* feature, std::string* error) {
    void* library = ::dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library) return library;
    const char* why = ::dlerror();
    *error = std::string(feature) + " needs " + soname + " (Debian's package " + SystemLibrary_PackageOf(soname) +
             "), which cannot be loaded: " + (why ? why : "not found");
    return nullptr;
}

void* SystemLibrary_Find(void* library, const std::string& soname, const char* name, const char* feature,
                         std::string* error) {
    void* found = library ? ::dlsym(library, name) : nullptr;
    if (!found) *error = std::string(feature) + " needs " + name + " in " + soname + ", which does not have it";
    return found;
}
