// The EXTN chunk: extension packages with their files, functions and
// options, as a RawChunk for DataFile::raw.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/datawriter/DataWriter.h"

namespace DataWriter {

struct ExtensionFunctionRecord {
    std::string name;          // the name scripts call
    int32_t id = 0;
    int32_t callKind = 11;
    int32_t resultKind = 2;    // 1 text, else number
    std::string externalName;  // the export in the library
    std::vector<int32_t> argumentKinds;  // 1 text, else number
};

struct ExtensionFileRecord {
    std::string fileName;
    std::string finalName, initName;  // empty: none
    int32_t kind = 1;
    std::vector<ExtensionFunctionRecord> functions;
};

struct ExtensionOptionRecord {
    std::string name, value;
    int32_t kind = 2;  // 0 bool, 1 number, 2 text
};

struct ExtensionPackageRecord {
    bool present = true;  // false: an empty slot (offset 0)
    std::string originName, name, auxName;
    std::vector<ExtensionFileRecord> files;
    std::vector<ExtensionOptionRecord> options;
};

RawChunk ExtensionChunk(const std::vector<ExtensionPackageRecord>& packages);

}  // namespace DataWriter
