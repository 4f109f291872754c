// libFuzzer target for the data-structure save-text readers.
//
// The first input byte chooses the container kind, the legacy flag and
// whether the rest is used as the text itself or turned into hex first (so
// the fuzzer works on the record stream). A text that reads must write a text
// that reads back to the same text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

#include "runtime/values/Error.h"
#include "runtime/values/GC.h"
#include "runtime/values/SharedString.h"
#include "runtime/datastructures/Support_Data_Structures.h"
#include "runtime/core/MemoryManager.h"

namespace {

void Silent(const char*) {}
void SilentLine(int, const char*) {}

std::string ToHex(const uint8_t* data, size_t size) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        out += kDigits[data[i] >> 4];
        out += kDigits[data[i] & 15];
    }
    return out;
}

// Reads text into a fresh container of the kind (a list holds one value
// first) and writes it back; "" when the read failed.
template <typename T>
std::string Cycle(const char* text, bool legacy, bool* ok) {
    T c;
    if constexpr (std::is_same_v<T, CDS_List>) {
        RValue seed;
        RValue_InitStringCopy(&seed, "seed");
        c.Add(&seed);
        RValue_Free(&seed);
    }
    if constexpr (std::is_same_v<T, CDS_Map>) *ok = c.ReadString(text);
    else *ok = c.ReadString(text, legacy);
    if (!*ok) return std::string();
    char* written = c.WriteString();
    std::string out = written ? written : "";
    MemoryManager_Free(written);
    return out;
}

// A text that reads writes a text that reads; from the second writing on the
// text no longer changes (the first may still hold records the writer
// turns into undefined, such as null, or repeated keys of an old map text).
// A map keyed by arrays hashes the new arrays' addresses, so its order may
// change from one reading to the next: only its length must stay.
template <typename T>
void Check(const char* text, bool legacy) {
    bool ok = false;
    std::string first = Cycle<T>(text, legacy, &ok);
    if (!ok) return;
    std::string second = Cycle<T>(first.c_str(), false, &ok);
    if (!ok) std::abort();
    std::string third = Cycle<T>(second.c_str(), false, &ok);
    if (!ok) std::abort();
    if (std::is_same_v<T, CDS_Map> ? third.size() != second.size() : third != second) std::abort();
}

struct Grid : CDS_Grid {
    Grid() : CDS_Grid(1, 1) {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = [] {
        Error_SetReporter(Silent);
        DsConsole_SetSink(SilentLine);
        return true;
    }();
    (void)once;
    if (size < 1) return 0;
    uint8_t mode = data[0];
    std::string text = (mode & 0x10) ? std::string((const char*)data + 1, size - 1) : ToHex(data + 1, size - 1);
    text = text.c_str();  // stop at an inner zero byte, as a script string would
    bool legacy = (mode & 0x08) != 0;
    switch (mode % 6) {
    case 0: Check<CDS_List>(text.c_str(), legacy); break;
    case 1: Check<CDS_Stack>(text.c_str(), legacy); break;
    case 2: Check<CDS_Queue>(text.c_str(), legacy); break;
    case 3: Check<CDS_Priority>(text.c_str(), legacy); break;
    case 4: Check<Grid>(text.c_str(), legacy); break;
    default: Check<CDS_Map>(text.c_str(), false); break;
    }
    // Arrays read from a text are managed objects: only the collector frees them.
    GC_FreeAll();
    return 0;
}
