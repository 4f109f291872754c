// LoadSaveFile: buffered file handles that hold the whole file in memory.
//
// A handle reads the whole file when it is opened (from the bundle, else
// from the save area), reads and writes work on that memory, and a handle
// opened for writing stores the memory as the whole file when it is closed,
// into the save area. Nothing reaches the disk before that close.
//
// The mode is looked at only for 'r', 'w', 'a', '+' and 't':
//   'r' or 'a'       load the file (null for a missing file unless writing);
//   'w', 'a' or '+'  writable: kept for the close ('w' alone starts empty,
//                    'a' puts the cursor at the end of the data);
//   't'              text: a UTF-8 byte-order mark at the start is skipped.
#pragma once

#include <cstddef>
#include <cstdint>

struct LoadSaveFile {
    uint8_t* data;      // owned memory-manager block of capacity bytes; zero-filled past used
    int64_t capacity;   // bytes allocated
    int64_t used;       // bytes of file data (the highest byte written or loaded)
    int64_t cursor;     // next byte read or written; never negative, may pass used
    uint8_t textMode;   // the mode held 't'
    char* fileName;     // owned; present only for handles opened for writing
    int32_t writeFlag;  // 1 for handles opened for writing
};

LoadSaveFile* LoadSave_fopen(const char* name, const char* mode);
// Writes the data of a writable handle into the save area, then frees the
// handle. False only when that write failed.
bool LoadSave_fclose(LoadSaveFile* file);
// The byte at the cursor (0-255), the cursor moving one on; past the end the
// cursor still moves and the result is 255.
int LoadSave_fgetc(LoadSaveFile* file);
// Bytes copied (at most size x count, fewer at the end of the data).
size_t LoadSave_fread(void* destination, size_t size, size_t count, LoadSaveFile* file);
// Bytes written at the cursor; the memory grows as needed.
size_t LoadSave_fwrite(const void* source, size_t size, size_t count, LoadSaveFile* file);
// Writes the text with every LF that does not follow a CR written as CR LF;
// returns the bytes written.
int32_t LoadSave_fputs(LoadSaveFile* file, const char* text);
// Origin 0 start, 1 cursor, 2 end of the data; any other origin leaves the
// cursor. A position before the start becomes the start. Returns the cursor.
int64_t LoadSave_fseek(LoadSaveFile* file, int64_t offset, int origin);
int64_t LoadSave_ftell(LoadSaveFile* file);
bool LoadSave_feof(LoadSaveFile* file);   // cursor at or past the end of the data
bool LoadSave_feoln(LoadSaveFile* file);  // end of the data, or CR or LF at the cursor
// Skips white space, reads a decimal number as strtod does (never past the
// end of the data), moves past it and returns the characters it used (0 and
// a number of 0 when none stands there).
int32_t LoadSave_freadReal(LoadSaveFile* file, double* number);
