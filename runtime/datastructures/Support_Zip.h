// Extraction of zip archives into the save area (zip_unzip).
#pragma once

#include <cstdint>

// Opens the archive at zipPath (a full path) and writes every entry of size
// above 0 whole as folder/<entry name> through the save-area writer. An entry
// whose name would leave the folder ("..", absolute names) is refused, and
// the writer refuses anything outside the save area or through a link out of
// it. Console lines: "Unable to open %s for decompression" (and 0),
// "read underflow detected", "UNZIP: Failed to write compressed file entry :o".
// Returns the number of entries of the archive.
int32_t Zip_ExtractAll(const char* zipPath, const char* folder);
