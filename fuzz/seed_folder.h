// The command line of the seed writers: `NAME <corpus folder>` writes each
// named seed into the folder, made if missing.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace fuzzseeds {

using Named = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

inline int WriteFolder(int argc, char** argv, const Named& seeds, const char* what) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    std::error_code error;
    std::filesystem::create_directories(argv[1], error);
    for (const auto& [name, bytes] : seeds) {
        std::FILE* f = std::fopen((std::string(argv[1]) + "/" + name).c_str(), "wb");
        bool written = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        if (f) std::fclose(f);
        if (!written) {
            std::fprintf(stderr, "%s: cannot write %s/%s\n", argv[0], argv[1], name.c_str());
            return 1;
        }
    }
    std::printf("%zu %s written to %s\n", seeds.size(), what, argv[1]);
    return 0;
}

}  // namespace fuzzseeds
