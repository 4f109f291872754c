// What the builtins module asks of the modules above it, in one record.
//
// The debug builtins talk to the debug overlay, the remote debugger and the
// runner's resource counts, and the room and object builtins append to the
// room and object tables. The program fills this record once as it starts
// (Runner_InstallModules); tests fill the members they need. Every member
// starts null: the builtin that needs it does nothing or answers -1, and
// messages go to the debug console.
#pragma once

#include <cstdint>

struct ResourceCountsInfo;
struct RoomData;

struct BuiltinsUpcalls {
    // ---- The debug overlay, the remote debugger and the runner ----
    // The debug overlay's flag word (2 shows the frame-time bars).
    int32_t* (*overlayFlags)() = nullptr;
    // Adds a text to the remote debugger's output list (kind 1: script message).
    void (*addOutput)(int32_t kind, const char* text) = nullptr;
    void (*resourceCounts)(ResourceCountsInfo* out) = nullptr;
    // Around a modal dialog (true as it opens, false once it has closed):
    // the remote debugger serves its host from a thread of its own meanwhile.
    void (*modalDialog)(bool open) = nullptr;
    // Where messages go; null: the debug console.
    void (*write)(const char* text) = nullptr;

    // ---- The room and object tables beyond their queries ----
    // Appends a room definition made at run time (the table takes it and
    // sets its index); answers the index, Room_GetCount() before the call.
    int32_t (*appendRoom)(RoomData* room) = nullptr;
    // A room definition was made a copy of another (room_duplicate,
    // room_assign): the physics world of the source's live room goes with it.
    void (*roomCopied)(int32_t sourceRoom, int32_t copyRoom) = nullptr;
    // Appends a new, empty object definition; answers its index.
    int32_t (*addObject)() = nullptr;
};
extern BuiltinsUpcalls g_BuiltinsUpcalls;
