// Buffer_Manager: the buffers that scripts hold by index, the buffer
// builtins, and the asynchronous save and load requests with their groups.
//
// Index table. An array of IBuffer pointers (capacity 32 at start, doubled
// when no slot is free). A creation takes the lowest empty slot, so a deleted
// buffer's index is reused by the next creation; a slot being filled is
// reserved under the lock "Buffer_Alloc" so that another thread cannot take
// it meanwhile.
//
// Asynchronous requests. buffer_save_async copies its region at the time of
// the call; buffer_load_async raises the buffer's use count, which keeps
// buffer_delete from freeing it until the Save-Load event has been sent.
// Requests made between buffer_async_group_begin and buffer_async_group_end
// collect in one group (saves or loads, never both) and are submitted
// together; without an open group each request is submitted at once as the
// group "default". A submitted group is one entry of the asynchronous request
// list (runtime/files/AsyncRequest.h): on the next poll it does all its file work
// (saves into the group's folder of the save area; loads from the save area,
// else from beside the game) and sends the Save-Load event (72) with "id",
// "status" (1, or 0 when any file failed) and "error" (0).
#pragma once

#include <cstdint>

#include "runtime/values/RValue.h"

class IBuffer;

// Takes the lowest empty slot (growing the table) and reserves it.
int32_t Buffer_AllocSlot();
// A new buffer of the kind; an unknown kind raises the script error and gives -1,
// as does a buffer whose memory cannot be had.
int32_t Buffer_Create(int32_t size, int32_t kind, int32_t alignment);
// Kind 3 copies the memory into a new fast buffer (the caller keeps it);
// other kinds wrap the memory itself, freed with the buffer when owns.
int32_t Buffer_CreateFromMemory(uint8_t* memory, int32_t size, bool owns, int32_t kind, int32_t alignment);
// Stores a buffer made elsewhere in the lowest empty slot; returns its index.
int32_t Buffer_Adopt(IBuffer* buffer);
IBuffer* Buffer_GetByIndex(int32_t index);  // null outside the table, for empty and reserved slots
void Buffer_DeleteByIndex(int32_t index);
void Buffer_DeleteAll();  // program shutdown
// Live buffers, the highest live index (-1 when none) and the table capacity.
int32_t Buffer_CountInUse(int32_t* lastIndex, int32_t* capacity);
// WriteBytes with buffer_u8; a bad index raises "Illegal Buffer Index %d" and gives -1.
int32_t Buffer_WriteBytesByIndex(int32_t index, const uint8_t* bytes, int32_t count);
// The typed entry of buffer_write for compiled code: same checks and result.
int32_t Direct_buffer_write(int32_t index, int32_t type, const RValue* value);

// Registers the 41 buffer builtins and creates the locks "g_pBufferMutex" and "Buffer_Alloc".
void Buffer_RegisterBuiltins();

// ---- Asynchronous groups (Buffer_Async.cpp) ----
// Submits the requests of a group as one asynchronous request; the id, or -1
// when a load group is refused.
int32_t AsyncBuffer_SubmitPending(bool isSave, const char* groupName, bool isGroup);
// Drops the open group, its pending requests (giving loads' use counts back)
// and the options (shutdown, tests).
void AsyncBuffer_Reset();
// The builtins' bodies (argument checks done by the callers).
void AsyncBuffer_GroupBegin(RValue* result, const char* name);
double AsyncBuffer_GroupOption(const char* option, const RValue* value);
void AsyncBuffer_GroupEnd(RValue* result);
void AsyncBuffer_Save(RValue* result, int32_t buffer, const char* file, int32_t offset, int32_t size);
void AsyncBuffer_Load(RValue* result, int32_t buffer, const char* file, int32_t offset, int32_t size);
