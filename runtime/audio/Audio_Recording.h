// Audio recording: the system's capture devices as scripts see them.
//
// audio_get_recorder_count lists the capture devices anew; a recording is
// started on one of them by its index in that list and is named by its slot
// in the recording list. Every frame (Audio_Tick) each active recording that
// holds more than a tenth of a second of samples hands them to scripts as a
// new buffer of 16,000 Hz mono 16-bit samples in the asynchronous recording
// event (73), with the map keys "buffer_id", "channel_index" and "data_len";
// the buffer is deleted after the event. Failures print a console line and
// answer -1; none raises a script error.
#pragma once

#include <cstdint>

int32_t Audio_RecorderCount();
int32_t Audio_RecorderInfo(int32_t device);     // a new ds_map index, or -1
int32_t Audio_StartRecording(int32_t device);   // the recording's index, or -1
int32_t Audio_StopRecording(int32_t recording); // 0, or -1
