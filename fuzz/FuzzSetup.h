// Set-up the fuzz targets share: a silenced standard output (the consoles
// narrate every step; the fuzzer needs only the verdict) and a save area of
// their own in memory, so the loaders' file writes (which flush to the disk)
// do not set the pace.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/files/RunnerDirectories.h"

namespace fuzzsetup {

inline void SilenceOutput() {
    int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, 1);
    close(devNull);
}

inline void UseMemorySaveArea() {
    char shm[] = "/dev/shm/kvfuzz.XXXXXX";
    char tmp[] = "/tmp/kvfuzz.XXXXXX";
    const char* folder = ::mkdtemp(shm);
    if (!folder) folder = ::mkdtemp(tmp);
    ::setenv("XDG_DATA_HOME", folder, 1);
    Runner_ResetDirectories();
    Runner_SetProjectName("KELDRAVEN");
}

// A file's bytes, read in one piece (a data file read a character at a time
// cost a target seconds of its start); empty when it cannot be read.
template <class Bytes = std::vector<uint8_t>>
inline Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    Bytes bytes;
    std::streamoff size = in ? (std::streamoff)in.tellg() : -1;
    if (size <= 0) return bytes;
    bytes.resize((size_t)size);
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) bytes.clear();
    return bytes;
}

// A record edited by an input: five bytes an edit, a little-endian offset
// (modulo the record's length) and a byte XORed in there; an offset with its
// top bit set cuts the record there instead. Targets that start from records
// the program writes itself (so no seed has to follow the writer) edit them
// with this.
inline std::vector<uint8_t> Edited(std::vector<uint8_t> record, const uint8_t* edits, size_t size) {
    for (size_t at = 0; at + 5 <= size && !record.empty(); at += 5) {
        const uint32_t offset =
            edits[at] | edits[at + 1] << 8 | edits[at + 2] << 16 | (uint32_t)edits[at + 3] << 24;
        if (offset & 0x80000000u) record.resize((offset & 0x7FFFFFFFu) % record.size());
        else record[offset % record.size()] ^= edits[at + 4];
    }
    return record;
}

}  // namespace fuzzsetup
