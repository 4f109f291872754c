// Platform builtins: application surface switches, virtual keys, device
// pointers, GUI size, operating-system queries, URLs, analytics, cloud saves,
// base64; plus the shared stubs that answer the builtins of consoles, phones
// and stores.
#pragma once

#include <cstdint>

// GUI size settings read by the GUI projection. Offsets of 2^31 mean "not
// given".
struct GuiSizeState {
    int32_t width = -1, height = -1;  // -1: not set
    bool maximise = false;
    float offsetX = 2147483648.0f, offsetY = 2147483648.0f;
    float scaleX = 1.0f, scaleY = 1.0f;
};
extern GuiSizeState g_GuiSize;
int32_t Device_GetWindowMouseX(int device);
int32_t Device_GetWindowMouseY(int device);


// Operating-system answers on this platform.
int32_t OS_GetVersion();       // major * 65536 + minor of the kernel; -1 unknown
const char* OS_GetLanguage();  // two-letter code from the locale, "--" unknown
const char* OS_GetRegion();
// Starts the desktop's URL opener without a shell; false when it could not run.
bool OS_OpenURL(const char* url);
void OS_SetOpenUrlHook(bool (*hook)(const char* url));  // tests; null restores

void Platform_RegisterBuiltins();
void Platform_RegisterVariables();
void Win8_RegisterBuiltins();
void Platform_Init();
void Platform_Shutdown();
