// Input recording and playback.
//
// Two independent ways to capture the frame input state and feed it back
// frame by frame:
//
// - The recorder (scripts' pvx_* builtins, and the KV_INPUT test switch)
//   records chosen sections of the frame state into a growing buffer and
//   saves it zlib-compressed into the save area. A recording starts with the
//   random generator's state, so playing it back from the first frame
//   repeats the run. Layout after decompression, little-endian 32-bit
//   values: version 20817, seed, state index, 16 state words, 0, frame
//   count, flags, zero-terminated text, then the frames. Flags: bit 0 device
//   0's mouse, bit 1 all ten mouse devices (wins over bit 0), bit 2 the
//   keyboard. A frame holds, per recorded device, mouse x, y, last button,
//   current button, held/released/pressed of buttons 1..5, wheel up, wheel
//   down (21 values); then, with the keyboard, last key, current key,
//   held/released/pressed of keys 0..255 and the any-pressed, any-released
//   and any-held overrides (773 values).
// - The raw frame file ("-record" / "-playback" on the command line): one
//   fixed 5146-byte record of the whole frame state per frame, uncompressed.
//
// Recording and playing back exclude each other. Refusals and problems go to
// the runner's console; nothing here raises a script error.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t INPUT_RECORD_VERSION = 20817;
constexpr int32_t INPUT_RECORD_MOUSE0 = 1;
constexpr int32_t INPUT_RECORD_MOUSE_ALL = 2;
constexpr int32_t INPUT_RECORD_KEYBOARD = 4;
constexpr size_t INPUT_RAW_RECORD_SIZE = 5146;

// ---- the recorder
void InputRecorder_StartRecording(int32_t flags);
void InputRecorder_RecordFrame();   // IO_StartFrame, while recording
// Compresses the recording into the save area and ends it; false (the
// recording kept) when it cannot.
bool InputRecorder_Save(const char* name);
// The compressed file contents of the recording, which then ends; false when
// there is none or compression fails (the recording is kept).
bool InputRecorder_SaveToBytes(std::vector<uint8_t>* out);
// Reads a recording from the game's folder or else the save area.
bool InputPlayback_Load(const char* name);
// Reads a recording from the compressed file contents; restores the random
// generator from its header.
bool InputPlayback_LoadBytes(const uint8_t* data, size_t size, const char* nameForMessages);
void InputRecorder_StartPlayback();
void InputRecorder_PlaybackFrame();  // IO_StartFrame, while playing back
bool InputRecorder_IsRecording();
bool InputRecorder_IsPlayingBack();
int32_t InputRecorder_FrameCount();
int32_t InputRecorder_CurrentFrame();
int32_t InputRecorder_Flags();
void InputRecorder_SetText(const char* text);  // written into later recordings
const char* InputRecorder_Text();              // "" when none
// Back to idle with no buffers (game end, tests).
void InputRecorder_Reset();

// The KV_INPUT test switch: loads the recording file (or an input script,
// InputScript.h) at a plain path (not resolved like script file names: the
// person running the game gave it) and starts playing it back. Call once after IO_Init, before the first frame.
// False when the file cannot be used (said on the console).
bool InputPlayback_StartFromFile(const char* path);
// The same for the path in the KV_INPUT variable; false when it is unset.
bool InputPlayback_StartFromEnvironment();
// An input script playing now goes on as the script at `path`, from the
// frame it has reached: the run is the one the new script would have made
// only when both act alike on every frame played so far and the new one has
// not ended before it. False (with the reason in `why`) otherwise, and the
// playing script is left as it was.
bool InputPlayback_ContinueWithFile(const char* path, std::string* why);
// Where the runner hands a KV_INPUT recording; while null it uses
// InputPlayback_StartFromFile.
extern bool (*g_RunnerInputPlayback)(const char* path);

// ---- the raw frame file
// Remembers the "-record" (playback false) or "-playback" file; IO_Init opens it.
void InputRaw_Configure(const char* path, bool playback);
void InputRaw_OpenConfigured();
void InputRaw_Close();
// While a raw file plays: reads one record into the frame state and returns
// true (at its end: reads nothing, still true). False when none plays.
bool InputRaw_PlaybackFrame();
// While a raw file records: writes the frame state as one record.
void InputRaw_RecordFrame();
// The frame state as one raw record, and back (for the file and for tests).
void InputRaw_Encode(uint8_t out[INPUT_RAW_RECORD_SIZE]);
void InputRaw_Decode(const uint8_t in[INPUT_RAW_RECORD_SIZE]);

// pvx_record_input_playback, pvx_save_input_playback, pvx_input_playback.
void InputRecord_RegisterBuiltins();
