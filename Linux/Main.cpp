// The program a player starts. Until the runner's start-up sequence is in
// place it reports the runtime version.
#include <cstdio>

#include "Files/Code/Version.h"

int main(int, char**) {
    std::printf("%s\n", Runtime_VersionText());
    return 0;
}
