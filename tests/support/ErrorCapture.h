// Captures runtime errors for the duration of a test instead of printing them.
#pragma once

#include <string>
#include <vector>

#include "runtime/values/Error.h"

class ErrorCapture {
public:
    ErrorCapture() : previous_(Error_SetReporter(&ErrorCapture::Record)) { Messages().clear(); }
    ~ErrorCapture() { Error_SetReporter(previous_); }
    const std::vector<std::string>& messages() const { return Messages(); }
    std::string last() const { return Messages().empty() ? std::string() : Messages().back(); }
    void clear() { Messages().clear(); }
    void add(const std::string& message) { Messages().push_back(message); }

private:
    static std::vector<std::string>& Messages() {
        static std::vector<std::string> m;
        return m;
    }
    static void Record(const char* message) { Messages().push_back(message); }
    ErrorReporter previous_;
};
