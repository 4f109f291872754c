// The table of ten high scores (a name and a score each) and its file
// "hiscore.dat" in the save area: cleared and read at start-up, written back
// at shutdown when it changed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

void HighScore_Clear();
// Reads "hiscore.dat"; a damaged file is refused whole (the table stays as
// cleared) with a message. The changed flag is cleared either way.
void HighScore_Load();
void HighScore_Add(const char* name, int32_t score);
// Writes the file when the table changed (it stays changed when the write fails).
void HighScore_Save();
// The runner's start-up step (the cleared table, then the file) and its
// shutdown step (the file, when the table changed).
void HighScore_StartUp();
void HighScore_ShutDown();
// Entries 1..10; others give no name (null) and 0.
const char* HighScore_GetName(int32_t place);
int32_t HighScore_GetValue(int32_t place);
int32_t HighScore_LastAdded();
bool HighScore_Changed();

// The file's bytes for the current table, and the table read back from
// bytes (false, nothing changed, for a damaged file).
std::vector<uint8_t> HighScore_Encode();
bool HighScore_Decode(const uint8_t* data, size_t size, std::string* error);

void HighScore_RegisterBuiltins();
