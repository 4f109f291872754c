// Script face of keyboard, mouse, clipboard and window input.
#pragma once

// mouse button queries as the script functions see them: button -1 is any
// button, 0 none; devices 0..9.
bool Mouse_CheckButton(int button, int device);
bool Mouse_CheckButtonPressed(int button, int device);
bool Mouse_CheckButtonReleased(int button, int device);

// Registers the keyboard, mouse, clipboard and window builtins.
void Input_RegisterBuiltins();
// The per-device mouse routines, also registered by the platform builtins
// under their second names.
void Input_RegisterDeviceMouseBuiltins();
