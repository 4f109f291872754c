// A run that serves copies of itself from a frame (RunnerCheckpoint.h).
//
// Three kinds of process:
//   the checkpoint  the run as started; at the frame it stops its threads and
//                   forks a middle process per request;
//   a middle        waits for its copy, stops it when it hangs or when the
//                   one who asked has gone, and answers its exit status;
//   a copy          takes the request's variables, save folder and script
//                   and returns into the frame loop.
#include "runtime/linux/RunnerCheckpoint.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/audio/Audio_Engine.h"
#include "runtime/audio/Audio_EngineState.h"
#include "runtime/audio/QVOpenAL/QVOpenAL.h"
#include "runtime/core/FileSystem.h"
#include "runtime/core/JobManager.h"
#include "runtime/core/JobWorkerPool.h"
#include "runtime/files/RunnerDirectories.h"
#include "runtime/graphics/Display.h"
#include "runtime/graphics/TexturePage.h"
#include "runtime/graphics/gl/GLContext.h"
#include "runtime/graphics/TexturePrefetch.h"
#include "runtime/graphics/Visibility.h"
#include "runtime/input/InputRecord.h"
#include "runtime/linux/RunnerMain.h"
#include "runtime/values/GC.h"

namespace {

struct Plan {
    bool read = false;
    bool wanted = false;
    bool served = false;
    std::string name;
    int32_t frame = 0;
};

Plan& ThePlan() {
    static Plan plan;
    if (!plan.read) {
        plan.read = true;
        const char* v = std::getenv("KV_CHECKPOINT");
        std::string text = v ? v : "";
        size_t colon = text.rfind(':');
        if (!text.empty() && colon != std::string::npos && colon > 0 && colon + 1 < text.size()) {
            char* end = nullptr;
            long frame = std::strtol(text.c_str() + colon + 1, &end, 10);
            if (*end == 0 && frame > 0 && frame < 0x7FFFFFFF) {
                plan.name = text.substr(0, colon);
                plan.frame = (int32_t)frame;
                plan.wanted = true;
            }
        }
        if (!text.empty() && !plan.wanted)
            std::fprintf(stderr, "KV_CHECKPOINT=%s is not NAME:FRAME: the run serves no checkpoint\n", text.c_str());
    }
    return plan;
}

long SecondsFrom(const char* value, long fallback) {
    if (!value || !*value) return fallback;
    char* end = nullptr;
    long n = std::strtol(value, &end, 10);
    return *end == 0 && n > 0 ? n : fallback;
}

// The threads of this process other than the main one, by name.
std::string OtherThreads() {
    std::string names;
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] == '.' || std::atoi(e->d_name) == getpid()) continue;
            std::ifstream comm(std::string("/proc/self/task/") + e->d_name + "/comm");
            std::string name;
            std::getline(comm, name);
            names += " " + name;
        }
        closedir(d);
    }
    return names;
}

void WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return;
        done += (size_t)n;
    }
}

// Requests are read one after another, and one who asks sends the request
// as soon as it is connected: a connection that sends none in
// kRequestSeconds is dropped (it would hold up every request after it).
constexpr int kRequestSeconds = 10;

// The request: lines up to an empty one.
bool ReadRequest(int fd, std::vector<std::string>* lines) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kRequestSeconds);
    std::string line;
    char ch;
    for (;;) {
        using std::chrono::milliseconds;
        const auto left = std::chrono::duration_cast<milliseconds>(until - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, (int)left.count()) <= 0) return false;
        ssize_t n = read(fd, &ch, 1);
        if (n != 1) return false;
        if (ch != '\n') {
            line.push_back(ch);
            if (line.size() > 65536) return false;
            continue;
        }
        if (line.empty()) return true;
        lines->push_back(line);
        line.clear();
    }
}

// The switches a copy takes from its request: those read after the start.
bool IsCopySwitch(const std::string& name) {
    for (const char* own : {"KV_INPUT", "KV_LOG", "KV_FRAMES", "KV_SCREENSHOT", "KV_SCREENSHOT_AT", "KV_VISIBILITY",
                            "KV_HANG_GUARD"})
        if (name == own) return true;
    return false;
}

// What the checkpoint leaves each copy.
struct Held {
    std::string saveFolder;  // the run's save folder at the frame
    std::string log;         // the run's output file and its length at the frame
    off_t logLength = 0;
    bool logIsFile = false;  // its output is a file, this one:
    dev_t logDevice = 0;
    ino_t logInode = 0;
    int32_t frameCount = 0;  // the frames of the run's script
    bool collector = false;  // the collector's thread ran
};

// Replaces the first line of `text` that is `from` (each with its line end)
// by `to`.
void ReplaceLine(std::string* text, const std::string& from, const std::string& to) {
    for (size_t at = text->find(from); at != std::string::npos; at = text->find(from, at + 1))
        if (at == 0 || (*text)[at - 1] == '\n') return (void)text->replace(at, from.size(), to);
}

// What the run wrote up to the frame, as the copy's own run would have
// written it: the length of its own script and its own save folder where
// the run printed its.
std::string RunOutput(const Held& held, int32_t frameCount, const std::string& saveFolder) {
    std::string text;
    int in = held.log.empty() ? -1 : open(held.log.c_str(), O_RDONLY | O_CLOEXEC);
    char buffer[65536];
    while (in >= 0 && (off_t)text.size() < held.logLength) {
        ssize_t n = read(in, buffer, (size_t)std::min<off_t>(held.logLength - (off_t)text.size(), (off_t)sizeof buffer));
        if (n <= 0) break;
        text.append(buffer, (size_t)n);
    }
    if (in >= 0) close(in);
    auto found = [](int32_t frames) { return "Found input playback of " + std::to_string(frames) + " frames \n"; };
    ReplaceLine(&text, found(held.frameCount), found(frameCount));
    ReplaceLine(&text, "SavePrePend = " + held.saveFolder + "\n", "SavePrePend = " + saveFolder + "\n");
    return text;
}

[[noreturn]] void Refuse(const std::string& why) {
    std::fprintf(stderr, "checkpoint: %s\n", why.c_str());
    std::fflush(nullptr);
    _exit(kCheckpointRefused);
}

// The copy: its output, variables, save folder, frame limit and script.
void SetUpCopy(const std::vector<std::string>& request, const Held& held, int64_t* limit, int64_t* frames) {
    // The run's switches read at its start (its seed, its pace, ...) hold
    // for every copy: a request that gives one another value than the run
    // had is refused, not played as if it had taken it.
    std::string unserved;
    for (const std::string& line : request) {
        const size_t eq = line.find('=');
        const std::string name = line.substr(0, eq);
        if (name.rfind("KV_", 0) != 0 || IsCopySwitch(name)) continue;
        const char* now = std::getenv(name.c_str());
        const bool same = eq == std::string::npos ? !now : now && line.compare(eq + 1, std::string::npos, now) == 0;
        if (!same && unserved.empty())
            unserved = name + " is read at the run's start: a copy cannot take another value";
    }
    // The run's own switches are not the copy's.
    for (const char* name : {"KV_CHECKPOINT", "KV_FRAMES", "KV_SCREENSHOT", "KV_SCREENSHOT_AT", "KV_VISIBILITY"}) unsetenv(name);
    for (const std::string& line : request) {
        size_t eq = line.find('=');
        if (eq == std::string::npos)
            unsetenv(line.c_str());
        else
            setenv(line.substr(0, eq).c_str(), line.substr(eq + 1).c_str(), 1);
    }
    // Its own output file. Not the run's: emptied for the copy, it would
    // lose what the run wrote, which every copy after starts with.
    bool ownOutput = false;
    if (const char* log = std::getenv("KV_LOG"); log && *log) {
        std::fflush(nullptr);
        int out = open(log, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (out < 0) Refuse(std::string("cannot write ") + log);
        struct stat file {};
        if (held.logIsFile && fstat(out, &file) == 0 && file.st_dev == held.logDevice && file.st_ino == held.logInode) {
            close(out);
            Refuse(std::string("KV_LOG names the paused program's own output, ") + log);
        }
        if (ftruncate(out, 0) != 0) Refuse(std::string("cannot write ") + log);
        dup2(out, 1);
        dup2(out, 2);
        close(out);
        unsetenv("KV_LOG");
        ownOutput = true;
    }
    // A save folder of its own holding what the run's held at the frame
    // (the data file's folder, the game's working directory, stays), and
    // its own script from the frame on.
    const std::string saveTo = Runner_MoveSaveDirectory();
    std::string why;
    const char* input = std::getenv("KV_INPUT");
    const bool continued = input && *input && InputPlayback_ContinueWithFile(input, &why);
    // Its output starts with what the run wrote up to the frame.
    if (ownOutput) {
        const std::string before = RunOutput(held, InputRecorder_FrameCount(), saveTo);
        for (size_t done = 0; done < before.size();) {
            ssize_t n = write(1, before.data() + done, before.size() - done);
            if (n <= 0) break;
            done += (size_t)n;
        }
    }
    if (!unserved.empty()) Refuse(unserved);
    const char* record = std::getenv("KV_VISIBILITY");
    g_VisibilityOn = record && *record;
    // Not one inside the run's, nor holding it: the run's would be copied
    // into itself, or wiped, for every copy after.
    if (saveTo.empty() || FS_PathHasPrefix(saveTo, held.saveFolder) || FS_PathHasPrefix(held.saveFolder, saveTo))
        Refuse("the copy needs a save folder of its own, apart from the run's (XDG_DATA_HOME)");
    std::error_code failed;
    std::filesystem::remove_all(saveTo, failed);
    std::filesystem::create_directories(saveTo, failed);
    std::filesystem::copy(held.saveFolder, saveTo, std::filesystem::copy_options::recursive, failed);
    if (failed) Refuse("the save folder could not be copied to " + saveTo + ": " + failed.message());
    // The frame limit and the pictures of frames still to come.
    *limit = Runner_FrameLimitFromEnvironment();
    if (*limit == kFrameLimitRefused) Refuse("KV_FRAMES is not a frame count");
    const char* at = std::getenv("KV_SCREENSHOT_AT");
    if (*limit < 0) {
        // A run without a limit counts no frames.
        if (at && *at) Refuse("KV_SCREENSHOT_AT needs KV_FRAMES");
        *frames = 0;
    } else if (*frames >= *limit) {
        Refuse("the frame limit comes before the checkpoint");
    }
    for (const char* p = at; p && *p;) {
        char* end = nullptr;
        long long n = std::strtoll(p, &end, 10);
        if (end == p) break;
        if (n <= *frames) Refuse("a picture of KV_SCREENSHOT_AT comes before the checkpoint");
        p = *end == ',' ? end + 1 : end;
    }
    if (!continued) Refuse(why.empty() ? "KV_INPUT names no script" : why);
    // The system's GL libraries forget, in a forked process, which context
    // each thread had current, when each of their entry libraries (EGL's and
    // GLX's) is first called there: GLX's is called here first (the loader
    // asks it whether a GLX context is current before it looks up a
    // function), then the run's context is made current again.
    for (const char* library : {"libGLX.so.0", "libGL.so.1"})
        if (void* handle = dlopen(library, RTLD_LAZY | RTLD_NOLOAD)) {
            if (auto current = (void* (*)())dlsym(handle, "glXGetCurrentContext")) current();
            dlclose(handle);
        }
    if (GLContext* context = Display_Context(); context && !context->MakeCurrent()) Refuse("the GL context cannot be made current");
    // The threads the checkpoint stopped.
    JobWorkerPool_Init(&g_JobWorkerPool);
    if (!JobWorkerPool_StartThreads(&g_JobWorkerPool)) std::fprintf(stderr, "Not every job worker could be started\n");
    if (held.collector) GC_StartThread();
    QVOpenAL_StartMixing();
}

// The middle process: waits for the copy and answers its status.
[[noreturn]] void Watch(pid_t copy, int conn, long guardSeconds) {
    const int code = Checkpoint_WaitForCopy(copy, conn, guardSeconds, kCheckpointGraceSeconds);
    if (code != kCheckpointAskerGone) WriteAll(conn, "status " + std::to_string(code) + "\n");
    _exit(0);
}

}  // namespace

int Checkpoint_WaitForCopy(pid_t copy, int conn, long guardSeconds, long graceSeconds) {
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    bool stopped = false, killed = false;
    for (;;) {
        pid_t done = waitpid(copy, &status, WNOHANG);
        if (done == copy) break;
        if (done < 0) {
            status = -1;
            break;
        }
        pollfd p{conn, POLLIN, 0};
        if (poll(&p, 1, 50) > 0 && (p.revents & (POLLHUP | POLLERR | POLLIN))) {
            // The one who asked has gone: nobody waits for the copy.
            kill(copy, SIGKILL);
            waitpid(copy, &status, 0);
            return kCheckpointAskerGone;
        }
        const auto waited = std::chrono::steady_clock::now() - start;
        if (!stopped && waited > std::chrono::seconds(guardSeconds)) {
            kill(copy, SIGTERM);
            stopped = true;
        }
        // A copy hung in the game's code never reads the request to end
        // that SIGTERM makes.
        if (stopped && !killed && waited > std::chrono::seconds(guardSeconds + graceSeconds)) {
            kill(copy, SIGKILL);
            killed = true;
        }
    }
    return stopped ? 124 : WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

bool Checkpoint_Requested() { return ThePlan().wanted; }

void Checkpoint_PrepareRun() {
    // The music streams are refilled on the main thread each frame, so no
    // streaming thread runs at the fork.
    if (Checkpoint_Requested()) Audio_SetOggMainThreadPolling(true);
}

bool Checkpoint_Due() {
    const Plan& plan = ThePlan();
    return plan.wanted && !plan.served && InputRecorder_IsPlayingBack() && InputRecorder_CurrentFrame() >= plan.frame;
}

void Checkpoint_Serve(int64_t* limit, int64_t* frames) {
    Plan& plan = ThePlan();
    plan.served = true;
    Held held;
    // Threads do not survive a fork. The texture pages queued are decoded
    // and uploaded here, once for every copy, and the decoding thread stops
    // (a copy's page decodes at its first bind); the collector's thread, the
    // job workers and the mixer stop, each copy starts them again.
    AudioGroup_JoinLoads();
    for (int32_t i = 0; i < Texture_TableSize(); ++i) {
        TexturePrefetch_WaitDecoded();
        TexturePrefetch_FrameBoundary();
    }
    TexturePrefetch_Reset();
    held.collector = GC_ThreadRunning();
    GC_StopThread();
    JobManager_Shutdown();
    JobWorkerPool_Shutdown(&g_JobWorkerPool);
    QVOpenAL_StopMixing();
    std::fflush(nullptr);
    const std::string others = OtherThreads();
    if (!others.empty()) {
        std::fprintf(stderr, "checkpoint: cannot fork, threads running:%s\n", others.c_str());
        std::fflush(nullptr);
        _exit(kCheckpointUnusable);
    }
    held.saveFolder = Runner_GetSaveDirectory();
    char log[4096];
    ssize_t n = readlink("/proc/self/fd/1", log, sizeof log - 1);
    if (n > 0 && log[0] == '/') {
        held.log.assign(log, (size_t)n);
        held.logLength = lseek(1, 0, SEEK_CUR);
        if (held.logLength < 0) held.log.clear(), held.logLength = 0;
    }
    struct stat output {};
    if (fstat(1, &output) == 0 && S_ISREG(output.st_mode))
        held.logIsFile = true, held.logDevice = output.st_dev, held.logInode = output.st_ino;
    held.frameCount = InputRecorder_FrameCount();

    int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const size_t room = sizeof address.sun_path - 1;
    if (plan.name.size() > room) {
        std::fprintf(stderr, "checkpoint: the name %s is longer than %zu bytes\n", plan.name.c_str(), room);
        _exit(kCheckpointUnusable);
    }
    std::memcpy(address.sun_path + 1, plan.name.data(), plan.name.size());  // an abstract name
    const socklen_t length = (socklen_t)(offsetof(sockaddr_un, sun_path) + 1 + plan.name.size());
    if (listener < 0 || bind(listener, (sockaddr*)&address, length) != 0 || listen(listener, 64) != 0) {
        std::fprintf(stderr, "checkpoint: cannot listen on %s: %s\n", plan.name.c_str(), std::strerror(errno));
        _exit(kCheckpointUnusable);
    }
    std::fprintf(stderr, "checkpoint: serving from frame %d\n", InputRecorder_CurrentFrame());
    std::fflush(nullptr);
    // The middles are nobody's to wait for.
    signal(SIGCHLD, SIG_IGN);
    // In milliseconds for poll, so no more than an int holds (24 days).
    const long idle = std::min(SecondsFrom(std::getenv("KV_CHECKPOINT_IDLE"), 600), (long)(INT_MAX / 1000));
    for (;;) {
        pollfd p{listener, POLLIN, 0};
        int ready = poll(&p, 1, (int)(idle * 1000));
        if (ready == 0) _exit(0);
        if (ready < 0) continue;
        int conn = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (conn < 0) continue;
        // An abstract name is open to every user of the machine: only our
        // own user's processes are served.
        ucred peer{};
        socklen_t peerLength = sizeof peer;
        if (getsockopt(conn, SOL_SOCKET, SO_PEERCRED, &peer, &peerLength) != 0 || peer.uid != geteuid()) {
            close(conn);
            continue;
        }
        std::vector<std::string> request;
        if (!ReadRequest(conn, &request)) {
            close(conn);
            continue;
        }
        // An empty request ends the checkpoint (copies playing go on).
        if (request.empty()) _exit(0);
        pid_t middle = fork();
        if (middle == 0) {
            signal(SIGCHLD, SIG_DFL);
            close(listener);
            long guard = 900;
            for (const std::string& line : request)
                if (line.rfind("KV_HANG_GUARD=", 0) == 0) guard = SecondsFrom(line.c_str() + 14, guard);
            std::fflush(nullptr);
            const pid_t self = getpid();
            pid_t copy = fork();
            if (copy == 0) {
                // A copy whose middle is gone (killed) has nobody to answer
                // for it, and the one who asked plays its run again
                // meanwhile: it ends with the middle.
                if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != self) _exit(kCheckpointRefused);
                close(conn);
                SetUpCopy(request, held, limit, frames);
                return;
            }
            if (copy < 0) {
                WriteAll(conn, "status -1\n");
                _exit(0);
            }
            Watch(copy, conn, guard);
        }
        if (middle < 0) WriteAll(conn, "status -1\n");
        close(conn);
    }
}
