#include "runtime/network/NetCommon.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "runtime/core/Console.h"
#include "runtime/core/Support_Various.h"

int32_t g_network_connect_timeout = 50000;
bool g_network_async_connect = false;
bool g_network_debug_dump = false;

namespace {
int64_t (*g_Clock)() = nullptr;
void (*g_LogSink)(const char*) = nullptr;
}  // namespace

std::recursive_mutex& SocketMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

int64_t Net_Now() { return g_Clock ? g_Clock() : Timing_Time(); }

void Network_SetClock(int64_t (*clock)()) { g_Clock = clock; }

void Network_SetLogSink(void (*sink)(const char*)) { g_LogSink = sink; }

void Net_Log(const char* format, ...) {
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (g_LogSink) g_LogSink(line);
    else RunnerConsole.Output("%s", line);
}

void Console_HexDump(const uint8_t* bytes, int32_t count) {
    for (int32_t run = 0; run < count; run += 16) {
        std::string line;
        char piece[16];
        std::snprintf(piece, sizeof piece, "%08x :: ", run);
        line += piece;
        int32_t end = run + 16 < count ? run + 16 : count;
        for (int32_t i = run; i < end; ++i) {
            std::snprintf(piece, sizeof piece, " %02x", bytes[i]);
            line += piece;
        }
        line += "\t";
        for (int32_t i = run; i < end; ++i) {
            line += ' ';
            line += std::isalnum(bytes[i]) ? (char)bytes[i] : '.';
        }
        line += "\n";
        Net_Log("%s", line.c_str());
    }
}
