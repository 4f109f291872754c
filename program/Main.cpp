// The program a player starts.
#include "game/Game.h"
#include "runtime/linux/RunnerMain.h"

int main(int argc, char** argv) {
    KvGame_Install();
    return Runner_Main(argc, argv);
}
