// The null input platform: nothing pressed, a clipboard kept in memory.
#include "runtime/input/InputPlatform.h"

namespace {

std::string s_clipboard;

bool NullKeyDown(int) { return false; }
bool NullNumLock() { return false; }
void NullSendKey(int, bool) {}
bool NullHasText() { return !s_clipboard.empty(); }
std::string NullGetText() { return s_clipboard; }
void NullSetText(const char* text) { s_clipboard = text ? text : ""; }
bool NullFocus() { return false; }
void* NullHandle() { return nullptr; }
bool NullJoystick(int32_t, JoystickReading*) { return false; }

const InputPlatform s_null{NullKeyDown, NullNumLock, NullSendKey, NullHasText, NullGetText,
                           NullSetText, NullFocus, NullHandle, NullHandle, NullJoystick};
InputPlatform s_current = s_null;

}  // namespace

void InputPlatform_Set(const InputPlatform* platform) { s_current = platform ? *platform : s_null; }
const InputPlatform& InputPlatform_Get() { return s_current; }
const InputPlatform& InputPlatform_Null() { return s_null; }
