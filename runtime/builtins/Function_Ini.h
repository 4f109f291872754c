// The INI builtins: one open INI document at a time (runtime/files/IniFile).
//
// ini_open closes the open document first (writing it when it changed and
// has a file name) and opens the named file from the save area, else from
// beside the game; ini_open_from_string parses a text into a document
// without a file name, which is never written. ini_close hands back the
// document's text and frees it.
#pragma once

// Closes the open document (written when changed) and opens one parsed from the text.
void Ini_OpenFromString(const char* text);
// Closes the open document, writing it when it changed; nothing without one.
void Ini_CloseOpen();
// Whether the open document's file was found damaged when it was read (a
// copy of it is then kept aside as name + ".damaged", and the document may
// lack keys).
bool Ini_OpenWasDamaged();
// Keeps a copy of the open document's save-area file beside it (name +
// ".damaged", "-2", ... unless one of them holds the same bytes), with a
// line on the debug console giving the reason; false without one.
bool Ini_CopyOpenFileAside(const char* why);
// The file name (without its folders) of the copy the open document's file
// was last kept aside as, when it was read damaged or by the call above;
// "" when none was kept.
const char* Ini_OpenFileKeptAs();
// The file name the open document was opened with ("" for none, or for a
// document from a string).
const char* Ini_OpenFileName();
// Whether something stands in the save area under the open document's file
// name that could not be read (a folder, a file the player may not read):
// the document then never writes over it.
bool Ini_OpenCouldNotBeRead();
// What the close of the last document did with its file: it had nothing to
// write (unchanged, or no file), wrote its changes, or could not write them
// (the console said why; the file on disk is then as it was).
enum IniCloseOutcome { INI_CLOSE_NOTHING_WRITTEN = 0, INI_CLOSE_WRITTEN, INI_CLOSE_FAILED };
IniCloseOutcome Ini_LastCloseOutcome();

// Typed entries of the compiled game: same behaviour and messages as the builtins.
void Direct_ini_open(const char* fileName);
double Direct_ini_read_real(const char* section, const char* key, double defaultValue);
void Direct_ini_write_real(const char* section, const char* key, double value);

void Ini_RegisterBuiltins();
