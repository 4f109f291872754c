// Input scripts: readable, timed input for tests and demonstrations.
//
// A text file of lines, each "at frame N ACTION", turned into the same frame
// input as a recording (mouse device 0 and the keyboard), so KV_INPUT plays
// it back exactly like a recorded file. '#' starts a comment; blank lines
// are passed over. Actions:
//
//   move X Y                  the mouse moves to (X, Y) (window pixels)
//   press [X Y] [BUTTON]      a mouse button goes down (left unless right or middle)
//   release [BUTTON]          it comes up
//   click X Y [BUTTON]        move, press at frame N and release at frame N + 1
//   key KEY down | up | tap   KEY: a letter or digit, space, enter, escape,
//                             tab, backspace, shift, control, alt, left,
//                             right, up, down, F1-F12, or a key code 8-255
//   type TEXT                 TEXT (the rest of the line, UTF-8) is typed:
//                             the game's keyboard_string gains it at frame N
//   end                       playback ends at frame N (default: two frames
//                             after the last action)
//
// Frames count from 0, the first frame the game runs. Lines may come in any
// order; actions of one frame apply in the order written. A line that cannot
// be read refuses the whole script with its line number.
//
// A script plays as it is read: its actions are kept, not a recording of
// every frame, so a script of any length and frames up to 2^31 - 2 play in
// memory that follows the number of lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/input/IO_Main.h"

class InputScript {
public:
    // Reads the script; false with "line N: what" in error.
    bool Parse(const std::string& text, std::string* error);
    int32_t FrameCount() const { return frames_; }
    // Appends the next frame (from frame 0 on) as a recording holds it: the
    // mouse of device 0, then the keyboard (InputRecord.h).
    void NextFrame(std::vector<uint8_t>* out);
    // The text typed in the frame NextFrame last made ("" when none); a
    // recording holds no typed text, so it is handed over beside it.
    const std::string& TypedText() const { return typed_; }
    // Whether the two scripts act alike on every frame before `frame`: the
    // same actions, in the same order, with the same texts.
    bool SameBefore(const InputScript& other, int32_t frame) const;

    struct Action {
        enum Kind { Move, Press, Release, KeyDown, KeyUp, Type } kind;
        int32_t frame = 0, x = 0, y = 0, code = 0;
        bool moves = false;
    };

private:
    std::vector<Action> actions_;  // by frame; in the order written within one
    std::vector<std::string> texts_;  // the typed texts; a Type action's code indexes them
    std::string typed_;
    size_t next_ = 0;              // the first action not yet applied
    int32_t frame_ = 0, frames_ = 0;
    int32_t mx_ = 0, my_ = 0, lastButton_ = 0, lastKey_ = 0;
    bool held_[IO_BUTTON_COUNT] = {}, keys_[IO_KEY_COUNT] = {};
};

// True when bytes look like a script rather than a compressed recording.
bool InputScript_LooksLikeText(const uint8_t* data, size_t size);
