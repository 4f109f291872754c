// Game tests from one booted game: the test program boots the game once and
// plays its start-up frames into the title menu (the checkpoint), then runs
// each test in a child process forked from that state, so a test that starts
// at the title menu skips the boot and the start-up frames.
//
//   kv_game_tests --fork-server [--gtest_filter=...]
//
// A test adopts the checkpoint when its first boot is a boot to the title
// menu (BootToTheTitleMenu, BootPastTheStartUp). A test that boots otherwise
// (a plain Boot, a second boot, a graphics device started first, a pad back
// end, ...) refuses the checkpoint before it has reported anything: its
// child exits with kRefused and the test runs again in a child forked from
// the program before any boot, as it would run on its own; its suite goes
// there directly from then on. A child's failure, crash or sanitizer report
// fails the test, with the child's output shown.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace game_fork {

// The exit status of a child that cannot start from the checkpoint.
constexpr int kRefused = 77;

// Where this process stands.
enum class Mode {
    Alone,        // a test program run as usual, or a child booting itself
    Speculative,  // a child of the checkpoint whose test has not booted yet
    Adopted,      // a child of the checkpoint whose test took it
};
Mode CurrentMode();
void SetMode(Mode mode);

// What the checkpoint's boot left that lives outside the game's state.
struct Checkpoint {
    bool booted = false;          // Boot() succeeded
    bool atTheTitleMenu = false;  // and the start-up frames reached the menu
    std::string saveRoot;         // its save area, copied for each child
    std::vector<std::string> errors;
    bool collectorThread = false;  // was running at the boot; stopped for the forks
};
Checkpoint& TheCheckpoint();

// Ends a child that cannot use the checkpoint, with nothing reported.
[[noreturn]] void Refuse();

// The ends of processes the scheduler reaped before it knew them as test
// children, by pid: a child of the checkpoint can end before its pid
// arrives, but the scheduler (the subreaper) also reaps every orphan below
// it (the game programs the play tests start, their shells), and pids come
// round again on a busy machine. Whether `pid`, a test child just started,
// ended already: true, with its status, only when the process is gone; an
// end kept for its pid while it still runs is an earlier process's, and is
// forgotten.
bool EndedBeforeItsPidArrived(std::map<int, int>* ended, int pid, int* status);

// Runs the tests gtest was asked for, each in a child (see above); answers
// the program's exit status.
int Serve(int argc, char** argv);

}  // namespace game_fork
