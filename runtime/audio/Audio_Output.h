// The output format the effects size themselves by: the open device's
// channel count and sample rate, or stereo at 48 kHz while no device is open.
#pragma once

int Audio_GetOutputChannels();
int Audio_GetOutputRate();
