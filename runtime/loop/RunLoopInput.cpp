// The keyboard and mouse stages: the input module decides which events run,
// the frame loop performs them on the instances of the objects that have them.
#include <cstdint>

#include "runtime/input/IO_Events.h"
#include "runtime/loop/RunnerModules.h"

void Run_PerformOnObjects(int32_t type, int32_t subtype);
void RunLoop_InstallGestureHost();

namespace {

void DispatchToAll(int type, int subtype) { Run_PerformOnObjects(type, subtype); }

const InputEventHost kHost = {DispatchToAll, nullptr, nullptr, nullptr, true};

}  // namespace

void RunLoop_InstallInputHost() {
    Input_SetEventHost(&kHost);
    RunLoop_InstallGestureHost();
}

void RunLoop_KeyboardStage() { Input_KeyboardStage(); }

void RunLoop_MouseStage() { Input_MouseStage(); }
