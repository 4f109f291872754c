#include "runtime/audio/Audio_Output.h"

#include "runtime/audio/QVOpenAL/ALCdevice.h"
#include "runtime/audio/QVOpenAL/QVOpenAL.h"

int Audio_GetOutputChannels() {
    ALCdevice_struct* device = alcGetContextsDevice(alcGetCurrentContext());
    return device ? device->outputChannels : 2;
}

int Audio_GetOutputRate() {
    ALCdevice_struct* device = alcGetContextsDevice(alcGetCurrentContext());
    return device ? device->frequency : 48000;
}
