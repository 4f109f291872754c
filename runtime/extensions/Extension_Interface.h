// What native extension libraries are handed: the runner interface record
// (RunnerInterface.h) at their handshake, and the four callbacks an export
// named "...RegisterCallbacks..." receives when it is defined.
#pragma once

struct QVRunnerInterface;

// Fills every member of the record.
void Extension_FillRunnerInterface(QVRunnerInterface* record);
// Looks the library up for QVExtensionInitialise (the C name, then the C++
// one) and calls the first found with a filled record and its size; false
// when the library has none of them or does not load.
bool Extension_Handshake(const char* fileName);
// Calls a RegisterCallbacks export with the asynchronous post and the three
// map routines of the record.
void Extension_CallRegisterCallbacks(void* address);
