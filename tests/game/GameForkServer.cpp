// The game tests' main and their fork server (see GameForkServer.h).
//
// Three kinds of process:
//   the scheduler   the program as started; it never boots the game, so a
//                   child forked from it runs a test as a process of its own;
//   the checkpoint  forked from the scheduler; boots to the title menu, then
//                   forks a child per request (by a second fork, so the
//                   child's parent becomes the scheduler, which is the
//                   subreaper and waits for every test child itself);
//   test children   run one test through gtest with a filter naming it,
//                   their output in a file of their own.
// The checkpoint must hold no thread but its main one when it forks: a
// thread does not survive a fork. It checks, and if it holds one, every test
// runs on its own instead.
#include "GameForkServer.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include "GameProgram.h"
#include "RealGame.h"
#include "runtime/audio/Audio_Engine.h"
#include "runtime/audio/Audio_EngineState.h"
#include "runtime/audio/QVOpenAL/QVOpenAL.h"
#include "runtime/core/JobManager.h"
#include "runtime/graphics/TexturePage.h"
#include "runtime/graphics/TexturePrefetch.h"
#include "runtime/values/GC.h"

namespace game_fork {

namespace {
Mode g_mode = Mode::Alone;
}

Mode CurrentMode() { return g_mode; }
void SetMode(Mode mode) { g_mode = mode; }

Checkpoint& TheCheckpoint() {
    static Checkpoint c;
    return c;
}

void Refuse() {
    std::fflush(nullptr);
    _exit(kRefused);
}

namespace {

// The fixture's own set-up and boot, kept alive for the children: the data
// file's image and the save area stay where the boot put them.
class CheckpointBoot : public RealGame {
public:
    void TestBody() override {}
    void Make() {
        SetUp();
        // Threads do not survive a fork, and the title menu's music streams:
        // the checkpoint's streams are refilled by its main thread each
        // frame (the player's own fallback when it cannot start a thread),
        // so no streaming thread runs when it forks.
        Audio_SetOggMainThreadPolling(true);
        Checkpoint& c = TheCheckpoint();
        c.booted = BootPastTheStartUp();
        c.atTheTitleMenu = c.booted && g_RoomIndex == kv_room::menu_room;
        c.saveRoot = SaveRoot();
        c.errors = errors().messages();
        // Threads do not survive a fork: the collector's thread and the job
        // worker stop here (both finish their pending work first), and the
        // audio device's mixing thread; each child starts the collector's
        // and the mixer's again, the job worker starts on use.
        c.collectorThread = GC_ThreadRunning();
        // An audio group's load thread that has ended still waits to be
        // joined: a child joining it would wait for ever.
        AudioGroup_JoinLoads();
        // The texture pages' decoding thread: the pages it has queued are
        // decoded and uploaded here, once for every child, and it stops (a
        // child's page that was not queued decodes at its first bind).
        for (int32_t i = 0; i < Texture_TableSize(); ++i) {
            TexturePrefetch_WaitDecoded();
            TexturePrefetch_FrameBoundary();
        }
        TexturePrefetch_Reset();
        GC_StopThread();
        JobManager_Shutdown();
        QVOpenAL_StopMixing();
    }
};

// The threads of this process by name, the main one first.
std::vector<std::string> Threads() {
    std::vector<std::string> names;
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] == '.') continue;
            std::ifstream comm(std::string("/proc/self/task/") + e->d_name + "/comm");
            std::string name;
            std::getline(comm, name);
            if (std::atoi(e->d_name) == getpid())
                names.insert(names.begin(), name);
            else
                names.push_back(name);
        }
        closedir(d);
    }
    return names;
}

// gtest's filter: positive patterns, then after a '-' negative ones, ':'
// between patterns.
bool Matches(const std::string& name, const std::string& filter) {
    std::string positive = filter, negative;
    size_t dash = filter.find('-');
    if (dash != std::string::npos) {
        positive = filter.substr(0, dash);
        negative = filter.substr(dash + 1);
    }
    auto any = [&](const std::string& patterns) {
        std::stringstream in(patterns);
        std::string p;
        while (std::getline(in, p, ':'))
            if (!p.empty() && fnmatch(p.c_str(), name.c_str(), 0) == 0) return true;
        return false;
    };
    return (positive.empty() || any(positive)) && !any(negative);
}

// Sends this process's standard output and error to the file.
void OutputTo(const std::string& path) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    dup2(fd, 1);
    dup2(fd, 2);
    close(fd);
}

// Runs the named test in this process, its output going to `log`.
[[noreturn]] void RunOne(const std::string& name, const std::string& log) {
    OutputTo(log);
    GTEST_FLAG_SET(filter, name);
    int status = RUN_ALL_TESTS();
    std::fflush(nullptr);
    _exit(status);
}

bool ReadLine(int fd, std::string* line) {
    line->clear();
    char ch;
    while (read(fd, &ch, 1) == 1) {
        if (ch == '\n') return true;
        line->push_back(ch);
    }
    return false;
}

void WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += (size_t)n;
    }
}

// The checkpoint's life: boot, say whether it can serve, then fork a child
// per request line ("name\tlog") and answer its pid.
[[noreturn]] void ServeTheCheckpoint(int requests, int replies) {
    CheckpointBoot* boot = new CheckpointBoot;  // lives as long as the process
    boot->Make();
    std::fflush(nullptr);
    const Checkpoint& c = TheCheckpoint();
    std::vector<std::string> threads = Threads();
    std::string others;
    for (size_t i = 1; i < threads.size(); ++i) others += " " + threads[i];
    WriteAll(replies, !c.booted ? std::string("not booted\n")
                      : threads.size() == 1 ? std::string("ready\n")
                                            : "threads running:" + others + "\n");
    std::string line;
    while (ReadLine(requests, &line)) {
        size_t tab = line.find('\t');
        std::string name = line.substr(0, tab), log = line.substr(tab + 1);
        std::fflush(nullptr);
        pid_t middle = fork();
        if (middle == 0) {
            pid_t child = fork();
            if (child == 0) {
                close(requests);
                close(replies);
                SetMode(Mode::Speculative);
                RunOne(name, log);
            }
            WriteAll(replies, std::to_string(child) + "\n");
            _exit(0);
        }
        int ignored = 0;
        waitpid(middle, &ignored, 0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(c.saveRoot, ignored);
    _exit(0);
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The suite part of a test's full name ("Prefix/Suite.Name/3" -> "Prefix/Suite").
std::string SuiteOf(const std::string& name) { return name.substr(0, name.find('.')); }

// Each test's time in milliseconds from earlier runs, a line each ("MS
// NAME"): the build folder's own record, which every run of the whole
// program brings up to date, or, in a new build folder, the record kept
// with the tests (tests/game_costs.txt: copy the build folder's
// game_test_costs.txt over it to bring it up to date).
const char* const kCostsHere = KV_BUILD_DIR "/game_test_costs.txt";
const char* const kCostsKept = KV_SOURCE_DIR "/tests/game_costs.txt";

std::map<std::string, long> ReadCosts() {
    std::map<std::string, long> costs;
    std::ifstream in(kCostsHere);
    if (!in) in.open(kCostsKept);
    long ms = 0;
    std::string name;
    while (in >> ms >> name) costs[name] = ms;
    return costs;
}

// Longest first, so no long test starts when the rest are nearly done and
// leaves the other cores idle at the end; a test the record does not name
// (a new one, perhaps a long one) starts before those it does.
void LongestFirst(std::deque<std::string>& queue, const std::map<std::string, long>& costs) {
    auto cost = [&](const std::string& name) {
        auto it = costs.find(name);
        return it == costs.end() ? -1 : it->second;
    };
    std::stable_sort(queue.begin(), queue.end(), [&](const std::string& a, const std::string& b) {
        const long ca = cost(a), cb = cost(b);
        if ((ca < 0) != (cb < 0)) return ca < 0;
        return ca > cb;
    });
}

void WriteCosts(const std::map<std::string, long>& costs) {
    const std::string temporary = std::string(kCostsHere) + ".new";
    {
        std::ofstream out(temporary);
        for (const auto& [name, ms] : costs) out << ms << ' ' << name << '\n';
        if (!out) return;
    }
    std::rename(temporary.c_str(), kCostsHere);
}

int Jobs() {
    cpu_set_t set;
    int n = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
    if (const char* jobs = std::getenv("KV_JOBS"))
        if (int j = std::atoi(jobs); j > 0 && j < n) n = j;
    return n < 1 ? 1 : n;
}

}  // namespace

int Serve(int argc, char** argv) {
    (void)argc;
    (void)argv;
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    const std::string filter = GTEST_FLAG_GET(filter);
    std::deque<std::string> queue;
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(i);
        for (int j = 0; j < suite.total_test_count(); ++j) {
            std::string name = std::string(suite.name()) + "." + suite.GetTestInfo(j)->name();
            if (name.find("DISABLED_") == std::string::npos && Matches(name, filter)) queue.push_back(name);
        }
    }
    std::map<std::string, long> costs = ReadCosts();
    LongestFirst(queue, costs);

    char dirTemplate[] = "/tmp/kv-game-tests.XXXXXX";
    const std::string logs = mkdtemp(dirTemplate) ? dirTemplate : "/tmp";
    prctl(PR_SET_CHILD_SUBREAPER, 1);

    // The checkpoint.
    int toServer[2], fromServer[2];
    bool serving = pipe(toServer) == 0 && pipe(fromServer) == 0;
    pid_t server = -1;
    if (serving) {
        std::fflush(nullptr);
        server = fork();
        if (server == 0) {
            close(toServer[1]);
            close(fromServer[0]);
            // The boot's own output is shown only when it cannot serve.
            OutputTo(logs + "/checkpoint.log");
            ServeTheCheckpoint(toServer[0], fromServer[1]);
        }
        close(toServer[0]);
        close(fromServer[1]);
        std::string ready;
        serving = server > 0 && ReadLine(fromServer[0], &ready) && ready == "ready";
        if (!serving) {
            std::printf("%s", Slurp(logs + "/checkpoint.log").c_str());
            std::printf("[ fork     ] the booted game cannot serve (%s): every test boots on its own\n",
                        ready.empty() ? "it ended" : ready.c_str());
        }
    }

    struct Running {
        std::string name, log;
        bool fromCheckpoint;
        Clock::time_point start;
    };
    std::map<pid_t, Running> running;
    std::map<int, int> endedEarly;  // processes reaped before their pid arrived
    std::set<std::string> onTheirOwn;  // suites that refused the checkpoint
    std::vector<std::string> failed;
    int passed = 0, skipped = 0, adopted = 0, refused = 0, launched = 0;
    const int jobs = Jobs();
    std::deque<std::string> rerun;

    auto launch = [&](const std::string& name, bool fromCheckpoint) {
        std::string log = logs + "/" + std::to_string(++launched) + ".log";
        pid_t pid = -1;
        if (fromCheckpoint) {
            WriteAll(toServer[1], name + "\t" + log + "\n");
            std::string reply;
            if (ReadLine(fromServer[0], &reply)) pid = (pid_t)std::atoi(reply.c_str());
        } else {
            std::fflush(nullptr);
            pid = fork();
            if (pid == 0) RunOne(name, log);
        }
        if (pid <= 0) {
            std::printf("[  FAILED  ] %s: no process to run it\n", name.c_str());
            failed.push_back(name);
            return;
        }
        running[pid] = {name, log, fromCheckpoint, Clock::now()};
    };
    auto finish = [&](pid_t pid, int status) {
        Running r = running[pid];
        running.erase(pid);
        long ms = (long)std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - r.start).count();
        std::string out = Slurp(r.log);
        std::remove(r.log.c_str());
        if (r.fromCheckpoint && WIFEXITED(status) && WEXITSTATUS(status) == kRefused) {
            ++refused;
            onTheirOwn.insert(SuiteOf(r.name));
            rerun.push_back(r.name);
            return;
        }
        if (r.fromCheckpoint) ++adopted;
        costs[r.name] = ms;
        bool skip = out.find("[  SKIPPED ] 1 test") != std::string::npos;
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
            (skip || out.find("[  PASSED  ] 1 test") != std::string::npos)) {
            (skip ? skipped : passed) += 1;
            std::printf("[ %s ] %s (%ld ms%s)\n", skip ? " SKIPPED" : "      OK", r.name.c_str(), ms,
                        r.fromCheckpoint ? ", from the booted game" : "");
        } else {
            std::string how = WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                                                  : "exit status " + std::to_string(WEXITSTATUS(status));
            std::printf("%s[  FAILED  ] %s (%ld ms, %s)\n", out.c_str(), r.name.c_str(), ms, how.c_str());
            failed.push_back(r.name);
        }
        std::fflush(stdout);
    };

    while (!queue.empty() || !rerun.empty() || !running.empty()) {
        while ((int)running.size() < jobs && (!rerun.empty() || !queue.empty())) {
            bool again = !rerun.empty();
            std::string name = again ? rerun.front() : queue.front();
            (again ? rerun : queue).pop_front();
            launch(name, !again && serving && !onTheirOwn.count(SuiteOf(name)));
            // A child that ended while its pid was on the way.
            for (auto it = running.begin(); it != running.end();) {
                int status = 0;
                const pid_t pid = (it++)->first;
                if (EndedBeforeItsPidArrived(&endedEarly, pid, &status)) finish(pid, status);
            }
        }
        if (running.empty()) continue;
        int status = 0;
        pid_t pid = waitpid(-1, &status, 0);
        if (pid < 0) break;
        if (pid == server) {
            if (serving) std::printf("[ fork     ] the booted game ended: the rest boot on their own\n");
            serving = false;
            server = -1;
            continue;
        }
        if (running.count(pid))
            finish(pid, status);
        else
            endedEarly[pid] = status;
    }

    if (server > 0) {
        close(toServer[1]);
        int ignored = 0;
        waitpid(server, &ignored, 0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(logs, ignored);
    WriteCosts(costs);
    long seconds = (long)std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - started).count();
    std::printf("[==========] %d tests in %ld s, %d jobs: %d from the booted game, %d booted on their own "
                "(%d refused it first)\n",
                passed + skipped + (int)failed.size(), seconds, jobs, adopted,
                passed + skipped + (int)failed.size() - adopted, refused);
    std::printf("[  PASSED  ] %d tests.\n", passed);
    if (skipped) std::printf("[  SKIPPED ] %d tests.\n", skipped);
    for (const std::string& f : failed) std::printf("[  FAILED  ] %s\n", f.c_str());
    return failed.empty() ? 0 : 1;
}

bool EndedBeforeItsPidArrived(std::map<int, int>* ended, int pid, int* status) {
    auto it = ended->find(pid);
    if (it == ended->end()) return false;
    // Alive, or ended and not reaped yet: what is kept is not this process's.
    if (kill(pid, 0) == 0) {
        ended->erase(it);
        return false;
    }
    *status = it->second;
    ended->erase(it);
    return true;
}

}  // namespace game_fork

int main(int argc, char** argv) {
    bool serve = false;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--fork-server") == 0) {
            serve = true;
        } else if (std::strcmp(argv[i], "--end-play-checkpoints") == 0) {
            std::printf("%d paused play programs ended\n", game_program::checkpoint::EndAll());
            return 0;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    ::testing::InitGoogleTest(&argc, argv);
    if (!serve || GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    return game_fork::Serve(argc, argv);
}
