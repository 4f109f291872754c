// The program a player starts.
#include "game/Game.h"
#include "runtime/core/MemoryManager.h"
#include "runtime/linux/RunnerMain.h"

int main(int argc, char** argv) {
    MemoryManager_Start();  // small blocks from the size classes, before anything is loaded
    KvGame_Install();
    return Runner_Main(argc, argv);
}
