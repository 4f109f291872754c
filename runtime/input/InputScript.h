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
//   end                       playback ends at frame N (default: two frames
//                             after the last action)
//
// Frames count from 0, the first frame the game runs. Lines may come in any
// order; actions of one frame apply in the order written. A line that cannot
// be read refuses the whole script with its line number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Turns a script into the uncompressed bytes of a recording (random state
// from the generator as it is now). False with "line N: what" in error.
bool InputScript_ToRecording(const std::string& text, std::vector<uint8_t>* recording, std::string* error);

// True when bytes look like a script rather than a compressed recording.
bool InputScript_LooksLikeText(const uint8_t* data, size_t size);
