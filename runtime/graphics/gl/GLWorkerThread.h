// The start of a worker thread that draws in a context of its own, shared
// with the main one (the texture maker) or apart from it (the state warmer).
#pragma once

#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "runtime/graphics/gl/GLContext.h"

namespace GLWorkerThread {

// `Shared` is the worker's state, made here and handed to its thread: it has
// `lock`, `started` (a condition variable), `startState` (0 until the thread
// reports, 1 running, -1 its context could not be made current), `context`,
// `thread` and `Run()`, which calls ReportCurrent first. `prepare(Shared&)`
// fills in the rest before the thread starts. Returns the running worker's
// state, or null with *error set and nothing left behind (the thread joined,
// the context and the state deleted). StartIn takes a context made for the
// worker (its own from then on; null: nothing is started, *error as its
// maker left it); Start makes one shared with `main`.
template <class Shared, class Prepare>
Shared* StartIn(GLContext* context, std::string* error, const char* threadError, const char* currentError,
                Prepare&& prepare) {
    if (!context) return nullptr;
    auto* s = new Shared();
    s->context = context;
    prepare(*s);
    try {
        s->thread = std::thread([s] { s->Run(); });
    } catch (const std::system_error&) {
        if (error) *error = threadError;
        delete context;
        delete s;
        return nullptr;
    }
    std::unique_lock<std::mutex> guard(s->lock);
    s->started.wait(guard, [&] { return s->startState != 0; });
    if (s->startState < 0) {
        guard.unlock();
        s->thread.join();
        if (error) *error = currentError;
        delete context;
        delete s;
        return nullptr;
    }
    return s;
}

template <class Shared, class Prepare>
Shared* Start(GLContext* main, std::string* error, const char* threadError, const char* currentError,
              Prepare&& prepare) {
    if (!main) return nullptr;
    return StartIn<Shared>(main->CreateShared(error), error, threadError, currentError, std::forward<Prepare>(prepare));
}

// On the worker's thread: makes its context current and tells the starter
// whether it is. `guard` holds the state's lock on return.
template <class Shared>
bool ReportCurrent(Shared& s, std::unique_lock<std::mutex>& guard) {
    bool current = s.context->MakeCurrent();
    guard = std::unique_lock<std::mutex>(s.lock);
    s.startState = current ? 1 : -1;
    s.started.notify_all();
    return current;
}

}  // namespace GLWorkerThread
