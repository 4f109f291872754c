// Environment variables a test or a suite sets for itself and gives back as
// they were, so tests that run after it in the same process see the
// environment they would see alone.
#pragma once

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

class EnvironmentOverride {
public:
    // Sets name to value (null: unsets it), remembering the first value seen.
    static void Set(const char* name, const char* value) {
        auto& saved = Saved();
        if (!saved.count(name)) {
            const char* old = std::getenv(name);
            saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    // Puts every variable set through Set back as it was.
    static void RestoreAll() {
        for (auto& [name, value] : Saved()) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
        Saved().clear();
    }

private:
    static std::map<std::string, std::optional<std::string>>& Saved() {
        static std::map<std::string, std::optional<std::string>> saved;
        return saved;
    }
};

// Gives back everything set through EnvironmentOverride when the scope ends.
struct EnvironmentRestore {
    ~EnvironmentRestore() { EnvironmentOverride::RestoreAll(); }
};
