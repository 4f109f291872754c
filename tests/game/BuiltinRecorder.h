// Recording the calls of builtins in the game tests: each call written
// "name a b c" into Calls(), the builtin itself run after it or answered.
#pragma once

#include <cmath>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/values/Conversion.h"
#include "runtime/values/Function.h"

namespace builtin_recorder {

// The calls of some builtins, each written "name a b c", the builtin itself
// run after it; only one fixture records at a time.
inline std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}
// A scripted answer: a number, or (`pick`) the argument at that index, as a
// scripted `choose` picks one of its arguments.
struct Scripted {
    bool pick;
    double value;
};
struct Recorded {
    const char* name;
    BuiltinRoutine original;
    bool forward;
    double answer;  // what a call not run answers (NaN: nothing)
    std::deque<Scripted> script;  // answers taken first, one a call
};
constexpr int kMaxRecorded = 16;
inline Recorded g_recorded[kMaxRecorded];

inline std::string Word(const RValue& v) {
    std::string out;
    RValue_AppendText(out, &v);
    return out;
}

template <int N>
void Recorder(RValue* result, CInstance* self, CInstance* other, int argc, RValue* args) {
    std::string line = g_recorded[N].name;
    for (int i = 0; i < argc; ++i) line += " " + Word(args[i]);
    Calls().push_back(line);
    if (!g_recorded[N].script.empty()) {
        Scripted next = g_recorded[N].script.front();
        g_recorded[N].script.pop_front();
        if (!next.pick) *result = RValue_Real(next.value);
        else if (next.value >= 0 && next.value < argc) RValue_Copy(result, &args[(int)next.value]);
        else ADD_FAILURE() << "a scripted " << g_recorded[N].name << " picks argument " << next.value << " of " << argc;
        return;
    }
    if (g_recorded[N].forward) g_recorded[N].original(result, self, other, argc, args);
    else if (!std::isnan(g_recorded[N].answer)) *result = RValue_Real(g_recorded[N].answer);
}

template <int... I>
constexpr BuiltinRoutine RecorderAt(int n, std::integer_sequence<int, I...>) {
    BuiltinRoutine table[] = {&Recorder<I>...};
    return table[n];
}

inline int g_recordedCount = 0;

// Records the builtin's calls; `forward` runs it too, otherwise a call
// answers `answer`.
inline void Record(const char* name, bool forward = true, double answer = NAN) {
    int& used = g_recordedCount;
    for (int i = 0; i < used; ++i)
        if (std::string(g_recorded[i].name) == name) {
            g_recorded[i].forward = forward;
            g_recorded[i].answer = answer;
            return;
        }
    ASSERT_LT(used, kMaxRecorded);
    BuiltinRoutine original = nullptr;
    ASSERT_TRUE(Function_GetInfo(Function_Find(name), nullptr, &original, nullptr));
    g_recorded[used] = {name, original, forward, answer, {}};
    Function_SetRoutine(name, RecorderAt(used, std::make_integer_sequence<int, kMaxRecorded>{}));
    ++used;
}

// The builtin's next calls answer `values` in turn (recorded as ever), then
// it goes on as it was recorded (run, unless recorded otherwise); `pick`:
// each value is the index of the argument answered, as a scripted `choose`
// (0 the first).
inline void Answer(const char* name, std::vector<double> values, bool pick = false) {
    bool known = false;
    for (int i = 0; i < g_recordedCount; ++i) known = known || std::string(g_recorded[i].name) == name;
    if (!known) Record(name);
    for (int i = 0; i < g_recordedCount; ++i)
        if (std::string(g_recorded[i].name) == name)
            for (double v : values) g_recorded[i].script.push_back({pick, v});
}
// Every answer not taken yet forgotten.
inline void ForgetAnswers() {
    for (int i = 0; i < g_recordedCount; ++i) g_recorded[i].script.clear();
}
// Answers not taken yet by the builtin's calls.
inline size_t Unanswered(const char* name) {
    for (int i = 0; i < g_recordedCount; ++i)
        if (std::string(g_recorded[i].name) == name) return g_recorded[i].script.size();
    return 0;
}

// Every recorded builtin back to its own routine, for the tests that run
// after in the same process.
inline void StopRecording() {
    for (int i = 0; i < g_recordedCount; ++i) {
        Function_SetRoutine(g_recorded[i].name, g_recorded[i].original);
        g_recorded[i].script.clear();
    }
    g_recordedCount = 0;
}

inline bool Called(const std::string& line) {
    for (const std::string& c : Calls())
        if (c == line) return true;
    return false;
}
inline int CountStarting(const std::string& start) {
    int n = 0;
    for (const std::string& c : Calls()) n += c.compare(0, start.size(), start) == 0;
    return n;
}

}  // namespace builtin_recorder
