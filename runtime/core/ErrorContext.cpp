#include "runtime/core/ErrorContext.h"

#include <cstdlib>
#include <cstring>

ErrorContext g_ErrorContext;

bool ErrorContext_IsHeadless() {
    if (g_ErrorContext.headless) return true;
    const char* value = std::getenv("KV_HEADLESS");
    return value && std::strcmp(value, "1") == 0;
}
