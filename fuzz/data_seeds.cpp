// Writes the seed files of the data loader fuzz target into a folder.
#include <string>

#include "fuzz/data_fuzz_game.h"
#include "fuzz/seed_folder.h"

int main(int argc, char** argv) {
    fuzzseeds::Named seeds;
    for (auto& seed : fuzzgame::Seeds()) seeds.emplace_back("seed_" + std::to_string(seeds.size()) + ".win", std::move(seed));
    return fuzzseeds::WriteFolder(argc, argv, seeds, "seeds");
}
