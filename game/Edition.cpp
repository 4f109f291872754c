#include "game/Edition.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kv_edition {

bool Parse(const char* text, Edition& edition) {
    if (text == nullptr || text[0] == '\0' || std::strcmp(text, "0") == 0) {
        edition = Edition::Full;
    } else if (std::strcmp(text, "1") == 0) {
        edition = Edition::DemoLayout1;
    } else if (std::strcmp(text, "2") == 0) {
        edition = Edition::DemoLayout2;
    } else if (std::strcmp(text, "tzo") == 0) {
        edition = Edition::Tzo;
    } else {
        edition = Edition::Full;
        return false;
    }
    return true;
}

Edition Current() {
    static const Edition edition = [] {
        Edition e = Edition::Full;
        const char* text = std::getenv("KELDRAVEN_DEMO");
        if (!Parse(text, e))
            std::fprintf(stderr,
                         "KELDRAVEN_DEMO: \"%.40s\" names no edition (0, 1, 2 or tzo); playing the full game\n", text);
        return e;
    }();
    return edition;
}

double DemoFlag() {
    switch (Current()) {
        case Edition::DemoLayout1: return 1;
        case Edition::DemoLayout2: return 2;
        default: return 0;
    }
}

}  // namespace kv_edition
