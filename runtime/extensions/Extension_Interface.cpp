// The runner interface record handed to native extension libraries, the
// small routines behind its members, and the handshake that hands it over.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/buffers/Base64.h"
#include "runtime/buffers/Buffer_Manager.h"
#include "runtime/buffers/IBuffer.h"
#include "runtime/core/Console.h"
#include "runtime/core/FolderTree.h"
#include "runtime/core/MemoryManager.h"
#include "runtime/core/Support_Various.h"
#include "runtime/datafile/CodeLink.h"
#include "runtime/datastructures/Support_Data_Structures.h"
#include "runtime/extensions/DLL.h"
#include "runtime/extensions/Extension_Class.h"
#include "runtime/extensions/Extension_Interface.h"
#include "runtime/extensions/RunnerInterface.h"
#include "runtime/files/AsyncRequest.h"
#include "runtime/files/LoadSave.h"
#include "runtime/files/RunnerDirectories.h"
#include "runtime/values/Array.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Crc32.h"
#include "runtime/values/Error.h"
#include "runtime/values/ObjectBase.h"
#include "runtime/values/Function.h"
#include "runtime/values/ScriptTable.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/Struct.h"
#include "runtime/values/Variable.h"

static_assert(sizeof(QVRunnerInterface) == QV_RUNNER_INTERFACE_SIZE, "the record is a binary interface");
static_assert(offsetof(QVRunnerInterface, reserved31) == 0xF8, "the record is a binary interface");
static_assert(offsetof(QVRunnerInterface, asyncPostMap) == 0x168, "the record is a binary interface");
static_assert(offsetof(QVRunnerInterface, optionReal) == 0x300, "the record is a binary interface");

struct QVRunnerLock {
    Mutex mutex;
};

namespace {

// ---- Consoles, messages, errors, memory ----

void ConsoleDebugPrint(const char* format, ...) {
    if (!format) return;
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    DebugConsole.Output("%s", text);
}

void ConsoleOutputPrint(const char* format, ...) {
    if (!format) return;
    va_list args, again;
    va_start(args, format);
    va_copy(again, args);
    int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (length >= 0) {
        auto* text = (char*)MemoryManager_Alloc((size_t)length + 1, __FILE__, __LINE__, true);
        if (text && std::vsnprintf(text, (size_t)length + 1, format, again) >= 0) RunnerConsole.Output("%s", text);
        MemoryManager_Free(text);
    }
    va_end(again);
}

void ShowMessageBox(const char* text) { Runner_ShowMessageBox(text ? text : ""); }

void RaiseError(const char* format, ...) {
    char text[1024] = "";
    if (format) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
    }
    Error_Raise("%s", text);
}

void* MemoryAllocate(int32_t size) {
    return MemoryManager_Alloc(size > 0 ? (size_t)size : 0, __FILE__, __LINE__, true);
}
void* MemoryReallocate(void* block, int32_t size) {
    return MemoryManager_Realloc(block, size > 0 ? (size_t)size : 0, __FILE__, __LINE__);
}
void MemoryFree(void* block) { MemoryManager_Free(block); }
char* TextDuplicate(const char* text) { return String_Duplicate(text); }

// ---- Arguments and values ----

bool ArgBool(RValue* a, int n) { return Arg_GetBool(a, n); }
float ArgFloat(RValue* a, int n) { return Arg_GetFloat(a, n); }
double ArgReal(RValue* a, int n) { return Arg_GetReal(a, n); }
int32_t ArgInt32(RValue* a, int n) { return Arg_GetInt32(a, n); }
uint32_t ArgUInt32(RValue* a, int n) { return Arg_GetUInt32(a, n); }
int64_t ArgInt64(RValue* a, int n) { return Arg_GetInt64(a, n); }
intptr_t ArgPtrOrNumber(RValue* a, int n) { return Arg_GetPtrOrNumber(a, n); }
const char* ArgText(RValue* a, int n) { return Arg_GetString(a, n); }

const char* BuiltinName() { return g_CurrentBuiltinName ? g_CurrentBuiltinName : ""; }

void* ArgPointer(RValue* a, int n) {
    if (RValue_Kind(a[n]) == VALUE_PTR) return a[n].ptr;
    Error_Raise("%s argument %d incorrect type (%s) expecting a Pointer", BuiltinName(), n + 1,
                RValue_KindName(&a[n]));
    return nullptr;
}

RValue* ArgStruct(RValue* a, int n) {
    if (RValue_Kind(a[n]) == VALUE_OBJECT) return &a[n];
    Error_Raise("%s argument %d incorrect type (%s) expecting a struct (object)", BuiltinName(), n + 1,
                RValue_KindName(&a[n]));
    return nullptr;
}

bool ValueBool(RValue* v) { return RValue_ToBool(v); }
double ValueReal(RValue* v) { return RValue_Kind(*v) == VALUE_REAL ? v->real : RValue_ToReal(v); }
int64_t ValueInt64(RValue* v) { return RValue_ToInt64(v); }
int32_t ValueInt32(RValue* v) { return RValue_ToInt32(v); }

intptr_t ValuePointer(RValue* v) {
    switch (RValue_Kind(*v)) {
        case VALUE_REAL:
        case VALUE_BOOL: return (intptr_t)v->real;
        case VALUE_STRING: {
            const char* text = RValue_Text(v);
            return text ? (intptr_t)std::strtoull(text, nullptr, 16) : 0;
        }
        case VALUE_ARRAY:
        case VALUE_PTR:
        case VALUE_OBJECT:
        case VALUE_INT64: return (intptr_t)v->v64;
        case VALUE_INT32:
        case VALUE_REF: return (intptr_t)v->v32;
        case VALUE_UNDEFINED: Error_Raise("PTR argument is undefined"); return 0;
        case VALUE_UNSET: Error_Raise("PTR argument is unset"); return 0;
        default: Error_Raise("PTR argument incorrect type %d", (int)RValue_Kind(*v)); return 0;
    }
}

int32_t ValueHash(RValue* v) {
    switch (RValue_Kind(*v)) {
        case VALUE_REAL: return Real_TruncToInt32(v->real);
        case VALUE_STRING: {
            const char* text = RValue_Text(v);
            return text ? (int32_t)Crc32_String(text) : 0;
        }
        case VALUE_ARRAY: return v->arr ? (int32_t)(uintptr_t)v->arr->elements : 0;
        case VALUE_UNDEFINED: return 1;
        case VALUE_UNSET: Error_Raise("HASH argument is unset"); return (int32_t)v->v64;
        default: return (int32_t)v->v64;
    }
}

// The library's cell is a variable of owner. An array the read or write
// makes in the cell, or copies into it on write, is stored into owner, and
// the barrier must name owner: filed under the object whose event is
// running, or the global object, it would be left to a young collection
// while an older owner still holds it. A read names owner as the slot's
// container, a write puts it on top of the owner stack; with no owner named
// a read files under the global object and a write under the stack's top.
struct SlotContainerOverride {
    explicit SlotContainerOverride(QVObjectBase* c) : saved(g_CurrentSlotContainer) { g_CurrentSlotContainer = c; }
    ~SlotContainerOverride() { g_CurrentSlotContainer = saved; }
    SlotContainerOverride(const SlotContainerOverride&) = delete;
    SlotContainerOverride& operator=(const SlotContainerOverride&) = delete;
    QVObjectBase* saved;
};

void VariableWrite(RValue* cell, RValue* value, void* owner, int32_t index) {
    auto* o = static_cast<QVObjectBase*>(owner);
    if (!o) {
        Variable_WriteSlot(cell, value, o, index);
        return;
    }
    OwnerScope holder(o);
    Variable_WriteSlot(cell, value, o, index);
}
bool VariableRead(RValue* result, RValue* cell, void* owner, int32_t index, bool referenceMode, bool grow) {
    auto* o = static_cast<QVObjectBase*>(owner);
    SlotContainerOverride container(o);
    return Variable_ReadSlot(result, cell, o, index, referenceMode, grow);
}

void ValueCopy(RValue* destination, RValue* source) { RValue_Assign(destination, source); }
int32_t ValueKind(RValue* v) { return (int32_t)RValue_Kind(*v); }
void ValueFree(RValue* v) {
    RValue_Free(v);
    *v = RValue_Undefined();
}
void ValueSetText(RValue* v, const char* text) { RValue_SetStringCopy(v, text); }
void ValueSetRealArray(RValue* result, int32_t count, const double* numbers) {
    RValue_Free(result);
    RValue_SetNewArray(result, 0);
    for (int32_t i = 0; i < count && numbers; ++i)
        if (RValue* cell = Array_GetWritableElement(result, i)) *cell = RValue_Real(numbers[i]);
}
const char* ValueKindName(RValue* v) { return RValue_KindName(v); }

bool FunctionFindIndex(const char* name, int32_t* index) {
    int32_t found = -1;
    bool ok = Code_FindFunctionIndex(name, &found);
    if (index) *index = found;
    return ok;
}

// ---- The web: this runner has no web client for libraries ----

void WebUnavailable(const char* url, void* user, QVWebCleanup cleanup) {
    DebugConsole.Output("An extension asked for \"%s\", but extensions cannot make web requests here\n",
                        url ? url : "");
    if (cleanup) cleanup(user);
}
void WebGet(const char* url, int32_t, QVWebCompletion, QVWebCleanup cleanup, void* user) {
    WebUnavailable(url, user, cleanup);
}
void WebPost(const char* url, const char*, QVWebCompletion, QVWebCleanup cleanup, void* user) {
    WebUnavailable(url, user, cleanup);
}
void WebRequest(const char* url, const char*, const char*, const void*, QVWebCompletion, QVWebCleanup cleanup,
                void* user, int32_t) {
    WebUnavailable(url, user, cleanup);
}
void SpriteFromUrlCompleted(void*, void*, int32_t* eventKind) {
    if (eventKind) *eventKind = 60;
}
void SpriteFromUrlCleanup(void* user) { MemoryManager_Free(user); }
void* SpriteFromUrlPrepare(int32_t* spriteIndex, int32_t, int32_t, int32_t, int32_t) {
    if (spriteIndex) *spriteIndex = -1;
    return nullptr;
}

// ---- Time and locks ----

int64_t ClockMicroseconds() { return Timing_Time(); }
void SleepMicroseconds(int64_t micros, bool precise) { Timing_SleepPrecise(micros, precise); }

QVRunnerLock* LockCreate(const char* name) {
    auto* lock = new (std::nothrow) QVRunnerLock;
    if (lock) Mutex_Create(&lock->mutex, name ? name : "ExtensionMutex");
    return lock;
}
void LockDestroy(QVRunnerLock* lock) {
    if (!lock) return;
    Mutex_Destroy(&lock->mutex);
    delete lock;
}
bool LockEnter(QVRunnerLock* lock) { return lock ? Mutex_Lock(&lock->mutex) : false; }
void LockLeave(QVRunnerLock* lock) {
    if (lock) Mutex_Unlock(&lock->mutex);
}

// ---- Asynchronous events ----

// The event carries the map's texts and numbers; the map itself is the
// runner's from here on and is destroyed.
AsyncPayload PayloadFromMap(int32_t map) {
    AsyncPayload payload;
    DsMutex_Lock();
    if (CDS_Map* m = DsMap_GetByIndex(map)) {
        for (const DsHashNode& entry : DsMapEntries(m)) {
            const DsHashNode* node = &entry;
            std::string key = RValue_ToText(&node->key);
            uint32_t kind = RValue_Kind(node->value);
            if (kind == VALUE_STRING) payload.AddString(key.c_str(), RValue_Text(&node->value));
            else if (kind == VALUE_REAL || kind == VALUE_INT32 || kind == VALUE_INT64 || kind == VALUE_BOOL)
                payload.AddNumber(key.c_str(), RValue_ToReal(&node->value));
        }
    }
    DsMutex_Unlock();
    if (DsMap_Lookup(map)) DsMap_DestroyAt(map);
    return payload;
}

void AsyncPostMap(int32_t map, int32_t eventKind) { HttpRequest_CreateAsyncEvent(PayloadFromMap(map), eventKind); }
void AsyncPostMapBuffer(int32_t map, int32_t buffer, int32_t eventKind) {
    AsyncRequest_QueueTriple(PayloadFromMap(map), buffer, eventKind);
}

// ---- Data structures ----

int32_t DsMapNewFilled(int32_t count, ...) {
    std::vector<DsMapEntryInit> entries;
    va_list args;
    va_start(args, count);
    for (int32_t i = 0; i < count; ++i) {
        DsMapEntryInit e;
        e.key = va_arg(args, const char*);
        e.number = va_arg(args, double);
        e.text = va_arg(args, const char*);
        entries.push_back(e);
    }
    va_end(args);
    return DsMap_CreateWithEntries((int32_t)entries.size(), entries.data());
}
bool DsMapPutNumber(int32_t map, const char* key, double number) { return DsMap_AddNumber(map, key, number); }
bool DsMapPutText(int32_t map, const char* key, const char* text) { return DsMap_AddString(map, key, text); }
bool DsMapPutInt64(int32_t map, const char* key, int64_t number) { return DsMap_AddInt64(map, key, number); }
int32_t DsListNew() { return DsList_Create(); }
void DsMapPutList(int32_t map, const char* key, int32_t list) { DsMap_AddList(map, key, list); }
void DsListPutMap(int32_t list, int32_t map) { DsList_AddMap(list, map); }
void DsMapEmpty(int32_t map) { DsMap_ClearIndex(map); }
void DsListEmpty(int32_t list) { DsList_ClearIndex(list); }
void DsListPutInt64(int32_t list, int64_t number) { DsList_AddInt64(list, number); }
void DsMapPutBool(int32_t map, const char* key, bool flag) {
    if (key) DsMap_AddBool(map, key, flag);
}
void DsMapPutValue(int32_t map, const char* key, RValue* value) {
    if (!key || !value) return;
    DsMutex_Lock();
    if (CDS_Map* m = DsMap_GetByIndex(map)) {
        RValue k = RValue_Undefined();
        RValue_InitStringCopy(&k, key);
        m->Add(&k, value);
        RValue_Free(&k);
    }
    DsMutex_Unlock();
}
void DsMapDelete(int32_t map) { DsMap_DestroyIndex(map); }

// ---- Buffers ----

bool BufferCopyOut(int32_t buffer, void** data, int32_t* size) {
    IBuffer* b = Buffer_GetByIndex(buffer);
    if (!b) return false;
    if (data) *data = nullptr;
    if (size) *size = 0;
    if (b->size <= 0 || !b->data) return true;
    void* copy = MemoryManager_Alloc((size_t)b->size, __FILE__, __LINE__, false);
    if (!copy) return true;
    std::memcpy(copy, b->data, (size_t)b->size);
    if (data) *data = copy;
    else MemoryManager_Free(copy);
    if (size) *size = b->size;
    return true;
}
int32_t BufferCopyIn(int32_t buffer, int32_t offset, const void* source, int32_t size, bool grow, bool wrap) {
    IBuffer* b = Buffer_GetByIndex(buffer);
    if (!b) return -1;
    if (!source || size <= 0) return -1;
    return Buffer_CopyMemoryIn(b, (const uint8_t*)source, size, 0, size, offset, grow, wrap, false);
}
int32_t BufferCreate(int32_t size, int32_t type, int32_t alignment) { return Buffer_Create(size, type, alignment); }
void* BufferFromIndex(int32_t buffer) { return Buffer_GetByIndex(buffer); }
int32_t BufferCursor(void* buffer) { return buffer ? ((IBuffer*)buffer)->position : 0; }
void* BufferData(void* buffer) { return buffer ? ((IBuffer*)buffer)->data : nullptr; }

// ---- Files ----

bool GameFolderFileExists(const char* name) { return File_ExistsInBundle(name); }
bool SaveAreaFileExists(const char* name) { return File_ExistsInSaveArea(name); }
bool GameFolderFilePath(char* out, int capacity, const char* name) {
    if (!out || capacity <= 0) return false;
    File_ResolveBundlePath(out, capacity, name);
    return name && *name;
}
bool SaveAreaFilePath(char* out, int capacity, const char* name) {
    if (!out || capacity <= 0) return false;
    File_ResolveSavePath(out, capacity, name);
    return name && *name;
}
void ReadListAddFolder(const char* path) {
    if (path && !FileAccess_CoversFolder(&g_FileReadAccess, path)) FileAccess_Add(&g_FileReadAccess, path, true);
}
void ReadListAddFile(const char* path) {
    if (path && !FileAccess_Allows(&g_FileReadAccess, path)) FileAccess_Add(&g_FileReadAccess, path, false);
}
void WriteListAddFolder(const char* path) {
    if (path && !FileAccess_CoversFolder(&g_FileWriteAccess, path)) FileAccess_Add(&g_FileWriteAccess, path, true);
}
void WriteListAddFile(const char* path) {
    if (path && !FileAccess_Allows(&g_FileWriteAccess, path)) FileAccess_Add(&g_FileWriteAccess, path, false);
}
bool ReadListCoversFolder(const char* path) { return path && FileAccess_CoversFolder(&g_FileReadAccess, path); }
bool WriteListAllows(const char* path) { return path && FileAccess_Allows(&g_FileWriteAccess, path); }
const char* ReadListAdd(const char* path, bool isFolder) {
    return path ? FileAccess_Add(&g_FileReadAccess, path, isFolder) : nullptr;
}
bool FolderExists(const char* path) { return path && Platform_DirectoryExists(path); }

const char* SaveFolderPath() {
    static std::string folder;
    folder = Runner_GetSaveDirectory();
    return folder.c_str();
}

// One spare 4-byte group is always required.
bool Base64EncodeInto(const void* input, uint64_t length, char* out, uint64_t capacity) {
    if (capacity < 4 || !out || (!input && length > 0)) return false;
    if (capacity / 4 - 1 < (length + 2) / 3) return false;
    Base64_Encode(input, (int64_t)length, out, (int64_t)capacity);
    return true;
}

// ---- Structs ----

QVObjectBase* StructOf(RValue* v) { return v && RValue_Kind(*v) == VALUE_OBJECT ? v->obj : nullptr; }

void StructNew(RValue* result) {
    RValue_Free(result);
    Struct_Create(result);
}
void StructPutBool(RValue* s, const char* key, bool flag) {
    if (QVObjectBase* o = StructOf(s)) ObjectBase_SetMemberBool(o, key, flag);
}
void StructPutReal(RValue* s, const char* key, double number) {
    if (QVObjectBase* o = StructOf(s)) ObjectBase_SetMemberReal(o, key, number);
}
void StructPutInt(RValue* s, const char* key, int32_t number) {
    if (QVObjectBase* o = StructOf(s)) ObjectBase_SetMemberInt(o, key, number);
}
void StructPutInt64(RValue* s, const char* key, int64_t number) {
    if (QVObjectBase* o = StructOf(s)) ObjectBase_SetMemberInt64(o, key, number);
}
void StructPutValue(RValue* s, const char* key, RValue* value) {
    if (QVObjectBase* o = StructOf(s); o && value) ObjectBase_SetMemberValue(o, key, value);
}
void StructPutText(RValue* s, const char* key, const char* text) {
    if (QVObjectBase* o = StructOf(s)) ObjectBase_SetMemberString(o, key, text ? text : "");
}
RValue* StructMember(RValue* s, const char* key) {
    QVObjectBase* o = StructOf(s);
    return o && key ? ObjectBase_FindMember(o, key) : nullptr;
}
int32_t StructMemberNames(RValue* s, const char** names, int32_t* capacity) {
    QVObjectBase* o = StructOf(s);
    int32_t room = capacity ? *capacity : 0;
    int32_t count = 0, written = 0;
    if (o && o->members)
        o->members->ForEach([&](int32_t id, RValue*) {
            ++count;
            if (names && written < room) names[written++] = Variable_GetName(-1, id);
        });
    if (capacity) *capacity = written;
    return count;
}

// ---- Package options ----

void OptionValue(RValue* result, const char* package, const char* option) {
    Extension_GetOptionValue(Extension_FindPackageIndex(package), option, result);
}
const char* OptionText(const char* package, const char* option) {
    // The value stays alive in this slot so that its text remains valid.
    static RValue kept = RValue_Undefined();
    RValue_Free(&kept);
    kept = RValue_Undefined();
    OptionValue(&kept, package, option);
    return Arg_GetString(&kept, 0);
}
double OptionReal(const char* package, const char* option) {
    RValue v = RValue_Undefined();
    OptionValue(&v, package, option);
    uint32_t kind = RValue_Kind(v);
    double number = (kind == VALUE_REAL || kind == VALUE_BOOL) ? v.real : 0.0;
    RValue_Free(&v);
    return number;
}

const bool kFalseFlag = false;

}  // namespace

void Extension_FillRunnerInterface(QVRunnerInterface* r) {
    std::memset((void*)r, 0, sizeof *r);
    r->consoleDebugPrint = ConsoleDebugPrint;
    r->consoleOutputPrint = ConsoleOutputPrint;
    r->showMessageBox = ShowMessageBox;
    r->raiseError = RaiseError;
    r->memoryAllocate = MemoryAllocate;
    r->memoryReallocate = MemoryReallocate;
    r->memoryFree = MemoryFree;
    r->textDuplicate = TextDuplicate;
    r->argumentAsBool = ArgBool;
    r->argumentAsFloat = ArgFloat;
    r->argumentAsReal = ArgReal;
    r->argumentAsInt32 = ArgInt32;
    r->argumentAsUInt32 = ArgUInt32;
    r->argumentAsInt64 = ArgInt64;
    r->argumentAsPointer = ArgPointer;
    r->argumentAsPointerOrNumber = ArgPtrOrNumber;
    r->argumentAsText = ArgText;
    r->valueAsBool = ValueBool;
    r->valueAsReal = ValueReal;
    r->valueAsPointer = ValuePointer;
    r->valueAsInt64 = ValueInt64;
    r->valueAsInt32 = ValueInt32;
    r->valueHash = ValueHash;
    r->variableWrite = VariableWrite;
    r->variableRead = VariableRead;
    r->valueCopy = ValueCopy;
    r->valueKind = ValueKind;
    r->valueFree = ValueFree;
    r->valueSetText = ValueSetText;
    r->valueSetRealArray = ValueSetRealArray;
    r->scriptFindId = Script_FindIdByName;
    r->reserved31 = nullptr;
    r->functionFindIndex = FunctionFindIndex;
    r->webGet = WebGet;
    r->webPost = WebPost;
    r->webRequest = WebRequest;
    r->spriteFromUrlCompleted = SpriteFromUrlCompleted;
    r->spriteFromUrlCleanup = SpriteFromUrlCleanup;
    r->spriteFromUrlPrepare = SpriteFromUrlPrepare;
    r->clockMicroseconds = ClockMicroseconds;
    r->sleepMicroseconds = SleepMicroseconds;
    r->lockCreate = LockCreate;
    r->lockDestroy = LockDestroy;
    r->lockEnter = LockEnter;
    r->lockLeave = LockLeave;
    r->asyncPostMap = AsyncPostMap;
    r->asyncPostMapBuffer = AsyncPostMapBuffer;
    r->dsMapNewFilled = DsMapNewFilled;
    r->dsMapPutNumber = DsMapPutNumber;
    r->dsMapPutText = DsMapPutText;
    r->dsMapPutInt64 = DsMapPutInt64;
    r->bufferCopyOut = BufferCopyOut;
    r->bufferCopyIn = BufferCopyIn;
    r->bufferCreate = BufferCreate;
    r->falseFlagAddress = &kFalseFlag;
    r->nextHttpIdAddress = AsyncRequest_NextIdAddress();
    r->dsListNew = DsListNew;
    r->dsMapPutList = DsMapPutList;
    r->dsListPutMap = DsListPutMap;
    r->dsMapEmpty = DsMapEmpty;
    r->dsListEmpty = DsListEmpty;
    r->gameFolderFileExists = GameFolderFileExists;
    r->gameFolderFilePath = GameFolderFilePath;
    r->saveAreaFileExists = SaveAreaFileExists;
    r->saveAreaFilePath = SaveAreaFilePath;
    r->base64EncodeInto = Base64EncodeInto;
    r->dsListPutInt64 = DsListPutInt64;
    r->readListAddFolder = ReadListAddFolder;
    r->readListAddFile = ReadListAddFile;
    r->writeListAddFolder = WriteListAddFolder;
    r->writeListAddFile = WriteListAddFile;
    r->valueKindName = ValueKindName;
    r->dsMapPutBool = DsMapPutBool;
    r->dsMapPutValue = DsMapPutValue;
    r->dsMapDelete = DsMapDelete;
    r->structNew = StructNew;
    r->structPutBool = StructPutBool;
    r->structPutReal = StructPutReal;
    r->structPutInt = StructPutInt;
    r->structPutValue = StructPutValue;
    r->structPutText = StructPutText;
    r->readListCoversFolder = ReadListCoversFolder;
    r->writeListAllows = WriteListAllows;
    r->readListAdd = ReadListAdd;
    r->folderExists = FolderExists;
    r->bufferFromIndex = BufferFromIndex;
    r->bufferCursor = BufferCursor;
    r->bufferData = BufferData;
    r->saveFolderPath = SaveFolderPath;
    r->structPutInt32 = StructPutInt;
    r->structPutInt64 = StructPutInt64;
    r->structMember = StructMember;
    r->structMemberNames = StructMemberNames;
    r->argumentAsStruct = ArgStruct;
    r->optionValue = OptionValue;
    r->optionText = OptionText;
    r->optionReal = OptionReal;
}

void Extension_CallRegisterCallbacks(void* address) {
    reinterpret_cast<QVRegisterCallbacks>(address)(AsyncPostMap, DsMapNewFilled, DsMapPutNumber, DsMapPutText);
}

bool Extension_Handshake(const char* fileName) {
    static const char* const kNames[] = {QV_EXTENSION_INITIALISE_C, QV_EXTENSION_INITIALISE_CXX};
    for (const char* name : kNames) {
        int32_t index = DLL_Define(fileName, name, 0, nullptr, false);
        void* address = DLL_Address(index);
        if (!address) {
            // A library that does not load has been reported once; no further tries.
            if (DLL_Resolve(fileName, nullptr).empty()) return false;
            continue;
        }
        QVRunnerInterface record;
        Extension_FillRunnerInterface(&record);
        // The forms differ only in their result, which is not looked at.
        reinterpret_cast<void (*)(const QVRunnerInterface*, uint64_t)>(address)(&record, sizeof record);
        return true;
    }
    return false;
}
