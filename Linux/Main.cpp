// The program a player starts.
#include "Linux/RunnerMain.h"

int main(int argc, char** argv) { return Runner_Main(argc, argv); }
