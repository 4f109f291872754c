// State every part of the network layer shares: the connect settings, the
// clock, the diagnostics sink and the "SocketMutex".
//
// Diagnostics are console lines for the developer, never script errors; they
// go to the runner's console, or to a sink a test installs. The clock is
// Timing_Time unless a test installs its own, so that time-outs and resend
// intervals can be stepped without waiting.
#pragma once

#include <cstdint>
#include <mutex>

// Connect settings (network_set_config 0 and 1).
extern int32_t g_network_connect_timeout;   // milliseconds, default 50000
extern bool g_network_async_connect;        // connects return at once and finish frame by frame
// "-networkdebug": dump every packet received and sent.
extern bool g_network_debug_dump;

// Guards the socket table, every socket and server object and the
// reliable-UDP lists. Re-entrant: a synchronous connect polls the servers
// while its builtin holds it.
std::recursive_mutex& SocketMutex();
using SocketLock = std::lock_guard<std::recursive_mutex>;

// Microseconds on the network clock.
int64_t Net_Now();
// Replaces the clock (null: Timing_Time again).
void Network_SetClock(int64_t (*clock)());

void Net_Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Receives every diagnostic line instead of the console (null: the console again).
void Network_SetLogSink(void (*sink)(const char* line));

// Hex and character dump of count bytes on the diagnostics.
void Console_HexDump(const uint8_t* bytes, int32_t count);
