// Play scripts from a checkpoint: many scripts start with the same walk (the
// circle's pages, the way to the mystery board, ...), and under the
// sanitizers that walk is a good part of each run. The first test whose
// script starts with one of the walks below starts the game program paused
// after it (KV_CHECKPOINT, runtime/linux/RunnerCheckpoint.h); every such run
// is then a copy of that program, forked at the walk's end, that plays on
// with the test's own script, save folder, frame limit and pictures. A copy
// is the run the script would have made on its own: the same random draws
// (the same seed and the same frames), the same files in its save folder,
// the same frame count, and its output starts with what the walk printed.
//
// A run takes the checkpoint when
//   - it is the first run of its home (RunGame, not RunAgain),
//   - with a save file alone (no further files), no arguments, no other
//     environment than its seed, PicturesAt and KV_VISIBILITY (a walk
//     played with another seed or from another save is another
//     checkpoint), and
//   - its script does on the walk's frames what the walk does and nothing
//     else (written by the same helpers: CircleWalk(), ToTheBoard(), ...,
//     its own lines all after the walk's last click; the program checks
//     that again before it plays on).
// Any other run plays from the start as before. A new walk that many play
// scripts share is one more line of Walks().
//
// At most three paused programs wait at once (each holds a run's memory).
// A fourth ends the one whose walk has been asked for the fewest times (of
// those, the one asked for least lately), but never one asked for more often
// than its own walk: a walk only one script plays (a mystery's road to the
// board with that mystery's seed) cannot push out one that many scripts
// share; its run then plays from the start. KV_PLAY_CHECKPOINTS=N in the
// tests' environment lets N wait, 0 turns the checkpoints off. A paused
// program ends once CTest has run the play scripts (kv_game_tests
// --end-play-checkpoints, the play scripts' cleanup), or after ten minutes
// without a request; their output is in play_checkpoints/ in the build
// folder.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "runtime/linux/RunnerCheckpoint.h"

namespace game_program {

struct Walk {
    const char* name;
    std::string text;
};

// The walks play scripts share, the longest of those a script starts with
// is taken.
inline const std::vector<Walk>& Walks() {
    static const std::vector<Walk> walks = {
        {"circle", CircleWalk()},
        {"circle-developer", CircleWalk() + DeveloperMode()},
        {"board", ToTheBoard()},
        {"board-developer", ToTheBoard() + DeveloperMode()},
        {"endless", EndlessMapWalk()},
        {"full-circle-developer", full_screen::Walk(CircleWalk() + DeveloperMode())},
        // The saved run continued runs start from (SavedRun.h): a copy
        // finds the save file the walk wrote in its save folder.
        {"saved-developer", SaveAtHomeWalk()},
    };
    return walks;
}

namespace checkpoint {

// A script's lines ("at frame N ...") by frame, those of one frame in the
// order written, as the program plays them; false when a line is another.
inline bool Lines(const std::string& script, std::vector<std::pair<long, std::string>>* lines) {
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        long frame = 0;
        if (std::sscanf(line.c_str(), "at frame %ld", &frame) != 1) return false;
        lines->emplace_back(frame, line);
    }
    std::stable_sort(lines->begin(), lines->end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return true;
}

// The frame after the walk: its last click has come up.
inline long FrameAfter(const std::vector<std::pair<long, std::string>>& walk) {
    return walk.empty() ? 0 : walk.back().first + 2;
}

// Whether the script does what the walk does and nothing else on the
// frames before the walk's end.
inline bool StartsWith(const std::vector<std::pair<long, std::string>>& script,
                       const std::vector<std::pair<long, std::string>>& walk) {
    const long after = FrameAfter(walk);
    size_t n = 0;
    while (n < script.size() && script[n].first < after) ++n;
    if (n != walk.size()) return false;
    for (size_t i = 0; i < n; ++i)
        if (script[i] != walk[i]) return false;
    return true;
}

// The variables of an environment ("NAME='value' " or "NAME=value " each)
// a copy takes, and its seed; false when it holds one a copy cannot take
// (one the program reads once at its start).
inline bool CopyVariables(const std::string& environment, std::vector<std::pair<std::string, std::string>>* out,
                          uint32_t* seed) {
    *seed = kSeed;
    std::istringstream in(environment);
    for (std::string word; in >> word;) {
        size_t eq = word.find('=');
        if (eq == std::string::npos) return false;
        std::string name = word.substr(0, eq), value = word.substr(eq + 1);
        if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'') value = value.substr(1, value.size() - 2);
        if (value.find_first_of("' ") != std::string::npos) return false;
        if (name == "KV_SEED") {
            char* end = nullptr;
            unsigned long n = std::strtoul(value.c_str(), &end, 10);
            if (value.empty() || *end != 0 || n > 0xFFFFFFFFul) return false;
            *seed = (uint32_t)n;
        } else if (name == "KV_SCREENSHOT_AT" || name == "KV_VISIBILITY") {
            out->emplace_back(name, value);
        } else {
            return false;
        }
    }
    return true;
}

// Whether a list of frames to picture ("N,N,...", as KV_SCREENSHOT_AT)
// names a frame up to `frame`; the list is read up to its first word that
// is not a frame.
inline bool PicturedBy(const std::string& list, long frame) {
    std::istringstream in(list);
    for (long at = 0; in >> at;) {
        if (at <= frame) return true;
        char comma = 0;
        if (!(in >> comma) || comma != ',') break;
    }
    return false;
}

inline std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline int Connect(const std::string& name) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_un address{};
    if (name.size() > sizeof address.sun_path - 1) return close(fd), -1;  // the runner refuses such a name too
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    const socklen_t length = (socklen_t)(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    // The name is open to every user of the machine: a program of another
    // user's listening there is not ours.
    ucred peer{};
    socklen_t peerLength = sizeof peer;
    if (connect(fd, (sockaddr*)&address, length) == 0 &&
        getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &peerLength) == 0 && peer.uid == geteuid())
        return fd;
    close(fd);
    return -1;
}

// Sends a request (its lines, then an empty line) on a connection from
// Connect and closes it once the one-line answer is in: the answer's status,
// or -1 when there is none (the program ended before it answered).
inline int Exchange(int fd, const std::string& request) {
    for (size_t sent = 0; sent < request.size();) {
        const ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += (size_t)n;
    }
    std::string reply;
    char ch;
    while (read(fd, &ch, 1) == 1 && ch != '\n') reply.push_back(ch);
    close(fd);
    int status = -1;
    return std::sscanf(reply.c_str(), "status %d", &status) == 1 ? status : -1;
}

// Starts the program paused after the walk, its home and output in
// `folder`, its save folder holding the save and `files` (a path in it, the
// bytes); the pid, or -1.
inline pid_t Start(const std::string& folder, const std::string& walk, uint32_t seed, const std::string& save,
                   const std::string& name, int frame,
                   const std::vector<std::pair<std::string, std::string>>& files = {}) {
    std::error_code ignored;
    std::filesystem::remove_all(folder + "/home", ignored);
    std::filesystem::create_directories(folder + "/home/KELDRAVEN", ignored);
    std::ofstream(folder + "/home/KELDRAVEN/save.ekr") << save;
    for (const auto& [path, bytes] : files) {
        const std::filesystem::path full = folder + "/home/KELDRAVEN/" + path;
        std::filesystem::create_directories(full.parent_path(), ignored);
        std::ofstream(full, std::ios::binary) << bytes;
    }
    // The script does not end with the walk: its end would be an event of
    // the game's the tests' runs do not have there.
    std::ofstream(folder + "/input.txt") << walk << "at frame 2000000000 end\n";
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid != 0) return pid;
    // Its own session and no descriptor of the test's, so nothing waits for
    // it to end.
    setsid();
    int null = open("/dev/null", O_RDONLY);
    int log = open((folder + "/log.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (null < 0 || log < 0) _exit(127);
    dup2(null, 0);
    dup2(log, 1);
    dup2(log, 2);
    for (int fd = 3; fd < 4096; ++fd) close(fd);
    if (chdir(KV_BUILD_DIR) != 0) _exit(127);
    for (const char* variable : {"KV_SCREENSHOT", "KV_SCREENSHOT_AT", "KV_VISIBILITY", "KV_FRAME_LOG", "KV_MEMORY_LOG"})
        unsetenv(variable);
    setenv("KV_SEED", std::to_string(seed).c_str(), 1);
    setenv("XDG_DATA_HOME", (folder + "/home").c_str(), 1);
    setenv("KV_HEADLESS", "1", 1);
    setenv("KV_UNPACED", "1", 1);
    setenv("KV_INPUT", (folder + "/input.txt").c_str(), 1);
    // A limit far off, so the run counts its frames as a limited run does.
    setenv("KV_FRAMES", "2000000000", 1);
    setenv("KV_CHECKPOINT", (name + ":" + std::to_string(frame)).c_str(), 1);
    // No thread of the software renderer's, the shader cache's, the texture
    // maker's or the draw states' warmer: threads do not survive the fork.
    setenv("LP_NUM_THREADS", "0", 1);
    setenv("KV_DRAW_STATES", "0", 1);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    setenv("KV_TEXTURE_MAKER", "0", 1);
    execl(KV_GAME_PROGRAM, KV_GAME_PROGRAM, (char*)nullptr);
    _exit(127);
}

// How many paused programs may wait at once (each holds the memory of a
// run): KV_PLAY_CHECKPOINTS, 3 unless it says otherwise.
inline int MostWaiting() {
    const char* v = std::getenv("KV_PLAY_CHECKPOINTS");
    int n = v && *v ? std::atoi(v) : 3;
    return n < 0 ? 0 : n;
}

// A live process's start time (in clock ticks since the boot): with its
// pid, the process itself; "" for one gone (or a zombie).
inline std::string StartTime(pid_t pid) {
    const std::string stat = Slurp("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return "";
    std::istringstream fields(stat.substr(close + 1));
    std::string field, state;
    fields >> state;
    for (int i = 4; i <= 22 && fields >> field; ++i) {}
    return state == "Z" || state == "X" ? "" : field;
}

// How many times the walk of a folder has been asked for (its "asked" file,
// counted by Serving; kept in the build folder from one CTest run to the
// next, so a walk many scripts share is known as such from its first ask).
inline long Asked(const std::string& folder) {
    std::istringstream in(Slurp(folder + "/asked"));
    long n = 0;
    return in >> n && n > 0 ? n : 0;
}

// Makes room for one more paused program, for a walk asked for `asked`
// times: while as many wait (or are starting) as may, the one whose walk was
// asked for the fewest times is ended, the one asked for least lately of
// those (the copies it made play on); one asked for more often than `asked`
// is left waiting. False when no room could be made so.
inline bool MakeRoom(const std::string& root, const std::string& self, long asked) {
    struct Waiting {
        std::string name;
        long asked;
        long long used;
    };
    std::vector<Waiting> waiting;
    size_t starting = 0;  // programs started that do not listen yet: they take their room all the same
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(root, ignored)) {
        const std::string folder = entry.path().string();
        if (folder == self) continue;
        const std::string name = Slurp(folder + "/name");
        int fd = name.empty() ? -1 : Connect(name);
        if (fd < 0) {
            std::istringstream started(Slurp(folder + "/starting"));
            long pid = 0;
            std::string since;
            if (started >> pid >> since && pid > 0 && StartTime((pid_t)pid) == since) ++starting;
            continue;
        }
        close(fd);
        struct stat used {};
        stat((folder + "/used").c_str(), &used);
        waiting.push_back({name, Asked(folder), (long long)used.st_mtim.tv_sec * 1000000000ll + used.st_mtim.tv_nsec});
    }
    std::sort(waiting.begin(), waiting.end(), [](const Waiting& a, const Waiting& b) {
        return a.asked != b.asked ? a.asked < b.asked : a.used < b.used;
    });
    const size_t most = (size_t)MostWaiting();
    size_t left = waiting.size() + starting;
    for (size_t i = 0; i < waiting.size() && left >= most && waiting[i].asked <= asked; ++i)
        if (int fd = Connect(waiting[i].name); fd >= 0) {
            send(fd, "\n", 1, MSG_NOSIGNAL);
            close(fd);
            --left;
        }
    return left < most;
}

// The paused program of a folder is now `name`: the one it named before (a
// build of the game program before this one, never asked again) ends, else
// it would wait out its idle time unseen by MakeRoom and EndAll, holding a
// run's memory.
inline void Rename(const std::string& folder, const std::string& name) {
    const std::string before = Slurp(folder + "/name");
    if (!before.empty() && before != name)
        if (int fd = Connect(before); fd >= 0) {
            send(fd, "\n", 1, MSG_NOSIGNAL);
            close(fd);
        }
    std::ofstream(folder + "/name") << name;
}

// A connection to the paused program of the walk played with the seed from
// the save, started when none serves; -1 when it cannot serve (said once on
// the test's output).
inline int Serving(const Walk& walk, uint32_t seed, const std::string& save, int frame) {
    const std::string root = KV_BUILD_DIR "/play_checkpoints";
    std::ostringstream key;
    key << walk.name << "-" << seed << "-" << std::hex << (std::hash<std::string>{}(save) & 0xFFFFFFFFu);
    const std::string folder = root + "/" + key.str();
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    // One program per walk, seed, build of the game program and build of the
    // data file it reads (a change to the content alone remakes data.win, not
    // the program: a program paused on the old data must not serve it).
    struct stat program {}, data {};
    stat(KV_GAME_PROGRAM, &program);
    stat((std::filesystem::path(KV_GAME_PROGRAM).parent_path() / "data.win").c_str(), &data);
    std::ostringstream id;
    id << "keldraven-play-" << key.str() << "-"
       << std::hash<std::string>{}(std::string(KV_BUILD_DIR) + walk.text) << "-"
       << std::hash<std::string>{}(std::to_string(program.st_mtim.tv_sec) + "." + std::to_string(program.st_mtim.tv_nsec) +
                                   "-" + std::to_string(data.st_mtim.tv_sec) + "." + std::to_string(data.st_mtim.tv_nsec));
    const std::string name = id.str();
    auto lock = [](const std::string& path) {
        int fd = open(path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
        if (fd >= 0 && flock(fd, LOCK_EX) != 0) close(fd), fd = -1;
        return fd;
    };
    int mine = lock(folder + "/lock");
    if (mine < 0) return -1;
    auto unlock = [&](int result) {
        close(mine);
        if (result >= 0) std::ofstream(folder + "/used") << name;  // its time says when it was last asked
        return result;
    };
    const long asked = Asked(folder) + 1;
    std::ofstream(folder + "/asked") << asked << "\n";
    if (int fd = Connect(name); fd >= 0) return unlock(fd);
    if (Slurp(folder + "/failed") == name) return unlock(-1);
    // One program starts at a time, once there is room for it.
    int all = lock(root + "/lock");
    if (all < 0) return unlock(-1);
    if (!MakeRoom(root, folder, asked)) {
        close(all);
        std::cout << "[ checkpoint ] played from the start: the paused programs that wait serve walks asked for more often"
                  << std::endl;
        return unlock(-1);
    }
    Rename(folder, name);
    pid_t pid = Start(folder, walk.text, seed, save, name, frame);
    // Counted by MakeRoom from now, though it listens only once it has
    // played the walk.
    if (pid > 0) std::ofstream(folder + "/starting") << pid << " " << StartTime(pid) << "\n";
    close(all);
    if (pid < 0) return unlock(-1);
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        if (int fd = Connect(name); fd >= 0) return unlock(fd);
        int status = 0;
        bool ended = waitpid(pid, &status, WNOHANG) == pid;
        if (ended || std::chrono::steady_clock::now() - start > std::chrono::seconds(900)) {
            if (!ended) kill(pid, SIGKILL), waitpid(pid, &status, 0);
            std::ofstream(folder + "/failed") << name;
            std::cout << "[ checkpoint ] the walk \"" << walk.name << "\" cannot serve; its runs play from the start:\n"
                      << Slurp(folder + "/log.txt") << std::endl;
            return unlock(-1);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Ends every paused program of this build folder (the copies playing play
// on): CTest runs it once the play scripts are done. The number ended.
inline int EndAll() {
    int ended = 0;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(KV_BUILD_DIR "/play_checkpoints", ignored)) {
        const std::string name = Slurp(entry.path().string() + "/name");
        int fd = name.empty() ? -1 : Connect(name);
        if (fd < 0) continue;
        send(fd, "\n", 1, MSG_NOSIGNAL);
        close(fd);
        ++ended;
    }
    return ended;
}

}  // namespace checkpoint

inline int RunFromCheckpoint(const std::string& home, const std::string& input, int frames, const std::string& picture,
                             const std::string& save, const std::string& environment) {
    if (checkpoint::MostWaiting() == 0) return kNoCheckpoint;
    std::vector<std::pair<std::string, std::string>> variables;
    uint32_t seed = kSeed;
    auto none = [](const char* why) {
        std::cout << "[ checkpoint ] played from the start: " << why << std::endl;
        return kNoCheckpoint;
    };
    if (!checkpoint::CopyVariables(environment, &variables, &seed)) return none("a switch the program reads at its start");
    std::vector<std::pair<long, std::string>> script;
    if (!checkpoint::Lines(input, &script)) return none("a script line of another form");
    // The walk that plays the most frames of the script's start.
    const Walk* taken = nullptr;
    long frame = 0;
    for (const Walk& walk : Walks()) {
        std::vector<std::pair<long, std::string>> lines;
        if (!checkpoint::Lines(walk.text, &lines) || !checkpoint::StartsWith(script, lines)) continue;
        if (checkpoint::FrameAfter(lines) > frame) taken = &walk, frame = checkpoint::FrameAfter(lines);
    }
    if (!taken) return none("no walk of Walks() starts the script");
    if (frames > 0 && frames <= frame) return none("the run ends before the walk does");
    for (const auto& [variable, value] : variables)
        if (variable == "KV_SCREENSHOT_AT" && checkpoint::PicturedBy(value, frame))
            return none("a frame pictured before the walk's end");
    int fd = checkpoint::Serving(*taken, seed, save, (int)frame);
    if (fd < 0) return kNoCheckpoint;
    std::string request = "XDG_DATA_HOME=" + home + "\nKV_INPUT=" + home + "/input.txt\nKV_LOG=" + home + "/log.txt\n";
    if (frames > 0) request += "KV_FRAMES=" + std::to_string(frames) + "\n";
    if (!picture.empty()) request += "KV_SCREENSHOT=" + picture + "\n";
    for (const auto& [variable, value] : variables) request += variable + "=" + value + "\n";
    request += "\n";
    // No answer: the program ended before it forked the copy (asked to
    // make room for another): the run plays from the start.
    const int status = checkpoint::Exchange(fd, request);
    if (status < 0) return kNoCheckpoint;
    // A run the program cannot serve from there plays from the start.
    if (status == kCheckpointRefused) {
        std::ifstream log(home + "/log.txt");
        std::string line, last;
        while (std::getline(log, line))
            if (line.rfind("checkpoint: ", 0) == 0) last = line;
        return none(last.c_str());
    }
    std::cout << "[ checkpoint ] played on from the walk \"" << taken->name << "\" at frame " << frame << std::endl;
    return status;
}

}  // namespace game_program
