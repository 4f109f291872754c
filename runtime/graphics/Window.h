// The main window as scripts see it: caption, cursor, colour, size limits,
// position, and the size and fullscreen requests that the display applies
// over the following frames (Display.h holds the sizes and the countdown).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct WindowState {
    std::string caption;
    int32_t cursorCode = 0;     // last engine cursor code set
    int32_t currentCursor = 0;  // slot shown while the cursor is shown
    uint8_t showCursor = 1;     // 0: no cursor; codes are only stored
    uint32_t windowColour = 0xFF000000u;  // 0xBBGGRR, alpha forced to 0xFF
    int32_t minWidth = -1, maxWidth = -1, minHeight = -1, maxHeight = -1;  // <= 0: no limit
    uint8_t visible = 1;
};
extern WindowState g_WindowState;

// The cursor slot an engine cursor code shows, -1 for a code that selects none.
int32_t Window_CursorSlot(int32_t code);
void Window_SetCursor(int32_t code);
void Window_SetFullscreen(bool flag);
bool Window_GetFullscreen();
void Window_SetSize(int32_t width, int32_t height);
void Window_SetPosition(int32_t x, int32_t y);
void Window_SetRectangle(int32_t x, int32_t y, int32_t width, int32_t height);
void Window_Center();
int32_t Window_GetX();
int32_t Window_GetY();
int32_t Window_GetClientWidth();
int32_t Window_GetClientHeight();
int32_t Window_GetWindowedWidth();
int32_t Window_GetWindowedHeight();
void Window_SetMousePosition(int32_t x, int32_t y);
void Window_SetCaption(const char* text);
const char* Window_GetCaption();
void Window_SetColour(uint32_t colour);
uint32_t Window_GetColour();
void Window_SetMinWidth(int32_t v);
void Window_SetMaxWidth(int32_t v);
void Window_SetMinHeight(int32_t v);
void Window_SetMaxHeight(int32_t v);
// Per output: the part of (x1, y1, x2, y2) on it (zeros when none), then its
// rectangle; returns the number of outputs.
int32_t Window_GetVisibleRects(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::vector<double>* out);
int32_t Display_GetMouseX();
int32_t Display_GetMouseY();
void Display_SetMousePosition(int32_t x, int32_t y);

// What the window's event handling calls when the user has resized the
// window: the new client size becomes the pending size and the display
// change counts down (not while fullscreen or while the swap chain resizes).
void Window_OnUserResize(int32_t width, int32_t height);

// Registers the window_* and display_* builtins.
void Window_RegisterBuiltins();
