// An input script played into the game loop from its next frame on, as the
// in-process tests press the screens: written to a file of this process's
// own in the test output, played from it, and the file removed.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "TestOutput.h"
#include "runtime/input/InputRecord.h"

namespace input_script {

// Plays `script` (named `name` and the process id in the test output).
// False when the playback does not start.
inline bool Play(const std::string& name, const std::string& script) {
    const std::string path = test_output::Path(name) + std::to_string(getpid()) + ".txt";
    std::ofstream(path) << script;
    const bool started = InputPlayback_StartFromFile(path.c_str());
    std::remove(path.c_str());
    return started;
}

}  // namespace input_script
