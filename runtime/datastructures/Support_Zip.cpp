#include "runtime/datastructures/Support_Zip.h"

#include <zip.h>

#include <string>

#include "runtime/buffers/IBuffer.h"
#include "runtime/core/FileConsole.h"
#include "runtime/files/LoadSave.h"
#include "runtime/core/FileSystem.h"
#include "runtime/core/MemoryManager.h"

int32_t Zip_ExtractAll(const char* zipPath, const char* folder) {
    int error = 0;
    zip_t* archive = zipPath && *zipPath ? zip_open(zipPath, ZIP_RDONLY, &error) : nullptr;
    if (!archive) {
        FileConsole_Printf("Unable to open %s for decompression\n", zipPath ? zipPath : "");
        return 0;
    }
    std::string root = FS_FullPath(folder ? folder : "");
    zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive, (zip_uint64_t)i, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || st.size == 0 ||
            !(st.valid & ZIP_STAT_NAME))
            continue;
        std::string target = FS_FullPath((root + "/" + st.name).c_str());
        if (!FS_PathHasPrefix(target, root) || target == root || st.size > (zip_uint64_t)BUFFER_MAX_SIZE) {
            FileConsole_Printf("UNZIP: Failed to write compressed file entry :o\n");
            continue;
        }
        zip_file_t* entry = zip_fopen_index(archive, (zip_uint64_t)i, 0);
        uint8_t* bytes = entry ? (uint8_t*)MemoryManager_Alloc((size_t)st.size, __FILE__, __LINE__, false) : nullptr;
        zip_int64_t got = bytes ? zip_fread(entry, bytes, st.size) : -1;
        if (entry) zip_fclose(entry);
        if (got < 0 || (zip_uint64_t)got < st.size) {
            FileConsole_Printf("read underflow detected\n");
        } else if (!File_SaveToSaveArea(target.c_str(), bytes, (int32_t)st.size)) {
            FileConsole_Printf("UNZIP: Failed to write compressed file entry :o\n");
        }
        MemoryManager_Free(bytes);
    }
    zip_close(archive);
    return (int32_t)count;
}
