#include "Files/Sound/Audio_Output.h"

#include "Files/Sound/QVOpenAL/ALCdevice.h"
#include "Files/Sound/QVOpenAL/QVOpenAL.h"

int Audio_GetOutputChannels() {
    ALCdevice_struct* device = alcGetContextsDevice(alcGetCurrentContext());
    return device ? device->outputChannels : 2;
}

int Audio_GetOutputRate() {
    ALCdevice_struct* device = alcGetContextsDevice(alcGetCurrentContext());
    return device ? device->frequency : 48000;
}
