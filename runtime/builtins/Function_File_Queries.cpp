// File and folder queries, searches, file-name helpers, the command line,
// environment variables and zip extraction; the family's registration.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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

KV_BUILTIN(F_FileExists, 1) {
    const char* name = Arg_GetString(args, 0);
    *result = RValue_Real(File_ExistsInBundle(name) || File_ExistsInSaveArea(name) ? 1 : 0);
}

KV_BUILTIN(F_FileDelete, 1) {
    const char* name = Arg_GetString(args, 0);
    *result = RValue_Real(File_ExistsInSaveArea(name) && File_DeleteInSaveArea(name) ? 1 : 0);
}

KV_BUILTIN(F_FileRename, 2) {
    std::string from = Arg_GetString(args, 0);
    std::string to = Arg_GetString(args, 1);
    if (!File_ExistsInSaveArea(from.c_str())) return;  // undefined
    std::string oldPath = File_ResolveSave(from.c_str());
    std::string newPath = File_ResolveSave(to.c_str());
    bool ok = !oldPath.empty() && !newPath.empty() && Platform_RenameFile(oldPath.c_str(), newPath.c_str()) == 0;
    *result = RValue_Real(ok ? 1 : 0);
}

KV_BUILTIN(F_FileCopy, 2) {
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

KV_BUILTIN(F_FileAttributes, 2) {
    const char* name = Arg_GetString(args, 0);
    int32_t asked = Arg_GetInt32(args, 1);
    *result = RValue_Real(File_GetAttributes(name) & asked & 0x37);
}

KV_BUILTIN(F_DirectoryExists, 1) {
    const char* name = Arg_GetString(args, 0);
    char path[FILE_PATH_CAPACITY];
    bool found = File_ResolveSavePath(path, sizeof path, name) == 0 && Platform_DirectoryExists(path);
    if (!found) found = File_ResolveBundlePath(path, sizeof path, name) == 0 && Platform_DirectoryExists(path);
    *result = RValue_Real(found ? 1 : 0);
}

KV_BUILTIN(F_DirectoryCreate, 1) {
    std::string path = File_ResolveSave(Arg_GetString(args, 0));
    *result = RValue_Real(!path.empty() && FS_CreateFolders(path) ? 1 : 0);
}

KV_BUILTIN(F_DirectoryDestroy, 1) {
    std::string path = File_ResolveSave(Arg_GetString(args, 0));
    if (!path.empty()) Platform_DeleteFolderTree(path.c_str());
}

KV_BUILTIN(F_FileFindFirst, 2) {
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

KV_BUILTIN(F_FileFindNext, 0) { ReturnText(result, g_SearchActive ? g_Search.Next() : ""); }

KV_BUILTIN(F_FileFindClose, 0) {
    g_Search.Clear();
    g_SearchActive = false;
}

// ---- Names ----

KV_BUILTIN(F_FilenameName, 1) {
    std::string p = Arg_GetString(args, 0);
    size_t sep = p.find_last_of("\\/");
    ReturnText(result, sep == std::string::npos ? p : p.substr(sep + 1));
}

KV_BUILTIN(F_FilenamePath, 1) {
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

KV_BUILTIN(F_FilenameDir, 1) {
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

KV_BUILTIN(F_FilenameDrive, 1) {
    std::string p = Arg_GetString(args, 0);
    bool drive = p.size() >= 2 && std::isalpha((unsigned char)p[0]) && p[1] == ':';
    ReturnText(result, drive ? p.substr(0, 2) : std::string());
}

KV_BUILTIN(F_FilenameExt, 1) {
    std::string p = Arg_GetString(args, 0);
    size_t dot = p.rfind('.');
    ReturnText(result, dot == std::string::npos ? std::string() : p.substr(dot));
}

KV_BUILTIN(F_FilenameChangeExt, 2) {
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

KV_BUILTIN(F_ParameterCount, 0) { *result = RValue_Real((double)g_CommandLine.size()); }

KV_BUILTIN(F_ParameterString, 1) {
    int32_t n = Arg_GetInt32(args, 0);
    ReturnText(result, n >= 0 && n < (int32_t)g_CommandLine.size() ? g_CommandLine[(size_t)n] : std::string());
}

KV_BUILTIN(F_EnvironmentGetVariable, 1) {
    const char* value = std::getenv(Arg_GetString(args, 0));
    ReturnText(result, value ? value : "");
}

// ---- Archives ----

KV_BUILTIN(F_ZipUnzip, 2) {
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
    Function_Add("file_exists", F_FileExists, 1);
    Function_Add("file_delete", F_FileDelete, 1);
    Function_Add("file_rename", F_FileRename, 2);
    Function_Add("file_copy", F_FileCopy, 2);
    Function_Add("file_attributes", F_FileAttributes, 2);
    Function_Add("directory_exists", F_DirectoryExists, 1);
    Function_Add("directory_create", F_DirectoryCreate, 1);
    Function_Add("directory_destroy", F_DirectoryDestroy, 1);
    Function_Add("file_find_first", F_FileFindFirst, 2);
    Function_Add("file_find_next", F_FileFindNext, 0);
    Function_Add("file_find_close", F_FileFindClose, 0);
    Function_Add("filename_name", F_FilenameName, 1);
    Function_Add("filename_path", F_FilenamePath, 1);
    Function_Add("filename_dir", F_FilenameDir, 1);
    Function_Add("filename_drive", F_FilenameDrive, 1);
    Function_Add("filename_ext", F_FilenameExt, 1);
    Function_Add("filename_change_ext", F_FilenameChangeExt, 2);
    Function_Add("parameter_count", F_ParameterCount, 0);
    Function_Add("parameter_string", F_ParameterString, 1);
    Function_Add("environment_get_variable", F_EnvironmentGetVariable, 1);
    Function_Add("zip_unzip", F_ZipUnzip, 2);
}

void File_RegisterBuiltins() {
    File_RegisterHandleBuiltins();
    File_RegisterQueryBuiltins();
    if (Function_Find("load_csv") < 0) CSV_RegisterBuiltins();
    Ini_RegisterBuiltins();
    Json_RegisterBuiltins();
    SecureMap_RegisterBuiltins();
}
