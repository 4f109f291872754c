#include "runtime/values/ErrorReport.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "runtime/values/Error.h"
#include "runtime/values/Exception.h"
#include "runtime/values/Version.h"
#include "runtime/core/Console.h"
#include "runtime/core/ErrorContext.h"
#include "runtime/core/EventNames.h"
#include "runtime/values/ValuesUpcalls.h"

namespace {

constexpr size_t REPORT_MAX = 32767;

// Error state of the run.
std::string g_LastErrorText;
bool g_ErrorHappened = false;
bool g_Aborting = false;
ErrorForm g_ErrorForm;
// Where the error being shown was raised ("" when not known), and the places
// whose error the player chose to ignore: a place that raises again (an
// error in a step or draw event repeats every frame) shows no new dialog.
std::string g_ShownLocation;
std::set<std::string> g_IgnoredLocations;

// printf into a string, cut at max bytes.
std::string FormatText(size_t max, const char* format, ...) __attribute__((format(printf, 2, 3)));
std::string FormatText(size_t max, const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string out;
    if (n > 0) {
        out.resize((size_t)n + 1);
        std::vsnprintf(out.data(), out.size(), format, args);
        out.resize((size_t)n < max ? (size_t)n : max);
    }
    va_end(args);
    return out;
}

const char* OrUndefined(const char* name) { return name ? name : "<undefined>"; }

// The name of the innermost running function, else of the running code entry.
const char* RunningFunctionName() {
    if (g_StackTraceHead && g_StackTraceHead->name) return g_StackTraceHead->name;
    return g_ErrorContext.codeName;
}

// The number of an object event is the trailing decimal number of its
// compiled function's name; any other code counts actions from the runner.
int32_t ActionNumber(const char* functionName) {
    static const char kPrefix[] = "kiv_Object_";
    if (functionName && std::strncmp(functionName, kPrefix, sizeof kPrefix - 1) == 0) {
        size_t end = std::strlen(functionName);
        size_t start = end;
        while (start > 0 && functionName[start - 1] >= '0' && functionName[start - 1] <= '9') --start;
        if (start < end && end - start <= 9) return (int32_t)std::strtol(functionName + start, nullptr, 10);
    }
    return g_ErrorContext.actionIndex + 1;
}

std::string BuildReport(const char* message, int32_t action) {
    const ErrorContext& c = g_ErrorContext;
    switch (c.eventType) {
    case ERROR_EVENT_ROOM_CREATION:
        return FormatText(REPORT_MAX, "FATAL ERROR in Room Creation Code for room %s\n\n\n%s\n",
                          OrUndefined(c.roomName), message);
    case ERROR_EVENT_SHADER:
        if (c.shaderStage == 0 || c.shaderStage == 1) {
            const char* head = c.shaderStage == 0 ? "FATAL ERROR in Vertex Shader compilation\n\nShaderName: "
                                                  : "FATAL ERROR in Fragment Shader compilation\n\nShaderName: ";
            return FormatText(REPORT_MAX, "%s%s\n\n\n%s\n", head, c.shaderName ? c.shaderName : "", message);
        }
        break;
    case ERROR_EVENT_TIMELINE:
        return FormatText(REPORT_MAX, "ERROR in\naction number %d\nat time step%d\nof time line %s:\n\n\n%s", action,
                          c.timelineMoment, OrUndefined(c.timelineName), message);
    default:
        break;
    }
    return FormatText(REPORT_MAX, "ERROR in\naction number %d\nof %s\nfor object %s:\n\n\n%s", action,
                      Event_Describe(c.eventType, c.eventSubtype), OrUndefined(c.eventObjectName), message);
}

void WriteToStderr(const char* text) {
    size_t n = std::strlen(text);
    std::fwrite(text, 1, n, stderr);
    if (n == 0 || text[n - 1] != '\n') std::fputc('\n', stderr);
    std::fflush(stderr);
}

}  // namespace

void Error_ReportRuntime(const char* message, bool abort, bool noThrow) {
    if (!message) message = "";
    const ErrorContext& c = g_ErrorContext;
    if (c.refreshCodePosition) c.refreshCodePosition();

    // Position.
    const char* function = RunningFunctionName();
    const bool debugInfo = c.codeName && c.codeHasDebugInfo;
    int32_t line = debugInfo ? c.codeLine : (g_StackTraceHead ? g_StackTraceHead->line : -1);
    const int32_t action = ActionNumber(function);

    // Stack, innermost first.
    std::vector<std::string> stack;
    for (const StackTraceFrame* f = g_StackTraceHead; f; f = f->previous) {
        const char* name = f->name ? f->name : "";
        stack.push_back(f->line < 0 ? std::string(name) : FormatText(REPORT_MAX, "%s (line %d)", name, f->line));
    }

    // Report and long text.
    std::string report = BuildReport(message, action);
    TErrStreamConsole longText;
    longText.Append(report.data(), report.size());
    longText.Append("\n", 1);
    if (debugInfo) {
        longText.Output(" at %s (line %d) - %s\n", function ? function : c.codeName, c.codeLine,
                        c.codeSourceLine ? c.codeSourceLine : "");
    } else {
        const char* where = c.codeName ? c.codeName : (function ? function : "unknown");
        longText.Output("at %s\n", where);
    }

    if (!noThrow && Exception_CanThrow()) {
        const char* script = function ? function : (c.codeName ? c.codeName : "unknown");
        std::vector<const char*> lines;
        lines.reserve(stack.size());
        for (const std::string& s : stack) lines.push_back(s.c_str());
        RValue value = RValue_Undefined();
        QVKIVException_Create(&value, message, longText.Text(), script, line, lines.data(), (int32_t)lines.size());
        throw QVKIVException{value};
    }

    if (!g_Aborting) {
        // The place: the event and object, then every frame of the stack.
        std::string location = FormatText(REPORT_MAX, "%d/%d/%s", (int)c.eventType, (int)c.eventSubtype,
                                          OrUndefined(c.eventObjectName));
        for (const std::string& f : stack) location += "|" + f;
        if (stack.empty() && c.codeName) location += FormatText(REPORT_MAX, "|%s:%d", c.codeName, c.codeLine);
        g_ShownLocation = location;
        Error_Show(longText.Text(), abort);
        g_ShownLocation.clear();
    }
}

void Error_Show(const char* text, bool abort) {
    if (g_Aborting) return;
    if (!text) text = "";
    ErrorContext& c = g_ErrorContext;
    if (c.optionAbortOnError) abort = true;

    const std::string location = g_ShownLocation;
    const bool ignoredBefore = !abort && !location.empty() && g_IgnoredLocations.count(location) != 0;
    if (ignoredBefore) {
        // Ignored at this place before: the game goes on as the player chose
        // then, and the console has the text already.
        if (c.clearInput) c.clearInput();
        g_LastErrorText = text;
        g_ErrorHappened = true;
        return;
    }

    if (ErrorContext_IsHeadless()) {
        // Nobody can answer a dialog: the report goes to stderr and, unless
        // errors were asked to pass silently, the game ends.
        if (!c.noErrors) {
            WriteToStderr(text);
            abort = true;
        }
    } else if (!c.noErrors) {
        if (abort)
            Error_ShowDialog(text, false);
        else
            abort = Error_ShowDialog(text, true);
        if (!abort && !location.empty()) g_IgnoredLocations.insert(location);
    }

    if (c.clearInput) c.clearInput();
    g_LastErrorText = text;

    if (!(c.capturingErrors || g_ErrorSuppress)) OutputConsole.Output("ERROR!!! :: %s\n", text);
    g_ErrorHappened = true;

    if (abort) {
        g_Aborting = true;
        c.pendingRoom = ERROR_PENDING_QUIT;
        c.exitCode = 1;
        Runner_PostQuit();
    }
}

std::string Error_BuildDialogText(const char* text) {
    std::string out = "\r\n" + std::string(43, '_') + "\r\n";
    if (!text) return out;
    bool lineOpen = false;
    for (const char* p = text; *p; ++p) {
        char ch = *p;
        if (ch == '\r' || ch == '\n') {
            char next = p[1];
            if ((ch == '\r' && next == '\n') || (ch == '\n' && next == '\r')) ++p;
            out += "\r\n";
            lineOpen = false;
        } else if (ch == '\t') {
            out.append(7, ' ');
            lineOpen = true;
        } else {
            out += ch;
            lineOpen = true;
        }
    }
    if (lineOpen) out += "\r\n";
    return out;
}

bool Error_ShowDialog(const char* text, bool canIgnore) {
    if (!text) text = "";
    g_ErrorForm.text = Error_BuildDialogText(text);
    g_ErrorForm.hasText = true;
    g_ErrorForm.canIgnore = canIgnore;

    const ErrorContext& c = g_ErrorContext;
    if (c.debuggerHaltOnError && c.debuggerHaltOnError(g_ErrorForm.text.c_str())) return false;

    int answer = g_ValuesUpcalls.showErrorDialog ? g_ValuesUpcalls.showErrorDialog(&g_ErrorForm) : -1;
    if (answer < 0) {
        WriteToStderr(text);
        return true;
    }
    return answer == 1;
}

void Runner_PostQuit() {
    if (g_ErrorContext.postQuit)
        g_ErrorContext.postQuit();
    else if (g_ValuesUpcalls.postQuit)
        g_ValuesUpcalls.postQuit();
}

const char* Error_GetLastText() { return g_LastErrorText.c_str(); }
bool Error_HasHappened() { return g_ErrorHappened; }
bool Error_IsAborting() { return g_Aborting; }

void Error_ResetState() {
    g_LastErrorText.clear();
    g_ErrorHappened = false;
    g_Aborting = false;
    g_ErrorForm = ErrorForm{};
    g_IgnoredLocations.clear();
}

void Runner_CrtErrorHandler(int type, const char* file, int line, const char* text) {
    std::printf("Error type %d at %s line %d in %s", type, file ? file : "", line, text ? text : "");
    std::fflush(stdout);
    std::exit(1);
}

// ---------------------------------------------------------------------------
// Crash handling. Everything below Crash_Prepare runs inside a signal handler
// of a process in an unknown state: no allocation, no stdio, only system
// calls on prepared buffers.

namespace {

struct CrashSettings {
    bool minidumpOn = false;
    bool full = false;
    bool nativeStack = false;
    const void* programBase = nullptr;  // where the program's own code is loaded
    char folder[4096] = ".";
};
CrashSettings g_Crash;

void Put(int fd, const char* text, size_t length) {
    while (length > 0) {
        ssize_t n = ::write(fd, text, length);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        text += n;
        length -= (size_t)n;
    }
}
void Put(int fd, const char* text) { Put(fd, text, std::strlen(text)); }

void PutUnsigned(int fd, unsigned long value) {
    char digits[24];
    size_t i = sizeof digits;
    do {
        digits[--i] = (char)('0' + value % 10);
        value /= 10;
    } while (value && i > 0);
    Put(fd, digits + i, sizeof digits - i);
}

void PutSigned(int fd, long value) {
    if (value < 0) {
        Put(fd, "-");
        PutUnsigned(fd, 0ul - (unsigned long)value);
    } else {
        PutUnsigned(fd, (unsigned long)value);
    }
}

void PutHex(int fd, unsigned long value, int minDigits) {
    static const char kHex[] = "0123456789abcdef";
    char digits[20];
    size_t i = sizeof digits;
    int count = 0;
    do {
        digits[--i] = kHex[value & 15];
        value >>= 4;
        ++count;
    } while ((value || count < minDigits) && i > 0);
    Put(fd, digits + i, sizeof digits - i);
}

void PutPointer(int fd, const void* p) {
    Put(fd, "0x");
    PutHex(fd, (unsigned long)(uintptr_t)p, 16);
}

const char* SignalName(int signal) {
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGABRT: return "SIGABRT";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGBUS: return "SIGBUS";
    default: return "signal";
    }
}

// The script stack as debug_get_callstack gives it: "name:line" with the line
// counted from one, or the name alone. At most 100 frames, so a corrupted
// chain cannot loop forever.
void PutScriptStack(int fd) {
    int count = 0;
    for (const StackTraceFrame* f = g_StackTraceHead; f && count < 100; f = f->previous, ++count) {
        Put(fd, f->name ? f->name : "");
        if (f->line >= 0) {
            Put(fd, ":");
            PutSigned(fd, (long)f->line + 1);
        }
        Put(fd, "\n");
    }
}

bool CopyFile(int from, int to) {
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        Put(to, buffer, (size_t)n);
    }
}

}  // namespace

void Crash_Prepare() {
    const ErrorContext& c = g_ErrorContext;
    g_Crash.minidumpOn = c.minidumpOn || c.fullMinidump;
    g_Crash.full = c.fullMinidump;
    const char* folder = (c.minidumpDir && *c.minidumpDir) ? c.minidumpDir
                         : (c.saveFolder && *c.saveFolder) ? c.saveFolder
                                                           : ".";
    std::snprintf(g_Crash.folder, sizeof g_Crash.folder, "%s", folder);
    for (char* p = g_Crash.folder; *p; ++p)
        if (*p == '\\') *p = '/';
    // The first backtrace() loads the unwinder; do it now rather than in the
    // signal handler.
    void* frames[2];
    backtrace(frames, 2);
    Dl_info self = {};
    if (dladdr((const void*)&Crash_Prepare, &self) != 0) g_Crash.programBase = self.dli_fbase;
}

void Crash_SetNativeStackShown(bool shown) { g_Crash.nativeStack = shown; }

size_t Minidump_BuildPath(char* out, size_t capacity, const char* folder, const char* uuid) {
    size_t folderLength = std::strlen(folder);
    size_t uuidLength = std::strlen(uuid);
    bool hasSeparator = folderLength > 0 && (folder[folderLength - 1] == '/' || folder[folderLength - 1] == '\\');
    size_t total = folderLength + (hasSeparator ? 0 : 1) + uuidLength + 4;
    if (total + 1 > capacity) return 0;
    size_t o = 0;
    for (size_t i = 0; i < folderLength; ++i) out[o++] = folder[i] == '\\' ? '/' : folder[i];
    if (!hasSeparator) out[o++] = '/';
    std::memcpy(out + o, uuid, uuidLength);
    o += uuidLength;
    std::memcpy(out + o, ".dmp", 5);
    return o + 4;
}

void Minidump_NewUuid(char out[37]) {
    unsigned char bytes[16] = {};
    bool filled = false;
    int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        filled = ::read(fd, bytes, sizeof bytes) == (ssize_t)sizeof bytes;
        ::close(fd);
    }
    if (!filled) {
        // No random source: the time, the process and an address still make
        // a name that does not repeat.
        struct timespec now = {};
        clock_gettime(CLOCK_REALTIME, &now);
        uint64_t a = (uint64_t)now.tv_sec * 1000000007ull ^ (uint64_t)now.tv_nsec;
        uint64_t b = ((uint64_t)getpid() << 32) ^ (uint64_t)(uintptr_t)&now;
        std::memcpy(bytes, &a, 8);
        std::memcpy(bytes + 8, &b, 8);
    }
    bytes[6] = (unsigned char)((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = (unsigned char)((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    static const char kHex[] = "0123456789abcdef";
    size_t o = 0;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out[o++] = '-';
        out[o++] = kHex[bytes[i] >> 4];
        out[o++] = kHex[bytes[i] & 15];
    }
    out[o] = '\0';
}

bool Runner_WriteMinidump(int signal, const void* address) {
    char uuid[37];
    Minidump_NewUuid(uuid);
    Put(1, "CreateMiniDump called...\n");
    Put(1, "minidump - ");
    Put(1, uuid);
    Put(1, "\n");

    ::mkdir(g_Crash.folder, 0777);  // its parent must exist; an existing folder is fine
    char path[4096 + 48];
    if (Minidump_BuildPath(path, sizeof path, g_Crash.folder, uuid) == 0) return false;
    int fd = ::open(path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        unsigned long code = (unsigned long)errno;
        Put(1, "CreateFile ");
        Put(1, path);
        Put(1, " failed. Error: ");
        PutUnsigned(1, code);
        Put(1, " \n");
        return false;
    }

    Put(fd, Runtime_VersionText());
    Put(fd, "\nSignal: ");
    PutSigned(fd, signal);
    Put(fd, " (");
    Put(fd, SignalName(signal));
    Put(fd, ")\nAddress: ");
    PutPointer(fd, address);
    Put(fd, "\nProcess: ");
    PutUnsigned(fd, (unsigned long)getpid());
    Put(fd, "\n\nScript stack:\n");
    PutScriptStack(fd);
    if (g_ErrorContext.codeName) {
        Put(fd, "Failing function: ");
        Put(fd, g_ErrorContext.codeName);
        Put(fd, "\n");
    }
    Put(fd, "\nBacktrace:\n");
    void* frames[128];
    int count = backtrace(frames, 128);
    backtrace_symbols_fd(frames, count, fd);
    bool written = count > 0;
    unsigned long code = 0;
    if (g_Crash.full) {
        Put(fd, "\nMemory map:\n");
        int maps = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
        if (maps >= 0) {
            CopyFile(maps, fd);
            ::close(maps);
        }
    }
    if (::fsync(fd) != 0 && errno != EINVAL) {
        written = false;
        code = (unsigned long)errno;
    }

    if (written) {
        Put(1, "Minidump created.\n");
    } else {
        Put(1, "MiniDumpWriteDump failed. Error: ");
        PutUnsigned(1, code);
        Put(1, " \n");
    }
    Put(1, "Minidump filepath is ");
    Put(1, path);
    Put(1, ".\n");
    ::close(fd);
    return written;
}

void Runner_UnhandledExceptionFilter(int signal, const void* address) {
    Put(1, "\n");
    Put(1, "Exception detected during headless!\n");
    Put(1, "KIV stack frame is!\n");
    PutScriptStack(1);
    if (g_ErrorContext.codeName) {
        Put(1, "Failing function is\n");
        Put(1, g_ErrorContext.codeName);
        Put(1, "\n");
    }
    if (g_Crash.minidumpOn) Runner_WriteMinidump(signal, address);
    // A crashed process cannot run the error dialog; the report line goes to
    // stderr, where a headless error report goes.
    Put(2, "Exception happened code=");
    PutHex(2, (unsigned long)(unsigned)signal, 8);
    Put(2, " address=");
    PutPointer(2, address);
    Put(2, "\n");
    if (g_Crash.nativeStack) {
        // The frames' addresses less the load address are the program's own
        // offsets, which addr2line turns into files and lines.
        Put(2, "Native stack (program loaded at ");
        PutPointer(2, g_Crash.programBase);
        Put(2, "):\n");
        void* frames[128];
        backtrace_symbols_fd(frames, backtrace(frames, 128), 2);
    }
    ::_exit(1);
}
