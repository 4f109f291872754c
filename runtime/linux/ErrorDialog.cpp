#include "runtime/linux/ErrorDialog.h"

#include <SDL.h>
#include <signal.h>
#include <time.h>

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

int SdlBox(const char* caption, const char* text, bool withIgnore) {
    SDL_MessageBoxButtonData buttons[4];
    int count = 0;
    buttons[count++] = {0, ERRORDIALOG_ABORT, "Abort"};
    if (withIgnore) buttons[count++] = {0, ERRORDIALOG_IGNORE, "Ignore"};
    buttons[count++] = {0, ERRORDIALOG_COPY, "Copy"};
    buttons[count++] = {0, ERRORDIALOG_CLEAR, "Clear"};
    std::string shown = BoxText(text);
    SDL_MessageBoxData data = {};
    data.flags = SDL_MESSAGEBOX_ERROR | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    data.window = nullptr;  // no owner window
    data.title = caption;
    data.message = shown.c_str();
    data.numbuttons = count;
    data.buttons = buttons;
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) < 0) return -1;
    return pressed < 0 ? 0 : pressed;
}

void SdlClipboard(const char* text) { SDL_SetClipboardText(text); }

ErrorDialogBackend g_Backend = {SdlBox, SdlClipboard};

void SleepMilliseconds(long ms) {
    struct timespec t = {ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

void ProcessMessages() {
    if (g_ErrorContext.processMessages) g_ErrorContext.processMessages();
}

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
    g_Backend.box = backend.box ? backend.box : SdlBox;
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
    if (g_Backend.box == SdlBox) {
        // Let the main window settle before a modal box takes over.
        SleepMilliseconds(100);
        ProcessMessages();
        SleepMilliseconds(100);
        ProcessMessages();
    }
    for (;;) {
        const char* shown = form->text.empty() ? " " : form->text.c_str();
        int pressed = g_Backend.box(ERRORDIALOG_CAPTION, shown, form->canIgnore);
        if (pressed < 0) return -1;
        int result = 0;
        if (ErrorDialog_Command(form, pressed, &result)) return result;
    }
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

// Room to run the handler after a stack overflow.
alignas(16) char g_AltStack[64 * 1024];

}  // namespace

bool Crash_InstallHandlers() {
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
    for (int signal : {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS})
        if (sigaction(signal, &action, nullptr) != 0) ok = false;
    return ok;
}

void ErrorDialog_Install() {
    g_ValuesUpcalls.showErrorDialog = ErrorDialog_Show;
    g_ValuesUpcalls.postQuit = Platform_PostQuit;
}
