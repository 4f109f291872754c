// Gamepad builtins: check the arguments, translate the codes, call the pad.
#include <string>

#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/Function.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/BuiltinArgs.h"
#include "runtime/input/Gamepad.h"
#include "runtime/core/Console.h"

namespace {

void SetReal(RValue* result, double d) { *result = RValue_Real(d); }

// The slot's pad, or null for a number outside the table.
Gamepad* PadArg(RValue* args) { return Gamepad_Slot(Arg_GetInt32(args, 0)); }

// Printed once per run when no controller back end could start.
void Gamepad_WarnUnsupported() {
    static bool warned = false;
    if (Gamepad_IsSupported() || warned) return;
    warned = true;
    RunnerConsole.Output("!!!!! SDL's game controller support did not start. Gamepad support disabled\n");
}

static BUILTIN(Builtin_gamepad_is_supported) { SetReal(result, Gamepad_IsSupported() ? 1 : 0); }
static BUILTIN(Builtin_gamepad_get_device_count) { SetReal(result, Gamepad_SlotCount()); }

static BUILTIN(Builtin_gamepad_is_connected) {
    Gamepad* pad = PadArg(args);
    SetReal(result, pad && pad->connected ? 1 : 0);
}

static BUILTIN(Builtin_gamepad_get_description) {
    Gamepad* pad = PadArg(args);
    RValue_InitStringCopy(result, pad ? pad->description : "");
}

static BUILTIN(Builtin_gamepad_get_button_threshold) {
    Gamepad* pad = PadArg(args);
    SetReal(result, pad ? pad->buttonThreshold : 0);
}

static BUILTIN(Builtin_gamepad_set_button_threshold) {
    Gamepad* pad = PadArg(args);
    float v = Arg_GetFloat(args, 1);
    if (!pad) return;
    if (!(v >= 0.0f && v <= 1.0f)) return Error_Raise("Button threshold is outside the accepted range");
    pad->buttonThreshold = v;
}

static BUILTIN(Builtin_gamepad_get_axis_deadzone) {
    Gamepad* pad = PadArg(args);
    SetReal(result, pad ? pad->axisDeadzone : 0);
}

static BUILTIN(Builtin_gamepad_set_axis_deadzone) {
    Gamepad* pad = PadArg(args);
    float v = Arg_GetFloat(args, 1);
    if (!pad) return;
    if (!(v >= 0.0f && v <= 1.0f)) return Error_Raise("Axis dead zone is outside the accepted range");
    pad->axisDeadzone = v;
}

static BUILTIN(Builtin_gamepad_button_count) { SetReal(result, Gamepad_ButtonCount(PadArg(args))); }
static BUILTIN(Builtin_gamepad_axis_count) { SetReal(result, Gamepad_AxisCount(PadArg(args))); }
static BUILTIN(Builtin_gamepad_hat_count) { SetReal(result, Gamepad_HatCount(PadArg(args))); }

template <bool (*Query)(const Gamepad*, int32_t)>
void ButtonQuery(RValue* result, RValue* args) {
    Gamepad_WarnUnsupported();
    int slot = Arg_GetInt32(args, 0);
    int32_t code = Arg_GetInt32(args, 1);
    Gamepad* pad = Gamepad_Slot(slot);
    SetReal(result, pad && Query(pad, Gamepad_MapLegacyButton(slot, code)) ? 1 : 0);
}

static BUILTIN(Builtin_gamepad_button_check) { ButtonQuery<Gamepad_ButtonDown>(result, args); }
static BUILTIN(Builtin_gamepad_button_check_pressed) { ButtonQuery<Gamepad_ButtonPressed>(result, args); }
static BUILTIN(Builtin_gamepad_button_check_released) { ButtonQuery<Gamepad_ButtonReleased>(result, args); }

static BUILTIN(Builtin_gamepad_button_value) {
    Gamepad_WarnUnsupported();
    int slot = Arg_GetInt32(args, 0);
    int32_t code = Arg_GetInt32(args, 1);
    Gamepad* pad = Gamepad_Slot(slot);
    SetReal(result, pad ? Gamepad_ButtonValue(pad, Gamepad_MapLegacyButton(slot, code)) : 0);
}

static BUILTIN(Builtin_gamepad_axis_value) {
    Gamepad_WarnUnsupported();
    int slot = Arg_GetInt32(args, 0);
    int32_t code = Arg_GetInt32(args, 1);
    Gamepad* pad = Gamepad_Slot(slot);
    SetReal(result, pad ? Gamepad_AxisValue(pad, Gamepad_MapLegacyAxis(slot, code)) : 0);
}

static BUILTIN(Builtin_gamepad_hat_value) {
    Gamepad_WarnUnsupported();
    Gamepad* pad = PadArg(args);
    int hat = Arg_GetInt32(args, 1);
    SetReal(result, pad ? Gamepad_HatValue(pad, hat) : 0);
}

static BUILTIN(Builtin_gamepad_remove_mapping) { Gamepad_RemoveMapping(PadArg(args)); }

static BUILTIN(Builtin_gamepad_test_mapping) {
    Gamepad* pad = PadArg(args);
    const char* text = Arg_GetString(args, 1);
    if (pad) Gamepad_TestMapping(pad, text);
}

static BUILTIN(Builtin_gamepad_get_mapping) {
    Gamepad* pad = PadArg(args);
    if (!pad) return RValue_InitStringCopy(result, "device index out of range");
    std::string text = Gamepad_GetMappingString(pad);
    RValue_InitStringCopy(result, pad->mapping ? text.c_str() : "no mapping");
}

static BUILTIN(Builtin_gamepad_get_guid) {
    Gamepad* pad = PadArg(args);
    if (!pad) return RValue_InitStringCopy(result, "device index out of range");
    const char* guid = Gamepad_GetGuid(pad);
    RValue_InitStringCopy(result, guid ? guid : "none");
}

static BUILTIN(Builtin_gamepad_set_vibration) {
    Gamepad_WarnUnsupported();
    Gamepad* pad = PadArg(args);
    float left = Arg_GetFloat(args, 1), right = Arg_GetFloat(args, 2);
    if (pad) Gamepad_SetVibration(pad, left, right);
}

static BUILTIN(Builtin_gamepad_add_hardware_mapping_from_string) {
    Mapping_AddString(Arg_GetString(args, 0));
}

static BUILTIN(Builtin_gamepad_add_hardware_mapping_from_file) {
    SetReal(result, Mapping_AddFromFile(Arg_GetString(args, 0)));
}

static BUILTIN(Builtin_gamepad_get_hardware_mappings) {
    std::string all;
    for (const GamepadMapping* m = Mapping_DatabaseFirst(); m; m = m->next) {
        all += m->ToString();
        all += '\n';
    }
    RValue_InitStringCopyN(result, all.data(), (uint32_t)all.size());
}

static BUILTIN(Builtin_gamepad_set_colour) { Gamepad_WarnUnsupported(); }

static BUILTIN(Builtin_gamepad_set_option) {
    Gamepad_WarnUnsupported();
    int slot = Arg_GetInt32(args, 0);
    Gamepad* pad = Gamepad_Slot(slot);
    const char* name = RValue_Kind(args[1]) == VALUE_STRING ? RValue_Text(&args[1]) : nullptr;
    if (!pad) return SetReal(result, 0);
    bool ok = name && Gamepad_SetOption(pad, name, &args[2]);
    if (!ok) RunnerConsole.Output("Failed to set option '%s' for gamepad %d.\n", name ? name : "", slot);
    *result = RValue_Bool(ok);
}

static BUILTIN(Builtin_gamepad_get_option) {
    Gamepad_WarnUnsupported();
    int slot = Arg_GetInt32(args, 0);
    Gamepad* pad = Gamepad_Slot(slot);
    const char* name = RValue_Kind(args[1]) == VALUE_STRING ? RValue_Text(&args[1]) : nullptr;
    *result = RValue_Undefined();
    if (!pad) return;
    GamepadOption* o = name ? Gamepad_FindOption(pad, name) : nullptr;
    if (o) return RValue_Copy(result, &o->value);
    RunnerConsole.Output("Could not get option '%s' for gamepad %d.\n", name ? name : "", slot);
}

}  // namespace

void Gamepad_RegisterBuiltins() {
    static const BuiltinEntry kBuiltins[] = {
        {"gamepad_is_supported", Builtin_gamepad_is_supported, 0},
        {"gamepad_get_device_count", Builtin_gamepad_get_device_count, 0},
        {"gamepad_is_connected", Builtin_gamepad_is_connected, 1},
        {"gamepad_get_description", Builtin_gamepad_get_description, 1},
        {"gamepad_get_button_threshold", Builtin_gamepad_get_button_threshold, 1},
        {"gamepad_set_button_threshold", Builtin_gamepad_set_button_threshold, 2},
        {"gamepad_get_axis_deadzone", Builtin_gamepad_get_axis_deadzone, 1},
        {"gamepad_set_axis_deadzone", Builtin_gamepad_set_axis_deadzone, 2},
        {"gamepad_button_count", Builtin_gamepad_button_count, 1},
        {"gamepad_button_check", Builtin_gamepad_button_check, 2},
        {"gamepad_button_check_pressed", Builtin_gamepad_button_check_pressed, 2},
        {"gamepad_button_check_released", Builtin_gamepad_button_check_released, 2},
        {"gamepad_button_value", Builtin_gamepad_button_value, 2},
        {"gamepad_axis_count", Builtin_gamepad_axis_count, 1},
        {"gamepad_axis_value", Builtin_gamepad_axis_value, 2},
        {"gamepad_hat_count", Builtin_gamepad_hat_count, 1},
        {"gamepad_hat_value", Builtin_gamepad_hat_value, 2},
        {"gamepad_remove_mapping", Builtin_gamepad_remove_mapping, 1},
        {"gamepad_test_mapping", Builtin_gamepad_test_mapping, 2},
        {"gamepad_get_mapping", Builtin_gamepad_get_mapping, 1},
        {"gamepad_get_guid", Builtin_gamepad_get_guid, 1},
        {"gamepad_set_vibration", Builtin_gamepad_set_vibration, 3},
        {"gamepad_add_hardware_mapping_from_string", Builtin_gamepad_add_hardware_mapping_from_string, 1},
        {"gamepad_add_hardware_mapping_from_file", Builtin_gamepad_add_hardware_mapping_from_file, 1},
        {"gamepad_get_hardware_mappings", Builtin_gamepad_get_hardware_mappings, 0},
        {"gamepad_set_color", Builtin_gamepad_set_colour, 2},
        {"gamepad_set_colour", Builtin_gamepad_set_colour, 2},
        {"gamepad_set_option", Builtin_gamepad_set_option, 3},
        {"gamepad_get_option", Builtin_gamepad_get_option, 2},
    };
    Function_AddTable(kBuiltins);
}
