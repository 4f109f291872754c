/* The runner interface record: what a native extension library may call back
 * into the runner.
 *
 * At start-up every library of an extension package gets the record once,
 * through its export QVExtensionInitialise (looked up under the names below,
 * the first found is used), called with the address of the record and its
 * size, 776. The record lives in the runner's frame for that call only: a
 * library that needs the members later copies the record during the call.
 *
 * The layout is a binary interface that libraries are compiled against:
 * 97 pointer-sized members, member i at byte 8 x i, 94 runner routines, one
 * member that is always null (31) and two addresses of runner variables (54,
 * 55). Members are never reordered or removed.
 *
 * Conventions: a "value" is the address of a 16-byte script value; "args"
 * points at the first argument value of a builtin and n counts from 0; texts
 * are zero-terminated UTF-8; maps and lists are data-structure indices and
 * buffers buffer indices. The owner of members 23 and 24 is the object that
 * holds the cell: an array they make or copy in the cell is kept for as long
 * as that object holds it. Members 41-44 are locks; 45 and 46 take the
 * asynchronous-request lock; the data-structure members 48-50, 56-60 and
 * 72-74 take "DsMutex". Every other member assumes the main thread.
 *
 * This header is plain C so that libraries written in C can include it. */
#ifndef KV_RUNNER_INTERFACE_H
#define KV_RUNNER_INTERFACE_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

struct RValue;
struct QVRunnerLock;

#define QV_RUNNER_INTERFACE_SIZE 776

/* The export names of the handshake, in the order they are tried: the plain
 * C name, then the C++ name of
 *     QVExtensionInitialise(const QVRunnerInterface*, uint64_t)
 * whatever it returns (a shared object's C++ names do not carry the result;
 * the runner ignores it anyway). */
#define QV_EXTENSION_INITIALISE_C "QVExtensionInitialise"
#define QV_EXTENSION_INITIALISE_CXX "_Z21QVExtensionInitialisePK17QVRunnerInterfacem"

/* Completion and clean-up routines of the web members (33-38). */
typedef void (*QVWebCompletion)(void* request, void* user, int32_t* eventKind);
typedef void (*QVWebCleanup)(void* user);

typedef struct QVRunnerInterface {
    /* 0 */ void (*consoleDebugPrint)(const char* format, ...);   /* cut to 1023 bytes */
    /* 1 */ void (*consoleOutputPrint)(const char* format, ...);
    /* 2 */ void (*showMessageBox)(const char* text);
    /* 3 */ void (*raiseError)(const char* format, ...);          /* a runtime error */
    /* 4 */ void* (*memoryAllocate)(int32_t size);                /* zeroed, runner heap */
    /* 5 */ void* (*memoryReallocate)(void* block, int32_t size);
    /* 6 */ void (*memoryFree)(void* block);
    /* 7 */ char* (*textDuplicate)(const char* text);             /* null for null */
    /* 8 */ bool (*argumentAsBool)(struct RValue* args, int n);
    /* 9 */ float (*argumentAsFloat)(struct RValue* args, int n);
    /* 10 */ double (*argumentAsReal)(struct RValue* args, int n);
    /* 11 */ int32_t (*argumentAsInt32)(struct RValue* args, int n);
    /* 12 */ uint32_t (*argumentAsUInt32)(struct RValue* args, int n);
    /* 13 */ int64_t (*argumentAsInt64)(struct RValue* args, int n);
    /* 14 */ void* (*argumentAsPointer)(struct RValue* args, int n);
    /* 15 */ intptr_t (*argumentAsPointerOrNumber)(struct RValue* args, int n);
    /* 16 */ const char* (*argumentAsText)(struct RValue* args, int n);
    /* 17 */ bool (*valueAsBool)(struct RValue* value);
    /* 18 */ double (*valueAsReal)(struct RValue* value);
    /* 19 */ intptr_t (*valueAsPointer)(struct RValue* value);
    /* 20 */ int64_t (*valueAsInt64)(struct RValue* value);
    /* 21 */ int32_t (*valueAsInt32)(struct RValue* value);
    /* 22 */ int32_t (*valueHash)(struct RValue* value);
    /* 23 */ void (*variableWrite)(struct RValue* cell, struct RValue* value, void* owner, int32_t index);
    /* 24 */ bool (*variableRead)(struct RValue* result, struct RValue* cell, void* owner, int32_t index,
                                  bool referenceMode, bool grow);
    /* 25 */ void (*valueCopy)(struct RValue* destination, struct RValue* source);
    /* 26 */ int32_t (*valueKind)(struct RValue* value);
    /* 27 */ void (*valueFree)(struct RValue* value);
    /* 28 */ void (*valueSetText)(struct RValue* value, const char* text);
    /* 29 */ void (*valueSetRealArray)(struct RValue* result, int32_t count, const double* numbers);
    /* 30 */ int32_t (*scriptFindId)(const char* name);
    /* 31 */ void* reserved31;
    /* 32 */ bool (*functionFindIndex)(const char* name, int32_t* index);
    /* 33 */ void (*webGet)(const char* url, int32_t unused, QVWebCompletion done, QVWebCleanup cleanup, void* user);
    /* 34 */ void (*webPost)(const char* url, const char* body, QVWebCompletion done, QVWebCleanup cleanup,
                             void* user);
    /* 35 */ void (*webRequest)(const char* url, const char* method, const char* headers, const void* body,
                                QVWebCompletion done, QVWebCleanup cleanup, void* user, int32_t bodyLength);
    /* 36 */ QVWebCompletion spriteFromUrlCompleted;
    /* 37 */ QVWebCleanup spriteFromUrlCleanup;
    /* 38 */ void* (*spriteFromUrlPrepare)(int32_t* spriteIndex, int32_t xOrigin, int32_t yOrigin, int32_t images,
                                         int32_t flags);
    /* 39 */ int64_t (*clockMicroseconds)(void);
    /* 40 */ void (*sleepMicroseconds)(int64_t micros, bool precise);
    /* 41 */ struct QVRunnerLock* (*lockCreate)(const char* name);
    /* 42 */ void (*lockDestroy)(struct QVRunnerLock* lock);
    /* 43 */ bool (*lockEnter)(struct QVRunnerLock* lock);
    /* 44 */ void (*lockLeave)(struct QVRunnerLock* lock);
    /* 45 */ void (*asyncPostMap)(int32_t map, int32_t eventKind);  /* the map is the runner's afterwards */
    /* 46 */ void (*asyncPostMapBuffer)(int32_t map, int32_t buffer, int32_t eventKind);
    /* 47 */ int32_t (*dsMapNewFilled)(int32_t count, ...);  /* per entry: key, double, text or null */
    /* 48 */ bool (*dsMapPutNumber)(int32_t map, const char* key, double number);
    /* 49 */ bool (*dsMapPutText)(int32_t map, const char* key, const char* text);
    /* 50 */ bool (*dsMapPutInt64)(int32_t map, const char* key, int64_t number);
    /* 51 */ bool (*bufferCopyOut)(int32_t buffer, void** data, int32_t* size);
    /* 52 */ int32_t (*bufferCopyIn)(int32_t buffer, int32_t offset, const void* source, int32_t size, bool grow,
                                     bool wrap);
    /* 53 */ int32_t (*bufferCreate)(int32_t size, int32_t type, int32_t alignment);
    /* 54 */ const bool* falseFlagAddress;
    /* 55 */ int32_t* nextHttpIdAddress;
    /* 56 */ int32_t (*dsListNew)(void);
    /* 57 */ void (*dsMapPutList)(int32_t map, const char* key, int32_t list);
    /* 58 */ void (*dsListPutMap)(int32_t list, int32_t map);
    /* 59 */ void (*dsMapEmpty)(int32_t map);
    /* 60 */ void (*dsListEmpty)(int32_t list);
    /* 61 */ bool (*gameFolderFileExists)(const char* name);
    /* 62 */ bool (*gameFolderFilePath)(char* out, int capacity, const char* name);
    /* 63 */ bool (*saveAreaFileExists)(const char* name);
    /* 64 */ bool (*saveAreaFilePath)(char* out, int capacity, const char* name);
    /* 65 */ bool (*base64EncodeInto)(const void* input, uint64_t length, char* out, uint64_t capacity);
    /* 66 */ void (*dsListPutInt64)(int32_t list, int64_t number);
    /* 67 */ void (*readListAddFolder)(const char* path);
    /* 68 */ void (*readListAddFile)(const char* path);
    /* 69 */ void (*writeListAddFolder)(const char* path);
    /* 70 */ void (*writeListAddFile)(const char* path);
    /* 71 */ const char* (*valueKindName)(struct RValue* value);
    /* 72 */ void (*dsMapPutBool)(int32_t map, const char* key, bool flag);
    /* 73 */ void (*dsMapPutValue)(int32_t map, const char* key, struct RValue* value);
    /* 74 */ void (*dsMapDelete)(int32_t map);
    /* 75 */ void (*structNew)(struct RValue* result);
    /* 76 */ void (*structPutBool)(struct RValue* object, const char* key, bool flag);
    /* 77 */ void (*structPutReal)(struct RValue* object, const char* key, double number);
    /* 78 */ void (*structPutInt)(struct RValue* object, const char* key, int32_t number);
    /* 79 */ void (*structPutValue)(struct RValue* object, const char* key, struct RValue* value);
    /* 80 */ void (*structPutText)(struct RValue* object, const char* key, const char* text);
    /* 81 */ bool (*readListCoversFolder)(const char* path);
    /* 82 */ bool (*writeListAllows)(const char* path);
    /* 83 */ const char* (*readListAdd)(const char* path, bool isFolder);
    /* 84 */ bool (*folderExists)(const char* path);
    /* 85 */ void* (*bufferFromIndex)(int32_t buffer);
    /* 86 */ int32_t (*bufferCursor)(void* bufferObject);
    /* 87 */ void* (*bufferData)(void* bufferObject);
    /* 88 */ const char* (*saveFolderPath)(void);
    /* 89 */ void (*structPutInt32)(struct RValue* object, const char* key, int32_t number);
    /* 90 */ void (*structPutInt64)(struct RValue* object, const char* key, int64_t number);
    /* 91 */ struct RValue* (*structMember)(struct RValue* object, const char* key);
    /* 92 */ int32_t (*structMemberNames)(struct RValue* object, const char** names, int32_t* capacity);
    /* 93 */ struct RValue* (*argumentAsStruct)(struct RValue* args, int n);
    /* 94 */ void (*optionValue)(struct RValue* result, const char* package, const char* option);
    /* 95 */ const char* (*optionText)(const char* package, const char* option);
    /* 96 */ double (*optionReal)(const char* package, const char* option);
} QVRunnerInterface;

/* The callbacks handed to an export whose name holds "RegisterCallbacks"
 * (members 45, 47, 48 and 49 of the record, in this order). */
typedef void (*QVRegisterCallbacks)(void (*asyncPostMap)(int32_t map, int32_t eventKind),
                                    int32_t (*dsMapNewFilled)(int32_t count, ...),
                                    bool (*dsMapPutNumber)(int32_t map, const char* key, double number),
                                    bool (*dsMapPutText)(int32_t map, const char* key, const char* text));

#ifdef __cplusplus
}
#endif

#endif
