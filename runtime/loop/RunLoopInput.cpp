// The keyboard and mouse stages: the input module decides which events run,
// the frame loop performs them on the instances of the objects that have them:
// on all of them, on those under the pointer, and on those the pointer
// entered or left since the last mouse stage. Mouse events wait while the
// window is hidden.
#include <cstdint>

#include "runtime/datafile/GameHeader.h"
#include "runtime/graphics/Window.h"
#include "runtime/input/IO_Events.h"
#include "runtime/loop/RunLoop.h"
#include "runtime/loop/RunnerModules.h"
#include "runtime/rooms/EventDispatch.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/InstanceCollision.h"
#include "runtime/rooms/InstanceLists.h"

void RunLoop_InstallGestureHost();

namespace {

constexpr int MOUSE_ENTER = 10;
constexpr int MOUSE_LEAVE = 11;

// Hover word: bits 0-1 the last test (1 inside, 2 outside), bits 2-3 the
// bits that changed at the last mouse stage.
constexpr int16_t HOVER_INSIDE = 1, HOVER_OUTSIDE = 2;
constexpr int16_t HOVER_ENTERED = 4 | HOVER_INSIDE, HOVER_LEFT = 8 | HOVER_OUTSIDE;

void DispatchToAll(int type, int subtype) { Run_PerformOnObjects(type, subtype); }

bool UnderPointer(CInstance* inst, int32_t roomX, int32_t roomY) {
    return Instance_CollidesWithPoint(inst, (float)roomX, (float)roomY, true);
}

void DispatchUnderPointer(int subtype, int32_t roomX, int32_t roomY) {
    Run_ForEachWithEvent(EVENT_MOUSE, subtype, [&](CInstance* inst) {
        if (UnderPointer(inst, roomX, roomY)) Event_Perform(inst, inst, EVENT_MOUSE, subtype);
    });
}

// Updates the hover word of every instance that has an enter or a leave
// event, once each: an instance whose object lists both is met twice, and
// the pass's stamp on it marks it done (the stamp is older than any later
// dispatch's, so it skips nothing afterwards).
void UpdateHover(int32_t roomX, int32_t roomY) {
    const int64_t pass = g_EventStamp++;
    for (int subtype : {MOUSE_ENTER, MOUSE_LEAVE}) {
        Run_ForEachWithEvent(EVENT_MOUSE, subtype, [&](CInstance* inst) {
            if (inst->creationStep >= pass) return;
            inst->creationStep = pass;
            int16_t now = UnderPointer(inst, roomX, roomY) ? HOVER_INSIDE : HOVER_OUTSIDE;
            inst->mouseOver = (int16_t)((((inst->mouseOver & 3) ^ now) << 2) | now);
        });
    }
}

void EnterLeave(int32_t roomX, int32_t roomY) {
    UpdateHover(roomX, roomY);
    for (int subtype : {MOUSE_ENTER, MOUSE_LEAVE}) {
        const int16_t wanted = subtype == MOUSE_ENTER ? HOVER_ENTERED : HOVER_LEFT;
        Run_ForEachWithEvent(EVENT_MOUSE, subtype, [&](CInstance* inst) {
            if ((inst->mouseOver & wanted) == wanted) Event_Perform(inst, inst, EVENT_MOUSE, subtype);
        });
    }
}

bool WindowVisible() { return g_WindowState.visible != 0; }

}  // namespace

void RunLoop_InstallInputHost() {
    // Newer games raise the held mouse events after the pressed ones.
    const InputEventHost host = {DispatchToAll, DispatchUnderPointer, EnterLeave, WindowVisible,
                                 g_GameHeader.IsVersionTwo()};
    Input_SetEventHost(&host);
    RunLoop_InstallGestureHost();
}

void RunLoop_KeyboardStage() { Input_KeyboardStage(); }

void RunLoop_MouseStage() { Input_MouseStage(); }
