#include "runtime/core/EventNames.h"

#include <cstdio>

#include "runtime/core/ErrorContext.h"

namespace {

constexpr const char* UNKNOWN = "<unknown>";

thread_local char t_Description[512];
thread_local char t_KeyName[64];

const char* ObjectNameOf(int32_t index) {
    const char* name = g_ErrorContext.objectName ? g_ErrorContext.objectName(index) : nullptr;
    return name ? name : "<undefined>";
}

}  // namespace

const char* Key_GetName(int32_t key) {
    switch (key) {
    case 0: return "<no key>";
    case 1: return "<any key>";
    case 8: return "<Backspace>";
    case 9: return "<Tab>";
    case 13: return "<Enter>";
    case 16: return "<Shift>";
    case 17: return "<Ctrl>";
    case 18: return "<Alt>";
    case 27: return "<Escape>";
    case 32: return "<Space>";
    case 33: return "<Page Up>";
    case 34: return "<Page Down>";
    case 35: return "<End>";
    case 36: return "<Home>";
    case 37: return "<Left>";
    case 38: return "<Up>";
    case 39: return "<Right>";
    case 40: return "<Down>";
    case 45: return "<Insert>";
    case 46: return "<Delete>";
    case 106: return "Keypad *";
    case 107: return "Keypad +";
    case 109: return "Keypad -";
    case 110: return "Keypad .";
    case 111: return "Keypad /";
    default: break;
    }
    if ((key >= 48 && key <= 57) || (key >= 65 && key <= 90)) {
        std::snprintf(t_KeyName, sizeof t_KeyName, "%c-key", (char)key);
        return t_KeyName;
    }
    if (key >= 96 && key <= 105) {
        std::snprintf(t_KeyName, sizeof t_KeyName, "Keypad-%d", key - 96);
        return t_KeyName;
    }
    if (key >= 112 && key <= 123) {
        std::snprintf(t_KeyName, sizeof t_KeyName, "F%d", key - 111);
        return t_KeyName;
    }
    return UNKNOWN;
}

const char* MouseEvent_GetName(int32_t subtype) {
    static const char* const kBasic[] = {
        "Left Button",   "Right Button",   "Middle Button",   "No Button",
        "Left Pressed",  "Right Pressed",  "Middle Pressed",  "Left Released",
        "Right Released", "Middle Released", "Mouse Enter",   "Mouse Leave",
    };
    static const char* const kJoystick[2][4] = {
        {"Joystick 1 Left", "Joystick 1 Right", "Joystick 1 Up", "Joystick 1 Down"},
        {"Joystick 2 Left", "Joystick 2 Right", "Joystick 2 Up", "Joystick 2 Down"},
    };
    static const char* const kButtons[2][8] = {
        {"Joystick 1 Button 1", "Joystick 1 Button 2", "Joystick 1 Button 3", "Joystick 1 Button 4",
         "Joystick 1 Button 5", "Joystick 1 Button 6", "Joystick 1 Button 7", "Joystick 1 Button 8"},
        {"Joystick 2 Button 1", "Joystick 2 Button 2", "Joystick 2 Button 3", "Joystick 2 Button 4",
         "Joystick 2 Button 5", "Joystick 2 Button 6", "Joystick 2 Button 7", "Joystick 2 Button 8"},
    };
    static const char* const kGlobal[] = {
        "Glob Left Button",   "Glob Right Button",   "Glob Middle Button",
        "Glob Left Pressed",  "Glob Right Pressed",  "Glob Middle Pressed",
        "Glob Left Released", "Glob Right Released", "Glob Middle Released",
    };
    if (subtype >= 0 && subtype <= 11) return kBasic[subtype];
    if (subtype >= 16 && subtype <= 19) return kJoystick[0][subtype - 16];
    if (subtype >= 21 && subtype <= 28) return kButtons[0][subtype - 21];
    if (subtype >= 31 && subtype <= 34) return kJoystick[1][subtype - 31];
    if (subtype >= 36 && subtype <= 43) return kButtons[1][subtype - 36];
    if (subtype >= 50 && subtype <= 58) return kGlobal[subtype - 50];
    if (subtype == 60) return "Mouse Wheel Up";
    if (subtype == 61) return "Mouse Wheel Down";
    return UNKNOWN;
}

const char* OtherEvent_GetName(int32_t subtype) {
    static const char* const kBasic[] = {
        "Outside Room", "Intersect Boundary", "Game Start",  "Game End",    "Room Start",
        "Room End",     "No More Lives",      "Animation End", "End Of Path", "No More Health",
    };
    static const char* const kUser[] = {
        "User Defined 0",  "User Defined 1",  "User Defined 2",  "User Defined 3",
        "User Defined 4",  "User Defined 5",  "User Defined 6",  "User Defined 7",
        "User Defined 8",  "User Defined 9",  "User Defined 10", "User Defined 11",
        "User Defined 12", "User Defined 13", "User Defined 14", "User Defined 15",
    };
    static const char* const kOutsideView[] = {
        "Outside View 0", "Outside View 1", "Outside View 2", "Outside View 3",
        "Outside View 4", "Outside View 5", "Outside View 6", "Outside View 7",
    };
    static const char* const kBoundaryView[] = {
        "Boundary View 0", "Boundary View 1", "Boundary View 2", "Boundary View 3",
        "Boundary View 4", "Boundary View 5", "Boundary View 6", "Boundary View 7",
    };
    if (subtype >= 0 && subtype <= 9) return kBasic[subtype];
    if (subtype >= 10 && subtype <= 25) return kUser[subtype - 10];
    if (subtype == 30) return "Close Button";
    if (subtype >= 40 && subtype <= 47) return kOutsideView[subtype - 40];
    if (subtype >= 50 && subtype <= 57) return kBoundaryView[subtype - 50];
    if (subtype == 58) return "Animation Update";
    return UNKNOWN;
}

const char* AsyncEvent_GetName(int32_t subtype) {
    switch (subtype) {
    case 60: return "Image Loaded";
    case 61: return "Sound Loaded";
    case 62: return "HTTP";
    case 63: return "Dialog";
    case 66: return "IAP";
    case 67: return "Cloud";
    case 68: return "Networking";
    case 69: return "Steam";
    case 70: return "Social";
    case 71: return "Push";
    case 72: return "Save-Load";
    case 73: return "Audio Recording";
    case 74: return "Audio Playback";
    case 75: return "System Event";
    default: return UNKNOWN;
    }
}

const char* Event_Describe(int32_t type, int32_t subtype) {
    char* out = t_Description;
    const size_t size = sizeof t_Description;
    switch (type) {
    case 0: return "Create Event";
    case 1: return "Destroy Event";
    case 2: std::snprintf(out, size, "Alarm Event for alarm %d", subtype); return out;
    case 3: std::snprintf(out, size, " Step Event%d", subtype); return out;
    // The subtype of a collision event is the other object's index.
    case 4: std::snprintf(out, size, "Collision Event with %s", ObjectNameOf(subtype)); return out;
    case 5: std::snprintf(out, size, "Keyboard Event for %s Key", Key_GetName(subtype)); return out;
    case 6: std::snprintf(out, size, "Mouse Event for %s", MouseEvent_GetName(subtype)); return out;
    case 7:
        if (subtype < 60)
            std::snprintf(out, size, "Other Event: %s", OtherEvent_GetName(subtype));
        else
            std::snprintf(out, size, "Async Event: %s", AsyncEvent_GetName(subtype));
        return out;
    case 8: return "Draw Event";
    case 9: std::snprintf(out, size, "Key Press Event for %s Key", Key_GetName(subtype)); return out;
    case 10: std::snprintf(out, size, "Key Release Event for %s Key", Key_GetName(subtype)); return out;
    case 14: return "PreCreate Event";
    default: return "<Unknown Event>";
    }
}
