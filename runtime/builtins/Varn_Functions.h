// Platform builtins: application surface switches, virtual keys, device
// pointers, GUI size, operating-system queries, URLs, analytics, cloud saves,
// base64; plus the shared stubs that answer the builtins of consoles, phones
// and stores.
#pragma once

#include <cstdint>

#include "runtime/graphics/GraphicsUpcalls.h"

// The GUI size settings that display_set_gui_size and
// display_set_gui_maximise store and the GUI projection reads.
extern GuiSettings g_GuiSize;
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
