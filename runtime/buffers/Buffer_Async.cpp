// Asynchronous buffer saves and loads, and their groups.
#include <cctype>
#include <cstring>
#include <string>

#include "runtime/buffers/Buffer_Manager.h"
#include "runtime/buffers/IBuffer.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/SharedString.h"
#include "runtime/core/FileConsole.h"
#include "runtime/files/AsyncRequest.h"
#include "runtime/files/LoadSave.h"
#include "runtime/core/MemoryManager.h"

namespace {

// One buffer_save_async or buffer_load_async call.
struct AsyncBufferRequest {
    AsyncBufferRequest* next = nullptr;
    int32_t buffer = -1;       // loads: where the bytes go
    char* fileName = nullptr;  // owned
    uint8_t* bytes = nullptr;  // saves: the region copied at the call (owned)
    int32_t size = 0;          // saves: bytes; loads: requested size (-1 all)
    int32_t offset = 0;        // saves: where the copy was taken; loads: where the bytes go
};

void FreeRequests(AsyncBufferRequest* list) {
    while (list) {
        AsyncBufferRequest* next = list->next;
        MemoryManager_Free(list->fileName);
        MemoryManager_Free(list->bytes);
        delete list;
        list = next;
    }
}

// Lowers the use count that buffer_load_async raised, reporting the odd cases.
void ReleaseUse(int32_t index) {
    int32_t lastIndex = -1, capacity = 0;
    Buffer_CountInUse(&lastIndex, &capacity);
    if (index < 0 || index >= capacity) {
        FileConsole_Printf("Attempting to dec buffer ref count on buffer with invalid index %d\n", index);
        return;
    }
    IBuffer* buffer = Buffer_GetByIndex(index);
    if (!buffer) {
        FileConsole_Printf("Attempting to dec buffer ref count on buffer that doesn't exist index: %d\n", index);
        return;
    }
    if (--buffer->useCount < 0) {
        FileConsole_Printf("Decrementing buffer ref count to less than zero\n");
        buffer->useCount = 0;
    }
}

// Options kept for the platform save services; the file handling reads none.
struct GroupOptions {
    std::string subtitle, slotTitle, ps4TitleId, ps4Fingerprint, ps5TitleId, ps5Fingerprint;
    bool showDialog = false;
    int32_t savePadIndex = 0, saveSlotSize = 0, vitaOutOfSpaceMessage = 0, accountIndex = -1, createBackup = 0;
    bool ps5NoSpaceDialog = false, ps5RetryWhenNoSpace = false;
};

struct PendingGroup {
    bool open = false;
    std::string name;
    AsyncBufferRequest* saves = nullptr;  // newest first
    AsyncBufferRequest* loads = nullptr;  // newest first
    GroupOptions options;
} g_Group;

// A submitted group: one entry of the asynchronous request list.
struct ASYNC_SAVE_LOAD_REQ_CONTEXT : HTTP_REQ_CONTEXT {
    AsyncBufferRequest* requests;  // owned, newest first
    std::string groupName;
    bool isSave;
    bool isGroup;
    int32_t status = 1;  // 0 once any file of the group failed
    int32_t error = 0;

    ASYNC_SAVE_LOAD_REQ_CONTEXT(AsyncBufferRequest* list, const char* group, bool save, bool grouped,
                                AsyncProcessFn process, AsyncPerFrameFn work)
        : HTTP_REQ_CONTEXT(nullptr, 0, process, nullptr, nullptr, false, ASYNC_STATE_CREATED),
          requests(list), groupName(group ? group : ""), isSave(save), isGroup(grouped) {
        perFrame = work;
    }
    ~ASYNC_SAVE_LOAD_REQ_CONTEXT() override { FreeRequests(requests); }
};

bool IsAbsoluteName(const char* name) {
    if (std::strlen(name) < 3) return false;
    if (std::isalpha((unsigned char)name[0]) && name[1] == ':' && (name[2] == '\\' || name[2] == '/')) return true;
    if (name[0] == '\\' || name[0] == '/') return true;
    return std::strncmp(name, "\\\\?\\", 4) == 0;
}

std::string JoinName(const std::string& base, const char* name) {
    if (base.empty() || IsAbsoluteName(name)) return name;
    return base + "/" + name;
}

// Save area first, then beside the game; null when in neither.
uint8_t* ReadEither(const char* name, int32_t* length) {
    if (File_ExistsInSaveArea(name)) return File_LoadFromSaveArea(name, length);
    if (File_ExistsInBundle(name)) return File_LoadFromBundle(name, length);
    return nullptr;
}

// All the file work of a group, on its first poll.
void DoFileWork(HTTP_REQ_CONTEXT* entry) {
    auto* c = static_cast<ASYNC_SAVE_LOAD_REQ_CONTEXT*>(entry);
    if (c->state.load() == ASYNC_STATE_FINISHED) return;
    if (c->isSave) {
        char base[FILE_PATH_CAPACITY];
        File_ResolveSavePath(base, sizeof base, c->groupName.c_str());
        for (AsyncBufferRequest* r = c->requests; r; r = r->next) {
            std::string path = JoinName(base, r->fileName);
            if (!File_SaveToSaveArea(path.c_str(), r->bytes, r->size)) c->status = 0;
        }
    } else {
        for (AsyncBufferRequest* r = c->requests; r; r = r->next) {
            std::string path = JoinName(c->groupName, r->fileName);
            int32_t length = 0;
            uint8_t* bytes = ReadEither(path.c_str(), &length);
            if (!bytes) bytes = ReadEither(r->fileName, &length);
            if (!bytes) {
                c->status = 0;
                continue;
            }
            if (IBuffer* buffer = Buffer_GetByIndex(r->buffer))
                Buffer_CopyMemoryIn(buffer, bytes, length, 0, r->size, r->offset, buffer->IsGrow(), false, false);
            MemoryManager_Free(bytes);
        }
    }
    c->state.store(ASYNC_STATE_FINISHED);
}

int32_t Complete(HTTP_REQ_CONTEXT* entry, void*, AsyncPayload* payload) {
    auto* c = static_cast<ASYNC_SAVE_LOAD_REQ_CONTEXT*>(entry);
    if (!c->isSave)
        for (AsyncBufferRequest* r = c->requests; r; r = r->next) ReleaseUse(r->buffer);
    payload->AddNumber("id", c->id);
    payload->AddNumber("status", c->status);
    payload->AddNumber("error", c->error);
    return ASYNC_EVENT_SAVE_LOAD;
}

int32_t Submit(bool isSave, AsyncBufferRequest* requests, const char* groupName, bool isGroup) {
    if (!isSave) {
        int32_t count = 0;
        for (AsyncBufferRequest* r = requests; r; r = r->next) ++count;
        if (count >= 2) {
            bool fromBundle = false;
            for (AsyncBufferRequest* r = requests; r && !fromBundle; r = r->next) {
                FileConsole_Printf("LOAD: checking file %s\n", r->fileName);
                fromBundle = File_ExistsInBundle(r->fileName);
            }
            FileConsole_Printf("LOAD: numFiles %d, numBundleFiles %d\n", count, fromBundle ? 1 : 0);
            if (fromBundle) {
                // The buffers are free to be deleted again: no event will follow.
                for (AsyncBufferRequest* r = requests; r; r = r->next) ReleaseUse(r->buffer);
                FreeRequests(requests);
                Error_Raise("Do not mix buffer loads from bundle and savedata in one group.");
                return -1;
            }
        } else {
            FileConsole_Printf("LOAD: numFiles %d, numBundleFiles %d\n", 1, 0);
        }
    }
    auto* context = new ASYNC_SAVE_LOAD_REQ_CONTEXT(requests, groupName, isSave, isGroup, Complete, DoFileWork);
    return context->id;
}

AsyncBufferRequest* NewRequest(int32_t buffer, const char* file) {
    auto* r = new AsyncBufferRequest();
    r->buffer = buffer;
    r->fileName = String_Duplicate(file ? file : "");
    return r;
}

void CloseGroup() {
    g_Group.open = false;
    g_Group.name.clear();
    g_Group.options.accountIndex = -1;
}

}  // namespace

int32_t AsyncBuffer_SubmitPending(bool isSave, const char* groupName, bool isGroup) {
    AsyncBufferRequest* list = isSave ? g_Group.saves : g_Group.loads;
    (isSave ? g_Group.saves : g_Group.loads) = nullptr;
    return Submit(isSave, list, groupName, isGroup);
}

void AsyncBuffer_Reset() {
    for (AsyncBufferRequest* r = g_Group.loads; r; r = r->next)
        if (IBuffer* b = Buffer_GetByIndex(r->buffer)) b->useCount = b->useCount > 0 ? b->useCount - 1 : 0;
    FreeRequests(g_Group.saves);
    FreeRequests(g_Group.loads);
    g_Group.saves = g_Group.loads = nullptr;
    g_Group.options = GroupOptions{};
    CloseGroup();
}

void AsyncBuffer_GroupBegin(RValue*, const char* name) {
    if (g_Group.open) {
        Error_Raise("only one buffer group at a time");
        return;
    }
    if (std::strpbrk(name, " \t\r\n\\/")) {
        Error_Raise("Group name should not contain whitespace or slash characters.");
        return;
    }
    g_Group.open = true;
    g_Group.name = name;
}

double AsyncBuffer_GroupOption(const char* option, const RValue* value) {
    GroupOptions& o = g_Group.options;
    auto text = [&]() { return std::string(Arg_GetString(value, 0)); };
    if (!std::strcmp(option, "subtitle")) {
        o.subtitle = text();
        return 1;
    }
    if (!std::strcmp(option, "slottitle")) {
        o.slotTitle = text();
        return 1;
    }
    std::string* ids[] = {&o.ps4TitleId, &o.ps4Fingerprint, &o.ps5TitleId, &o.ps5Fingerprint};
    const char* idNames[] = {"ps4_titleid", "ps4_fingerprint", "ps5_titleid", "ps5_fingerprint"};
    for (int i = 0; i < 4; ++i) {
        if (!std::strcmp(option, idNames[i])) {
            *ids[i] = text();
            return 1;
        }
    }
    if (!std::strcmp(option, "showdialog")) {
        o.showDialog = Arg_GetBool(value, 0);
        return 1;
    }
    if (!std::strcmp(option, "temprloc")) {
        std::string folder = text();
        if (!folder.empty()) {
            FileAccess_Add(&g_FileWriteAccess, folder.c_str(), true);
            FileAccess_Add(&g_FileReadAccess, folder.c_str(), true);
        }
        return 0;
    }
    int32_t* ints[] = {&o.savePadIndex, &o.saveSlotSize, &o.vitaOutOfSpaceMessage, &o.accountIndex, &o.createBackup};
    const char* intNames[] = {"savepadindex", "saveslotsize", "vita_outofspace_msg", "accountindex",
                              "ps_create_backup"};
    for (int i = 0; i < 5; ++i) {
        if (!std::strcmp(option, intNames[i])) {
            *ints[i] = Arg_GetInt32(value, 0);
            return 0;
        }
    }
    if (!std::strcmp(option, "ps5_nospace_dialog")) {
        o.ps5NoSpaceDialog = Arg_GetInt32(value, 0) != 0;
        return 0;
    }
    if (!std::strcmp(option, "ps5_retrysavewhennospace")) {
        o.ps5RetryWhenNoSpace = Arg_GetInt32(value, 0) != 0;
        return 0;
    }
    FileConsole_Printf("unknown option %s passed to F_BUFFER_Async_Group_Option\n", option);
    return 0;
}

void AsyncBuffer_GroupEnd(RValue* result) {
    *result = RValue_Real(-1);
    if (!g_Group.open) {
        Error_Raise("no matching buffer_group_begin");
        return;
    }
    std::string name = g_Group.name;
    bool loads = g_Group.loads != nullptr, saves = g_Group.saves != nullptr;
    CloseGroup();
    if (!loads && !saves) {
        Error_Raise("no content in group to save");
        return;
    }
    int32_t id = AsyncBuffer_SubmitPending(!loads, name.c_str(), true);
    result->real = id;
}

void AsyncBuffer_Save(RValue* result, int32_t index, const char* file, int32_t offset, int32_t size) {
    *result = RValue_Real(-1);
    if (g_Group.loads) {
        Error_Raise("mixing async save and loads in the same group");
        return;
    }
    IBuffer* buffer = Buffer_GetByIndex(index);
    if (!buffer) {
        Error_Raise("Illegal Buffer Index %d", index);
        return;
    }
    int32_t used = buffer->usedSize;
    int32_t from = offset < 0 ? 0 : (offset > used ? used : offset);
    int32_t count = (size < 0 || size > used - from) ? used - from : size;
    AsyncBufferRequest* r = NewRequest(index, file);
    r->offset = from;
    r->size = count;
    r->bytes = (uint8_t*)MemoryManager_Alloc((size_t)(count > 0 ? count : 1));
    if (count > 0) std::memcpy(r->bytes, buffer->data + from, (size_t)count);
    if (g_Group.open) {
        r->next = g_Group.saves;
        g_Group.saves = r;
        return;
    }
    result->real = Submit(true, r, "default", false);
}

void AsyncBuffer_Load(RValue* result, int32_t index, const char* file, int32_t offset, int32_t size) {
    *result = RValue_Real(-1);
    if (g_Group.saves) {
        Error_Raise("mixing async save and loads in the same group");
        return;
    }
    IBuffer* buffer = Buffer_GetByIndex(index);
    if (!buffer) {
        Error_Raise("Illegal Buffer Index %d", index);
        return;
    }
    ++buffer->useCount;
    AsyncBufferRequest* r = NewRequest(index, file);
    r->offset = offset;
    r->size = size;
    if (g_Group.open) {
        r->next = g_Group.loads;
        g_Group.loads = r;
        return;
    }
    result->real = Submit(false, r, "default", false);
}
