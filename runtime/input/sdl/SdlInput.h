// SDL events into the runtime's input state.
//
// Keys arrive as SDL scancodes and are translated to the Windows virtual-key
// codes the runtime and the game use (8..255, left and right modifiers
// apart). Control and Alt are reported as the shared code first, then the
// sided one; the two Shift keys are reported as the shared code and read
// live, sided, by the frame update. Characters come from text input, and
// backspace, tab, return and escape are also reported as characters.
#pragma once

#include <SDL2/SDL.h>

// Feeds one event into the pending input state.
void Input_HandleSdlEvent(const SDL_Event& event);

// Windows virtual-key code of a scancode; 0 when it has none.
int SdlInput_ScancodeToVk(SDL_Scancode scancode);
// A scancode that produces the virtual key, or SDL_SCANCODE_UNKNOWN.
SDL_Scancode SdlInput_VkToScancode(int vk);

// Installs the SDL keyboard, clipboard and window services, the live key
// queries of the frame update and the SDL controller back end (before
// Gamepad_Init) and the KV_INPUT playback of the runner. Controller attach and removal events fed to
// Input_HandleSdlEvent rescan the controllers; finger events become touch
// contacts.
void SdlInput_Install();
