// Fuzz target for files from outside that the runner reads whole: the high
// score table "hiscore.dat", the controller mapping file
// "gamecontrollerdb.txt" and zip archives (zip_unzip). The first byte picks
// the file (its value % 3, in that order) and the second how the rest makes
// it: even, the rest is the file; odd, the rest is edits
// (fuzzsetup::Edited) to a file the runtime writes or this target builds
// with the archive library at start, so no seed has to follow the writers.
//   hiscore.dat           decoded; a table that decodes is encoded again and
//                         must decode to the same bytes;
//   gamecontrollerdb.txt  every line parsed into the mapping database, each
//                         mapping written out again and parsed back (it must
//                         parse), the database emptied;
//   zip archive           extracted into a folder of the save area, which is
//                         removed afterwards; nothing may land outside it.
// No input may crash or leak.
#include <zip.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/datastructures/Support_Zip.h"
#include "runtime/files/RunnerDirectories.h"
#include "runtime/input/Gamepad.h"
#include "runtime/loop/HighScore.h"
#include "runtime/values/Error.h"
#include "fuzz/FuzzSetup.h"

namespace {

void Quiet(const char*) {}

enum File { kHighScores, kMappings, kArchive, kFiles };

std::vector<uint8_t> g_Genuine[kFiles];
std::string g_Save;  // the save area's folder, with its separator

constexpr const char kMappingText[] =
    "# a comment line\r\n"
    "030000004c050000c405000000000000,Pad of the file,a:b1,b:b2,x:b0,y:b3,back:b8,start:b9,"
    "leftshoulder:b4,rightshoulder:b5,dpup:h0.1,dpdown:h0.4,leftx:a0,lefty:a1,+rightx:a2,-righty:a3~,"
    "lefttrigger:a4,righttrigger:b7,platform:Linux,\n"
    "03000000aaaa0000bbbb000000000000,Other,a:b0,platform:Windows,\n";

// A small archive: a file, one in a folder, an empty one and a folder.
std::vector<uint8_t> MakeArchive() {
    const std::string path = g_Save + "seed.zip";
    int error = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z) return {};
    static const char kText[] = "the lighthouse keeps its light";
    static const char kMore[] = "doom rises doom rises doom rises doom rises";
    zip_file_add(z, "notes.txt", zip_source_buffer(z, kText, sizeof kText - 1, 0), ZIP_FL_OVERWRITE);
    zip_dir_add(z, "town", 0);
    zip_file_add(z, "town/map.txt", zip_source_buffer(z, kMore, sizeof kMore - 1, 0), ZIP_FL_OVERWRITE);
    zip_file_add(z, "empty.txt", zip_source_buffer(z, kText, 0, 0), ZIP_FL_OVERWRITE);
    if (zip_close(z) != 0) {
        zip_discard(z);
        return {};
    }
    std::vector<uint8_t> bytes = fuzzsetup::ReadFile(path);
    std::filesystem::remove(path);
    return bytes;
}

bool Init() {
    fuzzsetup::SilenceOutput();
    fuzzsetup::UseMemorySaveArea();
    Error_SetReporter(Quiet);
    g_Save = Runner_GetSaveDirectory();
    std::error_code ignored;
    std::filesystem::create_directories(g_Save, ignored);
    HighScore_Clear();
    HighScore_Add("Ilse", 1200);
    HighScore_Add("a name of many letters for the table", -7);
    HighScore_Add("", 2147483647);
    g_Genuine[kHighScores] = HighScore_Encode();
    HighScore_Clear();
    g_Genuine[kMappings].assign(kMappingText, kMappingText + sizeof kMappingText - 1);
    g_Genuine[kArchive] = MakeArchive();
    return !g_Genuine[kArchive].empty();
}

void ReadHighScores(const std::vector<uint8_t>& bytes) {
    std::string error;
    if (HighScore_Decode(bytes.data(), bytes.size(), &error)) {
        const std::vector<uint8_t> again = HighScore_Encode();
        if (!HighScore_Decode(again.data(), again.size(), &error) || HighScore_Encode() != again) std::abort();
    }
    HighScore_Clear();
}

void ReadMappings(const std::vector<uint8_t>& bytes) {
    Mapping_ClearDatabase();
    Mapping_AddFromText((const char*)bytes.data(), bytes.size());
    for (const GamepadMapping* m = Mapping_DatabaseFirst(); m; m = m->next) {
        GamepadMapping* again = Mapping_Parse(m->ToString().c_str());
        if (!again) std::abort();
        delete again;
    }
    Mapping_ClearDatabase();
}

void ExtractArchive(const std::vector<uint8_t>& bytes) {
    const std::string archive = g_Save + "input.zip", folder = g_Save + "out";
    std::ofstream(archive, std::ios::binary | std::ios::trunc)
        .write((const char*)bytes.data(), (std::streamsize)bytes.size());
    Zip_ExtractAll(archive.c_str(), "out");
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::remove(archive, ignored);
    // Whatever an entry's name, nothing but the save area's own folder is left.
    for (const auto& entry : std::filesystem::directory_iterator(g_Save, ignored)) {
        (void)entry;
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = Init();
    if (!ready) std::abort();
    if (size < 2 || size > (1u << 24)) return 0;
    const int file = data[0] % kFiles;
    const std::vector<uint8_t> bytes = data[1] & 1 ? fuzzsetup::Edited(g_Genuine[file], data + 2, size - 2)
                                                   : std::vector<uint8_t>(data + 2, data + size);
    switch (file) {
    case kHighScores: ReadHighScores(bytes); break;
    case kMappings: ReadMappings(bytes); break;
    case kArchive: ExtractArchive(bytes); break;
    }
    return 0;
}
