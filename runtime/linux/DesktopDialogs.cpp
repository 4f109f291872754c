// The desktop back end of the script dialogs: SDL message boxes for messages
// and questions; zenity, when installed, for text input, login and file
// choice. Without zenity those answer as cancelled and say so on the console.
//
// zenity runs without a shell: every text travels as one argument of the
// form "--option=text", so nothing a script passes can become an option of
// its own or a command.
#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/builtins/Function_Interaction.h"
#include "runtime/core/Console.h"

extern char** environ;

namespace {

// ---- Message boxes --------------------------------------------------------------

// Shows a box with the buttons given (first one the default); answers the
// index of the button pressed, -1 when no box could be shown.
int ShowBox(const char* caption, const char* text, const std::vector<const char*>& buttons) {
    std::vector<SDL_MessageBoxButtonData> data;
    for (size_t i = 0; i < buttons.size(); ++i) {
        SDL_MessageBoxButtonData b{};
        b.buttonid = (int)i;
        b.text = buttons[i];
        if (i == 0) b.flags = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (i + 1 == buttons.size() && buttons.size() > 1) b.flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        data.push_back(b);
    }
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.window = SDL_GL_GetCurrentWindow();
    box.title = caption;
    box.message = text;
    box.numbuttons = (int)data.size();
    box.buttons = data.data();
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) < 0) return -1;
    return pressed;
}

void DesktopMessage(const char* caption, const char* text) {
    if (ShowBox(caption, text, {"OK"}) < 0) RunnerConsole.Output("%s\n", text);
}

bool DesktopQuestion(const char* caption, const char* text) {
    int pressed = ShowBox(caption, text, {"Yes", "No"});
    if (pressed < 0) RunnerConsole.Output("%s (no dialog can be shown: answered No)\n", text);
    return pressed == 0;
}

// ---- zenity ------------------------------------------------------------------------

bool FindZenity(std::string* path) {
    const char* env = std::getenv("PATH");
    std::string dirs = env ? env : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string candidate = dirs.substr(start, end - start) + "/zenity";
        if (end > start && access(candidate.c_str(), X_OK) == 0) {
            *path = candidate;
            return true;
        }
        start = end + 1;
    }
    return false;
}

// Runs zenity with the arguments; answers its standard output without the
// final line end, false when it was cancelled, failed or is missing.
bool RunZenity(const std::vector<std::string>& arguments, std::string* out) {
    std::string program;
    if (!FindZenity(&program)) {
        RunnerConsole.Output("No dialog program (zenity) is installed: the dialog answers as cancelled\n");
        return false;
    }
    int fds[2];
    if (pipe(fds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return false;
    }
    std::string text;
    char chunk[4096];
    for (;;) {
        ssize_t n = read(fds[0], chunk, sizeof chunk);
        if (n > 0) {
            text.append(chunk, (size_t)n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    if (!text.empty() && text.back() == '\n') text.pop_back();
    *out = text;
    return true;
}

bool DesktopInputQuery(const char* caption, const char* prompt, const char* defaultText, std::string* out) {
    return RunZenity({"--entry", "--no-markup", std::string("--title=") + caption, std::string("--text=") + prompt,
                      std::string("--entry-text=") + defaultText},
                     out);
}

bool DesktopLogin(const char* caption, const char* user, const char*, std::string* userOut,
                  std::string* passwordOut) {
    std::string text;
    if (!RunZenity({"--forms", std::string("--title=") + caption, std::string("--text=") + user,
                    "--add-entry=User name", "--add-password=Password", "--separator=\n"},
                   &text))
        return false;
    size_t cut = text.find('\n');
    *userOut = text.substr(0, cut);
    *passwordOut = cut == std::string::npos ? std::string() : text.substr(cut + 1);
    return true;
}

// "Name|*.a;*.b|Other|*.*" becomes one "--file-filter=Name | *.a *.b" per pair.
void AddFilters(const char* filter, std::vector<std::string>* arguments) {
    std::vector<std::string> parts;
    std::string f = filter ? filter : "";
    size_t start = 0;
    while (start <= f.size()) {
        size_t end = f.find('|', start);
        if (end == std::string::npos) end = f.size();
        parts.push_back(f.substr(start, end - start));
        start = end + 1;
    }
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        std::string patterns = parts[i + 1];
        for (char& c : patterns)
            if (c == ';') c = ' ';
        arguments->push_back("--file-filter=" + parts[i] + " | " + patterns);
    }
}

bool FileChoice(bool save, const char* filter, const char* fileName, const char* folder, const char* caption,
                std::string* out) {
    std::vector<std::string> arguments = {"--file-selection"};
    if (save) arguments.push_back("--save");
    if (caption && *caption) arguments.push_back(std::string("--title=") + caption);
    std::string start = (folder && *folder) ? std::string(folder) + "/" : std::string();
    if (fileName && *fileName) start += fileName;
    if (!start.empty()) arguments.push_back("--filename=" + start);
    AddFilters(filter, &arguments);
    return RunZenity(arguments, out) && !out->empty();
}

bool DesktopOpenFile(const char* filter, const char* fileName, const char* folder, const char* caption,
                     std::string* out) {
    return FileChoice(false, filter, fileName, folder, caption, out);
}

bool DesktopSaveFile(const char* filter, const char* fileName, const char* folder, const char* caption,
                     std::string* out) {
    return FileChoice(true, filter, fileName, folder, caption, out);
}

const DialogPlatform DESKTOP_PLATFORM = {DesktopMessage, DesktopQuestion, DesktopInputQuery,
                                         DesktopLogin,   DesktopOpenFile, DesktopSaveFile};

}  // namespace

const DialogPlatform& Dialog_DesktopPlatform() { return DESKTOP_PLATFORM; }
