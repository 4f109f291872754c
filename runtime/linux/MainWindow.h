// MainWindow: the runner's one window and its event handling.
//
// Window_Create makes the main window at start-up with the size and style the
// game header asks for (keep-aspect 0x10, resizable 0x40, show-cursor 0x20,
// borderless 0x4000), sets its caption and cursor, and hands it to the
// graphics layer (PlatformWindow_SetMain). With KV_HEADLESS=1 or "-headless"
// the window is a headless one: the same state in memory, no screen.
//
// MainWindowProc is the window procedure: it takes one SDL event and turns it
// into input records (keys as Windows virtual-key codes and touches as
// pointers, through SdlInput), focus changes, display-reset requests after a
// resize, full-screen switching with Alt+Enter, and the quit request. Runner_ProcessMessages pumps every pending event through
// it, on the main thread only.
//
// Closing the window prints "###game_end###254" on the output console and
// posts a quit event; taking the quit event clears the running flag and sets
// the quit request, and the platform main then ends the game.
#pragma once

#include <cstdint>

union SDL_Event;

// Header flag bits the window reads.
constexpr uint32_t MAINWINDOW_FLAG_FULLSCREEN = 0x1;
constexpr uint32_t MAINWINDOW_FLAG_KEEP_ASPECT = 0x10;
constexpr uint32_t MAINWINDOW_FLAG_SHOW_CURSOR = 0x20;
constexpr uint32_t MAINWINDOW_FLAG_RESIZABLE = 0x40;
constexpr uint32_t MAINWINDOW_FLAG_BORDERLESS = 0x4000;

// The space a window frame and caption take on top of the client height
// (the system's own frame is only known once a window exists).
constexpr int32_t MAINWINDOW_FRAME_ALLOWANCE = 32;

// The client size that fits on a screen of screenWidth x screenHeight: a
// width wider than the screen becomes the screen width (the height shrinks in
// proportion with keep-aspect), then a height taller than the screen less the
// frame allowance (none when borderless) becomes that height (the width
// shrinks in proportion with keep-aspect). Sizes stay at least 1.
void MainWindow_FitToScreen(int32_t* width, int32_t* height, int32_t screenWidth, int32_t screenHeight,
                            uint32_t headerFlags, int32_t frameAllowance);

// Creates the main window with a client area of width x height (the start-up
// "Create Window" step). False, with the reason on the output console, when
// no window could be made.
bool Window_Create(int width, int height);
// Destroys the main window (end of a pass); nothing when there is none.
void Window_Destroy();
// True while a main window exists.
bool MainWindow_Exists();
// True when the window is a headless one.
bool MainWindow_IsHeadless();
// SDL's id of the window (0 when there is none or it is headless).
uint32_t MainWindow_SdlId();

// Shows the window and raises it above the others.
void Window_BringToFront();

// The window procedure over one event.
void MainWindowProc(const SDL_Event& event);
// Pumps every pending event through MainWindowProc (main thread only; other
// threads return at once). A quit event ends the pump.
void Runner_ProcessMessages();

bool MainWindow_HasFocus();

// While a dialog of another process holds the frame loop: answers the
// window's events (its window events, releases and motion; presses wait for
// the game to go on and are dropped, so nothing is pressed behind the
// dialog) and presents the last picture again. False when the player closed
// the window (the quit request stands). Main thread only; others answer true
// at once.
bool Runner_KeepWindowUp();
