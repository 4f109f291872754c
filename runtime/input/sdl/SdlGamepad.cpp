// SDL joysticks and game controllers as gamepad devices.
#include "runtime/input/sdl/SdlGamepad.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "runtime/input/Gamepad.h"

namespace {

struct OpenDevice {
    SDL_Joystick* joystick = nullptr;
    SDL_GameController* controller = nullptr;  // standard-layout devices only
    bool standard = false;
    float sentLeft = 0.0f, sentRight = 0.0f;
};

std::map<int64_t, OpenDevice> s_open;
bool s_initialised = false;

bool IsStandardType(SDL_GameControllerType type) {
    return type == SDL_CONTROLLER_TYPE_XBOX360 || type == SDL_CONTROLLER_TYPE_XBOXONE;
}

float AxisOf(Sint16 v) { return v < 0 ? (float)v / 32768.0f : (float)v / 32767.0f; }

void Close(OpenDevice& d) {
    if (d.controller) SDL_GameControllerClose(d.controller);
    else if (d.joystick) SDL_JoystickClose(d.joystick);
    d.controller = nullptr;
    d.joystick = nullptr;
}

bool Start() {
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0) return false;
    s_initialised = true;
    return true;
}

void Stop() {
    for (auto& [id, d] : s_open) Close(d);
    s_open.clear();
    if (s_initialised) SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
    s_initialised = false;
}

void ListDevices(std::vector<GamepadDeviceDesc>* out) {
    SDL_JoystickUpdate();
    std::map<int64_t, bool> seen;
    int n = SDL_NumJoysticks();
    for (int i = 0; i < n; ++i) {
        SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        if (id < 0) continue;
        auto it = s_open.find(id);
        if (it == s_open.end()) {
            OpenDevice d;
            d.standard = SDL_IsGameController(i) && IsStandardType(SDL_GameControllerTypeForIndex(i));
            if (d.standard) {
                d.controller = SDL_GameControllerOpen(i);
                d.joystick = d.controller ? SDL_GameControllerGetJoystick(d.controller) : nullptr;
                d.standard = d.joystick != nullptr;  // else read as a plain joystick
            }
            if (!d.standard) d.joystick = SDL_JoystickOpen(i);
            if (!d.joystick) continue;
            it = s_open.emplace(id, d).first;
        }
        seen[id] = true;
        GamepadDeviceDesc desc;
        desc.id = id;
        desc.standardLayout = it->second.standard;
        SDL_JoystickGUID guid = SDL_JoystickGetDeviceGUID(i);
        memcpy(desc.guid, guid.data, 16);
        const char* name = SDL_JoystickNameForIndex(i);
        desc.name = name ? name : "";
        if (!desc.standardLayout && SDL_IsGameController(i)) {
            if (char* mapping = SDL_GameControllerMappingForGUID(guid)) {
                desc.builtinMapping = mapping;
                SDL_free(mapping);
            }
        }
        out->push_back(desc);
    }
    for (auto it = s_open.begin(); it != s_open.end();) {
        if (seen.count(it->first)) { ++it; continue; }
        Close(it->second);
        it = s_open.erase(it);
    }
}

void BeginFrame() { SDL_JoystickUpdate(); }

bool ReadStandard(SDL_GameController* c, GamepadRawState* out) {
    static const SDL_GameControllerButton kButtons[GAMEPAD_STANDARD_BUTTONS] = {
        SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT,
        SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_START, SDL_CONTROLLER_BUTTON_BACK,
        SDL_CONTROLLER_BUTTON_LEFTSTICK, SDL_CONTROLLER_BUTTON_RIGHTSTICK, SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
        SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_BUTTON_INVALID, SDL_CONTROLLER_BUTTON_INVALID,
        SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_Y,
    };
    out->buttons.assign(GAMEPAD_STANDARD_BUTTONS, 0.0f);
    for (int j = 0; j < GAMEPAD_STANDARD_BUTTONS; ++j)
        if (kButtons[j] != SDL_CONTROLLER_BUTTON_INVALID)
            out->buttons[j] = SDL_GameControllerGetButton(c, kButtons[j]) ? 1.0f : 0.0f;
    // Triggers as a byte (0..255) over 256, as the standard pad reports them.
    auto trigger = [&](SDL_GameControllerAxis a) {
        int v = SDL_GameControllerGetAxis(c, a);
        if (v < 0) v = 0;
        return (float)(v * 255 / 32767) / 256.0f;
    };
    out->buttons[10] = trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    out->buttons[11] = trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    // The standard pad's y axes point up; SDL's point down.
    // A centred stick reads 0 either way up.
    auto axis = [&](SDL_GameControllerAxis a, bool flip) {
        int v = SDL_GameControllerGetAxis(c, a);
        if (flip) v = -v;
        return std::min((float)v / 32768.0f, 1.0f);
    };
    out->axes = {axis(SDL_CONTROLLER_AXIS_LEFTX, false), axis(SDL_CONTROLLER_AXIS_LEFTY, true),
                 axis(SDL_CONTROLLER_AXIS_RIGHTX, false), axis(SDL_CONTROLLER_AXIS_RIGHTY, true)};
    out->hats.clear();
    return true;
}

bool Read(int64_t id, GamepadRawState* out) {
    auto it = s_open.find(id);
    if (it == s_open.end()) return false;
    OpenDevice& d = it->second;
    if (!SDL_JoystickGetAttached(d.joystick)) return false;
    if (d.standard) return ReadStandard(d.controller, out);
    int nb = SDL_JoystickNumButtons(d.joystick), na = SDL_JoystickNumAxes(d.joystick),
        nh = SDL_JoystickNumHats(d.joystick);
    if (nb < 0 || na < 0 || nh < 0) return false;
    out->buttons.resize((size_t)nb);
    out->axes.resize((size_t)na);
    out->hats.resize((size_t)nh);
    for (int i = 0; i < nb; ++i) out->buttons[i] = SDL_JoystickGetButton(d.joystick, i) ? 1.0f : 0.0f;
    for (int i = 0; i < na; ++i) out->axes[i] = AxisOf(SDL_JoystickGetAxis(d.joystick, i));
    // SDL's hat bits are the runtime's: 1 up, 2 right, 4 down, 8 left.
    for (int i = 0; i < nh; ++i) out->hats[i] = SDL_JoystickGetHat(d.joystick, i) & 0x0F;
    return true;
}

void Rumble(int64_t id, float left, float right) {
    auto it = s_open.find(id);
    if (it == s_open.end() || !it->second.joystick) return;
    OpenDevice& d = it->second;
    if (left == 0.0f && right == 0.0f && d.sentLeft == 0.0f && d.sentRight == 0.0f) return;
    // Renewed every frame while on, so a stalled game stops its motors soon.
    SDL_JoystickRumble(d.joystick, (Uint16)(left * 65535.0f), (Uint16)(right * 65535.0f), 250);
    d.sentLeft = left;
    d.sentRight = right;
}

const GamepadBackend s_backend{Start, Stop, ListDevices, BeginFrame, Read, Rumble};

}  // namespace

const GamepadBackend* SdlGamepad_Backend() { return &s_backend; }
