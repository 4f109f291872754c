// Writes the seed files of the data loader fuzz target into a folder.
#include <cstdio>
#include <filesystem>
#include <string>

#include "fuzz/data_fuzz_game.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    std::error_code error;
    std::filesystem::create_directories(argv[1], error);
    int n = 0;
    for (const auto& seed : fuzzgame::Seeds()) {
        std::string path = std::string(argv[1]) + "/seed_" + std::to_string(n++) + ".win";
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f || std::fwrite(seed.data(), 1, seed.size(), f) != seed.size()) return 1;
        std::fclose(f);
    }
    std::printf("%d seeds written to %s\n", n, argv[1]);
    return 0;
}
