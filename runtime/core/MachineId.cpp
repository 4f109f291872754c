#include "runtime/core/MachineId.h"

#include <cstdio>
#include <cstring>

#include "runtime/core/MemoryManager.h"

namespace {
bool ReadFirstLine(const char* path, char* out, size_t capacity) {
    FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    bool ok = std::fgets(out, (int)capacity, file) != nullptr;
    std::fclose(file);
    if (!ok) return false;
    size_t n = std::strlen(out);
    while (n > 0 && (out[n - 1] == '\n' || out[n - 1] == '\r' || out[n - 1] == ' ' || out[n - 1] == '\t')) out[--n] = 0;
    return n > 0;
}

char* Copy(const char* text) {
    size_t n = std::strlen(text);
    char* copy = (char*)MemoryManager_Alloc(n + 1);
    std::memcpy(copy, text, n + 1);
    return copy;
}
}  // namespace

char* Platform_GetMachineId() {
    char line[256];
    if (ReadFirstLine("/etc/machine-id", line, sizeof line) ||
        ReadFirstLine("/var/lib/dbus/machine-id", line, sizeof line))
        return Copy(line);
    return Copy("NOT SUPPORTED");
}
