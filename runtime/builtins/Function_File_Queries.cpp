// File and folder queries, searches, file-name helpers, the command line,
// environment variables and zip extraction; the family's registration.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/builtins/Function_Http.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/BuiltinArgs.h"
#include "runtime/core/FileConsole.h"
#include "runtime/builtins/Function_File.h"
#include "runtime/builtins/Function_Ini.h"
#include "runtime/builtins/Function_Json.h"
#include "runtime/builtins/FunctionFileInternal.h"
#include "runtime/files/FileSearch.h"
#include "runtime/files/LoadSave.h"
#include "runtime/files/RunnerDirectories.h"
#include "runtime/datastructures/Support_CSV.h"
#include "runtime/datastructures/Support_SecureMap.h"
#include "runtime/datastructures/Support_Zip.h"
#include "runtime/core/FileSystem.h"
#include "runtime/core/FolderTree.h"
#include "runtime/core/MemoryManager.h"

namespace {

std::vector<std::string> g_CommandLine;
FileSearchList g_Search;
bool g_SearchActive = false;

void ReturnText(RValue* result, const std::string& text) { RValue_InitStringCopy(result, text.c_str()); }

// True (after raising message) for a string value that holds no text.
bool NullText(const RValue* v, const char* message) {
    if (RValue_Kind(*v) == VALUE_STRING && (!v->str || !v->str->text)) {
        Error_Raise("%s", message);
        return true;
    }
    return false;
}

std::string FolderOf(const std::string& fullPath) {
    size_t slash = fullPath.rfind('/');
    return slash == std::string::npos ? std::string() : fullPath.substr(0, slash);
}

// ---- Files and folders ----

static BUILTIN(F_FileExists) {
    const char* name = Arg_GetString(args, 0);
    *result = RValue_Real(File_ExistsInBundle(name) || File_ExistsInSaveArea(name) ? 1 : 0);
}

static BUILTIN(F_FileDelete) {
    const char* name = Arg_GetString(args, 0);
    *result = RValue_Real(File_ExistsInSaveArea(name) && File_DeleteInSaveArea(name) ? 1 : 0);
}

static BUILTIN(F_FileRename) {
    std::string from = Arg_GetString(args, 0);
    std::string to = Arg_GetString(args, 1);
    if (!File_ExistsInSaveArea(from.c_str())) return;  // undefined
    std::string oldPath = File_ResolveSave(from.c_str());
    std::string newPath = File_ResolveSave(to.c_str());
    // As a write: a save folder made again that another copy of the game
    // took meanwhile is left as it is.
    bool ok = !oldPath.empty() && !newPath.empty() && Runner_SaveDirectoryStillHeld() &&
              Platform_RenameFile(oldPath.c_str(), newPath.c_str()) == 0;
    *result = RValue_Real(ok ? 1 : 0);
}

static BUILTIN(F_FileCopy) {
    *result = RValue_Real(-1);
    std::string from = Arg_GetString(args, 0);
    std::string to = Arg_GetString(args, 1);
    std::string source = File_ResolveForReading(from.c_str());
    int32_t length = 0;
    uint8_t* bytes = source.empty() ? nullptr : File_LoadWhole(source.c_str(), &length);
    if (!bytes) {
        FileConsole_Printf("Unable to open source file %s\n", from.c_str());
        return;
    }
    std::string destination = File_ResolveSave(to.c_str());
    if (!destination.empty()) File_CreateFolderOfPath(destination.c_str());
    if (destination.empty() || !File_SaveToSaveArea(destination.c_str(), bytes, length)) {
        FileConsole_Printf("Unable to open destination file %s\n", to.c_str());
    } else {
        result->real = 0;
    }
    MemoryManager_Free(bytes);
}

static BUILTIN(F_FileAttributes) {
    const char* name = Arg_GetString(args, 0);
    int32_t asked = Arg_GetInt32(args, 1);
    *result = RValue_Real(File_GetAttributes(name) & asked & 0x37);
}

static BUILTIN(F_DirectoryExists) {
    const char* name = Arg_GetString(args, 0);
    char path[FILE_PATH_CAPACITY];
    bool found = File_ResolveSavePath(path, sizeof path, name) == 0 && Platform_DirectoryExists(path);
    if (!found) found = File_ResolveBundlePath(path, sizeof path, name) == 0 && Platform_DirectoryExists(path);
    *result = RValue_Real(found ? 1 : 0);
}

static BUILTIN(F_DirectoryCreate) {
    std::string path = File_ResolveSave(Arg_GetString(args, 0));
    *result = RValue_Real(!path.empty() && FS_CreateFolders(path) ? 1 : 0);
}

static BUILTIN(F_DirectoryDestroy) {
    std::string path = File_ResolveSave(Arg_GetString(args, 0));
    if (!path.empty() && Runner_SaveDirectoryStillHeld()) Platform_DeleteFolderTree(path.c_str());
}

static BUILTIN(F_FileFindFirst) {
    std::string mask = Arg_GetString(args, 0);
    double attributes = Arg_GetReal(args, 1);
    g_Search.Clear();
    g_SearchActive = false;
    char saveMask[FILE_PATH_CAPACITY], bundleMask[FILE_PATH_CAPACITY];
    File_ResolveSavePath(saveMask, sizeof saveMask, mask.c_str());
    File_ResolveBundlePath(bundleMask, sizeof bundleMask, mask.c_str());
    FileSearch_Collect(&g_Search, saveMask, bundleMask, attributes);
    g_SearchActive = !g_Search.names.empty();
    ReturnText(result, g_Search.First());
}

static BUILTIN(F_FileFindNext) { ReturnText(result, g_SearchActive ? g_Search.Next() : ""); }

static BUILTIN(F_FileFindClose) {
    g_Search.Clear();
    g_SearchActive = false;
}

// ---- Names ----

static BUILTIN(F_FilenameName) {
    std::string p = Arg_GetString(args, 0);
    size_t sep = p.find_last_of("\\/");
    ReturnText(result, sep == std::string::npos ? p : p.substr(sep + 1));
}

static BUILTIN(F_FilenamePath) {
    if (NullText(&args[0], "null string passed to filename_path")) return;
    std::string p = Arg_GetString(args, 0);
    size_t sep = p.find_last_of("\\/");
    if (p.empty()) {
        ReturnText(result, "");
    } else if (sep != std::string::npos) {
        ReturnText(result, p.substr(0, sep + 1));
    } else {
        std::string full = File_ResolveForReading(p.c_str());
        ReturnText(result, full.empty() ? std::string() : FolderOf(full) + "/");
    }
}

static BUILTIN(F_FilenameDir) {
    if (NullText(&args[0], "null string passed to filename_dir")) return;
    std::string p = Arg_GetString(args, 0);
    size_t sep = p.find_last_of("\\/");
    std::string dir;
    if (sep != std::string::npos) {
        dir = p.substr(0, sep);
    } else if (!p.empty()) {
        std::string full = File_ResolveForReading(p.c_str());
        if (!full.empty()) dir = FolderOf(full);
    }
    if (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
    ReturnText(result, dir);
}

static BUILTIN(F_FilenameDrive) {
    std::string p = Arg_GetString(args, 0);
    bool drive = p.size() >= 2 && std::isalpha((unsigned char)p[0]) && p[1] == ':';
    ReturnText(result, drive ? p.substr(0, 2) : std::string());
}

static BUILTIN(F_FilenameExt) {
    std::string p = Arg_GetString(args, 0);
    size_t dot = p.rfind('.');
    ReturnText(result, dot == std::string::npos ? std::string() : p.substr(dot));
}

static BUILTIN(F_FilenameChangeExt) {
    std::string p = Arg_GetString(args, 0);
    std::string ext = Arg_GetString(args, 1);
    size_t dot = p.rfind('.');
    if (dot != std::string::npos)
        ReturnText(result, p.substr(0, dot) + ext);
    else if (ext.empty() || ext[0] == '.')
        ReturnText(result, p + ext);
    else
        ReturnText(result, p + "." + ext);
}

// ---- Command line and environment ----

static BUILTIN(F_ParameterCount) { *result = RValue_Real((double)g_CommandLine.size()); }

static BUILTIN(F_ParameterString) {
    int32_t n = Arg_GetInt32(args, 0);
    ReturnText(result, n >= 0 && n < (int32_t)g_CommandLine.size() ? g_CommandLine[(size_t)n] : std::string());
}

static BUILTIN(F_EnvironmentGetVariable) {
    const char* value = std::getenv(Arg_GetString(args, 0));
    ReturnText(result, value ? value : "");
}

// ---- Archives ----

static BUILTIN(F_ZipUnzip) {
    *result = RValue_Real(0);
    std::string zip = Arg_GetString(args, 0);
    std::string folder = Arg_GetString(args, 1);
    std::string zipPath = File_ResolveForReading(zip.c_str());
    if (zipPath.empty()) zipPath = File_ResolveSave(zip.c_str());
    std::string folderPath = File_ResolveSave(folder.c_str());
    if (folderPath.empty()) return;
    result->real = Zip_ExtractAll(zipPath.c_str(), folderPath.c_str());
}

}  // namespace

void Param_SetCommandLine(int count, const char* const* arguments) {
    g_CommandLine.clear();
    for (int i = 0; i < count && arguments; ++i) g_CommandLine.emplace_back(arguments[i] ? arguments[i] : "");
}

int32_t Param_GetCount() { return (int32_t)g_CommandLine.size(); }

char* Param_GetString(int32_t n) {
    if (n < 0 || n >= (int32_t)g_CommandLine.size()) return nullptr;
    return String_Duplicate(g_CommandLine[(size_t)n].c_str());
}

void File_RegisterQueryBuiltins() {
    g_Search.Clear();
    g_SearchActive = false;
    static const BuiltinEntry kBuiltins[] = {
        {"file_exists", F_FileExists, 1},
        {"file_delete", F_FileDelete, 1},
        {"file_rename", F_FileRename, 2},
        {"file_copy", F_FileCopy, 2},
        {"file_attributes", F_FileAttributes, 2},
        {"directory_exists", F_DirectoryExists, 1},
        {"directory_create", F_DirectoryCreate, 1},
        {"directory_destroy", F_DirectoryDestroy, 1},
        {"file_find_first", F_FileFindFirst, 2},
        {"file_find_next", F_FileFindNext, 0},
        {"file_find_close", F_FileFindClose, 0},
        {"filename_name", F_FilenameName, 1},
        {"filename_path", F_FilenamePath, 1},
        {"filename_dir", F_FilenameDir, 1},
        {"filename_drive", F_FilenameDrive, 1},
        {"filename_ext", F_FilenameExt, 1},
        {"filename_change_ext", F_FilenameChangeExt, 2},
        {"parameter_count", F_ParameterCount, 0},
        {"parameter_string", F_ParameterString, 1},
        {"environment_get_variable", F_EnvironmentGetVariable, 1},
        {"zip_unzip", F_ZipUnzip, 2},
    };
    Function_AddTable(kBuiltins);
}

void File_RegisterBuiltins() {
    File_RegisterHandleBuiltins();
    File_RegisterQueryBuiltins();
    if (Function_Find("load_csv") < 0) CSV_RegisterBuiltins();
    Ini_RegisterBuiltins();
    Json_RegisterBuiltins();
    Http_RegisterBuiltins();
    SecureMap_RegisterBuiltins();
}
