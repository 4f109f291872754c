// The real program run headless from the tests: a save folder of its own
// with the two-bit palette (the one-bit palette's text is black on black),
// a recorded input script, and the picture of its last frame read back by
// room position.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <set>
#include <sstream>
#include <string_view>
#include <vector>

#include "TestOutput.h"
#include "game/ProgressTokens.h"
#include "runtime/graphics/TextureCodec.h"

namespace game_program {

inline std::string Home(const std::string& name) { return test_output::Path("test_setup_") + name; }

// The settings the program runs with unless a test gives its own save, and
// the same in the one-bit look a new save starts in.
inline const char* const kTwoBitSave = "[options]\nful=\"0\"\nscale=\"1\"\nbit=\"2\"\n";
inline const char* const kOneBitSave = "[options]\nful=\"0\"\nscale=\"1\"\nbit=\"1\"\n";

// The two looks a screen test runs in, by name.
struct Look {
    const char* name;
    const char* save;
};
inline constexpr Look kBothLooks[] = {{"one-bit", kOneBitSave}, {"two-bit", kTwoBitSave}};

// A headless run that outlives this has hung: a guard against a run that
// never ends, not a time limit on a healthy one. Play tests share the
// machine's cores, and a run that takes a minute alone under the sanitizers
// has taken more than two on a loaded machine. A run hung in the game's
// code never reads the request to end that timeout's SIGTERM makes: it is
// killed ten seconds later, as a checkpoint's copy is.
#define KV_GAME_HANG_GUARD "timeout -k 10 900 "

// The environment of a run whose random numbers repeat (KV_SEED): every play
// script runs seeded, with kSeed unless it names a seed of its own, so what
// the game deals (the seed word's wheels, the board, a fight's hits) is the
// same on every run and a walk cannot meet other luck than it was written for.
constexpr uint32_t kSeed = 1;
inline std::string Seed(uint32_t n) { return "KV_SEED=" + std::to_string(n) + " "; }

// Runs the game with the input script for the given number of frames (0: no
// limit), writing its last frame to `picture` when one is named; returns the
// exit status (124 when it had to be stopped). `save` is the save file it
// finds; `environment` adds variables to its environment ("NAME='value' ",
// Seed(n) for a seed other than kSeed);
// `arguments` go on its command line; `files` are further files of its save
// folder (a path in it, the bytes).
//
// A home is one test's own: two tests that ran side by side in one folder
// would wipe each other's save and input mid-run. The first run of a name
// in a process takes a lock on it for the life of that process; a run whose
// home another test process holds fails at once (-2) and says so.
inline bool ClaimHome(const std::string& home) {
    static std::set<std::string> claimed;
    if (claimed.count(home)) return true;
    int fd = ::open((home + ".lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        std::cerr << "the home " << home << " is in use by another test running now: give this test a name of its own\n";
        if (fd >= 0) ::close(fd);
        return false;
    }
    claimed.insert(home);  // the descriptor stays open: the lock lasts until the process ends
    return true;
}

// A run that died of a fatal signal printed its native stack (the program's
// crash handler in a headless run): the frames' files and lines, found by
// addr2line in the program, are added to its output, and the output is
// shown on the test's own, so the failing test's log names the place
// whether or not the test shows the run's output.
inline void KeepCrashReport(const std::string& home) {
    const std::string path = home + "/log.txt";
    std::string log;
    {
        std::ifstream in(path);
        log.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::string marker = "Native stack (program loaded at ";
    const size_t at = log.rfind(marker);
    if (at == std::string::npos) return;
    // A position-independent program's frames are offsets from where it
    // was loaded; a fixed one's are its own addresses (ELF type 2).
    unsigned long long base = std::strtoull(log.c_str() + at + marker.size(), nullptr, 16);
    char header[18] = {};
    std::ifstream(KV_GAME_PROGRAM, std::ios::binary).read(header, sizeof header);
    if (header[16] == 2) base = 0;
    std::string addresses;
    std::istringstream lines(log.substr(at));
    for (std::string line; std::getline(lines, line);) {
        // The program's own frames: "PROGRAM(symbol+offset)[address]".
        const size_t open = line.rfind("[0x"), close = line.rfind(']');
        const std::string module = line.substr(0, line.find_first_of("(["));
        if (module.size() < 9 || module.compare(module.size() - 9, 9, "keldraven") != 0) continue;
        if (open == std::string::npos || close == std::string::npos || close < open) continue;
        unsigned long long address = std::strtoull(line.c_str() + open + 1, nullptr, 16);
        std::ostringstream hex;
        // The return address is the instruction after the call: the line of
        // the call is the one before it.
        hex << " 0x" << std::hex << (address - base - 1);
        addresses += hex.str();
    }
    std::string where;
    if (!addresses.empty()) {
        if (FILE* p = popen(("addr2line -f -C -i -p -e '" KV_GAME_PROGRAM "'" + addresses + " 2>&1").c_str(), "r")) {
            char buffer[4096];
            for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) where.append(buffer, n);
            pclose(p);
        }
    }
    if (!where.empty()) {
        std::ofstream(path, std::ios::app) << "The native stack's frames:\n" << where;
        log += "The native stack's frames:\n" + where;
    }
    std::cout << "[ crashed ] the run in " << home << " died of a fatal signal; its output:\n" << log << std::endl;
}

// Runs the game again on the save folder an earlier RunGame of the same name
// left, as a player starts the game again: the files the earlier runs wrote
// are all there.
inline int RunAgain(const std::string& name, const std::string& input, int frames, const std::string& picture,
                    const std::string& environment = "", const std::string& arguments = "") {
    std::string home = Home(name);
    if (!ClaimHome(home)) return -2;
    std::ofstream(home + "/input.txt") << input;
    const std::string seed = environment.find("KV_SEED=") == std::string::npos ? Seed(kSeed) : std::string();
    // Unpaced unless the environment gives the switch (a run that must
    // last a stretch of wall time, whatever the build's speed, is paced).
    const std::string pace = environment.find("KV_UNPACED=") == std::string::npos ? " KV_UNPACED=1" : "";
    std::string command = "cd " KV_BUILD_DIR " && " + seed + environment + "XDG_DATA_HOME='" + home +
                          "' KV_HEADLESS=1" + pace + " KV_INPUT='" + home + "/input.txt'" +
                          (frames > 0 ? " KV_FRAMES=" + std::to_string(frames) : std::string()) +
                          (picture.empty() ? std::string() : " KV_SCREENSHOT='" + picture + "'") +
                          " " KV_GAME_HANG_GUARD KV_GAME_PROGRAM " " + arguments + " > '" + home + "/log.txt' 2>&1";
    int status = std::system(command.c_str());
    KeepCrashReport(home);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Plays the run from a checkpoint when its script starts as one does (see
// below); kNoCheckpoint when it cannot.
constexpr int kNoCheckpoint = -1000;
inline int RunFromCheckpoint(const std::string& home, const std::string& input, int frames, const std::string& picture,
                             const std::string& save, const std::string& environment);

inline int RunGame(const std::string& name, const std::string& input, int frames, const std::string& picture,
                   const std::string& save = kTwoBitSave, const std::string& environment = "",
                   const std::string& arguments = "",
                   const std::vector<std::pair<std::string, std::string>>& files = {}) {
    std::string home = Home(name);
    if (!ClaimHome(home)) return -2;
    std::system(("rm -rf '" + home + "' && mkdir -p '" + home + "/KELDRAVEN'").c_str());
    std::ofstream(home + "/KELDRAVEN/save.ekr") << save;
    for (const auto& [path, bytes] : files) {
        std::string full = home + "/KELDRAVEN/" + path;
        std::system(("mkdir -p \"$(dirname '" + full + "')\"").c_str());
        std::ofstream(full, std::ios::binary) << bytes;
    }
    // A first run with a save alone and the usual switches may start from
    // a checkpoint; the files it finds there are the ones it would have
    // written itself.
    if (files.empty() && arguments.empty()) {
        std::ofstream(home + "/input.txt") << input;
        int status = RunFromCheckpoint(home, input, frames, picture, save, environment);
        if (status != kNoCheckpoint) {
            KeepCrashReport(home);
            return status;
        }
    }
    return RunAgain(name, input, frames, picture, environment, arguments);
}

// The environment that has a run also write its frame `frames[i]` to
// `picture` with "_FRAME" before its extension (PictureAt names it), as it
// would be the last frame of a run stopped there: one run serves the
// screens of a walk that tests would otherwise reach by a run each.
inline std::string PicturesAt(const std::vector<int>& frames) {
    std::string list;
    for (int f : frames) list += (list.empty() ? "" : ",") + std::to_string(f);
    return "KV_SCREENSHOT_AT='" + list + "' ";
}
inline std::string PictureAt(const std::string& picture, int frame) {
    size_t dot = picture.rfind('.');
    return picture.substr(0, dot) + "_" + std::to_string(frame) + picture.substr(dot);
}

// What the run wrote to its standard output and error.
inline std::string Log(const std::string& name) {
    std::ifstream log(Home(name) + "/log.txt");
    return std::string((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
}

// A room position as a window position of the headless program, whose
// 668 x 356 window shows the view of the same size at (1, -20) once the
// game has set its display up (ten frames after its first room starts).
inline std::string At(int x, int y) { return std::to_string(x - 1) + " " + std::to_string(y + 20); }

// Past the two start-up screens to the title menu: a click anywhere on each.
inline std::string ToTheMenu() { return "at frame 70 click " + At(392, 227) + "\nat frame 80 click " + At(392, 227) + "\n"; }

// From the title menu to the start of a run: the title menu's "new", the
// display page's "continue", sudden death and "customize" on the newspaper,
// the first pack off and "next", wheel 1 up twice and "next"; the run starts
// 70 steps later.
inline std::string WalkToTheRun() {
    return ToTheMenu() + "at frame 200 click " + At(79, 233) + "\n"
           "at frame 230 click " + At(300, 231) + "\n"
           "at frame 320 click " + At(645, 175) + "\n"
           "at frame 330 click " + At(300, 212) + "\n"
           "at frame 360 click " + At(150, 60) + "\n"
           "at frame 390 click " + At(590, 273) + "\n"
           "at frame 420 click " + At(42, 199) + "\n"
           "at frame 423 click " + At(42, 199) + "\n"
           "at frame 450 click " + At(430, 58) + "\n";
}

// A click, and a pointer moved without a click, at a room position on a
// frame.
inline std::string Click(int f, std::pair<int, int> at) {
    return "at frame " + std::to_string(f) + " click " + At(at.first, at.second) + "\n";
}
inline std::string Move(int f, std::pair<int, int> at) {
    return "at frame " + std::to_string(f) + " move " + At(at.first, at.second) + "\n";
}

// Fight turns from frame `from`, one every 110 frames: three kicks five
// frames apart, then "launch".
inline std::string KickTurns(int from, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) {
        const int f = from + 110 * i;
        out += Click(f, {453, 216}) + Click(f + 5, {453, 216}) + Click(f + 10, {453, 216}) + Click(f + 15, {317, 259});
    }
    return out;
}

// Clicks at room positions on the given frames.
inline std::string Clicks(std::initializer_list<std::pair<int, std::pair<int, int>>> clicks) {
    std::string out;
    for (const auto& [frame, at] : clicks)
        out += "at frame " + std::to_string(frame) + " click " + At(at.first, at.second) + "\n";
    return out;
}

// The run starts on frame 521 and its intro opens two frames later. Five
// pages take two clicks each (the first completes the typed text, the second
// turns the page), the last one click; then character 5 with background 1
// and the character selection's "continue".
inline std::string NewRunWalk() {
    std::string walk = WalkToTheRun();
    for (int i = 0; i < 10; ++i) walk += Clicks({{560 + 20 * i, {300, 150}}});
    return walk + Clicks({{790, {300, 150}}, {840, {74, 27}}, {850, {308, 27}}, {860, {417, 319}}});
}

// The circle's pages: the run mode's "start", the introduction (a click
// anywhere), god 4's icon and "continue", which completes the summoning and
// hands the run over to the town.
inline std::string CircleWalk() {
    return NewRunWalk() + Clicks({{920, {255, 209}}, {950, {340, 233}}, {980, {300, 150}}, {1010, {370, 40}}, {1040, {535, 40}}, {1100, {337, 314}}});
}

// The developer mode on the title (Ctrl+Shift+H, its overlay hidden again by
// Ctrl+J), for a walk that goes past the title menu.
inline std::string DeveloperMode() {
    return "at frame 150 key control down\nat frame 150 key shift down\nat frame 152 key H tap\n"
           "at frame 156 key shift up\nat frame 158 key J tap\nat frame 160 key control up\n";
}

// The enemy card's walk: the developer mode on the title, the circle, the
// god card's continue to the town, its down arrow's fight, the intro's
// click, the wheel's kick twice and "launch" (the fight from frame 1330).
inline std::string EnemyCardWalk() {
    return CircleWalk() + DeveloperMode() +
           "at frame 1200 key down tap\n" +
           Clicks({{1250, {256, 144}}, {1300, {453, 216}}, {1310, {453, 216}}, {1330, {317, 259}}});
}

// From the title to the mystery board: the circle's pages, then the town's
// "home", the mailbox's "continue", the apartment's case board and its
// introduction's button. The board takes its first press from frame 1420.
inline std::string ToTheBoard() {
    return CircleWalk() + Clicks({{1200, {88, 17}}, {1250, {417, 189}}, {1310, {60, 232}}, {1380, {195, 247}}});
}

// A run saved in the apartment: the developer mode (which lets the
// apartment save before a case is closed), the circle, home, the mailbox,
// the apartment's save button and the prompt's "save". The save file holds
// the run from frame 1382.
inline std::string SaveAtHomeWalk() {
    return CircleWalk() + DeveloperMode() + Clicks({{1200, {88, 17}}, {1250, {417, 189}}, {1320, {36, 256}}, {1380, {370, 273}}});
}

// The texts a frame's visibility record says were drawn, a line each.
inline std::string RecordTexts(const std::string& record) {
    std::ifstream in(record);
    std::string out;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("text ", 0) == 0) out += line + "\n";
    return out;
}

// The settings of kTwoBitSave with the endless mode unlocked, so the run
// mode page offers its arrows.
inline const char* const kEndlessSave = "[options]\nful=\"0\"\nscale=\"1\"\nbit=\"2\"\n[achievement]\n6,1=\"4463\"\n";
// The save holds the endless mode's slot token as the token table has it.
static_assert(std::string_view(kv_token::kAchiev[6][1]) == "4463", "kEndlessSave's token is slot (6, 1)'s");

// The settings of kTwoBitSave with the two achievements that open the
// mysteries which wait for them to the board.
inline std::string SealedMysteriesSave() {
    return std::string(kTwoBitSave) + "[achievement]\n6,7=\"" + kv_token::kAchiev[6][7] + "\"\n11,1=\"" +
           kv_token::kAchiev[11][1] + "\"\n";
}

// From the title to the endless mode's town map: the new run with the
// run mode's left arrow (endless) before its "start", the circle's pages,
// the town's "home", the mailbox's "continue", the apartment's board, its
// endless card, the intro card's page arrow twice and its start. The map
// is open from frame 1700.
inline std::string EndlessMapWalk() {
    return NewRunWalk() + Clicks({{930, {319, 232}}, {960, {340, 232}}, {990, {340, 233}}, {1020, {300, 150}}, {1050, {370, 40}},
                                  {1080, {535, 40}}, {1140, {337, 314}}, {1240, {88, 17}}, {1290, {417, 189}}, {1350, {60, 232}},
                                  {1420, {341, 94}}, {1570, {266, 233}}, {1600, {266, 233}}, {1640, {394, 248}}});
}

// The picture of a run's last frame, its pixels counted in boxes of room
// coordinates of the view.
struct Picture {
    std::vector<uint32_t> pixels;
    int32_t w = 0, h = 0;
    bool Load(const std::string& path) {
        std::ifstream png(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(png)), std::istreambuf_iterator<char>());
        if (bytes.empty()) return false;
        uint32_t* p = ReadPNG_ToRGBA(bytes.data(), bytes.size(), &w, &h, false);
        if (!p) return false;
        pixels.assign(p, p + (size_t)w * (size_t)h);
        PngReader_Release();
        return true;
    }
    // The pixels as 0xRRGGBB, row by row, as the visibility check reads a
    // screen.
    std::vector<uint32_t> Rgb() const {
        std::vector<uint32_t> out;
        out.reserve(pixels.size());
        for (uint32_t c : pixels) out.push_back((c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF));
        return out;
    }
    // Pixels of one colour (0xRRGGBB) in the box.
    int Count(uint32_t colour, double x1, double y1, double x2, double y2) const {
        int n = 0;
        for (int y = (int)((y1 + 20) * h / 356); y <= (int)((y2 + 20) * h / 356) && y < h; ++y)
            for (int x = (int)((x1 - 1) * w / 668); x <= (int)((x2 - 1) * w / 668) && x < w; ++x)
                if ((pixels[(size_t)y * (size_t)w + (size_t)x] & 0xFFFFFF) == colour) ++n;
        return n;
    }
    // How many different colours the box holds.
    int Colours(double x1, double y1, double x2, double y2) const {
        std::vector<uint32_t> seen;
        for (int y = (int)((y1 + 20) * h / 356); y <= (int)((y2 + 20) * h / 356) && y < h; ++y)
            for (int x = (int)((x1 - 1) * w / 668); x <= (int)((x2 - 1) * w / 668) && x < w; ++x) {
                uint32_t c = pixels[(size_t)y * (size_t)w + (size_t)x] & 0xFFFFFF;
                bool known = false;
                for (uint32_t s : seen) known = known || s == c;
                if (!known) seen.push_back(c);
            }
        return (int)seen.size();
    }
};

}  // namespace game_program

// The full screen's play scripts (FullScreenPlay.h): the windowed scripts'
// pointer positions moved to the full screen's.
namespace full_screen {

// The default display settings (full screen, scale 2) with the two-bit
// palette the other play tests read their colours in.
inline const char* const kSave = "[options]\nful=\"1\"\nscale=\"2\"\nbit=\"2\"\n";

constexpr double kViewX = -142.5, kViewY = -102;
constexpr int kScale = 2;

// A window position of the 668 x 356 window's play scripts (room position
// less (1, -20)) as the full screen's.
inline std::string Moved(int wx, int wy) {
    const double rx = wx + 1, ry = wy - 20;
    return std::to_string((int)std::lround((rx - kViewX) * kScale)) + " " +
           std::to_string((int)std::lround((ry - kViewY) * kScale));
}

// The play script with every pointer position moved to the full screen's.
inline std::string Walk(const std::string& windowed) {
    std::istringstream in(windowed);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string at, frame, n, verb;
        int x = 0, y = 0;
        if ((words >> at >> frame >> n >> verb) && (verb == "click" || verb == "move" || verb == "press") &&
            (words >> x >> y)) {
            std::string rest;
            std::getline(words, rest);
            out += at + " " + frame + " " + n + " " + verb + " " + Moved(x, y) + rest + "\n";
        } else {
            out += line + "\n";
        }
    }
    return out;
}

}  // namespace full_screen

#include "PlayCheckpoints.h"
