// The program a player starts.
#include "runtime/linux/RunnerMain.h"

int main(int argc, char** argv) { return Runner_Main(argc, argv); }
