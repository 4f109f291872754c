#include "runtime/builtins/Function_Ini.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/core/FileSystem.h"
#include "runtime/files/IniFile.h"
#include "runtime/files/LoadSave.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/BuiltinArgs.h"
#include "runtime/core/MemoryManager.h"

namespace {
IniFile* g_Open = nullptr;
IniCloseOutcome g_LastClose = INI_CLOSE_NOTHING_WRITTEN;

const char* const kReadUndefined = "Trying to read from undefined INI file";
const char* const kWriteUndefined = "Trying to write to undefined INI file";
const char* const kChangeUndefined = "Trying to change undefined INI file";

// Writes the open document when it changed and frees it; its text, which
// the caller frees.
char* Close() {
    const bool toWrite = g_Open->FileName() && g_Open->IsChanged();
    char* text = g_Open->Flush();
    g_LastClose = !toWrite ? INI_CLOSE_NOTHING_WRITTEN : g_Open->IsChanged() ? INI_CLOSE_FAILED : INI_CLOSE_WRITTEN;
    delete g_Open;
    g_Open = nullptr;
    return text;
}

void Open(IniFile* document) {
    Ini_CloseOpen();
    g_Open = document;
}

void WriteReal(const char* section, const char* key, double value) {
    char text[256];
    std::snprintf(text, sizeof text, "%f", value);
    g_Open->SetValue(section, key, text);
}

static BUILTIN(F_IniOpen) { Direct_ini_open(Arg_GetString(args, 0)); }

static BUILTIN(F_IniOpenFromString) { Ini_OpenFromString(Arg_GetString(args, 0)); }

static BUILTIN(F_IniClose) {
    if (!g_Open) {
        RValue_InitStringCopy(result, "");
        return;
    }
    char* text = Close();
    RValue_InitStringCopy(result, text ? text : "");
    MemoryManager_Free(text);
}

static BUILTIN(F_IniReadString) {
    if (!g_Open) {
        Error_Raise("%s", kReadUndefined);
        return;
    }
    std::string section = Arg_GetString(args, 0);
    std::string key = Arg_GetString(args, 1);
    if (IniKey* entry = g_Open->Find(section.c_str(), key.c_str())) {
        RValue_SetStringShared(result, entry->shared);
        return;
    }
    std::string text;
    RValue_AppendText(text, &args[2]);
    RValue_InitStringCopy(result, text.c_str());
}

static BUILTIN(F_IniReadReal) {
    std::string section = Arg_GetString(args, 0);
    std::string key = Arg_GetString(args, 1);
    *result = RValue_Real(Direct_ini_read_real(section.c_str(), key.c_str(), Arg_GetReal(args, 2)));
}

static BUILTIN(F_IniWriteString) {
    if (!g_Open) {
        Error_Raise("%s", kWriteUndefined);
        return;
    }
    std::string section = Arg_GetString(args, 0);
    std::string key = Arg_GetString(args, 1);
    g_Open->SetValue(section.c_str(), key.c_str(), Arg_GetString(args, 2));
}

static BUILTIN(F_IniWriteReal) {
    if (!g_Open) {
        Error_Raise("%s", kWriteUndefined);
        return;
    }
    std::string section = Arg_GetString(args, 0);
    std::string key = Arg_GetString(args, 1);
    WriteReal(section.c_str(), key.c_str(), Arg_GetReal(args, 2));
}

static BUILTIN(F_IniKeyExists) {
    *result = RValue_Real(0);
    if (!g_Open) {
        Error_Raise("%s", kReadUndefined);
        return;
    }
    std::string section = Arg_GetString(args, 0);
    result->real = g_Open->Find(section.c_str(), Arg_GetString(args, 1)) ? 1 : 0;
}

static BUILTIN(F_IniSectionExists) {
    *result = RValue_Real(0);
    if (!g_Open) {
        Error_Raise("%s", kReadUndefined);
        return;
    }
    result->real = g_Open->FindSection(Arg_GetString(args, 0)) ? 1 : 0;
}

static BUILTIN(F_IniKeyDelete) {
    if (!g_Open) {
        Error_Raise("%s", kChangeUndefined);
        return;
    }
    std::string section = Arg_GetString(args, 0);
    g_Open->DeleteKey(section.c_str(), Arg_GetString(args, 1));
}

static BUILTIN(F_IniSectionDelete) {
    if (!g_Open) {
        Error_Raise("%s", kChangeUndefined);
        return;
    }
    g_Open->DeleteSection(Arg_GetString(args, 0));
}
}  // namespace

bool Ini_OpenWasDamaged() { return g_Open && g_Open->WasDamaged(); }

bool Ini_CopyOpenFileAside(const char* why) {
    if (!g_Open || !g_Open->FileName() || !File_ExistsInSaveArea(g_Open->FileName())) return false;
    char path[FILE_PATH_CAPACITY] = "";
    File_ResolveSavePath(path, sizeof path, g_Open->FileName());
    std::string aside = FS_CopyAside(path, ".damaged", File_AsideBase(path));
    if (aside.empty()) {
        Debug_Printf("IniFile: '%s' %s; no copy of it could be kept\n", g_Open->FileName(), why);
        return false;
    }
    Debug_Printf("IniFile: '%s' %s; a copy of it is kept as '%s'\n", g_Open->FileName(), why, aside.c_str());
    g_Open->NoteKeptAs(aside);
    return true;
}

const char* Ini_OpenFileKeptAs() {
    if (!g_Open) return "";
    const std::string& path = g_Open->KeptAs();
    const size_t slash = path.find_last_of('/');
    return path.c_str() + (slash == std::string::npos ? 0 : slash + 1);
}

const char* Ini_OpenFileName() { return g_Open && g_Open->FileName() ? g_Open->FileName() : ""; }

bool Ini_OpenCouldNotBeRead() { return g_Open && g_Open->CouldNotBeRead(); }

IniCloseOutcome Ini_LastCloseOutcome() { return g_LastClose; }

void Ini_CloseOpen() {
    if (!g_Open) return;
    MemoryManager_Free(Close());
}

void Ini_OpenFromString(const char* text) {
    IniFile* document = new IniFile();
    document->ParseText(text ? text : "");
    Open(document);
}

void Direct_ini_open(const char* fileName) {
    if (!fileName || !*fileName) return;
    // The old document is written before the new one is read, so reopening
    // the same file sees the changes.
    Ini_CloseOpen();
    g_Open = new IniFile(fileName);
}

double Direct_ini_read_real(const char* section, const char* key, double defaultValue) {
    if (!g_Open) {
        Error_Raise("%s", kReadUndefined);
        return defaultValue;
    }
    IniKey* entry = g_Open->Find(section, key);
    return entry ? std::atof(entry->value) : defaultValue;
}

void Direct_ini_write_real(const char* section, const char* key, double value) {
    if (!g_Open) {
        Error_Raise("%s", kWriteUndefined);
        return;
    }
    WriteReal(section, key, value);
}

void Ini_RegisterBuiltins() {
    static const BuiltinEntry kBuiltins[] = {
        {"ini_open_from_string", F_IniOpenFromString, 1},
        {"ini_open", F_IniOpen, 1},
        {"ini_close", F_IniClose, 0},
        {"ini_read_string", F_IniReadString, 3},
        {"ini_read_real", F_IniReadReal, 3},
        {"ini_write_string", F_IniWriteString, 3},
        {"ini_write_real", F_IniWriteReal, 3},
        {"ini_key_exists", F_IniKeyExists, 2},
        {"ini_section_exists", F_IniSectionExists, 1},
        {"ini_key_delete", F_IniKeyDelete, 2},
        {"ini_section_delete", F_IniSectionDelete, 1},
    };
    Function_AddTable(kBuiltins);
}
