// Set-up the fuzz targets share: a silenced standard output (the consoles
// narrate every step; the fuzzer needs only the verdict) and a save area of
// their own in memory, so the loaders' file writes (which flush to the disk)
// do not set the pace.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include "runtime/files/RunnerDirectories.h"

namespace fuzzsetup {

inline void SilenceOutput() {
    int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, 1);
    close(devNull);
}

inline void UseMemorySaveArea() {
    char shm[] = "/dev/shm/kvfuzz.XXXXXX";
    char tmp[] = "/tmp/kvfuzz.XXXXXX";
    const char* folder = ::mkdtemp(shm);
    if (!folder) folder = ::mkdtemp(tmp);
    ::setenv("XDG_DATA_HOME", folder, 1);
    Runner_ResetDirectories();
    Runner_SetProjectName("KELDRAVEN");
}

}  // namespace fuzzsetup
