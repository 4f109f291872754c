// Controllers through SDL's joysticks and game controllers.
//
// Every attached joystick is a device of the gamepad layer. One that SDL
// types as a standard pad (its XBOX360 and XBOXONE types) reads in the fixed
// standard-pad layout (slots 0-3) through SDL's game controller view of it;
// every other joystick delivers its raw buttons, axes and hats, and the
// runtime's own mapping database translates it (SDL's mapping of the device,
// when it has one, is offered to that database as the built-in entry).
#pragma once

struct GamepadBackend;

// The SDL back end; install it with Gamepad_SetBackend before Gamepad_Init
// (SdlInput_Install does). Input_HandleSdlEvent answers the attach and
// removal events with Gamepad_OnDeviceChange.
const GamepadBackend* SdlGamepad_Backend();
