#include "runtime/linux/ErrorDialog.h"

#include <SDL.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/core/ErrorContext.h"
#include "runtime/values/ErrorReport.h"
#include "runtime/values/ValuesUpcalls.h"

namespace {

// A message box does not scroll: it shows the head of a long report, and
// Copy still puts the whole text on the clipboard.
constexpr int BOX_MAX_LINES = 60;
constexpr size_t BOX_MAX_LINE_LENGTH = 240;

std::string BoxText(const char* text) {
    std::string out;
    int lines = 0;
    size_t column = 0;
    for (const char* p = text; *p; ++p) {
        if (*p == '\r') continue;
        if (*p == '\n') {
            if (++lines >= BOX_MAX_LINES) {
                out += "\n...\n(Copy puts the whole report on the clipboard.)";
                break;
            }
            out += '\n';
            column = 0;
            continue;
        }
        if (column++ < BOX_MAX_LINE_LENGTH) out += *p;
    }
    return out;
}

// The box itself, showing the text as given.
int ShowSdlBox(const char* caption, const char* shown, bool withIgnore) {
    SDL_MessageBoxButtonData buttons[4];
    int count = 0;
    buttons[count++] = {0, ERRORDIALOG_ABORT, "Abort"};
    if (withIgnore) buttons[count++] = {0, ERRORDIALOG_IGNORE, "Ignore"};
    buttons[count++] = {0, ERRORDIALOG_COPY, "Copy"};
    buttons[count++] = {0, ERRORDIALOG_CLEAR, "Clear"};
    SDL_MessageBoxData data = {};
    data.flags = SDL_MESSAGEBOX_ERROR | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    data.window = nullptr;  // no owner window
    data.title = caption;
    data.message = shown;
    data.numbuttons = count;
    data.buttons = buttons;
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) < 0) return -1;
    return pressed < 0 ? 0 : pressed;
}

void SleepMilliseconds(long ms) {
    struct timespec t = {ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

void ProcessMessages() {
    if (g_ErrorContext.processMessages) g_ErrorContext.processMessages();
}

// The box in this process: nothing presents the game's window while it is up.
int SdlBox(const char* caption, const char* text, bool withIgnore) {
    // Let the main window settle before a modal box takes over.
    SleepMilliseconds(100);
    ProcessMessages();
    SleepMilliseconds(100);
    ProcessMessages();
    return ShowSdlBox(caption, BoxText(text).c_str(), withIgnore);
}

std::vector<std::string> g_HelperCommand;
ErrorDialogWait g_HelperWait = nullptr;
bool g_HelperFailureSaid = false;

// The helper's box when it shows one, else the box of this process.
int HelperOrSdlBox(const char* caption, const char* text, bool withIgnore) {
    int pressed = ErrorDialog_HelperBox(caption, text, withIgnore);
    return pressed == ERRORDIALOG_HELPER_FAILED ? SdlBox(caption, text, withIgnore) : pressed;
}

void SdlClipboard(const char* text) { SDL_SetClipboardText(text); }

ErrorDialogBackend g_Backend = {HelperOrSdlBox, SdlClipboard};

bool DebuggerAttached() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return false;
    char line[256];
    bool attached = false;
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, "TracerPid:", 10) == 0) {
            attached = std::atoi(line + 10) != 0;
            break;
        }
    }
    std::fclose(f);
    return attached;
}

}  // namespace

ErrorDialogBackend ErrorDialog_SetBackend(ErrorDialogBackend backend) {
    ErrorDialogBackend previous = g_Backend;
    g_Backend.box = backend.box ? backend.box : HelperOrSdlBox;
    g_Backend.setClipboard = backend.setClipboard ? backend.setClipboard : SdlClipboard;
    return previous;
}

bool ErrorDialog_Command(ErrorForm* form, int buttonId, int* result) {
    switch (buttonId) {
    case ERRORDIALOG_ABORT:
        *result = 1;
        return true;
    case ERRORDIALOG_IGNORE:
        if (!form->canIgnore) return false;  // not offered
        *result = 0;
        return true;
    case ERRORDIALOG_COPY:
        if (form->hasText) g_Backend.setClipboard(form->text.c_str());
        return false;
    case ERRORDIALOG_CLEAR:
        form->hasText = false;  // the box still shows the report; Copy has nothing left
        return false;
    case ERRORDIALOG_CLOSED:
        // The window manager's close: the game cannot tell whether the
        // player meant to go on, so it ends as with Abort.
        *result = 1;
        return true;
    default:
        return false;
    }
}

int ErrorDialog_Show(ErrorForm* form) {
    // Stop in an attached debugger first when asked to; without one a trap
    // would only kill the game.
    if (g_ErrorContext.breakOnError && DebuggerAttached()) raise(SIGTRAP);
    for (;;) {
        const char* shown = form->text.empty() ? " " : form->text.c_str();
        int pressed = g_Backend.box(ERRORDIALOG_CAPTION, shown, form->canIgnore);
        if (pressed < 0) return -1;
        int result = 0;
        if (ErrorDialog_Command(form, pressed, &result)) return result;
    }
}

// ---- The helper process -------------------------------------------------------

namespace {

constexpr const char* kRequestTag = "KVERRORDIALOG 1";
constexpr size_t kLongestCaption = 4096;
constexpr size_t kLongestText = 1 << 20;
constexpr int kWaitTickMs = 30;

bool SendAll(int fd, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += (size_t)n;
    }
    return true;
}

// A button of a box with these buttons, or -1.
int ButtonOf(const std::string& line, bool withIgnore) {
    if (line.empty() || line.size() > 6) return -1;
    for (char c : line)
        if (c < '0' || c > '9') return -1;
    int id = std::atoi(line.c_str());
    switch (id) {
    case ERRORDIALOG_CLOSED:
    case ERRORDIALOG_ABORT:
    case ERRORDIALOG_COPY:
    case ERRORDIALOG_CLEAR: return id;
    case ERRORDIALOG_IGNORE: return withIgnore ? id : -1;
    default: return -1;
    }
}

// Takes the helper down: it is given a moment to leave by itself when it
// has answered, and is killed otherwise.
void EndHelper(pid_t pid, bool answered) {
    int status = 0;
    if (answered) {
        for (int i = 0; i < 50; ++i) {
            pid_t r = waitpid(pid, &status, WNOHANG);
            if (r == pid || (r < 0 && errno != EINTR)) return;
            SleepMilliseconds(10);
        }
    }
    kill(pid, SIGKILL);
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

void SayHelperFailed(const char* why) {
    if (g_HelperFailureSaid) return;
    g_HelperFailureSaid = true;
    std::fprintf(stderr, "The error dialog's helper %s; the dialog is shown by the game itself.\n", why);
}

// Reads exactly n bytes of standard input.
bool ReadExactly(int fd, std::string* out, size_t n) {
    out->resize(n);
    size_t got = 0;
    while (got < n) {
        ssize_t r = read(fd, out->data() + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        got += (size_t)r;
    }
    return true;
}

}  // namespace

void ErrorDialog_SetHelper(std::vector<std::string> command, ErrorDialogWait wait) {
    g_HelperCommand = std::move(command);
    g_HelperWait = wait;
    g_HelperFailureSaid = false;
}

int ErrorDialog_HelperBox(const char* caption, const char* text, bool withIgnore) {
    if (g_HelperCommand.empty()) return ERRORDIALOG_HELPER_FAILED;
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        SayHelperFailed("has no channel");
        return ERRORDIALOG_HELPER_FAILED;
    }
    const int ours = pair[0], theirs = pair[1];
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, theirs, 0);
    posix_spawn_file_actions_adddup2(&actions, theirs, 1);
    std::vector<char*> argv;
    for (std::string& a : g_HelperCommand) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(theirs);
    if (spawned != 0) {
        close(ours);
        SayHelperFailed(("could not be started (" + std::string(std::strerror(spawned)) + ")").c_str());
        return ERRORDIALOG_HELPER_FAILED;
    }

    std::string shown = BoxText(text ? text : "");
    std::string name = caption ? caption : "";
    if (name.size() > kLongestCaption) name.resize(kLongestCaption);
    std::string request = std::string(kRequestTag) + " " + (withIgnore ? "1" : "0") + " " +
                          std::to_string(name.size()) + " " + std::to_string(shown.size()) + "\n" + name + shown;
    int pressed = ERRORDIALOG_HELPER_FAILED;
    bool answered = false;
    // A helper that fails to take the whole request may still answer (or
    // has died, which the read below finds).
    SendAll(ours, request);
    {
        std::string line;
        for (;;) {
            pollfd p = {ours, POLLIN, 0};
            int ready = poll(&p, 1, kWaitTickMs);
            if (ready < 0 && errno != EINTR) break;
            if (ready > 0) {
                char buffer[32];
                ssize_t n = recv(ours, buffer, sizeof buffer, 0);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) break;  // the helper went away without a whole answer
                line.append(buffer, (size_t)n);
                size_t end = line.find('\n');
                if (end != std::string::npos) {
                    pressed = ButtonOf(line.substr(0, end), withIgnore);
                    answered = pressed >= 0;
                    if (!answered) pressed = ERRORDIALOG_HELPER_FAILED;
                    break;
                }
                if (line.size() > 16) break;
                continue;
            }
            if (g_HelperWait && !g_HelperWait()) {
                // The game's window was closed while the box was up.
                pressed = ERRORDIALOG_ABORT;
                break;
            }
        }
    }
    close(ours);
    EndHelper(pid, answered);
    if (pressed == ERRORDIALOG_HELPER_FAILED) SayHelperFailed("showed no box");
    return pressed;
}

int ErrorDialog_HelperMain() {
    // The request's line, a byte at a time: nothing past it may be taken
    // from the caption and text that follow.
    std::string header;
    for (char c = 0; header.size() < 128;) {
        ssize_t r = read(0, &c, 1);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0 || c == '\n') break;
        header += c;
    }
    const size_t tag = std::strlen(kRequestTag);
    unsigned ignore = 2;
    unsigned long long captionBytes = 0, textBytes = 0;
    char extra = 0;
    if (header.compare(0, tag, kRequestTag) != 0 ||
        std::sscanf(header.c_str() + tag, " %u %llu %llu %c", &ignore, &captionBytes, &textBytes, &extra) != 3 ||
        ignore > 1 || captionBytes > kLongestCaption || textBytes > kLongestText) {
        std::fprintf(stderr, "%s: not an error dialog request\n", ERRORDIALOG_HELPER_SWITCH);
        return 2;
    }
    std::string caption, text;
    if (!ReadExactly(0, &caption, captionBytes) || !ReadExactly(0, &text, textBytes)) {
        std::fprintf(stderr, "%s: the request ended early\n", ERRORDIALOG_HELPER_SWITCH);
        return 2;
    }
    int pressed = ShowSdlBox(caption.c_str(), text.empty() ? " " : text.c_str(), ignore == 1);
    if (pressed < 0) {
        std::fprintf(stderr, "%s: no box can be shown: %s\n", ERRORDIALOG_HELPER_SWITCH, SDL_GetError());
        return 3;
    }
    std::string answer = std::to_string(pressed) + "\n";
    return write(1, answer.data(), answer.size()) == (ssize_t)answer.size() ? 0 : 3;
}

void Platform_PostQuit() {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

namespace {

void CrashSignalHandler(int signal, siginfo_t* info, void*) {
    Runner_UnhandledExceptionFilter(signal, info ? info->si_addr : nullptr);
}

// Whether the signal has a handler of someone's already.
bool HandlerSet(int signal) {
    struct sigaction set = {};
    if (sigaction(signal, nullptr, &set) != 0) return false;
    if (set.sa_flags & SA_SIGINFO) return set.sa_sigaction != nullptr;
    return set.sa_handler != SIG_DFL && set.sa_handler != SIG_IGN;
}

// Room to run the handler after a stack overflow.
alignas(16) char g_AltStack[64 * 1024];

}  // namespace

bool Crash_InstallHandlers(bool keepSet) {
    Crash_Prepare();
    stack_t alt = {};
    alt.ss_sp = g_AltStack;
    alt.ss_size = sizeof g_AltStack;
    sigaltstack(&alt, nullptr);

    struct sigaction action = {};
    action.sa_sigaction = CrashSignalHandler;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    bool ok = true;
    for (int signal : {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS}) {
        if (keepSet && HandlerSet(signal)) continue;
        if (sigaction(signal, &action, nullptr) != 0) ok = false;
    }
    return ok;
}

void ErrorDialog_Install() {
    g_ValuesUpcalls.showErrorDialog = ErrorDialog_Show;
    g_ValuesUpcalls.postQuit = Platform_PostQuit;
}
