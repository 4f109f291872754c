// GLStateWarmer: the draw states of a recorded list built on a thread of
// their own, ahead of the frames that first draw with them.
//
// A software renderer builds the code of each draw state at the first draw
// that meets it, on the drawing thread: 10 to 60 ms of CPU apiece with its
// shader cache empty. The warmer draws each listed state once in a context
// of its own into a target of a few pixels (two quads over it, as the
// device draws sprites, with identity transforms), with programs of its own
// made from the same sources as the device's, on a renderer instance of its
// own (an instance's check of whether a texture or buffer is in use walks
// the pending work of all its contexts without their threads' locks, and
// read records the warmer's draws had freed): the renderer then holds each
// state's code in its shader cache, which both instances keep in the same
// files, where the device's first draw with the state finds it in well
// under a millisecond. The thread runs at the lowest priority, so on a shared core
// it takes what the frames leave. States go in the list's order, a state
// once its program's sources are there, and then each textured state again
// with its pages of the other making (made whole ahead, or from data: which
// one a screen meets first turns on timing); one the device has drawn with
// already is passed over. After each state the thread waits a moment: the
// renderer writes its cache on a thread of the idle class, which must have
// the core for the code to be found there.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "runtime/graphics/DrawStateList.h"

class GLContext;

class GLStateWarmer {
public:
    // Starts the thread in a context of its own, sharing nothing, on a
    // renderer instance apart from that of `main` (the device's, current on
    // the calling thread and staying so; GLContext_CreateApart). Null, with
    // the reason in error, when no such context can be made or made current
    // there.
    static GLStateWarmer* Start(GLContext* main, std::vector<DrawStateRecord> states, std::string* error);
    // Stops the thread after the state it is building; its context goes.
    void Stop();
    ~GLStateWarmer() { Stop(); }

    // Main thread: a program the device made, with the sources it compiled,
    // its attributes' locations and its samplers' slots (one of the same
    // sources is made once).
    struct ProgramSource {
        std::string name, vertex, pixel;
        uint64_t hash = 0;  // DrawStateList_SourceHash(vertex, pixel)
        std::vector<std::pair<std::string, int32_t>> attributes, samplers;
    };
    void AddProgram(ProgramSource program);
    // Main thread: the first frame is shown; the thread builds nothing
    // before (what the first frame draws, its draws build: on a shared core
    // the thread could only build the same at the same time).
    void Begin();
    // Main thread: the device drew with a state (its line): it needs no
    // building ahead any more.
    void Met(const std::string& line);
    // States built, and states passed over (met first, or not buildable).
    int32_t Built();
    int32_t Skipped();
    // Whether the thread is through the list (and its context gone).
    bool Finished();
    // Waits until the thread is through the list, or the time is up (tests).
    bool WaitIdle(int32_t milliseconds);

    GLStateWarmer(const GLStateWarmer&) = delete;
    GLStateWarmer& operator=(const GLStateWarmer&) = delete;

private:
    struct Shared;
    explicit GLStateWarmer(Shared* s) : shared(s) {}
    Shared* shared;
};
